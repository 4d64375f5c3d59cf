/*
 * Qt Test cases that check how SportlerListing keeps its tree of persons in step with the database
 * while it is open. Each test opens a fresh database, stores clubs and persons through addClub and
 * addPerson, builds a listing, then changes the data (edits, removals, club renames, merges,
 * transactions) and inspects the tree's rows, ticks, order and header through the helper
 * functions. Several tests set a statement hook on the database to record the SQL run while the
 * listing takes a change, and fail if it reads persons it should not. Many tests end by comparing
 * the live rows with those of a listing built fresh afterwards. cleanup deletes any SportlerEdit
 * windows left open after each test function.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "address/ui/sportleredit.h"
#include "address/ui/sportlerlisting.h"
#include "db/club.h"
#include "db/gemoprops.h"
#include "db/transactionguard.h"
#include "db/ui/listingtree.h"
#include "recordingprompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

using testsupport::RecordingPrompt;

namespace test_personlisting {

// Gives each club the nation GER and returns what insertVerein returns; the tests use it as the
// club id and treat a value above 0 as a successful insert.
int addClub(TeskDB& db, const QString& name)
{
    Club club;
    club.setName(name);
    club.nation = QStringLiteral("GER");
    return db.insertVerein(club);
}

// Stores a person with fixed gender, nation and UCI id, so rows differ only by name, club, roles
// and birth date; roles is the attribute bit set, and born defaults to 3 April 2001.
int addPerson(TeskDB& db, const QString& first, const QString& last, int club, int roles,
              const QDate& born = QDate(2001, 4, 3))
{
    Athlete p;
    p.setFirstName(first);
    p.setLastName(last);
    p.clubId = club;
    p.attributes = roles;
    p.birthDate = born;
    p.gender = 1;
    p.nation = QStringLiteral("GER");
    p.uciId = QStringLiteral("10012345678");
    return db.insertAthlete(p);
}

// Reads the person id that each row keeps in column 0 under Qt::UserRole, in display order, so
// that orders before and after a change can be compared.
QList<int> orderedIds(const QTreeWidget* tree)
{
    QList<int> ids;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        ids.append(tree->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return ids;
}

// Every row in order by the tree's own comparison of its sort column.
bool inOrder(const QTreeWidget* tree, Qt::SortOrder order)
{
    // Starting at 1 means an empty or one-row tree counts as ordered.
    for (int i = 1; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* previous = tree->topLevelItem(i - 1);
        const QTreeWidgetItem* next = tree->topLevelItem(i);
        // Ascending fails when a later row sorts before its predecessor, descending when the
        // predecessor sorts before it; equal neighbours pass either way.
        if (order == Qt::AscendingOrder ? *next < *previous : *previous < *next)
            return false;
    }
    return true;
}

// Collects the same ids as orderedIds but as a set, for tests where only which persons are listed
// matters, not their order.
QSet<int> listedIds(const SportlerListing& listing)
{
    QSet<int> ids;
    QTreeWidget* tree = listing.treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        ids.insert(tree->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return ids;
}

// Every row as shown, in the tree's order: id, tick and each column's text.
QList<QStringList> shownRows(const QTreeWidget* tree)
{
    QList<QStringList> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        // The id and the check state as a number come first, so a column's text sits at index 2
        // plus its column number, as the club comparison further down relies on.
        QStringList row{QString::number(item->data(0, Qt::UserRole).toInt()),
                        QString::number(int(item->checkState(0)))};
        for (int column = 0; column < SportlerListing::ColumnCount; ++column)
            row << item->text(column);
        rows << row;
    }
    return rows;
}

// The rows without their ticks, as a fresh listing shows them.
QList<QStringList> unticked(QList<QStringList> rows)
{
    // Index 1 is the tick field that shownRows writes, so a listing with ticked rows can be
    // compared with a fresh one.
    for (QStringList& row : rows)
        row[1] = QString::number(int(Qt::Unchecked));
    return rows;
}

void closeEditors()
{
    // Deleting an editor deletes its own pop-ups too: pick the editors first.
    QList<QPointer<QWidget>> editors;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // inherits() matches by class name, so editors of any subclass declared with Q_OBJECT are
        // picked too.
        if (w->inherits("SportlerEdit"))
            editors << w;
    }
    // A QPointer turns null once its widget is destroyed with another one, and deleting a null
    // pointer does nothing, so no widget is deleted twice.
    for (const QPointer<QWidget>& w : qAsConst(editors))
        delete w.data();
}

} // namespace test_personlisting

// QtTest runs these private slots in order of declaration, each _data slot feeding rows to the
// test of the same name.
class TestPersonListing : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function, so an editor left open, for instance when
    // newPersonGetsListingClub fails before its own close, cannot reach the next test.
    void cleanup() { test_personlisting::closeEditors(); }
    void rowContents_data();
    void rowContents();
    void restrictionFollowsMoves();
    void checkedRowStaysCheckedAndClubRename();
    void deletionRefusedWhileInTeam();
    void newPersonGetsListingClub();
    void renewedRowAtItsPlace_data();
    void renewedRowAtItsPlace();
    void batchTakenOnce();
    void batchTakesEachPersonAsStored();
    void clubChangeWritesItsClubCellsAlone_data();
    void clubChangeWritesItsClubCellsAlone();
};

// Cells of one row: year of birth (empty without a date) and the role
// marks, the contact counting as responsible.
void TestPersonListing::rowContents_data()
{
    // Each row gives role bits, a birth date and the four expected cells in the order year of
    // birth, athlete, commissaire, responsible.
    QTest::addColumn<int>("roles");
    QTest::addColumn<QDate>("born");
    QTest::addColumn<QStringList>("cells");
    // The text a set role shows in its column; an unset role leaves the cell empty.
    const QString m = QStringLiteral(" *");
    QTest::newRow("athlete") << int(Athlete::RoleAthlete) << QDate(2001, 4, 3)
                             << QStringList{QStringLiteral("2001"), m, QString(), QString()};
    // A default-constructed QDate is invalid, which is the "no date" case.
    QTest::newRow("contact only, no date") << int(Athlete::RoleContact) << QDate()
                                           << QStringList{QString(), QString(), QString(), m};
    QTest::newRow("commissaire and responsible") << int(Athlete::RoleCommissaire | Athlete::RoleResponsible)
        << QDate(1970, 1, 1) << QStringList{QStringLiteral("1970"), QString(), m, m};
}

void TestPersonListing::rowContents()
{
    QFETCH(int, roles);
    QFETCH(QDate, born);
    QFETCH(QStringList, cells);
    // Each test opens its own database, so no persons or clubs carry over between tests; QVERIFY
    // stops the test if opening failed.
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = test_personlisting::addClub(*db, QStringLiteral("RV Zeile"));
    const int id = test_personlisting::addPerson(*db, QStringLiteral("Rita"),
                                                 QStringLiteral("Reihe"), club, roles, born);
    // The listing is built after the person is stored, so this row comes from its first load, not
    // from a change signal.
    SportlerListing listing(nullptr, db.get());
    // findItem looks a row up by person id; the QVERIFY guards the dereferences below when the
    // person is not listed.
    QTreeWidgetItem* row = listing.findItem(id);
    QVERIFY(row);
    QCOMPARE(row->type(), int(SportlerListing::PersonItemType));
    QCOMPARE(row->text(SportlerListing::UciIdColumn), QStringLiteral("10012345678"));
    QCOMPARE(row->checkState(SportlerListing::UciIdColumn), Qt::Unchecked);
    QCOMPARE(row->text(SportlerListing::ClubColumn), QStringLiteral("RV Zeile"));
    QCOMPARE(row->text(SportlerListing::NationColumn), QStringLiteral("GER"));
    QCOMPARE((QStringList{row->text(SportlerListing::BirthYearColumn), row->text(SportlerListing::AthleteColumn),
                          row->text(SportlerListing::CommissaireColumn),
                          row->text(SportlerListing::ResponsibleColumn)}),
             cells);
}

// Restricted to club A the listing shows A's persons only; a person moved
// to B leaves it at once; switching to B lists B's persons.
void TestPersonListing::restrictionFollowsMoves()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int a = test_personlisting::addClub(*db, QStringLiteral("RV A"));
    const int b = test_personlisting::addClub(*db, QStringLiteral("RV B"));
    const int a1 = test_personlisting::addPerson(*db, QStringLiteral("Anna"),
                                                 QStringLiteral("Ahorn"), a, Athlete::RoleAthlete);
    const int a2 = test_personlisting::addPerson(*db, QStringLiteral("Arne"),
                                                 QStringLiteral("Apfel"), a, Athlete::RoleAthlete);
    const int b1 = test_personlisting::addPerson(*db, QStringLiteral("Bernd"),
                                                 QStringLiteral("Birke"), b, Athlete::RoleAthlete);
    SportlerListing listing(nullptr, db.get());
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { a1, a2, b1 }));
    // From here only club a's persons may be listed.
    listing.setSingleVerein(a);
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { a1, a2 }));

    Athlete moved;
    QVERIFY(db->getAthlete(moved, a2));
    moved.clubId = b;
    // There is no refresh call and no QTRY before the check, so the listing must drop the moved
    // row while the update itself is running.
    QVERIFY(db->updateAthlete(moved));
    QCOMPARE(test_personlisting::listedIds(listing), QSet<int> { a1 });
    const int a3 = test_personlisting::addPerson(*db, QStringLiteral("Alma"),
                                                 QStringLiteral("Akazie"), a, Athlete::RoleAthlete);
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { a1, a3 }));

    listing.setSingleVerein(b);
    // a2 now belongs to b and shows up as soon as the restriction switches.
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { a2, b1 }));
    QVERIFY(db->removeSportler(b1));
    QCOMPARE(test_personlisting::listedIds(listing), QSet<int> { a2 });
}

// A change elsewhere keeps the tick; a renamed club shows in its rows.
void TestPersonListing::checkedRowStaysCheckedAndClubRename()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = test_personlisting::addClub(*db, QStringLiteral("RV Alt"));
    const int other = test_personlisting::addClub(*db, QStringLiteral("RV Anders"));
    const int id = test_personlisting::addPerson(
        *db, QStringLiteral("Tina"), QStringLiteral("Treu"), club, Athlete::RoleAthlete);
    const int elsewhere = test_personlisting::addPerson(
        *db, QStringLiteral("Udo"), QStringLiteral("Umzug"), other, Athlete::RoleAthlete);
    SportlerListing listing(nullptr, db.get());
    // Column 0 carries the tick, set on the item the way a click would set it.
    listing.findItem(id)->setCheckState(0, Qt::Checked);

    Athlete changed;
    QVERIFY(db->getAthlete(changed, id));
    changed.setLastName(QStringLiteral("Treuer"));
    QVERIFY(db->updateAthlete(changed));
    QTreeWidgetItem* row = listing.findItem(id);
    QVERIFY(row);
    QCOMPARE(row->checkState(0), Qt::Checked);
    QVERIFY(row->text(SportlerListing::NameColumn).contains(QStringLiteral("Treuer")));

    // The renamed club's persons alone are read again (by one query, not
    // every person), and only their rows are renewed.
    QTreeWidgetItem* otherRow = listing.findItem(elsewhere);
    QStringList everyPerson;
    // The hook gets every SQL statement the database runs; it keeps those reading sportler with no
    // WHERE at all, i.e. a read of every person. A filtered read passes.
    db->setStatementHook([&everyPerson](const QString& sql) {
        if (sql.contains(QLatin1String("FROM sportler"), Qt::CaseInsensitive)
            && !sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            everyPerson << sql;
    });
    Club renamed;
    QVERIFY(db->getVerein(renamed, club));
    renamed.setName(QStringLiteral("RV Neu"));
    QVERIFY(db->updateVerein(renamed));
    // Cleared right after the rename so that no later statement is recorded into the list captured
    // by reference.
    db->setStatementHook(nullptr);
    QVERIFY2(everyPerson.isEmpty(), qPrintable(everyPerson.join(QLatin1Char('\n'))));
    QCOMPARE(listing.findItem(id)->text(SportlerListing::ClubColumn), QStringLiteral("RV Neu"));
    QCOMPARE(listing.findItem(id)->checkState(0), Qt::Checked);
    // The same item pointer shows the other club's row was neither rebuilt nor replaced.
    QCOMPARE(listing.findItem(elsewhere), otherRow);
    QCOMPARE(listing.findItem(elsewhere)->text(SportlerListing::ClubColumn), QStringLiteral("RV Anders"));
}

// A person a team holds (as regular or substitute) is not deleted, with
// the reason on the line after the notice; a free person goes.
void TestPersonListing::deletionRefusedWhileInTeam()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // The prompt keeps each notice shown while it lives, as title, a bar and text, in the form of
    // the refusal string below.
    RecordingPrompt prompt;
    const int club = test_personlisting::addClub(*db, QStringLiteral("RV Team"));
    const int regular = test_personlisting::addPerson(
        *db, QStringLiteral("Rolf"), QStringLiteral("Stamm"), club, Athlete::RoleAthlete);
    const int substitute = test_personlisting::addPerson(
        *db, QStringLiteral("Ede"), QStringLiteral("Ersatz"), club, Athlete::RoleAthlete);
    const int free = test_personlisting::addPerson(
        *db, QStringLiteral("Fritz"), QStringLiteral("Frei"), club, Athlete::RoleAthlete);
    // Puts regular among the regulars and substitute among the substitutes, the two ways a team
    // can hold a person.
    TeskTeamData team = appdb::makeTeam(QStringLiteral("RV Team 1"), 1, {regular}, {substitute});
    QVERIFY(db->insertTeam(team) > 0);
    SportlerListing listing(nullptr, db.get());

    // The notice's title is the listing's window title, and a newline sets the reason apart from
    // the notice.
    const QString refusal = listing.windowTitle()
        + QStringLiteral("|Löschen nicht möglich:\nDer Sportler ist noch in Teams enthalten!");
    listing.removeEntry(regular);
    listing.removeEntry(substitute);
    // One refusal per attempt, in the order of the two calls.
    QCOMPARE(prompt.seen(), (QStringList{refusal, refusal}));
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { regular, substitute, free }));
    listing.removeEntry(free);
    // Still 2: deleting the free person adds no notice.
    QCOMPARE(prompt.seen().size(), 2);
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { regular, substitute }));
}

// "Neu" in a listing restricted to a club opens the editor with that club,
// also when another default club is configured.
void TestPersonListing::newPersonGetsListingClub()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int first = test_personlisting::addClub(*db, QStringLiteral("RV Erster"));
    const int chosen = test_personlisting::addClub(*db, QStringLiteral("RV Zweiter"));
    // A default club other than the listing's one, so the editor's club can only come from the
    // restriction; reset to 0 below so later tests do not see it.
    setDefaultClub(first);
    SportlerListing listing(nullptr, db.get());
    listing.setSingleVerein(chosen);
    listing.neu();
    SportlerEdit* editor = nullptr;
    // QTRY_VERIFY keeps the event loop running until the editor shows up, as it may open only
    // after events are processed.
    QTRY_VERIFY((editor = qobject_cast<SportlerEdit*>(GemoDialog::findDialog("SportlerEdit", 0))));
    QCOMPARE(editor->athlete().clubId, chosen);
    setDefaultClub(0);
    test_personlisting::closeEditors();
}

// Hands the test class and the command-line arguments to the shared test runner.
int main(int argc, char** argv) { return testsupport::runTest<TestPersonListing>(argc, argv); }
// A person saved or added with the listing open: his row lands at its
// place by the header's column and order, every other row keeps its order,
// the tree does not sort itself whole (no change of its layout), and the
// header still sorts afterwards.
void TestPersonListing::renewedRowAtItsPlace_data()
{
    // Four sorts, each run with an existing person saved and with a new one added: eight rows.
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<bool>("added");
    const struct {
        const char* name;
        int column;
        Qt::SortOrder order;
    } sorts[] = {
        {"name up", SportlerListing::NameColumn, Qt::AscendingOrder},
        {"name down", SportlerListing::NameColumn, Qt::DescendingOrder},
        {"year up", SportlerListing::BirthYearColumn, Qt::AscendingOrder},
        {"year down", SportlerListing::BirthYearColumn, Qt::DescendingOrder},
    };
    for (const auto& sort : sorts) {
        QTest::addRow("%s, saved", sort.name) << sort.column << sort.order << false;
        QTest::addRow("%s, added", sort.name) << sort.column << sort.order << true;
    }
}

void TestPersonListing::renewedRowAtItsPlace()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(bool, added);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = test_personlisting::addClub(*db, QStringLiteral("RV Ordnung"));
    // Names and years apart by two: the renewed row sorts between two.
    int first = 0;
    // Twelve persons named "Name 00", "Name 02" up to "Name 22" and born 1990, 1992 up to 2012, so
    // each step of two leaves a gap for the renewed row.
    for (int i = 0; i < 12; ++i) {
        const int id = test_personlisting::addPerson(*db, QStringLiteral("Eva"),
                                                     QStringLiteral("Name %1").arg(2 * i, 2, 10, QLatin1Char('0')),
                                                     club, Athlete::RoleAthlete, QDate(1990 + 2 * i, 6, 1));
        if (i == 0)
            first = id;
    }
    SportlerListing listing(nullptr, db.get());
    QTreeWidget* tree = listing.treeWidget();
    // QTRY allows a sort that the tree only carries out once events are processed.
    tree->sortByColumn(column, order);
    QTRY_VERIFY(test_personlisting::inOrder(tree, order));
    const QList<int> before = test_personlisting::orderedIds(tree);
    QCOMPARE(before.size(), 12);

    // A sort of the whole model announces itself with layoutAboutToBeChanged, so any such signal
    // after this point counts as a full sort.
    QSignalSpy sorted(tree->model(), &QAbstractItemModel::layoutAboutToBeChanged);
    int renewed = first;
    // Either way the renewed row gets "Name 15" and 2005, between "Name 14"/2004 and "Name
    // 16"/2006.
    if (added) {
        renewed = test_personlisting::addPerson(*db, QStringLiteral("Eva"), QStringLiteral("Name 15"), club,
                                                Athlete::RoleAthlete, QDate(2005, 6, 1));
        QVERIFY(renewed > 0);
    } else {
        Athlete person;
        QVERIFY(db->getAthlete(person, first));
        person.setLastName(QStringLiteral("Name 15"));
        person.birthDate = QDate(2005, 6, 1);
        QVERIFY(db->updateAthlete(person));
    }
    // A sort the tree puts off to the event loop would come meanwhile.
    QTRY_VERIFY(test_personlisting::inOrder(tree, order));
    // Lets any sort still queued run now, so that the spy would count it before the check.
    QCoreApplication::processEvents();
    QList<int> after = test_personlisting::orderedIds(tree);
    QCOMPARE(after.size(), added ? 13 : 12);
    const int place = after.indexOf(renewed);
    // Ascending and saved: "Name 00" is renamed, leaving 02 to 14, seven rows, ahead of it, so
    // place 7; added, 00 to 14 make eight, so place 8. Descending: 16, 18, 20 and 22 come first in
    // both cases, so place 4. Years count the same way.
    QCOMPARE(place, order == Qt::AscendingOrder ? (added ? 8 : 7) : 4);
    QList<int> others = before;
    // Without the renewed row both lists must hold the other ids in the same order.
    others.removeAll(renewed);
    after.removeAll(renewed);
    QCOMPARE(after, others);
    QCOMPARE(sorted.count(), 0);

    // The header's sorting is still on, by the same column and order.
    QVERIFY(sortsRows(tree) && tree->header()->isSortIndicatorShown());
    QCOMPARE(tree->header()->sortIndicatorSection(), column);
    QCOMPARE(tree->header()->sortIndicatorOrder(), order);
    const Qt::SortOrder turned = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // With sorting on, changing the header's indicator re-sorts the tree at once, so no QTRY is
    // used before the check.
    tree->header()->setSortIndicator(column, turned);
    QVERIFY(test_personlisting::inOrder(tree, turned));
}

// Persons stored and removed in one transaction (an import, a merge)
// reach the listing as one batch: its rows change once, as the batch ends,
// not person by person; then they are those of a fresh listing, in order.
void TestPersonListing::batchTakenOnce()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = test_personlisting::addClub(*db, QStringLiteral("RV Stapel"));
    const int gone = test_personlisting::addPerson(*db, QStringLiteral("Ida"), QStringLiteral("Weg"), club,
                                                   Athlete::RoleAthlete);
    QVERIFY(test_personlisting::addPerson(*db, QStringLiteral("Max"), QStringLiteral("Bleibt"), club,
                                          Athlete::RoleAthlete) > 0);
    SportlerListing listing(nullptr, db.get());
    QTreeWidget* tree = listing.treeWidget();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QList<int> shownAtSignal;
    // Records the tree's row count each time a person is changed or removed.
    const auto look = [&shownAtSignal, tree] { shownAtSignal << tree->topLevelItemCount(); };
    connect(db.get(), &AddressDB::signalSportlerChanged, &listing, look);
    connect(db.get(), &AddressDB::signalSportlerRemoved, &listing, look);
    {
        // Everything up to commit is one transaction, which the listing takes as one batch.
        TransactionGuard guard(db.get());
        for (const QString& last : {QStringLiteral("Zorn"), QStringLiteral("Amsel"), QStringLiteral("Mohn")})
            QVERIFY(test_personlisting::addPerson(*db, QStringLiteral("Eva"), last, club, Athlete::RoleAthlete) > 0);
        QVERIFY(db->removeSportler(gone));
        QVERIFY(guard.commit());
    }
    // Three additions and one removal give four signals, and the count of 2 at each shows the rows
    // had not yet changed at any of them.
    QCOMPARE(shownAtSignal, (QList<int>{2, 2, 2, 2}));
    // 2 rows, minus the removed one, plus the three added, make 4.
    QCOMPARE(tree->topLevelItemCount(), 4);
    // Checked in ascending order, as the listing has not been sorted otherwise here.
    QVERIFY(test_personlisting::inOrder(tree, Qt::AscendingOrder));
    SportlerListing fresh(nullptr, db.get());
    QCOMPARE(test_personlisting::listedIds(listing), test_personlisting::listedIds(fresh));
    // The selection label begins with a count of zero after the batch.
    QVERIFY(listing.selectionLabelWidget()->text().startsWith(QStringLiteral("0 ")));
}

#include "test_personlisting.moc"

// Every kind of club change with the listing open: the rows show what a
// fresh listing shows, in its order; a tick stays; the rows of the clubs
// the change leaves alone stay as they were; and no statement reads
// persons other than those the change moved (by their id): the rows of a
// renamed club are found without reading its persons.
void TestPersonListing::clubChangeWritesItsClubCellsAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<bool>("restricted");
    // Sorting by club is where a rename can move rows, so the rename, merge and batch cases run
    // with both sort columns.
    QTest::newRow("renamed") << "renamed" << int(SportlerListing::NameColumn) << false;
    QTest::newRow("renamed, sorted by club") << "renamed" << int(SportlerListing::ClubColumn) << false;
    QTest::newRow("renamed, restricted to it") << "renamed" << int(SportlerListing::NameColumn) << true;
    QTest::newRow("renamed to its old name") << "same name" << int(SportlerListing::NameColumn) << false;
    QTest::newRow("added") << "added" << int(SportlerListing::NameColumn) << false;
    QTest::newRow("removed") << "removed" << int(SportlerListing::NameColumn) << false;
    QTest::newRow("merged into another") << "merged" << int(SportlerListing::NameColumn) << false;
    QTest::newRow("merged, sorted by club") << "merged" << int(SportlerListing::ClubColumn) << false;
    QTest::newRow("batch") << "batch" << int(SportlerListing::NameColumn) << false;
    QTest::newRow("batch, sorted by club") << "batch" << int(SportlerListing::ClubColumn) << false;
}

void TestPersonListing::clubChangeWritesItsClubCellsAlone()
{
    QFETCH(QString, change);
    QFETCH(int, sortColumn);
    QFETCH(bool, restricted);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int alpha = test_personlisting::addClub(*db, QStringLiteral("RV Alpha"));
    const int beta = test_personlisting::addClub(*db, QStringLiteral("RV Beta"));
    const int gamma = test_personlisting::addClub(*db, QStringLiteral("RV Gamma"));
    // This club gets no persons, so removing it touches no row.
    const int empty = test_personlisting::addClub(*db, QStringLiteral("RV Leer"));
    QList<int> ofAlpha;
    QList<int> ofBeta;
    int ofGamma = 0;
    const QStringList names{QStringLiteral("Adler"), QStringLiteral("Zander"), QStringLiteral("Mohn"),
                            QStringLiteral("Birke"), QStringLiteral("Kern"), QStringLiteral("Otter")};
    // Persons 0 to 2 (Adler, Zander, Mohn) join Alpha, 3 and 4 (Birke, Kern) Beta, and Otter
    // Gamma.
    for (int i = 0; i < names.size(); ++i) {
        const int club = i < 3 ? alpha : i < 5 ? beta : gamma;
        const int id = test_personlisting::addPerson(*db, QStringLiteral("Eva"), names.at(i), club,
                                                     Athlete::RoleAthlete);
        QVERIFY(id > 0);
        if (i < 3)
            ofAlpha << id;
        else if (i < 5)
            ofBeta << id;
        else
            ofGamma = id;
    }
    QVERIFY(ofGamma > 0);

    // Statements run after the store, as the listing takes its change.
    bool listening = false;
    QStringList personReads;
    // Sets the flag only; it stays set until the store is over. Connected before the listing is
    // built, so for the same signal these run ahead of any slot the listing connects later.
    const auto listen = [&listening] { listening = true; };
    connect(db.get(), &GemoDB::batchBegun, this, listen);
    connect(db.get(), &AddressDB::signalVereinChanged, this, listen);
    connect(db.get(), &AddressDB::signalVereinRemoved, this, listen);
    connect(db.get(), &AddressDB::signalSportlerChanged, this, listen);
    SportlerListing listing(nullptr, db.get());
    if (restricted)
        listing.setSingleVerein(alpha);
    QTreeWidget* tree = listing.treeWidget();
    tree->sortByColumn(sortColumn, Qt::AscendingOrder);
    listing.findItem(ofAlpha.at(1))->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* untouched = restricted ? nullptr : listing.findItem(ofBeta.first());

    // Matches a statement with a WHERE followed later by ID = ?, i.e. a read of one row by its id.
    const QRegularExpression byItsId(QStringLiteral("\\bWHERE\\b.*\\bID\\s*=\\s*\\?"),
                                     QRegularExpression::CaseInsensitiveOption);
    db->setStatementHook([&](const QString& sql) {
        // Records a read of sportler that is not by id, and also one by id that mentions Verein.
        if (listening && sql.contains(QLatin1String("FROM sportler"), Qt::CaseInsensitive)
            && (!byItsId.match(sql).hasMatch() || sql.contains(QLatin1String("Verein"), Qt::CaseInsensitive)))
            personReads << sql;
    });
    // The comma expression lets setName run inside the chain; the result is false if fetching or
    // updating the club fails.
    const auto rename = [&db](int id, const QString& name) {
        Club club;
        return db->getVerein(club, id) && (club.setName(name), true) && db->updateVerein(club);
    };
    bool done = false;
    if (change == QLatin1String("renamed")) {
        // Sorted by club, the club's rows move past those of another.
        done = rename(alpha, QStringLiteral("RV Zett"));
    } else if (change == QLatin1String("same name")) {
        // An update that leaves the name as it was.
        done = rename(alpha, QStringLiteral("RV Alpha"));
    } else if (change == QLatin1String("added")) {
        done = test_personlisting::addClub(*db, QStringLiteral("RV Neu")) > 0;
    } else if (change == QLatin1String("removed")) {
        done = db->removeVerein(empty);
    } else if (change == QLatin1String("merged")) {
        // The moved persons' rows then follow their new club's name.
        done = db->joinVerein(gamma, alpha) && rename(alpha, QStringLiteral("RV Zett"));
        untouched = listing.findItem(ofBeta.first());
    } else {
        // One transaction: Alpha and Gamma renamed (Gamma's "RV Aaa" sorts first), a club added,
        // Beta's Kern moved to Gamma, and Beta updated under its own name; && stops at the first
        // failing step.
        TransactionGuard guard(db.get());
        Athlete moved;
        done = rename(alpha, QStringLiteral("RV Zett")) && rename(gamma, QStringLiteral("RV Aaa"))
               && test_personlisting::addClub(*db, QStringLiteral("RV Neu")) > 0 && db->getAthlete(moved, ofBeta.last())
               && (moved.clubId = gamma, db->updateAthlete(moved)) && rename(beta, QStringLiteral("RV Beta"))
               && guard.commit();
    }
    // Stops recording before the hook is cleared, so only statements of the change itself count.
    listening = false;
    db->setStatementHook(nullptr);
    QVERIFY(done);
    QVERIFY2(personReads.isEmpty(), qPrintable(personReads.join(QLatin1Char('\n'))));

    // A tree sorted by the club may have put off its sort to the event loop.
    QCoreApplication::processEvents();
    SportlerListing fresh(nullptr, db.get());
    if (restricted)
        fresh.setSingleVerein(alpha);
    // Sorted as the live tree was, so both row lists are in comparable order.
    fresh.treeWidget()->sortByColumn(sortColumn, Qt::AscendingOrder);
    const QList<QStringList> shown = test_personlisting::shownRows(tree);
    const QList<QStringList> freshRows = test_personlisting::shownRows(fresh.treeWidget());
    if (sortColumn == SportlerListing::ClubColumn) {
        // Rows of one club may stand in another order among themselves.
        QCOMPARE(QSet<QStringList>(shown.begin(), shown.end()).size(), shown.size());
        // With ticks cleared and both lists sorted, the two listings must hold exactly the same
        // rows.
        QList<QStringList> sortedShown = test_personlisting::unticked(shown);
        QList<QStringList> sortedFresh = freshRows;
        std::sort(sortedShown.begin(), sortedShown.end());
        std::sort(sortedFresh.begin(), sortedFresh.end());
        QCOMPARE(sortedShown, sortedFresh);
        QStringList clubsShown;
        QStringList clubsFresh;
        for (int i = 0; i < shown.size(); ++i) {
            // Index 2 plus ClubColumn, as shownRows puts id and tick first.
            clubsShown << shown.at(i).at(2 + SportlerListing::ClubColumn);
            clubsFresh << freshRows.at(i).at(2 + SportlerListing::ClubColumn);
        }
        QCOMPARE(clubsShown, clubsFresh);
    } else {
        // Not sorted by club, rows must match the fresh listing exactly, order included.
        QCOMPARE(test_personlisting::unticked(shown), freshRows);
    }
    // Zander's tick survives every kind of change.
    QCOMPARE(listing.findItem(ofAlpha.at(1))->checkState(0), Qt::Checked);
    if (untouched) {
        // The same item pointer means the untouched row was not rebuilt.
        QCOMPARE(listing.findItem(ofBeta.first()), untouched);
    }
    // The header still sorts by the column chosen before the change.
    QVERIFY(sortsRows(tree) && tree->header()->isSortIndicatorShown());
    QCOMPARE(tree->header()->sortIndicatorSection(), sortColumn);
}

// Persons moved by a merge (one batch): another listener reads each as its
// change goes out, the listing takes the batch at its end; each moved
// person is taken as the merge stored him, none read from the file, and
// the rows are those of a fresh listing.
void TestPersonListing::batchTakesEachPersonAsStored()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int from = test_personlisting::addClub(*db, QStringLiteral("RV Weg"));
    const int to = test_personlisting::addClub(*db, QStringLiteral("RV Bleibt"));
    QList<int> moved;
    for (const QString& last : {QStringLiteral("Adler"), QStringLiteral("Zander"), QStringLiteral("Mohn")})
        moved << test_personlisting::addPerson(*db, QStringLiteral("Eva"), last, from, Athlete::RoleAthlete);
    QVERIFY(test_personlisting::addPerson(*db, QStringLiteral("Max"), QStringLiteral("Da"), to, Athlete::RoleAthlete)
            > 0);
    // The check treats -1 as a failed insert.
    QVERIFY(!moved.contains(-1));
    SportlerListing listing(nullptr, db.get());
    QList<int> heard;
    // This listener reads each changed person from the database as its signal goes out and keeps
    // the club it finds.
    connect(db.get(), &AddressDB::signalSportlerChanged, this, [&db, &heard](int id) {
        Athlete person;
        if (db->getAthlete(person, id))
            heard << person.clubId;
    });
    bool committed = false;
    int personReads = 0;
    // From the batch's start, every statement reading sportler counts, with no exception for reads
    // by id.
    connect(db.get(), &GemoDB::batchBegun, this, [&committed] { committed = true; });
    db->setStatementHook([&](const QString& sql) {
        if (committed && sql.contains(QLatin1String("FROM sportler"), Qt::CaseInsensitive))
            ++personReads;
    });
    // joinVerein moves from's persons into to.
    QVERIFY(db->joinVerein(from, to));
    db->setStatementHook(nullptr);
    // Three persons, each heard once, each already in the club to.
    QCOMPARE(heard, (QList<int>{to, to, to}));
    QCOMPARE(personReads, 0);
    SportlerListing fresh(nullptr, db.get());
    // The rows, ticks and order must match a listing built after the merge.
    QCOMPARE(test_personlisting::shownRows(listing.treeWidget()), test_personlisting::shownRows(fresh.treeWidget()));
}
