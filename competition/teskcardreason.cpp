/*
 * Keeps referee card reasons in the "CardReason" table through one shared description of its
 * columns ID, type and text. insert and update write the row from rowOf with a replace, and first
 * rebuild the sql member with the matching statement text. select turns the non-zero fields of a
 * filter reason into column conditions. createTable creates the table once and seeds default
 * reasons, storing each yellow-card reason a second time as a yellow-red one. readCardReason
 * fetches a single reason by its key.
 */
#include "competition/teskcardreason.h"

#include "competition/teskdb.h"
#include "db/tabledescription.h"
#include "db/textformat.h"

#include <QCoreApplication>

namespace teskcardreason {

const char* const kTable = "CardReason";

const TableDescription& reasonTable()
{
    // Built once on the first call and shared by every method here; "ID" is the key column.
    static const TableDescription table(kTable, "ID", {"ID", "type", "text"});
    return table;
}

// The row as stored: the text in its sqlSafe form, as statement() shows it.
QVariantList rowOf(const TeskCardReason& reason)
{
    // An id below 1 is written as NULL, so the table gives the row a new key instead of replacing
    // one.
    return {reason.id < 1 ? QVariant() : QVariant(reason.id), reason.type, sqlSafe(reason.text)};
}

} // namespace teskcardreason

TeskCardReason::TeskCardReason(int type)
    : QObject(nullptr)
    , type(type)
{
    // Only text and id are emptied, so the type passed in is kept.
    clear();
}

TeskCardReason::TeskCardReason(const TeskCardReason& other)
    : QObject(nullptr)
    , text(other.text)
    , id(other.id)
    , type(other.type)
{
}

// sql is not copied, and the QObject base is left alone, since QObject cannot be copied.
TeskCardReason& TeskCardReason::operator=(const TeskCardReason& other)
{
    text = other.text;
    id = other.id;
    type = other.type;
    return *this;
}

TeskCardReason::~TeskCardReason() = default;

void TeskCardReason::clear()
{
    text.clear();
    id = 0;
}

bool TeskCardReason::isValid() const
{
    // For example, a reason with text "Foulspiel" and type 4 is invalid, and so is type 1 with
    // empty text.
    return !text.isEmpty() && type >= YellowCard && type <= RedCard;
}

void TeskCardReason::setText(const QString& value)
{
    // Whitespace is trimmed and collapsed, so "  Foul   spiel " is stored as "Foul spiel".
    text = value.simplified();
}

void TeskCardReason::setType(int value)
{
    if (value >= YellowCard && value <= RedCard)
        type = value;
}

QString TeskCardReason::typeName() const
{
    switch (type) {
    case YellowCard: return tr("gelbe Karte");
    case YellowRedCard: return tr("gelb-rote Karte");
    case RedCard: return tr("rote Karte");
    // Any type outside 1 to 3 gives an empty name.
    default: return QString();
    }
}

bool TeskCardReason::operator==(const TeskCardReason& other) const
{
    // The sql text is not compared, so two reasons that differ only in their last statement are
    // equal.
    return id == other.id && type == other.type && text == other.text;
}

const QString& TeskCardReason::statement()
{
    // For id 0, type 1 and text Foulspiel this gives: INSERT OR REPLACE INTO CardReason VALUES (
    // NULL, 1 , "Foulspiel" );
    sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(teskcardreason::kTable)
        + QStringLiteral(" VALUES ( ")
        + (id < 1 ? QStringLiteral("NULL") : QString::number(id)) + QStringLiteral(", ")
        + QString::number(type) + QStringLiteral(" ") + QStringLiteral(", \"") + sqlSafe(text)
        + QStringLiteral("\"") + QStringLiteral(" );");
    return sql;
}

int TeskCardReason::insert(TeskDB* db)
{
    // Zeroing id makes the row go in as new, and replace then writes the assigned key back into
    // id.
    id = 0;
    statement();
    teskcardreason::reasonTable().replace(db, teskcardreason::rowOf(*this), &id);
    return id;
}

bool TeskCardReason::update(TeskDB* db)
{
    // Only a reason that already has a stored key can be updated.
    if (id < 1)
        return false;
    statement();
    return teskcardreason::reasonTable().replace(db, teskcardreason::rowOf(*this));
}

bool TeskCardReason::remove(TeskDB* db, int id)
{
    // Key 0 is refused without touching the table.
    if (id == 0)
        return false;
    return teskcardreason::reasonTable().remove(db, id);
}

bool TeskCardReason::select(TeskDB* db, GemoDBList<TeskCardReason>& out,
                            const TeskCardReason* filter)
{
    out.clear();
    // Filter fields that are zero add no condition, and a null filter selects every row.
    QList<TableDescription::Condition> conditions;
    if (filter) {
        if (filter->id != 0)
            conditions.append({QStringLiteral("ID"), filter->id});
        if (filter->type != 0)
            conditions.append({QStringLiteral("type"), filter->type});
    }
    GemoDBResult result;
    if (!teskcardreason::reasonTable().select(db, conditions, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        TeskCardReason reason;
        // A row with fewer columns leaves the missing fields at 0 or empty, and textToInt converts
        // the stored text.
        reason.id = row.size() > 0 ? textToInt(row.at(0)) : 0;
        reason.type = row.size() > 1 ? textToInt(row.at(1)) : 0;
        reason.text = row.size() > 2 ? row.at(2) : QString();
        // The plain list append keeps the stored id.
        out.QList<TeskCardReason>::append(reason);
    }
    return true;
}

bool TeskCardReason::selectByType(TeskDB* db, GemoDBList<TeskCardReason>& out, int type)
{
    // With type 0 the filter has no conditions, so every reason is returned.
    const TeskCardReason filter(type);
    return select(db, out, &filter);
}

QString TeskCardReason::tableDefinition()
{
    return QStringLiteral("CREATE TABLE %1 ( ID       INTEGER PRIMARY KEY,type     INTEGER,"
                          "text     VARCHAR(128) ) ;")
        .arg(QLatin1String(teskcardreason::kTable));
}

bool TeskCardReason::createTable(TeskDB* db)
{
    // An existing table is left as it is, so the defaults are seeded only once.
    if (db->tableExists(QLatin1String(teskcardreason::kTable)))
        return true;
    if (!db->exec(tableDefinition()))
        return false;
    struct Default
    {
        int type;
        const char* text;
    };
    static const Default defaults[] = {
        {1, "Reklamieren"},
        {1, "Foulspiel"},
        {1, "Ball wegschlagen"},
        {1, "Unerlaubtes Verlassen des Spielfeldes"},
        {1, "Ungebührliches Benehmen"},
        {3, "Beleidigung des Kommissärs"},
        {3, "Tätlichkeit gegen Spieler"},
        {3, "Tätlichkeit gegen Kommissär"},
        {3, "grobes Foulspiel"},
    };
    for (const Default& entry : defaults) {
        TeskCardReason reason(entry.type);
        reason.setText(QString::fromUtf8(entry.text));
        reason.insert(db);
        // Every yellow-card reason serves the yellow-red card as well.
        if (entry.type == 1) {
            // insert sets id to 0 again, so this adds a second row of type 2 rather than replacing
            // the yellow-card row.
            reason.type = 2;
            reason.insert(db);
        }
    }
    return true;
}

bool TeskCardReason::upgradeTable(TeskDB* db)
{
    if (db->tableExists(QLatin1String(teskcardreason::kTable)))
        return true;
    // With the same existence check as createTable, an upgrade only creates the table when it is
    // missing.
    return createTable(db);
}

bool readCardReason(TeskDB* db, TeskCardReason& out, int id)
{
    if (id < 1)
        return false;
    TeskCardReason filter;
    filter.id = id;
    GemoDBList<TeskCardReason> rows;
    // Exactly one matching row is required; otherwise out is left unchanged.
    if (!TeskCardReason::select(db, rows, &filter) || rows.size() != 1)
        return false;
    out.text = rows.first().text;
    out.id = rows.first().id;
    out.type = rows.first().type;
    return true;
}
