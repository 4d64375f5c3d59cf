/*
 * Models a competition as its settings (the TeskCompetitionSettings base), match days holding
 * groups of matches, and numbered team slots. A negative reference -n names slot n: teamIds maps
 * slots to database team ids, teamNames may override the shown text, and outOfCompetition holds
 * the negative references of slots marked out of competition. Display names and logos are cached
 * per slot and rebuilt when the display mode or the team name cache generation changes. Matches
 * look up slots through their competition, so copying and adding matches points them at this
 * object. ranking combines the days and adds bonus points, and canTransitTo checks a state change
 * and collects its errors as HTML in lastError.
 */
#include "competition/teskcompetition.h"

#include "competition/teskcompetitionhtmlwriter.h"
#include "competition/teskdb.h"
#include "competition/tesklimits.h"
#include "competition/teskrankinglist.h"
#include "competition/teskteamdata.h"
#include "competition/teskteamnamecache.h"
#include "db/textformat.h"
#include "db/transactionguard.h"
#include "db/userprompt.h"
#include "competition/teamnamecheck.h"
#include "competition/teskstoredmatchrows.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <memory>

// ---------------------------------------------------------------------------
// Construction, copying, comparison

TeskCompetition::TeskCompetition(TeskDB* database, const QString& competitionName)
    : db(database)
    , name(competitionName)
{
}

// The base copy is followed by the assignment, which copies the rest and points the copied matches
// at this object.
TeskCompetition::TeskCompetition(const TeskCompetition& other)
    : TeskCompetitionSettings(other)
{
    *this = other;
}

TeskCompetition& TeskCompetition::operator=(const TeskCompetition& other)
{
    if (this == &other)
        return *this;
    settings() = other.settings();
    // The database pointer is shared, not duplicated, so both competitions read the same database.
    db = other.db;
    lastError = other.lastError;
    m_matchDays = other.m_matchDays;
    name = other.name;
    displayNames = other.displayNames;
    displayNamesMode = other.displayNamesMode;
    m_displayNamesGeneration = other.m_displayNamesGeneration;
    logos = other.logos;
    logosMode = other.logosMode;
    m_logosGeneration = other.m_logosGeneration;
    ignoreOutOfCompetition = other.ignoreOutOfCompetition;
    m_loadWarnings = other.m_loadWarnings;
    // The loaded ranking points stay: they follow rankingPointsId lazily.
    adoptMatches();
    return *this;
}

// Matches resolve their team slots through their competition: after a copy
// they must point to this one, not to the source.
void TeskCompetition::adoptMatches()
{
    for (TeskMatchDay& day : m_matchDays) {
        for (TeskMatchGroup& group : day.m_groups) {
            for (TeskMatch& match : group.m_matchList)
                match.setCompetition(this);
        }
    }
}

// Days are compared by position, so the same days in a different order are unequal. Slots, display
// caches, logos and lastError are not compared.
bool TeskCompetition::operator==(const TeskCompetition& other) const
{
    if (settings() != other.settings() || name != other.name)
        return false;
    if (m_matchDays.size() != other.m_matchDays.size())
        return false;
    for (int i = 0; i < m_matchDays.size(); ++i) {
        if (!(m_matchDays.at(i) == other.m_matchDays.at(i))) {
            qDebug("TeskCompetition m_matchDays.at(%d) differs", i);
            return false;
        }
    }
    return true;
}

// Setting the modes to -1 makes the next teamName or teamLogo call see a change and rebuild its
// cache. db and name are kept.
void TeskCompetition::clear()
{
    settings() = TeskCompetitionSettings();
    lastError.clear();
    m_matchDays.clear();
    displayNames.clear();
    displayNamesMode = -1;
    logos.clear();
    logosMode = -1;
    ignoreOutOfCompetition = false;
    m_loadWarnings.clear();
}

void TeskCompetition::dump() const
{
    qDebug().noquote() << QStringLiteral("TeskCompetition type=%1 -- ").arg(type) + name;
    for (const TeskMatchDay& day : m_matchDays)
        day.dump();
}

// ---------------------------------------------------------------------------
// Names, type, state

void TeskCompetition::setName(const QString& text)
{
    // For example, " Liga  Nord " becomes "Liga Nord".
    name = text.simplified();
}

QString TeskCompetition::typeText(int type)
{
    switch (type) {
    case League:
        return tr("Liga");
    case Tournament:
        return tr("Turnier");
    case PreliminaryAndFinal:
        return tr("Vor- und Finalrunde");
    case WorldCup:
        return tr("WorldCup");
    default:
        return tr("unbekannt");
    }
}

QString TeskCompetition::stateText(int state)
{
    switch (state) {
    case Template:
        return tr("Vorlage");
    case Preparation:
        return tr("Vorbereitung");
    case Current:
        return tr("aktuell");
    case Finished:
        return tr("beendet");
    default:
        return tr("unbekannt");
    }
}

bool TeskCompetition::resetId()
{
    // This always succeeds and leaves both the key and the uuid empty.
    ID = 0;
    uuid = UniqueId(QString());
    return true;
}

bool TeskCompetition::isPlausibleUuid(const QString& text)
{
    // What UniqueId makes: host name, ".", hexadecimal time. Anything that
    // could end a quoted literal or reach the quoting helpers is refused.
    if (text.size() < 10 || text.size() > 128)
        return false;
    for (const QChar c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-')
            && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

bool TeskCompetition::setUuid(const QString& text)
{
    if (isPlausibleUuid(text)) {
        uuid = UniqueId(text);
        return true;
    }
    // A refused text empties the uuid instead of keeping the earlier one.
    uuid = UniqueId(QString());
    return false;
}

// ---------------------------------------------------------------------------
// Settings

int TeskCompetition::matchTime(int kind) const
{
    // Kinds 0, 1 and 2 give the regular, break and injury time; any other kind gives 0.
    switch (kind) {
    case 0:
        return regularTime;
    case 1:
        return breakTime;
    case 2:
        return injuryTime;
    default:
        return 0;
    }
}

void TeskCompetition::setEntryFee(double fee, const QString& currencyText)
{
    entryFeeAmount = fee;
    entryFeeCurrency = currencyText;
}

TeskRankingPoints* TeskCompetition::rankingPoints()
{
    // The system is reloaded only when rankingPointsId has changed. After a failed read it stays
    // cleared, and the read is not tried again until the id changes. The returned pointer is never
    // null.
    if (rankingPointsId != loadedRankingPointsId) {
        if (!readRankingPoints(db, points, rankingPointsId))
            points.clear();
        loadedRankingPointsId = rankingPointsId;
    }
    return &points;
}

bool TeskCompetition::getResponsible(Athlete& out) const
{
    // out is cleared first, so on failure the caller gets an empty person.
    out.clear();
    if (!db)
        return false;
    return db->getPerson(out, responsible);
}

int TeskCompetition::nextMatchNumber() const
{
    // The result is at least 1 even without any days.
    int next = 1;
    for (const TeskMatchDay& day : m_matchDays)
        next = qMax(next, day.nextMatchNumber());
    return next;
}

bool TeskCompetition::addMatch(int day, int group, const TeskMatch& match)
{
    // Checked before any day is created: a stray number must not make the
    // model allocate days up to it.
    if (day < 1 || day > TeskLimits::maxDay || group < 1 || group > TeskLimits::maxGroup)
        return false;
    // Match numbers must be unique over all days, not just within the target day.
    if (hasMatch(match.m_number))
        return false;
    while (m_matchDays.size() < day)
        m_matchDays.append(TeskMatchDay());
    TeskMatchDay& target = m_matchDays[day - 1];
    if (!target.addMatch(group, match))
        return false;
    // The match that target.addMatch left last in the group is pointed at this competition.
    target.m_groups[group - 1].m_matchList.last().setCompetition(this);
    return true;
}

bool TeskCompetition::hasMatch(int number) const
{
    for (const TeskMatchDay& day : m_matchDays) {
        if (day.hasMatch(number))
            return true;
    }
    return false;
}

int TeskCompetition::duplicateMatchNumber() const
{
    QSet<int> seen;
    for (const TeskMatchDay& day : m_matchDays) {
        for (const TeskMatchGroup& group : day.m_groups) {
            for (const TeskMatch& match : group.m_matchList) {
                // Days, groups and matches are scanned in order, and the first number seen twice
                // is returned. 0 means no duplicate, so a repeated number 0 also gives 0.
                if (seen.contains(match.m_number))
                    return match.m_number;
                seen.insert(match.m_number);
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Lists assembled from the days

GemoDBList<Athlete> TeskCompetition::organizerContacts() const
{
    GemoDBList<Athlete> out;
    Athlete none;
    // A cleared person serves as the template for "no contact".
    none.clear();
    for (const TeskMatchDay& day : m_matchDays) {
        for (const TeskMatchGroup& group : day.m_groups) {
            Athlete contact;
            // A host club without record gives a cleared contact: nobody.
            if (!group.clubContact(contact) || contact.isEqual(none))
                continue;
            bool known = false;
            for (const Athlete& listed : qAsConst(out))
                known = known || listed.isEqual(contact);
            // The contacts are stored persons: keep their IDs.
            if (!known)
                out.QList<Athlete>::append(contact);
        }
    }
    return out;
}

// One location is returned per group that has one. Unlike the contacts, repeated venues are kept.
GemoDBList<TeskLocationData> TeskCompetition::locations() const
{
    GemoDBList<TeskLocationData> out;
    for (const TeskMatchDay& day : m_matchDays) {
        for (const TeskMatchGroup& group : day.m_groups) {
            TeskLocationData venue;
            if (group.getLocation(venue))
                out.QList<TeskLocationData>::append(venue);
        }
    }
    return out;
}

TeskSubstitudeList TeskCompetition::substitutes() const
{
    TeskSubstitudeList out;
    for (const TeskMatchDay& day : m_matchDays)
        out.append(day.substitutes());
    // The lists of all days are joined and then sorted as one list.
    out.sort();
    return out;
}

// ---------------------------------------------------------------------------
// Storage

TeskCompetitionHeader TeskCompetition::header() const
{
    TeskCompetitionHeader out;
    out.ID = ID;
    out.name = name;
    out.uuid = uuid.toString();
    out.type = type;
    out.state = state;
    return out;
}

void TeskCompetition::addLoadWarning(const QString& text)
{
    // Each warning is logged and also kept, so the caller can show it after loading.
    qWarning().noquote() << "TeskCompetition::load:" << text;
    m_loadWarnings.append(text);
}

// ---------------------------------------------------------------------------
// Team slots

int TeskCompetition::teamId(int ref) const
{
    // The sign is ignored, so -3 and 3 both name slot 3. Slot 0 or a slot beyond the list gives 0.
    const int slot = std::abs(ref);
    if (slot == 0 || slot > teamIds.size())
        return 0;
    return teamIds.at(slot - 1);
}

void TeskCompetition::setTeamId(int slot, int id)
{
    slot = std::abs(slot);
    if (slot == 0)
        return;
    // Growing the list gives the new slots id 0, meaning unassigned.
    if (teamIds.size() < slot)
        teamIds.resize(slot);
    teamIds[slot - 1] = id;
    updateDisplayNames(slot);
    updateLogos(slot);
}

void TeskCompetition::setTeamName(int slot, const QString& text)
{
    // Unlike setTeamId, negative slot numbers are ignored here, not turned positive.
    if (slot < 1)
        return;
    if (teamNames.size() < slot)
        teamNames.resize(slot);
    teamNames[slot - 1] = text;
    updateDisplayNames(slot);
}

void TeskCompetition::slotRange(int slot, int* first, int* last) const
{
    // Slot 0 stands for all slots. With no slots the range is 1 to 0, and loops over it do
    // nothing.
    if (slot == 0) {
        *first = 1;
        *last = teamIds.size();
    } else {
        *first = *last = std::abs(slot);
    }
}

quint64 TeskCompetition::teamGeneration() const
{
    const TeskTeamNameCache* cache = TeskTeamNameCache::of(db);
    // Without a cache the generation is 0.
    return cache ? cache->generation() : 0;
}

QString TeskCompetition::slotDisplayName(int s) const
{
    // s must lie within 1 to teamIds.size().
    const int id = teamIds.at(s - 1);
    if (s <= teamNames.size() && !teamNames.at(s - 1).isEmpty())
        return teamNames.at(s - 1);
    if (id < 1)
        return QString::number(s);
    const TeskTeamNameCache* cache = TeskTeamNameCache::of(db);
    if (cache && cache->hasTeam(id))
        return cache->displayName(id, displayNamesMode);
    return QStringLiteral("???");
}

QImage TeskCompetition::slotLogo(int s) const
{
    const int id = teamIds.at(s - 1);
    const TeskTeamNameCache* cache = TeskTeamNameCache::of(db);
    if (id > 0 && cache)
        return cache->logo(id, logosMode);
    return QImage();
}

void TeskCompetition::updateDisplayNames(int slot) const
{
    // After a team changed in the database every slot may show another text.
    const quint64 generation = teamGeneration();
    if (generation != m_displayNamesGeneration)
        slot = 0;
    int first = 0;
    int last = 0;
    slotRange(slot, &first, &last);
    const int oldSize = displayNames.size();
    displayNames.resize(teamIds.size());
    // Slots that came into being with a later slot get their text too, so
    // an unassigned slot never shows an empty name.
    for (int s = oldSize + 1; s <= teamIds.size(); ++s) {
        if (s < first || s > last)
            displayNames[s - 1] = slotDisplayName(s);
    }
    // This skips a requested range that reaches beyond the slots.
    if (last <= teamIds.size()) {
        for (int s = first; s <= last; ++s)
            displayNames[s - 1] = slotDisplayName(s);
    }
    m_displayNamesGeneration = generation;
}

void TeskCompetition::updateLogos(int slot) const
{
    const quint64 generation = teamGeneration();
    if (generation != m_logosGeneration)
        slot = 0;
    int first = 0;
    int last = 0;
    slotRange(slot, &first, &last);
    const int oldSize = logos.size();
    logos.resize(teamIds.size());
    QList<int> updated;
    for (int s = oldSize + 1; s <= teamIds.size(); ++s) {
        if (s < first || s > last)
            updated << s;
    }
    if (last <= teamIds.size()) {
        for (int s = first; s <= last; ++s)
            updated << s;
    }
    // The logos of all these slots are read together, off this thread,
    // with the progress after half a second and a way to stop (the slots
    // are then without logos), instead of one after another.
    const TeskTeamNameCache* cache = TeskTeamNameCache::of(db);
    // Without a cache or with no logo mode, read stays true and each slot asks slotLogo directly.
    bool read = true;
    if (cache && logosMode > TeskCompetitionSettings::NoLogo) {
        QList<int> ids;
        for (int s : qAsConst(updated))
            ids << teamIds.at(s - 1);
        std::unique_ptr<UserPrompt::Progress> progress;
        // The progress box is created only on the first callback, and its step result is handed
        // back to readLogos.
        read = cache->readLogos(ids, logosMode, [&progress](int done, int total) {
            if (!progress)
                progress = UserPrompt::current()->beginProgress(
                    QCoreApplication::translate("TeskCompetition", "Logos der Mannschaften"),
                    QCoreApplication::translate("TeskCompetition", "Die Logos der Mannschaften werden gelesen."));
            return progress->step(done, total);
        });
    }
    // After a cancel every slot in the list gets an empty image.
    for (int s : qAsConst(updated))
        logos[s - 1] = read ? slotLogo(s) : QImage();
    // The generation is recorded even after a cancel, so the logos are not read again until the
    // mode or generation changes.
    m_logosGeneration = generation;
    // Told once the progress has gone and the slots are filled: the box's
    // loop paints the tables, which must find the logos current rather
    // than read them again. The Cancel may stand for the closing of the
    // program, which follows once it is read.
    if (!read)
        UserPrompt::current()->inform(
            UserPrompt::Information, QCoreApplication::translate("TeskCompetition", "Logos der Mannschaften"),
            QCoreApplication::translate("TeskCompetition", "Das Lesen der Logos wurde abgebrochen. Die Mannschaften "
                                                           "werden ohne ihre Logos gezeigt."));
}

QString TeskCompetition::teamName(int ref) const
{
    // A change of displayNameType or of the cache generation rebuilds the names of all slots
    // before they are used.
    if (displayNameType != displayNamesMode || teamGeneration() != m_displayNamesGeneration) {
        displayNamesMode = displayNameType;
        updateDisplayNames(0);
    }
    if (ref >= 0)
        return QStringLiteral("???");
    // For example, ref -3 gives displayNames[2], or "3" when the cache is shorter. Only negative
    // references name slots.
    QString text = -ref - 1 < displayNames.size() ? displayNames.at(-ref - 1) : QString::number(-ref);
    if (isOutOfCompetition(ref, false))
        text += QStringLiteral(" (") + QCoreApplication::translate("TeskMatch", "AK")
            + QLatin1Char(')');
    return text;
}

QImage TeskCompetition::teamLogo(int ref) const
{
    if (logoType != logosMode || teamGeneration() != m_logosGeneration) {
        logosMode = logoType;
        updateLogos(0);
    }
    // A positive or out-of-range reference gives a null image.
    if (ref < 0 && -ref - 1 < logos.size())
        return logos.at(-ref - 1);
    return QImage();
}

RecordPicture TeskCompetition::teamLogoPicture(int ref) const
{
    // Unlike teamLogo, this reads the cache on each call, using logoType rather than the cached
    // mode.
    if (ref >= 0 || -ref > teamIds.size())
        return RecordPicture();
    const int id = teamIds.at(-ref - 1);
    const TeskTeamNameCache* cache = TeskTeamNameCache::of(db);
    if (id > 0 && cache)
        return cache->logoPicture(id, logoType);
    return RecordPicture();
}

void TeskCompetition::setOutOfCompetition(const QList<int>& slotNumbers)
{
    // Slots are kept as negative references, each at most once.
    for (int s : slotNumbers) {
        if (!outOfCompetition.contains(-s))
            outOfCompetition.append(-s);
    }
}

void TeskCompetition::unsetOutOfCompetition(const QList<int>& slotNumbers)
{
    for (int s : slotNumbers)
        outOfCompetition.removeAll(-s);
}

bool TeskCompetition::isOutOfCompetition(int ref, bool always) const
{
    // always set to true reports the mark even when ignoreOutOfCompetition is set.
    if (!always && ignoreOutOfCompetition)
        return false;
    return outOfCompetition.contains(ref);
}

// ---------------------------------------------------------------------------
// The competition as a whole: ranking, team lists, state changes

void TeskCompetition::ranking(TeskRankingList& out)
{
    if (type == PreliminaryAndFinal && m_matchDays.size() == 2) {
        // Preliminary and final round: the final decides as soon as it has
        // begun; until then the preliminary round's table stands.
        m_matchDays.at(1).ranking(out);
        if (out.hasNoResults()) {
            out.clear();
            m_matchDays.at(0).ranking(out);
        }
    } else {
        // Entries of the same team merge, so a league's table runs over all
        // its days.
        for (const TeskMatchDay& day : qAsConst(m_matchDays))
            day.ranking(out);
    }

    const TeskRankingPoints* system = rankingPoints();
    // For example, with bonus points [0, 2], the entry of slot 2 (teamRef -2) gets 2 bonus points.
    // Only slots 1 to 999 within the list are used, and the list is sorted afterwards.
    if (system->isValid() && system->type() == 1) {
        // A type-1 system grants bonus match points per team slot.
        const QList<int>& bonus = system->points();
        for (TeskRanking& entry : out) {
            const int slot = -entry.teamRef;
            if (slot >= 1 && slot <= 999 && slot <= bonus.size())
                entry.bonusPoints = bonus.at(slot - 1);
        }
    }
    out.sort();
}

void TeskCompetition::teamsHtml(QString& html, int options)
{
    TeskCompetitionHtmlWriter(*this).teamsHtml(html, options);
}

int TeskCompetition::rankingSize()
{
    // The whole ranking is built only to count its entries.
    TeskRankingList list;
    ranking(list);
    return list.size();
}

GemoDBList<TeskTeamData> TeskCompetition::teamList(bool skipEmpty, bool dbNames)
{
    GemoDBList<TeskTeamData> out;
    // This covers every slot and every ranked entry, whichever list is longer.
    const int n = qMax(rankingSize(), teamIds.size());
    for (int i = 1; i <= n; ++i) {
        const int id = teamId(-i);
        TeskTeamData team;
        if (id > 0) {
            // A team missing from the database, or a missing database, leaves a cleared team in
            // the list.
            if (!db || !db->getTeam(team, id))
                team.clear();
            if (!dbNames)
                team.name = teamName(-i);
            // The plain append keeps the stored id.
            out.QList<TeskTeamData>::append(team);
        } else if (!skipEmpty) {
            out.QList<TeskTeamData>::append(team);
        }
    }
    return out;
}

QList<GemoDBList<TeskTeamData>> TeskCompetition::teamsByGroup(bool skipEmpty)
{
    // The identities of every group, groups numbered over all days.
    QList<QList<int>> groupIds;
    for (const TeskMatchDay& day : qAsConst(m_matchDays)) {
        for (const TeskMatchGroup& group : day.m_groups) {
            QList<TeskGroupTeam> teams;
            group.teamList(teams);
            QList<int> ids;
            for (const TeskGroupTeam& team : qAsConst(teams))
                ids.append(team.id);
            groupIds.append(ids);
        }
    }

    // Each slot gets the list of groups its team appears in. An unassigned slot is looked up as
    // -j, or skipped when skipEmpty is set.
    const int n = qMax(rankingSize(), teamIds.size());
    QVector<QList<int>> sets(n);
    for (int j = 1; j <= n; ++j) {
        const int id = teamId(-j);
        int identity = 0;
        if (id > 0)
            identity = id;
        else if (!skipEmpty)
            identity = -j;
        if (identity == 0)
            continue;
        for (int g = 0; g < groupIds.size(); ++g) {
            if (groupIds.at(g).contains(identity))
                sets[j - 1].append(g);
        }
    }

    QList<GemoDBList<TeskTeamData>> result;
    QVector<bool> taken(n, false);
    // Slots with the same group list form one result list, and slots in no group are left out. For
    // example, slots 1 and 2 in groups {0, 2} and slot 3 in {1} give [1, 2] and [3].
    for (int j = 1; j <= n; ++j) {
        if (taken.at(j - 1) || sets.at(j - 1).isEmpty())
            continue;
        GemoDBList<TeskTeamData> list;
        for (int k = j; k <= n; ++k) {
            if (taken.at(k - 1) || sets.at(k - 1) != sets.at(j - 1))
                continue;
            taken[k - 1] = true;
            TeskTeamData team;
            const int id = teamId(-k);
            // An unassigned slot keeps a default team, and its name is always the shown slot name.
            if (id > 0 && (!db || !db->getTeam(team, id)))
                team.clear();
            team.name = teamName(-k);
            qDebug() << "TeskCompetition::teamsByGroup" << result.size() << "slot" << k << team.name;
            list.QList<TeskTeamData>::append(team);
        }
        result.append(list);
    }
    return result;
}

bool TeskCompetition::canTransitTo(int newState)
{
    lastError.clear();
    // Staying in the same state is always allowed.
    if (newState == state)
        return true;

    switch (newState) {
    case Current: {
        const int n = rankingSize();
        QList<int> seenIds;
        QStringList seenNames;
        // Only slots up to the ranking size are checked. Each problem adds one HTML line and every
        // slot is still checked, so all errors are listed together.
        for (int slot = 1; slot <= n; ++slot) {
            const int id = teamId(-slot);
            const QString shown = teamName(-slot);
            // Names come from exchange files and end up in HTML.
            const QString shownHtml = shown.toHtmlEscaped();
            TeskTeamData team;
            if (id <= 0) {
                lastError += tr("Mannschaft %1 wurde nicht zugewiesen").arg(slot) + QStringLiteral(".<br>");
            } else if (db && !db->getTeam(team, id)) {
                lastError += tr("Die Mannschaft %1 existiert nicht").arg(slot) + QStringLiteral(".<br>");
            } else if (seenIds.contains(id)) {
                lastError += tr("Mannschaft '%1' ist mehrfach enthalten (%2)").arg(shownHtml).arg(slot)
                    + QStringLiteral(".<br>");
            } else if (seenNames.contains(shown)) {
                lastError += tr("Der Mannschaftsname '%1' ist mehrfach enthalten").arg(shownHtml)
                    + QStringLiteral(".<br>");
            } else {
                seenIds.append(id);
                seenNames.append(shown);
            }
        }
        QString message;
        QString suggestions;
        // The team names are checked only when all service parameters are set.
        if (TeamNameCheck::paramsComplete(serviceParams)
            && !TeamNameCheck::checkTeamNames(*this, message, suggestions)) {
            lastError += QStringLiteral("<p>")
                + tr("Für diesen Wettbewerb sind Parameter von <b>%1</b> hinterlegt, aber")
                      .arg(TeamNameCheck::serviceDomain())
                + QStringLiteral("<br>") + message;
        }
        break;
    }
    case Preparation: {
        TeskRankingList list;
        ranking(list);
        for (const TeskRanking& entry : qAsConst(list)) {
            // Going back to preparation is refused as soon as any ranked team has played.
            if (entry.played() > 0) {
                lastError += tr("Es liegen bereits Ergebnisse vor.");
                break;
            }
        }
        break;
    }
    case Finished:
        break;
    // Any other target, such as Template, is refused.
    default:
        lastError = tr("normale Wettbewerbe können nciht als Template abgelegt werden");
        break;
    }
    return lastError.isEmpty();
}

bool TeskCompetition::transitTo(int newState)
{
    // The state changes only when the check passes; otherwise lastError explains why.
    if (!canTransitTo(newState))
        return false;
    state = newState;
    return true;
}

bool TeskCompetition::replaceClub(int from, int to)
{
    bool changed = false;
    // Clubs are stored as negative numbers in responsible and in each group's location. For
    // example, replaceClub(7, 9) turns -7 into -9. from 0 never matches, and the result tells
    // whether anything changed.
    if (from != 0 && responsible == -from) {
        responsible = -to;
        changed = true;
    }
    for (TeskMatchDay& day : m_matchDays) {
        for (TeskMatchGroup& group : day.m_groups) {
            if (from != 0 && group.location == -from) {
                group.location = -to;
                changed = true;
            }
        }
    }
    return changed;
}
