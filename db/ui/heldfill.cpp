#include "db/ui/heldfill.h"

#include "db/ui/listingtree.h"

#include <QTreeWidget>

HeldFill::HeldFill(QTreeWidget* tree)
    : m_tree(tree)
    , m_listing(qobject_cast<ListingTree*>(tree))
    , m_sorted(sortsRows(tree))
    , m_painted(tree->updatesEnabled())
{
    m_tree->setUpdatesEnabled(false);
    if (m_listing)
        m_listing->setRowsSorted(false);
    else
        m_tree->setSortingEnabled(false);
    // The same root again puts a layout of the whole tree in wait, and a
    // tree whose layout waits skips the measure of each changed row.
    m_tree->setRootIndex(m_tree->rootIndex());
}

HeldFill::~HeldFill()
{
    // Sorts the rows once.
    if (m_listing)
        m_listing->setRowsSorted(m_sorted);
    else
        m_tree->setSortingEnabled(m_sorted);
    m_tree->setUpdatesEnabled(m_painted);
}
