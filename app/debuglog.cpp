#include "app/debuglog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns the log file; its destructor uninstalls the handler first, so the
// toolkit's own clean-up messages never reach a closed file.
class DebugLog
{
public:
    ~DebugLog() { uninstall(); }

    void uninstall()
    {
        QMutexLocker lock(&mutex);
        if (installed) {
            qInstallMessageHandler(nullptr);
            installed = false;
        }
        if (file.isOpen()) {
            file.flush();
            file.close();
        }
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    QFile file;
    int fd = -1;
    // Bytes in the file since it was last emptied.
    qint64 written = 0;
    qint64 limit = debugLogSizeLimit;
    QElapsedTimer sinceFlush;
    QMutex mutex;
    bool installed = false;
};

DebugLog& debugLog()
{
    static DebugLog log;
    return log;
}

// Opens the log for writing, emptied, without following a symbolic link and
// only when it is a regular file of this user; a new file is created with
// owner-only permissions. O_NONBLOCK keeps a named pipe at the path from
// blocking the start until someone reads it; it is cleared again once the
// file is known to be a regular one. On failure *why says what was wrong.
int openLogFile(const QString& path, QString* why)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = QStringLiteral("not a regular file");
    } else if (st.st_uid != ::getuid()) {
        *why = QStringLiteral("owned by another user");
    } else if (::ftruncate(fd, 0) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    return -1;
}

// Whether no other user can create files in the folder.
bool onlyUserWrites(const QString& folder)
{
    struct stat st;
    return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

const char* typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "Debug";
    case QtWarningMsg: return "Warning";
    case QtCriticalMsg: return "Critical";
    case QtFatalMsg: return "Fatal";
    default: return "Assert";
    }
}

} // namespace

QString debugLogPath()
{
    const QString folder = QDir::tempPath();
    QString name = QCoreApplication::applicationName();
    // In a shared temporary folder the plain name may already be another
    // user's log, which this user may not open; the user id keeps them apart.
    if (!onlyUserWrites(folder))
        name += QLatin1Char('-') + QString::number(::getuid());
    return folder + QLatin1Char('/') + name + QStringLiteral(".log");
}

void installDebugLog()
{
    DebugLog& log = debugLog();
    const QString path = debugLogPath();
    std::printf("open debugfile: %s\n", path.toLatin1().constData());
    std::fflush(stdout);
    {
        QMutexLocker lock(&log.mutex);
        if (log.file.isOpen())
            log.file.close();
        if (log.fd >= 0)
            ::close(log.fd);
        QString why;
        log.fd = openLogFile(path, &why);
        if (log.fd >= 0)
            log.file.open(log.fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
        else
            std::fprintf(stderr, "debugfile not opened, no debug log: %s: %s\n",
                         QFile::encodeName(path).constData(), why.toLocal8Bit().constData());
        log.written = 0;
        log.sinceFlush.start();
        log.installed = true;
    }
    qInstallMessageHandler(debugMessageHandler);
}

void uninstallDebugLog()
{
    debugLog().uninstall();
}

void setDebugLogSizeLimitForTests(qint64 bytes)
{
    DebugLog& log = debugLog();
    QMutexLocker lock(&log.mutex);
    log.limit = bytes > 0 ? bytes : debugLogSizeLimit;
}

void debugMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    DebugLog& log = debugLog();
    const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
    const QString line = QStringLiteral("%1 %2 %3").arg(time, QLatin1String(typeName(type)), message);
    QMutexLocker lock(&log.mutex);
    if (!log.file.isOpen())
        return;
    const QByteArray bytes = line.toLocal8Bit();
    // Written as a zero-terminated text: an embedded zero ends the line.
    const qint64 length = qint64(qstrlen(bytes.constData()));
    if (log.written + length + 1 > log.limit) {
        // Emptied, not stopped: the latest messages are the ones wanted
        // after a fault. A line too long for the whole limit is cut.
        const QByteArray notice = QStringLiteral("%1 Warning debug log emptied at its limit of %2 bytes\n")
                                      .arg(time)
                                      .arg(log.limit)
                                      .toLocal8Bit();
        log.file.flush();
        log.file.resize(0);
        log.file.seek(0);
        log.file.write(notice);
        log.written = notice.size();
    }
    const qint64 room = qMax<qint64>(0, log.limit - log.written - 1);
    const qint64 taken = qMin(length, room);
    log.file.write(bytes.constData(), taken);
    log.file.write("\n", 1);
    log.written += taken + 1;
    if (type != QtDebugMsg || log.sinceFlush.elapsed() > debugLogFlushInterval) {
        log.file.flush();
        log.sinceFlush.restart();
    }
}
