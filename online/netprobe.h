#pragma once
// The reachability checks of the connection report: a name lookup and a TCP
// connection, each with a time limit. A test puts a fake in its place or
// points the checks at servers of its own. The report runs them on a
// thread of its own; every wait here is bounded, so that thread ends.

#include <QHostAddress>
#include <QString>
#include <QtGlobal>

class NetProbe
{
public:
    virtual ~NetProbe();

    // True when the host name resolves within timeoutMs. Events are
    // processed while it waits; an answer later than the limit is dropped.
    virtual bool lookUp(const QString& host, int timeoutMs);
    // True when a TCP connection to host and port is made within timeoutMs;
    // it is closed again at once. A host name is looked up first, within
    // the same limit. Blocks while it waits.
    virtual bool connectTcp(const QString& host, quint16 port, int timeoutMs);

private:
    // The first address of host within timeoutMs; null when none came.
    static QHostAddress addressOf(const QString& host, int timeoutMs);
};
