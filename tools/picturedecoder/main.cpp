// The decoding program: reads pictures from its input, one request at a
// time, and writes each one's pixels at the size asked, or its refusal, to
// its output (see pictures/picturedecoder.h for the exchange). It ends at the end
// of its input; the program that started it set its limits.

#include "picturedecoding.h"
#include "storedunpack.h"
#include "wholeio.h"

#include "pictures/picturedecoder.h"

#include <QColorSpace>
#include <QCoreApplication>


namespace {

QByteArray printable(const QByteArray& text, int longest)
{
    QByteArray kept = text.left(longest);
    for (char& c : kept)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return kept;
}

bool answer(const DecodedPicture& decoded)
{
    const PictureReader::Picture& picture = decoded.picture;
    PictureDecoder::Answer answer;
    const QByteArray format = printable(picture.format, PictureDecoder::maxFormatLength);
    const QByteArray reason = printable(decoded.refusal, PictureDecoder::maxReasonLength);
    answer.outcome = quint8(picture.outcome);
    answer.formatLength = quint8(format.size());
    answer.reasonLength = quint32(reason.size());
    if (picture.statedSize.isValid()) {
        answer.statedWidth = picture.statedSize.width();
        answer.statedHeight = picture.statedSize.height();
    }
    const QImage& image = picture.image;
    const bool read = picture.outcome == PictureReader::Outcome::Read && !image.isNull();
    QVector<QRgb> colours;
    if (read) {
        answer.width = image.width();
        answer.height = image.height();
        answer.imageFormat = qint32(image.format());
        answer.sRgb = image.colorSpace() == QColorSpace(QColorSpace::SRgb) ? 1 : 0;
        colours = image.colorTable();
        answer.colourCount = quint32(colours.size());
    }
    // The answer in one piece: the program waiting for it wakes once.
    QByteArray message(reinterpret_cast<const char*>(&answer), sizeof answer);
    message += format;
    message += reason;
    if (read) {
        message.append(reinterpret_cast<const char*>(colours.constData()), colours.size() * 4);
        message.append(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
    }
    return wholeio::writeAll(1, message.constData(), message.size());
}

} // namespace

int main(int argc, char** argv)
{
    // The application object gives the toolkit the folders of its picture
    // plugins.
    QCoreApplication application(argc, argv);
    for (;;) {
        PictureDecoder::Request request;
        if (!wholeio::readAll(0, reinterpret_cast<char*>(&request), sizeof request))
            return 0;
        const bool stored = request.packing == quint8(RecordPicture::Packing::Stored);
        if (request.magic != PictureDecoder::requestMagic
            || (!stored && request.packing != quint8(RecordPicture::Packing::AsGiven))
            || request.length > quint32(stored ? PictureDecoder::maxPackedBytes : PictureReader::maxBytes))
            return 2;
        QByteArray bytes(int(request.length), Qt::Uninitialized);
        if (!wholeio::readAll(0, bytes.data(), bytes.size()))
            return 0;
        if (stored) {
            StoredUnpacking unpacked = unpackStoredValue(bytes, PictureReader::maxBytes);
            if (!unpacked.refusal.isEmpty()) {
                DecodedPicture refused;
                refused.picture.outcome =
                    unpacked.beyond ? PictureReader::Outcome::TooLarge : PictureReader::Outcome::Unreadable;
                refused.refusal = unpacked.refusal;
                if (!answer(refused))
                    return 0;
                continue;
            }
            bytes = std::move(unpacked.bytes);
        }
        if (!answer(decodePicture(bytes, request.longestSide, request.shownSide)))
            return 0;
    }
}
