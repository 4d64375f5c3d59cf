// The toolkit's decoding program: decodes what the lean decoding program
// (main.cpp) hands on to the toolkit's decoders (GIF, BMP, icons, the
// netpbm formats, XPM, CMYK JPEGs, colours to convert), one request at a
// time, in the exchange both speak (pictures/decodingexchange.h). The
// program starts it on demand, with the same limits. Once it has loaded
// its decoders it gives up every other right (sandbox.h).

#include "answer.h"
#include "toolkitdecoding.h"

#include <QCoreApplication>
#include <QVector>

#include <string>
#include <unistd.h>

namespace {

using decodingexchange::Outcome;

bool answer(const ToolkitPicture& picture)
{
    AnswerParts parts;
    parts.outcome = picture.outcome;
    parts.format = std::string_view(picture.format.constData(), size_t(picture.format.size()));
    parts.refusal = std::string_view(picture.refusal.constData(), size_t(picture.refusal.size()));
    if (picture.statedSize.isValid()) {
        parts.statedWidth = picture.statedSize.width();
        parts.statedHeight = picture.statedSize.height();
    }
    const QImage& image = picture.image;
    const QVector<QRgb> colours = image.colorTable();
    if (picture.outcome == Outcome::Read && !image.isNull()) {
        parts.width = image.width();
        parts.height = image.height();
        parts.layout = std::int32_t(image.format());
        parts.sRgb = picture.sRgb;
        parts.colours = colours.constData();
        parts.colourCount = std::uint32_t(colours.size());
        parts.bits = image.constBits();
        parts.bitsLength = image.sizeInBytes();
    }
    return writeAnswer(1, parts);
}

// The toolkit's and the decoders' warnings: one line each on standard
// error, which the program reads into its log (and bounds there). Written
// whole or not at all, never waiting: a full pipe drops the line.
void toErrorOutput(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QByteArray line = text.toLocal8Bit().left(200);
    for (char& c : line)
        if (c < 0x20 || c > 0x7e)
            c = '?';
    line += '\n';
    const ssize_t written = ::write(2, line.constData(), size_t(line.size()));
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
    // Never a picture decoded with the rights kept.
    if (!giveUpRightsAndGreet(sandbox::Threads::Toolkit))
        return decodingexchange::noRightsGivenUpExit;
    return serveRequests([](std::string_view picture, const decodingexchange::Request& request) {
        const QByteArray given = QByteArray::fromRawData(picture.data(), int(picture.size()));
        return answer(decodePicture(given, request.longestSide, request.shownSide));
    });
}
