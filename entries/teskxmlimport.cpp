#include "entries/teskxmlimport.h"

#include "competition/teskcompetition.h"
#include "entries/xmlfilereading.h"
#include "entries/xmlinputcheck.h"
#include "db/userprompt.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <functional>
#include <memory>

namespace {

QString notEntryFile()
{
    return QCoreApplication::translate("AddressImport",
                                       "Die Datei enthält nicht das erwartete Datenformat.");
}

// A file read back on a thread of its own (the export's check) shows no
// progress of its own.
bool onWindowThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Reads the clubs' logos side by side while the window turns; a file of
// many logos shows its progress and can be stopped. False when the user
// stopped it.
bool readLogos(TeskXmlConverter& converter, GemoDBList<Club>& clubs)
{
    if (!onWindowThread())
        return converter.readLogos(clubs, [](int, int) { return true; });
    std::unique_ptr<UserPrompt::Progress> progress;
    const auto waiting = [&progress](int done, int total) {
        if (!progress)
            progress = UserPrompt::current()->beginProgress(
                QCoreApplication::translate("TeskXmlImport", "Import"),
                QCoreApplication::translate("TeskXmlImport", "Die Logos der Datei werden gelesen."));
        return progress->step(done, total);
    };
    return converter.readLogos(clubs, waiting);
}

// The waiting of the file's reading: on the window's thread the window
// turns and shows its progress, which can stop it; elsewhere it just waits.
std::function<bool(int, int)> readingProgress()
{
    if (!onWindowThread())
        return [](int, int) { return true; };
    // Begun at once, before the reading: a large file shows it in time.
    auto progress = std::shared_ptr<UserPrompt::Progress>(UserPrompt::current()->beginProgress(
        QCoreApplication::translate("TeskXmlImport", "Import"),
        QCoreApplication::translate("TeskXmlImport", "Die Datei wird gelesen.")));
    return [progress](int done, int total) { return progress->step(done, total); };
}

} // namespace

TeskXmlImport::TeskXmlImport(const QString& fileName)
    : TeskImport(fileName)
{
    const XmlFileReading reading(fileName, readingProgress());
    switch (reading.outcome()) {
    case XmlFileReading::Outcome::NotOpened:
        m_errorText = QCoreApplication::translate("AddressImport", "file couldn't be opened");
        return;
    case XmlFileReading::Outcome::NotRegular:
    case XmlFileReading::Outcome::NotReadToEnd:
        // The error texts of the importers are shown as rich text.
        m_errorText = reading.refusal().toHtmlEscaped();
        return;
    case XmlFileReading::Outcome::Stopped:
        // Nothing of the file is taken: the flow says that the database
        // stays as it was.
        m_errorText = QCoreApplication::translate("TeskXmlImport",
                                                  "Der Import wurde beim Lesen der Datei abgebrochen.");
        return;
    case XmlFileReading::Outcome::Read:
        break;
    }
    takeChecked(reading.check(), reading.document());
}

TeskXmlImport::TeskXmlImport(FromContent, const QByteArray& content)
    : TeskImport(QString())
{
    readContent(content);
}

std::unique_ptr<TeskXmlImport> TeskXmlImport::fromContent(const QByteArray& content)
{
    return std::unique_ptr<TeskXmlImport>(new TeskXmlImport(FromContent(), content));
}

void TeskXmlImport::readContent(const QByteArray& content)
{
    // The document is built by the check itself, in its one reading: only
    // a file that has shown that it costs no more than its size is kept.
    QDomDocument parsed;
    const XmlInputCheck check(content, &parsed);
    takeChecked(check, parsed);
}

void TeskXmlImport::takeChecked(const XmlInputCheck& check, const QDomDocument& parsed)
{
    if (!check.passed()) {
        // A damaged file is refused as a whole: reading what the parser got
        // up to the damage would import a part of the entry without notice.
        // The error texts of the importers are shown as rich text.
        m_errorText = notEntryFile() + QStringLiteral("<br>") + check.reason().toHtmlEscaped();
        return;
    }
    if (!m_converter.checkRoot(parsed)) {
        m_errorText = notEntryFile();
        return;
    }
    m_document = parsed;
}

TeskXmlImport::~TeskXmlImport() = default;

bool TeskXmlImport::importClubs()
{
    if (!isReadable())
        return false;
    m_converter.m_unreadable.clear();
    m_converter.m_logosNotTaken.clear();
    GemoDBList<TeskLocationData> read;
    if (!m_converter.readClubs(m_document, m_clubs, read)) {
        if (!m_converter.m_responsibleRefusal.isEmpty())
            m_errorText = m_converter.m_responsibleRefusal + QStringLiteral("<br><br>");
        return false;
    }
    if (!readLogos(m_converter, m_clubs)) {
        m_clubs.clear();
        m_converter.m_logosNotTaken.clear();
        // Nothing of the file is taken: the flow says that the database
        // stays as it was.
        m_errorText
            = QCoreApplication::translate("TeskXmlImport", "Der Import wurde beim Lesen der Logos abgebrochen.");
        return false;
    }
    // A hall named twice (by two groups of a competition, or twice under its
    // club) is one venue: stored twice, the import could no longer tell
    // which one a group means.
    for (TeskLocationData venue : qAsConst(read)) {
        venue.id = 0;
        mergeLocation(venue);
    }
    return true;
}

bool TeskXmlImport::importAthletes()
{
    if (!isReadable())
        return false;
    return m_converter.readAthletes(m_document, m_clubs, m_athletes);
}

bool TeskXmlImport::importWettkampf(Competition& event, Club& organiser)
{
    if (!isReadable())
        return false;
    // Both always run: a competition file names its event, the
    // responsible person may still be missing, and the reverse.
    const bool hasEvent = m_converter.readWettkampf(m_document, event);
    const bool hasOrganiser = m_converter.readResponsible(m_document, organiser);
    return hasEvent || hasOrganiser;
}

int TeskXmlImport::masterDataFlags()
{
    return 0;
}

bool TeskXmlImport::importCompetition(TeskCompetition& competition)
{
    if (!isReadable())
        return false;
    const bool ok = m_converter.readCompetition(m_document, competition);
    m_errorText = m_converter.m_message;
    return ok;
}

QString TeskXmlImport::competitionRefusal()
{
    if (!isReadable())
        return QString();
    return m_converter.competitionRefusal(m_document);
}

bool TeskXmlImport::importTeams()
{
    if (!isReadable())
        return false;
    GemoDBList<TeamDataBase> read;
    const bool ok = m_converter.readTeams(m_document, m_clubs, m_athletes, read);
    for (const TeamDataBase& team : qAsConst(read)) {
        // QList's append: the provisional id of the reader stays.
        m_teams.QList<TeskTeamData>::append(TeskTeamData(team));
    }
    return ok;
}
