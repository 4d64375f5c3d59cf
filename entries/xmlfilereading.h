#pragma once
// Reads an outside XML file and checks and parses it (XmlInputCheck) on a
// thread of its own, so that the calling thread stays free: a window's
// thread turns its window meanwhile and can stop the reading. Only a
// regular file is read (ChosenFile): a named pipe, a device or a folder is
// refused before anything is read.
//
// The reading thread owns what it touches together with the calling
// thread. Asked to stop, the calling thread returns at once and leaves the
// thread to end on its own: a read that waits (a file system that does not
// answer) never holds the window. Otherwise the calling thread waits for
// the end; the document is handed over only then, so that one thread at a
// time touches it.

#include "entries/xmlinputcheck.h"

#include <QDomDocument>
#include <QString>

#include <functional>
#include <memory>

class XmlFileReading
{
public:
    // NotReadToEnd: opened, but a read failed before the file's end.
    enum class Outcome { Read, NotOpened, NotRegular, NotReadToEnd, Stopped };

    // waiting(done, total) is called every few hundredths of a second
    // until the file is read and parsed (total 0: of unknown length); once
    // it returns false the reading stops and the outcome is Stopped. At
    // most XmlInputCheck::maxFileBytes + 1 bytes are read: one beyond
    // tells a file that is too large.
    XmlFileReading(const QString& fileName, const std::function<bool(int, int)>& waiting);
    ~XmlFileReading();

    Outcome outcome() const { return m_outcome; }
    // Why the file is not read, as plain text; only for NotRegular and
    // NotReadToEnd.
    const QString& refusal() const { return m_refusal; }
    // The check of the content read; only for Read.
    const XmlInputCheck& check() const { return *m_check; }
    // The document built; null unless the check passed.
    const QDomDocument& document() const { return m_document; }

    // Reads up to maxBytes of the open descriptor into into: the bytes
    // read, 0 at the end, -1 on a failure (with the system's reason in
    // errno).
    using PieceReading = std::function<qint64(int descriptor, char* into, qint64 maxBytes)>;
    // Tests only: the readings begun from now on read their pieces so (a
    // reading that waits); an empty one restores the system's read.
    static void setPieceReadingForTest(PieceReading reading);

private:
    struct Shared;
    // The reading and parsing itself, on the reading thread.
    static void read(Shared& shared);

    Outcome m_outcome = Outcome::Read;
    QString m_refusal;
    std::unique_ptr<XmlInputCheck> m_check;
    QDomDocument m_document;
};
