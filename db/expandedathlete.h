#pragma once
// A person with the name and federation of its club, for printed sheets that
// show both.

#include "db/athlete.h"

#include <QString>

class ExpandedAthlete : public Athlete
{
public:
    ExpandedAthlete() = default;
    ExpandedAthlete(const ExpandedAthlete& other) = default;
    ExpandedAthlete& operator=(const ExpandedAthlete& other) = default;
    ~ExpandedAthlete() override = default;

    QString clubName;
    QString clubFederation;
};
