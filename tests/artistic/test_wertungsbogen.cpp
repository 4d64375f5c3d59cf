// The scoring sheet's data: its checksum, the header texts gathered from the
// entry database and the rulebook, its athletes, exercise rows, start
// number and line count, and how it takes its jury sheets.

#include "logcapture.h"
#include "rulebookfixture.h"
#include "testmain.h"

#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/expandedathlete.h"

#include <QDateTime>
#include <QDir>
#include <QMetaMethod>
#include <memory>
#include <vector>

namespace {

using testsupport::RulebookFixture;

// Codes by sheet line (index 0 = line 1); "" leaves a line empty.
void setLines(WertungsbogenData& sheet, const QStringList& codes)
{
    // Each code is passed as Latin-1 bytes, so only Latin-1 characters keep their spelling. An
    // empty code still calls setExercise for its line, which is how the tests leave gaps between
    // filled lines.
    for (int line = 0; line < codes.size(); ++line)
        sheet.setExercise(line, codes.at(line).toLatin1().constData());
}

} // namespace

// Qt Test runs initTestCase once, then each private slot in declaration order, and cleanup after
// every slot. A slot ending in _data supplies the rows for the slot of the same name.
class TestWertungsbogen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void signalSignatures();

    void checksum_data();
    void checksum();
    void checksumChangesWithEachMark();

    void clubTexts_data();
    void clubTexts();
    void clubFailures_data();
    void clubFailures();

    void competitionTexts();
    void personalBestCategoryAndNumbers_data();
    void personalBestCategoryAndNumbers();
    void difficultyAbove16BitsStaysExact();

    void getAthletes();
    void getAthletesFailures();

    void exerciseRows_data();
    void exerciseRows();
    void reglementExercisesFollowTheDiscipline();

    void startNumber_data();
    void startNumber();

    void exerciseLineCount_data();
    void exerciseLineCount();

    void setJurySheetsGivesUpOwnership();

private:
    int addClub(const QString& name, const QString& federation);
    int addAthlete(const QString& first, const QString& last, int club);

    // Opened once in initTestCase and shared by every test, while each Wertungsbogen under test
    // gets only the raw pointer. Nothing removes the clubs and athletes the tests insert, so ids
    // grow from test to test and the rows must refer to records only by the ids that were
    // returned.
    std::unique_ptr<AddressDB> m_entries;
    std::unique_ptr<ReglementDB> m_rulebook;
    // Built with an older date passed to the fixture, so tests can set the older rules' behaviour
    // against m_rulebook.
    std::unique_ptr<ReglementDB> m_oldRulebook;
};

int TestWertungsbogen::addClub(const QString& name, const QString& federation)
{
    Club club;
    club.setName(name);
    club.federation = federation;
    // Returns the id the entry database gave the new club, which callers put into athlete records
    // and into sheet.clubId.
    return m_entries->insertVerein(club);
}

int TestWertungsbogen::addAthlete(const QString& first, const QString& last, int club)
{
    Athlete a;
    a.setFirstName(first);
    a.setLastName(last);
    a.clubId = club;
    // Gender, birth date and role are the same for every athlete, so the tests tell athletes apart
    // only by name and club.
    a.gender = 1;
    a.birthDate = QDate(2004, 3, 1);
    a.attributes = Athlete::RoleAthlete;
    return m_entries->insertAthlete(a);
}

void TestWertungsbogen::initTestCase()
{
    const QDir here = QDir::current();
    m_entries = std::make_unique<AddressDB>();
    QVERIFY(m_entries->open(here.absoluteFilePath(QStringLiteral("entries.ldb")), false));

    {
        // The fixture lives in its own block, so it no longer exists when ReglementDB opens the
        // same file below.
        RulebookFixture file(here.absoluteFilePath(QStringLiteral("Reglement.ldb")));
        QVERIFY(file.standardTables());
        QVERIFY2(file.ok(), qPrintable(file.lastError()));
    }
    m_rulebook = std::make_unique<ReglementDB>();
    QVERIFY(m_rulebook->open(here.absoluteFilePath(QStringLiteral("Reglement.ldb")), true));

    {
        // The date argument is the only difference from the first rulebook, and it is what the
        // tests of the older rules rely on.
        RulebookFixture file(here.absoluteFilePath(QStringLiteral("Reglement2005.ldb")),
                             QStringLiteral("01.01.2005"));
        QVERIFY(file.standardTables());
        QVERIFY(file.ok());
    }
    m_oldRulebook = std::make_unique<ReglementDB>();
    QVERIFY(m_oldRulebook->open(here.absoluteFilePath(QStringLiteral("Reglement2005.ldb")), true));
}

void TestWertungsbogen::cleanup()
{
    // A failing check in competitionTexts returns before that test clears the default itself, and
    // its local Competition is gone by then; resetting it here keeps a dangling default away from
    // later tests.
    Wertungsbogen::setDefaultCompetition(nullptr);
}

void TestWertungsbogen::signalSignatures()
{
    // Callers may connect by signature text: names, type names and order
    // are part of the interface.
    const QMetaObject* meta = &Wertungsbogen::staticMetaObject;
    // methodOffset skips the methods inherited from QObject, so index first is the first method
    // this class declares and first + 1 the next one.
    const int first = meta->methodOffset();
    QCOMPARE(meta->method(first).methodSignature(), QByteArray("AkChanged(AK)"));
    QCOMPARE(meta->method(first + 1).methodSignature(), QByteArray("VereinChanged(T2)"));
    QCOMPARE(meta->method(first).parameterNames(), QList<QByteArray>{"ak"});
    QCOMPARE(meta->method(first + 1).parameterNames(), QList<QByteArray>{"ID"});
    // Both argument types must stay four bytes wide, since the signal signatures above are checked
    // together with them.
    QCOMPARE(sizeof(Wertungsbogen::AK), size_t(4));
    QCOMPARE(sizeof(Wertungsbogen::T2), size_t(4));
}

void TestWertungsbogen::checksum_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<quint32>("expected");

    // This row and the next differ only in the variant letter and give different sums, so every
    // character of a code enters the sum.
    QTest::newRow("variant letter") << QStringList{"1101a"} << 0u << 0x4D4A03F6u;
    QTest::newRow("number only") << QStringList{"1101"} << 0u << 0xFA568E5Eu;
    // A stale stored sum is overwritten by the freshly computed one, the same value as with
    // nothing stored.
    QTest::newRow("stale sum replaced") << QStringList{"1101a"} << 0x12345678u << 0x4D4A03F6u;
    // A mark (the sixth byte) enters the sum.
    QTest::newRow("marked") << QStringList{"1101a*"} << 0u << 0x58E82976u;
    // The mark on the second line changes the sum as well, not only a mark on the first line.
    QTest::newRow("second line marked") << QStringList{"1101a", "1102b*"} << 0u << 0xD2D41EEDu;
    // A sheet whose first line was never filled keeps "no checksum".
    QTest::newRow("first line empty, none stored")
        << QStringList{"", "1101a", "1102a"} << 0u << 0u;
    // Empty lines do not enter the sum, so a stored sum is recomputed from
    // the filled lines alone.
    QTest::newRow("first line empty, sum stored") << QStringList{"", "1101a"} << 7u << 0x4D4A03F6u;
    // With no filled lines the recomputed sum is 0, so a stored 7 becomes 0 and the header reads
    // 00000000. Only a stored 0 together with an empty first line is left alone.
    QTest::newRow("no lines, sum stored") << QStringList{} << 7u << 0u;
}

void TestWertungsbogen::checksum()
{
    QFETCH(QStringList, codes);
    QFETCH(quint32, stored);
    QFETCH(quint32, expected);

    WertungsbogenData sheet;
    setLines(sheet, codes);
    sheet.checksum = stored;
    // Null entry database, rulebook and competition are enough here. fillHeader's result is not
    // checked because only the checksum is under test.
    Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
    WertungsbogenHeader header;
    // fillHeader writes the recomputed sum back into sheet.checksum as well as into the header
    // text, which is why both are compared.
    wb.fillHeader(header, nullptr);
    QCOMPARE(sheet.checksum, expected);
    // The header shows the sum as eight upper-case hex digits, zero-padded on the left: a sum of 7
    // would read 00000007.
    QCOMPARE(header.text(WertungsbogenHeader::Checksum),
             QString::number(expected, 16).toUpper().rightJustified(8, QLatin1Char('0')));
}

// A sheet whose marks were changed afterwards must not keep its sum: a mark
// on any one line, the first and the last among them, changes it.
void TestWertungsbogen::checksumChangesWithEachMark()
{
    QStringList codes;
    // Numbers count up from 1101 and letters cycle a, b, c, so every exercise line holds a
    // different five-character code.
    for (int line = 0; line < WertungsbogenData::exerciseLines; ++line)
        codes << QStringLiteral("%1%2").arg(1101 + line).arg(QLatin1Char(char('a' + line % 3)));
    const auto sumOf = [](const QStringList& lines) {
        WertungsbogenData sheet;
        setLines(sheet, lines);
        // updateChecksum computes the sum without filling a header. The temporary Wertungsbogen
        // needs only the sheet pointer.
        Wertungsbogen(nullptr, &sheet, nullptr, nullptr).updateChecksum();
        return sheet.checksum;
    };
    const quint32 unmarked = sumOf(codes);
    // Zero would read as no checksum, so a fully filled sheet must give a nonzero sum for the
    // comparisons below to mean anything.
    QVERIFY(unmarked != 0);
    for (int line = 0; line < codes.size(); ++line) {
        QStringList marked = codes;
        // Each trial marks exactly one line, so a sum that ignored the mark of any single line
        // would fail here and report that line.
        marked[line] += QLatin1Char('*');
        QVERIFY2(sumOf(marked) != unmarked, qPrintable(QStringLiteral("mark on line %1").arg(line + 1)));
    }
}

void TestWertungsbogen::clubTexts_data()
{
    QTest::addColumn<bool>("ownClub");
    QTest::addColumn<QList<int>>("athleteClubs"); // index into the clubs below
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("federation");

    // Clubs: 0 "RV Adler" (no federation), 1 "RSV Biber" ("BAY"),
    // 2 "RC Condor" ("HES").
    QTest::newRow("own club") << true << QList<int>{1, 2} << "RSV Biber" << "BAY";
    // The -1 leaves slot 2 at id 0, an empty slot. The club text follows slot order, skips the
    // empty slot and lists club 0 only once although slot 3 repeats it. The federation is the
    // first non-empty one, here from slot 1.
    QTest::newRow("combined team")
        << false << QList<int>{0, 1, -1, 0} << "RV Adler / RSV Biber" << "BAY";
    // The order comes from the slots, not from the club ids: slots holding clubs 2, 0, 1 give the
    // names in that order, and the federation is taken from slot 0.
    QTest::newRow("three clubs") << false << QList<int>{2, 0, 1} << "RC Condor / RV Adler / RSV Biber"
                                 << "HES";
    // With no athletes and a negative club id, club and federation stay empty, and fillHeader
    // still returns true.
    QTest::newRow("no athletes") << false << QList<int>{} << "" << "";
}

void TestWertungsbogen::clubTexts()
{
    QFETCH(bool, ownClub);
    QFETCH(QList<int>, athleteClubs);
    QFETCH(QString, club);
    QFETCH(QString, federation);

    // Three new clubs are inserted for every row, so their ids differ from row to row. The rows
    // name them only by index.
    const int clubs[] = {addClub(QStringLiteral("RV Adler"), QString()),
                         addClub(QStringLiteral("RSV Biber"), QStringLiteral("BAY")),
                         addClub(QStringLiteral("RC Condor"), QStringLiteral("HES"))};
    WertungsbogenData sheet;
    for (int slot = 0; slot < athleteClubs.size(); ++slot) {
        const int c = athleteClubs.at(slot);
        // Slots marked -1 get id 0, the value of an empty slot.
        sheet.athleteIds[slot] =
            c < 0 ? 0 : addAthlete(QStringLiteral("Anna"), QStringLiteral("Slot%1").arg(slot), clubs[c]);
    }
    // A combined team carries its first athlete's club negated.
    sheet.clubId = ownClub ? clubs[1] : -clubs[athleteClubs.value(0, 0)];

    Wertungsbogen wb(m_entries.get(), &sheet, nullptr, nullptr);
    WertungsbogenHeader header;
    // fillHeader returns true when every lookup in the entry database succeeds.
    QVERIFY(wb.fillHeader(header, nullptr));
    QCOMPARE(header.text(WertungsbogenHeader::Club), club);
    QCOMPARE(header.text(WertungsbogenHeader::Federation), federation);
}

void TestWertungsbogen::clubFailures_data()
{
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<bool>("ownClub");
    QTest::addColumn<QString>("message");

    // Without an entry database fillHeader fails before any lookup, whatever the club id.
    QTest::newRow("no entry database") << false << true << "no Melde-Database";
    // A positive clubId is looked up directly, so the failure names that id.
    QTest::newRow("club missing") << true << true << "Verein ID=9999 not found in Melde-Database";
    // A clubId of 0 sends the lookup to the athletes' clubs, so the failure names the athlete's
    // club 8888.
    QTest::newRow("athlete's club missing")
        << true << false << "Verein ID=8888 not found in Melde-Database";
}

void TestWertungsbogen::clubFailures()
{
    QFETCH(bool, withDatabase);
    QFETCH(bool, ownClub);
    QFETCH(QString, message);

    WertungsbogenData sheet;
    sheet.clubId = ownClub ? 9999 : 0;
    // The athlete record exists, but its club id has no club record, so only the club lookup
    // fails.
    sheet.athleteIds[0] = addAthlete(QStringLiteral("Otto"), QStringLiteral("Ohneverein"), 8888);
    // Difficulty points are hundredths: 1234 shows as 12,34 with a decimal comma.
    sheet.difficultyPoints = 1234;
    Wertungsbogen wb(withDatabase ? m_entries.get() : nullptr, &sheet, nullptr, nullptr);
    WertungsbogenHeader header;
    // The failure is reported both by the return value and by the text message() gives.
    QVERIFY(!wb.fillHeader(header, nullptr));
    QCOMPARE(wb.message(), message);
    // The texts not taken from the entry database are still there.
    QCOMPARE(header.text(WertungsbogenHeader::Difficulty), QStringLiteral("12,34"));
    QVERIFY(header.text(WertungsbogenHeader::Club).isEmpty());
}

void TestWertungsbogen::competitionTexts()
{
    WertungsbogenData sheet;
    Competition event;
    event.date = QDate(2026, 5, 9);
    event.place = QStringLiteral("Erfurt");
    event.organizer = QStringLiteral("RSV Erfurt");
    event.name = QStringLiteral("Landesmeisterschaft");

    WertungsbogenHeader header;
    {
        // A competition passed to the constructor gives the header its name, place, organizer and
        // date unchanged.
        Wertungsbogen wb(m_entries.get(), &sheet, nullptr, &event);
        wb.fillHeader(header, nullptr);
        QCOMPARE(header.competition.name, event.name);
        QCOMPARE(header.competition.place, event.place);
        QCOMPARE(header.competition.organizer, event.organizer);
        QCOMPARE(header.competition.date, event.date);

        // A jury sheet makes it a training at the start time, whatever the
        // entry database and the judge number.
        JurySheet jury;
        jury.judgeNumber = 2;
        jury.competitionId = 1;
        const QDateTime start(QDate(2026, 6, 1), QTime(14, 35));
        // The start time is stored as 32-bit seconds since the epoch. The header takes the
        // training date and, as place, the clock time from it.
        jury.startTime = qint32(start.toSecsSinceEpoch());
        wb.fillHeader(header, &jury);
        QCOMPARE(header.competition.name, QStringLiteral("Training"));
        QCOMPARE(header.competition.date, start.date());
        QCOMPARE(header.competition.place, QStringLiteral("14:35"));
        QVERIFY(header.competition.organizer.isEmpty());
    }

    // Sheets made without a competition take the default while it is dated.
    {
        // Without a competition and without a default, the header has no valid date and an empty
        // name.
        Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
        wb.fillHeader(header, nullptr);
        QVERIFY(!header.competition.date.isValid());
        QVERIFY(header.competition.name.isEmpty());
    }
    Wertungsbogen::setDefaultCompetition(&event);
    // Changing the event after setDefaultCompetition does not reach the header below: the name
    // seen is the one the event had when it was set as default.
    event.name = QStringLiteral("changed later");
    {
        Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
        wb.fillHeader(header, nullptr);
        QCOMPARE(header.competition.name, QStringLiteral("Landesmeisterschaft"));
        QCOMPARE(header.competition.date, QDate(2026, 5, 9));
    }
    // Clearing the default with nullptr empties the header name again. The event is a local, so
    // the default must not outlive this test.
    Wertungsbogen::setDefaultCompetition(nullptr);
    {
        Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
        wb.fillHeader(header, nullptr);
        QVERIFY(header.competition.name.isEmpty());
    }
}

void TestWertungsbogen::personalBestCategoryAndNumbers_data()
{
    QTest::addColumn<int>("rulebook"); // 0 none, 1 from 2017
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("ageClass");
    QTest::addColumn<int>("gender");
    QTest::addColumn<int>("personalBest");
    QTest::addColumn<int>("startNumber");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("best");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("bestDate");
    QTest::addColumn<QString>("number");

    // The category text comes from the rulebook by discipline, age class and gender, and gender 1
    // picks the men's form. 14507 hundredths show as 145,07.
    QTest::newRow("men's class") << 1 << 1 << 5 << 1 << 14507 << 123 << "1er Kunst Junioren"
                                 << "145,07" << "DM 2025" << "31.12.2025" << "123";
    // 5 hundredths show as 0,05: the integer part keeps its zero and there are always two
    // decimals.
    QTest::newRow("women's class") << 1 << 1 << 5 << 2 << 5 << 100 << "1er Kunst Juniorinnen"
                                   << "0,05" << "DM 2025" << "31.12.2025" << "100";
    // Rows of discipline "0" apply to every discipline.
    QTest::newRow("class of every discipline") << 1 << 2 << 3 << 2 << 0 << 99
                                               << QString::fromUtf8("2er Kunst Schülerinnen")
                                               << "" << "" << "" << "";
    // Age class 9 has no row, so the category keeps its discipline part and ends in a space with
    // no class name.
    QTest::newRow("unknown age class") << 1 << 4 << 9 << 1 << 0 << 0 << "4er Kunst " << "" << ""
                                       << "" << "";
    // Without a rulebook the category text is empty.
    QTest::newRow("no rulebook") << 0 << 1 << 5 << 1 << 0 << 0 << "" << "" << "" << "" << "";
}

void TestWertungsbogen::personalBestCategoryAndNumbers()
{
    QFETCH(int, rulebook);
    QFETCH(int, discipline);
    QFETCH(int, ageClass);
    QFETCH(int, gender);
    QFETCH(int, personalBest);
    QFETCH(int, startNumber);

    WertungsbogenData sheet;
    sheet.discipline = discipline;
    sheet.ageClass = ageClass;
    sheet.gender = gender;
    // personalBest is 16 bits wide. All row values fit, so the cast keeps them unchanged.
    sheet.personalBest = quint16(personalBest);
    qstrcpy(sheet.personalBestNote, "DM 2025");
    // Late in the evening in UTC: the date must not move to the next day.
    sheet.personalBestDate =
        qint32(QDateTime(QDate(2025, 12, 31), QTime(23, 30), Qt::UTC).toSecsSinceEpoch());
    sheet.startNumber = startNumber;
    // A name with a non-ASCII letter must come back unchanged in the header.
    sheet.setName(QString::fromUtf8("Bögen"));

    Wertungsbogen wb(nullptr, &sheet, rulebook ? m_rulebook.get() : nullptr, nullptr);
    WertungsbogenHeader header;
    wb.fillHeader(header, nullptr);
    QTEST(header.text(WertungsbogenHeader::Category), "category");
    QTEST(header.text(WertungsbogenHeader::PersonalBest), "best");
    QTEST(header.text(WertungsbogenHeader::PersonalBestNote), "note");
    QTEST(header.text(WertungsbogenHeader::PersonalBestDate), "bestDate");
    QTEST(header.text(WertungsbogenHeader::StartNumber), "number");
    QCOMPARE(header.text(WertungsbogenHeader::SheetName), QString::fromUtf8("Bögen"));
}

void TestWertungsbogen::difficultyAbove16BitsStaysExact()
{
    // 28 exercises plus the old rules' 200 points pass 655,35 points.
    WertungsbogenData sheet;
    // 70012 hundredths exceed the 65535 that 16 bits hold, so a narrower value would not show as
    // 700,12.
    sheet.difficultyPoints = 70012;
    Wertungsbogen wb(nullptr, &sheet, m_oldRulebook.get(), nullptr);
    WertungsbogenHeader header;
    wb.fillHeader(header, nullptr);
    QCOMPARE(header.text(WertungsbogenHeader::Difficulty), QStringLiteral("700,12"));
}

void TestWertungsbogen::getAthletes()
{
    const int club = addClub(QStringLiteral("RV Wanderlust"), QStringLiteral("SAC"));
    WertungsbogenData sheet;
    sheet.athleteIds[1] = addAthlete(QStringLiteral("Lena"), QStringLiteral("Müller"), club);
    sheet.athleteIds[3] = addAthlete(QStringLiteral("Tom"), QStringLiteral("Klein"), club);
    Wertungsbogen wb(m_entries.get(), &sheet, nullptr, nullptr);

    QList<ExpandedAthlete> athletes;
    // false keeps the last name as stored. The call below with true turns it to upper case and
    // leaves the first name as entered.
    QVERIFY(wb.getAthletes(athletes, false));
    // From the first slot to the last filled one, empty records for gaps.
    QCOMPARE(athletes.size(), 4);
    QVERIFY(athletes.at(0).lastName.isEmpty());
    QCOMPARE(athletes.at(0).id, 0);
    QCOMPARE(athletes.at(1).lastName, QString::fromUtf8("Müller"));
    QCOMPARE(athletes.at(1).clubName, QStringLiteral("RV Wanderlust"));
    QCOMPARE(athletes.at(1).clubFederation, QStringLiteral("SAC"));
    QVERIFY(athletes.at(2).lastName.isEmpty());
    QCOMPARE(athletes.at(3).firstName, QStringLiteral("Tom"));

    QVERIFY(wb.getAthletes(athletes, true));
    QCOMPARE(athletes.at(1).lastName, QString::fromUtf8("MÜLLER"));
    QCOMPARE(athletes.at(1).firstName, QStringLiteral("Lena"));

    WertungsbogenData empty;
    Wertungsbogen none(m_entries.get(), &empty, nullptr, nullptr);
    // The leftover record shows that getAthletes empties the list first. A sheet without athletes
    // gives an empty list and still returns true.
    athletes.append(ExpandedAthlete());
    QVERIFY(none.getAthletes(athletes, false));
    QVERIFY(athletes.isEmpty());
}

void TestWertungsbogen::getAthletesFailures()
{
    WertungsbogenData sheet;
    sheet.athleteIds[0] = 987654;
    QList<ExpandedAthlete> athletes;

    Wertungsbogen withoutDb(nullptr, &sheet, nullptr, nullptr);
    // Without a database the call fails before any lookup and says so in message().
    QVERIFY(!withoutDb.getAthletes(athletes, false));
    QCOMPARE(withoutDb.message(), QStringLiteral("no Melde-Database"));

    Wertungsbogen wb(m_entries.get(), &sheet, nullptr, nullptr);
    QVERIFY(!wb.getAthletes(athletes, false));
    // The failure message names the athlete id that was not found.
    QCOMPARE(wb.message(), QStringLiteral("Sportler ID=987654 not found in Melde-Database"));
}

void TestWertungsbogen::exerciseRows_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("hundredths");

    // Trailing empty lines are dropped, so seven codes give five rows. The two empty lines in the
    // middle become rows with empty text and value 0.
    QTest::newRow("gaps become empty rows")
        << QStringList{"1101a", "1102a", "", "", "1201a", "", ""}
        << QStringList{"1101a", "1102a", "", "", "1201a"}
        << QStringList{"Reitsitz", "Standdrehung", "", "", "Lenkerstand"}
        << QList<int>{150, 1250, 0, 0, 420};
    // Matched by the exact code: another letter case or an unknown code
    // keeps its number without text and value.
    QTest::newRow("unknown codes") << QStringList{"", "1101A", "1199z"}
                                   << QStringList{"", "1101A", "1199z"}
                                   << QStringList{"", "", ""} << QList<int>{0, 0, 0};
    // An empty sheet gives no rows, and the preset row below is gone as well.
    QTest::newRow("empty sheet") << QStringList{} << QStringList{} << QStringList{} << QList<int>{};
}

void TestWertungsbogen::exerciseRows()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, hundredths);

    WertungsbogenData sheet;
    sheet.discipline = 1;
    setLines(sheet, codes);
    Wertungsbogen wb(nullptr, &sheet, m_rulebook.get(), nullptr);
    // The list starts with a stale row, which shows that exerciseRows replaces the list instead of
    // appending to it.
    QList<Uebung> rows{Uebung(QStringLiteral("old"), QStringLiteral("row"), 1.0)};
    QVERIFY(wb.exerciseRows(rows));
    QStringList gotNumbers, gotTexts;
    QList<int> gotValues;
    for (const Uebung& row : rows) {
        gotNumbers << row.number;
        gotTexts << row.text;
        // Values are compared in hundredths after rounding, so 1.5 becomes 150 and floating-point
        // noise cannot fail the comparison.
        gotValues << qRound(row.value * 100);
    }
    QCOMPARE(gotNumbers, numbers);
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotValues, hundredths);
}

void TestWertungsbogen::reglementExercisesFollowTheDiscipline()
{
    WertungsbogenData sheet;
    sheet.discipline = 1;
    Wertungsbogen wb(nullptr, &sheet, m_rulebook.get(), nullptr);
    // The fixture rulebook gives discipline 1 three exercises.
    QCOMPARE(wb.reglementExercises().size(), 3);
    QCOMPARE(wb.reglementExercises().first().number, QStringLiteral("1101a"));
    // Changing the discipline after construction changes the next call's result, so the list is
    // looked up on each call rather than kept from construction.
    sheet.discipline = 2;
    QCOMPARE(wb.reglementExercises().first().number, QStringLiteral("2101a"));
    QCOMPARE(wb.reglementExercises().last().number, QStringLiteral("2201a"));

    // Without a rulebook the list is empty.
    Wertungsbogen without(nullptr, &sheet, nullptr, nullptr);
    QVERIFY(without.reglementExercises().isEmpty());
}

void TestWertungsbogen::startNumber_data()
{
    QTest::addColumn<int>("sheetNumber");
    QTest::addColumn<QList<int>>("juryNumbers");
    QTest::addColumn<int>("expected");

    // Sheet numbers below 100 count as no number (0), while 100 itself counts.
    QTest::newRow("below 100 is none") << 99 << QList<int>{} << 0;
    QTest::newRow("100 counts") << 100 << QList<int>{} << 100;
    QTest::newRow("negative") << -5 << QList<int>{} << 0;
    // Any jury sheet's number replaces the sheet's own, and the first jury sheet wins even when
    // below 100: 7 beats both 150 and 8.
    QTest::newRow("first jury sheet wins") << 150 << QList<int>{7, 8} << 7;
}

void TestWertungsbogen::startNumber()
{
    QFETCH(int, sheetNumber);
    QFETCH(QList<int>, juryNumbers);
    QFETCH(int, expected);

    WertungsbogenData sheet;
    sheet.startNumber = sheetNumber;
    // The vector is sized before any pointer is taken, so the pointers stay valid. The jury sheets
    // belong to this test, not to the board.
    std::vector<JurySheet> juries(size_t(juryNumbers.size()));
    QList<JurySheet*> pointers;
    for (int i = 0; i < juryNumbers.size(); ++i) {
        juries[size_t(i)].startNumber = juryNumbers.at(i);
        pointers << &juries[size_t(i)];
    }
    Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
    wb.setJurySheets(pointers);
    QCOMPARE(wb.startNumber(), expected);
    WertungsbogenHeader header;
    wb.fillHeader(header, nullptr);
    // A zero start number shows as an empty text, any other as its decimal digits.
    QCOMPARE(header.text(WertungsbogenHeader::StartNumber),
             expected ? QString::number(expected) : QString());
}

void TestWertungsbogen::exerciseLineCount_data()
{
    QTest::addColumn<int>("rulebook"); // 0 none, 1 from 2017, 2 from 2005
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("ageClass");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("expected");

    // Without a rulebook the count is 30.
    QTest::newRow("no rulebook") << 0 << 1 << 6 << QStringList{} << 30;
    // The count comes from the rulebook for discipline and age class, here 25.
    QTest::newRow("from the Figures table") << 1 << 1 << 3 << QStringList{} << 25;
    // -1 means the rulebook sets no line limit for this discipline.
    QTest::newRow("discipline without limit") << 1 << 3 << 3 << QStringList{} << -1;
    // Empty lines between the two-bike and the one-bike part come on top.
    QTest::newRow("gap before one bike")
        << 1 << 2 << 6 << QStringList{"2101a", "2250a", "", "", "2261a"} << 27;
    // The one-bike code follows directly, and the empty line after it lies inside the one-bike
    // part, so nothing is added and 25 stays. The row above adds its two empty lines: 25 + 2 = 27.
    QTest::newRow("no gap") << 1 << 2 << 6 << QStringList{"2101a", "2261a", "", "2262a"} << 25;
    // An empty line between codes of the same part adds nothing.
    QTest::newRow("gap inside one part") << 1 << 2 << 6 << QStringList{"2101a", "", "2102a"} << 25;
    // With the newer rules the three empty lines still count when the one-bike part comes first:
    // 25 + 3 = 28. The older rules in the next row add nothing.
    QTest::newRow("one bike first, new rules")
        << 1 << 2 << 6 << QStringList{"2261a", "", "", "", "2101a"} << 28;
    QTest::newRow("one bike first, old rules")
        << 2 << 2 << 6 << QStringList{"2261a", "", "", "", "2101a"} << 25;
    // Ten empty lines would give 25 + 10 = 35, but the count never goes above 30.
    QTest::newRow("never above 30")
        << 1 << 2 << 6
        << QStringList{"2101a", "", "", "", "", "", "", "", "", "", "2261a"} << 30;
}

void TestWertungsbogen::exerciseLineCount()
{
    QFETCH(int, rulebook);
    QFETCH(int, discipline);
    QFETCH(int, ageClass);
    QFETCH(QStringList, codes);

    // The index must match the rulebook column's codes.
    ReglementDB* books[] = {nullptr, m_rulebook.get(), m_oldRulebook.get()};
    WertungsbogenData sheet;
    sheet.discipline = discipline;
    sheet.ageClass = ageClass;
    setLines(sheet, codes);
    Wertungsbogen wb(nullptr, &sheet, books[rulebook], nullptr);
    QTEST(wb.exerciseLineCount(), "expected");
}

void TestWertungsbogen::setJurySheetsGivesUpOwnership()
{
    WertungsbogenData sheet;
    Wertungsbogen wb(nullptr, &sheet, nullptr, nullptr);
    // The board's list is made owning and given one heap sheet, so the next setJurySheets call
    // starts from an owning list.
    wb.jurySheets().setOwning(true);
    wb.jurySheets().append(std::make_unique<JurySheet>());

    JurySheet mine[2];
    mine[1].startNumber = 321;
    LogCapture log;
    // Handing plain pointers to an owning list logs the warning below and turns the list
    // non-owning, so the caller's stack array does not become owned by it.
    wb.setJurySheets({&mine[0], &mine[1]});
    QVERIFY(log.contains(QStringLiteral("deep copy mapped to simple copy!!")));
    QVERIFY(!wb.jurySheets().isOwning());
    QCOMPARE(wb.jurySheets().size(), 2);
    // The list holds the very pointers that were passed, not copies of the sheets.
    QCOMPARE(wb.jurySheets().at(1), &mine[1]);

    // Handing the sheet its own list changes nothing.
    LogCapture again;
    wb.setJurySheets(wb.jurySheets().items());
    QCOMPARE(wb.jurySheets().size(), 2);
    QVERIFY(!again.contains(QStringLiteral("deep copy")));
}

int main(int argc, char** argv)
{
    // The .moc include after main is needed because the Q_OBJECT class is declared in this source
    // file and not in a header.
    return testsupport::runTest<TestWertungsbogen>(argc, argv);
}

#include "test_wertungsbogen.moc"
