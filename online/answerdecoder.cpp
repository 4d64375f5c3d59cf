#include "online/answerdecoder.h"

#include <QList>

#include <zlib.h>


namespace answerdecoder {

// Output is handed on in steps of this size.
constexpr int stepBytes = 64 * 1024;
// zlib's window bits: 15, plus 16 for the gzip wrapper; negative for bare data.
constexpr int gzipWindowBits = 15 + 16;
constexpr int zlibWindowBits = 15;
constexpr int bareWindowBits = -15;
// A zlib header that fails is found within its first two bytes.
constexpr int headBytes = 16;
// Far longer than any coding list a server means.
constexpr int shownEncodingChars = 60;

// The codings a header value lists, lower case, without identity (which
// changes nothing).
QList<QByteArray> listedCodings(const QByteArray& encoding)
{
    QList<QByteArray> codings;
    for (const QByteArray& part : encoding.split(',')) {
        const QByteArray name = part.trimmed().toLower();
        if (!name.isEmpty() && name != "identity")
            codings << name;
    }
    return codings;
}

bool isGzipName(const QByteArray& name)
{
    return name == "gzip" || name == "x-gzip";
}

// The characters of a coding name (an HTTP token) and of a list of them.
bool isShownCodingChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArray("!#$%&'*+-.^_`|~, ").contains(c);
}

} // namespace answerdecoder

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

bool AnswerDecoder::isAccepted(const QByteArray& encoding)
{
    return answerdecoder::listedCodings(encoding).isEmpty() || forEncoding(encoding) != nullptr;
}

QString AnswerDecoder::shownName(const QByteArray& encoding)
{
    QString shown;
    for (const char c : encoding.trimmed()) {
        if (shown.size() == answerdecoder::shownEncodingChars) {
            shown += QChar(0x2026);
            break;
        }
        shown += answerdecoder::isShownCodingChar(c) ? QChar::fromLatin1(c) : QChar('?');
    }
    return shown;
}

std::unique_ptr<AnswerDecoder> AnswerDecoder::forEncoding(const QByteArray& encoding)
{
    const QList<QByteArray> codings = answerdecoder::listedCodings(encoding);
    if (codings.size() != 1)
        return nullptr;
    if (answerdecoder::isGzipName(codings.first()))
        return std::unique_ptr<AnswerDecoder>(new AnswerDecoder(Format::Gzip));
    if (codings.first() == "deflate")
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

AnswerDecoder::Result AnswerDecoder::fail()
{
    m_failed = true;
    return Result::Damaged;
}

bool AnswerDecoder::isComplete() const
{
    return !m_failed && (!m_received || m_ended);
}

AnswerDecoder::Result AnswerDecoder::decode(const QByteArray& input, const Sink& sink)
{
    if (m_failed)
        return Result::Damaged;
    if (input.isEmpty())
        return Result::Ok;
    const int windowBits =
        m_format == Format::Gzip ? answerdecoder::gzipWindowBits : answerdecoder::zlibWindowBits;
    if (!m_started && !start(windowBits))
        return fail();
    m_received = true;
    QByteArray data = input;
    const int headBefore = m_head.size();
    if (m_format == Format::Deflate && !m_bare && !m_produced && headBefore < answerdecoder::headBytes)
        m_head += input.left(answerdecoder::headBytes - headBefore);
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    char step[answerdecoder::stepBytes];
    for (;;) {
        if (m_ended) {
            // Input after the end: the next member of a gzip body, or
            // bytes that belong to no stream.
            if (m_format != Format::Gzip || inflateReset(&z) != Z_OK)
                return fail();
            m_ended = false;
        }
        z.next_out = reinterpret_cast<Bytef*>(step);
        z.avail_out = uInt(sizeof step);
        const uInt inputBefore = z.avail_in;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qint64 made = qint64(sizeof step) - z.avail_out;
        if (rc == Z_DATA_ERROR && m_format == Format::Deflate && !m_bare && !m_produced
            && z.total_in <= 2 && headBefore < answerdecoder::headBytes) {
            // "deflate" means a zlib stream, but some servers send bare
            // deflate data: its first bytes are then no zlib header.
            m_bare = true;
            if (!start(answerdecoder::bareWindowBits))
                return fail();
            // The stream from its start: the earlier pieces, then this one.
            data = m_head.left(headBefore) + input;
            z.next_in = reinterpret_cast<Bytef*>(data.data());
            z.avail_in = uInt(data.size());
            continue;
        }
        const bool stuck = rc == Z_BUF_ERROR && made == 0;
        if (rc != Z_OK && rc != Z_STREAM_END && !stuck)
            return fail();
        if (made > 0) {
            m_produced = true;
            if (!sink(QByteArray(step, int(made)))) {
                m_failed = true;
                return Result::Stopped;
            }
        }
        if (rc == Z_STREAM_END) {
            m_ended = true;
            if (z.avail_in == 0)
                break;
            continue;
        }
        // All input taken and nothing held back: wait for the next piece.
        if ((z.avail_in == 0 && z.avail_out != 0) || stuck || (made == 0 && z.avail_in == inputBefore))
            break;
    }
    return Result::Ok;
}
