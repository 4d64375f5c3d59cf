#pragma once
// What the decoding program does with one picture: the container's walk,
// then the decoder at the size the picture is shown, the colours in sRGB.
// A PNG is decoded by libpng as it streams (pngstream.h), a JPEG by the
// toolkit's reader, which has libjpeg decode it at a half, a quarter or an
// eighth where that is still no smaller than shown, then scales it
// smoothly; the other formats by the toolkit's reader. It runs only in the
// decoding program, under the limits the program that started it set (see
// pictures/picturedecoder.h).

#include "decodedpicture.h"

DecodedPicture decodePicture(const QByteArray& bytes, int longestSide, int shownSide);

// Has the toolkit load what decoding needs (its picture plugins, their
// libraries) and decodes a small picture of each format once, so nothing
// is loaded after the decoding program gives up its rights (sandbox.h).
void loadDecoders();
