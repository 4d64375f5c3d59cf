// The entry importer base: its reading order, the answers of the optional
// queries and the merge rule of venues.

#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "db/competition.h"
#include "entries/teskimport.h"

namespace test_teskimport {

// Reads what the test gives it; each step can be made to fail.
class FakeImport : public TeskImport
{
public:
    FakeImport()
        : TeskImport(QStringLiteral("fake"))
    {
    }

    // When set, importClubs returns false before merging any club, so the import stops after its
    // first step.
    bool clubsFail = false;
    // When set, importAthletes stores athletesError as the error text and fails; the teams step is
    // then never reached.
    bool athletesFail = false;
    QString athletesError = QStringLiteral("Personen fehlerhaft");
    // Each override appends its step name here, so the tests can check which readers ran and in
    // what order.
    QStringList steps;

    // Exposes the protected mergeLocation so a test can feed venues without running an import.
    bool addVenue(const TeskLocationData& venue) { return mergeLocation(venue); }

protected:
    // Merges one club per run; after two imports the test still sees one club, so the base must
    // empty its lists before reading.
    bool importClubs() override
    {
        steps << QStringLiteral("clubs");
        if (clubsFail)
            return false;
        Club club;
        club.setName(QStringLiteral("RV Import"));
        return mergeVerein(club);
    }
    bool importAthletes() override
    {
        steps << QStringLiteral("athletes");
        // An empty athletesError leaves m_errorText empty, and the base is then expected to supply
        // its own "keine Personen gefunden" text.
        if (athletesFail) {
            m_errorText = athletesError;
            return false;
        }
        return true;
    }
    // Appends one team, so teams().size() is 1 exactly when all three steps ran and 0 when an
    // earlier step failed.
    bool importTeams() override
    {
        steps << QStringLiteral("teams");
        TeskTeamData team;
        team.setName(QStringLiteral("Team"));
        m_teams.append(team);
        return true;
    }
};

// Builds a venue owned by the given club id; the phone defaults to empty so the merge test can
// fill it from a later duplicate.
TeskLocationData venue(int club, const QString& name, const QString& city, const QString& street,
                       const QString& phone = QString())
{
    TeskLocationData out;
    out.setClub(club);
    out.setName(name);
    out.setCity(city);
    out.setStreet(street);
    out.setPhone(phone);
    return out;
}

} // namespace test_teskimport

class TestTeskImport : public QObject
{
    Q_OBJECT

private slots:
    void stepsStopAtTheFirstFailure_data()
    {
        QTest::addColumn<bool>("clubsFail");
        QTest::addColumn<bool>("athletesFail");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("athletesError");
        QTest::addColumn<QString>("error");
        // Row order mirrors the read order: clubs, then athletes, then teams, each running only if
        // the previous step succeeded.
        QTest::newRow("all read") << false << false << true
                                  << QStringList{"clubs", "athletes", "teams"} << QString() << QString();
        // The fake sets no text when clubs fail, so this message must come from the base importer
        // itself.
        QTest::newRow("clubs fail") << true << false << false << QStringList{"clubs"} << QString()
                                    << QStringLiteral("keinen Verein gefunden<br><br>");
        QTest::newRow("persons fail") << false << true << false << QStringList{"clubs", "athletes"}
                                      << QStringLiteral("Personen fehlerhaft")
                                      << QStringLiteral("Personen fehlerhaft");
        // A reader that gives no reason still leaves one for the user.
        QTest::newRow("persons fail silently") << false << true << false << QStringList{"clubs", "athletes"}
                                               << QString() << QStringLiteral("keine Personen gefunden<br><br>");
    }

    void stepsStopAtTheFirstFailure()
    {
        QFETCH(bool, clubsFail);
        QFETCH(bool, athletesFail);
        QFETCH(bool, result);
        QFETCH(QStringList, steps);
        QFETCH(QString, athletesError);
        QFETCH(QString, error);
        test_teskimport::FakeImport importer;
        importer.clubsFail = clubsFail;
        importer.athletesFail = athletesFail;
        importer.athletesError = athletesError;
        QCOMPARE(importer.import(), result);
        QCOMPARE(importer.steps, steps);
        QCOMPARE(importer.errorText(), error);
        // Teams come only from the last step, so any failure leaves the list empty.
        QCOMPARE(importer.teams().size(), result ? 1 : 0);
    }

    void importStartsFromEmptyLists()
    {
        test_teskimport::FakeImport importer;
        // A venue merged before import() must not survive it, because import starts from empty
        // lists.
        QVERIFY(importer.addVenue(test_teskimport::venue(
            -1, QStringLiteral("Halle"), QStringLiteral("Ort"), QStringLiteral("Weg 1"))));
        QVERIFY(importer.import());
        // A second run must not double the club or the team, which shows the lists are reset
        // rather than appended to.
        QVERIFY(importer.import());
        QCOMPARE(importer.teams().size(), 1);
        QCOMPARE(importer.venues().size(), 0);
        QCOMPARE(importer.clubs().size(), 1);
    }

    void optionalQueriesAnswerNothing()
    {
        test_teskimport::FakeImport importer;
        Competition event;
        Club organiser;
        // The base answers false for the optional competition queries and 0 for the master data
        // flags; a reader that supports them is expected to override these.
        QVERIFY(!importer.importWettkampf(event, organiser));
        QCOMPARE(importer.masterDataFlags(), 0);
        TeskCompetition competition(nullptr, QString());
        QVERIFY(!importer.importCompetition(competition));
    }

    void sameVenueIsMergedOthersAreAppended()
    {
        test_teskimport::FakeImport importer;
        QVERIFY(importer.addVenue(test_teskimport::venue(-1, QStringLiteral("Sporthalle Nord"),
                                                         QStringLiteral("Aachen"),
                                                         QStringLiteral("Hauptstr. 5"))));
        // Case differs, one street holds the other: the same venue, whose
        // phone fills the empty one.
        QVERIFY(importer.addVenue(
            test_teskimport::venue(-1, QStringLiteral("SPORTHALLE NORD"), QStringLiteral("aachen"),
                                   QStringLiteral("Hauptstr. 5a"), QStringLiteral("0241 1234"))));
        // The same hall of another club is another venue.
        QVERIFY(importer.addVenue(test_teskimport::venue(-2, QStringLiteral("Sporthalle Nord"),
                                                         QStringLiteral("Aachen"),
                                                         QStringLiteral("Hauptstr. 5"))));
        // Expected result: the first two calls merge into one entry and the third is appended,
        // giving 2 entries.
        const GemoDBList<TeskLocationData>& venues = importer.venues();
        QCOMPARE(venues.size(), 2);
        QCOMPARE(venues.at(0).id, -1);
        QCOMPARE(venues.at(0).name, QStringLiteral("Sporthalle Nord"));
        // The merged entry keeps the street and name of the first venue; only the empty phone is
        // taken from the second.
        QCOMPARE(venues.at(0).street, QStringLiteral("Hauptstr. 5"));
        QCOMPARE(venues.at(0).phone, QStringLiteral("0241 1234"));
        // The appended venue of club -2 is expected at index 1 with id -2.
        QCOMPARE(venues.at(1).id, -2);
        QCOMPARE(venues.at(1).club, -2);
    }
};

// Runs the test class through the shared test support entry point.
int main(int argc, char** argv) { return testsupport::runTest<TestTeskImport>(argc, argv); }
#include "test_teskimport.moc"
