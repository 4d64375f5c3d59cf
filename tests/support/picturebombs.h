#pragma once
// Pictures that claim far more than they hold: a few hundred bytes whose
// header asks the decoder for 20,000 x 20,000 pixels, a vector picture that
// names a local file, an inline address of 100 MB. Each is made from a small
// real picture with its stated size written over, so the rest of the file
// stays valid and only the claim is a lie.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QVector>

#include <algorithm>

namespace picturebombs {

constexpr int hugeSide = 20000;

inline void putBigEndian16(QByteArray& bytes, int at, int value)
{
    bytes[at] = char((value >> 8) & 0xff);
    bytes[at + 1] = char(value & 0xff);
}

inline void putLittleEndian16(QByteArray& bytes, int at, int value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char((value >> 8) & 0xff);
}

inline void putBigEndian32(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xff);
}

inline quint32 crc32(const char* data, int size)
{
    quint32 crc = 0xffffffffu;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

inline QImage smallPicture(int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// A JPEG of a few hundred bytes whose frame header states width x height.
inline QByteArray jpegClaiming(int width = hugeSide, int height = hugeSide)
{
    QByteArray bytes = encoded(smallPicture(), "JPEG", 10);
    for (int at = 2; at + 9 < bytes.size(); ++at) {
        const quint8 marker = quint8(bytes[at + 1]);
        if (quint8(bytes[at]) == 0xff && marker >= 0xc0 && marker <= 0xc2) {
            putBigEndian16(bytes, at + 5, height);
            putBigEndian16(bytes, at + 7, width);
            break;
        }
    }
    return bytes;
}

// A PNG whose header chunk states width x height (its check sum made anew).
inline QByteArray pngClaiming(int width = hugeSide, int height = hugeSide)
{
    QByteArray bytes = encoded(smallPicture(), "PNG");
    // Signature (8), length (4), "IHDR" at 12, width at 16, height at 20.
    putBigEndian32(bytes, 16, quint32(width));
    putBigEndian32(bytes, 20, quint32(height));
    putBigEndian32(bytes, 29, crc32(bytes.constData() + 12, 17));
    return bytes;
}

// A GIF of one pixel whose screen and picture state width x height.
inline QByteArray gifClaiming(int width = hugeSide, int height = hugeSide)
{
    static const unsigned char onePixel[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff, 0xff,
        0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
        0x44, 0x01, 0x00, 0x3b };
    QByteArray bytes(reinterpret_cast<const char*>(onePixel), int(sizeof onePixel));
    putLittleEndian16(bytes, 6, width);
    putLittleEndian16(bytes, 8, height);
    putLittleEndian16(bytes, 24, width);
    putLittleEndian16(bytes, 26, height);
    return bytes;
}

// A vector picture that names a local file (a named pipe, say), as a file:
// address or as the path itself (the form the toolkit's vector reader opens).
inline QByteArray svgNaming(const QString& path, bool asAddress = true)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "width=\"16\" height=\"16\"><image xlink:href=\"%1\" width=\"16\" height=\"16\"/></svg>")
        .arg((asAddress ? QUrl::fromLocalFile(path).toString() : path).toHtmlEscaped())
        .toUtf8();
}

// An inline picture address of about megabytes million bytes, as bytes
// and as text. Each is written once into memory of its final size: a copy
// of it costs as much again, and more on a busy machine.
inline QByteArray hugeDataAddressBytes(int megabytes = 100)
{
    const QByteArray start("data:image/png;base64,");
    QByteArray address(start.size() + megabytes * 1000 * 1000, 'A');
    std::copy(start.cbegin(), start.cend(), address.begin());
    return address;
}

inline QString hugeDataAddress(int megabytes = 100)
{
    const QLatin1String start("data:image/png;base64,");
    QString address(start.size() + megabytes * 1000 * 1000, QLatin1Char('A'));
    for (int i = 0; i < start.size(); ++i)
        address[i] = QLatin1Char(start[i]);
    return address;
}

inline QString dataAddress(const QByteArray& bytes, const char* mime)
{
    return QStringLiteral("data:%1;base64,%2").arg(QLatin1String(mime), QString::fromLatin1(bytes.toBase64()));
}

} // namespace picturebombs
