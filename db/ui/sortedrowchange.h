#pragma once
// Renews single top-level rows of a sorted tree at the cost of those rows.
// A listing's tree holds its order while this change lasts, and a renewed
// row goes in at the place a binary search over the present order finds
// for it by the header's column and order. Inside a HeldFill (order
// already held) rows are simply added: the fill sorts them when it ends.
// Another tree's own sorting is held meanwhile and sorts all rows again
// at the end.

class ListingTree;
class QTreeWidget;
class QTreeWidgetItem;

class SortedRowChange
{
public:
    explicit SortedRowChange(QTreeWidget* tree);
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
    QTreeWidget* m_tree;
    ListingTree* m_listing;
    bool m_sorted;
    int m_column;
    int m_order;
};
