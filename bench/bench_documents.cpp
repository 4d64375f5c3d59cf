// A table document of 400 rows and 6 columns (header row, names with
// umlauts, numbers, dates) written in every export format, and printed to
// PDF. Goals: each format under 200 ms, PDF under 1 s; the XLSX writer
// within 1.5 times of writing the same cells straight through libxlsxwriter
// in the same run (median of rounds taken in turns).

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "documents/csvwriter.h"
#include "documents/excelwriter.h"
#include "documents/gemodocprinter.h"
#include "documents/htmlwriter.h"
#include "documents/rtfwriter.h"
#include "documents/spreadsheetwriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <cstdio>
#include <functional>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int rows = 400;
constexpr int columns = 6;
constexpr int rounds = 5;
constexpr int ratioRounds = 9;

QString cellText(int row, int column)
{
    switch (column) {
    case 0: return QString::number(row);
    case 1: return QStringLiteral("Müller-Lüdenscheid %1").arg(row);
    case 2: return QStringLiteral("RV Höchst %1").arg(row % 37);
    // Each date is built from the row number, so row 30 gives day 1 + 30 % 28 = 3 and month 1 + 30
    // % 12 = 7, which is "03.07.1998"; days stop at 28, so every date is valid.
    case 3: return QStringLiteral("%1.%2.1998").arg(1 + row % 28, 2, 10, QLatin1Char('0')).arg(1 + row % 12, 2, 10, QLatin1Char('0'));
    case 4: return QString::number(row * 7 % 101);
    default: return QStringLiteral("%1:%2").arg(row % 9).arg(row % 5);
    }
}

// The heading paragraph comes first, then a table of rows + 1 rows whose first row is the header;
// the data rows are numbered 1 to 400, so column 0 holds that number.
void buildDocument(QTextDocument& document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Teilnehmerliste"));
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setBorder(1);
    QTextTable* table = cursor.insertTable(rows + 1, columns, format);
    const QStringList heads { QStringLiteral("Nr"), QStringLiteral("Name"), QStringLiteral("Verein"),
                              QStringLiteral("Geboren"), QStringLiteral("Punkte"), QStringLiteral("Ergebnis") };
    for (int c = 0; c < columns; ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(heads.at(c));
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < columns; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(cellText(r, c));
}

// The sheets write the same text "Kopf" into all six header cells, so the library and our writer
// get the same 401 × 6 = 2,406 strings.
QString sheetText(int row, int column)
{
    return row == 0 ? QStringLiteral("Kopf") : cellText(row, column);
}

// The same cells with the look our writer gives an unstyled cell (thin
// borders, wrapped, centred vertically, 10 pt).
bool rawXlsx(const QString& path)
{
    lxw_workbook* workbook = workbook_new(path.toUtf8().constData());
    if (!workbook)
        return false;
    // This one format is shared by every cell, just as the comment above says our writer styles an
    // unstyled cell.
    lxw_format* format = workbook_add_format(workbook);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_text_wrap(format);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    format_set_font_size(format, 10);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < columns; ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), sheetText(r, c).toUtf8().constData(),
                                   format);
    // Closing the workbook is what writes the file, so a failure to write shows up only here.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool ourXlsx(const QString& path)
{
    // No writer, or no sheet, means false before any cell is written.
    std::unique_ptr<ExcelWriter> writer = ExcelWriter::create(path);
    if (!writer || !writer->newSheet(QStringLiteral("Tabelle")))
        return false;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < columns; ++c)
            writer->writeCell(r, c, sheetText(r, c));
    return writer->save(path);
}


void report(const char* format, double ms, double goal)
{
    bench::report(QStringLiteral("documents: 400 x 6 table as %1").arg(QLatin1String(format)), ms, goal);
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    // Every output file goes into the test home, and each round writes over the same file.
    const QDir dir(testsupport::homePath());
    QTextDocument document;
    buildDocument(document);
    // A failed write clears this flag; the remaining timings still print, and the process then
    // exits with 1.
    bool ok = true;

    // The document is built once and handed to every writer, so the building is not part of any
    // format's time.
    report("CSV", bench::bestOf(rounds, [&] { GemoCsvWriter w; return w.write(dir.filePath("bench.csv"), &document); }, &ok), 200);
    report("HTML", bench::bestOf(rounds, [&] { GemoHtmlWriter w; return w.write(dir.filePath("bench.html"), &document); }, &ok), 200);
    report("RTF", bench::bestOf(rounds, [&] {
               GemoRtfWriter w;
               return w.write(dir.filePath("bench.rtf"), &document, nullptr, QStringLiteral("Fußzeile"));
           }, &ok), 200);
    report("ODT", bench::bestOf(rounds, [&] {
               QTextDocumentWriter w(dir.filePath("bench.odt"), "ODF");
               return w.write(&document);
           }, &ok), 200);
    // This best-of time of the whole XLSX export is kept to compare with the plain cells below.
    const double xlsx = bench::bestOf(rounds, [&] { GemoExcelWriter w; return w.write(dir.filePath("bench.xlsx"), &document); }, &ok);
    report("XLSX", xlsx, 200);
    report("XLS", bench::bestOf(rounds, [&] { GemoExcelWriter w; return w.write(dir.filePath("bench.xls"), &document); }, &ok), 200);
    // The two writers take turns (each round the other one first), and the
    // median of the rounds' ratios counts: a pause of the machine spoils a
    // round, not the figure.
    std::vector<double> rawTimes;
    std::vector<double> cellTimes;
    std::vector<double> ratios;
    for (int round = 0; round < ratioRounds; ++round) {
        // This is wall time in ms for one write, counted even when the write fails; a failure only
        // clears ok.
        const auto timed = [&ok](const std::function<bool()>& write) {
            QElapsedTimer timer;
            timer.start();
            if (!write())
                ok = false;
            return timer.nsecsElapsed() / 1e6;
        };
        const auto writeRaw = [&] { return rawXlsx(dir.filePath("raw.xlsx")); };
        const auto writeOurs = [&] { return ourXlsx(dir.filePath("cells.xlsx")); };
        double rawMs = 0;
        double cellMs = 0;
        // Even rounds write the library's file first, so of the nine rounds, rounds 0, 2, 4, 6 and
        // 8 (five) start with the library and the other four start with our writer.
        if (round % 2 == 0) {
            rawMs = timed(writeRaw);
            cellMs = timed(writeOurs);
        } else {
            cellMs = timed(writeOurs);
            rawMs = timed(writeRaw);
        }
        rawTimes.push_back(rawMs);
        cellTimes.push_back(cellMs);
        // Each round gives its own ratio; for example, 12 ms for ours against 10 ms for the
        // library gives 1.2.
        ratios.push_back(cellMs / rawMs);
    }
    // The three medians are taken separately, so the printed ratio need not equal cells / raw.
    const double raw = bench::percentile(rawTimes, 0.5);
    const double cells = bench::percentile(cellTimes, 0.5);
    const double ratio = bench::percentile(ratios, 0.5);
    std::printf("documents: 2,406 cells straight through libxlsxwriter: %.1f ms; the same cells through the XLSX "
                "writer: %.1f ms (medians of %d rounds taken in turns); median ratio %.2f (goal < 1.5)%s\n",
                raw, cells, ratioRounds, ratio, ratio < 1.5 ? "" : "  OVER GOAL");
    bench::recordFree(QStringLiteral("documents: 2,406 cells straight through libxlsxwriter, median"), raw);
    bench::recordFree(QStringLiteral("documents: 2,406 cells through the XLSX writer, median"), cells);
    bench::recordUnder(QStringLiteral("documents: XLSX writer against libxlsxwriter, same cells, median ratio"),
                       ratio, 1.5, "times", 2);
    // A best-of time is set against a median: for example, a 30 ms export against 10 ms of plain
    // cells prints 3.00.
    std::printf("documents: the whole XLSX export (document walk, styles, merges, widths, page setup) is %.2f "
                "times the plain cells (no goal)\n", xlsx / raw);
    bench::recordFree(QStringLiteral("documents: whole XLSX export against the plain cells"), xlsx / raw, "times", 2);
    // The printer is set to PDF output with a file name, so printing writes bench.pdf instead of
    // going to a device; its goal is 1000 ms.
    report("PDF", bench::bestOf(rounds, [&] {
               QPrinter printer(QPrinter::HighResolution);
               printer.setOutputFormat(QPrinter::PdfFormat);
               printer.setOutputFileName(dir.filePath("bench.pdf"));
               GemoDocPrinter p;
               return p.print(&printer, &document, nullptr, QStringLiteral("Fußzeile"));
           }, &ok), 1000);
    if (!ok)
        std::fprintf(stderr, "documents: a write failed\n");
    return ok ? 0 : 1;
}
