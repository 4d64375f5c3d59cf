#pragma once
// A file the user chose, opened for reading only when it is a regular
// file. A named pipe sends nothing until another program writes into it, a
// device may never end (/dev/zero) or end at once (/dev/null), a folder
// holds no content: each is refused with a sentence that says what it is,
// and nothing is read from it.
//
// The kind is asked twice: by the name before the open, so that a device
// is never opened (opening one may have effects of its own), and on the
// opened descriptor, so that a name put in another's place between the
// two counts as what was opened. The open itself does not wait: a named
// pipe put in place of the file would hold a blocking open until a writer
// came.

#include <QCoreApplication>
#include <QString>

class QFile;

class ChosenFile
{
    Q_DECLARE_TR_FUNCTIONS(ChosenFile)

public:
    enum class Kind { Regular, Folder, Pipe, Device, Other, NotOpened };

    // Opens the file at path for reading.
    explicit ChosenFile(const QString& path);
    ~ChosenFile();
    ChosenFile(const ChosenFile&) = delete;
    ChosenFile& operator=(const ChosenFile&) = delete;

    // Regular when the file is open; NotOpened when it could not be opened
    // or looked at (missing, no right to read it).
    Kind kind() const { return m_kind; }
    bool isOpen() const { return m_descriptor >= 0; }
    // Why the file is not read, as plain text, for a kind other than
    // Regular and NotOpened (whose texts the readers have).
    QString refusal() const;
    // The size of the open file when it was opened.
    qint64 size() const { return m_size; }

    // The open descriptor, closed from now on by the one who took it; -1
    // when none is open.
    int takeDescriptor();
    // Hands the open descriptor to file (closed), which closes it; false
    // when none is open.
    bool openInto(QFile& file);

private:
    QString m_path;
    Kind m_kind = Kind::NotOpened;
    int m_descriptor = -1;
    qint64 m_size = 0;
};
