#pragma once
// Touch scrolling and pinch zooming for a GemoTouchArea, written as an
// event filter. The area creates one but installs it nowhere: the area's
// own wheel and gesture handling is what the program uses; the filter is
// kept ready for an installation on the area or its viewport.

#include <QObject>
#include <QPoint>

class GemoTouchArea;

class TouchFilter : public QObject
{
    Q_OBJECT
public:
    explicit TouchFilter(GemoTouchArea* area);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();

    GemoTouchArea* m_area;
    bool m_moved = false;
    bool m_pressedOnSlider = false;
    QPoint m_pressPos;
    qreal m_scale = 1.0;
    int m_startFontSize = 0;
    qint64 m_timeStamp = 0;
};
