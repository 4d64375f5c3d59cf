#include "picturedecoding.h"

#include "db/picturestructure.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>

namespace {

DecodedPicture refused(PictureReader::Picture picture, PictureReader::Outcome outcome, const QByteArray& why)
{
    picture.outcome = outcome;
    picture.image = QImage();
    return {picture, why};
}

// The size the toolkit states, as the picture is shown: a bitmap stored
// top-down states a negative height.
QSize statedSize(QImageReader& reader, const QByteArray& format)
{
    QSize size = reader.size();
    if (format == "bmp" && size.height() < 0)
        size.setHeight(-size.height());
    return size;
}

// A picture whose colours are of other primaries than sRGB's (an Adobe RGB
// logo's profile) converted to sRGB: the program's windows and documents
// show pixels as sRGB, and so are the pictures it writes read elsewhere. A
// picture in sRGB, of no stated colour space, or only of another gamma
// (a PNG's gAMA, which the toolkit reads as a colour space of sRGB's
// primaries) keeps its pixels as they are.
void convertToSRgb(QImage& image)
{
    const QColorSpace sRgb(QColorSpace::SRgb);
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == sRgb || space.primaries() == QColorSpace::Primaries::SRgb)
        return;
    if (image.colorCount() == 0) {
        image.convertToColorSpace(sRgb);
        return;
    }
    // A palette picture: its colours converted as the toolkit converts
    // pixels, its pixels kept (a picture of its colours converted whole
    // would be chosen anew from its colours).
    const QVector<QRgb> palette = image.colorTable();
    QImage colours(palette.size(), 1, image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int i = 0; i < palette.size(); ++i)
        colours.setPixel(i, 0, palette.at(i));
    colours.setColorSpace(space);
    colours.convertToColorSpace(sRgb);
    QVector<QRgb> converted;
    converted.reserve(palette.size());
    for (int i = 0; i < palette.size(); ++i)
        converted.append(colours.pixel(i, 0));
    image.setColorTable(converted);
    image.setColorSpace(sRgb);
}

} // namespace

DecodedPicture decodePicture(const QByteArray& bytes, int longestSide, int shownSide)
{
    PictureReader::Picture picture;
    if (bytes.isEmpty()) {
        picture.outcome = PictureReader::Outcome::Empty;
        return {picture, QByteArray()};
    }
    if (bytes.size() > PictureReader::maxBytes)
        return refused(picture, PictureReader::Outcome::TooLarge, "more bytes than a picture may have");
    // The format from the content alone, then decoded by that format's
    // handler only: a file name or suffix decides nothing.
    QByteArray format;
    {
        QBuffer probe;
        probe.setData(bytes);
        probe.open(QIODevice::ReadOnly);
        format = QImageReader::imageFormat(&probe).toLower();
    }
    picture.format = format;
    if (format.isEmpty())
        return refused(picture, PictureReader::Outcome::Unreadable, "no known picture format");
    if (!PictureReader::isRasterFormat(format))
        return refused(picture, PictureReader::Outcome::NotRaster, "not a raster picture");
    // The container before the decoder: even asking for the size makes
    // some handlers read (and inflate) what comes before the pixels.
    const PictureStructure::Verdict structure = PictureStructure::vet(format, bytes);
    if (!structure.sound())
        return refused(picture, PictureReader::Outcome::Overworked, structure.refusal);
    QBuffer buffer;
    buffer.setData(structure.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    picture.statedSize = statedSize(reader, format);
    // A picture that does not state its size could be of any size.
    if (!picture.statedSize.isValid() || !PictureReader::withinBounds(picture.statedSize, longestSide))
        return refused(picture, PictureReader::Outcome::TooLarge, "stated size missing or beyond the bounds");
    QSize expected = picture.statedSize;
    if (shownSide > 0 && qMax(expected.width(), expected.height()) > shownSide) {
        expected.scale(shownSide, shownSide, Qt::KeepAspectRatio);
        expected = expected.expandedTo(QSize(1, 1));
        reader.setScaledSize(expected);
    }
    QImage image = reader.read();
    // What was decoded must be what was stated (a later frame or chunk
    // cannot make it larger).
    if (image.isNull() || !PictureReader::withinBounds(image.size(), qMax(expected.width(), expected.height())))
        return refused(picture, PictureReader::Outcome::Unreadable, reader.errorString().toLatin1());
    convertToSRgb(image);
    picture.image = std::move(image);
    picture.outcome = PictureReader::Outcome::Read;
    return {picture, QByteArray()};
}
