// 100 scoring sheets of a competition day painted into one PDF file, one
// portrait page each with its jury's marks on every exercise line, on a
// rulebook with exercise texts. Goal: under 2 s for the 100 pages, a
// fiftieth of a second a sheet, so that printing a whole day's sheets
// never keeps the jury table waiting.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "../tests/artistic/rulebookfixture.h"

#include "artistic/wertungsbogen.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times how long it takes to paint many scoring sheets, each with one jury sheet, into a single
// PDF, and takes the best of several rounds. main first writes the rulebook file with a fixture
// and then opens it as a ReglementDB. makeStarts builds every sheet and its board once. printAll
// then paints all the boards through one QPainter on a fresh printer, and bench::reportMs compares
// the result with goalMs.
constexpr int sheetCount = 100;
constexpr int rounds = 3;
constexpr double goalMs = 2000;

const char* const codes[] = { "1101a", "1102a", "1201a" };

// Each Start is kept behind a unique_ptr because its board holds the addresses of data and jury,
// and the vector moves only the pointers as it grows.
struct Start
{
    WertungsbogenData data;
    JurySheet jury;
    std::unique_ptr<Wertungsbogen> board;
};

std::vector<std::unique_ptr<Start>> makeStarts(ReglementDB* rulebook)
{
    std::vector<std::unique_ptr<Start>> starts;
    for (int i = 0; i < sheetCount; ++i) {
        auto start = std::make_unique<Start>();
        start->data.discipline = 1;
        start->data.ageClass = 6;
        // Alternates between 1 and 2, so both values show up across the sheets.
        start->data.gender = 1 + i % 2;
        start->data.startNumber = 100 + i;
        start->data.difficultyPoints = 4000 + i;
        start->data.setName(QStringLiteral("Kür %1").arg(i + 1));
        for (int line = 0; line < WertungsbogenData::exerciseLines; ++line)
            start->data.setExercise(line, codes[(line + i) % 3]);
        start->jury.startId = i + 1;
        start->jury.judgeNumber = 1;
        start->jury.startNumber = 100 + i;
        start->jury.startTime = 1773482400 + i * 300;
        start->jury.executionDeduction = 150 + i;
        // Rows run from 0 through exitRow inclusive; for row 5 the marks are X 2, Wave 1 and
        // Percent 85.
        for (int row = 0; row <= JurySheet::exitRow; ++row) {
            quint8* marks = start->jury.rowMarks(row);
            marks[JurySheet::MarkX] = quint8(row % 3);
            marks[JurySheet::MarkWave] = quint8(row % 2);
            marks[JurySheet::MarkPercent] = quint8(80 + row % 20);
        }
        start->board = std::make_unique<Wertungsbogen>(nullptr, &start->data, rulebook, nullptr);
        start->board->setJurySheets({ &start->jury });
        starts.push_back(std::move(start));
    }
    return starts;
}

bool printAll(const std::vector<std::unique_ptr<Start>>& starts, const QString& file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The page counter is shared by all the print calls, and the round counts as good only if it
    // ends at sheetCount.
    int page = 0;
    for (const auto& start : starts)
        start->board->print(&painter, page);
    return painter.end() && page == sheetCount;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    const QDir dir(testsupport::homePath());

    {
        // The fixture lives in its own scope so it is destroyed before ReglementDB opens the same
        // file.
        testsupport::RulebookFixture fixture(dir.filePath(QStringLiteral("Reglement.ldb")));
        if (!fixture.standardTables() || !fixture.ok()) {
            std::fprintf(stderr, "scoring sheet: the rulebook could not be made\n");
            return 1;
        }
    }
    ReglementDB rulebook;
    if (!rulebook.open(dir.filePath(QStringLiteral("Reglement.ldb")), true)) {
        std::fprintf(stderr, "scoring sheet: the rulebook could not be opened\n");
        return 1;
    }

    // The sheets are built once, outside the timed rounds, so each round measures only the
    // painting; every round rewrites sheets.pdf.
    const auto starts = makeStarts(&rulebook);
    bool ok = true;
    const double ms = bench::bestOf(rounds, [&] { return printAll(starts, dir.filePath(QStringLiteral("sheets.pdf"))); },
                                    &ok);
    bench::report(QStringLiteral("scoring sheet: 100 sheets painted to PDF"), ms, goalMs);
    if (!ok)
        std::fprintf(stderr, "scoring sheet: printing failed\n");
    return ok ? 0 : 1;
}
