// The update check against a TLS server on 127.0.0.1: the schedule, the
// version the server announces, the bookkeeping of each outcome, the
// installer download with its checksum test, and which installer is
// started at program end. Nothing is ever started: the tests install a
// starter that only records.

#include "loopbackhttpserver.h"
#include "machinewait.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "online/httpengine.h"
#include "online/httpupdatechecker.h"
#include "online/installerdigest.h"
#include "online/installerstarter.h"
#include "online/updateversion.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::RecordingPrompt;

namespace test_updateinstaller {

using Answer = HttpUpdateChecker::Frontend::Answer;

// The checker's clock always returns this value, so every stored reference time can be compared
// exactly; a reference of 604800 s ago is stored as fixedNow - 604800 = 1999395200.
const qint64 fixedNow = 2000000000;
// What a check the user cancelled says.
const QString cancelledText =
    QStringLiteral("updates|Die Prüfung auf Aktualisierungen wurde abgebrochen. Es wurde nichts geändert.");
// Set as the application version in initTestCase, so a server answer naming this string means
// there is no newer version and the check counts as a success.
const QString running = QStringLiteral("1.2.4.3");

// Answers the new-version notice from a script and records what the
// checker asks of its windows.
class ScriptedFrontend : public HttpUpdateChecker::Frontend
{
public:
    // One record per askNewVersion call, holding the arguments exactly as the checker passed them,
    // so tests can compare the notice's title, text and check-box text word for word.
    struct Notice
    {
        QString title;
        QString text;
        QString checkBoxText;
        bool offerInstall;
    };

    // Taken front to back, one for each notice. A notice arriving while this list is empty fails
    // the test, so tests queue an answer only when they expect a notice.
    QList<NoticeAnswer> answers;
    QList<Notice> notices;
    QStringList progress;  // "value/maximum" or "hidden", in order
    bool closedAll = false;

    // The notice is recorded before the answer list is checked, so an unexpected notice still
    // shows up in notices.size() when a later comparison runs.
    NoticeAnswer askNewVersion(const QString& title, const QString& text,
                               const QString& checkBoxText, bool offerInstall) override
    {
        notices << Notice{ title, text, checkBoxText, offerInstall };
        if (answers.isEmpty()) {
            QTest::qFail("unexpected new-version notice", __FILE__, __LINE__);
            // QTest::qFail marks the test as failed but does not stop the checker. It gets a
            // default-constructed answer and carries on.
            return NoticeAnswer();
        }
        return answers.takeFirst();
    }
    // Each call appends "value/maximum"; for example, "0/0" means no size is known yet and
    // "1000/9000" means 1000 of 9000 bytes have arrived.
    void showProgress(qint64 value, qint64 maximum) override
    {
        progress << QStringLiteral("%1/%2").arg(value).arg(maximum);
    }
    void hideProgress() override { progress << QStringLiteral("hidden"); }
    void closeAllWindows() override { closedAll = true; }
};

// Replaces the process-wide installer starter for as long as it exists. InstallerStarter::install
// returns the starter it replaces, and the destructor puts that one back, so starters must be
// destroyed in the reverse order of their creation.
class RecordingStarter : public InstallerStarter
{
public:
    RecordingStarter() : m_previous(InstallerStarter::install(this)) {}
    ~RecordingStarter() override { InstallerStarter::install(m_previous); }
    // Only records the path, so checkInstallUpdate can be observed without anything being run.
    void start(const QString& path) override { started << path; }

    QStringList started;

private:
    InstallerStarter* m_previous;
};

// Passed to HttpEngine::setTiming in init, and cleanup restores a default-constructed Timing. The
// short delays keep retries quick, and timeoutMs limits how long a single attempt may take, in
// milliseconds.
HttpEngine::Timing quickTiming()
{
    HttpEngine::Timing timing;
    timing.timeoutMs = 5000;
    timing.retryDelayMs = 20;
    timing.nextDelayMs = 10;
    return timing;
}

// Bytes that do not repeat, longer than the engine's streaming blocks.
QByteArray installerBytes()
{
    // Always the same 9000 bytes, because the seed is fixed. Tests rely on this when they compare
    // a downloaded file with a fresh call.
    QByteArray bytes;
    quint32 value = 12345;
    for (int i = 0; i < 9000; ++i) {
        // A 32-bit multiply-add that wraps on overflow; each byte is taken from bits 16 to 23 of
        // the new value.
        value = value * 1103515245u + 12345u;
        bytes.append(char(value >> 16));
    }
    return bytes;
}

// Three lines: the installer name, its size in decimal, and the checksum in lowercase hex with no
// leading zeros. The checksum always covers the bytes passed in, so a test that serves different
// bytes gets a mismatch.
QByteArray crcFileFor(const QString& name, const QByteArray& bytes)
{
    return name.toUtf8() + "\n" + QByteArray::number(bytes.size()) + "\n"
        + QByteArray::number(InstallerDigest::crc(bytes), 16) + "\n";
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty rather
// than failing here.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte was written. WriteOnly truncates, so an existing
// file is fully replaced.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace test_updateinstaller

// Registers the answer enum with Qt's meta-type system, so it can be stored in a QVariant.
Q_DECLARE_METATYPE(HttpUpdateChecker::Frontend::Answer)

class TestUpdateInstaller : public QObject
{
    Q_OBJECT
private slots:
    // initTestCase runs once for the whole class; init and cleanup run around each test function.
    void initTestCase();
    void init();
    void cleanup();

    void versionFromServerAnswer_data();
    void versionFromServerAnswer();
    void versionsCompareNumerically_data();
    void versionsCompareNumerically();
    void onlyDigitsAndDotsAreVersions_data();
    void onlyDigitsAndDotsAreVersions();
    void checksumOfServer_data();
    void checksumOfServer();

    void schedule_data();
    void schedule();
    void outcomeBookkeeping_data();
    void outcomeBookkeeping();
    void silencedVersionStaysSilent();
    void noticeTextsAreEscaped_data();
    void noticeTextsAreEscaped();
    void plainHttpServerIsRefused();
    void untrustedCertificateSaysWhatToCheck();
    void checkFromTheMenuShowsThatItWaits_data();
    void checkFromTheMenuShowsThatItWaits();
    void cancelledCheckLetsTheNextRequestGo();
    void cancelledCheckLeavesTheDownloadGoing();
    void scheduledCheckGivesWayToTheUsersRequest_data();
    void scheduledCheckGivesWayToTheUsersRequest();

    void downloadIsCheckedAndRenamed_data();
    void downloadIsCheckedAndRenamed();
    void onlyTheInstallerCheckedInThisRunStarts();
    void installerChangedAfterItsCheckDoesNotStart_data();
    void installerChangedAfterItsCheckDoesNotStart();
    void plantedInstallerNeverStarts();
    void unreplaceableOldInstallerIsReported();

private:
    // Creates a fresh checker with a scripted frontend and a fixed clock. It must be called before
    // m_frontend is used, because m_frontend points into the frontend that the checker owns.
    HttpUpdateChecker& makeChecker();
    // Runs a check from the menu or the schedule and waits until its
    // outcome is stored.
    void runCheck(bool verbose);
    // Downloads version with the installer bytes and ".crc32" file given
    // and waits for the final notice.
    void runDownload(const QString& version, const QByteArray& bytes, const QByteArray& crcFile);
    // Depends only on the platform code; initTestCase verifies it is not empty.
    QString installerName() const
    {
        return HttpUpdateChecker::installerFileName(HttpUpdateChecker::osCode());
    }
    // Inserts the version before the last suffix; for example, "App.tgz" with "1.3.0" gives
    // "App-1.3.0.tgz". completeBaseName keeps every earlier dot, so "a.b.tgz" becomes
    // "a.b-1.3.0.tgz".
    QString versionedName(const QString& version) const
    {
        const QFileInfo installer(installerName());
        return installer.completeBaseName() + QLatin1Char('-') + version + QLatin1Char('.')
            + installer.suffix();
    }

    // Made once in initTestCase and shared by all tests; only the certificate file named in the
    // environment is trusted.
    testsupport::TestCertificate m_certificate;
    // Recreated in init, so each test starts with no answers set and an empty request log.
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<RecordingPrompt> m_prompt;
    std::unique_ptr<HttpUpdateChecker> m_checker;
    // Not owning; it is set by makeChecker and reset to null in cleanup, after the checker that
    // owns the frontend is gone.
    test_updateinstaller::ScriptedFrontend* m_frontend = nullptr;
};

void TestUpdateInstaller::initTestCase()
{
    // Fails at once on a toolkit without TLS, because every test server below except one speaks
    // https.
    QVERIFY2(QSslSocket::supportsSsl(), "the toolkit has no TLS support");
    m_certificate = testsupport::makeTestCertificate(testsupport::homePath(), "update");
    QVERIFY(m_certificate.isValid());
    // Names the test certificate file in the engine's trusted-CA variable, so the loopback server
    // is accepted; a server with another certificate, as in untrustedCertificateSaysWhatToCheck,
    // is refused.
    qputenv(HttpEngine::trustedCaVariable, m_certificate.certificateFile.toLocal8Bit());
    // The organization and application names decide where the default-constructed QSettings stores
    // its values. The application name also appears as the package parameter of the version query
    // and in the download notice.
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QCoreApplication::setApplicationVersion(test_updateinstaller::running);
    QVERIFY(!installerName().isEmpty());
}

void TestUpdateInstaller::init()
{
    // Timing is set before any request is queued, so every request of the test uses the quick
    // values.
    HttpEngine::setTiming(test_updateinstaller::quickTiming());
    m_server = std::make_unique<LoopbackHttpServer>();
    m_server->useTls(m_certificate.certificate, m_certificate.key);
    QVERIFY(m_server->start());
    QSettings settings;
    // Removes every stored key, so lastUpdateCheck, updateFails and lastUpdateVersion start absent
    // in each test. Only the server address is written back.
    settings.clear();
    settings.setValue(QStringLiteral("Online/UpdateServer"), m_server->url(QString()).toString());
    // Leftover installers from an earlier test would change what checkInstallUpdate starts or
    // removes.
    QDir(HttpUpdateChecker::updateFolder()).removeRecursively();
    m_prompt = std::make_unique<RecordingPrompt>();
}

void TestUpdateInstaller::cleanup()
{
    // Waits until the engine is idle before anything is destroyed, so no request or reply outlives
    // the server or the checker that receives it.
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    // The checker goes first, taking its frontend with it, then the prompt, then the server it
    // talked to.
    m_checker.reset();
    m_frontend = nullptr;
    m_prompt.reset();
    m_server.reset();
    // Gives later tests the engine's default timing again.
    HttpEngine::setTiming(HttpEngine::Timing());
}

HttpUpdateChecker& TestUpdateInstaller::makeChecker()
{
    m_checker = std::make_unique<HttpUpdateChecker>();
    auto frontend = std::make_unique<test_updateinstaller::ScriptedFrontend>();
    m_frontend = frontend.get();
    m_checker->setFrontend(std::move(frontend));
    // Every time the checker reads is fixedNow, so the stored reference times in the expectations
    // are exact numbers.
    m_checker->setClock([] { return test_updateinstaller::fixedNow; });
    m_checker->installOffer = true;
    // With no close delay, closeAllWindows follows an accepted download quickly, which
    // downloadIsCheckedAndRenamed waits for.
    m_checker->closeDelayMs = 0;
    return *m_checker;
}

void TestUpdateInstaller::runCheck(bool verbose)
{
    // A reference time no outcome writes.
    QSettings().setValue(QStringLiteral("lastUpdateCheck"), qint64(777));
    if (verbose) {
        m_checker->checkVerbose();
    } else {
        m_checker->check();
    }
    // The QTRY macros keep the event loop running between polls, so replies and timers are
    // processed while the test waits.
    QTRY_VERIFY_WITH_TIMEOUT(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong() != 777,
                             testsupport::machineWaitMs);
}

void TestUpdateInstaller::runDownload(const QString& version, const QByteArray& bytes,
                                      const QByteArray& crcFile)
{
    // Serves the download counter, the checksum file and the installer under /ARCHIVE/, which are
    // the three paths that downloadIsCheckedAndRenamed expects in this order.
    const QString name = installerName();
    m_server->setAnswer(QStringLiteral("/download.php"), LoopbackAnswer::ok("counted"));
    // A null array means no checksum file and gets a 404. An empty but non-null array would
    // instead be served as an empty checksum file.
    if (crcFile.isNull())
        m_server->setAnswer(QStringLiteral("/ARCHIVE/") + name + QStringLiteral(".crc32"),
                            LoopbackAnswer::withStatus(404));
    else
        m_server->setAnswer(QStringLiteral("/ARCHIVE/") + name + QStringLiteral(".crc32"),
                            LoopbackAnswer::ok(crcFile));
    m_server->setAnswer(QStringLiteral("/ARCHIVE/") + name,
                        LoopbackAnswer::ok(bytes, "application/octet-stream"));
    // Cleared first, so the wait below ends only on this download's final message and not on an
    // older one.
    m_prompt->clearSeen();
    m_checker->download(version);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompt->seen().isEmpty(), testsupport::machineWaitMs);
}

void TestUpdateInstaller::versionFromServerAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("version");
    // One row per case the parser must handle; where a row's data contains a zero byte, its length
    // is passed explicitly so the zero is kept.
    QTest::newRow("plain") << QByteArray("1.3.0\n") << "1.3.0";
    QTest::newRow("one leading blank") << QByteArray(" 1.3.0\n") << "1.3.0";
    QTest::newRow("word before the number") << QByteArray("Version 1.3.0\n") << "";
    // Runs of blanks become one blank and the trailing blank and CR are dropped; the result is not
    // a valid version, which outcomeBookkeeping shows.
    QTest::newRow("blanks inside made one") << QByteArray("1.3.0  beta \r\n") << "1.3.0 beta";
    // Text lines and blank lines are skipped; the first line that starts with a version wins, so
    // 1.2.10 is chosen before 1.2.9.
    QTest::newRow("text and blank lines first")
        << QByteArray("<html>\n\nnewest:\n1.2.10\n1.2.9\n") << "1.2.10";
    // "1" and ".5" are not taken as versions, so a line needs more than a bare number or a leading
    // dot.
    QTest::newRow("no version") << QByteArray("nothing here\n1\n.5\n") << "";
    QTest::newRow("empty") << QByteArray() << "";
    // Everything after a zero byte on the same line is ignored: "1.3\0.7" yields "1.3".
    QTest::newRow("line ends at zero byte") << QByteArray("1.3\0.7\n", 7) << "1.3";
    // A line that begins with a zero byte stops the search, so the later "1.3.0" is never reached.
    QTest::newRow("zero byte line ends the search") << QByteArray("x\n\0\n1.3.0\n", 10) << "";
    QTest::newRow("last line without line feed") << QByteArray("x\n1.4") << "1.4";
}

void TestUpdateInstaller::versionFromServerAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, version);
    // An empty string is the result whenever no version is found.
    QCOMPARE(UpdateVersion::fromServerAnswer(body), version);
}

void TestUpdateInstaller::versionsCompareNumerically_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");
    QTest::newRow("two-digit part") << "1.2.9" << "1.2.10";
    QTest::newRow("two-digit part against four parts") << "1.2.4.3" << "1.2.10.0";
    QTest::newRow("last part") << "1.2.4.3" << "1.2.5";
    QTest::newRow("more parts") << "1.2.4" << "1.2.4.3";
    QTest::newRow("first part") << "9.9.9" << "10.0";
    // Leading zeros do not count: 02 equals 2, and 010 is 10 > 9.
    QTest::newRow("leading zeros") << "1.02.9" << "1.2.010";
    // The second part has 20 digits against 21, and 99999999999999999999 is already above the
    // largest unsigned 64-bit value, so the comparison must not convert parts to built-in
    // integers.
    QTest::newRow("longer than any integer") << "1.99999999999999999999" << "1.100000000000000000000";
}

void TestUpdateInstaller::versionsCompareNumerically()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);
    // Every row is checked in both directions and against itself, so compare must return exactly
    // -1, 0 or 1.
    QCOMPARE(UpdateVersion::compare(older, newer), -1);
    QCOMPARE(UpdateVersion::compare(newer, older), 1);
    QCOMPARE(UpdateVersion::compare(newer, newer), 0);
    // Trailing zero parts change nothing.
    QCOMPARE(UpdateVersion::compare(newer, newer + QStringLiteral(".0")), 0);
}

void TestUpdateInstaller::onlyDigitsAndDotsAreVersions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("four parts") << "1.2.4.3" << true;
    QTest::newRow("two parts") << "10.0" << true;
    // At least one dot is required; a single number is refused.
    QTest::newRow("one part") << "1" << false;
    QTest::newRow("slash") << "1.3/x" << false;
    // Slashes and backslashes are refused, so a version can never lead outside the update folder
    // when it becomes part of a file name.
    QTest::newRow("parent folder") << "1.3/../../x" << false;
    QTest::newRow("dot dot") << "1..3" << false;
    QTest::newRow("trailing dot") << "1.3." << false;
    QTest::newRow("backslash") << "1.3\\x" << false;
    QTest::newRow("blank and word") << "1.3.0 beta" << false;
    QTest::newRow("markup") << "1.3<b>" << false;
    QTest::newRow("line feed") << "1.3\n" << false;
    // A non-ASCII digit is refused, so only the characters 0 to 9 count as digits.
    QTest::newRow("other digits") << QString::fromUtf8("1.\u0663") << false;
}

void TestUpdateInstaller::onlyDigitsAndDotsAreVersions()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(UpdateVersion::isValid(text), valid);
}

void TestUpdateInstaller::checksumOfServer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("crc");
    // The server's variant, not the common CRC-32 (0xCBF43926).
    QTest::newRow("check string") << QByteArray("123456789") << quint32(0x2DFD2D88);
    // Empty input and a single zero byte both give 0, so neither a start value nor a final
    // inversion shows in the result.
    QTest::newRow("empty") << QByteArray() << quint32(0);
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << quint32(0);
    QTest::newRow("one 0x01 byte") << QByteArray(1, '\1') << quint32(0x77073096);
}

void TestUpdateInstaller::checksumOfServer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, crc);
    // The static function works on bytes held in memory; ofFile below reads from disk.
    QCOMPARE(InstallerDigest::crc(bytes), crc);

    // The file digest reads in blocks and gives the same checksum, the
    // size and the SHA-256 of the same bytes.
    const QByteArray longer = bytes + test_updateinstaller::installerBytes();
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("digest.bin"));
    QVERIFY(test_updateinstaller::writeFile(path, longer));
    const InstallerDigest digest = InstallerDigest::ofFile(path);
    QVERIFY(digest.isValid());
    QCOMPARE(digest.size(), qint64(longer.size()));
    // The two-argument crc continues from a previous checksum: the checksum of the prefix, fed on
    // with the appended bytes, must equal the checksum of the whole file.
    QCOMPARE(digest.crc(), InstallerDigest::crc(test_updateinstaller::installerBytes(), crc));
    QCOMPARE(digest.sha256(), QCryptographicHash::hash(longer, QCryptographicHash::Sha256));
    // A file that cannot be read gives a digest whose isValid() is false.
    QVERIFY(!InstallerDigest::ofFile(path + QStringLiteral(".missing")).isValid());
}

void TestUpdateInstaller::schedule_data()
{
    QTest::addColumn<QVariant>("stored");
    // The question column also decides whether the prompt must have been shown, at any index -1 or
    // above.
    QTest::addColumn<int>("question");  // -1 none, 0 answered No, 1 answered Yes
    QTest::addColumn<bool>("checks");
    // A stored -1 means checks are switched off: no question and no query.
    QTest::newRow("switched off") << QVariant(qint64(-1)) << -1 << false;
    // 604799 s is one second short of seven days (7 x 86400 = 604800), so it is not yet due; at
    // 604800 it is due.
    QTest::newRow("604799 s ago") << QVariant(test_updateinstaller::fixedNow - 604799) << -1
                                  << false;
    QTest::newRow("604800 s ago") << QVariant(test_updateinstaller::fixedNow - 604800) << -1
                                  << true;
    // With no stored value the user is asked first; a No stores -1, the switched-off value.
    QTest::newRow("never asked, declined") << QVariant() << 0 << false;
    QTest::newRow("never asked, accepted") << QVariant() << 1 << true;
    // A stored 0 is handled like no value at all: the user is asked again.
    QTest::newRow("zero, accepted") << QVariant(qint64(0)) << 1 << true;
}

void TestUpdateInstaller::schedule()
{
    QFETCH(QVariant, stored);
    QFETCH(int, question);
    QFETCH(bool, checks);
    m_server->setAnswer(QStringLiteral("/packageVersion.php"), LoopbackAnswer::ok("1.2.4.3\n"));
    HttpUpdateChecker& checker = makeChecker();
    // Written only when the row has a value, so the "never asked" rows really start with the key
    // absent.
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("lastUpdateCheck"), stored);
    if (question == 0)
        m_prompt->answerNo();
    else if (question == 1)
        m_prompt->answerYes();

    checker.check();
    // The question is answered within check() itself, so no answer is left waiting afterwards.
    QCOMPARE(m_prompt->pending(), 0);
    if (question >= 0)
        QVERIFY(m_prompt->seen().value(0).startsWith(QStringLiteral(
            "updates|Die Software bietet die Möglichkeit, regelmäßig auf Aktualisierungen zu prüfen.")));
    // The query is queued at once or not at all.
    QCOMPARE(!HttpEngine::instance()->isIdle(), checks);
    QSettings settings;
    if (checks) {
        // The server names the running version: a success, next check in 7 days.
        QTRY_COMPARE_WITH_TIMEOUT(settings.value(QStringLiteral("lastUpdateCheck")).toLongLong(),
                                  test_updateinstaller::fixedNow, testsupport::machineWaitMs);
        // The version query names the package and the platform's query text.
        QCOMPARE(m_server->requests().value(0).target,
                 QByteArray("/packageVersion.php?package=Tesk&os=")
                     + HttpUpdateChecker::osQueryText(HttpUpdateChecker::osCode()).toUtf8());
        if (question == 1)
            QCOMPARE(settings.value(QStringLiteral("lastUpdateVersion")).toString(), QStringLiteral("none"));
    } else {
        // A refusal stores -1. In all other rows without a query, the stored reference stays
        // exactly as it was.
        QCOMPARE(settings.value(QStringLiteral("lastUpdateCheck"), 0).toLongLong(),
                 question == 0 ? qint64(-1) : stored.toLongLong());
        QVERIFY(m_server->requests().isEmpty());
    }
    // No row here names a newer version, so no notice may appear.
    QCOMPARE(m_frontend->notices.size(), 0);
}

void TestUpdateInstaller::outcomeBookkeeping_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<int>("failsBefore");
    // The notice column is -1 when no notice is expected; otherwise it holds the answer the
    // scripted frontend gives, as an int cast from Answer.
    QTest::addColumn<int>("notice");  // -1 not shown, else the answer (Answer)
    QTest::addColumn<int>("failsAfter");
    // The stored reference becomes fixedNow - referenceAgo. For 518400 s (6 days) the next check
    // is due after one more day, since 604800 - 518400 = 86400; for 604800 it is due at once.
    QTest::addColumn<qint64>("referenceAgo");
    QTest::addColumn<QString>("prompt");  // start of the one notice expected, or empty

    const QString current = QStringLiteral(
        "updates|Es steht keine neuere Version zur Verfügung. Die Software ist auf dem aktuellen Stand.");
    // A failure says why: the network's reason, or what the answer lacks;
    // a server fault in German with its code, not the server's phrase.
    const QString failures = QStringLiteral("updates|Die Prüfung auf Aktualisierungen ist mehrfach "
                                            "fehlgeschlagen.<br><br>Grund: Der Server 127.0.0.1:");
    const QString failure = QStringLiteral("updates|Die Prüfung auf Aktualisierungen ist fehlgeschlagen."
                                           "<br><br>Grund: ");
    const int no = int(test_updateinstaller::Answer::No);
    const int undecided = int(test_updateinstaller::Answer::Undecided);

    // Any success, including a declined notice, resets the failure count (4 becomes 0) and stores
    // the reference as now.
    QTest::newRow("newer, declined") << QByteArray("1.2.5\n") << 200 << false << 4 << no << 0 << qint64(0) << "";
    QTest::newRow("1.2.10 is newer than 1.2.4.3")
        << QByteArray("1.2.10\n") << 200 << false << 0 << no << 0 << qint64(0) << "";
    // A notice closed undecided keeps the failure count and backdates the reference by a full
    // seven days, so the next scheduled check asks again.
    QTest::newRow("notice closed undecided")
        << QByteArray("1.2.5\n") << 200 << false << 3 << undecided << 3 << qint64(604800) << "";
    QTest::newRow("same version, scheduled")
        << QByteArray("1.2.4.3\n") << 200 << false << 2 << -1 << 0 << qint64(0) << "";
    QTest::newRow("same version, from the menu")
        << QByteArray("1.2.4.3\n") << 200 << true << 0 << -1 << 0 << qint64(0) << current;
    QTest::newRow("older version, from the menu")
        << QByteArray("1.2.4\n") << 200 << true << 0 << -1 << 0 << qint64(0) << current;
    // An answer without a version counts as a failure in a scheduled check: one more failure,
    // silently, with the reference six days back.
    QTest::newRow("no version line") << QByteArray("hello\n") << 200 << false << 0 << -1 << 1 << qint64(518400) << "";
    // The eleventh failure in a row is only counted; the twelfth is reported and resets the count
    // to 0 with a reference of now.
    QTest::newRow("server error, eleventh failure")
        << QByteArray() << 500 << false << 10 << -1 << 11 << qint64(518400) << "";
    QTest::newRow("server error, twelfth failure reported")
        << QByteArray() << 500 << false << 11 << -1 << 0 << qint64(0) << failures;
    // A failed check started from the menu is reported at once, and its failure count is reset as
    // well.
    QTest::newRow("failure from the menu reported")
        << QByteArray() << 500 << true << 0 << -1 << 0 << qint64(0)
        << failure + QStringLiteral("Der Server 127.0.0.1:");
    // Versions that isValid refuses are failures, just like an answer with no version at all.
    QTest::newRow("version with a path refused")
        << QByteArray("1.3/../../x\n") << 200 << false << 0 << -1 << 1 << qint64(518400) << "";
    QTest::newRow("version with markup refused")
        << QByteArray("1.3<b>x</b>\n") << 200 << false << 0 << -1 << 1 << qint64(518400) << "";
    // From the menu, the message tells the two failures apart: a version that is not valid, or no
    // version named at all.
    QTest::newRow("version with a word refused")
        << QByteArray("1.3.0 beta\n") << 200 << true << 0 << -1 << 0 << qint64(0)
        << failure + QStringLiteral("Die Antwort des Servers nennt keine gültige Version.");
    QTest::newRow("no version line, from the menu")
        << QByteArray("hello\n") << 200 << true << 0 << -1 << 0 << qint64(0)
        << failure + QStringLiteral("Die Antwort des Servers nennt keine Version.");
}

void TestUpdateInstaller::outcomeBookkeeping()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, verbose);
    QFETCH(int, failsBefore);
    QFETCH(int, notice);
    QFETCH(int, failsAfter);
    QFETCH(qint64, referenceAgo);
    QFETCH(QString, prompt);

    // The status and body come from the row; a 500 status is served with an empty body.
    m_server->setAnswer(QStringLiteral("/packageVersion.php"), LoopbackAnswer::withStatus(status, body));
    makeChecker();
    QSettings().setValue(QStringLiteral("updateFails"), failsBefore);
    // An answer is queued only when a notice is expected, so any other notice ends in
    // ScriptedFrontend's qFail.
    if (notice >= 0)
        m_frontend->answers << HttpUpdateChecker::Frontend::NoticeAnswer {
            test_updateinstaller::Answer(notice), false
        };

    runCheck(verbose);
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("lastUpdateCheck")).toLongLong(),
             test_updateinstaller::fixedNow - referenceAgo);
    QCOMPARE(settings.value(QStringLiteral("updateFails")).toInt(), failsAfter);
    QCOMPARE(m_frontend->notices.size(), notice >= 0 ? 1 : 0);
    // An expected notice must have consumed its queued answer.
    QVERIFY(m_frontend->answers.isEmpty());
    if (prompt.isEmpty()) {
        QCOMPARE(m_prompt->seen(), QStringList());
    } else {
        QCOMPARE(m_prompt->seen().size(), 1);
        // Only the start of the message is compared, because the reason that follows includes
        // details such as the server's port.
        QVERIFY2(m_prompt->seen().first().startsWith(prompt), qPrintable(m_prompt->seen().first()));
    }
    // A declined notice downloads nothing.
    QVERIFY(m_server->requestsFor(QStringLiteral("/download.php")).isEmpty());
}

void TestUpdateInstaller::silencedVersionStaysSilent()
{
    makeChecker();
    m_server->setAnswer(QStringLiteral("/packageVersion.php"), LoopbackAnswer::ok("1.2.5\n"));
    // No with the check box ticked silences 1.2.5: it is stored as lastUpdateVersion.
    m_frontend->answers << HttpUpdateChecker::Frontend::NoticeAnswer {
        test_updateinstaller::Answer::No, true
    };
    runCheck(false);
    QCOMPARE(QSettings().value(QStringLiteral("lastUpdateVersion")).toString(), QStringLiteral("1.2.5"));

    // The same version again: no notice, a success.
    runCheck(false);
    QCOMPARE(m_frontend->notices.size(), 1);
    QCOMPARE(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong(),
             test_updateinstaller::fixedNow);

    // A later version is announced; a box closed undecided silences nothing.
    m_server->setAnswer(QStringLiteral("/packageVersion.php"), LoopbackAnswer::ok("1.2.6\n"));
    // Undecided with the box ticked leaves the silenced version at 1.2.5; only a No stores it.
    m_frontend->answers << HttpUpdateChecker::Frontend::NoticeAnswer {
        test_updateinstaller::Answer::Undecided, true
    };
    runCheck(false);
    QCOMPARE(m_frontend->notices.size(), 2);
    QCOMPARE(QSettings().value(QStringLiteral("lastUpdateVersion")).toString(), QStringLiteral("1.2.5"));
    QCOMPARE(m_prompt->seen(), QStringList());
}

void TestUpdateInstaller::noticeTextsAreEscaped_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("shown");  // the page as it must appear, escaped
    // The page the notice shows when the configured page is refused.
    const QString fallback = QString::fromLatin1(HttpUpdateChecker::defaultNewsPage);
    // An accepted address is shown with & escaped as &amp;; percent escapes and capital scheme
    // letters stay as they are.
    QTest::newRow("ampersand in the query") << "https://127.0.0.1/n?a=1&b=2" << "https://127.0.0.1/n?a=1&amp;b=2";
    QTest::newRow("escaped quotes and markup")
        << "https://127.0.0.1/n?b=%22%3Cx%3E%22" << "https://127.0.0.1/n?b=%22%3Cx%3E%22";
    QTest::newRow("scheme in capitals") << "HTTPS://127.0.0.1/n" << "HTTPS://127.0.0.1/n";
    // The one rule of web addresses: what it refuses, the notice does not show.
    QTest::newRow("not a web page") << "javascript:alert(1)" << fallback;
    // A raw quote or angle bracket makes the whole address refused, rather than escaped.
    QTest::newRow("markup and quotes") << "https://127.0.0.1/n?a=1&b=\"<x>\"" << fallback;
    QTest::newRow("no host") << "https:///neu" << fallback;
    QTest::newRow("blank in the path") << "https://127.0.0.1/neue Version" << fallback;
    QTest::newRow("stray percent sign") << "https://127.0.0.1/100%" << fallback;
}

void TestUpdateInstaller::noticeTextsAreEscaped()
{
    QFETCH(QString, page);
    QFETCH(QString, shown);
    // Written after init has cleared the settings and before the checker is made.
    QSettings().setValue(QStringLiteral("Online/UpdateNewsPage"), page);
    // The same escaped text is used both as the link target and as the visible link text.
    const QString link = QStringLiteral("<a href=\"%1\">%1</a>").arg(shown);
    makeChecker();
    m_server->setAnswer(QStringLiteral("/packageVersion.php"), LoopbackAnswer::ok("1.2.10\n"));
    m_frontend->answers << HttpUpdateChecker::Frontend::NoticeAnswer {
        test_updateinstaller::Answer::No, false
    };
    runCheck(false);
    QCOMPARE(m_frontend->notices.size(), 1);
    const test_updateinstaller::ScriptedFrontend::Notice notice = m_frontend->notices.first();
    QCOMPARE(notice.title, QStringLiteral("updates"));
    QCOMPARE(notice.text,
             QStringLiteral("Es steht die neue Software Version <b>1.2.10</b> zur Verfügung.<br><br>"
                            "Informationen zur neuen Version finden Sie unter:<br>")
                 + link
                 + QStringLiteral("<br><br>Möchten Sie das <b>Update jetzt herunterladen und installieren?</b><br>"));
    QCOMPARE(notice.checkBoxText, QStringLiteral("über diese Version nicht mehr informieren."));
    QVERIFY(notice.offerInstall);

    // Called directly, so the failure message with the same news link is checked without twelve
    // failed checks.
    m_checker->reportFailures();
    QCOMPARE(m_prompt->seen(),
             QStringList{ QStringLiteral("updates|Die Prüfung auf Aktualisierungen ist mehrfach fehlgeschlagen.<br><br>"
                                         "Informationen zu aktuellen updates finden Sie unter:<br>")
                          + link });
}

void TestUpdateInstaller::plainHttpServerIsRefused()
{
    // No useTls call, so this server speaks plain http on loopback.
    LoopbackHttpServer plain;
    QVERIFY(plain.start());
    plain.setAnswer(QStringLiteral("/packageVersion.php"), LoopbackAnswer::ok("1.3.0\n"));
    QSettings().setValue(QStringLiteral("Online/UpdateServer"), plain.url(QString()).toString());
    makeChecker();

    // The check fails before any request reaches the server, as the empty request log below
    // confirms.
    runCheck(true);
    QCOMPARE(m_prompt->seen().size(), 1);
    QVERIFY(m_prompt->seen().first().startsWith(QStringLiteral("updates|Die Prüfung auf Aktualisierungen")));

    m_prompt->clearSeen();
    // The refusal is synchronous: the message is already there, the engine is idle and no progress
    // was shown, all without any wait.
    m_checker->download(QStringLiteral("1.3.0"));
    QCOMPARE(m_prompt->seen(),
             QStringList{ QStringLiteral("Download|<b>Das Herunterladen der benötigten Updatedatei ist fehlgeschlagen.</b><br><br>"
                                         "Updates werden nur über eine gesicherte Verbindung (https) geladen.") });
    QVERIFY(HttpEngine::instance()->isIdle());
    QVERIFY(plain.requests().isEmpty());
    QVERIFY(m_frontend->progress.isEmpty());
}

// An update server whose certificate is not trusted is asked once (the
// same certificate would come again), and the notice says what the user
// can check and whom to ask.
void TestUpdateInstaller::untrustedCertificateSaysWhatToCheck()
{
    // A certificate that is not the one named in the trusted-CA variable.
    const testsupport::TestCertificate stranger =
        testsupport::makeTestCertificate(testsupport::homePath(), "stranger");
    QVERIFY(stranger.isValid());
    LoopbackHttpServer server;
    server.useTls(stranger.certificate, stranger.key);
    QVERIFY(server.start());
    server.setAnswer(QStringLiteral("/packageVersion.php"), LoopbackAnswer::ok("1.3.0\n"));
    QSettings().setValue(QStringLiteral("Online/UpdateServer"), server.url(QString()).toString());
    makeChecker();

    runCheck(true);
    QCOMPARE(m_prompt->seen().size(), 1);
    const QString text = m_prompt->seen().first();
    QVERIFY2(text.startsWith(QStringLiteral("updates|Die Prüfung auf Aktualisierungen ist fehlgeschlagen."))
                 && text.contains(QStringLiteral("Zertifikat ist nicht vertrauenswürdig"))
                 && text.contains(QStringLiteral("Datum und Uhrzeit dieses Rechners"))
                 && text.contains(QStringLiteral("Verwalter des Netzes")),
             qPrintable(text));
    // TLS fails before any http request is sent, and the single connection shows that the engine
    // made no second attempt.
    QVERIFY(server.requests().isEmpty());
    QCOMPARE(server.connections(), 1);
}

void TestUpdateInstaller::checkFromTheMenuShowsThatItWaits_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("from the menu") << true << false;
    QTest::newRow("from the menu, cancelled") << true << true;
    QTest::newRow("scheduled, in the background") << false << false;
}

// A check the user started shows its progress while the server keeps it
// waiting; a cancelled one says that it was cancelled, and nothing of the
// late answer.
void TestUpdateInstaller::checkFromTheMenuShowsThatItWaits()
{
    QFETCH(bool, verbose);
    QFETCH(bool, cancel);

    LoopbackAnswer late = LoopbackAnswer::ok(test_updateinstaller::running.toUtf8() + "\n");
    // The answer comes one second late, long enough for the progress window to show and to be
    // cancelled.
    late.delayMs = 1000;
    m_server->setAnswer(QStringLiteral("/packageVersion.php"), late);
    makeChecker();
    // Cancelled once the server has the request, however slowly it came.
    if (cancel)
        m_prompt->onProgressStep([this] {
            if (!m_server->requestsFor(QStringLiteral("/packageVersion.php")).isEmpty())
                m_prompt->cancelProgressAtStep(m_prompt->progressSteps());
        });
    // Set by hand rather than through runCheck, because a cancelled check never replaces 777 and
    // runCheck's wait would time out.
    QSettings().setValue(QStringLiteral("lastUpdateCheck"), qint64(777));
    if (verbose)
        m_checker->checkVerbose();
    else
        m_checker->check();
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsFor(QStringLiteral("/packageVersion.php")).isEmpty(),
                             testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);

    const QStringList waiting{ QStringLiteral("updates|Es wird auf Aktualisierungen geprüft ...") };
    // Only a check started from the menu shows the waiting window; the scheduled check runs
    // without one.
    QCOMPARE(m_prompt->progressSeen(), verbose ? waiting : QStringList());
    if (cancel) {
        QCOMPARE(m_prompt->seen(), QStringList{ test_updateinstaller::cancelledText });
        // A cancel stores no outcome: the reference keeps the 777 set above.
        QCOMPARE(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong(), qint64(777));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong() != 777,
                                 testsupport::machineWaitMs);
        // From the menu, the outcome (same version) is shown in one message; in the background
        // nothing is shown.
        QCOMPARE(m_prompt->seen().size(), verbose ? 1 : 0);
    }
}

namespace test_updateinstaller {

// Receives the answer of a request of the test's own.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // One entry per reply, in the order the replies arrive; NoError means the request succeeded.
    QList<QNetworkReply::NetworkError> errors;
public slots:
    void onReply(QNetworkReply* reply) { errors << reply->error(); }
};

} // namespace test_updateinstaller

// The check's Cancel ends its request, not only its window: through a
// server that takes the connection and never answers, a request queued
// behind the check goes out at once, long before the check's attempt
// would end, and the silent server sees no connection after the first.
void TestUpdateInstaller::cancelledCheckLetsTheNextRequestGo()
{
    // Accepts connections and never writes, so the check's request can end only through a timeout
    // or a cancel.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    int connections = 0;
    connect(&silent, &QTcpServer::newConnection, &silent, [&silent, &connections] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            ++connections;
            // Parenting keeps each accepted socket, and so the connection, open until the server
            // object is destroyed at the end of the test.
            socket->setParent(&silent);
        }
    });
    // https, so the engine tries TLS against a peer that never answers the handshake.
    QSettings().setValue(QStringLiteral("Online/UpdateServer"),
                         QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
    // Far beyond the waits below: an attempt still running is seen.
    HttpEngine::Timing timing = test_updateinstaller::quickTiming();
    // An attempt that ended through its own timeout would take longer than any wait in this test,
    // so the next request can only go out early because of the cancel.
    timing.timeoutMs = 10 * testsupport::machineWaitMs;
    HttpEngine::setTiming(timing);
    m_server->setAnswer(QStringLiteral("/next"), LoopbackAnswer::ok("next"));
    makeChecker();
    // The check is cancelled at progress step 3.
    m_prompt->cancelProgressAtStep(3);
    QSettings().setValue(QStringLiteral("lastUpdateCheck"), qint64(777));

    m_checker->checkVerbose();
    // Queued behind the check, which the engine sends first.
    test_updateinstaller::Receiver next;
    // Queued while the check is outstanding. Its reply is checked with a wait far shorter than the
    // check's timeout, so it can only arrive in time if the cancel ends the check's request.
    HttpEngine::instance()->get(m_server->url(QStringLiteral("/next")), &next,
                                SLOT(onReply(QNetworkReply *)));
    QTRY_COMPARE_WITH_TIMEOUT(next.errors.size(), 1, testsupport::machineWaitMs);
    QCOMPARE(next.errors.first(), QNetworkReply::NoError);
    QCOMPARE(m_prompt->progressSeen(),
             QStringList{ QStringLiteral("updates|Es wird auf Aktualisierungen geprüft ...") });
    // Only the Cancel told, no bookkeeping, no second try.
    QCOMPARE(m_prompt->seen(), QStringList{ test_updateinstaller::cancelledText });
    QCOMPARE(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong(), qint64(777));
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    // At most the one connection of the first attempt; a retry would have made a second.
    QVERIFY(connections <= 1);
}

// The check's Cancel ends the check alone: an installer download under
// way when the check was started from the menu goes on to its end, and is
// checked and taken as if no check had come.
void TestUpdateInstaller::cancelledCheckLeavesTheDownloadGoing()
{
    const QString name = installerName();
    const QByteArray bytes = test_updateinstaller::installerBytes();
    // Sent in 1000-byte pieces, and with paced set the pieces go out only when sendNextPieces is
    // called, so the download stays open while the check is started.
    LoopbackAnswer installer = LoopbackAnswer::ok(bytes, "application/octet-stream");
    installer.chunkSize = 1000;
    installer.paced = true;
    m_server->setAnswer(QStringLiteral("/download.php"), LoopbackAnswer::ok("counted"));
    m_server->setAnswer(QStringLiteral("/ARCHIVE/") + name + QStringLiteral(".crc32"),
                        LoopbackAnswer::ok(test_updateinstaller::crcFileFor(name, bytes)));
    m_server->setAnswer(QStringLiteral("/ARCHIVE/") + name, installer);
    // Served in case the check were sent; the empty request log at the end shows it was not.
    m_server->setAnswer(QStringLiteral("/packageVersion.php"),
                        LoopbackAnswer::ok(test_updateinstaller::running.toUtf8() + "\n"));
    makeChecker();
    m_checker->download(QStringLiteral("1.3.0"));
    // The installer's first piece has come: the download is under way.
    QTRY_VERIFY_WITH_TIMEOUT(m_frontend->progress.contains(QStringLiteral("1000/%1").arg(bytes.size())),
                             testsupport::machineWaitMs);

    // Cancels the check at its second progress step; the download's progress goes to the frontend,
    // not to this prompt.
    m_prompt->cancelProgressAtStep(2);
    QSettings().setValue(QStringLiteral("lastUpdateCheck"), qint64(777));
    m_checker->checkVerbose();
    // The check's window has reached the step where it is cancelled before any more of the
    // installer is sent.
    QTRY_VERIFY_WITH_TIMEOUT(m_prompt->progressSteps() >= 2, testsupport::machineWaitMs);
    // The rest of the installer, piece by piece.
    QTRY_VERIFY_WITH_TIMEOUT((m_server->sendNextPieces(), m_prompt->seen().size() >= 2),
                             testsupport::machineWaitMs);
    QCOMPARE(m_prompt->seen(),
             QStringList({ test_updateinstaller::cancelledText,
                           QStringLiteral("Update|Die nötige Datei wurde erfolgreich heruntergeladen.<br><br>"
                                          "<b>Tesk wird jetzt geschlossen, und die Aktualisierung gestartet.</b>") }));
    QCOMPARE(test_updateinstaller::readFile(HttpUpdateChecker::updateFolder()
                                            + versionedName(QStringLiteral("1.3.0"))),
             bytes);
    // The download's own progress ends hidden even though the check was cancelled in between.
    QCOMPARE(m_frontend->progress.last(), QStringLiteral("hidden"));
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    // The cancelled check was never sent.
    QVERIFY(m_server->requestsFor(QStringLiteral("/packageVersion.php")).isEmpty());
    // The cancelled check never replaced the reference time.
    QCOMPARE(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong(), qint64(777));
}

void TestUpdateInstaller::downloadIsCheckedAndRenamed_data()
{
    // An empty name stands for installerName(); another name gives a checksum file that belongs to
    // a different installer.
    QTest::addColumn<QString>("crcName");  // empty: the installer's own name
    QTest::addColumn<int>("sizeDelta");
    QTest::addColumn<bool>("changeByte");
    QTest::addColumn<bool>("crcMissing");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("matching") << "" << 0 << false << false << true;
    QTest::newRow("one changed byte") << "" << 0 << true << false << false;
    QTest::newRow("one byte more announced") << "" << 1 << false << false << false;
    QTest::newRow("checksum file of another installer") << "Other.tgz" << 0 << false << false << false;
    QTest::newRow("checksum file missing") << "" << 0 << false << true << false;
}

void TestUpdateInstaller::downloadIsCheckedAndRenamed()
{
    QFETCH(QString, crcName);
    QFETCH(int, sizeDelta);
    QFETCH(bool, changeByte);
    QFETCH(bool, crcMissing);
    QFETCH(bool, accepted);

    const QString name = installerName();
    const QByteArray bytes = test_updateinstaller::installerBytes();
    QByteArray served = bytes;
    // Flips one bit of byte 4321 of the 9000 served; the checksum file still describes the
    // original bytes, so the checksums differ.
    if (changeByte)
        served[4321] = char(served.at(4321) ^ 0x10);
    QByteArray crcFile;
    if (!crcMissing) {
        // For a sizeDelta of 1 the announced size becomes 9001 instead of 9000.
        const QByteArray announced = bytes + QByteArray(sizeDelta, 'x');
        crcFile = test_updateinstaller::crcFileFor(crcName.isEmpty() ? name : crcName, bytes);
        // Writes the size with a blank on each side, "\n 9001 \n". The matching row gets the same
        // blanks, so blanks around the size must be accepted.
        crcFile.replace("\n" + QByteArray::number(bytes.size()) + "\n",
                        "\n " + QByteArray::number(announced.size()) + " \n");
    }
    makeChecker();
    runDownload(QStringLiteral("1.3.0"), served, crcFile);

    const QString folder = HttpUpdateChecker::updateFolder();
    QStringList paths;
    for (const auto& request : m_server->requests())
        paths << request.path();
    // In this order; a missing file is asked for again by the engine.
    paths.removeDuplicates();
    QCOMPARE(paths, QStringList({ QStringLiteral("/download.php"), QStringLiteral("/ARCHIVE/") + name + QStringLiteral(".crc32"),
                                  QStringLiteral("/ARCHIVE/") + name }));
    // The counter request names the installer in its file query parameter.
    QCOMPARE(m_server->requests().first().target, QByteArray("/download.php?file=") + name.toUtf8());
    // Busy until the size is known, then counting up to it, hidden at the end.
    QCOMPARE(m_frontend->progress.value(0), QStringLiteral("0/0"));
    QCOMPARE(m_frontend->progress.last(), QStringLiteral("hidden"));

    if (accepted) {
        QCOMPARE(m_prompt->seen(),
                 QStringList{ QStringLiteral("Update|Die nötige Datei wurde erfolgreich heruntergeladen.<br><br>"
                                             "<b>Tesk wird jetzt geschlossen, und die Aktualisierung gestartet.</b>") });
        // Once the size is known, the maximum becomes the 9000 bytes of the installer.
        QVERIFY(m_frontend->progress.contains(QStringLiteral("0/%1").arg(bytes.size())));
        QCOMPARE(test_updateinstaller::readFile(folder + versionedName(QStringLiteral("1.3.0"))),
                 bytes);
        // On success the file under its download name is gone; only the versioned name is left.
        QVERIFY(!QFile::exists(folder + name));
        QTRY_VERIFY_WITH_TIMEOUT(m_frontend->closedAll, testsupport::machineWaitMs);
    } else {
        QCOMPARE(m_prompt->seen(),
                 QStringList{ QStringLiteral("Download|Beim Herunterladen der benötigten Updatedatei ist ein Fehler aufgetreten.") });
        // The file stays under its download name and is never started.
        QCOMPARE(test_updateinstaller::readFile(folder + name), served);
        QVERIFY(!QFile::exists(folder + versionedName(QStringLiteral("1.3.0"))));
        // Even after a rejected download, the program-end step must start nothing.
        test_updateinstaller::RecordingStarter starter;
        HttpUpdateChecker::checkInstallUpdate();
        QCOMPARE(starter.started, QStringList());
        QVERIFY(!m_frontend->closedAll);
    }
}

void TestUpdateInstaller::onlyTheInstallerCheckedInThisRunStarts()
{
    makeChecker();
    runDownload(
        QStringLiteral("1.3.0"), test_updateinstaller::installerBytes(),
        test_updateinstaller::crcFileFor(installerName(), test_updateinstaller::installerBytes()));
    const QString folder = HttpUpdateChecker::updateFolder();
    const QString checked = folder + versionedName(QStringLiteral("1.3.0"));
    QVERIFY(QFile::exists(checked));
    // Planted beside the checked installer: one version older than the running one, one equal to
    // it, and two newer than 1.3.0.
    for (const char* version : { "1.2.3", "1.2.4.3", "1.9.9", "1.10" })
        QVERIFY(test_updateinstaller::writeFile(folder + versionedName(QLatin1String(version)), "planted"));
    // An unfinished download of another version.
    QVERIFY(test_updateinstaller::writeFile(
        folder + versionedName(QStringLiteral("1.3.1")) + QStringLiteral(".part"), "half"));

    test_updateinstaller::RecordingStarter starter;
    HttpUpdateChecker::checkInstallUpdate();
    // Only the installer checked in this run starts, even though 1.9.9 and 1.10 are newer; the
    // path passed is absolute.
    QCOMPARE(starter.started, QStringList{ QFileInfo(checked).absoluteFilePath() });
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    QStringList expected = { versionedName(QStringLiteral("1.2.4.3")), versionedName(QStringLiteral("1.3.0")),
                             versionedName(QStringLiteral("1.9.9")), versionedName(QStringLiteral("1.10")) };
    expected.sort();
    QCOMPARE(left, expected);
}

void TestUpdateInstaller::installerChangedAfterItsCheckDoesNotStart_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("one byte changed") << "flip";
    QTest::newRow("one byte added") << "append";
    QTest::newRow("removed") << "remove";
    QTest::newRow("older than the running version") << "older";
}

void TestUpdateInstaller::installerChangedAfterItsCheckDoesNotStart()
{
    QFETCH(QString, change);
    const QString version = change == QLatin1String("older") ? QStringLiteral("1.2.4") : QStringLiteral("1.3.0");
    makeChecker();
    runDownload(
        version, test_updateinstaller::installerBytes(),
        test_updateinstaller::crcFileFor(installerName(), test_updateinstaller::installerBytes()));
    const QString checked = HttpUpdateChecker::updateFolder() + versionedName(version);
    QByteArray bytes = test_updateinstaller::readFile(checked);
    QCOMPARE(bytes, test_updateinstaller::installerBytes());
    if (change == QLatin1String("flip")) {
        // Flips the lowest bit of byte 17, leaving the size unchanged, so only the checksum can
        // tell the file has changed.
        bytes[17] = char(bytes.at(17) ^ 1);
        QVERIFY(test_updateinstaller::writeFile(checked, bytes));
    } else if (change == QLatin1String("append")) {
        QVERIFY(test_updateinstaller::writeFile(checked, bytes + "x"));
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(checked));
    }
    test_updateinstaller::RecordingStarter starter;
    HttpUpdateChecker::checkInstallUpdate();
    QCOMPARE(starter.started, QStringList());
    // A changed file is kept but not started. The "older" installer is removed, consistent with
    // older installers being cleared away as in plantedInstallerNeverStarts.
    QCOMPARE(QFile::exists(checked), change == QLatin1String("flip") || change == QLatin1String("append"));
}

void TestUpdateInstaller::plantedInstallerNeverStarts()
{
    const QString folder = HttpUpdateChecker::updateFolder();
    // No download happens in this test, so none of these names was checked in this run.
    for (const char* version : { "1.2.3", "1.3.0", "2.0" })
        QVERIFY(test_updateinstaller::writeFile(folder + versionedName(QLatin1String(version)), "planted"));
    // An unfinished download under the plain installer name, with no version in it.
    QVERIFY(test_updateinstaller::writeFile(folder + installerName() + QStringLiteral(".part"),
                                            "half"));
    QVERIFY(test_updateinstaller::writeFile(
        folder + versionedName(QStringLiteral("2.1")) + QStringLiteral(".part"), "half"));

    test_updateinstaller::RecordingStarter starter;
    HttpUpdateChecker::checkInstallUpdate();
    QCOMPARE(starter.started, QStringList());
    QStringList left = QDir(folder).entryList(QDir::Files);
    left.sort();
    // Older installers and unfinished downloads of this program go; the
    // newer-named files stay, unstarted. The download name itself is not
    // an installer of some version.
    QStringList expected = { versionedName(QStringLiteral("1.3.0")), versionedName(QStringLiteral("2.0")),
                             installerName() + QStringLiteral(".part") };
    expected.sort();
    QCOMPARE(left, expected);
}

void TestUpdateInstaller::unreplaceableOldInstallerIsReported()
{
    // A folder at the download name, with something inside it, so the old file there cannot be
    // removed or replaced by the new download.
    const QString blocked = HttpUpdateChecker::updateFolder() + installerName();
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/inside")));
    makeChecker();
    m_server->setAnswer(QStringLiteral("/download.php"), LoopbackAnswer::ok("counted"));
    m_server->setAnswer(QStringLiteral("/ARCHIVE/") + installerName() + QStringLiteral(".crc32"),
                        LoopbackAnswer::ok(test_updateinstaller::crcFileFor(
                            installerName(), test_updateinstaller::installerBytes())));
    m_checker->download(QStringLiteral("1.3.0"));

    // The failure is told, and the window does not stay busy: it goes and
    // stays away when the checksum file arrives afterwards.
    const QString failed = QStringLiteral("Download|<b>Das Herunterladen der benötigten Updatedatei ist fehlgeschlagen.</b><br><br>");
    // The failure message must be the last one seen; the checksum file may still arrive
    // afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompt->seen().isEmpty() && m_prompt->seen().last().startsWith(failed),
                             testsupport::machineWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    // The checksum file was still requested, but the installer itself never was.
    QVERIFY(!m_server->requestsFor(QStringLiteral("/ARCHIVE/") + installerName() + QStringLiteral(".crc32")).isEmpty());
    QCOMPARE(m_frontend->progress.last(), QStringLiteral("hidden"));
    QVERIFY(m_server->requestsFor(QStringLiteral("/ARCHIVE/") + installerName()).isEmpty());
    // The blocking folder is untouched by the checker and is removed here, because init clears
    // only the update folder at the start of the next test.
    QVERIFY(QFileInfo(blocked).isDir());
    QDir(blocked).removeRecursively();
}

void TestUpdateInstaller::scheduledCheckGivesWayToTheUsersRequest_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::newRow("scheduled at start") << false;
    QTest::newRow("from the menu") << true;
}

// The check at start is nobody's wait: a request the user starts while it
// waits for the server goes at once, and the check ends without an
// outcome - no failure counted, no notice, the reference time kept, so
// that the next start checks again. The check from the menu is the
// user's own and keeps its turn.
void TestUpdateInstaller::scheduledCheckGivesWayToTheUsersRequest()
{
    QFETCH(bool, verbose);

    LoopbackAnswer version = LoopbackAnswer::ok(test_updateinstaller::running.toUtf8() + "\n");
    // With held set, the server receives the query but keeps the answer back until releaseHeld is
    // called.
    version.held = true;
    m_server->setAnswer(QStringLiteral("/packageVersion.php"), version);
    m_server->setAnswer(QStringLiteral("/next"), LoopbackAnswer::ok("next"));
    // No attempt ends by itself while the test runs.
    HttpEngine::Timing timing = test_updateinstaller::quickTiming();
    timing.timeoutMs = 10 * testsupport::machineWaitMs;
    // Neither a single attempt nor the request as a whole can end through its own timing while the
    // test waits.
    timing.totalMs = 40 * testsupport::machineWaitMs;
    HttpEngine::setTiming(timing);
    makeChecker();
    QSettings().setValue(QStringLiteral("lastUpdateCheck"), qint64(777));
    // A non-zero failure count, so the test can see that giving way neither counts a failure nor
    // resets the count.
    QSettings().setValue(QStringLiteral("updateFails"), 3);
    if (verbose)
        m_checker->checkVerbose();
    else
        m_checker->check();
    // The server holds exactly one query, so the check is waiting on it.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->heldAnswers(), 1, testsupport::machineWaitMs);

    test_updateinstaller::Receiver next;
    HttpEngine::instance()->get(m_server->url(QStringLiteral("/next")), &next,
                                SLOT(onReply(QNetworkReply *)));
    if (verbose)
        QCOMPARE(m_server->releaseHeld(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(next.errors.size(), 1, testsupport::machineWaitMs);
    QCOMPARE(next.errors.first(), QNetworkReply::NoError);
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    // Exactly one query reached the server, so the scheduled check made no second attempt after
    // giving way.
    QCOMPARE(m_server->requestsFor(QStringLiteral("/packageVersion.php")).size(), 1);
    QSettings settings;
    if (verbose) {
        // Its outcome: the same version, next check in 7 days.
        QCOMPARE(settings.value(QStringLiteral("lastUpdateCheck")).toLongLong(), test_updateinstaller::fixedNow);
        QCOMPARE(settings.value(QStringLiteral("updateFails")).toInt(), 0);
        QCOMPARE(m_prompt->seen().size(), 1);
        QVERIFY(m_prompt->seen().first().startsWith(QStringLiteral("updates|Es steht keine neuere Version")));
        return;
    }
    // Giving way leaves no outcome: the reference stays at 777, the count stays at 3 and nothing
    // is shown, so the next start checks again.
    QCOMPARE(settings.value(QStringLiteral("lastUpdateCheck")).toLongLong(), qint64(777));
    QCOMPARE(settings.value(QStringLiteral("updateFails")).toInt(), 3);
    QCOMPARE(m_prompt->seen(), QStringList());
    QCOMPARE(m_frontend->notices.size(), 0);
}

// testsupport::runTest runs every private slot of the class as a test function.
int main(int argc, char** argv) { return testsupport::runTest<TestUpdateInstaller>(argc, argv); }
#include "test_updateinstaller.moc"
