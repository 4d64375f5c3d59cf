#pragma once
// One exercise of the rulebook and the filter that selects exercises from
// it: a prefix of the exercise number (or the discipline), a prefix of the
// text and a range or an exact value.

#include <QString>

class Uebung
{
public:
    Uebung() = default;
    Uebung(const QString& number, const QString& text, double value)
        : number(number)
        , text(text)
        , value(value)
    {
    }

    void clear()
    {
        number.clear();
        text.clear();
        value = 0.0;
    }
    // A real exercise number has a discipline digit and at least four more.
    bool isValid() const { return number.size() > 4; }

    QString number;
    QString text;
    double value = 0.0;
};

class UebungFilter
{
public:
    UebungFilter() = default;

    // Used instead of the discipline when not empty.
    QString numberPrefix;
    // 1 to 7; any other number selects numbers starting with 0.
    int discipline = 0;
    QString textPrefix;
    // 0 means "not used" for each of the three.
    double minValue = 0.0;
    double maxValue = 0.0;
    double exactValue = 0.0;
};
