/*
 * Turns record bytes, or the bytes of a regular file, into PictureReader::Picture results. Every
 * read ends in readEach: it answers empty and oversized pictures itself and sends the rest to
 * PictureDecoder::instance().decode in one call, then puts each result back at its input's place.
 * fileBytes checks a path and loads its bytes before readFile passes them on. Each refusal goes
 * through refused, which sets the outcome, drops any image and logs the reason with the stated
 * size.
 */
#include "pictures/picturereader.h"

#include "pictures/picturedecoder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace picturereader {

// The picture comes by value, so a size it already states stays in the log line and the result,
// while its image is always cleared.
PictureReader::Picture refused(PictureReader::Picture picture, PictureReader::Outcome outcome,
                               const char* what, const char* why)
{
    picture.outcome = outcome;
    picture.image = QImage();
    PictureReader::logRefusal(what, why, picture.statedSize);
    return picture;
}

// Each picture as read within longestSide and shown at shownSide: what
// needs no decoder (nothing, or more bytes than a picture may have) is
// judged here, the rest goes to the decoding programs together.
QVector<PictureReader::Picture> readEach(const QVector<RecordPicture>& pictures, const char* what, int longestSide,
                                         int shownSide,
                                         PictureReader::MissingProgram missing = PictureReader::MissingProgram::Notice)
{
    // One result per input, so the places of skipped pictures keep a default Picture; an empty
    // input is never refused or decoded.
    QVector<PictureReader::Picture> read(pictures.size());
    QVector<RecordPicture> decoded;
    QVector<int> at;
    for (int i = 0; i < pictures.size(); ++i) {
        // A stored text goes as it is: its Base64 is undone by the
        // decoding program.
        const RecordPicture& picture = pictures.at(i);
        if (picture.isEmpty())
            continue;
        const auto packing = decodingexchange::Packing(picture.sentPacking());
        // The bound depends on the packing, so a stored text is judged by its own limit and gets
        // its own reason in the log.
        if (picture.sentBytes().size() > decodingexchange::maxRequestBytes(packing)) {
            read[i] = refused(PictureReader::Picture(), PictureReader::Outcome::TooLarge, what,
                              packing == decodingexchange::Packing::AsGiven
                                  ? "more bytes than a picture may have"
                                  : "stored value longer than a picture may have");
            continue;
        }
        decoded << picture;
        at << i;
    }
    // With nothing left to decode the decoder is not called at all.
    if (decoded.isEmpty())
        return read;
    // Results come back in the order of decoded and are moved through at: for inputs [empty, A,
    // B], at is [1, 2], so pictured[0] goes to read[1] and pictured[1] to read[2].
    const QVector<PictureReader::Picture> pictured =
        PictureDecoder::instance().decode(decoded, what, longestSide, shownSide, missing);
    for (int i = 0; i < at.size(); ++i)
        read[at.at(i)] = pictured.at(i);
    return read;
}

PictureReader::Picture readBytes(const RecordPicture& bytes, const char* what, int longestSide, int shownSide,
                                 PictureReader::MissingProgram missing = PictureReader::MissingProgram::Notice)
{
    // readEach returns as many results as it is given, so first() always exists here.
    return readEach({bytes}, what, longestSide, shownSide, missing).first();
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
    return decodingexchange::withinBounds(size.width(), size.height(), longestSide);
}

bool PictureReader::isRasterFormat(const QByteArray& format)
{
    return decodingexchange::isRasterFormat(std::string_view(format.constData(), size_t(format.size())));
}

// A shownSide of 0 keeps the picture at its own size, bounded only by longestSide.
PictureReader::Picture PictureReader::read(const QByteArray& bytes, const char* what, int longestSide)
{
    return picturereader::readBytes(bytes, what, longestSide, 0);
}

PictureReader::Picture PictureReader::readShown(const QByteArray& bytes, const char* what, int shownSide)
{
    return picturereader::readBytes(bytes, what, maxSide, shownSide);
}

PictureReader::Picture PictureReader::readShown(const RecordPicture& picture, const char* what, int shownSide)
{
    return picturereader::readBytes(picture, what, maxSide, shownSide);
}

QVector<PictureReader::Picture> PictureReader::readAllShown(const QVector<QByteArray>& pictures, const char* what,
                                                            int shownSide)
{
    QVector<RecordPicture> given;
    given.reserve(pictures.size());
    for (const QByteArray& bytes : pictures)
        given << RecordPicture(bytes);
    return picturereader::readEach(given, what, maxSide, shownSide);
}

QVector<PictureReader::Picture> PictureReader::readAllShown(const QVector<RecordPicture>& pictures, const char* what,
                                                            int shownSide, int longestSide)
{
    return picturereader::readEach(pictures, what, longestSide, shownSide);
}

bool PictureReader::fileBytes(const QString& path, const char* what, QByteArray& bytes, Picture& picture)
{
    // The outputs are reset first, so every early return leaves no stale bytes or outcome.
    bytes.clear();
    picture = Picture();
    if (path.isEmpty())
        return false;
    // A named pipe or a device (also behind a link) is never opened; a file
    // swapped for one after this look is opened without waiting and closed
    // unread.
    const QByteArray native = QFile::encodeName(path);
    struct stat status;
    const bool found = ::stat(native.constData(), &status) == 0;
    // A path that does not exist gives false with no refusal and no log line, unlike every other
    // failed look.
    if (!found && errno == ENOENT)
        return false;
    if (!found || !S_ISREG(status.st_mode)) {
        picture = picturereader::refused(picture, Outcome::Unreadable, what, "not a regular file");
        return false;
    }
    // O_NONBLOCK keeps a file swapped for a pipe after the stat from blocking here, and fstat
    // checks the descriptor actually opened. O_CLOEXEC keeps the descriptor from programs started
    // later.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        picture = picturereader::refused(picture, Outcome::Unreadable, what, "not a readable regular file");
        return false;
    }
    QFile file;
    // Once open succeeds, AutoCloseHandle makes the QFile close the descriptor; only a failed open
    // closes it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        picture = picturereader::refused(picture, Outcome::Unreadable, what, "file not readable");
        return false;
    }
    // An empty file, like a missing one, gives false without a refusal.
    if (status.st_size <= 0)
        return false;
    // Judged before anything is read.
    if (status.st_size > maxBytes) {
        picture = picturereader::refused(picture, Outcome::TooLarge, what, "more bytes than a picture may have");
        return false;
    }
    // Read whole (within the byte bound) for the container's walk.
    bytes = file.read(maxBytes + 1);
    // A read that yields nothing also gives false with no outcome set.
    return !bytes.isEmpty();
}

PictureReader::Picture PictureReader::readFile(const QString& path, const char* what, int shownSide,
                                               MissingProgram missing)
{
    QByteArray bytes;
    Picture picture;
    // On false the picture is either a refusal from fileBytes or a default one for a missing or
    // empty file.
    if (!fileBytes(path, what, bytes, picture))
        return picture;
    return picturereader::readBytes(bytes, what, maxSide, shownSide, missing);
}
