#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "address/ui/sportleredit.h"
#include "address/ui/sportlerlisting.h"
#include "db/club.h"
#include "db/gemoprops.h"
#include "db/transactionguard.h"
#include "recordingprompt.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using testsupport::RecordingPrompt;

namespace test_personlisting {

int addClub(TeskDB& db, const QString& name)
{
    Club club;
    club.setName(name);
    club.nation = QStringLiteral("GER");
    return db.insertVerein(club);
}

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
    for (int i = 1; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* previous = tree->topLevelItem(i - 1);
        const QTreeWidgetItem* next = tree->topLevelItem(i);
        if (order == Qt::AscendingOrder ? *next < *previous : *previous < *next)
            return false;
    }
    return true;
}

QSet<int> listedIds(const SportlerListing& listing)
{
    QSet<int> ids;
    QTreeWidget* tree = listing.treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        ids.insert(tree->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return ids;
}

void closeEditors()
{
    // Deleting an editor deletes its own pop-ups too: pick the editors first.
    QList<QPointer<QWidget>> editors;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("SportlerEdit"))
            editors << w;
    }
    for (const QPointer<QWidget>& w : qAsConst(editors))
        delete w.data();
}

} // namespace test_personlisting

class TestPersonListing : public QObject
{
    Q_OBJECT
private slots:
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
};

// Cells of one row: year of birth (empty without a date) and the role
// marks, the contact counting as responsible.
void TestPersonListing::rowContents_data()
{
    QTest::addColumn<int>("roles");
    QTest::addColumn<QDate>("born");
    QTest::addColumn<QStringList>("cells");
    const QString m = QStringLiteral(" *");
    QTest::newRow("athlete") << int(Athlete::RoleAthlete) << QDate(2001, 4, 3)
                             << QStringList{QStringLiteral("2001"), m, QString(), QString()};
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
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = test_personlisting::addClub(*db, QStringLiteral("RV Zeile"));
    const int id = test_personlisting::addPerson(*db, QStringLiteral("Rita"),
                                                 QStringLiteral("Reihe"), club, roles, born);
    SportlerListing listing(nullptr, db.get());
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
    listing.setSingleVerein(a);
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { a1, a2 }));

    Athlete moved;
    QVERIFY(db->getAthlete(moved, a2));
    moved.clubId = b;
    QVERIFY(db->updateAthlete(moved));
    QCOMPARE(test_personlisting::listedIds(listing), QSet<int> { a1 });
    const int a3 = test_personlisting::addPerson(*db, QStringLiteral("Alma"),
                                                 QStringLiteral("Akazie"), a, Athlete::RoleAthlete);
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { a1, a3 }));

    listing.setSingleVerein(b);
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
    db->setStatementHook([&everyPerson](const QString& sql) {
        if (sql.contains(QLatin1String("FROM sportler"), Qt::CaseInsensitive)
            && !sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            everyPerson << sql;
    });
    Club renamed;
    QVERIFY(db->getVerein(renamed, club));
    renamed.setName(QStringLiteral("RV Neu"));
    QVERIFY(db->updateVerein(renamed));
    db->setStatementHook(nullptr);
    QVERIFY2(everyPerson.isEmpty(), qPrintable(everyPerson.join(QLatin1Char('\n'))));
    QCOMPARE(listing.findItem(id)->text(SportlerListing::ClubColumn), QStringLiteral("RV Neu"));
    QCOMPARE(listing.findItem(id)->checkState(0), Qt::Checked);
    QCOMPARE(listing.findItem(elsewhere), otherRow);
    QCOMPARE(listing.findItem(elsewhere)->text(SportlerListing::ClubColumn), QStringLiteral("RV Anders"));
}

// A person a team holds (as regular or substitute) is not deleted, with
// the reason on the line after the notice; a free person goes.
void TestPersonListing::deletionRefusedWhileInTeam()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    RecordingPrompt prompt;
    const int club = test_personlisting::addClub(*db, QStringLiteral("RV Team"));
    const int regular = test_personlisting::addPerson(
        *db, QStringLiteral("Rolf"), QStringLiteral("Stamm"), club, Athlete::RoleAthlete);
    const int substitute = test_personlisting::addPerson(
        *db, QStringLiteral("Ede"), QStringLiteral("Ersatz"), club, Athlete::RoleAthlete);
    const int free = test_personlisting::addPerson(
        *db, QStringLiteral("Fritz"), QStringLiteral("Frei"), club, Athlete::RoleAthlete);
    TeskTeamData team = appdb::makeTeam(QStringLiteral("RV Team 1"), 1, {regular}, {substitute});
    QVERIFY(db->insertTeam(team) > 0);
    SportlerListing listing(nullptr, db.get());

    const QString refusal = listing.windowTitle()
        + QStringLiteral("|Löschen nicht möglich:\nDer Sportler ist noch in Teams enthalten!");
    listing.removeEntry(regular);
    listing.removeEntry(substitute);
    QCOMPARE(prompt.seen(), (QStringList{refusal, refusal}));
    QCOMPARE(test_personlisting::listedIds(listing), (QSet<int> { regular, substitute, free }));
    listing.removeEntry(free);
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
    setDefaultClub(first);
    SportlerListing listing(nullptr, db.get());
    listing.setSingleVerein(chosen);
    listing.neu();
    SportlerEdit* editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<SportlerEdit*>(GemoDialog::findDialog("SportlerEdit", 0))));
    QCOMPARE(editor->athlete().clubId, chosen);
    setDefaultClub(0);
    test_personlisting::closeEditors();
}

int main(int argc, char** argv) { return testsupport::runTest<TestPersonListing>(argc, argv); }
// A person saved or added with the listing open: his row lands at its
// place by the header's column and order, every other row keeps its order,
// the tree does not sort itself whole (no change of its layout), and the
// header still sorts afterwards.
void TestPersonListing::renewedRowAtItsPlace_data()
{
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
    for (int i = 0; i < 12; ++i) {
        const int id = test_personlisting::addPerson(*db, QStringLiteral("Eva"),
                                                     QStringLiteral("Name %1").arg(2 * i, 2, 10, QLatin1Char('0')),
                                                     club, Athlete::RoleAthlete, QDate(1990 + 2 * i, 6, 1));
        if (i == 0)
            first = id;
    }
    SportlerListing listing(nullptr, db.get());
    QTreeWidget* tree = listing.treeWidget();
    tree->sortByColumn(column, order);
    QTRY_VERIFY(test_personlisting::inOrder(tree, order));
    const QList<int> before = test_personlisting::orderedIds(tree);
    QCOMPARE(before.size(), 12);

    QSignalSpy sorted(tree->model(), &QAbstractItemModel::layoutAboutToBeChanged);
    int renewed = first;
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
    QCoreApplication::processEvents();
    QList<int> after = test_personlisting::orderedIds(tree);
    QCOMPARE(after.size(), added ? 13 : 12);
    const int place = after.indexOf(renewed);
    QCOMPARE(place, order == Qt::AscendingOrder ? (added ? 8 : 7) : 4);
    QList<int> others = before;
    others.removeAll(renewed);
    after.removeAll(renewed);
    QCOMPARE(after, others);
    QCOMPARE(sorted.count(), 0);

    // The header's sorting is still on, by the same column and order.
    QVERIFY(tree->isSortingEnabled());
    QCOMPARE(tree->header()->sortIndicatorSection(), column);
    QCOMPARE(tree->header()->sortIndicatorOrder(), order);
    const Qt::SortOrder turned = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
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
    const auto look = [&shownAtSignal, tree] { shownAtSignal << tree->topLevelItemCount(); };
    connect(db.get(), &AddressDB::signalSportlerChanged, &listing, look);
    connect(db.get(), &AddressDB::signalSportlerRemoved, &listing, look);
    {
        TransactionGuard guard(db.get());
        for (const QString& last : {QStringLiteral("Zorn"), QStringLiteral("Amsel"), QStringLiteral("Mohn")})
            QVERIFY(test_personlisting::addPerson(*db, QStringLiteral("Eva"), last, club, Athlete::RoleAthlete) > 0);
        QVERIFY(db->removeSportler(gone));
        QVERIFY(guard.commit());
    }
    QCOMPARE(shownAtSignal, (QList<int>{2, 2, 2, 2}));
    QCOMPARE(tree->topLevelItemCount(), 4);
    QVERIFY(test_personlisting::inOrder(tree, Qt::AscendingOrder));
    SportlerListing fresh(nullptr, db.get());
    QCOMPARE(test_personlisting::listedIds(listing), test_personlisting::listedIds(fresh));
    QVERIFY(listing.selectionLabelWidget()->text().startsWith(QStringLiteral("0 ")));
}

#include "test_personlisting.moc"
