/*
 * Judges a club logo against the import's bounds, cheapest check first: the picture's length, then
 * the length of its Base64 text, then the format and stated size read from its header without
 * decoding the pixels. judgeBeginning gives a verdict from the first bytes alone and stays Kept
 * where only more bytes could tell. reason and logReason turn each verdict into a translated text
 * or a log text.
 */
#include "entries/logorule.h"

#include "pictures/picturereader.h"
#include "pictures/pictureheader.h"

#include <string_view>

LogoRule::Verdict LogoRule::judgeText(qint64 characters, qint64 lineBreaks)
{
    if (characters <= 0)
        return Verdict::Empty;
    return characters > maxTextCharacters(lineBreaks) ? Verdict::TextTooLong : Verdict::Kept;
}

LogoRule::Verdict LogoRule::judgeBytes(qint64 pictureBytes)
{
    if (pictureBytes <= 0)
        return Verdict::Empty;
    return pictureBytes > maxBytes ? Verdict::TooManyBytes : Verdict::Kept;
}

LogoRule::Verdict LogoRule::judgePicture(const QByteArray& picture)
{
    const Verdict bytes = judgeBytes(picture.size());
    if (bytes != Verdict::Kept)
        return bytes;
    // The text the export writes: the Base64 of the bytes in one line.
    const Verdict text = judgeText((qint64(picture.size()) + 2) / 3 * 4, 0);
    if (text != Verdict::Kept)
        return text;
    const PictureHeader header =
        PictureHeader::read(std::string_view(picture.constData(), size_t(picture.size())));
    if (!PictureReader::isRasterFormat(QByteArray::fromStdString(header.format)))
        return Verdict::NoPictureFormat;
    if (!header.statesSize())
        return Verdict::NoSize;
    if (!PictureReader::withinBounds(QSize(header.width, header.height), maxSide))
        return Verdict::TooLarge;
    return Verdict::Kept;
}

LogoRule::Verdict LogoRule::judgeBeginning(const QByteArray& firstBytes)
{
    // Fewer bytes than the marks of a format may not name it yet.
    if (size_t(firstBytes.size()) < PictureHeader::markBytes)
        return Verdict::Kept;
    const PictureHeader header =
        PictureHeader::read(std::string_view(firstBytes.constData(), size_t(firstBytes.size())));
    if (!PictureReader::isRasterFormat(QByteArray::fromStdString(header.format)))
        return Verdict::NoPictureFormat;
    // A header that states no size yet is not refused: only a stated size beyond maxSide is.
    if (header.statesSize() && !PictureReader::withinBounds(QSize(header.width, header.height), maxSide))
        return Verdict::TooLarge;
    return Verdict::Kept;
}

// Ties the number written out in the TooLarge text to maxSide.
static_assert(LogoRule::maxSide == 4096, "the reason for a too large logo names the bound");

QString LogoRule::reason(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Kept: return QString();
    case Verdict::Empty: return tr("leer");
    case Verdict::TextTooLong:
    // Both length verdicts share one text; 4 MiB divided by 1024 * 1024 shows as 4.
    case Verdict::TooManyBytes: return tr("größer als %1 MB").arg(maxBytes / (1024 * 1024));
    case Verdict::NoPictureFormat: return tr("kein Bildformat, das der Import liest");
    case Verdict::NoSize: return tr("ohne lesbare Bildgröße");
    // The bound is one of each side, not of the area; the number is written
    // the way each language groups its digits.
    case Verdict::TooLarge: return tr("breiter oder höher als 4.096 Bildpunkte");
    }
    // Reached only for a value outside the named verdicts.
    return QString();
}

const char* LogoRule::logReason(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Kept: return "";
    case Verdict::Empty: return "empty";
    case Verdict::TextTooLong: return "text longer than the import takes";
    case Verdict::TooManyBytes: return "more bytes than the import takes";
    case Verdict::NoPictureFormat: return "no format of pixels the import reads";
    case Verdict::NoSize: return "no stated size";
    case Verdict::TooLarge: return "stated size beyond the import's bound";
    }
    return "";
}
