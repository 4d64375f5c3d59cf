// The one reader of pictures from outside: the stated size is judged before
// anything is decoded, only raster formats are read, and a file is read only
// when it is a regular file.

#include <QtTest>

#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>

#include "craftedpictures.h"
#include "localfilebait.h"
#include "logcapture.h"
#include "picturebombs.h"
#include "pictures/encodedpicture.h"
#include "pictures/picturereader.h"
#include "tools/picturedecoder/pictureformat.h"
#include "tools/picturedecoder/picturestructure.h"
#include "testmain.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

// Wraps the array's bytes as a view without copying them, so the array must outlive the view and
// stay unchanged while it is used.
std::string_view view(const QByteArray& bytes)
{
    // The explicit length keeps embedded zero bytes, which binary pictures hold; building the view
    // from constData alone would stop at the first zero.
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// The walk's verdict with the bytes the decoder gets.
struct Vetted
{
    // Null when the walk accepts the bytes; otherwise a fixed text that vetsTheContainer compares
    // word for word with the expected refusal.
    const char* refusal;
    QByteArray bytes;
    // True when the kept bytes differ from the input, as when a colour profile past its bound is
    // dropped (see keepsProfilesOfRealSize).
    bool rewritten;
    bool sound() const { return refusal == nullptr; }
};

// Runs the container walk for a lowercase format name ("png", "ico", "jpeg", "gif") and keeps both
// the verdict and the bytes it would pass on.
Vetted vetted(const QByteArray& format, const QByteArray& bytes)
{
    const PictureStructure::Verdict verdict = PictureStructure::vet(view(format), view(bytes));
    // The verdict picks, out of the input, the bytes the decoder is to get: the input as it is, or
    // a rewritten form without the parts the walk dropped.
    const std::string_view kept = verdict.bytes(view(bytes));
    // The kept view is copied into a QByteArray, so the result owns its bytes and stays usable
    // after the verdict and the input are gone.
    return {verdict.refusal, QByteArray(kept.data(), int(kept.size())), verdict.rewritten};
}

} // namespace

// Covers PictureReader and its helpers: refusals by stated size, format and file kind, the
// container walk's limits on icons, GIFs, JPEG scans and PNG data, colour handling, and reading at
// a shown size compared with what the toolkit alone produces.
class TestPictureReader : public QObject
{
    Q_OBJECT

private slots:
    void refusesWhatItCannotReadWithinBounds_data();
    void refusesWhatItCannotReadWithinBounds();
    void readsRealPictures_data();
    void readsRealPictures();
    void boundsAreInclusive_data();
    void boundsAreInclusive();
    void readsOnlyRegularFiles();
    void tighterSideBound();
    void encodedPictures_data();
    void encodedPictures();
    void refusesWhatMakesTheDecoderWork_data();
    void refusesWhatMakesTheDecoderWork();
    void readsRealContainersAsBefore_data();
    void readsRealContainersAsBefore();
    void textChunksNeverReachTheDecoder();
    void readsAtTheShownSize_data();
    void readsAtTheShownSize();
    void oneRefusalLine();
    void storedPictureWithinAPicturesBytes_data();
    void storedPictureWithinAPicturesBytes();
    void vetsTheContainer_data();
    void vetsTheContainer();
    void keepsProfilesOfRealSize_data();
    void keepsProfilesOfRealSize();
    void readsALogoOfAFullPalette();
    void keepsTheColours_data();
    void keepsTheColours();
    void looksAsBefore_data();
    void looksAsBefore();
    void keepsThePixelsOfSRgbPrimaries_data();
    void keepsThePixelsOfSRgbPrimaries();
    void showsALinearPngInSRgb();
    void drawsA16BitColourKey_data();
    void drawsA16BitColourKey();
    void decoderCountsPngDataPastTheRows_data();
    void decoderCountsPngDataPastTheRows();
    void knowsFormatsAsTheToolkitDoes_data();
    void knowsFormatsAsTheToolkitDoes();
};

namespace test_picturereader {

// A picture of varied pixels, so a changed pixel shows.
QImage gradient(QSize size)
{
    // RGB32 has no alpha, so every pixel is opaque and comparisons see only colour.
    QImage image(size, QImage::Format_RGB32);
    // Red grows with x, green with y, and blue is the product of both cut to 8 bits; at 40 x 30
    // the pixel (20, 15) is qRgb(127, 127, 44), since 20 * 255 / 40 cuts to 127 and 300 & 0xff is
    // 44.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x * y) & 0xff));
    return image;
}

// The frame descriptor of gifFrameBeyondScreen's picture: sizes at 24, 26.
QByteArray gifWithFrameSize(QByteArray gif, QSize screen, QSize frame)
{
    // Bytes 6 to 9 of a GIF hold its logical screen's width and height, each little-endian, right
    // after the six-byte signature.
    picturebombs::putLittleEndian16(gif, 6, screen.width());
    picturebombs::putLittleEndian16(gif, 8, screen.height());
    // The screen and the frame are patched independently, so any pair of sizes can be built from
    // one crafted GIF.
    picturebombs::putLittleEndian16(gif, 24, frame.width());
    picturebombs::putLittleEndian16(gif, 26, frame.height());
    return gif;
}

// An icon of n entries of 16 x 16, each its own bitmap.
QByteArray iconOfDistinct(int entries)
{
    // One bitmap is built once; each entry carries a copy of it, so the entries differ only in
    // where they sit.
    const QByteArray bitmap = craftedpictures::iconBitmap(QSize(16, 16));
    QVector<craftedpictures::IconEntry> directory;
    // Entry i starts i bitmap lengths in and is one bitmap long, so entries touch but never
    // overlap; with 3 entries of length L they start at 0, L and 2L.
    for (int i = 0; i < entries; ++i)
        directory.append({QSize(16, 16), qint64(i) * bitmap.size(), bitmap.size()});
    // The data are the bitmap repeated once per entry, matching the offsets given above.
    return craftedpictures::icoOf(directory, bitmap.repeated(entries));
}

// The colours of picture's pixels as 0xAARRGGBB, whatever its format.
QImage argb(const QImage& picture)
{
    // Converting both sides to one format lets pictures read as indexed, RGB32 or 64-bit images
    // compare equal when their colours match.
    return picture.convertToFormat(QImage::Format_ARGB32);
}

QByteArray encodedWithSpace(QImage picture, const char* format, QColorSpace::NamedColorSpace space)
{
    // The image is taken by value, so the caller's copy keeps its own colour space; the space set
    // here goes with the pixels into the encoder.
    picture.setColorSpace(space);
    return picturebombs::encoded(picture, format);
}


// A PNG of any colour type and bit depth as libpng writes it, of varied
// samples: sample(x, y, channel) gives each 16-bit value (cut to the depth).
struct WrittenPng
{
    // Width and height of the written picture; there is no default, so each caller sets it.
    QSize size;
    // Bits per sample as PNG allows them for the colour type: 1, 2, 4, 8 or 16.
    int depth = 8;
    // A libpng colour type constant; it fixes the channel count computed in writtenPng.
    int colourType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    // A colour key (grey or RGB, of the depth) or a palette's alpha.
    QVector<quint16> key;
    // Alpha for the first palette entries, one byte each; written as a tRNS chunk only when not
    // empty.
    QVector<quint8> paletteAlpha;
    // gAMA times 100,000 and the eight cHRM values (0: none).
    int gamma = 0;
    // Either empty or exactly eight values; writtenPng writes a cHRM chunk only when all eight are
    // given.
    QVector<int> primaries;
};

// Mixes x, y and channel so that neighbouring pixels and channels differ, cut to 16 bits; for x =
// 1, y = 2 and channel 0 it gives 4099 + 1542 + 0 + 62 = 5703. Tests recompute expected pixels
// from this same function.
quint16 sample(int x, int y, int channel)
{
    return quint16((x * 4099 + y * 771 + channel * 12345 + x * y * 31) & 0xffff);
}

// Writes through libpng itself, not the toolkit's writer, so the pictures carry exactly the colour
// types, depths, interlacing and chunks the spec asks for.
QByteArray writtenPng(const WrittenPng& spec)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Output goes to a callback that appends each block libpng hands it, so the whole PNG ends up
    // in out; no flush function is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t length) {
            // The io pointer is the &out passed to png_set_write_fn; each block is appended in the
            // order libpng writes it.
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), int(length));
        },
        nullptr);
    // The header comes first: size, depth, colour type and Adam7 or no interlacing; the
    // compression and filter methods are the only ones PNG defines.
    png_set_IHDR(png, info, png_uint_32(spec.size.width()), png_uint_32(spec.size.height()), spec.depth,
                 spec.colourType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Samples per pixel by colour type: 4 for RGBA, 3 for RGB, 2 for grey with alpha, and 1 for
    // grey and for a palette, whose single sample is the index.
    const int channels = spec.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
        : spec.colourType == PNG_COLOR_TYPE_RGB                      ? 3
        : spec.colourType == PNG_COLOR_TYPE_GRAY_ALPHA               ? 2
                                                                     : 1;
    // One palette entry per index the depth can hold: 2 at 1 bit, 256 at 8 bits.
    QVector<png_color> palette;
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Colours spread by multiples cut to a byte, so neighbouring indices look different; index
        // 1 is (37, 244, 91).
        for (int i = 0; i < (1 << spec.depth); ++i)
            palette.append({png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 91)});
        png_set_PLTE(png, info, palette.data(), palette.size());
        // A palette's alpha goes into tRNS with no colour key; an empty vector means no tRNS chunk
        // at all.
        if (!spec.paletteAlpha.isEmpty())
            png_set_tRNS(png, info, spec.paletteAlpha.data(), spec.paletteAlpha.size(), nullptr);
    } else if (!spec.key.isEmpty()) {
        // For other colour types a single key: grey takes value 0, RGB values 0 to 2; value()
        // gives 0 past the vector's end, so a one-value grey key leaves green and blue at 0.
        png_color_16 key{};
        key.gray = key.red = spec.key.value(0);
        key.green = spec.key.value(1);
        key.blue = spec.key.value(2);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // Zero means no gAMA chunk; any other value is gamma times 100,000, the fixed-point form
    // libpng's call takes.
    if (spec.gamma)
        png_set_gAMA_fixed(png, info, spec.gamma);
    // Written only with all eight values, in libpng's order: white point, then red, green and
    // blue, each as x then y.
    if (spec.primaries.size() == 8)
        png_set_cHRM_fixed(png, info, spec.primaries[0], spec.primaries[1], spec.primaries[2], spec.primaries[3],
                           spec.primaries[4], spec.primaries[5], spec.primaries[6], spec.primaries[7]);
    // The header and ancillary chunks must be written before the first image row.
    png_write_info(png, info);
    // Set after the info and before the rows: the rows below hold 16-bit samples as machine words,
    // and this has libpng swap each sample's two bytes as it writes them.
    if (spec.depth == 16)
        png_set_swap(png);
    // The largest value a sample can hold at the depth: 1 at 1 bit, 15 at 4 bits, 255 at 8.
    const int mostInDepth = (1 << spec.depth) - 1;
    // Depths under 8 occur only for grey and palette, one channel, so there bitsPerPixel equals
    // the depth and several pixels share a byte.
    const int bitsPerPixel = channels * spec.depth;
    QVector<QByteArray> rows;
    QVector<png_bytep> rowPointers;
    for (int y = 0; y < spec.size.height(); ++y) {
        // Row bytes rounded up to whole bytes, plus eight spare; zero-filled because sub-byte
        // samples are ORed in. At 9 pixels of 1 bit that is (9 + 7) / 8 = 2 bytes, then 8 more.
        QByteArray row((spec.size.width() * bitsPerPixel + 7) / 8 + 8, '\0');
        for (int x = 0; x < spec.size.width(); ++x) {
            for (int c = 0; c < channels; ++c) {
                // Starts from the sample at its full 16 bits; the branches below cut it to the
                // depth.
                quint16 value = sample(x, y, c);
                // Some pixels at the colour key.
                if (!spec.key.isEmpty() && (x + y) % 5 == 0)
                    value = spec.key.value(c);
                // At 16 bits the value is stored whole, at index x * channels + c of the row seen
                // as 16-bit words.
                if (spec.depth == 16) {
                    reinterpret_cast<quint16*>(row.data())[x * channels + c] = value;
                } else if (spec.depth == 8) {
                    // At 8 bits the sample's high byte, except with a colour key, where the value
                    // goes in as given so that a key of the depth (77 for grey) lands in its
                    // pixels unchanged; other pixels then get their sample's low byte.
                    row[x * channels + c] = char(spec.key.isEmpty() ? value >> 8 : value);
                } else {
                    // Below 8 bits: the sample's top bits, or with a key the value's low bits,
                    // masked to the depth.
                    const int v = (spec.key.isEmpty() ? value >> (16 - spec.depth) : value) & mostInDepth;
                    const int bit = x * spec.depth;
                    // Packed from the most significant bit, as PNG orders them: at depth 2, x = 5
                    // gives bit 10, so byte 1 and a shift of 8 - 2 - 2 = 4, putting the sample in
                    // bits 5 and 4.
                    row[bit / 8] = char(uchar(row[bit / 8]) | (v << (8 - spec.depth - bit % 8)));
                }
            }
        }
        rows.append(row);
    }
    // The pointers are taken from the stored rows after the loop, so they point into the arrays
    // that stay alive until the image is written.
    for (QByteArray& row : rows)
        rowPointers.append(reinterpret_cast<png_bytep>(row.data()));
    // libpng does the interlacing itself from full rows, so the one call serves both Adam7 and
    // plain pictures.
    png_write_image(png, rowPointers.data());
    // Writes the end chunk; no info struct for trailing chunks is given.
    png_write_end(png, nullptr);
    // Frees libpng's structures; out already holds the whole file.
    png_destroy_write_struct(&png, &info);
    return out;
}

// A quality of -1 leaves the writer's default; the JPEG rows pass 90 or 100.
QByteArray savedAs(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The largest difference of a channel between two pictures of one size,
// as premultiplied 8-bit pixels; -1 when their sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    // Differing sizes give -1, which each tolerance check here fails through its difference >= 0
    // condition.
    if (a.size() != b.size())
        return -1;
    // Premultiplied, so fully transparent pixels compare alike whatever colour they hold: every
    // channel of a pixel at alpha 0 becomes 0.
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int most = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            // The largest gap over every channel of every pixel, alpha included; 0 means the
            // pictures are the same at 8 bits.
            most = std::max({most, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                             qAbs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

// As the toolkit reads the picture today: whole, then smoothly scaled
// where it is shown smaller (a JPEG through its scaled reading).
QImage toolkitRead(const QByteArray& bytes, int shownSide)
{
    // The reader gets its own buffer over a copy of the bytes, opened read-only before any header
    // is read.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // No format is given, so the toolkit detects it as it does when loading a picture.
    QImageReader reader(&buffer);
    // The size the header states, known before any decoding.
    const QSize own = reader.size();
    QSize shown = own;
    // Only reduces: a picture whose longer side is at most shownSide keeps its size; 301 x 203 at
    // 64 becomes 64 x 43, since 203 * 64 / 301 cuts to 43.
    if (shownSide > 0 && qMax(own.width(), own.height()) > shownSide)
        shown = own.scaled(shownSide, shownSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Only JPEG is read at a scaled size; other formats decode whole and are scaled after.
    if (reader.format() == "jpeg" && shown != own)
        reader.setScaledSize(shown);
    QImage image = reader.read();
    // Smooth scaling to the exact target, ignoring aspect because shown already keeps it; this
    // also catches a scaled JPEG read that did not land on shown exactly.
    if (image.size() != shown)
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Colours of other primaries than sRGB's shown as sRGB.
    const QColorSpace space = image.colorSpace();
    // Conversion runs after scaling, and only for a valid space of other primaries; a picture
    // without a colour space or of sRGB primaries keeps its pixels.
    if (space.isValid() && space.primaries() != QColorSpace::Primaries::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}
} // namespace test_picturereader

// Each row pairs bytes with the outcome the reader must give; each of these outcomes comes with no
// image.
void TestPictureReader::refusesWhatItCannotReadWithinBounds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("outcome");
    using picturebombs::hugeSide;
    // Outcomes are carried as int, the column type of the test data.
    const auto tooLarge = int(PictureReader::Outcome::TooLarge);
    QTest::newRow("jpeg claiming 20000 x 20000") << picturebombs::jpegClaiming() << tooLarge;
    QTest::newRow("png claiming 20000 x 20000") << picturebombs::pngClaiming() << tooLarge;
    QTest::newRow("gif claiming 20000 x 20000") << picturebombs::gifClaiming() << tooLarge;
    // One side over maxSide by a single pixel is refused although the picture has only maxSide + 1
    // pixels.
    QTest::newRow("jpeg one side too long") << picturebombs::jpegClaiming(PictureReader::maxSide + 1, 1)
                                            << tooLarge;
    // Refused by its count of 81 million pixels, as the row's name says.
    QTest::newRow("png too many pixels") << picturebombs::pngClaiming(9000, 9000) << tooLarge;
    // A zero side is outside the bounds and gives TooLarge, the outcome for any stated size out of
    // bounds.
    QTest::newRow("gif zero sides") << picturebombs::gifClaiming(0, 0) << tooLarge;
    // An SVG is refused by its format alone, whatever file it names.
    QTest::newRow("svg naming a file")
        << picturebombs::svgNaming(QStringLiteral("/dev/zero")) << int(PictureReader::Outcome::NotRaster);
    // Bytes of no known format are Unreadable; empty input has its own outcome.
    QTest::newRow("no picture") << QByteArray("just words, no picture") << int(PictureReader::Outcome::Unreadable);
    QTest::newRow("empty") << QByteArray() << int(PictureReader::Outcome::Empty);
    // A small valid PNG followed by maxBytes zero bytes: the whole is over maxBytes by the PNG's
    // length, so its byte count alone refuses it.
    QTest::newRow("more bytes than allowed")
        << (picturebombs::encoded(picturebombs::smallPicture(), "PNG")
            + QByteArray(int(PictureReader::maxBytes), '\0'))
        << tooLarge;
}

// For every row the outcome must match and no image may come back.
void TestPictureReader::refusesWhatItCannotReadWithinBounds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, outcome);
    const PictureReader::Picture picture = PictureReader::read(bytes, "test picture");
    QCOMPARE(int(picture.outcome), outcome);
    QVERIFY(picture.image.isNull());
}

// Small pictures the toolkit writes, plus a 1 x 1 GIF from the crafted source, each with the
// lowercase format name the reader must report.
void TestPictureReader::readsRealPictures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("format");
    const QImage small = picturebombs::smallPicture(12);
    QTest::newRow("png") << picturebombs::encoded(small, "PNG") << QByteArray("png");
    QTest::newRow("jpeg") << picturebombs::encoded(small, "JPEG") << QByteArray("jpeg");
    QTest::newRow("bmp") << picturebombs::encoded(small, "BMP") << QByteArray("bmp");
    QTest::newRow("gif") << picturebombs::gifClaiming(1, 1) << QByteArray("gif");
}

// A read picture has an image, its detected format, and an image exactly its stated size, since
// read decodes at full size.
void TestPictureReader::readsRealPictures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, format);
    const PictureReader::Picture picture = PictureReader::read(bytes, "test picture");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    QVERIFY(!picture.image.isNull());
    QCOMPARE(picture.format, format);
    QCOMPARE(picture.image.size(), picture.statedSize);
}

// Rows at each bound and one past it, so both the side bound and the pixel bound are shown
// inclusive.
void TestPictureReader::boundsAreInclusive_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("within");
    const int side = PictureReader::maxSide;
    // The most rows a picture of maxSide columns may have within maxPixels; integer division makes
    // side * fitting at most maxPixels and side * (fitting + 1) more.
    const int fitting = int(PictureReader::maxPixels / side);
    QTest::newRow("longest side") << QSize(side, 1) << true;
    QTest::newRow("one past the side") << QSize(1, side + 1) << false;
    QTest::newRow("most pixels") << QSize(side, fitting) << true;
    QTest::newRow("one row past the pixels") << QSize(side, fitting + 1) << false;
    // Zero pixels are outside the bounds, not an easy pass.
    QTest::newRow("no pixel") << QSize(0, 5) << false;
}

// withinBounds is judged on the bare size first; only the row of height 1 is then decoded for
// real.
void TestPictureReader::boundsAreInclusive()
{
    QFETCH(QSize, size);
    QFETCH(bool, within);
    QCOMPARE(PictureReader::withinBounds(size), within);
    // A real picture at the longest side is read, one pixel more is not.
    if (size.height() == 1) {
        const QByteArray png = picturebombs::encoded(QImage(size, QImage::Format_Mono), "PNG");
        // image gives a null picture on refusal, so a non-null image means it was read.
        QCOMPARE(!PictureReader::image(png, "test picture").isNull(), within);
    }
}

// imageFile must refuse a named pipe, a device file and a link to the pipe, and read a regular
// file.
void TestPictureReader::readsOnlyRegularFiles()
{
    testsupport::LocalFileBait bait;
    // Systems where the bait cannot make a named pipe skip the test.
    if (!bait.valid())
        QSKIP("no named pipe here");
    bait.reset();
    QVERIFY(PictureReader::imageFile(bait.pipe(), "test picture").isNull());
    QVERIFY(PictureReader::imageFile(testsupport::LocalFileBait::zeroDevice(), "test picture").isNull());
    // A link to the pipe is no file either.
    const QString link = bait.pipe() + QStringLiteral(".png");
    // A link named .png pointing at the pipe: the extension must not make it a file to read.
    QVERIFY(QFile::link(bait.pipe(), link));
    QVERIFY(PictureReader::imageFile(link, "test picture").isNull());
    // Checked after all three refusals, so an open by any of them fails the test.
    QVERIFY2(!bait.pipeOpened(), "the named pipe was opened");

    // The real picture is written beside the bait's readable file, in a directory the bait
    // provides.
    const QString real = QFileInfo(bait.readableFile()).absolutePath() + QStringLiteral("/logo.png");
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(picturebombs::encoded(picturebombs::smallPicture(), "PNG"));
    file.close();
    // smallPicture() with no size gives 8 x 8, as this and encodedPictures expect.
    QCOMPARE(PictureReader::imageFile(real, "test picture").size(), QSize(8, 8));
    // A path that does not exist gives a null picture.
    QVERIFY(PictureReader::imageFile(real + QStringLiteral(".missing"), "test picture").isNull());
}

// The optional side bound is inclusive too: 300 pixels wide is read with a bound of 300 and
// refused with 299.
void TestPictureReader::tighterSideBound()
{
    // 300 x 1 in mono keeps the pixel count far below maxPixels, so only the side bound decides.
    const QByteArray wide = picturebombs::encoded(QImage(QSize(300, 1), QImage::Format_Mono), "PNG");
    QCOMPARE(PictureReader::read(wide, "test picture", 300).image.size(), QSize(300, 1));
    QCOMPARE(int(PictureReader::read(wide, "test picture", 299).outcome), int(PictureReader::Outcome::TooLarge));
}

// Data addresses and the outcome each must give: of these, the lowercase ";base64" coding (with
// the scheme in either case) and the raw percent form are read.
void TestPictureReader::encodedPictures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("outcome");
    const QByteArray png = picturebombs::encoded(picturebombs::smallPicture(), "PNG");
    const int read = int(PictureReader::Outcome::Read);
    const int unreadable = int(PictureReader::Outcome::Unreadable);
    QTest::newRow("inline PNG") << picturebombs::dataAddress(png, "image/png") << read;
    const QString base64 = QString::fromLatin1(png.toBase64());
    QTest::newRow("scheme in capitals") << QStringLiteral("DATA:image/png;base64,") + base64 << read;
    // The toolkit reads the raw bytes behind the percent escapes.
    QTest::newRow("percent escapes, no Base64")
        << QStringLiteral("data:image/png,") + QString::fromLatin1(png.toPercentEncoding()) << read;
    // This toolkit reads ";BASE64" as raw bytes, others as Base64.
    QTest::newRow("coding in capitals") << QStringLiteral("data:image/png;BASE64,") + base64 << unreadable;
    // Slashes after the scheme leave the media type out of place, so the address is unreadable.
    QTest::newRow("with a host") << QStringLiteral("data://host/image/png;base64,") + base64 << unreadable;
    // Without a comma there are no data to read.
    QTest::newRow("without data") << QStringLiteral("data:image/png;base64") << unreadable;
    // A file path holding "data:" is no data address.
    QTest::newRow("a file name") << QStringLiteral("/tmp/data:image/png;base64,AAAA") << unreadable;
    // Data addresses pass through the same bound on the stated size as bytes do.
    QTest::newRow("inline JPEG claiming 20000 x 20000")
        << picturebombs::dataAddress(picturebombs::jpegClaiming(), "image/jpeg")
        << int(PictureReader::Outcome::TooLarge);
    // An inline SVG is refused by format, as in the byte rows.
    QTest::newRow("inline SVG")
        << picturebombs::dataAddress(picturebombs::svgNaming(QStringLiteral("/dev/zero")), "image/svg+xml")
        << int(PictureReader::Outcome::NotRaster);
    // One character more than the longest address: refused by its length.
    QString longest = QStringLiteral("data:image/png;base64,");
    // Filled so the address is exactly maxAddressLength + 1 characters: the prefix plus that count
    // less the prefix in 'A's.
    longest += QString(int(EncodedPicture::maxAddressLength) + 1 - longest.size(), QLatin1Char('A'));
    QTest::newRow("one past the longest address") << longest << int(PictureReader::Outcome::TooLarge);
}

// Each row also checks that the image is null exactly when the outcome is not Read.
void TestPictureReader::encodedPictures()
{
    QFETCH(QString, address);
    QFETCH(int, outcome);
    const PictureReader::Picture picture = EncodedPicture::fromDataAddress(address, "test picture");
    QCOMPARE(int(picture.outcome), outcome);
    QCOMPARE(picture.image.isNull(), outcome != int(PictureReader::Outcome::Read));
    // The 8 x 8 of smallPicture, read back whole.
    if (outcome == int(PictureReader::Outcome::Read))
        QCOMPARE(picture.image.size(), QSize(8, 8));
    // The same picture as Base64 text, as a setting holds it.
    const int comma = address.indexOf(QLatin1Char(','));
    // For addresses in the exact lowercase Base64 form, the text after the first comma must give
    // the same outcome through fromBase64; for the longest address that means TooLarge there as
    // well.
    if (address.startsWith(QLatin1String("data:image/png;base64,")) && comma > 0)
        QCOMPARE(int(EncodedPicture::fromBase64(address.mid(comma + 1), "test picture").outcome), outcome);
}

// Containers whose stated size is within bounds but whose inner parts would cost the decoder far
// more; each row pairs one with the exact reason logged.
void TestPictureReader::refusesWhatMakesTheDecoderWork_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    using craftedpictures::icoWithPng;
    // One reason covers larger PNGs and PNGs one pixel off: a PNG in an icon must match its
    // entry's size exactly.
    const QString otherSize = QStringLiteral("icon PNG of another size than its entry states");
    QTest::newRow("icon of 16 x 16 holding a PNG of 20000 x 20000")
        << icoWithPng(QSize(16, 16), QSize(20000, 20000)) << otherSize;
    // Within the reader's own bounds, and still refused for not matching its 16 x 16 entry.
    QTest::newRow("icon of 16 x 16 holding a legal PNG of 10000 x 4000")
        << icoWithPng(QSize(16, 16), QSize(10000, 4000)) << otherSize;
    QTest::newRow("icon PNG one column wider than its entry") << icoWithPng(QSize(16, 16), QSize(17, 16))
                                                               << otherSize;
    QTest::newRow("icon PNG one row taller than its entry") << icoWithPng(QSize(16, 16), QSize(16, 17))
                                                             << otherSize;
    // A 256 x 256 entry holding a larger PNG is refused like the small ones.
    QTest::newRow("icon of 256 x 256 holding a PNG of 512 x 512")
        << icoWithPng(QSize(256, 256), QSize(512, 512)) << otherSize;
    // The toolkit's own 16 x 16 icon of a bitmap, made inconsistent by one byte of its directory.
    QByteArray bitmapIcon = picturebombs::encoded(test_picturereader::gradient(QSize(16, 16)), "ICO");
    bitmapIcon[6] = char(15); // the directory states 15 x 16, the bitmap 16 x 16
    QTest::newRow("icon bitmap wider than its entry")
        << bitmapIcon << QStringLiteral("icon bitmap of another size than its entry states");

    // A GIF frame must lie within its logical screen; one column or one row past is enough to
    // refuse it.
    const QString beyondScreen = QStringLiteral("GIF frame beyond its screen");
    QTest::newRow("GIF of a 16 x 16 screen, frame of 65535 x 65535")
        << craftedpictures::gifFrameBeyondScreen(QSize(16, 16), QSize(65535, 65535)) << beyondScreen;
    QTest::newRow("GIF frame one column past its screen")
        << craftedpictures::gifFrameBeyondScreen(QSize(16, 16), QSize(17, 16)) << beyondScreen;
    QTest::newRow("GIF frame one row past its screen")
        << craftedpictures::gifFrameBeyondScreen(QSize(16, 16), QSize(16, 17)) << beyondScreen;
    // The codes of a huge frame under the descriptor of a 16 x 16 one.
    QTest::newRow("GIF frame of 16 x 16 with a megabyte of codes")
        << test_picturereader::gifWithFrameSize(
               craftedpictures::gifFrameBeyondScreen(QSize(65535, 65535), QSize(65535, 65535)), QSize(16, 16),
               QSize(16, 16))
        << QStringLiteral("more GIF codes than the frame's pixels need");

    // Progressive scans are counted against maxJpegScans: a large picture with 1000 scans and a
    // small one with one scan too many are refused alike.
    const QString scans = QStringLiteral("more JPEG scans than a real picture has");
    QTest::newRow("progressive JPEG of 10000 x 4000 with 1000 scans")
        << craftedpictures::progressiveJpegWithScans(QSize(10000, 4000), 1000) << scans;
    QTest::newRow("progressive JPEG one scan past the bound")
        << craftedpictures::progressiveJpegWithScans(QSize(64, 48), PictureStructure::maxJpegScans + 1) << scans;
    // Restart markers and stuffed bytes in a scan's data are no markers.
    QByteArray restarts = craftedpictures::progressiveJpegWithScans(QSize(64, 48), 2);
    // Bytes are inserted before the last two, the end marker: data of a scan that the walk must
    // not count as further scans.
    restarts.insert(restarts.size() - 2, QByteArray("\x12\xff\x00\xff\xd3\xff\xff\xd4", 8));
    // maxJpegScans - 1 more scan headers, also before the end marker: with the two scans already
    // there, maxJpegScans + 1 in all, one past the bound.
    restarts.insert(restarts.size() - 2, QByteArray(
        "\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00\x00", 11).repeated(PictureStructure::maxJpegScans - 1));
    QTest::newRow("progressive JPEG with restarts, one scan past the bound") << restarts << scans;
}

// Each refusal is Overworked, leaves no image, and logs exactly one line naming the picture's
// label and the reason.
void TestPictureReader::refusesWhatMakesTheDecoderWork()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    LogCapture log;
    const PictureReader::Picture picture = PictureReader::read(bytes, "test picture");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Overworked));
    QVERIFY(picture.image.isNull());
    QCOMPARE(log.containing(QStringLiteral("picture refused")),
             QStringList(QStringLiteral("picture refused (test picture): ") + why));
}

// Real pictures of each container kind within the walk's limits, with the size each must be read
// at; none may be refused.
void TestPictureReader::readsRealContainersAsBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    const QImage picture = test_picturereader::gradient(QSize(40, 30));
    QImage withText = picture;
    withText.setText(QStringLiteral("Comment"), QStringLiteral("a logo"));
    QTest::newRow("PNG with a short text") << picturebombs::encoded(withText, "PNG") << picture.size();
    // Two compressed text chunks of modest size stay within the limits; the picture itself is 1 x
    // 1.
    QTest::newRow("PNG with two short compressed texts") << craftedpictures::pngWithTextChunks(2, 1000)
                                                         << QSize(1, 1);
    QTest::newRow("JPEG") << picturebombs::encoded(picture, "JPEG", 90) << picture.size();
    QImage progressive;
    {
        // The toolkit's own progressive JPEG, written through QImageWriter to turn progressive
        // writing on.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(picture));
        QTest::newRow("progressive JPEG of the toolkit") << bytes << picture.size();
    }
    // Exactly maxJpegScans scans is read; the refusal rows take one more.
    QTest::newRow("progressive JPEG at the scan bound")
        << craftedpictures::progressiveJpegWithScans(QSize(64, 48), PictureStructure::maxJpegScans)
        << QSize(64, 48);
    QTest::newRow("BMP") << picturebombs::encoded(picture, "BMP") << picture.size();
    QTest::newRow("BMP stored top-down") << craftedpictures::bmpTopDown(QSize(7, 5)) << QSize(7, 5);
    QTest::newRow("icon of bitmaps") << picturebombs::encoded(test_picturereader::gradient(QSize(32, 32)), "ICO")
                                     << QSize(32, 32);
    QTest::newRow("icon of a 16 x 16 PNG") << craftedpictures::icoWithPng(QSize(16, 16), QSize(16, 16))
                                           << QSize(16, 16);
    QTest::newRow("icon of a 256 x 256 PNG") << craftedpictures::icoWithPng(QSize(256, 256), QSize(256, 256))
                                             << QSize(256, 256);
    // A frame filling its screen exactly passes the frame-within-screen rule.
    QTest::newRow("GIF frame filling its screen")
        << craftedpictures::gifFrameBeyondScreen(QSize(16, 16), QSize(16, 16)) << QSize(16, 16);
    // The animated GIF is read at its screen's 100 x 80.
    QTest::newRow("animated GIF") << craftedpictures::animatedGif() << QSize(100, 80);
    QImage deep = test_picturereader::gradient(QSize(40, 30)).convertToFormat(QImage::Format_RGBA64);
    QTest::newRow("16-bit PNG") << picturebombs::encoded(deep, "PNG") << picture.size();
    QTest::newRow("interlaced PNG") << craftedpictures::interlacedPng(picture) << picture.size();
    QTest::newRow("animated PNG") << craftedpictures::animatedPng(picturebombs::encoded(picture, "PNG"))
                                  << picture.size();
    QTest::newRow("grey JPEG") << craftedpictures::legalJpeg(QSize(40, 30)) << QSize(40, 30);
    QTest::newRow("CMYK JPEG") << craftedpictures::cmykJpeg(QSize(40, 30)) << QSize(40, 30);
    QTest::newRow("arithmetic JPEG") << craftedpictures::arithmeticJpeg(QSize(40, 30)) << QSize(40, 30);
    {
        // Sizes of 16 (a bitmap) and 32 (a PNG): the first is read.
        const QByteArray small = craftedpictures::iconBitmap(QSize(16, 16));
        const QByteArray large = picturebombs::encoded(test_picturereader::gradient(QSize(32, 32)), "PNG");
        const QVector<craftedpictures::IconEntry> entries{{QSize(16, 16), 0, small.size()},
                                                          {QSize(32, 32), small.size(), large.size()}};
        // The same two entries in a cursor container are read the same way.
        QTest::newRow("icon of two sizes") << craftedpictures::icoOf(entries, small + large) << QSize(16, 16);
        QTest::newRow("cursor of two sizes") << craftedpictures::icoOf(entries, small + large, true) << QSize(16, 16);
    }
    // A 40 x 20 screen with a 30 x 20 frame: the picture takes the screen's size.
    QTest::newRow("GIF frame within its screen")
        << test_picturereader::gifWithFrameSize(
               craftedpictures::gifFrameBeyondScreen(QSize(30, 20), QSize(30, 20)), QSize(40, 20), QSize(30, 20))
        << QSize(40, 20);
}

// Beyond the outcome and size, no refusal may be logged and the pixels must equal the toolkit's
// own reading.
void TestPictureReader::readsRealContainersAsBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    LogCapture log;
    const PictureReader::Picture picture = PictureReader::read(bytes, "test picture");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    QCOMPARE(picture.image.size(), size);
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
    // Pixel for pixel what the toolkit reads from the bytes themselves.
    if (QByteArray(QTest::currentDataTag()).contains("top-down")) {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(picture.image.pixel(x, y), craftedpictures::bmpTopDownPixel(x, y));
    } else {
        // Both sides in one format, so equal colours pass whatever format each was read in.
        QImage direct = QImage::fromData(bytes);
        QCOMPARE(picture.image.convertToFormat(QImage::Format_ARGB32),
                 direct.convertToFormat(QImage::Format_ARGB32));
    }
}

// The walk drops compressed text chunks before the decoder sees them, in a bare PNG and in a PNG
// inside an icon.
void TestPictureReader::textChunksNeverReachTheDecoder()
{
    // Ten chunks of 7.9 MB of text each in 77 KB: inflated, they cost the
    // decoder seconds and hundreds of megabytes before the first row.
    const QByteArray png = craftedpictures::pngWithTextChunks(10, 7900 * 1000);
    // Vetted as a PNG: sound means not refused, though much is dropped.
    const Vetted verdict = vetted("png", png);
    QVERIFY(verdict.sound());
    QVERIFY(!verdict.bytes.contains("zTXt"));
    // The kept bytes shrink from over 10,000 to under 100; a failure prints the kept size.
    QVERIFY2(verdict.bytes.size() < 100, qPrintable(QString::number(verdict.bytes.size())));
    QVERIFY(png.size() > 10000);
    LogCapture log;
    const PictureReader::Picture picture = PictureReader::read(png, "test picture");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    QCOMPARE(picture.image.size(), QSize(1, 1));
    // The 1 x 1 picture's one pixel is black.
    QCOMPARE(picture.image.pixel(0, 0), qRgb(0, 0, 0));
    // Inside an icon as well.
    QByteArray ico = craftedpictures::icoWithPng(QSize(1, 1), QSize(1, 1));
    // In an icon of one entry, the PNG begins after the 6-byte header and the 16-byte directory
    // entry.
    const int pngAt = 22;
    // Everything from that offset on is the entry's PNG, replaced whole by the text-laden one.
    const int pngLength = ico.size() - pngAt;
    ico.replace(pngAt, pngLength, png);
    // The entry's length of its picture, little-endian.
    for (int i = 0; i < 4; ++i)
        ico[14 + i] = char((png.size() >> (8 * i)) & 0xff);
    // Vetted as an icon: the walk looks into the entry's PNG and drops its text chunks there too.
    const Vetted icon = vetted("ico", ico);
    QVERIFY(icon.sound());
    QVERIFY(!icon.bytes.contains("zTXt"));
    QCOMPARE(PictureReader::read(ico, "test picture").image.size(), QSize(1, 1));
    // One capture spans both reads; neither may log a refusal.
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
}

// Pictures read straight at a shown side, with the size each must come out at.
void TestPictureReader::readsAtTheShownSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("shownSide");
    QTest::addColumn<QSize>("size");
    const QSize wide(4000, 1600);
    // 4000 x 1600 at 64 keeps its aspect: 64 x 25, since 1600 * 64 / 4000 = 25.6 cuts to 25.
    const QSize shownWide = wide.scaled(64, 64, Qt::KeepAspectRatio);
    QTest::newRow("legal JPEG of 4000 x 1600 as an icon") << craftedpictures::legalJpeg(wide) << 64 << shownWide;
    QTest::newRow("legal PNG of 4000 x 1600 as an icon") << craftedpictures::legalPng(wide) << 64 << shownWide;
    // A run-length BMP of 10000 x 4000; at 64 it is 64 x 25 by the same sum.
    QTest::newRow("legal BMP of 10000 x 4000 in runs as an icon")
        << craftedpictures::bmpRunLengthFilled(QSize(10000, 4000), 0xff2060a0u) << 64 << QSize(64, 25);
    // Tall: the height sets the scale, so 50 x 100 becomes 32 x 64.
    QTest::newRow("tall BMP as an icon") << picturebombs::encoded(test_picturereader::gradient(QSize(50, 100)), "BMP")
                                         << 64 << QSize(32, 64);
    // A longer side exactly at the shown side is not reduced.
    QTest::newRow("icon exactly at the shown side")
        << picturebombs::encoded(test_picturereader::gradient(QSize(64, 10)), "PNG") << 64 << QSize(64, 10);
    // Smaller than the shown side: kept at 12 x 9, never enlarged.
    QTest::newRow("small picture, never enlarged")
        << picturebombs::encoded(test_picturereader::gradient(QSize(12, 9)), "PNG") << 512 << QSize(12, 9);
}

// Where no reduction happened (stated size equals the result), the pixels must be exactly the
// toolkit's whole reading.
void TestPictureReader::readsAtTheShownSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, shownSide);
    QFETCH(QSize, size);
    const PictureReader::Picture picture = PictureReader::readShown(bytes, "test picture", shownSide);
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    QCOMPARE(picture.image.size(), size);
    if (picture.statedSize == size)
        QCOMPARE(picture.image.convertToFormat(QImage::Format_ARGB32),
                 QImage::fromData(bytes).convertToFormat(QImage::Format_ARGB32));
}

// Two refusal paths log lines of one form, "picture refused (label): reason", in the order of the
// calls.
void TestPictureReader::oneRefusalLine()
{
    // The reader's and the encoded picture's refusals read alike.
    LogCapture log;
    PictureReader::read(picturebombs::pngClaiming(), "club logo");
    // One character over maxBase64Length: refused by its length alone.
    EncodedPicture::fromBase64(QString(int(EncodedPicture::maxBase64Length) + 1, QLatin1Char('A')), "settings picture");
    // The reader's line ends with the stated size as width x height.
    QCOMPARE(log.containing(QStringLiteral("picture refused")),
             QStringList({QStringLiteral("picture refused (club logo): stated size missing or beyond the bounds, "
                                         "stated 20000x20000"),
                          QStringLiteral("picture refused (settings picture): more text than a picture may have")}));
}

// Rows of format, bytes and the walk's exact refusal text; an empty text means the walk accepts
// the bytes.
void TestPictureReader::vetsTheContainer_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    using namespace test_picturereader;
    using craftedpictures::IconEntry;
    using craftedpictures::icoOf;
    using craftedpictures::pngOfZeros;
    // The empty text for sound rows: vetsTheContainer turns a null refusal into an empty QString.
    const QString none;

    // Entries naming the same bytes would each be judged anew: 65,535 of
    // them naming one bitmap of 1 MB are 64 GB of pictures.
    const QString shared = QStringLiteral("icon entries share their bytes");
    const QByteArray bitmap = craftedpictures::iconBitmap(QSize(16, 16));
    const qint64 length = bitmap.size();
    // Two entries at one offset share all their bytes.
    QTest::newRow("icon whose two entries name one bitmap")
        << QByteArray("ico") << craftedpictures::icoRepeating(2, QSize(16, 16)) << shared;
    // The second entry starts at length while the first runs to length + 1: one shared byte is
    // enough.
    QTest::newRow("icon entry starting within the one before")
        << QByteArray("ico")
        << icoOf({{QSize(16, 16), 0, length + 1}, {QSize(16, 16), length, length}}, bitmap + bitmap)
        << shared;
    // Listed out of order but touching without overlap, the entries pass: their order in the
    // directory does not matter.
    QTest::newRow("icon entries one right after the other")
        << QByteArray("ico") << icoOf({{QSize(16, 16), length, length}, {QSize(16, 16), 0, length}}, bitmap + bitmap)
        << none;
    const QString entries = QStringLiteral("more icon entries than an icon has");
    // 65,535 entries over one bitmap are refused for their count, not for sharing, so the count is
    // judged first.
    QTest::newRow("icon of 65535 entries naming one bitmap")
        << QByteArray("ico") << craftedpictures::icoRepeating(65535, QSize(16, 16)) << entries;
    // maxIconEntries distinct entries pass; one more is refused.
    QTest::newRow("icon at the entry bound")
        << QByteArray("ico") << iconOfDistinct(PictureStructure::maxIconEntries) << none;
    QTest::newRow("icon one entry past the bound")
        << QByteArray("ico") << iconOfDistinct(PictureStructure::maxIconEntries + 1) << entries;

    // The decoder reads a segment of length 0 or 1 as its length field only
    // and reads on; no real picture has one.
    using craftedpictures::jpegHidingScans;
    using craftedpictures::jpegWithAfterStart;
    // One small picture for all the JPEG rows, so only the inserted segment or the scan count
    // varies.
    const QSize small(64, 48);
    const QString shortSegment = QStringLiteral("JPEG segment shorter than its length field");
    const QString scans = QStringLiteral("more JPEG scans than a real picture has");
    // A comment of length 0 ahead of 65 scans is refused as a short segment, not for its scans.
    QTest::newRow("JPEG comment of length 0 before 65 scans")
        << QByteArray("jpeg") << jpegWithAfterStart(small, 65, QByteArray("\xff\xfe\x00\x00", 4)) << shortSegment;
    QTest::newRow("JPEG application segment of length 1 before 65 scans")
        << QByteArray("jpeg") << jpegWithAfterStart(small, 65, QByteArray("\xff\xe1\x00\x01", 4)) << shortSegment;
    // Length 2 is the least a segment may state, its length field alone; with 64 scans it passes.
    QTest::newRow("empty JPEG comment (length 2)")
        << QByteArray("jpeg") << jpegWithAfterStart(small, 64, QByteArray("\xff\xfe\x00\x02", 4)) << none;
    // The decoder skips 0xff 0x00 where a marker is due, and a reserved
    // marker at a restart, and reads the scans behind them.
    QTest::newRow("JPEG 0xff 0x00 before 65 hidden scans") << QByteArray("jpeg") << jpegHidingScans(small, '\0', 65)
                                                             << scans;
    QTest::newRow("JPEG reserved marker before 65 hidden scans") << QByteArray("jpeg")
                                                                  << jpegHidingScans(small, '\x02', 65) << scans;
    // 64 scans behind the same hiding bytes pass, so the rows above fail by their count.
    QTest::newRow("JPEG 0xff 0x00 before 64 scans") << QByteArray("jpeg") << jpegHidingScans(small, '\0', 64) << none;
    // More hidden scans than one length reaches: one 0xff 0x00 after another.
    QTest::newRow("JPEG of 10000 x 4000, 0xff 0x00 before 10000 hidden scans")
        << QByteArray("jpeg") << jpegHidingScans(QSize(10000, 4000), '\0', 10001) << scans;
    // The bound as a number: a larger constant lets 65 scans through.
    QTest::newRow("progressive JPEG of 65 scans")
        << QByteArray("jpeg") << craftedpictures::progressiveJpegWithScans(QSize(64, 48), 65) << scans;
    // 64 scans accepted and 65 refused pin maxJpegScans at 64.
    QTest::newRow("progressive JPEG of 64 scans")
        << QByteArray("jpeg") << craftedpictures::progressiveJpegWithScans(QSize(64, 48), 64) << none;

    // Picture data inflating past the rows: the decoder inflates them all.
    // The rows' bytes: a filter byte per row, then the packed samples.
    const QString data = QStringLiteral("PNG picture data beyond what its rows need");
    // The bound on inflated bytes past what the rows need, tested at its edge in each layout
    // below.
    const qint64 slack = PictureStructure::pngDataSlack;
    // 1 x 1 colour (type 2) at 8 bits: one filter byte and three samples, 4 bytes.
    QTest::newRow("PNG of 1 x 1 inflating to its row") << QByteArray("png")
                                                       << pngOfZeros(QSize(1, 1), 8, 2, false, 4) << none;
    // 10 MB of zeros behind a 4-byte row.
    QTest::newRow("PNG of 1 x 1 inflating to 10 MB")
        << QByteArray("png") << pngOfZeros(QSize(1, 1), 8, 2, false, 10 * 1000 * 1000) << data;
    // Packed densest, the file stays small while its data inflate to 4.3 GB.
    QTest::newRow("PNG of 1 x 1 inflating to 4.3 GB, packed densest")
        << QByteArray("png")
        << pngOfZeros(QSize(1, 1), 8, 2, false, qint64(4300) * 1000 * 1000, craftedpictures::Packing::Densest)
        << data;
    // Exactly slack bytes past the row pass; one more is refused.
    QTest::newRow("PNG data at the slack past the row")
        << QByteArray("png") << pngOfZeros(QSize(1, 1), 8, 2, false, 4 + slack) << none;
    QTest::newRow("PNG data one byte past the slack")
        << QByteArray("png") << pngOfZeros(QSize(1, 1), 8, 2, false, 4 + slack + 1) << data;
    // The slack as a number: a larger constant lets 4,097 bytes through.
    QTest::newRow("PNG data 4096 bytes past the row") << QByteArray("png") << pngOfZeros(QSize(1, 1), 8, 2, false, 4 + 4096)
                                                     << none;
    // With 4096 passing and 4097 refused, pngDataSlack is pinned at 4096.
    QTest::newRow("PNG data 4097 bytes past the row") << QByteArray("png") << pngOfZeros(QSize(1, 1), 8, 2, false, 4 + 4097)
                                                     << data;
    // 7 x 7 colour, interlaced: the seven passes take 4 + 4 + 7 + 14 + 26 +
    // 40 + 66 = 161 bytes (154 without interlacing).
    QTest::newRow("interlaced PNG at the slack past its passes")
        << QByteArray("png") << pngOfZeros(QSize(7, 7), 8, 2, true, 161 + slack) << none;
    // The seven passes' rows each carry their own filter byte, hence 161 rather than 154.
    QTest::newRow("interlaced PNG one byte past")
        << QByteArray("png") << pngOfZeros(QSize(7, 7), 8, 2, true, 161 + slack + 1) << data;
    // 3 x 2 colour with alpha of 16 bits: 2 x (1 + 24) bytes.
    QTest::newRow("16-bit PNG at the slack past its rows")
        << QByteArray("png") << pngOfZeros(QSize(3, 2), 16, 6, false, 50 + slack) << none;
    // 3 x 2 RGBA at 16 bits: 3 pixels of 8 bytes plus a filter byte is 25 per row, 50 for two.
    QTest::newRow("16-bit PNG one byte past")
        << QByteArray("png") << pngOfZeros(QSize(3, 2), 16, 6, false, 50 + slack + 1) << data;
    // 9 x 2 grey of 1 bit: 2 x (1 + 2) bytes.
    QTest::newRow("1-bit PNG at the slack past its rows")
        << QByteArray("png") << pngOfZeros(QSize(9, 2), 1, 0, false, 6 + slack) << none;
    // 9 x 2 grey at 1 bit: 9 bits round up to 2 bytes, plus a filter byte, 3 per row, 6 in all.
    QTest::newRow("1-bit PNG one byte past")
        << QByteArray("png") << pngOfZeros(QSize(9, 2), 1, 0, false, 6 + slack + 1) << data;
    QTest::newRow("icon holding a PNG whose data go on")
        << QByteArray("ico")
        << [] {
               // 16 x 16 colour needs 16 x (1 + 48) = 784 bytes; a million is far past the slack.
               const QByteArray png = pngOfZeros(QSize(16, 16), 8, 2, false, 1000 * 1000);
               // The rule holds for a PNG inside an icon entry too.
               return craftedpictures::icoOf({{QSize(16, 16), 0, png.size()}}, png);
           }()
        << data;

    // Each code may stand for up to 4,096 pixels: the decoder runs them all.
    const QString codes = QStringLiteral("GIF codes past the frame's pixels");
    // How many codes may come beyond those the frame's pixels need.
    const int past = PictureStructure::maxGifCodesPastFrame;
    // A 16 x 16 frame has 256 pixels; codes making a million of them are refused.
    QTest::newRow("GIF frame of 16 x 16 whose codes make a million pixels")
        << QByteArray("gif") << craftedpictures::gifRun(QSize(16, 16), 1000 * 1000, 0) << codes;
    // Codes making exactly the frame's 256 pixels pass.
    QTest::newRow("GIF codes making the frame's pixels") << QByteArray("gif")
                                                         << craftedpictures::gifRun(QSize(16, 16), 256, 0) << none;
    // Extra codes at the bound pass, one more is refused.
    QTest::newRow("GIF codes at the bound past the frame")
        << QByteArray("gif") << craftedpictures::gifRun(QSize(16, 16), 256, past) << none;
    QTest::newRow("GIF one code past the bound")
        << QByteArray("gif") << craftedpictures::gifRun(QSize(16, 16), 256, past + 1) << codes;
    // Codes making 8,000 times the pixels of a large frame are refused too.
    QTest::newRow("GIF of 1000 x 1000 whose codes make 8,000 times its pixels")
        << QByteArray("gif") << craftedpictures::gifRun(QSize(1000, 1000), qint64(8000) * 1000 * 1000, 0) << codes;
    // A GIF as encoders write it must pass untouched by these rules.
    QTest::newRow("animated GIF as encoders write it") << QByteArray("gif") << craftedpictures::animatedGif()
                                                       << none;
}

// Checks the refusal text and that soundness agrees with its emptiness.
void TestPictureReader::vetsTheContainer()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    const Vetted verdict = vetted(format, bytes);
    QCOMPARE(QString::fromLatin1(verdict.refusal), refusal);
    QCOMPARE(verdict.sound(), refusal.isEmpty());
}

// A real Adobe RGB profile is kept; a Display P3 profile padded to a chosen size is kept at
// maxColourProfileBytes and dropped one byte past.
void TestPictureReader::keepsProfilesOfRealSize_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("kept");
    // A 4 x 3 PNG of one colour.
    const QByteArray png = craftedpictures::filledPng(QSize(4, 3), 0xffe02020u);
    QTest::newRow("Adobe RGB (1998)")
        << craftedpictures::withColourProfile(png, QColorSpace(QColorSpace::AdobeRgb).iccProfile()) << true;
    // The chunk's data: a name, its end, the method, then the profile.
    const auto profileOf = [&](int bytes) {
        // The name "Profile", its NUL terminator and compression method 0: nine bytes.
        QByteArray data("Profile\0\0", 9);
        // qCompress puts a four-byte length before its zlib stream; mid(4) keeps the stream alone,
        // the form an iCCP chunk holds.
        data += qCompress(QColorSpace(QColorSpace::DisplayP3).iccProfile()).mid(4);
        // Zero padding makes the chunk's data exactly the requested size, so the bound is hit
        // precisely; the size must be at least the data built so far.
        data += QByteArray(bytes - data.size(), '\0');
        return craftedpictures::withPngChunks(png, craftedpictures::pngChunk("iCCP", data));
    };
    QTest::newRow("profile at the bound") << profileOf(PictureStructure::maxColourProfileBytes) << true;
    QTest::newRow("profile one byte past the bound") << profileOf(PictureStructure::maxColourProfileBytes + 1)
                                                     << false;
}

// A profile past the bound does not refuse the picture: it is dropped, and the verdict reports the
// bytes rewritten.
void TestPictureReader::keepsProfilesOfRealSize()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, kept);
    const Vetted verdict = vetted("png", png);
    QVERIFY(verdict.sound());
    QCOMPARE(verdict.bytes.contains("iCCP"), kept);
    QCOMPARE(verdict.rewritten, !kept);
}

// A palette of all 256 entries, each index in use, must be read unchanged.
void TestPictureReader::readsALogoOfAFullPalette()
{
    QImage logo(32, 16, QImage::Format_Indexed8);
    QVector<QRgb> palette;
    for (int i = 0; i < 256; ++i)
        palette << qRgb(i, (i * 7) & 0xff, 255 - i);
    logo.setColorTable(palette);
    // Index (y * 32 + x) & 0xff over 32 x 16 uses every index exactly twice.
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, (y * logo.width() + x) & 0xff);
    const QByteArray png = picturebombs::encoded(logo, "PNG");
    // A palette of all 256 colours: 768 bytes.
    const int plte = png.indexOf("PLTE");
    QVERIFY(plte > 0);
    // The four bytes before "PLTE" are its length, 0x300 = 768 = 256 x 3, confirming the toolkit
    // wrote all 256 entries.
    QCOMPARE(QByteArray::fromRawData(png.constData() + plte - 4, 4), QByteArray("\x00\x00\x03\x00", 4));
    LogCapture log;
    const PictureReader::Picture picture = PictureReader::read(png, "club logo");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    // Compared as ARGB, since the reader need not return an indexed picture.
    QCOMPARE(test_picturereader::argb(picture.image), test_picturereader::argb(logo));
    QVERIFY(log.containing(QStringLiteral("picture refused")).isEmpty());
}

// Rows flag whether the reader must convert the colours to sRGB: Adobe RGB pictures are converted,
// those without a profile or of sRGB keep their pixels.
void TestPictureReader::keepsTheColours_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("converted");
    using test_picturereader::encodedWithSpace;
    // One saturated colour, so a conversion shifts it visibly.
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(qRgb(0xe0, 0x20, 0x20));
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    QTest::newRow("Adobe RGB PNG") << craftedpictures::withColourProfile(picturebombs::encoded(red, "PNG"), adobe)
                                   << true;
    // The same red as a palette picture, so a palette PNG with a profile is converted too.
    QImage indexed = red.convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("Adobe RGB PNG of a palette")
        << craftedpictures::withColourProfile(picturebombs::encoded(indexed, "PNG"), adobe) << true;
    QTest::newRow("Adobe RGB JPEG") << encodedWithSpace(red, "JPEG", QColorSpace::AdobeRgb) << true;
    QTest::newRow("PNG without a profile") << picturebombs::encoded(red, "PNG") << false;
    QTest::newRow("sRGB PNG") << encodedWithSpace(red, "PNG", QColorSpace::SRgb) << false;
    QTest::newRow("sRGB JPEG") << encodedWithSpace(red, "JPEG", QColorSpace::SRgb) << false;
}

// The expected colours come from the toolkit's conversion of its own reading.
void TestPictureReader::keepsTheColours()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, converted);
    using test_picturereader::argb;
    const QImage direct = QImage::fromData(bytes);
    QVERIFY(!direct.isNull());
    const PictureReader::Picture picture = PictureReader::read(bytes, "club logo");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    if (!converted) {
        // As before, pixel for pixel.
        QCOMPARE(argb(picture.image), argb(direct));
        return;
    }
    QImage expected = direct;
    // convertToColorSpace changes the pixels in place; expected is a copy of direct.
    expected.convertToColorSpace(QColorSpace::SRgb);
    QCOMPARE(argb(picture.image), argb(expected));
    QCOMPARE(picture.image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    // The conversion must really change the pixels, or the row would show nothing.
    QVERIFY(argb(picture.image) != argb(direct));
    // As shown, smaller, the same colour.
    const PictureReader::Picture shown = PictureReader::readShown(bytes, "club logo", 3);
    QCOMPARE(shown.image.size(), QSize(3, 2));
    QCOMPARE(shown.image.pixel(1, 1), expected.pixel(1, 1));
}

namespace test_picturereader {

// A stored value (compressed, then Base64) whose head states stated bytes
// while it holds the packing of data.
QString storedStating(quint32 stated, const QByteArray& data)
{
    // qCompress's first four bytes hold the unpacked length, most significant first; they are
    // overwritten with stated.
    QByteArray packed = qCompress(data);
    for (int i = 0; i < 4; ++i)
        packed[i] = char((stated >> (24 - 8 * i)) & 0xff);
    // Base64 of the packing, as a stored column holds it.
    return QString::fromLatin1(packed.toBase64());
}

} // namespace test_picturereader

void TestPictureReader::storedPictureWithinAPicturesBytes_data()
{
    using test_picturereader::storedStating;
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("unpacked");  // bytes; 0: refused with its log line

    // A picture of exactly maxBytes is built here, so it must fit both the 32-bit head and an int.
    const qint64 most = PictureReader::maxBytes;
    // Stating and holding exactly maxBytes: unpacked to that many bytes.
    QTest::newRow("the most a picture may have") << storedStating(quint32(most), QByteArray(int(most), 'p'))
                                                 << most;
    // One byte over, both stated and held: refused.
    QTest::newRow("one byte more") << storedStating(quint32(most + 1), QByteArray(int(most + 1), 'p'))
                                   << qint64(0);
    // The statement alone decides: 1 KB of data under a statement of maxBytes + 1 is refused.
    QTest::newRow("stating one byte more than it holds")
        << storedStating(quint32(most + 1), QByteArray(1024, 'p')) << qint64(0);
    // The largest statement a 32-bit head can hold.
    QTest::newRow("stating four gigabytes") << storedStating(0xffffffffu, QByteArray(1024, 'p')) << qint64(0);
}

// A stored logo or icon is unpacked only when what it states fits into a
// picture's bytes: one that states more is never unpacked.
void TestPictureReader::storedPictureWithinAPicturesBytes()
{
    QFETCH(QString, stored);
    QFETCH(qint64, unpacked);
    LogCapture log;
    // unpackStored gives the unpacked bytes, or none on refusal together with a log line.
    const QByteArray bytes = EncodedPicture::unpackStored(stored, "club logo");
    QCOMPARE(qint64(bytes.size()), unpacked);
    // No refusal line when unpacked, exactly one when refused.
    QCOMPARE(log.containing(QStringLiteral("picture refused")),
             unpacked > 0 ? QStringList()
                          : QStringList({ QStringLiteral("picture refused (club logo): stored value damaged or "
                                                         "unpacking beyond a picture's bytes") }));
}


// Pictures of every kind look as they did when the toolkit decoded them
// whole: pixel for pixel at their own size, within a few levels of its
// smooth scaling where they are reduced.
void TestPictureReader::looksAsBefore_data()
{
    using test_picturereader::WrittenPng;
    using test_picturereader::writtenPng;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("shownSide");
    // At the picture's own size: 0 (the toolkit's 16-bit rounding may
    // differ by one); reduced: a few levels.
    QTest::addColumn<int>("tolerance");
    // Each PNG colour type with each depth PNG allows for it.
    struct Kind
    {
        const char* name;
        int colourType;
        int depth;
    };
    const Kind kinds[] = {{"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1},        {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2},
                          {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4},        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8},
                          {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16},      {"grey+alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
                          {"grey+alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8},
                          {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16},        {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8},
                          {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16}, {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1},
                          {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2},  {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4},
                          {"palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8}};
    // 15 kinds, each plain and interlaced, at their size and reduced: 60 rows.
    for (const Kind& kind : kinds) {
        for (const bool interlaced : {false, true}) {
            WrittenPng spec;
            spec.colourType = kind.colourType;
            spec.depth = kind.depth;
            spec.interlaced = interlaced;
            // 16-bit pictures may differ by one level at their own size, from the toolkit's
            // rounding.
            const int sameLevel = kind.depth == 16 ? 1 : 0;
            const QByteArray name = QByteArray("PNG ") + kind.name + (interlaced ? " interlaced" : "");
            // 37 x 23 is read at its size (shownSide 0); 301 x 203 is reduced to 64 x 43 with a
            // tolerance of 3.
            spec.size = QSize(37, 23);
            QTest::newRow(name + " at its size") << writtenPng(spec) << 0 << sameLevel;
            spec.size = QSize(301, 203);
            QTest::newRow(name + " reduced") << writtenPng(spec) << 64 << 3;
        }
    }
    WrittenPng keyed;
    keyed.size = QSize(301, 203);
    keyed.colourType = PNG_COLOR_TYPE_PALETTE;
    keyed.depth = 8;
    // The first four palette entries carry alpha 0, 128, 255 and 40; the rest stay opaque.
    keyed.paletteAlpha = {0, 128, 255, 40};
    QTest::newRow("PNG palette with alpha reduced") << writtenPng(keyed) << 64 << 3;
    keyed.colourType = PNG_COLOR_TYPE_GRAY;
    keyed.paletteAlpha.clear();
    // A grey key of 77 at 8 bits: writtenPng puts each pixel with (x + y) % 5 == 0 at it.
    keyed.key = {77};
    QTest::newRow("PNG grey 8-bit with a colour key reduced") << writtenPng(keyed) << 64 << 3;
    keyed.size = QSize(37, 23);
    QTest::newRow("PNG grey 8-bit with a colour key at its size") << writtenPng(keyed) << 0 << 0;

    const QImage photo = test_picturereader::gradient(QSize(640, 480));
    using test_picturereader::savedAs;
    // A 640 x 480 gradient saved as JPEG at quality 90.
    QTest::newRow("JPEG at its size") << savedAs(photo, "JPEG", 90) << 0 << 0;
    QTest::newRow("JPEG reduced") << savedAs(photo, "JPEG", 90) << 64 << 3;
    QTest::newRow("JPEG grey reduced") << savedAs(photo.convertToFormat(QImage::Format_Grayscale8), "JPEG", 90) << 64
                                       << 3;
    QTest::newRow("JPEG grey at its size") << savedAs(photo.convertToFormat(QImage::Format_Grayscale8), "JPEG", 90)
                                           << 0 << 0;
    // 640 x 480 at 80 is exactly an eighth, 80 x 60, and must match exactly.
    QTest::newRow("JPEG reduced to an eighth") << savedAs(photo, "JPEG", 90) << 80 << 0;
    // Quality 100, shown at 100 x 75.
    QTest::newRow("JPEG reduced, 4:4:4") << savedAs(photo, "JPEG", 100) << 100 << 3;
    QTest::newRow("JPEG CMYK at its size") << craftedpictures::cmykJpeg(QSize(640, 480)) << 0 << 0;
    QTest::newRow("JPEG arithmetic-coded at its size") << craftedpictures::arithmeticJpeg(QSize(64, 48)) << 0 << 0;
    QTest::newRow("JPEG progressive at its size") << craftedpictures::progressiveJpegWithScans(QSize(640, 480), 10)
                                                  << 0 << 0;
    {
        QImage profiled = photo;
        // setColorSpace tags the picture without changing its pixels; the JPEG then carries that
        // space.
        profiled.setColorSpace(QColorSpace::AdobeRgb);
        QTest::newRow("JPEG of Adobe RGB reduced") << savedAs(profiled, "JPEG", 90) << 64 << 3;
        profiled.setColorSpace(QColorSpace::SRgb);
        QTest::newRow("JPEG with the toolkit's sRGB profile at its size") << savedAs(profiled, "JPEG", 90) << 0 << 0;
    }
    {
        WrittenPng plain;
        plain.size = QSize(301, 203);
        const QByteArray png = writtenPng(plain);
        // The toolkit's sRGB profile added to a libpng PNG; one level may differ at its size.
        const QByteArray sRgb = craftedpictures::withColourProfile(png, QColorSpace(QColorSpace::SRgb).iccProfile());
        QTest::newRow("PNG with the toolkit's sRGB profile reduced") << sRgb << 64 << 3;
        QTest::newRow("PNG with the toolkit's sRGB profile at its size") << sRgb << 0 << 1;
        const QByteArray adobe
            = craftedpictures::withColourProfile(png, QColorSpace(QColorSpace::AdobeRgb).iccProfile());
        // Converted after the averaging, as before: the conversion widens
        // the averaging's few levels in saturated colours (7 before, too).
        QTest::newRow("PNG of Adobe RGB reduced") << adobe << 64 << 7;
        QTest::newRow("PNG of Adobe RGB at its size") << adobe << 0 << 1;
    }
    QTest::newRow("JPEG CMYK reduced") << craftedpictures::cmykJpeg(QSize(640, 480)) << 64 << 3;
    QTest::newRow("JPEG progressive reduced") << craftedpictures::progressiveJpegWithScans(QSize(640, 480), 10) << 64
                                              << 3;
    // The 100 x 80 animated GIF at 8 is 8 x 6.
    QTest::newRow("GIF reduced") << craftedpictures::animatedGif() << 8 << 3;
    QTest::newRow("GIF at its size") << craftedpictures::animatedGif() << 0 << 0;
    QTest::newRow("BMP reduced") << savedAs(photo, "BMP") << 64 << 3;
    QTest::newRow("BMP at its size") << savedAs(photo, "BMP") << 0 << 0;
    // A 128 x 96 icon reduced to 64 x 48.
    QTest::newRow("ICO reduced") << savedAs(photo.scaled(128, 96), "ICO") << 64 << 3;
}

// Compares the reader with toolkitRead's toolkit-only reading, at its size through read or reduced
// through readShown.
void TestPictureReader::looksAsBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, shownSide);
    QFETCH(int, tolerance);
    const QImage before = test_picturereader::toolkitRead(bytes, shownSide);
    QVERIFY(!before.isNull());
    LogCapture log;
    const PictureReader::Picture picture = shownSide > 0 ? PictureReader::readShown(bytes, "test picture", shownSide)
                                                         : PictureReader::read(bytes, "test picture");
    QCOMPARE(int(picture.outcome), int(PictureReader::Outcome::Read));
    const int difference = test_picturereader::largestDifference(picture.image, before);
    // The difference is printed for every row, so margins show even within tolerance.
    std::printf("%s: largest difference %d\n", QTest::currentDataTag(), difference);
    // A size mismatch gives -1 and fails as well.
    QVERIFY2(difference >= 0 && difference <= tolerance, qPrintable(QString::number(difference)));
}

// ImageMagick writes gAMA and a cHRM naming the sRGB primaries (no sRGB
// chunk): the pixels are kept, also where the written numbers are rounded
// (2 units at most, a gamma of 1/2.2 rounded or cut). Primaries of another
// space, or sRGB's with another gamma (libpng's linear test pictures), are
// converted as the previous version converted them (the toolkit's reader
// and its conversion to sRGB).
void TestPictureReader::keepsThePixelsOfSRgbPrimaries_data()
{
    QTest::addColumn<int>("gamma");
    QTest::addColumn<QVector<int>>("primaries");
    QTest::addColumn<bool>("kept");
    // cHRM values times 100,000 in libpng's order: white point, red, green, blue, each x then y.
    const QVector<int> sRgb{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    // 45455 is 1/2.2 times 100,000, rounded.
    QTest::newRow("sRGB primaries") << 45455 << sRgb << true;
    // Each value one or two units off sRGB's is still kept.
    QTest::newRow("sRGB primaries, rounded")
        << 45455 << QVector<int>{31271, 32902, 64000, 32999, 29999, 60000, 15001, 5999} << true;
    QVector<int> off = sRgb;
    // off[2] is red's x: 2 units off is kept, 3 is converted.
    off[2] += 2;
    QTest::newRow("sRGB primaries, red 2 units off") << 45455 << off << true;
    off[2] += 1;
    QTest::newRow("sRGB primaries, red 3 units off") << 45455 << off << false;
    off = sRgb;
    // off[5] is green's y, 3 units under.
    off[5] -= 3;
    QTest::newRow("sRGB primaries, green 3 units off") << 45455 << off << false;
    // 45454 and 45456 are kept, 45457 converted.
    QTest::newRow("sRGB primaries, gamma cut") << 45454 << sRgb << true;
    QTest::newRow("sRGB primaries, gamma 1 unit past") << 45456 << sRgb << true;
    QTest::newRow("sRGB primaries, gamma 2 units past") << 45457 << sRgb << false;
    QTest::newRow("sRGB primaries, gamma 1.0") << 100000 << sRgb << false;
    QTest::newRow("sRGB primaries, gamma 0.659") << 65909 << sRgb << false;
    // Green's primary moved far: another space, converted.
    QTest::newRow("wide primaries") << 45455 << QVector<int>{31270, 32900, 64000, 33000, 21000, 71000, 15000, 6000}
                                    << false;
}

// A 16 x 8 RGB PNG at 8 bits with the row's gAMA and cHRM and no sRGB chunk.
void TestPictureReader::keepsThePixelsOfSRgbPrimaries()
{
    QFETCH(int, gamma);
    QFETCH(QVector<int>, primaries);
    QFETCH(bool, kept);
    test_picturereader::WrittenPng spec;
    spec.size = QSize(16, 8);
    spec.gamma = gamma;
    spec.primaries = primaries;
    const QByteArray png = test_picturereader::writtenPng(spec);
    // With no chunk named sRGB, only gAMA and cHRM decide.
    QVERIFY(!png.contains("sRGB"));
    const QImage image = PictureReader::read(png, "test picture").image;
    QCOMPARE(image.size(), spec.size);
    // Red and green are compared with the samples' high bytes, the 8-bit values written.
    int most = 0;
    for (int y = 0; y < spec.size.height(); ++y)
        for (int x = 0; x < spec.size.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            most = qMax(most, qAbs(qRed(pixel) - (test_picturereader::sample(x, y, 0) >> 8)));
            most = qMax(most, qAbs(qGreen(pixel) - (test_picturereader::sample(x, y, 1) >> 8)));
        }
    // Kept means no pixel differs; otherwise the picture must equal the toolkit's converted
    // reading exactly.
    QCOMPARE(most == 0, kept);
    if (!kept)
        QCOMPARE(test_picturereader::largestDifference(image, test_picturereader::toolkitRead(png, 0)), 0);
}

// libpng's own test picture rgb-8-linear (gAMA 1.0, cHRM of sRGB's
// primaries): its stored 0x33 is a linear fifth of full light, 0x7c in
// sRGB, as browsers and the previous version show it; at its size and
// reduced.
void TestPictureReader::showsALinearPngInSRgb()
{
    // A grey ramp: column x holds value x in every channel, 256 x 4.
    QImage ramp(256, 4, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x)
            ramp.setPixel(x, y, qRgb(x, x, x));
    // gAMA and cHRM chunks added to the toolkit's PNG of the ramp, stating what the comment above
    // gives.
    const QByteArray linear = craftedpictures::withPngChunks(
        test_picturereader::savedAs(ramp, "PNG"),
        craftedpictures::pngChunk("gAMA", QByteArray::fromHex("000186a0"))
            + craftedpictures::pngChunk("cHRM", QByteArray::fromHex("00007a26000080840000fa00000080e8"
                                                                     "000075300000ea6000003a9800001770")));
    const QImage image = PictureReader::read(linear, "test picture").image;
    QCOMPARE(image.size(), ramp.size());
    // Column 51 holds the stored 0x33.
    QCOMPARE(image.pixel(51, 0), qRgb(0x7c, 0x7c, 0x7c));
    // Black and white keep their values under any gamma.
    QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(255, 3), qRgb(255, 255, 255));
    const QImage shown = PictureReader::readShown(linear, "test picture", 128).image;
    // 256 x 4 at 128 is 128 x 2.
    QCOMPARE(shown.size(), QSize(128, 2));
    // 50 and 51 averaged, then made sRGB.
    QVERIFY2(qAbs(qRed(shown.pixel(25, 0)) - 0x7b) <= 1, qPrintable(QString::number(qRed(shown.pixel(25, 0)), 16)));
}

// A 16-bit RGB PNG with a colour key: the key's pixels transparent, the
// others as written (rounded to 8 bits), at its size and reduced; the
// toolkit's scaled reading drew such a picture as stripes.
void TestPictureReader::drawsA16BitColourKey_data()
{
    QTest::addColumn<int>("shownSide");
    QTest::newRow("at its size") << 0;
    QTest::newRow("reduced") << 64;
}

void TestPictureReader::drawsA16BitColourKey()
{
    QFETCH(int, shownSide);
    // The default RGB colour type at 16 bits, with an RGB key.
    test_picturereader::WrittenPng spec;
    spec.size = QSize(301, 203);
    spec.depth = 16;
    // writtenPng puts each pixel with (x + y) % 5 == 0 at the key.
    spec.key = {0x1234, 0x5678, 0x9abc};
    const QByteArray png = test_picturereader::writtenPng(spec);
    QImage expected(spec.size, QImage::Format_ARGB32);
    for (int y = 0; y < spec.size.height(); ++y)
        for (int x = 0; x < spec.size.width(); ++x) {
            // 16 to 8 bits rounded to nearest: 0x1234 = 4660 gives (1188300 + 32767) / 65535 = 18.
            const auto level = [&](int c) { return (test_picturereader::sample(x, y, c) * 255 + 32767) / 65535; };
            // Key pixels are transparent black; the others opaque at their rounded levels.
            expected.setPixel(x, y, (x + y) % 5 == 0 ? qRgba(0, 0, 0, 0) : qRgba(level(0), level(1), level(2), 255));
        }
    // Reduced by the toolkit's smooth scaling of the expected picture: 301 x 203 to 64 x 43.
    if (shownSide > 0)
        expected = expected.scaled(expected.size().scaled(shownSide, shownSide, Qt::KeepAspectRatio),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage image = shownSide > 0 ? PictureReader::imageShown(png, "test picture", shownSide)
                                       : PictureReader::image(png, "test picture");
    const int difference = test_picturereader::largestDifference(image, expected);
    std::printf("%s: largest difference %d\n", QTest::currentDataTag(), difference);
    // One level of tolerance at its size, three reduced.
    QVERIFY2(difference >= 0 && difference <= (shownSide > 0 ? 3 : 1), qPrintable(QString::number(difference)));
}

// The decoding program inflates a PNG's data once, as it decodes, and
// counts them only where they go on past the rows: 4,096 bytes past them
// are a writer's stray bytes, one more is refused (the slack as a number).
void TestPictureReader::decoderCountsPngDataPastTheRows_data()
{
    using craftedpictures::pngOfZeros;
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<int>("shownSide");
    QTest::addColumn<bool>("read");
    // A 1 x 1 colour row is 4 bytes.
    QTest::newRow("1 x 1, its row only") << pngOfZeros(QSize(1, 1), 8, 2, false, 4) << 0 << true;
    QTest::newRow("1 x 1, 4096 bytes past its row") << pngOfZeros(QSize(1, 1), 8, 2, false, 4 + 4096) << 0 << true;
    QTest::newRow("1 x 1, 4097 bytes past its row") << pngOfZeros(QSize(1, 1), 8, 2, false, 4 + 4097) << 0 << false;
    // 7 x 7 colour, interlaced: its seven passes take 161 bytes.
    QTest::newRow("interlaced, 4096 bytes past") << pngOfZeros(QSize(7, 7), 8, 2, true, 161 + 4096) << 0 << true;
    QTest::newRow("interlaced, 4097 bytes past") << pngOfZeros(QSize(7, 7), 8, 2, true, 161 + 4097) << 0 << false;
    // 200 x 100 colour reduced to 20: 100 x (1 + 600) bytes.
    QTest::newRow("reduced, 4096 bytes past") << pngOfZeros(QSize(200, 100), 8, 2, false, 60100 + 4096) << 20 << true;
    // 200 x 100 shown at 20 is 20 x 10; data past the rows are counted the same when reading
    // reduced.
    QTest::newRow("reduced, 4097 bytes past") << pngOfZeros(QSize(200, 100), 8, 2, false, 60100 + 4097) << 20
                                              << false;
}

// On refusal exactly one line is logged, carrying the size the header states.
void TestPictureReader::decoderCountsPngDataPastTheRows()
{
    QFETCH(QByteArray, png);
    QFETCH(int, shownSide);
    QFETCH(bool, read);
    LogCapture log;
    const PictureReader::Picture picture = shownSide > 0 ? PictureReader::readShown(png, "test picture", shownSide)
                                                         : PictureReader::read(png, "test picture");
    QCOMPARE(picture.outcome == PictureReader::Outcome::Read, read);
    const QStringList refused = log.containing(QStringLiteral("picture refused"));
    // Exactly one refusal line on failure, none on success.
    QCOMPARE(refused.size(), read ? 0 : 1);
    // With the size its header states: the decoder has read it.
    if (!read)
        QCOMPARE(refused.first(), QStringLiteral("picture refused (test picture): PNG picture data beyond what its "
                                                 "rows need, stated %1x%2")
                                      .arg(picture.statedSize.width())
                                      .arg(picture.statedSize.height()));
    // A picture that was read states a valid size.
    QVERIFY(!read || picture.statedSize.isValid());
}

// runTest runs each private slot of the class; the slots defined below main still belong to it.
int main(int argc, char** argv) { return testsupport::runTest<TestPictureReader>(argc, argv); }
#include "test_picturereader.moc"

// Bytes of each format the toolkit detects, plus non-raster and non-picture bytes.
void TestPictureReader::knowsFormatsAsTheToolkitDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QImage small = test_picturereader::gradient(QSize(5, 3));
    // Saves the 5 x 3 gradient in the named format through the toolkit's writers.
    const auto saved = [&small](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, format);
        return bytes;
    };
    // Each format the toolkit can write here.
    for (const char* format : {"png", "jpeg", "bmp", "ico", "pbm", "pgm", "ppm", "xpm", "xbm"})
        QTest::newRow(format) << saved(format);
    // Minimal 13-byte GIFs of both signatures.
    QTest::newRow("gif87a") << QByteArray("GIF87a\x01\x00\x01\x00\x00\x00\x00;", 13);
    QTest::newRow("gif89a") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);
    QTest::newRow("icon of a png") << test_picturereader::iconOfDistinct(1);
    // Plain-text forms of PBM and PPM.
    QTest::newRow("pbm as text") << QByteArray("P1\n2 1\n0 1\n");
    QTest::newRow("ppm as text") << QByteArray("P3\n1 1\n255\n1 2 3\n");
    QTest::newRow("svg") << picturebombs::svgNaming(QStringLiteral("/dev/zero"), false);
    QTest::newRow("svg with a head") << QByteArray("<?xml version=\"1.0\"?><svg/>");
    // qCompress's output without its four-byte length, behind four head bytes, so only the leading
    // marks identify it.
    QTest::newRow("svg packed") << qCompress(QByteArray("<svg/>")).mid(4).prepend("\x1f\x8b\x08\x00", 4);
    QTest::newRow("jpeg mark only") << QByteArray("\xff\xd8", 2);
    QTest::newRow("png cut in its mark") << QByteArray("\x89PNG\r\n", 6);
    // An icon header stating no entries, then filler.
    QTest::newRow("icon with no entries") << QByteArray("\x00\x00\x01\x00\x00\x00", 6) + QByteArray(16, 'x');
    QTest::newRow("text") << QByteArray("no picture at all");
    QTest::newRow("empty") << QByteArray();
}

// The decoding program knows a picture's format by its marks, without the
// toolkit's plugins: what it reads as a raster picture, and of which
// format, is what the toolkit would have read.
void TestPictureReader::knowsFormatsAsTheToolkitDoes()
{
    QFETCH(QByteArray, bytes);
    // Maps formats for comparison: empty stays empty, raster names stay as they are, and any other
    // name becomes "not raster", so the two sides need only agree that a picture is non-raster.
    const auto kind = [](const QByteArray& format) {
        if (format.isEmpty() || PictureReader::isRasterFormat(format))
            return format;
        return QByteArray("not raster");
    };
    // imageFormat reads from the device, here a buffer over the fetched bytes.
    QBuffer probe(&bytes);
    probe.open(QIODevice::ReadOnly);
    // The toolkit's names are lowered to match the program's lowercase names.
    QCOMPARE(kind(QByteArray::fromStdString(pictureFormat(view(bytes)))), kind(QImageReader::imageFormat(&probe).toLower()));
}
