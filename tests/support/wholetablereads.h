#pragma once
// The statements a step runs that read a table whole, for tests of
// listeners that should read only the record that changed.

#include "db/gemodb.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include <functional>

namespace testsupport {

// Runs work with the database's statements recorded; *done is what work
// returned. Gives the statements that read one of tables without a WHERE
// that names a record by its id, or one club's persons ("Verein", the
// check before a club's removal); a look at the columns (LIMIT 0) reads
// no row.
inline QStringList wholeTableReads(GemoDB& db, const QStringList& tables, const std::function<bool()>& work,
                                   bool* done)
{
    QStringList statements;
    db.setStatementHook([&statements](const QString& sql) { statements << sql; });
    {
        const auto unhook = qScopeGuard([&db] { db.setStatementHook(nullptr); });
        *done = work();
    }
    const QRegularExpression table(QStringLiteral("\\bFROM\\s+\"?(%1)\"?\\b").arg(tables.join(QLatin1Char('|'))),
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression oneRecord(QStringLiteral("\\bWHERE\\b.*\\b(ID|Verein)\\b|\\bLIMIT 0\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList whole;
    for (const QString& sql : qAsConst(statements)) {
        if (table.match(sql).hasMatch() && !oneRecord.match(sql).hasMatch())
            whole << sql;
    }
    return whole;
}

} // namespace testsupport
