/*
 * Writes a QTextDocument as an RTF file. write settles and copies the header, builds the footer's
 * HTML, then hands the content to GemoDocWriter::write; the begin and end methods for document,
 * table, row, cell and block, and the fragment and picture writers, each emit their RTF control
 * words into m_file through put. Table state (m_tableWidth, m_outerWidths, m_positions,
 * m_firstInCell, m_cellParagraphOpen) follows the nesting of tables and is reset in beginDocument.
 * The first write failure is kept by put, and endDocument commits the file only when there was
 * none.
 */
#include "documents/rtfwriter.h"

#include "db/writefailure.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace rtfwriter {

// The character QTextDocument uses for a line break inside a paragraph; escaped writes it as
// \line, and writeFragment drops one at the end of a block's last fragment.
constexpr QChar lineSeparator(0x2028);
// Written by escaped as a plain space.
constexpr QChar noBreakSpace(0x00A0);

// The table's column kinds, one per column: a column without a width
// constraint is a variable one.
QVector<QTextLength> columnLengths(const QTextTable* table)
{
    // The resize makes at() by column index valid: extra constraints are dropped and missing ones
    // padded.
    QVector<QTextLength> lengths = table->format().columnWidthConstraints();
    lengths.resize(table->columns());
    return lengths;
}

// Percentages added up with each partial sum truncated, and the number of
// columns that are no percentage.
void percentageShare(const QVector<QTextLength>& lengths, int* sum, int* others)
{
    *sum = 0;
    *others = 0;
    // Example: 33.3, 33.3 and 33.3 give partial sums 33, 66 and 99; fixed and variable columns
    // both count in others.
    for (const QTextLength& length : lengths) {
        if (length.type() == QTextLength::PercentageLength)
            *sum = int(*sum + length.rawValue());
        else
            ++*others;
    }
}

QByteArray alignmentWord(Qt::Alignment alignment)
{
    // No alignment means left; a right bit wins over a left one; everything else, centre and
    // justify included, is written centred.
    if (alignment == 0)
        return "\\ql ";
    if (alignment & Qt::AlignRight)
        return "\\qr ";
    if (alignment & Qt::AlignLeft)
        return "\\ql ";
    return "\\qc ";
}

// Bijective base 26 from 0: a ... z, aa, ab, ... as the toolkit numbers
// its own alphabetic lists, so the file shows what print and preview show.
QString letters(int n, char first)
{
    // Example: n 0 gives value 1, "a"; n 26 gives value 27, last letter "a", then value 1, another
    // "a", so "aa".
    QString result;
    for (int value = n + 1; value > 0; value = (value - 1) / 26)
        result.prepend(QChar(first + (value - 1) % 26));
    return result;
}

// A link target inside the quotes of a field instruction: the instruction
// language escapes backslash and quote with a backslash.
QString fieldArgument(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

// A word processor follows a link on a click, with whatever program handles
// its scheme: only web pages, mail addresses and places in the document
// itself stay links; any other target (a script, a local file or program)
// leaves its text as plain text.
bool isFollowableLink(const QString& reference)
{
    // A place in the document is accepted before the scheme check; the scheme is compared in lower
    // case, so "HTTP:" stays a link.
    if (reference.startsWith(QLatin1Char('#')))
        return true;
    const QString scheme = QUrl(reference).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}

} // namespace rtfwriter

GemoRtfWriter::GemoRtfWriter() = default;

GemoRtfWriter::~GemoRtfWriter() = default;

bool GemoRtfWriter::write(const QString& fileName, QTextDocument* content, QTextDocument* header,
                          const QString& footer)
{
    m_errorString.clear();
    // The header is settled and copied through HTML into m_headerDoc, which beginDocument walks;
    // when the user stops the reading of its pictures, nothing is written and false comes back.
    if (header) {
        if (!PictureDocument::settle(header))
            return false;
        m_headerDoc.setHtml(header->toHtml());
    } else {
        m_headerDoc.clear();
    }
    m_footerHtml = QStringLiteral("<p align=\"center\">");
    // Newlines in the footer become <br>; an empty footer gets the fixed credit line.
    if (!footer.isEmpty())
        // The footer is the user's text, as on printed pages: shown as written.
        m_footerHtml += footer.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    else
        m_footerHtml += QStringLiteral("erstellt mit Olvin-Qt");
    return GemoDocWriter::write(fileName, content);
}

QByteArray GemoRtfWriter::escaped(QStringView text)
{
    QByteArray result;
    result.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        if (unit == 0)
            break;
        if (c == rtfwriter::lineSeparator) {
            result += "\\line ";
        } else if (c == rtfwriter::noBreakSpace) {
            result += ' ';
        } else if (unit == '\\' || unit == '{' || unit == '}') {
            result += '\\';
            result += char(unit);
        } else if (unit < 128) {
            result += char(unit);
        } else {
            result += "\\u";
            result += QByteArray::number(short(unit));
            result += '?';
        }
    }
    return result;
}

void GemoRtfWriter::put(const char* text)
{
    put(QByteArray(text));
}

void GemoRtfWriter::put(const QByteArray& text)
{
    // The first failure is kept as it was at its moment; the file is then
    // not saved.
    WriteFailure::write(m_file, text, m_writeFailure);
}

// Latin-1 only: meant for control words and numbers built here; document text goes through
// escaped.
void GemoRtfWriter::put(const QString& asciiText)
{
    put(asciiText.toLatin1());
}

int GemoRtfWriter::defaultHalfPoints() const
{
    // Half points are the unit of \fs: 10.5 pt gives 21; without a document or a point size the
    // result is 20, which is 10 pt.
    const qreal size = m_document ? m_document->defaultFont().pointSizeF() : -1;
    return size > 0 ? qRound(size * 2) : 20;
}

bool GemoRtfWriter::beginDocument()
{
    // Every piece of table state from an earlier run is reset before the file is opened; on an
    // open failure the error text is kept and false comes back without writing.
    m_file.setFileName(m_fileName);
    m_writeFailure.clear();
    m_outerWidths.clear();
    m_positions.clear();
    m_tableWidth = -1;
    m_firstInCell = false;
    m_cellParagraphOpen = false;
    if (!m_file.open(QIODevice::WriteOnly)) {
        qWarning() << "cannot write" << m_fileName << m_file.errorString();
        m_errorString = WriteFailure::text(m_file);
        return false;
    }

    // Font 0 is the only font; colour 1 is black, which cell borders use as \brdrcf1, and colour 2
    // red, entry 0 being the default colour.
    put("{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"
        "{\\info{\\author Olvin-Qt}}\n");

    const QSizeF given = m_document->pageSize();
    const QSizeF paper = paperSize(given, QPageSize::Point);
    const QSizeF page = scaledPage(given, QPageSize::Point);
    // Page width in twips, 20 per point; availableWidth and the footer's cell edges start from it.
    m_pageWidth = int(page.width() * 20);

    // The page area sits centred on the paper, side being the margin on each side. Top takes the
    // smaller of half and side and bottom the rest, so top plus bottom stays twice half. Example:
    // paper 595 by 842 pt, page 515 by 742: side 40, half 50, top 40, bottom 60, written as 800
    // and 1200 twips.
    const double side = (paper.width() - page.width()) / 2;
    const double half = (paper.height() - page.height()) / 2;
    const double top = std::min(half, side);
    const double bottom = half <= side ? half : half + (half - side);
    // Control word parameters are integers: a fraction would end the word
    // and show up as text.
    put(QString("\\paperw%1\\paperh%2\\margl%3\\margr%3\\margt%4\\margb%5\\pgnstarts1\\pgndec\n")
            .arg(qRound(paper.width() * 20))
            .arg(qRound(paper.height() * 20))
            .arg(qRound(side * 20))
            .arg(qRound(top * 20))
            .arg(qRound(bottom * 20)));

    // Footer and header are written before the body text; the closing \pard\par ends the header's
    // last paragraph inside its group.
    writeFooter();

    if (!m_headerDoc.isEmpty()) {
        put("{\\header ");
        walkFrame(m_headerDoc.rootFrame());
        put("\\pard\\par}\n");
    }

    put(QString("\\fs%1 \n").arg(defaultHalfPoints()));
    return true;
}

void GemoRtfWriter::writeFooter()
{
    // A three-cell row: the date at the left, the footer text in the middle, page number and page
    // count at the right. Cell edges lie at a tenth, nine tenths and the full page width, e.g.
    // 900, 8100 and 9000 for a 9000 twip page.
    const int width = m_pageWidth;
    put(QString("{\\footer\n{\n\\trowd\\trkeep\\trgaph50\\trautofit1\n"
                "\\clftsWidth2\\clwWidth500\\cellx%1\n"
                "\\clvertalc\\clftsWidth2\\clwWidth4000\\cellx%2\n"
                "\\clftsWidth0\\cellx%3\n"
                "{\n\\intbl\\ql\\fs16\\chdate\\cell\n\\intbl")
            .arg(width / 10)
            .arg(width * 9 / 10)
            .arg(width));
    QTextDocument footer;
    footer.setHtml(m_footerHtml);
    // The footer HTML is laid out in a throwaway document and walked with m_inFooterCell set, so
    // beginBlock starts its paragraphs with \intbl and they stay inside the middle cell.
    m_inFooterCell = true;
    walkFrame(footer.rootFrame());
    m_inFooterCell = false;
    put("\\cell\n\\intbl\\qr\\fs16 \\chpgn  / {\\field {\\*\\fldinst NUMPAGES \\\\*MERGEFORMAT}}\\cell\n"
        "}\n\\row }\n\\pard\\par}\n");
}

bool GemoRtfWriter::endDocument()
{
    // Closes the group opened by {\rtf1 in beginDocument.
    put("}");
    // Only a complete file replaces the target; a write error keeps the
    // older file of that name.
    m_errorString = WriteFailure::commit(m_file, m_writeFailure);
    if (!m_errorString.isEmpty())
        qWarning() << "cannot write" << m_fileName << m_file.errorString();
    return m_errorString.isEmpty();
}

int GemoRtfWriter::availableWidth(QTextFrame* frame) const
{
    // Widths are resolved by climbing through parent frames; with no parent left the page width is
    // the base.
    if (!frame)
        return m_pageWidth;
    const QTextLength width = frame->frameFormat().width();
    // A fixed width ends the climb: its value times 20 is the result.
    if (width.type() == QTextLength::FixedLength)
        return int(width.rawValue() * 20);
    // A variable width keeps the parent's full width, factor 1.
    double factor = width.type() == QTextLength::PercentageLength ? width.rawValue() / 100 : 1;

    // Inside a table cell the cell's column decides, not the frame's own
    // percentage.
    if (auto* table = qobject_cast<QTextTable*>(frame->parentFrame())) {
        const QTextTableCell cell = table->cellAt(frame->firstPosition());
        if (cell.isValid()) {
            const QVector<QTextLength> lengths = rtfwriter::columnLengths(table);
            const QTextLength constraint = lengths.at(cell.column());
            if (constraint.type() == QTextLength::FixedLength)
                return int(constraint.rawValue() * 20);
            if (constraint.type() == QTextLength::PercentageLength) {
                factor = constraint.rawValue() / 100;
            } else {
                // A variable column shares what the percentage columns leave: with columns of 30%
                // and 20% and two variable ones, each gets (100 - 50) / 2 / 100 = 0.25 of the
                // table's width.
                int sum = 0;
                int others = 0;
                rtfwriter::percentageShare(lengths, &sum, &others);
                factor = others > 0 ? (100.0 - sum) / others / 100 : 0;
            }
        }
    }
    // The factor is applied to the parent frame's width; for a cell's frame that parent is the
    // table.
    return int(availableWidth(frame->parentFrame()) * factor);
}

// Builds the \trowd properties of one row: padding, optional borders, the table width on the first
// row, header repetition, then for each cell its merge, vertical alignment, border and right edge
// \cellx in twips from the table's left.
QString GemoRtfWriter::rowDefinition(QTextTable* table, int row)
{
    if (m_tableWidth == -1)
        m_tableWidth = availableWidth(table);
    const QTextTableFormat format = table->format();

    QString text = QStringLiteral("\n\\trowd\\trkeep\\trgaph50\\trautofit1\n");
    // The cell padding in twips is used on all four sides; the \trpaddf 3 words mark the values as
    // twips.
    const int padding = int(format.cellPadding() * 20);
    text += QString("\\trpaddfb3\\trpaddb%1 \\trpaddft3\\trpaddt%1 \\trpaddfl3\\trpaddl%1 "
                    "\\trpaddfr3\\trpaddr%1\n")
                .arg(padding);

    QString border;
    if (format.border() > 0) {
        border = QString("\\clbrdrt\\brdrs\\brdrw%1\\brdrcf1 \\clbrdrl\\brdrs\\brdrw%1\\brdrcf1 "
                         "\\clbrdrb\\brdrs\\brdrw%1\\brdrcf1 \\clbrdrr\\brdrs\\brdrw%1\\brdrcf1\n")
                     .arg(int(format.border() * 20));
    }

    if (row == 0) {
        const QTextLength width = format.width();
        // A percentage is written in fiftieths of a percent, the unit of \trwWidth with
        // \trftsWidth2: 80% gives 4000.
        if (width.type() == QTextLength::FixedLength)
            text += QString("\\trftsWidth3\\trwWidth%1\n").arg(int(width.rawValue() * 20));
        else if (width.type() == QTextLength::PercentageLength)
            text += QString("\\trftsWidth2\\trwWidth%1\n").arg(int(width.rawValue() * 50));
    }
    // Header rows repeat on each page and stay with the row that follows them.
    if (row < format.headerRowCount())
        text += QStringLiteral("\\trhdr\\trkeepfollow");

    const QVector<QTextLength> lengths = rtfwriter::columnLengths(table);
    int sum = 0;
    int others = 0;
    rtfwriter::percentageShare(lengths, &sum, &others);
    // Example: a 9000 twip table with one 30% column and two others: share = (70 * 9000 / 100) / 2
    // = 3150, so the edges fall at 2700, 5850 and 9000.
    const int share = others > 0 ? ((100 - sum) * m_tableWidth / 100) / others : 0;

    int x = 0;
    // x advances for every column, those inside a span too, so a spanning cell's edge lands at the
    // end of its last column.
    for (int column = 0; column < table->columns(); ++column) {
        int relative = -1;
        const QTextLength& length = lengths.at(column);
        if (length.type() == QTextLength::PercentageLength) {
            x = int(x + m_tableWidth * length.rawValue() / 100);
            relative = int(length.rawValue() * 50);
        } else {
            x += share;
        }
        const QTextTableCell cell = table->cellAt(row, column);
        // Only the last column a cell spans writes a cell definition; a column inside a horizontal
        // span, or without a valid cell, adds width only.
        if (!cell.isValid() || column != cell.column() + cell.columnSpan() - 1)
            continue;
        // The top row of a vertical span starts the merge and each row below continues it.
        if (cell.row() == row && cell.rowSpan() > 1)
            text += QStringLiteral("\\clvmgf");
        else if (cell.row() < row)
            text += QStringLiteral("\\clvmrg");
        switch (cell.format().verticalAlignment()) {
        case QTextCharFormat::AlignTop:
            text += QStringLiteral("\\clvertalt");
            break;
        case QTextCharFormat::AlignBottom:
            text += QStringLiteral("\\clvertalb");
            break;
        case QTextCharFormat::AlignMiddle:
            text += QStringLiteral("\\clvertalc");
            break;
        default:
            break;
        }
        text += border;
        // The last cell and any column without a percentage give only their right edge; a
        // percentage column also gives its preferred width in fiftieths of a percent.
        if (column == table->columns() - 1)
            text += QString("\\clftsWidth0\\cellx%1\n").arg(x);
        else if (relative < 1)
            text += QString("\\clftsWidth1\\cellx%1\n").arg(x);
        else
            text += QString("\\clftsWidth2\\clwWidth%1\\cellx%2\n").arg(relative).arg(x);
    }
    return text;
}

void GemoRtfWriter::beginTable(QTextTable* table)
{
    // A cell's first paragraph before a nested table would otherwise run
    // into the nested table's first cell.
    if (tableDepth() > 1 && m_cellParagraphOpen) {
        put("\\par\n");
        m_cellParagraphOpen = false;
    }
    put("\n{");
    // The outer table's width is saved for endTable to restore; a table's width is its available
    // width divided by its depth, so a table at depth 2 gets half.
    if (tableDepth() > 1)
        m_outerWidths.append(m_tableWidth);
    m_tableWidth = availableWidth(table) / tableDepth();
    // One position per table level; beginRow, beginCell and coveredCell update the innermost.
    m_positions.append(TablePosition());
}

void GemoRtfWriter::endTable()
{
    const int level = tableDepth() - 1;
    // Level 0 means the outermost table ends: table mode ends with \pard\itap0; otherwise text
    // continues inside the outer cell at that nesting level.
    m_tableWidth = m_outerWidths.isEmpty() || level == 0 ? -1 : m_outerWidths.takeLast();
    if (!m_positions.isEmpty())
        m_positions.removeLast();
    m_firstInCell = false;
    m_cellParagraphOpen = false;
    if (level == 0)
        put("}\n\\pard\\itap0");
    else
        put(QString("}\n\\intbl\\itap%1").arg(level));
}

void GemoRtfWriter::beginRow(QTextTable* table, int row)
{
    if (!m_positions.isEmpty())
        m_positions.last() = TablePosition{row, -1};
    // A top-level row defines its properties before its cells; a nested row writes them after its
    // cells, in endRow inside \nesttableprops, as RTF has it for nested tables.
    if (tableDepth() == 1) {
        put(rowDefinition(table, row));
        put("{\n");
    }
}

void GemoRtfWriter::endRow(QTextTable* table, int row)
{
    if (tableDepth() == 1)
        put("}\\row ");
    else
        put("{\\*\\nesttableprops " + rowDefinition(table, row) + "\\nestrow}");
}

void GemoRtfWriter::beginCell(const QTextTableCell& cell, bool)
{
    if (!m_positions.isEmpty())
        m_positions.last().column = cell.column();
    // The first block's alignment is written here because beginBlock writes nothing for a cell's
    // first block.
    Qt::Alignment alignment;
    const QTextFrame::iterator first = cell.begin();
    if (!first.atEnd() && first.currentBlock().isValid())
        alignment = first.currentBlock().blockFormat().alignment();
    // \itap gives the paragraph's table nesting level, 1 for a top-level table.
    put(QString("\\intbl\\itap%1").arg(tableDepth()));
    if (alignment & Qt::AlignRight)
        put("\\qr ");
    else if (alignment == 0 || (alignment & Qt::AlignLeft))
        put("\\ql ");
    else
        put("\\qc ");
    m_firstInCell = true;
    m_cellParagraphOpen = false;
}

void GemoRtfWriter::endCell(bool)
{
    // A nested cell ends with \nestcell; the {\nonesttables\par} group is read only by readers
    // without nested tables.
    if (tableDepth() == 1)
        put("\\cell\n");
    else
        put("{\\nestcell{\\nonesttables\\par}\\pard}\n");
    m_firstInCell = false;
    m_cellParagraphOpen = false;
}

void GemoRtfWriter::coveredCell(const QTextTableCell& cell, bool)
{
    // Each covered position moves the column one further, so row and column follow the grid
    // although no beginCell comes for it.
    int row = -1;
    int column = -1;
    if (!m_positions.isEmpty()) {
        TablePosition& position = m_positions.last();
        ++position.column;
        row = position.row;
        column = position.column;
    }
    // A cell merged from above stands in each later row once, at its first
    // column, as its row definition defines it once; a position beside a
    // cell in the same row is part of that cell.
    if (cell.rowSpan() < 2 || row <= cell.row() || column != cell.column())
        return;
    put(tableDepth() == 1 ? "\\cell" : "\\nestcell");
}

void GemoRtfWriter::beginBlock(const QTextBlock& block)
{
    // A list paragraph gets its marker as text with a hanging indent: decimal and both roman
    // styles give the number n + 1, letters come from letters(), and a missing suffix becomes "."
    // for numbers and ")" for lower-case letters.
    if (QTextList* list = block.textList()) {
        const QTextListFormat format = list->format();
        const int n = list->itemNumber(block);
        QString marker;
        QString suffix = format.numberSuffix();
        switch (format.style()) {
        case QTextListFormat::ListDisc:
        case QTextListFormat::ListCircle:
        case QTextListFormat::ListSquare:
            marker = QStringLiteral("\\bullet");
            break;
        case QTextListFormat::ListDecimal:
        case QTextListFormat::ListLowerRoman:
        case QTextListFormat::ListUpperRoman:
            marker = QStringLiteral(" %1").arg(n + 1);
            if (suffix.isEmpty())
                suffix = QStringLiteral(".");
            break;
        case QTextListFormat::ListLowerAlpha:
            marker = QLatin1Char(' ') + rtfwriter::letters(n, 'a');
            if (suffix.isEmpty())
                suffix = QStringLiteral(")");
            break;
        case QTextListFormat::ListUpperAlpha:
            marker = QLatin1Char(' ') + rtfwriter::letters(n, 'A');
            break;
        default:
            break;
        }
        const QByteArray prefix = escaped(format.numberPrefix());
        // Hanging indent of 300 twips; the left indent grows by 400 twips per list level plus 250,
        // so level 1 gives \li650.
        QByteArray text = "\\pard\\fi-300\\li" + QByteArray::number(format.indent() * 400 + 250);
        // The marker begins with its own delimiter; a prefix (or a suffix
        // without marker) must not lengthen the indent's number.
        if (!prefix.isEmpty() || marker.isEmpty())
            text += ' ';
        // \tab separates the marker from the item's text.
        text += prefix + marker.toLatin1() + escaped(suffix) + "\\tab ";
        put(text);
        return;
    }
    // The first paragraph of a cell continues the paragraph beginCell opened.
    if (insideTable() && m_firstInCell)
        return;
    // \pard resets the paragraph's table properties, so later paragraphs in a cell state \intbl
    // and their nesting level again.
    if (insideTable())
        put(QString("\\n\\line\\pard \\intbl\\itap%1").arg(tableDepth()));
    else if (m_inFooterCell)
        put("\\n\\pard \\intbl");
    else
        put("\\n\\pard ");
    put(rtfwriter::alignmentWord(block.blockFormat().alignment()));
}

void GemoRtfWriter::endBlock(const QTextBlock&)
{
    // The first paragraph of a cell is left without \par, as the cell's end closes it;
    // m_cellParagraphOpen tells beginTable it is still open.
    if (insideTable() && m_firstInCell) {
        m_firstInCell = false;
        m_cellParagraphOpen = true;
        return;
    }
    put("\\par\n");
    m_firstInCell = false;
    m_cellParagraphOpen = false;
}

void GemoRtfWriter::pageBreak()
{
    put("\\n\\pard\\page\\par\\n");
}

void GemoRtfWriter::writeImage(const QTextImageFormat& format)
{
    // Null when the name has no picture or the reader refuses it; then nothing is written.
    const QImage image = PictureDocument::picture(*m_document, format.name());
    if (image.isNull())
        return;

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // Width and height are taken as 100 units per inch: times 72 / 100 gives points, times 20
    // twips, so 200 becomes 2880 twips, two inches.
    const int width = int(format.width() * 20 * 72 / 100);
    const int height = int(format.height() * 20 * 72 / 100);
    put(QString("{\\*\\shppict{\\pict\\picwgoal%1\\pichgoal%2\\pngblip ").arg(width).arg(height));
    static const char digits[] = "0123456789abcdef";
    QByteArray hex;
    hex.reserve(png.size() * 2 + png.size() / 64 + 8);
    // Two hex digits per byte, with a newline before every 64 bytes; RTF readers skip white space
    // inside picture data.
    for (int i = 0; i < png.size(); ++i) {
        if (i % 64 == 0)
            hex += '\n';
        const uchar byte = uchar(png.at(i));
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    put(hex);
    put("}}\n");
}

void GemoRtfWriter::writeFragment(const QTextFragment& fragment, bool last)
{
    const QTextCharFormat format = fragment.charFormat();
    const bool underline = format.fontUnderline();
    const bool strike = format.fontStrikeOut();
    const bool italic = format.fontItalic();
    // Weights above 62 are written bold; each attribute switched on here is switched off after the
    // text, so the next fragment starts plain.
    const bool bold = format.fontWeight() > 62;
    if (underline)
        put("\\ul ");
    if (strike)
        put("\\strike ");
    if (italic)
        put("\\i ");
    if (bold)
        put("\\b ");

    // A fragment without a size of its own has the document's size.
    const QFont font = format.font().resolve(m_document->defaultFont());
    // \fs is written only when the size differs from the default and is reset to the default after
    // the text.
    const bool sized = font.pointSizeF() > 0
                       && !qFuzzyCompare(font.pointSizeF(), m_document->defaultFont().pointSizeF());
    if (sized)
        put(QString("\\fs%1 ").arg(qRound(font.pointSizeF() * 2)));

    QString text = fragment.text();
    // A separator at the end of the block's last fragment would be written as \line just before
    // the paragraph ends; it is dropped.
    if (last && text.endsWith(rtfwriter::lineSeparator)) {
        text.chop(1);
        qDebug() << "NL at end removed" << text;
    }

    QString reference = format.anchorHref();
    const QUrl base = m_document->baseUrl();
    // A link to a place in this document may carry the document's own path: with that path as
    // base, "path#part" becomes "#part".
    if (base.isLocalFile()) {
        const QString path = base.toLocalFile();
        if (!path.isEmpty() && reference.startsWith(path + QLatin1Char('#')))
            reference.remove(path);
    }
    const bool link = !reference.isEmpty() && rtfwriter::isFollowableLink(reference);
    if (link) {
        put("\n{\\field{\\*\\fldinst HYPERLINK ");
        // Places in the document use the \l switch with the bookmark name, written without '#';
        // the target is escaped for the field instruction, then for RTF.
        if (reference.startsWith(QLatin1Char('#'))) {
            put("\\\\l \"");
            reference.remove(QLatin1Char('#'));
        } else {
            put("\"");
        }
        put(escaped(rtfwriter::fieldArgument(reference)));
        put("\"}{\\fldrslt ");
    }

    put(escaped(text));
    // Each anchor name becomes an empty bookmark right after the text, the target of \l links to
    // it.
    for (const QString& name : format.anchorNames()) {
        const QByteArray escapedName = escaped(name);
        put("{\\*\\bkmkstart " + escapedName + "}{\\*\\bkmkend " + escapedName + "}");
    }

    if (link)
        put("}} ");
    if (sized)
        put(QString("\\fs%1 ").arg(defaultHalfPoints()));
    if (bold)
        put("\\b0 ");
    if (italic)
        put("\\i0 ");
    if (strike)
        put("\\strike0 ");
    if (underline)
        put("\\ul0 ");
}
