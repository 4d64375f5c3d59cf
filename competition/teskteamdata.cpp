/*
 * Stores teams in the table TeskTeams, with sixteen fixed columns: ID, seven regular slots s0 to
 * s6, substitutes r1 and r2, Name, Diszi, ak, class, then r3 and r4. rowOf and insertSql flatten
 * the regulars and substitutes into these slots, writing 0 where a position is empty. fromRow
 * reverses this and drops the zeros. select turns a filter into column conditions and can also
 * filter by age class in code. upgradeTable adds the columns of later layouts.
 */
#include "competition/teskteamdata.h"

#include "competition/teskdb.h"
#include "competition/teskteam.h"
#include "db/tabledescription.h"
#include "db/textformat.h"

#include <QDate>
#include <QDebug>

namespace teskteamdata {

const char* const kTable = "TeskTeams";

// Positions in the table: seven regulars, then substitutes 1 and 2 before
// the name, substitutes 3 and 4 at the end (added by a later layout).
const int kStoredRegulars = 7;

int storedId(const QList<int>& ids, int position)
{
    // A position past the list's end gives 0. Positions past the slots the table has are never
    // asked for, so such entries are not stored.
    return position < ids.size() ? ids.at(position) : 0;
}

QString idAt(const QList<int>& ids, int position)
{
    return QStringLiteral(", ") + QString::number(storedId(ids, position));
}

const TableDescription& teamTable()
{
    // This column order must match the values of rowOf and insertSql and the cell indexes of
    // fromRow.
    static const TableDescription table(kTable, "ID",
                                        {"ID", "s0", "s1", "s2", "s3", "s4", "s5", "s6", "r1", "r2",
                                         "Name", "Diszi", "ak", "class", "r3", "r4"});
    return table;
}

// The row as stored: the texts in their sqlSafe form, as insertSql shows them.
QVariantList rowOf(const TeskTeamData& team)
{
    QVariantList values;
    // An ID below 1 goes in as null, like the NULL that insertSql writes.
    values << (team.id < 1 ? QVariant() : QVariant(team.id));
    for (int i = 0; i < kStoredRegulars; ++i)
        values << storedId(team.regulars, i);
    values << storedId(team.substitutes, 0) << storedId(team.substitutes, 1);
    // The texts and numbers follow the column order of the table, between substitutes 2 and 3.
    values << sqlSafe(team.name) << team.discipline << team.ageClass << sqlSafe(team.teamClass);
    values << storedId(team.substitutes, 2) << storedId(team.substitutes, 3);
    return values;
}

} // namespace teskteamdata

TeskTeamData::TeskTeamData()
{
    TeamDataBase::clear();
}

TeskTeamData::TeskTeamData(const TeamDataBase& other)
    : TeamDataBase(other)
    , teamClass(other.league)
{
}

TeskTeamData::~TeskTeamData() = default;

void TeskTeamData::clear()
{
    TeamDataBase::clear();
    teamClass.clear();
}

bool TeskTeamData::validate()
{
    if (!TeamDataBase::validate())
        return false;
    // The limits are looked at only when the base check found nothing.
    if (regulars.size() < minPlayers() || regulars.size() > maxPlayers())
        errorFlags |= RegularsInvalid;
    if (substitutes.size() > maxSubstitutes())
        errorFlags |= SubstitutesInvalid;
    return errorFlags == 0;
}

bool TeskTeamData::operator==(const TeskTeamData& other) const
{
    return isEqual(other) && teamClass == other.teamClass;
}

int TeskTeamData::minPlayers() const
{
    return TeskDB::minPlayers(discipline);
}

int TeskTeamData::maxPlayers() const
{
    return TeskDB::maxPlayers(discipline);
}

int TeskTeamData::maxSubstitutes() const
{
    return TeskDB::maxSubstitutes(discipline);
}

const QString& TeskTeamData::insertSql()
{
    sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(teskteamdata::kTable)
        + QStringLiteral(" VALUES ( ") + (id < 1 ? QStringLiteral("NULL") : QString::number(id));
    for (int i = 0; i < teskteamdata::kStoredRegulars; ++i)
        sql += teskteamdata::idAt(regulars, i);
    sql += teskteamdata::idAt(substitutes, 0) + teskteamdata::idAt(substitutes, 1);
    // insertSql quotes texts with sqlQuoted, while rowOf passes them through sqlSafe for the
    // replace call.
    sql += QStringLiteral(", ") + sqlQuoted(name);
    sql += QStringLiteral(", ") + QString::number(discipline);
    sql += QStringLiteral(", ") + QString::number(ageClass);
    sql += QStringLiteral(", ") + sqlQuoted(teamClass);
    sql += teskteamdata::idAt(substitutes, 2) + teskteamdata::idAt(substitutes, 3);
    sql += QStringLiteral(" );");
    qDebug() << sql;
    return sql;
}

int TeskTeamData::insert(TeskDB* db)
{
    // Resetting the ID writes the team as a new row. replace stores the key it gets in id, and
    // that value is returned.
    id = 0;
    insertSql();
    teskteamdata::teamTable().replace(db, teskteamdata::rowOf(*this), &id);
    return id;
}

bool TeskTeamData::update(TeskDB* db)
{
    if (id < 1) {
        // Without a stored ID the update is refused and lastError is set.
        lastError = 9;
        return false;
    }
    insertSql();
    return teskteamdata::teamTable().replace(db, teskteamdata::rowOf(*this));
}

QString TeskTeamData::tableDefinition()
{
    return QStringLiteral("CREATE TABLE %1 ( ID INTEGER PRIMARY KEY,s0 INTEGER,s1 INTEGER,"
                          "s2 INTEGER,s3 INTEGER,s4 INTEGER,s5 INTEGER,s6 INTEGER,"
                          "r1 INTEGER,r2 INTEGER,Name VARCHAR(32),Diszi INTEGER,ak INTEGER,"
                          "class VARCHAR(32),r3 INTEGER,r4 INTEGER ) ;")
        .arg(QLatin1String(teskteamdata::kTable));
}

bool TeskTeamData::createTable(TeskDB* db)
{
    // No existence check is made here; upgradeTable checks before calling it.
    return db->exec(tableDefinition());
}

bool TeskTeamData::upgradeTable(TeskDB* db)
{
    bool ok = true;
    if (!db->tableExists(QLatin1String(teskteamdata::kTable)))
        ok = createTable(db);
    GemoDBResult layout;
    // The layout is read even when creating failed, but the result is only used once ok holds.
    db->tableLayout(teskteamdata::kTable, &layout);
    if (!ok)
        return false;
    if (!layout.columnNames.contains(QStringLiteral("class"))) {
        qDebug() << "ALTE DB update TEAMS";
        if (!db->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN class VARCHAR(32);")
                          .arg(QLatin1String(teskteamdata::kTable))))
            return false;
    }
    // r3 and r4 are added together, decided only by whether r3 is missing.
    if (!layout.columnNames.contains(QStringLiteral("r3"))) {
        qDebug() << "ALTE DB update TEAMS";
        db->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN r3 INTEGER;")
                     .arg(QLatin1String(teskteamdata::kTable)));
        ok = db->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN r4 INTEGER;")
                          .arg(QLatin1String(teskteamdata::kTable)));
    }
    return ok;
}

bool TeskTeamData::remove(TeskDB* db, int id)
{
    if (id == 0)
        return false;
    // A team that plays in a current competition stays.
    if (!db->competitionsWithTeam(id, 3).isEmpty())
        return false;
    return teskteamdata::teamTable().remove(db, id);
}

TeskTeamData TeskTeamData::fromRow(const QStringList& row)
{
    TeskTeamData team;
    // Zero and negative IDs are skipped, so gaps close up: s0=5, s1=0, s2=7 gives regulars 5 and
    // 7. Substitutes come in the order r1, r2, r3, r4, because cells 8 and 9 precede 14 and 15. A
    // shorter row leaves the later fields at their defaults.
    for (int cell = 0; cell < row.size(); ++cell) {
        const QString& text = row.at(cell);
        if (cell == 0) {
            team.id = textToInt(text);
        } else if (cell <= 7) {
            if (textToInt(text) > 0)
                team.regulars << textToInt(text);
        } else if (cell == 8 || cell == 9 || cell == 14 || cell == 15) {
            if (textToInt(text) > 0)
                team.substitutes << textToInt(text);
        } else if (cell == 10) {
            team.name = text;
        } else if (cell == 11) {
            team.discipline = textToInt(text);
        } else if (cell == 12) {
            team.ageClass = textToInt(text);
        } else if (cell == 13) {
            team.teamClass = text;
        }
    }
    return team;
}

bool TeskTeamData::asStored(TeskDB* db, TeskTeamData& out) const
{
    if (id < 1 || !db)
        return false;
    QStringList texts;
    // out gets the texts that writtenRowReadBack returns for this record's rowOf values, parsed
    // like a selected row. Without a stored ID or database, or when that call fails, the result is
    // false.
    if (!db->writtenRowReadBack(teskteamdata::teamTable(), teskteamdata::rowOf(*this), texts))
        return false;
    out = fromRow(texts);
    return true;
}

const TableDescription& TeskTeamData::table()
{
    return teskteamdata::teamTable();
}

bool TeskTeamData::selectIds(TeskDB* db, const QList<int>& ids, GemoDBList<TeskTeamData>& out)
{
    out.clear();
    GemoDBResult result;
    if (!teskteamdata::teamTable().selectIds(db, ids, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows))
        out.QList<TeskTeamData>::append(fromRow(row)); // keeps the stored id
    return true;
}

bool TeskTeamData::select(TeskDB* db, GemoDBList<TeskTeamData>& out, const TeskTeamData* filter)
{
    out.clear();
    QList<TableDescription::Condition> conditions;
    if (filter) {
        // Discipline 0 sets no condition. A regular at position i must sit in column s_i: a filter
        // with regulars 0 and 8 only asks s1 = 8.
        if (filter->discipline != 0)
            conditions.append({QStringLiteral("Diszi"), filter->discipline});
        for (int i = 0; i < filter->regulars.size(); ++i)
            if (filter->regulars.at(i) > 0)
                conditions.append({QStringLiteral("s%1").arg(i), filter->regulars.at(i)});
        if (filter->id >= 1)
            conditions.append({QStringLiteral("ID"), filter->id});
        // The class comes from the user: compared in its stored form.
        if (!filter->teamClass.isEmpty())
            conditions.append({QStringLiteral("class"), sqlSafe(filter->teamClass)});
        // An age class of 1 or more must match the stored ak column exactly. A negative value
        // instead keeps teams whose players' ages fit that class: -5 keeps a team only if
        // possibleAgeClasses contains class ID 5. Zero applies no age filter.
        if (filter->ageClass >= 1)
            conditions.append({QStringLiteral("ak"), filter->ageClass});
    }
    GemoDBResult result;
    if (!teskteamdata::teamTable().select(db, conditions, &result))
        return false;

    const bool byAge = filter && filter->ageClass < 0;
    // Asked of the system only where an age decides.
    const QDate today = byAge ? QDate::currentDate() : QDate();
    for (const QStringList& row : qAsConst(result.rows)) {
        const TeskTeamData team = fromRow(row);
        if (byAge) {
            // Each candidate row gets a TeskTeam view on the same database, so its players' ages
            // for today's date can be checked.
            const TeskTeam view(db, team);
            bool admitted = false;
            for (const TeskDB::AgeClass& ageClass : view.possibleAgeClasses(today))
                if (ageClass.id == -filter->ageClass)
                    admitted = true;
            if (!admitted)
                continue;
        }
        // The plain list append keeps the stored id.
        out.QList<TeskTeamData>::append(team);
    }
    return true;
}

bool TeskTeamData::selectByDiscipline(TeskDB* db, GemoDBList<TeskTeamData>& out, int discipline)
{
    TeskTeamData filter;
    // A discipline of 0 sets no condition and selects every team.
    filter.discipline = discipline;
    return select(db, out, &filter);
}

const char* duplicateWord(const TeskTeamData&)
{
    return "Team";
}

QString duplicateName(const TeskTeamData& team)
{
    return team.name;
}

bool readTeam(TeskDB* db, TeskTeamData& out, int id)
{
    // Only stored ids name a team: a filter without id would select every
    // team, and a table of one row would then answer for any id.
    if (id >= 1) {
        TeskTeamData filter;
        filter.id = id;
        GemoDBList<TeskTeamData> rows;
        // Exactly one row must come back; an error or an unknown ID falls through to the cleared
        // result.
        if (TeskTeamData::select(db, rows, &filter) && rows.size() == 1) {
            out = rows.first();
            return true;
        }
    }
    // Any failure leaves out cleared, never holding a previous team.
    out.clear();
    return false;
}
