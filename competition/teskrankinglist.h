#pragma once
// A computed ranking: entries in place order once sorted. An empty entry
// keeps its position free; fixed entries (set by a special ranking) never
// move.

#include "competition/teskranking.h"

#include <QList>
#include <QMetaType>
#include <QString>

class TeskRankingPoints;

class TeskRankingList : public QList<TeskRanking>
{
public:
    void add(const TeskRanking& entry);
    // place is 1-based.
    bool setFixedResult(int place, const TeskRanking& entry);
    void merge(const TeskRankingList& other);
    void sort();
    // Composed in teskrankinglisthtml.cpp, apart from the ranking rules.
    void toHtml(QString& html, int highlightId1, int highlightId2,
                const TeskRankingPoints* points) const;

    bool hasFixedEntries() const;
    bool hasNoResults() const;
    bool allMatchesPlayed() const;
};

Q_DECLARE_METATYPE(TeskRankingList)
