#pragma once
// A team view that carries its own team record, read from the database or
// copied: the team's category text and the age classes it may play in.

#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"

#include <QDate>
#include <QList>

class TeskTeam
{
public:
    // A team that cannot be read leaves a cleared record.
    TeskTeam(TeskDB* db, int teamId);
    TeskTeam(TeskDB* db, const TeskTeamData& team);
    // A copy views its own record.
    TeskTeam(const TeskTeam& other);
    TeskTeam& operator=(const TeskTeam& other);

    // Discipline and age-class name, e.g. "2er Radball Elite".
    QString categoryText() const;
    const QString& teamClass() const { return data.teamClass; }
    // The classes of the discipline whose age range holds every player's
    // age in the year of date, in the discipline's order.
    QList<TeskDB::AgeClass> possibleAgeClasses(const QDate& date) const;
    // The classes of the discipline whose age range holds each of ages.
    static QList<TeskDB::AgeClass> fittingAgeClasses(int discipline, const QList<int>& ages);
    // The same classes as choice entries (name, id).
    void possibleAgeClassList(QList<GemoDBString>& out, const QDate& date) const;

    TeamBase base;
    TeskDB* tdb;
    TeskTeamData data;
};
