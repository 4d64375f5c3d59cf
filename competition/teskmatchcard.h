#pragma once
// One card shown to a player in a match.

#include <QString>

class TeskMatchCard
{
public:
    TeskMatchCard() = default;
    TeskMatchCard(int cardType, const QString& cardPerson, const QString& cardReason)
        : type(cardType), person(cardPerson), reason(cardReason)
    {
    }

    bool operator==(const TeskMatchCard& other) const
    {
        return type == other.type && person == other.person && reason == other.reason;
    }
    bool operator!=(const TeskMatchCard& other) const { return !(*this == other); }

    int type = 0; // 3 yellow, 4 yellow-red, 5 red
    QString person;
    QString reason;
};
