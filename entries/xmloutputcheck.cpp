#include "entries/xmloutputcheck.h"

#include "entries/teskxmlconverter.h"

#include <QDomElement>
#include <QDomNamedNodeMap>

#include <vector>

namespace xmloutputcheck {

QString key(const char* name)
{
    return QLatin1String(name);
}

// A text of the file as the message shows it: what cannot be shown stands
// as the replacement character.
QString shown(const QString& text)
{
    QString out = text;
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

} // namespace xmloutputcheck

int XmlOutputCheck::unwritableAt(const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < 0x20 ? (c != 0x09 && c != 0x0A && c != 0x0D) : (c == 0xFFFE || c == 0xFFFF))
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

QString XmlOutputCheck::firstUnwritable(const QDomDocument& document)
{
    using namespace xmloutputcheck;
    // In document order, without recursion.
    std::vector<QDomNode> pending { document.documentElement() };
    while (!pending.empty()) {
        const QDomNode node = pending.back();
        pending.pop_back();
        if (node.isNull())
            continue;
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
            pending.push_back(node.firstChild());
        }
    }
    return QString();
}
