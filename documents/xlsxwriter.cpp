/*
 * Writes .xlsx workbooks through libxlsxwriter, which builds the workbook in a file inside a
 * private temporary folder. Sheets, column widths, page setup and cells go straight to the library
 * for the current sheet. save() closes the workbook once, reads the finished temporary file back
 * and hands its bytes to writeFile(). Each cell's style becomes a library format through format(),
 * cached by FormatKey so that equal styles share one. Once closed, open() is false, so later
 * writes return false or do nothing.
 */
#include "documents/xlsxwriter.h"

#include "db/writefailure.h"

#include <QFile>
#include <QtDebug>
#include <cerrno>
#include <xlsxwriter.h>

namespace xlsxwriter {

constexpr double charactersPerInch = 10.27;

// Weights above 57 count as bold; 57 itself does not.
bool isBold(const QFont& font) { return font.weight() > 57; }

double pointSize(const QFont& font)
{
    // A font with no point size, such as one sized in pixels, where pointSizeF() gives -1, is
    // taken as 10 points.
    return font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
}

uint8_t borderOf(CellBorder border)
{
    switch (border) {
    case CellBorder::Thin:
        return LXW_BORDER_THIN;
    case CellBorder::Medium:
        return LXW_BORDER_MEDIUM;
    case CellBorder::None:
        break;
    }
    // Any value not matched above gets no border.
    return LXW_BORDER_NONE;
}

} // namespace xlsxwriter

XlsxWriter::XlsxWriter(const QString& fileName)
    : ExcelWriter(fileName)
    , m_tempDir(std::make_unique<QTemporaryDir>())
{
    if (!m_tempDir->isValid())
        return;
    m_tempFile = m_tempDir->filePath(QStringLiteral("workbook.xlsx"));
    // An invalid temporary folder leaves m_workbook null, so open() is false and save() fails at
    // once.
    m_workbook = workbook_new(QFile::encodeName(m_tempFile).constData());
}

XlsxWriter::~XlsxWriter()
{
    // An unsaved workbook is dropped without writing anything.
    if (m_workbook && !m_closed)
        lxw_workbook_free(m_workbook);
}

bool XlsxWriter::save(const QString& fileName)
{
    // The workbook is written into a temporary file first; a failure there
    // is told for the file the user chose, with the system's reason.
    if (!m_workbook) {
        setErrorString(WriteFailure::text(fileName));
        return false;
    }
    // A second save skips closing and copies the same temporary file again.
    if (!m_closed) {
        m_closed = true;
        // The library needs a sheet to write a valid workbook.
        if (m_sheetNames.isEmpty())
            workbook_add_worksheet(m_workbook, nullptr);
        // errno is cleared so that the value read right after the close is the close's own reason;
        // it is taken before qWarning can change it.
        errno = 0;
        const lxw_error error = workbook_close(m_workbook);
        if (error != LXW_NO_ERROR) {
            const int reason = errno;
            qWarning() << "XlsxWriter: the workbook was not written:" << lxw_strerror(error);
            // m_closed stays true after a failed close, so a later save fails when it opens the
            // removed file.
            QFile::remove(m_tempFile);
            setErrorString(WriteFailure::text(fileName, QFileDevice::WriteError, reason));
            return false;
        }
    }
    QFile written(m_tempFile);
    if (!written.open(QIODevice::ReadOnly)) {
        setErrorString(WriteFailure::text(fileName, written.error()));
        return false;
    }
    // Takes the whole workbook into memory before it is written to the chosen file.
    return writeFile(fileName, written.readAll());
}

void XlsxWriter::setupPage(PaperSize size, Orientation orientation, const QMarginsF& margins)
{
    ExcelWriter::setupPage(size, orientation, margins);
    qDebug("XlsxWriter::setupPage  setting up page");
    // Without an open workbook and a current sheet, only the base class's call above takes effect.
    if (!open() || !m_sheet)
        return;
    worksheet_set_paper(m_sheet, uint8_t(paper(size).code));
    if (orientation == Portrait)
        worksheet_set_portrait(m_sheet);
    else
        worksheet_set_landscape(m_sheet);
    // All-zero margins leave the library's default margins in place.
    if (!margins.isNull())
        worksheet_set_margins(m_sheet, margins.left(), margins.right(), margins.top(),
                              margins.bottom());
}

bool XlsxWriter::newSheet(const QString& name)
{
    if (!open())
        return false;
    // Later sheets are named against m_sheetNames, so the name is added to it only after the
    // library accepts the sheet.
    const QString usable = sheetName(name, m_sheetNames);
    lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, usable.toUtf8().constData());
    if (!sheet)
        return false;
    m_sheet = sheet;
    m_sheetNames << usable;
    return true;
}

bool XlsxWriter::setColumnWidth(int column, double inches)
{
    if (!open() || !m_sheet || column < 0)
        return false;
    return worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column),
                                inches * xlsxwriter::charactersPerInch, nullptr)
        == LXW_NO_ERROR;
}

bool XlsxWriter::writeStyledCell(int row, int column, const QVariant& value, const CellStyle& style)
{
    if (!open() || !m_sheet || row < 0 || column < 0)
        return false;
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    lxw_error error = LXW_NO_ERROR;
    // Both number formats end in a blank, which the cell shows after the number; for example, 3
    // appears as "3 " and 2.5 as "2.50 ".
    switch (kindOf(value)) {
    case ValueKind::Empty:
        error = worksheet_write_blank(m_sheet, r, c, format(style, nullptr));
        break;
    case ValueKind::WholeNumber:
        error = worksheet_write_number(m_sheet, r, c, value.toDouble(), format(style, "0 "));
        break;
    case ValueKind::Decimal:
        error = worksheet_write_number(m_sheet, r, c, value.toDouble(), format(style, "0.00 "));
        break;
    case ValueKind::Text:
        // Always a string cell: a text such as "=1+1" must stay text.
        error = worksheet_write_string(m_sheet, r, c, value.toString().toUtf8().constData(),
                                       format(style, nullptr));
        break;
    }
    return error == LXW_NO_ERROR;
}

bool XlsxWriter::mergeStyledCells(int row, int column, int rowSpan, int columnSpan,
                                  const CellStyle& style)
{
    if (!open() || !m_sheet || row < 0 || column < 0 || rowSpan < 1 || columnSpan < 1)
        return false;
    // A span is turned into last indices: row 1, column 1, rowSpan 2 and columnSpan 3 cover rows
    // 1–2 and columns 1–3, with empty text in the range.
    return worksheet_merge_range(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                 lxw_row_t(row + rowSpan - 1), lxw_col_t(column + columnSpan - 1),
                                 "", format(style, nullptr))
        == LXW_NO_ERROR;
}

bool XlsxWriter::FormatKey::operator==(const FormatKey& other) const
{
    // Number formats are the writer's own literals: equal texts are equal.
    const bool sameNumberFormat = numberFormat == other.numberFormat
        || (numberFormat && other.numberFormat && qstrcmp(numberFormat, other.numberFormat) == 0);
    return alignment == other.alignment && bold == other.bold && pointSize == other.pointSize
        && border == other.border && wrap == other.wrap && filled == other.filled && fill == other.fill
        && sameNumberFormat;
}

uint qHash(const XlsxWriter::FormatKey& key, uint seed)
{
    uint h = seed;
    // Every field that operator== compares is mixed in, so equal keys hash equally. The number
    // format is hashed by its characters, not its address.
    const auto mix = [&h](uint value) { h ^= value + 0x9e3779b9u + (h << 6) + (h >> 2); };
    mix(uint(key.alignment));
    mix(uint(key.bold) | uint(key.wrap) << 1 | uint(key.filled) << 2);
    mix(uint(key.pointSize));
    mix(uint(key.border));
    mix(key.fill);
    mix(key.numberFormat ? qHash(QByteArray::fromRawData(key.numberFormat, int(qstrlen(key.numberFormat)))) : 0u);
    return h;
}

lxw_format* XlsxWriter::format(const CellStyle& style, const char* numberFormat)
{
    FormatKey key;
    key.alignment = style.alignment;
    key.bold = xlsxwriter::isBold(style.font);
    key.pointSize = xlsxwriter::pointSize(style.font);
    key.border = int(style.border);
    key.wrap = style.wrap;
    key.filled = style.background.style() != Qt::NoBrush;
    // The colour is kept only for filled styles, so an unused brush colour cannot split one style
    // into two formats.
    key.fill = key.filled ? style.background.color().rgb() : 0u;
    key.numberFormat = numberFormat;
    // value() gives a null pointer for an unknown key, which leads on to a new format.
    if (lxw_format* known = m_formats.value(key))
        return known;
    const bool filled = key.filled;

    lxw_format* f = workbook_add_format(m_workbook);
    if (style.wrap)
        format_set_text_wrap(f);
    if (xlsxwriter::isBold(style.font))
        format_set_bold(f);
    format_set_font_size(f, xlsxwriter::pointSize(style.font));
    format_set_border(f, xlsxwriter::borderOf(style.border));
    // The horizontal alignment counts only for wrapped cells; others stay general.
    if (style.wrap) {
        if (style.alignment & Qt::AlignHCenter)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (style.alignment & Qt::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
    }
    if (style.alignment & Qt::AlignVCenter)
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    else if (style.alignment & Qt::AlignTop)
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    else if (style.alignment & Qt::AlignBottom)
        format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
    if (filled) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        // The ARGB value is masked to its 24 RGB bits, so the alpha is dropped.
        format_set_bg_color(f, lxw_color_t(style.background.color().rgb() & 0xFFFFFF));
    }
    if (numberFormat)
        format_set_num_format(f, numberFormat);
    // The cached pointer belongs to the workbook and is not freed here.
    m_formats.insert(key, f);
    return f;
}
