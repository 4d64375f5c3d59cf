/*
 * Decodes a JPEG held in memory with libjpeg, into whole grey or 32-bit colour rows or, when
 * libjpeg's eighth scales cannot hit the shown size exactly, row by row through an AreaReducer.
 * decode points libjpeg's error exit at failed, which formats the message and jumps back to
 * decode's setjmp; run does the work and records any refusal in the Decoding they share, whose
 * destructor releases libjpeg's state however run ended. The APP2 colour profile is judged before
 * any pixel is decoded.
 */
#include "jpegdecoder.h"

#include "areareducer.h"
#include "colourprofile.h"

#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <memory>

#ifndef JCS_EXTENSIONS
#error "the decoding program needs libjpeg-turbo's colour space extensions"
#endif

namespace jpegdecoder {

namespace {

using decodingexchange::Outcome;
using decodingexchange::PixelLayout;

// manager must stay the first member: failed casts libjpeg's error pointer, which points at it,
// back to the whole ErrorJump.
struct ErrorJump
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failed(j_common_ptr common)
{
    auto* error = reinterpret_cast<ErrorJump*>(common->err);
    (*common->err->format_message)(common, error->message);
    // Returns to decode's setjmp with 1, so decode takes its refusal branch with message already
    // filled.
    std::longjmp(error->jump, 1);
}

// The state a decode keeps across libjpeg's jumps (nothing here needs
// unwinding when it jumps).
struct Decoding
{
    jpeg_decompress_struct info{};
    ErrorJump error{};
    std::unique_ptr<AreaReducer> reducer;
    std::vector<std::uint32_t> row;
    std::vector<std::uint32_t> greyRow;
    DecodedPicture picture;

    // Default handlers first; decode then replaces only error_exit.
    Decoding() { info.err = jpeg_std_error(&error.manager); }
    ~Decoding() { jpeg_destroy_decompress(&info); }
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
};

void refuse(Decoding& d, Outcome outcome, std::string why)
{
    d.picture.outcome = outcome;
    d.picture.image = RawPicture();
    d.picture.refusal = std::move(why);
}

// Reads the rows; false when libjpeg stopped on an error.
bool readRows(Decoding& d, bool grey)
{
    jpeg_decompress_struct& info = d.info;
    RawPicture& image = d.picture.image;
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        if (!d.reducer) {
            JSAMPROW target = image.row(y);
            if (jpeg_read_scanlines(&info, &target, 1) != 1)
                return false;
            continue;
        }
        // greyRow is sized in 32-bit words, a quarter of the width rounded up, so its bytes hold
        // one grey level per pixel: a width of 10 takes 3 words, 12 bytes.
        JSAMPROW target = grey ? reinterpret_cast<JSAMPROW>(d.greyRow.data())
                               : reinterpret_cast<JSAMPROW>(d.row.data());
        if (jpeg_read_scanlines(&info, &target, 1) != 1)
            return false;
        if (grey) {
            const auto* levels = reinterpret_cast<const unsigned char*>(d.greyRow.data());
            for (size_t x = 0; x < d.row.size(); ++x)
                d.row[x] = 0xff000000u | std::uint32_t(levels[x]) * 0x010101u;
        }
        d.reducer->addRow(d.row.data());
    }
    return true;
}

// The decode itself; libjpeg's errors jump out of it (its locals need no
// unwinding), what it found is in d.
void run(Decoding& d, std::string_view bytes, int longestSide, int shownSide)
{
    jpeg_decompress_struct& info = d.info;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // Saved before the header is read, or jpeg_read_icc_profile finds no APP2 markers later.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xffff);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return refuse(d, Outcome::Unreadable, "JPEG without its header");
    // Clamped so the conversion to int cannot overflow before the bounds check.
    const int width = int(std::min<JDIMENSION>(info.image_width, 1 << 30));
    const int height = int(std::min<JDIMENSION>(info.image_height, 1 << 30));
    d.picture.statedWidth = width;
    d.picture.statedHeight = height;
    if (!decodingexchange::withinBounds(width, height, longestSide))
        return refuse(d, Outcome::TooLarge, "stated size missing or beyond the bounds");
    const bool grey = info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE;
    const bool colour
        = info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
    if (!grey && !colour)
        return refuse(d, Outcome::ForToolkit, "JPEG of colours for the toolkit");
    JOCTET* profile = nullptr;
    unsigned int profileLength = 0;
    if (jpeg_read_icc_profile(&info, &profile, &profileLength)) {
        const ProfileColours judged = judgeProfile(
            std::string_view(reinterpret_cast<const char*>(profile), profileLength));
        // libjpeg hands the profile over in memory from malloc.
        std::free(profile);
        // A grey picture's profile is the toolkit's to judge as well.
        if (grey || judged == ProfileColours::Other)
            return refuse(d, Outcome::ForToolkit, "JPEG colours to convert");
        // sRGB's primaries with another curve keep their pixels but are not marked sRGB.
        d.picture.sRgb = judged == ProfileColours::SRgb;
    }

    int shownWidth = width;
    int shownHeight = height;
    const bool reduced = shownSide > 0 && std::max(width, height) > shownSide;
    if (reduced) {
        shownSize(width, height, shownSide, shownWidth, shownHeight);
        // The smallest of libjpeg's scales (eighths) no smaller than shown,
        // as the toolkit's reader chooses it.
        const double factor = std::min(double(width) / shownWidth, double(height) / shownHeight);
        // With a stated 4000 by 3000 shown as 500 by 375, factor is 8 and ceil(8 / 8) = 1, a scale
        // of 1/8 giving 500 by 375 exactly; a factor of 3 gives 3/8.
        info.scale_num = unsigned(std::clamp(int(std::ceil(8 / factor)), 1, 8));
        info.scale_denom = 8;
    }
    // Either order puts each pixel's four bytes in memory as a native 32-bit 0xAARRGGBB, the same
    // form the grey path builds.
    info.out_color_space = grey ? JCS_GRAYSCALE
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
                                : JCS_EXT_BGRA;
#else
                                : JCS_EXT_ARGB;
#endif
    jpeg_calc_output_dimensions(&info);
    const int outWidth = int(info.output_width);
    const int outHeight = int(info.output_height);
    // Checked again: the scale computes new dimensions.
    if (!decodingexchange::withinBounds(outWidth, outHeight, longestSide))
        return refuse(d, Outcome::Unreadable, "JPEG decoded beyond its stated size");
    // The reducer is needed only when libjpeg's scale misses the shown size; otherwise rows go
    // straight into an image of the output size.
    if (reduced && (outWidth != shownWidth || outHeight != shownHeight)) {
        d.reducer = std::make_unique<AreaReducer>(outWidth, outHeight, shownWidth, shownHeight, false);
        if (!d.reducer->valid())
            return refuse(d, Outcome::TooLarge, "no memory to reduce the picture");
        d.row.assign(size_t(outWidth), 0);
        if (grey)
            d.greyRow.assign((size_t(outWidth) + 3) / 4, 0);
    } else if (!d.picture.image.allocate(outWidth, outHeight, grey ? PixelLayout::Grayscale8 : PixelLayout::Rgb32)) {
        return refuse(d, Outcome::TooLarge, "no memory for the decoded picture");
    }
    jpeg_start_decompress(&info);
    if (!readRows(d, grey))
        return refuse(d, Outcome::Unreadable, "JPEG picture data cut short");
    jpeg_finish_decompress(&info);
    if (d.reducer)
        d.picture.image = d.reducer->takeResult();
    d.picture.outcome = Outcome::Read;
}

} // namespace

DecodedPicture decode(std::string_view bytes, int longestSide, int shownSide)
{
    Decoding d;
    d.picture.format = "jpeg";
    d.info.err->error_exit = failed;
    jpeg_create_decompress(&d.info);
    // setjmp is 0 on the first return and non-zero only after failed jumps back; run keeps its
    // state in d, so nothing is lost by the jump.
    if (setjmp(d.error.jump) == 0)
        run(d, bytes, longestSide, shownSide);
    else
        refuse(d, Outcome::Unreadable, std::string("JPEG: ") + d.error.message);
    // d's destructor then destroys libjpeg's decompressor.
    return std::move(d.picture);
}



} // namespace jpegdecoder
