#include "db/picturestructure.h"

#include <QtGlobal>

#include <cstring>

namespace picturestructure {

using Verdict = PictureStructure::Verdict;

Verdict refused(const char* why)
{
    Verdict verdict;
    verdict.refusal = why;
    return verdict;
}

Verdict accepted(const QByteArray& bytes, bool rewritten = false)
{
    Verdict verdict;
    verdict.bytes = bytes;
    verdict.rewritten = rewritten;
    return verdict;
}

quint32 big32(const QByteArray& bytes, qint64 at)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + at;
    return (quint32(data[0]) << 24) | (quint32(data[1]) << 16) | (quint32(data[2]) << 8) | quint32(data[3]);
}

int big16(const QByteArray& bytes, qint64 at)
{
    return (int(uchar(bytes[int(at)])) << 8) | int(uchar(bytes[int(at + 1)]));
}

int little16(const QByteArray& bytes, qint64 at)
{
    return int(uchar(bytes[int(at)])) | (int(uchar(bytes[int(at + 1)])) << 8);
}

quint32 little32(const QByteArray& bytes, qint64 at)
{
    return quint32(little16(bytes, at)) | (quint32(little16(bytes, at + 2)) << 16);
}

const char pngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int pngSignatureLength = 8;

bool isPng(const QByteArray& bytes, qint64 at = 0)
{
    return bytes.size() - at >= pngSignatureLength
        && std::memcmp(bytes.constData() + at, pngSignature, pngSignatureLength) == 0;
}

// The chunks kept, each up to the longest its content can be (0: any).
struct KeptChunk
{
    const char* type;
    quint32 longest;
};
const KeptChunk keptChunks[] = {{"IHDR", 13}, {"PLTE", 768}, {"IDAT", 0}, {"IEND", 0},
                                {"tRNS", 256}, {"gAMA", 4},  {"cHRM", 32}, {"sRGB", 1},
                                {"sBIT", 4},   {"bKGD", 6},  {"pHYs", 9}};

// -1: a chunk the decoder does not need; else whether this one fits.
int keptChunk(const char* type, quint32 length)
{
    for (const KeptChunk& kept : keptChunks)
        if (std::memcmp(type, kept.type, 4) == 0)
            return kept.longest == 0 || length <= kept.longest ? 1 : 0;
    return -1;
}

// A PNG with only the chunks the decoder needs for the pixels: text,
// profiles and unknown chunks cost a decoder work (compressed text is
// inflated before the first row) and give the program nothing.
Verdict vetPng(const QByteArray& png)
{
    if (!isPng(png))
        return refused("no PNG signature");
    QByteArray kept = png.left(pngSignatureLength);
    bool dropped = false;
    qint64 at = pngSignatureLength;
    const qint64 size = png.size();
    while (at + 8 <= size) {
        const quint32 length = big32(png, at);
        const char* type = png.constData() + at + 4;
        const qint64 end = at + 12 + qint64(length);
        const bool critical = (type[0] & 0x20) == 0;
        const int fits = keptChunk(type, length);
        if (critical && fits < 0)
            return refused("PNG chunk the decoder cannot read");
        if (end > size) {
            // Cut short: picture data goes to the decoder as it is, which
            // reads what is there; anything else ends the picture here.
            if (std::memcmp(type, "IDAT", 4) == 0)
                kept += png.mid(int(at));
            break;
        }
        if (fits == 0 && critical)
            return refused("PNG chunk longer than its content can be");
        if (fits > 0)
            kept += png.mid(int(at), int(end - at));
        else
            dropped = true;
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        at = end;
    }
    // Whatever follows the end is no part of the picture either.
    dropped = dropped || kept.size() != png.size();
    return dropped ? accepted(kept, true) : accepted(png);
}

// An icon or cursor: each directory entry's picture (a PNG or a BMP
// without its file header) must be the size the entry states, as the
// toolkit takes the entry's size for the picture's; the PNGs go without
// their extras, the file laid out anew around them.
Verdict vetIco(const QByteArray& ico)
{
    constexpr int headerBytes = 6;
    constexpr int entryBytes = 16;
    if (ico.size() < headerBytes)
        return refused("icon without its header");
    const int count = little16(ico, 4);
    const qint64 directoryEnd = headerBytes + qint64(count) * entryBytes;
    if (count == 0 || directoryEnd > ico.size())
        return refused("icon directory beyond the end of the file");
    QList<QByteArray> pictures;
    bool rewritten = false;
    for (int entry = 0; entry < count; ++entry) {
        const qint64 at = headerBytes + qint64(entry) * entryBytes;
        // A side of 256 is written as 0.
        const int width = uchar(ico[int(at)]) == 0 ? 256 : uchar(ico[int(at)]);
        const int height = uchar(ico[int(at + 1)]) == 0 ? 256 : uchar(ico[int(at + 1)]);
        const qint64 length = little32(ico, at + 8);
        const qint64 offset = little32(ico, at + 12);
        if (offset < directoryEnd || offset + length > ico.size())
            return refused("icon picture beyond the end of the file");
        const QByteArray picture = ico.mid(int(offset), int(length));
        if (isPng(picture)) {
            if (picture.size() < 24 || std::memcmp(picture.constData() + 12, "IHDR", 4) != 0)
                return refused("icon PNG without its header");
            if (big32(picture, 16) != quint32(width) || big32(picture, 20) != quint32(height))
                return refused("icon PNG of another size than its entry states");
            const Verdict png = vetPng(picture);
            if (!png.sound())
                return png;
            rewritten = rewritten || png.rewritten;
            pictures << png.bytes;
        } else {
            // The header of a device-independent bitmap: its height counts
            // the colour rows and the mask's.
            if (picture.size() < 12)
                return refused("icon bitmap without its header");
            const quint32 headerSize = little32(picture, 0);
            qint64 bitmapWidth = 0;
            qint64 bitmapHeight = 0;
            if (headerSize == 12) {
                bitmapWidth = little16(picture, 4);
                bitmapHeight = little16(picture, 6);
            } else if (headerSize >= 40 && picture.size() >= 16) {
                bitmapWidth = qint32(little32(picture, 4));
                bitmapHeight = qint32(little32(picture, 8));
            } else {
                return refused("icon bitmap without its header");
            }
            if (bitmapWidth != width || (bitmapHeight != 2 * height && bitmapHeight != height))
                return refused("icon bitmap of another size than its entry states");
            pictures << picture;
        }
    }
    if (!rewritten)
        return accepted(ico);
    QByteArray laidOut = ico.left(int(directoryEnd));
    for (int entry = 0; entry < count; ++entry) {
        const int at = headerBytes + entry * entryBytes;
        const quint32 length = quint32(pictures.at(entry).size());
        const quint32 offset = quint32(laidOut.size());
        for (int i = 0; i < 4; ++i) {
            laidOut[at + 8 + i] = char((length >> (8 * i)) & 0xff);
            laidOut[at + 12 + i] = char((offset >> (8 * i)) & 0xff);
        }
        laidOut += pictures.at(entry);
    }
    return accepted(laidOut, true);
}

// The data sub-blocks from at: their bytes without the length bytes;
// at moves past the terminating empty block (or to the end).
qint64 subBlocks(const QByteArray& gif, qint64& at)
{
    qint64 total = 0;
    while (at < gif.size()) {
        const int length = uchar(gif[int(at)]);
        ++at;
        if (length == 0)
            break;
        total += length;
        at += length;
    }
    return total;
}

// A GIF: every frame within the logical screen, no more frames than any
// animation has, and no frame with more codes than its pixels can need
// (the toolkit's decoder runs every code, also those past the frame's end).
Verdict vetGif(const QByteArray& gif)
{
    constexpr int screenBytes = 13;
    if (gif.size() < screenBytes)
        return accepted(gif);
    const int screenWidth = little16(gif, 6);
    const int screenHeight = little16(gif, 8);
    const int screenFlags = uchar(gif[10]);
    qint64 at = screenBytes;
    if (screenFlags & 0x80)
        at += 3 * (2 << (screenFlags & 7));
    int frames = 0;
    while (at < gif.size()) {
        const int block = uchar(gif[int(at)]);
        if (block == 0x3b)
            break;
        if (block == 0x21) {
            at += 2;
            subBlocks(gif, at);
            continue;
        }
        if (block != 0x2c || at + 10 > gif.size())
            break; // the decoder ends the picture there
        const int left = little16(gif, at + 1);
        const int top = little16(gif, at + 3);
        const int width = little16(gif, at + 5);
        const int height = little16(gif, at + 7);
        const int flags = uchar(gif[int(at + 9)]);
        if (left + width > screenWidth || top + height > screenHeight)
            return refused("GIF frame beyond its screen");
        if (++frames > PictureStructure::maxGifFrames)
            return refused("more GIF frames than an animation has");
        at += 10;
        if (flags & 0x80)
            at += 3 * (2 << (flags & 7));
        ++at; // the smallest code size
        const qint64 codeBytes = subBlocks(gif, at);
        if (codeBytes > qint64(width) * height * PictureStructure::maxGifCodeBytesPerPixel
                + PictureStructure::gifCodeBytesSlack)
            return refused("more GIF codes than the frame's pixels need");
    }
    return accepted(gif);
}

// The position of the next marker at or after at in entropy-coded data:
// a 0xff that is neither a stuffed zero, a restart marker nor a fill byte.
qint64 afterEntropyData(const QByteArray& jpeg, qint64 at)
{
    const char* data = jpeg.constData();
    const qint64 size = jpeg.size();
    while (at < size) {
        const void* found = std::memchr(data + at, 0xff, size_t(size - at));
        if (!found)
            return size;
        at = static_cast<const char*>(found) - data;
        if (at + 1 >= size)
            return size;
        const int next = uchar(data[at + 1]);
        if (next == 0x00 || (next >= 0xd0 && next <= 0xd7))
            at += 2;
        else if (next == 0xff)
            at += 1;
        else
            return at;
    }
    return size;
}

// A JPEG: its segments walked by their lengths and its scans' data to the
// next marker; no more scans than a real progressive picture has.
Verdict vetJpeg(const QByteArray& jpeg)
{
    if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xff || uchar(jpeg[1]) != 0xd8)
        return accepted(jpeg);
    const qint64 size = jpeg.size();
    int scans = 0;
    qint64 at = 2;
    while (at + 1 < size) {
        if (uchar(jpeg[int(at)]) != 0xff) {
            // Stray bytes, which the decoder skips to the next marker.
            at = afterEntropyData(jpeg, at);
            continue;
        }
        const int marker = uchar(jpeg[int(at + 1)]);
        if (marker == 0xff) {
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0xd9)
            break;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8))
            continue;
        if (at + 2 > size)
            break;
        const int length = big16(jpeg, at);
        if (length < 2 || at + length > size)
            break; // cut short: the decoder reads what is there
        at += length;
        if (marker == 0xda) {
            if (++scans > PictureStructure::maxJpegScans)
                return refused("more JPEG scans than a real picture has");
            at = afterEntropyData(jpeg, at);
        }
    }
    return accepted(jpeg);
}

} // namespace picturestructure

PictureStructure::Verdict PictureStructure::vet(const QByteArray& format, const QByteArray& bytes)
{
    const QByteArray lower = format.toLower();
    if (lower == "png")
        return picturestructure::vetPng(bytes);
    if (lower == "ico" || lower == "cur")
        return picturestructure::vetIco(bytes);
    if (lower == "gif")
        return picturestructure::vetGif(bytes);
    if (lower == "jpeg" || lower == "jpg")
        return picturestructure::vetJpeg(bytes);
    return picturestructure::accepted(bytes);
}
