/*
 * Holds the built-in list of nations as pairs of a short code and a display name. createTable
 * hands this list to createFilledTable, with a logo folder path, to fill a new table. readNames
 * returns the stored names and falls back to the list's codes when the table cannot be read or is
 * empty. Both constructors set the table name; the second then loads one entry by its short name.
 */
#include "db/nations.h"

namespace {

// UNK stands before UKR: the stored ids of existing files depend on it.
const char* const kNations[][2] = {
    {"ARM", "Armenia"},
    {"AUS", "Australia"},
    {"AUT", "Austria"},
    {"BEL", "Belgium"},
    {"BRA", "Brazil"},
    {"CAN", "Canada"},
    {"CRO", "Croatia"},
    {"CZE", "Czech Republic"},
    {"DEN", "Denmark"},
    {"ESP", "Spain"},
    {"FRA", "France"},
    {"GBR", "Great Britain"},
    {"GER", "Germany"},
    {"GRE", "Greece"},
    {"HKG", "Hong Kong, China"},
    {"HUN", "Hungary"},
    {"IRL", "Ireland"},
    {"ITA", "Italy"},
    {"JPN", "Japan"},
    {"LIE", "Lichtenstein"},
    {"LUX", "Luxembourg"},
    {"MAC", "Macao, China"},
    {"MAS", "Malaysia"},
    {"NED", "Netherlands"},
    {"NOR", "Norway"},
    {"PER", "Peru"},
    {"POL", "Poland"},
    {"POR", "Portugal"},
    {"ROU", "Romania"},
    {"SIN", "Singapore"},
    {"SUI", "Switzerland"},
    {"SVK", "Slovakia"},
    {"TUR", "Turkey"},
    {"UNK", "UNKNOWN"},
    {"UKR", "Ukraine"},
    {"USA", "United States of Amerika"},
};

// The number of rows in the list: the array's size divided by one row's size of two pointers, so
// 36 here, and it follows any row added or removed.
const int kNationCount = int(sizeof kNations / sizeof kNations[0]);

} // namespace

Nations::Nations()
{
    table = QStringLiteral("Nations");
}

Nations::Nations(GemoDB* db, const QString& name)
{
    table = QStringLiteral("Nations");
    // The constructor does not report whether loadByName found the entry.
    loadByName(db, name);
}

Nations::~Nations() = default;

bool Nations::createTable(GemoDB* db)
{
    return createFilledTable(db, kNations, kNationCount, QStringLiteral("LOGOS/Nationen/"));
}

void Nations::readNames(GemoDB* db, QStringList& names)
{
    names.clear();
    GemoDBList<NameIcon> rows;
    // A temporary Nations reads the rows; a failed read and an empty table both lead to the
    // fallback below.
    if (Nations().getList(db, rows, nullptr) && !rows.isEmpty()) {
        for (const NameIcon& row : rows)
            names << row.name;
        return;
    }
    // The fallback gives codes, not full names, in list order, with UNK before UKR.
    defaultCodes(names);
}

void Nations::defaultCodes(QStringList& codes)
{
    codes.clear();
    for (int i = 0; i < kNationCount; ++i)
        codes << QString::fromUtf8(kNations[i][0]);
}
