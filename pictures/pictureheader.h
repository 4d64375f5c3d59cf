#pragma once
// A picture's format and the size it states, read from its first bytes as
// the decoders read them, without decoding a pixel: the marks at its start
// name the format as the toolkit's readers name their formats ("png",
// "jpeg", "gif", "ico", "bmp", "pbm", "pgm", "ppm", "xpm"; "svg" and "xbm"
// for pictures whose pixels are not in their bytes), and the format's own
// header gives the size (a JPEG's frame, past the segments before it; a
// GIF's screen, or its first frame where that reaches further). One piece
// for the program (which judges a stored logo before it writes it) and the
// decoding programs (which know a picture's format by it). Only the C++
// library is used: the lean decoding program links no part of the toolkit.

#include <string>
#include <string_view>

struct PictureHeader
{
    // The first bytes that name a picture's format: more bytes never name
    // another one. A size read from a picture's first bytes is never
    // larger than the one its whole states.
    static constexpr size_t markBytes = 64;

    // Empty when no known format's marks stand at the start.
    std::string format;
    // As stated; -1 where the header states none or is cut short.
    int width = -1;
    int height = -1;

    bool statesSize() const { return width > 0 && height > 0; }

    static PictureHeader read(std::string_view bytes);
    // The format alone, by its marks.
    static std::string formatOf(std::string_view bytes);
};
