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

// A zlib stream of count zero bytes, about 13 bits per 258 bytes.
QByteArray zlibOfZeros(qint64 count)
{
    QByteArray stream("\x78\x01", 2);
    constexpr int matchesPerPiece = 1000;
    constexpr qint64 piece = qint64(258) * matchesPerPiece;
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
        middle.put(0, 1);
        middle.put(1, 2);
        for (int i = 0; i < matchesPerPiece; ++i)
            longestMatch(middle);
        endOfBlock(middle);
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

QByteArray madeGifFrameBeyondScreen(QSize screen, QSize frame)
{
    QByteArray gif("GIF89a", 6);
    appendLittle16(gif, screen.width());
    appendLittle16(gif, screen.height());
    gif += QByteArray("\x80\x00\x00", 3); // two colours, background 0
    // Colour 0 is gifColour.
    gif += char((gifColour >> 16) & 0xff);
    gif += char((gifColour >> 8) & 0xff);
    gif += char(gifColour & 0xff);
    gif += QByteArray("\xff\xff\xff", 3);
    gif += char(0x2c);
    appendLittle16(gif, 0);
    appendLittle16(gif, 0);
    appendLittle16(gif, frame.width());
    appendLittle16(gif, frame.height());
    gif += char(0);
    gif += char(2); // smallest code size

    // The codes of a run of colour 0: each code one pixel longer than the
    // one before, written as a decoder reads them (its table one code
    // behind), the table started anew when full.
    constexpr int clearCode = 4;
    constexpr int endCode = 5;
    constexpr int maxCodeBytes = 1000 * 1000;
    LowFirstBits codes;
    int codeSize = 3;
    int next = clearCode + 2;
    bool firstAfterClear = true;
    qint64 last = 0;
    codes.put(clearCode, codeSize);
    for (qint64 left = qint64(frame.width()) * frame.height();
         left > 0 && codes.bytes().size() < maxCodeBytes;) {
        const qint64 length = firstAfterClear ? 1 : qMin(last + 1, left);
        codes.put(length == 1 ? 0 : quint32(clearCode + 2 + length - 2), codeSize);
        if (!firstAfterClear && ++next == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        firstAfterClear = false;
        last = length;
        left -= length;
        if (next == 4096) {
            codes.put(clearCode, codeSize);
            codeSize = 3;
            next = clearCode + 2;
            firstAfterClear = true;
        }
    }
    codes.put(endCode, codeSize);
    codes.align();
    const QByteArray& data = codes.bytes();
    for (int at = 0; at < data.size(); at += 255) {
        const int block = qMin(255, data.size() - at);
        gif += char(block);
        gif += data.mid(at, block);
    }
    gif += char(0);
    gif += char(0x3b);
    return gif;
}

QByteArray madeProgressiveJpegWithScans(QSize size, int scans)
{
    QByteArray jpeg = jpegStart(0xc2, size, 1);
    // The AC table: runs of blocks without coefficients (EOB0..EOB14), each
    // a 4-bit code.
    QByteArray acTable(1, '\x10');
    QByteArray counts(16, '\0');
    counts[3] = 15;
    acTable += counts;
    for (int run = 0; run <= 14; ++run)
        acTable += char(run << 4);
    appendJpegSegment(jpeg, 0xc4, acTable);

    const qint64 blocks = blockCount(size);
    appendJpegSegment(jpeg, 0xda, scanHeader(1, 0, 0));
    HighFirstBits dc;
    for (qint64 b = 0; b < blocks; ++b)
        dc.put(0, 1);
    jpeg += dc.finish();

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
    QByteArray acScan;
    appendJpegSegment(acScan, 0xda, scanHeader(1, 1, 63));
    acScan += ac.finish();
    jpeg += acScan.repeated(qMax(0, scans - 1));
    jpeg += QByteArray("\xff\xd9", 2);
    return jpeg;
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

QByteArray smallPng()
{
    return filledPng(QSize(6, 4), QColor(Qt::darkBlue).rgb());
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
    QByteArray packed = qCompress(bytes);
    packed.append(QByteArray(int(length / 4 * 3) - packed.size(), '\0'));
    return QString::fromLatin1(packed.toBase64());
}

} // namespace craftedpictures
