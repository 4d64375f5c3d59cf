#pragma once
// What the toolkit's decoding program does with one picture the lean one
// handed on: the container's walk, then the decoder at the size the
// picture is shown, the colours in sRGB. A PNG is decoded by libpng as it
// streams (pngstream.h) and its colours converted by the toolkit; a JPEG by
// the toolkit's reader, which has libjpeg decode it at an eighth, a
// quarter, ... where that is still no smaller than shown, then scales it
// smoothly; the other formats by the toolkit's reader. It runs only in the
// decoding program, under the limits the program that started it set (see
// pictures/picturedecoder.h).

#include "pictures/decodingexchange.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

struct ToolkitPicture
{
    decodingexchange::Outcome outcome = decodingexchange::Outcome::Empty;
    QImage image;
    // As the picture's header states it (invalid when it states none).
    QSize statedSize;
    // The decoder's name of the format ("png", "jpeg", ...).
    QByteArray format;
    // Why the picture is refused; empty when it was read.
    QByteArray refusal;
    // The pixels are in sRGB (converted, or so stated).
    bool sRgb = false;
};

ToolkitPicture decodePicture(const QByteArray& bytes, int longestSide, int shownSide);

// Has the toolkit load what decoding needs (its picture plugins, their
// libraries) and decodes a small picture of each format once, so nothing
// is loaded after the decoding program gives up its rights (sandbox.h);
// starts the toolkit's threads for converting colours, all it will have.
void loadDecoders();
