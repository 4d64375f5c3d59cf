/*
 * Checks how an AddressImport reads, merges and numbers clubs and persons, and how it checks a
 * UCI-ID. MemoryImport feeds in-memory lists through the two read hooks that import() calls: clubs
 * first, then persons, who are matched to their club with findVerein. Some tests run import() and
 * inspect the lists, ids and error text it leaves. Others call mergeVerein, mergeSportler, the
 * find methods or checkUciId directly. A RecordingPrompt made in init() records every message
 * shown to the user, and cleanup() fails the test if any remains. LogCapture collects log lines so
 * the log can be searched for personal data.
 */
#include "testmain.h"

#include "logcapture.h"
#include "recordingprompt.h"
#include "address/addressimport.h"

#include <memory>

namespace {

// Only the name is set; every other field keeps its default, so the merge tests control exactly
// which fields are filled.
Club club(const QString& name)
{
    Club result;
    result.setName(name);
    return result;
}

// birth is an ISO date such as "2001-03-04". An empty text leaves birthDate untouched, which
// repeatedPerson treats as a different person from one with a date. clubId defaults to 0, the
// value findVerein returns for "no club".
Athlete person(const QString& first, const QString& last, const QString& birth, int clubId = 0)
{
    Athlete result;
    result.setFirstName(first);
    result.setLastName(last);
    if (!birth.isEmpty())
        result.birthDate = QDate::fromString(birth, Qt::ISODate);
    result.clubId = clubId;
    return result;
}

// A source held in memory: each person names the club it belongs to, as a
// line of an entry file does.
class MemoryImport : public AddressImport
{
public:
    // The hooks below read only the public lists, never the file named here.
    MemoryImport() : AddressImport(QStringLiteral("memory.csv")) {}

    // Handed to mergeVerein in this order, so the first spelling of a repeated club is the one
    // that stays listed.
    QList<Club> sourceClubs;
    // Each person comes with the club it names. That club is looked up by findVerein only while
    // persons are read, so its spelling may differ from the listed name.
    QList<QPair<Athlete, Club>> sourcePersons;
    // Becomes the error text when failAfterClubs is set. Left empty, it shows whether the base
    // puts its general text in its place.
    QString clubFailureText;
    // Makes importClubs fail after merging, so the clubs read up to then are still listed.
    bool failAfterClubs = false;
    // Returned by importAthletes after its merges, so a run can fail while persons are already
    // listed.
    bool athletesResult = true;
    // Counts importAthletes calls, which shows whether import() went on to the persons.
    int athleteReads = 0;

protected:
    // Merges every source club first, then either fails with the configured text or succeeds only
    // when at least one club is listed.
    bool importClubs() override
    {
        for (const Club& c : sourceClubs)
            mergeVerein(c);
        if (failAfterClubs) {
            m_errorText = clubFailureText;
            return false;
        }
        // An empty club list counts as a failure even without a reader error; failedClubReading
        // expects "keinen Verein gefunden<br><br>" in that case.
        return !m_clubs.isEmpty();
    }

    // Each person's clubId becomes whatever findVerein returns for the named club: that club's
    // provisional id, such as -2, or 0 when no listed club matches.
    bool importAthletes() override
    {
        ++athleteReads;
        for (const auto& entry : sourcePersons) {
            Athlete a = entry.first;
            a.clubId = findVerein(entry.second);
            mergeSportler(a);
        }
        return athletesResult;
    }
};

// Collects ids in list order, so tests can compare whole sequences such as {-1, -2}.
QList<int> clubIds(const AddressImport& import)
{
    QList<int> ids;
    for (const Club& c : import.clubs())
        ids << c.id;
    return ids;
}

// Same as clubIds, for persons.
QList<int> athleteIds(const AddressImport& import)
{
    QList<int> ids;
    for (const Athlete& a : import.athletes())
        ids << a.id;
    return ids;
}

// The notice as RecordingPrompt records it, title and text joined by '|'. %1 takes the display
// name after HTML escaping.
const QString kUciWarning = QStringLiteral(
    "UCI-Licence|Für den Sportler <b>%1</b> ist nicht die <b>11-stellige UCI-ID</b> als Lizenz "
    "hinterlegt!<br><br>Bitte korrigieren Sie dies!");

} // namespace

// QtTest runs each private slot as a test, with init() before it and cleanup() after it. Slots
// ending in _data supply the rows for the slot of the same name.
class TestAddressImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failedClubReading_data();
    void failedClubReading();
    void importRunsAgainFromEmptyLists();
    void provisionalIds();
    void personsReferToProvisionalClubIds();
    void repeatedClub_data();
    void repeatedClub();
    void repeatedClubFillsOnlyEmptyFields();
    void similarClubIsNeitherMergedNorAsked();
    void repeatedPerson_data();
    void repeatedPerson();
    void firstOccurrenceOfPersonWins();
    void nationFromOlderUciId_data();
    void nationFromOlderUciId();
    void roleOfNewPerson_data();
    void roleOfNewPerson();
    void uciIdCheck_data();
    void uciIdCheck();
    void logHoldsNoPersonalData();

private:
    // Nothing here may ask or tell the user anything unless a test says so;
    // a stray question fails the test instead of waiting for an answer.
    std::unique_ptr<testsupport::RecordingPrompt> m_prompt;
};

void TestAddressImport::init()
{
    // A new prompt for each test, so messages and answers cannot carry over from one test to the
    // next.
    m_prompt = std::make_unique<testsupport::RecordingPrompt>();
}

void TestAddressImport::cleanup()
{
    // On failure, every unexpected message is printed, one per line, so a stray question shows up
    // in the test output.
    QVERIFY2(m_prompt->seen().isEmpty(), qPrintable(m_prompt->seen().join(QLatin1Char('\n'))));
    m_prompt.reset();
}

// Without a club the import fails with the general text unless the reader
// gave a more precise one; persons are not read then.
void TestAddressImport::failedClubReading_data()
{
    QTest::addColumn<bool>("readerFails");
    QTest::addColumn<QString>("readerText");
    QTest::addColumn<QString>("expected");
    // Nothing is listed and the reader set no text, so the base supplies its general text.
    QTest::newRow("no club in the source")
        << false << QString() << QStringLiteral("keinen Verein gefunden<br><br>");
    QTest::newRow("reader failed without text")
        << true << QString() << QStringLiteral("keinen Verein gefunden<br><br>");
    // A text set by the reader is kept, in place of the general one.
    QTest::newRow("reader's own text stays")
        << true << QStringLiteral("Zuordnung des Vereins fehlgeschlagen.")
        << QStringLiteral("Zuordnung des Vereins fehlgeschlagen.");
}

void TestAddressImport::failedClubReading()
{
    QFETCH(bool, readerFails);
    QFETCH(QString, readerText);
    QFETCH(QString, expected);
    MemoryImport import;
    // A club is listed only in the failing-reader rows, which lets the last check tell the two
    // ways of failing apart.
    if (readerFails)
        import.sourceClubs << club(QStringLiteral("RV Musterstadt"));
    import.failAfterClubs = readerFails;
    import.clubFailureText = readerText;
    import.sourcePersons << qMakePair(person(QStringLiteral("Anna"), QStringLiteral("Alt"), {}),
                                      club(QStringLiteral("RV Musterstadt")));
    QVERIFY(!import.import());
    QCOMPARE(import.errorText(), expected);
    // 0 shows that import() stopped before reading any person.
    QCOMPARE(import.athleteReads, 0);
    QVERIFY(import.athletes().isEmpty());
    // What was read up to the failure stays listed.
    QCOMPARE(import.clubs().size(), readerFails ? 1 : 0);
}

// A second run starts from empty lists, so ids and entries do not pile up;
// with clubs read, the result is the person reading's.
void TestAddressImport::importRunsAgainFromEmptyLists()
{
    // First run: both clubs are new, so RV Nord gets -1 and RV Süd gets -2, and Anna, who names RV
    // Süd, gets -2.
    MemoryImport import;
    import.sourceClubs << club(QStringLiteral("RV Nord")) << club(QStringLiteral("RV Süd"));
    import.sourcePersons << qMakePair(person(QStringLiteral("Anna"), QStringLiteral("Alt"), {}),
                                      club(QStringLiteral("RV Süd")));
    QVERIFY(import.import());
    QCOMPARE(clubIds(import), (QList<int> { -1, -2 }));
    QCOMPARE(athleteIds(import), (QList<int> { -1 }));
    QCOMPARE(import.athletes().first().clubId, -2);
    QVERIFY(import.errorText().isEmpty());

    import.sourceClubs.removeFirst();
    import.athletesResult = false;
    // The second run fails only because athletesResult is false. athleteReads reaching 2 shows the
    // persons were read anyway.
    QVERIFY(!import.import());
    QCOMPARE(import.athleteReads, 2);
    // RV Nord has been removed, so RV Süd is now the only club. It is counted from an empty list
    // again and gets -1, not -3.
    QCOMPARE(clubIds(import), (QList<int> { -1 }));
    QCOMPARE(import.clubs().first().name, QStringLiteral("RV Süd"));
    QCOMPARE(athleteIds(import), (QList<int> { -1 }));
    // Anna's club follows the renumbering, from -2 to -1.
    QCOMPARE(import.athletes().first().clubId, -1);
}

// A record without id gets minus the list size after the append; one that
// comes with an id keeps it and still counts for the next.
void TestAddressImport::provisionalIds()
{
    MemoryImport import;
    Club stored = club(QStringLiteral("RV Gespeichert"));
    stored.id = 17;
    // Trace: RV Eins makes the list 1 long, so it gets -1. The stored club keeps 17 and makes the
    // list 2 long. RV Drei makes it 3 long, so it gets -3.
    QVERIFY(import.mergeVerein(club(QStringLiteral("RV Eins"))));
    QVERIFY(import.mergeVerein(stored));
    QVERIFY(import.mergeVerein(club(QStringLiteral("RV Drei"))));
    QCOMPARE(clubIds(import), (QList<int> { -1, 17, -3 }));

    Athlete known = person(QStringLiteral("Bert"), QStringLiteral("Bekannt"), {});
    known.id = 250;
    QVERIFY(import.mergeSportler(person(QStringLiteral("Anna"), QStringLiteral("Alt"), {})));
    QVERIFY(import.mergeSportler(known));
    QVERIFY(import.mergeSportler(person(QStringLiteral("Carl"), QStringLiteral("Christ"), {})));
    QCOMPARE(athleteIds(import), (QList<int> { -1, 250, -3 }));

    // The lookup ignores case and returns the stored id 17 unchanged. An unknown name returns 0.
    QCOMPARE(import.findVerein(club(QStringLiteral("rv gespeichert"))), 17);
    QCOMPARE(import.findVerein(club(QStringLiteral("RV Unbekannt"))), 0);
    // Persons are found the same way: "carl christ" finds Carl Christ's provisional id -3.
    QCOMPARE(import.findSportler(person(QStringLiteral("carl"), QStringLiteral("christ"), {})), -3);
    QCOMPARE(import.findSportler(person(QStringLiteral("Dora"), QStringLiteral("Dorn"), {})), 0);
}

// Persons of one club written differently in the source end up with the
// one provisional id of that club.
void TestAddressImport::personsReferToProvisionalClubIds()
{
    MemoryImport import;
    import.sourceClubs << club(QStringLiteral("RV Musterstadt 1")) << club(QStringLiteral("RSV Nord"))
                       << club(QStringLiteral("rv musterstadt"));
    import.sourcePersons
        << qMakePair(person(QStringLiteral("Anna"), QStringLiteral("Alt"), {}),
                     club(QStringLiteral("R.V. Musterstadt")))
        << qMakePair(person(QStringLiteral("Bert"), QStringLiteral("Bach"), {}),
                     club(QStringLiteral("RSV Nord")))
        << qMakePair(person(QStringLiteral("Carl"), QStringLiteral("Christ"), {}),
                     club(QStringLiteral("RV MUSTERSTADT 1")));
    QVERIFY(import.import());
    QCOMPARE(clubIds(import), (QList<int> { -1, -2 }));
    QList<int> personClubs;
    for (const Athlete& a : import.athletes())
        personClubs << a.clubId;
    // Anna's "R.V. Musterstadt" and Carl's "RV MUSTERSTADT 1" both resolve to -1; Bert's RSV Nord
    // resolves to -2.
    QCOMPARE(personClubs, (QList<int> { -1, -2, -1 }));
}

// Names that are equal apart from case, blanks, dots and a missing number
// are one club; names with different numbers are two clubs (they are only
// similar), as everywhere else in the program.
void TestAddressImport::repeatedClub_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("entries");
    QTest::newRow("number and case") << "RV Musterstadt 1" << "rv musterstadt" << 1;
    QTest::newRow("dots and blanks") << "R.V. Muster Stadt" << "RV Musterstadt" << 1;
    // A founding year counts as a number present on one side only, so these two are one club.
    QTest::newRow("founding year on one side") << "RV Nordstadt 1910 e.V." << "RV Nordstadt e.V." << 1;
    // Two different numbers make two clubs, even though the names are otherwise equal.
    QTest::newRow("different numbers") << "RV X 1" << "RV X 2" << 2;
    QTest::newRow("other town") << "RV Nordstadt" << "RV Südstadt" << 2;
}

void TestAddressImport::repeatedClub()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, entries);
    MemoryImport import;
    import.sourceClubs << club(first) << club(second);
    QVERIFY(import.import());
    QCOMPARE(import.clubs().size(), entries);
    // The first spelling stays listed and keeps id -1. The second spelling appears only when it is
    // a club of its own, with id -2.
    QCOMPARE(import.clubs().first().id, -1);
    QCOMPARE(import.clubs().first().name, first);
    if (entries == 2)
        QCOMPARE(import.clubs().last().id, -2);
}

// Only the empty fields of the listed club, its contact's included, are
// taken from the repeated record.
void TestAddressImport::repeatedClubFillsOnlyEmptyFields()
{
    Club first = club(QStringLiteral("RV Musterstadt 1"));
    first.nation = QStringLiteral("GER");
    first.contact.setFirstName(QStringLiteral("Karla"));
    first.contact.setLastName(QStringLiteral("Kontakt"));
    first.contact.email = QStringLiteral("karla@example.org");

    // Compared with first: nation differs and stays GER; federation, number and logo are empty in
    // first and are taken; the contact's email stays Karla's own, while the contact's empty city
    // is filled.
    Club second = club(QStringLiteral("rv musterstadt"));
    second.nation = QStringLiteral("AUT");
    second.federation = QStringLiteral("BDR");
    second.number = QStringLiteral("4711");
    second.logo = QByteArray("logo bytes");
    second.contact.setFirstName(QStringLiteral("Karla"));
    second.contact.setLastName(QStringLiteral("Kontakt"));
    second.contact.email = QStringLiteral("other@example.org");
    second.contact.city = QStringLiteral("Musterstadt");

    MemoryImport import;
    QVERIFY(import.mergeVerein(first));
    QVERIFY(import.mergeVerein(second));
    QCOMPARE(import.clubs().size(), 1);
    const Club& merged = import.clubs().first();
    QCOMPARE(merged.id, -1);
    QCOMPARE(merged.name, QStringLiteral("RV Musterstadt 1"));
    QCOMPARE(merged.nation, QStringLiteral("GER"));
    QCOMPARE(merged.federation, QStringLiteral("BDR"));
    QCOMPARE(merged.number, QStringLiteral("4711"));
    QCOMPARE(merged.logo, QByteArray("logo bytes"));
    QCOMPARE(merged.contact.email, QStringLiteral("karla@example.org"));
    QCOMPARE(merged.contact.city, QStringLiteral("Musterstadt"));
}

// Looking up and merging never ask: a club that is only similar is listed
// as a club of its own.
void TestAddressImport::similarClubIsNeitherMergedNorAsked()
{
    MemoryImport import;
    QVERIFY(import.mergeVerein(club(QStringLiteral("RV Musterstadt"))));
    // Makes sure the pair really is similar per isSimilar, so the steps below cover the similar
    // case and not merely different names.
    QVERIFY(club(QStringLiteral("RV Musterstadt")).isSimilar(club(QStringLiteral("RV Musterstadtt"))));
    // A similar name is not found: 0 means no match.
    QCOMPARE(import.findVerein(club(QStringLiteral("RV Musterstadtt"))), 0);
    QVERIFY(import.mergeVerein(club(QStringLiteral("RV Musterstadtt"))));
    QCOMPARE(clubIds(import), (QList<int> { -1, -2 }));
    // No question was asked while looking up or merging.
    QVERIFY(m_prompt->seen().isEmpty());
}

// The same person is the same club, birth year and names apart from case,
// blanks, dots and hyphens.
void TestAddressImport::repeatedPerson_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<int>("clubId");
    QTest::addColumn<int>("entries");
    // Case and hyphen differences alone: the same person.
    QTest::newRow("written differently") << "hans peter" << "MÜLLER" << "2001-03-04" << -1 << 1;
    // Only the birth year is compared, so 31 December of 2001 still matches.
    QTest::newRow("other day of the same year") << "Hans-Peter" << "Müller" << "2001-12-31" << -1 << 1;
    QTest::newRow("other birth year") << "Hans-Peter" << "Müller" << "2002-03-04" << -1 << 2;
    // A missing birth date never matches a dated record.
    QTest::newRow("no birth date") << "Hans-Peter" << "Müller" << "" << -1 << 2;
    // Same names and date, but clubId -2 in place of -1: two persons.
    QTest::newRow("other club") << "Hans-Peter" << "Müller" << "2001-03-04" << -2 << 2;
    QTest::newRow("other first name") << "Hans" << "Müller" << "2001-03-04" << -1 << 2;
}

void TestAddressImport::repeatedPerson()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, birth);
    QFETCH(int, clubId);
    QFETCH(int, entries);
    MemoryImport import;
    // The reference person is listed first with id -1. The second one is either merged into it,
    // giving {-1}, or added as -2.
    QVERIFY(import.mergeSportler(person(QStringLiteral("Hans-Peter"), QStringLiteral("Müller"),
                                        QStringLiteral("2001-03-04"), -1)));
    QVERIFY(import.mergeSportler(person(first, last, birth, clubId)));
    const QList<int> expected = entries == 1 ? QList<int> { -1 } : QList<int> { -1, -2 };
    QCOMPARE(athleteIds(import), expected);
}

// A person met again changes nothing of the listed record.
void TestAddressImport::firstOccurrenceOfPersonWins()
{
    Athlete first = person(QStringLiteral("Anna"), QStringLiteral("Alt"), QStringLiteral("1999-01-01"), -1);
    first.attributes = Athlete::RoleCommissaire;

    // Differs in the case of the names, the birth day, nation, email, UCI-ID, role and id, and
    // none of these may reach the listed record.
    Athlete again = person(QStringLiteral("anna"), QStringLiteral("alt"), QStringLiteral("1999-06-30"), -1);
    again.nation = QStringLiteral("GER");
    again.email = QStringLiteral("anna@example.org");
    again.uciId.set(QStringLiteral("10012345678"));
    again.attributes = Athlete::RoleAthlete;
    again.id = 77;

    MemoryImport import;
    QVERIFY(import.mergeSportler(first));
    // A copy taken after the first merge, so any values mergeSportler itself sets, such as the
    // provisional id, are part of the expected record.
    Athlete expected = import.athletes().first();
    QVERIFY(import.mergeSportler(again));
    QCOMPARE(import.athletes().size(), 1);
    QVERIFY(import.athletes().first().isEqual(expected));
    // The birth date stays at the first record's day, not the later 30 June.
    QCOMPARE(import.athletes().first().birthDate, QDate(1999, 1, 1));
}

// Only the older form of a UCI id, three capital letters and eight digits,
// tells the nation of a person who came without one.
void TestAddressImport::nationFromOlderUciId_data()
{
    QTest::addColumn<QString>("uci");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<QString>("expected");
    // Older form with no nation given: the first three letters become the nation.
    QTest::newRow("older form") << "GER19850612" << "" << "GER";
    // A given nation is never replaced by the one in the id.
    QTest::newRow("older form, nation given") << "GER19850612" << "AUT" << "AUT";
    QTest::newRow("eleven digits") << "10012345678" << "" << "";
    QTest::newRow("none") << "" << "" << "";
    QTest::newRow("small letters") << "ger19850612" << "" << "";
    QTest::newRow("nine digits") << "GER198506120" << "" << "";
    QTest::newRow("seven digits") << "GER1985061" << "" << "";
    // A leading blank is enough to reject it: the whole text must have the older form.
    QTest::newRow("text around") << " GER19850612" << "" << "";
}

void TestAddressImport::nationFromOlderUciId()
{
    QFETCH(QString, uci);
    QFETCH(QString, nation);
    QFETCH(QString, expected);
    Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Alt"), {});
    a.uciId = uci; // as read, unchanged
    a.nation = nation;
    MemoryImport import;
    QVERIFY(import.mergeSportler(a));
    QCOMPARE(import.athletes().first().nation, expected);
    // The merge derives the nation but leaves the UCI-ID text exactly as it was read.
    QCOMPARE(import.athletes().first().uciId.text(), uci);
}

void TestAddressImport::roleOfNewPerson_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("listed");
    // No role bits at all: the person is listed as an athlete.
    QTest::newRow("none becomes athlete") << 0 << int(Athlete::RoleAthlete);
    QTest::newRow("responsible stays") << int(Athlete::RoleResponsible) << int(Athlete::RoleResponsible);
    QTest::newRow("contact stays") << int(Athlete::RoleContact) << int(Athlete::RoleContact);
    // Several role bits together are kept as given; only 0 is replaced.
    QTest::newRow("commissaire and athlete stay")
        << int(Athlete::RoleCommissaire | Athlete::RoleAthlete)
        << int(Athlete::RoleCommissaire | Athlete::RoleAthlete);
}

void TestAddressImport::roleOfNewPerson()
{
    QFETCH(int, given);
    QFETCH(int, listed);
    Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Alt"), {});
    // attributes holds role bits; an int makes the rows easy to write.
    a.attributes = given;
    MemoryImport import;
    QVERIFY(import.mergeSportler(a));
    QCOMPARE(import.athletes().first().attributes, listed);
}

// Valid is exactly eleven digits as a whole; an invalid id is reported by
// name unless quiet, and never refused.
void TestAddressImport::uciIdCheck_data()
{
    QTest::addColumn<QString>("uci");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<bool>("valid");
    QTest::newRow("eleven digits") << "10012345678" << false << "Müller" << true;
    // Entered with set(), groups and surrounding blanks still end up valid, while the same text
    // assigned as read (next row) is not.
    QTest::newRow("typed in groups") << " 100 123  456 78 " << true << "Müller" << true;
    QTest::newRow("read in groups") << "100 123 456 78" << false << "Müller" << false;
    QTest::newRow("older form") << "GER19850612" << false << "Müller" << false;
    QTest::newRow("ten digits") << "1001234567" << false << "Müller" << false;
    QTest::newRow("twelve digits") << "100123456789" << false << "Müller" << false;
    QTest::newRow("none") << "" << false << "Müller" << false;
    // No UCI-ID, and a name with markup, to check that the name is HTML-escaped in the warning.
    QTest::newRow("name with markup") << "" << false << "<i>Kursiv</i>" << false;
}

void TestAddressImport::uciIdCheck()
{
    QFETCH(QString, uci);
    QFETCH(bool, typed);
    QFETCH(QString, lastName);
    QFETCH(bool, valid);
    Athlete a = person(QStringLiteral("Hans"), lastName, {});
    // set() handles the text as a user's typing; plain assignment keeps the text exactly as read.
    if (typed)
        a.uciId.set(uci);
    else
        a.uciId = uci;

    // Quiet: the same result, and nothing is shown to the user.
    QCOMPARE(AddressImport::checkUciId(a, true), valid);
    QVERIFY(m_prompt->seen().isEmpty());

    // Not quiet: an invalid id yields exactly one Warning with the escaped name; the result is
    // still only returned, and the person is not refused.
    QCOMPARE(AddressImport::checkUciId(a, false), valid);
    if (!valid) {
        QCOMPARE(m_prompt->seen(), QStringList { kUciWarning.arg(a.displayName().toHtmlEscaped()) });
        QCOMPARE(m_prompt->levels(), QList<UserPrompt::Level> { UserPrompt::Warning });
        QVERIFY(m_prompt->lastText().contains(QStringLiteral("Hans")));
        // Cleared here, because cleanup() fails on any message still listed.
        m_prompt->clearSeen();
    }
}

// An import carries many people's names and birth dates; the log names ids
// and counts only.
void TestAddressImport::logHoldsNoPersonalData()
{
    MemoryImport import;
    Club c = club(QStringLiteral("RV Geheimstadt"));
    c.contact.setFirstName(QStringLiteral("Kontaktina"));
    c.contact.setLastName(QStringLiteral("Verborgen"));
    import.sourceClubs << c << club(QStringLiteral("rv geheimstadt 2"));
    // The older-form UCI-ID carries the birth date. That lets the log check cover the derived
    // nation and the digits of the id as well.
    Athlete a = person(QStringLiteral("Privata"), QStringLiteral("Namenlos"), QStringLiteral("1987-05-23"));
    a.uciId = QStringLiteral("GER19870523");
    import.sourcePersons << qMakePair(a, club(QStringLiteral("RV Geheimstadt")))
                         << qMakePair(a, club(QStringLiteral("RV Geheimstadt")));

    // Created before import(), so it collects all log lines of the run.
    LogCapture log;
    QVERIFY(import.import());
    // The same person listed twice is merged into one, so the merge path also gets its chance to
    // log.
    QCOMPARE(import.athletes().size(), 1);
    // A non-empty log makes sure the searches below actually examine something.
    QVERIFY(!log.lines.isEmpty());
    // The search ignores case and looks for each name, the contact's name, the birth year and the
    // digits of the UCI-ID.
    for (const QString& secret : { QStringLiteral("Geheimstadt"), QStringLiteral("Kontaktina"),
                                   QStringLiteral("Verborgen"), QStringLiteral("Privata"),
                                   QStringLiteral("Namenlos"), QStringLiteral("1987"),
                                   QStringLiteral("19870523") })
        QVERIFY2(!log.lines.join(QLatin1Char('\n')).contains(secret, Qt::CaseInsensitive),
                 qPrintable(secret));
}

// The test class goes to testsupport::runTest, and its result becomes the process's exit code.
int main(int argc, char** argv)
{
    return testsupport::runTest<TestAddressImport>(argc, argv);
}

#include "test_addressimport.moc"
