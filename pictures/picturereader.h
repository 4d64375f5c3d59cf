#pragma once
// The one way into the program for a picture it did not draw itself: a
// club's or a nation's logo from the database, a settings picture, a logo
// file the user picks, a picture inside imported or shown markup. Such a
// picture may claim any size in a few bytes (a 631-byte JPEG that asks for
// 20,000 x 20,000 pixels costs 1.6 GB and half a minute to decode) or be a
// vector picture that names other files, or state a small size and still
// make the decoder work for minutes. The reader never decodes in the
// program's process: PictureDecoder hands the bytes to the decoding
// program, which walks the container first (PictureStructure), asks the
// decoder for the stated size and decodes only raster pictures within the
// bounds, at most at the size they are shown, in sRGB colours, under
// limits the system enforces; anything else yields no picture and a log line.

#include "pictures/decodingexchange.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

class RecordPicture;

class PictureReader
{
public:
    // Far above any real logo, far below what freezes the program.
    static constexpr int maxSide = decodingexchange::maxSide;
    static constexpr qint64 maxPixels = decodingexchange::maxPixels;
    static constexpr qint64 maxBytes = decodingexchange::maxBytes;
    // The side a picture on a page or a label is decoded at, at most: a
    // page's width at 240 dots an inch, wider than a screen.
    static constexpr int pageSide = 2000;

    // Overworked: the container holds what no real picture has (see
    // PictureStructure), whatever size it states. NoDecodingProgram: the
    // decoding program it needs is missing, cannot run or kept its rights
    // (no fault of the picture's). NotReadThisTime: the decoding program
    // still worked on it when its time was up (a busy machine); it is read
    // again when asked again.
    enum class Outcome {
        Read,
        Empty,
        TooLarge,
        NotRaster,
        Unreadable,
        Overworked,
        NoDecodingProgram,
        NotReadThisTime
    };
    // Who tells the user that a decoding program is missing: the decoder,
    // once a run (Notice), or a caller whose own refusal names the program
    // (ToldByCaller; it then calls PictureDecoder::noProgramTold), so that
    // one fact makes one box.
    enum class MissingProgram { Notice, ToldByCaller };

    struct Picture
    {
        QImage image;
        Outcome outcome = Outcome::Empty;
        // As the picture's header states it (invalid when it states none).
        QSize statedSize;
        // The decoder's name of the format ("png", "jpeg", ...).
        QByteArray format;
        // NoDecodingProgram: the name of the decoding program it needs.
        QByteArray decodingProgram;
    };

    // what names the picture in the log line ("club logo", ...).
    // As read, with a tighter bound on each side for a caller that keeps
    // only smaller pictures (judged before decoding as well).
    static Picture read(const QByteArray& bytes, const char* what, int longestSide = maxSide);
    // As shown at most shownSide pixels on its longer side: a larger
    // picture is decoded scaled down (keeping its proportions), so a road
    // that keeps many pictures keeps them at the size it shows them.
    static Picture readShown(const QByteArray& bytes, const char* what, int shownSide);
    // Many pictures, each as readShown reads it, decoded side by side (a
    // listing's icons).
    static QVector<Picture> readAllShown(const QVector<QByteArray>& pictures, const char* what, int shownSide);
    // A record's picture (its bytes as given, or its stored value, which
    // the decoding program unpacks), as readShown reads it.
    static Picture readShown(const RecordPicture& picture, const char* what, int shownSide);
    // longestSide: a tighter bound on each side, as read takes it.
    static QVector<Picture> readAllShown(const QVector<RecordPicture>& pictures, const char* what, int shownSide,
                                         int longestSide = maxSide);
    // A regular file only: a named pipe or a device is never opened.
    // shownSide 0: at the picture's own size.
    static Picture readFile(const QString& path, const char* what, int shownSide = 0,
                            MissingProgram missing = MissingProgram::Notice);
    // The bytes readFile decodes (true), or why there are none: picture
    // as readFile answers without decoding (empty, or refused and logged).
    static bool fileBytes(const QString& path, const char* what, QByteArray& bytes, Picture& picture);

    // The decoded picture, or a null one.
    static QImage image(const QByteArray& bytes, const char* what) { return read(bytes, what).image; }
    static QImage imageShown(const QByteArray& bytes, const char* what, int shownSide)
    {
        return readShown(bytes, what, shownSide).image;
    }
    static QImage imageShown(const RecordPicture& picture, const char* what, int shownSide)
    {
        return readShown(picture, what, shownSide).image;
    }
    static QImage imageFile(const QString& path, const char* what, int shownSide = 0)
    {
        return readFile(path, what, shownSide).image;
    }

    // The one log line of a refused picture (also for the callers that
    // judge a picture's text before it reaches this reader).
    static void logRefusal(const char* what, const char* why, const QSize& stated = QSize());

    // Whether the picture was left unread for no fault of its own (not
    // read this time, or its decoding program was not to be had): asked
    // again later it may well be read, so a road that stores what it read
    // keeps what it had instead.
    static bool mayReadLater(const Picture& picture)
    {
        return picture.outcome == Outcome::NotReadThisTime || picture.outcome == Outcome::NoDecodingProgram;
    }
    // Whether a stated size is within the bounds.
    static bool withinBounds(const QSize& size, int longestSide = maxSide);
    // Whether the decoder's format is one this reader decodes.
    static bool isRasterFormat(const QByteArray& format);
};
