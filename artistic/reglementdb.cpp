/*
 * Reads a rulebook database, whose tables are made elsewhere and read by column position, and
 * turns its rows into disciplines, figure counts, code lists, follow-up moves, tactical values,
 * age classes, category names and exercises. Two caches are shared by the methods: the discipline
 * list, with a flag saying whether its records were allocated here, and the rule year taken from
 * the version text. checkDB marks both as stale, and getDisziplinen and isFrom2008 refill them on
 * their next call. Queries bind their values as parameters, and each query that fills an ItemList
 * first empties it and makes it owning.
 */
#include "artistic/reglementdb.h"

#include "db/ownschema.h"
#include "db/pointstext.h"
#include "db/textformat.h"

#include <QDate>
#include <QDebug>
#include <QVariantList>
#include <QVector>

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

namespace {

// Used when the file has no readable discipline table. The list points into
// it and never owns these.
ReglementDB::Disziplin builtInDisciplines[] = {
    {1, "1er Kunst"}, {2, "2er Kunst"}, {4, "4er Kunst"},
    {5, "4er Einrad"}, {6, "6er Kunst"}, {7, "6er Einrad"},
};

// A LIKE pattern that matches texts starting with prefix, every character
// of it taken literally (used with ESCAPE '\').
QString prefixPattern(const QString& prefix)
{
    QString escaped;
    escaped.reserve(prefix.size() + 2);
    // Each backslash, percent or underscore gets a backslash in front, so it matches only itself
    // under ESCAPE '\'. For example, the prefix "1_" becomes "1\_%".
    for (const QChar c : prefix) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    // The trailing percent sign is what turns the literal text into a prefix match.
    return escaped + QLatin1Char('%');
}

QString charText(char c)
{
    return QString(QLatin1Char(c));
}

// Cells of a damaged row may be missing: a missing one reads as empty.
QString cell(const QStringList& row, int column)
{
    // Callers read damaged rows through this, so a short row never indexes past its end.
    return column < row.size() ? row.at(column) : QString();
}

// The value as the statement would have printed it with two decimals.
double twoDecimals(double value)
{
    // Scaling by 100 and rounding before dividing drops everything past the second decimal. For
    // example, 3.456 becomes 345.6, then 346, then 3.46.
    return qRound64(value * 100.0) / 100.0;
}

} // namespace

namespace reglementdb {

// An age class from a row of "SELECT * FROM Altersklassen" whose cells
// start at first.
void readAgeClass(ReglementDB::Altersklasse& record, const QStringList& row, int first)
{
    // Column layout from first on: the age class character, the minimum age, the maximum age, one
    // column that is skipped, the quota, the gender-1 name and the other name. An empty class cell
    // is passed on as '\0'.
    const QByteArray ak = cell(row, first).toLatin1();
    record.ageClass = ageClassFromChar(ak.isEmpty() ? '\0' : ak.at(0));
    record.minAge = textToInt(cell(row, first + 1));
    record.maxAge = textToInt(cell(row, first + 2));
    record.quota = textToInt(cell(row, first + 4));
    toCharBuffer(record.nameGender1, cell(row, first + 5), sizeof record.nameGender1);
    toCharBuffer(record.nameOther, cell(row, first + 6), sizeof record.nameOther);
}

// One age class of a discipline as the category list names it.
struct ListedClass
{
    int ageClass;
    QString nameOther;
    QString nameGender1;
};

// A discipline's age classes in the list: a class repeated in the next row
// and class 0 are left out.
void addListedClass(QVector<ListedClass>& classes, const ReglementDB::Altersklasse& record)
{
    // Only the directly preceding entry is compared, and an empty list counts as ending in class
    // 0. So a leading class 0 is skipped, rows 3, 3, 5 give 3 and 5, and rows 3, 5, 3 give all
    // three.
    const int last = classes.isEmpty() ? 0 : classes.last().ageClass;
    if (record.ageClass != last)
        classes.append({record.ageClass, QString::fromUtf8(record.nameOther),
                        QString::fromUtf8(record.nameGender1)});
}

} // namespace reglementdb

ReglementDB::ReglementDB()
{
    // checkDB later accepts a file only when magic() equals this same typeNumber.
    m_expectedMagic = typeNumber;
}

ReglementDB::~ReglementDB()
{
    // The owned discipline records are deleted before the file is closed. The built-in array
    // entries are only unlinked.
    releaseDisciplines();
    if (isOpen())
        close();
}

void ReglementDB::releaseDisciplines()
{
    // Only records allocated by getDisziplinen are deleted. The static builtInDisciplines entries
    // must never go through qDeleteAll.
    if (m_disciplinesOwned)
        qDeleteAll(m_disciplines);
    m_disciplines.clear();
    // An emptied list owns nothing, so a later fall-back to the built-in entries cannot delete
    // them.
    m_disciplinesOwned = false;
}

void ReglementDB::describeOwnSchema(OwnSchema& schema) const
{
    // The base class's tables come first, then the rulebook tables, which are registered as
    // read-only.
    GemoDB::describeOwnSchema(schema);
    // Made elsewhere and read by position: their columns are the maker's.
    for (const char* table : {"Disziplinen", "Figures", "Standdrehungen", "einzeln", "Folgeuebungen",
                              "taktisch", "Altersklassen", "uebungen"})
        schema.addReadTable(QLatin1String(table));
}

bool ReglementDB::checkDB()
{
    // A file with a different magic is reported and checkDB returns false. The cache resets below
    // happen in both cases.
    const bool ours = magic() == typeNumber;
    if (!ours) {
        unlockRead(nullptr);
        qDebug("This is not a Reglement-DB\n");
    }
    // The next getDisziplinen call queries the table again instead of returning the previous
    // file's list.
    m_reloadDisciplines = true;
    // Nothing in this program writes a rulebook.
    unlockWrite(nullptr);
    // -1 marks the rule year as not yet read, so isFrom2008 parses it on demand.
    m_ruleYear = -1;
    return ours;
}

bool ReglementDB::isFrom2008()
{
    // The year is parsed once from the first 63 bytes of the version text. An unreadable date
    // stores 0, which then counts as a rulebook older than 2008.
    if (m_ruleYear == -1) {
        const QByteArray text = version().toUtf8().left(63);
        const QDate date = dateFromText(text.constData());
        m_ruleYear = date.isValid() ? date.year() : 0;
    }
    return m_ruleYear > 2007;
}

int ReglementDB::validYears()
{
    // This fills m_ruleYear when no earlier call has done so.
    if (m_ruleYear == -1)
        isFrom2008();
    // Rulebooks from 2017 stay valid for three years and those from 2020 for two. Every other
    // year, including 0 for an unreadable date, gives one year.
    switch (m_ruleYear) {
    case 2017: return 3;
    case 2020: return 2;
    default: return 1;
    }
}

QString ReglementDB::validityText()
{
    const QString text = version();
    const QDate date = dateFromText(text.toUtf8().left(63).constData());
    // The last valid year is the rulebook's year plus validYears minus one. For example, a version
    // dated 2020 gives " - 31.12.2021".
    return text + QStringLiteral(" - 31.12.%1").arg(date.year() + validYears() - 1);
}

int ReglementDB::basePoints(const ReglementDB* rulebook)
{
    // Without a rulebook there are no base points. With one, rulebooks from 2008 on give 0 and
    // older ones give 200.
    if (!rulebook)
        return 0;
    // Reading the rule year only fills a cache of the rulebook.
    return const_cast<ReglementDB*>(rulebook)->isFrom2008() ? 0 : 200;
}

int ReglementDB::athleteCount(int discipline)
{
    // Disciplines 4 and 5 both need four athletes, and 6 and 7 both need six. Any other number
    // gives 0.
    switch (discipline) {
    case 1: return 1;
    case 2: return 2;
    case 4:
    case 5: return 4;
    case 6:
    case 7: return 6;
    default: return 0;
    }
}

const QList<ReglementDB::Disziplin*>& ReglementDB::getDisziplinen()
{
    // The cached list stays valid until checkDB sets the reload flag.
    if (!m_reloadDisciplines)
        return m_disciplines;
    m_reloadDisciplines = false;
    releaseDisciplines();

    GemoDBResult result;
    // A successful query fills the list with records allocated here, which must be deleted later.
    // A failed query falls back to the six built-in entries.
    if (query("SELECT * FROM Disziplinen ORDER BY art;", &result)) {
        m_disciplinesOwned = true;
        for (const QStringList& row : qAsConst(result.rows)) {
            auto* discipline = new (std::nothrow) Disziplin;
            // When an allocation fails, the list is left empty and the reload flag stays cleared.
            // It therefore stays empty until the next checkDB.
            if (!discipline) {
                releaseDisciplines();
                m_disciplinesOwned = true;
                break;
            }
            const QByteArray number = cell(row, 0).toLatin1();
            // Only the first character of the number cell is used. An empty cell is passed as
            // '\0'.
            discipline->number = disciplineFromChar(number.isEmpty() ? '\0' : number.at(0));
            toCharBuffer(discipline->name, cell(row, 1), 63);
            m_disciplines.append(discipline);
            qDebug("got'%d' = '%s' from DB", discipline->number, discipline->name);
        }
    } else {
        for (Disziplin& discipline : builtInDisciplines)
            m_disciplines.append(&discipline);
        m_disciplinesOwned = false;
    }
    return m_disciplines;
}

int ReglementDB::getFigures(int discipline, int ageClass, int* maxOneBike, int* minOneBike)
{
    // Both outputs are zeroed first, so a caller gets 0 even when a branch below sets neither.
    if (maxOneBike)
        *maxOneBike = 0;
    if (minOneBike)
        *minOneBike = 0;

    GemoDBResult result;
    if (query(QStringLiteral("SELECT * FROM Figures WHERE diszi = ? AND ak = ?;"),
              {charText(disciplineToChar(discipline)), charText(ageClassToChar(ageClass))},
              &result)
        && !result.rows.isEmpty()) {
        // Only the first matching row counts. Column 2 holds the figure count, column 4 the
        // minimum and column 5 the maximum. A row with three or more cells ends the method here.
        const QStringList& row = result.rows.first();
        if (maxOneBike && row.size() > 5)
            *maxOneBike = textToInt(row.at(5));
        if (minOneBike && row.size() > 4)
            *minOneBike = textToInt(row.at(4));
        if (row.size() > 2)
            return textToInt(row.at(2));
    }

    // Age classes above 5 use the higher limits.
    const bool older = ageClass > 5;
    // With no usable table row, fixed values depend on the rule year. For example, a 2008 or later
    // rulebook with discipline 2 and age class 6 sets maximum 15 and minimum 8 and returns 25. An
    // older rulebook with class 3 gives 11, 9 and 18.
    if (isFrom2008()) {
        switch (discipline) {
        case 1: return older ? 30 : 25;
        case 2:
            if (maxOneBike)
                *maxOneBike = older ? 15 : 12;
            if (minOneBike)
                *minOneBike = older ? 8 : 4;
            return older ? 25 : 20;
        case 4: case 5: case 6: case 7: return 25;
        default: return -1;
        }
    }
    switch (discipline) {
    case 1: return older ? 28 : 22;
    case 2:
        if (maxOneBike)
            *maxOneBike = older ? 13 : 11;
        if (minOneBike)
            *minOneBike = older ? 11 : 9;
        return older ? 22 : 18;
    case 4: case 5: case 6: case 7: return older ? 25 : 22;
    default: return -1;
    }
}

int ReglementDB::readCodeTable(const char* table, ItemList<QString>& codes, int discipline,
                               const char* failure)
{
    // Codes from an earlier call are deleted here, and the list then owns what it receives.
    codes.resetOwning();
    GemoDBResult result;
    if (!query(QStringLiteral("SELECT * FROM %1 WHERE Nr LIKE ? ESCAPE '\\'; ")
                   .arg(QLatin1String(table)),
               {prefixPattern(charText(disciplineToChar(discipline)))}, &result)) {
        qDebug().noquote().nospace() << failure << lastError();
        return -1;
    }
    // Codes above 999 are collected, keeping at most 7 UTF-8 bytes each. Smaller values set the
    // limit to their last digit, and the last such row wins; for example, a value of 15 gives 5. A
    // failed query returns -1.
    int limit = 0;
    for (const QStringList& row : qAsConst(result.rows)) {
        const QString code = cell(row, 0);
        const int value = textToInt(code);
        if (value > 999) {
            auto* prefix = new (std::nothrow) QString(QString::fromUtf8(code.toUtf8().left(7)));
            if (!prefix) {
                // When an allocation fails, the list is emptied but the limit read so far is still
                // returned.
                codes.clear();
                break;
            }
            codes.append(prefix);
        } else {
            limit = value % 10;
        }
    }
    return limit;
}

int ReglementDB::getStanddrehungen(ItemList<QString>& codes, int discipline)
{
    // Same reading as getEinzeln, applied to the Standdrehungen table.
    return readCodeTable("Standdrehungen", codes, discipline, "getStanddrehungen failed: ");
}

int ReglementDB::getEinzeln(ItemList<QString>& codes, int discipline)
{
    return readCodeTable("einzeln", codes, discipline, "getEinzeln failed: ");
}

bool ReglementDB::getUebergaenge(ItemList<Folgeuebung>& records, int discipline)
{
    // Rows whose number starts with the discipline's code are turned into move records.
    records.resetOwning();
    GemoDBResult result;
    if (!query(QStringLiteral("SELECT * FROM Folgeuebungen WHERE Nr LIKE ? ESCAPE '\\'; "),
               {prefixPattern(charText(disciplineToChar(discipline)))}, &result)) {
        qDebug().noquote().nospace() << "getUebergänge failed: " << lastError();
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        auto* record = new (std::nothrow) Folgeuebung;
        if (!record) {
            // An allocation failure leaves an empty list, yet the method still returns true.
            records.clear();
            break;
        }
        toCharBuffer(record->code, cell(row, 0), sizeof record->code);
        // Columns 1 to 6 fill the six followers. A shorter row leaves the later slots as the
        // record was constructed.
        for (int i = 0; i < 6 && i + 1 < row.size(); ++i)
            record->followers[i] = qint16(textToInt(row.at(i + 1)));
        records.append(record);
    }
    return true;
}

bool ReglementDB::getTaktisch(ItemList<TaktikEintrag>& records, const char* code)
{
    records.resetOwning();
    const QString key = code ? QString::fromUtf8(code) : QString();
    GemoDBResult result;
    if (!query(QStringLiteral("SELECT anzahl, Ziffer FROM taktisch WHERE Nr=? ORDER BY anzahl;"),
               {key}, &result)) {
        qDebug().noquote().nospace() << "getTaktisch failed: " << lastError();
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        auto* record = new (std::nothrow) TaktikEintrag;
        if (!record) {
            records.clear();
            break;
        }
        // The query returns only the count and value columns, so each record is given the code it
        // was searched with.
        toCharBuffer(record->code, key, sizeof record->code);
        record->count = textToInt(cell(row, 0));
        record->value = pointsFromText(cell(row, 1));
        records.append(record);
    }
    return true;
}

void ReglementDB::getAltersklassen(ItemList<Altersklasse>& records, int discipline, int ageClass)
{
    records.resetOwning();
    QString sql = QStringLiteral("SELECT * FROM Altersklassen ");
    QVariantList values;
    if (discipline != 0) {
        sql += QStringLiteral(" WHERE ( diszi = ? OR diszi = ? ) ");
        values << charText(disciplineToChar(discipline)) << charText('0');
        if (ageClass != 0) {
            sql += QStringLiteral(" AND  Ak = ?");
            values << charText(ageClassToChar(ageClass));
        }
    } else if (ageClass != 0) {
        sql += QStringLiteral(" WHERE  Ak = ?");
        values << charText(ageClassToChar(ageClass));
    }
    sql += QLatin1Char(';');

    GemoDBResult result;
    // A failed query leaves the list empty without any message.
    if (!query(sql, values, &result))
        return;
    for (const QStringList& row : qAsConst(result.rows)) {
        auto* record = new (std::nothrow) Altersklasse;
        if (!record) {
            records.clear();
            return;
        }
        reglementdb::readAgeClass(*record, row, 0);
        records.append(record);
        // Without a discipline, only the first row of the result is kept.
        if (discipline == 0)
            break;
    }
}

QString ReglementDB::categoryName(int discipline, int gender, int ageClass)
{
    QString name;
    // An unknown discipline leaves the name empty, so the result then starts with a space.
    for (const Disziplin* d : getDisziplinen()) {
        if (d->number == discipline) {
            name = QString::fromUtf8(d->name);
            break;
        }
    }
    name += QLatin1Char(' ');
    ItemList<Altersklasse> classes;
    getAltersklassen(classes, discipline, ageClass);
    if (!classes.isEmpty()) {
        const Altersklasse* first = classes.first();
        // Gender 1 takes the gender-1 name. Any other gender takes the other name, and only the
        // first matching age class is used.
        name += QString::fromUtf8(gender == 1 ? first->nameGender1 : first->nameOther);
    }
    return name;
}

QString ReglementDB::categoryNameFromKey(int key)
{
    int discipline = 0;
    int gender = 0;
    int ageClass = 0;
    splitCategoryKey(&discipline, &gender, &ageClass, key);
    return categoryName(discipline, gender, ageClass);
}

void ReglementDB::categoryList(ItemList<GemoDBString>& entries)
{
    entries.resetOwning();
    const QList<Disziplin*>& disciplines = getDisziplinen();
    if (disciplines.isEmpty())
        return;

    // Each discipline's classes are those getAltersklassen gives it. The
    // table is read once for all of them (a read per discipline froze the
    // program on a rulebook with many rows): the engine compares each row
    // as that query's condition does, once per discipline code, and sets
    // the code's bit in the row's first cell. Discipline 0 takes the first
    // row of the table.
    constexpr int noBit = -1;
    int bitOfCode[8];
    std::fill(std::begin(bitOfCode), std::end(bitOfCode), noBit);
    // The bitOfCode slot comes from the discipline character's distance from '0'.
    const auto codeIndex = [](int number) { return disciplineToChar(number) - '0'; };
    QStringList matches;
    QVariantList values;
    bool discipline0 = false;
    for (const Disziplin* d : disciplines) {
        if (d->number == 0) {
            discipline0 = true;
            continue;
        }
        // Disciplines that map to the same code share one bit and one class list.
        int& bit = bitOfCode[codeIndex(d->number)];
        if (bit != noBit)
            continue;
        bit = matches.size();
        // Each distinct code adds one term. For example, with two codes the first column reads
        // "(...) * 1 + (...) * 2", and a row that matches both conditions gets 3.
        matches << QStringLiteral("(( diszi = ? OR diszi = ? ) IS 1) * %1").arg(1 << bit);
        values << charText(disciplineToChar(d->number)) << charText('0');
    }
    std::vector<QVector<reglementdb::ListedClass>> classesOfBit(size_t(matches.size()));
    QVector<reglementdb::ListedClass> classesOf0;
    // When only discipline 0 is listed, a constant 0 still fills column 0, so readAgeClass at
    // offset 1 stays aligned.
    const QString sql = QStringLiteral("SELECT %1, * FROM Altersklassen;")
                            .arg(matches.isEmpty() ? QStringLiteral("0") : matches.join(QStringLiteral(" + ")));
    GemoDBResult result;
    if (query(sql, values, &result)) {
        Altersklasse record;
        for (const QStringList& row : qAsConst(result.rows)) {
            // Column 0 is the bit sum, so the age class cells start at column 1.
            reglementdb::readAgeClass(record, row, 1);
            const int bits = textToInt(cell(row, 0));
            for (size_t bit = 0; bit < classesOfBit.size(); ++bit)
                if (bits & (1 << bit))
                    reglementdb::addListedClass(classesOfBit[bit], record);
        }
        // This matches getAltersklassen with discipline 0, which keeps only the table's first row.
        if (discipline0 && !result.rows.isEmpty()) {
            reglementdb::readAgeClass(record, result.rows.first(), 1);
            reglementdb::addListedClass(classesOf0, record);
        }
    } else if (discipline0) {
        // A table without a diszi column still gives discipline 0 its row.
        ItemList<Altersklasse> records;
        getAltersklassen(records, 0, 0);
        if (!records.isEmpty())
            reglementdb::addListedClass(classesOf0, *records.first());
    }
    // The query rows are freed before the entries are built.
    result.clear();

    for (const Disziplin* d : disciplines) {
        const QVector<reglementdb::ListedClass>& classes =
            d->number == 0 ? classesOf0 : classesOfBit[size_t(bitOfCode[codeIndex(d->number)])];
        if (classes.isEmpty())
            continue;
        const QString prefix = QString::fromUtf8(d->name) + QLatin1Char(' ');
        for (const reglementdb::ListedClass& c : classes) {
            // Each class adds two entries, first with the other name under gender 2 and then with
            // the gender-1 name under gender 1.
            entries.append(std::make_unique<GemoDBString>(prefix + c.nameOther,
                                                          categoryKey(d->number, 2, c.ageClass)));
            entries.append(std::make_unique<GemoDBString>(prefix + c.nameGender1,
                                                          categoryKey(d->number, 1, c.ageClass)));
        }
    }
}

bool ReglementDB::getUebungen(QList<Uebung>& out, const UebungFilter* filter)
{
    out.clear();
    // Without a filter, every exercise is returned, ordered by number.
    QString sql = QStringLiteral("SELECT Nr, Text, Ziffer FROM ") + QStringLiteral("uebungen");
    QVariantList values;
    if (filter) {
        sql += QStringLiteral(" WHERE Nr LIKE ");
        sql += QStringLiteral("? ESCAPE '\\' ");
        // A number prefix takes priority over the discipline. A discipline outside 1 to 7 turns
        // into the prefix "0".
        if (!filter->numberPrefix.isEmpty()) {
            values << prefixPattern(filter->numberPrefix);
        } else {
            const int discipline =
                filter->discipline >= 1 && filter->discipline <= 7 ? filter->discipline : 0;
            values << prefixPattern(QString::number(discipline));
        }
        if (!filter->textPrefix.isEmpty()) {
            sql += QStringLiteral("AND Text LIKE ? ESCAPE '\\' ");
            values << prefixPattern(filter->textPrefix);
            qDebug().noquote().nospace() << "Querytext=" << filter->textPrefix << "->" << sql;
        }
        // A value of 0 means the bound is unset. An exact value overrides the range, both bounds
        // give BETWEEN, and a single bound gives >= or <=. Every bound is rounded to two decimals.
        if (filter->exactValue != 0) {
            sql += QStringLiteral("AND Ziffer = ? ");
            values << twoDecimals(filter->exactValue);
        } else if (filter->minValue != 0) {
            if (filter->maxValue != 0) {
                sql += QStringLiteral("AND Ziffer BETWEEN ? and ? ");
                values << twoDecimals(filter->minValue) << twoDecimals(filter->maxValue);
            } else {
                sql += QStringLiteral("AND Ziffer >= ? ");
                values << twoDecimals(filter->minValue);
            }
        } else if (filter->maxValue != 0) {
            sql += QStringLiteral("AND Ziffer <= ? ");
            values << twoDecimals(filter->maxValue);
        }
    }
    sql += QStringLiteral(" ORDER BY Nr;");

    GemoDBResult result;
    if (!query(sql, values, &result)) {
        qDebug().noquote().nospace() << "getUebungen failed: " << lastError();
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        // The Ziffer cell is read through pointsFromText and divided by 100.
        Uebung exercise(cell(row, 0), cell(row, 1), pointsFromText(cell(row, 2)) / 100.0);
        // An exercise without text is logged but still added to the result.
        if (exercise.text.isEmpty())
            qDebug().noquote() << exercise.number << "no data";
        out.append(exercise);
    }
    return true;
}
