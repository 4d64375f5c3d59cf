#include "documents/spreadsheetwriter.h"

#include "documents/cellstyle.h"
#include "documents/excelwriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Document pixels per inch, the unit of fixed column widths.
constexpr double pixelsPerInch = 96.0;
// The column of paragraphs written outside tables (B).
constexpr int paragraphColumn = 1;
// Whole numbers in the first columns (ranks, numbers, names) stay text.
constexpr int lastTextColumn = 2;
// More digits than this are an identifier (licence, UCI id, telephone
// number), not an amount: as a number it would lose digits or its look.
constexpr int maxNumberDigits = 9;

// The text of a block as a cell shows it.
QString cleaned(const QString& text)
{
    QString result = text;
    result.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    result.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    result.remove(QChar(QChar::ObjectReplacementCharacter));
    return result;
}

QTextBlock firstBlock(const QTextTableCell& cell)
{
    return cell.firstCursorPosition().block();
}

QFont boldFont(QFont font)
{
    font.setWeight(QFont::Bold);
    return font;
}

int weightOf(const QTextCharFormat& format)
{
    const int weight = format.fontWeight();
    return weight == 0 ? int(QFont::Normal) : weight;
}

// Above this a weight counts as bold.
constexpr int boldWeightAbove = 62;

// The value a cell text is written as: a whole number in the columns after
// the third, a decimal in any column, otherwise the text itself. Texts that
// only resemble numbers (leading zero, blanks, "+", too many digits) stay
// text, so postcodes, telephone numbers and ids keep every character.
QVariant cellValue(const QString& text, int column)
{
    // Only a plain decimal: an optional minus, no leading zero before
    // another digit, one decimal separator ("," or "."), no blanks, no
    // exponent and no words such as "inf".
    static const QRegularExpression plainNumber(
        QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    QString numberText = text;
    numberText.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!plainNumber.match(numberText).hasMatch())
        return text;
    int digits = 0;
    for (const QChar c : qAsConst(numberText))
        digits += c.isDigit() ? 1 : 0;
    if (digits > maxNumberDigits)
        return text;
    if (numberText.contains(QLatin1Char('.')))
        return numberText.toDouble();
    if (column > lastTextColumn)
        return numberText.toLongLong();
    return text;
}

} // namespace

GemoExcelWriter::GemoExcelWriter() = default;

GemoExcelWriter::~GemoExcelWriter() = default;

bool GemoExcelWriter::beginDocument()
{
    m_errorString.clear();
    m_cutCells = 0;
    m_workbook = ExcelWriter::create(m_fileName);
    m_sheetIndex = 0;
    m_row = 0;
    m_newSheetPending = true;
    if (!m_workbook) {
        m_errorString = QCoreApplication::translate(
                            "GemoExcelWriter",
                            "Die Datei '%1' ist keine Excel-Datei (.xlsx oder .xls).")
                            .arg(m_fileName);
        return false;
    }
    return true;
}

bool GemoExcelWriter::endDocument()
{
    if (!m_workbook)
        return false;
    qDebug() << "writing EXCEL...";
    const bool saved = m_workbook->save(m_workbook->fileName());
    if (!saved)
        m_errorString = m_workbook->errorString();
    m_cutCells = m_workbook->cutCells();
    m_workbook.reset();
    return saved;
}

void GemoExcelWriter::startPendingSheet()
{
    if (!m_newSheetPending || !m_workbook)
        return;
    const QString name = m_sheetIndex < m_sheetNames.size()
        ? m_sheetNames.at(m_sheetIndex)
        : QStringLiteral("sheet %1").arg(m_sheetIndex + 1);
    ++m_sheetIndex;
    m_workbook->newSheet(name);
    m_row = 0;
    // The document's page size is in inches here.
    m_workbook->setPageSize(m_document ? m_document->pageSize() : QSizeF(-1, -1), QMarginsF());
    m_newSheetPending = false;
}

void GemoExcelWriter::beginTable(QTextTable* table)
{
    if (inNestedTable() || !table)
        return;
    startPendingSheet();
    setColumnWidths(table->format());
}

void GemoExcelWriter::setColumnWidths(const QTextTableFormat& format)
{
    if (!m_workbook)
        return;
    const QVector<QTextLength> constraints = format.columnWidthConstraints();
    if (constraints.isEmpty())
        return;
    int sum = 0;
    int others = 0;
    for (const QTextLength& length : constraints) {
        if (length.type() == QTextLength::PercentageLength)
            sum = int(sum + length.rawValue());
        else
            ++others;
    }
    const double share = others == 0 ? 0.0 : (100.0 - sum) / others / 100.0;
    for (int column = 0; column < constraints.size(); ++column) {
        const QTextLength& length = constraints.at(column);
        switch (length.type()) {
        case QTextLength::PercentageLength:
            m_workbook->setColumnWidthRelative(column, length.rawValue() / 100.0);
            break;
        case QTextLength::FixedLength:
            m_workbook->setColumnWidth(column, length.rawValue() / pixelsPerInch);
            break;
        case QTextLength::VariableLength:
            m_workbook->setColumnWidthRelative(column, share);
            break;
        }
    }
}

void GemoExcelWriter::endTable()
{
    if (inNestedTable())
        return;
    ++m_row; // one empty row after every table
}

void GemoExcelWriter::endRow(bool)
{
    if (inNestedTable())
        return;
    ++m_row;
}

QFont GemoExcelWriter::effectiveFont(const QTextCharFormat& format) const
{
    // What the format leaves open comes from the document, as on screen.
    const QFont font = format.font();
    return m_document ? font.resolve(m_document->defaultFont()) : font;
}

bool GemoExcelWriter::differsFromDefaultSize(const QFont& font) const
{
    const double defaultSize = m_document ? m_document->defaultFont().pointSizeF() : -1;
    return !qFuzzyCompare(font.pointSizeF(), defaultSize);
}

void GemoExcelWriter::beginCell(const QTextTableCell& cell, bool header)
{
    if (inNestedTable() || !m_workbook)
        return;
    const QTextBlock block = firstBlock(cell);
    const QString text = cleaned(block.text());
    const int column = cell.column();
    const QTextCharFormat cellFormat = cell.format();

    CellStyle style = m_workbook->defaultStyle();
    bool styled = false;

    const QVariant value = header ? QVariant(text) : cellValue(text, column);
    const bool numeric = value.type() != QVariant::String;

    QFont font = effectiveFont(cellFormat);
    if (!block.begin().atEnd())
        font = effectiveFont(block.begin().fragment().charFormat());
    if (differsFromDefaultSize(font)) {
        style.font = font;
        styled = true;
    }
    if (header) {
        style.font = boldFont(style.font);
        style.border = CellBorder::Medium;
        styled = true;
    }
    if (!numeric) {
        int alignment = int(block.blockFormat().alignment());
        if (alignment == 0)
            alignment = Qt::AlignLeft;
        if (alignment & Qt::AlignHCenter) {
            style.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
            styled = true;
        } else if (alignment & Qt::AlignRight) {
            style.alignment = Qt::AlignRight | Qt::AlignVCenter;
            styled = true;
        }
        if (weightOf(cellFormat) > boldWeightAbove) {
            style.font = boldFont(style.font);
            style.border = CellBorder::Medium;
            styled = true;
        }
    }
    const QBrush background = cellFormat.background();
    if (background.style() != Qt::NoBrush) {
        style.background = background;
        styled = true;
    }
    if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
        m_workbook->mergeCells(m_row, column, cell.rowSpan(), cell.columnSpan(), style);
    if (styled)
        m_workbook->writeCell(m_row, column, value, style);
    else
        m_workbook->writeCell(m_row, column, value);
}

void GemoExcelWriter::pageBreak()
{
    m_newSheetPending = true;
}

void GemoExcelWriter::writeBlock(const QTextBlock& block)
{
    if (insideTable() || !m_workbook)
        return;
    if (block.text().isEmpty())
        return;
    startPendingSheet();
    CellStyle style = m_workbook->defaultStyle();
    style.border = CellBorder::None;
    style.wrap = false;
    if (!block.begin().atEnd()) {
        const QTextCharFormat format = block.begin().fragment().charFormat();
        QFont font = effectiveFont(format);
        const bool bold = weightOf(format) > boldWeightAbove;
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        if (bold || differsFromDefaultSize(font))
            style.font = font;
    }
    m_workbook->writeCell(m_row, paragraphColumn, cleaned(block.text()), style);
    ++m_row;
}
