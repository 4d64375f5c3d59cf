/*
 * Reads and writes the stored rows of the match it is bound to, using that match's database,
 * competition and number. MATCH_DATA rows become TeskMatchProperty values handed to setProperties.
 * MATCH_CARDS rows become the two card lists and the name. Each save deletes the match's rows in a
 * table and inserts them anew under a TransactionGuard, and commits only when every statement
 * succeeded. The static functions work on whole tables: creating them with their indexes, deleting
 * a competition's rows, and reading every match of a competition at once into TeskMatchRows keyed
 * by match number.
 */
#include "competition/teskmatchstore.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QDebug>
#include <QStringList>

namespace {

const char* const dataTable = "MATCH_DATA";
const char* const cardsTable = "MATCH_CARDS";

// Columns type, team1, team2 from the given one on.
TeskMatchProperty propertyFromRow(const QStringList& row, int first)
{
    return TeskMatchProperty(
        textToInt(row.at(first)), textToInt(row.at(first + 1)), textToInt(row.at(first + 2)));
}

// Columns team, type, person, reason from the given one on: a card of team 1
// or 2, any other team is the row that carries the match name.
void addCardRow(TeskMatchRows& rows, const QStringList& row, int first)
{
    // Cards of teams 1 and 2 keep their row order. Any other team, such as the team 0 row written
    // for the name, sets hasName and takes the name from the reason column. When there are several
    // such rows, the last one wins.
    const int team = textToInt(row.at(first));
    const TeskMatchCard card(textToInt(row.at(first + 1)), row.at(first + 2), row.at(first + 3));
    if (team == 1) {
        rows.cards1.append(card);
    } else if (team == 2) {
        rows.cards2.append(card);
    } else {
        rows.hasName = true;
        rows.name = card.reason;
    }
}

} // namespace

TeskMatchStore::TeskMatchStore(TeskMatch& match)
    : m_match(match)
{
}

QStringList TeskMatchStore::tableDefinitions()
{
    // createTables relies on this order: index 0 is MATCH_DATA and index 1 is MATCH_CARDS.
    return {QStringLiteral("CREATE TABLE %1 ( competition  INTEGER,match        INTEGER,"
                           "type         INTEGER,team1        INTEGER,team2        INTEGER ) ;")
                .arg(QLatin1String(dataTable)),
            QStringLiteral("CREATE TABLE %1 ( competition  INTEGER,match        INTEGER,"
                           "team         INTEGER,type         INTEGER,person       VARCHAR(64),"
                           "reason       VARCHAR(128) ) ;")
                .arg(QLatin1String(cardsTable))};
}

QStringList TeskMatchStore::indexDefinitions()
{
    // Every read and write of a match looks up (competition, match); without
    // an index each of them scans the whole table.
    const QString index = QStringLiteral("CREATE INDEX IF NOT EXISTS %1_key ON %1 (competition, match);");
    return {index.arg(QLatin1String(dataTable)), index.arg(QLatin1String(cardsTable))};
}

bool TeskMatchStore::createTables(TeskDB* db)
{
    if (!db)
        return false;
    // Writing "exec && ok" runs every statement even after one has failed, and returns false if
    // any failed. Tables are created only when missing, and the IF NOT EXISTS indexes can be run
    // again without error.
    bool ok = true;
    const QStringList tables = tableDefinitions();
    if (!db->tableExists(QLatin1String(dataTable)))
        ok = db->exec(tables.at(0)) && ok;
    if (!db->tableExists(QLatin1String(cardsTable)))
        ok = db->exec(tables.at(1)) && ok;
    for (const QString& index : indexDefinitions())
        ok = db->exec(index) && ok;
    return ok;
}

bool TeskMatchStore::removeCompetitionData(TeskDB* db, int competitionId)
{
    if (!db)
        return false;
    const QString sql = QStringLiteral("DELETE FROM %1 Where competition = %2;");
    // Both deletes run even when the first fails; the result is true only when both succeed.
    const bool data = db->exec(sql.arg(QLatin1String(dataTable)).arg(competitionId));
    const bool cards = db->exec(sql.arg(QLatin1String(cardsTable)).arg(competitionId));
    return data && cards;
}

bool TeskMatchStore::hasStore() const
{
    return m_match.m_db && m_match.m_competition;
}

bool TeskMatchStore::loadProperties(QList<TeskMatchProperty>& out)
{
    out.clear();
    // Properties are read only for a competition with an ID of 1 or more, and out is cleared
    // first, so a false return leaves it empty. The result reports the query, not whether rows
    // were found: a match with no stored rows gives true and an empty list. Rows with fewer than
    // three columns are skipped.
    if (!hasStore() || m_match.m_competition->ID < 1)
        return false;
    GemoDBResult result;
    const bool ok = m_match.m_db->query(
        QStringLiteral("SELECT type, team1, team2 FROM %1 Where competition = %2 AND match = %3 ;")
            .arg(QLatin1String(dataTable))
            .arg(m_match.m_competition->ID)
            .arg(m_match.m_number),
        &result);
    for (const QStringList& row : qAsConst(result.rows)) {
        if (row.size() >= 3)
            out.append(propertyFromRow(row, 0));
    }
    return ok;
}

bool TeskMatchStore::loadCards()
{
    // Unlike loadProperties, this does not check the competition ID. Both card lists are replaced
    // even when the query failed, and then they end up empty. The name changes only when a name
    // row was read.
    if (!hasStore())
        return false;
    GemoDBResult result;
    const bool ok = m_match.m_db->query(
        QStringLiteral("SELECT team, type, person, reason FROM %1 Where competition = %2 AND match = %3 ;")
            .arg(QLatin1String(cardsTable))
            .arg(m_match.m_competition->ID)
            .arg(m_match.m_number),
        &result);
    TeskMatchRows rows;
    for (const QStringList& row : qAsConst(result.rows)) {
        if (row.size() >= 4)
            addCardRow(rows, row, 0);
    }
    m_match.m_cards1 = rows.cards1;
    m_match.m_cards2 = rows.cards2;
    if (rows.hasName)
        m_match.m_name = rows.name;
    return ok;
}

bool TeskMatchStore::load()
{
    QList<TeskMatchProperty> rows;
    const bool values = loadProperties(rows);
    // setProperties runs only after a successful read, so a failed read leaves the match's values
    // untouched.
    if (values)
        m_match.setProperties(rows);
    // A competition not stored yet has no values, but its cards are read.
    const bool cards = loadCards();
    return values && cards;
}

bool TeskMatchStore::readCompetitionRows(TeskDB* db, int competitionId, QHash<int, TeskMatchRows>& out)
{
    // Entries are created on first use through out[number]. A match that has only card rows gets
    // an entry with no properties. For example, two data rows and one team 2 card row of match 5
    // give out[5] two properties and one card in cards2.
    out.clear();
    if (!db)
        return false;
    // The (competition, match) index delivers each match's rows in the order
    // they were stored, as the reading of a single match does.
    GemoDBResult values;
    const bool valuesOk
        = db->query(QStringLiteral("SELECT match, type, team1, team2 FROM %1 Where competition = %2 "
                                   "ORDER BY match, rowid ;")
                        .arg(QLatin1String(dataTable))
                        .arg(competitionId),
            &values);
    for (const QStringList& row : qAsConst(values.rows)) {
        if (row.size() >= 4)
            out[textToInt(row.at(0))].properties.append(propertyFromRow(row, 1));
    }
    GemoDBResult cards;
    const bool cardsOk
        = db->query(QStringLiteral("SELECT match, team, type, person, reason FROM %1 Where competition = %2 "
                                   "ORDER BY match, rowid ;")
                        .arg(QLatin1String(cardsTable))
                        .arg(competitionId),
            &cards);
    for (const QStringList& row : qAsConst(cards.rows)) {
        if (row.size() >= 5)
            addCardRow(out[textToInt(row.at(0))], row, 1);
    }
    return valuesOk && cardsOk;
}

// Deletes the match's data rows and then inserts one row per property, stopping at the first
// failing insert. It never commits on its own: save and saveAll wrap it in their guard.
bool TeskMatchStore::runSave(const QList<TeskMatchProperty>& rows)
{
    if (!m_match.m_db->exec(QStringLiteral("DELETE FROM %1 Where competition = %2 AND match = %3 ;")
                                .arg(QLatin1String(dataTable))
                                .arg(m_match.m_competition->ID)
                                .arg(m_match.m_number)))
        return false;
    for (const TeskMatchProperty& row : rows) {
        const QString sql = QStringLiteral("INSERT INTO %1 VALUES ( %2, %3, %4, %5, %6 );")
                                .arg(QLatin1String(dataTable))
                                .arg(m_match.m_competition->ID)
                                .arg(m_match.m_number)
                                .arg(row.type)
                                .arg(row.team1)
                                .arg(row.team2);
        qDebug().noquote() << sql;
        if (!m_match.m_db->exec(sql))
            return false;
    }
    return true;
}

bool TeskMatchStore::save(const QList<TeskMatchProperty>& rows)
{
    qDebug(
        "TeskMatch::save %p %p", static_cast<void*>(m_match.m_db), static_cast<void*>(m_match.m_competition));
    if (!hasStore())
        return false;
    // All rows of the match or none: a failed insert must not leave the match
    // with part of its rows.
    TransactionGuard guard(m_match.m_db);
    // The short-circuit means commit is reached only when runSave succeeded.
    return runSave(rows) && guard.commit();
}

bool TeskMatchStore::runSaveCards()
{
    // Cards are written with team 1 or 2, the values addCardRow reads back.
    bool ok = m_match.m_db->exec(QStringLiteral("DELETE FROM %1 Where competition = %2 AND match = %3 ;")
                                     .arg(QLatin1String(cardsTable))
                                     .arg(m_match.m_competition->ID)
                                     .arg(m_match.m_number));
    if (ok) {
        const QList<TeskMatchCard>* lists[] = { &m_match.m_cards1, &m_match.m_cards2 };
        for (int team = 1; team <= 2 && ok; ++team) {
            for (const TeskMatchCard& card : *lists[team - 1]) {
                // Persons and reasons are typed in the hall: bound values,
                // with the replacements of sqlSafe that stored cards have
                // always shown.
                const QString sql = QStringLiteral("INSERT INTO %1 VALUES ( ?, ?, ?, ?, ?, ? );")
                                        .arg(QLatin1String(cardsTable));
                const QVariantList values { m_match.m_competition->ID, m_match.m_number, team, card.type,
                    sqlSafe(card.person), sqlSafe(card.reason) };
                qDebug().noquote() << sql;
                if (!m_match.m_db->exec(sql, values)) {
                    ok = false;
                    break;
                }
            }
        }
    }
    // The name goes in as team 0, type 0, with an empty person and the name in the reason column;
    // addCardRow treats such a row as the name. It is still tried after a card insert failed, but
    // ok stays false. An empty name writes no row, so a later load leaves the match's current name
    // as it is.
    if (!m_match.m_name.isEmpty()) {
        // The name is stored like a card text, as a bound value.
        const QString sql
            = QStringLiteral("INSERT INTO %1 VALUES ( ?, ?, 0, 0, '', ? );").arg(QLatin1String(cardsTable));
        qDebug().noquote() << "name tunnel" << sql;
        ok = m_match.m_db->exec(sql, { m_match.m_competition->ID, m_match.m_number, sqlSafe(m_match.m_name) })
            && ok;
    }
    return ok;
}

bool TeskMatchStore::saveCards()
{
    qDebug("TeskMatch::saveCards %p %p", static_cast<void*>(m_match.m_db),
        static_cast<void*>(m_match.m_competition));
    if (!hasStore())
        return false;
    TransactionGuard guard(m_match.m_db);
    return runSaveCards() && guard.commit();
}

bool TeskMatchStore::saveAll()
{
    // Only a valid match is stored. Its data rows and its cards share one guard, so the two tables
    // change together or not at all.
    if (!m_match.isValid())
        return false;
    QList<TeskMatchProperty> rows;
    m_match.properties(rows);
    qDebug(
        "TeskMatch::save %p %p", static_cast<void*>(m_match.m_db), static_cast<void*>(m_match.m_competition));
    qDebug("TeskMatch::saveCards %p %p", static_cast<void*>(m_match.m_db),
        static_cast<void*>(m_match.m_competition));
    if (!hasStore())
        return false;
    TransactionGuard guard(m_match.m_db);
    // Both parts run before the check, so the cards are written even when the data rows failed;
    // commit is still reached only when both succeed.
    const bool data = runSave(rows);
    const bool cards = runSaveCards();
    return data && cards && guard.commit();
}
