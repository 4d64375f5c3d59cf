#pragma once
// Free helpers that move values between texts, database cells, exchange
// files and the user: codes, times, SQL quoting, images as text, decoding
// of byte texts, dates and a tolerant name comparison.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <ctime>

// One-character codes of the rulebook database and the person table.
int ageClassFromChar(char c);
char ageClassToChar(int code);
int disciplineFromChar(char c);
char disciplineToChar(int code);
int genderFromChar(char c);
char genderToChar(int gender);
int disciplineOfExercise(const char* number);
int disciplineOfExercise(const QString& number);
int categoryKey(int discipline, int gender, int ageClass);
bool splitCategoryKey(int* discipline, int* gender, int* ageClass, int key);

// "m:ss" of a positive number of seconds; empty for 0 or less. The result
// lives in a static buffer until the next call.
const char* secondsToText(int seconds);
int textToInt(const QString& text);
int textToInt(const char* text);

// UTF-8, or ISO-8859-1 when the bytes are not valid UTF-8.
QString& decodeText(QString& out, const char* text, int length = -1);
QString decodeText(const QByteArray& bytes);
char* toCharBuffer(char* dst, const QString& text, int size);

// Makes a text safe inside a double-quoted SQL literal of a record writer.
QString sqlSafe(const QString& text);
// A double-quoted SQL literal after sqlSafe: the form of the record writers.
QString sqlQuoted(const QString& text);
// A single-quoted SQL literal with embedded quotes doubled; the form for
// text values in WHERE conditions and the settings table.
QString sqlLiteral(const QString& text);
// A double-quoted SQL name (a table's or column's) with embedded quotes
// doubled: a name that comes from a file stays a name, never SQL.
QString sqlName(QString name);

// The most characters a name field of the editors takes: their line edits
// keep the toolkit's default maximum and cut a longer text there. Names
// that come from a file are cut the same way.
constexpr int maxNameLength = 32767;
// The text's first length characters at most; a character of two halves
// is not split (it is left out whole).
QString cutToLength(const QString& text, int length);
// The name cut to maxNameLength, as cutToLength does.
QString cutToNameLength(const QString& name);

void ensureSuffix(QString& fileName, const QString& suffix);
// The German letters spelt out (ä → ae, ß → ss, ...).
QString spellGermanLetters(QString text);
// The corrections every typed file name gets: no folder separators or ".."
// that would lead out of the folder it is put into, no characters file
// systems refuse, single "_" between the parts.
QString correctedFileName(QString name);
// A logo or icon as stored: Base64 of the toolkit's compressed form, which
// states its size before the data. At most maxBytes come out: a stated size
// beyond it, or data that inflate past what they state, give nothing, so a
// few stored kilobytes never unpack into gigabytes.
QString compressToBase64(const QByteArray& data);
QByteArray uncompressFromBase64(const QString& text, qint64 maxBytes);
// Deflate makes at most 1,032 bytes of one packed byte.
constexpr qint64 deflateMostPerPackedByte = 1032;
// Base64 undone as the toolkit undoes it (characters outside the alphabet
// skipped), but at the speed of OpenSSL's decoder where the text is plain
// Base64, as the program writes it: a listing's stored logos are megabytes.
QByteArray fromBase64Text(const QByteArray& text);

QDate dateFromText(const char* text);
QDate dateFromText(const QString& text);
// Storage form of a date: days since 1970-01-01 * 86400 + 43200 (noon).
qint64 dateToTime(const QDate& date);
QDate timeToDate(qint64 time);
qint64 dateTextToTime(const char* text);
qint64 makeTime(const struct tm* t);

// The common notice, titled "Dufa - Qt", through the current UserPrompt.
// icon is a UserPrompt::Level; the message box icon numbers are the same.
void showMessage(const QString& text, int icon);

bool fuzzyMatch(const QString& a, const QString& b, double minPercent, int n,
                Qt::CaseSensitivity cs);
