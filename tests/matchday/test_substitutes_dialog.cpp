/*
 * Tests the substitutes dialog of a match group against a fresh database. The Hall fixture builds
 * two clubs with their athletes and two teams, puts the teams into a discipline-3 competition at
 * positions 1 and 2, and adds one match whose teams are set to -1 and -2. Most tests open
 * TeskSubstitudeDialog on that group and drive its TeskSubstitudeEdit table by mouse and keyboard
 * through choose(). They then check both the table cells and the group's substitutes list, which
 * the dialog changes as entries are committed. The viewer test instead fills a TeskSubstitudeList
 * directly and reads the viewer's plain text.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"

#include "competition/teskcompetition.h"
#include "competition/teskmatchgroup.h"
#include "matchday/ui/tesksubstitudedialog.h"
#include "matchday/ui/tesksubstitudeedit.h"
#include "matchday/ui/tesksubstitudeviewer.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>

namespace test_substitutes_dialog {

// Two teams of the five-a-side discipline: Kirchberg with seven regulars,
// Obernfeld with five; each club has one athlete outside the teams.
struct Hall
{
    // Declared before competition, which keeps the raw pointer from db.get(); members are
    // destroyed in reverse order, so the competition goes before the database.
    std::unique_ptr<TeskDB> db;
    std::unique_ptr<TeskCompetition> competition;
    TeskMatchGroup group;
    QList<int> kirchberg;
    QList<int> obernfeld;
    int kirchbergTeam = 0;
    int obernfeldTeam = 0;
    int spareKirchberg = 0;
    // Both spares belong to Kirchberg's club but to neither team, so they can only appear as
    // substitutes.
    int spareKirchberg2 = 0;

    // Returns false when no database opens, either team insert yields no positive id, or the match
    // cannot be added; every test asserts on the result before touching any member.
    bool setUp()
    {
        db = matchday::openFreshDb();
        if (!db)
            return false;
        const int club1 = appdb::addClub(*db, QStringLiteral("RSV Kirchberg"));
        const int club2 = appdb::addClub(*db, QStringLiteral("RV Obernfeld"));
        // Surnames run Kircha to Kirchg, since char('a' + i) is passed to arg().
        for (int i = 0; i < 7; ++i)
            kirchberg << appdb::addAthlete(*db, QStringLiteral("Karl"), QStringLiteral("Kirch%1").arg(char('a' + i)), club1);
        for (int i = 0; i < 5; ++i)
            obernfeld << appdb::addAthlete(*db, QStringLiteral("Otto"), QStringLiteral("Obern%1").arg(char('a' + i)), club2);
        spareKirchberg = appdb::addAthlete(*db, QStringLiteral("Sepp"), QStringLiteral("Ersatzmann"), club1);
        spareKirchberg2 = appdb::addAthlete(*db, QStringLiteral("Susi"), QStringLiteral("Ersatzfrau"), club1);
        TeskTeamData team1 = appdb::makeTeam(QStringLiteral("Kirchberg"), 3, kirchberg);
        TeskTeamData team2 = appdb::makeTeam(QStringLiteral("Obernfeld"), 3, obernfeld);
        kirchbergTeam = db->insertTeam(team1);
        obernfeldTeam = db->insertTeam(team2);
        if (kirchbergTeam <= 0 || obernfeldTeam <= 0)
            return false;
        competition = std::make_unique<TeskCompetition>(db.get(), QStringLiteral("Cup"));
        competition->settings().discipline = 3;
        competition->setTeamId(1, kirchbergTeam);
        competition->setTeamId(2, obernfeldTeam);
        TeskMatch match(competition.get(), 1);
        match.m_team1 = -1;
        match.m_team2 = -2;
        return group.addMatch(match);
    }
};

// Cells without an item read as an empty string, so empty cells can be compared against QString().
QString text(const QTableWidget& table, int row, int col)
{
    const QTableWidgetItem* it = table.item(row, col);
    return it ? it->text() : QString();
}

// Produces the athlete's displayName, the form the tests expect in name cells, substitute cells,
// combo entries and viewer text.
QString nameOf(TeskDB& db, int id)
{
    Athlete athlete;
    db.getAthlete(athlete, id);
    return athlete.displayName();
}

// Opens the substitute cell of the row, picks the entry with that text and
// commits it the way a user does: Enter in the editor.
void choose(TeskSubstitudeEdit& table, int row, const QString& entry)
{
    // Column 2 holds the substitute.
    const QRect rect = table.visualRect(table.model()->index(row, 2));
    // The single click makes the cell current and the double click opens its editor.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, rect.center());
    // The open editor is the only QComboBox below the viewport; it is gone once the edit is
    // committed.
    auto* combo = table.viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    const int index = combo->findText(entry);
    // QVERIFY inside a void helper only returns from the helper on failure; the calling test still
    // fails.
    QVERIFY2(index >= 0, qPrintable(entry));
    combo->setCurrentIndex(index);
    QTest::keyClick(combo, Qt::Key_Return);
    // Waiting for the editor to close makes sure the commit has reached the group before the
    // caller checks it.
    QTRY_VERIFY(!table.viewport()->findChild<QComboBox*>());
}

} // namespace test_substitutes_dialog

class TestSubstitutesDialog : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTeamsAndPlayers();
    void substituteChosenChangedAndRemoved();
    void offersAthletesOfTheTeamsClubs();
    void withoutCompetitionNothingToChoose();
    void viewerShowsTheList();
};

void TestSubstitutesDialog::rowsFollowTeamsAndPlayers()
{
    test_substitutes_dialog::Hall hall;
    QVERIFY(hall.setUp());
    // Sets up Obernfeld's second player, which lands on row 8 (seven Kirchberg rows, then index
    // 1).
    hall.group.substitutes.set(TeskSubstitude(hall.obernfeldTeam, hall.obernfeld.at(1), hall.kirchberg.at(6)));
    TeskSubstitudeDialog dialog(nullptr, &hall.group);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ersatzspieler"));
    TeskSubstitudeEdit& table = *dialog.table();
    // Five per team counted, seven needed by Kirchberg.
    QCOMPARE(table.activeRowCount(), 10);
    // Twelve rows are all the players, 7 + 5, so rows 10 and 11 are Obernfeld's fourth and fifth
    // players beyond the counted five.
    QCOMPARE(table.rowCount(), 12);
    QCOMPARE(test_substitutes_dialog::text(table, 0, 0), QStringLiteral("Kirchberg"));
    QCOMPARE(test_substitutes_dialog::text(table, 7, 0), QStringLiteral("Obernfeld"));
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(test_substitutes_dialog::text(table, i, 1),
                 test_substitutes_dialog::nameOf(*hall.db, hall.kirchberg.at(i)));
        QCOMPARE(table.teamOfRow(i), hall.kirchbergTeam);
        QCOMPARE(table.playerOfRow(i), hall.kirchberg.at(i));
    }
    QCOMPARE(table.teamOfRow(8), hall.obernfeldTeam);
    QCOMPARE(table.playerOfRow(8), hall.obernfeld.at(1));
    QCOMPARE(test_substitutes_dialog::text(table, 8, 2),
             test_substitutes_dialog::nameOf(*hall.db, hall.kirchberg.at(6)));
    // Row 7 is Obernfeld's first player, who has no substitute.
    QCOMPARE(test_substitutes_dialog::text(table, 7, 2), QString());
    // Rows past the counted number look like the base table's inactive rows.
    QCOMPARE(table.item(10, 2)->background(), QBrush(QColor("lightgray")));
    QCOMPARE(table.item(11, 1)->foreground(), QBrush(QColor("red")));
    QVERIFY(table.item(9, 2)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(table.item(9, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(table.verticalHeader()->isHidden());
    // Delete does not move the players' rows.
    table.setCurrentCell(1, 2);
    QTest::keyClick(&table, Qt::Key_Delete);
    QCOMPARE(test_substitutes_dialog::text(table, 1, 1),
             test_substitutes_dialog::nameOf(*hall.db, hall.kirchberg.at(1)));
}

void TestSubstitutesDialog::substituteChosenChangedAndRemoved()
{
    test_substitutes_dialog::Hall hall;
    QVERIFY(hall.setUp());
    {
        TeskSubstitudeDialog dialog(nullptr, &hall.group);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TeskSubstitudeEdit& table = *dialog.table();
        test_substitutes_dialog::choose(
            table, 2, test_substitutes_dialog::nameOf(*hall.db, hall.spareKirchberg));
        // One entry keyed by team and player, here Kirchberg's row 2 player.
        QCOMPARE(hall.group.substitutes.size(), 1);
        QCOMPARE(hall.group.substitutes.at(0),
                 TeskSubstitude(hall.kirchbergTeam, hall.kirchberg.at(2), hall.spareKirchberg));
        // Choosing another athlete for the same row replaces the entry instead of adding one.
        test_substitutes_dialog::choose(
            table, 2, test_substitutes_dialog::nameOf(*hall.db, hall.spareKirchberg2));
        QCOMPARE(hall.group.substitutes.size(), 1);
        QCOMPARE(hall.group.substitutes.at(0).substitute, hall.spareKirchberg2);
        // The player himself is no substitute: the entry goes.
        test_substitutes_dialog::choose(
            table, 2, test_substitutes_dialog::nameOf(*hall.db, hall.kirchberg.at(2)));
        QVERIFY(hall.group.substitutes.isEmpty());
        test_substitutes_dialog::choose(
            table, 3, test_substitutes_dialog::nameOf(*hall.db, hall.spareKirchberg));
        // The empty combo entry removes the substitute just set on row 3.
        test_substitutes_dialog::choose(table, 3, QString());
        QVERIFY(hall.group.substitutes.isEmpty());
        test_substitutes_dialog::choose(
            table, 4, test_substitutes_dialog::nameOf(*hall.db, hall.spareKirchberg));
    }
    // Built after the first dialog is destroyed, so rows 3 and 4 can only come from the group's
    // stored list.
    TeskSubstitudeDialog reopened(nullptr, &hall.group);
    QCOMPARE(test_substitutes_dialog::text(*reopened.table(), 3, 2), QString());
    QCOMPARE(test_substitutes_dialog::text(*reopened.table(), 4, 2),
             test_substitutes_dialog::nameOf(*hall.db, hall.spareKirchberg));
}

void TestSubstitutesDialog::offersAthletesOfTheTeamsClubs()
{
    test_substitutes_dialog::Hall hall;
    QVERIFY(hall.setUp());
    TeskSubstitudeDialog dialog(nullptr, &hall.group);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TeskSubstitudeEdit& table = *dialog.table();
    // Row 8 belongs to Obernfeld, whose club has no spare athlete.
    const QRect rect = table.visualRect(table.model()->index(8, 2));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, rect.center());
    auto* combo = table.viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    // The offer starts with an empty entry, followed by the club's athletes in the order they were
    // created.
    QStringList expected{QString()};
    for (int id : hall.obernfeld)
        expected << test_substitutes_dialog::nameOf(*hall.db, id);
    QCOMPARE(offered, expected);
    // Escape closes the editor without committing a choice.
    QTest::keyClick(combo, Qt::Key_Escape);
}

void TestSubstitutesDialog::withoutCompetitionNothingToChoose()
{
    // A group with no competition gives the dialog no teams: two rows, both with empty team cells.
    TeskMatchGroup group;
    TeskSubstitudeDialog dialog(nullptr, &group);
    QCOMPARE(dialog.table()->rowCount(), 2);
    QCOMPARE(test_substitutes_dialog::text(*dialog.table(), 0, 0), QString());
    // Without a database the new-person button does nothing.
    dialog.newAthlete();
    // The unshown dialog is itself a top-level widget, so the loop below always has something to
    // check.
    QVERIFY(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!w->inherits("SportlerEdit"));
}

void TestSubstitutesDialog::viewerShowsTheList()
{
    test_substitutes_dialog::Hall hall;
    QVERIFY(hall.setUp());
    TeskSubstitudeList list;
    // The same spare stands in for two Kirchberg players, which the viewer sums up as "2x
    // Kirchberg".
    list.set(TeskSubstitude(hall.kirchbergTeam, hall.kirchberg.at(0), hall.spareKirchberg));
    list.set(TeskSubstitude(hall.kirchbergTeam, hall.kirchberg.at(1), hall.spareKirchberg));
    // The viewer is given the database so that it can turn athlete ids into names.
    TeskSubstitudeViewer viewer(hall.db.get(), nullptr);
    viewer.setSubstitutes(list);
    QVERIFY(viewer.isReadOnly());
    const QString shown = viewer.toPlainText();
    QVERIFY2(shown.contains(test_substitutes_dialog::nameOf(*hall.db, hall.spareKirchberg)),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("2x Kirchberg")), qPrintable(shown));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestSubstitutesDialog>(argc, argv);
}

#include "test_substitutes_dialog.moc"
