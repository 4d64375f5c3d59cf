// The competition editor on a league of 40 teams, 10 match days and 400
// matches, stored in a database file:
// - opening the editor until it is shown (goal 300 ms);
// - one typed result until it is taken into its group, the group and the
//   competition ranking are recomputed and every panel has its new ranking,
//   for each of the 400 matches (median within one frame, 16 ms; 99th
//   percentile under 50 ms);
// - one result saved by a match editor until it is written to the file and
//   ranked the same way (same goals);
// - one goal pressed in the live editor until it is stored in the file and
//   painted on the shown score board (same goals).

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskmatchtable.h"
#include "matchday/ui/teskscoreboard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double openGoalMs = 300.0;
constexpr double medianGoalMs = 16.0;
constexpr double p99GoalMs = 50.0;
constexpr int goalCount = 200;



void report(const char* what, double ms, double goal)
{
    bench::report(QStringLiteral("competition editor: %1").arg(QLatin1String(what)), ms, goal, "ms", 2);
}

void reportSeries(const char* what, const std::vector<double>& values)
{
    const QByteArray median = QByteArray(what) + ", median";
    const QByteArray p99 = QByteArray(what) + ", 99th percentile";
    report(median.constData(), bench::percentile(values, 0.5), medianGoalMs);
    report(p99.constData(), bench::percentile(values, 0.99), p99GoalMs);
}

// The program's trace lines go to standard output; the figures must stay
// readable.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }

private:
    int saved = -1;
};

bool editorBench()
{
    TeskDB db;
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("bench_competitioneditor.ldb"));
    QFile::remove(path);
    if (!db.open(path, false)) {
        std::fprintf(stderr, "competition editor: cannot open %s\n", qPrintable(path));
        return false;
    }
    TeskCompetition built = bench::league(&db, false);
    if (!built.save()) {
        std::fprintf(stderr, "competition editor: save failed: %s\n", qPrintable(built.lastError));
        return false;
    }
    TeskCompetition loaded;
    if (!TeskCompetition::load(&db, loaded, built.ID)) {
        std::fprintf(stderr, "competition editor: load failed\n");
        return false;
    }

    std::vector<double> typed;
    std::vector<double> saved;
    std::vector<double> goals;
    double openMs = 0;
    double saveMs = 0;
    {
        QuietStdout quiet;
        QElapsedTimer timer;
        timer.start();
        TeskCompetitionEdit* editor = TeskCompetitionEdit::openEditor(&db, loaded);
        editor->show();
        QCoreApplication::processEvents();
        editor->repaint();
        openMs = timer.nsecsElapsed() / 1e6;
        // The panels fold themselves away once the window is up.
        QTest::qWait(200);

        // Every match gets a typed result, as from the match table.
        int number = 0;
        for (TeskMatchDayEdit* day : editor->dayPanels()) {
            for (TeskMatchGroupEdit* group : day->groupEditors()) {
                for (int row = 0; row < group->matchCount(); ++row, ++number) {
                    timer.restart();
                    group->resultInput(row, QStringLiteral("%1:%2").arg(number % 5).arg(number % 3));
                    QCoreApplication::sendPostedEvents();
                    typed.push_back(timer.nsecsElapsed() / 1e6);
                }
            }
        }

        // Results saved by a match editor go to the file at once.
        TeskMatchGroupEdit* first = editor->dayPanels().first()->groupEditors().first();
        const TeskMatchGroup group = first->group();
        for (int i = 0; i < goalCount; ++i) {
            TeskMatch match = group.m_matchList.at(i % group.m_matchList.size());
            match.setResult(QStringLiteral("%1:%2").arg(i % 7).arg(i % 4), TeskMatch::EndRegular);
            timer.restart();
            first->resultInput(match);
            QCoreApplication::sendPostedEvents();
            saved.push_back(timer.nsecsElapsed() / 1e6);
        }

        // Goals in the live editor of a group on the last day.
        TeskMatchGroupEdit* last = editor->dayPanels().last()->groupEditors().last();
        last->matches()->setCurrentCell(0, 0);
        last->live();
        auto* live = qobject_cast<TeskMatchLiveEdit*>(last->openEditor());
        if (!live) {
            std::fprintf(stderr, "competition editor: no live editor\n");
            return false;
        }
        live->show();
        live->boardToggles[0]->click();
        TeskScoreBoard* board = live->board(0);
        QCoreApplication::processEvents();
        for (int i = 0; i < goalCount; ++i) {
            timer.restart();
            QTest::keyClick(live, i % 2 == 0 ? Qt::Key_F5 : Qt::Key_F9);
            QCoreApplication::sendPostedEvents();
            if (board)
                board->repaint();
            goals.push_back(timer.nsecsElapsed() / 1e6);
            QCoreApplication::processEvents();
        }
        live->close();
        QCoreApplication::processEvents();
        timer.restart();
        const bool stored = editor->save();
        saveMs = timer.nsecsElapsed() / 1e6;
        if (!stored) {
            std::fprintf(stderr, "competition editor: save failed\n");
            return false;
        }
        editor->close();
    }

    std::printf("competition editor: 40 teams, 10 days, 400 matches\n");
    report("opened until shown", openMs, openGoalMs);
    reportSeries("typed result to every ranking refreshed (400 results)", typed);
    reportSeries("editor result stored in the file and ranked (200 results)", saved);
    reportSeries("live goal stored in the file and shown on the board (200 goals)", goals);
    std::printf("competition editor: the whole competition saved in %.1f ms (no goal)\n", saveMs);
    bench::recordFree(QStringLiteral("competition editor: the whole competition saved"), saveMs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    return editorBench() ? 0 : 1;
}
