/*
 * Holds a day's match groups and answers questions across all of them: whether a match number is
 * used, the next free number, whether any group has symbolic teams or special rules, and the
 * combined substitutes and ranking. Matches enter through addMatch, which checks the number
 * against the whole day before handing the match to its 1-based group. Options travel as a
 * QVariant vector of name and frozen flag.
 */
#include "competition/teskmatchday.h"

#include "competition/tesklimits.h"
#include "competition/teskrankinglist.h"

#include <QDebug>

TeskMatchDay::TeskMatchDay(const QString& dayName)
    : name(dayName)
{
}

void TeskMatchDay::setName(const QString& text)
{
    name = text.simplified();
}

void TeskMatchDay::addGroup(const TeskMatchGroup& group)
{
    m_groups.append(group);
}

bool TeskMatchDay::hasMatch(int number) const
{
    for (const TeskMatchGroup& group : m_groups) {
        if (group.hasMatch(number))
            return true;
    }
    return false;
}

bool TeskMatchDay::addMatch(int group, const TeskMatch& match)
{
    // A match number may appear only once on the whole day, not just in its group. Asking for
    // group 3 on a day with one group first appends two empty groups, and they stay even if the
    // group then refuses the match as invalid.
    if (group < 1 || group > TeskLimits::maxGroup || hasMatch(match.m_number))
        return false;
    while (m_groups.size() < group)
        m_groups.append(TeskMatchGroup());
    return m_groups[group - 1].addMatch(match);
}

bool TeskMatchDay::setSpecialRanking(int group, int rank, const QString& code)
{
    if (group < 1 || group > m_groups.size())
        return false;
    return m_groups[group - 1].setSpecialRanking(rank, code);
}

int TeskMatchDay::nextMatchNumber() const
{
    // Starting at 1 gives an empty day the number 1; otherwise the result is the largest of the
    // groups' next numbers, e.g. groups whose highest matches are 4 and 7 give 8.
    int next = 1;
    for (const TeskMatchGroup& group : m_groups)
        next = qMax(next, group.nextMatchNumber());
    return next;
}

bool TeskMatchDay::hasSymbolicTeams() const
{
    for (const TeskMatchGroup& group : m_groups) {
        if (group.hasSymbolicTeams())
            return true;
    }
    return false;
}

bool TeskMatchDay::hasSpecialRules() const
{
    for (const TeskMatchGroup& group : m_groups) {
        if (group.hasSpecialRules())
            return true;
    }
    return false;
}

TeskSubstitudeList TeskMatchDay::substitutes() const
{
    TeskSubstitudeList all;
    for (const TeskMatchGroup& group : m_groups)
        all.append(group.substitutes);
    return all;
}

void TeskMatchDay::ranking(TeskRankingList& list) const
{
    for (const TeskMatchGroup& group : m_groups)
        group.ranking(list);
    list.sort();
}

void TeskMatchDay::getOptions(QVector<QVariant>& out) const
{
    out.clear();
    out.append(name);
    out.append(frozen);
}

void TeskMatchDay::setOptions(const QVector<QVariant>& options)
{
    // An empty vector leaves name and frozen unchanged, and a one-entry vector sets only the name;
    // unlike setName, the name is taken as given, without simplifying white space.
    if (options.isEmpty())
        return;
    name = options.at(0).toString();
    if (options.size() > 1)
        frozen = options.at(1).toBool();
}

bool TeskMatchDay::operator==(const TeskMatchDay& other) const
{
    if (name != other.name || frozen != other.frozen || m_groups.size() != other.m_groups.size())
        return false;
    for (int i = 0; i < m_groups.size(); ++i) {
        if (!(m_groups.at(i) == other.m_groups.at(i))) {
            qDebug("TeskMatchDay m_groups.at(%d) == other %d", i, 0);
            return false;
        }
    }
    return true;
}

void TeskMatchDay::dump() const
{
    qDebug().noquote() << "TeskMatchDay -- " << name << m_groups.size() << "group(s)";
    for (const TeskMatchGroup& group : m_groups)
        group.dump();
}
