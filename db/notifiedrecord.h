#pragma once
// A record a change notification is about, read once for all its
// listeners: while its signal goes out, a read of it by its id alone (as
// the listeners read) takes what the first such read got, as long as no
// statement of this connection changed a row or undid changes since.

#include "db/gemodb.h"

template <class Value>
struct NotifiedRecord
{
    int id = 0;
    bool read = false;
    bool found = false;
    // The connection's own writes when it was read.
    GemoDB::OwnWrites readAt;
    Value value;
    // Where the change is a store: the moment of the store, after which
    // what the store wrote is what the file holds, as long as this
    // connection writes nothing more.
    GemoDB::OwnWrites storedAt;
    // Or, where the store marked the row it wrote, that row's mark: it
    // holds through later writes of other rows, to the end of a batch.
    std::shared_ptr<const WrittenRows::Mark> storedRow;

    bool storeStillHolds(GemoDB& db) const
    {
        if (storedRow)
            return db.markHolds(*storedRow);
        return storedAt == db.ownWrites();
    }

    // The record as last read, or read now by readRecord(id, value, found);
    // false when it cannot be read.
    template <class Read>
    bool readFrom(GemoDB& db, Read readRecord)
    {
        // Another file opened meanwhile counts its changes anew.
        const GemoDB::OwnWrites now = db.ownWrites();
        if (read && readAt == now)
            return true;
        if (!readRecord(id, value, found))
            return false;
        read = true;
        readAt = now;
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
