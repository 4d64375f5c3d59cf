#pragma once
// Version texts of the update server and of installer file names. A
// version is digits and dots only ("1.2.4.3"); it becomes part of a file
// name, so nothing else is taken. Versions are compared number by number,
// so 1.2.10 is newer than 1.2.9.

#include <QByteArray>
#include <QString>

namespace UpdateVersion {

// The version announced in the server's answer: the rest of the first line
// in which one or more digits, a point and one or more digits start at
// position 0 or 1, trimmed and with inner runs of white space made one
// blank. Each line counts up to its first zero byte; a line that starts
// with a zero byte ends the search. Empty when no line has a version.
QString fromServerAnswer(const QByteArray& body);

// Numbers separated by single points, at least two of them: "1.2", "1.2.4.3".
bool isValid(const QString& version);

// Negative, zero or positive as a is older than, the same as or newer than
// b. Missing trailing numbers count as 0 (1.2.5 equals 1.2.5.0). Both must
// be valid.
int compare(const QString& a, const QString& b);

} // namespace UpdateVersion
