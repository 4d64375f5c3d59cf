#include "online/httpupdatechecker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

HttpUpdateChecker::HttpUpdateChecker()
    : QObject(nullptr)
{
}

HttpUpdateChecker::~HttpUpdateChecker() = default;

void HttpUpdateChecker::check()
{
}

void HttpUpdateChecker::dialog()
{
}

void HttpUpdateChecker::checkVerbose()
{
}

int HttpUpdateChecker::osCode()
{
#if defined(Q_OS_WIN)
    return QSysInfo::WordSize == 64 ? 4 : 3;
#elif defined(Q_OS_MACOS)
    return 5;
#else
    return QSysInfo::WordSize == 64 ? 2 : 1;
#endif
}

QString HttpUpdateChecker::installerFileName(int osCode)
{
    switch (osCode) {
    case 1: return QStringLiteral("TeskLinux.tgz");
    case 2: return QStringLiteral("TeskLinux_64.tgz");
    case 3: return QStringLiteral("TeskInstall.exe");
    case 4: return QStringLiteral("TeskInstall_64.exe");
    case 5: return QStringLiteral("Tesk.dmg");
    default: return QString();
    }
}

QString HttpUpdateChecker::updateFolder()
{
    const QString folder = QDir::homePath() + QStringLiteral("/Zododore/update/");
    QDir().mkpath(folder);
    return folder;
}

QString HttpUpdateChecker::chooseInstaller(const QString& folder, const QString& installerName,
                                           const QString& runningVersion)
{
    if (installerName.isEmpty())
        return QString();
    const QFileInfo installer(installerName);
    const QString prefix = installer.completeBaseName() + QLatin1Char('-');
    QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QStringList() << prefix + QLatin1Char('*'), QDir::Files, QDir::Name | QDir::IgnoreCase);
    qDebug() << "HttpUpdateChecker::checkInstallUpdate()" << prefix;
    QFileInfo chosen;
    for (const QFileInfo& entry : entries) {
        const QString version = entry.completeBaseName().mid(prefix.length());
        qDebug() << entry.fileName() << entry.suffix() << version;
        if (entry.suffix() == QLatin1String("part")) {
            QFile::remove(entry.absoluteFilePath());
        } else if (entry.suffix() == installer.suffix()) {
            // Plain text comparisons, as the versions are written.
            if (version < runningVersion)
                QFile::remove(entry.absoluteFilePath());
            else if (version > runningVersion
                     && (chosen.fileName().isEmpty() || entry.fileName() > chosen.fileName()))
                chosen = entry;
        }
    }
    qDebug() << "new version found" << chosen.fileName();
    return chosen.fileName().isEmpty() ? QString() : chosen.absoluteFilePath();
}

void HttpUpdateChecker::startInstaller(const QString& path)
{
    qDebug() << path;
    if (QFileInfo(path).suffix() == QLatin1String("tgz"))
        QProcess::startDetached(QStringLiteral("bin/updater"), QStringList() << path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void HttpUpdateChecker::checkInstallUpdate()
{
    const QString path = chooseInstaller(updateFolder(), installerFileName(osCode()),
                                         QCoreApplication::applicationVersion());
    if (!path.isEmpty())
        startInstaller(path);
}
