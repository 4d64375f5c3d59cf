#pragma once
// Starts a downloaded installer once the program has ended: a ".tgz"
// package through the package installer "bin/updater" of the program folder
// (the current folder), any other file through the desktop's handler for
// local files. Tests install a starter of their own, so that nothing is
// ever started by a test.

#include <QString>

class InstallerStarter
{
public:
    InstallerStarter() = default;
    virtual ~InstallerStarter() = default;
    InstallerStarter(const InstallerStarter&) = delete;
    InstallerStarter& operator=(const InstallerStarter&) = delete;

    // path is absolute. Failures are not reported: the program is ending.
    virtual void start(const QString& path);

    // Makes starter the process-wide one (not owned; nullptr: the default
    // one) and returns the one installed before.
    static InstallerStarter* install(InstallerStarter* starter);
    // The installed starter, or the default one.
    static InstallerStarter* current();
};
