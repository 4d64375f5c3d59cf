// At program end: cleaning the update folder and starting the newest
// downloaded installer.

#include "testmain.h"

#include "online/httpupdatechecker.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

void touch(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void chooseInstaller_data();
    void chooseInstaller();
    void nothingNewer();
    void unknownPlatform();
    void packageStartsUpdater();
    void otherInstallerOpenedByDesktop();

private:
    QString freshFolder(const QString& name);
};

QString TestUpdateCheck::freshFolder(const QString& name)
{
    const QString folder = QDir(testsupport::homePath()).filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void TestUpdateCheck::chooseInstaller_data()
{
    QTest::addColumn<QString>("installer");
    QTest::newRow("package") << "TeskLinux_64.tgz";
    QTest::newRow("setup program") << "TeskInstall.exe";
}

void TestUpdateCheck::chooseInstaller()
{
    QFETCH(QString, installer);
    const QString folder = freshFolder(QStringLiteral("update-%1").arg(QTest::currentDataTag()));
    const QString base = QFileInfo(installer).completeBaseName() + QLatin1Char('-');
    const QString suffix = QLatin1Char('.') + QFileInfo(installer).suffix();
    for (const QString& version : {"1.2.3", "1.2.4.3", "1.2.5", "1.2.6", "1.2.10.0"})
        touch(QDir(folder).filePath(base + version + suffix));
    touch(QDir(folder).filePath(base + "1.2.7" + suffix + ".part"));
    touch(QDir(folder).filePath(base + "1.2.9.zip"));        // another kind: left alone
    touch(QDir(folder).filePath(QStringLiteral("notes-1.2.9.txt"))); // another name
    touch(QDir(folder).filePath(QStringLiteral("Other-1.2.9") + suffix));

    const QString chosen = HttpUpdateChecker::chooseInstaller(folder, installer, QStringLiteral("1.2.4.3"));
    QCOMPARE(chosen, QDir(folder).absoluteFilePath(base + "1.2.6" + suffix));
    QStringList expected = {base + "1.2.4.3" + suffix, base + "1.2.5" + suffix,
                            base + "1.2.6" + suffix, base + "1.2.9.zip",
                            QStringLiteral("notes-1.2.9.txt"), QStringLiteral("Other-1.2.9") + suffix};
    expected.sort();
    QStringList left = entries(folder);
    left.sort();
    // 1.2.3 and 1.2.10.0 (older as text) and the unfinished download are gone.
    QCOMPARE(left, expected);
}

void TestUpdateCheck::nothingNewer()
{
    const QString folder = freshFolder(QStringLiteral("update-none"));
    touch(QDir(folder).filePath(QStringLiteral("TeskLinux_64-1.2.4.3.tgz")));
    touch(QDir(folder).filePath(QStringLiteral("TeskLinux_64-1.2.4.tgz")));
    QVERIFY(HttpUpdateChecker::chooseInstaller(folder, QStringLiteral("TeskLinux_64.tgz"),
                                               QStringLiteral("1.2.4.3"))
                .isEmpty());
    QCOMPARE(entries(folder), QStringList{QStringLiteral("TeskLinux_64-1.2.4.3.tgz")});
    QVERIFY(HttpUpdateChecker::chooseInstaller(freshFolder(QStringLiteral("update-empty")),
                                               QStringLiteral("TeskLinux_64.tgz"),
                                               QStringLiteral("1.2.4.3"))
                .isEmpty());
}

void TestUpdateCheck::unknownPlatform()
{
    QCOMPARE(HttpUpdateChecker::installerFileName(0), QString());
    QCOMPARE(HttpUpdateChecker::installerFileName(2), QStringLiteral("TeskLinux_64.tgz"));
    QCOMPARE(HttpUpdateChecker::installerFileName(5), QStringLiteral("Tesk.dmg"));
    const QString folder = freshFolder(QStringLiteral("update-unknown"));
    touch(QDir(folder).filePath(QStringLiteral("-1.0.tgz")));
    QVERIFY(HttpUpdateChecker::chooseInstaller(folder, QString(), QStringLiteral("1.2.4.3")).isEmpty());
    QCOMPARE(entries(folder).size(), 1);
}

void TestUpdateCheck::packageStartsUpdater()
{
    const QString installer = HttpUpdateChecker::installerFileName(HttpUpdateChecker::osCode());
    if (!installer.endsWith(QLatin1String(".tgz")))
        QSKIP("this platform installs no packages");
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.4.3"));
    const QString folder = HttpUpdateChecker::updateFolder();
    QCOMPARE(folder, QDir::homePath() + QStringLiteral("/Zododore/update/"));
    const QString base = QFileInfo(installer).completeBaseName() + QLatin1Char('-');
    touch(folder + base + QStringLiteral("1.2.6.tgz"));
    touch(folder + base + QStringLiteral("1.2.3.tgz"));

    // "bin/updater" of the program folder (the current folder) records its call.
    const QString record = QDir::current().filePath(QStringLiteral("updater-called.txt"));
    QVERIFY(QDir::current().mkpath(QStringLiteral("bin")));
    {
        QFile updater(QDir::current().filePath(QStringLiteral("bin/updater")));
        QVERIFY(updater.open(QIODevice::WriteOnly));
        updater.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                          .arg(record)
                          .toUtf8());
        updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    HttpUpdateChecker::checkInstallUpdate();
    // The updater runs detached; its record appears when it is done.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 60000);
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("1|") + QDir(folder).absoluteFilePath(base + QStringLiteral("1.2.6.tgz")));
    QVERIFY(!QFile::exists(folder + base + QStringLiteral("1.2.3.tgz")));
}

void TestUpdateCheck::otherInstallerOpenedByDesktop()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("TeskInstall-1.2.6.exe"));
    HttpUpdateChecker::startInstaller(path);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(path)});
}

int main(int argc, char** argv) { return testsupport::runTest<TestUpdateCheck>(argc, argv); }
#include "test_updatecheck.moc"
