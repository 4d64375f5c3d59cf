#include "db/nameentry.h"

#include "db/textformat.h"

NameEntry::NameEntry(const QString& text, int entryId)
    : name(sqlSafe(text.simplified()))
    , id(entryId < 1 ? 0 : entryId)
{
}
