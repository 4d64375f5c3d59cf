#pragma once
// Texts and icons written into the cells of one row of a listing while it
// lasts. The toolkit's model tells every written cell to the view and to
// each listener of the model, one by one: about 4,500 instructions a cell,
// most of what a club's rename costs a listing of its 10,000 persons, where
// the club's persons' rows are far out of sight or their tab not shown at
// all. Where the view neither shows the row nor keeps anything of its cells
// (ListingTree::showsWritesTo), the model keeps still while the cells are
// written: the view draws the row from its item when it comes into sight.
// Only what is drawn may be written meanwhile - no id (Qt::UserRole), no
// tick, no row put in or taken out: their listeners are told nothing
// either. The tree's own itemChanged goes out for none of the cells.

#include <QSignalBlocker>

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

class RowTexts
{
public:
    RowTexts(QTreeWidget* tree, const QTreeWidgetItem* row);
    RowTexts(const RowTexts&) = delete;
    RowTexts& operator=(const RowTexts&) = delete;

private:
    std::optional<QSignalBlocker> m_still;
};
