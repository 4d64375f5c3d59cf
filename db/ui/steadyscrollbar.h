#pragma once
// A scroll bar that is drawn again after a change of its range only where
// the change shows: a listing's row put in or taken out changes the range
// by one, which on a long list moves neither the handle nor the arrows'
// state, and drawing the bar anew cost about as much as the rest of the
// change.

#include <QRect>
#include <QScrollBar>

class SteadyScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a drawing of the bar shows of its range and value.
    struct Look
    {
        QRect handle;
        bool atStart = false;
        bool atEnd = false;
        bool operator==(const Look& other) const
        {
            return handle == other.handle && atStart == other.atStart && atEnd == other.atEnd;
        }
    };
    Look look() const;

    // As last drawn; none before the first drawing.
    bool m_drawn = false;
    Look m_shown;
};
