/*
 * Drives every export through one recursive walk and supplies static page-size helpers. write()
 * settles the document's pictures, records the document, its formats and the file name, then calls
 * beginDocument, walks the root frame and calls endDocument. walkFrame, walkTable, walkCell and
 * writeBlock descend from frames to fragments, turning each step into a virtual event.
 * m_tableFormat and the m_outerTables stack follow the current table, so nested tables restore the
 * outer format when they end. The page helpers guess the unit of a size from its shorter side,
 * match it against standard papers and convert it between units.
 */
#include "documents/gemodocwriter.h"

#include "documents/picturedocument.h"

#include <QDebug>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {

// The page assumed when a document gives no usable size: A4 in points with
// 60 points taken off each direction, as the word-processor export composes.
QSizeF defaultPage()
{
    const QSizeF a4 = QPageSize::size(QPageSize::A4, QPageSize::Point);
    return QSizeF(a4.width() - 60, a4.height() - 60);
}

// About 10 mm in each unit: 29 points is about 10.2 mm and 0.39 inch about 9.9 mm.
double toleranceOf(QPageSize::Unit unit)
{
    switch (unit) {
    case QPageSize::Millimeter:
        return 10.0;
    case QPageSize::Point:
        return 29.0;
    default:
        return 0.39;
    }
}

// Units per inch; anything other than millimetres and points is treated as inches, so the factor
// is 1.
double perInch(QPageSize::Unit unit)
{
    switch (unit) {
    case QPageSize::Millimeter:
        return 25.4;
    case QPageSize::Point:
        return 72.0;
    default:
        return 1.0;
    }
}

// isTableFormat also needs the table object type, so clearing only that type ends the table state
// but keeps column widths and the header-row count.
void markNoTable(QTextTableFormat& format)
{
    format.setProperty(QTextFormat::ObjectType, 0);
}

} // namespace

GemoDocWriter::GemoDocWriter()
    : m_document(nullptr)
{
    // A default table format claims to be a table; no walk has begun yet.
    markNoTable(m_tableFormat);
}

GemoDocWriter::~GemoDocWriter() = default;

bool GemoDocWriter::write(const QString& fileName, QTextDocument* document)
{
    if (!document)
        return false;
    qDebug() << "document size:" << document->pageSize();

    // No writer and no layout decodes an inline picture the reader refuses;
    // stopped while its pictures are read, nothing is written.
    if (!PictureDocument::settle(document))
        return false;
    m_document = document;
    // Formats are taken before beginDocument, so the events can read them from the start.
    m_formats = document->allFormats();
    markNoTable(m_tableFormat);
    m_outerTables.clear();
    m_fileName = fileName;

    bool ok = beginDocument();
    if (ok) {
        walkFrame(document->rootFrame());
        ok = endDocument();
    }
    if (!ok)
        qWarning() << "creting the document failed";
    // Cleared on failure too, so m_document is never left pointing at a document outside write().
    m_document = nullptr;
    return ok;
}

bool GemoDocWriter::insideTable() const
{
    return m_tableFormat.isTableFormat();
}

int GemoDocWriter::tableDepth() const
{
    // The current table is not in m_outerTables, hence the +1.
    return insideTable() ? m_outerTables.size() + 1 : 0;
}

bool GemoDocWriter::isHeaderRow(const QTextTableFormat& format, int row)
{
    // Header rows are the first headerRowCount rows: with a count of 1, only row 0 is a header.
    return row < format.headerRowCount();
}

void GemoDocWriter::walkFrame(QTextFrame* frame)
{
    if (!frame)
        return;
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        walkTable(table);
        return;
    }
    beginFrame(frame);
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            walkFrame(child);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Exactly one of the two policies counts; both together mean
        // neither, as the page printer merges them.
        if (block.blockFormat().pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore)
            pageBreak();
        writeBlock(block);
        if (block.blockFormat().pageBreakPolicy() == QTextFormat::PageBreak_AlwaysAfter)
            pageBreak();
    }
}

void GemoDocWriter::walkTable(QTextTable* table)
{
    // Outside any table the saved format is no table format; only formats
    // of enclosing tables need to come back.
    const bool nested = insideTable();
    // Only a real enclosing table is saved; the no-table marker is restored by markNoTable
    // instead.
    if (nested)
        m_outerTables.append(m_tableFormat);
    m_tableFormat = table->format().toTableFormat();
    beginTable(table);
    for (int row = 0; row < table->rows(); ++row) {
        const bool header = isHeaderRow(m_tableFormat, row);
        beginRow(table, row);
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // For a position inside a span, cellAt returns the spanning cell. A cell spanning
            // columns 0 and 1 gives column 0 at position (0,1), so that position goes to
            // coveredCell.
            if (cell.row() == row && cell.column() == column)
                walkCell(cell, header);
            else
                coveredCell(cell, header);
        }
        endRow(table, row);
    }
    endTable();
    if (nested)
        m_tableFormat = m_outerTables.takeLast();
    else
        markNoTable(m_tableFormat);
}

// Unlike walkFrame, blocks inside a cell never trigger pageBreak, whatever their break policy.
void GemoDocWriter::walkCell(const QTextTableCell& cell, bool header)
{
    if (!cell.isValid())
        return;
    beginCell(cell, header);
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            walkFrame(child);
        else
            writeBlock(it.currentBlock());
    }
    endCell(header);
}

void GemoDocWriter::writeBlock(const QTextBlock& block)
{
    // A block with no fragments produces no events at all, not even beginBlock.
    if (block.begin().atEnd())
        return;
    beginBlock(block);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd();) {
        const QTextFragment fragment = it.fragment();
        // The iterator moves on before the fragment is handled, so it.atEnd() tells writeFragment
        // whether this was the block's last fragment.
        ++it;
        if (!fragment.isValid())
            continue;
        // A character format that is not an image gives a format for which isImageFormat is false.
        const QTextImageFormat image = fragment.charFormat().toImageFormat();
        if (image.isImageFormat())
            writeImage(image);
        else
            writeFragment(fragment, it.atEnd());
    }
    endBlock(block);
}

bool GemoDocWriter::beginDocument()
{
    return true;
}

bool GemoDocWriter::endDocument()
{
    return true;
}

void GemoDocWriter::beginTable(QTextTable*) {}

void GemoDocWriter::endTable() {}

void GemoDocWriter::beginRow(QTextTable* table, int row)
{
    // Uses the given table's own format, so a null table counts as no header.
    beginRow(table && isHeaderRow(table->format(), row));
}

void GemoDocWriter::beginRow(bool) {}

void GemoDocWriter::endRow(QTextTable* table, int row)
{
    endRow(table && isHeaderRow(table->format(), row));
}

void GemoDocWriter::endRow(bool) {}

void GemoDocWriter::beginCell(const QTextTableCell&, bool) {}

void GemoDocWriter::endCell(bool) {}

void GemoDocWriter::coveredCell(const QTextTableCell&, bool) {}

void GemoDocWriter::beginFrame(QTextFrame*) {}

void GemoDocWriter::beginBlock(const QTextBlock&) {}

void GemoDocWriter::endBlock(const QTextBlock&) {}

void GemoDocWriter::pageBreak() {}

void GemoDocWriter::writeImage(const QTextImageFormat&) {}

void GemoDocWriter::writeFragment(const QTextFragment&, bool) {}

std::optional<QPageSize::Unit> GemoDocWriter::guessedUnit(const QSizeF& size)
{
    // A4 given in points has a shorter side of 595, inside the point range of about 420 to 1001.
    // The same page in millimetres, 210, lies below that range but inside 148 to 353, so it is
    // read as millimetres.
    const double shorter = std::min(size.width(), size.height());
    for (QPageSize::Unit unit : {QPageSize::Point, QPageSize::Millimeter, QPageSize::Inch}) {
        const double low = QPageSize::size(QPageSize::A5, unit).width();
        const double high = QPageSize::size(QPageSize::B3, unit).width();
        if (shorter >= low && shorter <= high)
            return unit;
    }
    return std::nullopt;
}

QPageSize::PageSizeId GemoDocWriter::fittedPageSize(const QSizeF& givenSize)
{
    QSizeF size = givenSize;
    if (size.width() < 0 || size.height() < 0)
        size = defaultPage();
    const std::optional<QPageSize::Unit> unit = guessedUnit(size);
    if (!unit)
        return QPageSize::Custom;

    const double shortSide = std::min(size.width(), size.height());
    const double longSide = std::max(size.width(), size.height());
    const double tolerance = toleranceOf(*unit);
    // Starting at the B3 height keeps any excess at least that large from ever winning.
    double bestExcess = QPageSize::size(QPageSize::B3, *unit).height();
    QPageSize::PageSizeId result = QPageSize::Custom;
    // Smallest first, so on equal excess the smaller paper wins.
    for (QPageSize::PageSizeId id : {QPageSize::A5, QPageSize::B5, QPageSize::A4, QPageSize::Letter,
                                     QPageSize::Legal, QPageSize::B4, QPageSize::A3, QPageSize::B3}) {
        const QSizeF candidate = QPageSize::size(id, *unit);
        const double dw = candidate.width() - shortSide;
        const double dh = candidate.height() - longSide;
        // For the default page of 535 x 782 points, A4 (595 x 842) is 60 off on each side, beyond
        // the tolerance of 29. A4 then has the least excess, 60, against 77 for Letter, so A4 is
        // returned.
        if (std::abs(dw) < tolerance && std::abs(dh) < tolerance)
            return id;
        if (dw >= 0 && dh >= 0) {
            const double excess = std::max(dw, dh);
            if (excess < bestExcess) {
                bestExcess = excess;
                result = id;
            }
        }
    }
    return result;
}

QSizeF GemoDocWriter::paperSize(const QSizeF& size, QPageSize::Unit unit)
{
    qDebug() << "GemoDocWriter::paperSize" << size;
    const QSizeF paper = QPageSize::size(fittedPageSize(size), unit);
    // Standard sizes are portrait, so a wider-than-high page gets the transposed paper.
    return size.width() > size.height() ? paper.transposed() : paper;
}

QSizeF GemoDocWriter::scaledPage(const QSizeF& givenSize, QPageSize::Unit unit)
{
    QSizeF size = givenSize;
    if (size.width() < 0 || size.height() < 0)
        size = defaultPage();
    qDebug() << "GemoDocWriter::scaledPage" << givenSize << size;
    const std::optional<QPageSize::Unit> from = guessedUnit(size);
    // A negative size comes back as the default page, even when no conversion is needed.
    if (!from || *from == unit)
        return size;
    // Points to millimetres gives 25.4 / 72, so 595 points become about 209.9 mm.
    const double factor = perInch(unit) / perInch(*from);
    return QSizeF(size.width() * factor, size.height() * factor);
}
