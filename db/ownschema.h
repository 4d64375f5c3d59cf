#pragma once
// The tables and indexes some version of the program writes into a file of
// one kind, with their columns as it writes them. A file of that kind holds
// only these and plain tables of its own (tables of a later version, or of
// a rulebook's maker: named columns with a type, at most NOT NULL, a
// literal default and a row-id key, and indexes on their columns).

#include "db/sqldefinition.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class OwnSchema
{
public:
    // A table or an index as the program creates it (the statement it
    // runs); a table's columns added by later versions are in its newest
    // statement. False when the statement is not in the plain shapes.
    bool addTable(const QString& createSql);
    bool addIndex(const QString& createSql);

    // A table the file may hold: one of the program's with its own columns
    // only, each as the program writes it, or a plain table of another
    // name. Names of the engine's own tables (sqlite_...) never.
    bool allows(const SqlDefinition::Table& table) const;
    // An index the file may hold: on a table of the program only the
    // program's indexes, on other plain tables any index on columns.
    bool allows(const SqlDefinition::Index& index) const;

private:
    QHash<QByteArray, SqlDefinition::Table> m_tables;
    QHash<QByteArray, SqlDefinition::Index> m_indexes;
};
