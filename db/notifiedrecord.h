#pragma once
// A record a change notification is about, read once for all its
// listeners: while its signal goes out, a read of it by its id alone (as
// the listeners read) takes what the first such read got, as long as no
// statement of this connection changed a row since.

#include "db/gemodb.h"

template <class Value>
struct NotifiedRecord
{
    int id = 0;
    bool read = false;
    bool found = false;
    qint64 changes = -1;
    quint64 connection = 0;
    Value value;
    // Where the change is a store: the moment of the store, after which
    // what the store wrote is what the file holds, as long as this
    // connection writes nothing more.
    qint64 storedChanges = -1;
    quint64 storedConnection = 0;

    void stampStore(qint64 changes, quint64 connectionOfStore)
    {
        storedChanges = changes;
        storedConnection = connectionOfStore;
    }
    bool storeStillHolds(GemoDB& db) const
    {
        return storedChanges >= 0 && storedChanges == db.ownChanges() && storedConnection == db.connection();
    }

    // The record as last read, or read now by readRecord(id, value, found);
    // false when it cannot be read.
    template <class Read>
    bool readFrom(GemoDB& db, Read readRecord)
    {
        // Another file opened meanwhile counts its changes anew.
        const qint64 now = db.ownChanges();
        if (read && changes == now && connection == db.connection())
            return true;
        if (!readRecord(id, value, found))
            return false;
        read = true;
        changes = now;
        connection = db.connection();
        return true;
    }
};

// The notification of the record of that id goes out while this lasts.
template <class Notified>
class NotificationScope
{
public:
    NotificationScope(Notified& slot, int id)
        : m_slot(slot)
        , m_outer(slot)
    {
        m_slot = Notified();
        m_slot.id = id;
    }
    ~NotificationScope() { m_slot = m_outer; }
    NotificationScope(const NotificationScope&) = delete;
    NotificationScope& operator=(const NotificationScope&) = delete;

private:
    Notified& m_slot;
    // A listener that stores another record notifies inside this one.
    Notified m_outer;
};
