#pragma once
// The overview of a competition, the document sent to the clubs before the
// event: the teams by match group, the dates with venue and start of every
// match group, and the competition's rules text. Two check boxes decide how
// much the team table tells about the players.

#include "documents/ui/teskdoccreator.h"

class QButtonGroup;

class TeskOverviewCreator : public TeskDocCreator
{
public:
    // Ids of the option check boxes, also their bits in options().
    enum Option {
        SubstitutesOption = 1,
        PlayerDetailsOption = 2
    };

    TeskOverviewCreator(TeskDB* db, int competitionId);
    TeskOverviewCreator(TeskDB* db, const TeskCompetition& competition);

    QString title() const override;
    QWidget* optionsWidget(QWidget* parent) override;
    // The bits of the checked boxes; 0 while the panel does not exist.
    int options() const;
    void createDocument() override;

private:
    // The dates table: one bold row per match day, one row per group.
    QString datesHtml() const;

    QButtonGroup* m_optionBoxes = nullptr;
};
