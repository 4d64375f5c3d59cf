/*
 * Keeps ranking-point systems in the table RankingPoints with the columns ID, name, points and
 * type. A system's values are stored as one text such as "3;2;1;", which setPoints and pointsText
 * convert. insert and update refresh the statement text in m_sql, write the row built by rowOf
 * through the shared table description, and on success queue a change signal through db->notify.
 * remove refuses a system that a competition still names, checking and deleting inside one
 * transaction. createTable makes and seeds the table, upgradeTable adds the type column to older
 * tables, and readRankingPoints fetches one system by ID.
 */
#include "competition/teskrankingpoints.h"

#include "competition/teskdb.h"
#include "db/tabledescription.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

namespace teskrankingpoints {

const char* const kTable = "RankingPoints";

const TableDescription& pointsTable()
{
    // Built once on first use. Its column order must match the values of rowOf and the cell order
    // select reads.
    static const TableDescription table(kTable, "ID", {"ID", "name", "points", "type"});
    return table;
}

// The row as stored: the name in its sqlSafe form, as sqlText shows it.
QVariantList rowOf(const TeskRankingPoints& system)
{
    // An ID below 1 goes in as null, like the NULL that sqlText writes, so that the row is not
    // tied to an existing key.
    return {system.id() < 1 ? QVariant() : QVariant(system.id()), sqlSafe(system.name()),
            system.pointsText(), system.type()};
}

// Where a stored competition keeps the ID of its ranking-point system: the
// option of index 2 on the competition level.
constexpr int rankingPointsOption = 2;

} // namespace teskrankingpoints

TeskRankingPoints::TeskRankingPoints()
{
    // clear also leaves m_sql as it is; only the stored fields are reset.
    clear();
}

TeskRankingPoints::~TeskRankingPoints() = default;

void TeskRankingPoints::clear()
{
    m_name.clear();
    m_points.clear();
    m_id = 0;
    m_type = 0;
}

bool TeskRankingPoints::isValid() const
{
    // Type is not checked; a name and at least one value are enough.
    return !m_name.isEmpty() && !m_points.isEmpty();
}

void TeskRankingPoints::setName(const QString& text)
{
    // simplified trims the ends and folds inner runs of whitespace, so "  World  Cup " becomes
    // "World Cup".
    m_name = text.simplified();
}

void TeskRankingPoints::setPoints(const QString& text)
{
    m_points.clear();
    // Skipping empty parts drops the trailing ';' that pointsText writes, so "3;2;1;" reads back
    // as 3, 2, 1.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        m_points << textToInt(part);
}

QString TeskRankingPoints::pointsText() const
{
    QString text;
    // Each value is followed by ';', so 3, 2, 1 gives "3;2;1;" and an empty list gives an empty
    // text. setPoints reads either form back unchanged.
    for (int value : m_points)
        text += QString::number(value) + QLatin1Char(';');
    return text;
}

bool TeskRankingPoints::operator==(const TeskRankingPoints& other) const
{
    // The ID takes part, so two systems with equal name and values but different IDs compare
    // unequal. m_sql is not compared.
    return m_id == other.m_id && m_type == other.m_type && m_points == other.m_points
        && m_name == other.m_name;
}

const QString& TeskRankingPoints::sqlText()
{
    // The name is double-quoted after sqlSafe, the values go in as their text form, and the type
    // as a number. The returned reference points at m_sql and changes with the next call.
    m_sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(teskrankingpoints::kTable)
        + QStringLiteral(" VALUES ( ") + (m_id < 1 ? QStringLiteral("NULL") : QString::number(m_id))
        + QStringLiteral(", \"") + sqlSafe(m_name) + QStringLiteral("\", \"") + pointsText()
        + QStringLiteral("\", ") + QString::number(m_type) + QStringLiteral(" );");
    return m_sql;
}

int TeskRankingPoints::insert(TeskDB* db)
{
    // Resetting the ID writes the system as a new row even if the object was read from the table.
    // replace then stores the new key in m_id, where -1 marks a failure.
    m_id = 0;
    sqlText();
    teskrankingpoints::pointsTable().replace(db, teskrankingpoints::rowOf(*this), &m_id);
    if (m_id != -1)
        db->notify([db, id = m_id] { emit db->signalRankingPointsChanged(id); });
    return m_id;
}

bool TeskRankingPoints::update(TeskDB* db)
{
    // Only a system with a stored ID can be updated.
    if (m_id < 1)
        return false;
    sqlText();
    const bool ok = teskrankingpoints::pointsTable().replace(db, teskrankingpoints::rowOf(*this));
    if (ok)
        db->notify([db, id = m_id] { emit db->signalRankingPointsChanged(id); });
    return ok;
}

bool TeskRankingPoints::remove(TeskDB* db, int id)
{
    // An ID of 0 is refused before any database work.
    if (id == 0)
        return false;
    // A competition keeps only the ID: without the system its ranking
    // would lose the points, so a system in use stays. The check and the
    // removal go together.
    TransactionGuard guard(db);
    if (!guard.isActive())
        return false;
    QStringList users;
    // The names of all competitions that keep this ID as option 2 land in users. A failing query
    // ends the call without commit.
    if (!db->competitionsWithOption(TeskDB::OptionLevel::Competition,
                                    teskrankingpoints::rankingPointsOption, id, &users))
        return false;
    // Each competition name appears on its own line of the message passed to restoreError.
    if (!users.isEmpty()) {
        // The refusal is the error text the caller reports.
        db->restoreError(QCoreApplication::translate(
                             "TeskRankingPoints",
                             "Das Rangpunkte-System wird noch von diesen Wettbewerben verwendet:\n%1")
                             .arg(users.join(QLatin1Char('\n'))));
        return false;
    }
    if (!teskrankingpoints::pointsTable().remove(db, id))
        return false;
    db->notify([db, id] { emit db->signalRankingPointsRemoved(id); });
    // The result is that of the commit, after the row was removed and the signal queued.
    return guard.commit();
}

bool TeskRankingPoints::select(TeskDB* db, GemoDBList<TeskRankingPoints>& out,
                               const TeskRankingPoints* filter)
{
    out.clear();
    QList<TableDescription::Condition> conditions;
    // Without a filter, or with a filter ID of 0, no condition is set and every system is read.
    if (filter && filter->m_id != 0)
        conditions.append({QStringLiteral("ID"), filter->m_id});
    qDebug() << teskrankingpoints::pointsTable().selectText(conditions);
    GemoDBResult result;
    if (!teskrankingpoints::pointsTable().select(db, conditions, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        // Cells in the order the table's columns are selected: ID, name,
        // points, type (missing before the table was upgraded).
        TeskRankingPoints system;
        // Each cell is read only if the row has it. A row from a table without the type column
        // keeps type 0 from the default.
        if (row.size() > 0)
            system.m_id = textToInt(row.at(0));
        if (row.size() > 1)
            system.m_name = row.at(1);
        // The name is taken as stored, while the points text is parsed into values.
        if (row.size() > 2)
            system.setPoints(row.at(2));
        if (row.size() > 3)
            system.m_type = textToInt(row.at(3));
        // QList's append is called by name rather than an append GemoDBList may declare, so the
        // system goes in with the ID it was read with.
        out.QList<TeskRankingPoints>::append(system);
    }
    return true;
}

QString TeskRankingPoints::tableDefinition()
{
    return QStringLiteral("CREATE TABLE %1 ( ID       INTEGER PRIMARY KEY,name     "
                          "VARCHAR(128),points   VARCHAR(128),type     INTEGER ) ;")
        .arg(QLatin1String(teskrankingpoints::kTable));
}

bool TeskRankingPoints::createTable(TeskDB* db)
{
    // An existing table is left as it is, so the defaults are only inserted into a table made
    // here.
    if (db->tableExists(QLatin1String(teskrankingpoints::kTable)))
        return true;
    if (!db->exec(tableDefinition()))
        return false;
    struct Default
    {
        const char* name;
        const char* points;
        int type;
    };
    // Type 0 entries give points per final place and are the only ones the ranking table's points
    // column shows. Type 1 entries are of the other kind.
    static const Default defaults[] = {
        {"UCI Ranking - World Championships",
         "60;55;50;45;40;35;32;29;26;23;20;18;16;14;12;10;9;8;7;6;5;4;3;2;1", 0},
        {"UCI Ranking - World Cup", "50;45;40;35;30;25;20;18;16;14;12;10;8;6;4", 0},
        {"BDR Radball WM-Quali - Deutschlandpokal", "3;2;1", 0},
        {"BDR Radball WM-Quali - EM", "3;2;1", 0},
        {"BDR Radball WM-Quali - Bundesligarunde", "10;8;7;6;5", 0},
        {"BDR Radball WM-Quali - Final Five", "8;6;4;3;2", 0},
        {"BDR Radball WM-Quali - DM", "12;8;6;4;1", 0},
        {"BDR Radpolo DM-Quali - Bundesligarunde", "10;8;6;5;4;3;2;1", 0},
        {"BDR Radpolo DM-Quali - Deutschlandpokal", "8;7;6;5;4;3;2;1", 0},
        {"BDR Radpolo DM-Quali - Best of Eight", "8;7;6;5;4;3;2;1", 0},
        {"Swiss Finale 6 Teams", "4;3;2;1;0;0", 1},
        {"Swiss Finale 5 Teams", "3;2;1;0;0", 1},
    };
    for (const Default& entry : defaults) {
        TeskRankingPoints system;
        system.setName(QString::fromUtf8(entry.name));
        system.setPoints(QString::fromLatin1(entry.points));
        system.setType(entry.type);
        // The first failing insert stops the loop. No transaction is opened here, so systems
        // inserted before it are not undone by this function.
        if (system.insert(db) == -1)
            return false;
    }
    return true;
}

bool TeskRankingPoints::upgradeTable(TeskDB* db)
{
    bool ok = true;
    // A table made here already has the type column, so the layout check below finds it and alters
    // nothing.
    if (!db->tableExists(QLatin1String(teskrankingpoints::kTable)))
        ok = createTable(db);
    if (!ok)
        return false;
    GemoDBResult layout;
    db->tableLayout(teskrankingpoints::kTable, &layout);
    // Only the type column is added, with no value for existing rows.
    if (!layout.columnNames.contains(QStringLiteral("type"))) {
        qDebug() << "ALTER DB update RankingPoints";
        ok = db->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN type     INTEGER;")
                          .arg(QLatin1String(teskrankingpoints::kTable)));
    }
    return ok;
}

bool readRankingPoints(TeskDB* db, TeskRankingPoints& out, int id)
{
    // On any failure out is left untouched, unlike readTeam, which clears its output.
    if (id < 1)
        return false;
    TeskRankingPoints filter;
    filter.setId(id);
    GemoDBList<TeskRankingPoints> rows;
    // Exactly one row must match. An error or an unknown ID gives false.
    if (!TeskRankingPoints::select(db, rows, &filter) || rows.size() != 1)
        return false;
    out = rows.first();
    return true;
}
