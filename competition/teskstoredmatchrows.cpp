/*
 * Finds, for each of the two match tables, the distinct match numbers stored for the competition,
 * and deletes the rows of every number not in keptNumbers. All of this runs under one
 * TransactionGuard, which is committed at the end. Any failed query or deletion returns false
 * before the commit.
 */
#include "competition/teskstoredmatchrows.h"

#include "competition/teskdb.h"
#include "db/transactionguard.h"

#include <QSet>
#include <QVariantList>

namespace {

const char* const storedTables[] = { "MATCH_DATA", "MATCH_CARDS" };

} // namespace

bool removeStaleMatchRows(TeskDB* db, int competitionId, const QList<int>& keptNumbers)
{
    if (!db)
        return false;
    // A set makes each lookup independent of the list's length, and duplicate numbers collapse. An
    // empty keptNumbers removes every row of the competition.
    const QSet<int> kept(keptNumbers.begin(), keptNumbers.end());
    TransactionGuard guard(db);
    if (!guard.isActive())
        return false;
    for (const char* table : storedTables) {
        GemoDBResult result;
        if (!db->query(QStringLiteral("SELECT DISTINCT match FROM %1 WHERE competition = ? ;")
                           .arg(QLatin1String(table)),
                       QVariantList { competitionId }, &result))
            return false;
        for (const QStringList& row : qAsConst(result.rows)) {
            bool ok = false;
            const int number = row.value(0).toInt(&ok);
            // A cell that does not read as a whole number is skipped rather than deleted.
            if (!ok || kept.contains(number))
                continue;
            if (!db->exec(QStringLiteral("DELETE FROM %1 WHERE competition = ? AND match = ? ;")
                              .arg(QLatin1String(table)),
                          QVariantList { competitionId, number }))
                return false;
        }
    }
    return guard.commit();
}
