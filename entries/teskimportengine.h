#pragma once
// Merges an entry (clubs, persons, teams, venues) into the application
// database: the address engine maps or stores clubs and persons, then each
// team and venue is recognised as stored or stored as new, with the
// persons' and clubs' database ids in place of the import ids. The leagues
// the teams name can be taken over afterwards (importMasterData).
//
// A merge reads the importer, then decides every record (the similarity
// questions, the club-change question and the hooks' editors, outside any
// transaction), then stores what was decided in one transaction that asks
// nothing: when a record cannot be stored the database stays as it was
// before the store phase. What an editor saved during the decide phase is
// stored already and stays. Teams and venues that the user leaves unsaved
// in an editor, or that are incomplete, are not stored and are counted as
// such in the report; the merge goes on without them.
//
// The hooks for new and incomplete teams and venues store nothing here (the
// record keeps id 0); the import flow overrides them with the editors.
// The class has no meta-object of its own: its texts are translated in the
// context of the address engine.

#include "address/addressimportengine.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/gemodblist.h"

#include <QHash>
#include <QStringList>
#include <QVector>

class TeskDB;
class TeskImport;

class TeskImportEngine : public AddressImportEngine
{
public:
    // Bit of importMasterData's flags beside nations and federations.
    enum { ImportLeagues = 4 };

    TeskImportEngine();
    ~TeskImportEngine() override;

    // Runs the importer (its import() must not have run yet) and merges all
    // four lists. False, with the reason in m_message and the database
    // unchanged, when the importer failed or a record could not be stored.
    bool ImportMeldung(TeskImport* importer, TeskDB* db, bool silent);

    // Nations and federations as the address engine takes them, then with
    // ImportLeagues the class texts of the last merge's teams, all in one
    // transaction.
    bool importMasterData(AddressDB* db, int flags) override;
    // Stores every class text of m_teams that names no stored league (case
    // ignored) as a new league, once per text; empty texts name none.
    bool importLeagues(AddressDB* db);

    // Hooks for a team or venue that is new (interactive mode) or
    // incomplete, run in the decide phase (with hooksStore() the players or
    // the club stored already). One that stored the record leaves its
    // database id (> 0) in it. The incomplete hooks hand over to the edit
    // hooks.
    virtual void editTeam(TeskDB* db, TeskTeamData& team);
    virtual void incompleteTeam(TeskDB* db, TeskTeamData& team);
    virtual void incompleteLocation(TeskDB* db, TeskLocationData& venue);
    virtual void editLocation(TeskDB* db, TeskLocationData& venue);

    // The importer's teams after the last merge, their players as database
    // ids; the teams stored by the merge carry their new id, the others 0.
    GemoDBList<TeskTeamData> m_teams;

protected:
    // The phases of ImportMeldung, for a caller that stores more in the
    // same transaction. prepareMeldung reads the importer and decides every
    // record, asking and running the hooks; false (with the report's
    // failure line) when the import ends there. storeMeldung writes what
    // was decided and asks nothing; the caller runs it in a transaction
    // guard and calls failMerge when it or the commit fails.
    bool prepareMeldung(TeskImport* importer, TeskDB* db, bool silent);
    bool storeMeldung(TeskDB* db);
    bool failMerge(const QString& message);

private:
    // What the decide phase settled for the teams and venues, and the
    // counts their report lines need.
    struct EntryDecisions
    {
        QVector<ImportDecision> teams;
        QVector<ImportDecision> venues;
        // Stored venues completed from the file, by venue position.
        QHash<int, TeskLocationData> venueUpdates;
        int teamsIdentical = 0;
        QStringList teamsNotStored;
        QStringList teamsWithoutPersons;
        int venuesIdentical = 0;
        QStringList venuesNotStored;
    };

    bool decideTeams(const TeskImport* importer, TeskDB* db);
    bool decideVenues(const TeskImport* importer, TeskDB* db);
    // Sets up decisions for records and, after reading the stored records
    // once, runs decideOne(position, record, decision, stored) for each
    // record with its id set to 0; false as soon as one gives false.
    template <class Record, class DecideOne>
    bool decideEach(TeskDB* db, GemoDBList<Record>& records, QVector<ImportDecision>& decisions,
                    bool (TeskDB::*readStored)(GemoDBList<Record>&, const Record*), DecideOne decideOne);
    bool storeTeams(TeskDB* db);
    bool storeVenues(TeskDB* db);
    // Inserts the records decided as new, in list order, and counts them
    // in newCount with those an editor stored; prepare(position, record)
    // runs first for every record and may end the store. False, with
    // failure (record name, database reason) in m_message, when a record
    // cannot be stored.
    template <class Record, class Prepare>
    bool storeNew(TeskDB* db, GemoDBList<Record>& records, const QVector<ImportDecision>& decisions,
                  Prepare prepare, int (TeskDB::*insert)(Record&), const QString& failure, int* newCount);
    // Replaces the import ids of the teams' players by the persons' database
    // ids or pending references; false for each team that names a person
    // that will not be stored.
    QVector<bool> mapTeamPlayers(const TeskImport* importer);
    // The database id (or pending reference) of the imported club with that
    // import id, or 0.
    int storedClubId(const TeskImport* importer, int importId) const;
    void keepOrChooseAgeClass(TeskDB* db, TeskTeamData& team) const;
    // The display name of a team's player entry (a database id or pending
    // reference); empty when there is none.
    QString playerName(TeskDB* db, int entry) const;
    // For the report: the team's name, or its players where it has none;
    // without named players its place in the entry (position, from 0) and
    // its discipline.
    QString teamLabel(TeskDB* db, const TeskTeamData& team, int position) const;
    // For the report: the team's label and what keeps it from being
    // stored.
    QString incompleteTeamText(TeskDB* db, const TeskTeamData& team, int position) const;
    // Stores the players of a team handed to a hook that the store phase
    // would insert; false when one cannot be stored.
    bool storePlayersNow(TeskDB* db, TeskTeamData& team);
    // The decision for a team or venue that no stored one matches: a valid
    // one outside interactive mode is left to the store phase; any other
    // goes to its hook (incomplete or edit), after storeReferences() stored
    // what it refers to where the hooks store. One the hook did not store
    // is listed in notStored as shown. False when storing its references
    // failed.
    template <class Record, class StoreReferences>
    bool decideNew(TeskDB* db, Record& record, bool valid, const QString& shown,
                   StoreReferences storeReferences,
                   void (TeskImportEngine::*incomplete)(TeskDB*, Record&),
                   void (TeskImportEngine::*edit)(TeskDB*, Record&), ImportDecision& decision,
                   QStringList& notStored);

    // The importer's venues, their clubs as database ids or pending
    // references after the decide phase.
    GemoDBList<TeskLocationData> m_venues;
    EntryDecisions m_entryDecisions;
};
