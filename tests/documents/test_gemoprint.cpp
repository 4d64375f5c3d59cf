/*
 * Tests GemoPrint's page handling: the printable rectangle it reports for printers and screen-like
 * devices, how newPage and print start pages on a given painter, on a printer it makes itself
 * through a PrinterChooser, through the printer dialog, and through printOnDevice. PDF results are
 * checked from outside by running the pdfinfo and pdftotext tools and reading their text. Screen
 * drawing is checked with a recording paint engine that keeps every line and rectangle painted on
 * it. LabelledPages writes a numbered word on each page, so a page's text shows which paintPage
 * call filled it.
 */
#include "testmain.h"
#include "dialoganswerer.h"
#include "printanswers.h"

#include "documents/gemoprint.h"
#include "documents/printerchooser.h"
#include "documents/ui/printerdialogchooser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

using testsupport::DialogAnswerer;

namespace {

// 72 points per inch over 25.4 mm per inch: about 2.835, so 5 mm is 14.17 points.
constexpr double pointsPerMm = 72.0 / 25.4;

// What an independent PDF reader finds in a file written by the toolkit.
QString runTool(const QString& program, const QStringList& arguments)
{
    // Waits up to two minutes; a timeout, a failed start or a non-zero exit gives an empty string,
    // so callers see no data rather than partial output.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfo(const QString& file, const QString& key)
{
    // Matches a "Key: value" line anywhere in pdfinfo's output, for "Pages:    3" capturing "3";
    // the key goes into the pattern unescaped.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(runTool(QStringLiteral("pdfinfo"), { file })).captured(1).trimmed();
}

int pdfPages(const QString& file)
{
    const QString pages = pdfInfo(file, QStringLiteral("Pages"));
    // -1 when pdfinfo gives nothing, so a missing or unreadable file fails any comparison with a
    // real count.
    return pages.isEmpty() ? -1 : pages.toInt();
}

// Width and height of the first page in points.
QSizeF pdfPageSize(const QString& file)
{
    // Reads the width and height before "pts": "595 x 842 pts" gives QSizeF(595, 842).
    const QRegularExpression size(QStringLiteral("([0-9.]+) x ([0-9.]+) pts"));
    const auto match = size.match(pdfInfo(file, QStringLiteral("Page size")));
    // A null size when pdfinfo reports no page size.
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

QString pdfText(const QString& file, int page)
{
    const QString number = QString::number(page);
    // -f and -l limit the text to one page; simplified() folds newlines and the trailing form
    // feed, so a page holding one word compares as that word.
    return runTool(QStringLiteral("pdftotext"),
                   { QStringLiteral("-f"), number, QStringLiteral("-l"), number, file,
                     QStringLiteral("-") })
        .simplified();
}

// The box of a word on the first page, in points from the top-left corner.
QRectF pdfWordBox(const QString& file, const QString& word)
{
    // Only page 1 is read, with every word's box.
    const QString html = runTool(QStringLiteral("pdftotext"),
                                 { QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                   QStringLiteral("-l"), QStringLiteral("1"), file,
                                   QStringLiteral("-") });
    // The word goes into the pattern unescaped and must be the whole text of a word element; only
    // the first match counts.
    const QRegularExpression box(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                                "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">%1</word>")
                                     .arg(word));
    const auto m = box.match(html);
    if (!m.hasMatch())
        return QRectF();
    // Top-left origin, in points, as pdftotext reports it.
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// A painted document that labels every page it is given and keeps the
// rectangles it was given.
class LabelledPages : public GemoPrint
{
public:
    // One rectangle per paintPage call, in call order.
    QVector<QRect> rects;

    // QRect(QPoint, QPoint) treats right and bottom as inclusive, so the corners GemoPrint passes
    // rebuild the same rectangle it computed.
    void paintPage(int left, int top, int right, int bottom) override
    {
        rects << QRect(QPoint(left, top), QPoint(right, bottom));
        // The label number is the count of pages painted so far, so Blatt2 in the PDF means the
        // second paintPage call.
        m_pagePainter->drawText(rects.last(), Qt::AlignLeft | Qt::AlignTop,
                                QStringLiteral("Blatt%1").arg(rects.size()));
    }
};

// A printer choice without a dialog: PDF into the given file, or cancelled.
class FixedChooser : public PrinterChooser
{
public:
    FixedChooser(const QString& fileName, bool accept)
        : fileName(fileName)
        , accept(accept)
    {
    }
    QString fileName;
    bool accept;
    // How often choosePrinter was called; the tests check it after each run.
    int asked = 0;

    // A refusal returns before touching the printer; an acceptance sets PDF output, A4 and the
    // file name.
    bool choosePrinter(QPrinter* printer) override
    {
        ++asked;
        if (!accept)
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setOutputFileName(fileName);
        return true;
    }
};

// A screen-like device that records the lines and rectangles painted on it.
class RecordingEngine : public QPaintEngine
{
public:
    // Declares every feature, so QPainter hands lines and rectangles to this engine as such.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }
    struct Line
    {
        QLineF line;
        QPen pen;
    };
    QVector<Line> lines;
    QVector<QRectF> rects;

    // Begin and end always succeed, and state changes and pixmaps are ignored; only lines and
    // rectangles are kept.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    // The pen is read from the painter at the time of drawing, so each record keeps the pen its
    // line was drawn with.
    void drawLines(const QLine* l, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append({ QLineF(l[i]), painter()->pen() });
    }
    void drawLines(const QLineF* l, int count) override
    {
        for (int i = 0; i < count; ++i)
            lines.append({ l[i], painter()->pen() });
    }
    // Integer rectangles are kept as QRectF, so both overloads fill the same list.
    void drawRects(const QRect* r, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects << QRectF(r[i]);
    }
    void drawRects(const QRectF* r, int count) override
    {
        for (int i = 0; i < count; ++i)
            rects << r[i];
    }
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(int width, int height, int dpi)
        : m_width(width)
        , m_height(height)
        , m_dpi(dpi)
    {
    }
    RecordingEngine engine;

    // paintEngine is const, so the member engine is handed out through const_cast.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }

protected:
    // Size comes from the given pixels, and millimetres follow from the dpi: 794 pixels at 96 dpi
    // is 794 × 25.4 / 96 = 210.08, reported as 210.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmWidthMM: return int(m_width * 25.4 / m_dpi);
        case PdmHeightMM: return int(m_height * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // Reports the scale factor Qt uses for a device pixel ratio of 1.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        // Any other metric is reported as 0.
        return 0;
    }

private:
    int m_width;
    int m_height;
    int m_dpi;
};

} // namespace

// Needed so QMarginsF can be a column of QTest data.
Q_DECLARE_METATYPE(QMarginsF)

class TestGemoPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A path inside the temporary directory, which lives as long as the test object.
    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The PDF checks depend on pdfinfo, so the tests stop here when it cannot be found.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(),
                 "pdfinfo (poppler-utils) is needed");
    }

    // The printable rectangle keeps the printer's margins but never less than
    // 5 mm; the painted text lies inside those margins on the PDF page.
    void printerMargins_data()
    {
        QTest::addColumn<QMarginsF>("marginsMm");
        // At 720 dpi, 10 pixels a point. The page layout gives A4 as 595 x 842
        // points and the margins in whole points: 3 mm = 9, 4 mm = 11,
        // 12 mm = 34, 20 mm = 57; 5 mm are 14.17 points.
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<QMarginsF>("paperMm");

        // Worked case: 3 mm is 9 points, 90 pixels, and 5 mm is 141.7 pixels, so the rectangle
        // starts 51 pixels inside the printer's margin and is 5950 − 2 × 141.7 ≈ 5666 wide.
        QTest::newRow("3 mm raised to 5 mm")
            << QMarginsF(3, 3, 3, 3) << QRect(51, 51, 5666, 8136) << QMarginsF(5, 5, 5, 5);
        QTest::newRow("12 mm kept") << QMarginsF(12, 12, 12, 12) << QRect(0, 0, 5270, 7740)
                                    << QMarginsF(12, 12, 12, 12);
        QTest::newRow("none raised to 5 mm")
            << QMarginsF(0, 0, 0, 0) << QRect(141, 141, 5666, 8136) << QMarginsF(5, 5, 5, 5);
        // Only the left and bottom margins are below 5 mm and get raised; top and right keep 12
        // and 20 mm, and the rectangle starts 0 pixels down.
        QTest::newRow("each side on its own") << QMarginsF(3, 12, 20, 4)
                                              << QRect(51, 0, 5238, 7938)
                                              << QMarginsF(5, 12, 20, 5);
    }

    void printerMargins()
    {
        QFETCH(QMarginsF, marginsMm);
        QFETCH(QRect, expected);
        QFETCH(QMarginsF, paperMm);

        const QString name = file(QStringLiteral("margins.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setResolution(720);
        QVERIFY(printer.setPageMargins(marginsMm, QPageLayout::Millimeter));

        // The static pageRect and the rectangle newPage returns must agree for the same printer.
        QCOMPARE(GemoPrint::pageRect(&printer), expected);

        GemoPrint pages;
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        int page = 0;
        QRect rect;
        // The first newPage on an open printer uses the page already begun.
        QVERIFY(pages.newPage(&painter, page, rect));
        QCOMPARE(rect, expected);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Oben"));
        painter.drawText(rect, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Unten"));
        QVERIFY(painter.end());

        // Glyphs sit a little inside the box they are aligned to.
        const double slack = 3.0;
        const QSizeF paper = pdfPageSize(name);
        const QRectF top = pdfWordBox(name, QStringLiteral("Oben"));
        const QRectF bottom = pdfWordBox(name, QStringLiteral("Unten"));
        QVERIFY(!top.isNull() && !bottom.isNull());
        // "Oben" must lie at the left margin, from half a point outside to the slack inside.
        QVERIFY2(top.left() >= paperMm.left() * pointsPerMm - 0.5
                     && top.left() < paperMm.left() * pointsPerMm + slack,
                 qPrintable(QString::number(top.left())));
        QVERIFY2(top.top() >= paperMm.top() * pointsPerMm - 0.5
                     && top.top() < paperMm.top() * pointsPerMm + slack,
                 qPrintable(QString::number(top.top())));
        // Distances to the right and bottom edges come from the paper size minus the far edge of
        // the word box.
        const double right = paper.width() - bottom.right();
        const double below = paper.height() - bottom.bottom();
        QVERIFY2(right >= paperMm.right() * pointsPerMm - 0.5
                     && right < paperMm.right() * pointsPerMm + slack,
                 qPrintable(QString::number(right)));
        // The distance below the bottom word may be up to twice the slack.
        QVERIFY2(below >= paperMm.bottom() * pointsPerMm - 0.5
                     && below < paperMm.bottom() * pointsPerMm + 2 * slack,
                 qPrintable(QString::number(below)));
    }

    // On the caller's printer the first page is the printer's open page, each
    // further one a new printer page; print() leaves the caller's painter open.
    void pagesOnPrinter_data()
    {
        QTest::addColumn<bool>("throughPrint");
        QTest::newRow("new pages") << false;
        QTest::newRow("print per page") << true;
    }

    void pagesOnPrinter()
    {
        QFETCH(bool, throughPrint);
        const QString name = file(QStringLiteral("pages.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        printer.setPageSize(QPageSize(QPageSize::A4));

        LabelledPages pages;
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        int page = 0;
        // Three pages either way; page counts up by one per call and must equal the loop number.
        for (int i = 1; i <= 3; ++i) {
            if (throughPrint) {
                // print must leave the caller's painter active with the antialiasing and smooth
                // pixmap hints set.
                pages.print(&painter, page);
                QVERIFY(painter.isActive());
                QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
                QVERIFY(painter.testRenderHint(QPainter::TextAntialiasing));
                QVERIFY(painter.testRenderHint(QPainter::SmoothPixmapTransform));
            } else {
                QRect rect;
                QVERIFY(pages.newPage(&painter, page, rect));
                // right() and bottom() are inclusive, matching how LabelledPages rebuilds the
                // rectangle.
                pages.paintPage(rect.left(), rect.top(), rect.right(), rect.bottom());
            }
            QCOMPARE(page, i);
        }
        QVERIFY(painter.end());

        // Every painted page gets the printer's page rectangle.
        for (const QRect& rect : qAsConst(pages.rects))
            QCOMPARE(rect, GemoPrint::pageRect(&printer));
        // Three PDF pages, one label each, so the first label went onto the printer's open page
        // and no blank page was added.
        QCOMPARE(pdfPages(name), 3);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(pdfText(name, i), QStringLiteral("Blatt%1").arg(i));
    }

    // A screen-like device gets fixed millimetre margins, upright or across.
    void screenRect_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<QRect>("expected");

        QTest::newRow("upright 96 dpi") << QSize(794, 1123) << 96 << 96 << QRect(34, 34, 726, 1037);
        // Upright, 9 mm margins on three sides and 14 mm at the bottom; across, the 14 mm margin
        // moves to the left. At 96 dpi 9 mm is 34 pixels and 14 mm is 52, so upright: 794 − 2 × 34
        // = 726 wide, 1123 − 34 − 52 = 1037 high.
        QTest::newRow("across 96 dpi") << QSize(1123, 794) << 96 << 96 << QRect(52, 34, 1037, 726);
        QTest::newRow("upright 300 dpi")
            << QSize(2480, 3508) << 300 << 300 << QRect(106, 106, 2268, 3237);
        // Separate x and y dpi: with 192 dpi down, the 9 mm top margin is 68 pixels while the left
        // stays 34.
        QTest::newRow("upright, finer down")
            << QSize(200, 400) << 96 << 192 << QRect(QPoint(34, 68), QPoint(165, 294));
        QTest::newRow("across, finer down")
            << QSize(400, 200) << 96 << 192 << QRect(QPoint(105, 34), QPoint(418, 97));
        // Equal width and height take the across layout, with the wide margin on the left.
        QTest::newRow("square counts as across")
            << QSize(500, 500) << 96 << 96 << QRect(QPoint(52, 34), QPoint(465, 465));
    }

    void screenRect()
    {
        QFETCH(QSize, size);
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(QRect, expected);

        QImage image(size, QImage::Format_RGB32);
        // 96 dpi is 3779.5 dots per metre, rounded to 3780; the two checks below prove that this
        // rounds back to the intended dpi.
        image.setDotsPerMeterX(qRound(dpiX / 0.0254));
        image.setDotsPerMeterY(qRound(dpiY / 0.0254));
        QCOMPARE(image.logicalDpiX(), dpiX);
        QCOMPARE(image.logicalDpiY(), dpiY);
        image.fill(Qt::white);

        LabelledPages pages;
        QPainter painter(&image);
        // newPage adds one to whatever page number it is given: 4 becomes 5.
        int page = 4;
        QRect rect;
        QVERIFY(pages.newPage(&painter, page, rect));
        QCOMPARE(rect, expected);
        QCOMPARE(page, 5);

        int second = 0;
        // print on the same painter starts one more page and paints into the same rectangle.
        pages.print(&painter, second);
        QCOMPARE(pages.rects, QVector<QRect>{ expected });
        QCOMPARE(second, 1);
        QVERIFY(painter.isActive());
    }

    // The page edges are marked across the rectangle and the right margin,
    // with a wide dash-dot pen; the page is then painted with the pen's own width.
    void screenEdgeMarks_data()
    {
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<int>("markWidth");
        QTest::addColumn<int>("pageWidth");

        QTest::newRow("cosmetic") << 0 << 3 << 1;
        QTest::newRow("1 pixel") << 1 << 3 << 1;
        QTest::newRow("2 pixels") << 2 << 6 << 2;
        QTest::newRow("4 pixels") << 4 << 12 << 4;
    }

    void screenEdgeMarks()
    {
        QFETCH(int, penWidth);
        QFETCH(int, markWidth);
        QFETCH(int, pageWidth);

        // An A4-sized device at 96 dpi, so the margins work out as in screenRect.
        RecordingDevice device(794, 1123, 96);
        QPainter painter(&device);
        painter.setPen(QPen(Qt::darkBlue, penWidth));
        GemoPrint pages;
        int page = 0;
        pages.print(&painter, page);

        // Rectangle (34, 34)-(759, 1070); 9 mm = 34 and 14 mm = 52 pixels.
        const QVector<RecordingEngine::Line>& lines = device.engine.lines;
        QCOMPARE(lines.size(), 2);
        // Two edge marks, along the top and bottom rows of the device, running over its whole
        // width.
        QCOMPARE(lines[0].line, QLineF(0, 0, 793, 0));
        QCOMPARE(lines[1].line, QLineF(0, 1122, 793, 1122));
        for (const auto& mark : lines) {
            // The marks use three times the pen width with a minimum of 3: 0 and 1 give 3, 2 gives
            // 6, 4 gives 12.
            QCOMPARE(mark.pen.width(), markWidth);
            QCOMPARE(mark.pen.style(), Qt::DashDotLine);
            QCOMPARE(mark.pen.color(), QColor(Qt::darkBlue));
        }
        // Afterwards the painter keeps a solid pen of the given width, at least 1, so a cosmetic
        // pen becomes 1.
        QCOMPARE(painter.pen().width(), pageWidth);
        QCOMPARE(painter.pen().style(), Qt::SolidLine);
        // One rectangle is drawn, the page rectangle itself.
        QCOMPARE(device.engine.rects, QVector<QRectF>{ QRectF(34, 34, 726, 1037) });
        QCOMPARE(page, 1);
    }

    // Without a device the painter makes its own printer: the choice decides
    // the file, the rectangle given decides upright or across, and the output
    // is complete once the run ends.
    void ownPrinter_data()
    {
        QTest::addColumn<QRect>("given");
        QTest::addColumn<bool>("upright");
        QTest::addColumn<bool>("endByDestructor");

        QTest::newRow("narrower than high") << QRect(0, 0, 100, 200) << true << false;
        QTest::newRow("wider than high") << QRect(0, 0, 200, 100) << false << false;
        // A square rectangle gives an across page, as on the screen.
        QTest::newRow("square") << QRect(0, 0, 150, 150) << false << false;
        // A null rectangle also gives an across page; this row leaves the ending to the
        // destructor.
        QTest::newRow("null rectangle, ended by destruction")
            << QRect(QPoint(0, 0), QPoint(-1, -1)) << false << true;
    }

    void ownPrinter()
    {
        QFETCH(QRect, given);
        QFETCH(bool, upright);
        QFETCH(bool, endByDestructor);

        const QString name = file(QStringLiteral("own.pdf"));
        QFile::remove(name);
        // A chooser that accepts, so the run makes its own PDF printer.
        FixedChooser chooser(name, true);
        QPainter painter;
        {
            // Held in a unique_ptr inside a block, so the destructor runs at the closing brace
            // when finish is skipped.
            auto pages = std::make_unique<GemoPrint>();
            pages->setPrinterChooser(&chooser);
            // Any starting number is reset to 1 on a printer made for the run.
            int page = 7;
            QRect rect = given;
            QVERIFY(pages->newPage(&painter, page, rect));
            QCOMPARE(page, 1);
            QVERIFY(painter.isActive());
            // The rectangle's shape shows the page orientation chosen from the given rectangle.
            QCOMPARE(rect.width() < rect.height(), upright);
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Eins"));
            // The second page goes to the same printer; the chooser is asked only once.
            QVERIFY(pages->newPage(&painter, page, rect));
            QCOMPARE(page, 2);
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Zwei"));
            if (!endByDestructor)
                pages->finish();
        }
        // Both finish and the destructor end the painter the run began.
        QVERIFY(!painter.isActive());
        QCOMPARE(chooser.asked, 1);

        QCOMPARE(pdfPages(name), 2);
        const QSizeF paper = pdfPageSize(name);
        // The PDF's paper orientation matches the rectangle's.
        QCOMPARE(paper.width() < paper.height(), upright);
        QCOMPARE(pdfText(name, 1), QStringLiteral("Eins"));
        QCOMPARE(pdfText(name, 2), QStringLiteral("Zwei"));
    }

    // One page through the printer dialog: print() gives a null rectangle,
    // so the page is across; the printer is ended with the page.
    void printThroughPrinterDialog()
    {
        const QString name = file(QStringLiteral("dialog.pdf"));
        PrinterDialogChooser chooser;
        LabelledPages pages;
        pages.setPrinterChooser(&chooser);
        DialogAnswerer answerer;
        // The answerer fills in the printer dialog so it prints to this PDF; pending() at 0 shows
        // every answer was used.
        testsupport::answerPrintToPdf(answerer, name);
        QPainter painter;
        // A run with its own printer starts counting at 1, whatever page says before.
        int page = 3;
        pages.print(&painter, page);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(page, 1);
        // print began the painter itself and ends it after its one page.
        QVERIFY(!painter.isActive());
        QCOMPARE(pages.rects.size(), 1);
        QVERIFY(pages.rects.first().width() > pages.rects.first().height());

        QCOMPARE(pdfPages(name), 1);
        const QSizeF paper = pdfPageSize(name);
        QVERIFY(paper.width() > paper.height());
        QCOMPARE(pdfText(name, 1), QStringLiteral("Blatt1"));
    }

    // Without any painter the run paints with one of its own.
    void printWithoutPainter()
    {
        const QString name = file(QStringLiteral("nopainter.pdf"));
        FixedChooser chooser(name, true);
        LabelledPages pages;
        pages.setPrinterChooser(&chooser);
        int page = 0;
        // A null painter is allowed: the run paints with a painter of its own.
        pages.print(nullptr, page);
        QCOMPARE(page, 1);
        QCOMPARE(pdfPages(name), 1);
        QCOMPARE(pdfText(name, 1), QStringLiteral("Blatt1"));
    }

    // A cancelled or missing printer choice begins no page, paints nothing
    // and reports no error: the user chose not to print.
    void printerNotChosen_data()
    {
        QTest::addColumn<bool>("withChooser");
        QTest::newRow("choice cancelled") << true;
        QTest::newRow("no chooser") << false;
    }

    void printerNotChosen()
    {
        QFETCH(bool, withChooser);
        const QString name = file(QStringLiteral("cancelled.pdf"));
        // This chooser refuses, so the file must never appear.
        FixedChooser chooser(name, false);
        LabelledPages pages;
        if (withChooser)
            pages.setPrinterChooser(&chooser);

        QPainter painter;
        int page = 0;
        const QRect given(10, 20, 30, 40);
        QRect rect = given;
        // newPage still counts the page, leaves the rectangle as it was and does not begin the
        // painter.
        QVERIFY(!pages.newPage(&painter, page, rect));
        QCOMPARE(page, 1);
        QCOMPARE(rect, given);
        QVERIFY(!painter.isActive());
        QVERIFY(pages.errorString().isEmpty());

        page = 5;
        // print behaves the same way: the page count goes up, nothing is painted, and the chooser
        // is asked a second time.
        pages.print(&painter, page);
        QCOMPARE(page, 6);
        QVERIFY(pages.rects.isEmpty());
        QVERIFY(!painter.isActive());
        QCOMPARE(chooser.asked, withChooser ? 2 : 0);
        QVERIFY(!QFile::exists(name));
        // finish after a run that never began must also pass without error.
        pages.finish();
    }

    // Output that cannot be written begins no page and says so.
    void printingCannotBegin_data()
    {
        QTest::addColumn<bool>("ownPrinter");
        QTest::newRow("printer made for the run") << true;
        QTest::newRow("given device") << false;
    }

    void printingCannotBegin()
    {
        QFETCH(bool, ownPrinter);
        // A path under a folder that does not exist, so the PDF cannot be opened.
        const QString name = file(QStringLiteral("missing/folder/out.pdf"));
        FixedChooser chooser(name, true);
        LabelledPages pages;
        int page = 0;
        if (ownPrinter) {
            pages.setPrinterChooser(&chooser);
            QPainter painter;
            QRect rect;
            QVERIFY(!pages.newPage(&painter, page, rect));
            QVERIFY(!painter.isActive());
            pages.finish();
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(name);
            // On a given device the failure leaves the page count at 0, unlike a cancelled choice.
            QVERIFY(!pages.printOnDevice(&printer, page));
            QCOMPARE(page, 0);
        }
        // The same error text whether the run made its printer or was handed a device.
        QCOMPARE(pages.errorString(),
                 QStringLiteral("Die Druckausgabe konnte nicht begonnen werden."));
        QVERIFY(pages.rects.isEmpty());
        QVERIFY(!QFile::exists(name));
    }

    // One page on a paged device with a painter of its own, inside the
    // device's printable rectangle.
    void pageOnDevice_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::newRow("PDF printer") << true;
        QTest::newRow("PDF writer") << false;
    }

    void pageOnDevice()
    {
        QFETCH(bool, printer);
        const QString name = file(QStringLiteral("device.pdf"));
        std::unique_ptr<QPrinter> pdfPrinter;
        std::unique_ptr<QPdfWriter> writer;
        QPagedPaintDevice* device = nullptr;
        if (printer) {
            pdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
            pdfPrinter->setOutputFormat(QPrinter::PdfFormat);
            pdfPrinter->setOutputFileName(name);
            // 720 dpi gives 10 pixels per point, as in printerMargins.
            pdfPrinter->setResolution(720);
            device = pdfPrinter.get();
        } else {
            writer = std::make_unique<QPdfWriter>(name);
            writer->setResolution(720);
            device = writer.get();
        }
        device->setPageSize(QPageSize(QPageSize::A4));
        // Zero margins must be raised to 5 mm, which is 141 pixels at this resolution.
        QVERIFY(device->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));

        LabelledPages pages;
        int page = 0;
        QVERIFY(pages.printOnDevice(device, page));
        QCOMPARE(page, 1);
        // One page in the 5 mm rectangle: 5950 − 2 × 141.7 ≈ 5666 wide and 8420 − 283.4 ≈ 8136
        // high.
        QCOMPARE(pages.rects, QVector<QRect>{ QRect(141, 141, 5666, 8136) });
        // Destroying the writer and printer finishes the file before pdfinfo and pdftotext read
        // it.
        writer.reset();
        pdfPrinter.reset();

        QCOMPARE(pdfPages(name), 1);
        QCOMPARE(pdfText(name, 1), QStringLiteral("Blatt1"));
        const QRectF box = pdfWordBox(name, QStringLiteral("Blatt1"));
        // The label must begin no nearer than 5 mm to the left and top edges, within half a point.
        QVERIFY(box.left() >= 5 * pointsPerMm - 0.5 && box.top() >= 5 * pointsPerMm - 0.5);
    }
};

// Runs this test class through testsupport::runTest with the program's arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestGemoPrint>(argc, argv); }
#include "test_gemoprint.moc"
