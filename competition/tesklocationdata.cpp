/*
 * Keeps venue records in the TeskLocation table and compares them. Setters collapse whitespace,
 * and validate() records missing required fields as bits. isSame, isSimilar and merge judge and
 * join records that may name one hall. Writes, reads and deletes all go through one
 * TableDescription, whose columns rowOf fills with texts in their sqlSafe form; select compares
 * filter names in that same form. insertSql only renders a statement into sql, and remove keeps
 * any venue a match group still points at, checking and deleting inside one transaction.
 */
#include "competition/tesklocationdata.h"

#include "competition/teskdb.h"
#include "competition/teskmatchgroup.h"
#include "db/tabledescription.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QCoreApplication>
#include <QDebug>

namespace tesklocationdata {

const char* const kTable = "TeskLocation";

// One text holds the other, ignoring case, in the form the table keeps.
bool eitherContains(const QString& a, const QString& b)
{
    // An empty text is held by every text, so a venue without street or city never fails this test
    // on that field.
    const QString sa = sqlSafe(a);
    const QString sb = sqlSafe(b);
    return sa.contains(sb, Qt::CaseInsensitive) || sb.contains(sa, Qt::CaseInsensitive);
}

bool equalIgnoringCase(const QString& a, const QString& b)
{
    return sqlSafe(a).compare(sqlSafe(b), Qt::CaseInsensitive) == 0;
}

QString quoted(const QString& text)
{
    return QStringLiteral(", ") + sqlQuoted(text);
}

const TableDescription& venueTable()
{
    // Column order ID, Club, Name, Code, City, Street, Phone; rowOf, the row indexes in select and
    // tableDefinition all follow it.
    static const TableDescription table(kTable, "ID",
                                        {"ID", "Club", "Name", "Code", "City", "Street", "Phone"});
    return table;
}

// The row as stored: the texts in their sqlSafe form, as insertSql shows them.
QVariantList rowOf(const TeskLocationData& venue)
{
    // An id below 1 is stored as NULL, never as 0 or a negative key; club is a number and is
    // written as it is.
    return {venue.id < 1 ? QVariant() : QVariant(venue.id), venue.club, sqlSafe(venue.name),
            sqlSafe(venue.code), sqlSafe(venue.city), sqlSafe(venue.street), sqlSafe(venue.phone)};
}

// A group keeps its venue id as an option of its own area.
constexpr int venueOption = TeskMatchGroup::locationOption;

} // namespace tesklocationdata

TeskLocationData::TeskLocationData()
{
    clear();
}

void TeskLocationData::clear()
{
    name.clear();
    street.clear();
    code.clear();
    city.clear();
    phone.clear();
    club = 0;
    id = 0;
}

// simplified trims and turns each inner run of whitespace into one space: "  North   Hall "
// becomes "North Hall". select sets the fields directly and bypasses this.
void TeskLocationData::setName(const QString& text) { name = text.simplified(); }
void TeskLocationData::setStreet(const QString& text) { street = text.simplified(); }
void TeskLocationData::setCode(const QString& text) { code = text.simplified(); }
void TeskLocationData::setCity(const QString& text) { city = text.simplified(); }
void TeskLocationData::setPhone(const QString& text) { phone = text.simplified(); }

bool TeskLocationData::validate()
{
    // Cleared on every call, so bits from an earlier check never survive. Code and phone are
    // optional; club 0 with an empty city gives 1 | 8 = 9.
    errorFlags = 0;
    if (club < 1)
        errorFlags |= ClubMissing;
    if (name.isEmpty())
        errorFlags |= NameMissing;
    if (street.isEmpty())
        errorFlags |= StreetMissing;
    if (city.isEmpty())
        errorFlags |= CityMissing;
    return errorFlags == 0;
}

bool TeskLocationData::operator==(const TeskLocationData& other) const
{
    // Exact and case-sensitive on every field, id included; isSame and isSimilar ignore the id.
    return id == other.id && club == other.club && name == other.name && street == other.street
        && city == other.city && code == other.code && phone == other.phone;
}

bool TeskLocationData::isSame(const TeskLocationData& other) const
{
    return club == other.club && tesklocationdata::equalIgnoringCase(name, other.name)
        && tesklocationdata::equalIgnoringCase(city, other.city)
        && tesklocationdata::eitherContains(street, other.street);
}

bool TeskLocationData::isSimilar(const TeskLocationData& other) const
{
    // Looser than isSame, since the street is not looked at: "Hall" and "North Hall" of the same
    // club are similar because one name holds the other.
    return club == other.club && tesklocationdata::eitherContains(name, other.name)
        && tesklocationdata::eitherContains(city, other.city);
}

bool TeskLocationData::merge(const TeskLocationData& other, bool overwrite, QString* changes)
{
    // Only a similar venue is merged, and name and club are never taken over.
    if (!isSimilar(other))
        return false;
    struct Field
    {
        QString* own;
        const QString* theirs;
        const char* label;
    };
    const Field fields[] = {
        {&street, &other.street, "<b>Street:</b>  "},
        {&city, &other.city, "<b>City:</b>  "},
        {&code, &other.code, "<b>Code:</b>  "},
        {&phone, &other.phone, "<b>Phone:</b>  "},
    };
    bool taken = false;
    for (const Field& field : fields) {
        // An empty field of the other venue never erases one here, and equal values are neither
        // taken nor reported.
        if (field.theirs->isEmpty() || *field.theirs == *field.own)
            continue;
        // Without overwrite, a differing value only goes into the report: own street A and their
        // street B add a line "Street: A --> B".
        if (overwrite || field.own->isEmpty()) {
            *field.own = *field.theirs;
            taken = true;
        } else if (changes) {
            // The report is rich text: the venue texts come from imports.
            *changes += QLatin1String(field.label) + field.own->toHtmlEscaped()
                + QStringLiteral(" --> ") + field.theirs->toHtmlEscaped() + QStringLiteral("<br>\n");
        }
    }
    if (changes)
        qDebug() << "TeskLocationData.merge" << *changes;
    // Reported conflicts do not count; only fields actually copied make this true.
    return taken;
}

const QString& TeskLocationData::insertSql()
{
    // Builds the statement text only, columns in table order, with NULL for an id below 1; insert
    // and update write through the table description, not through this text.
    sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(tesklocationdata::kTable)
        + QStringLiteral(" VALUES ( ") + (id < 1 ? QStringLiteral("NULL") : QString::number(id))
        + QStringLiteral(", ") + QString::number(club) + QStringLiteral(" ")
        + tesklocationdata::quoted(name) + tesklocationdata::quoted(code)
        + tesklocationdata::quoted(city) + tesklocationdata::quoted(street)
        + tesklocationdata::quoted(phone) + QStringLiteral(" );");
    return sql;
}

int TeskLocationData::insert(TeskDB* db)
{
    // Zeroed first, so the row always goes in as a new record, even from one that had an id; the
    // result is whatever replace leaves in id.
    id = 0;
    insertSql();
    tesklocationdata::venueTable().replace(db, tesklocationdata::rowOf(*this), &id);
    return id;
}

bool TeskLocationData::update(TeskDB* db)
{
    // Without an id there is no row to replace.
    if (id < 1)
        return false;
    insertSql();
    return tesklocationdata::venueTable().replace(db, tesklocationdata::rowOf(*this));
}

bool TeskLocationData::createTable(TeskDB* db)
{
    // An existing table is left as it is, whatever its columns.
    if (db->tableExists(QLatin1String(tesklocationdata::kTable)))
        return true;
    return db->exec(tableDefinition());
}

QString TeskLocationData::tableDefinition()
{
    return QStringLiteral("CREATE TABLE %1 ( ID       INTEGER PRIMARY KEY,Club     INTEGER,"
                          "Name     VARCHAR(32),Code     VARCHAR(10),City     VARCHAR(32),"
                          "Street   VARCHAR(32),Phone    VARCHAR(32) ) ;")
        .arg(QLatin1String(tesklocationdata::kTable));
}

bool TeskLocationData::upgradeTable(TeskDB* db)
{
    if (db->tableExists(QLatin1String(tesklocationdata::kTable)))
        return true;
    return createTable(db);
}

bool TeskLocationData::remove(TeskDB* db, int id)
{
    if (id == 0)
        return false;
    // A removed venue would leave its groups pointing at nothing, so a venue
    // still in use stays. Check and removal form one unit: no group can take
    // the venue in between.
    TransactionGuard transaction(db);
    QStringList users;
    // Lists the competitions whose match groups carry this id as their venue option; a failed
    // lookup returns false before anything is removed.
    if (!db->competitionsWithOption(TeskDB::OptionLevel::MatchGroup, tesklocationdata::venueOption,
                                    id, &users))
        return false;
    if (!users.isEmpty()) {
        db->restoreError(QCoreApplication::translate(
                             "TeskLocationData",
                             "Die Spielstätte wird noch in Spielgruppen dieser Wettbewerbe "
                             "verwendet: %1")
                             .arg(users.join(QStringLiteral(", "))));
        return false;
    }
    // The && stops at a failed removal, so commit runs only after the row is gone.
    return tesklocationdata::venueTable().remove(db, id) && transaction.commit();
}

bool TeskLocationData::select(TeskDB* db, GemoDBList<TeskLocationData>& out,
                              const TeskLocationData* filter)
{
    out.clear();
    // The name comes from the user or an import: compared in the form the
    // table stores it.
    QList<TableDescription::Condition> conditions;
    // One rule applies: a non-zero id alone; else the club, narrowed by the name when one is
    // given; else the name alone. No filter, or one with id, club and name all empty, selects
    // every row.
    if (filter) {
        if (filter->id != 0) {
            conditions.append({QStringLiteral("ID"), filter->id});
        } else if (filter->club != 0) {
            conditions.append({QStringLiteral("Club"), filter->club});
            if (!filter->name.isEmpty())
                conditions.append({QStringLiteral("Name"), sqlSafe(filter->name)});
        } else if (!filter->name.isEmpty()) {
            conditions.append({QStringLiteral("Name"), sqlSafe(filter->name)});
        }
    }
    GemoDBResult result;
    if (!tesklocationdata::venueTable().select(db, conditions, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        TeskLocationData venue;
        // Indexes follow the column order of venueTable; texts come back as stored, in their
        // sqlSafe form.
        venue.id = textToInt(row.value(0));
        venue.club = textToInt(row.value(1));
        venue.name = row.value(2);
        venue.code = row.value(3);
        venue.city = row.value(4);
        venue.street = row.value(5);
        venue.phone = row.value(6);
        // Calls the QList base append directly, not any append of GemoDBList.
        out.QList<TeskLocationData>::append(venue);
    }
    return true;
}

const char* duplicateWord(const TeskLocationData&)
{
    return "Location";
}

QString duplicateName(const TeskLocationData& venue)
{
    return venue.name;
}

bool readLocation(TeskDB* db, TeskLocationData& out, int id)
{
    // Id 0 is refused, and zero or several matching rows also leave out untouched.
    if (id == 0)
        return false;
    TeskLocationData filter;
    filter.id = id;
    GemoDBList<TeskLocationData> rows;
    if (!TeskLocationData::select(db, rows, &filter) || rows.size() != 1)
        return false;
    out = rows.first();
    return true;
}
