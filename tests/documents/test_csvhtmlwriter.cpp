/*
 * Drives GemoCsvWriter and GemoHtmlWriter on small QTextDocuments and compares the files they
 * write. Documents come from sample by name or are built inline in each test. writeCsv and
 * writeHtml write them under fixed names in the shared temporary directory m_dir and read the file
 * back as UTF-8, so each call replaces the previous output. CSV results are checked as whole text
 * or parsed back with parseCsv, and HTML results by the fixed head plus the body cut out by
 * bodyOf. failedWriteKeepsOlderFile uses FileSizeLimit to make a write fail midway, then checks
 * that the older file and its directory are left as they were.
 */
#include "testmain.h"

#include "competition/htmlimage.h"
#include "documents/csvwriter.h"
#include "documents/htmlwriter.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace test_csvhtmlwriter {

// Unicode line separator, which a QTextDocument holds for a line break inside a paragraph; the
// tests expect it as a line feed inside a quoted CSV field and as a br tag in HTML.
const QChar lineSeparator(0x2028);

// The exact start every written page must have; the HTML tests compare it as a prefix, so any
// change to the writer's header or style block must be made here too.
const QString htmlHead = QStringLiteral(
    "<!DOCTYPE html>\n<html>\n<head>\n<title></title>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
    "<style>\nbody { \n font-size: 10pt;\n font-family: Arial, sans-serif;\n}\n </style>\n"
    "</head>\n<body>\n");
// What follows the body; bodyOf cuts the body out only when the page ends with exactly this text.
const QString htmlTail = QStringLiteral("\n</body></html>");

// Gives the document the same default font and size as the style in htmlHead, which is why
// 10-point text in the sizes rows carries no size tag.
std::unique_ptr<QTextDocument> newDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    return doc;
}

// A char format that sets only the point size, so weight and colour stay unset unless a caller
// adds them.
QTextCharFormat sized(int pointSize)
{
    QTextCharFormat format;
    format.setFontPointSize(pointSize);
    return format;
}

// Writes into the first block of the cell; the samples call it only on empty cells, so the cell
// ends up holding just this text.
void fillCell(QTextTable* table, int row, int column, const QString& text)
{
    table->cellAt(row, column).firstCursorPosition().insertText(text);
}

// The documents the structure tests write, by name.
std::unique_ptr<QTextDocument> sample(const QString& name)
{
    // A name that matches no branch returns the empty document.
    auto doc = newDocument();
    QTextCursor cursor(doc.get());
    if (name == "title and table") {
        cursor.insertText(QStringLiteral("Title"));
        QTextTable* table = cursor.insertTable(2, 2);
        fillCell(table, 0, 0, QStringLiteral("a"));
        fillCell(table, 0, 1, QStringLiteral("b"));
        fillCell(table, 1, 0, QStringLiteral("c"));
        fillCell(table, 1, 1, QStringLiteral("d"));
    } else if (name == "empty paragraphs") {
        // The new block comes first, so the document's first paragraph stays empty and x sits in
        // the second one.
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("x"));
    } else if (name == "two paragraphs in a cell") {
        QTextTable* table = cursor.insertTable(1, 2);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        cell.insertText(QStringLiteral("x"));
        cell.insertBlock();
        cell.insertText(QStringLiteral("y"));
        fillCell(table, 0, 1, QStringLiteral("z"));
    } else if (name == "spans") {
        QTextTable* table = cursor.insertTable(3, 3);
        table->mergeCells(0, 0, 1, 2);  // a over two columns
        table->mergeCells(1, 2, 2, 1);  // f over two rows
        fillCell(table, 0, 0, QStringLiteral("a"));
        fillCell(table, 0, 2, QStringLiteral("c"));
        fillCell(table, 1, 0, QStringLiteral("d"));
        fillCell(table, 1, 1, QStringLiteral("e"));
        fillCell(table, 1, 2, QStringLiteral("f"));
        fillCell(table, 2, 0, QStringLiteral("g"));
        fillCell(table, 2, 1, QStringLiteral("h"));
    } else if (name == "nested table") {
        // With one header row, the HTML writer turns the first row, including the cell that holds
        // the inner table, into th cells.
        QTextTableFormat outerFormat;
        outerFormat.setHeaderRowCount(1);
        QTextTable* outer = cursor.insertTable(2, 2, outerFormat);
        QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
        cell.insertText(QStringLiteral("vor"));
        // The inner table goes into the same cell after "vor"; the outer table's cell (0,1) and
        // its second row are filled afterwards.
        QTextTable* inner = cell.insertTable(1, 2, QTextTableFormat());
        fillCell(inner, 0, 0, QStringLiteral("i1"));
        fillCell(inner, 0, 1, QStringLiteral("i2"));
        fillCell(outer, 0, 1, QStringLiteral("rechts"));
        fillCell(outer, 1, 0, QStringLiteral("u1"));
        fillCell(outer, 1, 1, QStringLiteral("u2"));
    }
    return doc;
}

// Returns an empty array when the file cannot be opened, so a missing file never equals non-empty
// expected content.
QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The body of a written page, or the whole text when it is no page of ours.
QString bodyOf(const QString& page)
{
    const int start = page.indexOf(QStringLiteral("<body>\n"));
    if (start < 0 || !page.endsWith(htmlTail))
        return page;
    // Seven is the length of the body tag plus its line feed; the length then stops before
    // htmlTail, so a page ending with "<body>", a line feed, "X" and htmlTail gives "X".
    const int from = start + 7;
    return page.mid(from, page.size() - htmlTail.size() - from);
}

// Splits semicolon-separated text as a spreadsheet program reads it: quoted
// fields may hold separators, doubled quotes and line breaks.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Inside quotes, a doubled quote adds one quote and skips the second, a single quote ends the
    // quoting, and separators and line breaks are kept as text.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += c;
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            record << field;
            field.clear();
        } else if (c == '\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Text after the last line feed is not returned, as no record is closed for it.
    return records;
}

// Writes files no larger than a few bytes, so that writing fails midway.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first, because otherwise going past the limit would kill the test
    // process; ignored, the write fails with an error that the writer must report.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back the limit saved in the constructor, so the limit holds only while the object
    // lives.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    // The limits in effect before, read in the constructor and restored by the destructor.
    rlimit m_old;
};

// Texts from club and player records that must come out as they are.
const QStringList dangerousTexts{
    QStringLiteral("=HYPERLINK(\"http://example.org\";\"klick\")"),
    QStringLiteral("+1+2"),
    QStringLiteral("-2+3+cmd|' /C calc'!A0"),
    QStringLiteral("@SUM(A1:A9)"),
    QStringLiteral("\t=1+1"),
    QStringLiteral("Müller; Meier"),
    QStringLiteral("sagt \"hallo\""),
    QStringLiteral("Tom & Jerry's <b>"),
    QStringLiteral("<script>alert('x')</script>"),
    QStringLiteral("{\\rtf1 \\par} {\\field{\\*\\fldinst HYPERLINK x}}"),
    QStringLiteral("Preis 5 €"),
};

} // namespace test_csvhtmlwriter

class TestCsvHtmlWriter : public QObject
{
    Q_OBJECT
private slots:
    void csvStructure_data();
    void csvStructure();
    void csvFields_data();
    void csvFields();
    void htmlParagraphs_data();
    void htmlParagraphs();
    void htmlTables_data();
    void htmlTables();
    void htmlLinks_data();
    void htmlLinks();
    void htmlImages();
    void dangerousTextStaysText();
    void failedWriteKeepsOlderFile_data();
    void failedWriteKeepsOlderFile();

private:
    QString writeCsv(QTextDocument* doc);
    QString writeHtml(QTextDocument* doc);
    // One directory for the whole test object; writeCsv and writeHtml use fixed file names in it.
    QTemporaryDir m_dir;
};

// On failure the writer's message is returned in place of the file text, so a failed comparison
// shows the error instead of a mismatch.
QString TestCsvHtmlWriter::writeCsv(QTextDocument* doc)
{
    const QString file = m_dir.filePath(QStringLiteral("Liste.csv"));
    GemoCsvWriter writer;
    if (!writer.write(file, doc))
        return QStringLiteral("write failed: ") + writer.errorString();
    // Read back as UTF-8; the umlaut and euro rows expect those characters unchanged.
    return QString::fromUtf8(test_csvhtmlwriter::readAll(file));
}

QString TestCsvHtmlWriter::writeHtml(QTextDocument* doc)
{
    const QString file = m_dir.filePath(QStringLiteral("Seite.html"));
    GemoHtmlWriter writer;
    if (!writer.write(file, doc))
        return QStringLiteral("write failed: ") + writer.errorString();
    return QString::fromUtf8(test_csvhtmlwriter::readAll(file));
}

void TestCsvHtmlWriter::csvStructure_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("expected");
    // Each row opens with a line feed, each table ends with one; the block
    // after a table is a paragraph of its own.
    QTest::newRow("title and table") << "title and table" << "Title;\n\na;b;\nc;d;\n;\n";
    // In this and the later rows the output opens with an empty field: the empty paragraph before
    // the table, or before the text, is written as a record of its own.
    QTest::newRow("empty paragraphs") << "empty paragraphs" << ";\nx;\n";
    // The two paragraphs of the first cell become two fields, so this one-row table gives x, y and
    // z.
    QTest::newRow("two paragraphs in a cell") << "two paragraphs in a cell" << ";\n\nx;y;z;\n;\n";
    // A spanning cell gives one field: rows with spans have fewer fields.
    QTest::newRow("spans") << "spans" << ";\n\na;c;\nd;e;f;\ng;h;\n;\n";
    // The outer table goes on after the inner one ends: its later cell
    // fields stay on the row.
    QTest::newRow("nested table") << "nested table" << ";\n\nvor;\ni1;i2;\n;rechts;\nu1;u2;\n;\n";
}

void TestCsvHtmlWriter::csvStructure()
{
    QFETCH(QString, document);
    QFETCH(QString, expected);
    const auto doc = test_csvhtmlwriter::sample(document);
    QCOMPARE(writeCsv(doc.get()), expected);
}

void TestCsvHtmlWriter::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Plain text without separator, quote, line break or leading formula character is written as
    // it is.
    QTest::newRow("plain") << "Müller" << "Müller";
    QTest::newRow("euro") << "5 €" << "5 €";
    // A field holding the separator is quoted; the quote row shows inner quotes doubled as well.
    QTest::newRow("separator") << "a;b" << "\"a;b\"";
    QTest::newRow("quote") << "sagt \"hallo\"" << "\"sagt \"\"hallo\"\"\"";
    // The paragraph's line separator becomes a line feed, and the field is quoted so the break
    // stays inside it.
    QTest::newRow("line break")
        << QStringLiteral("Zeile 1") + test_csvhtmlwriter::lineSeparator + "Zeile 2"
        << "\"Zeile 1\nZeile 2\"";
    // A leading =, +, -, @ or tab gets a single quote in front, so a spreadsheet shows the text
    // instead of evaluating it.
    QTest::newRow("formula =") << "=1+2" << "'=1+2";
    QTest::newRow("formula +") << "+1+2" << "'+1+2";
    QTest::newRow("formula -") << "-2+3" << "'-2+3";
    QTest::newRow("formula @") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("formula tab") << "\t=1" << "'\t=1";
    // The single quote is added first and the quoting after it, so the prefix sits inside the
    // surrounding double quotes.
    QTest::newRow("formula with separator") << "=HYPERLINK(\"x\";\"y\")" << "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\"";
    // The spaces make this no number, so the leading plus is prefixed like a formula.
    QTest::newRow("phone number") << "+49 171 555" << "'+49 171 555";
    // Numbers stay numbers: goal differences, decimal results.
    QTest::newRow("negative number") << "-3" << "-3";
    QTest::newRow("signed decimal") << "+1,5" << "+1,5";
    // A minus with no digits after it is not a number and gets the prefix.
    QTest::newRow("minus alone") << "-" << "'-";
    // Only the first character is checked; an equals sign later in the field is left alone.
    QTest::newRow("formula inside") << "a=1" << "a=1";
}

void TestCsvHtmlWriter::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    auto doc = test_csvhtmlwriter::newDocument();
    QTextCursor(doc.get()).insertText(text);
    // The document is a single paragraph, so the whole file is the field followed by a semicolon
    // and a line feed.
    QCOMPARE(writeCsv(doc.get()), field + ";\n");
    // A carriage return cannot be typed into a paragraph; the field itself
    // treats it like a tab.
    QCOMPARE(GemoCsvWriter::csvField(QStringLiteral("\r=1")), QStringLiteral("\"'\r=1\""));
}

void TestCsvHtmlWriter::htmlParagraphs_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("body");
    // Every expected body ends with an empty paragraph and its line feed.
    QTest::newRow("first paragraph has no opening tag") << "plain" << "Eins</p>\n<p></p>\n";
    // Alignment is written as an align attribute and the page break policy as a style attribute on
    // the paragraph's own tag.
    QTest::newRow("alignment and page break")
        << "aligned" << "Eins</p>\n<p align=\"right\" style='page-break-before:always'>Zwei</p>\n"
                        "<p align=\"center\" style='page-break-after:always'>Drei</p>\n<p></p>\n";
    // Each list opens inside a p tag, items close with li end tags and line feeds, and the
    // paragraph after a list gets a plain p tag.
    QTest::newRow("lists") << "lists"
                           << "Vorher</p>\n<p><ul><li>A</li>\n<li>B</li>\n</ul><p><ol><li>C</li>\n"
                              "</ol><p>Nachher</p>\n<p></p>\n";
    // Ampersand, apostrophe, angle brackets and double quotes are escaped, the non-breaking space
    // becomes nbsp, and the umlaut and euro sign stay as characters.
    QTest::newRow("escapes") << "escapes"
                             << "Tom &amp; Jerry&#039;s &lt;b&gt; &quot;Müller&quot; 5&nbsp;€</p>\n<p></p>\n";
    // The separator between a and b becomes a br tag and line feed; the one at the end of the
    // paragraph is not written.
    QTest::newRow("line separators") << "line separators" << "a<br>\nb</p>\n<p></p>\n";
    // Tags close innermost first.
    QTest::newRow("bold red") << "bold red"
                              << "x<b><font color=\"#ff0000\" >rot</font></b>y</p>\n<p></p>\n";
    // Bold stays open across the colour change: only the font tag is closed and reopened, and bold
    // closes before italic opens.
    QTest::newRow("colour change keeps bold")
        << "colour change" << "<b><font color=\"#ff0000\" >r</font><font color=\"#0000ff\" >b</font>"
                              "</b><i>i</i></p>\n<p></p>\n";
    // Against the 10-point default, 14 points give two big tags, 8 points one small tag and 10
    // points none.
    QTest::newRow("sizes") << "sizes"
                           << "n<big><big>g</big></big><small>k</small>n</p>\n<p></p>\n";
    // The size tags nest inside the bold tag and close first when the size goes back to 10 while
    // bold goes on.
    QTest::newRow("size inside bold") << "size inside bold"
                                      << "<b><big><big>G</big></big>b</b>n</p>\n<p></p>\n";
}

void TestCsvHtmlWriter::htmlParagraphs()
{
    QFETCH(QString, document);
    QFETCH(QString, body);
    auto doc = test_csvhtmlwriter::newDocument();
    QTextCursor cursor(doc.get());
    // The document is built by the row's name; an unknown name leaves it empty.
    if (document == "plain") {
        cursor.insertText(QStringLiteral("Eins"));
    } else if (document == "aligned") {
        cursor.insertText(QStringLiteral("Eins"));
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        right.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(right);
        cursor.insertText(QStringLiteral("Zwei"));
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
        cursor.insertBlock(centred);
        cursor.insertText(QStringLiteral("Drei"));
    } else if (document == "lists") {
        cursor.insertText(QStringLiteral("Vorher"));
        cursor.insertBlock();
        cursor.createList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("A"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("B"));
        // An empty block format ends the list, so C starts a new decimal list and Nachher is a
        // plain paragraph.
        cursor.insertBlock(QTextBlockFormat());
        cursor.createList(QTextListFormat::ListDecimal);
        cursor.insertText(QStringLiteral("C"));
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(QStringLiteral("Nachher"));
    } else if (document == "escapes") {
        cursor.insertText(QStringLiteral("Tom & Jerry's <b> \"Müller\" 5") + QChar(0x00A0) + "€");
    } else if (document == "line separators") {
        cursor.insertText(QStringLiteral("a") + test_csvhtmlwriter::lineSeparator + "b"
                          + test_csvhtmlwriter::lineSeparator);
    } else if (document == "bold red") {
        QTextCharFormat boldRed;
        boldRed.setFontWeight(QFont::Bold);
        boldRed.setForeground(QColor(255, 0, 0));
        // Explicit empty formats before and after keep x and y outside the bold red tags.
        cursor.insertText(QStringLiteral("x"), QTextCharFormat());
        cursor.insertText(QStringLiteral("rot"), boldRed);
        cursor.insertText(QStringLiteral("y"), QTextCharFormat());
    } else if (document == "colour change") {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setForeground(QColor(255, 0, 0));
        cursor.insertText(QStringLiteral("r"), format);
        format.setForeground(QColor(0, 0, 255));
        cursor.insertText(QStringLiteral("b"), format);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        cursor.insertText(QStringLiteral("i"), italic);
    } else if (document == "sizes") {
        cursor.insertText(QStringLiteral("n"), test_csvhtmlwriter::sized(10));
        cursor.insertText(QStringLiteral("g"), test_csvhtmlwriter::sized(14));
        cursor.insertText(QStringLiteral("k"), test_csvhtmlwriter::sized(8));
        cursor.insertText(QStringLiteral("n"), test_csvhtmlwriter::sized(10));
    } else if (document == "size inside bold") {
        QTextCharFormat bigBold = test_csvhtmlwriter::sized(14);
        bigBold.setFontWeight(QFont::Bold);
        QTextCharFormat bold = test_csvhtmlwriter::sized(10);
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("G"), bigBold);
        cursor.insertText(QStringLiteral("b"), bold);
        cursor.insertText(QStringLiteral("n"), test_csvhtmlwriter::sized(10));
    }
    const QString page = writeHtml(doc.get());
    // The page must begin with the fixed head before its body is compared; on failure the whole
    // page is printed.
    QVERIFY2(page.startsWith(test_csvhtmlwriter::htmlHead), qPrintable(page));
    QCOMPARE(test_csvhtmlwriter::bodyOf(page), body);
}

void TestCsvHtmlWriter::htmlTables_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("body");
    // Table and column widths appear as percentages, and the header row is written with th cells
    // inside thead. A header cell without alignment gets align left, while a body cell without one
    // gets no align at all. Each cell's text follows a line feed after the opening tag and ends
    // with two tabs before the closing tag.
    QTest::newRow("header row with widths")
        << "header row"
        << "</p>\n<table width=\"100%\">\n"
           "\t<thead><tr>\n"
           "\t\t<th width=\"30%\"  align=\"center\">\nName\t\t</th>\n"
           "\t\t<th width=\"70%\"  align=\"left\">\nVerein\t\t</th>\n"
           "\t</tr></thead>\n"
           "\t<tr>\n"
           "\t\t<td>\nMüller\t\t</td>\n"
           "\t\t<td align=\"right\">\n<b>RV &amp; Co</b>\t\t</td>\n"
           "\t</tr>\n"
           "</table>\n<p></p>\n<p></p>\n";
    // Merged cells give colspan and rowspan, and the cells they cover get no td, so the rows hold
    // two, three and two cells.
    QTest::newRow("spans")
        << "spans"
        << "</p>\n<table>\n"
           "\t<tr>\n\t\t<td colspan=\"2\">\na\t\t</td>\n\t\t<td>\nc\t\t</td>\n\t</tr>\n"
           "\t<tr>\n\t\t<td>\nd\t\t</td>\n\t\t<td>\ne\t\t</td>\n\t\t<td rowspan=\"2\">\nf\t\t</td>\n\t</tr>\n"
           "\t<tr>\n\t\t<td>\ng\t\t</td>\n\t\t<td>\nh\t\t</td>\n\t</tr>\n"
           "</table>\n<p></p>\n<p></p>\n";
    // After the inner table the outer one goes on: its cells and its header
    // row stay what they were.
    QTest::newRow("nested table")
        << "nested table"
        << "</p>\n<table>\n"
           "\t<thead><tr>\n"
           "\t\t<th align=\"left\">\nvor<table>\n"
           "\t<tr>\n\t\t<td>\ni1\t\t</td>\n\t\t<td>\ni2\t\t</td>\n\t</tr>\n"
           "</table>\n\t\t</th>\n"
           "\t\t<th align=\"left\">\nrechts\t\t</th>\n"
           "\t</tr></thead>\n"
           "\t<tr>\n\t\t<td>\nu1\t\t</td>\n\t\t<td>\nu2\t\t</td>\n\t</tr>\n"
           "</table>\n<p></p>\n<p></p>\n";
}

void TestCsvHtmlWriter::htmlTables()
{
    QFETCH(QString, document);
    QFETCH(QString, body);
    std::unique_ptr<QTextDocument> doc;
    if (document == "header row") {
        doc = test_csvhtmlwriter::newDocument();
        QTextCursor cursor(doc.get());
        QTextTableFormat format;
        format.setHeaderRowCount(1);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                          QTextLength(QTextLength::PercentageLength, 70)});
        QTextTable* table = cursor.insertTable(2, 2, format);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        // The cell's block is centred before its text goes in, so Name carries that alignment.
        table->cellAt(0, 0).firstCursorPosition().setBlockFormat(centred);
        test_csvhtmlwriter::fillCell(table, 0, 0, QStringLiteral("Name"));
        test_csvhtmlwriter::fillCell(table, 0, 1, QStringLiteral("Verein"));
        test_csvhtmlwriter::fillCell(table, 1, 0, QStringLiteral("Müller"));
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
        cell.setBlockFormat(right);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // Bold text in a right-aligned cell gives the align attribute on td and a b tag around the
        // escaped text.
        cell.insertText(QStringLiteral("RV & Co"), bold);
    } else {
        doc = test_csvhtmlwriter::sample(document);
    }
    const QString page = writeHtml(doc.get());
    QVERIFY2(page.startsWith(test_csvhtmlwriter::htmlHead), qPrintable(page));
    QCOMPARE(test_csvhtmlwriter::bodyOf(page), body);
}

void TestCsvHtmlWriter::htmlLinks_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("body");
    // The ampersand in the query is escaped inside the href value.
    QTest::newRow("web link") << "https://example.org/?a=1&b=2" << ""
                              << "vor <a href=\"https://example.org/?a=1&amp;b=2\">Seite</a></p>\n<p></p>\n";
    QTest::newRow("mail") << "mailto:a@b.de" << "" << "vor <a href=\"mailto:a@b.de\">Seite</a></p>\n<p></p>\n";
    // A link into the document itself keeps only the anchor.
    QTest::newRow("own file") << "%1#teil" << "" << "vor <a href=\"#teil\">Seite</a></p>\n<p></p>\n";
    // The quotes in the target are escaped, so the whole target stays inside one href value.
    QTest::newRow("breaking out of the attribute")
        << "http://x/\" onclick=\"alert(1)" << ""
        << "vor <a href=\"http://x/&quot; onclick=&quot;alert(1)\">Seite</a></p>\n<p></p>\n";
    // A link that would run a script is plain text.
    QTest::newRow("script") << "javascript:alert(1)" << "" << "vor Seite</p>\n<p></p>\n";
    // The check for a script link ignores letter case.
    QTest::newRow("script, upper case") << "JavaScript:alert(1)" << "" << "vor Seite</p>\n<p></p>\n";
    // An anchor name becomes an empty named anchor before the text, with its quote escaped; with
    // no target the text itself is not linked.
    QTest::newRow("anchor name") << "" << "a\"b"
                                 << "vor <a name=\"a&quot;b\"></a>Seite</p>\n<p></p>\n";
}

void TestCsvHtmlWriter::htmlLinks()
{
    QFETCH(QString, target);
    QFETCH(QString, anchor);
    QFETCH(QString, body);
    // The document's base URL and the own-file row's target use this same path, so that row links
    // into the document itself.
    const QString ownFile = m_dir.filePath(QStringLiteral("dokument.html"));
    auto doc = test_csvhtmlwriter::newDocument();
    doc->setBaseUrl(QUrl::fromLocalFile(ownFile));
    QTextCursor cursor(doc.get());
    cursor.insertText(QStringLiteral("vor "), QTextCharFormat());
    QTextCharFormat link;
    // Rows with an empty target set no anchor flag, leaving only the anchor name to produce a tag.
    if (!target.isEmpty()) {
        link.setAnchor(true);
        link.setAnchorHref(target.contains("%1") ? target.arg(ownFile) : target);
    }
    if (!anchor.isEmpty())
        link.setAnchorNames({anchor});
    cursor.insertText(QStringLiteral("Seite"), link);
    QCOMPARE(test_csvhtmlwriter::bodyOf(writeHtml(doc.get())), body);
}

void TestCsvHtmlWriter::htmlImages()
{
    QImage picture(12, 8, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    QString html = QStringLiteral("<p>Logo ");
    // The first picture enters through appendHtmlImage's HTML; the page must carry it again as an
    // embedded PNG of the same size.
    appendHtmlImage(picture, html, -1, -1);
    html += QStringLiteral("</p>");
    auto doc = test_csvhtmlwriter::newDocument();
    doc->setHtml(html);
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QImage resource(5, 4, QImage::Format_RGB32);
    resource.fill(Qt::blue);
    // This picture exists only as a resource under its name, so the writer has to look it up to
    // embed its pixels.
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("vereinslogo")), resource);
    QTextCursor cursor(doc.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertImage(QStringLiteral("vereinslogo"));

    const QString page = writeHtml(doc.get());
    QVERIFY2(page.startsWith(test_csvhtmlwriter::htmlHead), qPrintable(page));
    // Group 1 is the base64 data and group 2 the attributes after src; matches come in page order.
    static const QRegularExpression img(QStringLiteral("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\" ([^>]*)>"));
    QRegularExpressionMatchIterator it = img.globalMatch(page);
    QVERIFY(it.hasNext());
    // The floating picture of the table helpers, with its own size.
    const QRegularExpressionMatch floating = it.next();
    QCOMPARE(floating.captured(2), QStringLiteral("border=\"0\" align=\"left\" hspace=\"10\" vspace=\"10\" "));
    const QImage first = QImage::fromData(QByteArray::fromBase64(floating.captured(1).toLatin1()), "PNG");
    QCOMPARE(first.size(), picture.size());
    // A pixel is compared too, so the colour is checked and not only the size.
    QCOMPARE(first.pixelColor(3, 3), QColor(10, 200, 30));
    // A picture the document holds under a name is embedded too.
    QVERIFY(it.hasNext());
    const QRegularExpressionMatch named = it.next();
    // The named picture has no further attributes, so group 2 is empty.
    QCOMPARE(named.captured(2), QString());
    const QImage second = QImage::fromData(QByteArray::fromBase64(named.captured(1).toLatin1()), "PNG");
    QCOMPARE(second.size(), resource.size());
    QCOMPARE(second.pixelColor(1, 1), QColor(Qt::blue));
    // The page holds exactly these two pictures.
    QVERIFY(!it.hasNext());
}

// Outside text of every dangerous form, in paragraphs and cells, in a link
// and as picture name: both files give it back as the very text.
void TestCsvHtmlWriter::dangerousTextStaysText()
{
    auto doc = test_csvhtmlwriter::newDocument();
    QTextCursor cursor(doc.get());
    cursor.insertText(QStringLiteral("Liste"));
    cursor.insertBlock();
    // One row per text, with the row number in the first column and the text in the second.
    QTextTable* table = cursor.insertTable(test_csvhtmlwriter::dangerousTexts.size(), 2);
    for (int row = 0; row < test_csvhtmlwriter::dangerousTexts.size(); ++row) {
        test_csvhtmlwriter::fillCell(table, row, 0, QString::number(row));
        test_csvhtmlwriter::fillCell(table, row, 1, test_csvhtmlwriter::dangerousTexts.at(row));
    }
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("javascript:alert(document.cookie)"));
    // A script link after the table; the HTML checks below require it to come out as plain text.
    cursor.insertText(QStringLiteral("klick"), link);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextImageFormat image;
    // A picture name holding a quote and an event attribute, which must not end the src value.
    image.setName(QStringLiteral("x\" onerror=\"alert(1)"));
    cursor.insertImage(image);

    const QList<QStringList> records = test_csvhtmlwriter::parseCsv(writeCsv(doc.get()));
    QStringList cells;
    // Table rows parse as three fields (number, text and the empty field after the last
    // semicolon), which sets them apart from paragraph records with one or two fields.
    for (const QStringList& record : records)
        if (record.size() == 3 && record.at(2).isEmpty())
            cells << record.at(1);
    QCOMPARE(cells.size(), test_csvhtmlwriter::dangerousTexts.size());
    for (int row = 0; row < test_csvhtmlwriter::dangerousTexts.size(); ++row) {
        QString shown = cells.at(row);
        // The only change: a leading quote that keeps a formula text.
        if (shown != test_csvhtmlwriter::dangerousTexts.at(row)) {
            QVERIFY2(shown.startsWith('\''), qPrintable(shown));
            // Only texts starting with one of these characters may carry the prefix.
            QVERIFY(QStringLiteral("=+-@\t").contains(
                test_csvhtmlwriter::dangerousTexts.at(row).at(0)));
            shown.remove(0, 1);
        }
        QCOMPARE(shown, test_csvhtmlwriter::dangerousTexts.at(row));
    }

    const QString page = writeHtml(doc.get());
    // Neither a script tag, a script link nor the event attribute from the picture name may appear
    // anywhere in the page.
    QVERIFY(!page.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    QVERIFY(!page.contains(QStringLiteral("javascript:"), Qt::CaseInsensitive));
    QVERIFY(!page.contains(QStringLiteral("\" onerror")));
    // Read back by the toolkit's HTML reader: the same texts, no links.
    QTextDocument back;
    back.setHtml(page);
    QTextTable* readTable = nullptr;
    // The first table among the root frame's children is the one written from the dangerous texts.
    for (QTextFrame* frame : back.rootFrame()->childFrames())
        if ((readTable = qobject_cast<QTextTable*>(frame)))
            break;
    QVERIFY(readTable);
    QCOMPARE(readTable->rows(), test_csvhtmlwriter::dangerousTexts.size());
    for (int row = 0; row < test_csvhtmlwriter::dangerousTexts.size(); ++row) {
        QTextCursor cell = readTable->cellAt(row, 1).firstCursorPosition();
        // Selecting from the cell's first to its last position takes the cell's whole text.
        cell.setPosition(readTable->cellAt(row, 1).lastPosition(), QTextCursor::KeepAnchor);
        // A tab comes back as white space, which HTML collapses.
        QCOMPARE(cell.selectedText().simplified(),
                 test_csvhtmlwriter::dangerousTexts.at(row).simplified());
    }
    // No fragment read back is a link, so neither the script target nor text that looks like
    // markup became one.
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().isAnchor());
}

void TestCsvHtmlWriter::failedWriteKeepsOlderFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("csv") << "csv";
    QTest::newRow("html") << "html";
}

void TestCsvHtmlWriter::failedWriteKeepsOlderFile()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Spielplan.") + suffix);
    const QByteArray older("die vorige Liste");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    auto doc = test_csvhtmlwriter::newDocument();
    QTextCursor cursor(doc.get());
    // Two hundred lines of some twenty characters each come to several kilobytes, well past the
    // 512-byte limit, so the write fails partway.
    for (int line = 0; line < 200; ++line) {
        cursor.insertText(QStringLiteral("Zeile %1 mit etwas Text").arg(line));
        cursor.insertBlock();
    }
    GemoCsvWriter csv;
    GemoHtmlWriter html;
    bool written = true;
    QString error;
    {
        // The limit holds only inside this scope, so the checks below and the later writes run
        // without it.
        const test_csvhtmlwriter::FileSizeLimit limit(512);
        if (suffix == "csv") {
            written = csv.write(file, doc.get());
            error = csv.errorString();
        } else {
            written = html.write(file, doc.get());
            error = html.errorString();
        }
    }
    QVERIFY(!written);
    // Said in the user's language, with the system's reason.
    const QString unwritten = QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: ");
    QCOMPARE(error, unwritten.arg(file)
                        + QStringLiteral("sie wäre größer, als das System einer Datei erlaubt (eine Grenze der "
                                         "Dateigröße)."));
    // The older content is unchanged after the failed write.
    QCOMPARE(test_csvhtmlwriter::readAll(file), older);
    // Hidden files included, only the target is left in the directory: the failed write leaves no
    // other file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});

    // A target that cannot be opened at all: nothing is written.
    const QString folder = dir.filePath(QStringLiteral("Ordner.") + suffix);
    // A folder under the target's name cannot be opened as a file; the write must fail and the
    // folder must still be there.
    QVERIFY(QDir().mkpath(folder));
    const bool intoFolder = suffix == "csv" ? csv.write(folder, doc.get()) : html.write(folder, doc.get());
    QVERIFY(!intoFolder);
    QCOMPARE(suffix == "csv" ? csv.errorString() : html.errorString(),
             unwritten.arg(folder) + QStringLiteral("an ihrer Stelle steht ein Ordner."));
    QVERIFY(QFileInfo(folder).isDir());
    // A path under a folder that does not exist fails with a message naming that folder.
    const QString missing = dir.filePath(QStringLiteral("fehlt/Spielplan.") + suffix);
    QVERIFY(!(suffix == "csv" ? csv.write(missing, doc.get()) : html.write(missing, doc.get())));
    QCOMPARE(suffix == "csv" ? csv.errorString() : html.errorString(),
             unwritten.arg(missing)
                 + QStringLiteral("der Ordner „%1“ existiert nicht.").arg(dir.filePath(QStringLiteral("fehlt"))));

    // And a good write afterwards replaces the older file.
    QVERIFY(suffix == "csv" ? csv.write(file, doc.get()) : html.write(file, doc.get()));
    // The last of the two hundred lines shows the whole document was written.
    QVERIFY(test_csvhtmlwriter::readAll(file).contains("Zeile 199 mit etwas Text"));
}

int main(int argc, char** argv) { return testsupport::runTest<TestCsvHtmlWriter>(argc, argv); }
#include "test_csvhtmlwriter.moc"
