// The entry import engine: what it stores and how its report counts, the
// mapping of import ids onto database ids, the age class and league rules,
// and that one merge is one transaction.

#include "testmain.h"

#include "matchdaydb.h"
#include "recordingprompt.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/leagues.h"
#include "entries/teskimport.h"
#include "entries/teskimportengine.h"
#include "entries/teskxmlimport.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

namespace test_importengine {

Club club(const QString& name)
{
    Club result;
    result.setName(name);
    result.nation = QStringLiteral("GER");
    result.federation = QStringLiteral("BRV");
    return result;
}

// A valid athlete who turns `age` this year.
Athlete person(const QString& first, const QString& last, int age)
{
    Athlete result;
    result.setFirstName(first);
    result.setLastName(last);
    result.birthDate = QDate(QDate::currentDate().year() - age, 5, 1);
    result.gender = 1;
    result.nation = QStringLiteral("GER");
    result.attributes = Athlete::RoleAthlete;
    result.uciId = QStringLiteral("10012345678");
    return result;
}

TeskTeamData team(const QString& name, int ageClass = 6, const QString& teamClass = QString())
{
    TeskTeamData result;
    result.setName(name);
    result.discipline = 1;
    result.ageClass = ageClass;
    result.teamClass = teamClass;
    return result;
}

TeskLocationData venue(const QString& name, int clubImportId, const QString& street = QStringLiteral("Hallenweg 1"))
{
    TeskLocationData result;
    result.setName(name);
    result.setStreet(street);
    result.setCity(QStringLiteral("Adorf"));
    result.setClub(clubImportId);
    return result;
}

// Hands out the lists a test builds. Clubs keep an id given to them (so
// that import ids need not follow the list positions), otherwise they get
// provisional ones; persons name their club and teams their players by list
// position; venues carry a club import id as they stand.
class FakeEntry : public TeskImport
{
public:
    FakeEntry()
        : TeskImport(QStringLiteral("entry.xml"))
    {
    }

    QList<Club> sourceClubs;
    QList<QPair<Athlete, int>> sourcePersons;
    QList<QPair<TeskTeamData, QList<int>>> sourceTeams;
    QList<TeskLocationData> sourceVenues;

    void addPerson(const Athlete& athlete, int clubIndex) { sourcePersons.append({ athlete, clubIndex }); }
    void addTeam(const TeskTeamData& t, const QList<int>& players) { sourceTeams.append({ t, players }); }

protected:
    bool importClubs() override
    {
        for (const Club& c : qAsConst(sourceClubs)) {
            if (c.id != 0)
                static_cast<QList<Club>&>(m_clubs).append(c);
            else
                m_clubs.append(c);
        }
        return true;
    }
    bool importAthletes() override
    {
        for (const auto& entry : qAsConst(sourcePersons)) {
            Athlete a = entry.first;
            a.clubId = m_clubs.at(entry.second).id;
            m_athletes.append(a);
        }
        return true;
    }
    bool importTeams() override
    {
        for (const auto& entry : qAsConst(sourceTeams)) {
            TeskTeamData t = entry.first;
            for (int index : entry.second)
                t.regulars << m_athletes.at(index).id;
            m_teams.append(t);
        }
        for (const TeskLocationData& v : qAsConst(sourceVenues))
            m_venues.append(v);
        return true;
    }
};

// Two clubs, four players aged 20, two teams and a venue of the second club.
void fillEntry(FakeEntry& entry)
{
    entry.sourceClubs = { club(QStringLiteral("RSV Adorf")), club(QStringLiteral("RV Bedorf")) };
    entry.addPerson(person(QStringLiteral("Anna"), QStringLiteral("Ahrens"), 20), 0);
    entry.addPerson(person(QStringLiteral("Bea"), QStringLiteral("Brandt"), 20), 0);
    entry.addPerson(person(QStringLiteral("Carl"), QStringLiteral("Conrad"), 20), 1);
    entry.addPerson(person(QStringLiteral("Dirk"), QStringLiteral("Dorn"), 20), 1);
    entry.addTeam(team(QStringLiteral("Adorf 1")), { 0, 1 });
    entry.addTeam(team(QStringLiteral("Bedorf 1")), { 2, 3 });
    entry.sourceVenues = { venue(QStringLiteral("Sporthalle Bedorf"), -2) };
}

// An XML entry player of the club "RV Adorf", 20 years old this year.
QString xmlPlayer(const QString& first, const QString& last)
{
    return QStringLiteral("<athlete><firstname>%1</firstname><familyname>%2</familyname>"
                          "<birthday>%3-05-01</birthday><gender>male</gender><nation>GER</nation>"
                          "<UCI-ID>10012345678</UCI-ID><club>RV Adorf</club></athlete>")
        .arg(first, last)
        .arg(QDate::currentDate().year() - 20);
}

QString xmlTeam(const QString& name, const QString& discipline, const QStringList& players)
{
    return QStringLiteral("<team><name>%1</name><discipline>%2</discipline>%3</team>")
        .arg(name, discipline, players.join(QString()));
}

// Writes an XML entry of the given teams into folder; its path.
QString writeXmlEntry(const QTemporaryDir& folder, const QStringList& teams)
{
    const QString path = folder.filePath(QStringLiteral("entry.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<cycleball_notification><version>1</version>"
                              "<clubs><club><name>RV Adorf</name><nation>GER</nation></club></clubs>%1"
                              "</cycleball_notification>")
                   .arg(teams.join(QString()))
                   .toUtf8());
    return path;
}

QString pairLine(int added, int same, const QString& kind)
{
    return QStringLiteral("<br><b>%1 neue</b> %3 übernommen<br><b>%2 identische</b> %3 ignoriert<br>")
        .arg(added)
        .arg(same)
        .arg(kind);
}

// Every row of every table, sorted, as text: equal dumps mean equal data.
QString dump(GemoDB* db)
{
    QStringList tables = db->tables();
    tables.sort();
    QStringList out;
    for (const QString& table : qAsConst(tables)) {
        GemoDBResult result;
        db->query(QStringLiteral("SELECT * FROM \"%1\"").arg(table), &result);
        QStringList rows;
        for (const QStringList& row : qAsConst(result.rows))
            rows << row.join(QChar(0x1f));
        rows.sort();
        out << table + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
    }
    return out.join(QStringLiteral("\n\n"));
}

QStringList storedTeamNames(TeskDB* db)
{
    GemoDBList<TeskTeamData> teams;
    db->getTeams(teams, nullptr);
    QStringList names;
    for (const TeskTeamData& t : qAsConst(teams))
        names << t.name;
    names.sort();
    return names;
}

// Records every change signal of the database with whether a transaction
// was still open when it came.
class SignalLog : public QObject
{
public:
    explicit SignalLog(TeskDB* db)
    {
        auto note = [this, db](int) { inTransaction << db->inTransaction(); };
        connect(db, &TeskDB::signalVereinChanged, this, note);
        connect(db, &TeskDB::signalSportlerChanged, this, note);
        connect(db, &TeskDB::signalTeamChanged, this, note);
        connect(db, &TeskDB::signalLocationChanged, this, note);
    }
    QList<bool> inTransaction;
};

// Stores new clubs and persons as a user saving the editors would; of the
// teams and venues only those named in `save`, the others are closed
// unsaved.
class EditingEngine : public TeskImportEngine
{
public:
    QStringList save;
    QString refuseClub;
    QStringList teamsSeen;

    void editVerein(AddressDB* db, Club& c) override
    {
        if (c.name != refuseClub)
            db->insertVerein(c);
    }
    void editSportler(AddressDB* db, Athlete& a) override { db->insertAthlete(a); }
    void editTeam(TeskDB* db, TeskTeamData& t) override
    {
        teamsSeen << t.name;
        if (save.contains(t.name))
            db->insertTeam(t);
    }
    void editLocation(TeskDB* db, TeskLocationData& v) override
    {
        if (save.contains(v.name))
            db->insertLocation(v);
    }
};

// Completes in its editor what a plain import hands over incomplete (a
// team of too many players, a venue without street) before saving it as
// EditingEngine does.
class CompletingEngine : public EditingEngine
{
public:
    void editTeam(TeskDB* db, TeskTeamData& t) override
    {
        while (t.regulars.size() > 2)
            t.regulars.removeLast();
        EditingEngine::editTeam(db, t);
    }
    void editLocation(TeskDB* db, TeskLocationData& v) override
    {
        if (v.street.isEmpty())
            v.setStreet(QStringLiteral("Hallenweg 1"));
        EditingEngine::editLocation(db, v);
    }
};

// Notes, at every hook, whether a transaction is open and whether the
// records the hook's record refers to are stored.
class WatchingEngine : public EditingEngine
{
public:
    explicit WatchingEngine(TeskDB* db)
        : m_db(db)
    {
    }
    QList<bool> hookInTransaction;
    QStringList unstoredReferences;

    bool hooksStore() const override { return true; }

    void editVerein(AddressDB* db, Club& c) override
    {
        hookInTransaction << m_db->inTransaction();
        EditingEngine::editVerein(db, c);
    }
    void editSportler(AddressDB* db, Athlete& a) override
    {
        hookInTransaction << m_db->inTransaction();
        Club owner;
        if (!db->getVerein(owner, a.clubId) || owner.id <= 0)
            unstoredReferences << a.lastName;
        EditingEngine::editSportler(db, a);
    }
    void editTeam(TeskDB* db, TeskTeamData& t) override
    {
        hookInTransaction << m_db->inTransaction();
        for (int player : t.regulars + t.substitutes) {
            Athlete stored;
            if (!db->getAthlete(stored, player) || stored.id <= 0)
                unstoredReferences << t.name;
        }
        EditingEngine::editTeam(db, t);
    }
    void editLocation(TeskDB* db, TeskLocationData& v) override
    {
        hookInTransaction << m_db->inTransaction();
        Club owner;
        if (!db->getVerein(owner, v.club) || owner.id <= 0)
            unstoredReferences << v.name;
        EditingEngine::editLocation(db, v);
    }

private:
    TeskDB* m_db;
};

} // namespace test_importengine

class TestImportEngine : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_prompt = std::make_unique<testsupport::RecordingPrompt>(); }
    void cleanup()
    {
        QCOMPARE(m_prompt->pending(), 0);
        m_prompt.reset();
    }

    // A first import stores everything, a second one finds everything; the
    // report has one pair of counts per kind.
    void reportCountsPerKind()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        test_importengine::FakeEntry first;
        test_importengine::fillEntry(first);
        TeskImportEngine engine;
        QVERIFY(engine.ImportMeldung(&first, db.get(), true));
        QCOMPARE(engine.m_report, QStringLiteral("<html>") + test_importengine::pairLine(2, 0, "Vereine")
                                      + test_importengine::pairLine(4, 0, "Sportler") + test_importengine::pairLine(2, 0, "Teams")
                                      + test_importengine::pairLine(1, 0, "Spielstätten"));
        QCOMPARE(test_importengine::storedTeamNames(db.get()), QStringList({ "Adorf 1", "Bedorf 1" }));

        // The stored teams name the persons by their database ids.
        TeskTeamData stored;
        QVERIFY(db->getTeam(stored, engine.m_teams.at(1).id));
        QCOMPARE(stored.regulars, QList<int>({ engine.m_athletes.at(2).id, engine.m_athletes.at(3).id }));
        QVERIFY(engine.m_athletes.at(2).id > 0);

        test_importengine::FakeEntry again;
        test_importengine::fillEntry(again);
        TeskImportEngine second;
        QVERIFY(second.ImportMeldung(&again, db.get(), true));
        QCOMPARE(second.m_report, QStringLiteral("<html>") + test_importengine::pairLine(0, 2, "Vereine")
                                      + test_importengine::pairLine(0, 4, "Sportler") + test_importengine::pairLine(0, 2, "Teams")
                                      + test_importengine::pairLine(0, 1, "Spielstätten"));
        // A team found in the database keeps id 0 in the engine's list.
        QCOMPARE(second.m_teams.at(0).id, 0);
        QCOMPARE(test_importengine::storedTeamNames(db.get()).size(), 2);
    }

    void entryWithoutTeamsOrVenues()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        test_importengine::FakeEntry entry;
        entry.sourceClubs = { test_importengine::club(QStringLiteral("RSV Adorf")) };
        TeskImportEngine engine;
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        QVERIFY(engine.m_report.endsWith(test_importengine::pairLine(1, 0, "Vereine") + test_importengine::pairLine(0, 0, "Sportler")
                                         + "<br><b>keine Teams</b> gefunden<br>"
                                         + "<br><b>keine Spielstätten</b> gefunden<br>"));
    }

    // A team or venue that the user left unsaved, or that is incomplete, is
    // not stored and is not "identical" either: the report says so.
    void unsavedRecordsAreCountedAsNotStored_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<QString>("expectedTail");
        QTest::addColumn<QStringList>("storedTeams");
        QTest::newRow("editor closed unsaved")
            << true
            << QString(test_importengine::pairLine(1, 0, "Teams") + "<b>1 nicht gespeicherte</b> Teams ignoriert<br>"
                       + "<ul><li>Bedorf 1</li></ul>" + test_importengine::pairLine(0, 0, "Spielstätten")
                       + "<b>1 nicht gespeicherte</b> Spielstätten ignoriert<br>"
                       + "<ul><li>Sporthalle Bedorf</li></ul>")
            << QStringList({ "Adorf 1" });
        QTest::newRow("incomplete team and venue")
            << false
            << QString(test_importengine::pairLine(1, 0, "Teams") + "<b>1 nicht gespeicherte</b> Teams ignoriert<br>"
                       + "<ul><li>Bedorf 1: zu viele Spieler (3 statt höchstens 2)</li></ul>"
                       + test_importengine::pairLine(0, 0, "Spielstätten")
                       + "<b>1 nicht gespeicherte</b> Spielstätten ignoriert<br>"
                       + "<ul><li>Sporthalle Bedorf</li></ul>")
            << QStringList({ "Adorf 1" });
    }

    void unsavedRecordsAreCountedAsNotStored()
    {
        QFETCH(bool, interactive);
        QFETCH(QString, expectedTail);
        QFETCH(QStringList, storedTeams);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        test_importengine::FakeEntry entry;
        test_importengine::fillEntry(entry);
        if (!interactive) {
            // A team of three in a discipline of two, a venue without street.
            entry.sourceTeams[1].second << 0;
            entry.sourceVenues[0].setStreet(QString());
        }
        test_importengine::EditingEngine engine;
        engine.m_interactive = interactive;
        engine.save = QStringList({ "Adorf 1" });
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        QVERIFY2(engine.m_report.endsWith(expectedTail), qPrintable(engine.m_report));
        QCOMPARE(test_importengine::storedTeamNames(db.get()), storedTeams);
        if (!interactive)
            QCOMPARE(engine.teamsSeen, QStringList({ "Bedorf 1" })); // through incompleteTeam
    }

    // An entry file with incomplete teams (a player missing, no name, an
    // unknown discipline): the complete team comes in, each incomplete one
    // is named in the report with what it lacks.
    void incompleteTeamsOfAnEntryFile()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString cycleball = QStringLiteral("cycleball elite");
        const QString file = test_importengine::writeXmlEntry(
            folder, { test_importengine::xmlTeam(QStringLiteral("Adorf 1"), cycleball,
                              { test_importengine::xmlPlayer("Anna", "Ahrens"), test_importengine::xmlPlayer("Bea", "Brandt") }),
                      test_importengine::xmlTeam(QStringLiteral("Adorf 2"), cycleball, { test_importengine::xmlPlayer("Carl", "Conrad") }),
                      test_importengine::xmlTeam(QString(), cycleball, { test_importengine::xmlPlayer("Dirk", "Dorn"), test_importengine::xmlPlayer("Eva", "Ernst") }),
                      test_importengine::xmlTeam(QStringLiteral("Adorf 4"), QStringLiteral("cycleball pupil U9"),
                              { test_importengine::xmlPlayer("Finn", "Frey"), test_importengine::xmlPlayer("Gina", "Graf") }) });
        QVERIFY(!file.isEmpty());
        TeskXmlImport importer(file);
        QVERIFY(importer.isReadable());
        TeskImportEngine engine;
        QVERIFY2(engine.ImportMeldung(&importer, db.get(), true), qPrintable(engine.m_message));
        QVERIFY2(engine.m_report.contains(
                     test_importengine::pairLine(1, 0, "Teams") + "<b>3 nicht gespeicherte</b> Teams ignoriert<br>"
                     + "<ul><li>Adorf 2: zu wenige Spieler (1 statt 2)</li>"
                     + "<li>Team ohne Namen (Dirk Dorn, Eva Ernst): kein Name</li>"
                     + "<li>Adorf 4: unbekannte Disziplin</li></ul>"),
                 qPrintable(engine.m_report));
        QCOMPARE(test_importengine::storedTeamNames(db.get()), QStringList({ "Adorf 1" }));
        // The players of every team came in.
        QCOMPARE(db->count("sportler"), 7);
    }

    // A person that could not be stored never turns into an empty place of a
    // stored team: the team is left out and reported.
    void teamOfAnUnstoredPersonIsLeftOut()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        test_importengine::FakeEntry entry;
        test_importengine::fillEntry(entry);
        entry.sourcePersons[3].first.setLastName(QString()); // refused by the check
        TeskImportEngine engine;
        engine.m_skipFaultyAthletes = true;
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        QVERIFY2(engine.m_report.contains(test_importengine::pairLine(1, 0, "Teams")
                                          + "<b>1 Teams</b> mit nicht gespeicherten Sportlern ignoriert<br>"
                                          + "<ul><li>Bedorf 1</li></ul>"),
                 qPrintable(engine.m_report));
        QCOMPARE(test_importengine::storedTeamNames(db.get()), QStringList({ "Adorf 1" }));
        GemoDBList<TeskTeamData> teams;
        db->getTeams(teams, nullptr);
        for (const TeskTeamData& t : qAsConst(teams))
            QVERIFY(!t.regulars.contains(0) && !t.substitutes.contains(0));
    }

    // Persons without first and last name do not refuse the file: each is
    // an incomplete person, its team one with unstored persons, and both
    // are named; the rest of the file comes in. Unnamed teams are told
    // apart by their place in the entry and their discipline.
    void namelessRecordsAreEachNamed_data()
    {
        QTest::addColumn<QStringList>("teams");
        QTest::addColumn<QString>("reportPart");
        const QString elite = QStringLiteral("cycleball elite");
        const QString polo = QStringLiteral("cyclepolo elite");
        const QString nameless = test_importengine::xmlPlayer(QString(), QString());
        const QString anna = test_importengine::xmlPlayer("Anna", "Ahrens");
        const QString bea = test_importengine::xmlPlayer("Bea", "Brandt");
        const QString person = QStringLiteral("<li>Sportler ohne Namen (geb. 01.05.%1, UCI-ID 10012345678)</li>")
                                   .arg(QDate::currentDate().year() - 20);
        QTest::newRow("a named team of nameless players")
            << QStringList({ test_importengine::xmlTeam(QStringLiteral("Adorf 1"), elite, { anna, bea }),
                             test_importengine::xmlTeam(QStringLiteral("Adorf 2"), elite, { nameless, nameless }) })
            << QString("<b>1 fehlerhafte</b> Sportler ignoriert<br><ul>" + person + "</ul>"
                       + test_importengine::pairLine(1, 0, "Teams")
                       + "<b>1 Teams</b> mit nicht gespeicherten Sportlern ignoriert<br>"
                         "<ul><li>Adorf 2</li></ul>");
        QTest::newRow("unnamed teams of nameless players in two disciplines")
            << QStringList({ test_importengine::xmlTeam(QStringLiteral("Adorf 1"), elite, { anna, bea }),
                             test_importengine::xmlTeam(QString(), elite, { nameless }),
                             test_importengine::xmlTeam(QString(), polo, { nameless }) })
            << QString("<b>1 fehlerhafte</b> Sportler ignoriert<br><ul>" + person + "</ul>"
                       + test_importengine::pairLine(1, 0, "Teams")
                       + "<b>2 Teams</b> mit nicht gespeicherten Sportlern ignoriert<br>"
                         "<ul><li>Team ohne Namen (2. Team der Meldung, 2er Radball)</li>"
                         "<li>Team ohne Namen (3. Team der Meldung, 2er Radpolo)</li></ul>");
        QTest::newRow("unnamed teams without players in two disciplines")
            << QStringList({ test_importengine::xmlTeam(QStringLiteral("Adorf 1"), elite, { anna, bea }),
                             test_importengine::xmlTeam(QString(), elite, {}),
                             test_importengine::xmlTeam(QString(), polo, {}) })
            << QString(test_importengine::pairLine(2, 0, "Sportler") + test_importengine::pairLine(1, 0, "Teams")
                       + "<b>2 nicht gespeicherte</b> Teams ignoriert<br>"
                         "<ul><li>Team ohne Namen (2. Team der Meldung, 2er Radball): kein Name, keine Spieler</li>"
                         "<li>Team ohne Namen (3. Team der Meldung, 2er Radpolo): kein Name, keine Spieler</li></ul>");
    }

    void namelessRecordsAreEachNamed()
    {
        QFETCH(QStringList, teams);
        QFETCH(QString, reportPart);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = test_importengine::writeXmlEntry(folder, teams);
        QVERIFY(!file.isEmpty());
        TeskXmlImport importer(file);
        QVERIFY(importer.isReadable());
        TeskImportEngine engine;
        engine.m_skipFaultyAthletes = true;
        QVERIFY2(engine.ImportMeldung(&importer, db.get(), true), qPrintable(engine.m_message));
        QVERIFY2(engine.m_report.contains(reportPart), qPrintable(engine.m_report));
        QCOMPARE(test_importengine::storedTeamNames(db.get()), QStringList({ "Adorf 1" }));
        GemoDBList<Athlete> persons;
        db->getAthletes(persons, nullptr, 0);
        QStringList names;
        for (const Athlete& stored : qAsConst(persons))
            names << stored.firstName + QLatin1Char(' ') + stored.lastName;
        names.sort();
        QCOMPARE(names, QStringList({ "Anna Ahrens", "Bea Brandt" }));
    }

    // A person without any name is like no stored person: an import with
    // questions does not offer club-mates of the same age as the same
    // person (an unscripted question fails the test), and the person stays
    // incomplete.
    void namelessPersonIsNotTakenForAStoredOne()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString elite = QStringLiteral("cycleball elite");
        const QStringList first { test_importengine::xmlTeam(
            QStringLiteral("Adorf 1"), elite,
            { test_importengine::xmlPlayer("Anna", "Ahrens"), test_importengine::xmlPlayer("Bea", "Brandt") }) };
        TeskXmlImport stored(test_importengine::writeXmlEntry(folder, first));
        TeskImportEngine storing;
        QVERIFY2(storing.ImportMeldung(&stored, db.get(), true), qPrintable(storing.m_message));

        const QString nameless = test_importengine::xmlPlayer(QString(), QString());
        TeskXmlImport importer(test_importengine::writeXmlEntry(
            folder, { test_importengine::xmlTeam(QStringLiteral("Adorf 2"), elite, { nameless, nameless }) }));
        TeskImportEngine engine;
        engine.m_skipFaultyAthletes = true;
        QVERIFY2(engine.ImportMeldung(&importer, db.get(), false), qPrintable(engine.m_message));
        QVERIFY2(engine.m_report.contains(QStringLiteral("<b>1 fehlerhafte</b> Sportler ignoriert")),
                 qPrintable(engine.m_report));
        QCOMPARE(db->count("sportler"), 2);
        QCOMPARE(test_importengine::storedTeamNames(db.get()), QStringList({ "Adorf 1" }));
    }

    // Players who turn 14 this year fit U15 (2), U17 (3) and U19 (4) of the
    // 2-player discipline: a fitting class from the file stays, another one
    // gives way to the youngest fitting class.
    void ageClassKeptWhenItFits_data()
    {
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("stored");
        QTest::newRow("fitting U19 stays") << 4 << 4;
        QTest::newRow("fitting U15 stays") << 2 << 2;
        QTest::newRow("Elite does not fit") << 6 << 2;
        QTest::newRow("U13 does not fit") << 1 << 2;
        QTest::newRow("none given") << 0 << 2;
    }

    void ageClassKeptWhenItFits()
    {
        QFETCH(int, imported);
        QFETCH(int, stored);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        test_importengine::FakeEntry entry;
        entry.sourceClubs = { test_importengine::club(QStringLiteral("RSV Adorf")) };
        entry.addPerson(test_importengine::person(QStringLiteral("Anna"), QStringLiteral("Ahrens"), 14), 0);
        entry.addPerson(test_importengine::person(QStringLiteral("Bea"), QStringLiteral("Brandt"), 14), 0);
        entry.addTeam(test_importengine::team(QStringLiteral("Adorf Jugend"), imported), { 0, 1 });
        TeskImportEngine engine;
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        TeskTeamData read;
        QVERIFY(db->getTeam(read, engine.m_teams.at(0).id));
        QCOMPARE(read.ageClass, stored);
    }

    // Class texts become leagues once per text (case ignored); an empty text
    // names no league; a stored one is recognised.
    void leaguesFromClassTexts()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        QStringList before;
        QVERIFY(Leagues::readNames(db.get(), before));
        QVERIFY(before.contains(QStringLiteral("Oberliga")));

        test_importengine::FakeEntry entry;
        test_importengine::fillEntry(entry);
        entry.sourceTeams[0].first.teamClass = QStringLiteral("Landesliga Nord");
        entry.sourceTeams[1].first.teamClass = QStringLiteral("landesliga nord");
        entry.addPerson(test_importengine::person(QStringLiteral("Eva"), QStringLiteral("Ernst"), 20), 0);
        entry.addPerson(test_importengine::person(QStringLiteral("Finn"), QStringLiteral("Frey"), 20), 0);
        entry.addPerson(test_importengine::person(QStringLiteral("Gina"), QStringLiteral("Graf"), 20), 1);
        entry.addPerson(test_importengine::person(QStringLiteral("Hans"), QStringLiteral("Hahn"), 20), 1);
        entry.addTeam(test_importengine::team(QStringLiteral("Adorf 2"), 6, QStringLiteral("OBERLIGA")), { 4, 5 });
        entry.addTeam(test_importengine::team(QStringLiteral("Bedorf 2"), 6, QString()), { 6, 7 });

        TeskImportEngine engine;
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        engine.m_report.clear();
        QVERIFY(engine.importMasterData(db.get(), TeskImportEngine::ImportLeagues));
        QCOMPARE(engine.m_report, test_importengine::pairLine(1, 1, "Spielklassen"));

        QStringList after;
        QVERIFY(Leagues::readNames(db.get(), after));
        QStringList added = after;
        for (const QString& name : qAsConst(before))
            added.removeOne(name);
        QCOMPARE(added, QStringList({ "Landesliga Nord" }));
    }

    // A venue names its club by the club's import id; the ids of a file need
    // not follow the list positions.
    void venueClubByImportId()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        // Something stored first, so that database ids differ from positions.
        Club other = test_importengine::club(QStringLiteral("Ganz Anderer Klub"));
        QVERIFY(db->insertVerein(other) > 0);

        test_importengine::FakeEntry entry;
        Club a = test_importengine::club(QStringLiteral("RSV Adorf"));
        a.id = -7;
        Club b = test_importengine::club(QStringLiteral("RV Bedorf"));
        b.id = -3;
        entry.sourceClubs = { a, b };
        entry.sourceVenues = { test_importengine::venue(QStringLiteral("Halle Bedorf"), -3),
                               test_importengine::venue(QStringLiteral("Halle Adorf"), -7),
                               test_importengine::venue(QStringLiteral("Halle Niemand"), -2) };
        TeskImportEngine engine;
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        QVERIFY2(engine.m_report.endsWith(test_importengine::pairLine(2, 0, "Spielstätten")
                                          + "<b>1 nicht gespeicherte</b> Spielstätten ignoriert<br>"
                                          + "<ul><li>Halle Niemand</li></ul>"),
                 qPrintable(engine.m_report));

        GemoDBList<TeskLocationData> venues;
        db->getLocations(venues, nullptr);
        QMap<QString, int> clubOf;
        for (const TeskLocationData& v : qAsConst(venues))
            clubOf.insert(v.name, v.club);
        QCOMPARE(clubOf.size(), 2);
        QCOMPARE(clubOf.value(QStringLiteral("Halle Bedorf")), engine.m_clubs.at(1).id);
        QCOMPARE(clubOf.value(QStringLiteral("Halle Adorf")), engine.m_clubs.at(0).id);
    }

    // Two venues of the file that the user confirms as one stored venue,
    // one bringing its phone, the other its street: the stored venue ends
    // with both, the second completing what the first left.
    void venuesCompletingOneStoredVenue()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        Club owner = test_importengine::club(QStringLiteral("RSV Adorf"));
        QVERIFY(db->insertVerein(owner) > 0);
        TeskLocationData hall = test_importengine::venue(QStringLiteral("Sporthalle"), owner.id, QString());
        QVERIFY(db->insertLocation(hall) > 0);

        test_importengine::FakeEntry entry;
        entry.sourceClubs = { test_importengine::club(QStringLiteral("RSV Adorf")) };
        TeskLocationData withPhone = test_importengine::venue(QStringLiteral("Sporthalle Adorf"), -1, QString());
        withPhone.setPhone(QStringLiteral("0241 555"));
        const TeskLocationData withStreet = test_importengine::venue(QStringLiteral("Sporthalle Nord"), -1, QStringLiteral("Hallenweg 1"));
        entry.sourceVenues = { withPhone, withStreet };
        m_prompt->answerYes(); // "Sporthalle Adorf" is the stored hall
        m_prompt->answerYes(); // "Sporthalle Nord" as well
        TeskImportEngine engine;
        QVERIFY(engine.ImportMeldung(&entry, db.get(), false));
        QVERIFY2(engine.m_report.endsWith(test_importengine::pairLine(0, 2, "Spielstätten")), qPrintable(engine.m_report));

        GemoDBList<TeskLocationData> venues;
        db->getLocations(venues, nullptr);
        QCOMPARE(venues.size(), 1);
        QCOMPARE(venues.first().name, QStringLiteral("Sporthalle"));
        QCOMPARE(venues.first().phone, QStringLiteral("0241 555"));
        QCOMPARE(venues.first().street, QStringLiteral("Hallenweg 1"));
    }

    // A failure part-way leaves every table as it was and announces nothing;
    // a successful merge announces its records after the commit. The
    // report of a failed merge counts nothing as taken over and gives the
    // reason, also the database's.
    void failurePartWayChangesNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("refuseClub");
        QTest::addColumn<QString>("messagePart");
        QTest::addColumn<QString>("reason");
        QTest::newRow("team insert refused")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TeskTeams BEGIN "
                              "SELECT RAISE(ABORT, 'kein Platz'); END;")
            << QString() << QStringLiteral("Bedorf 1") << QStringLiteral("kein Platz");
        QTest::newRow("venue insert refused")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TeskLocation BEGIN "
                              "SELECT RAISE(ABORT, 'kein Platz'); END;")
            << QString() << QStringLiteral("Sporthalle Bedorf") << QStringLiteral("kein Platz");
        QTest::newRow("club insert refused")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vereine WHEN NEW.Name = 'RV Bedorf' "
                              "BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;")
            << QString() << QStringLiteral("RV Bedorf") << QStringLiteral("kein Platz");
        QTest::newRow("person insert refused")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sportler WHEN NEW.Nachname = 'Conrad' "
                              "BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;")
            << QString() << QStringLiteral("Carl Conrad") << QStringLiteral("kein Platz");
        // The stored person lacks the UCI-ID the file brings: it is written
        // back (a row written with its id), and that write is refused.
        QTest::newRow("known person update refused")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sportler WHEN NEW.ID > 0 "
                              "BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;")
            << QString() << QStringLiteral("Anna Ahrens") << QStringLiteral("kein Platz");
        // The stored club lacks the federation the file brings.
        QTest::newRow("known club update refused")
            << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vereine WHEN NEW.ID > 0 "
                              "BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;")
            << QString() << QStringLiteral("RSV Adorf") << QStringLiteral("kein Platz");
        // A full disk, here a file that may not grow by one page: the
        // engine ends the whole transaction, and its reason is reported.
        QTest::newRow("disk full")
            << QStringLiteral("CREATE TABLE ballast ( b BLOB ); "
                              "CREATE TRIGGER fill AFTER INSERT ON TeskLocation BEGIN "
                              "INSERT INTO ballast VALUES (zeroblob(100000)); END; "
                              "PRAGMA max_page_count = 1;")
            << QString() << QStringLiteral("database or disk is full") << QStringLiteral("database or disk is full");
        QTest::newRow("club editor closed unsaved")
            << QString() << QStringLiteral("RV Bedorf") << QStringLiteral("RV Bedorf") << QString();
        // Without editors nothing is stored before the transaction, also not
        // the new club of the person that ends the merge.
        QTest::newRow("incomplete person")
            << QString() << QString() << QStringLiteral("Carl Conrad") << QString();
    }

    void failurePartWayChangesNothing()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, refuseClub);
        QFETCH(QString, messagePart);
        QFETCH(QString, reason);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        Club stored = test_importengine::club(QStringLiteral("Ganz Anderer Klub"));
        QVERIFY(db->insertVerein(stored) > 0);
        const QString row = QString::fromLatin1(QTest::currentDataTag());
        if (row == QLatin1String("known person update refused")) {
            Club adorf = test_importengine::club(QStringLiteral("RSV Adorf"));
            QVERIFY(db->insertVerein(adorf) > 0);
            Athlete anna = test_importengine::person(QStringLiteral("Anna"), QStringLiteral("Ahrens"), 20);
            anna.uciId = UciId();
            anna.clubId = adorf.id;
            QVERIFY(db->insertAthlete(anna) > 0);
        } else if (row == QLatin1String("known club update refused")) {
            Club adorf = test_importengine::club(QStringLiteral("RSV Adorf"));
            adorf.federation.clear();
            QVERIFY(db->insertVerein(adorf) > 0);
        }
        if (!trigger.isEmpty()) {
            QVERIFY(db->exec(trigger));
            // Only the second team (the one after a stored team) is refused.
            if (trigger.contains(QLatin1String("TeskTeams")))
                QVERIFY(db->exec(QStringLiteral(
                    "DROP TRIGGER refuse; CREATE TRIGGER refuse BEFORE INSERT ON TeskTeams "
                    "WHEN NEW.Name = 'Bedorf 1' BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;")));
        }
        const QString before = test_importengine::dump(db.get());

        test_importengine::FakeEntry entry;
        test_importengine::fillEntry(entry);
        if (row == QLatin1String("incomplete person"))
            entry.sourcePersons[2].first.birthDate = QDate();
        test_importengine::EditingEngine engine;
        engine.m_interactive = !refuseClub.isEmpty();
        engine.m_checkClubChanges = true; // a club whose empty fields the file fills is written back
        engine.refuseClub = refuseClub;
        engine.save = QStringList({ "Adorf 1", "Bedorf 1", "Sporthalle Bedorf" });
        test_importengine::SignalLog signalLog(db.get());
        QVERIFY(!engine.ImportMeldung(&entry, db.get(), true));
        QVERIFY2(engine.m_message.contains(messagePart), qPrintable(engine.m_message));
        QVERIFY2(engine.m_message.contains(reason), qPrintable(engine.m_message));
        QVERIFY(!db->inTransaction());
        // Nothing counted as taken over, and why the import ended.
        QVERIFY2(!engine.m_report.contains(QStringLiteral("neue</b>")), qPrintable(engine.m_report));
        QVERIFY2(engine.m_report.contains(engine.m_message), qPrintable(engine.m_report));
        if (refuseClub.isEmpty()) {
            QVERIFY(engine.m_report.contains(QStringLiteral("die Datenbank ist unverändert")));
            QCOMPARE(test_importengine::dump(db.get()), before);
            QVERIFY(signalLog.inTransaction.isEmpty());
            return;
        }
        // The editors run before the transaction: the club the user saved
        // in the first one stays, nothing else of the file comes in, and
        // the report does not claim an unchanged database.
        QVERIFY2(engine.m_report.contains(QStringLiteral("nur die in den Editoren schon gespeicherten Daten")),
                 qPrintable(engine.m_report));
        QVERIFY(!engine.m_report.contains(QStringLiteral("unverändert")));
        QCOMPARE(matchday::storedClubNames(db.get()), QStringList({ "Ganz Anderer Klub", "RSV Adorf" }));
        QCOMPARE(db->count("sportler"), 0);
        QVERIFY(test_importengine::storedTeamNames(db.get()).isEmpty());
        QCOMPARE(signalLog.inTransaction, QList<bool>({ false }));
    }

    // A team or venue the user completed and saved in its editor stays when
    // the store phase fails afterwards, and the report says so rather than
    // claiming an unchanged database. Clubs and persons are stored already,
    // so the editor's save is the only thing stored before the merge.
    void recordSavedInItsEditorOutlivesAFailedMerge_data()
    {
        QTest::addColumn<bool>("team");
        QTest::newRow("team saved, venue insert refused") << true;
        QTest::newRow("venue saved, team insert refused") << false;
    }

    void recordSavedInItsEditorOutlivesAFailedMerge()
    {
        QFETCH(bool, team);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        test_importengine::FakeEntry entry;
        test_importengine::fillEntry(entry);
        QList<int> clubIds;
        for (Club c : qAsConst(entry.sourceClubs)) {
            QVERIFY(db->insertVerein(c) > 0);
            clubIds << c.id;
        }
        for (const auto& source : qAsConst(entry.sourcePersons)) {
            Athlete a = source.first;
            a.clubId = clubIds.at(source.second);
            QVERIFY(db->insertAthlete(a) > 0);
        }
        if (team)
            entry.sourceTeams[1].second << 0; // three players: to the editor
        else
            entry.sourceVenues[0].setStreet(QString()); // no street: to the editor
        QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN "
                                        "SELECT RAISE(ABORT, 'kein Platz'); END;")
                             .arg(team ? QStringLiteral("TeskLocation") : QStringLiteral("TeskTeams"))));

        test_importengine::CompletingEngine engine;
        engine.save = QStringList({ "Bedorf 1", "Sporthalle Bedorf" });
        QVERIFY(!engine.ImportMeldung(&entry, db.get(), true));
        QVERIFY2(engine.m_message.contains(QStringLiteral("kein Platz")), qPrintable(engine.m_message));
        QVERIFY2(engine.m_report.contains(QStringLiteral("nur die in den Editoren schon gespeicherten Daten")),
                 qPrintable(engine.m_report));
        QVERIFY(!engine.m_report.contains(QStringLiteral("unverändert")));
        QVERIFY(engine.storedBeforeMerge());
        // The editor's record stays, nothing of the store phase does.
        GemoDBList<TeskLocationData> venues;
        QVERIFY(db->getLocations(venues, nullptr));
        if (team) {
            QCOMPARE(test_importengine::storedTeamNames(db.get()), QStringList({ "Bedorf 1" }));
            QVERIFY(venues.isEmpty());
        } else {
            QVERIFY(test_importengine::storedTeamNames(db.get()).isEmpty());
            QCOMPARE(venues.size(), 1);
            QCOMPARE(venues.first().name, QStringLiteral("Sporthalle Bedorf"));
        }
    }

    // The questions and the hooks' editors come before the transaction of
    // the store phase; a hook gets a record whose club or players are
    // stored, also where only the store phase would have inserted them (an
    // incomplete team or venue of a plain import).
    void questionsAndEditorsComeBeforeTheTransaction_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<int>("hooks");
        QTest::newRow("interactive") << true << 2 + 6 + 3 + 1;
        QTest::newRow("incomplete team and venue") << false << 2;
    }

    void questionsAndEditorsComeBeforeTheTransaction()
    {
        QFETCH(bool, interactive);
        QFETCH(int, hooks);
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        // A stored club whose federation the file changes: the user is asked.
        Club stored = test_importengine::club(QStringLiteral("RSV Adorf"));
        stored.federation = QStringLiteral("NRW");
        QVERIFY(db->insertVerein(stored) > 0);

        test_importengine::FakeEntry entry;
        test_importengine::fillEntry(entry);
        entry.sourceClubs.append(test_importengine::club(QStringLiteral("RC Cedorf")));
        entry.addPerson(test_importengine::person(QStringLiteral("Emil"), QStringLiteral("Ernst"), 20), 2);
        entry.addPerson(test_importengine::person(QStringLiteral("Frida"), QStringLiteral("Frey"), 20), 2);
        entry.addTeam(test_importengine::team(QStringLiteral("Cedorf 1")), { 4, 5 });
        if (!interactive) {
            // A team of three in a discipline of two, a venue without street.
            entry.sourceTeams[1].second << 0;
            entry.sourceVenues[0].setStreet(QString());
        }
        test_importengine::WatchingEngine engine(db.get());
        engine.m_interactive = interactive;
        engine.m_checkClubChanges = true;
        engine.save = QStringList({ "Adorf 1", "Cedorf 1", "Sporthalle Bedorf" });
        m_prompt->answerYes(); // take the file's club data
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        QCOMPARE(m_prompt->pending(), 0);
        QVERIFY(m_prompt->seen().first().contains(QStringLiteral("in den Vereinsdaten")));
        QCOMPARE(engine.hookInTransaction.size(), hooks);
        QVERIFY(!engine.hookInTransaction.contains(true));
        QCOMPARE(engine.unstoredReferences, QStringList());
        Club updated;
        QVERIFY(db->getVerein(updated, stored.id));
        QCOMPARE(updated.federation, QStringLiteral("BRV"));
        QCOMPARE(test_importengine::storedTeamNames(db.get()), QStringList({ "Adorf 1", "Cedorf 1" }));
        QCOMPARE(db->count("sportler"), 6);
    }

    void signalsFollowTheCommit()
    {
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        test_importengine::FakeEntry entry;
        test_importengine::fillEntry(entry);
        TeskImportEngine engine;
        test_importengine::SignalLog signalLog(db.get());
        QVERIFY(engine.ImportMeldung(&entry, db.get(), true));
        QVERIFY(!signalLog.inTransaction.isEmpty());
        QVERIFY(!signalLog.inTransaction.contains(true));
    }

private:
    std::unique_ptr<testsupport::RecordingPrompt> m_prompt;
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestImportEngine>(argc, argv);
}

#include "test_importengine.moc"
