/*
 * Holds one team (discipline, age class, id, name, league, regular and substitute athlete ids),
 * checks it and compares it with others. validate sets one flag per problem in errorFlags. isEqual
 * compares every field with the id lists in order. isSame compares the discipline and both lists
 * without regard to order. isSimilar counts shared athletes.
 */
#include "db/teamdatabase.h"

#include <QSet>

namespace {

bool hasRepeat(const QList<int>& ids)
{
    QSet<int> seen;
    for (int id : ids) {
        if (seen.contains(id))
            return true;
        seen.insert(id);
    }
    return false;
}

} // namespace

// clear gives every field its empty state, so a new team equals a cleared one.
TeamDataBase::TeamDataBase()
{
    clear();
}

TeamDataBase::~TeamDataBase() = default;

void TeamDataBase::clear()
{
    discipline = 0;
    ageClass = 0;
    id = 0;
    name.clear();
    league.clear();
    regulars.clear();
    substitutes.clear();
    errorFlags = 0;
}

bool TeamDataBase::validate()
{
    // Flags from an earlier call are reset first.
    errorFlags = 0;
    if (regulars.isEmpty() || hasRepeat(regulars))
        errorFlags |= RegularsInvalid;
    if (name.isEmpty())
        errorFlags |= NameMissing;
    if (ageClass == 0)
        errorFlags |= AgeClassMissing;
    if (discipline == 0)
        errorFlags |= DisciplineMissing;
    // Substitutes are invalid when repeated among themselves or also listed as regulars; an empty
    // list passes.
    bool substituteClash = hasRepeat(substitutes);
    for (int s : substitutes)
        if (regulars.contains(s))
            substituteClash = true;
    if (substituteClash)
        errorFlags |= SubstitutesInvalid;
    return errorFlags == 0;
}

void TeamDataBase::setName(const QString& text)
{
    name = text.simplified();
}

bool TeamDataBase::isEqual(const TeamDataBase& other) const
{
    return id == other.id && discipline == other.discipline && ageClass == other.ageClass
        && name == other.name && league == other.league && regulars == other.regulars
        && substitutes == other.substitutes;
}

bool TeamDataBase::contains(int athleteId) const
{
    return regulars.contains(athleteId) || substitutes.contains(athleteId);
}

bool TeamDataBase::sameRegulars(const TeamDataBase& other) const
{
    // Only sizes and membership are checked, so {1,1,2} counts as the same as {1,2,2}.
    if (regulars.size() != other.regulars.size())
        return false;
    for (int r : regulars)
        if (!other.regulars.contains(r))
            return false;
    return true;
}

bool TeamDataBase::isSame(const TeamDataBase& other) const
{
    if (discipline != other.discipline)
        return false;
    if (!sameRegulars(other))
        return false;
    if (substitutes.size() != other.substitutes.size())
        return false;
    for (int s : substitutes)
        if (!other.substitutes.contains(s))
            return false;
    return true;
}

bool TeamDataBase::isSimilar(const TeamDataBase& other) const
{
    if (discipline != other.discipline)
        return false;
    // other.contains checks both of its lists. For example, our regulars {1,2,3} with substitute
    // {4} against other's regulars {1,2,4}: missing goes 3, then 1 after regulars 1 and 2, then 0
    // after substitute 4, so the teams are similar.
    int missing = qMax(regulars.size(), other.regulars.size());
    for (int r : regulars)
        if (other.contains(r))
            --missing;
    if (missing > 0)
        for (int s : substitutes)
            if (other.contains(s))
                --missing;
    return missing <= 0;
}
