#pragma once
// The master-data hub, the main window's page from the start: one button
// per administration (clubs, leagues with federations and nations, venues,
// card reasons, ranking points, game systems, competitions).

#include "app/teskmainwindow.h"

#include <QVector>

class QPushButton;

class TeskMasterDataWindow : public TeskMainWindow
{
    Q_OBJECT
public:
    // The administrations, in the order of their buttons.
    enum Area {
        Clubs,
        Leagues,
        Venues,
        CardReasons,
        RankingPoints,
        Templates,
        Competitions,
        AreaCount
    };

    TeskMasterDataWindow(QWidget* parent, TeskDB* db);

    // The caption of an area's button in the current language.
    static QString areaText(Area area);

protected:
    void retranslate() override;

private slots:
    void clubAdmin();
    void NationAdmin();
    void LocationAdmin();
    void CardReasonAdmin();
    void RankingPointsAdmin();
    void TemplateAdmin();
    void CompetitionAdmin();

private:
    void noDatabase();
    // Runs the administration dialog of a button in the document area.
    template <class Admin>
    void runAdmin();

    QVector<QPushButton*> m_areaButtons;
};
