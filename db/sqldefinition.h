#pragma once
// Reads the definitions a database file keeps in its schema the way the
// engine's tokenizer does, to tell the plain definitions this program
// writes from those that carry expressions of their maker.

#include <QByteArray>

class SqlDefinition
{
public:
    // True when the CREATE text holds a CHECK constraint: the keyword
    // outside texts, quoted names and comments. In doubt (a text that does
    // not end) it says true.
    static bool hasCheck(const QByteArray& createSql);
    // True when a column default, as the engine reports it, is a literal:
    // a number, a quoted text, a blob, NULL, TRUE, FALSE or one of the
    // CURRENT_ values. Anything else is an expression evaluated at insert.
    static bool isLiteralDefault(const QByteArray& value);
};
