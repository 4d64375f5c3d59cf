/*
 * Reads and writes rows of the clubs table, compares clubs by a name key and merges them. getClubs
 * reads the file's column layout, adds a last select cell whose bits mark the NULL cells, bounds
 * the logo column when logos are read, and passes each row to readRow, which keeps the cells as
 * read in m_readRow. On insert or update, rowValues builds the sqlSafe values and then puts back
 * each cell that keepsReadCell finds unchanged, so untouched fields are rewritten exactly as read.
 * update uses updateKeeping to leave the file's logo alone when storeKeepsLogo says so, and
 * m_written holds the values of the last successful store.
 */
#include "db/club.h"

#include "pictures/encodedpicture.h"
#include "db/gemodb.h"
#include "pictures/picturereader.h"
#include "db/tabledescription.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>

namespace club {

// The table name, used in every statement here and in the TableDescription.
const char* const kTable = "vereine";

// The cells of a row, in the table's column order.
enum Cell {
    // Each value is both an index into a row list and a bit position in the NULL mask: cell i is
    // bit 1 << i, so Nation (11) is 2048 and Logo (12) is 4096. CellCount (13) bounds both.
    IdCell,
    NameCell,
    FederationCell,
    NumberCell,
    ContactNameCell,
    PostcodeCell,
    CityCell,
    StreetCell,
    PhoneCell,
    EmailCell,
    FaxCell,
    NationCell,
    LogoCell,
    CellCount
};

// The record's text of a plain text cell; nullptr for the others.
const QString* cellText(const Club& club, int cell)
{
    // ID, contact name and logo fall to the default: keepsReadCell compares the contact name and
    // the logo by their own rules, and rowValues never asks about ID.
    switch (cell) {
    case NameCell: return &club.name;
    case FederationCell: return &club.federation;
    case NumberCell: return &club.number;
    case PostcodeCell: return &club.contact.postcode;
    case CityCell: return &club.contact.city;
    case StreetCell: return &club.contact.street;
    case PhoneCell: return &club.contact.phone;
    case EmailCell: return &club.contact.email;
    case FaxCell: return &club.contact.fax;
    case NationCell: return &club.nation;
    default: return nullptr;
    }
}

// A select term whose value has bit i set when cell i of the row is NULL;
// empty when no cell is in its expected place. Only cells in their
// expected place are asked for.
QString nullCellsTerm(const GemoDBResult& layout)
{
    // The expected column names in cell order, the same list as clubTable. A cell gets a term only
    // when the file's column at that position has this name.
    static const char* const columns[CellCount] = {"ID",  "Name", "Verband", "Nummer", "Fachwart",
                                                   "PLZ", "Ort",  "Str",     "Tel",    "Email",
                                                   "Fax", "Nation", "Logo"};
    QStringList terms;
    // A file with fewer columns, such as an older one without Nation or Logo, gets terms only for
    // the columns it has.
    const int cells = qMin(layout.columnNames.size(), int(CellCount));
    // The ID cell is skipped, so bit 0 is never set.
    for (int cell = NameCell; cell < cells; ++cell) {
        const QLatin1String column(columns[cell]);
        // Case-insensitive: a column named "nation" still matches. A shifted or renamed column
        // gives no term, so its bit stays 0 and its cell reads as non-NULL.
        if (layout.columnNames.at(cell).compare(column, Qt::CaseInsensitive) == 0)
            // By its type: the engine reads a text whole to compare it.
            terms << QStringLiteral("(typeof(%1) = 'null') * %2").arg(column).arg(1u << cell);
    }
    // With Nation NULL and Logo present the sum contains "(typeof(Nation) = 'null') * 2048 +
    // (typeof(Logo) = 'null') * 4096", which gives 2048.
    return terms.join(QStringLiteral(" + "));
}

const TableDescription& clubTable()
{
    // Built once, on first use. The column list follows the Cell order.
    static const TableDescription table(kTable, "ID",
                                        {"ID", "Name", "Verband", "Nummer", "Fachwart", "PLZ", "Ort",
                                         "Str", "Tel", "Email", "Fax", "Nation", "Logo"});
    return table;
}

QString quoted(const QString& text)
{
    // The leading comma separates each value after the ID in insertSql.
    return QStringLiteral(", ") + sqlQuoted(text);
}

// One report line; the values are outside text and are escaped for HTML.
void reportLine(QString* report, const QString& label, const QString& own, const QString& other)
{
    // A merge without a report passes nullptr and records nothing.
    if (!report)
        return;
    *report += QStringLiteral("<b>") + label + QStringLiteral("</b>  ") + own.toHtmlEscaped()
        + QStringLiteral(" --> ") + other.toHtmlEscaped() + QStringLiteral("<br>\n");
}

// A field's name in the report, in the user's language.
QString label(const char* text)
{
    return QCoreApplication::translate("Club", text);
}

// The text rule of a merge for one field; true when the field was taken over.
bool mergeText(QString& own, const QString& other, bool overwrite, QString* report,
               const QString& label)
{
    // An empty value from the other club never replaces this one, not even with overwrite. An
    // equal value counts as no change.
    if (other.isEmpty() || other == own)
        return false;
    // Own "RV Ost" and other "RV Ost e.V." without overwrite: nothing is taken over, and the
    // report gets "<b>Name:</b>  RV Ost --> RV Ost e.V.".
    if (overwrite || own.isEmpty()) {
        own = other;
        return true;
    }
    reportLine(report, label, own, other);
    return false;
}

QStringList numbersOf(const QString& text)
{
    // Digit groups in order of appearance: "RV 1910 Nord 2" gives ["1910", "2"].
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QStringList numbers;
    auto it = digits.globalMatch(text);
    while (it.hasNext())
        numbers << it.next().captured(0);
    return numbers;
}

bool alterIfMissing(GemoDB* db, const QStringList& columns, const char* column, const char* sql)
{
    // An exact, case-sensitive name match means the column is already present, which counts as
    // success.
    if (columns.contains(QString::fromLatin1(column)))
        return true;
    // The statement holds %1 for the table name.
    const QString statement = QString::fromLatin1(sql).arg(QLatin1String(kTable));
    qDebug() << "ALTER Club";
    qDebug().noquote() << statement;
    return db->exec(statement);
}

} // namespace club

Club::Club()
{
    // The constructor delegates to clear so the defaults are kept in one place.
    clear();
}

void Club::clear()
{
    name.clear();
    nameKey.clear();
    m_nameNumbers.clear();
    federation.clear();
    nation.clear();
    number.clear();
    id = 0;
    lastError = 0;
    contact.clear();
    // Placed after contact.clear() so the bit is set on the emptied contact.
    contact.attributes |= 8;
    logo.clear();
    // A club not read from a row has no cells to keep, so keepsReadCell is false for every cell.
    m_readRow.clear();
    m_readLogo.clear();
    m_logoWithheld = false;
    // A fresh club has no stored logo to keep, so storeKeepsLogo is false and a store writes its
    // logo, which is empty here.
    m_logoRead = true;
}

void Club::readRow(const QStringList& row, quint32 nullCells, bool logoWithheld, PictureColumn logoColumn)
{
    // Cleared first so fields missing from a short row stay empty.
    clear();
    m_logoWithheld = logoWithheld;
    m_logoRead = logoColumn == PictureColumn::Read;
    // Cells past CellCount are ignored. In a shorter row the missing cells are neither read nor
    // kept in m_readRow.
    const int cells = qMin(row.size(), int(club::CellCount));
    for (int cell = 0; cell < cells; ++cell)
        m_readRow << ((nullCells & (1u << cell)) ? QVariant() : QVariant(row.at(cell)));
    // Cells missing from a short row read as empty text.
    auto text = [&row, cells](int cell) { return cell < cells ? row.at(cell) : QString(); };
    id = textToInt(text(club::IdCell));
    name = text(club::NameCell);
    federation = text(club::FederationCell);
    number = text(club::NumberCell);
    // The name cell holds one text; the record keeps first and last name.
    contact.setName(text(club::ContactNameCell));
    contact.postcode = text(club::PostcodeCell);
    contact.city = text(club::CityCell);
    contact.street = text(club::StreetCell);
    contact.phone = text(club::PhoneCell);
    contact.email = text(club::EmailCell);
    contact.fax = text(club::FaxCell);
    nation = text(club::NationCell);
    // Kept packed: the decoding program unpacks it where it is shown.
    logo = RecordPicture::fromStoredText(text(club::LogoCell));
    // The copy as read lets keepsReadCell tell later whether the logo was changed.
    m_readLogo = logo;
}

bool Club::storeKeepsLogo() const
{
    // A club read with PictureColumn::Skipped has m_logoRead false. While its logo is empty this
    // gives true, and update keeps the file's logo. After giveLogo, even of an empty logo, it
    // gives false.
    return (m_logoWithheld || !m_logoRead) && logo.isEmpty();
}

RecordPicture Club::writtenLogo(const QVariantList& written)
{
    // value() gives an invalid QVariant for a missing index, so a short list yields no logo.
    const QString text = written.value(club::LogoCell).toString();
    return text.isEmpty() ? RecordPicture() : RecordPicture::fromStoredText(text);
}

bool Club::fromWrittenRow(GemoDB* db, const QVariantList& written, Club& out)
{
    // Only a complete row with an assigned id is accepted.
    if (written.size() != club::CellCount || written.at(club::IdCell).toInt() < 1)
        return false;
    QVariantList values = written;
    quint32 nullCells = 0;
    // Invalid values are the NULL cells, as rowValues gives them. Their bits are set from NameCell
    // on, as in nullCellsTerm.
    for (int cell = club::NameCell; cell < values.size(); ++cell) {
        if (!values.at(cell).isValid())
            nullCells |= 1u << cell;
    }
    // Read without its logo: the cell empty, whether it is NULL kept.
    values[club::LogoCell] = QVariant();
    QStringList texts;
    if (!db || !db->writtenRowReadBack(club::clubTable(), values, texts))
        return false;
    // Read as Skipped, so m_logoRead is false and the result keeps the stored logo on a store,
    // like a club listed without logos.
    out.readRow(texts, nullCells, false, PictureColumn::Skipped);
    return true;
}

void Club::takeStoredLogo(const RecordPicture& stored)
{
    logo = stored;
    m_readLogo = stored;
    // m_readRow may be shorter, or empty for a club not read from a row; then only the fields are
    // set.
    if (club::LogoCell < m_readRow.size())
        m_readRow[club::LogoCell] = stored.isEmpty() ? QVariant() : QVariant(stored.storedText());
    m_logoRead = true;
    m_logoWithheld = false;
}

void Club::giveLogo(const RecordPicture& given)
{
    // m_readLogo is left as read, so a given logo equal to the stored one keeps the stored cell.
    logo = given;
    m_logoRead = true;
    m_logoWithheld = false;
}

bool Club::keepsReadCell(int cell) const
{
    // Cells that were never read count as changed, so rowValues writes the record's value.
    if (cell >= m_readRow.size())
        return false;
    // A NULL cell gives empty text, so it counts as kept while the field is empty, and NULL is
    // written back.
    const QString read = m_readRow.at(cell).toString();
    switch (cell) {
    case club::ContactNameCell: {
        // Split again as on reading: the same names give the same text.
        Person asRead;
        asRead.setName(read);
        // The parts are compared, not the text, so a name stored in another form than displayName
        // builds is kept as stored.
        return asRead.firstName == contact.firstName && asRead.lastName == contact.lastName;
    }
    case club::LogoCell:
        // Compares packing and bytes, not the stored text. False whenever the logo was not read.
        return m_logoRead && m_readLogo.packing() == logo.packing() && m_readLogo.bytes() == logo.bytes();
    default: {
        const QString* own = club::cellText(*this, cell);
        // The record's text was read raw, so an unchanged field equals its cell, while the written
        // form would go through sqlSafe.
        return own && *own == read;
    }
    }
}

void Club::setName(const QString& text)
{
    // simplified() trims the name and collapses its inner whitespace. The key is cleared so the
    // next comparison rebuilds it from the new name.
    name = text.simplified();
    nameKey.clear();
}

void Club::buildKey() const
{
    // The key is cached, and m_nameNumbers is built along with it. setName and a merged name clear
    // the key.
    if (!nameKey.isEmpty())
        return;
    static const QRegularExpression dropped(QStringLiteral("[ 1234567890.]"));
    const QString simple = name.simplified();
    // "RV Nordstadt 1910 e.V." loses spaces, digits and dots: "RVNordstadteV" before sqlSafe, with
    // numbers ["1910"].
    nameKey = sqlSafe(QString(simple).remove(dropped));
    m_nameNumbers = club::numbersOf(simple);
}

bool Club::isSame(const Club& other) const
{
    buildKey();
    other.buildKey();
    // Keys are compared case-insensitively.
    if (nameKey.compare(other.nameKey, Qt::CaseInsensitive) != 0)
        return false;
    // A founding year may be missing on one side ("RV Nordstadt 1910 e.V."
    // and "RV Nordstadt e.V."); clubs whose names carry different numbers
    // ("RV 1910", "RV 1920") are different clubs.
    return m_nameNumbers.isEmpty() || other.m_nameNumbers.isEmpty()
        || m_nameNumbers == other.m_nameNumbers;
}

bool Club::isSimilar(const Club& other) const
{
    if (isSame(other))
        return true;
    // Both keys were built by isSame above. "RVNordstadt" lies within "RVNordstadteV", so those
    // clubs are similar.
    if (nameKey.contains(other.nameKey, Qt::CaseInsensitive)
        || other.nameKey.contains(nameKey, Qt::CaseInsensitive))
        return true;
    // The fuzzy comparison runs only when neither key contains the other.
    return fuzzyMatch(nameKey, other.nameKey, 80.0, 3, Qt::CaseInsensitive);
}

bool Club::isEqual(const Club& other) const
{
    // The contact is compared only by displayName, so differing address fields do not make clubs
    // unequal.
    return id == other.id && name == other.name && federation == other.federation
        && nation == other.nation && number == other.number
        && contact.displayName() == other.contact.displayName() && logo == other.logo;
}

bool Club::merge(const Club& other, bool overwrite, QString* report)
{
    // A club that is not similar is left untouched, and the merge returns false.
    if (!isSimilar(other))
        return false;
    bool changed = false;
    if (club::mergeText(name, other.name, overwrite, report,
                        club::label(QT_TRANSLATE_NOOP("Club", "Name:")))) {
        // A new name makes the cached key stale.
        nameKey.clear();
        changed = true;
    }
    changed |= club::mergeText(federation, other.federation, overwrite, report,
                                club::label(QT_TRANSLATE_NOOP("Club", "Verband:")));
    changed |= club::mergeText(nation, other.nation, overwrite, report,
                                club::label(QT_TRANSLATE_NOOP("Club", "Nation:")));
    changed |= club::mergeText(number, other.number, overwrite, report,
                                club::label(QT_TRANSLATE_NOOP("Club", "Nummer:")));
    // Follows the text rule, but a conflict is reported as one line without the values.
    if (!other.logo.isEmpty() && other.logo != logo) {
        if (overwrite || logo.isEmpty()) {
            logo = other.logo;
            changed = true;
        } else if (report) {
            *report += QCoreApplication::translate("Club", "<b>Logo</b> ist geändert") + QStringLiteral("<br>\n");
        }
    }
    QString contactReport;
    // The contact always merges, into its own report, so that it can appear under a "Kontakt:"
    // heading.
    const bool contactChanged = contact.merge(other.contact, overwrite, &contactReport);
    if (report) {
        if (!contactReport.isEmpty())
            *report += QStringLiteral("<p>") + QCoreApplication::translate("Club", "Kontakt:")
                       + QStringLiteral("<br>") + contactReport;
        // Logged only when a report was asked for.
        qDebug() << "Club.merge" << *report;
    }
    // Callers store the club when the merge changed it; a change of the
    // club's own fields counts as much as one of its contact.
    return changed || contactChanged;
}

const QString& Club::insertSql()
{
    // The statement is kept in sql. insert and update build it, but they store the values of
    // rowValues.
    sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(club::kTable)
        + QStringLiteral(" VALUES ( ");
    // An id below 1 gives NULL, which makes SQLite assign a new INTEGER PRIMARY KEY.
    sql += id < 1 ? QStringLiteral("NULL") : QString::number(id);
    sql += club::quoted(sqlSafe(name));
    sql += club::quoted(sqlSafe(federation));
    sql += club::quoted(sqlSafe(number));
    sql += club::quoted(sqlSafe(contact.displayName()));
    sql += club::quoted(sqlSafe(contact.postcode));
    sql += club::quoted(sqlSafe(contact.city));
    sql += club::quoted(sqlSafe(contact.street));
    sql += club::quoted(sqlSafe(contact.phone));
    sql += club::quoted(sqlSafe(contact.email));
    sql += club::quoted(sqlSafe(contact.fax));
    sql += club::quoted(sqlSafe(nation));
    // The logo's stored text is quoted without sqlSafe, unlike the texts.
    sql += club::quoted(logo.storedText());
    sql += QStringLiteral(" );");
    return sql;
}

// The row as stored: the texts in their sqlSafe form, as the statement
// text of insertSql shows them.
// A cell still holding the value read from it is written back as read.
QVariantList Club::rowValues() const
{
    QVariantList values = {id < 1 ? QVariant() : QVariant(id), sqlSafe(name), sqlSafe(federation),
                           sqlSafe(number), sqlSafe(contact.displayName()), sqlSafe(contact.postcode),
                           sqlSafe(contact.city), sqlSafe(contact.street), sqlSafe(contact.phone),
                           sqlSafe(contact.email), sqlSafe(contact.fax), sqlSafe(nation),
                           logo.storedText()};
    // Starts at NameCell: the id always comes from the record.
    for (int cell = club::NameCell; cell < club::CellCount; ++cell) {
        if (keepsReadCell(cell))
            values[cell] = m_readRow.at(cell);
    }
    return values;
}

int Club::insert(GemoDB* db)
{
    // The id is reset so that replace adds a new row. replace writes the new id back into id.
    id = 0;
    insertSql();
    QVariantList values = rowValues();
    m_written.clear();
    club::clubTable().replace(db, values, &id);
    // On failure id stays 0 and m_written stays empty.
    if (id > 0) {
        values[club::IdCell] = id;
        m_written = values;
    }
    return id;
}

bool Club::update(GemoDB* db)
{
    // Without an id there is no row to update; the call fails with lastError set.
    if (id < 1) {
        lastError = 9;
        return false;
    }
    insertSql();
    const QVariantList values = rowValues();
    m_written.clear();
    // updateKeeping leaves the Logo column as the file has it, which is why writtenRow's logo cell
    // may differ from the file.
    const bool written = storeKeepsLogo()
        ? club::clubTable().updateKeeping(db, values, QStringLiteral("Logo"))
        : club::clubTable().replace(db, values);
    if (written)
        m_written = values;
    return written;
}

const QSize& Club::logoSize()
{
    // Built once and returned by reference.
    static const QSize size(300, 300);
    return size;
}

const char* duplicateWord(const Club&)
{
    return "Verein";
}

QString duplicateName(const Club& club)
{
    return club.name;
}

QString Club::tableDefinition()
{
    // Column order matches Cell and clubTable. Nation and Logo are the columns the upgrade adds to
    // older files.
    return QStringLiteral("CREATE TABLE %1 ( ID       INTEGER PRIMARY KEY,Name     VARCHAR(32),Verband  "
                          "VARCHAR(32),Nummer   VARCHAR(16),Fachwart VARCHAR(32),PLZ      "
                          "VARCHAR(10),Ort      VARCHAR(32),Str      VARCHAR(32),Tel      "
                          "VARCHAR(32),Email    VARCHAR(64),Fax      VARCHAR(32),Nation   VARCHAR "
                          "(4),Logo     BLOB ) ;")
        .arg(QLatin1String(club::kTable));
}

bool createVereineTable(GemoDB* db)
{
    // An existing table is upgraded rather than created.
    if (db->tableExists(QLatin1String(club::kTable)))
        return upgradeVereineTable(db);
    return db->exec(Club::tableDefinition());
}

bool upgradeVereineTable(GemoDB* db)
{
    GemoDBResult layout;
    // Fails when the layout cannot be read.
    if (!db->tableLayout(club::kTable, &layout))
        return false;
    bool ok = club::alterIfMissing(db, layout.columnNames, "Nation",
                             "ALTER TABLE %1 ADD COLUMN Nation VARCHAR (4);");
    // The logo column is added also when the nation column failed.
    ok = club::alterIfMissing(db, layout.columnNames, "Logo", "ALTER TABLE %1 ADD COLUMN Logo BLOB;") && ok;
    return ok;
}

bool getClubs(GemoDB* db, GemoDBList<Club>& out, const Club* filter, int order, PictureColumn logos)
{
    // out is emptied first, so it stays empty on failure.
    out.clear();
    QList<TableDescription::Condition> conditions;
    if (filter) {
        // An id of 0 means no id condition.
        if (filter->id != 0)
            conditions.append({QStringLiteral("ID"), filter->id});
        // The stored texts went through sqlSafe, so the filter's do too.
        if (!filter->name.isEmpty())
            conditions.append({QStringLiteral("Name"), sqlSafe(filter->name)});
        if (!filter->number.isEmpty())
            conditions.append({QStringLiteral("Nummer"), sqlSafe(filter->number)});
    }
    QString orderBy;
    // Any other order, 0 included, leaves orderBy empty.
    switch (order) {
    case 1: orderBy = QStringLiteral("Name"); break;
    case 2: orderBy = QStringLiteral("Verband"); break;
    case 3: orderBy = QStringLiteral("PLZ"); break;
    default: break;
    }

    // The rows as stored, with a last cell telling which cells are NULL (a
    // store must leave those NULL: columns added to an older file); a logo
    // too long to be read at all is left in the file.
    GemoDBResult layout;
    if (!db->tableLayout(club::kTable, &layout))
        return false;
    QString nullCells = club::nullCellsTerm(layout);
    // "0" keeps the last select cell, with every cell read as non-NULL.
    if (nullCells.isEmpty())
        nullCells = QStringLiteral("0");
    // When logos are read, the logo column is bounded by EncodedPicture::maxStoredLength;
    // otherwise -1 is passed.
    const QString sql =
        club::clubTable().boundedSelectSql(layout.columnNames, QStringLiteral("Logo"),
                                           logos == PictureColumn::Read ? EncodedPicture::maxStoredLength : -1,
                                           conditions, orderBy, QStringLiteral("(%1)").arg(nullCells));
    QVariantList values;
    // The condition values are bound in the order the conditions were appended.
    for (const TableDescription::Condition& condition : qAsConst(conditions))
        values << condition.value;

    GemoDBResult result;
    if (!db->query(sql, values, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        Club club;
        // An empty row gives an empty club.
        if (row.isEmpty()) {
            club.readRow(row, 0);
            out.QList<Club>::append(club);
            continue;
        }
        // Drops the last cell, the NULL mask.
        QStringList cells = row.mid(0, row.size() - 1);
        const bool withheld =
            TableDescription::isWithheld(layout.columnNames, cells, club::LogoCell, QStringLiteral("Logo"));
        if (withheld) {
            // The withheld text is cleared so it is not taken as a picture. readRow is told the
            // logo was withheld, so a store keeps it.
            cells[club::LogoCell].clear();
            PictureReader::logRefusal("club logo", "stored value longer than a picture may have");
        }
        // A mask cell "2048" marks Nation as NULL.
        club.readRow(cells, row.last().toUInt(), withheld, logos);
        out.QList<Club>::append(club);
    }
    return true;
}

int countClubs(GemoDB* db)
{
    return db->count(club::kTable);
}

bool getClub(GemoDB* db, Club& out, int id, PictureColumn logo)
{
    if (id == 0)
        return false;
    Club filter;
    filter.id = id;
    GemoDBList<Club> found;
    // Anything other than exactly one row is a failure.
    if (!getClubs(db, found, &filter, 0, logo) || found.size() != 1)
        return false;
    out = found.first();
    return true;
}

StoredPictureCell clubLogoCell(int id)
{
    return {club::kTable, "Logo", id, "club logo"};
}

LogoPart readClubLogoPart(GemoDB* db, int id, int maxBytes, StoredPictureText& text)
{
    return readStoredPicturePart(db, clubLogoCell(id), maxBytes, text);
}

bool deleteVerein(GemoDB* db, int id)
{
    // An id of 0 is refused.
    if (id == 0)
        return false;
    return club::clubTable().remove(db, id);
}

bool deleteAllVereine(GemoDB* db)
{
    // The delete and its commit run inside the guard, and either failing returns false.
    TransactionGuard transaction(db);
    if (!db->exec(QStringLiteral("DELETE FROM %1;").arg(QLatin1String(club::kTable))) || !transaction.commit())
        return false;
    // Gives the space back to the file system; a failure (inside a caller's
    // transaction) loses nothing and is not reported.
    const QString error = db->lastError();
    // restoreError puts the earlier error back, so a failing VACUUM does not replace it.
    if (!db->exec("VACUUM;"))
        db->restoreError(error);
    return true;
}

const TableDescription& Club::table()
{
    return club::clubTable();
}
