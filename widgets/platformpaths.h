#pragma once
// The few places where the database location depends on the operating
// system: the user's local application-data folder, the copy that Windows'
// file virtualisation keeps for programs under the program-files folder,
// and the Windows version. Elsewhere the same folder names are used below
// the home folder, and the version is 0.

#include <QString>

namespace platformpaths {

// The user's local application-data folder (home + "/AppData/Local").
QString localAppData();
// The folder of the standard databases, with a trailing "/".
QString databaseFolder();
// The root of Windows' virtual store, with a trailing "/".
QString virtualStoreFolder();
// Windows' version number (QSysInfo::WinVersion); 0 on other systems.
int windowsVersion();
// Whether a version number is Windows Vista or later (file virtualisation).
bool hasVirtualStore(int windowsVersion);

} // namespace platformpaths
