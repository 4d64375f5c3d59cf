// Venues, card reasons and ranking-point systems on real database files:
// row statements, filters, defaults, upgrades, and stores through the
// application database whose signals come once and only on success.

#include "appdbfixture.h"
#include "testmain.h"

#include "admin/ui/tesklocationselector.h"
#include "competition/teskcardreason.h"
#include "competition/tesklocationdata.h"
#include "competition/teskrankingpoints.h"

#include <QSignalSpy>

namespace {

// Drives one TeskDB through QtTest slots, reopening it on a new file in init() before every slot,
// so each slot starts from the seeded defaults: 14 card reasons and 12 ranking-point systems.
// Venue slots build records with makeVenue, store them and compare stored ids through venueIds.
// The stored ids come back in insertion order. Card-reason and ranking-point slots check each
// record on its own first, then through the database and its signal spies. Slots that call
// unlockWrite(nullptr) leave writes refused for the rest of that slot only, because the next
// init() opens a new file.
TeskLocationData makeVenue(int club, const QString& name, const QString& city, const QString& street = QString())
{
    TeskLocationData venue;
    venue.setClub(club);
    venue.setName(name);
    venue.setCity(city);
    venue.setStreet(street);
    return venue;
}

// Keeps the order of the list, so a comparison with a literal list also checks the order the query
// returned.
QList<int> venueIds(const GemoDBList<TeskLocationData>& venues)
{
    QList<int> out;
    for (const TeskLocationData& venue : venues)
        out << venue.id;
    return out;
}

} // namespace

// Every private slot is a test case. Each one depends on init() having replaced m_db with a
// freshly seeded file.
class TestRecords : public QObject
{
    Q_OBJECT

private:
    // Shared by all slots. It is closed and reopened per test, so ids and row counts start the
    // same in every slot.
    TeskDB m_db;

private slots:
    void init()
    {
        // Closing first releases the previous slot's file before a new one is opened on the same
        // member.
        m_db.close();
        QVERIFY(m_db.open(appdb::freshPath(QStringLiteral("records")), false));
    }

    // --- venues -------------------------------------------------------------

    void venueValidation()
    {
        // With no city and no street, validation reports flags 4 | 8.
        TeskLocationData venue = makeVenue(4, QStringLiteral("Halle"), QString());
        QVERIFY(!venue.validate());
        QCOMPARE(venue.errorFlags, 4 | 8);
        // A club of 0 adds flag 1 to the two already set.
        venue.setClub(0);
        QVERIFY(!venue.validate());
        QCOMPARE(venue.errorFlags, 1 | 4 | 8);
        venue = makeVenue(4, QStringLiteral(" Halle   Nord "), QStringLiteral("Ort"), QStringLiteral("Weg 1"));
        // Validation also collapses runs of whitespace in the name and trims it, giving "Halle
        // Nord".
        QVERIFY(venue.validate());
        QCOMPARE(venue.name, QStringLiteral("Halle Nord"));
    }

    void venueStatementAndStore()
    {
        TeskLocationData venue = makeVenue(3, QStringLiteral("Halle; Nord"), QStringLiteral("Köln"),
                                           QStringLiteral("Ring \"5\""));
        venue.setCode(QStringLiteral("50667"));
        venue.setPhone(QStringLiteral("0221 1"));
        // In the statement, ';' becomes ',' and double quotes become single quotes. The id is NULL
        // so the table assigns one, and the columns follow the order club, name, code, city,
        // street, phone.
        QCOMPARE(venue.insertSql(),
                 QStringLiteral("INSERT OR REPLACE INTO TeskLocation VALUES ( NULL, 3 , \"Halle, Nord\", "
                                "\"50667\", \"Köln\", \"Ring '5'\", \"0221 1\" );"));
        QSignalSpy changed(&m_db, SIGNAL(signalLocationChanged(int)));
        QSignalSpy removed(&m_db, SIGNAL(signalLocationRemoved(int)));
        // A successful insert returns the new id and writes it back into venue.id, which the reads
        // below rely on.
        QVERIFY(m_db.insertLocation(venue) > 0);
        QCOMPARE(changed.count(), 1);
        TeskLocationData read;
        QVERIFY(m_db.getLocation(read, venue.id));
        QCOMPARE(read.name, QStringLiteral("Halle, Nord"));
        QCOMPARE(read.street, QStringLiteral("Ring '5'"));
        QCOMPARE(read.code, QStringLiteral("50667"));
        QCOMPARE(read.city, QStringLiteral("Köln"));
        QCOMPARE(read.phone, QStringLiteral("0221 1"));
        QCOMPARE(read.club, 3);

        read.setPhone(QStringLiteral("0221 2"));
        QVERIFY(m_db.updateLocation(read));
        QCOMPARE(changed.count(), 2);
        // The signal's argument is the id of the venue that changed.
        QCOMPARE(changed.at(1).at(0).toInt(), venue.id);

        TeskLocationData fresh;
        // A record with id 0 cannot be updated. The error text starts with the method name, and no
        // change signal follows.
        QVERIFY(!m_db.updateLocation(fresh));
        QVERIFY(m_db.lastError().startsWith(QStringLiteral("updateLocation(): ")));
        QVERIFY(!m_db.removeLocation(0));
        // Removing id 0 fails with the shared error text for code 9 and emits nothing.
        QCOMPARE(m_db.lastError(), GemoDB::errorText(9));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(removed.count(), 0);

        QVERIFY(m_db.removeLocation(venue.id));
        QCOMPARE(removed.count(), 1);
        TeskLocationData gone = read;
        // A failed read returns false and leaves the target as it was, so the phone still shows
        // the last update.
        QVERIFY(!m_db.getLocation(gone, venue.id));
        QCOMPARE(gone.phone, QStringLiteral("0221 2")); // left untouched

        // After this call the database refuses writes: the insert below returns -1 and emits no
        // change signal.
        m_db.unlockWrite(nullptr);
        TeskLocationData locked = makeVenue(3, QStringLiteral("Zu"), QStringLiteral("Ort"));
        QCOMPARE(m_db.insertLocation(locked), -1);
        QCOMPARE(changed.count(), 2);
    }

    void venueFilters()
    {
        TeskLocationData a = makeVenue(3, QStringLiteral("Halle A"), QStringLiteral("X"));
        TeskLocationData b = makeVenue(3, QStringLiteral("Halle \"B\""), QStringLiteral("X"));
        TeskLocationData c = makeVenue(5, QStringLiteral("Halle A"), QStringLiteral("Y"));
        for (TeskLocationData* venue : {&a, &b, &c})
            QVERIFY(m_db.insertLocation(*venue) > 0);
        GemoDBList<TeskLocationData> found;
        TeskLocationData filter;
        filter.id = a.id;
        // When an id is set, the other filter fields are ignored, so club 5 does not exclude venue
        // a.
        filter.club = 5; // the id alone counts
        QVERIFY(m_db.getLocations(found, &filter));
        QCOMPARE(venueIds(found), QList<int>({a.id}));
        filter = makeVenue(3, QStringLiteral("Halle A"), QString());
        QVERIFY(m_db.getLocations(found, &filter));
        QCOMPARE(venueIds(found), QList<int>({a.id}));
        // A club of 0 and empty strings act as wildcards. Only the name restricts this query,
        // which matches a and c across two clubs.
        filter = makeVenue(0, QStringLiteral("Halle A"), QString());
        QVERIFY(m_db.getLocations(found, &filter));
        QCOMPARE(venueIds(found), QList<int>({a.id, c.id}));
        filter = makeVenue(3, QString(), QString());
        QVERIFY(m_db.getLocations(found, &filter));
        QCOMPARE(venueIds(found), QList<int>({a.id, b.id}));
        // A null filter returns every stored venue.
        QVERIFY(m_db.getLocations(found, nullptr));
        QCOMPARE(found.size(), 3);
        // A name with quotes is a value and finds the venue stored with it.
        filter = makeVenue(0, QStringLiteral("Halle \"B\""), QString());
        QVERIFY(m_db.getLocations(found, &filter));
        QCOMPARE(venueIds(found), QList<int>({b.id}));
        // A name shaped like SQL is matched literally, so it finds no row instead of every row.
        filter = makeVenue(0, QStringLiteral("x' OR '1'='1"), QString());
        QVERIFY(m_db.getLocations(found, &filter));
        QVERIFY(found.isEmpty());
    }

    void venueComparisons()
    {
        // Similarity ignores case and the trailing number in the name, but it requires the same
        // club, as the next check shows.
        QVERIFY(makeVenue(3, QStringLiteral("Halle Nord"), QStringLiteral("Köln"))
                    .isSimilar(makeVenue(3, QStringLiteral("halle nord 2"), QStringLiteral("Köln"))));
        QVERIFY(!makeVenue(3, QStringLiteral("Halle Nord"), QStringLiteral("Köln"))
                     .isSimilar(makeVenue(4, QStringLiteral("Halle Nord"), QStringLiteral("Köln"))));
        // Sameness ignores case in name, city and street and accepts "ringstr. 5a" for "Ringstr.
        // 5", but a name differing by " 2" is not the same.
        QVERIFY(makeVenue(3, QStringLiteral("Halle"), QStringLiteral("KÖLN"), QStringLiteral("Ringstr. 5"))
                    .isSame(makeVenue(3, QStringLiteral("halle"), QStringLiteral("köln"), QStringLiteral("ringstr. 5a"))));
        QVERIFY(!makeVenue(3, QStringLiteral("Halle"), QStringLiteral("Köln"), QStringLiteral("Ringstr. 5"))
                     .isSame(makeVenue(3, QStringLiteral("Halle 2"), QStringLiteral("Köln"), QStringLiteral("Ringstr. 5"))));
        TeskLocationData a = makeVenue(3, QStringLiteral("Halle"), QStringLiteral("Köln"));
        TeskLocationData b = a;
        QVERIFY(a == b);
        // Equality compares every field, so a phone alone makes the copies differ.
        b.setPhone(QStringLiteral("1"));
        QVERIFY(a != b);
    }

    void venueMerge()
    {
        TeskLocationData stored = makeVenue(3, QStringLiteral("Halle Nord"), QStringLiteral("Köln"), QStringLiteral("Weg 1"));
        TeskLocationData imported = makeVenue(3, QStringLiteral("Halle Nord"), QStringLiteral("Köln"), QStringLiteral("Weg <2>"));
        imported.setPhone(QStringLiteral("0221"));
        QString changes;
        // Without overwrite, merge fills the empty phone but keeps the differing street. It
        // reports the street conflict as one HTML line with the new value escaped.
        QVERIFY(stored.merge(imported, false, &changes));
        QCOMPARE(stored.phone, QStringLiteral("0221"));
        QCOMPARE(stored.street, QStringLiteral("Weg 1"));
        QCOMPARE(changes, QStringLiteral("<b>Street:</b>  Weg 1 --> Weg &lt;2&gt;<br>\n"));

        // With overwrite the imported street replaces the stored one, and a null change text is
        // accepted.
        QVERIFY(stored.merge(imported, true, nullptr));
        QCOMPARE(stored.street, QStringLiteral("Weg <2>"));

        TeskLocationData foreign = makeVenue(4, QStringLiteral("Halle Nord"), QStringLiteral("Köln"), QStringLiteral("Neu"));
        const TeskLocationData before = stored;
        // A venue of another club is refused, and the stored record stays exactly as before.
        QVERIFY(!stored.merge(foreign, true, &changes));
        QVERIFY(stored == before);
    }

    void venueSelector()
    {
        TeskLocationData a = makeVenue(3, QStringLiteral("Halle A"), QStringLiteral("X"));
        TeskLocationData b = makeVenue(5, QStringLiteral("Halle B"), QStringLiteral("Y"));
        QVERIFY(m_db.insertLocation(a) > 0);
        QVERIFY(m_db.insertLocation(b) > 0);
        auto entries = [](const GemoDBSelector& selector) {
            QStringList out;
            for (const GemoDBString& entry : selector.entryList())
                out << QStringLiteral("%1:%2").arg(entry.text).arg(entry.id);
            return out;
        };
        // Club 3 limits the list to that club's venues, while 0 lists all. Each list ends with an
        // empty entry carrying id 0.
        TeskLocationSelector one(nullptr, &m_db, 3);
        TeskLocationSelector all(nullptr, &m_db, 0);
        QCOMPARE(entries(one), QStringList({QStringLiteral("Halle A:%1").arg(a.id), QStringLiteral(":0")}));
        QCOMPARE(entries(all), QStringList({QStringLiteral("Halle A:%1").arg(a.id),
                                            QStringLiteral("Halle B:%1").arg(b.id), QStringLiteral(":0")}));
        // A venue stored or removed elsewhere shows at once.
        TeskLocationData c = makeVenue(3, QStringLiteral("Halle C"), QStringLiteral("X"));
        QVERIFY(m_db.insertLocation(c) > 0);
        // The selector follows the database's signals, so the new venue c appears without a
        // reload: a, c and the empty entry.
        QCOMPARE(entries(one).size(), 3);
        QVERIFY(m_db.removeLocation(a.id));
        QCOMPARE(entries(one), QStringList({QStringLiteral("Halle C:%1").arg(c.id), QStringLiteral(":0")}));
        // Switching the club rebuilds the list from the database for club 5.
        one.setSingleClub(5);
        QCOMPARE(entries(one), QStringList({QStringLiteral("Halle B:%1").arg(b.id), QStringLiteral(":0")}));
    }

    // --- card reasons ---------------------------------------------------------

    void cardReasonDefaults()
    {
        GemoDBList<TeskCardReason> reasons;
        QVERIFY(m_db.getCardReasonsByType(reasons, 3));
        // A fresh file is seeded with 14 reasons, 4 of them of type 3. Type 0 selects all of them.
        QCOMPARE(reasons.size(), 4);
        for (const TeskCardReason& reason : reasons)
            QCOMPARE(reason.type, 3);
        QVERIFY(m_db.getCardReasonsByType(reasons, 0));
        QCOMPARE(reasons.size(), 14);
        // The texts are stored untranslated, umlauts included.
        QCOMPARE(reasons.at(11).text, QStringLiteral("Tätlichkeit gegen Spieler"));
        // Creating the table again on a seeded file adds no duplicate defaults, so the count stays
        // at 14.
        QVERIFY(TeskCardReason::createTable(&m_db));
        QCOMPARE(m_db.count("CardReason"), 14);
    }

    void cardReasonRecord()
    {
        // The constructor keeps type 7 as given, but such a reason is not valid.
        TeskCardReason odd(7);
        QCOMPARE(odd.type, 7);
        QVERIFY(!odd.isValid());
        odd.setType(2);
        QCOMPARE(odd.type, 2);
        // setType rejects 7 and keeps the previous type 2.
        odd.setType(7);
        QCOMPARE(odd.type, 2);
        odd.setText(QStringLiteral("  zu   spät  "));
        QCOMPARE(odd.text, QStringLiteral("zu spät"));
        // Validity needs text, and the type is now 2 after the constructor's out-of-range 7 was
        // replaced.
        QVERIFY(odd.isValid());
        QCOMPARE(odd.typeName(), QStringLiteral("gelb-rote Karte"));
        QCOMPARE(TeskCardReason(1).typeName(), QStringLiteral("gelbe Karte"));
        QCOMPARE(TeskCardReason(3).typeName(), QStringLiteral("rote Karte"));
        // Type 5 has no name, so an empty string comes back.
        QCOMPARE(TeskCardReason(5).typeName(), QString());

        odd.id = 12;
        // Unlike the venue statement, this one carries the record's own id instead of NULL.
        QCOMPARE(odd.statement(), QStringLiteral("INSERT OR REPLACE INTO CardReason VALUES ( 12, 2 , \"zu spät\" );"));
        TeskCardReason copy(odd);
        // Copying does not carry over the statement buffer, and equality ignores it.
        QVERIFY(copy.sql.isEmpty());
        QVERIFY(copy == odd);
        TeskCardReason assigned;
        assigned.sql = QStringLiteral("keep");
        assigned = odd;
        // Assignment copies the fields but leaves the target's own statement buffer in place.
        QCOMPARE(assigned.sql, QStringLiteral("keep"));
        QCOMPARE(assigned.id, 12);
        // clear() resets text and id but keeps the type.
        odd.clear();
        QCOMPARE(odd.type, 2);
        QVERIFY(odd.text.isEmpty());
        QCOMPARE(odd.id, 0);
    }

    void cardReasonStore()
    {
        QList<TeskCardReason> changedReasons;
        // A lambda collects the whole record sent with each change, so the text and the new id can
        // be checked, not only a count.
        connect(&m_db, &TeskDB::signalCardReasonChanged, this,
                [&](const TeskCardReason& reason) { changedReasons << reason; });
        QSignalSpy removed(&m_db, SIGNAL(signalCardReasonRemoved(int)));

        TeskCardReason reason(3);
        reason.setText(QStringLiteral("Spucken; Treten"));
        // A preset id is ignored on insert. The row still gets a new id past the 14 seeded ones.
        reason.id = 3; // a new row all the same
        const int id = m_db.insertCardReason(reason);
        QVERIFY(id > 14);
        QCOMPARE(changedReasons.size(), 1);
        QCOMPARE(changedReasons.first().id, id);

        TeskCardReason read(1);
        QVERIFY(m_db.getCardReason(read, id));
        // As with venues, ';' in the text is stored as ','.
        QCOMPARE(read.text, QStringLiteral("Spucken, Treten"));
        QCOMPARE(read.type, 3);
        TeskCardReason untouched(1);
        untouched.setText(QStringLiteral("bleibt"));
        // Neither id 0 nor a missing id changes the target's text or type.
        QVERIFY(!m_db.getCardReason(untouched, 0));
        QVERIFY(!m_db.getCardReason(untouched, 999));
        QCOMPARE(untouched.text, QStringLiteral("bleibt"));
        QCOMPARE(untouched.type, 1);

        read.setText(QStringLiteral("Spucken"));
        QVERIFY(m_db.updateCardReason(read));
        QCOMPARE(changedReasons.size(), 2);
        QCOMPARE(changedReasons.last().text, QStringLiteral("Spucken"));

        TeskCardReason fresh(1);
        QVERIFY(!m_db.updateCardReason(fresh));
        // The error text here is exactly the method-name prefix followed by the shared text for
        // code 9.
        QCOMPARE(m_db.lastError(), QStringLiteral("updateCardReason(): ") + GemoDB::errorText(9));
        QVERIFY(!m_db.removeCardReason(0));
        QCOMPARE(changedReasons.size(), 2);
        QCOMPARE(removed.count(), 0);
        QVERIFY(m_db.removeCardReason(id));
        QCOMPARE(removed.count(), 1);
        // Removing the one added reason brings the table back to its seeded 14 rows.
        QCOMPARE(m_db.count("CardReason"), 14);
    }

    // --- ranking-point systems ------------------------------------------------

    void pointsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("values");
        // Empty parts between separators are skipped, and a trailing ';' makes no extra entry.
        QTest::newRow("doubled separator") << "3;;2;1" << QList<int>({3, 2, 1});
        QTest::newRow("final separator") << "3;2;1;" << QList<int>({3, 2, 1});
        QTest::newRow("no final separator") << "3;2;1" << QList<int>({3, 2, 1});
        // A part that is not a number becomes 0 but still takes its place in the list.
        QTest::newRow("not a number") << "x;2" << QList<int>({0, 2});
        QTest::newRow("empty") << "" << QList<int>();
    }

    void pointsText()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, values);
        TeskRankingPoints system;
        system.setPoints(text);
        QCOMPARE(system.points(), values);
        system.setName(QStringLiteral("  Neue   Wertung "));
        QCOMPARE(system.name(), QStringLiteral("Neue Wertung"));
        // A system is valid exactly when it has at least one point value; the name does not decide
        // it.
        QCOMPARE(system.isValid(), !values.isEmpty());
    }

    void rankingPointsRecord()
    {
        TeskRankingPoints system;
        system.setPoints(QStringLiteral("60;55;1"));
        // The text form always ends each value with ';', also after the last one.
        QCOMPARE(system.pointsText(), QStringLiteral("60;55;1;"));
        system.setName(QStringLiteral("Cup \"A\""));
        system.setType(1);
        // Double quotes in the name become single quotes. The id is NULL, and the type is the last
        // column.
        QCOMPARE(system.sqlText(),
                 QStringLiteral("INSERT OR REPLACE INTO RankingPoints VALUES ( NULL, \"Cup 'A'\", \"60;55;1;\", 1 );"));
        TeskRankingPoints other = system;
        other.sqlText(); // the statement text takes no part
        QVERIFY(other == system);
        other.setPoints(QStringLiteral("55;60;1"));
        // The order of the values matters to equality.
        QVERIFY(other != system);
        other.clear();
        QVERIFY(other.name().isEmpty());
        QVERIFY(other.points().isEmpty());
        QCOMPARE(other.type(), 0);
        QCOMPARE(other.id(), 0);
    }

    void rankingPointsStore()
    {
        QSignalSpy changed(&m_db, SIGNAL(signalRankingPointsChanged(int)));
        QSignalSpy removed(&m_db, SIGNAL(signalRankingPointsRemoved(int)));
        TeskRankingPoints system;
        system.setName(QStringLiteral("Test"));
        system.setPoints(QStringLiteral("3;2;1"));
        system.setId(7);
        const int id = system.insert(&m_db);
        // The preset id 7 is ignored. With the 12 seeded systems in a fresh file, the next id is
        // 13.
        QCOMPARE(id, 13);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 13);

        TeskRankingPoints read;
        // readRankingPoints is a free function taking the database first. A successful read gives
        // a record equal to the one inserted.
        QVERIFY(readRankingPoints(&m_db, read, id));
        QVERIFY(read == system);
        TeskRankingPoints untouched;
        untouched.setName(QStringLiteral("bleibt"));
        QVERIFY(!readRankingPoints(&m_db, untouched, 99));
        QVERIFY(!readRankingPoints(&m_db, untouched, 0));
        // Failed reads for ids 99 and 0 leave the target's name as it was.
        QCOMPARE(untouched.name(), QStringLiteral("bleibt"));

        read.setType(1);
        QVERIFY(read.update(&m_db));
        QCOMPARE(changed.count(), 2);

        TeskRankingPoints fresh;
        // An unsaved system with id 0 cannot be updated, and removing id 0 fails; neither emits a
        // signal.
        QVERIFY(!fresh.update(&m_db));
        QVERIFY(!TeskRankingPoints::remove(&m_db, 0));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(removed.count(), 0);

        // A failed statement is no change: nothing is announced.
        m_db.unlockWrite(nullptr);
        QCOMPARE(system.insert(&m_db), -1);
        QVERIFY(!read.update(&m_db));
        // With writes refused, insert, update and remove all fail and none of them emits a signal.
        QVERIFY(!TeskRankingPoints::remove(&m_db, id));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(removed.count(), 0);
    }

    void rankingPointsRemove()
    {
        QSignalSpy removed(&m_db, SIGNAL(signalRankingPointsRemoved(int)));
        // Id 12 is the highest seeded system, and removing it leaves 11 rows.
        QVERIFY(TeskRankingPoints::remove(&m_db, 12));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 12);
        QCOMPARE(m_db.count("RankingPoints"), 11);
    }

    void rankingPointsUpgrade()
    {
        appdb::LogCapture quiet;
        // On a table that already has the current columns, the upgrade succeeds without logging an
        // alteration.
        QVERIFY(TeskRankingPoints::upgradeTable(&m_db));
        QVERIFY(!quiet.contains(QStringLiteral("ALTER DB update RankingPoints")));

        // Replaces the table with one lacking the type column and holding one old row.
        QVERIFY(m_db.exec("DROP TABLE RankingPoints; CREATE TABLE RankingPoints ( ID INTEGER PRIMARY KEY,"
                          "name VARCHAR(128),points VARCHAR(128) ) ;"
                          "INSERT INTO RankingPoints VALUES ( 1, \"Alt\", \"2;1;\" );"));
        GemoDBList<TeskRankingPoints> systems;
        QVERIFY(TeskRankingPoints::select(&m_db, systems, nullptr));
        QCOMPARE(systems.size(), 1);
        // Selecting from the old layout still works and gives type 0 for the missing column.
        QCOMPARE(systems.first().type(), 0);
        appdb::LogCapture log;
        QVERIFY(TeskRankingPoints::upgradeTable(&m_db));
        // This time the upgrade logs the alteration and adds the type column. The old row keeps
        // its name and reads type 0.
        QVERIFY(log.contains(QStringLiteral("ALTER DB update RankingPoints")));
        QVERIFY(appdb::columns(m_db, "RankingPoints").contains(QStringLiteral("type")));
        QVERIFY(TeskRankingPoints::select(&m_db, systems, nullptr));
        QCOMPARE(systems.first().type(), 0);
        QCOMPARE(systems.first().name(), QStringLiteral("Alt"));
    }
};

// Hands the test class to the shared runner, which returns the QtTest exit status.
int main(int argc, char** argv) { return testsupport::runTest<TestRecords>(argc, argv); }
#include "test_appdb_records.moc"
