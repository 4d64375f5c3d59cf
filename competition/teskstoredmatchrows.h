#pragma once
// Removing the stored rows (MATCH_DATA, MATCH_CARDS) of matches a competition
// no longer holds. Deleting a match from a table only changes the editor's
// copy; its rows stay until the competition is saved, so that discarding the
// edit brings the match back. At the save they must go: a later match given
// the same number would otherwise read the old results, cards and name.

#include <QList>

class TeskDB;

// Removes, in one transaction, the rows of every match number of the
// competition that is not in keptNumbers. False on a database error (nothing
// is removed then) or without a database.
bool removeStaleMatchRows(TeskDB* db, int competitionId, const QList<int>& keptNumbers);
