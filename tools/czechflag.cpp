// Paints the Czech flag (30 x 20 pixels) into the PNG file named by the only
// argument; the build runs it for the program folder's "CZ/flag.png".

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s flag.png\n", argv[0]);
        return 2;
    }
    const int width = 30;
    const int height = 20;
    QImage flag(width, height, QImage::Format_RGB32);
    flag.fill(Qt::white);
    {
        QPainter painter(&flag);
        painter.setPen(Qt::NoPen);
        painter.fillRect(0, height / 2, width, height / 2, QColor(0xd7, 0x14, 0x1a));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x11, 0x45, 0x7e));
        // The blue wedge reaches from the hoist to the middle of the flag.
        painter.drawPolygon(QPolygonF({ QPointF(0, 0), QPointF(width / 2.0, height / 2.0), QPointF(0, height) }));
    }
    return flag.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
