// The reading of an HTTP answer off the line: where its body ends (length,
// chunks, end of connection, none), what is refused, the bounds of head and
// chunk lines exactly at their limits, and that the bytes give the same
// answer however the line splits them.

#include "testmain.h"

#include "online/answerframing.h"

using State = AnswerFraming::State;
using Problem = AnswerFraming::Problem;

// Registering both enumerations with Qt's meta-type system lets QTest columns hold them and QFETCH
// read them back; without it addColumn<State> and QFETCH(State, …) would not compile.
Q_DECLARE_METATYPE(AnswerFraming::State)
Q_DECLARE_METATYPE(AnswerFraming::Problem)

namespace test_answerframing {

// Builds a status line, a fixed Server field, the given fields and the blank line, then the body.
// Each field must bring its own CRLF: for fields "Content-Length: 5\r\n" and body "hello" the head
// ends at the blank line and exactly five bytes follow.
QByteArray answer(const QByteArray& fields, const QByteArray& body, const QByteArray& status = "200 OK")
{
    return "HTTP/1.1 " + status + "\r\nServer: loop\r\n" + fields + "\r\n" + body;
}

// What an answer read through gives: its state, problem, status, body and
// how many of its bytes were taken.
struct Read
{
    // Head is the starting value, and readThrough forces it back on a body-count mismatch; no row
    // expects a read to end in Head, so either case fails the comparison.
    State state = State::Head;
    Problem problem = Problem::None;
    int status = 0;
    QByteArray body;
    // The sum of what take() reported consumed over all pieces; framing() compares it with the
    // wire size minus the bytes meant to stay unread.
    qint64 taken = 0;
    AnswerFraming::Fields fields;
    qint64 length = -1;
};

// Feeds wire in pieces of step bytes (all at once for 0), then the end of
// the connection when closed; stops feeding once the answer is over.
Read readThrough(const QByteArray& wire, int step, bool closed, bool bodiless)
{
    // With bodiless set, as for the answer to a HEAD request, a stated length announces no body,
    // so the bytes after the head stay untaken.
    AnswerFraming framing(bodiless);
    Read read;
    // A step of 0 means one piece of the whole wire. qMax keeps the piece size at least 1, so the
    // loop increment is never zero; for an empty wire the loop does not run at all.
    const int size = step > 0 ? step : qMax(1, wire.size());
    for (int at = 0; at < wire.size(); at += size) {
        // Feeding stops once the answer is finished or refused, so bytes after a complete answer
        // are never offered and count towards the row's after.
        if (framing.state() == State::Complete || framing.state() == State::Broken)
            break;
        // The last piece may be shorter: a wire of 10 bytes in steps of 7 gives pieces of 7 and 3.
        const int piece = qMin(size, wire.size() - at);
        // take() appends the decoded body bytes to read.body and returns how many wire bytes it
        // consumed from this piece.
        const qint64 taken = framing.take(wire.constData() + at, piece, read.body);
        read.taken += taken;
        // Fewer bytes taken than offered means the answer ended inside this piece; the rest
        // belongs to a following answer, so nothing more is fed.
        if (taken < piece)
            break;
    }
    // end() reports the closed connection. It completes a body that runs to the end of the
    // connection and turns any unfinished answer into a Cut.
    if (closed)
        framing.end();
    read.state = framing.state();
    read.problem = framing.problem();
    read.status = framing.status();
    read.fields = framing.fields();
    read.length = framing.length();
    // Cross-checks the framing's own body count against the bytes it actually appended, so a count
    // that drifts from the delivered data cannot pass unnoticed.
    if (framing.bodyBytes() != read.body.size())
        read.state = State::Head;  // shows as a mismatch below
    return read;
}

// Writes each piece as a hexadecimal size line, its data and CRLF, then the zero-size last chunk,
// the optional trailer and the closing blank line. For { "hel", "lo" } it gives
// "3\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n".
QByteArray chunkedBody(const QList<QByteArray>& pieces, const QByteArray& trailer = QByteArray())
{
    QByteArray out;
    for (const QByteArray& piece : pieces)
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    return out + "0\r\n" + trailer + "\r\n";
}

} // namespace test_answerframing

class TestAnswerFraming : public QObject
{
    Q_OBJECT

private slots:
    void framing_data();
    void framing();
    void foldedFieldIsOneField();
    void headAndChunkLineBounds_data();
    void headAndChunkLineBounds();
};

void TestAnswerFraming::framing_data()
{
    using test_answerframing::answer;
    using test_answerframing::chunkedBody;
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("closed");     // the connection ends after the bytes
    QTest::addColumn<bool>("bodiless");   // the answer to a HEAD request
    QTest::addColumn<State>("state");
    QTest::addColumn<Problem>("problem");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("after");       // bytes of the wire not taken

    const QByteArray hello = "hello";
    // Adds a row that expects Complete without a problem. after counts the wire bytes left
    // untaken, status defaults to 200, and bodiless marks the answer to a HEAD request.
    const auto whole = [](const char* name, const QByteArray& wire, bool closed, const QByteArray& body,
                          int after = 0, int status = 200, bool bodiless = false) {
        QTest::newRow(name) << wire << closed << bodiless << State::Complete << Problem::None << status
                            << body << after;
    };
    // Adds a row that expects Broken with the given problem. Status, body and after are filler
    // values here, because framing() skips those checks for Broken rows.
    const auto refused = [](const char* name, const QByteArray& wire, bool closed, Problem problem) {
        QTest::newRow(name) << wire << closed << false << State::Broken << problem << -1 << QByteArray()
                            << -1;
    };

    // By length.
    whole("length", answer("Content-Length: 5\r\n", hello), false, hello);
    // after is 8, the length of "HTTP/1.1", the start of a next answer that must stay on the wire.
    whole("length, what follows is not taken", answer("Content-Length: 5\r\n", hello + "HTTP/1.1"), false,
          hello, 8);
    whole("length zero", answer("Content-Length: 0\r\n", QByteArray()), false, QByteArray());
    whole("length, closed at its end", answer("Content-Length: 5\r\n", hello), true, hello);
    refused("length, cut", answer("Content-Length: 6\r\n", hello), true, Problem::Cut);
    whole("the same length in two fields", answer("Content-Length: 5\r\ncontent-length: 5\r\n", hello),
          false, hello);
    // Equal values repeated in one field count as one length. Unequal values, an empty member, a
    // plus sign or a minus are all refused as Lengths.
    whole("the same length twice in one field", answer("Content-Length: 5 , 5\r\n", hello), false, hello);
    refused("two lengths in two fields", answer("Content-Length: 5\r\nContent-Length: 6\r\n", hello), false,
            Problem::Lengths);
    refused("two lengths in one field", answer("Content-Length: 5, 6\r\n", hello), false, Problem::Lengths);
    refused("a length and an empty one", answer("Content-Length: 5,\r\n", hello), false, Problem::Lengths);
    refused("a signed length", answer("Content-Length: +5\r\n", hello), false, Problem::Lengths);
    refused("a negative length", answer("Content-Length: -1\r\n", hello), false, Problem::Lengths);
    // The 19-digit value would fit in a qint64, yet it is refused as Lengths: the bound is on the
    // count of digits, not on the value.
    refused("a length of 19 digits", answer("Content-Length: 1000000000000000000\r\n", hello), false,
            Problem::Lengths);

    // In chunks.
    const QByteArray te = "Transfer-Encoding: chunked\r\n";
    // Two chunks of 3 and 2 bytes join into the five-byte body.
    whole("chunked", answer(te, chunkedBody({ "hel", "lo" })), false, hello);
    // after is 4, the length of "junk" following the zero chunk and its blank line.
    whole("chunked, what follows is not taken", answer(te, chunkedBody({ hello }) + "junk"), false, hello, 4);
    // Extensions after ';' are skipped, with or without blanks around them, and the trailer fields
    // after the last chunk are consumed up to their blank line.
    whole("chunked, extensions and a trailer",
          answer(te, "3;name=value\r\nhel\r\n2 ; x\r\nlo\r\n0;last\r\n") + "X-Sum: 5\r\nX-More: 1\r\n\r\n",
          false, hello);
    // Hexadecimal A is 10, matching the ten bytes of "hellohello"; bare LF line ends are also
    // accepted in chunk lines and after data.
    whole("chunked, upper-case sizes and bare line ends",
          answer(te, "A\nhellohello\n0\n\n"), false, "hellohello");
    whole("chunked, the coding named in capitals", answer("Transfer-Encoding: Chunked\r\n", chunkedBody({ hello })),
          false, hello);
    // When both fields are present, chunked framing decides: the stated length of 2 is ignored and
    // all five bytes are read.
    whole("chunked decides over a length", answer("Content-Length: 2\r\n" + te, chunkedBody({ hello })), false,
          hello);
    refused("chunked, cut before its last chunk", answer(te, "5\r\nhello\r\n"), true, Problem::Cut);
    refused("chunked, cut inside a chunk", answer(te, "5\r\nhel"), true, Problem::Cut);
    refused("chunked, cut after a chunk's data", answer(te, "5\r\nhello"), true, Problem::Cut);
    refused("chunked, cut in its size line", answer(te, "5\r\nhello\r\n1"), true, Problem::Cut);
    refused("chunked, cut in its trailer", answer(te, "5\r\nhello\r\n0\r\nX-Sum: 5\r\n"), true, Problem::Cut);
    refused("chunked, cut before the end of its last line", answer(te, "5\r\nhello\r\n0\r\n"), true,
            Problem::Cut);
    // With a size of 3, "hel" is taken as data; "lo" then stands where CRLF belongs, which is a
    // Chunk problem.
    refused("chunked, data longer than its size", answer(te, "3\r\nhello\r\n0\r\n\r\n"), false, Problem::Chunk);
    refused("chunked, a size that is no number", answer(te, "x5\r\nhello\r\n0\r\n\r\n"), false, Problem::Chunk);
    refused("chunked, an empty size line", answer(te, "\r\nhello\r\n0\r\n\r\n"), false, Problem::Chunk);
    // Sixteen hex digits are refused as Chunk before any data arrives, while fifteen, leading
    // zeros included, are accepted below.
    refused("chunked, a size of 16 digits", answer(te, "1000000000000000\r\nhello"), false, Problem::Chunk);
    whole("chunked, a size of 15 digits", answer(te, "000000000000005\r\nhello\r\n0\r\n\r\n"), false, hello);
    // Only a single chunked as the last coding is accepted: gzip alone, chunked twice, or chunked
    // after gzip each give Coding.
    refused("a transfer coding other than chunked", answer("Transfer-Encoding: gzip\r\n", hello), true,
            Problem::Coding);
    refused("chunked twice", answer("Transfer-Encoding: chunked, chunked\r\n", chunkedBody({ hello })), false,
            Problem::Coding);
    refused("chunked after another coding", answer("Transfer-Encoding: gzip\r\n" + te, chunkedBody({ hello })),
            false, Problem::Coding);

    // Up to the end of the connection.
    whole("up to the end of the connection", answer(QByteArray(), hello), true, hello);
    // With neither length nor chunks, the body runs until the connection ends; while it stays open
    // the state remains Body, with every byte taken so far.
    QTest::newRow("up to the end, the connection still open")
        << answer(QByteArray(), hello) << false << false << State::Body << Problem::None << 200 << hello << 0;

    // No body.
    whole("no content", answer("Content-Length: 5\r\n", hello, "204 No Content"), false, QByteArray(), 5, 204);
    // Status 204 and 304 carry no body whatever the fields say, so the five bytes after the head
    // are left over as after.
    whole("not modified", answer(te, hello, "304 Not Modified"), false, QByteArray(), 5, 304);
    whole("the answer to HEAD", answer("Content-Length: 5\r\n", hello), false, QByteArray(), 5, 200, true);
    // The interim 100 answer is passed over and the final 201 answer is read, so every byte is
    // taken.
    whole("an interim answer before the answer",
          "HTTP/1.1 100 Continue\r\n\r\n" + answer("Content-Length: 5\r\n", hello, "201 Created"), false, hello,
          0, 201);
    whole("HTTP/1.0", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, hello);
    whole("a status line without reason", "HTTP/1.1 200\r\nContent-Length: 5\r\n\r\nhello", false, hello);

    // Heads that are no HTTP/1.x head.
    refused("switching protocols", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n", false,
            Problem::Head);
    // Heads refused as Head: a 101 answer, a version other than 1.x, a status line that is no
    // HTTP, or a status that is not three digits.
    refused("another version", "HTTP/2 200\r\n\r\n", false, Problem::Head);
    refused("no HTTP at all", "ICY 200 OK\r\n\r\n", false, Problem::Head);
    refused("a status of two digits", "HTTP/1.1 20 OK\r\n\r\n", false, Problem::Head);
    refused("a status that is no number", "HTTP/1.1 2x0 OK\r\n\r\n", false, Problem::Head);
    // Field syntax is strict: a missing colon, a blank before the colon, or a continuation line
    // with no field before it each give Head.
    refused("a field without colon", answer("Content-Length 5\r\n", hello), false, Problem::Head);
    refused("a blank before the colon", answer("Content-Length : 5\r\n", hello), false, Problem::Head);
    refused("a field going on before any field", "HTTP/1.1 200 OK\r\n more\r\n\r\n", false, Problem::Head);
    // A connection that closes before the head ends is Cut, even when no byte arrived at all.
    refused("cut in the status line", "HTTP/1.1 20", true, Problem::Cut);
    refused("cut in the head", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", true, Problem::Cut);
    refused("nothing at all", QByteArray(), true, Problem::Cut);
}

void TestAnswerFraming::framing()
{
    QFETCH(QByteArray, wire);
    QFETCH(bool, closed);
    QFETCH(bool, bodiless);
    QFETCH(State, state);
    QFETCH(Problem, problem);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, after);

    // Whole, a byte at a time, and in uneven pieces: the same answer.
    for (const int step : { 0, 1, 7 }) {
        // Step 0 feeds the wire whole, 1 a byte at a time, and 7 in uneven pieces; every split
        // must give the same state, problem, status and body.
        const test_answerframing::Read read = test_answerframing::readThrough(wire, step, closed, bodiless);
        const QByteArray where = "in pieces of " + QByteArray::number(step);
        QVERIFY2(read.state == state, where.constData());
        QVERIFY2(read.problem == problem, where.constData());
        // The status and body of a refused answer carry no meaning, so they are not compared.
        if (state == State::Broken)
            continue;
        QVERIFY2(read.status == status, where.constData());
        QVERIFY2(read.body == body, (where + ": " + read.body).constData());
        // Bytes taken are checked only for Complete answers, where after says how many trailing
        // wire bytes belong to the next answer.
        if (state == State::Complete)
            QVERIFY2(read.taken == wire.size() - after, where.constData());
    }
}

// A field written over several lines is one field; the length it states
// is the one announced.
void TestAnswerFraming::foldedFieldIsOneField()
{
    // X-Note goes on over two lines, one starting with two blanks and one with a tab, and joins
    // with single blanks. Content-Length gets its value only on a continuation line and still
    // gives 5.
    const QByteArray wire = "HTTP/1.1 200 OK\r\nX-Note: one\r\n  two\r\n\tthree\r\nContent-Length:\r\n 5\r\n\r\nhello";
    // Pieces of 3 bytes split the folded lines across several takes.
    const test_answerframing::Read read = test_answerframing::readThrough(wire, 3, false, false);
    QCOMPARE(read.state, State::Complete);
    QCOMPARE(read.body, QByteArray("hello"));
    QCOMPARE(read.length, qint64(5));
    // Two fields, X-Note and Content-Length: the continuation lines add no fields of their own.
    QCOMPARE(read.fields.size(), 2);
    QCOMPARE(read.fields.at(0).first, QByteArray("X-Note"));
    QCOMPARE(read.fields.at(0).second, QByteArray("one two three"));
}

void TestAnswerFraming::headAndChunkLineBounds_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<bool>("refused");

    // A head of exactly the limit, its line ends counted, and one byte more.
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nX-Pad: ";
    // padding fills X-Pad so that the whole head, the last field's CRLF and the closing blank line
    // included, is exactly maxHeadBytes long.
    const int padding = AnswerFraming::maxHeadBytes - start.size() - int(qstrlen("\r\n\r\n"));
    QTest::newRow("head at the limit") << start + QByteArray(padding, 'p') + "\r\n\r\n" << false;
    // One more 'p' makes the head maxHeadBytes + 1.
    QTest::newRow("head one beyond") << start + QByteArray(padding + 1, 'p') + "\r\n\r\n" << true;
    // Bare line ends count one byte each.
    QTest::newRow("head at the limit, bare line ends")
        << "HTTP/1.1 200 OK\nContent-Length: 0\nX-Pad: "
            + QByteArray(AnswerFraming::maxHeadBytes - int(qstrlen("HTTP/1.1 200 OK\nContent-Length: 0\nX-Pad: \n\n")), 'p')
            + "\n\n"
        << false;
    // The interim answer's head counts towards the limit.
    const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
    // The interim head's bytes are taken out of the padding, so the two heads together still come
    // to one byte beyond the limit.
    QTest::newRow("head one beyond with an interim answer")
        << interim + start + QByteArray(padding + 1 - interim.size(), 'p') + "\r\n\r\n" << true;
    // A chunk's size line with its extension, exactly the limit and one more.
    const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // extension fills the size line "5;…\r\n" to exactly maxLineBytes, its line end counted.
    const int extension = AnswerFraming::maxLineBytes - int(qstrlen("5;\r\n"));
    QTest::newRow("chunk line at the limit")
        << head + "5;" + QByteArray(extension, 'e') + "\r\nhello\r\n0\r\n\r\n" << false;
    QTest::newRow("chunk line one beyond")
        << head + "5;" + QByteArray(extension + 1, 'e') + "\r\nhello\r\n0\r\n\r\n" << true;
    // A chunk line that never ends is refused at the limit, not held.
    QTest::newRow("chunk line that never ends") << head + "5" + QByteArray(1000000, ' ') << true;
    // The trailer counts with the head.
    QTest::newRow("trailer beyond the head's limit")
        << head + "5\r\nhello\r\n0\r\nX-Pad: " + QByteArray(AnswerFraming::maxHeadBytes, 't') + "\r\n\r\n"
        << true;
}

void TestAnswerFraming::headAndChunkLineBounds()
{
    QFETCH(QByteArray, wire);
    QFETCH(bool, refused);

    // Feeding the wire whole and in pieces of 1000 checks the limits both when a line arrives at
    // once and when it builds up across takes.
    for (const int step : { 0, 1000 }) {
        const test_answerframing::Read read = test_answerframing::readThrough(wire, step, false, false);
        if (refused) {
            QCOMPARE(read.state, State::Broken);
            // Head or Chunk is accepted, so a single column covers both the head rows and the
            // chunk-line rows.
            QVERIFY(read.problem == Problem::Head || read.problem == Problem::Chunk);
        } else {
            QCOMPARE(read.state, State::Complete);
        }
    }
}

// runTest runs this QTest class; the moc include below supplies the meta-object that Q_OBJECT
// needs for a class defined in a .cpp file.
int main(int argc, char** argv) { return testsupport::runTest<TestAnswerFraming>(argc, argv); }
#include "test_answerframing.moc"
