#include "online/answerdecoder.h"

#include <zlib.h>


namespace {

// Output is handed on in steps of this size.
constexpr int answerDecoderStep = 64 * 1024;
// zlib's window bits: 15, plus 16 for the gzip wrapper; negative for bare data.
constexpr int gzipWindowBits = 15 + 16;
constexpr int zlibWindowBits = 15;
constexpr int bareWindowBits = -15;
// A zlib header that fails is found within its first two bytes.
constexpr int answerDecoderHeadBytes = 16;

} // namespace

struct AnswerDecoder::Stream
{
    z_stream z{};
};

AnswerDecoder::AnswerDecoder(Format format)
    : m_stream(std::make_unique<Stream>())
    , m_format(format)
{
}

AnswerDecoder::~AnswerDecoder()
{
    if (m_started)
        inflateEnd(&m_stream->z);
}

std::unique_ptr<AnswerDecoder> AnswerDecoder::forEncoding(const QByteArray& encoding)
{
    const QByteArray name = encoding.trimmed().toLower();
    if (name == "gzip" || name == "x-gzip")
        return std::unique_ptr<AnswerDecoder>(new AnswerDecoder(Format::Gzip));
    if (name == "deflate")
        return std::unique_ptr<AnswerDecoder>(new AnswerDecoder(Format::Deflate));
    return nullptr;
}

bool AnswerDecoder::start(int windowBits)
{
    if (m_started)
        inflateEnd(&m_stream->z);
    m_stream->z = z_stream{};
    m_started = inflateInit2(&m_stream->z, windowBits) == Z_OK;
    return m_started;
}

AnswerDecoder::Result AnswerDecoder::decode(const QByteArray& input, const Sink& sink)
{
    if (m_failed)
        return Result::Damaged;
    if (!m_started && !start(m_format == Format::Gzip ? gzipWindowBits : zlibWindowBits)) {
        m_failed = true;
        return Result::Damaged;
    }
    // Whatever follows the end of the stream is not part of the answer.
    if (m_ended || input.isEmpty())
        return Result::Ok;
    QByteArray data = input;
    const int headBefore = m_head.size();
    if (m_format == Format::Deflate && !m_bare && !m_produced && headBefore < answerDecoderHeadBytes)
        m_head += input.left(answerDecoderHeadBytes - headBefore);
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    char step[answerDecoderStep];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(step);
        z.avail_out = uInt(sizeof step);
        const uInt inputBefore = z.avail_in;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qint64 made = qint64(sizeof step) - z.avail_out;
        if (rc == Z_DATA_ERROR && m_format == Format::Deflate && !m_bare && !m_produced
            && z.total_in <= 2 && headBefore < answerDecoderHeadBytes) {
            // "deflate" means a zlib stream, but some servers send bare
            // deflate data: its first bytes are then no zlib header.
            m_bare = true;
            if (!start(bareWindowBits)) {
                m_failed = true;
                return Result::Damaged;
            }
            // The stream from its start: the earlier pieces, then this one.
            data = m_head.left(headBefore) + input;
            z.next_in = reinterpret_cast<Bytef*>(data.data());
            z.avail_in = uInt(data.size());
            continue;
        }
        const bool stuck = rc == Z_BUF_ERROR && made == 0;
        if (rc != Z_OK && rc != Z_STREAM_END && !stuck) {
            m_failed = true;
            return Result::Damaged;
        }
        if (made > 0) {
            m_produced = true;
            if (!sink(QByteArray(step, int(made)))) {
                m_failed = true;
                return Result::Stopped;
            }
        }
        if (rc == Z_STREAM_END) {
            m_ended = true;
            break;
        }
        // All input taken and nothing held back: wait for the next piece.
        if ((z.avail_in == 0 && z.avail_out != 0) || stuck || (made == 0 && z.avail_in == inputBefore))
            break;
    }
    return Result::Ok;
}
