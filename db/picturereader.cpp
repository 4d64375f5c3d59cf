#include "picturereader.h"

#include <QBuffer>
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

void logRefusal(const char* what, const char* why, const QSize& size = QSize())
{
    if (size.isValid())
        qWarning("picture refused (%s): %s, stated %dx%d", what ? what : "picture", why, size.width(),
                 size.height());
    else
        qWarning("picture refused (%s): %s", what ? what : "picture", why);
}

PictureReader::Picture readDevice(QIODevice* device, qint64 bytes, const char* what,
                                  int longestSide = PictureReader::maxSide)
{
    PictureReader::Picture picture;
    if (bytes <= 0) {
        picture.outcome = PictureReader::Outcome::Empty;
        return picture;
    }
    if (bytes > PictureReader::maxBytes) {
        picture.outcome = PictureReader::Outcome::TooLarge;
        logRefusal(what, "more bytes than a picture may have");
        return picture;
    }
    // The format from the content alone, then decoded by that format's
    // handler only: a file name or suffix decides nothing.
    const QByteArray format = QImageReader::imageFormat(device).toLower();
    picture.format = format;
    if (format.isEmpty()) {
        picture.outcome = PictureReader::Outcome::Unreadable;
        logRefusal(what, "no known picture format");
        return picture;
    }
    if (!PictureReader::isRasterFormat(format)) {
        picture.outcome = PictureReader::Outcome::NotRaster;
        logRefusal(what, "not a raster picture");
        return picture;
    }
    QImageReader reader(device, format);
    reader.setDecideFormatFromContent(false);
    picture.statedSize = reader.size();
    // A picture that does not state its size could be of any size.
    if (!picture.statedSize.isValid() || !PictureReader::withinBounds(picture.statedSize, longestSide)) {
        picture.outcome = PictureReader::Outcome::TooLarge;
        logRefusal(what, "stated size missing or beyond the bounds", picture.statedSize);
        return picture;
    }
    QImage image = reader.read();
    // What was decoded must be what was stated (a later frame or chunk
    // cannot make it larger).
    if (image.isNull() || !PictureReader::withinBounds(image.size(), longestSide)) {
        picture.outcome = PictureReader::Outcome::Unreadable;
        logRefusal(what, qPrintable(reader.errorString()));
        return picture;
    }
    picture.image = std::move(image);
    picture.outcome = PictureReader::Outcome::Read;
    return picture;
}

} // namespace picturereader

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
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return picturereader::readDevice(&buffer, bytes.size(), what, longestSide);
}

PictureReader::Picture PictureReader::readFile(const QString& path, const char* what)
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
    if (!found || !S_ISREG(status.st_mode)) {
        picturereader::logRefusal(what, "not a regular file");
        picture.outcome = Outcome::Unreadable;
        return picture;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        picturereader::logRefusal(what, "not a readable regular file");
        picture.outcome = Outcome::Unreadable;
        return picture;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        picturereader::logRefusal(what, "file not readable");
        picture.outcome = Outcome::Unreadable;
        return picture;
    }
    return picturereader::readDevice(&file, qint64(status.st_size), what);
}
