#pragma once
// The "OK" button beside a calendar entry: it carries the entry, so that the
// calendar window knows which one was picked.

#include "online/httpcompetition.h"

#include <QToolButton>

class CompetitionButton : public QToolButton
{
public:
    CompetitionButton(const HttpCompetition& competition, QWidget* parent);

    const HttpCompetition& competition() const { return m_competition; }

private:
    HttpCompetition m_competition;
};
