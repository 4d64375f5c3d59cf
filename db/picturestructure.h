#pragma once
// The container of a picture from outside, read before any decoder sees it.
// A stated size bounds the pixels, not the work: a PNG of one pixel may hold
// gigabytes of compressed text, an icon's directory may state 16 x 16 and
// hold a PNG of 20,000 x 20,000, a GIF frame may lie far beyond its screen,
// a JPEG may repeat its scans a thousand times. Each holds what no real
// picture has; this walk finds it in one pass over the bytes, without
// decompressing anything.

#include <QByteArray>

class PictureStructure
{
public:
    // Far above what real pictures hold, far below what keeps a decoder
    // busy for long (a progressive JPEG of the usual encoders has 6 to 20
    // scans; each scan walks every block of the picture again).
    static constexpr int maxJpegScans = 64;
    static constexpr int maxGifFrames = 4096;
    // The codes of a GIF frame: at most one code of 12 bits and one start
    // anew per pixel, and room for a table's worth of codes beside.
    static constexpr int maxGifCodeBytesPerPixel = 3;
    static constexpr int gifCodeBytesSlack = 8192;

    struct Verdict
    {
        // Why the picture is refused; nullptr when it may be decoded.
        const char* refusal = nullptr;
        // What the decoder gets: the picture without the parts of no use to
        // the program (a PNG's or an icon's PNG's text, profile and unknown
        // chunks), else the bytes as given.
        QByteArray bytes;
        // Whether bytes lack parts of the picture as given.
        bool rewritten = false;
        bool sound() const { return refusal == nullptr; }
    };

    // format as the toolkit names it ("png", "ico", "gif", "jpeg", ...);
    // formats without a container to walk come back as they are.
    static Verdict vet(const QByteArray& format, const QByteArray& bytes);
};
