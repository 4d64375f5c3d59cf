/*
 * Checks how GemoDocWriter walks a QTextDocument, and its static page-size helpers. TraceWriter
 * subclasses the writer and turns each callback into one string in trace. walk() clears that list,
 * runs write and returns it, so each test compares a whole walk against an expected list. A
 * block's line is built in m_line: writeBlock resets it and calls the base, whose beginBlock,
 * writeFragment, writeImage and endBlock calls append to it, and the finished line is added
 * afterwards. The data-driven tests at the end check the unit guess, paper choice, paper size and
 * scaling with worked sizes.
 */
#include "testmain.h"

#include "documents/gemodocwriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <optional>

// Writes each event of the walk as one line, so a whole walk can be compared
// as a list. A block becomes one line: "block", the table depth inside
// tables, then "<", its fragments and images and ">" when it has any.
class TraceWriter : public GemoDocWriter
{
public:
    // One entry per event in walk order; walk() clears it before each run.
    QStringList trace;
    // Returned by beginDocument and endDocument, so a writeOutcome row can make either of them
    // report failure.
    bool acceptBegin = true;
    bool acceptEnd = true;
    // What the writer sees while the walk runs.
    QString fileNameSeen;
    // Whether m_document was already set when beginDocument ran.
    bool documentSeen = false;
    // The table state seen by the first block after a table has ended.
    std::optional<QTextTableFormat> formatAfterTable;

    // Lets writeOutcome check that m_document is null again once write has returned.
    QTextDocument* currentDocument() const { return m_document; }

protected:
    bool beginDocument() override
    {
        // Copied at the start of the walk, so the test can confirm that write set the file name
        // and document before its first callback.
        fileNameSeen = m_fileName;
        documentSeen = m_document != nullptr;
        trace << "beginDocument";
        return acceptBegin;
    }
    bool endDocument() override
    {
        trace << "endDocument";
        return acceptEnd;
    }
    void beginFrame(QTextFrame* frame) override
    {
        // The root frame is told apart by comparing it with the document's rootFrame, giving
        // "frame root" for it and "frame" for any inner frame.
        trace << (frame == m_document->rootFrame() ? "frame root" : "frame");
    }
    void beginTable(QTextTable* table) override
    {
        // Size and nesting depth, e.g. "table 4x3 d1" for a top-level table and "d2" for one
        // inside its cell.
        trace << QString("table %1x%2 d%3").arg(table->rows()).arg(table->columns()).arg(tableDepth());
    }
    void endTable() override
    {
        trace << QString("endtable d%1").arg(tableDepth());
        // Marks the end so that the next block outside every table records the table format. A
        // nested table's end keeps the flag set until the walk leaves the outer table as well.
        m_tableEnded = true;
    }
    // Only the flag overloads: the table overloads of the base class must
    // feed them with the flag of the table's own format.
    void beginRow(bool header) override { trace << (header ? "row H" : "row"); }
    void endRow(bool header) override { trace << (header ? "endrow H" : "endrow"); }
    // Row, column, an " H" for header rows and the depth, e.g. "cell 0,1 H d1".
    void beginCell(const QTextTableCell& cell, bool header) override
    {
        trace << QString("cell %1,%2%3 d%4").arg(cell.row()).arg(cell.column())
                     .arg(header ? " H" : "").arg(tableDepth());
    }
    void endCell(bool header) override { trace << (header ? "endcell H" : "endcell"); }
    // The cell given is the one whose span covers this position, so the trace names the spanning
    // cell's origin: row 1, column 1 under a merge starting at 1,0 reads "covered by 1,0 H".
    void coveredCell(const QTextTableCell& cell, bool header) override
    {
        trace << QString("covered by %1,%2%3").arg(cell.row()).arg(cell.column())
                     .arg(header ? " H" : "");
    }
    void pageBreak() override { trace << "break"; }

    void writeBlock(const QTextBlock& block) override
    {
        // Recorded once, for the first block outside all tables after a table ends; the flag is
        // then cleared.
        if (m_tableEnded && !insideTable()) {
            formatAfterTable = m_tableFormat;
            m_tableEnded = false;
        }
        // A block with nothing to write stays just "block" (plus depth), as the empty blocks
        // around frames and tables show.
        m_line = "block";
        if (insideTable())
            m_line += QString(" d%1").arg(tableDepth());
        // The base appends to m_line through beginBlock, the fragment and image calls and
        // endBlock; the line is only complete after it returns.
        GemoDocWriter::writeBlock(block);
        trace << m_line;
    }
    void beginBlock(const QTextBlock& block) override
    {
        // Only blocks that belong to a QTextList get the list marker.
        if (block.textList())
            m_line += " list";
        m_line += " <";
    }
    void endBlock(const QTextBlock&) override { m_line += " >"; }
    void writeFragment(const QTextFragment& fragment, bool last) override
    {
        const QTextCharFormat format = fragment.charFormat();
        m_line += " '" + fragment.text() + "'";
        // Any weight above QFont::Normal counts as bold.
        if (format.fontWeight() > QFont::Normal)
            m_line += " b";
        if (format.isAnchor())
            m_line += " ->" + format.anchorHref();
        // Set on the block's final text fragment. An image is reported through writeImage, not
        // here, so a cell holding only an image ends without "last".
        if (last)
            m_line += " last";
    }
    void writeImage(const QTextImageFormat& format) override
    {
        // Image name and width, e.g. "img logo.png 20".
        m_line += QString(" img %1 %2").arg(format.name()).arg(format.width());
    }

private:
    // The line being built for the current block; only writeBlock resets it.
    QString m_line;
    bool m_tableEnded = false;
};

namespace {

// Char format used for the bold fragments that show up as " b" in the trace.
QTextCharFormat bold()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

// Block format carrying only the given page-break flags.
QTextBlockFormat breakPolicy(QTextFormat::PageBreakFlags flags)
{
    QTextBlockFormat format;
    format.setPageBreakPolicy(flags);
    return format;
}

// A table with the given header rows; each cell "r,c" unless filled later.
QTextTable* insertTable(QTextCursor& cursor, int rows, int columns, int headerRows)
{
    // The header-row count goes into the table format, which makes the walk report those rows and
    // their cells with " H".
    QTextTableFormat format;
    format.setHeaderRowCount(headerRows);
    return cursor.insertTable(rows, columns, format);
}

void fill(QTextTable* table, int row, int column, const QString& text,
          const QTextCharFormat& format = QTextCharFormat())
{
    // Text goes at the start of the cell's first block.
    table->cellAt(row, column).firstCursorPosition().insertText(text, format);
}

QStringList walk(QTextDocument& document, TraceWriter& writer)
{
    // Cleared so the result holds only this walk; each walk writes to the same fixed file name.
    writer.trace.clear();
    writer.write(QStringLiteral("out.txt"), &document);
    return writer.trace;
}

} // namespace

// Each slot builds its document or size by hand and compares the writer's result with a list or
// value written out in full.
class TestDocWalk : public QObject
{
    Q_OBJECT
private slots:
    void composedDocument();
    void nestedTablesReturnToOuterTable();
    void pageBreakPolicies_data();
    void pageBreakPolicies();
    void tableStateAfterTable();
    void writeOutcome_data();
    void writeOutcome();
    void guessedUnit_data();
    void guessedUnit();
    void fittedPageSize_data();
    void fittedPageSize();
    void paperSize_data();
    void paperSize();
    void scaledPage_data();
    void scaledPage();
};

// One document with every kind of content: bold and linked fragments, a forced page break, an
// inline image, a numbered list, a frame and a table with spans and a nested table.
void TestDocWalk::composedDocument()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("Titel", bold());
    cursor.insertText(" Text", QTextCharFormat());

    cursor.insertBlock();
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref("https://example.org/a");
    cursor.insertText("Ergebnisse", link);
    cursor.insertText(" online", QTextCharFormat());

    // The break-before policy makes the walk emit "break" just before the "Seite 2" block.
    cursor.insertBlock(breakPolicy(QTextFormat::PageBreak_AlwaysBefore), QTextCharFormat());
    cursor.insertText("Seite 2");

    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextImageFormat image;
    image.setName("logo.png");
    image.setWidth(20);
    cursor.insertImage(image);
    cursor.insertText(" Logo", QTextCharFormat());

    cursor.insertBlock();
    cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertText("eins");
    cursor.insertBlock();
    cursor.insertText("zwei");

    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // The empty block before the frame gives the bare "block" line ahead of "frame".
    QTextFrame* frame = cursor.insertFrame(QTextFrameFormat());
    cursor.insertText("im Rahmen");
    // Moves the cursor past the frame so the table follows it in the root frame, after another
    // empty block.
    cursor = frame->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);

    // Two header rows of four; a column span in a header row, a row span
    // below, an image in a cell and a break request that cells ignore.
    QTextTable* table = insertTable(cursor, 4, 3, 2);
    fill(table, 0, 0, "Nr");
    fill(table, 0, 2, "Name");
    fill(table, 1, 0, "Kopf");
    fill(table, 1, 2, "x");
    // Spans row 1 over columns 0 and 1, so position 1,1 is reported as covered by 1,0.
    table->mergeCells(1, 0, 1, 2);
    fill(table, 2, 0, "1");
    // Spans column 0 over rows 2 and 3, so row 3 starts with "covered by 2,0".
    table->mergeCells(2, 0, 2, 1);
    table->cellAt(2, 1).firstCursorPosition().insertImage(image);
    fill(table, 2, 2, "Müller", bold());
    fill(table, 3, 1, "2");
    QTextCursor inCell = table->cellAt(3, 2).firstCursorPosition();
    // The trace expects no "break" inside the table, although this cell's block asks for one.
    inCell.setBlockFormat(breakPolicy(QTextFormat::PageBreak_AlwaysBefore));
    inCell.insertText("kein Umbruch");

    // A table without header rows nested in a header cell of the outer one.
    QTextCursor outer = table->cellAt(0, 1).firstCursorPosition();
    outer.insertText("vor");
    // Inserted after "vor" in a header cell; it has no header rows, so its rows and cells carry no
    // " H" even though they sit inside a header cell.
    QTextTable* nested = insertTable(outer, 2, 1, 0);
    fill(nested, 0, 0, "n1");
    fill(nested, 1, 0, "n2");
    outer = nested->lastCursorPosition();
    outer.movePosition(QTextCursor::NextBlock);
    outer.insertText("nach");

    // Back to the root frame after the outer table, for the closing "Ende" block.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.insertText("Ende");

    TraceWriter writer;
    const QStringList expected {
        "beginDocument",
        "frame root",
        "block < 'Titel' b ' Text' last >",
        "block < 'Ergebnisse' ->https://example.org/a ' online' last >",
        "break",
        "block < 'Seite 2' last >",
        "block < img logo.png 20 ' Logo' last >",
        "block list < 'eins' last >",
        "block list < 'zwei' last >",
        "block",
        "frame",
        "block < 'im Rahmen' last >",
        "block",
        "table 4x3 d1",
        "row H",
        "cell 0,0 H d1", "block d1 < 'Nr' last >", "endcell H",
        "cell 0,1 H d1", "block d1 < 'vor' last >",
        "table 2x1 d2",
        "row", "cell 0,0 d2", "block d2 < 'n1' last >", "endcell", "endrow",
        "row", "cell 1,0 d2", "block d2 < 'n2' last >", "endcell", "endrow",
        "endtable d2",
        "block d1 < 'nach' last >", "endcell H",
        "cell 0,2 H d1", "block d1 < 'Name' last >", "endcell H",
        "endrow H",
        "row H",
        "cell 1,0 H d1", "block d1 < 'Kopf' last >", "endcell H",
        "covered by 1,0 H",
        "cell 1,2 H d1", "block d1 < 'x' last >", "endcell H",
        "endrow H",
        "row",
        "cell 2,0 d1", "block d1 < '1' last >", "endcell",
        "cell 2,1 d1", "block d1 < img logo.png 20 >", "endcell",
        "cell 2,2 d1", "block d1 < 'Müller' b last >", "endcell",
        "endrow",
        "row",
        "covered by 2,0",
        "cell 3,1 d1", "block d1 < '2' last >", "endcell",
        "cell 3,2 d1", "block d1 < 'kein Umbruch' last >", "endcell",
        "endrow",
        "endtable d1",
        "block < 'Ende' last >",
        "endDocument",
    };
    // Any event out of place, missing or extra makes the lists differ.
    QCOMPARE(walk(document, writer), expected);
}

void TestDocWalk::nestedTablesReturnToOuterTable()
{
    // Three levels, each with another header-row count: after each inner
    // table the walk is back in the enclosing one, with its depth and its
    // header rows.
    QTextDocument document;
    QTextCursor cursor(&document);
    // Header rows per level are 1, 0 and 3, so a wrong depth or header state after returning from
    // an inner table shows up in the next line.
    QTextTable* outer = insertTable(cursor, 3, 1, 1);
    fill(outer, 1, 0, "o1");
    fill(outer, 2, 0, "o2");
    QTextCursor inOuter = outer->cellAt(0, 0).firstCursorPosition();
    QTextTable* middle = insertTable(inOuter, 3, 1, 0);
    fill(middle, 1, 0, "m1");
    fill(middle, 2, 0, "m2");
    QTextCursor inMiddle = middle->cellAt(0, 0).firstCursorPosition();
    // Three header rows on a one-row table: its only row is reported as a header row.
    QTextTable* inner = insertTable(inMiddle, 1, 1, 3);
    fill(inner, 0, 0, "i0");
    QTextCursor after = inner->lastCursorPosition();
    after.movePosition(QTextCursor::NextBlock);
    // Lands in the middle table's cell 0,0, which must read "block d2" and end with a plain
    // "endcell", showing the middle table's zero header rows are back.
    after.insertText("nach i");
    after = middle->lastCursorPosition();
    after.movePosition(QTextCursor::NextBlock);
    after.insertText("nach m");

    TraceWriter writer;
    const QStringList expected {
        "beginDocument", "frame root", "block", "table 3x1 d1",
        "row H", "cell 0,0 H d1", "block d1",
        "table 3x1 d2",
        "row", "cell 0,0 d2", "block d2",
        "table 1x1 d3", "row H", "cell 0,0 H d3", "block d3 < 'i0' last >", "endcell H",
        "endrow H", "endtable d3",
        "block d2 < 'nach i' last >", "endcell", "endrow",
        "row", "cell 1,0 d2", "block d2 < 'm1' last >", "endcell", "endrow",
        "row", "cell 2,0 d2", "block d2 < 'm2' last >", "endcell", "endrow",
        "endtable d2",
        "block d1 < 'nach m' last >", "endcell H", "endrow H",
        "row", "cell 1,0 d1", "block d1 < 'o1' last >", "endcell", "endrow",
        "row", "cell 2,0 d1", "block d1 < 'o2' last >", "endcell", "endrow",
        "endtable d1",
        "block",
        "endDocument",
    };
    QCOMPARE(walk(document, writer), expected);
}

// Each row sets the policy and text of the middle block and lists only the events for that block;
// the test splices them between the fixed A and B blocks.
void TestDocWalk::pageBreakPolicies_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QString block = "block < 'T' last >";
    // Auto asks for no break, so only the block appears.
    QTest::newRow("none") << int(QTextFormat::PageBreak_Auto) << "T"
                          << QStringList {block};
    QTest::newRow("before") << int(QTextFormat::PageBreak_AlwaysBefore) << "T"
                            << QStringList {"break", block};
    QTest::newRow("after") << int(QTextFormat::PageBreak_AlwaysAfter) << "T"
                           << QStringList {block, "break"};
    // Both bits together ask for neither.
    QTest::newRow("before and after")
        << int(QTextFormat::PageBreak_AlwaysBefore | QTextFormat::PageBreak_AlwaysAfter) << "T"
        << QStringList {block};
    // The frame walk handles the policy, so an empty block still breaks.
    QTest::newRow("empty block before") << int(QTextFormat::PageBreak_AlwaysBefore) << ""
                                        << QStringList {"break", "block"};
}

void TestDocWalk::pageBreakPolicies()
{
    QFETCH(int, policy);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    QTextDocument document;
    QTextCursor cursor(&document);
    // The policy sits on the middle block, between two plain blocks.
    cursor.insertText("A");
    cursor.insertBlock(breakPolicy(QTextFormat::PageBreakFlags(policy)), QTextCharFormat());
    cursor.insertText(text);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText("B");

    TraceWriter writer;
    // Expected walk: start, root frame, block A, the row's events, block B, end.
    const QStringList full = QStringList {"beginDocument", "frame root", "block < 'A' last >"}
                             + expected
                             + QStringList {"block < 'B' last >", "endDocument"};
    QCOMPARE(walk(document, writer), full);
}

// After a table with two header rows and 30/70 percent column widths, the first block outside it
// must see the table format with its properties intact.
void TestDocWalk::tableStateAfterTable()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setHeaderRowCount(2);
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 30),
                                      QTextLength(QTextLength::PercentageLength, 70)});
    QTextTable* table = cursor.insertTable(3, 2, format);
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.insertText("danach");

    TraceWriter writer;
    walk(document, writer);
    // Outside the table again, but its other properties stay readable.
    QVERIFY(writer.formatAfterTable.has_value());
    // The format no longer counts as a table format, which is what tells the walk it is outside
    // the table.
    QVERIFY(!writer.formatAfterTable->isTableFormat());
    QCOMPARE(writer.formatAfterTable->headerRowCount(), 2);
    QCOMPARE(writer.formatAfterTable->columnWidthConstraints(), format.columnWidthConstraints());
}

// Each row sets whether a document is given, its text, what beginDocument and endDocument return,
// the expected result of write and the expected trace.
void TestDocWalk::writeOutcome_data()
{
    QTest::addColumn<bool>("withDocument");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptBegin");
    QTest::addColumn<bool>("acceptEnd");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("expected");
    const QStringList full {"beginDocument", "frame root", "block < 'Text' last >", "endDocument"};
    QTest::newRow("written") << true << "Text" << true << true << true << full;
    // The one empty block reaches writeBlock, which finds nothing to write.
    QTest::newRow("empty document") << true << "" << true << true << true
                                    << QStringList {"beginDocument", "frame root", "block",
                                                    "endDocument"};
    // With no document, write returns false before any callback, so the trace stays empty.
    QTest::newRow("no document") << false << "Text" << true << true << false << QStringList();
    // A refused start walks nothing and does not end the document.
    QTest::newRow("begin refused") << true << "Text" << false << true << false
                                   << QStringList {"beginDocument"};
    // A failure at the end comes after every event was delivered.
    QTest::newRow("end failed") << true << "Text" << true << false << false << full;
}

void TestDocWalk::writeOutcome()
{
    QFETCH(bool, withDocument);
    QFETCH(QString, text);
    QFETCH(bool, acceptBegin);
    QFETCH(bool, acceptEnd);
    QFETCH(bool, result);
    QFETCH(QStringList, expected);

    QTextDocument document;
    document.setPlainText(text);
    TraceWriter writer;
    writer.acceptBegin = acceptBegin;
    writer.acceptEnd = acceptEnd;
    // QTest fails when an expected message does not arrive, so this also requires the warning on
    // every failed write of a real document.
    if (!result && withDocument)
        QTest::ignoreMessage(QtWarningMsg, "creting the document failed");
    // Passing nullptr covers the no-document row; every other row writes the same document.
    QCOMPARE(writer.write("ziel.csv", withDocument ? &document : nullptr), result);
    QCOMPARE(writer.trace, expected);
    if (withDocument) {
        // beginDocument ran, so it must have seen the file name and a document.
        QCOMPARE(writer.fileNameSeen, QString("ziel.csv"));
        QVERIFY(writer.documentSeen);
    }
    // In every row, failures included, the writer no longer holds the document after write
    // returns.
    QCOMPARE(writer.currentDocument(), nullptr);
}

// The expected unit follows the shorter side: a row gets a unit when that side lies from the A5
// width to the B3 width in that unit, and none otherwise.
void TestDocWalk::guessedUnit_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("unit"); // -1: none
    // Builds each range's ends from QPageSize, so the rows follow the page sizes the library
    // reports.
    const auto widthOf = [](QPageSize::PageSizeId id, QPageSize::Unit unit) {
        return QPageSize::size(id, unit).width();
    };
    const double a5pt = widthOf(QPageSize::A5, QPageSize::Point);
    const double b3pt = widthOf(QPageSize::B3, QPageSize::Point);
    const double a5mm = widthOf(QPageSize::A5, QPageSize::Millimeter);
    const double b3mm = widthOf(QPageSize::B3, QPageSize::Millimeter);
    const double a5in = widthOf(QPageSize::A5, QPageSize::Inch);
    const double b3in = widthOf(QPageSize::B3, QPageSize::Inch);
    const int none = -1;

    QTest::newRow("A4 less 60 pt") << QSizeF(535, 782) << int(QPageSize::Point);
    QTest::newRow("A4 mm") << QSizeF(210, 297) << int(QPageSize::Millimeter);
    QTest::newRow("A4 in") << QSizeF(8.26, 11.69) << int(QPageSize::Inch);
    // The shorter side, 500, decides; the longer side plays no part.
    QTest::newRow("landscape judged by shorter side") << QSizeF(1500, 500) << int(QPageSize::Point);
    // 100 is below the A5 width in points and in millimetres and above the B3 width in inches.
    QTest::newRow("100 x 100") << QSizeF(100, 100) << none;
    // Both ends of each range belong to it.
    QTest::newRow("A5 width pt") << QSizeF(a5pt, 2000) << int(QPageSize::Point);
    // One hundredth past an end leaves the range; the rows before and after show the end itself is
    // inside.
    QTest::newRow("below A5 pt") << QSizeF(a5pt - 0.01, 2000) << none;
    QTest::newRow("B3 width pt") << QSizeF(b3pt, 2000) << int(QPageSize::Point);
    QTest::newRow("above B3 pt") << QSizeF(b3pt + 0.01, 2000) << none;
    QTest::newRow("A5 width mm") << QSizeF(a5mm, 2000) << int(QPageSize::Millimeter);
    QTest::newRow("below A5 mm") << QSizeF(a5mm - 0.01, 2000) << none;
    QTest::newRow("B3 width mm") << QSizeF(b3mm, 2000) << int(QPageSize::Millimeter);
    QTest::newRow("above B3 mm") << QSizeF(b3mm + 0.01, 2000) << none;
    QTest::newRow("A5 width in") << QSizeF(a5in, 2000) << int(QPageSize::Inch);
    QTest::newRow("below A5 in") << QSizeF(a5in - 0.01, 2000) << none;
    QTest::newRow("B3 width in") << QSizeF(b3in, 2000) << int(QPageSize::Inch);
    QTest::newRow("above B3 in") << QSizeF(b3in + 0.01, 2000) << none;
}

void TestDocWalk::guessedUnit()
{
    QFETCH(QSizeF, size);
    QFETCH(int, unit);
    const std::optional<QPageSize::Unit> guessed = GemoDocWriter::guessedUnit(size);
    // An empty optional maps to -1, the value the data rows use for no unit.
    QCOMPARE(guessed ? int(*guessed) : -1, unit);
}

void TestDocWalk::fittedPageSize_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("paper");

    // Held by A4 with 60 to spare on both sides, by Letter only with 77.
    QTest::newRow("A4 less 60 pt") << QSizeF(535, 782) << int(QPageSize::A4);
    // Orientation does not matter: the swapped size still picks A4.
    QTest::newRow("A4 less 60 pt landscape") << QSizeF(782, 535) << int(QPageSize::A4);
    // A negative size stands for the default page, which counts as A4.
    QTest::newRow("negative is default page") << QSizeF(-1, -1) << int(QPageSize::A4);
    QTest::newRow("A4 mm") << QSizeF(210, 297) << int(QPageSize::A4);
    QTest::newRow("A4 in") << QSizeF(8.26, 11.69) << int(QPageSize::A4);
    // Letter's exact size in points.
    QTest::newRow("Letter pt") << QSizeF(612, 792) << int(QPageSize::Letter);
    // Sizes whose unit cannot be guessed, or that no paper holds, give Custom.
    QTest::newRow("100 x 100") << QSizeF(100, 100) << int(QPageSize::Custom);
    QTest::newRow("larger than B3") << QSizeF(1001, 1500) << int(QPageSize::Custom);
    // Matched within the tolerance even when slightly larger than the paper;
    // at the tolerance the next paper that holds it is taken.
    QTest::newRow("pt within tolerance") << QSizeF(623, 870) << int(QPageSize::A4);
    // A4 is 595 x 842 pt: 623 x 870 is 28 pt over on each side and stays A4, while 624 x 871 is 29
    // over and goes to B4.
    QTest::newRow("pt at tolerance") << QSizeF(624, 871) << int(QPageSize::B4);
    QTest::newRow("mm within tolerance") << QSizeF(219.9, 306.9) << int(QPageSize::A4);
    // In millimetres the A4 rows are 9.9 over (still A4) and 10 over (B4).
    QTest::newRow("mm at tolerance") << QSizeF(220, 307) << int(QPageSize::B4);
    QTest::newRow("in within tolerance") << QSizeF(8.65, 12.07) << int(QPageSize::A4);
    QTest::newRow("in at tolerance") << QSizeF(8.66, 12.08) << int(QPageSize::B4);
    // A4 and Letter both exceed 540 x 770 by at most 72: the earlier stays;
    // one point wider and Letter's excess is the smaller.
    QTest::newRow("equal excess") << QSizeF(540, 770) << int(QPageSize::A4);
    // Against 540 x 770, A4 (595 x 842) is over by 55 and 72 and Letter (612 x 792) by 72 and 22,
    // so both peak at 72 and A4, the earlier, stays. At 541, A4's peak is still 72 but Letter's
    // drops to 71, so Letter wins.
    QTest::newRow("smaller excess") << QSizeF(541, 770) << int(QPageSize::Letter);
}

void TestDocWalk::fittedPageSize()
{
    QFETCH(QSizeF, size);
    QFETCH(int, paper);
    QCOMPARE(int(GemoDocWriter::fittedPageSize(size)), paper);
}

// The paper that holds the size, given in the requested unit and turned to match the input's
// orientation; an empty QSizeF when no paper fits.
void TestDocWalk::paperSize_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QSizeF>("paper");
    QTest::newRow("portrait pt") << QSizeF(535, 782) << int(QPageSize::Point) << QSizeF(595, 842);
    QTest::newRow("landscape pt") << QSizeF(782, 535) << int(QPageSize::Point) << QSizeF(842, 595);
    QTest::newRow("in to mm") << QSizeF(8.26, 11.69) << int(QPageSize::Millimeter)
                              << QSizeF(210, 297);
    // The result is the paper's own size, 8.27 rather than the input's 8.26, just turned to
    // landscape.
    QTest::newRow("landscape in") << QSizeF(11.69, 8.26) << int(QPageSize::Inch)
                                  << QSizeF(11.69, 8.27);
    // A square is treated as portrait, and 800 is wider than A4, so the next paper's portrait size
    // is returned.
    QTest::newRow("square is portrait") << QSizeF(800, 800) << int(QPageSize::Point)
                                        << QSizeF(842, 1191);
    QTest::newRow("no paper") << QSizeF(100, 100) << int(QPageSize::Point) << QSizeF();
}

void TestDocWalk::paperSize()
{
    QFETCH(QSizeF, size);
    QFETCH(int, unit);
    QFETCH(QSizeF, paper);
    QCOMPARE(GemoDocWriter::paperSize(size, QPageSize::Unit(unit)), paper);
}

// Each row converts a size into the target unit at 72 pt per inch and 25.4 mm per inch.
void TestDocWalk::scaledPage_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QSizeF>("scaled");
    // 210 mm times 72 / 25.4 gives 595.2755905511812 pt.
    QTest::newRow("mm to pt") << QSizeF(210, 297) << int(QPageSize::Point)
                              << QSizeF(595.2755905511812, 841.8897637795276);
    QTest::newRow("landscape mm to pt") << QSizeF(297, 210) << int(QPageSize::Point)
                                        << QSizeF(841.8897637795276, 595.2755905511812);
    QTest::newRow("in to pt") << QSizeF(8.26, 11.69) << int(QPageSize::Point)
                              << QSizeF(594.72, 841.68);
    QTest::newRow("pt to in") << QSizeF(535, 782) << int(QPageSize::Inch)
                              << QSizeF(535 / 72.0, 782 / 72.0);
    // 540 pt is 7.5 in, which is 190.5 mm; 720 pt is 10 in, which is 254 mm.
    QTest::newRow("pt to mm") << QSizeF(540, 720) << int(QPageSize::Millimeter)
                              << QSizeF(190.5, 254);
    QTest::newRow("same unit") << QSizeF(210, 297) << int(QPageSize::Millimeter)
                               << QSizeF(210, 297);
    // With no unit guessed, the size is returned unchanged.
    QTest::newRow("no unit") << QSizeF(100, 100) << int(QPageSize::Point) << QSizeF(100, 100);
    // A negative width alone is enough to get the default page of 535 x 782 pt.
    QTest::newRow("negative is default page") << QSizeF(-1, 300) << int(QPageSize::Point)
                                              << QSizeF(535, 782);
    QTest::newRow("default page to in") << QSizeF(-1, -1) << int(QPageSize::Inch)
                                        << QSizeF(535 / 72.0, 782 / 72.0);
}

void TestDocWalk::scaledPage()
{
    QFETCH(QSizeF, size);
    QFETCH(int, unit);
    QFETCH(QSizeF, scaled);
    const QSizeF result = GemoDocWriter::scaledPage(size, QPageSize::Unit(unit));
    // Compared within 1e-9 rather than exactly; a failure prints both sides with 17 significant
    // digits.
    QVERIFY2(qAbs(result.width() - scaled.width()) < 1e-9
                 && qAbs(result.height() - scaled.height()) < 1e-9,
             qPrintable(QString("%1 x %2").arg(result.width(), 0, 'g', 17)
                            .arg(result.height(), 0, 'g', 17)));
}

int main(int argc, char** argv) { return testsupport::runTest<TestDocWalk>(argc, argv); }
#include "test_docwalk.moc"
