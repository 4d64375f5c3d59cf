#pragma once
// What the decoding program does with one picture: the container's walk,
// then the toolkit's decoder at the size the picture is shown, the colours
// in sRGB. It runs only in the decoding program, under the limits the
// program that started it set (see pictures/picturedecoder.h).

#include "pictures/picturereader.h"

#include <QByteArray>

struct DecodedPicture
{
    PictureReader::Picture picture;
    // Why the picture is refused; empty when it was read.
    QByteArray refusal;
};

DecodedPicture decodePicture(const QByteArray& bytes, int longestSide, int shownSide);
