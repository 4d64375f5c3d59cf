/*
 * Live result editor for one match. The left side is a score grid with team names, goal counters,
 * plus and minus buttons, condition edits and one button per period. The right side is a column
 * with play, injury and break countdown clocks, a substitutes button, a swap button and scoreboard
 * toggles. Goal and condition changes are written into the working copy `match`, redisplayed and
 * emitted as resultInput. Every change to the display is also sent as a signal to the scoreboards,
 * which are created lazily, held by unique_ptr and closed together with the editor. Rankings from
 * the owner pass through liveRankingMode, are merged by a zero-interval single-shot timer and are
 * sent on as HTML.
 */
#include "matchday/ui/teskmatchliveedit.h"

#include "address/debugprintf.h"
#include "widgets/gemoicon.h"
#include "widgets/saferichtextfilter.h"
#include "widgets/retexter.h"
#include "competition/teskcompetition.h"
#include "competition/teskrankingpoints.h"
#include "db/endsignals.h"
#include "db/gemoprops.h"
#include "db/ui/messageboxprompt.h"
#include "matchday/ui/liverankingmode.h"
#include "matchday/ui/olvinclock.h"
#include "matchday/ui/teskmatchconditionedit.h"
#include "matchday/ui/teskscoreboard.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace teskmatchliveedit {

// Columns of the score grid: team 1 on the left, team 2 on the right.
enum GridColumn {
    LeftOuterColumn = 0,
    LeftInnerColumn = 1,
    SeparatorColumn = 2,
    RightInnerColumn = 3,
    RightOuterColumn = 4,
    // mirrorRow moves a widget at column c with span s to column GridColumns - c - s. Examples: a
    // team label at 0 with span 2 moves to 3, and goal buttons at 0 with span 1 move to 4. The
    // separator column maps onto itself.
    GridColumns = 5
};

// Rows of the score grid.
enum GridRow {
    TitleRow = 0,
    TeamRow = 1,
    GoalRow = 2,
    GapRow = 3,
    ConditionRow = 4,
    StretchRow = 5,
    PeriodRow = 6
};

// The rows whose sides change places when the display is mirrored.
constexpr int firstMirroredRow = TeamRow;
// Mirrored rows are team, goal, gap and condition. The title and period rows stay in place.
constexpr int lastMirroredRow = ConditionRow;

// Each second, updateToggle brings the board toggles back in line with the boards, because a board
// can be closed or minimised from its own window.
constexpr int toggleIntervalMs = 1000;
// The same size is used for toggles that are switched on and for the scaled scoreboard icon.
constexpr int activeIconSize = 40;

// Competition types whose boards show the whole competition's ranking, and
// those that show the day or group ranking.
enum CompetitionType { League = 1, Tournament = 2, PreliminaryAndFinal = 3, WorldCupRound = 4 };

// Indexed by period id, which is both the button's id in periodGroup and its column. These are
// fixed Latin-1 texts, not passed through tr.
const char* const periodButtonTexts[TeskMatchLiveEdit::periodCount] = {"1. Half", "2. Half", "Overtime",
                                                                       "Penalty", "final"};

// Sets the shared liveRankingMode. With no competition, or with a type not listed, the mode stays
// whatever it was before, possibly left over from an earlier match.
void setRankingModeFor(const TeskMatch& match)
{
    if (!match.m_competition)
        return;
    switch (match.m_competition->type) {
    case League:
    case Tournament:
        liveRankingMode = LiveRankingCompetition;
        break;
    case PreliminaryAndFinal:
    case WorldCupRound:
        liveRankingMode = LiveRankingDayOrGroup;
        break;
    default:
        break;
    }
}

// Two opposite arrows, player out and substitute in, in black on clear.
QPixmap substitutesPicture()
{
    // The arrows are drawn without antialiasing, so the edges stay hard.
    QImage image(96, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Each polygon is a shaft 12 pixels high that ends in a wider triangular head. The head of the
    // first points right to x 88, and the head of the second points left to x 8, lower down.
    const QPolygon right({QPoint(8, 16), QPoint(60, 16), QPoint(60, 4), QPoint(88, 22), QPoint(60, 40),
                          QPoint(60, 28), QPoint(8, 28)});
    const QPolygon left({QPoint(88, 36), QPoint(36, 36), QPoint(36, 24), QPoint(8, 42), QPoint(36, 60),
                         QPoint(36, 48), QPoint(88, 48)});
    painter.drawPolygon(right);
    painter.drawPolygon(left);
    return QPixmap::fromImage(image);
}

// A label in the current language, centred.
QLabel* centredLabel(std::function<QString()> text, QWidget* parent)
{
    QLabel* label = Retexter::label(parent, std::move(text));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace teskmatchliveedit

// The whole widget tree is built before setMatch, because setMatch uses the labels, clocks,
// condition edits and periodGroup.
TeskMatchLiveEdit::TeskMatchLiveEdit(QWidget* parent, const TeskMatch& m)
    : TeskMatchEditBase(parent, m)
{
    // The ranking mode is set before any ranking can arrive.
    teskmatchliveedit::setRankingModeFor(m);

    auto* mainLayout = new QVBoxLayout(this);
    auto* topRow = new QHBoxLayout;
    mainLayout->addLayout(topRow);

    QFont teamFont = font();
    // The team names are 12 points larger than the dialog's font.
    teamFont.setPointSize(teamFont.pointSize() + 12);
    teamFont.setBold(true);

    grid = new QGridLayout;
    // Only the outer columns stretch. The inner columns and the separator keep at least 50 pixels,
    // so the goal numbers and the dash stay close together.
    grid->setColumnStretch(teskmatchliveedit::LeftOuterColumn, 10);
    grid->setColumnStretch(teskmatchliveedit::RightOuterColumn, 10);
    for (int column : { teskmatchliveedit::LeftInnerColumn, teskmatchliveedit::SeparatorColumn,
                        teskmatchliveedit::RightInnerColumn })
        grid->setColumnMinimumWidth(column, 50);

    periodTitle = new QLabel(this);
    grid->addWidget(periodTitle, teskmatchliveedit::TitleRow, teskmatchliveedit::LeftOuterColumn, 1,
                    teskmatchliveedit::GridColumns, Qt::AlignCenter);

    team1Label = new QLabel(this);
    team2Label = new QLabel(this);
    for (QLabel* label : {team1Label, team2Label}) {
        // A team's name as it stands, never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(teamFont);
    }
    // Each team label spans two columns, on the left 0 and 1, on the right 3 and 4. mirrorRow
    // treats such a span as the item of its outer column.
    grid->addWidget(team1Label, teskmatchliveedit::TeamRow, teskmatchliveedit::LeftOuterColumn, 1,
                    2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("<h1>-"), this), teskmatchliveedit::TeamRow,
                    teskmatchliveedit::SeparatorColumn, Qt::AlignCenter);
    grid->addWidget(team2Label, teskmatchliveedit::TeamRow, teskmatchliveedit::RightInnerColumn, 1,
                    2, Qt::AlignLeft);

    goals1Label = new QLabel(this);
    goals2Label = new QLabel(this);
    // The plus/minus box sits in the outer column and the number in the inner one. Swapping
    // exchanges both pairs.
    grid->addWidget(
        goalButtons(&TeskMatchLiveEdit::incrementGoals1, &TeskMatchLiveEdit::decrementGoals1),
        teskmatchliveedit::GoalRow, teskmatchliveedit::LeftOuterColumn, Qt::AlignRight);
    grid->addWidget(goals1Label, teskmatchliveedit::GoalRow, teskmatchliveedit::LeftInnerColumn,
                    Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("<h1>:"), this), teskmatchliveedit::GoalRow,
                    teskmatchliveedit::SeparatorColumn, Qt::AlignCenter);
    grid->addWidget(goals2Label, teskmatchliveedit::GoalRow, teskmatchliveedit::RightInnerColumn,
                    Qt::AlignLeft);
    grid->addWidget(
        goalButtons(&TeskMatchLiveEdit::incrementGoals2, &TeskMatchLiveEdit::decrementGoals2),
        teskmatchliveedit::GoalRow, teskmatchliveedit::RightOuterColumn, Qt::AlignLeft);

    grid->setRowMinimumHeight(teskmatchliveedit::GapRow, 30);

    condition1 = new TeskMatchConditionEdit(this, match, true);
    condition2 = new TeskMatchConditionEdit(this, match, false);
    grid->addWidget(condition1, teskmatchliveedit::ConditionRow, teskmatchliveedit::LeftOuterColumn,
                    1, 2);
    grid->addWidget(condition2, teskmatchliveedit::ConditionRow,
                    teskmatchliveedit::RightInnerColumn, 1, 2);
    // Both edits report to updateConditions, which writes both back. A change on one side
    // therefore also stores the other.
    connect(condition1, &TeskMatchConditionEdit::changed, this, &TeskMatchLiveEdit::updateConditions);
    connect(condition2, &TeskMatchConditionEdit::changed, this, &TeskMatchLiveEdit::updateConditions);

    grid->setRowStretch(teskmatchliveedit::StretchRow, 10);
    grid->addLayout(periodRow(), teskmatchliveedit::PeriodRow, teskmatchliveedit::LeftOuterColumn,
                    1, teskmatchliveedit::GridColumns);

    topRow->addLayout(grid, 10);
    topRow->addSpacing(50);
    topRow->addLayout(clockColumn());

    connect(&toggleTimer, &QTimer::timeout, this, &TeskMatchLiveEdit::updateToggle);
    toggleTimer.start(teskmatchliveedit::toggleIntervalMs);
    // With zero interval and a single shot, several rankings that arrive in one pass of the event
    // loop lead to one sendRanking with the last of them.
    rankingTimer.setSingleShot(true);
    rankingTimer.setInterval(0);
    connect(&rankingTimer, &QTimer::timeout, this, &TeskMatchLiveEdit::sendRanking);

    mainLayout->addSpacing(20);
    mainLayout->addWidget(buttonRow());

    // Called only after every widget exists, and before the re-text hook, which reads the period
    // that setMatch has checked.
    TeskMatchLiveEdit::setMatch(m);
    // The title, the period and the boards' period name and ranking (its
    // column heads) in the language now chosen.
    Retexter::add(this, [this] {
        setWindowTitle(tr("Ergebnis Spiel: ") + QString::number(match.m_number));
        const QString name = TeskMatch::resultTypeName(currentPeriod());
        periodTitle->setText(QStringLiteral("<h1>") + name);
        emit newHalf(name);
        // A ranking already sent is sent again, so the boards rebuild its HTML and its column
        // heads in the new language.
        if (!pendingRanking.isEmpty())
            forwardRanking(pendingRanking);
    });
    // The editor filters its own key presses. See eventFilter.
    installEventFilter(this);
}

TeskMatchLiveEdit::~TeskMatchLiveEdit()
{
    // The boards are closed, not only destroyed with the unique_ptrs, so each gets its close
    // handling first.
    closeBoards();
}

QWidget* TeskMatchLiveEdit::goalButtons(void (TeskMatchLiveEdit::*increment)(),
                                        void (TeskMatchLiveEdit::*decrement)())
{
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setSpacing(10);
    QFont buttonFont = font();
    buttonFont.setPointSize(20);
    buttonFont.setBold(true);
    auto* plus = new QToolButton(box);
    plus->setText(QStringLiteral("+"));
    auto* minus = new QToolButton(box);
    minus->setText(QStringLiteral("-"));
    for (QToolButton* button : {plus, minus}) {
        button->setFont(buttonFont);
        layout->addWidget(button);
    }
    // The given member functions are connected straight to the buttons' clicks, so each box drives
    // one team's counter.
    connect(plus, &QToolButton::clicked, this, increment);
    connect(minus, &QToolButton::clicked, this, decrement);
    return box;
}

QLayout* TeskMatchLiveEdit::periodRow()
{
    auto* row = new QHBoxLayout;
    row->addStretch(10);
    auto* buttons = new QGridLayout;
    periodGroup = new QButtonGroup(this);
    periodGroup->setExclusive(true);
    // One button and one score label per period, in the same column. The button's id is the period
    // number.
    for (int period = TeskMatch::HalfTime; period < periodCount; ++period) {
        auto* button = new QPushButton(
            QString::fromLatin1(teskmatchliveedit::periodButtonTexts[period]), this);
        button->setCheckable(true);
        periodGroup->addButton(button, period);
        buttons->addWidget(button, 0, period);
        // A score, not a text: nothing to re-text.
        periodScores[period] = new QLabel(this);
        periodScores[period]->setAlignment(Qt::AlignCenter);
        buttons->addWidget(periodScores[period], 1, period, Qt::AlignCenter);
    }
    row->addLayout(buttons);
    row->addStretch(10);
    // A period chosen by the user goes through newHalf(int) to showPeriod with seeding. setMatch
    // calls showPeriod directly instead, with no seeding.
    connect(periodGroup, &QButtonGroup::idClicked, this, qOverload<int>(&TeskMatchLiveEdit::newHalf));
    return row;
}

OlvinClock* TeskMatchLiveEdit::makeClock(const QString& endSignal)
{
    auto* clock = new OlvinClock(this, true, 0);
    clock->setCountDown(true);
    clock->hideToggle(true);
    clock->setEndSound(endSignal);
    return clock;
}

QLayout* TeskMatchLiveEdit::clockColumn()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(
        teskmatchliveedit::centredLabel([] { return QStringLiteral("<h2>") + tr("Spielzeit"); }, this));
    // Each clock gets its own end signal file, so their ends can be told apart.
    playClock = makeClock(endSignalFile());
    column->addWidget(playClock);
    column->addWidget(new QLabel(QStringLiteral("<b><hr>"), this));

    auto* injuryRow = new QHBoxLayout;
    injuryRow->addStretch(1);
    injuryRow->addWidget(Retexter::label(this, [] { return QStringLiteral("<h3>") + tr("Verletzung"); }));
    injuryRow->addStretch(1);
    auto* substitutes = new QToolButton(this);
    substitutes->setObjectName(QStringLiteral("substitutes"));
    substitutes->setIcon(QIcon(teskmatchliveedit::substitutesPicture()));
    // The picture is wider than tall, so only the width is doubled.
    substitutes->setIconSize(QSize(substitutes->iconSize().width() * 2, substitutes->iconSize().height()));
    Retexter::add(substitutes, [substitutes] { substitutes->setToolTip(tr("Ersatzspieler")); });
    connect(substitutes, &QToolButton::clicked, this, &TeskMatchLiveEdit::editSubstitutes);
    injuryRow->addWidget(substitutes);
    column->addLayout(injuryRow);
    injuryClock = makeClock(injuryEndSignalFile());
    column->addWidget(injuryClock);
    column->addWidget(new QLabel(QStringLiteral("<b><hr>"), this));

    column->addWidget(teskmatchliveedit::centredLabel([] {
        return QStringLiteral("<h3>") + tr("Pause");
    }, this));
    breakClock = makeClock(pauseEndSignalFile());
    column->addWidget(breakClock);
    column->addWidget(new QLabel(QStringLiteral("<b><hr>"), this));
    column->addStretch(10);

    column->addWidget(teskmatchliveedit::centredLabel(
        [] { return QStringLiteral("<h3>") + tr("Anzeige") + QStringLiteral("</h3>"); }, this));
    column->addSpacing(5);
    auto* displayRow = new QHBoxLayout;
    displayRow->addStretch(10);
    swapButton = new QToolButton(this);
    swapButton->setObjectName(QStringLiteral("swap"));
    swapButton->setIcon(gemoIcon(IconSwap));
    swapButton->setCheckable(true);
    // Saved before any toggle is enlarged, so setToggleState can return to the normal size.
    plainIconSize = swapButton->iconSize();
    connect(swapButton, &QToolButton::clicked, this, &TeskMatchLiveEdit::swap);
    displayRow->addWidget(swapButton);
    displayRow->addSpacing(20);
    const QIcon boardIcon(gemoIconPicture(IconScoreBoard, true)
                              .scaled(teskmatchliveedit::activeIconSize,
                                      teskmatchliveedit::activeIconSize, Qt::KeepAspectRatio,
                                      Qt::SmoothTransformation));
    // All toggles share toggleScoreboard, which finds the board's index from sender().
    for (int i = 0; i < boardCount; ++i) {
        boardToggles[i] = new QToolButton(this);
        boardToggles[i]->setObjectName(QStringLiteral("board%1").arg(i));
        boardToggles[i]->setCheckable(true);
        boardToggles[i]->setIcon(boardIcon);
        connect(boardToggles[i], &QToolButton::clicked, this, &TeskMatchLiveEdit::toggleScoreboard);
        displayRow->addWidget(boardToggles[i]);
    }
    displayRow->addStretch(10);
    column->addLayout(displayRow);
    return column;
}

// Loads a new match into the editor, even while it is shown. The clocks are stopped, get their
// maximum times from the competition in minutes times 60, and are reset. A matchTime of 45 gives
// 2700 seconds. Without a competition, the clocks keep their earlier maximum times.
void TeskMatchLiveEdit::setMatch(const TeskMatch& m)
{
    TeskMatchEditBase::setMatch(m);
    setWindowTitle(tr("Ergebnis Spiel: ") + QString::number(m.m_number));
    // The next match of the group arrives while the editor is shown.
    SafeRichTextFilter::setLabelText(team1Label, match.teamName1());
    SafeRichTextFilter::setLabelText(team2Label, match.teamName2());
    emit newTeams(match.teamName1(), match.teamName2(), match.teamLogoPicture(true), match.teamLogoPicture(false));

    const std::array<OlvinClock*, 3> clocks = {playClock, injuryClock, breakClock};
    for (OlvinClock* clock : clocks)
        clock->stop();
    if (match.m_competition) {
        // Kinds of TeskCompetition::matchTime: 0 regular, 1 break, 2 injury.
        playClock->setMaxTime(static_cast<unsigned int>(match.m_competition->matchTime(0) * 60));
        injuryClock->setMaxTime(static_cast<unsigned int>(match.m_competition->matchTime(2) * 60));
        breakClock->setMaxTime(static_cast<unsigned int>(match.m_competition->matchTime(1) * 60));
    }
    for (OlvinClock* clock : clocks)
        clock->resetClock();

    condition1->setMatch(match);
    condition2->setMatch(match);

    // The period in play: the latest regular stage with an entry. The final
    // result is never opened by itself.
    int period = TeskMatch::HalfTime;
    // Checks from Penalty down to EndRegular, so the latest stage with an entry wins. When no
    // stage has one (goals1 below 0 everywhere), the period stays HalfTime.
    for (int stage = TeskMatch::Penalty; stage >= TeskMatch::EndRegular; --stage) {
        if (match.goals1(stage, false) >= 0) {
            period = stage;
            break;
        }
    }
    QAbstractButton* button = periodGroup->button(period);
    button->setChecked(true);
    button->setFocus();
    // Opening seeds nothing: a match not yet played must not come out of a
    // look at it as a 0:0 result. The first goal writes the period.
    showPeriod(period, false);

    // The goals are shown for the period just checked, because displayGoals reads currentPeriod.
    displayGoals();
    emit newMatchname(match.m_name);
}

int TeskMatchLiveEdit::currentPeriod() const
{
    // checkedId is -1 when no button is checked, and HalfTime is used then.
    const int id = periodGroup->checkedId();
    return id < 0 ? TeskMatch::HalfTime : id;
}

TeskScoreBoard* TeskMatchLiveEdit::board(int index) const
{
    // An index out of range gives null, as does a board not yet created.
    return index >= 0 && index < boardCount ? boards[index].get() : nullptr;
}

bool TeskMatchLiveEdit::isShown(const QWidget* board)
{
    // A minimised board counts as hidden, so its toggle is shown off, and a click brings it back
    // with showNormal instead of hiding it.
    return board && board->isVisible() && !board->isMinimized();
}

void TeskMatchLiveEdit::newHalf(int which)
{
    showPeriod(which, true);
}

void TeskMatchLiveEdit::showPeriod(int which, bool seedScore)
{
    const QString name = TeskMatch::resultTypeName(which);
    periodTitle->setText(QStringLiteral("<h1>") + name);
    emit newHalf(name);
    // A period the user chooses starts from the score reached so far. Only
    // the working copy changes; the owner gets it with the next goal, save
    // or close. setResult refuses the final stage, so "final" seeds nothing.
    if (seedScore && match.goals1(which, false) < 0) {
        const QString seed = QStringLiteral("%1:%2").arg(match.goals1(which, true)).arg(match.goals2(which, true));
        match.setResult(seed, static_cast<TeskMatch::resultType>(which));
    }
    // All three clocks start again from their maximum for the new period.
    displayGoals();
    for (OlvinClock* clock : {playClock, injuryClock, breakClock})
        clock->resetClock();
}

void TeskMatchLiveEdit::displayGoals()
{
    const int period = currentPeriod();
    const int g1 = match.goals1(period, true);
    const int g2 = match.goals2(period, true);
    goals1Label->setText(QStringLiteral("<h1>%1").arg(g1));
    goals2Label->setText(QStringLiteral("<h1>%1").arg(g2));
    // Every redisplay also asks for a fresh ranking, and the owner answers with newGroupRanking or
    // newCompetitionRanking.
    emit newResult(g1, g2);
    emit requestRanking();
    for (int stage = 0; stage < periodCount; ++stage)
        periodScores[stage]->setText(match.resultText(stage));
}

// Changes one team's goals in the current period. The count never goes below zero: with 2:0, minus
// for team 2 still writes "2:0" and emits resultInput.
void TeskMatchLiveEdit::changeGoals(bool firstTeam, int delta)
{
    const int period = currentPeriod();
    int g1 = match.goals1(period, true);
    int g2 = match.goals2(period, true);
    int& changed = firstTeam ? g1 : g2;
    changed = qMax(0, changed + delta);
    // The final stage is computed, not stored: setResult leaves it alone.
    match.setResult(QStringLiteral("%1:%2").arg(g1).arg(g2), static_cast<TeskMatch::resultType>(period));
    displayGoals();
    emit resultInput(match);
}

void TeskMatchLiveEdit::incrementGoals1() { changeGoals(true, 1); }
void TeskMatchLiveEdit::decrementGoals1() { changeGoals(true, -1); }
void TeskMatchLiveEdit::incrementGoals2() { changeGoals(false, 1); }
void TeskMatchLiveEdit::decrementGoals2() { changeGoals(false, -1); }

void TeskMatchLiveEdit::updateConditions()
{
    condition1->writeTo(match);
    condition2->writeTo(match);
    displayGoals();
    emit resultInput(match);
}

bool TeskMatchLiveEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses that reach the editor itself are handled here. Everything else goes to the
    // base class.
    if (watched != this || event->type() != QEvent::KeyPress)
        return TeskMatchEditBase::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_F5:
    case Qt::Key_F9: {
        // F5 always counts for the team shown on the left.
        const bool firstTeam = (key->key() == Qt::Key_F5) != mirrored;
        // Only Shift alone counts down. Any other combination, Shift with Ctrl for instance,
        // counts up.
        const bool plus = key->modifiers() != Qt::ShiftModifier;
        debugPrintf("got goal key team=%d plus=%d\n", firstTeam ? 1 : 2, plus ? 1 : 0);
        if (firstTeam)
            plus ? incrementGoals1() : decrementGoals1();
        else
            plus ? incrementGoals2() : decrementGoals2();
        return true;
    }
    case Qt::Key_S:
    case Qt::Key_T:
        // S and T both start or stop only the play clock.
        playClock->startStop();
        return true;
    default:
        return TeskMatchEditBase::eventFilter(watched, event);
    }
}

// Exchanges the left and right widgets of one grid row about the separator. Rows without widgets,
// like the gap row, stay unchanged.
void TeskMatchLiveEdit::mirrorRow(int row)
{
    // A widget spanning columns 0 and 1 counts as the one of column 0 only.
    QLayoutItem* outerLeft = grid->itemAtPosition(row, teskmatchliveedit::LeftOuterColumn);
    QLayoutItem* outerRight = grid->itemAtPosition(row, teskmatchliveedit::RightOuterColumn);
    QLayoutItem* innerLeft = grid->itemAtPosition(row, teskmatchliveedit::LeftInnerColumn);
    QLayoutItem* innerRight = grid->itemAtPosition(row, teskmatchliveedit::RightInnerColumn);
    // itemAtPosition gives a spanning item for both of its columns. Setting the inner one to null
    // keeps the span from being moved twice.
    if (innerLeft == outerLeft)
        innerLeft = nullptr;
    if (innerRight == outerRight)
        innerRight = nullptr;

    auto exchange = [this, row](QLayoutItem* a, QLayoutItem* b) {
        // The pair is exchanged only when both sides hold a widget.
        if (!a || !b || !a->widget() || !b->widget())
            return;
        QWidget* widgetA = a->widget();
        QWidget* widgetB = b->widget();
        int r = 0, columnA = 0, columnB = 0, rowSpan = 0, spanA = 1, spanB = 1;
        grid->getItemPosition(grid->indexOf(widgetA), &r, &columnA, &rowSpan, &spanA);
        grid->getItemPosition(grid->indexOf(widgetB), &r, &columnB, &rowSpan, &spanB);
        const Qt::Alignment alignA = a->alignment();
        const Qt::Alignment alignB = b->alignment();
        grid->removeWidget(widgetA);
        grid->removeWidget(widgetB);
        // Mirrored about the separator column: a span keeps its width.
        grid->addWidget(widgetA, row, teskmatchliveedit::GridColumns - columnA - spanA, 1, spanA,
                        alignB);
        grid->addWidget(widgetB, row, teskmatchliveedit::GridColumns - columnB - spanB, 1, spanB,
                        alignA);
    };
    exchange(outerLeft, outerRight);
    exchange(innerLeft, innerRight);
}

void TeskMatchLiveEdit::swap()
{
    for (int row = teskmatchliveedit::firstMirroredRow; row <= teskmatchliveedit::lastMirroredRow;
         ++row)
        mirrorRow(row);
    // mirrored flips after the rows have moved. eventFilter reads it to map F5 and F9.
    mirrored = !mirrored;
    // Set through setToggleState, so checking the button does not emit its signals again.
    setToggleState(swapButton, mirrored);
    emit swapped(mirrored);
}

void TeskMatchLiveEdit::setToggleState(QToolButton* button, bool on)
{
    // The blocker keeps setChecked from emitting the button's signals.
    const QSignalBlocker blocker(button);
    button->setChecked(on);
    button->setIconSize(
        on ? QSize(teskmatchliveedit::activeIconSize, teskmatchliveedit::activeIconSize)
           : plainIconSize);
}

void TeskMatchLiveEdit::toggleScoreboard()
{
    int index = -1;
    for (int i = 0; i < boardCount; ++i) {
        if (sender() == boardToggles[i])
            index = i;
    }
    if (index < 0)
        return;
    // A visible, non-minimised board is hidden, not closed, and keeps its connections.
    if (isShown(boards[index].get())) {
        boards[index]->hide();
    } else {
        if (!boards[index]) {
            // A board is created on its first show, and its index gives the board number.
            boards[index] = std::make_unique<TeskScoreBoard>(index);
            // Owned by this dialog: closing must only hide it.
            boards[index]->setAttribute(Qt::WA_DeleteOnClose, false);
            MessageBoxPrompt::setBoxesGoTo(boards[index].get(), this);
            // Connected only once, when the board is created. Later shows reuse the connections.
            connectBoard(boards[index].get());
        }
        boards[index]->showNormal();
        boards[index]->activateWindow();
        boards[index]->raise();
    }
    // The toggles are brought in line at once, not only at the next timer tick.
    updateToggle();
}

void TeskMatchLiveEdit::connectBoard(TeskScoreBoard* board)
{
    // The board follows the play clock only. The injury and break clocks are not forwarded.
    connect(playClock, &OlvinClock::started, board, &TeskScoreBoard::startClock);
    connect(playClock, &OlvinClock::stopped, board, &TeskScoreBoard::stopClock);
    connect(playClock, &OlvinClock::reseted, board, &TeskScoreBoard::resetClock);
    connect(playClock, &OlvinClock::maxTime, board, &TeskScoreBoard::setMaxTime);
    board->setMaxTime(playClock->maximumSeconds());
    board->followClock(*playClock);

    connect(this, &TeskMatchLiveEdit::newTeams, board, &TeskScoreBoard::loadTeams);
    connect(this, &TeskMatchLiveEdit::newResult, board, &TeskScoreBoard::newResult);
    connect(this, qOverload<QString>(&TeskMatchLiveEdit::newHalf), board, &TeskScoreBoard::newHalf);
    connect(this, &TeskMatchLiveEdit::swapped, board, &TeskScoreBoard::swap);
    connect(this, &TeskMatchLiveEdit::newRanking, board, qOverload<QString, int>(&TeskScoreBoard::setRanking));
    connect(this, &TeskMatchLiveEdit::newMatchname, board, &TeskScoreBoard::setMatchname);

    // A new board gets the current state at once: goals, teams, period, mirroring and match name.
    // Other boards receive the same signals again.
    displayGoals();
    emit newTeams(match.teamName1(), match.teamName2(), match.teamLogoPicture(true), match.teamLogoPicture(false));
    emit newHalf(TeskMatch::resultTypeName(currentPeriod()));
    emit swapped(mirrored);
    // A request from the board goes out as the editor's own requestRanking.
    connect(board, &TeskScoreBoard::requestRanking, this, &TeskMatchLiveEdit::requestRanking);
    emit newMatchname(match.m_name);
}

void TeskMatchLiveEdit::updateToggle()
{
    for (int i = 0; i < boardCount; ++i)
        setToggleState(boardToggles[i], isShown(boards[i].get()));
}

void TeskMatchLiveEdit::forwardRanking(const TeskRankingList& ranking)
{
    // Only the last ranking is kept. Calls made before the timer fires replace it, and the timer
    // is not restarted.
    pendingRanking = ranking;
    if (!rankingTimer.isActive())
        rankingTimer.start();
}

void TeskMatchLiveEdit::sendRanking()
{
    QString html;
    const TeskRankingPoints noPoints;
    // The HTML is built for this match's two team ids, with an empty points object.
    pendingRanking.toHtml(html, match.teamId1(), match.teamId2(), &noPoints);
    emit newRanking(html, pendingRanking.size());
}

void TeskMatchLiveEdit::newGroupRanking(TeskRankingList ranking)
{
    // A ranking of the other kind is dropped, and pendingRanking is left unchanged.
    if (liveRankingMode == LiveRankingDayOrGroup)
        forwardRanking(ranking);
}

void TeskMatchLiveEdit::newCompetitionRanking(TeskRankingList ranking)
{
    if (liveRankingMode == LiveRankingCompetition)
        forwardRanking(ranking);
}

bool TeskMatchLiveEdit::confirmClose()
{
    // Writes the condition edits into the match before returning false.
    updateConditions();
    return false;
}

void TeskMatchLiveEdit::save()
{
    // The conditions are written first, so the base save stores them as well.
    updateConditions();
    TeskMatchEditBase::save();
}

void TeskMatchLiveEdit::closeBoards()
{
    // Minimised boards too: a board must not outlive its editor on the wall.
    for (const std::unique_ptr<TeskScoreBoard>& board : boards) {
        if (board)
            board->close();
    }
}

void TeskMatchLiveEdit::closeEvent(QCloseEvent* event)
{
    TeskMatchEditBase::closeEvent(event);
    // The boards are closed only when the base class accepted the close. The toggles are then
    // brought back in line.
    if (event->isAccepted()) {
        closeBoards();
        updateToggle();
    }
}
