#include "pictures/encodedpicture.h"

#include "db/textformat.h"

#include <QByteArray>
#include <QUrl>

namespace encodedpicture {

PictureReader::Picture refused(PictureReader::Outcome outcome, const char* what, const char* why)
{
    PictureReader::logRefusal(what, why);
    PictureReader::Picture picture;
    picture.outcome = outcome;
    return picture;
}

} // namespace encodedpicture

PictureReader::Picture EncodedPicture::fromBase64(const QString& text, const char* what, int shownSide)
{
    if (text.isEmpty())
        return PictureReader::Picture();
    // Line breaks are no part of the picture's text.
    const qint64 breaks = text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r'));
    if (text.size() - breaks > maxBase64Length)
        return encodedpicture::refused(PictureReader::Outcome::TooLarge, what,
                                       "more text than a picture may have");
    return PictureReader::readShown(QByteArray::fromBase64(text.toLatin1()), what, shownSide);
}

QByteArray EncodedPicture::unpackStored(const QString& text, const char* what)
{
    QByteArray bytes = uncompressFromBase64(text, PictureReader::maxBytes);
    // The packed form of no picture is no refusal.
    static const QString nothing = compressToBase64(QByteArray());
    if (bytes.isEmpty() && !text.isEmpty() && text != nothing)
        PictureReader::logRefusal(what, "stored value damaged or unpacking beyond a picture's bytes");
    return bytes;
}

bool EncodedPicture::isDataAddress(const QString& name)
{
    return name.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

PictureReader::Picture EncodedPicture::fromDataAddress(const QString& address, const char* what, int shownSide)
{
    if (!isDataAddress(address))
        return encodedpicture::refused(PictureReader::Outcome::Unreadable, what, "no inline address");
    // Judged before the address is even parsed: that alone costs a second
    // and hundreds of megabytes for an address of 100 million characters.
    if (address.size() > maxAddressLength)
        return encodedpicture::refused(PictureReader::Outcome::TooLarge, what,
                                       "inline address longer than a picture may have");
    return fromDataAddress(QUrl(address), what, shownSide);
}

PictureReader::Picture EncodedPicture::fromDataAddress(const QUrl& address, const char* what, int shownSide)
{
    if (address.scheme() != QLatin1String("data") || !address.host().isEmpty())
        return encodedpicture::refused(PictureReader::Outcome::Unreadable, what, "no inline address");
    // The toolkit's reading of an inline address: the whole address after
    // the scheme, percent escapes resolved, the type up to the first comma.
    const QString encoded = address.url(QUrl::FullyEncoded | QUrl::RemoveScheme);
    if (encoded.size() > maxAddressLength)
        return encodedpicture::refused(PictureReader::Outcome::TooLarge, what,
                                       "inline address longer than a picture may have");
    QByteArray data = QByteArray::fromPercentEncoding(encoded.toLatin1());
    const int comma = data.indexOf(',');
    if (comma < 0)
        return encodedpicture::refused(PictureReader::Outcome::Unreadable, what, "inline address without data");
    QByteArray payload = data.mid(comma + 1);
    data.truncate(comma);
    data = data.trimmed();
    if (data.endsWith(";base64")) {
        payload = QByteArray::fromBase64(payload);
    } else if (data.toLower().endsWith(";base64")) {
        // Read as raw bytes by this toolkit, as Base64 by others: what is
        // judged must be what is shown.
        return encodedpicture::refused(PictureReader::Outcome::Unreadable, what,
                                       "inline address of unclear coding");
    }
    return PictureReader::readShown(payload, what, shownSide);
}
