#include "db/ui/heldfill.h"

#include <QTreeWidget>

HeldFill::HeldFill(QTreeWidget* tree)
    : m_tree(tree)
    , m_sorted(tree->isSortingEnabled())
    , m_painted(tree->updatesEnabled())
{
    m_tree->setUpdatesEnabled(false);
    m_tree->setSortingEnabled(false);
}

HeldFill::~HeldFill()
{
    // Sorts the rows once.
    m_tree->setSortingEnabled(m_sorted);
    m_tree->setUpdatesEnabled(m_painted);
}
