#include "db/ui/listingtree.h"

#include "db/ui/steadyscrollbar.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QTimer>

ListingTree::ListingTree(QWidget* parent)
    : QTreeWidget(parent)
{
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    connect(header(), &QHeaderView::sortIndicatorChanged, this, [this] {
        if (m_sorted)
            sortNow();
    });
}

void ListingTree::setRowsSorted(bool sorted)
{
    header()->setSortIndicatorShown(sorted);
    header()->setSectionsClickable(sorted);
    m_sorted = sorted;
    if (sorted && m_holds == 0)
        sortNow();
}

void ListingTree::holdOrder()
{
    ++m_holds;
}

void ListingTree::releaseOrder()
{
    if (m_holds > 0)
        --m_holds;
}

void ListingTree::sortNow()
{
    m_sortPending = false;
    const QHeaderView* head = header();
    const int column = head->sortIndicatorSection();
    if (column >= 0 && column < columnCount())
        sortItems(column, head->sortIndicatorOrder());
}

void ListingTree::sortSoon()
{
    if (m_sortPending)
        return;
    m_sortPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_sortPending && m_sorted && m_holds == 0)
            sortNow();
        m_sortPending = false;
    });
}

void ListingTree::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QTreeWidget::rowsInserted(parent, start, end);
    if (m_sorted && m_holds == 0)
        sortSoon();
}

void ListingTree::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
    // A row renamed past every hold: its text in the sorted column moves it.
    const int column = header()->sortIndicatorSection();
    if (m_sorted && m_holds == 0 && topLeft.isValid() && column >= topLeft.column() && column <= bottomRight.column()
        && (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole)))
        sortSoon();
}

int ListingTree::topLevelRow(const QTreeWidgetItem* item) const
{
    if (!item || item->treeWidget() != this || item->parent())
        return -1;
    return indexFromItem(item).row();
}

int ListingTree::cellWidth(const QModelIndex& cell) const
{
    QAbstractItemDelegate* delegate = itemDelegate(cell);
    if (!delegate || !cell.isValid())
        return 0;
    int width = delegate->sizeHint(viewOptions(), cell).width();
    // The column that shows the tree indents each level of rows.
    if (header()->visualIndex(cell.column()) == qMax(0, treePosition())) {
        int level = rootIsDecorated() ? 1 : 0;
        for (QModelIndex above = cell.parent(); above.isValid(); above = above.parent())
            ++level;
        width += level * indentation();
    }
    return width;
}

bool sortsRows(const QTreeWidget* tree)
{
    if (const auto* listing = qobject_cast<const ListingTree*>(tree))
        return listing->rowsSorted();
    return tree->isSortingEnabled();
}

int topLevelRowOf(const QTreeWidget* tree, const QTreeWidgetItem* item)
{
    if (const auto* listing = qobject_cast<const ListingTree*>(tree))
        return listing->topLevelRow(item);
    return tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}
