// The single-instance guard: the argument message, two real processes of
// which the second hands its arguments to the first, and the private folder
// of the socket that strangers cannot plant into.

#include "logcapture.h"
#include "machinewait.h"
#include "dialoganswerer.h"
#include "stopsignal.h"
#include "testmain.h"

#include "app/runtimedir.h"
#include "app/singleinstance.h"
#include "programfolder.h"

#include <QAbstractButton>
#include <QDir>
#include <QPushButton>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include "testpaths.h"

namespace {

// A guard name of this test run only.
QString peerName(const char* what)
{
    // The process id keeps names of concurrent test runs apart, and the word keeps each test's
    // guard apart from the others', so no test meets a peer left by another.
    return QStringLiteral("peer-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what));
}

// Starts the helper program but does not wait for it: callers learn it is up through waitForLine
// on its "ready" line, or that it is done through hasFinished.
std::unique_ptr<QProcess> startPeer(const QString& name, const QStringList& arguments,
                                    int requests = 0)
{
    std::unique_ptr<QProcess> peer(new QProcess);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The peer reads its guard name from the environment, so every peer started with the same name
    // meets the same socket.
    env.insert(QStringLiteral("TESK_PEER_NAME"), name);
    // The offscreen platform lets the peer build a toolkit application without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Left out for the default 0; the tests pass 1 or 2, as many as the later starts they then
    // make against this peer.
    if (requests > 0)
        env.insert(QStringLiteral("TESK_PEER_REQUESTS"), QString::number(requests));
    // A first instance waits for the later ones as long as the test does: a
    // later one started slowly on a busy machine would otherwise find it gone
    // and become a first instance itself.
    env.insert(QStringLiteral("TESK_PEER_LIFETIME"), QString::number(testsupport::machineWaitMs));
    // The environment is copied from the current one, so variables a test has set with
    // ScopedEnvironment reach the peer too.
    peer->setProcessEnvironment(env);
    peer->start(testsupport::siblingProgram(QStringLiteral("singleinstance_peer")), arguments);
    return peer;
}

// Waits until the peer's standard output holds the line.
bool waitForLine(QProcess* peer, QByteArray* seen, const QByteArray& line,
                 int timeoutMs = testsupport::machineWaitMs)
{
    // One clock for the whole wait, so many short reads cannot add up to more than timeoutMs.
    QElapsedTimer clock;
    clock.start();
    // Whole lines are compared, so a line that has arrived only in part, or a longer line that
    // starts the same, does not count.
    while (!seen->split('\n').contains(line)) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // The short read wait lets the clock be checked often; once the process has ended, its
        // last output is read once more and decides the answer, since no further output can come.
        if (!peer->waitForReadyRead(100) && peer->state() == QProcess::NotRunning) {
            *seen += peer->readAllStandardOutput();
            return seen->split('\n').contains(line);
        }
        *seen += peer->readAllStandardOutput();
    }
    return true;
}

// Waits for the end of the process; it may have ended already while an event
// loop ran, and then waitForFinished() alone would answer false.
bool hasFinished(QProcess* process, int timeoutMs = testsupport::machineWaitMs)
{
    return process->state() == QProcess::NotRunning || process->waitForFinished(timeoutMs);
}

// Turns the hex text of the test rows into the raw message bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Sets environment variables for one test and puts the earlier values back.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Puts every saved variable back, unsetting those that had no value before.
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }
    // Saves the old value before changing it, so the destructor can put it back.
    void set(const char* name, const QString& value)
    {
        save(name);
        // encodeName turns the path into the local file-name bytes that the environment holds.
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    // Only the first save of a name counts, so a variable set twice is still put back to its value
    // from before the test; socketFolder relies on this when a row sets XDG_RUNTIME_DIR again or
    // unsets it.
    void save(const char* name)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qgetenv(name)); // null when it was not set
    }
    QHash<QByteArray, QByteArray> m_saved;
};

// chmod after mkpath makes the mode exactly the given one whatever the umask, and it also changes
// a folder that exists already; socketFolder uses this to open up a runtime folder first made with
// 0700.
bool makeFolder(const QString& path, mode_t mode)
{
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool makePlainFile(const QString& path)
{
    QFile file(path);
    // Success only when all five bytes were written.
    return file.open(QIODevice::WriteOnly) && file.write("plain") == 5;
}

// A sender that connects, writes half a message and then either stays
// silent or keeps dripping a byte now and then, from a thread of its own (the
// guard reads on the main thread), until it is stopped. A guard that waits
// for it as long as it drips gets it back only when the drip runs dry, which
// the sender then tells.
class SlowSender
{
public:
    SlowSender(const QString& path, bool drip) : m_path(QFile::encodeName(path)), m_drip(drip) {}
    SlowSender(const SlowSender&) = delete;
    SlowSender& operator=(const SlowSender&) = delete;
    ~SlowSender() { stop(); }

    // Answers false on any failed step; the socket may be open by then, and stop() closes it
    // either way.
    bool start()
    {
        // The descriptor is kept before it is checked, so stop() can tell by its sign whether
        // there is anything to close.
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The path must fit into sun_path together with the terminating zero that qstrcpy writes.
        if (m_fd < 0 || size_t(m_path.size()) >= sizeof address.sun_path)
            return false;
        qstrcpy(address.sun_path, m_path.constData());
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        // The first ten bytes of the two-argument message from the "a, b" row of argumentMessage,
        // so the reader still expects the rest of the message.
        const QByteArray half = hex("00000002" "00000002" "0061");
        if (::write(m_fd, half.constData(), size_t(half.size())) != half.size())
            return false;
        // Without dripping, the connection simply stays open and silent until stop().
        if (!m_drip)
            return true;
        // A byte every tenth of a second, far within the guard's wait for
        // the next read, until stopped or dry.
        m_thread = std::thread([this]() {
            // At most 300 rounds of a tenth of a second, about thirty seconds; only after all of
            // them does the sender count as dry.
            for (int i = 0; i < 300; ++i) {
                // Each round first waits on the stop signal, so stop() ends the thread within one
                // round.
                if (m_stop.waitFor(100))
                    return;
                (void)::write(m_fd, "\x7f", 1); // a length no message reaches
            }
            // Only reached when the loop ran all its rounds without being stopped.
            m_ranDry = true;
        });
        return true;
    }
    bool ranDry() const { return m_ranDry; }
    // Safe to call twice: the destructor calls it again after a test's own call.
    void stop()
    {
        // Raised before the join, so that the thread leaves its loop and the join returns.
        m_stop.raise();
        // The thread is joined before the descriptor is closed, so it never writes to a closed or
        // reused descriptor.
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the socket closed, so a second call does not close it again.
        m_fd = -1;
    }

private:
    QByteArray m_path;
    bool m_drip;
    int m_fd = -1;
    testsupport::StopSignal m_stop;
    // Atomic because the thread writes it while the test thread reads it through ranDry().
    std::atomic<bool> m_ranDry { false };
    std::thread m_thread;
};

// What is found where the guard looks for its socket folder.
enum class Layout {
    // Each value is set up by its own case in the switch of socketFolder; the rows of
    // socketFolder_data pair it with the folder the guard must pick.
    PrivateRuntime,
    NoRuntime,
    RuntimeIsPlainFile,
    LongRuntime,
    LongRuntimeAndTemp,
    SocketAtOldSharedPlace,
    PlainFileAtOldSharedPlace,
    PlainFileAtSocket,
    RuntimeOpenToAll,
    RuntimeOfGroup,
    RuntimeIsLink,
    TempFolderOpenToAll,
    TempFolderIsLink,
    TempFolderIsPlainFile,
};

// Which candidate the guard must settle on.
enum class Chosen { Runtime, TempFolder, TmpFolder };

} // namespace

// Lets both enums be columns of the data tables and values for QFETCH.
Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(Chosen)

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void socketNameCarriesUser();
    void argumentMessage_data();
    void argumentMessage();
    void brokenMessagesGiveEmptyList_data();
    void brokenMessagesGiveEmptyList();
    void cutMessageGivesEmptyList_data();
    void cutMessageGivesEmptyList();

    // The tests from here on run real peer processes, or a guard in this process, against a local
    // socket.
    void secondProcessForwardsArguments();
    void secondStartWithoutArgumentsAsks();
    void secondStartAsksInTheChosenLanguage_data();
    void secondStartAsksInTheChosenLanguage();
    void staleSocketIsTakenOver();
    void stalledSenderDoesNotBlockLong_data();
    void stalledSenderDoesNotBlockLong();
    void oversizedMessageIgnored();

    // Which folder the socket goes into, for each layout of runtime and temporary folders.
    void socketFolder_data();
    void socketFolder();
    void listenFailureRunsUnguarded();
};

// Checks only that the name begins with the given base, adds something to it, and comes out the
// same on a second call.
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
    // Each row is checked both ways: the list must encode to the bytes, and the bytes must decode
    // back to the list.
    QTest::newRow("a, b: 16 bytes") << QStringList{"a", "b"}
                                    << hex("00000002" "00000002" "0061" "00000002" "0062");
    QTest::newRow("no arguments") << QStringList() << hex("00000000");
    // Six letters with an umlaut: one code unit each, 12 bytes of data.
    QTest::newRow("umlaut") << QStringList{QStringLiteral("M\u00FCller")}
                            << hex("00000001" "0000000C" "004D" "00FC" "006C" "006C" "0065" "0072");
    // One string of length zero, which must stay apart from the "no arguments" row with its count
    // of zero.
    QTest::newRow("empty text") << QStringList{QString("")} << hex("00000001" "00000000");
}

void TestSingleInstance::argumentMessage()
{
    QFETCH(QStringList, list);
    QFETCH(QByteArray, message);
    QCOMPARE(SingleInstance::encodeArguments(list), message);
    QCOMPARE(SingleInstance::decodeArguments(message), list);
}

void TestSingleInstance::brokenMessagesGiveEmptyList_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("count cut off") << hex("0000");
    QTest::newRow("string cut off") << hex("00000002" "00000002" "0061" "00000002" "00");
    QTest::newRow("odd length") << hex("00000001" "00000003" "006100");
    // The length field promises far more bytes than follow it.
    QTest::newRow("huge length") << hex("00000001" "7FFFFFF0" "0061");
    // A count far beyond the data must not make the reader reserve room for it.
    QTest::newRow("huge count") << hex("7FFFFFFF" "00000002" "0061");
    // With the high bit set, the count must give the empty list whether the reader takes it as
    // signed or as unsigned.
    QTest::newRow("huge unsigned count") << hex("FFFFFFF0" "00000002" "0061");
}

void TestSingleInstance::brokenMessagesGiveEmptyList()
{
    QFETCH(QByteArray, message);
    QCOMPARE(SingleInstance::decodeArguments(message), QStringList());
}

void TestSingleInstance::cutMessageGivesEmptyList_data()
{
    QTest::addColumn<QByteArray>("message");
    // Three strings, one of them empty: the cuts fall into counts, length
    // fields, the two bytes of one character and between strings.
    const QByteArray whole = SingleInstance::encodeArguments(
        {QStringLiteral("a"), QStringLiteral("M\u00FCller"), QString("")});
    // 30 bytes: 4 for the count, then 4+2 for "a", 4+12 for the six letters and 4+0 for the empty
    // text.
    QCOMPARE(whole.size(), 30);
    // Every prefix shorter than the whole, from the empty one to the one missing a single byte;
    // the whole message itself decodes and is left out.
    for (int cut = 0; cut < whole.size(); ++cut)
        QTest::addRow("cut at %d", cut) << whole.left(cut);
}

void TestSingleInstance::cutMessageGivesEmptyList()
{
    QFETCH(QByteArray, message);
    QCOMPARE(SingleInstance::decodeArguments(message), QStringList());
}

void TestSingleInstance::secondProcessForwardsArguments()
{
    const QString name = peerName("forward");
    // The first peer handles one request and is then expected to end by itself.
    auto first = startPeer(name, {}, 1);
    QByteArray firstOut;
    QVERIFY(waitForLine(first.get(), &firstOut, "ready"));

    // The repeated "a" is meant to be dropped: the first peer is expected to get the 16 bytes of
    // the message for a and b alone.
    auto second = startPeer(name, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")});
    QVERIFY(hasFinished(second.get()));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    // Exit code 1 from a later start that handed its arguments over instead of running.
    QCOMPARE(second->exitCode(), 1);
    QVERIFY(second->readAllStandardOutput().isEmpty());
    QVERIFY(second->readAllStandardError().contains("Connected!"));

    QVERIFY(waitForLine(first.get(), &firstOut, "got: a|b"));
    QVERIFY(hasFinished(first.get()));
    QCOMPARE(first->exitCode(), 0);
    const QByteArray firstLog = first->readAllStandardError();
    QVERIFY2(firstLog.contains("got 16 bytes"), firstLog.constData());
    QVERIFY(firstLog.contains("(\"a\", \"b\")"));
    // "Connected!" belongs to the later start's log only, not to the first peer's.
    QVERIFY(!firstLog.contains("Connected!"));
    // The full server name: the guard's socket in this user's private folder.
    QVERIFY2(firstLog.contains(SingleInstance::serverPath(name).toUtf8()), firstLog.constData());
}

void TestSingleInstance::secondStartWithoutArgumentsAsks()
{
    // The guard in this process hands over this program's own arguments, and only a start without
    // arguments leads to the question.
    if (QCoreApplication::arguments().size() != 1)
        QSKIP("the test program itself must run without arguments");
    const QString name = peerName("ask");
    // Two requests: one from each of the two guards built below.
    auto first = startPeer(name, {}, 2);
    QByteArray firstOut;
    QVERIFY(waitForLine(first.get(), &firstOut, "ready"));

    testsupport::DialogAnswerer answerer;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Answers the first dialog by clicking No and notes which button was the default.
    answerer.handleNext([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        defaultButton = box->standardButton(box->defaultButton());
        QCOMPARE(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::No)->click();
    });
    {
        // The block ends the guard before the next one is built against the same first peer.
        SingleInstance guard(name);
        QVERIFY(!guard.isFirstInstance());
        QVERIFY(!guard.mayStart());
    }
    // No is the default button, so pressing Enter does not start a second copy.
    QCOMPARE(defaultButton, QMessageBox::No);
    QCOMPARE(answerer.seen().size(), 1);
    // The entries of seen() begin with the dialog's title, then "|", then its text.
    QVERIFY(answerer.seen().first().startsWith(
        QStringLiteral("Programmstart|Das Programm <b>%1</b> scheint <b>schon einmal gestartet</b>").arg(name)));
    // The first peer received the empty list even though the answer was No.
    QVERIFY(waitForLine(first.get(), &firstOut, "got: "));

    // The next dialog is answered with Yes, so this guard may start although another copy runs.
    answerer.answer(QMessageBox::Yes);
    {
        SingleInstance guard(name);
        QVERIFY(guard.mayStart());
    }
    QVERIFY(hasFinished(first.get()));
    const QByteArray firstLog = first->readAllStandardError();
    // Two requests of four bytes each, the size of the empty list in the "no arguments" row.
    QCOMPARE(firstLog.count("got 4 bytes"), 2);
    QVERIFY(firstLog.contains("()"));
}

// The question comes before any window, in the language the user chose
// last on this computer (the settings store): its title, its text and its
// buttons.
void TestSingleInstance::secondStartAsksInTheChosenLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::newRow("English") << QStringLiteral("EN") << QStringLiteral("Program start")
                             << QStringLiteral("The program <b>%1</b> seems to be <b>running already</b>.")
                             << QStringLiteral("&Yes") << QStringLiteral("&No");
    QTest::newRow("German") << QStringLiteral("DE") << QStringLiteral("Programmstart")
                            << QStringLiteral("Das Programm <b>%1</b> scheint <b>schon einmal gestartet</b> zu sein.")
                            << QStringLiteral("&Ja") << QStringLiteral("&Nein");
}

void TestSingleInstance::secondStartAsksInTheChosenLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    if (QCoreApplication::arguments().size() != 1)
        QSKIP("the test program itself must run without arguments");
    // The German row needs the toolkit's German catalogue in the program folder.
    if (language == QLatin1String("DE") && !QFile::exists(testsupport::programDir() + QStringLiteral("/DE/qtbase.qm")))
        QSKIP("the system has no German catalogue of the toolkit");
    // The program folder's language folders, as the start finds them.
    const QString program = testsupport::programDir();
    // Copies both language folders to the relative paths DE and EN.
    QVERIFY(testsupport::copyFolder(program + QStringLiteral("/DE"), QStringLiteral("DE")));
    QVERIFY(testsupport::copyFolder(program + QStringLiteral("/EN"), QStringLiteral("EN")));
    // These names select the settings store in which the guard looks up the chosen language.
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QSettings().setValue(QStringLiteral("LANGUAGE"), language);

    const QString name = peerName("language");
    auto first = startPeer(name, {}, 1);
    QByteArray firstOut;
    QVERIFY(waitForLine(first.get(), &firstOut, "ready"));
    testsupport::DialogAnswerer answerer;
    QString shownTitle;
    QString shownText;
    QString shownYes;
    QString shownNo;
    answerer.handleNext([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        shownTitle = box->windowTitle();
        shownText = box->text();
        shownYes = box->button(QMessageBox::Yes)->text();
        shownNo = box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    {
        SingleInstance guard(name);
        QVERIFY(!guard.isFirstInstance());
        QVERIFY(!guard.mayStart());
    }
    // Removed right after the guard, before the checks, so the setting does not reach later tests.
    QSettings().remove(QStringLiteral("LANGUAGE"));
    // Nothing pending: the dialog did appear and the handler answered it.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(shownTitle, title);
    // Only the start is compared, since the shown text goes on past it.
    QVERIFY2(shownText.startsWith(text.arg(name)), qPrintable(shownText));
    QCOMPARE(shownYes, yes);
    QCOMPARE(shownNo, no);
    QVERIFY(hasFinished(first.get()));
}

void TestSingleInstance::staleSocketIsTakenOver()
{
    const QString name = peerName("stale");
    auto crashed = startPeer(name, {});
    QByteArray out;
    QVERIFY(waitForLine(crashed.get(), &out, "ready"));
    // A kill ends the peer without its clean-up, the way a crash would.
    crashed->kill(); // no chance to clean up: the socket file stays
    QVERIFY(hasFinished(crashed.get()));
    const QString socketFile = SingleInstance::serverPath(name);
    QVERIFY(QFileInfo::exists(socketFile));

    // The guard finds the old socket file with nobody behind it and takes the place over.
    SingleInstance guard(name);
    QVERIFY(guard.isFirstInstance());
    QVERIFY(guard.mayStart());
    // Reachable for this user only.
    const QFileInfo info(socketFile);
    QVERIFY(info.exists());
    QVERIFY(!(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup
                                    | QFile::WriteGroup)));

    // The spy on the guard in this process catches the arguments of the later peer.
    QSignalSpy got(&guard, &SingleInstance::gotRequest);
    auto second = startPeer(name, {QStringLiteral("x y"), QStringLiteral("\u00E4")});
    QVERIFY(got.wait(testsupport::machineWaitMs));
    QCOMPARE(got.first().first().toStringList(), QStringList({"x y", QStringLiteral("\u00E4")}));
    QVERIFY(hasFinished(second.get()));
    QCOMPARE(second->exitCode(), 1);
}

void TestSingleInstance::stalledSenderDoesNotBlockLong_data()
{
    QTest::addColumn<bool>("drip");
    QTest::newRow("half a message, then silence") << false;
    // A wait per read instead of one in all would never end here.
    QTest::newRow("half a message, then a byte now and then") << true;
}

// The guard reads on the program's thread: a sender that stalls or drips
// must not hold it; it gives up with an empty request.
void TestSingleInstance::stalledSenderDoesNotBlockLong()
{
    QFETCH(bool, drip);
    const QString name = peerName(drip ? "drip" : "stall");
    // The guard lives in this process, so it reads only while QTRY_VERIFY_WITH_TIMEOUT runs the
    // event loop.
    SingleInstance guard(name);
    QVERIFY(guard.isFirstInstance());
    QSignalSpy got(&guard, &SingleInstance::gotRequest);
    SlowSender sender(SingleInstance::serverPath(name), drip);
    QVERIFY(sender.start());
    QTRY_VERIFY_WITH_TIMEOUT(!got.isEmpty(), testsupport::machineWaitMs);
    // Had the guard waited for the drip to run dry, about thirty seconds would have passed and
    // ranDry would be true.
    QVERIFY2(!sender.ranDry(), "the guard waited for the dripping sender");
    // Stopped before the last check, so the thread ends even when that check fails.
    sender.stop();
    QCOMPARE(got.first().first().toStringList(), QStringList());
}

void TestSingleInstance::oversizedMessageIgnored()
{
    const QString name = peerName("big");
    SingleInstance guard(name);
    QVERIFY(guard.isFirstInstance());
    QSignalSpy got(&guard, &SingleInstance::gotRequest);
    QStringList many;
    // Each argument has at least 27 characters, so the message holds at least 4 + 2000 × (4 + 54)
    // = 116004 bytes.
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("argument-%1-with-some-length").arg(i);
    const QByteArray message = SingleInstance::encodeArguments(many);
    QVERIFY(message.size() > SingleInstance::maxMessageBytes);
    // Catches the program's log messages, so the warning about the ignored message can be checked.
    LogCapture log;
    QLocalSocket client;
    client.connectToServer(SingleInstance::serverPath(name));
    QVERIFY(client.waitForConnected(testsupport::machineWaitMs));
    client.write(message);
    // flush() writes the data out without a running event loop.
    client.flush();
    QVERIFY(got.wait(testsupport::machineWaitMs));
    // The request still comes, but with an empty list instead of the arguments.
    QVERIFY(got.first().first().toStringList().isEmpty());
    QVERIFY(log.contains(QStringLiteral("ignored")));
}

void TestSingleInstance::socketFolder_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<Chosen>("chosen");
    QTest::newRow("private runtime folder") << Layout::PrivateRuntime << Chosen::Runtime;
    QTest::newRow("no runtime folder") << Layout::NoRuntime << Chosen::TempFolder;
    QTest::newRow("runtime folder a plain file")
        << Layout::RuntimeIsPlainFile << Chosen::TempFolder;
    QTest::newRow("runtime folder too long") << Layout::LongRuntime << Chosen::TempFolder;
    // With both candidate folders too long, only the fixed folder under /tmp is left.
    QTest::newRow("runtime and temporary folder too long")
        << Layout::LongRuntimeAndTemp << Chosen::TmpFolder;
    // Someone else's socket directly in the temporary folder must not stop the guard from using
    // the private runtime folder.
    QTest::newRow("stranger's socket at the old shared place")
        << Layout::SocketAtOldSharedPlace << Chosen::Runtime;
    QTest::newRow("plain file at the old shared place")
        << Layout::PlainFileAtOldSharedPlace << Chosen::Runtime;
    QTest::newRow("plain file in place of the socket")
        << Layout::PlainFileAtSocket << Chosen::Runtime;
    // A runtime folder that others may write to is passed over, even though it exists.
    QTest::newRow("runtime folder open to all") << Layout::RuntimeOpenToAll << Chosen::TempFolder;
    QTest::newRow("runtime folder open to the group")
        << Layout::RuntimeOfGroup << Chosen::TempFolder;
    QTest::newRow("runtime folder a link") << Layout::RuntimeIsLink << Chosen::TempFolder;
    QTest::newRow("user folder in temp open to all")
        << Layout::TempFolderOpenToAll << Chosen::TmpFolder;
    QTest::newRow("user folder in temp a link") << Layout::TempFolderIsLink << Chosen::TmpFolder;
    QTest::newRow("user folder in temp a plain file")
        << Layout::TempFolderIsPlainFile << Chosen::TmpFolder;
}

void TestSingleInstance::socketFolder()
{
    QFETCH(Layout, layout);
    QFETCH(Chosen, chosen);
    // A short base, so that only the rows meant to be too long are, whatever
    // the checkout path.
    QTemporaryDir base(QStringLiteral("/tmp/tsi-XXXXXX"));
    QVERIFY(base.isValid());
    const QString uid = QString::number(::getuid());
    const QString name = peerName("folder");
    const QString socket = SingleInstance::socketName(name);
    const QString runtime = base.filePath(QStringLiteral("rt"));
    const QString temp = base.filePath(QStringLiteral("tmp"));
    const QString tempFolder = temp + QStringLiteral("/tesk-") + uid;
    // The last choice ignores TMPDIR and always uses /tmp itself.
    const QString tmpFolder = QStringLiteral("/tmp/tesk-") + uid;
    // A private folder of this user, but reached through a link.
    const QString decoy = base.filePath(QStringLiteral("decoy"));
    const QString link = base.filePath(QStringLiteral("link"));
    // 19 characters of base and runtime folder plus these 85 make 104, leaving too little room for
    // the slash and the socket name within the 108 bytes of sun_path on Linux.
    const QString longName(85, QLatin1Char('l'));
    // All three folders start out private; some cases below change their mode or their place.
    QVERIFY(makeFolder(runtime, 0700));
    QVERIFY(makeFolder(temp, 0700));
    QVERIFY(makeFolder(decoy, 0700));
    // Every change to the environment is undone when the test ends, whichever row it ran.
    ScopedEnvironment env;
    env.set("XDG_RUNTIME_DIR", runtime);
    env.set("TMPDIR", temp);

    QString strangerSocket; // where someone else waits for the arguments
    // Each case changes only what its layout needs; every other case keeps the private runtime
    // folder and temporary folder from above.
    switch (layout) {
    case Layout::PrivateRuntime:
        break;
    case Layout::NoRuntime:
        env.unset("XDG_RUNTIME_DIR");
        break;
    case Layout::RuntimeIsPlainFile:
        QVERIFY(makePlainFile(base.filePath(QStringLiteral("file"))));
        env.set("XDG_RUNTIME_DIR", base.filePath(QStringLiteral("file")));
        break;
    case Layout::LongRuntime:
        QVERIFY(makeFolder(runtime + QLatin1Char('/') + longName, 0700));
        env.set("XDG_RUNTIME_DIR", runtime + QLatin1Char('/') + longName);
        break;
    case Layout::LongRuntimeAndTemp:
        QVERIFY(makeFolder(runtime + QLatin1Char('/') + longName, 0700));
        QVERIFY(makeFolder(temp + QLatin1Char('/') + longName, 0700));
        env.set("XDG_RUNTIME_DIR", runtime + QLatin1Char('/') + longName);
        env.set("TMPDIR", temp + QLatin1Char('/') + longName);
        break;
    case Layout::SocketAtOldSharedPlace:
        strangerSocket = temp + QLatin1Char('/') + socket;
        break;
    case Layout::PlainFileAtOldSharedPlace:
        QVERIFY(makePlainFile(temp + QLatin1Char('/') + socket));
        break;
    case Layout::PlainFileAtSocket:
        QVERIFY(makePlainFile(runtime + QLatin1Char('/') + socket));
        break;
    case Layout::RuntimeOpenToAll:
        // Opens the runtime folder made above with 0700 to everybody.
        QVERIFY(makeFolder(runtime, 0777));
        strangerSocket = runtime + QLatin1Char('/') + socket;
        break;
    case Layout::RuntimeOfGroup:
        QVERIFY(makeFolder(runtime, 0770));
        strangerSocket = runtime + QLatin1Char('/') + socket;
        break;
    case Layout::RuntimeIsLink:
        // The decoy is a private folder of this user; only the link in front of it disqualifies
        // it.
        QVERIFY(QFile::link(decoy, link));
        env.set("XDG_RUNTIME_DIR", link);
        strangerSocket = decoy + QLatin1Char('/') + socket;
        break;
    case Layout::TempFolderOpenToAll:
        env.unset("XDG_RUNTIME_DIR");
        QVERIFY(makeFolder(tempFolder, 0777));
        strangerSocket = tempFolder + QLatin1Char('/') + socket;
        break;
    case Layout::TempFolderIsLink:
        env.unset("XDG_RUNTIME_DIR");
        // The user folder in the temporary folder is itself a link here, to the private decoy.
        QVERIFY(QFile::link(decoy, tempFolder));
        strangerSocket = decoy + QLatin1Char('/') + socket;
        break;
    case Layout::TempFolderIsPlainFile:
        env.unset("XDG_RUNTIME_DIR");
        QVERIFY(makePlainFile(tempFolder));
        break;
    }
    std::unique_ptr<QLocalServer> stranger;
    if (!strangerSocket.isEmpty()) {
        stranger.reset(new QLocalServer);
        // A socket listening where the guard must not connect: any connection it receives would
        // take the arguments away from the first instance.
        QVERIFY2(stranger->listen(strangerSocket), qPrintable(stranger->errorString()));
    }

    // Runtime stands for the runtime folder, TempFolder for tesk-<uid> in TMPDIR, TmpFolder for
    // tesk-<uid> in /tmp.
    const QString folder = chosen == Chosen::Runtime      ? runtime
                           : chosen == Chosen::TempFolder ? tempFolder
                                                          : tmpFolder;
    const QString path = SingleInstance::serverPath(name);
    QCOMPARE(path, folder + QLatin1Char('/') + socket);
    // The chosen folder is private after the guard has prepared it, also where the layout had a
    // plain file, an open folder or a link in its place.
    QCOMPARE(runtimedir::check(folder), runtimedir::FolderState::Private);
    // The full path fits into a socket address together with its terminating zero.
    QVERIFY(QFile::encodeName(path).size() < int(sizeof(sockaddr_un::sun_path)));

    // Two real processes: the second one's arguments reach the first, never
    // the stranger.
    auto first = startPeer(name, {}, 1);
    QByteArray firstOut;
    QVERIFY(waitForLine(first.get(), &firstOut, "ready"));
    auto second = startPeer(name, {QStringLiteral("/daten/Turnier.ldb")});
    QVERIFY(hasFinished(second.get()));
    QCOMPARE(second->exitCode(), 1);
    QVERIFY(waitForLine(first.get(), &firstOut, "got: /daten/Turnier.ldb"));
    QVERIFY(hasFinished(first.get()));
    QVERIFY2(first->readAllStandardError().contains(path.toUtf8()), qPrintable(path));
    if (stranger) {
        // A zero wait lets the stranger accept a connection already waiting, without blocking.
        stranger->waitForNewConnection(0);
        QVERIFY(!stranger->hasPendingConnections());
    }
}

void TestSingleInstance::listenFailureRunsUnguarded()
{
    QTemporaryDir base(QStringLiteral("/tmp/tsi-XXXXXX"));
    QVERIFY(base.isValid());
    const QString runtime = base.filePath(QStringLiteral("rt"));
    QVERIFY(makeFolder(runtime, 0700));
    ScopedEnvironment env;
    env.set("XDG_RUNTIME_DIR", runtime);
    const QString name = peerName("unguarded");
    const QString path = SingleInstance::serverPath(name);
    // The plain private runtime folder is chosen, so the folder made below sits exactly where the
    // socket would go.
    QCOMPARE(path, runtime + QLatin1Char('/') + SingleInstance::socketName(name));
    // A folder with content where the socket belongs: the socket cannot
    // take its place.
    QVERIFY(QDir().mkpath(path));
    QVERIFY(makePlainFile(path + QStringLiteral("/inside")));

    LogCapture log;
    SingleInstance guard(name);
    // Without a usable socket the guard still acts as the first instance and lets the program run.
    QVERIFY(guard.isFirstInstance());
    QVERIFY(guard.mayStart());
    QVERIFY2(guard.unguardedReason().startsWith(QStringLiteral("listen failed")),
             qPrintable(guard.unguardedReason()));
    QVERIFY(log.contains(QStringLiteral("running without the guard")));
    // The guard leaves what it found in the socket's place untouched.
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isFile());
}

// runTest runs every slot of the class as one test program.
int main(int argc, char** argv) { return testsupport::runTest<TestSingleInstance>(argc, argv); }
#include "test_singleinstance.moc"
