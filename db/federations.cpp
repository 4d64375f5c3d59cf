/*
 * Names the federations table and fills a new one with fixed rows. Both constructors set the table
 * name, and the second also loads the entry with the given short name. createTable() passes the
 * built-in rows and the logo folder to createFilledTable().
 */
#include "db/federations.h"

namespace {

// Each row pairs a short name with its full name.
const char* const kFederations[][2] = {
    {"BAD", "Baden"},
    {"BAY", "Bayern"},
    {"BER", "Berlin"},
    {"BRA", "Brandenburg"},
    {"BRE", "Bremen"},
    {"HAM", "Hamburg"},
    {"HES", "Hessen"},
    {"MEV", "Mecklenburg-Vorpommern"},
    {"NDS", "Niedersachsen"},
    {"NRW", "Nordrhein-Westfalen"},
    {"RLP", "Rheinland-Pfalz"},
    {"SAR", "Saarland"},
    {"SAC", "Sachsen"},
    {"SAH", "Sachsen-Anhalt"},
    {"SLH", "Schleswig-Holstein"},
    {"TH\xc3\x9c", "Th\xc3\xbcringen"},
    {"WTB", "W\xc3\xbcrttemberg"},
};

} // namespace

Federations::Federations()
{
    table = QStringLiteral("Federations");
}

Federations::Federations(GemoDB* db, const QString& name)
{
    table = QStringLiteral("Federations");
    loadByName(db, name);
}

Federations::~Federations() = default;

bool Federations::createTable(GemoDB* db)
{
    // The row count comes from the array's size divided by one row's size: 17 rows.
    return createFilledTable(db, kFederations, int(sizeof kFederations / sizeof kFederations[0]),
                             QStringLiteral("LOGOS/Verband/"));
}

void Federations::readNames(GemoDB* db, QStringList& names)
{
    names.clear();
    GemoDBList<NameIcon> rows;
    // A failed read returns with names empty, because they were cleared just above.
    if (!Federations().getList(db, rows, nullptr))
        return;
    for (const NameIcon& row : rows)
        names << row.name;
}
