#pragma once
// The largest numbers a competition can hold; stored rows, definition files
// and callers are held to them.
//
// A team reference keeps a slot, the match of a winner or loser, or a group
// place in its last three decimal digits (see teskmatch.h), so those end at
// 999: a larger number would read as a different reference. Days, groups and
// final-ranking places share that bound, because the model creates every
// missing one up to the number given and a stray digit must not make it
// allocate millions of them.

namespace TeskLimits {

constexpr int maxSlot = 999;
// Match number of a winner or loser code, place of a group-place code.
constexpr int maxCodeNumber = 999;
constexpr int maxDay = 999;
constexpr int maxGroup = 999;
constexpr int maxRankingPlace = 999;
// Match numbers are written as they are, not packed into a reference; the
// bound keeps "highest number + 1" far from overflowing.
constexpr int maxMatchNumber = 99999;

} // namespace TeskLimits
