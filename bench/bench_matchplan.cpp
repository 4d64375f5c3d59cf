// The match plan of a league of 40 teams, 10 match days and 400 matches with
// results, composed and put out as PDF and as XLSX, as the print dialog's
// "PDF" and "Excel" buttons do after the file is chosen. Goals: PDF under
// 1 s, XLSX under 300 ms.

#include "benchsupport.h"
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


void report(const char* what, double ms, double goal)
{
    bench::report(QStringLiteral("match plan: 40 teams, 10 days, 400 matches to %1").arg(QLatin1String(what)), ms,
                  goal, "ms", 0);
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
    TeskCompetition competition = bench::league(&db, true);
    if (!competition.save())
        return 1;
    BenchMatchPlan plan(&db, competition);
    bool ok = true;
    report("PDF", bench::bestOf(3, [&] { return plan.toPdf(dir.filePath(QStringLiteral("plan.pdf"))); }, &ok), 1000);
    report("XLSX", bench::bestOf(3, [&] { return plan.toXlsx(dir.filePath(QStringLiteral("plan.xlsx"))); }, &ok), 300);
    if (!ok)
        std::fprintf(stderr, "match plan: an output failed\n");
    return ok ? 0 : 1;
}
