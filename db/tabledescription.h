#pragma once
// The layout of one record table (name, id column, all columns in stored
// order) and the statements the record writers run on it. Every value goes
// in bound, so no stored or searched text ever becomes part of SQL text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>

class GemoDB;
class GemoDBResult;

class TableDescription
{
public:
    // One part of a WHERE clause: `column comparison ?`, the value bound.
    struct Condition
    {
        QString column;
        QVariant value;
        QString comparison = QStringLiteral("=");
    };

    TableDescription(const QString& table, const char* idColumn,
                     std::initializer_list<const char*> columns);

    const QString& table() const { return m_table; }

    const QString& replaceSql() const { return m_replaceSql; }
    const QString& removeSql() const { return m_removeSql; }
    QString selectSql(const QList<Condition>& conditions, const QString& orderBy = QString()) const;
    // The same statement with the values written in, for the log only.
    QString selectText(const QList<Condition>& conditions, const QString& orderBy = QString()) const;

    // The select of every stored column (storedColumns: the table's layout,
    // in stored order), where the value of pictureColumn is read only when
    // its stored length is at most longest; a longer one is never brought
    // into memory and reads as withheldMark(). Then moreTerms, when not
    // empty. The engine measures a text by reading it, so each value is
    // measured once and NULL is told by its type alone. A longest below 0
    // reads no picture at all: the cell is NULL (the caller shows none).
    QString boundedSelectSql(const QStringList& storedColumns, const QString& pictureColumn, qint64 longest,
                             const QList<Condition>& conditions, const QString& orderBy = QString(),
                             const QString& moreTerms = QString()) const;
    // Never a stored picture's text (no Base64 character).
    static QString withheldMark() { return QStringLiteral("-"); }
    // Whether cell of a row that boundedSelectSql read holds withheldMark()
    // in place of pictureColumn's value.
    static bool isWithheld(const QStringList& storedColumns, const QStringList& row, int cell,
                           const QString& pictureColumn)
    {
        return cell < row.size() && row.at(cell) == withheldMark()
            && storedColumns.value(cell).compare(pictureColumn, Qt::CaseInsensitive) == 0;
    }

    // values: one per column, in column order; a new row has QVariant() as
    // its id. newId receives the row id (-1 when the engine refused the row).
    bool replace(GemoDB* db, const QVariantList& values, int* newId = nullptr) const;
    // Writes an existing row's columns but keptColumn, which keeps its
    // stored value (values as for replace, the id first).
    bool updateKeeping(GemoDB* db, const QVariantList& values, const QString& keptColumn) const;
    bool remove(GemoDB* db, int id) const;
    // Every column of the rows that meet all conditions (all rows without).
    bool select(GemoDB* db, const QList<Condition>& conditions, GemoDBResult* result,
                const QString& orderBy = QString()) const;
    // Every column of the rows of those ids (in no particular order), by a
    // few statements rather than one per id; result's rows are replaced.
    bool selectIds(GemoDB* db, const QList<int>& ids, GemoDBResult* result) const;
    // How the engine keeps a value, by the type its column was declared
    // with.
    enum class Affinity { Integer, Text, Blob, Real, Numeric };
    static Affinity affinityOf(const QString& declaredType);
    // The declared kinds of the file's columns of this table, in this
    // layout's order. Unknown where the file could not be asked; Other
    // where its columns are not these in this order.
    enum class Layout { Known, Other, Unknown };
    Layout fileLayout(GemoDB* db, QList<Affinity>& affinities) const;
    // The texts a select gives back of a row written with these values (as
    // replace binds them) into columns of these kinds: what the file holds
    // once it is written, without reading it. A whole number reads back as
    // its digits but from a column of reals; a text as given but from a
    // column of numbers, where one that reads as a number may have become
    // that number. False where that is not known here.
    static bool readBack(const QVariantList& values, const QList<Affinity>& affinities, QStringList& texts);

private:
    QString select(const QStringList& terms, const QString& orderBy) const;
    static QString whereAndOrder(const QStringList& terms, const QString& orderBy);

    QString m_table;
    QString m_idColumn;
    QStringList m_columns;
    // Built once: record writers store many rows in a row.
    QString m_replaceSql;
    QString m_removeSql;
};
