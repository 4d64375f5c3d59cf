#pragma once
// Finds what an XML file cannot carry before the exporter writes it: a
// character XML 1.0 does not allow, not even as a character reference
// (control characters other than tab, line feed and carriage return,
// U+FFFE, U+FFFF, and a half of a character without its other half). A
// reader refuses a file holding one as a whole, so the exporter names the
// record instead of writing the file.

#include <QCoreApplication>
#include <QDomDocument>
#include <QString>

class XmlOutputCheck
{
    Q_DECLARE_TR_FUNCTIONS(XmlOutputCheck)

public:
    // The position of the first character XML cannot carry; -1 when none.
    static int unwritableAt(const QString& text);
    // Why the document cannot be written: the first record holding such a
    // character, as the user knows it, and the character (plain text);
    // empty when every text can be written.
    static QString firstUnwritable(const QDomDocument& document);
};
