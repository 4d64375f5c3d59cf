/*
 * Tests how TeskCompetition turns team slots into shown names, team ids and logos, with a fresh
 * TeskDB for each test function. A slot is referred to by a negative number, so -3 means slot 3.
 * The helpers store clubs, athletes and teams so that a slot can name a real team. The cases cover
 * whether a slot's own name or its stored team wins, the " (AK)" mark on out-of-competition slots,
 * how setTeamId grows the slot lists, which display and logo mode the derived texts follow, and
 * that a TeskMatch shows the same text as its competition.
 */
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"

#include <QBuffer>
#include <QDir>
#include <memory>

class TestSlots : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void slotNames_data();
    void slotNames();
    void referencesOutsideTheSlots();
    void nameModeFollowsDisplayType();
    void setTeamIdGrowsSlots();
    void outOfCompetitionMarks();
    void logosFollowLogoType();

private:
    int addClub(const QString& name, const QColor& logoColour);
    int addAthlete(const QString& first, const QString& last, int clubId);
    int addTeam(const QString& name, int clubId);

    std::unique_ptr<TeskDB> m_db;
};

void TestSlots::init()
{
    m_db.reset(new TeskDB);
    // Each test function gets its own database file, named after the function and removed first,
    // so ids start afresh and no rows carry over from an earlier case.
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
}

void TestSlots::cleanup()
{
    m_db.reset();
}

int TestSlots::addClub(const QString& name, const QColor& logoColour)
{
    Club club;
    club.setName(name);
    club.federation = QStringLiteral("BDR");
    club.nation = QStringLiteral("GER");
    // A 16x16 logo in one colour lets the logo tests check a single pixel, such as (8, 8), against
    // the club's colour.
    QImage logo(16, 16, QImage::Format_ARGB32);
    logo.fill(logoColour);
    QByteArray logoBytes;
    QBuffer buffer(&logoBytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    club.logo = logoBytes;
    return m_db->insertVerein(club);
}

int TestSlots::addAthlete(const QString& first, const QString& last, int clubId)
{
    Athlete athlete;
    athlete.setFirstName(first);
    athlete.setLastName(last);
    athlete.clubId = clubId;
    athlete.nation = QStringLiteral("GER");
    athlete.attributes = Athlete::RoleAthlete;
    return m_db->insertAthlete(athlete);
}

int TestSlots::addTeam(const QString& name, int clubId)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = 1;
    team.ageClass = 6;
    // Both regulars take their last names from the team name's first three letters, so "RV
    // Nordstadt 1" gives "RV mann" and "RV berg".
    team.regulars << addAthlete(QStringLiteral("Anna"), name.left(3) + QStringLiteral("mann"), clubId)
                  << addAthlete(QStringLiteral("Paul"), name.left(3) + QStringLiteral("berg"), clubId);
    return m_db->insertTeam(team);
}

void TestSlots::slotNames_data()
{
    QTest::addColumn<int>("teamId");      // slot 3's team: 0 none, -1 unknown, 1 stored
    QTest::addColumn<QString>("override");
    QTest::addColumn<bool>("outOfCompetition");
    QTest::addColumn<bool>("ignoreMarks");
    QTest::addColumn<QString>("name");

    QTest::newRow("no team") << 0 << "" << false << false << "3";
    QTest::newRow("override") << 0 << "Gastteam" << false << false << "Gastteam";
    QTest::newRow("override before team") << 1 << "Gastteam" << false << false << "Gastteam";
    QTest::newRow("stored team") << 1 << "" << false << false << "RV Nordstadt 1";
    QTest::newRow("unknown team") << -1 << "" << false << false << "???";
    QTest::newRow("out of competition") << 0 << "" << true << false << "3 (AK)";
    QTest::newRow("out of competition, override") << 1 << "Gast" << true << false << "Gast (AK)";
    QTest::newRow("marks ignored") << 1 << "" << true << true << "RV Nordstadt 1";
}

void TestSlots::slotNames()
{
    QFETCH(int, teamId);
    QFETCH(QString, override);
    QFETCH(bool, outOfCompetition);
    QFETCH(bool, ignoreMarks);
    QFETCH(QString, name);

    const int club = addClub(QStringLiteral("RV Nordstadt"), Qt::red);
    const int stored = addTeam(QStringLiteral("RV Nordstadt 1"), club);
    QVERIFY(stored > 0);
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    // Slot 1 also holds the stored team, and the check on teamName(-1) below shows that slot 3's
    // settings leave it alone.
    competition.setTeamId(1, stored);
    competition.setTeamId(2, stored);
    // Turns the row's code into an id: 1 becomes the stored team, -1 becomes 999, which the fresh
    // database has no team for, and 0 means no team.
    competition.setTeamId(3, teamId == 1 ? stored : teamId == -1 ? 999 : 0);
    competition.setTeamName(3, override);
    if (outOfCompetition)
        competition.setOutOfCompetition({ 3 });
    competition.ignoreOutOfCompetition = ignoreMarks;
    QCOMPARE(competition.teamName(-3), name);
    QCOMPARE(competition.teamName(-1), QStringLiteral("RV Nordstadt 1"));

    // A match shows the same text.
    TeskMatch match(&competition, 1);
    // m_team1 takes the same negative slot reference as teamName, so the match reads slot 3
    // through the competition.
    match.m_team1 = -3;
    QCOMPARE(match.teamName1(), name);
}

void TestSlots::referencesOutsideTheSlots()
{
    TeskCompetition competition(m_db.get());
    // Setting slot 3 while only slot 1 exists adds slot 2 with id 0, which gives three entries.
    competition.setTeamId(1, 0);
    competition.setTeamId(3, 0);
    QCOMPARE(competition.teamIds.size(), 3);
    QCOMPARE(competition.teamName(0), QStringLiteral("???"));
    QCOMPARE(competition.teamName(5), QStringLiteral("???"));
    QCOMPARE(competition.teamName(-9), QStringLiteral("9"));
    competition.setOutOfCompetition({ 9 });
    QCOMPARE(competition.teamName(-9), QStringLiteral("9 (AK)"));
    QCOMPARE(competition.teamId(-9), 0);
    QCOMPARE(competition.teamId(0), 0);
    QVERIFY(competition.teamLogo(-9).isNull());
    QVERIFY(competition.teamLogo(1).isNull());

    // A name for a slot below 1 is ignored.
    competition.setTeamName(0, QStringLiteral("X"));
    competition.setTeamName(-1, QStringLiteral("X"));
    QVERIFY(competition.teamNames.isEmpty());
}

void TestSlots::nameModeFollowsDisplayType()
{
    const int nord = addClub(QStringLiteral("RV Nordstadt"), Qt::red);
    const int sued = addClub(QStringLiteral("RSV Südheim"), Qt::blue);
    TeskCompetition competition(m_db.get());
    competition.setTeamId(1, addTeam(QStringLiteral("Nordstadt 1"), nord));
    competition.setTeamId(2, addTeam(QStringLiteral("Südheim 1"), sued));
    QCOMPARE(competition.teamName(-1), QStringLiteral("Nordstadt 1"));
    QCOMPARE(competition.teamName(-2), QStringLiteral("Südheim 1"));
    QCOMPARE(competition.displayNamesMode, 0);

    // displayNameType 3 shows the club's name and 1 shows the nation. displayNamesMode is 0 at
    // first and reads 3 after the names are asked for in that type.
    competition.displayNameType = 3;
    QCOMPARE(competition.teamName(-1), QStringLiteral("RV Nordstadt"));
    QCOMPARE(competition.teamName(-2), QStringLiteral("RSV Südheim"));
    QCOMPARE(competition.displayNamesMode, 3);

    competition.displayNameType = 1;
    QCOMPARE(competition.teamName(-2), QStringLiteral("GER"));

    // A new team in a slot is shown in the current mode at once.
    competition.displayNameType = 3;
    // Deriving the names in type 3 first makes the next setTeamId renew slot 1's derived name, so
    // it does not keep the old club's.
    competition.teamName(-1);
    competition.setTeamId(1, competition.teamId(-2));
    QCOMPARE(competition.teamName(-1), QStringLiteral("RSV Südheim"));
}

void TestSlots::setTeamIdGrowsSlots()
{
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    competition.setTeamId(1, 5);
    competition.setTeamId(2, 6);
    QCOMPARE(competition.teamName(-3), QStringLiteral("3"));
    // A negative reference sets slot 4 here too and fills slot 3 with 0. Slot 0 is ignored, and
    // teamId takes 4 and -4 alike.
    competition.setTeamId(-4, 17);
    QCOMPARE(competition.teamIds, (QVector<int>{ 5, 6, 0, 17 }));
    competition.setTeamId(0, 17);
    QCOMPARE(competition.teamIds, (QVector<int>{ 5, 6, 0, 17 }));
    QCOMPARE(competition.teamId(-4), 17);
    QCOMPARE(competition.teamId(4), 17);
    // The slot that came into being with slot 4 shows its number, not an
    // empty text; teams the database does not know show "???".
    QCOMPARE(competition.teamName(-3), QStringLiteral("3"));
    QCOMPARE(competition.teamName(-4), QStringLiteral("???"));
    // The derived names and logos grow with the slots, one entry per slot.
    QCOMPARE(competition.displayNames.size(), 4);
    QCOMPARE(competition.logos.size(), 4);

    // Slot 6 lies past the four slots, so its name is kept but not shown. Once setTeamId(6, 0)
    // creates slots 5 and 6, the name appears and slot 5 shows its number.
    competition.setTeamName(6, QStringLiteral("Später"));
    QCOMPARE(competition.teamName(-6), QStringLiteral("6"));
    competition.setTeamId(6, 0);
    QCOMPARE(competition.teamName(-5), QStringLiteral("5"));
    QCOMPARE(competition.teamName(-6), QStringLiteral("Später"));

    // clear drops the slots and the derived texts and resets both modes to -1, but it keeps the
    // competition's name.
    competition.clear();
    QVERIFY(competition.teamIds.isEmpty());
    QVERIFY(competition.displayNames.isEmpty());
    QCOMPARE(competition.displayNamesMode, -1);
    QCOMPARE(competition.logosMode, -1);
    QCOMPARE(competition.name, QStringLiteral("Liga"));
}

void TestSlots::outOfCompetitionMarks()
{
    TeskCompetition competition;
    // Marks are stored as negative slot references without duplicates, so slot 2 given twice
    // becomes the single entry -2.
    competition.setOutOfCompetition({ 2, 2 });
    QCOMPARE(competition.outOfCompetition, (QList<int>{ -2 }));
    QVERIFY(competition.isOutOfCompetition(-2, false));
    // A positive number never counts as marked. With ignoreOutOfCompetition set, a mark counts
    // only when the second argument is true.
    QVERIFY(!competition.isOutOfCompetition(2, true));
    competition.ignoreOutOfCompetition = true;
    QVERIFY(!competition.isOutOfCompetition(-2, false));
    QVERIFY(competition.isOutOfCompetition(-2, true));
    competition.setOutOfCompetition({ 5 });
    competition.unsetOutOfCompetition({ 2 });
    QCOMPARE(competition.outOfCompetition, (QList<int>{ -5 }));
    // unsetOutOfCompetition removes every copy of a mark, here including a duplicate appended by
    // hand.
    competition.outOfCompetition << -5;
    competition.unsetOutOfCompetition({ 5 });
    QVERIFY(competition.outOfCompetition.isEmpty());
}

void TestSlots::logosFollowLogoType()
{
    const int nord = addClub(QStringLiteral("RV Nordstadt"), Qt::red);
    TeskCompetition competition(m_db.get());
    competition.setTeamId(1, addTeam(QStringLiteral("Nordstadt 1"), nord));
    competition.setTeamId(2, 0);
    TeskMatch match(&competition, 1);
    // Slot 2 holds no team, so its logo stays null even after logoType is set.
    match.m_team1 = -1;
    match.m_team2 = -2;
    QVERIFY(match.logo1().isNull());
    QVERIFY(competition.teamLogo(-1).isNull());

    // With logoType 0 no logo is shown. With 1 the club's stored logo is shown, here the red
    // picture from addClub, and logosMode then reads 1.
    competition.logoType = 1;
    const QImage logo = match.logo1();
    QVERIFY(!logo.isNull());
    QCOMPARE(logo.pixelColor(8, 8), QColor(Qt::red));
    QVERIFY(match.logo2().isNull());
    QCOMPARE(competition.logosMode, 1);
}

int main(int argc, char** argv) { return testsupport::runTest<TestSlots>(argc, argv); }
#include "test_slots.moc"
