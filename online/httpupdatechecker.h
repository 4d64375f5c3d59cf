#pragma once
// The update check of the program: asks the maker's update server whether
// a newer version exists, tells the user, and on request downloads the
// installer of that version with a progress window, checks its size and
// checksum against the ".crc32" file published beside it and renames it to
// carry the version. At program end checkInstallUpdate starts that
// installer - only the one downloaded and checked in this run, and only
// when its SHA-256 is still the one taken at the check.
//
// The bookkeeping of the schedule lives in the settings store of this
// computer, top-level keys:
//   "lastUpdateCheck"   absent/0 never asked, -1 switched off, otherwise the
//                       reference time (seconds since 1970); a scheduled
//                       check runs 604800 s or more after it
//   "lastUpdateVersion" the version the user does not want to hear of again
//   "updateFails"       failed checks in a row
//
// The scheduled check is a background request of the HttpEngine: every
// request the user starts goes ahead of it, and one that comes while it is
// out ends it without a failure counted - the next start checks again.
// The check from the menu is the user's.
//
// The update server's address is the setting "Online/UpdateServer" and must
// be https: the version, the checksum file and the installer travel over
// verified TLS only. The server's version text is taken only as digits and
// dots, because it becomes part of the installer's file name.
//
// Questions and notices go through UserPrompt; the new-version notice with
// its check box, the progress window and the closing of all windows go
// through a Frontend that the program gives the checker.

#include "db/userprompt.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkReply;

class HttpUpdateChecker : public QObject
{
    Q_OBJECT
public:
    class Frontend
    {
    public:
        enum class Answer { Yes, No, Undecided };
        struct NoticeAnswer
        {
            Answer answer = Answer::Undecided;
            bool checkBoxTicked = false;
        };

        virtual ~Frontend() = default;
        // The new-version notice (rich text) with an unticked check box
        // labelled checkBoxText; Yes and No buttons when offerInstall, else
        // an OK button (answered as No). Undecided: closed without a button.
        virtual NoticeAnswer askNewVersion(const QString& title, const QString& text,
                                           const QString& checkBoxText, bool offerInstall) = 0;
        // Shows the progress window; a maximum below 1 shows it busy.
        virtual void showProgress(qint64 value, qint64 maximum) = 0;
        virtual void hideProgress() = 0;
        // Asks every top-level window to close.
        virtual void closeAllWindows() = 0;
    };

    // The platform codes of the update server.
    enum OsCode {
        Linux32 = 1,
        Linux64 = 2,
        Windows32 = 3,
        Windows64 = 4,
        MacOS = 5,
        Raspbian = 6,
        AndroidFirst = 7,
        AndroidLast = 9
    };

    // Settings of the addresses (OnlineSettings keys) and their defaults.
    static const char* const serverSettingKey;
    static const char* const newsPageSettingKey;
    static const char* const defaultServer;
    static const char* const defaultNewsPage;

    // A scheduled check runs when this many seconds or more have passed
    // since the reference time.
    static constexpr qint64 checkIntervalSecs = 604800;
    // After a failed check without notice the next one comes a day later.
    static constexpr qint64 retryAfterFailureSecs = 86400;
    // More failures in a row than this are reported at the next failure.
    static constexpr int silentFailures = 10;

    HttpUpdateChecker();
    ~HttpUpdateChecker() override;

    // The frontend is owned; without one the notice counts as undecided and
    // no progress is shown.
    void setFrontend(std::unique_ptr<Frontend> frontend);
    Frontend* frontend() const { return m_frontend.get(); }
    // The clock of the schedule, seconds since 1970 (tests fix it).
    void setClock(std::function<qint64()> clock);

    static int osCode();
    // The platform's name in the version query; empty for an unknown code.
    static QString osQueryText(int osCode);
    static QString installerFileName(int osCode);
    // The package name the update server knows this program by.
    static QString packageName();
    // Home folder + "/Zododore/update/", created when missing.
    static QString updateFolder();

    // The addresses on the update server.
    static QUrl versionUrl();
    static QUrl downloadUrl(const QString& fileName);
    static QUrl archiveUrl(const QString& fileName);
    static QString newsPageUrl();

    // Cleans folder for an installer named installerName while
    // runningVersion runs: unfinished downloads and installers older than
    // the running version are deleted. The installers that are newer stay;
    // their absolute paths are returned, the newest first.
    static QStringList cleanUpdateFolder(const QString& folder, const QString& installerName,
                                         const QString& runningVersion);
    // Run once at program end: cleans the update folder and starts the
    // installer downloaded and checked in this run, when it is newer than
    // the running version and unchanged since its check.
    static void checkInstallUpdate();

    void requestVersion();
    // True when the user decided nothing and shall be asked again at the
    // next start.
    bool notifyNewVersion(const QString& version);
    // The notice of a failed check: from the menu (verbose) that it failed,
    // otherwise that it failed several times; with the reason of the
    // last failure where there is one.
    void reportFailures(const QString& reason = QString());
    void download(const QString& version);
    bool checkDownloadedFile();

    bool installOffer = false;
    bool verbose = false;
    // Time from the success notice to the closing of all windows.
    int closeDelayMs = 5000;

    QString downloadFile() const { return m_downloadFile; }
    qint64 expectedSize() const { return m_expectedSize; }
    quint32 expectedCrc() const { return m_expectedCrc; }

public slots:
    void dialog();
    void check();
    void checkVerbose();
    void dataFromHttp(QNetworkReply* reply);
    void crcFromHttp(QNetworkReply* reply);
    void httpDownloadFinished(QNetworkReply* reply);
    void downloadProgress(const QString& fileName, qint64 size);

private:
    enum class Outcome { Succeeded, AskAgain, Failed };
    void recordOutcome(Outcome outcome, const QString& reason = QString());
    qint64 now() const;
    // A check the user started shows that it waits; Cancel ends the wait
    // and its request.
    void showCheckWaiting();
    void stepCheckWaiting();
    void endCheckWaiting();

    std::unique_ptr<Frontend> m_frontend;
    std::function<qint64()> m_clock;
    QString m_version;
    QString m_downloadFile;
    qint64 m_expectedSize = -1;
    quint32 m_expectedCrc = 0;
    // From download() until the installer's answer.
    bool m_downloading = false;
    std::unique_ptr<UserPrompt::Progress> m_checkProgress;
    QTimer m_checkSteps;
    // Receives the version query's answer for dataFromHttp(), so that the
    // check's Cancel ends that request alone and a running download goes
    // on. A child of the checker.
    QObject* m_versionAnswer = nullptr;
};
