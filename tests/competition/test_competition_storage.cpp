/*
 * Tests how a competition is written to its database and read back. Each test opens a fresh
 * database file, builds a competition in memory, saves it with save and reads it back with load.
 * It then compares the two, or looks at the raw rows through direct queries and the two helpers
 * below. Faults come from SQL triggers, read-only or closed connections and rows inserted by hand,
 * to show that a failed save leaves the earlier stored version and that damaged rows are skipped
 * with a warning. A statement hook checks that competition texts reach SQL only as bound values.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "logcapture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskrankingpoints.h"

#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <memory>

namespace test_competition_storage {

QString optionValue(TeskDB& db, int competition, int day, int area, int idx)
{
    GemoDBResult result;
    db.query(QStringLiteral("SELECT value FROM TESK_COMPETITION_OPTIONS WHERE competition = %1 AND day = %2 "
                            "AND area = %3 AND idx = %4;")
                 .arg(competition)
                 .arg(day)
                 .arg(area)
                 .arg(idx),
             &result);
    return result.rows.isEmpty() ? QStringLiteral("<none>") : result.rows.first().value(0);
}

// Counts a table's rows for one competition; the where clause goes to count as UTF-8 text with a
// leading space.
int rowCount(TeskDB& db, const char* table, int competition)
{
    return db.count(table, QStringLiteral(" WHERE competition = %1").arg(competition).toUtf8().constData());
}

} // namespace test_competition_storage

// Each private slot is one Qt Test case, init and cleanup run around every one of them, and each
// _data slot supplies the rows for the test of the same name.
class TestCompetitionStorage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roundTripKeepsEverything();
    void savingAgainReplacesTheRows();
    void deletedMatchLeavesNoRowsForItsNumber();
    void failedSaveKeepsStoredCompetition_data();
    void failedSaveKeepsStoredCompetition();
    void failedFirstSaveStoresNothing();
    void readOnlyDatabaseRefusesSave();
    void optionTexts();
    void entryFeeIgnoresUserLocale();
    void quotesInTexts();
    void optionTextNamingAColumn_data();
    void optionTextNamingAColumn();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void textsStayOutOfStatements();
    void damagedRowsAreLeftOut_data();
    void damagedRowsAreLeftOut();
    void lastSlotOptionLoads();
    void numberTwiceRefusesSave();
    void slotsWithoutTeam();
    void storedUuidMustBePlausible();
    void headerQueries();
    void portableOptions();
    void removeDeletesEverything();

private:
    // Returns the competition unsaved and bound to m_db, so each test decides when and how it is
    // saved.
    TeskCompetition fullCompetition();
    // Inserts a club, two athletes of that club and a team made of them, and returns the id that
    // insertTeam gives back.
    int addTeam(const QString& name);

    // Recreated by init and destroyed by cleanup, so no test sees another test's connection or
    // rows.
    std::unique_ptr<TeskDB> m_db;
    // File of the current test's database, kept so that a test can close the file and reopen it
    // with other flags.
    QString m_path;
};

void TestCompetitionStorage::initTestCase()
{
    // QSignalSpy only records arguments of registered types; the spies on signalCompetitionChanged
    // read the header back with value<TeskCompetitionHeader>().
    qRegisterMetaType<TeskCompetitionHeader>();
}

void TestCompetitionStorage::init()
{
    m_db.reset(new TeskDB);
    // One file per test function, named after it, under the test home path; a file left over from
    // an earlier run is removed first, so open starts on an empty database.
    m_path = QDir(testsupport::homePath())
                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(m_path);
    // The second argument is the read-only flag: readOnlyDatabaseRefusesSave reopens the same file
    // with true.
    QVERIFY(m_db->open(m_path, false));
}

void TestCompetitionStorage::cleanup()
{
    m_db.reset();
    // entryFeeIgnoresUserLocale sets a German default locale; restoring C here keeps it from
    // reaching later tests, even when that test stops early.
    QLocale::setDefault(QLocale::c());
}

int TestCompetitionStorage::addTeam(const QString& name)
{
    const int club = appdb::addClub(*m_db, name + QStringLiteral(" e.V."));
    QList<int> players;
    players << appdb::addAthlete(*m_db, QStringLiteral("Anna"), name + QStringLiteral("-A"), club)
            << appdb::addAthlete(*m_db, QStringLiteral("Berta"), name + QStringLiteral("-B"), club);
    TeskTeamData team = appdb::makeTeam(name, 1, players);
    return m_db->insertTeam(team);
}

// Days, groups, matches with results, cards, names and decisions,
// substitutes, a special ranking, an empty day between, an empty group at
// the end of a day and an empty last day.
TeskCompetition TestCompetitionStorage::fullCompetition()
{
    // Fields get distinct values, so a field stored under the wrong option or swapped with another
    // shows up in the round-trip comparisons.
    TeskCompetition c(m_db.get(), QStringLiteral("Deutsche Meisterschaft"));
    c.type = 3;
    c.state = 2;
    c.discipline = 1;
    c.ageClass = -6;
    c.rankingPointsId = 2;
    c.regularTime = 7;
    c.breakTime = 3;
    c.injuryTime = 4;
    c.displayNameType = 3;
    c.logoType = 1;
    c.competitionClass = QStringLiteral("1. Bundesliga");
    // Slots 1 to 4 get team ids 101 to 104; roundTripKeepsEverything expects them back in that
    // order.
    for (int slot = 1; slot <= 4; ++slot)
        c.setTeamId(slot, 100 + slot);
    c.setTeamName(2, QStringLiteral("Gastmannschaft"));
    // Given as slot numbers; after loading, the list holds them negated as {-2, -4}.
    c.setOutOfCompetition({ 2, 4 });
    c.responsible = 42;
    c.remark = QStringLiteral("Bemerkung\nzweite Zeile");
    c.footer = QStringLiteral("Veranstalter: RV Nord");
    // Stored as one option text that joins amount and currency; optionTexts shows the stored form.
    c.setEntryFee(12.5, QStringLiteral("EUR"));
    c.serviceParams.subdomain = QStringLiteral("bund");
    c.serviceParams.oid = QStringLiteral("dm26");
    c.serviceParams.saison = QStringLiteral("2026");

    // Day 1: one group with matches, a trailing group without.
    TeskMatch first = appdb::makeMatch(1, -1, -2);
    // Two result phases are stored for match 1; deletedMatchLeavesNoRowsForItsNumber later checks
    // that both vanish with the match.
    first.setResult(QStringLiteral("2:1"), TeskMatch::HalfTime);
    first.setResult(QStringLiteral("4:3"), TeskMatch::EndRegular);
    first.m_cards1.append(TeskMatchCard(3, QStringLiteral("Anna A"), QStringLiteral("Foul")));
    first.m_cards2.append(TeskMatchCard(5, QStringLiteral("Berta B"), QStringLiteral("Schiedsrichterkritik")));
    first.m_condition2 = 5;
    // addMatch takes a one-based day and group and creates them when they are missing, which is
    // why m_matchDays[0].m_groups[0] exists below.
    c.addMatch(1, 1, first);
    TeskMatch second = appdb::makeMatch(2, -3, -4);
    second.m_name = QStringLiteral("Spiel um Platz 3");
    second.setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);
    // A penalty result after a drawn regular end, with m_decision set; the round trip checks the
    // penalty goals (3) and the flag.
    second.setResult(QStringLiteral("3:2"), TeskMatch::Penalty);
    second.m_decision = true;
    c.addMatch(1, 1, second);
    // A second group on day 1 with no matches; after loading, day 1 must still have groupCount 2.
    c.m_matchDays[0].addGroup(TeskMatchGroup(QStringLiteral("Reserve")));
    c.m_matchDays[0].setName(QStringLiteral("Vorrunde"));
    TeskMatchGroup& g11 = c.m_matchDays[0].m_groups[0];
    g11.name = QStringLiteral("Gruppe A");
    g11.dateTime = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
    g11.m_chief = QStringLiteral("Hans Hauptmann");
    g11.jury = QStringLiteral("Jury 1\nJury 2");
    g11.allLocations = true;
    // One substitute entry; the loaded group must hold exactly this entry, equal to
    // TeskSubstitude(101, 7, 9).
    g11.substitutes.set(TeskSubstitude(101, 7, 9));

    // Day 3 with two groups of three matches each in an order unlike their
    // numbers; day 2 stays empty and named.
    const int order[2][3] = { { 12, 10, 11 }, { 15, 13, 14 } };
    // Matches are added in the listed order, not by number, and adding to day 3 also makes day 2
    // exist. Load must return 12, 10, 11, 15, 13, 14. The teams in group g are -1-g and -3-g, and
    // each result is number%4 : number%3, so match 10 gets 2:1 and match 12 gets 0:0.
    for (int g = 0; g < 2; ++g) {
        for (int number : order[g]) {
            TeskMatch match = appdb::makeMatch(number, -1 - g, -3 - g);
            match.setResult(QStringLiteral("%1:%2").arg(number % 4).arg(number % 3), TeskMatch::EndRegular);
            c.addMatch(3, g + 1, match);
        }
    }
    c.m_matchDays[1].setName(QStringLiteral("Ruhetag"));
    // A day with a name and the frozen flag but no matches; both values must survive without any
    // match row.
    c.m_matchDays[1].frozen = true;
    c.m_matchDays[2].setName(QStringLiteral("Finale"));
    TeskMatchGroup& final = c.m_matchDays[2].m_groups[1];
    final.name = QStringLiteral("Endrunde");
    // Positions 1, 2 and 4 get references and 3 stays unset. After loading, the vector is {-1015,
    // -2015, 0, -2014}: W15 reads as -1015, L15 as -2015 and the gap as 0.
    final.setSpecialRanking(1, QStringLiteral("W15"));
    final.setSpecialRanking(2, QStringLiteral("L15"));
    final.setSpecialRanking(4, QStringLiteral("L14"));

    // An empty last day with its own name.
    TeskMatchDay last(QStringLiteral("Siegerehrung"));
    // A fourth day with a name but no groups; loading must give four days, the last with
    // groupCount 0.
    c.m_matchDays.append(last);
    return c;
}

void TestCompetitionStorage::roundTripKeepsEverything()
{
    TeskCompetition saved = fullCompetition();
    QSignalSpy changed(m_db.get(), &TeskDB::signalCompetitionChanged);
    // A successful save sets ID and emits signalCompetitionChanged once, with a header that
    // carries the saved ID, name, uuid, type and state.
    QVERIFY(saved.save());
    QVERIFY(saved.ID > 0);
    QCOMPARE(changed.count(), 1);
    const TeskCompetitionHeader announced = changed.at(0).at(0).value<TeskCompetitionHeader>();
    QCOMPARE(announced.ID, saved.ID);
    QCOMPARE(announced.name, saved.name);
    QCOMPARE(announced.uuid, saved.uuid.toString());
    QCOMPARE(announced.type, 3);
    QCOMPARE(announced.state, 2);

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, saved.ID));
    QVERIFY(loaded == saved);

    // Field by field where the model's comparison is blind or summary.
    QCOMPARE(loaded.db, m_db.get());
    QCOMPARE(loaded.uuid.toString(), saved.uuid.toString());
    QCOMPARE(loaded.entryFee(), 12.5);
    QCOMPARE(loaded.currency(), QStringLiteral("EUR"));
    QCOMPARE(loaded.outOfCompetition, QList<int>({ -2, -4 }));
    QCOMPARE(loaded.teamIds, QVector<int>({ 101, 102, 103, 104 }));
    QCOMPARE(loaded.teamNames.value(1), QStringLiteral("Gastmannschaft"));
    QCOMPARE(loaded.remark, QStringLiteral("Bemerkung\nzweite Zeile"));
    QCOMPARE(loaded.m_matchDays.size(), 4);
    QCOMPARE(loaded.m_matchDays[0].groupCount(), 2);
    QCOMPARE(loaded.m_matchDays[0].m_groups[1].name, QStringLiteral("Reserve"));
    QCOMPARE(loaded.m_matchDays[1].name, QStringLiteral("Ruhetag"));
    QVERIFY(loaded.m_matchDays[1].frozen);
    QCOMPARE(loaded.m_matchDays[3].name, QStringLiteral("Siegerehrung"));
    QCOMPARE(loaded.m_matchDays[3].groupCount(), 0);
    const TeskMatchGroup& g11 = loaded.m_matchDays[0].m_groups[0];
    QCOMPARE(g11.dateTime, QDateTime(QDate(2026, 3, 14), QTime(10, 30)));
    QCOMPARE(g11.jury, QStringLiteral("Jury 1\nJury 2"));
    QCOMPARE(g11.substitutes.size(), 1);
    QCOMPARE(g11.substitutes.at(0), TeskSubstitude(101, 7, 9));
    const TeskMatch& m1 = g11.m_matchList.at(0);
    // Each loaded match points to the loaded competition, not to the object that was saved.
    QCOMPARE(m1.m_competition, &loaded);
    QCOMPARE(m1.goals1(TeskMatch::EndRegular, false), 4);
    QCOMPARE(m1.goals2(TeskMatch::EndRegular, false), 3);
    QCOMPARE(m1.m_cards2.size(), 1);
    QCOMPARE(m1.m_cards2.at(0).reason, QStringLiteral("Schiedsrichterkritik"));
    QCOMPARE(m1.m_condition2, 5);
    const TeskMatch& m2 = g11.m_matchList.at(1);
    QCOMPARE(m2.m_name, QStringLiteral("Spiel um Platz 3"));
    QVERIFY(m2.m_decision);
    QCOMPARE(m2.goals1(TeskMatch::Penalty, false), 3);
    // Collects day 3's numbers group by group, to show that insertion order, not match number,
    // decides the order.
    QList<int> numbers;
    for (const TeskMatchGroup& group : loaded.m_matchDays[2].m_groups)
        for (const TeskMatch& match : group.m_matchList)
            numbers << match.m_number;
    QCOMPARE(numbers, QList<int>({ 12, 10, 11, 15, 13, 14 }));
    QCOMPARE(loaded.m_matchDays[2].m_groups[1].specialRanking, QVector<int>({ -1015, -2015, 0, -2014 }));
    QVERIFY(loaded.m_matchDays[2].m_groups[0].specialRanking.isEmpty());
}

void TestCompetitionStorage::savingAgainReplacesTheRows()
{
    TeskCompetition c = fullCompetition();
    QVERIFY(c.save());
    const int id = c.ID;
    // Move a match to another group, drop another one.
    TeskMatchGroup& a = c.m_matchDays[2].m_groups[0];
    TeskMatchGroup& b = c.m_matchDays[2].m_groups[1];
    // Group a gives its first match (12) to b and then loses its last (11). That leaves 1 match in
    // a, 4 in b and 2 on day 1, so 7 matches and 7 skeleton rows after the second save, with none
    // left over from the first.
    b.m_matchList.prepend(a.m_matchList.takeFirst());
    a.m_matchList.removeLast();
    c.name = QStringLiteral("Umbenannt");
    QVERIFY(c.save());
    // Saving a stored competition again updates it under the same ID instead of adding a second
    // competition row.
    QCOMPARE(c.ID, id);
    QCOMPARE(m_db->count("TESK_COMPETITIONS"), 1);
    QCOMPARE(test_competition_storage::rowCount(*m_db, "TESK_SKELETON", id), 7);

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, id));
    QVERIFY(loaded == c);
    QCOMPARE(loaded.name, QStringLiteral("Umbenannt"));
}

// A match deleted from a group and a new match given its number later: the
// new one must not come back with the old match's results, cards and name.
void TestCompetitionStorage::deletedMatchLeavesNoRowsForItsNumber()
{
    // Match 1 has a half-time and an end result, a card on each side and a condition. Once it is
    // removed and the competition saved, no MATCH_DATA or MATCH_CARDS row may remain for this
    // competition and match 1.
    TeskCompetition c = fullCompetition();
    QVERIFY(c.save());
    TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
    QCOMPARE(group.m_matchList.first().m_number, 1);
    group.m_matchList.removeFirst();
    QVERIFY(c.save());
    QCOMPARE(m_db->count("MATCH_DATA", QStringLiteral(" WHERE competition = %1 AND match = 1").arg(c.ID).toUtf8().constData()), 0);
    QCOMPARE(m_db->count("MATCH_CARDS", QStringLiteral(" WHERE competition = %1 AND match = 1").arg(c.ID).toUtf8().constData()), 0);

    // A fresh match with number 1 and swapped teams; any old row that survived would be attached
    // to it on load.
    group.m_matchList.prepend(appdb::makeMatch(1, -2, -1));
    QVERIFY(c.save());
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    const TeskMatch& reused = loaded.m_matchDays[0].m_groups[0].m_matchList.first();
    QCOMPARE(reused.m_number, 1);
    // Compared with the text of a default TeskMatch rather than a literal, so the check does not
    // depend on how an empty result is rendered.
    QCOMPARE(reused.resultText(TeskMatch::EndRegular), TeskMatch().resultText(TeskMatch::EndRegular));
    QVERIFY(reused.m_cards1.isEmpty());
    QVERIFY(reused.m_cards2.isEmpty());
    QCOMPARE(reused.m_condition2, 0);
    QCOMPARE(reused.resultText(TeskMatch::HalfTime), TeskMatch().resultText(TeskMatch::HalfTime));
    // The other matches keep theirs.
    QCOMPARE(loaded.m_matchDays[0].m_groups[0].m_matchList.at(1).resultText(TeskMatch::Penalty), QStringLiteral("3 : 2"));
}

void TestCompetitionStorage::failedSaveKeepsStoredCompetition_data()
{
    // The triggers abort one insert each: match 99's data, its cards or its skeleton row, the
    // option rows of day 5 where match 99 lies, or the competition option at index 14, which holds
    // the entry fee.
    QTest::addColumn<QString>("trigger");
    // Each fails a different step of the save, after earlier rows were
    // written already.
    QTest::newRow("match data") << QStringLiteral(
        "CREATE TRIGGER fail BEFORE INSERT ON MATCH_DATA WHEN NEW.match = 99 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    QTest::newRow("match cards") << QStringLiteral(
        "CREATE TRIGGER fail BEFORE INSERT ON MATCH_CARDS WHEN NEW.match = 99 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    QTest::newRow("skeleton") << QStringLiteral(
        "CREATE TRIGGER fail BEFORE INSERT ON TESK_SKELETON WHEN NEW.match = 99 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    QTest::newRow("group options") << QStringLiteral(
        "CREATE TRIGGER fail BEFORE INSERT ON TESK_COMPETITION_OPTIONS WHEN NEW.day = 5 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
    QTest::newRow("competition options") << QStringLiteral(
        "CREATE TRIGGER fail BEFORE INSERT ON TESK_COMPETITION_OPTIONS WHEN NEW.day = 0 AND NEW.idx = 14 "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END;");
}

void TestCompetitionStorage::failedSaveKeepsStoredCompetition()
{
    QFETCH(QString, trigger);
    TeskCompetition c = fullCompetition();
    QVERIFY(c.save());
    // Copy of the stored state, compared with what load returns after the failed save.
    const TeskCompetition stored = c;

    // The new version changes the row, every option level and adds a day
    // whose match 99 cannot be written.
    c.name = QStringLiteral("Neu");
    // The new version touches the competition row, the fee option, match data (9:9) and the day
    // list: the last day is dropped, then addMatch on day 5 creates days 4 and 5, with match 99
    // and one card on day 5.
    c.setEntryFee(20.0, QStringLiteral("CHF"));
    c.m_matchDays[0].m_groups[0].m_matchList[0].setResult(QStringLiteral("9:9"), TeskMatch::EndRegular);
    c.m_matchDays.removeLast();
    TeskMatch extra = appdb::makeMatch(99, -1, -2);
    extra.m_cards1.append(TeskMatchCard(3, QStringLiteral("X"), QStringLiteral("Y")));
    QVERIFY(c.addMatch(5, 1, extra));
    // The trigger is created only after the first save, so it fires on the second save alone.
    QVERIFY(m_db->exec(trigger));

    QSignalSpy changed(m_db.get(), &TeskDB::signalCompetitionChanged);
    // The failed save emits no change signal, keeps the old ID and leaves a message in lastError.
    QVERIFY(!c.save());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(c.ID, stored.ID);
    QVERIFY(!c.lastError.isEmpty());

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, stored.ID));
    // Every row written before the abort must be undone: the stored version loads unchanged.
    QVERIFY(loaded == stored);
    QCOMPARE(loaded.name, QStringLiteral("Deutsche Meisterschaft"));

    // Without the fault the same competition saves.
    QVERIFY(m_db->exec("DROP TRIGGER fail;"));
    // The same object, unchanged since the failed attempt, saves now, so the failure left it
    // usable for a retry.
    QVERIFY(c.save());
    QCOMPARE(changed.count(), 1);
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, stored.ID));
    QVERIFY(loaded == c);
}

void TestCompetitionStorage::failedFirstSaveStoresNothing()
{
    TeskCompetition c = fullCompetition();
    // Match 13 lies in day 3's second group, so the abort comes from inside the save; afterwards
    // the competition row, skeleton, options and match data must all be empty.
    QVERIFY(m_db->exec("CREATE TRIGGER fail BEFORE INSERT ON MATCH_DATA WHEN NEW.match = 13 "
                       "BEGIN SELECT RAISE(ABORT, 'injected'); END;"));
    QSignalSpy changed(m_db.get(), &TeskDB::signalCompetitionChanged);
    QVERIFY(!c.save());
    // A failed first save leaves ID at 0.
    QCOMPARE(c.ID, 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_db->count("TESK_COMPETITIONS"), 0);
    QCOMPARE(m_db->count("TESK_SKELETON"), 0);
    QCOMPARE(m_db->count("TESK_COMPETITION_OPTIONS"), 0);
    QCOMPARE(m_db->count("MATCH_DATA"), 0);

    // A database that cannot be written refuses the save as a whole.
    QVERIFY(m_db->exec("DROP TRIGGER fail;"));
    // With the connection closed, save must fail and still emit nothing.
    m_db->close();
    QVERIFY(!c.save());
    QCOMPARE(c.ID, 0);
    QCOMPARE(changed.count(), 0);
}

void TestCompetitionStorage::readOnlyDatabaseRefusesSave()
{
    TeskCompetition c = fullCompetition();
    QVERIFY(c.save());
    const TeskCompetition stored = c;
    m_db->close();
    // Reopened with the read-only flag set; the save must fail instead of changing rows.
    QVERIFY(m_db->open(m_path, true));
    c.name = QStringLiteral("Neu");
    c.m_matchDays.removeFirst();
    QSignalSpy changed(m_db.get(), &TeskDB::signalCompetitionChanged);
    QVERIFY(!c.save());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(c.ID, stored.ID);
    m_db->close();
    // Reopened writable to show that the refused save changed nothing in the file.
    QVERIFY(m_db->open(m_path, false));
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, stored.ID));
    QVERIFY(loaded == stored);
}

void TestCompetitionStorage::optionTexts()
{
    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    c.setEntryFee(12.5, QStringLiteral("EUR"));
    c.serviceParams.subdomain = QStringLiteral("bund");
    c.setOutOfCompetition({ 2, 5 });
    c.setTeamId(1, 7);
    c.setTeamName(1, QStringLiteral("Heim"));
    c.setTeamId(2, 8);
    QVERIFY(c.save());
    // Index 14 holds the fee as amount and currency joined by '|'. 12.5 is written as "  12.50",
    // right-aligned in the seven characters that 1234.75 fills in entryFeeIgnoresUserLocale.
    QCOMPARE(test_competition_storage::optionValue(*m_db, c.ID, 0, 0, 14),
             QStringLiteral("  12.50|EUR"));
    // Index 12 holds the service parameters joined by '|'; with only subdomain set, the other two
    // parts are empty.
    QCOMPARE(test_competition_storage::optionValue(*m_db, c.ID, 0, 0, 12),
             QStringLiteral("bund||"));
    // Index 9 lists out-of-competition slots 2 and 5 as negated numbers, each followed by a comma.
    QCOMPARE(test_competition_storage::optionValue(*m_db, c.ID, 0, 0, 9), QStringLiteral("-2,-5,"));
    // Team slot n is stored at index 19 + n: slot 1 at 20 as id, '|' and the name override, slot 2
    // at 21 with an empty override.
    QCOMPARE(test_competition_storage::optionValue(*m_db, c.ID, 0, 0, 20),
             QStringLiteral("7|Heim"));
    QCOMPARE(test_competition_storage::optionValue(*m_db, c.ID, 0, 0, 21), QStringLiteral("8|"));
    // Index 15 gets no row in this competition.
    QCOMPARE(test_competition_storage::optionValue(*m_db, c.ID, 0, 0, 15),
             QStringLiteral("<none>"));

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QCOMPARE(loaded.serviceParams.subdomain, QStringLiteral("bund"));
    QVERIFY(loaded.serviceParams.oid.isEmpty() && loaded.serviceParams.saison.isEmpty());
    QCOMPARE(loaded.entryFee(), 12.5);
    QVERIFY(loaded == c);
}

void TestCompetitionStorage::entryFeeIgnoresUserLocale()
{
    // The user's decimal comma must neither reach the row nor break reading.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    // 1234.75 has four integer digits and a fraction, so a German format would change both the
    // decimal mark and the grouping.
    c.setEntryFee(1234.75, QStringLiteral("EUR"));
    QVERIFY(c.save());
    QCOMPARE(test_competition_storage::optionValue(*m_db, c.ID, 0, 0, 14),
             QStringLiteral("1234.75|EUR"));
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QCOMPARE(loaded.entryFee(), 1234.75);

    // A row that is not a number gives no fee.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE TESK_COMPETITION_OPTIONS SET value = \"zwölf|EUR\" WHERE "
                                      "competition = %1 AND day = 0 AND idx = 14;")
                           .arg(c.ID)));
    // An amount that does not parse loads as fee 0.0, while the currency after '|' is still kept.
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QCOMPARE(loaded.entryFee(), 0.0);
    QCOMPARE(loaded.currency(), QStringLiteral("EUR"));
}

void TestCompetitionStorage::quotesInTexts()
{
    // Texts with double quotes, semicolons, percent signs, an ampersand and a backslash. On load
    // each double quote comes back as an apostrophe, ';' as ',', '&' as '+' and the backslash as
    // '/', while the %2 marker stays as it is.
    TeskCompetition c(m_db.get(), QStringLiteral("Cup \"Nord\"; 100% %2"));
    c.remark = QStringLiteral("a \"b\" & c; d\\e");
    TeskMatch named = appdb::makeMatch(1, -1, -2);
    named.m_name = QStringLiteral("Finale \"A\"");
    named.m_cards1.append(TeskMatchCard(3, QStringLiteral("Max \"Mäxchen\""), QStringLiteral("Foul; grob")));
    c.addMatch(1, 1, named);
    c.m_matchDays[0].m_groups[0].m_chief = QStringLiteral("\"Chef\"");
    QVERIFY(c.save());

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QCOMPARE(loaded.name, QStringLiteral("Cup 'Nord', 100% %2"));
    QCOMPARE(loaded.remark, QStringLiteral("a 'b' + c, d/e"));
    QCOMPARE(loaded.m_matchDays[0].m_groups[0].m_chief, QStringLiteral("'Chef'"));
    const TeskMatch& match = loaded.m_matchDays[0].m_groups[0].m_matchList.at(0);
    QCOMPARE(match.m_name, QStringLiteral("Finale 'A'"));
    QCOMPARE(match.m_cards1.at(0).person, QStringLiteral("Max 'Mäxchen'"));
}

void TestCompetitionStorage::optionTextNamingAColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("competition") << "competition";
    QTest::newRow("value") << "value";
    QTest::newRow("idx") << "idx";
    QTest::newRow("apostrophe") << "RV 'Adler'";
}

// Rewriting existing option rows must store the text, not read a column.
void TestCompetitionStorage::optionTextNamingAColumn()
{
    // Saves first so the option rows exist, then writes them again with writeOptions, the path
    // that rewrites stored rows; a remark equal to a column name such as value or idx must come
    // back as that text.
    QFETCH(QString, text);
    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    c.remark = QStringLiteral("alt");
    QVERIFY(c.save());
    c.remark = text;
    QVector<QVariant> options;
    // false selects the stored form; portableOptions shows the portable one.
    c.getOptions(options, false);
    QVERIFY(c.writeOptions(0, 0, options));

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QCOMPARE(loaded.remark, text);
}

void TestCompetitionStorage::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // First column is the text set on the competition, second the text expected after loading;
    // quotes, SQL keywords, parameter markers and %n markers must come back unchanged.
    QTest::newRow("apostrophe") << "RV 'Adler'"
                                << "RV 'Adler'";
    QTest::newRow("always true") << "x' OR '1'='1"
                                 << "x' OR '1'='1";
    QTest::newRow("column name") << "reason"
                                 << "reason";
    QTest::newRow("placeholders") << "?1 ? :a @b $c"
                                  << "?1 ? :a @b $c";
    QTest::newRow("arguments") << "100% %1 %2"
                               << "100% %1 %2";
    // The replacements stored texts have always shown stay.
    QTest::newRow("statement end") << "a \"b\"; DROP TABLE MATCH_DATA; --"
                                   << "a 'b', DROP TABLE MATCH_DATA, --";
    QTest::newRow("backslash, ampersand") << "C:\\x & y"
                                          << "C:/x + y";
}

// Every text the users or exchange files bring is stored as a value: it
// comes back as it was and touches no other competition, whether the rows
// are new, replaced or updated.
void TestCompetitionStorage::textsRoundTrip()
{
    // A neighbour with its own match and card is saved first; it must load unchanged afterwards,
    // and the header list must still hold exactly two competitions.
    QFETCH(QString, text);
    QFETCH(QString, stored);
    TeskCompetition neighbour(m_db.get(), QStringLiteral("Nachbar"));
    neighbour.remark = QStringLiteral("bleibt");
    TeskMatch other = appdb::makeMatch(1, -1, -2);
    other.m_name = QStringLiteral("Endspiel");
    other.m_cards1.append(TeskMatchCard(3, QStringLiteral("Anna"), QStringLiteral("Foul")));
    neighbour.addMatch(1, 1, other);
    QVERIFY(neighbour.save());

    // The same text goes into the name, remark, slot 1 name override, group name, match name and a
    // card's person and reason.
    TeskCompetition c(m_db.get(), text);
    c.remark = text;
    c.setTeamId(1, 101);
    c.setTeamName(1, text);
    TeskMatch named = appdb::makeMatch(1, -1, -2);
    named.m_name = text;
    named.m_cards2.append(TeskMatchCard(4, text, text));
    c.addMatch(1, 1, named);
    c.m_matchDays[0].m_groups[0].name = text;
    QVERIFY(c.save());
    // The second save replaces the rows that the first inserted; writeOptions then updates the
    // option rows in place.
    QVERIFY(c.save());
    QVector<QVariant> options;
    c.getOptions(options, false);
    QVERIFY(c.writeOptions(0, 0, options));

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QCOMPARE(loaded.name, stored);
    QCOMPARE(loaded.remark, stored);
    QCOMPARE(loaded.teamNames.value(0), stored);
    QCOMPARE(loaded.m_matchDays.value(0).m_groups.value(0).name, stored);
    // value() gives a default for a missing index, so a lost day, group or match fails the
    // comparisons instead of crashing the test.
    const TeskMatch match = loaded.m_matchDays.value(0).m_groups.value(0).m_matchList.value(0);
    QCOMPARE(match.m_name, stored);
    QCOMPARE(match.m_cards2.value(0).person, stored);
    QCOMPARE(match.m_cards2.value(0).reason, stored);

    TeskCompetition reloaded;
    QVERIFY(TeskCompetition::load(m_db.get(), reloaded, neighbour.ID));
    QVERIFY(reloaded == neighbour);
    QList<TeskCompetitionHeader> headers;
    QVERIFY(TeskCompetition::selectHeaders(m_db.get(), headers, nullptr));
    QCOMPARE(headers.size(), 2);
}

// No text of the competition is written into a statement: the texts that
// end up in SQL are bound values, so no text can change a statement.
void TestCompetitionStorage::textsStayOutOfStatements()
{
    // A marker word placed in every text field, including currency and subdomain; if it turns up
    // in any recorded statement, that text was written into the SQL instead of being bound.
    const QString mark = QStringLiteral("Wortmarke");
    TeskCompetition c(m_db.get(), mark + QStringLiteral(" Liga"));
    c.remark = mark + QStringLiteral(" Bemerkung");
    c.footer = mark + QStringLiteral(" Fußzeile");
    c.competitionClass = mark + QStringLiteral(" Klasse");
    c.setEntryFee(5.0, mark);
    c.serviceParams.subdomain = mark;
    c.setTeamId(1, 101);
    c.setTeamName(1, mark + QStringLiteral(" Gäste"));
    TeskMatch named = appdb::makeMatch(1, -1, -2);
    named.m_name = mark + QStringLiteral(" Finale");
    named.m_cards1.append(TeskMatchCard(3, mark + QStringLiteral(" Person"), mark + QStringLiteral(" Grund")));
    c.addMatch(1, 1, named);
    c.m_matchDays[0].setName(mark + QStringLiteral(" Spieltag"));
    TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
    group.name = mark + QStringLiteral(" Gruppe");
    group.m_chief = mark + QStringLiteral(" Leiter");
    group.jury = mark + QStringLiteral(" Jury");

    QStringList statements;
    // The hook receives every statement text the database runs. It captures the local list by
    // reference, so it is removed before any QVERIFY could return and leave it pointing at a
    // destroyed list.
    m_db->setStatementHook([&statements](const QString& sql) { statements << sql; });
    // Covers insert and replace by saving twice, then the option update path and saveCards on a
    // stored match.
    const bool saved = c.save() && c.save();
    QVector<QVariant> options;
    c.getOptions(options, false);
    const bool updated = c.writeOptions(0, 0, options);
    TeskMatch& stored = c.m_matchDays[0].m_groups[0].m_matchList[0];
    const bool cards = stored.saveCards();
    m_db->setStatementHook(nullptr);
    QVERIFY(saved);
    QVERIFY(updated);
    QVERIFY(cards);
    // An empty list would mean the hook saw nothing and the check below proved nothing.
    QVERIFY(!statements.isEmpty());
    for (const QString& sql : qAsConst(statements))
        QVERIFY2(!sql.contains(mark), qPrintable(sql));

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QVERIFY(loaded == c);
}

void TestCompetitionStorage::damagedRowsAreLeftOut_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("warning");

    // Templates are filled in two steps: the multi-argument arg puts a literal %1 back into the
    // first placeholder for the competition ID, which damagedRowsAreLeftOut inserts later. The
    // option columns are competition, day, area, idx and value.
    const QString options = QStringLiteral("INSERT INTO TESK_COMPETITION_OPTIONS VALUES( %1, %2 );");
    const QString option = QStringLiteral("Einstellung %1 (Spieltag %2, Gruppe %3) liegt außerhalb des "
                                          "gültigen Bereichs und wurde übergangen.");
    // 2147483647 is the largest 32-bit int; an index above the last team slot (1018, slot 999) or
    // below 0 is refused and named with its day and group.
    QTest::newRow("option index beyond int") << options.arg("%1", "0, 0, 2147483647, 'x'")
                                             << option.arg("2147483647", "0", "0");
    QTest::newRow("option index after the last slot") << options.arg("%1", "0, 0, 1019, '7|x'")
                                                      << option.arg("1019", "0", "0");
    QTest::newRow("negative option index") << options.arg("%1", "0, 0, -1, 'x'") << option.arg("-1", "0", "0");
    QTest::newRow("group option index beyond int") << options.arg("%1", "3, 2, 2147483647, '-1001'")
                                                   << option.arg("2147483647", "3", "2");

    const QString level = QStringLiteral("Einstellungen für Spieltag %1, Gruppe %2 liegen außerhalb des "
                                         "gültigen Bereichs und wurden übergangen.");
    // Day or group 1000, or an int-max day or group, refuses the whole level with one warning for
    // it.
    QTest::newRow("options of day 1000") << options.arg("%1", "1000, 0, 0, 'x'") << level.arg("1000", "0");
    QTest::newRow("options of a day beyond int") << options.arg("%1", "2147483647, 0, 0, 'x'")
                                                 << level.arg("2147483647", "0");
    QTest::newRow("options of group 1000") << options.arg("%1", "1, 1000, 0, 'x'") << level.arg("1", "1000");
    QTest::newRow("options of a group beyond int") << options.arg("%1", "1, 2147483647, 0, 'x'")
                                                   << level.arg("1", "2147483647");

    // A match with valid teams in a place or under a number out of range.
    const QString match = QStringLiteral("INSERT INTO TESK_SKELETON VALUES( %1, %2, %3, %4, 9 );"
                                         "INSERT INTO MATCH_DATA VALUES( %1, %4, 1, -1, -2 );");
    const QString place = QStringLiteral("Spiel %1 (Spieltag %2, Gruppe %3) liegt außerhalb des gültigen "
                                         "Bereichs und wurde nicht geladen.");
    // Each row adds a skeleton entry (competition, day, group, number, 9) and a data row with
    // teams -1 and -2. Day 1000, group 1000 or 0, number 100000 and a number beyond int range are
    // each refused.
    QTest::newRow("match on day 1000") << match.arg("%1", "1000", "1", "77") << place.arg("77", "1000", "1");
    QTest::newRow("match on a day beyond int") << match.arg("%1", "2147483647", "1", "77")
                                               << place.arg("77", "2147483647", "1");
    QTest::newRow("match in group 1000") << match.arg("%1", "1", "1000", "77") << place.arg("77", "1", "1000");
    QTest::newRow("match in group 0") << match.arg("%1", "1", "0", "77") << place.arg("77", "1", "0");
    QTest::newRow("match number 100000") << match.arg("%1", "1", "1", "100000") << place.arg("100000", "1", "1");
    QTest::newRow("match number beyond int") << match.arg("%1", "1", "1", "99999999999")
                                             << place.arg("99999999999", "1", "1");

    // Valid place and number, but team -8001 makes the match count as having invalid teams.
    QTest::newRow("team beyond group E") << QStringLiteral("INSERT INTO TESK_SKELETON VALUES( %1, 1, 1, 77, 9 );"
                                                           "INSERT INTO MATCH_DATA VALUES( %1, 77, 1, -8001, -2 );")
                               << "Spiel 77 hat ungültige Mannschaften und wurde nicht geladen.";
    // Day 3 group 1 already holds match 12 from fullCompetition; the extra row with that number is
    // dropped with a warning and the first match is kept.
    QTest::newRow("number twice") << QStringLiteral("INSERT INTO TESK_SKELETON VALUES( %1, 3, 1, 12, 9 );")
                                  << "Die Spielnummer 12 ist mehrfach vorhanden; nur das erste Spiel wurde "
                                     "geladen.";
}

// A damaged or crafted row is left out and named; everything else loads.
void TestCompetitionStorage::damagedRowsAreLeftOut()
{
    // The damaged rows sit beside a valid saved competition. Load must still succeed, report
    // exactly one warning, also in the log, and equal the saved competition.
    QFETCH(QString, rows);
    QFETCH(QString, warning);
    TeskCompetition saved = fullCompetition();
    QVERIFY(saved.save());
    QVERIFY(m_db->exec(rows.arg(saved.ID)));

    TeskCompetition loaded;
    LogCapture log;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, saved.ID));
    QCOMPARE(loaded.loadWarnings(), QStringList{ warning });
    QVERIFY(log.contains(warning));
    QVERIFY(loaded == saved);
    QCOMPARE(loaded.teamIds, saved.teamIds);
    QCOMPARE(loaded.m_matchDays[2].m_groups[1].specialRanking, saved.m_matchDays[2].m_groups[1].specialRanking);

    // The next load starts a new list.
    TeskCompetition clean = fullCompetition();
    QVERIFY(clean.save());
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, clean.ID));
    QVERIFY(loaded.loadWarnings().isEmpty());
}

// Option index 1018 is slot 999, the last one a team reference can name.
void TestCompetitionStorage::lastSlotOptionLoads()
{
    // A competition with no slots gets one hand-written option at index 1018, with team 5 and no
    // name override.
    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    QVERIFY(c.save());
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO TESK_COMPETITION_OPTIONS VALUES( %1, 0, 0, 1018, '5|' );")
                           .arg(c.ID)));
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QVERIFY(loaded.loadWarnings().isEmpty());
    // That single row makes teamIds 999 long, and teamId takes the negated slot number.
    QCOMPARE(loaded.teamIds.size(), 999);
    QCOMPARE(loaded.teamId(-999), 5);
}

// Match rows are keyed by the number: of two matches with one number only
// one would come back, so the save is refused as a whole.
void TestCompetitionStorage::numberTwiceRefusesSave()
{
    // The expected lastError names the duplicated number.
    const QString refused = QStringLiteral("Die Spielnummer 3 ist mehrfach vergeben. Der Wettbewerb wurde "
                                           "nicht gespeichert.");
    TeskCompetition fresh(m_db.get(), QStringLiteral("Turnier"));
    QVERIFY(fresh.addMatch(1, 1, appdb::makeMatch(3, -1, -2)));
    QVERIFY(fresh.addMatch(2, 1, appdb::makeMatch(4, -3, -4)));
    // Appended straight to the list rather than through addMatch, so number 3 is on day 1 and on
    // day 2.
    fresh.m_matchDays[1].m_groups[0].m_matchList.append(appdb::makeMatch(3, -5, -6));
    QSignalSpy changed(m_db.get(), &TeskDB::signalCompetitionChanged);
    // The refusal comes before any row is written: no competition, skeleton or match data row
    // exists and ID stays 0.
    QVERIFY(!fresh.save());
    QCOMPARE(fresh.lastError, refused);
    QCOMPARE(fresh.ID, 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_db->count("TESK_COMPETITIONS"), 0);
    QCOMPARE(m_db->count("TESK_SKELETON"), 0);
    QCOMPARE(m_db->count("MATCH_DATA"), 0);

    // A stored competition keeps its rows.
    fresh.m_matchDays[1].m_groups[0].m_matchList.removeLast();
    // Without the duplicate the save succeeds with one signal; the next duplicate is then added to
    // a stored competition.
    QVERIFY(fresh.save());
    const TeskCompetition stored = fresh;
    fresh.name = QStringLiteral("Neu");
    fresh.m_matchDays[0].m_groups[0].m_matchList.append(appdb::makeMatch(3, -5, -6));
    QVERIFY(!fresh.save());
    QCOMPARE(fresh.lastError, refused);
    // Still one signal: the refused second save emits none and the stored rows stay as they were.
    QCOMPARE(changed.count(), 1);
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, stored.ID));
    QVERIFY(loaded == stored);
}

void TestCompetitionStorage::slotsWithoutTeam()
{
    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    // Slots 2 and 4 get team 0. The 0 between filled slots is kept, but trailing slot 4 is not, so
    // three entries load.
    c.setTeamId(1, 3);
    c.setTeamId(2, 0);
    c.setTeamName(2, QStringLiteral("offen"));
    c.setTeamId(3, 5);
    c.setTeamId(4, 0);
    QVERIFY(c.save());
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, c.ID));
    QCOMPARE(loaded.teamIds, QVector<int>({ 3, 0, 5 }));
    // The override of a slot without team is not stored.
    QVERIFY(loaded.teamNames.value(1).isEmpty());
}

void TestCompetitionStorage::storedUuidMustBePlausible()
{
    // Rows written by hand with id, name, two integers and the identifier: id 5 holds a quoted
    // SQL-like text, id 6 a three-letter text, id 7 a text that passes the check.
    QVERIFY(m_db->exec("INSERT INTO TESK_COMPETITIONS VALUES( 5, \"Alt\", 1, 2, \"x' OR '1'='1\" );"));
    QVERIFY(m_db->exec("INSERT INTO TESK_COMPETITIONS VALUES( 6, \"Kurz\", 1, 2, \"abc\" );"));
    QVERIFY(m_db->exec("INSERT INTO TESK_COMPETITIONS VALUES( 7, \"Gut\", 1, 2, \"PC7.18C2F3A4B5D\" );"));
    TeskCompetition loaded;
    // Both rows still load, but each with an identifier that isPlausibleUuid accepts in place of
    // the stored one.
    for (int id : { 5, 6 }) {
        QVERIFY(TeskCompetition::load(m_db.get(), loaded, id));
        QVERIFY(TeskCompetition::isPlausibleUuid(loaded.uuid.toString()));
    }
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, 7));
    QCOMPARE(loaded.uuid.toString(), QStringLiteral("PC7.18C2F3A4B5D"));

    // A hostile identifier as filter stays a value.
    TeskCompetitionHeader filter;
    filter.uuid = QStringLiteral("x' OR '1'='1");
    QList<TeskCompetitionHeader> headers;
    // The filter compares the uuid as a value: only row 5, whose stored text equals it, matches.
    QVERIFY(TeskCompetition::selectHeaders(m_db.get(), headers, &filter));
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.at(0).ID, 5);
}

void TestCompetitionStorage::headerQueries()
{
    TeskCompetition a(m_db.get(), QStringLiteral("A"));
    a.type = 1;
    a.state = 3;
    // Teams 77 and 78 sit in slots of A only, for the competitionsWithTeam checks below.
    a.setTeamId(1, 77);
    a.setTeamId(2, 78);
    QTest::qSleep(3); // identifiers made in the same millisecond are equal
    TeskCompetition b(m_db.get(), QStringLiteral("B"));
    b.type = 2;
    b.state = 2;
    QVERIFY(a.save() && b.save());

    QList<TeskCompetitionHeader> headers;
    QVERIFY(TeskCompetition::selectHeaders(m_db.get(), headers, nullptr));
    QCOMPARE(headers.size(), 2);
    // State 3 matches only A; state 0 matches nothing, and then the call returns false and leaves
    // the list empty.
    QVERIFY(TeskCompetition::selectHeadersByState(m_db.get(), headers, 3));
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.at(0).name, QStringLiteral("A"));
    QVERIFY(!TeskCompetition::selectHeadersByState(m_db.get(), headers, 0));
    QVERIFY(headers.isEmpty());

    TeskCompetitionHeader filter;
    filter.ID = b.ID;
    filter.uuid = a.uuid.toString();
    // With both ID and uuid set, a header must match both; B's ID with A's uuid gives nothing.
    QVERIFY(TeskCompetition::selectHeaders(m_db.get(), headers, &filter));
    QVERIFY(headers.isEmpty());
    filter.uuid = b.uuid.toString();
    QVERIFY(TeskCompetition::selectHeaders(m_db.get(), headers, &filter));
    QCOMPARE(headers.size(), 1);

    // Team 77 with 3 (A's state) finds A, team 78 with 0 finds A, and team 77 with 2 (B's state)
    // finds nothing.
    QCOMPARE(TeskCompetition::competitionsWithTeam(m_db.get(), 77, 3), QList<int>({ a.ID }));
    QCOMPARE(TeskCompetition::competitionsWithTeam(m_db.get(), 78, 0), QList<int>({ a.ID }));
    QVERIFY(TeskCompetition::competitionsWithTeam(m_db.get(), 77, 2).isEmpty());

    TeskCompetitionHeader one;
    QVERIFY(TeskCompetition::readHeader(m_db.get(), one, b.ID));
    QCOMPARE(one.type, 2);
    QCOMPARE(one.uuid, b.uuid.toString());
    one.name = QStringLiteral("unberührt");
    // A failed readHeader, for ID 0 or an unknown ID, leaves the header untouched.
    QVERIFY(!TeskCompetition::readHeader(m_db.get(), one, 0));
    QVERIFY(!TeskCompetition::readHeader(m_db.get(), one, 99));
    QCOMPARE(one.name, QStringLiteral("unberührt"));

    TeskCompetition none;
    none.setName(QStringLiteral("bleibt"));
    // A failed load likewise keeps the target's name and its ID of 0.
    QVERIFY(!TeskCompetition::load(m_db.get(), none, 99));
    QCOMPARE(none.name, QStringLiteral("bleibt"));
    QCOMPARE(none.ID, 0);
}

void TestCompetitionStorage::portableOptions()
{
    // A ranking points system stored in the database, so the portable form can name it.
    TeskRankingPoints system;
    system.setName(QStringLiteral("DM Punkte"));
    system.setPoints(QStringLiteral("10;8;6;"));
    const int pointsId = system.insert(m_db.get());
    QVERIFY(pointsId > 0);
    const int team = addTeam(QStringLiteral("RV Nord"));
    QVERIFY(team > 0);

    TeskCompetition c(m_db.get(), QStringLiteral("Liga"));
    c.rankingPointsId = pointsId;
    c.setTeamId(1, team);
    c.setTeamName(1, QStringLiteral("Nord I"));
    c.setTeamId(2, team);
    QVector<QVariant> options;
    // true selects the portable form: 22 entries for two slots, with index 2 holding the system's
    // name instead of its id, and index 20 starting with the team name "RV Nord|" rather than the
    // club name "RV Nord e.V.".
    c.getOptions(options, true);
    QCOMPARE(options.size(), 22);
    QCOMPARE(options.at(2).toString(), QStringLiteral("DM Punkte"));
    QVERIFY(options.at(20).toString().startsWith(QStringLiteral("RV Nord|")));

    TeskCompetition other(m_db.get());
    // Reading the portable form resolves the names back to ids: the system by its name, both slots
    // to the same team, and the override only for slot 1.
    other.setOptions(options, true);
    QCOMPARE(other.rankingPointsId, pointsId);
    QCOMPARE(other.teamIds, QVector<int>({ team, team }));
    QCOMPARE(other.teamNames.value(0), QStringLiteral("Nord I"));
    QVERIFY(other.teamNames.value(1).isEmpty());

    // A system name that no stored system has resolves to 0.
    options[2] = QStringLiteral("Unbekannt");
    other.setOptions(options, true);
    QCOMPARE(other.rankingPointsId, 0);

    // Without the system the portable form leaves its entry out.
    c.rankingPointsId = pointsId + 50;
    c.getOptions(options, true);
    QVERIFY(!options.at(2).isValid());
}

void TestCompetitionStorage::removeDeletesEverything()
{
    TeskCompetition c = fullCompetition();
    QVERIFY(c.save());
    TeskCompetition keep(m_db.get(), QStringLiteral("Bleibt"));
    keep.addMatch(1, 1, appdb::makeMatch(1, -1, -2));
    QVERIFY(keep.save());
    QSignalSpy removed(m_db.get(), &TeskDB::signalCompetitionRemoved);
    // ID 0 is refused without a signal; the single recorded signal carries the removed ID.
    QVERIFY(!TeskCompetition::remove(m_db.get(), 0));
    QVERIFY(TeskCompetition::remove(m_db.get(), c.ID));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), c.ID);
    // No row of the removed competition is left in the skeleton, options or match data, while the
    // other competition still loads equal to what was saved.
    QCOMPARE(test_competition_storage::rowCount(*m_db, "TESK_SKELETON", c.ID), 0);
    QCOMPARE(test_competition_storage::rowCount(*m_db, "TESK_COMPETITION_OPTIONS", c.ID), 0);
    QCOMPARE(test_competition_storage::rowCount(*m_db, "MATCH_DATA", c.ID), 0);
    TeskCompetition loaded;
    QVERIFY(!TeskCompetition::load(m_db.get(), loaded, c.ID));
    QVERIFY(TeskCompetition::load(m_db.get(), loaded, keep.ID));
    QVERIFY(loaded == keep);
}

// The test class has Q_OBJECT and is declared in this .cpp, which is why the file includes its own
// generated .moc at the end.
int main(int argc, char** argv)
{
    return testsupport::runTest<TestCompetitionStorage>(argc, argv);
}

#include "test_competition_storage.moc"
