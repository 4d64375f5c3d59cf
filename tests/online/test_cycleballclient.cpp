/*
 * Runs the CycleballEU client end to end against local servers that play the service: a fresh
 * LoopbackHttpServer per test, plain QTcpServer sockets that stay mute or write raw bytes, and a
 * LoopbackProxy. init points the client's service root at the fresh server and sets short engine
 * timings and a client wait limit. cleanup quits the HttpEngine before the server is destroyed, so
 * a stalled request cannot reach into the next test, and then restores the defaults. Data-driven
 * cases push Operation values and scripted LoopbackAnswer objects through the read and upload
 * calls. They check what reaches the server, and the text and verdict the user gets: sent, not
 * sent, or maybe arrived.
 */
#include "testmain.h"
#include "compressedbody.h"
#include "machinewait.h"
#include "logcapture.h"
#include "loopbackhttpserver.h"
#include "loopbackproxy.h"
#include "programlanguage.h"

#include "online/cycleballeu.h"
#include "online/httpengine.h"


#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;

namespace test_cycleballclient {

// Builds the base timing that init installs for every test: each attempt may wait 4 s for the
// server, a retry waits 30 ms, and the next queued request waits 5 ms after an answer. All other
// Timing fields keep their default-constructed values. Tests that need another order of events
// copy this value, change single fields and call HttpEngine::setTiming again.
HttpEngine::Timing quickTiming()
{
    HttpEngine::Timing timing;
    timing.timeoutMs = 4000;
    timing.retryDelayMs = 30;
    timing.nextDelayMs = 5;
    return timing;
}

// Long enough for a loaded machine to answer from the loopback server.
const int normalWaitMs = 8000;

// Wraps a body as a 200 answer labelled application/json. The body is sent as given, so a test can
// pass broken JSON and get a well-labelled answer whose content the client must refuse.
LoopbackAnswer json(const QByteArray& body)
{
    return LoopbackAnswer::ok(body, "application/json");
}

// Builds the path the client reads for match day number in league bl-1, the league
// federationClient selects. For example, 3 gives /api/leagues/bl-1/matchdays/3. Tests use it both
// to script answers and to count requests.
QString matchdayPath(int number)
{
    return QStringLiteral("/api/leagues/bl-1/matchdays/%1").arg(number);
}

// Joins the pieces by plain concatenation, with no escaping. start must be a date-time text
// without quotes, games the comma-separated game objects without brackets, and teams a whole JSON
// array. An empty games argument gives "games":[], which the client accepts as a match day without
// games.
QByteArray matchdayJson(const QByteArray& start, const QByteArray& games,
                        const QByteArray& teams = "[]")
{
    return "{\"start\":\"" + start + "\",\"games\":[" + games + "],\"teams\":" + teams + "}";
}

// One line per game: number, teams, half-time and full-time goals, both lost.
QStringList describe(const QList<CycleballEU::Game>& games)
{
    // Each game becomes one line in the order the client returned them, so a QCOMPARE against a
    // list checks order, count and every field at once.
    QStringList lines;
    // Fields missing in the JSON show as -1. A team given as "*" shows as empty. For example, the
    // game numbered 5 with half-time 1:0, full time 4:2 and bothLost set prints as "5 Gera- 1:0
    // 4:2 lost".
    for (const CycleballEU::Game& game : games)
        lines << QStringLiteral("%1 %2-%3 %4:%5 %6:%7 %8")
                     .arg(game.number)
                     .arg(game.teamA, game.teamB)
                     .arg(game.goalsAHalf)
                     .arg(game.goalsBHalf)
                     .arg(game.goalsA)
                     .arg(game.goalsB)
                     .arg(game.bothLost ? "lost" : "-");
    return lines;
}

// What the user learns of an upload of game 3 (2:1, PIN "4711") on its road:
// the text, and whether the result may have arrived.
struct Upload
{
    // The reason the user reads: the third argument of matchSent on the silent road, or
    // errorText() on the waited road.
    QString text;
    // Whether the client says the service may hold the result even though no success came back. It
    // stays false unless the road sets it.
    bool mayHaveArrived = false;
};

// Both roads expect a failure. On the silent road sendMatch must return true (queued), and the
// first matchSent must report success false. Its arguments are ticket, success, text and
// mayHaveArrived. On the waited road sendMatch must return false. A QVERIFY failing in here
// returns only from this helper, so callers check QTest::currentTestFailed() before they use the
// Upload.
void uploadGame3(CycleballEU& client, bool silent, Upload& upload)
{
    // The spy is made before sendMatch so that an emission during the call, or soon after it, is
    // caught.
    QSignalSpy sent(&client, &CycleballEU::matchSent);
    CycleballEU::Game game;
    game.number = 3;
    game.goalsA = 2;
    game.goalsB = 1;
    if (silent) {
        QVERIFY(client.sendMatch(game, 1, QStringLiteral("4711"), true));
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), testsupport::machineWaitMs);
        QCOMPARE(sent.at(0).at(1).toBool(), false);
        upload.text = sent.at(0).at(2).toString();
        upload.mayHaveArrived = sent.at(0).at(3).toBool();
    } else {
        QVERIFY(!client.sendMatch(game, 1, QStringLiteral("4711"), false));
        upload.text = client.errorText();
        upload.mayHaveArrived = client.mayHaveArrived();
    }
}

// What the user reads at the end of an upload of game 3 (see uploadGame3)
// or of a read of match day 1.
QString textOfEnd(CycleballEU& client, bool upload, bool silent, bool& mayHaveArrived)
{
    // A read never reports "maybe arrived", so the flag is cleared first and stays false on that
    // branch.
    mayHaveArrived = false;
    if (!upload) {
        // A waited read of match day 1 fills errorText() with its reason. An empty text means the
        // read succeeded, and tests that expect a failure assert that it is not empty.
        client.getMatchday(1, true);
        return client.errorText();
    }
    // An upload goes through uploadGame3, so the same expectations apply: the call must fail on
    // the chosen road.
    Upload end;
    uploadGame3(client, silent, end);
    mayHaveArrived = end.mayHaveArrived;
    return end.text;
}

// Stands in for the windows: answers the choices from a script and records
// when the wait window would be shown and hidden.
class ScriptedFrontend : public CycleballEU::Frontend
{
public:
    // Returned by chooseFederation. An empty string acts as a cancelled choice in the choice
    // tests.
    QString federation;
    // Returned by chooseLeague. It is handed to the client as the league key, so an unsafe key can
    // be tested here too.
    QString league;
    // Records, in order, every choice the client asks for and every time it shows or hides the
    // wait window. The tests compare the whole list, so an extra or missing step fails them.
    QStringList events;

    // The client calls this with true before a waited request and with false after it. The choice
    // test expects the pair only when a request actually went out.
    void setWaiting(CycleballEU&, bool waiting) override
    {
        events << (waiting ? QStringLiteral("shown") : QStringLiteral("hidden"));
    }
    QString chooseFederation(CycleballEU&) override
    {
        events << QStringLiteral("federation");
        return federation;
    }
    QString chooseLeague(CycleballEU&) override
    {
        events << QStringLiteral("league");
        return league;
    }
};

} // namespace test_cycleballclient

// Qt Test class. Every private slot is a test or a test's _data table, and QTest runs them between
// init and cleanup.
class TestCycleballClient : public QObject
{
    Q_OBJECT

public:
    // Selects which client call a data row drives. LeagueTeams and FederationTeams both call
    // getTeams and differ only in whether a league is set.
    enum class Operation { Leagues, LeagueTeams, FederationTeams, Clubs, Matchday, Send };
    // Registers the enum with the meta-object system so it can be stored in QTest data columns and
    // printed in failure messages.
    Q_ENUM(Operation)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestsAddressTheService_data();
    void requestsAddressTheService();
    void baseAddressOnlyUnderTheServiceDomain_data();
    void baseAddressOnlyUnderTheServiceDomain();
    void subdomainMustBeOneLabel_data();
    void subdomainMustBeOneLabel();
    void unsafeLeagueKeyIsNeverRequested_data();
    void unsafeLeagueKeyIsNeverRequested();
    void choicesAreCheckedLikeAnyAddress_data();
    void choicesAreCheckedLikeAnyAddress();

    void readsLeagues();
    void readsTeamNamesAndClubs_data();
    void readsTeamNamesAndClubs();
    void readsClubsWithVenues();
    void readsMatchdayGames();
    void unreadableMatchdayKeepsThePrevious();
    void matchdayReadWithoutWaitingTellsAsTheWaitedRead_data();
    void matchdayReadWithoutWaitingTellsAsTheWaitedRead();
    void usersRequestGoesAheadOfThePoll_data();
    void usersRequestGoesAheadOfThePoll();
    void matchdayBeyondWhatItHoldsIsRefused_data();
    void matchdayBeyondWhatItHoldsIsRefused();

    void sendsResultWithPinInHeaderOnly_data();
    void sendsResultWithPinInHeaderOnly();
    void gameWithoutNumberIsNotSent();
    void silentSendReportsFailure();
    void resultCountsOnlyWithAWholeAnswer_data();
    void resultCountsOnlyWithAWholeAnswer();
    void strayAnswerIsNotTheUploadsAnswer_data();
    void strayAnswerIsNotTheUploadsAnswer();
    void requestsStayWithTheService_data();
    void requestsStayWithTheService();
    void refusedProxyPasswordIsTheReason();
    void silentProxyIsNamed_data();
    void silentProxyIsNamed();
    void uploadPastTheProxyMayHaveArrived_data();
    void uploadPastTheProxyMayHaveArrived();
    void uploadThatNeverWentOutDidNotArrive_data();
    void uploadThatNeverWentOutDidNotArrive();
    void waitedUploadBehindAnotherIsNotSent_data();
    void waitedUploadBehindAnotherIsNotSent();
    void everyFailureSaysWhatToDo_data();
    void everyFailureSaysWhatToDo();
    void refusalIsToldOnce_data();
    void refusalIsToldOnce();
    void laterAttemptIsToldAsThatAttempts_data();
    void laterAttemptIsToldAsThatAttempts();
    void lostAnswerOutweighsALaterEnd_data();
    void lostAnswerOutweighsALaterEnd();
    void answerThatIsNotWhatWasReadIsTold_data();
    void answerThatIsNotWhatWasReadIsTold();
    void strayAnswerOnAKeptConnectionIsNoReadsAnswer();
    void statusIsTheOneTheLibraryRead_data();
    void statusIsTheOneTheLibraryRead();
    void failedAnswerOfAReadSaysWhatToDo_data();
    void failedAnswerOfAReadSaysWhatToDo();
    void noTextContradictsItsVerdict_data();
    void noTextContradictsItsVerdict();
    void cancelEndsTheRequest();

    void timeoutIsNeverSuccess();
    void lateAnswerIsNotTakenForTheNextRequest();
    void readsMatchdaysUntilTheFirstFailure();
    void matchdayLoopIsBounded();
    void scheduleRowsFromMatchdays();
    void scheduleEndsOnlyAtTheServicesAnswer_data();
    void scheduleEndsOnlyAtTheServicesAnswer();

private:
    // Makes a client with federation "de" and league bl-1 selected, so no frontend is asked.
    // Because init has set the service root for tests, its requests go to m_server.
    std::unique_ptr<CycleballEU> federationClient();

    // Made and started anew in init and destroyed in cleanup after the engine has quit, so each
    // test sees only its own requests.
    std::unique_ptr<LoopbackHttpServer> m_server;
    // Made once in initTestCase. Every TLS server in the tests presents it, and its file is put in
    // HttpEngine::trustedCaVariable where the client must trust it.
    testsupport::TestCertificate m_certificate;
};

// Makes the certificate and performs the process's first TLS request under generous limits. All
// global settings it changes are put back at the end, before any test runs.
void TestCycleballClient::initTestCase()
{
    m_certificate = testsupport::makeTestCertificate(testsupport::homePath(), "service");
    QVERIFY(m_certificate.isValid());
    // The process's first TLS connection sets up the TLS libraries at both
    // ends, which under the sanitizers beside busy cores takes longer than
    // the cases allow a silence: it is made here, without a limit to speak of.
    LoopbackHttpServer service;
    // The server answers over TLS with the test certificate, so this request sets up TLS at both
    // ends.
    service.useTls(m_certificate.certificate, m_certificate.key);
    QVERIFY(service.start());
    service.setAnswer(QStringLiteral("/api/leagues"), test_cycleballclient::json("[]"));
    // Makes the engine trust the test certificate for this request only. It is unset again once
    // the request has been answered.
    qputenv(HttpEngine::trustedCaVariable, m_certificate.certificateFile.toLocal8Bit());
    CycleballEU::setServiceRootForTests(service.url(QStringLiteral("/")));
    // The client's own wait is as long as the machine may need, so the client does not give up
    // before the handshake ends.
    CycleballEU::setWaitLimitMs(testsupport::machineWaitMs);
    // Nor does the engine give up: beside busy cores the first handshake
    // outlasted its 60 s.
    HttpEngine::Timing patient;
    patient.timeoutMs = testsupport::machineWaitMs;
    patient.totalMs = testsupport::machineWaitMs;
    // The attempt and the engine's total time are set to the same long value, so a slow first
    // handshake is neither retried nor abandoned.
    HttpEngine::setTiming(patient);
    CycleballEU client;
    client.setFederation(QStringLiteral("de"));
    // One waited read of the league list. The empty list answered at setup is a valid answer, so
    // the error text must stay empty, and the server must have seen exactly one request.
    client.getLeagues();
    QCOMPARE(client.errorText(), QString());
    QCOMPARE(service.requestsFor(QStringLiteral("/api/leagues")).size(), 1);
    // Ends the engine's connections and work so that the tests start from an idle engine. The
    // restored wait limit of 10000 ms matches the one cleanup uses.
    HttpEngine::instance()->quit();
    qunsetenv(HttpEngine::trustedCaVariable);
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(10000);
}

// Runs before each test. The timing and wait limit are set first, so every test starts from the
// same values even if the one before changed them. The server must be started before its URL can
// become the service root.
void TestCycleballClient::init()
{
    HttpEngine::setTiming(test_cycleballclient::quickTiming());
    CycleballEU::setWaitLimitMs(test_cycleballclient::normalWaitMs);
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
    CycleballEU::setServiceRootForTests(m_server->url(QStringLiteral("/")));
}

// Runs after each test, whether it passed or not.
void TestCycleballClient::cleanup()
{
    // A request left stalled must not hold up the next test's.
    HttpEngine::instance()->quit();
    // The server goes only after the engine has quit, so no request is left pointing at a closed
    // port.
    m_server.reset();
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(10000);
    // A default Timing restores the engine's own values for anything run after the tests.
    HttpEngine::setTiming(HttpEngine::Timing());
}

std::unique_ptr<CycleballEU> TestCycleballClient::federationClient()
{
    auto client = std::make_unique<CycleballEU>();
    client->setFederation(QStringLiteral("de"));
    client->setSelectedLeague(QStringLiteral("bl-1"));
    return client;
}

// Each row names the operation, the league key set on the client, and the method and request
// target the server must see last.
void TestCycleballClient::requestsAddressTheService_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("league");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");

    // A league key is set for the league list too. It must not appear in the request target.
    QTest::newRow("leagues") << Operation::Leagues << "bl-1" << QByteArray("GET")
                             << QByteArray("/api/leagues");
    QTest::newRow("teams of a league") << Operation::LeagueTeams << "bl-1" << QByteArray("GET")
                                       << QByteArray("/api/leagues/bl-1/teams");
    // With an empty league key, getTeams asks for the whole federation's teams under /api/teams
    // instead of a league's.
    QTest::newRow("teams of the federation") << Operation::FederationTeams << "" << QByteArray("GET")
                                             << QByteArray("/api/teams");
    QTest::newRow("clubs") << Operation::Clubs << "bl-1" << QByteArray("GET")
                           << QByteArray("/api/clubs");
    QTest::newRow("match day") << Operation::Matchday << "bl-1" << QByteArray("GET")
                               << QByteArray("/api/leagues/bl-1/matchdays/3");
    // The key is percent-encoded as UTF-8: ü becomes %C3%BC, while ~ and . stay as they are, as
    // unreserved characters do in URLs.
    QTest::newRow("league key encoded") << Operation::Matchday << QStringLiteral("Schüler~1.a")
                                        << QByteArray("GET")
                                        << QByteArray("/api/leagues/Sch%C3%BCler~1.a/matchdays/3");
    // An upload of game 12 on match day 3 is a PUT to the game's own path.
    QTest::newRow("result") << Operation::Send << "bl-1" << QByteArray("PUT")
                            << QByteArray("/api/leagues/bl-1/matchdays/3/games/12");
}

void TestCycleballClient::requestsAddressTheService()
{
    QFETCH(Operation, operation);
    QFETCH(QString, league);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);

    // A list, or a match day without games, as each read asks.
    m_server->onRequest = [this](const testsupport::LoopbackRequest& request) {
        m_server->setAnswer(request.path(), test_cycleballclient::json(request.path().contains(QStringLiteral("/matchdays/"))
                                                                           ? "{\"games\":[]}"
                                                                           : "[]"));
    };
    auto client = federationClient();
    client->setSelectedLeague(league);
    CycleballEU::Game game;
    game.number = 12;
    // Each case makes exactly one request. Only the last request the server saw is compared, with
    // the method and target of the data row.
    switch (operation) {
    case Operation::Leagues: client->getLeagues(); break;
    case Operation::LeagueTeams:
    case Operation::FederationTeams: client->getTeams(); break;
    case Operation::Clubs: client->getClubs(nullptr); break;
    case Operation::Matchday: client->getMatchday(3, true); break;
    // A waited upload returns true only when the service answered with success. The 200 answer set
    // for its path gives it that.
    case Operation::Send: QVERIFY(client->sendMatch(game, 3, QStringLiteral("1"), false)); break;
    }
    // An empty error text shows that the answer was accepted as the right kind of data, not only
    // that a request was made.
    QCOMPARE(client->errorText(), QString());
    const auto requests = m_server->requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.last().method, method);
    QCOMPARE(requests.last().target, target);
}

void TestCycleballClient::baseAddressOnlyUnderTheServiceDomain_data()
{
    // The address the user types, which may lack the scheme or the final slash.
    QTest::addColumn<QString>("address");
    // The base URL the client must store after normalizing it.
    QTest::addColumn<QString>("base");  // empty: refused

    const QString domain = cycleballDomain;
    // A host without a scheme is given https and a final slash.
    QTest::newRow("host without scheme") << "de." + domain << "https://de." + domain + "/";
    QTest::newRow("https without slash") << "https://de." + domain << "https://de." + domain + "/";
    QTest::newRow("the domain itself") << domain + "/" << "https://" + domain + "/";
    // Plain http is refused even on the right host.
    QTest::newRow("plain http") << "http://de." + domain + "/" << QString();
    // The service domain must be matched as a whole label: a host that only ends in the same
    // characters is refused.
    QTest::newRow("domain as suffix of a word") << "https://evil" + domain + "/" << QString();
    QTest::newRow("domain inside another host") << "https://de." + domain + ".evil.example/"
                                                << QString();
    // In this text the domain appears only after the #, so the host is the other one and must be
    // refused.
    QTest::newRow("fragment hides the host") << "evil.example#." + domain << QString();
    // Here the domain is the user-info part before @, while the real host is another one.
    QTest::newRow("user info") << "https://" + domain + "@evil.example/" << QString();
    // Only the default https port is accepted.
    QTest::newRow("other port") << "https://de." + domain + ":8443/" << QString();
}

void TestCycleballClient::baseAddressOnlyUnderTheServiceDomain()
{
    QFETCH(QString, address);
    QFETCH(QString, base);

    // The test root is cleared, so the real domain rule applies instead of the loopback server.
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU client;
    // Return value, stored base and error text must agree. On a refusal the base stays empty and a
    // reason is set.
    QCOMPARE(client.setBaseUrl(address), !base.isEmpty());
    QCOMPARE(client.baseUrl().toString(), base);
    QCOMPARE(client.errorText().isEmpty(), !base.isEmpty());
}

void TestCycleballClient::subdomainMustBeOneLabel_data()
{
    // The single DNS label put in front of the service domain to form the federation host.
    QTest::addColumn<QString>("subdomain");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("de") << "de" << true;
    QTest::newRow("inner hyphen and digits") << "nrw-2" << true;
    // 63 characters is the longest DNS label, so 64 must be refused.
    QTest::newRow("63 characters") << QString(63, QLatin1Char('a')) << true;
    QTest::newRow("64 characters") << QString(64, QLatin1Char('a')) << false;
    QTest::newRow("fragment") << "evil.example#" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("empty") << "" << false;
    // Hyphens may stand inside a label but not at its start or its end.
    QTest::newRow("leading hyphen") << "-x" << false;
    QTest::newRow("trailing hyphen") << "x-" << false;
    QTest::newRow("two labels") << "a.b" << false;
    QTest::newRow("port") << "de:81" << false;
}

void TestCycleballClient::subdomainMustBeOneLabel()
{
    QFETCH(QString, subdomain);
    QFETCH(bool, accepted);

    // Without the test root, an accepted label must give the real https host under the service
    // domain.
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU client;
    QCOMPARE(client.setFederation(subdomain), accepted);
    if (accepted) {
        QCOMPARE(client.baseUrl().toString(),
                 "https://" + subdomain + "." + cycleballDomain + "/");
        return;
    }
    // A refused federation leaves no base address, and the error text says why.
    QVERIFY(client.baseUrl().isEmpty());
    QVERIFY(!client.errorText().isEmpty());
    // Nothing is read without a federation.
    client.getLeagues();
    // With no base address, getLeagues sends nothing: the engine stays idle and the server sees no
    // request.
    QVERIFY(HttpEngine::instance()->isIdle());
    QVERIFY(m_server->requests().isEmpty());
}

void TestCycleballClient::unsafeLeagueKeyIsNeverRequested_data()
{
    // Each row is a league key that would change the path or query if it were put into the URL.
    QTest::addColumn<QString>("league");

    QTest::newRow("slash") << "a/b";
    QTest::newRow("parent") << "..";
    QTest::newRow("current") << ".";
    QTest::newRow("query") << "x?y";
    QTest::newRow("fragment") << "x#y";
    // Already percent-encoded, this would decode to a slash in the path, so it is refused too.
    QTest::newRow("encoded slash") << "a%2Fb";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("blank") << "a b";
}

// Each entry point that puts the league key into a path must refuse: a waited match-day read,
// getTeams, and sendMatch on both roads.
void TestCycleballClient::unsafeLeagueKeyIsNeverRequested()
{
    QFETCH(QString, league);

    auto client = federationClient();
    client->setSelectedLeague(league);
    client->getMatchday(1, true);
    QVERIFY(!client->errorText().isEmpty());
    client->getTeams();
    QVERIFY(!client->errorText().isEmpty());
    CycleballEU::Game game;
    game.number = 1;
    // Even the silent road returns false at once here, instead of queueing the upload and
    // reporting later through matchSent.
    QVERIFY(!client->sendMatch(game, 1, QStringLiteral("1"), true));
    QVERIFY(!client->sendMatch(game, 1, QStringLiteral("1"), false));
    // The engine must be idle and the server untouched, so the refusal happens before anything is
    // queued.
    QVERIFY(HttpEngine::instance()->isIdle());
    QVERIFY(m_server->requests().isEmpty());
}

void TestCycleballClient::choicesAreCheckedLikeAnyAddress_data()
{
    QTest::addColumn<QString>("federation");
    QTest::addColumn<QString>("league");
    // An empty target means no request may be made.
    QTest::addColumn<QByteArray>("target");  // empty: nothing requested
    // The exact sequence of frontend calls the client must make.
    QTest::addColumn<QStringList>("events");

    // Both choices are valid, so the wait window is shown and hidden around the one request for
    // match day 1.
    QTest::newRow("federation and league chosen")
        << "https://nrw." + cycleballDomain + "/" << "pokal"
        << QByteArray("/api/leagues/pokal/matchdays/1")
        << QStringList({ "federation", "league", "shown", "hidden" });
    // A federation address on another host is refused right after it is chosen, so the league is
    // never asked for.
    QTest::newRow("federation on another host")
        << QStringLiteral("https://evil.example/") << "pokal" << QByteArray()
        << QStringList({ "federation" });
    // An empty federation answer counts as cancelled: nothing more is asked.
    QTest::newRow("federation cancelled") << QString() << "pokal" << QByteArray()
                                          << QStringList({ "federation" });
    QTest::newRow("league cancelled") << "https://nrw." + cycleballDomain + "/" << QString()
                                      << QByteArray() << QStringList({ "federation", "league" });
    // The league key "../x" is refused like any unsafe key, after it was chosen and before the
    // wait window would show.
    QTest::newRow("unsafe league chosen") << "https://nrw." + cycleballDomain + "/" << "../x"
                                          << QByteArray() << QStringList({ "federation", "league" });
}

// The client has no federation or league, so getMatchday(1, false) must obtain both through the
// installed frontend.
void TestCycleballClient::choicesAreCheckedLikeAnyAddress()
{
    QFETCH(QString, federation);
    QFETCH(QString, league);
    QFETCH(QByteArray, target);
    QFETCH(QStringList, events);

    m_server->setAnswer(QStringLiteral("/api/leagues/pokal/matchdays/1"), test_cycleballclient::json("{\"games\":[]}"));
    test_cycleballclient::ScriptedFrontend frontend;
    frontend.federation = federation;
    frontend.league = league;
    // installFrontend returns the frontend it replaces. It is put back right after the call, so
    // later tests do not use this local object.
    CycleballEU::Frontend* previous = CycleballEU::installFrontend(&frontend);
    CycleballEU client;
    client.getMatchday(1, false);
    CycleballEU::installFrontend(previous);

    QCOMPARE(frontend.events, events);
    // Success, an empty error text, goes together with exactly the rows that expect a request.
    QCOMPARE(client.errorText().isEmpty(), !target.isEmpty());
    QVERIFY(HttpEngine::instance()->isIdle());
    const auto requests = m_server->requests();
    // The last request must be the expected match-day target. An empty list compares as an empty
    // target, which the refusing rows expect.
    QCOMPARE(requests.isEmpty() ? QByteArray() : requests.last().target, target);
}

void TestCycleballClient::readsLeagues()
{
    // Three entries: a full league, a string that is not an object and must be skipped, and an
    // object whose fields have the wrong types.
    m_server->setAnswer(QStringLiteral("/api/leagues"), test_cycleballclient::json(R"([
        {"longName":"1. Bundesliga","shortName":"bl-1","season":"2024",
         "lastImport":"2024-03-02T10:15:00",
         "rules":["2x7","*"],
         "manager":{"name":"Muster, Erika","email":"e@example.org","street":"Weg 1",
                    "zip":"12345","city":"Halle","phone":"0345 1","fax":"*"}},
        "not an object",
        {"longName":"*","shortName":"pokal","lastImport":"gestern","rules":"none","manager":3}
    ])"));
    auto client = federationClient();
    const QList<CycleballEU::League> leagues = client->getLeagues();

    // The non-object entry is dropped, so two leagues remain, in their original order.
    QCOMPARE(leagues.size(), 2);
    const CycleballEU::League& first = leagues.at(0);
    QCOMPARE(first.longName, QStringLiteral("1. Bundesliga"));
    QCOMPARE(first.shortName, QStringLiteral("bl-1"));
    QCOMPARE(first.season, QStringLiteral("2024"));
    // The import time is read as a local date-time without a zone.
    QCOMPARE(first.lastImport, QDateTime(QDate(2024, 3, 2), QTime(10, 15)));
    // "*" in the rules list becomes an empty string, and the list keeps its position.
    QCOMPARE(first.rules, QStringList({ "2x7", "" }));
    // The manager's name of the form "last, first" is split at the comma.
    QCOMPARE(first.manager.lastName, QStringLiteral("Muster"));
    QCOMPARE(first.manager.firstName, QStringLiteral("Erika"));
    QCOMPARE(first.manager.email, QStringLiteral("e@example.org"));
    QCOMPARE(first.manager.postcode, QStringLiteral("12345"));
    QCOMPARE(first.manager.city, QStringLiteral("Halle"));
    // A fax of "*" is read as no value.
    QCOMPARE(first.manager.fax, QString());

    const CycleballEU::League& second = leagues.at(1);
    // A long name of "*" becomes empty, while the short name is kept as the league's key.
    QCOMPARE(second.longName, QString());
    QCOMPARE(second.shortName, QStringLiteral("pokal"));
    // An unparsable import time gives an invalid QDateTime, a rules value that is not a list gives
    // no rules, and a manager that is not an object gives empty fields.
    QVERIFY(!second.lastImport.isValid());
    QVERIFY(second.rules.isEmpty());
    QCOMPARE(second.manager.lastName, QString());
}

void TestCycleballClient::readsTeamNamesAndClubs_data()
{
    QTest::addColumn<QByteArray>("team");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("club");
    QTest::addColumn<bool>("nonCompetitive");

    // A trailing number greater than zero is a team number: the club is the name without it.
    QTest::newRow("numbered") << QByteArray(R"({"name":"RV Halle 2"})") << "RV Halle 2"
                              << "RV Halle" << false;
    // A trailing 0 is not taken as a team number, so the club keeps the full name.
    QTest::newRow("zero keeps the name") << QByteArray(R"({"name":"RV Halle 0"})") << "RV Halle 0"
                                         << "RV Halle 0" << false;
    // Roman numerals are not read as team numbers.
    QTest::newRow("roman numeral") << QByteArray(R"({"name":"RV Halle II"})") << "RV Halle II"
                                   << "RV Halle II" << false;
    // With nonCompetitive true, the " a.K." suffix is removed from the name before the number rule
    // is applied, so the club is found as in the numbered row.
    QTest::newRow("out of competition")
        << QByteArray(R"({"name":"RV Halle 2 a.K.","nonCompetitive":true})") << "RV Halle 2"
        << "RV Halle" << true;
    // Without the nonCompetitive flag, the same suffix is part of the name.
    QTest::newRow("mark kept when competing")
        << QByteArray(R"({"name":"RV Halle a.K."})") << "RV Halle a.K." << "RV Halle a.K."
        << false;
    // A name that is only a number leaves no club.
    QTest::newRow("number only") << QByteArray(R"({"name":"7"})") << "7" << "" << false;
    // "*" is read as no name.
    QTest::newRow("star") << QByteArray(R"({"name":"*"})") << "" << "" << false;
}

void TestCycleballClient::readsTeamNamesAndClubs()
{
    QFETCH(QByteArray, team);
    QFETCH(QString, name);
    QFETCH(QString, club);
    QFETCH(bool, nonCompetitive);

    // A single team in the league's team list. Its name, club and flag must come out as the row
    // expects.
    m_server->setAnswer(QStringLiteral("/api/leagues/bl-1/teams"), test_cycleballclient::json("[" + team + "]"));
    const QList<CycleballEU::Team> teams = federationClient()->getTeams();
    QCOMPARE(teams.size(), 1);
    QCOMPARE(teams.at(0).name, name);
    QCOMPARE(teams.at(0).club, club);
    QCOMPARE(teams.at(0).nonCompetitive, nonCompetitive);
}

void TestCycleballClient::readsClubsWithVenues()
{
    // Two clubs. The first has extra blanks in its name, a contact and two gym entries, the second
    // of which is a number. The second club has no gyms.
    m_server->setAnswer(QStringLiteral("/api/clubs"), test_cycleballclient::json(R"([
        {"name":"  RV   Halle ","contact":{"name":"Max Mustermann","email":"m@example.org",
                                         "city":"Halle"},
         "gyms":[{"name":"Halle  Nord","street":"Weg 2","zip":"06108","city":"Halle",
                  "phone":"*"}, 5]},
        {"name":"RSV Gera","gyms":[]}
    ])"));
    auto client = federationClient();
    // The default nation is set on each club read, because the service's clubs carry none.
    client->setDefaultNation(QStringLiteral("AUT"));
    QList<CycleballEU::Gym> gyms;
    // The out parameter collects the gyms of all clubs. A null pointer, as used elsewhere, skips
    // them.
    const GemoDBList<Club> clubs = client->getClubs(&gyms);

    QCOMPARE(clubs.size(), 2);
    // Blanks at both ends are trimmed and runs of blanks inside collapse to one.
    QCOMPARE(clubs.at(0).name, QStringLiteral("RV Halle"));
    QCOMPARE(clubs.at(0).nation, QStringLiteral("AUT"));
    // The contact's name is split at the blank into first and last name.
    QCOMPARE(clubs.at(0).contact.firstName, QStringLiteral("Max"));
    QCOMPARE(clubs.at(0).contact.lastName, QStringLiteral("Mustermann"));
    QCOMPARE(clubs.at(0).contact.email, QStringLiteral("m@example.org"));
    QCOMPARE(clubs.at(1).name, QStringLiteral("RSV Gera"));
    // The number entry in the gym list is skipped, so exactly one gym remains.
    QCOMPARE(gyms.size(), 1);
    // Each gym remembers the cleaned name of the club it belongs to.
    QCOMPARE(gyms.at(0).clubName, QStringLiteral("RV Halle"));
    // The gym name is cleaned the same way, collapsing its double blank.
    QCOMPARE(gyms.at(0).venue.name, QStringLiteral("Halle Nord"));
    QCOMPARE(gyms.at(0).venue.street, QStringLiteral("Weg 2"));
    // The JSON zip field is stored as the venue code and kept as text, so a leading zero survives.
    QCOMPARE(gyms.at(0).venue.code, QStringLiteral("06108"));
    QCOMPARE(gyms.at(0).venue.city, QStringLiteral("Halle"));
    // A phone of "*" is read as no value.
    QCOMPARE(gyms.at(0).venue.phone, QString());
}

void TestCycleballClient::readsMatchdayGames()
{
    // The games cover a missing number, a goal count given as a string, a "*" team, a non-object
    // entry, a negative number and a fractional number. The teams list names two teams.
    m_server->setAnswer(test_cycleballclient::matchdayPath(2), test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-03-02T10:00:00",
        R"({"teamA":"Halle","teamB":"Gera","goalsA":3,"goalsB":"2"},
           {"number":5,"teamA":"Gera","teamB":"*","goalsAHalf":1,"goalsBHalf":0,
            "goalsA":4,"goalsB":2,"bothLost":true},
           "skipped",
           {"number":-3,"teamA":"A","teamB":"B"},
           {"number":2.5,"teamA":"C","teamB":"D"})",
        R"([{"name":"Halle"},{"name":"Gera 2"}])")));
    auto client = federationClient();
    const CycleballEU::Matchday day = client->getMatchday(2, true);

    // Odd entries are not errors: the read succeeds and its error text stays empty.
    QCOMPARE(client->errorText(), QString());
    QCOMPARE(day.start, QDateTime(QDate(2024, 3, 2), QTime(10, 0)));
    // A game without a usable number keeps -1 ("none"), never a position.
    QCOMPARE(test_cycleballclient::describe(day.games), QStringList({ "-1 Halle-Gera -1:-1 3:-1 -",
                                                "5 Gera- 1:0 4:2 lost",
                                                "-1 A-B -1:-1 -1:-1 -",
                                                "-1 C-D -1:-1 -1:-1 -" }));
    // The match day's team list replaces the client's teams, and "Gera 2" gives the club "Gera" by
    // the trailing-number rule.
    QCOMPARE(client->teams().size(), 2);
    QCOMPARE(client->teams().at(1).club, QStringLiteral("Gera"));
}

void TestCycleballClient::unreadableMatchdayKeepsThePrevious()
{
    // Match day 1 is valid. Match day 2 breaks off inside its JSON.
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), test_cycleballclient::json(test_cycleballclient::matchdayJson("2024-03-02T10:00:00",
                                                           R"({"number":1,"teamA":"X","teamB":"Y"})")));
    m_server->setAnswer(test_cycleballclient::matchdayPath(2), test_cycleballclient::json("{\"games\": [ nonsense"));
    auto client = federationClient();
    // The first read sets the client's current match day, which the failing second read must keep.
    client->getMatchday(1, true);
    const CycleballEU::Matchday day = client->getMatchday(2, true);

    // The second read returns match day 1's single game, not an empty match day.
    QCOMPARE(test_cycleballclient::describe(day.games), QStringList({ "1 X-Y -1:-1 -1:-1 -" }));
    // Told as what came, not in the JSON reader's words.
    QVERIFY2(client->errorText() == QStringLiteral("127.0.0.1 hat keinen Spieltag geschickt, sondern "
                                                   "Daten, die nicht zu lesen sind. Bitte später noch "
                                                   "einmal versuchen."),
             qPrintable(client->errorText()));
}

// Each row's answer is read once by a waited read and once by the poll, and the two outcomes must
// agree.
void TestCycleballClient::matchdayReadWithoutWaitingTellsAsTheWaitedRead_data()
{
    QTest::addColumn<QString>("league");
    QTest::addColumn<LoopbackAnswer>("answer");
    const LoopbackAnswer day = test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-03-02T10:00:00", R"({"number":4,"teamA":"X","teamB":"Y","goalsA":3,"goalsB":2})"));
    QTest::newRow("a match day") << QStringLiteral("bl-1") << day;
    // Status 404 with a text body.
    QTest::newRow("not found") << QStringLiteral("bl-1") << LoopbackAnswer::withStatus(404, "not found");
    // A 200 answer that is an HTML page, not JSON.
    QTest::newRow("a web page") << QStringLiteral("bl-1")
                                << LoopbackAnswer::ok("<html><body>Anmeldung</body></html>", "text/html");
    QTest::newRow("not JSON") << QStringLiteral("bl-1") << test_cycleballclient::json("{\"games\": [ nonsense");
    QTest::newRow("no answer in time") << QStringLiteral("bl-1") << LoopbackAnswer::stall();
    // "../bl-1" is refused before any request, so the poll must refuse in the same way.
    QTest::newRow("unusable league key") << QStringLiteral("../bl-1") << day;
}

// The read of a match day that nobody waits for (the live link's poll)
// shows no wait window, answers through its signal once, never inside the
// call, and tells what the waited read tells: the same match day, the
// same reason. A league key that cannot be asked for is refused at once.
void TestCycleballClient::matchdayReadWithoutWaitingTellsAsTheWaitedRead()
{
    QFETCH(QString, league);
    QFETCH(LoopbackAnswer, answer);
    // For the stall row, the client's wait of 1.5 s must end long before the engine's 240 s
    // attempt. The test then expects the poll to fail with the same text as the waited read.
    if (answer.kind == LoopbackAnswer::Kind::Stall) {
        CycleballEU::setWaitLimitMs(1500);
        HttpEngine::Timing timing = test_cycleballclient::quickTiming();
        timing.timeoutMs = 240000;
        HttpEngine::setTiming(timing);
    }
    m_server->setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/1"), answer);
    test_cycleballclient::ScriptedFrontend frontend;
    CycleballEU::Frontend* previous = CycleballEU::installFrontend(&frontend);
    const auto restore = qScopeGuard([previous] { CycleballEU::installFrontend(previous); });

    // The waited read goes first and provides the expected games and error text.
    auto waited = federationClient();
    waited->setSelectedLeague(league);
    const QStringList waitedGames = test_cycleballclient::describe(waited->getMatchday(1, false).games);
    const QString waitedError = waited->errorText();
    // Events of the waited read are discarded, so only the poll's would remain. The poll must show
    // no wait window.
    frontend.events.clear();
    // The request count before the poll lets the test check that the poll adds exactly one
    // request.
    const int requestsBefore = m_server->requests().size();

    auto client = federationClient();
    client->setSelectedLeague(league);
    // One emission of matchdayRead, with its games turned into lines so they can be compared with
    // the waited read's.
    struct Answer
    {
        int number;
        bool ok;
        QStringList games;
        QString error;
    };
    QList<Answer> answers;
    connect(client.get(), &CycleballEU::matchdayRead, this,
            [&answers](int number, bool ok, const CycleballEU::Matchday& matchday, const QString& error) {
                answers.append({ number, ok, test_cycleballclient::describe(matchday.games), error });
            });
    // requestMatchday returns whether the read was queued. The slot must not have run yet, so the
    // answer always comes later through the event loop.
    const bool asked = client->requestMatchday(1);
    QVERIFY(answers.isEmpty());
    // A refused poll sets the client's error text to the waited read's reason. It sends nothing,
    // and no signal follows even after the engine is idle.
    if (!asked) {
        QVERIFY(!waitedError.isEmpty());
        QCOMPARE(client->errorText(), waitedError);
        QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
        QCOMPARE(m_server->requests().size(), requestsBefore);
        QVERIFY(answers.isEmpty());
        return;
    }
    // Exactly one answer, for match day 1, with the waited read's reason and the same success.
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, testsupport::machineWaitMs);
    QCOMPARE(answers.at(0).number, 1);
    QCOMPARE(answers.at(0).error, waitedError);
    QCOMPARE(answers.at(0).ok, waitedError.isEmpty());
    // On success the games match the waited read's. On failure the signal carries an empty match
    // day.
    if (answers.at(0).ok)
        QCOMPARE(answers.at(0).games, waitedGames);
    else
        QVERIFY(answers.at(0).games.isEmpty());
    // One request more than before: the poll is not retried within the time of this check.
    QCOMPARE(m_server->requests().size(), requestsBefore + 1);
    QCOMPARE(frontend.events, QStringList());
    // The client's state of its waited reads is not the poll's to change.
    QCOMPARE(client->errorText(), QString());
    // Once the engine is idle, a second emission would already be in the list, so the count of 1
    // is final.
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QCOMPARE(answers.size(), 1);
}

void TestCycleballClient::sendsResultWithPinInHeaderOnly_data()
{
    // -1 in a goal column means "not entered" and must leave that field out of the body.
    QTest::addColumn<int>("halfA");
    QTest::addColumn<int>("halfB");
    QTest::addColumn<int>("fullA");
    QTest::addColumn<int>("fullB");
    QTest::addColumn<bool>("bothLost");
    QTest::addColumn<QByteArray>("expected");

    // Every count is given, so all four goal fields and bothLost are sent.
    QTest::newRow("half and full time") << 1 << 0 << 3 << 2 << false
                                        << QByteArray(R"({"goalsAHalf":1,"goalsBHalf":0,
                                                          "goalsA":3,"goalsB":2,"bothLost":false})");
    // Without full-time goals only the half-time pair is sent.
    QTest::newRow("half time only") << 2 << 2 << -1 << -1 << false
                                    << QByteArray(R"({"goalsAHalf":2,"goalsBHalf":2,"bothLost":false})");
    // A full-time pair with one side missing is left out entirely, while the half-time pair is
    // still sent.
    QTest::newRow("one full-time count missing") << 0 << 0 << 4 << -1 << false
                                                 << QByteArray(R"({"goalsAHalf":0,"goalsBHalf":0,"bothLost":false})");
    // With no goals at all, only bothLost is sent. It is present in every row.
    QTest::newRow("both lost without goals") << -1 << -1 << -1 << -1 << true
                                             << QByteArray(R"({"bothLost":true})");
}

void TestCycleballClient::sendsResultWithPinInHeaderOnly()
{
    QFETCH(int, halfA);
    QFETCH(int, halfB);
    QFETCH(int, fullA);
    QFETCH(int, fullB);
    QFETCH(bool, bothLost);
    QFETCH(QByteArray, expected);

    // Contains a non-ASCII letter, so the header must carry the PIN as UTF-8.
    const QString pin = QStringLiteral("73Ä51-geheim");
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/4/games/9");
    m_server->setAnswer(path, test_cycleballclient::json("{}"));
    CycleballEU::Game game;
    game.number = 9;
    game.goalsAHalf = halfA;
    game.goalsBHalf = halfB;
    game.goalsA = fullA;
    game.goalsB = fullB;
    game.bothLost = bothLost;

    // Captures the log during the upload, so the test can check that the answer is logged but the
    // PIN is not.
    LogCapture log;
    QVERIFY(federationClient()->sendMatch(game, 4, pin, false));

    const auto requests = m_server->requestsFor(path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).method, QByteArray("PUT"));
    // The PIN travels only in the x-pin header. The body compared below has no PIN field.
    QCOMPARE(requests.at(0).header("x-pin"), pin.toUtf8());
    QCOMPARE(requests.at(0).header("Content-Type"), QByteArray("application/json"));
    // The bodies are compared as parsed JSON objects, so key order and whitespace make no
    // difference.
    QCOMPARE(QJsonDocument::fromJson(requests.at(0).body).object(),
             QJsonDocument::fromJson(expected).object());
    // The log line for the PUT answer must be there, while the PIN must appear nowhere in the log.
    QVERIFY(log.contains(QStringLiteral("PUT response:")));
    QVERIFY(!log.contains(pin));
}

void TestCycleballClient::gameWithoutNumberIsNotSent()
{
    // A default Game has no number (describe shows it as -1), so the first sendMatch must refuse
    // it.
    auto client = federationClient();
    CycleballEU::Game game;
    game.goalsA = 1;
    game.goalsB = 0;
    // The silent road refuses at once with false and an error text, instead of queueing.
    QVERIFY(!client->sendMatch(game, 1, QStringLiteral("1"), true));
    QVERIFY(!client->errorText().isEmpty());
    game.number = 1;
    // With a number but match day 0, the waited road refuses too.
    QVERIFY(!client->sendMatch(game, 0, QStringLiteral("1"), false));
    QVERIFY(HttpEngine::instance()->isIdle());
    QVERIFY(m_server->requests().isEmpty());
}

void TestCycleballClient::silentSendReportsFailure()
{
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    // 403 ends the upload after one attempt, as refusalIsToldOnce shows.
    m_server->setAnswer(path, LoopbackAnswer::withStatus(403, "wrong pin"));
    auto client = federationClient();
    // The error signal carries the silent upload's failure. Its text begins with the QNetworkReply
    // code and ": ".
    QSignalSpy failures(client.get(), &CycleballEU::error);
    CycleballEU::Game game;
    game.number = 3;
    game.goalsA = 2;
    game.goalsB = 1;

    QVERIFY(client->sendMatch(game, 1, QStringLiteral("1234"), true));
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), testsupport::machineWaitMs);
    // A 403 maps to QNetworkReply::ContentAccessDenied, whose number starts the signal's text.
    QVERIFY(failures.at(0).at(0).toString().startsWith(
        QString::number(QNetworkReply::ContentAccessDenied) + ": "));
    // The request did reach the server with the PIN in its header.
    QCOMPARE(m_server->requestsFor(path).at(0).header("x-pin"), QByteArray("1234"));
    // The client's own error state belongs to waited requests.
    QCOMPARE(client->errorText(), QString());
}

void TestCycleballClient::resultCountsOnlyWithAWholeAnswer_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<LoopbackAnswer>("answer");
    // The upload is retried to the engine's limit, so the server counts HttpEngine::maxAttempts
    // requests.
    QTest::addColumn<int>("attempts");  // of the upload at the server

    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // Only the status line and one header, with no blank line: the head never ends before the
    // connection is cut.
    LoopbackAnswer cut = LoopbackAnswer::rawBytes(head);
    cut.cutAfterBytes = head.size();
    // A whole 200 head, its body cut: the status alone is no answer.
    LoopbackAnswer cutBody = LoopbackAnswer::rawBytes(head + "Content-Length: 20\r\n\r\n{\"ok\":");
    cutBody.cutAfterBytes = cutBody.raw.size();
    // The chunk size 14 is hexadecimal for 20 bytes, and fewer follow, so the last chunk never
    // arrives.
    LoopbackAnswer cutChunks =
        LoopbackAnswer::rawBytes(head + "Transfer-Encoding: chunked\r\n\r\n14\r\n{\"ok\":");
    cutChunks.cutAfterBytes = cutChunks.raw.size();
    // A whole transfer whose compressed stream stops halfway.
    const QByteArray gzip = testsupport::compressed("{\"ok\":true,\"stored\":\"game 3\"}", 15 + 16);
    const QByteArray half = gzip.left(gzip.size() / 2);
    // Content-Length matches the half that is sent, so the transfer itself is whole and only
    // decompression runs out of data.
    const LoopbackAnswer cutStream = LoopbackAnswer::rawBytes(
        head + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(half.size())
        + "\r\n\r\n" + half);
    // Each kind of cut is run on both roads, so the verdict must not depend on which road was
    // taken.
    for (const bool silent : { true, false }) {
        const QByteArray kind = silent ? "silent, " : "waited, ";
        QTest::newRow((kind + "head cut before its end").constData())
            << silent << cut << HttpEngine::maxAttempts;
        QTest::newRow((kind + "body cut before its length").constData())
            << silent << cutBody << HttpEngine::maxAttempts;
        QTest::newRow((kind + "body cut before its last chunk").constData())
            << silent << cutChunks << HttpEngine::maxAttempts;
        QTest::newRow((kind + "compressed body cut short").constData())
            << silent << cutStream << HttpEngine::maxAttempts;
    }
}

// A result counts as sent only when a whole answer with a 2xx status came:
// a cut answer is tried again and, failing, reported as not sent, though
// maybe arrived: the service had the request.
void TestCycleballClient::resultCountsOnlyWithAWholeAnswer()
{
    QFETCH(bool, silent);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(int, attempts);

    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    m_server->setAnswer(path, answer);
    auto client = federationClient();
    QSignalSpy sent(client.get(), &CycleballEU::matchSent);
    CycleballEU::Game game;
    game.number = 3;
    game.goalsA = 2;
    game.goalsB = 1;
    QString text;
    if (silent) {
        quint64 ticket = 0;
        // sendMatch fills the ticket, and the matching matchSent signal must carry the same value
        // as its first argument.
        QVERIFY(client->sendMatch(game, 1, QStringLiteral("1234"), true, &ticket));
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), testsupport::machineWaitMs);
        QCOMPARE(sent.at(0).at(0).toULongLong(), ticket);
        QCOMPARE(sent.at(0).at(1).toBool(), false);
        text = sent.at(0).at(2).toString();
    } else {
        QVERIFY(!client->sendMatch(game, 1, QStringLiteral("1234"), false));
        text = client->errorText();
    }
    // The wording "maybe arrived at the service" must appear. The status line alone does not count
    // as success.
    QVERIFY2(text.contains(QStringLiteral("vielleicht beim Dienst angekommen")), qPrintable(text));
    // Every attempt reached the server, and every one met the same cut answer.
    QCOMPARE(m_server->requestsFor(path).size(), attempts);
}

void TestCycleballClient::strayAnswerIsNotTheUploadsAnswer_data()
{
    QTest::addColumn<bool>("silent");

    QTest::newRow("silent") << true;
    QTest::newRow("waited") << false;
}

// The service, or something on its way, sends a second whole answer after
// the match day's on the kept connection: the upload that follows reports
// what the service answered it (a wrong PIN), never the stray answer.
void TestCycleballClient::strayAnswerIsNotTheUploadsAnswer()
{
    QFETCH(bool, silent);

    // The match day that the read before the upload must take.
    const QByteArray day = test_cycleballclient::matchdayJson("2024-03-02T10:00:00",
                                                              R"({"number":3,"teamA":"Halle","teamB":"Gera"})");
    // An answer with an exact Content-Length, so the client knows where it ends.
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(day.size()) + "\r\n\r\n" + day;
    // The first answer is followed by a second whole answer with an empty object, the stray.
    LoopbackAnswer doubled = LoopbackAnswer::rawBytes(
        answer + "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    // One chunk is exactly the first answer. With paced set, the server holds the rest until
    // sendNextPieces.
    doubled.chunkSize = answer.size();
    doubled.paced = true;
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), doubled);
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    m_server->setAnswer(path, LoopbackAnswer::withStatus(403, "wrong pin"));
    auto client = federationClient();
    // The read takes the first answer, with its one game.
    QCOMPARE(client->getMatchday(1, true).games.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    // Only after the read has ended is the held stray answer sent, as one piece, on the same
    // connection. The test then waits until none of it is left unsent.
    QCOMPARE(m_server->sendNextPieces(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->unsentBytes(), 0, testsupport::machineWaitMs);

    QSignalSpy sent(client.get(), &CycleballEU::matchSent);
    QSignalSpy failures(client.get(), &CycleballEU::error);
    CycleballEU::Game game;
    game.number = 3;
    game.goalsA = 2;
    game.goalsB = 1;
    if (silent) {
        // The silent upload must fail with the service's 403 and not take the stray 200 as its
        // answer.
        QVERIFY(client->sendMatch(game, 1, QStringLiteral("1234"), true));
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), testsupport::machineWaitMs);
        QCOMPARE(sent.at(0).at(1).toBool(), false);
        // Exactly one error signal. Its text starts with the code for ContentAccessDenied.
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.at(0).at(0).toString().startsWith(
                     QString::number(QNetworkReply::ContentAccessDenied) + ": "),
                 qPrintable(failures.at(0).at(0).toString()));
    } else {
        QVERIFY(!client->sendMatch(game, 1, QStringLiteral("1234"), false));
        QVERIFY(!client->errorText().isEmpty());
    }
    // The refusal ends the upload: asked once.
    QCOMPARE(m_server->requestsFor(path).size(), 1);
}

void TestCycleballClient::requestsStayWithTheService_data()
{
    // Which call meets the redirect.
    QTest::addColumn<QString>("request");  // "silent upload", "upload" or "leagues"
    QTest::addColumn<int>("status");
    // Chooses whether Location points to a second server or to a path on the service itself.
    QTest::addColumn<bool>("elsewhere");   // the target on another host

    // Both roads of an upload meet each of these redirect kinds.
    for (const int status : { 307, 308, 301, 303 }) {
        QTest::newRow(qPrintable(QStringLiteral("silent upload, %1").arg(status))) << "silent upload" << status << true;
        QTest::newRow(qPrintable(QStringLiteral("upload, %1").arg(status))) << "upload" << status << true;
    }
    // An upload does not follow even a redirect that stays on the service.
    QTest::newRow("upload within the service, 307") << "upload" << 307 << false;
    // A read follows a redirect only within the service, so one to another host must end it.
    QTest::newRow("leagues, 302 to another host") << "leagues" << 302 << true;
    QTest::newRow("leagues, 301 to another host") << "leagues" << 301 << true;
}

// The PIN and the result go to the service alone: an upload follows no
// redirect, and a reading request only one within the service (the rule
// of its base address); nothing reaches another host, and an upload
// answered so counts as not sent.
void TestCycleballClient::requestsStayWithTheService()
{
    QFETCH(QString, request);
    QFETCH(int, status);
    QFETCH(bool, elsewhere);

    // A second loopback server on another port acts as the foreign host.
    LoopbackHttpServer other;
    QVERIFY(other.start());
    LoopbackHttpServer& target = elsewhere ? other : *m_server;
    const QString path = request == "leagues" ? QStringLiteral("/api/leagues")
                                              : QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    // Whichever server is the target holds a valid answer, so a followed redirect would succeed
    // and be seen there.
    target.setAnswer("/moved", test_cycleballclient::json("[]"));
    LoopbackAnswer moved = LoopbackAnswer::withStatus(status, "moved");
    // Location carries the target's absolute URL.
    moved.headers.append({ QByteArray("Location"), target.url("/moved").toEncoded() });
    m_server->setAnswer(path, moved);
    auto client = federationClient();
    QSignalSpy sent(client.get(), &CycleballEU::matchSent);
    CycleballEU::Game game;
    game.number = 3;
    game.goalsA = 2;
    game.goalsB = 1;
    if (request == "silent upload") {
        QVERIFY(client->sendMatch(game, 1, QStringLiteral("4711"), true));
        QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), testsupport::machineWaitMs);
        // The silent upload reports failure, not success.
        QCOMPARE(sent.at(0).at(1).toBool(), false);
    } else if (request == "upload") {
        QVERIFY(!client->sendMatch(game, 1, QStringLiteral("4711"), false));
        // The waited upload's text names where it was sent, so the user can see the redirect.
        QVERIFY2(client->errorText().contains(target.url("/moved").toString()), qPrintable(client->errorText()));
    } else {
        QVERIFY(client->getLeagues().isEmpty());
        QVERIFY2(client->errorText().contains(target.url("/moved").toString()), qPrintable(client->errorText()));
    }
    // Nothing reached the other host, nothing reached /moved on the service, and the first path
    // was asked exactly once, so no redirect was followed and none retried.
    QVERIFY(other.requests().isEmpty());
    QVERIFY(m_server->requestsFor("/moved").isEmpty());
    QCOMPARE(m_server->requestsFor(path).size(), 1);
}

// The federation choice shows the client's error text as its reason: a
// proxy that refuses the password is named there, as the proxy.
void TestCycleballClient::refusedProxyPasswordIsTheReason()
{
    // The root answers with a page. The request never gets past the proxy, so the server must see
    // nothing.
    m_server->setAnswer(QStringLiteral("/"), LoopbackAnswer::ok("<p>start</p>", "text/html"));
    testsupport::LoopbackProxy proxy;
    QVERIFY(proxy.start());
    // The proxy accepts only these credentials, while http_proxy carries others, so it refuses.
    proxy.credentials = "office:Pr0xy-7";
    qputenv("http_proxy", proxy.address("office:guess"));
    // The guard removes http_proxy when the test ends, whatever way it ends.
    const auto unset = qScopeGuard([] { qunsetenv("http_proxy"); });
    CycleballEU client;
    // Asking for the federations goes through the proxy and fails, so the list is empty.
    QVERIFY(client.getFederations().isEmpty());
    const QString text = client.errorText();
    // The text names the proxy with its scheme, host and port, and says the credentials were
    // refused.
    QVERIFY2(text.contains(QStringLiteral("Proxy http://127.0.0.1:%1").arg(proxy.serverPort()))
                 && text.contains("abgelehnt"),
             qPrintable(text));
    QVERIFY(m_server->requests().isEmpty());
}

void TestCycleballClient::silentProxyIsNamed_data()
{
    QTest::addColumn<Operation>("operation");
    // The engine's limit for one attempt.
    QTest::addColumn<int>("timeoutMs");      // of the engine's attempt
    // How long the engine pauses before its next attempt.
    QTest::addColumn<int>("retryDelayMs");   // the engine's pause between attempts
    // How long the client waits before it gives up.
    QTest::addColumn<int>("waitMs");         // the client's own wait

    for (const Operation operation : { Operation::Matchday, Operation::Send }) {
        const char* name = operation == Operation::Send ? "waited upload" : "match-day read";
        // The client gives up while the attempt still waits for the proxy.
        QTest::addRow("%s, the client's wait ends first", name)
            << operation << 120000 << 30 << 1500;
        // The attempt ended for its silence; the next one waits its turn.
        QTest::addRow("%s, between the engine's attempts", name)
            << operation << 300 << 120000 << 2500;
        // Every attempt ended before the client's wait.
        QTest::addRow("%s, the engine gives up first", name)
            << operation << 300 << 10 << test_cycleballclient::normalWaitMs;
    }
}

// Through a proxy that takes the connection and never answers, the user
// learns that the proxy keeps silent, whoever stops waiting first; an
// upload that never got past the proxy is told as not sent (the service
// got nothing), not as one that may have arrived.
void TestCycleballClient::silentProxyIsNamed()
{
    QFETCH(Operation, operation);
    QFETCH(int, timeoutMs);
    QFETCH(int, retryDelayMs);
    QFETCH(int, waitMs);

    // Accepts connections and records what it hears, but never writes. It is the proxy that stays
    // silent.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QByteArray heard;
    // Every pending connection is taken and its bytes collected, so the test can inspect the
    // CONNECT line.
    connect(&silent, &QTcpServer::newConnection, &silent, [&silent, &heard] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, socket, [&heard, socket] { heard += socket->readAll(); });
    });
    // Any no_proxy setting is saved and removed, so that the loopback address is sent through the
    // proxy.
    const QByteArray noProxy = qgetenv("no_proxy");
    const QByteArray noProxyUpper = qgetenv("NO_PROXY");
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    const QString shown = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    // The service root is https, so https_proxy is the variable the client uses.
    qputenv("https_proxy", shown.toLatin1());
    // Restores the environment. isNull tells an unset variable from an empty one, so only
    // variables that existed before are set again.
    const auto restore = qScopeGuard([noProxy, noProxyUpper] {
        qunsetenv("https_proxy");
        if (!noProxy.isNull())
            qputenv("no_proxy", noProxy);
        if (!noProxyUpper.isNull())
            qputenv("NO_PROXY", noProxyUpper);
    });
    // The service as it is: https, reached only through the proxy's tunnel
    // (which never opens, so nothing listens behind it).
    CycleballEU::setServiceRootForTests(QUrl(QStringLiteral("https://127.0.0.1:1/")));
    // The engine's total is 600 s, so it never ends the case first. The data row decides which
    // limit does.
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    timing.timeoutMs = timeoutMs;
    timing.retryDelayMs = retryDelayMs;
    timing.totalMs = 600000;
    HttpEngine::setTiming(timing);
    CycleballEU::setWaitLimitMs(waitMs);
    auto client = federationClient();

    // Both operations are waited, so the text to check comes from errorText().
    if (operation == Operation::Send) {
        CycleballEU::Game game;
        game.number = 1;
        game.goalsA = 2;
        game.goalsB = 1;
        QVERIFY(!client->sendMatch(game, 1, QStringLiteral("4711"), false));
    } else {
        client->getMatchday(1, true);
    }
    const QString text = client->errorText();
    // Whatever ended the wait, the text names the proxy and its address.
    QVERIFY2(text.contains(QStringLiteral("Proxy")) && text.contains(shown), qPrintable(text));
    // An upload that never got past the proxy is told as not arrived, with no "maybe".
    if (operation == Operation::Send) {
        QVERIFY2(text.startsWith(QStringLiteral("Das Ergebnis ist nicht beim Dienst angekommen.")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("vielleicht angekommen")), qPrintable(text));
    } else {
        // A read must not be told as the service not answering in time: the service was never
        // reached.
        QVERIFY2(!text.contains(QStringLiteral("nicht rechtzeitig geantwortet")), qPrintable(text));
    }
    // Only the tunnel was asked for; the PIN never reached the proxy.
    QVERIFY2(heard.startsWith("CONNECT 127.0.0.1:1 "), heard.constData());
    QVERIFY(!heard.contains("4711"));
}

void TestCycleballClient::uploadPastTheProxyMayHaveArrived_data()
{
    using Tunnel = testsupport::LoopbackProxy::Tunnel;
    // Silent uploads report through matchSent, waited ones through errorText().
    QTest::addColumn<bool>("silent");            // the upload waits for no answer
    // One entry per attempt, in order. The proxy passes, refuses, stays silent or closes.
    QTest::addColumn<QList<Tunnel>>("tunnels");  // what the proxy does with each attempt
    // What the service does with an upload that reaches it: drop cuts the connection, stall never
    // answers.
    QTest::addColumn<LoopbackAnswer>("answer");  // the service's, to what gets through
    // Whether the client's wait ends while the last attempt waits at the proxy.
    QTest::addColumn<bool>("givesUp");           // the client's wait ends during the last attempt
    // The expected verdict, and whether the service saw the upload.
    QTest::addColumn<bool>("arrived");           // the service got the upload

    // The first attempt passes and loses its answer. The two retries are refused by the proxy.
    const QList<Tunnel> thenRefused { Tunnel::Pass, Tunnel::Refuse, Tunnel::Refuse };
    const QList<Tunnel> thenSilent { Tunnel::Pass, Tunnel::Silent, Tunnel::Silent };
    const LoopbackAnswer cut = LoopbackAnswer::drop();
    const LoopbackAnswer none = LoopbackAnswer::stall();
    for (const bool silent : { false, true }) {
        const QByteArray road = silent ? "silent, " : "waited, ";
        QTest::newRow((road + "answer cut, retries refused (502)").constData())
            << silent << thenRefused << cut << false << true;
        QTest::newRow((road + "answer cut, retries at a silent proxy").constData())
            << silent << thenSilent << cut << false << true;
        QTest::newRow((road + "no answer, retries refused (502)").constData())
            << silent << thenRefused << none << false << true;
        // Nothing got past the proxy: not sent, to be sent again.
        QTest::newRow((road + "every attempt refused (502)").constData())
            << silent << QList<Tunnel> { Tunnel::Refuse, Tunnel::Refuse, Tunnel::Refuse } << cut
            << false << false;
        QTest::newRow((road + "every attempt closed after the tunnel was asked for").constData())
            << silent << QList<Tunnel> { Tunnel::Close, Tunnel::Close, Tunnel::Close } << cut
            << false << false;
    }
    // Two attempts: the wait ends during the silent second one, after the first had reached the
    // service.
    QTest::newRow("waited, the wait ends at the silent proxy of the retry")
        << false << QList<Tunnel> { Tunnel::Pass, Tunnel::Silent } << cut << true << true;
}

// An upload whose first attempt reached the service through the proxy's
// tunnel and lost its answer, and whose retries stopped at the proxy, may
// have arrived: the user is told so with the reason and where to look, on
// both roads, and never that it did not arrive. One that got past the
// proxy on no attempt did not arrive.
void TestCycleballClient::uploadPastTheProxyMayHaveArrived()
{
    using Tunnel = testsupport::LoopbackProxy::Tunnel;
    QFETCH(bool, silent);
    QFETCH(QList<Tunnel>, tunnels);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(bool, givesUp);
    QFETCH(bool, arrived);

    LoopbackHttpServer service;
    service.useTls(m_certificate.certificate, m_certificate.key);
    QVERIFY(service.start());
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    service.setAnswer(path, answer);
    testsupport::LoopbackProxy proxy;
    QVERIFY(proxy.start());
    // The proxy tunnels every passed connection to this TLS service.
    proxy.tunnelPort = service.serverPort();
    proxy.tunnelScript = tunnels;
    const QByteArray noProxy = qgetenv("no_proxy");
    const QByteArray noProxyUpper = qgetenv("NO_PROXY");
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qputenv("https_proxy", proxy.address());
    // The client must trust the service's test certificate through the tunnel.
    qputenv(HttpEngine::trustedCaVariable, m_certificate.certificateFile.toLocal8Bit());
    const auto restore = qScopeGuard([noProxy, noProxyUpper] {
        qunsetenv("https_proxy");
        qunsetenv(HttpEngine::trustedCaVariable);
        if (!noProxy.isNull())
            qputenv("no_proxy", noProxy);
        if (!noProxyUpper.isNull())
            qputenv("NO_PROXY", noProxyUpper);
    });
    CycleballEU::setServiceRootForTests(service.url(QStringLiteral("/")));
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    // A silent attempt ends for its silence; the first one's handshake
    // has room on a loaded machine.
    timing.timeoutMs = givesUp ? 600000 : 6000;
    timing.totalMs = 600000;
    HttpEngine::setTiming(timing);
    CycleballEU::setWaitLimitMs(testsupport::machineWaitMs);
    auto client = federationClient();
    // The client's wait ends while the retry waits at the proxy.
    if (givesUp)
        CycleballEU::setWaitLimitMs(5000);
    test_cycleballclient::Upload upload;
    test_cycleballclient::uploadGame3(*client, silent, upload);
    // A QVERIFY failing inside uploadGame3 returns only from the helper, so the test stops here.
    if (QTest::currentTestFailed())
        return;
    // Fewer than two tunnel requests means the wait ended during the first attempt, which is not
    // the case this row tests.
    if (givesUp && proxy.requestLines.size() < 2)
        QSKIP("the first attempt took the whole wait on this machine");
    const QString& text = upload.text;
    // The user is told so, on both roads, and the panel sets it apart.
    QCOMPARE(upload.mayHaveArrived, arrived);
    // The service saw the upload exactly once when it may have arrived, and never otherwise.
    QCOMPARE(service.requestsFor(path).size(), arrived ? 1 : 0);
    if (arrived) {
        // The text says the result may have arrived and tells the user to look on the results page
        // before sending again.
        QVERIFY2(text.contains(QStringLiteral("vielleicht beim Dienst angekommen"))
                     && text.contains(QStringLiteral("Bitte auf der Ergebnisseite")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("nicht beim Dienst angekommen")), qPrintable(text));
        // The proxy let an attempt through: its settings are not what to
        // check.
        QVERIFY2(!text.contains(QStringLiteral("Proxy-Einstellungen")), qPrintable(text));
    } else {
        // Nor does it say that the service broke off.
        QVERIFY2(text.contains(QStringLiteral("Das Ergebnis ist nicht beim Dienst angekommen."))
                     && !text.contains(QStringLiteral("vielleicht"))
                     && !text.contains(QStringLiteral("127.0.0.1 hat die Verbindung beendet")),
                 qPrintable(text));
        // The proxy stopped every attempt: what to do about it.
        QVERIFY2(text.contains(QStringLiteral("Proxy-Einstellungen")), qPrintable(text));
    }
    // The proxy is named as the one that stopped the retry.
    QVERIFY2(text.contains(QStringLiteral("Proxy %1").arg(QString::fromLatin1(proxy.address()))),
             qPrintable(text));
}

void TestCycleballClient::uploadThatNeverWentOutDidNotArrive_data()
{
    QTest::addColumn<bool>("silent");     // the upload waits for no answer
    // "closed" leaves no server on the port, "mute" accepts connections but never speaks TLS, and
    // "plain" answers TLS with plain HTTP.
    QTest::addColumn<QString>("service"); // "closed": no connection; "mute": takes the connection,
                                          // never answers TLS; "plain": answers TLS with plain HTTP
    QTest::addColumn<bool>("givesUp");    // the client's wait ends before the engine's
    // The start of the sentence that names what failed.
    QTest::addColumn<QString>("party");   // what the reason names as failed

    // The words for no connection to the host.
    const QString noConnection = QStringLiteral("Keine Verbindung zu 127.0.0.1");
    // The words for the TLS connection to the host.
    const QString noTls = QStringLiteral("Die sichere Verbindung (TLS) zu 127.0.0.1");
    // In this row the client's 3 s wait ends during the engine's 600 s pause between attempts.
    QTest::newRow("waited, no connection, the wait ends between attempts")
        << false << "closed" << true << noConnection;
    QTest::newRow("waited, no connection on every attempt") << false << "closed" << false << noConnection;
    QTest::newRow("silent, no connection on every attempt") << true << "closed" << false << noConnection;
    QTest::newRow("waited, handshake never completed, the wait ends") << false << "mute" << true << noTls;
    QTest::newRow("waited, handshake never completed on every attempt") << false << "mute" << false << noTls;
    QTest::newRow("silent, handshake never completed on every attempt") << true << "mute" << false << noTls;
    QTest::newRow("waited, handshake refused") << false << "plain" << false << noTls;
    QTest::newRow("silent, handshake refused") << true << "plain" << false << noTls;
}

// An upload whose request never went out - no connection to the service,
// or its TLS handshake never completed - did not arrive: the user reads
// so, with the part that failed and what to do, on both roads and
// whoever stops waiting first; never "maybe arrived", never the library's
// own text, never a bare number first.
void TestCycleballClient::uploadThatNeverWentOutDidNotArrive()
{
    QFETCH(bool, silent);
    QFETCH(QString, service);
    QFETCH(bool, givesUp);
    QFETCH(QString, party);

    // Listening first reserves a free port. For "closed" the server is then shut, so connections
    // to that port are refused.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    // Counts connections taken, so a mute service that never saw one can be told apart from one
    // that did.
    int accepted = 0;
    QByteArray heard;
    if (service == QLatin1String("closed")) {
        server.close();
    } else {
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++accepted;
                // Collects every byte. For "plain", each burst of handshake bytes is answered with
                // a plain HTTP 400, which cannot be a TLS reply.
                connect(socket, &QTcpSocket::readyRead, socket, [&heard, socket, service] {
                    heard += socket->readAll();
                    if (service == QLatin1String("plain"))
                        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
                });
            }
        });
    }
    // "closed" uses http, so no TLS is involved. The other two use https, so the client starts a
    // handshake.
    CycleballEU::setServiceRootForTests(QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                                                 .arg(service == QLatin1String("closed") ? "http" : "https")
                                                 .arg(port)));
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    // Given up: the engine waits long (for the handshake, or before its
    // retry), the client less.
    timing.timeoutMs = givesUp && service == QLatin1String("mute") ? 600000 : 1500;
    // givesUp rows pause 600 s before a retry, so the client's 3 s wait ends first.
    timing.retryDelayMs = givesUp ? 600000 : 10;
    timing.totalMs = 1200000;
    HttpEngine::setTiming(timing);
    // Rows without givesUp wait long enough for the engine to use all its attempts.
    CycleballEU::setWaitLimitMs(givesUp ? 3000 : testsupport::machineWaitMs);
    auto client = federationClient();
    test_cycleballclient::Upload upload;
    test_cycleballclient::uploadGame3(*client, silent, upload);
    if (QTest::currentTestFailed())
        return;
    const QString& text = upload.text;
    // On a loaded machine the wait may end before the connection stood:
    // that, too, is no connection.
    const bool named = text.contains(party)
        || (service == QLatin1String("mute") && givesUp && accepted == 0
            && text.contains(QStringLiteral("Keine Verbindung zu 127.0.0.1")));
    // The text opens with "not arrived", names the failed part, and advises sending again.
    QVERIFY2(text.startsWith(QStringLiteral("Das Ergebnis ist nicht beim Dienst angekommen.")) && named
                 && text.contains(QStringLiteral("erneut senden")),
             qPrintable(text));
    // One advice closes it: the resend, as the failure calls for it.
    QVERIFY2(text.count(QStringLiteral("Bitte ")) == 1, qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("vielleicht")), qPrintable(text));
    QVERIFY(!upload.mayHaveArrived);
    // The user's words: what to do, and no library text.
    QVERIFY2(text.contains(QStringLiteral("Bitte ")) && !text.contains(QStringLiteral("SSL"))
                 && !text.contains(QStringLiteral("curl")) && !text.contains(QStringLiteral("error")),
             qPrintable(text));
    // Nor the proxy, which was none.
    QVERIFY2(!text.contains(QStringLiteral("Proxy")), qPrintable(text));
    // The PIN never went out in the clear.
    QVERIFY(!heard.contains("4711"));
}

// The user's Cancel during a read ends its request: a request behind it
// goes out at once, while the cancelled one would still wait for the
// silent server, and the read says it was cancelled.
void TestCycleballClient::cancelEndsTheRequest()
{
    // Match day 1 is never answered, so only the cancel can end that read.
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), LoopbackAnswer::stall());
    m_server->setAnswer(test_cycleballclient::matchdayPath(2),
                        test_cycleballclient::json(test_cycleballclient::matchdayJson(
                            "2024-03-02T10:00:00", R"({"number":7,"teamA":"Day","teamB":"Two"})")));
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    // Neither the engine's 120 s attempt nor the client's 120 s wait ends the read during the
    // test.
    timing.timeoutMs = 120000;
    HttpEngine::setTiming(timing);
    CycleballEU::setWaitLimitMs(120000);
    auto client = federationClient();
    auto other = federationClient();
    // Cancelled once the server has the request.
    QTimer cancel;
    // Checks every 20 ms and cancels only once the server has the request, so the cancel ends a
    // request that is really out.
    connect(&cancel, &QTimer::timeout, client.get(), [this, &client] {
        if (!m_server->requestsFor(test_cycleballclient::matchdayPath(1)).isEmpty())
            client->cancelWait();
    });
    cancel.start(20);
    // The waited read runs its own event loop, where the timer fires and cancelWait ends it.
    client->getMatchday(1, true);
    cancel.stop();
    // A cancelled read reports exactly this text.
    QCOMPARE(client->errorText(), QStringLiteral("manuell abgebrochen"));

    CycleballEU::setWaitLimitMs(test_cycleballclient::normalWaitMs);
    // A second client's read of match day 2 gets its answer, so the cancelled request no longer
    // blocks the engine.
    const CycleballEU::Matchday day = other->getMatchday(2, true);
    QCOMPARE(other->errorText(), QString());
    QCOMPARE(test_cycleballclient::describe(day.games), QStringList({ "7 Day-Two -1:-1 -1:-1 -" }));
    // Sent once, never again after the Cancel.
    QCOMPARE(m_server->requestsFor(test_cycleballclient::matchdayPath(1)).size(), 1);
}

void TestCycleballClient::timeoutIsNeverSuccess()
{
    // A 404 for match day 1 gives the client an error text before the upload.
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), LoopbackAnswer::withStatus(404));
    // The upload is never answered.
    m_server->setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/1/games/1"),
                        LoopbackAnswer::stall());
    HttpEngine::Timing slow = test_cycleballclient::quickTiming();
    slow.timeoutMs = 60000;
    // The 60 s attempt outlasts the client's 3 s wait, so the wait ends the upload.
    HttpEngine::setTiming(slow);
    auto client = federationClient();

    // An earlier failure leaves its error text behind ...
    client->getMatchday(1, true);
    QVERIFY(!client->errorText().isEmpty());
    // ... which must not make an unanswered request look answered. The
    // wait gives the request time to reach the service on a loaded
    // machine: it is its lost answer that this is about.
    CycleballEU::setWaitLimitMs(3000);
    CycleballEU::Game game;
    game.number = 1;
    game.goalsA = 1;
    game.goalsB = 1;
    // The waited upload fails without an answer.
    QVERIFY(!client->sendMatch(game, 1, QStringLiteral("1"), false));
    // If the request never reached the server, the "maybe arrived" verdict below does not apply.
    if (m_server->requestsFor(QStringLiteral("/api/leagues/bl-1/matchdays/1/games/1")).isEmpty())
        QSKIP("the request did not reach the server within the wait on this machine");
    // The service may have taken it: the user is told where to look first.
    QCOMPARE(client->errorText(),
             QStringLiteral("Das Ergebnis ist vielleicht beim Dienst angekommen: die Anfrage hat ihn "
                            "erreicht, seine Antwort kam aber nicht zurück. Der Dienst hat nicht "
                            "rechtzeitig geantwortet. Bitte auf der Ergebnisseite von %1 nachsehen "
                            "und nur erneut senden, wenn es dort fehlt.")
                 .arg(CycleballEU::displayName));
    QVERIFY(client->mayHaveArrived());
    // No network error code: the upload ended because the wait did.
    QCOMPARE(client->errorCode(), 0);
}

void TestCycleballClient::lateAnswerIsNotTakenForTheNextRequest()
{
    LoopbackAnswer late = test_cycleballclient::json(test_cycleballclient::matchdayJson("2024-03-01T10:00:00",
                                            R"({"number":1,"teamA":"Late","teamB":"Answer"})"));
    // Match day 1 is answered after 1.5 s, so the 200 ms wait ends before it.
    late.delayMs = 1500;
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), late);
    m_server->setAnswer(test_cycleballclient::matchdayPath(2), test_cycleballclient::json(test_cycleballclient::matchdayJson("2024-03-02T10:00:00",
                                                           R"({"number":7,"teamA":"Day","teamB":"Two"})")));
    HttpEngine::Timing slow = test_cycleballclient::quickTiming();
    slow.timeoutMs = 60000;
    HttpEngine::setTiming(slow);
    auto client = federationClient();

    // The wait is shorter than the answer's delay, so the first read ends in the not-in-time text.
    CycleballEU::setWaitLimitMs(200);
    client->getMatchday(1, true);
    QCOMPARE(client->errorText(),
             QStringLiteral("%1 hat nicht rechtzeitig geantwortet; bitte später noch einmal "
                            "versuchen.")
                 .arg(CycleballEU::displayName));

    // The engine sends the second request only after the first one's
    // answer has come, which then arrives during this wait.
    CycleballEU::setWaitLimitMs(test_cycleballclient::normalWaitMs + 1500);
    const CycleballEU::Matchday day = client->getMatchday(2, true);
    QCOMPARE(client->errorText(), QString());
    // The games and start come from match day 2, not from the late answer of match day 1.
    QCOMPARE(test_cycleballclient::describe(day.games), QStringList({ "7 Day-Two -1:-1 -1:-1 -" }));
    QCOMPARE(day.start, QDateTime(QDate(2024, 3, 2), QTime(10, 0)));
    // Match day 2 was asked exactly once.
    QCOMPARE(m_server->requestsFor(test_cycleballclient::matchdayPath(2)).size(), 1);
}

void TestCycleballClient::readsMatchdaysUntilTheFirstFailure()
{
    // Only match days 1 to 3 have answers. Match day 4 has none, and the test expects
    // ContentNotFoundError for it.
    for (int number = 1; number <= 3; ++number)
        m_server->setAnswer(test_cycleballclient::matchdayPath(number),
                            test_cycleballclient::json(test_cycleballclient::matchdayJson("2024-03-0" + QByteArray::number(number) + "T10:00:00",
                                              "{\"number\":" + QByteArray::number(number)
                                                  + ",\"teamA\":\"A\",\"teamB\":\"B\"}")));
    auto client = federationClient();
    // getMatchdays reads 1, 2, 3 and so on, and stops at the first failing number.
    const QList<CycleballEU::Matchday> days = client->getMatchdays(true);

    // Three match days, in order: the third one's game is number 3.
    QCOMPARE(days.size(), 3);
    QCOMPARE(days.at(2).games.at(0).number, 3);
    // The 404 that ended the loop stays as the client's error text and code.
    QVERIFY(!client->errorText().isEmpty());
    QCOMPARE(client->errorCode(), int(QNetworkReply::ContentNotFoundError));
    // Match day 4 was asked and match day 5 never was.
    QVERIFY(!m_server->requestsFor(test_cycleballclient::matchdayPath(4)).isEmpty());
    QVERIFY(m_server->requestsFor(test_cycleballclient::matchdayPath(5)).isEmpty());
}

void TestCycleballClient::matchdayLoopIsBounded()
{
    // A service that answers every match-day number.
    m_server->onRequest = [this](const testsupport::LoopbackRequest& request) {
        m_server->setAnswer(request.path(),
                            test_cycleballclient::json(test_cycleballclient::matchdayJson("2024-03-02T10:00:00",
                                              R"({"number":1,"teamA":"A","teamB":"B"})",
                                              R"([{"name":"A"},{"name":"B"}])")));
    };
    auto client = federationClient();
    QList<QStringList> rows;
    // At the limit, scheduleFromMatchdays fails and leaves rows empty, instead of building a
    // schedule from a league with no end.
    QVERIFY(!client->scheduleFromMatchdays(rows));
    QVERIFY(rows.isEmpty());
    // The error text gives the limit as a number.
    QVERIFY(client->errorText().contains(QString::number(CycleballEU::maxMatchdays)));
    // Requests go up to maxMatchdays and never past it.
    QVERIFY(!m_server->requestsFor(test_cycleballclient::matchdayPath(CycleballEU::maxMatchdays)).isEmpty());
    QVERIFY(m_server->requestsFor(test_cycleballclient::matchdayPath(CycleballEU::maxMatchdays + 1)).isEmpty());
}

void TestCycleballClient::scheduleRowsFromMatchdays()
{
    // The team list that gives the numbers in the rows, starting at 1.
    const QByteArray teams = R"([{"name":"Halle"},{"name":"Gera 2"},{"name":"Kelheim"}])";
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-03-02T10:00:00",
        R"({"number":1,"teamA":"Halle","teamB":"Gera 2"},{"number":2,"teamA":"Gera","teamB":"Kelheim"})",
        teams)));
    // Later match days give empty team lists. The numbering stays that of match day 1.
    m_server->setAnswer(test_cycleballclient::matchdayPath(2), test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-03-02T15:00:00", R"({"number":3,"teamA":"Kelheim","teamB":"Halle"})", "[]")));
    // Match day 3 has no games, so it adds no row.
    m_server->setAnswer(test_cycleballclient::matchdayPath(3), test_cycleballclient::json(test_cycleballclient::matchdayJson("2024-03-02T18:00:00", "", "[]")));
    m_server->setAnswer(test_cycleballclient::matchdayPath(4), test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-04-06T10:00:00", R"({"number":4,"teamA":"Gera 2","teamB":"Halle"})", "[]")));

    auto client = federationClient();
    QList<QStringList> rows;
    QVERIFY(client->scheduleFromMatchdays(rows));
    // Columns: date block, match day within that block, game number, team A number, team B number.
    // Match days 1 to 3 share a start date, so they are 1.1, 1.2 and 1.3. Match day 4 starts on a
    // later date, so its row begins 2,1. Game 2's team A "Gera" matches team 2, "Gera 2", through
    // its club.
    QCOMPARE(rows, QList<QStringList>({ { "1", "1", "1", "1", "2" },
                                        { "1", "1", "2", "2", "3" },
                                        { "1", "2", "3", "3", "1" },
                                        { "2", "1", "4", "2", "1" } }));

    // Match day 2 now names a team that no list or club matches.
    m_server->setAnswer(test_cycleballclient::matchdayPath(2), test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-03-02T15:00:00", R"({"number":3,"teamA":"Kelheim","teamB":"Unknown"})", "[]")));
    // One team that cannot be resolved fails the whole schedule and leaves rows empty.
    QVERIFY(!client->scheduleFromMatchdays(rows));
    QVERIFY(rows.isEmpty());
    QCOMPARE(client->errorText(), QStringLiteral("unable to resolve team"));
}

void TestCycleballClient::scheduleEndsOnlyAtTheServicesAnswer_data()
{
    // The answer to match day 2, after a valid match day 1.
    QTest::addColumn<LoopbackAnswer>("second");  // the answer to the read of match day 2
    QTest::addColumn<bool>("made");
    // A 404 is the service saying that match day 2 does not exist, so the league ends at match day
    // 1.
    QTest::newRow("not found: the league ends") << LoopbackAnswer::withStatus(404) << true;
    // A connection dropped without an answer says nothing about match day 2.
    QTest::newRow("connection closed without an answer") << LoopbackAnswer::drop() << false;
}

// The service's answer to the read past the last match day ends the
// league; a read that got no answer says nothing of the days after it,
// and the days before it are no schedule of the whole league.
void TestCycleballClient::scheduleEndsOnlyAtTheServicesAnswer()
{
    QFETCH(LoopbackAnswer, second);
    QFETCH(bool, made);
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-03-02T10:00:00", R"({"number":1,"teamA":"Halle","teamB":"Gera"})",
        R"([{"name":"Halle"},{"name":"Gera"}])")));
    m_server->setAnswer(test_cycleballclient::matchdayPath(2), second);
    auto client = federationClient();
    QList<QStringList> rows;
    // The return value, the rows and an empty error text all follow made.
    QCOMPARE(client->scheduleFromMatchdays(rows), made);
    QCOMPARE(rows, made ? QList<QStringList>({ { "1", "1", "1", "1", "2" } }) : QList<QStringList>());
    QCOMPARE(client->errorText().isEmpty(), made);
    // Match day 3 is never asked in either case: the loop stops at match day 2's end.
    QVERIFY(m_server->requestsFor(test_cycleballclient::matchdayPath(3)).isEmpty());
}

void TestCycleballClient::waitedUploadBehindAnotherIsNotSent_data()
{
    // Both answers come after 300 ms. One is a redirect, the other a success.
    QTest::addColumn<LoopbackAnswer>("ahead");  // the service's answer to the silent upload ahead

    LoopbackAnswer redirect = LoopbackAnswer::rawBytes(
        "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
    redirect.delayMs = 300;
    LoopbackAnswer taken = LoopbackAnswer::ok("{}", "application/json");
    taken.delayMs = 300;
    QTest::newRow("behind an upload answered with a redirect") << redirect;
    QTest::newRow("behind an upload that was taken") << taken;
}

// A waited upload queued behind a silent one, whose wait ends after that
// one was answered and before its own first attempt (the engine's pause
// after an answer), was not sent: the user is told so, whatever the
// upload ahead of it came to.
void TestCycleballClient::waitedUploadBehindAnotherIsNotSent()
{
    QFETCH(LoopbackAnswer, ahead);

    const QString pathAhead = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/4");
    m_server->setAnswer(pathAhead, ahead);
    m_server->setAnswer(path, LoopbackAnswer::ok("{}", "application/json"));
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    // The pause after the upload ahead outlasts the wait.
    timing.retryDelayMs = 600000;
    timing.nextDelayMs = 600000;
    timing.totalMs = 1200000;
    HttpEngine::setTiming(timing);
    CycleballEU::setWaitLimitMs(4000);
    auto client = federationClient();
    QSignalSpy sent(client.get(), &CycleballEU::matchSent);
    CycleballEU::Game game;
    game.number = 3;
    game.goalsA = 2;
    game.goalsB = 1;
    // The silent upload of game 3 is queued first, so the waited upload of game 4 goes behind it.
    QVERIFY(client->sendMatch(game, 1, QStringLiteral("4711"), true));
    game.number = 4;
    QVERIFY(!client->sendMatch(game, 1, QStringLiteral("4711"), false));
    // If the upload ahead was not answered within the wait, this case does not apply.
    if (sent.isEmpty())
        QSKIP("the upload ahead was not answered within the wait on this machine");
    const QString text = client->errorText();
    // The waited upload ended before its request went out, so the verdict is "not arrived", with
    // no "maybe".
    QVERIFY2(text.startsWith(QStringLiteral("Das Ergebnis ist nicht beim Dienst angekommen")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("vielleicht")), qPrintable(text));
    QVERIFY(!client->mayHaveArrived());
    // The server never saw game 4's path.
    QVERIFY(m_server->requestsFor(path).isEmpty());
}

void TestCycleballClient::everyFailureSaysWhatToDo_data()
{
    QTest::addColumn<bool>("english");
    // "silent" accepts the request and never answers, "closed" refuses connections, and
    // "untrusted" presents a certificate the client does not trust.
    QTest::addColumn<QString>("service");    // "silent": takes the request, never answers; "closed":
                                             // no connection; "untrusted": a certificate not trusted
    QTest::addColumn<Operation>("operation");
    // A phrase the text must contain.
    QTest::addColumn<QString>("says");       // what the text says, in the row's language
    // The sentence the text must end with.
    QTest::addColumn<QString>("advice");     // how it closes
    // A word that must appear exactly once. An empty value skips that check.
    QTest::addColumn<QString>("again");      // the word for "again", once in the text

    const QString de = QStringLiteral("erneut");
    const QString en = QStringLiteral("again");
    // The German text gives the attempt's 1000 ms as "1 Sekunden". Its advice contains "noch
    // einmal", which is counted instead of "erneut".
    QTest::newRow("silent service, read, German")
        << false << "silent" << Operation::Matchday << "hat 1 Sekunden lang nichts gesendet"
        << "Bitte später noch einmal versuchen." << QStringLiteral("noch einmal");
    QTest::newRow("silent service, read, English")
        << true << "silent" << Operation::Matchday << "sent nothing for 1 seconds"
        << "Please try again later." << en;
    QTest::newRow("no connection, upload, German")
        << false << "closed" << Operation::Send << "Keine Verbindung zu 127.0.0.1"
        << "Bitte die Internetverbindung prüfen und das Ergebnis dann erneut senden." << de;
    QTest::newRow("no connection, upload, English")
        << true << "closed" << Operation::Send << "No connection to 127.0.0.1"
        << "Please check the internet connection, then send the result again." << en;
    // A read with an untrusted certificate has no resend advice, so the count is skipped.
    QTest::newRow("untrusted certificate, read, German")
        << false << "untrusted" << Operation::Matchday << "Zertifikat ist nicht vertrauenswürdig"
        << "kann ein eigenes Zertifikat vorlegen)." << QString();
    QTest::newRow("untrusted certificate, read, English")
        << true << "untrusted" << Operation::Matchday << "certificate is not trusted"
        << "can present a certificate of its own)." << QString();
    QTest::newRow("untrusted certificate, upload, German")
        << false << "untrusted" << Operation::Send << "Zertifikat ist nicht vertrauenswürdig"
        << "kann ein eigenes Zertifikat vorlegen)." << de;
    QTest::newRow("untrusted certificate, upload, English")
        << true << "untrusted" << Operation::Send << "certificate is not trusted"
        << "can present a certificate of its own)." << en;
}

// Every failure a read or an upload meets tells the user what to do, once,
// at its end, in the user's language: a silent service to try again later,
// a connection that never stood to check the line, a certificate not
// trusted what to check and whom to ask; an upload that did not arrive
// closes with the one resend it needs. A certificate is not tried twice.
void TestCycleballClient::everyFailureSaysWhatToDo()
{
    QFETCH(bool, english);
    QFETCH(QString, service);
    QFETCH(Operation, operation);
    QFETCH(QString, says);
    QFETCH(QString, advice);
    QFETCH(QString, again);

    // Sets the client's language for this case and restores it when the case ends.
    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    LoopbackHttpServer tlsService;
    tlsService.useTls(m_certificate.certificate, m_certificate.key);
    QVERIFY(tlsService.start());
    // Listening and then closing leaves a port on which connections are refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    if (service == QLatin1String("silent")) {
        m_server->setAnswer(test_cycleballclient::matchdayPath(1), LoopbackAnswer::stall());
        // The first attempt ends for its silence; the wait ends before the
        // next one.
        timing.timeoutMs = 1000;
        timing.retryDelayMs = 600000;
        timing.totalMs = 1200000;
        CycleballEU::setWaitLimitMs(4000);
    } else if (service == QLatin1String("closed")) {
        CycleballEU::setServiceRootForTests(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
    } else {
        CycleballEU::setServiceRootForTests(tlsService.url(QStringLiteral("/")));
        // The handshake ends by itself, however slowly: one attempt, and
        // the wait sees its end.
        timing.timeoutMs = testsupport::machineWaitMs;
        timing.totalMs = testsupport::machineWaitMs;
        CycleballEU::setWaitLimitMs(testsupport::machineWaitMs);
    }
    HttpEngine::setTiming(timing);
    auto client = federationClient();
    bool mayHaveArrived = false;
    // On the waited road, an upload of game 3 or a read of match day 1.
    const QString text = test_cycleballclient::textOfEnd(*client, operation == Operation::Send, false,
                                                         mayHaveArrived);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!mayHaveArrived);
    // A silent service that never got the request does not fit this row's text.
    if (service == QLatin1String("silent") && m_server->requestsFor(test_cycleballclient::matchdayPath(1)).isEmpty())
        QSKIP("the request did not reach the service within the wait on this machine");
    // The reason is in the text and the advice closes it.
    QVERIFY2(text.contains(says) && text.endsWith(advice), qPrintable(text));
    if (!again.isEmpty())
        QVERIFY2(text.count(again) == 1, qPrintable(text));
    // Nothing but the advice after the reason: no second closing sentence.
    const QString please = english ? QStringLiteral("Please ") : QStringLiteral("Bitte ");
    // Only one sentence starts with the language's "please": the advice and nothing else.
    QVERIFY2(text.count(please) == 1, qPrintable(text));
    if (service == QLatin1String("untrusted")) {
        // The TLS service saw one connection and no request, so the failed certificate was not
        // tried again.
        QVERIFY(tlsService.requests().isEmpty());
        QCOMPARE(tlsService.connections(), 1);
    }
}

void TestCycleballClient::refusalIsToldOnce_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("status");
    // The number of requests the server must see.
    QTest::addColumn<int>("attempts");   // of the request, at the service
    QTest::addColumn<QString>("says");   // what the text says, in the row's language
    QTest::addColumn<QString>("advice"); // how it closes

    // Statuses that mean "try later" and server errors use all HttpEngine::maxAttempts attempts.
    const int all = HttpEngine::maxAttempts;
    const QString pin = QStringLiteral("Bitte die PIN prüfen.");
    const QString chosen = QStringLiteral("Bitte die gewählte Liga, den Spieltag und das Spiel prüfen.");
    const QString later = QStringLiteral("Bitte das Ergebnis später erneut senden.");
    for (const bool silent : { false, true }) {
        const QByteArray kind = silent ? "silent upload, " : "waited upload, ";
        // 403 on an upload is told as a wrong PIN and asked once.
        QTest::newRow((kind + "403").constData())
            << false << Operation::Send << silent << 403 << 1
            << "127.0.0.1 hat das Ergebnis abgelehnt: die PIN ist falsch" << pin;
        QTest::newRow((kind + "404").constData())
            << false << Operation::Send << silent << 404 << 1
            << "127.0.0.1 kennt dieses Spiel nicht (HTTP-Status 404)." << chosen;
        // 429 is retried to the limit and closes with "send again later".
        QTest::newRow((kind + "429").constData())
            << false << Operation::Send << silent << 429 << all
            << "127.0.0.1 hat das Ergebnis nicht angenommen (HTTP-Status 429)." << later;
        QTest::newRow((kind + "500").constData())
            << false << Operation::Send << silent << 500 << all
            << "meldet einen Fehler (HTTP-Status 500)." << "Bitte später noch einmal versuchen.";
    }
    // 401 on an upload is told like 403, as a wrong PIN.
    QTest::newRow("waited upload, 401") << false << Operation::Send << false << 401 << 1
                                        << "die PIN ist falsch" << pin;
    QTest::newRow("waited upload, 409") << false << Operation::Send << false << 409 << 1
                                        << "nicht angenommen (HTTP-Status 409)." << later;
    QTest::newRow("waited upload, 403, English")
        << true << Operation::Send << false << 403 << 1
        << "127.0.0.1 refused the result: the PIN is wrong" << "Please check the PIN.";
    QTest::newRow("waited upload, 404, English")
        << true << Operation::Send << false << 404 << 1 << "127.0.0.1 does not know this game"
        << "Please check the league, match day and game chosen.";
    // The read's advice names federation, league and match day.
    QTest::newRow("read, 404") << false << Operation::Matchday << false << 404 << 1
                               << "127.0.0.1 kennt die angefragten Daten nicht (HTTP-Status 404)."
                               << "Bitte den gewählten Verband, die Liga und den Spieltag prüfen.";
    QTest::newRow("read, 404, English")
        << true << Operation::Matchday << false << 404 << 1
        << "127.0.0.1 does not know the data asked for (HTTP status 404)."
        << "Please check the federation, league and match day chosen.";
    // 403 on a read is told as a refusal with "try later", not as a PIN problem.
    QTest::newRow("read, 403") << false << Operation::Matchday << false << 403 << 1
                               << "hat die Anfrage abgelehnt (HTTP-Status 403)."
                               << "Bitte später noch einmal versuchen.";
    QTest::newRow("read, 500") << false << Operation::Matchday << false << 500 << all
                               << "meldet einen Fehler (HTTP-Status 500)."
                               << "Bitte später noch einmal versuchen.";
}

// An answer that refuses the request (4xx, apart from those that ask to
// try later) ends it after that attempt, told in the user's words with the
// service named by its host and what to do: never the service's English
// phrase, nor the request's whole address. An error of the service (5xx)
// and a "try later" are tried again, three attempts in all.
void TestCycleballClient::refusalIsToldOnce()
{
    QFETCH(bool, english);
    QFETCH(Operation, operation);
    QFETCH(bool, silent);
    QFETCH(int, status);
    QFETCH(int, attempts);
    QFETCH(QString, says);
    QFETCH(QString, advice);

    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    const QString path = operation == Operation::Send
        ? QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3")
        : test_cycleballclient::matchdayPath(1);
    // A JSON body with an English word that must not leak into the text.
    m_server->setAnswer(path, LoopbackAnswer::withStatus(status, "{\"error\":\"refused\"}"));
    auto client = federationClient();
    bool mayHaveArrived = false;
    // Reads use match day 1 and uploads game 3, on the road the row gives.
    const QString text = test_cycleballclient::textOfEnd(*client, operation == Operation::Send, silent,
                                                         mayHaveArrived);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!mayHaveArrived);
    QVERIFY2(text.contains(says) && text.endsWith(advice), qPrintable(text));
    // Neither the request path nor the service's body appears in the text.
    QVERIFY2(!text.contains(QStringLiteral("/api/")) && !text.contains(QStringLiteral("refused\"")),
             qPrintable(text));
    // Standard HTTP reason phrases for these statuses must not appear.
    for (const char* phrase : { "Forbidden", "Not Found", "Unauthorized", "Conflict", "Too Many" })
        QVERIFY2(!text.contains(QLatin1String(phrase)), qPrintable(text));
    // Refusals are asked once, while 429 and 5xx rows use every attempt.
    QCOMPARE(m_server->requestsFor(path).size(), attempts);
}

void TestCycleballClient::laterAttemptIsToldAsThatAttempts_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("english");
    // The "maybe arrived" wording.
    QTest::addColumn<QString>("maybe");   // the verdict
    // The later attempt's failure, told as that attempt's.
    QTest::addColumn<QString>("later");   // the later attempt's failure, told as that attempt's
    // Words a "maybe arrived" text must never contain.
    QTest::addColumn<QString>("notSent"); // what no text of a maybe-arrived holds

    for (const bool silent : { false, true }) {
        const QByteArray road = silent ? "silent, " : "waited, ";
        QTest::newRow((road + "German").constData())
            << silent << false << "vielleicht beim Dienst angekommen: ein Versuch hat ihn erreicht"
            << "Ein weiterer Versuch scheiterte: Die sichere Verbindung (TLS) zu 127.0.0.1"
            << "nicht gesendet";
        QTest::newRow((road + "English").constData())
            << silent << true << "may have reached the service: one attempt reached it"
            << "A further attempt failed: The secure connection (TLS) to 127.0.0.1"
            << "not sent";
    }
}

// An upload whose first attempt reached the service and lost its answer,
// and whose next attempts failed before their request went out (the
// service's TLS handshake never ended): the result may have arrived, and
// the later attempts' failure is told as theirs, never as a request that
// was not sent.
void TestCycleballClient::laterAttemptIsToldAsThatAttempts()
{
    QFETCH(bool, silent);
    QFETCH(bool, english);
    QFETCH(QString, maybe);
    QFETCH(QString, later);
    QFETCH(QString, notSent);

    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    LoopbackHttpServer service;
    service.useTls(m_certificate.certificate, m_certificate.key);
    QVERIFY(service.start());
    const quint16 port = service.serverPort();
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    // The first request reaches the service, and its connection is dropped without an answer.
    service.setAnswer(path, LoopbackAnswer::drop());
    // Once the first request is in, the port takes connections that never
    // speak TLS.
    QTcpServer mute;
    // The swap waits for the event loop, so it happens after the service has handled the request.
    // The service is then closed and a QTcpServer takes the same port, accepting connections and
    // never starting TLS.
    service.onRequest = [&service, &mute, port](const testsupport::LoopbackRequest&) {
        QTimer::singleShot(0, &mute, [&service, &mute, port] {
            service.close();
            mute.listen(QHostAddress::LocalHost, port);
        });
    };
    qputenv(HttpEngine::trustedCaVariable, m_certificate.certificateFile.toLocal8Bit());
    const auto restore = qScopeGuard([] { qunsetenv(HttpEngine::trustedCaVariable); });
    CycleballEU::setServiceRootForTests(service.url(QStringLiteral("/")));
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    // Each attempt after the swap ends at 3 s while its handshake waits.
    timing.timeoutMs = 3000;
    timing.totalMs = 600000;
    HttpEngine::setTiming(timing);
    CycleballEU::setWaitLimitMs(testsupport::machineWaitMs);
    auto client = federationClient();
    test_cycleballclient::Upload upload;
    test_cycleballclient::uploadGame3(*client, silent, upload);
    if (QTest::currentTestFailed())
        return;
    // If the first attempt never reached the service, nothing can have arrived and the case does
    // not apply.
    if (service.requestsFor(path).isEmpty())
        QSKIP("the first attempt did not reach the service within its time on this machine");
    // The port was switched over, so the later attempts met the server that never starts TLS.
    QVERIFY(mute.isListening());
    const QString& text = upload.text;
    QVERIFY(upload.mayHaveArrived);
    QVERIFY2(text.contains(maybe) && text.contains(later), qPrintable(text));
    QVERIFY2(!text.contains(notSent), qPrintable(text));
    // The service got the upload only once, from the first attempt.
    QCOMPARE(service.requestsFor(path).size(), 1);
}

void TestCycleballClient::lostAnswerOutweighsALaterEnd_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("english");
    // The answer to the second attempt.
    QTest::addColumn<LoopbackAnswer>("later");  // what the second attempt meets
    // %1 is filled in with the server's port before the check.
    QTest::addColumn<QString>("told");          // that attempt's reason, told as its

    const LoopbackAnswer redirect = LoopbackAnswer::rawBytes(
        "HTTP/1.1 307 Temporary Redirect\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
    for (const bool silent : { false, true }) {
        const QByteArray road = silent ? "silent, " : "waited, ";
        // Each refusal status on both roads. 401 is told as a log-in being asked for, the others
        // as a refused request.
        for (const int status : { 400, 401, 403, 404, 409, 410, 422 })
            QTest::newRow((road + QByteArray::number(status)).constData())
                << silent << false << LoopbackAnswer::withStatus(status, "{\"error\":\"refused\"}")
                << (status == 401 ? QStringLiteral("Ein weiterer Versuch scheiterte: 127.0.0.1:%1 "
                                                   "verlangt eine Anmeldung.")
                                  : QStringLiteral("Ein weiterer Versuch scheiterte: 127.0.0.1:%1 hat "
                                                   "die Anfrage abgelehnt (HTTP-Status ")
                                        + QString::number(status) + QStringLiteral(")."));
        // A 307 on the second attempt is not followed, and its target is named.
        QTest::newRow((road + "redirect").constData())
            << silent << false << redirect
            << QStringLiteral("Ein weiterer Versuch scheiterte: 127.0.0.1 leitet auf "
                              "http://127.0.0.1:%1/elsewhere um; der Umleitung wurde nicht gefolgt.");
        QTest::newRow((road + "409, English").constData())
            << silent << true << LoopbackAnswer::withStatus(409)
            << QStringLiteral("A further attempt failed: 127.0.0.1:%1 refused the request (HTTP "
                              "status 409).");
    }
}

// The first attempt of an upload reaches the service and its answer is
// lost; the next is refused or redirected. The service may hold the result
// (a 409 may say just that): the upload may have arrived, and the refusal
// is told as the later attempt's, never as the service's verdict on the
// result or on the PIN.
void TestCycleballClient::lostAnswerOutweighsALaterEnd()
{
    QFETCH(bool, silent);
    QFETCH(bool, english);
    QFETCH(LoopbackAnswer, later);
    QFETCH(QString, told);

    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    const QString path = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    // The first request's connection is dropped. The second gets the row's answer.
    m_server->setAnswers(path, { LoopbackAnswer::drop(), later });
    auto client = federationClient();
    test_cycleballclient::Upload upload;
    test_cycleballclient::uploadGame3(*client, silent, upload);
    if (QTest::currentTestFailed())
        return;
    const QString& text = upload.text;
    QVERIFY(upload.mayHaveArrived);
    const QString maybe = english ? QStringLiteral("may have reached the service: one attempt reached it")
                                  : QStringLiteral("vielleicht beim Dienst angekommen: ein Versuch hat ihn erreicht");
    QVERIFY2(text.contains(maybe), qPrintable(text));
    QVERIFY2(text.contains(told.arg(m_server->serverPort())), qPrintable(text));
    // No word of a verdict about the result itself: not the PIN, not refused, not unknown, not
    // "not sent".
    for (const char* verdict : { "PIN", "nicht angenommen", "kennt dieses Spiel nicht", "nicht gesendet",
                                 "not sent", "did not accept" })
        QVERIFY2(!text.contains(QLatin1String(verdict)), qPrintable(text));
    // Two requests: the dropped one and the one answered with a refusal or redirect. That answer
    // ends the retries.
    QCOMPARE(m_server->requestsFor(path).size(), 2);
}

void TestCycleballClient::answerThatIsNotWhatWasReadIsTold_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<LoopbackAnswer>("answer");
    // An empty value means the read succeeds with no error.
    QTest::addColumn<QString>("says");    // what came instead; empty: no error
    QTest::addColumn<QString>("advice");  // how it closes

    // A sign-in page returned as a 200 HTML answer.
    const LoopbackAnswer signIn = LoopbackAnswer::ok(
        "<!DOCTYPE html><html><body><form>Bitte anmelden</form></body></html>", "text/html");
    const LoopbackAnswer empty = LoopbackAnswer::ok(QByteArray(), "application/json");
    // A 204 with no body.
    const LoopbackAnswer noContent =
        LoopbackAnswer::rawBytes("HTTP/1.1 204 No Content\r\n\r\n");
    const QString later = QStringLiteral("Bitte später noch einmal versuchen.");
    const QString login = QStringLiteral("Bitte prüfen, ob das Netz zuerst eine Anmeldung im Browser "
                                         "verlangt (etwa das WLAN eines Hotels oder einer Halle), und "
                                         "es dann noch einmal versuchen.");
    const QString day = QStringLiteral("127.0.0.1 hat keinen Spieltag geschickt, sondern ");
    QTest::newRow("match day, HTML 200") << false << Operation::Matchday << signIn
                                         << day + "eine Webseite." << login;
    QTest::newRow("match day, empty 200") << false << Operation::Matchday << empty
                                          << day + "eine leere Antwort." << later;
    QTest::newRow("match day, 204") << false << Operation::Matchday << noContent
                                    << day + "eine leere Antwort." << later;
    // JSON of the wrong shape: an object with no games field.
    QTest::newRow("match day, {}") << false << Operation::Matchday << test_cycleballclient::json("{}")
                                   << day + "Daten in einer anderen Form." << later;
    QTest::newRow("match day, no games") << false << Operation::Matchday
                                         << test_cycleballclient::json("{\"start\":\"2024-03-02T10:00:00\"}")
                                         << day + "Daten in einer anderen Form." << later;
    // A list where a match day object is expected.
    QTest::newRow("match day, a list") << false << Operation::Matchday << test_cycleballclient::json("[]")
                                       << day + "Daten in einer anderen Form." << later;
    QTest::newRow("match day, not JSON") << false << Operation::Matchday
                                         << test_cycleballclient::json("{\"games\": [ nonsense")
                                         << day + "Daten, die nicht zu lesen sind." << later;
    // An object with an empty games list is a valid match day with no games.
    QTest::newRow("match day without games") << false << Operation::Matchday
                                             << test_cycleballclient::json("{\"games\":[]}") << QString()
                                             << QString();
    // The sign-in advice suggests a network asking for a browser log-in first.
    QTest::newRow("match day, HTML 200, English")
        << true << Operation::Matchday << signIn << "127.0.0.1 did not send a match day but a web page."
        << "Please check whether the network first asks for a sign-in in the browser (such as the "
           "Wi-Fi of a hotel or a sports hall), and then try again.";
    QTest::newRow("match day, 204, English") << true << Operation::Matchday << noContent
                                             << "127.0.0.1 did not send a match day but an empty answer."
                                             << "Please try again later.";
    // The leagues read names its own data kind in the text.
    QTest::newRow("leagues, an object") << false << Operation::Leagues << test_cycleballclient::json("{}")
                                        << "127.0.0.1 hat keine Liste der Ligen und Turniere geschickt, "
                                           "sondern Daten in einer anderen Form."
                                        << later;
    QTest::newRow("leagues, HTML 200") << false << Operation::Leagues << signIn
                                       << "keine Liste der Ligen und Turniere geschickt, sondern eine "
                                          "Webseite."
                                       << login;
    QTest::newRow("teams, an object") << false << Operation::LeagueTeams << test_cycleballclient::json("{}")
                                      << "keine Liste der Mannschaften geschickt, sondern Daten in einer "
                                         "anderen Form."
                                      << later;
    QTest::newRow("clubs, 204") << false << Operation::Clubs << noContent
                                << "keine Liste der Vereine geschickt, sondern eine leere Antwort."
                                << later;
    QTest::newRow("clubs, an object, English")
        << true << Operation::Clubs << test_cycleballclient::json("{\"clubs\":[]}")
        << "did not send a list of clubs but data of another form." << "Please try again later.";
}

// A read takes only what it asked for: an HTML page (a network's sign-in
// page), an empty answer, a 204, JSON of another form are told as what
// they are, with what to do - never in the JSON reader's words, and never
// as an empty match day or list. A match day without games is one.
void TestCycleballClient::answerThatIsNotWhatWasReadIsTold()
{
    QFETCH(bool, english);
    QFETCH(Operation, operation);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QString, says);
    QFETCH(QString, advice);

    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    // The path each operation reads, which the answer is placed on.
    const QString path = operation == Operation::Matchday ? test_cycleballclient::matchdayPath(1)
        : operation == Operation::Leagues                 ? QStringLiteral("/api/leagues")
        : operation == Operation::LeagueTeams             ? QStringLiteral("/api/leagues/bl-1/teams")
                                                          : QStringLiteral("/api/clubs");
    m_server->setAnswer(path, answer);
    auto client = federationClient();
    // Starts at -1, so only a read that really returned nothing gives 0.
    int found = -1;
    switch (operation) {
    case Operation::Matchday:
        found = client->getMatchday(1, true).games.size();
        break;
    case Operation::Leagues:
        found = client->getLeagues().size();
        break;
    case Operation::LeagueTeams:
        found = client->getTeams().size();
        break;
    default:
        found = client->getClubs(nullptr).size();
        break;
    }
    const QString text = client->errorText();
    // Every row returns no items: neither a failure nor a valid empty answer yields any.
    QCOMPARE(found, 0);
    // None of these answers is retried: exactly one request.
    QCOMPARE(m_server->requestsFor(path).size(), 1);
    if (says.isEmpty()) {
        QVERIFY2(text.isEmpty(), qPrintable(text));
        return;
    }
    QVERIFY2(text.contains(says) && text.endsWith(advice), qPrintable(text));
    const QString please = english ? QStringLiteral("Please ") : QStringLiteral("Bitte ");
    QVERIFY2(text.count(please) == 1, qPrintable(text));
    // Words that a JSON parser's error message could contain must not reach the user.
    for (const char* reader : { "offset", "code=", "illegal", "Ungültiger Wert", "garbage" })
        QVERIFY2(!text.contains(QLatin1String(reader)), qPrintable(text));
}

// A server sends a second answer on a kept connection after the match
// day's, just as the next read goes out. Each read of the service goes on
// a connection of its own: the stray answer never becomes the next read's
// (an empty match day), which reads its own.
void TestCycleballClient::strayAnswerOnAKeptConnectionIsNoReadsAnswer()
{
    const QByteArray stray = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
    // Builds a whole HTTP answer with an exact Content-Length for a body.
    const auto answerOf = [](const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const QByteArray first = answerOf(test_cycleballclient::matchdayJson(
        "2024-03-02T10:00:00", R"({"number":3,"teamA":"Halle","teamB":"Gera"})"));
    const QByteArray second = answerOf(test_cycleballclient::matchdayJson(
        "2024-03-09T10:00:00", R"({"number":7,"teamA":"Day","teamB":"Two"})"));
    QTcpServer service;
    QVERIFY(service.listen(QHostAddress::LocalHost));
    int connections = 0;
    // Each accepted connection gets its own counter and buffer, shared by its readyRead handler.
    connect(&service, &QTcpServer::newConnection, &service, [&] {
        while (QTcpSocket* socket = service.nextPendingConnection()) {
            ++connections;
            auto served = std::make_shared<int>(0);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [=] {
                *buffer += socket->readAll();
                // Each request head ends with a blank line. GET requests carry no body, so
                // removing the head leaves the next request, if any.
                for (int end; (end = buffer->indexOf("\r\n\r\n")) >= 0;) {
                    const QByteArray head = buffer->left(end);
                    buffer->remove(0, end + 4);
                    // Whatever came after an answer on this connection goes
                    // out just before the next one.
                    if ((*served)++ > 0)
                        socket->write(stray);
                    // The request line for match day 1 holds "/matchdays/1 " with its trailing
                    // blank, so paths such as /matchdays/10 do not match.
                    socket->write(head.contains("/matchdays/1 ") ? first : second);
                }
            });
        }
    });
    CycleballEU::setServiceRootForTests(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(service.serverPort())));
    auto client = federationClient();
    // Match day 1 is read on the first connection.
    QCOMPARE(client->getMatchday(1, true).games.size(), 1);
    const CycleballEU::Matchday day = client->getMatchday(2, true);
    QVERIFY2(client->errorText().isEmpty(), qPrintable(client->errorText()));
    QCOMPARE(test_cycleballclient::describe(day.games), QStringList({ "7 Day-Two -1:-1 -1:-1 -" }));
    // Two connections: each read opened its own, so the stray answer was never written and match
    // day 2 got its own answer.
    QCOMPARE(connections, 2);
}

void TestCycleballClient::statusIsTheOneTheLibraryRead_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("says");

    // Both read and upload must end in the 403 text, not in success.
    QTest::newRow("read") << Operation::Matchday << false
                          << "hat die Anfrage abgelehnt (HTTP-Status 403). Bitte später noch einmal versuchen.";
    QTest::newRow("waited upload") << Operation::Send << false
                                   << "die PIN ist falsch oder berechtigt nicht zu diesem Wettbewerb "
                                      "(HTTP-Status 403). Bitte die PIN prüfen.";
    QTest::newRow("silent upload") << Operation::Send << true
                                   << "die PIN ist falsch oder berechtigt nicht zu diesem Wettbewerb "
                                      "(HTTP-Status 403). Bitte die PIN prüfen.";
}

// A status line with two blanks before its status: the status is the one
// the transfer library read (403), never a success with the refusal's body
// nor an unconfirmed upload.
void TestCycleballClient::statusIsTheOneTheLibraryRead()
{
    QFETCH(Operation, operation);
    QFETCH(bool, silent);
    QFETCH(QString, says);

    // The body is a valid match day, so only the status decides that this is a refusal.
    const QByteArray body = test_cycleballclient::matchdayJson("2024-03-02T10:00:00", "");
    const QString path = operation == Operation::Send
        ? QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3")
        : test_cycleballclient::matchdayPath(1);
    // The status line has two blanks before 403.
    m_server->setAnswer(path, LoopbackAnswer::rawBytes("HTTP/1.1  403 Odd\r\nContent-Type: application/json\r\n"
                                                       "Content-Length: "
                                                       + QByteArray::number(body.size()) + "\r\n\r\n" + body));
    auto client = federationClient();
    bool mayHaveArrived = false;
    const QString text = test_cycleballclient::textOfEnd(*client, operation == Operation::Send, silent,
                                                         mayHaveArrived);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!mayHaveArrived);
    QVERIFY2(text.endsWith(says), qPrintable(text));
    // The waited road stores the status the library read.
    if (!silent)
        QCOMPARE(client->httpStatus(), 403);
    // A 403 is not retried.
    QCOMPARE(m_server->requestsFor(path).size(), 1);
}

void TestCycleballClient::failedAnswerOfAReadSaysWhatToDo_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<QString>("says");    // what failed
    QTest::addColumn<QString>("advice");  // how it closes

    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // Content-Length 40 with far fewer bytes sent before the cut.
    LoopbackAnswer cut = LoopbackAnswer::rawBytes(head + "Content-Length: 40\r\n\r\n{\"start\":");
    cut.cutAfterBytes = cut.raw.size();
    // A body of 4002 bytes, over the 1000-byte memory limit set below.
    const LoopbackAnswer large = test_cycleballclient::json("[" + QByteArray(4000, ' ') + "]");
    // A brotli-coded answer, a coding the request did not ask for.
    const LoopbackAnswer coded =
        LoopbackAnswer::rawBytes(head + "Content-Encoding: br\r\nContent-Length: 2\r\n\r\n{}");
    // A redirect to another host, which a read does not follow.
    const LoopbackAnswer redirect = LoopbackAnswer::rawBytes(
        "HTTP/1.1 302 Found\r\nLocation: https://login.example.invalid/\r\nContent-Length: 0\r\n\r\n");
    const QString later = QStringLiteral("Bitte später noch einmal versuchen.");
    const QString address = QStringLiteral("Bitte die Internetverbindung und die Adresse prüfen.");
    QTest::newRow("cut") << false << cut << "ist unvollständig und wurde verworfen." << later;
    QTest::newRow("too large") << false << large << "ist größer als" << later;
    QTest::newRow("coding not asked for") << false << coded << "kodiert, was nicht angefordert wurde"
                                          << later;
    QTest::newRow("redirect") << false << redirect << "leitet auf https://login.example.invalid/ um"
                              << address;
    const LoopbackAnswer login =
        LoopbackAnswer::rawBytes("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
    QTest::newRow("a log-in asked for") << false << login << "verlangt eine Anmeldung." << later;
    // An answer that trickles in almost stopped, and one whose
    // compression is damaged (an invalid deflate block after a gzip head).
    LoopbackAnswer trickle = test_cycleballclient::json("[" + QByteArray(200, ' ') + "]");
    // One byte every 150 ms, about 7 bytes a second, well under the 64 bytes per second the stall
    // rule below requires.
    trickle.chunkSize = 1;
    trickle.chunkIntervalMs = 150;
    QTest::newRow("stalled") << false << trickle << "sendet kaum noch Daten" << later;
    // Only the header bytes make this a gzip stream, as its Content-Encoding says.
    const QByteArray damaged("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff\xff\xff\xff", 14);
    const LoopbackAnswer broken = LoopbackAnswer::rawBytes(
        head + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(damaged.size()) + "\r\n\r\n"
        + damaged);
    QTest::newRow("damaged compression") << false << broken << "ist beschädigt (Komprimierung)" << later;
    QTest::newRow("damaged compression, English") << true << broken << "damaged" << "Please try again later.";
    QTest::newRow("cut, English") << true << cut << "is incomplete" << "Please try again later.";
    QTest::newRow("redirect, English") << true << redirect << "login.example.invalid"
                                       << "Please check the internet connection and the address.";
}

// A read whose answer failed on its way (cut, too large, in a coding not
// asked for, a redirect not followed, a log-in asked for) says what failed and closes with
// what to do, once.
void TestCycleballClient::failedAnswerOfAReadSaysWhatToDo()
{
    QFETCH(bool, english);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(QString, says);
    QFETCH(QString, advice);

    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    // The client keeps at most 1000 bytes of an answer in memory. The limits go back to default
    // when the case ends.
    HttpEngine::Limits limits;
    limits.memoryBytes = 1000;
    HttpEngine::setLimits(limits);
    const auto unlimit = qScopeGuard([] { HttpEngine::setLimits(HttpEngine::Limits()); });
    // An answer bringing less than 64 bytes in a second has almost stopped.
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    // An answer that brings fewer than 64 bytes in a 1000 ms window has almost stopped.
    timing.stallWindowMs = 1000;
    timing.stallBytes = 64;
    HttpEngine::setTiming(timing);
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), answer);
    auto client = federationClient();
    client->getMatchday(1, true);
    const QString text = client->errorText();
    QVERIFY2(text.contains(says) && text.endsWith(advice), qPrintable(text));
    const QString please = english ? QStringLiteral("Please ") : QStringLiteral("Bitte ");
    QVERIFY2(text.count(please) == 1, qPrintable(text));
}

void TestCycleballClient::noTextContradictsItsVerdict_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("service");  // "answer": the answer below; "closed": no connection
    QTest::addColumn<LoopbackAnswer>("answer");
    // Whether the client's wait ends before the engine's attempts do.
    QTest::addColumn<bool>("givesUp");     // the client's wait ends before the engine's attempts

    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // A 200 head whose body is cut before its promised length.
    LoopbackAnswer cutBody = LoopbackAnswer::rawBytes(head + "Content-Length: 20\r\n\r\n{\"ok\":");
    cutBody.cutAfterBytes = cutBody.raw.size();
    const struct
    {
        const char* name;
        QString service;
        LoopbackAnswer answer;
        bool givesUp;
    } ends[] = {
        { "no connection", QStringLiteral("closed"), LoopbackAnswer::drop(), false },
        { "connection dropped", QStringLiteral("answer"), LoopbackAnswer::drop(), false },
        { "answer cut", QStringLiteral("answer"), cutBody, false },
        { "no answer, the wait gives up", QStringLiteral("answer"), LoopbackAnswer::stall(), true },
        { "403", QStringLiteral("answer"), LoopbackAnswer::withStatus(403), false },
        { "404", QStringLiteral("answer"), LoopbackAnswer::withStatus(404), false },
        { "429", QStringLiteral("answer"), LoopbackAnswer::withStatus(429), false },
        { "500", QStringLiteral("answer"), LoopbackAnswer::withStatus(500), false },
        { "taken without 2xx", QStringLiteral("answer"), LoopbackAnswer::withStatus(304), false },
    };
    for (const auto& end : ends) {
        QTest::newRow((QByteArray("waited upload, ") + end.name).constData())
            << Operation::Send << false << end.service << end.answer << end.givesUp;
        // A silent upload is added only for rows where no wait has to end it.
        if (!end.givesUp)
            QTest::newRow((QByteArray("silent upload, ") + end.name).constData())
                << Operation::Send << true << end.service << end.answer << false;
        QTest::newRow((QByteArray("read, ") + end.name).constData())
            << Operation::Matchday << false << end.service << end.answer << end.givesUp;
    }
}

// Whatever end an upload or a read comes to, its text says one thing: a
// "maybe arrived" never says that the request was not sent.
void TestCycleballClient::noTextContradictsItsVerdict()
{
    QFETCH(Operation, operation);
    QFETCH(bool, silent);
    QFETCH(QString, service);
    QFETCH(LoopbackAnswer, answer);
    QFETCH(bool, givesUp);

    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // A closed port for the no-connection row. Other rows use m_server.
    if (service == QLatin1String("closed"))
        CycleballEU::setServiceRootForTests(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)));
    const QString path = operation == Operation::Send
        ? QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3")
        : test_cycleballclient::matchdayPath(1);
    m_server->setAnswer(path, answer);
    // An attempt of 600 s and a wait of 1.5 s: the client's wait ends the stalled request.
    if (givesUp) {
        HttpEngine::Timing timing = test_cycleballclient::quickTiming();
        timing.timeoutMs = 600000;
        timing.totalMs = 1200000;
        HttpEngine::setTiming(timing);
        CycleballEU::setWaitLimitMs(1500);
    }
    auto client = federationClient();
    bool mayHaveArrived = false;
    const QString text = test_cycleballclient::textOfEnd(*client, operation == Operation::Send, silent,
                                                         mayHaveArrived);
    QVERIFY(!QTest::currentTestFailed());
    // Every end leaves the user a text.
    QVERIFY(!text.isEmpty());
    // No text may both say "maybe arrived" and say "not sent".
    QVERIFY2(!(text.contains(QStringLiteral("vielleicht")) && text.contains(QStringLiteral("nicht gesendet"))),
             qPrintable(text));
}

void TestCycleballClient::usersRequestGoesAheadOfThePoll_data()
{
    // The poll is answered with a stall, or with a match day after 1 s.
    QTest::addColumn<LoopbackAnswer>("polled");  // the service's answer to the poll
    QTest::addColumn<Operation>("operation");    // what the user does meanwhile: Send or Matchday
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("english");
    // The exact text the poll receives when it is given up for the user's request.
    QTest::addColumn<QString>("givenUp");        // what the poll is told when given up

    const QString de = QStringLiteral("Die Anfrage an 127.0.0.1 wurde abgebrochen, weil eine vom "
                                      "Benutzer gestartete Anfrage Vorrang hatte.");
    const QString en = QStringLiteral("The request to 127.0.0.1 was cancelled because a request "
                                      "the user started took precedence.");
    LoopbackAnswer slow = test_cycleballclient::json(test_cycleballclient::matchdayJson(
        "2024-03-02T10:00:00", R"({"number":4,"teamA":"X","teamB":"Y","goalsA":1,"goalsB":0})"));
    // The slow answer takes 1 s, long enough for the user's request to start while the poll is
    // out.
    slow.delayMs = 1000;
    QTest::newRow("silent service, waited upload")
        << LoopbackAnswer::stall() << Operation::Send << false << false << de;
    QTest::newRow("silent service, silent upload")
        << LoopbackAnswer::stall() << Operation::Send << true << false << de;
    QTest::newRow("silent service, waited read")
        << LoopbackAnswer::stall() << Operation::Matchday << false << false << de;
    QTest::newRow("silent service, waited upload, English")
        << LoopbackAnswer::stall() << Operation::Send << false << true << en;
    QTest::newRow("slow service, waited upload") << slow << Operation::Send << false << false << de;
    QTest::newRow("slow service, silent upload") << slow << Operation::Send << true << false << de;
}

// The live link's poll is nobody's wait: an upload or a read the user
// starts while it is out goes to the service at once and gets its verdict;
// the poll, given up for it, answers once as a failed read, and its next
// turn reads as before.
void TestCycleballClient::usersRequestGoesAheadOfThePoll()
{
    QFETCH(LoopbackAnswer, polled);
    QFETCH(Operation, operation);
    QFETCH(bool, silent);
    QFETCH(bool, english);
    QFETCH(QString, givenUp);

    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    // Neither the poll's attempt nor its read ends by itself while the
    // test runs.
    HttpEngine::Timing timing = test_cycleballclient::quickTiming();
    // The attempt is 10 and the total 40 times the machine wait, so the engine ends nothing while
    // the case runs.
    timing.timeoutMs = 10 * testsupport::machineWaitMs;
    timing.totalMs = 40 * testsupport::machineWaitMs;
    HttpEngine::setTiming(timing);
    // The poll's own limit is 4 times the machine wait, so the poll does not end by itself either.
    CycleballEU::setWaitLimitMs(4 * testsupport::machineWaitMs);
    const QString uploadPath = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/3");
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), polled);
    m_server->setAnswer(uploadPath, test_cycleballclient::json("{}"));
    m_server->setAnswer(test_cycleballclient::matchdayPath(2),
                        test_cycleballclient::json(test_cycleballclient::matchdayJson(
                            "2024-03-09T10:00:00", R"({"number":7,"teamA":"Halle","teamB":"Gera"})")));

    auto poller = federationClient();
    struct Answer
    {
        bool ok;
        int games;
        QString error;
    };
    QList<Answer> answers;
    connect(poller.get(), &CycleballEU::matchdayRead, this,
            [&answers](int, bool ok, const CycleballEU::Matchday& matchday, const QString& error) {
                answers.append({ ok, int(matchday.games.size()), error });
            });
    // The poll is queued. The test waits until the server has it, so it is out when the user acts.
    QVERIFY(poller->requestMatchday(1));
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsFor(test_cycleballclient::matchdayPath(1)).isEmpty(),
                             testsupport::machineWaitMs);

    // The user's own wait, as long as a loaded machine may need.
    CycleballEU::setWaitLimitMs(testsupport::machineWaitMs);
    auto client = federationClient();
    if (operation == Operation::Matchday) {
        // The user's read goes ahead of the stalled poll and gets its answer.
        const CycleballEU::Matchday day = client->getMatchday(2, true);
        QVERIFY2(client->errorText().isEmpty(), qPrintable(client->errorText()));
        QCOMPARE(test_cycleballclient::describe(day.games), QStringList { "7 Halle-Gera -1:-1 -1:-1 -" });
    } else {
        QSignalSpy sent(client.get(), &CycleballEU::matchSent);
        CycleballEU::Game game;
        game.number = 3;
        game.goalsA = 2;
        game.goalsB = 1;
        // A waited upload must succeed. A silent one must be queued and report success.
        const bool taken = client->sendMatch(game, 1, QStringLiteral("4711"), silent);
        QVERIFY2(taken, qPrintable(client->errorText()));
        if (silent) {
            QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, testsupport::machineWaitMs);
            QVERIFY2(sent.at(0).at(1).toBool(), qPrintable(sent.at(0).at(2).toString()));
        }
        // The upload reached the service once.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsFor(uploadPath).size(), 1, testsupport::machineWaitMs);
    }

    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, testsupport::machineWaitMs);
    // A stalled poll is always given up. A slow one may instead have finished first, and then only
    // a failed answer is checked.
    if (polled.kind == LoopbackAnswer::Kind::Stall || !answers.at(0).ok) {
        QVERIFY(!answers.at(0).ok);
        QCOMPARE(answers.at(0).error, givenUp);
        QCOMPARE(answers.at(0).games, 0);
    }
    // Given up, not tried again by the engine: the poll's next turn asks anew.
    QCOMPARE(m_server->requestsFor(test_cycleballclient::matchdayPath(1)).size(), 1);
    m_server->setAnswer(test_cycleballclient::matchdayPath(1), test_cycleballclient::json(
                                                                   test_cycleballclient::matchdayJson("2024-03-02T10:00:00", "{\"number\":4}")));
    // The next poll asks anew, gets the new answer, and its one game.
    QVERIFY(poller->requestMatchday(1));
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, testsupport::machineWaitMs);
    QVERIFY2(answers.at(1).ok, qPrintable(answers.at(1).error));
    QCOMPARE(answers.at(1).games, 1);
    // Once the engine is idle, no third answer is due.
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QCOMPARE(answers.size(), 2);
}

void TestCycleballClient::matchdayBeyondWhatItHoldsIsRefused_data()
{
    QTest::addColumn<int>("games");
    QTest::addColumn<int>("teams");
    // Empty objects make the million-game page small per game.
    QTest::addColumn<bool>("empty");     // the games are empty objects
    // Read by requestMatchday, not waited for.
    QTest::addColumn<bool>("polled");    // read by the poll, not waited for
    QTest::addColumn<bool>("accepted");

    const int games = CycleballEU::maxMatchdayGames;
    const int teams = CycleballEU::maxMatchdayTeams;
    // At exactly maxMatchdayGames games the page is accepted.
    QTest::newRow("as many games as a match day holds") << games << 2 << false << false << true;
    QTest::newRow("one game more") << games + 1 << 2 << false << false << false;
    QTest::newRow("as many teams as a match day lists") << 1 << teams << false << false << true;
    QTest::newRow("one team more") << 1 << teams + 1 << false << false << false;
    // A million empty games must be refused before any game is parsed.
    QTest::newRow("a million empty games") << 1000000 << 0 << true << false << false;
    QTest::newRow("as many games, polled") << games << 2 << false << true << true;
    QTest::newRow("one game more, polled") << games + 1 << 2 << false << true << false;
    QTest::newRow("a million empty games, polled") << 1000000 << 0 << true << true << false;
}

// A match day is one group of a day: a page with more games than that
// can hold (or more teams than its games name) is no match day. It is
// refused as a page of another kind, before any game is read, so that
// nothing is logged game by game and the previous match day stays.
void TestCycleballClient::matchdayBeyondWhatItHoldsIsRefused()
{
    QFETCH(int, games);
    QFETCH(int, teams);
    QFETCH(bool, empty);
    QFETCH(bool, polled);
    QFETCH(bool, accepted);

    QByteArray gameList;
    // Reserves about 3 or 40 bytes per game, the length of one entry.
    gameList.reserve(empty ? 3 * games : 40 * games);
    // Games are numbered from 0 and separated by commas. Empty entries are "{}".
    for (int i = 0; i < games; ++i) {
        if (i > 0)
            gameList += ',';
        gameList += empty ? QByteArray("{}")
                          : "{\"number\":" + QByteArray::number(i) + ",\"teamA\":\"A\",\"teamB\":\"B\"}";
    }
    // Teams named T0, T1 and so on.
    QByteArray teamList = "[";
    for (int i = 0; i < teams; ++i)
        teamList += (i > 0 ? ",{\"name\":\"T" : "{\"name\":\"T") + QByteArray::number(i) + "\"}";
    teamList += ']';
    m_server->setAnswer(test_cycleballclient::matchdayPath(1),
                        test_cycleballclient::json(test_cycleballclient::matchdayJson(
                            "2024-03-02T10:00:00", R"({"number":1,"teamA":"X","teamB":"Y"})")));
    m_server->setAnswer(test_cycleballclient::matchdayPath(2),
                        test_cycleballclient::json(test_cycleballclient::matchdayJson("2024-03-09T10:00:00",
                                                                                      gameList, teamList)));
    auto client = federationClient();
    // Match day 1 is read first, so a refused match day 2 has a previous one to keep.
    client->getMatchday(1, true);
    QCOMPARE(client->errorText(), QString());

    bool ok = false;
    int read = -1;
    QString error;
    // Held in a unique_ptr, so the capture ends at reset, before the assertions.
    std::unique_ptr<LogCapture> log = std::make_unique<LogCapture>();
    if (polled) {
        int answers = 0;
        connect(client.get(), &CycleballEU::matchdayRead, this,
                [&](int, bool answerOk, const CycleballEU::Matchday& matchday, const QString& answerError) {
                    ++answers;
                    ok = answerOk;
                    read = matchday.games.size();
                    error = answerError;
                });
        // The poll must be queued, and it answers through matchdayRead exactly once.
        QVERIFY(client->requestMatchday(2));
        QTRY_COMPARE_WITH_TIMEOUT(answers, 1, testsupport::machineWaitMs);
    } else {
        const CycleballEU::Matchday day = client->getMatchday(2, true);
        error = client->errorText();
        ok = error.isEmpty();
        read = day.games.size();
    }
    // Lines logged per game or per team. A refused page must have logged none.
    const QStringList perGame = log->containing(QStringLiteral("  game "));
    const QStringList perTeam = log->containing(QStringLiteral("  team "));
    log.reset();

    // An accepted page gives every game, and on the waited road every team too.
    if (accepted) {
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(read, games);
        if (!polled)
            QCOMPARE(client->teams().size(), teams);
        return;
    }
    QVERIFY(!ok);
    // A refused page is told as data of another form, with "try later".
    QCOMPARE(error, QStringLiteral("127.0.0.1 hat keinen Spieltag geschickt, sondern Daten in einer "
                                   "anderen Form. Bitte später noch einmal versuchen."));
    QCOMPARE(perGame, QStringList());
    QCOMPARE(perTeam, QStringList());
    if (polled) {
        // The poll's failure carries no games.
        QCOMPARE(read, 0);
    } else {
        // The match day read before stays.
        QCOMPARE(read, 1);
        QCOMPARE(client->currentMatchday().games.value(0).teamA, QStringLiteral("X"));
    }
}

// The test runs through testsupport::runTest with this test class.
int main(int argc, char** argv) { return testsupport::runTest<TestCycleballClient>(argc, argv); }
#include "test_cycleballclient.moc"
