/*
 * Unit tests for GemoRtfWriter. Each test builds a QTextDocument and writes it to a temporary file
 * through writeRtf. It then checks either the exact RTF that follows the file's head, through
 * bodyOf, or what the small reader readRtf recovers from the file. readRtf splits the file into
 * nested groups, sends plain text to body, header, footer or field-instruction buffers, and counts
 * table cells against their definitions, so unbalanced braces and broken rows show up. prepare
 * runs on every document first, because the expected bytes assume its page size and its 10 point
 * default font; the last tests cover file replacement and failing writes.
 */
#include "filesizelimit.h"
#include "testmain.h"

#include "documents/rtfwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

// Needed so that QFETCH can carry a QTextCharFormat as a column of fragments_data.
Q_DECLARE_METATYPE(QTextCharFormat)

namespace test_rtfwriter {

// What a reader of the file sees, read by a small RTF reader of its own
// (no RTF reader is at hand as a package): the text of the body, the page
// header and footer, the field instructions, and whether every table row
// holds as many cells as its definition.
struct RtfReading
{
    // Goes false when anything but newlines follows the first top-level group, or when groups are
    // still open at the end of the bytes.
    bool balanced = true;
    // Goes false at the first byte above 127, so non-ASCII text must reach the file only as
    // escapes.
    bool ascii = true;
    QMap<QString, QString> text;  // "body", "header", "footer"
    QStringList instructions;     // decoded field instructions
    QStringList rowMismatches;    // rows whose cells and definitions differ
    QList<int> leftIndents;       // the \li parameters, in order
};

RtfReading readRtf(const QByteArray& rtf)
{
    // One level of braces. Its destination says where its text goes; it inherits the enclosing
    // group's destination until its first control word may change it.
    struct Group
    {
        QString destination;
        // True until the group's first control word has been seen; only that word can name a new
        // destination.
        bool fresh = true;
        // Set by a \* control symbol. An ignorable group whose first word is not a known
        // destination gets the destination "skip", whose text add drops.
        bool ignorable = false;
    };
    // Only these words switch a group's destination; any other word keeps the inherited one, so a
    // bold group inside the body still adds to "body".
    static const QStringList destinations = {"fonttbl", "colortbl", "info", "header", "footer",
                                             "fldinst", "nesttableprops", "nonesttables",
                                             "bkmkstart", "bkmkend"};
    RtfReading reading;
    QVector<Group> stack;
    bool started = false;
    QString instruction;
    // cellx and nestCellx count the \cellx words since the last \trowd at the outer and the nested
    // level; cells and nestCells count closed cells since the last row end.
    int cellx = 0, cells = 0, nestCellx = 0, nestCells = 0;
    bool skipFallback = false;

    // Text reaches the reading only in the three text destinations and in fldinst; fonttbl,
    // colortbl, info, bookmarks, nesttableprops and skip groups swallow it.
    auto add = [&](const QString& s) {
        const QString& destination = stack.last().destination;
        if (destination == "body" || destination == "header" || destination == "footer")
            reading.text[destination] += s;
        else if (destination == "fldinst")
            instruction += s;
    };
    auto word = [&](const QString& name, int parameter) {
        Group& group = stack.last();
        // The first word decides the destination once; later words in the same group never change
        // it.
        if (group.fresh && name != "*") {
            group.fresh = false;
            if (destinations.contains(name))
                group.destination = name;
            else if (group.ignorable)
                group.destination = "skip";
        }
        // Definitions inside \nesttableprops belong to the nested row, so \trowd and \cellx there
        // touch the nested counters and leave the outer ones alone.
        const bool inProps = group.destination == "nesttableprops";
        if (name == "par" || name == "line")
            add("\n");
        else if (name == "tab")
            add("\t");
        else if (name == "bullet")
            add(QString(QChar(0x2022)));
        else if (name == "u") {
            add(QString(QChar(ushort(short(parameter)))));
            skipFallback = true;
        } else if (name == "li")
            reading.leftIndents << parameter;
        else if (name == "trowd")
            (inProps ? nestCellx : cellx) = 0;
        else if (name == "cellx")
            ++(inProps ? nestCellx : cellx);
        else if (name == "cell") {
            ++cells;
            add("|");
        } else if (name == "nestcell") {
            ++nestCells;
            add("|");
        } else if (name == "row") {
            // Each row must close exactly as many cells as the \cellx words defined since its
            // \trowd; two \cellx and one \cell give "row: 1 cells, 2 defined".
            if (cells != cellx)
                reading.rowMismatches << QString("row: %1 cells, %2 defined").arg(cells).arg(cellx);
            cells = 0;
            // The row end adds a newline, so a 2x2 table reads as "a|b|\nc|d|\n".
            add("\n");
        } else if (name == "nestrow") {
            // Nested rows are checked the same way but add no newline, so the cells of a nested
            // table run on in the text of their enclosing cell.
            if (nestCells != nestCellx)
                reading.rowMismatches
                    << QString("nested row: %1 cells, %2 defined").arg(nestCells).arg(nestCellx);
            nestCells = 0;
        }
    };

    // Scans byte by byte; the branches that consume more than one byte move i forward themselves.
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (uchar(c) > 127)
            reading.ascii = false;
        // Outside any group, only the very first '{' opens the body group. Any later byte other
        // than a newline, including a second top-level group, marks the file unbalanced.
        if (stack.isEmpty()) {
            if (!started && c == '{')
                stack.append(Group{"body"});
            else if (c != '\n')
                reading.balanced = false;
            started = true;
            continue;
        }
        if (c == '{') {
            skipFallback = false;
            Group group;
            // A new group inherits its parent's destination, so "{\b x}" inside the body still
            // adds x to the body.
            group.destination = stack.last().destination;
            stack.append(group);
        } else if (c == '}') {
            skipFallback = false;
            // Only the outermost fldinst group hands on its collected text, so groups nested in an
            // instruction don't split it into several entries.
            if (stack.last().destination == "fldinst"
                && (stack.size() < 2 || stack.at(stack.size() - 2).destination != "fldinst")) {
                reading.instructions << instruction.trimmed();
                instruction.clear();
            }
            stack.removeLast();
        } else if (c == '\\') {
            // A backslash at the very end counts as followed by a blank, which the control-symbol
            // branch adds as a space.
            const char next = i + 1 < rtf.size() ? rtf.at(i + 1) : ' ';
            if (std::isalpha(uchar(next))) {
                int j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf.at(j))))
                    ++j;
                // The name is the run of ASCII letters after the backslash.
                const QString name = QString::fromLatin1(rtf.mid(i + 1, j - i - 1));
                int k = j;
                // An optional '-' or digit starts the parameter, and more digits follow; "\li650
                // x" gives name li, parameter 650 and k at the blank.
                if (k < rtf.size() && (rtf.at(k) == '-' || std::isdigit(uchar(rtf.at(k))))) {
                    ++k;
                    while (k < rtf.size() && std::isdigit(uchar(rtf.at(k))))
                        ++k;
                }
                // With no parameter the slice is empty and converts to 0.
                const int parameter = rtf.mid(j, k - j).toInt();
                // One blank after a control word is its delimiter, not text.
                if (k < rtf.size() && rtf.at(k) == ' ')
                    ++k;
                // Set to k-1 because the loop's increment then moves to k.
                i = k - 1;
                skipFallback = false;
                word(name, parameter);
            } else if (next == '\'') {
                // \'hh adds the byte hh as a Latin-1 character; i then skips the quote and both
                // hex digits.
                add(QString(QChar(uchar(rtf.mid(i + 2, 2).toInt(nullptr, 16)))));
                i += 3;
            } else if (next == '*') {
                // Only marks the current group; its destination is decided at its next control
                // word.
                stack.last().ignorable = true;
                i += 1;
            } else {
                // Control symbols such as \\, \{ and \} add the character after the backslash as
                // text, so the file's \\par reads back as the four characters \par.
                if (!skipFallback)
                    add(QString(QChar(next)));
                skipFallback = false;
                i += 1;
            }
        } else if (c != '\n' && c != '\r') {
            if (skipFallback)
                skipFallback = false;
            else
                add(QString(QChar(c)));
        }
    }
    // Groups still open at the end mean a closing brace is missing.
    if (!stack.isEmpty())
        reading.balanced = false;
    return reading;
}

// The standard word-processor page: A4 in points less 60.
const QSizeF standardPage(535, 782);

// Gives every test document the same page and a 10 point default font. The expected output depends
// on both; bodyOf's marker \fs20 is those 10 points counted in half-points.
void prepare(QTextDocument& document, const QSizeF& page = standardPage)
{
    document.setPageSize(page);
    QFont font = document.defaultFont();
    font.setPointSize(10);
    document.setDefaultFont(font);
}

struct Written
{
    bool ok = false;
    QByteArray rtf;
};

// Writes through a fresh GemoRtfWriter into a temporary folder and reads the file back before the
// folder is removed on return. The file is read even when write reports failure, and rtf stays
// empty if no file exists.
Written writeRtf(QTextDocument& document, QTextDocument* header = nullptr,
                 const QString& footer = QString())
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dokument.rtf");
    GemoRtfWriter writer;
    Written written;
    written.ok = writer.write(path, &document, header, footer);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        written.rtf = file.readAll();
    return written;
}

// The content part of a written file: after the head, footer, header and
// default size, before the closing brace.
QByteArray bodyOf(const QByteArray& rtf)
{
    // The closing brace of the last page-setup group, the default \fs20 and a newline. indexOf
    // takes the first occurrence, so the body starts right after the head, footer and header.
    const QByteArray start = "}\n\\fs20 \n";
    const int at = rtf.indexOf(start);
    // A missing marker or a file that doesn't end in '}' returns a text that no expected body
    // equals, so the comparison fails and shows it.
    if (at < 0 || !rtf.endsWith('}'))
        return "<no body>";
    // Leaves out the marker and the final closing brace.
    return rtf.mid(at + start.size(), rtf.size() - at - start.size() - 1);
}

QByteArray bodyOf(QTextDocument& document)
{
    const Written written = writeRtf(document);
    // A failed write likewise yields a text that no expected body equals.
    return written.ok ? bodyOf(written.rtf) : QByteArray("<not written>");
}

QTextCharFormat charFormat(bool bold, bool italic, bool underline, bool strike, int pointSize)
{
    QTextCharFormat format;
    // The weight is set only for bold, so a non-bold format carries no weight property; a
    // pointSize of 0 or less leaves the size unset as well.
    if (bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strike);
    if (pointSize > 0)
        format.setFontPointSize(pointSize);
    return format;
}

QTextCharFormat linkFormat(const QString& target)
{
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(target);
    return format;
}

// Encodes the image as a PNG data URL, one of the image sources the pictures test gives the
// writer.
QString dataUrl(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.toBase64());
}

QStringList cellDefinitions(const QByteArray& rtf)
{
    QStringList result;
    // Matches one cell definition: a width type, an optional width, and the right edge, such as
    // "\clftsWidth2\clwWidth1500\cellx3210".
    QRegularExpression definition(R"(\\clftsWidth\d(\\clwWidth\d+)?\\cellx\d+)");
    auto it = definition.globalMatch(QString::fromLatin1(rtf));
    while (it.hasNext())
        result << it.next().captured(0);
    return result;
}

// The texts written in every format's test: markup, RTF groups, control
// words and fields, formulas, separators and quotes.
const QStringList dangerousTexts = {
    "M\u00fcller", "\u20ac 5", "Tom & Jerry's <b>", "\\par", "{\\field{\\*\\fldinst HYPERLINK x}}",
    "}}}{", "=SUM(A1:A3)", "a;b\"c", "~\\'41\\u65?"};

} // namespace test_rtfwriter

// Reads the target file while the walk is running.
class PeekingRtfWriter : public GemoRtfWriter
{
public:
    // Holds the target file's content as it was when the first fragment was about to be written.
    QByteArray seenDuringWalk;
    bool peeked = false;

protected:
    // Reads the target only on the first fragment, then writes the fragment as the base class
    // does. fileReplacedOnlyWhenComplete expects the older content here, so the writer must not
    // have replaced the target at that point.
    void writeFragment(const QTextFragment& fragment, bool last) override
    {
        if (!peeked) {
            QFile file(m_fileName);
            if (file.open(QIODevice::ReadOnly))
                seenDuringWalk = file.readAll();
            peeked = true;
        }
        GemoRtfWriter::writeFragment(fragment, last);
    }
};

// Each slot with a _data partner runs once per row added in that partner.
class TestRtfWriter : public QObject
{
    Q_OBJECT
private slots:
    void pageSetup_data();
    void pageSetup();
    void paragraphs();
    void fragments_data();
    void fragments();
    void links_data();
    void links();
    void linksThatRunSomethingStayText_data();
    void linksThatRunSomethingStayText();
    void lists_data();
    void lists();
    void cellParagraphs();
    void columnWidths_data();
    void columnWidths();
    void spans_data();
    void spans();
    void nestedTables();
    void pictures_data();
    void pictures();
    void headerAndFooter();
    void outsideTextStaysText();
    void fileReplacedOnlyWhenComplete();
    void failedWriteKeepsTheOlderFile_data();
    void failedWriteKeepsTheOlderFile();
    void unwritableTarget();
};

void TestRtfWriter::pageSetup_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QByteArray>("setup");
    QTest::addColumn<QStringList>("footerCells");

    // Margins of 600 twips are 30 points a side: 535 + 2 * 30 = 595 points, A4's 11900 twips, and
    // 782 + 60 = 842 points gives 16840. The footer's three cells end at 10 %, 90 % and 100 % of
    // the 10700 twips of text width.
    QTest::newRow("standard page")
        << test_rtfwriter::standardPage
        << QByteArray("\\paperw11900\\paperh16840\\margl600\\margr600\\margt600\\margb600")
        << QStringList{"cellx1070", "cellx9630", "cellx10700"};
    // The same A4 turned sideways; 782 points are 15640 twips, so the cells end at 1564, 14076 and
    // 15640.
    QTest::newRow("landscape")
        << QSizeF(782, 535)
        << QByteArray("\\paperw16840\\paperh11900\\margl600\\margr600\\margt600\\margb600")
        << QStringList{"cellx1564", "cellx14076", "cellx15640"};
    // Letter holds it with less excess than A4; the vertical slack beyond
    // the side margin goes to the bottom.
    QTest::newRow("short page on letter")
        << QSizeF(535, 700)
        << QByteArray("\\paperw12240\\paperh15840\\margl770\\margr770\\margt770\\margb1070")
        << QStringList{"cellx1070", "cellx9630", "cellx10700"};
    // Millimetres give fractional twips; parameters stay whole numbers.
    QTest::newRow("page in millimetres")
        << QSizeF(190, 277)
        << QByteArray("\\paperw11900\\paperh16840\\margl564\\margr564\\margt564\\margb572")
        << QStringList{"cellx1077", "cellx9693", "cellx10771"};
}

// Checks the whole fixed head byte for byte, then the right edges of the footer table's cells up
// to the \row that closes it.
void TestRtfWriter::pageSetup()
{
    QFETCH(QSizeF, page);
    QFETCH(QByteArray, setup);
    QFETCH(QStringList, footerCells);

    QTextDocument document;
    test_rtfwriter::prepare(document, page);
    QTextCursor(&document).insertText("T");
    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);

    const QByteArray head = "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\n"
                            "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"
                            "{\\info{\\author Olvin-Qt}}\n"
                            + setup + "\\pgnstarts1\\pgndec\n{\\footer\n";
    QVERIFY2(written.rtf.startsWith(head), written.rtf.left(300).constData());

    const int footerAt = written.rtf.indexOf("{\\footer");
    // The footer runs from its opening group to the first "\row }" after it, which holds only the
    // footer table's definitions.
    const QByteArray footer = written.rtf.mid(footerAt, written.rtf.indexOf("\\row }", footerAt) - footerAt);
    QStringList cells;
    QRegularExpression cellx(R"(cellx\d+)");
    for (auto it = cellx.globalMatch(QString::fromLatin1(footer)); it.hasNext();)
        cells << it.next().captured(0);
    QCOMPARE(cells, footerCells);
}

// Four blocks, one of them empty, yield three paragraphs. The block with a page break before it
// gets a separate \page paragraph ahead of its own.
void TestRtfWriter::paragraphs()
{
    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    cursor.insertText("T");
    cursor.insertBlock();  // empty: no paragraph at all
    cursor.insertBlock();
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.setBlockFormat(right);
    cursor.insertText("R");
    QTextBlockFormat centredAfterBreak;
    centredAfterBreak.setAlignment(Qt::AlignHCenter);
    centredAfterBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(centredAfterBreak);
    cursor.insertText("C");

    QCOMPARE(test_rtfwriter::bodyOf(document), QByteArray("\\n\\pard \\ql T\\par\n"
                                          "\\n\\pard \\qr R\\par\n"
                                          "\\n\\pard\\page\\par\\n"
                                          "\\n\\pard \\qc C\\par\n"));

    // An empty document writes nothing between the head and the closing brace.
    QTextDocument empty;
    test_rtfwriter::prepare(empty);
    QCOMPARE(test_rtfwriter::bodyOf(empty), QByteArray());
}

void TestRtfWriter::fragments_data()
{
    QTest::addColumn<QTextCharFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("run");

    const QTextCharFormat plain;
    QTest::newRow("plain") << plain << "T" << QByteArray("T");
    // The 14 point size is written in half-points as \fs28 and set back to the document's \fs20
    // after the run; properties switched on are switched off in reverse order.
    QTest::newRow("bold 14 point") << test_rtfwriter::charFormat(true, false, false, false, 14) << "T"
                                   << QByteArray("\\b \\fs28 T\\fs20 \\b0 ");
    // A size equal to prepare's 10 points writes no \fs at all.
    QTest::newRow("same size as document") << test_rtfwriter::charFormat(false, false, false, false, 10) << "T"
                                           << QByteArray("T");
    QTest::newRow("underline strike italic") << test_rtfwriter::charFormat(false, true, true, true, 0) << "T"
                                             << QByteArray("\\ul \\strike \\i T\\i0 \\strike0 \\ul0 ");
    QTest::newRow("umlaut") << plain << "M\u00fcller" << QByteArray("M\\u252?ller");
    QTest::newRow("euro") << plain << "\u20ac" << QByteArray("\\u8364?");
    // Code points above 0x7fff are written as negative 16-bit numbers: 0x9a6c is 39532, and 39532
    // - 65536 = -26004.
    QTest::newRow("above 0x7fff") << plain << "\u9a6c" << QByteArray("\\u-26004?");
    // Markup characters have no meaning in RTF and pass through unchanged.
    QTest::newRow("markup") << plain << "Tom & Jerry's <b>" << QByteArray("Tom & Jerry's <b>");
    // Backslashes and braces are escaped, so text can neither open a group nor form a control
    // word.
    QTest::newRow("control word") << plain << "\\par" << QByteArray("\\\\par");
    QTest::newRow("field") << plain << "{\\field{\\*\\fldinst HYPERLINK x}}"
                           << QByteArray("\\{\\\\field\\{\\\\*\\\\fldinst HYPERLINK x\\}\\}");
    QTest::newRow("tilde") << plain << "a~b" << QByteArray("a~b");
    // A no-break space is written as an ordinary blank.
    QTest::newRow("no-break space") << plain << "a\u00a0b" << QByteArray("a b");
    // U+2028 becomes \line, and one at the end of the text is dropped.
    QTest::newRow("line separator") << plain << "a\u2028b" << QByteArray("a\\line b");
    QTest::newRow("line separator at end") << plain << "a\u2028" << QByteArray("a");
    QTextCharFormat bookmark;
    bookmark.setAnchor(true);
    bookmark.setAnchorNames({"a{b}"});
    // Anchor names become an empty bookmark pair after the text, with their braces escaped.
    QTest::newRow("bookmark") << bookmark << "T"
                              << QByteArray("T{\\*\\bkmkstart a\\{b\\}}{\\*\\bkmkend a\\{b\\}}");
}

void TestRtfWriter::fragments()
{
    QFETCH(QTextCharFormat, format);
    QFETCH(QString, text);
    QFETCH(QByteArray, run);

    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor(&document).insertText(text, format);
    // Each row is a single paragraph, so the expected body is the run between the left-aligned
    // paragraph start and \par.
    QCOMPARE(test_rtfwriter::bodyOf(document), "\\n\\pard \\ql " + run + "\\par\n");
}

void TestRtfWriter::links_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("instruction");

    // A target that starts with # becomes a local link: \l with the name in quotes, and the
    // backslash itself doubled in the file.
    QTest::newRow("anchor") << QString() << "#top"
                            << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt T}} ")
                            << "HYPERLINK \\l \"top\"";
    QTest::newRow("web") << QString() << "https://example.org/a?b=1"
                         << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1\"}"
                                       "{\\fldrslt T}} ")
                         << "HYPERLINK \"https://example.org/a?b=1\"";
    // A link to the document's own base file with a fragment is written like an anchor and keeps
    // only the fragment.
    QTest::newRow("own file") << "/tmp/plan.html" << "/tmp/plan.html#gruppe"
                              << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK \\\\l \"gruppe\"}"
                                            "{\\fldrslt T}} ")
                              << "HYPERLINK \\l \"gruppe\"";
    QTest::newRow("non-ASCII") << QString() << "https://example.org/M\u00fcnchen"
                               << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK "
                                             "\"https://example.org/M\\u252?nchen\"}{\\fldrslt T}} ")
                               << "HYPERLINK \"https://example.org/M\u00fcnchen\"";
    QTest::newRow("mail") << QString() << "mailto:a@b.de"
                          << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK \"mailto:a@b.de\"}{\\fldrslt T}} ")
                          << "HYPERLINK \"mailto:a@b.de\"";
    // The scheme is matched regardless of case; the target is kept as written.
    QTest::newRow("web, upper case") << QString() << "HTTP://example.org/"
                                     << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK \"HTTP://example.org/\"}"
                                                   "{\\fldrslt T}} ")
                                     << "HYPERLINK \"HTTP://example.org/\"";
    // Braces, backslashes and quotes stay inside the one quoted argument.
    QTest::newRow("field in target")
        << QString() << "https://x/{\\field{\\*\\fldinst HYPERLINK x}}"
        << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK "
                      "\"https://x/\\{\\\\\\\\field\\{\\\\\\\\*\\\\\\\\fldinst HYPERLINK x\\}\\}\"}{\\fldrslt T}} ")
        << "HYPERLINK \"https://x/{\\\\field{\\\\*\\\\fldinst HYPERLINK x}}\"";
    // Two layers of escaping: inside the field a backslash is doubled and a quote gets a
    // backslash, then every backslash is doubled again for RTF. So the target's quote is \\" in
    // the file and \" in the instruction.
    QTest::newRow("quote in target")
        << QString() << "https://x/\" \\o \"y"
        << QByteArray("\n{\\field{\\*\\fldinst HYPERLINK \"https://x/\\\\\" \\\\\\\\o \\\\\"y\"}{\\fldrslt T}} ")
        << "HYPERLINK \"https://x/\\\" \\\\o \\\"y\"";
}

// Each target here is expected to come out as the plain link text with no HYPERLINK field. The
// rows cover the case of the scheme, a leading blank, local paths, a network share, a data URL and
// another scheme.
void TestRtfWriter::linksThatRunSomethingStayText_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("script") << "javascript:alert(1)";
    QTest::newRow("script, upper case") << "JavaScript:alert(1)";
    QTest::newRow("script after a blank") << " javascript:alert(1)";
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("program beside the file") << "setup.exe";
    QTest::newRow("windows drive") << "C:\\Windows\\System32\\calc.exe";
    QTest::newRow("network share") << "\\\\server\\share\\x.exe";
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>";
    QTest::newRow("other scheme") << "ms-excel:ofe|u|http://x/a.xls";
}

void TestRtfWriter::linksThatRunSomethingStayText()
{
    QFETCH(QString, target);
    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor(&document).insertText("T", test_rtfwriter::linkFormat(target));
    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    QCOMPARE(test_rtfwriter::bodyOf(written.rtf), QByteArray("\\n\\pard \\ql T\\par\n"));
    const test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    // Only the footer's page-count field is left, so no field was opened for the link.
    QCOMPARE(reading.instructions, QStringList{"NUMPAGES \\*MERGEFORMAT"});
    QCOMPARE(reading.text.value("body"), QString("T\n"));
}

void TestRtfWriter::links()
{
    QFETCH(QString, base);
    QFETCH(QString, target);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, instruction);

    QTextDocument document;
    test_rtfwriter::prepare(document);
    // The base URL is set only when a row gives one; the others keep the document's default.
    if (!base.isEmpty())
        document.setBaseUrl(QUrl::fromLocalFile(base));
    QTextCursor(&document).insertText("T", test_rtfwriter::linkFormat(target));
    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    QCOMPARE(test_rtfwriter::bodyOf(written.rtf), "\\n\\pard \\ql " + rtf + "\\par\n");

    const test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    QVERIFY(reading.ascii);
    // The footer's page count is the file's other field.
    QCOMPARE(reading.instructions, (QStringList{"NUMPAGES \\*MERGEFORMAT", instruction}));
    // The blank after the field group is part of the writer's link text.
    QCOMPARE(reading.text.value("body"), QString("T \n"));
}

void TestRtfWriter::lists_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("indent");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("start");

    // Styles travel as int in the column, and lists casts them back.
    const int decimal = QTextListFormat::ListDecimal;
    const int lower = QTextListFormat::ListLowerAlpha;
    const int upper = QTextListFormat::ListUpperAlpha;
    // With an empty suffix, decimal items end in "." and lower-case letters in ")", while
    // upper-case letters get no suffix, as a later row shows; item 0 prints as 1.
    QTest::newRow("decimal first") << decimal << 0 << "" << "" << 0
                                   << QByteArray("\\pard\\fi-300\\li250 1.\\tab ");
    QTest::newRow("decimal own suffix") << decimal << 1 << "" << ")" << 2
                                        << QByteArray("\\pard\\fi-300\\li650 3)\\tab ");
    // Roman numbering is written with digits, so item 3 reads 4.
    QTest::newRow("roman as digits") << int(QTextListFormat::ListUpperRoman) << 1 << "" << "" << 3
                                     << QByteArray("\\pard\\fi-300\\li650 4.\\tab ");
    QTest::newRow("disc") << int(QTextListFormat::ListDisc) << 2 << "" << "" << 0
                          << QByteArray("\\pard\\fi-300\\li1050\\bullet\\tab ");
    // Letters count like a base-26 number without a zero: items 0 to 25 are a to z, 26 is aa, 27
    // ab, 52 ba, 701 zz and 702 aaa, since 26 + 676 = 702 labels have one or two letters.
    QTest::newRow("a") << lower << 1 << "" << "" << 0 << QByteArray("\\pard\\fi-300\\li650 a)\\tab ");
    QTest::newRow("z") << lower << 1 << "" << "" << 25 << QByteArray("\\pard\\fi-300\\li650 z)\\tab ");
    QTest::newRow("after z") << lower << 1 << "" << "" << 26
                             << QByteArray("\\pard\\fi-300\\li650 aa)\\tab ");
    QTest::newRow("ab") << lower << 1 << "" << "" << 27 << QByteArray("\\pard\\fi-300\\li650 ab)\\tab ");
    QTest::newRow("after az") << lower << 1 << "" << "" << 52
                              << QByteArray("\\pard\\fi-300\\li650 ba)\\tab ");
    QTest::newRow("zz") << lower << 1 << "" << "" << 701 << QByteArray("\\pard\\fi-300\\li650 zz)\\tab ");
    QTest::newRow("after zz") << lower << 1 << "" << "" << 702
                              << QByteArray("\\pard\\fi-300\\li650 aaa)\\tab ");
    QTest::newRow("upper keeps empty suffix") << upper << 1 << "" << "" << 27
                                              << QByteArray("\\pard\\fi-300\\li650 AB\\tab ");
    // A prefix must not lengthen the indent's number nor open a group.
    QTest::newRow("digit prefix") << decimal << 0 << "2-" << "" << 0
                                  << QByteArray("\\pard\\fi-300\\li250 2- 1.\\tab ");
    // The prefix and suffix are escaped like text, and a blank follows a non-empty prefix, so "{\b
    // " gives two blanks before the 1.
    QTest::newRow("syntax in affixes") << decimal << 0 << "{\\b " << "}" << 0
                                       << QByteArray("\\pard\\fi-300\\li250 \\{\\\\b  1\\}\\tab ");
    QTest::newRow("non-ASCII suffix") << decimal << 0 << "" << "\u00b0" << 0
                                      << QByteArray("\\pard\\fi-300\\li250 1\\u176?\\tab ");
}

void TestRtfWriter::lists()
{
    QFETCH(int, style);
    QFETCH(int, indent);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(int, item);
    QFETCH(QByteArray, start);

    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    QTextListFormat format;
    format.setStyle(QTextListFormat::Style(style));
    format.setIndent(indent);
    format.setNumberPrefix(prefix);
    format.setNumberSuffix(suffix);
    cursor.createList(format);
    // Builds item + 1 items in one list so that the numbering reaches the wanted item; only the
    // last paragraph and the last \li are checked.
    for (int i = 0; i <= item; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QString("x%1").arg(i));
    }
    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    const QByteArray body = test_rtfwriter::bodyOf(written.rtf);
    const QByteArray expected = start + "x" + QByteArray::number(item) + "\\par\n";
    QVERIFY2(body.endsWith(expected), body.right(200).constData());

    const test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    // Level 1 must give 650 and level 2 1050, from 400 per level plus 250.
    QCOMPARE(reading.leftIndents.last(), indent * 400 + 250);
}

void TestRtfWriter::cellParagraphs()
{
    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    QTextTable* table = cursor.insertTable(1, 1);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    cell.insertText("A");
    cell.insertBlock();
    cell.insertText("B");

    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    const QByteArray body = test_rtfwriter::bodyOf(written.rtf);
    // Two paragraphs in one cell: the first ends in \line rather than \par, and the last keeps
    // \par before \cell. After \row the text returns to table depth 0 with \itap0.
    QVERIFY2(body.contains("{\n\\intbl\\itap1\\ql A\\n\\line\\pard \\intbl\\itap1\\ql B\\par\n"
                           "\\cell\n}\\row }\n\\pard\\itap0"),
             body.constData());
    const test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    QCOMPARE(reading.rowMismatches, QStringList());
    // A's newline comes from \line, B's from \par, the bar from \cell and the last newline from
    // \row.
    QCOMPARE(reading.text.value("body"), QString("A\nB\n|\n"));
}

void TestRtfWriter::columnWidths_data()
{
    QTest::addColumn<QVector<QTextLength>>("constraints");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("definitions");

    const QTextLength variable;
    auto percent = [](double v) { return QTextLength(QTextLength::PercentageLength, v); };
    // \clwWidth of type 2 counts fiftieths of a percent, so 30 % is 1500. \cellx is the right edge
    // in twips of the 10700 wide text, so 30 % is 3210. In every row the last column gets type 0
    // and ends at the text width.
    QTest::newRow("30 and 70 percent")
        << QVector<QTextLength>{percent(30), percent(70)} << 2
        << QStringList{"\\clftsWidth2\\clwWidth1500\\cellx3210", "\\clftsWidth0\\cellx10700"};
    // Variable columns of type 1 share what the percent columns leave: 10700 - 2140 = 8560, half
    // of it 4280, so the edge lands at 6420.
    QTest::newRow("percent and variable")
        << QVector<QTextLength>{percent(20), variable, variable} << 3
        << QStringList{"\\clftsWidth2\\clwWidth1000\\cellx2140", "\\clftsWidth1\\cellx6420",
                       "\\clftsWidth0\\cellx10700"};
    // Without constraints the columns share the width equally, each 10700 / 3 rounded down to
    // 3566, so the edges 3566, 7132 and 10698 fall 2 short of the text width.
    QTest::newRow("no constraints") << QVector<QTextLength>() << 3
                                    << QStringList{"\\clftsWidth1\\cellx3566",
                                                   "\\clftsWidth1\\cellx7132",
                                                   "\\clftsWidth0\\cellx10698"};
    // The column beyond the constraint list is written like a final column, with type 0 and the
    // full edge.
    QTest::newRow("fewer constraints than columns")
        << QVector<QTextLength>{percent(50)} << 2
        << QStringList{"\\clftsWidth2\\clwWidth2500\\cellx5350", "\\clftsWidth0\\cellx10700"};
}

void TestRtfWriter::columnWidths()
{
    QFETCH(QVector<QTextLength>, constraints);
    QFETCH(int, columns);
    QFETCH(QStringList, definitions);

    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(constraints);
    QTextTable* table = cursor.insertTable(1, columns, format);
    for (int column = 0; column < columns; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText("c");

    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    const QByteArray body = test_rtfwriter::bodyOf(written.rtf);
    // The table's 100 % is written as \trftsWidth2 with 5000 fiftieths of a percent.
    QVERIFY(body.contains("\\trftsWidth2\\trwWidth5000\n"));
    QCOMPARE(test_rtfwriter::cellDefinitions(body), definitions);
}

void TestRtfWriter::spans_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<int>("columnSpan");
    QTest::addColumn<QString>("text");

    // A vertical merge still writes an empty cell in each row it covers, so row two reads "|1,1|".
    // A horizontal merge writes one cell, so row one of "two columns" reads "S|" only.
    QTest::newRow("two rows") << 2 << 2 << 2 << 1 << "S|0,1|\n|1,1|\n";
    QTest::newRow("two columns") << 2 << 2 << 1 << 2 << "S|\n1,0|1,1|\n";
    QTest::newRow("two rows, two columns") << 3 << 3 << 2 << 2 << "S|0,2|\n|1,2|\n2,0|2,1|2,2|\n";
}

void TestRtfWriter::spans()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, rowSpan);
    QFETCH(int, columnSpan);
    QFETCH(QString, text);

    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    QTextTable* table = cursor.insertTable(rows, columns);
    table->mergeCells(0, 0, rowSpan, columnSpan);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // cellAt on a covered position returns the merged cell, whose row and column are its
            // top-left, so each cell gets its text once.
            if (cell.row() == row && cell.column() == column)
                cell.firstCursorPosition().insertText(row + column == 0 ? QString("S")
                                                      : QString("%1,%2").arg(row).arg(column));
        }
    }

    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    const QByteArray body = test_rtfwriter::bodyOf(written.rtf);
    // \clvmgf and \clvmrg are expected exactly when a vertical merge exists.
    QCOMPARE(body.contains("\\clvmgf"), rowSpan > 1);
    QCOMPARE(body.contains("\\clvmrg"), rowSpan > 1);
    const test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    QCOMPARE(reading.rowMismatches, QStringList());
    QCOMPARE(reading.text.value("body"), text);
}

void TestRtfWriter::nestedTables()
{
    // outer 2x2; its first cell holds "A" and a 2x2 table whose first cell
    // holds a 1x1 table.
    auto compose = [](QTextDocument& document, bool innermost) {
        test_rtfwriter::prepare(document);
        QTextCursor cursor(&document);
        QTextTable* outer = cursor.insertTable(2, 2);
        QTextCursor a = outer->cellAt(0, 0).firstCursorPosition();
        a.insertText("A");
        QTextTable* middle = a.insertTable(2, 2);
        QTextCursor m = middle->cellAt(0, 0).firstCursorPosition();
        m.insertText("m00");
        if (innermost)
            m.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition().insertText("i");
        middle->cellAt(0, 1).firstCursorPosition().insertText("m01");
        middle->cellAt(1, 0).firstCursorPosition().insertText("m10");
        middle->cellAt(1, 1).firstCursorPosition().insertText("m11");
        outer->cellAt(0, 1).firstCursorPosition().insertText("B");
        outer->cellAt(1, 0).firstCursorPosition().insertText("C");
        outer->cellAt(1, 1).firstCursorPosition().insertText("D");
        // E goes after the outer table, at depth 0.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("E");
    };

    QTextDocument document;
    compose(document, true);
    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    const test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    QCOMPARE(reading.rowMismatches, QStringList());
    const QString body = reading.text.value("body");
    // The text before a nested table stays a paragraph of its own.
    QVERIFY2(body.startsWith("A\nm00\ni||m01|m10|m11||B|\nC|D|\n"), qPrintable(body));
    QVERIFY2(body.endsWith("E\n"), qPrintable(body));
    const QByteArray rtf = test_rtfwriter::bodyOf(written.rtf);
    // \itap gives the nesting depth: 3 for the innermost cell's text, and after each table's
    // closing brace the text drops back to depth 2, 1 and 0.
    QVERIFY(rtf.contains("\\intbl\\itap3\\ql i"));
    QVERIFY(rtf.contains("}\n\\intbl\\itap2"));
    QVERIFY(rtf.contains("}\n\\intbl\\itap1"));
    QVERIFY(rtf.contains("}\n\\pard\\itap0"));

    // The middle table keeps its widths whether or not a table is nested
    // in it: the table ending inside it does not change them.
    QTextDocument plain;
    compose(plain, false);
    const QByteArray plainRtf = test_rtfwriter::bodyOf(test_rtfwriter::writeRtf(plain).rtf);
    // Keeps each \nesttableprops block that holds "itap" or exactly two \cellx words; the test
    // compares the last two kept as the middle table's rows.
    auto middleRows = [](const QByteArray& rtf) {
        QStringList rows;
        QRegularExpression props(R"(\\nesttableprops (.*?)\\nestrow)",
                                 QRegularExpression::DotMatchesEverythingOption);
        for (auto it = props.globalMatch(QString::fromLatin1(rtf)); it.hasNext();) {
            const QString row = it.next().captured(1);
            if (row.contains("itap") || row.count("cellx") == 2)
                rows << row;
        }
        return rows;
    };
    const QStringList nestedRows = middleRows(rtf);
    const QStringList plainRows = middleRows(plainRtf);
    QCOMPARE(plainRows.size(), 2);
    QCOMPARE(plainRows.at(0), plainRows.at(1));
    // The nested file's last two kept rows must equal the plain file's, so the innermost table
    // doesn't shift the middle table's edges.
    QCOMPARE(nestedRows.mid(nestedRows.size() - 2), plainRows);
    // A nested table starts from half of its share of the outer table.
    QVERIFY2(plainRows.at(0).contains("\\cellx1337") && plainRows.at(0).contains("\\cellx2674"),
             qPrintable(plainRows.at(0)));
}

void TestRtfWriter::pictures_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("written");

    // written says whether a picture group is expected in the body.
    QTest::newRow("data URL") << "data" << true;
    QTest::newRow("file") << "file" << true;
    QTest::newRow("missing") << "missing" << false;
}

void TestRtfWriter::pictures()
{
    QFETCH(QString, how);
    QFETCH(bool, written);

    // A 4x3 image with one red pixel lets the read-back check size, position and colour.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(1, 2, qRgb(255, 0, 0));
    QTemporaryDir dir;
    QString name;
    if (how == "data") {
        name = test_rtfwriter::dataUrl(image);
    } else {
        // For the missing case the path lies in the temporary folder and is never created.
        name = dir.filePath(how == "file" ? "logo_left.png" : "fehlt.png");
        if (how == "file")
            QVERIFY(image.save(name));
    }

    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    cursor.insertText("x");
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(100);
    format.setHeight(50);
    cursor.insertImage(format);

    const test_rtfwriter::Written result = test_rtfwriter::writeRtf(document);
    QVERIFY(result.ok);
    const QByteArray body = test_rtfwriter::bodyOf(result.rtf);
    // Width 100 and height 50 appear as \picwgoal1440 and \pichgoal720, 14.4 twips per unit.
    const QByteArray start = "x{\\*\\shppict{\\pict\\picwgoal1440\\pichgoal720\\pngblip \n";
    const int at = body.indexOf(start);
    QCOMPARE(at >= 0, written);
    if (!written) {
        // Without a readable image the picture is dropped and only x remains.
        QCOMPARE(body, QByteArray("\\n\\pard \\ql x\\par\n"));
        return;
    }
    const int end = body.indexOf("}}\n", at);
    QVERIFY(end > at);
    QVERIFY(body.mid(end).startsWith("}}\n\\par\n"));
    const QByteArray hexLines = body.mid(at + start.size(), end - at - start.size());
    // The image is written as lowercase hex in lines of at most 128 characters, and nothing else
    // sits between the picture start and its closing braces.
    for (const QByteArray& line : hexLines.split('\n'))
        QVERIFY(line.size() <= 128);
    QVERIFY(QRegularExpression("^[0-9a-f\n]+$").match(QString::fromLatin1(hexLines)).hasMatch());
    // Decoding the hex must give back the same PNG with its pixels.
    const QImage back = QImage::fromData(QByteArray::fromHex(hexLines), "PNG");
    QCOMPARE(back.size(), QSize(4, 3));
    QCOMPARE(back.pixel(1, 2), qRgb(255, 0, 0));
    QCOMPARE(back.pixel(0, 0), qRgb(255, 255, 255));
}

void TestRtfWriter::headerAndFooter()
{
    QTextDocument header;
    test_rtfwriter::prepare(header);
    QTextCursor cursor(&header);
    // Braces and a backslash typed into the header document must read back as the same characters.
    cursor.insertText("Kopf {\\b x}");
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("links");
    table->cellAt(0, 1).firstCursorPosition().insertText("rechts");

    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor(&document).insertText("Inhalt");

    test_rtfwriter::Written written = test_rtfwriter::writeRtf(document, &header, "Zeile 1\nZeile \\2");
    QVERIFY(written.ok);
    test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    QCOMPARE(reading.rowMismatches, QStringList());
    QCOMPARE(reading.text.value("header"), QString("Kopf {\\b x}\nlinks|rechts|\n\n"));
    // date | footer text | page / pages
    QCOMPARE(reading.text.value("footer"), QString("|Zeile 1\nZeile \\2\n| / |\n\n"));
    QCOMPARE(reading.text.value("body"), QString("Inhalt\n"));

    // Without header and footer text: no header group, the program's line.
    written = test_rtfwriter::writeRtf(document);
    QVERIFY(written.ok);
    QVERIFY(!written.rtf.contains("{\\header"));
    reading = test_rtfwriter::readRtf(written.rtf);
    // The footer's middle cell then holds the program's default line.
    QVERIFY(reading.text.value("footer").contains("|erstellt mit Olvin-Qt\n|"));
}

// Puts each dangerousTexts entry into the header, body paragraphs, a link target, list affixes,
// table cells and the footer. Every entry must read back as the same characters, and the file must
// hold only two fields.
void TestRtfWriter::outsideTextStaysText()
{
    QTextDocument header;
    test_rtfwriter::prepare(header);
    QTextCursor(&header).insertText(test_rtfwriter::dangerousTexts.join(' '));

    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    for (const QString& text : test_rtfwriter::dangerousTexts) {
        cursor.insertText(text);
        cursor.insertBlock();
    }
    // Entry 4 looks like a field; as a link target it must stay inside the one quoted argument.
    cursor.insertText("L", test_rtfwriter::linkFormat("https://x/" + test_rtfwriter::dangerousTexts.at(4)));
    // An empty character format keeps the next block from continuing the link.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDecimal);
    list.setNumberPrefix(test_rtfwriter::dangerousTexts.at(4));
    list.setNumberSuffix(test_rtfwriter::dangerousTexts.at(5));
    cursor.createList(list);
    cursor.insertText("P");
    cursor.insertBlock(QTextBlockFormat());
    QTextTable* table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(test_rtfwriter::dangerousTexts.at(3));
    table->cellAt(0, 1).firstCursorPosition().insertText(test_rtfwriter::dangerousTexts.at(4));

    // The footer is the user's text: markup in it is shown, not applied.
    const test_rtfwriter::Written written = test_rtfwriter::writeRtf(document, &header, test_rtfwriter::dangerousTexts.at(2) + "\n" + test_rtfwriter::dangerousTexts.at(4));
    QVERIFY(written.ok);
    const test_rtfwriter::RtfReading reading = test_rtfwriter::readRtf(written.rtf);
    QVERIFY(reading.balanced);
    QVERIFY(reading.ascii);
    QCOMPARE(reading.rowMismatches, QStringList());
    // Only the footer's page count and the link's HYPERLINK are fields; no text opened another
    // one.
    QVERIFY2(reading.instructions.size() == 2, qPrintable(reading.instructions.join("\n")));
    QCOMPARE(reading.instructions.at(1), QString("HYPERLINK \"https://x/{\\\\field{\\\\*\\\\fldinst HYPERLINK x}}\""));

    QString expected;
    for (const QString& text : test_rtfwriter::dangerousTexts)
        expected += text + "\n";
    // The link paragraph reads "L " with its trailing blank; the list item reads prefix, blank, 1,
    // suffix, tab, then P.
    expected += "L \n" + test_rtfwriter::dangerousTexts.at(4) + " 1" + test_rtfwriter::dangerousTexts.at(5) + "\tP\n";
    expected += test_rtfwriter::dangerousTexts.at(3) + "|" + test_rtfwriter::dangerousTexts.at(4) + "|\n";
    QCOMPARE(reading.text.value("body"), expected);
    QCOMPARE(reading.text.value("header"), test_rtfwriter::dangerousTexts.join(' ') + "\n\n");
    QVERIFY(reading.text.value("footer").contains("|" + test_rtfwriter::dangerousTexts.at(2) + "\n" + test_rtfwriter::dangerousTexts.at(4) + "\n|"));
}

void TestRtfWriter::fileReplacedOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.rtf");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor(&document).insertText("neu");

    PeekingRtfWriter writer;
    // The write succeeds, yet its first fragment saw the older content. The output is built
    // elsewhere and replaces the target only after the whole file is written.
    QVERIFY(writer.write(path, &document, nullptr, QString()));
    QVERIFY(writer.peeked);
    QCOMPARE(writer.seenDuringWalk, QByteArray("older file"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    // The body read afterwards is the new one.
    QCOMPARE(test_rtfwriter::bodyOf(rtf), QByteArray("\\n\\pard \\ql neu\\par\n"));
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"plan.rtf"});
}

// A write that fails, amid the file or with the last of it at the save,
// fails the file: the older file stays, nothing else is left, and the
// failure is said with its reason (here a limit on the file's size) in the
// user's language.
void TestRtfWriter::failedWriteKeepsTheOlderFile_data()
{
    QTest::addColumn<int>("lines");
    // The row names set where the 512 byte limit strikes: a few lines only at the final save, 2000
    // lines while the file is still being written.
    QTest::newRow("at the save") << 5;
    QTest::newRow("amid the file") << 2000;
}

void TestRtfWriter::failedWriteKeepsTheOlderFile()
{
    QFETCH(int, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.rtf");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor cursor(&document);
    for (int line = 0; line < lines; ++line) {
        cursor.insertText(QStringLiteral("Zeile %1 mit etwas Text").arg(line));
        cursor.insertBlock();
    }
    GemoRtfWriter writer;
    bool written = true;
    {
        // The limit holds only for the writer call inside this block.
        testsupport::FileSizeLimit limit;
        QVERIFY(limit.set(512));
        written = writer.write(path, &document, nullptr, QString());
    }
    QVERIFY(!written);
    // The message names the path and gives the size limit as the reason.
    QCOMPARE(writer.errorString(),
             QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: sie wäre größer, als das System einer "
                            "Datei erlaubt (eine Grenze der Dateigröße).")
                 .arg(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("older file"));
    // Hidden files are listed too, so a leftover file whose name starts with a dot would still
    // fail the comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.rtf"});
}

// Three targets that can't be written: a path in a folder that doesn't exist, an existing folder,
// and a null document; each write must return false.
void TestRtfWriter::unwritableTarget()
{
    QTemporaryDir dir;
    QTextDocument document;
    test_rtfwriter::prepare(document);
    QTextCursor(&document).insertText("T");

    GemoRtfWriter writer;
    const QString missingFolder = dir.filePath("fehlt/plan.rtf");
    QVERIFY(!writer.write(missingFolder, &document, nullptr, QString()));
    // A failed write into a missing folder creates no file there.
    QVERIFY(!QFile::exists(missingFolder));
    // A folder of that name is left as it is.
    const QString folder = dir.filePath("ordner.rtf");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!writer.write(folder, &document, nullptr, QString()));
    // The folder named like the target is still a folder after the failed write.
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!writer.write(dir.filePath("leer.rtf"), nullptr, nullptr, QString()));
}

// Runs the TestRtfWriter slots through the shared test runner; the moc include below is needed
// because the Q_OBJECT class is declared in this file.
int main(int argc, char** argv) { return testsupport::runTest<TestRtfWriter>(argc, argv); }
#include "test_rtfwriter.moc"
