#pragma once
// What the decide phase of an import settled for each imported record, for
// the store phase, which writes by it and never asks: the user is never
// asked while the write lock is held.
//
// A record that only the store phase will insert has no database id yet;
// records that refer to it (a person to its club, a team to its players, a
// venue to its club) hold a pending reference to its list position
// instead. The store phase replaces those by the ids the inserts give.

#include "db/club.h"

#include <QList>
#include <QStringList>
#include <QVector>

namespace importref {

// Far below the provisional ids of the importers (minus a list size) and
// the database ids (above 0), so neither is ever taken for one.
constexpr int pendingBase = -(1 << 29);

inline int pending(int index) { return pendingBase - index; }
inline bool isPending(int reference) { return reference <= pendingBase; }
inline int indexOf(int reference) { return pendingBase - reference; }

} // namespace importref

struct ImportDecision
{
    enum Action {
        Pass,    // not handled: a club without name, a record after a failure
        Known,   // the stored record with the id
        Insert,  // new; the store phase inserts it
        Stored,  // new; stored before the store phase (by an editor, or because an editor needed it)
        Faulty,  // not stored; counted and left out
        Failed,  // not stored; ends the import
    };
    Action action = Pass;
    int id = 0;
};

struct AddressImportDecisions
{
    QVector<ImportDecision> clubs;
    QVector<ImportDecision> persons;
    // Stored clubs to write back with the imported changes the user took.
    QList<Club> clubUpdates;
    // Something was stored before the store phase; it stays when the
    // import fails later.
    bool storedBeforeMerge = false;

    void clear()
    {
        clubs.clear();
        persons.clear();
        clubUpdates.clear();
        storedBeforeMerge = false;
    }
};
