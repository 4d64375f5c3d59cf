/*
 * Stores competitions in the "wettkampf" table: a date, a place, an organizer and a name. A valid
 * date is stored as the integer from dateToTime, an invalid one as NULL. insert and update bind
 * sqlSafe values through the table description. getCompetitions selects with equality conditions
 * built from a filter and rebuilds each competition from its cells by position.
 */
#include "db/competition.h"

#include "db/gemodb.h"
#include "db/tabledescription.h"
#include "db/textformat.h"

namespace competition {

const char* const kTable = "wettkampf";

const TableDescription& competitionTable()
{
    // Column order matches rowValues and the positions read in getCompetitions.
    static const TableDescription table(kTable, "ID", {"ID", "Datum", "Ort", "Veranstalter", "Name"});
    return table;
}

QString quoted(const QString& text)
{
    // The leading comma separates each value after the ID and the date.
    return QStringLiteral(", ") + sqlQuoted(text);
}

} // namespace competition

Competition::Competition()
{
    // The constructor delegates to clear.
    clear();
}

void Competition::clear()
{
    // An invalid date is stored as NULL.
    date = QDate();
    place.clear();
    organizer.clear();
    name.clear();
    id = 0;
}

const QString& Competition::insertSql()
{
    sql = QStringLiteral("INSERT OR REPLACE INTO %1 VALUES ( ")
              .arg(QLatin1String(competition::kTable));
    // An id below 1 gives NULL, which lets SQLite assign the row id.
    sql += id < 1 ? QStringLiteral("NULL") : QString::number(id);
    sql += date.isValid() ? QStringLiteral(", ") + QString::number(dateToTime(date))
                          : QStringLiteral(", NULL");
    sql += competition::quoted(place);
    sql += competition::quoted(organizer);
    sql += competition::quoted(name);
    sql += QStringLiteral(" );");
    return sql;
}

// The row as stored: the texts in their sqlSafe form, as insertSql shows them.
QVariantList Competition::rowValues() const
{
    // Same cell order as competitionTable.
    return {id < 1 ? QVariant() : QVariant(id),
            date.isValid() ? QVariant(dateToTime(date)) : QVariant(), sqlSafe(place),
            sqlSafe(organizer), sqlSafe(name)};
}

int Competition::insert(GemoDB* db)
{
    // The id is reset so replace adds a new row; replace writes the new id back, and on failure it
    // stays 0.
    id = 0;
    insertSql();
    competition::competitionTable().replace(db, rowValues(), &id);
    return id;
}

bool Competition::update(GemoDB* db)
{
    // Without an id there is no row to update.
    if (id < 1) {
        lastError = 9;
        return false;
    }
    insertSql();
    return competition::competitionTable().replace(db, rowValues());
}

bool deleteWettkampf(GemoDB* db, int id)
{
    // An id of 0 is refused.
    if (id == 0)
        return false;
    return competition::competitionTable().remove(db, id);
}

QString Competition::tableDefinition()
{
    return QStringLiteral("CREATE TABLE %1 ( ID INTEGER PRIMARY KEY,Datum INTEGER,Ort "
                          "VARCHAR(32),Veranstalter VARCHAR(32),Name VARCHAR(32) ) ;")
        .arg(QLatin1String(competition::kTable));
}

bool createWettkampfTable(GemoDB* db)
{
    // Unlike the clubs table, it does not check whether the table already exists.
    return db->exec(Competition::tableDefinition());
}

bool upgradeWettkampfTable(GemoDB*)
{
    // Nothing to upgrade; always succeeds.
    return true;
}

bool getCompetitions(GemoDB* db, QList<Competition>& out, const Competition* filter)
{
    out.clear();
    QList<TableDescription::Condition> conditions;
    if (filter) {
        // An id of 0 means no id condition.
        if (filter->id != 0)
            conditions.append({QStringLiteral("ID"), filter->id});
        // Stored texts went through sqlSafe, so the filter texts do too.
        if (!filter->place.isEmpty())
            conditions.append({QStringLiteral("Ort"), sqlSafe(filter->place)});
        if (!filter->name.isEmpty())
            conditions.append({QStringLiteral("Name"), sqlSafe(filter->name)});
        if (!filter->organizer.isEmpty())
            conditions.append({QStringLiteral("Veranstalter"), sqlSafe(filter->organizer)});
    }

    GemoDBResult result;
    if (!competition::competitionTable().select(db, conditions, &result))
        return false;
    for (const QStringList& row : result.rows) {
        Competition c;
        // Cells are read by position, and missing cells leave the defaults.
        if (row.size() > 0)
            c.id = textToInt(row.at(0));
        if (row.size() > 1) {
            const qint64 time = textToInt(row.at(1));
            // Times from -2999 to 2999 leave the date invalid.
            if (time < -2999 || time > 2999)
                c.date = timeToDate(time);
        }
        if (row.size() > 2)
            c.place = row.at(2);
        if (row.size() > 3)
            c.organizer = row.at(3);
        if (row.size() > 4)
            c.name = row.at(4);
        out.append(c);
    }
    return true;
}

bool getCompetition(GemoDB* db, Competition& out, int id)
{
    if (id == 0)
        return false;
    Competition filter;
    filter.id = id;
    QList<Competition> found;
    // Anything other than exactly one match is a failure.
    if (!getCompetitions(db, found, &filter) || found.size() != 1)
        return false;
    out = found.first();
    return true;
}
