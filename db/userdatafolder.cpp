/*
 * Builds the path, creates it with any missing parents, and returns it.
 */
#include "db/userdatafolder.h"

#include <QDir>

QString userDataFolder()
{
    const QString folder = QDir::homePath() + QStringLiteral("/Zododore");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/');
}
