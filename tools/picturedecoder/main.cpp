// The decoding program: reads pictures from its input, one request at a
// time, and writes each one's pixels at the size asked, or its refusal, to
// its output (the exchange: pictures/decodingexchange.h). It ends at the
// end of its input; the program that started it set its limits. Once it
// has loaded its decoders it gives up every other right (sandbox.h).

#include "picturedecoding.h"
#include "sandbox.h"
#include "storedunpack.h"
#include "wholeio.h"

#include "pictures/decodingexchange.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QVector>

#include <cstring>

namespace {

using decodingexchange::Outcome;

QByteArray printable(const QByteArray& text, int longest)
{
    QByteArray kept = text.left(longest);
    for (char& c : kept)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    return kept;
}

bool answer(const DecodedPicture& picture)
{
    decodingexchange::Answer answer;
    const QByteArray format = printable(picture.format, decodingexchange::maxFormatLength);
    const QByteArray reason = printable(picture.refusal, decodingexchange::maxReasonLength);
    answer.outcome = quint8(picture.outcome);
    answer.formatLength = quint8(format.size());
    answer.reasonLength = quint32(reason.size());
    if (picture.statedSize.isValid()) {
        answer.statedWidth = picture.statedSize.width();
        answer.statedHeight = picture.statedSize.height();
    }
    const QImage& image = picture.image;
    const bool read = picture.outcome == Outcome::Read && !image.isNull();
    QVector<QRgb> colours;
    if (read) {
        answer.width = image.width();
        answer.height = image.height();
        answer.imageFormat = qint32(image.format());
        answer.sRgb = picture.sRgb ? 1 : 0;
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

// The toolkit's and the decoders' warnings: one line each on standard
// error, which the program reads into its log (and bounds there). Written
// whole or not at all, never waiting: a full pipe drops the line.
void toErrorOutput(QtMsgType, const QMessageLogContext&, const QString& text)
{
    const QByteArray line = printable(text.toLocal8Bit(), 200) + '\n';
    ssize_t written = ::write(2, line.constData(), size_t(line.size()));
    Q_UNUSED(written)
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(toErrorOutput);
    // The toolkit's own event dispatcher for its threads (see sandbox.cpp):
    // the GLib one makes pipes.
    qputenv("QT_NO_GLIB", "1");
    // The toolkit's picture plugins are found through the application
    // object; no display is opened (the offscreen platform is not even
    // loaded: nothing here draws).
    QCoreApplication application(argc, argv);
    loadDecoders();
    if (sandbox::giveUpRights() == sandbox::Outcome::Failed)
        qWarning("the decoding program could not give up its rights");
    for (;;) {
        decodingexchange::Request request;
        if (!wholeio::readAll(0, reinterpret_cast<char*>(&request), sizeof request))
            return 0;
        const bool stored = request.packing == quint8(decodingexchange::Packing::Stored);
        if (request.magic != decodingexchange::requestMagic
            || (!stored && request.packing != quint8(decodingexchange::Packing::AsGiven))
            || request.length > quint32(stored ? decodingexchange::maxPackedBytes : decodingexchange::maxBytes))
            return 2;
        QByteArray bytes(int(request.length), Qt::Uninitialized);
        if (!wholeio::readAll(0, bytes.data(), bytes.size()))
            return 0;
        if (stored) {
            StoredUnpacking unpacked = unpackStoredValue(bytes, decodingexchange::maxBytes);
            if (!unpacked.refusal.isEmpty()) {
                DecodedPicture refused;
                refused.outcome = unpacked.beyond ? Outcome::TooLarge : Outcome::Unreadable;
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
