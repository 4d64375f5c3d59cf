#pragma once
// The printer behind the page pictures: a printer in screen resolution whose
// pages are recorded as pictures instead of being sent anywhere. Page size
// and metrics stay those of the printer.

#include <QList>
#include <QPrinter>

class PreviewPaintEngine;
class QPicture;

class PreviewPrinter : public QPrinter
{
public:
    PreviewPrinter();
    ~PreviewPrinter() override;

    QPaintEngine* paintEngine() const override;
    bool newPage() override;

    // The recorded pages in page order; they belong to the printer.
    QList<const QPicture*> pages() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    PreviewPaintEngine* m_engine;
};
