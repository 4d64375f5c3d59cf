/*
 * Defines the one program-wide ranking mode, starting at the competition ranking.
 */
#include "matchday/ui/liverankingmode.h"

LiveRankingMode liveRankingMode = LiveRankingCompetition;
