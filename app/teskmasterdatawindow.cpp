#include "app/teskmasterdatawindow.h"

#include <QPushButton>
#include <QVBoxLayout>

TeskMasterDataWindow::TeskMasterDataWindow(QWidget* parent, TeskDB* db)
    : TeskMainWindow(tr("Tesk-Qt"), parent, db)
{
    auto* layout = new QVBoxLayout(m_buttonPanel);
    layout->setContentsMargins(0, 10, 0, 10);
    const QString nl = QStringLiteral("\n");
    struct Entry
    {
        QString text;
        const char* slot;
        int spacing;
    };
    const Entry entries[] = {
        {tr("Vereinsdaten"), SLOT(clubAdmin()), 60},
        {tr("Spielklassen") + nl + tr("Verbände") + nl + tr("Nationen"), SLOT(NationAdmin()), 10},
        {tr("Spielstätten"), SLOT(LocationAdmin()), 10},
        {tr("Karten-Ursachen"), SLOT(CardReasonAdmin()), 10},
        {tr("Rangpunkte-\nSysteme"), SLOT(RankingPointsAdmin()), 10},
        {tr("Turnier-Systeme") + nl + tr("Liga-Systeme"), SLOT(TemplateAdmin()), 10 + 50},
        {tr("Wettbewerbe"), SLOT(CompetitionAdmin()), 10},
    };
    for (const Entry& entry : entries) {
        auto* button = new QPushButton(entry.text, this);
        connect(button, SIGNAL(clicked()), this, entry.slot);
        layout->addWidget(button);
        layout->addSpacing(entry.spacing);
    }
}

// Until the administration dialogs exist, each button names its area.
void TeskMasterDataWindow::notAvailable()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    tellNotAvailable(button ? button->text() : QString());
}

void TeskMasterDataWindow::clubAdmin() { notAvailable(); }
void TeskMasterDataWindow::NationAdmin() { notAvailable(); }
void TeskMasterDataWindow::LocationAdmin() { notAvailable(); }
void TeskMasterDataWindow::CardReasonAdmin() { notAvailable(); }
void TeskMasterDataWindow::RankingPointsAdmin() { notAvailable(); }
void TeskMasterDataWindow::TemplateAdmin() { notAvailable(); }
void TeskMasterDataWindow::CompetitionAdmin() { notAvailable(); }
