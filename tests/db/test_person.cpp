/*
 * Checks the Person and Athlete records on their own: defaults after construction, the simplifying
 * setters, name parsing and formatting, birth-date helpers, validation flags, the same and similar
 * tests with their cached name keys, field-by-field equality, role letters and clear. Two local
 * helpers build persons and mid-year dates, so each row sets only what it checks. Several cases
 * depend on the order of calls on one record: isSame fills the key caches that later assertions
 * read, a name setter empties them again, and validate replaces errorFlags instead of adding to
 * them. The display name order is global state, so the slot that changes it puts it back.
 */
#include "test_person.h"

#include "db/athlete.h"
#include "db/expandedathlete.h"
#include "db/gemodb.h"
#include "db/gemoprops.h"

#include <functional>

namespace {

// Names go through setFirstName and setLastName, so they are stored the way those setters store
// them, while the birth date is assigned raw; the default null QDate is the "no birth date" case
// in the data tables.
Person person(const QString& first, const QString& last, const QDate& born = QDate())
{
    Person p;
    p.setFirstName(first);
    p.setLastName(last);
    p.birthDate = born;
    return p;
}

// Mid-June of the year that lies the given number of years back, so the age by calendar year is
// exactly that number whatever today's date is; if the current year is Y, yearsAgo(3) is 15 June
// of Y - 3. Used for the age limits in validatePerson_data.
QDate yearsAgo(int years)
{
    return QDate(QDate::currentDate().year() - years, 6, 15);
}

} // namespace

// Pins the zero state of a fresh Athlete and ExpandedAthlete: every text, key and cache is empty,
// every number is zero and the birth date is null. A field given a non-zero default makes this
// slot fail.
void TestPerson::newRecords()
{
    Athlete a;
    QVERIFY(a.firstName.isEmpty() && a.lastName.isEmpty() && a.fax.isEmpty());
    QVERIFY(a.birthDate.isNull());
    QCOMPARE(a.gender, 0);
    QCOMPARE(int(a.errorFlags), 0);
    QVERIFY(a.firstNameKey.isEmpty() && a.lastNameKey.isEmpty());
    QCOMPARE(a.clubId, 0);
    QCOMPARE(a.id, 0);
    QCOMPARE(a.lastError, 0);
    QCOMPARE(a.attributes, 0);
    QVERIFY(a.uciId.isEmpty());
    QVERIFY(a.sql.isEmpty());

    ExpandedAthlete e;
    QVERIFY(e.clubName.isEmpty() && e.clubFederation.isEmpty());
    QCOMPARE(e.id, 0);

    // A copy takes everything, the caches and error bits included.
    a.setFirstName("Anna");
    a.setLastName("Meier");
    // With only a name set, validate leaves error bits set, since birth date, gender and nation
    // are missing; isSame(a) then fills the name keys, so the copy below has non-empty caches to
    // compare.
    a.validate();
    QVERIFY(a.isSame(a));
    const Athlete copy = a;
    QCOMPARE(copy.firstNameKey, a.firstNameKey);
    QCOMPARE(copy.errorFlags, a.errorFlags);
}

// Each of the ten contact and address setters trims both ends and folds every inner run of blanks,
// tabs and newlines to one blank, the same result QString::simplified gives: "  a \t b\n\n c  "
// becomes "a b c".
void TestPerson::simplifiedSetters()
{
    const QString raw = QStringLiteral("  a \t b\n\n c  ");
    const QString simple = QStringLiteral("a b c");
    Person p;
    p.setPostcode(raw);
    p.setCity(raw);
    p.setStreet(raw);
    p.setPhone(raw);
    p.setFax(raw);
    p.setEmail(raw);
    p.setNation(raw);
    p.setLanguage(raw);
    p.setEmergencyContact(raw);
    p.setEmergencyPhone(raw);
    // QCOMPARE returns from the slot at its first failure, so a failing run names only the first
    // wrong field of the ten.
    for (const QString* field : {&p.postcode, &p.city, &p.street, &p.phone, &p.fax, &p.email,
                                 &p.nation, &p.language, &p.emergencyContact, &p.emergencyPhone})
        QCOMPARE(*field, simple);
}

// Rows for setName: with a comma the text splits at the first comma only, so a second comma stays
// in the first name; without one, the first word is the first name and the rest the last name.
// Both parts are trimmed. The expected bool is false when a part comes out empty or, as "Li Wu"
// shows, has only two letters, yet the parts are stored either way.
void TestPerson::setName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("ok");
    QTest::newRow("last, first") << "Meier, Anna" << "Anna" << "Meier" << true;
    QTest::newRow("first words") << "Anna Maria Meier" << "Anna" << "Maria Meier" << true;
    QTest::newRow("one word") << "Anna" << "Anna" << "" << false;
    QTest::newRow("short names") << "Li Wu" << "Li" << "Wu" << false;
    QTest::newRow("second comma") << " Meier ,  Anna, B. " << "Anna, B." << "Meier" << true;
    QTest::newRow("white space") << "  Anna \t  Meier  " << "Anna" << "Meier" << true;
}

void TestPerson::setName()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, ok);
    Person p;
    QCOMPARE(p.setName(text), ok);
    QCOMPARE(p.firstName, first);
    QCOMPARE(p.lastName, last);

    // Runs on every row, independent of the fetched data: a single-name setter reports refusal
    // through its return value only, and trims what it stores.
    Person q;
    QVERIFY(!q.setFirstName("Al")); // stored although refused
    QCOMPARE(q.firstName, QStringLiteral("Al"));
    QVERIFY(q.setLastName("  Ott  "));
    QCOMPARE(q.lastName, QStringLiteral("Ott"));
}

// fullName(true) joins as "last, first" and fullName(false) as "first last" without trimming, so a
// last name alone still gives the trailing ", " or the leading blank; only when both names are
// empty is the result an empty string.
void TestPerson::fullAndDisplayName()
{
    const Person both = person("Anna", "Meier");
    QCOMPARE(both.fullName(true), QStringLiteral("Meier, Anna"));
    QCOMPARE(both.fullName(false), QStringLiteral("Anna Meier"));
    const Person lastOnly = person("", "Meier");
    QCOMPARE(lastOnly.fullName(true), QStringLiteral("Meier, "));
    QCOMPARE(lastOnly.fullName(false), QStringLiteral(" Meier"));
    QCOMPARE(Person().fullName(true), QString());
    QCOMPARE(Person().fullName(false), QString());

    // The last-name-first form is read back by setName (portable person
    // texts rely on it).
    Person back;
    // The hyphen and the inner blank survive the round trip because setName splits at the comma,
    // not at blanks.
    QVERIFY(back.setName(person("Anna-Lena", "Meier Schulz").fullName(true)));
    QCOMPARE(back.firstName, QStringLiteral("Anna-Lena"));
    QCOMPARE(back.lastName, QStringLiteral("Meier Schulz"));

    // The name order is process-wide state read by displayName; saving it and setting it back
    // leaves the later slots unaffected.
    const bool before = nameOrderLastFirst();
    setNameOrderLastFirst(true);
    QCOMPARE(both.displayName(), QStringLiteral("Meier, Anna"));
    setNameOrderLastFirst(false);
    QCOMPARE(both.displayName(), QStringLiteral("Anna Meier"));
    setNameOrderLastFirst(before);
}

void TestPerson::birthDateHelpers()
{
    Person p;
    QCOMPARE(p.birthDateText(false), QString());
    QCOMPARE(p.birthDateText(true), QString());
    QCOMPARE(p.ageInYearOf(QDate(2020, 1, 1)), -1);

    p.setBirthDate("15.06.1990");
    QCOMPARE(p.birthDate, QDate(1990, 6, 15));
    QCOMPARE(p.birthDateText(true), QStringLiteral("15.06.1990"));
    QCOMPARE(p.birthDateText(false), QStringLiteral("1990"));
    QCOMPARE(p.ageInYearOf(QDate(2020, 1, 1)), 30);
    QCOMPARE(p.ageInYearOf(QDate()), -1);

    // setBirthDate reads both the dotted day.month.year form and ISO year-month-day; text that is
    // no date, or a day that does not exist such as 31 February, leaves the date invalid rather
    // than keeping the previous one.
    p.setBirthDate("1985-03-02");
    QCOMPARE(p.birthDate, QDate(1985, 3, 2));
    p.setBirthDate("kein Datum");
    QVERIFY(!p.birthDate.isValid());
    p.setBirthDate("31.02.1990");
    QVERIFY(!p.birthDate.isValid());
}

// Expected errorFlags, one bit per kind of fault as the row names show: 0x01 names (empty or one
// letter; two letters pass), 0x02 birth date (none, or an age outside 3 to 100), 0x04 gender (0
// and 3 fail, 1 and 2 pass), 0x08 nation (empty, or a two-letter code). "nothing" sets all four:
// 0x01 | 0x02 | 0x04 | 0x08 = 0x0f.
void TestPerson::validatePerson_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QDate>("born");
    QTest::addColumn<int>("gender");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<int>("flags");
    QTest::newRow("complete") << "Al" << "Bo" << yearsAgo(30) << 2 << "GER" << 0;
    QTest::newRow("age 3") << "Anna" << "Meier" << yearsAgo(3) << 1 << "GER" << 0;
    QTest::newRow("age 100") << "Anna" << "Meier" << yearsAgo(100) << 1 << "GER" << 0;
    QTest::newRow("age 2") << "Anna" << "Meier" << yearsAgo(2) << 1 << "GER" << 0x02;
    QTest::newRow("age 101") << "Anna" << "Meier" << yearsAgo(101) << 1 << "GER" << 0x02;
    QTest::newRow("no birth date") << "Anna" << "Meier" << QDate() << 1 << "GER" << 0x02;
    QTest::newRow("short first name") << "A" << "Meier" << yearsAgo(30) << 1 << "GER" << 0x01;
    QTest::newRow("no last name") << "Anna" << "" << yearsAgo(30) << 1 << "GER" << 0x01;
    QTest::newRow("no gender") << "Anna" << "Meier" << yearsAgo(30) << 0 << "GER" << 0x04;
    QTest::newRow("gender 3") << "Anna" << "Meier" << yearsAgo(30) << 3 << "GER" << 0x04;
    QTest::newRow("nation of two") << "Anna" << "Meier" << yearsAgo(30) << 2 << "DE" << 0x08;
    QTest::newRow("nothing") << "" << "" << QDate() << 0 << "" << 0x0f;
}

void TestPerson::validatePerson()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QDate, born);
    QFETCH(int, gender);
    QFETCH(QString, nation);
    QFETCH(int, flags);
    Person p = person(first, last, born);
    p.gender = gender;
    p.nation = nation;
    p.errorFlags = 0x80; // recomputed, not added to
    // validate returns true exactly when it leaves no bit set.
    QCOMPARE(p.validate(), flags == 0);
    QCOMPARE(int(p.errorFlags), flags);
}

// Athlete bits on top of the person ones, chosen by the role bits in attributes. With role 1 a
// missing UCI id sets 0x20 and club 0 sets 0x10; with role 2 the older UCI form is flagged 0x20
// too. With role 4 or 8, or none, birth date and gender are not flagged, and role 8 without e-mail
// gives 0x40. Nation is checked on every row.
void TestPerson::validateAthlete_data()
{
    QTest::addColumn<int>("roles");
    QTest::addColumn<int>("club");
    QTest::addColumn<QString>("uci");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("bornAndGendered");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<int>("flags");
    QTest::newRow("athlete complete") << 1 << 3 << "10012345678" << "" << true << "GER" << 0;
    QTest::newRow("athlete without UCI id") << 1 << 3 << "" << "" << true << "GER" << 0x20;
    QTest::newRow("commissaire, older UCI form")
        << 2 << 3 << "GER19850612" << "" << true << "GER" << 0x20;
    QTest::newRow("athlete without club") << 1 << 0 << "10012345678" << "" << true << "GER" << 0x10;
    QTest::newRow("athlete without birth and gender")
        << 1 << 3 << "10012345678" << "" << false << "GER" << 0x06;
    QTest::newRow("contact without e-mail, birth, gender")
        << 8 << 3 << "" << "" << false << "GER" << 0x40;
    QTest::newRow("responsible with e-mail") << 4 << 3 << "" << "a@b.de" << false << "GER" << 0;
    QTest::newRow("contact without nation") << 8 << 3 << "" << "a@b.de" << false << "" << 0x08;
    QTest::newRow("no role at all") << 0 << 3 << "" << "" << false << "GER" << 0;
}

void TestPerson::validateAthlete()
{
    QFETCH(int, roles);
    QFETCH(int, club);
    QFETCH(QString, uci);
    QFETCH(QString, email);
    QFETCH(bool, bornAndGendered);
    QFETCH(QString, nation);
    QFETCH(int, flags);
    Athlete a;
    // Two valid words keep the name bit clear, so only the fetched fields decide the flags.
    a.setName("Anna Meier");
    a.attributes = roles;
    a.clubId = club;
    a.uciId.set(uci);
    a.email = email;
    a.nation = nation;
    // Rows without birth date and gender leave both at null and 0, so the role decides whether
    // they count.
    if (bornAndGendered) {
        a.birthDate = yearsAgo(20);
        a.gender = 2;
    }
    QCOMPARE(a.validate(), flags == 0);
    QCOMPARE(int(a.errorFlags), flags);
}

// Rows for isSame and isSimilar. Same needs equal name keys, compared without regard to case (keys
// drop blanks, hyphens and full stops), and the same birth year, or no birth date on either side;
// the day within the year does not matter. Similar also allows swapped names, one key contained in
// the other and one missing birth date, but never another birth year or an unrelated last name.
void TestPerson::sameAndSimilar_data()
{
    QTest::addColumn<QString>("first1");
    QTest::addColumn<QString>("last1");
    QTest::addColumn<QDate>("born1");
    QTest::addColumn<QString>("first2");
    QTest::addColumn<QString>("last2");
    QTest::addColumn<QDate>("born2");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("similar");
    const QDate d1990(1990, 5, 5);
    const QDate other1990(1990, 11, 30);
    QTest::newRow("keys ignore blanks, hyphens, case")
        << "Anna-Lena" << "Meier" << d1990 << "anna lena" << "MEIER" << other1990 << true << true;
    QTest::newRow("full stops ignored")
        << "St. Anna" << "Meier" << d1990 << "StAnna" << "Meier" << d1990 << true << true;
    QTest::newRow("swapped names")
        << "Anna" << "Meier" << d1990 << "Meier" << "Anna" << other1990 << false << true;
    QTest::newRow("other last name")
        << "Anna" << "Meier" << d1990 << "Anna" << "Schulz" << d1990 << false << false;
    QTest::newRow("part of the first name")
        << "Lena" << "Meier" << d1990 << "Annalena" << "Meier" << d1990 << false << true;
    QTest::newRow("part of a double name")
        << "Anna" << "Meier" << d1990 << "Anna" << "Meier-Schulz" << d1990 << false << true;
    QTest::newRow("one without birth date")
        << "Anna" << "Meier" << d1990 << "Anna" << "Meier" << QDate() << false << true;
    QTest::newRow("both without birth date")
        << "Anna" << "Meier" << QDate() << "anna" << "meier" << QDate() << true << true;
    QTest::newRow("other birth year")
        << "Anna" << "Meier" << d1990 << "Anna" << "Meier" << QDate(1991, 5, 5) << false << false;
    QTest::newRow("swapped, other birth year")
        << "Anna" << "Meier" << d1990 << "Meier" << "Anna" << QDate(1991, 5, 5) << false << false;
}

void TestPerson::sameAndSimilar()
{
    QFETCH(QString, first1);
    QFETCH(QString, last1);
    QFETCH(QDate, born1);
    QFETCH(QString, first2);
    QFETCH(QString, last2);
    QFETCH(QDate, born2);
    QFETCH(bool, same);
    QFETCH(bool, similar);
    const Person a = person(first1, last1, born1);
    const Person b = person(first2, last2, born2);
    QCOMPARE(a.isSame(b), same);
    // Both directions are checked because containment is one-sided in the data ("Lena" lies in
    // "Annalena", not the reverse), yet the result must not depend on which record asks.
    QCOMPARE(b.isSame(a), same);
    QCOMPARE(a.isSimilar(b), similar);
    QCOMPARE(b.isSimilar(a), similar);

    // The same holds for athletes of one club.
    Athlete x, y;
    // Assigning through a Person reference copies only the Person part, so clubId and the other
    // athlete fields keep their defaults until set below.
    static_cast<Person&>(x) = a;
    static_cast<Person&>(y) = b;
    x.clubId = y.clubId = 4;
    QCOMPARE(x.isSame(y), same);
    QCOMPARE(x.isSimilar(y), similar);
}

void TestPerson::keysAreCachesOfTheNames()
{
    Person a = person("Anna", "Meier");
    const Person b = person("Anna", "Meier");
    // Keys start empty after the setters; the first isSame builds them, on b as well although b is
    // const.
    QVERIFY(a.firstNameKey.isEmpty());
    QVERIFY(a.isSame(b));
    // Built on demand, also inside the record passed as a constant.
    QCOMPARE(a.firstNameKey, QStringLiteral("Anna"));
    QCOMPARE(b.lastNameKey, QStringLiteral("Meier"));

    // A new name empties its key, so the next test sees the new name.
    a.setLastName("Schulz");
    QVERIFY(a.lastNameKey.isEmpty());
    QVERIFY(!a.isSame(b));
    // setName renews the keys just as setLastName does, so the match is back.
    a.setName("Anna Meier");
    QVERIFY(a.isSame(b));

    // A double quote is keyed the way it is stored.
    QCOMPARE(Person::nameKey(QStringLiteral("An\"na-Le na.")), QStringLiteral("An'naLena"));
    // A text of nothing but blanks, full stops and hyphens keys to an empty string; in the line
    // above the key also keeps the case of the letters.
    QCOMPARE(Person::nameKey(QStringLiteral(" .-")), QString());
}

// Athlete's isSame and isSimilar add the club to the person tests: equal names and birth dates in
// clubs 1 and 2 neither match nor resemble, and become a match once the club ids agree.
void TestPerson::athleteTestsNeedTheSameClub()
{
    Athlete a, b;
    a.setName("Anna Meier");
    b.setName("Anna Meier");
    a.birthDate = b.birthDate = QDate(1990, 1, 1);
    a.clubId = 1;
    b.clubId = 2;
    QVERIFY(!a.isSame(b));
    QVERIFY(!a.isSimilar(b));
    // The person part alone still matches.
    QVERIFY(static_cast<const Person&>(a).isSame(static_cast<const Person&>(b)));
    b.clubId = 1;
    QVERIFY(a.isSame(b));
    QVERIFY(a.isSimilar(b));
}

// isEqual and differs must be exact opposites for each field in the list below, while caches and
// errorFlags stay out of the comparison: a has built keys and flags 0x13 that the copy b lacks,
// yet the two compare equal. The city row shows that text is compared with case.
void TestPerson::equality()
{
    Athlete a;
    a.setName("Anna Meier");
    a.setCity("Bonn");
    a.birthDate = QDate(1990, 1, 1);
    a.gender = 2;
    Athlete b = a;
    a.isSame(b); // builds a's keys only
    a.errorFlags = 0x13;
    QVERIFY(a.isEqual(b));
    QVERIFY(!a.differs(b));

    // Pairs a label for the failure message with a change to one field; each change is applied to
    // a fresh copy of b, so the rows do not add up.
    struct Change {
        const char* what;
        std::function<void(Athlete&)> apply;
    };
    const QList<Change> changes = {
        {"fax", [](Athlete& x) { x.fax = "1"; }},
        {"city case", [](Athlete& x) { x.city = "bonn"; }},
        {"emergency phone", [](Athlete& x) { x.emergencyPhone = "1"; }},
        {"birth date", [](Athlete& x) { x.birthDate = QDate(1990, 1, 2); }},
        {"gender", [](Athlete& x) { x.gender = 1; }},
        {"id", [](Athlete& x) { x.id = 5; }},
        {"club", [](Athlete& x) { x.clubId = 5; }},
        {"UCI id", [](Athlete& x) { x.uciId = QStringLiteral("1"); }},
        {"roles", [](Athlete& x) { x.attributes = 2; }},
    };
    for (const Change& change : changes) {
        Athlete c = b;
        change.apply(c);
        QVERIFY2(!a.isEqual(c), change.what);
        QVERIFY2(a.differs(c), change.what);
    }
    // The person part ignores what only athletes carry.
    Athlete d = b;
    // id and attributes belong to Athlete only, so the Person comparison must not see them.
    d.id = 9;
    d.attributes = 4;
    QVERIFY(static_cast<const Person&>(a).isEqual(static_cast<const Person&>(d)));
}

// Letters in the fixed order A, C, R, F for bits 1, 2, 4, 8: 5 = 1 | 4 gives "AR", and 15 | 32
// gives all four because bit 32, like 16, has no letter. setAttributes takes capitals only, skips
// anything else and replaces the previous roles: "ac" gives 0, "FA" gives 1 | 8 = 9, then "xCRy"
// gives 2 | 4 = 6.
void TestPerson::roleLetters()
{
    QCOMPARE(attributesToText(0), QString());
    QCOMPARE(attributesToText(16), QString());
    QCOMPARE(attributesToText(5), QStringLiteral("AR"));
    QCOMPARE(attributesToText(15 | 32), QStringLiteral("ACRF"));

    Athlete a;
    a.setAttributes("ac");
    QCOMPARE(a.attributes, 0);
    a.setAttributes("FA");
    QCOMPARE(a.attributes, 9);
    QCOMPARE(a.attributesText(), QStringLiteral("AF"));
    QVERIFY(a.isAthlete());
    QVERIFY(!a.isCommissaire());
    QVERIFY(a.isContact());
    QVERIFY(a.isResponsibleOrContact());
    a.setAttributes("xCRy");
    QCOMPARE(a.attributes, 6);
    QVERIFY(a.isCommissaire() && a.isResponsibleOrContact() && !a.isContact() && !a.isAthlete());
}

// clear wipes the record's data and name keys, id included, but keeps errorFlags, lastError and
// sql, so these stay readable after the reset.
void TestPerson::clearKeepsBookkeeping()
{
    Athlete a;
    a.setName("Anna Meier");
    a.setFax("0228 1");
    a.birthDate = QDate(1990, 1, 1);
    a.gender = 2;
    a.clubId = 3;
    a.id = 4;
    a.attributes = 1;
    a.uciId = QStringLiteral("10012345678");
    a.validate();
    // Builds the name keys, so the empty-key check after clear shows that clear empties them.
    a.isSame(a);
    a.insertSql();
    a.lastError = 9;
    const quint16 flags = a.errorFlags;
    const QString sql = a.sql;

    a.clear();
    QVERIFY(a.firstName.isEmpty() && a.lastName.isEmpty() && a.fax.isEmpty());
    QVERIFY(a.firstNameKey.isEmpty() && a.lastNameKey.isEmpty());
    QVERIFY(a.birthDate.isNull());
    QCOMPARE(a.gender, 0);
    QCOMPARE(a.clubId, 0);
    QCOMPARE(a.id, 0);
    QCOMPARE(a.attributes, 0);
    QVERIFY(a.uciId.isEmpty());
    QCOMPARE(a.errorFlags, flags);
    QCOMPARE(a.lastError, 9);
    QCOMPARE(a.sql, sql);
}

// Hands the command line and the test class to testsupport::runTest and returns its result as the
// exit code.
int main(int argc, char** argv) { return testsupport::runTest<TestPerson>(argc, argv); }
