#pragma once
// Sizes a window with a text label the way the toolkit's message box sizes
// itself: one line while it is short, else wrapped at a width from the
// screen (half of it, at most 500 pixels; wider only for words that need
// it, up to 1000), and as high as the wrapped text needs. The window is
// then shown whole without resizing, and cannot be made smaller than its
// text. Called again whenever the text changes.
//
// The window stays within the screen's height: a text too high for it is
// wrapped at the widest width first; when it is still too high and the
// label stands in a scroll area (given as scroll), the area is made lower
// and the text scrolls, whole.

class QLabel;
class QScrollArea;
class QWidget;

class TextWindowFit
{
public:
    static void fit(QWidget& window, QLabel& label, QScrollArea* scroll = nullptr);
};
