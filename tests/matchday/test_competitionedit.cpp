// The competition editor: one window per stored competition, the test for
// unsaved changes, the state buttons and state changes (accepted, refused,
// and a store that fails), team slots, a competition removed elsewhere, the
// options panel, updates from the entry import and the refused exports.

#include "appdbfixture.h"
#include "dialoganswerer.h"
#include "matchdaydb.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "competition/teskteamdata.h"
#include "widgets/detailtogglebutton.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"
#include "matchday/ui/comboboxdelegate.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskcompetitionexports.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskrankingtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace test_competitionedit {

// The expected tail of the prompt text when the stored row disappears under an open editor.
// Recorded texts put a title before a bar, as the rows in applyUpdate_data and
// unsavedCompetitionIsNotExported_data show. The check uses endsWith, so the leading bar pins the
// match to the start of the text part.
const QString removedQuestion = QStringLiteral(
    "|Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen mit den hier "
    "angezeigten/eingegebenen Werten passieren? ");

// A league of one day with one round robin of `teams` named slots.
TeskCompetition league(TeskDB* db, int state, int teams, bool played = false, int days = 1)
{
    // Built in memory only: nothing is stored until a test calls save(), and the ID stays 0 until
    // then.
    TeskCompetition competition(db, QStringLiteral("Bezirksliga"));
    competition.type = 1;
    competition.state = state;
    // Slots count from 1. Each slot gets team ID 0 and the name "Team n". Matches and later checks
    // address slot n as -n, as in teamId(-2).
    for (int slot = 1; slot <= teams; ++slot) {
        competition.setTeamId(slot, 0);
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    }
    // Match numbers run on across days rather than restarting. With 3 teams and 2 days, each day
    // has 3 matches, so they are numbered 1 to 6. With 8 teams, each day has 28.
    int number = 1;
    for (int day = 1; day <= days; ++day) {
        for (int a = 1; a <= teams; ++a) {
            // Taking b above a pairs every two slots exactly once. For 3 teams that gives (1,2),
            // (1,3) and (2,3), which is the 3 matches the removal test reads back.
            for (int b = a + 1; b <= teams; ++b) {
                TeskMatch match(&competition, number++);
                match.m_team1 = -a;
                match.m_team2 = -b;
                // With played set, every match carries a regular 2:1 result. The refused move back
                // to preparation in stateChange relies on these results.
                if (played)
                    match.setResult(QStringLiteral("2:1"), TeskMatch::EndRegular);
                // All matches of a day go into group 1, read back as m_groups.at(0).
                competition.addMatch(day, 1, match);
            }
        }
    }
    return competition;
}

// Returns the team names the ranking table's combo editor offers. It builds the delegate's editor
// for the first cell inside a throwaway parent and reads its items from index 1 on, so the first
// entry is skipped. The result is empty when the delegate is not a ComboBoxDelegate, when the
// table has no rows, or when the editor is not a combo box.
QStringList offeredTeams(TeskRankingTable* table)
{
    auto* delegate = qobject_cast<ComboBoxDelegate*>(table->itemDelegate());
    if (!delegate || table->rowCount() == 0)
        return {};
    QWidget parent;
    // The unique_ptr is declared after parent, so it is destroyed first and deletes the editor
    // before parent could delete it as a child. Swapping the two declarations would delete the
    // editor twice.
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(&parent, QStyleOptionViewItem(), table->model()->index(0, 0)));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    QStringList names;
    for (int i = 1; combo && i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

// -1 when the row cannot be loaded. That stays apart from the states 1 to 4 the tests expect.
int storedState(TeskDB* db, int id)
{
    TeskCompetition stored;
    return TeskCompetition::load(db, stored, id) ? stored.state : -1;
}

// Whether the layout holds the widget, itself or as a part of one of its
// widgets, also in a nested layout.
bool layoutHolds(QLayout* layout, const QWidget* widget)
{
    // The null check in the condition makes an item with no widget and no layout (a spacer) count
    // as not holding the widget.
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* held = item->widget()) {
            // isAncestorOf also finds widgets nested inside a held container, such as an editor
            // inside a compound field.
            if (held == widget || held->isAncestorOf(widget))
                return true;
        } else if (layoutHolds(item->layout(), widget)) {
            return true;
        }
    }
    return false;
}

// The row of the options grid that holds the widget; -1 outside the grid.
int gridRowOf(QGridLayout* grid, const QWidget* widget)
{
    // Reports the first grid item, in item order, that holds the widget. For a spanning item this
    // is its top row.
    for (int i = 0; i < grid->count(); ++i) {
        QLayoutItem* item = grid->itemAt(i);
        const bool holds = item->widget() ? (item->widget() == widget || item->widget()->isAncestorOf(widget))
                                          : layoutHolds(item->layout(), widget);
        if (holds) {
            int row = 0;
            int column = 0;
            int rowSpan = 0;
            int columnSpan = 0;
            // getItemPosition fills all four values, so each needs a variable even though only the
            // row is used.
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            return row;
        }
    }
    return -1;
}

} // namespace test_competitionedit

// Each test opens its own fresh database. Most tests own their editor on the stack or through a
// unique_ptr. Windows from openEditor are tracked with QPointer because closing or an accepted
// state change deletes them.
class TestCompetitionEdit : public QObject
{
    Q_OBJECT

private slots:
    void openingAStoredCompetitionAgainRaisesItsWindow();
    void unsavedCompetitionsGetOneWindowEach();
    void modifiedFollowsTheSavedCopy();
    void stateButtons_data();
    void stateButtons();
    void removingATeamClearsItsOutOfCompetitionMark();
    void removedElsewhereAndSavedGetsANewId();
    void stateChange_data();
    void stateChange();
    void classChangeFiltersTheTeamChoice();
    void unknownCurrencyIsAppendedAndSelected();
    void competitionWithoutDisciplineShowsNone();
    void ignoreOutOfCompetitionBox_data();
    void ignoreOutOfCompetitionBox();
    void applyUpdate_data();
    void applyUpdate();
    void unsavedCompetitionIsNotExported_data();
    void unsavedCompetitionIsNotExported();
    void buttonRowStaysInViewWithADayOpen();
    void optionsTabFromRowToRow();
    void rankingPointsFollowTheirAdministration();
};

// For a stored competition, openEditor keys windows by ID. The renamed copy therefore brings back
// the first window, which keeps its own data and ignores the copy's name.
void TestCompetitionEdit::openingAStoredCompetitionAgainRaisesItsWindow()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    QVERIFY(competition.save());

    // QPointer turns null once the window is deleted, which the final QTRY_VERIFY waits for.
    QPointer<TeskCompetitionEdit> first = TeskCompetitionEdit::openEditor(db.get(), competition);
    TeskCompetition renamed = competition;
    renamed.setName(QStringLiteral("Anders"));
    TeskCompetitionEdit* second = TeskCompetitionEdit::openEditor(db.get(), renamed);
    QCOMPARE(second, first.data());
    QCOMPARE(TeskCompetitionEdit::findEditor(competition.ID), first.data());
    QCOMPARE(first->competition().name, QStringLiteral("Bezirksliga"));
    QCOMPARE(first->findChild<QLineEdit*>()->text(), QStringLiteral("Bezirksliga"));

    // A closed window is not raised again, even before it is deleted.
    first->close();
    // Because the closed window no longer counts, the renamed copy gets a new window showing
    // "Anders".
    TeskCompetitionEdit* reopened = TeskCompetitionEdit::openEditor(db.get(), renamed);
    QVERIFY(reopened != first.data());
    QCOMPARE(reopened->competition().name, QStringLiteral("Anders"));
    delete reopened;
    // The wait keeps processing events until the closed window is gone, because deletion does not
    // happen during close() itself.
    QTRY_VERIFY(first.isNull());
}

// Unsaved competitions (ID 0) get a new window each time, and findEditor(0) finds none of them.
// The unique_ptrs delete both windows.
void TestCompetitionEdit::unsavedCompetitionsGetOneWindowEach()
{
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    const TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    std::unique_ptr<TeskCompetitionEdit> first(TeskCompetitionEdit::openEditor(db.get(), competition));
    std::unique_ptr<TeskCompetitionEdit> second(TeskCompetitionEdit::openEditor(db.get(), competition));
    QVERIFY(first.get() != second.get());
    QVERIFY(!TeskCompetitionEdit::findEditor(0));
}

// isModified compares the edited values with the stored copy rather than keeping a flag. Typing a
// name and then typing the old one back counts as unmodified again. A never-saved competition
// counts as modified from the start.
void TestCompetitionEdit::modifiedFollowsTheSavedCopy()
{
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    {
        // The block destroys the unsaved editor before the competition is saved and a second
        // editor opens.
        TeskCompetitionEdit fresh(db.get(), competition);
        QVERIFY(fresh.isModified());
    }
    QVERIFY(competition.save());
    TeskCompetitionEdit editor(db.get(), competition);
    QVERIFY(!editor.isModified());
    auto* name = editor.findChild<QLineEdit*>();
    name->setText(QStringLiteral("Kreisliga"));
    QVERIFY(editor.isModified());
    name->setText(QStringLiteral("Bezirksliga"));
    QVERIFY(!editor.isModified());

    name->setText(QStringLiteral("Kreisliga"));
    // After a save, the stored copy is the new comparison point, so the editor is unmodified with
    // the new name.
    QVERIFY(editor.save());
    QVERIFY(!editor.isModified());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, competition.ID));
    QCOMPARE(stored.name, QStringLiteral("Kreisliga"));
}

// The states are 1 template, 2 preparation, 3 current and 4 finished, as the row names show.
// "shown" lists the state buttons present. "targets" lists the buttons that carry a "transit"
// property and so change the state. A template shows no buttons at all.
void TestCompetitionEdit::stateButtons_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<int>>("targets");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("template") << 1 << QList<int> {} << QList<int> {};
    QTest::newRow("preparation") << 2 << QList<int> { 3 } << QList<int> { 2, 3 };
    QTest::newRow("current") << 3 << QList<int> { 2, 4 } << QList<int> { 2, 3, 4 };
    QTest::newRow("finished") << 4 << QList<int> { 3 } << QList<int> { 3, 4 };
}

void TestCompetitionEdit::stateButtons()
{
    QFETCH(int, state);
    QFETCH(QList<int>, targets);
    QFETCH(QList<int>, shown);
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetitionEdit editor(db.get(), test_competitionedit::league(db.get(), state, 3));
    QList<int> present;
    QList<int> leading;
    for (int s = 1; s <= 4; ++s) {
        // stateButton returns null for a state that has no button, so those states are skipped.
        QToolButton* button = editor.stateButton(s);
        if (!button)
            continue;
        present << s;
        // A leading button's "transit" value equals its own state number. For current (3), buttons
        // 2, 3 and 4 are present, and only 2 and 4 lead somewhere.
        if (button->property("transit").isValid()) {
            QCOMPARE(button->property("transit").toInt(), s);
            leading << s;
        }
    }
    QCOMPARE(present, shown);
    QCOMPARE(leading, targets);
}

void TestCompetitionEdit::removingATeamClearsItsOutOfCompetitionMark()
{
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    competition.setTeamId(2, 17);
    competition.setTeamId(3, 18);
    competition.setOutOfCompetition({ 2, 3 });
    TeskCompetitionEdit editor(db.get(), competition);

    // Mapping row 1 to team 0 empties slot 2, as the checks show. That must also drop slot 2's
    // out-of-competition mark. Slot 3 keeps both its team 18 and its mark.
    emit editor.rankingView()->map(1, 0);
    const TeskCompetition edited = editor.competition();
    QCOMPARE(edited.teamId(-2), 0);
    QVERIFY(!edited.isOutOfCompetition(-2, true));
    QCOMPARE(edited.teamId(-3), 18);
    QVERIFY(edited.isOutOfCompetition(-3, true));
}

// The competition is deleted from the database while its editor is open. The editor must ask
// through the prompt, and with the second choice ("Speichern") store its values as a new row.
void TestCompetitionEdit::removedElsewhereAndSavedGetsANewId()
{
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), 3, 3, true);
    QVERIFY(competition.save());
    const int oldId = competition.ID;
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db.get(), competition);

    // The unique_ptr owns the window so it is deleted at the end of the test. The QPointer still
    // reports whether it exists.
    std::unique_ptr<TeskCompetitionEdit> owner(editor.data());

    {
        // The question goes through the prompt, with its buttons "Verwerfen"
        // and "Speichern" in this order.
        testsupport::RecordingPrompt prompt;
        // Choice 1 is the second button, "Speichern". pending() of 0 afterwards shows the queued
        // answer was used.
        prompt.answerChoice(1);
        QVERIFY(db->removeCompetition(oldId));
        QCOMPARE(prompt.pending(), 0);
        QCOMPARE(prompt.seen().size(), 1);
        QVERIFY2(prompt.lastText().endsWith(test_competitionedit::removedQuestion), qPrintable(prompt.lastText()));
    }
    // The question went only through the prompt: no message box was shown.
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    // Stored as a new row (the engine may hand out the freed row ID again).
    const int newId = editor->id();
    QVERIFY(newId > 0);
    // The new ID is read from the editor instead of compared with oldId, and the editor counts as
    // saved under it.
    QVERIFY(!editor->isModified());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, newId));
    QCOMPARE(stored.name, competition.name);
    QCOMPARE(stored.m_matchDays.at(0).m_groups.at(0).m_matchList.size(), 3);
}

// lastBox is a fragment expected in the last message box. stateAfter is the state left in the
// database. The change counts as accepted exactly when stateAfter equals the target.
void TestCompetitionEdit::stateChange_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("failStore");
    QTest::addColumn<QString>("lastBox");
    QTest::addColumn<int>("stateAfter");
    QTest::newRow("finish") << 3 << 4 << false << QStringLiteral("überführt !") << 4;
    QTest::newRow("back to preparation with results") << 3 << 2 << false
                                                      << QStringLiteral("Es liegen bereits Ergebnisse vor.") << 3;
    QTest::newRow("finish, store fails") << 3 << 4 << true
                                         << QStringLiteral("bleibt im bisherigen Zustand") << 3;
}

void TestCompetitionEdit::stateChange()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, failStore);
    QFETCH(QString, lastBox);
    QFETCH(int, stateAfter);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), from, 3, true);
    QVERIFY(competition.save());
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db.get(), competition);
    // The trigger aborts every INSERT into the competitions table. The test expects the finish to
    // fail under it, so the change stores through an insert. The row saved earlier keeps state 3.
    if (failStore)
        QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse_store BEFORE INSERT ON TESK_COMPETITIONS "
                                        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;")));

    const bool accepted = stateAfter == to;
    // One Ok is queued for each box expected. A failing store adds a second box with the failure
    // notice. pending() of 0 after the click shows every queued answer was used.
    answerer.answer(QMessageBox::Ok);
    if (failStore)
        answerer.answer(QMessageBox::Ok);
    editor->stateButton(to)->click();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastText().contains(lastBox), qPrintable(answerer.lastText()));
    QCOMPARE(test_competitionedit::storedState(db.get(), competition.ID), stateAfter);
    if (accepted) {
        // On acceptance the editor closes and is deleted. Otherwise it stays open, keeps its old
        // state, counts as unmodified and is deleted by hand.
        QTRY_VERIFY(editor.isNull());
        return;
    }
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->competition().state, from);
    QVERIFY(!editor->isModified());
    delete editor.data();
}

// Four teams differ from the competition in exactly one of league class, discipline or age class.
// Only "Passt" matches all three while the age class is strict.
void TestCompetitionEdit::classChangeFiltersTheTeamChoice()
{
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    QList<GemoDBString> ages;
    TeskDB::ageClassList(ages, 1);
    // The test needs two distinct age classes, one for the competition and one for the mismatching
    // team.
    QVERIFY(ages.size() >= 2);
    const int age = ages.at(0).id;
    auto addTeam = [&](const QString& name, int discipline, const QString& league, int ageClass) {
        TeskTeamData team = appdb::makeTeam(name, discipline, {}, {}, ageClass);
        team.teamClass = league;
        QVERIFY(db->insertTeam(team) > 0);
    };
    addTeam(QStringLiteral("Passt"), 1, QStringLiteral("Oberliga"), age);
    addTeam(QStringLiteral("Andere Liga"), 1, QStringLiteral("Verbandsliga"), age);
    addTeam(QStringLiteral("Andere Disziplin"), 2, QStringLiteral("Oberliga"), age);
    addTeam(QStringLiteral("Andere Altersklasse"), 1, QStringLiteral("Oberliga"), ages.at(1).id);

    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    competition.discipline = 1;
    competition.ageClass = age;
    TeskCompetitionEdit editor(db.get(), competition);
    auto* classBox = editor.findChild<QComboBox*>(QStringLiteral("classBox"));
    QVERIFY(classBox);
    QVERIFY(classBox->isEnabled());
    classBox->setCurrentText(QStringLiteral("Oberliga"));
    // Choosing the class writes it into the competition at once, with no save needed.
    QCOMPARE(editor.competition().competitionClass, QStringLiteral("Oberliga"));
    QCOMPARE(test_competitionedit::offeredTeams(editor.rankingView()), QStringList { QStringLiteral("Passt") });

    // Without "strikt" the age class is passed on negative: the teams' own
    // age class no longer decides (their players' ages do; these have none),
    // class and discipline still do.
    editor.findChild<QCheckBox*>(QStringLiteral("strictBox"))->setChecked(false);
    // Unchecking strictBox stores the age class negated, so age 3 becomes -3.
    QCOMPARE(editor.competition().ageClass, -age);
    QCOMPARE(test_competitionedit::offeredTeams(editor.rankingView()),
             QStringList({ QStringLiteral("Passt"), QStringLiteral("Andere Altersklasse") }));
}

// A stored currency that is not in the box is appended after the six built-in entries, at index 6,
// and selected. Filling it in at load does not count as a change. Index 0 is "EUR".
void TestCompetitionEdit::unknownCurrencyIsAppendedAndSelected()
{
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    competition.setEntryFee(12.5, QStringLiteral("SEK"));
    QVERIFY(competition.save());
    TeskCompetitionEdit editor(db.get(), competition);
    auto* currency = editor.findChild<QComboBox*>(QStringLiteral("currencyBox"));
    QVERIFY(currency);
    QCOMPARE(currency->count(), 7);
    QCOMPARE(currency->itemText(6), QStringLiteral("SEK"));
    QCOMPARE(currency->currentIndex(), 6);
    QVERIFY(!editor.isModified());
    currency->setCurrentIndex(0);
    QCOMPARE(editor.competition().currency(), QStringLiteral("EUR"));
}

// An imported competition has no discipline yet: the box shows none, so that
// choosing the first discipline is a choice and brings its teams.
void TestCompetitionEdit::competitionWithoutDisciplineShowsNone()
{
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    QList<GemoDBString> ages;
    TeskDB::ageClassList(ages, 1);
    QVERIFY(!ages.isEmpty());
    TeskTeamData team = appdb::makeTeam(QStringLiteral("Radballer"), 1, {}, {}, ages.at(0).id);
    QVERIFY(db->insertTeam(team) > 0);

    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    // Discipline -1 means none is chosen; league() leaves it unset.
    QCOMPARE(competition.discipline, -1);
    TeskCompetitionEdit editor(db.get(), competition);
    auto* disci = editor.findChild<GemoDBSelector*>(QStringLiteral("disciSelector"));
    QVERIFY(disci);
    // Index -1 selects no entry, so no discipline's teams are offered yet.
    QCOMPARE(disci->comboBox()->currentIndex(), -1);
    QCOMPARE(editor.competition().discipline, -1);
    QVERIFY(test_competitionedit::offeredTeams(editor.rankingView()).isEmpty());

    disci->comboBox()->setCurrentIndex(0);
    // Choosing index 0 writes that entry's ID into the competition. Teams appear only after the
    // age class is also set.
    QCOMPARE(editor.competition().discipline, disci->entryList().at(0).id);
    auto* age = editor.findChild<GemoDBSelector*>(QStringLiteral("ageSelector"));
    QVERIFY(age);
    age->setCurrentId(ages.at(0).id);
    QCOMPARE(test_competitionedit::offeredTeams(editor.rankingView()), QStringList { QStringLiteral("Radballer") });
}

// The box exists only for a current competition (3) that has at least one out-of-competition mark.
// Preparation with a mark gets no box.
void TestCompetitionEdit::ignoreOutOfCompetitionBox_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("box");
    QTest::newRow("current with mark") << 3 << true << true;
    QTest::newRow("current without mark") << 3 << false << false;
    QTest::newRow("preparation with mark") << 2 << true << false;
}

void TestCompetitionEdit::ignoreOutOfCompetitionBox()
{
    QFETCH(int, state);
    QFETCH(bool, marked);
    QFETCH(bool, box);
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), state, 3);
    if (marked)
        competition.setOutOfCompetition({ 2 });
    TeskCompetitionEdit editor(db.get(), competition);
    auto* ignore = editor.findChild<QCheckBox*>(QStringLiteral("ignoreOocBox"));
    QCOMPARE(ignore != nullptr, box);
    if (!ignore)
        return;
    // Checking the box writes ignoreOutOfCompetition into the edited competition straight away.
    ignore->setChecked(true);
    QVERIFY(editor.competition().ignoreOutOfCompetition);
    QVERIFY(ignore->isChecked());
}

// The stored competition has 2 days and no results. An update with 1 day (with results) is refused
// for its day count. An update with 2 unplayed days equals the stored one and brings no
// difference. Each case shows exactly one box, and the editor stays unmodified.
void TestCompetitionEdit::applyUpdate_data()
{
    QTest::addColumn<int>("updateDays");
    QTest::addColumn<QString>("box");
    QTest::newRow("other day count") << 1 << QStringLiteral("update|Die Anzahl der Tage passt nicht zum Wettkampf!");
    QTest::newRow("identical days")
        << 2 << QStringLiteral("update|Die Daten sind identisch oder es wurden keine Unterschiede übernommen.");
}

void TestCompetitionEdit::applyUpdate()
{
    QFETCH(int, updateDays);
    QFETCH(QString, box);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), 3, 3, false, 2);
    QVERIFY(competition.save());
    TeskCompetitionEdit editor(db.get(), competition);
    const TeskCompetition update = test_competitionedit::league(db.get(), 3, 3, updateDays == 1, updateDays);

    answerer.answer(QMessageBox::Ok);
    QVERIFY(!editor.applyUpdate(update));
    QCOMPARE(answerer.seen(), QStringList { box });
    QVERIFY(!editor.isModified());
}

// Each operation is called by name through invokeMethod, so these names must stay invokable from
// the meta-object.
void TestCompetitionEdit::unsavedCompetitionIsNotExported_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("box");
    QTest::newRow("print") << QStringLiteral("print")
                           << QStringLiteral("Wettkampf Vorbereitung|Die Daten wurden bearbeitet!<br>Bitte "
                                             "speichern Sie diese vor dem Drucken ab.");
    QTest::newRow("xml") << QStringLiteral("createXML")
                         << QStringLiteral("XML export|Die Daten wurden bearbeitet!<p>Bitte speichern Sie "
                                           "diese vor dem Export ab.");
    QTest::newRow("results service") << QStringLiteral("createCycleball")
                                     << QStringLiteral("Cycleball export|Die Daten wurden bearbeitet!<p>Bitte "
                                                       "speichern Sie diese vor dem Export ab.");
    QTest::newRow("homepage") << QStringLiteral("createHtml")
                              << QStringLiteral("Homepage export|Die Daten wurden bearbeitet!<br>Bitte "
                                                "speichern Sie diese vor dem Export ab.");
}

void TestCompetitionEdit::unsavedCompetitionIsNotExported()
{
    QFETCH(QString, operation);
    QFETCH(QString, box);
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    // The competition was never saved, so the editor counts as modified and every export must
    // refuse with its box.
    TeskCompetitionEdit editor(db.get(), test_competitionedit::league(db.get(), 2, 3));
    // Never written: a file chooser would be a fault.
    editor.exports()->setFileChooser([](const QString&) {
        QTest::qFail("a file was asked for", __FILE__, __LINE__);
        return QString();
    });

    answerer.answer(QMessageBox::Ok);
    QVERIFY(QMetaObject::invokeMethod(&editor, operation.toLatin1().constData()));
    QCOMPARE(answerer.seen(), QStringList { box });
    // ID 0 shows that the refusal did not save the competition as a side effect.
    QCOMPARE(editor.id(), 0);
}

// However tall the content, the row with Save and Close stays in view below
// it, and a click on Save there stores the competition.
void TestCompetitionEdit::buttonRowStaysInViewWithADayOpen()
{
    // 8 teams over 2 days gives 28 matches per day. With the window 420 high and the first day
    // fully expanded, the scrolled content ends up more than 200 pixels taller than the viewport.
    testsupport::DialogAnswerer answerer;
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 8, false, 2);
    QVERIFY(competition.save());
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db.get(), competition);
    QVERIFY(editor);
    editor->resize(editor->width(), 420);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));

    TeskMatchDayEdit* day = editor->dayPanels().at(0);
    day->detailsButton()->click();
    QTRY_VERIFY(day->detailsWidget()->isVisible());
    for (DetailToggleButton* toggle : day->detailsWidget()->findChildren<DetailToggleButton*>()) {
        if (!toggle->isChecked())
            toggle->click();
    }
    auto* area = editor->findChild<QScrollArea*>();
    QVERIFY(area);
    QTRY_VERIFY(area->widget()->height() > area->viewport()->height() + 200);

    const auto buttonWithText = [&editor](const QString& text) -> QPushButton* {
        for (QPushButton* button : editor->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        return nullptr;
    };
    QPushButton* save = buttonWithText(GemoBaseText::text(GemoBaseText::Save));
    QPushButton* close = buttonWithText(GemoBaseText::text(GemoBaseText::Close));
    QVERIFY(save && close);
    // Save and Close sit outside the scroll area, so moving the scroll bar cannot carry them out
    // of view.
    QVERIFY(!area->isAncestorOf(save) && !area->isAncestorOf(close));
    QScrollBar* bar = area->verticalScrollBar();
    for (QPushButton* button : { save, close }) {
        // At both ends of the scroll range, each button lies wholly inside the window. childAt at
        // its centre finds the button itself, so nothing is drawn over it.
        for (int value : { bar->minimum(), bar->maximum() }) {
            bar->setValue(value);
            QVERIFY(button->isVisible());
            const QRect inWindow(button->mapTo(editor.data(), QPoint(0, 0)), button->size());
            QVERIFY2(editor->rect().contains(inWindow), qPrintable(button->objectName()));
            QCOMPARE(editor->childAt(inWindow.center()), button);
        }
    }

    editor->findChild<QLineEdit*>()->setText(QStringLiteral("Kreisliga"));
    QVERIFY(editor->isModified());
    // The click goes to the point found with childAt and is mapped back into the button's own
    // coordinates. This tests the click a user would make, not just the button's slot.
    const QPoint centre = save->mapTo(editor.data(), save->rect().center());
    QWidget* hit = editor->childAt(centre);
    QCOMPARE(hit, save);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(editor.data(), centre));
    QTRY_VERIFY(!editor->isModified());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, competition.ID));
    QCOMPARE(stored.name, QStringLiteral("Kreisliga"));
    delete editor.data();
}

// Tab walks the options from the first row to the last, each row's fields
// from left to right, and comes back to no row it left.
void TestCompetitionEdit::optionsTabFromRowToRow()
{
    // The walk follows the focus chain from the options body until it comes back to the body. It
    // counts only descendants that take Tab focus and have no focus proxy. A row is recorded each
    // time the row changes, so a revisited row would appear twice and fail the strictly rising
    // list. Rows 4 and 7 are expected to hold no such field.
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetitionEdit editor(db.get(), test_competitionedit::league(db.get(), 2, 3));
    auto* body = editor.findChild<QWidget*>(QStringLiteral("optionsBody"));
    QVERIFY(body);
    auto* grid = qobject_cast<QGridLayout*>(body->layout());
    QVERIFY(grid);
    QList<int> rows;
    for (QWidget* widget = body->nextInFocusChain(); widget != body; widget = widget->nextInFocusChain()) {
        if (!body->isAncestorOf(widget) || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        const int row = test_competitionedit::gridRowOf(grid, widget);
        if (row >= 0 && (rows.isEmpty() || rows.last() != row))
            rows << row;
    }
    QCOMPARE(rows, (QList<int> { 0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13 }));
}

// A ranking-point system renamed or added in its administration while the
// competition is open: the choice shows it, the competition keeps its own.
void TestCompetitionEdit::rankingPointsFollowTheirAdministration()
{
    // A ranking-point system is stored and assigned before the editor opens. It is then renamed
    // and a second one added directly in the database.
    std::unique_ptr<TeskDB> db = matchday::openFreshDb();
    QVERIFY(db);
    TeskRankingPoints system;
    system.setName(QStringLiteral("Liga"));
    system.setPoints(QStringLiteral("3;2;1;"));
    const int id = system.insert(db.get());
    QVERIFY(id > 0);
    TeskCompetition competition = test_competitionedit::league(db.get(), 2, 3);
    competition.rankingPointsId = id;
    TeskCompetitionEdit editor(db.get(), competition);
    auto* selector = editor.findChild<GemoDBSelector*>(QStringLiteral("rankingPointsSelector"));
    QVERIFY(selector);
    QCOMPARE(selector->currentId(), id);
    // The flag is recorded first because this unsaved competition may already count as modified.
    // The later check only requires that the refresh leaves it unchanged.
    const bool modified = editor.isModified();

    // The system is reloaded from its stored row so that update() writes to the row with this ID.
    QVERIFY(readRankingPoints(db.get(), system, id));
    system.setName(QStringLiteral("Liga neu"));
    QVERIFY(system.update(db.get()));
    TeskRankingPoints other;
    other.setName(QStringLiteral("Pokal"));
    other.setPoints(QStringLiteral("5;3;1;"));
    QVERIFY(other.insert(db.get()) > 0);

    // The selector refreshes its names and offers the new system. It keeps the chosen ID, and the
    // competition's rankingPointsId and modified state stay untouched.
    QCOMPARE(selector->currentId(), id);
    QCOMPARE(selector->currentEntryText(), QStringLiteral("Liga neu"));
    QStringList offered;
    for (const GemoDBString& entry : selector->entryList())
        offered << entry.text;
    QVERIFY(offered.contains(QStringLiteral("Pokal")));
    QCOMPARE(editor.competition().rankingPointsId, id);
    QCOMPARE(editor.isModified(), modified);
}

// runTest from the test support drives the QTest slots above.
int main(int argc, char** argv) { return testsupport::runTest<TestCompetitionEdit>(argc, argv); }
#include "test_competitionedit.moc"
