/*
 * Beside the groups, a reverse map records the key each row was grouped under. A row can therefore
 * leave its group even after its data changed or lost its key. Insertions, removals and UserRole
 * changes that touch the key column are applied at once, row by row, with no stale state.
 */
#include "db/ui/rowsbykey.h"

#include <QAbstractItemModel>
#include <QTreeWidget>

RowsByKey::RowsByKey(QTreeWidget* tree, int column)
    : QObject(tree)
    , m_tree(tree)
    , m_column(column)
{
    const QAbstractItemModel* model = tree->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &RowsByKey::added);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &RowsByKey::leaving);
    connect(model, &QAbstractItemModel::dataChanged, this, &RowsByKey::changed);
    connect(model, &QAbstractItemModel::modelReset, this, &RowsByKey::cleared);
    // Rows already present join their groups at construction.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        take(tree->topLevelItem(i));
}

QList<QTreeWidgetItem*> RowsByKey::rows(int key) const
{
    // An unknown key yields an empty set through value(), so a lookup creates no group.
    return m_groups.value(key).values();
}

void RowsByKey::added(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int i = first; i <= last; ++i) {
        if (QTreeWidgetItem* item = m_tree->topLevelItem(i))
            take(item);
    }
}

void RowsByKey::leaving(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int i = first; i <= last; ++i) {
        if (QTreeWidgetItem* item = m_tree->topLevelItem(i))
            drop(item);
    }
}

void RowsByKey::changed(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    // Texts and ticks change often and carry no key.
    if (topLeft.parent().isValid() || topLeft.column() > m_column || bottomRight.column() < m_column)
        return;
    if (!roles.isEmpty() && !roles.contains(Qt::UserRole))
        return;
    // Each row leaves its old group by its recorded key and then joins the group of the key it
    // carries now; a row whose key is gone just leaves.
    for (int i = topLeft.row(); i <= bottomRight.row(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (!item)
            continue;
        drop(item);
        take(item);
    }
}

void RowsByKey::cleared()
{
    // A cleared tree deletes its rows without taking them out one by one.
    m_keys.clear();
    m_groups.clear();
}

void RowsByKey::take(QTreeWidgetItem* item)
{
    bool ok = false;
    const int key = item->data(m_column, Qt::UserRole).toInt(&ok);
    if (!ok)
        return;
    // The key is recorded here, so drop finds the group later without reading the row.
    m_keys.insert(item, key);
    m_groups[key].insert(item);
}

void RowsByKey::drop(QTreeWidgetItem* item)
{
    const auto known = m_keys.find(item);
    if (known == m_keys.end())
        return;
    const auto group = m_groups.find(known.value());
    if (group != m_groups.end()) {
        group->remove(item);
        // Empty groups are erased, so m_groups holds only keys that have rows.
        if (group->isEmpty())
            m_groups.erase(group);
    }
    m_keys.erase(known);
}
