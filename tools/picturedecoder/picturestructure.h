#pragma once
// The container of a picture from outside, read before any decoder sees it.
// A stated size bounds the pixels, not the work: a PNG of one pixel may hold
// gigabytes of compressed text or picture data, an icon's directory may
// state 16 x 16 and hold a PNG of 20,000 x 20,000 or name one bitmap 65,535
// times, a GIF frame may lie far beyond its screen or have codes that make
// thousands of times its pixels, a JPEG may repeat its scans a thousand
// times. Each holds what no real picture has; this walk finds it in one pass
// over the bytes, read as the decoder reads them. Only a PNG's picture data
// are inflated (counted in a small buffer, never kept; not at all where the
// decoder counts them), and a GIF's code table is run for the lengths of
// its strings, not their pixels. It runs in the decoding program only.

#include <string>
#include <string_view>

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
    // Codes after a GIF frame's last pixel (encoders end with a code or
    // two; each code may stand for 4,096 pixels the decoder still runs).
    static constexpr int maxGifCodesPastFrame = 64;
    // Bytes a PNG's picture data may inflate to beyond what its rows need
    // (a writer's stray bytes; the decoder inflates whatever follows).
    static constexpr int pngDataSlack = 4096;
    // A PNG's colour profile (iCCP), compressed: real RGB profiles are
    // 0.5 to 60 KB before compression. The decoder inflates a profile up to
    // the length the profile states, within its own limit; a larger chunk
    // is left out (the picture then reads as sRGB).
    static constexpr int maxColourProfileBytes = 64 * 1024;
    // An icon holds a few sizes, seldom more than a dozen; each of its PNGs
    // is inflated once by this walk.
    static constexpr int maxIconEntries = 256;

    struct Verdict
    {
        // Why the picture is refused; nullptr when it may be decoded.
        const char* refusal = nullptr;
        // The picture without the parts of no use to the program (a PNG's
        // or an icon's PNG's text and unknown chunks), where it had such.
        std::string rewrittenBytes;
        // Whether the decoder gets rewrittenBytes, not the bytes as given.
        bool rewritten = false;
        bool sound() const { return refusal == nullptr; }
        // What the decoder gets.
        std::string_view bytes(std::string_view given) const
        {
            return rewritten ? std::string_view(rewrittenBytes) : given;
        }
    };

    // Who counts what a PNG's picture data inflate to: this walk (for a
    // decoder that inflates whatever follows the rows), or the decoder that
    // inflates them row by row and stops at the rows' end (the decoding
    // program's own PNG decoder), so the data are inflated once.
    enum class PngData { CountedHere, CountedByDecoder };

    // format as the toolkit names it ("png", "ico", "gif", "jpeg", ...);
    // formats without a container to walk come back as they are. An icon's
    // PNGs are always counted here: the toolkit decodes them.
    static Verdict vet(std::string_view format, std::string_view bytes, PngData pngData = PngData::CountedHere);
};
