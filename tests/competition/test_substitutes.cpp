/*
 * Tests TeskSubstitudeList, whose entries each pair a team and one of its players with a
 * substitute. The list has a short text form of "team:player:substitute," triples. It also has a
 * portable form that spells teams and athletes by name so another database can look them up, and
 * an HTML overview that counts each substitute's entries per team. Entries added with set replace
 * or drop earlier ones for the same team and player. The listOf helper appends entries as given,
 * so a case can hold duplicates in any order. Only the tests that look up names open a fresh
 * TeskDB.
 */
#include "testmain.h"

#include "competition/teskdb.h"
#include "competition/tesksubstitudelist.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"

#include <QDir>
#include <memory>

namespace {

// Appends without set's rules, so the entries keep their order and duplicates stay.
TeskSubstitudeList listOf(const QList<TeskSubstitude>& entries)
{
    TeskSubstitudeList list;
    for (const TeskSubstitude& entry : entries)
        list.append(entry);
    return list;
}

} // namespace

class TestSubstitutes : public QObject
{
    Q_OBJECT
private slots:
    void internalForm_data();
    void internalForm();
    void setAndRemove();
    void substituteOf();
    void sortAndOrder();
    void portableForm();
    void htmlOverview();

private:
    bool openDb();
    int addClub(const QString& name);
    int addAthlete(const QString& first, const QString& last, int clubId);

    std::unique_ptr<TeskDB> m_db;
};

bool TestSubstitutes::openDb()
{
    m_db.reset(new TeskDB);
    // A fresh file named after the test function and removed first, so ids start at the same
    // values in every case.
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    return m_db->open(path, false);
}

int TestSubstitutes::addClub(const QString& name)
{
    Club club;
    club.setName(name);
    club.federation = QStringLiteral("BDR");
    return m_db->insertVerein(club);
}

int TestSubstitutes::addAthlete(const QString& first, const QString& last, int clubId)
{
    Athlete athlete;
    athlete.setFirstName(first);
    athlete.setLastName(last);
    athlete.clubId = clubId;
    athlete.attributes = Athlete::RoleAthlete;
    return m_db->insertAthlete(athlete);
}

void TestSubstitutes::internalForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    // Each written entry ends in a comma. Empty fields are dropped before the fields are counted,
    // parts with other than three fields are skipped, and a field without a number reads as 0. For
    // example, "5::12:30" keeps three fields and stays, while "2:1" has two and is skipped.
    QTest::newRow("two entries") << "5:12:30,5:13:31," << "5:12:30,5:13:31,";
    QTest::newRow("without trailing comma") << "5:12:30" << "5:12:30,";
    QTest::newRow("empty and malformed parts skipped") << "5:12:30,,7:1:2:3,8:4:9," << "5:12:30,8:4:9,";
    QTest::newRow("empty fields dropped") << "5::12:30,2:1," << "5:12:30,";
    QTest::newRow("no numbers read as 0") << "x:1:2," << "0:1:2,";
    QTest::newRow("empty") << "" << "";
}

void TestSubstitutes::internalForm()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    TeskSubstitudeList list;
    // The list starts with 1:2:3, so each row also shows that fromString replaces the old entries;
    // the empty text leaves an empty list.
    list.append(TeskSubstitude(1, 2, 3));
    list.fromString(text);
    QCOMPARE(list.toString(), written);
}

void TestSubstitutes::setAndRemove()
{
    TeskSubstitudeList list;
    list.set(TeskSubstitude(5, 12, 30));
    list.set(TeskSubstitude(5, 13, 31));
    // set replaces the entry for the same team and player, so 5:12:30 becomes 5:12:31.
    list.set(TeskSubstitude(5, 12, 31));
    QCOMPARE(list.toString(), QStringLiteral("5:12:31,5:13:31,"));
    // A substitute of 0, or one equal to the player as in 5:13:13, removes the entry for that team
    // and player instead of storing one. An entry with team 0 is not stored.
    list.set(TeskSubstitude(5, 12, 0));
    QCOMPARE(list.toString(), QStringLiteral("5:13:31,"));
    list.set(TeskSubstitude(5, 13, 13));
    QVERIFY(list.isEmpty());
    list.set(TeskSubstitude(0, 1, 2));
    QVERIFY(list.isEmpty());

    list.set(TeskSubstitude(6, 1, 2));
    list.set(TeskSubstitude(7, 1, 2));
    // remove matches on team and player only, so substitute 99 still removes 6:1:2. Removing an
    // entry that is already gone changes nothing.
    list.remove(TeskSubstitude(6, 1, 99));
    QCOMPARE(list.toString(), QStringLiteral("7:1:2,"));
    list.remove(TeskSubstitude(6, 1, 2));
    QCOMPARE(list.size(), 1);

    // An entry is valid only with a nonzero player and a substitute other than the player.
    // Equality compares all three fields.
    QVERIFY(TeskSubstitude(1, 2, 3).isValid());
    QVERIFY(!TeskSubstitude(1, 2, 2).isValid());
    QVERIFY(!TeskSubstitude(1, 0, 2).isValid());
    QVERIFY(TeskSubstitude(1, 2, 3) == TeskSubstitude(1, 2, 3));
    QVERIFY(!(TeskSubstitude(1, 2, 3) == TeskSubstitude(1, 2, 4)));
}

void TestSubstitutes::substituteOf()
{
    const TeskSubstitudeList list = listOf({ { 4, 9, 20 }, { 5, 12, 30 }, { 6, 12, 31 } });
    // substituteOf looks up by player across all teams and gives 0 for a player without an entry.
    QCOMPARE(list.substituteOf(12), 30);
    QCOMPARE(list.substituteOf(9), 20);
    QCOMPARE(list.substituteOf(77), 0);
}

void TestSubstitutes::sortAndOrder()
{
    TeskSubstitudeList list = listOf({ { 5, 3, 40 }, { 9, 1, 30 }, { 5, 2, 30 }, { 5, 1, 30 } });
    list.sort();
    // Sorting compares the substitute first, then the team, then the player. The entries with
    // substitute 30 come before 40, team 5 comes before 9, and player 1 comes before 2.
    QCOMPARE(list.toString(), QStringLiteral("5:1:30,5:2:30,9:1:30,5:3:40,"));
    QVERIFY(TeskSubstitude(9, 9, 1) < TeskSubstitude(1, 1, 2));
    QVERIFY(TeskSubstitude(1, 9, 2) < TeskSubstitude(2, 1, 2));
    QVERIFY(!(TeskSubstitude(1, 2, 3) < TeskSubstitude(1, 2, 3)));
}

void TestSubstitutes::portableForm()
{
    QVERIFY(openDb());
    const int club = addClub(QStringLiteral("RV Nordstadt"));
    const int anna = addAthlete(QStringLiteral("Anna"), QStringLiteral("Beck"), club);
    const int max = addAthlete(QStringLiteral("Max"), QStringLiteral("Roth"), club);
    const int eva = addAthlete(QStringLiteral("Eva"), QStringLiteral("Lang"), club);
    TeskTeamData team;
    team.setName(QStringLiteral("RV Nordstadt 1"));
    team.discipline = 1;
    team.ageClass = 6;
    team.regulars << anna << max;
    const int teamId = m_db->insertTeam(team);
    QVERIFY(teamId > 0);

    TeskSubstitudeList list = listOf({ { teamId, max, eva } });
    // The portable form gives the team's name and further fields, its regulars as "Last,
    // First|Club", then the player and the substitute the same way. Each entry ends with "~|~".
    const QString text = list.portableSustitude(m_db.get());
    QCOMPARE(text, QStringLiteral("RV Nordstadt 1|1|Beck, Anna|RV Nordstadt|Roth, Max|RV Nordstadt"
                                  "~Roth, Max|RV Nordstadt~Lang, Eva|RV Nordstadt~|~"));

    TeskSubstitudeList read;
    // Two copies around a malformed chunk give both entries with the duplicate kept, while the
    // chunk "a~b" and the empty part are skipped.
    read.fromPortable(m_db.get(), text + QStringLiteral("~|~a~b~|~") + text);
    QCOMPARE(read.toString(), QStringLiteral("%1:%2:%3,%1:%2:%3,").arg(teamId).arg(max).arg(eva));

    // Names this database does not know become 0 and stay in the list.
    read.fromPortable(m_db.get(), QStringLiteral("X|1|A, B|C|D, E|F~Roth, Max|RV Nordstadt~Nobody, No|RV Nordstadt~|~"));
    QCOMPARE(read.toString(), QStringLiteral("0:%1:0,").arg(max));
    // An empty text empties the list, replacing the entry it held.
    read.fromPortable(m_db.get(), QString());
    QVERIFY(read.isEmpty());
}

void TestSubstitutes::htmlOverview()
{
    QVERIFY(openDb());
    const int club = addClub(QStringLiteral("RV Nordstadt"));
    QList<int> players;
    for (const char* last : { "Beck", "Roth", "Lang", "Kurz" })
        players << addAthlete(QStringLiteral("Tim"), QString::fromLatin1(last), club);
    const int substitute = addAthlete(QStringLiteral("Eva"), QStringLiteral("Ersatz"), club);
    TeskTeamData team;
    team.setName(QStringLiteral("RV Nordstadt 1"));
    team.discipline = 3;
    team.ageClass = 6;
    team.regulars = players;
    team.regulars << addAthlete(QStringLiteral("Udo"), QStringLiteral("Fünf"), club);
    const int teamId = m_db->insertTeam(team);
    QVERIFY(teamId > 0);

    Athlete person;
    QVERIFY(m_db->getAthlete(person, substitute));
    const QString name = person.displayName();
    QVERIFY(!name.isEmpty());

    // Three entries give the same team the same substitute. The fourth names a team and a
    // substitute that the database lacks.
    TeskSubstitudeList list = listOf({ { teamId, players.at(2), substitute },
                                       { teamId, players.at(0), substitute },
                                       { 999, players.at(3), 9999 },
                                       { teamId, players.at(1), substitute } });
    const QString html = list.html(m_db.get());
    // The three matching entries become one row with the substitute's display name and "3x" before
    // the team's name. The unknown entry gives a row with empty cells.
    const QString expected =
        QStringLiteral("<html><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"5\">"
                       "<tr><td width=\"50%\">%1</td><td><b>3x </b>RV Nordstadt 1</td></tr>\n"
                       "<tr><td width=\"50%\"></td><td></td></tr>\n"
                       "</table></html>")
            .arg(name);
    QCOMPARE(html, expected);
    // The overview sorts the list itself.
    QCOMPARE(list.at(0).player, players.at(0));

    TeskSubstitudeList empty;
    // An empty list still gives the table's frame.
    QCOMPARE(empty.html(m_db.get()),
             QStringLiteral("<html><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"5\">"
                            "</table></html>"));
}

int main(int argc, char** argv) { return testsupport::runTest<TestSubstitutes>(argc, argv); }
#include "test_substitutes.moc"
