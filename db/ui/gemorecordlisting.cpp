#include "db/ui/gemorecordlisting.h"

#include "db/addressdb.h"
#include "db/userprompt.h"
#include "db/ui/batchedids.h"
#include "db/ui/heldfill.h"
#include "db/ui/sortedrowchange.h"

#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

GemoRecordListing::GemoRecordListing(QWidget* parent, AddressDB* db)
    : GemoDBListing(parent, db)
    , m_batched(new BatchedIds(db, this, [this](const QList<int>& ids) { renewRows(ids); }))
{
}

GemoRecordListing::~GemoRecordListing() = default;

void GemoRecordListing::reload()
{
    tree->setHeaderLabels(headerLabels());
    {
        const HeldFill held(tree);
        tree->clear();
        fillRows();
    }
    GemoDBListing::reload();
}

void GemoRecordListing::retext()
{
    tree->setHeaderLabels(headerLabels());
    retextRows();
    GemoDBListing::reload();
}

void GemoRecordListing::neu()
{
    openEditor(0, false);
}

void GemoRecordListing::updateRow(int id)
{
    if (m_renewedThisTurn.isEmpty())
        QTimer::singleShot(0, this, [this] { m_renewedThisTurn.clear(); });
    m_renewedThisTurn.insert(id);
    if (!m_batched->hold(id)) {
        renewRows({id});
        return;
    }
    // Stored again after its removal in the same batch: read at its end.
    m_heldRemovals.remove(id);
}

void GemoRecordListing::dropRow(int id)
{
    if (m_batched->hold(id)) {
        m_heldRemovals.insert(id);
        return;
    }
    // A record stored since its removal was committed - while the removal
    // was still being announced, by an editor that kept it, and the file
    // may hand out the removed id again - is shown as the file holds it.
    if (m_renewedThisTurn.contains(id)) {
        renewRows({id});
        return;
    }
    dropRecordRow(id);
    itemClicked();
}

void GemoRecordListing::dropRecordRow(int id)
{
    delete findItem(id);
    recordGone(id);
}

void GemoRecordListing::renewRows(const QList<int>& given)
{
    // The records a batch removed last go without a read.
    QList<int> ids;
    ids.reserve(given.size());
    for (int id : given) {
        if (m_heldRemovals.remove(id))
            dropRecordRow(id);
        else
            ids.append(id);
    }
    const bool several = ids.size() > 1;
    if (several)
        readAhead(ids);
    {
        // While it lasts the tree sorts nothing itself (a row whose sort
        // text changed would have it lay out every row).
        SortedRowChange change(tree);
        for (int id : ids) {
            QTreeWidgetItem* old = findItem(id);
            // Written in place, the row stays where it is in order, or
            // moves by its changed sort text alone.
            if (old && renewInPlace(old, id)) {
                change.place(old);
                continue;
            }
            // A changed record moves to a fresh row at its sorted place: it
            // may sort elsewhere now, and the other rows stay where they are.
            change.renew(old, addStoredRow(id));
        }
    }
    if (several)
        readAheadDone();
    // The count of ticked rows follows the rows.
    itemClicked();
}

bool GemoRecordListing::renewInPlace(QTreeWidgetItem*, int)
{
    return false;
}
