#pragma once
// Two resizing labels side by side (70 % and 30 % of the width).

#include <QWidget>

class ResizeLabel;

class ResizeLine : public QWidget
{
    Q_OBJECT
public:
    // heightPercent below 0 leaves both labels plain.
    ResizeLine(QWidget* parent, int heightPercent);
    ~ResizeLine() override;

    ResizeLabel* leftLabel() const { return left; }
    ResizeLabel* rightLabel() const { return right; }

private:
    ResizeLabel* left;
    ResizeLabel* right;
};
