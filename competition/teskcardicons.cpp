// The pictures of the match conditions and cards, painted here so that the
// match's rules and storage stay free of drawing code.
#include "competition/teskmatch.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>

namespace {

// Paints a card on a transparent 25×32 image: a rounded rectangle with a 1 px black outline filled
// with face. Starting at half pixels keeps the thin outline sharp.
QImage cardImage(const QBrush& face)
{
    QImage image(25, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 22, 29), 2, 2);
    return image;
}

} // namespace

QImage TeskMatch::cardIcon(int code)
{
    // Codes 1 and 2 are drawn inline. Because a switch rejects duplicate cases, the card type
    // values must differ from 1 and 2. Any other code gives a null image.
    switch (code) {
    case 1: {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Two 5 px red strokes with round ends, drawn from corner to corner, form an X with a 5 px
        // margin.
        painter.setPen(QPen(Qt::red, 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(5, 5), QPointF(27, 27));
        painter.drawLine(QPointF(27, 5), QPointF(5, 27));
        return image;
    }
    case 2: {
        // A white 32×22 rounded box with a gray rim holds a red cross of two 6 px bars, both
        // centred at (16, 11).
        QImage image(32, 22, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 21), 4, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawRect(QRectF(13, 3, 6, 16));
        painter.drawRect(QRectF(8, 8, 16, 6));
        return image;
    }
    case TeskMatchCard::YellowCard:
        return cardImage(QBrush(Qt::yellow));
    case TeskMatchCard::YellowRedCard: {
        // Diagonal from red (top left) to yellow (bottom right).
        QLinearGradient shade(0, 0, 25, 32);
        // The stops at 0.49 and 0.51 give an almost hard edge in the middle of the diagonal
        // instead of a smooth blend.
        shade.setColorAt(0.0, Qt::red);
        shade.setColorAt(0.49, Qt::red);
        shade.setColorAt(0.51, Qt::yellow);
        shade.setColorAt(1.0, Qt::yellow);
        return cardImage(shade);
    }
    case TeskMatchCard::RedCard:
        return cardImage(QBrush(Qt::red));
    default:
        return QImage();
    }
}
