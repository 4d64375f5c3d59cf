#include "db/ui/listingtree.h"

#include <QtWidgets/private/qtreeview_p.h>

#include <utility>

namespace {

// The view's table of shown rows lives in its private part; the toolkit
// installed with the program is the one these headers describe.
QTreeViewPrivate* shownRowsOf(QTreeView* view)
{
    return static_cast<QTreeViewPrivate*>(QObjectPrivate::get(view));
}

const QTreeViewPrivate* shownRowsOf(const QTreeView* view)
{
    return static_cast<const QTreeViewPrivate*>(QObjectPrivate::get(view));
}

// Every shown ancestor from item up counts delta more shown rows below it.
void addToShownTotals(QTreeViewPrivate* d, int item, int delta)
{
    for (int at = item; at >= 0; at = d->viewItems.at(at).parentItem)
        d->viewItems[at].total += delta;
}

} // namespace

ListingTree::ListingTree(QWidget* parent)
    : QTreeWidget(parent)
{
    // The view's handler of removed rows is connected by name; this tree's
    // runs in its place and hands over every change it does not take.
    m_replaced = disconnect(model(), SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
                            SLOT(rowsRemoved(QModelIndex, int, int)));
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ListingTree::rowsTakenOut);
}

ListingTree::ShownParent ListingTree::shownParent(const QModelIndex& parent) const
{
    const QTreeViewPrivate* d = shownRowsOf(this);
    if (!m_replaced || d->delayedPendingLayout || !d->hiddenIndexes.isEmpty() || rootIndex().isValid())
        return {};
    if (!parent.isValid())
        return { true, -1 };
    if (parent.column() != 0)
        return {};
    const int item = d->viewIndex(parent);
    if (item < 0)
        return {};
    return { true, item, bool(d->viewItems.at(item).expanded) };
}

void ListingTree::rowsInserted(const QModelIndex& parent, int start, int end)
{
    const ShownParent shown = shownParent(parent);
    // Rows put under a closed parent are not shown; the view's own
    // handling of them lays out nothing.
    if (!shown.known || !shown.open) {
        QTreeWidget::rowsInserted(parent, start, end);
        return;
    }
    QTreeViewPrivate* d = shownRowsOf(this);
    // An empty table is an empty tree only where these are its first rows.
    if (d->viewItems.isEmpty() && model()->rowCount(parent) != end - start + 1) {
        QTreeWidget::rowsInserted(parent, start, end);
        return;
    }
    int before = -1;
    int place = shown.item + 1;
    if (start > 0) {
        before = d->viewIndex(model()->index(start - 1, 0, parent));
        if (before < 0) {
            QTreeWidget::rowsInserted(parent, start, end);
            return;
        }
        place = before + 1 + static_cast<int>(d->viewItems.at(before).total);
    }
    // A new row the view would show open at once is left to its layout.
    for (int row = start; row <= end; ++row) {
        if (d->isIndexExpanded(model()->index(row, 0, parent))) {
            QTreeWidget::rowsInserted(parent, start, end);
            return;
        }
    }

    const int count = end - start + 1;
    QTreeViewItem blank;
    blank.parentItem = shown.item;
    blank.level = shown.item < 0 ? 0 : d->viewItems.at(shown.item).level + 1;
    d->insertViewItems(place, count, blank);
    const int rows = model()->rowCount(parent);
    for (int k = 0; k < count; ++k) {
        QTreeViewItem& item = d->viewItems[place + k];
        item.index = model()->index(start + k, 0, parent);
        item.spanning = isFirstColumnSpanned(start + k, parent);
        item.hasChildren = d->hasVisibleChildren(item.index);
        item.hasMoreSiblings = start + k < rows - 1;
    }
    if (before >= 0)
        d->viewItems[before].hasMoreSiblings = true;
    addToShownTotals(d, shown.item, count);
    if (shown.item >= 0)
        d->viewItems[shown.item].hasChildren = true;
    renumberSiblings(parent, shown.item, place + count, end + 1);
    showChangeAt(place);
    // What the view does after rows came, short of laying them all out.
    QAbstractItemView::rowsInserted(parent, start, end);
}

void ListingTree::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    m_taken = Taken();
    if (!shownParent(parent).known) {
        QTreeWidget::rowsAboutToBeRemoved(parent, start, end);
        return;
    }
    // The view's work before rows go (a new current row, editors closed)
    // runs on the table as it is.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    QTreeViewPrivate* d = shownRowsOf(this);
    const ShownParent shown = shownParent(parent);
    if (shown.known && !shown.open) {
        // Rows of a closed parent are not in the table.
        m_taken = { true, shown.item, -1, 0 };
        return;
    }
    const int first = shown.known ? d->viewIndex(model()->index(start, 0, parent)) : -1;
    const int last = first < 0 ? -1 : d->viewIndex(model()->index(end, 0, parent));
    if (last < first || first < 0) {
        // As the view itself does: the table goes, the removal lays it out.
        d->viewItems.clear();
        return;
    }
    const int count = last + 1 + static_cast<int>(d->viewItems.at(last).total) - first;
    // The rows leave the table before their items are deleted, so that
    // nothing in between reads an item that is gone.
    d->removeViewItems(first, count);
    addToShownTotals(d, shown.item, -count);
    m_taken = { true, shown.item, first, count };
}

void ListingTree::rowsTakenOut(const QModelIndex& parent, int start, int end)
{
    if (!m_taken.pending) {
        QTreeView::rowsRemoved(parent, start, end);
        return;
    }
    const Taken taken = std::exchange(m_taken, Taken());
    QTreeViewPrivate* d = shownRowsOf(this);
    if (taken.count > 0)
        renumberSiblings(parent, taken.parentItem, taken.place, start);
    if (taken.count > 0 && start > 0 && start >= model()->rowCount(parent)) {
        // The last rows went: the row before them is the last one now.
        const int before = d->viewIndex(model()->index(start - 1, 0, parent));
        if (before >= 0)
            d->viewItems[before].hasMoreSiblings = false;
    }
    if (taken.parentItem >= 0) {
        // An open row shows children while it has shown ones; a closed
        // one while it has any.
        QTreeViewItem& shownParent = d->viewItems[taken.parentItem];
        shownParent.hasChildren = shownParent.expanded ? shownParent.total > 0 : d->hasVisibleChildren(parent);
    }
    // Kept indexes of removed rows are swept at the next full layout.
    d->hasRemovedItems = true;
    showChangeAt(taken.count > 0 ? taken.place : taken.parentItem);
    // The view's own work after a removal: its state, open editors, the
    // accessibility event.
    QMetaObject::invokeMethod(this, "_q_rowsRemoved", Qt::DirectConnection, Q_ARG(QModelIndex, parent),
                              Q_ARG(int, start), Q_ARG(int, end));
}

void ListingTree::renumberSiblings(const QModelIndex& parent, int parentItem, int place, int row)
{
    QTreeViewPrivate* d = shownRowsOf(this);
    const int size = d->viewItems.size();
    for (int at = place; at < size && d->viewItems.at(at).parentItem == parentItem;
         at += 1 + static_cast<int>(d->viewItems.at(at).total))
        d->viewItems[at].index = model()->index(row++, 0, parent);
}

void ListingTree::showChangeAt(int place)
{
    QTreeViewPrivate* d = shownRowsOf(this);
    if (d->lastViewedItem >= d->viewItems.size())
        d->lastViewedItem = 0;
    d->updateScrollBars();
    // A change below the last row on the screen moves no row that shows;
    // the row just above it may draw its line to a sibling.
    if (place <= d->lastVisibleItem() + 1)
        viewport()->update();
}
