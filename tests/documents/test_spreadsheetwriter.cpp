/*
 * Tests the spreadsheet writer by building QTextDocuments in memory, writing them as XLSX or XLS,
 * and reading the files back on their own terms. DocBuilder appends paragraphs, page breaks and
 * tables to one document through a single cursor. TestSpreadsheetWriter::write hands that document
 * to a fresh GemoExcelWriter and returns the file path, or an empty string on failure. XlsxBook
 * pulls zip entries out through the unzip program and walks the XML for values, styles, merges and
 * column widths, while XlsBook reads values through freexl. readBack picks one reader by suffix
 * and reduces both to the same Book of sheet names and cell maps, so one expectation can check
 * both formats.
 */
#include "testmain.h"

#include "documents/spreadsheetwriter.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <freexl.h>

namespace test_spreadsheetwriter {

using Cells = QMap<QString, QVariant>; // "B3" -> text (QString) or number (double)

// Turns a zero-based row and column into an A1 reference using bijective base 26. Column 0 gives
// c=1 and "A", and column 25 gives "Z". Column 26 gives c=27, so the first letter is 'A' from 26 %
// 26; c then becomes 1 and adds another 'A', giving "AA". Row 2, column 3 gives "D3".
QString cellRef(int row, int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// ---- building documents ----

class DocBuilder
{
public:
    // The default page matches the "A4 portrait" row of pageSetup_data. The cursor is bound to
    // doc, which works only because doc is declared before cursor; swapping the two fields would
    // bind the cursor to an unconstructed document.
    explicit DocBuilder(const QSizeF& page = QSizeF(8.26, 11.69))
        : cursor(&doc)
    {
        doc.setPageSize(page);
    }

    void paragraph(const QString& text, const QTextCharFormat& format = QTextCharFormat(),
                   bool newPage = false)
    {
        // Every call adds a new block before its text, so the document's initial empty block
        // always stays first and each paragraph gets a block of its own.
        cursor.movePosition(QTextCursor::End);
        QTextBlockFormat block;
        if (newPage)
            block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // The char format passed to insertBlock becomes the format of the new block's text, so the
        // whole paragraph carries it, for example the bold title in sheetsAndRows.
        cursor.insertBlock(block, format);
        cursor.insertText(text);
    }

    void pageBreak()
    {
        // Leaves an empty block whose policy forces a break before it; in the tests, whatever
        // follows lands on the next sheet.
        cursor.movePosition(QTextCursor::End);
        QTextBlockFormat block;
        block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(block);
    }

    QTextTable* table(const QList<QStringList>& rows, int headerRows = 0,
                      const QVector<QTextLength>& widths = {})
    {
        // The column count is the longest row, so shorter rows leave their trailing cells empty.
        // An empty widths list sets no constraints at all, which columnWidths expects to produce
        // no col elements.
        cursor.movePosition(QTextCursor::End);
        QTextTableFormat format;
        format.setHeaderRowCount(headerRows);
        if (!widths.isEmpty())
            format.setColumnWidthConstraints(widths);
        int columns = 0;
        for (const QStringList& row : rows)
            columns = std::max(columns, int(row.size()));
        QTextTable* t = cursor.insertTable(rows.size(), columns, format);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                t->cellAt(r, c).firstCursorPosition().insertText(rows.at(r).at(c));
        // insertTable leaves the cursor in the first cell, so moving back to End is what places
        // later paragraphs and tables after the table instead of inside it.
        cursor.movePosition(QTextCursor::End);
        return t;
    }

    QTextDocument doc;
    QTextCursor cursor;
};

// ---- XLSX, read through unzip and the XML itself ----

QDomDocument xml(const QString& file, const QString& entry)
{
    // Extracts one zip entry to standard output with unzip -p and parses it. If unzip is missing,
    // fails, or does not finish within 60 s, the document stays empty. Lookups then yield null
    // elements and empty strings, so the comparisons fail instead of crashing.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    QDomDocument doc;
    if (unzip.waitForFinished(60000) && unzip.exitCode() == 0)
        doc.setContent(unzip.readAllStandardOutput());
    return doc;
}

QList<QDomElement> elements(const QDomNode& parent, const QString& tag)
{
    QList<QDomElement> found;
    // elementsByTagName searches all descendants, not only direct children, and matches the tag
    // exactly, so a search for "numFmt" does not pick up "numFmts".
    const QDomNodeList list = parent.isDocument() ? parent.toDocument().elementsByTagName(tag)
                                                  : parent.toElement().elementsByTagName(tag);
    for (int i = 0; i < list.size(); ++i)
        found << list.at(i).toElement();
    return found;
}

QDomElement first(const QDomNode& parent, const char* tag)
{
    // value(0) yields a null element when nothing matches, and attribute lookups on a null element
    // give an empty string, so chains of first and attr need no checks.
    return elements(parent, QLatin1String(tag)).value(0);
}

QString attr(const QDomElement& e, const char* name) { return e.attribute(QLatin1String(name)); }

// How a cell looks, as far as the writer sets it.
struct Look
{
    bool bold = false;
    // The val attribute of the font's sz element, for example "10"; it stays empty when the font
    // has no size.
    QString size;
    QString border; // style of the left side; the writer sets all four alike
    // Empty when the xf has no alignment element or no horizontal attribute, which is how a cell
    // with default alignment reads.
    QString horizontal;
    QString vertical;
    bool wrap = false;
    QString fill; // ARGB of a solid fill
    // The formatCode of the custom numFmt that the xf names; it stays empty for built-in formats,
    // since those have no numFmt entry.
    QString numberFormat;
};

struct XlsxBook
{
    // Loads styles, workbook, shared strings and each sheet's XML once; all lookups afterwards
    // only walk these trees.
    explicit XlsxBook(const QString& path)
        : styles(xml(path, QStringLiteral("xl/styles.xml")))
    {
        for (const QDomElement& sheet :
             elements(xml(path, QStringLiteral("xl/workbook.xml")), QStringLiteral("sheet")))
            sheetNames << attr(sheet, "name");
        // si.text() joins all text below the si element, so rich-text runs come back as one
        // string. The list index equals the shared-string index that cells store in v.
        for (const QDomElement& si :
             elements(xml(path, QStringLiteral("xl/sharedStrings.xml")), QStringLiteral("si")))
            strings << si.text();
        // Sheet files are read as sheet1.xml, sheet2.xml and so on, one per workbook name and in
        // workbook order; a name with no matching entry gets an empty document.
        for (int i = 1; i <= sheetNames.size(); ++i)
            sheets << xml(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i));
    }

    Cells cells(int sheet) const
    {
        Cells found;
        // Cells without a v element, which are styled but empty, are skipped, so empty cells never
        // show up in the map.
        for (const QDomElement& c : elements(sheets.value(sheet), QStringLiteral("c"))) {
            const QDomElement v = first(c, "v");
            if (v.isNull())
                continue;
            // t="s" means v holds a shared-string index, and a missing t means a number, read as a
            // double. Any other type is stored as an "unexpected type" text so that the map
            // comparison fails and shows the type.
            if (attr(c, "t") == QLatin1String("s"))
                found.insert(attr(c, "r"), strings.value(v.text().toInt()));
            else if (!c.hasAttribute(QStringLiteral("t")))
                found.insert(attr(c, "r"), v.text().toDouble());
            else
                found.insert(attr(c, "r"), QStringLiteral("unexpected type %1").arg(attr(c, "t")));
        }
        return found;
    }

    // Linear scan of the sheet's c elements; it returns a null element when the reference is not
    // on the sheet.
    QDomElement cell(int sheet, const QString& ref) const
    {
        for (const QDomElement& c : elements(sheets.value(sheet), QStringLiteral("c")))
            if (attr(c, "r") == ref)
                return c;
        return QDomElement();
    }

    Look look(int sheet, const QString& ref) const
    {
        // Picks entry number index from a styles group such as fonts. An empty or missing index
        // converts to 0, so an unstyled cell, or a reference not on the sheet, reads style 0.
        const auto nth = [this](const char* group, const char* tag, const QString& index) {
            return elements(first(styles, group), QLatin1String(tag)).value(index.toInt());
        };
        // Follows the cell's s attribute to its xf in cellXfs, then the xf's fontId, borderId and
        // fillId to the matching entries. This is the same chain of lookups a spreadsheet uses to
        // style the cell.
        const QDomElement xf = nth("cellXfs", "xf", attr(cell(sheet, ref), "s"));
        const QDomElement font = nth("fonts", "font", attr(xf, "fontId"));
        const QDomElement border = nth("borders", "border", attr(xf, "borderId"));
        const QDomElement fill = nth("fills", "fill", attr(xf, "fillId"));
        const QDomElement alignment = first(xf, "alignment");
        Look look;
        look.bold = !first(font, "b").isNull();
        look.size = attr(first(font, "sz"), "val");
        look.border = attr(first(border, "left"), "style");
        look.horizontal = attr(alignment, "horizontal");
        look.vertical = attr(alignment, "vertical");
        look.wrap = attr(alignment, "wrapText") == QLatin1String("1");
        // Only solid pattern fills count. The colour is upper-cased so that "ffffff00" and
        // "FFFFFF00" compare equal.
        if (attr(first(fill, "patternFill"), "patternType") == QLatin1String("solid"))
            look.fill = attr(first(fill, "fgColor"), "rgb").toUpper();
        // Scans every numFmt for the xf's numFmtId; if several matched, the last one would win.
        for (const QDomElement& f : elements(styles, QStringLiteral("numFmt")))
            if (attr(f, "numFmtId") == attr(xf, "numFmtId"))
                look.numberFormat = attr(f, "formatCode");
        return look;
    }

    // Returns merged ranges in document order as written, for example "A2:B2".
    QStringList merges(int sheet) const
    {
        QStringList refs;
        for (const QDomElement& m : elements(sheets.value(sheet), QStringLiteral("mergeCell")))
            refs << attr(m, "ref");
        return refs;
    }

    QStringList sheetNames;
    QDomDocument styles;
    // Indexed like sheetNames; sheets[i] is the XML of the sheet named sheetNames[i].
    QVector<QDomDocument> sheets;
    QStringList strings;
};

// ---- XLS, read through freexl ----

struct XlsBook
{
    explicit XlsBook(const QString& path)
    {
        // If the open fails, ok stays false and count stays 0, so the book has no sheets and
        // readBack returns empty lists.
        ok = freexl_open(QFile::encodeName(path).constData(), &handle) == FREEXL_OK;
        unsigned int count = 0;
        if (ok)
            freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(handle, i, &name);
            // A name that is never set stays null and converts to an empty string.
            sheetNames << QString::fromUtf8(name);
        }
    }
    ~XlsBook()
    {
        if (ok)
            freexl_close(handle);
    }
    // Copying is deleted because the destructor closes the handle, and two copies would close it
    // twice.
    XlsBook(const XlsBook&) = delete;
    XlsBook& operator=(const XlsBook&) = delete;

    Cells cells(int sheet) const
    {
        Cells found;
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The sheet must be made active before its dimensions and cells can be read; if either
        // call fails, the sheet reads as empty.
        if (freexl_select_active_worksheet(handle, sheet) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            return found;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value{};
                // Walks every cell inside the reported dimensions. A cell that cannot be read is
                // skipped rather than aborting the sheet.
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    continue;
                const QString ref = cellRef(int(r), c);
                switch (value.type) {
                case FREEXL_CELL_INT:
                    // Integers are stored as doubles so that numbers from XLS compare equal to the
                    // doubles XlsxBook produces.
                    found.insert(ref, double(value.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    found.insert(ref, value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    found.insert(ref, QString::fromUtf8(value.value.text_value));
                    break;
                // Empty cells are left out, matching XlsxBook's skipping of cells without a value.
                case FREEXL_CELL_NULL:
                    break;
                default:
                    found.insert(ref, QStringLiteral("unexpected type %1").arg(value.type));
                }
            }
        return found;
    }

    // Set by freexl_open and usable only while ok is true.
    const void* handle = nullptr;
    bool ok = false;
    QStringList sheetNames;
};

// The format-neutral result of readBack; sheets[i] holds the cells of sheetNames[i].
struct Book
{
    QStringList sheetNames;
    QVector<Cells> sheets;
};

Book readBack(const QString& file)
{
    Book book;
    // Any suffix other than .xlsx is read as XLS.
    if (file.endsWith(QLatin1String(".xlsx"))) {
        const XlsxBook xlsx(file);
        book.sheetNames = xlsx.sheetNames;
        for (int i = 0; i < xlsx.sheetNames.size(); ++i)
            book.sheets << xlsx.cells(i);
    } else {
        const XlsBook xls(file);
        book.sheetNames = xls.sheetNames;
        for (int i = 0; i < xls.sheetNames.size(); ++i)
            book.sheets << xls.cells(i);
    }
    return book;
}

QTextCharFormat boldFormat()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

} // namespace test_spreadsheetwriter

// Each slot builds its own document and writes into m_dir, a temporary directory that is removed
// with the object. File names carry the data tags so that data rows never overwrite each other's
// files.
class TestSpreadsheetWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void sheetsAndRows_data();
    void sheetsAndRows();
    void numberDetection_data();
    void numberDetection();
    void outsideTextStaysText_data();
    void outsideTextStaysText();
    void cellStyles();
    void paragraphStyle();
    void mergedCells();
    void columnWidths();
    void pageSetup_data();
    void pageSetup();
    void nestedTableKeepsOuterRows();
    void failures();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString write(test_spreadsheetwriter::DocBuilder& builder, const QString& name,
                  const QStringList& sheetNames = {});
    QTemporaryDir m_dir;
};

void TestSpreadsheetWriter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Font sizes are compared with the document's, so both start equal.
    QCOMPARE(QTextDocument().defaultFont().pointSizeF(), QFont().pointSizeF());
}

QString TestSpreadsheetWriter::write(test_spreadsheetwriter::DocBuilder& builder,
                                     const QString& name, const QStringList& sheetNames)
{
    const QString file = path(name);
    // A new writer for every call, so sheet names and an old error string never carry over between
    // tests.
    GemoExcelWriter writer;
    writer.setSheetNames(sheetNames);
    // Returns an empty path on failure so that callers can check with QVERIFY(!file.isEmpty())
    // without reading the error.
    if (!writer.write(file, &builder.doc))
        return QString();
    return file;
}

void TestSpreadsheetWriter::sheetsAndRows_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sheets");
    const QStringList none;
    // The "names" column is empty here and the writer's numbered defaults are expected; each
    // expected list has one entry per sheet the document opens.
    QTest::newRow("xlsx, default names") << "xlsx" << none
                                         << QStringList{"sheet 1", "sheet 2", "sheet 3"};
    QTest::newRow("xls, default names") << "xls" << none
                                        << QStringList{"sheet 1", "sheet 2", "sheet 3"};
    // Names beyond the list fall back to the numbered ones.
    QTest::newRow("xlsx, two names") << "xlsx" << QStringList{"Spielplan", "Tabelle"}
                                     << QStringList{"Spielplan", "Tabelle", "sheet 3"};
    QTest::newRow("xls, two names") << "xls" << QStringList{"Spielplan", "Tabelle"}
                                    << QStringList{"Spielplan", "Tabelle", "sheet 3"};
}

void TestSpreadsheetWriter::sheetsAndRows()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sheets);

    // The document opens three sheets: the first from the start, the second at the page break
    // before the Dresden table, and the third at the new-page paragraph "Ende".
    test_spreadsheetwriter::DocBuilder b;
    b.paragraph(QStringLiteral("Spielplan Kreisliga"), test_spreadsheetwriter::boldFormat());
    // The header row keeps "Nr" and the other headers as text. "7,5" in column D becomes 7.5,
    // while "4" in column C stays text, because whole numbers only turn into numbers from column D
    // on, as numberDetection pins down.
    b.table({{"Nr", "Mannschaft", "Spiele", "Punkte"},
             {"1", "Halle", "4", "12"},
             {"2", "Leipzig", "4", "7,5"}},
            1);
    b.paragraph(QStringLiteral("Stand: Sonntag"));
    b.table({{"a", "b"}});
    b.pageBreak();
    b.table({{"3", "Dresden", "5", "3.0"}});
    // A paragraph on its own new page opens the third sheet.
    b.paragraph(QStringLiteral("Ende"), QTextCharFormat(), true);

    // Data tags contain blanks and commas; replacing them gives each row its own file name without
    // those characters.
    const QString tag = QString(QTest::currentDataTag()).replace(QRegularExpression("[ ,]"), "_");
    const QString file = write(b, "rows-" + tag + "." + suffix, names);
    QVERIFY(!file.isEmpty());
    const test_spreadsheetwriter::Book book = test_spreadsheetwriter::readBack(file);
    QCOMPARE(book.sheetNames, sheets);

    // Title in B1; the table from row 2 with its header row as text; one
    // empty row after each table; paragraphs in column B.
    const test_spreadsheetwriter::Cells first { { "B1", "Spielplan Kreisliga" },
                                                { "A2", "Nr" },
                                                { "B2", "Mannschaft" },
                                                { "C2", "Spiele" },
                                                { "D2", "Punkte" },
                                                { "A3", "1" },
                                                { "B3", "Halle" },
                                                { "C3", "4" },
                                                { "D3", 12.0 },
                                                { "A4", "2" },
                                                { "B4", "Leipzig" },
                                                { "C4", "4" },
                                                { "D4", 7.5 },
                                                { "B6", "Stand: Sonntag" },
                                                { "A7", "a" },
                                                { "B7", "b" } };
    // Row layout traced: title in row 1, table rows 2 to 4, empty row 5, "Stand" paragraph in row
    // 6, table a/b in row 7. The empty row after that last table leaves no cell behind.
    QCOMPARE(book.sheets.value(0), first);
    // A new sheet starts at row 1 again.
    const test_spreadsheetwriter::Cells second {
        { "A1", "3" }, { "B1", "Dresden" }, { "C1", "5" }, { "D1", 3.0 }
    };
    QCOMPARE(book.sheets.value(1), second);
    QCOMPARE(book.sheets.value(2), (test_spreadsheetwriter::Cells { { "B1", "Ende" } }));
}

void TestSpreadsheetWriter::numberDetection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("numberFormat"); // "" for text, "0 " whole, "0.00 " decimal
    QTest::addColumn<double>("number");

    // The cases pin the rule. A comma or point decimal becomes a number in any column; a whole
    // number does so only from column 3 (D) on. At most nine digits in total are allowed, with an
    // optional leading minus, and no leading zero except a lone 0. Everything else stays text,
    // including blanks, plus signs, exponents, thousands separators and empty parts.
    QTest::newRow("decimal comma") << "12,5" << 3 << "0.00 " << 12.5;
    QTest::newRow("decimal point") << "3.5" << 3 << "0.00 " << 3.5;
    QTest::newRow("decimal zero") << "3.0" << 3 << "0.00 " << 3.0;
    QTest::newRow("whole") << "7" << 3 << "0 " << 7.0;
    QTest::newRow("whole, column 3 is the first") << "12" << 3 << "0 " << 12.0;
    QTest::newRow("whole in column 2 stays text") << "7" << 2 << "" << 0.0;
    QTest::newRow("whole in column 0 stays text") << "7" << 0 << "" << 0.0;
    QTest::newRow("decimal in column 0") << "3,5" << 0 << "0.00 " << 3.5;
    QTest::newRow("zero") << "0" << 3 << "0 " << 0.0;
    QTest::newRow("zero comma five") << "0,5" << 3 << "0.00 " << 0.5;
    QTest::newRow("negative") << "-3" << 3 << "0 " << -3.0;
    QTest::newRow("negative decimal") << "-0,25" << 4 << "0.00 " << -0.25;
    QTest::newRow("nine digits") << "123456789" << 3 << "0 " << 123456789.0;
    QTest::newRow("nine digits decimal") << "1234567,89" << 3 << "0.00 " << 1234567.89;
    // Texts that only look like numbers keep every character.
    QTest::newRow("ten digits") << "1234567890" << 3 << "" << 0.0;
    QTest::newRow("ten digits decimal") << "12345678,90" << 3 << "" << 0.0;
    QTest::newRow("UCI id") << "10012345678" << 3 << "" << 0.0;
    QTest::newRow("postcode") << "01234" << 3 << "" << 0.0;
    QTest::newRow("leading zero decimal") << "01,5" << 3 << "" << 0.0;
    QTest::newRow("negative leading zero") << "-07" << 3 << "" << 0.0;
    QTest::newRow("phone") << "0171 234" << 3 << "" << 0.0;
    QTest::newRow("inner blank") << "1 234" << 3 << "" << 0.0;
    QTest::newRow("leading blank") << " 12" << 3 << "" << 0.0;
    QTest::newRow("trailing blank") << "12 " << 3 << "" << 0.0;
    QTest::newRow("trailing no-break space") << QString("12") + QChar(0x00A0) << 3 << "" << 0.0;
    QTest::newRow("plus") << "+5" << 3 << "" << 0.0;
    QTest::newRow("exponent") << "1e5" << 3 << "" << 0.0;
    QTest::newRow("inf") << "inf" << 3 << "" << 0.0;
    QTest::newRow("nan") << "nan" << 3 << "" << 0.0;
    QTest::newRow("thousands and decimals") << "1.234,5" << 3 << "" << 0.0;
    QTest::newRow("no integer part") << ",5" << 3 << "" << 0.0;
    QTest::newRow("no decimals") << "5," << 3 << "" << 0.0;
    QTest::newRow("result") << "3:2" << 3 << "" << 0.0;
    QTest::newRow("date") << "12.05.2024" << 3 << "" << 0.0;
}

void TestSpreadsheetWriter::numberDetection()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QString, numberFormat);
    QFETCH(double, number);

    test_spreadsheetwriter::DocBuilder b;
    QStringList row;
    // Pads the row with empty cells so the text lands at the given index; column 3 gives reference
    // D1.
    for (int c = 0; c <= column; ++c)
        row << (c == column ? text : QString());
    b.table({row});
    const QString file
        = write(b, QStringLiteral("number-%1.xlsx").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(!file.isEmpty());

    const test_spreadsheetwriter::XlsxBook book(file);
    const QString ref = test_spreadsheetwriter::cellRef(0, column);
    const QVariant value = book.cells(0).value(ref);
    // The number format is checked for text cells too, which shows that no number style leaks onto
    // them.
    QCOMPARE(book.look(0, ref).numberFormat, numberFormat);
    if (numberFormat.isEmpty()) {
        QCOMPARE(value.type(), QVariant::String);
        // A no-break space is expected back as a plain space; every other character must come back
        // unchanged.
        QCOMPARE(value.toString(), QString(text).replace(QChar(0x00A0), ' '));
    } else {
        QCOMPARE(value.type(), QVariant::Double);
        QCOMPARE(value.toDouble(), number);
    }
}

void TestSpreadsheetWriter::outsideTextStaysText_data()
{
    QTest::addColumn<QString>("fileName");
    // The file names mix non-Latin letters, blanks and "=1+1", so the writer must handle such
    // paths for both formats.
    QTest::newRow("xlsx") << QStringLiteral("Ergebnisse Łódź 東京 =1+1.xlsx");
    QTest::newRow("xls") << QStringLiteral("Ergebnisse Łódź 東京 =1+1.xls");
}

void TestSpreadsheetWriter::outsideTextStaysText()
{
    QFETCH(QString, fileName);
    // Texts a spreadsheet could take as formulas, separators, markup or escape sequences, plus
    // non-Latin letters; each one must come back exactly as written.
    const QStringList dangerous = {QStringLiteral("=SUM(D1:D9)"),
                                   QStringLiteral("=sum(d1:d9)"),
                                   QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"),
                                   QStringLiteral("+49 171 1234"),
                                   QStringLiteral("-1+1"),
                                   QStringLiteral("@SUM(A1)"),
                                   QStringLiteral("\"Tom\";\"Jerry\""),
                                   QStringLiteral("a;b,c\td"),
                                   QStringLiteral("Tom & Jerry's <b>x</b>"),
                                   QStringLiteral("{\\rtf1 \\field{x}}"),
                                   QStringLiteral("Müller € Łódź 東京")};
    test_spreadsheetwriter::DocBuilder b;
    QList<QStringList> rows;
    for (const QString& text : dangerous) {
        b.paragraph(text);
        // Each text appears once as a paragraph and once as a four-cell table row. The first table
        // row is a header.
        rows << QStringList{text, text, text, text};
    }
    b.table(rows, 1);
    // A cell with a line break inside keeps it.
    b.table({{"", "", "", QStringLiteral("Zeile 1") + QChar(QChar::LineSeparator) + "Zeile 2"}});

    // The sheet name contains brackets, which are expected back as underscores.
    const QString file = write(b, fileName, {QStringLiteral("=A1 [Ergebnis]")});
    QVERIFY(!file.isEmpty());
    QVERIFY(QFile::exists(path(fileName)));

    // Expected layout: the 11 paragraphs fill B1 to B11, and the table follows straight after in
    // rows 12 to 22 with no gap. One empty row comes next, so row ends at 22 and cellRef(23, 3)
    // puts the line-break cell at D24.
    test_spreadsheetwriter::Cells expected;
    int row = 0;
    for (const QString& text : dangerous)
        expected.insert(test_spreadsheetwriter::cellRef(row++, 1), text);
    for (const QString& text : dangerous) {
        for (int column = 0; column < 4; ++column)
            expected.insert(test_spreadsheetwriter::cellRef(row, column), text);
        ++row;
    }
    expected.insert(test_spreadsheetwriter::cellRef(row + 1, 3),
                    QStringLiteral("Zeile 1\nZeile 2"));

    const test_spreadsheetwriter::Book book = test_spreadsheetwriter::readBack(file);
    QCOMPARE(book.sheetNames, QStringList{QStringLiteral("=A1 _Ergebnis_")});
    QCOMPARE(book.sheets.value(0), expected);
    // For XLSX, there must also be no f element anywhere, so no cell can hold a formula.
    if (file.endsWith(QLatin1String(".xlsx")))
        QVERIFY(test_spreadsheetwriter::elements(
                    test_spreadsheetwriter::XlsxBook(file).sheets.value(0), QStringLiteral("f"))
                    .isEmpty());
}

void TestSpreadsheetWriter::cellStyles()
{
    test_spreadsheetwriter::DocBuilder b;
    // The header row includes "12" in B1, which is checked below to stay text.
    QTextTable* t = b.table({{"Nr", "12", "Name", "Punkte"},
                             {"1", "mitte", "rechts", "4,5"},
                             {"2", "fett", "gelb", "gross"}},
                            1);
    // Merges only the alignment into the first block of the given cell, leaving its other block
    // settings as they were.
    const auto align = [t](int row, int column, Qt::Alignment alignment) {
        QTextCursor c = t->cellAt(row, column).firstCursorPosition();
        QTextBlockFormat f;
        f.setAlignment(alignment);
        c.mergeBlockFormat(f);
    };
    align(1, 1, Qt::AlignHCenter);
    align(1, 2, Qt::AlignRight);
    // The cell "4,5" becomes a number, and a number is expected to keep no horizontal alignment,
    // even though center is set here.
    align(1, 3, Qt::AlignHCenter); // a number keeps the default alignment
    // Bold is set on the table cell's own format rather than on its text; the expectations below
    // tie it to the medium border that header cells get.
    QTextTableCell boldCell = t->cellAt(2, 1);
    QTextCharFormat boldCellFormat = boldCell.format();
    boldCellFormat.setFontWeight(QFont::Bold);
    boldCell.setFormat(boldCellFormat);
    QTextTableCell filled = t->cellAt(2, 2);
    QTextCharFormat fillFormat = filled.format();
    fillFormat.setBackground(QColor(255, 255, 0));
    filled.setFormat(fillFormat);
    QTextCursor big = t->cellAt(2, 3).firstCursorPosition();
    // Selects the whole text of D3 so that the 16 pt size applies to the text itself.
    big.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat bigFormat;
    bigFormat.setFontPointSize(16);
    big.mergeCharFormat(bigFormat);

    const QString file = write(b, QStringLiteral("styles.xlsx"));
    QVERIFY(!file.isEmpty());
    const test_spreadsheetwriter::XlsxBook book(file);

    // Header cells: bold with a medium border, and text even when they hold a number.
    for (const char* ref : {"A1", "B1", "C1", "D1"}) {
        const test_spreadsheetwriter::Look head = book.look(0, ref);
        QVERIFY2(head.bold, ref);
        QCOMPARE(head.border, QStringLiteral("medium"));
        QCOMPARE(head.numberFormat, QString());
    }
    QCOMPARE(book.cells(0).value("B1"), QVariant(QStringLiteral("12")));

    // A plain cell: the writer's default look.
    const test_spreadsheetwriter::Look plain = book.look(0, "A2");
    // The default look of a body cell: not bold, thin border, 10 pt, wrapped, vertically centred,
    // and no horizontal alignment.
    QVERIFY(!plain.bold);
    QCOMPARE(plain.border, QStringLiteral("thin"));
    QCOMPARE(plain.size, QStringLiteral("10"));
    QVERIFY(plain.wrap);
    QCOMPARE(plain.vertical, QStringLiteral("center"));
    QCOMPARE(plain.horizontal, QString());

    const test_spreadsheetwriter::Look centred = book.look(0, "B2");
    QCOMPARE(centred.horizontal, QStringLiteral("center"));
    QCOMPARE(centred.vertical, QStringLiteral("center"));
    const test_spreadsheetwriter::Look right = book.look(0, "C2");
    QCOMPARE(right.horizontal, QStringLiteral("right"));
    QCOMPARE(right.vertical, QStringLiteral("center"));
    const test_spreadsheetwriter::Look number = book.look(0, "D2");
    QCOMPARE(number.horizontal, QString());
    QCOMPARE(number.numberFormat, QStringLiteral("0.00 "));

    const test_spreadsheetwriter::Look bold = book.look(0, "B3");
    QVERIFY(bold.bold);
    QCOMPARE(bold.border, QStringLiteral("medium"));
    const test_spreadsheetwriter::Look yellow = book.look(0, "C3");
    QCOMPARE(yellow.fill, QStringLiteral("FFFFFF00"));
    QVERIFY(!yellow.bold);
    QCOMPARE(yellow.border, QStringLiteral("thin"));
    const test_spreadsheetwriter::Look large = book.look(0, "D3");
    QCOMPARE(large.size, QStringLiteral("16"));
    QVERIFY(!large.bold);
}

void TestSpreadsheetWriter::paragraphStyle()
{
    test_spreadsheetwriter::DocBuilder b;
    b.paragraph(QStringLiteral("Titel"), test_spreadsheetwriter::boldFormat());
    b.paragraph(QStringLiteral("Text"));
    QTextCharFormat large;
    large.setFontPointSize(18);
    b.paragraph(QStringLiteral("Groß"), large);
    const QString file = write(b, QStringLiteral("paragraphs.xlsx"));
    QVERIFY(!file.isEmpty());
    const test_spreadsheetwriter::XlsxBook book(file);
    // Paragraphs go to column B on consecutive rows, with no empty rows between them.
    QCOMPARE(
        book.cells(0),
        (test_spreadsheetwriter::Cells { { "B1", "Titel" }, { "B2", "Text" }, { "B3", "Groß" } }));
    // Paragraphs have neither borders nor wrapping.
    for (const char* ref : {"B1", "B2", "B3"}) {
        const test_spreadsheetwriter::Look look = book.look(0, ref);
        QCOMPARE(look.border, QString());
        QVERIFY(!look.wrap);
    }
    QVERIFY(book.look(0, "B1").bold);
    QVERIFY(!book.look(0, "B2").bold);
    QCOMPARE(book.look(0, "B2").size, QStringLiteral("10"));
    // An explicitly set size is written as given, while unsized text gets the 10 pt default.
    QCOMPARE(book.look(0, "B3").size, QStringLiteral("18"));
}

void TestSpreadsheetWriter::mergedCells()
{
    test_spreadsheetwriter::DocBuilder b;
    b.paragraph(QStringLiteral("Titel"));
    QTextTable* t = b.table({{"Kopf", "", "x"},
                             {"a", "b", "c"},
                             {"a", "b", "c"},
                             {"Tor", "", ""},
                             {"hoch", "", "1"},
                             {"", "", "2"}},
                            1);
    // Merges the first two header cells. The title paragraph takes sheet row 1, so table row 0 is
    // sheet row 2 and the merge becomes A2:B2.
    t->mergeCells(0, 0, 1, 2);
    t->mergeCells(3, 1, 1, 2); // two columns at table row 3, column 1
    // The text goes in after the merge, so it lands in the merged cell B5; the covered C5 gets no
    // value.
    t->cellAt(3, 1).firstCursorPosition().insertText(QStringLiteral("breit"));
    // Table rows 4 and 5 in column 0 are sheet rows 6 and 7, so the merge becomes A6:A7.
    t->mergeCells(4, 0, 2, 1); // two rows
    const QString file = write(b, QStringLiteral("merges.xlsx"));
    QVERIFY(!file.isEmpty());
    const test_spreadsheetwriter::XlsxBook book(file);
    // The table starts at sheet row 1 below the title.
    QCOMPARE(book.merges(0), (QStringList{"A2:B2", "B5:C5", "A6:A7"}));
    const test_spreadsheetwriter::Cells cells = book.cells(0);
    QCOMPARE(cells.value("B5"), QVariant(QStringLiteral("breit")));
    QVERIFY(!cells.contains("C5"));
    QCOMPARE(cells.value("A6"), QVariant(QStringLiteral("hoch")));
    QVERIFY(!cells.contains("A7"));
    // The merged header carries the header look over its range.
    QVERIFY(book.look(0, "B2").bold);
    QCOMPARE(book.look(0, "B2").border, QStringLiteral("medium"));
}

void TestSpreadsheetWriter::columnWidths()
{
    test_spreadsheetwriter::DocBuilder b;
    // 20 % and 30 % given, plus one variable column, which is expected to take the remaining 50 %.
    b.table({{"a", "b", "c"}}, 0,
            {QTextLength(QTextLength::PercentageLength, 20),
             QTextLength(QTextLength::PercentageLength, 30),
             QTextLength(QTextLength::VariableLength, 0)});
    b.pageBreak();
    // Two columns but only one fixed constraint, so only one col element is expected.
    b.table({{"a", "b"}}, 0, {QTextLength(QTextLength::FixedLength, 192)});
    b.pageBreak();
    // No constraints at all, so no col elements are expected.
    b.table({{"a", "b"}});
    const QString file = write(b, QStringLiteral("widths.xlsx"));
    QVERIFY(!file.isEmpty());
    const test_spreadsheetwriter::XlsxBook book(file);

    // A4 less half an inch on each side leaves 7.25 inches; the file counts
    // 10.27 characters an inch and adds the cell padding of 5 of 7 pixels.
    const auto widths = [&book](int sheet) {
        QVector<double> inches;
        for (const QDomElement& col :
             test_spreadsheetwriter::elements(book.sheets.value(sheet), QStringLiteral("col")))
            inches << (test_spreadsheetwriter::attr(col, "width").toDouble() - 5.0 / 7) / 10.27;
        return inches;
    };
    const QVector<double> relative = widths(0);
    QCOMPARE(relative.size(), 3);
    // 7.25 printable inches; the 0.02-inch tolerance below also covers the 8.26-inch page width
    // used by DocBuilder.
    const double printable = 8.25 - 1.0;
    const double shares[] = {0.2, 0.3, 0.5};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(qAbs(relative.at(i) - shares[i] * printable) < 0.02,
                 qPrintable(QStringLiteral("column %1: %2").arg(i).arg(relative.at(i))));
    // 192 document pixels are 2 inches.
    const QVector<double> fixed = widths(1);
    QCOMPARE(fixed.size(), 1);
    QVERIFY2(qAbs(fixed.at(0) - 2.0) < 0.02, qPrintable(QString::number(fixed.at(0))));
    QVERIFY(widths(2).isEmpty());
}

void TestSpreadsheetWriter::pageSetup_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QString>("paperSize");
    QTest::addColumn<QString>("orientation");
    // A page wider than it is tall is expected as landscape; the paperSize text is compared as
    // written in the file.
    QTest::newRow("A4 portrait") << QSizeF(8.26, 11.69) << "9" << "portrait";
    QTest::newRow("A4 landscape") << QSizeF(11.69, 8.26) << "9" << "landscape";
    QTest::newRow("Letter") << QSizeF(8.4, 11) << "1" << "portrait";
}

void TestSpreadsheetWriter::pageSetup()
{
    QFETCH(QSizeF, page);
    QFETCH(QString, paperSize);
    QFETCH(QString, orientation);
    test_spreadsheetwriter::DocBuilder b(page);
    b.paragraph(QStringLiteral("Seite 1"));
    // The new-page paragraph opens a second sheet, so page setup is checked on both sheets.
    b.paragraph(QStringLiteral("Seite 2"), QTextCharFormat(), true);
    const QString file
        = write(b, QStringLiteral("page-%1.xlsx").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(!file.isEmpty());
    const test_spreadsheetwriter::XlsxBook book(file);
    QCOMPARE(book.sheetNames.size(), 2);
    // Every sheet gets the page and the default half-inch margins.
    for (int sheet = 0; sheet < 2; ++sheet) {
        const QDomElement setup
            = test_spreadsheetwriter::first(book.sheets.value(sheet), "pageSetup");
        QCOMPARE(test_spreadsheetwriter::attr(setup, "paperSize"), paperSize);
        QCOMPARE(test_spreadsheetwriter::attr(setup, "orientation"), orientation);
        const QDomElement margins
            = test_spreadsheetwriter::first(book.sheets.value(sheet), "pageMargins");
        for (const char* side : {"left", "right", "top", "bottom"})
            QCOMPARE(test_spreadsheetwriter::attr(margins, side).toDouble(), 0.5);
    }
}

void TestSpreadsheetWriter::nestedTableKeepsOuterRows()
{
    test_spreadsheetwriter::DocBuilder b;
    QTextTable* outer = b.table({{"a", "b", "c", "1"}, {"d", "e", "f", "2"}});
    // The inner table goes at the end of cell (0,1), after "b", so that cell holds text and a
    // table.
    QTextCursor inCell = outer->cellAt(0, 1).lastCursorPosition();
    QTextTable* inner = inCell.insertTable(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            inner->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("innen"));
    b.paragraph(QStringLiteral("danach"));

    // The same document is written in both formats, and both must read back to the same cells.
    for (const QString& name : {QStringLiteral("nested.xlsx"), QStringLiteral("nested.xls")}) {
        const QString file = write(b, name);
        QVERIFY(!file.isEmpty());
        const test_spreadsheetwriter::Book book = test_spreadsheetwriter::readBack(file);
        // The outer rows stay together; the nested table's rows neither
        // push them down nor overwrite them.
        QCOMPARE(book.sheets.value(0),
                 (test_spreadsheetwriter::Cells { { "A1", "a" },
                                                  { "B1", "b" },
                                                  { "C1", "c" },
                                                  { "D1", 1.0 },
                                                  { "A2", "d" },
                                                  { "B2", "e" },
                                                  { "C2", "f" },
                                                  { "D2", 2.0 },
                                                  { "B4", "danach" } }));
    }
}

void TestSpreadsheetWriter::failures()
{
    test_spreadsheetwriter::DocBuilder b;
    b.table({{"a", "b"}});

    // A name that is no workbook: nothing is written.
    {
        GemoExcelWriter writer;
        // A .csv name is refused before anything is written: the writer sets an error and creates
        // no file.
        QVERIFY(!writer.write(path(QStringLiteral("bericht.csv")), &b.doc));
        QVERIFY(!writer.errorString().isEmpty());
        QVERIFY(!QFile::exists(path(QStringLiteral("bericht.csv"))));
    }
    // A folder that does not exist: saving fails with the reason, in the
    // user's language.
    for (const QString& name :
         {QStringLiteral("fehlt/bericht.xlsx"), QStringLiteral("fehlt/bericht.xls")}) {
        GemoExcelWriter writer;
        QVERIFY(!writer.write(path(name), &b.doc));
        // The message is in German and names both the full file path and the missing folder.
        QCOMPARE(writer.errorString(),
                 QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.")
                     .arg(path(name), path(QStringLiteral("fehlt"))));
    }
    // The same writer succeeds afterwards and forgets the old reason.
    GemoExcelWriter writer;
    // The first call fails and sets an error; the next successful call on the same writer must
    // clear it.
    QVERIFY(!writer.write(path(QStringLiteral("fehlt/bericht.xlsx")), &b.doc));
    QVERIFY(writer.write(path(QStringLiteral("wieder.xlsx")), &b.doc));
    QVERIFY(writer.errorString().isEmpty());
    QCOMPARE(test_spreadsheetwriter::readBack(path(QStringLiteral("wieder.xlsx"))).sheets.value(0),
             (test_spreadsheetwriter::Cells { { "A1", "a" }, { "B1", "b" } }));
}

// Runs the test class through testsupport::runTest with the command-line arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestSpreadsheetWriter>(argc, argv); }
#include "test_spreadsheetwriter.moc"
