#pragma once
// The reachability checks of the connection report: a name lookup and a TCP
// connection, each with a time limit. A test puts a fake in its place or
// points the checks at servers of its own. The report runs them on a
// thread of its own; every wait here is bounded, so that thread ends.
//
// A name lookup runs on a thread of its own that nobody waits for: one
// that outlasts its limit (or a stop) is abandoned and ends by itself in
// the background, also while the program ends - the toolkit's lookups
// would be waited for at the program's end, however long they hang. That
// thread runs the C library's lookup and nothing of the toolkit, on memory
// of its own, so it may still run while the process tears down. At
// most one lookup runs in the process: a check of the same name takes the
// running one's answer, a check of another name waits for it to end
// (within its own limit), so a silent name server cannot pile up threads.
// A connection attempt is watched in short steps and ends at once on a
// stop, its socket with it.

#include <QHostAddress>
#include <QString>
#include <QtGlobal>
#include <functional>

class NetProbe
{
public:
    // True once the checks are no longer wanted; asked while they wait.
    using Stop = std::function<bool()>;

    virtual ~NetProbe();

    // True when the host name resolves within timeoutMs; an answer later
    // than the limit, or than a stop, is dropped.
    virtual bool lookUp(const QString& host, int timeoutMs);
    // True when a TCP connection to host and port is made within timeoutMs;
    // it is closed again at once. A host name is looked up first, within
    // the same limit. Blocks while it waits, until a stop at the latest.
    virtual bool connectTcp(const QString& host, quint16 port, int timeoutMs);

    // The checks end as failed at once when stop says so (null: never).
    void setStop(Stop stop) { m_stop = std::move(stop); }

protected:
    bool stopped() const { return m_stop && m_stop(); }

private:
    // The first address of host within timeoutMs; null when none came.
    QHostAddress addressOf(const QString& host, int timeoutMs) const;

    Stop m_stop;
};
