// A switch of language re-texts the record listings without reading their
// rows again: their rows show what the file holds, and the texts that are
// the program's own (a team's class, a competition's type) are made anew
// from what each row keeps.

#include "testmain.h"
#include "matchdaydb.h"

#include "address/ui/sportlerlisting.h"
#include "address/ui/vereinlisting.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/tesklocationlisting.h"
#include "admin/ui/teskteamlisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QScopeGuard>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

// Every text of the tree, header first, row by row.
QStringList texts(const QTreeWidget* tree)
{
    // Reads every header cell, then each top-level row's cells followed by the first-column text
    // of each child. Two calls therefore give equal lists only when wording, order and child
    // counts all match, which is what the language switch below must keep.
    QStringList out;
    for (int column = 0; column < tree->columnCount(); ++column)
        out << tree->headerItem()->text(column);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tree->topLevelItem(i);
        for (int column = 0; column < tree->columnCount(); ++column)
            out << row->text(column);
        for (int c = 0; c < row->childCount(); ++c)
            out << row->child(c)->text(0);
    }
    return out;
}

} // namespace

using ListingBuilder = std::function<QWidget*(TeskDB*)>;
// Registering the builder type lets QTest carry a std::function in a data column; QFETCH of
// ListingBuilder depends on it.
Q_DECLARE_METATYPE(ListingBuilder)

class TestListingRetext : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;

private slots:
    void init()
    {
        // Each row starts from a new database with one club, two athletes as the regulars of one
        // team, one venue of that club and one competition. Every listing built below therefore
        // has at least one row to re-text.
        db = matchday::openFreshDb();
        QVERIFY(db);
        Club club;
        club.setName(QStringLiteral("RV Nordstadt"));
        const int clubId = db->insertVerein(club);
        QList<int> players;
        for (const QString& name : {QStringLiteral("Anna"), QStringLiteral("Bert")}) {
            Athlete athlete;
            athlete.setFirstName(name);
            athlete.setLastName(QStringLiteral("Spieler"));
            athlete.clubId = clubId;
            athlete.attributes = Athlete::RoleAthlete;
            players << db->insertAthlete(athlete);
        }
        TeskTeamData team;
        team.setName(QStringLiteral("Nord 1"));
        team.discipline = 1;
        team.ageClass = 6;
        team.regulars = players;
        QVERIFY(db->insertTeam(team) > 0);
        TeskLocationData venue;
        venue.setClub(clubId);
        venue.setName(QStringLiteral("Nordhalle"));
        QVERIFY(db->insertLocation(venue) > 0);
        TeskCompetition competition(db.get(), QStringLiteral("Pokal"));
        // The competition takes the same Preparation state the competitions listing is built with
        // in the data table, so that listing shows it as a row.
        competition.state = TeskCompetitionListing::Preparation;
        competition.type = 2;
        QVERIFY(competition.save());
    }

    // Releasing the database after every data row keeps the rows from seeing each other's records.
    void cleanup() { db.reset(); }

    void switchOfLanguageReadsNoRow_data()
    {
        QTest::addColumn<ListingBuilder>("build");
        // Each builder creates its listing without a parent, so the test alone owns it through the
        // unique_ptr below.
        QTest::newRow("teams") << ListingBuilder([](TeskDB* db) { return new TeskTeamListing(nullptr, db); });
        QTest::newRow("persons") << ListingBuilder([](TeskDB* db) { return new SportlerListing(nullptr, db); });
        QTest::newRow("clubs") << ListingBuilder([](TeskDB* db) { return new VereinListing(nullptr, db); });
        QTest::newRow("venues") << ListingBuilder([](TeskDB* db) { return new TeskLocationListing(nullptr, db); });
        QTest::newRow("competitions") << ListingBuilder([](TeskDB* db) {
            return new TeskCompetitionListing(nullptr, db, TeskCompetitionListing::Preparation);
        });
    }

    void switchOfLanguageReadsNoRow()
    {
        QFETCH(ListingBuilder, build);
        std::unique_ptr<QWidget> listing(build(db.get()));
        // The tree is looked up as a child of the listing widget, so one test body serves every
        // listing kind.
        const QTreeWidget* tree = listing->findChild<QTreeWidget*>();
        QVERIFY(tree);
        QVERIFY(tree->topLevelItemCount() > 0);
        const QStringList before = texts(tree);
        QStringList statements;
        // The hook records every statement the database runs from here on. The scope guard clears
        // it on every way out, a failed QVERIFY included, so the lambda never writes into the list
        // after the list is gone.
        db->setStatementHook([&statements](const QString& sql) { statements << sql; });
        const auto unhook = qScopeGuard([this] { db->setStatementHook(nullptr); });
        // As the main window switches: the database's cached names, then
        // the windows' change events.
        db->languageChanged();
        // The event goes to the listing widget itself, as the application would send it after a
        // translator change.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(listing.get(), &change);
        // On failure the message shows the statements run, one per line.
        QVERIFY2(statements.isEmpty(), qPrintable(statements.join(QLatin1Char('\n'))));
        // Still German: the same texts, made anew.
        QCOMPARE(texts(tree), before);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestListingRetext>(argc, argv); }
#include "test_listingretext.moc"
