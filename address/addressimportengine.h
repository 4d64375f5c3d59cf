#pragma once
// Merges the clubs and persons an importer has read into the address
// database: each record is either recognised as stored (and takes the
// stored id) or stored as new, the persons' club references follow the ids
// assigned to their clubs, and an HTML report counts new and identical
// records. Questions go through the UserPrompt; the class shows no widget.
//
// The entry import derives from it and overrides the hooks to let the user
// edit new clubs and persons.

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

    // Hooks for new records. A hook that stored the record leaves its
    // database id (> 0) in it; anything else counts as not stored.
    virtual void editVerein(AddressDB* db, Club& club);
    virtual void incompleteSportler(AddressDB* db, Athlete& athlete);
    virtual void editSportler(AddressDB* db, Athlete& athlete);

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

protected:
    // The names as an HTML list for the report (escaped); empty for none.
    static QString nameList(const QStringList& names);
    void prepareClubs();
    void fillClubNations();
    void updateKnownAthlete(int storedId, const Athlete& imported, AddressDB* db);
    void askClubChanges(int storedId, const Club& imported, AddressDB* db);

private:
    bool importClubs(AddressDB* db);
    bool importPersons(AddressDB* db);
    // Stores every text of names not yet in stored as a new entry of
    // prototype's table; new and identical receive the counts.
    bool storeNewNames(AddressDB* db, const QStringList& names, const QStringList& stored,
                       const NameIcon& prototype, bool logNew, int* newCount, int* identical);
};
