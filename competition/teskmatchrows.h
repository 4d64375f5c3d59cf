#pragma once
// The stored rows of one match as read from the database: its MATCH_DATA
// values, and from MATCH_CARDS its cards per team and its name. Reading a
// whole competition fills one per match, so no match reads on its own.

#include "competition/teskmatchcard.h"
#include "competition/teskmatchproperty.h"

#include <QList>
#include <QString>

struct TeskMatchRows
{
    QList<TeskMatchProperty> properties;
    QList<TeskMatchCard> cards1;
    QList<TeskMatchCard> cards2;
    // The name travels as a card row of team 0; without one the match
    // keeps its name.
    bool hasName = false;
    QString name;
};
