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
// alpha, 16 bits rounded to 8, no gamma applied. A colour profile (iCCP) or
// primaries (cHRM) of another colour space than sRGB's have the pixels
// converted to sRGB; primaries that are sRGB's within the rounding of
// their written form keep them.

#include "decodedpicture.h"

namespace pngstream {

// bytes: a PNG the container walk let through. longestSide bounds the
// stated size, shownSide (0: none) the side it is decoded at.
DecodedPicture decode(const QByteArray& bytes, int longestSide, int shownSide);

// Whether the primaries of a cHRM (as written: x and y times 100,000 of
// the white point, red, green and blue) are sRGB's.
bool sRgbPrimaries(const int written[8]);

} // namespace pngstream
