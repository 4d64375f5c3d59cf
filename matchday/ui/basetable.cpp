/*
 * Builds tables whose cells are created on first access and whose size hints come from per-cell
 * measures kept between calls. The model's signals, connected with cellWatch as context, forget
 * the measures of changed cells and shift the kept ones when rows or columns are inserted or
 * removed; a reset, a layout change or a move forgets them all. Before any measure is read,
 * checkMeasures compares the font, icon size, wrap, grid, style and delegates with those the
 * measures were taken in, forgets all on any difference and fits the store to the table's shape.
 */
#include "matchday/ui/basetable.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace {

// Cells the table creates itself: selectable, draggable, droppable, enabled,
// and editable only in the editable columns; never user-checkable.
constexpr Qt::ItemFlags cellFlags =
    Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;

// The bound sizeHint never exceeds, so a long or wide table asks for at most this area.
constexpr int maxHintWidth = 640;
constexpr int maxHintHeight = 480;

} // namespace

BaseTable::BaseTable(int rows, int columns, bool fixedRowHeight, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    if (fixedRowHeight) {
        // Four pixels over the font's line height give the text room in each fixed-height row.
        fixedHeight = QFontMetrics(font()).height() + 4;
        verticalHeader()->setDefaultSectionSize(fixedHeight);
        for (int r = 0; r < rows; ++r)
            setRowHeight(r, fixedHeight);
    }
    watchCells();
}

void BaseTable::watchCells()
{
    const QAbstractItemModel* cells = model();
    connect(cells, &QAbstractItemModel::dataChanged, &cellWatch,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // Both stores forget exactly the changed rectangle; every other cell keeps its
                // measure.
                for (CellMeasures* kept : {&cellWidths, &cellHeights})
                    kept->cellsChanged(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
            });
    // Shifting the kept measures keeps each one at its own cell: a row inserted at 5 moves the old
    // row 5's measure to row 6.
    connect(cells, &QAbstractItemModel::rowsInserted, &cellWatch, [this](const QModelIndex&, int first, int last) {
        cellWidths.rowsInserted(first, last);
        cellHeights.rowsInserted(first, last);
    });
    connect(cells, &QAbstractItemModel::rowsRemoved, &cellWatch, [this](const QModelIndex&, int first, int last) {
        cellWidths.rowsRemoved(first, last);
        cellHeights.rowsRemoved(first, last);
    });
    connect(cells, &QAbstractItemModel::columnsInserted, &cellWatch,
            [this](const QModelIndex&, int first, int last) {
                cellWidths.columnsInserted(first, last);
                cellHeights.columnsInserted(first, last);
            });
    connect(cells, &QAbstractItemModel::columnsRemoved, &cellWatch,
            [this](const QModelIndex&, int first, int last) {
                cellWidths.columnsRemoved(first, last);
                cellHeights.columnsRemoved(first, last);
            });
    // Sorting moves the items between rows.
    const auto all = [this] {
        cellWidths.clear();
        cellHeights.clear();
    };
    connect(cells, &QAbstractItemModel::modelReset, &cellWatch, all);
    connect(cells, &QAbstractItemModel::layoutChanged, &cellWatch, all);
    connect(cells, &QAbstractItemModel::rowsMoved, &cellWatch, all);
    connect(cells, &QAbstractItemModel::columnsMoved, &cellWatch, all);
}

QTableWidgetItem* BaseTable::cell(int row, int col)
{
    if (row < 0 || col < 0 || col >= columnCount())
        return nullptr;
    if (row >= rowCount()) {
        const int oldCount = rowCount();
        // Growing the row count first keeps the setItem below in range for any row asked for.
        setRowCount(row + 1);
        if (fixedHeight > 0) {
            // Starts one row before the old end, so the last existing row gets the fixed height
            // again along with each new row.
            for (int r = std::max(0, oldCount - 1); r <= row; ++r)
                setRowHeight(r, fixedHeight);
        }
    }
    QTableWidgetItem* it = item(row, col);
    if (it)
        return it;
    it = new QTableWidgetItem;
    // A cell made later takes its editability from editableColumns here; setColumnEditable changes
    // the cells made before.
    it->setFlags(editableColumns.contains(col) ? (cellFlags | Qt::ItemIsEditable) : cellFlags);
    setItem(row, col, it);
    return it;
}

void BaseTable::setColumnEditable(int col, bool editable)
{
    if (col < 0 || col >= columnCount())
        return;
    if (editable) {
        if (!editableColumns.contains(col))
            editableColumns.append(col);
    } else {
        editableColumns.removeAll(col);
    }
    for (int r = 0; r < rowCount(); ++r) {
        // cell creates any missing item, so after the loop every row of the column has one
        // carrying the new flag.
        QTableWidgetItem* it = cell(r, col);
        it->setFlags(editable ? (it->flags() | Qt::ItemIsEditable) : (it->flags() & ~Qt::ItemIsEditable));
    }
}

QSize BaseTable::sizeHint() const
{
    // A header counts unless the table is shown and the header is not.
    int height = 0;
    // Before the table is shown, isVisible is false, so the header is counted even if it will be
    // hidden.
    if (!(isVisible() && horizontalHeader()->isHidden()))
        height += horizontalHeader()->height();
    for (int r = 0; r < rowCount(); ++r)
        height += rowHeight(r);
    height += 2;
    if (horizontalScrollBar() && horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();

    int width = 0;
    if (!(isVisible() && verticalHeader()->isHidden()))
        width += verticalHeader()->width();
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidthWanted(c);
    width += 2;
    if (verticalScrollBar() && verticalScrollBar()->isVisible())
        width += verticalScrollBar()->width();

    // Ten rows of 20 pixels, a 25-pixel header and the 2 extra make 227 pixels of height, below
    // the 480 bound.
    return QSize(std::min(width, maxHintWidth), std::min(height, maxHintHeight));
}

int BaseTable::columnWidthWanted(int column) const
{
    const QHeaderView* header = horizontalHeader();
    if (header->isSectionHidden(column))
        return 0;
    // Stretched means its own mode is Stretch, or it stands last visually while the header
    // stretches its last section.
    const bool stretched = header->sectionResizeMode(column) == QHeaderView::Stretch
        || (header->stretchLastSection() && header->visualIndex(column) == header->count() - 1);
    if (!stretched && header->sectionResizeMode(column) != QHeaderView::ResizeToContents)
        return columnWidth(column);
    // A column the header sizes asks for its texts, as the header sizes one
    // to its contents: its width of the moment is the table's own width and
    // would feed the table's width back into its wish.
    const int wanted = std::max(sizeHintForColumn(column), header->sectionSizeHint(column));
    // Held within the header's section limits, as a resize to contents would be.
    return std::clamp(wanted, header->minimumSectionSize(), header->maximumSectionSize());
}

int BaseTable::sizeHintForColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        return QTableWidget::sizeHintForColumn(column);
    checkMeasures();
    // The view's options cost more than a kept width: taken at the first
    // cell to measure.
    std::optional<QStyleOptionViewItem> option;
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowHidden(row))
            continue;
        // Widths are kept under condition 0, since a cell's width here does not depend on the
        // column's width.
        int width = cellWidths.kept(row, column, 0);
        if (width < 0) {
            if (!option)
                option = viewOptions();
            const QModelIndex index = model()->index(row, column);
            width = itemDelegate(index)->sizeHint(*option, index).width();
            cellWidths.keep(row, column, 0, width);
        }
        widest = std::max(widest, width);
    }
    // The grid line takes a pixel, as the view counts it.
    return showGrid() ? widest + 1 : widest;
}

int BaseTable::sizeHintForRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return QTableWidget::sizeHintForRow(row);
    checkMeasures();
    std::optional<QStyleOptionViewItem> option;
    int tallest = 0;
    for (int column = 0; column < columnCount(); ++column) {
        if (isColumnHidden(column))
            continue;
        // Wrapped text is as high as the column's width makes it: the view
        // measures such a cell in its own rectangle.
        const int lineWidth = wordWrap() ? columnWidth(column) - (showGrid() ? 1 : 0) : 0;
        // Heights are kept under the wrap width: a 120-pixel column with the grid shown gives 119,
        // so after a resize to 150 the kept height no longer matches and the cell is measured
        // again; without word wrap the key is 0 and the column width never matters.
        int height = cellHeights.kept(row, column, lineWidth);
        if (height < 0) {
            if (!option)
                option = viewOptions();
            const QModelIndex index = model()->index(row, column);
            QStyleOptionViewItem cellOption = *option;
            if (wordWrap()) {
                // The rectangle gives the delegate the width to wrap in, and at least one pixel of
                // height even for a row of height 0.
                cellOption.rect = QRect(columnViewportPosition(column), rowViewportPosition(row), lineWidth,
                                        std::max(1, rowHeight(row)));
            }
            height = itemDelegate(index)->sizeHint(cellOption, index).height();
            cellHeights.keep(row, column, lineWidth, height);
        }
        tallest = std::max(tallest, height);
    }
    return showGrid() ? tallest + 1 : tallest;
}

void BaseTable::checkMeasures() const
{
    // Polishing first applies the style, so the font and style compared next are those the cells
    // are drawn in.
    ensurePolished();
    if (lookChanged()) {
        cellWidths.clear();
        cellHeights.clear();
        measuredLook.font = font();
        measuredLook.iconSize = iconSize();
        measuredLook.wordWrap = wordWrap();
        measuredLook.showGrid = showGrid();
        measuredLook.style = style();
        measuredLook.delegates.clear();
        measuredLook.delegates.append(itemDelegate());
        for (int c = 0; c < columnCount(); ++c)
            measuredLook.delegates.append(itemDelegateForColumn(c));
    }
    // When the store's shape differs from the table's, every measure is dropped and the store
    // resized, so the kept and keep calls that follow stay in range.
    cellWidths.fitShape(rowCount(), columnCount());
    cellHeights.fitShape(rowCount(), columnCount());
}

bool BaseTable::lookChanged() const
{
    const CellLook& look = measuredLook;
    if (look.font != font() || look.iconSize != iconSize() || look.wordWrap != wordWrap()
        || look.showGrid != showGrid() || look.style != style() || look.delegates.size() != columnCount() + 1
        || look.delegates.first() != itemDelegate())
        return true;
    for (int c = 0; c < columnCount(); ++c) {
        if (look.delegates.at(c + 1) != itemDelegateForColumn(c))
            return true;
    }
    return false;
}

void BaseTable::setText(int row, int col, const QString& text, int alignment)
{
    QTableWidgetItem* it = cell(row, col);
    if (!it)
        return;
    it->setData(Qt::DisplayRole, text);
    it->setData(Qt::TextAlignmentRole, alignment);
}

void BaseTable::setIcon(int row, int col, const QIcon& icon)
{
    QTableWidgetItem* it = cell(row, col);
    if (!it)
        return;
    it->setData(Qt::DecorationRole, icon);
}
