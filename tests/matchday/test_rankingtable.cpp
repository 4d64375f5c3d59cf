/*
 * Tests TeskRankingTable, which lists a ranking with the name, two count columns and the goals,
 * and shows the rank in the row header. The helpers build a three-team ranking and two selectable
 * teams with ids 41 and 42. They read cells and headers without failing on a missing item, and
 * they drive the context menu. The tests cover result and planning mode, shared ranks and the team
 * picker created by the table's ComboBoxDelegate together with the map signal it leads to. They
 * also cover the menu entries that emit markOOC, unmarkOOC and teamName, which carry slot numbers
 * one above the row.
 */
#include "testmain.h"

#include "dialoganswerer.h"

#include "competition/teskrankinglist.h"
#include "competition/teskteamdata.h"
#include "matchday/ui/comboboxdelegate.h"
#include "matchday/ui/teskrankingtable.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace test_rankingtable {

// Fills a TeskRanking field by field; below, rank 0 marks a team without a place, and its row
// header stays empty.
TeskRanking entry(const QString& name, int matches, int wins, int losses, int goalsFor,
                  int goalsAgainst, int rank)
{
    TeskRanking e;
    e.name = name;
    e.matches = matches;
    e.wins = wins;
    e.losses = losses;
    e.goalsFor = goalsFor;
    e.goalsAgainst = goalsAgainst;
    e.rank = rank;
    return e;
}

TeskRankingList threeTeams()
{
    TeskRankingList list;
    list.append(entry(QStringLiteral("Kirchberg"), 3, 2, 0, 7, 2, 1));
    list.append(entry(QStringLiteral("Obernfeld"), 3, 0, 2, 2, 7, 2));
    // Waldrach has no wins, losses or goals and rank 0, which gives the empty cells that
    // rowsInBothModes expects.
    list.append(entry(QStringLiteral("Waldrach"), 2, 0, 0, 0, 0, 0));
    return list;
}

GemoDBList<TeskTeamData> teams()
{
    GemoDBList<TeskTeamData> out;
    // Ids 41 and 42 are named Team 41 and Team 42; the picker lists them after an empty entry with
    // id 0.
    for (int id : {41, 42}) {
        TeskTeamData team;
        team.id = id;
        team.name = QStringLiteral("Team %1").arg(id);
        // Appends through QList's own append, not through any append that GemoDBList itself
        // declares.
        out.QList<TeskTeamData>::append(team);
    }
    return out;
}

QString text(const QTableWidget& table, int row, int col)
{
    const QTableWidgetItem* it = table.item(row, col);
    // A cell without an item reads as an empty string, so a comparison fails instead of
    // dereferencing null.
    return it ? it->text() : QString();
}

QString header(const QTableWidget& table, int row)
{
    const QTableWidgetItem* it = table.verticalHeaderItem(row);
    return it ? it->text() : QString();
}

// Opens the table's context menu and hands the menu to the check, which
// must close it (choose or dismiss).
void openMenu(TeskRankingTable& table, const std::function<void(QMenu*)>& check)
{
    // If the table opens its menu with a blocking exec, sendEvent returns only once the menu has
    // closed, so the check is reached from a 10 ms poll that runs inside the menu's loop and looks
    // for the active popup.
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll.stop();
            seen = true;
            check(menu);
        }
    });
    poll.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(table.viewport(), &event);
    // If no popup ever appeared, the check still runs once, with null, so a test can assert that
    // no menu opened; seen keeps it from running twice.
    poll.stop();
    if (!seen)
        check(nullptr);
}

QStringList entries(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions())
        out << action->text();
    return out;
}

void choose(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            // Making the action active and pressing Return triggers it the way a user would, which
            // also closes the menu and ends its loop.
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    // An unknown text closes the menu without a choice, so openMenu can still return.
    menu->close();
}

void selectRows(TeskRankingTable& table, int first, int last)
{
    table.clearSelection();
    // Selects all four columns of each row from first to last.
    table.setRangeSelected(QTableWidgetSelectionRange(first, 0, last, 3), true);
}

} // namespace test_rankingtable

class TestRankingTable : public QObject
{
    Q_OBJECT
private slots:
    void rowsInBothModes_data();
    void rowsInBothModes();
    void shorterListCutsRows();
    void sharedPlacesKeepTheirRank_data();
    void sharedPlacesKeepTheirRank();
    void pickerChoiceEmitsMap_data();
    void pickerChoiceEmitsMap();
    void editOpensOnlyTeamPicker();
    void menuOfNamedRowsMarksOutOfCompetition();
    void menuWithNumberedRowOffersOnlyRegular();
    void teamNameDialog_data();
    void teamNameDialog();
    void resultModeShowsNoMenu();
};

void TestRankingTable::rowsInBothModes_data()
{
    QTest::addColumn<bool>("planning");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QStringList>("points");
    // In result mode Kirchberg (2 wins, 0 losses) is expected to show 2 and 6, Obernfeld 2 and 0,
    // and Waldrach, with no wins or losses, empty cells. Planning mode shows the matches field (3,
    // 3, 2) and leaves the points empty.
    QTest::newRow("result") << false << QStringList{"2", "2", ""} << QStringList{"6", "0", ""};
    QTest::newRow("planning") << true << QStringList{"3", "3", "2"} << QStringList{"", "", ""};
}

void TestRankingTable::rowsInBothModes()
{
    QFETCH(bool, planning);
    QFETCH(QStringList, played);
    QFETCH(QStringList, points);
    TeskRankingTable table(nullptr, 1);
    table.setPlanning(planning);
    table.setRanking(test_rankingtable::threeTeams());
    QCOMPARE(table.rowCount(), 3);
    const QStringList names{"Kirchberg", "Obernfeld", "Waldrach"};
    // Goals read goalsFor : goalsAgainst; Waldrach, at 0 and 0, shows a bare colon.
    const QStringList goals{"7 : 2", "2 : 7", ":"};
    const QStringList ranks{"1", "2", ""};
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(test_rankingtable::text(table, r, 0), names.at(r));
        QCOMPARE(test_rankingtable::text(table, r, 1), played.at(r));
        QCOMPARE(test_rankingtable::text(table, r, 2), points.at(r));
        QCOMPARE(test_rankingtable::text(table, r, 3), goals.at(r));
        QCOMPARE(test_rankingtable::header(table, r), ranks.at(r));
        QCOMPARE(table.item(r, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(table.item(r, 3)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        // The name cell is not editable by its flags, although editOpensOnlyTeamPicker shows a
        // picker opening on it once teams are set.
        QVERIFY(!(table.item(r, 0)->flags() & Qt::ItemIsEditable));
    }
    // A refill reuses the header items.
    TeskRankingList again = test_rankingtable::threeTeams();
    // Raising Waldrach to rank 3 must change its header from empty to 3.
    again[2].wins = 1;
    again[2].rank = 3;
    table.setRanking(again);
    QCOMPARE(test_rankingtable::header(table, 2), QStringLiteral("3"));
}

void TestRankingTable::sharedPlacesKeepTheirRank_data()
{
    QTest::addColumn<QList<int>>("ranks");
    QTest::addColumn<QStringList>("shown");
    // Equal teams share a place; the next place counts the teams above it.
    QTest::newRow("shared second") << QList<int>{1, 2, 2, 4} << QStringList{"1", "2", "2", "4"};
    QTest::newRow("shared first") << QList<int>{1, 1, 3, 4} << QStringList{"1", "1", "3", "4"};
    QTest::newRow("three share the last")
        << QList<int>{1, 2, 2, 2} << QStringList{"1", "2", "2", "2"};
    QTest::newRow("all equal") << QList<int>{1, 1, 1, 1} << QStringList{"1", "1", "1", "1"};
}

void TestRankingTable::sharedPlacesKeepTheirRank()
{
    QFETCH(QList<int>, ranks);
    QFETCH(QStringList, shown);
    TeskRankingList list;
    // Every team gets the same counts and only the given rank differs, so the header must show the
    // rank unchanged.
    for (int i = 0; i < ranks.size(); ++i)
        list.append(test_rankingtable::entry(QStringLiteral("Team %1").arg(i + 1), 3, 1, 1, 4, 4, ranks.at(i)));
    // Each mode gets a fresh table, so the headers of one mode cannot carry over into the other.
    for (const bool planning : {false, true}) {
        TeskRankingTable table(nullptr, 1);
        table.setPlanning(planning);
        table.setRanking(list);
        QCOMPARE(table.rowCount(), ranks.size());
        QStringList headers;
        for (int r = 0; r < table.rowCount(); ++r)
            headers << test_rankingtable::header(table, r);
        QCOMPARE(headers, shown);
    }
}

void TestRankingTable::shorterListCutsRows()
{
    // The ranking grows from three to four teams; the added row must take the table's fixed row
    // height.
    TeskRankingTable table(nullptr, 5);
    table.setPlanning(false);
    table.setRanking(test_rankingtable::threeTeams());
    QCOMPARE(table.rowCount(), 3);
    TeskRankingList more = test_rankingtable::threeTeams();
    more.append(test_rankingtable::entry(QStringLiteral("Zell"), 1, 1, 0, 3, 1, 1));
    table.setRanking(more);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.rowHeight(3), table.fixedRowHeight());
}

void TestRankingTable::pickerChoiceEmitsMap_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shown");
    // Index 0 of the picker is the empty entry with id 0, and it shows the slot number row + 1 (3
    // for row 2); indexes 1 and 2 are teams 41 and 42.
    QTest::newRow("empty entry in row 2") << 2 << 0 << 0 << "3";
    QTest::newRow("second team in row 0") << 0 << 2 << 42 << "Team 42";
    QTest::newRow("first team in row 1") << 1 << 1 << 41 << "Team 41";
}

void TestRankingTable::pickerChoiceEmitsMap()
{
    QFETCH(int, row);
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(QString, shown);
    TeskRankingTable table(nullptr, 1);
    table.setRanking(test_rankingtable::threeTeams());
    table.setTeams(test_rankingtable::teams());
    auto* delegate = qobject_cast<ComboBoxDelegate*>(table.itemDelegate());
    QVERIFY(delegate);
    QSignalSpy mapped(&table, &TeskRankingTable::map);
    // The choice travels the real way: editor, delegate, table.
    const QModelIndex cellIndex = table.model()->index(row, 0);
    QWidget parent;
    // The editor is parented to a separate widget, not to the viewport, so no edit session is open
    // on the table.
    auto* combo = qobject_cast<QComboBox*>(delegate->createEditor(&parent, QStyleOptionViewItem(), cellIndex));
    QVERIFY(combo);
    // Three entries: the empty one and the two teams.
    QCOMPARE(combo->count(), 3);
    combo->setCurrentIndex(index);
    // setModelData turns the combo's choice into the map signal with the row and the team id, and
    // into the new cell text.
    delegate->setModelData(combo, table.model(), cellIndex);
    QCOMPARE(mapped.count(), 1);
    QCOMPARE(mapped.at(0), (QVariantList{row, id}));
    QCOMPARE(test_rankingtable::text(table, row, 0), shown);
}

void TestRankingTable::editOpensOnlyTeamPicker()
{
    TeskRankingTable table(nullptr, 1);
    table.setRanking(test_rankingtable::threeTeams());
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    // Returns the combo editor that the double click opened in the viewport, or null.
    auto doubleClick = [&](int row, int col) {
        const QRect rect = table.visualItemRect(table.item(row, col));
        // A double click is a press followed by the double-click event.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, rect.center());
        return table.viewport()->findChild<QComboBox*>();
    };
    QVERIFY(!doubleClick(0, 0)); // no teams yet
    table.setTeams(test_rankingtable::teams());
    // Only column 0 has a picker; the two count columns and the goals column open nothing.
    for (int col = 1; col <= 3; ++col)
        QVERIFY(!doubleClick(0, col));
    QComboBox* combo = doubleClick(1, 0);
    QVERIFY(combo);
    // The picker starts on the name that the row shows.
    QCOMPARE(combo->currentText(), QStringLiteral("Obernfeld"));
    QTest::keyClick(combo, Qt::Key_Escape);
    QTRY_VERIFY(!table.viewport()->findChild<QComboBox*>());

    // A typed letter starts the picker's text.
    table.setCurrentCell(2, 0);
    QTest::keyClick(&table, Qt::Key_T);
    combo = table.viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    // The typed key arrives without Shift, so the picker's text is a lower-case t.
    QCOMPARE(combo->currentText(), QStringLiteral("t"));
    QTest::keyClick(combo, Qt::Key_Escape);

    // An empty team list closes the picker again.
    table.setTeams(GemoDBList<TeskTeamData>());
    QTRY_VERIFY(!table.viewport()->findChild<QComboBox*>());
    // With no teams the picker no longer opens at all.
    QVERIFY(!doubleClick(0, 0));
}

void TestRankingTable::menuOfNamedRowsMarksOutOfCompetition()
{
    TeskRankingTable table(nullptr, 1);
    TeskRankingList list = test_rankingtable::threeTeams();
    // Zell makes a fourth named row, so two named rows can be selected together.
    list.append(test_rankingtable::entry(QStringLiteral("Zell"), 1, 0, 0, 0, 0, 0));
    table.setRanking(list);
    test_rankingtable::selectRows(table, 2, 3);
    QSignalSpy marked(&table, &TeskRankingTable::markOOC);
    QStringList offered;
    test_rankingtable::openMenu(table, [&](QMenu* menu) {
        QVERIFY(menu);
        offered = test_rankingtable::entries(menu);
        test_rankingtable::choose(menu, QStringLiteral("Außer Konkurrenz"));
    });
    // Two selected rows offer only the two marks; Teamname appears only when a single row is
    // selected, as the second menu shows.
    QCOMPARE(offered, (QStringList{"Außer Konkurrenz", "reguläres Team"}));
    QCOMPARE(marked.count(), 1);
    // markOOC carries slot numbers, each row + 1: rows 2 and 3 give 3 and 4.
    QCOMPARE(marked.at(0).at(0).value<QList<int>>(), (QList<int>{3, 4}));

    test_rankingtable::selectRows(table, 1, 1);
    QSignalSpy unmarked(&table, &TeskRankingTable::unmarkOOC);
    test_rankingtable::openMenu(table, [&](QMenu* menu) {
        QVERIFY(menu);
        offered = test_rankingtable::entries(menu);
        test_rankingtable::choose(menu, QStringLiteral("reguläres Team"));
    });
    QCOMPARE(offered, (QStringList{"Außer Konkurrenz", "reguläres Team", "Teamname"}));
    QCOMPARE(unmarked.count(), 1);
    // unmarkOOC for row 1 carries slot 2.
    QCOMPARE(unmarked.at(0).at(0).value<QList<int>>(), QList<int>{2});
}

void TestRankingTable::menuWithNumberedRowOffersOnlyRegular()
{
    TeskRankingTable table(nullptr, 1);
    table.setRanking(test_rankingtable::threeTeams());
    table.setTeams(test_rankingtable::teams());
    table.selected(1, 0, 0); // team removed: the slot shows its number
    QCOMPARE(test_rankingtable::text(table, 1, 0), QStringLiteral("2"));
    test_rankingtable::selectRows(table, 0, 1);
    QStringList offered;
    test_rankingtable::openMenu(table, [&](QMenu* menu) {
        QVERIFY(menu);
        offered = test_rankingtable::entries(menu);
        // Closed without a choice, so openMenu can return.
        menu->close();
    });
    // Row 0 still has a name, yet one numbered row in the selection leaves only reguläres Team on
    // the menu.
    QCOMPARE(offered, QStringList{"reguläres Team"});
}

void TestRankingTable::teamNameDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("emitted");
    QTest::newRow("entered") << true << 1;
    QTest::newRow("cancelled") << false << 0;
}

void TestRankingTable::teamNameDialog()
{
    QFETCH(bool, accept);
    QFETCH(int, emitted);
    TeskRankingTable table(nullptr, 1);
    table.setRanking(test_rankingtable::threeTeams());
    test_rankingtable::selectRows(table, 1, 1);
    QSignalSpy named(&table, &TeskRankingTable::teamName);
    testsupport::DialogAnswerer answerer;
    QString label;
    // The handler enters a name and then accepts or cancels, as the row's accept value says.
    answerer.handleNext([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        QVERIFY(input);
        label = input->labelText();
        input->setTextValue(QStringLiteral("Kirchberg II"));
        if (accept)
            input->accept();
        else
            input->reject();
    });
    test_rankingtable::openMenu(table, [&](QMenu* menu) {
        QVERIFY(menu);
        test_rankingtable::choose(menu, QStringLiteral("Teamname"));
    });
    QTRY_COMPARE(answerer.pending(), 0);
    // The label names the team of the selected row 1, with two spaces before the bold name.
    QCOMPARE(label, QStringLiteral("Teamname für  <b>Obernfeld</b>"));
    // Cancelling must not clear the slot's name.
    QCOMPARE(named.count(), emitted);
    if (emitted)
        QCOMPARE(named.at(0), (QVariantList{2, QStringLiteral("Kirchberg II")}));
}

void TestRankingTable::resultModeShowsNoMenu()
{
    TeskRankingTable table(nullptr, 1);
    table.setPlanning(false);
    table.setRanking(test_rankingtable::threeTeams());
    test_rankingtable::selectRows(table, 0, 1);
    bool shown = false;
    // openMenu calls this with null when no popup appeared, so shown stays false in result mode.
    test_rankingtable::openMenu(table, [&](QMenu* menu) {
        shown = menu != nullptr;
        if (menu)
            menu->close();
    });
    QVERIFY(!shown);
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestRankingTable>(argc, argv);
}

#include "test_rankingtable.moc"
