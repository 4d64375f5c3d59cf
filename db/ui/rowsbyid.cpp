#include "db/ui/rowsbyid.h"

#include <QAbstractItemModel>
#include <QTreeWidget>

namespace {

// The row's record id; false when column 0 carries no number.
bool rowId(const QTreeWidgetItem* item, int& id)
{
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
    const QAbstractItemModel* model = m_model;
    connect(model, &QAbstractItemModel::rowsInserted, this, &RowsById::added);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &RowsById::leaving);
    connect(model, &QAbstractItemModel::dataChanged, this, &RowsById::changed);
    connect(model, &QAbstractItemModel::modelReset, this, &RowsById::cleared);
    readAll();
}

QTreeWidgetItem* RowsById::row(int id) const
{
    if (m_stale)
        readAll();
    if (m_shared)
        return search(id);
    return m_rows.value(id, nullptr);
}

void RowsById::added(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || m_stale)
        return;
    for (int i = first; i <= last; ++i) {
        if (QTreeWidgetItem* item = m_tree->topLevelItem(i)) {
            if (!take(item))
                m_shared = true;
        }
    }
}

void RowsById::leaving(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid() || m_stale)
        return;
    if (m_shared) {
        // Which of two rows stays in the index is for a fresh read to say.
        m_stale = true;
        return;
    }
    for (int i = first; i <= last; ++i) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(i);
        int id = 0;
        if (item && rowId(item, id) && m_rows.value(id) == item)
            m_rows.remove(id);
    }
}

void RowsById::changed(const QModelIndex& topLeft, const QModelIndex&, const QVector<int>& roles)
{
    // Texts, ticks and child rows change often and carry no id.
    if (m_stale || topLeft.parent().isValid() || topLeft.column() > 0)
        return;
    if (roles.isEmpty() || roles.contains(Qt::UserRole))
        m_stale = true;
}

void RowsById::cleared()
{
    m_rows.clear();
    m_shared = false;
    // The model also clears itself as the tree is taken down, when the tree
    // is no longer one to ask.
    m_stale = m_model->rowCount() > 0;
}

bool RowsById::take(QTreeWidgetItem* item) const
{
    int id = 0;
    if (!rowId(item, id))
        return true;
    auto known = m_rows.find(id);
    if (known == m_rows.end()) {
        m_rows.insert(id, item);
        return true;
    }
    return known.value() == item;
}

void RowsById::readAll() const
{
    m_rows.clear();
    m_shared = false;
    m_stale = false;
    const int count = m_tree->topLevelItemCount();
    m_rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (!take(m_tree->topLevelItem(i)))
            m_shared = true;
    }
}

QTreeWidgetItem* RowsById::search(int id) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        int rowid = 0;
        if (rowId(item, rowid) && rowid == id)
            return item;
    }
    return nullptr;
}
