#include "craftedpictures.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <array>

#include <functional>

namespace craftedpictures {

// Made once per process: the largest takes a few hundred milliseconds.
QByteArray cached(const QByteArray& key, const std::function<QByteArray()>& make)
{
    static QMutex mutex;
    static QHash<QByteArray, QByteArray> made;
    QMutexLocker lock(&mutex);
    auto found = made.constFind(key);
    if (found != made.constEnd())
        return found.value();
    const QByteArray bytes = make();
    made.insert(key, bytes);
    return bytes;
}

QByteArray keyOf(const char* name, QSize a, QSize b = QSize(), int n = 0)
{
    return QByteArray(name) + ' ' + QByteArray::number(a.width()) + 'x' + QByteArray::number(a.height())
        + ' ' + QByteArray::number(b.width()) + 'x' + QByteArray::number(b.height()) + ' '
        + QByteArray::number(n);
}

void putLittle16(QByteArray& out, int value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

void putLittle32(QByteArray& out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += char((value >> shift) & 0xff);
}

void putBig16(QByteArray& out, int value)
{
    out += char((value >> 8) & 0xff);
    out += char(value & 0xff);
}

void putBig32(QByteArray& out, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xff);
}

quint32 crc32(const QByteArray& bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> values{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

// Bits as deflate packs them: each value from its lowest bit on, a
// Huffman code from its highest.
class DeflateBits
{
public:
    void put(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i)
            putBit((value >> i) & 1u);
    }
    void putCode(quint32 code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            putBit((code >> i) & 1u);
    }
    void putZeros(qint64 count)
    {
        m_bits += count;
        grow();
    }
    QByteArray bytes() const { return m_bytes; }

private:
    void putBit(quint32 bit)
    {
        ++m_bits;
        grow();
        if (bit)
            m_bytes[int((m_bits - 1) / 8)] = char(quint8(m_bytes[int((m_bits - 1) / 8)]) | (1u << ((m_bits - 1) % 8)));
    }
    void grow()
    {
        const qint64 size = (m_bits + 7) / 8;
        if (size > m_bytes.size())
            m_bytes.append(int(size - m_bytes.size()), '\0');
    }

    QByteArray m_bytes;
    qint64 m_bits = 0;
};

// The zlib stream of count bytes of value byte, at deflate's densest: one
// block whose codes give the longest copy of the previous byte one bit and
// its distance one bit, so 258 bytes cost two bits (a thousandth).
QByteArray zlibRun(qint64 count, quint8 byte)
{
    DeflateBits bits;
    bits.put(1, 1); // the last block
    bits.put(2, 2); // with codes of its own
    bits.put(286 - 257, 5);
    bits.put(1 - 1, 5);
    // The code lengths' code: 0, 1 and 2 in two bits, the runs of zeros
    // (17, 18) in three; sent in deflate's order up to the last one used.
    static const int order[] = { 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15 };
    int lengthOfLength[19] = {};
    lengthOfLength[0] = lengthOfLength[1] = lengthOfLength[2] = 2;
    lengthOfLength[17] = lengthOfLength[18] = 3;
    bits.put(18 - 4, 4);
    for (int i = 0; i < 18; ++i)
        bits.put(quint32(lengthOfLength[order[i]]), 3);
    const auto lengthCode = [&bits](int symbol) {
        switch (symbol) {
        case 0: bits.putCode(0, 2); break;
        case 1: bits.putCode(1, 2); break;
        case 2: bits.putCode(2, 2); break;
        case 17: bits.putCode(6, 3); break;
        default: bits.putCode(7, 3); break;
        }
    };
    // The literal byte and the end two bits, the longest length one; one
    // distance (1) of one bit.
    int lengths[287] = {};
    lengths[byte] = 2;
    lengths[256] = 2;
    lengths[285] = 1;
    lengths[286] = 1;
    for (int i = 0; i < 287;) {
        if (lengths[i] != 0) {
            lengthCode(lengths[i]);
            ++i;
            continue;
        }
        int run = 0;
        while (i + run < 287 && lengths[i + run] == 0)
            ++run;
        i += run;
        while (run > 0) {
            if (run >= 11) {
                const int take = qMin(run, 138);
                lengthCode(18);
                bits.put(quint32(take - 11), 7);
                run -= take;
            } else if (run >= 3) {
                lengthCode(17);
                bits.put(quint32(run - 3), 3);
                run = 0;
            } else {
                lengthCode(0);
                --run;
            }
        }
    }
    // Canonical codes: 285 "0", the byte "10", the end "11"; distance "0".
    if (count > 0) {
        bits.putCode(2, 2);
        const qint64 rest = count - 1;
        bits.putZeros(2 * (rest / 258));
        for (qint64 i = 0; i < rest % 258; ++i)
            bits.putCode(2, 2);
    }
    bits.putCode(3, 2);

    QByteArray out("\x78\x01", 2);
    out += bits.bytes();
    // Adler-32 of count equal bytes, by its sums' closed forms.
    constexpr quint64 modulus = 65521;
    const quint64 n = quint64(count);
    const quint64 triangle = (n % 2 == 0) ? ((n / 2) % modulus) * ((n + 1) % modulus) % modulus
                                          : (n % modulus) * (((n + 1) / 2) % modulus) % modulus;
    const quint64 s1 = (1 + (n % modulus) * byte) % modulus;
    const quint64 s2 = (n % modulus + triangle * byte) % modulus;
    putBig32(out, quint32((s2 << 16) | s1));
    return out;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    putBig32(out, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out += body;
    putBig32(out, crc32(body));
    return out;
}

// A PNG of size, 8 bits a channel, every byte zero (black, transparent
// with alpha); extra chunks before its data.
QByteArray zeroPng(QSize size, int colourType, int channels, const QByteArray& extraChunks = QByteArray())
{
    QByteArray header;
    putBig32(header, quint32(size.width()));
    putBig32(header, quint32(size.height()));
    header += char(8);
    header += char(colourType);
    header += QByteArray(3, '\0');
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += pngChunk("IHDR", header);
    out += extraChunks;
    const qint64 raw = qint64(size.height()) * (1 + qint64(size.width()) * channels);
    out += pngChunk("IDAT", zlibRun(raw, 0));
    out += pngChunk("IEND", QByteArray());
    return out;
}

// JPEG bits: a code from its highest bit on, a 0xff byte followed by a
// zero, the last byte filled with ones.
class JpegBits
{
public:
    void put(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = quint8((m_byte << 1) | ((value >> i) & 1u));
            if (++m_filled == 8)
                flush();
        }
    }
    void putZeros(qint64 count)
    {
        while (count > 0 && m_filled != 0) {
            put(0, 1);
            --count;
        }
        m_bytes.append(int(count / 8), '\0');
        put(0, int(count % 8));
    }
    QByteArray finish()
    {
        while (m_filled != 0)
            put(1, 1);
        return m_bytes;
    }

private:
    void flush()
    {
        m_bytes += char(m_byte);
        if (m_byte == 0xff)
            m_bytes += '\0';
        m_byte = 0;
        m_filled = 0;
    }

    QByteArray m_bytes;
    quint8 m_byte = 0;
    int m_filled = 0;
};

QByteArray jpegSegment(quint8 marker, const QByteArray& data)
{
    QByteArray out;
    out += char(0xff);
    out += char(marker);
    putBig16(out, data.size() + 2);
    return out + data;
}

// A quantisation table of ones.
QByteArray jpegQuantisation()
{
    return jpegSegment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
}

// A Huffman table of one symbol with the one-bit code "0".
QByteArray jpegOneSymbolTable(quint8 classAndId, quint8 symbol)
{
    QByteArray data;
    data += char(classAndId);
    data += char(1);
    data += QByteArray(15, '\0');
    data += char(symbol);
    return jpegSegment(0xc4, data);
}

QByteArray jpegFrame(quint8 marker, QSize size, const QByteArray& components)
{
    QByteArray data;
    data += char(8);
    putBig16(data, size.height());
    putBig16(data, size.width());
    data += char(components.size() / 3);
    data += components;
    return jpegSegment(marker, data);
}

QByteArray jpegScan(const QByteArray& components, int start, int end)
{
    QByteArray data;
    data += char(components.size() / 2);
    data += components;
    data += char(start);
    data += char(end);
    data += char(0);
    return jpegSegment(0xda, data);
}

} // namespace craftedpictures

QByteArray craftedpictures::pngWithTextChunks(int chunks, int textBytesEach)
{
    return cached(keyOf("png text", QSize(chunks, textBytesEach)), [=] {
        QByteArray text("Comment");
        text += '\0';
        text += '\0'; // compressed by deflate
        text += zlibRun(textBytesEach, 'x');
        const QByteArray chunk = pngChunk("zTXt", text);
        QByteArray all;
        for (int i = 0; i < chunks; ++i)
            all += chunk;
        return zeroPng(QSize(1, 1), 2, 3, all);
    });
}

QByteArray craftedpictures::icoWithPng(QSize directorySize, QSize pngSize)
{
    return cached(keyOf("ico png", directorySize, pngSize), [=] {
        const QByteArray png = zeroPng(pngSize, 6, 4);
        QByteArray out;
        putLittle16(out, 0);
        putLittle16(out, 1); // an icon
        putLittle16(out, 1); // one entry
        // 0 states 256.
        out += char(directorySize.width() >= 256 ? 0 : directorySize.width());
        out += char(directorySize.height() >= 256 ? 0 : directorySize.height());
        out += char(0); // no palette
        out += char(0);
        putLittle16(out, 1); // planes
        putLittle16(out, 32); // bits a pixel
        putLittle32(out, quint32(png.size()));
        putLittle32(out, 22); // offset: header 6, one entry 16
        return out + png;
    });
}

QByteArray craftedpictures::gifFrameBeyondScreen(QSize screen, QSize frame)
{
    return cached(keyOf("gif frame", screen, frame), [=] {
        QByteArray out("GIF89a");
        putLittle16(out, screen.width());
        putLittle16(out, screen.height());
        out += char(0x80); // a colour table of two entries
        out += char(0);
        out += char(0);
        out += char((gifColour >> 16) & 0xff);
        out += char((gifColour >> 8) & 0xff);
        out += char(gifColour & 0xff);
        out += QByteArray("\xff\xff\xff", 3);
        out += char(0x2c);
        putLittle16(out, 0);
        putLittle16(out, 0);
        putLittle16(out, frame.width());
        putLittle16(out, frame.height());
        out += char(0);
        out += char(2); // the smallest code size

        // The codes: after the first pixel each code is the next free
        // one, a string one longer than the last, until the table is
        // full; then its longest string again and again.
        QByteArray codes;
        quint32 pending = 0;
        int pendingBits = 0;
        const auto code = [&](int value, int width) {
            pending |= quint32(value) << pendingBits;
            pendingBits += width;
            while (pendingBits >= 8) {
                codes += char(pending & 0xff);
                pending >>= 8;
                pendingBits -= 8;
            }
        };
        constexpr int clear = 4;
        constexpr int end = 5;
        constexpr qint64 maxCodeBytes = 1024 * 1024;
        const qint64 pixels = qint64(frame.width()) * frame.height();
        int width = 3;
        int next = 6;
        // Every code after the first adds an entry while the table has
        // room; the codes widen as the decoder's do.
        const auto entry = [&](int value) {
            code(value, width);
            if (next < 4096 && ++next == (1 << width) && width < 12)
                ++width;
        };
        code(clear, width);
        code(0, width);
        qint64 produced = 1;
        while (next < 4096 && produced + (next - 4) <= pixels) {
            produced += next - 4;
            entry(next);
        }
        if (next == 4096) {
            constexpr int longest = 4095 - 4;
            while (codes.size() < maxCodeBytes && produced + longest <= pixels) {
                code(4095, width);
                produced += longest;
            }
        }
        // The rest pixel by pixel, up to the frame's end.
        while (codes.size() < maxCodeBytes && produced < pixels) {
            entry(0);
            ++produced;
        }
        code(end, width);
        if (pendingBits > 0)
            codes += char(pending & 0xff);
        for (int at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out += char(block.size());
            out += block;
        }
        out += char(0);
        out += char(0x3b);
        return out;
    });
}

QByteArray craftedpictures::progressiveJpegWithScans(QSize size, int scans)
{
    return cached(keyOf("jpeg scans", size, QSize(), scans), [=] {
        QByteArray out("\xff\xd8", 2);
        out += jpegQuantisation();
        out += jpegFrame(0xc2, size, QByteArray("\x01\x11\x00", 3));
        out += jpegOneSymbolTable(0x00, 0x00); // DC: no difference
        out += jpegOneSymbolTable(0x10, 0xe0); // AC: a run of end-of-bands
        const QByteArray component("\x01\x00", 2);
        const qint64 blocks = qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
        out += jpegScan(component, 0, 0);
        JpegBits dc;
        dc.putZeros(blocks);
        out += dc.finish();
        // Each scan of the AC coefficients ends the bands of 32,767
        // blocks a code ("0" and fourteen bits).
        JpegBits ac;
        for (qint64 done = 0; done < blocks; done += 32767) {
            ac.put(0, 1);
            ac.put(0x3fff, 14);
        }
        const QByteArray acScan = jpegScan(component, 1, 63) + ac.finish();
        for (int i = 1; i < scans; ++i)
            out += acScan;
        out += QByteArray("\xff\xd9", 2);
        return out;
    });
}

QByteArray craftedpictures::bmpTopDown(QSize size)
{
    return cached(keyOf("bmp top-down", size), [=] {
        const int rowBytes = (size.width() * 3 + 3) / 4 * 4;
        const quint32 pixelBytes = quint32(rowBytes) * quint32(size.height());
        QByteArray out("BM");
        putLittle32(out, 54 + pixelBytes);
        putLittle32(out, 0);
        putLittle32(out, 54);
        putLittle32(out, 40);
        putLittle32(out, quint32(size.width()));
        putLittle32(out, quint32(-size.height()));
        putLittle16(out, 1);
        putLittle16(out, 24);
        putLittle32(out, 0); // no compression
        putLittle32(out, pixelBytes);
        putLittle32(out, 2835);
        putLittle32(out, 2835);
        putLittle32(out, 0);
        putLittle32(out, 0);
        QByteArray row;
        for (int x = 0; x < size.width(); ++x) {
            row += char(bmpTopDownColour & 0xff);
            row += char((bmpTopDownColour >> 8) & 0xff);
            row += char((bmpTopDownColour >> 16) & 0xff);
        }
        row += QByteArray(rowBytes - row.size(), '\0');
        for (int y = 0; y < size.height(); ++y)
            out += row;
        return out;
    });
}

QByteArray craftedpictures::legalJpeg(QSize size)
{
    return cached(keyOf("jpeg", size), [=] {
        QByteArray out("\xff\xd8", 2);
        out += jpegQuantisation();
        out += jpegFrame(0xc0, size, QByteArray("\x01\x22\x00\x02\x11\x00\x03\x11\x00", 9));
        out += jpegOneSymbolTable(0x00, 0x00); // DC: no difference
        out += jpegOneSymbolTable(0x10, 0x00); // AC: end of block
        out += jpegScan(QByteArray("\x01\x00\x02\x00\x03\x00", 6), 0, 63);
        // Four luminance blocks and two of colour a unit of 16 x 16, each
        // block "0" "0".
        const qint64 units = qint64((size.width() + 15) / 16) * ((size.height() + 15) / 16);
        JpegBits data;
        data.putZeros(units * 6 * 2);
        out += data.finish();
        out += QByteArray("\xff\xd9", 2);
        return out;
    });
}

QByteArray craftedpictures::legalPng(QSize size)
{
    return cached(keyOf("png", size), [=] { return zeroPng(size, 2, 3); });
}
