#pragma once
// What a picture's colour profile (ICC, as a PNG's iCCP or a JPEG's APP2
// holds it) means for its pixels. The program keeps the pixels of a
// profile whose primaries are sRGB's and converts the others (the
// toolkit's decoding program does); the lean decoding program needs only
// to tell the two apart, read by Little CMS.

#include <string_view>

enum class ProfileColours {
    // sRGB's primaries and its tone curve: the pixels are sRGB.
    SRgb,
    // sRGB's primaries with another tone curve: the pixels as they are.
    SRgbPrimaries,
    // Anything else (other primaries, a grey or CMYK profile, tables, a
    // damaged profile): for the toolkit's decoders.
    Other,
};

ProfileColours judgeProfile(std::string_view profile);

// Loads what judging needs before the decoding program gives up its rights.
void prepareProfiles();
