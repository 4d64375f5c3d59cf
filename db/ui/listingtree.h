#pragma once
// The tree of a listing. It keeps its rows in the order its header shows
// by itself, not by the view's sorting: the toolkit's tree sorts all its
// rows again after any row put in (about 18 ms for 10,000 persons, each
// time), where a listing puts a new or renamed row at its place by a binary
// search (SortedRowChange) and sorts once after a fill (HeldFill). A click
// on a column's head sorts by that column, as the view's sorting does.

#include <QTreeWidget>

class ListingTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListingTree(QWidget* parent = nullptr);

    // Rows kept in the order of the header's sort indicator (shown, and
    // clickable): on, the rows are sorted at once.
    void setRowsSorted(bool sorted);
    bool rowsSorted() const { return m_sorted; }

    // While held, rows put in or changed are placed by whoever holds
    // (SortedRowChange). Holds nest.
    void holdOrder();
    void releaseOrder();

    // The top-level row number of an item of this tree, -1 for none.
    int topLevelRow(const QTreeWidgetItem* item) const;

    // The width a fit of its column to its contents measures for this
    // cell, its indentation in the tree with it.
    int cellWidth(const QModelIndex& cell) const;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;

private:
    void sortNow();
    // Rows that came or changed past every hold: sorted once the event
    // loop turns, as the toolkit's own sorting does it.
    void sortSoon();

    bool m_sorted = false;
    int m_holds = 0;
    bool m_sortPending = false;
};

// Whether parent's row at is in order with its siblings before and after
// it (the rows compare by the header's column, as a sort does).
bool inOrderAt(const QTreeWidgetItem* parent, int at, Qt::SortOrder order);

// Whether the tree keeps its rows sorted: a listing's tree by its own
// order, any other by the view's sorting.
bool sortsRows(const QTreeWidget* tree);

// The top-level row number of an item of the tree (-1: none).
int topLevelRowOf(const QTreeWidget* tree, const QTreeWidgetItem* item);
