/*
 * Follows one connection's row-change reports under one mutex. rowChanged counts every report and
 * stamps followed rows with that count. markLastChange turns the last report into a Mark and a
 * Followed entry, and the Mark's destructor gives the entry back through release. reset and undone
 * move counters that holds compares with the values each Mark took.
 */
#include "db/writtenrows.h"

#include <QByteArray>
#include <QMutexLocker>

namespace {

// Null names count as empty, and case is ignored, as in the engine's own names.
bool sameName(const char* a, const char* b)
{
    return qstricmp(a ? a : "", b ? b : "") == 0;
}

} // namespace

WrittenRows::Mark::~Mark()
{
    if (m_rows)
        m_rows->release(m_table, m_rowid, m_generation);
}

bool WrittenRows::Mark::holds(qint64 changedRows) const
{
    if (!m_rows)
        return false;
    WrittenRows& rows = *m_rows;
    QMutexLocker lock(&rows.m_mutex);
    if (rows.m_generation != m_generation || rows.m_undone != m_undone)
        return false;
    // Rows changed that the engine did not tell of (a table emptied at
    // once, a table without row ids) may be this one.
    if (changedRows - m_changedRows != qint64(rows.m_told - m_told))
        return false;
    // Example: marked at count 5, so the row's change is 5. A report of another row makes the
    // count 6 and leaves the change at 5, so the mark holds if changedRows also rose by one. A
    // report of this row sets the change to 6, and the mark fails.
    const Followed* row = rows.followed(m_table.c_str(), m_rowid);
    return row && row->change == m_told;
}

WrittenRows::Followed* WrittenRows::followed(const char* table, qint64 rowid)
{
    const auto found = m_followed.find(rowid);
    if (found == m_followed.end())
        return nullptr;
    for (Followed& row : *found) {
        if (sameName(row.table.c_str(), table))
            return &row;
    }
    return nullptr;
}

void WrittenRows::rowChanged(const char* database, const char* table, qint64 rowid)
{
    QMutexLocker lock(&m_mutex);
    ++m_told;
    m_lastDatabase.assign(database ? database : "");
    m_lastTable.assign(table ? table : "");
    m_lastRowid = rowid;
    // The count and the last change are kept for every report, since markLastChange checks them;
    // only followed rows of the main database are stamped.
    if (m_followed.isEmpty() || !sameName(database, "main"))
        return;
    if (Followed* row = followed(table, rowid))
        row->change = m_told;
}

void WrittenRows::undone()
{
    QMutexLocker lock(&m_mutex);
    ++m_undone;
}

quint64 WrittenRows::undoneCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_undone;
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
    if (m_told == 0 || m_lastRowid != rowid || !sameName(m_lastDatabase.c_str(), "main")
        || !sameName(m_lastTable.c_str(), table))
        return nullptr;
    // Made with new because Mark's constructor is private. shared_from_this needs this object to
    // be owned by a shared_ptr, and each Mark then keeps it alive.
    std::shared_ptr<Mark> mark(new Mark);
    mark->m_rows = shared_from_this();
    mark->m_table = m_lastTable;
    mark->m_rowid = rowid;
    mark->m_generation = m_generation;
    mark->m_told = m_told;
    mark->m_undone = m_undone;
    mark->m_changedRows = changedRows;
    // Marks on one row share one entry and are counted in marks. The entry keeps the engine's
    // spelling of the table name.
    Followed* row = followed(table, rowid);
    if (!row) {
        std::vector<Followed>& sameId = m_followed[rowid];
        sameId.push_back(Followed{m_lastTable, 0, 0});
        row = &sameId.back();
    }
    row->change = m_told;
    ++row->marks;
    return mark;
}

void WrittenRows::release(const std::string& table, qint64 rowid, quint64 generation)
{
    QMutexLocker lock(&m_mutex);
    // A mark made before reset counted entries that are now gone, so it must not take from the new
    // ones.
    if (generation != m_generation)
        return;
    const auto found = m_followed.find(rowid);
    if (found == m_followed.end())
        return;
    std::vector<Followed>& sameId = *found;
    for (auto row = sameId.begin(); row != sameId.end(); ++row) {
        if (sameName(row->table.c_str(), table.c_str())) {
            if (--row->marks <= 0)
                sameId.erase(row);
            break;
        }
    }
    if (sameId.empty())
        m_followed.erase(found);
}
