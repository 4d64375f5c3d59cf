#pragma once
// Logos as clubs have them, for the benches that measure ordinary
// pictures: 300 x 300 with some detail, every other one a PNG with the sRGB
// profile as the toolkit writes it, the others JPEG. Names only the
// toolkit, so the benches that include it also build against older
// sources for side-by-side figures.

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QRandomGenerator>

namespace bench {

inline QByteArray ordinaryLogo(int index)
{
    QImage image(300, 300, QImage::Format_ARGB32);
    QRandomGenerator random(quint32(index + 1));
    image.fill(qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    for (int y = 0; y < 300; y += 3)
        for (int x = (y / 3) % 7; x < 300; x += 7)
            image.setPixel(x, y, qRgba(random.bounded(256), random.bounded(256), random.bounded(256), 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (index % 2 == 0) {
        image.setColorSpace(QColorSpace::SRgb);
        image.save(&buffer, "PNG");
    } else {
        image.save(&buffer, "JPEG", 90);
    }
    return bytes;
}

} // namespace bench
