/*
 * Starts pages for documents painted with a QPainter and hands subclasses, through paintPage, the
 * rectangle they may fill. A run paints on the device of the painter it is given, or on a QPrinter
 * found behind that device. When the painter has no device, it paints on a QPrinter made here and
 * picked through the printer chooser; m_ownsPrinter marks that case, so print, finish and the
 * destructor end it. A device that is not a printer gets fixed margins and dashed edge marks.
 * printOnDevice instead begins a painter of its own for each page, and m_pagePainter is always the
 * painter paintPage draws with.
 */
#include "documents/gemoprint.h"

#include "documents/printerchooser.h"

#include <QDebug>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <algorithm>

namespace gemoprint {

// Millimetres per inch, which turns dots per inch into dots per millimetre.
constexpr double mmPerInch = 25.4;

// Device units of a length in millimetres, truncated as every measure here.
int mm(double millimetres, double dotsPerMm)
{
    return int(millimetres * dotsPerMm);
}

} // namespace gemoprint

GemoPrint::GemoPrint() = default;

GemoPrint::~GemoPrint()
{
    // Ending here ends the run's painter before the printer it paints on is destroyed.
    if (m_ownsPrinter)
        endPrinting();
}

QRect GemoPrint::pageRect(QPagedPaintDevice* device)
{
    if (!device)
        return QRect();
    // Device units per point, a point being 1/72 inch; at 300 dpi d is about 4.17.
    const double d = device->logicalDpiX() / 72.0;
    const QPageLayout layout = device->pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paintable = layout.paintRect(QPageLayout::Point);

    // Each margin is the device's own margin or minimumMarginPoints, whichever is larger.
    const double left = std::max(paintable.x(), minimumMarginPoints);
    const double top = std::max(paintable.y(), minimumMarginPoints);
    const double right = std::max(full.width() - (paintable.x() + paintable.width()),
                                  minimumMarginPoints);
    const double bottom = std::max(full.height() - (paintable.y() + paintable.height()),
                                   minimumMarginPoints);

    // The result is relative to the paintable area's origin, so an offset appears only where the
    // minimum exceeds the device's margin: with no device margin and d = 300/72, left is int(14.17
    // × 4.17) = 59, and with a 20 pt margin it is 0.
    return QRect(int((left - paintable.x()) * d), int((top - paintable.y()) * d),
                 int((full.width() - left - right) * d), int((full.height() - top - bottom) * d));
}

bool GemoPrint::newPage(QPainter* painter, int& page, QRect& rect)
{
    // A painter set by an earlier page stays the run's painter; this one is taken only when none
    // is set.
    if (!m_painter)
        m_painter = painter;
    return newPage(page, rect);
}

bool GemoPrint::newPage(int& page, QRect& rect)
{
    // A painter made here has no device, so the run goes on to a printer made here.
    if (!m_painter) {
        m_ownPainter = std::make_unique<QPainter>();
        m_painter = m_ownPainter.get();
    }
    QPaintDevice* device = m_painter->device();
    QPaintEngine* engine = m_painter->paintEngine();
    qDebug("GemoPrint::newPage( page=%d device=%p PaintEngine=%p type=%d)", page,
           static_cast<void*>(device), static_cast<void*>(engine),
           engine ? int(engine->type()) : -1);
    // Pages started here are drawn by paintPage with the run's painter.
    m_pagePainter = m_painter;
    m_error.clear();

    if (!device)
        return startOwnPrinter(page, rect);

    // Later pages of a run on the printer made here keep it owned, so that
    // finishing the run still ends it.
    if (!(m_ownsPrinter && device == m_printer)) {
        m_ownsPrinter = false;
        // A device that is not a QPrinter leaves m_printer null and takes the screen path below.
        m_printer = dynamic_cast<QPrinter*>(device);
    }
    if (m_printer)
        return startPrinterPage(page, rect);

    markScreenPage(page, rect);
    return true;
}

void GemoPrint::markScreenPage(int& page, QRect& rect)
{
    const QPaintDevice* device = m_painter->device();
    const double x = device->logicalDpiX() / gemoprint::mmPerInch;
    const double y = device->logicalDpiY() / gemoprint::mmPerInch;
    const int w = device->width();
    const int h = device->height();

    int left, top, right, bottom;
    // A page taller than wide gets the portrait margins; otherwise horizontal margins are measured
    // with the vertical resolution and vertical ones with the horizontal.
    if (h > w) {
        left = gemoprint::mm(9, x);
        top = gemoprint::mm(9, y);
        // At 96 dpi (3.78 dots per mm) on 794 × 1123: left = top = 34, right = 34 + 794 − 68 − 1 =
        // 759, bottom = 34 + 1123 − 86 − 1 = 1070.
        right = left + w - gemoprint::mm(18, x) - 1;
        bottom = top + h - gemoprint::mm(23, y) - 1;
    } else {
        left = gemoprint::mm(14, y);
        top = gemoprint::mm(9, x);
        bottom = top + h - gemoprint::mm(18, y) - 1;
        right = left + w - gemoprint::mm(23, x) - 1;
    }
    rect = QRect(QPoint(left, top), QPoint(right, bottom));

    // The page edges, so a screen picture shows where paper would end.
    QPen pen = m_painter->pen();
    // Marks are three times the pen width, at least 3; the pen left afterwards is a third of that,
    // so a width of 2 comes back as 2 and a width of 0 as 1.
    const int markWidth = std::max(3, pen.width() * 3);
    pen.setWidth(markWidth);
    pen.setStyle(Qt::DashDotLine);
    m_painter->setPen(pen);
    const int markEnd = right + gemoprint::mm(9, x);
    m_painter->drawLine(0, top - gemoprint::mm(9, x), markEnd, top - gemoprint::mm(9, x));
    m_painter->drawLine(0, bottom + gemoprint::mm(14, y), markEnd, bottom + gemoprint::mm(14, y));
    pen.setWidth(markWidth / 3);
    pen.setStyle(Qt::SolidLine);
    m_painter->setPen(pen);

    qDebug("VIEWPORT: margin= %d / %d   size=%d / %d dpmi: %f / %f", left, top, rect.width(),
           rect.height(), x, y);
    // Screen pages advance the count like printed ones.
    ++page;
}

bool GemoPrint::startOwnPrinter(int& page, QRect& rect)
{
    // Set first so that later calls of newPage keep this printer as owned; every failure path
    // below clears it again.
    m_ownsPrinter = true;
    qDebug("creating PDF- device");
    m_ownedPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer = m_ownedPrinter.get();

    // Without a chooser, or when it returns false, everything made here is undone, no error text
    // is set and the page count still advances.
    const bool chosen = m_chooser && m_chooser->choosePrinter(m_printer);
    if (!chosen) {
        qDebug("unable to setup the printer");
        m_printer = nullptr;
        m_ownedPrinter.reset();
        m_ownsPrinter = false;
        ++page;
        return false;
    }

    // Portrait only when the incoming rect is narrower than tall; an equal or empty rect gives
    // landscape.
    m_printer->setPageOrientation(rect.width() < rect.height() ? QPageLayout::Portrait
                                                                : QPageLayout::Landscape);
    if (!m_painter->begin(m_printer)) {
        // For instance a PDF file in a folder that cannot be written.
        qWarning("GemoPrint: printing could not begin");
        m_error = tr("Die Druckausgabe konnte nicht begonnen werden.");
        m_printer = nullptr;
        m_ownedPrinter.reset();
        m_ownsPrinter = false;
        ++page;
        return false;
    }
    // Page 0 tells startPrinterPage that begin has already opened the first sheet.
    page = 0;
    return startPrinterPage(page, rect);
}

bool GemoPrint::startPrinterPage(int& page, QRect& rect)
{
    // A new sheet is asked for only after the first page and from the printer's fromPage on; on
    // failure rect keeps its incoming value.
    if (page != 0 && page >= m_printer->fromPage() && !m_printer->newPage()) {
        qWarning("GemoPrint: the printer started no new page");
        m_error = tr("Die Druckausgabe konnte nicht fortgesetzt werden.");
        ++page;
        return false;
    }
    rect = pageRect(m_printer);
    ++page;
    return true;
}

void GemoPrint::print(QPainter* painter, int& page)
{
    // An empty rect, right and bottom one less than left and top, which newPage replaces when a
    // page begins.
    QRect rect(QPoint(0, 0), QPoint(-1, -1));
    m_painter = painter;
    const QPainter::RenderHints hints =
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
    // Only an active painter can take the hints now; one begun on a printer made here gets them
    // again below.
    if (m_painter && m_painter->isActive())
        m_painter->setRenderHints(hints);

    if (newPage(page, rect)) {
        // A printer made for this run has only just been begun.
        m_painter->setRenderHints(hints);
        paintPage(rect.left(), rect.top(), rect.right(), rect.bottom());
    }

    // A printer made for this call is ended after its single page.
    if (m_ownsPrinter)
        endPrinting();
}

bool GemoPrint::printOnDevice(QPagedPaintDevice* device, int& page)
{
    // A painter of its own for this one page, ended before returning; m_pagePainter points at it
    // only meanwhile.
    QPainter painter;
    if (!device || !painter.begin(device)) {
        qWarning("GemoPrint: painting could not begin on the device");
        m_error = tr("Die Druckausgabe konnte nicht begonnen werden.");
        return false;
    }
    m_error.clear();
    m_pagePainter = &painter;

    const auto* printer = dynamic_cast<QPrinter*>(device);
    // Any device other than a QPrinter turns the page for every page after the first; a printer
    // does so only from fromPage on.
    if (page != 0 && (!printer || page >= printer->fromPage()))
        device->newPage();

    const QRect rect = pageRect(device);
    paintPage(rect.left(), rect.top(), rect.right(), rect.bottom());
    ++page;
    const bool ended = painter.end();
    m_pagePainter = nullptr;
    if (!ended) {
        m_error = tr("Die Druckausgabe konnte nicht abgeschlossen werden.");
        return false;
    }
    return true;
}

void GemoPrint::paintPage(int left, int top, int right, int bottom)
{
    if (m_pagePainter)
        m_pagePainter->drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void GemoPrint::finish()
{
    if (m_ownsPrinter)
        endPrinting();
}

void GemoPrint::endPrinting()
{
    // A painter that never began, or has already ended, is left alone.
    if (m_painter && m_painter->isActive() && !m_painter->end())
        m_error = tr("Die Druckausgabe konnte nicht abgeschlossen werden.");
    // m_pagePainter is cleared only when it is the run's painter.
    if (m_pagePainter == m_painter)
        m_pagePainter = nullptr;
    m_printer = nullptr;
    m_ownedPrinter.reset();
    m_ownsPrinter = false;
}
