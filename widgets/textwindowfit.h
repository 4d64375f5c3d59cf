#pragma once
// Sizes a window with a text label the way the toolkit's message box sizes
// itself: one line while it is short, else wrapped at a width from the
// screen (half of it, at most 500 pixels; wider only for words that need
// it, up to 1000), and as high as the wrapped text needs. The window is
// then shown whole without resizing, and cannot be made smaller than its
// text. Called again whenever the text changes.

class QLabel;
class QWidget;

class TextWindowFit
{
public:
    static void fit(QWidget& window, QLabel& label);
};
