#pragma once
// One picture as the decoding program hands it back.

#include "pictures/decodingexchange.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

struct DecodedPicture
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
