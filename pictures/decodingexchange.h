#pragma once
// What the program and its decoding programs (tools/picturedecoder) say to
// each other, written once for both ends and for the tests' stand-in. Both
// ends are built together: the fields go in the byte order of the machine.
// Only the C++ library is used here: the lean decoding program links no
// part of the toolkit.

#include <cstdint>
#include <string_view>

namespace decodingexchange {

// The bounds of a picture from outside (PictureReader states them to the
// program): far above any real logo, far below what freezes the program.
constexpr int maxSide = 10000;
constexpr std::int64_t maxPixels = 40 * 1000 * 1000;
constexpr std::int64_t maxBytes = 32 * 1024 * 1024;

inline bool withinBounds(int width, int height, int longestSide = maxSide)
{
    const int side = longestSide < maxSide ? longestSide : maxSide;
    return width > 0 && height > 0 && width <= side && height <= side
        && std::int64_t(width) * height <= maxPixels;
}

// Formats that hold pixels only: none of them can name another file.
inline bool isRasterFormat(std::string_view format)
{
    static constexpr std::string_view rasterFormats[] = {"png", "jpeg", "gif", "bmp", "xpm",
                                                         "pbm", "pgm",  "ppm", "ico"};
    for (std::string_view raster : rasterFormats) {
        if (raster.size() != format.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < raster.size() && same; ++i) {
            const char c = format[i];
            same = (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) == raster[i];
        }
        if (same)
            return true;
    }
    return false;
}

// PictureReader::Outcome, by number, and one the reader does not know:
// the lean decoding program hands the picture on to the toolkit's decoders
// (a format or colours it leaves to them). Never remembered, never an
// answer of the toolkit's decoding program.
enum class Outcome : std::uint8_t { Read, Empty, TooLarge, NotRaster, Unreadable, Overworked, ForToolkit };
constexpr std::uint8_t lastReaderOutcome = std::uint8_t(Outcome::Overworked);

constexpr std::uint32_t requestMagic = 0x54504432; // "TPD2"
constexpr std::uint32_t answerMagic = 0x54504441;  // "TPDA"
constexpr std::uint32_t greetingMagic = 0x54504447; // "TPDG"

// The rights a decoding program kept, as it tells them in its greeting.
enum class Rights : std::uint8_t {
    // Its filter is in place (sandbox.h).
    GivenUp = 1,
    // The sanitizer build sets none (tools/picturedecoder/sandbox.cpp).
    KeptInSanitizerBuild = 2,
};

// The first a decoding program writes, once it has given up its rights and
// before it reads anything from outside: a program whose filter did not
// load writes none and ends with noRightsGivenUpExit, answering nothing.
struct Greeting
{
    std::uint32_t magic = greetingMagic;
    std::uint8_t rights = 0; // Rights
    std::uint8_t reserved[3] = {0, 0, 0};
};

constexpr int noRightsGivenUpExit = 3;

// How the picture's bytes are given.
enum class Packing : std::uint8_t {
    // As the picture file has them.
    AsGiven = 0,
    // As the database stores them (unpacked by the decoding program).
    Stored = 1,
    // The stored value's text as read from its column: its Base64 is
    // undone by the decoding program too (as leniently as the toolkit
    // undoes it), then it is unpacked as Stored.
    StoredText = 2,
};

// The most bytes of a stored value (packed, after Base64) the decoding
// program takes: what deflate makes of the largest picture at worst.
constexpr std::int64_t maxPackedBytes = maxBytes + maxBytes / 1000 + 64 + 4;
// The longest stored text it takes: the Base64 of that.
constexpr std::int64_t maxStoredTextBytes = (maxPackedBytes + 2) / 3 * 4;

// The most bytes a request of that packing may carry.
constexpr std::int64_t maxRequestBytes(Packing packing)
{
    return packing == Packing::StoredText ? maxStoredTextBytes
        : packing == Packing::Stored      ? maxPackedBytes
                                          : maxBytes;
}

// The pixel layouts an answer's rows come in, by the toolkit's numbers
// (QImage::Format; the program side checks they are the toolkit's).
enum class PixelLayout : std::int32_t {
    Mono = 1,
    Indexed8 = 3,
    Rgb32 = 4,
    Argb32 = 5,
    Argb32Premultiplied = 6,
    Grayscale8 = 24,
};

// The bytes of one row in a layout: the toolkit aligns its rows to 32 bits.
inline std::int64_t rowBytes(PixelLayout layout, int width)
{
    const std::int64_t bits = layout == PixelLayout::Mono ? 1
        : layout == PixelLayout::Indexed8 || layout == PixelLayout::Grayscale8 ? 8
                                                                               : 32;
    return (std::int64_t(width) * bits + 31) / 32 * 4;
}

struct Request
{
    std::uint32_t magic = requestMagic;
    std::int32_t longestSide = 0;
    // 0: at the picture's own size.
    std::int32_t shownSide = 0;
    std::uint8_t packing = std::uint8_t(Packing::AsGiven);
    std::uint8_t reserved[3] = {0, 0, 0};
    std::uint32_t length = 0; // the picture's bytes follow
};

struct Answer
{
    std::uint32_t magic = answerMagic;
    std::uint8_t outcome = 0; // Outcome
    std::uint8_t reserved = 0;
    std::uint8_t sRgb = 0; // the pixels are in sRGB (converted or stated)
    std::uint8_t formatLength = 0;
    std::int32_t statedWidth = -1;
    std::int32_t statedHeight = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t imageFormat = 0; // PixelLayout
    std::uint32_t colourCount = 0;
    std::uint32_t reasonLength = 0;
    // Then: the format's name, the refusal's reason, the colour table (32
    // bits a colour) and the rows (height x rowBytes of the layout).
};

constexpr int maxFormatLength = 16;
constexpr int maxReasonLength = 200;

} // namespace decodingexchange
