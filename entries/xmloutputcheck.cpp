#include "entries/xmloutputcheck.h"

#include "competition/teskcompetition.h"
#include "db/portablename.h"
#include "db/textformat.h"
#include "entries/teskxmlconverter.h"

#include <QDomElement>
#include <QDomNamedNodeMap>

#include <vector>

namespace xmloutputcheck {

QString key(const char* name)
{
    return QLatin1String(name);
}

// The most characters of a name a message shows; an over-long name is
// named by its start.
const int shownLength = 60;

// A text of the file as the message shows it: what cannot be shown stands
// as the replacement character.
QString shown(const QString& text)
{
    QString out = text.size() > shownLength ? cutToLength(text, shownLength) + QChar(0x2026) : text;
    for (int at = XmlOutputCheck::unwritableAt(out); at >= 0; at = XmlOutputCheck::unwritableAt(out))
        out[at] = QChar::ReplacementCharacter;
    return out;
}

QString childText(const QDomElement& element, const char* tag)
{
    return shown(element.firstChildElement(key(tag)).text());
}

// The text of the option with index idx among the element's own options.
QString optionText(const QDomElement& element, int idx)
{
    const QDomElement options = element.firstChildElement(key(KEY_OPTIONS));
    for (QDomElement option = options.firstChildElement(key(KEY_OPTION_DATA)); !option.isNull();
         option = option.nextSiblingElement(key(KEY_OPTION_DATA))) {
        if (option.attribute(key(KEY_IDX)).toInt() == idx)
            return shown(option.text());
    }
    return QString();
}

// The record a node belongs to, named as the user knows it: the nearest
// enclosing person, club, venue, team, match, group, day or competition.
QString record(const QDomNode& node)
{
    for (QDomNode n = node; !n.isNull(); n = n.parentNode()) {
        if (!n.isElement())
            continue;
        const QDomElement element = n.toElement();
        const QString tag = element.tagName();
        if (tag == key(KEY_ATHLETE) || tag == key(KEY_SUBSTITUTE) || tag == key(KEY_RESPONSIBLE))
            return XmlOutputCheck::tr("Die Person „%1, %2“")
                .arg(childText(element, KEY_FAMILYNAME), childText(element, KEY_FIRSTNAME));
        if (tag == key(KEY_CLUB)) {
            const QString name = element.firstChildElement().isNull() ? shown(element.text())
                                                                      : childText(element, KEY_NAME);
            return XmlOutputCheck::tr("Der Verein „%1“").arg(name);
        }
        if (tag == key(KEY_VENUE))
            return XmlOutputCheck::tr("Die Spielstätte „%1“").arg(childText(element, KEY_NAME));
        if (tag == key(KEY_TEAM))
            return XmlOutputCheck::tr("Das Team „%1“").arg(childText(element, KEY_NAME));
        if (tag == key(KEY_MATCH_DATA))
            return XmlOutputCheck::tr("Das Spiel %1").arg(element.attribute(key(KEY_SEQNUM)));
        if (tag == key(KEY_MATCH_GROUP))
            return XmlOutputCheck::tr("Die Gruppe „%1“").arg(optionText(element, 0));
        if (tag == key(KEY_MATCH_DAY))
            return XmlOutputCheck::tr("Der Spieltag „%1“").arg(optionText(element, 0));
        if (tag == key(KEY_COMPETITION_DATA))
            return XmlOutputCheck::tr("Die Einstellungen des Wettbewerbs");
        if (tag == key(KEY_COMPETITION))
            return XmlOutputCheck::tr("Der Wettbewerb „%1“").arg(childText(element, KEY_NAME));
    }
    return XmlOutputCheck::tr("Der Kopf der Datei");
}

QString refusal(const QDomNode& node, const QString& text)
{
    const QChar c = text.at(XmlOutputCheck::unwritableAt(text));
    return XmlOutputCheck::tr("%1 enthält ein Zeichen (%2), das eine XML-Datei nicht aufnehmen kann. "
                              "Bitte korrigieren Sie den Eintrag; die Datei wurde nicht gespeichert.")
        .arg(record(node), QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
}

QString tooLong(const QString& record, int length)
{
    return XmlOutputCheck::tr("%1 enthält einen Namen mit %2 Zeichen, mehr als die %3 Zeichen, die ein "
                              "Eingabefeld fasst. Bitte kürzen Sie den Namen; die Datei wurde nicht "
                              "gespeichert.")
        .arg(record)
        .arg(length)
        .arg(maxNameLength);
}

// The elements whose text the reader takes as a name, simplified: a
// record's name, a person's first and last name, and the club a person
// names (a club element without elements of its own).
bool isNameElement(const QDomElement& element)
{
    const QString tag = element.tagName();
    if (tag == key(KEY_CLUB))
        return element.firstChildElement().isNull();
    return tag == key(KEY_NAME) || tag == key(KEY_FIRSTNAME) || tag == key(KEY_FAMILYNAME);
}

// Why a name of this element would come back cut, empty when none would:
// a name element's text, a match's name, a day's or group's name (their
// option 0) and a slot's own team name (the last part of a competition's
// slot option).
QString overlongName(const QDomElement& element)
{
    const QString tag = element.tagName();
    if (isNameElement(element)) {
        const QString text = element.text();
        if (text.size() <= maxNameLength)
            return QString();
        const int length = text.simplified().size();
        return length > maxNameLength ? tooLong(record(element), length) : QString();
    }
    if (tag == key(KEY_MATCH_DATA)) {
        const int length = element.attribute(key(KEY_NAME)).size();
        return length > maxNameLength ? tooLong(record(element), length) : QString();
    }
    if (tag != key(KEY_OPTION_DATA))
        return QString();
    const QString text = element.text();
    if (text.size() <= maxNameLength)
        return QString();
    const int idx = element.attribute(key(KEY_IDX)).toInt();
    const QString owner = element.parentNode().parentNode().toElement().tagName();
    if (owner == key(KEY_MATCH_DAY) || owner == key(KEY_MATCH_GROUP))
        return idx == 0 ? tooLong(record(element), text.size()) : QString();
    if (owner != key(KEY_COMPETITION_DATA) || idx < TeskCompetition::firstSlotOption)
        return QString();
    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() % 2 == 0)
        return QString();
    const int length = PortableName::read(parts.last()).size();
    if (length <= maxNameLength)
        return QString();
    return tooLong(XmlOutputCheck::tr("Der Platz %1 des Wettbewerbs").arg(idx - TeskCompetition::firstSlotOption + 1),
                   length);
}

} // namespace xmloutputcheck

int XmlOutputCheck::unwritableAt(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x20 ? (c != 0x09 && c != 0x0A && c != 0x0D) : (c == 0x85 || c == 0xFFFE || c == 0xFFFF))
            return i;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
    }
    return -1;
}

QString XmlOutputCheck::firstUnwritable(const QDomElement& element)
{
    using namespace xmloutputcheck;
    // In document order, without recursion; the element's own siblings
    // are not its part.
    std::vector<QDomNode> pending { element };
    while (!pending.empty()) {
        const QDomNode node = pending.back();
        pending.pop_back();
        if (node.isNull())
            continue;
        if (node != element)
            pending.push_back(node.nextSibling());
        if (node.isCharacterData()) {
            const QString text = node.nodeValue();
            if (unwritableAt(text) >= 0)
                return refusal(node, text);
            continue;
        }
        if (node.isElement()) {
            const QDomNamedNodeMap attributes = node.attributes();
            for (int i = 0; i < attributes.count(); ++i) {
                const QString value = attributes.item(i).nodeValue();
                if (unwritableAt(value) >= 0)
                    return refusal(node, value);
            }
            const QString overlong = overlongName(node.toElement());
            if (!overlong.isEmpty())
                return overlong;
            pending.push_back(node.firstChild());
        }
    }
    return QString();
}
