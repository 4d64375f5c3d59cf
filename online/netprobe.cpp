#include "online/netprobe.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

NetProbe::~NetProbe() = default;

bool NetProbe::lookUp(const QString& host, int timeoutMs)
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
        return false;
    }
    return answer.error() == QHostInfo::NoError && !answer.addresses().isEmpty();
}

bool NetProbe::connectTcp(const QString& host, quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    const bool connected = socket.waitForConnected(qMax(0, timeoutMs));
    socket.abort();
    return connected;
}
