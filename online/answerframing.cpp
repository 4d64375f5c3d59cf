/*
 * Reads an HTTP/1.x answer as it arrives. take() consumes bytes, gathering head lines up to the
 * empty line, then passes body bytes to the caller according to the framing the head chose:
 * chunked, a Content-Length, or until the connection ends. end() decides, once the input stops,
 * whether the answer was complete. State says whether the head or the body is being read or the
 * answer is complete or broken; Step says which line or data comes next. Every line counts against
 * a limit, so an endless head or chunk line fails instead of growing.
 */
#include "online/answerframing.h"

#include <cstring>

namespace answerframing {

// Digits enough for any length a file system holds, few enough that the
// value cannot overflow.
constexpr int maxLengthDigits = 18;
// 15 hex digits make at most 60 bits, so size * 16 + value stays within qint64; 18 decimal digits
// also stay below its maximum.
constexpr int maxChunkSizeDigits = 15;

bool isDigits(const QByteArray& text)
{
    // Refusing an empty text or more than 18 characters keeps toLongLong within range; the same
    // check validates the three status digits.
    if (text.isEmpty() || text.size() > maxLengthDigits)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that ends the chunk size.
    return -1;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The characters of a field name (an HTTP token).
bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}


// The items of a comma-separated field value, each trimmed.
QList<QByteArray> items(const QByteArray& value)
{
    QList<QByteArray> found;
    for (const QByteArray& part : value.split(','))
        found << part.trimmed();
    return found;
}

} // namespace answerframing

bool AnswerFraming::isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        // NUL is tested separately because strchr finds the string's terminator, so
        // isTokenChar('\0') would return true.
        if (c == '\0' || !answerframing::isTokenChar(c))
            return false;
    }
    return true;
}

AnswerFraming::AnswerFraming(bool bodiless)
    : m_bodiless(bodiless)
{
}

qint64 AnswerFraming::take(const char* data, qint64 size, QByteArray& body)
{
    const char* at = data;
    const char* const end = data + size;
    // The loop stops when the input is used up or the answer is complete or broken. The count
    // returned tells the caller how many bytes were taken, so any bytes after a complete answer
    // remain with the caller.
    while (at < end && (m_state == State::Head || m_state == State::Body)) {
        switch (m_step) {
        case Step::StatusLine:
        case Step::Field:
        case Step::Trailer: {
            // Head and trailer lines share what is left of maxHeadBytes. false means the line is
            // not finished yet, or too long and now broken; the loop condition tells the two
            // apart.
            if (!takeLine(at, end, maxHeadBytes - m_headBytes, Problem::Head))
                break;
            m_headBytes += m_lineBytes;
            if (m_step == Step::StatusLine)
                readStatusLine();
            else if (m_step == Step::Trailer) {
                // The trailer's fields say nothing the engine reads.
                if (m_line.isEmpty())
                    complete();
            } else if (m_line.isEmpty())
                headDone();
            else
                readField();
            break;
        }
        case Step::Length:
        case Step::ChunkData: {
            // At most what the body still lacks, so the bytes of the next chunk line or a
            // following answer are not swallowed.
            const qint64 piece = qMin<qint64>(m_left, end - at);
            body.append(at, int(piece));
            at += piece;
            m_left -= piece;
            m_bodyBytes += piece;
            if (m_left == 0) {
                if (m_step == Step::Length)
                    complete();
                else
                    m_step = Step::ChunkEnd;
            }
            break;
        }
        case Step::UntilEnd: {
            // Without a length everything belongs to the body until end().
            body.append(at, int(end - at));
            m_bodyBytes += end - at;
            at = end;
            break;
        }
        case Step::ChunkLine:
            if (!takeLine(at, end, maxLineBytes, Problem::Chunk))
                break;
            readChunkLine();
            break;
        case Step::ChunkEnd:
            if (!takeLine(at, end, maxLineBytes, Problem::Chunk))
                break;
            // A chunk's data is followed by its line end and nothing else.
            if (m_line.isEmpty())
                m_step = Step::ChunkLine;
            else
                fail(Problem::Chunk);
            break;
        }
    }
    return at - data;
}

// Only an answer read until the connection's end is complete when the input stops; one still in
// its head or inside a framed body was cut short.
void AnswerFraming::end()
{
    if (m_state == State::Body && m_step == Step::UntilEnd)
        complete();
    else if (m_state == State::Head || m_state == State::Body)
        fail(Problem::Cut);
}

bool AnswerFraming::takeLine(const char*& at, const char* end, int limit, Problem tooLong)
{
    // The previous line is cleared only when a new one begins, so a line split over several pieces
    // keeps its first part.
    if (m_lineDone) {
        m_line.clear();
        m_lineBytes = 0;
        m_lineDone = false;
    }
    const char* newline = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
    const char* stop = newline ? newline + 1 : end;
    // Counted with its line end.
    if (m_lineBytes + (stop - at) > limit) {
        fail(tooLong);
        return false;
    }
    m_lineBytes += stop - at;
    m_line.append(at, int(stop - at));
    at = stop;
    if (!newline)
        return false;
    m_lineDone = true;
    // Drops the LF.
    m_line.chop(1);
    // Lines end in CR LF; a bare LF is read as well, as every client does.
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return true;
}

void AnswerFraming::readStatusLine()
{
    // "HTTP/1.1 200 OK": the version, a three-digit status, the reason.
    const QByteArray& line = m_line;
    // Needs "HTTP/1." plus a digit and a blank, three status characters at 9 to 11, then the end
    // of the line or a blank: "HTTP/1.1 200" with no reason is accepted. A status that begins with
    // 0 is refused.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || line.at(7) < '0' || line.at(7) > '9'
        || line.at(8) != ' ' || (line.size() > 12 && line.at(12) != ' ')) {
        fail(Problem::Head);
        return;
    }
    const QByteArray code = line.mid(9, 3);
    if (!answerframing::isDigits(code) || code.at(0) == '0') {
        fail(Problem::Head);
        return;
    }
    m_status = code.toInt();
    m_reason = line.mid(13);
    m_fields.clear();
    m_step = Step::Field;
}

void AnswerFraming::readField()
{
    // A line that begins with a blank goes on with the field before.
    if (answerframing::isBlank(m_line.at(0))) {
        // A continuation before any field is refused; otherwise it is joined to the last value
        // with one space.
        if (m_fields.isEmpty()) {
            fail(Problem::Head);
            return;
        }
        QByteArray& value = m_fields.last().second;
        const QByteArray more = m_line.trimmed();
        if (!more.isEmpty())
            value += (value.isEmpty() ? QByteArray() : QByteArray(" ")) + more;
        return;
    }
    const int colon = m_line.indexOf(':');
    // A missing colon or one at position 0 gives an empty name, which isToken refuses.
    const QByteArray name = colon > 0 ? m_line.left(colon) : QByteArray();
    if (!isToken(name)) {
        fail(Problem::Head);
        return;
    }
    m_fields.append({ name, m_line.mid(colon + 1).trimmed() });
}

void AnswerFraming::headDone()
{
    // m_headBytes is not reset here, so all interim heads and the final head share one
    // maxHeadBytes.
    if (m_status < 200) {
        // An interim answer ("100 Continue"); the real one follows. No
        // change of protocol was asked for.
        if (m_status == 101) {
            fail(Problem::Head);
            return;
        }
        m_fields.clear();
        m_reason.clear();
        m_step = Step::StatusLine;
        return;
    }
    m_headRead = true;
    bool coded = false;
    QList<QByteArray> codings;
    QList<QByteArray> lengths;
    for (const auto& field : qAsConst(m_fields)) {
        if (field.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            coded = true;
            for (const QByteArray& item : answerframing::items(field.second)) {
                if (!item.isEmpty())
                    codings << item.toLower();
            }
        } else if (field.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            lengths << answerframing::items(field.second);
        }
    }
    // These answers end with their head whatever their fields say.
    if (m_bodiless || m_status == 204 || m_status == 304) {
        complete();
        return;
    }
    m_state = State::Body;
    // The transfer coding decides over a length (which may be left over
    // from before the coding); the engine reads chunked alone.
    if (coded) {
        // Exactly one item, "chunked", is accepted: "gzip, chunked" fails, and so does an empty
        // Transfer-Encoding value, which leaves the list empty.
        if (codings != QList<QByteArray> { QByteArrayLiteral("chunked") })
            fail(Problem::Coding);
        else
            m_step = Step::ChunkLine;
        return;
    }
    if (!lengths.isEmpty()) {
        qint64 length = -1;
        // Every Content-Length value, whether in one field or in several, must be digits and all
        // must agree: "5, 5" gives 5, while "5, 6" or "" fails.
        for (const QByteArray& item : qAsConst(lengths)) {
            const qint64 value = answerframing::isDigits(item) ? item.toLongLong() : -1;
            if (value < 0 || (length >= 0 && value != length)) {
                fail(Problem::Lengths);
                return;
            }
            length = value;
        }
        m_length = length;
        m_left = length;
        m_step = Step::Length;
        // Completed at once: with nothing left, take() would never reach the Length step again,
        // and end() would report the answer as cut.
        if (length == 0)
            complete();
        return;
    }
    // Neither a coding nor a length: the body lasts until the connection ends.
    m_step = Step::UntilEnd;
}

void AnswerFraming::readChunkLine()
{
    // "1a2b", perhaps followed by blanks and ";extension".
    qint64 size = 0;
    int digits = 0;
    for (; digits < m_line.size(); ++digits) {
        const int value = answerframing::hexValue(m_line.at(digits));
        if (value < 0)
            break;
        // A 16th hex digit is refused before it is multiplied in, which keeps size from
        // overflowing.
        if (digits == answerframing::maxChunkSizeDigits) {
            fail(Problem::Chunk);
            return;
        }
        size = size * 16 + value;
    }
    int rest = digits;
    while (rest < m_line.size() && answerframing::isBlank(m_line.at(rest)))
        ++rest;
    // "1a ;ext" passes and "1a x" fails; a line without any hex digit, including an empty line,
    // fails too.
    if (digits == 0 || (rest < m_line.size() && m_line.at(rest) != ';')) {
        fail(Problem::Chunk);
        return;
    }
    // A size of 0 marks the last chunk; trailer lines up to an empty line follow.
    if (size == 0) {
        m_step = Step::Trailer;
        return;
    }
    m_left = size;
    m_step = Step::ChunkData;
}

void AnswerFraming::fail(Problem problem)
{
    // Broken ends take()'s loop, and end() then changes nothing; m_problem says why.
    m_state = State::Broken;
    m_problem = problem;
}

void AnswerFraming::complete()
{
    m_state = State::Complete;
}
