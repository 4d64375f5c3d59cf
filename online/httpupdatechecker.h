#pragma once
// Update checker of the program: at program end it starts an installer that
// an earlier run downloaded and verified.

#include <QObject>
#include <QString>

class HttpUpdateChecker : public QObject
{
    Q_OBJECT
public:
    HttpUpdateChecker();
    ~HttpUpdateChecker() override;

    static int osCode();
    static QString installerFileName(int osCode);
    static QString updateFolder();

    // Cleans the update folder and returns the absolute path of the newest
    // installer that is newer than runningVersion (empty when none).
    static QString chooseInstaller(const QString& folder, const QString& installerName,
                                   const QString& runningVersion);
    static void checkInstallUpdate();
    // Starts an installer: a ".tgz" package through "bin/updater", any other
    // file through the desktop's handler.
    static void startInstaller(const QString& path);

    bool installOffer = false;

public slots:
    // The network check comes with the online services.
    void check();
    // The network check comes with the online services.
    void dialog();
    // The network check comes with the online services.
    void checkVerbose();
};
