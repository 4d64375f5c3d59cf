/*
 * A signal blocker is held on the model only when a ListingTree reports the row unseen.
 */
#include "db/ui/rowtexts.h"

#include "db/ui/listingtree.h"

#include <QTreeWidget>

RowTexts::RowTexts(QTreeWidget* tree, const QTreeWidgetItem* row)
{
    const auto* listing = qobject_cast<const ListingTree*>(tree);
    if (listing && !listing->showsWritesTo(row))
        m_still.emplace(tree->model());
}
