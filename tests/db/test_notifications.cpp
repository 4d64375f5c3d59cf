// Change notifications of the databases and transaction guards: raised at
// once outside a guard, after the outermost commit inside one (so that a
// listener reads stored data), never after a rollback.

#include "testmain.h"

#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodb.h"
#include "db/transactionguard.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QScopeGuard>
#include <QSignalSpy>

#include <functional>

namespace {

// Builds the file path in the current directory with the .ldb suffix and deletes any file already
// there, so every test run opens an empty database. The result of the removal is ignored, so a
// missing file is no problem.
QString dbPath(const QString& name)
{
    const QString path = QDir::current().absoluteFilePath(name + QStringLiteral(".ldb"));
    QFile::remove(path);
    return path;
}

// The four kinds of store that guardedStore runs. Only CompetitionRemoval needs a committed row
// beforehand, which prepare inserts; the other three create their own record.
enum class Store { Club, Team, RankingPoints, CompetitionRemoval };

// One notification as a listener received it, with what a second
// connection could see of the record at that moment.
struct Received
{
    // Short name of the signal that was received: "club", "team", "points" or "removed".
    // receivedNames compares these in order of arrival.
    QString what;
    // The id the notification carried. The tests compare it with the id the store returned.
    int id;
    // For a change signal, whether the reader connection already saw exactly one row with this id.
    // For a removal, whether the row was already gone. False means the listener ran before the
    // data was committed.
    bool storedAtReceipt;
};

} // namespace

// Lets QTest::addColumn<Store> and QFETCH carry the enum in data rows. The macro has to sit at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(Store)

class TestNotifications : public QObject
{
    Q_OBJECT

private:
    // The writing connection whose signals are under test. init replaces it for every test
    // function and data row.
    std::unique_ptr<TeskDB> m_db;
    // Another connection to the same file: it sees only committed data.
    std::unique_ptr<GemoDB> m_reader;
    // Filled by the four listeners that init connects, and cleared there, so each test starts with
    // no notifications.
    QList<Received> m_received;
    // Counter appended to the file name: notify1, notify2 and so on. Each test function and data
    // row gets a file of its own.
    int m_fileNo = 0;
    // Id of the competition that prepare inserted last; store(CompetitionRemoval) removes exactly
    // this one. It is incremented before each insert, so a second prepare uses a new id while the
    // first competition, whose removal was rolled back, is still in the table.
    int m_competition = 0;

    // What a store needs to find already committed.
    void prepare(Store kind)
    {
        // Clubs, teams and ranking points are created by the store itself, so only a removal needs
        // a row to find.
        if (kind != Store::CompetitionRemoval)
            return;
        ++m_competition;
        // Runs outside any guard, so the competition is committed before the test opens its guard.
        // The %1 placeholders give every row its own id and its own uuid text.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO TESK_COMPETITIONS VALUES ( %1, 'Cup', 1, 2, "
                                          "'uuid-%1-abcdef' );")
                               .arg(m_competition)));
    }

    // Asks the second connection, which sees only committed rows, whether exactly one row with
    // this id exists in the table. The listeners call this at receipt to tell whether the
    // notification came after the commit.
    bool committedRow(const char* table, int id)
    {
        return m_reader->count(table, QStringLiteral(" WHERE ID = %1").arg(id).toUtf8().constData()) == 1;
    }

    QStringList receivedNames() const
    {
        // The signal names in the order the listeners received them, so a whole sequence can be
        // compared in one QCOMPARE.
        QStringList names;
        for (const Received& r : m_received)
            names << r.what;
        return names;
    }

    // Runs one real store; the returned id is what its notification carries.
    int store(Store kind, const QString& name)
    {
        // Each case returns the id that the store's notification should carry, or a value that is
        // not positive when the store failed.
        switch (kind) {
        case Store::Club: {
            Club club;
            club.setName(name);
            return m_db->insertVerein(club);
        }
        case Store::Team: {
            TeskTeamData team;
            team.setName(name);
            team.discipline = 1;
            team.regulars = {1, 2};
            return m_db->insertTeam(team);
        }
        case Store::RankingPoints: {
            TeskRankingPoints points;
            points.setName(name);
            points.setPoints(QStringLiteral("3;2;1;"));
            // TeskRankingPoints stores itself through the connection it is given, and the return
            // value is taken as the new id.
            return points.insert(m_db.get());
        }
        case Store::CompetitionRemoval:
            // Runs a guard of its own, nested in the test's guard.
            return m_db->removeCompetition(m_competition) ? m_competition : -1;
        }
        // Reached only for a value outside the four enumerators.
        return -1;
    }

    // Three listeners of a record's change and removal, each reading the
    // record of id as the windows do (reads); the first one marks the
    // notification begun.
    template <class Signal>
    void listenThrice(Signal changed, Signal removed, const int& id, bool& notifying, QList<QStringList>& heard,
                      std::function<QStringList(int)> reads)
    {
        // Three listeners are connected, each to both the change signal and the removal signal.
        // One store therefore reaches all three in the order they were connected.
        for (int listener = 0; listener < 3; ++listener) {
            // id is captured by reference, so a caller may change it after connecting: the "added"
            // case moves it to the new record's id. reads is captured by value.
            const auto hear = [&id, &notifying, &heard, reads, listener](int notified) {
                // Slots on one signal run in the order they were connected, so listener 0 runs
                // first. Setting notifying there makes countReads count the reads of all three
                // listeners. Nothing resets the flag here; the caller clears it after the store.
                if (listener == 0)
                    notifying = true;
                // Notifications about other records are ignored, so heard gets exactly one entry
                // per listener for the watched record.
                if (notified == id)
                    heard << reads(id);
            };
            // Sender and receiver live in one thread, so these are direct connections and the
            // slots run inside the emission. They go away when cleanup destroys m_db, so they do
            // not reach the next test.
            connect(m_db.get(), changed, this, hear);
            connect(m_db.get(), removed, this, hear);
        }
    }

    // Counts the statements that read records of table while notifying is
    // set; unhooked as the returned guard goes.
    [[nodiscard]] auto countReads(const QString& table, const bool& notifying, int& reads)
    {
        // Counts only statements that name the table after FROM and also contain a WHERE clause,
        // so a read of one record is counted and an unfiltered listing is not. Both tests are
        // case-insensitive, so "sportler" also matches "Sportler".
        m_db->setStatementHook([table, &notifying, &reads](const QString& sql) {
            if (notifying && sql.contains(QLatin1String("FROM ") + table, Qt::CaseInsensitive)
                && sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
                ++reads;
        });
        // Every caller keeps the guard in a local declared after the flag and the counter it
        // refers to. The guard is therefore destroyed first, and the hook is removed before those
        // references go away.
        return qScopeGuard([this] { m_db->setStatementHook(nullptr); });
    }

    // store in one transaction with afterwards (a later write); undone: the
    // store taken back to a savepoint instead.
    void storeInATransaction(const std::function<bool()>& store, const std::function<bool()>& afterwards, bool undone)
    {
        // Opens the transaction, so notifications from the store are held until commit.
        TransactionGuard guard(m_db.get());
        if (undone)
            QVERIFY(m_db->exec("SAVEPOINT vorher;"));
        // QVERIFY in a void helper only returns from the helper on failure. Callers check
        // QTest::currentTestFailed after the call.
        QVERIFY(store());
        if (undone)
            QVERIFY(m_db->exec("ROLLBACK TO SAVEPOINT vorher; RELEASE SAVEPOINT vorher;"));
        else if (afterwards)
            QVERIFY(afterwards());
        // The commit raises the waiting notifications, so the listeners run before this returns.
        QVERIFY(guard.commit());
    }

private slots:
    void init()
    {
        // The ++ gives every test function and every data row a file of its own.
        const QString path = dbPath(QStringLiteral("notify%1").arg(++m_fileNo));
        m_db = std::make_unique<TeskDB>();
        QVERIFY(m_db->open(path, false));
        // A second connection to the same file. It does not see the writer's open transaction, so
        // the listeners can use it to tell committed data from uncommitted data.
        m_reader = std::make_unique<GemoDB>();
        QVERIFY(m_reader->open(path, true));
        m_received.clear();
        TeskDB* db = m_db.get();
        // Each listener records, at the moment it runs, whether the reader already sees the
        // record. The removal listener negates the check, so true means the competition is already
        // gone for other connections.
        connect(db, &AddressDB::signalVereinChanged, this, [this](int id) {
            m_received << Received { QStringLiteral("club"), id, committedRow("vereine", id) };
        });
        connect(db, &TeskDB::signalTeamChanged, this, [this](int id) {
            m_received << Received { QStringLiteral("team"), id, committedRow("TeskTeams", id) };
        });
        connect(db, &TeskDB::signalRankingPointsChanged, this, [this](int id) {
            m_received << Received { QStringLiteral("points"), id, committedRow("RankingPoints", id) };
        });
        connect(db, &TeskDB::signalCompetitionRemoved, this, [this](int id) {
            m_received << Received { QStringLiteral("removed"), id, !committedRow("TESK_COMPETITIONS", id) };
        });
    }

    void cleanup()
    {
        m_reader.reset();
        m_db.reset();
    }

    void outsideAGuardArrivesAtOnce()
    {
        // No guard is open, so the store commits on its own and its notification arrives before
        // insertVerein returns.
        const int id = store(Store::Club, QStringLiteral("RV Sofort"));
        QVERIFY(id > 0);
        QCOMPARE(m_received.size(), 1);
        QCOMPARE(m_received.first().id, id);
        // The reader already sees the club when the listener runs.
        QVERIFY(m_received.first().storedAtReceipt);
    }

    void guardedStore_data()
    {
        // kind selects the store, and signal is the name its listener writes into m_received.
        QTest::addColumn<Store>("kind");
        QTest::addColumn<QString>("signal");
        QTest::newRow("club") << Store::Club << QStringLiteral("club");
        QTest::newRow("team") << Store::Team << QStringLiteral("team");
        QTest::newRow("ranking points") << Store::RankingPoints << QStringLiteral("points");
        QTest::newRow("competition removal") << Store::CompetitionRemoval << QStringLiteral("removed");
    }

    void guardedStore()
    {
        QFETCH(Store, kind);
        QFETCH(QString, signal);
        // For a removal, this commits competition 1 before the guard opens.
        prepare(kind);
        {
            TransactionGuard guard(m_db.get());
            QVERIFY(guard.isActive());
            // The store succeeds inside the guard, but its notification must be held back.
            QVERIFY(store(kind, QStringLiteral("Verworfen")) > 0);
            QVERIFY(m_received.isEmpty());
            // A rolled-back guard discards the waiting notification, both here and when the guard
            // is destroyed.
            guard.rollback();
        }
        QVERIFY(m_received.isEmpty());

        int id = 0;
        // For a removal this inserts competition 2, because competition 1 is still there after the
        // rollback.
        prepare(kind);
        {
            TransactionGuard guard(m_db.get());
            id = store(kind, QStringLiteral("Behalten"));
            QVERIFY(id > 0);
            QVERIFY(m_received.isEmpty());
            // The notification goes out during commit() itself, not when the guard is destroyed.
            QVERIFY(guard.commit());
            QCOMPARE(m_received.size(), 1);
        }
        // Destroying a guard that has already committed raises nothing more.
        QCOMPARE(m_received.size(), 1);
        QCOMPARE(m_received.first().what, signal);
        QCOMPARE(m_received.first().id, id);
        // The reader saw the record when the listener ran, so the listener ran after the data was
        // committed.
        QVERIFY2(m_received.first().storedAtReceipt, "the listener ran before the commit");
    }

    void nestedGuards_data()
    {
        QTest::addColumn<bool>("innerCommits");
        QTest::addColumn<bool>("outerCommits");
        QTest::addColumn<QStringList>("expected");
        // The outer guard stores a club before and after the inner guard's team.
        QTest::newRow("both commit") << true << true
                                     << QStringList({"club", "team", "club"});
        // The inner guard's commit does not release anything while the outer guard rolls back, so
        // nothing is raised at all.
        QTest::newRow("inner commits, outer rolls back") << true << false << QStringList();
        // Only the team's notification is dropped. The outer transaction goes on, so both clubs
        // are still raised.
        QTest::newRow("inner rolls back, outer commits") << false << true
                                                         << QStringList({"club", "club"});
        QTest::newRow("both roll back") << false << false << QStringList();
    }

    void nestedGuards()
    {
        QFETCH(bool, innerCommits);
        QFETCH(bool, outerCommits);
        QFETCH(QStringList, expected);
        {
            // The first club is stored inside the outer guard, so its notification waits for the
            // outer commit.
            TransactionGuard outer(m_db.get());
            QVERIFY(store(Store::Club, QStringLiteral("RV Vorher")) > 0);
            {
                TransactionGuard inner(m_db.get());
                QVERIFY(store(Store::Team, QStringLiteral("Innen")) > 0);
                // When the inner guard does not commit, it leaves its scope uncommitted. The
                // expected rows show that only the team is taken back.
                if (innerCommits)
                    QVERIFY(inner.commit());
            }
            QVERIFY(store(Store::Club, QStringLiteral("RV Nachher")) > 0);
            // Nothing is raised before the outer commit, even when the inner guard has committed.
            QVERIFY(m_received.isEmpty());
            if (outerCommits)
                QVERIFY(outer.commit());
        }
        // Notifications arrive in the order of the stores: club, team, club.
        QCOMPARE(receivedNames(), expected);
        for (const Received& r : qAsConst(m_received))
            QVERIFY2(r.storedAtReceipt, qPrintable(r.what));
        // The team survives only when both guards commit. The reader counts committed rows, so an
        // inner rollback leaves no team behind.
        QCOMPARE(m_reader->count("TeskTeams"), innerCommits && outerCommits ? 1 : 0);
    }

    void listenerMayStoreAgain()
    {
        // A listener that stores with a guard of its own while the committed
        // notifications are being raised: its store and notification go
        // through, and nothing is raised twice.
        bool stored = false;
        // init connected its own listener first, so the club is recorded before this listener
        // stores the team.
        connect(m_db.get(), &AddressDB::signalVereinChanged, this, [this, &stored](int) {
            // The flag allows one nested store per test, whatever later club notifications arrive.
            if (stored)
                return;
            stored = true;
            // Opens a guard while the outer commit is still raising its notifications. Committing
            // it raises the team at once, between the club and the ranking points.
            TransactionGuard guard(m_db.get());
            QVERIFY(store(Store::Team, QStringLiteral("Nachgelegt")) > 0);
            QVERIFY(guard.commit());
        });
        {
            TransactionGuard guard(m_db.get());
            QVERIFY(store(Store::Club, QStringLiteral("RV Erst")) > 0);
            QVERIFY(store(Store::RankingPoints, QStringLiteral("Punkte")) > 0);
            QVERIFY(guard.commit());
        }
        // The team's notification comes in the middle of the batch, and none of the three is
        // raised twice.
        QCOMPARE(receivedNames(), QStringList({"club", "team", "points"}));
        for (const Received& r : qAsConst(m_received))
            QVERIFY2(r.storedAtReceipt, qPrintable(r.what));
    }

    void closingDropsWaitingNotifications()
    {
        // Kept so the same file can be reopened after the close.
        const QString path = m_db->fileName();
        {
            TransactionGuard guard(m_db.get());
            QVERIFY(store(Store::Club, QStringLiteral("RV Offen")) > 0);
            // Closing drops the guard's open transaction, together with the club's waiting
            // notification.
            m_db->close();
            QVERIFY(m_db->open(path, false));
            // The earlier guard no longer holds back this connection's news.
            const int id = store(Store::Club, QStringLiteral("RV Neu"));
            QVERIFY(id > 0);
            QCOMPARE(m_received.size(), 1);
            QCOMPARE(m_received.first().id, id);
            QVERIFY(m_received.first().storedAtReceipt);
            // Committing the guard fails, because its transaction went away with the closed
            // connection.
            QVERIFY(!guard.commit());
        }
        // Leaving the scope raises nothing of the dropped club.
        QCOMPARE(m_received.size(), 1);
        // The uncommitted club went with the closed connection.
        QCOMPARE(m_reader->count("vereine"), 1);
    }

    // What the windows read of one person by his id, as they read it: alone,
    // by role, by club and role.
    QStringList readsOf(int id, int club, int otherClub)
    {
        // Five reads of one person, each turned into text so the results can be compared as a
        // whole: one by id, then listings by id with and without a club.
        QStringList out;
        Athlete alone;
        // Gives "firstName/clubId", or "-" when the person is not found.
        out << (m_db->getAthlete(alone, id) ? alone.firstName + QLatin1Char('/') + QString::number(alone.clubId)
                                            : QStringLiteral("-"));
        // Turns a listing into "id:firstName" entries joined by commas. An empty listing gives an
        // empty string.
        const auto names = [](const GemoDBList<Athlete>& list) {
            QStringList found;
            for (const Athlete& person : list)
                found << QString::number(person.id) + QLatin1Char(':') + person.firstName;
            return found.join(QLatin1Char(','));
        };
        // Every listing below is filtered by the person's id.
        Athlete filter;
        filter.id = id;
        GemoDBList<Athlete> list;
        m_db->getAthletes(list, &filter, 0);
        out << names(list);
        m_db->getResponsibles(list, &filter, 0);
        out << names(list);
        // The commissaire listing is filtered by the first club as well, so the person appears
        // only when his clubId equals club.
        filter.clubId = club;
        m_db->getCommissaires(list, &filter, 0);
        out << names(list);
        // The general listing is filtered by the second club, so the person appears only when he
        // belongs to it.
        filter.clubId = otherClub;
        m_db->getPersons(list, &filter, 0);
        out << names(list);
        return out;
    }

    // A person stored, added or removed: three listeners read him by his id
    // as the windows do, each read gives what it gives after the
    // notification, and the file is read once for all of them.
    void personReadOnceForAllListeners_data()
    {
        // store selects whether the person is updated, a second person is added, or the person is
        // removed.
        QTest::addColumn<QString>("store");
        // The person in the first club (id 1) or in the second: a read
        // filtered by club 1 gives him only in the first.
        QTest::addColumn<bool>("inSecondClub");
        // A person stored is taken as written, a removed one looked up once.
        QTest::addColumn<int>("reads");
        // A store or an add costs no read, because the listeners are answered from the values
        // written. A removal costs one lookup, shared by all three listeners.
        QTest::newRow("stored") << "stored" << false << 0;
        QTest::newRow("added") << "added" << false << 0;
        QTest::newRow("removed") << "removed" << false << 1;
        QTest::newRow("stored, of the second club") << "stored" << true << 0;
        QTest::newRow("added, of the second club") << "added" << true << 0;
    }

    void personReadOnceForAllListeners()
    {
        QFETCH(QString, store);
        QFETCH(bool, inSecondClub);
        QFETCH(int, reads);
        Club a;
        a.setName(QStringLiteral("RV Eins"));
        Club b;
        b.setName(QStringLiteral("RV Zwei"));
        const int clubA = m_db->insertVerein(a);
        const int clubB = m_db->insertVerein(b);
        // The file is fresh, so the first club gets id 1, as the data rows assume.
        QCOMPARE(clubA, 1);
        const int hisClub = inSecondClub ? clubB : clubA;
        Athlete person;
        person.setFirstName(QStringLiteral("Erika"));
        person.setLastName(QStringLiteral("Muster"));
        person.clubId = hisClub;
        // He holds both roles, so he appears in the athlete listing and in the commissaire
        // listing.
        person.attributes = Athlete::RoleAthlete | Athlete::RoleCommissaire;
        // Inserted before the hook and the listeners are set up, so this store is neither counted
        // nor heard.
        const int stored = m_db->insertAthlete(person);
        QVERIFY(clubA > 0 && clubB > 0 && stored > 0);

        // Starts as the stored person's id. The listeners read the variable through a reference,
        // so the "added" case can move it later.
        int id = stored;
        bool notifying = false;
        int personReads = 0;
        QList<QStringList> heard;
        // Counts reads of the person table, but only while a listener has set notifying.
        const auto unhook = countReads(QStringLiteral("sportler"), notifying, personReads);
        listenThrice(&AddressDB::signalSportlerChanged, &AddressDB::signalSportlerRemoved, id, notifying, heard,
                     [&](int notified) { return readsOf(notified, clubA, clubB); });
        if (store == QLatin1String("stored")) {
            person.setFirstName(QStringLiteral("Erna"));
            QVERIFY(m_db->updateAthlete(person));
        } else if (store == QLatin1String("added")) {
            Athlete added;
            added.setFirstName(QStringLiteral("Neue"));
            added.setLastName(QStringLiteral("Person"));
            added.clubId = hisClub;
            added.attributes = Athlete::RoleCommissaire;
            // The new person is expected to get the next id; for example, stored = 1 gives 2. The
            // QCOMPARE below checks that.
            id = stored + 1;
            QCOMPARE(m_db->insertAthlete(added), id);
        } else {
            QVERIFY(m_db->removeSportler(stored));
        }
        // Cleared so the reads after the notification are not counted.
        notifying = false;
        // One entry per listener, each made for the watched id.
        QCOMPARE(heard.size(), 3);
        // Each row gives the number of record reads expected across all three listeners.
        QCOMPARE(personReads, reads);
        const QStringList afterwards = readsOf(id, clubA, clubB);
        // Each listener's reads during the notification equal the reads made after it.
        for (const QStringList& reads : qAsConst(heard))
            QCOMPARE(reads, afterwards);
    }

    // A listener that stores the person or club again while its
    // notification goes out: the listeners after it read what it stored.
    void listenersAfterAStoreReadIt_data()
    {
        QTest::addColumn<bool>("club");
        QTest::newRow("person") << false;
        QTest::newRow("club") << true;
    }

    void listenersAfterAStoreReadIt()
    {
        QFETCH(bool, club);
        // The record's name as the listeners read it (by its id alone), and
        // a store of it under a name (a new one for id 0).
        const auto nameOf = [this, club](int id) {
            // Both records are declared, but only one of them is filled, depending on club.
            Club asClub;
            Athlete asPerson;
            // Reads the club without its logo. "-" stands for a club that was not found.
            if (club)
                return m_db->getVerein(asClub, id, PictureColumn::Skipped) ? asClub.name : QStringLiteral("-");
            return m_db->getAthlete(asPerson, id) ? asPerson.firstName : QStringLiteral("-");
        };
        const auto store = [this, club](int id, const QString& name) {
            if (club) {
                Club record;
                // An update first loads the record, so only the name changes. A record that cannot
                // be loaded gives -1.
                if (id > 0 && !m_db->getVerein(record, id))
                    return -1;
                record.setName(name);
                // Id 0 inserts a new record and returns the new id. A positive id updates and
                // returns that id on success.
                return id > 0 ? (m_db->updateVerein(record) ? id : -1) : m_db->insertVerein(record);
            }
            Athlete record;
            if (id > 0 && !m_db->getAthlete(record, id))
                return -1;
            record.setFirstName(name);
            record.setLastName(QStringLiteral("Stand"));
            return id > 0 ? (m_db->updateAthlete(record) ? id : -1) : m_db->insertAthlete(record);
        };
        // The same test runs for a club or a person, depending on the data row.
        const auto changed = club ? &AddressDB::signalVereinChanged : &AddressDB::signalSportlerChanged;
        const int id = store(0, QStringLiteral("Erster"));
        QVERIFY(id > 0);
        QStringList seen;
        // Ignores the id that was notified and always reads the test's record by name.
        const auto read = [id, &seen, &nameOf](int) { seen << nameOf(id); };
        bool storedAgain = false;
        // Three listeners in this order: a reader, a listener that stores the record again, and a
        // second reader.
        connect(m_db.get(), changed, this, read);
        // The flag limits this listener to one store, so its own notification does not store
        // again.
        connect(m_db.get(), changed, this, [id, &storedAgain, &store](int) {
            if (storedAgain)
                return;
            storedAgain = true;
            // No guard is open, so this store commits and raises its notification at once, inside
            // the emission that is still running.
            QCOMPARE(store(id, QStringLiteral("Zweiter")), id);
        });
        connect(m_db.get(), changed, this, read);
        // Trace: reader 1 sees "Mittlerer"; the second store then runs the nested emission, where
        // reader 1 sees "Zweiter" and reader 2 sees "Zweiter"; back in the first emission, reader
        // 2 sees "Zweiter".
        QCOMPARE(store(id, QStringLiteral("Mittlerer")), id);
        // The first reader, then the store's own notification (both
        // readers), then the last reader of the first notification.
        QCOMPARE(seen, QStringList({"Mittlerer", "Zweiter", "Zweiter", "Zweiter"}));
    }

    // What the listings and choice boxes read of a club by its id: the
    // name, or "-" when it is not there (or the read failed).
    QStringList clubReadsOf(int id)
    {
        QStringList out;
        Club club;
        // The club's name without its logo, or "-" when the read fails.
        out << (m_db->getVerein(club, id, PictureColumn::Skipped) ? club.name : QStringLiteral("-"));
        Club filter;
        filter.id = id;
        GemoDBList<Club> list;
        // Lists the clubs filtered by id and records how many were listed, or "-" when the listing
        // fails.
        out << (m_db->getVereine(list, &filter, 0) ? QString::number(list.size()) : QStringLiteral("-"));
        for (const Club& listed : qAsConst(list))
            out << listed.name << listed.nation << QString::number(listed.id);
        // The same listing with 1 as the third argument. Only the count is recorded.
        out << (m_db->getVereine(list, &filter, 1) ? QString::number(list.size()) : QStringLiteral("-"));
        return out;
    }

    // A club stored, added or removed: three listeners read it by its id as
    // the windows do, each read gives what it gives after the notification,
    // the file is read once for all of them; a read with the logo still
    // reads the logo.
    void clubReadOnceForAllListeners_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("stored") << "stored";
        QTest::newRow("added") << "added";
        QTest::newRow("removed") << "removed";
    }

    void clubReadOnceForAllListeners()
    {
        QFETCH(QString, store);
        Club club;
        club.setName(QStringLiteral("RV Alt"));
        club.nation = QStringLiteral("GER");
        // Given a logo, so the later read with PictureColumn::Read has bytes to return.
        club.logo = QByteArray("logo bytes");
        const int stored = m_db->insertVerein(club);
        QVERIFY(stored > 0);
        // Reloads the stored club into club, so the update below writes back what the file holds
        // with only the name changed.
        QVERIFY(m_db->getVerein(club, stored));

        int id = stored;
        bool notifying = false;
        int clubReads = 0;
        QList<QStringList> heard;
        bool logoHeard = false;
        // Counts reads of the club table while a listener has set notifying.
        const auto unhook = countReads(QStringLiteral("vereine"), notifying, clubReads);
        listenThrice(&AddressDB::signalVereinChanged, &AddressDB::signalVereinRemoved, id, notifying, heard,
                     [this](int notified) { return clubReadsOf(notified); });
        if (store == QLatin1String("stored")) {
            club.setName(QStringLiteral("RV Neu"));
            QVERIFY(m_db->updateVerein(club));
        } else if (store == QLatin1String("added")) {
            Club added;
            added.setName(QStringLiteral("RV Dazu"));
            added.nation = QStringLiteral("AUT");
            // The new club is expected to get the next id. The QCOMPARE checks it, and the
            // listeners then watch that id.
            id = stored + 1;
            QCOMPARE(m_db->insertVerein(added), id);
        } else {
            QVERIFY(m_db->removeVerein(stored));
        }
        notifying = false;
        // One entry per listener for the watched club.
        QCOMPARE(heard.size(), 3);
        // A club just stored is taken as stored; a removed one is looked for.
        QCOMPARE(clubReads, store == QLatin1String("removed") ? 1 : 0);
        const QStringList afterwards = clubReadsOf(id);
        for (const QStringList& reads : qAsConst(heard))
            QCOMPARE(reads, afterwards);
        // After a removal the name read is "-"; otherwise it is the new name of the added or the
        // renamed club.
        QCOMPARE(afterwards.first(), store == QLatin1String("removed") ? QStringLiteral("-")
                                     : store == QLatin1String("added") ? QStringLiteral("RV Dazu")
                                                                       : QStringLiteral("RV Neu"));

        // A read with the logo, while the notification goes out, has it.
        if (store != QLatin1String("stored"))
            return;
        // The first read skips the logo, so the club's values can be taken as written. The second
        // read asks for the logo and must still return the bytes.
        connect(m_db.get(), &AddressDB::signalVereinChanged, this, [&](int notified) {
            Club withLogo;
            if (m_db->getVerein(withLogo, notified, PictureColumn::Skipped)
                && m_db->getVerein(withLogo, notified, PictureColumn::Read))
                logoHeard = !withLogo.logo.isEmpty();
        });
        // Connected after the first update, so only this second update reaches the logo listener.
        QVERIFY(m_db->updateVerein(club));
        QVERIFY(logoHeard);
    }

    // A club just stored is taken as the file holds it, without a read:
    // what a listener reads by its id is what a read after the store gives,
    // texts that read as numbers included. Where that is not known - the
    // file written to after the store, the logo kept unread, a club table
    // with a column of numbers - the club is read.
    void storedClubTakenAsTheFileHoldsIt_data()
    {
        // change selects how the club is stored or how its table is laid out. reads is the number
        // of club reads the listener is expected to cause.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reads");
        QTest::newRow("renamed") << "renamed" << 0;
        QTest::newRow("texts that read as numbers") << "numbers" << 0;
        QTest::newRow("added") << "added" << 0;
        QTest::newRow("written to after the store") << "written after" << 1;
        QTest::newRow("stored with another in one transaction") << "batch" << 0;
        QTest::newRow("taken back to a savepoint") << "undone" << 1;
        QTest::newRow("read without its logo") << "without logo" << 1;
        QTest::newRow("a club table with a column of numbers") << "number column" << 1;
        QTest::newRow("a club table with its columns in another order") << "column order" << 1;
    }

    void storedClubTakenAsTheFileHoldsIt()
    {
        QFETCH(QString, change);
        QFETCH(int, reads);
        // PLZ is declared INTEGER here. SQLite then stores the text "01234" as the number 1234, so
        // the value written differs from what the file holds, and the club has to be read.
        if (change == QLatin1String("number column")) {
            QVERIFY(m_db->exec("DROP TABLE vereine;"));
            QVERIFY(m_db->exec("CREATE TABLE vereine ( ID INTEGER PRIMARY KEY, Name VARCHAR(32), Verband VARCHAR(32), "
                               "Nummer VARCHAR(16), Fachwart VARCHAR(32), PLZ INTEGER, Ort VARCHAR(32), Str VARCHAR(32), "
                               "Tel VARCHAR(32), Email VARCHAR(64), Fax VARCHAR(32), Nation VARCHAR(4), Logo BLOB );"));
        } else if (change == QLatin1String("column order")) {
            // Nummer comes before Verband in this table, so values taken by column position would
            // land in the wrong fields. The club has to be read.
            QVERIFY(m_db->exec("DROP TABLE vereine;"));
            QVERIFY(m_db->exec("CREATE TABLE vereine ( ID INTEGER PRIMARY KEY, Name VARCHAR(32), Nummer VARCHAR(16), "
                               "Verband VARCHAR(32), Fachwart VARCHAR(32), PLZ VARCHAR(10), Ort VARCHAR(32), "
                               "Str VARCHAR(32), Tel VARCHAR(32), Email VARCHAR(64), Fax VARCHAR(32), Nation VARCHAR(4), "
                               "Logo BLOB );"));
        }
        // Every field a listener could see. The logo is reduced to "logo" or "no logo".
        const auto fields = [](const Club& club) {
            return QStringList{QString::number(club.id), club.name, club.federation, club.number,
                               club.contact.displayName(), club.contact.postcode, club.contact.city, club.contact.street,
                               club.contact.phone, club.contact.email, club.contact.fax, club.nation,
                               club.logo.isEmpty() ? QStringLiteral("no logo") : QStringLiteral("logo")};
        };
        Club club;
        club.setName(QStringLiteral("RV Stand"));
        club.nation = QStringLiteral("GER");
        // The leading zero is kept only if the postcode stays text.
        club.contact.postcode = QStringLiteral("01234");
        club.logo = QByteArray("logo bytes");
        const int id = m_db->insertVerein(club);
        QVERIFY(id > 0);
        // The "without logo" row reloads the club with its logo skipped. The data row expects the
        // listener to read the club once in that case.
        QVERIFY(m_db->getVerein(club, id, change == QLatin1String("without logo") ? PictureColumn::Skipped
                                                                                  : PictureColumn::Read));
        int clubReads = 0;
        bool notifying = false;
        const auto unhook = countReads(QStringLiteral("vereine"), notifying, clubReads);
        int heardId = 0;
        QStringList heard;
        // The listener sets notifying around its own read, so only the statements of that read are
        // counted.
        connect(m_db.get(), &AddressDB::signalVereinChanged, this, [&](int notified) {
            notifying = true;
            Club read;
            heardId = notified;
            // Reads by the notified id without the logo. An empty list stands for a failed read.
            heard = m_db->getVerein(read, notified, PictureColumn::Skipped) ? fields(read) : QStringList();
            notifying = false;
        });
        club.setName(QStringLiteral("RV Neu"));
        // "00123" and "1e3" are texts that look like numbers and must come back unchanged. In the
        // "column order" row they also land in the swapped Verband and Nummer columns.
        if (change == QLatin1String("numbers") || change == QLatin1String("column order")) {
            club.federation = QStringLiteral("BDR");
            club.number = QStringLiteral("00123");
            club.contact.phone = QStringLiteral("1e3");
        }
        if (change == QLatin1String("added")) {
            Club added;
            added.setName(QStringLiteral("RV Dazu"));
            added.number = QStringLiteral("007");
            // Adding a club notifies its new id, so heardId ends as id + 1 and the added club is
            // compared.
            QCOMPARE(m_db->insertVerein(added), id + 1);
        } else if (change == QLatin1String("written after") || change == QLatin1String("batch")
                   || change == QLatin1String("undone")) {
            // The three transaction rows store the club inside one guard, so the notification
            // waits for the commit.
            storeInATransaction([&] { return m_db->updateVerein(club); },
                                [&] {
                                    // Writes the club's own row after the store, so the values
                                    // written are no longer what the file holds. One read is
                                    // expected.
                                    if (change == QLatin1String("written after"))
                                        return m_db->exec(
                                            QStringLiteral("UPDATE vereine SET Ort = 'Nachher' WHERE ID = %1;").arg(id));
                                    // The batch row stores a second club after the first. Neither
                                    // write touches the first club's row after its store.
                                    Club other;
                                    other.setName(QStringLiteral("RV Dazu"));
                                    return m_db->insertVerein(other) > 0;
                                },
                                change == QLatin1String("undone"));
        } else {
            QVERIFY(m_db->updateVerein(club));
        }
        // Compares the number of club reads made during the notifications with the data row.
        QCOMPARE(clubReads, reads);
        // heardId is the id of the last notification the listener received.
        QVERIFY(heardId > 0);
        Club fresh;
        QVERIFY(m_db->getVerein(fresh, heardId, PictureColumn::Skipped));
        // What the listener read during the notification must equal a read made afterwards.
        QCOMPARE(heard, fields(fresh));
    }

    void storedTeamInABatchTakenAsTheFileHoldsIt_data()
    {
        // after selects the write that follows the team store in the same transaction, and reads
        // is the number of team reads expected.
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("reads");
        QTest::newRow("another record stored after it") << "other" << 0;
        QTest::newRow("its row written to after it") << "written after" << 1;
        QTest::newRow("taken back to a savepoint") << "undone" << 1;
    }

    // A team stored in a transaction: a listener that reads it as its
    // change goes out at the batch's end gets it as the file holds it,
    // without a read where nothing wrote its row since.
    void storedTeamInABatchTakenAsTheFileHoldsIt()
    {
        QFETCH(QString, after);
        QFETCH(int, reads);
        TeskTeamData team;
        team.setName(QStringLiteral("Nord 1"));
        const int id = m_db->insertTeam(team);
        QVERIFY(id > 0);
        int teamReads = 0;
        bool notifying = false;
        const auto unhook = countReads(QStringLiteral("TeskTeams"), notifying, teamReads);
        QString heard;
        // The listener reads only the watched team, between setting and clearing notifying, so
        // only that read is counted.
        connect(m_db.get(), &TeskDB::signalTeamChanged, this, [&](int notified) {
            TeskTeamData read;
            notifying = true;
            if (notified == id)
                heard = m_db->getTeam(read, notified) ? read.name : QStringLiteral("-");
            notifying = false;
        });
        team.setName(QStringLiteral("Nord Eins"));
        // The team store and the later write share one guard, so the listener runs at the commit
        // after both.
        storeInATransaction([&] { return m_db->updateTeam(team); },
                            [&] {
                                if (after == QLatin1String("written after"))
                                    return m_db->exec(
                                        QStringLiteral("UPDATE TeskTeams SET Name = 'Nachher' WHERE ID = %1;").arg(id));
                                Club club;
                                club.setName(QStringLiteral("RV Danach"));
                                return m_db->insertVerein(club) > 0;
                            },
                            after == QLatin1String("undone"));
        // A failed QVERIFY inside the helper only returns from the helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(teamReads, reads);
        TeskTeamData fresh;
        QVERIFY(m_db->getTeam(fresh, id));
        // The name the listener heard equals what the file holds after the commit.
        QCOMPARE(heard, fresh.name);
    }

    void storedPersonTakenAsTheFileHoldsIt_data()
    {
        // change selects the table layout or the writes around the person store, and reads is the
        // number of person reads expected.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reads");
        QTest::newRow("renamed") << "renamed" << 0;
        QTest::newRow("texts that read as numbers") << "numbers" << 0;
        QTest::newRow("stored with another in one transaction") << "batch" << 0;
        QTest::newRow("his row written to after the store") << "written after" << 1;
        QTest::newRow("his club's persons moved after the store") << "moved after" << 1;
        QTest::newRow("his row taken back to a savepoint") << "undone" << 1;
        QTest::newRow("a person table with a column of numbers") << "number column" << 1;
        QTest::newRow("a person table with a trigger") << "trigger" << 1;
    }

    // While a person store's notification goes out, a read of him by his
    // id gives what the file holds: taken from the values written where
    // nothing may have changed his row since, read where something may.
    void storedPersonTakenAsTheFileHoldsIt()
    {
        QFETCH(QString, change);
        QFETCH(int, reads);
        if (change == QLatin1String("number column")) {
            QVERIFY(m_db->exec("DROP TABLE Sportler;"));
            // PLZ is INTEGER here, so the postcode "01234" is stored as the number 1234 and the
            // person has to be read.
            QVERIFY(m_db->exec("CREATE TABLE Sportler ( Verein INTEGER,ID INTEGER PRIMARY KEY,Jahrgang INTEGER,"
                               "Lizense VARCHAR(12),Vorname VARCHAR(32),Nachname VARCHAR(32),m_w CHAR,PLZ INTEGER,"
                               "Ort VARCHAR(32),Str VARCHAR(32),Tel VARCHAR(32),Email VARCHAR(64),Nation VARCHAR(4),"
                               "Language VARCHAR(32),POC VARCHAR(32),EmergencyPhone VARCHAR(32),"
                               "Attributes VARCHAR (32),Fax VARCHAR (32) );"));
        } else if (change == QLatin1String("trigger")) {
            // The trigger writes the Ort column of each inserted row, so a person's row may not
            // hold the values his store wrote. One read is expected.
            QVERIFY(m_db->exec("CREATE TRIGGER sportler_ort AFTER INSERT ON Sportler BEGIN "
                               "UPDATE Sportler SET Ort = 'Trigger' WHERE ID = NEW.ID; END;"));
        }
        // Every field of the person that the listener's read is compared on.
        const auto fields = [](const Athlete& person) {
            return QStringList{QString::number(person.id), QString::number(person.clubId), person.firstName,
                               person.lastName, person.birthDate.toString(Qt::ISODate), person.uciId.text(),
                               person.postcode, person.city, person.phone, person.nation,
                               QString::number(person.attributes), person.fax};
        };
        Club club;
        club.setName(QStringLiteral("RV Eins"));
        const int clubId = m_db->insertVerein(club);
        QVERIFY(clubId > 0);
        Athlete person;
        person.setFirstName(QStringLiteral("Erika"));
        person.setLastName(QStringLiteral("Muster"));
        person.clubId = clubId;
        person.birthDate = QDate(1990, 5, 17);
        person.attributes = Athlete::RoleAthlete;
        // Inserted before the hook and the listener exist, so this store is neither counted nor
        // heard.
        QVERIFY(m_db->insertAthlete(person) > 0);
        int personReads = 0;
        bool notifying = false;
        const auto unhook = countReads(QStringLiteral("sportler"), notifying, personReads);
        // Keyed by the notified id, because the batch row raises notifications for two persons.
        QMap<int, QStringList> heard;
        connect(m_db.get(), &AddressDB::signalSportlerChanged, this, [&](int notified) {
            notifying = true;
            Athlete read;
            heard[notified] = m_db->getAthlete(read, notified) ? fields(read) : QStringList();
            notifying = false;
        });
        person.setFirstName(QStringLiteral("Erna"));
        // A postcode with a leading zero, which survives only as text.
        person.postcode = QStringLiteral("01234");
        if (change == QLatin1String("numbers")) {
            // A phone number in exponent notation and a fax number padded with spaces must both
            // come back exactly as written.
            person.phone = QStringLiteral("1e3");
            person.fax = QStringLiteral(" 42 ");
        }
        // These rows store the person directly, with no later write.
        if (change == QLatin1String("renamed") || change == QLatin1String("numbers")
            || change == QLatin1String("number column") || change == QLatin1String("trigger")) {
            QVERIFY(m_db->updateAthlete(person));
        } else {
            // The other rows store him inside one guard, followed by a write from the data row or
            // by the save point being rolled back.
            storeInATransaction([&] { return m_db->updateAthlete(person); },
                                [&] {
                                    if (change == QLatin1String("written after"))
                                        return m_db->exec(QStringLiteral("UPDATE Sportler SET Ort = 'Nachher' WHERE ID = %1;")
                                                              .arg(person.id));
                                    // Sets Verein to the value it already has. Nothing changes,
                                    // but his row is written after the store, so he has to be
                                    // read.
                                    if (change == QLatin1String("moved after"))
                                        return m_db->exec(
                                            QStringLiteral("UPDATE Sportler SET Verein = %1 WHERE Verein = %1;").arg(clubId));
                                    // The batch row adds a second person to the same club, which
                                    // does not touch the first person's row.
                                    Athlete other;
                                    other.setFirstName(QStringLiteral("Otto"));
                                    other.setLastName(QStringLiteral("Zwei"));
                                    other.clubId = clubId;
                                    return m_db->insertAthlete(other) > 0;
                                },
                                change == QLatin1String("undone"));
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(personReads, reads);
        // The updated person must be among the notified ids.
        QVERIFY(heard.contains(person.id));
        // Each person the listener read during the notifications must match a read made
        // afterwards.
        for (auto it = heard.cbegin(); it != heard.cend(); ++it) {
            Athlete fresh;
            QVERIFY(m_db->getAthlete(fresh, it.key()));
            QCOMPARE(it.value(), fields(fresh));
        }
    }

    void statementHookSeesEveryStatement()
    {
        QStringList seen;
        // The hook records the text of each statement in the order it runs.
        m_db->setStatementHook([&seen](const QString& sql) { seen << sql; });
        QVERIFY(m_db->exec("CREATE TABLE hooked ( x INTEGER );"));
        GemoDBResult result;
        QVERIFY(m_db->query("SELECT x FROM hooked;", &result));
        // count builds the text "SELECT COUNT(*) FROM hooked ;", with a space before the
        // semicolon, and the comparison below expects exactly that.
        QCOMPARE(m_db->count("hooked"), 0);
        // The table list comes from one query on sqlite_master, which the hook sees as well.
        QVERIFY(m_db->tables().contains(QStringLiteral("hooked")));
        // Four statements: the create, the select, the count, and the table listing.
        QCOMPARE(seen, QStringList({"CREATE TABLE hooked ( x INTEGER );", "SELECT x FROM hooked;",
                                    "SELECT COUNT(*) FROM hooked ;",
                                    "SELECT name, sql FROM sqlite_master WHERE type='table';"}));

        // A null hook stops the recording, so the drop below adds nothing to seen.
        m_db->setStatementHook(nullptr);
        const QStringList before = seen;
        QVERIFY(m_db->exec("DROP TABLE hooked;"));
        QCOMPARE(seen, before);
    }
};

// Runs all private slots of the test class through the shared test support.
int main(int argc, char** argv) { return testsupport::runTest<TestNotifications>(argc, argv); }
#include "test_notifications.moc"
