#pragma once
// The base of the program's editable tables: cells are created on demand,
// rows may share one fixed height, and the size hint stays within a
// screen-friendly bound.

#include <QList>
#include <QTableWidget>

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
    // The width column asks for: its set width, or its texts' where the
    // header stretches it or fits it to its contents.
    int columnWidthWanted(int column) const;
};
