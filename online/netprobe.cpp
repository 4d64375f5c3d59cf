#include "online/netprobe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

NetProbe::~NetProbe() = default;

QHostAddress NetProbe::addressOf(const QString& host, int timeoutMs)
{
    QHostInfo answer;
    answer.setLookupId(-1);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The loop is the answer's context: once it is gone, a late answer is
    // not delivered.
    const int id = QHostInfo::lookupHost(host, &loop, [&answer, &loop](const QHostInfo& info) {
        answer = info;
        loop.quit();
    });
    if (answer.lookupId() != id) {
        limit.start(qMax(0, timeoutMs));
        loop.exec();
    }
    if (answer.lookupId() != id) {
        QHostInfo::abortHostLookup(id);
        return QHostAddress();
    }
    if (answer.error() != QHostInfo::NoError || answer.addresses().isEmpty())
        return QHostAddress();
    return answer.addresses().first();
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
    if (address.isNull())
        return false;
    QTcpSocket socket;
    socket.connectToHost(address, port);
    const bool connected = socket.waitForConnected(int(qMax<qint64>(0, timeoutMs - since.elapsed())));
    socket.abort();
    return connected;
}
