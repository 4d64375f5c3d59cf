/*
 * Collects the schema the program itself writes into a file of one kind, and for each table or
 * index found in such a file decides whether it belongs there. addTable and addIndex parse the
 * program's CREATE statements through readOwn and keep them in hashes keyed by the folded name;
 * addReadTable records only a folded name. judge and allows then compare a file's parsed
 * definitions against these entries, always matching names in their folded form. Every table and
 * index has to be added before judge or allows is asked.
 */
#include "db/ownschema.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace ownschema {

bool isEngineName(const QByteArray& name)
{
    // Objects whose folded name starts with "sqlite_" belong to the engine: judge calls such
    // tables Foreign, and allows rejects such indexes.
    return SqlDefinition::folded(name).startsWith("sqlite_");
}

bool sameColumn(const SqlDefinition::Column& a, const SqlDefinition::Column& b)
{
    // Column names are not compared here, because callers match columns by folded name first; type
    // and default are compared exactly as read.
    return a.type == b.type && a.primaryKey == b.primaryKey && a.notNull == b.notNull
        && a.defaultValue == b.defaultValue;
}

// Reads a statement of the program as the engine stores it (without the
// clause that only decides whether the statement runs); false, with a
// warning, when it is not of the kind expected in the plain shapes.
bool readOwn(const QString& definition, SqlDefinition::Kind expected, SqlDefinition::Table& table,
             SqlDefinition::Index& index)
{
    // Built once; group 1 captures the "CREATE TABLE " or "CREATE INDEX " prefix that the
    // replacement keeps.
    static const QRegularExpression ifNotExists(
        QStringLiteral("^(\\s*CREATE\\s+(TABLE|INDEX)\\s+)IF\\s+NOT\\s+EXISTS\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    QString stored = definition;
    // For example, "CREATE TABLE IF NOT EXISTS t (a INTEGER)" becomes "CREATE TABLE t (a
    // INTEGER)".
    stored.replace(ifNotExists, QStringLiteral("\\1"));
    // read reports the kind it found, so an index statement passed to addTable fails here as well.
    if (SqlDefinition::read(stored.toUtf8(), table, index) == expected)
        return true;
    qWarning() << "OwnSchema: a statement of the program is not in the plain shapes:" << definition;
    return false;
}

} // namespace ownschema

bool OwnSchema::addTable(const QString& tableDefinition)
{
    SqlDefinition::Table table;
    SqlDefinition::Index unused;
    if (!ownschema::readOwn(tableDefinition, SqlDefinition::Kind::Table, table, unused))
        return false;
    // A later statement for the same folded name replaces the earlier one, so the newest statement
    // added is the one judged against.
    m_tables.insert(SqlDefinition::folded(table.name), table);
    return true;
}

bool OwnSchema::addIndex(const QString& indexDefinition)
{
    SqlDefinition::Table unused;
    SqlDefinition::Index index;
    if (!ownschema::readOwn(indexDefinition, SqlDefinition::Kind::Index, unused, index))
        return false;
    m_indexes.insert(SqlDefinition::folded(index.name), index);
    return true;
}

void OwnSchema::addReadTable(const QString& name)
{
    m_readTables.insert(SqlDefinition::folded(name.toUtf8()));
}

OwnSchema::Verdict OwnSchema::judge(const SqlDefinition::Table& table) const
{
    const QByteArray folded = SqlDefinition::folded(table.name);
    if (ownschema::isEngineName(table.name))
        return Verdict::Foreign;
    const auto own = m_tables.constFind(folded);
    if (own == m_tables.cend()) {
        // A table that is neither written nor read by the program is Foreign.
        if (!m_readTables.contains(folded))
            return Verdict::Foreign;
        // A key of another kind than the row id makes a unique index.
        const bool plainKeys = std::none_of(table.columns.cbegin(), table.columns.cend(),
                                            [](const SqlDefinition::Column& c) {
                                                // For example, a column "code TEXT PRIMARY KEY"
                                                // makes the table Foreign, while "ID INTEGER PRIMARY
                                                // KEY" does not.
                                                return c.primaryKey && c.type != "INTEGER";
                                            });
        return plainKeys ? Verdict::Own : Verdict::Foreign;
    }
    // A file table with more columns than the program's statement starts out as not in order.
    bool inOrder = table.columns.size() <= own->columns.size();
    // Each file column must match a program column by folded name and by every attribute. For
    // program columns (A,B,C): a file with (A,B) is Own, (B,A) is OtherOrder, and (A,X) is
    // Foreign.
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const QByteArray name = SqlDefinition::folded(table.columns[i].name);
        const auto known = std::find_if(own->columns.cbegin(), own->columns.cend(),
                                        [&name](const SqlDefinition::Column& c) {
                                            return SqlDefinition::folded(c.name) == name;
                                        });
        if (known == own->columns.cend() || !ownschema::sameColumn(*known, table.columns[i]))
            return Verdict::Foreign;
        // The file column's index must equal the position of the matching program column.
        if (size_t(known - own->columns.cbegin()) != i)
            inOrder = false;
    }
    return inOrder ? Verdict::Own : Verdict::OtherOrder;
}

bool OwnSchema::allows(const SqlDefinition::Index& index) const
{
    if (ownschema::isEngineName(index.name))
        return false;
    const QByteArray table = SqlDefinition::folded(index.table);
    // On a table that is only read, any index not named by the engine is allowed, whatever its
    // columns.
    if (m_readTables.contains(table))
        return true;
    const auto own = m_indexes.constFind(SqlDefinition::folded(index.name));
    // On the program's tables, the index must exist by folded name, sit on the same table and have
    // the same number of columns.
    if (own == m_indexes.cend() || SqlDefinition::folded(own->table) != table
        || own->columns.size() != index.columns.size())
        return false;
    // Columns are compared in order, so an index on (B,A) does not match the program's (A,B).
    for (int i = 0; i < index.columns.size(); ++i)
        if (SqlDefinition::folded(own->columns.at(i)) != SqlDefinition::folded(index.columns.at(i)))
            return false;
    return true;
}
