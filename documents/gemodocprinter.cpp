#include "documents/gemodocprinter.h"

#include "documents/picturedocument.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDebug>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Printed text keeps at least this margin to the paper's edge (10 mm).
const double minimumMarginPoints = 28.346456692913385;

// A page end cutting a table this close to the table's top (in percent of
// the page) moves the whole table to the next page.
const double tableStartRoomPercent = 10;

// Rows at the table's top whose cut moves the whole table instead.
const int tableHeadRows = 3;

// Marks the cells of the empty rows put in before rows that move to the
// next page.
const int pageEndRowProperty = QTextFormat::UserProperty;

// Rounds of page breaks and empty rows: an empty row in a table with
// borders or cell spacing pushes what follows a little further down.
const int pageEndRounds = 4;

int pageOf(double y, double pageHeight)
{
    return int(y / pageHeight);
}

double screenDpi()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchX();
    return 96.0;
}

// The first and the last page the content of a table row lies on, from the
// cells that start in that row; first is -1 when no cell starts there.
struct RowPages {
    int first = -1;
    int last = -1;
};

RowPages rowPages(QAbstractTextDocumentLayout* layout, QTextTable* table, int row, double pageHeight)
{
    RowPages pages;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() != row || cell.column() != column)
            continue;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            QTextFrame* frame = it.currentFrame();
            const QRectF box = frame ? layout->frameBoundingRect(frame)
                                     : layout->blockBoundingRect(it.currentBlock());
            const int first = pageOf(box.top(), pageHeight);
            const int last = pageOf(box.top() + box.height(), pageHeight);
            pages.first = pages.first < 0 ? first : std::min(pages.first, first);
            pages.last = std::max(pages.last, last);
        }
    }
    return pages;
}

// Whether a row drawn higher than its content shows it: a cell of the row
// is centred or set at the bottom of the row's height, or has a
// background that fills it.
bool showsRowHeight(QTextTable* table, int row)
{
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.column() != column || cell.row() + cell.rowSpan() - 1 != row)
            continue;
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
        if (alignment == QTextCharFormat::AlignMiddle || alignment == QTextCharFormat::AlignBottom
            || format.background().style() != Qt::NoBrush)
            return true;
    }
    return false;
}

bool isPageEndRow(QTextTable* table, int row)
{
    return table->cellAt(row, 0).format().hasProperty(pageEndRowProperty);
}

// Whether a cell covers both rows.
bool spansRows(QTextTable* table, int upper, int lower)
{
    for (int column = 0; column < table->columns(); ++column)
        if (table->cellAt(upper, column).firstPosition()
            == table->cellAt(lower, column).firstPosition())
            return true;
    return false;
}

// The tables of a frame and of its frames, nested ones included.
void collectTables(QTextFrame* frame, QVector<QTextTable*>& tables)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            tables.append(table);
        collectTables(child, tables);
    }
}

QTextLength scaledLength(const QTextLength& length, double factor)
{
    if (length.type() != QTextLength::FixedLength)
        return length;
    return QTextLength(QTextLength::FixedLength, length.rawValue() * factor);
}

} // namespace

GemoDocPrinter::GemoDocPrinter()
    : m_pageRect(QPoint(0, 0), QPoint(-1, -1))
{
}

GemoDocPrinter::~GemoDocPrinter()
{
    clear();
}

void GemoDocPrinter::clear()
{
    m_body.reset();
    m_headerDocument.reset();
    m_footerDocument.reset();
    m_imageChanges.clear();
    m_block = QTextBlock();
}

void GemoDocPrinter::setParagraphSpacing(int mode)
{
    m_paragraphSpacing = mode;
}

void GemoDocPrinter::setCurrentPage(int page)
{
    m_currentPage = std::max(1, page);
}

bool GemoDocPrinter::isWholePdf(const QByteArray& bytes)
{
    return bytes.startsWith("%PDF") && bytes.endsWith("%%EOF\n");
}

QRect GemoDocPrinter::printableRect(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paintable = layout.paintRect(QPageLayout::Point);
    const double left = std::max(paintable.x(), minimumMarginPoints);
    const double top = std::max(paintable.y(), minimumMarginPoints);
    const double right = std::max(full.width() - (paintable.x() + paintable.width()),
                                  minimumMarginPoints);
    const double bottom = std::max(full.height() - (paintable.y() + paintable.height()),
                                   minimumMarginPoints);
    const double d = printer.logicalDpiX() / 72.0;
    return QRect(int((left - paintable.x()) * d), int((top - paintable.y()) * d),
                 int((full.width() - left - right) * d), int((full.height() - top - bottom) * d));
}

bool GemoDocPrinter::print(QPrinter* printer, QTextDocument* document, QTextDocument* header,
                           const QString& footer)
{
    clear();
    m_lastError.clear();
    if (!printer || !document) {
        m_lastError = tr("Es gibt nichts zu drucken.");
        return false;
    }

    const double screen = screenDpi();
    m_scale = printer->logicalDpiX() / screen;
    qDebug() << "scale:" << m_scale << "resolutions: " << screen << printer->logicalDpiX();
    m_pageRect = printableRect(*printer);

    m_body = scaledCopy(*document);
    if (header && !header->isEmpty())
        m_headerDocument = scaledCopy(*header);
    m_footerDocument = footerDocument(footer);
    m_scalingPass = true;
    write(QStringLiteral("dummy"), m_footerDocument.get());

    const bool ok = paintPages(printer);
    clear();
    return ok;
}

std::unique_ptr<QTextDocument> GemoDocPrinter::scaledCopy(QTextDocument& source)
{
    // The copy asks the document it was made of for every picture it does
    // not hold (its parent's loadResource): a PictureDocument answers
    // through its own rules, and the copy never loads a name itself. The
    // copies are gone before print() returns, long before the source.
    std::unique_ptr<QTextDocument> copy(source.clone(&source));
    copy->setBaseUrl(source.baseUrl());
    m_scalingPass = true;
    write(QStringLiteral("dummy"), copy.get());
    return copy;
}

std::unique_ptr<QTextDocument> GemoDocPrinter::footerDocument(const QString& footer) const
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultStyleSheet(QStringLiteral("a { text-decoration: none}"));
    // Footer and title may come from outside (a competition's texts): shown
    // as they are, never as markup.
    const QString text = footer.isEmpty() ? m_body->metaInformation(QTextDocument::DocumentTitle)
                                          : footer;
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    document->setHtml(
        QStringLiteral("<table width=\"100%\" border=\"0\"><tr>"
                       "<td width=\"9%\" valign=\"bottom\" style=\"white-space:nowrap\">%1</td>"
                       "<td align=\"center\" valign=\"bottom\">%2</td>"
                       "<td width=\"7%\"></td></tr></table>")
            .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), html));
    return document;
}

bool GemoDocPrinter::rangeOf(QPrinter* printer, PageRange& range)
{
    switch (printer->printRange()) {
    case QPrinter::AllPages:
    case QPrinter::PageRange:
        range.first = printer->fromPage();
        range.last = printer->toPage();
        return true;
    case QPrinter::CurrentPage:
        range.first = m_currentPage;
        range.last = m_currentPage;
        return true;
    case QPrinter::Selection:
        m_lastError = tr("Eine Auswahl kann nicht gedruckt werden, weil in diesem Dokument "
                         "nichts ausgewählt ist. Bitte alle Seiten oder einen Seitenbereich "
                         "drucken.");
        return false;
    }
    return true;
}

bool GemoDocPrinter::paintPages(QPrinter* printer)
{
    PageRange range;
    if (!rangeOf(printer, range))
        return false;

    const int W = m_pageRect.width();
    const int H = m_pageRect.height();
    double available = H;
    QRectF headerBox;
    if (m_headerDocument) {
        m_headerDocument->setPageSize(QSizeF(W, H));
        const QSizeF size = m_headerDocument->size();
        headerBox = QRectF(0, 0, std::round(size.width()), std::round(size.height()));
        available -= size.height();
    }
    m_footerDocument->setPageSize(QSizeF(W, available));
    const QSizeF footerSize = m_footerDocument->size();
    const QRectF footerBox(0, 0, std::round(footerSize.width()), std::round(footerSize.height()));
    available -= footerSize.height();
    if (available <= 0) {
        m_lastError = tr("Kopf- und Fußzeile lassen auf der Seite keinen Platz für den Inhalt.");
        return false;
    }

    m_body->setPageSize(QSizeF(W, available));
    m_scalingPass = false;
    // Page breaks, then the empty rows at page ends. These move nothing in
    // a table without borders and cell spacing; in another they push what
    // follows a little, and the breaks are looked for once more.
    for (int round = 0; round < pageEndRounds; ++round) {
        write(QString(), m_body.get());
        if (!keepRowsAtPageEnds())
            break;
    }

    const QRectF bodyRect(QPointF(0, 0), m_body->size());
    const int pageCount = m_body->pageCount();
    if (range.first > pageCount) {
        m_lastError = tr("Seite %1 liegt hinter dem Ende des Dokuments (letzte Seite: %2).")
                          .arg(range.first)
                          .arg(pageCount);
        return false;
    }

    QPainter painter;
    if (!painter.begin(printer)) {
        m_lastError = tr("Der Drucker konnte nicht geöffnet werden.");
        return false;
    }

    QRectF clip(0, 0, W, available);
    const int hH = int(headerBox.height());
    int n = 1;
    int j = 0;
    while (clip.intersects(bodyRect)) {
        ++j;
        const bool putOut = !((range.last != 0 && j > range.last)
                              || (range.first != 0 && j < range.first));
        painter.resetTransform();
        painter.translate(m_pageRect.topLeft());
        if (m_headerDocument) {
            if (putOut)
                m_headerDocument->drawContents(&painter, headerBox);
            painter.translate(0, hH);
        }
        painter.translate(0, available);
        if (putOut) {
            m_footerDocument->drawContents(&painter, footerBox);
            painter.drawText(footerBox, Qt::AlignRight | Qt::AlignBottom,
                             QStringLiteral("%1 / %2").arg(n).arg(pageCount));
        }
        painter.translate(0, -available);
        painter.translate(0, -clip.top());
        if (putOut) {
            m_body->drawContents(&painter, clip);
            clip.translate(0, available);
            if ((j < range.last || range.last == 0) && clip.intersects(bodyRect))
                printer->newPage();
        } else {
            clip.translate(0, available);
        }
        ++n;
    }
    painter.end();
    return true;
}

bool GemoDocPrinter::beginDocument()
{
    if (!m_scalingPass)
        return true;

    QFont font = m_document->defaultFont();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * m_scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(int(std::round(font.pixelSize() * m_scale)));
    m_document->setDefaultFont(font);
    m_document->setIndentWidth(m_document->indentWidth() * m_scale);

    // Sizes given to single passages would otherwise stay at screen size.
    struct SizedRange {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<SizedRange> sized;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QTextCharFormat change;
            if (format.hasProperty(QTextFormat::FontPointSize))
                change.setFontPointSize(format.fontPointSize() * m_scale);
            if (format.hasProperty(QTextFormat::FontPixelSize))
                change.setProperty(QTextFormat::FontPixelSize,
                                   int(std::round(format.intProperty(QTextFormat::FontPixelSize)
                                                  * m_scale)));
            if (!change.properties().isEmpty())
                sized.push_back({ fragment.position(), fragment.length(), change });
        }
    }
    QTextCursor cursor(m_document);
    for (const SizedRange& range : sized) {
        cursor.setPosition(range.position);
        cursor.setPosition(range.position + range.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(range.format);
    }

    double spacing = 0;
    if (m_paragraphSpacing != NoSpacing) {
        const double line = QFontMetricsF(font).lineSpacing();
        spacing = m_paragraphSpacing == HalfLineSpacing ? line / 2 : line;
    }
    QTextBlockFormat margin;
    margin.setBottomMargin(spacing);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(margin);
    return true;
}

bool GemoDocPrinter::endDocument()
{
    // Pictures keep their place; only their format (size, file) changes.
    QTextCursor cursor(m_document);
    for (auto it = m_imageChanges.rbegin(); it != m_imageChanges.rend(); ++it) {
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(it->format);
    }
    m_imageChanges.clear();
    m_block = QTextBlock();
    return true;
}

void GemoDocPrinter::scaleFrameFormat(QTextFrame* frame)
{
    QTextFrameFormat format = frame->frameFormat();
    format.setWidth(scaledLength(format.width(), m_scale));
    format.setHeight(scaledLength(format.height(), m_scale));
    format.setBorder(format.border() * m_scale / 3);
    format.setLeftMargin(format.leftMargin() * m_scale);
    format.setRightMargin(format.rightMargin() * m_scale);
    format.setTopMargin(format.topMargin() * m_scale);
    format.setBottomMargin(format.bottomMargin() * m_scale);
    format.setPadding(format.padding() * m_scale);
    frame->setFrameFormat(format);
}

void GemoDocPrinter::beginFrame(QTextFrame* frame)
{
    if (m_scalingPass && frame)
        scaleFrameFormat(frame);
}

void GemoDocPrinter::beginTable(QTextTable* table)
{
    if (!table)
        return;
    if (!m_scalingPass) {
        breakTable(table);
        return;
    }
    QTextTableFormat format = table->format();
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QBrush(QColor(QStringLiteral("black"))));
    format.setCellPadding(format.cellPadding() * m_scale);
    QVector<QTextLength> columns = format.columnWidthConstraints();
    for (QTextLength& column : columns)
        column = scaledLength(column, m_scale);
    format.setColumnWidthConstraints(columns);
    table->setFormat(format);
    scaleFrameFormat(table);
}

void GemoDocPrinter::breakTable(QTextTable* table)
{
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    const double P = m_document->pageSize().height();
    if (P <= 0)
        return;
    const QRectF box = layout->frameBoundingRect(table);
    const int firstPage = pageOf(box.top(), P);
    if (firstPage == pageOf(box.top() + box.height(), P))
        return;

    const double rest = (firstPage + 1) * P - box.top();
    if (rest * 100 / P < tableStartRoomPercent) {
        QTextTableFormat format = table->format();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(format);
    }

    for (QTextFrame::iterator it = table->begin(); !it.atEnd(); ++it) {
        QTextFrame* child = it.currentFrame();
        const QTextBlock block = it.currentBlock();
        const QRectF childBox = child ? layout->frameBoundingRect(child)
                                      : layout->blockBoundingRect(block);
        const int first = pageOf(childBox.top(), P);
        const int last = pageOf(childBox.top() + childBox.height(), P);
        const int position = child ? child->firstPosition() : block.position();
        const QTextTableCell cell = table->cellAt(position);
        // An empty row put in at a page end has no height, whatever its
        // line's box says.
        if (cell.isValid() && isPageEndRow(table, cell.row()))
            continue;
        // The layout may already have moved one of the first rows to the
        // next page on its own; that parts the table's head just as a cut.
        const bool headParted = cell.isValid() && cell.row() < tableHeadRows
            && first != pageOf(layout->frameBoundingRect(table).top(), P);
        if (first == last && !headParted)
            continue;
        if (child)
            qDebug("is a frame");
        qDebug("break inside: %5.3f / %5.3f \t\t %5.3f / %5.3f \tbottom: %5.3f  page: %d row: %d",
               childBox.top(), childBox.height(), box.top(), box.height(),
               childBox.top() + childBox.height(), first, cell.row());
        if (!cell.isValid())
            continue;
        if (cell.row() < tableHeadRows) {
            qDebug("insert pagebreak before table");
            QTextBlockFormat breakAfter;
            breakAfter.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
            QTextCursor cursor(m_document);
            cursor.setPosition(table->firstPosition());
            if (cursor.movePosition(QTextCursor::PreviousBlock))
                cursor.mergeBlockFormat(breakAfter);
        } else {
            qDebug("add pagebreak to block");
            breakBeforeRow(table, cell.row());
        }
    }
}

bool GemoDocPrinter::keepRowsAtPageEnds()
{
    // The layout moves a row that does not fit whole to the next page and
    // stretches the row before it down to the page end: its centred cells
    // then stand apart from its other cells and its background grows. An
    // empty row of no height before the moved row takes the stretch.
    QAbstractTextDocumentLayout* layout = m_body->documentLayout();
    const double P = m_body->pageSize().height();
    if (P <= 0)
        return false;
    QVector<QTextTable*> tables;
    collectTables(m_body->rootFrame(), tables);
    std::vector<std::pair<QTextTable*, int>> moved;
    bool movesOthers = false;
    for (QTextTable* table : qAsConst(tables)) {
        const QRectF box = layout->frameBoundingRect(table);
        if (pageOf(box.top(), P) == pageOf(box.top() + box.height(), P))
            continue;
        const std::size_t before = moved.size();
        const int firstRow = std::max(1, table->format().headerRowCount() + 1);
        RowPages above = rowPages(layout, table, firstRow - 1, P);
        for (int row = firstRow; row < table->rows(); ++row) {
            const RowPages pages = rowPages(layout, table, row, P);
            if (above.first >= 0 && above.first == above.last && pages.first > above.last
                && !isPageEndRow(table, row) && showsRowHeight(table, row - 1)
                && !spansRows(table, row - 1, row))
                moved.emplace_back(table, row);
            if (pages.first >= 0)
                above = pages;
        }
        const QTextTableFormat format = table->format();
        if (moved.size() > before && (format.border() > 0 || format.cellSpacing() > 0))
            movesOthers = true;
    }
    if (moved.empty())
        return false;
    qDebug("empty rows before %d rows moved to the next page", int(moved.size()));
    // One edit, so that the document is laid out once for all rows; from
    // the bottom up, so that the rows of a table keep their numbers.
    QTextCursor edit(m_body.get());
    edit.beginEditBlock();
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        insertPageEndRow(it->first, it->second);
    edit.endEditBlock();
    return movesOthers;
}

void GemoDocPrinter::insertPageEndRow(QTextTable* table, int row)
{
    table->insertRows(row, 1);
    QTextTableCellFormat format;
    format.setTopPadding(0);
    format.setBottomPadding(0);
    format.setProperty(pageEndRowProperty, true);
    QTextBlockFormat noHeight;
    noHeight.setLineHeight(0, QTextBlockFormat::FixedHeight);
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(row, column);
        cell.setFormat(format);
        QTextCursor block = cell.firstCursorPosition();
        block.setBlockFormat(noHeight);
    }
}

void GemoDocPrinter::breakBeforeRow(QTextTable* table, int row)
{
    // Every cell of the row starts on the next page, so the layout moves the
    // row as a whole; a break after a block inside the row would split it.
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() != row || cell.column() != column)
            continue;
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.mergeBlockFormat(breakBefore);
    }
}

void GemoDocPrinter::beginBlock(const QTextBlock& block)
{
    m_block = block;
    m_imageInBlock = 0;
}

void GemoDocPrinter::writeImage(const QTextImageFormat& format)
{
    // Which picture of the block this is: its place in the document.
    int position = -1;
    int seen = 0;
    for (QTextBlock::iterator it = m_block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.charFormat().isImageFormat())
            continue;
        if (seen++ == m_imageInBlock) {
            position = fragment.position();
            break;
        }
    }
    ++m_imageInBlock;
    if (!m_scalingPass || position < 0)
        return;

    QTextImageFormat changed = format;
    QString name = format.name();
    const QString base = m_body ? m_body->baseUrl().toLocalFile() : QString();
    const QString local = PictureDocument::localFile(name);
    if (!base.isEmpty() && !local.isEmpty() && QFileInfo(local).isRelative()) {
        // A picture named relative to the document's folder; a name that is
        // no file there may still be a resource of the document.
        const QString file = QFileInfo(base + QLatin1Char('/') + local).canonicalFilePath();
        if (!file.isEmpty()) {
            name = file;
            changed.setName(name);
        }
    }

    double width = format.width();
    double height = format.height();
    if (width <= 0 || height <= 0) {
        QImage picture = PictureDocument::picture(*m_document, name);
        if (picture.isNull() && name != format.name())
            picture = PictureDocument::picture(*m_document, format.name());
        if (picture.isNull())
            return;
        double f = m_scale;
        qDebug("height: %f / %d  width: %f / %d", height, picture.height(), width,
               picture.width());
        if (height > 0)
            f = f / (picture.height() / height);
        else if (width > 0)
            f = f / (picture.width() / width);
        height = picture.height() * f;
        width = picture.width() * f;
    } else {
        height *= m_scale;
        width *= m_scale;
    }

    if (height > m_pageRect.height() || width > m_pageRect.width()) {
        const double r = std::min(m_pageRect.height() / height, m_pageRect.width() / width);
        height *= r;
        width *= r;
    }
    changed.setWidth(width);
    changed.setHeight(height);
    m_imageChanges.push_back({ position, changed });
}
