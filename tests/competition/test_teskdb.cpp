// The application database on real files: set-up of a new file with its
// default rows, upgrade of older files, refusal of other files, athletes in
// teams, team joins and removals, portable texts and competition headers.

#include "appdbfixture.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "db/leagues.h"
#include "competition/teskcardreason.h"
#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "competition/teskrankingpoints.h"
#include "db/federations.h"
#include "db/gemoprops.h"
#include "db/nations.h"
#include "db/uniqueid.h"

#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTranslator>

namespace {

class EnglishDisciplines : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, "TeskDB") == 0 && QString::fromUtf8(source) == QStringLiteral("2er Radball"))
            return QStringLiteral("2-a-side cycle-ball");
        return QString();
    }
};

} // namespace

class TestTeskDb : public QObject
{
    Q_OBJECT

private:
    // Opens a file that the database refuses; the error box is answered.
    bool openRefused(TeskDB& db, const QString& path, QString* boxText)
    {
        testsupport::RecordingPrompt prompt;
        const bool ok = db.open(path, false);
        if (boxText)
            *boxText = prompt.lastText();
        return ok;
    }


    // A file the program made, with a club and a person, copied to path.
    static void madeByTheProgram(const QString& path)
    {
        static QString made;
        if (made.isEmpty()) {
            made = appdb::freshPath(QStringLiteral("made-by-program"));
            TeskDB db;
            QVERIFY(db.open(made, false));
            GemoProps props;
            QVERIFY(props.setDB(&db));
            QVERIFY(props.set("probe", "1"));
            QVERIFY(appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Adler"),
                               appdb::addClub(db, QStringLiteral("RV Nord"))) > 0);
        }
        QFile::remove(path);
        QVERIFY(QFile::copy(made, path));
    }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Opens a crafted file that must be refused at once, closed and unchanged,
    // with the wrong-type message and a second line naming what is not the
    // program's; the same object then opens a good file.
    static void refusedUnchanged(const QString& path)
    {
        const QByteArray before = fileBytes(path);
        QVERIFY(!before.isEmpty());
        TeskDB db;
        testsupport::RecordingPrompt prompt;
        // A read of the endless views would never end: the test's time-out
        // catches that.
        QVERIFY(!db.open(path, false));
        QVERIFY(!db.isOpen());
        QVERIFY(prompt.levels() == QList<UserPrompt::Level>{UserPrompt::Critical});
        const QString report = prompt.lastText().section(QLatin1Char('|'), 1);
        QVERIFY2(report.startsWith(path.toHtmlEscaped() + QStringLiteral("<br>") + GemoDB::errorText(8) + QStringLiteral("<br>"))
                     && report.endsWith(QStringLiteral(" stammt nicht von diesem Programm.")),
                 qPrintable(prompt.lastText()));
        QVERIFY(fileBytes(path) == before);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));

        // Still usable: the next file opens and lists its clubs.
        const QString good = appdb::freshPath(QStringLiteral("good-after-refusal"));
        madeByTheProgram(good);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(db.open(good, false));
        GemoDBList<Club> clubs;
        QVERIFY(db.getVereine(clubs, nullptr, 0));
        QCOMPARE(clubs.size(), 1);
        QCOMPARE(clubs.first().name, QStringLiteral("RV Nord"));
    }

private slots:
    void initTestCase() { qRegisterMetaType<TeskCompetitionHeader>(); }

    void newFileIsSetUpWithDefaults()
    {
        const QString path = appdb::freshPath(QStringLiteral("new"));
        TeskDB db;
        QSignalSpy pointsChanged(&db, SIGNAL(signalRankingPointsChanged(int)));
        appdb::LogCapture log;
        QVERIFY(db.open(path, false));
        QCOMPARE(log.containing(QStringLiteral("this is a new Database, setting up for usage ...")).size(), 2);
        QCOMPARE(db.magic(), 202201);
        for (const char* table : {"vereine", "sportler", "namen", "wettkampf", "TeskTeams", "Leagues",
                                  "Federations", "Nations", "TeskLocation", "CardReason", "RankingPoints",
                                  "TESK_COMPETITIONS", "TESK_SKELETON", "TESK_COMPETITION_OPTIONS",
                                  "MATCH_DATA", "MATCH_CARDS"})
            QVERIFY2(db.tableExists(QLatin1String(table)), table);

        QStringList leagues;
        QVERIFY(db.getLeagues(leagues));
        QCOMPARE(leagues, QStringList({"1. Bundesliga", "2. Bundesliga", "Oberliga", "Verbandsliga"}));
        GemoDBList<NameIcon> leagueRows;
        QVERIFY(Leagues().getList(&db, leagueRows, nullptr));
        QCOMPARE(leagueRows.size(), 4);
        for (const NameIcon& row : leagueRows) {
            QVERIFY(row.name.isEmpty());
            QVERIFY(row.icon.isEmpty());
        }
        QCOMPARE(db.count("Federations"), 17);
        QCOMPARE(db.count("Nations"), 36);

        GemoDBList<TeskCardReason> reasons;
        QVERIFY(db.getCardReasons(reasons, nullptr));
        QCOMPARE(reasons.size(), 14);
        QCOMPARE(db.count("CardReason", " where type = 1"), 5);
        QCOMPARE(db.count("CardReason", " where type = 2"), 5);
        QCOMPARE(db.count("CardReason", " where type = 3"), 4);
        QCOMPARE(reasons.at(0).text, QStringLiteral("Reklamieren"));
        QCOMPARE(reasons.at(1).text, QStringLiteral("Reklamieren"));
        QCOMPARE(reasons.at(1).type, 2);
        QCOMPARE(reasons.at(13).text, QStringLiteral("grobes Foulspiel"));

        GemoDBList<TeskRankingPoints> systems;
        QVERIFY(TeskRankingPoints::select(&db, systems, nullptr));
        QCOMPARE(systems.size(), 12);
        for (int i = 0; i < systems.size(); ++i)
            QCOMPARE(systems.at(i).id(), i + 1);
        QCOMPARE(systems.at(0).name(), QStringLiteral("UCI Ranking - World Championships"));
        QCOMPARE(systems.at(0).points().size(), 25);
        QCOMPARE(systems.at(6).pointsText(), QStringLiteral("12;8;6;4;1;"));
        QCOMPARE(systems.at(10).name(), QStringLiteral("Swiss Finale 6 Teams"));
        QCOMPARE(systems.at(10).type(), 1);
        QCOMPARE(systems.at(11).type(), 1);
        QCOMPARE(systems.at(9).type(), 0);
        QCOMPARE(pointsChanged.count(), 12);

        // A second opening changes nothing.
        db.close();
        appdb::LogCapture again;
        QVERIFY(db.open(path, false));
        QVERIFY(!again.contains(QStringLiteral("setting up for usage")));
        QCOMPARE(db.count("CardReason"), 14);
        QCOMPARE(db.count("RankingPoints"), 12);
        QCOMPARE(db.count("Leagues"), 4);
    }

    void otherFileTypesAreRefused_data()
    {
        QTest::addColumn<int>("magic");
        QTest::newRow("address database") << 940829;
        QTest::newRow("rulebook") << 640925;
        QTest::newRow("anything") << 4711;
    }

    void otherFileTypesAreRefused()
    {
        QFETCH(int, magic);
        const QString path = appdb::freshPath(QStringLiteral("other"));
        QVERIFY(appdb::rawExec(
            path,
            QString::fromLatin1(GemoDB::Descriptor::tableDefinition())
                + QStringLiteral("INSERT INTO Descriptor VALUES ( %1, \"\", \"\", \"\" );"
                                 "CREATE TABLE vereine ( ID INTEGER PRIMARY KEY );")
                      .arg(magic)));
        TeskDB db;
        QString box;
        QVERIFY(!openRefused(db, path, &box));
        QCOMPARE(db.lastError(), QStringLiteral("Dies ist keine Datenbank vom erforderlichen Typ!"));
        QVERIFY(box.contains(QStringLiteral("Dies ist keine Datenbank vom erforderlichen Typ!")));
        db.close();
        // Nothing of the application was added.
        QCOMPARE(
            appdb::rawColumn(
                path,
                QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;")),
            QStringList({ "Descriptor", "vereine" }));
    }

    void addressDatabaseMadeByTheAddressObjectIsRefused()
    {
        const QString path = appdb::freshPath(QStringLiteral("address"));
        {
            AddressDB address;
            QVERIFY(address.open(path, false));
            QCOMPARE(address.magic(), 940829);
        }
        TeskDB db;
        QVERIFY(!openRefused(db, path, nullptr));
        QCOMPARE(db.lastError(), GemoDB::errorText(8));
        QVERIFY(!db.tableExists(QStringLiteral("TeskTeams")));
    }

    void olderApplicationFileIsUpgraded()
    {
        const QString path = appdb::freshPath(QStringLiteral("older"));
        {
            TeskDB db;
            QVERIFY(db.open(path, false));
            // The layouts of an older program version.
            QVERIFY(db.exec("DROP TABLE TeskTeams; CREATE TABLE TeskTeams ( ID INTEGER PRIMARY KEY,s0 INTEGER,"
                            "s1 INTEGER,s2 INTEGER,s3 INTEGER,s4 INTEGER,s5 INTEGER,s6 INTEGER,r1 INTEGER,"
                            "r2 INTEGER,Name VARCHAR(32),Diszi INTEGER,ak INTEGER ) ;"
                            "INSERT INTO TeskTeams VALUES ( 5, 11, 12, 0, 0, 0, 0, 0, 0, 0, \"Alt\", 1, 6 );"));
            QVERIFY(db.exec("DROP TABLE RankingPoints; CREATE TABLE RankingPoints ( ID INTEGER PRIMARY KEY,"
                            "name VARCHAR(128),points VARCHAR(128) ) ;"
                            "INSERT INTO RankingPoints VALUES ( 3, \"Alt\", \"5;3;1;\" );"));
            QVERIFY(db.exec("DROP TABLE TESK_SKELETON; CREATE TABLE TESK_SKELETON ( competition INTEGER,"
                            "day INTEGER,area INTEGER,match INTEGER ) ;"));
            QVERIFY(db.exec("DROP TABLE TESK_COMPETITIONS; CREATE TABLE TESK_COMPETITIONS ( ID INTEGER PRIMARY KEY,"
                            "Name VARCHAR(128),Type INTEGER,state INTEGER ) ;"
                            "INSERT INTO TESK_COMPETITIONS VALUES ( 1, \"A\", 1, 2 );"
                            "INSERT INTO TESK_COMPETITIONS VALUES ( 2, \"B\", 2, 3 );"));
            QVERIFY(db.exec("DROP TABLE CardReason; DROP TABLE Leagues; DROP TABLE MATCH_CARDS; DROP TABLE TeskLocation;"));
        }
        TeskDB db;
        QVERIFY(db.open(path, false));
        QCOMPARE(db.magic(), 202201);
        QCOMPARE(appdb::columns(db, "TeskTeams").mid(13), QStringList({ "class", "r3", "r4" }));
        TeskTeamData old;
        QVERIFY(db.getTeam(old, 5));
        QCOMPARE(old.name, QStringLiteral("Alt"));
        QCOMPARE(old.regulars, QList<int>({11, 12}));
        QVERIFY(old.substitutes.isEmpty());
        QVERIFY(old.teamClass.isEmpty());

        QVERIFY(appdb::columns(db, "RankingPoints").contains(QStringLiteral("type")));
        TeskRankingPoints system;
        QVERIFY(readRankingPoints(&db, system, 3));
        QCOMPARE(system.type(), 0);
        QCOMPARE(system.pointsText(), QStringLiteral("5;3;1;"));
        QCOMPARE(db.count("RankingPoints"), 1); // an existing table gets no defaults

        QVERIFY(appdb::columns(db, "TESK_SKELETON").contains(QStringLiteral("seqnum")));
        QList<TeskCompetitionHeader> headers;
        QVERIFY(db.getCompetitions(headers));
        QCOMPARE(headers.size(), 2);
        QVERIFY(headers.at(0).uuid.size() >= 10);
        QVERIFY(headers.at(0).uuid != headers.at(1).uuid);

        QCOMPARE(db.count("CardReason"), 14);
        QCOMPARE(db.count("Leagues"), 4);
        QVERIFY(db.tableExists(QStringLiteral("MATCH_CARDS")));
        QVERIFY(db.tableExists(QStringLiteral("TeskLocation")));
    }

    void protectedFileIsNotUpgraded()
    {
        const QString path = appdb::freshPath(QStringLiteral("readonly"));
        {
            TeskDB db;
            QVERIFY(db.open(path, false));
            QVERIFY(db.exec("DROP TABLE CardReason;"));
        }
        TeskDB db;
        QVERIFY(db.open(path, true));
        QVERIFY(db.writeProtected());
        QVERIFY(!db.tableExists(QStringLiteral("CardReason")));

        TeskDB locked;
        QVERIFY(locked.open(path, false));
        QVERIFY(locked.exec("DROP TABLE CardReason;"));
        locked.unlockRead(nullptr);
        QVERIFY(locked.upgradeTables());
        locked.close();
        QVERIFY(appdb::rawColumn(
                    path, QStringLiteral("SELECT name FROM sqlite_master WHERE name='CardReason';"))
                    .isEmpty());
    }

    void failedSetUpLeavesNoRefusedFile()
    {
        // A view of that name makes creating the card-reason table fail, while
        // the file still counts as new (it holds no table).
        const QString path = appdb::freshPath(QStringLiteral("failing"));
        QVERIFY(appdb::rawExec(path, QStringLiteral("CREATE VIEW CardReason AS SELECT 1 AS x;")));
        TeskDB db;
        QString box;
        QVERIFY(!openRefused(db, path, &box));
        QVERIFY(box.contains(GemoDB::errorText(8)));
        db.close();
        // Nothing of the half-made set-up is left in the file.
        QCOMPARE(appdb::rawColumn(
                     path, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table';")),
                 QStringList());
        QVERIFY(!openRefused(db, path, nullptr));
        db.close();

        // Once the obstacle is gone, the same file is set up normally.
        QVERIFY(appdb::rawExec(path, QStringLiteral("DROP VIEW CardReason;")));
        QVERIFY(db.open(path, false));
        QCOMPARE(db.magic(), 202201);
        QCOMPARE(db.count("CardReason"), 14);
    }


    // A file whose data tables are not plain tables: their rows would come
    // from the file maker's statements (an endless recursive view of the
    // table's own columns costs gigabytes at the first club list).
    void dataTableThatIsNoPlainTableIsRefused_data()
    {
        QTest::addColumn<QString>("crafted");
        const QString endless = QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) ");
        const QString clubColumns = QStringLiteral(
            "SELECT n AS ID, 'Verein ' || n AS Name, 'BAD' AS Verband, n AS Nummer, '' AS Fachwart, "
            "'' AS PLZ, '' AS Ort, '' AS Str, '' AS Tel, '' AS Email, '' AS Fax, 'GER' AS Nation, "
            "NULL AS Logo FROM r;");
        const QString personColumns = QStringLiteral(
            "SELECT 1 AS Verein, n AS ID, 2000 AS Jahrgang, '' AS Lizense, 'Anna' AS Vorname, "
            "'Adler ' || n AS Nachname, 'w' AS m_w, '' AS PLZ, '' AS Ort, '' AS Str, '' AS Tel, "
            "'' AS Email, 'GER' AS Nation, '' AS Language, '' AS POC, '' AS EmergencyPhone, "
            "'1' AS Attributes, '' AS Fax FROM r;");
        QTest::newRow("clubs, endless view")
            << QStringLiteral("DROP TABLE vereine; CREATE VIEW vereine AS ") + endless + clubColumns;
        QTest::newRow("persons, endless view")
            << QStringLiteral("DROP TABLE sportler; CREATE VIEW sportler AS ") + endless + personColumns;
        // The engine does not care about the case of a name.
        QTest::newRow("clubs, endless view named in capitals")
            << QStringLiteral("DROP TABLE vereine; CREATE VIEW VEREINE AS ") + endless + clubColumns;
        // Takes every change through its triggers, so writing works too.
        QTest::newRow("clubs, view with INSTEAD OF triggers")
            << QStringLiteral(
                   "ALTER TABLE vereine RENAME TO stored; CREATE VIEW vereine AS SELECT * FROM stored; "
                   "CREATE TRIGGER vi INSTEAD OF INSERT ON vereine BEGIN "
                   "INSERT INTO stored (ID, Name) VALUES (NEW.ID, NEW.Name); END; "
                   "CREATE TRIGGER vu INSTEAD OF UPDATE ON vereine BEGIN "
                   "UPDATE stored SET Name = NEW.Name WHERE ID = OLD.ID; END; "
                   "CREATE TRIGGER vd INSTEAD OF DELETE ON vereine BEGIN "
                   "DELETE FROM stored WHERE ID = OLD.ID; END;");
        QTest::newRow("clubs, virtual table")
            << QStringLiteral(
                   "DROP TABLE vereine; CREATE VIRTUAL TABLE vereine USING fts5(ID, Name, Verband, "
                   "Nummer, Fachwart, PLZ, Ort, Str, Tel, Email, Fax, Nation, Logo);");
        QTest::newRow("Descriptor, a view of one good row")
            << QStringLiteral("DROP TABLE Descriptor; CREATE VIEW Descriptor AS "
                              "SELECT 202201 AS magic, '' AS version, '' AS rdPasswd, '' AS wrPasswd;");
    }

    void dataTableThatIsNoPlainTableIsRefused()
    {
        QFETCH(QString, crafted);
        const QString path = appdb::freshPath(QStringLiteral("crafted"));
        madeByTheProgram(path);
        if (QTest::currentTestFailed())
            return;
        if (!appdb::rawExec(path, crafted)) {
            if (crafted.contains(QLatin1String("fts5")))
                QSKIP("the SQLite library has no fts5");
            QFAIL("the crafted file could not be made");
        }
        refusedUnchanged(path);
    }

    // Whichever of the tables a new file holds is made a view (of the same
    // rows), the file is refused: none of them is read through a stand-in.
    void everyTableOfTheProgramMustBePlain()
    {
        const QString base = appdb::freshPath(QStringLiteral("all-tables"));
        madeByTheProgram(base);
        if (QTest::currentTestFailed())
            return;
        const QStringList tables =
            appdb::rawColumn(base, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table';"));
        QVERIFY(tables.contains(QStringLiteral("GemoProps")));
        QVERIFY(tables.contains(QStringLiteral("MATCH_CARDS")));
        for (const QString& table : tables) {
            const QString path = appdb::freshPath(QStringLiteral("stand-in-") + table);
            QVERIFY(QFile::copy(base, path));
            QVERIFY(appdb::rawExec(path, QStringLiteral("ALTER TABLE %1 RENAME TO stored_rows; "
                                                 "CREATE VIEW %1 AS SELECT * FROM stored_rows;")
                                      .arg(table)));
            refusedUnchanged(path);
            if (QTest::currentTestFailed()) {
                qWarning() << "accepted with a view named" << table;
                return;
            }
        }
    }

    void vocabulary_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("minPlayers");
        QTest::addColumn<int>("maxPlayers");
        QTest::addColumn<QList<int>>("ageClasses");
        QTest::newRow("2er Radball") << 1 << "2er Radball" << 2 << 2 << QList<int>({7, 1, 2, 3, 4, 5, 6});
        QTest::newRow("2er Radpolo") << 2 << "2er Radpolo" << 2 << 2 << QList<int>({2, 4, 6});
        QTest::newRow("5er Radball") << 3 << "5er Radball" << 5 << 7 << QList<int>({6});
        QTest::newRow("unknown") << 4 << "Unknown" << 0 << 0 << QList<int>({6});
        QTest::newRow("none") << 0 << "Unknown" << 0 << 0 << QList<int>({6});
    }

    void vocabulary()
    {
        QFETCH(int, discipline);
        QFETCH(QString, name);
        QFETCH(int, minPlayers);
        QFETCH(int, maxPlayers);
        QFETCH(QList<int>, ageClasses);
        TeskDB db;
        QCOMPARE(db.disciplineName(discipline), name);
        QCOMPARE(TeskDB::minPlayers(discipline), minPlayers);
        QCOMPARE(TeskDB::maxPlayers(discipline), maxPlayers);
        QCOMPARE(TeskDB::maxSubstitutes(discipline), 4);
        QList<int> ids;
        for (const TeskDB::AgeClass& ageClass : TeskDB::ageClasses(discipline))
            ids << ageClass.id;
        QCOMPARE(ids, ageClasses);
        QList<GemoDBString> list = {GemoDBString(QStringLiteral("alt"), 99)};
        TeskDB::ageClassList(list, discipline);
        QCOMPARE(list.size(), ageClasses.size());
        QCOMPARE(list.first().id, ageClasses.first());
    }

    void disciplineCache()
    {
        TeskDB db;
        const QList<GemoDBString> disciplines = db.disciplines();
        QCOMPARE(disciplines.size(), 3);
        QCOMPARE(disciplines.at(2).text, QStringLiteral("5er Radball"));
        QCOMPARE(disciplines.at(2).id, 3);
        // A new language takes effect only after languageChanged().
        EnglishDisciplines english;
        QCoreApplication::installTranslator(&english);
        QCOMPARE(db.disciplineName(1), QStringLiteral("2er Radball"));
        db.languageChanged();
        QCOMPARE(db.disciplineName(1), QStringLiteral("2-a-side cycle-ball"));
        QCoreApplication::removeTranslator(&english);
        db.languageChanged();
        QCOMPARE(db.disciplineName(1), QStringLiteral("2er Radball"));
    }

    void ageClassNames()
    {
        QCOMPARE(TeskDB::ageClassName(7), QStringLiteral("Schüler U11"));
        QCOMPARE(TeskDB::ageClassName(4), QStringLiteral("Junioren U19"));
        QCOMPARE(TeskDB::ageClassName(6), QStringLiteral("Elite"));
        QCOMPARE(TeskDB::ageClassName(0), QStringLiteral("Unknown"));
        QCOMPARE(TeskDB::ageClassName(8), QStringLiteral("Unknown"));
        const QList<TeskDB::AgeClass> classes = TeskDB::ageClasses(1);
        QCOMPARE(classes.at(3).minAge, 11);
        QCOMPARE(classes.at(3).maxAge, 16);
        QCOMPARE(classes.at(3).name, QStringLiteral("Jugend U17"));
    }

    void athleteInTeamIsNotRemoved()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("athletes")), false));
        const int club = appdb::addClub(db, QStringLiteral("RV Nordstadt"));
        const int anna
            = appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Beck"), club);
        const int max = appdb::addAthlete(db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        const int free
            = appdb::addAthlete(db, QStringLiteral("Frei"), QStringLiteral("Mann"), club);
        TeskTeamData team = appdb::makeTeam(QStringLiteral("RV Nordstadt 1"), 1, { anna }, { max });
        QVERIFY(db.insertTeam(team) > 0);

        QSignalSpy removed(&db, SIGNAL(signalSportlerRemoved(int)));
        QVERIFY(!db.removeSportler(anna));
        QCOMPARE(db.lastError(), QStringLiteral("Der Sportler ist noch in Teams enthalten!"));
        QVERIFY(!db.removeSportler(max)); // substitutes count as well
        Athlete still;
        QVERIFY(db.getAthlete(still, anna));
        QCOMPARE(removed.count(), 0);

        QVERIFY(db.removeSportler(free));
        QCOMPARE(removed.count(), 1);
    }

    void athleteJoinRewritesTeams()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("join")), false));
        const int club = appdb::addClub(db, QStringLiteral("RV Nordstadt"));
        const int a = appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Beck"), club);
        const int b = appdb::addAthlete(db, QStringLiteral("Bert"), QStringLiteral("Kurz"), club);
        const int kept = appdb::addAthlete(db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        const int twin = appdb::addAthlete(db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        QVERIFY(kept < twin);
        TeskTeamData first = appdb::makeTeam(QStringLiteral("Eins"), 1, { a, twin });
        TeskTeamData second = appdb::makeTeam(QStringLiteral("Zwei"), 1, { a, b }, { twin });
        TeskTeamData other = appdb::makeTeam(QStringLiteral("Drei"), 1, { a, b });
        QVERIFY(db.insertTeam(first) > 0);
        QVERIFY(db.insertTeam(second) > 0);
        QVERIFY(db.insertTeam(other) > 0);

        QSignalSpy changed(&db, SIGNAL(signalTeamChanged(int)));
        QCOMPARE(db.joinSportler(kept, twin), kept);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), first.id);
        QCOMPARE(changed.at(1).at(0).toInt(), second.id);

        TeskTeamData read;
        QVERIFY(db.getTeam(read, first.id));
        QCOMPARE(read.regulars, QList<int>({a, kept}));
        QVERIFY(db.getTeam(read, second.id));
        QCOMPARE(read.regulars, QList<int>({a, b}));
        QCOMPARE(read.substitutes, QList<int>({kept}));
        // The second pass of the join removed the twin.
        Athlete gone;
        QVERIFY(!db.getAthlete(gone, twin));
    }

    void joinTeam()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("jointeam")), false));
        QVERIFY(db.exec("INSERT INTO TeskTeams (ID, Name) VALUES (4, 'Vier');"
                        "INSERT INTO TeskTeams (ID, Name) VALUES (7, 'Sieben');"
                        "INSERT INTO TeskTeams (ID, Name) VALUES (9, 'Neun');"));
        QSignalSpy removed(&db, SIGNAL(signalTeamRemoved(int)));
        QCOMPARE(db.joinTeam(7, 7), 7);
        QCOMPARE(db.joinTeam(0, 5), 5);
        QCOMPARE(db.joinTeam(5, 0), 5);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(db.count("TeskTeams"), 3);

        // A team of a current competition stays; the lower id is the answer.
        appdb::addCompetitionWithTeam(db, 1, 3, 9);
        QCOMPARE(db.joinTeam(9, 4), 4);
        QCOMPARE(db.count("TeskTeams", " where ID = 9"), 1);
        QCOMPARE(removed.count(), 0);

        QVERIFY(db.exec("UPDATE TESK_COMPETITIONS SET state = 4;"));
        appdb::LogCapture log;
        QCOMPARE(db.joinTeam(9, 4), 4);
        QVERIFY(log.contains(QStringLiteral("doing joinTeam removing ID=9")));
        QVERIFY(log.contains(QStringLiteral("Team 9 + 4 joined to ID=4")));
        QCOMPARE(db.count("TeskTeams", " where ID = 9"), 0);
        QCOMPARE(removed.count(), 1);
    }

    void joinSportlerFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("trigger"); // %1: the id of the second team
        QTest::newRow("second team not rewritten")
            << QStringLiteral("CREATE TRIGGER blocked BEFORE INSERT ON TeskTeams WHEN NEW.ID = %1 "
                              "BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
        QTest::newRow("person not removed")
            << QStringLiteral("CREATE TRIGGER blocked BEFORE DELETE ON sportler "
                              "BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
    }

    void joinSportlerFailureChangesNothing()
    {
        QFETCH(QString, trigger);
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("joinfails")), false));
        const int club = appdb::addClub(db, QStringLiteral("RV Nordstadt"));
        const int a = appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Beck"), club);
        const int kept = appdb::addAthlete(db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        const int twin = appdb::addAthlete(db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        TeskTeamData first = appdb::makeTeam(QStringLiteral("Eins"), 1, { a, twin });
        TeskTeamData second = appdb::makeTeam(QStringLiteral("Zwei"), 1, { a }, { twin });
        QVERIFY(db.insertTeam(first) > 0);
        QVERIFY(db.insertTeam(second) > 0);
        QVERIFY(db.exec(trigger.arg(second.id)));

        QSignalSpy teamsChanged(&db, SIGNAL(signalTeamChanged(int)));
        QSignalSpy removed(&db, SIGNAL(signalSportlerRemoved(int)));
        QCOMPARE(db.joinSportler(kept, twin), -1);
        QVERIFY2(db.lastError().contains(QStringLiteral("blocked")), qPrintable(db.lastError()));
        QVERIFY(!db.inTransaction());
        TeskTeamData read;
        QVERIFY(db.getTeam(read, first.id));
        QCOMPARE(read.regulars, QList<int>({a, twin}));
        QVERIFY(db.getTeam(read, second.id));
        QCOMPARE(read.substitutes, QList<int>({twin}));
        Athlete still;
        QVERIFY(db.getAthlete(still, twin));
        QCOMPARE(teamsChanged.count(), 0);
        QCOMPARE(removed.count(), 0);

        // Once the obstacle is gone the same join goes through.
        QVERIFY(db.exec("DROP TRIGGER blocked;"));
        QCOMPARE(db.joinSportler(kept, twin), kept);
        QVERIFY(!db.getAthlete(still, twin));
        QVERIFY(db.getTeam(read, second.id));
        QCOMPARE(read.substitutes, QList<int>({kept}));
    }

    void joinTeamFailureIsReported()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("jointeamfails")), false));
        QVERIFY(db.exec("INSERT INTO TeskTeams (ID, Name) VALUES (4, 'Vier');"
                        "INSERT INTO TeskTeams (ID, Name) VALUES (9, 'Neun');"
                        "CREATE TRIGGER blocked BEFORE DELETE ON TeskTeams "
                        "BEGIN SELECT RAISE(ABORT, 'blocked'); END;"));
        QSignalSpy removed(&db, SIGNAL(signalTeamRemoved(int)));
        QCOMPARE(db.joinTeam(9, 4), -1);
        QVERIFY2(db.lastError().contains(QStringLiteral("blocked")), qPrintable(db.lastError()));
        QCOMPARE(db.count("TeskTeams", " where ID = 9"), 1);
        QCOMPARE(removed.count(), 0);
    }

    void failedUpgradeLeavesTheFileAsItWas()
    {
        const QString path = appdb::freshPath(QStringLiteral("upgradefails"));
        TeskDB db;
        QVERIFY(db.open(path, false));
        // An older file: no name list, no card reasons, competitions without
        // identifiers. Giving them identifiers (a late step) is refused.
        QString older = QStringLiteral(
            "DROP TABLE namen; DROP TABLE CardReason; DROP TABLE TESK_COMPETITIONS;"
            "CREATE TABLE TESK_COMPETITIONS ( ID INTEGER PRIMARY KEY, Name VARCHAR(128), Type INTEGER,"
            " state INTEGER );");
        for (int id = 1; id <= 50; ++id)
            older += QStringLiteral("INSERT INTO TESK_COMPETITIONS VALUES ( %1, 'Cup', 1, 2 );").arg(id);
        older += QStringLiteral("CREATE TRIGGER blocked BEFORE UPDATE ON TESK_COMPETITIONS "
                                "BEGIN SELECT RAISE(ABORT, 'blocked'); END;");
        QVERIFY(db.exec(older));

        QVERIFY(!db.upgradeTables());
        QVERIFY2(db.lastError().contains(QStringLiteral("blocked")), qPrintable(db.lastError()));
        QVERIFY(!db.inTransaction());
        QVERIFY(!db.tableExists(QStringLiteral("namen")));
        QVERIFY(!db.tableExists(QStringLiteral("CardReason")));
        QVERIFY(!appdb::columns(db, "TESK_COMPETITIONS").contains(QStringLiteral("uuid")));

        // Without the obstacle the whole upgrade runs; every competition
        // gets an identifier of its own at once.
        QVERIFY(db.exec("DROP TRIGGER blocked;"));
        QVERIFY(db.upgradeTables());
        QVERIFY(db.tableExists(QStringLiteral("namen")));
        QCOMPARE(db.count("CardReason"), 14);
        QList<TeskCompetitionHeader> headers;
        QVERIFY(db.getCompetitions(headers));
        QSet<QString> uuids;
        for (const TeskCompetitionHeader& header : qAsConst(headers)) {
            QVERIFY(TeskCompetition::isPlausibleUuid(header.uuid));
            uuids.insert(header.uuid);
        }
        QCOMPARE(uuids.size(), 50);
    }

    void uniqueIdsInATightLoopDiffer()
    {
        // Far more ids than milliseconds pass: none may repeat.
        const int count = 10000;
        const QString prefix = QSysInfo::machineHostName() + QLatin1Char('.');
        QSet<QString> ids;
        for (int i = 0; i < count; ++i)
            ids.insert(UniqueId::create());
        QCOMPARE(ids.size(), count);
        for (const QString& id : qAsConst(ids)) {
            QVERIFY2(id.startsWith(prefix) && TeskCompetition::isPlausibleUuid(id), qPrintable(id));
            bool hex = false;
            id.mid(prefix.size()).toLongLong(&hex, 16);
            QVERIFY2(hex, qPrintable(id));
        }
    }

    void removeTeamAgainstCompetitions()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("removeteam")), false));
        TeskTeamData current = appdb::makeTeam(QStringLiteral("Aktuell"), 1, { 1, 2 });
        TeskTeamData finished = appdb::makeTeam(QStringLiteral("Fertig"), 1, { 3, 4 });
        QVERIFY(db.insertTeam(current) > 0);
        QVERIFY(db.insertTeam(finished) > 0);
        appdb::addCompetitionWithTeam(db, 1, 3, current.id);
        appdb::addCompetitionWithTeam(db, 2, 4, finished.id);
        QCOMPARE(db.competitionsWithTeam(current.id, 3), QList<int>({1}));
        QCOMPARE(db.competitionsWithTeam(finished.id, 0), QList<int>({2}));
        QVERIFY(db.competitionsWithTeam(finished.id, 3).isEmpty());

        QSignalSpy removed(&db, SIGNAL(signalTeamRemoved(int)));
        QVERIFY(!db.removeTeam(current.id));
        QCOMPARE(db.lastError(), QStringLiteral("Das Team ist in aktiven Wettbewerben enthalten."));
        QCOMPARE(removed.count(), 0);
        QVERIFY(!TeskTeamData::remove(&db, current.id)); // the record refuses as well

        // A finished competition still shows the team: refused as well.
        QVERIFY(!db.removeTeam(finished.id));
        QCOMPARE(db.lastError(), QStringLiteral("Das Team ist noch in gespeicherten Wettbewerben enthalten."));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(db.count("TESK_COMPETITION_OPTIONS", " where competition = 2 AND idx = 20"), 1);

        // Once no competition names it, the team goes.
        QVERIFY(db.removeCompetition(2));
        QVERIFY(db.removeTeam(finished.id));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), finished.id);

        QVERIFY(!db.removeTeam(0));
        QCOMPARE(db.lastError(), GemoDB::errorText(9));
        QCOMPARE(removed.count(), 1);
    }

    void portableTeam()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("portableteam")), false));
        const int club = appdb::addClub(db, QStringLiteral("RV Nordstadt"));
        const int anna
            = appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Beck"), club);
        const int max = appdb::addAthlete(db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        TeskTeamData other = appdb::makeTeam(QStringLiteral("Anders"), 2, { anna, max });
        TeskTeamData team = appdb::makeTeam(QStringLiteral("RV Nordstadt 1"), 1, { anna, max });
        QVERIFY(db.insertTeam(other) > 0);
        QVERIFY(db.insertTeam(team) > 0);

        const QString text = db.portableTeam(team.id);
        QCOMPARE(text, QStringLiteral("RV Nordstadt 1|1|Beck, Anna|RV Nordstadt|Roth, Max|RV Nordstadt"));
        QCOMPARE(db.portableTeam(999), QStringLiteral("|0"));

        testsupport::RecordingPrompt prompt; // no question may come up
        QCOMPARE(db.findPortableTeam(text), team.id);
        // The team name plays no part, the players in any order do.
        QCOMPARE(db.findPortableTeam(QStringLiteral("Irgendwer|1|Roth, Max|RV Nordstadt|Beck, Anna|RV Nordstadt")),
                 team.id);
        QCOMPARE(db.findPortableTeam(QStringLiteral("RV Nordstadt 1|1|Beck, Anna")), 0);
        QCOMPARE(db.findPortableTeam(QStringLiteral("X|3|Beck, Anna|RV Nordstadt|Roth, Max|RV Nordstadt")), 0);
        QVERIFY(prompt.seen().isEmpty());
    }

    void portableTeamAsksAboutSimilarTeam()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("similarteam")), false));
        const int club = appdb::addClub(db, QStringLiteral("RV Nordstadt"));
        const int anna
            = appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Beck"), club);
        const int max = appdb::addAthlete(db, QStringLiteral("Max"), QStringLiteral("Roth"), club);
        const int tom = appdb::addAthlete(db, QStringLiteral("Tom"), QStringLiteral("Reh"), club);
        // Tom plays as substitute here; the text names him as regular.
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Stamm"), 1, { anna, max }, { tom });
        QVERIFY(db.insertTeam(team) > 0);
        const QString text = QStringLiteral("Neu|1|Beck, Anna|RV Nordstadt|Reh, Tom|RV Nordstadt");

        // Never asked while a transaction holds the write lock.
        testsupport::RecordingPrompt prompt;
        prompt.answerNo();
        QCOMPARE(db.findPortableTeam(text), 0);
        QCOMPARE(prompt.seen().size(), 1);
        QVERIFY(prompt.seen().first().startsWith(QStringLiteral("findSimilar|")));
        prompt.answerYes();
        QCOMPARE(db.findPortableTeam(text), team.id);
    }

    void portableLocation()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("portablevenue")), false));
        const int nord = appdb::addClub(db, QStringLiteral("RV Nordstadt"));
        appdb::addClub(db, QStringLiteral("RSV Zwilling"));
        appdb::addClub(db, QStringLiteral("RSV Zwilling"));
        TeskLocationData venue;
        venue.setName(QStringLiteral("Halle Nord"));
        venue.setClub(nord);
        QVERIFY(db.insertLocation(venue) > 0);

        QCOMPARE(db.portableLocation(venue.id), QStringLiteral("Halle Nord|RV Nordstadt"));
        QCOMPARE(db.portableLocation(-nord), QStringLiteral("RV Nordstadt"));
        QCOMPARE(db.portableLocation(0), QString());
        QCOMPARE(db.portableLocation(777), QStringLiteral("|"));

        QCOMPARE(db.findPortableLocation(QStringLiteral("Halle Nord|RV Nordstadt")), venue.id);
        QCOMPARE(db.findPortableLocation(QStringLiteral("RV Nordstadt")), -nord);
        QCOMPARE(db.findPortableLocation(QStringLiteral("Unbekannt|RV Nordstadt")), -nord);
        QCOMPARE(db.findPortableLocation(QStringLiteral("RSV Zwilling")), 0);
        QCOMPARE(db.findPortableLocation(QStringLiteral("a|b|c")), 0);
        QCOMPARE(db.findPortableLocation(QStringLiteral("Halle\" OR 1=1 --|RV Nordstadt")), -nord);
    }

    void competitionHeaders()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("headers")), false));
        QVERIFY(db.exec("INSERT INTO TESK_COMPETITIONS VALUES ( 1, \"Liga\", 1, 3, \"host.AAAAAAAAAA\" );"
                        "INSERT INTO TESK_COMPETITIONS VALUES ( 2, \"Cup\", 2, 4, \"host.BBBBBBBBBB\" );"
                        "INSERT INTO TESK_COMPETITIONS VALUES ( 3, \"Turnier\", 2, 3, \"host.CCCCCCCCCC\" );"));
        QList<TeskCompetitionHeader> headers;
        QVERIFY(db.getCompetitions(headers));
        QCOMPARE(headers.size(), 3);
        QVERIFY(db.getCompetitionsByState(headers, 3));
        QCOMPARE(headers.size(), 2);
        QCOMPARE(headers.at(1).name, QStringLiteral("Turnier"));
        QVERIFY(!db.getCompetitionsByState(headers, 0));

        TeskCompetitionHeader header;
        QVERIFY(db.getCompetition(header, 2));
        QCOMPARE(header.name, QStringLiteral("Cup"));
        QCOMPARE(header.type, 2);
        QCOMPARE(header.state, 4);
        QCOMPARE(header.uuid, QStringLiteral("host.BBBBBBBBBB"));
        QVERIFY(!db.getCompetition(header, 9));

        QVERIFY(db.getCompetitionByUuid(header, QStringLiteral("host.CCCCCCCCCC")));
        QCOMPARE(header.ID, 3);
        // An identifier from a file cannot change the statement.
        QVERIFY(!db.getCompetitionByUuid(header, QStringLiteral("x\" OR \"1\"=\"1")));
        QCOMPARE(header.ID, 0);
        QVERIFY(header.name.isEmpty());
        QVERIFY(header.uuid.isEmpty());
        QCOMPARE(header.type, 0);
        QCOMPARE(header.state, 0);
    }

    // Texts from imports and the user that look like SQL are stored as they
    // are (in their sqlSafe form) and, as filters, find only their own rows.
    void outsideTextsStayValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("always true") << "x' OR '1'='1" << "x' OR '1'='1";
        QTest::newRow("drop table") << "a\"; DROP TABLE vereine; --" << "a', DROP TABLE vereine, --";
        QTest::newRow("column name") << "Name" << "Name";
        QTest::newRow("class column") << "class" << "class";
    }

    void outsideTextsStayValues()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("outside")), false));
        const QString other = QStringLiteral("Nord");

        // Teams: name, and the class as a filter.
        TeskTeamData team;
        team.setName(text);
        team.teamClass = text;
        team.discipline = 1;
        TeskTeamData otherTeam;
        otherTeam.setName(other);
        otherTeam.teamClass = other;
        otherTeam.discipline = 1;
        QVERIFY(db.insertTeam(team) > 0);
        QVERIFY(db.insertTeam(otherTeam) > 0);
        QVERIFY(db.updateTeam(team));
        TeskTeamData teamFilter;
        teamFilter.teamClass = text;
        GemoDBList<TeskTeamData> teams;
        QVERIFY(db.getTeams(teams, &teamFilter));
        QCOMPARE(teams.size(), 1);
        QCOMPARE(teams.first().id, team.id);
        QCOMPARE(teams.first().name, stored);
        QCOMPARE(teams.first().teamClass, stored);

        // Venues: the name as a filter, alone and with the club.
        TeskLocationData venue;
        venue.setName(text);
        venue.setClub(4);
        venue.city = text;
        TeskLocationData otherVenue;
        otherVenue.setName(other);
        otherVenue.setClub(4);
        QVERIFY(db.insertLocation(venue) > 0);
        QVERIFY(db.insertLocation(otherVenue) > 0);
        for (int club : {0, 4}) {
            TeskLocationData venueFilter;
            venueFilter.setName(text);
            venueFilter.setClub(club);
            GemoDBList<TeskLocationData> venues;
            QVERIFY(db.getLocations(venues, &venueFilter));
            QCOMPARE(venues.size(), 1);
            QCOMPARE(venues.first().id, venue.id);
            QCOMPARE(venues.first().name, stored);
            QCOMPARE(venues.first().city, stored);
        }

        // Card reasons and ranking points: their texts.
        TeskCardReason reason(3);
        reason.setText(text);
        QVERIFY(db.insertCardReason(reason) > 0);
        TeskCardReason reasonBack;
        QVERIFY(db.getCardReason(reasonBack, reason.id));
        QCOMPARE(reasonBack.text, stored);
        TeskRankingPoints points;
        points.setName(text);
        points.setPoints(QStringLiteral("3;2;1"));
        QVERIFY(points.insert(&db) > 0);
        TeskRankingPoints pointsBack;
        QVERIFY(readRankingPoints(&db, pointsBack, points.id()));
        QCOMPARE(pointsBack.name(), stored);
        QCOMPARE(pointsBack.pointsText(), QStringLiteral("3;2;1;"));

        // Stored competitions: the identifier.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TESK_COMPETITIONS VALUES ( 1, 'Liga', 1, 3, ? );"),
                        {text}));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO TESK_COMPETITIONS VALUES ( 2, 'Cup', 1, 3, ? );"),
                        {other}));
        TeskCompetitionHeader header;
        QVERIFY(db.getCompetitionByUuid(header, text));
        QCOMPARE(header.ID, 1);
        QCOMPARE(header.uuid, text);

        QCOMPARE(db.count("TeskTeams"), 2);
        QCOMPARE(db.count("TeskLocation"), 2);
        QVERIFY(db.tableExists(QStringLiteral("vereine")));
    }

    void removeCompetition()
    {
        TeskDB db;
        QVERIFY(db.open(appdb::freshPath(QStringLiteral("removecompetition")), false));
        appdb::addCompetitionWithTeam(db, 1, 2, 5);
        appdb::addCompetitionWithTeam(db, 2, 2, 5);
        QVERIFY(db.exec("INSERT INTO TESK_SKELETON VALUES ( 1, 1, 1, 1, 0 );"
                        "INSERT INTO MATCH_DATA VALUES ( 1, 1, 1, -1, -2 );"
                        "INSERT INTO MATCH_CARDS VALUES ( 1, 1, 0, 0, \"\", \"Spiel 1\" );"
                        "INSERT INTO MATCH_DATA VALUES ( 2, 1, 1, -1, -2 );"));
        QSignalSpy removed(&db, SIGNAL(signalCompetitionRemoved(int)));
        QVERIFY(db.removeCompetition(1));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 1);
        QCOMPARE(db.count("TESK_COMPETITIONS"), 1);
        QCOMPARE(db.count("TESK_SKELETON"), 0);
        QCOMPARE(db.count("TESK_COMPETITION_OPTIONS", " where competition = 1"), 0);
        QCOMPARE(db.count("MATCH_DATA"), 1);
        QCOMPARE(db.count("MATCH_CARDS"), 0);
        QVERIFY(!db.removeCompetition(0));
        QCOMPARE(removed.count(), 1);
    }

    void signalsStayInvokableByName()
    {
        TeskDB db;
        QSignalSpy changed(&db, SIGNAL(signalCompetitionChanged(TeskCompetitionHeader)));
        TeskCompetitionHeader header;
        header.ID = 4;
        QVERIFY(QMetaObject::invokeMethod(&db, "signalCompetitionChanged", Qt::DirectConnection,
                                          Q_ARG(TeskCompetitionHeader, header)));
        QVERIFY(QMetaObject::invokeMethod(&db, "signalCompetitionRemoved", Qt::DirectConnection,
                                          Q_ARG(int, 4)));
        QCOMPARE(changed.count(), 1);
        // Listeners connect by the signature texts.
        QVERIFY(QObject::connect(&db, SIGNAL(signalCardReasonChanged(const TeskCardReason&)), &db,
                                 SLOT(languageChanged())));
        QVERIFY(QObject::connect(&db, SIGNAL(signalCompetitionChanged(const TeskCompetitionHeader&)), &db,
                                 SLOT(languageChanged())));
        for (const char* signature :
             {"signalTeamChanged(int)", "signalTeamRemoved(int)", "signalLocationChanged(int)",
              "signalLocationRemoved(int)", "signalCardReasonRemoved(int)", "signalRankingPointsChanged(int)",
              "signalRankingPointsRemoved(int)", "signalCompetitionRemoved(int)"})
            QVERIFY2(db.metaObject()->indexOfSignal(signature) >= 0, signature);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestTeskDb>(argc, argv); }
#include "test_teskdb.moc"
