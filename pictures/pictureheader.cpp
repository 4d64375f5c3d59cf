#include "pictures/pictureheader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pictureheader {

bool startsWith(std::string_view bytes, const char* magic, size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

std::uint32_t byteAt(std::string_view bytes, size_t at)
{
    return std::uint8_t(bytes[at]);
}

std::uint16_t littleEndian16(std::string_view bytes, size_t at)
{
    return std::uint16_t(byteAt(bytes, at) | (byteAt(bytes, at + 1) << 8));
}

std::uint32_t littleEndian32(std::string_view bytes, size_t at)
{
    return std::uint32_t(littleEndian16(bytes, at)) | (std::uint32_t(littleEndian16(bytes, at + 2)) << 16);
}

std::uint16_t bigEndian16(std::string_view bytes, size_t at)
{
    return std::uint16_t((byteAt(bytes, at) << 8) | byteAt(bytes, at + 1));
}

std::uint32_t bigEndian32(std::string_view bytes, size_t at)
{
    return (std::uint32_t(bigEndian16(bytes, at)) << 16) | bigEndian16(bytes, at + 2);
}

// A side as the header states it; -1 beyond what a side can be.
int side(std::int64_t value)
{
    return value > 0 && value <= 0x7fffffff ? int(value) : -1;
}

// An icon has no mark of its own: its directory and first entry are judged
// as the toolkit's icon reader judges them.
bool looksLikeIcon(std::string_view bytes)
{
    constexpr size_t directory = 6;
    constexpr size_t entry = 16;
    if (bytes.size() < directory + entry)
        return false;
    const std::uint16_t type = littleEndian16(bytes, 2);
    const bool cursor = type == 2;
    return littleEndian16(bytes, 0) == 0 && (type == 1 || cursor) && littleEndian16(bytes, 4) != 0
        && std::uint8_t(bytes[directory + 3]) == 0 && (littleEndian16(bytes, directory + 4) <= 1 || cursor)
        && (littleEndian16(bytes, directory + 6) <= 32 || cursor) && littleEndian32(bytes, directory + 8) >= 40;
}

void readPng(std::string_view bytes, PictureHeader& header)
{
    // The header chunk comes first: its length, its type, then the sides.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return;
    header.width = side(bigEndian32(bytes, 16));
    header.height = side(bigEndian32(bytes, 20));
}

void readJpeg(std::string_view bytes, PictureHeader& header)
{
    // The segments up to the frame's, each passed over by its length, as
    // the decoder finds the frame: bytes before a marker are passed over.
    size_t at = 2;
    for (;;) {
        while (at < bytes.size() && byteAt(bytes, at) != 0xff)
            ++at;
        while (at < bytes.size() && byteAt(bytes, at) == 0xff)
            ++at;
        if (at >= bytes.size())
            return;
        const std::uint32_t marker = byteAt(bytes, at++);
        // Markers without a segment: the restarts, the start, a stuffed zero.
        if ((marker >= 0xd0 && marker <= 0xd8) || marker == 0x01 || marker == 0x00)
            continue;
        // The picture's end, or its scan before any frame: no size.
        if (marker == 0xd9 || marker == 0xda || at + 2 > bytes.size())
            return;
        const size_t length = bigEndian16(bytes, at);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 8 || at + 7 > bytes.size())
                return;
            header.height = side(bigEndian16(bytes, at + 3));
            header.width = side(bigEndian16(bytes, at + 5));
            return;
        }
        if (length < 2)
            return;
        at += length;
    }
}

void readGif(std::string_view bytes, PictureHeader& header)
{
    constexpr size_t screen = 13;
    if (bytes.size() < screen)
        return;
    std::int64_t width = littleEndian16(bytes, 6);
    std::int64_t height = littleEndian16(bytes, 8);
    // The first frame, where it reaches beyond the screen (or the screen
    // states none): the decoder makes room for it.
    size_t at = screen;
    const std::uint32_t flags = byteAt(bytes, 10);
    if (flags & 0x80)
        at += size_t(3) << ((flags & 7) + 1);
    while (at < bytes.size()) {
        const std::uint32_t block = byteAt(bytes, at);
        if (block == 0x2c) {
            if (at + 9 > bytes.size())
                break;
            width = std::max<std::int64_t>(width, littleEndian16(bytes, at + 1) + littleEndian16(bytes, at + 5));
            height = std::max<std::int64_t>(height, littleEndian16(bytes, at + 3) + littleEndian16(bytes, at + 7));
            break;
        }
        if (block != 0x21)
            break;
        // An extension: its label, then sub-blocks up to an empty one.
        at += 2;
        while (at < bytes.size() && byteAt(bytes, at) != 0)
            at += byteAt(bytes, at) + 1;
        ++at;
    }
    header.width = side(width);
    header.height = side(height);
}

void readBmp(std::string_view bytes, PictureHeader& header)
{
    constexpr size_t info = 14;
    if (bytes.size() < info + 4)
        return;
    const std::uint32_t infoBytes = littleEndian32(bytes, info);
    if (infoBytes == 12) {
        // The old header: sides of 16 bits.
        if (bytes.size() < info + 8)
            return;
        header.width = side(littleEndian16(bytes, info + 4));
        header.height = side(littleEndian16(bytes, info + 6));
        return;
    }
    if (bytes.size() < info + 12)
        return;
    // A bitmap stored top-down states a negative height.
    const std::int64_t width = std::int32_t(littleEndian32(bytes, info + 4));
    const std::int64_t height = std::int32_t(littleEndian32(bytes, info + 8));
    header.width = side(width);
    header.height = side(height < 0 ? -height : height);
}

void readIcon(std::string_view bytes, PictureHeader& header)
{
    // The first entry of the directory; a side of 256 is written as 0.
    constexpr size_t entry = 6;
    if (bytes.size() < entry + 2)
        return;
    const int width = std::uint8_t(bytes[entry]);
    const int height = std::uint8_t(bytes[entry + 1]);
    header.width = width == 0 ? 256 : width;
    header.height = height == 0 ? 256 : height;
}

// How far a text header (a PNM's comments, the comment before an XPM's
// first string) is read: as far as the decoders read it, to the end of the
// largest picture they are given; one pass over the bytes, a few
// milliseconds for the largest.
constexpr size_t textHeaderBytes = size_t(32) * 1024 * 1024;

// The numbers of a text header (a PNM's after its mark, an XPM's first
// string): decimal, split by blanks, a PNM's comments passed over (each to
// its line feed, as the toolkit's reader passes it over).
struct Numbers
{
    std::string_view text;
    size_t at = 0;
    bool comments = false;

    std::int64_t next()
    {
        while (at < text.size()) {
            const char c = text[at];
            if (comments && c == '#') {
                const size_t end = text.find('\n', at);
                at = end == std::string_view::npos ? text.size() : end;
            } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
                ++at;
            } else {
                break;
            }
        }
        std::int64_t value = -1;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value < 0x7fffffff) {
            value = (value < 0 ? 0 : value * 10) + (text[at] - '0');
            ++at;
        }
        return value;
    }
};

void readPnm(std::string_view bytes, PictureHeader& header)
{
    Numbers numbers {bytes.substr(0, textHeaderBytes), 2, true};
    header.width = side(numbers.next());
    header.height = side(numbers.next());
}

void readXpm(std::string_view bytes, PictureHeader& header)
{
    // The first string holds the sides, the colours and their characters.
    const std::string_view head = bytes.substr(0, textHeaderBytes);
    const size_t quote = head.find('"');
    if (quote == std::string_view::npos)
        return;
    Numbers numbers {head.substr(quote + 1), 0, false};
    header.width = side(numbers.next());
    header.height = side(numbers.next());
}

} // namespace pictureheader

std::string PictureHeader::formatOf(std::string_view bytes)
{
    using namespace pictureheader;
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
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6') {
        const char kind = bytes[1];
        return kind == '1' || kind == '4' ? "pbm" : kind == '2' || kind == '5' ? "pgm" : "ppm";
    }
    if (startsWith(bytes, "/* XPM */", 9))
        return "xpm";
    // Vector pictures (plain or packed) and bitmaps written as source
    // text: pictures, but none whose pixels are in the bytes.
    const std::string_view head = bytes.substr(0, markBytes);
    const auto contains = [head](const char* text) { return head.find(text) != std::string_view::npos; };
    if (contains("#define"))
        return "xbm";
    if (startsWith(bytes, "\x1f\x8b", 2) || contains("<?xml") || contains("<svg") || contains("<!--")
        || contains("<!DOCTYPE"))
        return "svg";
    return std::string();
}

PictureHeader PictureHeader::read(std::string_view bytes)
{
    using namespace pictureheader;
    PictureHeader header;
    header.format = formatOf(bytes);
    const std::string& format = header.format;
    if (format == "png")
        readPng(bytes, header);
    else if (format == "jpeg")
        readJpeg(bytes, header);
    else if (format == "gif")
        readGif(bytes, header);
    else if (format == "bmp")
        readBmp(bytes, header);
    else if (format == "ico")
        readIcon(bytes, header);
    else if (format == "pbm" || format == "pgm" || format == "ppm")
        readPnm(bytes, header);
    else if (format == "xpm")
        readXpm(bytes, header);
    return header;
}
