// The debug log: its place, line format, flush rule and the safe opening of
// its file.

#include "stopsignal.h"
#include "testmain.h"

#include "app/debuglog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads the whole file; a path that cannot be opened (missing, a folder, a dangling link) reads as
// empty, so a comparison with QByteArray() cannot tell a missing file from an empty one.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Splits at '\n' and drops the empty piece after a final line break, so "a\nb\n" gives two lines;
// a message with a line break inside counts as two lines.
QList<QByteArray> linesOf(const QString& path)
{
    QList<QByteArray> lines = contentOf(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// lstat reports a symbolic link as itself rather than its target, which symbolicLinkNotFollowed
// needs; a path that does not exist gives 0, which fails every S_IS* check.
mode_t modeOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Collects what the process writes to its standard error output.
class StderrCapture
{
public:
    // Flushes first so text buffered before the capture stays out of the file; when the temporary
    // file cannot be opened, stderr is left alone, m_saved stays -1 and text() returns nothing.
    StderrCapture()
    {
        std::fflush(stderr);
        if (m_file.open()) {
            m_saved = ::dup(STDERR_FILENO);
            ::dup2(m_file.handle(), STDERR_FILENO);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() { restore(); }

    // Restores stderr before reading, so later output goes to the real stderr again; a second call
    // is allowed, because restore() then does nothing and the file is read from its start again.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    // The flush before dup2 sends output still buffered by stdio into the capture file instead of
    // the restored stream.
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Time as hh:mm:ss:zzz, a space, the type word, a space, then the text; "12:03:07:045 Warning
// warnung 2" captures "Warning" and "warnung 2".
const QRegularExpression linePattern(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d (\\w+) (.*)$"));

} // namespace

// init and cleanup leave no log file, no handler, no size limit and a 0700 temporary folder
// between tests, so no test depends on the one before it.
class TestDebugLog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pathFromTempFolderAndProgramName_data();
    void pathFromTempFolderAndProgramName();
    void sharedTempFolderStillGivesLog();
    void lineFormat();
    void debugMessagesWaitForFlush();
    void lateDebugMessageFlushedAtOnce();
    void lineBreaksAndZeroCharacters();
    void newFileOwnerOnly();
    void earlierFileEmptiedNotChmoded();
    void symbolicLinkNotFollowed();
    void fifoRefusedWithoutBlocking();
    void unopenablePathDropsMessages();
    void uninstallWritesOutAndStops();
    void sizeLimitEmptiesTheFile_data();
    void sizeLimitEmptiesTheFile();

private:
    // The plain-named log path, taken while the temporary folder is this user's alone; the
    // per-user name is built separately where a test needs it.
    QString m_path;
};

// The application name is set before debugLogPath is called, because that name is part of the
// log's file name.
void TestDebugLog::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("debuglog-test"));
    // Whatever the umask made of it: a temporary folder of this user alone.
    QVERIFY(setMode(QDir::tempPath(), 0700));
    m_path = debugLogPath();
}

void TestDebugLog::init()
{
    QFile::remove(m_path);
}

void TestDebugLog::cleanup()
{
    // Uninstalling first lets the handler close the file before it is removed, and resets the size
    // limit a test may have set.
    uninstallDebugLog();
    setDebugLogSizeLimitForTests(0);
    QVERIFY(setMode(QDir::tempPath(), 0700));
    QFile::remove(m_path);
    // rmdir removes only an empty folder and fails quietly when nothing or a file is at the path.
    QDir().rmdir(m_path); // when a test left a folder in its place
    // Removes the per-user log that tests with a shared temporary folder create.
    QFile::remove(QDir::tempPath() + QStringLiteral("/debuglog-test-%1.log").arg(::getuid()));
}

// The user id joins the name exactly when group or others may write the folder; 0755 keeps the
// plain name, and the sticky bit of 01777 does not prevent the user id.
void TestDebugLog::pathFromTempFolderAndProgramName_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withUser");
    QTest::newRow("this user's alone") << 0700 << false;
    QTest::newRow("others may read") << 0755 << false;
    QTest::newRow("group may write") << 0775 << true;
    QTest::newRow("others may write") << 0757 << true;
    QTest::newRow("shared with sticky bit") << 01777 << true;
}

void TestDebugLog::pathFromTempFolderAndProgramName()
{
    QFETCH(int, mode);
    QFETCH(bool, withUser);
    QVERIFY(setMode(QDir::tempPath(), mode_t(mode)));
    const QString expected = withUser
        ? QStringLiteral("/debuglog-test-%1.log").arg(::getuid())
        : QStringLiteral("/debuglog-test.log");
    QCOMPARE(debugLogPath(), QDir::tempPath() + expected);
    // The temporary folder of a run lies under the test's home folder.
    QVERIFY(debugLogPath().startsWith(testsupport::homePath())); // the temporary folder of this run
}

// With the folder at 01777 the log moves to the per-user name, so the folder under the plain name
// neither blocks the log nor draws a complaint on stderr.
void TestDebugLog::sharedTempFolderStillGivesLog()
{
    // Another user's log under the plain name, which this user cannot open:
    // here a folder stands in for it.
    QVERIFY(QDir().mkpath(m_path));
    QVERIFY(setMode(QDir::tempPath(), 01777));
    const QString own = debugLogPath();
    QVERIFY(own != m_path);
    StderrCapture err;
    installDebugLog();
    qWarning("angekommen");
    uninstallDebugLog();
    QVERIFY2(err.text().isEmpty(), err.text().constData());
    QCOMPARE(linesOf(own).size(), 1);
    QVERIFY(linesOf(own).first().endsWith(" Warning angekommen"));
    QCOMPARE(modeOf(own) & 0777, mode_t(0600));
    QVERIFY(QFileInfo(m_path).isDir());
}

// qInfo is written with the type word "Assert", as the expected list shows; the fatal type is sent
// straight to the handler because qFatal would end the process.
void TestDebugLog::lineFormat()
{
    installDebugLog();
    QVERIFY(QFileInfo::exists(m_path));
    qDebug("eins");
    qInfo("info");
    qCritical("kritisch");
    debugMessageHandler(QtFatalMsg, QMessageLogContext(), QStringLiteral("fatal"));
    qWarning("warnung %d", 2);
    // All five lines are already in the file: the closing warning writes out the buffered debug
    // line before itself.
    const QList<QByteArray> lines = linesOf(m_path);
    QCOMPARE(lines.size(), 5);
    const QStringList expected = {"Debug eins", "Assert info", "Critical kritisch", "Fatal fatal",
                                  "Warning warnung 2"};
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = linePattern.match(QString::fromLocal8Bit(lines.at(i)));
        QVERIFY2(m.hasMatch(), lines.at(i).constData());
        QCOMPARE(m.captured(1) + QLatin1Char(' ') + m.captured(2), expected.at(i));
    }
    // The time is the local time of the message.
    const QTime stamp = QTime::fromString(QString::fromLatin1(lines.first().left(12)),
                                          QStringLiteral("hh:mm:ss:zzz"));
    QVERIFY(stamp.isValid());
    QVERIFY(qAbs(stamp.msecsTo(QTime::currentTime())) < 60000);
}

// Debug lines stay buffered until a warning arrives or the flush interval has passed; the warning
// writes them out in their order, ahead of its own line.
void TestDebugLog::debugMessagesWaitForFlush()
{
    installDebugLog();
    qDebug("erste");
    QTest::qSleep(10);
    qDebug("zweite");
    QCOMPARE(contentOf(m_path), QByteArray()); // both still buffered
    qWarning("dritte");
    const QList<QByteArray> lines = linesOf(m_path);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).endsWith(" Debug erste"));
    QVERIFY(lines.at(1).endsWith(" Debug zweite"));
    QVERIFY(lines.at(2).endsWith(" Warning dritte"));
}

// Sleeping past debugLogFlushInterval since installing makes the first debug message overdue, so
// it is written at once.
void TestDebugLog::lateDebugMessageFlushedAtOnce()
{
    installDebugLog();
    QTest::qSleep(debugLogFlushInterval + 500);
    qDebug("spaet");
    QCOMPARE(linesOf(m_path).size(), 1);
    // That flush restarted the stopwatch: the next debug message waits again.
    qDebug("gleich danach");
    QCOMPARE(linesOf(m_path).size(), 1);
}

// Lines in the file: "signal" plus its own break plus the closing one (2), "vor" (1), "zwei" and
// "Zeilen" (2), "ende" (1), six breaks in all; everything after the zero character is dropped.
void TestDebugLog::lineBreaksAndZeroCharacters()
{
    installDebugLog();
    qDebug("terminated by a signal\n");
    qDebug().noquote() << QStringLiteral("vor") + QChar(0) + QStringLiteral("nach");
    qDebug("zwei\nZeilen");
    qWarning("ende");
    const QByteArray content = contentOf(m_path);
    QVERIFY(content.contains(" Debug terminated by a signal\n\n"));
    QVERIFY(content.contains(" Debug vor\n"));
    QVERIFY(!content.contains("nach"));
    QVERIFY(!content.contains('\0'));
    QVERIFY(content.contains(" Debug zwei\nZeilen\n"));
    QCOMPARE(content.count('\n'), 6);
}

// The new file gets 0600 whatever the umask allows.
void TestDebugLog::newFileOwnerOnly()
{
    QVERIFY(!QFileInfo::exists(m_path));
    installDebugLog();
    const mode_t mode = modeOf(m_path);
    QVERIFY(S_ISREG(mode));
    QCOMPARE(mode & 0777, mode_t(0600));
}

// An existing file is truncated to zero bytes but keeps its own 0640 mode.
void TestDebugLog::earlierFileEmptiedNotChmoded()
{
    {
        QFile old(m_path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("line of the last run\n");
    }
    QVERIFY(::chmod(QFile::encodeName(m_path).constData(), 0640) == 0);
    installDebugLog();
    QCOMPARE(QFileInfo(m_path).size(), qint64(0));
    QCOMPARE(modeOf(m_path) & 0777, mode_t(0640));
    qWarning("neu");
    QCOMPARE(linesOf(m_path).size(), 1);

    // A second start empties the file again.
    uninstallDebugLog();
    installDebugLog();
    QCOMPARE(QFileInfo(m_path).size(), qint64(0));
}

// Neither install nor the warning may write through the link: the target keeps its text and the
// path stays a link.
void TestDebugLog::symbolicLinkNotFollowed()
{
    const QString target = QDir(testsupport::homePath()).filePath(QStringLiteral("precious.txt"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QVERIFY(QFile::link(target, m_path));
    installDebugLog();
    qWarning("darf nicht ankommen");
    QCOMPARE(contentOf(target), QByteArray("keep me"));
    QVERIFY(S_ISLNK(modeOf(m_path)));
}

// A plain write-only open of a FIFO blocks until a reader opens it, so install must refuse the
// pipe without opening it that way; the later warning must not block either.
void TestDebugLog::fifoRefusedWithoutBlocking()
{
    QVERIFY(::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0);
    // Should opening the pipe wait for a reader, this thread releases it
    // in the end and says so, so a fault fails the test rather than hanging
    // it; an install that does not wait never needs it.
    testsupport::StopSignal done;
    std::atomic<bool> released(false);
    const QByteArray native = QFile::encodeName(m_path);
    std::thread releaser([&]() {
        // The thread acts only when waitFor returns false after 30 seconds, that is, when install
        // has not returned by then.
        if (!done.waitFor(30000)) {
            released = true;
            // A non-blocking read open returns at once and lets a writer waiting on the pipe go
            // on.
            const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    });
    installDebugLog();
    done.raise();
    releaser.join();
    QVERIFY2(!released, "the install waited for a reader of the pipe");
    qWarning("ins Leere");
    QVERIFY(S_ISFIFO(modeOf(m_path)));
    QVERIFY(::unlink(native.constData()) == 0);
}

// The complaint reads prefix, path, ": ", a reason and a line break; messages after it are dropped
// and the folder stays as it was.
void TestDebugLog::unopenablePathDropsMessages()
{
    QVERIFY(QDir().mkpath(m_path)); // a folder where the file should be
    StderrCapture err;
    installDebugLog();
    // Whoever starts the program from a terminal learns why there is no log.
    const QByteArray told = err.text();
    const QByteArray expected = "debugfile not opened, no debug log: " + QFile::encodeName(m_path);
    QVERIFY2(told.startsWith(expected + ": "), told.constData());
    QVERIFY(told.endsWith("\n"));
    qWarning("verloren");
    qDebug("auch verloren");
    QVERIFY(QFileInfo(m_path).isDir());
    uninstallDebugLog();
    QVERIFY(QDir().rmdir(m_path));
}

// Uninstalling writes out buffered debug lines before the handler is removed.
void TestDebugLog::uninstallWritesOutAndStops()
{
    installDebugLog();
    qDebug("gepuffert");
    QCOMPARE(contentOf(m_path), QByteArray());
    uninstallDebugLog();
    QCOMPARE(linesOf(m_path).size(), 1);
    qWarning("nach dem Ende"); // goes to the default output, not into the file
    QCOMPARE(linesOf(m_path).size(), 1);
    uninstallDebugLog(); // twice is harmless
}

// main comes before the last two test methods; they still belong to the class declared above and
// run like the others.
int main(int argc, char** argv) { return testsupport::runTest<TestDebugLog>(argc, argv); }
#include "test_debuglog.moc"

// With a 600-byte first line, 400 bytes more end at 1000, still inside the limit; 401 bytes reach
// 1001 and empty the file; 2500 bytes exceed the whole limit and are cut.
void TestDebugLog::sizeLimitEmptiesTheFile_data()
{
    // A first line of 600 bytes, then one of second bytes (time, type,
    // text and line break) with a limit of 1000.
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("ends exactly at the limit") << 400 << false;
    QTest::newRow("one byte past the limit") << 401 << true;
    QTest::newRow("longer than the whole limit, cut") << 2500 << true;
}

// Frame: 12 bytes of time, a space, "Warning" and a space make 21, plus 1 for the line break.
void TestDebugLog::sizeLimitEmptiesTheFile()
{
    QFETCH(int, second);
    QFETCH(bool, emptied);
    const int limit = 1000;
    // "hh:mm:ss:zzz Warning " and the line break.
    const int frame = 21 + 1;
    setDebugLogSizeLimitForTests(limit);
    installDebugLog();
    // 600 − 22 = 578 'a' characters, so the whole first line is 600 bytes.
    const QByteArray first(600 - frame, 'a');
    const QByteArray last(second - frame, 'b');
    qWarning("%s", first.constData());
    qWarning("%s", last.constData());
    const QByteArray content = contentOf(m_path);
    QVERIFY(content.size() <= limit);
    const QList<QByteArray> lines = linesOf(m_path);
    if (!emptied) {
        QCOMPARE(content.size(), limit);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith(" Warning " + first));
        QVERIFY(lines.at(1).endsWith(" Warning " + last));
        return;
    }
    // The file starts again with a line saying why, then the latest line,
    // cut where the limit ends it.
    QCOMPARE(lines.size(), 2);
    // After emptying, the notice line comes first, so the 401-byte line still fits whole while the
    // 2500-byte line is cut to end the file at exactly 1000 bytes.
    QVERIFY2(lines.at(0).endsWith(" Warning debug log emptied at its limit of 1000 bytes"), lines.at(0).constData());
    QVERIFY(!content.contains(first));
    QVERIFY(lines.at(1).contains(" Warning bbb"));
    if (second > limit)
        QCOMPARE(content.size(), limit);
    else
        QVERIFY(lines.at(1).endsWith(" Warning " + last));
    // Logging goes on.
    qWarning("weiter");
    // The emptied file keeps taking messages.
    QVERIFY(contentOf(m_path).endsWith(" Warning weiter\n"));
}
