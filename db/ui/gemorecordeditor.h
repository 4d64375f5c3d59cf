#pragma once
// A record editor over one record type: the shown record and the stored
// state it is compared with. GemoRecordKey says how a record type gives
// its id and compares; specialise it for a type that differs.

#include "db/ui/gemorecordedit.h"

template <class Record>
struct GemoRecordKey
{
    static int id(const Record& record) { return record.id; }
    static void setId(Record& record, int id) { record.id = id; }
    static bool differ(const Record& a, const Record& b) { return a != b; }
};

template <class Record>
class GemoRecordEditor : public GemoRecordEdit
{
public:
    using GemoRecordEdit::GemoRecordEdit;

    int id() const override { return Key::id(m_record); }
    bool isModified() const override { return Key::differ(m_record, m_saved); }

protected:
    using Key = GemoRecordKey<Record>;

    void clearRecordId() override { Key::setId(m_record, 0); }
    void revertToSaved() override { m_record = m_saved; }
    void acceptShown() override { m_saved = m_record; }

    // Reads the stored record of that id; false when it cannot be read.
    virtual bool readRecord(Record& out, int id) = 0;
    bool readStored(int id, bool* changed) override
    {
        Record stored;
        if (!readRecord(stored, id))
            return false;
        if (changed)
            *changed = Key::differ(stored, m_saved);
        m_saved = stored;
        return true;
    }

    // What the fields show and the user edits.
    Record m_record;
    // The record as last read or stored.
    Record m_saved;
};
