#pragma once
// Everything a competition stores besides its name and its matches: header
// fields, playing settings and team slots. A plain value: one copy, one
// comparison and one default for all fields, so a new field is copied,
// compared and reset without further code.

#include "db/uniqueid.h"

#include <QList>
#include <QString>
#include <QVector>

#include <cmath>
#include <tuple>

struct TeskCompetitionSettings
{
    // Where the competition lives at the cycle-ball results service; linked
    // only when all three are set.
    struct ServiceParams
    {
        QString subdomain;
        QString oid;
        QString saison;

        bool operator==(const ServiceParams& other) const
        {
            return std::tie(subdomain, oid, saison)
                == std::tie(other.subdomain, other.oid, other.saison);
        }
        bool operator!=(const ServiceParams& other) const { return !(*this == other); }
    };

    // The kinds of competition (type).
    enum Type { League = 1, Tournament = 2, PreliminaryAndFinal = 3, WorldCup = 4 };
    // The life of a competition (state).
    enum State { Template = 1, Preparation = 2, Current = 3, Finished = 4 };
    // What stands for a team where its name is shown (displayNameType).
    enum DisplayNameType { TeamName = 0, NationName = 1, NationLongName = 2, ClubName = 3, FederationName = 4 };
    // Which logo a team shows (logoType).
    enum LogoType { NoLogo = 0, ClubLogo = 1, FederationLogo = 2, NationLogo = 3 };

    // A Type; 0 until one is chosen. Stored as its number.
    int type = 0;
    // A State, stored as its number.
    int state = Template;
    // Row ID in TESK_COMPETITIONS; below 1 = not stored yet.
    int ID = 0;
    // A default-constructed value gets a new identifier.
    UniqueId uuid { QString() };

    int discipline = -1;
    // Negative: the age class is not applied strictly.
    int ageClass = -1;
    int rankingPointsId = -1;
    int regularTime = 5;
    int breakTime = 2;
    int injuryTime = 5;
    // A DisplayNameType, stored as its number.
    int displayNameType = TeamName;
    // A LogoType, stored as its number.
    int logoType = NoLogo;
    // The long name of a league, or empty.
    QString competitionClass;

    // Slot n is element n-1.
    QVector<int> teamIds;
    QVector<QString> teamNames;
    QList<int> outOfCompetition;

    // Person ID: above 0 an athlete, below 0 the contact of club -ID.
    int responsible = 0;
    QString remark;
    QString footer;
    ServiceParams serviceParams;

    double entryFeeAmount = 0.0;
    QString entryFeeCurrency;

private:
    // Every field but the identifier and the fee, which compare in their own way.
    auto tied() const
    {
        return std::tie(type, state, ID, discipline, ageClass, rankingPointsId, regularTime,
                        breakTime, injuryTime, displayNameType, logoType, competitionClass,
                        teamIds, teamNames, outOfCompetition, responsible, remark, footer,
                        serviceParams, entryFeeCurrency);
    }

public:
    // Fees are stored with two decimals: closer than a cent is equal.
    bool operator==(const TeskCompetitionSettings& other) const
    {
        return tied() == other.tied() && uuid.toString() == other.uuid.toString()
            && std::fabs(entryFeeAmount - other.entryFeeAmount) < 0.01;
    }
    bool operator!=(const TeskCompetitionSettings& other) const { return !(*this == other); }
};
