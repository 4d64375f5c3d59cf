// The pictures of the competition states, painted here so that the
// competition's rules and storage stay free of drawing code.
#include "competition/teskcompetition.h"

#include <QPainter>
#include <QPainterPath>

QImage TeskCompetition::stateIcon(int state)
{
    if (state < Preparation || state > Finished)
        return QImage();
    const int size = state == Preparation ? 48 : 32;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    if (state == Preparation) {
        // Preparation: a note pad with lines.
        painter.setBrush(QColor(255, 236, 140));
        painter.drawRoundedRect(QRectF(6, 3, 20, 26), 2, 2);
        for (int y = 10; y <= 24; y += 5)
            painter.drawLine(QPointF(10, y), QPointF(22, y));
    } else if (state == Current) {
        // Current: a green play sign.
        painter.setBrush(QColor(40, 170, 60));
        painter.drawEllipse(QRectF(2, 2, 28, 28));
        QPainterPath triangle;
        triangle.moveTo(12, 9);
        triangle.lineTo(24, 16);
        triangle.lineTo(12, 23);
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::white);
    } else {
        // Finished: a check mark.
        painter.setBrush(QColor(150, 150, 150));
        painter.drawEllipse(QRectF(2, 2, 28, 28));
        painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF({ QPointF(9, 16), QPointF(14, 21), QPointF(23, 11) }));
    }
    return image;
}
