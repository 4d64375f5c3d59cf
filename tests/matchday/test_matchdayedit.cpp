// The match-day panel: its header by competition type and state, the
// summary, freezing (confirmed, refused, already frozen, stored with the
// competition, and a store that fails) and updated days.

#include "dialoganswerer.h"
#include "matchdaydb.h"
#include "testmain.h"

#include "widgets/detailtogglebutton.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchtable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

namespace test_matchdayedit {

// Every pairing of slots first .. first+teams-1 in one group of day 1.
void addRoundRobin(TeskCompetition& competition, int group, int firstSlot, int teams, bool played)
{
    // Numbers continue from the competition's next free match number, and each unordered pair a <
    // b gets one match. That gives teams*(teams-1)/2 matches: 4 teams give 6, and 5 give 10. The
    // team fields hold the negated slot, so slot 4 is stored as -4.
    int number = competition.nextMatchNumber();
    for (int a = 0; a < teams; ++a) {
        for (int b = a + 1; b < teams; ++b) {
            TeskMatch match(&competition, number++);
            match.m_team1 = -(firstSlot + a);
            match.m_team2 = -(firstSlot + b);
            // Played matches all get the same regular-time result. Unplayed ones get none, which
            // is what makes the freeze question add its warning.
            if (played)
                match.setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
            // A failed QVERIFY returns only from this helper; the failure is still recorded
            // against the running test.
            QVERIFY(competition.addMatch(1, group, match));
        }
    }
}

// A league with one day whose groups have these team counts.
TeskCompetition league(TeskDB* db, int state, const QList<int>& groupSizes, bool played = false)
{
    // Type 1 is the type that header_data's non-tournament rows pass to the panel, and the state
    // is passed through unchanged.
    TeskCompetition competition(db, QStringLiteral("Bezirksliga"));
    competition.type = 1;
    competition.state = state;
    // Slots run on across groups, starting at 1. For { 4, 5 }, group 1 uses slots 1 to 4 and group
    // 2 uses slots 5 to 9.
    int slot = 1;
    for (int g = 0; g < groupSizes.size(); ++g) {
        for (int i = 0; i < groupSizes.at(g); ++i) {
            competition.setTeamId(slot + i, 0);
            competition.setTeamName(slot + i, QStringLiteral("Team %1").arg(slot + i));
        }
        // Group numbers start at 1, so the g-th entry of groupSizes becomes group g + 1 of day 1.
        addRoundRobin(competition, g + 1, slot, groupSizes.at(g), played);
        slot += groupSizes.at(g);
    }
    // The angle brackets let freezeQuestion and applyUpdate check that the name reaches message
    // boxes escaped, as &lt;1&gt;.
    competition.m_matchDays[0].setName(QStringLiteral("Spieltag <1>"));
    return competition;
}

// True when every group's match table is enabled, and also for a day with no groups at all. The
// tests therefore only call it on days that have groups.
bool allGroupsEditable(const TeskMatchDayEdit& day)
{
    for (const TeskMatchGroupEdit* group : day.groupEditors()) {
        if (!group->matches()->isEnabled())
            return false;
    }
    return true;
}

// True when no group's match table is enabled, and also when there are no groups. With at least
// one group it is the exact opposite of allGroupsEditable.
bool noGroupEditable(const TeskMatchDayEdit& day)
{
    for (const TeskMatchGroupEdit* group : day.groupEditors()) {
        if (group->matches()->isEnabled())
            return false;
    }
    return true;
}

} // namespace test_matchdayedit

class TestMatchDayEdit : public QObject
{
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void summary_data();
    void summary();
    void frozenDayStaysFrozenWithoutQuestion();
    void freezeQuestion_data();
    void freezeQuestion();
    void applyUpdate_data();
    void applyUpdate();
    void freezeInEditorStoresTheFlag();
    void failedStoreLeavesTheDayOpen();
};

// A missing widget shows up as a null accessor. Only type 1 or 3 gets the name, summary and
// details header. The freeze button needs state 3 or 4 as well. The tournament row uses type 2
// with state 3 and gets neither.
void TestMatchDayEdit::header_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("freezeButton");
    QTest::newRow("tournament") << 2 << 3 << false << false;
    QTest::newRow("template") << 1 << 1 << true << false;
    QTest::newRow("preparation") << 1 << 2 << true << false;
    QTest::newRow("current") << 1 << 3 << true << true;
    QTest::newRow("finished") << 3 << 4 << true << true;
}

void TestMatchDayEdit::header()
{
    QFETCH(int, type);
    QFETCH(int, state);
    QFETCH(bool, header);
    QFETCH(bool, freezeButton);
    // Nothing is queued, so any message box the panel raised would fail the test.
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_matchdayedit::league(db.get(), state, { 3 });
    // The panel decides by the type and state passed here, not by the competition's own type. The
    // tournament row passes 2 against a league built as type 1.
    TeskMatchDayEdit day(nullptr, competition.m_matchDays.at(0), type, state);
    // Showing the panel lets the folding that happens once it is up take place, which the QTRY
    // below waits for.
    day.show();

    QCOMPARE(day.nameField() != nullptr, header);
    QCOMPARE(day.summaryLabel() != nullptr, header);
    QCOMPARE(day.detailsButton() != nullptr, header);
    QCOMPARE(day.freezeButton() != nullptr, freezeButton);
    if (header) {
        QCOMPARE(day.nameField()->text(), QStringLiteral("Spieltag <1>"));
        // Folded once the panel is up.
        QTRY_VERIFY(!day.detailsButton()->isChecked());
        QVERIFY(day.detailsWidget()->isHidden());
        // Clicking the details toggle unfolds the details widget again.
        day.detailsButton()->click();
        QVERIFY(!day.detailsWidget()->isHidden());
    } else {
        // With no header there is no button to unfold the details, so they must be visible from
        // the start.
        QVERIFY(!day.detailsWidget()->isHidden());
    }
}

void TestMatchDayEdit::summary_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QString>("text");
    // One group of 4 gives 4*3/2 = 6 matches, and the text has no group count.
    QTest::newRow("one group") << QList<int> { 4 } << QStringLiteral("4 Mannschaften, 6 Spiele");
    // With several groups the text starts with a blank and the group count, then lists teams and
    // matches per group separated by a slash: 5 teams give 10 matches.
    QTest::newRow("two groups") << QList<int> { 4, 5 }
                                << QStringLiteral(" 2 Gruppen, 4/5 Mannschaften, 6/10 Spiele");
}

void TestMatchDayEdit::summary()
{
    QFETCH(QList<int>, groups);
    QFETCH(QString, text);
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_matchdayedit::league(db.get(), 3, groups);
    // The summary is already filled in when the panel is built, so it does not need to be shown.
    TeskMatchDayEdit day(nullptr, competition.m_matchDays.at(0), 1, 3);
    QCOMPARE(day.summaryLabel()->text(), text);
}

void TestMatchDayEdit::frozenDayStaysFrozenWithoutQuestion()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_matchdayedit::league(db.get(), 3, { 3, 3 });
    // The day is frozen before the panel is built, so the panel starts with the button checked and
    // every group table disabled.
    competition.m_matchDays[0].frozen = true;
    TeskMatchDayEdit day(nullptr, competition.m_matchDays.at(0), 1, 3);
    QSignalSpy frozen(&day, &TeskMatchDayEdit::frozen);

    QVERIFY(day.freezeButton()->isChecked());
    QVERIFY(test_matchdayedit::noGroupEditable(day));
    // Clicking the checked freeze button does not unfreeze the day. It asks nothing and emits
    // nothing.
    day.freezeButton()->click();
    QVERIFY(day.freezeButton()->isChecked());
    QVERIFY(day.isFrozen());
    QVERIFY(day.matchDay().frozen);
    QCOMPARE(frozen.count(), 0);
    // An empty list of seen boxes shows that no question was asked.
    QVERIFY(answerer.seen().isEmpty());
}

void TestMatchDayEdit::freezeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("played");
    QTest::addColumn<bool>("warned");
    // Without any results the question carries the "ACHTUNG:" warning. That holds whether the
    // answer is yes or no.
    QTest::newRow("yes, unfinished matches") << int(QMessageBox::Yes) << false << true;
    // Every match has its 3:1 result, so the question comes without the warning.
    QTest::newRow("yes, all played") << int(QMessageBox::Yes) << true << false;
    QTest::newRow("no") << int(QMessageBox::No) << false << true;
}

// Outside a competition editor a confirmed freeze protects the day without
// storing anything.
void TestMatchDayEdit::freezeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, played);
    QFETCH(bool, warned);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_matchdayedit::league(db.get(), 3, { 3 }, played);
    TeskMatchDayEdit day(nullptr, competition.m_matchDays.at(0), 1, 3);
    QSignalSpy frozen(&day, &TeskMatchDayEdit::frozen);

    // The answer is queued before the click, because the question is a modal box that the answerer
    // must close.
    answerer.answer(QMessageBox::StandardButton(answer));
    day.freezeButton()->click();
    // No queued answer is left over, so exactly the one question was shown and answered.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    const QString question = answerer.seen().first();
    // Seen boxes are recorded as window title, a bar, then the text.
    QVERIFY2(question.startsWith(QStringLiteral("Ergebnisse schützen|")), qPrintable(question));
    // The name is shown as text, not as markup.
    QVERIFY(question.contains(QStringLiteral("Spieltag &lt;1&gt;")));
    QCOMPARE(question.contains(QStringLiteral("ACHTUNG:")), warned);

    // A yes freezes everything at once: one frozen signal, the flag on the panel and on its day, a
    // checked button and disabled tables. A no leaves all of them open.
    const bool yes = answer == QMessageBox::Yes;
    QCOMPARE(frozen.count(), yes ? 1 : 0);
    QCOMPARE(day.isFrozen(), yes);
    QCOMPARE(day.matchDay().frozen, yes);
    QCOMPARE(day.freezeButton()->isChecked(), yes);
    QCOMPARE(test_matchdayedit::noGroupEditable(day), yes);
    QCOMPARE(test_matchdayedit::allGroupsEditable(day), !yes);
}

void TestMatchDayEdit::applyUpdate_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<int>("updateGroups");
    QTest::addColumn<QString>("box");
    // The update has one group while the day has two. The box names the day with its escaped name,
    // and the update is refused.
    QTest::newRow("other group count") << false << 1
                                       << QStringLiteral("update|Die Anzahl der Gruppen passt nicht zum "
                                                         "Spieltag<br>Spieltag &lt;1&gt;");
    // A frozen day refuses the update silently, with no box at all.
    QTest::newRow("frozen day") << true << 2 << QString();
}

void TestMatchDayEdit::applyUpdate()
{
    QFETCH(bool, frozen);
    QFETCH(int, updateGroups);
    QFETCH(QString, box);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_matchdayedit::league(db.get(), 3, { 3, 3 });
    competition.m_matchDays[0].frozen = frozen;
    TeskMatchDayEdit day(nullptr, competition.m_matchDays.at(0), 1, 3);
    // The snapshot shows afterwards that a refused update changed nothing in the day.
    const TeskMatchDay before = day.matchDay();

    const QList<int> sizes = updateGroups == 1 ? QList<int> { 3 } : QList<int> { 3, 3 };
    // The update carries played results, so it would differ from the day if it had been applied.
    TeskCompetition other = test_matchdayedit::league(db.get(), 3, sizes, true);
    // Ok is queued only when a box is expected. Otherwise any box would fail the test.
    if (!box.isEmpty())
        answerer.answer(QMessageBox::Ok);
    QVERIFY(!day.applyUpdate(other.m_matchDays.at(0)));
    QCOMPARE(answerer.seen(), box.isEmpty() ? QStringList() : QStringList { box });
    QVERIFY(day.matchDay() == before);
}

void TestMatchDayEdit::freezeInEditorStoresTheFlag()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_matchdayedit::league(db.get(), 3, { 3 }, true);
    // The competition is saved first so that it has an ID, which the editor and the reload below
    // use.
    QVERIFY(competition.save());
    // The test deletes the editor itself at the end, through the QPointer.
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db.get(), competition);
    TeskMatchDayEdit* day = editor->dayPanels().first();

    answerer.answer(QMessageBox::Yes);
    day->freezeButton()->click();
    QVERIFY(day->isFrozen());
    QVERIFY(test_matchdayedit::noGroupEditable(*day));
    // Freezing in the editor stores the flag directly, so the editor is not left with unsaved
    // changes.
    QVERIFY(!editor->isModified());

    TeskCompetition stored;
    // Reloading from the database shows that the flag was stored and is not only held in memory.
    QVERIFY(TeskCompetition::load(db.get(), stored, competition.ID));
    QVERIFY(stored.m_matchDays.at(0).frozen);
    delete editor.data();
}

void TestMatchDayEdit::failedStoreLeavesTheDayOpen()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_matchdayedit::league(db.get(), 3, { 3 }, true);
    QVERIFY(competition.save());
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db.get(), competition);
    TeskMatchDayEdit* day = editor->dayPanels().first();
    QSignalSpy frozen(day, &TeskMatchDayEdit::frozen);
    // The trigger aborts every insert into TESK_COMPETITIONS, so storing the competition after the
    // freeze fails.
    QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse_store BEFORE INSERT ON TESK_COMPETITIONS "
                                    "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;")));

    // Two answers are needed: Yes to the freeze question, then Ok to the error box about the
    // failed store.
    answerer.answer(QMessageBox::Yes);
    answerer.answer(QMessageBox::Ok);
    day->freezeButton()->click();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 2);
    QVERIFY2(answerer.lastText().contains(QStringLiteral("konnte nicht gespeichert werden und bleibt offen")),
             qPrintable(answerer.lastText()));

    // After the failed store nothing is frozen: not the panel, not the editor's copy and not the
    // database. The editor is not marked modified either.
    QCOMPARE(frozen.count(), 0);
    QVERIFY(!day->isFrozen());
    QVERIFY(!day->freezeButton()->isChecked());
    QVERIFY(test_matchdayedit::allGroupsEditable(*day));
    QVERIFY(!editor->competition().m_matchDays.at(0).frozen);
    QVERIFY(!editor->isModified());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, competition.ID));
    QVERIFY(!stored.m_matchDays.at(0).frozen);

    // Once the store works again, the same button protects the day.
    QVERIFY(db->exec(QStringLiteral("DROP TRIGGER refuse_store;")));
    // Now only the question comes up, because the store succeeds and there is no error box to
    // answer.
    answerer.answer(QMessageBox::Yes);
    day->freezeButton()->click();
    QVERIFY(day->isFrozen());
    QVERIFY(TeskCompetition::load(db.get(), stored, competition.ID));
    QVERIFY(stored.m_matchDays.at(0).frozen);
    delete editor.data();
}

int main(int argc, char** argv) { return testsupport::runTest<TestMatchDayEdit>(argc, argv); }
#include "test_matchdayedit.moc"
