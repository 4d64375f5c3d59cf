#pragma once
// One card shown to a player in a match.

#include <QString>

class TeskMatchCard
{
public:
    // The card codes of a match, shared with the team conditions; a card
    // reason numbers the same cards from 1 (TeskCardReason::Type).
    enum Type { YellowCard = 3, YellowRedCard = 4, RedCard = 5 };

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

    int type = 0; // a Type
    QString person;
    QString reason;
};
