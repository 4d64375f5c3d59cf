#pragma once
// The program's own dialog for choosing the file of an import or an
// export: a format from a list and a typed or browsed file name. It
// completes the name (user data folder, the format's suffix), checks it
// and hands the caller the final name and the chosen format. Two static
// helpers around file names live here too: the user data folder and the
// correction of a proposed name into a safe file name.

#include "db/gemodbstring.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

class GemoDBSelector;
class QLineEdit;
class QRadioButton;

class DateiDialog : public QDialog
{
    Q_OBJECT
public:
    // One offered format; a table of them ends with an entry whose label is
    // null.
    struct Format
    {
        const char* label;
        int id;
    };

    // formats may be null (a built-in list is offered); interactive may be
    // null (no "interactive" switch), otherwise it must outlive the dialog.
    DateiDialog(QWidget* parent, bool import, const Format* formats, int defaultFormat,
                bool* interactive);
    ~DateiDialog() override;

    // The start folder of the browser; a trailing "/" is added.
    void setPath(const QString& path);
    const QString& path() const { return m_startFolder; }
    // In import mode the file's detected format is selected as well.
    void setFileName(const QString& name);
    // The file name when the dialog was accepted, else an empty text.
    QString getFilename() const;
    // The id of the selected format (0 with none); 0 when onlyIfAccepted is
    // set and the dialog was not accepted.
    int fileType(bool onlyIfAccepted) const;
    // The default suffix of the selected format, without dot.
    QByteArray fileSuffix() const;
    void setInteractive(bool on);

    bool isImport() const { return m_import; }
    GemoDBSelector* formatSelector() const { return m_selector; }
    QLineEdit* fileField() const { return m_fileField; }

    // The user data folder (home + "/Zododore"), created when missing, with
    // a trailing "/".
    static QString defaultFolder();
    // The name made safe as a file name inside a chosen folder; with ask the
    // user confirms a changed name, and an empty text means refused.
    static QString correctFileName(const QString& name, bool ask);
    // The browse dialog's filter of a format, without "Alle Dateien (*)".
    static QString formatFilter(int format);

public slots:
    void done(int r) override;
    void BrowseFile();
    void toggleInteractiv(bool on);

private:
    bool acceptImport(QString name);
    bool acceptExport(QString name);
    void warn(const QString& text);

    GemoDBSelector* m_selector = nullptr;
    QList<GemoDBString> m_formats;
    QLineEdit* m_fileField = nullptr;
    QString m_startFolder;
    bool m_import;
    bool* m_interactive;
    QRadioButton* m_interactiveButton = nullptr;
};
