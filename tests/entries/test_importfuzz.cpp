// Damaged and hostile entry files through the import as the import flow
// runs it without editors: the importer reads the file (a CSV list with the
// column proposal for its header), the engine merges it with the master
// data in one transaction. Thousands of files are made from the test
// fixtures by deterministic mutations. Every run must end and either import
// or refuse with a reason; a refused run must leave the database file
// byte for byte as it was, and an imported one must leave a consistent
// database (teams name stored persons, venues stored clubs).
//
// The file of the running case is written to the test's home folder as
// fuzz-input.* with its name in fuzz-case.txt; after a crash or a hang both
// stay there for a reproduction.

#include "testmain.h"
#include "walkedlist.h"

#include "address/ui/csvaddressexport.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskmatchcard.h"
#include "db/competition.h"
#include "db/transactionguard.h"
#include "db/userprompt.h"
#include "entries/teskcsvimport.h"
#include "entries/teskimportengine.h"
#include "entries/teskxmlconverter.h"
#include "entries/teskxmlimport.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextCodec>
#include <QUrl>
#include <cstring>
#include <functional>
#include <memory>
#include "testpaths.h"

namespace test_importfuzz {

// An instrumented (sanitizer) build runs many times slower; it runs a sample
// of the variants so that each seed stays within the test function's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int instrumentedDivisor = 15;
#else
constexpr int instrumentedDivisor = 1;
#endif

// The text an entity from outside the file would bring in: it must never
// reach the database.
const QByteArray secretMarker = "GEHEIM-7f3a91-MARKER";

enum class Format { Xml, Csv };

// ---------------------------------------------------------------------------
// Mutations

class Dice
{
public:
    explicit Dice(quint32 seed)
        : m_random(seed)
    {
    }
    int below(int n) { return n > 0 ? int(m_random.bounded(quint32(n))) : 0; }
    bool chance(int percent) { return below(100) < percent; }
    template <class T>
    const T& pick(const QList<T>& list)
    {
        return list.at(below(list.size()));
    }

private:
    QRandomGenerator m_random;
};

const QList<QByteArray> hugeNumbers = {
    "99999999999999999999999999999999", "2147483647", "2147483648", "-2147483648", "-2147483649",
    "4294967296", "9223372036854775807", "-9223372036854775809", "18446744073709551616", "-1", "0",
    "1e308", "-0", "NaN", "0x7fffffff", "\xD9\xA1\xD9\xA2\xD9\xA3", "12.5", "+7", "1018", "1019",
};

const QList<QByteArray> brokenUtf8 = {
    "\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x00", "\xFE\xFF",
    "\xEF\xBB\xBF", "\x80\x80\x80", "\xF8\x88\x80\x80\x80", QByteArray("\x00\x00", 2), "\x1B[2J", "\x7F",
};

// Texts that a name field may carry in a hostile file.
const QList<QByteArray> oddTexts = {
    "",
    " ",
    "'; DROP TABLE Verein; --",
    "\" OR 1=1 --",
    "<b>fett</b> &amp; <a href='javascript:alert(1)'>x</a>",
    "../../../../etc/passwd",
    "%s%s%s%n",
    "=HYPERLINK(\"http://127.0.0.1/\")",
    "'+49 170",
    "2",
    "\t\t",
    "Rad\xC3\xB6le \xE2\x80\xAE\xE2\x80\x8B",
    "\xF0\x9F\x9A\xB2\xF0\x9F\x9A\xB2",
};

QByteArray giantText(Dice& dice, Format format)
{
    static const QList<QByteArray> pieces = { "A", "\xC3\x84\xC3\x96\xC3\x9C", "x ", "0" };
    QByteArray piece = dice.pick(pieces);
    if (format == Format::Csv && dice.chance(30))
        piece = ";"; // a line of very many fields
    const int size = 16 * 1024 << dice.below(4); // 16 KiB .. 128 KiB
    QByteArray text;
    text.reserve(size + 8);
    while (text.size() < size)
        text += piece;
    return text;
}

QByteArray flipBytes(QByteArray bytes, Dice& dice)
{
    if (bytes.isEmpty())
        return bytes;
    const int count = 1 + dice.below(8);
    for (int i = 0; i < count; ++i) {
        const int at = dice.below(bytes.size());
        if (dice.chance(50))
            bytes[at] = char(bytes.at(at) ^ (1 << dice.below(8)));
        else
            bytes[at] = char(dice.below(256));
    }
    return bytes;
}

// The places a file can end at by accident: inside a tag, an attribute, a
// text, a multi-byte character, between CR and LF, after a separator, ...
enum class Place {
    Anywhere,
    AfterOpenBracket,
    InTagName,
    AfterEquals,
    InQuoted,
    InText,
    BeforeCloseBracket,
    InUtf8Sequence,
    AtLineEnd,
    BetweenCrAndLf,
    AfterSeparator,
    InFirstLine,
    Start,
    LastByte,
    PlaceCount
};

QList<int> positionsOf(const QByteArray& bytes, Place place)
{
    QList<int> out;
    const int size = bytes.size();
    bool firstLine = true;
    for (int i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        const char before = i > 0 ? bytes.at(i - 1) : '\0';
        if (before == '\n')
            firstLine = false;
        bool hit = false;
        switch (place) {
        case Place::Anywhere:
            hit = true;
            break;
        case Place::AfterOpenBracket:
            hit = before == '<';
            break;
        case Place::InTagName:
            hit = i >= 2 && bytes.at(i - 2) == '<' && before != '/' && before != '?' && before != '!';
            break;
        case Place::AfterEquals:
            hit = before == '=';
            break;
        case Place::InQuoted:
            hit = before == '"';
            break;
        case Place::InText:
            hit = before == '>' && c != '<' && c != '\n';
            break;
        case Place::BeforeCloseBracket:
            hit = c == '>';
            break;
        case Place::InUtf8Sequence:
            hit = (uchar(c) & 0xC0) == 0x80;
            break;
        case Place::AtLineEnd:
            hit = c == '\n' || c == '\r';
            break;
        case Place::BetweenCrAndLf:
            hit = before == '\r' && c == '\n';
            break;
        case Place::AfterSeparator:
            hit = before == ';';
            break;
        case Place::InFirstLine:
            hit = firstLine;
            break;
        case Place::Start:
            hit = i == 0;
            break;
        case Place::LastByte:
            hit = i == size - 1;
            break;
        case Place::PlaceCount:
            break;
        }
        if (hit)
            out << i;
    }
    return out;
}

int cutPosition(const QByteArray& bytes, Dice& dice)
{
    const auto place = Place(dice.below(int(Place::PlaceCount)));
    const QList<int> positions = positionsOf(bytes, place);
    if (positions.isEmpty())
        return dice.below(bytes.size());
    return dice.pick(positions);
}

QList<QByteArray> splitLines(const QByteArray& bytes)
{
    // The line ends stay with their lines.
    QList<QByteArray> lines;
    int start = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\n') {
            lines << bytes.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

QByteArray joinLines(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line;
    return out;
}

QByteArray shuffleLines(const QByteArray& bytes, Dice& dice)
{
    QList<QByteArray> lines = splitLines(bytes);
    if (lines.isEmpty())
        return bytes;
    const int steps = 1 + dice.below(3);
    for (int s = 0; s < steps && !lines.isEmpty(); ++s) {
        const int at = dice.below(lines.size());
        switch (dice.below(5)) {
        case 0: // duplicated, maybe many times
            for (int n = dice.chance(20) ? 40 : 1; n > 0; --n)
                lines.insert(at, lines.at(at));
            break;
        case 1:
            lines.removeAt(at);
            break;
        case 2:
            lines.swapItemsAt(at, dice.below(lines.size()));
            break;
        case 3: // the first line (a header, a declaration) again further down
            lines.insert(at, lines.first());
            break;
        default:
            lines.move(lines.size() - 1, 0);
            break;
        }
    }
    return joinLines(lines);
}

QByteArray lineEnds(const QByteArray& bytes, Dice& dice)
{
    static const QList<QByteArray> ends = { "\r\n", "\r", "\n\r", "\n", "\r\r\n", "\n\n" };
    const int mode = dice.below(3);
    const QByteArray everywhere = dice.pick(ends);
    QByteArray out;
    out.reserve(bytes.size() * 2);
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\n') {
            out += c;
            continue;
        }
        if (mode == 0)
            out += everywhere;
        else
            out += dice.pick(ends);
    }
    if (mode == 2 && !out.isEmpty()) // a CR inside a field or a text as well
        out.insert(dice.below(out.size()), '\r');
    return out;
}

QByteArray insertBrokenUtf8(QByteArray bytes, Dice& dice)
{
    const int count = 1 + dice.below(3);
    for (int i = 0; i < count; ++i) {
        const QByteArray piece = dice.pick(brokenUtf8);
        const int at = dice.below(bytes.size() + 1);
        if (dice.chance(50) && at < bytes.size())
            bytes.replace(at, 1, piece);
        else
            bytes.insert(at, piece);
    }
    return bytes;
}

// A run of digits replaced by a huge, negative or odd number.
QByteArray hugeNumber(QByteArray bytes, Dice& dice)
{
    QList<QPair<int, int>> runs;
    for (int i = 0; i < bytes.size();) {
        if (bytes.at(i) >= '0' && bytes.at(i) <= '9') {
            int end = i;
            while (end < bytes.size() && bytes.at(end) >= '0' && bytes.at(end) <= '9')
                ++end;
            runs << qMakePair(i, end - i);
            i = end;
        } else {
            ++i;
        }
    }
    if (runs.isEmpty())
        return bytes + dice.pick(hugeNumbers);
    // Later runs first, so that the earlier positions stay right.
    const int count = 1 + dice.below(4);
    QList<int> chosen;
    for (int i = 0; i < count; ++i)
        chosen << dice.below(runs.size());
    std::sort(chosen.begin(), chosen.end(), std::greater<int>());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    for (int index : qAsConst(chosen))
        bytes.replace(runs.at(index).first, runs.at(index).second, dice.pick(hugeNumbers));
    return bytes;
}

QByteArray encodingTricks(const QByteArray& bytes, Dice& dice)
{
    switch (dice.below(5)) {
    case 0: { // the same text as UTF-16 with its byte-order mark: still a valid file
        QTextCodec* codec = QTextCodec::codecForName(dice.chance(50) ? "UTF-16LE" : "UTF-16BE");
        const QString text = QString::fromUtf8(bytes);
        const QByteArray mark = codec->name() == "UTF-16LE" ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        return mark + codec->fromUnicode(text);
    }
    case 1: // Latin-1 instead of UTF-8
        return QString::fromUtf8(bytes).toLatin1();
    case 2: // a byte-order mark twice, or one of another encoding
        return dice.pick(QList<QByteArray>{ "\xEF\xBB\xBF\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\x00\x00\xFE\xFF" })
               + bytes;
    case 3: { // a declaration that names another encoding
        QByteArray out = bytes;
        const QByteArray name = dice.pick(
            QList<QByteArray>{ "UTF-16", "ISO-8859-1", "x-unknown-42", "UTF-32", "", "EBCDIC-US" });
        out.replace("encoding=\"UTF-8\"", "encoding=\"" + name + "\"");
        if (out == bytes)
            out.prepend("<?xml version=\"1.0\" encoding=\"" + name + "\"?>\n");
        return out;
    }
    default: // NUL bytes between the characters
        return bytes.left(bytes.size() / 2) + QByteArray(1 + dice.below(64), '\0') + bytes.mid(bytes.size() / 2);
    }
}

// --- XML

const QList<QString> xmlTags = {
    "cycleball_notification", "version", "saison", "competition", "name", "date", "location", "uuid",
    "type", "state", "responsible", "athlete", "substitute", "firstname", "familyname", "birthday",
    "gender", "nation", "UCI-ID", "attributes", "club", "clubs", "team", "discipline", "league",
    "federation", "icon", "venue", "competition_data", "options", "option", "matches", "match",
    "value", "card", "person", "reason", "match_day", "match_group", "street", "email",
};

// Every element of the document, found without recursion.
QList<QDomElement> elementsOf(const QDomDocument& document)
{
    QList<QDomElement> out;
    QList<QDomElement> open = { document.documentElement() };
    while (!open.isEmpty()) {
        const QDomElement element = open.takeLast();
        if (element.isNull())
            continue;
        out << element;
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            open << child;
    }
    return out;
}

bool isInside(const QDomNode& node, const QDomNode& ancestor)
{
    for (QDomNode n = node; !n.isNull(); n = n.parentNode())
        if (n == ancestor)
            return true;
    return false;
}

void setText(QDomElement element, const QString& text)
{
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    element.appendChild(element.ownerDocument().createTextNode(text));
}

QByteArray xmlStructure(const QByteArray& bytes, Dice& dice)
{
    QDomDocument document;
    if (!document.setContent(bytes))
        return flipBytes(bytes, dice);
    const int steps = 1 + dice.below(3);
    for (int s = 0; s < steps; ++s) {
        const QList<QDomElement> all = elementsOf(document);
        QDomElement element = dice.pick(all);
        const bool isRoot = element == document.documentElement();
        switch (dice.below(7)) {
        case 0:
            if (!isRoot)
                element.parentNode().removeChild(element);
            break;
        case 1:
            if (!isRoot) {
                for (int n = dice.chance(15) ? 60 : 1 + dice.below(3); n > 0; --n)
                    element.parentNode().insertAfter(element.cloneNode(true), element);
            }
            break;
        case 2: { // moved under another element
            QDomElement target = dice.pick(all);
            if (!isRoot && !isInside(target, element))
                target.appendChild(element);
            break;
        }
        case 3:
            element.setTagName(dice.pick(xmlTags));
            break;
        case 4:
            setText(element, QString::fromUtf8(dice.pick(oddTexts)));
            break;
        case 5:
            setText(element, QString::fromLatin1(dice.pick(hugeNumbers)));
            break;
        default: { // an attribute with a hostile value
            static const QList<QString> names = { "idx", "seqnum", "type", "t1", "t2", "team", "name" };
            element.setAttribute(dice.pick(names), QString::fromUtf8(dice.chance(50) ? dice.pick(hugeNumbers)
                                                                                     : dice.pick(oddTexts)));
            break;
        }
        }
    }
    return document.toByteArray(1);
}

// Opening tags of a known element, with the position just before them.
QList<int> startTagsOf(const QByteArray& bytes, const QByteArray& tag)
{
    QList<int> out;
    for (int at = bytes.indexOf("<" + tag); at >= 0; at = bytes.indexOf("<" + tag, at + 1)) {
        const int after = at + 1 + tag.size();
        if (after < bytes.size() && (bytes.at(after) == '>' || bytes.at(after) == ' ' || bytes.at(after) == '/'))
            out << at;
    }
    return out;
}

// An element wrapped into many levels of itself (a team in a team in a
// team ...) or of another element; made as text, so no recursion here.
QByteArray deepNesting(const QByteArray& bytes, Dice& dice)
{
    static const QList<QByteArray> tags = { "team", "athlete", "club", "clubs", "venue", "responsible",
                                            "match_day", "match_group", "options", "competition_data",
                                            "matches", "wrap" };
    static const QList<int> depths = { 2, 40, 400, 3000 };
    const QByteArray tag = dice.pick(tags);
    const QByteArray wrapper = dice.chance(70) ? tag : dice.pick(tags);
    const int depth = dice.pick(depths);
    QList<int> starts = startTagsOf(bytes, tag);
    int from;
    int to;
    if (starts.isEmpty()) {
        // Around the content of the root element.
        from = bytes.indexOf('>', bytes.indexOf("<cycleball_notification")) + 1;
        to = bytes.lastIndexOf("</cycleball_notification");
        if (from <= 0 || to < from)
            return bytes;
    } else {
        from = dice.pick(starts);
        const QByteArray close = "</" + tag + ">";
        const int end = bytes.indexOf(close, from);
        to = end < 0 ? bytes.size() : end + close.size();
    }
    QByteArray open;
    QByteArray shut;
    open.reserve(depth * (wrapper.size() + 2));
    shut.reserve(depth * (wrapper.size() + 3));
    for (int i = 0; i < depth; ++i) {
        open += "<" + wrapper + ">";
        shut += "</" + wrapper + ">";
    }
    QByteArray out = bytes;
    out.insert(to, shut);
    out.insert(from, open);
    return out;
}

QByteArray wrongRoot(const QByteArray& bytes, Dice& dice)
{
    const QByteArray root = "cycleball_notification";
    QByteArray out = bytes;
    switch (dice.below(5)) {
    case 0: {
        const QByteArray other =
            dice.pick(QList<QByteArray>{ "addresses", "cycleball_notificatio", "CYCLEBALL_NOTIFICATION", "team",
                                         "cycleball_notification2", "html" });
        out.replace("<" + root, "<" + other);
        out.replace("</" + root, "</" + other);
        break;
    }
    case 1: // in a namespace
        out.replace("<" + root + ">", "<x:" + root + " xmlns:x=\"urn:fremd\">");
        out.replace("</" + root, "</x:" + root);
        break;
    case 2: { // wrapped in another root
        const int start = out.indexOf("<" + root);
        if (start >= 0) {
            out.insert(start, "<envelope>");
            out += "</envelope>";
        }
        break;
    }
    case 3: // a second root element
        out += "<" + root + "><team><name>Zwei</name></team></" + root + ">";
        break;
    default: // no element at all
        out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- nichts -->\n";
        break;
    }
    return out;
}

// Entry files with nothing or next to nothing in them.
QByteArray emptyEntry(const QByteArray&, Dice& dice)
{
    static const QList<QByteArray> files = {
        "",
        "<?xml version=\"1.0\"?><cycleball_notification/>",
        "<cycleball_notification><version>1</version></cycleball_notification>",
        "\xEF\xBB\xBF<cycleball_notification>\r\n\r\n</cycleball_notification>\r\n",
        "<cycleball_notification><team/><club/><clubs><club/></clubs><responsible/></cycleball_notification>",
        "<cycleball_notification><competition/><competition_data/></cycleball_notification>",
        "   \n\t",
    };
    return dice.pick(files);
}

// Inserts a document type declaration and puts a reference to one of its
// entities into a text.
QByteArray entityTrick(const QByteArray& bytes, Dice& dice, const QString& secretFile)
{
    QByteArray doctype;
    QByteArray reference;
    switch (dice.below(8)) {
    case 0: { // billion laughs
        doctype = "<!DOCTYPE cycleball_notification [\n <!ENTITY lol \"lol\">\n";
        QByteArray previous = "lol";
        for (int level = 1; level <= 9; ++level) {
            const QByteArray name = "lol" + QByteArray::number(level);
            QByteArray value;
            for (int i = 0; i < 10; ++i)
                value += "&" + previous + ";";
            doctype += " <!ENTITY " + name + " \"" + value + "\">\n";
            previous = name;
        }
        doctype += "]>\n";
        reference = "&lol9;";
        break;
    }
    case 1: { // one big entity referenced often (kept small here)
        doctype = "<!DOCTYPE cycleball_notification [<!ENTITY big \"" + QByteArray(2000, 'B') + "\">]>\n";
        for (int i = 0; i < 100; ++i)
            reference += "&big;";
        break;
    }
    case 2: // an entity from outside the file
        doctype = "<!DOCTYPE cycleball_notification [<!ENTITY xxe SYSTEM \"file://"
                  + QUrl::fromLocalFile(secretFile).path().toUtf8() + "\">]>\n";
        reference = "&xxe;";
        break;
    case 3: // a parameter entity from outside
        doctype = "<!DOCTYPE cycleball_notification [<!ENTITY % ext SYSTEM \"file://"
                  + QUrl::fromLocalFile(secretFile).path().toUtf8() + "\"> %ext;]>\n";
        reference = "x";
        break;
    case 4: // entities that name each other
        doctype = "<!DOCTYPE cycleball_notification [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>\n";
        reference = "&a;";
        break;
    case 5: // an entity that is not declared
        reference = "&nirgends;";
        break;
    case 6: // character references beyond what a text may hold
        reference = dice.pick(QList<QByteArray>{ "&#0;", "&#xD800;", "&#x110000;", "&#99999999999;", "&#65;",
                                                 "&#x1F6B2;", "&#xFFFE;" });
        break;
    default: // a declaration of an external document type
        doctype = "<!DOCTYPE cycleball_notification SYSTEM \"file://"
                  + QUrl::fromLocalFile(secretFile).path().toUtf8() + "\">\n";
        reference = "y";
        break;
    }
    QByteArray out = bytes;
    if (!doctype.isEmpty()) {
        const int declarationEnd = out.startsWith("<?xml") ? out.indexOf("?>") + 2 : 0;
        out.insert(declarationEnd, "\n" + doctype);
    }
    // Into a name, a first name or an option text, or an attribute.
    static const QList<QByteArray> targets = { "<name>", "<firstname>", "<familyname>", "<option idx=\"0\">",
                                               "<club>", "<email>" };
    const QByteArray target = dice.pick(targets);
    int at = out.indexOf(target);
    if (at < 0)
        at = out.indexOf("<name>");
    if (at >= 0)
        out.insert(at + (at == out.indexOf(target) ? target.size() : 6), reference);
    else if (dice.chance(50))
        out.replace("idx=\"0\"", "idx=\"" + reference + "\"");
    return out;
}

QByteArray xmlMarkup(const QByteArray& bytes, Dice& dice)
{
    static const QList<QByteArray> pieces = {
        "<!-- Kommentar -->", "<![CDATA[<team><name>CDATA</name></team>]]>", "<?pi daten?>",
        "<![CDATA[", "-->", "]]>", "<!--", "</team>", "<team>", "<", "&", "&amp;", "<team/>",
        "<team><name>", "<athlete><firstname>X</firstname></athlete>", "<club/>", "<icon>!!!</icon>",
        "<icon>iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==</icon>",
    };
    QByteArray out = bytes;
    const int count = 1 + dice.below(3);
    for (int i = 0; i < count; ++i) {
        const QList<int> places = positionsOf(out, Place::InText) + positionsOf(out, Place::AtLineEnd);
        const int at = places.isEmpty() ? dice.below(out.size() + 1) : dice.pick(places);
        out.insert(at, dice.pick(pieces));
    }
    return out;
}

QByteArray giantXmlText(const QByteArray& bytes, Dice& dice)
{
    QByteArray out = bytes;
    QList<int> places = positionsOf(out, Place::InText);
    const int at = places.isEmpty() ? dice.below(out.size() + 1) : dice.pick(places);
    QByteArray text = giantText(dice, Format::Xml);
    if (dice.chance(30)) {
        // Giant Base64 that is no image, or a logo of a huge declared size.
        text = "<icon>" + QByteArray(text.size(), 'Q') + "</icon>";
    }
    out.insert(at, text);
    return out;
}

// --- CSV

QList<QByteArray> fieldsOf(QByteArray line, QByteArray* end)
{
    *end = QByteArray();
    while (line.endsWith('\n') || line.endsWith('\r')) {
        end->prepend(line.at(line.size() - 1));
        line.chop(1);
    }
    return line.split(';');
}

QByteArray csvFields(const QByteArray& bytes, Dice& dice)
{
    QList<QByteArray> lines = splitLines(bytes);
    if (lines.isEmpty())
        return bytes;
    const int steps = 1 + dice.below(3);
    for (int s = 0; s < steps; ++s) {
        // The header now and then, mostly a data line.
        const int row = dice.chance(15) ? 0 : dice.below(lines.size());
        QByteArray end;
        QList<QByteArray> fields = fieldsOf(lines.at(row), &end);
        const int column = dice.below(fields.size());
        switch (dice.below(8)) {
        case 0:
            fields.insert(column, fields.at(column)); // the columns after it shift
            break;
        case 1:
            if (fields.size() > 1)
                fields.removeAt(column);
            break;
        case 2:
            fields.swapItemsAt(column, dice.below(fields.size()));
            break;
        case 3:
            fields[column] = dice.pick(oddTexts);
            break;
        case 4:
            fields[column] = dice.pick(hugeNumbers);
            break;
        case 5:
            fields[column] = QByteArray();
            break;
        case 6: { // dates, genders and yes/no texts the columns do not expect
            static const QList<QByteArray> values = { "31.02.1990", "00.00.0000", "1.1.99999999999", "2099-01-01",
                                                      "-5.13.1990", "ja", "nein", "true", "x", "?", "w", "M",
                                                      "\"Meier\"", "\"Mei;er\"", "100 1234 567X", "0" };
            fields[column] = dice.pick(values);
            break;
        }
        default: // every field of the line empty
            for (QByteArray& field : fields)
                field.clear();
            break;
        }
        lines[row] = fields.join(';') + end;
    }
    return joinLines(lines);
}

QByteArray giantCsvField(const QByteArray& bytes, Dice& dice)
{
    QList<QByteArray> lines = splitLines(bytes);
    const QByteArray text = giantText(dice, Format::Csv);
    if (lines.size() < 2 || dice.chance(20))
        return bytes + text + "\n";
    const int row = 1 + dice.below(lines.size() - 1);
    QByteArray end;
    QList<QByteArray> fields = fieldsOf(lines.at(row), &end);
    fields[dice.below(fields.size())] = text;
    lines[row] = fields.join(';') + end;
    return joinLines(lines);
}

QByteArray csvShapes(const QByteArray& bytes, Dice& dice)
{
    const QList<QByteArray> lines = splitLines(bytes);
    const QByteArray header = lines.value(0);
    switch (dice.below(6)) {
    case 0:
        return QByteArray();
    case 1: // the header only
        return header;
    case 2: // no header: the first person becomes it
        return joinLines(lines.mid(1));
    case 3: { // the layout's name column spelt another way
        QByteArray out = bytes;
        out.replace(dice.pick(QList<QByteArray>{ "Kanton", "NationalLicence", "KRLizenz" }),
                    dice.pick(QList<QByteArray>{ "Kant0n", "kanton", "", "Kanton;Kanton" }));
        return out;
    }
    case 4: // lines without a separator between the others
        return shuffleLines(bytes, dice).replace(';', dice.chance(50) ? ',' : '\t');
    default: // one person over and over
        return header + joinLines(QList<QByteArray>() << lines.value(1)).repeated(200 + dice.below(300));
    }
}

// ---------------------------------------------------------------------------

// The readers and the database log every statement and complain about
// every broken file: thousands of runs would drown the test's output and
// time in it. Only critical messages and worse pass.
QtMessageHandler g_previousHandler = nullptr;

void fuzzMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

const QString abortedLine = QStringLiteral("Der Import wurde abgebrochen");

// Two states of a database file hold the same pages. The file change
// counter in the header (and the version number that copies it) may move
// without a change: the outermost guard rolls back to its savepoint and
// releases it, which writes the restored pages back.
// Compared in place: each of the thousands of runs reads the whole file.
bool samePages(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.size() < 100)
        return a == b;
    const auto same = [&a, &b](int from, int to) {
        return std::memcmp(a.constData() + from, b.constData() + from, size_t(to - from)) == 0;
    };
    return same(0, 24) && same(28, 92) && same(96, a.size());
}

struct Seed
{
    QString name;
    Format format;
    QByteArray bytes;
    // A well-formed entry file: cut anywhere before the end of its root
    // element or given another root, it must be refused.
    bool wellFormedEntry;

    // A broken or foreign entry file, refused as it is.
    bool refusedAsItIs() const { return format == Format::Xml && !wellFormedEntry; }
};

// The seed a test function "mutated<Name>" mutates: "<name>" in lower case.
QString seedOfFunction(const char* function)
{
    const QLatin1String prefix("mutated");
    const QString name = QString::fromLatin1(function);
    return name.startsWith(prefix) ? name.mid(prefix.size()).toLower() : QString();
}

// A case: the file and whether it must be refused.
struct Case
{
    QString label;
    QByteArray bytes;
    bool mustRefuse = false;
};

// Answers every question of a merge that is not silent, yes and no in
// turn.
class AnsweringPrompt : public UserPrompt
{
public:
    AnsweringPrompt()
        : m_previous(UserPrompt::install(this))
    {
    }
    ~AnsweringPrompt() override { UserPrompt::install(m_previous); }

protected:
    void showNotice(Level, const QString&, const QString&, Qt::TextFormat) override {}
    Answer showYesNo(const QString&, const QString&, Answer, Qt::TextFormat) override
    {
        return (m_turn++ % 2) ? Answer::No : Answer::Yes;
    }
    int showChoice(const QString&, const QString&, const QStringList& buttons, int, Qt::TextFormat, int) override
    {
        return buttons.isEmpty() ? -1 : int(m_turn++ % buttons.size());
    }

private:
    UserPrompt* m_previous;
    quint32 m_turn = 0;
};

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new file each time: a file cut to nothing and written again is pushed
// to the disk when it is closed (ext4), and the runs write thousands.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Every row of every table as text, per table, rows sorted.
QMap<QString, QStringList> dump(GemoDB* db)
{
    QMap<QString, QStringList> out;
    const QStringList tables = db->tables();
    for (const QString& table : tables) {
        GemoDBResult result;
        db->query(QStringLiteral("SELECT * FROM \"%1\"").arg(table), &result);
        QStringList rows;
        for (const QStringList& row : qAsConst(result.rows))
            rows << row.join(QLatin1Char('|'));
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

// What differs between two dumps, briefly.
QString difference(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& after)
{
    QStringList out;
    QStringList tables = before.keys() + after.keys();
    tables.removeDuplicates();
    for (const QString& table : qAsConst(tables)) {
        const QStringList a = before.value(table);
        const QStringList b = after.value(table);
        if (a == b)
            continue;
        QStringList gone;
        QStringList come;
        for (const QString& row : a)
            if (!b.contains(row))
                gone << row.left(160);
        for (const QString& row : b)
            if (!a.contains(row))
                come << row.left(160);
        out << QStringLiteral("%1: -[%2] +[%3]").arg(table, gone.mid(0, 3).join(QStringLiteral("; ")),
                                                     come.mid(0, 3).join(QStringLiteral("; ")));
    }
    return out.isEmpty() ? QStringLiteral("no row differs") : out.join(QStringLiteral(" / "));
}

// The entry fixture of a competition: the tournament entry with a whole
// competition (results of every kind, a card, a decision) in place of its
// tournament head.
QByteArray competitionSeed(const QByteArray& tournament, TeskDB* db)
{
    QDomDocument document;
    if (!document.setContent(tournament))
        return QByteArray();
    QDomElement root = document.documentElement();
    root.removeChild(root.firstChildElement(QStringLiteral("competition")));

    TeskCompetition competition(db, QStringLiteral("Herbst-Pokal"));
    competition.type = 2;
    competition.state = 3;
    for (int slot = 1; slot <= 4; ++slot)
        competition.setTeamName(slot, QStringLiteral("Team %1").arg(slot));
    int number = 1;
    for (int day = 1; day <= 2; ++day) {
        for (int group = 1; group <= 2; ++group) {
            for (int i = 0; i < 2; ++i, ++number) {
                TeskMatch match(nullptr, number);
                match.m_team1 = -(1 + (number % 4));
                match.m_team2 = -(1 + ((number + 1) % 4));
                match.setResult(QStringLiteral("1:0"), TeskMatch::HalfTime);
                match.setResult(QStringLiteral("%1:%2").arg(number % 5).arg(number % 3), TeskMatch::EndRegular);
                if (number == 3) {
                    match.setResult(QStringLiteral("3:3"), TeskMatch::OverTime);
                    match.setResult(QStringLiteral("5:4"), TeskMatch::Penalty);
                    match.m_decision = true;
                    match.m_cards1.append(TeskMatchCard(3, QStringLiteral("Anna Alt"), QStringLiteral("Foul")));
                }
                competition.addMatch(day, group, match);
            }
            competition.m_matchDays[day - 1].m_groups[group - 1].name = QStringLiteral("Gruppe %1").arg(group);
        }
        competition.m_matchDays[day - 1].setName(QStringLiteral("%1. Spieltag").arg(day));
    }
    // Stored, so that its file is an update of a known competition.
    if (!competition.save())
        return QByteArray();
    TeskCompetitionHeader header;
    header.name = competition.name;
    header.uuid = competition.uuid.toString();
    header.type = competition.type;
    header.state = competition.state;
    TeskXmlConverter converter;
    QDomNode parent = root;
    converter.writeCompetitionHeader(parent, header);
    converter.writeCompetitionData(parent, competition);
    return document.toByteArray(1);
}

// The season entry with a logo for its club.
QByteArray logoSeed(const QByteArray& season)
{
    QImage image(48, 32, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray out = season;
    out.replace("<name>RC Wien</name>", "<name>RC Wien</name>\n   <icon>" + png.toBase64() + "</icon>");
    return out;
}

} // namespace test_importfuzz

class TestImportFuzz : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init()
    {
        test_importfuzz::g_previousHandler
            = qInstallMessageHandler(test_importfuzz::fuzzMessageHandler);
    }
    void cleanup() { qInstallMessageHandler(test_importfuzz::g_previousHandler); }

    // A test function per seed, named "mutated" and the seed's name: Qt
    // 5.15's watchdog times a function with all its data rows as one, and
    // the variants of one seed take seconds. everySeedHasItsFunction keeps
    // the seeds and the functions one list.
    void mutatedTournament() { mutateSeed(); }
    void mutatedSeason() { mutateSeed(); }
    void mutatedCompetition() { mutateSeed(); }
    void mutatedLogo() { mutateSeed(); }
    void mutatedTruncated() { mutateSeed(); }
    void mutatedOtherRoot() { mutateSeed(); }
    void mutatedKanton() { mutateSeed(); }
    void mutatedAddressExport() { mutateSeed(); }
    void mutatedKrLizenz() { mutateSeed(); }
    void everySeedHasItsFunction();

    void entryTruncatedAtEveryOffset() { truncateSeed(QStringLiteral("tournament")); }
    void listTruncatedAtEveryOffset() { truncateSeed(QStringLiteral("kanton")); }

    void entityExpansionIsBounded();

private:
    // The seed of that name, or null (a failed check).
    const test_importfuzz::Seed* seedNamed(const QString& name);
    // The seed the running function names.
    void mutateSeed();
    void truncateSeed(const QString& name);
    QByteArray fixture(const QString& relative);
    // The base database again in the working file, opened.
    bool restoreDatabase();
    QList<test_importfuzz::Case> mutations(const test_importfuzz::Seed& seed, int count);
    // Runs one case; false after a failed check.
    bool runCase(const test_importfuzz::Seed& seed, const test_importfuzz::Case& fuzzCase,
                 int number);
    bool checkConsistent(const QString& label);
    QString keepFailure(const test_importfuzz::Case& fuzzCase,
                        test_importfuzz::Format format) const;

    QList<test_importfuzz::Seed> m_seeds;
    QString m_basePath;
    QString m_workPath;
    QString m_secretFile;
    QByteArray m_base;
    QByteArray m_current;
    QMap<QString, QStringList> m_baseDump;
    std::unique_ptr<TeskDB> m_db;
    QList<int> m_fallbackColumns;
    int m_imported = 0;
    int m_refused = 0;
    // How much the database file grew by the last run.
    qint64 m_lastGrowth = 0;
};

QByteArray TestImportFuzz::fixture(const QString& relative)
{
    const QString path = testsupport::sourceFile(QStringLiteral("tests/entries/data/") + relative);
    return path.isEmpty() ? QByteArray() : test_importfuzz::readBytes(path);
}

void TestImportFuzz::initTestCase()
{
    const QDir home(testsupport::homePath());
    m_basePath = home.filePath(QStringLiteral("fuzz-base.ldb"));
    m_workPath = home.filePath(QStringLiteral("fuzz-work.ldb"));
    m_secretFile = home.filePath(QStringLiteral("secret.txt"));
    QVERIFY(test_importfuzz::writeBytes(m_secretFile, test_importfuzz::secretMarker + "\n"));

    const QByteArray tournament = fixture(QStringLiteral("xml/tournament.xml"));
    const QByteArray season = fixture(QStringLiteral("xml/season.xml"));
    const QByteArray kanton = fixture(QStringLiteral("csv/entries_kanton.csv"));
    QVERIFY(!tournament.isEmpty() && !season.isEmpty() && !kanton.isEmpty());

    // The base database holds what earlier imports stored: clubs, persons,
    // teams and venues a file may name again, and a stored competition.
    test_importfuzz::AnsweringPrompt prompt;
    {
        TeskDB base;
        QVERIFY(base.open(m_basePath, false));
        const QString tournamentPath = home.filePath(QStringLiteral("seed-tournament.xml"));
        const QString kantonPath = home.filePath(QStringLiteral("seed-kanton.csv"));
        QVERIFY(test_importfuzz::writeBytes(tournamentPath, tournament));
        QVERIFY(test_importfuzz::writeBytes(kantonPath, kanton));
        TeskXmlImport xml(tournamentPath);
        TeskImportEngine xmlEngine;
        QVERIFY2(xmlEngine.ImportMeldung(&xml, &base, true), qPrintable(xmlEngine.m_message));
        TeskCsvImport csv(kantonPath, [](const QStringList& header, TeskCsvImportOptions& options) {
            options.columnMap = TeskCsvImport::proposedColumns(header);
            options.defaultGender = 1;
            return true;
        });
        TeskImportEngine csvEngine;
        csvEngine.m_skipFaultyAthletes = true;
        QVERIFY2(csvEngine.ImportMeldung(&csv, &base, true), qPrintable(csvEngine.m_message));

        GemoDBList<TeskTeamData> teams;
        QVERIFY(base.getTeams(teams, nullptr));
        QVERIFY(teams.size() >= 3);
        GemoDBList<Athlete> persons;
        QVERIFY(base.getPersons(persons, nullptr, 0));
        QList<int> personIds;
        for (const Athlete& person : qAsConst(persons))
            personIds << person.id;

        // The address export's own layout as a seed.
        const QString exportPath = home.filePath(QStringLiteral("seed-export.csv"));
        CsvAddressExport exporter(&base);
        QVERIFY(exporter.writeAddresses(exportPath, personIds));
        const QByteArray exported = test_importfuzz::readBytes(exportPath);
        QVERIFY(exported.contains("NationalLicence"));

        const QByteArray competition = test_importfuzz::competitionSeed(tournament, &base);
        QVERIFY(competition.contains("competition_data"));

        // A list in the KRLizenz layout: the kanton persons' names, birth
        // dates and clubs in its columns.
        QByteArray krLizenz;
        {
            QList<QByteArray> header;
            for (int i = 0; i < 22; ++i)
                header << "Feld" + QByteArray::number(i);
            header[0] = "Name";
            header[1] = "Vorname";
            header[2] = "Geburtsdatum";
            header[8] = "KRLizenz";
            header[15] = "Sportler";
            header[19] = "Verein";
            krLizenz = header.join(';') + "\r\n";
            const QList<QByteArray> lines = test_importfuzz::splitLines(kanton).mid(1, 9);
            for (const QByteArray& line : lines) {
                QByteArray end;
                const QList<QByteArray> source = test_importfuzz::fieldsOf(line, &end);
                QList<QByteArray> row;
                for (int i = 0; i < 22; ++i)
                    row << QByteArray();
                row[0] = source.value(1);
                row[1] = source.value(2);
                row[2] = source.value(20);
                row[12] = source.value(0);
                row[15] = "1";
                row[19] = source.value(15);
                krLizenz += row.join(';') + "\r\n";
            }
        }

        m_seeds = {
            { QStringLiteral("tournament"), test_importfuzz::Format::Xml, tournament, true },
            { QStringLiteral("season"), test_importfuzz::Format::Xml, season, true },
            { QStringLiteral("competition"), test_importfuzz::Format::Xml, competition, true },
            { QStringLiteral("logo"), test_importfuzz::Format::Xml,
              test_importfuzz::logoSeed(season), true },
            { QStringLiteral("truncated"), test_importfuzz::Format::Xml,
              fixture(QStringLiteral("xml/truncated.xml")), false },
            { QStringLiteral("otherroot"), test_importfuzz::Format::Xml,
              fixture(QStringLiteral("xml/otherroot.xml")), false },
            { QStringLiteral("kanton"), test_importfuzz::Format::Csv, kanton, false },
            { QStringLiteral("addressexport"), test_importfuzz::Format::Csv, exported, false },
            { QStringLiteral("krlizenz"), test_importfuzz::Format::Csv, krLizenz, false },
        };
        base.close();
    }
    m_base = test_importfuzz::readBytes(m_basePath);
    QVERIFY(!m_base.isEmpty());
    QVERIFY(!QFileInfo::exists(m_basePath + QStringLiteral("-journal")));

    // Each seed is imported as it is: the mutations start from good files.
    int number = 0;
    for (const test_importfuzz::Seed& seed : qAsConst(m_seeds)) {
        QVERIFY2(!seed.bytes.isEmpty(), qPrintable(seed.name));
        QVERIFY(restoreDatabase());
        const int importedBefore = m_imported;
        QVERIFY(runCase(
            seed,
            test_importfuzz::Case { seed.name + QStringLiteral("/unchanged"), seed.bytes, false },
            number++));
        QCOMPARE(m_imported - importedBefore, seed.refusedAsItIs() ? 0 : 1);
    }
}

void TestImportFuzz::cleanupTestCase()
{
    m_db.reset();
}

bool TestImportFuzz::restoreDatabase()
{
    m_db.reset();
    QFile::remove(m_workPath + QStringLiteral("-journal"));
    if (!test_importfuzz::writeBytes(m_workPath, m_base))
        return false;
    m_db = std::make_unique<TeskDB>();
    if (!m_db->open(m_workPath, false))
        return false;
    m_current = test_importfuzz::readBytes(m_workPath);
    if (m_baseDump.isEmpty())
        m_baseDump = test_importfuzz::dump(m_db.get());
    return true;
}

QString TestImportFuzz::keepFailure(const test_importfuzz::Case& fuzzCase,
                                    test_importfuzz::Format format) const
{
    // Beside the test's home, which is removed when the test ends.
    QString root = QString::fromLocal8Bit(qgetenv("TESK_TEST_ROOT"));
    if (root.isEmpty())
        root = QCoreApplication::applicationDirPath();
    QDir dir(root);
    dir.mkpath(QStringLiteral("fuzz-failures"));
    QString name = fuzzCase.label;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    const QString path
        = dir.filePath(QStringLiteral("fuzz-failures/") + name
                       + (format == test_importfuzz::Format::Xml ? QStringLiteral(".xml")
                                                                 : QStringLiteral(".csv")));
    test_importfuzz::writeBytes(path, fuzzCase.bytes);
    return path;
}

bool TestImportFuzz::checkConsistent(const QString& label)
{
    // Stored teams name stored persons only; venues name no club that does
    // not exist.
    GemoDBList<TeskTeamData> teams;
    if (!m_db->getTeams(teams, nullptr)) {
        qWarning("%s: teams cannot be read: %s", qPrintable(label), qPrintable(m_db->lastError()));
        return false;
    }
    for (const TeskTeamData& team : qAsConst(teams)) {
        for (const QList<int>* players : { &team.regulars, &team.substitutes }) {
            for (int id : *players) {
                Athlete person;
                if (id <= 0 || !m_db->getPerson(person, id)) {
                    qWarning("%s: team %d names person %d that is not stored", qPrintable(label), team.id, id);
                    return false;
                }
            }
        }
    }
    GemoDBList<TeskLocationData> venues;
    m_db->getLocations(venues, nullptr);
    for (const TeskLocationData& venue : qAsConst(venues)) {
        Club club;
        if (venue.club != 0 && !m_db->getVerein(club, venue.club)) {
            qWarning("%s: venue %d names club %d that is not stored", qPrintable(label), venue.id, venue.club);
            return false;
        }
    }
    GemoDBResult check;
    if (!m_db->query("PRAGMA quick_check", &check) || check.rows.size() != 1
        || check.rows.first().value(0) != QLatin1String("ok")) {
        qWarning("%s: the database file is damaged", qPrintable(label));
        return false;
    }
    return true;
}

bool TestImportFuzz::runCase(const test_importfuzz::Seed& seed,
                             const test_importfuzz::Case& fuzzCase, int number)
{
    const QDir home(testsupport::homePath());
    const QString inputPath = home.filePath(seed.format == test_importfuzz::Format::Xml
                                                ? QStringLiteral("fuzz-input.xml")
                                                : QStringLiteral("fuzz-input.csv"));
    // Named first: after a crash or a hang the two files tell the case.
    test_importfuzz::writeBytes(home.filePath(QStringLiteral("fuzz-case.txt")),
                                fuzzCase.label.toUtf8() + "\n");
    if (!test_importfuzz::writeBytes(inputPath, fuzzCase.bytes)) {
        qWarning("cannot write %s", qPrintable(inputPath));
        return false;
    }
    const auto fail = [&](const QString& what) {
        QTest::qFail(qPrintable(QStringLiteral("%1: %2 (input kept as %3)")
                                    .arg(fuzzCase.label, what, keepFailure(fuzzCase, seed.format))),
                     __FILE__, __LINE__);
        return false;
    };

    // A hang is caught by the test's time-out; the case's files above tell
    // which input it was.
    // The merge of the flow, without editors: questions of a merge that is
    // not silent are answered yes and no in turn.
    test_importfuzz::AnsweringPrompt prompt;
    TeskImportEngine engine;
    engine.m_interactive = false;
    const bool silent = number % 3 != 0;
    std::unique_ptr<TeskImport> importer;
    bool ready = true;
    if (seed.format == test_importfuzz::Format::Xml) {
        importer = std::make_unique<TeskXmlImport>(inputPath);
    } else {
        engine.m_skipFaultyAthletes = true;
        const QList<int> fallback = m_fallbackColumns;
        auto csv = std::make_unique<TeskCsvImport>(
            inputPath, [number, fallback](const QStringList& header, TeskCsvImportOptions& options) {
                options.columnMap = TeskCsvImport::proposedColumns(header);
                // An unknown header: the user assigns the seed's columns or
                // cancels.
                if (options.columnMap.isEmpty() && number % 2 == 0)
                    options.columnMap = fallback;
                options.defaultGender = number % 3;
                options.defaultNation = number % 2 ? QStringLiteral("GER") : QString();
                options.defaultClub = number % 5 == 0 ? QStringLiteral("RV Vorgabe") : QString();
                options.masterDataFlags = number % 8;
                return !options.columnMap.isEmpty();
            });
        ready = csv->isReady();
        importer = std::move(csv);
    }

    bool imported = false;
    QString uuid;
    if (ready) {
        Competition event;
        Club organiser;
        if (importer->importWettkampf(event, organiser))
            uuid = event.uuid;
        TransactionGuard transaction(m_db.get());
        imported = engine.ImportMeldung(importer.get(), m_db.get(), silent)
                   && engine.importMasterData(m_db.get(), importer->masterDataFlags());
        if (imported && !transaction.commit()) {
            engine.m_message = m_db->lastError();
            imported = false;
        }
    }

    const QByteArray after = test_importfuzz::readBytes(m_workPath);
    m_lastGrowth = after.size() - m_current.size();
    if (QFileInfo::exists(m_workPath + QStringLiteral("-journal")))
        return fail(QStringLiteral("a journal was left beside the database"));
    if (after.contains(test_importfuzz::secretMarker))
        return fail(QStringLiteral("the text of a file outside the entry reached the database"));

    if (!imported) {
        ++m_refused;
        // The reason, or at least the report's line that nothing was
        // imported (the flow shows one of them).
        const QString reason = !engine.m_message.isEmpty() ? engine.m_message : importer->errorText();
        if (reason.isEmpty() && !engine.m_report.contains(test_importfuzz::abortedLine))
            return fail(QStringLiteral("refused without a reason; report: %1").arg(engine.m_report));
        if (!test_importfuzz::samePages(after, m_current))
            return fail(QStringLiteral("refused (%1), but the database file changed: %2")
                            .arg(reason,
                                 test_importfuzz::difference(m_baseDump,
                                                             test_importfuzz::dump(m_db.get()))));
        return true;
    }

    ++m_imported;
    if (fuzzCase.mustRefuse)
        return fail(QStringLiteral("a broken or foreign file was imported; report: %1").arg(engine.m_report));
    if (!engine.m_report.startsWith(QLatin1String("<html>")))
        return fail(QStringLiteral("imported without a report"));
    if (auto* xml = dynamic_cast<TeskXmlImport*>(importer.get()); xml && !xml->isReadable())
        return fail(QStringLiteral("imported although the reader refused the file: %1").arg(xml->errorText()));

    if (!uuid.isEmpty()) {
        // The flow then reads the competition for the editor: reading it
        // must not write, and a refusal says why.
        TeskCompetition competition(m_db.get(), QString());
        if (!importer->importCompetition(competition) && importer->errorText().isEmpty())
            return fail(QStringLiteral("the competition was refused without a reason"));
        if (!test_importfuzz::samePages(test_importfuzz::readBytes(m_workPath), after))
            return fail(QStringLiteral("reading the competition changed the database"));
    }

    if (after != m_current) {
        if (!checkConsistent(fuzzCase.label))
            return fail(QStringLiteral("the imported data are inconsistent"));
        if (!restoreDatabase())
            return fail(QStringLiteral("the database could not be restored"));
    }
    return true;
}

QList<test_importfuzz::Case> TestImportFuzz::mutations(const test_importfuzz::Seed& seed, int count)
{
    using Mutation = std::function<QByteArray(const QByteArray&, test_importfuzz::Dice&)>;
    struct Kind
    {
        QString name;
        Mutation mutate;
        bool breaksEntry; // a well-formed entry file is no longer one
    };
    const test_importfuzz::Format format = seed.format;
    const QString secretFile = m_secretFile;
    QList<Kind> kinds = {
        { "flip", test_importfuzz::flipBytes, false },
        { "lines", test_importfuzz::shuffleLines, false },
        { "lineends", test_importfuzz::lineEnds, false },
        { "utf8", test_importfuzz::insertBrokenUtf8, false },
        { "number", test_importfuzz::hugeNumber, false },
        { "encoding", test_importfuzz::encodingTricks, false },
        { "giant",
          [format](const QByteArray& b, test_importfuzz::Dice& d) {
              return format == test_importfuzz::Format::Xml ? test_importfuzz::giantXmlText(b, d)
                                                            : test_importfuzz::giantCsvField(b, d);
          },
          false },
    };
    if (format == test_importfuzz::Format::Xml) {
        kinds += {
            { "structure", test_importfuzz::xmlStructure, false },
            { "nesting", test_importfuzz::deepNesting, false },
            { "markup", test_importfuzz::xmlMarkup, false },
            { "empty", test_importfuzz::emptyEntry, false },
            { "root", test_importfuzz::wrongRoot, true },
            { "entity",
              [secretFile](const QByteArray& b, test_importfuzz::Dice& d) {
                  return test_importfuzz::entityTrick(b, d, secretFile);
              },
              false },
        };
    } else {
        kinds += {
            { "fields", test_importfuzz::csvFields, false },
            { "shape", test_importfuzz::csvShapes, false },
        };
    }
    // Cut somewhere: before the end of the root element a well-formed
    // entry is broken.
    const int rootEnd = seed.bytes.lastIndexOf("</cycleball_notification>");
    const Kind cut = { "cut",
                       [](const QByteArray& b, test_importfuzz::Dice& d) {
                           return b.left(test_importfuzz::cutPosition(b, d));
                       },
                       false };

    QList<test_importfuzz::Case> out;
    const QByteArray seedName = seed.name.toLatin1();
    const quint32 base = qChecksum(seedName.constData(), uint(seedName.size())) * 65599u;
    for (int n = 0; n < count; ++n) {
        test_importfuzz::Dice dice(base + quint32(n) * 7919u);
        const bool combined = n % 9 == 8;
        QByteArray bytes = seed.bytes;
        QStringList names;
        bool breaks = false;
        const int steps = combined ? 2 + dice.below(2) : 1;
        for (int s = 0; s < steps; ++s) {
            const Kind& kind = (n + s) % (kinds.size() + 1) == kinds.size() ? cut : kinds.at((n + s) % (kinds.size() + 1));
            if (&kind == &cut) {
                const int at = test_importfuzz::cutPosition(bytes, dice);
                // Only a cut of the untouched file is known to break it.
                breaks = breaks || (s == 0 && rootEnd >= 0 && at < rootEnd + 25);
                bytes = bytes.left(at);
            } else {
                bytes = kind.mutate(bytes, dice);
                // A new root only breaks a file that still had the old one.
                breaks = breaks || (s == 0 && kind.breaksEntry);
            }
            names << kind.name;
        }
        test_importfuzz::Case fuzzCase;
        fuzzCase.label = QStringLiteral("%1/%2#%3").arg(seed.name, names.join(QLatin1Char('+'))).arg(n);
        fuzzCase.bytes = bytes;
        fuzzCase.mustRefuse = seed.wellFormedEntry && breaks && !combined;
        out << fuzzCase;
    }
    return out;
}

const test_importfuzz::Seed* TestImportFuzz::seedNamed(const QString& name)
{
    for (const test_importfuzz::Seed& candidate : qAsConst(m_seeds)) {
        if (candidate.name == name)
            return &candidate;
    }
    qWarning("no seed %s", qPrintable(name));
    return nullptr;
}

void TestImportFuzz::mutateSeed()
{
    const test_importfuzz::Seed* found
        = seedNamed(test_importfuzz::seedOfFunction(QTest::currentTestFunction()));
    QVERIFY(found);
    const test_importfuzz::Seed& seed = *found;
    // The broken and foreign fixtures need fewer variants: most stay
    // broken.
    const bool refused = seed.refusedAsItIs();
    const int count = (refused ? 150 : 450) / test_importfuzz::instrumentedDivisor;
    m_fallbackColumns = TeskCsvImport::proposedColumns(
        QString::fromUtf8(test_importfuzz::splitLines(seed.bytes).value(0))
            .trimmed()
            .split(QLatin1Char(';')));
    QVERIFY(restoreDatabase());
    m_imported = m_refused = 0;
    const QList<test_importfuzz::Case> cases = mutations(seed, count);
    for (int i = 0; i < cases.size(); ++i) {
        if (!runCase(seed, cases.at(i), i))
            return;
    }
    // The mutations reach both outcomes: a fuzz that only ever refused (or
    // only imported) would test one path.
    if (seed.wellFormedEntry || seed.format == test_importfuzz::Format::Csv) {
        QVERIFY2(m_imported >= count / 10, qPrintable(QStringLiteral("only %1 imported").arg(m_imported)));
        QVERIFY2(m_refused >= count / 20, qPrintable(QStringLiteral("only %1 refused").arg(m_refused)));
    }
    QVERIFY(checkConsistent(seed.name));
}

// A seed without its function would never be mutated, a function without
// its seed fails only when it runs: the two lists are compared here.
void TestImportFuzz::everySeedHasItsFunction()
{
    QStringList seeds;
    for (const test_importfuzz::Seed& seed : qAsConst(m_seeds))
        seeds << seed.name;
    const QStringList functions = testsupport::slotEntries(
        *this, [](const QByteArray& name) { return test_importfuzz::seedOfFunction(name.constData()); });
    const QString differs = testsupport::listAndFunctionsDiffer(QStringLiteral("seed"), seeds, functions, {},
                                                                QStringLiteral("mutated "));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

// Every prefix of an entry file (in steps of a few bytes): an XML entry
// cut before its end is refused, a list cut anywhere imports its complete
// lines or is refused.
void TestImportFuzz::truncateSeed(const QString& name)
{
    const test_importfuzz::Seed* found = seedNamed(name);
    QVERIFY(found);
    const test_importfuzz::Seed& seed = *found;
    m_fallbackColumns = TeskCsvImport::proposedColumns(
        QString::fromUtf8(test_importfuzz::splitLines(seed.bytes).value(0))
            .trimmed()
            .split(QLatin1Char(';')));
    QVERIFY(restoreDatabase());
    const int rootEnd = seed.bytes.lastIndexOf("</cycleball_notification>");
    const int step = (seed.format == test_importfuzz::Format::Xml ? 3 : 2)
        * test_importfuzz::instrumentedDivisor;
    for (int at = 0; at < seed.bytes.size(); at += step) {
        test_importfuzz::Case fuzzCase;
        fuzzCase.label = QStringLiteral("%1/prefix#%2").arg(seed.name).arg(at);
        fuzzCase.bytes = seed.bytes.left(at);
        fuzzCase.mustRefuse = seed.format == test_importfuzz::Format::Xml && at < rootEnd + 25;
        if (!runCase(seed, fuzzCase, at))
            return;
    }
}

// A 15 KB entry file whose document type declares a 10 KB entity that a
// first name references a thousand times: the name would be 10 MB. A file
// of 250 KB built the same way makes the reader allocate gigabytes and ends
// the program. The entry format carries no document type: such a file must
// be refused, or at least must not grow the database far beyond its own
// size.
void TestImportFuzz::entityExpansionIsBounded()
{
    const QString path = testsupport::sourceFile(QStringLiteral("tests/entries/data/fuzz/entity_expansion.xml"));
    QVERIFY(!path.isEmpty());
    const test_importfuzz::Seed seed = { QStringLiteral("entity_expansion"),
                                         test_importfuzz::Format::Xml,
                                         test_importfuzz::readBytes(path), false };
    QVERIFY(seed.bytes.size() < 20000);
    QVERIFY(restoreDatabase());
    const int importedBefore = m_imported;
    QVERIFY(runCase(seed, test_importfuzz::Case { seed.name, seed.bytes, false }, 1));
    const bool imported = m_imported > importedBefore;
    QVERIFY2(!imported || m_lastGrowth < 16 * seed.bytes.size(),
             qPrintable(QStringLiteral("a file of %1 bytes grew the database by %2 bytes")
                            .arg(seed.bytes.size())
                            .arg(m_lastGrowth)));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestImportFuzz>(argc, argv);
}

#include "test_importfuzz.moc"
