/*
 * Builds entries of the plain name list and the statement creating its two-column table.
 */
#include "db/nameentry.h"

#include "db/textformat.h"

const char* const NameEntry::tableName = "namen";

QString NameEntry::tableDefinition()
{
    return QStringLiteral("CREATE TABLE %1 ( ID INTEGER PRIMARY KEY,NAME VARCHAR );")
        .arg(QLatin1String(tableName));
}

NameEntry::NameEntry(const QString& text, int entryId)
    : name(sqlSafe(text.simplified()))
    , id(entryId < 1 ? 0 : entryId)
{
}
