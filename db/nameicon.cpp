/*
 * Implements the shared row operations of the name/icon tables; each entry carries its own table
 * name. Reads go through getList, which binds an id or name filter and reads the Icon column only
 * up to a length limit, marking longer icons as withheld; read, idOfName and loadByName build on
 * it. Writes go through TableDescription with the bound rowValues, while insertSql only builds and
 * logs a literal statement kept in sql. update keeps the stored icon when the entry has no new one
 * and its stored one was not read.
 */
#include "db/nameicon.h"

#include "pictures/encodedpicture.h"
#include "db/gemodb.h"
#include "pictures/picturereader.h"
#include "db/tabledescription.h"
#include "db/textformat.h"

#include <QDebug>
#include <QFile>

namespace {

// The column order matches tableDefinition and rowValues (ID, Name, LongName, Icon), with ID as
// the key.
TableDescription describe(const QString& table)
{
    return TableDescription(table, "ID", {"ID", "Name", "LongName", "Icon"});
}

} // namespace

NameIcon::NameIcon()
{
    clear();
}

NameIcon::~NameIcon() = default;

void NameIcon::clear()
{
    icon.clear();
    iconWithheld = false;
    // A cleared or new entry counts as having read its icon, so an empty icon on it is stored as
    // empty rather than kept.
    iconRead = true;
    name.clear();
    longName.clear();
    id = 0;
}

bool NameIcon::isValid() const
{
    // Either name suffices; the id and icon are not looked at.
    return !name.isEmpty() || !longName.isEmpty();
}

bool NameIcon::createTable(GemoDB* db)
{
    // An entry without a table name creates nothing.
    if (table.isEmpty())
        return false;
    return db->exec(tableDefinition());
}

QString NameIcon::tableDefinition() const
{
    return QStringLiteral("CREATE TABLE %1 ( ID INTEGER PRIMARY KEY,Name     "
                          "VARCHAR(32),LongName VARCHAR(32),Icon     BLOB ) ;")
        .arg(table);
}

bool NameIcon::ensureTable(GemoDB* db)
{
    if (table.isEmpty())
        return false;
    if (db->tableExists(table))
        return true;
    return createTable(db);
}

void NameIcon::setName(const QString& text)
{
    name = text.simplified();
}

void NameIcon::setLongName(const QString& text)
{
    longName = text.simplified();
}

bool NameIcon::isEqual(const NameIcon& other) const
{
    return id == other.id && name == other.name && longName == other.longName
        && icon == other.icon;
}

const QString& NameIcon::insertSql()
{
    sql = QStringLiteral("INSERT OR REPLACE INTO ") + table + QStringLiteral(" VALUES ( ");
    // An id below 1 becomes NULL so the engine assigns the key.
    sql += id < 1 ? QStringLiteral("NULL") : QString::number(id);
    sql += QStringLiteral(", ") + sqlQuoted(name);
    sql += QStringLiteral(", ") + sqlQuoted(longName);
    sql += QStringLiteral(", \"") + icon.storedText() + QLatin1Char('"');
    sql += QStringLiteral(" );");
    // The statement is only logged and kept in sql; insert and update run bound values instead.
    qDebug().noquote() << sql;
    return sql;
}

// The row as stored: the names in their sqlSafe form, as insertSql shows them.
QVariantList NameIcon::rowValues() const
{
    return {id < 1 ? QVariant() : QVariant(id), sqlSafe(name), sqlSafe(longName),
            icon.storedText()};
}

int NameIcon::insert(GemoDB* db)
{
    // Reset first, so rowValues binds NULL and the result stays 0 unless replace writes the new
    // id.
    id = 0;
    insertSql();
    describe(table).replace(db, rowValues(), &id);
    return id;
}

bool NameIcon::update(GemoDB* db)
{
    if (id < 1)
        return false;
    insertSql();
    // An entry whose icon was withheld or not read, and that has no new icon, updates only its
    // other columns.
    if (keepsStoredIcon())
        return describe(table).updateKeeping(db, rowValues(), QStringLiteral("Icon"));
    return describe(table).replace(db, rowValues());
}

bool NameIcon::remove(GemoDB* db)
{
    if (id < 1)
        return false;
    const bool ok = describe(table).remove(db, id);
    if (ok)
        clear();
    return ok;
}

bool NameIcon::getList(GemoDB* db, GemoDBList<NameIcon>& out, const NameIcon* filter, PictureColumn icons) const
{
    out.clear();
    QList<TableDescription::Condition> conditions;
    // An id above 0 wins over the name; a filter with neither adds no condition and matches all
    // rows.
    if (filter) {
        if (filter->id > 0)
            conditions.append({QStringLiteral("ID"), filter->id});
        else if (!filter->name.isEmpty())
            // Names are stored after sqlSafe; the filter takes the same form.
            conditions.append({QStringLiteral("Name"), sqlSafe(filter->name)});
    }

    // An icon too long for the reader is not even read (see iconWithheld).
    GemoDBResult layout;
    if (!db->tableLayout(table.toUtf8().constData(), &layout))
        return false;
    QVariantList values;
    for (const TableDescription::Condition& condition : qAsConst(conditions))
        values << condition.value;
    GemoDBResult result;
    // -1 when icons are skipped; the limit applies to the Icon column only.
    const qint64 longest = icons == PictureColumn::Read ? EncodedPicture::maxStoredLength : -1;
    if (!db->query(describe(table).boundedSelectSql(layout.columnNames, QStringLiteral("Icon"), longest, conditions),
                   values, &result))
        return false;
    for (const QStringList& row : result.rows) {
        NameIcon entry;
        entry.table = table;
        entry.iconRead = icons == PictureColumn::Read;
        // Columns are taken by position and only when present, so a shorter row leaves the
        // defaults.
        if (row.size() > 0)
            entry.id = textToInt(row.at(0));
        if (row.size() > 1)
            entry.name = row.at(1);
        if (row.size() > 2)
            entry.longName = row.at(2);
        if (TableDescription::isWithheld(layout.columnNames, row, 3, QStringLiteral("Icon"))) {
            entry.iconWithheld = true;
            PictureReader::logRefusal("icon", "stored value longer than a picture may have");
        } else if (row.size() > 3) {
            // Kept packed: the decoding program unpacks it where it is shown.
            entry.icon = RecordPicture::fromStoredText(row.at(3));
        }
        out.QList<NameIcon>::append(entry);
    }
    return true;
}

bool NameIcon::read(GemoDB* db, NameIcon& out, int id, PictureColumn iconColumn) const
{
    if (id < 1)
        return false;
    NameIcon filter;
    filter.id = id;
    GemoDBList<NameIcon> found;
    // Exactly one row must match; otherwise it returns false and out is left untouched.
    if (!getList(db, found, &filter, iconColumn) || found.size() != 1)
        return false;
    const NameIcon& row = found.first();
    out.icon = row.icon;
    out.iconWithheld = row.iconWithheld;
    out.iconRead = row.iconRead;
    out.table = row.table;
    out.id = row.id;
    // The row was built fresh in getList, so its sql is empty.
    out.sql = row.sql;
    out.name = row.name;
    out.longName = row.longName;
    return true;
}

int NameIcon::idOfName(GemoDB* db, const QString& shortName) const
{
    // The same row loadByName takes.
    NameIcon filter;
    filter.setName(shortName);
    // An empty name would add no filter and match every row, so it answers 0 instead.
    if (filter.name.isEmpty())
        return 0;
    GemoDBList<NameIcon> found;
    if (!getList(db, found, &filter, PictureColumn::Skipped) || found.isEmpty())
        return 0;
    return found.first().id;
}

StoredPictureCell NameIcon::iconCell(int id) const
{
    return {table.toUtf8(), "Icon", id, "icon"};
}

bool NameIcon::createFilledTable(GemoDB* db, const char* const (*rows)[2], int count,
                                 const QString& logoFolder)
{
    // The qualified call skips the virtual override, so a subclass's createTable that calls this
    // is not entered again.
    if (!NameIcon::createTable(db))
        return false;
    NameIcon entry;
    entry.table = table;
    for (int i = 0; i < count; ++i) {
        entry.clear();
        entry.setName(QString::fromUtf8(rows[i][0]));
        entry.setLongName(QString::fromUtf8(rows[i][1]));
        // E.g. logoFolder "logos/" and name "GER" give logos/GER.png; the folder is joined as
        // given, with no separator added.
        QFile file(logoFolder + entry.name + QStringLiteral(".png"));
        if (file.exists() && file.open(QIODevice::ReadOnly))
            entry.icon = file.readAll();
        // A built-in row that cannot be stored does not stop the others.
        entry.insert(db);
    }
    // True once the table exists, whatever the inserts returned.
    return true;
}

void NameIcon::loadByName(GemoDB* db, const QString& shortName)
{
    setName(shortName);
    GemoDBList<NameIcon> found;
    // The entry itself serves as the filter after setName; with no match or a failed read it is
    // cleared, its table and sql kept.
    if (!getList(db, found, this, PictureColumn::Read) || found.isEmpty()) {
        clear();
        return;
    }
    const NameIcon& row = found.first();
    id = row.id;
    setName(row.name);
    setLongName(row.longName);
    icon = row.icon;
    iconWithheld = row.iconWithheld;
}
