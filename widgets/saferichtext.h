#pragma once
// Whether a text about to be shown as rich text may be laid out as it is.
// A label, message box or tool tip lays its rich text out through a plain
// document of the toolkit, which reads every style sheet, picture and
// background the markup names straight from the local disk: "/dev/zero", a
// named pipe, any readable file. Texts that hold a name, a file's content,
// a database's or a server's message may carry such markup. Before such a
// text is shown it is read once by a document that loads nothing; a text
// whose markup names anything but the program's own pictures (compiled in,
// OwnPicture; inline "data:" pictures the one picture reader reads) is
// shown as its words only; so is markup too long to be read. What
// counts is every name the markup gives - each picture, whatever its size,
// each background, style sheet, import and address in a style - not only
// what the toolkit would load at once. A link is judged the same way: one
// that leads anywhere but a web address (http, https), a place in the text
// itself or a link the program wrote (ownLink) makes the text its words.

#include <QString>
#include <QUrl>
#include <Qt>

class SafeRichText
{
public:
    // Whether text shown in format names anything other than the program's
    // own pictures. Plain text (and automatic text that does not
    // look like markup) loads nothing.
    static bool loadsForeignResource(const QString& text, Qt::TextFormat format = Qt::AutoText);

    // text as it may be shown in format: unchanged when it loads nothing
    // foreign, otherwise its words as rich text that names no resource
    // (read as rich text by the automatic format as well). An inline
    // picture the reader read smaller or without parts of no use is handed
    // over as read, since the label would decode it whole.
    static QString forDisplay(const QString& text, Qt::TextFormat format = Qt::AutoText);

    // Markup of a link the program writes itself: words (plain text) that
    // open target when clicked, also where target is no web address (a
    // mail to the maker or to a club's contact). The link carries a mark
    // that no text from elsewhere can carry, so a text that repeats target
    // in a link of its own opens nothing.
    static QString ownLink(const QString& target, const QString& words);
    // The address a clicked link may hand to the desktop: a web address
    // (WebAddress) or the target of a link of ownLink; invalid for any
    // other link.
    static QUrl linkAddress(const QString& link);
    static bool opensLink(const QString& link);
};
