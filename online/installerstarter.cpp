/*
 * Starts an installer through a replaceable process-wide starter; current() falls back to a
 * default one made on first use.
 */
#include "online/installerstarter.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
InstallerStarter* g_installed = nullptr;
}

void InstallerStarter::start(const QString& path)
{
    qDebug() << path;
    // The suffix test is case-sensitive and sees only the last part, so "x.tar.gz" goes to the
    // desktop handler; "bin/updater" is relative to the current folder.
    if (QFileInfo(path).suffix() == QLatin1String("tgz"))
        QProcess::startDetached(QStringLiteral("bin/updater"), QStringList() << path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

InstallerStarter* InstallerStarter::install(InstallerStarter* starter)
{
    InstallerStarter* previous = g_installed;
    g_installed = starter;
    return previous;
}

InstallerStarter* InstallerStarter::current()
{
    static InstallerStarter standard;
    return g_installed ? g_installed : &standard;
}
