#include "pngstream.h"

#include "areareducer.h"
#include "picturestructure.h"

#include <QColorSpace>
#include <QPointF>

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pngstream {

namespace {

using decodingexchange::Outcome;

// What a decode has found so far; libpng's callbacks see it through its
// progressive pointer (and its ends jump, so nothing here needs unwinding).
struct Stream
{
    int longestSide = 0;
    int shownSide = 0;
    QSize stated;
    QSize shown;
    bool interlaced = false;
    bool alpha = false;
    // The rows at the picture's own size (shown at it, or interlaced).
    QImage whole;
    // The bytes of a row as libpng hands it.
    size_t rowBytes = 0;
    std::unique_ptr<AreaReducer> reducer;
    int rowsDone = 0;
    bool complete = false;
    // Picture data inflating past the last row.
    bool dataPastRows = false;
    Outcome outcome = Outcome::Unreadable;
    QByteArray refusal;
    QColorSpace colourSpace;
    bool keptPixels = false;
};

Stream* streamOf(png_structp png)
{
    return static_cast<Stream*>(png_get_progressive_ptr(png));
}

[[noreturn]] void failed(png_structp png, png_const_charp message)
{
    Stream* stream = streamOf(png);
    if (stream && stream->refusal.isEmpty())
        stream->refusal = QByteArray("PNG: ") + message;
    png_longjmp(png, 1);
}

// libpng's warnings go nowhere but here: past the last row it tells of
// data that go on (and stops inflating them).
void warned(png_structp png, png_const_charp message)
{
    Stream* stream = streamOf(png);
    if (stream && (std::strstr(message, "Extra compress") || std::strstr(message, "Too much")))
        stream->dataPastRows = true;
}

void refuse(png_structp png, Stream* stream, Outcome outcome, const char* why)
{
    stream->outcome = outcome;
    stream->refusal = why;
    png_longjmp(png, 1);
}

// The colours as the toolkit's reader takes them from the chunks: a
// profile first, then sRGB's chunk, then primaries with a gamma.
void readColourSpace(png_structp png, png_infop info, Stream* stream)
{
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) == PNG_INFO_iCCP && profile) {
        stream->colourSpace =
            QColorSpace::fromIccProfile(QByteArray(reinterpret_cast<const char*>(profile), int(profileLength)));
        return;
    }
    if (png_get_valid(png, info, PNG_INFO_sRGB)) {
        stream->colourSpace = QColorSpace::SRgb;
        return;
    }
    png_fixed_point gamma = 0;
    png_fixed_point written[8] = {};
    if (png_get_gAMA_fixed(png, info, &gamma) != PNG_INFO_gAMA || gamma <= 0
        || png_get_cHRM_fixed(png, info, &written[0], &written[1], &written[2], &written[3], &written[4],
                              &written[5], &written[6], &written[7])
            != PNG_INFO_cHRM)
        return; // a gamma alone keeps the pixels, as it did
    int primaries[8];
    for (int i = 0; i < 8; ++i)
        primaries[i] = int(written[i]);
    if (sRgbPrimaries(primaries))
        return;
    const auto point = [&](int i) { return QPointF(written[i] / 100000.0, written[i + 1] / 100000.0); };
    stream->colourSpace = QColorSpace(point(0), point(2), point(4), point(6), QColorSpace::TransferFunction::Gamma,
                                      float(100000.0 / gamma));
}

void infoReady(png_structp png, png_infop info)
{
    Stream* stream = streamOf(png);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    // PNG's sides are below 2^31.
    stream->stated = QSize(int(width), int(height));
    if (!stream->stated.isValid()
        || !decodingexchange::withinBounds(stream->stated.width(), stream->stated.height(), stream->longestSide))
        refuse(png, stream, Outcome::TooLarge, "stated size missing or beyond the bounds");
    stream->interlaced = interlace != PNG_INTERLACE_NONE;
    stream->alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);

    stream->shown = stream->stated;
    if (stream->shownSide > 0 && qMax(stream->stated.width(), stream->stated.height()) > stream->shownSide) {
        stream->shown.scale(stream->shownSide, stream->shownSide, Qt::KeepAspectRatio);
        stream->shown = stream->shown.expandedTo(QSize(1, 1));
    }
    const bool reduced = stream->shown != stream->stated;
    // At its own size a palette or grey picture keeps the layout the
    // toolkit gives it (a picture the program writes from it reads back
    // the same): its indices with its colours, its grey levels.
    QImage::Format own = stream->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QVector<QRgb> colours;
    const bool grey = colourType == PNG_COLOR_TYPE_GRAY && !png_get_valid(png, info, PNG_INFO_tRNS);
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (!reduced && colourType == PNG_COLOR_TYPE_PALETTE
        && png_get_PLTE(png, info, &palette, &paletteSize) == PNG_INFO_PLTE) {
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
        // Every index the depth can hold has a colour (black past the
        // palette's end).
        colours.fill(qRgb(0, 0, 0), 1 << depth);
        for (int i = 0; i < paletteSize && i < colours.size(); ++i)
            colours[i] = qRgba(palette[i].red, palette[i].green, palette[i].blue,
                               alphas && i < alphaCount ? alphas[i] : 255);
        own = depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    } else if (!reduced && grey && depth == 8) {
        own = QImage::Format_Grayscale8;
    } else if (!reduced && grey && depth < 8) {
        const int levels = 1 << depth;
        for (int i = 0; i < levels; ++i)
            colours.append(qGray(i * 255 / (levels - 1), i * 255 / (levels - 1), i * 255 / (levels - 1)) * 0x010101u
                           | 0xff000000u);
        own = depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
    } else {
        // Every other kind as 8-bit QRgb: the palette and the colour key as
        // alpha, 16 bits rounded to 8 as the toolkit rounds them (cut to 8
        // where the picture is reduced: a third of the work, within a level
        // after the averaging).
        png_set_expand(png);
        if (depth == 16 && reduced)
            png_set_strip_16(png);
        else if (depth == 16)
            png_set_scale_16(png);
        if (!(colourType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        if (!stream->alpha)
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
#else
        if (stream->alpha)
            png_set_swap_alpha(png);
        else
            png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
#endif
    }
    // Indices of 2 and 4 bits a byte each; 1 bit stays packed, as the
    // toolkit's Mono layout has it.
    if (own == QImage::Format_Indexed8 && depth < 8)
        png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    stream->rowBytes = png_get_rowbytes(png, info);
    const size_t expected = own == QImage::Format_Mono ? (size_t(width) + 7) / 8
        : own == QImage::Format_Indexed8 || own == QImage::Format_Grayscale8 ? size_t(width)
                                                                            : size_t(width) * 4;
    if (stream->rowBytes != expected)
        refuse(png, stream, Outcome::Unreadable, "PNG of a kind the decoder cannot lay out");
    readColourSpace(png, info, stream);

    if (stream->interlaced || !reduced) {
        stream->whole = QImage(stream->stated, own);
        if (stream->whole.isNull())
            refuse(png, stream, Outcome::TooLarge, "no memory for the decoded picture");
        if (!colours.isEmpty())
            stream->whole.setColorTable(colours);
        // The passes fill in what the earlier ones left.
        if (stream->interlaced)
            stream->whole.fill(0);
    }
    if (reduced) {
        stream->reducer = std::make_unique<AreaReducer>(stream->stated, stream->shown, stream->alpha);
        if (!stream->reducer->valid())
            refuse(png, stream, Outcome::TooLarge, "no memory for the decoded picture");
    }
}

void rowReady(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass)
{
    Q_UNUSED(pass)
    Stream* stream = streamOf(png);
    if (!row || rowNumber >= png_uint_32(stream->stated.height()))
        return;
    if (stream->interlaced) {
        png_progressive_combine_row(png, stream->whole.scanLine(int(rowNumber)), row);
        return;
    }
    if (stream->reducer)
        stream->reducer->addRow(reinterpret_cast<const QRgb*>(row));
    else
        std::memcpy(stream->whole.scanLine(int(rowNumber)), row, stream->rowBytes);
    if (++stream->rowsDone == stream->stated.height())
        stream->complete = true;
}

void endReached(png_structp png, png_infop)
{
    Stream* stream = streamOf(png);
    if (stream->interlaced)
        stream->complete = true;
}

// Runs libpng over the bytes; false when it stopped on an error.
bool run(const QByteArray& bytes, Stream& stream)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &stream, failed, warned);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    bool ran = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_progressive_read_fn(png, &stream, infoReady, rowReady, endReached);
        // Pieces of the size the reading of the rows works in: each one
        // inflated as it is given.
        constexpr int piece = 64 * 1024;
        auto* data = reinterpret_cast<png_bytep>(const_cast<char*>(bytes.constData()));
        for (int at = 0; at < bytes.size(); at += piece)
            png_process_data(png, info, data + at, size_t(qMin(piece, bytes.size() - at)));
        ran = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ran;
}

} // namespace

bool sRgbPrimaries(const int written[8])
{
    // White point D65, red, green, blue, as x and y times 100,000; a writer
    // rounds or cuts them to whole numbers, from values of its own.
    static constexpr int sRgb[8] = {31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    constexpr int rounding = 2;
    for (int i = 0; i < 8; ++i)
        if (std::abs(written[i] - sRgb[i]) > rounding)
            return false;
    return true;
}

DecodedPicture decode(const QByteArray& bytes, int longestSide, int shownSide)
{
    DecodedPicture picture;
    picture.format = "png";
    Stream stream;
    stream.longestSide = longestSide;
    stream.shownSide = shownSide;
    const bool ran = run(bytes, stream);
    picture.statedSize = stream.stated;
    // An error after the last row (a damaged chunk after the data) costs
    // nothing of the picture.
    if (!stream.complete) {
        picture.outcome = stream.outcome;
        picture.refusal = !stream.refusal.isEmpty() ? stream.refusal
                          : ran                     ? QByteArray("PNG picture data cut short")
                                                    : QByteArray("PNG: not decodable");
        return picture;
    }
    // Counted only where they go on: the walk stops at the bound.
    if (stream.dataPastRows) {
        const PictureStructure::Verdict counted = PictureStructure::vet("png", bytes);
        if (!counted.sound()) {
            picture.outcome = Outcome::Overworked;
            picture.refusal = counted.refusal;
            return picture;
        }
    }
    QImage image = stream.reducer ? stream.reducer->result() : stream.whole;
    if (stream.reducer && stream.interlaced) {
        for (int y = 0; y < stream.whole.height(); ++y)
            stream.reducer->addRow(reinterpret_cast<const QRgb*>(stream.whole.constScanLine(y)));
        image = stream.reducer->result();
    }
    stream.whole = QImage();
    if (stream.colourSpace.isValid())
        image.setColorSpace(stream.colourSpace);
    picture.image = std::move(image);
    picture.outcome = Outcome::Read;
    return picture;
}

} // namespace pngstream
