#pragma once
// Local files a crafted page may name as style sheet or picture, and the
// proof whether anything opened them: a named pipe, "/dev/zero" and a
// readable file in a temporary folder.
//
// Opening the pipe for reading would wait for ever for a writer. A thread
// of the bait therefore waits in opening the pipe's other end: that returns
// when someone opens it for reading, which records the opening and lets the
// reader go on (it then reads an empty pipe). The bait's end releases the
// thread by opening the reading end itself. The readable file is watched with inotify. Reading "/dev/zero"
// shows in the peak memory of the process (2 GB per reference), which
// the bait resets and reads back where the system allows it.
//
// Linux only: elsewhere valid() is false and the test skips.

#include "peakmemory.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <thread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testsupport {

class LocalFileBait
{
public:
    // The pipe's name tells the kind of file it poses as.
    explicit LocalFileBait(const QString& pipeName = QStringLiteral("pipe.css"))
    {
#ifdef Q_OS_LINUX
        if (!m_dir.isValid())
            return;
        m_pipe = m_dir.filePath(pipeName);
        m_file = m_dir.filePath(QStringLiteral("readable.css"));
        QFile readable(m_file);
        if (::mkfifo(QFile::encodeName(m_pipe).constData(), 0600) != 0
            || !readable.open(QIODevice::WriteOnly)
            || readable.write("td { font-weight: bold }\n") < 0)
            return;
        readable.close();
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0
            || ::inotify_add_watch(m_inotify, QFile::encodeName(m_file).constData(),
                                   IN_OPEN | IN_ACCESS) < 0)
            return;
        m_thread = std::thread([this] { releasePipeReaders(); });
        m_valid = true;
#endif
    }

    ~LocalFileBait()
    {
        m_stop = true;
#ifdef Q_OS_LINUX
        if (m_thread.joinable()) {
            // Lets the waiting open of the writing end return; a reader that
            // opens without waiting always succeeds on a pipe.
            const int release = ::open(QFile::encodeName(m_pipe).constData(),
                                       O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            m_thread.join();
            if (release >= 0)
                ::close(release);
        }
        if (m_inotify >= 0)
            ::close(m_inotify);
#endif
    }

    LocalFileBait(const LocalFileBait&) = delete;
    LocalFileBait& operator=(const LocalFileBait&) = delete;

    bool valid() const { return m_valid; }
    QString pipe() const { return m_pipe; }
    QString readableFile() const { return m_file; }
    static QString zeroDevice() { return QStringLiteral("/dev/zero"); }

    // The three as a page would name them: the pipe as a plain path, the
    // device as it stands and the readable file as a file: address.
    QStringList names() const
    {
        return { m_pipe, zeroDevice(), QUrl::fromLocalFile(m_file).toString() };
    }

    // Starts a new count: what was opened before no longer counts.
    void reset()
    {
        m_pipeOpened = false;
        drainFileEvents();
        m_fileOpened = false;
#ifdef Q_OS_LINUX
        m_peak.reset();
#endif
    }

    bool pipeOpened() const { return m_pipeOpened; }
    bool fileOpened()
    {
        drainFileEvents();
        return m_fileOpened;
    }
    // The peak memory grew by more than any page's reading needs: a large
    // read such as one of "/dev/zero". False where the peak cannot be reset.
    bool zeroDeviceRead() const
    {
        constexpr qint64 noPageNeedsKb = 512 * 1024;
        return m_peak.growthKb() > noPageNeedsKb;
    }
    // How much the peak memory grew since reset(), in kilobytes; -1 where
    // the peak cannot be reset.
    qint64 peakGrowthKb() const { return m_peak.growthKb(); }
    // What was opened, for a failure message.
    QString opened()
    {
        QStringList found;
        if (pipeOpened())
            found << QStringLiteral("named pipe");
        if (fileOpened())
            found << QStringLiteral("readable file");
        if (zeroDeviceRead())
            found << QStringLiteral("/dev/zero");
        return found.join(QStringLiteral(", "));
    }

private:
    void releasePipeReaders()
    {
#ifdef Q_OS_LINUX
        const QByteArray path = QFile::encodeName(m_pipe);
        while (!m_stop) {
            // Waits until the pipe has a reader.
            const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (!m_stop)
                m_pipeOpened = true;
            ::close(fd);
        }
#endif
    }

    void drainFileEvents()
    {
#ifdef Q_OS_LINUX
        if (m_inotify < 0)
            return;
        char buffer[4096];
        while (::read(m_inotify, buffer, sizeof buffer) > 0)
            m_fileOpened = true;
#endif
    }

    QTemporaryDir m_dir;
    QString m_pipe;
    QString m_file;
    int m_inotify = -1;
    bool m_valid = false;
    bool m_fileOpened = false;
    testsupport::PeakMemory m_peak;
    std::atomic<bool> m_pipeOpened{ false };
    std::atomic<bool> m_stop{ false };
    std::thread m_thread;
};

} // namespace testsupport
