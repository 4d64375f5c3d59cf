#pragma once
// Adds a match to a match group by hand: the kind of match (round or
// decision match) and the two team slots of the competition.

#include "competition/teskmatch.h"

#include <QDialog>

class GemoDBSelector;
class QButtonGroup;
class TeskCompetition;

class TeskNewMatch : public QDialog
{
    Q_OBJECT

public:
    enum Kind { RoundMatch = 0, DecisionMatch = 1 };

    // The new match gets the competition's next match number, but at least
    // lowestNumber (numbers already used by unsaved matches of the caller).
    TeskNewMatch(TeskCompetition* competition, int lowestNumber, QWidget* parent);

    // The match as chosen; meaningful after the dialog was accepted.
    TeskMatch match() const;

    GemoDBSelector* team1() const { return team1Selector; }
    GemoDBSelector* team2() const { return team2Selector; }
    QButtonGroup* kinds() const { return kindGroup; }

public slots:
    void accept() override;

private:
    TeskCompetition* competition;
    int lowestNumber;
    QButtonGroup* kindGroup;
    GemoDBSelector* team1Selector;
    GemoDBSelector* team2Selector;
};
