#pragma once
// The teams of a competition whose athletes come from exactly the same
// clubs: the unit that owes one entry fee and gets one receipt.

#include <QString>
#include <QStringList>

struct TeskClubGroup
{
    // The distinct clubs of the teams' athletes, joined by " / ".
    QString clubText;
    // In the competition's team order.
    QStringList teamNames;
};
