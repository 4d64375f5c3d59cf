#pragma once
// The person table "sportler": creation, upgrade of older files, queries and
// removal. The rows themselves are written by Athlete::insert/update.

#include <QList>
#include <QString>
#include <QStringList>

class Athlete;
class GemoDB;
template <class T> class GemoDBList;
class TableDescription;

// Name of the person table.
extern const char* const sportlerTableName;
// Its columns, in stored order.
const TableDescription& sportlerTable();

// Creates the table, or upgrades it when it exists already.
bool createSportlerTable(GemoDB* db);
// Adds the columns an older file lacks; true when every statement succeeded.
bool upgradeSportlerTable(GemoDB* db);

// Sort orders of getAthletes.
enum SportlerOrder {
    SportlerUnordered = 0,
    SportlerByLastName = 1,
    SportlerByClub = 2,
    SportlerByBirthDate = 3
};

// Reads the persons with all of the role bits (0: any role) that match the
// set fields of filter (id, club, first name, last name, gender); filter may
// be null.
bool getAthletes(GemoDB* db, GemoDBList<Athlete>& out, const Athlete* filter, int roles, int order);
// The one person with this id; out stays as it was when there is none.
bool getAthlete(GemoDB* db, Athlete& out, int id);

// The stored persons of those ids, of any role, in no particular order, by a
// few statements rather than one per person.
bool getAthletesById(GemoDB* db, const QList<int>& ids, GemoDBList<Athlete>& out);
// The stored row of one person as getAthletes reads it (found: there is
// one), and what getAthletes' conditions on the club (0: any) and the role
// bits (0: any) say of it, so that a row read once answers several reads
// by the same id.
bool readPersonRow(GemoDB* db, int id, QStringList& row, bool& found);
bool personRowMatches(const QStringList& row, int clubId, int roles);
Athlete personFromRow(const QStringList& row);
// The id of the first stored person other than exceptId whose UCI id is
// uciId: 0 for none, -1 when the persons cannot be read.
int athleteWithUciId(GemoDB* db, const QString& uciId, int exceptId);
bool deleteSportler(GemoDB* db, int id);
bool deleteAllSportler(GemoDB* db);
