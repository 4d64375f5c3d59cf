#pragma once
// The scoring sheet of an artistic-cycling start. So far only its label
// table, whose athlete, club and federation labels also serve the person
// and club views, the CSV import and the menu texts.

#include <QString>

class Wertungsbogen
{
public:
    // Translated in the context "Wertungsbogen"; "MSG_WB_????" outside 0..45.
    static QString text(int id);
};
