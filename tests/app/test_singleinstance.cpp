// The single-instance guard: the argument message, and two real processes
// of which the second hands its arguments to the first.

#include "logcapture.h"
#include "dialoganswerer.h"
#include "testmain.h"

#include "app/singleinstance.h"

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <memory>

namespace {

// A guard name of this test run only.
QString peerName(const char* what)
{
    return QStringLiteral("peer-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
}

std::unique_ptr<QProcess> startPeer(const QString& name, const QStringList& arguments,
                                    int requests = 0)
{
    std::unique_ptr<QProcess> peer(new QProcess);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESK_PEER_NAME"), name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (requests > 0)
        env.insert(QStringLiteral("TESK_PEER_REQUESTS"), QString::number(requests));
    peer->setProcessEnvironment(env);
    peer->start(QStringLiteral(SINGLEINSTANCE_PEER), arguments);
    return peer;
}

// Waits until the peer's standard output holds the line.
bool waitForLine(QProcess* peer, QByteArray* seen, const QByteArray& line, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!seen->split('\n').contains(line)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        if (!peer->waitForReadyRead(100) && peer->state() == QProcess::NotRunning) {
            *seen += peer->readAllStandardOutput();
            return seen->split('\n').contains(line);
        }
        *seen += peer->readAllStandardOutput();
    }
    return true;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void socketNameCarriesUser();
    void argumentMessage_data();
    void argumentMessage();
    void brokenMessagesGiveShortList_data();
    void brokenMessagesGiveShortList();

    void secondProcessForwardsArguments();
    void secondStartWithoutArgumentsAsks();
    void staleSocketIsTakenOver();
    void stalledSenderDoesNotBlockLong();
    void oversizedMessageIgnored();
};

void TestSingleInstance::socketNameCarriesUser()
{
    const QString name = SingleInstance::socketName(QStringLiteral("Tesk"));
    QVERIFY(name.startsWith(QStringLiteral("Tesk")));
    QVERIFY(name != QStringLiteral("Tesk"));
    QCOMPARE(SingleInstance::socketName(QStringLiteral("Tesk")), name);
}

void TestSingleInstance::argumentMessage_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("a, b: 16 bytes") << QStringList{"a", "b"}
                                    << hex("00000002" "00000002" "0061" "00000002" "0062");
    QTest::newRow("no arguments") << QStringList() << hex("00000000");
    // Six letters with an umlaut: one code unit each, 12 bytes of data.
    QTest::newRow("umlaut") << QStringList{QStringLiteral("M\u00FCller")}
                            << hex("00000001" "0000000C" "004D" "00FC" "006C" "006C" "0065" "0072");
    QTest::newRow("empty text") << QStringList{QString("")} << hex("00000001" "00000000");
}

void TestSingleInstance::argumentMessage()
{
    QFETCH(QStringList, list);
    QFETCH(QByteArray, message);
    QCOMPARE(SingleInstance::encodeArguments(list), message);
    QCOMPARE(SingleInstance::decodeArguments(message), list);
}

void TestSingleInstance::brokenMessagesGiveShortList_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("count cut off") << hex("0000");
    QTest::newRow("string cut off") << hex("00000002" "00000002" "0061" "00000002" "00");
    QTest::newRow("odd length") << hex("00000001" "00000003" "006100");
    QTest::newRow("huge length") << hex("00000001" "7FFFFFF0" "0061");
    // A count far beyond the data must not make the reader reserve room for it.
    QTest::newRow("huge count") << hex("7FFFFFFF" "00000002" "0061");
    QTest::newRow("huge unsigned count") << hex("FFFFFFF0" "00000002" "0061");
}

void TestSingleInstance::brokenMessagesGiveShortList()
{
    QFETCH(QByteArray, message);
    const QStringList list = SingleInstance::decodeArguments(message);
    QVERIFY(list.size() <= 1);
}

void TestSingleInstance::secondProcessForwardsArguments()
{
    const QString name = peerName("forward");
    auto first = startPeer(name, {}, 1);
    QByteArray firstOut;
    QVERIFY(waitForLine(first.get(), &firstOut, "ready"));

    auto second = startPeer(name, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 1);
    QVERIFY(second->readAllStandardOutput().isEmpty());
    QVERIFY(second->readAllStandardError().contains("Connected!"));

    QVERIFY(waitForLine(first.get(), &firstOut, "got: a|b"));
    QVERIFY(first->waitForFinished(10000));
    QCOMPARE(first->exitCode(), 0);
    const QByteArray firstLog = first->readAllStandardError();
    QVERIFY2(firstLog.contains("got 16 bytes"), firstLog.constData());
    QVERIFY(firstLog.contains("(\"a\", \"b\")"));
    QVERIFY(!firstLog.contains("Connected!"));
    // The full server name: the guard's socket in the temporary folder.
    QVERIFY2(firstLog.contains(QDir(QDir::tempPath()).filePath(SingleInstance::socketName(name)).toUtf8()),
             firstLog.constData());
}

void TestSingleInstance::secondStartWithoutArgumentsAsks()
{
    if (QCoreApplication::arguments().size() != 1)
        QSKIP("the test program itself must run without arguments");
    const QString name = peerName("ask");
    auto first = startPeer(name, {}, 2);
    QByteArray firstOut;
    QVERIFY(waitForLine(first.get(), &firstOut, "ready"));

    testsupport::DialogAnswerer answerer;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    answerer.handleNext([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        defaultButton = box->standardButton(box->defaultButton());
        QCOMPARE(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::No)->click();
    });
    {
        SingleInstance guard(name);
        QVERIFY(!guard.isFirstInstance());
        QVERIFY(!guard.mayStart());
    }
    QCOMPARE(defaultButton, QMessageBox::No);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().startsWith(
        QStringLiteral("Programmstart|Das Programm <b>%1</b> scheint <b>schon einmal gestartet</b>").arg(name)));
    QVERIFY(waitForLine(first.get(), &firstOut, "got: "));

    answerer.answer(QMessageBox::Yes);
    {
        SingleInstance guard(name);
        QVERIFY(guard.mayStart());
    }
    QVERIFY(first->waitForFinished(10000));
    const QByteArray firstLog = first->readAllStandardError();
    QCOMPARE(firstLog.count("got 4 bytes"), 2);
    QVERIFY(firstLog.contains("()"));
}

void TestSingleInstance::staleSocketIsTakenOver()
{
    const QString name = peerName("stale");
    auto crashed = startPeer(name, {});
    QByteArray out;
    QVERIFY(waitForLine(crashed.get(), &out, "ready"));
    crashed->kill(); // no chance to clean up: the socket file stays
    QVERIFY(crashed->waitForFinished(5000));
    const QString socketFile = QDir(QDir::tempPath()).filePath(SingleInstance::socketName(name));
    QVERIFY(QFileInfo::exists(socketFile));

    SingleInstance guard(name);
    QVERIFY(guard.isFirstInstance());
    QVERIFY(guard.mayStart());
    // Reachable for this user only.
    const QFileInfo info(socketFile);
    QVERIFY(info.exists());
    QVERIFY(!(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup
                                    | QFile::WriteGroup)));

    QSignalSpy got(&guard, &SingleInstance::gotRequest);
    auto second = startPeer(name, {QStringLiteral("x y"), QStringLiteral("\u00E4")});
    QVERIFY(got.wait(10000));
    QCOMPARE(got.first().first().toStringList(), QStringList({"x y", QStringLiteral("\u00E4")}));
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitCode(), 1);
}

void TestSingleInstance::stalledSenderDoesNotBlockLong()
{
    const QString name = peerName("stall");
    SingleInstance guard(name);
    QVERIFY(guard.isFirstInstance());
    QSignalSpy got(&guard, &SingleInstance::gotRequest);
    QLocalSocket client;
    client.connectToServer(SingleInstance::socketName(name));
    QVERIFY(client.waitForConnected(1000));
    // Half a message, and the sender stays connected.
    client.write(hex("00000002" "00000002" "0061"));
    client.flush();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(got.wait(5000));
    QVERIFY2(clock.elapsed() < 1800, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(got.first().first().toStringList().size() <= 1);
}

void TestSingleInstance::oversizedMessageIgnored()
{
    const QString name = peerName("big");
    SingleInstance guard(name);
    QVERIFY(guard.isFirstInstance());
    QSignalSpy got(&guard, &SingleInstance::gotRequest);
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("argument-%1-with-some-length").arg(i);
    const QByteArray message = SingleInstance::encodeArguments(many);
    QVERIFY(message.size() > SingleInstance::maxMessageBytes);
    LogCapture log;
    QLocalSocket client;
    client.connectToServer(SingleInstance::socketName(name));
    QVERIFY(client.waitForConnected(1000));
    client.write(message);
    client.flush();
    QVERIFY(got.wait(5000));
    QVERIFY(got.first().first().toStringList().isEmpty());
    QVERIFY(log.contains(QStringLiteral("ignored")));
}

int main(int argc, char** argv) { return testsupport::runTest<TestSingleInstance>(argc, argv); }
#include "test_singleinstance.moc"
