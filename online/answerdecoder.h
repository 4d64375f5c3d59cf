#pragma once
// Undoes the content encoding of an answer (gzip or deflate) while it
// arrives, never producing more than the caller has room for: a few
// kilobytes of a crafted stream can expand to gigabytes. The toolkit's own
// decompression knows no such bound, so the engine asks for compressed
// answers itself and decodes them here.

#include <QByteArray>

#include <functional>
#include <memory>

class AnswerDecoder
{
public:
    enum class Result { Ok, Stopped, Damaged };
    // Takes one decoded piece of at most 64 KB; false stops the decoding.
    using Sink = std::function<bool(const QByteArray& piece)>;

    ~AnswerDecoder();

    // The decoder for a Content-Encoding header value; null where the body
    // is taken as it comes (no encoding, identity, or one not asked for).
    static std::unique_ptr<AnswerDecoder> forEncoding(const QByteArray& encoding);

    // Decodes the next piece of the body into sink, a small piece at a
    // time, so that a piece expanding a thousandfold is never held whole.
    // Stopped when the sink refused a piece, Damaged for data that is no
    // such stream; after either, nothing more is decoded.
    Result decode(const QByteArray& input, const Sink& sink);

private:
    enum class Format { Gzip, Deflate };
    explicit AnswerDecoder(Format format);
    bool start(int windowBits);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    Format m_format;
    bool m_started = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_produced = false;
    bool m_bare = false;
    // The first bytes, until something is produced: read again as bare
    // deflate data when they are no zlib stream.
    QByteArray m_head;
};
