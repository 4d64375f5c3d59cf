#include "db/leagues.h"

#include "db/addressdb.h"
#include "db/transactionguard.h"

Leagues::Leagues()
{
    table = QStringLiteral("Leagues");
}

Leagues::~Leagues() = default;

bool Leagues::createTable(GemoDB* db)
{
    // The table comes with all four leagues or not at all: a table created
    // without them would never be filled later, since only a missing table
    // is created.
    TransactionGuard guard(db);
    if (!NameIcon::createTable(db))
        return false;
    static const char* const defaults[] = {"1. Bundesliga", "2. Bundesliga", "Oberliga",
                                           "Verbandsliga"};
    for (const char* longName : defaults) {
        Leagues row;
        row.setLongName(QString::fromUtf8(longName));
        if (row.insert(db) < 1)
            return false;
    }
    return guard.commit();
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
