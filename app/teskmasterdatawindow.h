#pragma once
// The master-data hub, the main window's page from the start: one button
// per administration (clubs, leagues with federations and nations, venues,
// card reasons, ranking points, game systems, competitions).

#include "app/teskmainwindow.h"

class QPushButton;

class TeskMasterDataWindow : public TeskMainWindow
{
    Q_OBJECT
public:
    TeskMasterDataWindow(QWidget* parent, TeskDB* db);

private slots:
    void clubAdmin();
    void NationAdmin();
    void LocationAdmin();
    void CardReasonAdmin();
    void RankingPointsAdmin();
    void TemplateAdmin();
    void CompetitionAdmin();

private:
    void notAvailable();
};
