#pragma once
// The tables and indexes some version of the program writes into a file of
// one kind, with their columns as it writes them, and the tables it only
// reads, by position, from files made elsewhere (a rulebook). A file of
// that kind holds these and nothing else.

#include "db/sqldefinition.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

class OwnSchema
{
public:
    // A table or an index as the program creates it (the statement it
    // runs); a table's columns added by later versions are in its newest
    // statement. False when the statement is not in the plain shapes.
    bool addTable(const QString& tableDefinition);
    bool addIndex(const QString& indexDefinition);
    // A table the program reads whatever plain columns it has (named, with
    // a type, at most NOT NULL, a literal default and a row-id key), with
    // any indexes on its columns.
    void addReadTable(const QString& name);

    // How a table of the file compares with the program's. Own: one of
    // its tables with its columns as the program writes them, in the order
    // of its newest statement (an older file lacks the last ones), or a
    // table it reads with plain columns. OtherOrder: the program's columns,
    // but not in that order (the program reads and writes rows by
    // position). Foreign: anything else, a table of another name too.
    enum class Verdict { Own, OtherOrder, Foreign };
    Verdict judge(const SqlDefinition::Table& table) const;
    // An index the file may hold: on a table of the program only the
    // program's indexes, on a table it reads any index on columns.
    bool allows(const SqlDefinition::Index& index) const;

private:
    QHash<QByteArray, SqlDefinition::Table> m_tables;
    QHash<QByteArray, SqlDefinition::Index> m_indexes;
    QSet<QByteArray> m_readTables;
};
