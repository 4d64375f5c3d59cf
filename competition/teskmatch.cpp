#include "competition/teskmatch.h"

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

const char* const dataTable = "MATCH_DATA";
const char* const cardsTable = "MATCH_CARDS";

bool entered(const QPair<int, int>& stage)
{
    return stage.first >= 0 && stage.second >= 0;
}

// Conditions 1, 2 (set in the condition editor), 4 and 5 (cards) lose the match.
bool forfeits(int condition)
{
    return condition != 0 && condition != 3;
}

// Columns type, team1, team2 from the given one on.
TeskMatchProperty propertyFromRow(const QStringList& row, int first)
{
    return TeskMatchProperty(textToInt(row.at(first)), textToInt(row.at(first + 1)),
                             textToInt(row.at(first + 2)));
}

// Columns team, type, person, reason from the given one on: a card of team 1
// or 2, any other team is the row that carries the match name.
void addCardRow(TeskMatchRows& rows, const QStringList& row, int first)
{
    const int team = textToInt(row.at(first));
    const TeskMatchCard card(textToInt(row.at(first + 1)), row.at(first + 2), row.at(first + 3));
    if (team == 1) {
        rows.cards1.append(card);
    } else if (team == 2) {
        rows.cards2.append(card);
    } else {
        rows.hasName = true;
        rows.name = card.reason;
    }
}

} // namespace

TeskMatch::TeskMatch(TeskCompetition* competition, int number)
    : m_number(number)
    , m_competition(competition)
    , m_db(competition ? competition->db : nullptr)
{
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
    if (m_competition && other.m_competition)
        return m_competition->ID == other.m_competition->ID;
    return true;
}

bool TeskMatch::operator==(const TeskMatch& other) const
{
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
    qDebug().noquote() << "atoi failed" << text;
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
    if (m_competition && m_db && m_competition->logoType != 0)
        return m_competition->teamLogo(teamRef(first));
    return QImage();
}

bool TeskMatch::setResult(const QString& text, resultType type)
{
    if (type < 0 || type > 3)
        return false;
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
    for (int i = 3; i >= 0; --i) {
        pair = first ? m_goals[i] : qMakePair(m_goals[i].second, m_goals[i].first);
        if (stageOut)
            *stageOut = i;
        if (entered(pair))
            break;
    }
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
    int stage = 0;
    const QPair<int, int> v = finalResult(&stage);
    const QPair<int, int> u = finalResultReversed();
    QString text;
    // u is seen from team 2: its second value is team 1's.
    if (u.second == v.first && u.first == v.second)
        text = entered(v) ? QString::asprintf("%d : %d", v.first, v.second) : QStringLiteral(":");
    else
        text = QString::asprintf("%d : %d\n%d : %d", v.first, v.second, u.second, u.first);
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
    int result = team == 0 ? m_condition1 : m_condition2;
    const QList<TeskMatchCard>& cards = team == 0 ? m_cards1 : m_cards2;
    for (const TeskMatchCard& card : cards) {
        if (card.type == 3) {
            if (result == 0)
                result = 3;
        } else if (card.type == 4 || card.type == 5) {
            result = qMax(result, card.type);
        }
    }
    return result;
}

bool TeskMatch::createTables(TeskDB* db)
{
    if (!db)
        return false;
    bool ok = true;
    if (!db->tableExists(QLatin1String(dataTable))) {
        ok = db->exec(QStringLiteral("CREATE TABLE %1 ( competition  INTEGER,match        INTEGER,"
                                     "type         INTEGER,team1        INTEGER,team2        INTEGER ) ;")
                          .arg(QLatin1String(dataTable)))
            && ok;
    }
    if (!db->tableExists(QLatin1String(cardsTable))) {
        ok = db->exec(QStringLiteral("CREATE TABLE %1 ( competition  INTEGER,match        INTEGER,"
                                     "team         INTEGER,type         INTEGER,person       VARCHAR(64),"
                                     "reason       VARCHAR(128) ) ;")
                          .arg(QLatin1String(cardsTable)))
            && ok;
    }
    // Every read and write of a match looks up (competition, match); without
    // an index each of them scans the whole table.
    ok = db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_key ON %1 (competition, match);")
                      .arg(QLatin1String(dataTable)))
        && ok;
    ok = db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_key ON %1 (competition, match);")
                      .arg(QLatin1String(cardsTable)))
        && ok;
    return ok;
}

bool TeskMatch::removeCompetitionData(TeskDB* db, int competitionId)
{
    if (!db)
        return false;
    const QString sql = QStringLiteral("DELETE FROM %1 Where competition = %2;");
    const bool data = db->exec(sql.arg(QLatin1String(dataTable)).arg(competitionId));
    const bool cards = db->exec(sql.arg(QLatin1String(cardsTable)).arg(competitionId));
    return data && cards;
}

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

bool TeskMatch::hasStore() const
{
    return m_db && m_competition;
}

bool TeskMatch::loadProperties(QList<TeskMatchProperty>& out)
{
    out.clear();
    if (!hasStore() || m_competition->ID < 1)
        return false;
    GemoDBResult result;
    const bool ok = m_db->query(
        QStringLiteral("SELECT type, team1, team2 FROM %1 Where competition = %2 AND match = %3 ;")
            .arg(QLatin1String(dataTable))
            .arg(m_competition->ID)
            .arg(m_number),
        &result);
    for (const QStringList& row : qAsConst(result.rows)) {
        if (row.size() >= 3)
            out.append(propertyFromRow(row, 0));
    }
    return ok;
}

bool TeskMatch::loadCards()
{
    if (!hasStore())
        return false;
    GemoDBResult result;
    const bool ok = m_db->query(
        QStringLiteral("SELECT team, type, person, reason FROM %1 Where competition = %2 AND match = %3 ;")
            .arg(QLatin1String(cardsTable))
            .arg(m_competition->ID)
            .arg(m_number),
        &result);
    TeskMatchRows rows;
    for (const QStringList& row : qAsConst(result.rows)) {
        if (row.size() >= 4)
            addCardRow(rows, row, 0);
    }
    m_cards1 = rows.cards1;
    m_cards2 = rows.cards2;
    if (rows.hasName)
        m_name = rows.name;
    return ok;
}

bool TeskMatch::load()
{
    QList<TeskMatchProperty> rows;
    const bool values = loadProperties(rows);
    if (values)
        setProperties(rows);
    // A competition not stored yet has no values, but its cards are read.
    const bool cards = loadCards();
    return values && cards;
}

bool TeskMatch::readCompetitionRows(TeskDB* db, int competitionId, QHash<int, TeskMatchRows>& out)
{
    out.clear();
    if (!db)
        return false;
    // The (competition, match) index delivers each match's rows in the order
    // they were stored, as the reading of a single match does.
    GemoDBResult values;
    const bool valuesOk = db->query(
        QStringLiteral("SELECT match, type, team1, team2 FROM %1 Where competition = %2 "
                       "ORDER BY match, rowid ;")
            .arg(QLatin1String(dataTable))
            .arg(competitionId),
        &values);
    for (const QStringList& row : qAsConst(values.rows)) {
        if (row.size() >= 4)
            out[textToInt(row.at(0))].properties.append(propertyFromRow(row, 1));
    }
    GemoDBResult cards;
    const bool cardsOk = db->query(
        QStringLiteral("SELECT match, team, type, person, reason FROM %1 Where competition = %2 "
                       "ORDER BY match, rowid ;")
            .arg(QLatin1String(cardsTable))
            .arg(competitionId),
        &cards);
    for (const QStringList& row : qAsConst(cards.rows)) {
        if (row.size() >= 5)
            addCardRow(out[textToInt(row.at(0))], row, 1);
    }
    return valuesOk && cardsOk;
}

void TeskMatch::setRows(const TeskMatchRows& rows)
{
    setProperties(rows.properties);
    m_cards1 = rows.cards1;
    m_cards2 = rows.cards2;
    if (rows.hasName)
        m_name = rows.name;
}

bool TeskMatch::runSave(const QList<TeskMatchProperty>& rows)
{
    if (!m_db->exec(QStringLiteral("DELETE FROM %1 Where competition = %2 AND match = %3 ;")
                        .arg(QLatin1String(dataTable))
                        .arg(m_competition->ID)
                        .arg(m_number)))
        return false;
    for (const TeskMatchProperty& row : rows) {
        const QString sql = QStringLiteral("INSERT INTO %1 VALUES ( %2, %3, %4, %5, %6 );")
                                .arg(QLatin1String(dataTable))
                                .arg(m_competition->ID)
                                .arg(m_number)
                                .arg(row.type)
                                .arg(row.team1)
                                .arg(row.team2);
        qDebug().noquote() << sql;
        if (!m_db->exec(sql))
            return false;
    }
    return true;
}

bool TeskMatch::save(const QList<TeskMatchProperty>& rows)
{
    qDebug("TeskMatch::save %p %p", static_cast<void*>(m_db), static_cast<void*>(m_competition));
    if (!hasStore())
        return false;
    // All rows of the match or none: a failed insert must not leave the match
    // with part of its rows.
    TransactionGuard guard(m_db);
    return runSave(rows) && guard.commit();
}

bool TeskMatch::runSaveCards()
{
    bool ok = m_db->exec(QStringLiteral("DELETE FROM %1 Where competition = %2 AND match = %3 ;")
                             .arg(QLatin1String(cardsTable))
                             .arg(m_competition->ID)
                             .arg(m_number));
    if (ok) {
        const QList<TeskMatchCard>* lists[] = { &m_cards1, &m_cards2 };
        for (int team = 1; team <= 2 && ok; ++team) {
            for (const TeskMatchCard& card : *lists[team - 1]) {
                // Persons and reasons are typed in the hall: bound values,
                // with the replacements of sqlSafe that stored cards have
                // always shown.
                const QString sql = QStringLiteral("INSERT INTO %1 VALUES ( ?, ?, ?, ?, ?, ? );")
                                        .arg(QLatin1String(cardsTable));
                const QVariantList values { m_competition->ID, m_number, team, card.type,
                                            sqlSafe(card.person), sqlSafe(card.reason) };
                qDebug().noquote() << sql;
                if (!m_db->exec(sql, values)) {
                    ok = false;
                    break;
                }
            }
        }
    }
    if (!m_name.isEmpty()) {
        // The name is stored like a card text, as a bound value.
        const QString sql = QStringLiteral("INSERT INTO %1 VALUES ( ?, ?, 0, 0, '', ? );")
                                .arg(QLatin1String(cardsTable));
        qDebug().noquote() << "name tunnel" << sql;
        ok = m_db->exec(sql, { m_competition->ID, m_number, sqlSafe(m_name) }) && ok;
    }
    return ok;
}

bool TeskMatch::saveCards()
{
    qDebug("TeskMatch::saveCards %p %p", static_cast<void*>(m_db),
           static_cast<void*>(m_competition));
    if (!hasStore())
        return false;
    TransactionGuard guard(m_db);
    return runSaveCards() && guard.commit();
}

bool TeskMatch::saveAll()
{
    if (!isValid())
        return false;
    QList<TeskMatchProperty> rows;
    properties(rows);
    qDebug("TeskMatch::save %p %p", static_cast<void*>(m_db), static_cast<void*>(m_competition));
    qDebug("TeskMatch::saveCards %p %p", static_cast<void*>(m_db),
           static_cast<void*>(m_competition));
    if (!hasStore())
        return false;
    TransactionGuard guard(m_db);
    const bool data = runSave(rows);
    const bool cards = runSaveCards();
    return data && cards && guard.commit();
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
    if (!known) {
        entry.name = teamName(first);
        entry.logo = teamLogo(first);
        qDebug("ranking list get Name + logo");
    } else {
        qDebug("ranking list avoid get Name + logo");
    }
    list.add(entry);
}

void TeskMatch::addToRanking(TeskRankingList& list) const
{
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
