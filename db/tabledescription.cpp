#include "db/tabledescription.h"

#include "db/gemodb.h"
#include "db/textformat.h"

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
        const bool number = value.userType() == QMetaType::Int || value.userType() == QMetaType::LongLong;
        terms << condition.column + QLatin1Char(' ') + condition.comparison + QLatin1Char(' ')
                + (number ? value.toString() : sqlLiteral(value.toString()));
    }
    return select(terms, orderBy);
}

QString TableDescription::select(const QStringList& terms, const QString& orderBy) const
{
    QString sql = QStringLiteral("SELECT * FROM ") + m_table;
    if (!terms.isEmpty())
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql + QLatin1Char(';');
}

bool TableDescription::replace(GemoDB* db, const QVariantList& values, int* newId) const
{
    if (newId)
        *newId = -1;
    return db->exec(replaceSql(), values, newId);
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
