/*
 * Keeps a listing's rows in the order of its header's sort indicator without the view's own
 * sorting. setRowsSorted shows the indicator and sorts at once, a header click sorts again, and
 * holdOrder/releaseOrder keep a count during which nothing sorts. Rows inserted, or renamed out of
 * order with their neighbours in the sorted column, past every hold are sorted once on the next
 * event-loop turn through sortSoon. The free helpers treat a ListingTree and a plain QTreeWidget
 * alike.
 */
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
    // An unmatched release leaves the count at zero rather than going negative.
    if (m_holds > 0)
        --m_holds;
}

void ListingTree::sortNow()
{
    // Cleared first, so a timer already queued by sortSoon finds nothing pending and does not sort
    // twice.
    m_sortPending = false;
    const QHeaderView* head = header();
    const int column = head->sortIndicatorSection();
    // The indicator section can be -1 or past the last column; then nothing is sorted.
    if (column >= 0 && column < columnCount())
        sortItems(column, head->sortIndicatorOrder());
}

void ListingTree::sortSoon()
{
    if (m_sortPending)
        return;
    m_sortPending = true;
    // Checked again when the timer fires, since a hold may have begun or sorting been turned off
    // meanwhile.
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
    // A row renamed past every hold: its text in the sorted column may move
    // it among its siblings.
    const int column = header()->sortIndicatorSection();
    // An empty role list means every role changed.
    if (!m_sorted || m_holds > 0 || !topLeft.isValid() || column < topLeft.column() || column > bottomRight.column()
        || !(roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole)))
        return;
    const QTreeWidgetItem* parent = topLeft.parent().isValid() ? itemFromIndex(topLeft.parent()) : invisibleRootItem();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // Example, ascending: rows A, C, B with row 1 changed; its next sibling B is smaller than
        // C, so the rows are sorted soon.
        if (parent && !inOrderAt(parent, row, header()->sortIndicatorOrder())) {
            sortSoon();
            return;
        }
    }
}

int ListingTree::topLevelRow(const QTreeWidgetItem* item) const
{
    // Child rows and items of another tree give -1.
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
        // A decorated root indents top-level rows once; a child of a top-level row then gets 2 ×
        // indentation().
        int level = rootIsDecorated() ? 1 : 0;
        for (QModelIndex above = cell.parent(); above.isValid(); above = above.parent())
            ++level;
        width += level * indentation();
    }
    return width;
}

bool inOrderAt(const QTreeWidgetItem* parent, int at, Qt::SortOrder order)
{
    const QTreeWidgetItem* row = parent->child(at);
    if (!row)
        return true;
    // a before b: ascending, b is not smaller; descending, a is not smaller.
    const bool ascending = order == Qt::AscendingOrder;
    const auto ordered = [ascending](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        // Only operator< is used, so equal neighbours count as in order.
        return ascending ? !(*b < *a) : !(*a < *b);
    };
    if (at > 0 && !ordered(parent->child(at - 1), row))
        return false;
    return at + 1 >= parent->childCount() || ordered(row, parent->child(at + 1));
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
