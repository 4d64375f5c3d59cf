/*
 * A printer at screen resolution whose painting goes to a PreviewPaintEngine it owns, so pages are
 * recorded as pictures; newPage is forwarded to the engine and always reports success.
 */
#include "documents/previewprinter.h"

#include "documents/previewpaintengine.h"

PreviewPrinter::PreviewPrinter()
    : QPrinter(QPrinter::ScreenResolution)
    , m_engine(new PreviewPaintEngine)
{
}

PreviewPrinter::~PreviewPrinter()
{
    delete m_engine;
}

QPaintEngine* PreviewPrinter::paintEngine() const
{
    return m_engine;
}

bool PreviewPrinter::newPage()
{
    m_engine->newPage();
    return true;
}

QList<const QPicture*> PreviewPrinter::pages() const
{
    return m_engine->pages();
}

int PreviewPrinter::metric(PaintDeviceMetric metric) const
{
    // The page geometry is the printer's own.
    return QPrinter::metric(metric);
}
