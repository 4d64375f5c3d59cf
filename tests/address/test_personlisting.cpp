#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "address/ui/sportleredit.h"
#include "address/ui/sportlerlisting.h"
#include "db/club.h"
#include "db/gemoprops.h"
#include "recordingprompt.h"

#include <QApplication>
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
#include "test_personlisting.moc"
