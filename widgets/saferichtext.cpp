#include "widgets/saferichtext.h"

#include "pictures/encodedpicture.h"
#include "db/foreignhtmldocument.h"
#include "pictures/ownpicture.h"
#include "db/webaddress.h"

#include <QBuffer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTextFormat>
#include <QUrl>
#include <QVariant>

namespace saferichtext {

// What the one reader makes of each inline picture a text names, read
// once per text: whether it reads (a raster picture within the bounds, the
// address judged by its length first), and the picture as the program
// writes it anew from the reader's pixels, which is what a label gets.
class InlineReadings
{
public:
    bool read(const QString& address) { return of(address).read; }
    const QString& written(const QString& address)
    {
        Reading& reading = of(address);
        if (reading.written.isNull()) {
            // Written once asked for, then kept written, not as pixels.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (reading.read)
                reading.image.save(&buffer, "PNG");
            reading.image = QImage();
            reading.written = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        }
        return reading.written;
    }

private:
    struct Reading
    {
        bool read = false;
        QImage image;
        QString written;
    };

    Reading& of(const QString& address)
    {
        auto found = m_readings.find(address);
        if (found == m_readings.end()) {
            PictureReader::Picture picture =
                EncodedPicture::fromDataAddress(address, "inline picture of a text", PictureReader::pageSide);
            Reading reading;
            reading.read = picture.outcome == PictureReader::Outcome::Read;
            reading.image = std::move(picture.image);
            found = m_readings.insert(address, reading);
        }
        return found.value();
    }

    QHash<QString, Reading> m_readings;
};

// The program's own pictures: compiled in (OwnPicture: the resource
// system never reaches the disk) or carried inline in the text as a data
// address (logos, icons of ranking and match tables), which the toolkit
// decodes without any file - but whole, whatever it claims: an inline
// picture counts only when the one reader reads it. An empty name names
// nothing. Every other name - a path, a file: address, a relative name, a
// compiled-in address that does not exist (the toolkit then tries it as a
// local path) - is foreign.
bool ownPicture(const QString& name, InlineReadings& readings)
{
    if (name.isEmpty() || OwnPicture::isOwn(name))
        return true;
    return EncodedPicture::isDataAddress(name) && readings.read(name);
}

// The mark of the links the program writes itself (ownLink), ending their
// address as a fragment that is taken off before the link is opened. It is
// drawn at random once per run, so no text from elsewhere - a file, a
// database, a server's answer, all written before - can carry it, and a
// text that repeats the target of one of the program's links opens
// nothing.
const QString& ownLinkMark()
{
    static const QString mark = [] {
        QString text = QStringLiteral("#tesk-own-");
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                             QLatin1Char('0'));
        return text;
    }();
    return mark;
}

// A link that names nothing, a place in the text itself (a click on it
// opens nothing, as the labels open links only through opensLink) or what
// opensLink lets open. Any other target - a path, a file: address, a mail
// with an attachment, a scheme some program of the desktop answers to -
// would be handed to the desktop by one click.
bool harmlessLink(const QString& target)
{
    return target.isEmpty() || target.startsWith(QLatin1Char('#'))
        || SafeRichText::opensLink(target);
}

// Markup shown in a label, tool tip or message box is read up to this
// length; no such text of the program comes near it and an inline logo is
// far shorter. Reading 100 million characters would cost the toolkit half a
// minute and most of a gigabyte.
constexpr int maxReadLength = 4 * 1024 * 1024;

bool overlong(const QString& text)
{
    return text.size() > maxReadLength;
}

// The part of text that is read: all of it, or for an overlong text its
// beginning, of which only the words are shown.
QString readPart(const QString& text)
{
    if (!overlong(text))
        return text;
    qWarning("rich text refused past %d of its %d characters: only the words before are shown",
             maxReadLength, int(text.size()));
    return text.left(maxReadLength);
}

// Reads the markup as a label would, loading nothing, and notes every
// resource the reading asks for: style sheets (<link>, @import) and
// backgrounds (attributes, style attributes and style elements). The
// pictures are named in the formats read; the document is never laid out,
// so no picture is asked for.
class ProbeDocument : public ForeignHtmlDocument
{
public:
    explicit ProbeDocument(const QString& text) { setHtml(text); }
    bool foreignAsked() const { return m_foreignAsked; }
    InlineReadings& readings() const { return m_readings; }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (!ownPicture(name.toString(), m_readings))
            m_foreignAsked = true;
        return ForeignHtmlDocument::loadResource(type, name);
    }

private:
    bool m_foreignAsked = false;
    mutable InlineReadings m_readings;
};

// Every picture a read document names, as the toolkit read the names:
// pictures and backgrounds.
QStringList pictureNames(const QTextDocument& document)
{
    QStringList names;
    for (const QTextFormat& format : document.allFormats()) {
        if (format.isImageFormat())
            names << format.toImageFormat().name();
        if (format.hasProperty(QTextFormat::BackgroundImageUrl))
            names << format.stringProperty(QTextFormat::BackgroundImageUrl);
    }
    return names;
}

// Whether the read document holds a name that is not the program's own:
// a picture of any size, anywhere (paragraph, table cell, list item), a
// background of the document, a frame, a table, a cell, a block or
// characters, or a link that is not harmless. Each format the document
// uses is in its collection.
bool holdsForeignName(const ProbeDocument& probe)
{
    for (const QString& name : pictureNames(probe))
        if (!ownPicture(name, probe.readings()))
            return true;
    for (const QTextFormat& format : probe.allFormats()) {
        if (format.hasProperty(QTextFormat::AnchorHref)
            && !harmlessLink(format.stringProperty(QTextFormat::AnchorHref)))
            return true;
    }
    return false;
}

bool hexDigit(QChar c)
{
    const ushort u = c.toLower().unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f');
}

// text with character references (as the toolkit reads them in attributes
// and style elements) and style-sheet escapes resolved.
QString resolvedEscapes(const QString& text)
{
    QString resolved;
    resolved.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&') && i + 2 < text.size() && text.at(i + 1) == QLatin1Char('#')) {
            int j = i + 2;
            const bool hex = j < text.size() && text.at(j).toLower() == QLatin1Char('x');
            if (hex)
                ++j;
            const int start = j;
            while (j < text.size() && j - start < 8
                   && (hex ? hexDigit(text.at(j)) : text.at(j).isDigit()))
                ++j;
            bool ok = false;
            const uint code = text.mid(start, j - start).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code < 0x110000) {
                resolved += QString::fromUcs4(&code, 1);
                i = (j < text.size() && text.at(j) == QLatin1Char(';')) ? j : j - 1;
                continue;
            }
        }
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            int j = i + 1;
            while (j < text.size() && j - i <= 6 && hexDigit(text.at(j)))
                ++j;
            if (j > i + 1) {
                const uint code = text.mid(i + 1, j - i - 1).toUInt(nullptr, 16);
                if (code > 0 && code < 0x110000)
                    resolved += QString::fromUcs4(&code, 1);
                i = (j < text.size() && text.at(j).isSpace()) ? j : j - 1;
            } else {
                resolved += text.at(i + 1);
                ++i;
            }
            continue;
        }
        resolved += c;
    }
    return resolved;
}

// Where the tag that opens at text[start] ('<') ends: at its '>' outside
// quoted words, or where the next tag opens. A comment ends at "-->".
int tagEnd(const QString& text, int start)
{
    int i = start + 1;
    if (text.midRef(i, 3) == QLatin1String("!--")) {
        const int end = text.indexOf(QLatin1String("-->"), i + 3);
        return end < 0 ? text.size() : end + 3;
    }
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('>'))
            return i + 1;
        if (c == QLatin1Char('<'))
            return i;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int close = text.indexOf(c, i + 1);
            if (close < 0)
                return text.size();
            i = close;
        }
        ++i;
    }
    return text.size();
}

// The element a resolved tag opens or ("/name") closes, in lower case.
QString tagName(const QString& tag)
{
    int i = 1;
    QString name;
    while (i < tag.size() && tag.at(i).isSpace())
        ++i;
    if (i < tag.size() && tag.at(i) == QLatin1Char('/')) {
        name += QLatin1Char('/');
        ++i;
    }
    while (i < tag.size() && tag.at(i).isSpace())
        ++i;
    while (i < tag.size() && !tag.at(i).isSpace() && tag.at(i) != QLatin1Char('>')
           && tag.at(i) != QLatin1Char('/') && tag.at(i) != QLatin1Char('='))
        name += tag.at(i++).toLower();
    return name;
}

// Whether the markup names a style sheet or an address in a style, also
// where the toolkit reads it without loading it (a link of any type, an
// import after a rule, a rule that matches nothing, a property it does not
// draw): a link element, "@import" or "url(" in a tag or a style element.
// Every '<' opens a tag, as the toolkit reads it; words between tags are
// not markup, so escaped outside text naming these stays as it is.
bool markupNamesStyleResource(const QString& text)
{
    bool inStyle = false;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('<'), i);
        if (inStyle) {
            const QString sheet = resolvedEscapes(text.mid(i, (open < 0 ? text.size() : open) - i))
                                      .toLower();
            if (sheet.contains(QLatin1String("url(")) || sheet.contains(QLatin1String("@import")))
                return true;
        }
        if (open < 0)
            break;
        i = tagEnd(text, open);
        const QString tag = resolvedEscapes(text.mid(open, i - open)).toLower();
        if (tag.contains(QLatin1String("url(")) || tag.contains(QLatin1String("@import")))
            return true;
        const QString name = tagName(tag);
        if (name == QLatin1String("link"))
            return true;
        if (name == QLatin1String("style"))
            inStyle = true;
        else if (name == QLatin1String("/style"))
            inStyle = false;
    }
    return false;
}

bool shownAsRichText(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::PlainText)
        return false;
    // Without a tag there is no attribute or style that could name a file.
    if (!text.contains(QLatin1Char('<')))
        return false;
    return format != Qt::AutoText || Qt::mightBeRichText(text);
}

bool namesForeign(const QString& text, const ProbeDocument& probe)
{
    return probe.foreignAsked() || holdsForeignName(probe) || markupNamesStyleResource(text);
}

// The inline pictures a read document names.
QSet<QString> inlinePictures(const QTextDocument& document)
{
    QSet<QString> names;
    for (const QString& name : pictureNames(document))
        if (EncodedPicture::isDataAddress(name))
            names.insert(name);
    return names;
}

// text with each inline picture as the label may decode it: the label's
// own document would decode an inline picture itself, in the program's
// process, so it gets every one as the reader read it, written anew by the
// program. A picture the markup writes in another form than the toolkit
// reads it (character references in its address) cannot be replaced: then
// only the words are shown.
QString withShownPictures(const QString& text, const ProbeDocument& probe)
{
    QHash<QString, QString> replaced;
    // Every picture as the program writes it: the only ones a label gets.
    QSet<QString> written;
    for (const QString& name : inlinePictures(probe)) {
        const QString& own = probe.readings().written(name);
        written.insert(own);
        // The same bytes as the program writes them need no replacing.
        if (own != name)
            replaced.insert(name, own);
    }
    if (replaced.isEmpty())
        return text;
    QString shown = text;
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it)
        shown.replace(it.key(), it.value());
    // Every inline picture the label reads now is one the program wrote:
    // a replacement inside another address (one a prefix of another) or an
    // address written in another form than it is read leaves one that is
    // not.
    for (const QString& name : inlinePictures(ForeignHtmlDocument(shown)))
        if (!written.contains(name)) {
            qWarning("rich text refused: an inline picture written in another form than it is read");
            return QString();
        }
    return shown;
}

} // namespace saferichtext

bool SafeRichText::loadsForeignResource(const QString& text, Qt::TextFormat format)
{
    if (!saferichtext::shownAsRichText(text, format))
        return false;
    return saferichtext::overlong(text)
        || saferichtext::namesForeign(text, saferichtext::ProbeDocument(text));
}

QString SafeRichText::forDisplay(const QString& text, Qt::TextFormat format)
{
    if (!saferichtext::shownAsRichText(text, format))
        return text;
    const saferichtext::ProbeDocument probe(saferichtext::readPart(text));
    if (!saferichtext::overlong(text) && !saferichtext::namesForeign(text, probe)) {
        const QString shown = saferichtext::withShownPictures(text, probe);
        if (!shown.isNull())
            return shown;
    }
    QString words = probe.toPlainText();
    words.remove(QChar::ObjectReplacementCharacter);
    return Qt::convertFromPlainText(words.trimmed(), Qt::WhiteSpaceNormal);
}

QString SafeRichText::ownLink(const QString& target, const QString& words)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg((target + saferichtext::ownLinkMark()).toHtmlEscaped(), words.toHtmlEscaped());
}

QUrl SafeRichText::linkAddress(const QString& link)
{
    const QString& mark = saferichtext::ownLinkMark();
    if (link.endsWith(mark))
        return QUrl(link.left(link.size() - mark.size()));
    return WebAddress::parse(link);
}

bool SafeRichText::opensLink(const QString& link)
{
    return linkAddress(link).isValid();
}
