/*
 * paintEvent records what each drawing shows. A range change whose look matches that record skips
 * QScrollBar's reaction to it.
 */
#include "db/ui/steadyscrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look now;
    // The handle rectangle comes from the style's geometry for the slider, so equal rectangles
    // mean an unchanged picture.
    now.handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    now.atStart = value() <= minimum();
    now.atEnd = value() >= maximum();
    return now;
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // A drawing still to come shows the new range anyway.
    if (change == SliderRangeChange && m_drawn && look() == m_shown)
        return;
    // Value and other changes always pass through.
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    m_shown = look();
    m_drawn = true;
    QScrollBar::paintEvent(event);
}
