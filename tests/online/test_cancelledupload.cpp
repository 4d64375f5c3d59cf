// A waited result upload whose wait the user ends - a close request to
// another window, Quit, or the wait window's own Abbrechen, Escape or
// close - against a loopback service, with the program's wait window: the
// upload is told as the transfer stands at that moment, on the client's
// waited road and in the live link's start with its list of results not
// sent. A silent upload ahead of the waited one keeps its own verdict.

#include "loopbackhttpserver.h"
#include "logcapture.h"
#include "machinewait.h"
#include "recordingprompt.h"
#include "testmain.h"
#include "programlanguage.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatchday.h"
#include "competition/teskmatchgroup.h"
#include "online/cycleballeu.h"
#include "online/cycleballlive.h"
#include "online/httpengine.h"
#include "online/ui/cycleballfrontend.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>

using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::RecordingPrompt;

namespace test_cancelledupload {

const QString pin = QStringLiteral("4711");
// Game 11 of match day 1: the live link's one match, and the waited upload.
const QString putPath = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/11");
// Game 12: a silent upload ahead of it.
const QString aheadPath = QStringLiteral("/api/leagues/bl-1/matchdays/1/games/12");
// A read of another part of the program, ahead of the live link's upload.
const QString otherPath = QStringLiteral("/other");

// The program's frontend with its wait window; the PIN is typed at once,
// and whatever the test arranges right before the upload happens then.
class PinFrontend : public CycleballFrontend
{
public:
    std::function<void()> beforeUpload;

    QString askPin(QObject*, const QString&) override
    {
        if (beforeUpload)
            beforeUpload();
        return pin;
    }
};

// Takes the answer of a request of another part of the program.
class Receiver : public QObject
{
    Q_OBJECT
public slots:
    void onReply(QNetworkReply*) {}
};

} // namespace test_cancelledupload

class TestCancelledUpload : public QObject
{
    Q_OBJECT

public:
    // Where the upload stands when the wait ends: queued behind another
    // request; its one attempt could not connect and the next one waits;
    // its request at the service, whose answer does not come; an attempt
    // whose answer was lost, and the next one at the service.
    enum class Stage { Queued, NoConnection, Out, LostThenOut };
    Q_ENUM(Stage)
    // How the user ends the wait.
    enum class End { Close, Quit, Abbrechen, Escape, WaitWindowClose };
    Q_ENUM(End)

private slots:
    void init();
    void cleanup();

    void uploadTellsWhatTheTransferKnows_data();
    void uploadTellsWhatTheTransferKnows();
    void silentUploadAheadKeepsItsVerdict_data();
    void silentUploadAheadKeepsItsVerdict();

private:
    // Ends the wait as the user does.
    void endWait(End end);
    // Arms the user's end for when ready() holds, checked on the wait's
    // own turns of the event loop.
    void endWhen(End end, std::function<bool()> ready);
    // The attempts of the engine that have ended so far, as it logs them.
    int attemptsEnded() const
    {
        return m_log ? m_log->containing(QStringLiteral("HttpEngine::httpResponse(")).size() : 0;
    }
    // What the user reads at the end: the waited upload's text and
    // whether the result may have arrived; for the live link its start's
    // notice and the list of results not sent.
    QString uploadWaited(bool& mayHaveArrived);
    QString uploadInTheLink(bool& mayHaveArrived, bool& listed);

    std::unique_ptr<LoopbackHttpServer> m_server;
    test_cancelledupload::PinFrontend m_frontend;
    CycleballEU::Frontend* m_previous = nullptr;
    // The program's window, to which a close request goes.
    std::unique_ptr<QWidget> m_program;
    QTimer m_trigger;
    std::unique_ptr<LogCapture> m_log;
};

void TestCancelledUpload::init()
{
    HttpEngine::Timing timing;
    // Nothing ends the wait but the user: no silence, no pause runs out.
    timing.timeoutMs = 600000;
    timing.totalMs = 1200000;
    timing.retryDelayMs = 30;
    timing.nextDelayMs = 5;
    HttpEngine::setTiming(timing);
    // A wait the user's end does not end fails the row after this long.
    CycleballEU::setWaitLimitMs(testsupport::machineWaitMs);
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
    CycleballEU::setServiceRootForTests(m_server->url(QStringLiteral("/")));
    m_frontend.beforeUpload = nullptr;
    m_previous = CycleballEU::installFrontend(&m_frontend);
    m_program = std::make_unique<QWidget>();
    m_program->setWindowTitle(QStringLiteral("Tesk"));
    m_program->resize(400, 300);
    m_program->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_program.get()));
}

void TestCancelledUpload::cleanup()
{
    m_trigger.stop();
    m_trigger.disconnect();
    m_log.reset();
    CycleballEU::installFrontend(m_previous);
    HttpEngine::instance()->quit();
    m_server.reset();
    m_program.reset();
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(10000);
    HttpEngine::setTiming(HttpEngine::Timing());
}

void TestCancelledUpload::endWait(End end)
{
    QWidget* wait = m_frontend.waitWindow();
    switch (end) {
    case End::Close:
        m_program->close();
        return;
    case End::Quit:
        QApplication::closeAllWindows();
        return;
    case End::Abbrechen:
        if (QPushButton* button = wait ? wait->findChild<QPushButton*>() : nullptr)
            button->click();
        return;
    case End::Escape:
        QTest::keyClick(wait, Qt::Key_Escape);
        return;
    case End::WaitWindowClose:
        wait->close();
        return;
    }
}

void TestCancelledUpload::endWhen(End end, std::function<bool()> ready)
{
    m_trigger.stop();
    m_trigger.disconnect();
    connect(&m_trigger, &QTimer::timeout, this, [this, end, ready] {
        QWidget* wait = m_frontend.waitWindow();
        if (!wait || !wait->isVisible() || !ready())
            return;
        m_trigger.stop();
        endWait(end);
    });
    m_trigger.start(10);
}

QString TestCancelledUpload::uploadWaited(bool& mayHaveArrived)
{
    CycleballEU client;
    client.setFederation(QStringLiteral("de"));
    client.setSelectedLeague(QStringLiteral("bl-1"));
    if (m_frontend.beforeUpload)
        m_frontend.beforeUpload();
    CycleballEU::Game game;
    game.number = 11;
    game.goalsA = 2;
    game.goalsB = 1;
    const bool sent = client.sendMatch(game, 1, test_cancelledupload::pin, false);
    mayHaveArrived = client.mayHaveArrived();
    return sent ? QStringLiteral("sent") : client.errorText();
}

QString TestCancelledUpload::uploadInTheLink(bool& mayHaveArrived, bool& listed)
{
    TeskCompetition competition;
    competition.state = 3;
    competition.serviceParams.subdomain = QStringLiteral("de");
    competition.serviceParams.oid = QStringLiteral("bl-1");
    competition.serviceParams.saison = QStringLiteral("2024");
    competition.setTeamId(1, 0);
    competition.setTeamName(1, QStringLiteral("Halle"));
    competition.setTeamId(2, 0);
    competition.setTeamName(2, QStringLiteral("Gera"));
    TeskMatch match(nullptr, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    match.setResult(QStringLiteral("2:1"), TeskMatch::EndRegular);
    if (!competition.addMatch(1, 1, match))
        return QStringLiteral("no match");
    m_server->setAnswer(QStringLiteral("/api/leagues/bl-1/matchdays/1"),
                        LoopbackAnswer::ok(R"({"start":"2024-03-02T14:00:00","games":[)"
                                           R"({"number":11,"teamA":"Halle","teamB":"Gera"}],"teams":[]})",
                                           "application/json"));
    RecordingPrompt prompt;
    prompt.answerChoice(1);
    CycleballLive link(nullptr);
    if (link.start(competition.m_matchDays.at(0).m_groups.at(0)))
        return QStringLiteral("started");
    const QList<CycleballLive::UnsentMatch> unsent = link.unsentMatches();
    listed = unsent.size() == 1 && unsent.at(0).number == 1;
    mayHaveArrived = listed && unsent.at(0).mayHaveArrived;
    // The start's notice and the list say the same.
    if (!listed || prompt.levels() != QList<UserPrompt::Level>{ UserPrompt::Critical }
        || prompt.lastText() != QLatin1Char('|') + unsent.at(0).reason)
        return QStringLiteral("notice %1 against the list's %2")
            .arg(prompt.lastText(), listed ? unsent.at(0).reason : QStringLiteral("(not listed)"));
    return unsent.at(0).reason;
}

void TestCancelledUpload::uploadTellsWhatTheTransferKnows_data()
{
    QTest::addColumn<bool>("live");     // the live link's start; else the client's waited upload
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<End>("end");
    QTest::addColumn<bool>("english");

    for (const bool live : { false, true }) {
        for (const Stage stage : { Stage::Queued, Stage::NoConnection, Stage::Out, Stage::LostThenOut }) {
            for (const End end : { End::Close, End::Quit, End::Abbrechen })
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                             .arg(live ? "live link" : "waited",
                                                  QVariant::fromValue(stage).toString(),
                                                  QVariant::fromValue(end).toString())))
                    << live << stage << end << false;
        }
    }
    for (const End end : { End::Escape, End::WaitWindowClose })
        QTest::newRow(qPrintable(QStringLiteral("waited, Out, %1").arg(QVariant::fromValue(end).toString())))
            << false << Stage::Out << end << false;
    QTest::newRow("waited, Out, Abbrechen, English") << false << Stage::Out << End::Abbrechen << true;
    QTest::newRow("live link, LostThenOut, Quit, English") << true << Stage::LostThenOut << End::Quit << true;
    QTest::newRow("waited, NoConnection, Close, English") << false << Stage::NoConnection << End::Close << true;
    QTest::newRow("live link, Queued, Close, English") << true << Stage::Queued << End::Close << true;
}

// Once the upload's request may have reached the service, the user reads
// that the result may have arrived, with where to look, and the live link
// lists it among those that may have arrived; where an attempt could not
// connect, that it did not arrive and why; "manuell abgebrochen" alone
// only where it never left. The close request and Quit are carried out
// once the upload has ended.
void TestCancelledUpload::uploadTellsWhatTheTransferKnows()
{
    QFETCH(bool, live);
    QFETCH(Stage, stage);
    QFETCH(End, end);
    QFETCH(bool, english);

    const testsupport::Language language(english);
    QVERIFY(language.isReady());
    test_cancelledupload::Receiver other;
    std::function<bool()> ready;
    switch (stage) {
    case Stage::Queued:
        // Another part of the program waits for a silent server ahead of it.
        m_server->setAnswer(test_cancelledupload::otherPath, LoopbackAnswer::stall());
        m_frontend.beforeUpload = [this, &other] {
            HttpEngine::instance()->get(m_server->url(test_cancelledupload::otherPath), &other,
                                        SLOT(onReply(QNetworkReply *)));
        };
        ready = [this] { return !m_server->requestsFor(test_cancelledupload::otherPath).isEmpty(); };
        break;
    case Stage::NoConnection: {
        // The service is gone once the match day was read; the next
        // attempt waits for longer than the test runs.
        HttpEngine::Timing timing = HttpEngine::timing();
        timing.retryDelayMs = 600000;
        HttpEngine::setTiming(timing);
        auto ended = std::make_shared<int>(0);
        m_frontend.beforeUpload = [this, ended] {
            m_server->stop();
            *ended = attemptsEnded();
        };
        ready = [this, ended] { return attemptsEnded() > *ended; };
        break;
    }
    case Stage::Out:
        m_server->setAnswer(test_cancelledupload::putPath, LoopbackAnswer::stall());
        ready = [this] { return !m_server->requestsFor(test_cancelledupload::putPath).isEmpty(); };
        break;
    case Stage::LostThenOut:
        m_server->setAnswers(test_cancelledupload::putPath, { LoopbackAnswer::drop(), LoopbackAnswer::stall() });
        ready = [this] { return m_server->requestsFor(test_cancelledupload::putPath).size() >= 2; };
        break;
    }
    endWhen(end, ready);

    m_log = std::make_unique<LogCapture>();
    bool mayHaveArrived = false;
    bool listed = true;
    const QString text = live ? uploadInTheLink(mayHaveArrived, listed) : uploadWaited(mayHaveArrived);
    m_trigger.stop();
    // Ended by the user, not by a wait that ran out.
    const bool cancelled = m_log->contains(QStringLiteral("CycleballEU: the wait was cancelled"));
    m_log.reset();
    QVERIFY(cancelled);

    QString expected;
    switch (stage) {
    case Stage::Queued:
        expected = english ? QStringLiteral("cancelled by the user") : QStringLiteral("manuell abgebrochen");
        break;
    case Stage::NoConnection:
        expected = english ? QStringLiteral("The result did not reach the service. No connection to 127.0.0.1 "
                                            "possible. Please check the internet connection, then send the "
                                            "result again.")
                           : QStringLiteral("Das Ergebnis ist nicht beim Dienst angekommen. Keine Verbindung zu "
                                            "127.0.0.1 möglich. Bitte die Internetverbindung prüfen und das "
                                            "Ergebnis dann erneut senden.");
        break;
    case Stage::Out:
    case Stage::LostThenOut:
        expected = (english ? QStringLiteral("The result may have reached the service: the request reached it, "
                                             "but its answer did not come back. The wait for the answer was "
                                             "cancelled by the user. Please look at the results page of %1 and "
                                             "send it again only if it is missing there.")
                            : QStringLiteral("Das Ergebnis ist vielleicht beim Dienst angekommen: die Anfrage hat "
                                             "ihn erreicht, seine Antwort kam aber nicht zurück. Das Warten auf "
                                             "die Antwort wurde manuell abgebrochen. Bitte auf der Ergebnisseite "
                                             "von %1 nachsehen und nur erneut senden, wenn es dort fehlt."))
                       .arg(CycleballEU::displayName);
        break;
    }
    QCOMPARE(text, expected);
    QVERIFY(listed);
    QCOMPARE(mayHaveArrived, stage == Stage::Out || stage == Stage::LostThenOut);
    // Ended by the user: never sent once more, nor queued after the end.
    const int puts = m_server->requestsFor(test_cancelledupload::putPath).size();
    QCOMPARE(puts, stage == Stage::LostThenOut ? 2 : stage == Stage::Out ? 1 : 0);
    QVERIFY(!m_frontend.waitWindow()->isVisible());
    // The program's window closes once the upload has ended, as asked;
    // the wait window's own Cancel leaves it.
    if (end == End::Close || end == End::Quit)
        QTRY_VERIFY_WITH_TIMEOUT(!m_program->isVisible(), testsupport::machineWaitMs);
    else
        QVERIFY(m_program->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle() || stage == Stage::Queued,
                             testsupport::machineWaitMs);
    QCOMPARE(m_server->requestsFor(test_cancelledupload::putPath).size(), puts);
}

void TestCancelledUpload::silentUploadAheadKeepsItsVerdict_data()
{
    QTest::addColumn<End>("end");
    for (const End end : { End::Close, End::Quit, End::Abbrechen })
        QTest::newRow(qPrintable(QVariant::fromValue(end).toString())) << end;
}

// A silent upload of the client is at the service, its waited upload
// queued behind it, when the user ends the wait: the waited one never
// left, and was cancelled; the silent one goes on, and when its connection
// is cut, tells on its own road that it may have arrived.
void TestCancelledUpload::silentUploadAheadKeepsItsVerdict()
{
    QFETCH(End, end);

    m_server->setAnswer(test_cancelledupload::aheadPath, LoopbackAnswer::stall());
    CycleballEU client;
    client.setFederation(QStringLiteral("de"));
    client.setSelectedLeague(QStringLiteral("bl-1"));
    QSignalSpy sent(&client, &CycleballEU::matchSent);
    CycleballEU::Game game;
    game.number = 12;
    game.goalsA = 3;
    game.goalsB = 3;
    quint64 ticket = 0;
    QVERIFY(client.sendMatch(game, 1, test_cancelledupload::pin, true, &ticket));
    endWhen(end, [this] { return !m_server->requestsFor(test_cancelledupload::aheadPath).isEmpty(); });
    game.number = 11;
    QVERIFY(!client.sendMatch(game, 1, test_cancelledupload::pin, false));
    QCOMPARE(client.errorText(), QStringLiteral("manuell abgebrochen"));
    QVERIFY(!client.mayHaveArrived());
    QVERIFY(sent.isEmpty());

    // The silent upload's connection is cut and the service is gone.
    m_server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!sent.isEmpty(), testsupport::machineWaitMs);
    QCOMPARE(sent.at(0).at(0).toULongLong(), ticket);
    QCOMPARE(sent.at(0).at(1).toBool(), false);
    const QString text = sent.at(0).at(2).toString();
    QVERIFY2(text.startsWith(QStringLiteral("Das Ergebnis ist vielleicht beim Dienst angekommen")), qPrintable(text));
    QVERIFY(sent.at(0).at(3).toBool());
    QVERIFY(m_server->requestsFor(test_cancelledupload::putPath).isEmpty());
}

int main(int argc, char** argv) { return testsupport::runTest<TestCancelledUpload>(argc, argv); }
#include "test_cancelledupload.moc"
