#pragma once
// Holds a tree's sorting, layout and painting while its rows are filled or
// re-texted: rows added meanwhile go in as they come, without a sort or a
// layout of the whole tree per row (a sorted tree sorts itself again at
// each index looked up, e.g. by a row's column span), a row's changed text
// is not measured on its own (the tree lays out anew once, measuring the
// rows it shows), and the tree is sorted once, by its header's column and
// order, when the hold ends. Holds nest: only the outermost one sorts.

class ListingTree;
class QTreeWidget;

class HeldFill
{
public:
    explicit HeldFill(QTreeWidget* tree);
    ~HeldFill();
    HeldFill(const HeldFill&) = delete;
    HeldFill& operator=(const HeldFill&) = delete;

private:
    QTreeWidget* m_tree;
    ListingTree* m_listing;
    bool m_sorted;
    bool m_painted;
};
