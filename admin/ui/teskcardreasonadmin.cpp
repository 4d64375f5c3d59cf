/*
 * Fills the shared administration frame with one TeskCardReasonListing tab for each card type from
 * 1 to 3. It registers TeskCardReasonEdit as the editor class whose windows are checked on close.
 */
#include "admin/ui/teskcardreasonadmin.h"

#include "widgets/retexter.h"

#include "admin/ui/teskcardreasonlisting.h"

#include <QSizePolicy>
#include <QTabWidget>

TeskCardReasonAdmin::TeskCardReasonAdmin(QWidget* parent, TeskDB* db)
    : TeskAdminBase(parent, db)
{
    Retexter::add(this, [this] { setWindowTitle(tr("Karten Ursachen bearbeiten")); });
    m_editorClasses << QStringLiteral("TeskCardReasonEdit");
    for (int type = 1; type <= 3; ++type) {
        auto* listing = new TeskCardReasonListing(m_tabs, m_db, type);
        m_tabs->addTab(listing, listing->icon(), listing->title());
    }
    m_tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

TeskCardReasonAdmin::~TeskCardReasonAdmin() = default;
