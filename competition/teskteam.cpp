/*
 * Gives TeskTeam its own TeskTeamData record in data, with a TeamBase whose team pointer targets
 * that record. Both constructors and assignment bind base to this object's own data, so a copy
 * never points into the record of the object it came from. The category text and the age-class
 * choices are worked out from that record.
 */
#include "competition/teskteam.h"

TeskTeam::TeskTeam(TeskDB* db, int teamId)
    : base(db, &data)
    , tdb(db)
{
    if (db)
        db->getTeam(data, teamId);
}

TeskTeam::TeskTeam(TeskDB* db, const TeskTeamData& team)
    : base(db, &data)
    , tdb(db)
    , data(team)
{
}

TeskTeam::TeskTeam(const TeskTeam& other)
    : base(other.base.db, &data)
    , tdb(other.tdb)
    , data(other.data)
{
}

TeskTeam& TeskTeam::operator=(const TeskTeam& other)
{
    base.db = other.base.db;
    base.team = &data;
    tdb = other.tdb;
    data = other.data;
    return *this;
}

QString TeskTeam::categoryText() const
{
    // Without a database the discipline reads "Unknown".
    const QString discipline = tdb ? tdb->disciplineName(data.discipline) : QStringLiteral("Unknown");
    return discipline + QLatin1Char(' ') + TeskDB::ageClassName(data.ageClass);
}

QList<TeskDB::AgeClass> TeskTeam::possibleAgeClasses(const QDate& date) const
{
    return fittingAgeClasses(data.discipline, base.ages(TeamBase::AllPlayers, date));
}

QList<TeskDB::AgeClass> TeskTeam::fittingAgeClasses(int discipline, const QList<int>& ages)
{
    QList<TeskDB::AgeClass> classes = TeskDB::ageClasses(discipline);
    for (int age : ages) {
        // Each age removes every class whose range does not hold it, going backwards so removal
        // keeps the remaining indexes valid. With ages 12 and 17, only classes covering both stay;
        // with no ages, all classes of the discipline stay.
        for (int i = classes.size() - 1; i >= 0; --i)
            if (age < classes.at(i).minAge || age > classes.at(i).maxAge)
                classes.removeAt(i);
    }
    return classes;
}

void TeskTeam::possibleAgeClassList(QList<GemoDBString>& out, const QDate& date) const
{
    out.clear();
    for (const TeskDB::AgeClass& ageClass : possibleAgeClasses(date))
        out << GemoDBString(ageClass.name, ageClass.id);
}
