#pragma once
// Merges the clubs and persons an importer has read into the address
// database: each record is either recognised as stored (and takes the
// stored id) or stored as new, the persons' club references follow the ids
// assigned to their clubs, and an HTML report counts new and identical
// records. Questions go through the UserPrompt; the class shows no widget.
//
// A run has three phases: read (the importer fills its lists), decide
// (every question is asked and every hook runs, outside any transaction)
// and store (what was decided is written; nothing is asked), so the user is
// never asked while the write lock is held.
//
// The entry import derives from it and overrides the hooks to let the user
// edit new clubs and persons.

#include "address/importdecisions.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"

#include <QObject>
#include <QString>
#include <QStringList>

class AddressDB;
class AddressImport;
class NameIcon;

class AddressImportEngine : public QObject
{
    Q_OBJECT
public:
    // Bits of importMasterData's flags.
    enum MasterData { ImportNations = 1, ImportFederations = 2 };

    explicit AddressImportEngine(QObject* parent = nullptr);
    ~AddressImportEngine() override;

    // Runs the importer and merges its lists into db. True when every club
    // was mapped or stored and every person mapped, stored or (with
    // m_skipFaultyAthletes) counted as faulty.
    bool importAddresses(AddressImport* importer, AddressDB* db, bool silent);

    // Takes over the nations and federations named by the records of the
    // last importAddresses run; the AND of the parts that ran.
    virtual bool importMasterData(AddressDB* db, int flags);
    bool importNations(AddressDB* db);
    bool importFederations(AddressDB* db);

    // Hooks for new records, run in the decide phase. A hook that stored the
    // record leaves its database id (> 0) in it; anything else counts as not
    // stored. With hooksStore() the club of a person handed to a hook is
    // stored already (before the store phase, so it stays).
    virtual void editVerein(AddressDB* db, Club& club);
    virtual void incompleteSportler(AddressDB* db, Athlete& athlete);
    virtual void editSportler(AddressDB* db, Athlete& athlete);
    // Whether the hooks store the records they are given (editors): then
    // what a record refers to is stored before its hook runs. The hooks of
    // the engines themselves store nothing.
    virtual bool hooksStore() const { return false; }

    // Failure text for the caller.
    QString m_message;
    // HTML report of the last run; every step appends to it.
    QString m_report;
    bool m_silent = false;
    bool m_interactive = false;
    bool m_checkClubChanges = false;
    bool m_onlyClubsWithAthletes = true;
    bool m_skipFaultyAthletes = false;
    // Working copies of the importer's lists; after a run each record
    // carries its database id (a person 0 when it was not stored).
    GemoDBList<Club> m_clubs;
    GemoDBList<Athlete> m_athletes;

    // Something was stored before the store phase (an editor saved it): it
    // stays when the import fails afterwards.
    bool storedBeforeMerge() const { return m_decisions.storedBeforeMerge; }

protected:
    // The phases of importAddresses. readAddresses runs the importer and
    // takes its lists; decideAddresses asks, runs the hooks and settles
    // every club and person, false when a record ends the import;
    // storeAddresses writes what was settled (up to such a record) and the
    // report, asking nothing: callers that want all or nothing run it in a
    // transaction guard.
    bool readAddresses(AddressImport* importer, bool silent);
    bool decideAddresses(AddressDB* db);
    bool storeAddresses(AddressDB* db);
    // Stores now a club or person the store phase would insert, with the
    // club it refers to; for a hook's editor that needs it stored.
    bool storeClubNow(AddressDB* db, int index);
    bool storePersonNow(AddressDB* db, int index);
    // The same for the club a record handed to a hook refers to (a
    // person's or a venue's club reference), which then holds the club's
    // database id; true at once for a reference that is not pending.
    bool storeClubOf(AddressDB* db, int& clubReference);
    // The database id a club or person reference stands for: pending ones
    // are looked up in the lists, others are returned as they are.
    int clubIdOf(int reference) const;
    int personIdOf(int reference) const;
    // After a failure: the records the run did not store have no database
    // id (0), and none refers to one by a pending reference.
    void forgetPendingIds();
    // The failure text of a database that refuses the transaction.
    static QString refusedMessage(AddressDB* db);

    // The names as an HTML list for the report (escaped); empty for none.
    static QString nameList(const QStringList& names);
    // A person as the report and the messages name it: the display name,
    // or for a person without any name its birth date and UCI-ID.
    static QString personLabel(const Athlete& athlete);
    void prepareClubs();
    void fillClubNations();
    // Completes a stored person from the imported one; false when the
    // write fails (the reason in the database's last error).
    bool updateKnownAthlete(int storedId, const Athlete& imported, AddressDB* db);
    // The failure text of a club or person the database refused, with the
    // database's reason.
    static QString clubStoreFailure(const Club& club, AddressDB* db);
    static QString personStoreFailure(const Athlete& athlete, AddressDB* db);
    // Asks whether the stored club takes the imported data; true with the
    // club to write back in update.
    bool askClubChanges(int storedId, const Club& imported, AddressDB* db, Club* update);

    AddressImportDecisions m_decisions;

private:
    bool decideClubs(AddressDB* db);
    bool decidePersons(AddressDB* db);
    bool storeClubs(AddressDB* db);
    bool storePersons(AddressDB* db);
    // Stores every text of names not yet in stored as a new entry of
    // prototype's table; new and identical receive the counts.
    bool storeNewNames(AddressDB* db, const QStringList& names, const QStringList& stored,
                       const NameIcon& prototype, bool logNew, int* newCount, int* identical);
};
