/*
 * Keeps the place list of a ranking. add merges an entry into its team's row, fills the first
 * empty unfixed slot, or appends it. setFixedResult pins an entry to a place and passes a
 * displaced entry back through add. sort orders the unfixed rows and numbers the ranks. merge
 * combines another list, keeping that list's fixed entries at their index.
 */
#include "competition/teskrankinglist.h"

#include <QDebug>

void TeskRankingList::add(const TeskRanking& entry)
{
    // Once results are in, teams out of competition are no longer ranked.
    if (!hasNoResults() && entry.outOfCompetition)
        return;
    for (int i = 0; i < size(); ++i) {
        if (at(i).teamRef == entry.teamRef) {
            (*this)[i].merge(entry);
            return;
        }
    }
    for (int i = 0; i < size(); ++i) {
        if (at(i).teamRef == 0 && !at(i).fixed) {
            (*this)[i] = entry;
            return;
        }
    }
    append(entry);
}

// Fails for a place below 1, or when the place already holds a fixed entry of a real team. An
// unfixed row of the same team is merged into the copy and blanked, so add can reuse it. Setting
// place 4 on a list of 2 appends one empty row and then the entry. A replaced entry is added back
// only when it counted matches.
bool TeskRankingList::setFixedResult(int place, const TeskRanking& entry)
{
    if (place < 1)
        return false;
    TeskRanking copy = entry;
    copy.fixed = true;
    qDebug().noquote() << "TeskRankingList::setFixedResult" << place << entry.name;
    for (int i = 0; i < size(); ++i) {
        if (at(i).teamRef == entry.teamRef && !at(i).fixed) {
            copy.merge(at(i));
            (*this)[i] = TeskRanking();
            break;
        }
    }
    if (size() < place) {
        while (size() < place - 1)
            append(TeskRanking());
        append(copy);
        return true;
    }
    const TeskRanking replaced = at(place - 1);
    if (replaced.fixed && replaced.teamRef != 0)
        return false;
    (*this)[place - 1] = copy;
    if (replaced.matches != 0)
        add(replaced);
    return true;
}

void TeskRankingList::merge(const TeskRankingList& other)
{
    for (int i = 0; i < other.size(); ++i) {
        const TeskRanking& entry = other.at(i);
        if (entry.fixed)
            setFixedResult(i + 1, entry);
        else
            add(entry);
    }
}

void TeskRankingList::sort()
{
    const int n = size();
    if (n == 0)
        return;
    // Exchange sort: precedence is not transitive (decision matches), so the
    // order is defined by exactly this sequence of comparisons.
    for (int i = 0; i < n - 1; ++i) {
        if (at(i).fixed)
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (!at(j).fixed && at(j).precedes(at(i)))
                swapItemsAt(i, j);
        }
    }
    (*this)[0].rank = 1;
    // Equal neighbours share a rank and the next row jumps ahead: points 9, 9 and 6 with equal
    // goals and no decision give ranks 1, 1 and 3.
    for (int p = 1; p < n; ++p)
        (*this)[p].rank = at(p).sameRank(at(p - 1)) ? at(p - 1).rank : p + 1;
}

bool TeskRankingList::hasFixedEntries() const
{
    for (const TeskRanking& entry : *this) {
        if (entry.fixed)
            return true;
    }
    return false;
}

bool TeskRankingList::hasNoResults() const
{
    // Only the first and last rows are checked; an empty list counts as having no results.
    return isEmpty() || (first().played() < 1 && last().played() < 1);
}

bool TeskRankingList::allMatchesPlayed() const
{
    for (const TeskRanking& entry : *this) {
        // An empty list counts as fully played; a row fails when it has no played match or its
        // counts do not add up to its matches.
        if (entry.played() < 1 || entry.played() != entry.matches)
            return false;
    }
    return true;
}
