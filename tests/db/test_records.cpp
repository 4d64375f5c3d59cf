// Small shared records and services: points texts, address labels, the
// team base record, unique ids and mail links.

#include "logcapture.h"
#include "testmain.h"

#include "db/addressdb.h"
#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "db/pointstext.h"
#include "db/sendmail.h"
#include "db/teamdatabase.h"
#include "db/uniqueid.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QSysInfo>
#include <QTranslator>
#include <QUrl>
#include <memory>

namespace {

// Stands in as the mailto handler in mailLinks, so that sendMail hands its URL to this list and
// opens no mail program.
class MailCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The slot is found by its name "open", which is the name passed to
    // QDesktopServices::setUrlHandler.
    void open(const QUrl& url) { urls << url; }
};

// A translation of the address labels without a translation file.
class LabelTranslator : public QTranslator
{
public:
    // Reports itself as not empty, even though no translation file is loaded.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        // A null string for any other context or text lets Qt fall back to the untranslated source
        // text.
        if (qstrcmp(context, "AddressDB") != 0)
            return QString();
        if (qstrcmp(sourceText, "Vorname:") == 0)
            return QStringLiteral("First name:");
        if (qstrcmp(sourceText, "???") == 0)
            return QStringLiteral("translated ???");
        return QString();
    }
};

// Name, age class, id and league keep their default values, so the rows built with this helper
// differ only in discipline and athletes.
TeamDataBase team(int discipline, QList<int> regulars, QList<int> substitutes = {})
{
    TeamDataBase t;
    t.discipline = discipline;
    t.regulars = regulars;
    t.substitutes = substitutes;
    return t;
}

} // namespace

// Needed so that TeamDataBase can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TeamDataBase)

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void pointsToText_data();
    void pointsToText();
    void pointsFromText_data();
    void pointsFromText();
    void pointsFromTextLimits();

    void addressLabels_data();
    void addressLabels();
    void addressLabelsTranslated();

    void newTeamValidation();
    void teamValidation_data();
    void teamValidation();
    void teamName();
    void teamClearKeepsLastError();
    void teamSame_data();
    void teamSame();
    void teamSimilar_data();
    void teamSimilar();
    void teamEqual();

    void uniqueIdKeepsOrReplaces();
    void uniqueIdForm();

    void mailLinks_data();
    void mailLinks();

private:
    // Binds a fresh settings table with the given decimal separator.
    void useSeparator(char separator);

    // Created on the first call to useSeparator and reused by every later call, so the decimal
    // separator is always set on the same open database.
    std::unique_ptr<GemoDB> m_db;
    std::unique_ptr<GemoProps> m_props;
};

void TestRecords::useSeparator(char separator)
{
    if (!m_db) {
        m_props.reset(new GemoProps);
        m_db.reset(new GemoDB);
        // Opens points.ldb in the test home directory, and m_props is then bound to that database.
        QVERIFY(m_db->open(QDir(testsupport::homePath()).filePath(QStringLiteral("points.ldb")), false));
        QVERIFY(m_props->setDB(m_db.get()));
    }
    // The separator is read back to show that pointsToText will use it.
    QVERIFY(setDecimalSeparator(separator));
    QCOMPARE(decimalSeparator(), separator);
}

void TestRecords::pointsToText_data()
{
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("dot");
    // The value is in hundredths, so 12345 is written as 123 and 45 hundredths, "123,45".
    QTest::newRow("12345") << 12345 << "123,45" << "123.45";
    // Values between minus one and zero keep their sign in front of a leading zero, so -5 becomes
    // "-0,05".
    QTest::newRow("-5") << -5 << "-0,05" << "-0.05";
    QTest::newRow("-99") << -99 << "-0,99" << "-0.99";
    QTest::newRow("-550") << -550 << "-5,50" << "-5.50";
    QTest::newRow("-100") << -100 << "-1,00" << "-1.00";
    QTest::newRow("0") << 0 << "0,00" << "0.00";
    QTest::newRow("7") << 7 << "0,07" << "0.07";
    // 123456789 would read "1234567,89", which is ten characters, so the text is cut to its first
    // nine characters.
    QTest::newRow("cut after nine characters") << 123456789 << "1234567,8" << "1234567.8";
}

void TestRecords::pointsToText()
{
    QFETCH(int, hundredths);
    QFETCH(QString, comma);
    QFETCH(QString, dot);
    useSeparator(',');
    QCOMPARE(QString::fromLatin1(::pointsToText(hundredths)), comma);
    useSeparator('.');
    QCOMPARE(QString::fromLatin1(::pointsToText(hundredths)), dot);
    // Every written text reads back to its value, with either separator.
    if (comma.size() < 9) {
        // The char* form is read with a comma and the QString form with a dot, which shows that
        // both separators are accepted.
        QCOMPARE(::pointsFromText(comma.toLatin1().constData()), hundredths);
        QCOMPARE(::pointsFromText(dot), hundredths);
    }
}

void TestRecords::pointsFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hundredths");
    // A whole number counts as points, so "7" gives 700 hundredths.
    QTest::newRow("7") << "7" << 700;
    QTest::newRow("999,99") << "999,99" << 99999;
    QTest::newRow("12,") << "12," << 1200;
    // A single decimal digit is read as tenths: "12,5" gives 1250, and "12," gives 1200.
    QTest::newRow("12,5") << "12,5" << 1250;
    QTest::newRow("12.05") << "12.05" << 1205;
    QTest::newRow("-5,50") << "-5,50" << -550;
    QTest::newRow("-0,50") << "-0,50" << -50;
    // The whole part stops at the dot and gives 1. The decimals are taken after the comma, 5
    // tenths, so the result is 1.50, that is 150.
    QTest::newRow("comma is the mark") << "1.234,5" << 150;
    // Each decimal place is read on its own. The x in the tenths place counts as 0 and the 5 stays
    // in the hundredths, so the result is 1.05, that is 105.
    QTest::newRow("digits taken independently") << "1,x5" << 105;
    // Text without digits gives 0, and the log check in pointsFromText shows that no message is
    // written for it.
    QTest::newRow("abc") << "abc" << 0;
    // Leading blanks are skipped and the trailing word is ignored.
    QTest::newRow("leading blanks") << "  3,25 Punkte" << 325;
    // 999,99 is accepted and 1000 is refused, but negative values have no such limit: -1500 gives
    // -150000.
    QTest::newRow("no upper bound below zero") << "-1500" << -150000;
}

void TestRecords::pointsFromText()
{
    QFETCH(QString, text);
    QFETCH(int, hundredths);
    LogCapture log;
    QCOMPARE(::pointsFromText(text.toLatin1().constData()), hundredths);
    QCOMPARE(::pointsFromText(text), hundredths);
    QVERIFY(log.lines.isEmpty());
}

void TestRecords::pointsFromTextLimits()
{
    LogCapture log;
    // A null pointer gives 0.
    QCOMPARE(::pointsFromText(static_cast<const char*>(nullptr)), 0);
    QCOMPARE(::pointsFromText("1000"), 0);
    // A value of 1000 or more gives 0 and writes one log line that shows the text and the value
    // read from it.
    QCOMPARE(log.lines, QStringList{QStringLiteral("invalid Punkte: 1000 -> 1000")});
    // The text form reads only the first 15 UTF-8 bytes.
    QCOMPARE(::pointsFromText(QStringLiteral("000000000000012,50")), 1200);
    // All 14 characters lie within the limit, so the decimals are read and the result is 1250.
    QCOMPARE(::pointsFromText(QStringLiteral("00000000012,50")), 1250);
    // A number far below zero stays a negative number, whatever its size.
    QVERIFY(::pointsFromText("-99999999999,99") < 0);
}

void TestRecords::addressLabels_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    const char* const texts[] = {"Anprechpartner:", "Fachwart:", "Str.:", "PLZ:", "Ort:", "Tel.:",
                                 "Fax.:", "Email:", "Starter", "Nachname:", "Vorname:", "geboren:",
                                 "m", "w", "Sportler", "Jahrgang", "Name", "Nation"};
    // Ids 0 to 17 give the German labels in this order.
    for (int i = 0; i < 18; ++i)
        QTest::newRow(qPrintable(QString::number(i))) << i << QString::fromLatin1(texts[i]);
    QTest::newRow("18") << 18 << "???";
    QTest::newRow("-1") << -1 << "???";
    QTest::newRow("1000") << 1000 << "???";
}

void TestRecords::addressLabels()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(AddressDB::text(id), text);
}

void TestRecords::addressLabelsTranslated()
{
    LabelTranslator translator;
    // While it is installed, only the "Vorname:" label has a translation, so id 10 changes and id
    // 9 stays German.
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(AddressDB::text(10), QStringLiteral("First name:"));
    QCOMPARE(AddressDB::text(9), QStringLiteral("Nachname:"));
    QCOMPARE(AddressDB::text(18), QStringLiteral("???"));
    QCOMPARE(AddressDB::text(-1), QStringLiteral("???"));
    // After the translator is removed, id 10 gives its German label again, which shows that the
    // text is looked up on each call.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(AddressDB::text(10), QStringLiteral("Vorname:"));
}

void TestRecords::newTeamValidation()
{
    TeamDataBase t;
    // A new team fails validation with four flags set. Bit 1 goes with the regulars and bit 2 with
    // the name, as the rows in teamValidation_data and teamName show. Bits 4 and 8 are cleared
    // once the discipline and the age class are set below.
    QVERIFY(!t.validate());
    QCOMPARE(t.errorFlags, 1 | 2 | 4 | 8);
    t.regulars = {11, 12};
    t.setName(QStringLiteral("RSV I"));
    t.discipline = 1;
    t.ageClass = 3;
    QVERIFY(t.validate());
    QCOMPARE(t.errorFlags, 0);
}

void TestRecords::teamValidation_data()
{
    QTest::addColumn<QList<int>>("regulars");
    QTest::addColumn<QList<int>>("substitutes");
    QTest::addColumn<int>("flags");
    QTest::newRow("valid") << QList<int>{11, 12} << QList<int>{13} << 0;
    // Bit 0x10 marks substitutes that repeat each other or also appear as regulars. Bit 0x01 marks
    // regulars that are missing or repeated. The last row sets both bits, giving 0x11.
    QTest::newRow("substitute is a regular") << QList<int>{11, 12} << QList<int>{12} << 0x10;
    QTest::newRow("regular twice") << QList<int>{11, 11} << QList<int>{} << 0x01;
    QTest::newRow("substitute twice") << QList<int>{11, 12} << QList<int>{13, 13} << 0x10;
    QTest::newRow("no regulars") << QList<int>{} << QList<int>{13} << 0x01;
    QTest::newRow("both") << QList<int>{1, 1} << QList<int>{1} << 0x11;
}

void TestRecords::teamValidation()
{
    QFETCH(QList<int>, regulars);
    QFETCH(QList<int>, substitutes);
    QFETCH(int, flags);
    TeamDataBase t = team(1, regulars, substitutes);
    t.ageClass = 2;
    t.setName(QStringLiteral("Team"));
    // validate returns true only when no flag is left set.
    QCOMPARE(t.validate(), flags == 0);
    QCOMPARE(t.errorFlags, flags);
}

void TestRecords::teamName()
{
    TeamDataBase t = team(1, {1});
    t.ageClass = 1;
    // setName trims the ends and folds every run of blanks and tabs into one space.
    t.setName(QStringLiteral("  RSV \t  Berlin   II "));
    QCOMPARE(t.name, QStringLiteral("RSV Berlin II"));
    QVERIFY(t.validate());
    // A name made only of blanks becomes empty, and only flag 2 is set.
    t.setName(QStringLiteral("   "));
    QVERIFY(t.name.isEmpty());
    QVERIFY(!t.validate());
    QCOMPARE(t.errorFlags, 2);
}

void TestRecords::teamClearKeepsLastError()
{
    TeamDataBase t = team(2, {1, 2}, {3});
    t.lastError = 9;
    t.id = 5;
    t.ageClass = 4;
    t.league = QStringLiteral("Oberliga");
    t.setName(QStringLiteral("x"));
    // The flags are set by hand after validate so that the checks below show clear resets them to
    // zero.
    t.validate();
    t.errorFlags = 3;
    t.clear();
    // lastError survives clear, while every other field tested here is reset; a new team starts
    // with lastError 0.
    QCOMPARE(t.lastError, 9);
    QCOMPARE(t.id, 0);
    QCOMPARE(t.discipline, 0);
    QCOMPARE(t.ageClass, 0);
    QCOMPARE(t.errorFlags, 0);
    QVERIFY(t.name.isEmpty() && t.league.isEmpty());
    QVERIFY(t.regulars.isEmpty() && t.substitutes.isEmpty());
    QCOMPARE(TeamDataBase().lastError, 0);
}

void TestRecords::teamSame_data()
{
    QTest::addColumn<TeamDataBase>("a");
    QTest::addColumn<TeamDataBase>("b");
    QTest::addColumn<bool>("same");
    // isSame compares the discipline and the regulars and substitutes as sets. The order of
    // athletes, the name, the age class and the id are all ignored.
    QTest::newRow("order ignored") << team(1, {1, 2}) << team(1, {2, 1}) << true;
    QTest::newRow("other discipline") << team(1, {1, 2}) << team(2, {2, 1}) << false;
    QTest::newRow("substitute only on one") << team(1, {1, 2}, {3}) << team(1, {1, 2}) << false;
    QTest::newRow("same substitutes") << team(1, {1, 2}, {3, 4}) << team(1, {2, 1}, {4, 3}) << true;
    QTest::newRow("other substitute") << team(1, {1, 2}, {3}) << team(1, {1, 2}, {4}) << false;
    QTest::newRow("more regulars") << team(1, {1, 2}) << team(1, {1, 2, 3}) << false;
    TeamDataBase named = team(1, {1, 2});
    named.setName(QStringLiteral("A"));
    named.ageClass = 3;
    named.id = 7;
    QTest::newRow("name, age class, id ignored") << named << team(1, {1, 2}) << true;
}

void TestRecords::teamSame()
{
    QFETCH(TeamDataBase, a);
    QFETCH(TeamDataBase, b);
    QFETCH(bool, same);
    QCOMPARE(a.isSame(b), same);
}

void TestRecords::teamSimilar_data()
{
    QTest::addColumn<TeamDataBase>("a");
    QTest::addColumn<TeamDataBase>("b");
    QTest::addColumn<bool>("similar");
    // These rows show that a substitute can stand in for a missing regular. They also show that
    // the check is not symmetric: a repeated athlete on the calling side matches, but on the other
    // side it does not.
    QTest::newRow("one of three differs") << team(1, {1, 2, 3}) << team(1, {1, 2, 4}) << false;
    QTest::newRow("substitute fills the gap") << team(1, {1, 2, 3}, {4}) << team(1, {1, 2, 4}) << true;
    QTest::newRow("regular is other's substitute") << team(1, {1, 2}) << team(1, {1}, {2}) << true;
    QTest::newRow("other discipline") << team(1, {1, 2}) << team(2, {1, 2}) << false;
    // Two teams without regulars in the same discipline count as similar.
    QTest::newRow("no regulars at all") << team(3, {}) << team(3, {}) << true;
    QTest::newRow("larger team counts") << team(1, {1, 2}) << team(1, {1, 2, 3}) << false;
    QTest::newRow("repeated athlete, this way") << team(1, {1, 1}) << team(1, {1, 2}) << true;
    QTest::newRow("repeated athlete, other way") << team(1, {1, 2}) << team(1, {1, 1}) << false;
}

void TestRecords::teamSimilar()
{
    QFETCH(TeamDataBase, a);
    QFETCH(TeamDataBase, b);
    QFETCH(bool, similar);
    QCOMPARE(a.isSimilar(b), similar);
}

void TestRecords::teamEqual()
{
    TeamDataBase a = team(1, {1, 2}, {3});
    a.setName(QStringLiteral("A"));
    a.league = QStringLiteral("L");
    a.ageClass = 2;
    a.id = 4;
    TeamDataBase b = a;
    // isEqual also depends on the order of the regulars, the league and the id; operator!= gives
    // the opposite answer.
    QVERIFY(a.isEqual(b));
    QVERIFY(!(a != b));
    b.regulars = {2, 1};
    QVERIFY(!a.isEqual(b));
    QVERIFY(a != b);
    QVERIFY(a.isSame(b));
    b = a;
    b.league = QStringLiteral("M");
    QVERIFY(a != b);
    b = a;
    b.id = 5;
    QVERIFY(a != b);
    // contains finds both regulars and substitutes.
    QVERIFY(a.contains(3) && a.contains(1) && !a.contains(4));
    // A copy is independent of its original.
    b = a;
    // Adding an athlete to the copy leaves the original's list unchanged.
    b.regulars << 9;
    QCOMPARE(a.regulars, QList<int>({1, 2}));
}

void TestRecords::uniqueIdKeepsOrReplaces()
{
    const QString nine = QStringLiteral("123456789");
    // A nine-character text is replaced by a generated id of at least ten characters, and an empty
    // text is replaced as well. A text of ten characters is kept unchanged, even with quotes and
    // semicolons in it.
    const UniqueId replaced(nine);
    QVERIFY(replaced.toString() != nine);
    QVERIFY(replaced.toString().size() >= 10);
    QVERIFY(UniqueId(QString()).toString().size() >= 10);
    const QString ten = QStringLiteral("; DROP ' x");
    QCOMPARE(UniqueId(ten).toString(), ten);
}

void TestRecords::uniqueIdForm()
{
    // Ids made just before (several in one millisecond take the following
    // ones) must lie in the past, so that this one carries the clock time.
    const QString earlier = UniqueId::create();
    // The time part of an id is the hex text after its last dot.
    const qint64 earlierMs = earlier.mid(earlier.lastIndexOf(QLatin1Char('.')) + 1).toLongLong(nullptr, 16);
    // QTRY_VERIFY polls until the clock is past the earlier id's time, so that the next id cannot
    // take a following value instead of the clock time.
    QTRY_VERIFY(QDateTime::currentDateTimeUtc().toMSecsSinceEpoch() > earlierMs);
    const qint64 before = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
    const QString id = UniqueId::create();
    const qint64 after = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
    // The expected form is the host name, a dot, then the creation time in milliseconds as
    // upper-case hex without leading zeros.
    const QString prefix = QSysInfo::machineHostName() + QLatin1Char('.');
    QVERIFY2(id.startsWith(prefix), qPrintable(id));
    const QString hex = id.mid(prefix.size());
    QCOMPARE(hex, hex.toUpper());
    QVERIFY(!hex.startsWith(QLatin1Char('0')));
    bool ok = false;
    const qint64 ms = hex.toLongLong(&ok, 16);
    QVERIFY(ok);
    QVERIFY(ms >= before && ms <= after);
    // Two ids created one after the other must differ.
    QVERIFY(UniqueId::create() != id);
}

void TestRecords::mailLinks_data()
{
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("attachments");
    QTest::addColumn<QString>("link");
    // "&" in the subject becomes "+", spaces are kept as they are, and an empty body still writes
    // "body=".
    QTest::newRow("two recipients, Q&A")
        << QStringList{"a@example.org", "b@example.org"} << "Q&A" << "" << QStringList()
        << "mailto:a@example.org,b@example.org?subject=Q+A&body=";
    // Double quotes in the body become single quotes, and each attachment follows the body as its
    // own attach parameter, in the given order.
    QTest::newRow("attachments after the body")
        << QStringList{"a@example.org"} << "Spielplan" << "Hallo \"Team\" & Co"
        << QStringList{"/tmp/a.xml", "/tmp/b c.pdf"}
        << "mailto:a@example.org?subject=Spielplan&body=Hallo 'Team' + Co"
           "&attach=/tmp/a.xml&attach=/tmp/b c.pdf";
    QTest::newRow("no recipients") << QStringList() << "x" << "y" << QStringList()
                                   << "mailto:?subject=x&body=y";
    // A name, path or address cannot end its value or add parameters.
    QTest::newRow("specials encoded")
        << QStringList{"a@example.org?cc=x@example.org", "b,c@example.org"} << "50% #1?"
        << "a&b" << QStringList{"/tmp/x&attach=y.xml"}
        << "mailto:a@example.org%3Fcc=x@example.org,b%2Cc@example.org?subject=50%25 %231%3F"
           "&body=a+b&attach=/tmp/x%26attach=y.xml";
}

void TestRecords::mailLinks()
{
    QFETCH(QStringList, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QStringList, attachments);
    QFETCH(QString, link);
    QCOMPARE(mailLink(to, subject, body, attachments), link);

    MailCatcher catcher;
    // The handler is removed right after sendMail, so later tests get the normal mailto handling
    // again.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    LogCapture log;
    sendMail(to, subject, body, attachments);
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(catcher.urls.size(), 1);
    // Tolerant mode lets the expected text, with its unencoded spaces, be parsed into the same URL
    // that sendMail passed on. The log must also contain the link text.
    QCOMPARE(catcher.urls.first(), QUrl(link, QUrl::TolerantMode));
    QCOMPARE(catcher.urls.first().scheme(), QStringLiteral("mailto"));
    QVERIFY(log.contains(link));
}

int main(int argc, char** argv) { return testsupport::runTest<TestRecords>(argc, argv); }
#include "test_records.moc"
