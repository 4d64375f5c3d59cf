// Quit while the connection report waits for a name lookup that hangs: the
// program ends at once, without waiting for the lookup. The test runs the
// program's part in a process of its own (this program, started again with
// the argument "--quit-during-lookup"), whose lookups of the held name hang
// far longer than the test waits for the process to end.

#include "heldlookup.h"
#include "machinewait.h"
#include "testmain.h"

#include "online/diagnosisrun.h"
#include "online/ifmanager.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <cstring>

namespace test_quitduringlookup {

const char* const childArgument = "--quit-during-lookup";
// The held lookup in the child: far beyond the test's wait for its end.
const int holdMs = testsupport::machineWaitMs + 120000;
// The test's wait for the child to end after its Quit.
const int endWaitMs = testsupport::machineWaitMs;

// The child: the connection report runs as the live link runs it, its
// first lookup hangs, and the user quits.
int quitDuringLookup(int argc, char** argv)
{
    heldlookup::hold(holdMs);
    QCoreApplication app(argc, argv);
    QTimer quitWhenHeld;
    QObject::connect(&quitWhenHeld, &QTimer::timeout, &app, [] {
        if (heldlookup::held() > 0)
            QCoreApplication::quit();
    });
    quitWhenHeld.start(10);
    // A report that never reached its lookup is a fault of the test.
    QTimer::singleShot(testsupport::machineWaitMs, &app, [] { QCoreApplication::exit(3); });
    int result = 0;
    QTimer::singleShot(0, &app, [&result] {
        const DiagnosisRun::Outcome outcome = DiagnosisRun::run(
            [](QString& report) {
                IfManager manager;
                IfManager::Endpoints endpoints;
                endpoints.webHost = QString::fromLatin1(heldlookup::name);
                endpoints.dnsServer = QStringLiteral("127.0.0.1");
                endpoints.dnsPort = 9;
                manager.setEndpoints(endpoints);
                return manager.connectionReport(report, holdMs, &DiagnosisRun::stopRequested);
            },
            QStringLiteral("Tesk"), QStringLiteral("report"), holdMs);
        // Ended by the Quit, not by the report.
        result = outcome.finished ? 4 : 0;
    });
    const int quit = app.exec();
    return quit != 0 ? quit : result;
}

} // namespace test_quitduringlookup

class TestQuitDuringLookup : public QObject
{
    Q_OBJECT

private slots:
    void quitEndsTheProcessDuringALookup();
};

// The process is gone long before its lookup would end (it hangs for
// holdMs): nothing waits for it, neither the report nor the program's end.
void TestQuitDuringLookup::quitEndsTheProcessDuringALookup()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                { QString::fromLatin1(test_quitduringlookup::childArgument) });
    QVERIFY(child.waitForStarted(testsupport::machineWaitMs));
    const bool ended = child.waitForFinished(test_quitduringlookup::endWaitMs);
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    QVERIFY2(ended, "the process was still there, waiting for its lookup");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], test_quitduringlookup::childArgument) == 0)
            return test_quitduringlookup::quitDuringLookup(argc, argv);
    }
    return testsupport::runTest<TestQuitDuringLookup>(argc, argv);
}

#include "test_quitduringlookup.moc"
