// The match plan of a league of 40 teams, 10 match days and 400 matches with
// results, composed and put out as PDF and as XLSX, as the print dialog's
// "PDF" and "Excel" buttons do after the file is chosen. Goals: PDF under
// 1 s, XLSX under 300 ms.

#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "documents/gemodocprinter.h"
#include "documents/spreadsheetwriter.h"
#include "documents/ui/teskcompetitioncreator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <cstdio>
#include <functional>

namespace {

constexpr int teams = 40;

TeskCompetition buildCompetition(TeskDB* db)
{
    TeskCompetition competition(db, QStringLiteral("Bench-Liga"));
    competition.type = 1;
    competition.state = 3;
    for (int slot = 1; slot <= teams; ++slot)
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    int number = 1;
    for (int day = 1; day <= 10; ++day) {
        for (int group = 1; group <= 2; ++group) {
            for (int i = 0; i < 20; ++i, ++number) {
                TeskMatch match(nullptr, number);
                const int a = (number * 7) % teams;
                const int b = (a + 1 + number % (teams - 1)) % teams;
                match.m_team1 = -(a + 1);
                match.m_team2 = -(b + 1);
                match.setResult(QStringLiteral("%1:%2").arg(number % 5).arg(number % 3), TeskMatch::EndRegular);
                competition.addMatch(day, group, match);
            }
            competition.m_matchDays[day - 1].m_groups[group - 1].name = QStringLiteral("Gruppe %1").arg(group);
        }
        competition.m_matchDays[day - 1].setName(QStringLiteral("%1. Spieltag").arg(day));
    }
    return competition;
}

// The match plan with the output steps of the creator frame.
class BenchMatchPlan : public TeskCompetitionCreator
{
public:
    using TeskCompetitionCreator::TeskCompetitionCreator;

    bool toPdf(const QString& fileName)
    {
        m_outputKind = PageOutput;
        createDocument();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fileName);
        printer.setPageOrientation(m_orientation == QPrinter::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
        GemoDocPrinter pages;
        return pages.print(&printer, &m_document, &m_header, m_footer);
    }

    bool toXlsx(const QString& fileName)
    {
        m_outputKind = SpreadsheetFile;
        createDocument();
        GemoExcelWriter writer;
        writer.setSheetNames(m_sheetNames);
        return writer.write(fileName, &m_document);
    }
};

double bestOf(int rounds, const std::function<bool()>& run, bool* ok)
{
    double best = 1e12;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            *ok = false;
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

void report(const char* what, double ms, double goal)
{
    std::printf("match plan: 40 teams, 10 days, 400 matches to %s: %.0f ms (goal < %.0f ms)%s\n", what, ms, goal,
                ms < goal ? "" : "  OVER GOAL");
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    TeskDB db;
    const QDir dir(testsupport::homePath());
    if (!db.open(dir.filePath(QStringLiteral("bench_matchplan.ldb")), false))
        return 1;
    TeskCompetition competition = buildCompetition(&db);
    if (!competition.save())
        return 1;
    BenchMatchPlan plan(&db, competition);
    bool ok = true;
    report("PDF", bestOf(3, [&] { return plan.toPdf(dir.filePath(QStringLiteral("plan.pdf"))); }, &ok), 1000);
    report("XLSX", bestOf(3, [&] { return plan.toXlsx(dir.filePath(QStringLiteral("plan.xlsx"))); }, &ok), 300);
    if (!ok)
        std::fprintf(stderr, "match plan: an output failed\n");
    return ok ? 0 : 1;
}
