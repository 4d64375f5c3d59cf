// Text, code, date and image helpers shared by every subsystem.

#include "dialoganswerer.h"
#include "logcapture.h"
#include "testmain.h"

#include "db/textformat.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <climits>
#include <cstring>

// Each slot group tests one helper family, mostly as data-driven pairs where the _data slot
// supplies rows and the matching slot fetches and compares them.
class TestTextFormat : public QObject
{
    Q_OBJECT
private slots:
    void oneCharacterCodes();
    void categoryKeys_data();
    void categoryKeys();
    void disciplineOfExercise_data();
    void disciplineOfExercise();

    void secondsToText_data();
    void secondsToText();
    void textToInt_data();
    void textToInt();

    void decodeText_data();
    void decodeText();
    void decodeTextStopsAtLengthAndZero();
    void toCharBuffer();

    void sqlSafe_data();
    void sqlSafe();
    void sqlLiteralDoublesQuotes();

    void ensureSuffix_data();
    void ensureSuffix();

    void compressedBase64Form();
    void compressedBase64RoundTrip_data();
    void compressedBase64RoundTrip();
    void damagedBase64GivesEmpty();
    void compressedBase64Bounded();
    void base64AsTheToolkitUndoesIt_data();
    void base64AsTheToolkitUndoesIt();

    void dateFromText_data();
    void dateFromText();
    void storageFormOfDates_data();
    void storageFormOfDates();
    void timeToDateTruncatesWithinTheDay();
    void dateTextToTimeMatchesStorageForm();
    void makeTimeOwnCalendar();

    void fuzzyMatch_data();
    void fuzzyMatch();
    void fuzzyMatchRefusesWithoutLogging();

    void showMessageBox();
};

void TestTextFormat::oneCharacterCodes()
{
    // Codes 1 to 7 map to the digits '1' to '7' both ways, for age classes and disciplines alike.
    for (int code = 1; code <= 7; ++code) {
        const char c = char('0' + code);
        QCOMPARE(ageClassFromChar(c), code);
        QCOMPARE(disciplineFromChar(c), code);
        QCOMPARE(ageClassToChar(code), c);
        QCOMPARE(disciplineToChar(code), c);
    }
    // Any character outside '1'..'7', including '0', reads back as code 0.
    for (char c : {'0', '8', 'a', ' '}) {
        QCOMPARE(ageClassFromChar(c), 0);
        QCOMPARE(disciplineFromChar(c), 0);
    }
    // Out-of-range codes, negative ones included, all write as '0' rather than as some other
    // character.
    for (int code : {0, 8, -1, 100}) {
        QCOMPARE(ageClassToChar(code), '0');
        QCOMPARE(disciplineToChar(code), '0');
    }
    // Reading accepts either letter case, but writing always gives the lower-case letter, so 'M'
    // read and written back becomes 'm'.
    QCOMPARE(genderFromChar('M'), 1);
    QCOMPARE(genderFromChar('m'), 1);
    QCOMPARE(genderFromChar('W'), 2);
    QCOMPARE(genderFromChar('w'), 2);
    QCOMPARE(genderFromChar('x'), 0);
    QCOMPARE(genderToChar(1), 'm');
    QCOMPARE(genderToChar(2), 'w');
    // Unknown gender codes, 0 included, write as '?'.
    QCOMPARE(genderToChar(0), '?');
    QCOMPARE(genderToChar(3), '?');
}

void TestTextFormat::categoryKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("gender");
    QTest::addColumn<int>("ageClass");
    QTest::addColumn<bool>("valid");
    // The expected values fit discipline*24 + gender*8 + ageClass: 3*24 + 2*8 + 7 = 95, and 1,1,1
    // gives 33.
    QTest::newRow("3,2,7") << categoryKey(3, 2, 7) << 3 << 2 << 7 << true;
    QTest::newRow("95") << 95 << 3 << 2 << 7 << true;
    QTest::newRow("1,1,1") << categoryKey(1, 1, 1) << 1 << 1 << 1 << true;
    QTest::newRow("7,2,7") << categoryKey(7, 2, 7) << 7 << 2 << 7 << true;
    // Key 24 splits into discipline 1 with gender and age class 0, and is refused; the outputs are
    // still written, so the rows also fix what a refused split leaves in them.
    QTest::newRow("24") << 24 << 1 << 0 << 0 << false;
    QTest::newRow("0") << 0 << 0 << 0 << 0 << false;
    // 8*24 + 8 + 1 = 201 is refused, with discipline expected as 0 while gender and age class
    // still come out as 1.
    QTest::newRow("too big") << 8 * 24 + 8 + 1 << 0 << 1 << 1 << false;
}

void TestTextFormat::categoryKeys()
{
    QFETCH(int, key);
    QFETCH(int, discipline);
    QFETCH(int, gender);
    QFETCH(int, ageClass);
    QFETCH(bool, valid);
    QCOMPARE(categoryKey(3, 2, 7), 95);
    // Outputs start at -1, so each comparison proves splitCategoryKey wrote the value, valid or
    // not.
    int d = -1, g = -1, a = -1;
    QCOMPARE(splitCategoryKey(&d, &g, &a, key), valid);
    QCOMPARE(d, discipline);
    QCOMPARE(g, gender);
    QCOMPARE(a, ageClass);
}

void TestTextFormat::disciplineOfExercise_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("discipline");
    // The first digit of a four-digit number gives the discipline: 3105 gives 3, while three-digit
    // numbers, 8000, text and negative numbers all give 0.
    QTest::newRow("3105") << "3105" << 3;
    QTest::newRow("999") << "999" << 0;
    QTest::newRow("7999") << "7999" << 7;
    QTest::newRow("8000") << "8000" << 0;
    QTest::newRow("text") << "abc" << 0;
    QTest::newRow("negative") << "-2000" << 0;
}

void TestTextFormat::disciplineOfExercise()
{
    QFETCH(QString, number);
    QFETCH(int, discipline);
    QCOMPARE(::disciplineOfExercise(number.toLatin1().constData()), discipline);
    QCOMPARE(::disciplineOfExercise(number), discipline);
    // A null C string is handled and gives 0.
    QCOMPARE(::disciplineOfExercise(static_cast<const char*>(nullptr)), 0);
}

void TestTextFormat::secondsToText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Zero and negative seconds give an empty text; otherwise it is minutes, a colon and two-digit
    // seconds, with minutes not wrapped into hours: 6000 gives 100:00.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("-3") << -3 << "";
    QTest::newRow("60") << 60 << "1:00";
    QTest::newRow("125") << 125 << "2:05";
    QTest::newRow("3599") << 3599 << "59:59";
    QTest::newRow("6000") << 6000 << "100:00";
    // The buffer holds nine characters; longer texts are cut, never overrun.
    QTest::newRow("INT_MAX") << INT_MAX << "35791394:";
}

void TestTextFormat::secondsToText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    // For INT_MAX, 2147483647 s is 35791394 min and 7 s, so the full text 35791394:07 is cut to
    // its first nine characters, 35791394:.
    QCOMPARE(QString::fromLatin1(::secondsToText(seconds)), text);
}

void TestTextFormat::textToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    // Leading blanks and tabs are skipped, one sign is read, and reading stops at the first
    // non-digit, so " \t -17abc" gives -17 and "12,5" gives 12.
    QTest::newRow("leading blanks, sign, tail") << " \t -17abc" << -17;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("decimal") << "12,5" << 12;
    // Too many digits clamp to INT_MAX or INT_MIN rather than wrapping.
    QTest::newRow("overflow stays in range") << "99999999999999" << INT_MAX;
    QTest::newRow("underflow stays in range") << "-99999999999999" << INT_MIN;
}

void TestTextFormat::textToInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(::textToInt(text), value);
    // Both the QString and the C-string overloads must agree on every row.
    QCOMPARE(::textToInt(text.toUtf8().constData()), value);
}

void TestTextFormat::decodeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Text that is valid UTF-8 throughout is read as UTF-8; anything else is read byte by byte as
    // ISO-8859-1.
    QTest::newRow("utf-8 umlaut") << QByteArray("\xC3\xA4") << QStringLiteral("\u00E4");
    QTest::newRow("latin-1 umlaut") << QByteArray("\xE4") << QStringLiteral("\u00E4");
    // A lone lead byte with nothing after it is not valid UTF-8, so it becomes U+00C3.
    QTest::newRow("incomplete sequence at end") << QByteArray("\xC3") << QStringLiteral("\u00C3");
    // One invalid byte sends the whole buffer to ISO-8859-1, so the valid UTF-8 pair at the start
    // also becomes two characters.
    QTest::newRow("mixed falls back as a whole")
        << QByteArray("\xC3\xA4 \xE4") << QStringLiteral("\u00C3\u00A4 \u00E4");
    QTest::newRow("ascii") << QByteArray("M\xC3\xBCller") << QStringLiteral("M\u00FCller");
    // Empty input gives a null QString, matching the default-constructed expectation.
    QTest::newRow("empty") << QByteArray("") << QString();
}

void TestTextFormat::decodeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The output starts filled, so the comparison shows decodeText replaces the content instead of
    // appending to it.
    QString out = QStringLiteral("old content");
    QCOMPARE(::decodeText(out, bytes.constData()), text);
    QCOMPARE(out, text);
    QCOMPARE(::decodeText(bytes), text);
}

void TestTextFormat::decodeTextStopsAtLengthAndZero()
{
    QString out = QStringLiteral("old");
    QVERIFY(::decodeText(out, nullptr).isEmpty());
    const char bytes[] = "abc\0def";
    // The limit is 7, but the zero byte at index 3 ends the text first.
    QCOMPARE(::decodeText(out, bytes, 7), QStringLiteral("abc"));
    QCOMPARE(::decodeText(out, bytes, 2), QStringLiteral("ab"));
    QVERIFY(::decodeText(out, bytes, 0).isEmpty());
    // A limit that cuts a UTF-8 sequence leaves an incomplete one: ISO-8859-1.
    QCOMPARE(::decodeText(out, "x\xC3\xA4", 2), QStringLiteral("x\u00C3"));
}

void TestTextFormat::toCharBuffer()
{
    char buffer[8];
    std::memset(buffer, 'Z', sizeof buffer);
    // With size 4 at most three bytes are copied and then terminated, and the return value is the
    // buffer passed in.
    QCOMPARE(::toCharBuffer(buffer, QStringLiteral("abcdefghij"), 4), buffer);
    QCOMPARE(QByteArray(buffer), QByteArray("abc"));
    // The byte after the terminator keeps its 'Z' fill, so nothing past size is written.
    QCOMPARE(buffer[4], 'Z');
    // The text is written as UTF-8, so "äb" takes three bytes.
    QCOMPARE(QByteArray(::toCharBuffer(buffer, QStringLiteral("\u00E4b"), 8)), QByteArray("\xC3\xA4" "b"));
    // A null buffer gives back null.
    QCOMPARE(::toCharBuffer(nullptr, QStringLiteral("abc"), 4), static_cast<char*>(nullptr));
}

void TestTextFormat::sqlSafe_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    // Double quote becomes single quote, backslash becomes slash, & becomes + and ; becomes a
    // comma; other characters, apostrophes included, are kept.
    QTest::newRow("all four") << "a\"b\\c&d;e" << "a'b/c+d,e";
    QTest::newRow("untouched") << "Müller's Club" << "Müller's Club";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("injection") << "x\"; DROP TABLE t; --" << "x', DROP TABLE t, --";
}

void TestTextFormat::sqlSafe()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(::sqlSafe(text), safe);
    // Whatever the input, no double quote or semicolon survives.
    QVERIFY(!::sqlSafe(text).contains(QLatin1Char('"')));
    QVERIFY(!::sqlSafe(text).contains(QLatin1Char(';')));
}

void TestTextFormat::sqlLiteralDoublesQuotes()
{
    // The text is wrapped in single quotes with each inner single quote doubled; double quotes and
    // semicolons stay untouched.
    QCOMPARE(sqlLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // A null string still gives the empty literal ''.
    QCOMPARE(sqlLiteral(QString()), QStringLiteral("''"));
    QCOMPARE(sqlLiteral(QStringLiteral("a\"b;c")), QStringLiteral("'a\"b;c'"));
}

void TestTextFormat::ensureSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    // An ending that already matches the suffix in any letter case is kept; otherwise a dot and
    // the suffix are appended, even after a trailing dot or a longer suffix.
    QTest::newRow("other case kept") << "liste.CSV" << "liste.CSV";
    QTest::newRow("same case kept") << "liste.csv" << "liste.csv";
    QTest::newRow("no suffix") << "liste" << "liste.csv";
    QTest::newRow("suffix not last") << "liste.csv.bak" << "liste.csv.bak.csv";
    QTest::newRow("longer suffix") << "liste.csvx" << "liste.csvx.csv";
    // A name that is only the suffix is kept as it stands.
    QTest::newRow("name is the suffix") << "csv" << "csv";
    QTest::newRow("ends with dot") << "liste." << "liste..csv";
}

void TestTextFormat::ensureSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, result);
    ::ensureSuffix(name, QStringLiteral("csv"));
    QCOMPARE(name, result);
}

void TestTextFormat::compressedBase64Form()
{
    const QByteArray data("Hello, Hello, Hello, Hello!");
    const QString text = compressToBase64(data);
    QVERIFY(!text.contains(QLatin1Char('\n')));
    const QByteArray packed = QByteArray::fromBase64(text.toLatin1());
    QCOMPARE(packed.toBase64(), text.toLatin1()); // standard Base64 with its fill characters
    QVERIFY(packed.size() > 6);
    // 4-byte big-endian length of the plain data, then a zlib stream.
    QCOMPARE(uchar(packed.at(0)), uchar(0));
    QCOMPARE(uchar(packed.at(1)), uchar(0));
    QCOMPARE(uchar(packed.at(2)), uchar(0));
    // The text is 27 bytes, under 256, so only the fourth length byte is non-zero and equals 27.
    QCOMPARE(int(uchar(packed.at(3))), data.size());
    QCOMPARE(uchar(packed.at(4)) & 0x0F, 8); // deflate
    // The two zlib header bytes, read as one big-endian number, must be a multiple of 31.
    QCOMPARE((uchar(packed.at(4)) * 256 + uchar(packed.at(5))) % 31, 0);
}

void TestTextFormat::compressedBase64RoundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QByteArray binary;
    for (int i = 0; i < 5000; ++i)
        binary.append(char(i * 7 % 256));
    QTest::newRow("binary with zeros") << binary;
    QTest::newRow("one byte") << QByteArray("x");
    QTest::newRow("png signature") << QByteArray("\x89PNG\r\n\x1a\n", 8);
}

void TestTextFormat::compressedBase64RoundTrip()
{
    QFETCH(QByteArray, data);
    // The bound equals the data size, so each round trip also checks that unpacking at exactly the
    // bound succeeds.
    QCOMPARE(uncompressFromBase64(compressToBase64(data), data.size()), data);
}

void TestTextFormat::damagedBase64GivesEmpty()
{
    const qint64 bound = 1 << 20;
    QVERIFY(uncompressFromBase64(QString(), bound).isEmpty());
    // "AA==" decodes to one byte, fewer than the four-byte length, so the result is empty.
    QVERIFY(uncompressFromBase64(QStringLiteral("AA=="), bound).isEmpty());
    QString text = compressToBase64(QByteArray(200, 'a'));
    // Replacing the last eight Base64 characters damages the end of the compressed stream while
    // its length prefix stays intact.
    text.chop(8);
    text += QStringLiteral("AAAAAAAA");
    QVERIFY(uncompressFromBase64(text, bound).isEmpty());
    // A damaged length field claiming almost 2 GiB.
    const QByteArray huge = QByteArray::fromHex("7FFFFFF0") + qCompress(QByteArray("abc")).mid(4);
    // The stated length is far above the 1 MiB bound, so the value is refused and empty comes
    // back.
    QVERIFY(uncompressFromBase64(QString::fromLatin1(huge.toBase64()), bound).isEmpty());
}

void TestTextFormat::compressedBase64Bounded()
{
    // Exactly at the bound it unpacks, one byte beyond it does not.
    const QByteArray atBound(4096, 'x');
    QCOMPARE(uncompressFromBase64(compressToBase64(atBound), 4096), atBound);
    QVERIFY(uncompressFromBase64(compressToBase64(atBound + 'x'), 4096).isEmpty());
    // 128 kB of stored text that state 16 bytes and inflate to 128 MB: the
    // unpacking stops at what is stated instead of growing with the data.
    const QByteArray packed = qCompress(QByteArray(128 * 1024 * 1024, '\0'), 9);
    QByteArray lying = packed;
    lying[0] = 0;
    lying[1] = 0;
    lying[2] = 0;
    lying[3] = 16;
    QVERIFY(uncompressFromBase64(QString::fromLatin1(lying.toBase64()), 1 << 20).isEmpty());
}

void TestTextFormat::dateFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    const QDate christmas(2015, 12, 24);
    QTest::newRow("dots") << "24.12.2015" << christmas;
    QTest::newRow("slashes") << "24/12/2015" << christmas;
    QTest::newRow("dashes year first") << "2015-12-24" << christmas;
    QTest::newRow("eight digits") << "20151224" << christmas;
    QTest::newRow("dots year first") << "2016.05.03" << QDate(2016, 5, 3);
    // A two-digit year is kept as written, giving the year 16 and not 2016.
    QTest::newRow("short year taken as written") << "3.5.16" << QDate(16, 5, 3);
    // Two numbers alone give an invalid date, as does a day that does not exist in that month.
    QTest::newRow("two numbers") << "24.12." << QDate();
    QTest::newRow("impossible day") << "31.2.2015" << QDate();
    QTest::newRow("no number") << "heute" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestTextFormat::dateFromText()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(::dateFromText(text.toUtf8().constData()), date);
    QCOMPARE(::dateFromText(text), date);
    QVERIFY(!::dateFromText(static_cast<const char*>(nullptr)).isValid());
}

void TestTextFormat::storageFormOfDates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("time");
    // The rows fit whole days since 1970-01-01 times 86400 plus 43200, placing each date at noon:
    // 1969-12-31 is day -1, so -86400 + 43200 = -43200.
    QTest::newRow("1970-01-01") << QDate(1970, 1, 1) << qint64(43200);
    QTest::newRow("1969-12-31") << QDate(1969, 12, 31) << qint64(-43200);
    QTest::newRow("2015-12-24") << QDate(2015, 12, 24) << qint64(16793) * 86400 + 43200;
    // Beyond 32 bits: the storage form keeps 64 bits.
    QTest::newRow("2038-01-19") << QDate(2038, 1, 19) << qint64(24855) * 86400 + 43200;
    QTest::newRow("2100-03-01") << QDate(2100, 3, 1) << qint64(47541) * 86400 + 43200;
    QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << qint64(-25567) * 86400 + 43200;
}

void TestTextFormat::storageFormOfDates()
{
    QFETCH(QDate, date);
    QFETCH(qint64, time);
    QCOMPARE(dateToTime(date), time);
    QCOMPARE(timeToDate(time), date);
}

void TestTextFormat::timeToDateTruncatesWithinTheDay()
{
    // The rows fit (time - 43200) / 86400 truncated toward zero: time 0 gives -0.5, which
    // truncates to day 0, and -43200 - 86399 gives -1.99, which truncates to day -1.
    QCOMPARE(timeToDate(0), QDate(1970, 1, 1));
    QCOMPARE(timeToDate(43200 + 86399), QDate(1970, 1, 1));
    QCOMPARE(timeToDate(43200 + 86400), QDate(1970, 1, 2));
    QCOMPARE(timeToDate(-43200 - 86399), QDate(1969, 12, 31)); // towards zero
}

void TestTextFormat::dateTextToTimeMatchesStorageForm()
{
    QCOMPARE(dateTextToTime("24.12.2015"), dateToTime(QDate(2015, 12, 24)));
    QCOMPARE(dateTextToTime("31.2.2015"), qint64(0));
    QCOMPARE(dateTextToTime(nullptr), qint64(0));
    // Stepping by 37 days from 1901 to 2099 reaches every month and leap years, with dateToTime as
    // the reference.
    for (QDate d(1901, 1, 1); d <= QDate(2099, 12, 31); d = d.addDays(37)) {
        const QByteArray text = d.toString(QStringLiteral("d.M.yyyy")).toLatin1();
        QCOMPARE(dateTextToTime(text.constData()), dateToTime(d));
    }
    // 2096 is a leap year, so these rows check the days on each side of its 29 February.
    QCOMPARE(dateTextToTime("28.2.2096"), dateToTime(QDate(2096, 2, 28)));
    QCOMPARE(dateTextToTime("1.3.2096"), dateToTime(QDate(2096, 3, 1)));
    QCOMPARE(dateTextToTime("31.12.2099"), dateToTime(QDate(2099, 12, 31)));
}

void TestTextFormat::makeTimeOwnCalendar()
{
    // The zeroed struct makes every unset field 0, so only the fields set below enter the result.
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_year = 70;
    t.tm_mday = 1;
    // 1970-01-01 00:00:00 must give 0, so no noon offset or local zone shift enters makeTime.
    QCOMPARE(makeTime(&t), qint64(0));
    t.tm_hour = 1;
    t.tm_min = 2;
    t.tm_sec = 3;
    // 1 h 2 min 3 s is 3600 + 120 + 3 = 3723 seconds.
    QCOMPARE(makeTime(&t), qint64(3723));
    std::memset(&t, 0, sizeof t);
    t.tm_year = 100; // 2000-03-01: leap day before it
    t.tm_mon = 2;
    t.tm_mday = 1;
    // The expected seconds come from QDate's day count, so makeTime's own leap-year counting must
    // agree with it.
    QCOMPARE(makeTime(&t), qint64(QDate(1970, 1, 1).daysTo(QDate(2000, 3, 1))) * 86400);
    std::memset(&t, 0, sizeof t);
    t.tm_year = 140; // 2040 lies beyond 32 bits
    t.tm_mon = 0;
    t.tm_mday = 1;
    QCOMPARE(makeTime(&t), qint64(QDate(1970, 1, 1).daysTo(QDate(2040, 1, 1))) * 86400);
}

void TestTextFormat::fuzzyMatch_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<double>("minPercent");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("match");
    // The same pair scores 81.8 percent, so it passes a limit of 80 and fails 82.
    QTest::newRow("club example 81.8 > 80") << "RV Berlin" << "RSV Berlin" << 80.0 << 3 << true;
    QTest::newRow("club example 81.8 < 82") << "RV Berlin" << "RSV Berlin" << 82.0 << 3 << false;
    QTest::newRow("equal below 100") << "RSV Berlin" << "RSV Berlin" << 99.9 << 3 << true;
    // Equal strings score 100, which does not pass a limit of 100, so the limit must be strictly
    // exceeded.
    QTest::newRow("equal not above 100") << "RSV Berlin" << "RSV Berlin" << 100.0 << 3 << false;
    QTest::newRow("blank runs simplified") << "  RSV   Berlin " << "RSV Berlin" << 99.0 << 3 << true;
    QTest::newRow("case ignored") << "rsv berlin" << "RSV BERLIN" << 99.0 << 3 << true;
    // A text of blanks only never matches, even at a 0 percent limit.
    QTest::newRow("blanks only, n 1") << "   " << "abc" << 0.0 << 1 << false;
    QTest::newRow("unrelated") << "Augsburg" << "Zwickau" << 30.0 << 3 << false;
}

void TestTextFormat::fuzzyMatch()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(double, minPercent);
    QFETCH(int, n);
    QFETCH(bool, match);
    // The capture keeps match logging out of the test output.
    LogCapture log;
    QCOMPARE(::fuzzyMatch(a, b, minPercent, n, Qt::CaseInsensitive), match);
}

void TestTextFormat::fuzzyMatchRefusesWithoutLogging()
{
    LogCapture log;
    // An empty text on either side, or n of 0, is refused before anything is logged.
    QVERIFY(!::fuzzyMatch(QString(), QStringLiteral("abc"), 0, 3, Qt::CaseInsensitive));
    QVERIFY(!::fuzzyMatch(QStringLiteral("abc"), QString(), 0, 3, Qt::CaseInsensitive));
    QVERIFY(!::fuzzyMatch(QStringLiteral("abc"), QStringLiteral("abc"), 0, 0, Qt::CaseInsensitive));
    QVERIFY(log.lines.isEmpty());
    QVERIFY(::fuzzyMatch(QStringLiteral("RV Berlin"), QStringLiteral("RSV Berlin"), 80, 3,
                         Qt::CaseInsensitive));
    // One successful match logs exactly one line starting with MATCH= and holding its percentage.
    QCOMPARE(log.lines.size(), 1);
    QVERIFY(log.lines.first().startsWith(QStringLiteral("MATCH=")));
    QVERIFY(log.lines.first().contains(QStringLiteral("81.8")));
}

void TestTextFormat::showMessageBox()
{
    testsupport::DialogAnswerer answerer;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool okIsDefault = false;
    // Starts non-null, so the closing check for nullptr passes only once the handler has
    // overwritten it.
    QWidget* parent = reinterpret_cast<QWidget*>(1);
    // The handler runs when the next dialog appears: it records the icon, button texts, default
    // button and parent, then clicks OK so that showMessage can return.
    answerer.handleNext([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    showMessage(QStringLiteral("Zeile 1<br>Zeile 2"), QMessageBox::Critical);
    // No handler is left waiting, so the dialog appeared and was answered.
    QCOMPARE(answerer.pending(), 0);
    // seen() records the window title and the message text joined by '|'; the text comes through
    // with its <br> unchanged.
    QCOMPARE(answerer.seen(), QStringList{QStringLiteral("Dufa - Qt|Zeile 1<br>Zeile 2")});
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons.size(), 1);
    QVERIFY(okIsDefault);
    QCOMPARE(parent, static_cast<QWidget*>(nullptr)); // no active window
}

int main(int argc, char** argv) { return testsupport::runTest<TestTextFormat>(argc, argv); }
#include "test_textformat.moc"

void TestTextFormat::base64AsTheToolkitUndoesIt_data()
{
    QTest::addColumn<QByteArray>("text");
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char(i * 37 + i / 7));
    // Every padding, and lengths around the groups of three.
    for (int length : {0, 1, 2, 3, 4, 5, 6, 999, 1000})
        QTest::newRow(qPrintable(QStringLiteral("plain, %1 bytes").arg(length))) << bytes.left(length).toBase64();
    // The first 20 bytes give padded Base64, which the rows below damage or reshape in one way
    // each.
    const QByteArray plain = bytes.left(20).toBase64();
    QTest::newRow("line breaks inside") << plain.left(8) + "\r\n" + plain.mid(8);
    QTest::newRow("without padding") << bytes.left(20).toBase64(QByteArray::OmitTrailingEquals);
    QTest::newRow("space in front") << "   " + bytes.left(19).toBase64();
    QTest::newRow("padding inside") << plain.left(6) + "==" + plain.mid(8);
    QTest::newRow("characters outside the alphabet") << plain.left(4) + "*&!?" + plain.mid(8);
    // Characters of the URL alphabet are not standard Base64, so this row checks how the quick
    // decoder treats them against the toolkit's result.
    QTest::newRow("URL alphabet") << QByteArray("-_-_");
    QTest::newRow("one group of padding") << QByteArray("====");
}

// Where the text is plain Base64 the quick decoder gives what the toolkit
// gives, and where it is not, the toolkit's leniency holds.
void TestTextFormat::base64AsTheToolkitUndoesIt()
{
    QFETCH(QByteArray, text);
    // QByteArray::fromBase64 with its default options is the reference for every row, well-formed
    // or not.
    QCOMPARE(fromBase64Text(text), QByteArray::fromBase64(text));
}
