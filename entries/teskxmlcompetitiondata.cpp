/*
 * Writes a competition's data as XML (the options of the competition, of each match day and each
 * group, and the groups' matches with their properties and cards) and reads it back into a
 * TeskCompetition. Writing works on a copy of the competition and fills a group's venue and
 * substitutes options through the competition's database where the group has none of its own.
 * Reading runs readCompetition, then takeHeader, readCompetitionOptions and readMatchDay, which
 * calls readMatchGroup, which calls readMatches and readOptions. Failures go into the converter's
 * m_message and notes on what could not be matched into m_unplaced. structureRefusal applies the
 * same limits and the duplicate check without the database, so a file can be refused before any of
 * it is merged.
 */
#include "entries/teskxmlcompetitiondata.h"

#include "entries/teskxmlconverter.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklimits.h"
#include "db/addressdb.h"
#include "db/portablename.h"
#include "db/textformat.h"

#include <QDebug>
#include <QSet>

namespace teskxmlcompetitiondata {

QString key(const char* name)
{
    // Tag and attribute names as the QDom calls take them.
    return QLatin1String(name);
}

bool isElementNamed(const QDomNode& node, const char* tag)
{
    // False for text, comment and other non-element nodes, which the readers skip.
    return node.isElement() && node.toElement().tagName() == QLatin1String(tag);
}

int intAttribute(const QDomElement& element, const char* name)
{
    // A missing or non-numeric attribute reads as 0; whitespace around the number is allowed.
    return element.attribute(key(name)).trimmed().toInt();
}

// The competition option naming the ranking-point system.
const int rankingPointsOption = 2;
// Group options that name a venue and substitutes: the group finds its
// database through its matches, so a group without matches needs the
// competition's.
const int groupVenueOption = 1;
const int groupSubstitutesOption = 6;
// The competition option naming the responsible person.
const int responsibleOption = 10;

QString duplicateMatchText(int number)
{
    // Shared by structureRefusal and readCompetition, so both refusals read the same.
    return TeskXmlConverter::tr("Die Spielnummer %1 ist in der Datei mehrfach vergeben. Der "
                                "Wettbewerb kann so nicht gespeichert werden und wird nicht importiert.")
        .arg(number);
}

// A person's portable text as the user knows the person: "last, first
// (club)", or the club alone for its contact person.
QString shownPerson(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    // Only a text of exactly two parts, person and club, is taken apart; anything else is shown as
    // it stands, escaped.
    if (parts.size() != 2)
        return text.toHtmlEscaped();
    const auto names = AddressDB::namesFromPortable(parts.at(0));
    // The first pair of names read from the portable text; when none can be read, the raw first
    // part is shown.
    QString shown = names.isEmpty() ? parts.at(0) : names.first().first + QStringLiteral(", ") + names.first().second;
    const QString club = PortableName::read(parts.at(1));
    if (!club.isEmpty())
        shown += QStringLiteral(" (") + club + QLatin1Char(')');
    return shown.toHtmlEscaped();
}

// A slot's portable text: the team name and its players.
QString shownTeam(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    QStringList players;
    // Parts after the second come in person and club pairs: seven parts give the team name from
    // part 0, players from parts 2 and 3 and from 4 and 5, and the unpaired part 6 is dropped.
    // Part 1 is never shown.
    for (int i = 2; i + 1 < parts.size(); i += 2)
        players << shownPerson(parts.at(i) + QLatin1Char('|') + parts.at(i + 1));
    QString shown = PortableName::read(parts.value(0)).toHtmlEscaped();
    if (!players.isEmpty())
        shown += QStringLiteral(" (") + players.join(QStringLiteral("; ")) + QLatin1Char(')');
    return shown;
}

// The first match number the competition holds twice; 0 when none.
int firstDuplicateMatch(const TeskCompetition& competition)
{
    // Walks every day, group and match in order; duplicate keeps the first repeat found, so
    // numbers 1, 2, 1, 2 give 1.
    QSet<int> seen;
    int duplicate = 0;
    for (const TeskMatchDay& day : qAsConst(competition.m_matchDays)) {
        for (const TeskMatchGroup& group : day.m_groups) {
            for (const TeskMatch& match : group.m_matchList) {
                if (duplicate == 0 && seen.contains(match.m_number))
                    duplicate = match.m_number;
                seen.insert(match.m_number);
            }
        }
    }
    return duplicate;
}

} // namespace teskxmlcompetitiondata

TeskXmlCompetitionData::TeskXmlCompetitionData(TeskXmlConverter& converter)
    : m_converter(converter)
{
}

int TeskXmlCompetitionData::maxOptionIndex()
{
    // The highest index either range of options reaches: slot s sits at firstSlotOption + s - 1,
    // so the last slot's index is firstSlotOption + maxSlot - 1, likewise for the special ranking
    // places.
    return qMax(TeskCompetition::firstSlotOption + TeskLimits::maxSlot,
                TeskMatchGroup::specialRankingOption + TeskLimits::maxRankingPlace)
        - 1;
}

// ---------------------------------------------------------------------------
// Writing

int TeskXmlCompetitionData::writeCompetitionData(QDomNode& parent, const TeskCompetition& competition)
{
    QDomElement data = TeskXmlConverter::appendElement(parent, KEY_COMPETITION_DATA);
    // The portable options look records up in the database, which the
    // competition does through a non-constant call.
    TeskCompetition source(competition);
    QVector<QVariant> options;
    // true: the portable form, whose texts name records instead of holding their ids.
    source.getOptions(options, true);
    writeOptions(data, options);
    for (const TeskMatchDay& day : qAsConst(source.m_matchDays)) {
        QDomElement dayElement = TeskXmlConverter::appendElement(data, KEY_MATCH_DAY);
        day.getOptions(options);
        writeOptions(dayElement, options);
        for (const TeskMatchGroup& group : day.m_groups) {
            QDomElement groupElement = TeskXmlConverter::appendElement(dayElement, KEY_MATCH_GROUP);
            group.getOptions(options, true);
            // A group without a database of its own cannot resolve its venue and substitutes, so
            // they are filled in here at the indexes readMatchGroup reads them back from.
            if (!group.database() && source.db) {
                options[teskxmlcompetitiondata::groupVenueOption] = source.db->portableLocation(group.location);
                options[teskxmlcompetitiondata::groupSubstitutesOption] = group.substitutes.portableSustitude(source.db);
            }
            writeOptions(groupElement, options);
            writeMatches(groupElement, group.m_matchList);
        }
    }
    // The result is always 1.
    return 1;
}

QDomElement TeskXmlCompetitionData::writeOptions(QDomNode& parent, const QVector<QVariant>& options)
{
    QDomElement element = TeskXmlConverter::appendElement(parent, KEY_OPTIONS);
    for (int i = 0; i < options.size(); ++i) {
        // Unset options are not written; the idx attribute keeps each one's position, and the
        // reader's vector has invalid entries in the gaps.
        if (!options.at(i).isValid())
            continue;
        // The form the database stores option texts in.
        QDomElement option =
            TeskXmlConverter::appendText(element, KEY_OPTION_DATA, sqlSafe(options.at(i).toString()));
        option.setAttribute(teskxmlcompetitiondata::key(KEY_IDX), i);
    }
    return element;
}

QDomElement TeskXmlCompetitionData::writeMatches(QDomNode& parent, const QList<TeskMatch>& matches)
{
    QDomElement element = TeskXmlConverter::appendElement(parent, KEY_MATCHES);
    for (const TeskMatch& match : matches) {
        // Invalid matches are left out; the reader drops them as well.
        if (!match.isValid())
            continue;
        QDomElement matchElement = TeskXmlConverter::appendElement(element, KEY_MATCH_DATA);
        // The match number goes into the seqnum attribute, which the reader requires.
        matchElement.setAttribute(teskxmlcompetitiondata::key(KEY_SEQNUM), match.m_number);
        if (!match.m_name.isEmpty())
            matchElement.setAttribute(teskxmlcompetitiondata::key(KEY_NAME), match.m_name);
        QList<TeskMatchProperty> properties;
        match.properties(properties);
        for (const TeskMatchProperty& property : qAsConst(properties)) {
            QDomElement value = TeskXmlConverter::appendElement(matchElement, KEY_VALUE);
            value.setAttribute(teskxmlcompetitiondata::key(KEY_TYPE), property.type);
            value.setAttribute(teskxmlcompetitiondata::key(KEY_T1), property.team1);
            value.setAttribute(teskxmlcompetitiondata::key(KEY_T2), property.team2);
        }
        for (int team = 1; team <= 2; ++team) {
            // Team 1's cards first, then team 2's, each marked with its team number.
            for (const TeskMatchCard& card : team == 1 ? match.m_cards1 : match.m_cards2) {
                QDomElement cardElement = TeskXmlConverter::appendElement(matchElement, KEY_CARD);
                cardElement.setAttribute(teskxmlcompetitiondata::key(KEY_TYPE), card.type);
                cardElement.setAttribute(teskxmlcompetitiondata::key(KEY_TEAM), team);
                TeskXmlConverter::appendText(cardElement, KEY_PERSON, sqlSafe(card.person));
                TeskXmlConverter::appendText(cardElement, KEY_REASON, sqlSafe(card.reason));
            }
        }
    }
    return element;
}

// ---------------------------------------------------------------------------
// Reading

bool TeskXmlCompetitionData::readOptions(const QDomNode& parent, QVector<QVariant>& options)
{
    // Cleared first, so a node without an options element reads as no options and true.
    options.clear();
    // Only the element's own options: a day without options must not take
    // those of its first group.
    const QDomElement element = XmlConverter::childElement(parent, teskxmlcompetitiondata::key(KEY_OPTIONS));
    if (element.isNull())
        return true;
    // Walked from the last child back: of two options with one index, the first in the file is
    // stored last and so wins.
    for (QDomNode node = element.lastChild(); !node.isNull(); node = node.previousSibling()) {
        if (!teskxmlcompetitiondata::isElementNamed(node, KEY_OPTION_DATA)) {
            qDebug() << "element.tagName() != KEY_OPTION_DATA ignoring" << node.nodeName();
            continue;
        }
        const QDomElement option = node.toElement();
        if (!option.hasAttribute(teskxmlcompetitiondata::key(KEY_IDX))) {
            // A missing index fails the whole read; the reason is appended to the message.
            m_converter.m_message += QStringLiteral("option missing ") + QStringLiteral("idx");
            return false;
        }
        const int idx = teskxmlcompetitiondata::intAttribute(option, KEY_IDX);
        // The file decides neither where to write nor how much to allocate.
        if (idx < 0 || idx > maxOptionIndex()) {
            qWarning() << "option index out of range ignored:" << option.attribute(teskxmlcompetitiondata::key(KEY_IDX));
            continue;
        }
        if (options.size() < idx + 1)
            options.resize(idx + 1);
        // Kept as text; the record's own setOptions interprets it.
        options[idx] = QVariant(option.text());
        // Only the index: option texts name people.
        qDebug() << "option" << idx;
    }
    return true;
}

bool TeskXmlCompetitionData::readMatches(const QDomNode& parent, QList<TeskMatch>& matches,
                                         TeskCompetition* competition)
{
    matches.clear();
    // A group without a matches element yields no children here, an empty list and true.
    const QDomElement element = XmlConverter::childElement(parent, teskxmlcompetitiondata::key(KEY_MATCHES));
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!teskxmlcompetitiondata::isElementNamed(node, KEY_MATCH_DATA)) {
            qDebug() << "element.tagName() != KEY_MATCH_DATA ignoring" << node.nodeName();
            continue;
        }
        const QDomElement matchElement = node.toElement();
        if (!matchElement.hasAttribute(teskxmlcompetitiondata::key(KEY_SEQNUM))) {
            m_converter.m_message += QStringLiteral("option missing ") + QStringLiteral("seqnum");
            return false;
        }
        // Made without a database; setCompetition attaches the competition, which structureRefusal
        // passes as null.
        TeskMatch match(nullptr, teskxmlcompetitiondata::intAttribute(matchElement, KEY_SEQNUM));
        if (matchElement.hasAttribute(teskxmlcompetitiondata::key(KEY_NAME)))
            match.m_name = cutToNameLength(matchElement.attribute(teskxmlcompetitiondata::key(KEY_NAME)));
        match.setCompetition(competition);
        QList<TeskMatchProperty> properties;
        // Only value and card children are read; other children are ignored without a message.
        for (QDomElement child = matchElement.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            if (child.tagName() == QLatin1String(KEY_VALUE)) {
                properties.append(TeskMatchProperty(teskxmlcompetitiondata::intAttribute(child, KEY_TYPE),
                                                    teskxmlcompetitiondata::intAttribute(child, KEY_T1),
                                                    teskxmlcompetitiondata::intAttribute(child, KEY_T2)));
            } else if (child.tagName() == QLatin1String(KEY_CARD)) {
                const TeskMatchCard card(teskxmlcompetitiondata::intAttribute(child, KEY_TYPE),
                                         XmlConverter::childText(child, teskxmlcompetitiondata::key(KEY_PERSON)),
                                         XmlConverter::childText(child, teskxmlcompetitiondata::key(KEY_REASON)));
                // Exactly "1" after trimming is team 1; any other value, a missing one included,
                // goes to team 2.
                if (child.attribute(teskxmlcompetitiondata::key(KEY_TEAM)).trimmed() == QLatin1String("1"))
                    match.m_cards1.append(card);
                else
                    match.m_cards2.append(card);
            }
        }
        // The properties are set only once all children are read, before the match's validity is
        // judged.
        match.setProperties(properties);
        // The writer leaves such matches out; the model could not store them.
        if (!match.isValid()) {
            qWarning() << "invalid match ignored:" << match.m_number << match.m_team1 << match.m_team2;
            continue;
        }
        matches.append(match);
    }
    return true;
}

QString TeskXmlCompetitionData::competitionRefusal(const QDomNode& node)
{
    // readOptions and readMatches append to the message; the check starts empty so a refusal
    // carries only its own reason, and the caller's message is put back after.
    const QString kept = m_converter.m_message;
    m_converter.m_message.clear();
    const QString refusal = structureRefusal(node);
    m_converter.m_message = kept;
    return refusal;
}

QString TeskXmlCompetitionData::structureRefusal(const QDomNode& node)
{
    // What readCompetition refuses without looking into the database, in
    // its order: the file is refused before any of it is merged.
    const auto notImported = [](const QString& reason) {
        return reason + QLatin1Char(' ')
            + TeskXmlConverter::tr("Der Wettbewerb kann so nicht gespeichert werden und wird nicht importiert.");
    };
    TeskCompetitionHeader header;
    const bool complete = readCompleteHeader(node, header);
    // An empty identifier marks an entry file, which this check leaves to others.
    if (header.uuid.isEmpty())
        return QString(); // an entry, no competition
    if (!complete)
        return notImported(TeskXmlConverter::tr("Kein vollständiger Wettbewerb!"));
    const QDomElement data = m_converter.findElement(node, teskxmlcompetitiondata::key(KEY_COMPETITION_DATA));
    if (data.isNull())
        return notImported(TeskXmlConverter::tr("Kein Wettbewerbsdaten enthalten!"));
    QVector<QVariant> options;
    if (!readOptions(data, options))
        return notImported(m_converter.m_message);
    // The matches as the reader takes them: invalid ones are left out there
    // and cannot clash.
    QSet<int> seen;
    int days = 0;
    // Counted as the reader counts: with maxDay days the file passes, one more is refused, like
    // readCompetition's check before appending.
    for (QDomElement day = data.firstChildElement(teskxmlcompetitiondata::key(KEY_MATCH_DAY)); !day.isNull();
         day = day.nextSiblingElement(teskxmlcompetitiondata::key(KEY_MATCH_DAY))) {
        if (++days > TeskLimits::maxDay)
            return notImported(TeskXmlConverter::tr("Der Wettbewerb enthält mehr als %1 Spieltage.").arg(TeskLimits::maxDay));
        if (!readOptions(day, options))
            return notImported(m_converter.m_message);
        int groups = 0;
        for (QDomElement group = day.firstChildElement(teskxmlcompetitiondata::key(KEY_MATCH_GROUP)); !group.isNull();
             group = group.nextSiblingElement(teskxmlcompetitiondata::key(KEY_MATCH_GROUP))) {
            if (++groups > TeskLimits::maxGroup)
                return notImported(
                    TeskXmlConverter::tr("Ein Spieltag enthält mehr als %1 Gruppen.").arg(TeskLimits::maxGroup));
            QList<TeskMatch> matches;
            // Matches before options, as readMatchGroup reads them, with no competition attached.
            if (!readMatches(group, matches, nullptr) || !readOptions(group, options))
                return notImported(m_converter.m_message);
            for (const TeskMatch& match : qAsConst(matches)) {
                // Numbers are compared across all days and groups; the duplicate text already says
                // that nothing is imported.
                if (seen.contains(match.m_number))
                    return teskxmlcompetitiondata::duplicateMatchText(match.m_number);
                seen.insert(match.m_number);
            }
        }
    }
    return QString();
}

bool TeskXmlCompetitionData::readCompleteHeader(const QDomNode& node, TeskCompetitionHeader& header)
{
    // The header is read from the document, whichever node of it is passed.
    const QDomNode document = node.isDocument() ? node : QDomNode(node.ownerDocument());
    const bool complete = m_converter.readCompetitionHeader(document, header);
    // Complete means an identifier and a type and state each in 1 to 4.
    return complete && !header.uuid.isEmpty() && header.type >= 1 && header.type <= 4 && header.state >= 1
        && header.state <= 4;
}

void TeskXmlCompetitionData::noteUnplaced(const TeskCompetition& competition, const QVector<QVariant>& options)
{
    const QString responsible = options.value(teskxmlcompetitiondata::responsibleOption).toString();
    // The option names a person but the competition holds none after setOptions, so the user is
    // told whom the file named.
    if (!responsible.isEmpty() && competition.responsible == 0)
        m_converter.m_unplaced << TeskXmlConverter::tr("Verantwortlicher: %1").arg(teskxmlcompetitiondata::shownPerson(responsible));
    for (int i = TeskCompetition::firstSlotOption; i < options.size(); ++i) {
        const QString text = options.at(i).toString();
        // Option index i belongs to slot i - firstSlotOption + 1: the option at firstSlotOption is
        // slot 1.
        const int slot = i - TeskCompetition::firstSlotOption + 1;
        if (!text.isEmpty() && competition.teamId(slot) == 0)
            m_converter.m_unplaced
                << TeskXmlConverter::tr("Platz %1: Team %2").arg(slot).arg(teskxmlcompetitiondata::shownTeam(text));
    }
}

void TeskXmlCompetitionData::noteUnplaced(const TeskMatchGroup& group, const QVector<QVariant>& options)
{
    const QString groupName = group.name.toHtmlEscaped();
    const QString venue = options.value(teskxmlcompetitiondata::groupVenueOption).toString();
    // The venue's portable name is the part before its first "|".
    const QString venueName = PortableName::read(venue.section(QLatin1Char('|'), 0, 0));
    if (!venueName.isEmpty() && group.location == 0)
        m_converter.m_unplaced << TeskXmlConverter::tr("Spielstätte der Gruppe %1: %2")
                                      .arg(groupName, venueName.toHtmlEscaped());
    // The substitutions in the order of the text, as the list took them.
    const QStringList parts =
        options.value(teskxmlcompetitiondata::groupSubstitutesOption).toString().split(QStringLiteral("~|~"), Qt::SkipEmptyParts);
    // entry counts only readable parts and so runs along the group's substitute list; a part
    // beyond that list is not noted.
    int entry = 0;
    for (const QString& part : parts) {
        const QStringList fields = part.split(QLatin1Char('~'), Qt::SkipEmptyParts);
        if (fields.size() != 3) {
            // A file of an earlier version wrote a "~" inside a name as it
            // stands: the list could not take the substitution apart.
            m_converter.m_unplaced << TeskXmlConverter::tr("Auswechslung in Gruppe %1, nicht lesbar: %2")
                                          .arg(groupName, part.toHtmlEscaped());
            continue;
        }
        if (entry < group.substitutes.size() && !group.substitutes.at(entry).isValid())
            m_converter.m_unplaced << TeskXmlConverter::tr("Auswechslung in Gruppe %1: %2 für %3 bei Team %4")
                                          .arg(groupName, teskxmlcompetitiondata::shownPerson(fields.at(2)), teskxmlcompetitiondata::shownPerson(fields.at(1)),
                                               teskxmlcompetitiondata::shownTeam(fields.at(0)));
        ++entry;
    }
}

bool TeskXmlCompetitionData::readCompetition(const QDomNode& node, TeskCompetition& competition)
{
    // Cleared first, so the notes are of this read only.
    m_converter.m_unplaced.clear();
    TeskCompetitionHeader header;
    if (!readCompleteHeader(node, header)) {
        m_converter.m_message = TeskXmlConverter::tr("Kein vollständiger Wettbewerb!");
        return false;
    }
    // The database is needed to look up the stored competition, the venues and the persons.
    if (!competition.db) {
        m_converter.m_message = TeskXmlConverter::tr("Kein gültige Datenbank!");
        return false;
    }
    // The competition is overwritten here (name, identifier, type, state, days cleared), and stays
    // so when a later step refuses the file.
    takeHeader(header, competition);

    const QDomElement data = m_converter.findElement(node, teskxmlcompetitiondata::key(KEY_COMPETITION_DATA));
    if (data.isNull()) {
        m_converter.m_message = TeskXmlConverter::tr("Kein Wettbewerbsdaten enthalten!");
        return false;
    }
    if (!readCompetitionOptions(data, competition))
        return false;

    // The competition's options element is read by readCompetitionOptions and skipped here
    // silently; other children are logged.
    for (QDomNode dayNode = data.firstChild(); !dayNode.isNull(); dayNode = dayNode.nextSibling()) {
        if (!teskxmlcompetitiondata::isElementNamed(dayNode, KEY_MATCH_DAY)) {
            if (!teskxmlcompetitiondata::isElementNamed(dayNode, KEY_OPTIONS))
                qDebug() << "matchDay.toElement().tagName() != KEY_MATCH_DAY ignoring"
                         << dayNode.nodeName();
            continue;
        }
        // Checked before appending, so at most maxDay days are kept.
        if (competition.m_matchDays.size() >= TeskLimits::maxDay) {
            m_converter.m_message =
                TeskXmlConverter::tr("Der Wettbewerb enthält mehr als %1 Spieltage.").arg(TeskLimits::maxDay);
            return false;
        }
        TeskMatchDay day;
        if (!readMatchDay(dayNode, competition, day))
            return false;
        competition.m_matchDays.append(day);
    }
    // What could not be saved is not handed on as read.
    const int duplicate = teskxmlcompetitiondata::firstDuplicateMatch(competition);
    if (duplicate != 0) {
        m_converter.m_message = teskxmlcompetitiondata::duplicateMatchText(duplicate);
        return false;
    }
    return true;
}

// The name, identifier, type and state of the file's header; the stored
// competition of the same identifier, if any, is the one read into.
void TeskXmlCompetitionData::takeHeader(const TeskCompetitionHeader& header, TeskCompetition& competition)
{
    // Whitespace is simplified before the name is cut to the stored length.
    competition.setName(cutToNameLength(header.name.simplified()));
    // An identifier that does not look like ours gets a new one and so can
    // never name a stored competition.
    const bool ownUuid = competition.setUuid(header.uuid);
    competition.type = header.type;
    competition.state = header.state;
    // 0 makes it a new competition unless a stored one has the same identifier.
    competition.ID = 0;
    competition.m_matchDays.clear();
    TeskCompetitionHeader stored;
    if (ownUuid && competition.db->getCompetitionByUuid(stored, header.uuid))
        competition.ID = stored.ID;
}

// The competition's own options: its settings and team slots.
bool TeskXmlCompetitionData::readCompetitionOptions(const QDomElement& data, TeskCompetition& competition)
{
    QVector<QVariant> options;
    if (!readOptions(data, options))
        return false;
    // true: the options are taken in their portable form, as written; team names are then cut to
    // the stored length.
    competition.setOptions(options, true);
    for (QString& name : competition.teamNames)
        name = cutToNameLength(name);
    noteUnplaced(competition, options);
    // A competition without ranking-point system has no name to write; it
    // reads back as "none" the way a new competition has it, not as id 0.
    if (!options.value(teskxmlcompetitiondata::rankingPointsOption).isValid())
        competition.rankingPointsId = TeskCompetitionSettings().rankingPointsId;
    return true;
}

// A match day: its options and its groups.
bool TeskXmlCompetitionData::readMatchDay(const QDomNode& dayNode, TeskCompetition& competition, TeskMatchDay& day)
{
    QVector<QVariant> options;
    if (!readOptions(dayNode, options))
        return false;
    day.setOptions(options);
    day.name = cutToNameLength(day.name);
    for (QDomNode groupNode = dayNode.firstChild(); !groupNode.isNull();
         groupNode = groupNode.nextSibling()) {
        if (!teskxmlcompetitiondata::isElementNamed(groupNode, KEY_MATCH_GROUP)) {
            if (!teskxmlcompetitiondata::isElementNamed(groupNode, KEY_OPTIONS))
                qDebug() << "matchGroup.toElement().tagName() != KEY_MATCH_GROUP ignoring"
                         << groupNode.nodeName();
            continue;
        }
        // Checked before adding, so at most maxGroup groups are kept per day.
        if (day.groupCount() >= TeskLimits::maxGroup) {
            m_converter.m_message =
                TeskXmlConverter::tr("Ein Spieltag enthält mehr als %1 Gruppen.").arg(TeskLimits::maxGroup);
            return false;
        }
        TeskMatchGroup group;
        if (!readMatchGroup(groupNode, competition, group))
            return false;
        day.addGroup(group);
    }
    return true;
}

// A match group: its matches and its options.
bool TeskXmlCompetitionData::readMatchGroup(const QDomNode& groupNode, TeskCompetition& competition,
                                            TeskMatchGroup& group)
{
    QList<TeskMatch> matches;
    if (!readMatches(groupNode, matches, &competition))
        return false;
    // Matches are set before the options, since the group finds its database through its matches.
    group.setMatches(matches);
    QVector<QVariant> options;
    if (!readOptions(groupNode, options))
        return false;
    group.setOptions(options, true);
    group.name = cutToNameLength(group.name);
    // A group without a database (no matches) resolves its venue and substitutes through the
    // competition's; each only when the options reach its index.
    if (!group.database()) {
        if (options.size() > teskxmlcompetitiondata::groupVenueOption)
            group.location =
                competition.db->findPortableLocation(options.at(teskxmlcompetitiondata::groupVenueOption).toString());
        if (options.size() > teskxmlcompetitiondata::groupSubstitutesOption)
            group.substitutes.fromPortable(competition.db,
                                           options.at(teskxmlcompetitiondata::groupSubstitutesOption).toString());
    }
    // Noted after the lookups, so only what stayed unresolved is reported.
    noteUnplaced(group, options);
    return true;
}
