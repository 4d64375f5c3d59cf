#pragma once
// The width of the box that holds a postcode field and its label.

#include <functional>

class QString;
class QWidget;

// box is just wide enough for the label in the language chosen and a
// postcode with country prefix, also after every switch of language.
void fitPostcodeBox(QWidget* box, std::function<QString()> label);
