#include "toolkitdecoding.h"

#include "areareducer.h"
#include "pictureformat.h"
#include "picturestructure.h"
#include "pngstream.h"
#include "sandbox.h"
#include "smallpictures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPointF>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <cstring>
#include <string_view>

namespace {

using decodingexchange::Outcome;

ToolkitPicture refused(ToolkitPicture picture, Outcome outcome, const QByteArray& why)
{
    picture.outcome = outcome;
    picture.image = QImage();
    picture.refusal = why;
    return picture;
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

QSize shownSize(QSize size, int shownSide)
{
    size.scale(shownSide, shownSide, Qt::KeepAspectRatio);
    return size.expandedTo(QSize(1, 1));
}

// The rows a decoder laid out, as the toolkit's image of that layout.
QImage toImage(const RawPicture& raw)
{
    QImage image(raw.width, raw.height, QImage::Format(raw.layout));
    if (image.isNull() || image.bytesPerLine() != raw.bytesPerLine())
        return QImage();
    std::memcpy(image.bits(), raw.pixels.data(), raw.pixels.size());
    if (!raw.colours.empty())
        image.setColorTable(QVector<QRgb>(raw.colours.begin(), raw.colours.end()));
    return image;
}

// A PNG's colours as the toolkit's reader takes them from its chunks.
QColorSpace colourSpace(const pngstream::Colours& colours)
{
    using Kind = pngstream::Colours::Kind;
    switch (colours.kind) {
    case Kind::Unstated:
        break;
    case Kind::SRgb:
        return QColorSpace::SRgb;
    case Kind::Profile:
        return QColorSpace::fromIccProfile(QByteArray::fromStdString(colours.profile));
    case Kind::Primaries: {
        const double* p = colours.primaries;
        return QColorSpace(QPointF(p[0], p[1]), QPointF(p[2], p[3]), QPointF(p[4], p[5]), QPointF(p[6], p[7]),
                           QColorSpace::TransferFunction::Gamma, float(colours.gamma));
    }
    }
    return QColorSpace();
}

// A picture decoded whole reduced to its shown size by area, as the
// toolkit's smooth scaling does, a row at a time: the toolkit would first
// make the whole picture 32 bits a pixel (160 MB for an 8-bit bitmap of
// 10,000 x 4,000).
QImage reducedByArea(const QImage& image, QSize to)
{
    AreaReducer reducer(image.width(), image.height(), to.width(), to.height(), image.hasAlphaChannel());
    if (!reducer.valid())
        return QImage();
    for (int y = 0; y < image.height(); ++y) {
        const QImage row = image.copy(0, y, image.width(), 1).convertToFormat(QImage::Format_ARGB32);
        if (row.isNull())
            return QImage();
        reducer.addRow(reinterpret_cast<const std::uint32_t*>(row.constScanLine(0)));
    }
    QImage result = toImage(reducer.takeResult());
    result.setColorSpace(image.colorSpace());
    return result;
}

} // namespace

namespace {

// A PNG streamed through libpng at its shown size; its colours as its
// chunks state them.
ToolkitPicture decodePng(ToolkitPicture picture, std::string_view vetted, int longestSide, int shownSide)
{
    pngstream::Colours colours;
    const DecodedPicture decoded = pngstream::decode(vetted, longestSide, shownSide, colours);
    picture.format = QByteArray::fromStdString(decoded.format);
    picture.refusal = QByteArray::fromStdString(decoded.refusal);
    picture.outcome = decoded.outcome;
    if (decoded.statedWidth > 0)
        picture.statedSize = QSize(decoded.statedWidth, decoded.statedHeight);
    if (picture.outcome != Outcome::Read)
        return picture;
    picture.image = toImage(decoded.image);
    if (picture.image.isNull())
        return refused(picture, Outcome::TooLarge, "no memory for the decoded picture");
    picture.image.setColorSpace(colourSpace(colours));
    return picture;
}

// The other formats by the toolkit's reader of the format.
ToolkitPicture decodeByReader(ToolkitPicture picture, std::string_view vetted, const QByteArray& format,
                              int longestSide, int shownSide)
{
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(vetted.data(), int(vetted.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // Nor does it ask every plugin whether it reads this format.
    reader.setAutoDetectImageFormat(false);
    picture.statedSize = statedSize(reader, format);
    // A picture that does not state its size could be of any size.
    if (!picture.statedSize.isValid()
        || !decodingexchange::withinBounds(picture.statedSize.width(), picture.statedSize.height(), longestSide))
        return refused(picture, Outcome::TooLarge, "stated size missing or beyond the bounds");
    QSize expected = picture.statedSize;
    const bool reduced = shownSide > 0 && qMax(expected.width(), expected.height()) > shownSide;
    // The JPEG reader decodes at the largest of 1/8, 1/4, 1/2 that is
    // no smaller than shown, then scales smoothly; the others decode
    // the whole picture, which is then reduced here row by row.
    const bool readerReduces = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (reduced) {
        expected = shownSize(expected, shownSide);
        if (readerReduces)
            reader.setScaledSize(expected);
    }
    // Every pixel cleared before the reader fills it: a reader that
    // stops early (the rows a damaged bitmap never reaches) leaves the
    // rest as the memory held before, pixels of the picture decoded
    // before this one. The readers of bitmaps, netpbm, XPM and JPEG
    // fill the image they are given where it has the size and layout
    // they decode (measured); the GIF reader clears its own, the icon
    // reader refuses a damaged picture; a reduced JPEG is scaled anew.
    QImage image;
    const QImage::Format layout = reader.imageFormat();
    if (layout != QImage::Format_Invalid && !(reduced && readerReduces)) {
        image = QImage(picture.statedSize, layout);
        if (image.isNull())
            return refused(picture, Outcome::TooLarge, "no memory for the decoded picture");
        image.fill(0);
    }
    if (!reader.read(&image))
        image = QImage();
    // What was decoded must be what was stated (a later frame or chunk
    // cannot make it larger).
    const int stated = qMax(picture.statedSize.width(), picture.statedSize.height());
    if (!image.isNull() && reduced && !readerReduces
        && decodingexchange::withinBounds(image.width(), image.height(), stated)) {
        const QSize decoded = image.size();
        image = qMax(decoded.width(), decoded.height()) > shownSide
            ? reducedByArea(image, shownSize(decoded, shownSide))
            : image;
        if (image.isNull())
            return refused(picture, Outcome::TooLarge, "no memory to reduce the picture");
    }
    const int side = qMax(expected.width(), expected.height());
    if (image.isNull() || !decodingexchange::withinBounds(image.width(), image.height(), side))
        return refused(picture, Outcome::Unreadable, reader.errorString().toLatin1());
    picture.image = std::move(image);
    picture.outcome = Outcome::Read;
    return picture;
}

} // namespace

ToolkitPicture decodePicture(const QByteArray& bytes, int longestSide, int shownSide)
{
    ToolkitPicture picture;
    if (bytes.isEmpty()) {
        picture.outcome = Outcome::Empty;
        return picture;
    }
    if (bytes.size() > decodingexchange::maxBytes)
        return refused(picture, Outcome::TooLarge, "more bytes than a picture may have");
    // The format from the content alone, then decoded by that format's
    // handler only: a file name or suffix decides nothing.
    const std::string_view given(bytes.constData(), size_t(bytes.size()));
    const QByteArray format = QByteArray::fromStdString(pictureFormat(given));
    picture.format = format;
    if (format.isEmpty())
        return refused(picture, Outcome::Unreadable, "no known picture format");
    if (!decodingexchange::isRasterFormat(std::string_view(format.constData(), size_t(format.size()))))
        return refused(picture, Outcome::NotRaster, "not a raster picture");
    // The container before the decoder: even asking for the size makes
    // some handlers read (and inflate) what comes before the pixels.
    const bool png = format == "png";
    const PictureStructure::Verdict structure = PictureStructure::vet(
        format.constData(), given, png ? PictureStructure::PngData::CountedByDecoder : PictureStructure::PngData::CountedHere);
    if (!structure.sound())
        return refused(picture, Outcome::Overworked, structure.refusal);
    const std::string_view vetted = structure.bytes(given);
    picture = png ? decodePng(std::move(picture), vetted, longestSide, shownSide)
                  : decodeByReader(std::move(picture), vetted, format, longestSide, shownSide);
    if (picture.outcome != Outcome::Read)
        return picture;
    convertToSRgb(picture.image);
    picture.sRgb = picture.image.colorSpace() == QColorSpace(QColorSpace::SRgb);
    return picture;
}

namespace {

// The toolkit's pool for converting colours started whole and kept for
// the program's life: once the rights are given up no thread can start
// (sandbox.h), and a pool that could not start one would wait for it.
void startConversionThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int count = qBound(1, QThread::idealThreadCount(), sandbox::conversionThreads);
    pool->setMaxThreadCount(count);
    pool->setExpiryTimeout(-1);
    // Each task holds its thread until every one has its own. Kept beyond
    // the call: a thread may still be leaving them when the call returns.
    static QSemaphore arrived;
    static QSemaphore released;
    static QSemaphore left;
    for (int i = 0; i < count; ++i)
        pool->start(QRunnable::create([] {
            arrived.release();
            released.acquire();
            left.release();
        }));
    arrived.acquire(count);
    released.release(count);
    left.acquire(count);
}

} // namespace

void loadDecoders()
{
    startConversionThreads();
    // Each picture plugin is loaded by its first picture.
    QImage small(2, 2, QImage::Format_ARGB32);
    small.fill(qRgba(200, 20, 20, 128));
    // Small pictures of each format. Writing one in a format the toolkit
    // writes itself would load every plugin first (asking each whether it
    // writes it), so those are given as they are.
    const QByteArray given[] = {
        QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00\x00"
                   "\x72\xb6\x0d\x24\x00\x00\x00\x11IDAT\x78\x9c\x63\x38\x21\x22\xd2\x00\xc2\x0c\x30\x06\x00\x35"
                   "\x82\x05\xc1\xe3\x01\x15\x39\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                   74),
        QByteArray("BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00"
                   "\x00\x01\x00\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00"
                   "\x00\x00\x00\x00\x00\x00\x14\x14\xc8\x14\x14\xc8\x00\x00\x14\x14\xc8\x14\x14\xc8\x00\x00",
                   70),
        // GIF has no writer: its reader is loaded by a picture it refuses.
        QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13),
        QByteArray("/* XPM */\nstatic const char* p[] = {\"2 1 2 1\", \". c #C81414\", \"# c None\", \".#\"};\n"),
        QByteArray("P4\n2 2\n\x80\x40", 9),
        QByteArray("P5\n2 1\n255\n\x10\xf0", 13),
        QByteArray("P6\n1 1\n255\n\xc8\x14\x14", 14),
    };
    QVector<QByteArray> pictures(std::begin(given), std::end(given));
    for (std::string_view bytes : {smallpictures::jpeg, smallpictures::icon})
        pictures.append(QByteArray(bytes.data(), int(bytes.size())));
    for (const QByteArray& bytes : qAsConst(pictures)) {
        decodePicture(bytes, decodingexchange::maxSide, 1);
        decodePicture(bytes, decodingexchange::maxSide, 0);
    }
    // The colour conversions build their tables on first use.
    QImage profiled(2, 2, QImage::Format_ARGB32_Premultiplied);
    profiled.fill(Qt::red);
    profiled.setColorSpace(QColorSpace::AdobeRgb);
    profiled.convertToColorSpace(QColorSpace::SRgb);
    QImage scaled = small.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Q_UNUSED(scaled)
}
