#include "matchday/ui/basetable.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace {

// Cells the table creates itself: selectable, draggable, droppable, enabled,
// and editable only in the editable columns; never user-checkable.
constexpr Qt::ItemFlags cellFlags =
    Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;

constexpr int maxHintWidth = 640;
constexpr int maxHintHeight = 480;

} // namespace

BaseTable::BaseTable(int rows, int columns, bool fixedRowHeight, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    if (fixedRowHeight) {
        fixedHeight = QFontMetrics(font()).height() + 4;
        verticalHeader()->setDefaultSectionSize(fixedHeight);
        for (int r = 0; r < rows; ++r)
            setRowHeight(r, fixedHeight);
    }
}

QTableWidgetItem* BaseTable::cell(int row, int col)
{
    if (row < 0 || col < 0 || col >= columnCount())
        return nullptr;
    if (row >= rowCount()) {
        const int oldCount = rowCount();
        setRowCount(row + 1);
        if (fixedHeight > 0) {
            for (int r = std::max(0, oldCount - 1); r <= row; ++r)
                setRowHeight(r, fixedHeight);
        }
    }
    QTableWidgetItem* it = item(row, col);
    if (it)
        return it;
    it = new QTableWidgetItem;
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
        QTableWidgetItem* it = cell(r, col);
        it->setFlags(editable ? (it->flags() | Qt::ItemIsEditable) : (it->flags() & ~Qt::ItemIsEditable));
    }
}

QSize BaseTable::sizeHint() const
{
    // A header counts unless the table is shown and the header is not.
    int height = 0;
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

    return QSize(std::min(width, maxHintWidth), std::min(height, maxHintHeight));
}

int BaseTable::columnWidthWanted(int column) const
{
    const QHeaderView* header = horizontalHeader();
    if (header->isSectionHidden(column))
        return 0;
    const bool stretched = header->sectionResizeMode(column) == QHeaderView::Stretch
        || (header->stretchLastSection() && header->visualIndex(column) == header->count() - 1);
    if (!stretched && header->sectionResizeMode(column) != QHeaderView::ResizeToContents)
        return columnWidth(column);
    // A column the header sizes asks for its texts, as the header sizes one
    // to its contents: its width of the moment is the table's own width and
    // would feed the table's width back into its wish.
    const int wanted = std::max(sizeHintForColumn(column), header->sectionSizeHint(column));
    return std::clamp(wanted, header->minimumSectionSize(), header->maximumSectionSize());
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
