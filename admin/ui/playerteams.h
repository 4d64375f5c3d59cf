#pragma once
// Which teams a player plays in, as the team listing read them: kept with
// the listing's rows, so that a stored person finds his teams without a
// statement over every team. A team renewed or removed is set again or
// dropped by the listing that reads it.

#include <QHash>
#include <QList>

class PlayerTeams
{
public:
    // The team's players (regulars and substitutes) from now on.
    void setTeam(int team, const QList<int>& players);
    void dropTeam(int team);
    void clear();
    // The teams the player is in, each once.
    QList<int> teamsOf(int player) const;

private:
    QHash<int, QList<int>> m_players;
    QMultiHash<int, int> m_teams;
};
