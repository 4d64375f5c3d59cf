#pragma once
// An entry of the plain name list (table "namen").

#include <QString>

class NameEntry
{
public:
    NameEntry() = default;
    // Ids below 1 mean a new entry and are kept as 0.
    NameEntry(const QString& text, int entryId);

    // The list's table and the statement that creates it.
    static const char* const tableName;
    static QString tableDefinition();

    // The text simplified and made safe for the table's literals.
    QString name;
    int id = 0;
};
