#include "online/netprobe.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
#include <thread>

namespace netprobe {

// How often a wait looks whether it is still wanted.
constexpr int stopPollMs = 50;

// The answer of one lookup, shared with its thread, which may outlive the
// wait (and the probe).
struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QHostAddress address;
};

QHostAddress firstAddress(const QByteArray& host)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    QHostAddress address;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &found) == 0 && found) {
        address = QHostAddress(found->ai_addr);
        ::freeaddrinfo(found);
    }
    return address;
}

} // namespace netprobe

NetProbe::~NetProbe() = default;

QHostAddress NetProbe::addressOf(const QString& host, int timeoutMs) const
{
    auto lookup = std::make_shared<netprobe::Lookup>();
    const QByteArray name = host.toUtf8();
    // Detached: a lookup that hangs is left to end by itself.
    std::thread([lookup, name] {
        const QHostAddress address = netprobe::firstAddress(name);
        {
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->address = address;
            lookup->finished = true;
        }
        lookup->done.notify_all();
    }).detach();

    QElapsedTimer since;
    since.start();
    std::unique_lock<std::mutex> lock(lookup->mutex);
    while (!lookup->finished && !stopped()) {
        const qint64 left = qint64(qMax(0, timeoutMs)) - since.elapsed();
        if (left <= 0)
            break;
        lookup->done.wait_for(lock, std::chrono::milliseconds(qMin<qint64>(left, netprobe::stopPollMs)));
    }
    return lookup->finished ? lookup->address : QHostAddress();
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
    QTcpSocket socket;
    socket.connectToHost(address, port);
    const bool connected =
        socket.waitForConnected(int(qMax<qint64>(0, timeoutMs - since.elapsed())));
    socket.abort();
    return connected;
}
