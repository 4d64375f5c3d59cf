/*
 * Tests the dialog that creates a new match and the match table's way of opening it. init builds a
 * database and a competition named Cup, with teams in slots 1, 2 and 4 and matches numbered 3, 17
 * and 5, so 17 is the highest number the competition knows. The dialog tests build TeskNewMatch
 * directly. The table tests queue a reply with answerDialog before openMenuAndChooseNewMatch fires
 * the context menu, then wait until the DialogAnswerer has no pending handler. cleanup tears
 * everything down in reverse order.
 */
#include "appdbfixture.h"
#include "dialoganswerer.h"
#include "matchtablefixture.h"
#include "menuids.h"
#include "testmain.h"

#include "widgets/gemodbselector.h"
#include "matchday/ui/teskmatchtable.h"
#include "matchday/ui/tesknewmatch.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSignalSpy>
#include <memory>

using matchtable::MatchList;
using matchtable::MenuAnswerer;
using testsupport::DialogAnswerer;

class TestNewMatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slotEntries();
    void sameSlotIsRefused();
    void newMatchFromChoice_data();
    void newMatchFromChoice();
    void tableAppendsTheNewMatch();
    void cancelAddsNothing();
    void tableWithoutCompetition();

private:
    // Answers the next new-match dialog with the slots and kind, or cancels.
    void answerDialog(int slot1, int slot2, int kind, bool accept);
    // Fires a mouse context-menu event at the table's viewport, lets a MenuAnswerer pick the
    // action with id 2 from the menu that opens, and fails if no menu was answered.
    void openMenuAndChooseNewMatch(TeskMatchTable* table);

    std::unique_ptr<TeskDB> m_db;
    std::unique_ptr<TeskCompetition> m_competition;
    std::unique_ptr<DialogAnswerer> m_answerer;
};

void TestNewMatch::init()
{
    m_db = matchtable::openDb();
    QVERIFY(m_db);
    m_competition = std::make_unique<TeskCompetition>(m_db.get(), QStringLiteral("Cup"));
    // makeTeam gets 2 as its second argument for all three teams; only the names differ, and those
    // names are what slotEntries reads back.
    TeskTeamData north = appdb::makeTeam(QStringLiteral("Nord 1"), 2, {});
    TeskTeamData second = appdb::makeTeam(QStringLiteral("Nord 2"), 2, {});
    TeskTeamData south = appdb::makeTeam(QStringLiteral("Süd"), 2, {});
    // Every insertion must return a positive id before that id is put into a slot.
    const int ids[] = {m_db->insertTeam(north), m_db->insertTeam(second), m_db->insertTeam(south)};
    for (int id : ids)
        QVERIFY(id > 0);
    // Slot 3 stays without a team.
    m_competition->setTeamId(1, ids[0]);
    m_competition->setTeamId(2, ids[1]);
    m_competition->setTeamId(4, ids[2]);
    // Team arguments are negated slot numbers, as newMatchFromChoice shows with m_team1 == -slot1,
    // so this match pairs slot 1 with slot 2; with numbers 3, 17 and 5 in place, one past the
    // highest is 18.
    QVERIFY(m_competition->addMatch(1, 1, appdb::makeMatch(3, -1, -2)));
    QVERIFY(m_competition->addMatch(1, 1, appdb::makeMatch(17, -3, -4)));
    QVERIFY(m_competition->addMatch(2, 1, appdb::makeMatch(5, -1, -4)));
    m_answerer = std::make_unique<DialogAnswerer>();
}

void TestNewMatch::cleanup()
{
    // Reverse order of creation: m_competition was built with m_db.get(), so the database must
    // outlive it.
    m_answerer.reset();
    m_competition.reset();
    m_db.reset();
}

void TestNewMatch::answerDialog(int slot1, int slot2, int kind, bool accept)
{
    // The lambda captures by value because it runs later, when the dialog opens, after this
    // function has returned.
    m_answerer->handleNext([=](QWidget* widget) {
        auto* dialog = qobject_cast<TeskNewMatch*>(widget);
        QVERIFY(dialog);
        if (!accept) {
            dialog->reject();
            return;
        }
        // setCurrentId takes a slot number, the same ids slotEntries checks, not a database team
        // id.
        dialog->team1()->setCurrentId(slot1);
        dialog->team2()->setCurrentId(slot2);
        // kind is a button id in the kinds group, which is exclusive, so clicking one kind
        // unchecks the other.
        dialog->kinds()->button(kind)->click();
        dialog->accept();
    });
}

void TestNewMatch::openMenuAndChooseNewMatch(TeskMatchTable* table)
{
    MenuAnswerer menu([](QMenu* open) { return testsupport::actionWithId(open, 2); });
    const QPoint pos(5, 5);
    // The global position is mapped from the viewport, so the menu opens where a real click would
    // be.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table->viewport()->mapToGlobal(pos));
    // The menu is expected to be answered by the time sendEvent returns, since answered() is
    // checked right after it.
    QApplication::sendEvent(table->viewport(), &event);
    QVERIFY(menu.answered());
}

void TestNewMatch::slotEntries()
{
    TeskNewMatch dialog(m_competition.get(), 1, nullptr);
    // Both selectors must list every slot in order, with the slot number as id; a slot without a
    // team (slot 3 here) is shown by its number.
    for (GemoDBSelector* selector : {dialog.team1(), dialog.team2()}) {
        QStringList texts;
        QList<int> ids;
        for (const GemoDBString& entry : selector->entryList()) {
            texts << entry.text;
            ids << entry.id;
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("Nord 1"), QStringLiteral("Nord 2"), QStringLiteral("3"),
                                     QStringLiteral("Süd")}));
        QCOMPARE(ids, (QList<int>{1, 2, 3, 4}));
    }
    // A fresh dialog starts on RoundMatch, and only one kind can be checked at a time.
    QCOMPARE(dialog.kinds()->checkedId(), int(TeskNewMatch::RoundMatch));
    QVERIFY(dialog.kinds()->exclusive());
}

void TestNewMatch::sameSlotIsRefused()
{
    TeskNewMatch dialog(m_competition.get(), 1, nullptr);
    dialog.show();
    dialog.team1()->setCurrentId(2);
    dialog.team2()->setCurrentId(2);
    // Queues the Ok answer for the warning that accept raises; seen() records each message as
    // title|text.
    m_answerer->answer(QMessageBox::Ok);
    dialog.accept();
    QCOMPARE(m_answerer->seen(), QStringList{QStringLiteral("new match|Ein Spiel gegen sich selbst ist nicht möglich")});
    // The refused accept leaves the dialog open, and its result is still Rejected, the initial
    // value.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // With distinct slots accept closes the dialog and raises no further message.
    dialog.team2()->setCurrentId(3);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_answerer->seen().size(), 1);
}

void TestNewMatch::newMatchFromChoice_data()
{
    QTest::addColumn<int>("slot1");
    QTest::addColumn<int>("slot2");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("number");
    // lowest goes to the dialog. The expected numbers fit the larger of lowest and 18, one past
    // the competition's highest 17: 1 gives 18, 18 gives 18, and 30 gives 30.
    QTest::newRow("round match after the highest") << 3 << 1 << 0 << 1 << 18;
    QTest::newRow("decision match") << 2 << 4 << 1 << 18 << 18;
    QTest::newRow("unsaved higher numbers") << 1 << 2 << 0 << 30 << 30;
}

void TestNewMatch::newMatchFromChoice()
{
    QFETCH(int, slot1);
    QFETCH(int, slot2);
    QFETCH(int, kind);
    QFETCH(int, lowest);
    QFETCH(int, number);
    TeskNewMatch dialog(m_competition.get(), lowest, nullptr);
    dialog.team1()->setCurrentId(slot1);
    dialog.team2()->setCurrentId(slot2);
    dialog.kinds()->button(kind)->click();
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // The match carries the negated slot numbers, the decision flag from the kind, both owner
    // pointers, an empty final result shown as a bare colon and zero conditions, and it must be
    // valid.
    const TeskMatch match = dialog.match();
    QCOMPARE(match.m_number, number);
    QCOMPARE(match.m_team1, -slot1);
    QCOMPARE(match.m_team2, -slot2);
    QCOMPARE(match.m_decision, kind == TeskNewMatch::DecisionMatch);
    QCOMPARE(match.m_competition, m_competition.get());
    QCOMPARE(match.m_db, static_cast<TeskDB*>(m_db.get()));
    QCOMPARE(match.resultText(TeskMatch::Final), QStringLiteral(":"));
    QCOMPARE(match.m_condition1, 0);
    QCOMPARE(match.m_condition2, 0);
    QVERIFY(match.isValid());
}

void TestNewMatch::tableAppendsTheNewMatch()
{
    // The group panel's list: a copy of day 2's group with match 5.
    MatchList list;
    // The list holds only match 5, so the number of the first added match must come from the
    // competition: 18, one past 17.
    list.list << matchtable::newMatch(m_competition.get(), 5, -1, -4);
    QWidget window;
    // The window owns the table and deletes it. The table works directly on list.list, so the
    // checks below read the list itself.
    auto* table = new TeskMatchTable(&list.list, &window);
    table->update(-1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // updateRequired must fire once for each added match and never on a cancel.
    QSignalSpy updates(table, &TeskMatchTable::updateRequired);

    answerDialog(2, 4, TeskNewMatch::DecisionMatch, true);
    openMenuAndChooseNewMatch(table);
    // QTRY waits until the queued dialog handler has run.
    QTRY_COMPARE(m_answerer->pending(), 0);
    QCOMPARE(list.numbers(), (QList<int>{5, 18}));
    const TeskMatch* added = list.list.last();
    QCOMPARE(added->m_team1, -2);
    QCOMPARE(added->m_team2, -4);
    QVERIFY(added->m_decision);
    QCOMPARE(table->rowCount(), 2);
    // The row header of a decision match shows D instead of its number.
    QCOMPARE(table->verticalHeaderItem(1)->text(), QStringLiteral("D"));
    QCOMPARE(updates.count(), 1);

    // The number after the highest of the list, when the competition does
    // not know that one yet.
    list.list << matchtable::newMatch(m_competition.get(), 40, -1, -2);
    answerDialog(1, 3, TeskNewMatch::RoundMatch, true);
    openMenuAndChooseNewMatch(table);
    QTRY_COMPARE(m_answerer->pending(), 0);
    // 41 is one past 40, the highest number in the list, which lies above anything the competition
    // holds.
    QCOMPARE(list.numbers(), (QList<int>{5, 18, 40, 41}));
    QCOMPARE(table->verticalHeaderItem(3)->text(), QStringLiteral("41"));
    QCOMPARE(updates.count(), 2);
}

void TestNewMatch::cancelAddsNothing()
{
    MatchList list;
    list.list << matchtable::newMatch(m_competition.get(), 5, -1, -4);
    QWidget window;
    auto* table = new TeskMatchTable(&list.list, &window);
    table->update(-1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy updates(table, &TeskMatchTable::updateRequired);

    // The slot and kind arguments are not used when the dialog is rejected.
    answerDialog(0, 0, 0, false);
    openMenuAndChooseNewMatch(table);
    QTRY_COMPARE(m_answerer->pending(), 0);
    QCOMPARE(list.numbers(), QList<int>{5});
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(updates.count(), 0);
}

void TestNewMatch::tableWithoutCompetition()
{
    MatchList list;
    QWidget window;
    auto* table = new TeskMatchTable(&list.list, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy updates(table, &TeskMatchTable::updateRequired);

    // An empty table knows no competition: no dialog opens.
    table->newMatch();
    QVERIFY(list.list.isEmpty());
    QCOMPARE(updates.count(), 0);

    // Given one, the first match of an empty group is added.
    table->setCompetition(m_competition.get());
    // Slot 4 against slot 1 gets 18, one past the competition's highest number, because the empty
    // list gives no number of its own.
    answerDialog(4, 1, TeskNewMatch::RoundMatch, true);
    table->newMatch();
    QTRY_COMPARE(m_answerer->pending(), 0);
    QCOMPARE(list.numbers(), QList<int>{18});
    QCOMPARE(list.list.first()->m_team1, -4);
    QCOMPARE(updates.count(), 1);
}

int main(int argc, char** argv) { return testsupport::runTest<TestNewMatch>(argc, argv); }
#include "test_newmatch.moc"
