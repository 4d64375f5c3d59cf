#pragma once
// Undoes the content encoding of an answer (gzip or deflate) while it
// arrives, never producing more than the caller has room for: a few
// kilobytes of a crafted stream can expand to gigabytes. libcurl's own
// decompression knows no such bound, so the wire (CurlWire) hands the body
// on as it travelled, and the engine asks for compressed answers itself
// and decodes them here.
//
// A compressed stream says where it ends; an answer whose stream has not
// ended when the body is over was cut short, however the transfer framed
// it, and isComplete() says so. A gzip body may hold several members one
// after another (they make one answer); anything else after the end of the
// stream is no such stream, and is refused as damaged.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class AnswerDecoder
{
public:
    enum class Result { Ok, Stopped, Damaged };
    // Takes one decoded piece of at most 64 KB; false stops the decoding.
    using Sink = std::function<bool(const QByteArray& piece)>;

    ~AnswerDecoder();

    // Whether a Content-Encoding header value names only what the engine
    // asks for: nothing, identity, or one gzip or deflate coding. Two
    // headers arrive joined by a comma, as one list.
    static bool isAccepted(const QByteArray& encoding);
    // The header value as it may be shown in a message: the characters a
    // coding name may have, cut to a sensible length.
    static QString shownName(const QByteArray& encoding);
    // The decoder for an accepted Content-Encoding header value; null where
    // the body is taken as it comes (no coding, identity) and for a value
    // that is not accepted.
    static std::unique_ptr<AnswerDecoder> forEncoding(const QByteArray& encoding);

    // Decodes the next piece of the body into sink, a small piece at a
    // time, so that a piece expanding a thousandfold is never held whole.
    // Stopped when the sink refused a piece, Damaged for data that is no
    // such stream or follows its end; after either, nothing more is decoded.
    Result decode(const QByteArray& input, const Sink& sink);
    // After the whole body: true when its stream ended, or when there was
    // no body at all.
    bool isComplete() const;

private:
    enum class Format { Gzip, Deflate };
    explicit AnswerDecoder(Format format);
    bool start(int windowBits);
    Result fail();

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    Format m_format;
    bool m_started = false;
    bool m_received = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_produced = false;
    bool m_bare = false;
    // The first bytes, until something is produced: read again as bare
    // deflate data when they are no zlib stream.
    QByteArray m_head;
};
