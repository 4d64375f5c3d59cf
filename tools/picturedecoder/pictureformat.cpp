#include "pictureformat.h"

#include <cstdint>
#include <cstring>

namespace {

bool startsWith(std::string_view bytes, const char* magic, size_t length)
{
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

std::uint16_t littleEndian16(std::string_view bytes, size_t at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
}

std::uint32_t littleEndian32(std::string_view bytes, size_t at)
{
    return std::uint32_t(littleEndian16(bytes, at)) | (std::uint32_t(littleEndian16(bytes, at + 2)) << 16);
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

} // namespace

std::string pictureFormat(std::string_view bytes)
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
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6') {
        const char kind = bytes[1];
        return kind == '1' || kind == '4' ? "pbm" : kind == '2' || kind == '5' ? "pgm" : "ppm";
    }
    if (startsWith(bytes, "/* XPM */", 9))
        return "xpm";
    // Vector pictures (plain or packed) and bitmaps written as source
    // text: pictures, but none whose pixels are in the bytes.
    const std::string_view head = bytes.substr(0, 64);
    const auto contains = [head](const char* text) { return head.find(text) != std::string_view::npos; };
    if (contains("#define"))
        return "xbm";
    if (startsWith(bytes, "\x1f\x8b", 2) || contains("<?xml") || contains("<svg") || contains("<!--")
        || contains("<!DOCTYPE"))
        return "svg";
    return std::string();
}
