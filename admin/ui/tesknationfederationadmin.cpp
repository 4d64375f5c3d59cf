/*
 * Builds the master-data administration window. It inserts one tab each for leagues, federations
 * and nations at indexes 0, 1 and 2, in that order. It also adds the name-and-icon editor's class
 * name to the base's editor classes.
 */
#include "admin/ui/tesknationfederationadmin.h"

#include "widgets/retexter.h"

#include "admin/ui/federationslisting.h"
#include "admin/ui/leagueslisting.h"
#include "admin/ui/nationslisting.h"
#include "competition/teskdb.h"

#include <QTabWidget>

TeskNationFederationAdmin::TeskNationFederationAdmin(QWidget* parent, TeskDB* db)
    : TeskAdminBase(parent, db)
{
    Retexter::add(this, [this] { setWindowTitle(tr("Stammdaten bearbeiten")); });
    m_editorClasses << QStringLiteral("NameIconEdit");
    // All three listings share the NameIconListing interface, so one loop gives each its tab at
    // its list index.
    const QList<NameIconListing*> listings { new LeaguesListing(m_tabs, db),
                                             new FederationsListing(m_tabs, db),
                                             new NationsListing(m_tabs, db) };
    for (int index = 0; index < listings.size(); ++index) {
        NameIconListing* listing = listings.at(index);
        m_tabs->insertTab(index, listing, listing->icon(), listing->title());
        m_tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    }
}
