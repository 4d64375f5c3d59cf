// The match-group panel as the hub of a group's results: typed results,
// results saved by an editor (and a store that fails), symbolic teams
// resolved from the preliminary round, and an updated group taken over.

#include "dialoganswerer.h"
#include "matchtablefixture.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskrankinglist.h"
#include "matchday/ui/teskmatchedit.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchtable.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>
#include <QSignalSpy>

// Tests of TeskMatchGroupEdit. Most tests open a test database through the matchtable fixture,
// name team slots in a competition and build a group whose matches refer to those slots by
// negative numbers. They then drive the panel through typed results (resultInput), the editor
// (requestEditor, openEditor, save), updateTeams and applyUpdate. Each test checks panel.group(),
// the matchesChanged, forwardResult and newGroupRanking signals, what reached the database, and
// the dialog texts recorded by DialogAnswerer. The metatype declared here, registered in
// initTestCase, lets QSignalSpy record TeskMatch arguments, which the tests read back with
// value<TeskMatch>().
Q_DECLARE_METATYPE(TeskMatch)

namespace {

// Builds a match with the given number and no result; team1 and team2 are set directly as
// references to the slots that nameSlots named.
TeskMatch makeMatch(TeskCompetition* competition, int number, int team1, int team2)
{
    TeskMatch match(nullptr, number);
    match.setCompetition(competition);
    match.m_team1 = team1;
    match.m_team2 = team2;
    return match;
}

// Three matches, numbered 1 to 3, pair each of slots 1, 2 and 3 with each other exactly once, so
// index 1 is match 2 (slot 2 against slot 3).
TeskMatchGroup roundRobin(TeskCompetition* competition)
{
    TeskMatchGroup group(QStringLiteral("Gruppe A"));
    group.addMatch(makeMatch(competition, 1, -1, -2));
    group.addMatch(makeMatch(competition, 2, -2, -3));
    group.addMatch(makeMatch(competition, 3, -3, -1));
    return group;
}

// A group of the preliminary day whose ranking has `teams` entries: the
// first slot wins every match, the last slot is second (it scores most
// against it), the slot after the first is last.
TeskMatchGroup playedGroup(TeskCompetition* competition, int firstNumber, int firstSlot, int teams)
{
    TeskMatchGroup group;
    int number = firstNumber;
    // Produces teams - 1 matches, and firstSlot is team1 in each of them.
    for (int other = 1; other < teams; ++other) {
        TeskMatch match = makeMatch(competition, number++, -firstSlot, -(firstSlot + other));
        // With firstSlot 1 and teams 3 this gives 1 against 2 at "5:0" and 1 against 3 at "5:1".
        // Slot 3 then has one goal and slot 2 none, which puts slot 3 second and slot 2 last.
        match.setResult(QStringLiteral("5:%1").arg(other - 1), TeskMatch::EndRegular);
        group.addMatch(match);
    }
    return group;
}

// Returns the first label whose text has the prefix, or nullptr. Callers wrap it in QVERIFY to
// check that a count is shown.
QLabel* labelStartingWith(QWidget* panel, const QString& start)
{
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (label->text().startsWith(start))
            return label;
    }
    return nullptr;
}

} // namespace

class TestMatchGroupEdit : public QObject
{
    Q_OBJECT

private slots:
    // Without this registration QSignalSpy cannot record TeskMatch arguments of forwardResult and
    // newGroupRanking.
    void initTestCase() { qRegisterMetaType<TeskMatch>(); }
    void typedResult_data();
    void typedResult();
    void typedResultAfterOverTimeOpensEditor();
    void editorResultIsStored();
    void failedStoreKeepsResultInEditor();
    void updateTeamsResolvesEachGroupByItsOwnCode();
    void updateTeamsWaitsForFrozenPreliminaryRound();
    void loserIsResolvedOnceItsMatchHasAResult();
    void applyUpdateOnEmptyGroupGivesMatchesTheCompetition();
    void applyUpdateWithoutDifferenceShowsNoDialog();
    void dateFieldShowsOnlyTheGroupsDate_data();
    void dateFieldShowsOnlyTheGroupsDate();
};

void TestMatchGroupEdit::typedResult_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("goals1");
    QTest::addColumn<int>("goals2");
    QTest::newRow("result") << QStringLiteral("3:2") << true << 3 << 2;
    QTest::newRow("blanks around numbers") << QStringLiteral(" 4 : 0 ") << true << 4 << 0;
    // An empty text takes the match's result away, so both goals read -1, and it still counts as
    // taken: both signals fire.
    QTest::newRow("empty text takes the result back") << QString() << true << -1 << -1;
    QTest::newRow("single number") << QStringLiteral("3") << false << 1 << 1;
    QTest::newRow("missing second number") << QStringLiteral("3:") << false << 1 << 1;
    QTest::newRow("three parts") << QStringLiteral("1:2:3") << false << 1 << 1;
    QTest::newRow("letters") << QStringLiteral("a:b") << false << 1 << 1;
    QTest::newRow("negative") << QStringLiteral("-1:2") << false << 1 << 1;
}

void TestMatchGroupEdit::typedResult()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(int, goals1);
    QFETCH(int, goals2);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    TeskMatchGroup group = roundRobin(&competition);
    // Match index 1 gets 1:1 first, so a rejected text can be told apart from one that clears the
    // result.
    group.m_matchList[1].setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);

    TeskMatchGroupEdit panel(nullptr, group, 1, TeskMatchGroupEdit::Current);
    QSignalSpy changed(&panel, &TeskMatchGroupEdit::matchesChanged);
    QSignalSpy forwarded(&panel, &TeskMatchGroupEdit::forwardResult);
    // Sends the text as if it had been typed into the result cell of row 1.
    panel.resultInput(1, text);

    const TeskMatch after = panel.group().m_matchList.at(1);
    QCOMPARE(after.goals1(TeskMatch::EndRegular, false), goals1);
    QCOMPARE(after.goals2(TeskMatch::EndRegular, false), goals2);
    // A taken text emits matchesChanged and forwardResult, and a rejected one emits neither.
    QCOMPARE(changed.isEmpty(), !taken);
    QCOMPARE(forwarded.isEmpty(), !taken);
    if (taken)
        QCOMPARE(forwarded.first().first().value<TeskMatch>(), after);
    // A plain regular-time result is handled inline and never opens an editor.
    QVERIFY(!panel.openEditor());
}

void TestMatchGroupEdit::typedResultAfterOverTimeOpensEditor()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    TeskMatchGroup group = roundRobin(&competition);
    // Match 0 ends 2:2 after regular time and 3:2 after overtime, a result that a single typed
    // "a:b" cannot express.
    group.m_matchList[0].setResult(QStringLiteral("2:2"), TeskMatch::EndRegular);
    group.m_matchList[0].setResult(QStringLiteral("3:2"), TeskMatch::OverTime);

    TeskMatchGroupEdit panel(nullptr, group, 1, TeskMatchGroupEdit::Current);
    QSignalSpy forwarded(&panel, &TeskMatchGroupEdit::forwardResult);
    panel.resultInput(0, QStringLiteral("7:0"));

    // Instead of taking 7:0, the panel opens the editor and disables itself while the editor is
    // open, and the match keeps its overtime result.
    QVERIFY(panel.openEditor());
    QVERIFY(!panel.isEnabled());
    QCOMPARE(panel.group().m_matchList.at(0), group.m_matchList.at(0));
    // forwardResult still fires once, and it carries the unchanged match.
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(forwarded.first().first().value<TeskMatch>(), group.m_matchList.at(0));
    // Closing the editor clears openEditor() and enables the panel again.
    panel.openEditor()->close();
    QVERIFY(!panel.openEditor());
    QVERIFY(panel.isEnabled());
}

void TestMatchGroupEdit::editorResultIsStored()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    TeskMatchGroup group = roundRobin(&competition);
    // The matches are added to day 1, group 1 of the competition and saved. The group is then
    // refilled from the competition, so the panel edits the matches as stored.
    for (const TeskMatch& match : qAsConst(group.m_matchList))
        QVERIFY(competition.addMatch(1, 1, match));
    QVERIFY(competition.save());
    group.setMatches(competition.m_matchDays.at(0).m_groups.at(0).m_matchList);

    TeskMatchGroupEdit panel(nullptr, group, 1, TeskMatchGroupEdit::Current);
    QSignalSpy forwarded(&panel, &TeskMatchGroupEdit::forwardResult);
    QSignalSpy ranked(&panel, &TeskMatchGroupEdit::newGroupRanking);
    // Index 2 is match number 3, slot 3 against slot 1.
    panel.requestEditor(2);
    TeskMatchEditBase* editor = panel.openEditor();
    QVERIFY(editor);
    // 0:4 gives slot 1, team2 of match 3, four goals.
    editor->match.setResult(QStringLiteral("0:4"), TeskMatch::EndRegular);
    editor->save();

    QCOMPARE(panel.group().m_matchList.at(2).goals2(TeskMatch::EndRegular, false), 4);
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(ranked.size(), 1);
    // Slot 1 has now won a match, and the ranking sent by newGroupRanking puts it first.
    QCOMPARE(ranked.first().first().value<TeskRankingList>().first().teamRef, -1);
    // Loads match number 3 again from the database to prove that the editor's save reached it.
    TeskMatch stored(&competition, 3);
    QVERIFY(stored.load());
    QCOMPARE(stored.goals2(TeskMatch::EndRegular, false), 4);
    // After a successful save the editor holds nothing unsaved.
    QCOMPARE(editor->savedMatch, editor->match);

    // A match the group does not hold: nothing stored, nothing forwarded,
    // the group is still ranked.
    panel.resultInput(makeMatch(&competition, 9, -1, -3));
    QCOMPARE(forwarded.size(), 1);
    // The unknown match leaves forwardResult at one emission but still adds a ranking.
    QCOMPARE(ranked.size(), 2);
}

void TestMatchGroupEdit::failedStoreKeepsResultInEditor()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    TeskMatchGroup group = roundRobin(&competition);
    for (const TeskMatch& match : qAsConst(group.m_matchList))
        QVERIFY(competition.addMatch(1, 1, match));
    QVERIFY(competition.save());
    group.setMatches(competition.m_matchDays.at(0).m_groups.at(0).m_matchList);
    // The trigger aborts every insert into MATCH_DATA, so the editor's save fails in the database.
    QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER blocked BEFORE INSERT ON MATCH_DATA "
                                    "BEGIN SELECT RAISE(ABORT, 'blocked'); END;")));

    TeskMatchGroupEdit panel(nullptr, group, 1, TeskMatchGroupEdit::Current);
    QSignalSpy forwarded(&panel, &TeskMatchGroupEdit::forwardResult);
    QSignalSpy changed(&panel, &TeskMatchGroupEdit::matchesChanged);
    panel.requestEditor(0);
    TeskMatchEditBase* editor = panel.openEditor();
    QVERIFY(editor);
    editor->match.setResult(QStringLiteral("6:1"), TeskMatch::EndRegular);
    // Queues Ok for the message box that reports the failed save.
    answerer.answer(QMessageBox::Ok);
    editor->save();

    QVERIFY(answerer.lastText().contains(QStringLiteral("nicht gespeichert")));
    // After the failure the group keeps its old match and neither signal fires, while the editor
    // keeps the typed 6:1.
    QCOMPARE(panel.group().m_matchList.at(0), group.m_matchList.at(0));
    QVERIFY(forwarded.isEmpty());
    QVERIFY(changed.isEmpty());
    QCOMPARE(editor->match.goals1(TeskMatch::EndRegular, false), 6);
    // Unsaved again: closing the editor asks, saving again retries.
    QTRY_VERIFY(editor->savedMatch != editor->match);

    // With the trigger gone, the second save stores 6:1, forwards it once and updates the group.
    QVERIFY(db->exec(QStringLiteral("DROP TRIGGER blocked;")));
    editor->save();
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(panel.group().m_matchList.at(0).goals1(TeskMatch::EndRegular, false), 6);
    TeskMatch stored(&competition, 1);
    QVERIFY(stored.load());
    QCOMPARE(stored.goals1(TeskMatch::EndRegular, false), 6);
}

void TestMatchGroupEdit::dateFieldShowsOnlyTheGroupsDate_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("preparation") << int(TeskMatchGroupEdit::Preparation);
    QTest::newRow("current") << int(TeskMatchGroupEdit::Current);
}

// A group without a date says so in its date field; what the user sets
// there is the group's date, and a stored date is shown as it is.
void TestMatchGroupEdit::dateFieldShowsOnlyTheGroupsDate()
{
    QFETCH(int, state);
    // The competition has no database, because the date field does not need stored matches.
    TeskCompetition competition(nullptr, QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    const TeskMatchGroup undated = roundRobin(&competition);
    QVERIFY(!undated.dateTime.isValid());

    // The state is passed as an int, so both Preparation and Current go through the same checks.
    TeskMatchGroupEdit panel(nullptr, undated, 1, state);
    // The panel is shown and exposed so that focus, mouse clicks and the calendar popup reach real
    // widgets.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* dateEdit = panel.findChild<QDateEdit*>();
    auto* timeEdit = panel.findChild<QTimeEdit*>();
    QVERIFY(dateEdit && timeEdit);
    // "offen" is the text an empty date field shows, and the group's date stays invalid.
    QCOMPARE(dateEdit->text(), QStringLiteral("offen"));
    QVERIFY(!panel.group().dateTime.date().isValid());

    // A time alone gives the group no date.
    timeEdit->setFocus();
    timeEdit->setTime(QTime(10, 30));
    QVERIFY(!panel.group().dateTime.date().isValid());
    QCOMPARE(dateEdit->text(), QStringLiteral("offen"));

    // The calendar of the empty field opens at today's month.
    // The press on the field's arrow opens it.
    QTest::mouseClick(dateEdit, Qt::LeftButton, {}, QPoint(dateEdit->width() - 6, dateEdit->height() / 2));
    QCalendarWidget* calendar = dateEdit->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), QDate::currentDate().year());
    QCOMPARE(calendar->monthShown(), QDate::currentDate().month());
    // Day 14 exists in every month, so the picked date is valid whatever today is.
    const QDate picked(QDate::currentDate().year(), QDate::currentDate().month(), 14);
    calendar->setSelectedDate(picked);
    // Return on the calendar's item view confirms the selection and closes the popup.
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    QTRY_VERIFY(!calendar->isVisible());
    // The picked date is combined with the time set earlier, 10:30, into the group's dateTime.
    QCOMPARE(panel.group().dateTime, QDateTime(picked, QTime(10, 30)));
    QCOMPARE(dateEdit->text().trimmed(), picked.toString(QStringLiteral("dd.MM.yyyy")));

    // A stored date is shown; a group without one empties the field again.
    TeskMatchGroup dated = roundRobin(&competition);
    dated.dateTime = QDateTime(QDate(2026, 5, 2), QTime(12, 15));
    TeskMatchGroupEdit datedPanel(nullptr, dated, 1, state);
    auto* datedEdit = datedPanel.findChild<QDateEdit*>();
    QVERIFY(datedEdit);
    QCOMPARE(datedEdit->text().trimmed(), QStringLiteral("02.05.2026"));
    QCOMPARE(datedPanel.findChild<QTimeEdit*>()->time(), QTime(12, 15));
    QCOMPARE(datedPanel.group().dateTime, dated.dateTime);

    // Its calendar opens at the month of the date it holds, not at today's.
    if (QDate::currentDate().year() == 2026 && QDate::currentDate().month() == 5)
        QSKIP("today lies in the month of the stored date");
    datedPanel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&datedPanel));
    QTest::mouseClick(datedEdit, Qt::LeftButton, {}, QPoint(datedEdit->width() - 6, datedEdit->height() / 2));
    QCalendarWidget* datedCalendar = datedEdit->calendarWidget();
    QTRY_VERIFY(datedCalendar->isVisible());
    QCOMPARE(datedCalendar->yearShown(), 2026);
    QCOMPARE(datedCalendar->monthShown(), 5);
    QCOMPARE(datedCalendar->selectedDate(), QDate(2026, 5, 2));
}

void TestMatchGroupEdit::updateTeamsResolvesEachGroupByItsOwnCode()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    // Twenty slots are named, and the six groups use slots 1 to 16.
    matchtable::nameSlots(competition, 20);
    // Day 1: groups A..F; A and E of three teams, B of two, F of four.
    // Slots: A 1-3, B 4-5, C 6-7, D 8-9, E 10-12, F 13-16.
    competition.m_matchDays.resize(2);
    TeskMatchDay& first = competition.m_matchDays[0];
    // Each group starts its match numbers at its own multiple of ten, so the numbers never clash.
    // The slot ranges follow the comment above.
    first.addGroup(playedGroup(&competition, 1, 1, 3));
    first.addGroup(playedGroup(&competition, 10, 4, 2));
    first.addGroup(playedGroup(&competition, 20, 6, 2));
    first.addGroup(playedGroup(&competition, 30, 8, 2));
    first.addGroup(playedGroup(&competition, 40, 10, 3));
    first.addGroup(playedGroup(&competition, 50, 13, 4));
    // Frozen marks the preliminary day as protected, which updateTeams requires before it resolves
    // anything.
    first.frozen = true;

    TeskMatchGroup final;
    // Per the expectations below, -3001 becomes -1, the winner of group A, and -7001 becomes -10,
    // the first slot of group E.
    final.addMatch(makeMatch(&competition, 100, -3001, -7001)); // A1 against E1
    // B has only two teams, so -4003 stays symbolic. -4002 becomes -5, the last slot of B, which
    // is second in B's ranking.
    final.addMatch(makeMatch(&competition, 101, -4003, -4002)); // B3 (none) against B2
    // -7003 becomes -11, the slot after E's first, which is last of E's three. -7004 stays,
    // because F's four teams give E no fourth place.
    final.addMatch(makeMatch(&competition, 102, -7004, -7003)); // E4 (none; F has four) against E3
    competition.m_matchDays[1].addGroup(final);

    TeskMatchGroupEdit panel(nullptr, final, 1, TeskMatchGroupEdit::Current);
    panel.updateTeams();
    const QList<TeskMatch> matches = panel.group().m_matchList;
    QCOMPARE(matches.at(0).m_team1, -1);
    QCOMPARE(matches.at(0).m_team2, -10);
    QCOMPARE(matches.at(1).m_team1, -4003);
    QCOMPARE(matches.at(1).m_team2, -5);
    QCOMPARE(matches.at(2).m_team1, -7004);
    QCOMPARE(matches.at(2).m_team2, -11);
    // No dialog appears, since every preliminary match has a result and the day is frozen.
    QVERIFY(answerer.seen().isEmpty());
}

void TestMatchGroupEdit::updateTeamsWaitsForFrozenPreliminaryRound()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    competition.m_matchDays.resize(2);
    // This preliminary day is not frozen, which triggers the first message.
    competition.m_matchDays[0].addGroup(playedGroup(&competition, 1, 1, 3));
    TeskMatchGroup final;
    TeskMatch played = makeMatch(&competition, 10, -1, -2);
    played.setResult(QStringLiteral("2:1"), TeskMatch::EndRegular);
    final.addMatch(played);
    // Match 11 refers to match 10 (-1010) and to place 2 of group A (-3002). Both stay until the
    // conditions hold.
    final.addMatch(makeMatch(&competition, 11, -1010, -3002));
    competition.m_matchDays[1].addGroup(final);

    TeskMatchGroupEdit panel(nullptr, final, 1, TeskMatchGroupEdit::Current);
    // Every preliminary match is played: only the protection is missing.
    answerer.answer(QMessageBox::Ok);
    panel.updateTeams();
    QVERIFY(answerer.lastText().startsWith(
        QStringLiteral("update teams|Alle Vorrundenspiele sind beendet, aber die <b>Vorrunde ist noch "
                       "nicht geschützt</b>.<br>Bitte schützen Sie zuerst die Vorrunde.<p>")));
    QCOMPARE(panel.group(), final);

    // A preliminary match without result: both are missing.
    TeskMatchGroup& preliminary = competition.m_matchDays[0].m_groups[0];
    preliminary.addMatch(makeMatch(&competition, 5, -2, -3));
    answerer.answer(QMessageBox::Ok);
    panel.updateTeams();
    QVERIFY(answerer.lastText().startsWith(
        QStringLiteral("update teams|Die Vorrundenspiele sind noch nicht beendet<br>und die <b>Vorrunde "
                       "noch nicht geschützt</b><p>")));
    QCOMPARE(panel.group(), final);
    preliminary.m_matchList.removeLast();

    // One day or three: not a preliminary round and a final.
    competition.m_matchDays[0].frozen = true;
    competition.m_matchDays.resize(3);
    panel.updateTeams();
    QCOMPARE(panel.group(), final);
    competition.m_matchDays.resize(2);
    panel.updateTeams();
    // With two days, -1010 becomes -1 (slot 1 won match 10 2:1), and -3002 becomes -3 (second of
    // group A per playedGroup).
    QCOMPARE(panel.group().m_matchList.at(1).m_team1, -1);
    QCOMPARE(panel.group().m_matchList.at(1).m_team2, -3);
}

void TestMatchGroupEdit::loserIsResolvedOnceItsMatchHasAResult()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 4);
    competition.m_matchDays.resize(2);
    // A single preliminary match, slot 1 against slot 2 at 5:0, on a frozen day.
    competition.m_matchDays[0].addGroup(playedGroup(&competition, 1, 1, 2));
    competition.m_matchDays[0].frozen = true;
    TeskMatchGroup final;
    final.addMatch(makeMatch(&competition, 10, -3, -4));
    final.addMatch(makeMatch(&competition, 11, -2010, -1010));
    competition.m_matchDays[1].addGroup(final);

    TeskMatchGroupEdit panel(nullptr, final, 1, TeskMatchGroupEdit::Current);
    // Match 10 has no result yet, so its winner (-1010) and its loser (-2010) stay symbolic.
    panel.updateTeams();
    QCOMPARE(panel.group().m_matchList.at(1).m_team1, -2010);
    QCOMPARE(panel.group().m_matchList.at(1).m_team2, -1010);

    // At 1:3 slot 4 wins, so -2010 becomes the loser, slot 3, and -1010 becomes the winner, slot
    // 4.
    panel.resultInput(0, QStringLiteral("1:3"));
    panel.updateTeams();
    QCOMPARE(panel.group().m_matchList.at(1).m_team1, -3);
    QCOMPARE(panel.group().m_matchList.at(1).m_team2, -4);
}

void TestMatchGroupEdit::applyUpdateOnEmptyGroupGivesMatchesTheCompetition()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    TeskMatchGroup empty(QStringLiteral("Gruppe A"));
    TeskMatchGroupEdit panel(nullptr, empty, 1, TeskMatchGroupEdit::Preparation);
    // An empty group shows a match count of 0.
    QVERIFY(labelStartingWith(&panel, QStringLiteral(" Spiele (0):")));

    // The update arrives from an exchange file: matches without competition.
    TeskMatchGroup update = roundRobin(nullptr);
    update.m_matchList[0].setResult(QStringLiteral("2:0"), TeskMatch::EndRegular);
    // The competition is set before the update, so the matches taken over can be given it.
    panel.setCompetition(&competition);
    // Accepts the dialog that applyUpdate shows before it takes the update over. true means the
    // update was applied.
    answerer.handleNext([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    QVERIFY(panel.applyUpdate(update));

    const TeskMatchGroup taken = panel.group();
    QCOMPARE(taken.m_matchList.size(), 3);
    // Every match of the update, built without a competition, now points to the panel's
    // competition, and its team names resolve through it.
    for (const TeskMatch& match : taken.m_matchList)
        QCOMPARE(match.m_competition, &competition);
    QCOMPARE(taken.m_matchList.at(0).teamName1(), QStringLiteral("Team 1"));
    // The counts of matches and teams follow the update: three matches among three slots.
    QVERIFY(labelStartingWith(&panel, QStringLiteral(" Spiele (3):")));
    QVERIFY(labelStartingWith(&panel, QStringLiteral(" Mannschaften (3):")));
}

void TestMatchGroupEdit::applyUpdateWithoutDifferenceShowsNoDialog()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
    matchtable::nameSlots(competition, 3);
    const TeskMatchGroup group = roundRobin(&competition);
    TeskMatchGroupEdit panel(nullptr, group, 1, TeskMatchGroupEdit::Preparation);
    // An update equal to the group is not applied and shows no dialog.
    QVERIFY(!panel.applyUpdate(group));

    // Only the matches differ and the update has no results.
    TeskMatchGroup update = group;
    // Match 3 becomes slot 3 against slot 2. Because the update carries no results, it is still
    // not applied and shows no dialog.
    update.m_matchList[2].m_team2 = -2;
    QVERIFY(!panel.applyUpdate(update));
    QCOMPARE(panel.group(), group);
    QVERIFY(answerer.seen().isEmpty());
}

int main(int argc, char** argv) { return testsupport::runTest<TestMatchGroupEdit>(argc, argv); }
#include "test_matchgroupedit.moc"
