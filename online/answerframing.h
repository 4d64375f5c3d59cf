#pragma once
// Reads an HTTP/1.x answer as it comes over the line: the status line and
// header fields, then the body as its transfer frames it - by its one
// Content-Length, in chunks up to the last chunk and its trailer, or up to
// the end of the connection when the head names neither. The body reaches
// the caller freed of its framing, not yet decoded of a Content-Encoding.
//
// An answer is whole only when its framing says so: a connection that ends
// before the announced length, before the last chunk or inside the head is
// a cut answer (Problem::Cut), never a short one. Content-Length values
// that differ (in two fields or in one list) make no length: refused.
// What the engine does not read is refused as well: a transfer coding
// other than chunked, a head of more than maxHeadBytes, a chunk line of
// more than maxLineBytes, a malformed status line, field or chunk.
// After a refusal nothing more is taken.

#include <QByteArray>
#include <QList>
#include <QPair>

class AnswerFraming
{
public:
    enum class State { Head, Body, Complete, Broken };
    enum class Problem { None, Head, Lengths, Coding, Chunk, Cut };
    using Fields = QList<QPair<QByteArray, QByteArray>>;

    // The bytes of all heads of one answer (an interim "100 Continue"
    // counts) and of the trailer after the last chunk, line ends counted:
    // real heads are a few kilobytes.
    static constexpr int maxHeadBytes = 64 * 1024;
    // A chunk's size line with its extensions and line end, and the line
    // end after a chunk's data.
    static constexpr int maxLineBytes = 4096;

    // Whether text is a field name (an HTTP token).
    static bool isToken(const QByteArray& text);

    // bodiless: the answer to a HEAD request, which has a head only.
    explicit AnswerFraming(bool bodiless = false);

    // Takes the next bytes from the line; the body's bytes in them are
    // appended to body. Returns how many bytes were taken: all of them,
    // unless the answer became complete or broken on the way (what follows
    // belongs to no answer).
    qint64 take(const char* data, qint64 size, QByteArray& body);
    // The connection has ended: complete when the body runs to its end,
    // else cut (unless the answer was already complete or broken).
    void end();

    State state() const { return m_state; }
    Problem problem() const { return m_problem; }
    // Set once the head is read, before any of the body.
    bool headRead() const { return m_headRead; }
    int status() const { return m_status; }
    const QByteArray& reason() const { return m_reason; }
    // As the server wrote them, in their order; a field folded over
    // several lines is one field.
    const Fields& fields() const { return m_fields; }
    // The length the head announced; -1 without one (chunked, up to the
    // end of the connection, no body).
    qint64 length() const { return m_length; }
    // The body's bytes taken so far.
    qint64 bodyBytes() const { return m_bodyBytes; }

private:
    enum class Step { StatusLine, Field, Length, UntilEnd, ChunkLine, ChunkData, ChunkEnd, Trailer };

    // Collects one line of at most limit bytes with its line end; true
    // when it is whole (m_line then holds it without its line end).
    bool takeLine(const char*& at, const char* end, int limit, Problem tooLong);
    void readStatusLine();
    void readField();
    void headDone();
    void readChunkLine();
    void fail(Problem problem);
    void complete();

    bool m_bodiless;
    State m_state = State::Head;
    Problem m_problem = Problem::None;
    Step m_step = Step::StatusLine;
    QByteArray m_line;
    int m_lineBytes = 0;     // of m_line as it came, its line end counted
    bool m_lineDone = false;  // m_line is whole: the next byte begins another
    int m_headBytes = 0;
    bool m_headRead = false;
    int m_status = 0;
    QByteArray m_reason;
    Fields m_fields;
    qint64 m_length = -1;
    qint64 m_left = 0;  // of the announced length, or of the chunk being read
    qint64 m_bodyBytes = 0;
};
