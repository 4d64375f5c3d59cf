/*
 * Keeps two sets of tree items whose column 0 is ticked, with top-level rows in one and child rows
 * in the other, in step with the tree's model. The constructor reads the whole tree once. After
 * that, each model signal updates only the rows it names: inserted rows are read with their
 * children, rows about to go are dropped with theirs, changed rows are read again, and a reset
 * reads everything anew. Every update runs inside counting, which emits countChanged once if
 * either set's size moved.
 */
#include "db/ui/checkedrows.h"

#include <QAbstractItemModel>
#include <QTreeWidget>

CheckedRows::CheckedRows(QTreeWidget* tree)
    : QObject(tree)
    , m_tree(tree)
    , m_model(tree->model())
{
    const QAbstractItemModel* model = m_model;
    connect(model, &QAbstractItemModel::rowsInserted, this, &CheckedRows::added);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CheckedRows::leaving);
    connect(model, &QAbstractItemModel::dataChanged, this, &CheckedRows::changed);
    connect(model, &QAbstractItemModel::modelReset, this, &CheckedRows::cleared);
    readAll();
}

// Walks up through the parents: an index without a valid parent is a top-level row, and any other
// index is the child at its row under its parent's item.
QTreeWidgetItem* CheckedRows::item(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const QModelIndex parent = index.parent();
    if (!parent.isValid())
        return m_tree->topLevelItem(index.row());
    QTreeWidgetItem* above = item(parent);
    return above ? above->child(index.row()) : nullptr;
}

// An invalid parent stands for the top level; a valid parent with no item found visits nothing. A
// row number with no item is skipped.
void CheckedRows::eachRow(const QModelIndex& parent, int first, int last,
                          const std::function<void(const QTreeWidgetItem*)>& visit) const
{
    QTreeWidgetItem* above = item(parent);
    if (parent.isValid() && !above)
        return;
    for (int i = first; i <= last; ++i) {
        if (const QTreeWidgetItem* row = above ? above->child(i) : m_tree->topLevelItem(i))
            visit(row);
    }
}

// An inserted row may already carry children, so each is read together with everything under it.
void CheckedRows::added(const QModelIndex& parent, int first, int last)
{
    counting([&] { eachRow(parent, first, last, [this](const QTreeWidgetItem* row) { takeAll(row); }); });
}

// Connected to rowsAboutToBeRemoved, so the items and their children are still there to be walked
// and taken out of the sets.
void CheckedRows::leaving(const QModelIndex& parent, int first, int last)
{
    counting([&] { eachRow(parent, first, last, [this](const QTreeWidgetItem* row) { dropAll(row); }); });
}

void CheckedRows::changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    // Only column 0 holds the tick. An empty role list means any role may have changed, so it is
    // read as well.
    if (topLeft.column() > 0 || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)))
        return;
    counting([&] {
        // A data change concerns only these rows, so their children are not read again.
        eachRow(topLeft.parent(), topLeft.row(), bottomRight.row(), [this](const QTreeWidgetItem* row) { take(row); });
    });
}

void CheckedRows::cleared()
{
    counting([this] {
        m_rows.clear();
        m_children.clear();
        // The model also clears itself as the tree is taken down, when the
        // tree is no longer one to ask.
        if (m_model->rowCount() > 0)
            readAll();
    });
}

void CheckedRows::takeAll(const QTreeWidgetItem* row)
{
    take(row);
    for (int i = 0; i < row->childCount(); ++i)
        takeAll(row->child(i));
}

void CheckedRows::dropAll(const QTreeWidgetItem* row)
{
    m_rows.remove(row);
    m_children.remove(row);
    for (int i = 0; i < row->childCount(); ++i)
        dropAll(row->child(i));
}

bool CheckedRows::isTicked(const QTreeWidgetItem* row)
{
    const QVariant state = row->data(0, Qt::CheckStateRole);
    // A partly checked row counts as ticked; a row without a check box has no valid state and does
    // not count.
    return state.isValid() && state.toInt() != Qt::Unchecked;
}

void CheckedRows::take(const QTreeWidgetItem* row)
{
    // Whether the row has a parent item decides which set it belongs to.
    QSet<const QTreeWidgetItem*>& kind = row->parent() ? m_children : m_rows;
    if (isTicked(row))
        kind.insert(row);
    else
        kind.remove(row);
}

void CheckedRows::readAll()
{
    m_rows.clear();
    m_children.clear();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        takeAll(m_tree->topLevelItem(i));
}

void CheckedRows::counting(const std::function<void()>& change)
{
    // Only the two sizes are compared, so ticking one row and unticking another of the same kind
    // emits nothing.
    const int rows = m_rows.size();
    const int children = m_children.size();
    change();
    if (rows != m_rows.size() || children != m_children.size())
        emit countChanged();
}
