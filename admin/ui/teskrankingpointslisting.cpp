#include "admin/ui/teskrankingpointslisting.h"

#include "admin/ui/teskrankingpointsedit.h"
#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "db/gemodblist.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace teskrankingpointslisting {

enum Column { NameColumn = 0, PointsColumn = 1 };

} // namespace teskrankingpointslisting

TeskRankingPointsListing::TeskRankingPointsListing(QWidget* parent, TeskDB* db)
    : GemoRecordListing(parent, db)
    , m_db(db)
{
    tree->setRootIsDecorated(false);
    reload();
    fitColumns();
    // One slot for stores and removals: the row is read again, or dropped
    // when the system is gone.
    connect(m_db, &TeskDB::signalRankingPointsChanged, this, &TeskRankingPointsListing::updateRow);
    connect(m_db, &TeskDB::signalRankingPointsRemoved, this, &TeskRankingPointsListing::dropRow);
}

TeskRankingPointsListing::~TeskRankingPointsListing() = default;

QString TeskRankingPointsListing::title() const
{
    return tr("Rangpunkte");
}

QStringList TeskRankingPointsListing::headerLabels() const
{
    return { tr("Name"), tr("Rangpunkte") };
}

void TeskRankingPointsListing::fillRows()
{
    GemoDBList<TeskRankingPoints> systems;
    TeskRankingPoints::select(m_db, systems, nullptr);
    for (const TeskRankingPoints& system : qAsConst(systems))
        tree->addTopLevelItem(addItem(system));
}

QTreeWidgetItem* TeskRankingPointsListing::addItem(const TeskRankingPoints& points)
{
    // Its id is written before it goes into the tree: the row index takes
    // it in then, and needs no walk over the rows.
    auto* item = new QTreeWidgetItem(QStringList{ points.name(), points.pointsText() });
    item->setData(teskrankingpointslisting::NameColumn, Qt::UserRole, points.id());
    return item;
}

QTreeWidgetItem* TeskRankingPointsListing::addStoredRow(int id)
{
    TeskRankingPoints system;
    if (!readRankingPoints(m_db, system, id))
        return nullptr;
    return addItem(system);
}

bool TeskRankingPointsListing::openEditor(int id, bool copy)
{
    return TeskRankingPointsEdit::openEditor(m_db, id, copy) != nullptr;
}

bool TeskRankingPointsListing::removeRecord(int id)
{
    return TeskRankingPoints::remove(m_db, id);
}
