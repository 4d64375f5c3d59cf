#include "testmain.h"
#include "sanitizedbuild.h"

#include "documents/gemodocprinter.h"
#include "documents/previewprinter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace test_docprinter {

constexpr double pointsPerMm = 72.0 / 25.4;

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString& file)
{
    const QRegularExpression line(QStringLiteral("^Pages:\\s*(\\d+)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(runTool(QStringLiteral("pdfinfo"), { file }));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of each page as an independent reader sees it, spaces and line
// breaks folded into single blanks.
QStringList pdfPageTexts(const QString& file)
{
    const QString text = runTool(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// Height in points of the first word box with this text.
double wordHeight(const QString& file, const QString& word)
{
    const QString html = runTool(QStringLiteral("pdftotext"),
                                 { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    const QRegularExpression box(
        QStringLiteral("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\">%1<")
            .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch match = box.match(html);
    return match.hasMatch() ? match.captured(2).toDouble() - match.captured(1).toDouble() : -1;
}

// The top of every word's box, page by page.
struct Word
{
    double top;
    QString text;
};

QVector<QVector<Word>> pdfWords(const QString& file)
{
    const QString boxes = runTool(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    const QRegularExpression item(QStringLiteral("<page |<word [^>]*yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QVector<QVector<Word>> pages;
    for (auto it = item.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QLatin1String("<page")))
            pages.append(QVector<Word>());
        else if (!pages.isEmpty())
            pages.last().append({ match.captured(1).toDouble(), match.captured(2) });
    }
    return pages;
}

// A table of rows numbered from 0 whose first cell "Ln" stands at the top
// and whose second cell "Rn" is aligned as given; header: one row that
// repeats on every page; border: the width of the border and the cell
// spacing.
QString alignedRows(int rows, const QString& alignment, bool header, int border)
{
    QString html = QStringLiteral("<p>Vorspann</p><table width=\"100%\" border=\"%1\" cellspacing=\"%1\" "
                                  "cellpadding=\"1\">")
                       .arg(border);
    if (header)
        html += QStringLiteral("<thead><tr><th>Kopf</th><th>Kopf</th></tr></thead>");
    for (int row = 0; row < rows; ++row)
        html += QStringLiteral("<tr%1><td>L%2</td><td valign=\"%3\">R%2</td></tr>")
                    .arg(row % 2 ? QStringLiteral(" bgcolor=\"#e0e0e0\"") : QString())
                    .arg(row)
                    .arg(alignment);
    return html + QStringLiteral("</table><p>Schluss</p>");
}

// Top margins that put the page ends at several heights within a row. In
// the sanitizer's build, where every allocation records its stack, one of
// them runs the same code.
QVector<double> topMarginsMm()
{
    if (testsupport::sanitizedBuild())
        return { 10.0 };
    return { 10.0, 11.2, 12.4 };
}

std::unique_ptr<QPrinter> pdfPrinter(const QString& file)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

// Five pages, each starting with "Inhalt n".
std::unique_ptr<QTextDocument> fivePages()
{
    QString html;
    for (int page = 1; page <= 5; ++page) {
        const QString style = page < 5 ? QStringLiteral(" style=\"page-break-after:always\"")
                                       : QString();
        html += QStringLiteral("<p%1>Inhalt %2</p>").arg(style).arg(page);
    }
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(html);
    return document;
}

// The reader may drop the blanks around the slash of "n / m".
bool pageNumberShown(const QString& page, int n, int count)
{
    QString text = page;
    text.remove(QLatin1Char(' '));
    return text.contains(QStringLiteral("%1/%2").arg(n).arg(count));
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace test_docprinter

class TestDocPrinter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!test_docprinter::runTool(QStringLiteral("pdfinfo"), { QStringLiteral("-v") }).isNull()
                     || QFile::exists(QStringLiteral("/usr/bin/pdfinfo")),
                 "poppler-utils are needed");
    }

    // Printing pages 2 to 3 of five: two pages out, each with the header,
    // its own content and the footer line with date, footer text and the
    // page number among all pages.
    void pageRangeWithHeaderAndFooter()
    {
        auto document = test_docprinter::fivePages();
        QTextDocument header;
        header.setHtml(QStringLiteral("<p>Kopfzeile Turnier</p>"));
        const QString name = file(QStringLiteral("bereich.pdf"));
        auto printer = test_docprinter::pdfPrinter(name);
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 3);
        const QString before = document->toHtml();

        GemoDocPrinter docPrinter;
        QVERIFY(docPrinter.print(printer.get(), document.get(), &header,
                                 QStringLiteral("Fußzeile oben\nFußzeile unten")));
        QCOMPARE(test_docprinter::pdfPages(name), 2);
        const QStringList pages = test_docprinter::pdfPageTexts(name);
        QCOMPARE(pages.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString& page = pages.at(i);
            const int number = i + 2;
            QVERIFY2(page.contains(QStringLiteral("Kopfzeile Turnier")), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Inhalt %1").arg(number)), qPrintable(page));
            QVERIFY2(test_docprinter::pageNumberShown(page, number, 5), qPrintable(page));
            // The date stays on one line.
            QVERIFY2(page.contains(test_docprinter::today()), qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Fußzeile oben Fußzeile unten")),
                     qPrintable(page));
            for (int other = 1; other <= 5; ++other)
                if (other != number)
                    QVERIFY(!page.contains(QStringLiteral("Inhalt %1").arg(other)));
        }
        // The footer's two lines are two lines.
        const QString raw = test_docprinter::runTool(QStringLiteral("pdftotext"),
                                                     { QStringLiteral("-layout"), name, QStringLiteral("-") });
        QVERIFY(!raw.contains(QStringLiteral("Fußzeile oben Fußzeile unten")));
        // Only copies were scaled and broken.
        QCOMPARE(document->toHtml(), before);
    }

    // The footer line shows outside text as it is; without a footer text it
    // shows the document's title.
    void footerText_data()
    {
        QTest::addColumn<QString>("footer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup stays text")
            << QStringLiteral("Tom & Jerry's <b>Pokal</b>")
            << QStringLiteral("Tom & Jerry's <b>Pokal</b>");
        QTest::newRow("empty: title") << QString() << QStringLiteral("Spielplan <Halle> 2");
    }

    void footerText()
    {
        QFETCH(QString, footer);
        QFETCH(QString, shown);
        QTextDocument document;
        document.setPlainText(QStringLiteral("Inhalt"));
        document.setMetaInformation(QTextDocument::DocumentTitle,
                                    QStringLiteral("Spielplan <Halle> 2"));
        const QString name = file(QStringLiteral("fuss.pdf"));
        auto printer = test_docprinter::pdfPrinter(name);
        GemoDocPrinter docPrinter;
        QVERIFY(docPrinter.print(printer.get(), &document, nullptr, footer));
        const QStringList pages = test_docprinter::pdfPageTexts(name);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages.first().contains(shown), qPrintable(pages.first()));
        QVERIFY(test_docprinter::pageNumberShown(pages.first(), 1, 1));
    }

    // Every print range prints something or says why not.
    void printRanges_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<QStringList>("expected");   // page numbers printed; empty: refused

        QTest::newRow("all pages") << int(QPrinter::AllPages) << 0 << 0 << 0
                                   << QStringList{ "1", "2", "3", "4", "5" };
        QTest::newRow("range 2 to 4") << int(QPrinter::PageRange) << 2 << 4 << 0
                                      << QStringList{ "2", "3", "4" };
        QTest::newRow("last page only") << int(QPrinter::PageRange) << 5 << 5 << 0
                                        << QStringList{ "5" };
        QTest::newRow("range past the end") << int(QPrinter::PageRange) << 6 << 8 << 0
                                            << QStringList();
        QTest::newRow("current page, none known") << int(QPrinter::CurrentPage) << 0 << 0 << 0
                                                  << QStringList{ "1" };
        QTest::newRow("current page 4") << int(QPrinter::CurrentPage) << 0 << 0 << 4
                                        << QStringList{ "4" };
        QTest::newRow("selection") << int(QPrinter::Selection) << 0 << 0 << 0 << QStringList();
    }

    void printRanges()
    {
        QFETCH(int, range);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, currentPage);
        QFETCH(QStringList, expected);
        auto document = test_docprinter::fivePages();
        const QString name = file(QStringLiteral("range-%1.pdf").arg(QTest::currentDataTag()));
        auto printer = test_docprinter::pdfPrinter(name);
        printer->setPrintRange(QPrinter::PrintRange(range));
        printer->setFromTo(from, to);
        GemoDocPrinter docPrinter;
        if (currentPage)
            docPrinter.setCurrentPage(currentPage);
        const bool printed = docPrinter.print(printer.get(), document.get(), nullptr,
                                              QStringLiteral("Fuß"));
        QCOMPARE(printed, !expected.isEmpty());
        if (expected.isEmpty()) {
            QVERIFY(!docPrinter.lastError().isEmpty());
            QVERIFY(!QFile::exists(name));
            return;
        }
        QVERIFY(docPrinter.lastError().isEmpty());
        const QStringList pages = test_docprinter::pdfPageTexts(name);
        QCOMPARE(pages.size(), expected.size());
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(pages.at(i).contains(QStringLiteral("Inhalt %1").arg(expected.at(i))),
                     qPrintable(pages.at(i)));
            QVERIFY(test_docprinter::pageNumberShown(pages.at(i), expected.at(i).toInt(), 5));
        }
    }

    void nothingToPrint()
    {
        QTextDocument document;
        QPrinter printer(QPrinter::HighResolution);
        GemoDocPrinter docPrinter;
        QVERIFY(!docPrinter.print(nullptr, &document, nullptr, QString()));
        QVERIFY(!docPrinter.lastError().isEmpty());
        QVERIFY(!docPrinter.print(&printer, nullptr, nullptr, QString()));
        QVERIFY(!docPrinter.lastError().isEmpty());
    }

    // The printable area keeps the page layout's margins but at least 10 mm.
    void printableRect_data()
    {
        QTest::addColumn<double>("marginMm");
        QTest::addColumn<double>("expectedMm");
        QTest::newRow("5 mm raised to 10") << 5.0 << 10.0;
        QTest::newRow("exactly 10") << 10.0 << 10.0;
        QTest::newRow("15 mm kept") << 15.0 << 15.0;
    }

    void printableRect()
    {
        QFETCH(double, marginMm);
        QFETCH(double, expectedMm);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(600);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm),
                               QPageLayout::Millimeter);
        const QRect rect = GemoDocPrinter::printableRect(printer);
        // Back to points on the paper, from the paintable area's origin.
        const double d = 600 / 72.0;
        const QRectF full = printer.pageLayout().fullRect(QPageLayout::Point);
        const QRectF paintable = printer.pageLayout().paintRect(QPageLayout::Point);
        const double left = paintable.x() + rect.left() / d;
        const double top = paintable.y() + rect.top() / d;
        const double right = full.width() - (left + rect.width() / d);
        const double bottom = full.height() - (top + rect.height() / d);
        const double expected = expectedMm * test_docprinter::pointsPerMm;
        for (double margin : { left, top, right, bottom })
            QVERIFY2(qAbs(margin - expected) < 1.0,
                     qPrintable(QStringLiteral("%1 pt, expected %2").arg(margin).arg(expected)));
    }

    // The copy is enlarged to the printer's resolution: text of 12 and 24
    // points comes out at those sizes, on a printer of any resolution.
    void textAtPrinterResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("600 dpi") << 600;
        QTest::newRow("1200 dpi") << 1200;
    }

    void textAtPrinterResolution()
    {
        QFETCH(int, dpi);
        QTextDocument document;
        QFont font = document.defaultFont();
        font.setPointSizeF(12);
        document.setDefaultFont(font);
        document.setHtml(QStringLiteral(
            "<p>Normalgross</p><p><span style=\"font-size:24pt\">Doppelgross</span></p>"));
        const QString name = file(QStringLiteral("scale-%1.pdf").arg(dpi));
        auto printer = test_docprinter::pdfPrinter(name);
        printer->setResolution(dpi);
        GemoDocPrinter docPrinter;
        QVERIFY(docPrinter.print(printer.get(), &document, nullptr, QString()));
        const double screenDpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
        QCOMPARE(docPrinter.scale(), printer->logicalDpiX() / screenDpi);
        const double normal = test_docprinter::wordHeight(name, QStringLiteral("Normalgross"));
        const double twice = test_docprinter::wordHeight(name, QStringLiteral("Doppelgross"));
        QVERIFY2(normal > 9 && normal < 18, qPrintable(QString::number(normal)));
        QVERIFY2(twice > 1.7 * normal && twice < 2.3 * normal, qPrintable(QString::number(twice)));
    }

    // A table that a page end would cut is broken between rows: no row
    // is split over two pages.
    // A page end never splits a table row: a cut in the table's first rows
    // moves the whole table to the next page, a later cut moves the row.
    // The tables start at many heights, so that every kind of cut occurs.
    void tableRowsStayWhole_data()
    {
        QTest::addColumn<int>("leadLines");
        QTest::addColumn<int>("rows");
        QTest::newRow("long table") << 2 << 70;
        for (int lead = 40; lead <= 66; lead += 2)
            QTest::addRow("after %d lines", lead) << lead << 8;
    }

    void tableRowsStayWhole()
    {
        QFETCH(int, leadLines);
        QFETCH(int, rows);
        QString html;
        for (int i = 0; i < leadLines; ++i)
            html += QStringLiteral("<p>Vorspann %1</p>").arg(i);
        html += QStringLiteral("<table border=\"1\">");
        for (int row = 0; row < rows; ++row)
            html += QStringLiteral("<tr><td>R%1a<br>R%1b<br>R%1c</td><td>R%1x</td></tr>").arg(row);
        html += QStringLiteral("</table><p>Schluss</p>");
        QTextDocument document;
        document.setHtml(html);
        const QString name = file(QStringLiteral("table-%1-%2.pdf").arg(leadLines).arg(rows));
        auto printer = test_docprinter::pdfPrinter(name);
        GemoDocPrinter docPrinter;
        QVERIFY(docPrinter.print(printer.get(), &document, nullptr, QString()));
        const QStringList pages = test_docprinter::pdfPageTexts(name);
        QVERIFY(pages.size() >= 2);
        auto pageOf = [&pages](const QString& word) {
            const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(word));
            for (int i = 0; i < pages.size(); ++i)
                if (pages.at(i).contains(whole))
                    return i;
            return -1;
        };
        for (int row = 0; row < rows; ++row) {
            const QString r = QStringLiteral("R%1").arg(row);
            const int page = pageOf(r + "a");
            QVERIFY2(page >= 0, qPrintable(r));
            QCOMPARE(pageOf(r + "b"), page);
            QCOMPARE(pageOf(r + "c"), page);
            QCOMPARE(pageOf(r + "x"), page);
        }
        // The first three rows stay together.
        QCOMPARE(pageOf(QStringLiteral("R1a")), pageOf(QStringLiteral("R0a")));
        QCOMPARE(pageOf(QStringLiteral("R2a")), pageOf(QStringLiteral("R0a")));
    }

    // The row before a row that moves to the next page keeps the height of
    // its content: a cell centred or set at the bottom stays in line with
    // the cell at the top, also below a header that repeats on every page.
    // The page ends fall at several heights within a row.
    void rowBeforeMovedRowStaysInLine_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<bool>("header");
        QTest::addColumn<int>("border");
        QTest::newRow("centred") << QStringLiteral("middle") << false << 0;
        QTest::newRow("at the bottom") << QStringLiteral("bottom") << false << 0;
        QTest::newRow("centred, header repeated") << QStringLiteral("middle") << true << 0;
        QTest::newRow("centred, borders and cell spacing") << QStringLiteral("middle") << false << 2;
    }

    void rowBeforeMovedRowStaysInLine()
    {
        QFETCH(QString, alignment);
        QFETCH(bool, header);
        QFETCH(int, border);
        const int rows = 150;
        QTextDocument document;
        document.setHtml(test_docprinter::alignedRows(rows, alignment, header, border));
        for (const double topMm : test_docprinter::topMarginsMm()) {
            const QString name = file(QStringLiteral("aligned-%1-%2-%3-%4.pdf")
                                          .arg(alignment).arg(header).arg(border).arg(topMm));
            auto printer = test_docprinter::pdfPrinter(name);
            printer->setPageMargins(QMarginsF(10, topMm, 10, 10), QPageLayout::Millimeter);
            GemoDocPrinter docPrinter;
            QVERIFY(docPrinter.print(printer.get(), &document, nullptr, QString()));
            const QVector<QVector<test_docprinter::Word>> pages = test_docprinter::pdfWords(name);
            QVERIFY(pages.size() >= 3);
            // Where each cell stands: page and top.
            QHash<QString, QPair<int, double>> at;
            for (int page = 0; page < pages.size(); ++page)
                for (const test_docprinter::Word& word : pages.at(page))
                    at.insert(word.text, { page, word.top });
            for (int row = 0; row < rows; ++row) {
                const QString left = QStringLiteral("L%1").arg(row);
                const QString right = QStringLiteral("R%1").arg(row);
                QVERIFY2(at.contains(left) && at.contains(right), qPrintable(left));
                const QString where = QStringLiteral("top margin %1 mm, row %2: page %3 at %4, page %5 at %6")
                                          .arg(topMm).arg(row)
                                          .arg(at.value(left).first + 1).arg(at.value(left).second)
                                          .arg(at.value(right).first + 1).arg(at.value(right).second);
                QVERIFY2(at.value(left).first == at.value(right).first
                             && qAbs(at.value(left).second - at.value(right).second) < 0.5,
                         qPrintable(where));
            }
        }
    }

    // The shaded row before a row that moves to the next page keeps the
    // height of every other row: its stripe does not grow to the page end.
    void stripeBeforeMovedRowKeepsItsHeight()
    {
        const int rows = 150;
        QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">");
        for (int row = 0; row < rows; ++row)
            html += QStringLiteral("<tr bgcolor=\"%1\"><td width=\"20%\"></td><td>Zeile %2</td></tr>")
                        .arg(row % 2 ? QStringLiteral("#c0c0c0") : QStringLiteral("#808080"))
                        .arg(row);
        html += QStringLiteral("</table>");
        QTextDocument document;
        document.setHtml(html);
        for (const double topMm : test_docprinter::topMarginsMm()) {
            PreviewPrinter printer;
            printer.setPageMargins(QMarginsF(10, topMm, 10, 10), QPageLayout::Millimeter);
            GemoDocPrinter docPrinter;
            QVERIFY(docPrinter.print(&printer, &document, nullptr, QString()));
            const QList<const QPicture*> pages = printer.pages();
            QVERIFY(pages.size() >= 3);
            // The stripes down the empty first column, page by page.
            QVector<int> heights;
            for (const QPicture* page : pages) {
                QImage image(printer.width(), printer.height(), QImage::Format_RGB32);
                image.fill(Qt::white);
                QPainter painter(&image);
                painter.drawPicture(0, 0, *page);
                painter.end();
                const int x = GemoDocPrinter::printableRect(printer).left() + image.width() / 20;
                QRgb colour = image.pixel(x, 0);
                int run = 0;
                for (int y = 0; y < image.height(); ++y) {
                    const QRgb here = image.pixel(x, y);
                    if (here == colour) {
                        ++run;
                        continue;
                    }
                    if (colour == qRgb(0x80, 0x80, 0x80) || colour == qRgb(0xc0, 0xc0, 0xc0))
                        heights.append(run);
                    colour = here;
                    run = 1;
                }
            }
            QVERIFY(heights.size() >= rows);
            // Most rows are whole in the middle of a page: their height is
            // the row's height.
            std::sort(heights.begin(), heights.end());
            const int row = heights.at(heights.size() / 2);
            QVERIFY2(heights.last() <= row + 2,
                     qPrintable(QStringLiteral("top margin %1 mm: a stripe %2 pixels high, a row %3")
                                    .arg(topMm).arg(heights.last()).arg(row)));
        }
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestDocPrinter>(argc, argv); }
#include "test_docprinter.moc"
