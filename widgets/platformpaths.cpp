#include "widgets/platformpaths.h"

#include <QDir>
#include <QSysInfo>

namespace platformpaths {

QString localAppData()
{
    return QDir::homePath() + QStringLiteral("/AppData/Local");
}

QString databaseFolder()
{
    return localAppData() + QStringLiteral("/Dufa_Olvin/databases/");
}

QString virtualStoreFolder()
{
    return localAppData() + QStringLiteral("/VirtualStore/");
}

int windowsVersion()
{
#if defined(Q_OS_WIN)
    return int(QSysInfo::windowsVersion());
#else
    return 0;
#endif
}

bool hasVirtualStore(int windowsVersion)
{
    // Vista is 0x0080; the numbers of later versions are larger.
    return windowsVersion > 127;
}

} // namespace platformpaths
