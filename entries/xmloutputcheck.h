#pragma once
// Finds what an XML file cannot carry before the exporter writes it: a
// character XML 1.0 does not allow, not even as a character reference
// (control characters other than tab, line feed and carriage return,
// U+FFFE, U+FFFF, and a half of a character without its other half), and
// the next line character U+0085, which the reader takes for a blank. A
// reader refuses a file holding one of the first kind as a whole, so the
// exporter names the record instead of writing the file. The same holds for
// a name longer than the editors' fields take: the reader would cut it, and
// the records that name it (a slot's team, a substitution) would no longer
// find it.

#include <QCoreApplication>
#include <QDomElement>
#include <QString>

class XmlOutputCheck
{
    Q_DECLARE_TR_FUNCTIONS(XmlOutputCheck)

public:
    // The position of the first character XML cannot carry; -1 when none.
    static int unwritableAt(const QString& text);
    // Why the element (a record the exporter writes, with everything in
    // it) cannot be written: the first record holding such a character, as
    // the user knows it, and the character, or the first record with a name
    // beyond maxNameLength and its length (plain text); empty when every
    // text can be written.
    static QString firstUnwritable(const QDomElement& element);
};
