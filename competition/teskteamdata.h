#pragma once
// A team of the application database (table "TeskTeams"): the shared team
// record plus the team's class text, with the discipline's limits on
// regulars and substitutes.

#include "db/gemodblist.h"
#include "db/teamdatabase.h"

#include <QString>
#include <QStringList>

class TableDescription;
class TeskDB;

class TeskTeamData : public TeamDataBase
{
public:
    TeskTeamData();
    // A team from an exchange file: every base field, the league as class.
    explicit TeskTeamData(const TeamDataBase& other);
    TeskTeamData(const TeskTeamData& other) = default;
    TeskTeamData& operator=(const TeskTeamData& other) = default;
    ~TeskTeamData() override;

    void clear() override;
    bool validate() override;

    bool operator==(const TeskTeamData& other) const;
    bool operator!=(const TeskTeamData& other) const { return !(*this == other); }

    int minPlayers() const;
    int maxPlayers() const;
    int maxSubstitutes() const;

    // The row statement (INSERT OR REPLACE); kept in sql.
    const QString& insertSql();
    // Stores the team as a new row; the new id, or -1.
    int insert(TeskDB* db);
    // Rewrites the row of the team's id.
    bool update(TeskDB* db);

    // Older files gain the last three columns through the upgrade.
    static QString tableDefinition();
    static bool createTable(TeskDB* db);
    static bool upgradeTable(TeskDB* db);
    static bool remove(TeskDB* db, int id);
    static bool select(TeskDB* db, GemoDBList<TeskTeamData>& out, const TeskTeamData* filter);
    static bool selectByDiscipline(TeskDB* db, GemoDBList<TeskTeamData>& out, int discipline);
    // The teams of those ids that are stored, in no particular order.
    static bool selectIds(TeskDB* db, const QList<int>& ids, GemoDBList<TeskTeamData>& out);
    // The team as a read of its row in db's file gives it back once it is
    // stored (the texts in their stored form, the places the table has);
    // false when that is not known without reading it
    // (GemoDB::writtenRowReadBack).
    bool asStored(TeskDB* db, TeskTeamData& out) const;
    // The layout of the teams' table.
    static const TableDescription& table();
    // A row as the table gives it, in stored order.
    static TeskTeamData fromRow(const QStringList& row);

    QString teamClass;
    QString sql;
};

const char* duplicateWord(const TeskTeamData& team);
QString duplicateName(const TeskTeamData& team);

// The team with this id; false (and out cleared) unless exactly one row.
bool readTeam(TeskDB* db, TeskTeamData& out, int id);
