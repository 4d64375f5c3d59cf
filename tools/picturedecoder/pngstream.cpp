#include "pngstream.h"

#include "areareducer.h"
#include "picturestructure.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pngstream {

namespace {

using decodingexchange::Outcome;

// What a decode has found so far; libpng's callbacks see it through its
// progressive pointer (and its ends jump, so nothing here needs unwinding).
struct Stream
{
    int longestSide = 0;
    int shownSide = 0;
    int statedWidth = 0;
    int statedHeight = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    bool interlaced = false;
    bool alpha = false;
    // The rows at the picture's own size (shown at it, or interlaced).
    RawPicture whole;
    // The bytes of a row as libpng hands it.
    size_t rowBytes = 0;
    std::unique_ptr<AreaReducer> reducer;
    int rowsDone = 0;
    bool complete = false;
    // Picture data inflating past the last row.
    bool dataPastRows = false;
    Outcome outcome = Outcome::Unreadable;
    std::string refusal;
    Colours colours;
};

Stream* streamOf(png_structp png)
{
    return static_cast<Stream*>(png_get_progressive_ptr(png));
}

[[noreturn]] void failed(png_structp png, png_const_charp message)
{
    Stream* stream = streamOf(png);
    if (stream && stream->refusal.empty())
        stream->refusal = std::string("PNG: ") + message;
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
// profile first, then sRGB's chunk, then primaries with a gamma. Judged by
// the caller: the toolkit's decoding program converts them, the lean one
// keeps sRGB's and hands the others on.
void readColours(png_structp png, png_infop info, Stream* stream)
{
    Colours& colours = stream->colours;
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) == PNG_INFO_iCCP && profile) {
        colours.kind = Colours::Kind::Profile;
        colours.profile.assign(reinterpret_cast<const char*>(profile), profileLength);
        return;
    }
    if (png_get_valid(png, info, PNG_INFO_sRGB)) {
        colours.kind = Colours::Kind::SRgb;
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
    // sRGB's primaries stand for sRGB only with its gamma: a picture of
    // another (1.0, a linear one) is converted, as the toolkit's reader
    // and browsers do.
    if (sRgbPrimaries(primaries) && sRgbGamma(int(gamma)))
        return;
    colours.kind = Colours::Kind::Primaries;
    for (int i = 0; i < 8; ++i)
        colours.primaries[i] = written[i] / 100000.0;
    colours.gamma = 100000.0 / gamma;
}

// What the header chunk states, as infoReady lays the rows out by it.
struct Header
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    // Shown at another size than its own.
    bool reduced = false;
};

// The stated size judged against the bounds, and the size it is shown at.
Header takeHeader(png_structp png, png_infop info, Stream* stream)
{
    Header header;
    int interlace = 0;
    png_get_IHDR(png, info, &header.width, &header.height, &header.depth, &header.colourType, &interlace, nullptr,
                 nullptr);
    // PNG's sides are below 2^31.
    stream->statedWidth = int(header.width);
    stream->statedHeight = int(header.height);
    if (!decodingexchange::withinBounds(stream->statedWidth, stream->statedHeight, stream->longestSide))
        refuse(png, stream, Outcome::TooLarge, "stated size missing or beyond the bounds");
    stream->interlaced = interlace != PNG_INTERLACE_NONE;
    stream->alpha = (header.colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);

    stream->shownWidth = stream->statedWidth;
    stream->shownHeight = stream->statedHeight;
    if (stream->shownSide > 0 && std::max(stream->statedWidth, stream->statedHeight) > stream->shownSide)
        shownSize(stream->statedWidth, stream->statedHeight, stream->shownSide, stream->shownWidth,
                  stream->shownHeight);
    header.reduced = stream->shownWidth != stream->statedWidth || stream->shownHeight != stream->statedHeight;
    return header;
}

// The layout the rows are decoded into, libpng told how to make them, and
// the colours of an indexed one.
decodingexchange::PixelLayout chooseLayout(png_structp png, png_infop info, const Stream* stream,
                                           const Header& header, std::vector<std::uint32_t>& colours)
{
    using decodingexchange::PixelLayout;
    const int depth = header.depth;
    const int colourType = header.colourType;
    const bool reduced = header.reduced;
    // At its own size a palette or grey picture keeps the layout the
    // toolkit gives it (a picture the program writes from it reads back
    // the same): its indices with its colours, its grey levels.
    PixelLayout own = stream->alpha ? PixelLayout::Argb32 : PixelLayout::Rgb32;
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
        colours.assign(size_t(1) << depth, 0xff000000u);
        for (int i = 0; i < paletteSize && i < int(colours.size()); ++i)
            colours[size_t(i)] = (std::uint32_t(alphas && i < alphaCount ? alphas[i] : 255) << 24)
                | (std::uint32_t(palette[i].red) << 16) | (std::uint32_t(palette[i].green) << 8) | palette[i].blue;
        own = depth == 1 ? PixelLayout::Mono : PixelLayout::Indexed8;
    } else if (!reduced && grey && depth == 8) {
        own = PixelLayout::Grayscale8;
    } else if (!reduced && grey && depth < 8) {
        const int levels = 1 << depth;
        for (int i = 0; i < levels; ++i)
            colours.push_back(std::uint32_t(i * 255 / (levels - 1)) * 0x010101u | 0xff000000u);
        own = depth == 1 ? PixelLayout::Mono : PixelLayout::Indexed8;
    } else {
        // Every other kind as 8-bit 0xAARRGGBB: the palette and the colour
        // key as alpha, 16 bits rounded to 8 as the toolkit rounds them (cut
        // to 8 where the picture is reduced: a third of the work, within a
        // level after the averaging).
        png_set_expand(png);
        if (depth == 16 && reduced)
            png_set_strip_16(png);
        else if (depth == 16)
            png_set_scale_16(png);
        if (!(colourType & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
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
    if (own == PixelLayout::Indexed8 && depth < 8)
        png_set_packing(png);
    return own;
}

// The rows' room: the picture at its own size, the reducer, or both.
void prepareRows(png_structp png, png_infop info, Stream* stream, const Header& header,
                 decodingexchange::PixelLayout own, std::vector<std::uint32_t>& colours)
{
    using decodingexchange::PixelLayout;
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    stream->rowBytes = png_get_rowbytes(png, info);
    const size_t expected = own == PixelLayout::Mono ? (size_t(header.width) + 7) / 8
        : own == PixelLayout::Indexed8 || own == PixelLayout::Grayscale8 ? size_t(header.width)
                                                                         : size_t(header.width) * 4;
    if (stream->rowBytes != expected)
        refuse(png, stream, Outcome::Unreadable, "PNG of a kind the decoder cannot lay out");
    readColours(png, info, stream);

    // The passes fill in what the earlier ones left (the rows start as
    // zeros).
    if (stream->interlaced || !header.reduced) {
        if (!stream->whole.allocate(stream->statedWidth, stream->statedHeight, own))
            refuse(png, stream, Outcome::TooLarge, "no memory for the decoded picture");
        stream->whole.colours = std::move(colours);
    }
    if (header.reduced) {
        stream->reducer = std::make_unique<AreaReducer>(stream->statedWidth, stream->statedHeight,
                                                        stream->shownWidth, stream->shownHeight, stream->alpha);
        if (!stream->reducer->valid())
            refuse(png, stream, Outcome::TooLarge, "no memory for the decoded picture");
    }
}

void infoReady(png_structp png, png_infop info)
{
    Stream* stream = streamOf(png);
    const Header header = takeHeader(png, info, stream);
    std::vector<std::uint32_t> colours;
    const decodingexchange::PixelLayout own = chooseLayout(png, info, stream, header, colours);
    prepareRows(png, info, stream, header, own, colours);
}

void rowReady(png_structp png, png_bytep row, png_uint_32 rowNumber, int)
{
    Stream* stream = streamOf(png);
    if (!row || rowNumber >= png_uint_32(stream->statedHeight))
        return;
    if (stream->interlaced) {
        png_progressive_combine_row(png, stream->whole.row(int(rowNumber)), row);
        return;
    }
    if (stream->reducer)
        stream->reducer->addRow(reinterpret_cast<const std::uint32_t*>(row));
    else
        std::memcpy(stream->whole.row(int(rowNumber)), row, stream->rowBytes);
    if (++stream->rowsDone == stream->statedHeight)
        stream->complete = true;
}

void endReached(png_structp png, png_infop)
{
    Stream* stream = streamOf(png);
    if (stream->interlaced)
        stream->complete = true;
}

// Runs libpng over the bytes; false when it stopped on an error.
bool run(std::string_view bytes, Stream& stream)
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
        constexpr size_t piece = 64 * 1024;
        auto* data = reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data()));
        for (size_t at = 0; at < bytes.size(); at += piece)
            png_process_data(png, info, data + at, std::min(piece, bytes.size() - at));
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

bool sRgbGamma(int written)
{
    // 1/2.2 times 100,000 is 45454.5: written rounded or cut.
    constexpr int sRgb = 45455;
    constexpr int rounding = 1;
    return std::abs(written - sRgb) <= rounding;
}

DecodedPicture decode(std::string_view bytes, int longestSide, int shownSide, Colours& colours)
{
    DecodedPicture picture;
    picture.format = "png";
    Stream stream;
    stream.longestSide = longestSide;
    stream.shownSide = shownSide;
    const bool ran = run(bytes, stream);
    if (stream.statedWidth > 0 && stream.statedHeight > 0) {
        picture.statedWidth = stream.statedWidth;
        picture.statedHeight = stream.statedHeight;
    }
    // An error after the last row (a damaged chunk after the data) costs
    // nothing of the picture.
    if (!stream.complete) {
        picture.outcome = stream.outcome;
        picture.refusal = !stream.refusal.empty() ? stream.refusal
                          : ran                   ? std::string("PNG picture data cut short")
                                                  : std::string("PNG: not decodable");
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
    if (stream.reducer && stream.interlaced)
        for (int y = 0; y < stream.whole.height; ++y)
            stream.reducer->addRow(reinterpret_cast<const std::uint32_t*>(stream.whole.row(y)));
    picture.image = stream.reducer ? stream.reducer->takeResult() : std::move(stream.whole);
    colours = std::move(stream.colours);
    picture.outcome = Outcome::Read;
    return picture;
}

} // namespace pngstream
