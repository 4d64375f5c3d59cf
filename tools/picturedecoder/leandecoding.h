#pragma once
// What the lean decoding program does with one picture: its format from
// its bytes, the container's walk, then libpng or libjpeg at the size the
// picture is shown. Everyday pictures (PNG and JPEG in sRGB or of no stated
// colours) are read here; any other (GIF, BMP, icons, the netpbm formats,
// XPM, CMYK JPEGs, colours to convert) is answered "for the toolkit", and
// the program asks the toolkit's decoding program (toolkitdecoding.h).

#include "decodedpicture.h"

#include <string_view>

DecodedPicture decodeLean(std::string_view bytes, int longestSide, int shownSide);

// Loads what decoding needs, before the program gives up its rights.
void loadLeanDecoders();
