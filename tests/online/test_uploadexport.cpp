// The upload of whole competitions to the results service against a
// loopback service: the questions on the way, the folder choice, which
// competitions end up written and which clubs and venues the shared files
// list; and the two windows that start it.

#include "testmain.h"

#include "appdbfixture.h"
#include "loopbackhttpserver.h"
#include "recordingprompt.h"
#include "closeduringwait.h"
#include "dialoganswerer.h"

#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "db/gemoprops.h"
#include "db/person.h"
#include "db/userdatafolder.h"
#include "matchday/ui/teskcompetitionexports.h"
#include "online/cycleballeu.h"
#include "online/httpengine.h"
#include "online/ui/cycleballfrontend.h"
#include "db/ui/messageboxprompt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;

namespace test_uploadexport {

// First of the two clubs; the Nordhalle venue belongs to it, so it is the only club that appears
// in the venues file unless the service adds venues.
const QString nordName = QStringLiteral("Radsportverein Nordstadt");
const QString suedName = QStringLiteral("Sportfreunde Südheim");
// Expected texts start with a bar before the message; the failure reports later carry the
// application name "Tesk" before that bar once it is set.
const QString newClubsNotice = QStringLiteral(
    "|Die ausgewählten Wettbewerbe enthalten neue Vereine und/oder Spielstätten.<p>Importieren Sie "
    "unbedingt die neue <b>rbodb_Verein und danach die rbodb_Hallen</b> Datei!");
// Last text when no competition was written; it replaces the final upload question in that case.
const QString nothingWritten = QStringLiteral("|Keine Daten erstellt.");

// Final question with the count of competitions actually written; for example finalQuestion(2)
// reads "Es wurden 2 Wettbewerbe exportiert…". Tests compare it with the last text shown, so it
// also checks the count.
QString finalQuestion(int written)
{
    return QStringLiteral("|Es wurden %1 Wettbewerbe exportiert.<p>Wollen Sie die Daten jetzt hochladen?")
        .arg(written);
}

// Short retry and follow-up delays keep the stopped-server case fast. The 4000 ms request timeout
// stays below the 8000 ms wait limit that init sets.
HttpEngine::Timing quickTiming()
{
    HttpEngine::Timing timing;
    timing.timeoutMs = 4000;
    timing.retryDelayMs = 30;
    timing.nextDelayMs = 5;
    return timing;
}

// Every loopback answer here is JSON with status OK; a stalled answer is set directly where a read
// must never finish.
LoopbackAnswer json(const QByteArray& body)
{
    return LoopbackAnswer::ok(body, "application/json");
}

// The service's leagues with these short names, all of season 2026.
QByteArray leaguesJson(const QStringList& shortNames)
{
    // For {"a1"} this yields one entry with longName "Liga a1" and season "2026", which the
    // overwrite question quotes. An empty list gives "[]", meaning the service holds no league.
    QStringList entries;
    for (const QString& key : shortNames)
        entries << QStringLiteral("{\"shortName\":\"%1\",\"longName\":\"Liga %1\",\"season\":\"2026\","
                                  "\"manager\":{\"name\":\"Muster, Hans\"}}")
                       .arg(key);
    return (QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
}

// Clubs without venues.
QByteArray clubsJson(const QStringList& names)
{
    // Each name is one club with an empty "gyms" array, so these service clubs bring no venues
    // into the venues file.
    QStringList entries;
    for (const QString& name : names)
        entries << QStringLiteral("{\"name\":\"%1\",\"gyms\":[]}").arg(name);
    return (QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8();
}

// Lists files only, not folders, so an empty but existing "chosen" folder still gives an empty
// list. A missing folder also gives an empty list. Paths are relative and sorted so they can be
// compared with literal lists.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Splitting on "\r\n" expects the exported files to end lines with CRLF. The empty piece after the
// final line break is dropped. An unreadable file yields "<missing>" rather than an empty list, so
// a missing file cannot match an expected empty result.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { QStringLiteral("<missing>") };
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The clubs file as its club names.
QStringList clubNamesIn(const QString& folder)
{
    QStringList names;
    // Each club line holds the name in its first 50 characters, padded; trimming recovers the bare
    // name.
    for (const QString& line : fileLines(QDir(folder).filePath(QStringLiteral("rbodb_Vereine.txt"))))
        names << line.left(50).trimmed();
    return names;
}

// The venues file as "club|venue".
QStringList venuesIn(const QString& folder)
{
    QStringList venues;
    // Columns 0–49 hold the club and 50–99 the venue. A padded nord line with "Nordhalle" becomes
    // "Radsportverein Nordstadt|Nordhalle".
    for (const QString& line : fileLines(QDir(folder).filePath(QStringLiteral("rbodb_Hallen.txt"))))
        venues << line.left(50).trimmed() + QLatin1Char('|') + line.mid(50, 50).trimmed();
    return venues;
}

// Stands in for the windows: a scripted folder choice and a record of the
// addresses opened in the browser.
class FakeFrontend : public CycleballEU::Frontend
{
public:
    // Value handed back by the folder choice; tests clear it so the export sees a cancelled
    // choice.
    QString folder;
    QStringList folderRequests;  // "start|preselect"
    // Addresses the export asked to open; only a "yes" to the final question adds the service
    // root.
    QList<QUrl> opened;

    // The waiting state is ignored, and federation and league choices return empty strings.
    void setWaiting(CycleballEU&, bool) override {}
    QString chooseFederation(CycleballEU&) override { return QString(); }
    QString chooseLeague(CycleballEU&) override { return QString(); }
    // Records start folder and preselection before answering, so tests can check what the export
    // derived from the stored setting even when the choice is cancelled.
    QString chooseUploadFolder(const QString& startFolder, const QString& preselect) override
    {
        folderRequests << startFolder + QLatin1Char('|') + preselect;
        return folder;
    }
    void openInBrowser(const QUrl& address) override { opened << address; }
};

} // namespace test_uploadexport

// init gives each test function a fresh database file, loopback service, sandbox folder and fake
// frontend, and cleanup takes them down. Prompt answers are queued before exportCompetitions runs,
// and pending() == 0 afterwards proves that each queued answer was used.
class TestUploadExport : public QObject
{
    Q_OBJECT

public:
    // Selects which of the three questions asked before writing questionsBeforeWriting provokes.
    enum class Question { PreliminaryAndFinal, BonusPoints, LocalFolder };
    Q_ENUM(Question)
    enum class Obstacle {
        ReadOnlyFolder,
        FolderIsAFile,
        TraversalShortName,
        BlockedCompetitionFile,
        BlockedClubsFile
    };
    Q_ENUM(Obstacle)

private slots:
    void init();
    void cleanup();

    void noCompetitionGiven();
    void invalidSubdomainEndsTheExport_data();
    void invalidSubdomainEndsTheExport();
    void writesTheCompetitionsAndTheirClubs_data();
    void writesTheCompetitionsAndTheirClubs();
    void unreachableService_data();
    void unreachableService();
    void cancelledFolderChoice_data();
    void cancelledFolderChoice();
    void overwriteOnTheService_data();
    void overwriteOnTheService();
    void questionsBeforeWriting_data();
    void questionsBeforeWriting();
    void newSeason_data();
    void newSeason();
    void mergeWithTheService_data();
    void mergeWithTheService();
    void failuresAreReportedAndNotCounted_data();
    void failuresAreReportedAndNotCounted();

    void editorExportReachesTheFolderChoice();
    void administrationButtonReachesTheFolderChoice();
    void closeDuringAReadTellsTheExportsEnd_data();
    void closeDuringAReadTellsTheExportsEnd();

private:
    // A saved current league "Pokal <oid>" of federation subdomain: the two
    // clubs' teams in one planned match at the Nordhalle.
    int addCompetition(const QString& oid, const QString& subdomain = QStringLiteral("nrw"),
                       int type = 1, int rankingPointsId = -1);
    QString sandbox() const;
    QString chosen() const;
    void serve(const QStringList& leagues, const QByteArray& clubs);

    // Owned here. init attaches the database to GemoProps, which is where the export's folder
    // setting "CycleballBasedir" is read and written.
    std::unique_ptr<TeskDB> m_db;
    std::unique_ptr<LoopbackHttpServer> m_server;
    test_uploadexport::FakeFrontend m_frontend;
    // Frontend that was installed before init, put back in cleanup.
    CycleballEU::Frontend* m_previousFrontend = nullptr;
    // Team ids used as teams 1 and 2 of every competition added.
    int m_team1 = 0;
    int m_team2 = 0;
    // Venue id set as the location of each competition's first group.
    int m_hall = 0;
};

void TestUploadExport::init()
{
    // Timing and wait limit are global and are set before any client exists; cleanup restores
    // them.
    HttpEngine::setTiming(test_uploadexport::quickTiming());
    CycleballEU::setWaitLimitMs(8000);
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
    // The service root points at the loopback server. serve({}, "[]") then gives every test empty
    // leagues and clubs unless it serves others, so no read waits on an unknown path.
    CycleballEU::setServiceRootForTests(m_server->url(QStringLiteral("/")));
    serve({}, "[]");

    m_db.reset(new TeskDB);
    // Named after the test function; removing the file first keeps rows from an earlier run out of
    // this one.
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
    QVERIFY(GemoProps::instance()->setDB(m_db.get()));

    // The whole sandbox is cleared so filesBelow checks see only what this test wrote. Only
    // "chosen" is recreated, and it is the folder the fake frontend hands back.
    QDir(sandbox()).removeRecursively();
    QVERIFY(QDir().mkpath(chosen()));
    m_frontend.folderRequests.clear();
    m_frontend.opened.clear();
    m_frontend.folder = chosen();
    // installFrontend returns the previous frontend, which cleanup reinstalls.
    m_previousFrontend = CycleballEU::installFrontend(&m_frontend);

    // Two clubs with one team of two athletes each. Only the nord club owns the hall, so venue
    // lists show a single nord entry.
    const int nord = appdb::addClub(*m_db, test_uploadexport::nordName);
    const int sued = appdb::addClub(*m_db, test_uploadexport::suedName);
    TeskTeamData nordTeam = appdb::makeTeam(
        test_uploadexport::nordName + QStringLiteral(" 1"), 1,
        { appdb::addAthlete(*m_db, QStringLiteral("Eva"), QStringLiteral("Beispiel"), nord),
          appdb::addAthlete(*m_db, QStringLiteral("Max"), QStringLiteral("Muster"), nord) });
    TeskTeamData suedTeam = appdb::makeTeam(
        test_uploadexport::suedName + QStringLiteral(" 1"), 1,
        { appdb::addAthlete(*m_db, QStringLiteral("Jörg"), QStringLiteral("Süß"), sued),
          appdb::addAthlete(*m_db, QStringLiteral("Tom"), QStringLiteral("Klein"), sued) });
    m_team1 = m_db->insertTeam(nordTeam);
    m_team2 = m_db->insertTeam(suedTeam);
    TeskLocationData hall;
    hall.setName(QStringLiteral("Nordhalle"));
    hall.setStreet(QStringLiteral("Hallenweg 5"));
    hall.setCode(QStringLiteral("12345"));
    hall.setCity(QStringLiteral("Nordstadt"));
    hall.setClub(nord);
    m_hall = m_db->insertLocation(hall);
}

void TestUploadExport::cleanup()
{
    // Restores write permission first, because the read-only case removes it; without this the
    // next init could not clear the sandbox.
    QFile(chosen()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CycleballEU::installFrontend(m_previousFrontend);
    // The HTTP engine is stopped before the server goes away, and the database is detached from
    // GemoProps before it is deleted.
    HttpEngine::instance()->quit();
    m_server.reset();
    CycleballEU::setServiceRootForTests(QUrl());
    // Puts back 10000 ms and a default Timing in place of the values init set.
    CycleballEU::setWaitLimitMs(10000);
    HttpEngine::setTiming(HttpEngine::Timing());
    GemoProps::instance()->setDB(nullptr);
    m_db.reset();
}

// Every file the export may write must land below this folder; the failure test checks that
// nothing lands outside "chosen".
QString TestUploadExport::sandbox() const
{
    return QDir(testsupport::homePath()).filePath(QStringLiteral("upload"));
}

QString TestUploadExport::chosen() const
{
    return QDir(sandbox()).filePath(QStringLiteral("chosen"));
}

// Replaces both answers. Leagues drive the overwrite and new-season questions; clubs drive merging
// and the shared files.
void TestUploadExport::serve(const QStringList& leagues, const QByteArray& clubs)
{
    m_server->setAnswer(QStringLiteral("/api/leagues"),
                        test_uploadexport::json(test_uploadexport::leaguesJson(leagues)));
    m_server->setAnswer(QStringLiteral("/api/clubs"), test_uploadexport::json(clubs));
}

int TestUploadExport::addCompetition(const QString& oid, const QString& subdomain, int type,
                                     int rankingPointsId)
{
    // The name "Pokal <oid>" becomes the folder "Pokal_<oid>", and the oid names the files inside
    // it, for example edb_a1.txt.
    TeskCompetition c(m_db.get(), QStringLiteral("Pokal ") + oid);
    c.type = type;
    c.state = 3;
    c.rankingPointsId = rankingPointsId;
    // Subdomain, short name and season in that order; the subdomain is what
    // invalidSubdomainEndsTheExport varies.
    c.serviceParams = { subdomain, oid, QStringLiteral("2026") };
    c.setTeamId(1, m_team1);
    c.setTeamId(2, m_team2);
    TeskMatch match = appdb::makeMatch(1, -1, -2);
    match.setResult(QStringLiteral("3:2"), TeskMatch::EndRegular);
    // Returns 0 when the match cannot be added, which callers catch with id > 0. A failed save is
    // only logged.
    if (!c.addMatch(1, 1, match))
        return 0;
    // Location and date go on the first group of the first match day, which is what links the hall
    // and its club to the export.
    c.m_matchDays[0].m_groups[0].location = m_hall;
    c.m_matchDays[0].m_groups[0].dateTime = QDateTime(QDate(2026, 3, 7), QTime(9, 30));
    if (!c.save())
        qWarning() << c.lastError;
    return c.ID;
}

// An empty id list ends at once with one message, matched character for character. There is no
// folder request and no HTTP request.
void TestUploadExport::noCompetitionGiven()
{
    testsupport::RecordingPrompt prompt;
    CycleballEU client;
    QVERIFY(!client.exportCompetitions(m_db.get(), {}));
    QCOMPARE(prompt.seen(), QStringList { QStringLiteral("|Kein Wetbewerb angegeben") });
    QVERIFY(m_frontend.folderRequests.isEmpty());
    QVERIFY(m_server->requests().isEmpty());
}

void TestUploadExport::invalidSubdomainEndsTheExport_data()
{
    // A fragment, a second label and a path, each embedded in the service address built from the
    // subdomain.
    QTest::addColumn<QString>("subdomain");
    QTest::newRow("fragment") << "evil.example#";
    QTest::newRow("second label") << "nrw.evil";
    QTest::newRow("path") << "a/b";
}

void TestUploadExport::invalidSubdomainEndsTheExport()
{
    QFETCH(QString, subdomain);
    testsupport::RecordingPrompt prompt;
    const int id = addCompetition(QStringLiteral("a1"), subdomain);
    QVERIFY(id > 0);

    CycleballEU client;
    // The subdomain is checked before any request or folder choice. The single critical message
    // names the subdomain, and nothing is written.
    QVERIFY(!client.exportCompetitions(m_db.get(), { id }));
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    QVERIFY2(prompt.lastText().contains(QStringLiteral("Subdomain")), qPrintable(prompt.lastText()));
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(m_frontend.folderRequests.isEmpty());
    QCOMPARE(test_uploadexport::filesBelow(sandbox()), QStringList());
}

void TestUploadExport::writesTheCompetitionsAndTheirClubs_data()
{
    QTest::addColumn<bool>("uploadNow");
    QTest::newRow("upload now") << true;
    QTest::newRow("upload later") << false;
}

void TestUploadExport::writesTheCompetitionsAndTheirClubs()
{
    QFETCH(bool, uploadNow);
    testsupport::RecordingPrompt prompt;
    // The service holds no leagues, so no overwrite question comes. Both competitions are new, and
    // the two clubs are new to the service, so the notice precedes the final question.
    const QList<int> ids { addCompetition(QStringLiteral("a1")), addCompetition(QStringLiteral("a2")) };
    if (uploadNow)
        prompt.answerYes();
    else
        prompt.answerNo();

    CycleballEU client;
    QVERIFY(client.exportCompetitions(m_db.get(), ids));

    QCOMPARE(
        prompt.seen(),
        (QStringList { test_uploadexport::newClubsNotice, test_uploadexport::finalQuestion(2) }));
    // Each competition gets its own folder with an .rbt and an edb file. The clubs and venues
    // files are shared once at the top of the chosen folder.
    QCOMPARE(test_uploadexport::filesBelow(chosen()),
             (QStringList { "Pokal_a1/a1_1.rbt", "Pokal_a1/edb_a1.txt", "Pokal_a2/a2_1.rbt",
                            "Pokal_a2/edb_a2.txt", "rbodb_Hallen.txt", "rbodb_Vereine.txt" }));
    QCOMPARE(test_uploadexport::clubNamesIn(chosen()),
             (QStringList { test_uploadexport::nordName, test_uploadexport::suedName }));
    QCOMPARE(test_uploadexport::venuesIn(chosen()),
             QStringList { test_uploadexport::nordName + QStringLiteral("|Nordhalle") });
    // The edb file's second line is tab-separated: "S", season, short name and competition name.
    // value(1) is empty when the line is missing, so startsWith fails.
    QVERIFY(
        test_uploadexport::fileLines(QDir(chosen()).filePath(QStringLiteral("Pokal_a2/edb_a2.txt")))
            .value(1)
            .startsWith(QStringLiteral("S\t2026\ta2\tPokal a2\t")));

    // The default start is the user data folder itself; the choice is kept.
    QCOMPARE(m_frontend.folderRequests, QStringList { userDataFolder() + QLatin1Char('|') });
    QCOMPARE(GemoProps::instance()->get("CycleballBasedir", ""), chosen());
    QCOMPARE(m_frontend.opened,
             uploadNow ? QList<QUrl> { m_server->url(QStringLiteral("/")) } : QList<QUrl>());
}

void TestUploadExport::unreachableService_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("stop") << false;
    QTest::newRow("go on") << true;
}

void TestUploadExport::unreachableService()
{
    QFETCH(bool, goOn);
    testsupport::RecordingPrompt prompt;
    // The service is stopped after serving, so the league read fails even though a1 is on offer.
    const QList<int> ids { addCompetition(QStringLiteral("a1")), addCompetition(QStringLiteral("a2")) };
    // Were the service reachable, it would hold a1 and ask about it.
    serve({ QStringLiteral("a1") },
          test_uploadexport::clubsJson({ QStringLiteral("Tura Ostdorf") }));
    m_server->stop();
    // "Go on" consumes two answers: yes to the communication question and no to uploading. "Stop"
    // consumes only the one no.
    if (goOn) {
        prompt.answerYes();
        prompt.answerNo(); // no upload now
    } else {
        prompt.answerNo();
    }

    CycleballEU client;
    // The result is true only when data was written, which here means only when the user chose to
    // go on.
    QCOMPARE(client.exportCompetitions(m_db.get(), ids), goOn);
    const QString question = prompt.seen().value(0);
    QVERIFY2(question.startsWith(QStringLiteral("|Fehler bei der Kommunikation mit ")
                                 + client.baseUrl().toDisplayString() + QStringLiteral("<br>")),
             qPrintable(question));
    QVERIFY(question.endsWith(QStringLiteral("<p>Bitte prüfen Sie die angegebene domän.<p>Wollen Sie "
                                             "trotzdem die Daten erstellen?")));
    QCOMPARE(prompt.pending(), 0);
    // Stopping at the first question ends before any folder choice or file.
    if (!goOn) {
        QCOMPARE(prompt.seen(), QStringList { question });
        QVERIFY(m_frontend.folderRequests.isEmpty());
        QCOMPARE(test_uploadexport::filesBelow(sandbox()), QStringList());
        return;
    }
    // Every competition counts as new: no overwrite question; only their
    // own clubs and venues are listed.
    QCOMPARE(
        prompt.seen().mid(1),
        (QStringList { test_uploadexport::newClubsNotice, test_uploadexport::finalQuestion(2) }));
    // Tura Ostdorf was never read, so only the competitions' own clubs reach the clubs file.
    QCOMPARE(test_uploadexport::clubNamesIn(chosen()),
             (QStringList { test_uploadexport::nordName, test_uploadexport::suedName }));
    QCOMPARE(test_uploadexport::venuesIn(chosen()),
             QStringList { test_uploadexport::nordName + QStringLiteral("|Nordhalle") });
}

void TestUploadExport::cancelledFolderChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("withFrontend");
    QTest::addColumn<QString>("expectedRequest");

    const QString upload = QDir(testsupport::homePath()).filePath(QStringLiteral("upload"));
    // The expected request is "start|preselect". Nothing stored means the user data folder and no
    // preselection.
    QTest::newRow("nothing stored") << QString() << true << userDataFolder() + QLatin1Char('|');
    // A stored "…/upload/2025" splits into its parent as start and "2025" as preselection.
    QTest::newRow("folder chosen before")
        << upload + QStringLiteral("/2025") << true << upload + QStringLiteral("|2025");
    // A trailing slash leaves the whole stored text as start and an empty preselection.
    QTest::newRow("stored with trailing slash")
        << upload + QStringLiteral("/") << true << upload + QStringLiteral("/|");
    // Without a frontend there is no folder request at all, and the export still ends
    // unsuccessfully.
    QTest::newRow("no frontend") << upload + QStringLiteral("/2025") << false << QString();
}

void TestUploadExport::cancelledFolderChoice()
{
    QFETCH(QString, stored);
    QFETCH(bool, withFrontend);
    QFETCH(QString, expectedRequest);
    testsupport::RecordingPrompt prompt;
    const int id = addCompetition(QStringLiteral("a1"));
    if (!stored.isEmpty())
        QVERIFY(GemoProps::instance()->set("CycleballBasedir", stored));
    // An empty folder stands for a cancelled choice.
    m_frontend.folder.clear();
    if (!withFrontend)
        CycleballEU::installFrontend(nullptr);

    CycleballEU client;
    // A cancelled choice ends without any message, writes nothing and leaves the stored setting
    // exactly as it was.
    QVERIFY(!client.exportCompetitions(m_db.get(), { id }));
    QVERIFY(prompt.seen().isEmpty());
    QCOMPARE(m_frontend.folderRequests,
             expectedRequest.isEmpty() ? QStringList() : QStringList { expectedRequest });
    QCOMPARE(test_uploadexport::filesBelow(sandbox()), QStringList());
    bool found = false;
    // found shows that no setting was created when none was stored.
    QCOMPARE(GemoProps::instance()->get("CycleballBasedir", "", &found), stored);
    QCOMPARE(found, !stored.isEmpty());
}

void TestUploadExport::overwriteOnTheService_data()
{
    // Choice indices as the rows use them: 0 overwrite this one, 1 skip it, 2 overwrite all that
    // follow, and -1 a closed dialog that skips like 1.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("askedAbout");
    QTest::addColumn<QStringList>("written");

    const QStringList all { "a1", "a2", "a3" };
    QTest::newRow("yes to all") << QList<int> { 2 } << QStringList { "a1" } << all;
    QTest::newRow("yes asks again") << QList<int> { 0, 0, 0 } << all << all;
    // A no for a1 skips it, and "all" at a2 writes a2 and a3 without asking about a3.
    QTest::newRow("no skips, then yes to all")
        << QList<int> { 1, 2 } << QStringList { "a1", "a2" } << QStringList { "a2", "a3" };
    // Closed on a1 skips it, yes writes a2, and no skips a3, leaving only a2.
    QTest::newRow("closed counts as no")
        << QList<int> { -1, 0, 1 } << all << QStringList { "a2" };
}

void TestUploadExport::overwriteOnTheService()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, askedAbout);
    QFETCH(QStringList, written);
    testsupport::RecordingPrompt prompt;
    QList<int> ids;
    for (const char* oid : { "a1", "a2", "a3" })
        ids << addCompetition(oid);
    // The extra league x9 and the reversed order show that questions follow the competitions'
    // order and only concern leagues the competitions share.
    serve({ "x9", "a3", "a2", "a1" }, "[]");
    for (int answer : answers)
        prompt.answerChoice(answer);
    // Queued after the choice answers; the final question is always asked once something is
    // written.
    prompt.answerNo(); // no upload now

    CycleballEU client;
    QVERIFY(client.exportCompetitions(m_db.get(), ids));
    QCOMPARE(prompt.pending(), 0);

    // The manager name is expected in Person's display form, not as the raw service string.
    Person manager;
    manager.setName(QStringLiteral("Muster, Hans"));
    QCOMPARE(prompt.seen().value(0),
             QStringLiteral("|Ein Wettkampf mit dem Kürzel <b>a1</b> exisiert bereits auf ") + cycleballDomain
                 + QStringLiteral("!<p><b>Liga a1</b><br>Saison: <b>2026</b><br>Verantwortlicher: <b>")
                 + manager.displayName() + QStringLiteral("</b><p>Wollen Sie den Wettkampf überschreiben?"));
    // Collects the short name between the first "<b>" and "</b>" of each overwrite question, in
    // the order asked.
    QStringList asked;
    for (const QString& text : prompt.seen()) {
        if (text.startsWith(QStringLiteral("|Ein Wettkampf mit dem Kürzel <b>")))
            asked << text.section(QStringLiteral("<b>"), 1, 1).section(QStringLiteral("</b>"), 0, 0);
    }
    QCOMPARE(asked, askedAbout);
    QStringList folders;
    for (const QString& oid : written)
        folders << QStringLiteral("Pokal_") + oid;
    // Only the competitions written get folders, listed by name.
    QCOMPARE(QDir(chosen()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders);
    QCOMPARE(prompt.lastText(), test_uploadexport::finalQuestion(written.size()));
}

void TestUploadExport::questionsBeforeWriting_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("text");

    const QString preliminary = QStringLiteral(
        "|Der Wettbewerb <b>Pokal p1</b> besteht aus Vor- und Finalrunde.<p>Die Darstellung auf "
        "Cycleball unterliegt folgenden Einschränkungen:<ul><li>Die Finalrunde kann nicht "
        "dargestellt werden!</li><li>Die Tabelle der Vorrunde ist nicht getrennt nach "
        "Gruppen!</li></ul>Wollen Sie den Wettbewerb trotzdem hochladen?");
    const QString bonus = QStringLiteral(
        "|Der Wettbewerb <b>Pokal p1</b> verwendet ein Bonuspunktsystem.<p>Die Darstellung auf "
        "Cycleball unterliegt folgenden Einschränkungen:<ul><li>Die Tabelle wird <b>ohne "
        "Bonuspunkte</b> dargestellt!</li></ul>Wollen Sie den Wettbewerb trotzdem hochladen?");
    const QString local = QStringLiteral(
        "|Die Wettbewerbsdaten <b>Pokal_p1 existieren</b> bereits im lokalen Verzeichnis.<p>Sollen "
        "die Daten überschrieben werden?");
    // Each question is checked both ways; the folder question is a choice while the other two are
    // yes/no.
    QTest::newRow("preliminary and final round, no") << Question::PreliminaryAndFinal << false << preliminary;
    QTest::newRow("preliminary and final round, yes") << Question::PreliminaryAndFinal << true << preliminary;
    QTest::newRow("bonus points, no") << Question::BonusPoints << false << bonus;
    QTest::newRow("bonus points, yes") << Question::BonusPoints << true << bonus;
    QTest::newRow("local folder exists, no") << Question::LocalFolder << false << local;
    QTest::newRow("local folder exists, yes") << Question::LocalFolder << true << local;
}

void TestUploadExport::questionsBeforeWriting()
{
    QFETCH(Question, question);
    QFETCH(bool, yes);
    QFETCH(QString, text);
    testsupport::RecordingPrompt prompt;

    // The defaults, type 1 without a points system and with no existing folder, provoke none of
    // the three questions.
    int type = 1;
    int pointsId = -1;
    switch (question) {
    case Question::PreliminaryAndFinal:
        // Type 3 is the competition type that provokes the preliminary-and-final question.
        type = 3;
        break;
    case Question::BonusPoints: {
        TeskRankingPoints bonusSystem;
        bonusSystem.setName(QStringLiteral("Bonus"));
        bonusSystem.setType(1);
        bonusSystem.setPoints(QStringLiteral("1;1;0;"));
        // A stored points system is what provokes the bonus-points question; its id goes into the
        // competition.
        pointsId = bonusSystem.insert(m_db.get());
        QVERIFY(pointsId > 0);
        break;
    }
    case Question::LocalFolder:
        // An existing "Pokal_p1" in the chosen folder provokes the local-folder question.
        QVERIFY(QDir(chosen()).mkpath(QStringLiteral("Pokal_p1")));
        break;
    }
    const int id = addCompetition(QStringLiteral("p1"), QStringLiteral("nrw"), type, pointsId);
    QVERIFY(id > 0);
    // The local folder question answers by index: 0 overwrites and 1 keeps.
    if (question == Question::LocalFolder)
        prompt.answerChoice(yes ? 0 : 1);
    else if (yes)
        prompt.answerYes();
    else
        prompt.answerNo();
    if (yes)
        prompt.answerNo(); // no upload now

    CycleballEU client;
    // Declining the only competition writes nothing, not even the shared clubs file, and ends with
    // the nothing-written text.
    QCOMPARE(client.exportCompetitions(m_db.get(), { id }), yes);
    QCOMPARE(prompt.pending(), 0);
    QCOMPARE(prompt.seen().value(0), text);
    QCOMPARE(prompt.lastText(),
             yes ? test_uploadexport::finalQuestion(1) : test_uploadexport::nothingWritten);
    QCOMPARE(QFileInfo::exists(QDir(chosen()).filePath(QStringLiteral("Pokal_p1/edb_p1.txt"))), yes);
    QCOMPARE(QFileInfo::exists(QDir(chosen()).filePath(QStringLiteral("rbodb_Vereine.txt"))), yes);
}

void TestUploadExport::newSeason_data()
{
    QTest::addColumn<int>("competitions");
    QTest::addColumn<int>("otherLeagues");
    QTest::addColumn<int>("serviceClubs");
    // Rows show when the new-season question comes. Six competitions matching all six service
    // leagues with three service clubs ask. Five never ask. Six of eight leagues ask, but six of
    // nine do not, and four service clubs do not.
    QTest::addColumn<int>("answer"); // -1: not asked, 0 No, 1 Yes

    QTest::newRow("six held, rebuilt") << 6 << 0 << 3 << 1;
    QTest::newRow("six held, kept") << 6 << 0 << 3 << 0;
    QTest::newRow("five never ask") << 5 << 0 << 3 << -1;
    QTest::newRow("six of eight leagues") << 6 << 2 << 3 << 1;
    QTest::newRow("six of nine leagues") << 6 << 3 << 3 << -1;
    QTest::newRow("two clubs of four on the service") << 6 << 0 << 4 << -1;
}

void TestUploadExport::newSeason()
{
    QFETCH(int, competitions);
    QFETCH(int, otherLeagues);
    QFETCH(int, serviceClubs);
    QFETCH(int, answer);
    testsupport::RecordingPrompt prompt;

    QList<int> ids;
    QStringList leagues;
    for (int i = 1; i <= competitions; ++i) {
        const QString oid = QStringLiteral("s%1").arg(i);
        ids << addCompetition(oid);
        leagues << oid;
    }
    for (int i = 1; i <= otherLeagues; ++i)
        leagues << QStringLiteral("other%1").arg(i);
    const QStringList clubs = QStringList { "Tura Ostdorf", "Eintracht Westhausen", "Union Bergheim",
                                            "Borussia Talstadt" }
                                  .mid(0, serviceClubs);
    serve(leagues, test_uploadexport::clubsJson(clubs));
    // Every competition is on the service, so the single "all" choice covers every overwrite
    // question.
    prompt.answerChoice(2); // overwrite every one on the service
    if (answer == 1)
        prompt.answerYes();
    else if (answer == 0)
        prompt.answerNo();
    prompt.answerNo(); // no upload now

    CycleballEU client;
    QVERIFY(client.exportCompetitions(m_db.get(), ids));
    QCOMPARE(prompt.pending(), 0);
    const QString newSeasonQuestion = QStringLiteral(
        "|Sie scheinen ein komplette neue Saison zu erstellen.<p>Wollen Sie auch die Vereine und "
        "Spielstätten neu erstellen?<p>Beim Neuerstellen werden alle nicht in den aktuell "
        "ausgewählten Wettbewerben enthaltenen Vereine und Spielstätten auf Cycleball gelöscht.");
    QCOMPARE(prompt.seen().contains(newSeasonQuestion), answer >= 0);
    const QStringList own { test_uploadexport::nordName, test_uploadexport::suedName };
    // Rebuilding keeps only the competitions' own clubs. Keeping puts the service clubs first,
    // then the own ones.
    QCOMPARE(test_uploadexport::clubNamesIn(chosen()), answer == 1 ? own : clubs + own);
    // The service clubs bring no gyms, so in every row the venues stay the single nord hall.
    QCOMPARE(test_uploadexport::venuesIn(chosen()),
             QStringList { test_uploadexport::nordName + QStringLiteral("|Nordhalle") });
    QCOMPARE(prompt.lastText(), test_uploadexport::finalQuestion(competitions));
}

void TestUploadExport::mergeWithTheService_data()
{
    QTest::addColumn<QByteArray>("service");
    QTest::addColumn<int>("similarAnswer"); // -1: not asked
    QTest::addColumn<QStringList>("clubs");
    QTest::addColumn<QStringList>("venues");
    QTest::addColumn<bool>("notice");

    // Same name, street, zip and city as the local hall.
    const QByteArray nordHall =
        "{\"name\":\"Nordhalle\",\"street\":\"Hallenweg 5\",\"zip\":\"12345\",\"city\":\"Nordstadt\"}";
    const QString nordVenue = test_uploadexport::nordName + QStringLiteral("|Nordhalle");
    // The service's "…Nordstadt 1910" is taken as the local nord club without asking, and its name
    // is written. The hall is new to the service, so the notice shows.
    QTest::newRow("club known by its name key, venue new")
        << QByteArray(
               "[{\"name\":\"Radsportverein Nordstadt 1910\"},{\"name\":\"Sportfreunde Südheim\"}]")
        << -1
        << QStringList { test_uploadexport::nordName + QStringLiteral(" 1910"),
                         test_uploadexport::suedName }
        << QStringList { nordVenue } << true;
    // Club and hall both known: nothing new, so no notice.
    QTest::newRow("same venue of the same club")
        << QByteArray("[{\"name\":\"Radsportverein Nordstadt\",\"gyms\":[" + nordHall
                      + "]},{\"name\":\"Sportfreunde Südheim\"}]")
        << -1 << QStringList { test_uploadexport::nordName, test_uploadexport::suedName }
        << QStringList { nordVenue } << false;
    // A service venue similar to the local hall stands in for it under its service name, without a
    // question or notice.
    QTest::newRow("similar venue of the same club")
        << QByteArray(
               "[{\"name\":\"Radsportverein Nordstadt\",\"gyms\":[{\"name\":\"Nordhalle "
               "Nordstadt\",\"street\":\"Weg\",\"city\":\"Nordstadt\"}]},{\"name\":\"Sportfreunde "
               "Südheim\"}]")
        << -1 << QStringList { test_uploadexport::nordName, test_uploadexport::suedName }
        << QStringList { test_uploadexport::nordName + QStringLiteral("|Nordhalle Nordstadt") }
        << false;
    // The hall found under the sued club is still listed there, and the nord club gets its own
    // hall as new, so the notice shows.
    QTest::newRow("same venue under another club") << QByteArray(
        "[{\"name\":\"Radsportverein Nordstadt\"},{\"name\":\"Sportfreunde Südheim\",\"gyms\":["
        + nordHall
        + "]}]") << -1 << QStringList { test_uploadexport::nordName, test_uploadexport::suedName }
                                                   << QStringList { test_uploadexport::suedName
                                                                        + QStringLiteral(
                                                                            "|Nordhalle"),
                                                                    nordVenue }
                                                   << true;
    // A yes to the similar-club question adopts the service's "Südheim-Nord" in place of the local
    // sued club.
    QTest::newRow("similar club confirmed")
        << QByteArray("[{\"name\":\"Radsportverein Nordstadt\",\"gyms\":[" + nordHall
                      + "]},{\"name\":\"Sportfreunde Südheim-Nord\"}]")
        << 1
        << QStringList { test_uploadexport::nordName,
                         test_uploadexport::suedName + QStringLiteral("-Nord") }
        << QStringList { nordVenue } << false;
    // A no keeps both: the service's similar club and the local one as a new club, which brings
    // the notice.
    QTest::newRow("similar club declined")
        << QByteArray("[{\"name\":\"Radsportverein Nordstadt\",\"gyms\":[" + nordHall
                      + "]},{\"name\":\"Sportfreunde Südheim-Nord\"}]")
        << 0
        << QStringList { test_uploadexport::nordName,
                         test_uploadexport::suedName + QStringLiteral("-Nord"),
                         test_uploadexport::suedName }
        << QStringList { nordVenue } << true;
}

void TestUploadExport::mergeWithTheService()
{
    QFETCH(QByteArray, service);
    QFETCH(int, similarAnswer);
    QFETCH(QStringList, clubs);
    QFETCH(QStringList, venues);
    QFETCH(bool, notice);
    testsupport::RecordingPrompt prompt;
    const int id = addCompetition(QStringLiteral("m1"));
    serve({}, service);
    // The similar-club answer, when one is expected, comes before the no to the final question.
    if (similarAnswer == 1)
        prompt.answerYes();
    else if (similarAnswer == 0)
        prompt.answerNo();
    prompt.answerNo(); // no upload now

    CycleballEU client;
    QVERIFY(client.exportCompetitions(m_db.get(), { id }));
    QCOMPARE(prompt.pending(), 0);
    QCOMPARE(test_uploadexport::clubNamesIn(chosen()), clubs);
    QCOMPARE(test_uploadexport::venuesIn(chosen()), venues);
    // Only something the service lacks is worth the notice.
    QCOMPARE(prompt.seen().contains(test_uploadexport::newClubsNotice), notice);
}

void TestUploadExport::failuresAreReportedAndNotCounted_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("report");

    // Under the program's name; a file not written is told why, in the
    // user's language (%1: the chosen folder).
    const QString taken = QStringLiteral("Tesk|Die Datei „%1/%2“ konnte nicht geschrieben werden: an ihrer Stelle "
                                         "steht ein Ordner.");
    // Both folder failures stop every competition, so nothing is written and only the report's
    // prefix is compared.
    QTest::newRow("read-only folder") << Obstacle::ReadOnlyFolder << QStringList() << "Tesk|Das Verzeichnis ";
    QTest::newRow("chosen folder is a file") << Obstacle::FolderIsAFile << QStringList() << "Tesk|Das Verzeichnis ";
    QTest::newRow("short name leaving the folder")
        << Obstacle::TraversalShortName << QStringList { "Pokal_f2" } << "Tesk|Das Kürzel <b>../x</b>";
    // A folder in place of edb_f1.txt fails f1 alone; f2 is still written and counted.
    QTest::newRow("competition file not written")
        << Obstacle::BlockedCompetitionFile << QStringList { "Pokal_f2" }
        << taken.arg(QStringLiteral("%1"), QStringLiteral("Pokal_f1/edb_f1.txt"));
    // The clubs file failing does not undo the competitions: both still count.
    QTest::newRow("clubs file not written")
        << Obstacle::BlockedClubsFile << QStringList { "Pokal_f1", "Pokal_f2" }
        << taken.arg(QStringLiteral("%1"), QStringLiteral("rbodb_Vereine.txt"));
}

void TestUploadExport::failuresAreReportedAndNotCounted()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QStringList, written);
    QFETCH(QString, report);
    testsupport::RecordingPrompt prompt;
    const QDir folder(chosen());
    // Sets the name that prefixes every report, so report prefixes can start with "Tesk|".
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    report.replace(QLatin1String("%1"), chosen());

    QString firstOid = QStringLiteral("f1");
    switch (obstacle) {
    case Obstacle::ReadOnlyFolder: {
        // The probe write detects users for whom permissions do not block writing; the case is
        // skipped for them.
        QVERIFY(QFile(chosen()).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(folder.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user may write into read-only folders");
        }
        break;
    }
    case Obstacle::FolderIsAFile: {
        const QString file = QDir(sandbox()).filePath(QStringLiteral("plain.txt"));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // The frontend hands back the path of a plain file instead of a folder.
        m_frontend.folder = file;
        break;
    }
    case Obstacle::TraversalShortName:
        firstOid = QStringLiteral("../x");
        break;
    case Obstacle::BlockedCompetitionFile:
        // mkpath creates a directory named like the edb file, which makes the file impossible to
        // write. The existing "Pokal_f1" folder also brings the local-folder question, answered
        // with overwrite.
        QVERIFY(folder.mkpath(QStringLiteral("Pokal_f1/edb_f1.txt")));
        prompt.answerChoice(0); // overwrite the existing local folder
        break;
    case Obstacle::BlockedClubsFile:
        QVERIFY(folder.mkpath(QStringLiteral("rbodb_Vereine.txt")));
        break;
    }
    const QList<int> ids { addCompetition(firstOid), addCompetition(QStringLiteral("f2")) };
    // The final question comes only when something was written, so the no is queued only then.
    if (!written.isEmpty())
        prompt.answerNo(); // no upload now

    CycleballEU client;
    // True exactly when at least one competition was written.
    QCOMPARE(client.exportCompetitions(m_db.get(), ids), !written.isEmpty());
    QCOMPARE(prompt.pending(), 0);
    QVERIFY(prompt.levels().contains(UserPrompt::Critical));
    QStringList reports;
    for (const QString& text : prompt.seen()) {
        // Only texts that begin with the expected report count; on failure all shown texts are
        // printed.
        if (text.startsWith(report))
            reports << text;
    }
    QVERIFY2(!reports.isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
    QCOMPARE(prompt.lastText(),
             written.isEmpty() ? test_uploadexport::nothingWritten
                               : test_uploadexport::finalQuestion(written.size()));

    // A competition counts when its file is there: "Pokal_f2/edb_f2.txt".
    QStringList complete;
    for (const QString& entry : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // For "Pokal_f2" the section after the first underscore gives "f2". A blocked "edb_f1.txt"
        // is a folder, not a file, so it is not counted.
        const QString oid = entry.section(QLatin1Char('_'), 1);
        if (QFileInfo(folder.filePath(entry + QStringLiteral("/edb_") + oid + QStringLiteral(".txt"))).isFile())
            complete << entry;
    }
    QCOMPARE(complete, written);
    // Nothing ever lands beside the chosen folder.
    for (const QString& file : test_uploadexport::filesBelow(sandbox()))
        QVERIFY2(file.startsWith(QStringLiteral("chosen/")) || file == QLatin1String("plain.txt"),
                 qPrintable(file));
}

void TestUploadExport::editorExportReachesTheFolderChoice()
{
    testsupport::RecordingPrompt prompt;
    TeskCompetition competition;
    // The competition is saved first and loaded back, as the editor works on a loaded one.
    QVERIFY(TeskCompetition::load(m_db.get(), competition, addCompetition(QStringLiteral("e1"))));
    m_frontend.folder.clear();
    QWidget editor;
    // The editor's export entry point; its callback returns true.
    TeskCompetitionExports exports(&editor, &competition, [] { return true; });

    // The leagues are read before the folder choice. The emptied folder then cancels quietly, with
    // no message and no files.
    exports.createCycleball();
    QCOMPARE(m_frontend.folderRequests, QStringList { userDataFolder() + QLatin1Char('|') });
    QVERIFY(prompt.seen().isEmpty());
    QVERIFY(!m_server->requestsFor(QStringLiteral("/api/leagues")).isEmpty());
    QCOMPARE(test_uploadexport::filesBelow(sandbox()), QStringList());
}

void TestUploadExport::administrationButtonReachesTheFolderChoice()
{
    testsupport::RecordingPrompt prompt;
    // c2 stays unchecked and must not be exported; c3 is the only one held on the service.
    const int first = addCompetition(QStringLiteral("c1"));
    addCompetition(QStringLiteral("c2"));
    const int third = addCompetition(QStringLiteral("c3"));
    serve({ "c3" }, "[]");
    TeskCompetitionAdmin admin(nullptr, m_db.get());
    // The listing on the current tab holds the check boxes that select what the service button
    // exports.
    admin.tabWidget()->setCurrentIndex(TeskCompetitionAdmin::CurrentTab);
    auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->currentWidget());
    QVERIFY(listing);
    listing->findItem(first)->setCheckState(0, Qt::Checked);
    listing->findItem(third)->setCheckState(0, Qt::Checked);
    prompt.answerChoice(0); // overwrite c3 on the service
    prompt.answerNo();      // no upload now

    admin.serviceButton()->click();
    QCOMPARE(prompt.pending(), 0);
    QCOMPARE(m_frontend.folderRequests, QStringList { userDataFolder() + QLatin1Char('|') });
    // Only the checked competitions are written, c3 after its overwrite question.
    QCOMPARE(QDir(chosen()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList { "Pokal_c1", "Pokal_c3" }));
    QCOMPARE(prompt.lastText(), test_uploadexport::finalQuestion(2));
}

void TestUploadExport::closeDuringAReadTellsTheExportsEnd_data()
{
    // The answer is stalled so the read can only end by the close.
    QTest::addColumn<QString>("held");  // the path whose answer never comes
    QTest::addColumn<QString>("told");
    QTest::newRow("leagues")
        << "/api/leagues"
        << QStringLiteral("<b>Die Ligen wurden nicht von %1 gelesen; es wurden keine Dateien erstellt."
                          "</b><p>manuell abgebrochen")
               .arg(CycleballEU::displayName);
    QTest::newRow("clubs")
        << "/api/clubs"
        << QStringLiteral("<b>Die Vereine wurden nicht von %1 gelesen. Die Dateien der Wettbewerbe liegen "
                          "in %2; die Dateien der Vereine und Spielstätten wurden nicht erstellt, und es "
                          "wird nichts hochgeladen.</b><p>manuell abgebrochen")
               .arg(CycleballEU::displayName, QDir::toNativeSeparators(chosen()));
}

// The administration's button starts the export; a close request to the
// main window while it reads the service's leagues (before anything is
// written) or clubs (after the competitions' files) is the read's Cancel.
// The export says what it wrote and that nothing else follows - no
// question whether to go on, no notice of clubs new to the service, no
// upload - before the window closes; the window closes afterwards.
void TestUploadExport::closeDuringAReadTellsTheExportsEnd()
{
    QFETCH(QString, held);
    QFETCH(QString, told);
    const int id = addCompetition(QStringLiteral("c1"));
    // The held path never answers; the other path keeps the empty answer from init.
    m_server->setAnswer(held, LoopbackAnswer::stall());
    CycleballFrontend windows;
    // The real windows and message boxes replace the fakes. The scope guard reinstalls the fake
    // frontend and the previous prompt even when a check returns early.
    CycleballEU::installFrontend(&windows);
    MessageBoxPrompt boxes;
    UserPrompt* before = UserPrompt::install(&boxes);
    const auto restore = qScopeGuard([before, this] {
        UserPrompt::install(before);
        CycleballEU::installFrontend(&m_frontend);
    });
    QWidget main;
    // The main window whose close request the export must treat as cancelling the read.
    main.setWindowTitle(QStringLiteral("Tesk"));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TeskCompetitionAdmin admin(nullptr, m_db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    admin.tabWidget()->setCurrentIndex(TeskCompetitionAdmin::CurrentTab);
    auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->currentWidget());
    QVERIFY(listing);
    listing->findItem(id)->setCheckState(0, Qt::Checked);

    testsupport::DialogAnswerer answerer;
    // Only the club case gets past the league read, so only then must the folder dialog be
    // answered with the chosen folder.
    if (held == QLatin1String("/api/clubs")) {
        const QString folder = chosen();
        answerer.handleNext([folder](QWidget* w) { testsupport::DialogAnswerer::chooseFile(w, folder); });
    }
    testsupport::ShownEndNotice notice(answerer, &main);
    // The close is sent to the main window once the held path has been requested, that is, while
    // its read waits.
    testsupport::CloseOnceWaiting hands(&main, [&] { return !m_server->requestsFor(held).isEmpty(); });
    admin.serviceButton()->click();
    QVERIFY(hands.closed());
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.unanswered().isEmpty());
    // Exactly one end notice, with the expected text, shown while the main window is still
    // present.
    QCOMPARE(notice.shown(), QStringList{ told });
    QVERIFY(notice.withTheWindow());
    // The window closes only after the notice, so this waits for it.
    QTRY_VERIFY(!main.isVisible());
    // The competition's own files only, once its folder was chosen.
    const QStringList written = test_uploadexport::filesBelow(sandbox());
    // Files exist exactly in the club case, and all of them belong to c1's own folder, with no
    // shared club or venue file.
    QCOMPARE(written.isEmpty(), held == QLatin1String("/api/leagues"));
    for (const QString& file : written)
        QVERIFY2(file.startsWith(QStringLiteral("chosen/Pokal_c1/")), qPrintable(file));
}

int main(int argc, char** argv)
{
    // Runs every private slot of TestUploadExport, each data row separately, with init and cleanup
    // around each.
    return testsupport::runTest<TestUploadExport>(argc, argv);
}

#include "test_uploadexport.moc"
