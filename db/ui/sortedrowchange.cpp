#include "db/ui/sortedrowchange.h"

#include "db/ui/listingtree.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

SortedRowChange::SortedRowChange(QTreeWidget* tree)
    : m_tree(tree)
    , m_listing(qobject_cast<ListingTree*>(tree))
    , m_sorted(sortsRows(tree))
    , m_column(tree->header()->sortIndicatorSection())
    , m_order(tree->header()->sortIndicatorOrder())
{
    if (m_listing)
        m_listing->holdOrder();
    else if (m_sorted)
        m_tree->setSortingEnabled(false);
}

SortedRowChange::~SortedRowChange()
{
    if (m_listing)
        m_listing->releaseOrder();
    else if (m_sorted)
        m_tree->setSortingEnabled(true);
}

void SortedRowChange::place(QTreeWidgetItem* row)
{
    if (!row)
        return;
    // A row not yet in the tree has no place to look up.
    const int at = row->treeWidget() == m_tree && !row->parent() ? topLevelRowOf(m_tree, row) : -1;
    if (!m_sorted || m_column < 0 || m_column >= m_tree->columnCount()) {
        if (at < 0)
            m_tree->addTopLevelItem(row);
        return;
    }
    // A row still in order with its neighbours stays where it is.
    if (at >= 0 && inOrderAt(m_tree->invisibleRootItem(), at, Qt::SortOrder(m_order)))
        return;
    // What the view keeps of a row, lost as it is taken out.
    const bool expanded = row->isExpanded();
    QTreeWidgetItem* current = m_tree->currentItem();
    const bool wasCurrent = current && (current == row || current->parent() == row);
    std::vector<bool> spans;
    spans.reserve(static_cast<size_t>(row->childCount()));
    for (int i = 0; i < row->childCount(); ++i)
        spans.push_back(row->child(i)->isFirstColumnSpanned());
    if (at >= 0)
        m_tree->takeTopLevelItem(at);

    // The rows of the tree compare themselves (their own operator<, by the
    // header's column, which the tree still reports), as the tree's sort does.
    const int count = m_tree->topLevelItemCount();
    const bool ascending = m_order == Qt::AscendingOrder;
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const bool before = *m_tree->topLevelItem(middle) < *row;
        // Ascending: after every smaller row; descending: after every row
        // that is not smaller.
        if (before == ascending)
            low = middle + 1;
        else
            high = middle;
    }
    m_tree->insertTopLevelItem(low, row);

    for (int i = 0; i < row->childCount() && i < static_cast<int>(spans.size()); ++i) {
        if (spans[static_cast<size_t>(i)])
            row->child(i)->setFirstColumnSpanned(true);
    }
    if (expanded)
        row->setExpanded(true);
    if (wasCurrent)
        m_tree->setCurrentItem(current);
}

void SortedRowChange::renew(QTreeWidgetItem* old, QTreeWidgetItem* fresh)
{
    if (!fresh) {
        delete old;
        return;
    }
    bool wasCurrent = false;
    bool expanded = false;
    if (old) {
        if (old->data(0, Qt::CheckStateRole).isValid() && fresh->data(0, Qt::CheckStateRole).isValid())
            fresh->setCheckState(0, old->checkState(0));
        QTreeWidgetItem* current = m_tree->currentItem();
        wasCurrent = current && (current == old || current->parent() == old);
        expanded = old->isExpanded();
        delete old;
    }
    place(fresh);
    if (expanded)
        fresh->setExpanded(true);
    if (wasCurrent)
        m_tree->setCurrentItem(fresh);
}
