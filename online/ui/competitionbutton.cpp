/*
 * Keeps its own copy of the calendar entry inside the button.
 */
#include "online/ui/competitionbutton.h"

CompetitionButton::CompetitionButton(const HttpCompetition& competition, QWidget* parent)
    : QToolButton(parent)
    , m_competition(competition)
{
}
