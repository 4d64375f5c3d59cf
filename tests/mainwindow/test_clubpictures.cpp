// A file of 300 clubs whose stored logos each unpack to 32 MB, used as the
// standard database and walked through every road that loads clubs: the
// start, the club listing, the club selector of the editors, the athlete
// listing, the person selector, the address import, the club editor and
// the names of a portable reference. The program's own peak memory on each
// road stays near what the same road costs with 300 ordinary logos: a
// stored logo is unpacked only by the decoding program, and only where it
// is shown. A store of a club read without its logo keeps the logo.

#include "dbtesthelpers.h"
#include "dialoganswerer.h"
#include "peakmemory.h"
#include "programfolder.h"
#include "sanitizedbuild.h"
#include "testmain.h"

#include "address/addressimport.h"
#include "address/addressimportengine.h"
#include "address/ui/personselector.h"
#include "address/ui/sportlerlisting.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinlisting.h"
#include "address/ui/vereinselector.h"
#include "app/teskapplication.h"
#include "competition/teskdb.h"
#include "db/club.h"
#include "db/textformat.h"
#include "pictures/picturereader.h"

#include <QApplication>
#include <QFile>
#include <QTreeWidget>

#include <memory>
#include <sys/resource.h>

namespace test_clubpictures {

constexpr int clubCount = 300;

enum class Road { Start, ClubListing, ClubSelector, AthleteListing, PersonSelector, AddressImport, ClubEditor,
                  PortableName };

// An import of one club of the file's names and one of its own.
class OneClubImport : public AddressImport
{
public:
    OneClubImport()
        : AddressImport(QStringLiteral("clubs.csv"))
    {
    }

protected:
    bool importClubs() override
    {
        Club known;
        known.setName(QStringLiteral("RV Ort 7"));
        m_clubs.append(known);
        Club fresh;
        fresh.setName(QStringLiteral("RV Neustadt"));
        m_clubs.append(fresh);
        return true;
    }
    bool importAthletes() override { return true; }
};

} // namespace test_clubpictures

Q_DECLARE_METATYPE(test_clubpictures::Road)

class TestClubPictures : public QObject
{
    Q_OBJECT

    testsupport::DialogAnswerer m_answerer;
    QString m_bombFile;
    QString m_controlFile;

    // A file of clubCount clubs, each with this stored logo value.
    QString makeFile(const QString& name, const QString& storedLogo)
    {
        const QString path = QDir::currentPath() + QLatin1Char('/') + name;
        QFile::remove(path);
        TeskDB db;
        if (!db.open(path, false))
            return QString();
        db.exec("BEGIN;");
        for (int i = 0; i < test_clubpictures::clubCount; ++i)
            db.exec(QStringLiteral("INSERT INTO vereine (Name, Nation, Logo) VALUES (?, 'GER', ?);"),
                    {QStringLiteral("RV Ort %1").arg(i), storedLogo});
        db.exec("COMMIT;");
        return path;
    }

    // Drives the road on the standard database (a copy of path).
    void drive(test_clubpictures::Road road, const QString& path)
    {
        using test_clubpictures::Road;
        QFile::remove(dbtest::standardFile());
        QVERIFY(QFile::copy(path, dbtest::standardFile()));
        if (road == Road::Start) {
            TeskApplication window;
            window.show();
            QVERIFY(window.database()->isOpen());
            QCoreApplication::processEvents();
            return;
        }
        TeskDB db;
        QVERIFY(db.open(dbtest::standardFile(), false));
        switch (road) {
        case Road::Start: break;
        case Road::ClubListing: {
            VereinListing listing(nullptr, &db);
            listing.show();
            listing.grab();
            QCOMPARE(listing.treeWidget()->topLevelItemCount(), test_clubpictures::clubCount);
            break;
        }
        case Road::ClubSelector: {
            VereinSelector selector(nullptr, &db, true);
            selector.show();
            QCoreApplication::processEvents();
            break;
        }
        case Road::AthleteListing: {
            SportlerListing listing(nullptr, &db);
            listing.show();
            listing.grab();
            break;
        }
        case Road::PersonSelector: {
            PersonSelector selector(nullptr, &db, 0);
            selector.show();
            QCoreApplication::processEvents();
            break;
        }
        case Road::AddressImport: {
            test_clubpictures::OneClubImport import;
            AddressImportEngine engine;
            QVERIFY(engine.importAddresses(&import, &db, true));
            break;
        }
        case Road::ClubEditor: {
            Club club;
            QVERIFY(db.getVerein(club, 8));
            VereinEdit editor(&db, 0, club.id, false);
            editor.show();
            editor.grab();
            break;
        }
        case Road::PortableName:
            QCOMPARE(db.personFromPortable(QStringLiteral("RV Ort 7")), -8);
            QCOMPARE(db.findPortableLocation(QStringLiteral("RV Ort 7")), -8);
            break;
        }
    }

    // The growth of the peak memory on the road, in kilobytes (-1: not
    // measurable here).
    qint64 growthOn(test_clubpictures::Road road, const QString& path)
    {
        testsupport::PeakMemory peak;
        peak.reset();
        drive(road, path);
        return peak.growthKb();
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(copyFolder(testsupport::programDir() + QStringLiteral("/DE"), QStringLiteral("DE")));
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
        dbtest::setAlternative(QString());
        QDir().mkpath(QFileInfo(dbtest::standardFile()).absolutePath());
        // Each logo unpacks to exactly the most bytes a picture may have.
        m_bombFile = makeFile(QStringLiteral("bombs.ldb"),
                              compressToBase64(QByteArray(int(PictureReader::maxBytes), '\0')));
        QImage ordinary(300, 300, QImage::Format_RGB32);
        ordinary.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ordinary.save(&buffer, "PNG");
        m_controlFile = makeFile(QStringLiteral("control.ldb"), compressToBase64(png));
        QVERIFY(!m_bombFile.isEmpty() && !m_controlFile.isEmpty());
        // Where today's code would unpack every logo, it ends here (an
        // allocation refused) instead of taking the machine's memory.
        if (!testsupport::sanitizedBuild()) {
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = rlim_t(4) * 1024 * 1024 * 1024;
            setrlimit(RLIMIT_AS, &limit);
        }
    }

    void cleanup() { QCOMPARE(m_answerer.pending(), 0); }

    void roadStaysNearTheControl_data()
    {
        using test_clubpictures::Road;
        QTest::addColumn<Road>("road");
        QTest::newRow("start") << Road::Start;
        QTest::newRow("club listing") << Road::ClubListing;
        QTest::newRow("club selector") << Road::ClubSelector;
        QTest::newRow("athlete listing") << Road::AthleteListing;
        QTest::newRow("person selector") << Road::PersonSelector;
        QTest::newRow("address import") << Road::AddressImport;
        QTest::newRow("club editor") << Road::ClubEditor;
        QTest::newRow("portable name") << Road::PortableName;
    }

    void roadStaysNearTheControl()
    {
        QFETCH(test_clubpictures::Road, road);
        const qint64 control = growthOn(road, m_controlFile);
        if (QTest::currentTestFailed())
            return;
        const qint64 bombs = growthOn(road, m_bombFile);
        if (QTest::currentTestFailed())
            return;
        if (control < 0 || bombs < 0 || testsupport::sanitizedBuild())
            QSKIP("the peak memory cannot be measured here");
        // The stored values themselves (43 KB of text each) may be read
        // where the logos are shown; no logo is unpacked here.
        const qint64 slackKb = 64 * 1024;
        QVERIFY2(bombs <= control + slackKb, qPrintable(QStringLiteral("peak grew by %1 MB, the control's by %2 MB")
                                                            .arg(bombs / 1024)
                                                            .arg(control / 1024)));
    }

    // A club read without its logo (as every list reads it) and stored
    // again keeps its stored logo; one given a new logo takes it.
    void storeOfAClubReadWithoutItsLogoKeepsIt()
    {
        TeskDB db;
        QVERIFY(db.open(m_controlFile, false));
        Club withLogo;
        QVERIFY(db.getVerein(withLogo, 3));
        QVERIFY(!withLogo.logo.isEmpty());
        GemoDBList<Club> clubs;
        QVERIFY(db.getVereine(clubs, nullptr, 0));
        QCOMPARE(clubs.size(), test_clubpictures::clubCount);
        Club listed = clubs.at(2);
        QCOMPARE(listed.id, 3);
        QVERIFY(listed.logo.isEmpty());
        listed.number = QStringLiteral("42");
        QVERIFY(db.updateVerein(listed));
        Club back;
        QVERIFY(db.getVerein(back, 3));
        QCOMPARE(back.number, QStringLiteral("42"));
        QCOMPARE(back.logo.storedText(), withLogo.logo.storedText());

        listed.logo = QByteArray("new logo");
        QVERIFY(db.updateVerein(listed));
        QVERIFY(db.getVerein(back, 3));
        QCOMPARE(back.logo.unpacked("club logo"), QByteArray("new logo"));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestClubPictures>(argc, argv); }
#include "test_clubpictures.moc"
