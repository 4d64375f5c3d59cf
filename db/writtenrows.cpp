#include "db/writtenrows.h"

#include <QMutexLocker>

WrittenRows::Mark::~Mark()
{
    if (m_rows)
        m_rows->release(m_key, m_generation);
}

bool WrittenRows::Mark::holds(qint64 changedRows) const
{
    if (!m_rows)
        return false;
    const WrittenRows& rows = *m_rows;
    QMutexLocker lock(&rows.m_mutex);
    if (rows.m_generation != m_generation || rows.m_undone != m_undone)
        return false;
    // Rows changed that the engine did not tell of (a table emptied at
    // once, a table without row ids) may be this one.
    if (changedRows - m_changedRows != qint64(rows.m_told - m_told))
        return false;
    const auto followed = rows.m_followed.constFind(m_key);
    return followed != rows.m_followed.constEnd() && followed->change == m_change;
}

QString WrittenRows::keyOf(const char* database, const char* table, qint64 rowid)
{
    // The engine's names know no case.
    return (QString::fromUtf8(database) + QLatin1Char('.') + QString::fromUtf8(table)).toLower() + QLatin1Char(':')
        + QString::number(rowid);
}

void WrittenRows::rowChanged(const char* database, const char* table, qint64 rowid)
{
    QMutexLocker lock(&m_mutex);
    ++m_told;
    m_lastDatabase.assign(database ? database : "");
    m_lastTable.assign(table ? table : "");
    m_lastRowid = rowid;
    if (m_followed.isEmpty())
        return;
    const auto followed = m_followed.find(keyOf(database, table, rowid));
    if (followed != m_followed.end())
        followed->change = m_told;
}

void WrittenRows::undone()
{
    QMutexLocker lock(&m_mutex);
    ++m_undone;
}

void WrittenRows::reset()
{
    QMutexLocker lock(&m_mutex);
    ++m_generation;
    m_followed.clear();
    m_lastDatabase.clear();
    m_lastTable.clear();
    m_lastRowid = 0;
}

std::shared_ptr<const WrittenRows::Mark> WrittenRows::markLastChange(const char* table, qint64 rowid,
                                                                    qint64 changedRows)
{
    QMutexLocker lock(&m_mutex);
    if (m_told == 0 || m_lastRowid != rowid || QString::fromStdString(m_lastDatabase).toLower() != QLatin1String("main")
        || QString::fromStdString(m_lastTable).toLower() != QString::fromUtf8(table).toLower())
        return nullptr;
    std::shared_ptr<Mark> mark(new Mark);
    mark->m_rows = shared_from_this();
    mark->m_key = keyOf("main", table, rowid);
    mark->m_generation = m_generation;
    mark->m_change = m_told;
    mark->m_told = m_told;
    mark->m_undone = m_undone;
    mark->m_changedRows = changedRows;
    Followed& followed = m_followed[mark->m_key];
    followed.change = m_told;
    ++followed.marks;
    return mark;
}

void WrittenRows::release(const QString& key, quint64 generation)
{
    QMutexLocker lock(&m_mutex);
    if (generation != m_generation)
        return;
    const auto followed = m_followed.find(key);
    if (followed != m_followed.end() && --followed->marks <= 0)
        m_followed.erase(followed);
}
