/*
 * Team membership both ways, each team's players and each player's teams, kept in step by setTeam
 * and dropTeam.
 */
#include "admin/ui/playerteams.h"

void PlayerTeams::setTeam(int team, const QList<int>& players)
{
    // Old members go first, so a renewed team leaves none of them behind.
    dropTeam(team);
    QList<int> once;
    once.reserve(players.size());
    for (int player : players) {
        // Zero and repeats are skipped, so teamsOf lists each team once.
        if (player != 0 && !once.contains(player))
            once << player;
    }
    for (int player : qAsConst(once))
        m_teams.insert(player, team);
    m_players.insert(team, once);
}

void PlayerTeams::dropTeam(int team)
{
    const auto known = m_players.constFind(team);
    if (known == m_players.constEnd())
        return;
    for (int player : *known)
        m_teams.remove(player, team);
    m_players.erase(known);
}

void PlayerTeams::clear()
{
    m_players.clear();
    m_teams.clear();
}

QList<int> PlayerTeams::teamsOf(int player) const
{
    return m_teams.values(player);
}
