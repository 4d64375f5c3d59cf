/*
 * Writes the upload files into the chosen folder. writeCompetition checks the short name, makes or
 * reuses the competition's subfolder through prepareFolder, which asks before reuse, and then
 * writes the competition file and one match-plan file after another until the texts run out. Every
 * write goes through writeFile, which keeps the escaped failure text, and report shows a critical
 * notice and keeps its text as the last error. m_overwriteAll carries a "yes, all" answer over to
 * later competitions of the same object, and m_written counts the competitions written completely.
 */
#include "online/cycleballuploadfolder.h"

#include "competition/teskcompetition.h"
#include "db/club.h"
#include "db/textformat.h"
#include "db/userprompt.h"
#include "db/writefailure.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// These names stand in the chosen folder itself, not in a subfolder, so each call of
// writeClubsAndVenues replaces the same two files.
const QString CycleballUploadFolder::clubsFileName = QStringLiteral("rbodb_Vereine.txt");
const QString CycleballUploadFolder::venuesFileName = QStringLiteral("rbodb_Hallen.txt");

CycleballUploadFolder::CycleballUploadFolder(const QString& folder)
    : m_folder(folder)
{
}

QStringList CycleballUploadFolder::choiceButtons()
{
    // The order must match the Choice values, since askChoice answers with the index of the
    // pressed button: 0 yes, 1 no, 2 yes to all.
    return { QCoreApplication::translate("CycleballEU", "Ja"),
             QCoreApplication::translate("CycleballEU", "Nein"),
             QCoreApplication::translate("CycleballEU", "Ja, alle") };
}

bool CycleballUploadFolder::isSafeName(const QString& name)
{
    // Any run of two dots is refused, so "a..b" fails as well as "..", while single dots as in
    // "v1.2" pass.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    // isLetterOrNumber accepts any Unicode letter or digit, so "Köln_2" passes, while blanks,
    // slashes and colons do not.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')
            && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

QString CycleballUploadFolder::competitionFolderName(const QString& competitionName)
{
    // The same corrections as the program's file dialogs make to a typed
    // name, so that the folder carries the name the user knows.
    QString result = correctedFileName(competitionName.simplified());
    // Control characters have no place in a folder name either.
    result.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    // A name that still holds a separator, or is "." or "..", could leave the chosen folder. It
    // counts as unusable, and prepareFolder then reports the empty result as a failure.
    if (result.isEmpty() || result.contains(QLatin1Char('/')) || result.contains(QLatin1Char('\\'))
        || result == QLatin1String("..") || result == QLatin1String("."))
        return QString();
    return result;
}

CycleballUploadFolder::Outcome CycleballUploadFolder::writeCompetition(const TeskCompetition& competition)
{
    const QString oid = competition.serviceParams.oid;
    const QString escapedName = competition.name.toHtmlEscaped();
    if (!isSafeName(oid)) {
        report(QCoreApplication::translate(
                   "CycleballEU",
                   "Das Kürzel <b>%1</b> des Wettbewerbs <b>%2</b> kann nicht als Dateiname "
                   "verwendet werden.<p>Erlaubt sind nur Buchstaben, Ziffern, \"-\", \"_\" und "
                   "\".\", aber nicht \"..\". Der Wettbewerb wurde nicht exportiert.")
                   .arg(oid.toHtmlEscaped(), escapedName));
        return Outcome::Failed;
    }

    const QString folderName = competitionFolderName(competition.name);
    // prepareFolder sets outcome only when it returns false, to Declined or Failed.
    Outcome outcome = Outcome::Written;
    if (!prepareFolder(folderName, outcome))
        return outcome;

    const QDir dir(QDir(m_folder).filePath(folderName));
    // With the short name "A-1" and two match groups, this writes edb_A-1.txt, A-1_1.rbt and
    // A-1_2.rbt.
    bool ok = writeFile(dir.filePath(QStringLiteral("edb_") + oid + QStringLiteral(".txt")),
                        CycleballEU::competitionText(competition));
    // The loop ends at the first empty text, which comes past the last group, or at the first
    // failed write. The file number is the position plus one.
    for (int position = 0; ok; ++position) {
        const QString text = CycleballEU::matchPlanText(competition, position);
        if (text.isEmpty())
            break;
        ok = writeFile(dir.filePath(QStringLiteral("%1_%2.rbt").arg(oid).arg(position + 1)), text);
    }
    if (!ok) {
        report(m_lastError + QStringLiteral("<p>")
               + QCoreApplication::translate("CycleballEU", "Der Wettbewerb <b>%1</b> wurde nicht exportiert.")
                     .arg(escapedName));
        return Outcome::Failed;
    }
    ++m_written;
    return Outcome::Written;
}

bool CycleballUploadFolder::prepareFolder(const QString& name, Outcome& outcome)
{
    const QDir base(m_folder);
    const QString path = name.isEmpty() ? QString() : base.filePath(name);
    // mkdir succeeds only for a new folder. For an existing one it fails, and the next branch
    // tells that case from other failures.
    if (!name.isEmpty() && base.mkdir(name))
        return true;
    if (!name.isEmpty() && QFileInfo(path).isDir()) {
        if (m_overwriteAll)
            return true;
        const int answer = UserPrompt::current()->askChoice(
            QString(),
            QCoreApplication::translate("CycleballEU",
                                        "Die Wettbewerbsdaten <b>%1 existieren</b> bereits im lokalen "
                                        "Verzeichnis.<p>Sollen die Daten überschrieben werden?")
                .arg(name.toHtmlEscaped()),
            choiceButtons(), ChoiceNo, Qt::RichText);
        if (answer == ChoiceYes || answer == ChoiceYesToAll) {
            m_overwriteAll = answer == ChoiceYesToAll;
            return true;
        }
        // Any other answer, including ChoiceNo, which is passed as the default, keeps the existing
        // data.
        outcome = Outcome::Declined;
        return false;
    }
    report(QCoreApplication::translate("CycleballEU", "Das Verzeichnis %1 konnten icht angelegt werden")
               .arg((path.isEmpty() ? name : path).toHtmlEscaped()));
    outcome = Outcome::Failed;
    return false;
}

bool CycleballUploadFolder::writeClubsAndVenues(const GemoDBList<Club>& clubs,
                                                const QList<CycleballEU::Gym>& gyms)
{
    const QDir base(m_folder);
    // Because of the &&, the venues file is not written when the clubs file failed.
    const bool ok = writeFile(base.filePath(clubsFileName), CycleballEU::generateRBO_Verein(clubs))
        && writeFile(base.filePath(venuesFileName), CycleballEU::generateRBO_Location(gyms));
    if (!ok)
        report(m_lastError);
    return ok;
}

bool CycleballUploadFolder::writeFile(const QString& path, const QString& text)
{
    const QString failure = WriteFailure::save(path, text.toUtf8());
    if (failure.isEmpty())
        return true;
    m_lastError = failure.toHtmlEscaped();
    return false;
}

void CycleballUploadFolder::report(const QString& text)
{
    m_lastError = text;
    UserPrompt::current()->inform(UserPrompt::Critical, WriteFailure::title(), text, Qt::RichText);
}
