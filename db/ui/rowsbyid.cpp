/*
 * Two hashes index the tree's top-level rows by their id: m_rows maps each id to one row, and
 * m_shared lists every row of an id that more than one row carries. Model signals adjust both
 * hashes row by row. A UserRole change in column 0, or a reset that leaves rows behind, only marks
 * them stale, and the next lookup rebuilds both through readAll before it answers.
 */
#include "db/ui/rowsbyid.h"

#include "db/ui/listingtree.h"

#include <QAbstractItemModel>
#include <QTreeWidget>

namespace {

// The row's record id; false when column 0 carries no number.
bool rowId(const QTreeWidgetItem* item, int& id)
{
    // toInt reports through ok whether the data held a number, so a row without UserRole data is
    // left out of the index.
    bool ok = false;
    id = item->data(0, Qt::UserRole).toInt(&ok);
    return ok;
}

} // namespace

RowsById::RowsById(QTreeWidget* tree)
    : QObject(tree)
    , m_tree(tree)
    , m_model(tree->model())
{
    // rowsAboutToBeRemoved is used rather than rowsRemoved, so the leaving rows can still be read
    // for their ids.
    const QAbstractItemModel* model = m_model;
    connect(model, &QAbstractItemModel::rowsInserted, this, &RowsById::added);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &RowsById::leaving);
    connect(model, &QAbstractItemModel::dataChanged, this, &RowsById::changed);
    connect(model, &QAbstractItemModel::modelReset, this, &RowsById::cleared);
    // Rows already in the tree when the index is built are taken in at once.
    readAll();
}

QTreeWidgetItem* RowsById::row(int id) const
{
    // A pending rebuild runs here, inside a const lookup, which is why the hashes and the flag are
    // mutable.
    if (m_stale)
        readAll();
    const auto shared = m_shared.constFind(id);
    if (shared == m_shared.constEnd())
        return m_rows.value(id, nullptr);
    // Among the rows that share the id, the one with the lowest top-level position wins: rows at
    // positions 7 and 3 give the row at 3.
    QTreeWidgetItem* first = nullptr;
    int firstAt = 0;
    for (QTreeWidgetItem* item : shared.value()) {
        const int at = topLevelRowOf(m_tree, item);
        if (!first || at < firstAt) {
            first = item;
            firstAt = at;
        }
    }
    return first;
}

QVector<QTreeWidgetItem*> RowsById::rows(int id) const
{
    if (m_stale)
        readAll();
    const auto shared = m_shared.constFind(id);
    if (shared != m_shared.constEnd())
        return shared.value();
    QTreeWidgetItem* only = m_rows.value(id, nullptr);
    return only ? QVector<QTreeWidgetItem*>{only} : QVector<QTreeWidgetItem*>();
}

void RowsById::added(const QModelIndex& parent, int first, int last)
{
    // Only top-level rows are indexed, and while the index is stale the next readAll picks up new
    // rows anyway.
    if (parent.isValid() || m_stale)
        return;
    for (int i = first; i <= last; ++i) {
        if (QTreeWidgetItem* item = m_tree->topLevelItem(i))
            take(item);
    }
}

void RowsById::leaving(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || m_stale)
        return;
    for (int i = first; i <= last; ++i) {
        if (const QTreeWidgetItem* item = m_tree->topLevelItem(i))
            drop(item);
    }
}

void RowsById::changed(const QModelIndex& topLeft, const QModelIndex&, const QVector<int>& roles)
{
    // Texts, ticks and child rows change often and carry no id.
    if (m_stale || topLeft.parent().isValid() || topLeft.column() > 0)
        return;
    // An empty roles list means any data may have changed, so a possible id change marks the index
    // stale as well.
    if (roles.isEmpty() || roles.contains(Qt::UserRole))
        m_stale = true;
}

void RowsById::cleared()
{
    m_rows.clear();
    m_shared.clear();
    // The model also clears itself as the tree is taken down, when the tree
    // is no longer one to ask.
    m_stale = m_model->rowCount() > 0;
}

void RowsById::take(QTreeWidgetItem* item) const
{
    int id = 0;
    if (!rowId(item, id))
        return;
    // The first row of an id goes into m_rows only. A second, distinct row starts m_shared with
    // both: rows A, then B, for id 5 give m_rows[5]=A and m_shared[5]={A,B}.
    auto known = m_rows.find(id);
    if (known == m_rows.end()) {
        m_rows.insert(id, item);
        return;
    }
    // A row taken again adds nothing.
    if (known.value() == item)
        return;
    QVector<QTreeWidgetItem*>& rows = m_shared[id];
    if (rows.isEmpty())
        rows.append(known.value());
    if (!rows.contains(item))
        rows.append(item);
}

void RowsById::drop(const QTreeWidgetItem* item)
{
    int id = 0;
    if (!rowId(item, id))
        return;
    auto shared = m_shared.find(id);
    // Without a shared list, the entry is removed only if it is this very row, so a row that was
    // never indexed leaves another row's entry alone.
    if (shared == m_shared.end()) {
        if (m_rows.value(id) == item)
            m_rows.remove(id);
        return;
    }
    QVector<QTreeWidgetItem*>& rows = shared.value();
    rows.removeAll(const_cast<QTreeWidgetItem*>(item));
    if (rows.isEmpty()) {
        m_rows.remove(id);
        m_shared.erase(shared);
        return;
    }
    // m_rows keeps pointing at a remaining row, and once one row is left the shared list goes:
    // {A,B} with A dropped leaves m_rows[5]=B and no shared entry.
    m_rows.insert(id, rows.first());
    if (rows.size() == 1)
        m_shared.erase(shared);
}

void RowsById::readAll() const
{
    // take only adds, so the rebuild starts from empty hashes with the flag cleared.
    m_rows.clear();
    m_shared.clear();
    m_stale = false;
    const int count = m_tree->topLevelItemCount();
    m_rows.reserve(count);
    for (int i = 0; i < count; ++i)
        take(m_tree->topLevelItem(i));
}
