// The live match editor: the period it opens in, goal keys and buttons, the
// order in which a goal reaches boards and owner, the play-clock keys,
// mirroring, ranking routing and the score boards' life with their editor.
// Clocks run on a simulated time base and record what they would play.
#include "clockfakes.h"
#include "matcheditfixture.h"
#include "testmain.h"
#include "timerwait.h"
#include "dialoganswerer.h"

#include "db/ui/messageboxprompt.h"
#include "db/userprompt.h"

#include "matchday/ui/liverankingmode.h"
#include "matchday/ui/olvinclock.h"
#include "matchday/ui/teskmatchconditionedit.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"

#include "competition/teskrankinglist.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <algorithm>

namespace {

// Everything the editor tells its owner and boards, in order.
class Recorder : public QObject
{
public:
    // The recorder connects to the editor's signals when it is built, so events keeps the order in
    // which the signals are emitted after that point.
    explicit Recorder(TeskMatchLiveEdit* editor)
    {
        connect(editor, &TeskMatchLiveEdit::newResult, this,
                [this](int g1, int g2) { events << QStringLiteral("newResult %1:%2").arg(g1).arg(g2); });
        connect(editor, &TeskMatchLiveEdit::requestRanking, this,
                [this] { events << QStringLiteral("requestRanking"); });
        // Each handed-over match is kept whole, so a test can check every stage of what the owner
        // received. The event text picks its period by whether finalResult has a first score of 0
        // or more.
        connect(editor, &TeskMatchEditBase::resultInput, this, [this](TeskMatch data) {
            results << data;
            events << QStringLiteral("resultInput %1").arg(data.resultText(data.finalResult().first >= 0 ? 4 : 0));
        });
        // The HTML and the row count are stored separately, one entry for each emitted ranking.
        connect(editor, &TeskMatchLiveEdit::newRanking, this, [this](QString html, int count) {
            rankings << html;
            rankingCounts << count;
        });
    }

    QStringList events;
    QList<TeskMatch> results;
    QStringList rankings;
    QList<int> rankingCounts;
};

// Returns the widget's column in the grid. If indexOf does not find the widget, getItemPosition
// leaves the values unchanged and -1 comes back.
int gridColumnOf(QGridLayout* grid, QWidget* widget)
{
    int row = 0, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return column;
}

// True if any label on the board, at any depth, has exactly this text; a label showing 11 does not
// count as showing 1.
bool boardShows(QWidget* board, const QString& text)
{
    const QList<QLabel*> labels = board->findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&](QLabel* label) { return label->text() == text; });
}

} // namespace

class TestLiveMatchEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openingPeriod_data();
    void openingPeriod();
    void choosingPeriodSeedsRunningScore();
    void lookingAtUnplayedMatchRecordsNothing();
    void penaltyResetsStoppedClocksOnly();
    void goalKeys_data();
    void goalKeys();
    void goalsNeverBelowZero();
    void finalPeriodStoresNothing();
    void goalSignalOrder();
    void playClockKeys_data();
    void playClockKeys();
    void swapMirrorsTeams();
    void rankingRouting_data();
    void rankingRouting();
    void rankingsOfOneTurnReachBoardsOnce();
    void rankingModeFromCompetitionType_data();
    void rankingModeFromCompetitionType();
    void boardFollowsPlayClock();
    void injuryAndBreakClocksKeepTheirOwnTime();
    void boardShowsEachSecondWithPlayClock_data();
    void boardShowsEachSecondWithPlayClock();
    void boardsCloseWithEditor();
    void boxWhileABoardIsActiveGoesOverTheEditor();

private:
    std::unique_ptr<TeskMatchLiveEdit> makeEditor(const TeskMatch& match)
    {
        // Each editor is a top-level window without a parent. The returned pointer owns it, so the
        // editor is destroyed when the test ends.
        return std::make_unique<TeskMatchLiveEdit>(nullptr, match);
    }
    QAbstractButton* periodButton(TeskMatchLiveEdit& editor, int period)
    {
        // The ids of periodGroup's buttons are the TeskMatch period values, so a period selects
        // its button directly.
        return editor.periodGroup->button(period);
    }

    // Holds the database, the competition and the matches; it is opened in init and closed in
    // cleanup.
    matchedit::Fixture m_fixture;
    // A simulated time base: advance() moves the clocks forward without any real waiting.
    std::unique_ptr<matchday::SimulatedClockTime> m_time;
    // Records the sounds the clocks would play.
    std::unique_ptr<matchday::RecordingClockSound> m_sound;
};

void TestLiveMatchEdit::init()
{
    QVERIFY(m_fixture.open());
    m_time = std::make_unique<matchday::SimulatedClockTime>();
    m_sound = std::make_unique<matchday::RecordingClockSound>();
    // liveRankingMode is global. It is reset here because several tests change it, and the change
    // would otherwise carry into the next test.
    liveRankingMode = LiveRankingCompetition;
}

void TestLiveMatchEdit::cleanup()
{
    // The clock fakes are dropped in the reverse order of init, before the fixture closes.
    m_sound.reset();
    m_time.reset();
    m_fixture.close();
}

void TestLiveMatchEdit::openingPeriod_data()
{
    // The editor opens on the last period that has a result and shows its score; with no result it
    // opens on half time at 0:0. The last row shows that a later stage is enough even without the
    // earlier ones.
    QTest::addColumn<QString>("halfTime");
    QTest::addColumn<QString>("endRegular");
    QTest::addColumn<QString>("overTime");
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("goals");

    QTest::newRow("no result") << "" << "" << "" << "" << int(TeskMatch::HalfTime) << "0:0";
    QTest::newRow("half time only") << "2:1" << "" << "" << "" << int(TeskMatch::HalfTime) << "2:1";
    QTest::newRow("end of regular time") << "2:1" << "3:3" << "" << "" << int(TeskMatch::EndRegular) << "3:3";
    QTest::newRow("over time") << "2:1" << "3:3" << "4:3" << "" << int(TeskMatch::OverTime) << "4:3";
    QTest::newRow("penalty") << "2:1" << "3:3" << "3:3" << "5:4" << int(TeskMatch::Penalty) << "5:4";
    QTest::newRow("end of regular time alone") << "" << "1:0" << "" << "" << int(TeskMatch::EndRegular) << "1:0";
}

void TestLiveMatchEdit::openingPeriod()
{
    QFETCH(QString, halfTime);
    QFETCH(QString, endRegular);
    QFETCH(QString, overTime);
    QFETCH(QString, penalty);
    QFETCH(int, period);
    QFETCH(QString, goals);

    TeskMatch match = m_fixture.makeMatch(7);
    match.setResult(halfTime, TeskMatch::HalfTime);
    match.setResult(endRegular, TeskMatch::EndRegular);
    match.setResult(overTime, TeskMatch::OverTime);
    match.setResult(penalty, TeskMatch::Penalty);
    auto editor = makeEditor(match);

    QCOMPARE(editor->currentPeriod(), period);
    QVERIFY(periodButton(*editor, period)->isChecked());
    // Titles and goal labels carry an <h1> prefix, so the expected text starts with it.
    QCOMPARE(editor->periodTitle->text(), QStringLiteral("<h1>") + TeskMatch::resultTypeName(period));
    const QStringList parts = goals.split(QLatin1Char(':'));
    QCOMPARE(editor->goals1Label->text(), QStringLiteral("<h1>") + parts.at(0));
    QCOMPARE(editor->goals2Label->text(), QStringLiteral("<h1>") + parts.at(1));
    // The number in the title is the match number given to makeMatch.
    QCOMPARE(editor->windowTitle(), QStringLiteral("Ergebnis Spiel: 7"));
    QCOMPARE(editor->team1Label->text(), QStringLiteral("RV Nord Eins"));
    QCOMPARE(editor->team2Label->text(), QStringLiteral("RV Nord Zwei"));
}

// Opening the live editor on a match not played yet and closing it again
// must leave the match unplayed: no 0:0 for the owner.
void TestLiveMatchEdit::lookingAtUnplayedMatchRecordsNothing()
{
    auto editor = makeEditor(m_fixture.makeMatch(5));
    Recorder recorder(editor.get());
    QCOMPARE(editor->currentPeriod(), int(TeskMatch::HalfTime));
    QCOMPARE(editor->goals1Label->text(), QStringLiteral("<h1>0"));
    // -1 marks a stage without a result, as opposed to a real 0.
    QCOMPARE(editor->match.goals1(TeskMatch::HalfTime, false), -1);
    editor->show();
    QVERIFY(editor->close());
    // Closing hands the match over for its conditions and cards, unplayed.
    for (const TeskMatch& handed : qAsConst(recorder.results)) {
        for (int stage = TeskMatch::HalfTime; stage <= TeskMatch::Penalty; ++stage)
            QCOMPARE(handed.goals1(stage, false), -1);
    }

    // The first goal writes the period.
    auto again = makeEditor(m_fixture.makeMatch(5));
    Recorder goals(again.get());
    // F5 counts one goal for team 1. This writes 1 : 0 into half time and hands the match over
    // exactly once.
    QTest::keyClick(again.get(), Qt::Key_F5);
    QCOMPARE(goals.results.size(), 1);
    QCOMPARE(goals.results.first().resultText(TeskMatch::HalfTime), QStringLiteral("1 : 0"));
}

// Choosing an empty period copies the score of the period before it, so play continues from 2:1.
// The copy is stored in the match but not handed over.
void TestLiveMatchEdit::choosingPeriodSeedsRunningScore()
{
    TeskMatch match = m_fixture.makeMatch(3);
    match.setResult(QStringLiteral("2:1"), TeskMatch::HalfTime);
    auto editor = makeEditor(match);
    Recorder recorder(editor.get());

    periodButton(*editor, TeskMatch::EndRegular)->click();
    QCOMPARE(editor->currentPeriod(), int(TeskMatch::EndRegular));
    QCOMPARE(editor->match.resultText(TeskMatch::EndRegular), QStringLiteral("2 : 1"));
    QCOMPARE(editor->goals1Label->text(), QStringLiteral("<h1>2"));
    QCOMPARE(editor->goals2Label->text(), QStringLiteral("<h1>1"));
    QCOMPARE(editor->periodScores[TeskMatch::EndRegular]->text(), QStringLiteral("2 : 1"));
    // Seeding alone hands nothing over; the next goal carries it.
    QVERIFY(recorder.results.isEmpty());

    // An entered stage keeps its value when it is chosen again.
    editor->incrementGoals2();
    periodButton(*editor, TeskMatch::HalfTime)->click();
    periodButton(*editor, TeskMatch::EndRegular)->click();
    QCOMPARE(editor->match.resultText(TeskMatch::EndRegular), QStringLiteral("2 : 2"));
    QCOMPARE(editor->match.resultText(TeskMatch::HalfTime), QStringLiteral("2 : 1"));

    // "final" is computed, never stored.
    periodButton(*editor, TeskMatch::Final)->click();
    // Final shows the latest stored score, 2:2. Overtime stays empty, and its result text is a
    // bare colon.
    QCOMPARE(editor->goals1Label->text(), QStringLiteral("<h1>2"));
    QCOMPARE(editor->goals2Label->text(), QStringLiteral("<h1>2"));
    QCOMPARE(editor->match.resultText(TeskMatch::OverTime), QStringLiteral(":"));
}

// Choosing penalty sets the stopped injury clock back to 0, while the running play clock keeps
// going with its 100 seconds.
void TestLiveMatchEdit::penaltyResetsStoppedClocksOnly()
{
    auto editor = makeEditor(m_fixture.makeMatch(1));
    // start(30) begins at 30 seconds. Stopping at once keeps 30, because no simulated time passes
    // in between.
    editor->injuryClock->start(30);
    editor->injuryClock->stop();
    editor->playClock->start(100);
    QCOMPARE(editor->injuryClock->seconds(), 30u);

    periodButton(*editor, TeskMatch::Penalty)->click();
    QCOMPARE(editor->injuryClock->seconds(), 0u);
    QVERIFY(!editor->injuryClock->isRunning());
    QVERIFY(editor->playClock->isRunning());
    QCOMPARE(editor->playClock->seconds(), 100u);
    // The play clock is stopped so that no running clock is left when the editor is destroyed.
    editor->playClock->stop();
}

void TestLiveMatchEdit::goalKeys_data()
{
    // F5 counts for team 1 and F9 for team 2. Shift takes a goal back, Ctrl changes nothing, and
    // mirroring swaps the team each key counts for. For example, mirrored Shift+F5 takes from team
    // 2, so 2:1 becomes 2:0.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<QString>("expected");

    // Starting from 2:1.
    QTest::newRow("F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << false << "3 : 1";
    QTest::newRow("F9") << int(Qt::Key_F9) << int(Qt::NoModifier) << false << "2 : 2";
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << false << "1 : 1";
    QTest::newRow("Shift+F9") << int(Qt::Key_F9) << int(Qt::ShiftModifier) << false << "2 : 0";
    QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << int(Qt::ControlModifier) << false << "3 : 1";
    QTest::newRow("Ctrl+Shift+F9") << int(Qt::Key_F9) << int(Qt::ControlModifier | Qt::ShiftModifier) << false
                                   << "2 : 2";
    QTest::newRow("mirrored F5") << int(Qt::Key_F5) << int(Qt::NoModifier) << true << "2 : 2";
    QTest::newRow("mirrored F9") << int(Qt::Key_F9) << int(Qt::NoModifier) << true << "3 : 1";
    QTest::newRow("mirrored Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << true << "2 : 0";
}

void TestLiveMatchEdit::goalKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, swapped);
    QFETCH(QString, expected);

    TeskMatch match = m_fixture.makeMatch(5);
    match.setResult(QStringLiteral("2:1"), TeskMatch::HalfTime);
    auto editor = makeEditor(match);
    if (swapped)
        editor->swap();
    Recorder recorder(editor.get());

    // Sent to the period button that has the focus: the key must still count.
    QTest::keyClick(periodButton(*editor, TeskMatch::HalfTime), Qt::Key(key),
                    Qt::KeyboardModifiers(modifiers));
    QCOMPARE(editor->match.resultText(TeskMatch::HalfTime), expected);
    QCOMPARE(recorder.results.size(), 1);
    QCOMPARE(recorder.results.last().resultText(TeskMatch::HalfTime), expected);
    // A goal key must not start the play clock.
    QVERIFY(!editor->playClock->isRunning());
}

// From 1:0, Shift+F9 takes back a goal team 2 does not have, and the two decrements bring team 1
// to 0 and keep it there. Each of the three steps still hands the match over.
void TestLiveMatchEdit::goalsNeverBelowZero()
{
    TeskMatch match = m_fixture.makeMatch(2);
    match.setResult(QStringLiteral("1:0"), TeskMatch::HalfTime);
    auto editor = makeEditor(match);
    Recorder recorder(editor.get());

    QTest::keyClick(editor.get(), Qt::Key_F9, Qt::ShiftModifier);
    editor->decrementGoals1();
    editor->decrementGoals1();
    QCOMPARE(editor->match.resultText(TeskMatch::HalfTime), QStringLiteral("0 : 0"));
    QCOMPARE(editor->goals1Label->text(), QStringLiteral("<h1>0"));
    QCOMPARE(editor->goals2Label->text(), QStringLiteral("<h1>0"));
    // Taking back at 0 stores 0 again and still hands the match over.
    QCOMPARE(recorder.results.size(), 3);
    QCOMPARE(recorder.results.last().resultText(TeskMatch::HalfTime), QStringLiteral("0 : 0"));
}

// In the final view, goals change neither the match nor the shown 3:1. Each attempt still emits
// resultInput, which gives two results.
void TestLiveMatchEdit::finalPeriodStoresNothing()
{
    TeskMatch match = m_fixture.makeMatch(2);
    match.setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
    auto editor = makeEditor(match);
    periodButton(*editor, TeskMatch::Final)->click();
    // The recorder connects after the period click, so only the two goal attempts are counted.
    Recorder recorder(editor.get());

    const TeskMatch before = editor->match;
    QTest::keyClick(editor.get(), Qt::Key_F5);
    editor->incrementGoals2();
    QVERIFY(editor->match == before);
    QCOMPARE(editor->goals1Label->text(), QStringLiteral("<h1>3"));
    QCOMPARE(editor->goals2Label->text(), QStringLiteral("<h1>1"));
    QCOMPARE(recorder.results.size(), 2);
}

void TestLiveMatchEdit::goalSignalOrder()
{
    auto editor = makeEditor(m_fixture.makeMatch(4));
    // Both boards are opened first, so both must show the new score by the time newResult arrives.
    editor->boardToggles[0]->click();
    editor->boardToggles[1]->click();
    TeskScoreBoard* left = editor->board(0);
    TeskScoreBoard* right = editor->board(1);
    QVERIFY(left && right);
    // Before the goal, neither board shows a 1.
    QVERIFY(!boardShows(left, QStringLiteral("1")));

    Recorder recorder(editor.get());
    // The board's result arrives before the owner is asked anything.
    connect(editor.get(), &TeskMatchLiveEdit::newResult, &recorder, [&] {
        recorder.events << QStringLiteral("boards %1 %2")
                               .arg(boardShows(left, QStringLiteral("1")))
                               .arg(boardShows(right, QStringLiteral("1")));
    });
    QTest::keyClick(editor.get(), Qt::Key_F5);
    // The expected order is newResult, then both boards already updated, then the ranking request,
    // and last the match handed to the owner.
    const QStringList expected{QStringLiteral("newResult 1:0"), QStringLiteral("boards 1 1"),
                               QStringLiteral("requestRanking"), QStringLiteral("resultInput 1 : 0")};
    QCOMPARE(recorder.events, expected);
    QCOMPARE(recorder.results.last().resultText(TeskMatch::HalfTime), QStringLiteral("1 : 0"));
}

void TestLiveMatchEdit::playClockKeys_data()
{
    // S and T, with or without modifiers, each toggle the play clock.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("S") << int(Qt::Key_S) << int(Qt::NoModifier);
    QTest::newRow("T") << int(Qt::Key_T) << int(Qt::NoModifier);
    QTest::newRow("Shift+S") << int(Qt::Key_S) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+T") << int(Qt::Key_T) << int(Qt::ControlModifier);
}

void TestLiveMatchEdit::playClockKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Six minutes of regular time: after 75 s of simulated time the clock shows 6:00 - 1:15 =
    // 4:45.
    m_fixture.competition->regularTime = 6;
    auto editor = makeEditor(m_fixture.makeMatch(1));
    Recorder recorder(editor.get());

    QTest::keyClick(editor.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(editor->playClock->isRunning());
    QVERIFY(!editor->injuryClock->isRunning());
    QVERIFY(!editor->breakClock->isRunning());
    m_time->advance(75000);
    QTest::keyClick(editor.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!editor->playClock->isRunning());
    QCOMPARE(editor->playClock->text(), QStringLiteral("4:45"));
    // Clock keys hand no match over.
    QVERIFY(recorder.results.isEmpty());
}

// Swapping moves team 2's widgets to the left columns and team 1's to column 3. It also mirrors
// the board, checks the button and emits swapped(true). Swapping back restores the layout and
// emits false.
void TestLiveMatchEdit::swapMirrorsTeams()
{
    TeskMatch match = m_fixture.makeMatch(6);
    match.setResult(QStringLiteral("4:2"), TeskMatch::HalfTime);
    auto editor = makeEditor(match);
    editor->boardToggles[0]->click();
    TeskScoreBoard* board = editor->board(0);
    QVERIFY(board);
    QList<bool> states;
    connect(editor.get(), &TeskMatchLiveEdit::swapped, this, [&](bool on) { states << on; });

    QGridLayout* grid = editor->grid;
    editor->swapButton->click();
    QVERIFY(editor->isSwapped());
    QVERIFY(editor->swapButton->isChecked());
    QVERIFY(board->isSwapped());
    QCOMPARE(gridColumnOf(grid, editor->team2Label), 0);
    QCOMPARE(gridColumnOf(grid, editor->team1Label), 3);
    QCOMPARE(gridColumnOf(grid, editor->goals2Label), 1);
    QCOMPARE(gridColumnOf(grid, editor->goals1Label), 3);
    QCOMPARE(gridColumnOf(grid, editor->condition2), 0);
    QCOMPARE(gridColumnOf(grid, editor->condition1), 3);
    // Cell (2,1) stays right-aligned in both states.
    QCOMPARE(grid->itemAtPosition(2, 1)->alignment(), Qt::Alignment(Qt::AlignRight));

    // F9 now counts for team 1, shown on the right.
    QTest::keyClick(editor.get(), Qt::Key_F9);
    // The F9 goal goes to team 1, so 4:2 becomes 5 : 2.
    QCOMPARE(editor->match.resultText(TeskMatch::HalfTime), QStringLiteral("5 : 2"));

    editor->swap();
    QVERIFY(!editor->isSwapped());
    QVERIFY(!editor->swapButton->isChecked());
    QCOMPARE(gridColumnOf(grid, editor->team1Label), 0);
    QCOMPARE(gridColumnOf(grid, editor->goals1Label), 1);
    QCOMPARE(gridColumnOf(grid, editor->condition1), 0);
    QCOMPARE(grid->itemAtPosition(2, 1)->alignment(), Qt::Alignment(Qt::AlignRight));
    QCOMPARE(states, QList<bool>({true, false}));
}

void TestLiveMatchEdit::rankingRouting_data()
{
    // In competition mode only competition rankings are passed on; in day-or-group mode only group
    // rankings are.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("groupPasses");
    QTest::addColumn<bool>("competitionPasses");
    QTest::newRow("competition ranking shown") << int(LiveRankingCompetition) << false << true;
    QTest::newRow("group ranking shown") << int(LiveRankingDayOrGroup) << true << false;
}

void TestLiveMatchEdit::rankingRouting()
{
    QFETCH(int, mode);
    QFETCH(bool, groupPasses);
    QFETCH(bool, competitionPasses);

    TeskMatch match = m_fixture.makeMatch(1);
    match.setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
    auto editor = makeEditor(match);
    // The mode is set after the editor is built, because construction sets it from the competition
    // type, as rankingModeFromCompetitionType shows.
    liveRankingMode = LiveRankingMode(mode);
    Recorder recorder(editor.get());

    TeskRankingList ranking;
    // One 3:1 match gives a ranking of two teams.
    match.addToRanking(ranking);
    ranking.sort();
    QCOMPARE(ranking.size(), 2);

    // The ranking follows the goal in the next turn of the event loop.
    editor->newGroupRanking(ranking);
    // Runs the pending zero-interval timers, so a deferred ranking is delivered before the count
    // is checked.
    testsupport::waitForTimersOf(0);
    QCOMPARE(recorder.rankings.size(), groupPasses ? 1 : 0);
    editor->newCompetitionRanking(ranking);
    testsupport::waitForTimersOf(0);
    QCOMPARE(recorder.rankings.size(), (groupPasses ? 1 : 0) + (competitionPasses ? 1 : 0));
    // value(0) gives 0 when nothing arrived, so this check also fails if no ranking was passed on.
    QCOMPARE(recorder.rankingCounts.value(0), 2);
    // Both teams of the running match are highlighted.
    QCOMPARE(recorder.rankings.value(0).count(QStringLiteral("<tr bgcolor=\"yellow\">")), 2);
    QVERIFY(recorder.rankings.value(0).contains(QStringLiteral("RV Nord Eins")));
}

// Two rankings in one turn reach the boards as one, and it is the later one: 1:3 puts team 2
// ahead, which the row order checks.
void TestLiveMatchEdit::rankingsOfOneTurnReachBoardsOnce()
{
    auto editor = makeEditor(m_fixture.makeMatch(1));
    editor->boardToggles[0]->click();
    Recorder recorder(editor.get());
    TeskMatch first = m_fixture.makeMatch(1);
    first.setResult(QStringLiteral("1:0"), TeskMatch::HalfTime);
    TeskMatch later = m_fixture.makeMatch(1);
    later.setResult(QStringLiteral("1:3"), TeskMatch::HalfTime);
    TeskRankingList stale;
    first.addToRanking(stale);
    stale.sort();
    TeskRankingList latest;
    later.addToRanking(latest);
    latest.sort();

    // A goal brings a ranking for the request and one for the result.
    editor->newCompetitionRanking(stale);
    editor->newCompetitionRanking(latest);
    // Nothing is delivered synchronously.
    QVERIFY(recorder.rankings.isEmpty());
    QTRY_COMPARE(recorder.rankings.size(), 1);
    // One more turn must bring no second delivery.
    testsupport::waitForTimersOf(0);
    QCOMPARE(recorder.rankings.size(), 1);
    const QString html = recorder.rankings.first();
    QVERIFY(html.indexOf(QStringLiteral("RV Nord Zwei")) < html.indexOf(QStringLiteral("RV Nord Eins")));
}

void TestLiveMatchEdit::rankingModeFromCompetitionType_data()
{
    // The league and tournament rows force the competition ranking, the preliminary-and-final and
    // world cup rows force the day-or-group ranking, and type 0 leaves the global mode as it was.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("mode");
    QTest::newRow("league") << 1 << int(LiveRankingDayOrGroup) << int(LiveRankingCompetition);
    QTest::newRow("tournament") << 2 << int(LiveRankingDayOrGroup) << int(LiveRankingCompetition);
    QTest::newRow("preliminary and final") << 3 << int(LiveRankingCompetition) << int(LiveRankingDayOrGroup);
    QTest::newRow("world cup round") << 4 << int(LiveRankingCompetition) << int(LiveRankingDayOrGroup);
    QTest::newRow("other type keeps") << 0 << int(LiveRankingDayOrGroup) << int(LiveRankingDayOrGroup);
}

void TestLiveMatchEdit::rankingModeFromCompetitionType()
{
    QFETCH(int, type);
    QFETCH(int, before);
    QFETCH(int, mode);
    m_fixture.competition->type = type;
    liveRankingMode = LiveRankingMode(before);
    // Building the editor is enough to set the global mode.
    auto editor = makeEditor(m_fixture.makeMatch(1));
    QCOMPARE(int(liveRankingMode), mode);
}

void TestLiveMatchEdit::boardFollowsPlayClock()
{
    // 168 s from 6:00 leaves 360 - 168 = 192 s, shown as 3:12. A board opened afterwards starts
    // with that time, the team and the period, then follows 10 more seconds to 3:02.
    m_fixture.competition->regularTime = 6;
    auto editor = makeEditor(m_fixture.makeMatch(1));
    QCOMPARE(editor->playClock->text(), QStringLiteral("6:00"));
    editor->playClock->start();
    m_time->advance(168000);
    editor->playClock->stop();
    QCOMPARE(editor->playClock->text(), QStringLiteral("3:12"));

    editor->boardToggles[0]->click();
    TeskScoreBoard* board = editor->board(0);
    QVERIFY(board);
    QVERIFY(boardShows(board, QStringLiteral("3:12")));
    QVERIFY(boardShows(board, QStringLiteral("RV Nord Eins")));
    QVERIFY(boardShows(board, TeskMatch::resultTypeName(TeskMatch::HalfTime)));

    // S starts the clock and S stops it, with 10 s of simulated time between.
    QTest::keyClick(editor.get(), Qt::Key_S);
    m_time->advance(10000);
    QTest::keyClick(editor.get(), Qt::Key_S);
    QCOMPARE(editor->playClock->text(), QStringLiteral("3:02"));
    QVERIFY(boardShows(board, QStringLiteral("3:02")));
}

// Each clock counts down its own time of the competition and runs on its
// own: distinct times, so that a clock with another's time shows.
void TestLiveMatchEdit::injuryAndBreakClocksKeepTheirOwnTime()
{
    m_fixture.competition->regularTime = 7;
    m_fixture.competition->breakTime = 5;
    m_fixture.competition->injuryTime = 2;
    auto editor = makeEditor(m_fixture.makeMatch(1));
    // Minutes become seconds: 7, 2 and 5 give 420, 120 and 300.
    QCOMPARE(editor->playClock->maximumSeconds(), 420u);
    QCOMPARE(editor->injuryClock->maximumSeconds(), 120u);
    QCOMPARE(editor->breakClock->maximumSeconds(), 300u);
    QCOMPARE(editor->injuryClock->text(), QStringLiteral("2:00"));
    QCOMPARE(editor->breakClock->text(), QStringLiteral("5:00"));

    // Injury runs 90 s in all (30 alone, then 60 alongside break), and break runs 60 s. seconds()
    // counts elapsed time while text counts down: 2:00 - 1:30 = 0:30 and 5:00 - 1:00 = 4:00.
    editor->injuryClock->start();
    m_time->advance(30000);
    editor->breakClock->start();
    m_time->advance(60000);
    editor->injuryClock->stop();
    editor->breakClock->stop();
    QCOMPARE(editor->injuryClock->seconds(), 90u);
    QCOMPARE(editor->breakClock->seconds(), 60u);
    QCOMPARE(editor->injuryClock->text(), QStringLiteral("0:30"));
    QCOMPARE(editor->breakClock->text(), QStringLiteral("4:00"));
    // The play clock never started.
    QCOMPARE(editor->playClock->seconds(), 0u);

    // A new match sets each clock back to its own time.
    editor->setMatch(m_fixture.makeMatch(2));
    QCOMPARE(editor->injuryClock->text(), QStringLiteral("2:00"));
    QCOMPARE(editor->breakClock->text(), QStringLiteral("5:00"));
}

void TestLiveMatchEdit::boardShowsEachSecondWithPlayClock_data()
{
    // Opening the board 50, 500 or 950 ms into a second, or before the start, checks that the
    // board's ticks line up with the editor's whatever the phase.
    QTest::addColumn<bool>("openFirst");
    QTest::addColumn<qint64>("runBefore");
    QTest::newRow("opened early in a second") << false << qint64(168'050);
    QTest::newRow("opened halfway through a second") << false << qint64(168'500);
    QTest::newRow("opened late in a second") << false << qint64(168'950);
    QTest::newRow("opened before the start") << true << qint64(0);
}

void TestLiveMatchEdit::boardShowsEachSecondWithPlayClock()
{
    QFETCH(bool, openFirst);
    QFETCH(qint64, runBefore);
    m_fixture.competition->regularTime = 6;
    auto editor = makeEditor(m_fixture.makeMatch(1));
    if (openFirst)
        editor->boardToggles[0]->click();
    editor->playClock->start();
    m_time->advance(runBefore);
    if (!openFirst)
        editor->boardToggles[0]->click();
    TeskScoreBoard* board = editor->board(0);
    QVERIFY(board && board->boardClock());

    // Millisecond by millisecond the board shows what the editor shows,
    // the blinking colon included.
    for (int ms = 0; ms < 3000; ++ms) {
        // One simulated millisecond per step over 3000 steps checks every tick and every colon
        // change.
        m_time->advance(1);
        QCOMPARE(board->boardClock()->text(), editor->playClock->text());
    }
    // After S stops the clock, the board must show the stopped text as well.
    QTest::keyClick(editor.get(), Qt::Key_S);
    QCOMPARE(board->boardClock()->text(), editor->playClock->text());
}

void TestLiveMatchEdit::boardsCloseWithEditor()
{
    // Boards belong to the editor. Toggles show and hide the same board, a minimised board counts
    // as not shown, closing the editor hides the boards, and destroying it destroys them.
    auto editor = makeEditor(m_fixture.makeMatch(1));
    editor->show();
    for (QToolButton* toggle : editor->boardToggles)
        toggle->click();
    QPointer<TeskScoreBoard> first = editor->board(0);
    QPointer<TeskScoreBoard> second = editor->board(1);
    QVERIFY(first && second);
    QVERIFY(first->isVisible() && second->isVisible());
    // updateToggle sets each toggle's check from whether its board is visible and not minimised.
    editor->updateToggle();
    QVERIFY(editor->boardToggles[0]->isChecked());
    QVERIFY(editor->boardToggles[1]->isChecked());

    // A second click hides the board, a third shows the same one again.
    editor->boardToggles[0]->click();
    QVERIFY(!first->isVisible());
    QVERIFY(!editor->boardToggles[0]->isChecked());
    editor->boardToggles[0]->click();
    QCOMPARE(editor->board(0), first.data());
    QVERIFY(first->isVisible());

    // A minimised board must not stay on the wall with stale data either.
    second->showMinimized();
    // Minimising goes through the window system, so the test waits for it.
    QTRY_VERIFY(second->isMinimized());
    editor->updateToggle();
    QVERIFY(!editor->boardToggles[1]->isChecked());

    QVERIFY(editor->close());
    QVERIFY(!first->isVisible());
    QVERIFY(!second->isVisible());
    QVERIFY(!editor->boardToggles[0]->isChecked());

    // A QPointer becomes null once its board is deleted, which shows that the editor deleted the
    // boards.
    editor.reset();
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
}

void TestLiveMatchEdit::boxWhileABoardIsActiveGoesOverTheEditor()
{
    // The board is shown, activated and raised on the hall's screen; a box
    // of the program's prompt comes where the director looks.
    auto editor = makeEditor(m_fixture.makeMatch(1));
    editor->show();
    editor->boardToggles[0]->click();
    QPointer<TeskScoreBoard> board = editor->board(0);
    QVERIFY(board);
    // Activation is asynchronous, so the test waits until the board is the active window.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(board.data()));
    QWidget* parent = board;
    testsupport::DialogAnswerer answerer;
    // The handler records the box's parent and accepts the box, so inform() returns.
    answerer.handleNext([&parent](QWidget* box) {
        parent = box->parentWidget();
        qobject_cast<QDialog*>(box)->accept();
    });
    MessageBoxPrompt boxes;
    // install returns the prompt it replaced, and that prompt is put back right after, so later
    // tests keep their recording prompt.
    UserPrompt* previous = UserPrompt::install(&boxes);
    UserPrompt::current()->inform(UserPrompt::Warning, QStringLiteral("Live"), QStringLiteral("Hinweis"));
    UserPrompt::install(previous);
    QCOMPARE(answerer.pending(), 0);
    // The box is parented to the editor, not to the active board.
    QCOMPARE(parent, static_cast<QWidget*>(editor.get()));
}

int main(int argc, char** argv)
{
    // runTest runs the QtTest slots of this class and returns their result as the exit code.
    return testsupport::runTest<TestLiveMatchEdit>(argc, argv);
}

#include "test_livematchedit.moc"
