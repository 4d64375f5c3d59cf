#include "db/picturereader.h"

#include "db/picturestructure.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDebug>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picturereader {

// Formats that hold pixels only: none of them can name another file.
const char* const rasterFormats[] = {"png", "jpeg", "gif", "bmp", "xpm", "pbm", "pgm", "ppm", "ico"};

PictureReader::Picture refused(PictureReader::Picture picture, PictureReader::Outcome outcome,
                               const char* what, const char* why)
{
    picture.outcome = outcome;
    picture.image = QImage();
    PictureReader::logRefusal(what, why, picture.statedSize);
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

// A picture in a colour space other than sRGB (its profile's, or a gamma
// of its own) converted to sRGB: the program's windows and documents show
// pixels as sRGB, and so are the pictures it writes read elsewhere. False
// for a picture already in sRGB or of no stated colour space.
bool convertToSRgb(QImage& image)
{
    const QColorSpace sRgb(QColorSpace::SRgb);
    const QColorSpace space = image.colorSpace();
    if (!space.isValid() || space == sRgb)
        return false;
    if (image.colorCount() == 0) {
        image.convertToColorSpace(sRgb);
        return true;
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
    return true;
}

PictureReader::Picture readBytes(const QByteArray& bytes, const char* what, int longestSide, int shownSide)
{
    PictureReader::Picture picture;
    if (bytes.isEmpty()) {
        picture.outcome = PictureReader::Outcome::Empty;
        return picture;
    }
    if (bytes.size() > PictureReader::maxBytes)
        return refused(picture, PictureReader::Outcome::TooLarge, what, "more bytes than a picture may have");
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
        return refused(picture, PictureReader::Outcome::Unreadable, what, "no known picture format");
    if (!PictureReader::isRasterFormat(format))
        return refused(picture, PictureReader::Outcome::NotRaster, what, "not a raster picture");
    // The container before the decoder: even asking for the size makes
    // some handlers read (and inflate) what comes before the pixels.
    const PictureStructure::Verdict structure = PictureStructure::vet(format, bytes);
    if (!structure.sound())
        return refused(picture, PictureReader::Outcome::Overworked, what, structure.refusal);
    QBuffer buffer;
    buffer.setData(structure.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    picture.statedSize = statedSize(reader, format);
    // A picture that does not state its size could be of any size.
    if (!picture.statedSize.isValid() || !PictureReader::withinBounds(picture.statedSize, longestSide))
        return refused(picture, PictureReader::Outcome::TooLarge, what, "stated size missing or beyond the bounds");
    QSize expected = picture.statedSize;
    if (shownSide > 0 && qMax(expected.width(), expected.height()) > shownSide) {
        expected.scale(shownSide, shownSide, Qt::KeepAspectRatio);
        expected = expected.expandedTo(QSize(1, 1));
        reader.setScaledSize(expected);
    }
    QImage image = reader.read();
    const bool converted = convertToSRgb(image);
    // What was decoded must be what was stated (a later frame or chunk
    // cannot make it larger).
    if (image.isNull() || !PictureReader::withinBounds(image.size(), qMax(expected.width(), expected.height())))
        return refused(picture, PictureReader::Outcome::Unreadable, what, qPrintable(reader.errorString()));
    picture.asGiven = image.size() == picture.statedSize && !structure.rewritten && !converted;
    picture.image = std::move(image);
    picture.outcome = PictureReader::Outcome::Read;
    return picture;
}

} // namespace picturereader

void PictureReader::logRefusal(const char* what, const char* why, const QSize& stated)
{
    if (stated.isValid())
        qWarning("picture refused (%s): %s, stated %dx%d", what ? what : "picture", why, stated.width(),
                 stated.height());
    else
        qWarning("picture refused (%s): %s", what ? what : "picture", why);
}

bool PictureReader::withinBounds(const QSize& size, int longestSide)
{
    const int side = qMin(longestSide, maxSide);
    return size.width() > 0 && size.height() > 0 && size.width() <= side && size.height() <= side
        && qint64(size.width()) * size.height() <= maxPixels;
}

bool PictureReader::isRasterFormat(const QByteArray& format)
{
    const QByteArray lower = format.toLower();
    for (const char* raster : picturereader::rasterFormats)
        if (lower == raster)
            return true;
    return false;
}

PictureReader::Picture PictureReader::read(const QByteArray& bytes, const char* what, int longestSide)
{
    return picturereader::readBytes(bytes, what, longestSide, 0);
}

PictureReader::Picture PictureReader::readShown(const QByteArray& bytes, const char* what, int shownSide)
{
    return picturereader::readBytes(bytes, what, maxSide, shownSide);
}

PictureReader::Picture PictureReader::readFile(const QString& path, const char* what, int shownSide)
{
    Picture picture;
    if (path.isEmpty())
        return picture;
    // A named pipe or a device (also behind a link) is never opened; a file
    // swapped for one after this look is opened without waiting and closed
    // unread.
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    const bool found = ::stat(native.constData(), &status) == 0;
    if (!found && errno == ENOENT)
        return picture;
    if (!found || !S_ISREG(status.st_mode))
        return picturereader::refused(picture, Outcome::Unreadable, what, "not a regular file");
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return picturereader::refused(picture, Outcome::Unreadable, what, "not a readable regular file");
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return picturereader::refused(picture, Outcome::Unreadable, what, "file not readable");
    }
    if (status.st_size <= 0)
        return picture;
    // Judged before anything is read.
    if (status.st_size > maxBytes)
        return picturereader::refused(picture, Outcome::TooLarge, what, "more bytes than a picture may have");
    // Read whole (within the byte bound) for the container's walk.
    const QByteArray bytes = file.read(maxBytes + 1);
    return picturereader::readBytes(bytes, what, maxSide, shownSide);
}
