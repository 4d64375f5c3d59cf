#include "craftedpictures.h"
#include "helddecoding.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "appdbfixture.h"

#include "competition/teambase.h"
#include "competition/teskcompetition.h"
#include "competition/teskcompetitionsettings.h"
#include "competition/teskdb.h"
#include "competition/teskteamnamecache.h"
#include "db/club.h"
#include "db/transactionguard.h"

#include <QBuffer>
#include <QDir>
#include <QRandomGenerator>
#include <memory>

class TestTeamNameCache : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneCachePerDatabase();
    void renamedTeamShowsNewName();
    void changedTeamReadWhenAsked();
    void removedTeamShowsUnknown();
    void holdersRenewOnlyForTheirTeams_data();
    void holdersRenewOnlyForTheirTeams();
    void teamStoredAfterFillIsFound();
    void otherFileOtherTeams();
    void logoKeptAtItsShownSize_data();
    void logoKeptAtItsShownSize();
    void teamLogosReadTogether_data();
    void teamLogosReadTogether();
    void storedLogosReadWithProgress_data();
    void storedLogosReadWithProgress();
    void teamStoredDuringLogoReadIsReadAgain();

private:
    QString freshPath(const QString& suffix) const;
    int addTeam(TeskDB& db, const QString& name, const QString& clubName,
                QSize logoSize = QSize(8, 8));
    int addTeamWithLogo(TeskDB& db, const QString& name, const QString& clubName, const QByteArray& logo);

    std::unique_ptr<TeskDB> m_db;

    // The teams in the competition's first places, shown with their clubs'
    // logos, the cache filled.
    void showClubLogos(TeskCompetition& competition, const QList<int>& teams)
    {
        for (int place = 0; place < teams.size(); ++place)
            competition.setTeamId(place + 1, teams.at(place));
        competition.logoType = TeskCompetitionSettings::ClubLogo;
        QVERIFY(TeskTeamNameCache::of(m_db.get())->fill());
    }
    // A club's logo stored past the database's signals, as by another
    // program.
    void storeLogoPastSignals(const QString& club, const RecordPicture& logo)
    {
        QVERIFY(m_db->exec(QStringLiteral("UPDATE vereine SET Logo = ? WHERE Name = ?"), {logo.storedText(), club}));
    }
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

int TestTeamNameCache::addTeam(TeskDB& db, const QString& name, const QString& clubName,
                               QSize logoSize)
{
    Club record;
    record.setName(clubName);
    QImage logo(logoSize, QImage::Format_ARGB32);
    logo.fill(Qt::green);
    QByteArray logoBytes;
    QBuffer buffer(&logoBytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return addTeamWithLogo(db, name, clubName, logoBytes);
}

int TestTeamNameCache::addTeamWithLogo(TeskDB& db, const QString& name, const QString& clubName,
                                       const QByteArray& logo)
{
    Club record;
    record.setName(clubName);
    record.logo = logo;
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

// A team stored costs the cache no read until its name is asked for: an
// import of many teams, most of them in no competition shown, reads each
// of them once, for the windows that show it.
void TestTeamNameCache::changedTeamReadWhenAsked()
{
    const int id = addTeam(*m_db, QStringLiteral("Nordstadt 1"), QStringLiteral("RV Nordstadt"));
    QVERIFY(id > 0);
    int reads = 0;
    m_db->setStatementHook([&reads](const QString& sql) {
        if (sql.contains(QLatin1String("FROM TeskTeams"), Qt::CaseInsensitive))
            ++reads;
    });
    const auto store = [this, id](const QString& name) {
        TeskTeamData team;
        QVERIFY(m_db->getTeam(team, id));
        team.setName(name);
        QVERIFY(m_db->updateTeam(team));
    };
    // A store with no cache: the reads the store itself makes.
    reads = 0;
    store(QStringLiteral("Nordstadt 2"));
    const int withoutCache = reads;
    QVERIFY(TeskTeamNameCache::of(m_db.get())->fill());
    const TeskTeamNameCache& cache = *TeskTeamNameCache::of(m_db.get());
    QCOMPARE(cache.displayName(id, 0), QStringLiteral("Nordstadt 2"));
    const quint64 generation = cache.generation();
    reads = 0;
    store(QStringLiteral("Nordstadt 3"));
    QCOMPARE(reads, withoutCache);
    QVERIFY(cache.generation() > generation);
    QCOMPARE(cache.displayName(id, 0), QStringLiteral("Nordstadt 3"));
    QCOMPARE(reads, withoutCache + 1);
    QCOMPARE(cache.displayName(id, 0), QStringLiteral("Nordstadt 3"));
    QCOMPARE(reads, withoutCache + 1);
    m_db->setStatementHook(nullptr);
}

// A competition shows the names of its own teams: a change of a team no name
// or logo came from leaves what its holders derived; one of theirs has them
// derive again.
void TestTeamNameCache::holdersRenewOnlyForTheirTeams_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("renews");
    QTest::newRow("stored, nothing derived") << "" << false << false;
    QTest::newRow("removed, nothing derived") << "" << true << false;
    QTest::newRow("stored, its name derived") << "name" << false << true;
    QTest::newRow("stored, its logo derived") << "logo" << false << true;
    QTest::newRow("removed, its name derived") << "name" << true << true;
    QTest::newRow("stored, asked while unknown") << "unknown" << false << true;
}

void TestTeamNameCache::holdersRenewOnlyForTheirTeams()
{
    QFETCH(QString, asked);
    QFETCH(bool, removed);
    QFETCH(bool, renews);
    const int id = addTeam(*m_db, QStringLiteral("Nordstadt 1"), QStringLiteral("RV Nordstadt"));
    const int other = addTeam(*m_db, QStringLiteral("Südheim 1"), QStringLiteral("RSV Südheim"));
    TeskTeamNameCache& cache = *TeskTeamNameCache::of(m_db.get());
    QVERIFY(cache.fill());
    QCOMPARE(cache.displayName(other, 0), QStringLiteral("Südheim 1"));
    int changed = id;
    if (asked == QLatin1String("name"))
        QCOMPARE(cache.displayName(id, 0), QStringLiteral("Nordstadt 1"));
    else if (asked == QLatin1String("logo"))
        QVERIFY(!cache.logo(id, 1).isNull());
    else if (asked == QLatin1String("unknown"))
        QVERIFY(!cache.hasTeam(changed = other + 1));
    const quint64 generation = cache.generation();
    if (removed) {
        QVERIFY(m_db->removeTeam(changed));
    } else if (asked == QLatin1String("unknown")) {
        QCOMPARE(addTeam(*m_db, QStringLiteral("Weststadt 1"), QStringLiteral("RC West")), changed);
    } else {
        TeskTeamData team;
        QVERIFY(m_db->getTeam(team, changed));
        team.setName(QStringLiteral("Nordstadt 2"));
        QVERIFY(m_db->updateTeam(team));
    }
    QCOMPARE(cache.generation() > generation, renews);
    QCOMPARE(cache.displayName(other, 0), QStringLiteral("Südheim 1"));
    QCOMPARE(cache.hasTeam(changed), !removed);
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

void TestTeamNameCache::logoKeptAtItsShownSize_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");

    const int side = TeamBase::shownLogoSide;
    QTest::newRow("wide") << QSize(4 * side, 2 * side) << QSize(side, side / 2);
    QTest::newRow("tall") << QSize(side, 3 * side) << QSize(side / 3, side);
    QTest::newRow("one past the side") << QSize(side + 1, side + 1) << QSize(side, side);
    QTest::newRow("at the side") << QSize(side, side) << QSize(side, side);
    QTest::newRow("small") << QSize(8, 8) << QSize(8, 8);
}

// The score board, the rankings and the live editor show a team's logo at a
// few hundred pixels at most: the cache keeps it at that size, never the
// stored picture's own (a logo of 10,000 pixels would hold 400 MB per team).
void TestTeamNameCache::logoKeptAtItsShownSize()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    const int id = addTeam(*m_db, QStringLiteral("Nordstadt 1"), QStringLiteral("RV Nordstadt"), stored);
    QVERIFY(id > 0);
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    showClubLogos(competition, {id});
    const QImage logo = competition.teamLogo(-1);
    QCOMPARE(logo.size(), shown);
    QCOMPARE(logo.pixelColor(logo.width() / 2, logo.height() / 2), QColor(Qt::green));
    QCOMPARE(TeskTeamNameCache::of(m_db.get())->logo(id, TeskCompetitionSettings::ClubLogo).size(), shown);
}

void TestTeamNameCache::teamLogosReadTogether_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("waited for: every team's logo") << false;
    QTest::newRow("stopped while they are read: no logos, nothing kept") << true;
}

// The rankings and the documents ask the competition for its teams'
// logos: they are read together away from the calling thread (the decoding
// held back until the progress shows), not one after another while the
// window waits; stopped, the teams show no logo, and a notice says so.
void TestTeamNameCache::teamLogosReadTogether()
{
    QFETCH(bool, stop);
    testsupport::HeldDecoding held;
    testsupport::RecordingPrompt prompt;
    constexpr int teams = 3;
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    QList<int> ids;
    for (int i = 0; i < teams; ++i) {
        ids << addTeamWithLogo(*m_db, QStringLiteral("Team %1").arg(i), QStringLiteral("RV %1").arg(i),
                               held.picture(i));
        QVERIFY(ids.last() > 0);
    }
    showClubLogos(competition, ids);
    if (stop)
        prompt.cancelProgressAtStep(1);
    else
        prompt.onProgressStep([&held] { held.release(); });

    const QImage first = competition.teamLogo(-1);
    QCOMPARE(prompt.progressSeen(),
             QStringList(QStringLiteral("Logos der Mannschaften|Die Logos der Mannschaften werden gelesen.")));
    QVERIFY(prompt.progressInOrder());
    for (int i = 1; i <= teams; ++i) {
        const QImage logo = competition.teamLogo(-i);
        QCOMPARE(logo.isNull(), stop);
        if (!stop)
            QCOMPARE(logo.pixelColor(0, 0), QColor(Qt::red));
    }
    QCOMPARE(first.isNull(), stop);
    // All were read in the one batch: asked again, no progress.
    QCOMPARE(prompt.progressSeen().size(), 1);
    QCOMPARE(prompt.seen(), stop ? QStringList(QStringLiteral("Logos der Mannschaften|Das Lesen der Logos wurde "
                                                              "abgebrochen. Die Mannschaften werden ohne ihre Logos "
                                                              "gezeigt."))
                                 : QStringList());
}

namespace {

QByteArray greenPng(const QSize& size)
{
    return craftedpictures::filledPng(size, 0xff00ff00u);
}

// Three megabytes that are no picture and do not pack: read in parts (with
// progress), then refused.
QByteArray unpackableLogo()
{
    QByteArray large(3 * 1024 * 1024, '\0');
    QRandomGenerator noise(64);
    noise.fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / int(sizeof(quint32)));
    return large;
}

} // namespace

void TestTeamNameCache::storedLogosReadWithProgress_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("waited for: the value as read after the progress began") << false;
    QTest::newRow("stopped while the values are read: no logos") << true;
}

// A competition whose teams' stored logos are megabytes long: their values
// are read from the file as part of the work that shows progress (with
// Cancel), not all before it begins. A logo stored anew at the progress's
// first step is the one read.
void TestTeamNameCache::storedLogosReadWithProgress()
{
    QFETCH(bool, stop);
    testsupport::RecordingPrompt prompt;
    const QByteArray large = unpackableLogo();
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    const int first = addTeamWithLogo(*m_db, QStringLiteral("Team A"), QStringLiteral("RV Gross"), large);
    const int second = addTeamWithLogo(*m_db, QStringLiteral("Team B"), QStringLiteral("RV Klein"), greenPng(QSize(8, 8)));
    QVERIFY(first > 0 && second > 0);
    showClubLogos(competition, {first, second});

    const RecordPicture later(greenPng(QSize(12, 6)));
    bool storedAnew = false;
    prompt.onProgressStep([&] {
        if (storedAnew)
            return;
        storedAnew = true;
        storeLogoPastSignals(QStringLiteral("RV Klein"), later);
    });
    if (stop)
        prompt.cancelProgressAtStep(1);

    const QImage logo = competition.teamLogo(-2);
    QCOMPARE(prompt.progressSeen(),
             QStringList(QStringLiteral("Logos der Mannschaften|Die Logos der Mannschaften werden gelesen.")));
    QVERIFY(prompt.progressInOrder());
    QVERIFY(storedAnew);
    QVERIFY(competition.teamLogo(-1).isNull());
    if (stop) {
        QVERIFY(logo.isNull());
        QCOMPARE(prompt.lastText(), QStringLiteral("Logos der Mannschaften|Das Lesen der Logos wurde abgebrochen. "
                                                   "Die Mannschaften werden ohne ihre Logos gezeigt."));
        return;
    }
    QVERIFY(prompt.seen().isEmpty());
    QCOMPARE(logo.size(), QSize(12, 6));
    QCOMPARE(logo.pixelColor(0, 0), QColor(Qt::green));
}

// A team stored while the logos are read (the progress lets its signal
// in) keeps no logo read before its store, whether or not a text was
// derived from it yet: it is read again when next asked for.
void TestTeamNameCache::teamStoredDuringLogoReadIsReadAgain()
{
    testsupport::RecordingPrompt prompt;
    const QByteArray large = unpackableLogo();
    TeskCompetition competition(m_db.get(), QStringLiteral("Liga"));
    // The small logo is read first, the large one with progress after it.
    const int small = addTeamWithLogo(*m_db, QStringLiteral("Team B"), QStringLiteral("RV Klein"), greenPng(QSize(8, 8)));
    const int big = addTeamWithLogo(*m_db, QStringLiteral("Team A"), QStringLiteral("RV Gross"), large);
    QVERIFY(small > 0 && big > 0);
    showClubLogos(competition, {small, big});

    const RecordPicture later(greenPng(QSize(12, 6)));
    bool stored = false;
    prompt.onProgressStep([&] {
        if (stored)
            return;
        stored = true;
        storeLogoPastSignals(QStringLiteral("RV Klein"), later);
        TeskTeamData team;
        QVERIFY(m_db->getTeam(team, small));
        QVERIFY(m_db->updateTeam(team));
    });
    competition.teamLogo(-1);
    QVERIFY(stored);
    QCOMPARE(competition.teamLogo(-1).size(), QSize(12, 6));
}

int main(int argc, char** argv) { return testsupport::runTest<TestTeamNameCache>(argc, argv); }
#include "test_teamnamecache.moc"
