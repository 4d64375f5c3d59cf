#include "testmain.h"

#include "appdbfixture.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskteamnamecache.h"
#include "db/club.h"
#include "db/transactionguard.h"

#include <QBuffer>
#include <QDir>
#include <memory>

class TestTeamNameCache : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneCachePerDatabase();
    void renamedTeamShowsNewName();
    void removedTeamShowsUnknown();
    void teamStoredAfterFillIsFound();
    void otherFileOtherTeams();

private:
    QString freshPath(const QString& suffix) const;
    int addTeam(TeskDB& db, const QString& name, const QString& clubName);

    std::unique_ptr<TeskDB> m_db;
};

QString TestTeamNameCache::freshPath(const QString& suffix) const
{
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1%2.ldb").arg(QTest::currentTestFunction(), suffix));
    QFile::remove(path);
    return path;
}

void TestTeamNameCache::init()
{
    m_db.reset(new TeskDB);
    QVERIFY(m_db->open(freshPath(QString()), false));
}

void TestTeamNameCache::cleanup()
{
    m_db.reset();
}

int TestTeamNameCache::addTeam(TeskDB& db, const QString& name, const QString& clubName)
{
    Club record;
    record.setName(clubName);
    QImage logo(8, 8, QImage::Format_ARGB32);
    logo.fill(Qt::green);
    QBuffer buffer(&record.logo);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    const int club = db.insertVerein(record);
    TeskTeamData team = appdb::makeTeam(
        name, 1,
        { appdb::addAthlete(db, QStringLiteral("Anna"), name + QStringLiteral("-A"), club),
          appdb::addAthlete(db, QStringLiteral("Berta"), name + QStringLiteral("-B"), club) });
    return db.insertTeam(team);
}

void TestTeamNameCache::oneCachePerDatabase()
{
    QCOMPARE(TeskTeamNameCache::of(nullptr), nullptr);
    TeskTeamNameCache* cache = TeskTeamNameCache::of(m_db.get());
    QVERIFY(cache);
    QCOMPARE(TeskTeamNameCache::of(m_db.get()), cache);
    TeskDB other;
    QVERIFY(TeskTeamNameCache::of(&other) != cache);
    QVERIFY(!cache->hasTeam(0));
    QVERIFY(!cache->hasTeam(-3));
    QVERIFY(!cache->hasTeam(77));
    QVERIFY(cache->displayName(77, 0).isNull());
    QVERIFY(cache->logo(77, 1).isNull());
}

void TestTeamNameCache::renamedTeamShowsNewName()
{
    const int id = addTeam(*m_db, QStringLiteral("Nordstadt 1"), QStringLiteral("RV Nordstadt"));
    QVERIFY(id > 0);
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    competition.setTeamId(1, id);
    const TeskCompetition copy = competition;
    QVERIFY(TeskTeamNameCache::of(m_db.get())->fill());

    const TeskTeamNameCache& cache = *TeskTeamNameCache::of(m_db.get());
    QCOMPARE(cache.displayName(id, 0), QStringLiteral("Nordstadt 1"));
    QCOMPARE(cache.displayName(id, 3), QStringLiteral("RV Nordstadt"));
    QCOMPARE(copy.teamName(-1), QStringLiteral("Nordstadt 1"));

    TeskTeamData team;
    QVERIFY(m_db->getTeam(team, id));
    team.setName(QStringLiteral("Nordstadt 2"));
    QVERIFY(m_db->updateTeam(team));

    // Every holder sees the new name: the cache, the competition and its copy.
    QCOMPARE(cache.displayName(id, 0), QStringLiteral("Nordstadt 2"));
    QCOMPARE(competition.teamName(-1), QStringLiteral("Nordstadt 2"));
    QCOMPARE(copy.teamName(-1), QStringLiteral("Nordstadt 2"));
    QCOMPARE(cache.displayName(id, 3), QStringLiteral("RV Nordstadt"));

    // A rename inside a transaction counts once it is committed.
    {
        TransactionGuard guard(m_db.get());
        team.setName(QStringLiteral("Nordstadt 3"));
        QVERIFY(m_db->updateTeam(team));
        QVERIFY(guard.commit());
    }
    QCOMPARE(copy.teamName(-1), QStringLiteral("Nordstadt 3"));
}

void TestTeamNameCache::removedTeamShowsUnknown()
{
    const int id = addTeam(*m_db, QStringLiteral("Südheim 1"), QStringLiteral("RSV Südheim"));
    TeskCompetition competition(m_db.get());
    competition.setTeamId(1, id);
    competition.logoType = 1;
    QCOMPARE(competition.teamName(-1), QStringLiteral("Südheim 1"));
    QCOMPARE(competition.teamLogo(-1).pixelColor(4, 4), QColor(Qt::green));
    QVERIFY(m_db->removeTeam(id));
    QCOMPARE(competition.teamName(-1), QStringLiteral("???"));
    QVERIFY(competition.teamLogo(-1).isNull());
    QVERIFY(!TeskTeamNameCache::of(m_db.get())->hasTeam(id));
}

void TestTeamNameCache::teamStoredAfterFillIsFound()
{
    TeskTeamNameCache* cache = TeskTeamNameCache::of(m_db.get());
    QVERIFY(cache->fill());
    const int signalled = addTeam(*m_db, QStringLiteral("Weststadt 1"), QStringLiteral("RC West"));
    QCOMPARE(cache->displayName(signalled, 0), QStringLiteral("Weststadt 1"));

    // Stored past the database's signals: still read, on first use.
    TeskTeamData quiet = appdb::makeTeam(QStringLiteral("Oststadt 1"), 1, { 1, 2 });
    const int id = quiet.insert(m_db.get());
    QVERIFY(id > 0);
    TeskCompetition competition(m_db.get());
    competition.setTeamId(2, id);
    QCOMPARE(competition.teamName(-2), QStringLiteral("Oststadt 1"));
}

void TestTeamNameCache::otherFileOtherTeams()
{
    // Two files with a team under the same id.
    TeskDB second;
    const QString secondPath = freshPath(QStringLiteral("-b"));
    QVERIFY(second.open(secondPath, false));
    const int idB = addTeam(second, QStringLiteral("Beta"), QStringLiteral("Club B"));
    second.close();
    const int idA = addTeam(*m_db, QStringLiteral("Alpha"), QStringLiteral("Club A"));
    QCOMPARE(idA, idB);

    TeskCompetition competition(m_db.get());
    competition.setTeamId(1, idA);
    QCOMPARE(competition.teamName(-1), QStringLiteral("Alpha"));
    QVERIFY(m_db->open(secondPath, false));
    QCOMPARE(competition.teamName(-1), QStringLiteral("Beta"));
}

int main(int argc, char** argv) { return testsupport::runTest<TestTeamNameCache>(argc, argv); }
#include "test_teamnamecache.moc"
