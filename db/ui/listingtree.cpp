#include "db/ui/listingtree.h"

#include "db/ui/steadyscrollbar.h"

#include <QAccessible>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QStyleOptionViewItem>
#include <QtWidgets/private/qtreeview_p.h>
#include <QtWidgets/private/qtreewidget_p.h>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

// An item's private part, where the model keeps the row it last found the
// item at, and its list of children (its public child() sorts what waits
// to be sorted, each time). No way of the toolkit's reaches them; the
// members' addresses named in an explicit instantiation are the one way
// the language leaves to them.
struct ItemPrivateMember
{
    using Type = QTreeWidgetItemPrivate* QTreeWidgetItem::*;
};
struct ItemChildrenMember
{
    using Type = QList<QTreeWidgetItem*> QTreeWidgetItem::*;
};
ItemPrivateMember::Type memberOf(ItemPrivateMember);
ItemChildrenMember::Type memberOf(ItemChildrenMember);
template <class Tag, typename Tag::Type Member>
struct MemberAccess
{
    friend typename Tag::Type memberOf(Tag) { return Member; }
};
template struct MemberAccess<ItemPrivateMember, &QTreeWidgetItem::d>;
template struct MemberAccess<ItemChildrenMember, &QTreeWidgetItem::children>;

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

// The tree's model names every row by its item in each column, so that a
// row that moved up or down is named anew by its number and item alone;
// asking the model for it by number (a virtual call that first sorts what
// is pending) cost more than the rest of a change at 8,000 rows. The model's
// index maker is protected: reached through a class of its own, as a
// pointer to the model's member.
struct IndexMaker : QAbstractItemModel
{
    using QAbstractItemModel::createIndex;
};
constexpr auto makeIndex =
    static_cast<QModelIndex (QAbstractItemModel::*)(int, int, void*) const>(&IndexMaker::createIndex);

// Whether the view has put off a layout of all its rows. The flag lies in
// a part of the view whose type record the toolkit keeps to itself, which
// the sanitizer's type check of the access would need.
__attribute__((no_sanitize("vptr"))) bool layoutPutOff(const QTreeView* view)
{
    return shownRowsOf(view)->delayedPendingLayout;
}

// Whether an editor of the view is open on any cell.
__attribute__((no_sanitize("vptr"))) bool editorsOpen(const QTreeView* view)
{
    return !shownRowsOf(view)->editorIndexHash.isEmpty();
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
    m_modelWatches.push_back(connect(model(), &QAbstractItemModel::rowsRemoved, this, &ListingTree::rowsTakenOut));
    // The view's own work after a removal (its state, open editors, the
    // accessibility event) is a private slot; without it every change goes
    // the view's way.
    const QMetaObject* view = &QAbstractItemView::staticMetaObject;
    m_afterRemoval = view->method(view->indexOfSlot("_q_rowsRemoved(QModelIndex,int,int)"));
    m_replaced = m_replaced && m_afterRemoval.isValid();
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
    // Rows put in, taken out or moved at the top level: the places the
    // rows were told are stale from there on.
    const auto topLevelChanged = [this](const QModelIndex& under, int, int) {
        if (!under.isValid())
            m_rowPlacesKnown = false;
    };
    const auto allMoved = [this] { m_rowPlacesKnown = false; };
    m_modelWatches.push_back(connect(model(), &QAbstractItemModel::rowsInserted, this, topLevelChanged));
    m_modelWatches.push_back(connect(model(), &QAbstractItemModel::rowsRemoved, this, topLevelChanged));
    m_modelWatches.push_back(connect(model(), &QAbstractItemModel::rowsMoved, this, allMoved));
    m_modelWatches.push_back(connect(model(), &QAbstractItemModel::layoutChanged, this, allMoved));
    m_modelWatches.push_back(connect(model(), &QAbstractItemModel::modelReset, this, allMoved));
}

ListingTree::~ListingTree()
{
    // The base's end empties the model, whose signals would reach this
    // tree's part when it is gone already.
    for (const QMetaObject::Connection& watch : qAsConst(m_modelWatches))
        disconnect(watch);
}

ListingTree::ShownParent ListingTree::shownParent(const QModelIndex& parent) const
{
    const QTreeViewPrivate* d = shownRowsOf(this);
    if (!m_replaced || layoutPutOff(this) || !d->hiddenIndexes.isEmpty() || rootIndex().isValid())
        return {};
    if (!parent.isValid())
        return { true, -1 };
    if (parent.column() != 0)
        return {};
    const int item = parent.parent().isValid() ? d->viewIndex(parent) : placeOf(-1, parent.row(), QModelIndex());
    if (item < 0)
        return {};
    return { true, item, bool(d->viewItems.at(item).expanded) };
}

int ListingTree::topLevelRow(const QTreeWidgetItem* item) const
{
    if (!item || item->treeWidget() != this || item->parent())
        return -1;
    return indexFromItem(item).row();
}

void ListingTree::rememberRowPlaces()
{
    // Told since and nothing moved: each row still knows its place.
    if (m_rowPlacesKnown)
        return;
    const QTreeWidgetItem* root = invisibleRootItem();
    // A sort put off happens now, once.
    if (!root->child(0))
        return;
    const QList<QTreeWidgetItem*>& rows = root->*memberOf(ItemChildrenMember());
    const ItemPrivateMember::Type privatePart = memberOf(ItemPrivateMember());
    for (int row = 0; row < rows.size(); ++row) {
        if (QTreeWidgetItemPrivate* item = rows.at(row)->*privatePart)
            item->rowGuess = row;
    }
    m_rowPlacesKnown = true;
}

bool ListingTree::showsWritesTo(const QTreeWidgetItem* row) const
{
    if (!row || row->treeWidget() != this || !uniformRowHeights() || isSortingEnabled()
        || sizeAdjustPolicy() != QAbstractScrollArea::AdjustIgnored || QAccessible::isActive() || editorsOpen(this))
        return true;
    // The first row, the first one shown, or the one measured for the
    // height of all rows (a tree's index names its row's item).
    const QTreeViewPrivate* d = shownRowsOf(this);
    if (!row->parent()) {
        const QModelIndex& shownFirst = d->viewItems.isEmpty() ? QModelIndex() : d->viewItems.at(0).index;
        if (row == topLevelItem(0) || shownFirst.internalPointer() == row
            || (m_firstRow.row.isValid() && m_firstRow.row.internalPointer() == row))
            return true;
    }
    // A hidden tree draws every row it shows as it comes into sight; a
    // layout put off lays out and draws every row.
    if (!isVisible() || layoutPutOff(this))
        return false;
    const int at = topLevelRow(row);
    if (at < 0) {
        for (const QTreeWidgetItem* above = row->parent(); above; above = above->parent()) {
            if (!above->isExpanded())
                return false;
        }
        return true;
    }
    // The row's place in the view's table is its number while no row above
    // it shows rows of its own or is hidden; otherwise it counts as shown.
    if (at >= d->viewItems.size() || d->viewItems.at(at).index.row() != at
        || d->viewItems.at(at).index.internalPointer() != row || d->viewItems.at(at).index.parent().isValid())
        return true;
    int offset = 0;
    const int top = d->firstVisibleItem(&offset);
    const int height = d->defaultItemHeight;
    if (top < 0 || height <= 0)
        return true;
    // From the first row in sight (its top offset pixels above the screen's
    // top, or at it) to the last one in sight, even in part.
    const int bottom = top + (viewport()->height() - 1 - offset) / height;
    return at >= top && at <= bottom;
}

int topLevelRowOf(const QTreeWidget* tree, const QTreeWidgetItem* item)
{
    if (const auto* listing = qobject_cast<const ListingTree*>(tree))
        return listing->topLevelRow(item);
    return tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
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
        before = placeOf(shown.item, start - 1, parent);
        if (before < 0) {
            QTreeWidget::rowsInserted(parent, start, end);
            return;
        }
        place = before + 1 + static_cast<int>(d->viewItems.at(before).total);
    }
    // A new row the view would show open at once is left to its layout.
    for (int row = start; row <= end; ++row) {
        if (isExpanded(model()->index(row, 0, parent))) {
            QTreeWidget::rowsInserted(parent, start, end);
            return;
        }
    }

    const int count = end - start + 1;
    QTreeViewItem blank;
    blank.parentItem = shown.item;
    blank.level = shown.item < 0 ? 0 : d->viewItems.at(shown.item).level + 1;
    d->viewItems.insert(place, count, blank);
    shiftFollowing(place + count, place, count, shown.item, end + 1);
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
    const bool heightChanged = place == 0 && firstRowMeasuredAgain();
    showChange(place, bandOf(place, count), true);
    if (heightChanged)
        showNewRowHeight();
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
        m_taken = { true, shown.item, -1, 0, Band() };
        return;
    }
    const int first = shown.known ? placeOf(shown.item, start, parent) : -1;
    const int last = first < 0 ? -1 : placeOf(shown.item, end, parent);
    if (last < first || first < 0) {
        // As the view itself does: the table goes, the removal lays it out.
        d->viewItems.clear();
        return;
    }
    const int count = last + 1 + static_cast<int>(d->viewItems.at(last).total) - first;
    const Band band = bandOf(first, count);
    // The view keeps its open rows by index until a layout of all rows
    // sweeps out the gone ones: the open rows that go leave it here.
    for (int at = first; at < first + count; ++at) {
        if (d->viewItems.at(at).expanded)
            d->expandedIndexes.remove(d->viewItems.at(at).index);
    }
    // The rows leave the table before their items are deleted, so that
    // nothing in between reads an item that is gone; the rows after them
    // carry the numbers they have once the model has let them go.
    d->viewItems.remove(first, count);
    shiftFollowing(first, first, -count, shown.item, start);
    addToShownTotals(d, shown.item, -count);
    m_taken = { true, shown.item, first, count, band };
}

void ListingTree::rowsTakenOut(const QModelIndex& parent, int start, int end)
{
    if (!m_taken.pending) {
        QTreeView::rowsRemoved(parent, start, end);
        return;
    }
    const Taken taken = std::exchange(m_taken, Taken());
    QTreeViewPrivate* d = shownRowsOf(this);
    if (taken.count > 0 && start > 0 && start >= model()->rowCount(parent)) {
        // The last rows went: the row before them is the last one now.
        const int before = placeOf(taken.parentItem, start - 1, parent);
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
    const bool heightChanged = taken.count > 0 && taken.place == 0 && firstRowMeasuredAgain();
    if (taken.count > 0)
        showChange(taken.place, taken.band, false);
    else
        showParentRow(taken.parentItem);
    if (heightChanged)
        showNewRowHeight();
    m_afterRemoval.invoke(this, Qt::DirectConnection, Q_ARG(QModelIndex, parent), Q_ARG(int, start),
                          Q_ARG(int, end));
}

void ListingTree::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    if (firstRowCellsChanged(topLeft, bottomRight, roles))
        return;
    // A change of the measured row that the view takes itself leaves its
    // cells' heights unknown.
    const QPersistentModelIndex& measured = m_firstRow.row;
    if (measured.isValid() && topLeft.isValid() && topLeft.parent() == measured.parent()
        && measured.row() >= topLeft.row() && measured.row() <= bottomRight.row())
        m_firstRow.row = QPersistentModelIndex();
    // The view looks a changed row up in its table from the place it last
    // found one: a walk over every row for each cell written elsewhere. A
    // row of the top level is where its number says while no row before it
    // shows rows of its own.
    if (topLeft.isValid() && !topLeft.parent().isValid() && !layoutPutOff(this)) {
        QTreeViewPrivate* d = shownRowsOf(this);
        const int probe = topLeft.row();
        if (probe < d->viewItems.size() && d->viewItems.at(probe).index == topLeft.sibling(probe, 0))
            d->lastViewedItem = probe;
    }
    QTreeWidget::dataChanged(topLeft, bottomRight, roles);
}

bool ListingTree::firstRowCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QVector<int>& roles)
{
    if (!uniformRowHeights() || !topLeft.isValid() || !bottomRight.isValid() || topLeft.parent().isValid()
        || topLeft.row() != bottomRight.row() || bottomRight.parent().isValid() || layoutPutOff(this))
        return false;
    QTreeViewPrivate* d = shownRowsOf(this);
    if (d->viewItems.isEmpty() || d->viewItems.at(0).index != topLeft.sibling(topLeft.row(), 0))
        return false;
    const QVector<int> columns = measuredColumns(topLeft.parent());
    const int columnCount = model()->columnCount();
    if (columns.isEmpty() || *std::max_element(columns.cbegin(), columns.cend()) >= columnCount)
        return false;
    const int row = topLeft.row();
    for (int column : columns)
        if (isPersistentEditorOpen(topLeft.sibling(row, column)))
            return false;

    // What was measured holds while it is of this row, these columns and
    // this look, and the view kept its height (a layout of its own
    // measures the row anew).
    FirstRow& first = m_firstRow;
    const bool known = first.row == topLeft.sibling(row, 0) && first.columns == columns
        && first.height == d->defaultItemHeight && first.font == font() && first.iconSize == iconSize()
        && first.style == style() && first.delegate == itemDelegate();
    if (!known) {
        first.row = topLeft.sibling(row, 0);
        first.columns = columns;
        first.heights.fill(-1, columnCount);
        first.plain.fill(NotPlain, columnCount);
        if (first.font != font() || !first.glyphs.isValid())
            first.glyphs = QRawFont::fromFont(font());
        first.font = font();
        first.iconSize = iconSize();
        first.style = style();
        first.delegate = itemDelegate();
    }
    int height = -1;
    for (int column : columns) {
        int& cell = first.heights[column];
        if (!known || (column >= topLeft.column() && column <= bottomRight.column())) {
            const QModelIndex changed = topLeft.sibling(row, column);
            const int plain = plainText(changed);
            // A plain text in place of another with the same check box (or
            // none) is as high; what else of the cell's look may change its
            // height makes it not plain.
            if (!(known && plain != NotPlain && first.plain.at(column) == plain))
                cell = cellHeight(changed);
            first.plain[column] = plain;
        }
        height = qMax(height, cell);
    }
    first.height = height;

    // The rest as the view does it for a changed row.
    const bool sizeChanged = d->defaultItemHeight != height;
    d->defaultItemHeight = height;
    d->viewItems[0].height = 0;
    if (topLeft.column() == 0)
        d->viewItems[0].hasChildren = d->hasVisibleChildren(topLeft);
    if (sizeChanged)
        showNewRowHeight();
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    return true;
}

bool ListingTree::firstRowMeasuredAgain()
{
    // Rows of one height take the first row's, as a layout of all of them
    // measures it.
    QTreeViewPrivate* d = shownRowsOf(this);
    if (!uniformRowHeights() || d->viewItems.isEmpty())
        return false;
    const int height = indexRowSizeHint(d->viewItems.at(0).index);
    if (height == d->defaultItemHeight)
        return false;
    d->defaultItemHeight = height;
    return true;
}

void ListingTree::showNewRowHeight()
{
    // Every row moved.
    shownRowsOf(this)->updateScrollBars();
    viewport()->update();
}

int ListingTree::cellHeight(const QModelIndex& cell) const
{
    // As the view measures a row: its width unknown.
    QStyleOptionViewItem option = viewOptions();
    option.rect.setWidth(-1);
    return itemDelegate(cell)->sizeHint(option, cell).height();
}

int ListingTree::plainText(const QModelIndex& cell) const
{
    // A delegate of another kind may measure by anything.
    const QAbstractItemDelegate* delegate = itemDelegate(cell);
    if (!delegate || typeid(*delegate) != typeid(QStyledItemDelegate) || wordWrap() || !m_firstRow.glyphs.isValid())
        return NotPlain;
    const QVariant shown = cell.data(Qt::DisplayRole);
    if (shown.userType() != QMetaType::QString)
        return NotPlain;
    for (int role : { Qt::FontRole, Qt::DecorationRole, Qt::SizeHintRole })
        if (cell.data(role).isValid())
            return NotPlain;
    const QString text = shown.toString();
    if (text.isEmpty())
        return NotPlain;
    // Letters the font lacks come from another font, with a line of its
    // own height; breaks make more lines.
    for (int i = 0; i < text.size(); ++i) {
        uint letter = text.at(i).unicode();
        if (QChar::isHighSurrogate(letter) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            letter = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(letter)) {
            return NotPlain;
        }
        if (letter < 0x20 || letter == 0x7F || letter == QChar::LineSeparator || letter == QChar::ParagraphSeparator
            || !m_firstRow.glyphs.supportsCharacter(letter))
            return NotPlain;
    }
    // A check box, ticked or not, is as high as any other.
    return cell.data(Qt::CheckStateRole).isValid() ? PlainWithCheckBox : Plain;
}

QVector<int> ListingTree::measuredColumns(const QModelIndex& parent) const
{
    // The view measures from the column at the left edge to the last one,
    // all of the model's where its header is not laid out yet.
    QVector<int> columns;
    if (isRightToLeft())
        return columns;
    const QHeaderView* head = header();
    int count = head->count();
    const bool byHeader = count > 0;
    int start = 0;
    if (byHeader && isVisible())
        start = qMax(0, head->visualIndexAt(0));
    else
        count = model()->columnCount(parent);
    for (int visual = start; visual < count; ++visual) {
        const int column = byHeader ? head->logicalIndex(visual) : visual;
        if (!head->isSectionHidden(column))
            columns.append(column);
    }
    return columns;
}

int ListingTree::placeOf(int parentItem, int row, const QModelIndex& parent) const
{
    const QTreeViewPrivate* d = shownRowsOf(this);
    const QModelIndex index = model()->index(row, 0, parent);
    // Where it is while no row before it shows rows of its own; else the
    // view's search, which walks the table from the place it last found.
    const int probe = parentItem + 1 + row;
    if (probe < d->viewItems.size() && d->viewItems.at(probe).index == index)
        return probe;
    return d->viewIndex(index);
}

void ListingTree::shiftFollowing(int from, int place, int delta, int parentItem, int row)
{
    QTreeViewPrivate* d = shownRowsOf(this);
    const QAbstractItemModel* rows = model();
    QTreeViewItem* items = d->viewItems.data();
    const int size = d->viewItems.size();
    for (int at = from; at < size; ++at) {
        QTreeViewItem& item = items[at];
        if (item.parentItem >= place)
            item.parentItem += delta;
        else if (item.parentItem == parentItem)
            item.index = (rows->*makeIndex)(row++, 0, item.index.internalPointer());
    }
}

ListingTree::Band ListingTree::bandOf(int place, int count) const
{
    const QTreeViewPrivate* d = shownRowsOf(this);
    Band band;
    band.value = verticalScrollBar()->value();
    // With alternating colours every row below a change of an odd count
    // changes colour; rows before the first on the screen move it all.
    if (!isVisible() || alternatingRowColors() || count <= 0 || d->viewItems.isEmpty())
        return band;
    const int first = d->firstVisibleItem();
    if (first < 0 || place < first || place > d->lastVisibleItem() + 1)
        return band;
    const int screen = viewport()->height();
    const int top = place < d->viewItems.size() ? d->coordinateForItem(place) : -1;
    if (top < 0 || top >= screen)
        return band;
    band.top = top;
    for (int at = place; at < place + count && at < d->viewItems.size() && top + band.height < screen; ++at)
        band.height += d->itemHeight(at);
    return band;
}

void ListingTree::showChange(int place, const Band& band, bool came)
{
    QTreeViewPrivate* d = shownRowsOf(this);
    if (d->lastViewedItem >= d->viewItems.size())
        d->lastViewedItem = 0;
    d->updateScrollBars();
    // A tree not on the screen measures no row for it.
    if (!isVisible())
        return;
    QWidget* screen = viewport();
    if (band.top >= 0 && verticalScrollBar()->value() == band.value) {
        const QRect below(0, band.top, screen->width(), screen->height() - band.top);
        if (band.height <= 0 || band.height >= below.height())
            screen->update(below);
        else
            screen->scroll(0, came ? band.height : -band.height, below);
        // Drawn anew where not only the place changed: the row above (its
        // line to a sibling, its arrow when its last child went) and the
        // current row (its focus frame is drawn to the screen's grid).
        if (place > 0 && place - 1 < d->viewItems.size())
            redrawRow(d->viewItems.at(place - 1).index);
        redrawRow(currentIndex());
        return;
    }
    // A change below the last row on the screen moves no row that shows;
    // the row just above it may draw its line to a sibling.
    if (place <= d->lastVisibleItem() + 1)
        screen->update();
}

void ListingTree::showParentRow(int parentItem)
{
    QTreeViewPrivate* d = shownRowsOf(this);
    if (d->lastViewedItem >= d->viewItems.size())
        d->lastViewedItem = 0;
    // Rows under a closed row change nothing on the screen but its arrow.
    if (isVisible() && parentItem >= 0 && parentItem < d->viewItems.size())
        redrawRow(d->viewItems.at(parentItem).index);
}

void ListingTree::redrawRow(const QModelIndex& row)
{
    const QRect cell = visualRect(row);
    if (cell.isValid())
        viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
}
