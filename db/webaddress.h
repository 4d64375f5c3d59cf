#pragma once
// What counts as a web address wherever the program lets the desktop open
// an address that came from elsewhere (a link in a shown text, a
// competition calendar's page): an absolute http or https address with a
// host. The scheme is read in any case; the address is parsed strictly, so
// one the toolkit would only open after mending it (blanks, quotes, stray
// percent signs, escapes in the host) is none.

#include <QString>
#include <QUrl>

class WebAddress
{
public:
    // The address text stands for, invalid when it is no web address.
    static QUrl parse(const QString& text);
    static bool isWebAddress(const QString& text) { return parse(text).isValid(); }
};
