#pragma once
// A venue as a club list names it: the name of the club that owns it and
// the venue itself. The results service lists its gyms so, and the entry
// import maps them onto clubs by that name.

#include "competition/tesklocationdata.h"

#include <QString>

struct ClubVenue
{
    QString clubName;
    TeskLocationData venue;
};
