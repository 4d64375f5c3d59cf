#pragma once
// The team table of a competition for printing and export, composed here so
// that the competition's rules and storage stay free of markup.

#include <QString>

class TeskCompetition;

class TeskCompetitionHtmlWriter
{
public:
    // Bits of the options of teamsHtml().
    enum TeamsOption {
        WithSubstitutes = 1,
        // Name, UCI-ID and birth date per player.
        PlayerDetails = 2,
        // One block per list of TeskCompetition::teamsByGroup.
        ByGroup = 4,
        Bordered = 8
    };

    explicit TeskCompetitionHtmlWriter(TeskCompetition& competition);

    // Appends the table of the competition's teams to html.
    void teamsHtml(QString& html, int options);

private:
    TeskCompetition& m_competition;
};
