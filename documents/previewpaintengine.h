#pragma once
// A paint engine that records every page painted on it as a QPicture, so a
// document printed on it can afterwards be drawn anywhere (page pictures).
// The toolkit keeps its own engine of this kind private; this one uses only
// public painting calls.

#include <QList>
#include <QPaintEngine>

class QPainter;
class QPicture;

class PreviewPaintEngine : public QPaintEngine
{
public:
    PreviewPaintEngine();
    ~PreviewPaintEngine() override;

    bool begin(QPaintDevice* device) override;
    bool end() override;
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags flags) override;
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& s) override;

    // Ends the page being recorded and starts the next one.
    bool newPage();
    // The recorded pages in page order; they belong to the engine.
    QList<const QPicture*> pages() const;
    // Drops all recorded pages.
    void clearPages();

private:
    void startPage();

    QList<QPicture*> m_pages;
    QPainter* m_painter = nullptr;
};
