/*
 * Builds the ranking-point administration window with a single tab holding the ranking-point
 * listing. It also adds the ranking-point editor's class name to the base's editor classes.
 */
#include "admin/ui/teskrankingpointsadmin.h"

#include "widgets/retexter.h"

#include "admin/ui/teskrankingpointslisting.h"

#include <QSizePolicy>
#include <QTabWidget>

TeskRankingPointsAdmin::TeskRankingPointsAdmin(QWidget* parent, TeskDB* db)
    : TeskAdminBase(parent, db)
{
    Retexter::add(this, [this] { setWindowTitle(tr("Rangpunkte bearbeiten")); });
    m_editorClasses << QStringLiteral("TeskRankingPointsEdit");
    auto* listing = new TeskRankingPointsListing(m_tabs, m_db);
    m_tabs->addTab(listing, listing->icon(), listing->title());
    m_tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

TeskRankingPointsAdmin::~TeskRankingPointsAdmin() = default;
