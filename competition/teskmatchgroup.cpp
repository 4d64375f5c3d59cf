/*
 * Keeps a group's matches together with its location, time, chief, jury, substitutes and an
 * optional special ranking that ties places to winners or losers of named matches. The group holds
 * no database or competition pointer of its own and borrows them from its matches, so lookups and
 * portable options depend on those matches carrying them. getOptions writes and setOptions reads
 * the same QVariant layout. ranking builds the standings from every match, or hands match winners
 * and losers to their fixed places and leaves out teams that advance.
 */
#include "competition/teskmatchgroup.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklimits.h"
#include "competition/tesklocationdata.h"
#include "competition/teskrankinglist.h"
#include "db/athlete.h"
#include "db/club.h"

#include <QDebug>

namespace {

// Shared by getOptions and setOptions so that the stored text reads back; seconds are not kept.
const char* const dateTimeFormat = "yyyy-MM-dd hh:mm";

// Number part and kind of a team-reference code: -1005 is (5, -1000).
int codeNumber(int code)
{
    // Number part for negative codes: -3002 (place 2 of group A) gives 2, -7 (slot 7) gives 7, and
    // 0 gives 0.
    return (-code) % 1000;
}

int codeKind(int code)
{
    // Adding the number back leaves the thousands block: -3002 gives -3000, while a slot such as
    // -7 gives 0, the same kind as no team.
    return code + codeNumber(code);
}

const int winnerKind = -1000;
const int loserKind = -2000;

} // namespace

// An empty name is replaced by a fixed default, so a newly built group never has an empty name.
TeskMatchGroup::TeskMatchGroup(const QString& groupName)
    : name(groupName.isEmpty() ? QStringLiteral("TeskMatchGroup") : groupName)
{
}

int TeskMatchGroup::nextMatchNumber() const
{
    int highest = 0;
    for (const TeskMatch& match : m_matchList)
        highest = qMax(highest, match.m_number);
    return highest + 1;
}

bool TeskMatchGroup::hasSymbolicTeams() const
{
    for (const TeskMatch& match : m_matchList) {
        if (match.hasSymbolicTeam())
            return true;
    }
    return false;
}

bool TeskMatchGroup::hasSpecialRules() const
{
    return !specialRanking.isEmpty() || hasSymbolicTeams();
}

TeskDB* TeskMatchGroup::database() const
{
    // The first match that has a database supplies it. A group without matches, or whose matches
    // never got one, returns null, and location lookups and portable options then fail or fall
    // back.
    for (const TeskMatch& match : m_matchList) {
        if (match.m_db)
            return match.m_db;
    }
    return nullptr;
}

TeskCompetition* TeskMatchGroup::competition() const
{
    for (const TeskMatch& match : m_matchList) {
        if (match.m_competition)
            return match.m_competition;
    }
    return nullptr;
}

bool TeskMatchGroup::getLocation(TeskLocationData& out) const
{
    out.clear();
    TeskDB* db = database();
    if (!db || location == 0) {
        qDebug("TeskMatchGroup::getLocation  DB=%p id=%d", static_cast<void*>(db), location);
        return false;
    }
    // A positive location is a location record id. A negative one is a club id negated, and for it
    // only the club name is copied.
    if (location > 0)
        return db->getLocation(out, location);
    Club club;
    if (!db->getVerein(club, -location, PictureColumn::Skipped))
        return false;
    out.name = club.name;
    return true;
}

bool TeskMatchGroup::clubContact(Athlete& out) const
{
    out.clear();
    TeskDB* db = database();
    if (!db || location == 0)
        return false;
    int clubId = 0;
    // A club id is reached either directly or through the location's club. The result is true once
    // an id is found, and out stays cleared if the club can't be read.
    if (location < 0) {
        clubId = -location;
    } else {
        TeskLocationData venue;
        if (db->getLocation(venue, location))
            clubId = venue.club;
    }
    if (clubId == 0)
        return false;
    Club club;
    if (db->getVerein(club, clubId, PictureColumn::Skipped))
        out = club.contact;
    return true;
}

QStringList TeskMatchGroup::juryList() const
{
    // One jury member per line; empty lines are kept, so an empty jury gives a list with one empty
    // string.
    return jury.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

bool TeskMatchGroup::hasMatch(int number) const
{
    for (const TeskMatch& match : m_matchList) {
        if (match.m_number == number)
            return true;
    }
    return false;
}

bool TeskMatchGroup::addMatch(const TeskMatch& match)
{
    // Only the match's own validity is checked here; duplicate numbers are refused by
    // TeskMatchDay::addMatch.
    if (!match.isValid())
        return false;
    m_matchList.append(match);
    return true;
}

void TeskMatchGroup::setMatches(const QList<TeskMatch>& matches)
{
    m_matchList = matches;
}

bool TeskMatchGroup::setSpecialRanking(int rank, const QString& code)
{
    // The vector grows to the rank given.
    if (rank < 1 || rank > TeskLimits::maxRankingPlace)
        return false;
    // New places in between hold 0, meaning no rule: setting rank 3 on an empty vector gives {0,
    // 0, code}.
    if (specialRanking.size() < rank)
        specialRanking.resize(rank);
    specialRanking[rank - 1] = TeskMatch::parseTeamRef(code);
    QStringList codes;
    for (int value : qAsConst(specialRanking))
        codes << QString::number(value);
    qDebug().noquote() << "TeskMatchGroup::setSpecialRanking" << rank << code
                       << codes.join(QLatin1Char(','));
    return true;
}

void TeskMatchGroup::getOptions(QVector<QVariant>& out, bool portable) const
{
    out.clear();
    const int codes = specialRanking.size();
    out.resize(specialRankingOption + codes);
    TeskDB* db = database();
    // Portable output needs a database and writes the location and the substitutes as portable
    // texts instead of ids.
    const bool useNames = portable && db;
    qDebug(" TeskMatchGroup::getOptions limit=%d", out.size());
    qDebug(" TeskMatchGroup::getOptions export=%d  database=%p", int(portable),
           static_cast<void*>(db));
    out[0] = name;
    out[locationOption] = useNames ? QVariant(db->portableLocation(location)) : QVariant(location);
    out[2] = dateTime.isNull() ? QString() : dateTime.toString(QLatin1String(dateTimeFormat));
    out[3] = m_chief;
    out[4] = jury;
    out[5] = allLocations;
    out[6] = useNames ? substitutes.portableSustitude(db) : substitutes.toString();
    // Zero codes are left out except the last one, which keeps the length.
    for (int i = 0; i < codes; ++i) {
        // setOptions skips invalid entries but sizes the vector by the last valid one. So {0,
        // -1003, 0} is written as invalid, -1003, 0 and reads back whole.
        if (specialRanking.at(i) != 0 || i == codes - 1)
            out[specialRankingOption + i] = specialRanking.at(i);
    }
}

void TeskMatchGroup::setOptions(const QVector<QVariant>& options, bool portable)
{
    const int n = options.size();
    if (n > 0)
        name = options.at(0).toString();
    if (n > 2)
        dateTime = QDateTime::fromString(options.at(2).toString(), QLatin1String(dateTimeFormat));
    if (n > 3)
        m_chief = options.at(3).toString();
    if (n > 4)
        jury = options.at(4).toString();
    if (n > 5)
        allLocations = options.at(5).toBool();
    // The special ranking is rebuilt from scratch, while the other fields keep their values when
    // their entry is missing.
    specialRanking.clear();
    for (int i = specialRankingOption; i < n; ++i) {
        if (!options.at(i).isValid())
            continue;
        specialRanking.resize(i - specialRankingOption + 1);
        specialRanking[i - specialRankingOption] = options.at(i).toInt();
    }
    TeskDB* db = database();
    // Portable texts are resolved only when a database can be reached through the matches.
    // Otherwise entries 1 and 6 are read as a plain id and a substitute string.
    if (portable && db) {
        if (n > 1)
            location = db->findPortableLocation(options.at(1).toString());
        if (n > 6)
            substitutes.fromPortable(db, options.at(6).toString());
    } else {
        if (n > 1)
            location = options.at(1).toInt();
        if (n > 6)
            substitutes.fromString(options.at(6).toString());
    }
}

void TeskMatchGroup::teamList(QList<TeskGroupTeam>& out) const
{
    out.clear();
    for (const TeskMatch& match : m_matchList) {
        for (int side = 0; side < 2; ++side) {
            const int ref = side == 0 ? match.m_team1 : match.m_team2;
            // Winners and losers are teams of other entries.
            if (ref >= -3000 && ref <= -1000)
                continue;
            TeskGroupTeam team;
            team.id = ref;
            team.name = side == 0 ? match.teamName1() : match.teamName2();
            bool known = false;
            for (const TeskGroupTeam& present : qAsConst(out)) {
                // Duplicates are recognised by reference and name together.
                if (present.id == team.id && present.name == team.name) {
                    known = true;
                    break;
                }
            }
            if (!known)
                out.append(team);
        }
    }
    // Descending reference: slots in ascending number first, then the group
    // places group by group.
    for (int i = 0; i < out.size() - 1; ++i) {
        // The swaps leave -2, -3001, -1 ordered as -1, -2, -3001.
        for (int j = i + 1; j < out.size(); ++j) {
            qDebug("sort %d %d", i, j);
            if (out.at(i).id < out.at(j).id)
                out.swapItemsAt(i, j);
        }
    }
    const TeskCompetition* owner = competition();
    if (!owner)
        return;
    // Translation to real team ids comes after sorting, so the order follows the references. A
    // reference the competition doesn't turn into an id of 1 or more stays as it is.
    for (TeskGroupTeam& team : out) {
        const int id = owner->teamId(team.id);
        if (id >= 1)
            team.id = id;
    }
}

TeskRankingList TeskMatchGroup::matchRanking(const QList<TeskMatch>& matches, int number)
{
    TeskRankingList list;
    for (const TeskMatch& match : matches) {
        if (match.m_number != number)
            continue;
        match.addToRanking(list);
        if (list.size() == 2 && list.allMatchesPlayed())
            list.sort();
        else
            list.clear();
        break;
    }
    return list;
}

void TeskMatchGroup::ranking(TeskRankingList& list) const
{
    const int count = specialRanking.size();
    if (count == 0) {
        for (const TeskMatch& match : m_matchList)
            match.addToRanking(list);
        list.sort();
        return;
    }

    // Placeholders for the winners and losers named by the special ranking;
    // the teams of those matches leave the regular entries.
    QList<int> advancing;
    for (int r = 1; r <= count; ++r) {
        const int code = specialRanking.at(r - 1);
        const int kind = codeKind(code);
        if (kind != winnerKind && kind != loserKind)
            continue;
        TeskRanking placeholder;
        placeholder.name = TeskMatch::symbolicTeamName(code);
        list.setFixedResult(r, placeholder);
        for (const TeskMatch& match : m_matchList) {
            if (match.m_number != codeNumber(code))
                continue;
            // The ids come from the named match's first team for a winner code and its second team
            // for a loser code. Only positive ids are kept, so symbolic teams are never dropped
            // from the regular entries.
            const int id = kind == winnerKind ? match.teamId1() : match.teamId2();
            if (id > 0)
                advancing.append(id);
        }
    }

    for (int k = 0; k < m_matchList.size(); ++k) {
        const TeskMatch& match = m_matchList.at(k);
        const int m = match.m_number;
        TeskRankingList single;
        match.addToRanking(single);
        single.sort();

        // One pass over the places: a played match hands its winner and
        // loser to the places that name them.
        for (int r = 1; r <= count; ++r) {
            // A match with no entries, or whose best entry hasn't played, assigns nothing. With
            // places {-1010, -2010}, place 1 takes the sorted first entry of match 10 and place 2
            // its last.
            if (single.isEmpty() || single.first().played() <= 0)
                break;
            const int code = specialRanking.at(r - 1);
            if (codeNumber(code) != m)
                continue;
            const int kind = codeKind(code);
            qDebug("match %d, has special condition: %d rank: %d", m, kind, r);
            if (kind == winnerKind) {
                list.setFixedResult(r, single.first());
                single.removeFirst();
            } else if (kind == loserKind) {
                list.setFixedResult(r, single.last());
                single.removeLast();
            }
        }

        // Any team collected in advancing leaves the remaining entries, since its place comes from
        // the special ranking.
        for (int i = single.size() - 1; i >= 0; --i) {
            if (advancing.contains(single.at(i).teamId))
                single.removeAt(i);
        }

        // Teams that go on to a later match are ranked there.
        for (int later = k + 1; later < m_matchList.size() && !single.isEmpty(); ++later) {
            const TeskMatch& next = m_matchList.at(later);
            for (int ref : { next.m_team1, next.m_team2 }) {
                if (single.isEmpty())
                    break;
                if (codeNumber(ref) != m)
                    continue;
                if (codeKind(ref) == winnerKind)
                    single.removeFirst();
                else if (codeKind(ref) == loserKind)
                    single.removeLast();
            }
        }

        list.merge(single);
    }

    // Entries beyond count are cut from the end, and a shorter list gets an empty entry fixed at
    // place count before the final sort.
    while (list.size() > count)
        list.removeLast();
    if (list.size() < count)
        list.setFixedResult(count, TeskRanking());
    list.sort();
}

void TeskMatchGroup::dump() const
{
    qDebug(" ");
    qDebug().noquote() << "TeskMatchGroup -- " << name;
    TeskRankingList list;
    // A fresh ranking is computed just for printing; team references are shown without their sign.
    ranking(list);
    qDebug("Teams (%d):", list.size());
    for (const TeskRanking& entry : qAsConst(list))
        qDebug("\t %s", qPrintable(entry.name));
    qDebug("Matches (%d):", m_matchList.size());
    for (const TeskMatch& match : m_matchList)
        qDebug("\t %d:\t%d - %d", match.m_number, qAbs(match.m_team1), qAbs(match.m_team2));
    qDebug("Special Ranking (%d):", specialRanking.size());
    for (int i = 0; i < specialRanking.size(); ++i)
        qDebug("\t %d:\t%d", i + 1, specialRanking.at(i));
}

bool TeskMatchGroup::operator==(const TeskMatchGroup& other) const
{
    // The special ranking takes no part in the comparison; matches and substitutes must agree in
    // order.
    if (location != other.location || allLocations != other.allLocations
        || dateTime != other.dateTime || name != other.name || m_chief != other.m_chief
        || jury != other.jury)
        return false;
    if (m_matchList.size() != other.m_matchList.size())
        return false;
    for (int i = 0; i < m_matchList.size(); ++i) {
        if (!(m_matchList.at(i) == other.m_matchList.at(i))) {
            qDebug("TeskMatchGroup m_matchList.at(%d) == other %d", i, 0);
            return false;
        }
    }
    if (substitutes.size() != other.substitutes.size())
        return false;
    for (int i = 0; i < substitutes.size(); ++i) {
        if (!(substitutes.at(i) == other.substitutes.at(i)))
            return false;
    }
    return true;
}
