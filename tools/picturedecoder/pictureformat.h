#pragma once
// A picture's format by the marks at its start, named as the toolkit's
// readers name their formats ("png", "jpeg", "gif", "ico", "bmp", "pbm",
// "pgm", "ppm", "xpm"; "svg" and "xbm" for pictures whose pixels are not
// in their bytes); empty when none is known.

#include <string>
#include <string_view>

std::string pictureFormat(std::string_view bytes);
