// The rule tests of the scoring sheet against an entry database and rulebook
// files made here: the report lines of each test, the bits, the corrections
// of gender, club, age class and difficulty points, and the signals.

#include "logcapture.h"
#include "recordingprompt.h"
#include "rulebookfixture.h"
#include "testmain.h"

#include "artistic/reglementdb.h"
#include "artistic/wertungsbogen.h"
#include "artistic/wertungsbogendata.h"
#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/gemoprops.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

using testsupport::RulebookFixture;

// Ages below count in this year: the sheets' competition is held then.
const QDate competitionDate(2026, 6, 1);

// Describes one person of the entry database. In these tests gender 1 is read as male and 2 as
// female: the male rows get the class name 'Junioren' and the female rows 'Juniorinnen'.
struct PersonSpec
{
    // Short key by which the data tables name the person; fillSlots and clubOf look it up.
    const char* key;
    const char* first;
    const char* last;
    // Gender value stored on the athlete: 1 or 2, as the age class tests' male and female class
    // names show.
    int gender;
    // Only the year counts for the tests. Every person is born on the same day of that year,
    // before the competition date, so the age is the year difference.
    int birthYear;
    // Index into m_clubs, not a database id: initTestCase swaps it for the id the club got on
    // insertion.
    int club; // 1 or 2
};

// Ages in 2026: 17 (born 2009), 16, 3, 70, 2 and 71.
const PersonSpec persons[] = {
    {"anna", "Anna", "Berg", 2, 2009, 1},   {"ben", "Ben", "Koch", 1, 2009, 1},
    {"clara", "Clara", "Wolf", 2, 2009, 2}, {"dora", "Dora", "Lang", 2, 2010, 1},
    {"emil", "Emil", "Hahn", 1, 2023, 1},   {"fritz", "Fritz", "Alt", 1, 1956, 1},
    {"greta", "Greta", "Jung", 2, 2024, 1}, {"hugo", "Hugo", "Greis", 1, 1955, 1},
    {"ida", "Ida", "Stern", 2, 2009, 1},    {"jana", "Jana", "Falk", 2, 2009, 1},
};

// An id that no person of the entry database has.
constexpr int unknownId = 9999;

// Builds a QStringList from plain literals, so data rows can list exercise codes in one
// expression. An empty literal gives an empty line on the sheet.
QStringList lines(std::initializer_list<const char*> codes)
{
    // An empty initializer list gives an empty list, and fillLines then sets no line.
    QStringList out;
    for (const char* code : codes)
        out << QString::fromLatin1(code);
    // Codes are Latin-1, matching fillLines, which turns each one back into Latin-1 bytes for
    // setExercise.
    return out;
}

// Formats findings the way the sheet's message does. Each finding gets the test number as two
// zero-padded digits and a trailing newline, so test 3 with one finding gives "03: finding\n". An
// empty list gives an empty string, which compares equal to the QString() that passing rows
// expect.
QString report(int test, const QStringList& findings)
{
    // Results for several tests are joined with +, as testAllCollectsInOrder_data does, because
    // each call ends its lines with a newline.
    QString text;
    for (const QString& finding : findings)
        text += QStringLiteral("%1: ").arg(test, 2, 10, QLatin1Char('0')) + finding + QLatin1Char('\n');
    return text;
}

// The tables both dated rulebooks share.
bool writeRules(RulebookFixture& file)
{
    // Each row holds a code, a name and a points value written with a decimal comma. The tests sum
    // these in hundredths: "1101a" is 1,50, so 150.
    RulebookFixture::Rows exercises{
        {"1101a", "Reitsitz", "1,50"},      {"1101b", "Reitsitz rückwärts", "2,00"},
        {"1102a", "Standdrehung", "12,50"}, {"1201a", "Lenkerstand", "4,20"},
        {"1201b", "Lenkerstand frei", "5,00"}, {"1301a", "Abgang", "3,00"},
        {"2101a", "Reitsitz zu zweit", "3,00"}, {"2102a", "Schulterstand", "2,00"},
        {"2250a", "Abgang zu zweit", "5,00"}, {"2261a", "Steiger", "4,00"},
        {"2262a", "Steiger frei", "4,20"},  {"2263a", "Sattelstand", "6,00"},
        {"2264a", "Sattellage", "6,50"},
    };
    // Many different exercises worth 25 points: old-rule sums beyond what
    // a 16-bit field of hundredths holds.
    for (int number = 1103; number <= 1125; ++number)
        exercises << QVariantList{QStringLiteral("%1a").arg(number), QStringLiteral("Figur %1").arg(number),
                                  QStringLiteral("25,00")};
    // The && chain stops at the first table that fails to write. The figures rows are read by the
    // tests as limits: discipline 1, class 6 allows 5 exercise lines, and discipline 2, class 6
    // needs 2 to 3 exercises on one bike.
    return file.figures({{"1", "6", 5, 0, 0, 0}, {"1", "5", 30, 0, 0, 0}, {"2", "6", 25, 0, 2, 3}})
        && file.uebungen(exercises)
        && file.folgeuebungen({{"1101a", 1102, 1103, 0, 0, 0, 0},
                               {"1105a", 1106, 0, 0, 0, 0, 0},
                               {"1105a", 1107, 0, 0, 0, 0, 0}})
        // Limit 2 for discipline 1; "1101a" lies inside "1101" and must not
        // count a line twice. Discipline 2 has codes but no limit row.
        && file.standdrehungen({{"12"}, {"1101"}, {"1101a"}, {"1102"}, {"2101"}})
        && file.einzeln({{"11"}, {"1201"}, {"2201"}})
        // Class 5 as two records: 15 to 16 open, 17 only once (quota 1).
        && file.altersklassen({{"5", 15, 16, 0, 0, "Junioren", "Juniorinnen", "0"},
                               {"5", 17, 17, 0, 1, "Junioren", "Juniorinnen", "0"},
                               {"2", 3, 14, 0, 0, QStringLiteral("Schüler"), QStringLiteral("Schülerinnen"), "0"},
                               {"6", 18, 70, 0, 0, QStringLiteral("Männer"), "Frauen", "0"}});
}

} // namespace

// Each private slot runs one of the sheet's checks against the rulebooks and the entry database
// built in initTestCase. A slot with a matching _data slot runs once per data row, and cleanup
// restores the global settings after each row.
class TestWertungsbogenRules : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all tests and builds every shared file. A failure here leaves members null,
    // so later rows would dereference nothing useful.
    void initTestCase();
    // Detaches the global property store from the entry database before the members are destroyed,
    // so it keeps no pointer to a closed database.
    void cleanupTestCase();
    // Runs after every test row, including failing ones, so a row that changes the static gender
    // mode or the combined-team setting cannot leak it into the next row.
    void cleanup();

    // Rows give a gender mode, a set of disciplines and the one rule value all of them must yield.
    void genderRule_data();
    void genderRule();
    // Rows describe a team, the settings before the check, and the gender, club and club signal
    // expected after testTeam.
    void athletes_data();
    void athletes();
    // Covers testTeam and testAgeClass when the sheet has no entry database.
    void withoutEntryDatabase();
    // Rows cover each rulebook kind against the age class records written by writeRules.
    void ageClass_data();
    void ageClass();
    // Rows give exercise lines and the report, the error flag and the difficulty points in
    // hundredths.
    void exercises_data();
    void exercises();
    // Rows check the follow-on exercise records written by writeRules.
    void transitions_data();
    void transitions();
    // Shared by testStanddrehungen and testEinzeln, since both count prefix matches against a
    // limit.
    void countedExercises_data();
    void countedExercises();
    // Rows check which report lines and bits testAll gathers, and in what order.
    void testAllCollectsInOrder_data();
    void testAllCollectsInOrder();
    // Checks that testAll fills in a missing discipline from the first non-empty line.
    void testAllTakesDisciplineFromFirstLine();

private:
    // "none" gives null.
    ReglementDB* rulebook(const QString& kind) const;
    // "anna,-,?" : the named persons, an empty slot, an unknown id.
    void fillSlots(WertungsbogenData& sheet, const QString& spec) const;
    // Resolves a person key in two steps: key to club index 1 or 2, then index to database id. An
    // unknown or empty key finds index 0, which has no entry in m_clubs, so the result is 0. The
    // athletes rows use this to expect no club.
    int clubOf(const QString& key) const { return m_clubs.value(m_clubOfPerson.value(key)); }
    // Static because it only writes into the given sheet and reads no member.
    static void fillLines(WertungsbogenData& sheet, const QStringList& codes);

    // Owned here. GemoProps holds only a raw pointer to it until cleanupTestCase.
    std::unique_ptr<AddressDB> m_entries;
    // Rulebook whose date makes isFrom2008 true. initTestCase checks this.
    std::unique_ptr<ReglementDB> m_newRules;
    // Rulebook whose date makes isFrom2008 false. Under it the tests expect 200 extra difficulty
    // points and no 'Einzeln' check.
    std::unique_ptr<ReglementDB> m_oldRules;
    // Has the right file type but no tables, so its lookups find nothing.
    std::unique_ptr<ReglementDB> m_damaged;
    // Written with every table under a different type number. open refuses it, but the object is
    // still kept for the tests.
    std::unique_ptr<ReglementDB> m_foreign;
    // Person key to the athlete's database id, as returned by insertAthlete.
    QHash<QString, int> m_ids;
    // Person key to club index 1 or 2. clubOf resolves it further through m_clubs.
    QHash<QString, int> m_clubOfPerson;
    QHash<int, int> m_clubs; // 1, 2 -> database id
    // Only its date is set. Ages in the age class tests are counted against it.
    Competition m_competition;
};

// Builds the shared fixtures in order: entry database, clubs, athletes, then four rulebook files.
// The athletes need the club ids, so the clubs must be inserted first.
void TestWertungsbogenRules::initTestCase()
{
    // The signals' arguments carry the sheet's own type names.
    qRegisterMetaType<Wertungsbogen::AK>("AK");
    // Without these registrations QSignalSpy could not store the arguments of signals typed with
    // the sheet's own names.
    qRegisterMetaType<Wertungsbogen::T2>("T2");
    // Every file goes into the test home directory, so all tests of this class open the same
    // files.
    const QDir dir(testsupport::homePath());
    // The false argument is passed to open unchanged. The rulebooks below are opened with true
    // instead.
    m_entries = std::make_unique<AddressDB>();
    QVERIFY(m_entries->open(dir.filePath(QStringLiteral("entries.ldb")), false));
    // Done before the inserts, which work against the same database.
    GemoProps::instance()->setDB(m_entries.get());
    for (int n = 1; n <= 2; ++n) {
        Club club;
        club.setName(QStringLiteral("RV Verein %1").arg(n));
        // Creates the two clubs. The returned id must be positive, and it is saved under index 1
        // or 2 for PersonSpec::club.
        const int id = m_entries->insertVerein(club);
        QVERIFY2(id > 0, qPrintable(m_entries->lastError()));
        m_clubs.insert(n, id);
    }
    // Inserts the ten persons in table order and keeps each key's id and club index for later
    // lookups.
    for (const PersonSpec& spec : persons) {
        Athlete athlete;
        athlete.setFirstName(QString::fromUtf8(spec.first));
        athlete.setLastName(QString::fromUtf8(spec.last));
        athlete.gender = spec.gender;
        athlete.birthDate = QDate(spec.birthYear, 5, 10);
        athlete.clubId = m_clubs.value(spec.club);
        athlete.attributes = Athlete::RoleAthlete;
        // The id comes from the database, not from the table, so the tests always look persons up
        // by key.
        const int id = m_entries->insertAthlete(athlete);
        QVERIFY2(id > 0, qPrintable(m_entries->lastError()));
        m_ids.insert(QString::fromLatin1(spec.key), id);
        m_clubOfPerson.insert(QString::fromLatin1(spec.key), spec.club);
    }
    // The "?" slot relies on unknownId not being a real id. If the database ever handed out that
    // id, the unknown athlete rows would find a real person.
    QVERIFY(!m_ids.values().contains(unknownId));
    // Sets the date from which the sheet computes ages.
    m_competition.date = competitionDate;

    // Writes one rulebook file with the given date and type, closes it, then reopens it for
    // reading. The result is null if writing failed or if open's result differs from 'opens'. For
    // the foreign file open must fail, and the unopened object is still returned.
    const auto make = [&](const QString& name, const QString& date, bool withTables,
                          int type = ReglementDB::typeNumber, bool opens = true) {
        // The fixture writes the header that holds the date and the type number. Tables are added
        // only when withTables is set.
        RulebookFixture file(dir.filePath(name), date, type);
        if (withTables)
            writeRules(file);
        // ok() is read before close so that a failed table write is caught. writeRules' own result
        // is not checked separately.
        const bool ok = file.ok();
        file.close();
        auto rules = std::make_unique<ReglementDB>();
        // The std::move in the conditional gives up ownership only when that branch is taken.
        // Otherwise the object is destroyed and nullptr is returned.
        return ok && rules->open(dir.filePath(name), true) == opens ? std::move(rules) : nullptr;
    };
    // The later-dated rulebook. isFrom2008 must be true for it, as checked below.
    m_newRules = make(QStringLiteral("new.ldb"), QStringLiteral("01.01.2017"), true);
    // Same tables under the earlier date. Only the old-rule branches of the sheet differ between
    // the two.
    m_oldRules = make(QStringLiteral("old.ldb"), QStringLiteral("01.01.2005"), true);
    // A rulebook of the right type whose tables are all missing.
    m_damaged = make(QStringLiteral("damaged.ldb"), QStringLiteral("01.01.2017"), false);
    // A file of another type with every table: it stays locked, so the
    // sheet handed it finds nothing readable in it. Its refusal is told to
    // the user, here to the recording prompt.
    testsupport::RecordingPrompt prompt;
    // The prompt declared just above must still be alive here, because opening this file triggers
    // the refusal it records.
    m_foreign = make(QStringLiteral("foreign.ldb"), QStringLiteral("01.01.2017"), true, 940829, false);
    // One combined check, since every later test relies on all four objects existing.
    QVERIFY(m_newRules && m_oldRules && m_damaged && m_foreign);
    // The date in the header alone picks old or new rules. These checks pin that down before any
    // test depends on it.
    QVERIFY(m_newRules->isFrom2008());
    QVERIFY(!m_oldRules->isFrom2008());
}

// Runs once after all tests, while the member databases are still alive.
void TestWertungsbogenRules::cleanupTestCase()
{
    // Clears the global pointer before the unique_ptr members destroy the database.
    GemoProps::instance()->setDB(nullptr);
}

// Static settings outlive a single sheet, so they are reset after each row whatever the row
// changed.
void TestWertungsbogenRules::cleanup()
{
    // Gender mode off is the state that genderRule's other rows and the athletes rows start from.
    Wertungsbogen::setGenderMode(false);
    // Combined teams are turned off for discipline 1 and on for 2 to 7, matching what the athletes
    // rows set per discipline.
    for (int discipline = 1; discipline <= 7; ++discipline)
        setStartGemeinschaft(discipline, discipline > 1);
}

// Maps a data row's rulebook name to one of the owned objects. "none" and any name not listed give
// null, which the sheet reports as a missing rulebook database.
ReglementDB* TestWertungsbogenRules::rulebook(const QString& kind) const
{
    if (kind == QLatin1String("new"))
        return m_newRules.get();
    if (kind == QLatin1String("old"))
        return m_oldRules.get();
    if (kind == QLatin1String("damaged"))
        return m_damaged.get();
    if (kind == QLatin1String("foreign"))
        return m_foreign.get();
    return nullptr;
}

// Fills athlete slots from the left in spec order. "-" leaves a slot at 0, "?" puts in unknownId,
// and any other key must be a known person. Slots after the last entry keep their previous value.
void TestWertungsbogenRules::fillSlots(WertungsbogenData& sheet, const QString& spec) const
{
    // SkipEmptyParts makes an empty spec give no slots at all, so the "no athlete" rows leave
    // every slot untouched.
    const QStringList keys = spec.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Guards the array index below. A spec longer than the sheet's slots fails the current test.
    QVERIFY(keys.size() <= WertungsbogenData::athleteSlots);
    for (int slot = 0; slot < keys.size(); ++slot) {
        // Slot index 0 is what the sheet's messages call athlete number 1.
        const QString& key = keys.at(slot);
        // 0 is the id the "-" rows use to mean nobody in this slot.
        if (key == QLatin1String("-"))
            sheet.athleteIds[slot] = 0;
        else if (key == QLatin1String("?"))
            sheet.athleteIds[slot] = unknownId;
        else {
            // A misspelled key fails with the key as message instead of silently writing id 0.
            QVERIFY2(m_ids.contains(key), qPrintable(key));
            sheet.athleteIds[slot] = m_ids.value(key);
        }
    }
}

// Writes codes into lines from the first line on. An empty code leaves that line blank, which is
// how rows express gaps.
void TestWertungsbogenRules::fillLines(WertungsbogenData& sheet, const QStringList& codes)
{
    // There are at most exerciseLines lines, so longer lists fail before any write.
    QVERIFY(codes.size() <= WertungsbogenData::exerciseLines);
    for (int line = 0; line < codes.size(); ++line)
        sheet.setExercise(line, codes.at(line).toLatin1().constData());
}

// Three columns: the static gender mode at construction, the disciplines to try, and the rule
// value each must give.
void TestWertungsbogenRules::genderRule_data()
{
    QTest::addColumn<bool>("genderMode");
    QTest::addColumn<QList<int>>("disciplines");
    QTest::addColumn<int>("expected");

    // 0 is the rule for single-gender disciplines. Without gender mode, disciplines 0, 1, 3 and 8
    // give it.
    QTest::newRow("one gender") << false << QList<int>{0, 1, 3, 8} << 0;
    // Rule 1 in these rows means a mixed team is treated as male.
    QTest::newRow("mixed as male") << false << QList<int>{2, 4, 5} << 1;
    // Rule 2: mixed teams are allowed as they are.
    QTest::newRow("mixed allowed") << false << QList<int>{6, 7} << 2;
    // With gender mode on, discipline 1 still gives 0.
    QTest::newRow("gender mode, single") << true << QList<int>{1} << 0;
    // With gender mode on, every listed team discipline gives 2, discipline 0 included.
    QTest::newRow("gender mode, teams") << true << QList<int>{0, 2, 3, 4, 5, 6, 7} << 2;
}

// Builds one sheet with the row's mode and then flips the static mode before asking. So the row
// passes only if genderRule reads a value stored when the sheet was made.
void TestWertungsbogenRules::genderRule()
{
    QFETCH(bool, genderMode);
    QFETCH(QList<int>, disciplines);
    QFETCH(int, expected);

    // The mode is copied when the sheet is made.
    Wertungsbogen::setGenderMode(genderMode);
    // Only the discipline is changed between calls. No database is needed, since genderRule reads
    // only the sheet's own data.
    WertungsbogenData data;
    // All three databases are null. genderRule works from the discipline and the stored mode
    // alone.
    Wertungsbogen sheet(nullptr, &data, nullptr, nullptr);
    // Flipping the mode after construction is what would expose a sheet that reads the static
    // value on each call.
    Wertungsbogen::setGenderMode(!genderMode);
    // One sheet answers for every discipline in the row, so the stored mode cannot depend on the
    // discipline set at construction.
    for (int discipline : disciplines) {
        data.discipline = discipline;
        QCOMPARE(sheet.genderRule(), expected);
    }
}

// Columns: the sheet's settings before testTeam, the team spec for fillSlots, the expected report,
// the resulting gender, the person whose club the sheet should store, and the person whose club
// the signal should carry.
void TestWertungsbogenRules::athletes_data()
{
    QTest::addColumn<int>("discipline");
    QTest::addColumn<bool>("genderMode");
    QTest::addColumn<bool>("combinedTeams");
    QTest::addColumn<int>("genderBefore");
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QString>("club");        // person whose club the sheet gets; "-" negated
    QTest::addColumn<QString>("clubSignal");  // person whose club is announced; "" none

    // With one athlete, the sheet takes her gender (2) and her club, and announces that club once.
    QTest::newRow("single athlete") << 1 << false << true << 0 << "anna" << QString() << 2 << "anna"
                                    << "anna";
    // Empty leading slots are skipped. The first filled slot, here Ben, decides gender 1 and the
    // club.
    QTest::newRow("athlete in a later slot") << 1 << false << true << 0 << "-,-,ben" << QString() << 1
                                             << "ben" << "ben";
    // Discipline 1 with no athlete: the report is under test 0, and gender and club stay 0 because
    // clubOf("") is 0.
    QTest::newRow("no athlete") << 1 << false << true << 0 << "" << report(0, {"zu wenig Sportler"}) << 0
                                << "" << "";
    // Discipline 3 with no athlete gives no finding.
    QTest::newRow("no athlete, discipline 3") << 3 << false << true << 0 << "" << QString() << 0 << "" << "";
    // But one athlete in discipline 3 is too many.
    QTest::newRow("athlete in discipline 3") << 3 << false << true << 0 << "anna"
                                             << report(0, {"zu viele Sportler"}) << 2 << "anna" << "anna";
    // Discipline 2 needs more than one athlete, so a single one is too few. Gender and club still
    // come from her.
    QTest::newRow("pair short of one") << 2 << false << true << 0 << "anna"
                                       << report(0, {"zu wenig Sportler"}) << 2 << "anna" << "anna";
    // Slots are named from 1; an unreadable athlete still counts.
    QTest::newRow("unknown athlete in the second slot")
        << 2 << false << true << 0 << "anna,?" << report(0, {"Sportler Nummer 2 nicht in der Datenbank!"}) << 2
        << "anna" << "anna";
    // An unknown athlete in slot 1 also yields a team that is too small, and gender and club are
    // left at 0.
    QTest::newRow("unknown athlete in the first slot")
        << 2 << false << true << 0 << "?,anna"
        << report(0, {"Sportler Nummer 1 nicht in der Datenbank!", "zu wenig Sportler"}) << 0 << "" << "";
    // The same id twice gives one finding with the name padded as shown. Gender and club still
    // come from Anna.
    QTest::newRow("athlete twice") << 2 << false << true << 0 << "anna,anna"
                                   << report(0, {"Anna Berg   --- mehrfach enthalten"}) << 2 << "anna" << "anna";
    // Ben's gender differs from the one Anna set, and a second athlete is too many for discipline
    // 1. Gender stays 2.
    QTest::newRow("man in a single woman's sheet")
        << 1 << false << true << 0 << "anna,ben"
        << report(0, {"Ben Koch --- hat falsches Geschlecht", "zu viele Sportler"}) << 2 << "anna" << "ben";
    // Without gender mode discipline 2 has rule 1 in genderRule, so a woman and a man give gender
    // 1.
    QTest::newRow("mixed pair starts as male") << 2 << false << true << 0 << "anna,ben" << QString() << 1
                                               << "anna" << "ben";
    // Gender 1 written before the check is replaced with 2 from the two women.
    QTest::newRow("first athlete sets a male sheet female")
        << 2 << false << true << 1 << "anna,ida" << QString() << 2 << "anna" << "ida";
    // With gender mode on, mixed teams are allowed, and the gender 1 written before is kept.
    QTest::newRow("mixed allowed keeps a male sheet") << 2 << true << true << 1 << "anna,ida" << QString() << 1
                                                      << "anna" << "ida";
    // The clubs differ and combined teams are on, so the stored club is the negated id of Anna's
    // club. The signal carries Clara's club.
    QTest::newRow("combined team") << 2 << false << true << 0 << "anna,clara" << QString() << 2 << "-anna"
                                   << "clara";
    // Three later athletes from both clubs still give one negated club and one signal, carrying
    // the last athlete's club.
    QTest::newRow("combined team compares only once")
        << 4 << false << true << 0 << "anna,clara,ida,jana" << QString() << 2 << "-anna" << "jana";
    // With combined teams off, a second club is a finding. The sheet keeps Anna's club.
    QTest::newRow("two clubs without combined teams")
        << 2 << false << false << 0 << "anna,clara" << report(0, {"Clara Wolf --- ist von anderem Verein"}) << 2
        << "anna" << "clara";
    // Discipline 6 with a mixed team of one club is accepted, and gender becomes 1.
    QTest::newRow("six of one club") << 6 << false << true << 0 << "anna,ida,jana,dora,ben,emil" << QString()
                                     << 1 << "anna" << "emil";
}

// Runs testTeam, which is test 0 with bit 1 in errorBits and testedBits. It then checks the
// report, the bits, the gender, the stored club and the VereinChanged signal against the row.
void TestWertungsbogenRules::athletes()
{
    QFETCH(int, discipline);
    QFETCH(bool, genderMode);
    QFETCH(bool, combinedTeams);
    QFETCH(int, genderBefore);
    QFETCH(QString, team);
    QFETCH(QString, expected);
    QFETCH(int, gender);
    QFETCH(QString, club);
    QFETCH(QString, clubSignal);

    // setStartGemeinschaft must accept each discipline used here. cleanup restores the value
    // afterwards.
    QVERIFY(setStartGemeinschaft(discipline, combinedTeams));
    // Set before the sheet is built, because the sheet copies the mode at construction, as
    // genderRule shows.
    Wertungsbogen::setGenderMode(genderMode);
    WertungsbogenData data;
    data.discipline = discipline;
    // The gender stored before the check. Some rows expect it to be overwritten, others expect it
    // kept.
    data.gender = genderBefore;
    // All eight low bits are set so the checks below can show that testTeam only changes bit 1.
    data.errorBits = 0xffu;
    fillSlots(data, team);
    // Uses the new rulebook. testTeam reads persons from the entry database and the competition
    // for the sheet's context.
    Wertungsbogen sheet(m_entries.get(), &data, m_newRules.get(), &m_competition);
    // Created before testTeam so that every VereinChanged from the check is counted.
    QSignalSpy clubChanged(&sheet, &Wertungsbogen::VereinChanged);

    // The return value is checked separately from the message so that both must agree with the
    // row.
    const bool passed = sheet.testTeam();

    // message holds only this test's report, formatted as report(0, ...) builds it.
    QCOMPARE(sheet.message(), expected);
    // A passing check is expected to produce no report lines, and any line means failure.
    QCOMPARE(passed, expected.isEmpty());
    // Bit 1 stands for test 0's error and is set exactly when a report was produced.
    QCOMPARE(bool(data.errorBits & 1u), !expected.isEmpty());
    // Starting from 0xff, clearing bit 1 leaves 0xfe. Any other change shows that testTeam touched
    // another test's bits.
    QCOMPARE(data.errorBits & ~1u, 0xfeu); // the other tests' bits stay
    // testedBits started at its default, so this shows testTeam marks itself tested even when it
    // finds errors.
    QVERIFY(data.testedBits & 1u);
    QCOMPARE(data.gender, gender);
    // A leading "-" means the sheet should store the negated id, as it does for combined teams.
    // For "-anna" with Anna's club id 1, the expected value is -1.
    const int expectedClub = club.startsWith(QLatin1Char('-')) ? -clubOf(club.mid(1)) : clubOf(club);
    QCOMPARE(data.clubId, expectedClub);
    // An empty clubSignal means no club was ever settled, as in the no-athlete rows.
    if (clubSignal.isEmpty()) {
        QCOMPARE(clubChanged.count(), 0);
    } else {
        QCOMPARE(clubChanged.count(), 1);
        // The signal's first argument is the club id itself, not the club index used in the
        // tables.
        QCOMPARE(clubChanged.at(0).at(0).toInt(), clubOf(clubSignal));
    }
}

// Without an entry database, testTeam and testAgeClass fail with a fixed message, clear their own
// tested bit, and leave club, age class and signals untouched.
void TestWertungsbogenRules::withoutEntryDatabase()
{
    // The stored club and class are set to values the check must leave alone.
    WertungsbogenData data;
    data.discipline = 1;
    data.clubId = 7;
    data.ageClass = 4;
    // All tested bits start set so each call can be seen clearing exactly its own bit.
    data.testedBits = 0xffu;
    // A real athlete is in the slot, so only the missing database can make the check fail.
    fillSlots(data, QStringLiteral("anna"));
    // The entry database is null, while the rulebook and competition are real.
    Wertungsbogen sheet(nullptr, &data, m_newRules.get(), &m_competition);
    // Both spies exist before either call, so signals from either one are counted.
    QSignalSpy clubChanged(&sheet, &Wertungsbogen::VereinChanged);
    QSignalSpy classChanged(&sheet, &Wertungsbogen::AkChanged);

    // testTeam is test 0, so its tested bit is 1.
    QVERIFY(!sheet.testTeam());
    QCOMPARE(sheet.message(), QStringLiteral("no Melde-Database"));
    // 0xff with bit 1 cleared gives 0xfe.
    QCOMPARE(data.testedBits, 0xfeu);

    // testAgeClass is test 1, so its bit is 2. It needs the entry database too, to read birth
    // dates.
    QVERIFY(!sheet.testAgeClass());
    QCOMPARE(sheet.message(), QStringLiteral("no Melde-Database"));
    // 0xfe with bit 2 also cleared gives 0xfc.
    QCOMPARE(data.testedBits, 0xfcu);
    // No check ran, so no age class quota was taken.
    QVERIFY(!sheet.quotaUsed());

    // Neither call wrote the stored club or age class.
    QCOMPARE(data.clubId, 7);
    QCOMPARE(data.ageClass, 4);
    // Neither call emitted a signal.
    QCOMPARE(clubChanged.count() + classChanged.count(), 0);
}

// Columns: which rulebook, the sheet's discipline, gender and class before the check, the team,
// then the report, the error flag, the class after, the class numbers in commonAgeClasses, and
// whether a quota was taken.
void TestWertungsbogenRules::ageClass_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("gender");
    QTest::addColumn<int>("classBefore");
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("ageClass");
    QTest::addColumn<QList<int>>("common");
    QTest::addColumn<bool>("quotaUsed");

    // The finding shared by every row where the athletes have no class in common.
    const QString none = report(1, {"Keine gemeinsame Altersklasse"});
    // Dora is 16 and falls in class 5's open record for 15 to 16, so class 5 stays and no quota is
    // used.
    QTest::newRow("class fits") << "new" << 1 << 2 << 5 << "dora" << QString() << false << 5 << QList<int>{5}
                                << false;
    // 17 takes the once-only record; the open record of the same class is
    // what the sheet may start in.
    QTest::newRow("quota taken by one athlete")
        << "new" << 1 << 2 << 5 << "anna" << QString() << false << 5 << QList<int>{5} << true;
    // Anna, 17, is in class 6 before the check. It is set to 5, and since gender is 2 the report
    // names the female class.
    QTest::newRow("class corrected, female name")
        << "new" << 1 << 2 << 6 << "anna" << report(1, {"Altersklasse korrigiert auf 'Juniorinnen'"}) << false
        << 5 << QList<int>{5} << true;
    // Same as the row above for Ben with gender 1. Class 0 before becomes 5, and the report uses
    // the male name.
    QTest::newRow("class corrected, male name")
        << "new" << 1 << 1 << 0 << "ben" << report(1, {"Altersklasse korrigiert auf 'Junioren'"}) << false << 5
        << QList<int>{5} << true;
    // Anna takes the one quota place of the 17-only record, so Ida, also 17, has no class 5 left
    // and the common list is empty. The class stays 5 and the row counts as an error.
    QTest::newRow("quota used up by the first of two")
        << "new" << 2 << 2 << 5 << "anna,ida" << none << true << 5 << QList<int>{} << true;
    // The 16-year-old and the 17-year-old meet in class 5. The quota is used once, by Anna.
    QTest::newRow("16 and 17 share the class") << "new" << 2 << 2 << 5 << "dora,anna" << QString() << false << 5
                                               << QList<int>{5} << true;
    // With no athlete there is nothing to intersect, so the result is the same as having no common
    // class.
    QTest::newRow("no athlete") << "new" << 1 << 2 << 5 << "" << none << true << 5 << QList<int>{} << false;
    // An athlete in discipline 3 also gives no common class, matching testTeam's finding that
    // discipline 3 takes none.
    QTest::newRow("no athlete, discipline 3") << "new" << 3 << 2 << 5 << "anna" << none << true << 5
                                              << QList<int>{} << false;
    // Only the discipline's number of athletes is looked at.
    QTest::newRow("slots beyond the discipline") << "new" << 1 << 2 << 5 << "dora,greta,?" << QString() << false
                                                 << 5 << QList<int>{5} << false;
    // Emil, 3, is the lower bound of class 2's range, 3 to 14.
    QTest::newRow("age 3") << "new" << 1 << 1 << 2 << "emil" << QString() << false << 2 << QList<int>{2}
                           << false;
    // Fritz, 70, is the upper bound of class 6's range, 18 to 70.
    QTest::newRow("age 70") << "new" << 1 << 1 << 6 << "fritz" << QString() << false << 6 << QList<int>{6}
                            << false;
    // Greta, 2, is below every record. The finding gives her name and age, and the class stays 2.
    QTest::newRow("age 2") << "new" << 1 << 2 << 2 << "greta"
                           << report(1, {"Greta Jung  --- kein/falscher Jahrgang (Alter=2)"}) << true << 2
                           << QList<int>{} << false;
    // Hugo, 71, is above class 6. His finding is the only one reported, and Emil's class is not
    // added to the common list.
    QTest::newRow("age 71, then the others") << "new" << 2 << 1 << 6 << "hugo,emil"
                                             << report(1, {"Hugo Greis  --- kein/falscher Jahrgang (Alter=71)"})
                                             << true << 6 << QList<int>{} << false;
    // An unknown id in slot 2 of discipline 2 is a finding, and no common class is reported.
    QTest::newRow("unknown athlete in the second slot")
        << "new" << 2 << 2 << 5 << "anna,?" << report(1, {"Sportler Nummer 2 nicht in der Datenbank!"}) << true
        << 5 << QList<int>{} << false;
    // Without a rulebook the report explains it, but the row is not an error, the tested bit stays
    // clear and class 6 is kept.
    QTest::newRow("without rulebook") << "none" << 1 << 2 << 6 << "anna"
                                      << report(1, {"Altersklasse nicht getestet --- no Reglement-Database"})
                                      << false << 6 << QList<int>{} << false;
    // The damaged rulebook has no class records, so the athletes have nothing in common. Unlike a
    // missing rulebook, this is an error.
    QTest::newRow("damaged rulebook") << "damaged" << 1 << 2 << 6 << "anna" << none << true << 6 << QList<int>{}
                                      << false;
}

// Runs testAgeClass twice on one sheet. Besides the report and bits it checks the stored class,
// the quota flag, the common class list and the AkChanged signal. The second run must repeat the
// quota result.
void TestWertungsbogenRules::ageClass()
{
    QFETCH(QString, rules);
    QFETCH(int, discipline);
    QFETCH(int, gender);
    QFETCH(int, classBefore);
    QFETCH(QString, team);
    QFETCH(QString, expected);
    QFETCH(bool, error);
    QFETCH(int, ageClass);
    QFETCH(QList<int>, common);
    QFETCH(bool, quotaUsed);

    // Fresh data, so errorBits and testedBits start from their defaults.
    WertungsbogenData data;
    data.discipline = discipline;
    data.gender = gender;
    data.ageClass = classBefore;
    fillSlots(data, team);
    // rulebook("none") gives null, which selects the missing-rulebook branch.
    Wertungsbogen sheet(m_entries.get(), &data, rulebook(rules), &m_competition);
    // The spy is attached before the first run and counts signals from that run only up to the
    // check below.
    QSignalSpy classChanged(&sheet, &Wertungsbogen::AkChanged);

    QCOMPARE(sheet.testAgeClass(), !error);
    QCOMPARE(sheet.message(), expected);
    // testAgeClass is test 1, so its bit is 2.
    QCOMPARE(data.errorBits, error ? 2u : 0u);
    // With a rulebook the test counts as run even when it fails. Without one, the bit stays clear.
    QCOMPARE(data.testedBits, rules == QLatin1String("none") ? 0u : 2u);
    QCOMPARE(data.ageClass, ageClass);
    // quotaUsed reflects the run that just finished.
    QCOMPARE(sheet.quotaUsed(), quotaUsed);
    QList<int> found;
    // commonAgeClasses lists records, not class numbers. Class 5 could appear once per record, so
    // the row's list also checks how many records are left.
    for (const ReglementDB::Altersklasse* record : sheet.commonAgeClasses())
        found << record->ageClass;
    QCOMPARE(found, common);
    // The signal is emitted once exactly when the stored class changed, and it carries the new
    // class number.
    QCOMPARE(classChanged.count(), ageClass != classBefore ? 1 : 0);
    if (ageClass != classBefore)
        QCOMPARE(classChanged.at(0).at(0).toInt(), ageClass);

    // The quotas used are the test's working copies: a second run of the
    // same sheet finds the rulebook's records as they were.
    QCOMPARE(sheet.testAgeClass(), !error);
    // The second run must take the same quota again. That is only possible if the first run's
    // quota use did not stay in the rulebook's records.
    QCOMPARE(sheet.quotaUsed(), quotaUsed);
}

// Columns: rulebook, discipline, age class, exercise lines, the expected report and error flag,
// and difficulty points in hundredths.
void TestWertungsbogenRules::exercises_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("ageClass");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("difficulty"); // -1: left as it was; -2: not checked

    // 1,50 + 12,50 + 3,00 = 17,00 points, stored as 1700.
    QTest::newRow("single, new rules") << "new" << 1 << 6 << lines({"1101a", "1102a", "1301a"}) << QString()
                                       << false << 1700;
    // The same three lines under the old rules: 1700 + 20000 = 21700.
    QTest::newRow("single, old rules add 200") << "old" << 1 << 6 << lines({"1101a", "1102a", "1301a"})
                                               << QString() << false << 21700;
    // 200 + 23 x 25 points: beyond 655,35.
    QStringList many;
    for (int number = 1103; number <= 1125; ++number)
        many << QStringLiteral("%1a").arg(number);
    // 23 lines at 25,00 each are 575 points. Adding 200 gives 775 points, which is 77500
    // hundredths and needs more than 16 bits.
    QTest::newRow("old-rule sum beyond 16 bits") << "old" << 1 << 5 << many << QString() << false << 77500;
    // The new rules have no 200 added: 575 points, stored as 57500. This row uses class 5, whose
    // figures row allows 30 lines.
    QTest::newRow("new-rule sum of 23 exercises") << "new" << 1 << 5 << many << QString() << false << 57500;
    // Class 6 allows 5 lines: 1,50 + 12,50 + 3 x 25,00 = 89,00, so 8900.
    QTest::newRow("five lines allowed") << "new" << 1 << 6 << lines({"1101a", "1102a", "1103a", "1104a", "1105a"})
                                        << QString() << false << 8900;
    // The sixth line is reported but still counted: 8900 + 2500 = 11400.
    QTest::newRow("six lines, five allowed")
        << "new" << 1 << 6 << lines({"1101a", "1102a", "1103a", "1104a", "1105a", "1106a"})
        << report(2, {"mehr als die erlaubten 5 Übungen definiert"}) << true << 11400;
    QTest::newRow("gap") << "new" << 1 << 6 << lines({"1101a", "", "", "1102a"})
                         << report(2, {"Übung 2 bis 3 nicht definiert"}) << true << 1400;
    // Blank lines before the first filled line are also a gap.
    QTest::newRow("gap before the first line") << "new" << 1 << 6 << lines({"", "", "1101a"})
                                               << report(2, {"Übung 1 bis 2 nicht definiert"}) << true << 150;
    // A code of discipline 2 on a discipline 1 sheet gives two findings: another discipline, and
    // not in the rulebook. It adds no points, so only 150 remain.
    QTest::newRow("exercise of another discipline")
        << "new" << 1 << 6 << lines({"1101a", "2101a"})
        << report(2, {"Übung '2101a' von anderer Disziplin", "Nr 2: Übung '2101a' nicht im Reglement"}) << true
        << 150;
    // Lookups compare case, so "1101A" is not found. Only 1102a's 12,50 counts, giving 1250.
    QTest::newRow("code not in the rulebook, case counts")
        << "new" << 1 << 6 << lines({"1101A", "1102a"}) << report(2, {"Nr 1: Übung '1101A' nicht im Reglement"})
        << true << 1250;
    QTest::newRow("one exercise group twice")
        << "new" << 1 << 6 << lines({"1101a", "1102a", "1101b"})
        << report(2, {"Übungsgruppe '1101' mehrfach enthalten (1 + 3)"}) << true << 1600;
    // 1301a acts as the final exercise here, so a later line is reported. Both still count: 3,00 +
    // 1,50 = 450.
    QTest::newRow("exercise after the final one") << "new" << 1 << 6 << lines({"1301a", "1101a"})
                                                  << report(2, {"Übung 2 nach der Schlußübung!"}) << true << 450;
    // Under the old rules a one-bike exercise, group 2261, before a two-bike one, group 2101, is
    // reported from both sides. 4,00 + 3,00 + 200 = 20700.
    QTest::newRow("pair, old rules, one bike first")
        << "old" << 2 << 6 << lines({"2261a", "2101a"})
        << report(2, {"Übung 1 auf einem Rad '2261' vor Übung auf zwei Rädern.",
                      "Übung 2 auf zwei Rädern '2101' nach Übung auf einem Rad."})
        << true << 20700;
    // Under the new rules a one-bike exercise first is accepted: 4,00 + 4,20 + 3,00 = 11,20, so
    // 1120.
    QTest::newRow("pair, new rules, one bike first decides")
        << "new" << 2 << 6 << lines({"2261a", "2262a", "2101a"}) << QString() << false << 1120;
    // Once a two-bike exercise has come, the new rules reject going back to one bike.
    QTest::newRow("pair, new rules, one bike after two bikes")
        << "new" << 2 << 6 << lines({"2261a", "2101a", "2262a"})
        << report(2, {"Übung 3 auf einem Rad '2262' nach Übung auf zwei Rädern."}) << true << 1120;
    // After the final two-bike exercise 2250a, one-bike exercises may still follow: 3 + 5 + 4 +
    // 4,20 = 16,20, plus 200 gives 21620.
    QTest::newRow("pair, one bike after the final two-bike exercise")
        << "old" << 2 << 6 << lines({"2101a", "2250a", "2261a", "2262a"}) << QString() << false << 21620;
    // Another two-bike exercise after 2250a is reported as coming after the final one: 3 + 5 + 2 =
    // 10, so 21000.
    QTest::newRow("pair, two bikes after the final exercise")
        << "old" << 2 << 6 << lines({"2101a", "2250a", "2102a"}) << report(2, {"Übung 3 nach der Schlußübung!"})
        << true << 21000;
    // Under the old rules a gap between the two-bike and one-bike parts is not reported.
    QTest::newRow("pair, gap between two and one bike") << "old" << 2 << 6 << lines({"2101a", "", "", "2261a"})
                                                        << QString() << false << 20700;
    // Under the new rules a gap between the one-bike and two-bike parts is not reported either.
    QTest::newRow("pair, gap between one and two bikes, new rules")
        << "new" << 2 << 6 << lines({"2261a", "2262a", "", "2101a"}) << QString() << false << 1120;
    QTest::newRow("pair, gap between one and two bikes, old rules")
        << "old" << 2 << 6 << lines({"2101a", "2261a", "", "2102a"})
        << report(2, {"Übung 3 bis 3 nicht definiert", "Übung 4 auf zwei Rädern '2102' nach Übung auf einem Rad."})
        << true << 20900;
    // Class 6 of discipline 2 needs 2 one-bike exercises, and one gives a finding. 3,00 + 4,00 =
    // 700.
    QTest::newRow("pair, too few on one bike") << "new" << 2 << 6 << lines({"2101a", "2261a"})
                                               << report(2, {"weniger als die erforderlichen 2 Übungen auf einem Rad"})
                                               << true << 700;
    // Four one-bike exercises exceed the allowed 3: 3 + 4 + 4,20 + 6 + 6,50 = 23,70, so 2370.
    QTest::newRow("pair, too many on one bike")
        << "new" << 2 << 6 << lines({"2101a", "2261a", "2262a", "2263a", "2264a"})
        << report(2, {"mehr als die erlaubten 3 Übungen auf einem Rad"}) << true << 2370;
    // A pair sheet with only one-bike lines is reported: 4,00 + 4,20 = 820.
    QTest::newRow("pair, nothing on two bikes") << "new" << 2 << 6 << lines({"2261a", "2262a"})
                                                << report(2, {"keine Übung auf zwei Rädern"}) << true << 820;
    // The old rules skip the one-bike minimum, so a single one-bike line passes.
    QTest::newRow("pair, old rules leave the one-bike counts") << "old" << 2 << 6 << lines({"2101a", "2261a"})
                                                               << QString() << false << 20700;
    // Without a rulebook the sheet cannot look up points, so the difficulty points stay at the
    // starting value (-1), and the row is not an error.
    QTest::newRow("without rulebook") << "none" << 1 << 6 << lines({"1101a"})
                                      << report(2, {"Übungen nicht getestet --- no Reglement-Database"}) << false
                                      << -1;
    // The final-exercise order check needs no rulebook, so it still reports. Its finding comes
    // before the note that the rest was not tested.
    QTest::newRow("without rulebook, order error")
        << "none" << 1 << 6 << lines({"1301a", "1101a"})
        << report(2, {"Übung 2 nach der Schlußübung!", "Übungen nicht getestet --- no Reglement-Database"}) << true
        << -1;
    // The damaged rulebook knows no exercise, so the points are rewritten to 0.
    QTest::newRow("damaged rulebook") << "damaged" << 1 << 6 << lines({"1101a"})
                                      << report(2, {"Nr 1: Übung '1101a' nicht im Reglement"}) << true << 0;
    // For the foreign rulebook the points are left unchecked (-2). Only the report and bits are
    // compared.
    QTest::newRow("rulebook of another type") << "foreign" << 1 << 6 << lines({"1101a"})
                                              << report(2, {"Nr 1: Übung '1101a' nicht im Reglement"}) << true
                                              << -2;
}

// Runs testExercises, which is test 2 with bit 4. It checks the report, the bits and the
// difficulty points, and that the checksum left on the sheet equals one computed from an unchanged
// copy.
void TestWertungsbogenRules::exercises()
{
    QFETCH(QString, rules);
    QFETCH(int, discipline);
    QFETCH(int, ageClass);
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    QFETCH(bool, error);
    QFETCH(int, difficulty);

    // A starting value that no row expects as a result, so an unwritten field is detectable.
    const qint32 before = 1234;
    WertungsbogenData data;
    data.discipline = discipline;
    data.ageClass = ageClass;
    data.difficultyPoints = before;
    // A starting checksum no row expects as a result.
    data.checksum = 0xdeadbeefu; // stale
    fillLines(data, codes);
    // Copied after the lines are filled and before the check, so it holds exactly what the sheet
    // had before testExercises changed anything.
    WertungsbogenData untested = data;
    Wertungsbogen sheet(m_entries.get(), &data, rulebook(rules), &m_competition);

    // testExercises is test 2, so its bit is 4.
    QCOMPARE(sheet.testExercises(), !error);
    QCOMPARE(sheet.message(), expected);
    QCOMPARE(data.errorBits, error ? 4u : 0u);
    // Without a rulebook only a found error counts as tested.
    QCOMPARE(data.testedBits, rules != QLatin1String("none") || error ? 4u : 0u);
    // -2 rows skip this check. -1 rows expect the starting 1234 to be left unchanged.
    if (difficulty != -2)
        QCOMPARE(data.difficultyPoints, difficulty < 0 ? before : difficulty);

    // The test recomputes the sheet's checksum.
    Wertungsbogen reference(nullptr, &untested, nullptr, nullptr);
    reference.updateChecksum();
    // The reference must differ from the stale value, or equal results could mean neither sheet
    // computed anything.
    QVERIFY(untested.checksum != 0xdeadbeefu);
    // The copy still has the old points and bits, so this holds only if the checksum does not
    // cover the fields testExercises changed.
    QCOMPARE(data.checksum, untested.checksum);
}

// Columns: rulebook, discipline, exercise lines, expected report and error flag, and whether bit 8
// ends up set in testedBits.
void TestWertungsbogenRules::transitions_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("discipline");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("tested");

    const QString wrongAfter1 = report(3, {"Übung 1 '1101a' --- keine/falsche Folgeübung"});
    // 1101a's record lists groups 1102 and 1103. "1102b" passes because only its group is
    // compared, even though it has no exercise row of its own.
    QTest::newRow("allowed follower") << "new" << 1 << lines({"1101a", "1102b"}) << QString() << false << true;
    // The record's second listed group is accepted as well.
    QTest::newRow("second allowed follower") << "new" << 1 << lines({"1101a", "1103a"}) << QString() << false
                                             << true;
    // Group 1104 is not in 1101a's record, so the line is reported.
    QTest::newRow("wrong follower") << "new" << 1 << lines({"1101a", "1104a"}) << wrongAfter1 << true << true;
    // An empty line after 1101a is not a follower, even though a listed exercise comes later.
    QTest::newRow("followed by an empty line") << "new" << 1 << lines({"1101a", "", "1102a"}) << wrongAfter1
                                               << true << true;
    // 1101a as the last filled line has no follower at all, and that is reported too.
    QTest::newRow("last line of the list") << "new" << 1 << lines({"1102a", "1101a"})
                                           << report(3, {"Übung 2 '1101a' --- keine/falsche Folgeübung"}) << true
                                           << true;
    // Builds a list whose only filled line is the last one, so the report numbers it 30.
    QStringList last;
    for (int line = 1; line < WertungsbogenData::exerciseLines; ++line)
        last << QString();
    last << QStringLiteral("1101a");
    // Line numbering in the report goes up to the sheet's last line.
    QTest::newRow("line 30") << "new" << 1 << last << report(3, {"Übung 30 '1101a' --- keine/falsche Folgeübung"})
                             << true << true;
    // The records name the code 1101a, so 1101b, sharing its group, is not checked.
    QTest::newRow("other variant is not the code") << "new" << 1 << lines({"1101b", "1104a"}) << QString() << false
                                                   << true;
    // Two records of one code: the line has to satisfy both.
    QTest::newRow("checked against each record") << "new" << 1 << lines({"1105a", "1106a"})
                                                 << report(3, {"Übung 1 '1105a' --- keine/falsche Folgeübung"})
                                                 << true << true;
    // The rulebook has no records for discipline 2. The test passes without counting as tested.
    QTest::newRow("no records for the discipline") << "new" << 2 << lines({"2101a", "2261a"}) << QString() << false
                                                   << false;
    // Without a rulebook this test is not an error and leaves its tested bit clear.
    QTest::newRow("without rulebook") << "none" << 1 << lines({"1101a", "1104a"})
                                      << report(3, {"Übergänge nicht getestet --- no Reglement-Database"}) << false
                                      << false;
    // A damaged or foreign rulebook gives a database error. The check counts as tested and failed.
    QTest::newRow("damaged rulebook") << "damaged" << 1 << lines({"1101a", "1104a"})
                                      << report(3, {"Reglement-Database Fehler"}) << true << true;
    QTest::newRow("rulebook of another type") << "foreign" << 1 << lines({"1101a", "1104a"})
                                              << report(3, {"Reglement-Database Fehler"}) << true << true;
}

// Runs testTransitions, which is test 3 with bit 8. errorBits starts with bit 8 set, so rows that
// pass must show the check clearing it.
void TestWertungsbogenRules::transitions()
{
    QFETCH(QString, rules);
    QFETCH(int, discipline);
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    QFETCH(bool, error);
    QFETCH(bool, tested);

    // testedBits keeps its default, so the row's 'tested' column covers only what testTransitions
    // sets.
    WertungsbogenData data;
    data.discipline = discipline;
    data.errorBits = 8u;
    fillLines(data, codes);
    Wertungsbogen sheet(m_entries.get(), &data, rulebook(rules), &m_competition);

    // Return value and message both have to match the row.
    QCOMPARE(sheet.testTransitions(), !error);
    QCOMPARE(sheet.message(), expected);
    QCOMPARE(data.errorBits, error ? 8u : 0u);
    QCOMPARE(data.testedBits, tested ? 8u : 0u);
}

// Columns: which of the two counting tests to run, then rulebook, discipline, lines, report, error
// flag and tested flag.
void TestWertungsbogenRules::countedExercises_data()
{
    QTest::addColumn<bool>("einzeln");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("discipline");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("tested");

    // Limit 2; "1101a" matches two prefixes but is one standing turn.
    QTest::newRow("standing turns at the limit") << false << "new" << 1 << lines({"1101a", "1102a", "1201a"})
                                                 << QString() << false << true;
    // The old rules count as well. 1101a and 1101b each count once and 1102a once, giving 3, one
    // over the limit of 2.
    QTest::newRow("standing turns over the limit")
        << false << "old" << 1 << lines({"1101a", "1102a", "1101b"})
        << report(4, {"mehr als die erlaubten 2 Standdrehungen"}) << true << true;
    // Discipline 2 has standing-turn codes but no limit row, so three matches pass and the test is
    // not marked tested.
    QTest::newRow("standing turns without limit") << false << "new" << 2 << lines({"2101a", "2101b", "2101c"})
                                                  << QString() << false << false;
    // Without a rulebook the report explains it, but the row is not an error.
    QTest::newRow("standing turns without rulebook")
        << false << "none" << 1 << lines({"1101a", "1102a", "1101b"})
        << report(4, {"Standdrehungen nicht getestet --- no Reglement-Database"}) << false << false;
    // A damaged rulebook gives a database error and the test counts as tested.
    QTest::newRow("standing turns, damaged rulebook") << false << "damaged" << 1 << lines({"1101a"})
                                                      << report(4, {"Reglement-Database Fehler"}) << true << true;
    // The foreign rulebook gives the same database error as the damaged one.
    QTest::newRow("standing turns, rulebook of another type")
        << false << "foreign" << 1 << lines({"1101a"}) << report(4, {"Reglement-Database Fehler"}) << true << true;
    // Limit 1 for single exercises in discipline 1. 1201a is the only line counted, so the row
    // passes.
    QTest::newRow("single exercises at the limit") << true << "new" << 1 << lines({"1201a", "1101a"}) << QString()
                                                   << false << true;
    // 1201a and 1201b both count, giving 2 against a limit of 1.
    QTest::newRow("single exercises over the limit")
        << true << "new" << 1 << lines({"1201a", "1101a", "1201b"})
        << report(5, {"mehr als die erlaubten 1 Einzel Übungen"}) << true << true;
    // The old rulebook has no single-exercise rule. The report says so, and the row is neither an
    // error nor tested.
    QTest::newRow("single exercises under old rules") << true << "old" << 1 << lines({"1201a", "1201b"})
                                                      << report(5, {"'Einzeln' gibt es erst ab 2008"}) << false
                                                      << false;
    // Without a rulebook the count is not tested, and the row is not an error.
    QTest::newRow("single exercises without rulebook")
        << true << "none" << 1 << lines({"1201a", "1201b"})
        << report(5, {"Einzeln nicht getestet --- no Reglement-Database"}) << false << false;
    // Damaged rulebook: database error, tested.
    QTest::newRow("single exercises, damaged rulebook") << true << "damaged" << 1 << lines({"1201a"})
                                                        << report(5, {"Reglement-Database Fehler"}) << true << true;
}

// Runs testEinzeln (test 5, bit 32) or testStanddrehungen (test 4, bit 16) on the same kind of
// sheet.
void TestWertungsbogenRules::countedExercises()
{
    QFETCH(bool, einzeln);
    QFETCH(QString, rules);
    QFETCH(int, discipline);
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    QFETCH(bool, error);
    QFETCH(bool, tested);

    // Selects the row's own bit, so the bit checks below apply to whichever test ran.
    const quint32 bit = einzeln ? 32u : 16u;
    WertungsbogenData data;
    data.discipline = discipline;
    // Both bit sets start with the bit set, so passing or untested rows must show the check
    // clearing it.
    data.errorBits = bit;
    data.testedBits = bit;
    fillLines(data, codes);
    Wertungsbogen sheet(m_entries.get(), &data, rulebook(rules), &m_competition);

    // Only the selected test runs, and message holds only its report.
    const bool passed = einzeln ? sheet.testEinzeln() : sheet.testStanddrehungen();
    QCOMPARE(passed, !error);
    QCOMPARE(sheet.message(), expected);
    QCOMPARE(data.errorBits, error ? bit : 0u);
    QCOMPARE(data.testedBits, tested ? bit : 0u);
}

// Columns: the argument to testAll, the lines for Dora's class 5 sheet, and the expected message,
// result, errorBits and testedBits.
void TestWertungsbogenRules::testAllCollectsInOrder_data()
{
    QTest::addColumn<bool>("athletesOnly");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<quint32>("errorBits");
    QTest::addColumn<quint32>("testedBits");

    // Every line here passes all six tests for a discipline 1 sheet in class 5.
    const QStringList good = lines({"1101a", "1102a", "1201a", "1301a"});
    // With athletesOnly set, only tests 0 and 1 run: testedBits 1 + 2 = 3.
    QTest::newRow("athletes only") << true << good << QString() << true << 0u << 3u;
    // All six tests run, and testedBits is 0x3f = 1 + 2 + 4 + 8 + 16 + 32.
    QTest::newRow("all tests pass") << false << good << QString() << true << 0u << 0x3fu;
    // Tests 2 to 5 each find errors, and their reports appear in test order. errorBits 0x3c = 4 +
    // 8 + 16 + 32.
    QTest::newRow("findings of several tests, in test order")
        << false << lines({"1101a", "1104a", "1101b", "1102a", "1201a", "1201b"})
        << report(2, {"Übungsgruppe '1101' mehrfach enthalten (1 + 3)", "Übungsgruppe '1201' mehrfach enthalten (5 + 6)"})
               + report(3, {"Übung 1 '1101a' --- keine/falsche Folgeübung"})
               + report(4, {"mehr als die erlaubten 2 Standdrehungen"})
               + report(5, {"mehr als die erlaubten 1 Einzel Übungen"})
        << false << 0x3cu << 0x3fu;
}

// Runs testAll on a discipline 1, class 5 sheet with Dora in slot 1. The message must contain
// every test's report in order, and the bits must reflect all tests run.
void TestWertungsbogenRules::testAllCollectsInOrder()
{
    QFETCH(bool, athletesOnly);
    QFETCH(QStringList, codes);
    QFETCH(QString, expected);
    QFETCH(bool, passed);
    QFETCH(quint32, errorBits);
    QFETCH(quint32, testedBits);

    WertungsbogenData data;
    data.discipline = 1;
    data.ageClass = 5;
    // Every bit starts set, including bits above the six tests. The exact results show testAll
    // writes the whole word, not only its own bits.
    data.errorBits = 0xffffffffu;
    data.testedBits = 0xffffffffu;
    // Dora, 16, fits class 5 without a quota, so tests 0 and 1 pass in every row.
    fillSlots(data, QStringLiteral("dora"));
    fillLines(data, codes);
    Wertungsbogen sheet(m_entries.get(), &data, m_newRules.get(), &m_competition);

    QCOMPARE(sheet.testAll(athletesOnly), passed);
    QCOMPARE(sheet.message(), expected);
    QCOMPARE(data.errorBits, errorBits);
    QCOMPARE(data.testedBits, testedBits);
}

// The sheet's discipline is left unset. testAll must take it from the first non-empty line,
// "1101a", not from the later "2101a".
void TestWertungsbogenRules::testAllTakesDisciplineFromFirstLine()
{
    WertungsbogenData data;
    data.ageClass = 5;
    fillSlots(data, QStringLiteral("dora"));
    // The leading empty line checks that blank lines are skipped when the discipline is chosen.
    fillLines(data, lines({"", "1101a", "2101a"}));
    Wertungsbogen sheet(m_entries.get(), &data, m_newRules.get(), &m_competition);

    // What the test says goes to the debug log; standard output, which a
    // caller may use for its own data, stays untouched.
    QTemporaryFile out;
    // The temporary file catches anything written to standard output while testAll runs.
    QVERIFY(out.open());
    // Flushes stdio's buffer first, so output written before the swap does not land in the file.
    std::fflush(stdout);
    // Keeps a duplicate of the real standard output so it can be restored after the swap.
    const int saved = ::dup(STDOUT_FILENO);
    QVERIFY(saved >= 0);
    // Points file descriptor 1 at the temporary file. Writes through stdout or the raw descriptor
    // both go there.
    QVERIFY(::dup2(out.handle(), STDOUT_FILENO) >= 0);
    bool passed = true;
    QStringList logged;
    {
        // The capture is scoped so it stops before standard output is restored. The lines are
        // copied out while it is still alive.
        LogCapture log;
        passed = sheet.testAll(true);
        logged = log.lines;
    }
    // Pushes any buffered stdout output into the file before the descriptor is switched back, so
    // it is counted below.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);

    // Only the athlete tests run, and they pass for Dora.
    QVERIFY(passed);
    // The discipline picked up from "1101a" is written back to the sheet.
    QCOMPARE(data.discipline, 1);
    // The joined log is the failure message, so a mismatch shows what was logged.
    QVERIFY2(logged.contains(QStringLiteral("Wertungsbogen::testAll Diszi set to=1")), qPrintable(logged.join('|')));
    // Each line code also appears in the log as a line of its own.
    QVERIFY(logged.contains(QStringLiteral("1101a")));
    QVERIFY(logged.contains(QStringLiteral("2101a")));
    // The later discipline 2 line must not trigger a second choice of discipline.
    QVERIFY(!logged.join('|').contains(QStringLiteral("Diszi set to=2")));
    QFile written(out.fileName());
    // Reading the file back through its name shows what reached descriptor 1, and it must be
    // empty.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray());
}

int main(int argc, char** argv)
{
    // Hands the class to the shared test runner, which receives the command line arguments.
    return testsupport::runTest<TestWertungsbogenRules>(argc, argv);
}

#include "test_wertungsbogenrules.moc"
