// The live link of a match group with the results service, against a
// loopback service: pairing of games and matches, the group's match-day
// number, the upload with its PIN, what is sent for a result, the download
// signals, polling, results that did not reach the service and are sent
// again, and the PIN kept out of the log. Then the group editor's switch.

#include "closeduringwait.h"
#include "dialoganswerer.h"
#include "machinewait.h"
#include "logcapture.h"
#include "loopbackhttpserver.h"
#include "loopbackproxy.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatchday.h"
#include "competition/teskmatchgroup.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchtable.h"
#include "online/cycleballeu.h"
#include "online/cycleballlive.h"
#include "online/httpengine.h"
#include "online/diagnosisrun.h"
#include "online/ui/cycleballfrontend.h"
#include "db/ui/messageboxprompt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QKeyEvent>
#include <algorithm>
#include <atomic>
#include <memory>

using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackRequest;
using testsupport::RecordingPrompt;

namespace test_cycleballlive {

const QString goodPin = QStringLiteral("7315-geheim");

HttpEngine::Timing quickTiming()
{
    HttpEngine::Timing timing;
    timing.timeoutMs = 4000;
    timing.retryDelayMs = 30;
    timing.nextDelayMs = 5;
    return timing;
}

QString matchdayPath(int number)
{
    return QStringLiteral("/api/leagues/bl-1/matchdays/%1").arg(number);
}

QString gamePath(int matchday, int game)
{
    return matchdayPath(matchday) + QStringLiteral("/games/%1").arg(game);
}

// One game of the service: "number|teamA|teamB" and optionally
// "|halfA:halfB|fullA:fullB|lost".
QJsonObject gameJson(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    QJsonObject game;
    game.insert(QStringLiteral("number"), parts.at(0).toInt());
    game.insert(QStringLiteral("teamA"), parts.at(1));
    game.insert(QStringLiteral("teamB"), parts.at(2));
    const QStringList keys = { QStringLiteral("goalsAHalf"), QStringLiteral("goalsBHalf"),
                               QStringLiteral("goalsA"), QStringLiteral("goalsB") };
    for (int stage = 0; stage < 2 && parts.size() > 3 + stage; ++stage) {
        const QStringList goals = parts.at(3 + stage).split(QLatin1Char(':'));
        if (goals.size() != 2)
            continue;
        game.insert(keys.at(2 * stage), goals.at(0).toInt());
        game.insert(keys.at(2 * stage + 1), goals.at(1).toInt());
    }
    if (parts.size() > 5)
        game.insert(QStringLiteral("bothLost"), parts.at(5) == QLatin1String("lost"));
    return game;
}

LoopbackAnswer matchdayAnswer(const QStringList& games)
{
    QJsonArray array;
    for (const QString& game : games)
        array.append(gameJson(game));
    QJsonObject day;
    day.insert(QStringLiteral("start"), QStringLiteral("2024-03-02T14:00:00"));
    day.insert(QStringLiteral("games"), array);
    day.insert(QStringLiteral("teams"), QJsonArray());
    return LoopbackAnswer::ok(QJsonDocument(day).toJson(QJsonDocument::Compact), "application/json");
}

CycleballEU::Matchday matchdayOf(const QStringList& games)
{
    CycleballEU::Matchday day;
    for (const QString& text : games) {
        const QJsonObject json = gameJson(text);
        CycleballEU::Game game;
        game.number = json.value(QStringLiteral("number")).toInt();
        game.teamA = json.value(QStringLiteral("teamA")).toString();
        game.teamB = json.value(QStringLiteral("teamB")).toString();
        day.games << game;
    }
    return day;
}

// A running competition whose groups are filled with "team 1|team 2"
// pairings; every team name gets a slot of its own, every match the next
// number.
class League
{
public:
    League()
    {
        competition.state = 3;
        competition.serviceParams.subdomain = QStringLiteral("de");
        competition.serviceParams.oid = QStringLiteral("bl-1");
        competition.serviceParams.saison = QStringLiteral("2024");
    }

    void addGroup(int day, int group, const QStringList& pairings)
    {
        for (const QString& pairing : pairings) {
            const QStringList names = pairing.split(QLatin1Char('|'));
            TeskMatch match(nullptr, m_nextNumber++);
            match.m_team1 = -slotFor(names.at(0));
            match.m_team2 = -slotFor(names.at(1));
            QVERIFY(competition.addMatch(day, group, match));
        }
        competition.m_matchDays[day - 1].m_groups[group - 1].name =
            QStringLiteral("Gruppe %1").arg(group);
    }

    TeskMatchGroup group(int day, int group) const
    {
        return competition.m_matchDays.at(day - 1).m_groups.at(group - 1);
    }

    // A match that joins the group after the link started.
    TeskMatch laterMatch(const QString& team1, const QString& team2)
    {
        TeskMatch match(nullptr, m_nextNumber++);
        match.setCompetition(&competition);
        match.m_team1 = -slotFor(team1);
        match.m_team2 = -slotFor(team2);
        return match;
    }

    TeskCompetition competition;

private:
    int slotFor(const QString& name)
    {
        const int slot = ++m_slots;
        competition.setTeamId(slot, 0);
        competition.setTeamName(slot, name);
        return slot;
    }

    int m_slots = 0;
    int m_nextNumber = 1;
};

// The two matches of the usual group and the service's games for them.
const QStringList usualPairings = { QStringLiteral("RV Gera (RSV Gera)|SG Halle"),
                                    QStringLiteral("Kelheim|rv gera") };
const QStringList usualGames = { QStringLiteral("11|RV Gera a.K.|SG Halle"),
                                 QStringLiteral("12|Kelheim|RV Gera") };

class FakeFrontend : public CycleballEU::Frontend
{
public:
    QStringList pins;  // answers in turn; cancelled when none is left
    int pinQuestions = 0;

    int waitsShown = 0;

    void setWaiting(CycleballEU&, bool waiting) override { waitsShown += waiting ? 1 : 0; }
    QString chooseFederation(CycleballEU&) override { return QString(); }
    QString chooseLeague(CycleballEU&) override { return QString(); }
    QString askPin(QObject*, const QString&) override
    {
        ++pinQuestions;
        return pins.isEmpty() ? QString() : pins.takeFirst();
    }
};

QJsonObject bodyOf(const LoopbackRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QList<LoopbackRequest> puts(const QList<LoopbackRequest>& requests)
{
    QList<LoopbackRequest> found;
    for (const LoopbackRequest& request : requests)
        if (request.method == "PUT")
            found << request;
    return found;
}

QPushButton* serviceSwitch(QWidget* panel)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == cycleballDomain)
            return button;
    return nullptr;
}

QPushButton* buttonWithText(QWidget* panel, const QString& text)
{
    for (QPushButton* button : panel->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

QLabel* unsentNotice(QWidget* panel)
{
    for (QLabel* label : panel->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("nicht übertragen")))
            return label;
    return nullptr;
}

// The match table's column of the results.
constexpr int resultColumn = 2;

// Where a key typed into the match table goes: the cell's open editor,
// else the table, which opens one with the key.
QWidget* typingTarget(TeskMatchTable* table)
{
    for (QLineEdit* edit : table->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible())
            return edit;
    return table;
}

// A group of count matches, "Heim n|Gast n" from 1, and the service's games
// for them (game 1000 + n): those with a result in results ("half|full"
// by row) carry it.
QStringList bigPairings(int count)
{
    QStringList pairings;
    for (int n = 1; n <= count; ++n)
        pairings << QStringLiteral("Heim %1|Gast %1").arg(n);
    return pairings;
}

QStringList bigGames(int count, const QMap<int, QString>& results)
{
    QStringList games;
    for (int row = 0; row < count; ++row) {
        QString game = QStringLiteral("%1|Heim %2|Gast %2").arg(1000 + row + 1).arg(row + 1);
        if (results.contains(row))
            game += QLatin1Char('|') + results.value(row);
        games << game;
    }
    return games;
}

// Posts a key as the window system delivers it: to the window, which hands
// it to whatever has the focus when its turn comes.
void postKey(QWindow* window, QChar key)
{
    int code = Qt::Key_unknown;
    if (key == QLatin1Char('\n'))
        code = Qt::Key_Return;
    else if (key == QLatin1Char(':'))
        code = Qt::Key_Colon;
    else
        code = Qt::Key_0 + key.digitValue();
    const QString text = key == QLatin1Char('\n') ? QStringLiteral("\r") : QString(key);
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, text));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, text));
}

} // namespace test_cycleballlive

class TestCycleballLive : public QObject
{
    Q_OBJECT

public:
    // What stands between the program and the service.
    enum class Proxy { None, Passing, Silent };
    Q_ENUM(Proxy)

private slots:
    void init();
    void cleanup();

    void pairsGamesWithMatches_data();
    void pairsGamesWithMatches();
    void startFailsWhenGroupAndServiceDiffer_data();
    void startFailsWhenGroupAndServiceDiffer();
    void unreadMatchdayToldByTheServicesAnswer_data();
    void unreadMatchdayToldByTheServicesAnswer();
    void connectionReportLeavesTheWindowTurning();
    void connectionReportShowsABusyBar();
    void groupIndexCountsOverAllDays();
    void modeBoxCancelsWithTheStandardAbort_data();
    void modeBoxCancelsWithTheStandardAbort();
    void boxesSpeakForTheGroupsWindow_data();
    void boxesSpeakForTheGroupsWindow();
    void uploadSendsWhatTheMatchHolds_data();
    void uploadSendsWhatTheMatchHolds();
    void refusedPinIsAskedAgain_data();
    void refusedPinIsAskedAgain();
    void lostAnswerOutweighsALaterRefusal_data();
    void lostAnswerOutweighsALaterRefusal();
    void noPinEndsTheStart_data();
    void noPinEndsTheStart();
    void matchAddedLaterIsReportedUnsent();
    void resultBeforeModeIsSentOnceUploadRuns();
    void downloadHandsOnStagesThenBothLost();
    void pollDoesNotReenter();
    void failedPollKeepsThePreviousAndPollsAgain_data();
    void failedPollKeepsThePreviousAndPollsAgain();
    void linkDeletedWhilePollWaits();
    void keysTypedDuringAPollAllArrive();
    void keysTypedWhileAnAnswerIsTakenStayInTheirRows_data();
    void keysTypedWhileAnAnswerIsTakenStayInTheirRows();
    void answerPassesOnOnlyWhatChanged();
    void readsOfALargeDayKeepTheLogSmall_data();
    void readsOfALargeDayKeepTheLogSmall();
    void pollGivesWayToTheUsersUpload_data();
    void pollGivesWayToTheUsersUpload();
    void pinNeverReachesTheLog();
    void resultsDuringOutageAreSentAgainAsForwarded();

    void switchOnlyWhileCurrent_data();
    void switchOnlyWhileCurrent();
    void panelShowsAndResendsUnsentResults();
    void panelSetsApartResultsThatMayHaveArrived();
    void closeDuringTheStartTellsItsEnd_data();
    void closeDuringTheStartTellsItsEnd();

private:
    // Starts the link for the group in upload mode with the good PIN.
    bool startUpload(CycleballLive& link, const TeskMatchGroup& group, RecordingPrompt& prompt);
    // Sends a marker request behind whatever the link may have queued and
    // waits until it arrives: the engine sends strictly in order, so any
    // earlier request has reached the server by then.
    bool drainEngine()
    {
        const QString fence = QStringLiteral("/fence");
        const int before = m_server->requestsFor(fence).size();
        HttpEngine::instance()->post(m_server->url(fence), QByteArray());
        QTest::qWaitFor([&] { return m_server->requestsFor(fence).size() > before; },
                        testsupport::machineWaitMs);
        return m_server->requestsFor(fence).size() > before;
    }
    // Shows the panel and switches its link on in upload mode with the
    // good PIN; the switch, null when there is none.
    QPushButton* switchOnUpload(TeskMatchGroupEdit& panel, RecordingPrompt& prompt)
    {
        panel.show();
        QPushButton* button = test_cycleballlive::serviceSwitch(&panel);
        if (!button)
            return nullptr;
        m_frontend.pins = QStringList{ test_cycleballlive::goodPin };
        prompt.answerChoice(1);
        prompt.answerYes();
        button->setChecked(true);
        return button;
    }
    QList<LoopbackRequest> putsFor(const QString& path) const
    {
        return test_cycleballlive::puts(m_server->requestsFor(path));
    }

    std::unique_ptr<LoopbackHttpServer> m_server;
    test_cycleballlive::FakeFrontend m_frontend;
    CycleballEU::Frontend* m_previousFrontend = nullptr;
    // The service's answer to a PUT with a wrong PIN.
    int m_refusal = 405;
};

void TestCycleballLive::init()
{
    HttpEngine::setTiming(test_cycleballlive::quickTiming());
    CycleballEU::setWaitLimitMs(8000);
    CycleballLive::setPollIntervalMs(60000);
    // The diagnosis must not look for the real internet.
    CycleballLive::setDiagnosis([](QString& report) {
        report = QStringLiteral("<p>report of the network</p>");
        return false;
    });
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
    CycleballEU::setServiceRootForTests(m_server->url(QStringLiteral("/")));
    m_refusal = 405;
    m_server->onRequest = [this](const LoopbackRequest& request) {
        if (request.method != "PUT")
            return;
        m_server->setAnswer(request.path(),
                            request.header("x-pin") == test_cycleballlive::goodPin.toUtf8()
                                ? LoopbackAnswer::ok("{}", "application/json")
                                : LoopbackAnswer::withStatus(m_refusal, "refused"));
    };
    m_frontend = test_cycleballlive::FakeFrontend();
    m_previousFrontend = CycleballEU::installFrontend(&m_frontend);
}

void TestCycleballLive::cleanup()
{
    HttpEngine::instance()->quit();
    m_server.reset();
    CycleballEU::installFrontend(m_previousFrontend);
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(10000);
    CycleballLive::setDiagnosis(nullptr);
    CycleballLive::setPollIntervalMs(60000);
    HttpEngine::setTiming(HttpEngine::Timing());
}

bool TestCycleballLive::startUpload(CycleballLive& link, const TeskMatchGroup& group,
                                    RecordingPrompt& prompt)
{
    m_frontend.pins = QStringList{ test_cycleballlive::goodPin };
    prompt.answerChoice(1);
    prompt.answerYes();
    return link.start(group);
}

void TestCycleballLive::pairsGamesWithMatches_data()
{
    QTest::addColumn<QStringList>("pairings");
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<bool>("upload");
    QTest::addColumn<QString>("mapping");  // "key>value" sorted by key

    QTest::newRow("club in brackets, mark and case")
        << QStringList{ "RV Gera  2 (RSV Gera)|SG Halle (Halle)" }
        << QStringList{ "11|rv gera 2 a.K.|SG HALLE" } << true << "1>11";
    QTest::newRow("download form maps games to rows")
        << test_cycleballlive::usualPairings << QStringList{ test_cycleballlive::usualGames.at(1), test_cycleballlive::usualGames.at(0) } << false << "11>0 12>1";
    QTest::newRow("reverse order does not pair")
        << QStringList{ "Kelheim|SG Halle" } << QStringList{ "11|SG Halle|Kelheim" } << true << "";
    QTest::newRow("one game more") << test_cycleballlive::usualPairings
                                   << (QStringList(test_cycleballlive::usualGames) << "13|Halle|Kelheim") << true << "";
    QTest::newRow("one match more") << (QStringList(test_cycleballlive::usualPairings) << "Halle|Kelheim") << test_cycleballlive::usualGames
                                    << true << "";
    QTest::newRow("same pairing twice takes games in order")
        << QStringList{ "Kelheim|Halle", "Kelheim|Halle" }
        << QStringList{ "21|Kelheim|Halle", "20|Kelheim|Halle" } << true << "1>21 2>20";
    QTest::newRow("bracket first is part of the name")
        << QStringList{ "(Kelheim)|Halle" } << QStringList{ "11|(kelheim)|Halle" } << true << "1>11";
    QTest::newRow("empty group") << QStringList() << QStringList() << true << "";
}

void TestCycleballLive::pairsGamesWithMatches()
{
    QFETCH(QStringList, pairings);
    QFETCH(QStringList, games);
    QFETCH(bool, upload);
    QFETCH(QString, mapping);

    test_cycleballlive::League league;
    if (!pairings.isEmpty())
        league.addGroup(1, 1, pairings);
    const TeskMatchGroup group =
        pairings.isEmpty() ? TeskMatchGroup() : league.group(1, 1);
    const QHash<int, int> found = CycleballLive::mapMatches(test_cycleballlive::matchdayOf(games), group, upload);
    QStringList shown;
    QList<int> keys = found.keys();
    std::sort(keys.begin(), keys.end());
    for (int key : keys)
        shown << QStringLiteral("%1>%2").arg(key).arg(found.value(key));
    QCOMPARE(shown.join(QLatin1Char(' ')), mapping);
}

void TestCycleballLive::startFailsWhenGroupAndServiceDiffer_data()
{
    QTest::addColumn<QStringList>("pairings");
    QTest::addColumn<QStringList>("games");
    QTest::newRow("reverse order") << QStringList{ "Kelheim|SG Halle" }
                                   << QStringList{ "11|SG Halle|Kelheim" };
    QTest::newRow("one game more") << test_cycleballlive::usualPairings << (QStringList(test_cycleballlive::usualGames) << "13|Halle|Kelheim");
    QTest::newRow("one match more") << (QStringList(test_cycleballlive::usualPairings) << "Halle|Kelheim") << test_cycleballlive::usualGames;
}

void TestCycleballLive::startFailsWhenGroupAndServiceDiffer()
{
    QFETCH(QStringList, pairings);
    QFETCH(QStringList, games);
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, pairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(games));

    CycleballLive link(nullptr);
    QVERIFY(!link.start(league.group(1, 1)));
    QCOMPARE(prompt.seen(),
             QStringList{ QStringLiteral("|Der aktuelle Wettbewerb stimmt nicht mit den Daten auf %1 "
                                         "überein.")
                              .arg(CycleballEU::displayName) });
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Critical });
    QVERIFY(test_cycleballlive::puts(m_server->requests()).isEmpty());
}

void TestCycleballLive::unreadMatchdayToldByTheServicesAnswer_data()
{
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<Proxy>("proxy");
    QTest::addColumn<QString>("expected");  // "options", "reason" or "report"

    const LoopbackAnswer notFound = LoopbackAnswer::withStatus(404);
    QTest::newRow("404") << notFound << Proxy::None << "options";
    QTest::newRow("404 through a proxy") << notFound << Proxy::Passing << "options";
    QTest::newRow("match day without games")
        << test_cycleballlive::matchdayAnswer({}) << Proxy::Passing << "options";
    QTest::newRow("500 names its reason") << LoopbackAnswer::withStatus(500) << Proxy::None << "reason";
    // An answer that failed on its way says what failed and what to do,
    // under a headline.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    LoopbackAnswer cut = LoopbackAnswer::rawBytes(head + "Content-Length: 40\r\n\r\n{\"start\":");
    cut.cutAfterBytes = cut.raw.size();
    QTest::newRow("answer cut") << cut << Proxy::None << "later";
    QTest::newRow("answer in a coding not asked for")
        << LoopbackAnswer::rawBytes(head + "Content-Encoding: br\r\nContent-Length: 2\r\n\r\n{}")
        << Proxy::None << "later";
    QTest::newRow("redirect not followed")
        << LoopbackAnswer::rawBytes("HTTP/1.1 302 Found\r\nLocation: https://login.example.invalid/"
                                    "\r\nContent-Length: 0\r\n\r\n")
        << Proxy::None << "address";
    // An answer that is no match day is told as what it is, with what to
    // do: never in the JSON reader's words, nor as no such competition.
    QTest::newRow("HTML 200") << LoopbackAnswer::ok("<html><body>Bitte anmelden</body></html>", "text/html")
                              << Proxy::None << "sign-in";
    QTest::newRow("empty 200") << LoopbackAnswer::ok(QByteArray(), "application/json") << Proxy::None
                               << "later";
    QTest::newRow("204") << LoopbackAnswer::rawBytes("HTTP/1.1 204 No Content\r\n\r\n") << Proxy::None
                         << "later";
    QTest::newRow("{}") << LoopbackAnswer::ok("{}", "application/json") << Proxy::None << "later";
    QTest::newRow("no answer") << LoopbackAnswer::drop() << Proxy::None << "report";
    QTest::newRow("no answer through a proxy") << LoopbackAnswer::drop() << Proxy::Passing << "reason";
    // Named as the one that keeps silent, not the service.
    QTest::newRow("silent proxy") << notFound << Proxy::Silent << "proxy";
}

// What the service answered decides the text; the computer's own
// connection report only comes when nothing answered and no proxy stands
// in between (behind it the report says nothing about the service); a
// silent proxy is named with what to do. The read shows that it waits.
void TestCycleballLive::unreadMatchdayToldByTheServicesAnswer()
{
    QFETCH(LoopbackAnswer, answer);
    QFETCH(Proxy, proxy);
    QFETCH(QString, expected);

    auto reports = std::make_shared<std::atomic<int>>(0);
    CycleballLive::setDiagnosis([reports](QString& report) {
        ++*reports;
        report = QStringLiteral("<p>report of the network</p>");
        return false;
    });
    testsupport::LoopbackProxy passing;
    QVERIFY(passing.start());
    // Takes the connection and never says a word.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    if (proxy == Proxy::Passing)
        qputenv("http_proxy", passing.address());
    if (proxy == Proxy::Silent) {
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(silent.serverPort()));
        CycleballEU::setWaitLimitMs(1500);
    }
    const auto unset = qScopeGuard([] { qunsetenv("http_proxy"); });
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), answer);

    CycleballLive link(nullptr);
    QVERIFY(!link.start(league.group(1, 1)));
    QCOMPARE(prompt.seen().size(), 1);
    const QString text = prompt.seen().first();
    const QString failed = QStringLiteral("|<b>Die Verbindung zum Server ist fehlgeschlagen.</b><p>");
    const QString report = QStringLiteral("<p><p>report of the network</p>");
    if (expected == QLatin1String("proxy")) {
        QVERIFY2(text.startsWith(failed)
                     && text.contains(QStringLiteral("Proxy http://127.0.0.1:%1").arg(silent.serverPort()))
                     && text.contains(QStringLiteral("Bitte die Proxy-Einstellungen"))
                     && !text.contains(QStringLiteral("nicht rechtzeitig geantwortet"))
                     && !text.contains(QStringLiteral("report of the network")),
                 qPrintable(text));
    } else if (expected == QLatin1String("options")) {
        QCOMPARE(text, QStringLiteral("|Auf %1 gibt es unter den angegebenen Parametern keinen "
                                      "Wettbewerb. <b>Bitte prüfen Sie die Optionen des "
                                      "Wettbewerbs.</b>")
                           .arg(CycleballEU::displayName));
    } else if (expected == QLatin1String("later") || expected == QLatin1String("address")
               || expected == QLatin1String("sign-in")) {
        const QString headline = QStringLiteral("|<b>Der Spieltag konnte nicht von %1 gelesen werden.</b><p>")
                                     .arg(CycleballEU::displayName);
        const QString advice = expected == QLatin1String("later")
            ? QStringLiteral("Bitte später noch einmal versuchen.")
            : expected == QLatin1String("address")
            ? QStringLiteral("Bitte die Internetverbindung und die Adresse prüfen.")
            : QStringLiteral("Bitte prüfen, ob das Netz zuerst eine Anmeldung im Browser verlangt (etwa "
                             "das WLAN eines Hotels oder einer Halle), und es dann noch einmal versuchen.");
        QVERIFY2(!text.contains(QStringLiteral("offset=")) && !text.contains(QStringLiteral("Ungültig")),
                 qPrintable(text));
        QVERIFY2(text.startsWith(headline) && text.endsWith(advice)
                     && text.size() > headline.size() + advice.size() + 1,
                 qPrintable(text));
    } else if (expected == QLatin1String("reason")) {
        QVERIFY2(!text.contains(QStringLiteral("report of the network")), qPrintable(text));
        QVERIFY2(text.size() > failed.size() && !text.endsWith(QStringLiteral("<p>")),
                 qPrintable(text));
    } else {
        QVERIFY2(text.startsWith(failed) && text.endsWith(report)
                     && text.size() > failed.size() + report.size(),
                 qPrintable(text));
    }
    QCOMPARE(reports->load(), expected == QLatin1String("report") ? 1 : 0);
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Critical });
    QCOMPARE(m_frontend.waitsShown, 1);
    if (proxy == Proxy::Passing)
        QVERIFY(!passing.requestLines.isEmpty());
    QCOMPARE(m_server->requestsFor(test_cycleballlive::matchdayPath(1)).isEmpty(),
             proxy == Proxy::Silent);
}

// The report's lookups and connections may take seconds each: they run
// beside the window, which keeps turning, and the wait shows its progress.
void TestCycleballLive::connectionReportLeavesTheWindowTurning()
{
    struct Seen
    {
        std::atomic<bool> reporting{ false };
        std::atomic<bool> turned{ false };
        std::atomic<QThread*> thread{ nullptr };
    };
    auto seen = std::make_shared<Seen>();
    CycleballLive::setDiagnosis([seen](QString& report) {
        seen->thread = QThread::currentThread();
        seen->reporting = true;
        // A report that takes its time: it ends once the window turned
        // (or gives up, when the window is held).
        QDeadlineTimer deadline(20000);
        while (!seen->turned && !deadline.hasExpired())
            QThread::msleep(5);
        report = QStringLiteral("<p>report of the network</p>");
        return false;
    });
    QTimer window;
    connect(&window, &QTimer::timeout, &window, [seen] {
        if (seen->reporting)
            seen->turned = true;
    });
    window.start(10);
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), LoopbackAnswer::drop());

    CycleballLive link(nullptr);
    QVERIFY(!link.start(league.group(1, 1)));
    QVERIFY(seen->turned);
    QVERIFY(seen->thread.load() != QThread::currentThread());
    QCOMPARE(prompt.progressSeen(),
             QStringList{ CycleballEU::displayName + QStringLiteral("|Die Internetverbindung wird geprüft ...") });
    QVERIFY2(prompt.lastText().endsWith(QStringLiteral("<p><p>report of the network</p>")),
             qPrintable(prompt.lastText()));
}

// The report's wait has no known length: its window shows a busy bar,
// not one that stays at 0 %. The report waits until the window is seen.
void TestCycleballLive::connectionReportShowsABusyBar()
{
    // The maximum of the progress window once seen; -1 before.
    auto maximum = std::make_shared<std::atomic<int>>(-1);
    CycleballLive::setDiagnosis([maximum](QString& report) {
        QDeadlineTimer deadline(60000);
        while (maximum->load() < 0 && !deadline.hasExpired())
            QThread::msleep(5);
        report = QStringLiteral("<p>report of the network</p>");
        return false;
    });
    QTimer look;
    connect(&look, &QTimer::timeout, &look, [maximum] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress && progress->isVisible())
                *maximum = progress->maximum();
        }
    });
    look.start(10);
    testsupport::DialogAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), LoopbackAnswer::drop());

    CycleballLive link(nullptr);
    QVERIFY(!link.start(league.group(1, 1)));
    QCOMPARE(maximum->load(), 0);
    QVERIFY2(answerer.lastText().contains(QStringLiteral("report of the network")),
             qPrintable(answerer.lastText()));
}

void TestCycleballLive::groupIndexCountsOverAllDays()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, { "A|B" });
    league.addGroup(1, 2, { "C|D" });
    league.addGroup(2, 1, { "E|F" });
    league.addGroup(2, 2, { "G|H" });
    league.addGroup(2, 3, { "Kelheim|Halle" });
    m_server->setAnswer(test_cycleballlive::matchdayPath(5), test_cycleballlive::matchdayAnswer({ "31|Kelheim|Halle" }));

    CycleballLive link(nullptr);
    QVERIFY(startUpload(link, league.group(2, 3), prompt));
    QCOMPARE(link.matchdayIndex(), 5);
    QCOMPARE(m_server->requestsFor(test_cycleballlive::matchdayPath(5)).size(), 1);
    QCOMPARE(m_server->requests().size(), 2);
    QCOMPARE(putsFor(test_cycleballlive::gamePath(5, 31)).size(), 1);
}

void TestCycleballLive::modeBoxCancelsWithTheStandardAbort_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("started");
    QTest::newRow("Abort") << QStringLiteral("Abort") << false;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
}

// The real message box: the mode is chosen by name, cancelling is the
// platform's standard Abort button, which is also the default.
void TestCycleballLive::modeBoxCancelsWithTheStandardAbort()
{
    QFETCH(QString, press);
    QFETCH(bool, started);
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));

    testsupport::DialogAnswerer answerer;
    QStringList labels;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    answerer.handleNext([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            labels << (box->standardButton(button) == QMessageBox::Abort ? QStringLiteral("<Abort>")
                                                                          : button->text());
        defaultButton = box->standardButton(box->defaultButton());
        escapeButton = box->standardButton(box->escapeButton());
        if (press == QStringLiteral("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == press || (press == QStringLiteral("Abort")
                                            && box->standardButton(button) == QMessageBox::Abort)) {
                button->click();
                return;
            }
        }
        box->reject();
    });

    CycleballLive link(nullptr);
    QCOMPARE(link.start(league.group(1, 1)), started);
    QCOMPARE(answerer.pending(), 0);
    labels.sort();
    QCOMPARE(labels, (QStringList{ QStringLiteral("<Abort>"), QStringLiteral("download"),
                                   QStringLiteral("upload") }));
    QCOMPARE(defaultButton, QMessageBox::Abort);
    QCOMPARE(escapeButton, QMessageBox::Abort);
    QCOMPARE(link.mode(), CycleballLive::Mode::None);
    QVERIFY(test_cycleballlive::puts(m_server->requests()).isEmpty());
}

void TestCycleballLive::boxesSpeakForTheGroupsWindow_data()
{
    QTest::addColumn<LoopbackAnswer>("answer");
    QTest::addColumn<int>("boxes");
    QTest::newRow("the failure") << LoopbackAnswer::withStatus(404) << 1;
    // The mode, then whether to go on updating.
    QTest::newRow("the questions of an upload")
        << test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames) << 2;
}

// The real boxes belong to the window of the group that speaks, not to the
// window the program happens to have active (its own hidden one, after the
// wait for the service).
void TestCycleballLive::boxesSpeakForTheGroupsWindow()
{
    QFETCH(LoopbackAnswer, answer);
    QFETCH(int, boxes);
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), answer);
    m_frontend.pins = QStringList{ test_cycleballlive::goodPin };

    QWidget competitionWindow;
    competitionWindow.setWindowTitle(QStringLiteral("Wettkampf"));
    auto* groupPanel = new QWidget(&competitionWindow);
    competitionWindow.show();
    QWidget programWindow;
    programWindow.setWindowTitle(QStringLiteral("Tesk"));
    programWindow.resize(1, 1);
    programWindow.show();
    QApplication::setActiveWindow(&programWindow);

    testsupport::DialogAnswerer answerer;
    QList<QWidget*> parents;
    for (int i = 0; i < boxes; ++i) {
        answerer.handleNext([&parents](QWidget* dialog) {
            parents << dialog->parentWidget();
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QLatin1String("upload")) {
                    button->click();
                    return;
                }
            }
            box->reject();
        });
    }
    CycleballLive link(groupPanel);
    QVERIFY(!link.start(league.group(1, 1)));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(parents.size(), boxes);
    for (QWidget* parent : qAsConst(parents))
        QCOMPARE(parent, &competitionWindow);
}

void TestCycleballLive::uploadSendsWhatTheMatchHolds_data()
{
    QTest::addColumn<QString>("halfTime");
    QTest::addColumn<QString>("fullTime");
    QTest::addColumn<int>("condition1");
    QTest::addColumn<int>("condition2");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("nothing yet") << "" << "" << 0 << 0 << QByteArray(R"({"bothLost":false})");
    QTest::newRow("half time only") << "2:1" << "" << 0 << 0
                                    << QByteArray(R"({"goalsAHalf":2,"goalsBHalf":1,"bothLost":false})");
    QTest::newRow("both stages") << "1:0" << "3:4" << 0 << 0
                                 << QByteArray(R"({"goalsAHalf":1,"goalsBHalf":0,"goalsA":3,)"
                                               R"("goalsB":4,"bothLost":false})");
    QTest::newRow("red card keeps the result") << "" << "2:2" << 0 << 3
                                               << QByteArray(R"({"goalsA":2,"goalsB":2,"bothLost":false})");
    QTest::newRow("losing team sends the final result") << "1:0" << "" << 1 << 0
                                                       << QByteArray(R"({"goalsAHalf":1,"goalsBHalf":0,)"
                                                                     R"("goalsA":0,"goalsB":5,"bothLost":false})");
    QTest::newRow("both losing") << "" << "" << 1 << 2
                                 << QByteArray(R"({"goalsA":0,"goalsB":0,"bothLost":true})");
}

void TestCycleballLive::uploadSendsWhatTheMatchHolds()
{
    QFETCH(QString, halfTime);
    QFETCH(QString, fullTime);
    QFETCH(int, condition1);
    QFETCH(int, condition2);
    QFETCH(QByteArray, expected);

    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    CycleballLive link(nullptr);
    QVERIFY(startUpload(link, league.group(1, 1), prompt));
    m_server->clearRequests();

    TeskMatch match = league.group(1, 1).m_matchList.at(1);
    if (!halfTime.isEmpty())
        match.setResult(halfTime, TeskMatch::HalfTime);
    if (!fullTime.isEmpty())
        match.setResult(fullTime, TeskMatch::EndRegular);
    match.m_condition1 = condition1;
    match.m_condition2 = condition2;
    QSignalSpy changed(&link, &CycleballLive::sendStateChanged);
    QVERIFY(link.sendResult(match));

    QTRY_COMPARE_WITH_TIMEOUT(putsFor(test_cycleballlive::gamePath(1, 12)).size(), 1, testsupport::machineWaitMs);
    QCOMPARE(test_cycleballlive::bodyOf(putsFor(test_cycleballlive::gamePath(1, 12)).at(0)), QJsonDocument::fromJson(expected).object());
    QCOMPARE(putsFor(test_cycleballlive::gamePath(1, 12)).at(0).header("x-pin"), test_cycleballlive::goodPin.toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 2, testsupport::machineWaitMs);
    QVERIFY(link.unsentMatches().isEmpty());
}

void TestCycleballLive::refusedPinIsAskedAgain_data()
{
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("askedAgain");
    QTest::newRow("not permitted") << 405 << true;
    QTest::newRow("forbidden") << 403 << true;
    QTest::newRow("unauthorized") << 401 << true;
    QTest::newRow("server error ends the upload") << 500 << false;
}

void TestCycleballLive::refusedPinIsAskedAgain()
{
    QFETCH(int, refusal);
    QFETCH(bool, askedAgain);
    m_refusal = refusal;

    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    m_frontend.pins = QStringList{ QStringLiteral("0000"), test_cycleballlive::goodPin };
    prompt.answerChoice(1);
    if (askedAgain)
        prompt.answerYes();

    CycleballLive link(nullptr);
    QCOMPARE(link.start(league.group(1, 1)), askedAgain);
    QCOMPARE(m_frontend.pinQuestions, askedAgain ? 2 : 1);
    // The service's refusal is shown, as the network layer words it.
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Critical });

    const QList<LoopbackRequest> first = putsFor(test_cycleballlive::gamePath(1, 11));
    QVERIFY(!first.isEmpty());
    QCOMPARE(first.first().header("x-pin"), QByteArray("0000"));
    // A refusal is sent once; an error of the service is tried again.
    QCOMPARE(first.size(), askedAgain ? 2 : HttpEngine::maxAttempts);
    if (askedAgain) {
        // The same match again with the new PIN, then the next match.
        QCOMPARE(first.last().header("x-pin"), test_cycleballlive::goodPin.toUtf8());
        QCOMPARE(test_cycleballlive::bodyOf(first.last()), test_cycleballlive::bodyOf(first.first()));
        QCOMPARE(putsFor(test_cycleballlive::gamePath(1, 12)).size(), 1);
        QCOMPARE(link.mode(), CycleballLive::Mode::Upload);
    } else {
        QVERIFY(putsFor(test_cycleballlive::gamePath(1, 12)).isEmpty());
        QCOMPARE(link.mode(), CycleballLive::Mode::None);
    }
}

void TestCycleballLive::lostAnswerOutweighsALaterRefusal_data()
{
    QTest::addColumn<bool>("waited");  // the first sending of the start; else a forwarded result
    QTest::addColumn<LoopbackAnswer>("later");

    const LoopbackAnswer redirect = LoopbackAnswer::rawBytes(
        "HTTP/1.1 307 Temporary Redirect\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
    for (const bool waited : { true, false }) {
        const QByteArray road = waited ? "waited, " : "silent, ";
        for (const int status : { 400, 403, 404, 409 })
            QTest::newRow((road + QByteArray::number(status)).constData())
                << waited << LoopbackAnswer::withStatus(status, "refused");
        QTest::newRow((road + "redirect").constData()) << waited << redirect;
    }
}

// The service takes a result and its answer is lost; the next attempt is
// refused (or redirected). The link lists the result among those that may
// have arrived - apart from the red "not sent", whose resend would not
// warn - and asks for no new PIN.
void TestCycleballLive::lostAnswerOutweighsALaterRefusal()
{
    QFETCH(bool, waited);
    QFETCH(LoopbackAnswer, later);

    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    const QString path = test_cycleballlive::gamePath(1, 11);
    bool armed = waited;
    int attempts = 0;
    const auto answerAsUsual = m_server->onRequest;
    m_server->onRequest = [this, &armed, &attempts, path, later, answerAsUsual](const LoopbackRequest& request) {
        answerAsUsual(request);
        if (!armed || request.path() != path)
            return;
        m_server->setAnswer(path, attempts++ == 0 ? LoopbackAnswer::drop() : later);
    };
    CycleballLive link(nullptr);
    const TeskMatch& match = league.group(1, 1).m_matchList.at(0);
    if (waited) {
        QVERIFY(!startUpload(link, league.group(1, 1), prompt));
        QCOMPARE(m_frontend.pinQuestions, 1);
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Critical });
        QVERIFY2(prompt.lastText().contains(QStringLiteral("vielleicht beim Dienst angekommen")),
                 qPrintable(prompt.lastText()));
    } else {
        QVERIFY(startUpload(link, league.group(1, 1), prompt));
        armed = true;
        QVERIFY(link.sendResult(match));
        QTRY_COMPARE_WITH_TIMEOUT(link.unsentMatches().size(), 1, testsupport::machineWaitMs);
    }
    QCOMPARE(attempts, 2);
    const QList<CycleballLive::UnsentMatch> unsent = link.unsentMatches();
    QCOMPARE(unsent.size(), 1);
    QCOMPARE(unsent.at(0).number, match.m_number);
    QVERIFY(unsent.at(0).mayHaveArrived);
    QVERIFY2(unsent.at(0).reason.contains(QStringLiteral("Ein weiterer Versuch scheiterte: ")),
             qPrintable(unsent.at(0).reason));
}

void TestCycleballLive::noPinEndsTheStart_data()
{
    QTest::addColumn<bool>("withFrontend");
    QTest::newRow("cancelled") << true;
    QTest::newRow("no frontend") << false;
}

void TestCycleballLive::noPinEndsTheStart()
{
    QFETCH(bool, withFrontend);
    if (!withFrontend)
        CycleballEU::installFrontend(nullptr);
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    prompt.answerChoice(1);

    CycleballLive link(nullptr);
    QVERIFY(!link.start(league.group(1, 1)));
    QCOMPARE(m_frontend.pinQuestions, withFrontend ? 1 : 0);
    QVERIFY(test_cycleballlive::puts(m_server->requests()).isEmpty());
    // A result forwarded to a link that did not start goes nowhere.
    QVERIFY(!link.sendResult(league.group(1, 1).m_matchList.at(0)));
    QVERIFY(drainEngine());
    QVERIFY(test_cycleballlive::puts(m_server->requests()).isEmpty());
}

void TestCycleballLive::matchAddedLaterIsReportedUnsent()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    CycleballLive link(nullptr);
    QVERIFY(startUpload(link, league.group(1, 1), prompt));
    m_server->clearRequests();

    TeskMatch later = league.laterMatch(QStringLiteral("Halle"), QStringLiteral("Kelheim"));
    later.setResult(QStringLiteral("2:2"), TeskMatch::EndRegular);
    QSignalSpy changed(&link, &CycleballLive::sendStateChanged);
    QSignalSpy failed(&link, &CycleballLive::sendFailed);
    QVERIFY(!link.sendResult(later));

    QVERIFY(!changed.isEmpty());
    QCOMPARE(failed.size(), 1);
    const QList<CycleballLive::UnsentMatch> unsent = link.unsentMatches();
    QCOMPARE(unsent.size(), 1);
    QCOMPARE(unsent.at(0).number, later.m_number);
    QVERIFY(unsent.at(0).reason.contains(CycleballEU::displayName));
    // Sending it again cannot help, and must not reach a game "-1" either.
    link.resendUnsent();
    QVERIFY(drainEngine());
    // Nothing but the marker reached the service.
    QCOMPARE(m_server->requests().size(), m_server->requestsFor(QStringLiteral("/fence")).size());
    QCOMPARE(link.unsentMatches().size(), 1);
}

void TestCycleballLive::resultBeforeModeIsSentOnceUploadRuns()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    TeskMatch typed = league.group(1, 1).m_matchList.at(0);
    typed.setResult(QStringLiteral("6:1"), TeskMatch::EndRegular);

    CycleballLive link(nullptr);
    // Before a mode is chosen a forwarded result is not sent ...
    QVERIFY(!link.sendResult(typed));
    QVERIFY(test_cycleballlive::puts(m_server->requests()).isEmpty());
    // ... and it is not the group's older version that stays on the service.
    QVERIFY(startUpload(link, league.group(1, 1), prompt));
    QTRY_COMPARE_WITH_TIMEOUT(putsFor(test_cycleballlive::gamePath(1, 11)).size(), 2, testsupport::machineWaitMs);
    QCOMPARE(test_cycleballlive::bodyOf(putsFor(test_cycleballlive::gamePath(1, 11)).last()),
             QJsonDocument::fromJson(R"({"goalsA":6,"goalsB":1,"bothLost":false})").object());
}

void TestCycleballLive::downloadHandsOnStagesThenBothLost()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    // Listed in the other order than the group's rows.
    m_server->setAnswer(test_cycleballlive::matchdayPath(1),
                        test_cycleballlive::matchdayAnswer({ "12|Kelheim|RV Gera|1:0|3:2|lost", "11|RV Gera|SG Halle||4:1" }));
    prompt.answerChoice(2);
    prompt.answerYes();

    CycleballLive link(nullptr);
    QStringList received;
    connect(&link, &CycleballLive::resultReceived, this,
            [&received](int row, const QString& text, TeskMatch::resultType type) {
                received << QStringLiteral("%1 %2 stage %3").arg(row).arg(text).arg(int(type));
            });
    connect(&link, &CycleballLive::bothLost, this,
            [&received](int row) { received << QStringLiteral("%1 both lost").arg(row); });
    QVERIFY(link.start(league.group(1, 1)));
    QCOMPARE(received, QStringList({ "1 1 : 0 stage 0", "1 3 : 2 stage 1", "1 both lost",
                                     "0 4 : 1 stage 1" }));

    // Results of the group editor do not go back to the service.
    QSignalSpy changed(&link, &CycleballLive::sendStateChanged);
    QVERIFY(!link.sendResult(league.group(1, 1).m_matchList.at(0)));
    QVERIFY(drainEngine());
    QVERIFY(test_cycleballlive::puts(m_server->requests()).isEmpty());
    QVERIFY(changed.isEmpty());
}

void TestCycleballLive::pollDoesNotReenter()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    LoopbackAnswer held = test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|1:1", "12|Kelheim|RV Gera" });
    held.held = true;
    m_server->setAnswers(test_cycleballlive::matchdayPath(1),
                         { test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames), held,
                           test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames) });
    prompt.answerChoice(2);
    prompt.answerYes();
    CycleballLive link(nullptr);
    QVERIFY(link.start(league.group(1, 1)));
    QStringList received;
    connect(&link, &CycleballLive::resultReceived, this,
            [&received](int row, const QString& text) { received << QString::number(row) + ' ' + text; });
    const int waitsBefore = m_frontend.waitsShown;

    // The poll asks and returns: its answer comes later, and nothing of the
    // client waits meanwhile.
    link.pollCycleball();
    QVERIFY(received.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_server->heldAnswers(), 1, testsupport::machineWaitMs);
    // While it is out, another poll asks nothing.
    link.pollCycleball();
    QCOMPARE(m_server->releaseHeld(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(received, QStringList{ "0 1 : 1" }, testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QCOMPARE(m_server->requestsFor(test_cycleballlive::matchdayPath(1)).size(), 2);
    QCOMPARE(m_frontend.waitsShown, waitsBefore);

    // The poll re-arms itself.
    CycleballLive::setPollIntervalMs(20);
    link.pollCycleball();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsFor(test_cycleballlive::matchdayPath(1)).size() >= 5,
                             testsupport::machineWaitMs);
    QCOMPARE(m_frontend.waitsShown, waitsBefore);
}

void TestCycleballLive::failedPollKeepsThePreviousAndPollsAgain_data()
{
    QTest::addColumn<LoopbackAnswer>("failure");
    QTest::newRow("a web page") << LoopbackAnswer::ok("<html><body>Anmeldung</body></html>", "text/html");
    QTest::newRow("not found") << LoopbackAnswer::withStatus(404, "not found");
    QTest::newRow("no answer in time") << LoopbackAnswer::stall();
}

// A poll that brings no match day hands nothing on (the results taken
// before stay) and the next poll comes all the same.
void TestCycleballLive::failedPollKeepsThePreviousAndPollsAgain()
{
    QFETCH(LoopbackAnswer, failure);
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswers(test_cycleballlive::matchdayPath(1),
                         { test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|1:0", "12|Kelheim|RV Gera" }),
                           failure,
                           test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|2:0", "12|Kelheim|RV Gera" }) });
    prompt.answerChoice(2);
    prompt.answerYes();
    CycleballLive link(nullptr);
    QStringList received;
    connect(&link, &CycleballLive::resultReceived, this,
            [&received](int row, const QString& text) { received << QString::number(row) + ' ' + text; });
    QVERIFY(link.start(league.group(1, 1)));
    QCOMPARE(received, QStringList{ "0 1 : 0" });

    // The silent server is given up after the read's own limit.
    CycleballEU::setWaitLimitMs(1500);
    HttpEngine::Timing timing = test_cycleballlive::quickTiming();
    timing.timeoutMs = 240000;
    HttpEngine::setTiming(timing);
    CycleballLive::setPollIntervalMs(20);
    link.pollCycleball();
    QTRY_VERIFY_WITH_TIMEOUT(received.size() >= 2, testsupport::machineWaitMs);
    QCOMPARE(received.mid(0, 2), QStringList({ "0 1 : 0", "0 2 : 0" }));
    QVERIFY(m_server->requestsFor(test_cycleballlive::matchdayPath(1)).size() >= 3);
}

void TestCycleballLive::linkDeletedWhilePollWaits()
{
    // Switching the link off while its poll waits for the service deletes
    // the link and its client under the read; nothing of them may be read
    // afterwards (the sanitizer build catches a read), and the answer is
    // dropped.
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    LoopbackAnswer held = test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|3:3", "12|Kelheim|RV Gera" });
    held.held = true;
    m_server->setAnswers(test_cycleballlive::matchdayPath(1), { test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames), held });
    prompt.answerChoice(2);
    prompt.answerYes();
    auto* link = new CycleballLive(nullptr);
    QVERIFY(link->start(league.group(1, 1)));
    QPointer<CycleballLive> watched(link);
    int received = 0;
    connect(link, &CycleballLive::resultReceived, this, [&received] { ++received; });
    link->pollCycleball();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->heldAnswers(), 1, testsupport::machineWaitMs);
    delete link;
    QVERIFY(watched.isNull());
    m_server->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    // The engine is through with the request: a next one is answered.
    QVERIFY(drainEngine());
    QCOMPARE(received, 0);
}

// The director types a result into the match table while a poll's answer
// is on its way: every key arrives, in order, and the poll's results come
// into the table too. The program's own frontend is in place, so that a
// poll that waited would hold the keys.
void TestCycleballLive::keysTypedDuringAPollAllArrive()
{
    CycleballFrontend frontend;
    CycleballEU::installFrontend(&frontend);
    const auto restore = qScopeGuard([this] { CycleballEU::installFrontend(&m_frontend); });
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    LoopbackAnswer polled = test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|2:0|4:1", "12|Kelheim|RV Gera" });
    polled.held = true;
    m_server->setAnswers(test_cycleballlive::matchdayPath(1),
                         { test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames), polled });
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, TeskMatchGroupEdit::Current);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QPushButton* button = test_cycleballlive::serviceSwitch(&panel);
    QVERIFY(button);
    prompt.answerChoice(2);
    prompt.answerYes();
    button->setChecked(true);
    CycleballLive* link = panel.cycleballLink();
    QVERIFY(link && link->mode() == CycleballLive::Mode::Download);
    TeskMatchTable* table = panel.matches();
    table->show();

    // The keys go in once the poll's request is at the service, whose
    // answer waits until they are typed.
    const QString typed = QStringLiteral("12:10");
    bool typedDuringPoll = false;
    bool waitShown = false;
    m_server->onRequest = [this, table, typed, &frontend, &typedDuringPoll, &waitShown](const LoopbackRequest& request) {
        if (request.method != "GET")
            return;
        QTimer::singleShot(0, table, [this, table, typed, &frontend, &typedDuringPoll, &waitShown] {
            typedDuringPoll = m_server->heldAnswers() == 1;
            waitShown = frontend.waitWindow() && frontend.waitWindow()->isVisible();
            table->setCurrentCell(1, test_cycleballlive::resultColumn);
            for (const QChar key : typed)
                QTest::keyClick(test_cycleballlive::typingTarget(table), key.toLatin1());
            QTest::keyClick(test_cycleballlive::typingTarget(table), Qt::Key_Return);
            m_server->releaseHeld();
        });
    };
    link->pollCycleball();
    QTRY_COMPARE_WITH_TIMEOUT(panel.group().m_matchList.at(0).goals1(TeskMatch::EndRegular, false), 4,
                              testsupport::machineWaitMs);
    QVERIFY(typedDuringPoll);
    const TeskMatchGroup group = panel.group();
    QCOMPARE(group.m_matchList.at(1).goals1(TeskMatch::EndRegular, false), 12);
    QCOMPARE(group.m_matchList.at(1).goals2(TeskMatch::EndRegular, false), 10);
    QCOMPARE(group.m_matchList.at(0).goals2(TeskMatch::EndRegular, false), 1);
    QCOMPARE(group.m_matchList.at(0).goals1(TeskMatch::HalfTime, false), 2);
    QCOMPARE(group.m_matchList.at(0).goals2(TeskMatch::HalfTime, false), 0);
    // Nor did a wait window come up that the director never asked for.
    QVERIFY(!waitShown);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    m_server->onRequest = nullptr;
    button->setChecked(false);
}

void TestCycleballLive::keysTypedWhileAnAnswerIsTakenStayInTheirRows_data()
{
    QTest::addColumn<bool>("answerForTheTypedRow");
    QTest::newRow("the answer changes other rows") << false;
    QTest::newRow("the answer changes the row being typed") << true;
}

// The director types results row after row, each ended with Return,
// without pause, while the window stands still taking the service's answer
// of a 400-match day: the keys typed meanwhile wait in the window system's
// queue and all arrive at once afterwards. Every result lands in its own
// match; the service's result for the row being typed waits until the row
// is left, and the user's own result for it is not overwritten.
void TestCycleballLive::keysTypedWhileAnAnswerIsTakenStayInTheirRows()
{
    QFETCH(bool, answerForTheTypedRow);
    const int count = 400;
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::bigPairings(count));
    m_server->setAnswer(test_cycleballlive::matchdayPath(1),
                        test_cycleballlive::matchdayAnswer(test_cycleballlive::bigGames(count, {})));
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, TeskMatchGroupEdit::Current);
    QPushButton* button = test_cycleballlive::serviceSwitch(&panel);
    QVERIFY(button);
    TeskMatchTable* table = panel.matches();
    table->show();
    panel.show();
    QApplication::setActiveWindow(&panel);
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    prompt.answerChoice(2);
    prompt.answerYes();
    button->setChecked(true);
    CycleballLive* link = panel.cycleballLink();
    QVERIFY(link && link->mode() == CycleballLive::Mode::Download);

    // Ten results for rows 3 to 12; the answer is taken while the sixth
    // (row 8) is half typed.
    const int firstRow = 3;
    QStringList typed;
    for (int i = 0; i < 10; ++i)
        typed << QStringLiteral("%1:%2").arg(i + 1).arg(i % 3);
    const int typedRow = firstRow + 5;
    // 200 results of the service, none for the typed rows unless asked.
    QMap<int, std::pair<QString, QString>> service;
    for (int row = 100; row < 300; ++row)
        service.insert(row, { QStringLiteral("%1 : 0").arg(row % 5), QStringLiteral("%1 : 1").arg(row % 7) });
    if (answerForTheTypedRow)
        service.insert(typedRow, { QStringLiteral("2 : 2"), QStringLiteral("5 : 5") });

    table->setCurrentCell(firstRow, test_cycleballlive::resultColumn);
    table->setFocus();
    QWindow* window = panel.windowHandle();
    QVERIFY(window);
    QString before;
    for (int i = 0; i < 5; ++i)
        before += typed.at(i) + QLatin1Char('\n');
    before += typed.at(5).left(2);
    for (const QChar key : qAsConst(before))
        test_cycleballlive::postKey(window, key);
    // What the link hands on when the answer comes, in its order.
    QTimer::singleShot(0, link, [link, service] {
        for (auto it = service.cbegin(); it != service.cend(); ++it) {
            emit link->resultReceived(it.key(), it->first, TeskMatch::HalfTime);
            emit link->resultReceived(it.key(), it->second, TeskMatch::EndRegular);
        }
    });
    QString after = typed.at(5).mid(2) + QLatin1Char('\n');
    for (int i = 6; i < typed.size(); ++i)
        after += typed.at(i) + QLatin1Char('\n');
    // Posted behind the answer's turn: they too wait for its end. Behind
    // them a mark that every key has been delivered.
    bool delivered = false;
    QTimer::singleShot(0, link, [window, after, &delivered] {
        for (const QChar key : after)
            test_cycleballlive::postKey(window, key);
        QTimer::singleShot(0, [&delivered] { delivered = true; });
    });

    QTRY_VERIFY_WITH_TIMEOUT(delivered, testsupport::machineWaitMs);
    QCOMPARE(table->currentRow(), firstRow + typed.size());
    QCOMPARE(table->editingRow(), -1);
    const TeskMatchGroup group = panel.group();
    for (int i = 0; i < typed.size(); ++i) {
        const TeskMatch& match = group.m_matchList.at(firstRow + i);
        QCOMPARE(match.resultText(TeskMatch::EndRegular).remove(QLatin1Char(' ')), typed.at(i));
    }
    for (int row = 0; row < count; ++row) {
        if (row >= firstRow && row < firstRow + typed.size())
            continue;
        const TeskMatch& match = group.m_matchList.at(row);
        QCOMPARE(match.resultText(TeskMatch::EndRegular), service.contains(row) ? service.value(row).second
                                                                               : QStringLiteral(":"));
    }
    // The service's half-time result of the typed row came once the row
    // was left; its end result did not overwrite the one typed.
    QCOMPARE(group.m_matchList.at(typedRow).resultText(TeskMatch::HalfTime),
             answerForTheTypedRow ? QStringLiteral("2 : 2") : QStringLiteral(":"));
    button->setChecked(false);
}

// An answer whose results the group holds already passes nothing on; a
// changed result passes on that match alone, and the ranking is counted
// once for the whole answer.
void TestCycleballLive::answerPassesOnOnlyWhatChanged()
{
    const int count = 400;
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::bigPairings(count));
    QMap<int, QString> results;
    for (int row = 0; row < 200; ++row)
        results.insert(row, QStringLiteral("%1:0|%1:1").arg(row % 5));
    QMap<int, QString> oneChanged = results;
    oneChanged.insert(7, QStringLiteral("2:0|9:1"));
    // Each read's answer stands until the next is set: a read the engine
    // tries again on a busy machine gets the same.
    m_server->setAnswer(test_cycleballlive::matchdayPath(1),
                        test_cycleballlive::matchdayAnswer(test_cycleballlive::bigGames(count, results)));
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, TeskMatchGroupEdit::Current);
    QPushButton* button = test_cycleballlive::serviceSwitch(&panel);
    QVERIFY(button);
    panel.show();
    QSignalSpy changed(&panel, &TeskMatchGroupEdit::matchesChanged);
    QList<int> forwarded;
    connect(&panel, &TeskMatchGroupEdit::forwardResult, this,
            [&forwarded](const TeskMatch& match) { forwarded << match.m_number; });
    prompt.answerChoice(2);
    prompt.answerYes();
    button->setChecked(true);
    CycleballLive* link = panel.cycleballLink();
    QVERIFY(link && link->mode() == CycleballLive::Mode::Download);
    // The first answer: two stages of 200 matches, one count of the
    // ranking.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(forwarded.count(), 400);
    QCOMPARE(panel.group().m_matchList.at(7).resultText(TeskMatch::EndRegular), QStringLiteral("2 : 1"));

    QSignalSpy handedOn(link, &CycleballLive::resultsHandedOn);
    changed.clear();
    forwarded.clear();
    link->pollCycleball();
    QTRY_COMPARE_WITH_TIMEOUT(handedOn.count(), 1, testsupport::machineWaitMs);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(forwarded.count(), 0);

    m_server->setAnswer(test_cycleballlive::matchdayPath(1),
                        test_cycleballlive::matchdayAnswer(test_cycleballlive::bigGames(count, oneChanged)));
    link->pollCycleball();
    QTRY_COMPARE_WITH_TIMEOUT(handedOn.count(), 2, testsupport::machineWaitMs);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(forwarded.count(), 1);
    QCOMPARE(forwarded.at(0), panel.group().m_matchList.at(7).m_number);
    QCOMPARE(panel.group().m_matchList.at(7).resultText(TeskMatch::EndRegular), QStringLiteral("9 : 1"));
    button->setChecked(false);
}

void TestCycleballLive::readsOfALargeDayKeepTheLogSmall_data()
{
    QTest::addColumn<bool>("oneResultChangesEachRead");
    QTest::newRow("the same answer each read") << false;
    QTest::newRow("one result changed each read") << true;
}

// Ten reads of a 400-game answer, 200 games with results, with the group's
// ranking counted as the competition window counts it: the debug log grows
// by a few lines a read, not by a line per result or per ranking line.
void TestCycleballLive::readsOfALargeDayKeepTheLogSmall()
{
    QFETCH(bool, oneResultChangesEachRead);
    const int count = 400;
    const int reads = 10;
    // The bound for all ten reads together, as the log file writes them.
    const int boundBytes = 16 * 1024;
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::bigPairings(count));
    // The answer of each read, standing until the next is set: a read the
    // engine tries again on a busy machine gets the same.
    const auto answerOfRead = [count, oneResultChangesEachRead](int read) {
        QMap<int, QString> results;
        for (int row = 0; row < 200; ++row)
            results.insert(row, QStringLiteral("%1:0|%1:1").arg(row % 5));
        if (oneResultChangesEachRead)
            results.insert(read, QStringLiteral("0:0|%1:%1").arg(read + 10));
        return test_cycleballlive::matchdayAnswer(test_cycleballlive::bigGames(count, results));
    };
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), answerOfRead(0));
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, TeskMatchGroupEdit::Current);
    // As the competition window does at every change.
    connect(&panel, &TeskMatchGroupEdit::matchesChanged, &panel, [&panel] {
        panel.updateMatches();
        TeskRankingList list;
        panel.group().ranking(list);
    });
    QPushButton* button = test_cycleballlive::serviceSwitch(&panel);
    QVERIFY(button);
    panel.show();
    prompt.answerChoice(2);
    prompt.answerYes();
    button->setChecked(true);
    CycleballLive* link = panel.cycleballLink();
    QVERIFY(link && link->mode() == CycleballLive::Mode::Download);
    QSignalSpy handedOn(link, &CycleballLive::resultsHandedOn);

    qint64 bytes = 0;
    {
        LogCapture log;
        for (int read = 1; read <= reads; ++read) {
            m_server->setAnswer(test_cycleballlive::matchdayPath(1), answerOfRead(read));
            link->pollCycleball();
            QTRY_COMPARE_WITH_TIMEOUT(handedOn.count(), read, testsupport::machineWaitMs);
        }
        // Each line as the log file holds it: time, type, text, line break.
        for (const QString& line : qAsConst(log.lines))
            bytes += QStringLiteral("hh:mm:ss:zzz Debug ").size() + line.toLocal8Bit().size() + 1;
    }
    QVERIFY2(bytes < boundBytes, qPrintable(QString::number(bytes)));
    if (oneResultChangesEachRead)
        QCOMPARE(panel.group().m_matchList.at(reads).resultText(TeskMatch::EndRegular),
                 QStringLiteral("%1 : %1").arg(reads + 10));
    button->setChecked(false);
}

void TestCycleballLive::pinNeverReachesTheLog()
{
    const QString wrongPin = QStringLiteral("wrong-5521");
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    {
        LogCapture log;
        m_frontend.pins = QStringList{ wrongPin, test_cycleballlive::goodPin };
        prompt.answerChoice(1);
        prompt.answerYes();
        CycleballLive link(nullptr);
        QVERIFY(link.start(league.group(1, 1)));
        TeskMatchGroup group = league.group(1, 1);
        for (int goals = 0; goals < 3; ++goals) {
            for (TeskMatch& match : group.m_matchList) {
                match.setResult(QStringLiteral("%1:1").arg(goals), TeskMatch::EndRegular);
                QVERIFY(link.sendResult(match));
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
        // A send that fails logs its reason too.
        m_server->stop();
        QVERIFY(link.sendResult(group.m_matchList.at(0)));
        QTRY_COMPARE_WITH_TIMEOUT(link.unsentMatches().size(), 1, testsupport::machineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
        QVERIFY(!log.lines.isEmpty());
        QVERIFY(log.contains(QStringLiteral("CycleballLive")));
        QCOMPARE(log.containing(test_cycleballlive::goodPin), QStringList());
        QCOMPARE(log.containing(wrongPin), QStringList());
    }
}

void TestCycleballLive::resultsDuringOutageAreSentAgainAsForwarded()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    CycleballLive link(nullptr);
    QVERIFY(startUpload(link, league.group(1, 1), prompt));
    QVERIFY(link.unsentMatches().isEmpty());

    const quint16 port = m_server->serverPort();
    m_server->stop();
    QSignalSpy changed(&link, &CycleballLive::sendStateChanged);
    TeskMatchGroup group = league.group(1, 1);
    TeskMatch& first = group.m_matchList[0];
    TeskMatch& second = group.m_matchList[1];
    first.setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
    QVERIFY(link.sendResult(first));
    second.setResult(QStringLiteral("2:0"), TeskMatch::HalfTime);
    QVERIFY(link.sendResult(second));
    // A newer result of the same match: this is the one that must arrive.
    first.setResult(QStringLiteral("4:1"), TeskMatch::EndRegular);
    QVERIFY(link.sendResult(first));

    QTRY_COMPARE_WITH_TIMEOUT(link.unsentMatches().size(), 2, testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QCOMPARE(link.unsentMatches().at(0).number, first.m_number);
    QCOMPARE(link.unsentMatches().at(1).number, second.m_number);
    QVERIFY(!link.unsentMatches().at(0).reason.isEmpty());
    QVERIFY(!changed.isEmpty());

    QVERIFY(m_server->start(port));
    m_server->clearRequests();
    changed.clear();
    link.resendUnsent();
    QTRY_VERIFY_WITH_TIMEOUT(link.unsentMatches().isEmpty(), testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(putsFor(test_cycleballlive::gamePath(1, 11)).size(), 1);
    QCOMPARE(test_cycleballlive::bodyOf(putsFor(test_cycleballlive::gamePath(1, 11)).at(0)),
             QJsonDocument::fromJson(R"({"goalsA":4,"goalsB":1,"bothLost":false})").object());
    QCOMPARE(putsFor(test_cycleballlive::gamePath(1, 12)).size(), 1);
    QCOMPARE(test_cycleballlive::bodyOf(putsFor(test_cycleballlive::gamePath(1, 12)).at(0)),
             QJsonDocument::fromJson(R"({"goalsAHalf":2,"goalsBHalf":0,"bothLost":false})").object());
    QCOMPARE(test_cycleballlive::puts(m_server->requests()).size(), 2);
}

void TestCycleballLive::switchOnlyWhileCurrent_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("present");
    QTest::newRow("template") << int(TeskMatchGroupEdit::Template) << false;
    QTest::newRow("preparation") << int(TeskMatchGroupEdit::Preparation) << false;
    QTest::newRow("current") << int(TeskMatchGroupEdit::Current) << true;
    QTest::newRow("finished") << int(TeskMatchGroupEdit::Finished) << false;
}

void TestCycleballLive::switchOnlyWhileCurrent()
{
    QFETCH(int, state);
    QFETCH(bool, present);
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, state);
    QPushButton* button = test_cycleballlive::serviceSwitch(&panel);
    QCOMPARE(button != nullptr, present);
    if (!button)
        return;
    QVERIFY(button->isCheckable());
    QCOMPARE(button->toolTip(), QStringLiteral("Datenaustausch mit ") + cycleballDomain);
    // A frozen day keeps the link in reach.
    panel.freeze();
    QVERIFY(button->isEnabled());
}

void TestCycleballLive::panelShowsAndResendsUnsentResults()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, TeskMatchGroupEdit::Current);
    QPushButton* resend = test_cycleballlive::buttonWithText(&panel, QStringLiteral("Erneut senden"));
    QVERIFY(resend);
    QPushButton* button = switchOnUpload(panel, prompt);
    QVERIFY(button);
    QVERIFY(panel.cycleballLink());
    QVERIFY(button->isChecked());
    QVERIFY(!test_cycleballlive::unsentNotice(&panel));
    QVERIFY(resend->isHidden());

    // The service goes away while a result is typed.
    const quint16 port = m_server->serverPort();
    m_server->stop();
    panel.resultInput(1, QStringLiteral("5:3"));
    QTRY_VERIFY_WITH_TIMEOUT(test_cycleballlive::unsentNotice(&panel) && test_cycleballlive::unsentNotice(&panel)->isVisible(),
                             testsupport::machineWaitMs);
    QLabel* notice = test_cycleballlive::unsentNotice(&panel);
    QCOMPARE(notice->text(), QStringLiteral("1 Ergebnis(se) nicht übertragen"));
    // The tool tip as it reads: names and reasons never taken as markup.
    QVERIFY(QTextDocumentFragment::fromHtml(notice->toolTip())
                .toPlainText()
                .startsWith(QStringLiteral("Spiel 2: Kelheim - rv gera: ")));
    QVERIFY(resend->isVisible());

    // Back again: the button sends it and the notice goes.
    QVERIFY(m_server->start(port));
    m_server->clearRequests();
    QTest::mouseClick(resend, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(putsFor(test_cycleballlive::gamePath(1, 12)).size(), 1,
                              testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QVERIFY(!notice->isVisible());
    QVERIFY(resend->isHidden());
    QCOMPARE(test_cycleballlive::bodyOf(putsFor(test_cycleballlive::gamePath(1, 12)).value(0)),
             QJsonDocument::fromJson(R"({"goalsA":5,"goalsB":3,"bothLost":false})").object());

    // Switching off with a result not sent asks first; No keeps the link.
    m_server->stop();
    panel.resultInput(0, QStringLiteral("1:0"));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), testsupport::machineWaitMs);
    prompt.clearSeen();
    prompt.answerNo();
    button->setChecked(false);
    QCOMPARE(prompt.seen().size(), 1);
    QVERIFY(prompt.seen().at(0).contains(QStringLiteral("nicht an %1 übertragen").arg(cycleballDomain)));
    QVERIFY(button->isChecked());
    QVERIFY(panel.cycleballLink());
    QVERIFY(notice->isVisible());

    prompt.answerYes();
    button->setChecked(false);
    QVERIFY(!button->isChecked());
    QVERIFY(!panel.cycleballLink());
    QVERIFY(!notice->isVisible());
    QVERIFY(resend->isHidden());
}


// A result whose request reached the service and whose answer was lost may
// be there: the panel shows it apart from the results not sent (not under
// the red notice), says where to look, and its own button says what a
// resend does. Each button sends its own results only.
void TestCycleballLive::panelSetsApartResultsThatMayHaveArrived()
{
    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    m_server->setAnswer(test_cycleballlive::matchdayPath(1), test_cycleballlive::matchdayAnswer(test_cycleballlive::usualGames));
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, TeskMatchGroupEdit::Current);
    QPushButton* button = switchOnUpload(panel, prompt);
    QVERIFY(button);
    CycleballLive* link = panel.cycleballLink();
    QVERIFY(link);
    const int lostMatch = league.group(1, 1).m_matchList.at(0).m_number;
    const int unsentMatch = league.group(1, 1).m_matchList.at(1).m_number;

    // The service takes the first match's result and breaks the connection
    // before it answers.
    const QString lostPath = test_cycleballlive::gamePath(1, 11);
    bool cut = true;
    const auto answerAsUsual = m_server->onRequest;
    m_server->onRequest = [this, &cut, lostPath, answerAsUsual](const LoopbackRequest& request) {
        answerAsUsual(request);
        if (cut && request.path() == lostPath)
            m_server->setAnswer(lostPath, LoopbackAnswer::drop());
    };
    panel.resultInput(0, QStringLiteral("1:0"));
    QTRY_COMPARE_WITH_TIMEOUT(link->unsentMatches().size(), 1, testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QVERIFY(!putsFor(lostPath).isEmpty());
    // Then the service goes away: the second match's result is not sent.
    const quint16 port = m_server->serverPort();
    m_server->stop();
    panel.resultInput(1, QStringLiteral("5:3"));
    QTRY_COMPARE_WITH_TIMEOUT(link->unsentMatches().size(), 2, testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);

    const QList<CycleballLive::UnsentMatch> unsent = link->unsentMatches();
    QCOMPARE(unsent.at(0).number, lostMatch);
    QVERIFY(unsent.at(0).mayHaveArrived);
    QVERIFY2(unsent.at(0).reason.contains(QStringLiteral("vielleicht beim Dienst angekommen")),
             qPrintable(unsent.at(0).reason));
    QCOMPARE(unsent.at(1).number, unsentMatch);
    QVERIFY(!unsent.at(1).mayHaveArrived);
    QVERIFY2(unsent.at(1).reason.startsWith(QStringLiteral("Das Ergebnis ist nicht beim Dienst angekommen.")),
             qPrintable(unsent.at(1).reason));

    // The red notice counts the one not sent alone.
    QLabel* notice = test_cycleballlive::unsentNotice(&panel);
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("1 Ergebnis(se) nicht übertragen"));
    const QString noticeTip = QTextDocumentFragment::fromHtml(notice->toolTip()).toPlainText();
    QVERIFY2(noticeTip.startsWith(QStringLiteral("Spiel %1: ").arg(unsentMatch))
                 && !noticeTip.contains(QStringLiteral("Spiel %1: ").arg(lostMatch)),
             qPrintable(noticeTip));
    // The other stands apart and says where to look.
    QLabel* maybe = nullptr;
    for (QLabel* label : panel.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("vielleicht angekommen")))
            maybe = label;
    QVERIFY(maybe && maybe->isVisible());
    QCOMPARE(maybe->text(),
             QStringLiteral("1 Ergebnis(se) vielleicht angekommen - bitte auf %1 nachsehen").arg(cycleballDomain));
    const QString maybeTip = QTextDocumentFragment::fromHtml(maybe->toolTip()).toPlainText();
    QVERIFY2(maybeTip.startsWith(QStringLiteral("Spiel %1: ").arg(lostMatch))
                 && !maybeTip.contains(QStringLiteral("Spiel %1: ").arg(unsentMatch)),
             qPrintable(maybeTip));
    QPushButton* resend = test_cycleballlive::buttonWithText(&panel, QStringLiteral("Erneut senden"));
    QPushButton* resendMaybe = test_cycleballlive::buttonWithText(&panel, QStringLiteral("Trotzdem erneut senden"));
    QVERIFY(resend && resend->isVisible());
    QVERIFY(resendMaybe && resendMaybe->isVisible());
    QVERIFY2(resendMaybe->toolTip().contains(QStringLiteral("noch einmal"))
                 && resendMaybe->toolTip().contains(QStringLiteral("überschrieben")),
             qPrintable(resendMaybe->toolTip()));

    // Back again: the plain resend sends the one not sent, and only it.
    cut = false;
    QVERIFY(m_server->start(port));
    m_server->clearRequests();
    QTest::mouseClick(resend, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(putsFor(test_cycleballlive::gamePath(1, 12)).size(), 1, testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QVERIFY(putsFor(lostPath).isEmpty());
    QVERIFY(!notice->isVisible());
    QVERIFY(maybe->isVisible());
    // Its own button sends the one that may have arrived.
    QTest::mouseClick(resendMaybe, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(putsFor(lostPath).size(), 1, testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QVERIFY(link->unsentMatches().isEmpty());
    QVERIFY(!maybe->isVisible());
    QVERIFY(resendMaybe->isHidden());

    prompt.answerYes();
    button->setChecked(false);
}

void TestCycleballLive::closeDuringTheStartTellsItsEnd_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<testsupport::CloseHand>("hand");
    QTest::addColumn<QString>("told");
    const QString notRead =
        QStringLiteral("<b>Der Spieltag wurde nicht von %1 gelesen; die Spielgruppe bleibt ohne Verbindung "
                       "zu %1.</b><p>manuell abgebrochen")
            .arg(CycleballEU::displayName);
    const QString notChecked = QStringLiteral("<p>Die Prüfung der Internetverbindung wurde abgebrochen.");
    QTest::newRow("match-day read") << "read" << testsupport::CloseHand::CloseRequest << notRead;
    QTest::newRow("connection report") << "report" << testsupport::CloseHand::CloseRequest << notChecked;
    // Quit's keys where the keyboard is: in the wait's own window.
    QTest::newRow("match-day read, Quit's keys") << "read" << testsupport::CloseHand::QuitKeys << notRead;
    QTest::newRow("connection report, Quit's keys")
        << "report" << testsupport::CloseHand::QuitKeys << notChecked;
}

// The switch of the group editor starts the link; a close request to the
// main window while the start waits (for the service's match day, or for
// the connection report after no answer came) is the wait's Cancel, and so
// are Quit's keys. The start says its end - the match day not read, the
// report not finished - before the window closes, and asks nothing more
// (no connection report after a Cancel); the window closes afterwards.
void TestCycleballLive::closeDuringTheStartTellsItsEnd()
{
    QFETCH(QString, wait);
    QFETCH(testsupport::CloseHand, hand);
    QFETCH(QString, told);
    const bool report = wait == QLatin1String("report");
    struct Seen
    {
        std::atomic<int> reports{ 0 };
        std::atomic<bool> reporting{ false };
    };
    auto seen = std::make_shared<Seen>();
    // A report that runs until nobody waits for it any more.
    CycleballLive::setDiagnosis([seen](QString& text) {
        ++seen->reports;
        seen->reporting = true;
        while (!DiagnosisRun::stopRequested())
            QThread::msleep(5);
        text = QStringLiteral("<p>report of the network</p>");
        return false;
    });
    m_server->setAnswer(test_cycleballlive::matchdayPath(1),
                        report ? LoopbackAnswer::drop() : LoopbackAnswer::stall());
    CycleballFrontend frontend;
    CycleballEU::installFrontend(&frontend);
    QWidget main;
    main.setWindowTitle(QStringLiteral("Tesk"));
    testsupport::addQuit(&main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    MessageBoxPrompt boxes;
    UserPrompt* before = UserPrompt::install(&boxes);
    const auto restore = qScopeGuard([before, this] {
        UserPrompt::install(before);
        CycleballEU::installFrontend(&m_frontend);
    });
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    TeskMatchGroupEdit panel(nullptr, league.group(1, 1), 1, TeskMatchGroupEdit::Current);
    panel.show();
    QPushButton* button = test_cycleballlive::serviceSwitch(&panel);
    QVERIFY(button);

    testsupport::DialogAnswerer answerer;
    testsupport::ShownEndNotice notice(answerer, &main);
    testsupport::CloseOnceWaiting hands(
        &main,
        [&] {
            return report ? seen->reporting.load()
                          : !m_server->requestsFor(test_cycleballlive::matchdayPath(1)).isEmpty();
        },
        hand);
    button->setChecked(true);
    QVERIFY(hands.closed());
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.unanswered().isEmpty());
    const QStringList& shown = notice.shown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(report ? shown.first().endsWith(told) : shown.first() == told, qPrintable(shown.first()));
    QVERIFY(notice.withTheWindow());
    QCOMPARE(seen->reports.load(), report ? 1 : 0);
    QTRY_VERIFY(!main.isVisible());
    QVERIFY(!button->isChecked());
}

void TestCycleballLive::pollGivesWayToTheUsersUpload_data()
{
    QTest::addColumn<LoopbackAnswer>("polled");  // the service's answer to the poll
    QTest::addColumn<bool>("silent");            // a forwarded result; else waited, as at the start

    LoopbackAnswer slow = test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|1:0", "12|Kelheim|RV Gera" });
    slow.delayMs = 1000;
    QTest::newRow("silent service, forwarded result") << LoopbackAnswer::stall() << true;
    QTest::newRow("silent service, waited upload") << LoopbackAnswer::stall() << false;
    QTest::newRow("slow service, forwarded result") << slow << true;
    QTest::newRow("slow service, waited upload") << slow << false;
}

// One group's link polls a service that keeps silent (or answers slowly)
// while another group's link sends a result the director stored: the
// result goes to the service at once and is taken, the poll keeps the
// results it had, and its next turn reads the match day again.
void TestCycleballLive::pollGivesWayToTheUsersUpload()
{
    QFETCH(LoopbackAnswer, polled);
    QFETCH(bool, silent);

    RecordingPrompt prompt;
    test_cycleballlive::League league;
    league.addGroup(1, 1, test_cycleballlive::usualPairings);
    league.addGroup(2, 1, { QStringLiteral("Kelheim|SG Halle") });
    const QString gamePath = test_cycleballlive::gamePath(2, 21);
    m_server->setAnswer(test_cycleballlive::matchdayPath(2),
                        test_cycleballlive::matchdayAnswer({ QStringLiteral("21|Kelheim|SG Halle") }));
    m_server->setAnswers(test_cycleballlive::matchdayPath(1),
                         { test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|1:0", "12|Kelheim|RV Gera" }),
                           polled,
                           test_cycleballlive::matchdayAnswer({ "11|RV Gera|SG Halle|2:0", "12|Kelheim|RV Gera" }) });
    CycleballLive uploader(nullptr);
    QVERIFY(startUpload(uploader, league.group(2, 1), prompt));
    prompt.answerChoice(2);
    prompt.answerYes();
    CycleballLive poller(nullptr);
    QStringList received;
    connect(&poller, &CycleballLive::resultReceived, this,
            [&received](int row, const QString& text) { received << QString::number(row) + ' ' + text; });
    QVERIFY(poller.start(league.group(1, 1)));
    QCOMPARE(received, QStringList { "0 1 : 0" });

    // Neither the poll's attempt nor its read ends by itself while the
    // test runs; the next poll follows its answer at once.
    HttpEngine::Timing timing = test_cycleballlive::quickTiming();
    timing.timeoutMs = 10 * testsupport::machineWaitMs;
    timing.totalMs = 40 * testsupport::machineWaitMs;
    HttpEngine::setTiming(timing);
    CycleballEU::setWaitLimitMs(4 * testsupport::machineWaitMs);
    CycleballLive::setPollIntervalMs(20);
    poller.pollCycleball();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsFor(test_cycleballlive::matchdayPath(1)).size() >= 2,
                             testsupport::machineWaitMs);

    // The director's own wait, as long as a loaded machine may need.
    CycleballEU::setWaitLimitMs(testsupport::machineWaitMs);
    TeskMatch stored = league.group(2, 1).m_matchList.at(0);
    stored.setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
    QSignalSpy changed(&uploader, &CycleballLive::sendStateChanged);
    QSignalSpy failed(&uploader, &CycleballLive::sendFailed);
    const int putsBefore = putsFor(gamePath).size();
    QVERIFY(uploader.sendResult(stored, silent));
    QTRY_COMPARE_WITH_TIMEOUT(putsFor(gamePath).size(), putsBefore + 1, testsupport::machineWaitMs);
    // Sent, and the service's answer taken.
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), silent ? 2 : 1, testsupport::machineWaitMs);
    QCOMPARE(failed.size(), 0);
    QVERIFY(uploader.unsentMatches().isEmpty());
    QCOMPARE(test_cycleballlive::bodyOf(putsFor(gamePath).last()),
             QJsonDocument::fromJson(R"({"goalsA":3,"goalsB":1,"bothLost":false})").object());

    // The poll given up handed nothing on; its next turn reads the service.
    QTRY_VERIFY_WITH_TIMEOUT(received.contains(QStringLiteral("0 2 : 0")), testsupport::machineWaitMs);
    const QStringList before = received.mid(0, received.indexOf(QStringLiteral("0 2 : 0")));
    QCOMPARE(before.filter(QStringLiteral("0 1 : 0")), before);
}

int main(int argc, char** argv) { return testsupport::runTest<TestCycleballLive>(argc, argv); }
#include "test_cycleballlive.moc"
