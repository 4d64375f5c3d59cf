#include "online/netprobe.h"

#include <QAbstractSocket>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <system_error>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace netprobe {

// How often a wait looks whether it is still wanted.
constexpr int stopPollMs = 50;

// One lookup, shared with its thread, which may outlive every wait for
// it, the probe and the program's main: that thread touches nothing of the
// toolkit (no string, address or global of it), only this plain record, the
// never-destroyed lookups() and the C library, so that it may still run
// while the process tears the toolkit down. The waiting side makes the
// toolkit's address from the bytes.
struct Lookup
{
    std::string name;
    bool finished = false;
    // The first address found; size 0 when none came.
    sockaddr_storage address {};
    socklen_t size = 0;
};

// The lookups of the process: at most one runs at a time, so that a name
// server that never answers cannot pile up threads however many reports
// are started and stopped. A report that wants the running name waits for
// that lookup; one that wants another name waits until it is done.
struct Lookups
{
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<Lookup> running;
};

Lookups& lookups()
{
    // Never destroyed: a lookup left to end by itself may finish while the
    // program ends.
    static Lookups* shared = new Lookups;
    return *shared;
}

// Stores the answer (none: size 0) and lets the waiting checks see it.
void finish(const std::shared_ptr<Lookup>& lookup, const sockaddr_storage& address, socklen_t size)
{
    Lookups& shared = lookups();
    {
        std::lock_guard<std::mutex> done(shared.mutex);
        lookup->address = address;
        lookup->size = size;
        lookup->finished = true;
        if (shared.running == lookup)
            shared.running.reset();
    }
    shared.changed.notify_all();
}

// The lookup's thread: the system's lookup of the name, its answer stored
// for whoever still waits.
void lookUpOnItsThread(const std::shared_ptr<Lookup>& lookup)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    sockaddr_storage address {};
    socklen_t size = 0;
    if (::getaddrinfo(lookup->name.c_str(), nullptr, &hints, &found) == 0 && found) {
        if (found->ai_addr && found->ai_addrlen <= sizeof address) {
            std::memcpy(&address, found->ai_addr, found->ai_addrlen);
            size = found->ai_addrlen;
        }
        ::freeaddrinfo(found);
    }
    finish(lookup, address, size);
}

} // namespace netprobe

NetProbe::~NetProbe() = default;

QHostAddress NetProbe::addressOf(const QString& host, int timeoutMs) const
{
    const std::string name = host.toStdString();
    netprobe::Lookups& all = netprobe::lookups();
    QElapsedTimer since;
    since.start();
    std::shared_ptr<netprobe::Lookup> mine;
    std::unique_lock<std::mutex> lock(all.mutex);
    while (!stopped()) {
        if (mine && mine->finished)
            break;
        if (!mine && !all.running) {
            mine = std::make_shared<netprobe::Lookup>();
            mine->name = name;
            all.running = mine;
            // Detached: a lookup that hangs is left to end by itself.
            try {
                std::thread([mine] { netprobe::lookUpOnItsThread(mine); }).detach();
            } catch (const std::system_error&) {
                // No thread to be had: the name counts as not found.
                lock.unlock();
                netprobe::finish(mine, sockaddr_storage {}, 0);
                lock.lock();
                continue;
            }
        } else if (!mine && all.running->name == name) {
            mine = all.running;
        }
        const qint64 left = qint64(qMax(0, timeoutMs)) - since.elapsed();
        if (left <= 0)
            break;
        all.changed.wait_for(lock, std::chrono::milliseconds(qMin<qint64>(left, netprobe::stopPollMs)));
    }
    if (!mine || !mine->finished || mine->size == 0)
        return QHostAddress();
    return QHostAddress(reinterpret_cast<const sockaddr*>(&mine->address));
}

bool NetProbe::lookUp(const QString& host, int timeoutMs)
{
    return !addressOf(host, timeoutMs).isNull();
}

bool NetProbe::connectTcp(const QString& host, quint16 port, int timeoutMs)
{
    QElapsedTimer since;
    since.start();
    // The socket's own lookup of a name would wait without a limit.
    QHostAddress address(host);
    if (address.isNull())
        address = addressOf(host, timeoutMs);
    if (address.isNull() || stopped())
        return false;
    // Made without blocking and watched in short steps, so that a stop
    // ends the attempt (and its socket) at once.
    sockaddr_storage target {};
    socklen_t size = 0;
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (ok) {
        auto* in = reinterpret_cast<sockaddr_in*>(&target);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(v4);
        size = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&target);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        size = sizeof(sockaddr_in6);
    } else {
        return false;
    }
    const int socket = ::socket(target.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&target), size) == 0;
    if (!connected && errno == EINPROGRESS) {
        while (!stopped()) {
            const qint64 left = qint64(qMax(0, timeoutMs)) - since.elapsed();
            if (left <= 0)
                break;
            pollfd watched { socket, POLLOUT, 0 };
            const int ready = ::poll(&watched, 1, int(qMin<qint64>(left, netprobe::stopPollMs)));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            int error = 0;
            socklen_t length = sizeof error;
            connected = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            break;
        }
    }
    ::close(socket);
    return connected;
}
