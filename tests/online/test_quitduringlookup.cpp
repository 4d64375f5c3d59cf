// Quit while the connection report (or a request of the HTTP engine) waits
// for a name lookup that hangs: the program ends at once, without waiting
// for the lookup, and nothing of the report runs the toolkit's code while
// the process tears the toolkit down
// (a report's thread still writing its strings then ends in a double free
// or a corrupt heap, now and then). The test runs the program's part in a
// process of its own (this program, started again with the argument
// "--quit-during-lookup"), whose lookups of the held name hang far longer
// than the test waits for the process to end, many times over beside busy
// loops of its own: the sanitizers' reports and the process's end judge,
// and the child itself fails when a report's function had not returned by
// the end of its main.

#include "heldlookup.h"
#include "machinewait.h"
#include "testmain.h"

#include "db/userprompt.h"
#include "online/diagnosisrun.h"
#include "online/httpengine.h"
#include "online/ifmanager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace test_quitduringlookup {

const char* const childArgument = "--quit-during-lookup";
// The held lookup in the child: far beyond the test's wait for its end.
const int holdMs = testsupport::machineWaitMs + 120000;
// The test's wait for the child to end after its Quit.
const int endWaitMs = testsupport::machineWaitMs;
// What the child writes when the user quits, and what it says (with a
// failing exit code) when a report still ran as its main returned.
const char* const quitLine = "quit";
const char* const stillRunning = "a connection report still ran as main returned";
const int stillRunningCode = 5;

// The reports whose function has not returned yet.
std::atomic<int> liveReports { 0 };

struct LiveReport
{
    LiveReport() { ++liveReports; }
    ~LiveReport() { --liveReports; }
    LiveReport(const LiveReport&) = delete;
    LiveReport& operator=(const LiveReport&) = delete;
};

// The report as the live link runs it, against the held name.
bool heldReport(QString& report)
{
    const LiveReport live;
    IfManager manager;
    IfManager::Endpoints endpoints;
    endpoints.webHost = QString::fromLatin1(heldlookup::name);
    endpoints.dnsServer = QStringLiteral("127.0.0.1");
    endpoints.dnsPort = 9;
    manager.setEndpoints(endpoints);
    return manager.connectionReport(report, holdMs, &DiagnosisRun::stopRequested);
}

// The user's Cancel in the report's progress window once the lookup hangs,
// while cancelling is set; the rest goes to the debug log.
class CancellingPrompt : public UserPrompt
{
public:
    bool cancelling = false;

protected:
    void showNotice(Level, const QString&, const QString&, Qt::TextFormat) override {}
    Answer showYesNo(const QString&, const QString&, Answer defaultAnswer, Qt::TextFormat) override
    {
        return defaultAnswer;
    }
    int showChoice(const QString&, const QString&, const QStringList&, int defaultIndex, Qt::TextFormat,
                   int) override
    {
        return defaultIndex;
    }
    std::unique_ptr<Progress> showProgress(const QString&, const QString&) override
    {
        class Cancelling : public Progress
        {
        public:
            explicit Cancelling(const CancellingPrompt& prompt) : m_prompt(prompt) {}
            bool step(int, int) override { return !m_prompt.cancelling || heldlookup::held() == 0; }

        private:
            const CancellingPrompt& m_prompt;
        };
        return std::make_unique<Cancelling>(*this);
    }
};

// The user quits as soon as a lookup of the held name hangs.
void quitOnceHeld(QTimer& timer)
{
    QObject::connect(&timer, &QTimer::timeout, QCoreApplication::instance(), [] {
        if (heldlookup::held() > 0) {
            std::fprintf(stdout, "%s\n", quitLine);
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    });
    timer.start(10);
}

// The child: with a report, cancelled reports one after the other, each
// once its lookup hangs (they share the one held lookup), then a report
// during whose lookup the user quits; else a request of the HTTP engine
// (whose lookup runs on a thread of libcurl's) during whose lookup the
// user quits.
int quitDuringLookup(int argc, char** argv, bool report, int cancelled)
{
    heldlookup::hold(holdMs);
    int result = 0;
    int quit = 0;
    {
        QCoreApplication app(argc, argv);
        CancellingPrompt prompt;
        UserPrompt::install(&prompt);
        QTimer quitWhenHeld;
        // A child that never reached its lookup is a fault of the test.
        QTimer::singleShot(testsupport::machineWaitMs, &app, [] { QCoreApplication::exit(3); });
        QTimer::singleShot(0, &app, [&] {
            if (!report) {
                HttpEngine::instance()->get(
                    QUrl(QStringLiteral("http://%1:9/").arg(QString::fromLatin1(heldlookup::name))), nullptr,
                    nullptr);
                quitOnceHeld(quitWhenHeld);
                return;
            }
            prompt.cancelling = true;
            for (int done = 0; done < cancelled; ++done) {
                if (DiagnosisRun::run(&heldReport, QStringLiteral("Tesk"), QStringLiteral("report"), holdMs)
                        .finished)
                    result = 4;
            }
            prompt.cancelling = false;
            quitOnceHeld(quitWhenHeld);
            // Ended by the Quit, not by the report.
            if (DiagnosisRun::run(&heldReport, QStringLiteral("Tesk"), QStringLiteral("report"), holdMs)
                    .finished)
                result = 4;
        });
        quit = app.exec();
        UserPrompt::install(nullptr);
    }
    // From here on the process ends: the toolkit's data goes with it.
    if (liveReports > 0) {
        std::fprintf(stderr, "%s\n", stillRunning);
        return stillRunningCode;
    }
    // The name server answers just now: the abandoned lookup ends while
    // the process ends.
    heldlookup::release();
    return quit != 0 ? quit : result;
}

// Busy loops on every core while they exist: the machine at load.
class BusyLoops
{
public:
    BusyLoops()
    {
        const int count = qMax(1, QThread::idealThreadCount());
        for (int i = 0; i < count; ++i)
            m_loops.emplace_back([this] {
                volatile unsigned turns = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    turns = turns + 1;
            });
    }
    ~BusyLoops()
    {
        m_stop = true;
        for (std::thread& loop : m_loops)
            loop.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_loops;
};

} // namespace test_quitduringlookup

class TestQuitDuringLookup : public QObject
{
    Q_OBJECT

private slots:
    void quitEndsTheProcessCleanlyDuringALookup_data();
    void quitEndsTheProcessCleanlyDuringALookup();
};

void TestQuitDuringLookup::quitEndsTheProcessCleanlyDuringALookup_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<int>("runs");
    const QString report = QStringLiteral("report");
    QTest::newRow("quit during a report's hanging lookup") << report << 0 << 12;
    QTest::newRow("50 cancelled reports, then quit") << report << 50 << 3;
    QTest::newRow("quit during a request's hanging lookup") << QStringLiteral("request") << 0 << 4;
}

// The process is gone long before its lookup would end (it hangs for
// holdMs): nothing waits for it, neither the report nor the program's end.
// It ends without a sanitizer's report and with no report's thread left,
// each time, on a busy machine. The time from the Quit to the end is shown.
void TestQuitDuringLookup::quitEndsTheProcessCleanlyDuringALookup()
{
    QFETCH(QString, what);
    QFETCH(int, cancelled);
    QFETCH(int, runs);
    const test_quitduringlookup::BusyLoops busy;
    QVector<qint64> quitToEndMs;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        QElapsedTimer sinceQuit;
        QByteArray output;
        connect(&child, &QProcess::readyReadStandardOutput, &child, [&] {
            output += child.readAllStandardOutput();
            if (!sinceQuit.isValid() && output.contains(test_quitduringlookup::quitLine))
                sinceQuit.start();
        });
        qint64 endedAfterQuit = -1;
        connect(&child, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &child, [&] {
            if (sinceQuit.isValid())
                endedAfterQuit = sinceQuit.elapsed();
        });
        // Its debug lines would bury what a sanitizer says.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false"));
        // The request goes to the held name itself.
        for (const char* proxy : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            environment.remove(QString::fromLatin1(proxy));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    { QString::fromLatin1(test_quitduringlookup::childArgument), what, QString::number(cancelled) });
        QVERIFY(child.waitForStarted(testsupport::machineWaitMs));
        const auto killed = qScopeGuard([&child] {
            if (child.state() != QProcess::NotRunning) {
                child.kill();
                child.waitForFinished(testsupport::machineWaitMs);
            }
        });
        QTRY_VERIFY2_WITH_TIMEOUT(child.state() == QProcess::NotRunning,
                                  qPrintable(QStringLiteral("run %1 of %2 did not end after its Quit").arg(run + 1).arg(runs)),
                                  test_quitduringlookup::endWaitMs);
        const QByteArray errors = child.readAllStandardError();
        // From the first sanitizer's report on, else the end.
        const int report = errors.indexOf("==ERROR");
        const QByteArray shown = report >= 0 ? errors.mid(qMax(0, report - 200), 4000) : errors.right(4000);
        const QString said = QStringLiteral("run %1 of %2, exit code %3:\n%4")
                                 .arg(run + 1)
                                 .arg(runs)
                                 .arg(child.exitCode())
                                 .arg(QString::fromLocal8Bit(shown));
        QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error")
                     && !errors.contains(test_quitduringlookup::stillRunning),
                 qPrintable(said));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
        QVERIFY2(endedAfterQuit >= 0, qPrintable(said));
        quitToEndMs << endedAfterQuit;
    }
    std::sort(quitToEndMs.begin(), quitToEndMs.end());
    qInfo("from the Quit to the process's end: median %lld ms, longest %lld ms (goal: under 1000 ms)",
          quitToEndMs.at(quitToEndMs.size() / 2), quitToEndMs.last());
}

int main(int argc, char** argv)
{
    for (int i = 1; i + 2 < argc; ++i) {
        if (std::strcmp(argv[i], test_quitduringlookup::childArgument) == 0)
            return test_quitduringlookup::quitDuringLookup(argc, argv, std::strcmp(argv[i + 1], "report") == 0,
                                                           std::atoi(argv[i + 2]));
    }
    return testsupport::runTest<TestQuitDuringLookup>(argc, argv);
}

#include "test_quitduringlookup.moc"
