/*
 * Draws the program's icons at run time from a table of symbols and colours instead of loading
 * image files. A key is looked up in the table. drawPicture paints a rounded, coloured tile and
 * puts on it either a drawn shape, chosen by name through a chain of shape painters, or a short
 * bold text. Pictures are cached per key and state in a static hash. gemoIcon combines the two
 * pictures of a two-state entry into On and Off icons, and it prefers an icon of the desktop theme
 * when the entry names one, keeping the drawn icon as the fallback.
 */
#include "widgets/gemoicon.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

// One entry of the icon table. The pictures are drawn from a symbol and a
// colour, so the table stays small and every size is exact. A symbol that
// starts with '@' is a drawn shape, any other symbol is written as text.
struct IconEntry
{
    // findEntry compares against this field instead of using the array index.
    int key;
    // nullptr means no theme icon is asked for, and the drawn picture is used as it is.
    const char* themeName;
    // The picture size in pixels, which need not be square, for example 129 by 92.
    int width;
    int height;
    const char* symbol;
    QRgb colour;
    // Only such entries have a second, greyed "off" picture; in the table none of them also has a
    // theme name.
    bool twoStates;
};

// Written as 0xRRGGBB; QColor::fromRgb takes these with full opacity.
constexpr QRgb blue = 0x2d6fb7;
constexpr QRgb green = 0x2e8b3a;
constexpr QRgb red = 0xc0392b;
constexpr QRgb orange = 0xe08a1e;
constexpr QRgb grey = 0x6b6b6b;
constexpr QRgb violet = 0x7b4fa6;
constexpr QRgb teal = 0x178a8a;
constexpr QRgb brown = 0x8b5a2b;

// A text symbol of more than two characters is drawn in a smaller font, see drawPicture.
const IconEntry iconTable[gemoIconCount] = {
    {0, "edit-cut", 32, 32, "Cut", grey, false},
    {1, "edit-copy", 32, 32, "@copy", blue, false},
    {2, "edit-paste", 32, 32, "@paste", blue, false},
    {3, "edit-undo", 32, 32, "@undo", orange, false},
    {4, "edit-redo", 32, 32, "@redo", orange, false},
    {5, "edit-delete", 32, 32, "@cross", red, false},
    {6, "edit-clear", 32, 32, "C", grey, false},
    {7, "edit-find", 32, 32, "?", teal, false},
    {8, nullptr, 32, 32, "@pen", green, true},
    {9, nullptr, 32, 32, "@swap", teal, false},
    {10, "format-text-bold", 32, 32, "B", grey, false},
    {11, "format-text-italic", 32, 32, "I", grey, false},
    {12, "format-text-underline", 32, 32, "U", grey, false},
    {13, "format-text-strikethrough", 32, 32, "S", grey, false},
    {14, "format-justify-left", 32, 32, "@left-lines", grey, false},
    {15, "format-justify-center", 32, 32, "@center-lines", grey, false},
    {16, "format-justify-right", 32, 32, "@right-lines", grey, false},
    {17, nullptr, 21, 17, "a", grey, false},
    {18, nullptr, 21, 17, "b", grey, false},
    {19, "document-open", 32, 32, "@folder", orange, false},
    {20, "document-new", 32, 32, "@plus", green, false},
    {21, "window-close", 32, 32, "@cross", grey, false},
    {22, nullptr, 32, 32, "@arrow-right", violet, false},
    {23, nullptr, 32, 32, "@arrow-left", violet, false},
    {24, nullptr, 64, 64, "24", grey, false},
    {25, "document-save", 22, 22, "@disk", blue, false},
    {26, "document-print", 35, 34, "@printer", grey, false},
    {27, "document-print-preview", 34, 34, "@page", teal, false},
    {28, "system-help", 34, 34, "?", blue, false},
    {29, "go-home", 16, 16, "@house", brown, false},
    {30, nullptr, 33, 34, "@check", green, false},
    {31, nullptr, 32, 32, "31", grey, false},
    {32, nullptr, 32, 32, "32", grey, false},
    {33, nullptr, 64, 64, "@globe", green, true},
    {34, "media-playback-start", 32, 32, "@arrow-right", green, false},
    {35, "go-down", 32, 31, "@arrow-down", blue, false},
    {36, "go-up", 32, 31, "@arrow-up", blue, false},
    {37, "go-next", 32, 32, "@arrow-right", blue, false},
    {38, "go-previous", 32, 32, "@arrow-left", blue, false},
    {39, "zoom-in", 32, 32, "+", teal, false},
    {40, "zoom-out", 32, 32, "-", teal, false},
    {41, nullptr, 32, 32, "@page", teal, false},
    {42, nullptr, 32, 32, "@width", teal, false},
    {43, "view-fullscreen", 32, 32, "@frame", grey, false},
    {44, "input-keyboard", 128, 128, "@keyboard", grey, false},
    {45, "input-tablet", 128, 128, "@hand", blue, false},
    {46, nullptr, 48, 48, "46", grey, false},
    {47, nullptr, 129, 92, "@folder", orange, false},
    {48, "x-office-document", 53, 52, "W", blue, false},
    {49, "x-office-spreadsheet", 128, 128, "@grid", green, false},
    {50, nullptr, 64, 64, "50", grey, false},
    {51, nullptr, 32, 32, "PDF", red, false},
    {52, "video-x-generic", 32, 32, "@arrow-right", violet, false},
    {53, "image-x-generic", 32, 32, "@picture", teal, false},
    {54, "applications-internet", 32, 32, "@globe", blue, false},
    {55, "folder", 32, 32, "@folder", orange, false},
    {56, nullptr, 48, 48, "@bell", orange, true},
    {57, nullptr, 48, 48, "@clock", grey, false},
    {58, nullptr, 34, 34, "58", grey, false},
    {59, nullptr, 57, 55, "59", grey, false},
    {60, nullptr, 48, 48, "@check", green, true},
    {61, nullptr, 32, 32, "@frame", blue, true},
    {62, nullptr, 48, 48, "62", grey, false},
    {63, nullptr, 32, 32, "63", grey, false},
    {64, nullptr, 32, 32, "64", grey, false},
    {65, nullptr, 32, 32, "65", grey, false},
    {66, nullptr, 32, 32, "66", grey, false},
    {67, nullptr, 29, 32, "67", grey, false},
    {68, nullptr, 64, 64, "68", grey, false},
    {69, nullptr, 64, 64, "@page", grey, false},
    {70, nullptr, 64, 63, "70", grey, false},
    {71, nullptr, 64, 64, "@star", orange, false},
    {72, nullptr, 48, 48, "72", grey, false},
    {73, nullptr, 48, 48, "@check", teal, true},
    {74, nullptr, 32, 32, "Qt", green, false},
    {75, nullptr, 38, 38, "75", grey, false},
    {76, nullptr, 78, 86, "@house", blue, false},
    {77, nullptr, 64, 64, "@person", blue, false},
    {78, nullptr, 32, 32, "@person", green, false},
    {79, nullptr, 51, 32, "K", violet, false},
    {80, nullptr, 32, 28, "V", brown, false},
    {81, nullptr, 96, 96, "81", grey, false},
    {82, nullptr, 64, 64, "@team", green, false},
    {83, nullptr, 19, 32, "@swap-vertical", teal, false},
    {84, nullptr, 64, 44, "84", grey, false},
    {85, nullptr, 32, 32, "@snow", blue, true},
    {86, nullptr, 48, 48, "86", grey, false},
    {87, nullptr, 48, 48, "@page", blue, false},
    {88, nullptr, 48, 48, "@grid", teal, false},
    {89, nullptr, 48, 48, "i", blue, false},
    {90, nullptr, 48, 48, "@page", violet, false},
    {91, nullptr, 48, 48, "T", green, false},
};

QPolygonF arrow(const QRectF& r, int direction)
{
    // direction: 0 right, 1 down, 2 left, 3 up; drawn pointing right and turned.
    const QPolygonF right({QPointF(0.1, 0.35), QPointF(0.55, 0.35), QPointF(0.55, 0.15),
                           QPointF(0.9, 0.5), QPointF(0.55, 0.85), QPointF(0.55, 0.65),
                           QPointF(0.1, 0.65)});
    // QTransform applies the last call first: each point is shifted so the unit square is centred
    // on the origin, stretched to the rectangle's width and height, turned by 90 degrees per step,
    // and moved to the rectangle's centre.
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    // With y growing downwards, a positive angle turns clockwise on screen, so direction 1 makes
    // the right-pointing arrow point down.
    t.rotate(90.0 * direction);
    t.scale(r.width(), r.height());
    t.translate(-0.5, -0.5);
    return t.map(right);
}

// The square a shape is drawn in, with points and boxes given in parts of it.
struct ShapeBox
{
    explicit ShapeBox(const QRectF& rect)
        : r(rect)
        , w(rect.width())
        , h(rect.height())
    {
    }

    // Fractions of the square: in a square at (10, 10) with sides of 20, at(0.5, 0.25) is (20,
    // 15).
    QPointF at(qreal x, qreal y) const { return QPointF(r.left() + x * w, r.top() + y * h); }
    QRectF box(qreal x, qreal y, qreal bw, qreal bh) const
    {
        return QRectF(r.left() + x * w, r.top() + y * h, bw * w, bh * h);
    }

    QRectF r;
    qreal w;
    qreal h;
};

// The arrows, turning arrows and swapping arrows; false for another shape.
bool drawArrowShape(QPainter& p, const QString& shape, const ShapeBox& s)
{
    // Single arrows fill the whole square; only the swapping arrows use smaller boxes.
    const QRectF& r = s.r;
    auto at = [&](qreal x, qreal y) { return s.at(x, y); };
    auto box = [&](qreal x, qreal y, qreal bw, qreal bh) { return s.box(x, y, bw, bh); };
    if (shape == "arrow-right")
        p.drawPolygon(arrow(r, 0));
    else if (shape == "arrow-down")
        p.drawPolygon(arrow(r, 1));
    else if (shape == "arrow-left")
        p.drawPolygon(arrow(r, 2));
    else if (shape == "arrow-up")
        p.drawPolygon(arrow(r, 3));
    else if (shape == "undo" || shape == "redo") {
        QPainterPath path;
        // Undo is redo mirrored, each x becoming 1 - x: 0.8 and 0.2, 0.9 and 0.1, 0.25 and 0.75.
        const bool undo = shape == "undo";
        path.moveTo(at(undo ? 0.8 : 0.2, 0.8));
        path.cubicTo(at(undo ? 0.9 : 0.1, 0.3), at(undo ? 0.4 : 0.6, 0.2), at(undo ? 0.25 : 0.75, 0.4));
        // The curve is stroked only, and the head is filled white again.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({at(undo ? 0.1 : 0.9, 0.5), at(undo ? 0.4 : 0.6, 0.25),
                                 at(undo ? 0.4 : 0.6, 0.55)}));
    } else if (shape == "swap" || shape == "swap-vertical") {
        const bool vertical = shape == "swap-vertical";
        // Horizontal swap: an arrow to the right in the upper half and one to the left in the
        // lower half. Vertical swap: up on the left, down on the right.
        p.drawPolygon(arrow(vertical ? box(0.1, 0.1, 0.4, 0.8) : box(0.1, 0.1, 0.8, 0.4),
                            vertical ? 3 : 0));
        p.drawPolygon(arrow(vertical ? box(0.5, 0.1, 0.4, 0.8) : box(0.1, 0.5, 0.8, 0.4),
                            vertical ? 1 : 2));
    } else {
        return false;
    }
    return true;
}

// The marks and the editing shapes: cross, plus, check, copy, paste, pen and
// the aligned text lines; false for another shape.
bool drawEditShape(QPainter& p, const QString& shape, const ShapeBox& s)
{
    auto at = [&](qreal x, qreal y) { return s.at(x, y); };
    auto box = [&](qreal x, qreal y, qreal bw, qreal bh) { return s.box(x, y, bw, bh); };
    if (shape == "cross") {
        p.drawLine(at(0.2, 0.2), at(0.8, 0.8));
        p.drawLine(at(0.8, 0.2), at(0.2, 0.8));
    } else if (shape == "plus") {
        p.drawLine(at(0.5, 0.15), at(0.5, 0.85));
        p.drawLine(at(0.15, 0.5), at(0.85, 0.5));
    } else if (shape == "check") {
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({at(0.15, 0.5), at(0.4, 0.8), at(0.85, 0.2)}));
    } else if (shape == "copy") {
        p.drawRect(box(0.15, 0.15, 0.45, 0.5));
        p.drawRect(box(0.4, 0.35, 0.45, 0.5));
    } else if (shape == "paste") {
        p.drawRect(box(0.2, 0.2, 0.6, 0.65));
        p.drawRect(box(0.35, 0.1, 0.3, 0.15));
    } else if (shape == "pen") {
        p.drawPolygon(QPolygonF({at(0.2, 0.8), at(0.25, 0.6), at(0.7, 0.15), at(0.85, 0.3),
                                 at(0.4, 0.75)}));
    } else if (shape.endsWith("lines")) {
        for (int i = 0; i < 4; ++i) {
            // Long and short lines alternate. A short right-aligned line starts at 0.85 - 0.45 =
            // 0.4; a long centred one starts at 0.5 - 0.35 = 0.15.
            const qreal len = i % 2 ? 0.45 : 0.7;
            qreal x = 0.15;
            if (shape.startsWith("center"))
                x = 0.5 - len / 2;
            else if (shape.startsWith("right"))
                x = 0.85 - len;
            // The four lines lie at heights 0.2, 0.4, 0.6 and 0.8.
            p.drawLine(at(x, 0.2 + 0.2 * i), at(x + len, 0.2 + 0.2 * i));
        }
    } else {
        return false;
    }
    return true;
}

// The things of an office: folder, disk, printer, pages, grid, picture,
// keyboard and hand; false for another shape.
bool drawOfficeShape(QPainter& p, const QString& shape, const ShapeBox& s)
{
    auto at = [&](qreal x, qreal y) { return s.at(x, y); };
    auto box = [&](qreal x, qreal y, qreal bw, qreal bh) { return s.box(x, y, bw, bh); };
    if (shape == "folder") {
        p.drawPolygon(QPolygonF({at(0.1, 0.3), at(0.4, 0.3), at(0.45, 0.2), at(0.9, 0.2),
                                 at(0.9, 0.8), at(0.1, 0.8)}));
    } else if (shape == "disk") {
        p.drawRect(box(0.15, 0.15, 0.7, 0.7));
        // The shutter is filled black, and this brush stays for the rest of the picture.
        p.setBrush(Qt::black);
        p.drawRect(box(0.3, 0.15, 0.4, 0.25));
    } else if (shape == "printer") {
        // Paper in, body, and paper out, each later rectangle drawn over the earlier one.
        p.drawRect(box(0.3, 0.1, 0.4, 0.3));
        p.drawRect(box(0.1, 0.4, 0.8, 0.3));
        p.drawRect(box(0.3, 0.6, 0.4, 0.3));
    } else if (shape == "page" || shape == "width" || shape == "frame") {
        p.drawRect(box(0.25, 0.12, 0.5, 0.76));
        if (shape == "width")
            p.drawLine(at(0.1, 0.5), at(0.9, 0.5));
        if (shape == "frame")
            p.drawRect(box(0.1, 0.1, 0.8, 0.8));
    } else if (shape == "grid") {
        p.setBrush(Qt::NoBrush);
        // The inner lines lie at 0.325, 0.5 and 0.675, cutting the 0.7 square into four rows and
        // four columns of 0.175.
        for (int i = 1; i < 4; ++i) {
            p.drawLine(at(0.15, 0.15 + 0.175 * i), at(0.85, 0.15 + 0.175 * i));
            p.drawLine(at(0.15 + 0.175 * i, 0.15), at(0.15 + 0.175 * i, 0.85));
        }
        p.drawRect(box(0.15, 0.15, 0.7, 0.7));
    } else if (shape == "picture") {
        p.drawRect(box(0.15, 0.2, 0.7, 0.6));
        p.setBrush(Qt::darkGreen);
        p.drawPolygon(QPolygonF({at(0.2, 0.75), at(0.45, 0.4), at(0.6, 0.6), at(0.8, 0.75)}));
    } else if (shape == "keyboard") {
        p.setBrush(Qt::NoBrush);
        p.drawRect(box(0.1, 0.3, 0.8, 0.4));
        // Five key dividers at sixths of the 0.8 width: i = 3 gives x = 0.5.
        for (int i = 1; i < 6; ++i)
            p.drawLine(at(0.1 + 0.8 * i / 6, 0.3), at(0.1 + 0.8 * i / 6, 0.55));
        p.drawLine(at(0.1, 0.55), at(0.9, 0.55));
    } else if (shape == "hand") {
        p.drawRect(box(0.2, 0.15, 0.6, 0.7));
        p.setBrush(Qt::black);
        p.drawEllipse(box(0.42, 0.4, 0.16, 0.16));
    } else {
        return false;
    }
    return true;
}

// The round shapes and figures: globe, clock, bell, snow, persons, house
// and star; false for another shape.
bool drawFigureShape(QPainter& p, const QString& shape, const ShapeBox& s)
{
    auto at = [&](qreal x, qreal y) { return s.at(x, y); };
    auto box = [&](qreal x, qreal y, qreal bw, qreal bh) { return s.box(x, y, bw, bh); };
    if (shape == "house") {
        p.drawPolygon(QPolygonF({at(0.5, 0.1), at(0.9, 0.5), at(0.75, 0.5), at(0.75, 0.9),
                                 at(0.25, 0.9), at(0.25, 0.5), at(0.1, 0.5)}));
    } else if (shape == "globe" || shape == "clock" || shape == "bell" || shape == "snow") {
        // The four round shapes share this unfilled outer circle.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box(0.15, 0.15, 0.7, 0.7));
        if (shape == "globe") {
            p.drawEllipse(box(0.35, 0.15, 0.3, 0.7));
            p.drawLine(at(0.15, 0.5), at(0.85, 0.5));
        } else if (shape == "clock") {
            p.drawLine(at(0.5, 0.5), at(0.5, 0.25));
            p.drawLine(at(0.5, 0.5), at(0.7, 0.5));
        } else if (shape == "bell") {
            p.setBrush(Qt::white);
            p.drawEllipse(box(0.4, 0.4, 0.2, 0.2));
        } else {
            // Snow: three lines crossing at the centre.
            p.drawLine(at(0.5, 0.15), at(0.5, 0.85));
            p.drawLine(at(0.2, 0.3), at(0.8, 0.7));
            p.drawLine(at(0.2, 0.7), at(0.8, 0.3));
        }
    } else if (shape == "person" || shape == "team") {
        const int n = shape == "team" ? 2 : 1;
        for (int i = 0; i < n; ++i) {
            // Team draws the same person twice, shifted 0.18 to each side.
            const qreal dx = n == 1 ? 0.0 : (i == 0 ? -0.18 : 0.18);
            p.drawEllipse(box(0.38 + dx, 0.12, 0.24, 0.28));
            // Angles count in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the
            // ellipse. Its centre lies at 0.85, so the shoulders span 0.45 to 0.85.
            p.drawChord(box(0.22 + dx, 0.45, 0.56, 0.8), 0, 180 * 16);
        }
    } else if (shape == "star") {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between an outer radius of 0.4 and an inner one of 0.18, 36
            // degrees apart, starting at -90 degrees, which is straight up. The centre is lowered
            // to 0.52.
            const qreal radius = i % 2 ? 0.18 : 0.4;
            const qreal angle = qDegreesToRadians(qreal(i * 36 - 90));
            star << at(0.5 + radius * qCos(angle), 0.52 + radius * qSin(angle));
        }
        p.drawPolygon(star);
    } else {
        return false;
    }
    return true;
}

// A shape of the table (its symbol without the '@') in r; an unknown
// shape draws nothing.
void drawShape(QPainter& p, const QString& shape, const QRectF& r)
{
    // Shapes are filled white unless a painter changes the brush. Each painter returns false for a
    // name it does not know, so the chain tries them in turn.
    const ShapeBox box(r);
    p.setBrush(Qt::white);
    if (!drawArrowShape(p, shape, box) && !drawEditShape(p, shape, box) && !drawOfficeShape(p, shape, box))
        drawFigureShape(p, shape, box);
}

QPixmap drawPicture(const IconEntry& entry, bool off)
{
    QPixmap picture(entry.width, entry.height);
    // Transparent, so the rounded corners show what lies beneath.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The off look of a two-state key: the same symbol, greyed.
    const QColor colour = off ? QColor(0xb0, 0xb0, 0xb0) : QColor::fromRgb(entry.colour);
    // Inset by half a pixel so the 1-pixel outline falls on pixel centres: a 32-pixel tile has its
    // frame from 0.5 to 31.5.
    const QRectF frame(0.5, 0.5, entry.width - 1.0, entry.height - 1.0);
    // A sixth of the shorter side: 21 by 17 gives 17 / 6, about 2.83.
    const qreal radius = qMin(entry.width, entry.height) / 6.0;
    // darker(160) divides the brightness by 1.6.
    p.setPen(QPen(colour.darker(160), 1.0));
    p.setBrush(colour);
    p.drawRoundedRect(frame, radius, radius);

    const qreal side = qMin(entry.width, entry.height);
    // A centred square of 0.84 of the shorter side: 92 for a 129 by 92 tile gives a square of
    // about 77.3.
    const QRectF inner(frame.center().x() - side * 0.42, frame.center().y() - side * 0.42,
                       side * 0.84, side * 0.84);
    const QString symbol = QString::fromLatin1(entry.symbol);
    if (symbol.startsWith(QLatin1Char('@'))) {
        // The line width grows with the tile and is at least 1 pixel: side 16 gives 1, side 32
        // gives 2, side 128 gives 8.
        QPen pen(off ? QColor(0x60, 0x60, 0x60) : QColor(Qt::black), qMax(1.0, side / 16.0));
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // The name without the '@'; an unknown name leaves the tile empty.
        drawShape(p, symbol.mid(1), inner);
    } else {
        QFont font;
        font.setBold(true);
        // Up to two characters take 0.6 of the side, longer symbols 0.36, at least 6 pixels: at
        // side 32, "B" gets 19 pixels and "PDF" 11.
        font.setPixelSize(qMax(6, int(side * (symbol.size() > 2 ? 0.36 : 0.6))));
        p.setFont(font);
        p.setPen(Qt::white);
        // Centred on the whole frame, not the inner square.
        p.drawText(frame, Qt::AlignCenter, symbol);
    }
    if (off) {
        // The off look also gets a diagonal stroke from bottom left to top right, inset by the
        // corner radius so it ends inside the rounded corners.
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), qMax(1.0, side / 20.0)));
        p.drawLine(frame.bottomLeft() + QPointF(radius, -radius),
                   frame.topRight() + QPointF(-radius, radius));
    }
    return picture;
}

const IconEntry* findEntry(int key)
{
    // A linear scan in which the first matching key wins; an unknown key gives nullptr.
    for (const IconEntry& entry : iconTable) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

} // namespace

const char* gemoIconThemeName(int key)
{
    const IconEntry* entry = findEntry(key);
    // nullptr both for an unknown key and for an entry without a theme name.
    return entry ? entry->themeName : nullptr;
}

QPixmap gemoIconPicture(int key, bool second)
{
    const IconEntry* entry = findEntry(key);
    // An unknown key, or a second picture of a one-state entry, gives a null pixmap that is not
    // cached.
    if (!entry || (second && !entry->twoStates))
        return QPixmap();
    // Drawing is cheap, but windows ask for the same pictures again and again.
    static QHash<int, QPixmap> cache;
    // Two slots per key, one for each state: key 8 uses 16 for the first picture and 17 for the
    // second.
    const int cacheKey = key * 2 + (second ? 1 : 0);
    auto it = cache.constFind(cacheKey);
    if (it != cache.constEnd())
        return *it;
    // The second picture is the greyed off look.
    const QPixmap picture = drawPicture(*entry, second);
    cache.insert(cacheKey, picture);
    return picture;
}

QIcon gemoIcon(int key, bool singleState)
{
    QIcon icon;
    const IconEntry* entry = findEntry(key);
    if (!entry)
        return icon;
    // A single pixmap then serves every mode and state.
    if (singleState || !entry->twoStates) {
        icon = QIcon(gemoIconPicture(key, false));
    } else {
        // A checkable button shows the coloured picture when checked and the greyed one when not.
        icon.addPixmap(gemoIconPicture(key, false), QIcon::Normal, QIcon::On);
        icon.addPixmap(gemoIconPicture(key, true), QIcon::Normal, QIcon::Off);
    }
    if (entry->themeName)
        return QIcon::fromTheme(QString::fromLatin1(entry->themeName), icon);
    return icon;
}
