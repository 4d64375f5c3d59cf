#pragma once
// A PNG decoded by libpng as its data stream in, each row reduced into the
// size the picture is shown at as it comes: memory is a few rows (an
// interlaced picture, whose rows come in seven passes, is decoded whole),
// and the picture data are inflated once, by libpng, which stops at the
// end of the last row. Only a picture whose data go on past its rows has
// them counted again (PictureStructure's walk), so no such picture is
// read.
//
// The pixels come as the picture has them: its colour key and palette as
// alpha, 16 bits rounded to 8, no gamma applied. Its colours are told
// beside them: a colour profile (iCCP) or primaries (cHRM) of another
// colour space than sRGB's are converted by the toolkit's decoding program;
// primaries that are sRGB's within the rounding of their written form, with
// sRGB's gamma, keep the pixels as they are.

#include "decodedpicture.h"

#include <string>
#include <string_view>

namespace pngstream {

// The colours the picture states.
struct Colours
{
    enum class Kind {
        // None stated, only a gamma, or sRGB's primaries with sRGB's
        // gamma: the pixels as they are.
        Unstated,
        // sRGB's chunk.
        SRgb,
        // A colour profile (its bytes in profile).
        Profile,
        // Primaries with a gamma, other than sRGB's: white point, red,
        // green, blue as x and y, and the gamma the pixels are encoded with
        // (2.2 for a gAMA of 1/2.2).
        Primaries,
    };
    Kind kind = Kind::Unstated;
    std::string profile;
    double primaries[8] = {};
    double gamma = 0;
};

// bytes: a PNG the container walk let through. longestSide bounds the
// stated size, shownSide (0: none) the side it is decoded at.
DecodedPicture decode(std::string_view bytes, int longestSide, int shownSide, Colours& colours);

// Whether the primaries of a cHRM (as written: x and y times 100,000 of
// the white point, red, green and blue) are sRGB's.
bool sRgbPrimaries(const int written[8]);
// Whether a gAMA (as written: times 100,000) is sRGB's, 1/2.2.
bool sRgbGamma(int written);

} // namespace pngstream
