#pragma once
// Touch mode: whether the program runs with the virtual keyboard on a touch
// screen (asked once per process when the screen has touch input), and the
// touch look's finger size, font and style sheet.

#include <QFont>
#include <QSize>
#include <QString>

class TouchMode
{
public:
    // Decided once per process; the user is asked when the screen has
    // touch input and the virtual keyboard was requested.
    static bool enabled();
    // The finger size (5 mm) for a screen's dots per inch, the font grown
    // (at most 10 points) to that height, and the style sheet.
    static QSize fingerSize(qreal dpiX, qreal dpiY);
    static QFont touchFont(QFont font, int fingerHeight);
    static QString touchStyleSheet(int w, int h);
};
