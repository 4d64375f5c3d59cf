#pragma once
// What the writing child does and the killing test expects: the order in
// which results are written and the result of each step, so that the test
// knows which write may have landed after the last one that was reported.

#include <QString>

namespace durability {

// Four slots, each playing each other once.
const int slotCount = 4;
const int matchCount = 6;

// Match numbers follow the group's order.
inline int matchNumberOfStep(int step)
{
    return step % matchCount + 1;
}

// Each round over the group raises the first team's goals, so no write
// repeats what an earlier one left in the file.
inline QString resultOfStep(int step)
{
    return QStringLiteral("%1:%2").arg(step / matchCount + 1).arg(step % matchCount);
}

// The word a line of the child starts with, per way of storing.
inline QString reportWord(bool wholeCompetition)
{
    return wholeCompetition ? QStringLiteral("SAVED") : QStringLiteral("STORED");
}

} // namespace durability
