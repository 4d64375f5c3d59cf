/*
 * Records painting as pictures, one QPicture per page: every state change and drawing call the
 * caller's painter sends to this engine is replayed onto an inner QPainter that records into the
 * current page. begin clears old pages and opens the first one, newPage closes the current page
 * and opens the next with the same painter state, and end closes the last page. The engine owns
 * both the recording painter and every page; pages stay readable after end until the next begin,
 * clearPages or the engine's destruction. Before begin or after end there is no recording painter,
 * so drawing calls and newPage do nothing.
 */
#include "documents/previewpaintengine.h"

#include <QPainter>
#include <QPainterPath>
#include <QPicture>

// AllFeatures makes the caller's painter hand every operation to this engine as it is instead of
// emulating it, so each page records the original calls.
PreviewPaintEngine::PreviewPaintEngine()
    : QPaintEngine(QPaintEngine::AllFeatures)
{
}

// Ending an active painter before deleting it completes the last page's recording; clearPages then
// frees every page, so pointers from pages() are gone.
PreviewPaintEngine::~PreviewPaintEngine()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    delete m_painter;
    clearPages();
}

// Each run starts with no pages and opens page one at once, so the first drawing call already has
// a recording painter.
bool PreviewPaintEngine::begin(QPaintDevice*)
{
    clearPages();
    startPage();
    return true;
}

// The pages are kept; only the recording painter goes, and with m_painter null later draw calls
// are dropped and newPage returns false.
bool PreviewPaintEngine::end()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    delete m_painter;
    m_painter = nullptr;
    return true;
}

void PreviewPaintEngine::startPage()
{
    // Ending the previous page's painter finishes its QPicture; appending keeps m_pages in page
    // order. The hints set below hold only until updateState applies the caller's own.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    delete m_painter;
    auto* page = new QPicture;
    m_pages.append(page);
    m_painter = new QPainter(page);
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                              | QPainter::SmoothPixmapTransform);
}

bool PreviewPaintEngine::newPage()
{
    // False before begin or after end, when there is no page to continue.
    if (!isActive() || !m_painter)
        return false;
    // The caller's painter does not send its state again for the new page,
    // so the new page starts with everything the old one had set up.
    QPainter* old = m_painter;
    const QPen pen = old->pen();
    const QBrush brush = old->brush();
    const QPointF brushOrigin = old->brushOrigin();
    const QFont font = old->font();
    const QBrush background = old->background();
    const Qt::BGMode backgroundMode = old->backgroundMode();
    const QTransform transform = old->transform();
    const bool clipping = old->hasClipping();
    // The clip path is only read when clipping is on; setClipPath on the new painter would
    // otherwise switch clipping on with an empty path.
    const QPainterPath clip = clipping ? old->clipPath() : QPainterPath();
    const QPainter::RenderHints hints = old->renderHints();
    const QPainter::CompositionMode composition = old->compositionMode();
    const qreal opacity = old->opacity();
    startPage();
    m_painter->setPen(pen);
    m_painter->setBrush(brush);
    m_painter->setBrushOrigin(brushOrigin);
    m_painter->setFont(font);
    m_painter->setBackground(background);
    m_painter->setBackgroundMode(backgroundMode);
    m_painter->setTransform(transform);
    if (clipping)
        m_painter->setClipPath(clip);
    m_painter->setRenderHints(hints);
    m_painter->setCompositionMode(composition);
    m_painter->setOpacity(opacity);
    return true;
}

// Copies the pointers only; the pictures stay owned by the engine and become invalid after
// clearPages, begin or destruction.
QList<const QPicture*> PreviewPaintEngine::pages() const
{
    QList<const QPicture*> result;
    for (QPicture* page : m_pages)
        result.append(page);
    return result;
}

void PreviewPaintEngine::clearPages()
{
    // Ending the painter before the pages are deleted keeps it from recording into a deleted
    // picture; begin and the destructor rely on this.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    delete m_painter;
    m_painter = nullptr;
    qDeleteAll(m_pages);
    m_pages.clear();
}

void PreviewPaintEngine::updateState(const QPaintEngineState& state)
{
    if (!m_painter)
        return;
    // Only the parts the caller's painter marks dirty are copied, so each page records the same
    // state changes the caller made, in the same order.
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen)
        m_painter->setPen(state.pen());
    if (flags & DirtyBrush)
        m_painter->setBrush(state.brush());
    if (flags & DirtyBrushOrigin)
        m_painter->setBrushOrigin(state.brushOrigin());
    if (flags & DirtyFont)
        m_painter->setFont(state.font());
    if (flags & DirtyBackground)
        m_painter->setBackground(state.backgroundBrush());
    if (flags & DirtyBackgroundMode)
        m_painter->setBackgroundMode(state.backgroundMode());
    if (flags & DirtyTransform)
        m_painter->setTransform(state.transform());
    if (flags & DirtyClipEnabled)
        m_painter->setClipping(state.isClipEnabled());
    // A restored painter ends its clipping with an empty clip and NoClip; the
    // recorded page would replay that as an empty clip that hides the rest.
    const bool clipEnds = state.clipOperation() == Qt::NoClip;
    if ((flags & DirtyClipRegion) && !clipEnds)
        m_painter->setClipRegion(state.clipRegion(), state.clipOperation());
    if ((flags & DirtyClipPath) && !clipEnds)
        m_painter->setClipPath(state.clipPath(), state.clipOperation());
    // When a clip ends with NoClip, clipping is switched off instead, so later drawing on the page
    // stays visible.
    if ((flags & (DirtyClipRegion | DirtyClipPath)) && clipEnds)
        m_painter->setClipping(false);
    if (flags & DirtyHints)
        m_painter->setRenderHints(state.renderHints());
    if (flags & DirtyCompositionMode)
        m_painter->setCompositionMode(state.compositionMode());
    if (flags & DirtyOpacity)
        m_painter->setOpacity(state.opacity());
}

void PreviewPaintEngine::drawPath(const QPainterPath& path)
{
    if (m_painter)
        m_painter->drawPath(path);
}

void PreviewPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (!m_painter)
        return;
    // ConvexMode and OddEvenMode both fall to the default and are drawn with odd-even filling.
    switch (mode) {
    case PolylineMode:
        m_painter->drawPolyline(points, pointCount);
        break;
    case WindingMode:
        m_painter->drawPolygon(points, pointCount, Qt::WindingFill);
        break;
    default:
        m_painter->drawPolygon(points, pointCount, Qt::OddEvenFill);
        break;
    }
}

void PreviewPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    if (m_painter)
        m_painter->drawTextItem(p, textItem);
}

// Like the other draw calls, forwarded as given while a page is open, dropped otherwise.
void PreviewPaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    if (m_painter)
        m_painter->drawPixmap(r, pm, sr);
}

void PreviewPaintEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                                   Qt::ImageConversionFlags flags)
{
    if (m_painter)
        m_painter->drawImage(r, image, sr, flags);
}

void PreviewPaintEngine::drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s)
{
    if (m_painter)
        m_painter->drawTiledPixmap(r, pixmap, s);
}
