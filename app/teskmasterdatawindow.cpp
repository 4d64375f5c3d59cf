/*
 * Builds one button per administration from a table of area, slot and following spacing, keeping
 * the buttons in enum order so retranslate can recaption them by index. Each slot goes through
 * runAdmin. runAdmin either tells the user that no database is open, using the clicked button's
 * caption, or runs the matching dialog in the document area.
 */
#include "app/teskmasterdatawindow.h"

#include "admin/ui/teskcardreasonadmin.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "admin/ui/tesklocationadmin.h"
#include "admin/ui/tesknationfederationadmin.h"
#include "admin/ui/teskrankingpointsadmin.h"
#include "widgets/olvintitle.h"

#include <QPushButton>
#include <QVBoxLayout>

TeskMasterDataWindow::TeskMasterDataWindow(QWidget* parent, TeskDB* db)
    : TeskMainWindow(tr("Tesk-Qt"), parent, db)
{
    auto* layout = new QVBoxLayout(m_buttonPanel);
    layout->setContentsMargins(0, 10, 0, 10);
    struct Entry
    {
        Area area;
        void (TeskMasterDataWindow::*slot)();
        int spacing;
    };
    // Listed in the order of the Area enum: the button at index i of m_areaButtons must belong to
    // area i, or retranslate gives buttons the wrong captions. The spacings of 60 after clubs and
    // after the templates set those groups apart from the rest.
    const Entry entries[] = {
        {Clubs, &TeskMasterDataWindow::clubAdmin, 60},
        {Leagues, &TeskMasterDataWindow::NationAdmin, 10},
        {Venues, &TeskMasterDataWindow::LocationAdmin, 10},
        {CardReasons, &TeskMasterDataWindow::CardReasonAdmin, 10},
        {RankingPoints, &TeskMasterDataWindow::RankingPointsAdmin, 10},
        {Templates, &TeskMasterDataWindow::TemplateAdmin, 10 + 50},
        {Competitions, &TeskMasterDataWindow::CompetitionAdmin, 10},
    };
    for (const Entry& entry : entries) {
        auto* button = new QPushButton(areaText(entry.area), this);
        connect(button, &QPushButton::clicked, this, entry.slot);
        layout->addWidget(button);
        layout->addSpacing(entry.spacing);
        m_areaButtons.append(button);
    }
}

QString TeskMasterDataWindow::areaText(Area area)
{
    const QString nl = QStringLiteral("\n");
    switch (area) {
    case Clubs: return tr("Vereinsdaten");
    case Leagues: return tr("Spielklassen") + nl + tr("Verbände") + nl + tr("Nationen");
    case Venues: return tr("Spielstätten");
    case CardReasons: return tr("Karten-Ursachen");
    case RankingPoints: return tr("Rangpunkte-\nSysteme");
    case Templates: return tr("Turnier-Systeme") + nl + tr("Liga-Systeme");
    case Competitions: return tr("Wettbewerbe");
    // AreaCount is no button. It, like any value not listed, gives an empty caption.
    case AreaCount: break;
    }
    return QString();
}

void TeskMasterDataWindow::retranslate()
{
    TeskMainWindow::retranslate();
    m_title->setText(tr("Tesk-Qt"));
    for (int i = 0; i < m_areaButtons.size(); ++i)
        m_areaButtons.at(i)->setText(areaText(Area(i)));
}

// Without a database there is nothing to administer; the button says so.
void TeskMasterDataWindow::noDatabase()
{
    // The sender is only a push button while a button's clicked signal is being handled. Called
    // any other way, the cast yields null and the notice gets an empty heading.
    auto* button = qobject_cast<QPushButton*>(sender());
    tellNoDatabase(button ? button->text() : QString());
}

template <class Admin>
void TeskMasterDataWindow::runAdmin()
{
    if (!m_db) {
        noDatabase();
        return;
    }
    // openChild blocks until the dialog is closed; its result is not used here.
    openChild(new Admin(this, m_db));
}

void TeskMasterDataWindow::clubAdmin() { runAdmin<TeskClubDataAdmin>(); }
void TeskMasterDataWindow::NationAdmin() { runAdmin<TeskNationFederationAdmin>(); }
void TeskMasterDataWindow::LocationAdmin() { runAdmin<TeskLocationAdmin>(); }
void TeskMasterDataWindow::CardReasonAdmin() { runAdmin<TeskCardReasonAdmin>(); }
void TeskMasterDataWindow::RankingPointsAdmin() { runAdmin<TeskRankingPointsAdmin>(); }
void TeskMasterDataWindow::TemplateAdmin() { runAdmin<TeskCompetitionTemplateAdmin>(); }
void TeskMasterDataWindow::CompetitionAdmin() { runAdmin<TeskCompetitionAdmin>(); }
