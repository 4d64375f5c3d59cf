#pragma once
// Points with two decimals travel as integer hundredths; these write and read
// their text form with the decimal separator of the settings table.

#include <QString>

// The text lives in a static buffer until the next call.
const char* pointsToText(int hundredths);
int pointsFromText(const char* text);
int pointsFromText(const QString& text);
