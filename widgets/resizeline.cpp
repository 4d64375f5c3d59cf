/*
 * Lays out two resizing labels with a stretch between them; for a height share of 0 or more the
 * left label takes 70 % and the right 30 % of the line's width.
 */
#include "widgets/resizeline.h"

#include "widgets/resizelabel.h"

#include <QHBoxLayout>

ResizeLine::ResizeLine(QWidget* parent, int heightPercent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    left = new ResizeLabel(this);
    right = new ResizeLabel(this);
    row->addWidget(left);
    row->addStretch(10);
    row->addWidget(right);
    if (heightPercent >= 0) {
        left->setRelativeSize(QSize(70, heightPercent));
        right->setRelativeSize(QSize(30, heightPercent));
    }
}

ResizeLine::~ResizeLine() = default;
