// The start of a test program that holds several tests: the first argument
// picks the test, which then sees its own name and only its own arguments.
#include "testbatch.h"
#include "testmain.h"

#include <QCoreApplication>
#include <QStringList>
#include <vector>

namespace {

QStringList g_seen;

int recordArguments(int argc, char** argv)
{
    g_seen.clear();
    for (int i = 0; i < argc; ++i)
        g_seen << QString::fromLocal8Bit(argv[i]);
    return argv[argc] == nullptr ? 7 : 8;
}

int otherTest(int, char**)
{
    return 9;
}

const testsupport::BatchEntry kEntries[] = {
    { "test_alpha", &recordArguments },
    { "test_beta", &otherTest },
};

int runWith(QList<QByteArray> arguments)
{
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return testsupport::runBatchEntry(int(arguments.size()), argv.data(), kEntries, 2);
}

} // namespace

class TestTestBatch : public QObject
{
    Q_OBJECT

private slots:
    void namedTestRunsWithItsOwnNameAndArguments()
    {
        QCOMPARE(runWith({ "/build/tests/x/tests_x_data", "test_alpha", "-v2", "someCase" }), 7);
        QCOMPARE(g_seen, (QStringList{ QStringLiteral("/build/tests/x/test_alpha"),
                                       QStringLiteral("-v2"), QStringLiteral("someCase") }));
        QCOMPARE(runWith({ "tests_x_data", "test_alpha" }), 7);
        QCOMPARE(g_seen, QStringList{ QStringLiteral("test_alpha") });
        QCOMPARE(runWith({ "tests_x_data", "test_beta" }), 9);
    }

    void missingOrUnknownTestIsAnError()
    {
        g_seen.clear();
        QCOMPARE(runWith({ "tests_x_data" }), 2);
        QCOMPARE(runWith({ "tests_x_data", "test_gamma" }), 2);
        QCOMPARE(runWith({ "tests_x_data", "test_alph" }), 2);
        QVERIFY(g_seen.isEmpty());
    }

    // This test itself runs through the same start when it is compiled
    // into a batch: the toolkit sees the test's name and no test argument.
    void runningTestSeesItsOwnName()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("test_testbatch"));
        QVERIFY(!QCoreApplication::arguments().contains(QStringLiteral("test_testbatch")));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestTestBatch>(argc, argv); }
#include "test_testbatch.moc"
