#include "craftedpictures.h"

#include <functional>

#include <QBuffer>
#include <QHash>
#include <QColor>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <array>

namespace craftedpictures {

// The pieces the pictures are written from.

void appendBig16(QByteArray& out, int value)
{
    out += char((value >> 8) & 0xff);
    out += char(value & 0xff);
}

void appendBig32(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

void appendLittle16(QByteArray& out, int value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

void appendLittle32(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift <= 24; shift += 8)
        out += char((value >> shift) & 0xff);
}

quint32 big32At(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

// Bits packed from the lowest bit of each byte up (deflate, GIF codes).
class LowFirstBits
{
public:
    void put(quint32 value, int bits)
    {
        for (int i = 0; i < bits; ++i) {
            m_byte |= ((value >> i) & 1u) << m_count;
            if (++m_count == 8)
                flush();
        }
    }
    // A Huffman code goes in from its highest bit.
    void putCode(quint32 code, int bits)
    {
        for (int i = bits - 1; i >= 0; --i)
            put((code >> i) & 1u, 1);
    }
    void align()
    {
        if (m_count > 0)
            flush();
    }
    QByteArray& bytes() { return m_out; }
    int size() const { return m_out.size(); }

private:
    void flush()
    {
        m_out += char(m_byte);
        m_byte = 0;
        m_count = 0;
    }
    QByteArray m_out;
    quint32 m_byte = 0;
    int m_count = 0;
};

// Bits packed from the highest bit down, 0xff followed by a stuffed zero,
// the last byte filled with ones (JPEG entropy data).
class HighFirstBits
{
public:
    void put(quint32 value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((value >> i) & 1u);
            if (++m_count == 8)
                flush();
        }
    }
    QByteArray finish()
    {
        while (m_count > 0)
            put(1, 1);
        return m_out;
    }

private:
    void flush()
    {
        m_out += char(m_byte);
        if (m_byte == 0xff)
            m_out += char(0);
        m_byte = 0;
        m_count = 0;
    }
    QByteArray m_out;
    quint32 m_byte = 0;
    int m_count = 0;
};

// Deflate's fixed codes: the literal 0, a match of 258 at distance 1, the
// end of a block.
void literalZero(LowFirstBits& bits) { bits.putCode(0x30, 8); }
void longestMatch(LowFirstBits& bits)
{
    bits.putCode(0xc0 + (285 - 280), 8);
    bits.putCode(0, 5);
}
void endOfBlock(LowFirstBits& bits) { bits.putCode(0, 7); }
// An empty stored block: brings the stream to a byte's start, so the
// pieces after it can be repeated byte for byte.
void emptyStoredBlock(LowFirstBits& bits)
{
    bits.put(0, 1);
    bits.put(0, 2);
    bits.align();
    bits.bytes() += QByteArray("\x00\x00\xff\xff", 4);
}

// A block of deflate's codes of its own for zeros: a match of 258 at
// distance 1 in one bit and its distance in another, the literal 0 and the
// end of the block in two; the most deflate packs.
void densestZerosHeader(LowFirstBits& bits)
{
    bits.put(0, 1);
    bits.put(2, 2);
    bits.put(286 - 257, 5); // the literals and lengths up to 285
    bits.put(1 - 1, 5);     // one distance
    bits.put(18 - 4, 4);    // the code-length codes up to that of length 1
    // The lengths of the code-length codes, in the format's order (16, 17,
    // 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1): 18 of one bit,
    // 2 and 1 of two.
    for (const int length : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2})
        bits.put(quint32(length), 3);
    // Their codes: 18 is 0, 1 is 10, 2 is 11.
    const auto zeros = [&bits](int count) {
        bits.putCode(0, 1);
        bits.put(quint32(count - 11), 7);
    };
    bits.putCode(3, 2); // literal 0: two bits
    zeros(138);
    zeros(117); // the other literals up to 255
    bits.putCode(3, 2); // the end of the block: two bits
    zeros(28);          // lengths 257 to 284
    bits.putCode(2, 2); // length 258 (285): one bit
    bits.putCode(2, 2); // distance 1: one bit
}

// A zlib stream of count zero bytes, its pieces of packing.
QByteArray zlibOfZerosPacked(qint64 count, Packing packing)
{
    QByteArray stream("\x78\x01", 2);
    const bool densest = packing == Packing::Densest;
    const int matchesPerPiece = densest ? 100 * 1000 : 1000;
    const qint64 piece = qint64(258) * matchesPerPiece;
    qint64 left = count;
    if (left > 0) {
        LowFirstBits first;
        first.put(0, 1);
        first.put(1, 2);
        literalZero(first);
        endOfBlock(first);
        emptyStoredBlock(first);
        stream += first.bytes();
        --left;
    }
    if (left >= piece) {
        LowFirstBits middle;
        if (densest) {
            // Its codes: 285 is 0, literal 0 is 10, the end 11; distance 1 is 0.
            densestZerosHeader(middle);
            for (int i = 0; i < matchesPerPiece; ++i)
                middle.put(0, 2);
            middle.putCode(3, 2);
        } else {
            middle.put(0, 1);
            middle.put(1, 2);
            for (int i = 0; i < matchesPerPiece; ++i)
                longestMatch(middle);
            endOfBlock(middle);
        }
        emptyStoredBlock(middle);
        const qint64 pieces = left / piece;
        stream += middle.bytes().repeated(int(pieces));
        left -= pieces * piece;
    }
    LowFirstBits last;
    last.put(1, 1);
    last.put(1, 2);
    for (; left >= 258; left -= 258)
        longestMatch(last);
    for (; left > 0; --left)
        literalZero(last);
    endOfBlock(last);
    last.align();
    stream += last.bytes();
    // Adler-32 of zeros: the first sum stays 1, the second counts them.
    appendBig32(stream, (quint32(count % 65521) << 16) | 1u);
    return stream;
}

// A zlib stream of count zero bytes, about 13 bits per 258 bytes.
QByteArray zlibOfZeros(qint64 count)
{
    return zlibOfZerosPacked(count, Packing::FixedCodes);
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray typed(type, 4);
    typed += data;
    QByteArray chunk;
    appendBig32(chunk, quint32(data.size()));
    chunk += typed;
    appendBig32(chunk, crc32(typed));
    return chunk;
}

QByteArray pngHeader(QSize size)
{
    QByteArray header;
    appendBig32(header, quint32(size.width()));
    appendBig32(header, quint32(size.height()));
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, colour, no interlace
    return header;
}

// A black colour PNG, chunks put before its picture data.
QByteArray blackPng(QSize size, const QByteArray& chunksBeforeData = QByteArray())
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", pngHeader(size));
    png += chunksBeforeData;
    // Each row: its filter byte and three bytes a pixel.
    png += pngChunk("IDAT", zlibOfZeros(qint64(size.height()) * (1 + 3 * qint64(size.width()))));
    png += pngChunk("IEND", QByteArray());
    return png;
}

void appendJpegSegment(QByteArray& jpeg, quint8 marker, const QByteArray& data)
{
    jpeg += char(0xff);
    jpeg += char(marker);
    appendBig16(jpeg, data.size() + 2);
    jpeg += data;
}

// The start of a JPEG: one table of ones, the frame (components of
// sampling 1 x 1) and a DC table whose only code is a single 0 bit for
// "no difference".
QByteArray jpegStart(quint8 frameMarker, QSize size, int components)
{
    QByteArray jpeg("\xff\xd8", 2);
    appendJpegSegment(jpeg, 0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame(1, '\x08');
    appendBig16(frame, size.height());
    appendBig16(frame, size.width());
    frame += char(components);
    for (int c = 1; c <= components; ++c)
        frame += QByteArray{} + char(c) + char(0x11) + char(0);
    appendJpegSegment(jpeg, frameMarker, frame);
    QByteArray dcTable(1, '\x00');
    dcTable += char(1);
    dcTable += QByteArray(15, '\0');
    dcTable += char(0);
    appendJpegSegment(jpeg, 0xc4, dcTable);
    return jpeg;
}

QByteArray scanHeader(int components, int spectralStart, int spectralEnd)
{
    QByteArray header(1, char(components));
    for (int c = 1; c <= components; ++c)
        header += QByteArray{} + char(c) + char(0);
    header += char(spectralStart);
    header += char(spectralEnd);
    header += char(0);
    return header;
}

qint64 blockCount(QSize size)
{
    return qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
}

QByteArray madePngWithTextChunks(int chunks, int textBytesEach)
{
    // Keyword, its end, the compression method, then the zlib stream.
    QByteArray text("Comment\0\0", 9);
    text += qCompress(QByteArray(textBytesEach, 'x'), 9).mid(4);
    const QByteArray chunk = pngChunk("zTXt", text);
    return blackPng(QSize(1, 1), chunk.repeated(chunks));
}

QByteArray madeIcoWithPng(QSize directorySize, QSize pngSize)
{
    const QByteArray png = legalPng(pngSize);
    QByteArray ico;
    appendLittle16(ico, 0);
    appendLittle16(ico, 1);
    appendLittle16(ico, 1);
    ico += char(directorySize.width() >= 256 ? 0 : directorySize.width());
    ico += char(directorySize.height() >= 256 ? 0 : directorySize.height());
    ico += char(0);
    ico += char(0);
    appendLittle16(ico, 1);
    appendLittle16(ico, 32);
    appendLittle32(ico, quint32(png.size()));
    appendLittle32(ico, 6 + 16);
    ico += png;
    return ico;
}

// GIF codes as the toolkit's decoder reads them: each code as wide as the
// decoder's table needs at that point (the table one code behind the
// writer's), the decoder's table started anew at each clear code.
class GifCodes
{
public:
    explicit GifCodes(int smallestCodeSize)
        : m_smallest(smallestCodeSize)
        , m_clear(1 << smallestCodeSize)
    {
        reset();
    }
    int clear() const { return m_clear; }
    int end() const { return m_clear + 1; }
    // The code the decoder gives the next string it learns.
    int next() const { return m_next; }
    bool first() const { return m_first; }
    qint64 size() const { return m_bits.size(); }
    void put(int code)
    {
        m_bits.put(quint32(code), m_width);
        if (code == m_clear) {
            reset();
        } else if (code == end()) {
            m_bits.align();
        } else if (m_first) {
            m_first = false;
        } else if (m_next < 4096) {
            ++m_next;
            if (m_next >= m_limit && m_limit < 4096) {
                m_limit *= 2;
                ++m_width;
            }
        }
    }
    // The codes in data sub-blocks, the empty block after them.
    QByteArray blocks()
    {
        m_bits.align();
        const QByteArray& data = m_bits.bytes();
        QByteArray out;
        for (int at = 0; at < data.size(); at += 255) {
            const int block = qMin(255, data.size() - at);
            out += char(block);
            out += data.mid(at, block);
        }
        out += char(0);
        return out;
    }

private:
    void reset()
    {
        m_width = m_smallest + 1;
        m_limit = 2 * m_clear;
        m_next = m_clear + 2;
        m_first = true;
    }
    LowFirstBits m_bits;
    int m_smallest;
    int m_clear;
    int m_width = 0;
    int m_limit = 0;
    int m_next = 0;
    bool m_first = true;
};

void appendGifPalette(QByteArray& gif, const QVector<QRgb>& palette)
{
    for (const QRgb colour : palette) {
        gif += char(qRed(colour));
        gif += char(qGreen(colour));
        gif += char(qBlue(colour));
    }
}

// The bits of the colour table size field for count colours (a power of two).
int gifPaletteBits(int count)
{
    int bits = 0;
    while ((2 << bits) < count)
        ++bits;
    return bits;
}

void appendGifFrameHeader(QByteArray& gif, const QRect& rect, int localPaletteBits)
{
    gif += char(0x2c);
    appendLittle16(gif, rect.x());
    appendLittle16(gif, rect.y());
    appendLittle16(gif, rect.width());
    appendLittle16(gif, rect.height());
    gif += char(localPaletteBits < 0 ? 0 : 0x80 | localPaletteBits);
}

QByteArray gifStart(QSize screen)
{
    QByteArray gif("GIF89a", 6);
    appendLittle16(gif, screen.width());
    appendLittle16(gif, screen.height());
    return gif;
}

QByteArray madeGifRun(QSize screen, QSize frame, qint64 pixels, int codesPast, int maxCodeBytes)
{
    QByteArray gif = gifStart(screen);
    gif += QByteArray("\x80\x00\x00", 3); // two colours, background 0
    appendGifPalette(gif, {QRgb(gifColour), qRgb(255, 255, 255)});
    appendGifFrameHeader(gif, QRect(QPoint(0, 0), frame), -1);
    gif += char(2); // smallest code size

    // A run of colour 0: each code one pixel longer than the one before
    // (the string the decoder learns from it), the table started anew when
    // full.
    GifCodes codes(2);
    codes.put(codes.clear());
    qint64 last = 0;
    for (qint64 left = pixels; left > 0 && codes.size() < maxCodeBytes;) {
        const qint64 length = codes.first() ? 1 : qMin(last + 1, left);
        codes.put(length == 1 ? 0 : int(codes.clear() + 2 + length - 2));
        last = length;
        left -= length;
        if (codes.next() == 4096)
            codes.put(codes.clear());
    }
    for (int i = 0; i < codesPast; ++i)
        codes.put(0);
    codes.put(codes.end());
    gif += codes.blocks();
    gif += char(0x3b);
    return gif;
}

QByteArray madeGifFrameBeyondScreen(QSize screen, QSize frame)
{
    return madeGifRun(screen, frame, qint64(frame.width()) * frame.height(), 0, 1000 * 1000);
}

// The codes of indices (each below 1 << smallestCodeSize) as a GIF encoder
// writes them.
QByteArray lzwCodes(const QByteArray& indices, int smallestCodeSize, bool clearWhenFull)
{
    GifCodes codes(smallestCodeSize);
    codes.put(codes.clear());
    QHash<quint32, int> strings;
    int next = codes.clear() + 2;
    int prefix = -1;
    for (const char index : indices) {
        const int symbol = quint8(index);
        if (prefix < 0) {
            prefix = symbol;
            continue;
        }
        const quint32 key = (quint32(prefix) << 8) | quint32(symbol);
        const auto known = strings.constFind(key);
        if (known != strings.constEnd()) {
            prefix = known.value();
            continue;
        }
        codes.put(prefix);
        if (next < 4096) {
            strings.insert(key, next++);
        } else if (clearWhenFull) {
            codes.put(codes.clear());
            strings.clear();
            next = codes.clear() + 2;
        }
        prefix = symbol;
    }
    if (prefix >= 0)
        codes.put(prefix);
    codes.put(codes.end());
    return codes.blocks();
}

// Indices of a pattern that repeats little, below colours.
QByteArray scatteredIndices(QSize size, int colours, quint32 seed)
{
    QByteArray indices;
    quint32 state = seed;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1103515245u + 12345u;
            // Runs and repeats beside noise, as in a real picture.
            const int noise = int((state >> 16) % quint32(colours));
            indices += char((x / 7 + y / 5) % 3 == 0 ? (x + y) % colours : noise);
        }
    return indices;
}

QVector<QRgb> gifPalette(int colours, int shift)
{
    QVector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette << qRgb((i * 37 + shift) & 0xff, (i * 91) & 0xff, (255 - i * 13 + shift) & 0xff);
    return palette;
}

QByteArray madeAnimatedGif()
{
    const QSize screen(100, 80);
    QByteArray gif = gifStart(screen);
    gif += char(0x80 | 0x70 | gifPaletteBits(256)); // a global table
    gif += char(0);
    gif += char(0);
    appendGifPalette(gif, gifPalette(256, 0));
    // Looped for ever.
    gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    // The first frame fills the screen, its table started anew when full.
    gif += QByteArray("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8);
    appendGifFrameHeader(gif, QRect(QPoint(0, 0), screen), -1);
    gif += char(8);
    gif += lzwCodes(scatteredIndices(screen, 256, 1), 8, true);
    // The second one, within the screen, of 16 colours of its own and a
    // transparent one, its table full and kept.
    gif += QByteArray("\x21\xf9\x04\x09\x0a\x00\x03\x00", 8);
    appendGifFrameHeader(gif, QRect(10, 5, 90, 70), gifPaletteBits(16));
    appendGifPalette(gif, gifPalette(16, 40));
    gif += char(4);
    gif += lzwCodes(scatteredIndices(QSize(90, 70), 16, 2), 4, false);
    gif += char(0x3b);
    return gif;
}

// The pieces of a grey progressive JPEG: its start (tables and frame), the
// table of its AC scans, a DC scan, and one AC scan (a few bytes, still
// walking every block).
struct ProgressiveJpeg
{
    QByteArray start;
    QByteArray acTable;
    QByteArray dcScan;
    QByteArray acScan;
};

ProgressiveJpeg progressiveJpegPieces(QSize size)
{
    ProgressiveJpeg pieces;
    pieces.start = jpegStart(0xc2, size, 1);
    // The AC table: runs of blocks without coefficients (EOB0..EOB14), each
    // a 4-bit code.
    QByteArray acTable(1, '\x10');
    QByteArray counts(16, '\0');
    counts[3] = 15;
    acTable += counts;
    for (int run = 0; run <= 14; ++run)
        acTable += char(run << 4);
    appendJpegSegment(pieces.acTable, 0xc4, acTable);

    const qint64 blocks = blockCount(size);
    appendJpegSegment(pieces.dcScan, 0xda, scanHeader(1, 0, 0));
    HighFirstBits dc;
    for (qint64 b = 0; b < blocks; ++b)
        dc.put(0, 1);
    pieces.dcScan += dc.finish();

    HighFirstBits ac;
    for (qint64 left = blocks; left > 0;) {
        const qint64 run = qMin<qint64>(left, 32767);
        int category = 0;
        while ((qint64(2) << category) <= run)
            ++category;
        ac.put(quint32(category), 4);
        ac.put(quint32(run - (qint64(1) << category)), category);
        left -= run;
    }
    appendJpegSegment(pieces.acScan, 0xda, scanHeader(1, 1, 63));
    pieces.acScan += ac.finish();
    return pieces;
}

QByteArray madeProgressiveJpegWithScans(QSize size, int scans)
{
    const ProgressiveJpeg pieces = progressiveJpegPieces(size);
    return pieces.start + pieces.acTable + pieces.dcScan + pieces.acScan.repeated(qMax(0, scans - 1))
        + QByteArray("\xff\xd9", 2);
}

QByteArray madeJpegHidingScans(QSize size, char code, int scans)
{
    const ProgressiveJpeg pieces = progressiveJpegPieces(size);
    // The AC table after the first scan: a marker is due where the hidden
    // scans begin (within a scan's data 0xff 0x00 is a stuffed byte).
    QByteArray jpeg = pieces.start + pieces.dcScan + pieces.acTable;
    const int scanBytes = pieces.acScan.size();
    for (int left = scans - 1; left > 0;) {
        // As many whole scans as one length reaches; no byte of the length
        // 0xff, which the decoder would take for a marker's start.
        int count = qMin(left, (0xfefe - 2) / scanBytes);
        while (((2 + count * scanBytes) & 0xff) == 0xff)
            --count;
        const int length = 2 + count * scanBytes;
        jpeg += char(0xff);
        jpeg += code;
        appendBig16(jpeg, length);
        jpeg += pieces.acScan.repeated(count);
        left -= count;
    }
    jpeg += QByteArray("\xff\xd9", 2);
    return jpeg;
}

QByteArray madeBmpRunLengthFilled(QSize size, unsigned int colour)
{
    // Each row: runs of at most 255 pixels of colour 0, then the end of the
    // row; the last row ends the bitmap.
    QByteArray row;
    for (int left = size.width(); left > 0; left -= 255) {
        row += char(qMin(left, 255));
        row += char(0);
    }
    QByteArray pixels = (row + QByteArray("\x00\x00", 2)).repeated(size.height());
    pixels[pixels.size() - 1] = char(1);
    const quint32 pixelsAt = 14 + 40 + 2 * 4;
    QByteArray bmp("BM", 2);
    appendLittle32(bmp, pixelsAt + quint32(pixels.size()));
    appendLittle32(bmp, 0);
    appendLittle32(bmp, pixelsAt);
    appendLittle32(bmp, 40);
    appendLittle32(bmp, quint32(size.width()));
    appendLittle32(bmp, quint32(size.height()));
    appendLittle16(bmp, 1);
    appendLittle16(bmp, 8);
    appendLittle32(bmp, 1); // runs of 8 bits
    appendLittle32(bmp, quint32(pixels.size()));
    appendLittle32(bmp, 2835);
    appendLittle32(bmp, 2835);
    appendLittle32(bmp, 2); // colours: the pixels' and white
    appendLittle32(bmp, 0);
    appendLittle32(bmp, colour & 0xffffffu);
    appendLittle32(bmp, 0xffffffu);
    return bmp + pixels;
}

unsigned int bmpTopDownPixel(int x, int y)
{
    return 0xff000000u | (quint32((x * 37) & 0xff) << 16) | (quint32((y * 59) & 0xff) << 8)
        | quint32(((x + y) * 13) & 0xff);
}

QByteArray bmpTopDownOf(QSize size, const std::function<quint32(int, int)>& pixel)
{
    const int rowBytes = (size.width() * 3 + 3) / 4 * 4;
    const quint32 pixelBytes = quint32(rowBytes) * quint32(size.height());
    QByteArray bmp("BM", 2);
    appendLittle32(bmp, 14 + 40 + pixelBytes);
    appendLittle32(bmp, 0);
    appendLittle32(bmp, 14 + 40);
    appendLittle32(bmp, 40);
    appendLittle32(bmp, quint32(size.width()));
    appendLittle32(bmp, quint32(-size.height()));
    appendLittle16(bmp, 1);
    appendLittle16(bmp, 24);
    appendLittle32(bmp, 0);
    appendLittle32(bmp, pixelBytes);
    appendLittle32(bmp, 2835);
    appendLittle32(bmp, 2835);
    appendLittle32(bmp, 0);
    appendLittle32(bmp, 0);
    for (int y = 0; y < size.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < size.width(); ++x) {
            const quint32 rgb = pixel(x, y);
            row += char(rgb & 0xff);
            row += char((rgb >> 8) & 0xff);
            row += char((rgb >> 16) & 0xff);
        }
        row += QByteArray(rowBytes - row.size(), '\0');
        bmp += row;
    }
    return bmp;
}

QByteArray bmpTopDown(QSize size)
{
    return bmpTopDownOf(size, bmpTopDownPixel);
}

QByteArray bmpTopDownFilled(QSize size, unsigned int colour)
{
    return bmpTopDownOf(size, [colour](int, int) { return quint32(colour); });
}

QByteArray madeLegalJpeg(QSize size)
{
    QByteArray jpeg = jpegStart(0xc0, size, 1);
    // The AC table: its only code, a single 0 bit, ends the block.
    QByteArray acTable(1, '\x10');
    acTable += char(1);
    acTable += QByteArray(15, '\0');
    acTable += char(0);
    appendJpegSegment(jpeg, 0xc4, acTable);
    appendJpegSegment(jpeg, 0xda, scanHeader(1, 0, 63));
    // Every block: no DC difference, no AC: two zero bits.
    const qint64 bits = blockCount(size) * 2;
    QByteArray data(int(bits / 8), '\0');
    HighFirstBits rest;
    rest.put(0, int(bits % 8));
    jpeg += data + rest.finish();
    jpeg += QByteArray("\xff\xd9", 2);
    return jpeg;
}

QByteArray madeLegalPng(QSize size)
{
    return blackPng(size);
}


QByteArray madeCmykJpeg(QSize size)
{
    QByteArray jpeg = jpegStart(0xc0, size, 4);
    // Adobe's marker: the four components are CMYK as stored.
    appendJpegSegment(jpeg, 0xee, QByteArray("Adobe\x00\x64\x00\x00\x00\x00\x00", 12));
    QByteArray acTable(1, '\x10');
    acTable += char(1);
    acTable += QByteArray(15, '\0');
    acTable += char(0);
    appendJpegSegment(jpeg, 0xc4, acTable);
    appendJpegSegment(jpeg, 0xda, scanHeader(4, 0, 63));
    // Every block of every component: no DC difference, no AC.
    HighFirstBits data;
    for (qint64 bit = 0; bit < blockCount(size) * 4 * 2; ++bit)
        data.put(0, 1);
    jpeg += data.finish();
    jpeg += QByteArray("\xff\xd9", 2);
    return jpeg;
}

QByteArray madeArithmeticJpeg(QSize size)
{
    QByteArray jpeg("\xff\xd8", 2);
    appendJpegSegment(jpeg, 0xdb, QByteArray(1, '\0') + QByteArray(64, '\x10'));
    QByteArray frame(1, '\x08');
    appendBig16(frame, size.height());
    appendBig16(frame, size.width());
    frame += QByteArray("\x01\x01\x11\x00", 4);
    appendJpegSegment(jpeg, 0xc9, frame);
    // The conditioning of the arithmetic coder, as its defaults.
    appendJpegSegment(jpeg, 0xcc, QByteArray("\x00\x10\x10\x05", 4));
    appendJpegSegment(jpeg, 0xda, scanHeader(1, 0, 63));
    quint32 state = 7;
    for (qint64 i = 0; i < blockCount(size) * 3; ++i) {
        state = state * 1103515245u + 12345u;
        const char byte = char((state >> 16) & 0xff);
        jpeg += byte;
        if (byte == char(0xff))
            jpeg += char(0);
    }
    jpeg += QByteArray("\xff\xd9", 2);
    return jpeg;
}

QByteArray madeInterlacedPng(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QByteArray header;
    appendBig32(header, quint32(rgb.width()));
    appendBig32(header, quint32(rgb.height()));
    header += QByteArray("\x08\x02\x00\x00\x01", 5); // 8 bits, colour, Adam7
    // The seven passes: first column and row, steps across and down.
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray rows;
    for (const auto& pass : passes) {
        if (pass[0] >= rgb.width())
            continue;
        for (int y = pass[1]; y < rgb.height(); y += pass[3]) {
            rows += char(0);
            for (int x = pass[0]; x < rgb.width(); x += pass[2]) {
                const QRgb pixel = rgb.pixel(x, y);
                rows += char(qRed(pixel));
                rows += char(qGreen(pixel));
                rows += char(qBlue(pixel));
            }
        }
    }
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", header);
    png += pngChunk("IDAT", qCompress(rows).mid(4));
    png += pngChunk("IEND", QByteArray());
    return png;
}

QByteArray animatedPng(const QByteArray& png)
{
    const int width = int(big32At(png, 16));
    const int height = int(big32At(png, 20));
    // The frame control of a frame of the whole picture, sequence number
    // first.
    const auto frameControl = [=](quint32 sequence) {
        QByteArray data;
        appendBig32(data, sequence);
        appendBig32(data, quint32(width));
        appendBig32(data, quint32(height));
        appendBig32(data, 0);
        appendBig32(data, 0);
        data += QByteArray("\x00\x01\x00\x0a\x00\x00", 6); // 1/10 s, no disposal, source
        return pngChunk("fcTL", data);
    };
    const int idat = png.indexOf("IDAT") - 4;
    const int idatLength = int(big32At(png, idat));
    QByteArray frameData;
    appendBig32(frameData, 2);
    frameData += png.mid(idat + 8, idatLength);
    QByteArray animationControl;
    appendBig32(animationControl, 2);
    appendBig32(animationControl, 0);
    QByteArray animated = png.left(33) + pngChunk("acTL", animationControl) + png.mid(33, idat - 33)
        + frameControl(0) + png.mid(idat, png.size() - 12 - idat) + frameControl(1) + pngChunk("fdAT", frameData)
        + png.right(12);
    return animated;
}



// Each picture is made once per process: the large ones take a second or
// more, and a test walks them through many roads.
QByteArray cached(const QString& key, const std::function<QByteArray()>& make)
{
    static QHash<QString, QByteArray> made;
    auto found = made.constFind(key);
    if (found == made.constEnd())
        found = made.insert(key, make());
    return found.value();
}

QString sizeKey(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QByteArray pngWithTextChunks(int chunks, int textBytesEach)
{
    const QString key = QStringLiteral("png text %1 %2").arg(chunks).arg(textBytesEach);
    return cached(key, [=] { return madePngWithTextChunks(chunks, textBytesEach); });
}

QByteArray icoWithPng(QSize directorySize, QSize pngSize)
{
    const QString key = QStringLiteral("ico %1 %2").arg(sizeKey(directorySize), sizeKey(pngSize));
    return cached(key, [=] { return madeIcoWithPng(directorySize, pngSize); });
}

QByteArray gifFrameBeyondScreen(QSize screen, QSize frame)
{
    const QString key = QStringLiteral("gif %1 %2").arg(sizeKey(screen), sizeKey(frame));
    return cached(key, [=] { return madeGifFrameBeyondScreen(screen, frame); });
}

QByteArray progressiveJpegWithScans(QSize size, int scans)
{
    const QString key = QStringLiteral("jpeg scans %1 %2").arg(sizeKey(size)).arg(scans);
    return cached(key, [=] { return madeProgressiveJpegWithScans(size, scans); });
}

QByteArray legalJpeg(QSize size)
{
    return cached(QStringLiteral("jpeg ") + sizeKey(size), [=] { return madeLegalJpeg(size); });
}

QByteArray legalPng(QSize size)
{
    return cached(QStringLiteral("png ") + sizeKey(size), [=] { return madeLegalPng(size); });
}

QByteArray storedPng(QSize size)
{
    const QByteArray rows(int(qint64(size.height()) * (1 + 3 * qint64(size.width()))), '\0');
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", pngHeader(size));
    // Packed at level 0: a zlib stream of stored blocks, after the length
    // the packing puts before it.
    png += pngChunk("IDAT", qCompress(rows, 0).mid(4));
    png += pngChunk("IEND", QByteArray());
    return png;
}

QByteArray smallPng()
{
    return filledPng(QSize(6, 4), QColor(Qt::darkBlue).rgb());
}

QByteArray withUnpackableTail(const QByteArray& picture, int count, quint32 seed)
{
    QByteArray bytes = picture;
    bytes.reserve(picture.size() + count);
    quint32 state = seed;
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.append(char(state & 0xff));
    }
    return bytes;
}

QByteArray filledPng(QSize size, unsigned int colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QRgb(colour));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString storedPictureText(const QByteArray& bytes, qint64 length)
{
    // The Base64 of the compressed bytes and the zeros after them, written
    // into the text of its final length at once: every three zero bytes
    // are "AAAA", and the text may be some 44 million characters long.
    QByteArray packed = qCompress(bytes);
    const int packedGroups = (packed.size() + 2) / 3;
    const qint64 groups = length / 4;
    Q_ASSERT(packedGroups <= groups);
    packed.append(QByteArray(packedGroups * 3 - packed.size(), '\0'));
    const QByteArray start = packed.toBase64();
    QString text(int(groups * 4), QLatin1Char('A'));
    for (int i = 0; i < start.size(); ++i)
        text[i] = QLatin1Char(start.at(i));
    return text;
}

QByteArray madePngOfZeros(QSize size, int bitDepth, int colourType, bool interlaced, qint64 inflatedBytes,
                          Packing packing)
{
    QByteArray header;
    appendBig32(header, quint32(size.width()));
    appendBig32(header, quint32(size.height()));
    header += char(bitDepth);
    header += char(colourType);
    header += QByteArray(2, '\0');
    header += char(interlaced ? 1 : 0);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", header);
    png += pngChunk("IDAT", zlibOfZerosPacked(inflatedBytes, packing));
    png += pngChunk("IEND", QByteArray());
    return png;
}

QByteArray withPngChunks(const QByteArray& png, const QByteArray& afterHeader, const QByteArray& beforeEnd)
{
    // Signature (8) and the header chunk (25) first, the end chunk (12) last.
    return png.left(33) + afterHeader + png.mid(33, png.size() - 45) + beforeEnd + png.right(12);
}

QByteArray withColourProfile(const QByteArray& png, const QByteArray& profile)
{
    QByteArray data("Embedded profile", 16);
    data += QByteArray(2, '\0'); // the name's end, deflate
    data += qCompress(profile).mid(4);
    return withPngChunks(png, pngChunk("iCCP", data));
}

QByteArray interlacedPng(const QImage& picture)
{
    return madeInterlacedPng(picture);
}

QByteArray cmykJpeg(QSize size)
{
    return cached(QStringLiteral("cmyk jpeg ") + sizeKey(size), [=] { return madeCmykJpeg(size); });
}

QByteArray arithmeticJpeg(QSize size)
{
    return cached(QStringLiteral("arithmetic jpeg ") + sizeKey(size), [=] { return madeArithmeticJpeg(size); });
}

QByteArray gifRun(QSize frame, qint64 pixels, int codesPast, int maxCodeBytes)
{
    const QString key =
        QStringLiteral("gif run %1 %2 %3 %4").arg(sizeKey(frame)).arg(pixels).arg(codesPast).arg(maxCodeBytes);
    return cached(key, [=] { return madeGifRun(frame, frame, pixels, codesPast, maxCodeBytes); });
}

QByteArray animatedGif()
{
    return cached(QStringLiteral("animated gif"), madeAnimatedGif);
}

QByteArray iconBitmap(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), 90, x == y ? 0 : 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "ICO");
    // The toolkit writes one entry: the file header (6) and its entry (16).
    return bytes.mid(22);
}

QByteArray icoOf(const QVector<IconEntry>& entries, const QByteArray& pictures, bool cursor)
{
    QByteArray ico;
    appendLittle16(ico, 0);
    appendLittle16(ico, cursor ? 2 : 1);
    appendLittle16(ico, entries.size());
    const quint32 directoryEnd = quint32(6 + 16 * entries.size());
    for (const IconEntry& entry : entries) {
        ico += char(entry.size.width() >= 256 ? 0 : entry.size.width());
        ico += char(entry.size.height() >= 256 ? 0 : entry.size.height());
        ico += char(0);
        ico += char(0);
        // Planes and bits, or a cursor's hot spot.
        appendLittle16(ico, cursor ? entry.size.width() / 2 : 1);
        appendLittle16(ico, cursor ? entry.size.height() / 2 : 32);
        appendLittle32(ico, quint32(entry.length));
        appendLittle32(ico, directoryEnd + quint32(entry.offset));
    }
    return ico + pictures;
}

QByteArray pngOfZeros(QSize size, int bitDepth, int colourType, bool interlaced, qint64 inflatedBytes,
                      Packing packing)
{
    const QString key = QStringLiteral("png zeros %1 %2 %3 %4 %5 %6")
                            .arg(sizeKey(size))
                            .arg(bitDepth)
                            .arg(colourType)
                            .arg(interlaced)
                            .arg(inflatedBytes)
                            .arg(int(packing));
    return cached(key,
                  [=] { return madePngOfZeros(size, bitDepth, colourType, interlaced, inflatedBytes, packing); });
}

QByteArray jpegWithAfterStart(QSize size, int scans, const QByteArray& bytes)
{
    const QString key = QStringLiteral("jpeg after start %1 %2 %3")
                            .arg(sizeKey(size))
                            .arg(scans)
                            .arg(QString::fromLatin1(bytes.toHex()));
    return cached(key, [=] { return progressiveJpegWithScans(size, scans).insert(2, bytes); });
}

QByteArray jpegHidingScans(QSize size, char code, int scans)
{
    const QString key = QStringLiteral("jpeg hiding %1 %2 %3").arg(sizeKey(size)).arg(int(quint8(code))).arg(scans);
    return cached(key, [=] { return madeJpegHidingScans(size, code, scans); });
}

QByteArray icoRepeating(int entries, QSize size, qint64 bitmapBytes)
{
    const QString key = QStringLiteral("ico repeating %1 %2 %3").arg(entries).arg(sizeKey(size)).arg(bitmapBytes);
    return cached(key, [=] {
        QByteArray bitmap = iconBitmap(size);
        if (bitmapBytes > bitmap.size())
            bitmap += QByteArray(int(bitmapBytes - bitmap.size()), '\0');
        return icoOf(QVector<IconEntry>(entries, {size, 0, bitmap.size()}), bitmap);
    });
}

QByteArray bmpRunLengthFilled(QSize size, unsigned int colour)
{
    const QString key = QStringLiteral("bmp runs %1 %2").arg(sizeKey(size)).arg(colour);
    return cached(key, [=] { return madeBmpRunLengthFilled(size, colour); });
}

} // namespace craftedpictures
