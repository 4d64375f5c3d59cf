#include "entries/ui/teskimportdialog.h"

#include "address/registrationfiletypes.h"
#include "address/ui/sportleredit.h"
#include "address/ui/vereinedit.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/teskteamedit.h"
#include "competition/teskmailrecipients.h"
#include "widgets/databaseswitch.h"
#include "widgets/platformpaths.h"
#include "widgets/saferichtext.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/competition.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/transactionguard.h"
#include "db/userprompt.h"
#include "entries/cycleballimport.h"
#include "entries/teskcsvimport.h"
#include "entries/teskxmlimport.h"
#include "entries/ui/cycleballimportoptionsdialog.h"
#include "entries/ui/teskcsvimportoptionsdialog.h"
#include "entries/ui/teskdateidialog.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "online/cycleballeu.h"
#include "online/cycleballimportsource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QWindow>

#include <algorithm>

namespace teskimportdialog {

const char* const importPathKey = "MELDE_IMPORT_PATH";

// The longest stem of a competition's database file; longer names are cut.
const int maxStemLength = 80;

// The window the flow speaks for: the one the user started it in, or
// none.
QWidget* flowWindow()
{
    auto* part = qobject_cast<QWidget*>(UserPrompt::speaker());
    return part ? part->window() : nullptr;
}

// A window of the flow made without a parent (an editor, the file dialog)
// stands over the flow's window as a box parented to it does; without it,
// the window system places it over no window, in the middle of the screen.
void standOver(QWidget* dialog)
{
    QWidget* over = flowWindow();
    if (!dialog || !over || dialog->parentWidget() || dialog == over)
        return;
    dialog->winId();
    over->winId();
    if (QWindow* handle = dialog->windowHandle())
        handle->setTransientParent(over->windowHandle());
}

// The flow's yes/no questions: Yes is the default; true on Yes.
bool ask(const QString& text)
{
    return UserPrompt::current()->askYesNo(QStringLiteral("Import"), text, UserPrompt::Answer::Yes);
}

// Editors delete themselves when closed; exec() does so as well. An
// editor must be modal from its first showing: one that shows itself at
// once is opened modal, the others become modal here, before exec() shows
// them. Hidden and shown again instead, a window may be left unmapped by
// the window manager while the import waits for it.
void runModal(QDialog* editor)
{
    if (!editor)
        return;
    if (editor->isVisible()) {
        // The record's faults, shown while it opened, had the focus.
        editor->raise();
        editor->activateWindow();
    } else {
        editor->setWindowModality(Qt::ApplicationModal);
    }
    standOver(editor);
    editor->exec();
}

// A failure no box of the flow has told yet; every failure is told once,
// by the flow, never again by its caller.
void tellOnce(const QString& failure)
{
    if (!failure.isEmpty())
        UserPrompt::current()->inform(UserPrompt::Information, QStringLiteral("import"), failure);
}

bool sameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace teskimportdialog

TeskImportDialog::TeskImportDialog(bool interactive)
{
    m_interactive = interactive;
}

TeskImportDialog::~TeskImportDialog() = default;

void TeskImportDialog::setFileName(const QString& name)
{
    m_fileName = name;
}

QString TeskImportDialog::importPath()
{
    return GemoProps::instance()->get(teskimportdialog::importPathKey, "");
}

void TeskImportDialog::setImportPath(const QString& path)
{
    qDebug() << "TeskImportDialog::setImportPath" << path;
    GemoProps::instance()->set(teskimportdialog::importPathKey, path);
}

bool TeskImportDialog::import(TeskDB* db, bool silent)
{
    QString fileName;
    int format = 0;
    if (!chooseFile(&fileName, &format)) {
        qDebug("Import skipped");
        return false;
    }
    if (!fileName.isEmpty()) {
        // Remembered at once: the next import starts there even when this
        // one is cancelled.
        const QString folder = QFileInfo(fileName).absolutePath();
        qDebug() << "m_DateiDialog->setPath" << folder;
        setImportPath(folder);
    }
    std::unique_ptr<TeskImport> importer = createImporter(fileName, format);
    if (!importerReady(importer.get()))
        return false;
    QString uuid;
    if (!confirmCompetition(importer.get(), db, &uuid))
        return false;

    if (!merge(importer.get(), db, silent)) {
        const QString text = m_message.isEmpty() ? tr("Der Import wurde abgebrochen") : m_message;
        // What the user saved in an editor before is stored and stays.
        const QString outcome = storedBeforeMerge()
            ? tr("Nur die in den Editoren schon gespeicherten Daten bleiben erhalten.")
            : tr("Die Datenbank wurde nicht verändert.");
        showMessage(QStringLiteral("<html>") + text + QStringLiteral("<p>") + outcome
                        + QStringLiteral("</html>"),
                    UserPrompt::Critical);
        if (importer)
            m_message = importer->errorText();
        return false;
    }
    // The competition is read before the report, which names what of it
    // could not be placed: nothing of the file is left out unsaid.
    TeskCompetition competition(db, QString());
    const bool hasCompetition = !uuid.isEmpty() && importer->importCompetition(competition);
    const auto* xml = dynamic_cast<TeskXmlImport*>(importer.get());
    const QStringList unplaced = xml ? xml->unplaced() : QStringList();
    if (!unplaced.isEmpty()) {
        m_report += QStringLiteral("<p><font color=\"red\"><b>")
                    + tr("Nicht zugeordnet")
                    + QStringLiteral("</b></font> ")
                    + (hasCompetition ? tr("(diese Plätze bleiben im Wettbewerb leer, bitte prüfen):")
                                      : tr("(nicht importiert, bitte prüfen):"))
                    + QStringLiteral("<ul><li>") + unplaced.join(QStringLiteral("</li><li>"))
                    + QStringLiteral("</li></ul>");
    }
    // A club whose logo was not taken came in without it: said, as what
    // the stored club keeps.
    const QStringList logosNotTaken = xml ? xml->logosNotTaken() : QStringList();
    if (!logosNotTaken.isEmpty()) {
        m_report += QStringLiteral("<p><font color=\"red\"><b>") + tr("Logos nicht übernommen")
                    + QStringLiteral("</b></font> ")
                    + tr("(ein schon gespeichertes Logo des Vereins bleibt, bitte prüfen):")
                    + QStringLiteral("<ul><li>") + logosNotTaken.join(QStringLiteral("</li><li>"))
                    + QStringLiteral("</li></ul>");
    }
    showMessage(m_report, UserPrompt::Information);

    bool ok = true;
    if (!uuid.isEmpty())
        ok = hasCompetition && openCompetition(competition, db);
    m_message = importer->errorText();
    if (!ok)
        teskimportdialog::tellOnce(m_message);
    return ok;
}

bool TeskImportDialog::importerReady(TeskImport* importer)
{
    if (auto* csv = dynamic_cast<TeskCsvImport*>(importer)) {
        if (!csv->isReady()) {
            // Unreadable file or options cancelled: nothing to merge.
            m_message = csv->errorText();
            teskimportdialog::tellOnce(m_message);
            return false;
        }
    }
    if (auto* service = dynamic_cast<CycleballImport*>(importer)) {
        if (service->options() == 0) {
            // The choice of federation, league or options ended without
            // one (its Cancel, Escape, or a close request taken as it):
            // nothing was read, and the import says so before any window
            // closes.
            m_message = tr("Der Import wurde abgebrochen");
            showMessage(QStringLiteral("<html>") + m_message + QStringLiteral("<p>")
                            + tr("Die Datenbank wurde nicht verändert.") + QStringLiteral("</html>"),
                        UserPrompt::Information);
            return false;
        }
    }
    return true;
}

bool TeskImportDialog::confirmCompetition(TeskImport* importer, TeskDB* db, QString* uuid)
{
    Competition event;
    Club organiser;
    if (!importer || !importer->importWettkampf(event, organiser))
        return true;
    *uuid = event.uuid;
    // A competition that could not be saved is refused before anything is
    // asked or merged, not after the user saw the import succeed.
    auto* xml = dynamic_cast<TeskXmlImport*>(importer);
    const QString refusal = !uuid->isEmpty() && xml ? xml->competitionRefusal() : QString();
    if (!refusal.isEmpty()) {
        showMessage(QStringLiteral("<html>") + refusal + QStringLiteral("<p>")
                        + tr("Die Datenbank wurde nicht verändert.") + QStringLiteral("</html>"),
                    UserPrompt::Critical);
        return false;
    }
    bool stored = false;
    QString summary = announcement(event, *uuid, organiser, &stored, db);
    if (!uuid->isEmpty() && stored) {
        summary += tr("Der Wettbewerb existiert bereits - es handelt sich wahrscheinlich um ein "
                      "Update!")
                   + QStringLiteral("<p>");
    } else if (!uuid->isEmpty()
               && teskimportdialog::ask(summary + tr("Wollen Sie den Wettbewerb jetzt <b>durchführen</b>?")
                                        + QStringLiteral("<p>"))) {
        // Run in a file of its own: the import goes there without a
        // second question.
        return openOwnDatabase(db, event.name);
    }
    return teskimportdialog::ask(summary + tr("Wollen Sie die Daten <b>importieren</b>?") + QStringLiteral(" <p>"));
}

bool TeskImportDialog::chooseFile(QString* fileName, int* format)
{
    if (!m_DateiDialog) {
        // The label must live while the dialog copies it.
        const QByteArray service = CycleballEU::displayName.toUtf8();
        const DateiDialog::Format formats[] = {
            { "Adressdatei (CSV)", RegistrationTeskCsv },
            { "Tesk Meldung (XML)", RegistrationTeskXml },
            { service.constData(), TeskDateiDialog::ResultsService },
            { nullptr, 0 },
        };
        m_DateiDialog = std::make_unique<TeskDateiDialog>(nullptr, true, formats,
                                                          RegistrationTeskCsv, &m_interactive);
    }
    teskimportdialog::standOver(m_DateiDialog.get());
    m_DateiDialog->setInteractive(m_interactive);
    const QString folder = importPath();
    m_DateiDialog->setPath(folder);
    if (!m_fileName.isEmpty())
        m_DateiDialog->setFileName(m_fileName);
    qDebug() << "m_DateiDialog->getPath" << folder << folder.isEmpty();

    if (m_DateiDialog->exec() != QDialog::Accepted)
        return false;
    *fileName = m_DateiDialog->getFilename();
    *format = m_DateiDialog->fileType(true);
    return true;
}

std::unique_ptr<TeskImport> TeskImportDialog::createImporter(const QString& fileName, int format)
{
    switch (format) {
    case RegistrationTeskXml:
        return std::make_unique<TeskXmlImport>(fileName);
    case RegistrationTeskCsv:
        // Faulty persons of a list are counted and left out; the rest comes in.
        m_skipFaultyAthletes = true;
        return std::make_unique<TeskCsvImport>(fileName,
                                               TeskCsvImportOptionsDialog::chooser(teskimportdialog::flowWindow()));
    case TeskDateiDialog::ResultsService:
        return std::make_unique<CycleballImport>(fileName, std::make_unique<CycleballImportSource>(),
                                                 CycleballImportOptionsDialog::chooser(teskimportdialog::flowWindow()));
    default:
        return nullptr;
    }
}

QString TeskImportDialog::announcement(const Competition& event, const QString& uuid,
                                       const Club& organiser, bool* stored, TeskDB* db) const
{
    QString summary = QStringLiteral("<html><p><br>");
    *stored = false;
    if (!uuid.isEmpty()) {
        summary += QStringLiteral("<font color=\"red\"><b>!!!   ") + tr("WETTBEWERB")
                   + QStringLiteral("   !!!</b></font>");
        TeskCompetitionHeader header;
        *stored = db->getCompetitionByUuid(header, uuid);
    } else {
        summary += tr("Meldedaten");
    }
    summary += QStringLiteral("<p><b>") + event.name.toHtmlEscaped() + QStringLiteral("</b>");
    if (event.date.isValid())
        summary += QStringLiteral("<br><b>") + event.date.toString(QStringLiteral("dd MMMM yyyy"))
                   + QStringLiteral("</b>");
    summary += QStringLiteral("<p>");

    const Athlete& contact = organiser.contact;
    if (!contact.displayName().isEmpty() || !contact.email.isEmpty()) {
        summary += tr("Kontakt:") + QStringLiteral("<br>") + organiser.name.toHtmlEscaped() + QStringLiteral("<br>")
                   + contact.displayName().toHtmlEscaped() + QStringLiteral("<br>")
                   + contact.phone.toHtmlEscaped() + QStringLiteral("<br>")
                   + contactMail(contact.email, QStringLiteral("Meldung ") + event.name)
                   + QStringLiteral("<br>") + QStringLiteral("<p>");
    }
    return summary;
}

QString TeskImportDialog::contactMail(const QString& address, const QString& subject)
{
    const QString recipient = address.trimmed();
    if (!TeskMailRecipients::isMailAddress(recipient))
        return address.toHtmlEscaped();
    const QString encodedSubject = QString::fromLatin1(QUrl::toPercentEncoding(subject));
    return SafeRichText::ownLink(QStringLiteral("mailto:") + TeskMailRecipients::encoded({recipient}).first()
                                     + QStringLiteral("?subject=")
                                     + encodedSubject,
                                 recipient);
}

QString TeskImportDialog::competitionDatabasePath(const QString& competitionName,
                                                  const QString& folder)
{
    // German letters spelt out and the program's own correction first,
    // then only what every file system takes: no separators, no "..", no
    // leading dot or dash.
    QString stem = DateiDialog::correctFileName(spellGermanLetters(competitionName), false);
    stem.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    stem.replace(QRegularExpression(QStringLiteral("\\.{2,}")), QStringLiteral("_"));
    stem.replace(QRegularExpression(QStringLiteral("_{2,}")), QStringLiteral("_"));
    stem.remove(QRegularExpression(QStringLiteral("^[._-]+")));
    stem = stem.left(teskimportdialog::maxStemLength);
    stem.remove(QRegularExpression(QStringLiteral("[.]+$")));
    if (stem.isEmpty() || stem == QLatin1String("_"))
        stem = QStringLiteral("Wettbewerb");
    return QDir(folder).absoluteFilePath(stem + QStringLiteral(".ldb"));
}

QString TeskImportDialog::freeDatabasePath(const QString& wanted, const QStringList& reserved)
{
    const QFileInfo info(wanted);
    const QString folder = info.absolutePath();
    const QString stem = info.completeBaseName();
    const auto taken = [&reserved](const QString& candidate) {
        const QFileInfo file(candidate);
        // A dangling link would be followed by the new database.
        if (file.exists() || file.isSymLink())
            return true;
        for (const QString& other : reserved) {
            if (!other.isEmpty() && sameDatabase(candidate, other))
                return true;
        }
        return false;
    };
    QString path = QDir(folder).absoluteFilePath(stem + QStringLiteral(".ldb"));
    for (int n = 2; taken(path); ++n)
        path = QDir(folder).absoluteFilePath(stem + QStringLiteral("_%1.ldb").arg(n));
    return path;
}

bool TeskImportDialog::sameDatabase(const QString& a, const QString& b)
{
    if (teskimportdialog::sameFile(a, b))
        return true;
    // A file not created yet has no canonical path; file systems that ignore
    // letter case would still open the other file under this name.
    const QFileInfo first(a);
    const QFileInfo second(b);
    return QDir::cleanPath(first.absolutePath()) == QDir::cleanPath(second.absolutePath())
        && first.fileName().compare(second.fileName(), Qt::CaseInsensitive) == 0;
}

bool TeskImportDialog::openOwnDatabase(TeskDB* db, const QString& competitionName)
{
    const QString folder = platformpaths::databaseFolder();
    QDir().mkpath(folder);
    const QString named = competitionDatabasePath(competitionName, folder);
    const QString openFile = db->isOpen() ? db->fileName() : QString();

    if (DatabaseSwitch::isAlternativeDB()) {
        // While the user works in an alternative database, the competition
        // runs there; its hint names the file. The open file is never
        // deleted, so either answer to the question continues in it. A
        // vanished alternative has been reported and given up by now: the
        // competition then gets a file of its own as below.
        const QByteArray file = QFileInfo(named).fileName().toUtf8();
        const QString alternative = DatabaseSwitch::getFullDBName(file.constData());
        if (DatabaseSwitch::isAlternativeDB() && !openFile.isEmpty()
            && sameDatabase(alternative, openFile)) {
            const QFileInfo existing(alternative);
            if (existing.exists())
                askToContinue(existing);
            return DatabaseSwitch::switchDatabase(db, alternative, false);
        }
    }

    // Otherwise a file of its own in the database folder. A name from the
    // file never picks the standard database or the open one, and a new
    // competition never takes over an existing file: only the user's Yes
    // continues one.
    const QStringList reserved {
        QDir(folder).absoluteFilePath(QCoreApplication::applicationName() + QStringLiteral(".ldb")),
        openFile,
    };
    const bool isReserved = std::any_of(reserved.cbegin(), reserved.cend(), [&named](const QString& r) {
        return !r.isEmpty() && sameDatabase(named, r);
    });
    const QFileInfo existing(named);
    if (!isReserved && existing.exists() && !existing.isSymLink()
        && askToContinue(existing))
        return DatabaseSwitch::switchDatabase(db, named, false);
    // Nothing is moved or replaced: the new competition gets a free name.
    const QString path = freeDatabasePath(named, reserved);
    {
        // The switch opens existing files only; the new file is set up here.
        TeskDB created;
        const bool ok = created.open(path, false);
        created.close();
        if (!ok)
            return false;
    }
    return DatabaseSwitch::switchDatabase(db, path, false);
}

bool TeskImportDialog::askToContinue(const QFileInfo& existing)
{
    const QString question =
        tr("Es existiert bereits <b>gleichnamiger Wettkampf</b>!<p>zuletzt bearbeitet: "
           "<b>%1</b><p>Wollen Sie den existierenden Wettkampf <b>fortsetzen?</b>")
            .arg(QLocale::system().toString(existing.lastModified(), QLocale::ShortFormat));
    return teskimportdialog::ask(question);
}

bool TeskImportDialog::merge(TeskImport* importer, TeskDB* db, bool silent)
{
    // Questions and editors come first, outside the transaction: nobody is
    // asked while the write lock is held.
    if (!prepareMeldung(importer, db, silent))
        return false;
    // The master data belong to the same import: all of it or nothing.
    TransactionGuard transaction(db);
    if (!transaction.isActive())
        return failMerge(refusedMessage(db));
    if (!storeMeldung(db))
        return failMerge(m_message);
    if (!importMasterData(db, importer->masterDataFlags()))
        return failMerge(m_message);
    if (!transaction.commit())
        return failMerge(db->lastError().toHtmlEscaped());
    return true;
}

bool TeskImportDialog::openCompetition(TeskCompetition& competition, TeskDB* db)
{
    if (competition.ID != 0) {
        TeskCompetition stored(nullptr, QString());
        if (TeskCompetition::load(db, stored, competition.ID)) {
            if (TeskCompetitionEdit* editor = TeskCompetitionEdit::openEditor(db, stored)) {
                editor->applyUpdate(competition);
                return true;
            }
        }
    }
    TeskCompetitionEdit::openEditor(db, competition);
    return true;
}

void TeskImportDialog::editVerein(AddressDB* db, Club& club)
{
    teskimportdialog::runModal(VereinEdit::openWithData(db, &club));
}

void TeskImportDialog::incompleteSportler(AddressDB* db, Athlete& athlete)
{
    editSportler(db, athlete);
}

void TeskImportDialog::editSportler(AddressDB* db, Athlete& athlete)
{
    teskimportdialog::runModal(SportlerEdit::openWithData(db, &athlete, Qt::ApplicationModal));
}

void TeskImportDialog::editTeam(TeskDB* db, TeskTeamData& team)
{
    team.id = 0;
    teskimportdialog::runModal(TeskTeamEdit::openWithData(db, &team, Qt::ApplicationModal));
}

void TeskImportDialog::incompleteTeam(TeskDB* db, TeskTeamData& team)
{
    editTeam(db, team);
}

void TeskImportDialog::incompleteLocation(TeskDB* db, TeskLocationData& venue)
{
    editLocation(db, venue);
}

void TeskImportDialog::editLocation(TeskDB* db, TeskLocationData& venue)
{
    venue.id = 0;
    teskimportdialog::runModal(TeskLocationEdit::openWithData(db, &venue));
}
