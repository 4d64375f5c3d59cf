#pragma once
// A JPEG decoded by libjpeg in the lean decoding program: grey or colour
// (YCbCr, RGB), baseline or progressive, whose colours need no converting
// (no profile, or one of sRGB's primaries). Shown smaller, libjpeg decodes
// it at the smallest of its scales (eighths) still no smaller than shown,
// as the toolkit's reader asks it to, and the rows are then reduced by
// area as they come. Any other JPEG (CMYK, YCCK, a profile of other
// primaries) is answered "for the toolkit".

#include "decodedpicture.h"

#include <string_view>

namespace jpegdecoder {

DecodedPicture decode(std::string_view bytes, int longestSide, int shownSide);

} // namespace jpegdecoder
