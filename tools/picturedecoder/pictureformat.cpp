#include "pictureformat.h"

#include <cstring>

namespace {

bool startsWith(const QByteArray& bytes, const char* magic, int length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), magic, size_t(length)) == 0;
}

quint16 littleEndian16(const QByteArray& bytes, int at)
{
    return quint16(uchar(bytes.at(at)) | (uchar(bytes.at(at + 1)) << 8));
}

quint32 littleEndian32(const QByteArray& bytes, int at)
{
    return quint32(littleEndian16(bytes, at)) | (quint32(littleEndian16(bytes, at + 2)) << 16);
}

// An icon has no mark of its own: its directory and first entry are judged
// as the toolkit's icon reader judges them.
bool looksLikeIcon(const QByteArray& bytes)
{
    constexpr int directory = 6;
    constexpr int entry = 16;
    if (bytes.size() < directory + entry)
        return false;
    const quint16 type = littleEndian16(bytes, 2);
    const bool cursor = type == 2;
    return littleEndian16(bytes, 0) == 0 && (type == 1 || cursor) && littleEndian16(bytes, 4) != 0
        && uchar(bytes.at(directory + 3)) == 0 && (littleEndian16(bytes, directory + 4) <= 1 || cursor)
        && (littleEndian16(bytes, directory + 6) <= 32 || cursor) && littleEndian32(bytes, directory + 8) >= 40;
}

} // namespace

QByteArray pictureFormat(const QByteArray& bytes)
{
    // The marks the toolkit's readers know their formats by. Asking the
    // toolkit itself would load every picture plugin, the vector one with
    // its widget library among them, for each decoding program's start.
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (startsWith(bytes, "\xff\xd8", 2))
        return "jpeg";
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6))
        return "gif";
    if (looksLikeIcon(bytes))
        return "ico";
    if (startsWith(bytes, "BM", 2))
        return "bmp";
    if (bytes.size() >= 2 && bytes.at(0) == 'P' && bytes.at(1) >= '1' && bytes.at(1) <= '6') {
        const char kind = bytes.at(1);
        return kind == '1' || kind == '4' ? "pbm" : kind == '2' || kind == '5' ? "pgm" : "ppm";
    }
    if (startsWith(bytes, "/* XPM */", 9))
        return "xpm";
    // Vector pictures (plain or packed) and bitmaps written as source
    // text: pictures, but none whose pixels are in the bytes.
    const QByteArray head = bytes.left(64);
    if (head.contains("#define"))
        return "xbm";
    if (startsWith(bytes, "\x1f\x8b", 2) || head.contains("<?xml") || head.contains("<svg")
        || head.contains("<!--") || head.contains("<!DOCTYPE"))
        return "svg";
    return QByteArray();
}
