#pragma once
// One picture as a decoding program hands it back, without the toolkit:
// its rows laid out as the toolkit lays out the layout named (the program
// makes its image of them as they are).

#include "pictures/decodingexchange.h"

#include <cstdint>
#include <string>
#include <vector>

struct RawPicture
{
    int width = 0;
    int height = 0;
    decodingexchange::PixelLayout layout = decodingexchange::PixelLayout::Rgb32;
    // The colours of an indexed layout (0xAARRGGBB).
    std::vector<std::uint32_t> colours;
    std::vector<unsigned char> pixels;

    // False when no memory for the rows.
    bool allocate(int w, int h, decodingexchange::PixelLayout l);
    bool isNull() const { return width <= 0 || height <= 0; }
    std::int64_t bytesPerLine() const { return decodingexchange::rowBytes(layout, width); }
    unsigned char* row(int y) { return pixels.data() + std::int64_t(y) * bytesPerLine(); }
    const unsigned char* row(int y) const { return pixels.data() + std::int64_t(y) * bytesPerLine(); }
};

struct DecodedPicture
{
    decodingexchange::Outcome outcome = decodingexchange::Outcome::Empty;
    RawPicture image;
    // As the picture's header states it (-1 when it states none).
    int statedWidth = -1;
    int statedHeight = -1;
    // The decoder's name of the format ("png", "jpeg", ...).
    std::string format;
    // Why the picture is refused; empty when it was read.
    std::string refusal;
    // The pixels are in sRGB (converted, or so stated).
    bool sRgb = false;
};
