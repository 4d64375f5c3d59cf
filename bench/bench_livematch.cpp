// Goals typed in the live match editor during a match of a group of a
// 40-team competition: each key press stores the goal in the working copy,
// updates the editor, reaches the shown score board (painted) and the owner,
// which takes the result into its group, ranks the group and sends the
// ranking back. 1,000 goals; per goal the median and the 99th percentile.
// Goals: median within one frame (16 ms), 99th percentile under 50 ms. The
// ranking reaches the board in the next turn of the event loop, after the
// score; its time is shown apart, and the whole way from the goal key to the
// board painted with the new ranking has the goals of one frame (median)
// and two frames (99th percentile). The ranking pane shows a new ranking at
// its last fitted size and checks that size after the paint; the time until
// that check has run (and a changed size is painted) is shown for
// information, and each goal starts with the check done.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatch.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"
#include "widgets/gemotextview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int teamCount = 40;
constexpr int matchCount = 80;
constexpr int goalCount = 1000;
constexpr double medianGoalMs = 16.0;
constexpr double p99GoalMs = 50.0;
constexpr double rankedMedianGoalMs = 16.0;
constexpr double rankedP99GoalMs = 33.0;

// What the match-group editor does for the live editor: keeps its copy of
// the group's matches, takes each result, ranks and answers with rankings.
class GroupOwner : public QObject
{
public:
    GroupOwner(TeskMatchLiveEdit* editor, const QList<TeskMatch>& matches)
        : m_editor(editor)
        , m_matches(matches)
    {
        connect(editor, &TeskMatchEditBase::resultInput, this, &GroupOwner::takeResult);
        connect(editor, &TeskMatchLiveEdit::requestRanking, this, &GroupOwner::sendRanking);
    }

    void takeResult(TeskMatch data)
    {
        for (TeskMatch& match : m_matches) {
            if (match.m_number == data.m_number)
                match = data;
        }
        sendRanking();
    }

    void sendRanking()
    {
        TeskMatchGroup group;
        group.setMatches(m_matches);
        TeskRankingList ranking;
        group.ranking(ranking);
        ranking.sort();
        m_editor->newGroupRanking(ranking);
        m_editor->newCompetitionRanking(ranking);
        ++rankings;
    }

    const TeskMatch* find(int number) const
    {
        for (const TeskMatch& match : m_matches) {
            if (match.m_number == number)
                return &match;
        }
        return nullptr;
    }

    int rankings = 0;

private:
    TeskMatchLiveEdit* m_editor;
    QList<TeskMatch> m_matches;
};


void report(const char* what, double ms, double goal)
{
    bench::report(QLatin1String(what), ms, goal, "ms", 2);
}

bool goalBench()
{
    TeskCompetition competition;
    competition.type = 2;
    for (int slot = 1; slot <= teamCount; ++slot) {
        competition.setTeamId(slot, 0);
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    }
    QList<TeskMatch> matches;
    for (int number = 1; number <= matchCount; ++number) {
        TeskMatch match(nullptr, number);
        match.setCompetition(&competition);
        const int a = (number - 1) % teamCount;
        const int b = (a + 1 + (number - 1) / teamCount) % teamCount;
        match.m_team1 = -(a + 1);
        match.m_team2 = -(b + 1);
        if (number > 1)
            match.setResult(QStringLiteral("%1:%2").arg(number % 5).arg(number % 3), TeskMatch::EndRegular);
        matches.append(match);
    }

    TeskMatchLiveEdit editor(nullptr, matches.first());
    GroupOwner owner(&editor, matches);
    editor.show();
    editor.boardToggles[0]->click();
    TeskScoreBoard* board = editor.board(0);
    if (!board || !board->isVisible()) {
        std::fprintf(stderr, "live match: the score board is not shown\n");
        return false;
    }
    auto* pane = board->findChild<GemoTextView*>(QStringLiteral("rankingView"));
    if (!pane) {
        std::fprintf(stderr, "live match: the score board has no ranking pane\n");
        return false;
    }
    QCoreApplication::processEvents();

    std::vector<double> goals;
    std::vector<double> verified;
    int refitted = 0;
    std::vector<double> rankings;
    std::vector<double> ranked;
    goals.reserve(goalCount);
    rankings.reserve(goalCount);
    ranked.reserve(goalCount);
    verified.reserve(goalCount);
    // The editor's trace line per goal key goes to standard output.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int nullOut = open("/dev/null", O_WRONLY);
    dup2(nullOut, STDOUT_FILENO);
    for (int i = 0; i < goalCount; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&editor, i % 2 == 0 ? Qt::Key_F5 : Qt::Key_F9);
        // The hall sees the goal once the board has painted it.
        QCoreApplication::sendPostedEvents();
        board->repaint();
        goals.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        QCoreApplication::processEvents();
        board->repaint();
        rankings.push_back(timer.nsecsElapsed() / 1e6);
        ranked.push_back(goals.back() + rankings.back());
        timer.restart();
        const int shownSize = pane->document()->defaultFont().pointSize();
        while (pane->fontCheckPending())
            QCoreApplication::processEvents();
        if (pane->document()->defaultFont().pointSize() != shownSize) {
            board->repaint();
            ++refitted;
        }
        verified.push_back(ranked.back() + timer.nsecsElapsed() / 1e6);
    }
    editor.close();
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    close(nullOut);

    const TeskMatch* stored = owner.find(1);
    const QString expected = QStringLiteral("%1 : %2").arg(goalCount / 2).arg(goalCount / 2);
    if (!stored || stored->resultText(TeskMatch::HalfTime) != expected) {
        std::fprintf(stderr, "live match: the owner holds %s instead of %s\n",
                     stored ? qPrintable(stored->resultText(TeskMatch::HalfTime)) : "no match",
                     qPrintable(expected));
        return false;
    }
    std::printf("live match: %d goals typed, %d rankings answered by the group, %d refitted after the paint\n",
                goalCount, owner.rankings, refitted);
    report("live match: goal typed to the shown board, median", bench::percentile(goals, 0.5), medianGoalMs);
    report("live match: goal typed to the shown board, 99th percentile", bench::percentile(goals, 0.99), p99GoalMs);
    report("live match: ranking after the goal laid out on the board, median", bench::percentile(rankings, 0.5),
           rankedMedianGoalMs);
    report("live match: ranking after the goal laid out on the board, 99th percentile",
           bench::percentile(rankings, 0.99), rankedP99GoalMs);
    report("live match: goal key to the board painted with the new ranking, median", bench::percentile(ranked, 0.5),
           rankedMedianGoalMs);
    report("live match: goal key to the board painted with the new ranking, 99th percentile",
           bench::percentile(ranked, 0.99), rankedP99GoalMs);
    for (const auto& [what, p] : {std::pair<const char*, double>{"median", 0.5}, {"99th percentile", 0.99}}) {
        const QString figure =
            QStringLiteral("live match: goal key to the board painted at the checked ranking size, %1")
                .arg(QLatin1String(what));
        const double ms = bench::percentile(verified, p);
        bench::recordFree(figure, ms, "ms", 2);
        std::printf("%s: %.2f ms\n", qPrintable(figure), ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    QApplication app(argc, argv);
    testsupport::installQuietLog();
    return goalBench() ? 0 : 1;
}
