#pragma once
// Renews single top-level rows of a sorted tree at the cost of those rows.
// A tree that sorts itself sorts all its rows again after every row added
// (and re-enabling its sorting does the same), so while this change lasts
// the tree's sorting is held, a renewed row goes in at the place a binary
// search over the present order finds for it by the header's column and
// order, and the tree's sorting comes back on without a sort. Inside a
// HeldFill (sorting already held) rows are simply added: the fill sorts
// them when it ends.

class QTreeWidget;
class QTreeWidgetItem;

class SortedRowChange
{
public:
    // rows: how many rows the change is about to write; for several, a
    // listing's tree first tells every row where it is (one pass instead of
    // a walk for each row it has not looked up since it was filled).
    explicit SortedRowChange(QTreeWidget* tree, int rows = 1);
    ~SortedRowChange();
    SortedRowChange(const SortedRowChange&) = delete;
    SortedRowChange& operator=(const SortedRowChange&) = delete;

    // Puts this top-level row (in the tree or not yet) at its sorted place.
    // A row in the tree still in order with its neighbours is left as it
    // is. A moved row keeps its expansion and its children's column spans,
    // and stays the current row if it was.
    void place(QTreeWidgetItem* row);
    // The fresh row takes the old one's tick, expansion and current place
    // and goes to its sorted place; the old row (may be nullptr) is deleted.
    void renew(QTreeWidgetItem* old, QTreeWidgetItem* fresh);

private:
    // The top-level row at that place is in order with its neighbours.
    bool inOrder(int at) const;

    QTreeWidget* m_tree;
    bool m_sorted;
    int m_column;
    int m_order;
};
