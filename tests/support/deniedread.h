#pragma once
// Reads of one file that the system refuses from a given read on, as a disk
// that fails amid the file does: the file is watched through the system's
// access notification (fanotify), and a thread of the object's answers
// each read of it, yes for the reads allowed, no for every one after. Where
// the machine does not allow the watch (not a privileged user), watching()
// is false. The watch ends with the object.

#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace testsupport {

class DeniedRead
{
public:
    // The reads of path answered yes before the first no: allowed.
    DeniedRead(const QString& path, int allowed)
        : m_allowed(allowed)
    {
        m_watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (m_watch < 0)
            return;
        if (::fanotify_mark(m_watch, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, QFile::encodeName(path).constData()) != 0
            || ::pipe2(m_stop, O_CLOEXEC) != 0) {
            ::close(m_watch);
            m_watch = -1;
            return;
        }
        m_answering = std::thread([this] { answer(); });
    }
    ~DeniedRead()
    {
        if (m_answering.joinable()) {
            const char stop = 's';
            while (::write(m_stop[1], &stop, 1) < 0 && errno == EINTR) {
            }
            m_answering.join();
        }
        // Reads still waiting for an answer get a yes from the system.
        for (int fd : {m_watch, m_stop[0], m_stop[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    DeniedRead(const DeniedRead&) = delete;
    DeniedRead& operator=(const DeniedRead&) = delete;

    bool watching() const { return m_watch >= 0; }
    // From now on that many more reads are answered yes before the next no.
    void allow(int reads) { m_allowed = reads; }
    // The reads answered no so far.
    int denied() const { return m_denied; }

private:
    void answer()
    {
        pollfd waiting[2] = {{m_watch, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        for (;;) {
            if (::poll(waiting, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (waiting[1].revents != 0)
                return;
            alignas(fanotify_event_metadata) char events[4096];
            ssize_t length = ::read(m_watch, events, sizeof events);
            if (length <= 0)
                continue;
            auto* event = reinterpret_cast<fanotify_event_metadata*>(events);
            for (; FAN_EVENT_OK(event, length); event = FAN_EVENT_NEXT(event, length)) {
                if (event->fd < 0)
                    continue;
                const bool yes = m_allowed.fetch_sub(1) > 0;
                if (!yes)
                    ++m_denied;
                const fanotify_response response {event->fd, __u32(yes ? FAN_ALLOW : FAN_DENY)};
                while (::write(m_watch, &response, sizeof response) < 0 && errno == EINTR) {
                }
                ::close(event->fd);
            }
        }
    }

    std::atomic<int> m_allowed;
    std::atomic<int> m_denied {0};
    int m_watch = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_answering;
};

} // namespace testsupport
