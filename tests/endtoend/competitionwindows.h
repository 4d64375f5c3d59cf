#pragma once
// The steps a tournament director takes in the competition windows, shared
// by the end-to-end tests: teams picked slot by slot in the competition
// editor, a competition opened from its listing and moved on to the next
// state, results typed into the match tables, a match moved between groups,
// a match decided in the match editor, a day protected and the final of the
// "Vorrunde 2x3 mit Finale" definition played. Each step leaves the running
// test failed when the windows do not behave; the caller checks
// QTest::currentTestFailed() before going on.

#include "dialoganswerer.h"

#include "widgets/detailtogglebutton.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "widgets/gemobasetext.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskrankinglist.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskmatchedit.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchtable.h"
#include "matchday/ui/teskrankingtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

namespace competitionwindows {

constexpr int resultColumn = 2;
// How a result stage without goals reads.
inline QString noResult() { return QStringLiteral(":"); }

// Where a match is kept in a competition: day and group index, -1 when the
// competition has no match of that number.
struct Place
{
    int day = -1;
    int group = -1;
    const TeskMatch* match = nullptr;
};

inline Place findMatch(const TeskCompetition& competition, int number)
{
    Place place;
    for (int d = 0; d < competition.m_matchDays.size(); ++d) {
        const TeskMatchDay& day = competition.m_matchDays.at(d);
        for (int g = 0; g < day.m_groups.size(); ++g) {
            for (const TeskMatch& match : day.m_groups.at(g).m_matchList) {
                if (match.m_number == number) {
                    place.day = d;
                    place.group = g;
                    place.match = &match;
                }
            }
        }
    }
    return place;
}

inline QString regularResult(const TeskCompetition& competition, int number)
{
    const Place place = findMatch(competition, number);
    return place.match ? place.match->resultText(TeskMatch::EndRegular) : QStringLiteral("<missing>");
}

// A text of the program in the language it runs in (the German source
// where no catalogue is installed).
inline QString programText(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

inline QString cellText(const QTableWidget* table, int row, int col)
{
    const QTableWidgetItem* item = table->item(row, col);
    return item ? item->text() : QString();
}

inline QString rowHeader(const QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->verticalHeaderItem(row);
    return item ? item->text() : QString();
}

// The row of a match in a match table (its number is the row header), -1
// when the table does not show it.
inline int rowOfMatch(const TeskMatchTable* table, int number)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (rowHeader(table, row) == QString::number(number))
            return row;
    }
    return -1;
}

inline QList<int> shownNumbers(const TeskMatchTable* table)
{
    QList<int> numbers;
    for (int row = 0; row < table->rowCount(); ++row)
        numbers << rowHeader(table, row).toInt();
    return numbers;
}

inline QPoint cellCentre(const QTableWidget* table, int row, int col)
{
    return table->visualRect(table->model()->index(row, col)).center();
}

// The cell editor a typed key opened in a table, if one is showing.
inline QLineEdit* openCellEditor(const QTableWidget* table)
{
    for (QLineEdit* edit : table->viewport()->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

// The choice box a double-click opened in a table's cell, if one is showing.
inline QComboBox* openPicker(const QTableWidget* table)
{
    for (QComboBox* combo : table->viewport()->findChildren<QComboBox*>()) {
        if (combo->isVisible())
            return combo;
    }
    return nullptr;
}

// Picks the entry with this text in a cell of a choice table the way the
// user does: a click, a double-click opening the choice box, the entry and
// Enter. The caller waits for what the choice changes.
inline void pickInCell(QTableWidget* table, int row, int col, const QString& text)
{
    QTRY_VERIFY(!openPicker(table));
    const QPoint at = cellCentre(table, row, col);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QComboBox* picker = openPicker(table);
    QVERIFY2(picker, qPrintable(QStringLiteral("no choice box in row %1").arg(row)));
    const int index = picker->findText(text);
    QVERIFY2(index > 0, qPrintable(QStringLiteral("\"%1\" not offered in row %2").arg(text).arg(row)));
    picker->setCurrentIndex(index);
    QTest::keyClick(picker, Qt::Key_Return);
}

inline QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text && button->window() == window)
            return button;
    }
    return nullptr;
}

// What the ranking table shows, one line per row: place, team, matches
// played, points, goals.
inline QStringList shownRanking(const TeskRankingTable* table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        rows << QStringList { rowHeader(table, row), cellText(table, row, 0), cellText(table, row, 1),
                              cellText(table, row, 2), cellText(table, row, 3) }
                    .join(QLatin1Char('|'));
    }
    return rows;
}

// The same lines for a ranking list as a finished competition presents it.
inline QStringList rankingLines(const TeskRankingList& list)
{
    QStringList rows;
    for (const TeskRanking& entry : list) {
        const bool played = entry.played() > 0;
        rows << QStringList { played ? QString::number(entry.rank) : QString(), entry.name,
                              played ? QString::number(entry.played()) : QString(),
                              played ? QString::number(entry.points()) : QString(), entry.goalsText() }
                    .join(QLatin1Char('|'));
    }
    return rows;
}

inline TeskCompetitionListing* listingOf(TeskCompetitionAdmin& admin, int tab)
{
    return qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(tab));
}

// The teams of a competition as the team administration left them: one
// discipline and age class, slot n taking names[n-1] with ids[n-1].
struct TeamSet
{
    int discipline = 0;
    int ageClass = 0;
    QStringList names;
    QList<int> ids;
};

class Steps
{
public:
    Steps(TeskDB* db, testsupport::DialogAnswerer* answerer)
        : m_db(db)
        , m_answerer(answerer)
    {
    }

    // The teams are picked slot by slot in the editor's ranking table, once
    // discipline and age class narrowed the choice to this competition's
    // teams.
    void assignTeams(TeskCompetitionEdit* editor, const TeamSet& teams)
    {
        GemoDBSelector* disciplines = nullptr;
        for (GemoDBSelector* selector : editor->findChildren<GemoDBSelector*>()) {
            const QList<GemoDBString>& entries = selector->entryList();
            if (!entries.isEmpty() && entries.first().text == m_db->disciplineName(1))
                disciplines = selector;
        }
        auto* ages = editor->findChild<GemoDBSelector*>(QStringLiteral("ageSelector"));
        auto* strict = editor->findChild<QCheckBox*>(QStringLiteral("strictBox"));
        QVERIFY(disciplines && ages && strict);
        int disciplineIndex = -1;
        for (int i = 0; i < disciplines->entryList().size(); ++i) {
            if (disciplines->entryList().at(i).id == teams.discipline)
                disciplineIndex = i;
        }
        QVERIFY(disciplineIndex > 0);
        QCOMPARE(disciplines->comboBox()->currentIndex(), -1);
        disciplines->comboBox()->setCurrentIndex(disciplineIndex);
        strict->setChecked(true);
        int ageIndex = -1;
        for (int i = 0; i < ages->entryList().size(); ++i) {
            if (ages->entryList().at(i).id == teams.ageClass)
                ageIndex = i;
        }
        QVERIFY(ageIndex >= 0);
        ages->comboBox()->setCurrentIndex(ageIndex);
        QCOMPARE(editor->competition().discipline, teams.discipline);
        QCOMPARE(editor->competition().ageClass, teams.ageClass);

        const int teamCount = teams.names.size();
        TeskRankingTable* slotTable = editor->rankingView();
        QCOMPARE(slotTable->rowCount(), teamCount);
        QVERIFY(slotTable->isVisible());
        for (int row = 0; row < teamCount; ++row) {
            pickInCell(slotTable, row, 0, teams.names.at(row));
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE(editor->competition().teamId(-(row + 1)), teams.ids.at(row));
            QTRY_VERIFY(!openPicker(slotTable));
            QCOMPARE(cellText(slotTable, row, 0), teams.names.at(row));
        }
        const TeskCompetition assigned = editor->competition();
        for (int slot = 1; slot <= teamCount; ++slot)
            QCOMPARE(assigned.teamName(-slot), teams.names.at(slot - 1));
    }

    void openFromListing(TeskCompetitionAdmin& admin, int tab, int id, QPointer<TeskCompetitionEdit>& editor)
    {
        admin.tabWidget()->setCurrentIndex(tab);
        TeskCompetitionListing* listing = listingOf(admin, tab);
        QVERIFY(listing);
        QTreeWidgetItem* item = listing->findItem(id);
        QVERIFY(item);
        QTreeWidget* tree = listing->treeWidget();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QTRY_VERIFY(item->isSelected());
        admin.editButton()->click();
        QTRY_VERIFY((editor = TeskCompetitionEdit::findEditor(id)));
        QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
        QCOMPARE(editor->id(), id);
    }

    // Opened from the preparation listing and moved to "current"; the
    // editor closes and the competition changes tabs.
    void moveToCurrent(TeskCompetitionAdmin& admin, int id)
    {
        QPointer<TeskCompetitionEdit> editor;
        openFromListing(admin, TeskCompetitionAdmin::PreparationTab, id, editor);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(editor->stateButton(TeskCompetitionListing::Current));
        m_answerer->answer(QMessageBox::Ok);
        editor->stateButton(TeskCompetitionListing::Current)->click();
        QCOMPARE(m_answerer->pending(), 0);
        QVERIFY2(m_answerer->lastText().contains(programText(
                     "TeskCompetitionEdit",
                     "Der Wettkampf wird jetzt in den neuen Zustand überführt !<br><p>Die Daten werden "
                     "gespeichert und dieser Dialog geschlossen.<br>Der Wettkampf steht dann in der "
                     "entsprechenden Liste zur weiteren Bearbeitung zur Verfügung.")),
                 qPrintable(m_answerer->lastText()));
        QTRY_VERIFY(editor.isNull());
        {
            TeskCompetition stored;
            QVERIFY(TeskCompetition::load(m_db, stored, id));
            QCOMPARE(stored.state, int(TeskCompetitionListing::Current));
        }
        QTRY_VERIFY(listingOf(admin, TeskCompetitionAdmin::CurrentTab)->findItem(id));
        QVERIFY(!listingOf(admin, TeskCompetitionAdmin::PreparationTab)->findItem(id));
    }

    // Moved to "finished"; shown and shownRows receive what the window
    // showed right before it closed.
    void moveToFinished(TeskCompetitionAdmin& admin, QPointer<TeskCompetitionEdit>& editor, int id,
                        TeskCompetition& shown, QStringList& shownRows)
    {
        bool captured = false;
        m_answerer->handleNext([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            QVERIFY(editor);
            shown = editor->competition();
            shownRows = shownRanking(editor->rankingView());
            captured = true;
            box->button(QMessageBox::Ok)->click();
        });
        editor->stateButton(TeskCompetitionListing::Finished)->click();
        QCOMPARE(m_answerer->pending(), 0);
        QVERIFY(captured);
        QTRY_VERIFY(editor.isNull());
        QTRY_VERIFY(listingOf(admin, TeskCompetitionAdmin::FinishedTab)->findItem(id));
        QVERIFY(!listingOf(admin, TeskCompetitionAdmin::CurrentTab)->findItem(id));
    }

    // A running day shows its header with the groups folded; the user opens
    // the day and each group's teams and matches.
    void unfoldGroups(TeskMatchDayEdit* day)
    {
        QTRY_VERIFY(!day->detailsButton()->isChecked());
        day->detailsButton()->click();
        QVERIFY(day->detailsWidget()->isVisible());
        for (TeskMatchGroupEdit* group : day->groupEditors()) {
            const QList<DetailToggleButton*> toggles =
                group->findChildren<DetailToggleButton*>(QString(), Qt::FindDirectChildrenOnly);
            for (DetailToggleButton* toggle : toggles) {
                if (!toggle->isChecked())
                    toggle->click();
            }
            QVERIFY(group->matches()->isVisible());
            QVERIFY(group->ranking()->isVisible());
        }
    }

    // Types a result into the result cell of a match and ends it with Enter.
    void typeResult(TeskMatchTable* table, int number, const QString& typed)
    {
        const int row = rowOfMatch(table, number);
        QVERIFY2(row >= 0, qPrintable(QStringLiteral("match %1 not shown").arg(number)));
        QTRY_VERIFY(!openCellEditor(table));
        table->setCurrentCell(row, resultColumn);
        QTest::keyClick(table, typed.at(0).toLatin1());
        QLineEdit* edit = openCellEditor(table);
        QVERIFY(edit);
        QTest::keyClicks(edit, typed.mid(1));
        QTest::keyClick(edit, Qt::Key_Return);
        const QStringList goals = typed.split(QLatin1Char(':'));
        QTRY_COMPARE(cellText(table, rowOfMatch(table, number), resultColumn),
                     goals.at(0) + QStringLiteral(" : ") + goals.at(1));
    }

    // The rest of a drag after the user picked up the row: the match goes
    // over the other table and is dropped onto a row there; the giving table
    // then learns how the drag ended. (The platform part of a drag,
    // QDrag::exec, does nothing on a screen without a pointer.)
    void dragMatch(TeskMatchTable* from, int number, TeskMatchTable* to, int ontoNumber)
    {
        const int row = rowOfMatch(from, number);
        QVERIFY(row >= 0);
        QTest::mouseClick(from->viewport(), Qt::LeftButton, {}, cellCentre(from, row, 0));
        std::unique_ptr<QMimeData> data(from->selectionMimeData());
        const QList<int> numbers = TeskMatchTable::matchNumbers(data.get());
        QCOMPARE(numbers, QList<int> { number });

        const QPoint at = cellCentre(to, rowOfMatch(to, ontoNumber), 0);
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::MoveAction);
        from->dragFinished(drop.dropAction(), numbers);
    }

    // Double-click on the match opens the match editor; regular time and
    // over time are entered there and saved, which stores the match at once.
    void decideInOverTime(TeskMatchGroupEdit* group, int number)
    {
        TeskMatchTable* table = group->matches();
        const int row = rowOfMatch(table, number);
        QVERIFY(row >= 0);
        const QPoint at = cellCentre(table, row, 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(group->openEditor());
        QPointer<TeskMatchEdit> editor = qobject_cast<TeskMatchEdit*>(group->openEditor());
        QVERIFY(editor);
        QCOMPARE(editor->match.m_number, number);
        QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
        QVERIFY(!group->isEnabled());

        QTest::keyClicks(editor->endRegularEdit, QStringLiteral("2:2"));
        QTest::keyClicks(editor->overTimeEdit, QStringLiteral("3:2"));
        auto* save = editor->findChild<QPushButton*>(QStringLiteral("save"));
        auto* close = editor->findChild<QPushButton*>(QStringLiteral("close"));
        QVERIFY(save && close);
        save->click();
        QCOMPARE(editor->savedMatch, editor->match);
        close->click();
        QTRY_VERIFY(editor.isNull());
        QVERIFY(!group->openEditor());
        QVERIFY(group->isEnabled());
        QTRY_VERIFY(cellText(table, rowOfMatch(table, number), resultColumn).startsWith(QStringLiteral("3 : 2")));
        for (const TeskMatch& match : group->group().m_matchList) {
            if (match.m_number == number)
                QCOMPARE(cellText(table, rowOfMatch(table, number), resultColumn), match.resultText(TeskMatch::Final));
        }
    }

    // Protecting a day stores the competition and closes its groups.
    void protectDay(TeskCompetitionEdit* editor, int dayIndex)
    {
        TeskMatchDayEdit* day = editor->dayPanels().at(dayIndex);
        m_answerer->answer(QMessageBox::Yes);
        day->freezeButton()->click();
        QCOMPARE(m_answerer->pending(), 0);
        QVERIFY(m_answerer->lastText().startsWith(programText("TeskMatchDayEdit", "Ergebnisse schützen")
                                                  + QLatin1Char('|')));
        QVERIFY2(!m_answerer->lastText().contains(
                     programText("TeskMatchDayEdit", "ACHTUNG:<br>Es sind noch nicht alle Spiele abgeschlossen!")),
                 qPrintable(m_answerer->lastText()));
        QVERIFY(day->isFrozen());
        QVERIFY(day->freezeButton()->isChecked());
        QVERIFY(!editor->isModified());
        for (TeskMatchGroupEdit* group : day->groupEditors())
            QVERIFY(!group->matches()->isEnabled());
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(m_db, stored, editor->id()));
        QVERIFY(stored.m_matchDays.at(dayIndex).frozen);
    }

    // The final day of "Vorrunde 2x3 mit Finale" after a protected
    // preliminary round: the group places take the semi-finals and the match
    // for fifth place, their results the matches for third place and the
    // final; everything typed is saved.
    void playFinal(TeskCompetitionEdit* editor)
    {
        TeskMatchDayEdit* finalDay = editor->dayPanels().at(1);
        unfoldGroups(finalDay);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(finalDay->groupEditors().size(), 1);
        TeskMatchGroupEdit* finalGroup = finalDay->groupEditors().at(0);
        TeskMatchTable* table = finalGroup->matches();
        QCOMPARE(shownNumbers(table), (QList<int> { 7, 8, 9, 10, 11 }));
        QPushButton* update = buttonWithText(editor, programText("TeskMatchGroupEdit", "Teams aktualisieren"));
        QVERIFY(update);
        QVERIFY(update->isEnabled());

        // The places of the protected groups take the final's first matches.
        update->click();
        TeskCompetition shown = editor->competition();
        TeskRankingList groupA;
        TeskRankingList groupB;
        shown.m_matchDays.at(0).m_groups.at(0).ranking(groupA);
        shown.m_matchDays.at(0).m_groups.at(1).ranking(groupB);
        QVERIFY(groupA.size() >= 3 && groupB.size() >= 3);
        const TeskMatch* semi1 = findMatch(shown, 7).match;
        const TeskMatch* semi2 = findMatch(shown, 8).match;
        const TeskMatch* fifth = findMatch(shown, 9).match;
        QVERIFY(semi1 && semi2 && fifth);
        QCOMPARE(semi1->m_team1, groupA.at(0).teamRef);
        QCOMPARE(semi1->m_team2, groupB.at(1).teamRef);
        QCOMPARE(semi2->m_team1, groupB.at(0).teamRef);
        QCOMPARE(semi2->m_team2, groupA.at(1).teamRef);
        QCOMPARE(fifth->m_team1, groupA.at(2).teamRef);
        QCOMPARE(fifth->m_team2, groupB.at(2).teamRef);
        QVERIFY(findMatch(shown, 10).match->hasSymbolicTeam());
        QVERIFY(findMatch(shown, 11).match->hasSymbolicTeam());
        QCOMPARE(cellText(table, rowOfMatch(table, 7), 0), shown.teamName(groupA.at(0).teamRef));

        typeResult(table, 7, QStringLiteral("3:1"));
        typeResult(table, 8, QStringLiteral("2:4"));
        // Enter moves on to match 10, whose teams are not known yet: the
        // table says so.
        m_answerer->answer(QMessageBox::Ok);
        typeResult(table, 9, QStringLiteral("5:3"));
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(m_answerer->pending(), 0);
        QVERIFY2(m_answerer->lastText().startsWith(QStringLiteral("special teams|")),
                 qPrintable(m_answerer->lastText()));

        // Winners and losers of the semi-finals follow from the typed results.
        update->click();
        shown = editor->competition();
        QCOMPARE(findMatch(shown, 10).match->m_team1, groupB.at(1).teamRef);
        QCOMPARE(findMatch(shown, 10).match->m_team2, groupB.at(0).teamRef);
        QCOMPARE(findMatch(shown, 11).match->m_team1, groupA.at(0).teamRef);
        QCOMPARE(findMatch(shown, 11).match->m_team2, groupA.at(1).teamRef);
        typeResult(table, 10, QStringLiteral("2:1"));
        typeResult(table, 11, QStringLiteral("4:2"));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(editor->isModified());
        QPushButton* save = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
        QVERIFY(save);
        save->click();
        QVERIFY(!editor->isModified());
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(m_db, stored, editor->id()));
        QCOMPARE(regularResult(stored, 11), QStringLiteral("4 : 2"));
        QCOMPARE(findMatch(stored, 11).match->m_team1, groupA.at(0).teamRef);
    }

private:
    TeskDB* m_db;
    testsupport::DialogAnswerer* m_answerer;
};

} // namespace competitionwindows
