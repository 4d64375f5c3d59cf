/*
 * Tests merge, which brings another record's values into this one. Without overwrite it fills only
 * empty fields and appends one HTML line per conflict to an optional report; with overwrite it
 * takes the other's non-empty values and reports nothing. The return value tells whether the
 * target changed. Records that are not similar, or athletes of different clubs, are left
 * untouched. sample builds a fully filled athlete so each case varies one field from it, and line
 * builds the expected report line.
 */
#include "test_person.h"

#include "db/athlete.h"

#include <QLocale>

namespace {

// Every merged field is filled and clubId is 3, so when one of two samples is varied in a single
// field, the merge result depends on that field alone.
Athlete sample()
{
    Athlete a;
    a.setName("Anna Meier");
    a.clubId = 3;
    a.birthDate = QDate(1990, 3, 3);
    a.gender = 2;
    a.setPostcode("53111");
    a.setCity("Bonn");
    a.setStreet("Hauptstr. 1");
    a.setPhone("0228 1");
    a.setFax("0228 2");
    a.setEmail("anna@example.org");
    a.setNation("GER");
    a.setLanguage("de");
    a.setEmergencyContact("Paul");
    a.setEmergencyPhone("0170 1");
    a.uciId = QStringLiteral("10012345678");
    a.attributes = 1;
    return a;
}

// Expected report line: bold label, two blanks, own value, arrow, other value, then a <br> and a
// newline. The values are inserted as given, so the escape test passes already escaped text.
QString line(const QString& label, const QString& mine, const QString& theirs)
{
    return QStringLiteral("<b>%1</b>  %2 --> %3<br>\n").arg(label, mine, theirs);
}

} // namespace

// An empty target with the same name and club takes every field of the sample in both modes;
// nothing conflicts, so no line is written and the text already in the report stays, which shows
// that merge appends.
void TestPerson::mergeIntoEmptyRecord()
{
    for (bool overwrite : {false, true}) {
        Athlete target;
        target.setName("Anna Meier");
        target.clubId = 3;
        target.id = 17;
        const Athlete other = sample();
        QString report = QStringLiteral("heading\n");
        QVERIFY(target.merge(other, overwrite, &report));
        QCOMPARE(report, QStringLiteral("heading\n"));
        Athlete expected = other;
        expected.id = 17; // never taken over
        QVERIFY2(target.isEqual(expected), overwrite ? "overwrite" : "fill");
    }
}

// Index into the field table of mergeTextField, paired with the label the report prints; the
// labels are compared character for character, so a changed label must be changed here too.
void TestPerson::mergeTextField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("label");
    QTest::newRow("postcode") << 0 << "PLZ:";
    QTest::newRow("city") << 1 << "Ort:";
    QTest::newRow("street") << 2 << "Str.:";
    QTest::newRow("phone") << 3 << "Tel.:";
    QTest::newRow("fax") << 4 << "Fax.:";
    QTest::newRow("email") << 5 << "Email:";
    QTest::newRow("nation") << 6 << "Nation";
    QTest::newRow("language") << 7 << "Sprache:";
    QTest::newRow("emergency contact") << 8 << "Notfall:";
    QTest::newRow("emergency phone") << 9 << "Notfall Tel,:";
    QTest::newRow("first name") << 10 << "Vorname:";
    QTest::newRow("last name") << 11 << "Nachname:";
}

void TestPerson::mergeTextField()
{
    QFETCH(int, field);
    QFETCH(QString, label);
    // Turns the row's index into a reference to the field, so one body can set and read any of the
    // twelve text fields; the order must match the rows of mergeTextField_data.
    auto fieldOf = [field](Person& p) -> QString& {
        QString* fields[] = {&p.postcode, &p.city, &p.street, &p.phone, &p.fax, &p.email,
                             &p.nation, &p.language, &p.emergencyContact, &p.emergencyPhone,
                             &p.firstName, &p.lastName};
        return *fields[field];
    };
    // Names that stay similar: one is a part of the other.
    const QString mine = field >= 10 ? QStringLiteral("Anna") : QStringLiteral("Bonn");
    const QString theirs = field >= 10 ? QStringLiteral("Annabell") : QStringLiteral("Köln");
    Athlete a = sample();
    Athlete b = sample();
    if (field == 11) {
        a.firstName = b.firstName = QStringLiteral("Paula");
        a.firstNameKey.clear();
        b.firstNameKey.clear();
    }
    fieldOf(a) = mine;
    fieldOf(b) = theirs;

    // Fill mode keeps the own value, writes exactly one line and returns false because nothing
    // changed.
    Athlete kept = a;
    QString report;
    QVERIFY(!kept.merge(b, false, &report));
    QCOMPARE(fieldOf(kept), mine);
    QCOMPARE(report, line(label, mine, theirs));

    // Overwrite takes the other value, returns true and writes nothing.
    Athlete taken = a;
    report.clear();
    QVERIFY(taken.merge(b, true, &report));
    QCOMPARE(fieldOf(taken), theirs);
    QVERIFY(report.isEmpty());
}

// A birth date of 1 January counts as only the year being known, so the other full date replaces
// it even without overwrite and is not reported; a real conflicting date is kept and reported in
// fill mode and taken with overwrite.
void TestPerson::mergeBirthDate_data()
{
    QTest::addColumn<QDate>("mine");
    QTest::addColumn<QDate>("theirs");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QDate>("result");
    QTest::addColumn<bool>("reported");
    const QDate jan1(1990, 1, 1), june(1990, 6, 15), march(1990, 3, 3);
    QTest::newRow("only the year known, fill") << jan1 << june << false << june << false;
    QTest::newRow("only the year known, overwrite") << jan1 << june << true << june << false;
    QTest::newRow("full date, fill") << march << june << false << march << true;
    QTest::newRow("full date, overwrite") << march << june << true << june << false;
    QTest::newRow("none yet") << QDate() << june << false << june << false;
    QTest::newRow("other has none") << march << QDate() << true << march << false;
    QTest::newRow("equal") << march << march << false << march << false;
}

void TestPerson::mergeBirthDate()
{
    QFETCH(QDate, mine);
    QFETCH(QDate, theirs);
    QFETCH(bool, overwrite);
    QFETCH(QDate, result);
    QFETCH(bool, reported);
    Person a = sample();
    Person b = sample();
    a.birthDate = mine;
    b.birthDate = theirs;
    QString report;
    // merge returns true exactly when the date ends up different, e.g. "none yet" goes from null
    // to 15.06.1990.
    QCOMPARE(a.merge(b, overwrite, &report), result != mine);
    QCOMPARE(a.birthDate, result);
    // The report prints dates in the system locale's short format, so the expected line is built
    // the same way rather than as fixed text.
    const QLocale locale = QLocale::system();
    QCOMPARE(report, reported ? line(QStringLiteral("geboren:"),
                                     locale.toString(mine, QLocale::ShortFormat),
                                     locale.toString(theirs, QLocale::ShortFormat))
                              : QString());
}

// A record whose other fields are empty changes nothing in either mode: an empty text value is
// neither taken nor reported. UCI id and roles are copied because those fields merge differently
// from text.
void TestPerson::mergeKeepsOwnValueWhenOtherHasNone()
{
    for (bool overwrite : {false, true}) {
        Athlete a = sample();
        Athlete b;
        b.setName("Anna Meier");
        b.clubId = 3;
        b.uciId = a.uciId;
        b.attributes = a.attributes;
        QString report;
        QVERIFY(!a.merge(b, overwrite, &report));
        QVERIFY(report.isEmpty());
        QVERIFY(a.isEqual(sample()));
    }
}

// Gender conflicts are reported as letters, here 2 as "w" and 1 as "m"; a gender of 0 counts as
// unknown and is filled without a report line.
void TestPerson::mergeGender()
{
    Person a = sample(); // w
    Person b = sample();
    b.gender = 1;
    QString report;
    QVERIFY(!a.merge(b, false, &report));
    QCOMPARE(a.gender, 2);
    QCOMPARE(report, line(QStringLiteral("Geschlecht"), QStringLiteral("w"), QStringLiteral("m")));
    QVERIFY(a.merge(b, true, &report));
    QCOMPARE(a.gender, 1);

    Person none = sample();
    none.gender = 0;
    report.clear();
    QVERIFY(none.merge(b, false, &report));
    QCOMPARE(none.gender, 1);
    QVERIFY(report.isEmpty());
}

// Roles are reported as numbers, and overwrite adds the other's bits to the own: 1 | 2 = 3. A
// record with no role takes the other's roles in fill mode.
void TestPerson::mergeRoles()
{
    Athlete a = sample();
    Athlete b = sample();
    b.attributes = 2;
    QString report;
    QVERIFY(!a.merge(b, false, &report));
    QCOMPARE(a.attributes, 1);
    QCOMPARE(report, QStringLiteral("<b>Eigenschaften:</b>  1 --> 2<br>\n"));

    report.clear();
    QVERIFY(a.merge(b, true, &report));
    QCOMPARE(a.attributes, 3); // a role is never removed
    QVERIFY(report.isEmpty());

    Athlete noRole = sample();
    noRole.attributes = 0;
    // A null report pointer is accepted; the return value still tells whether anything changed.
    QVERIFY(noRole.merge(b, false, nullptr));
    QCOMPARE(noRole.attributes, 2);
}

void TestPerson::mergeUciId()
{
    // A conflicting id is kept and reported in fill mode, while an empty own id is filled from the
    // other.
    Athlete a = sample();
    Athlete b = sample();
    b.uciId = QStringLiteral("10099999999");
    QString report;
    QVERIFY(!a.merge(b, false, &report));
    QCOMPARE(a.uciId.text(), QStringLiteral("10012345678"));
    QCOMPARE(report, QStringLiteral("<b>UCI-ID:</b>  10012345678 --> 10099999999<br>\n"));

    Athlete empty = sample();
    empty.uciId = QString();
    QVERIFY(empty.merge(b, false, nullptr));
    QCOMPARE(empty.uciId.text(), QStringLiteral("10099999999"));

    // Overwriting takes the other's UCI id even when it is empty; without
    // overwriting the difference is reported.
    Athlete none = sample();
    none.uciId = QString();
    Athlete kept = sample();
    report.clear();
    QVERIFY(!kept.merge(none, false, &report));
    QCOMPARE(report, QStringLiteral("<b>UCI-ID:</b>  10012345678 --> <br>\n"));
    QVERIFY(kept.merge(none, true, nullptr));
    QVERIFY(kept.uciId.isEmpty());
}

// Another club, another birth year and another last name each make merge refuse in both modes: it
// returns false, appends nothing to the report and leaves the record as it was. The different city
// in the first two cases would otherwise be reported or taken.
void TestPerson::mergeOfDifferentPersons()
{
    Athlete a = sample();
    const Athlete before = a;
    Athlete otherClub = sample();
    otherClub.clubId = 4;
    otherClub.setCity("Köln");
    Athlete otherYear = sample();
    otherYear.birthDate = QDate(1991, 3, 3);
    otherYear.setCity("Köln");
    Athlete otherName = sample();
    otherName.setLastName("Schulz");
    for (const Athlete* other : {&otherClub, &otherYear, &otherName}) {
        for (bool overwrite : {false, true}) {
            QString report = QStringLiteral("x");
            QVERIFY(!a.merge(*other, overwrite, &report));
            QCOMPARE(report, QStringLiteral("x"));
            QVERIFY(a.isEqual(before));
        }
    }
    // The person merge alone does not look at the club.
    Person p = sample();
    QVERIFY(p.merge(otherClub, true, nullptr));
    QCOMPARE(p.city, QStringLiteral("Köln"));
}

// The report pointer decides only whether lines are written: both targets end equal and return the
// same result. Five conflicts are counted, for city, birth date, gender, roles and UCI id.
void TestPerson::mergeWithoutReport()
{
    Athlete withReport = sample();
    Athlete without = sample();
    Athlete other = sample();
    other.setCity("Köln");
    other.birthDate = QDate(1990, 7, 7);
    other.gender = 1;
    other.attributes = 4;
    other.uciId = QStringLiteral("10099999999");
    QString report;
    QCOMPARE(withReport.merge(other, false, &report), without.merge(other, false, nullptr));
    QVERIFY(withReport.isEqual(without));
    QCOMPARE(report.count(QStringLiteral("<br>\n")), 5);
}

// Values from the records are HTML-escaped in the report, with <, > and & turned into entities,
// while the label keeps its own <b> markup, so record text adds no tags.
void TestPerson::mergeReportEscapesOutsideText()
{
    Athlete a = sample();
    Athlete b = sample();
    b.setCity("<img src=x>&Co");
    b.setEmergencyContact("<b>Max</b>");
    QString report;
    a.merge(b, false, &report);
    QVERIFY2(report.contains(line(QStringLiteral("Ort:"), QStringLiteral("Bonn"),
                                  QStringLiteral("&lt;img src=x&gt;&amp;Co"))),
             qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("<b>Notfall:</b>  Paul --> &lt;b&gt;Max&lt;/b&gt;<br>\n")));
    QVERIFY(!report.contains(QStringLiteral("<img")));
}

// With overwrite merge sets the new first name and must renew the cached keys: isSame built them
// for the old name, and without renewal the new name would still compare as the old one.
void TestPerson::mergeRenewsNameKeys()
{
    Athlete a = sample();
    Athlete b = sample();
    b.setFirstName("Anna-Lena");
    Athlete probe = sample();
    probe.setFirstName("anna lena");
    QVERIFY(!a.isSame(probe)); // builds a's keys for "Anna"
    QVERIFY(a.merge(b, true, nullptr));
    QCOMPARE(a.firstName, QStringLiteral("Anna-Lena"));
    QVERIFY(a.isSame(probe));
}
