// At program end: cleaning the update folder and how an installer is
// started; the windows of the update check and its menu entries.

#include "closeduringwait.h"
#include "dialoganswerer.h"
#include "loopbackhttpserver.h"
#include "machinewait.h"
#include "menuids.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "app/teskapplication.h"
#include "db/ui/messageboxprompt.h"
#include "online/httpengine.h"
#include "online/httpupdatechecker.h"
#include "online/installerstarter.h"
#include "online/ui/progresswindow.h"
#include "online/ui/updatefrontend.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace test_updatecheck {

// Collects the file addresses handed to it in place of the desktop's own opener; the URL handler
// calls it by the slot name "open", so that slot's name and signature must stay as they are.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Each address received, in the order of the calls.
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// Creates or overwrites the file with one byte; a failed open is ignored here and shows up only
// when a later check lists the folder.
void touch(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

// Only plain files (no folders), sorted by name, so comparisons against a fixed list do not depend
// on the file system's order.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace test_updatecheck

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanUpdateFolder_data();
    void cleanUpdateFolder();
    void nothingNewer();
    void unknownPlatform();
    void packageStartsUpdater();
    void otherInstallerOpenedByDesktop();
    void newVersionNotice_data();
    void newVersionNotice();
    void progressWindow();
    void menuEntries();
    void closeDuringTheCheckTellsItsEnd();

private:
    // Removes whatever an earlier test or data row left under the test home and makes the folder
    // again, so each caller starts from an empty folder.
    QString freshFolder(const QString& name);

    // Made once in initTestCase and used by the close test's TLS server.
    testsupport::TestCertificate m_certificate;
};

QString TestUpdateCheck::freshFolder(const QString& name)
{
    const QString folder = QDir(testsupport::homePath()).filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void TestUpdateCheck::initTestCase()
{
    // The main window's settings: a chosen language, so it asks nothing.
    QApplication::setQuitOnLastWindowClosed(false);
    // Organization and application name decide where QSettings reads and writes, so they must be
    // set before the QSettings() on the next line and before any main window reads its settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    // The update server of the close test, over TLS as every update
    // server; trusted before the network engine is made.
    m_certificate = testsupport::makeTestCertificate(testsupport::homePath(), "update");
    QVERIFY(m_certificate.isValid());
    // Set before anything creates the network engine, which is expected to read the variable when
    // it is made; setting it later would leave the test's certificate untrusted.
    qputenv(HttpEngine::trustedCaVariable, m_certificate.certificateFile.toLocal8Bit());
}

void TestUpdateCheck::cleanUpdateFolder_data()
{
    QTest::addColumn<QString>("installer");
    // Each row's installer name gives the file pattern base-version.suffix used by the rows of
    // cleanUpdateFolder.
    QTest::newRow("package") << "TeskLinux_64.tgz";
    QTest::newRow("setup program") << "TeskInstall.exe";
}

void TestUpdateCheck::cleanUpdateFolder()
{
    QFETCH(QString, installer);
    const QString folder = freshFolder(QStringLiteral("update-%1").arg(QTest::currentDataTag()));
    // completeBaseName cuts at the last dot: "TeskLinux_64.tgz" gives base "TeskLinux_64-" and
    // suffix ".tgz", and "TeskInstall.exe" gives "TeskInstall-" and ".exe".
    const QString base = QFileInfo(installer).completeBaseName() + QLatin1Char('-');
    const QString suffix = QLatin1Char('.') + QFileInfo(installer).suffix();
    for (const char* version : {"1.2.3", "1.2.4.3", "1.2.5", "1.2.6", "1.2.10.0"})
        test_updatecheck::touch(QDir(folder).filePath(base + QLatin1String(version) + suffix));
    // An unfinished download of a newer version; it is expected to be deleted, not offered.
    test_updatecheck::touch(QDir(folder).filePath(base + "1.2.7" + suffix + ".part"));
    test_updatecheck::touch(QDir(folder).filePath(base + "1.2.9.zip"));        // another kind: left alone
    test_updatecheck::touch(QDir(folder).filePath(QStringLiteral("notes-1.2.9.txt"))); // another name
    test_updatecheck::touch(QDir(folder).filePath(QStringLiteral("Other-1.2.9") + suffix));
    test_updatecheck::touch(QDir(folder).filePath(base + "beta" + suffix));    // no version: left alone

    // The newer installers, newest first: 1.2.10.0 counts as a number.
    const QStringList newer = HttpUpdateChecker::cleanUpdateFolder(folder, installer, QStringLiteral("1.2.4.3"));
    QCOMPARE(newer, QStringList({QDir(folder).absoluteFilePath(base + "1.2.10.0" + suffix),
                                 QDir(folder).absoluteFilePath(base + "1.2.6" + suffix),
                                 QDir(folder).absoluteFilePath(base + "1.2.5" + suffix)}));
    // Everything except the older installer and the .part file survives, including names that
    // merely look similar.
    QStringList expected = {base + "1.2.4.3" + suffix, base + "1.2.5" + suffix,
                            base + "1.2.6" + suffix, base + "1.2.10.0" + suffix, base + "1.2.9.zip",
                            QStringLiteral("notes-1.2.9.txt"), QStringLiteral("Other-1.2.9") + suffix,
                            base + "beta" + suffix};
    // Both lists are sorted the same way so the comparison only checks which names remain.
    expected.sort();
    QStringList left = test_updatecheck::entries(folder);
    left.sort();
    // 1.2.3 (older) and the unfinished download are gone.
    QCOMPARE(left, expected);
}

void TestUpdateCheck::nothingNewer()
{
    const QString folder = freshFolder(QStringLiteral("update-none"));
    test_updatecheck::touch(QDir(folder).filePath(QStringLiteral("TeskLinux_64-1.2.4.3.tgz")));
    test_updatecheck::touch(QDir(folder).filePath(QStringLiteral("TeskLinux_64-1.2.4.tgz")));
    QVERIFY(HttpUpdateChecker::cleanUpdateFolder(folder, QStringLiteral("TeskLinux_64.tgz"),
                                                 QStringLiteral("1.2.4.3"))
                .isEmpty());
    QCOMPARE(test_updatecheck::entries(folder), QStringList{QStringLiteral("TeskLinux_64-1.2.4.3.tgz")});
    // An empty folder yields an empty list and must not fail.
    QVERIFY(HttpUpdateChecker::cleanUpdateFolder(freshFolder(QStringLiteral("update-empty")),
                                                 QStringLiteral("TeskLinux_64.tgz"),
                                                 QStringLiteral("1.2.4.3"))
                .isEmpty());
}

void TestUpdateCheck::unknownPlatform()
{
    // A platform number without an installer yields an empty name.
    QCOMPARE(HttpUpdateChecker::installerFileName(0), QString());
    QCOMPARE(HttpUpdateChecker::installerFileName(2), QStringLiteral("TeskLinux_64.tgz"));
    QCOMPARE(HttpUpdateChecker::installerFileName(5), QStringLiteral("Tesk.dmg"));
    const QString folder = freshFolder(QStringLiteral("update-unknown"));
    // With an empty installer name, a file whose name matches an empty base must neither be
    // returned nor deleted.
    test_updatecheck::touch(QDir(folder).filePath(QStringLiteral("-1.0.tgz")));
    QVERIFY(HttpUpdateChecker::cleanUpdateFolder(folder, QString(), QStringLiteral("1.2.4.3")).isEmpty());
    QCOMPARE(test_updatecheck::entries(folder).size(), 1);
}

void TestUpdateCheck::packageStartsUpdater()
{
    // "bin/updater" of the program folder (the current folder) is a script
    // of this test that only records its call.
    const QString record = QDir::current().filePath(QStringLiteral("updater-called.txt"));
    // The program folder is the current folder, so the script is placed under its bin folder.
    QVERIFY(QDir::current().mkpath(QStringLiteral("bin")));
    {
        QFile updater(QDir::current().filePath(QStringLiteral("bin/updater")));
        QVERIFY(updater.open(QIODevice::WriteOnly));
        // The script writes its argument count and first argument to a temporary file and then
        // renames it, so the polling below never reads a half-written record; one argument gives
        // "1|" followed by the path.
        updater.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                          .arg(record)
                          .toUtf8());
        // Only the owner may execute it, which suffices for the starter to run it.
        updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The name contains a space, so a count of 1 shows the path reached the updater as one
    // argument.
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("Tesk Linux-1.2.6.tgz"));
    test_updatecheck::touch(path);
    InstallerStarter::current()->start(path);
    // The updater runs detached; its record appears when it is done.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), testsupport::machineWaitMs);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("1|") + path);
}

void TestUpdateCheck::otherInstallerOpenedByDesktop()
{
    test_updatecheck::UrlCatcher catcher;
    // Routes file addresses to the catcher instead of the desktop; it is unset before the
    // comparison, so start must have opened the address before returning.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("TeskInstall-1.2.6.exe"));
    InstallerStarter::current()->start(path);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

void TestUpdateCheck::newVersionNotice_data()
{
    QTest::addColumn<bool>("offerInstall");
    QTest::addColumn<QString>("button");  // empty: the box is rejected without a button
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("answer");
    using Answer = HttpUpdateChecker::Frontend::Answer;
    // Each row gives whether installing is offered, the button to press (empty: the box is
    // rejected), the tick to set and the expected answer as an int.
    QTest::newRow("yes") << true << "Yes" << false << int(Answer::Yes);
    QTest::newRow("no, ticked") << true << "No" << true << int(Answer::No);
    QTest::newRow("closed without a button") << true << "" << true << int(Answer::Undecided);
    QTest::newRow("without install offer") << false << "OK" << true << int(Answer::No);
}

void TestUpdateCheck::newVersionNotice()
{
    QFETCH(bool, offerInstall);
    QFETCH(QString, button);
    QFETCH(bool, tick);
    QFETCH(int, answer);

    testsupport::DialogAnswerer answerer;
    QString shownText;
    QStringList buttons;
    // Checks the box's text and its initially unticked box, records the button texts without their
    // '&' mnemonics, sets the tick, then rejects or clicks the named button.
    answerer.handleNext([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        shownText = box->text();
        QVERIFY(box->checkBox());
        QCOMPARE(box->checkBox()->text(), QStringLiteral("nicht mehr"));
        QVERIFY(!box->checkBox()->isChecked());
        box->checkBox()->setChecked(tick);
        for (QAbstractButton* shown : box->buttons())
            buttons << shown->text().remove(QLatin1Char('&'));
        // Rejecting without a button gives Undecided, while the tick is still reported.
        if (button.isEmpty()) {
            box->reject();
            return;
        }
        for (QAbstractButton* shown : box->buttons())
            if (shown->text().remove(QLatin1Char('&')) == button)
                shown->click();
    });
    UpdateFrontend frontend;
    const auto result = frontend.askNewVersion(QStringLiteral("updates"), QStringLiteral("<b>1.3</b>"),
                                               QStringLiteral("nicht mehr"), offerInstall);
    // Zero pending handlers shows the box was actually shown and answered.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(shownText, QStringLiteral("<b>1.3</b>"));
    buttons.sort();
    // With an install offer the box has Yes and No; without one only OK, which the data row
    // expects to count as No.
    QCOMPARE(buttons, offerInstall ? QStringList({QStringLiteral("No"), QStringLiteral("Yes")})
                                   : QStringList({QStringLiteral("OK")}));
    QCOMPARE(int(result.answer), answer);
    QCOMPARE(result.checkBoxTicked, tick);
}

void TestUpdateCheck::progressWindow()
{
    UpdateFrontend frontend;
    QVERIFY(!frontend.progressWindow());
    // Sizes 0 and 0 mean the size is not yet known.
    frontend.showProgress(0, 0);
    ProgressWindow* window = frontend.progressWindow();
    QVERIFY(window && window->isVisible());
    QVERIFY(!window->parentWidget());
    // Busy until the size is known.
    QCOMPARE(window->bar()->maximum(), 0);
    frontend.showProgress(4096, 9000);
    QCOMPARE(window->bar()->maximum(), 9000);
    QCOMPARE(window->bar()->value(), 4096);
    // Sizes beyond the bar's int count in kilobytes.
    frontend.showProgress(qint64(3) << 30, qint64(4) << 30);
    QCOMPARE(window->bar()->maximum(), 4 << 20);
    QCOMPARE(window->bar()->value(), 3 << 20);
    frontend.hideProgress();
    QVERIFY(!window->isVisible());
    // The window is kept for the next download.
    frontend.showProgress(0, 0);
    // The same object returns, not a new window.
    QCOMPARE(frontend.progressWindow(), window);
}

void TestUpdateCheck::menuEntries()
{
    // No server is asked: a plain address is refused before any request.
    QSettings settings;
    // An http address on port 9 of the loopback host, which the check is expected to refuse before
    // sending any request.
    settings.setValue(QStringLiteral("Online/UpdateServer"), QStringLiteral("http://127.0.0.1:9"));
    // Removed so the value checked after the settings question comes from that answer alone.
    settings.remove(QStringLiteral("lastUpdateCheck"));
    testsupport::RecordingPrompt prompt;
    TeskApplication window;
    QVERIFY(dynamic_cast<UpdateFrontend*>(window.updateChecker()->frontend()));

    // Settings entry: the question whether to check regularly.
    prompt.answerNo();
    QAction* settingsEntry = testsupport::actionWithId(window.settingsMenu(), 182);
    QVERIFY(settingsEntry);
    settingsEntry->trigger();
    QCOMPARE(prompt.pending(), 0);
    // The prompt records each message as "title|text"; section 0 is its title.
    QCOMPARE(prompt.seen().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("updates"));
    // Answering No is expected to store -1 as the last check.
    QCOMPARE(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong(), qint64(-1));

    // Tools entry: a check at once that reports its failure, once and with
    // its reason, although the automatic check is off.
    prompt.clearSeen();
    QAction* checkEntry = testsupport::actionWithId(window.toolsMenu(), 206);
    QVERIFY(checkEntry);
    checkEntry->trigger();
    // Exactly one message, so the failure is not reported twice.
    QCOMPARE(prompt.seen().size(), 1);
    QVERIFY2(prompt.seen().first().startsWith(
                 QStringLiteral("updates|Die Prüfung auf Aktualisierungen ist fehlgeschlagen.<br><br>Grund: ")),
             qPrintable(prompt.seen().first()));
    // After the refused check no request remains in the engine.
    QVERIFY(HttpEngine::instance()->isIdle());
}

// A close request to the main window while the check from the menu waits
// for the server is the check's Cancel: the check says so before the
// window closes, and the program closes afterwards.
void TestUpdateCheck::closeDuringTheCheckTellsItsEnd()
{
    testsupport::LoopbackHttpServer server;
    server.useTls(m_certificate.certificate, m_certificate.key);
    QVERIFY(server.start());
    // The version request is held without an answer, so the check keeps waiting until it is
    // cancelled.
    server.setAnswer(QStringLiteral("/packageVersion.php"), testsupport::LoopbackAnswer::stall());
    QSettings().setValue(QStringLiteral("Online/UpdateServer"), server.url(QString()).toString());
    // A value set beforehand; the final comparison shows the cancelled check left it unchanged.
    QSettings().setValue(QStringLiteral("lastUpdateCheck"), qint64(777));
    MessageBoxPrompt boxes;
    // install returns the prompt it replaces; the scope guard restores it and stops the engine
    // even when a QVERIFY leaves the function early.
    UserPrompt* before = UserPrompt::install(&boxes);
    const auto restore = qScopeGuard([before] {
        UserPrompt::install(before);
        HttpEngine::instance()->quit();
    });
    auto window = std::make_unique<TeskApplication>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Another window of the program: closed with the program.
    QWidget sentinel;
    sentinel.show();
    testsupport::DialogAnswerer answerer;
    // Records the end notices shown and whether the main window still showed with them.
    testsupport::ShownEndNotice notice(answerer, window.get(), testsupport::ShownEndNotice::TitleAndText);
    QAction* checkEntry = testsupport::actionWithId(window->toolsMenu(), 206);
    QVERIFY(checkEntry);
    checkEntry->trigger();
    // Waits until the request reached the server, so the close lands while the check is waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor(QStringLiteral("/packageVersion.php")).isEmpty(),
                             testsupport::machineWaitMs);
    // The close request is expected to act as the check's Cancel.
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), testsupport::machineWaitMs);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(notice.shown(), QStringList{ QStringLiteral("updates|Die Prüfung auf Aktualisierungen wurde abgebrochen. "
                                                         "Es wurde nichts geändert.") });
    // The notice must appear while the main window still shows, not after it closed.
    QVERIFY(notice.withTheWindow());
    QVERIFY(answerer.unanswered().isEmpty());
    QTRY_VERIFY(!sentinel.isVisible());
    // Nothing of the cancelled check is kept in its bookkeeping.
    QCOMPARE(QSettings().value(QStringLiteral("lastUpdateCheck")).toLongLong(), qint64(777));
}

// The shared test main runs every slot of the class.
int main(int argc, char** argv) { return testsupport::runTest<TestUpdateCheck>(argc, argv); }
#include "test_updatecheck.moc"
