/*
 * Tests TeskCompetition as an in-memory model. It covers defaults, clear, which fields take part
 * in equality, copying, lazily loaded ranking points, the limits and duplicate checks of addMatch,
 * match numbering, data derived from group locations, text helpers, state icons and identifier
 * checks. filledCompetition provides a baseline where every compared field differs from its
 * default. Tests that need the database get a fresh file per test function through init and
 * cleanup.
 */
#include "testmain.h"

#include "appdbfixture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskmatch.h"
#include "competition/teskrankingpoints.h"
#include "db/club.h"

#include <QDir>
#include <functional>
#include <limits>
#include <memory>

namespace {

using appdb::makeMatch;

// A competition with every compared field set away from its default.
TeskCompetition filledCompetition()
{
    // The baseline has no database. Tests that need one assign c.db afterwards.
    TeskCompetition c(nullptr, QStringLiteral("Bundesliga"));
    c.type = 1;
    c.state = 2;
    c.ID = 4;
    c.discipline = 2;
    c.ageClass = 6;
    c.rankingPointsId = 3;
    c.regularTime = 7;
    c.displayNameType = 1;
    c.logoType = 2;
    c.competitionClass = QStringLiteral("1. Bundesliga");
    c.setTeamId(1, 11);
    c.setTeamId(2, 12);
    c.setTeamName(2, QStringLiteral("Gast"));
    // Slot 2 has both a shown name and the out-of-competition mark, so its match shows as "Gast
    // (AK)".
    c.setOutOfCompetition({ 2 });
    c.responsible = 17;
    c.remark = QStringLiteral("Bemerkung");
    c.footer = QStringLiteral("Fuß");
    c.setEntryFee(10.0, QStringLiteral("EUR"));
    c.serviceParams.subdomain = QStringLiteral("bund");
    c.serviceParams.oid = QStringLiteral("bl1");
    c.serviceParams.saison = QStringLiteral("2026");
    // One match gives the day, group and match comparisons something to differ in.
    c.addMatch(1, 1, makeMatch(1, -1, -2));
    return c;
}

} // namespace

class TestCompetitionModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newCompetitionDefaults();
    void clearKeepsNameAndDatabase();
    void entryFeeTolerance_data();
    void entryFeeTolerance();
    void everyComparedFieldCounts();
    void copyAndAssignmentOwnTheirMatches();
    void rankingPointsLoadedOnFirstUse();
    void addMatchGrowsDays();
    void addMatchBounds_data();
    void addMatchBounds();
    void addMatchRefusesNumberTwice();
    void nextMatchNumber();
    void locationsPerGroup();
    void organizerContactsOncePerPerson();
    void namesAndTexts();
    void stateIcons();
    void plausibleUuid_data();
    void plausibleUuid();

private:
    std::unique_ptr<TeskDB> m_db;
};

void TestCompetitionModel::init()
{
    m_db.reset(new TeskDB);
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
}

void TestCompetitionModel::cleanup()
{
    m_db.reset();
}

void TestCompetitionModel::newCompetitionDefaults()
{
    TeskCompetition c(m_db.get(), QStringLiteral("  Cup  2026 "));
    // The constructor keeps the name exactly as given; only setName normalises whitespace.
    QCOMPARE(c.name, QStringLiteral("  Cup  2026 "));
    QCOMPARE(c.db, m_db.get());
    QCOMPARE(c.type, 0);
    QCOMPARE(c.state, 1);
    QCOMPARE(c.ID, 0);
    // Even an unsaved competition gets a fresh identifier, and that identifier passes the same
    // plausibility check that setUuid applies.
    QVERIFY(TeskCompetition::isPlausibleUuid(c.uuid.toString()));
    QCOMPARE(c.matchTime(0), 5);
    QCOMPARE(c.matchTime(1), 2);
    QCOMPARE(c.matchTime(2), 5);
    QCOMPARE(c.matchTime(3), 0);
    QCOMPARE(c.discipline, -1);
    QCOMPARE(c.ageClass, -1);
    QCOMPARE(c.rankingPointsId, -1);
    QVERIFY(c.m_matchDays.isEmpty());
    QVERIFY(c.teamIds.isEmpty());
    QCOMPARE(c.entryFee(), 0.0);
    QCOMPARE(c.additionalFee(), 0.0);
}

void TestCompetitionModel::clearKeepsNameAndDatabase()
{
    TeskCompetition c = filledCompetition();
    c.db = m_db.get();
    const QString oldUuid = c.uuid.toString();
    QTest::qSleep(3); // identifiers carry the time in milliseconds
    // clear must reset every compared field except name and db and draw a new identifier. After
    // copying that identifier into a fresh competition, the two must compare equal.
    c.clear();
    QCOMPARE(c.name, QStringLiteral("Bundesliga"));
    QCOMPARE(c.db, m_db.get());
    QVERIFY(c.uuid.toString() != oldUuid);
    TeskCompetition fresh(m_db.get(), QStringLiteral("Bundesliga"));
    fresh.uuid = c.uuid;
    // Equal to a freshly constructed competition means the out-of-competition marks, currency and
    // service parameters are also back at their defaults.
    QVERIFY(c == fresh);
    QVERIFY(c.outOfCompetition.isEmpty());
    QCOMPARE(c.currency(), QString());
    QCOMPARE(c.serviceParams.subdomain, QString());
}

void TestCompetitionModel::entryFeeTolerance_data()
{
    QTest::addColumn<double>("fee");
    QTest::addColumn<bool>("equal");
    // A fee difference of 0.004 is ignored, but 0.02 in either direction is not. The threshold of
    // the comparison lies between the two.
    QTest::newRow("10.004") << 10.004 << true;
    QTest::newRow("10.0") << 10.0 << true;
    QTest::newRow("10.02") << 10.02 << false;
    QTest::newRow("9.98") << 9.98 << false;
}

void TestCompetitionModel::entryFeeTolerance()
{
    QFETCH(double, fee);
    QFETCH(bool, equal);
    TeskCompetition a = filledCompetition();
    TeskCompetition b = a;
    b.setEntryFee(fee, a.currency());
    QCOMPARE(a == b, equal);
}

void TestCompetitionModel::everyComparedFieldCounts()
{
    using Change = std::function<void(TeskCompetition&)>;
    // Each entry changes one compared field on a copy of the baseline. The row label passed to
    // QVERIFY2 names the field if equality missed it.
    const QList<QPair<const char*, Change>> changes = {
        { "type", [](TeskCompetition& c) { c.type = 3; } },
        { "state", [](TeskCompetition& c) { c.state = 3; } },
        { "ID", [](TeskCompetition& c) { c.ID = 5; } },
        { "uuid", [](TeskCompetition& c) { c.uuid = UniqueId(QStringLiteral("OTHER.0123456789")); } },
        { "name", [](TeskCompetition& c) { c.name += QLatin1Char('x'); } },
        { "discipline", [](TeskCompetition& c) { c.discipline = 1; } },
        { "ageClass", [](TeskCompetition& c) { c.ageClass = -6; } },
        { "class", [](TeskCompetition& c) { c.competitionClass.clear(); } },
        { "points", [](TeskCompetition& c) { c.rankingPointsId = 4; } },
        { "nameType", [](TeskCompetition& c) { c.displayNameType = 0; } },
        { "logoType", [](TeskCompetition& c) { c.logoType = 0; } },
        { "regular", [](TeskCompetition& c) { c.regularTime = 8; } },
        { "break", [](TeskCompetition& c) { c.breakTime = 3; } },
        { "injury", [](TeskCompetition& c) { c.injuryTime = 4; } },
        { "teamIds", [](TeskCompetition& c) { c.setTeamId(3, 13); } },
        { "teamNames", [](TeskCompetition& c) { c.setTeamName(1, QStringLiteral("Heim")); } },
        { "out", [](TeskCompetition& c) { c.setOutOfCompetition({ 1 }); } },
        { "responsible", [](TeskCompetition& c) { c.responsible = -2; } },
        { "remark", [](TeskCompetition& c) { c.remark.clear(); } },
        { "footer", [](TeskCompetition& c) { c.footer.clear(); } },
        { "currency", [](TeskCompetition& c) { c.setEntryFee(c.entryFee(), QStringLiteral("CHF")); } },
        { "subdomain", [](TeskCompetition& c) { c.serviceParams.subdomain.clear(); } },
        { "oid", [](TeskCompetition& c) { c.serviceParams.oid.clear(); } },
        { "saison", [](TeskCompetition& c) { c.serviceParams.saison.clear(); } },
        { "days", [](TeskCompetition& c) { c.m_matchDays.append(TeskMatchDay()); } },
        { "day", [](TeskCompetition& c) { c.m_matchDays[0].name = QStringLiteral("Finale"); } },
        { "match", [](TeskCompetition& c) { c.addMatch(1, 1, makeMatch(2, -2, -1)); } },
    };
    const TeskCompetition base = filledCompetition();
    for (const auto& change : changes) {
        TeskCompetition other = base;
        // Checking equality before the change ensures that a failure comes from the change and not
        // from the copy.
        QVERIFY(other == base);
        change.second(other);
        QVERIFY2(!(other == base), change.first);
    }
    // Neither the view switch nor the caches tell of unsaved changes.
    TeskCompetition other = base;
    other.ignoreOutOfCompetition = true;
    other.lastError = QStringLiteral("x");
    other.displayNames.clear();
    other.displayNamesMode = 3;
    // A different database pointer does not make two competitions unequal either.
    other.db = m_db.get();
    QVERIFY(other == base);
}

void TestCompetitionModel::copyAndAssignmentOwnTheirMatches()
{
    const TeskCompetition source = filledCompetition();
    const TeskCompetition copy(source);
    QVERIFY(copy == source);
    QCOMPARE(copy.uuid.toString(), source.uuid.toString());
    // Copying must re-point every match at its new owner. The source's matches must still point at
    // the source.
    QCOMPARE(copy.m_matchDays[0].m_groups[0].m_matchList[0].m_competition, &copy);
    QCOMPARE(source.m_matchDays[0].m_groups[0].m_matchList[0].m_competition, &source);

    TeskCompetition assigned;
    assigned = source;
    QVERIFY(assigned == source);
    QCOMPARE(assigned.m_matchDays[0].m_groups[0].m_matchList[0].m_competition, &assigned);
    // The copy resolves slot names through itself.
    QCOMPARE(assigned.m_matchDays[0].m_groups[0].m_matchList[0].teamName2(), QStringLiteral("Gast (AK)"));
}

void TestCompetitionModel::rankingPointsLoadedOnFirstUse()
{
    TeskRankingPoints system;
    system.setName(QStringLiteral("Bonus"));
    system.setPoints(QStringLiteral("3;2;1;"));
    const int id = system.insert(m_db.get());
    QVERIFY(id > 0);

    TeskCompetition c(m_db.get());
    c.rankingPointsId = id;
    const TeskCompetition copy(c);
    // A copy starts with nothing loaded, even when rankingPointsId is set.
    QCOMPARE(copy.loadedRankingPointsId, 0);
    // rankingPoints is non-const because the first call loads the system and records its id; the
    // const_cast reaches it on the const copy.
    TeskCompetition& loaded = const_cast<TeskCompetition&>(copy);
    QCOMPARE(loaded.rankingPoints()->name(), QStringLiteral("Bonus"));
    QCOMPARE(loaded.loadedRankingPointsId, id);
    // "3;2;1;" parses into three values; the trailing separator adds no entry.
    QCOMPARE(loaded.rankingPoints()->points(), QList<int>({ 3, 2, 1 }));

    // Changing rankingPointsId makes the next call load again. An id that is not stored yields an
    // unnamed system, but the id is still recorded.
    loaded.rankingPointsId = id + 100;
    QVERIFY(loaded.rankingPoints()->name().isEmpty());
    QCOMPARE(loaded.loadedRankingPointsId, id + 100);
}

void TestCompetitionModel::addMatchGrowsDays()
{
    TeskCompetition c;
    // Day 0 is refused before anything is created.
    QVERIFY(!c.addMatch(0, 1, makeMatch(1, -1, -2)));
    QVERIFY(c.m_matchDays.isEmpty());

    // This match is refused for its team reference 0, yet the three days have already been
    // created. Only an out-of-range day or group leaves the days untouched.
    QVERIFY(!c.addMatch(3, 1, makeMatch(1, 0, -2)));
    QCOMPARE(c.m_matchDays.size(), 3);

    QVERIFY(c.addMatch(3, 1, makeMatch(4, -1, -2)));
    QCOMPARE(c.m_matchDays.size(), 3);
    QCOMPARE(c.m_matchDays[2].groupCount(), 1);
    const TeskMatch& added = c.m_matchDays[2].m_groups[0].m_matchList.at(0);
    QCOMPARE(added.m_number, 4);
    QCOMPARE(added.m_competition, &c);
    // Days that are created without a match of their own get no groups.
    QCOMPARE(c.m_matchDays[0].groupCount(), 0);
}

void TestCompetitionModel::addMatchBounds_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("added");
    // The largest accepted day and group number is 999. The int maximum is refused without any
    // attempt to grow that far.
    const int huge = std::numeric_limits<int>::max();
    QTest::newRow("day 999, group 999") << 999 << 999 << true;
    QTest::newRow("day 1000") << 1000 << 1 << false;
    QTest::newRow("largest day") << huge << 1 << false;
    QTest::newRow("group 1000") << 1 << 1000 << false;
    QTest::newRow("largest group") << 1 << huge << false;
    QTest::newRow("group 0") << 1 << 0 << false;
}

// Missing days and groups are created up to the numbers given: a refused
// number creates none.
void TestCompetitionModel::addMatchBounds()
{
    QFETCH(int, day);
    QFETCH(int, group);
    QFETCH(bool, added);
    TeskCompetition c;
    QCOMPARE(c.addMatch(day, group, makeMatch(5, -1, -2)), added);
    // On success there are exactly day days, and the last one has exactly group groups.
    QCOMPARE(c.m_matchDays.size(), added ? day : 0);
    if (added)
        QCOMPARE(c.m_matchDays.last().groupCount(), group);
}

void TestCompetitionModel::addMatchRefusesNumberTwice()
{
    TeskCompetition c;
    QVERIFY(c.addMatch(1, 1, makeMatch(7, -1, -2)));
    // In the same group, another group of the day, another day.
    QVERIFY(!c.addMatch(1, 1, makeMatch(7, -3, -4)));
    QVERIFY(!c.addMatch(1, 2, makeMatch(7, -3, -4)));
    QVERIFY(!c.addMatch(2, 1, makeMatch(7, -3, -4)));
    QCOMPARE(c.m_matchDays.size(), 1);
    QCOMPARE(c.m_matchDays[0].groupCount(), 1);
    QVERIFY(c.hasMatch(7));
    QVERIFY(!c.hasMatch(8));
    QVERIFY(c.addMatch(2, 1, makeMatch(8, -3, -4)));

    // A day on its own refuses a number of any of its groups.
    TeskMatchDay day;
    QVERIFY(day.addMatch(1, makeMatch(3, -1, -2)));
    QVERIFY(!day.addMatch(2, makeMatch(3, -1, -2)));
    QCOMPARE(day.groupCount(), 1);

    // The highest number leaves room for the next one.
    QVERIFY(c.addMatch(2, 1, makeMatch(99999, -1, -2)));
    // 99999 plus one gives 100000, and addMatch refuses that number, so 99999 is the last match
    // number that can be used.
    QCOMPARE(c.nextMatchNumber(), 100000);
    QVERIFY(!c.addMatch(2, 1, makeMatch(c.nextMatchNumber(), -1, -2)));
}

void TestCompetitionModel::nextMatchNumber()
{
    TeskCompetition c;
    // With no matches, or only empty days, the next number is 1.
    QCOMPARE(c.nextMatchNumber(), 1);
    c.m_matchDays.resize(2);
    QCOMPARE(c.nextMatchNumber(), 1);
    c.addMatch(1, 2, makeMatch(9, -1, -2));
    c.addMatch(2, 1, makeMatch(4, -1, -2));
    // The highest number wins, whatever the order of adding: 9 and 4 give 10.
    QCOMPARE(c.nextMatchNumber(), 10);
}

void TestCompetitionModel::locationsPerGroup()
{
    TeskLocationData venue;
    venue.setName(QStringLiteral("Sporthalle Nord"));
    venue.setCity(QStringLiteral("Kassel"));
    const int id = m_db->insertLocation(venue);
    QVERIFY(id > 0);

    TeskCompetition c(m_db.get());
    c.addMatch(1, 1, makeMatch(1, -1, -2));
    c.addMatch(1, 2, makeMatch(2, -1, -2));
    c.addMatch(2, 1, makeMatch(3, -1, -2));
    // Groups without a location add nothing.
    QVERIFY(c.locations().isEmpty());
    c.m_matchDays[0].m_groups[0].location = id;
    c.m_matchDays[1].m_groups[0].location = id;
    const GemoDBList<TeskLocationData> venues = c.locations();
    // Every group with a location adds its record in day and group order, so one venue used by two
    // groups appears twice.
    QCOMPARE(venues.size(), 2);
    QCOMPARE(venues.at(0).name, QStringLiteral("Sporthalle Nord"));
    QCOMPARE(venues.at(1).id, id);
}

void TestCompetitionModel::organizerContactsOncePerPerson()
{
    int clubs[2];
    const char* names[2] = { "Nord", "Süd" };
    for (int i = 0; i < 2; ++i) {
        Club club;
        club.setName(QStringLiteral("RV %1").arg(QString::fromUtf8(names[i])));
        club.contact.setFirstName(QStringLiteral("Karl"));
        club.contact.setLastName(QString::fromUtf8(names[i]));
        clubs[i] = m_db->insertVerein(club);
        QVERIFY(clubs[i] > 0);
    }
    TeskCompetition c(m_db.get());
    for (int i = 1; i <= 4; ++i)
        c.addMatch((i + 1) / 2, 2 - i % 2, makeMatch(i, -1, -2));
    // A negative location refers to a club by its negated id. The organizer contacts come from
    // those clubs.
    c.m_matchDays[0].m_groups[0].location = -clubs[0];
    c.m_matchDays[0].m_groups[1].location = -clubs[0];
    c.m_matchDays[1].m_groups[0].location = -9999; // club record missing
    c.m_matchDays[1].m_groups[1].location = -clubs[1];
    const GemoDBList<Athlete> contacts = c.organizerContacts();
    // Club Nord is used twice but yields one contact. The group whose club is not found adds none.
    QCOMPARE(contacts.size(), 2);
    QCOMPARE(contacts.at(0).lastName, QStringLiteral("Nord"));
    QCOMPARE(contacts.at(1).lastName, QString::fromUtf8("Süd"));
}

void TestCompetitionModel::namesAndTexts()
{
    TeskCompetition c;
    c.setName(QStringLiteral("  Deutsche \t Meisterschaft  "));
    // setName trims the ends and collapses inner runs of spaces and tabs to a single space.
    QCOMPARE(c.name, QStringLiteral("Deutsche Meisterschaft"));
    QCOMPARE(TeskCompetition::typeText(1), QStringLiteral("Liga"));
    QCOMPARE(TeskCompetition::typeText(3), QStringLiteral("Vor- und Finalrunde"));
    QCOMPARE(TeskCompetition::typeText(4), QStringLiteral("WorldCup"));
    // Type 0, the default, has no text and falls back to "unbekannt"; state 1, the default, reads
    // "Vorlage".
    QCOMPARE(c.typeName(), QStringLiteral("unbekannt"));
    QCOMPARE(c.stateName(), QStringLiteral("Vorlage"));
    QCOMPARE(TeskCompetition::stateText(3), QStringLiteral("aktuell"));
    QCOMPARE(TeskCompetition::stateText(4), QStringLiteral("beendet"));
    QCOMPARE(TeskCompetition::stateText(0), QStringLiteral("unbekannt"));

    c.ID = 12;
    const QString old = c.uuid.toString();
    QTest::qSleep(3);
    // resetId drops the database id and draws a new identifier. The sleep makes the new identifier
    // differ in time from the old one.
    QVERIFY(c.resetId());
    QCOMPARE(c.ID, 0);
    QVERIFY(c.uuid.toString() != old);
}

void TestCompetitionModel::stateIcons()
{
    // States 1 and 5 have no icon. State 2 has a larger icon than states 3 and 4, and states 3 and
    // 4 have different icons.
    QVERIFY(TeskCompetition::stateIcon(1).isNull());
    QVERIFY(TeskCompetition::stateIcon(5).isNull());
    QCOMPARE(TeskCompetition::stateIcon(2).size(), QSize(48, 48));
    QCOMPARE(TeskCompetition::stateIcon(3).size(), QSize(32, 32));
    QCOMPARE(TeskCompetition::stateIcon(4).size(), QSize(32, 32));
    QVERIFY(TeskCompetition::stateIcon(3) != TeskCompetition::stateIcon(4));
}

void TestCompetitionModel::plausibleUuid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("plausible");
    // Identifiers made by UniqueId::create are accepted. A host part with a dash and underscore is
    // accepted too, while too short, too long, blank-containing and quote, apostrophe or
    // semicolon-containing texts are refused.
    QTest::newRow("made here") << UniqueId::create() << true;
    QTest::newRow("host with dash") << QStringLiteral("pc-halle_2.18C2F3A4B5D") << true;
    QTest::newRow("short") << QStringLiteral("PC7.18C2F") << false;
    QTest::newRow("quote") << QStringLiteral("PC7.18C2F\" OR 1=1 --") << false;
    QTest::newRow("apostrophe") << QStringLiteral("PC7.18C2F3A4'B5D") << false;
    QTest::newRow("semicolon") << QStringLiteral("PC7.18C2F3A4;DROP") << false;
    QTest::newRow("blank") << QStringLiteral("PC 7.18C2F3A4B5D") << false;
    QTest::newRow("too long") << QString(129, QLatin1Char('A')) << false;
}

void TestCompetitionModel::plausibleUuid()
{
    QFETCH(QString, text);
    QFETCH(bool, plausible);
    QCOMPARE(TeskCompetition::isPlausibleUuid(text), plausible);
    TeskCompetition c;
    // setUuid reports whether it took the text. On refusal it keeps a plausible identifier that
    // differs from the refused text.
    QCOMPARE(c.setUuid(text), plausible);
    if (plausible)
        QCOMPARE(c.uuid.toString(), text);
    else
        QVERIFY(TeskCompetition::isPlausibleUuid(c.uuid.toString()) && c.uuid.toString() != text);
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestCompetitionModel>(argc, argv);
}

#include "test_competition_model.moc"
