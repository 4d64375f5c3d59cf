#pragma once
// The base of documents painted page by page with a QPainter (receipts,
// scoring sheets): it starts each page on the painter's device and tells
// where on it the page may be painted.

#include <QCoreApplication>
#include <QObject>
#include <QRect>
#include <QString>
#include <memory>

class PrinterChooser;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

class GemoPrint : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(GemoPrint)
public:
    GemoPrint();
    ~GemoPrint() override;

    // Paints one page with the painter; a subclass paints several.
    virtual void print(QPainter* painter, int& page);
    // Paints one page on the device with a painter of its own; false when
    // painting could not begin on the device.
    virtual bool printOnDevice(QPagedPaintDevice* device, int& page);
    // Paints the content of one page into the rectangle with these corners.
    virtual void paintPage(int left, int top, int right, int bottom);

    // Starts the next page for the painter of the run and gives its printable
    // rectangle; page counts the pages and is advanced. Without a device a
    // printer is made and chosen through the printer chooser; false when no
    // page could be begun.
    bool newPage(int& page, QRect& rect);
    // As above; the painter becomes the painter of the run unless one is set.
    bool newPage(QPainter* painter, int& page, QRect& rect);

    // The printable rectangle of a paged device, in the coordinates of its
    // paintable area, with margins of at least minimumMarginPoints.
    static QRect pageRect(QPagedPaintDevice* device);

    // Ends printing when the printer was made here.
    void finish();
    // Ends the painter of the run and lets go of the printer.
    void endPrinting();

    // Asked when a run starts without a device; not owned.
    void setPrinterChooser(PrinterChooser* chooser) { m_chooser = chooser; }

    // Why the last page could not be begun or the output not be finished;
    // empty after a cancelled printer choice.
    QString errorString() const { return m_error; }

    // 5 mm: what printers without margins still need around painted pages.
    static constexpr double minimumMarginPoints = 14.173228346456693;

protected:
    QPainter* m_pagePainter = nullptr; // the painter of the current page
    bool m_ownsPrinter = false;
    QPainter* m_painter = nullptr; // the painter of the run, not owned
    QPrinter* m_printer = nullptr;

private:
    bool startOwnPrinter(int& page, QRect& rect);
    bool startPrinterPage(int& page, QRect& rect);
    void markScreenPage(int& page, QRect& rect);

    std::unique_ptr<QPrinter> m_ownedPrinter;
    std::unique_ptr<QPainter> m_ownPainter;
    PrinterChooser* m_chooser = nullptr;
    QString m_error;
};
