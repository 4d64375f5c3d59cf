/*
 * Qt Test cases for the Cycleball upload export. They cover the competition and match-plan texts,
 * the fixed-width club and venue lines, how those texts reach the disk, and the consistency checks
 * run before an upload. init gives each test function its own fresh database file and an emptied
 * sandbox folder, and cleanup undoes both. makeCompetition builds the shared fixture inside that
 * database. Tests that expect dialogs create a RecordingPrompt, script answers with answerChoice
 * and then inspect what was shown through seen, levels, lastText and pending.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "recordingprompt.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "db/club.h"
#include "online/cycleballeu.h"
#include "online/cycleballuploadfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

// Line ending that every expected export line is compared with.
const QString crlf = QStringLiteral("\r\n");

// Padding of n spaces for building expected fixed-width fields, e.g. blanks(3) gives three spaces.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Returns "<missing>" when the file cannot be opened, so a missing file cannot match an expected
// empty content such as the empty venue file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below a folder, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    // Hidden and system files are included so that no stray output escapes the comparison; only
    // files are listed, never folders themselves.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // Sorting makes the result independent of the order in which the directory is iterated.
    out.sort();
    return out;
}

// A given overtime result is set after the regular one; match 3 below has 2:2 regular and 3:2
// overtime, and the plan prints it as "3 , 2 (O)".
TeskMatch match(int number, int slot1, int slot2, const QString& result = QString(),
                const QString& overTime = QString())
{
    TeskMatch m = appdb::makeMatch(number, -slot1, -slot2);
    // An empty result leaves the match without a score, like match 4, which the plan lists with no
    // numbers.
    if (!result.isEmpty())
        m.setResult(result, TeskMatch::EndRegular);
    if (!overTime.isEmpty())
        m.setResult(overTime, TeskMatch::OverTime);
    return m;
}

} // namespace

// Each slot runs between init and cleanup; a slot with a _data partner runs once per row added
// there.
class TestUploadFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void competitionFile_data();
    void competitionFile();
    void matchPlanFiles();
    void clubAndVenueLines();
    void fixedWidthsCountCharacters_data();
    void fixedWidthsCountCharacters();
    void clubLineWithWideCharacters();
    void writesTheFolder();
    void unsafeShortNameRefused_data();
    void unsafeShortNameRefused();
    void writeFailureReported_data();
    void writeFailureReported();
    void consistencyCheck_data();
    void consistencyCheck();
    void teamNamedAsItsClub_data();
    void teamNamedAsItsClub();

private:
    // "Pokal Nord": three teams (the third out of competition) and an
    // unassigned fourth slot; day 1 fully planned at a venue, day 2 without
    // date, time and venue.
    TeskCompetition makeCompetition();
    QString sandbox() const;

    // Recreated in every init, so no test sees another test's rows.
    std::unique_ptr<TeskDB> m_db;
    // Id of the athlete that makeCompetition sets as the competition's responsible person.
    int m_responsible = 0;
};

void TestUploadFiles::init()
{
    m_db.reset(new TeskDB);
    // The file is named after the running test function and removed first, so every test starts
    // from an empty database.
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
    // Removes whatever an earlier test left behind, so filesBelow sees only this test's output.
    QDir(sandbox()).removeRecursively();
    QVERIFY(QDir().mkpath(sandbox()));
}

void TestUploadFiles::cleanup()
{
    // writeFailureReported makes the sandbox read-only; giving the owner full rights back lets the
    // next init remove and recreate it.
    QFile(sandbox()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_db.reset();
}

QString TestUploadFiles::sandbox() const
{
    return QDir(testsupport::homePath()).filePath(QStringLiteral("upload"));
}

TeskCompetition TestUploadFiles::makeCompetition()
{
    // Club names with "e.V." and an umlaut exercise punctuation and non-ASCII text in every
    // export.
    const int nord = appdb::addClub(*m_db, QStringLiteral("RV Nord e.V."));
    const int sued = appdb::addClub(*m_db, QStringLiteral("RV Süd"));
    const int gast = appdb::addClub(*m_db, QStringLiteral("Gast"));

    Athlete responsible;
    responsible.setFirstName(QStringLiteral("Hans"));
    responsible.setLastName(QStringLiteral("Muster"));
    responsible.street = QStringLiteral("Hauptstr. 1");
    responsible.postcode = QStringLiteral("12345");
    responsible.city = QStringLiteral("Nordstadt");
    responsible.phone = QStringLiteral("0123 456");
    responsible.email = QStringLiteral("hans@example.org");
    responsible.clubId = nord;
    responsible.attributes = Athlete::RoleAthlete;
    // This athlete's name, address, phone and email make up the S line in competitionFile; the "*"
    // there stands for a field this athlete has no value for.
    m_responsible = m_db->insertAthlete(responsible);

    Athlete eva;
    eva.setFirstName(QStringLiteral("Eva"));
    eva.setLastName(QStringLiteral("Beispiel"));
    // Only Eva has a UCI id; it appears after her name in the M line, while Max gets "*".
    eva.uciId = QStringLiteral("10012345678");
    eva.clubId = nord;
    eva.attributes = Athlete::RoleAthlete;
    const int evaId = m_db->insertAthlete(eva);
    const int maxId = appdb::addAthlete(*m_db, QStringLiteral("Max"), QStringLiteral("Muster"), nord);
    const int substitute = appdb::addAthlete(*m_db, QStringLiteral("Ersatz"), QStringLiteral("Spieler"), gast);
    // The substitute from another club does not appear in the M line expected for "RV Nord 1",
    // which lists Eva and Max only.
    TeskTeamData nord1 = appdb::makeTeam(QStringLiteral("RV Nord 1"), 1, { evaId, maxId }, { substitute });
    TeskTeamData sued2 = appdb::makeTeam(
        QStringLiteral("RV Süd 2"), 1,
        { appdb::addAthlete(*m_db, QStringLiteral("Jörg"), QStringLiteral("Süß"), sued),
          appdb::addAthlete(*m_db, QStringLiteral("Tom"), QStringLiteral("Klein"), sued) });
    TeskTeamData gast1 = appdb::makeTeam(
        QStringLiteral("Gast 1"), 1,
        { appdb::addAthlete(*m_db, QStringLiteral("Gerd"), QStringLiteral("Gast"), gast),
          appdb::addAthlete(*m_db, QStringLiteral("Gabi"), QStringLiteral("Gast"), gast) });

    TeskLocationData hall;
    hall.setName(QStringLiteral("Nordhalle"));
    hall.setStreet(QStringLiteral("Hallenweg 5"));
    hall.setCode(QStringLiteral("12345"));
    hall.setCity(QStringLiteral("Nordstadt"));
    hall.setClub(nord);
    const int hallId = m_db->insertLocation(hall);

    TeskCompetition c(m_db.get(), QStringLiteral("Pokal Nord"));
    // The three values act as federation, short name and season: the short name names the files
    // (edb_pn26.txt, pn26_1.rbt) and follows the season in the S line.
    c.serviceParams = { QStringLiteral("nrw"), QStringLiteral("pn26"), QStringLiteral("2026") };
    c.responsible = m_responsible;
    // The blank line and the trailing CRLF produce no R lines; only "Erste Zeile" and "Zweite
    // Zeile" are expected.
    c.remark = QStringLiteral("Erste Zeile\n\nZweite Zeile\r\n");
    c.setTeamId(1, m_db->insertTeam(nord1));
    c.setTeamId(2, m_db->insertTeam(sued2));
    c.setTeamId(3, m_db->insertTeam(gast1));
    // The empty slot still yields an M line, with nothing but the two tabs.
    c.setTeamId(4, 0);
    // Slot 3 is then marked "a.K.", in its own M line field and after the team name in the match
    // plan.
    c.setOutOfCompetition({ 3 });
    // The editor's view switch must not change the files.
    c.ignoreOutOfCompetition = false;

    // QVERIFY returns from the enclosing function on failure, which needs a void function; the
    // lambda provides one, since makeCompetition returns a value.
    [&] {
        QVERIFY(c.addMatch(1, 1, match(1, 1, 2, QStringLiteral("3:2"))));
        QVERIFY(c.addMatch(1, 1, match(2, 2, 3, QStringLiteral("4:0"))));
        QVERIFY(c.addMatch(1, 1, match(3, 1, 3, QStringLiteral("2:2"), QStringLiteral("3:2"))));
        QVERIFY(c.addMatch(1, 1, match(4, 2, 1)));
        // The only match of the second match day, printed as "2. Spieltag" by matchPlanText(c, 1).
        QVERIFY(c.addMatch(2, 1, match(5, 2, 1, QStringLiteral("1:0"))));
    }();
    // Only day 1 gets a venue and a start; day 2 stays unplanned and exports "*" lines plus a
    // notice.
    c.m_matchDays[0].m_groups[0].location = hallId;
    c.m_matchDays[0].m_groups[0].dateTime = QDateTime(QDate(2026, 3, 7), QTime(9, 30));
    return c;
}

void TestUploadFiles::competitionFile_data()
{
    QTest::addColumn<bool>("withResponsible");
    QTest::addColumn<QString>("sLine");

    QTest::newRow("responsible person")
        << true
        << "S\t2026\tpn26\tPokal Nord\tMuster, Hans\tHauptstr. 1\t12345 Nordstadt\t0123 456\t*\thans@example.org";
    // Without a responsible person every field is "*" except address line three, a single blank:
    // empty postcode and city joined by one space.
    QTest::newRow("no responsible person") << false << "S\t2026\tpn26\tPokal Nord\t*\t*\t \t*\t*\t*";
}

void TestUploadFiles::competitionFile()
{
    QFETCH(bool, withResponsible);
    QFETCH(QString, sLine);

    TeskCompetition c = makeCompetition();
    if (!withResponsible)
        c.responsible = 0;
    // Expected layout: a version line, the S line, one M line per team slot in slot order, then
    // one R line per non-empty remark line.
    const QString expected = QStringLiteral("I\t01.00") + crlf + sLine + crlf
        + QStringLiteral("M\tRV Nord 1\t\tBeispiel, Eva\t*\t10012345678\tMuster, Max\t*\t*") + crlf
        + QStringLiteral("M\tRV Süd 2\t\tSüß, Jörg\t*\t*\tKlein, Tom\t*\t*") + crlf
        + QStringLiteral("M\tGast 1\ta.K.\tGast, Gerd\t*\t*\tGast, Gabi\t*\t*") + crlf
        + QStringLiteral("M\t\t") + crlf
        + QStringLiteral("R\tErste Zeile") + crlf + QStringLiteral("R\tZweite Zeile") + crlf;
    QCOMPARE(CycleballEU::competitionText(c), expected);
}

void TestUploadFiles::matchPlanFiles()
{
    // Must exist before any export runs so that it records every dialog shown.
    testsupport::RecordingPrompt prompt;
    const TeskCompetition c = makeCompetition();

    // The day index is zero-based; the teams are listed in the order they first appear in that
    // day's matches.
    QCOMPARE(CycleballEU::matchPlanText(c, 0),
             QStringLiteral("\"1. Spieltag\"\r\n"
                            "\"07.03.2026\"\r\n"
                            "\"09:30 Uhr\"\r\n"
                            "\"RV Nord e.V.\"\r\n"
                            "\"Nordhalle\",\"12345 Nordstadt\",\"Hallenweg 5\",\"*\"\r\n"
                            "\"RV Nord 1\"\r\n"
                            "\"RV Süd 2\"\r\n"
                            "\"Gast 1 a.K.\"\r\n"
                            "<Spielfolge>\r\n"
                            "\"1. RV Nord 1 - RV Süd 2\",3 , 2\r\n"
                            "\"2. RV Süd 2 - Gast 1 a.K.\",4 , 0\r\n"
                            "\"3. RV Nord 1 - Gast 1 a.K.\",3 , 2 (O)\r\n"
                            "\"4. RV Süd 2 - RV Nord 1\"\r\n"));
    // A fully planned day shows no dialog.
    QVERIFY(prompt.seen().isEmpty());

    QCOMPARE(CycleballEU::matchPlanText(c, 1),
             QStringLiteral("\"2. Spieltag\"\r\n"
                            "\"*\"\r\n"
                            "\"* Uhr\"\r\n"
                            "\"*\"\r\n"
                            "\"*\",\"*\",\"*\",\"*\"\r\n"
                            "\"RV Süd 2\"\r\n"
                            "\"RV Nord 1\"\r\n"
                            "<Spielfolge>\r\n"
                            "\"1. RV Süd 2 - RV Nord 1\",1 , 0\r\n"));
    // The recorded text is title and body joined by '|'; the title is empty because no application
    // name has been set in this test.
    QCOMPARE(prompt.seen(),
             QStringList { QStringLiteral("|2. Spieltag, Pokal Nord <p>ist <b>nicht vollständig geplant</b> "
                                          "und wird nicht in ")
                           + CycleballEU::displayName + QStringLiteral(" imprtiert werden können.") });

    // Indices outside the match days give an empty text.
    QCOMPARE(CycleballEU::matchPlanText(c, 2), QString());
    QCOMPARE(CycleballEU::matchPlanText(c, -1), QString());
}

// Field widths: name 50, contact 50, street 50, postcode 5, city 50, then phone and two further
// fields of 20 each, and email 50, making 315 characters before CRLF.
void TestUploadFiles::clubAndVenueLines()
{
    Club nord;
    nord.setName(QStringLiteral("RV Nord e.V."));
    nord.contact.setFirstName(QStringLiteral("Hans"));
    nord.contact.setLastName(QStringLiteral("Muster"));
    nord.contact.street = QStringLiteral("Hauptstr. 1");
    nord.contact.postcode = QStringLiteral("12345");
    nord.contact.city = QStringLiteral("Nordstadt");
    nord.contact.phone = QStringLiteral("0123 456");
    nord.contact.email = QStringLiteral("hans@example.org");
    Club longName;
    // A 60-character name is cut to 50, and the six-digit postcode to "12345".
    longName.name = QString(60, QLatin1Char('A'));
    longName.contact.postcode = QStringLiteral("123456");
    GemoDBList<Club> clubs;
    clubs.QList<Club>::append(nord);
    clubs.QList<Club>::append(longName);

    const QString star19 = QStringLiteral("*") + blanks(19);
    QCOMPARE(CycleballEU::generateRBO_Verein(clubs),
             QStringLiteral("RV Nord e.V.") + blanks(38) + QStringLiteral("Muster, Hans") + blanks(38)
                 + QStringLiteral("Hauptstr. 1") + blanks(39) + QStringLiteral("12345")
                 + QStringLiteral("Nordstadt") + blanks(41) + QStringLiteral("0123 456") + blanks(12)
                 + star19 + star19 + QStringLiteral("hans@example.org") + blanks(34) + crlf
                 + QString(50, QLatin1Char('A')) + QStringLiteral("*") + blanks(49) + QStringLiteral("*")
                 + blanks(49) + QStringLiteral("12345") + QStringLiteral("*") + blanks(49) + star19
                 + star19 + star19 + QStringLiteral("*") + blanks(49) + crlf);

    CycleballEU::Gym gym;
    gym.clubName = QStringLiteral("RV Nord e.V.");
    gym.venue.name = QStringLiteral("Nordhalle");
    gym.venue.street = QStringLiteral("Hallenweg 5");
    gym.venue.code = QStringLiteral("1234");
    gym.venue.city = QStringLiteral("Nordstadt");
    // The venue line holds club, hall name, street, a five-character postcode ("1234 " here), city
    // and a 20-wide "*" field.
    QCOMPARE(CycleballEU::generateRBO_Location({ gym }),
             QStringLiteral("RV Nord e.V.") + blanks(38) + QStringLiteral("Nordhalle") + blanks(41)
                 + QStringLiteral("Hallenweg 5") + blanks(39) + QStringLiteral("1234 ")
                 + QStringLiteral("Nordstadt") + blanks(41) + star19 + crlf);

    // An empty value becomes "*" padded to the width; a longer value is cut without a marker.
    QCOMPARE(CycleballEU::padToWidth(QString(), 5), QStringLiteral("*    "));
    QCOMPARE(CycleballEU::padToWidth(QStringLiteral("abcdef"), 5), QStringLiteral("abcde"));
}

// Widths are counted in Unicode characters, not UTF-16 units: "RV " plus the bicycle fits width 4,
// while width 3 cuts before it.
void TestUploadFiles::fixedWidthsCountCharacters_data()
{
    // U+1F6B2 (bicycle) and U+10348 are one character each but two UTF-16 units.
    const QString bike = QString::fromUcs4(U"\U0001F6B2");
    const QString hwair = QString::fromUcs4(U"\U00010348");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("umlaut is the last kept character")
        << QStringLiteral("Müllerstraße") << 12 << QStringLiteral("Müllerstraße");
    QTest::newRow("cut right after an umlaut")
        << QStringLiteral("Jürgen Größer") << 10 << QStringLiteral("Jürgen Grö");
    QTest::newRow("cut right before an umlaut")
        << QStringLiteral("Jürgen Größer") << 9 << QStringLiteral("Jürgen Gr");
    QTest::newRow("wide character is the last kept one")
        << QStringLiteral("RV ") + bike + QStringLiteral("xyz") << 4 << QStringLiteral("RV ") + bike;
    QTest::newRow("wide character right after the cut")
        << QStringLiteral("RV ") + bike + QStringLiteral("xyz") << 3 << QStringLiteral("RV ");
    QTest::newRow("wide characters only, exactly the width")
        << bike + hwair + bike << 3 << bike + hwair + bike;
    // Two wide characters take two of the five places, so three blanks follow.
    QTest::newRow("wide characters padded by characters")
        << bike + hwair << 5 << bike + hwair + blanks(3);
    QTest::newRow("one character short of the width")
        << QStringLiteral("Köln") + bike << 6 << QStringLiteral("Köln") + bike + blanks(1);
    QTest::newRow("empty") << QString() << 5 << QStringLiteral("*    ");
}

void TestUploadFiles::fixedWidthsCountCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString padded = CycleballEU::padToWidth(text, width);
    QCOMPARE(padded, expected);
    // The padded result must hold exactly width code points, whatever its UTF-16 length.
    QCOMPARE(padded.toUcs4().size(), width);
    // No half character survives the way to the file.
    QCOMPARE(QString::fromUtf8(padded.toUtf8()), padded);
}

void TestUploadFiles::clubLineWithWideCharacters()
{
    // One character made of two UTF-16 units, used to check the cut and the offsets.
    const QString bike = QString::fromUcs4(U"\U0001F6B2");
    Club club;
    // 49 characters, then a wide one at position 50 and more behind the cut.
    club.name = QString(24, QLatin1Char('x')) + QStringLiteral("ä") + QString(24, QLatin1Char('y')) + bike
        + QStringLiteral("überzählig");
    club.contact.city = bike + QStringLiteral("stadt");
    GemoDBList<Club> clubs;
    clubs.QList<Club>::append(club);

    const QString line = CycleballEU::generateRBO_Verein(clubs);
    QVERIFY(line.endsWith(crlf));
    // 315 characters, the sum of all field widths, even though the string holds more UTF-16 units.
    QCOMPARE(line.chopped(2).toUcs4().size(), 315);
    // left(51) is 49 characters plus the bicycle's two units, i.e. the full 50-character name
    // field; "*" then opens the empty contact field.
    QVERIFY(line.startsWith(club.name.left(51) + QStringLiteral("*")));
    const QString city = bike + QStringLiteral("stadt") + blanks(44);
    // Offsets count UTF-16 units: the name field takes 51 units, plus contact 50, street 50 and
    // postcode 5, gives 156; the city field is 50 characters, but 51 units because of the bicycle.
    QCOMPARE(line.mid(51 + 50 + 50 + 5, 50 + 1), city);
    const QByteArray bytes = line.toUtf8();
    // A '?' would mean a character was lost in the UTF-8 conversion.
    QVERIFY(!bytes.contains('?'));
    QCOMPARE(QString::fromUtf8(bytes), line);
}

void TestUploadFiles::writesTheFolder()
{
    testsupport::RecordingPrompt prompt;
    TeskCompetition c = makeCompetition();
    // Colon, slashes and dots must not reach the file system; the folder name below keeps only the
    // words joined by underscores.
    c.name = QStringLiteral("Pokal Nord: ../Runde 1");
    const QString folderName = QStringLiteral("Pokal_Nord_Runde_1");
    QCOMPARE(CycleballUploadFolder::competitionFolderName(c.name), folderName);

    CycleballUploadFolder folder(sandbox());
    // written() counts competitions written successfully: one competition file plus one .rbt file
    // per match day.
    QCOMPARE(folder.writeCompetition(c), CycleballUploadFolder::Outcome::Written);
    QCOMPARE(folder.written(), 1);
    QCOMPARE(filesBelow(sandbox()),
             (QStringList { folderName + QStringLiteral("/edb_pn26.txt"),
                            folderName + QStringLiteral("/pn26_1.rbt"),
                            folderName + QStringLiteral("/pn26_2.rbt") }));
    // UTF-8 without byte-order mark, exactly the texts.
    const QString inFolder = QDir(sandbox()).filePath(folderName);
    QCOMPARE(fileBytes(inFolder + QStringLiteral("/edb_pn26.txt")), CycleballEU::competitionText(c).toUtf8());
    QCOMPARE(fileBytes(inFolder + QStringLiteral("/pn26_1.rbt")), CycleballEU::matchPlanText(c, 0).toUtf8());
    // Checks the start directly, so a byte-order mark before the first quote would fail.
    QVERIFY(fileBytes(inFolder + QStringLiteral("/pn26_1.rbt")).startsWith("\"1. Spieltag\"\r\n"));

    // The folder exists now: No keeps it, Yes to All overwrites this and
    // every later one without asking.
    prompt.clearSeen();
    // Answer 1 is No: the existing folder is kept and nothing is counted.
    prompt.answerChoice(1);
    QCOMPARE(folder.writeCompetition(c), CycleballUploadFolder::Outcome::Declined);
    prompt.answerChoice(2);
    // Answer 2 is Yes to All; the next call writes again without asking, and pending() of zero
    // shows every scripted answer was used.
    QCOMPARE(folder.writeCompetition(c), CycleballUploadFolder::Outcome::Written);
    QCOMPARE(folder.writeCompetition(c), CycleballUploadFolder::Outcome::Written);
    QCOMPARE(prompt.pending(), 0);
    // Three writes: the first, the Yes to All one and the one after it; the declined call does not
    // count.
    QCOMPARE(folder.written(), 3);

    GemoDBList<Club> clubs;
    Club club;
    club.setName(QStringLiteral("RV Nord e.V."));
    clubs.QList<Club>::append(club);
    // Both shared files go straight into the chosen folder, not into a competition folder.
    QVERIFY(folder.writeClubsAndVenues(clubs, {}));
    QCOMPARE(fileBytes(QDir(sandbox()).filePath(QStringLiteral("rbodb_Vereine.txt"))),
             CycleballEU::generateRBO_Verein(clubs).toUtf8());
    // An empty venue list still creates the file, empty; fileBytes would otherwise return
    // "<missing>".
    QCOMPARE(fileBytes(QDir(sandbox()).filePath(QStringLiteral("rbodb_Hallen.txt"))), QByteArray());
}

void TestUploadFiles::unsafeShortNameRefused_data()
{
    // The short name becomes part of file names, so path separators, "..", blanks and the empty
    // string must be refused.
    QTest::addColumn<QString>("oid");
    QTest::newRow("parent folder") << "../x";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("empty") << "";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("deeper escape") << "x/../../y";
    QTest::newRow("blank") << "a b";
}

void TestUploadFiles::unsafeShortNameRefused()
{
    QFETCH(QString, oid);
    testsupport::RecordingPrompt prompt;
    TeskCompetition c = makeCompetition();
    c.serviceParams.oid = oid;

    // The chosen folder sits inside the sandbox: nothing may appear beside it.
    const QString chosen = QDir(sandbox()).filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(chosen));
    CycleballUploadFolder folder(chosen);
    QCOMPARE(folder.writeCompetition(c), CycleballUploadFolder::Outcome::Failed);
    QCOMPARE(folder.written(), 0);
    QCOMPARE(filesBelow(sandbox()), QStringList());
    // Exactly one dialog, at critical level, and it names the refused value.
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    QVERIFY2(prompt.lastText().contains(QStringLiteral("kann nicht als Dateiname verwendet werden")),
             qPrintable(prompt.lastText()));
    QVERIFY(!CycleballUploadFolder::isSafeName(oid));
}

void TestUploadFiles::writeFailureReported_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("message");
    // Said in the user's language, under the program's name.
    const QString taken = QStringLiteral("Tesk|Die Datei „%1/%2“ konnte nicht geschrieben werden: an ihrer Stelle "
                                         "steht ein Ordner.<p>Der Wettbewerb <b>Pokal Nord</b> wurde nicht exportiert.");
    QTest::newRow("competition file name taken by a folder")
        << "Pokal_Nord/edb_pn26.txt" << taken;
    QTest::newRow("match-plan file name taken by a folder")
        << "Pokal_Nord/pn26_2.rbt" << taken;
    // A plain file named like the competition folder blocks the folder itself; only the start of
    // that message is checked.
    QTest::newRow("competition folder name taken by a file") << "Pokal_Nord" << "Das Verzeichnis";
    // An empty obstacle makes the whole sandbox read-only instead.
    QTest::newRow("read-only chosen folder") << "" << "Das Verzeichnis";
}

void TestUploadFiles::writeFailureReported()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, message);
    testsupport::RecordingPrompt prompt;
    const TeskCompetition c = makeCompetition();
    const QDir box(sandbox());

    if (obstacle.isEmpty()) {
        // Some users, e.g. an administrator, can still write into such a folder; the probe detects
        // that and the row is skipped.
        QVERIFY(QFile(sandbox()).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        QFile probe(box.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user may write into read-only folders");
        }
    } else if (obstacle.contains(QLatin1Char('/'))) {
        // Creates the competition folder with a folder at the file's path inside it, so the writer
        // first asks about overwriting the existing folder.
        QVERIFY(box.mkpath(obstacle));
        prompt.answerChoice(0); // overwrite the existing competition folder
    } else {
        // The file is created empty and closed when it goes out of scope.
        QFile file(box.filePath(obstacle));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    CycleballUploadFolder folder(sandbox());
    // Gives the dialog the title "Tesk", which the full expected messages start with.
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QCOMPARE(folder.writeCompetition(c), CycleballUploadFolder::Outcome::Failed);
    QCOMPARE(folder.written(), 0);
    // In the rows that script an answer, that answer must have been used.
    QCOMPARE(prompt.pending(), 0);
    // Only the failure is critical; the second group's missing date is an
    // information before it.
    QCOMPARE(prompt.levels().count(UserPrompt::Critical), 1);
    QCOMPARE(prompt.levels().last(), UserPrompt::Critical);
    if (message.startsWith(QLatin1String("Tesk|")))
        QCOMPARE(prompt.lastText(), message.arg(sandbox(), obstacle));
    else
        QVERIFY2(prompt.lastText().section(QLatin1Char('|'), 1).startsWith(message), qPrintable(prompt.lastText()));
    // lastError holds the same text as the dialog body, without the title.
    QCOMPARE(folder.lastError(), prompt.lastText().section(QLatin1Char('|'), 1));

    // The shared files fail the same way when their names are taken.
    if (!obstacle.isEmpty()) {
        // A folder with the venue file's name makes writeClubsAndVenues fail, and the message
        // names that file.
        QVERIFY(box.mkpath(QStringLiteral("rbodb_Hallen.txt")));
        QVERIFY(!folder.writeClubsAndVenues({}, {}));
        QVERIFY(prompt.lastText().contains(QStringLiteral("rbodb_Hallen.txt")));
    }
}

void TestUploadFiles::consistencyCheck_data()
{
    // Service parameters of two competitions, in the order federation, short name, season.
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("message");

    const QStringList a { "nrw", "pn26", "2026" };
    QTest::newRow("consistent") << a << QStringList { "nrw", "pk26", "2026" } << QString();
    QTest::newRow("empty short name")
        << a << QStringList { "nrw", "", "2026" }
        << "Bei folgenden Wettbewerben sind die Cycleball <b>Parameter nicht vollständig</b>!<br>"
           "Zweiter &lt;Letzter&gt;<br><p>";
    QTest::newRow("empty season")
        << a << QStringList { "nrw", "pk26", "" }
        << "Bei folgenden Wettbewerben sind die Cycleball <b>Parameter nicht vollständig</b>!<br>"
           "Zweiter &lt;Letzter&gt;<br><p>";
    // Equal short names list the shared name and then both competitions.
    QTest::newRow("same short name")
        << a << a
        << "Folgende Wettbewerben verwenden das <b>gleiche Kürzel</b><br><b>pn26</b><ul>"
           "<li>Erster</li>\n<li>Zweiter &lt;Letzter&gt;</li>\n</ul><br>\n";
    // Differing federations or seasons list each value, in the order of the competitions.
    QTest::newRow("two federations")
        << a << QStringList { "bw", "pk26", "2026" }
        << "Die Wettbewerben sind <b>verschiedenen Domänen</b> zugeordnet<br>nrw, bw<p>";
    QTest::newRow("two seasons")
        << a << QStringList { "nrw", "pk26", "2027" }
        << "Die Wettbewerben sind <b>verschiedenen Saisons</b> zugeordnet<br>2026, 2027<p>";
}

void TestUploadFiles::consistencyCheck()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, message);
    testsupport::RecordingPrompt prompt;

    QList<int> ids;
    const QList<QPair<QString, QStringList>> competitions { { QStringLiteral("Erster"), first },
                                                            { QStringLiteral("Zweiter <Letzter>"), second } };
    // The competitions are saved so that checkCompetitions can load them by id from the database.
    for (const auto& entry : competitions) {
        TeskCompetition c(m_db.get(), entry.first);
        c.serviceParams = { entry.second.at(0), entry.second.at(1), entry.second.at(2) };
        QVERIFY2(c.save(), qPrintable(c.lastError));
        ids << c.ID;
    }
    // Returns true only when there is nothing to report; a report is one critical dialog with an
    // empty title.
    QCOMPARE(CycleballEU::checkCompetitions(m_db.get(), ids), message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(prompt.seen().isEmpty());
    } else {
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
        QCOMPARE(prompt.lastText(), QLatin1Char('|') + message);
    }
}

// The service takes a team named exactly as the one club of its players;
// in other letter case it is another name, told before the upload.
void TestUploadFiles::teamNamedAsItsClub_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("details");
    QTest::newRow("as the club") << "RV Nord e.V." << QString();
    QTest::newRow("in small letters") << "rv nord e.v."
                                      << "---   Pokal   ---\nrv nord e.v.:\n  -&gt; rv nord e.v. 1\n  -&gt; RV Nord e.V.\n";
    QTest::newRow("in capitals") << "RV NORD E.V."
                                 << "---   Pokal   ---\nRV NORD E.V.:\n  -&gt; RV NORD E.V. 1\n  -&gt; RV Nord e.V.\n";
}

void TestUploadFiles::teamNamedAsItsClub()
{
    QFETCH(QString, name);
    QFETCH(QString, details);
    testsupport::RecordingPrompt prompt;
    // The one club of both players; the team name is compared with it.
    const int club = appdb::addClub(*m_db, QStringLiteral("RV Nord e.V."));
    TeskCompetition c(m_db.get(), QStringLiteral("Pokal"));
    c.serviceParams = { QStringLiteral("nrw"), QStringLiteral("pn26"), QStringLiteral("2026") };
    TeskTeamData team = appdb::makeTeam(
        name, 1,
        { appdb::addAthlete(*m_db, QStringLiteral("Eva"), QStringLiteral("Beispiel"), club),
          appdb::addAthlete(*m_db, QStringLiteral("Max"), QStringLiteral("Muster"), club) });
    c.setTeamId(1, m_db->insertTeam(team));
    QVERIFY2(c.save(), qPrintable(c.lastError));
    // true only when the team name equals the club name exactly; a mere case difference is
    // reported.
    QCOMPARE(CycleballEU::checkCompetitions(m_db.get(), { c.ID }), details.isEmpty());
    if (details.isEmpty()) {
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    QVERIFY2(prompt.lastText().contains(QStringLiteral("<b>Namenskonvention von ")), qPrintable(prompt.lastText()));
    // The listed details close the message inside a pre block that ends with a blank line.
    QVERIFY2(prompt.lastText().endsWith(QStringLiteral("<pre>") + details + QStringLiteral("\n\n</pre>")),
             qPrintable(prompt.lastText()));
}

int main(int argc, char** argv)
{
    // Hands the test class to the shared runner with the command-line arguments.
    return testsupport::runTest<TestUploadFiles>(argc, argv);
}

#include "test_uploadfiles.moc"
