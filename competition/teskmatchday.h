#pragma once
// One day (or stage) of a competition: its match groups in order and the
// frozen flag that protects its results once the day is closed.

#include "competition/teskmatchgroup.h"
#include "competition/tesksubstitudelist.h"

#include <QString>
#include <QVariant>
#include <QVector>

class TeskRankingList;

class TeskMatchDay
{
public:
    explicit TeskMatchDay(const QString& name = QString());

    // Stores the name with white space simplified.
    void setName(const QString& text);

    int groupCount() const { return m_groups.size(); }
    void addGroup(const TeskMatchGroup& group);
    bool hasMatch(int number) const;
    // group is 1-based, at most TeskLimits::maxGroup; missing groups up to it
    // are created. A number already used on the day is refused.
    bool addMatch(int group, const TeskMatch& match);
    // group is 1-based and must exist.
    bool setSpecialRanking(int group, int rank, const QString& code);

    int nextMatchNumber() const;
    bool hasSymbolicTeams() const;
    bool hasSpecialRules() const;
    TeskSubstitudeList substitutes() const;

    // Adds every group's ranking into the list (not emptied first) and sorts.
    void ranking(TeskRankingList& list) const;

    // Option rows: 0 name, 1 frozen.
    void getOptions(QVector<QVariant>& out) const;
    void setOptions(const QVector<QVariant>& options);

    bool operator==(const TeskMatchDay& other) const;
    bool operator!=(const TeskMatchDay& other) const { return !(*this == other); }

    void dump() const;

    QString name;
    QVector<TeskMatchGroup> m_groups;
    bool frozen = false;
};
