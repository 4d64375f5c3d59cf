// The score board: its own stored font and colours per board index, the
// match name over the ranking, mirroring by the editor and by the board
// itself, the content split, full screen, the ranking type and the board's
// clock following the play clock.

#include "widgets/gemotextview.h"
#include "widgets/resizelabel.h"
#include "matchday/ui/clocktimesource.h"
#include "matchday/ui/liverankingmode.h"
#include "matchday/ui/teskscoreboard.h"

#include "../support/dialoganswerer.h"
#include "../support/testmain.h"

#include <QAction>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QTextEdit>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <memory>

using testsupport::DialogAnswerer;

namespace {

// A time source that stands still unless the test moves it; installed for
// its lifetime.
class StillTime : public ClockTimeSource
{
public:
    // Installs itself as the clock time source and keeps the one that was installed before, which
    // the destructor puts back.
    StillTime() : before(ClockTimeSource::install(this)) {}
    ~StillTime() override { ClockTimeSource::install(before); }
    qint64 now() const override { return ms; }
    // Milliseconds that now() returns; only the test moves it, as when it adds 30000 for thirty
    // seconds.
    qint64 ms = 1000000;

private:
    ClockTimeSource* before;
};

// The action of menu (searched through its submenus) with this text.
QAction* findAction(QMenu* menu, const QString& text)
{
    // Searches depth-first: each action's own text is checked before its submenu is searched, and
    // the first match wins; the result is null when no action anywhere has the text.
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction* found = findAction(action->menu(), text))
                return found;
        }
    }
    return nullptr;
}

QMenu* findMenu(QMenu* menu, const QString& title)
{
    QAction* action = findAction(menu, title);
    // Null both when no action has the title and when the action found has no submenu.
    return action ? action->menu() : nullptr;
}

ResizeLabel* label(const TeskScoreBoard& board, const char* name)
{
    // findChild searches every descendant by object name, so labels at any depth below the board
    // are found.
    return board.findChild<ResizeLabel*>(QString::fromLatin1(name));
}

QGridLayout* scoreGrid(const TeskScoreBoard& board)
{
    return board.findChild<QGridLayout*>(QStringLiteral("scoreGrid"));
}

// The name of the widget placed at (row, column) of the score grid.
QString nameAt(const TeskScoreBoard& board, int row, int column)
{
    // A widget spanning several cells is returned at each of them, which lets the mirror test see
    // a team label over two columns; an empty cell or a non-widget item gives an empty name.
    QLayoutItem* item = scoreGrid(board)->itemAtPosition(row, column);
    return item && item->widget() ? item->widget()->objectName() : QString();
}

Qt::Alignment alignmentOf(const TeskScoreBoard& board, const char* name)
{
    QGridLayout* grid = scoreGrid(board);
    const int i = grid->indexOf(label(board, name));
    // An empty alignment when the label is not in the grid.
    return i < 0 ? Qt::Alignment() : grid->itemAt(i)->alignment();
}

QColor windowColor(const QWidget& w)
{
    // The colour of the board's background role in the Active group, which is what a background
    // choice changes.
    return w.palette().color(QPalette::Active, w.backgroundRole());
}

// Picks color in the next colour dialog, or cancels it for an invalid one.
void answerColor(DialogAnswerer& answerer, const QColor& color)
{
    answerer.handleNext([color](QWidget* dialog) {
        auto* colors = qobject_cast<QColorDialog*>(dialog);
        QVERIFY(colors);
        // An invalid colour cancels the dialog, so tests can check that a cancel changes nothing.
        if (!color.isValid()) {
            colors->reject();
            return;
        }
        colors->setCurrentColor(color);
        colors->accept();
    });
}

} // namespace

class TestScoreBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The organisation and application names decide where QSettings() stores, for the board
        // and for the test alike.
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("scoreboard-test"));
        // Everything lands in the test's own HOME, never the user's store.
        QVERIFY(QSettings().fileName().startsWith(testsupport::homePath()));
    }

    void init()
    {
        // Cleared before each test, so stored colours and fonts cannot carry over; the ranking
        // type is a shared global and is reset too.
        QSettings().clear();
        liveRankingMode = LiveRankingCompetition;
    }

    void boardsKeepTheirOwnColours()
    {
        DialogAnswerer answerer;
        // Read from a temporary board 0 before anything is stored, so it gives the standard
        // palette.
        const QColor standard = windowColor(TeskScoreBoard(0));
        {
            // Board 1 lives in its own scope, so the stored values below are read after it is
            // gone.
            TeskScoreBoard board1(1);
            // Each answer is queued before the call that opens its dialog.
            answerColor(answerer, QColor(Qt::yellow));
            board1.selectBackground();
            answerColor(answerer, QColor(Qt::blue));
            board1.selectForeground();
            QCOMPARE(windowColor(board1), QColor(Qt::yellow));
            // The background also sets Base, and the foreground also sets Text in the Inactive
            // group, so both roles follow one choice.
            QCOMPARE(board1.palette().color(QPalette::Active, QPalette::Base), QColor(Qt::yellow));
            QCOMPARE(board1.palette().color(QPalette::Active, board1.foregroundRole()),
                     QColor(Qt::blue));
            QCOMPARE(board1.palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::blue));
        }
        QSettings settings;
        // Board 1 stores under keys ending in its index, and the keys without an index must stay
        // absent.
        QCOMPARE(settings.value(QStringLiteral("BgColor1")).value<QColor>(), QColor(Qt::yellow));
        QCOMPARE(settings.value(QStringLiteral("FgColor1")).value<QColor>(), QColor(Qt::blue));
        QVERIFY(!settings.contains(QStringLiteral("BgColor")));
        QVERIFY(!settings.contains(QStringLiteral("FgColor")));

        // A new board 1 starts with its stored colours, board 0 does not.
        TeskScoreBoard again1(1);
        QCOMPARE(windowColor(again1), QColor(Qt::yellow));
        QCOMPARE(again1.palette().color(QPalette::Active, again1.foregroundRole()),
                 QColor(Qt::blue));
        TeskScoreBoard board0(0);
        QCOMPARE(windowColor(board0), standard);

        // Board 0's own choice does not reach board 1.
        answerColor(answerer, QColor(Qt::green));
        board0.selectBackground();
        // A fresh board 0 picks up green from the store, while a fresh board 1 is still yellow.
        QCOMPARE(windowColor(TeskScoreBoard(0)), QColor(Qt::green));
        QCOMPARE(windowColor(TeskScoreBoard(1)), QColor(Qt::yellow));
        // Every queued answer was used, so each dialog did open.
        QCOMPARE(answerer.pending(), 0);
    }

    void cancelledColourDialogChangesNothing()
    {
        DialogAnswerer answerer;
        TeskScoreBoard board(0);
        // The palette before any dialog; both cancelled choices must leave it and the store as
        // they were.
        const QPalette before = board.palette();
        answerColor(answerer, QColor());
        board.selectBackground();
        answerColor(answerer, QColor());
        board.selectForeground();
        QCOMPARE(board.palette(), before);
        QVERIFY(!QSettings().contains(QStringLiteral("BgColor")));
        QVERIFY(!QSettings().contains(QStringLiteral("FgColor")));
    }

    void resetReturnsStandardColours()
    {
        DialogAnswerer answerer;
        TeskScoreBoard board(1);
        // Taken from a fresh board 1 while nothing is stored, as the standard to compare with
        // after the reset.
        const QColor standard = windowColor(TeskScoreBoard(1));
        answerColor(answerer, QColor(Qt::yellow));
        board.selectBackground();
        answerColor(answerer, QColor(Qt::blue));
        board.selectForeground();
        QCOMPARE(windowColor(board), QColor(Qt::yellow));

        QAction* reset = findAction(board.contextMenu(), QStringLiteral("zurücksetzen"));
        QVERIFY(reset);
        // Resetting brings back the standard palette on this board and in the store, since a new
        // board 1 shows it too; the font also returns to the application font.
        reset->trigger();
        QCOMPARE(windowColor(board), standard);
        QCOMPARE(windowColor(TeskScoreBoard(1)), standard);
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::WindowText})
            QCOMPARE(board.palette().color(QPalette::Active, role),
                     TeskScoreBoard(1).palette().color(QPalette::Active, role));
        QCOMPARE(TeskScoreBoard(1).font().key(), QApplication::font().key());
    }

    // The stored font must come back as the font chosen, whatever form an
    // older program version stored it in.
    void storedFontReadsBackAsSameFont_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pointSize");
        // Three stored forms: a plain family name, which keeps QFont()'s default point size, a
        // QFont value, and the text of QFont::toString().
        QTest::newRow("family name") << QVariant(QStringLiteral("Some Family")) << "Some Family"
                                     << QFont().pointSize();
        QTest::newRow("font object") << QVariant(QFont(QStringLiteral("Other Family"), 31))
                                     << "Other Family" << 31;
        QTest::newRow("font text") << QVariant(QFont(QStringLiteral("Third"), 17).toString())
                                   << "Third" << 17;
    }

    void storedFontReadsBackAsSameFont()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, family);
        QFETCH(int, pointSize);
        // Written under board 1's key before the board is built, so the constructor reads it;
        // board 0 must not pick it up.
        QSettings().setValue(QStringLiteral("Font1"), stored);
        TeskScoreBoard board(1);
        QCOMPARE(board.font().family(), family);
        QCOMPARE(board.font().pointSize(), pointSize);
        QCOMPARE(TeskScoreBoard(0).font().key(), QApplication::font().key());
    }

    void chosenFontIsKeptPerBoard()
    {
        TeskScoreBoard board(0);
        // The actions of the Schrift submenu carry family names as their texts; choosing one sets
        // that family.
        QMenu* fonts = findMenu(board.contextMenu(), QStringLiteral("Schrift"));
        QVERIFY(fonts);
        QVERIFY(!fonts->actions().isEmpty());
        QAction* chosen = fonts->actions().last();
        chosen->trigger();
        QCOMPARE(board.font().family(), chosen->text());

        // The choice is stored for board 0 only: a new board 0 gets it, and a new board 1 keeps
        // the application font.
        TeskScoreBoard again(0);
        QCOMPARE(again.font().key(), board.font().key());
        QCOMPARE(TeskScoreBoard(1).font().key(), QApplication::font().key());

        // No action: nothing changes.
        board.selectFont(nullptr);
        QCOMPARE(board.font().family(), chosen->text());
    }

    void feedFromTheEditor()
    {
        TeskScoreBoard board(0);
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(Qt::red);
        // A null image for the second team leaves logo2Label without an image, while the first
        // logo shows.
        board.newTeams(QStringLiteral("RV Alpha"), QStringLiteral("RSV Beta"), logo, QImage());
        board.newResult(12, 0);
        board.newHalf(QStringLiteral("2. Halbzeit"));
        QCOMPARE(label(board, "team1Label")->text(), QStringLiteral("RV Alpha"));
        QCOMPARE(label(board, "team2Label")->text(), QStringLiteral("RSV Beta"));
        QCOMPARE(label(board, "goals1Label")->text(), QStringLiteral("12"));
        QCOMPARE(label(board, "goals2Label")->text(), QStringLiteral("0"));
        QCOMPARE(label(board, "halfLabel")->text(), QStringLiteral("2. Halbzeit"));
        QVERIFY(!label(board, "logo1Label")->shownImage().isNull());
        QVERIFY(label(board, "logo2Label")->shownImage().isNull());
    }

    void frameAndWrapOptions()
    {
        TeskScoreBoard board(0);
        QAction* frame = findAction(board.contextMenu(), QStringLiteral("Logos mit Rahmen"));
        QAction* wrap = findAction(board.contextMenu(), QStringLiteral("Teamnamen mehrzeilig"));
        QVERIFY(frame && wrap);
        // Defaults are logos without a frame and team names that wrap.
        QVERIFY(!frame->isChecked() && wrap->isChecked());
        QVERIFY(label(board, "team1Label")->wordWrap());
        // setChecked alone is enough to reach the labels; a framed logo gets a plain box.
        frame->setChecked(true);
        for (const char* name : {"logo1Label", "logo2Label"}) {
            QCOMPARE(label(board, name)->frameShape(), QFrame::Box);
            QCOMPARE(label(board, name)->frameShadow(), QFrame::Plain);
        }
        wrap->setChecked(false);
        QVERIFY(!label(board, "team1Label")->wordWrap());
        QVERIFY(!label(board, "team2Label")->wordWrap());
        frame->setChecked(false);
        QCOMPARE(label(board, "logo2Label")->frameShape(), QFrame::NoFrame);
    }

    // The board's clock counts down from the play clock's maximum.
    void clockFollowsThePlayClock()
    {
        // Created before the board, so the board's clock reads this still time from the start.
        StillTime time;
        TeskScoreBoard board(0);
        ResizeLabel* clock = label(board, "clockLabel");
        board.setMaxTime(6);
        // With a maximum of 6 and 72 started, the expected display is 6:00 minus 1:12, which is
        // 4:48; the regex accepts a space or a colon between minutes and seconds.
        board.startClock(72);
        // The separator blinks while the clock runs.
        QVERIFY2(QRegularExpression(QStringLiteral("^4[ :]48$")).match(clock->text()).hasMatch(),
                 qPrintable(clock->text()));
        // Thirty more seconds: 288 minus 30 is 258 seconds, so stopClock leaves 4:18.
        time.ms += 30000;
        board.stopClock();
        QCOMPARE(clock->text(), QStringLiteral("4:18"));
        // Reset shows the full maximum, 6:00.
        board.resetClock();
        QCOMPARE(clock->text(), QStringLiteral("6:00"));
    }

    // A goal changes one label; the labels around it move as the score
    // grid lays out again, but fit their text only when it changed.
    void goalRefitsOnlyTheChangedLabel_data()
    {
        QTest::addColumn<int>("goals1");
        // 3 has as many digits as the 2 shown before, 10 has one more.
        QTest::newRow("same width") << 3;
        QTest::newRow("wider score") << 10;
    }
    void goalRefitsOnlyTheChangedLabel()
    {
        QFETCH(int, goals1);
        TeskScoreBoard board(0);
        QImage logo(200, 100, QImage::Format_RGB32);
        logo.fill(Qt::red);
        board.newTeams(QStringLiteral("RV Alpha"), QStringLiteral("RSV Beta"), logo, QImage());
        board.newResult(2, 0);
        // Match names off, so the ranking text reaches the pane.
        board.enableMatchName(false);
        board.setRanking(QStringLiteral("<table width=\"100%\"><tr><td>1.</td><td>RV Alpha</td><td>3</td></tr>"
                                        "<tr><td>2.</td><td>RSV Beta</td><td>0</td></tr></table>"), 2);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const QList<ResizeLabel*> labels = board.findChildren<ResizeLabel*>();
        // Counts text and image fittings per label name; a rise means that label was fitted again.
        auto fittings = [&labels] {
            QMap<QString, int> counts;
            for (const ResizeLabel* each : labels)
                counts[each->objectName()] = each->textFittings() + each->imageFittings();
            return counts;
        };
        // The split the board applies shortly after it opens, at once;
        // then every pending layout runs until nothing is refitted.
        board.setContent();
        QMap<QString, int> before;
        // Runs at most 20 rounds of posted events and stops once a round changes no count; the
        // compare below fails if fittings still change after that.
        for (int round = 0; round < 20 && before != fittings(); ++round) {
            before = fittings();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(fittings(), before);

        // The ranking pane is not measured again for a goal either.
        auto* view = board.findChild<GemoTextView*>(QStringLiteral("rankingView"));
        QVERIFY(view);
        // Baseline of font searches on the ranking view; the pane must already have been measured
        // once.
        const int searches = view->fontSearches();
        QVERIFY(searches > 0);

        board.newResult(goals1, 0);
        QCOMPARE(label(board, "goals1Label")->text(), QString::number(goals1));
        // Posted events are delivered and the board is painted at once, so any refit a goal causes
        // has happened before the counts are read.
        QCoreApplication::sendPostedEvents();
        board.repaint();
        QCOMPARE(view->fontSearches(), searches);
        QMap<QString, int> after = fittings();
        // Only goals1Label is fitted again; every other label's count must equal its settled
        // value.
        QVERIFY(after.value(QStringLiteral("goals1Label")) > before.value(QStringLiteral("goals1Label")));
        after.remove(QStringLiteral("goals1Label"));
        before.remove(QStringLiteral("goals1Label"));
        QCOMPARE(after, before);
    }

    // The ranking after a goal is painted at once at the pane's last size;
    // its size is checked after that paint and changes only where the
    // ranking's shape did.
    void rankingIsShownBeforeItsSizeIsChecked()
    {
        // Builds rows numbered team names, each with points minus its place; for example, 3 rows
        // at 9 give 8, 7 and 6.
        const auto ranking = [](int rows, int points) {
            QString text = QStringLiteral("<table width=\"100%\">");
            for (int i = 1; i <= rows; ++i)
                text += QStringLiteral("<tr><td>%1.</td><td>RSV Waldrems %1</td><td>%2</td></tr>")
                            .arg(i).arg(points - i);
            return text + QStringLiteral("</table>");
        };
        TeskScoreBoard board(0);
        board.resize(800, 600);
        board.enableMatchName(false);
        board.setRanking(ranking(3, 9), 3);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        board.setContent();
        auto* view = board.findChild<GemoTextView*>(QStringLiteral("rankingView"));
        QVERIFY(view);
        // Waits until the pane is visible and its first size check is done.
        QTRY_VERIFY(view->isVisible() && !view->fontCheckPending());
        // The split applied above refits the pane to its box.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTRY_VERIFY(!view->fontCheckPending());
        const QTextDocument* shown = view->document();
        // The settled point size and search count that every later step compares with.
        const int size = shown->defaultFont().pointSize();
        const int searches = view->fontSearches();

        // New points: shown at once, checked after the paint, kept.
        board.setRanking(ranking(3, 10), 3);
        // Right after the change the new text is already shown at the old size, the check is only
        // pending, and no search has run yet.
        QCOMPARE(view->document()->defaultFont().pointSize(), size);
        QVERIFY(view->toPlainText().contains(QStringLiteral("RSV Waldrems 1")));
        QVERIFY(view->fontCheckPending());
        QCOMPARE(view->fontSearches(), searches);
        // The paint lets the pending check run: one more search, the same document object and the
        // same size, since three rows fit as before.
        board.repaint();
        QTRY_VERIFY(!view->fontCheckPending());
        QCOMPARE(view->fontSearches(), searches + 1);
        QCOMPARE(view->document(), shown);
        QCOMPARE(view->document()->defaultFont().pointSize(), size);

        // A ranking of many more teams ends smaller, within the pane.
        board.setRanking(ranking(16, 20), 16);
        // Sixteen rows first show at the old size; once the check has run, the font is smaller and
        // the document ends at least 15 pixels above the view's height.
        QCOMPARE(view->document()->defaultFont().pointSize(), size);
        QTRY_VERIFY(!view->fontCheckPending());
        QVERIFY(view->document()->defaultFont().pointSize() < size);
        QVERIFY(view->document()->size().height() <= view->height() - 15);
    }

    void sameRankingIsNotLaidOutAgain()
    {
        TeskScoreBoard board(0);
        auto* view = board.findChild<GemoTextView*>(QStringLiteral("rankingView"));
        QVERIFY(view);
        board.enableMatchName(false);
        const QString ranking = QStringLiteral("<table><tr><td>1.</td><td>Alpha</td><td>3</td></tr></table>");
        // The same text again, with or without the count, must not set the view's text again.
        board.setRanking(ranking, 1);
        // textChanged counts each time the view's text is set.
        QSignalSpy laidOut(view, &QTextEdit::textChanged);
        board.setRanking(ranking, 1);
        board.setRanking(ranking);
        QCOMPARE(laidOut.count(), 0);
        // A copy with 3 replaced by 4 is a real change, so it is laid out.
        board.setRanking(QString(ranking).replace(QLatin1Char('3'), QLatin1Char('4')), 1);
        QVERIFY(laidOut.count() > 0);
        QVERIFY(view->toPlainText().contains(QLatin1Char('4')));

        // The match name in between is a change of what the pane shows.
        board.enableMatchName(true);
        board.setMatchname(QStringLiteral("Spiel 9"));
        QVERIFY(view->toPlainText().contains(QStringLiteral("Spiel 9")));
        // After a name was shown and then cleared, the earlier ranking text must be shown again
        // instead of being skipped as unchanged.
        board.setMatchname(QString());
        board.setRanking(ranking, 1);
        QVERIFY(view->toPlainText().contains(QLatin1Char('3')));
    }

    void matchNameHidesTheRanking()
    {
        TeskScoreBoard board(0);
        auto* view = board.findChild<GemoTextView*>(QStringLiteral("rankingView"));
        QVERIFY(view);
        QSignalSpy requests(&board, &TeskScoreBoard::requestRanking);
        // Match names are on by default.
        QVERIFY(board.isMatchNameEnabled());

        board.setMatchname(QStringLiteral("Spiel 7"));
        QVERIFY(view->toPlainText().contains(QStringLiteral("Spiel 7")));
        // A match name is shown centred.
        QCOMPARE(view->alignment(), Qt::AlignHCenter);
        board.setRanking(QStringLiteral("<p>1. Alpha</p>"), 1);
        // While a name is shown, an incoming ranking is not displayed and no ranking is requested.
        QVERIFY(!view->toPlainText().contains(QStringLiteral("Alpha")));
        QCOMPARE(requests.count(), 0);

        // Unchecking "Spielname" asks for the ranking, which is then shown.
        QAction* name = findAction(board.contextMenu(), QStringLiteral("Spielname"));
        QVERIFY(name && name->isChecked());
        name->setChecked(false);
        // requestRanking fires once, and the ranking set after it fills the whole pane.
        QCOMPARE(requests.count(), 1);
        board.setRanking(QStringLiteral("<p>1. Alpha</p>"), 1);
        QCOMPARE(view->toPlainText(), QStringLiteral("1. Alpha"));

        // Checking it again shows the name at once.
        name->setChecked(true);
        QVERIFY(view->toPlainText().contains(QStringLiteral("Spiel 7")));

        // Without a name the ranking is asked for and shown.
        board.setMatchname(QString());
        // Clearing the name while names are on requests the ranking again; here it is set without
        // a count.
        QCOMPARE(requests.count(), 2);
        board.setRanking(QStringLiteral("<p>1. Beta</p>"));
        QCOMPARE(view->toPlainText(), QStringLiteral("1. Beta"));
    }

    void mirrorLocallyAndByTheEditor()
    {
        TeskScoreBoard board0(0);
        TeskScoreBoard board1(1);
        QAction* localSwap = findAction(board1.contextMenu(), QStringLiteral("Fläche tauschen"));
        // Board 1's local option is checkable and starts unchecked.
        QVERIFY(localSwap && localSwap->isCheckable() && !localSwap->isChecked());

        // "Fläche tauschen" on board 1 while the editor is not mirrored.
        board0.swap(false);
        board1.swap(false);
        localSwap->setChecked(true);
        // team2Label spans columns 0 and 1, and team1Label starts at column 3, with the dash
        // between them; the second row runs logo, goals, colon, goals, logo with team 2 on the
        // left.
        QCOMPARE(nameAt(board1, 0, 0), QStringLiteral("team2Label"));
        QCOMPARE(nameAt(board1, 0, 1), QStringLiteral("team2Label"));
        QCOMPARE(nameAt(board1, 0, 3), QStringLiteral("team1Label"));
        QCOMPARE(nameAt(board1, 1, 0), QStringLiteral("logo2Label"));
        QCOMPARE(nameAt(board1, 1, 1), QStringLiteral("goals2Label"));
        QCOMPARE(nameAt(board1, 1, 2), QStringLiteral("colonLabel"));
        QCOMPARE(nameAt(board1, 1, 3), QStringLiteral("goals1Label"));
        QCOMPARE(nameAt(board1, 1, 4), QStringLiteral("logo1Label"));
        QCOMPARE(nameAt(board1, 0, 2), QStringLiteral("dashLabel"));
        // The team name on the left aligns right and the goals on the right align left, whichever
        // team is there.
        QCOMPARE(alignmentOf(board1, "team2Label"), Qt::AlignRight);
        QCOMPARE(alignmentOf(board1, "goals1Label"), Qt::AlignLeft);
        QCOMPARE(nameAt(board0, 0, 0), QStringLiteral("team1Label"));

        // The editor mirrors: board 1 turns back, board 0 turns.
        board0.swap(true);
        board1.swap(true);
        // Local option on and editor mirrored cancel out: board 1 is back to team 1 on the left,
        // while board 0, mirrored only by the editor, has team 2 there.
        QCOMPARE(nameAt(board1, 0, 0), QStringLiteral("team1Label"));
        QCOMPARE(nameAt(board1, 1, 1), QStringLiteral("goals1Label"));
        QCOMPARE(alignmentOf(board1, "team1Label"), Qt::AlignRight);
        QCOMPARE(nameAt(board0, 0, 0), QStringLiteral("team2Label"));
        QCOMPARE(nameAt(board0, 1, 4), QStringLiteral("logo1Label"));

        // The same state again changes nothing; unchecking follows the editor.
        board1.swap(true);
        QCOMPARE(nameAt(board1, 0, 0), QStringLiteral("team1Label"));
        localSwap->setChecked(false);
        QCOMPARE(nameAt(board1, 0, 0), QStringLiteral("team2Label"));
        board1.swap(false);
        QCOMPARE(nameAt(board1, 0, 0), QStringLiteral("team1Label"));
        // Back to normal: goals2Label sits at column 3, and team1Label on the left still aligns
        // right.
        QCOMPARE(nameAt(board1, 1, 3), QStringLiteral("goals2Label"));
        QCOMPARE(alignmentOf(board1, "team1Label"), Qt::AlignRight);
        QCOMPARE(alignmentOf(board1, "team2Label"), Qt::AlignLeft);
    }

    void contentSplit_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("topTenths");
        // Tenths of the total height that go to the top pane: 6, 10 or 0.
        QTest::newRow("score and ranking") << "Spiel + Rangliste" << 6;
        QTest::newRow("score only") << "nur akt. Spiel" << 10;
        QTest::newRow("ranking only") << "nur Rangliste" << 0;
    }

    void contentSplit()
    {
        QFETCH(QString, choice);
        QFETCH(int, topTenths);
        TeskScoreBoard board(0);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        auto* splitter = board.findChild<QSplitter*>(QStringLiteral("splitter"));
        QVERIFY(splitter);
        // The board splits itself 60:40 once it is laid out.
        QTRY_VERIFY(splitter->sizes().value(1) > 0
                    && splitter->sizes().value(0) * 10 / 6 - splitter->sizes().value(1) * 10 / 4
                           <= 10);
        QAction* action = findAction(board.contextMenu(), choice);
        QVERIFY(action);
        // Start from another split so the choice shows.
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        // A third at the top matches none of the three choices, so each choice must move the
        // split.
        splitter->setSizes({total / 3, total - total / 3});
        action->trigger();
        const QList<int> sizes = splitter->sizes();
        QCOMPARE(sizes.value(0) + sizes.value(1), total);
        // The sum stays the same, and the top gets total times tenths over ten.
        QCOMPARE(sizes.value(0), total * topTenths / 10);
    }

    void topPaneSizeKeepsUnknownChoices()
    {
        // 999 times 6 over 10 is 599.4, cut to 599; the unknown choices 3 and -1 return the last
        // argument, 5, unchanged.
        QCOMPARE(TeskScoreBoard::topPaneSize(TeskScoreBoard::ScoreAndRanking, 999, 5), 599);
        QCOMPARE(TeskScoreBoard::topPaneSize(3, 999, 5), 5);
        QCOMPARE(TeskScoreBoard::topPaneSize(-1, 999, 5), 5);
    }

    void fullScreenAndEscape()
    {
        TeskScoreBoard board(0);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        const Qt::WindowStates normal = board.windowState();
        // Escape on a window that is not full screen changes nothing.
        QTest::keyClick(&board, Qt::Key_Escape);
        QCOMPARE(board.windowState(), normal);

        // Ctrl+F works on the board itself, not only in the menu.
        QAction* fullScreen = nullptr;
        // The Ctrl+F action is looked for among the board's own actions, where its shortcut works
        // without the menu; the same action must also be in the context menu.
        for (QAction* action : board.actions()) {
            if (action->shortcut() == QKeySequence(Qt::CTRL + Qt::Key_F))
                fullScreen = action;
        }
        QVERIFY(fullScreen);
        QVERIFY(board.contextMenu()->actions().contains(fullScreen));
        fullScreen->trigger();
        // Window state changes are waited for with QTRY, since they may arrive after the call
        // returns.
        QTRY_VERIFY(board.isFullScreen());
        QTest::keyClick(&board, Qt::Key_Escape);
        QTRY_VERIFY(!board.isFullScreen());
        // toggleFullScreen flips the state each time it is called.
        board.toggleFullScreen();
        QTRY_VERIFY(board.isFullScreen());
        board.toggleFullScreen();
        QTRY_VERIFY(!board.isFullScreen());
    }

    void rankingTypeIsShared()
    {
        TeskScoreBoard board0(0);
        TeskScoreBoard board1(1);
        QSignalSpy requests(&board1, &TeskScoreBoard::requestRanking);
        QAction* dayRanking =
            findAction(board1.contextMenu(), QStringLiteral("Tages-/Gruppenrangliste"));
        QVERIFY(dayRanking);
        dayRanking->trigger();
        // The choice sets the shared liveRankingMode and emits requestRanking once.
        QCOMPARE(liveRankingMode, LiveRankingDayOrGroup);
        QCOMPARE(requests.count(), 1);

        // Board 0's menu, opened later, shows the shared choice.
        board0.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board0));
        QAction* competition = findAction(board0.contextMenu(), QStringLiteral("Gesamtrangliste"));
        QAction* day = findAction(board0.contextMenu(), QStringLiteral("Tages-/Gruppenrangliste"));
        QVERIFY(competition && day);
        // Before its menu opens, board 0's action is not checked; while the menu is up, it must
        // show the shared choice.
        QVERIFY(!day->isChecked());
        MenuState state = openMenu(board0);
        QVERIFY(state.shown);
        QVERIFY(state.checked.contains(day) && !state.checked.contains(competition));
        QVERIFY(state.enabled.contains(day));

        // Without the ranking pane the ranking type cannot be chosen.
        QAction* scoreOnly = findAction(board0.contextMenu(), QStringLiteral("nur akt. Spiel"));
        QVERIFY(scoreOnly);
        scoreOnly->trigger();
        state = openMenu(board0);
        QVERIFY(state.shown);
        // With only the score shown, both ranking types are disabled in the open menu, and the
        // shared mode keeps its value.
        QVERIFY(!state.enabled.contains(day) && !state.enabled.contains(competition));
        QCOMPARE(liveRankingMode, LiveRankingDayOrGroup);
    }

    // An owner may hold the board; it stays a window of its own.
    void ownedBoardIsAWindow()
    {
        QWidget owner;
        // QPointer, because the owner deletes the board when the owner goes.
        QPointer<TeskScoreBoard> board = new TeskScoreBoard(1, &owner);
        // Although it has a parent, the board is a top-level window and shows while its owner
        // stays hidden.
        QVERIFY(board->isWindow());
        QCOMPARE(board->boardIndex(), 1);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board));
        QVERIFY(!owner.isVisible());
    }

private:
    // What openMenu saw: whether the menu was up, and which of the two ranking-type actions were
    // checked and enabled at that moment.
    struct MenuState
    {
        bool shown = false;
        QList<QAction*> checked;
        QList<QAction*> enabled;
    };

    // Sends a context-menu event and records the ranking-type actions
    // while the menu is up, then closes it.
    MenuState openMenu(TeskScoreBoard& board)
    {
        MenuState state;
        QMenu* menu = board.contextMenu();
        // Looked up before the menu opens and compared by identity while it is up.
        const QList<QAction*> types = {
            findAction(menu, QStringLiteral("Gesamtrangliste")),
            findAction(menu, QStringLiteral("Tages-/Gruppenrangliste"))};
        QTimer closer;
        // The menu is the context object, so the connection ends if the menu is destroyed; the
        // lambda records the state once the menu is visible and then closes the menu so the event
        // can return.
        connect(&closer, &QTimer::timeout, menu, [&] {
            // Ticks before the menu is visible are skipped.
            if (!menu->isVisible())
                return;
            state.shown = true;
            for (QAction* action : types) {
                if (action->isChecked())
                    state.checked.append(action);
                if (action->isEnabled())
                    state.enabled.append(action);
            }
            closer.stop();
            menu->close();
        });
        closer.start(10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                board.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&board, &event);
        // An event the board did not accept counts as no menu shown.
        if (!event.isAccepted())
            state.shown = false;
        return state;
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestScoreBoard>(argc, argv);
}

#include "test_scoreboard.moc"
