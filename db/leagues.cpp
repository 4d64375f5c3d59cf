#include "db/leagues.h"

#include "db/addressdb.h"

Leagues::Leagues()
{
    table = QStringLiteral("Leagues");
}

Leagues::~Leagues() = default;

bool Leagues::createTable(GemoDB* db)
{
    if (!NameIcon::createTable(db))
        return false;
    static const char* const defaults[] = {"1. Bundesliga", "2. Bundesliga", "Oberliga",
                                           "Verbandsliga"};
    for (const char* longName : defaults) {
        Leagues row;
        row.setLongName(QString::fromUtf8(longName));
        // A missing built-in league is no reason to refuse the new table.
        row.insert(db);
    }
    return true;
}

bool Leagues::readNames(AddressDB* db, QStringList& names)
{
    names.clear();
    GemoDBList<NameIcon> rows;
    const Leagues prototype;
    if (!prototype.getList(db, rows, nullptr))
        return false;
    for (const NameIcon& row : rows)
        names << row.longName;
    return true;
}
