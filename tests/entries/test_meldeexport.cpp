// The XML entry and competition export: the three kinds of file with their
// layout, the choice of the file name, and failures that are reported,
// write nothing over an older file and are never offered for mailing. Also
// the two buttons that start an export.

#include "testmain.h"

#include "matchdaydb.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "testpaths.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskteamlisting.h"
#include "address/ui/vereinselector.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/competition.h"
#include "db/textformat.h"
#include "entries/teskmeldeexport.h"
#include "widgets/exportfiledialog.h"
#include "matchday/ui/teskcompetitionexports.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <memory>

namespace {

// Collects the tag names of the direct child elements in document order, skipping text nodes and
// keeping repeats, so two teams give "team" twice and a comparison checks layout, order and count
// at once.
QStringList childTags(const QDomNode& parent)
{
    QStringList tags;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags << e.tagName();
    return tags;
}

// A missing tag yields a null element whose text is empty, so an absent element compares like an
// empty one instead of failing here.
QString childText(const QDomNode& parent, const QString& tag)
{
    return parent.firstChildElement(tag).text();
}

// The texts of `tag` in each element named `element` below parent, in
// document order.
QStringList texts(const QDomElement& parent, const QString& element, const QString& tag)
{
    QStringList out;
    // elementsByTagName searches all descendants, not only direct children, so elements nested at
    // any depth below parent are counted.
    const QDomNodeList nodes = parent.elementsByTagName(element);
    for (int i = 0; i < nodes.size(); ++i)
        out << childText(nodes.at(i), tag);
    return out;
}

// A file that cannot be opened gives an empty array, so a later startsWith or comparison fails
// instead of the test crashing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A failed QVERIFY returns only from this helper; the calling test records the failure but
    // keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Parse errors are only logged; the returned root is then null, and every later child lookup
// yields empty results that make the comparisons fail.
QDomElement parseRoot(const QString& path)
{
    QDomDocument document;
    QString message;
    if (!document.setContent(readAll(path), &message))
        qWarning() << message;
    return document.documentElement();
}

// The exact leading bytes of every export: the XML declaration, the root element and a version
// element indented by one blank. Most tests check only this prefix; filesByteForByte pins the
// rest.
const QByteArray fileHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<cycleball_notification>\n <version>1</version>\n";

} // namespace

// init and cleanup run around every test function and every data row, so each row starts with a
// freshly opened database and an empty folder of its own.
class TestMeldeExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tournamentEntryLayout();
    void leagueEntryVenues_data();
    void leagueEntryVenues();
    void entryRefusedBeforeItsFile_data();
    void entryRefusedBeforeItsFile();
    void fileNameSuffix_data();
    void fileNameSuffix();
    void existingFileIsReplacedOnlyOnYes_data();
    void existingFileIsReplacedOnlyOnYes();
    void cancelledChoiceWritesNothing();
    void failuresKeepTheOlderFile_data();
    void failuresKeepTheOlderFile();
    void competitionFile();
    void filesByteForByte_data();
    void filesByteForByte();
    void competitionWithoutResponsibleMail();
    void competitionEditorOffersMailOnlyAfterSuccess_data();
    void competitionEditorOffersMailOnlyAfterSuccess();
    void proposedNames_data();
    void proposedNames();
    void fileDialog();
    void entryPanelExportsTheTickedTeams();

private:
    // Every test function and row writes into a folder of its own.
    QString path(const QString& name) const { return QDir(m_folder->path()).filePath(name); }
    // The exporter whose chooser answers `answer` and records the proposal.
    std::unique_ptr<TeskMeldeExport> exporter(const QString& answer);
    // Stores an athlete with a fixed birth date, gender and nation; only the responsible role also
    // gets a mail address.
    int addPerson(const QString& first, const QString& last, int club, int attributes = Athlete::RoleAthlete);
    // Stores a team with a fixed discipline, age class and league; regulars and substitutes are
    // athlete ids.
    int addTeam(const QString& name, const QList<int>& regulars, const QList<int>& substitutes = {});
    // Loads the teams in the order given; an id the database does not hold is silently skipped.
    GemoDBList<TeskTeamData> teams(const QList<int>& ids);
    // Reads a club back from the database, so the exporter sees what was stored rather than the
    // Club built in init.
    Club storedClub(int id);
    Competition tournament();
    TeskCompetition competition();

    // Reset before m_folder in cleanup, so the database is closed before its folder is removed.
    std::unique_ptr<TeskDB> m_db;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Filled only when the exporter calls its chooser; tests clear it to prove the chooser was
    // never asked.
    QString m_proposed;
    QString m_suffix;
    // Club ids; m_ost has no contact mail and, until a test adds one, no athletes.
    int m_nord = 0;
    int m_sued = 0;
    int m_ost = 0;
    // Athlete ids; m_otto is the only one with the responsible role and therefore the only one
    // with a mail address.
    int m_anna = 0, m_bert = 0, m_carl = 0, m_dora = 0, m_rita = 0, m_otto = 0;
    int m_nordTeam = 0;
    int m_suedTeam = 0;
    // m_nordHall belongs to club m_nord, m_ostHall to club m_ost.
    int m_nordHall = 0;
    int m_ostHall = 0;
};

// Runs once before all tests; the name becomes the title of notices, which RecordingPrompt records
// as the part before "|".
void TestMeldeExport::initTestCase()
{
    // As the program names itself: the title of its notices.
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
}

void TestMeldeExport::init()
{
    m_db = matchday::openFreshDb();
    QVERIFY(m_db);
    // QTemporaryDir replaces the XXXXXX with unique characters and removes the folder when it is
    // destroyed.
    m_folder = std::make_unique<QTemporaryDir>(QDir(testsupport::homePath()).filePath(QStringLiteral("export-XXXXXX")));
    QVERIFY(m_folder->isValid());
    // The previous test may have left a proposal and suffix; clearing them keeps emptiness
    // meaningful.
    m_proposed.clear();
    m_suffix.clear();
    // All three clubs share nation, federation and contact city, so only name, contact and mail
    // tell them apart in the files.
    auto addClub = [this](const QString& name, const QString& contactFirst, const QString& contactLast,
                          const QString& mail) {
        Club club;
        club.setName(name);
        club.nation = QStringLiteral("GER");
        club.federation = QStringLiteral("BRV");
        club.contact.setFirstName(contactFirst);
        club.contact.setLastName(contactLast);
        club.contact.email = mail;
        club.contact.city = QStringLiteral("Nordstadt");
        return m_db->insertVerein(club);
    };
    m_nord = addClub(QStringLiteral("RV Nord"), QStringLiteral("Otto"), QStringLiteral("Obmann"),
                     QStringLiteral("otto@rv-nord.de"));
    m_sued = addClub(QStringLiteral("RC Süd"), QStringLiteral("Susi"), QStringLiteral("Sommer"),
                     QStringLiteral("susi@rc-sued.de"));
    // An empty mail here means this club can only appear in files as the owner of a hall or a
    // player's club.
    m_ost = addClub(QStringLiteral("SV Ost"), QStringLiteral("Olga"), QStringLiteral("Osten"), QString());
    // Stored ids must be positive; a failed insert stops the test before any export runs.
    QVERIFY(m_nord > 0 && m_sued > 0 && m_ost > 0);
    m_anna = addPerson(QStringLiteral("Anna"), QStringLiteral("Adler"), m_nord);
    m_bert = addPerson(QStringLiteral("Bert"), QStringLiteral("Adler"), m_nord);
    m_carl = addPerson(QStringLiteral("Carl"), QStringLiteral("Cobra"), m_sued);
    m_dora = addPerson(QStringLiteral("Dora"), QStringLiteral("Dachs"), m_sued);
    m_rita = addPerson(QStringLiteral("Rita"), QStringLiteral("Reserve"), m_nord);
    m_otto = addPerson(QStringLiteral("Otto"), QStringLiteral("Obmann"), m_nord, Athlete::RoleResponsible);
    // The substitute of this team is the single substitute element the tournament layout expects.
    m_nordTeam = addTeam(QStringLiteral("Nord 1"), { m_anna, m_bert }, { m_rita });
    m_suedTeam = addTeam(QStringLiteral("Süd 1"), { m_carl, m_dora });
    // Both halls get the same street and city; only name and owning club differ.
    auto addHall = [this](const QString& name, int club) {
        TeskLocationData hall;
        hall.setName(name);
        hall.setStreet(QStringLiteral("Hallenweg 1"));
        hall.setCity(QStringLiteral("Nordstadt"));
        hall.setClub(club);
        return m_db->insertLocation(hall);
    };
    m_nordHall = addHall(QStringLiteral("Nordhalle"), m_nord);
    m_ostHall = addHall(QStringLiteral("Osthalle"), m_ost);
    QVERIFY(m_nordTeam > 0 && m_suedTeam > 0 && m_nordHall > 0 && m_ostHall > 0);
}

// Fields are reset in this order so the database is closed before the folder holding it is
// removed.
void TestMeldeExport::cleanup()
{
    m_db.reset();
    m_folder.reset();
}

// The chooser records the proposed name and suffix and returns the fixed answer; an empty answer
// acts as a cancelled choice. The lambda captures this, so the exporter must not outlive the test
// function.
std::unique_ptr<TeskMeldeExport> TestMeldeExport::exporter(const QString& answer)
{
    return std::make_unique<TeskMeldeExport>(m_db.get(), [this, answer](const QString& name,
                                                                        const QString& suffix) {
        m_proposed = name;
        m_suffix = suffix;
        return answer;
    });
}

int TestMeldeExport::addPerson(const QString& first, const QString& last, int club, int attributes)
{
    Athlete athlete;
    athlete.setFirstName(first);
    athlete.setLastName(last);
    athlete.clubId = club;
    athlete.attributes = attributes;
    athlete.birthDate = QDate(1990, 4, 1);
    athlete.gender = 1;
    athlete.setNation(QStringLiteral("GER"));
    // Only a responsible person gets a mail address; the exporter checks that address before
    // asking for a file.
    if (attributes & Athlete::RoleResponsible)
        athlete.email = QStringLiteral("otto@rv-nord.de");
    return m_db->insertAthlete(athlete);
}

int TestMeldeExport::addTeam(const QString& name, const QList<int>& regulars, const QList<int>& substitutes)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = 1;
    team.ageClass = 6;
    team.teamClass = QStringLiteral("Verbandsliga");
    team.regulars = regulars;
    team.substitutes = substitutes;
    return m_db->insertTeam(team);
}

// Appends through the QList base class directly rather than through GemoDBList.
GemoDBList<TeskTeamData> TestMeldeExport::teams(const QList<int>& ids)
{
    GemoDBList<TeskTeamData> out;
    for (int id : ids) {
        TeskTeamData team;
        if (m_db->getTeam(team, id))
            out.QList<TeskTeamData>::append(team);
    }
    return out;
}

Club TestMeldeExport::storedClub(int id)
{
    Club club;
    // The success flag is ignored; an unknown id gives a default-constructed Club.
    m_db->getVerein(club, id);
    return club;
}

// Not stored in the database; its name feeds the proposed file name, giving "RV Nord_Hallencup"
// for club m_nord.
Competition TestMeldeExport::tournament()
{
    Competition event;
    event.name = QStringLiteral("Hallencup");
    event.date = QDate(2026, 5, 9);
    event.place = QStringLiteral("Nordstadt");
    return event;
}

// Three groups: two at the same hall, one without matches at another;
// substitutes recorded for a listed team and for a team that plays in no
// slot.
TeskCompetition TestMeldeExport::competition()
{
    // The two slots hold the two teams; the matches below name their sides as -1 and -2, the slot
    // numbers negated.
    TeskCompetition c(m_db.get(), QStringLiteral("Deutsche Meisterschaft"));
    c.type = 2;
    c.state = 2;
    c.discipline = 1;
    c.ageClass = 6;
    c.setTeamId(1, m_nordTeam);
    c.setTeamId(2, m_suedTeam);
    c.responsible = m_otto;
    TeskMatch match(nullptr, 1);
    match.m_team1 = -1;
    match.m_team2 = -2;
    // The single result and the single card below are what competitionFile counts in
    // competition_data.
    match.setResult(QStringLiteral("3:2"), TeskMatch::EndRegular);
    match.m_cards1.append(TeskMatchCard(3, QStringLiteral("Anna Adler"), QStringLiteral("Foul")));
    // Puts the first match on the first match day; the group added next stays without matches.
    c.addMatch(1, 1, match);
    c.m_matchDays[0].addGroup(TeskMatchGroup(QStringLiteral("B")));
    // The outsider's team is set in no slot, so its substitution must be left out of the file.
    const int outsider = addPerson(QStringLiteral("Xaver"), QStringLiteral("Fremd"), m_ost);
    const int outsiderTeam = addTeam(QStringLiteral("Ost 1"), { outsider, m_carl });
    // Every group of the first day gets the same two substitutions, so a substitute recorded in
    // two groups must still be written once.
    for (TeskMatchGroup& group : c.m_matchDays[0].m_groups) {
        group.location = m_nordHall;
        group.substitutes.set(TeskSubstitude(m_nordTeam, m_anna, m_dora));
        group.substitutes.set(TeskSubstitude(outsiderTeam, m_carl, outsider));
    }
    // The second group, the one without matches, moves to the other club's hall.
    c.m_matchDays[0].m_groups[1].location = m_ostHall;
    // A second match day with the slots swapped; its group also uses m_nordHall, so that hall
    // serves two groups.
    TeskMatch rematch(nullptr, 2);
    rematch.m_team1 = -2;
    rematch.m_team2 = -1;
    c.addMatch(2, 1, rematch);
    c.m_matchDays[1].m_groups[0].location = m_nordHall;
    return c;
}

void TestMeldeExport::tournamentEntryLayout()
{
    // Records each prompt as "title|text"; an empty record means no notice or question was shown.
    testsupport::RecordingPrompt prompt;
    const QString file = path(QStringLiteral("turnier.xml"));
    auto out = exporter(file);
    QVERIFY(out->exportTournament(teams({ m_nordTeam, m_suedTeam }), storedClub(m_nord), tournament()));
    // The proposal is club name, underscore and event name with the blank kept; turning blanks
    // into underscores is left to ExportFileDialog::proposedName.
    QCOMPARE(m_proposed, QStringLiteral("RV Nord_Hallencup"));
    QCOMPARE(m_suffix, QStringLiteral("xml"));
    // writtenFile reports the path actually written; failing cases expect it empty.
    QCOMPARE(out->writtenFile(), file);
    QVERIFY(prompt.seen().isEmpty());

    const QByteArray bytes = readAll(file);
    QVERIFY2(bytes.startsWith(fileHead), bytes.left(120).constData());
    const QDomElement root = parseRoot(file);
    // Tournament layout: event header, responsible person, one element per team in the given
    // order, then the club list.
    QCOMPARE(childTags(root), QStringList({ "version", "competition", "responsible", "team", "team", "clubs" }));
    const QDomElement event = root.firstChildElement(QStringLiteral("competition"));
    QCOMPARE(childTags(event), QStringList({ "name", "date", "location" }));
    QCOMPARE(childText(event, QStringLiteral("date")), QStringLiteral("2026-05-09"));

    // The club's contact person is the responsible person of the entry.
    const QDomElement responsible = root.firstChildElement(QStringLiteral("responsible"));
    QCOMPARE(childText(responsible, QStringLiteral("familyname")), QStringLiteral("Obmann"));
    QCOMPARE(childText(responsible, QStringLiteral("email")), QStringLiteral("otto@rv-nord.de"));
    QCOMPARE(childText(responsible, QStringLiteral("club")), QStringLiteral("RV Nord"));

    const QDomElement nord = root.firstChildElement(QStringLiteral("team"));
    QCOMPARE(childTags(nord), QStringList({ "name", "discipline", "league", "athlete", "athlete", "substitute" }));
    QCOMPARE(childText(nord, QStringLiteral("discipline")), QStringLiteral("cycleball elite"));
    QCOMPARE(childText(nord, QStringLiteral("league")), QStringLiteral("Verbandsliga"));
    QCOMPARE(childText(nord.firstChildElement(QStringLiteral("substitute")), QStringLiteral("familyname")),
             QStringLiteral("Reserve"));
    // The clubs of the players, in order of first appearance; no venues.
    const QDomElement clubs = root.firstChildElement(QStringLiteral("clubs"));
    // Clubs come from the players of both teams in order of first appearance; m_ost has no player
    // and no hall here, so it is absent.
    QCOMPARE(texts(clubs, QStringLiteral("club"), QStringLiteral("name")),
             QStringList({ "RV Nord", "RC Süd" }));
    QVERIFY(clubs.elementsByTagName(QStringLiteral("venue")).isEmpty());
}

void TestMeldeExport::leagueEntryVenues_data()
{
    // The column holds an index into a list built in the test, because the hall ids exist only
    // after init.
    QTest::addColumn<int>("venue");
    QTest::addColumn<QStringList>("clubs");
    QTest::addColumn<QString>("hallClub");
    QTest::newRow("none") << 0 << QStringList({ "RV Nord", "RC Süd" }) << QString();
    QTest::newRow("own hall") << 1 << QStringList({ "RV Nord", "RC Süd" }) << "RV Nord";
    QTest::newRow("hall of another club") << 2 << QStringList({ "RV Nord", "RC Süd", "SV Ost" }) << "SV Ost";
    QTest::newRow("unknown hall id") << 3 << QStringList({ "RV Nord", "RC Süd" }) << QString();
}

void TestMeldeExport::leagueEntryVenues()
{
    QFETCH(int, venue);
    QFETCH(QStringList, clubs);
    QFETCH(QString, hallClub);
    // Index 3 maps to 999, an id no hall has; the expected result matches venue 0: no venue
    // element and no extra club.
    const int venueId = QList<int>({ 0, m_nordHall, m_ostHall, 999 }).at(venue);
    testsupport::RecordingPrompt prompt;
    const QString file = path(QStringLiteral("liga.xml"));
    QVERIFY(exporter(file)->exportLeague(teams({ m_nordTeam, m_suedTeam }), storedClub(m_nord), 2026, venueId));
    // A league proposal joins club name and season number with an underscore.
    QCOMPARE(m_proposed, QStringLiteral("RV Nord_2026"));
    QVERIFY(readAll(file).startsWith(fileHead));

    const QDomElement root = parseRoot(file);
    // The league layout puts a saison element where the tournament has its competition header.
    QCOMPARE(childTags(root), QStringList({ "version", "saison", "responsible", "team", "team", "clubs" }));
    QCOMPARE(childText(root, QStringLiteral("saison")), QStringLiteral("2026"));
    const QDomElement clubList = root.firstChildElement(QStringLiteral("clubs"));
    QCOMPARE(texts(clubList, QStringLiteral("club"), QStringLiteral("name")), clubs);
    const QDomNodeList venues = clubList.elementsByTagName(QStringLiteral("venue"));
    // A venue element appears exactly when a hall club is expected.
    QCOMPARE(venues.isEmpty(), hallClub.isEmpty());
    if (!hallClub.isEmpty()) {
        // The venue sits inside its club's element, so the parent's name is the club that owns the
        // hall, not the entering club.
        QCOMPARE(childText(venues.at(0).parentNode(), QStringLiteral("name")), hallClub);
        QCOMPARE(childTags(venues.at(0)), QStringList({ "name", "street", "postcode", "city", "phone" }));
    }
}

// An entry the file would be refused for is refused before the file is
// asked for: no team ticked, no responsible person.
void TestMeldeExport::entryRefusedBeforeItsFile_data()
{
    QTest::addColumn<bool>("league");
    QTest::addColumn<bool>("withTeam");
    QTest::addColumn<bool>("withMail");
    QTest::addColumn<QString>("text");
    // When both checks fail, the texts are joined in this order, each ending in "<br>", as one
    // notice.
    const QString noTeam = QStringLiteral("Es ist kein Team angehakt.<br>");
    const QString noMail = QStringLiteral("Die email Adresse des Verantwortlichen ist ungültig.<br>");
    QTest::newRow("tournament without teams") << false << false << true << noTeam;
    QTest::newRow("league without teams") << true << false << true << noTeam;
    QTest::newRow("tournament without mail") << false << true << false << noMail;
    QTest::newRow("league without teams or mail") << true << false << false << noTeam + noMail;
}

void TestMeldeExport::entryRefusedBeforeItsFile()
{
    QFETCH(bool, league);
    QFETCH(bool, withTeam);
    QFETCH(bool, withMail);
    QFETCH(QString, text);
    testsupport::RecordingPrompt prompt;
    const QString file = path(QStringLiteral("abgelehnt.xml"));
    // Removing the file first lets the final existence check prove nothing was written.
    QFile::remove(file);
    m_proposed.clear();
    Club club = storedClub(m_nord);
    if (!withMail)
        club.contact.email.clear();
    const GemoDBList<TeskTeamData> entered = withTeam ? teams({ m_nordTeam }) : GemoDBList<TeskTeamData>();
    auto out = exporter(file);
    // The league row passes a valid hall and season, so the refusal comes from the team and mail
    // checks alone.
    QVERIFY(league ? !out->exportLeague(entered, club, 2027, m_ostHall)
                   : !out->exportTournament(entered, club, tournament()));
    // An empty proposal shows the chooser was never called: checks run before the file is asked
    // for.
    QVERIFY(m_proposed.isEmpty());
    QCOMPARE(prompt.seen(), QStringList { QStringLiteral("Tesk|") + text });
    QVERIFY(!QFile::exists(file));
}

void TestMeldeExport::fileNameSuffix_data()
{
    // The suffix test ignores case but looks only at the last suffix: "eintrag.XML" is kept, while
    // "eintrag.xml.txt" gets ".xml" appended.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("typed without suffix") << "eintrag" << "eintrag.xml";
    QTest::newRow("suffix in capitals") << "eintrag.XML" << "eintrag.XML";
    QTest::newRow("another suffix") << "eintrag.xml.txt" << "eintrag.xml.txt.xml";
}

void TestMeldeExport::fileNameSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    testsupport::RecordingPrompt prompt;
    auto out = exporter(path(chosen));
    QVERIFY(out->exportTournament(teams({ m_nordTeam }), storedClub(m_nord), tournament()));
    QCOMPARE(out->writtenFile(), path(written));
    QVERIFY(readAll(path(written)).startsWith(fileHead));
    // Exactly one matching file shows that no temporary or misnamed file is left beside the
    // written one.
    QCOMPARE(QDir(m_folder->path()).entryList({ "eintrag*" }, QDir::Files), QStringList { written });
}

void TestMeldeExport::existingFileIsReplacedOnlyOnYes_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << "alt.xml" << false;
    QTest::newRow("yes") << "alt.xml" << true;
    // The question is about the file that would be written.
    QTest::newRow("typed without suffix, no") << "alt" << false;
}

void TestMeldeExport::existingFileIsReplacedOnlyOnYes()
{
    QFETCH(QString, chosen);
    QFETCH(bool, yes);
    const QString file = path(QStringLiteral("alt.xml"));
    // Content without the XML head, so the head check below tells whether the file was replaced.
    writeText(file, "alte Meldung");
    testsupport::RecordingPrompt prompt;
    // Queues the answer for the replace question before the export asks it.
    yes ? prompt.answerYes() : prompt.answerNo();
    auto out = exporter(path(chosen));
    // Season and venue 0 are valid, so the export succeeds exactly when the replace question is
    // answered Yes.
    QCOMPARE(out->exportLeague(teams({ m_nordTeam }), storedClub(m_nord), 2026, 0), yes);
    QCOMPARE(prompt.seen(),
             QStringList { QStringLiteral("Datei existiert|alt.xml already exists.\nDo you want to replace it?") });
    QCOMPARE(readAll(file).startsWith(fileHead), yes);
    // A declined replacement counts as not written.
    QCOMPARE(out->writtenFile(), yes ? file : QString());
}

void TestMeldeExport::cancelledChoiceWritesNothing()
{
    testsupport::RecordingPrompt prompt;
    auto out = exporter(QString());
    // The competition passes its checks, so the chooser is asked; the cancelled answer then ends
    // the export without a notice.
    QVERIFY(!out->exportCompetition(competition()));
    QCOMPARE(m_proposed, QStringLiteral("Deutsche Meisterschaft"));
    QVERIFY(prompt.seen().isEmpty());
    QVERIFY(out->writtenFile().isEmpty());
    // Without a chooser nothing is asked either.
    TeskMeldeExport silent(m_db.get());
    QVERIFY(!silent.exportTournament(teams({ m_nordTeam }), storedClub(m_nord), tournament()));
    QVERIFY(prompt.seen().isEmpty());
}

void TestMeldeExport::failuresKeepTheOlderFile_data()
{
    // Rows 0 and 1 fail on content, rows 2 to 4 on the target path; the test body switches on this
    // number.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("text");
    QTest::newRow("no mail address of the responsible person")
        << 0 << "Die email Adresse des Verantwortlichen ist ungültig.<br>";
    QTest::newRow("a team that cannot be written")
        << 1 << "Nicht alle Mannschaften konnten exportiert werden, die Datei wurde nicht gespeichert.<br>"
                "invalid clubID 999 for athlete ";
    // Said in the user's language, naming what stands in the way; no older
    // file of the name is there to be kept.
    const QString notWritten = QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2");
    // Multi-argument arg substitutes in one pass, so the "%1" inside the inserted strings survives
    // and is later replaced with the folder path.
    QTest::newRow("a file in the place of the folder")
        << 2 << notWritten.arg(QStringLiteral("%1/meldung.xml/meldung.xml"),
                               QStringLiteral("„%1/meldung.xml“ ist kein Ordner, sondern eine Datei."));
    QTest::newRow("missing folder") << 3
                                    << notWritten.arg(QStringLiteral("%1/fehlt/meldung.xml"),
                                                      QStringLiteral("der Ordner „%1/fehlt“ existiert nicht."));
    // A folder of the name is no older file that stays.
    QTest::newRow("a folder in the place of the file")
        << 4 << notWritten.arg(QStringLiteral("%1/ordner.xml"), QStringLiteral("an ihrer Stelle steht ein Ordner."));
}

void TestMeldeExport::failuresKeepTheOlderFile()
{
    QFETCH(int, failure);
    QFETCH(QString, text);
    // Every row writes an older file here; rows 2 to 4 export elsewhere, yet the check at the end
    // still reads this file.
    QString file = path(QStringLiteral("meldung.xml"));
    writeText(file, "ältere Meldung");
    Club club = storedClub(m_nord);
    QList<int> teamIds { m_nordTeam };
    if (failure == 0) {
        club.contact.email.clear();
    } else if (failure == 1) {
        // A substitute whose club the database does not hold: the team
        // cannot be written, and the export must not pass as complete.
        const int stray = addPerson(QStringLiteral("Tom"), QStringLiteral("<Tiger> & Co"), 999);
        QVERIFY(stray > 0);
        // A second team that carries the unwritable substitute; the first team alone would export.
        teamIds << addTeam(QStringLiteral("Streuner"), { m_carl, m_dora }, { stray });
    } else if (failure == 2) {
        // A "folder" that is a file: no temporary file can be made there.
        file = path(QStringLiteral("meldung.xml/meldung.xml"));
    } else if (failure == 3) {
        file = path(QStringLiteral("fehlt/meldung.xml"));
    } else {
        file = path(QStringLiteral("ordner.xml"));
        // mkpath creates a directory named like an XML file at the target.
        QVERIFY(QDir().mkpath(file));
    }
    // Puts the real folder into the expected text, turning the placeholders left by the data rows
    // into full paths.
    text.replace(QLatin1String("%1"), m_folder->path());
    testsupport::RecordingPrompt prompt;
    if (failure < 2 || failure == 4)
        prompt.answerYes();   // replace what stands there
    auto out = exporter(file);
    QVERIFY(!out->exportLeague(teams(teamIds), club, 2026, 0));
    QVERIFY(out->writtenFile().isEmpty());
    // Exactly one prompt is recorded, and it is at Critical level.
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    // Rows 2 to 4 must match the whole text; row 1 has the person's name appended, so only the
    // prefix is common to all rows.
    if (failure >= 2)
        QCOMPARE(prompt.lastText(), QStringLiteral("Tesk|") + text);
    QVERIFY(prompt.lastText().startsWith(QStringLiteral("Tesk|") + text));
    if (failure == 1) {
        // The person's name is shown as text, not as markup (the database
        // keeps "&" as "+").
        QVERIFY2(prompt.lastText().endsWith(QStringLiteral("Tom &lt;Tiger&gt; + Co")),
                 qPrintable(prompt.lastText()));
    }
    // Whatever failed, the older file keeps its bytes.
    QCOMPARE(readAll(path(QStringLiteral("meldung.xml"))), QByteArray("ältere Meldung"));
    // Hidden is included so a leftover temporary file, even a hidden one, would appear beside
    // meldung.xml.
    QCOMPARE(QDir(m_folder->path()).entryList({ "meldung*" }, QDir::Files | QDir::Hidden),
             QStringList { "meldung.xml" });
}

void TestMeldeExport::competitionFile()
{
    testsupport::RecordingPrompt prompt;
    TeskCompetition c = competition();
    // Saved before export; the uuid written to the header is compared against c.uuid below.
    QVERIFY2(c.save(), qPrintable(c.lastError));
    const QString file = path(QStringLiteral("dm.xml"));
    QVERIFY(exporter(file)->exportCompetition(c));
    QCOMPARE(m_proposed, QStringLiteral("Deutsche Meisterschaft"));
    QVERIFY(prompt.seen().isEmpty());
    QVERIFY(readAll(file).startsWith(fileHead));

    const QDomElement root = parseRoot(file);
    QCOMPARE(childTags(root),
             QStringList({ "version", "competition", "responsible", "team", "team", "clubs", "competition_data" }));
    const QDomElement header = root.firstChildElement(QStringLiteral("competition"));
    // The competition header carries uuid, type and state instead of the date and location of a
    // tournament.
    QCOMPARE(childTags(header), QStringList({ "name", "uuid", "type", "state" }));
    QCOMPARE(childText(header, QStringLiteral("uuid")), c.uuid.toString());
    QCOMPARE(childText(header, QStringLiteral("type")), QStringLiteral("2"));
    QCOMPARE(childText(root.firstChildElement(QStringLiteral("responsible")), QStringLiteral("firstname")),
             QStringLiteral("Otto"));

    // The stored substitute and the one who played for the team; the
    // substitution of a team without slot is left out.
    const QDomElement nord = root.firstChildElement(QStringLiteral("team"));
    // The team's stored substitute, then m_dora from the group substitutions; she was set in both
    // groups of the first day but appears once.
    QCOMPARE(texts(nord, QStringLiteral("substitute"), QStringLiteral("familyname")),
             QStringList({ "Reserve", "Dachs" }));
    // The second team has no substitute although m_carl appears in a substitution, because that
    // substitution belongs to the outsider's team.
    QVERIFY(nord.nextSiblingElement(QStringLiteral("team")).firstChildElement(QStringLiteral("substitute")).isNull());
    QVERIFY(!texts(root, QStringLiteral("substitute"), QStringLiteral("firstname")).contains(QStringLiteral("Xaver")));
    // The hall of every group, also of the group without matches, once per
    // group under its club: the hall of two groups is written twice.
    const QDomElement clubs = root.firstChildElement(QStringLiteral("clubs"));
    // Three groups give three venues, grouped under the owning clubs: m_nordHall for two groups
    // under RV Nord, then m_ostHall under SV Ost.
    QCOMPARE(texts(clubs, QStringLiteral("venue"), QStringLiteral("name")),
             QStringList({ "Nordhalle", "Nordhalle", "Osthalle" }));
    const QDomNodeList venues = clubs.elementsByTagName(QStringLiteral("venue"));
    QCOMPARE(childText(venues.at(0).parentNode(), QStringLiteral("name")), QStringLiteral("RV Nord"));
    QCOMPARE(childText(venues.at(1).parentNode(), QStringLiteral("name")), QStringLiteral("RV Nord"));
    QCOMPARE(childText(venues.at(2).parentNode(), QStringLiteral("name")), QStringLiteral("SV Ost"));
    const QDomElement data = root.firstChildElement(QStringLiteral("competition_data"));
    // Three match_group elements, counting the group without matches.
    QCOMPARE(data.elementsByTagName(QStringLiteral("match_group")).size(), 3);
    // The one card added to the first match.
    QCOMPARE(data.elementsByTagName(QStringLiteral("card")).size(), 1);
}

void TestMeldeExport::filesByteForByte_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("tournament") << QStringLiteral("tournament");
    QTest::newRow("league with a hall of another club") << QStringLiteral("league");
    QTest::newRow("competition") << QStringLiteral("competition");
}

// The whole file of each kind, a club's logo among it, byte for byte as the
// file kept beside the test (written by the exporter as it stood when the
// file was made); only the competition's own unique id is a new one each
// time.
void TestMeldeExport::filesByteForByte()
{
    QFETCH(QString, kind);
    // A small one-colour PNG written into the club row by SQL, so the logo takes part in the byte
    // comparison.
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(20, 90, 160));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE vereine SET Logo = ? WHERE Name = ?"),
                       { compressToBase64(png), QStringLiteral("RC Süd") }));
    testsupport::RecordingPrompt prompt;
    const QString file = path(kind + QStringLiteral(".xml"));
    QString uuid;
    if (kind == QLatin1String("tournament")) {
        QVERIFY(exporter(file)->exportTournament(teams({ m_nordTeam, m_suedTeam }), storedClub(m_nord), tournament()));
    } else if (kind == QLatin1String("league")) {
        QVERIFY(exporter(file)->exportLeague(teams({ m_nordTeam, m_suedTeam }), storedClub(m_nord), 2026, m_ostHall));
    } else {
        TeskCompetition c = competition();
        QVERIFY2(c.save(), qPrintable(c.lastError));
        QVERIFY(exporter(file)->exportCompetition(c));
        // Saving gives the competition a new uuid, the one part that differs from run to run.
        uuid = c.uuid.toString();
    }
    QVERIFY(prompt.seen().isEmpty());
    QByteArray bytes = readAll(file);
    if (!uuid.isEmpty()) {
        // The uuid must occur exactly once before it is replaced with "UUID", the text the kept
        // file holds in its place.
        QCOMPARE(bytes.count(uuid.toUtf8()), 1);
        bytes.replace(uuid.toUtf8(), "UUID");
    }
    const QString expected =
        testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/export-") + kind + QStringLiteral(".xml"));
    // An empty path means the expected file was not found; the row name is shown in the failure.
    QVERIFY2(!expected.isEmpty(), qPrintable(kind));
    QCOMPARE(bytes, readAll(expected));
}

void TestMeldeExport::competitionWithoutResponsibleMail()
{
    TeskCompetition c = competition();
    Athlete otto;
    // The mail is cleared in the database, not in the competition built above; the refusal shows
    // the exporter reads the responsible person at export time.
    QVERIFY(m_db->getAthlete(otto, m_otto));
    otto.email.clear();
    QVERIFY(m_db->updateAthlete(otto));
    testsupport::RecordingPrompt prompt;
    const QString file = path(QStringLiteral("dm.xml"));
    QVERIFY(!exporter(file)->exportCompetition(c));
    QCOMPARE(prompt.seen(),
             QStringList { QStringLiteral("Tesk|Die email Adresse des Verantwortlichen ist ungültig.<br>") });
    // Refused before the chooser, so no file appears.
    QVERIFY(!QFile::exists(file));

    // Without a responsible person every check fails.
    c.responsible = 0;
    prompt.clearSeen();
    QVERIFY(!exporter(file)->exportCompetition(c));
    // With responsible 0, three checks fail, each message ending in "<br>", all in one notice.
    QCOMPARE(prompt.lastText().count(QStringLiteral("<br>")), 3);
    QVERIFY(!QFile::exists(file));
}

void TestMeldeExport::competitionEditorOffersMailOnlyAfterSuccess_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("written") << true;
    QTest::newRow("not written") << false;
}

void TestMeldeExport::competitionEditorOffersMailOnlyAfterSuccess()
{
    QFETCH(bool, writable);
    TeskCompetition c = competition();
    QVERIFY(c.save());
    testsupport::RecordingPrompt prompt;
    QWidget editor;
    // The exports object works on the editor widget and the saved competition; the callback
    // returns true.
    TeskCompetitionExports exports(&editor, &c, [] { return true; });
    // A plain file named blocker makes any path below it unwritable.
    writeText(path(QStringLiteral("blocker")), "x");
    const QString file = writable ? path(QStringLiteral("dm.xml")) : path(QStringLiteral("blocker/dm.xml"));
    QString suggested;
    // This chooser gets only the name, already made into a file name with underscore and suffix.
    exports.setFileChooser([&](const QString& name) {
        suggested = name;
        return file;
    });
    // After a successful write a question about mailing the file follows; answering No keeps the
    // test from starting a mail program.
    if (writable)
        prompt.answerNo();   // no mail program in the test
    QCOMPARE(exports.createXML(), writable);
    QCOMPARE(suggested, QStringLiteral("Deutsche_Meisterschaft.xml"));
    // One prompt in both rows: the mail question after success, only the Critical notice after
    // failure, so no mail is offered for an unwritten file.
    QCOMPARE(prompt.seen().size(), 1);
    if (writable) {
        QCOMPARE(prompt.lastText(),
                 QStringLiteral("|Wollen Sie die Wettkampfdatei jetzt an alle Verantwortlichen schicken?"));
        QVERIFY(readAll(file).startsWith(fileHead));
    } else {
        QCOMPARE(prompt.lastText(),
                 QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: „%2“ ist kein Ordner, sondern "
                                "eine Datei.")
                     .arg(file, path(QStringLiteral("blocker"))));
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    }
}

void TestMeldeExport::proposedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    // Each run of blanks becomes one underscore and a trailing blank is dropped: "RV Nord_Großer
    // Preis " gives "RV_Nord_Großer_Preis.xml".
    QTest::newRow("blanks") << "RV Nord_Großer  Preis " << "RV_Nord_Großer_Preis.xml";
    // "../Cup/2026" gives "_Cup_2026.xml", so no folder separator or parent step remains in the
    // name.
    QTest::newRow("folder parts") << "../Cup/2026" << "_Cup_2026.xml";
    QTest::newRow("suffix kept") << "Cup.xml" << "Cup.xml";
    // The suffix is compared with case, unlike the exporter: "Cup.XML" gets ".xml" appended.
    QTest::newRow("suffix case counts") << "Cup.XML" << "Cup.XML.xml";
    QTest::newRow("empty stays empty") << "" << "";
}

void TestMeldeExport::proposedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    QCOMPARE(ExportFileDialog::proposedName(name, QStringLiteral("xml")), proposed);
}

void TestMeldeExport::fileDialog()
{
    testsupport::DialogAnswerer answerer;
    const QString file = path(QStringLiteral("gewaehlt.xml"));
    QString field;
    // The handler runs when the dialog opens and checks how ExportFileDialog set it up before
    // choosing the file.
    answerer.handleNext([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Overwrite confirmation is off because the exporter asks its own replace question.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->nameFilters(), QStringList { "*.xml" });
        // The name field is found by object name; if it is missing, field stays empty and the
        // comparison below fails.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            field = edit->text();
        testsupport::DialogAnswerer::chooseFile(dialog, file);
    });
    QCOMPARE(ExportFileDialog::choose(QStringLiteral("RV Nord_2026"), QStringLiteral("xml")), file);
    // The dialog is prefilled with the proposed name, blanks already turned into underscores and
    // the suffix added.
    QCOMPARE(field, QStringLiteral("RV_Nord_2026.xml"));

    // A rejected dialog must give an empty path, which the exporter treats as cancelled.
    answerer.handleNext([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    QVERIFY(ExportFileDialog::choose(QStringLiteral("x"), QStringLiteral("xml")).isEmpty());
    // No handler is left unused, so exactly two dialogs were opened.
    QCOMPARE(answerer.pending(), 0);
}

void TestMeldeExport::entryPanelExportsTheTickedTeams()
{
    testsupport::DialogAnswerer answerer;
    TeskClubDataAdmin admin(nullptr, m_db.get());
    admin.entryClubSelector()->setVerein(m_nord);
    // Setting the selector alone is not relied on; the slot is called directly so the panel loads
    // the club's teams.
    admin.meldeVereinSelected(m_nord);
    // Only the second team is ticked; the file below holds just that one team.
    admin.teamListing()->findItem(m_suedTeam)->setCheckState(0, Qt::Checked);
    // Clicking the league button switches the export to the league layout with a saison element.
    admin.entryTypeGroup()->button(TeskClubDataAdmin::LeagueSeason)->click();
    const QString file = path(QStringLiteral("panel.xml"));
    answerer.handleNext([&](QWidget* widget) { testsupport::DialogAnswerer::chooseFile(widget, file); });
    admin.exportSelected();
    QCOMPARE(answerer.pending(), 0);
    // No notice or question appeared besides the file dialog.
    QVERIFY(answerer.seen().isEmpty());

    const QDomElement root = parseRoot(file);
    QCOMPARE(childTags(root), QStringList({ "version", "saison", "responsible", "team", "clubs" }));
    // The season comes from the spin box, whatever its current value.
    QCOMPARE(childText(root, QStringLiteral("saison")), QString::number(admin.seasonSpin()->value()));
    QCOMPARE(childText(root.firstChildElement(QStringLiteral("team")), QStringLiteral("name")), QStringLiteral("Süd 1"));
    // The responsible person's club is the entering club, although the ticked team's players
    // belong to another club.
    QCOMPARE(childText(root.firstChildElement(QStringLiteral("responsible")), QStringLiteral("club")),
             QStringLiteral("RV Nord"));
}

int main(int argc, char** argv)
{
    // runTest creates the test object and runs all its slots with the command-line arguments.
    return testsupport::runTest<TestMeldeExport>(argc, argv);
}

#include "test_meldeexport.moc"
