/*
 * Checks an https server for a newer release, tells the user, and on request downloads, verifies
 * and later starts its installer. check uses a stored reference time to decide whether to ask the
 * user first, run a check, or do nothing. requestVersion asks the version page, and dataFromHttp
 * compares the answer with the running version. recordOutcome then sets the next reference time
 * and a count of unreported failures. A download sends three requests. The CRC answer sets the
 * expected size and checksum, which checkDownloadedFile compares before renaming the file with its
 * version and recording its SHA-256. checkInstallUpdate clears older and partial files and starts
 * only that recorded installer, and only while its SHA-256 still matches.
 */
#include "online/httpupdatechecker.h"

#include "db/userdatafolder.h"
#include "db/userprompt.h"
#include "db/webaddress.h"
#include "online/httpengine.h"
#include "online/installerdigest.h"
#include "online/installerstarter.h"
#include "online/onlinesettings.h"
#include "online/updateversion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QSettings>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>

const char* const HttpUpdateChecker::serverSettingKey = "UpdateServer";
const char* const HttpUpdateChecker::newsPageSettingKey = "UpdateNewsPage";
const char* const HttpUpdateChecker::defaultServer = "https://www.example.org";
const char* const HttpUpdateChecker::defaultNewsPage = "https://www.example.org/Tesk";

namespace {

// Seconds since the epoch from which the next check is counted. 0 means the user was never asked,
// a negative value means checks were refused, and 1 is stored on agreement.
const char* const lastCheckKey = "lastUpdateCheck";
// The version the user asked not to hear about again. It is set to "none" on agreement.
const char* const lastVersionKey = "lastUpdateVersion";
// Failed background checks in a row that have not yet been shown to the user.
const char* const failsKey = "updateFails";

// The installer downloaded and checked in this run, under its versioned
// name, with the SHA-256 of the bytes that passed the check. Nothing else
// is ever started.
struct VerifiedInstaller
{
    QString path;
    QByteArray sha256;
};

// A function-local static: it lasts until the program ends and is empty until checkDownloadedFile
// succeeds.
VerifiedInstaller& verifiedInstaller()
{
    static VerifiedInstaller installer;
    return installer;
}

QString serverRoot()
{
    QString root = OnlineSettings::text(QString::fromLatin1(HttpUpdateChecker::serverSettingKey),
                                        QString::fromLatin1(HttpUpdateChecker::defaultServer));
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

// Only a server reached over TLS may name the installer the program starts.
bool isSecure(const QUrl& url)
{
    // An https address without a host is refused as well.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QString link(const QString& address)
{
    // Escaped once and used both as the target and as the shown text.
    const QString escaped = address.toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\">%1</a>").arg(escaped);
}

// A reply's body as text up to its first zero byte.
QString bodyText(const QByteArray& body)
{
    // A body with a zero byte after "abc" gives "abc". A body without a zero byte is taken whole.
    const int zero = body.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? body : body.left(zero));
}

} // namespace

// The network engine is made on first use: its making loads the network
// plugins, which would hold up the start of the program.
// Hands the version query's answer on to its checker.
class UpdateVersionAnswer : public QObject
{
    Q_OBJECT

public:
    // A child of the checker, so it is destroyed with it. The engine gets this object rather than
    // the checker, so cancelling it ends the version query but not a download.
    explicit UpdateVersionAnswer(HttpUpdateChecker* checker)
        : QObject(checker)
        , m_checker(checker)
    {
    }

public slots:
    void dataFromHttp(QNetworkReply* reply) { m_checker->dataFromHttp(reply); }

private:
    HttpUpdateChecker* m_checker;
};

// No parent, so the owner of the checker decides its lifetime.
HttpUpdateChecker::HttpUpdateChecker()
    : QObject(nullptr)
    , m_versionAnswer(new UpdateVersionAnswer(this))
{
    // While the waiting window is shown, each timeout asks it whether it was cancelled.
    connect(&m_checkSteps, &QTimer::timeout, this, &HttpUpdateChecker::stepCheckWaiting);
}

HttpUpdateChecker::~HttpUpdateChecker() = default;

void HttpUpdateChecker::setFrontend(std::unique_ptr<Frontend> frontend)
{
    m_frontend = std::move(frontend);
}

void HttpUpdateChecker::setClock(std::function<qint64()> clock)
{
    m_clock = std::move(clock);
}

qint64 HttpUpdateChecker::now() const
{
    // When a clock is set, it replaces the wall clock for every time read and stored here.
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

int HttpUpdateChecker::osCode()
{
    // Worked out once per run. An architecture text containing "64", such as x86_64, gives the
    // 64-bit code.
    static const int code = [] {
#if defined(Q_OS_WIN)
        const int os = QSysInfo::buildCpuArchitecture().contains(QLatin1String("64")) ? Windows64 : Windows32;
#elif defined(Q_OS_MACOS)
        const int os = MacOS;
#else
        const int os = QSysInfo::buildCpuArchitecture().contains(QLatin1String("64")) ? Linux64 : Linux32;
#endif
        qDebug("OS=%d", os);
        return os;
    }();
    return code;
}

QString HttpUpdateChecker::osQueryText(int osCode)
{
    // Both widths share one query text. Codes from AndroidFirst to AndroidLast give Android, and
    // any other unnamed code gives an empty text.
    switch (osCode) {
    case Linux32:
    case Linux64: return QStringLiteral("Linux");
    case Windows32:
    case Windows64: return QStringLiteral("Windows");
    case MacOS: return QStringLiteral("OSX");
    case Raspbian: return QStringLiteral("Raspbian");
    default: break;
    }
    if (osCode >= AndroidFirst && osCode <= AndroidLast)
        return QStringLiteral("Android");
    return QString();
}

QString HttpUpdateChecker::installerFileName(int osCode)
{
    // Only the five desktop codes have an installer. Any other code gives an empty name, which
    // download reports as no known update.
    switch (osCode) {
    case Linux32: return QStringLiteral("TeskLinux.tgz");
    case Linux64: return QStringLiteral("TeskLinux_64.tgz");
    case Windows32: return QStringLiteral("TeskInstall.exe");
    case Windows64: return QStringLiteral("TeskInstall_64.exe");
    case MacOS: return QStringLiteral("Tesk.dmg");
    default: return QString();
    }
}

QString HttpUpdateChecker::packageName()
{
    return QCoreApplication::applicationName();
}

QString HttpUpdateChecker::updateFolder()
{
    // The folder is made on each call if it is missing. The result of mkpath is not checked.
    const QString folder = userDataFolder() + QStringLiteral("update/");
    QDir().mkpath(folder);
    return folder;
}

// For example, a 64-bit Windows build asks for packageVersion.php?package=<application
// name>&os=Windows.
QUrl HttpUpdateChecker::versionUrl()
{
    // The query is sent as written, without further encoding.
    return QUrl(serverRoot() + QStringLiteral("/packageVersion.php?package=") + packageName()
                + QStringLiteral("&os=") + osQueryText(osCode()));
}

QUrl HttpUpdateChecker::downloadUrl(const QString& fileName)
{
    return QUrl(serverRoot() + QStringLiteral("/download.php?file=") + fileName);
}

QUrl HttpUpdateChecker::archiveUrl(const QString& fileName)
{
    return QUrl(serverRoot() + QStringLiteral("/ARCHIVE/") + fileName);
}

QString HttpUpdateChecker::newsPageUrl()
{
    // The notices show it as a link the user may follow: a web page only,
    // by the rule every link from elsewhere must pass.
    const QString page = OnlineSettings::text(QString::fromLatin1(newsPageSettingKey),
                                              QString::fromLatin1(defaultNewsPage));
    // A setting that is not a web address falls back to the default page.
    if (!WebAddress::isWebAddress(page))
        return QString::fromLatin1(defaultNewsPage);
    return page;
}

void HttpUpdateChecker::check()
{
    qDebug() << "check normal ...";
    // Read fresh on each call, because dialog and recordOutcome write it between calls.
    const qint64 reference = QSettings().value(QLatin1String(lastCheckKey), 0).toLongLong();
    if (reference < 0)
        return;
    if (reference == 0) {
        dialog();
        return;
    }
    // Runs only once the interval has passed since the reference. The reference of 1 stored on
    // agreement lies decades back, so a check normally follows at once.
    if (now() - reference >= checkIntervalSecs) {
        // A background check: it shows nothing when there is no update, and it counts failures
        // silently.
        verbose = false;
        requestVersion();
    }
}

void HttpUpdateChecker::dialog()
{
    const bool agreed = UserPrompt::current()->askYesNo(
        tr("updates"),
        tr("Die Software bietet die Möglichkeit, regelmäßig auf Aktualisierungen zu prüfen.<br><br>"
           "Möchten Sie die automatische Prüfung aktivieren?"),
        UserPrompt::Answer::Yes, Qt::RichText);
    QSettings settings;
    if (agreed) {
        // 1 rather than 0, so the user is not asked again and the check below finds the interval
        // long past.
        settings.setValue(QLatin1String(lastCheckKey), qint64(1));
        settings.setValue(QLatin1String(lastVersionKey), QStringLiteral("none"));
        check();
    } else {
        settings.setValue(QLatin1String(lastCheckKey), qint64(-1));
    }
}

void HttpUpdateChecker::checkVerbose()
{
    qDebug() << "check verbose ...";
    // Set before the request, so the reply is handled as the user's and every failure is reported.
    verbose = true;
    showCheckWaiting();
    requestVersion();
}

void HttpUpdateChecker::showCheckWaiting()
{
    m_checkProgress = UserPrompt::current()->beginProgress(
        tr("updates"), tr("Es wird auf Aktualisierungen geprüft ..."));
    // Every 50 ms, stepCheckWaiting polls the window for a cancel.
    m_checkSteps.start(50);
}

void HttpUpdateChecker::stepCheckWaiting()
{
    // A false step means the user cancelled the window.
    if (m_checkProgress && !m_checkProgress->step(0, 0)) {
        endCheckWaiting();
        // The request ends with its window: no further attempt, nothing of
        // it is answered, and what waits behind it goes at once. A
        // download of the installer is not the check's and goes on.
        HttpEngine::instance()->cancel(m_versionAnswer);
        // Said before anything else: a close request taken as the Cancel
        // closes its window only after this notice.
        UserPrompt::current()->inform(
            UserPrompt::Information, tr("updates"),
            tr("Die Prüfung auf Aktualisierungen wurde abgebrochen. Es wurde nichts geändert."));
    }
}

void HttpUpdateChecker::endCheckWaiting()
{
    // Stopped first, so no later timeout steps a window that has already been released. Calling
    // this with no window shown only stops an idle timer.
    m_checkSteps.stop();
    m_checkProgress.reset();
}

void HttpUpdateChecker::requestVersion()
{
    qDebug() << "requestVersion ...";
    const QUrl url = versionUrl();
    // The server comes from the settings, so a plain-http address is refused before anything is
    // sent, and this is recorded as a failure.
    if (!isSecure(url)) {
        qDebug() << "HttpUpdateChecker: no https address" << url.toDisplayString();
        endCheckWaiting();
        recordOutcome(Outcome::Failed,
                      tr("Die Adresse %1 ist keine gesicherte (https) Adresse.")
                          .arg(url.toDisplayString(QUrl::RemoveUserInfo)));
        return;
    }
    QNetworkRequest request(url);
    // The check at start is nobody's wait: the user's requests go first.
    HttpEngine::setKind(request, verbose ? HttpEngine::Kind::User : HttpEngine::Kind::Background);
    // The reply goes to the relay object, so that stepCheckWaiting can cancel this query on its
    // own.
    HttpEngine::instance()->get(request, m_versionAnswer, SLOT(dataFromHttp(QNetworkReply *)));
}

void HttpUpdateChecker::dataFromHttp(QNetworkReply* reply)
{
    // The check at start, given up for a request of the user's, failed in
    // nothing: the reference time stays, so the next start checks again.
    if (reply && reply->property(HttpEngine::givenUpProperty).toBool()) {
        qDebug() << "update check given up for a request of the user's";
        return;
    }
    // From here on, any answer ends the waiting window, including a missing reply.
    endCheckWaiting();
    const QString current = QCoreApplication::applicationVersion();
    QString version;
    // A failed reply leaves the version empty, and its error text becomes the reason below.
    if (reply && reply->error() == QNetworkReply::NoError)
        version = UpdateVersion::fromServerAnswer(reply->readAll());
    qDebug() << "current" << current << "server" << version;
    if (version.isEmpty()) {
        qDebug() << "no version found";
        // The network's reason where there is one.
        recordOutcome(Outcome::Failed,
                      reply && reply->error() != QNetworkReply::NoError
                          ? reply->errorString()
                          : tr("Die Antwort des Servers nennt keine Version."));
        return;
    }
    if (!UpdateVersion::isValid(version)) {
        qDebug() << "invalid version" << version;
        recordOutcome(Outcome::Failed, tr("Die Antwort des Servers nennt keine gültige Version."));
        return;
    }
    bool askAgain = false;
    // A running version that is not itself valid is never offered an update. A verbose check
    // instead hears that none is available.
    if (UpdateVersion::isValid(current) && UpdateVersion::compare(current, version) < 0) {
        askAgain = notifyNewVersion(version);
    } else if (verbose) {
        UserPrompt::current()->inform(
            UserPrompt::Information, tr("updates"),
            tr("Es steht keine neuere Version zur Verfügung. Die Software ist auf dem aktuellen Stand."));
    }
    // With AskAgain, the next call to check finds the interval already passed and asks once more.
    recordOutcome(askAgain ? Outcome::AskAgain : Outcome::Succeeded);
}

// Sets the reference time for the next check. As an example, if silentFailures were 2, background
// failures one to three would raise the count to 3 and each would put the next check
// retryAfterFailureSecs away. The fourth failure would be reported and reset the count. A verbose
// failure is always reported.
void HttpUpdateChecker::recordOutcome(Outcome outcome, const QString& reason)
{
    QSettings settings;
    int fails = settings.value(QLatin1String(failsKey), 0).toInt();
    const qint64 time = now();
    qint64 reference = time;
    switch (outcome) {
    case Outcome::AskAgain:
        // Places the reference one full interval back, so the next check is already due.
        reference = time - checkIntervalSecs;
        break;
    case Outcome::Succeeded:
        fails = 0;
        break;
    case Outcome::Failed:
        if (verbose || fails > silentFailures) {
            reportFailures(reason);
            fails = 0;
        } else {
            ++fails;
            // The next check becomes due retryAfterFailureSecs from now instead of a full interval
            // later.
            reference = time - (checkIntervalSecs - retryAfterFailureSecs);
        }
        break;
    }
    settings.setValue(QLatin1String(failsKey), fails);
    settings.setValue(QLatin1String(lastCheckKey), reference);
}

bool HttpUpdateChecker::notifyNewVersion(const QString& version)
{
    QSettings settings;
    // The user skipped this version, so nothing is shown. The result is an ordinary success.
    if (settings.value(QLatin1String(lastVersionKey)).toString() == version)
        return false;
    QString text = tr("Es steht die neue Software Version <b>%1</b> zur Verfügung.<br><br>"
                      "Informationen zur neuen Version finden Sie unter:<br>%2<br>")
                       .arg(version.toHtmlEscaped(), link(newsPageUrl()));
    if (installOffer)
        text += QStringLiteral("<br>")
            + tr("Möchten Sie das <b>Update jetzt herunterladen und installieren?</b>")
            + QStringLiteral("<br>");
    Frontend::NoticeAnswer answer;
    // Without a frontend, the answer keeps its default values.
    if (m_frontend)
        answer = m_frontend->askNewVersion(tr("updates"), text,
                                           tr("über diese Version nicht mehr informieren."),
                                           installOffer);
    bool askAgain = false;
    switch (answer.answer) {
    case Frontend::Answer::Yes:
        qDebug() << "YES";
        if (installOffer)
            download(version);
        break;
    case Frontend::Answer::No:
        qDebug() << "NO";
        break;
    case Frontend::Answer::Undecided:
        qDebug() << "DEFAULT";
        // An undecided answer never stores the skip box, so the same version is offered again.
        answer.checkBoxTicked = false;
        askAgain = true;
        break;
    }
    if (answer.checkBoxTicked)
        settings.setValue(QLatin1String(lastVersionKey), version);
    return askAgain;
}

void HttpUpdateChecker::reportFailures(const QString& reason)
{
    // A verbose check reports its single failure. A background report follows several silent ones.
    QString text = verbose ? tr("Die Prüfung auf Aktualisierungen ist fehlgeschlagen.")
                           : tr("Die Prüfung auf Aktualisierungen ist mehrfach fehlgeschlagen.");
    if (!reason.isEmpty())
        text += QStringLiteral("<br><br>") + tr("Grund: %1").arg(reason.toHtmlEscaped());
    text += QStringLiteral("<br><br>")
        + tr("Informationen zu aktuellen updates finden Sie unter:<br>%1").arg(link(newsPageUrl()));
    UserPrompt::current()->inform(UserPrompt::Information, tr("updates"), text, Qt::RichText);
}

void HttpUpdateChecker::download(const QString& version)
{
    // fileName() drops any path part from the installer name.
    const QString fileName = QFileInfo(installerFileName(osCode())).fileName();
    if (fileName.isEmpty()) {
        UserPrompt::current()->inform(UserPrompt::Warning, tr("Update"),
                                      tr("Für dieses Betriebssystem ist keine Update bekannt."));
        return;
    }
    // The version becomes part of the installer's name.
    if (!UpdateVersion::isValid(version)) {
        // The version becomes part of a file name, so an invalid version stops the download.
        qDebug() << "HttpUpdateChecker::download: invalid version" << version;
        return;
    }
    const QUrl archive = archiveUrl(fileName);
    if (!isSecure(archive)) {
        UserPrompt::current()->inform(
            UserPrompt::Warning, tr("Download"),
            QStringLiteral("<b>")
                + tr("Das Herunterladen der benötigten Updatedatei ist fehlgeschlagen.")
                + QStringLiteral("</b><br><br>")
                + tr("Updates werden nur über eine gesicherte Verbindung (https) geladen."),
            Qt::RichText);
        return;
    }
    // Reset for this download. The expected size and CRC stay at -1 and 0 until the CRC answer
    // sets them.
    m_version = version;
    m_expectedSize = -1;
    m_expectedCrc = 0;
    m_downloadFile = updateFolder() + fileName;
    m_downloading = true;
    // (0, 0) shows a progress window with no known size yet.
    if (m_frontend)
        m_frontend->showProgress(0, 0);

    HttpEngine* engine = HttpEngine::instance();
    // Its progress only matters for the download started here.
    connect(engine, &HttpEngine::downloadProgress, this, &HttpUpdateChecker::downloadProgress,
            Qt::UniqueConnection);
    // The download page is requested without any receiver, so its answer is never read.
    engine->get(downloadUrl(fileName), nullptr, nullptr);
    // The checksum file is sent to crcFromHttp, and the archive is written to m_downloadFile and
    // then handed to httpDownloadFinished.
    engine->get(archiveUrl(fileName + QStringLiteral(".crc32")), this,
                SLOT(crcFromHttp(QNetworkReply *)));
    engine->get(archive, m_downloadFile, this, SLOT(httpDownloadFinished(QNetworkReply *)));
}

void HttpUpdateChecker::crcFromHttp(QNetworkReply* reply)
{
    qDebug() << "crcFromHttp";
    if (!reply || reply->error() != QNetworkReply::NoError)
        return;
    // Read as three lines: the installer's name, its size in decimal, and its CRC in hexadecimal.
    // A missing line gives an empty array.
    const QList<QByteArray> lines = reply->readAll().split('\n');
    const QString name = bodyText(lines.value(0)).trimmed();
    if (name.isEmpty() || name != QFileInfo(installerFileName(osCode())).fileName()) {
        qDebug() << "invalid/wrong CRC file" << name;
        return;
    }
    bool ok = false;
    m_expectedSize = lines.value(1).trimmed().toLongLong(&ok);
    // A size or CRC that cannot be read becomes 0, and the downloaded file must then match that
    // value.
    if (!ok)
        m_expectedSize = 0;
    m_expectedCrc = lines.value(2).trimmed().toUInt(&ok, 16);
    if (!ok)
        m_expectedCrc = 0;
    // A download already answered (refused) keeps its window closed.
    if (m_frontend && m_downloading)
        m_frontend->showProgress(0, m_expectedSize);
}

void HttpUpdateChecker::downloadProgress(const QString& fileName, qint64 size)
{
    // Progress of any other file the engine fetches is ignored.
    if (m_frontend && m_downloading && fileName == m_downloadFile)
        m_frontend->showProgress(size, m_expectedSize);
}

void HttpUpdateChecker::httpDownloadFinished(QNetworkReply* reply)
{
    // Cleared first, so a CRC answer that arrives later does not reopen the window.
    m_downloading = false;
    if (m_frontend)
        m_frontend->hideProgress();
    if (!reply)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        QString reason = reply->errorString();
        if (reason.isEmpty())
            reason = bodyText(reply->readAll());
        UserPrompt::current()->inform(
            UserPrompt::Warning, tr("Download"),
            QStringLiteral("<b>")
                + tr("Das Herunterladen der benötigten Updatedatei ist fehlgeschlagen.")
                + QStringLiteral("</b><br><br>") + reason.toHtmlEscaped(),
            Qt::RichText);
        return;
    }
    if (checkDownloadedFile()) {
        // Set before the notice, so the delay counts from the moment the download finished.
        QTimer::singleShot(closeDelayMs, this, [this] {
            if (m_frontend)
                m_frontend->closeAllWindows();
        });
        UserPrompt::current()->inform(
            UserPrompt::Information, tr("Update"),
            tr("Die nötige Datei wurde erfolgreich heruntergeladen.<br><br>"
               "<b>%1 wird jetzt geschlossen, und die Aktualisierung gestartet.</b>")
                .arg(QCoreApplication::applicationName().toHtmlEscaped()),
            Qt::RichText);
    } else {
        UserPrompt::current()->inform(
            UserPrompt::Warning, tr("Download"),
            tr("Beim Herunterladen der benötigten Updatedatei ist ein Fehler aufgetreten."));
    }
}

bool HttpUpdateChecker::checkDownloadedFile()
{
    // Size, checksum and SHA-256 come from one read, so the recorded hash
    // is that of exactly the bytes that passed the check.
    const InstallerDigest digest = InstallerDigest::ofFile(m_downloadFile);
    // The size and CRC from the checksum file must both match the bytes that were read.
    if (!digest.isValid() || digest.size() != m_expectedSize || digest.crc() != m_expectedCrc)
        return false;
    if (!UpdateVersion::isValid(m_version))
        return false;
    const QFileInfo file(m_downloadFile);
    // For example, update/name.exe with version 2.5.1 becomes update/name-2.5.1.exe.
    const QString target = file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
        + QLatin1Char('-') + m_version + QLatin1Char('.') + file.suffix();
    qDebug() << ":checkDownloadedFile: rename" << m_downloadFile << target;
    // QFile::rename does not overwrite, so an existing target is removed first. If that removal
    // fails, the check fails.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    if (!QFile::rename(m_downloadFile, target))
        return false;
    // Replaces any installer recorded earlier in this run.
    verifiedInstaller() = VerifiedInstaller{ QFileInfo(target).absoluteFilePath(), digest.sha256() };
    return true;
}

QStringList HttpUpdateChecker::cleanUpdateFolder(const QString& folder, const QString& installerName,
                                                 const QString& runningVersion)
{
    if (installerName.isEmpty())
        return QStringList();
    const QFileInfo installer(installerName);
    // For example, name.exe gives the prefix "name-".
    const QString prefix = installer.completeBaseName() + QLatin1Char('-');
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QStringList() << prefix + QLatin1Char('*'), QDir::Files, QDir::Name | QDir::IgnoreCase);
    qDebug() << "HttpUpdateChecker::checkInstallUpdate()" << prefix;
    const bool runningKnown = UpdateVersion::isValid(runningVersion);
    QList<QPair<QString, QString>> newer;  // version, path
    for (const QFileInfo& entry : entries) {
        // For name-2.5.1.exe the version is "2.5.1". Only the suffix is used to tell a .part file.
        const QString version = entry.completeBaseName().mid(prefix.length());
        qDebug() << entry.fileName() << entry.suffix() << version;
        // A file with another suffix or an invalid version is left alone. So is every file except
        // .part when the running version is not valid.
        if (entry.suffix() == QLatin1String("part")) {
            QFile::remove(entry.absoluteFilePath());
        } else if (entry.suffix() == installer.suffix() && runningKnown
                   && UpdateVersion::isValid(version)) {
            const int order = UpdateVersion::compare(version, runningVersion);
            if (order < 0)
                QFile::remove(entry.absoluteFilePath());
            else if (order > 0)
                newer.append({ version, entry.absoluteFilePath() });
        }
    }
    // Newest first. Files with equal versions keep the name order from entryInfoList.
    std::stable_sort(newer.begin(), newer.end(), [](const auto& a, const auto& b) {
        return UpdateVersion::compare(a.first, b.first) > 0;
    });
    QStringList paths;
    for (const auto& entry : newer)
        paths << entry.second;
    return paths;
}

void HttpUpdateChecker::checkInstallUpdate()
{
    const QStringList newer = cleanUpdateFolder(updateFolder(), installerFileName(osCode()),
                                                QCoreApplication::applicationVersion());
    const VerifiedInstaller verified = verifiedInstaller();
    QString chosen;
    // Only the installer checked in this run can be chosen. A newer file left from an earlier run
    // is never started.
    if (!verified.path.isEmpty() && newer.contains(verified.path)) {
        // Checked again right before the start: the file must still hold
        // the bytes that passed the check.
        const InstallerDigest digest = InstallerDigest::ofFile(verified.path);
        if (digest.isValid() && digest.sha256() == verified.sha256)
            chosen = verified.path;
        else
            qDebug() << "HttpUpdateChecker: installer changed since its check, not started"
                     << verified.path;
    }
    if (!chosen.isEmpty()) {
        qDebug() << chosen;
        InstallerStarter::current()->start(chosen);
    }
    // Logged even when nothing was chosen, in which case the file name is empty.
    qDebug() << "new version found" << QFileInfo(chosen).fileName();
}

#include "httpupdatechecker.moc"
