/*
 * Builds the SQL text for one record table and runs it through GemoDB with the values bound. The
 * replace and delete statements are built once in the constructor. Select texts are assembled per
 * call from Conditions by whereAndOrder, which joins the terms with AND, adds ORDER BY and the
 * closing semicolon. boundedSelectSql lists the stored columns but puts a CASE in the picture
 * column's place. fileLayout and affinityOf read the file's declared column types, and readBack
 * uses them to predict the texts a select returns for values about to be written.
 */
#include "db/tabledescription.h"

#include "db/gemodb.h"
#include "db/textformat.h"

// There is one mark per column, in m_columns order, so replace's values must follow that order.
// For example, columns {id, name} give "INSERT OR REPLACE INTO t ( id, name ) VALUES ( ?, ? );".
// The table and column names go in as given.
TableDescription::TableDescription(const QString& table, const char* idColumn,
                                   std::initializer_list<const char*> columns)
    : m_table(table)
    , m_idColumn(QString::fromLatin1(idColumn))
{
    QStringList marks;
    for (const char* column : columns) {
        m_columns << QString::fromLatin1(column);
        marks << QStringLiteral("?");
    }
    m_replaceSql = QStringLiteral("INSERT OR REPLACE INTO %1 ( %2 ) VALUES ( %3 );")
                       .arg(m_table, m_columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    m_removeSql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?;").arg(m_table, m_idColumn);
}

// Only the column and comparison enter the text; select binds the values in the same order as the
// conditions.
QString TableDescription::selectSql(const QList<Condition>& conditions, const QString& orderBy) const
{
    QStringList terms;
    for (const Condition& condition : conditions)
        terms << condition.column + QLatin1Char(' ') + condition.comparison + QStringLiteral(" ?");
    return select(terms, orderBy);
}

QString TableDescription::selectText(const QList<Condition>& conditions, const QString& orderBy) const
{
    QStringList terms;
    for (const Condition& condition : conditions) {
        const QVariant& value = condition.value;
        // Only Int and LongLong are written as plain digits; every other value, doubles included,
        // goes through sqlLiteral on its string form.
        const bool number = value.userType() == QMetaType::Int || value.userType() == QMetaType::LongLong;
        terms << condition.column + QLatin1Char(' ') + condition.comparison + QLatin1Char(' ')
                + (number ? value.toString() : sqlLiteral(value.toString()));
    }
    return select(terms, orderBy);
}

// Terms {a = ?, b > ?} with orderBy "name" give " WHERE a = ? AND b > ? ORDER BY name;", and with
// neither only ";" is returned.
QString TableDescription::whereAndOrder(const QStringList& terms, const QString& orderBy)
{
    QString sql;
    if (!terms.isEmpty())
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql + QLatin1Char(';');
}

QString TableDescription::select(const QStringList& terms, const QString& orderBy) const
{
    return QStringLiteral("SELECT * FROM ") + m_table + whereAndOrder(terms, orderBy);
}

QString TableDescription::boundedSelectSql(const QStringList& storedColumns, const QString& pictureColumn,
                                           qint64 longest, const QList<Condition>& conditions,
                                           const QString& orderBy, const QString& moreTerms) const
{
    // The names come from the file's layout: quoted as names, never SQL.
    // The bound is the program's own number, written in.
    QStringList terms;
    bool bounded = false;
    for (const QString& column : storedColumns) {
        const QString quoted = sqlName(column);
        // Only the first column matching pictureColumn, compared without case, is replaced; any
        // later column of that name is listed plainly.
        if (!bounded && column.compare(pictureColumn, Qt::CaseInsensitive) == 0) {
            bounded = true;
            // A literal NULL keeps one result cell per stored column, so the cell indexes still
            // match storedColumns.
            if (longest < 0) {
                terms << QStringLiteral("NULL");
                continue;
            }
            // typeof tells NULL apart without measuring the value, and length is asked once. With
            // longest 1000, a 1500-character value comes back as '-'.
            terms << QStringLiteral("CASE WHEN typeof(%1) = 'null' THEN NULL WHEN length(%1) <= %2 THEN %1 "
                                    "ELSE '%3' END")
                         .arg(quoted, QString::number(longest), withheldMark());
        } else {
            terms << quoted;
        }
    }
    // moreTerms goes after the stored columns, so the indexes isWithheld relies on stay unchanged.
    if (!moreTerms.isEmpty())
        terms << moreTerms;
    QStringList conditionTerms;
    for (const Condition& condition : conditions)
        conditionTerms << condition.column + QLatin1Char(' ') + condition.comparison + QStringLiteral(" ?");
    return QStringLiteral("SELECT ") + terms.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_table
        + whereAndOrder(conditionTerms, orderBy);
}

bool TableDescription::replace(GemoDB* db, const QVariantList& values, int* newId) const
{
    // newId stays -1 unless exec writes a row id into it.
    if (newId)
        *newId = -1;
    return db->exec(replaceSql(), values, newId);
}

bool TableDescription::updateKeeping(GemoDB* db, const QVariantList& values, const QString& keptColumn) const
{
    QStringList assignments;
    QVariantList bound;
    // The loop starts at 1 because values[0] is the id, which is bound last for the WHERE. For
    // example, columns {id, name, logo} with logo kept give "UPDATE t SET name = ? WHERE id = ?;"
    // bound to {name, id}.
    for (int column = 1; column < m_columns.size() && column < values.size(); ++column) {
        if (m_columns.at(column).compare(keptColumn, Qt::CaseInsensitive) == 0)
            continue;
        assignments << m_columns.at(column) + QStringLiteral(" = ?");
        bound << values.at(column);
    }
    // value(0) gives an invalid QVariant when values is empty.
    bound << values.value(0);
    return db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?;")
                        .arg(m_table, assignments.join(QStringLiteral(", ")), m_idColumn),
                    bound);
}

bool TableDescription::remove(GemoDB* db, int id) const
{
    return db->exec(removeSql(), {id});
}

bool TableDescription::select(GemoDB* db, const QList<Condition>& conditions, GemoDBResult* result,
                              const QString& orderBy) const
{
    QVariantList values;
    values.reserve(conditions.size());
    for (const Condition& condition : conditions)
        values << condition.value;
    return db->query(selectSql(conditions, orderBy), values, result);
}

bool TableDescription::selectIds(GemoDB* db, const QList<int>& ids, GemoDBResult* result) const
{
    // The engine takes a bounded number of values per statement.
    constexpr int idsPerStatement = 500;
    // Rows from every statement are appended after this clear; the column names and types come
    // from the last statement. For example, 1200 ids run as statements of 500, 500 and 200. Empty
    // ids return true with nothing read. A failed statement returns false, and the rows of earlier
    // statements stay in result.
    result->clear();
    for (int first = 0; first < ids.size(); first += idsPerStatement) {
        const QList<int> part = ids.mid(first, idsPerStatement);
        QVariantList values;
        values.reserve(part.size());
        for (int id : part)
            values << id;
        QStringList marks;
        marks.reserve(part.size());
        for (int i = 0; i < part.size(); ++i)
            marks << QStringLiteral("?");
        GemoDBResult read;
        const QString term = m_idColumn + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        if (!db->query(select({term}, QString()), values, &read))
            return false;
        result->columnNames = read.columnNames;
        result->columnTypes = read.columnTypes;
        result->rows += read.rows;
    }
    return true;
}

namespace {

// A text a select gives back exactly as it went in: no NUL (a select ends
// a text there), nothing the decoding takes away or replaces.
bool comesBackAsIs(const QString& text)
{
    // The loop rejects NUL, every surrogate (so any character beyond the BMP), U+FEFF and U+FFFD
    // through U+FFFF.
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0 || c.isSurrogate() || u == 0xfeff || u >= 0xfffd)
            return false;
    }
    return true;
}

// One value as readBack gives it from a column that keeps texts as given
// or may make numbers of them; false where not known.
bool readBackOne(const QVariant& value, bool keepsTexts, QString& out)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        // NULL reads as no text.
        out = QString();
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
        out = QString::number(value.toLongLong());
        return true;
    case QMetaType::QString: {
        // A column of numbers would store a text that reads as a number
        // as that number, and give back its own digits.
        const QString text = value.toString();
        bool number = false;
        // In a column that may convert, a text that parses as a number after trimming, such as "
        // 42 ", is refused, since the file would give back the number's own digits.
        if (!keepsTexts)
            text.trimmed().toDouble(&number);
        if (number)
            return false;
        // Bound as UTF-8, read back through the same decoding a select
        // runs (an empty text reads as none).
        out = text.isEmpty() ? QString() : comesBackAsIs(text) ? text : decodeText(text.toUtf8());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

TableDescription::Affinity TableDescription::affinityOf(const QString& declaredType)
{
    // The engine's rules, in their order.
    const QString type = declaredType.toUpper();
    // Order decides. "FLOATING POINT" contains INT and so is Integer before REAL is looked for. A
    // blank type is Blob, and "DECIMAL(10,2)" falls through to Numeric.
    if (type.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (type.contains(QLatin1String("BLOB")) || type.trimmed().isEmpty())
        return Affinity::Blob;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA"))
        || type.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

TableDescription::Layout TableDescription::fileLayout(GemoDB* db, QList<Affinity>& affinities) const
{
    affinities.clear();
    // Asked of the schema, not by a select of the table: nothing that
    // counts the table's reads sees it.
    GemoDBResult layout;
    // In table_info rows, cell 1 is the column name and cell 2 its declared type. A null db or a
    // failed query gives Unknown.
    if (!db || !db->query(QStringLiteral("PRAGMA main.table_info(%1);").arg(sqlName(m_table)), &layout))
        return Layout::Unknown;
    // A count mismatch returns with affinities still empty.
    if (layout.rows.size() != m_columns.size())
        return Layout::Other;
    for (int cell = 0; cell < m_columns.size(); ++cell) {
        const QStringList& column = layout.rows.at(cell);
        // Names are compared without case; on a mismatch, the partly filled list is cleared.
        if (column.size() < 3 || column.at(1).compare(m_columns.at(cell), Qt::CaseInsensitive) != 0) {
            affinities.clear();
            return Layout::Other;
        }
        affinities << affinityOf(column.at(2));
    }
    return Layout::Known;
}

bool TableDescription::readBack(const QVariantList& values, const QList<Affinity>& affinities, QStringList& texts)
{
    // Values and affinities pair one to one. On false, texts may keep the entries made before the
    // refused cell.
    texts.clear();
    if (values.size() != affinities.size())
        return false;
    texts.reserve(values.size());
    QString text;
    for (int cell = 0; cell < values.size(); ++cell) {
        const QVariant& value = values.at(cell);
        const Affinity affinity = affinities.at(cell);
        const int type = value.userType();
        const bool whole = type == QMetaType::Int || type == QMetaType::LongLong;
        // A whole number in a column of reals reads back with a point.
        if (whole && affinity == Affinity::Real)
            return false;
        // Text and Blob columns keep a bound text as given; Integer, Real and Numeric columns may
        // turn it into a number.
        const bool keepsTexts = affinity == Affinity::Text || affinity == Affinity::Blob;
        if (!readBackOne(value, keepsTexts, text))
            return false;
        texts << text;
    }
    return true;
}

