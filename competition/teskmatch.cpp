/*
 * One match of a competition: number, two team references, four stage results (two halves, extra
 * time, shootout), two conditions with card lists, a decision flag and a name. References are
 * negative: -1 to -999 are slots, and -1000 minus k up to -7000 minus k are winner, loser and
 * group-place kinds with k from 1 to 999. The competition resolves references to ids, names and
 * logos. finalResultFor takes the latest entered stage and applies forfeits from conditions and
 * cards, and both ranking and result texts build on it. Storage goes through TeskMatchStore;
 * properties and setProperties turn the fields into typed rows and back.
 */
#include "competition/teskmatch.h"

#include "competition/teskmatchstore.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklimits.h"
#include "competition/teskrankinglist.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

namespace {

// -1 marks a value not entered; a stage counts only when both values are at least 0.
bool entered(const QPair<int, int>& stage)
{
    return stage.first >= 0 && stage.second >= 0;
}

// Conditions 1, 2 (set in the condition editor), 4 and 5 (cards) lose the match.
bool forfeits(int condition)
{
    return condition != 0 && condition != TeskMatchCard::YellowCard;
}

} // namespace

TeskMatch::TeskMatch(TeskCompetition* competition, int number)
    : m_number(number)
    , m_competition(competition)
    , m_db(competition ? competition->db : nullptr)
{
    // Every stage starts as not entered.
    for (auto& stage : m_goals)
        stage = qMakePair(-1, -1);
}

TeskMatch::~TeskMatch() = default;

bool TeskMatch::isValid() const
{
    return isMatchNumber(m_number) && isTeamRef(m_team1) && isTeamRef(m_team2);
}

bool TeskMatch::isMatchNumber(int number)
{
    return number >= 1 && number <= TeskLimits::maxMatchNumber;
}

// -1005 is the winner of match 5, -4002 place 2 of group B and -1999 the winner of match 999; 0
// and -8001 are refused.
bool TeskMatch::isTeamRef(int ref)
{
    // Slots -1..-999 and the kinds -1000 to -7000 each with 1..999; a number
    // part of 0 ("W0", -1000) names no match and no place.
    return ref <= -1 && ref >= -7999 && (-ref) % 1000 != 0;
}

void TeskMatch::setCompetition(TeskCompetition* competition)
{
    m_competition = competition;
    m_db = competition ? competition->db : nullptr;
}

bool TeskMatch::isSameFixture(const TeskMatch& other) const
{
    if (m_number != other.m_number || m_team1 != other.m_team1 || m_team2 != other.m_team2
        || m_decision != other.m_decision)
        return false;
    // Competition ids are compared only when both matches have a competition; otherwise number,
    // teams and decision alone decide.
    if (m_competition && other.m_competition)
        return m_competition->ID == other.m_competition->ID;
    return true;
}

bool TeskMatch::operator==(const TeskMatch& other) const
{
    // Conditions, all four stages, both card lists and the name are added to the fixture test.
    if (!isSameFixture(other) || m_condition1 != other.m_condition1
        || m_condition2 != other.m_condition2)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (m_goals[i] != other.m_goals[i])
            return false;
    }
    return m_cards1 == other.m_cards1 && m_cards2 == other.m_cards2 && m_name == other.m_name;
}

bool TeskMatch::setFromText(const QString& number, const QString& team1, const QString& team2,
                            const QString& name)
{
    // Teams and name are set only for a number above 0; otherwise they keep their old values and
    // isValid fails on the number.
    m_number = textToInt(number);
    if (m_number > 0) {
        m_team1 = parseTeamRef(team1);
        m_team2 = parseTeamRef(team2);
        m_name = name;
    }
    return isValid();
}

int TeskMatch::parseTeamRef(const QString& text)
{
    // A plain number is a slot: "7" gives -7.
    const int n = textToInt(text);
    // Slot 1500 would be stored as -1500, the winner of match 500.
    if (n > TeskLimits::maxSlot)
        return 0;
    if (n > 0)
        return -n;
    // A negative number would give a positive reference, which names neither
    // a slot nor a symbolic team.
    if (n < 0)
        return 0;
    // Reached whenever n is 0, and each such text is logged.
    qDebug().noquote() << "atoi failed" << text;
    // Letters are compared exactly: "W12" gives -1012, "L3" -2003, "B2" -4002, while "w12" matches
    // no kind and gives 0.
    static const struct { QChar letter; int base; } kinds[] = {
        { QLatin1Char('W'), -1000 }, { QLatin1Char('L'), -2000 }, { QLatin1Char('A'), -3000 },
        { QLatin1Char('B'), -4000 }, { QLatin1Char('C'), -5000 }, { QLatin1Char('D'), -6000 },
        { QLatin1Char('E'), -7000 },
    };
    if (text.isEmpty())
        return 0;
    for (const auto& kind : kinds) {
        if (text.at(0) != kind.letter)
            continue;
        const int k = textToInt(text.mid(1));
        // "W-3" would land in the slot range; it is as invalid as "-3". "W1000"
        // would be the loser of match 0.
        if (k <= 0 || k > TeskLimits::maxCodeNumber)
            return 0;
        return kind.base - k;
    }
    return 0;
}

QString TeskMatch::symbolicTeamName(int code)
{
    // Splits the code into number part and kind: -4002 gives c = 2 and kind -4000, then letter 'A'
    // + 1 = 'B', so place 2 of group B. A slot gets '?', since its kind is 0.
    const int c = (-code) % 1000;
    const int kind = code + c;
    if (kind == -1000)
        return tr("Gewinner Spiel") + QLatin1Char(' ') + QString::number(c);
    if (kind == -2000)
        return tr("Verlierer Spiel") + QLatin1Char(' ') + QString::number(c);
    QChar letter = QLatin1Char('?');
    if (kind <= -3000 && kind >= -7000)
        letter = QLatin1Char(char('A' + (-3000 - kind) / 1000));
    return QString::number(c) + QStringLiteral(".  ") + tr("Gruppe") + QLatin1Char(' ') + letter;
}

bool TeskMatch::hasSymbolicTeam() const
{
    // -1000 itself does not count here, and isTeamRef refuses it anyway.
    return m_team1 < -1000 || m_team2 < -1000;
}

int TeskMatch::teamId1() const
{
    return m_competition ? m_competition->teamId(m_team1) : 0;
}

int TeskMatch::teamId2() const
{
    return m_competition ? m_competition->teamId(m_team2) : 0;
}

QString TeskMatch::teamName(bool first) const
{
    const int ref = teamRef(first);
    if (ref < -1000)
        return symbolicTeamName(ref);
    if (!m_competition)
        return QStringLiteral("???");
    return m_competition->teamName(ref);
}

QImage TeskMatch::teamLogo(bool first) const
{
    // A logo needs competition, database and a logo setting other than NoLogo; otherwise the
    // result is an empty image.
    if (m_competition && m_db && m_competition->logoType != TeskCompetitionSettings::NoLogo)
        return m_competition->teamLogo(teamRef(first));
    return QImage();
}

RecordPicture TeskMatch::teamLogoPicture(bool first) const
{
    if (m_competition && m_db && m_competition->logoType != TeskCompetitionSettings::NoLogo)
        return m_competition->teamLogoPicture(teamRef(first));
    return RecordPicture();
}

bool TeskMatch::setResult(const QString& text, resultType type)
{
    // A type outside 0..3 changes nothing.
    if (type < 0 || type > 3)
        return false;
    // Empty parts are dropped, so "3:" and "3::" give one part and clear the stage to not entered;
    // "3:2" stores (3, 2), and three parts also clear it.
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() == 2) {
        m_goals[type] = qMakePair(textToInt(parts.at(0)), textToInt(parts.at(1)));
        return true;
    }
    m_goals[type] = qMakePair(-1, -1);
    return false;
}

QPair<int, int> TeskMatch::finalResultFor(bool first, int* stageOut) const
{
    QPair<int, int> pair;
    // The highest entered stage wins, so the shootout outranks extra time and both halves: halves
    // 2:1 and 3:3, no extra time, shootout 5:4 give (5, 4) at stage 3. With nothing entered, the
    // pair stays stage 0's (-1, -1) and the stage 0.
    for (int i = 3; i >= 0; --i) {
        pair = first ? m_goals[i] : qMakePair(m_goals[i].second, m_goals[i].first);
        if (stageOut)
            *stageOut = i;
        if (entered(pair))
            break;
    }
    // With team 1 sent off, 1:3 becomes 0:5 while 0:7 stays; own forfeit is tested first, so when
    // both sides forfeit, each side's view reads 0:5.
    const int own = condition(first ? 0 : 1);
    const int other = condition(first ? 1 : 0);
    // A forfeiting team loses 0:5 unless its opponent already leads by six.
    if (forfeits(own))
        return pair.second - pair.first > 5 ? pair : qMakePair(0, 5);
    if (forfeits(other))
        return pair.first - pair.second > 5 ? pair : qMakePair(5, 0);
    return pair;
}

QPair<int, int> TeskMatch::finalResult(int* stageOut) const
{
    return finalResultFor(true, stageOut);
}

QPair<int, int> TeskMatch::finalResultReversed() const
{
    return finalResultFor(false, nullptr);
}

// A type above 3 is the final result with forfeits, and with latest a missing value reads 0.
// Without latest a stage is returned raw, -1 when not entered. With latest the value falls back to
// the nearest earlier entered stage: extra time unset after a second half of 3 gives 3 for type 2,
// and nothing entered gives 0.
int TeskMatch::goals1(int type, bool latest) const
{
    if (type > 3) {
        const int value = finalResult().first;
        return (value < 0 && latest) ? 0 : value;
    }
    if (!latest)
        return type < 0 ? -1 : m_goals[type].first;
    if (type < 0)
        return 0;
    for (int i = type; i >= 0; --i) {
        if (m_goals[i].first >= 0)
            return m_goals[i].first;
    }
    return 0;
}

int TeskMatch::goals2(int type, bool latest) const
{
    if (type > 3) {
        // The reversed result's first value is team 2's goals, with forfeits applied from its
        // side.
        const int value = finalResultReversed().first;
        return (value < 0 && latest) ? 0 : value;
    }
    if (!latest)
        return type < 0 ? -1 : m_goals[type].second;
    if (type < 0)
        return 0;
    for (int i = type; i >= 0; --i) {
        if (m_goals[i].second >= 0)
            return m_goals[i].second;
    }
    return 0;
}

QString TeskMatch::resultText(int type) const
{
    if (type < 0)
        return QStringLiteral(":");
    if (type <= 3) {
        const QPair<int, int>& stage = m_goals[type];
        return entered(stage) ? QString::asprintf("%d : %d", stage.first, stage.second)
                              : QStringLiteral(":");
    }
    // v is team 1's view and u team 2's; they differ only when forfeits change one view. With both
    // sides forfeiting, v and u are each 0:5, giving "0 : 5" above "5 : 0", both written team 1
    // first.
    int stage = 0;
    const QPair<int, int> v = finalResult(&stage);
    const QPair<int, int> u = finalResultReversed();
    QString text;
    // u is seen from team 2: its second value is team 1's.
    if (u.second == v.first && u.first == v.second)
        text = entered(v) ? QString::asprintf("%d : %d", v.first, v.second) : QStringLiteral(":");
    else
        text = QString::asprintf("%d : %d\n%d : %d", v.first, v.second, u.second, u.first);
    // Only stages 2 and 3 get a suffix; a result from the halves gets none.
    if (stage == 2)
        text += QStringLiteral(" (O)");
    else if (stage == 3)
        text += QStringLiteral(" (P)");
    return text;
}

QString TeskMatch::resultTypeName(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("1. %1").arg(tr("Halbzeit"));
    case 1:
        return QStringLiteral("2. %1").arg(tr("Halbzeit"));
    case 2:
        return tr("Verlängerung");
    case 3:
        return tr("4m Schießen");
    case 4:
        return tr("Endergebnis");
    default:
        return QString();
    }
}

int TeskMatch::condition(int team) const
{
    // Starts from the stored condition. A yellow card only fills an empty condition, and
    // yellow-red and red raise it to the larger number, so a card never lowers a stored condition.
    int result = team == 0 ? m_condition1 : m_condition2;
    const QList<TeskMatchCard>& cards = team == 0 ? m_cards1 : m_cards2;
    for (const TeskMatchCard& card : cards) {
        if (card.type == TeskMatchCard::YellowCard) {
            if (result == 0)
                result = TeskMatchCard::YellowCard;
        } else if (card.type == TeskMatchCard::YellowRedCard || card.type == TeskMatchCard::RedCard) {
            result = qMax(result, card.type);
        }
    }
    return result;
}

bool TeskMatch::createTables(TeskDB* db)
{
    return TeskMatchStore::createTables(db);
}

bool TeskMatch::removeCompetitionData(TeskDB* db, int competitionId)
{
    return TeskMatchStore::removeCompetitionData(db, competitionId);
}

// Row types: 1 the teams, 2 to 5 the four stages, 7 the conditions, 8 the decision as 1/1 or 0/0.
// No type 6 is written, and cards and name are not in these rows.
void TeskMatch::properties(QList<TeskMatchProperty>& out) const
{
    out.append(TeskMatchProperty(1, m_team1, m_team2));
    for (int i = 0; i < 4; ++i)
        out.append(TeskMatchProperty(2 + i, m_goals[i].first, m_goals[i].second));
    out.append(TeskMatchProperty(7, m_condition1, m_condition2));
    out.append(TeskMatchProperty(8, m_decision ? 1 : 0, m_decision ? 1 : 0));
}

void TeskMatch::setProperties(const QList<TeskMatchProperty>& rows)
{
    // Rows of unknown type are skipped, fields without a row keep their values, and a later row of
    // the same type wins.
    for (int i = 0; i < rows.size(); ++i) {
        const TeskMatchProperty& row = rows.at(i);
        qDebug("[%d]: %d %d %d", i, row.type, row.team1, row.team2);
        switch (row.type) {
        case 1:
            m_team1 = row.team1;
            m_team2 = row.team2;
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            m_goals[row.type - 2] = qMakePair(row.team1, row.team2);
            break;
        case 7:
            m_condition1 = row.team1;
            m_condition2 = row.team2;
            break;
        case 8:
            m_decision = row.team1 != 0;
            break;
        default:
            break;
        }
    }
}

bool TeskMatch::loadProperties(QList<TeskMatchProperty>& out)
{
    // Each store call builds a temporary TeskMatchStore on this match.
    return TeskMatchStore(*this).loadProperties(out);
}

bool TeskMatch::loadCards()
{
    return TeskMatchStore(*this).loadCards();
}

bool TeskMatch::load()
{
    return TeskMatchStore(*this).load();
}

bool TeskMatch::readCompetitionRows(TeskDB* db, int competitionId, QHash<int, TeskMatchRows>& out)
{
    return TeskMatchStore::readCompetitionRows(db, competitionId, out);
}

void TeskMatch::setRows(const TeskMatchRows& rows)
{
    setProperties(rows.properties);
    m_cards1 = rows.cards1;
    m_cards2 = rows.cards2;
    // The name is replaced only when the rows carry one.
    if (rows.hasName)
        m_name = rows.name;
}

bool TeskMatch::save(const QList<TeskMatchProperty>& rows)
{
    return TeskMatchStore(*this).save(rows);
}

bool TeskMatch::saveCards()
{
    return TeskMatchStore(*this).saveCards();
}

bool TeskMatch::saveAll()
{
    return TeskMatchStore(*this).saveAll();
}

void TeskMatch::addTeamToRanking(TeskRankingList& list, bool first, const QPair<int, int>& result) const
{
    const int ref = teamRef(first);
    TeskRanking entry;
    // Symbolic teams (winner, loser, group place) stay an entry without
    // reference until the group resolves them.
    if (ref >= -999) {
        entry.teamRef = ref;
        if (m_competition) {
            entry.teamId = m_competition->teamId(ref);
            entry.outOfCompetition = m_competition->isOutOfCompetition(ref, false);
        }
        // A slot entry counts one match even without a result; goals and a win, draw or loss come
        // only once both values are entered.
        entry.matches = 1;
        if (entered(result)) {
            entry.goalsFor = result.first;
            entry.goalsAgainst = result.second;
            if (result.first > result.second)
                entry.wins = 1;
            else if (result.first == result.second)
                entry.draws = 1;
            else
                entry.losses = 1;
        }
        if (m_decision) {
            // A decision match only orders its two teams.
            const bool won = entry.wins == 1;
            // The entry is rebuilt empty, so a decision adds no match, goals or outcome; a win
            // only records the beaten team's reference.
            entry = TeskRanking();
            entry.teamRef = ref;
            if (won)
                entry.beaten.append(teamRef(!first));
        }
    }
    bool known = false;
    for (const TeskRanking& present : qAsConst(list)) {
        if (present.teamRef == entry.teamRef) {
            known = true;
            break;
        }
    }
    // Nothing is logged per line: a ranking is counted again at every
    // result, also at each answer of the results service.
    if (!known) {
        // Name and logo are looked up only for a team not yet in the list.
        entry.name = teamName(first);
        entry.logo = teamLogo(first);
    }
    list.add(entry);
}

void TeskMatch::addToRanking(TeskRankingList& list) const
{
    // r is seen from team 1 and s from team 2. Both teams are added even without an entered
    // result; only an entered result involving an out-of-competition team is dropped, for both
    // teams.
    const QPair<int, int> r = finalResult();
    // A result against a team out of competition counts for nobody.
    if (m_competition
        && (m_competition->isOutOfCompetition(m_team1, false)
            || m_competition->isOutOfCompetition(m_team2, false))
        && entered(r))
        return;
    const QPair<int, int> s = finalResultReversed();
    addTeamToRanking(list, true, r);
    addTeamToRanking(list, false, s);
}
