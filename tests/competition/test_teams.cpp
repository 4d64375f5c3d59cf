// Teams on real database files: validation against the discipline limits,
// the row statement, the table's filters and upgrade, storing through the
// application database with its signals, and the team view.

#include "appdbfixture.h"
#include "testmain.h"

#include "competition/teskteam.h"
#include "db/nations.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

// One TeskDB object is shared by all tests. init closes it and reopens it on a fresh file, so each
// test starts with an empty team table and one club.
class TestTeams : public QObject
{
    Q_OBJECT

private:
    TeskDB m_db;
    int m_club = 0;

    // Keeps the ids in the order the query returned them, so the comparisons check ordering as
    // well.
    QList<int> ids(const GemoDBList<TeskTeamData>& teams)
    {
        QList<int> out;
        for (const TeskTeamData& team : teams)
            out << team.id;
        return out;
    }

private slots:
    void init()
    {
        // close() comes first because m_db is still open from the previous test.
        m_db.close();
        QVERIFY(m_db.open(appdb::freshPath(QStringLiteral("teams")), false));
        m_club = appdb::addClub(m_db, QStringLiteral("RV Nordstadt"), QStringLiteral("BDR"),
                                QStringLiteral("GER"));
    }

    // Each row gives a discipline, the counts of regulars and substitutes, a name, an age class
    // and the errorFlags validate() must set; zero flags means validate() succeeds.
    void validate_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("regulars");
        QTest::addColumn<int>("substitutes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageClass");
        QTest::addColumn<int>("flags");
        // Discipline 3 accepts 6 regulars with 4 substitutes, but sets flag 1 for 8 or 4 regulars
        // and flag 16 for 5 substitutes.
        QTest::newRow("5er with 6 and 4") << 3 << 6 << 4 << "Fünf" << 6 << 0;
        QTest::newRow("5er with 8 regulars") << 3 << 8 << 0 << "Fünf" << 6 << 1;
        QTest::newRow("5er with 4 regulars") << 3 << 4 << 0 << "Fünf" << 6 << 1;
        QTest::newRow("5er with 5 substitutes") << 3 << 5 << 5 << "Fünf" << 6 << 16;
        // For discipline 1, one regular sets flag 1, while two regulars with four substitutes
        // pass; discipline 4 with two regulars sets flag 1.
        QTest::newRow("2er with one regular") << 1 << 1 << 0 << "Zwei" << 6 << 1;
        QTest::newRow("2er complete") << 1 << 2 << 4 << "Zwei" << 7 << 0;
        QTest::newRow("discipline 4") << 4 << 2 << 0 << "Vier" << 6 << 1;
        // The limits are not looked at while a base bit is set.
        QTest::newRow("no name, no age class") << 1 << 1 << 5 << "" << 0 << (2 | 4);
        // Discipline 0 sets only flag 8, even with a single regular.
        QTest::newRow("no discipline") << 0 << 1 << 0 << "X" << 6 << 8;
    }

    void validate()
    {
        QFETCH(int, discipline);
        QFETCH(int, regulars);
        QFETCH(int, substitutes);
        QFETCH(QString, name);
        QFETCH(int, ageClass);
        QFETCH(int, flags);
        TeskTeamData team;
        team.setName(name);
        team.discipline = discipline;
        team.ageClass = ageClass;
        // The ids 100 and up and 200 and up belong to no athletes; validation passes or fails here
        // on counts alone.
        for (int i = 0; i < regulars; ++i)
            team.regulars << 100 + i;
        for (int i = 0; i < substitutes; ++i)
            team.substitutes << 200 + i;
        // The return value and errorFlags must agree: true exactly when no flag is set.
        QCOMPARE(team.validate(), flags == 0);
        QCOMPARE(team.errorFlags, flags);
    }

    void rowStatementAndReadBack()
    {
        // The name's double quotes become single quotes, both in the statement and when read back.
        TeskTeamData team
            = appdb::makeTeam(QStringLiteral("Nord \"1\""), 1, { 11, 12 }, { 21, 22 });
        team.teamClass = QStringLiteral("Oberliga");
        // The statement writes NULL for the id, seven regular columns padded with 0, the first two
        // substitutes, then name, discipline, age class and class, and finally two zeros for the
        // third and fourth substitute columns.
        QCOMPARE(team.insertSql(),
                 QStringLiteral("INSERT OR REPLACE INTO TeskTeams VALUES ( NULL, 11, 12, 0, 0, 0, 0, 0, 21, 22, "
                                "\"Nord '1'\", 1, 6, \"Oberliga\", 0, 0 );"));
        // The spy counts each signalTeamChanged emission, connected through the string-based
        // SIGNAL macro.
        QSignalSpy changed(&m_db, SIGNAL(signalTeamChanged(int)));
        const int id = m_db.insertTeam(team);
        QVERIFY(id > 0);
        // insertTeam writes the new id back into the team it was given.
        QCOMPARE(team.id, id);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), id);

        TeskTeamData read;
        QVERIFY(m_db.getTeam(read, id));
        QCOMPARE(read.name, QStringLiteral("Nord '1'"));
        QCOMPARE(read.regulars, QList<int>({11, 12}));
        QCOMPARE(read.substitutes, QList<int>({21, 22}));
        QCOMPARE(read.teamClass, QStringLiteral("Oberliga"));
        QCOMPARE(read.discipline, 1);
        QCOMPARE(read.ageClass, 6);

        // Four substitutes use both column groups; gaps close up on reading.
        read.substitutes = {21, 0, 23, 24};
        // The update emits signalTeamChanged a second time.
        QVERIFY(m_db.updateTeam(read));
        QCOMPARE(changed.count(), 2);
        TeskTeamData again;
        QVERIFY(m_db.getTeam(again, id));
        // The 0 in { 21, 0, 23, 24 } is dropped on reading, leaving three substitutes.
        QCOMPARE(again.substitutes, QList<int>({21, 23, 24}));
    }

    // The table has seven regular columns, s0 to s6, so the eighth regular is lost on storing.
    // insertTeam still stores the team although validate() rejects it.
    void onlySevenRegularsAreStored()
    {
        QList<int> eight;
        for (int i = 1; i <= 8; ++i)
            eight << i;
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Acht"), 3, eight);
        QVERIFY(!team.validate());
        QVERIFY(m_db.insertTeam(team) > 0);
        TeskTeamData read;
        QVERIFY(m_db.getTeam(read, team.id));
        QCOMPARE(read.regulars, eight.mid(0, 7));
    }

    // Updating a team without an id fails with lastError 9 on the team and the message on the
    // database, and emits nothing.
    void refusedWritesEmitNothing()
    {
        QSignalSpy changed(&m_db, SIGNAL(signalTeamChanged(int)));
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Neu"), 1, { 1, 2 });
        QVERIFY(!m_db.updateTeam(team));
        QCOMPARE(team.lastError, 9);
        QCOMPARE(m_db.lastError(), QStringLiteral("updateTeam(): Der angegebene Index ist ungültig (<=0)."));

        // This insert is the only write that succeeds here, so exactly one change signal is
        // counted at the end.
        QVERIFY(m_db.insertTeam(team) > 0);
        // From here on writes are refused, as the -1 and false results below show.
        m_db.unlockWrite(nullptr);
        TeskTeamData locked = appdb::makeTeam(QStringLiteral("Gesperrt"), 1, { 1, 2 });
        // A refused insert returns -1 and also sets the team's id to -1.
        QCOMPARE(m_db.insertTeam(locked), -1);
        QCOMPARE(locked.id, -1);
        QVERIFY(!m_db.updateTeam(team));
        // The engine's reason is reported, never "Ok".
        QCOMPARE(m_db.lastError(), QStringLiteral("updateTeam(): ") + GemoDB::errorText(2));
        // Removal is refused as well; the spy still counts only the first insert.
        QVERIFY(!m_db.removeTeam(team.id));
        QCOMPARE(changed.count(), 1);
    }

    // On failure readTeam clears the team it was given, so the name and regulars set beforehand
    // end up empty.
    void readTeamNeedsExactlyOneRow()
    {
        TeskTeamData only = appdb::makeTeam(QStringLiteral("Einzig"), 1, { 1, 2 });
        QVERIFY(m_db.insertTeam(only) > 0);
        TeskTeamData out = appdb::makeTeam(QStringLiteral("Vorher"), 2, { 5, 6 });
        // Id 0 fails even though the table holds exactly one row.
        QVERIFY(!readTeam(&m_db, out, 0));
        QVERIFY(out.name.isEmpty());
        QVERIFY(out.regulars.isEmpty());
        out.setName(QStringLiteral("Vorher"));
        QVERIFY(!readTeam(&m_db, out, 4711));
        QVERIFY(out.name.isEmpty());
        // A provisional (negative) id names no stored team, even when the
        // table holds a single row.
        QVERIFY(!readTeam(&m_db, out, -1));
        QVERIFY(readTeam(&m_db, out, only.id));
        QCOMPARE(out.name, QStringLiteral("Einzig"));
    }

    void filters()
    {
        // a and b have discipline 2, c alone has age class 4, d lists the same players in reverse
        // order, and d's class text contains quotes and a semicolon.
        TeskTeamData a = appdb::makeTeam(QStringLiteral("A"), 2, { 14, 15 });
        a.teamClass = QStringLiteral("Oberliga");
        TeskTeamData b = appdb::makeTeam(QStringLiteral("B"), 2, { 16, 17 });
        TeskTeamData c = appdb::makeTeam(QStringLiteral("C"), 1, { 14, 15 }, {}, 4);
        c.teamClass = QStringLiteral("Oberliga");
        TeskTeamData d = appdb::makeTeam(QStringLiteral("D"), 1, { 15, 14 });
        d.teamClass = QStringLiteral("Liga \"Süd\"; 2");
        for (TeskTeamData* team : {&a, &b, &c, &d})
            QVERIFY(m_db.insertTeam(*team) > 0);

        GemoDBList<TeskTeamData> found;
        QVERIFY(m_db.getTeamsByDiscipline(found, 2));
        QCOMPARE(ids(found), QList<int>({a.id, b.id}));
        // Discipline 0 returns all four teams, as getTeams does with a null filter.
        QVERIFY(m_db.getTeamsByDiscipline(found, 0));
        QCOMPARE(found.size(), 4);
        QVERIFY(m_db.getTeams(found, nullptr));
        QCOMPARE(found.size(), 4);

        TeskTeamData filter;
        // The set fields are combined: regulars { 0, 15 } together with class Oberliga yields only
        // a and c.
        filter.regulars = {0, 15};
        filter.teamClass = QStringLiteral("Oberliga");
        QVERIFY(m_db.getTeams(found, &filter));
        QCOMPARE(ids(found), QList<int>({a.id, c.id}));

        filter = TeskTeamData();
        // A filter that sets only the age class yields c alone.
        filter.ageClass = 4;
        QVERIFY(m_db.getTeams(found, &filter));
        QCOMPARE(ids(found), QList<int>({c.id}));

        // A class text with quotes and a semicolon is a value, not SQL, and
        // finds the team stored with it.
        filter = TeskTeamData();
        filter.teamClass = d.teamClass;
        QVERIFY(m_db.getTeams(found, &filter));
        QCOMPARE(ids(found), QList<int>({d.id}));
        // A text that would change the WHERE clause if it were pasted into SQL matches no team.
        filter.teamClass = QStringLiteral("x' OR '1'='1");
        QVERIFY(m_db.getTeams(found, &filter));
        QVERIFY(found.isEmpty());

        // Query results keep the stored ids.
        QVERIFY(m_db.getTeams(found, nullptr));
        // The first unfiltered result is a, the first team inserted.
        QCOMPARE(found.first().id, a.id);
    }

    void ageClassFilter()
    {
        // Birth dates lie a whole number of years before the current year, so the ages follow the
        // run date rather than fixed years.
        const int year = QDate::currentDate().year();
        const int young = appdb::addAthlete(m_db, QStringLiteral("Jung"), QStringLiteral("Eins"),
                                            m_club, QDate(year - 15, 5, 1));
        const int older = appdb::addAthlete(m_db, QStringLiteral("Alt"), QStringLiteral("Zwei"),
                                            m_club, QDate(year - 22, 5, 1));
        const int tooOld = appdb::addAthlete(m_db, QStringLiteral("Sehr"), QStringLiteral("Alt"),
                                             m_club, QDate(year - 23, 5, 1));
        const int unknown = appdb::addAthlete(m_db, QStringLiteral("Ohne"), QStringLiteral("Datum"),
                                              m_club, QDate());
        TeskTeamData fits = appdb::makeTeam(QStringLiteral("U23"), 1, { young, older });
        TeskTeamData over = appdb::makeTeam(QStringLiteral("Zu alt"), 1, { young, tooOld });
        TeskTeamData noDate = appdb::makeTeam(QStringLiteral("Ohne"), 1, { young, unknown });
        TeskTeamData polo = appdb::makeTeam(QStringLiteral("Polo"), 2, { young, older });
        for (TeskTeamData* team : {&fits, &over, &noDate, &polo})
            QVERIFY(m_db.insertTeam(*team) > 0);

        TeskTeamData filter;
        // This filter value keeps only "fits". "over" has an athlete born 23 years back, "noDate"
        // one without a birth date, and "polo" has discipline 2.
        filter.ageClass = -5;
        GemoDBList<TeskTeamData> found;
        QVERIFY(m_db.getTeams(found, &filter));
        QCOMPARE(ids(found), QList<int>({fits.id}));
    }

    void upgradeAddsColumnsInOrder()
    {
        // Rebuilds the old layout, which lacks class, r3 and r4, with one row whose id is 3.
        QVERIFY(m_db.exec("DROP TABLE TeskTeams; CREATE TABLE TeskTeams ( ID INTEGER PRIMARY KEY,s0 INTEGER,"
                          "s1 INTEGER,s2 INTEGER,s3 INTEGER,s4 INTEGER,s5 INTEGER,s6 INTEGER,r1 INTEGER,"
                          "r2 INTEGER,Name VARCHAR(32),Diszi INTEGER,ak INTEGER ) ;"
                          "INSERT INTO TeskTeams VALUES ( 3, 1, 2, 0, 0, 0, 0, 0, 0, 0, \"Alt\", 1, 6 );"));
        appdb::LogCapture log;
        // The upgrade logs two lines containing the prefix and appends class, r3 and r4 in that
        // order after the thirteen old columns.
        QVERIFY(TeskTeamData::upgradeTable(&m_db));
        QCOMPARE(log.containing(QStringLiteral("ALTE DB update TEAMS")).size(), 2);
        QCOMPARE(appdb::columns(m_db, "TeskTeams").mid(13), QStringList({ "class", "r3", "r4" }));
        TeskTeamData old;
        // The old row reads back with an empty class and no substitutes.
        QVERIFY(m_db.getTeam(old, 3));
        QVERIFY(old.teamClass.isEmpty());
        QVERIFY(old.substitutes.isEmpty());
        appdb::LogCapture quiet;
        // A second upgrade finds nothing to add and logs nothing with that prefix.
        QVERIFY(TeskTeamData::upgradeTable(&m_db));
        QVERIFY(!quiet.contains(QStringLiteral("ALTE DB")));
        QVERIFY(!TeskTeamData::createTable(&m_db)); // the table exists
    }

    void teamView()
    {
        // The second club has its own federation and nation, so teams mixing both clubs become
        // combined.
        const int other = appdb::addClub(m_db, QStringLiteral("RSV Süd"), QStringLiteral("SRB"),
                                         QStringLiteral("SUI"));
        // A red 8x8 PNG becomes the first club's logo, so logo(1) can be compared pixel by pixel.
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(Qt::red);
        Club club;
        QVERIFY(m_db.getVerein(club, m_club));
        QByteArray logoBytes;
        QBuffer buffer(&logoBytes);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        club.logo = logoBytes;
        QVERIFY(m_db.updateVerein(club));

        const int anna
            = appdb::addAthlete(m_db, QStringLiteral("Anna"), QStringLiteral("Beck"), m_club);
        const int max
            = appdb::addAthlete(m_db, QStringLiteral("Max"), QStringLiteral("Roth"), m_club);
        const int tom = appdb::addAthlete(m_db, QStringLiteral("Tom"), QStringLiteral("Reh"), other,
                                          QDate(1990, 1, 1), QStringLiteral("SUI"));
        TeskTeamData data = appdb::makeTeam(QStringLiteral("Nordstadt 1"), 1, { anna, max });
        QVERIFY(m_db.insertTeam(data) > 0);

        // displayName indices 0 to 4 give the team name, the nation code, the nation's long name
        // from Nations, the club name and the federation.
        TeskTeam team(&m_db, data.id);
        QCOMPARE(team.base.displayName(0), QStringLiteral("Nordstadt 1"));
        QCOMPARE(team.base.displayName(1), QStringLiteral("GER"));
        QCOMPARE(team.base.displayName(2), Nations(&m_db, QStringLiteral("GER")).longName);
        QVERIFY(!team.base.displayName(2).isEmpty());
        QCOMPARE(team.base.displayName(3), QStringLiteral("RV Nordstadt"));
        QCOMPARE(team.base.displayName(4), QStringLiteral("BDR"));
        QVERIFY(!team.base.isCombined());
        QCOMPARE(team.base.logo(1).pixel(0, 0), logo.pixel(0, 0));
        QCOMPARE(team.categoryText(), QStringLiteral("2er Radball Elite"));

        // A copy views its own record.
        TeskTeam copy = team;
        // Changing the copy's data leaves the original's club text unchanged, as the next
        // comparison checks.
        copy.data.regulars = {tom, anna};
        copy.data.substitutes = {max};
        QCOMPARE(team.base.displayName(3), QStringLiteral("RV Nordstadt"));
        // Athletes of two clubs make the team combined. Club and nation texts join both with " /
        // ", led by the first regular's club, and there is no single logo.
        QVERIFY(copy.base.isCombined());
        QCOMPARE(copy.base.displayName(3), QStringLiteral("RSV Süd / RV Nordstadt"));
        QCOMPARE(copy.base.displayName(2), QStringLiteral("SUI / GER"));
        QVERIFY(copy.base.logo(1).isNull());
        // athleteNames(2) lists both regulars and then the substitute wrapped in "( " and " )";
        // athleteNames(3) is empty for this team.
        QCOMPARE(copy.base.athleteNames(2).size(), 3);
        QVERIFY(copy.base.athleteNames(2).at(2).startsWith(QStringLiteral("( ")));
        QVERIFY(copy.base.athleteNames(2).at(2).endsWith(QStringLiteral(" )")));
        QVERIFY(!copy.base.athleteNames(1).first().startsWith(QStringLiteral("(")));
        QVERIFY(copy.base.athleteNames(3).isEmpty());

        // A nation that the table lacks has no long name.
        const int xx = appdb::addAthlete(m_db, QStringLiteral("Ex"), QStringLiteral("Otisch"),
                                         other, QDate(1990, 1, 1), QStringLiteral("XXX"));
        // With a single athlete whose nation XXX is missing from the table, displayName(2) is an
        // empty string and logo(3) is null.
        copy.data.regulars = {xx};
        copy.data.substitutes.clear();
        QCOMPARE(copy.base.displayName(2), QString());
        QVERIFY(copy.base.logo(3).isNull());
    }

    void possibleAgeClasses_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<QList<int>>("ages");
        QTest::addColumn<QList<int>>("classes");
        QTest::newRow("12 and 10") << 1 << QList<int>({12, 10}) << QList<int>({1, 2});
        QTest::newRow("polo 16 and 17") << 2 << QList<int>({16, 17}) << QList<int>({4, 6});
        // One regular without a birth date leaves no class possible.
        QTest::newRow("no birth date") << 1 << QList<int>({20, -1}) << QList<int>();
        // With no regulars, discipline 2 offers classes 2, 4 and 6.
        QTest::newRow("nobody readable") << 2 << QList<int>() << QList<int>({2, 4, 6});
    }

    void possibleAgeClasses()
    {
        QFETCH(int, discipline);
        QFETCH(QList<int>, ages);
        QFETCH(QList<int>, classes);
        // Each birth date falls earlier in its year than the fixed reference date, so on that date
        // every athlete is exactly the given age.
        const QDate date(2026, 6, 1);
        TeskTeamData data = appdb::makeTeam(QStringLiteral("Jugend"), discipline, {});
        int n = 0;
        for (int age : ages) {
            // An age of -1 stands for a missing birth date.
            const QDate birth = age < 0 ? QDate() : QDate(2026 - age, 3, 1);
            data.regulars << appdb::addAthlete(m_db, QStringLiteral("Kind"),
                                               QStringLiteral("Nr%1").arg(++n), m_club, birth);
        }
        TeskTeam team(&m_db, data);
        QList<int> ids;
        for (const TeskDB::AgeClass& ageClass : team.possibleAgeClasses(date))
            ids << ageClass.id;
        QCOMPARE(ids, classes);
        QList<GemoDBString> entries;
        // The list form must carry the same classes, each entry's text coming from ageClassName.
        team.possibleAgeClassList(entries, date);
        QCOMPARE(entries.size(), classes.size());
        if (!classes.isEmpty()) {
            QCOMPARE(entries.first().id, classes.first());
            QCOMPARE(entries.first().text, TeskDB::ageClassName(classes.first()));
        }
    }
};

// runTest drives the private slots as test functions; the moc include below supplies the Q_OBJECT
// code.
int main(int argc, char** argv) { return testsupport::runTest<TestTeams>(argc, argv); }
#include "test_teams.moc"
