#pragma once
// The outputs of the competition editor: printing, the XML competition file
// and its mail, the results-service files, the homepage and the certificate
// data. Unsaved work is never exported: everything but the certificate data
// waits until the editor's data are saved. Every box of an output speaks
// for the editor's window.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TeskCompetition;

class TeskCompetitionExports : public QObject
{
    Q_OBJECT

public:
    // True when the edited competition is stored and unchanged.
    using SavedCheck = std::function<bool()>;
    // The file the user chose; empty when cancelled.
    using FileChooser = std::function<QString(const QString& suggestedName)>;

    // editor is the parent of dialogs and gives the print refusal its title;
    // competition is the edited one and must outlive this object.
    TeskCompetitionExports(QWidget* editor, TeskCompetition* competition, SavedCheck isSaved);

    // Replaces the file dialogs of the homepage and the XML export.
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Writes the homepage into fileName and opens it with the desktop's
    // handler; a file that cannot be written is reported and not opened.
    bool exportHomepage(const QString& fileName);
    // Asks whether to mail the competition file and, on Yes, mails it.
    void offerMail(const QString& file);
    // Opens the mail program with the file for every valid recipient;
    // false (reported) when there is none.
    bool mailCompetitionFile(const QString& file);

public slots:
    void print();
    bool createXML();
    void createCycleball();
    void createHtml();
    void createCertificate();

private:
    bool refuseUnsaved(const QString& title, const QString& text);
    QString chooseHomepageFile(const QString& suggestedName) const;

    QPointer<QWidget> m_editor;
    TeskCompetition* m_competition;
    SavedCheck m_isSaved;
    FileChooser m_chooseFile;
};
