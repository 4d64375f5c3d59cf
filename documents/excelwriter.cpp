/*
 * Base of the workbook writers: create() picks the XLSX or XLS subclass by suffix, and the public
 * writeCell and mergeCells pass each call, with its own or the default style, to that subclass's
 * writeStyledCell or mergeStyledCells. Texts go through fitted() first, which counts the cells it
 * cuts. setupPage or setPageSize must run before setColumnWidthRelative, because only they set the
 * printable width it shares out. writeFile gives subclasses one way to replace a file whole and
 * keeps the reason of a failure for errorString().
 */
#include "documents/excelwriter.h"

#include "db/writefailure.h"
#include "documents/xlsxwriter.h"
#include "documents/xlswriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>
#include <cerrno>
#include <cmath>

namespace {

// Indexed by PaperSize, so the rows must keep the enum's order: width and height in inches, then
// the file's paper code. NoPaper is all zeros.
const ExcelWriter::Paper papers[] = {
    {0, 0, 0},          // none
    {8.5, 11, 1},       // Letter
    {8.5, 14, 5},       // Legal
    {11.71, 16.54, 8},  // A3
    {8.25, 11.71, 9},   // A4
    {5.83, 8.25, 11},   // A5
    {9.83, 13.92, 12},  // B4
    {6.92, 9.83, 13},   // B5
};
constexpr int paperCount = int(sizeof(papers) / sizeof(papers[0]));

// NoPaper (0) counts as known, so it yields a zero-sized page.
bool isKnown(ExcelWriter::PaperSize size) { return size >= 0 && size < paperCount; }

// Margins this close to zero count as unset in setPageSize.
bool isZero(double value) { return std::fabs(value) <= 1e-12; }

} // namespace

ExcelWriter::ExcelWriter(const QString& fileName)
    : m_fileName(fileName)
{
}

ExcelWriter::~ExcelWriter() = default;

std::unique_ptr<ExcelWriter> ExcelWriter::create(const QString& fileName)
{
    // The text after the last dot, so "a.tar.xls" gives an XLS writer. A name without a suffix, or
    // "list.csv", gives none.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return std::make_unique<XlsxWriter>(fileName);
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return std::make_unique<XlsWriter>(fileName);
    return nullptr;
}

ExcelWriter::Paper ExcelWriter::paper(PaperSize size)
{
    // Unknown ids print on A4.
    return isKnown(size) ? papers[size] : papers[A4];
}

void ExcelWriter::setupPage(PaperSize size, Orientation orientation, const QMarginsF& margins)
{
    qDebug("ExcelWriter::setupPage size=%d ori=%d margins: %3.2f/%3.2f/%3.2f/%3.2f", int(size),
           int(orientation), margins.left(), margins.top(), margins.right(), margins.bottom());
    m_margins = margins;
    const double across = margins.left() + margins.right();
    const double down = margins.top() + margins.bottom();
    // An unknown id shrinks the current printable size by the margins. Before any setup both are
    // -1 and stay negative, so setColumnWidthRelative keeps refusing.
    if (!isKnown(size)) {
        m_printableWidth -= across;
        m_printableHeight -= down;
        return;
    }
    const Paper& p = papers[size];
    const bool landscape = orientation == Landscape;
    // For example, A4 landscape with half-inch margins: width 11.71 - 1 = 10.71, height 8.25 - 1 =
    // 7.25.
    m_printableWidth = (landscape ? p.height : p.width) - across;
    m_printableHeight = (landscape ? p.width : p.height) - down;
}

bool ExcelWriter::writeCell(int row, int column, const QVariant& value, const CellStyle& style)
{
    return writeStyledCell(row, column, fitted(value), style);
}

bool ExcelWriter::writeCell(int row, int column, const QVariant& value)
{
    return writeStyledCell(row, column, fitted(value), m_defaultStyle);
}

QString ExcelWriter::cutMark()
{
    return tr("… [gekürzt]");
}

QString ExcelWriter::cutNotice(int cells)
{
    return tr("Der Text von %1 Zelle(n) war länger als die %2 Zeichen, die eine Zelle fasst; "
              "er wurde gekürzt und endet mit \"%3\".")
        .arg(cells)
        .arg(maxCellText)
        .arg(cutMark());
}

QVariant ExcelWriter::fitted(const QVariant& value)
{
    // A longer text would make the cell, or the whole file, unreadable;
    // dropped silently, the reader would not know that anything is missing.
    if (kindOf(value) != ValueKind::Text)
        return value;
    const QString text = value.toString();
    if (text.size() <= maxCellText)
        return value;
    const QString mark = cutMark();
    // The cut text plus the mark is exactly maxCellText long.
    int keep = maxCellText - mark.size();
    // Never half a character.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    ++m_cutCells;
    return QVariant(text.left(keep) + mark);
}

bool ExcelWriter::mergeCells(int row, int column, int rowSpan, int columnSpan, const CellStyle& style)
{
    return mergeStyledCells(row, column, rowSpan, columnSpan, style);
}

bool ExcelWriter::mergeCells(int row, int column, int rowSpan, int columnSpan)
{
    return mergeStyledCells(row, column, rowSpan, columnSpan, m_defaultStyle);
}

void ExcelWriter::setPageSize(const QSizeF& inches, const QMarginsF& margins)
{
    if (inches.width() < 0 || inches.height() < 0)
        return;
    Orientation orientation = Portrait;
    double shortSide = inches.width();
    double longSide = inches.height();
    // Only a wider than tall page is landscape; a square one stays portrait.
    if (inches.width() > inches.height()) {
        orientation = Landscape;
        std::swap(shortSide, longSide);
    }
    PaperSize size = A4;
    double best = 1000;
    // The first paper within 0.2 inch on both sides wins at once. Otherwise the winner is the
    // paper that holds the page with the least spare room on its tighter side. For example, a 7 x
    // 10 page: Letter leaves min(1.5, 1) = 1, A4 leaves 1.25, B5 is too narrow, so Letter is used.
    // With no match and nothing that fits, A4 stays.
    for (int id = 0; id < paperCount; ++id) {
        const double dw = papers[id].width - shortSide;
        const double dh = papers[id].height - longSide;
        if (std::fabs(dw) < 0.2 && std::fabs(dh) < 0.2) {
            size = PaperSize(id);
            qDebug("size is: %d", id);
            break;
        }
        if (dw >= 0 && dh >= 0) {
            qDebug("%3.2f / %3.2f  fits in %3.2f / %3.2f", shortSide, longSide, papers[id].width,
                   papers[id].height);
            const double m = std::min(dw, dh);
            if (m < best) {
                size = PaperSize(id);
                best = m;
                qDebug("size could be: %d", id);
            }
        }
    }
    QMarginsF used = margins;
    if (isZero(margins.left()) && isZero(margins.top()) && isZero(margins.right())
        && isZero(margins.bottom()))
        used = QMarginsF(0.5, 0.5, 0.5, 0.5);
    setupPage(size, orientation, used);
}

bool ExcelWriter::setColumnWidthRelative(int column, double fraction)
{
    // Both are -1 until a page setup has set them.
    if (m_printableWidth < 0 || m_printableHeight < 0)
        return false;
    return setColumnWidth(column, fraction * m_printableWidth);
}

ExcelWriter::ValueKind ExcelWriter::kindOf(const QVariant& value)
{
    // A null QString is Empty as well, so it writes no text cell.
    if (!value.isValid() || value.isNull())
        return ValueKind::Empty;
    // Booleans count as whole numbers. Strings, dates and every other type fall to Text.
    switch (int(value.type())) {
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Decimal;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return ValueKind::WholeNumber;
    default:
        return ValueKind::Text;
    }
}

QString ExcelWriter::sheetName(const QString& wanted, const QStringList& taken)
{
    // Office programs refuse names longer than 31 characters, names with any
    // of []:*?/\ , names framed by apostrophes and names used twice.
    constexpr int maxLength = 31;
    QString name = wanted;
    // Any forbidden or control character becomes "_", so the length stays the same.
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("sheet %1").arg(taken.size() + 1);
    name.truncate(maxLength);
    const auto isTaken = [&taken](const QString& candidate) {
        for (const QString& t : taken)
            if (t.compare(candidate, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString base = name;
    // Names are compared ignoring case. " (2)", " (3)" and so on are tried, with the base cut so
    // that the result still has at most 31 characters: a taken 31-character name becomes its first
    // 27 characters plus " (2)".
    for (int n = 2; isTaken(name); ++n) {
        const QString tail = QStringLiteral(" (%1)").arg(n);
        name = base.left(maxLength - tail.size()) + tail;
    }
    return name;
}

bool ExcelWriter::writeFile(const QString& fileName, const QByteArray& data)
{
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (disk full, size limit) shows in the
    // count written instead of being lost in a later flush, with the
    // system's reason right after it.
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Cleared so that the value read after a short write or a refused commit is that step's
    // reason. A refused open passes 0 instead.
    errno = 0;
    // Commit runs only after a complete write. On any failure cancelWriting drops the temporary
    // file and leaves an older file untouched.
    if (opened && file.write(data) == data.size() && file.commit()) {
        m_errorString.clear();
        return true;
    }
    m_errorString = WriteFailure::text(file, opened ? errno : 0);
    file.cancelWriting();
    return false;
}
