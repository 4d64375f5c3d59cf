// What the program exports as XML it imports again unchanged: a whole
// competition with results, cards and substitutes, and the entries of a
// club for a tournament and a league season, each written by the exporter
// and read into a new database by the importer and the import engine.

#include "testmain.h"

#include "recordingprompt.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "db/competition.h"
#include "db/textformat.h"
#include "entries/teskimportengine.h"
#include "entries/teskmeldeexport.h"
#include "entries/teskxmlimport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <memory>

namespace {

std::unique_ptr<TeskDB> openDb(const QString& name)
{
    auto db = std::make_unique<TeskDB>();
    const QString path = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("%1-%2.ldb").arg(QTest::currentTestFunction(), name));
    QFile::remove(path);
    if (!db->open(path, false))
        return nullptr;
    return db;
}

TeskMeldeExport::FileChooser chooseFile(const QString& file)
{
    return [file](const QString&, const QString&) { return file; };
}

QString personName(TeskDB* db, int id)
{
    Athlete person;
    return db->getAthlete(person, id) ? person.displayName() : QStringLiteral("#%1").arg(id);
}

QString clubName(TeskDB* db, int id)
{
    Club club;
    return db->getVerein(club, id) ? club.name : QStringLiteral("#%1").arg(id);
}

QStringList names(TeskDB* db, const QList<int>& ids)
{
    QStringList out;
    for (int id : ids)
        out << personName(db, id);
    return out;
}

// The fields the file carries, one line per record, sorted; ids are
// replaced by the names they stand for.
QStringList clubLines(TeskDB* db)
{
    GemoDBList<Club> clubs;
    db->getVereine(clubs, nullptr, 0);
    QStringList out;
    for (const Club& c : qAsConst(clubs))
        out << QStringList({ c.name, c.nation, c.federation, QString::fromLatin1(c.logo.unpacked("club logo").toBase64()),
                             c.contact.displayName(), c.contact.email })
                   .join(QLatin1Char('|'));
    out.sort();
    return out;
}

QStringList personLines(TeskDB* db)
{
    GemoDBList<Athlete> persons;
    db->getAthletes(persons, nullptr, 0);
    QStringList out;
    for (const Athlete& p : qAsConst(persons))
        out << QStringList({ p.firstName, p.lastName, p.birthDate.toString(Qt::ISODate),
                             QString::number(p.gender), p.nation, p.uciId.text(),
                             QString::number(p.attributes), clubName(db, p.clubId) })
                   .join(QLatin1Char('|'));
    out.sort();
    return out;
}

QStringList teamLines(TeskDB* db)
{
    GemoDBList<TeskTeamData> teams;
    db->getTeams(teams, nullptr);
    QStringList out;
    for (const TeskTeamData& t : qAsConst(teams))
        out << QStringList({ t.name, QString::number(t.discipline), QString::number(t.ageClass), t.teamClass,
                             names(db, t.regulars).join(QLatin1Char(',')),
                             names(db, t.substitutes).join(QLatin1Char(',')) })
                   .join(QLatin1Char('|'));
    out.sort();
    return out;
}

QStringList venueLines(TeskDB* db)
{
    GemoDBList<TeskLocationData> venues;
    db->getLocations(venues, nullptr);
    QStringList out;
    for (const TeskLocationData& v : qAsConst(venues))
        out << QStringList({ v.name, v.street, v.code, v.city, v.phone, clubName(db, v.club) })
                   .join(QLatin1Char('|'));
    out.sort();
    return out;
}

// A PNG logo as the database stores logos.
QByteArray logoBytes()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The names of the competition the tests export: the responsible person's
// last name, the two players' first names of each team, the team names
// (also the players' last names), the substitute's last name, the entry's
// club and the other club, the hall and the first group, the competition,
// the first day, the second match and the second slot's own name (empty:
// "Gast " and the last team's name).
struct CompetitionNames
{
    QString responsible;
    QStringList firstNames;
    QStringList teamNames;
    QString reserveName;
    QStringList clubNames { QStringLiteral("RV Nord"), QStringLiteral("RC Süd") };
    QString venueName = QStringLiteral("Nordhalle");
    QString groupName = QStringLiteral("Gruppe A");
    QString competitionName = QStringLiteral("Deutsche Meisterschaft");
    QString dayName = QStringLiteral("Vorrunde");
    QString matchName = QStringLiteral("Spiel um Platz 3");
    QString slotName;
};

CompetitionNames plainNames()
{
    CompetitionNames names;
    names.responsible = QStringLiteral("Obmann");
    names.firstNames = QStringList({ QStringLiteral("Anna"), QStringLiteral("Bert") });
    names.teamNames = QStringList({ QStringLiteral("Adler"), QStringLiteral("Bären"), QStringLiteral("Cobras"),
                                    QStringLiteral("Dachse") });
    names.reserveName = QStringLiteral("Reserve");
    return names;
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void competitionComesBackEqual_data();
    void competitionComesBackEqual();
    void exportNamesWhatItCannotWrite_data();
    void exportNamesWhatItCannotWrite();
    void oneLetterNamesDoNotRefuseTheFile();
    void oldFilesWithOneCommaInANameAreRead();
    void oldSubstitutionsWithATildeAreListed();
    void entryComesBackWithTheSameRecords_data();
    void entryComesBackWithTheSameRecords();

private:
    int addClub(TeskDB* db, const QString& name, bool entryClub);
    int addPerson(TeskDB* db, const QString& first, const QString& last, int club, int gender = 1,
                  int attributes = Athlete::RoleAthlete);
    int addTeam(TeskDB* db, const QString& name, const QList<int>& regulars, const QList<int>& substitutes = {},
                int discipline = 1);
    int addVenue(TeskDB* db, const QString& name, int club);
    int addPoints(TeskDB* db);
    // Stores the clubs, persons, teams, hall, ranking-point system and a
    // competition of two days with results, cards and a substitution, in
    // the order an import of its file stores them, and loads the
    // competition into original.
    void buildCompetition(TeskDB* db, const CompetitionNames& names, TeskCompetition& original);
    // Exports the competition into a file of the test's home folder; the
    // file name, empty when the export failed.
    QString exportCompetition(TeskDB* db, const TeskCompetition& original);
    // Imports the file into db as the import flow does without questions.
    void import(const QString& file, TeskDB* db, TeskXmlImport** keep = nullptr);
};

int TestRoundTrip::addClub(TeskDB* db, const QString& name, bool entryClub)
{
    // Only the entry's own club has its contact in the file, as the
    // responsible person; the file carries no other club's contact.
    Club club;
    club.setName(name);
    club.nation = QStringLiteral("GER");
    club.federation = QStringLiteral("Radsportverband Nord");
    if (entryClub) {
        club.contact.setFirstName(QStringLiteral("Otto"));
        club.contact.setLastName(QStringLiteral("Obmann"));
        club.contact.email = QStringLiteral("otto@rv-nord.de");
        club.logo = logoBytes();
    }
    return db->insertVerein(club);
}

int TestRoundTrip::addPerson(TeskDB* db, const QString& first, const QString& last, int club, int gender,
                             int attributes)
{
    Athlete athlete;
    athlete.setFirstName(first);
    athlete.setLastName(last);
    athlete.clubId = club;
    athlete.attributes = attributes;
    athlete.birthDate = QDate(1990, 4, 1);
    athlete.gender = gender;
    athlete.setNation(QStringLiteral("GER"));
    athlete.uciId = QStringLiteral("10012345678");
    if (attributes & (Athlete::RoleResponsible | Athlete::RoleContact))
        athlete.email = first.toLower() + QStringLiteral("@example.org");
    return db->insertAthlete(athlete);
}

int TestRoundTrip::addTeam(TeskDB* db, const QString& name, const QList<int>& regulars,
                           const QList<int>& substitutes, int discipline)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = discipline;
    team.ageClass = 6;
    team.teamClass = QStringLiteral("Oberliga");
    team.regulars = regulars;
    team.substitutes = substitutes;
    return db->insertTeam(team);
}

int TestRoundTrip::addVenue(TeskDB* db, const QString& name, int club)
{
    TeskLocationData hall;
    hall.setName(name);
    hall.setStreet(QStringLiteral("Hallenweg 1"));
    hall.setCode(QStringLiteral("12345"));
    hall.setCity(QStringLiteral("Nordstadt"));
    hall.setPhone(QStringLiteral("0123 456"));
    hall.setClub(club);
    return db->insertLocation(hall);
}

int TestRoundTrip::addPoints(TeskDB* db)
{
    TeskRankingPoints system;
    system.setName(QStringLiteral("Cup Punkte"));
    system.setPoints(QStringLiteral("10;8;6;"));
    return system.insert(db);
}

void TestRoundTrip::import(const QString& file, TeskDB* db, TeskXmlImport** keep)
{
    auto importer = std::make_unique<TeskXmlImport>(file);
    QVERIFY2(importer->errorText().isEmpty(), qPrintable(importer->errorText()));
    TeskImportEngine engine;
    QVERIFY2(engine.ImportMeldung(importer.get(), db, true), qPrintable(engine.m_message));
    if (keep)
        *keep = importer.release();
}

// Names as users type them: the players' last names are the team names,
// a typed ";" is stored as ",", a typed double quote as an apostrophe.
// Names may hold the separators of the file's name texts ("|", "~", ","),
// look like the encoded form of such names, or hold letters outside the
// first plane.
void TestRoundTrip::competitionComesBackEqual_data()
{
    QTest::addColumn<QString>("responsible"); // last name
    QTest::addColumn<QStringList>("firstNames");
    QTest::addColumn<QStringList>("teamNames");
    QTest::addColumn<QString>("reserveName"); // last name of the substitute
    QTest::addColumn<QStringList>("clubNames");
    QTest::addColumn<QString>("venueName");
    QTest::addColumn<QString>("dayName");
    const CompetitionNames plain = plainNames();
    QTest::newRow("plain names") << plain.responsible << plain.firstNames << plain.teamNames << plain.reserveName
                                 << plain.clubNames << plain.venueName << plain.dayName;
    QTest::newRow("commas, umlauts, quotes, apostrophes")
        << "O'Brien, Sr." << QStringList({ "Anna, Lena", "Bert;Otto" })
        << QStringList({ "Adler, jun.", "Bär's \"Team\"", "Çobras,, Öl", ",Dachse," }) << "Reserve, Ä"
        << plain.clubNames << plain.venueName << plain.dayName;
    QTest::newRow("tildes and bars")
        << "O~Brien|Sr" << QStringList({ "An~na", "Be|rt" })
        << QStringList({ "Adler~", "~Bären", "Co|bras", "|Dachse~|~" }) << "Re~serve"
        << QStringList({ "RV ~Nord~", "RC|Süd" }) << "Nord|halle~" << plain.dayName;
    QTest::newRow("encoded-word look-alikes, letters beyond the first plane")
        << "=?UTF-8?B?T2JtYW5u?=" << QStringList({ "Anna 🚲", "=?UTF-8?B?" })
        << QStringList({ "=?UTF-8?B?QWRsZXI=?=", "Bären 🚲", "?=", "Dachse" }) << "Reserve"
        << QStringList({ "=?UTF-8?B?UlYgTm9yZA==?=", "RC Süd" }) << "=?UTF-8?B?Tm9yZGhhbGxl?=" << plain.dayName;
    // As long as the editors' fields take: nothing is cut.
    const QString longest(maxNameLength, QLatin1Char('N'));
    QTest::newRow("names as long as a field takes")
        << longest << plain.firstNames << QStringList({ longest, "Bären", "Cobras", "Dachse" }) << longest
        << QStringList({ longest, "RC Süd" }) << longest << plain.dayName;
    QTest::newRow("a first name as long as a field takes")
        << plain.responsible << QStringList({ longest, plain.firstNames.at(1) }) << plain.teamNames
        << plain.reserveName << plain.clubNames << plain.venueName << plain.dayName;
    QTest::newRow("a match day's name as long as a field takes")
        << plain.responsible << plain.firstNames << plain.teamNames << plain.reserveName << plain.clubNames
        << plain.venueName << longest;
}

void TestRoundTrip::competitionComesBackEqual()
{
    QFETCH(QString, responsible);
    QFETCH(QStringList, firstNames);
    QFETCH(QStringList, teamNames);
    QFETCH(QString, reserveName);
    QFETCH(QStringList, clubNames);
    QFETCH(QString, venueName);
    QFETCH(QString, dayName);
    CompetitionNames names;
    names.responsible = responsible;
    names.firstNames = firstNames;
    names.teamNames = teamNames;
    names.reserveName = reserveName;
    names.clubNames = clubNames;
    names.venueName = venueName;
    names.dayName = dayName;
    testsupport::RecordingPrompt prompt;
    auto source = openDb(QStringLiteral("source"));
    QVERIFY(source);
    TeskCompetition original;
    buildCompetition(source.get(), names, original);
    if (QTest::currentTestFailed())
        return;
    const int points = original.rankingPointsId;

    const QString file = exportCompetition(source.get(), original);
    QVERIFY2(!file.isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));

    auto target = openDb(QStringLiteral("target"));
    QVERIFY(target);
    // The file names the ranking-point system; the receiving installation
    // has its own.
    QCOMPARE(addPoints(target.get()), points);
    TeskXmlImport* kept = nullptr;
    import(file, target.get(), &kept);
    QVERIFY(kept);
    std::unique_ptr<TeskXmlImport> importer(kept);
    TeskCompetition read(target.get());
    QVERIFY2(importer->importCompetition(read), qPrintable(importer->errorText()));
    QVERIFY2(read.save(), qPrintable(read.lastError));
    TeskCompetition reloaded;
    QVERIFY(TeskCompetition::load(target.get(), reloaded, read.ID));

    // Readable first, then the model's own comparison.
    QCOMPARE(venueLines(target.get()), venueLines(source.get()));
    QCOMPARE(reloaded.teamIds, original.teamIds);
    QCOMPARE(reloaded.responsible, original.responsible);
    QCOMPARE(reloaded.m_matchDays.at(0).m_groups.at(0).substitutes.size(), 1);
    QCOMPARE(reloaded.m_matchDays.at(0).m_groups.at(0).substitutes.first(),
             original.m_matchDays.at(0).m_groups.at(0).substitutes.first());
    QCOMPARE(reloaded.m_matchDays.at(0).m_groups.at(0).location,
             original.m_matchDays.at(0).m_groups.at(0).location);
    QCOMPARE(reloaded.teamNames, original.teamNames);
    QVERIFY(reloaded == original);
    QCOMPARE(personLines(target.get()), personLines(source.get()));
    QCOMPARE(clubLines(target.get()).size(), clubLines(source.get()).size());
    // The teams with their players; the file adds the substitutes who played.
    const auto withoutSubstitutes = [](QStringList lines) {
        for (QString& line : lines)
            line = line.section(QLatin1Char('|'), 0, -2);
        return lines;
    };
    QCOMPARE(withoutSubstitutes(teamLines(target.get())), withoutSubstitutes(teamLines(source.get())));
    // Nothing needed a question, and nothing was left unplaced.
    QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
    QVERIFY2(importer->unplaced().isEmpty(), qPrintable(importer->unplaced().join(QLatin1Char('\n'))));
    for (int slot = 1; slot <= names.teamNames.size(); ++slot)
        QVERIFY(reloaded.teamId(slot) > 0);
}

void TestRoundTrip::buildCompetition(TeskDB* db, const CompetitionNames& names, TeskCompetition& original)
{
    // Records are made in the order an import of the file stores them, so
    // that the new database gives them the same ids: the responsible
    // person, the players team by team, then the substitute.
    const int nord = addClub(db, names.clubNames.at(0), true);
    const int sued = addClub(db, names.clubNames.at(1), false);
    const int otto = addPerson(db, QStringLiteral("Otto"), names.responsible, nord, 1, Athlete::RoleResponsible);
    QList<int> teams;
    QList<int> players;
    for (int i = 0; i < names.teamNames.size(); ++i) {
        const int club = i % 2 ? sued : nord;
        const int a = addPerson(db, names.firstNames.at(0), names.teamNames.at(i), club, 2);
        const int b = addPerson(db, names.firstNames.at(1), names.teamNames.at(i), club);
        QVERIFY(a > 0 && b > 0);
        players << a << b;
        teams << addTeam(db, names.teamNames.at(i), { a, b });
    }
    const int reserve = addPerson(db, QStringLiteral("Rita"), names.reserveName, nord, 2);
    const int hall = addVenue(db, names.venueName, nord);
    const int points = addPoints(db);

    TeskCompetition c(db, names.competitionName);
    c.type = 3;
    c.state = 2;
    c.discipline = 1;
    c.ageClass = 6;
    c.rankingPointsId = points;
    c.regularTime = 7;
    c.displayNameType = 3;
    c.competitionClass = QStringLiteral("1. Bundesliga");
    for (int slot = 1; slot <= teams.size(); ++slot)
        c.setTeamId(slot, teams.at(slot - 1));
    // A slot's own name, which may hold anything a team name holds.
    c.setTeamName(2, names.slotName.isEmpty() ? QStringLiteral("Gast ") + names.teamNames.last() : names.slotName);
    c.setOutOfCompetition({ 2 });
    c.responsible = otto;
    c.remark = QStringLiteral("Bemerkung\nzweite Zeile");
    c.setEntryFee(12.5, QStringLiteral("EUR"));

    TeskMatch first(nullptr, 1);
    first.m_team1 = -1;
    first.m_team2 = -2;
    first.setResult(QStringLiteral("2:1"), TeskMatch::HalfTime);
    first.setResult(QStringLiteral("4:3"), TeskMatch::EndRegular);
    first.m_cards1.append(TeskMatchCard(3, QStringLiteral("Anna Adler"), QStringLiteral("Foul")));
    first.m_cards2.append(TeskMatchCard(5, QStringLiteral("Bert Bären"), QStringLiteral("Kritik")));
    first.m_condition2 = 5;
    c.addMatch(1, 1, first);
    TeskMatch second(nullptr, 2);
    second.m_team1 = -3;
    second.m_team2 = -4;
    second.m_name = names.matchName;
    second.setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);
    second.setResult(QStringLiteral("2:2"), TeskMatch::OverTime);
    second.setResult(QStringLiteral("3:2"), TeskMatch::Penalty);
    second.m_decision = true;
    c.addMatch(1, 1, second);
    TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
    group.name = names.groupName;
    group.location = hall;
    group.dateTime = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
    group.m_chief = QStringLiteral("Hans Hauptmann");
    group.substitutes.set(TeskSubstitude(teams.at(0), players.at(0), reserve));
    c.m_matchDays[0].setName(names.dayName);
    // A group without matches at the same hall.
    c.m_matchDays[0].addGroup(TeskMatchGroup(QStringLiteral("Reserve")));
    c.m_matchDays[0].m_groups[1].location = hall;
    TeskMatch final(nullptr, 3);
    final.m_team1 = -1001;
    final.m_team2 = -1002;
    final.setResult(QStringLiteral("5:0"), TeskMatch::EndRegular);
    c.addMatch(2, 1, final);
    c.m_matchDays[1].m_groups[0].location = hall;
    QVERIFY2(c.save(), qPrintable(c.lastError));
    QVERIFY(TeskCompetition::load(db, original, c.ID));
}

QString TestRoundTrip::exportCompetition(TeskDB* db, const TeskCompetition& original)
{
    const QString file = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("wettbewerb-%1.xml").arg(QTest::currentTestFunction()));
    QFile::remove(file);
    if (!TeskMeldeExport(db, chooseFile(file)).exportCompetition(original))
        return QString();
    return QFile::exists(file) ? file : QString();
}

// What the file cannot carry, or what the import would leave out, is
// named by the export, which then writes nothing.
void TestRoundTrip::exportNamesWhatItCannotWrite_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("named");
    const QString replaced(QChar::ReplacementCharacter);
    QTest::newRow("U+0001 in a last name")
        << "reserve" << QString::fromUtf8("Re\x01serve")
        << "Die Person „Re" + replaced + "serve, Rita“ enthält ein Zeichen (U+0001)";
    QTest::newRow("ESC in a team name")
        << "team" << QString::fromUtf8("Adler\x1b")
        << "Das Team „Adler" + replaced + "“ enthält ein Zeichen (U+001B)";
    QTest::newRow("U+FFFF in a club name")
        << "club" << QString::fromUtf8("RC S\xc3\xbc" "d\xef\xbf\xbf")
        << "Der Verein „RC Süd" + replaced + "“ enthält ein Zeichen (U+FFFF)";
    QTest::newRow("ESC in a group name")
        << "group" << QString::fromUtf8("Gruppe\x1b" "A")
        << "Die Gruppe „Gruppe" + replaced + "A“ enthält ein Zeichen (U+001B)";
    QTest::newRow("ESC in a match name")
        << "match" << QString::fromUtf8("Spiel\x1b" "3")
        << "Das Spiel 2 enthält ein Zeichen (U+001B)";
    // The reader takes the next line character for a blank.
    QTest::newRow("U+0085 in the competition name")
        << "competition" << QString::fromUtf8("Deutsche\xc2\x85Meisterschaft")
        << "Der Wettbewerb „Deutsche" + replaced + "Meisterschaft“ enthält ein Zeichen (U+0085)";
    QTest::newRow("venue without a name")
        << "venue" << QString()
        << "Spielstätte des Vereins RV Nord ohne Namen, Straße oder Ort: Hallenweg 1, 12345 Nordstadt";
    // One character more than the editors' fields take: the reader would
    // cut it. The message shows the name's start.
    const QString overlong = QString(maxNameLength, QLatin1Char('N')) + QLatin1Char('X');
    const QString start = QString(60, QLatin1Char('N')) + QChar(0x2026);
    const QString tooLong = QStringLiteral(" enthält einen Namen mit 32768 Zeichen, mehr als die 32767 Zeichen, die ein "
                                           "Eingabefeld fasst.");
    QTest::newRow("over-long team name") << "team" << overlong << "Das Team „" + start + "“" + tooLong;
    QTest::newRow("over-long last name") << "reserve" << overlong << "Die Person „" + start + ", Rita“" + tooLong;
    QTest::newRow("over-long first name") << "first" << overlong << "Die Person „Adler, " + start + "“" + tooLong;
    QTest::newRow("over-long club name") << "club" << overlong << "Der Verein „" + start + "“" + tooLong;
    QTest::newRow("over-long venue name") << "venue" << overlong << "Die Spielstätte „" + start + "“" + tooLong;
    QTest::newRow("over-long competition name")
        << "competition" << overlong << "Der Wettbewerb „" + start + "“" + tooLong;
    QTest::newRow("over-long group name") << "group" << overlong << "Die Gruppe „" + start + "“" + tooLong;
    QTest::newRow("over-long match day name") << "day" << overlong << "Der Spieltag „" + start + "“" + tooLong;
    QTest::newRow("over-long match name") << "match" << overlong << "Das Spiel 2" + tooLong;
    QTest::newRow("over-long name of a slot") << "slot" << overlong << "Der Platz 2 des Wettbewerbs" + tooLong;
}

void TestRoundTrip::exportNamesWhatItCannotWrite()
{
    QFETCH(QString, record);
    QFETCH(QString, name);
    QFETCH(QString, named);
    CompetitionNames names = plainNames();
    if (record == QLatin1String("reserve"))
        names.reserveName = name;
    else if (record == QLatin1String("first"))
        names.firstNames[0] = name;
    else if (record == QLatin1String("team"))
        names.teamNames[0] = name;
    else if (record == QLatin1String("club"))
        names.clubNames[1] = name;
    else if (record == QLatin1String("group"))
        names.groupName = name;
    else if (record == QLatin1String("day"))
        names.dayName = name;
    else if (record == QLatin1String("match"))
        names.matchName = name;
    else if (record == QLatin1String("competition"))
        names.competitionName = name;
    else if (record == QLatin1String("slot"))
        names.slotName = name;
    else
        names.venueName = name;
    testsupport::RecordingPrompt prompt;
    auto source = openDb(QStringLiteral("source"));
    QVERIFY(source);
    TeskCompetition original;
    buildCompetition(source.get(), names, original);
    if (QTest::currentTestFailed())
        return;
    const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("refused.xml"));
    QFile::remove(file);
    QVERIFY(!TeskMeldeExport(source.get(), chooseFile(file)).exportCompetition(original));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>({ UserPrompt::Critical }));
    QVERIFY2(prompt.lastText().contains(named), qPrintable(prompt.lastText()));
}

// A one-letter first name (a record of another program's database) makes
// its persons incomplete; the file is read, and the rest comes in.
void TestRoundTrip::oneLetterNamesDoNotRefuseTheFile()
{
    CompetitionNames names = plainNames();
    names.firstNames[1] = QStringLiteral("B");
    testsupport::RecordingPrompt prompt;
    auto source = openDb(QStringLiteral("source"));
    QVERIFY(source);
    TeskCompetition original;
    buildCompetition(source.get(), names, original);
    if (QTest::currentTestFailed())
        return;
    const QString file = exportCompetition(source.get(), original);
    QVERIFY2(!file.isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));

    TeskXmlImport importer(file);
    QVERIFY2(importer.import(), qPrintable(importer.errorText()));
    int oneLetter = 0;
    for (const Athlete& person : importer.athletes())
        oneLetter += person.firstName == QLatin1String("B") ? 1 : 0;
    QCOMPARE(oneLetter, names.teamNames.size());

    auto target = openDb(QStringLiteral("target"));
    QVERIFY(target);
    TeskImportEngine engine;
    engine.m_skipFaultyAthletes = true;
    QVERIFY2(engine.ImportMeldung(&importer, target.get(), true), qPrintable(engine.m_message));
    // The incomplete persons are named; everybody else is stored.
    QVERIFY2(engine.m_report.contains(QStringLiteral("<b>4 fehlerhafte</b> Sportler ignoriert")),
             qPrintable(engine.m_report));
    QVERIFY(engine.m_report.contains(QStringLiteral("<li>Adler, B</li>")) || engine.m_report.contains(QStringLiteral("<li>B Adler</li>")));
    QCOMPARE(personLines(target.get()).size(), personLines(source.get()).size() - 4);
}

// Files of earlier versions wrote a comma inside a name as it stands; a
// name text whose commas fit only one parting of last and first name is
// still read, for the responsible person, a slot's players and a
// substitution alike.
void TestRoundTrip::oldFilesWithOneCommaInANameAreRead()
{
    CompetitionNames names = plainNames();
    names.responsible = QStringLiteral("Adler, jun.");
    names.teamNames[0] = QStringLiteral("Adler, jun.");
    names.reserveName = QStringLiteral("Reserve, sen.");
    testsupport::RecordingPrompt prompt;
    auto source = openDb(QStringLiteral("source"));
    QVERIFY(source);
    TeskCompetition original;
    buildCompetition(source.get(), names, original);
    if (QTest::currentTestFailed())
        return;
    const QString file = exportCompetition(source.get(), original);
    QVERIFY(!file.isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadWrite));
    QByteArray content = written.readAll();
    QVERIFY(content.contains("Adler,, jun., Anna|RV Nord"));
    content.replace(",,", ",");
    QVERIFY(content.contains("<option idx=\"10\">Adler, jun., Otto|RV Nord</option>"));
    written.resize(0);
    written.write(content);
    written.close();

    auto target = openDb(QStringLiteral("target"));
    QVERIFY(target);
    QCOMPARE(addPoints(target.get()), original.rankingPointsId);
    TeskXmlImport* kept = nullptr;
    import(file, target.get(), &kept);
    QVERIFY(kept);
    std::unique_ptr<TeskXmlImport> importer(kept);
    TeskCompetition read(target.get());
    QVERIFY2(importer->importCompetition(read), qPrintable(importer->errorText()));
    QVERIFY2(importer->unplaced().isEmpty(), qPrintable(importer->unplaced().join(QLatin1Char('\n'))));
    QCOMPARE(read.responsible, original.responsible);
    QCOMPARE(read.teamId(1), original.teamId(1));
    QCOMPARE(read.m_matchDays.at(0).m_groups.at(0).substitutes.first(),
             original.m_matchDays.at(0).m_groups.at(0).substitutes.first());
}

// Files of earlier versions wrote a "~" inside a name as it stands, which
// splits a substitution wrongly: the substitution cannot be placed, and the
// import lists it with what the file holds.
void TestRoundTrip::oldSubstitutionsWithATildeAreListed()
{
    CompetitionNames names = plainNames();
    names.reserveName = QStringLiteral("Re~serve");
    testsupport::RecordingPrompt prompt;
    auto source = openDb(QStringLiteral("source"));
    QVERIFY(source);
    TeskCompetition original;
    buildCompetition(source.get(), names, original);
    if (QTest::currentTestFailed())
        return;
    const QString file = exportCompetition(source.get(), original);
    QVERIFY(!file.isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadWrite));
    QByteArray content = written.readAll();
    const QByteArray encoded = "=?UTF-8?B?" + QByteArray("Re~serve").toBase64() + "?=";
    QVERIFY(content.contains(encoded));
    content.replace(encoded, "Re~serve");
    written.resize(0);
    written.write(content);
    written.close();

    auto target = openDb(QStringLiteral("target"));
    QVERIFY(target);
    QCOMPARE(addPoints(target.get()), original.rankingPointsId);
    TeskXmlImport* kept = nullptr;
    import(file, target.get(), &kept);
    QVERIFY(kept);
    std::unique_ptr<TeskXmlImport> importer(kept);
    TeskCompetition read(target.get());
    QVERIFY2(importer->importCompetition(read), qPrintable(importer->errorText()));
    QCOMPARE(read.m_matchDays.at(0).m_groups.at(0).substitutes.size(), 0);
    const QStringList unplaced = importer->unplaced();
    QCOMPARE(unplaced.size(), 1);
    QVERIFY2(unplaced.first().startsWith(QStringLiteral("Auswechslung in Gruppe Gruppe A, nicht lesbar: Adler|")),
             qPrintable(unplaced.first()));
    QVERIFY2(unplaced.first().endsWith(QStringLiteral("~Adler, Anna|RV Nord~Re~serve, Rita|RV Nord")),
             qPrintable(unplaced.first()));
    // Everything else of the competition is placed.
    QCOMPARE(read.responsible, original.responsible);
    QCOMPARE(read.teamId(1), original.teamId(1));
}

void TestRoundTrip::entryComesBackWithTheSameRecords_data()
{
    QTest::addColumn<bool>("league");
    QTest::newRow("tournament") << false;
    QTest::newRow("league season") << true;
}

void TestRoundTrip::entryComesBackWithTheSameRecords()
{
    QFETCH(bool, league);
    testsupport::RecordingPrompt prompt;
    auto source = openDb(QStringLiteral("source"));
    QVERIFY(source);
    const int nord = addClub(source.get(), QStringLiteral("RV Nord"), true);
    const int sued = addClub(source.get(), QStringLiteral("RC Süd"), false);
    // Players of two clubs, women and men, a substitute, a team of five and
    // a commissaire who is also a player.
    const int anna = addPerson(source.get(), QStringLiteral("Anna"), QStringLiteral("Adler"), nord, 2);
    const int bert = addPerson(source.get(), QStringLiteral("Bert"), QStringLiteral("Adler"), sued, 1,
                               Athlete::RoleAthlete | Athlete::RoleCommissaire);
    const int rita = addPerson(source.get(), QStringLiteral("Rita"), QStringLiteral("Reserve"), nord, 2);
    QList<int> five;
    for (const char* last : { "Eins", "Zwei", "Drei", "Vier", "Fünf" })
        five << addPerson(source.get(), QStringLiteral("Fritz"), QString::fromUtf8(last), sued);
    QList<int> ids { addTeam(source.get(), QStringLiteral("Nord/Süd"), { anna, bert }, { rita }),
                     addTeam(source.get(), QStringLiteral("Fünfer"), five, {}, 3) };
    GemoDBList<TeskTeamData> teams;
    for (int id : ids) {
        TeskTeamData team;
        QVERIFY(source->getTeam(team, id));
        teams.QList<TeskTeamData>::append(team);
    }
    Club club;
    QVERIFY(source->getVerein(club, nord));
    const QString file = QDir(testsupport::homePath())
                             .filePath(QStringLiteral("meldung-%1.xml").arg(QTest::currentDataTag()));
    TeskMeldeExport exporter(source.get(), chooseFile(file));
    if (league) {
        // The home hall belongs to the other club.
        addVenue(source.get(), QStringLiteral("Südhalle"), sued);
        QVERIFY(exporter.exportLeague(teams, club, 2026, 1));
    } else {
        Competition event;
        event.name = QStringLiteral("Hallencup");
        event.date = QDate(2026, 5, 9);
        event.place = QStringLiteral("Nordstadt");
        QVERIFY(exporter.exportTournament(teams, club, event));
    }

    auto target = openDb(QStringLiteral("target"));
    QVERIFY(target);
    TeskXmlImport* kept = nullptr;
    import(file, target.get(), &kept);
    std::unique_ptr<TeskXmlImport> importer(kept);
    QVERIFY(importer);

    QCOMPARE(clubLines(target.get()), clubLines(source.get()));
    QCOMPARE(personLines(target.get()), personLines(source.get()));
    // The teams with their players; the file adds the substitutes who played.
    const auto withoutSubstitutes = [](QStringList lines) {
        for (QString& line : lines)
            line = line.section(QLatin1Char('|'), 0, -2);
        return lines;
    };
    QCOMPARE(withoutSubstitutes(teamLines(target.get())), withoutSubstitutes(teamLines(source.get())));
    QCOMPARE(venueLines(target.get()), venueLines(source.get()));

    Competition event;
    Club organiser;
    QVERIFY(importer->importWettkampf(event, organiser));
    QCOMPARE(event.name, league ? QStringLiteral("Saison 2026") : QStringLiteral("Hallencup"));
    QCOMPARE(event.date, league ? QDate() : QDate(2026, 5, 9));
    QCOMPARE(organiser.name, QStringLiteral("RV Nord"));
    QCOMPARE(organiser.contact.email, QStringLiteral("otto@rv-nord.de"));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestRoundTrip>(argc, argv);
}

#include "test_roundtrip.moc"
