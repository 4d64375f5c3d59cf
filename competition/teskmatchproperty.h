#pragma once
// One MATCH_DATA row of a match, also the unit in which the exchange files
// carry a match: 1 team references, 2..5 goals of stages 0..3, 7 stored
// conditions, 8 decision flag.

class TeskMatchProperty
{
public:
    TeskMatchProperty() = default;
    TeskMatchProperty(int propertyType, int value1, int value2)
        : type(propertyType), team1(value1), team2(value2)
    {
    }

    bool operator==(const TeskMatchProperty& other) const
    {
        return type == other.type && team1 == other.team1 && team2 == other.team2;
    }

    int type = 0;
    int team1 = 0;
    int team2 = 0;
};
