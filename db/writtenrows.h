#pragma once
// The rows one connection changed, as the engine tells of them row by row:
// a row a store just wrote is what the file holds while no statement of
// the connection changed it since, none was undone, and none changed rows
// the engine does not tell of. Only rows someone keeps a mark on are
// followed; the rest is counted.

#include <QHash>
#include <QMutex>

#include <memory>
#include <string>
#include <vector>

class WrittenRows : public std::enable_shared_from_this<WrittenRows>
{
public:
    // A row as a store left it; holds() asks whether it still is.
    class Mark
    {
    public:
        ~Mark();
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;
        // changedRows: the engine's count of this connection's changed rows
        // now, which also counts those it does not tell of.
        bool holds(qint64 changedRows) const;

    private:
        friend class WrittenRows;
        Mark() = default;
        std::shared_ptr<WrittenRows> m_rows;
        std::string m_table;
        qint64 m_rowid = 0;
        quint64 m_generation = 0;
        // The engine's changes told when marked, the last of them its row's.
        quint64 m_told = 0;
        quint64 m_undone = 0;
        qint64 m_changedRows = 0;
    };

    // The engine's update hook: a row of database.table changed.
    void rowChanged(const char* database, const char* table, qint64 rowid);
    // A rollback, whole or to a savepoint: what was written may be gone.
    void undone();
    // Another file or none: every mark ends.
    void reset();
    // How many rollbacks there were.
    quint64 undoneCount() const;
    // The row of the main database's table that the last change the engine
    // told of was, marked from now on; none where that change was of
    // another row. changedRows as for holds().
    std::shared_ptr<const Mark> markLastChange(const char* table, qint64 rowid, qint64 changedRows);

private:
    // A marked row of the main database's table (its name as the engine
    // tells it; the engine's names know no case).
    struct Followed
    {
        std::string table;
        quint64 change = 0;
        int marks = 0;
    };
    Followed* followed(const char* table, qint64 rowid);
    void release(const std::string& table, qint64 rowid, quint64 generation);

    mutable QMutex m_mutex;
    quint64 m_generation = 1;
    // Changes told by the engine, rollbacks, and the last change's row.
    quint64 m_told = 0;
    quint64 m_undone = 0;
    std::string m_lastDatabase;
    std::string m_lastTable;
    qint64 m_lastRowid = 0;
    // By row id: a change costs a lookup of a number, no text is made.
    QHash<qint64, std::vector<Followed>> m_followed;
};
