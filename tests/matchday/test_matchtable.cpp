/*
 * Drives TeskMatchTable through the list of matches it shows, the drag data it builds and reads,
 * its drops, its typed results, double clicks and context menu, and then checks both the list and
 * the rows. Each test starts from init(): a competition with eight named team slots, no database,
 * two empty MatchLists and a DialogAnswerer that stands in for message boxes and dialogs. Window
 * tests call buildWindow() after filling the lists, so both tables show the rows they start with.
 * Drag tests take the bytes from selectionMimeData() and hand them to drop(), which calls
 * dropEvent directly and reads back the action. Tests that need stored matches open their own
 * database and competition; cleanup() tears everything down so that no widget outlives the lists
 * it points into.
 */
#include "dialoganswerer.h"
#include "matchtablefixture.h"
#include "menuids.h"
#include "testmain.h"

#include "competition/teskmatchmimedata.h"
#include "competition/teskstoredmatchrows.h"
#include "matchday/ui/teskmatchtable.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QWidget>
#include <memory>

using matchtable::ExposedTable;
using matchtable::MatchList;
using matchtable::MenuAnswerer;
using testsupport::DialogAnswerer;

// Qt runs init() before and cleanup() after each private slot, and it runs each *_data slot to
// give its test one run per row.
class TestMatchTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsFollowTheList();
    void selectionBytes();
    void decodeBytes_data();
    void decodeBytes();
    void reorderKeepsUnsavedResults();
    void moveToAnotherGroupKeepsUnsavedResults();
    void dropChangesNothing_data();
    void dropChangesNothing();
    void dropOntoEmptyTable();
    void dropOfBareNumbersTakesStoredMatches_data();
    void dropOfBareNumbersTakesStoredMatches();
    void dragEnter_data();
    void dragEnter();
    void typedResultsGoToTheOwner();
    void refillLeavesTheTypedTextAlone();
    void rowAfterTypedResultAsFreshlyFilled_data();
    void rowAfterTypedResultAsFreshlyFilled();
    void narrowedColumnGrowsTheRowOfAWrappedName();
    void doubleClickOnTeam_data();
    void doubleClickOnTeam();
    void symbolicTeamsBox();
    void menuEntries_data();
    void menuEntries();
    void menuDelete();
    void menuRename();
    void staleRowsOfDeletedMatches();

private:
    // A window with two tables side by side over the lists a and b.
    void buildWindow();
    void fill(MatchList& list, const QList<int>& numbers);
    void select(TeskMatchTable* table, int top, int bottom);
    QPoint rowCentre(TeskMatchTable* table, int row, int col = 0) const;
    // Sends a drop of data at the row (below the last row for -1); returns
    // whether the drop was accepted.
    bool drop(ExposedTable* table, const QMimeData* data, const QPoint& pos);
    void openMenu(TeskMatchTable* table);
    // A user's double click: the press that starts it, then the double click.
    void doubleClick(TeskMatchTable* table, int row, int col);

    // Empty unless a test opens a database; m_competition is then rebuilt on it, and cleanup()
    // resets the competition before this.
    std::unique_ptr<TeskDB> m_db;
    std::unique_ptr<TeskCompetition> m_competition;
    std::unique_ptr<MatchList> m_a;
    std::unique_ptr<MatchList> m_b;
    std::unique_ptr<QWidget> m_window;
    // Children of m_window, which deletes them; the raw pointers are cleared in cleanup() so that
    // no test reuses them.
    ExposedTable* m_tableA = nullptr;
    ExposedTable* m_tableB = nullptr;
    // Queued answers go to the message boxes and dialogs the table opens; seen(), lastText() and
    // pending() show what was opened and how many queued answers were not used.
    std::unique_ptr<DialogAnswerer> m_answerer;
};

void TestMatchTable::init()
{
    // The null database means no match of this competition is stored, so drops of bare numbers are
    // refused until a test builds a competition on m_db.
    m_competition = std::make_unique<TeskCompetition>(nullptr, QStringLiteral("Cup"));
    // Slots 1 to 8 get names; fill() only uses team slots -1 to -8.
    matchtable::nameSlots(*m_competition, 8);
    m_a = std::make_unique<MatchList>();
    m_b = std::make_unique<MatchList>();
    m_answerer = std::make_unique<DialogAnswerer>();
}

void TestMatchTable::cleanup()
{
    // The window goes first: its tables hold pointers to m_a->list and m_b->list, so the lists
    // must still exist while the tables are destroyed.
    m_window.reset();
    m_tableA = m_tableB = nullptr;
    m_a.reset();
    m_b.reset();
    m_competition.reset();
    m_db.reset();
    m_answerer.reset();
}

void TestMatchTable::buildWindow()
{
    m_window = std::make_unique<QWidget>();
    // Width is enough for the two 400-pixel tables and the 10-pixel gap between them.
    m_window->resize(820, 420);
    m_tableA = new ExposedTable(&m_a->list, m_window.get());
    m_tableB = new ExposedTable(&m_b->list, m_window.get());
    m_tableA->setGeometry(0, 0, 400, 400);
    m_tableB->setGeometry(410, 0, 400, 400);
    // update(-1) fills every row from the list; a table shows nothing of a list until it has been
    // updated.
    m_tableA->update(-1);
    m_tableB->update(-1);
    m_window->show();
    // Until the window is exposed, visualRect() and the viewport's size, which rowCentre() and the
    // drop positions depend on, are not yet valid.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestMatchTable::fill(MatchList& list, const QList<int>& numbers)
{
    // The two team slots are consecutive and wrap within 1 to 8: number 1 gets -2 and -3, which
    // show as "Team 2" and "Team 3"; number 8 gets -1 and -2.
    for (int number : numbers)
        list.list << matchtable::newMatch(m_competition.get(), number, -(number % 8 + 1), -((number + 1) % 8 + 1));
}

void TestMatchTable::select(TeskMatchTable* table, int top, int bottom)
{
    // Selects all three columns of the rows. Because the range is added to what is already
    // selected, two calls give a selection with a gap.
    table->setRangeSelected(QTableWidgetSelectionRange(top, 0, bottom, 2), true);
}

QPoint TestMatchTable::rowCentre(TeskMatchTable* table, int row, int col) const
{
    // The point is in viewport coordinates, which is where the view takes its mouse and drop
    // events; a row that does not exist gives an empty rect.
    return table->visualRect(table->model()->index(row, col)).center();
}

bool TestMatchTable::drop(ExposedTable* table, const QMimeData* data, const QPoint& pos)
{
    // Each drop is offered as a move, the action a drag within the application uses.
    QDropEvent event(QPointF(pos), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    table->dropEvent(&event);
    // A drop that is accepted but not turned into a move counts as false. A reorder within one
    // table changes the list although this returns false.
    return event.isAccepted() && event.dropAction() == Qt::MoveAction;
}

void TestMatchTable::openMenu(TeskMatchTable* table)
{
    // The point lies inside the viewport; every menu test opens the same menu wherever it is
    // clicked.
    const QPoint pos(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table->viewport()->mapToGlobal(pos));
    // Sent to the viewport and not to the table, since that is where QAbstractScrollArea receives
    // its context menu events.
    QApplication::sendEvent(table->viewport(), &event);
}

void TestMatchTable::doubleClick(TeskMatchTable* table, int row, int col)
{
    const QPoint pos = rowCentre(table, row, col);
    // Both events go to the viewport, at the centre of the cell, so the view sees the press and
    // the double click on the same index.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
}

void TestMatchTable::rowsFollowTheList()
{
    fill(*m_a, {1, 2, 3});
    // The result is typed as "2:1" and shows as "2 : 1"; a match without a result shows ":".
    m_a->list[0]->setResult(QStringLiteral("2:1"), TeskMatch::EndRegular);
    // A decision match is headed "D" and not by its number.
    m_a->list[1]->m_decision = true;
    // The condition of team 1 gives its cell an icon, while team 2 of the same match has none.
    m_a->list[1]->m_condition1 = 3;
    TeskMatchTable table(&m_a->list, nullptr);
    table.update(-1);

    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.verticalHeaderItem(0)->text(), QStringLiteral("1"));
    QCOMPARE(table.verticalHeaderItem(1)->text(), QStringLiteral("D"));
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("Team 2"));
    QCOMPARE(table.item(0, 1)->text(), QStringLiteral("Team 3"));
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("2 : 1"));
    QCOMPARE(table.item(1, 2)->text(), QStringLiteral(":"));
    QCOMPARE(table.item(0, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(table.item(0, 2)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    // A team without condition shows no icon; a yellow card shows one.
    QVERIFY(table.item(0, 0)->icon().isNull());
    QVERIFY(!table.item(1, 0)->icon().isNull());
    QVERIFY(table.item(1, 1)->icon().isNull());

    // Only the asked row is refilled.
    m_a->list[0]->setResult(QStringLiteral("5:4"), TeskMatch::EndRegular);
    m_a->list[2]->setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);
    table.update(0);
    QCOMPARE(table.item(0, 2)->text(), QStringLiteral("5 : 4"));
    QCOMPARE(table.item(2, 2)->text(), QStringLiteral(":"));

    // Rows follow the list on delete and insert.
    delete m_a->list.takeAt(1);
    table.update(-1);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.verticalHeaderItem(1)->text(), QStringLiteral("3"));
    QCOMPARE(table.item(1, 2)->text(), QStringLiteral("1 : 1"));
    // A match inserted in front moves every row down: the header of row 0 becomes 9, and match 1
    // moves to row 1.
    m_a->list.insert(0, matchtable::newMatch(m_competition.get(), 9, -7, -8));
    table.update(-1);
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.verticalHeaderItem(0)->text(), QStringLiteral("9"));
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("Team 7"));
    QCOMPARE(table.item(1, 0)->text(), QStringLiteral("Team 2"));
    // An empty list leaves a table with no rows.
    qDeleteAll(m_a->list);
    m_a->list.clear();
    table.update(-1);
    QCOMPARE(table.rowCount(), 0);
}

void TestMatchTable::selectionBytes()
{
    fill(*m_a, {1, 2, 3, 4, 5, 6});
    buildWindow();
    // Rows 1 to 2 and row 4 hold matches 2, 3 and 5, so the data carries those three numbers in
    // row order, with the gap closed.
    select(m_tableA, 1, 2);
    select(m_tableA, 4, 4);
    const std::unique_ptr<QMimeData> data(m_tableA->selectionMimeData());
    // The data has only the match list format, nothing else.
    QCOMPARE(data->formats(), QStringList{QStringLiteral("application/TeskMatchList")});
    QCOMPARE(data->data(QStringLiteral("application/TeskMatchList")),
             QByteArray::fromHex("00000003" "00000002" "00000003" "00000005"));
    // Reading back through matchNumbers() gives the same numbers that were selected.
    QCOMPARE(TeskMatchTable::matchNumbers(data.get()), (QList<int>{2, 3, 5}));
}

void TestMatchTable::decodeBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("numbers");
    // Each row pairs bytes in the match list format with the numbers matchNumbers() must read from
    // them; the damaged rows show what it keeps when the count and the entries do not agree or the
    // bytes end part-way.
    QTest::newRow("two") << QByteArray::fromHex("00000002" "00000007" "00000008") << QList<int>{7, 8};
    QTest::newRow("negative") << QByteArray::fromHex("00000001" "fffffffd") << QList<int>{-3};
    QTest::newRow("count above entries") << QByteArray::fromHex("00000005" "00000007" "00000008")
                                         << QList<int>{7, 8};
    QTest::newRow("count below entries") << QByteArray::fromHex("00000001" "00000007" "00000008")
                                         << QList<int>{7};
    QTest::newRow("broken entry") << QByteArray::fromHex("00000002" "00000007" "0000") << QList<int>{};
    QTest::newRow("broken count") << QByteArray::fromHex("0000") << QList<int>{};
    QTest::newRow("empty") << QByteArray() << QList<int>{};
}

void TestMatchTable::decodeBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, numbers);
    QMimeData data;
    data.setData(QStringLiteral("application/TeskMatchList"), bytes);
    QCOMPARE(TeskMatchTable::matchNumbers(&data), numbers);
    // Encoding the numbers and decoding them again must give the same list; the rows that read
    // nothing are left out.
    if (!numbers.isEmpty())
        QCOMPARE(TeskMatchMimeData::decode(TeskMatchMimeData::encode(numbers)), numbers);

    // The same bytes under another format are ignored, and a null pointer gives an empty list too.
    QMimeData other;
    other.setData(QStringLiteral("text/plain"), bytes);
    QVERIFY(TeskMatchTable::matchNumbers(&other).isEmpty());
    QVERIFY(TeskMatchTable::matchNumbers(nullptr).isEmpty());
}

void TestMatchTable::reorderKeepsUnsavedResults()
{
    fill(*m_a, {1, 2, 3, 4, 5, 6});
    // Typed, never stored: the competition has no database at all.
    m_a->byNumber(4)->setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
    buildWindow();
    QSignalSpy updates(m_tableA, &TeskMatchTable::updateRequired);
    select(m_tableA, 3, 4);
    const std::unique_ptr<QMimeData> data(m_tableA->selectionMimeData());

    // Matches 4 and 5 are dropped onto row 1, match 2, and land in front of it in their own order:
    // {1, 4, 5, 2, 3, 6}. A reorder emits no updateRequired and refreshes the rows itself.
    QVERIFY(!drop(m_tableA, data.get(), rowCentre(m_tableA, 1)));
    QCOMPARE(m_a->numbers(), (QList<int>{1, 4, 5, 2, 3, 6}));
    QCOMPARE(updates.count(), 0);
    QCOMPARE(m_a->byNumber(4)->resultText(TeskMatch::Final), QStringLiteral("3 : 1"));
    QCOMPARE(m_tableA->verticalHeaderItem(1)->text(), QStringLiteral("4"));
    QCOMPARE(m_tableA->item(1, 2)->text(), QStringLiteral("3 : 1"));
    QCOMPARE(m_tableA->rowCount(), 6);
}

void TestMatchTable::moveToAnotherGroupKeepsUnsavedResults()
{
    fill(*m_a, {1, 2, 3});
    fill(*m_b, {4, 5});
    m_a->byNumber(2)->setResult(QStringLiteral("6:0"), TeskMatch::EndRegular);
    m_a->byNumber(2)->m_name = QStringLiteral("Spiel um Platz 3");
    buildWindow();
    QSignalSpy updatesA(m_tableA, &TeskMatchTable::updateRequired);
    QSignalSpy updatesB(m_tableB, &TeskMatchTable::updateRequired);
    select(m_tableA, 1, 1);
    const std::unique_ptr<QMimeData> data(m_tableA->selectionMimeData());

    // Match 2 is dropped onto row 1 of table B, match 5, and goes in front of it; only B asks for
    // an update.
    QVERIFY(drop(m_tableB, data.get(), rowCentre(m_tableB, 1)));
    QCOMPARE(m_b->numbers(), (QList<int>{4, 2, 5}));
    QCOMPARE(updatesB.count(), 1);
    // The giving table removes its match once the drag reports a move.
    QCOMPARE(m_a->numbers(), (QList<int>{1, 2, 3}));
    // The giving table's dragFinished() removes the numbers that were carried and reported as
    // moved, and then asks for one update of its own.
    m_tableA->dragFinished(Qt::MoveAction, TeskMatchTable::matchNumbers(data.get()));
    QCOMPARE(m_a->numbers(), (QList<int>{1, 3}));
    QCOMPARE(m_tableA->rowCount(), 2);
    QCOMPARE(updatesA.count(), 1);
    QCOMPARE(updatesB.count(), 1);

    // The match object keeps its unsaved result and its name in the new list, so nothing is read
    // back from a database.
    const TeskMatch* moved = m_b->byNumber(2);
    QCOMPARE(moved->resultText(TeskMatch::Final), QStringLiteral("6 : 0"));
    QCOMPARE(moved->m_name, QStringLiteral("Spiel um Platz 3"));
    QCOMPARE(m_tableB->item(1, 2)->text(), QStringLiteral("6 : 0"));

    // A drag that ends without a move leaves the giving table alone.
    m_tableA->dragFinished(Qt::IgnoreAction, {1});
    QCOMPARE(m_a->numbers(), (QList<int>{1, 3}));
    QCOMPARE(updatesA.count(), 1);
}

void TestMatchTable::dropChangesNothing_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<bool>("foreignData");
    // Each row is a drop that must leave both lists as they are: onto a match being dragged, below
    // the rows, or numbers with no stored match.
    QTest::newRow("onto itself") << 2 << 2 << 2 << false;
    QTest::newRow("onto another dragged match") << 1 << 2 << 2 << false;
    QTest::newRow("below the last row") << 0 << 0 << -1 << false;
    QTest::newRow("numbers without matches") << 0 << 0 << 2 << true;
}

void TestMatchTable::dropChangesNothing()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(int, targetRow);
    QFETCH(bool, foreignData);
    fill(*m_a, {1, 2, 3, 4});
    fill(*m_b, {7});
    buildWindow();
    QSignalSpy updates(m_tableA, &TeskMatchTable::updateRequired);
    select(m_tableA, top, bottom);
    std::unique_ptr<QMimeData> data(m_tableA->selectionMimeData());
    // Foreign data replaces the selection with the bare number 7: it is in list B, but this
    // competition has no database to take it from.
    if (foreignData) {
        data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("application/TeskMatchList"), TeskMatchMimeData::encode({7}));
    }
    // Three pixels above the viewport's bottom edge lies below the four rows; the next check makes
    // sure no row is hit there.
    const QPoint pos = targetRow < 0 ? QPoint(10, m_tableA->viewport()->height() - 3) : rowCentre(m_tableA, targetRow);
    QVERIFY(targetRow >= 0 || m_tableA->indexAt(pos).row() < 0);
    // Only the refused foreign numbers open a message box, so only then is an answer queued.
    if (foreignData)
        m_answerer->answer(QMessageBox::Ok);

    QVERIFY(!drop(m_tableA, data.get(), pos));
    if (foreignData) {
        // Match 7 is not stored for this competition.
        QCOMPARE(m_answerer->pending(), 0);
        QCOMPARE(m_answerer->lastText(), QStringLiteral("|Speichern Sie die Daten vorher!"));
    }
    QCOMPARE(m_a->numbers(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(m_b->numbers(), (QList<int>{7}));
    QCOMPARE(updates.count(), 0);
    QCOMPARE(m_tableA->rowCount(), 4);
}

void TestMatchTable::dropOntoEmptyTable()
{
    fill(*m_a, {1, 2});
    buildWindow();
    QSignalSpy updates(m_tableB, &TeskMatchTable::updateRequired);
    select(m_tableA, 0, 0);
    const std::unique_ptr<QMimeData> data(m_tableA->selectionMimeData());
    // Table B has no rows, so no row is under the point and the drop is refused; nothing is added.
    QVERIFY(!drop(m_tableB, data.get(), QPoint(10, 10)));
    QVERIFY(m_b->list.isEmpty());
    QCOMPARE(m_tableB->rowCount(), 0);
    QCOMPARE(updates.count(), 0);
}

void TestMatchTable::dropOfBareNumbersTakesStoredMatches_data()
{
    QTest::addColumn<bool>("fromAnotherWindow");
    QTest::newRow("plain data without source") << false;
    QTest::newRow("drag data of another window") << true;
}

// Data that carries only the numbers ("application/TeskMatchList") brings the
// matches as the database holds them, before the match under the cursor.
void TestMatchTable::dropOfBareNumbersTakesStoredMatches()
{
    QFETCH(bool, fromAnotherWindow);
    // A database-backed competition replaces the one from init(), so matches 1 to 5 can be stored
    // with a name each and a result for match 2.
    m_db = matchtable::openDb();
    QVERIFY(m_db);
    m_competition = std::make_unique<TeskCompetition>(m_db.get(), QStringLiteral("Cup"));
    matchtable::nameSlots(*m_competition, 8);
    for (int number = 1; number <= 5; ++number) {
        std::unique_ptr<TeskMatch> match(matchtable::newMatch(m_competition.get(), number,
                                                              -(number % 8 + 1), -((number + 1) % 8 + 1)));
        match->m_name = QStringLiteral("Spiel %1").arg(number);
        if (number == 2)
            match->setResult(QStringLiteral("4:1"), TeskMatch::EndRegular);
        QVERIFY(m_competition->addMatch(1, 1, *match));
    }
    QVERIFY(m_competition->save());
    // The in-memory lists hold fresh copies without the stored names and results. Whatever the
    // drop brings must therefore come from the database.
    fill(*m_a, {1, 2, 5});
    fill(*m_b, {3, 4});
    buildWindow();
    QSignalSpy updates(m_tableB, &TeskMatchTable::updateRequired);

    std::unique_ptr<QMimeData> data;
    MatchList otherList;
    std::unique_ptr<TeskMatchTable> other;
    // Data from a table of another list and plain encoded numbers must be handled alike: only the
    // numbers count.
    if (fromAnotherWindow) {
        fill(otherList, {2, 5});
        other = std::make_unique<TeskMatchTable>(&otherList.list, nullptr);
        other->update(-1);
        select(other.get(), 0, 1);
        data.reset(other->selectionMimeData());
    } else {
        data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("application/TeskMatchList"), TeskMatchMimeData::encode({2, 5}));
    }

    // Matches 2 and 5 go in front of row 1, match 4: {3, 2, 5, 4}, with the stored result and
    // names, and no box is opened.
    QVERIFY(drop(m_tableB, data.get(), rowCentre(m_tableB, 1)));
    QCOMPARE(m_b->numbers(), (QList<int>{3, 2, 5, 4}));
    QCOMPARE(updates.count(), 1);
    QCOMPARE(m_b->byNumber(2)->resultText(TeskMatch::Final), QStringLiteral("4 : 1"));
    QCOMPARE(m_b->byNumber(5)->m_name, QStringLiteral("Spiel 5"));
    QCOMPARE(m_tableB->rowCount(), 4);
    QCOMPARE(m_tableB->verticalHeaderItem(1)->text(), QStringLiteral("2"));
    QCOMPARE(m_tableB->item(1, 2)->text(), QStringLiteral("4 : 1"));
    QCOMPARE(m_answerer->seen(), QStringList());

    // A number the database does not hold is refused as a whole.
    const std::unique_ptr<QMimeData> unsaved = std::make_unique<QMimeData>();
    unsaved->setData(QStringLiteral("application/TeskMatchList"), TeskMatchMimeData::encode({1, 9}));
    m_answerer->answer(QMessageBox::Ok);
    // Match 1 is stored but 9 is not, so neither is taken and the message box appears once.
    QVERIFY(!drop(m_tableB, unsaved.get(), rowCentre(m_tableB, 0)));
    QCOMPARE(m_answerer->pending(), 0);
    QCOMPARE(m_answerer->lastText(), QStringLiteral("|Speichern Sie die Daten vorher!"));
    QCOMPARE(m_b->numbers(), (QList<int>{3, 2, 5, 4}));
    QCOMPARE(updates.count(), 1);
}

void TestMatchTable::dragEnter_data()
{
    QTest::addColumn<bool>("otherWindow");
    QTest::addColumn<bool>("withFormat");
    QTest::addColumn<bool>("accepted");
    // Only data from a table in this window, in the match list format, is accepted on drag enter.
    QTest::newRow("same window") << false << true << true;
    QTest::newRow("other window") << true << true << false;
    QTest::newRow("other data") << false << false << false;
}

void TestMatchTable::dragEnter()
{
    QFETCH(bool, otherWindow);
    QFETCH(bool, withFormat);
    QFETCH(bool, accepted);
    fill(*m_a, {1, 2});
    fill(*m_b, {3});
    buildWindow();
    MatchList otherList;
    fill(otherList, {5});
    TeskMatchTable other(&otherList.list, nullptr);
    other.update(-1);
    TeskMatchTable* source = otherWindow ? &other : m_tableA;
    select(source, 0, 0);
    std::unique_ptr<QMimeData> data(source->selectionMimeData());
    // Without the format, the data carries nothing the table reads.
    if (!withFormat)
        data->removeFormat(QStringLiteral("application/TeskMatchList"));

    QDragEnterEvent event(rowCentre(m_tableB, 0), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    m_tableB->dragEnterEvent(&event);
    QCOMPARE(event.isAccepted(), accepted);

    // A drop that reaches the table anyway takes the in-memory match only
    // from this window; the other window's match 5 was never stored.
    if (otherWindow)
        m_answerer->answer(QMessageBox::Ok);
    // The drop decides again on its own: the same-window match 1 goes in front of match 3; match 5
    // of the other list is not stored (no database), so the box is answered and the drop refused.
    QCOMPARE(drop(m_tableB, data.get(), rowCentre(m_tableB, 0)), accepted);
    QCOMPARE(m_answerer->pending(), 0);
    QCOMPARE(m_b->numbers(), accepted ? (QList<int>{1, 3}) : (QList<int>{3}));
    // A refused drop leaves the source list alone.
    QCOMPARE(otherList.numbers(), QList<int>{5});
}

void TestMatchTable::typedResultsGoToTheOwner()
{
    fill(*m_a, {1, 2});
    buildWindow();
    // Typing opens an editor only on an editable table.
    m_tableA->setEditable(true);
    QSignalSpy results(m_tableA, &TeskMatchTable::resultInput);

    m_tableA->setCurrentCell(0, 2);
    // The first key both opens the editor and becomes its first character.
    QTest::keyClick(m_tableA, Qt::Key_3);
    QLineEdit* editor = m_tableA->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("3"));
    QTest::keyClicks(editor, QStringLiteral(":2"));
    QTest::keyClick(editor, Qt::Key_Return);
    // resultInput carries the row and the typed text; the table does not write the result into the
    // match itself.
    QTRY_COMPARE(results.count(), 1);
    QCOMPARE(results.at(0).at(0).toInt(), 0);
    QCOMPARE(results.at(0).at(1).toString(), QStringLiteral("3:2"));
    // The cell waits for the owner's refill.
    QCOMPARE(m_tableA->item(0, 2)->text(), QStringLiteral(":"));
    // After a commit the current cell moves one row down in the result column.
    QTRY_COMPARE(m_tableA->currentRow(), 1);
    QCOMPARE(m_tableA->currentColumn(), 2);

    // After the last row there is no current cell. The closed editor goes
    // later; the one open is the visible one.
    const auto openEditor = [this]() -> QLineEdit* {
        for (QLineEdit* line : m_tableA->findChildren<QLineEdit*>())
            if (line->isVisible())
                return line;
        return nullptr;
    };
    QTRY_VERIFY(!openEditor());
    QTest::keyClick(m_tableA, Qt::Key_1);
    editor = openEditor();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(results.count(), 2);
    QCOMPARE(results.at(1).at(0).toInt(), 1);
    // A commit on the last row leaves no current cell, so typing does not go on past the table's
    // end.
    QTRY_VERIFY(!m_tableA->currentIndex().isValid());

    // Switched off, typing opens nothing.
    m_tableA->setEditable(false);
    m_tableA->setCurrentCell(0, 2);
    QTest::keyClick(m_tableA, Qt::Key_4);
    QVERIFY(!openEditor());
    QCOMPARE(results.count(), 2);
}

// A result stored elsewhere refills the row being typed in (a match
// editor's store, the ranking's refill of every group): what the user has
// typed so far stays, and the user's result is the one handed over.
void TestMatchTable::refillLeavesTheTypedTextAlone()
{
    fill(*m_a, {1, 2});
    buildWindow();
    m_tableA->setEditable(true);
    QSignalSpy results(m_tableA, &TeskMatchTable::resultInput);
    m_tableA->setCurrentCell(1, 2);
    QTest::keyClick(m_tableA, Qt::Key_2);
    QLineEdit* editor = nullptr;
    // The last visible line edit is the one open on row 1.
    for (QLineEdit* line : m_tableA->findChildren<QLineEdit*>())
        if (line->isVisible())
            editor = line;
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Colon);
    // editingRow() reports the row whose editor is open, and -1 after the commit.
    QCOMPARE(m_tableA->editingRow(), 1);

    // Both a single-row and a full refill arrive during the edit; the editor's text "2:" must
    // survive both.
    m_a->list[1]->setResult(QStringLiteral("7:7"), TeskMatch::EndRegular);
    m_tableA->update(1);
    m_tableA->update(-1);
    QCOMPARE(editor->text(), QStringLiteral("2:"));
    QTest::keyClick(editor, Qt::Key_1);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(results.count(), 1);
    // The typed "2:1" is handed over and not the stored "7:7".
    QCOMPARE(results.at(0).at(1).toString(), QStringLiteral("2:1"));
    QCOMPARE(m_tableA->editingRow(), -1);
}

void TestMatchTable::rowAfterTypedResultAsFreshlyFilled_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("result");
    // Match 3's "111:110" is the widest result at the start; each row either passes it, shrinks or
    // clears it, or gives the first result to a match without one.
    QTest::newRow("wider than every result") << 1 << QStringLiteral("1888:1999");
    QTest::newRow("the widest result made narrow") << 2 << QStringLiteral("1:0");
    QTest::newRow("the widest result taken back") << 2 << QString();
    QTest::newRow("a first result, the widest") << 0 << QStringLiteral("4444:4444");
}

// A row refilled after a typed result shows and asks for what a table
// filled afresh from the same matches shows and asks for.
void TestMatchTable::rowAfterTypedResultAsFreshlyFilled()
{
    QFETCH(int, row);
    QFETCH(QString, result);
    fill(*m_a, {1, 2, 3, 4});
    m_a->list.at(1)->setResult(QStringLiteral("2:1"), TeskMatch::EndRegular);
    m_a->list.at(2)->setResult(QStringLiteral("111:110"), TeskMatch::EndRegular);
    buildWindow();
    m_tableA->setEditable(true);
    // The size hint is read once here, so that the table has worked out its sizes before the
    // single-row update.
    const QSize before = m_tableA->sizeHint();
    QVERIFY(before.isValid());

    m_a->list.at(row)->setResult(result, TeskMatch::EndRegular);
    m_tableA->update(row);
    // A second table filled afresh from the same list is the reference that the refilled table
    // must match.
    auto* fresh = new ExposedTable(&m_a->list, m_window.get());
    fresh->setEditable(true);
    fresh->setGeometry(m_tableA->geometry());
    fresh->update(-1);
    fresh->show();
    // Table B is hidden so that it does not share the space with the fresh table.
    m_tableB->hide();
    for (int r = 0; r < m_a->list.size(); ++r) {
        for (int c = 0; c < m_tableA->columnCount(); ++c)
            QCOMPARE(m_tableA->item(r, c)->text(), fresh->item(r, c)->text());
    }
    // The result cell must show the match's own text, which for an empty result is ":".
    QCOMPARE(m_tableA->item(row, 2)->text(), m_a->list.at(row)->resultText(TeskMatch::Final));
    for (int c = 0; c < m_tableA->columnCount(); ++c)
        QCOMPARE(m_tableA->sizeHintForColumn(c), fresh->sizeHintForColumn(c));
    QCOMPARE(m_tableA->sizeHintForRow(row), fresh->sizeHintForRow(row));
    // Column widths can be set after the refill, so the check waits for them.
    QTRY_COMPARE(m_tableA->columnWidth(2), fresh->columnWidth(2));
    QCOMPARE(m_tableA->sizeHint(), fresh->sizeHint());
}

// A team's name that fits its column on one line wraps once the column is
// narrowed: its row grows to hold every line of it, as far as the view
// measures the cell at the new width, so that no line is cut.
void TestMatchTable::narrowedColumnGrowsTheRowOfAWrappedName()
{
    // The names are long enough to wrap in a narrow column but fit on one line at 800 pixels.
    for (int slot = 1; slot <= 8; ++slot)
        m_competition->setTeamName(slot, QStringLiteral("Radsportverein Sterkrade %1").arg(slot));
    fill(*m_a, {1, 2});
    buildWindow();
    m_tableA->setGeometry(0, 0, 800, 400);
    // At full width the row must already hold the height the view asks for; the one-line height
    // taken here is the base for the test.
    QTRY_VERIFY(m_tableA->rowHeight(0) >= m_tableA->viewsRowHint(0));
    const int oneLine = m_tableA->rowHeight(0);

    // Narrowing the table narrows the team column, so the name wraps and the row must grow past
    // one line.
    m_tableA->setGeometry(0, 0, 220, 400);
    QTRY_VERIFY(m_tableA->rowHeight(0) > oneLine);
    QTRY_VERIFY(m_tableA->rowHeight(0) >= m_tableA->viewsRowHint(0));
    // The table's own row hint must equal the view's measure at the new width.
    QCOMPARE(m_tableA->sizeHintForRow(0), m_tableA->viewsRowHint(0));
}

void TestMatchTable::doubleClickOnTeam_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("requests");
    // A double click on a team cell asks for the match's editor, with its row, only when the table
    // is editable.
    QTest::newRow("editable") << true << 1;
    QTest::newRow("not editable") << false << 0;
}

void TestMatchTable::doubleClickOnTeam()
{
    QFETCH(bool, editable);
    QFETCH(int, requests);
    fill(*m_a, {1, 2});
    buildWindow();
    m_tableA->setEditable(editable);
    QSignalSpy editors(m_tableA, &TeskMatchTable::requestEditor);
    doubleClick(m_tableA, 1, 1);
    QCOMPARE(editors.count(), requests);
    if (requests > 0)
        QCOMPARE(editors.at(0).at(0).toInt(), 1);
}

void TestMatchTable::symbolicTeamsBox()
{
    fill(*m_a, {1, 2});
    // A negative number below the slot range stands for a team decided by another match and not
    // for a slot.
    m_a->list[1]->m_team1 = -1001; // winner of match 1
    buildWindow();
    QSignalSpy editors(m_tableA, &TeskMatchTable::requestEditor);
    QSignalSpy results(m_tableA, &TeskMatchTable::resultInput);

    // Not editable: no box.
    m_tableA->setCurrentCell(1, 2);
    m_tableA->setCurrentCell(0, 0);
    QVERIFY(m_answerer->seen().isEmpty());

    m_tableA->setEditable(true);
    m_answerer->answer(QMessageBox::Ok);
    // Once editable, entering the result cell of match 2 opens the box once, and no editor is left
    // open.
    m_tableA->setCurrentCell(1, 2);
    QTRY_COMPARE(m_answerer->seen().size(), 1);
    QVERIFY2(m_answerer->seen().first().startsWith(
                 QStringLiteral("special teams|Das Spiel enthält noch <b>symbolische Mannschaften</b>")),
             qPrintable(m_answerer->seen().first()));
    QCOMPARE(m_answerer->pending(), 0);
    const QLineEdit* editor = m_tableA->findChild<QLineEdit*>();
    QVERIFY(!editor || !editor->isVisible());

    // A double click on its team asks for no editor either.
    m_answerer->answer(QMessageBox::Ok);
    // The double click on a team of the same match opens the box a second time and emits neither
    // requestEditor nor resultInput.
    doubleClick(m_tableA, 1, 0);
    QTRY_COMPARE(m_answerer->seen().size(), 2);
    QCOMPARE(editors.count(), 0);
    QCOMPARE(results.count(), 0);
}

void TestMatchTable::menuEntries_data()
{
    QTest::addColumn<int>("selectedRows");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<bool>("deleteEnabled");
    // Actions 1 and 2 are always in the menu, and action 3 appears only when a single row is
    // selected. Action 1 (delete) is disabled when no row is selected.
    QTest::newRow("none") << 0 << QList<int>{1, 2} << false;
    QTest::newRow("one") << 1 << QList<int>{1, 2, 3} << true;
    QTest::newRow("two") << 2 << QList<int>{1, 2} << true;
}

void TestMatchTable::menuEntries()
{
    QFETCH(int, selectedRows);
    QFETCH(QList<int>, ids);
    QFETCH(bool, deleteEnabled);
    fill(*m_a, {1, 2, 3});
    buildWindow();
    if (selectedRows > 0)
        select(m_tableA, 0, selectedRows - 1);
    QList<int> seenIds;
    // Starts at the opposite of the expected value, so a menu that never opened fails the check.
    bool seenEnabled = !deleteEnabled;
    QStringList texts;
    // Returning nullptr closes the menu without choosing, so the list stays as it is.
    MenuAnswerer answerer([&](QMenu* menu) -> QAction* {
        seenIds = testsupport::idsOf(menu);
        seenEnabled = testsupport::actionWithId(menu, 1)->isEnabled();
        for (QAction* action : menu->actions())
            texts << action->text();
        return nullptr;
    });
    openMenu(m_tableA);
    QVERIFY(answerer.answered());
    QCOMPARE(seenIds, ids);
    QCOMPARE(seenEnabled, deleteEnabled);
    // The second action has the new-match text; the third, when present, has the match name text.
    QCOMPARE(texts.value(1), QStringLiteral("neues Spiel"));
    if (ids.size() == 3)
        QCOMPARE(texts.value(2), QStringLiteral("Spielname"));
    QCOMPARE(m_a->numbers(), (QList<int>{1, 2, 3}));
}

void TestMatchTable::menuDelete()
{
    fill(*m_a, {1, 2, 3});
    buildWindow();
    QSignalSpy updates(m_tableA, &TeskMatchTable::updateRequired);
    select(m_tableA, 0, 1);
    // Action 1 deletes every selected match: matches 1 and 2 go, the selection is cleared and one
    // update is asked for.
    MenuAnswerer answerer([](QMenu* menu) { return testsupport::actionWithId(menu, 1); });
    openMenu(m_tableA);
    QVERIFY(answerer.answered());
    QCOMPARE(m_a->numbers(), (QList<int>{3}));
    QCOMPARE(m_tableA->rowCount(), 1);
    QCOMPARE(m_tableA->verticalHeaderItem(0)->text(), QStringLiteral("3"));
    QVERIFY(m_tableA->selectedRanges().isEmpty());
    QCOMPARE(updates.count(), 1);
}

void TestMatchTable::menuRename()
{
    fill(*m_a, {1, 2, 3});
    m_a->byNumber(2)->m_name = QStringLiteral("Halbfinale");
    buildWindow();
    QSignalSpy updates(m_tableA, &TeskMatchTable::updateRequired);
    QString preset;
    // The rename dialog opens with the current name, which is replaced and accepted.
    m_answerer->handleNext([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        preset = input->textValue();
        input->setTextValue(QStringLiteral("Finale"));
        input->accept();
    });
    select(m_tableA, 1, 1);
    // Action 3 on the single selected row renames match 2 only; a rename emits no updateRequired.
    MenuAnswerer answerer([](QMenu* menu) { return testsupport::actionWithId(menu, 3); });
    openMenu(m_tableA);
    QTRY_COMPARE(m_answerer->pending(), 0);
    QCOMPARE(preset, QStringLiteral("Halbfinale"));
    QCOMPARE(m_a->byNumber(2)->m_name, QStringLiteral("Finale"));
    QCOMPARE(m_a->byNumber(1)->m_name, QString());
    QCOMPARE(updates.count(), 0);

    // Cancel keeps the name.
    m_answerer->handleNext([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    select(m_tableA, 1, 1);
    MenuAnswerer again([](QMenu* menu) { return testsupport::actionWithId(menu, 3); });
    openMenu(m_tableA);
    QTRY_COMPARE(m_answerer->pending(), 0);
    QCOMPARE(m_a->byNumber(2)->m_name, QStringLiteral("Finale"));
}

void TestMatchTable::staleRowsOfDeletedMatches()
{
    std::unique_ptr<TeskDB> db = matchtable::openDb();
    QVERIFY(db);
    // Two competitions in one database, each with matches 1 to 3, show that the cleanup stays
    // within one competition.
    TeskCompetition competition(db.get(), QStringLiteral("Cup"));
    TeskCompetition other(db.get(), QStringLiteral("Liga"));
    for (TeskCompetition* c : {&competition, &other}) {
        matchtable::nameSlots(*c, 4);
        for (int number = 1; number <= 3; ++number) {
            TeskMatch match(c, number);
            match.m_team1 = -1;
            match.m_team2 = -2;
            match.setResult(QStringLiteral("2:0"), TeskMatch::EndRegular);
            // Each stored match has rows both in MATCH_DATA and in MATCH_CARDS, so rowsOf() sees
            // both tables.
            match.m_cards1 << TeskMatchCard(3, QStringLiteral("Anna"), QStringLiteral("Foul"));
            match.m_name = QStringLiteral("Spiel %1").arg(number);
            QVERIFY(c->addMatch(1, 1, match));
        }
        QVERIFY(c->save());
    }
    // Counts the rows of one match across both tables; zero means nothing of it is left.
    const auto rowsOf = [&](int competitionId, int number) {
        const QByteArray where = QStringLiteral("WHERE competition = %1 AND match = %2")
                                     .arg(competitionId)
                                     .arg(number)
                                     .toUtf8();
        return db->count("MATCH_DATA", where.constData()) + db->count("MATCH_CARDS", where.constData());
    };
    QVERIFY(rowsOf(competition.ID, 2) > 0);

    // Match 2 was deleted in the editor; the save keeps 1 and 3.
    QVERIFY(removeStaleMatchRows(db.get(), competition.ID, {1, 3}));
    QCOMPARE(rowsOf(competition.ID, 2), 0);
    QVERIFY(rowsOf(competition.ID, 1) > 0);
    QVERIFY(rowsOf(competition.ID, 3) > 0);
    QVERIFY(rowsOf(other.ID, 2) > 0);

    // A new match under the freed number reads nothing of the old one.
    TeskMatch fresh(&competition, 2);
    // Loading from the database gives no cards, no name and the empty result, so no leftover row
    // fills the new match.
    fresh.load();
    QVERIFY(fresh.m_cards1.isEmpty());
    QCOMPARE(fresh.m_name, QString());
    QCOMPARE(fresh.resultText(TeskMatch::Final), QStringLiteral(":"));

    // Without a database the call does nothing and reports failure.
    QVERIFY(!removeStaleMatchRows(nullptr, competition.ID, {}));
}

// The test object runs through the project's test main.
int main(int argc, char** argv) { return testsupport::runTest<TestMatchTable>(argc, argv); }
#include "test_matchtable.moc"
