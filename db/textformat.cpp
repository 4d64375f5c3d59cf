/*
 * Converts values between the forms the program stores, reads from files and shows: one-digit
 * codes and a packed category key, integer and date texts, day times in seconds at noon, SQL
 * literals and names, cut and corrected names, and Base64 texts of compressed data. The functions
 * stand alone and share no state apart from a few function-local statics: the two codecs, the base
 * date and the buffer that secondsToText hands out. A date text goes through dateFromText and then
 * either dateToTime or dateTextToTime with makeTime, both of which put the day at noon.
 */
#include "db/textformat.h"

#include "db/userprompt.h"

#include <QBuffer>
#include <QDebug>
#include <QRegularExpression>
#include <QTextCodec>

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Digits '1' to '7' give codes 1 to 7; any other character, '0' included, gives 0.
int codeFromDigit(char c)
{
    return (c >= '1' && c <= '7') ? c - '0' : 0;
}

// Inverse of codeFromDigit: 3 gives '3', and a code outside 1 to 7 gives '0'.
char digitFromCode(int code)
{
    return (code >= 1 && code <= 7) ? char('0' + code) : '0';
}

// Built once on the first call and shared by dateToTime and timeToDate as their day zero.
const QDate& baseDate()
{
    static const QDate base(1970, 1, 1);
    return base;
}

} // namespace

int ageClassFromChar(char c) { return codeFromDigit(c); }
char ageClassToChar(int code) { return digitFromCode(code); }
int disciplineFromChar(char c) { return codeFromDigit(c); }
char disciplineToChar(int code) { return digitFromCode(code); }

// Either case is read; anything else gives 0, which genderToChar writes as '?'.
int genderFromChar(char c)
{
    if (c == 'M' || c == 'm')
        return 1;
    if (c == 'W' || c == 'w')
        return 2;
    return 0;
}

// Always writes the lower-case letter, so an 'M' that was read comes back as 'm'.
char genderToChar(int gender)
{
    switch (gender) {
    case 1: return 'm';
    case 2: return 'w';
    default: return '?';
    }
}

// The thousands part of the exercise number is its discipline: "2105" gives 2 and "512" gives 0. A
// result outside 0 to 7 gives 0, so "9000" and "-2105" both give 0.
int disciplineOfExercise(const char* number)
{
    if (!number)
        return 0;
    const int d = textToInt(number) / 1000;
    return (d >= 0 && d <= 7) ? d : 0;
}

int disciplineOfExercise(const QString& number)
{
    return disciplineOfExercise(number.toLatin1().constData());
}

// Packs a category into one int: the age class takes the units below 8, the gender the eights
// below 24, and the discipline the multiples of 24. Discipline 2, gender 1 and age class 3 give 48
// + 8 + 3 = 59.
int categoryKey(int discipline, int gender, int ageClass)
{
    return discipline * 24 + gender * 8 + ageClass;
}

// Undoes categoryKey. For 59, the age class is 59 % 8 = 3, the gender is 59 / 8 − 3 · (59 / 24) =
// 7 − 6 = 1, and the discipline is 59 / 24 = 2. A part out of range is stored as 0, and a null
// pointer is skipped.
bool splitCategoryKey(int* discipline, int* gender, int* ageClass, int key)
{
    int a = key % 8;
    if (a < 1)
        a = 0;
    int g = key / 8 - 3 * (key / 24);
    if (g != 1 && g != 2)
        g = 0;
    int d = key / 24;
    if (d < 1 || d > 7)
        d = 0;
    if (discipline) *discipline = d;
    if (gender) *gender = g;
    if (ageClass) *ageClass = a;
    // The parts are written either way; the result is true only when discipline and gender are set
    // and the age class is at least 1.
    return d != 0 && g != 0 && a >= 1;
}

// 125 seconds give "2:05".
const char* secondsToText(int seconds)
{
    static char buffer[10];
    buffer[0] = 0;
    if (seconds > 0)
        std::snprintf(buffer, sizeof buffer, "%d:%02d", seconds / 60, seconds % 60);
    return buffer;
}

// Works like atoi on at most the first 255 characters. Leading white space and one sign are
// skipped, and digits are read up to the first other character, so "  -42kg" gives -42. A text
// with no digit gives 0, and a value outside the int range is clamped to INT_MIN or INT_MAX.
int textToInt(const char* text)
{
    if (!text)
        return 0;
    char buffer[256];
    std::strncpy(buffer, text, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    const char* p = buffer;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    qint64 value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Holding the value at INT_MAX + 1 keeps a long run of digits from overflowing 64 bits,
        // yet the negated value still reaches INT_MIN exactly.
        if (value > qint64(INT_MAX) + 1)
            value = qint64(INT_MAX) + 1; // saturate instead of overflowing
        ++p;
    }
    if (negative)
        value = -value;
    return int(qBound<qint64>(INT_MIN, value, INT_MAX));
}

int textToInt(const QString& text)
{
    return textToInt(text.toUtf8().constData());
}

// Bytes are counted up to length or up to the first NUL, whichever comes first; a negative length
// means up to the NUL. When there is nothing to read, out is left empty.
QString& decodeText(QString& out, const char* text, int length)
{
    static QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    static QTextCodec* latin1 = QTextCodec::codecForName("ISO-8859-1");
    out.clear();
    if (!text)
        return out;
    int size = 0;
    if (length < 0)
        size = int(std::strlen(text));
    else
        while (size < length && text[size])
            ++size;
    if (size == 0)
        return out;
    // The state records bytes that are not valid UTF-8 and any sequence cut off at the end. Either
    // one makes the whole text be read again as ISO-8859-1, where every byte is one character.
    QTextCodec::ConverterState state;
    out = utf8->toUnicode(text, size, &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        out = latin1->toUnicode(text, size);
    return out;
}

QString decodeText(const QByteArray& bytes)
{
    QString out;
    return decodeText(out, bytes.constData(), bytes.size());
}

// Copies at most size − 1 bytes of UTF-8 and always ends them with a NUL; a size of 0 or less
// leaves dst untouched.
char* toCharBuffer(char* dst, const QString& text, int size)
{
    if (!dst)
        return nullptr;
    if (size <= 0)
        return dst;
    const QByteArray bytes = text.toUtf8();
    const int n = qMin(bytes.size(), size - 1);
    std::memcpy(dst, bytes.constData(), size_t(n));
    dst[n] = 0;
    return dst;
}

// Swaps four characters for harmless ones instead of escaping them, so the stored text changes: a
// double quote becomes a single quote and a backslash becomes a slash.
QString sqlSafe(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('"'), QLatin1Char('\''));
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    s.replace(QLatin1Char('&'), QLatin1Char('+'));
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s;
}

QString cutToLength(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    // With length 5 and a high surrogate at index 4, keeping 5 would cut off its low half, so 4
    // characters are kept. A negative length gives an empty text.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(qMax(0, length));
}

QString cutToNameLength(const QString& name)
{
    return cutToLength(name, maxNameLength);
}

QString sqlQuoted(const QString& text)
{
    return QLatin1Char('"') + sqlSafe(text) + QLatin1Char('"');
}

QString sqlLiteral(const QString& text)
{
    QString s = text;
    // Doubling keeps a quote inside the literal: it's becomes 'it''s'.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString sqlName(QString name)
{
    // Embedded double quotes are doubled in the same way, so the name stays one identifier.
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString spellGermanLetters(QString text)
{
    static const char* const spelt[][2] = { { "ä", "ae" }, { "ö", "oe" }, { "ü", "ue" }, { "Ä", "Ae" },
                                             { "Ö", "Oe" }, { "Ü", "Ue" }, { "ß", "ss" } };
    for (const auto& letter : spelt)
        text.replace(QString::fromUtf8(letter[0]), QString::fromUtf8(letter[1]));
    return text;
}

// Order matters here: separators become "_" before runs of dots do, and underscores are collapsed
// last. "a/../b" becomes "a_.._b", then "a___b", then "a_b".
QString correctedFileName(QString name)
{
    // Dropped first, or else the slash would leave "._" at the front.
    if (name.startsWith(QLatin1String("./")))
        name.remove(0, 2);
    name.remove(QChar(0));
    name.remove(QRegularExpression(QStringLiteral("[?`´~]")));
    name.replace(QRegularExpression(QStringLiteral("[ \\\\/:*\"<>|']")), QStringLiteral("_"));
    name.replace(QRegularExpression(QStringLiteral("\\.{2,}")), QStringLiteral("_"));
    // A lone dot would name the folder itself.
    if (name == QLatin1String("."))
        name = QStringLiteral("_");
    name.replace(QRegularExpression(QStringLiteral("_{2,}")), QStringLiteral("_"));
    return name;
}

// The suffix is compared without regard to case against the text after the last dot: "report.PDF"
// with "pdf" stays as it is, and "report" becomes "report.pdf". A name that is only the suffix is
// also left unchanged.
void ensureSuffix(QString& fileName, const QString& suffix)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        if (fileName.mid(dot + 1).compare(suffix, Qt::CaseInsensitive) == 0)
            return;
    } else if (fileName.compare(suffix, Qt::CaseInsensitive) == 0) {
        return;
    }
    fileName += QLatin1Char('.') + suffix;
}

// qCompress writes the uncompressed size in four big-endian bytes before the zlib data, and
// uncompressFromBase64 reads those bytes back.
QString compressToBase64(const QByteArray& data)
{
    return QString::fromLatin1(qCompress(data).toBase64());
}

QByteArray fromBase64Text(const QByteArray& text)
{
    // OpenSSL's decoder takes whole groups of four and trims only the
    // ends; anything else (line breaks inside, a missing padding) goes the
    // toolkit's way.
    const int length = text.size();
    // Only whole groups of four go to OpenSSL; an empty text or any other length goes to Qt's
    // decoder.
    if (length == 0 || length % 4 != 0 || length > std::numeric_limits<int>::max() / 4 * 3)
        return QByteArray::fromBase64(text);
    // Three bytes per group. EVP_DecodeBlock fills all three even for padding, writing zero bytes,
    // and returns -1 on a character outside the alphabet.
    QByteArray bytes(length / 4 * 3, Qt::Uninitialized);
    const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                        reinterpret_cast<const unsigned char*>(text.constData()), length);
    // Its groups hold only the alphabet, padding only at the end.
    const int padding = text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0;
    const int firstPadding = text.indexOf('=');
    // A count short of all groups, or an '=' before the last one or two characters, sends the text
    // to Qt's decoder instead.
    if (decoded != bytes.size() || (firstPadding >= 0 && firstPadding < length - padding))
        return QByteArray::fromBase64(text);
    // Eight characters ending in "==" decode to 6 bytes; the last 2 stand for padding and are
    // chopped, which leaves 4.
    bytes.chop(padding);
    return bytes;
}

QByteArray uncompressFromBase64(const QString& text, qint64 maxBytes)
{
    if (text.isEmpty())
        return QByteArray();
    const QByteArray packed = fromBase64Text(text.toLatin1());
    // Fewer than four bytes cannot hold the size prefix.
    if (packed.size() < 4)
        return QByteArray();
    // The toolkit's own unpacking doubles its buffer for as long as the data
    // inflate; here the stated size is the buffer, and zlib stops when it is
    // full.
    const auto* bytes = reinterpret_cast<const uchar*>(packed.constData());
    // The prefix is big-endian: the bytes 0, 0, 1, 0 state 256.
    const quint32 stated = (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16)
        | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
    if (stated == 0)
        return QByteArray();
    // A short value that states more than deflate makes of it is damaged,
    // and no buffer of its stated size is made for it.
    if (qint64(stated) > maxBytes || qint64(stated) > (qint64(packed.size()) - 4) * deflateMostPerPackedByte)
        return QByteArray();
    // Allocated only after stated has passed both bounds. For example, 100 bytes after the prefix
    // allow at most 103,200.
    QByteArray out(int(stated), Qt::Uninitialized);
    uLongf length = stated;
    // zlib returns Z_BUF_ERROR when the data would inflate past length and Z_DATA_ERROR on damaged
    // data; each failure gives an empty result.
    const int rc = ::uncompress(reinterpret_cast<Bytef*>(out.data()), &length, bytes + 4,
                                uLong(packed.size() - 4));
    if (rc != Z_OK)
        return QByteArray();
    // length now holds the bytes actually written, which can be fewer than stated.
    out.truncate(int(length));
    return out;
}

// A '.' is looked for first, then '/', then '-', and the one found picks the pattern. A first
// field of 32 or more cannot be a day, so the text is read as year, month, day; otherwise it is
// read as day, month, year. Digits with no separator are read as yyyymmdd. A year-first text with
// two fields gets day 0, and any field that names no real day gives an invalid date.
QDate dateFromText(const char* text)
{
    if (!text)
        return QDate();
    int first = 0, second = 0, third = 0, count = 0;
    if (std::strchr(text, '.'))
        count = std::sscanf(text, "%d.%d.%d", &first, &second, &third);
    else if (std::strchr(text, '/'))
        count = std::sscanf(text, "%d/%d/%d", &first, &second, &third);
    else if (std::strchr(text, '-'))
        count = std::sscanf(text, "%d-%d-%d", &first, &second, &third);
    else {
        int number = 0;
        if (std::sscanf(text, "%d", &number) != 1)
            return QDate();
        third = number / 10000;
        second = number % 10000 / 100;
        first = number % 100;
        count = 3;
    }
    if (count >= 2 && first >= 32)
        return QDate(first, second, count >= 3 ? third : 0);
    if (count >= 3)
        return QDate(third, second, first);
    return QDate();
}

QDate dateFromText(const QString& text)
{
    // At most 63 characters are passed on.
    return dateFromText(text.left(63).toUtf8().constData());
}

qint64 dateToTime(const QDate& date)
{
    // Day zero gives 43200 and the next day gives 129600; timeToDate subtracts 43200 before
    // dividing by 86400, so the pair round-trips.
    return baseDate().daysTo(date) * 86400 + 43200;
}

QDate timeToDate(qint64 time)
{
    return baseDate().addDays((time - 43200) / 86400);
}

qint64 dateTextToTime(const char* text)
{
    const QDate date = dateFromText(text);
    if (!date.isValid())
        return 0;
    // Built at noon, in the same form as dateToTime.
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_year = date.year() - 1900;
    t.tm_mon = date.month() - 1;
    t.tm_mday = date.day();
    t.tm_hour = 12;
    return makeTime(&t);
}

// Counts days from year field 0: 365 per year, one more for each earlier year divisible by four,
// then the months before and the day. The constant 25568 moves day zero to year field 70, month 0,
// day 1, since 70 · 365 + 17 + 0 + 1 − 25568 = 0. The month is clamped to 0..11, and the time of
// day is added in seconds.
qint64 makeTime(const struct tm* t)
{
    static const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const qint64 y = t->tm_year;
    const int m = qBound(0, t->tm_mon, 11);
    qint64 before = 0;
    for (int i = 0; i < m; ++i)
        before += monthDays[i];
    // The leap day counts only from March on, and only in a year divisible by four.
    if (m >= 2 && y % 4 == 0)
        before += 1;
    const qint64 day = y * 365 + (y - 1) / 4 + before + t->tm_mday - 25568;
    return day * 86400 + t->tm_sec + t->tm_min * 60 + qint64(t->tm_hour) * 3600;
}

void showMessage(const QString& text, int icon)
{
    // An icon other than Warning or Critical shows as Information.
    UserPrompt::Level level = UserPrompt::Information;
    if (icon == UserPrompt::Warning || icon == UserPrompt::Critical)
        level = UserPrompt::Level(icon);
    UserPrompt::current()->inform(level, QStringLiteral("Dufa - Qt"), text);
}

// Compares character n-grams. White space in both texts is simplified and n − 1 blanks are added
// at each end, so edge characters also form grams. Each gram of a, repeats included, that occurs
// anywhere in b counts as a hit, and the hits are taken as a percentage of the gram count of the
// shorter padded text. With n = 2, "ab" against "ab" pads to " ab ", which gives " a", "ab" and "b
// ", so 3 of 3 hits and 100 percent. The result is true only above minPercent.
bool fuzzyMatch(const QString& a, const QString& b, double minPercent, int n,
                Qt::CaseSensitivity cs)
{
    if (a.isEmpty() || b.isEmpty() || n < 1)
        return false;
    const QString pad(n - 1, QLatin1Char(' '));
    const QString A = pad + a.simplified() + pad;
    const QString B = pad + b.simplified() + pad;
    int hits = 0;
    for (int i = 0; i + n <= A.length(); ++i)
        if (B.contains(A.mid(i, n), cs))
            ++hits;
    const int divisor = B.length() > A.length() ? A.length() - n + 1 : B.length() - n + 1;
    // A text of white space alone simplifies to nothing, which leaves no grams when n is 1.
    if (divisor <= 0)
        return false;
    const double percent = hits * 100.0 / divisor;
    qDebug() << "MATCH=" << percent << a << b;
    return percent > minPercent;
}
