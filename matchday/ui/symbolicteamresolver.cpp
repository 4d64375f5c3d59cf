/*
 * Turns placeholder team numbers in a list of matches into real team references. A negative
 * reference encodes its meaning: -1000-n and -2000-n are the winner and loser of match n, and
 * -3000-k to -7000-k are place k of first-day group A to E. Each pass copies a match, rewrites
 * whichever sides it can resolve, and writes the copy back over the match with the same number.
 * References that cannot be resolved yet are left for a later call.
 */
#include "matchday/ui/symbolicteamresolver.h"

#include "address/debugprintf.h"
#include "competition/teskcompetition.h"
#include "competition/teskmatchday.h"
#include "competition/teskrankinglist.h"

namespace {

// Place k of group A .. E is -3000-k .. -7000-k: the encoding has no code
// for a sixth group, so places of later groups cannot be referred to.
const int groupPlaceCodes[] = { -3000, -4000, -5000, -6000, -7000 };
const int groupPlaceCodeCount = int(sizeof(groupPlaceCodes) / sizeof(groupPlaceCodes[0]));
const int winnerBase = -1000;
const int loserBase = -2000;

} // namespace

SymbolicTeamResolver::SymbolicTeamResolver(QList<TeskMatch*>& matches)
    : m_matches(matches)
{
}

bool SymbolicTeamResolver::allPlayed(const TeskMatchDay& day)
{
    // A day with no groups or no matches counts as all played.
    for (const TeskMatchGroup& group : day.m_groups) {
        for (const TeskMatch& match : group.m_matchList) {
            const QPair<int, int> result = match.finalResult();
            // A negative score on either side marks the match as not played.
            if (result.first < 0 || result.second < 0)
                return false;
        }
    }
    return true;
}

void SymbolicTeamResolver::resolveGroupPlaces(const TeskCompetition& competition)
{
    // Needs at least one match day; only the first day's groups are read.
    const TeskMatchDay& firstDay = competition.m_matchDays.at(0);
    // Groups after E have no reference code and are left alone rather than
    // read as group E.
    const int groups = qMin(firstDay.m_groups.size(), groupPlaceCodeCount);
    for (int k = 0; k < groups; ++k) {
        const int code = groupPlaceCodes[k];
        TeskRankingList ranking;
        firstDay.m_groups.at(k).ranking(ranking);
        for (int i = 0; i < m_matches.size(); ++i) {
            // Works on a copy; replaceByNumber writes it back, so the next group's pass sees the
            // teams already replaced.
            TeskMatch match = *m_matches.at(i);
            bool changed = false;
            for (int side = 0; side < 2; ++side) {
                int& ref = side == 0 ? match.m_team1 : match.m_team2;
                // For ref -3002 the place is 2 and ref + place is -3000, the code of group A; a
                // place of 0 or one beyond the ranking's size is left alone.
                const int place = (-ref) % 1000;
                if (ref >= 0 || ref + place != code || place < 1 || place > ranking.size())
                    continue;
                debugPrintf("can replace match %d team%d --> ranking %d\n", i + 1, side + 1, place);
                ref = ranking.at(place - 1).teamRef;
                changed = true;
            }
            if (changed)
                replaceByNumber(match);
        }
    }
}

void SymbolicTeamResolver::resolveWinners()
{
    debugPrintf("replacing winner/ looser...\n");
    for (int i = 0; i < m_matches.size(); ++i) {
        TeskMatch match = *m_matches.at(i);
        bool changed = false;
        for (int side = 0; side < 2; ++side) {
            int& ref = side == 0 ? match.m_team1 : match.m_team2;
            if (ref >= 0)
                continue;
            const int number = (-ref) % 1000;
            const int base = ref + number;
            if (base != winnerBase && base != loserBase)
                continue;
            // The ranking of match number, built from value copies of all matches; an empty
            // ranking leaves the reference as it is.
            const TeskRankingList ranking = TeskMatchGroup::matchRanking(matchValues(), number);
            if (ranking.isEmpty())
                continue;
            debugPrintf("can replace match %d/%d team%d --> Winner/Looser %d of %d\n", i + 1,
                        match.m_number, side + 1, base, number);
            // The winner is the ranking's first entry and the loser its last: ref -2005 takes the
            // last team of match 5's ranking.
            ref = base == winnerBase ? ranking.first().teamRef : ranking.last().teamRef;
            changed = true;
        }
        if (changed)
            replaceByNumber(match);
    }
}

void SymbolicTeamResolver::replaceByNumber(const TeskMatch& match)
{
    for (TeskMatch* own : qAsConst(m_matches)) {
        // Only the first match with that number is overwritten; a number found nowhere changes
        // nothing.
        if (own->m_number == match.m_number) {
            *own = match;
            return;
        }
    }
}

QList<TeskMatch> SymbolicTeamResolver::matchValues() const
{
    QList<TeskMatch> values;
    for (const TeskMatch* match : m_matches)
        values.append(*match);
    return values;
}
