#pragma once
// The base of the program's editable tables: cells are created on demand,
// rows may share one fixed height, and the size hint stays within a
// screen-friendly bound.

#include "matchday/ui/cellmeasures.h"

#include <QFont>
#include <QList>
#include <QSize>
#include <QTableWidget>
#include <QVector>

class QAbstractItemDelegate;
class QStyle;

class BaseTable : public QTableWidget
{
    Q_OBJECT

public:
    BaseTable(int rows, int columns, bool fixedRowHeight, QWidget* parent);

    // The item at (row, col), created when missing; null outside the columns
    // or for negative numbers. Rows past the end are added.
    QTableWidgetItem* cell(int row, int col);
    void setColumnEditable(int col, bool editable);

    QSize sizeHint() const override;
    // What the view measures for a column's or a row's cells, from the
    // measures kept since each cell last changed: the table's own size hint
    // and its headers' fit to contents read them. Persistent editors are not
    // counted; the program's tables open none.
    int sizeHintForColumn(int column) const override;
    int sizeHintForRow(int row) const override;

    // The fixed height of every row, -1 when rows keep the default height.
    int fixedRowHeight() const { return fixedHeight; }
    const QList<int>& editableColumnList() const { return editableColumns; }

    virtual void setText(int row, int col, const QString& text, int alignment);
    virtual void setIcon(int row, int col, const QIcon& icon);

protected:
    // Not named rowHeight: that would hide QTableView::rowHeight(int).
    int fixedHeight = -1;
    QList<int> editableColumns;

private:
    // What a cell's measure depends on besides the cell's own data.
    struct CellLook
    {
        QFont font;
        QSize iconSize;
        bool wordWrap = false;
        bool showGrid = false;
        const QStyle* style = nullptr;
        // The table's own, then each column's.
        QVector<const QAbstractItemDelegate*> delegates;
    };

    // The width column asks for: its set width, or its texts' where the
    // header stretches it or fits it to its contents.
    int columnWidthWanted(int column) const;
    // Cells are measured again when they change, and all of them when the
    // look they are measured in changed.
    void watchCells();
    // Forgets every measure when the look changed; fits the measures to the
    // table's shape.
    void checkMeasures() const;
    bool lookChanged() const;

    mutable CellMeasures cellWidths;
    mutable CellMeasures cellHeights;
    mutable CellLook measuredLook;
    // The context of the model's connections to the measures: it goes
    // before them, while the base class still tells of the cells it removes.
    QObject cellWatch;
};
