#include "admin/ui/teskrankingpointslisting.h"

#include "admin/ui/teskrankingpointsedit.h"
#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "db/gemodblist.h"
#include "db/userprompt.h"

#include <QDebug>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

enum Column { NameColumn = 0, PointsColumn = 1 };

// Room to spare beside each column's contents.
constexpr int columnMargin = 10;

} // namespace

TeskRankingPointsListing::TeskRankingPointsListing(QWidget* parent, TeskDB* db)
    : GemoDBListing(parent, db)
    , m_db(db)
{
    tree->setRootIsDecorated(false);
    reload();
    for (int column = 0; column < tree->columnCount(); ++column) {
        tree->resizeColumnToContents(column);
        tree->setColumnWidth(column, tree->columnWidth(column) + columnMargin);
    }
    connect(m_db, &TeskDB::signalRankingPointsChanged, this, &TeskRankingPointsListing::updateItem);
    connect(m_db, &TeskDB::signalRankingPointsRemoved, this, &TeskRankingPointsListing::updateItem);
}

TeskRankingPointsListing::~TeskRankingPointsListing() = default;

QString TeskRankingPointsListing::title() const
{
    return tr("Rangpunkte");
}

void TeskRankingPointsListing::reload()
{
    tree->setHeaderLabels({ tr("Name"), tr("Rangpunkte") });
    fillList();
    GemoDBListing::reload();
}

void TeskRankingPointsListing::fillList()
{
    tree->clear();
    GemoDBList<TeskRankingPoints> systems;
    TeskRankingPoints::select(m_db, systems, nullptr);
    for (const TeskRankingPoints& system : qAsConst(systems))
        addItem(system);
}

QTreeWidgetItem* TeskRankingPointsListing::addItem(const TeskRankingPoints& points)
{
    auto* item = new QTreeWidgetItem(tree, { points.name(), points.pointsText() });
    item->setData(NameColumn, Qt::UserRole, points.id());
    return item;
}

void TeskRankingPointsListing::updateItem(int ID)
{
    qDebug("TeskRankingPointsListing::updateItem %d", ID);
    QTreeWidgetItem* old = findItem(ID);
    TeskRankingPoints system;
    if (readRankingPoints(m_db, system, ID))
        addItem(system);
    delete old;
}

void TeskRankingPointsListing::neu()
{
    openEditor(0, false);
}

bool TeskRankingPointsListing::openEditor(int id, bool copy)
{
    return TeskRankingPointsEdit::openEditor(m_db, id, copy) != nullptr;
}

void TeskRankingPointsListing::removeEntry(int id)
{
    // The row goes when the database announces the removal.
    if (TeskRankingPoints::remove(m_db, id))
        return;
    UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                  tr("Löschen nicht möglich:\n") + m_db->lastError());
}
