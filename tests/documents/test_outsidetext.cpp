/*
 * Builds one QTextDocument whose title, paragraph, header cell and body cells hold text shaped
 * like HTML, RTF control words and fields, spreadsheet formulas or CSV separators, and writes it
 * in each export format. Each file is then read back by a reader that does not use the writer's
 * code (a small CSV or RTF parser, Qt's HTML import, unzip with QDomDocument, freexl, or
 * pdftotext). The reader returns a Reading: the texts it found, and faults that show outside text
 * became markup, a link, a field, a formula or a split field. staysPlainText runs once per format:
 * it writes the file, checks that the directory holds only that file, reads it back, and compares
 * every input text with shownAs, the form that format must show it in.
 */
#include "testmain.h"

#include "documents/csvwriter.h"
#include "documents/gemodocprinter.h"
#include "documents/htmlwriter.h"
#include "documents/rtfwriter.h"
#include "documents/spreadsheetwriter.h"

#include <QDir>
#include <QDomDocument>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <freexl.h>

#include <cctype>
#include <memory>

// One export of the same document, in each format the program writes.
enum class Format { Csv, Html, Rtf, Odt, Xlsx, Xls, Pdf };
// Registering the enum lets QTest carry Format in a data column.
Q_DECLARE_METATYPE(Format)

namespace test_outsidetext {

// Used inside one cell text as a line break within the cell; readers report such breaks as "\n",
// and shownAs maps it the same way.
const QChar lineSeparator(0x2028);

// Texts from club, player and competition records, each in a form that a
// careless writer would turn into markup, a control word, a field, a
// formula or a split field.
const QString titleText = QStringLiteral("Turnier <h1>Łódź</h1> & {\\b Cup} &amp;");
const QString paragraphText = QStringLiteral("=1+1 \\par @Verein; \"A\" </p>");
const QString headerText = QStringLiteral("Name <th>\"Kopf\"</th>; {\\*\\x}");
const QStringList cellTexts{
    QStringLiteral("<b>fett</b><script>alert(1)</script>"),
    QStringLiteral("Tom & Jerry's \"<i>\""),
    QStringLiteral("{\\rtf1\\par}"),
    QStringLiteral("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}}"),
    QStringLiteral("=SUM(A1:A9)"),
    QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"),
    QStringLiteral("+1+1"),
    QStringLiteral("-2+3"),
    QStringLiteral("@SUM(1)"),
    QStringLiteral("a;b"),
    QStringLiteral("\"quoted\""),
    QStringLiteral("Zeile 1") + lineSeparator + QStringLiteral("Zeile 2"),
    QStringLiteral("Müller € Łódź 東京"),
};
// The base name holds non-ASCII letters, so a writer that changes the file name fails the check
// that only this name exists.
const QString baseName = QStringLiteral("Ergebnisse Łódź 東京");

QStringList allTexts()
{
    // Every text that must come back: title, paragraph, header cell, then the 13 body cells.
    return QStringList{titleText, paragraphText, headerText} + cellTexts;
}

std::unique_ptr<QTextDocument> outsideTextDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    // A fixed font and page size keep the layout from depending on the system's defaults.
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc->setPageSize(QSizeF(535, 782));
    // The printer shows the title in every footer.
    doc->setMetaInformation(QTextDocument::DocumentTitle, titleText);
    QTextCursor cursor(doc.get());
    cursor.insertText(titleText);
    cursor.insertBlock();
    cursor.insertText(paragraphText);
    cursor.insertBlock();
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    // A wide text column keeps every text on as few lines as possible.
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 10),
                                      QTextLength(QTextLength::PercentageLength, 90)});
    // One header row plus one row per cell text gives 14 rows; the first column holds only row
    // numbers.
    QTextTable* table = cursor.insertTable(cellTexts.size() + 1, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Nr."));
    table->cellAt(0, 1).firstCursorPosition().insertText(headerText);
    for (int row = 0; row < cellTexts.size(); ++row) {
        table->cellAt(row + 1, 0).firstCursorPosition().insertText(QString::number(row + 1));
        table->cellAt(row + 1, 1).firstCursorPosition().insertText(cellTexts.at(row));
    }
    return doc;
}

// What an independent reader finds in a file: the texts of its paragraphs,
// cells or fields (line breaks inside as "\n"), and every sign that outside
// text became something else than text.
struct Reading
{
    // Texts as the reader found them, each paragraph, cell or field on its own.
    QStringList texts;
    // Any entry makes the test fail; each one names what outside text turned into.
    QStringList faults;
};

QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A run that takes over 120 seconds, crashes or exits with a nonzero code yields empty output,
    // which then shows up as missing texts or as XML that does not parse.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    // An unreadable file reads as empty, so its texts come back missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Semicolon-separated text as a spreadsheet program splits it.
Reading readCsv(const QString& file)
{
    Reading reading;
    const QString text = QString::fromUtf8(fileBytes(file));
    QString field;
    bool quoted = false;
    // Inside quotes a doubled quote is one literal quote, and a single quote toggles quoting. A
    // semicolon or line feed outside quotes ends the field. Example: "\"a;b\";x\n" gives the
    // fields a;b and x.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted && c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
            field += c;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ';' || c == '\n')) {
            reading.texts << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // A quote still open at the end means the writer left a field unterminated.
    if (quoted)
        reading.faults << QStringLiteral("unclosed quote");
    // A field starting with =, +, - or @ is a formula fault unless it is a plain number such as -2
    // or +1,5. "-2+3" written unchanged would fail here; the apostrophe shownAs expects keeps it
    // from starting with a sign.
    for (const QString& f : qAsConst(reading.texts))
        if (!f.isEmpty() && QStringLiteral("=+-@").contains(f.at(0))
            && !QRegularExpression(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$")).match(f).hasMatch())
            reading.faults << QStringLiteral("formula field: ") + f;
    return reading;
}

// The page as the toolkit's HTML reader sees it.
Reading readHtml(const QString& file)
{
    Reading reading;
    const QString page = QString::fromUtf8(fileBytes(file));
    // The raw page is searched for these elements; since the texts contain them only in escaped
    // form, finding one means the writer emitted outside text as markup.
    for (const char* element : {"<script", "<a ", "<link", "<iframe", "<h1"})
        if (page.contains(QLatin1String(element), Qt::CaseInsensitive))
            reading.faults << QStringLiteral("element ") + QLatin1String(element);
    QTextDocument back;
    // Qt parses the page back into blocks, one for each paragraph and table cell, and each block's
    // text is recorded.
    back.setHtml(page);
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next()) {
        // The blank from the line feed after each cell is the page's layout.
        reading.texts << block.text().trimmed().replace(lineSeparator, QLatin1Char('\n'));
        // A fragment formatted as an anchor is a link made from text.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                reading.faults << QStringLiteral("link: ") + it.fragment().text();
    }
    return reading;
}

// A small RTF reader: the body's paragraph and cell texts, the field
// instructions anywhere, brace balance and plain ASCII.
Reading readRtf(const QString& file)
{
    // Destinations whose text is not body text: tables, document info, headers, footers and
    // pictures.
    static const QStringList skipped{"fonttbl", "colortbl", "stylesheet", "info", "header",
                                     "footer", "pict", "listtable", "listoverridetable"};
    // One brace group. skip means its text is ignored, and instruction means it is inside a field
    // instruction. fresh holds until the group's first control word, and starred marks a group
    // opened with \*.
    struct Group
    {
        bool skip = false;
        bool instruction = false;
        bool fresh = true;
        bool starred = false;
    };
    Reading reading;
    const QByteArray rtf = fileBytes(file);
    QVector<Group> stack;
    QString text, instruction;
    bool skipFallback = false;
    // Characters go to the instruction while inside a field instruction, otherwise to the body
    // text unless the group is skipped; anything outside all groups is dropped.
    auto add = [&](const QString& s) {
        if (stack.isEmpty())
            return;
        if (stack.last().instruction)
            instruction += s;
        else if (!stack.last().skip)
            text += s;
    };
    // An empty text is not recorded, so consecutive \cell or \par words add nothing extra.
    auto endText = [&] {
        if (!text.isEmpty())
            reading.texts << text;
        text.clear();
    };
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (uchar(c) > 127)
            reading.faults << QStringLiteral("byte beyond ASCII at %1").arg(i);
        if (c == '{') {
            // A new group inherits skip and instruction from its parent, but starts fresh and
            // unstarred.
            stack.append(stack.isEmpty() ? Group() : Group{stack.last().skip, stack.last().instruction});
        } else if (c == '}') {
            if (stack.isEmpty()) {
                reading.faults << QStringLiteral("unbalanced '}' at %1").arg(i);
                continue;
            }
            const Group group = stack.takeLast();
            // When the outermost instruction group closes, its text must be a PAGE or NUMPAGES
            // field with no quotes; anything else, such as a HYPERLINK taken from a cell text, is
            // a field fault.
            if (group.instruction && (stack.isEmpty() || !stack.last().instruction)) {
                const QString done = instruction.trimmed();
                instruction.clear();
                if (!QRegularExpression(QStringLiteral("^(PAGE|NUMPAGES)\\b[^\"]*$")).match(done).hasMatch())
                    reading.faults << QStringLiteral("field: ") + done;
            }
        } else if (c == '\\' && i + 1 < rtf.size()) {
            const char next = rtf.at(i + 1);
            if (std::isalpha(uchar(next))) {
                int j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf.at(j))))
                    ++j;
                const QString word = QString::fromLatin1(rtf.mid(i + 1, j - i - 1));
                int k = j;
                if (k < rtf.size() && rtf.at(k) == '-')
                    ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf.at(k))))
                    ++k;
                const int parameter = rtf.mid(j, k - j).toInt();
                // i is left on the last character of the control word, so the loop's ++i moves
                // past it.
                i = (k < rtf.size() && rtf.at(k) == ' ') ? k : k - 1;
                if (stack.isEmpty())
                    continue;
                Group& group = stack.last();
                // Only a group's first control word decides its kind: fldinst makes it an
                // instruction, while a \* before it or a name in skipped makes it skipped.
                if (group.fresh) {
                    group.fresh = false;
                    if (word == QLatin1String("fldinst"))
                        group.instruction = true;
                    else if (group.starred || skipped.contains(word))
                        group.skip = true;
                }
                if (word == QLatin1String("u")) {
                    add(QString(QChar(ushort(short(parameter)))));
                    skipFallback = true;
                    continue;
                }
                // \line and \tab add their characters even in skipped groups, which then drop them
                // in add; paragraph, cell and row ends close a text only in body groups.
                if (word == QLatin1String("line"))
                    add(QStringLiteral("\n"));
                else if (word == QLatin1String("tab"))
                    add(QStringLiteral("\t"));
                else if (!group.skip && !group.instruction
                         && QStringList{"par", "cell", "nestcell", "row", "nestrow"}.contains(word))
                    endText();
                skipFallback = false;
            } else if (next == '*') {
                // The \* itself adds nothing; it makes the group's next first control word mark it
                // as skipped.
                if (!stack.isEmpty())
                    stack.last().starred = true;
                ++i;
            } else if (next == '\'') {
                if (!skipFallback)
                    add(QString(QChar(uchar(rtf.mid(i + 2, 2).toInt(nullptr, 16)))));
                skipFallback = false;
                i += 3;
            } else {
                // Escaped backslashes and braces are literal, \~ becomes a plain blank, and other
                // control symbols add nothing.
                if (!skipFallback && (next == '\\' || next == '{' || next == '}'))
                    add(QString(QChar(next)));
                else if (!skipFallback && next == '~')
                    add(QStringLiteral(" "));
                skipFallback = false;
                ++i;
            }
        } else if (c != '\n' && c != '\r') {
            if (!skipFallback)
                add(QString(QChar(c)));
            skipFallback = false;
        }
    }
    endText();
    if (!stack.isEmpty())
        reading.faults << QStringLiteral("%1 groups left open").arg(stack.size());
    return reading;
}

QStringList zipEntries(const QString& file, const QRegularExpression& pattern)
{
    // unzip -Z1 prints one entry name per line; the pattern keeps the wanted ones.
    const QStringList all = QString::fromUtf8(runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), file}))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return all.filter(pattern);
}

bool readXml(const QString& file, const QString& entry, QDomDocument& xml, Reading& reading)
{
    QString error;
    // The parse is namespace-aware, which the namespace lookups in readOdt need; output that does
    // not parse, including empty output from a failed unzip, is recorded as a fault.
    if (xml.setContent(runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry}), true, &error))
        return true;
    reading.faults << entry + QStringLiteral(" is not well-formed: ") + error;
    return false;
}

// The text of an ODF paragraph, with its coded blanks, tabs and breaks.
QString odfText(const QDomNode& node)
{
    QString text;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText()) {
            text += child.toText().data();
        } else if (child.localName() == QLatin1String("s")) {
            // text:s stands for c blanks, or one blank when c is missing.
            const QString count = child.toElement().attributeNS(
                QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0"), QStringLiteral("c"));
            text += QString(count.isEmpty() ? 1 : count.toInt(), QLatin1Char(' '));
        } else if (child.localName() == QLatin1String("tab")) {
            text += QLatin1Char('\t');
        } else if (child.localName() == QLatin1String("line-break")) {
            // The toolkit's writer puts a tab before every soft line break,
            // so a justified line does not stretch.
            if (text.endsWith(QLatin1Char('\t')))
                text.chop(1);
            text += QLatin1Char('\n');
        } else {
            // Spans and other inline elements are read recursively, so their text stays in the
            // paragraph.
            text += odfText(child);
        }
    }
    return text;
}

Reading readOdt(const QString& file)
{
    Reading reading;
    QDomDocument content;
    if (!readXml(file, QStringLiteral("content.xml"), content, reading))
        return reading;
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    // Every paragraph and heading is a text of its own, including each one inside a table cell.
    for (const char* tag : {"p", "h"}) {
        const QDomNodeList paragraphs = content.elementsByTagNameNS(textNs, QLatin1String(tag));
        for (int i = 0; i < paragraphs.size(); ++i)
            reading.texts << odfText(paragraphs.at(i));
    }
    // A link or script element in the content means text became an element.
    for (const char* tag : {"a", "script"})
        if (!content.elementsByTagNameNS(textNs, QLatin1String(tag)).isEmpty())
            reading.faults << QStringLiteral("element text:") + QLatin1String(tag);
    return reading;
}

// Every text of a shared string or inline string, with rich-text runs joined.
QString xlsxText(const QDomElement& element)
{
    QString text;
    // All t elements below the item are joined, so text split into formatted runs reads as one
    // string.
    const QDomNodeList runs = element.elementsByTagName(QStringLiteral("t"));
    for (int i = 0; i < runs.size(); ++i)
        text += runs.at(i).toElement().text();
    return text;
}

Reading readXlsx(const QString& file)
{
    Reading reading;
    QStringList shared;
    QDomDocument strings;
    // Without shared strings, readXml records a fault, and cells that refer to them read as empty.
    if (readXml(file, QStringLiteral("xl/sharedStrings.xml"), strings, reading)) {
        const QDomNodeList items = strings.elementsByTagName(QStringLiteral("si"));
        for (int i = 0; i < items.size(); ++i)
            shared << xlsxText(items.at(i).toElement());
    }
    const QStringList sheets =
        zipEntries(file, QRegularExpression(QStringLiteral("^xl/worksheets/sheet\\d+\\.xml$")));
    // A file without any worksheet entry cannot hold the table.
    if (sheets.isEmpty())
        reading.faults << QStringLiteral("no worksheet");
    for (const QString& entry : sheets) {
        QDomDocument sheet;
        if (!readXml(file, entry, sheet, reading))
            continue;
        // Every f element is a formula, whatever cell it is in.
        const QDomNodeList formulas = sheet.elementsByTagName(QStringLiteral("f"));
        for (int i = 0; i < formulas.size(); ++i)
            reading.faults << QStringLiteral("formula: ") + formulas.at(i).toElement().text();
        const QDomNodeList cells = sheet.elementsByTagName(QStringLiteral("c"));
        for (int i = 0; i < cells.size(); ++i) {
            const QDomElement cell = cells.at(i).toElement();
            const QString type = cell.attribute(QStringLiteral("t"));
            // A cell of type s holds an index into the shared strings, and an index out of range
            // gives an empty text. Inline strings are read from the cell itself, and numbers are
            // ignored.
            if (type == QLatin1String("s"))
                reading.texts << shared.value(cell.firstChildElement(QStringLiteral("v")).text().toInt());
            else if (type == QLatin1String("inlineStr"))
                reading.texts << xlsxText(cell);
        }
    }
    return reading;
}

Reading readXls(const QString& file)
{
    Reading reading;
    const void* handle = nullptr;
    // A file freexl cannot open is a fault, and no texts are read.
    if (freexl_open(QFile::encodeName(file).constData(), &handle) != FREEXL_OK) {
        reading.faults << QStringLiteral("freexl cannot open the file");
        return reading;
    }
    unsigned int sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // A sheet that cannot be selected or measured is skipped; in every other sheet, text cells are
    // read whether stored inline or in the shared string table.
    for (unsigned short sheet = 0; sheet < sheets; ++sheet) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, sheet) != FREEXL_OK
            || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            continue;
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value{};
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK)
                    continue;
                if (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT)
                    reading.texts << QString::fromUtf8(value.value.text_value);
            }
    }
    freexl_close(handle);
    return reading;
}

// The whole text with all white space removed, as pdftotext breaks lines
// where the page does; ligatures (the font's "fi") as their letters.
Reading readPdf(const QString& file)
{
    Reading reading;
    // NFKC turns ligatures such as the font's "fi" into separate letters, so words match the input
    // text.
    QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}))
                       .normalized(QString::NormalizationForm_KC);
    // All white space is removed, because pdftotext breaks lines where the page layout does; the
    // result is one text, later searched with contains.
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    reading.texts << text;
    return reading;
}

QString failure(bool ok, const QString& reason)
{
    // An empty string means success; otherwise the reason is added after a fixed prefix.
    return ok ? QString() : QStringLiteral("write failed: ") + reason;
}

QString write(Format format, const QString& file, QTextDocument* doc)
{
    switch (format) {
    case Format::Csv: {
        GemoCsvWriter writer;
        return failure(writer.write(file, doc), writer.errorString());
    }
    case Format::Html: {
        GemoHtmlWriter writer;
        return failure(writer.write(file, doc), writer.errorString());
    }
    case Format::Rtf:
        // The RTF writer reports only success or failure, so a failure has no reason.
        return failure(GemoRtfWriter().write(file, doc, nullptr, QString()), QString());
    case Format::Odt: {
        // ODT is written by Qt's own writer, with the error taken from its output device.
        QTextDocumentWriter writer(file, "ODF");
        return failure(writer.write(doc), writer.device()->errorString());
    }
    case Format::Xlsx:
    // Both spreadsheet formats go through GemoExcelWriter with the same call; only the file name
    // differs.
    case Format::Xls: {
        GemoExcelWriter writer;
        return failure(writer.write(file, doc), writer.errorString());
    }
    case Format::Pdf: {
        // The PDF is printed at high resolution on A4 through GemoDocPrinter, which adds the
        // footers.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        GemoDocPrinter docPrinter;
        return failure(docPrinter.print(&printer, doc, nullptr, QString()), docPrinter.lastError());
    }
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("unknown format");
}

Reading readBack(Format format, const QString& file)
{
    switch (format) {
    case Format::Csv: return readCsv(file);
    case Format::Html: return readHtml(file);
    case Format::Rtf: return readRtf(file);
    case Format::Odt: return readOdt(file);
    case Format::Xlsx: return readXlsx(file);
    case Format::Xls: return readXls(file);
    case Format::Pdf: return readPdf(file);
    }
    return Reading();
}

// The text as the format must show it.
QString shownAs(Format format, QString text)
{
    // Every format is expected to show the line separator as a line break.
    text.replace(lineSeparator, QLatin1Char('\n'));
    // text.at(0) needs a non-empty text, which all the texts here are. In CSV an apostrophe must
    // lead every text starting with =, +, - or @.
    if (format == Format::Csv && QStringLiteral("=+-@").contains(text.at(0)))
        text.prepend(QLatin1Char('\''));  // kept from becoming a formula
    // The PDF check drops the CJK characters and all white space, to match how readPdf reduces the
    // text.
    if (format == Format::Pdf) {
        text.remove(QStringLiteral("東京"));  // the fonts at hand have no CJK glyphs
        text.remove(QRegularExpression(QStringLiteral("\\s")));
    }
    return text;
}

} // namespace test_outsidetext

class TestOutsideText : public QObject
{
    Q_OBJECT
private slots:
    void staysPlainText_data();
    void staysPlainText();
};

void TestOutsideText::staysPlainText_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("suffix");
    // The suffix becomes the file's extension, and the file name is checked against it.
    QTest::newRow("csv") << Format::Csv << "csv";
    QTest::newRow("html") << Format::Html << "html";
    QTest::newRow("rtf") << Format::Rtf << "rtf";
    QTest::newRow("odt") << Format::Odt << "odt";
    QTest::newRow("xlsx") << Format::Xlsx << "xlsx";
    QTest::newRow("xls") << Format::Xls << "xls";
    QTest::newRow("pdf") << Format::Pdf << "pdf";
}

// Outside text of every dangerous form, in the title, a paragraph, a header
// cell and body cells, comes back from an independent reader as the very
// text, in a file under the very name asked for.
void TestOutsideText::staysPlainText()
{
    QFETCH(Format, format);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The base name plus suffix is the only file allowed in the directory afterwards.
    const QString name = test_outsidetext::baseName + QLatin1Char('.') + suffix;
    const QString file = dir.filePath(name);
    const auto doc = test_outsidetext::outsideTextDocument();

    const QString error = test_outsidetext::write(format, file, doc.get());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Nothing under another name: no converted name, no leftover temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    const test_outsidetext::Reading reading = test_outsidetext::readBack(format, file);
    // Faults are compared with an empty list, so any fault is printed in the failure message.
    QCOMPARE(reading.faults, QStringList());
    QVERIFY(!reading.texts.isEmpty());
    for (const QString& text : test_outsidetext::allTexts()) {
        const QString shown = test_outsidetext::shownAs(format, text);
        // For PDF every text must occur somewhere in the single reduced text; for other formats a
        // paragraph, cell or field must equal it exactly.
        const bool found = format == Format::Pdf ? reading.texts.first().contains(shown)
                                                 : reading.texts.contains(shown);
        QVERIFY2(found, qPrintable(QStringLiteral("missing: %1\nread back:\n%2")
                                       .arg(shown, reading.texts.join(QStringLiteral("\n|")))));
    }
    // The printer's footer repeats the title, as text too.
    if (format == Format::Pdf)
        QVERIFY(reading.texts.first().count(
                    test_outsidetext::shownAs(format, test_outsidetext::titleText))
                >= 2);
}

// The test runs through the shared test runner, with TestOutsideText as its object.
int main(int argc, char** argv) { return testsupport::runTest<TestOutsideText>(argc, argv); }

#include "test_outsidetext.moc"
