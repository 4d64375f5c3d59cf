#pragma once
// Reads the definitions a database file keeps in its schema the way the
// engine's tokenizer and parser do, but only in the plain shapes this
// program writes: a table of named columns, each with a type, at most
// PRIMARY KEY, NOT NULL and a literal DEFAULT; an index on columns. Every
// other clause of the engine's grammar (UNIQUE, CHECK, COLLATE, ON
// CONFLICT, REFERENCES, GENERATED, table options, triggers, views, virtual
// tables, expressions, comments) makes the text unreadable here.

#include <QByteArray>
#include <QList>

#include <vector>

class SqlDefinition
{
public:
    struct Column
    {
        // As the engine names it: without quotes.
        QByteArray name;
        // Its words in upper case joined by one blank, a size right behind
        // them: "VARCHAR(32)"; empty when the column has no type.
        QByteArray type;
        bool primaryKey = false;
        bool notNull = false;
        // The literal as written (a sign joined to its number); empty when
        // the column has no default.
        QByteArray defaultValue;
    };
    struct Table
    {
        QByteArray name;
        std::vector<Column> columns;
    };
    struct Index
    {
        QByteArray name;
        QByteArray table;
        QList<QByteArray> columns;
    };
    enum class Kind { Unreadable, Table, Index };

    // What the CREATE text makes, read as the engine reads it whatever the
    // schema's type word says; fills table or index.
    static Kind read(const QByteArray& definition, Table& table, Index& index);

    // A name as the engine compares names: ASCII letters in lower case.
    static QByteArray folded(const QByteArray& name);
};
