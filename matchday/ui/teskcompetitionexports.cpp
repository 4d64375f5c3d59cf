/*
 * Produces the competition editor's outputs over the competition it is handed. Each output first
 * creates a UserPrompt::SpeakingFor for the editor, which stays in scope until the output returns.
 * All outputs except the certificate data then pass refuseUnsaved, which consults the SavedCheck
 * given at construction. The XML export writes its file through TeskMeldeExport and then offers to
 * mail that file. The homepage export asks for a file name, through the set chooser or a dialog,
 * and passes it to exportHomepage. The results-service export works on a copy of the competition.
 */
#include "matchday/ui/teskcompetitionexports.h"

#include "widgets/gemoicon.h"
#include "competition/teskcompetition.h"
#include "competition/teskhomepage.h"
#include "competition/teskmailrecipients.h"
#include "db/sendmail.h"
#include "db/userprompt.h"
#include "db/userdatafolder.h"
#include "db/writefailure.h"
#include "documents/ui/teskcertificateexporter.h"
#include "documents/ui/teskprintdialog.h"
#include "entries/teskmeldeexport.h"
#include "widgets/exportfiledialog.h"
#include "online/cycleballeu.h"

// The user texts belong to the competition editor, hence the explicit context.
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QUrl>
#include <QWidget>

// The QObject parent is the editor, so this object is deleted with it. m_editor is a QPointer, so
// it reads as null once the editor is destroyed.
TeskCompetitionExports::TeskCompetitionExports(QWidget* editor, TeskCompetition* competition,
                                               SavedCheck isSaved)
    : QObject(editor), m_editor(editor), m_competition(competition), m_isSaved(std::move(isSaved))
{
}

// The result is true, meaning refused, unless a check is set and it reports saved, so an unset
// SavedCheck refuses every guarded output. The box takes rich text, so the <br> and <p> in the
// messages are rendered.
bool TeskCompetitionExports::refuseUnsaved(const QString& title, const QString& text)
{
    if (m_isSaved && m_isSaved())
        return false;
    UserPrompt::current()->inform(UserPrompt::Information, title, text, Qt::RichText);
    return true;
}

void TeskCompetitionExports::print()
{
    const UserPrompt::SpeakingFor speaking(m_editor);
    // If the editor has been destroyed, m_editor is null and the refusal box has an empty title.
    const QString title = m_editor ? m_editor->windowTitle() : QString();
    if (refuseUnsaved(title, QCoreApplication::translate("TeskCompetitionEdit", "Die Daten wurden bearbeitet!<br>Bitte speichern Sie diese vor "
                                "dem Drucken ab.")))
        return;
    TeskPrintDialog dialog(m_editor, m_competition->db, *m_competition);
    dialog.exec();
}

bool TeskCompetitionExports::createXML()
{
    const UserPrompt::SpeakingFor speaking(m_editor);
    if (refuseUnsaved(QCoreApplication::translate("TeskCompetitionEdit", "XML export"), QCoreApplication::translate("TeskCompetitionEdit", "Die Daten wurden bearbeitet!<p>Bitte speichern Sie "
                                           "diese vor dem Export ab.")))
        return false;
    // A chooser set for the homepage (tests, callers without dialogs)
    // chooses this file too, from the proposal the dialog would show.
    TeskMeldeExport::FileChooser chooser = ExportFileDialog::chooser();
    // The default file dialog is replaced by a chooser that receives the name the dialog would
    // have proposed.
    if (m_chooseFile) {
        chooser = [this](const QString& name, const QString& suffix) {
            return m_chooseFile(ExportFileDialog::proposedName(name, suffix));
        };
    }
    TeskMeldeExport exporter(m_competition->db, chooser);
    // A file that was not written completely is never offered for mailing.
    if (!exporter.exportCompetition(*m_competition))
        return false;
    // writtenFile is the file this exporter has just written.
    offerMail(exporter.writtenFile());
    return true;
}

void TeskCompetitionExports::createCycleball()
{
    const UserPrompt::SpeakingFor speaking(m_editor);
    if (refuseUnsaved(QCoreApplication::translate("TeskCompetitionEdit", "Cycleball export"), QCoreApplication::translate("TeskCompetitionEdit", "Die Daten wurden bearbeitet!<p>Bitte speichern "
                                                 "Sie diese vor dem Export ab.")))
        return;
    // The files carry their own out-of-competition mark, not the editor's view.
    TeskCompetition copy(*m_competition);
    // Only the copy changes, so the editor's competition keeps its own flag.
    copy.ignoreOutOfCompetition = true;
    // The editor owns the client; should it be closed during the export,
    // the client goes with it.
    QPointer<CycleballEU> client = new CycleballEU(m_editor);
    client->exportCompetition(copy);
    // If the editor, and with it the client, was destroyed during the export, the QPointer is null
    // and deleting null does nothing.
    delete client.data();
}

void TeskCompetitionExports::createCertificate()
{
    const UserPrompt::SpeakingFor speaking(m_editor);
    // Certificate data may be taken from unsaved work.
    TeskCertificateExporter::exportCertificates(*m_competition);
}

void TeskCompetitionExports::createHtml()
{
    const UserPrompt::SpeakingFor speaking(m_editor);
    if (refuseUnsaved(QCoreApplication::translate("TeskCompetitionEdit", "Homepage export"), QCoreApplication::translate("TeskCompetitionEdit", "Die Daten wurden bearbeitet!<br>Bitte speichern "
                                                "Sie diese vor dem Export ab.")))
        return;
    // A competition named "Liga" is proposed as "Liga.html".
    const QString suggested = m_competition->name + QStringLiteral(".html");
    // A set chooser takes precedence over the dialog.
    const QString fileName =
        m_chooseFile ? m_chooseFile(suggested) : chooseHomepageFile(suggested);
    // An empty name means cancelled, and nothing is written.
    if (fileName.isEmpty())
        return;
    exportHomepage(fileName);
}

QString TeskCompetitionExports::chooseHomepageFile(const QString& suggestedName) const
{
    QFileDialog dialog(nullptr, QCoreApplication::translate("TeskCompetitionEdit", "Homepage export"));
    dialog.setNameFilter(QStringLiteral("HTML document (") + QStringLiteral(" *.html ")
                         + QStringLiteral(" )"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Where the user's files are, not where the last file dialog was.
    dialog.setDirectory(userDataFolder());
    dialog.selectFile(suggestedName);
    dialog.setModal(true);
    dialog.setWindowIcon(gemoIcon(IconProgram));
    // Returns an empty string when the dialog is rejected or nothing is selected, and createHtml
    // treats that as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool TeskCompetitionExports::exportHomepage(const QString& fileName)
{
    const TeskCompetition::ServiceParams& params = m_competition->serviceParams;
    QString serviceUrl;
    // The league link goes into the page only when paramsComplete accepts the service parameters;
    // otherwise serviceUrl stays empty.
    if (CycleballEU::paramsComplete(params, this, true))
        serviceUrl = CycleballEU::leagueUrl(params);
    const QString page =
        TeskHomepage::html(*m_competition, serviceUrl, cycleballDomain, QDate::currentDate());
    QString error;
    // writeFile fills error, which is shown as a critical plain-text box, and the file is not
    // opened.
    if (!TeskHomepage::writeFile(fileName, page, &error)) {
        UserPrompt::current()->inform(UserPrompt::Critical, WriteFailure::title(), error, Qt::PlainText);
        return false;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    return true;
}

void TeskCompetitionExports::offerMail(const QString& file)
{
    // The question has no title and Yes is the default answer.
    if (UserPrompt::current()->askYesNo(
            QString(), QCoreApplication::translate("TeskCompetitionEdit", "Wollen Sie die Wettkampfdatei jetzt an alle Verantwortlichen schicken?"),
            UserPrompt::Answer::Yes))
        mailCompetitionFile(file);
}

bool TeskCompetitionExports::mailCompetitionFile(const QString& file)
{
    QStringList skipped;
    // Entries that are not valid addresses go into skipped; they are reported, but the mail still
    // goes to the valid ones.
    const QStringList recipients = TeskMailRecipients::collect(*m_competition, &skipped);
    if (!skipped.isEmpty())
        UserPrompt::current()->inform(
            UserPrompt::Warning, QCoreApplication::translate("TeskCompetitionEdit", "Mail"),
            QCoreApplication::translate("TeskCompetitionEdit", "Diese Angaben sind keine gültigen E-Mail-Adressen und werden nicht verwendet:\n%1")
                .arg(skipped.join(QLatin1Char('\n'))),
            Qt::PlainText);
    // Without any valid recipient the mail program is never opened.
    if (recipients.isEmpty()) {
        UserPrompt::current()->inform(
            UserPrompt::Warning, QCoreApplication::translate("TeskCompetitionEdit", "Mail"),
            QCoreApplication::translate("TeskCompetitionEdit", "Es gibt keine gültige E-Mail-Adresse eines Verantwortlichen. Die Mail wird nicht "
               "erstellt."),
            Qt::PlainText);
        return false;
    }
    // The subject carries the competition name, the body is empty, and the file is the only
    // attachment.
    sendMail(TeskMailRecipients::encoded(recipients),
             QCoreApplication::translate("TeskCompetitionEdit", "Tesk Wettkampfdaten %1").arg(m_competition->name), QString(), { file });
    return true;
}
