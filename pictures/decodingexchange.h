#pragma once
// What the program and its decoding program (tools/picturedecoder) say to
// each other, written once for both ends and for the tests' stand-in. Both
// ends are built together: the fields go in the byte order of the machine.
// Only the toolkit's core types are used here, so the decoding program
// needs nothing of the program's libraries to speak it.

#include <QByteArray>
#include <QtGlobal>

namespace decodingexchange {

// The bounds of a picture from outside (PictureReader states them to the
// program): far above any real logo, far below what freezes the program.
constexpr int maxSide = 10000;
constexpr qint64 maxPixels = 40 * 1000 * 1000;
constexpr qint64 maxBytes = 32 * 1024 * 1024;

inline bool withinBounds(int width, int height, int longestSide = maxSide)
{
    const int side = qMin(longestSide, maxSide);
    return width > 0 && height > 0 && width <= side && height <= side && qint64(width) * height <= maxPixels;
}

// Formats that hold pixels only: none of them can name another file.
inline bool isRasterFormat(const QByteArray& format)
{
    static const char* const rasterFormats[] = {"png", "jpeg", "gif", "bmp", "xpm", "pbm", "pgm", "ppm", "ico"};
    const QByteArray lower = format.toLower();
    for (const char* raster : rasterFormats)
        if (lower == raster)
            return true;
    return false;
}

// PictureReader::Outcome, by number.
enum class Outcome : quint8 { Read, Empty, TooLarge, NotRaster, Unreadable, Overworked };
constexpr quint8 lastOutcome = quint8(Outcome::Overworked);

constexpr quint32 requestMagic = 0x54504432; // "TPD2"
constexpr quint32 answerMagic = 0x54504441;  // "TPDA"

// How the picture's bytes are given.
enum class Packing : quint8 {
    // As the picture file has them.
    AsGiven = 0,
    // As the database stores them (unpacked by the decoding program).
    Stored = 1,
};

// The most bytes of a stored value (packed, after Base64) the decoding
// program takes: what deflate makes of the largest picture at worst.
constexpr qint64 maxPackedBytes = maxBytes + maxBytes / 1000 + 64 + 4;

struct Request
{
    quint32 magic = requestMagic;
    qint32 longestSide = 0;
    // 0: at the picture's own size.
    qint32 shownSide = 0;
    quint8 packing = quint8(Packing::AsGiven);
    quint8 reserved[3] = {0, 0, 0};
    quint32 length = 0; // the picture's bytes follow
};

struct Answer
{
    quint32 magic = answerMagic;
    quint8 outcome = 0; // Outcome
    quint8 reserved = 0;
    quint8 sRgb = 0; // the pixels are in sRGB (converted or stated)
    quint8 formatLength = 0;
    qint32 statedWidth = -1;
    qint32 statedHeight = -1;
    qint32 width = 0;
    qint32 height = 0;
    qint32 imageFormat = 0; // QImage::Format
    quint32 colourCount = 0;
    quint32 reasonLength = 0;
    // Then: the format's name, the refusal's reason, the colour table (32
    // bits a colour) and the rows (height x the bytes per line the toolkit
    // lays the format out with).
};

constexpr int maxFormatLength = 16;
constexpr int maxReasonLength = 200;

} // namespace decodingexchange
