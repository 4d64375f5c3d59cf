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

// The bytes an inline address carries, read as the toolkit reads it for a
// rich text: the whole address after the scheme, percent escapes resolved,
// the type up to the first comma. false (logged) with the refusal's
// outcome for an address read otherwise there, or too long.
bool payloadOf(const QUrl& address, const char* what, QByteArray& payload, PictureReader::Outcome& outcome)
{
    const auto refuse = [&](PictureReader::Outcome why, const char* reason) {
        outcome = refused(why, what, reason).outcome;
        payload.clear();
        return false;
    };
    if (address.scheme() != QLatin1String("data") || !address.host().isEmpty())
        return refuse(PictureReader::Outcome::Unreadable, "no inline address");
    const QString encoded = address.url(QUrl::FullyEncoded | QUrl::RemoveScheme);
    if (encoded.size() > EncodedPicture::maxAddressLength)
        return refuse(PictureReader::Outcome::TooLarge, "inline address longer than a picture may have");
    QByteArray data = QByteArray::fromPercentEncoding(encoded.toLatin1());
    const int comma = data.indexOf(',');
    if (comma < 0)
        return refuse(PictureReader::Outcome::Unreadable, "inline address without data");
    payload = data.mid(comma + 1);
    data.truncate(comma);
    data = data.trimmed();
    if (data.endsWith(";base64")) {
        payload = QByteArray::fromBase64(payload);
    } else if (data.toLower().endsWith(";base64")) {
        // Read as raw bytes by this toolkit, as Base64 by others: what is
        // judged must be what is shown.
        return refuse(PictureReader::Outcome::Unreadable, "inline address of unclear coding");
    }
    return true;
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
    QByteArray payload;
    PictureReader::Outcome outcome = PictureReader::Outcome::Read;
    if (!encodedpicture::payloadOf(address, what, payload, outcome)) {
        PictureReader::Picture picture;
        picture.outcome = outcome;
        return picture;
    }
    return PictureReader::readShown(payload, what, shownSide);
}

bool EncodedPicture::dataAddressBytes(const QString& address, const char* what, QByteArray& bytes)
{
    bytes.clear();
    PictureReader::Outcome outcome = PictureReader::Outcome::Read;
    if (!isDataAddress(address)) {
        encodedpicture::refused(PictureReader::Outcome::Unreadable, what, "no inline address");
        return false;
    }
    if (address.size() > maxAddressLength) {
        encodedpicture::refused(PictureReader::Outcome::TooLarge, what,
                                "inline address longer than a picture may have");
        return false;
    }
    return encodedpicture::payloadOf(QUrl(address), what, bytes, outcome);
}
