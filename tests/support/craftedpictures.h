#pragma once
// Pictures that state a small or legal size and still make a decoder work:
// a PNG of one pixel with megabytes of compressed text or with pixel data
// that go on for gigabytes, an icon whose directory states 16 x 16 and holds
// a huge PNG, an icon whose entries all name one bitmap, a GIF frame far
// beyond its screen, GIF codes that stand for thousands of pixels each, a
// progressive JPEG with thousands of scans, in sight or behind what a walk
// may take for a segment. Beside them legal large logos of few bytes
// (10,000 x 4,000 and within every bound). Each is written byte by byte in
// a few milliseconds, never by encoding a large picture.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QSize>
#include <QVector>

namespace craftedpictures {

// A PNG of 1 x 1 with chunks zTXt chunks, each inflating to textBytesEach
// bytes of text (placed before the picture data, where a reader meets them).
QByteArray pngWithTextChunks(int chunks, int textBytesEach);

// An icon with one directory entry stating directorySize (sides of 256 are
// written as 0, as the format does), holding a black PNG of pngSize.
QByteArray icoWithPng(QSize directorySize, QSize pngSize);

// A GIF whose logical screen is screen and whose one frame at 0,0 is frame,
// with the codes of frame's pixels (up to about a megabyte of codes).
QByteArray gifFrameBeyondScreen(QSize screen, QSize frame);
// The colour of that frame's pixels (as 0xffRRGGBB).
constexpr unsigned int gifColour = 0xffc02828u;

// A GIF of one frame of frame (its screen as large) whose codes make a run
// of pixels pixels of one colour (up to about maxCodeBytes of codes), then
// codesPast codes of one pixel each.
QByteArray gifRun(QSize frame, qint64 pixels, int codesPast, int maxCodeBytes = 1000 * 1000);
// An animated GIF as an encoder writes one: a frame of 100 x 80 of 256
// colours whose code table fills and is started anew, then a smaller one of
// 16 colours of its own whose table fills and is kept.
QByteArray animatedGif();

// A grey progressive JPEG of size: a DC scan, then scans - 1 repeated AC
// scans (each a few bytes, each still walking every block).
QByteArray progressiveJpegWithScans(QSize size, int scans);
// That JPEG with bytes put right after its start marker (a segment whose
// stated length is shorter than its length field, say).
QByteArray jpegWithAfterStart(QSize size, int scans, const QByteArray& bytes);
// That JPEG whose scans after the first follow 0xff, code and a length, as
// a segment does, each reaching over as many whole scans as a length can
// (chained where they need more): a walk that takes code for a segment's
// jumps over them all, while the decoder skips the three bytes and reads
// the scans.
QByteArray jpegHidingScans(QSize size, char code, int scans);

// A valid 24-bit BMP stored top-down (negative height), with the colour of
// each pixel made from its place (see bmpTopDownPixel).
QByteArray bmpTopDown(QSize size);
// The colour bmpTopDown gives the pixel at x, y (as 0xffRRGGBB).
unsigned int bmpTopDownPixel(int x, int y);
// The same stored top-down, every pixel of one colour (0xffRRGGBB).
QByteArray bmpTopDownFilled(QSize size, unsigned int colour);
// A legal 8-bit BMP compressed as runs (RLE8), every pixel of one colour
// (0xffRRGGBB): a picture of any size in few bytes.
QByteArray bmpRunLengthFilled(QSize size, unsigned int colour);

// Legal pictures of any size in few bytes: a mid-grey JPEG (about
// two bits per 8 x 8 block) and a black colour PNG (its rows compressed as
// one long run).
QByteArray legalJpeg(QSize size);
QByteArray legalPng(QSize size);

// A CMYK JPEG (Adobe's marker) and an arithmetic-coded one, of size.
QByteArray cmykJpeg(QSize size);
QByteArray arithmeticJpeg(QSize size);

// A PNG chunk: length, type, data, check sum.
QByteArray pngChunk(const char* type, const QByteArray& data);
// A zlib stream of count zero bytes, about 13 bits per 258 bytes.
QByteArray zlibOfZeros(qint64 count);
// How zeros are packed: in deflate's fixed codes (about 13 bits per 258
// bytes), or in codes of their own (2 bits per 258 bytes, the most deflate
// packs: a megabyte inflates to a gigabyte).
enum class Packing { FixedCodes, Densest };
// A PNG whose header states size, bitDepth, colourType and interlacing and
// whose picture data inflate to inflatedBytes zero bytes.
QByteArray pngOfZeros(QSize size, int bitDepth, int colourType, bool interlaced, qint64 inflatedBytes,
                      Packing packing = Packing::FixedCodes);
// png with chunks put after its header chunk and before its end chunk.
QByteArray withPngChunks(const QByteArray& png, const QByteArray& afterHeader,
                         const QByteArray& beforeEnd = QByteArray());
// png with an ICC colour profile (compressed in an iCCP chunk).
QByteArray withColourProfile(const QByteArray& png, const QByteArray& profile);
// picture as an interlaced (Adam7) colour PNG of 8 bits.
QByteArray interlacedPng(const QImage& picture);
// png (of one picture data chunk) as an animated PNG of two frames.
QByteArray animatedPng(const QByteArray& png);

// An icon's or cursor's entries, each naming length bytes at offset in the
// pictures after the directory.
struct IconEntry
{
    QSize size;
    qint64 offset;
    qint64 length;
};
QByteArray icoOf(const QVector<IconEntry>& entries, const QByteArray& pictures, bool cursor = false);
// An icon's bitmap (without a file header) of size, as the toolkit writes it.
QByteArray iconBitmap(QSize size);
// An icon of entries entries of size, all naming one bitmap of that size,
// made bitmapBytes long by zeros after it where that is more.
QByteArray icoRepeating(int entries, QSize size, qint64 bitmapBytes = 0);

// An ordinary PNG of size, every pixel of one colour (0xffRRGGBB).
QByteArray filledPng(QSize size, unsigned int colour);
// A black colour PNG of size whose picture data are stored as they are, in
// deflate's blocks without packing: a legal picture whose file is as long
// as its rows, which the program's packing makes a few kilobytes.
QByteArray storedPng(QSize size);
// A small ordinary PNG (6 x 4, dark blue).
QByteArray smallPng();
// picture followed by count bytes that no packing shrinks (their order
// drawn from seed): a stored text over many of the file's pages.
QByteArray withUnpackableTail(const QByteArray& picture, int count, quint32 seed);
// bytes as the program stores a logo or icon (compressed, then Base64),
// made exactly length characters long: the compressed bytes, then zeros,
// which unpacking ignores.
QString storedPictureText(const QByteArray& bytes, qint64 length);

} // namespace craftedpictures
