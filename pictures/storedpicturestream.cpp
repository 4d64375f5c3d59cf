/*
 * Undoes the Base64 of a stored picture value one part at a time into a fixed buffer, and inflates
 * the packed bytes with zlib into pieces handed to the caller's take. unpack reads the first four
 * packed bytes as a big-endian length and judges it against maxBytes before it builds an
 * Inflation. It then feeds each undone part to that Inflation, which caps the output at the stated
 * length and checks that the stream ends exactly there. statedBytes and packedBytes walk the text
 * the same way to give the length or the packed size without inflating anything.
 */
#include "pictures/storedpicturestream.h"

#include "pictures/base64undoing.h"

#include <zlib.h>

#include <cstddef>
#include <memory>

namespace storedpicturestream {

// The characters of the text undone at a time; the first part of a
// short head, a few more than its packed bytes take.
constexpr int textPart = 64 * 1024;
// 4096 characters undo to at most 3072 packed bytes, so inflation can start without first undoing
// a whole 64K part.
constexpr int headTextPart = 4 * 1024;

// The packed bytes, inflated into pieces that go to take.
class Inflation
{
public:
    enum class Step { NeedMore, Ended, Damaged, Stopped };

    Inflation(qint64 stated, const std::function<bool(const char*, int)>& take, int firstPieceBytes)
        : m_stated(stated)
        , m_take(take)
        , m_piece(StoredPictureStream::pieceBytes, Qt::Uninitialized)
        , m_pieceLength(firstPieceBytes)
    {
        // When init fails, m_ready stays false, and feed then answers Damaged on every call.
        m_ready = inflateInit(&m_stream) == Z_OK;
    }
    ~Inflation() { inflateEnd(&m_stream); }
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;

    // Inflates what is given and what zlib still holds, until it needs more.
    Step feed(const char* data, int length)
    {
        if (!m_ready)
            return Step::Damaged;
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream.avail_in = uInt(length);
        for (;;) {
            // left bounds the output, so the stream can never write more than its stated length.
            const qint64 left = m_stated - m_total;
            if (left <= 0) {
                // The stated length is reached: the stream must end here.
                char probe = 0;
                // A one-byte probe tells an exact end (Z_STREAM_END with nothing written) from
                // surplus output, which would fill the probe and count as Damaged.
                m_stream.next_out = reinterpret_cast<Bytef*>(&probe);
                m_stream.avail_out = 1;
                const int rc = inflate(&m_stream, Z_NO_FLUSH);
                if (rc == Z_STREAM_END && m_stream.avail_out == 1)
                    return Step::Ended;
                // Input is spent and nothing was produced: the end may still come with the next
                // part.
                if (rc == Z_BUF_ERROR && m_stream.avail_in == 0 && m_stream.avail_out == 1)
                    return Step::NeedMore;
                return Step::Damaged;
            }
            // room is the smaller of what the stated length still allows and what is free in the
            // piece; for example, 100 left and 40000 free gives 100.
            const int room = int(qMin<qint64>(left, m_pieceLength - m_filled));
            m_stream.next_out = reinterpret_cast<Bytef*>(m_piece.data() + m_filled);
            m_stream.avail_out = uInt(room);
            const int rc = inflate(&m_stream, Z_NO_FLUSH);
            const int produced = room - int(m_stream.avail_out);
            m_filled += produced;
            m_total += produced;
            // A full piece is handed on before the return code is judged, so output written in the
            // same call as the stream's end is not lost.
            if (m_filled == m_pieceLength && !handOn())
                return Step::Stopped;
            if (rc == Z_STREAM_END)
                return Step::Ended;
            // With the input spent, Z_BUF_ERROR means no progress for want of input, not damage.
            if (rc == Z_BUF_ERROR && m_stream.avail_in == 0)
                return Step::NeedMore;
            if (rc != Z_OK)
                return Step::Damaged;
            // The input is spent and room is left over: zlib has nothing more to give until the
            // next part arrives.
            if (m_stream.avail_in == 0 && produced < room)
                return Step::NeedMore;
        }
    }

    // Hands on the last piece; false when take stopped.
    bool finish() { return m_filled == 0 || handOn(); }

private:
    bool handOn()
    {
        const int filled = m_filled;
        m_filled = 0;
        // After the first piece, which may be only headPieceBytes long, every piece uses the whole
        // pieceBytes buffer.
        m_pieceLength = m_piece.size();
        return m_take(m_piece.constData(), filled);
    }

    const qint64 m_stated;
    const std::function<bool(const char*, int)>& m_take;
    z_stream m_stream {};
    bool m_ready = false;
    QByteArray m_piece;
    // The length of the piece being filled (the first may be shorter).
    int m_pieceLength;
    int m_filled = 0;
    qint64 m_total = 0;
};

} // namespace storedpicturestream

qint64 StoredPictureStream::statedBytes(const QByteArray& storedText)
{
    // Undone a few characters at a time: characters outside the alphabet
    // are passed over, so the four bytes may lie past the eighth.
    constexpr int part = 8;
    unsigned char head[4] = {0, 0, 0, 0};
    int headBytes = 0;
    Base64Undoing undoing;
    const auto* text = reinterpret_cast<const unsigned char*>(storedText.constData());
    // Parts of 8 characters keep the walk short, since the head lies at the start, and the loop
    // stops once four bytes are gathered.
    for (int at = 0; at < storedText.size() && headBytes < 4; at += part) {
        unsigned char out[part / 4 * 3 + 3];
        const int length = int(qMin<qint64>(part, storedText.size() - at));
        const int written = int(undoing.undo(text + at, std::size_t(length), out));
        for (int from = 0; headBytes < 4 && from < written; ++from)
            head[headBytes++] = out[from];
    }
    if (headBytes < 4)
        return -1;
    // The length is big-endian, as unpack reads it: bytes 00 00 01 00 state 256.
    return qint64((quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8) | quint32(head[3]));
}

qint64 StoredPictureStream::packedBytes(const QByteArray& storedText)
{
    QByteArray packed(storedpicturestream::textPart / 4 * 3 + 3, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(packed.data());
    const auto* text = reinterpret_cast<const unsigned char*>(storedText.constData());
    Base64Undoing undoing;
    qint64 bytes = 0;
    // The undone bytes are only counted, and each part overwrites the last in the one buffer.
    for (int at = 0; at < storedText.size(); at += storedpicturestream::textPart) {
        const int length = int(qMin<qint64>(storedpicturestream::textPart, storedText.size() - at));
        bytes += qint64(undoing.undo(text + at, std::size_t(length), out));
    }
    return bytes;
}

StoredPictureStream::Outcome StoredPictureStream::unpack(const QByteArray& storedText, qint64 maxBytes,
                                                         const std::function<bool(const char*, int)>& take,
                                                         bool shortHead)
{
    using storedpicturestream::Inflation;
    // The first four packed bytes state the picture's length.
    unsigned char head[4] = {0, 0, 0, 0};
    int headBytes = 0;
    std::unique_ptr<Inflation> inflation;
    Inflation::Step step = Inflation::Step::NeedMore;
    QByteArray packed(storedpicturestream::textPart / 4 * 3 + 3, Qt::Uninitialized);
    Base64Undoing undoing;
    const auto* text = reinterpret_cast<const unsigned char*>(storedText.constData());
    // The loop stops as soon as the inflation no longer asks for more, so the rest of the text is
    // never undone.
    for (int at = 0; at < storedText.size() && step == Inflation::Step::NeedMore;) {
        const int part = shortHead && at == 0 ? storedpicturestream::headTextPart : storedpicturestream::textPart;
        const int end = int(qMin<qint64>(storedText.size(), qint64(at) + part));
        auto* out = reinterpret_cast<unsigned char*>(packed.data());
        const int written = int(undoing.undo(text + at, std::size_t(end - at), out));
        at = end;
        int from = 0;
        // The head bytes may straddle parts; whatever follows them in this part goes to the
        // inflation.
        while (headBytes < 4 && from < written)
            head[headBytes++] = out[from++];
        if (headBytes < 4)
            continue;
        if (!inflation) {
            const quint32 stated = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8)
                | quint32(head[3]);
            // A stated length of 0 is the value of no picture, as RecordPicture::settle treats it
            // too.
            if (stated == 0)
                return Outcome::NoPicture;
            // The stated length is judged before anything is allocated or inflated: for example, a
            // stated 40 MB with a maxBytes of 32 MB is Damaged at once.
            if (qint64(stated) > maxBytes)
                return Outcome::Damaged;
            inflation = std::make_unique<Inflation>(qint64(stated), take, shortHead ? headPieceBytes : pieceBytes);
        }
        step = inflation->feed(packed.constData() + from, written - from);
    }
    if (!inflation)
        return headBytes == 0 ? Outcome::NoPicture : Outcome::Damaged;
    // What zlib still holds once the text is spent.
    if (step == Inflation::Step::NeedMore)
        step = inflation->feed(nullptr, 0);
    switch (step) {
    // Ended still needs the last partial piece handed on, and take may refuse it.
    case Inflation::Step::Ended: return inflation->finish() ? Outcome::Whole : Outcome::Stopped;
    case Inflation::Step::Stopped: return Outcome::Stopped;
    case Inflation::Step::NeedMore:
    // The input ran out before the stream ended, so the picture is cut short.
    case Inflation::Step::Damaged: break;
    }
    return Outcome::Damaged;
}
