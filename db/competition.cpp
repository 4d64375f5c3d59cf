#include "db/competition.h"

#include "db/gemodb.h"
#include "db/textformat.h"

namespace {

const char* const kTable = "wettkampf";

QString quoted(const QString& text)
{
    return QStringLiteral(", ") + sqlQuoted(text);
}

} // namespace

Competition::Competition()
{
    clear();
}

void Competition::clear()
{
    date = QDate();
    place.clear();
    organizer.clear();
    name.clear();
    id = 0;
}

const QString& Competition::insertSql()
{
    sql = QStringLiteral("INSERT OR REPLACE INTO %1 VALUES ( ").arg(QLatin1String(kTable));
    sql += id < 1 ? QStringLiteral("NULL") : QString::number(id);
    sql += date.isValid() ? QStringLiteral(", ") + QString::number(dateToTime(date))
                          : QStringLiteral(", NULL");
    sql += quoted(place);
    sql += quoted(organizer);
    sql += quoted(name);
    sql += QStringLiteral(" );");
    return sql;
}

int Competition::insert(GemoDB* db)
{
    id = 0;
    id = db->execInsert(insertSql());
    return id;
}

bool Competition::update(GemoDB* db)
{
    if (id < 1) {
        lastError = 9;
        return false;
    }
    return db->exec(insertSql());
}

bool deleteWettkampf(GemoDB* db, int id)
{
    if (id == 0)
        return false;
    return db->exec(QStringLiteral("DELETE FROM %1 WHERE ID = %2;").arg(QLatin1String(kTable)).arg(id));
}

bool createWettkampfTable(GemoDB* db)
{
    return db->exec(QStringLiteral("CREATE TABLE %1 ( ID INTEGER PRIMARY KEY,Datum INTEGER,Ort "
                                   "VARCHAR(32),Veranstalter VARCHAR(32),Name VARCHAR(32) ) ;")
                        .arg(QLatin1String(kTable)));
}

bool upgradeWettkampfTable(GemoDB*)
{
    return true;
}

bool getCompetitions(GemoDB* db, QList<Competition>& out, const Competition* filter)
{
    out.clear();
    QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(kTable));
    if (filter) {
        QStringList terms;
        if (filter->id != 0)
            terms << QStringLiteral(" ID = %1").arg(filter->id);
        // Stored texts went through sqlSafe, so the filter texts do too. They
        // go in as single-quoted literals: a double-quoted text that happens
        // to be a column name ("Name") would compare two columns instead.
        if (!filter->place.isEmpty())
            terms << QStringLiteral(" Ort = %1").arg(sqlLiteral(sqlSafe(filter->place)));
        if (!filter->name.isEmpty())
            terms << QStringLiteral(" Name = %1").arg(sqlLiteral(sqlSafe(filter->name)));
        if (!filter->organizer.isEmpty())
            terms << QStringLiteral(" Veranstalter = %1").arg(sqlLiteral(sqlSafe(filter->organizer)));
        if (!terms.isEmpty())
            sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }
    sql += QLatin1Char(';');

    GemoDBResult result;
    if (!db->query(sql, &result))
        return false;
    for (const QStringList& row : result.rows) {
        Competition c;
        if (row.size() > 0)
            c.id = textToInt(row.at(0));
        if (row.size() > 1) {
            const qint64 time = textToInt(row.at(1));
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
    if (!getCompetitions(db, found, &filter) || found.size() != 1)
        return false;
    out = found.first();
    return true;
}
