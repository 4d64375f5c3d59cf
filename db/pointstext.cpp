/*
 * Converts between integer hundredths and their text with the configured decimal separator.
 * pointsToText writes the whole part and a two-digit fraction into one shared buffer;
 * pointsFromText reads the whole and the fraction digits apart and gives their sum the text's
 * leading sign.
 */
#include "db/pointstext.h"

#include "db/gemoprops.h"
#include "db/textformat.h"

#include <QDebug>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* pointsToText(int hundredths)
{
    static char buffer[10];
    const char separator = decimalSeparator();
    // From -99 to -1 the whole part is 0 and would lose the sign, so with a comma separator -50 is
    // written as "-0,50". Elsewhere the fraction takes its absolute value, so -1234 gives
    // "-12,34".
    if (hundredths >= -99 && hundredths <= -1)
        std::snprintf(buffer, sizeof buffer, "-0%c%02d", separator, -hundredths);
    else
        std::snprintf(buffer, sizeof buffer, "%d%c%02d", hundredths / 100, separator,
                      std::abs(hundredths % 100));
    return buffer;
}

int pointsFromText(const char* text)
{
    if (!text)
        return 0;
    const int whole = textToInt(text);
    if (whole > 999) {
        qDebug("invalid Punkte: %s -> %d", text, whole);
        return 0;
    }
    const char* mark = std::strchr(text, ',');
    if (!mark)
        mark = std::strchr(text, '.');
    int fraction = 0;
    if (mark) {
        const char tenths = mark[1];
        if (tenths >= '0' && tenths <= '9')
            fraction += (tenths - '0') * 10;
        // The hundredths digit is read only when a tenths character exists, so "3," stops at the
        // terminator. "3,5" gives 350 and "3,05" gives 305.
        if (tenths != 0) {
            const char hundredths = mark[2];
            if (hundredths >= '0' && hundredths <= '9')
                fraction += hundredths - '0';
        }
    }
    // The sign of the text applies to the whole amount, also for "-0,50".
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    const bool negative = *p == '-';
    // Computed in 64 bits: a long negative number must not overflow.
    const qint64 magnitude = qAbs(qint64(whole)) * 100 + fraction;
    return int(qBound<qint64>(INT_MIN, negative ? -magnitude : magnitude, INT_MAX));
}

int pointsFromText(const QString& text)
{
    char buffer[16];
    return pointsFromText(toCharBuffer(buffer, text, sizeof buffer));
}
