/*
 * Builds the venue administration window on the base's tab widget. It inserts the venue listing
 * and then the club listing at the positions named by the Tab enum. It also adds the venue
 * editor's class name to the base's editor classes.
 */
#include "admin/ui/tesklocationadmin.h"

#include "widgets/retexter.h"

#include "address/ui/vereinlisting.h"
#include "admin/ui/tesklocationlisting.h"
#include "competition/teskdb.h"

#include <QTabWidget>

TeskLocationAdmin::TeskLocationAdmin(QWidget* parent, TeskDB* db)
    : TeskAdminBase(parent, db)
    , m_venues(nullptr)
    , m_clubs(nullptr)
{
    Retexter::add(this, [this] { setWindowTitle(tr("Spielstätten bearbeiten")); });
    m_editorClasses << QStringLiteral("TeskLocationEdit");

    m_venues = new TeskLocationListing(m_tabs, db);
    m_tabs->insertTab(VenueTab, m_venues, m_venues->icon(), m_venues->title());
    m_clubs = new VereinListing(m_tabs, db);
    m_tabs->insertTab(ClubTab, m_clubs, m_clubs->icon(), m_clubs->title());
    m_tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

TeskLocationAdmin::~TeskLocationAdmin() = default;
