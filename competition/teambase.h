#pragma once
// A view on a team record and the address data: the team's athletes as
// records, their names, clubs, nations and federations, and the name and
// logo under which a competition shows the team. The view owns nothing.

#include "db/athlete.h"
#include "db/gemodblist.h"
#include "db/storedpicturepart.h"
#include "pictures/recordpicture.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class AddressDB;
class TeamDataBase;

class TeamBase
{
public:
    // Which athletes an operation takes.
    enum Which { Regulars = 0, Substitutes = 1, AllPlayers = 2 };

    TeamBase(AddressDB* db, TeamDataBase* team);

    GemoDBList<Athlete> athletes(int which) const;
    // With AllPlayers the substitutes are written "( name )".
    QStringList athleteNames(int which) const;
    // Each distinct nation text once, in order of first appearance.
    QStringList nations(int which) const;
    // Age in the year of date; -1 without a valid birth date.
    QList<int> ages(int which, const QDate& date) const;
    QList<int> clubIds(int which) const;
    QStringList getClubs(int which) const;
    QStringList federations(int which) const;
    // The players come from more than one club.
    bool isCombined() const;

    // 1 nations, 2 nations (the long name when one), 3 clubs,
    // 4 federations, otherwise the team name.
    QString displayName(int mode) const;
    // 1 club logo, 2 federation icon, 3 nation icon; null otherwise. At
    // most shownLogoSide on its longer side: the score board, the rankings
    // and the live editor show it at a few hundred pixels at most.
    QImage logo(int mode) const;
    // The picture logo reads, undecoded (a window reads it off its thread).
    RecordPicture logoPicture(int mode) const;
    // Where that picture is stored (id 0: the team shows none), for a
    // reader that takes it from the file in parts.
    StoredPictureCell logoCell(int mode) const;
    static constexpr int shownLogoSide = 512;

    AddressDB* db;
    TeamDataBase* team;

private:
    QList<int> ids(int which) const;
};
