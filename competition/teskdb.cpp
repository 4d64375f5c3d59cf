/*
 * Extends the address database with the tables of teams, venues, card reasons, ranking points and
 * stored competitions, and with the match tables. checkDB either sets up an empty file in one
 * transaction or upgrades a file that carries applicationMagic, again all or nothing. Removing and
 * joining athletes, clubs and teams keeps the competition option rows and team lists pointing at
 * ids that still exist. Records are written through shared templates that queue their change
 * signals with notify. The rest reads competition headers and supplies the discipline and
 * age-class vocabularies.
 */
#include "competition/teskdb.h"

#include "db/leagues.h"
#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "competition/teskmatch.h"
#include "competition/teskmatchgroup.h"
#include "competition/teskmatchstore.h"
#include "competition/teskrankingpoints.h"
#include "competition/teskteamdata.h"
#include "db/club.h"
#include "db/clubreferences.h"
#include "db/federations.h"
#include "db/nations.h"
#include "db/ownschema.h"
#include "db/portablename.h"
#include "db/tabledescription.h"
#include "db/textformat.h"
#include "db/transactionguard.h"
#include "db/uniqueid.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <type_traits>

namespace teskdb {

// These names are inserted as %1 into every statement below, so the SQL and the table definitions
// always name the same tables.
const char* const kCompetitions = "TESK_COMPETITIONS";
const char* const kSkeleton = "TESK_SKELETON";
const char* const kOptions = "TESK_COMPETITION_OPTIONS";

// An existing table counts as success and is left untouched; only the CREATE statement, with %1
// replaced by the table name, can fail.
bool createMissing(GemoDB* db, const char* table, const char* tableDefinition)
{
    if (db->tableExists(QLatin1String(table)))
        return true;
    return db->exec(QString::fromLatin1(tableDefinition).arg(QLatin1String(table)));
}

// The three tables of stored competitions (older files gain uuid and
// seqnum through the upgrade).
struct CompetitionTable
{
    const char* name;
    const char* tableDefinition;
};
// The same definitions feed both createCompetitionTables and describeOwnSchema, so the created
// tables and the described schema cannot drift apart.
const CompetitionTable kCompetitionTables[] = {
    {kCompetitions, "CREATE TABLE %1 ( ID       INTEGER PRIMARY KEY,Name     VARCHAR(128),"
                    "Type     INTEGER,state    INTEGER,uuid     VARCHAR(128) ) ;"},
    {kSkeleton, "CREATE TABLE %1 ( competition   INTEGER,day           INTEGER,"
                "area          INTEGER,match         INTEGER,seqnum        INTEGER ) ;"},
    {kOptions, "CREATE TABLE %1 ( competition INTEGER,day         INTEGER,"
               "area        INTEGER,idx         INTEGER,value       VARCHAR(128) ) ;"},
};

// Each created when missing.
bool createCompetitionTables(GemoDB* db)
{
    // Stops at the first table that cannot be created; tables made before it are undone only by
    // the transaction of the caller.
    for (const CompetitionTable& table : kCompetitionTables)
        if (!createMissing(db, table.name, table.tableDefinition))
            return false;
    return true;
}

// Answers from the column names of the table layout; a column counts as present only when its name
// is listed there exactly.
bool hasColumn(GemoDB* db, const char* table, const char* column)
{
    GemoDBResult layout;
    db->tableLayout(table, &layout);
    return layout.columnNames.contains(QLatin1String(column));
}

} // namespace teskdb

TeskDB::TeskDB() = default;

TeskDB::~TeskDB() = default;

// ---------------------------------------------------------------------------
// Type check, set-up and upgrade

void TeskDB::describeOwnSchema(OwnSchema& schema) const
{
    // The base schema comes first, then the team, venue, card reason and ranking tables, the three
    // competition tables, and finally the match tables and their indexes.
    AddressDB::describeOwnSchema(schema);
    schema.addTable(TeskTeamData::tableDefinition());
    schema.addTable(TeskLocationData::tableDefinition());
    schema.addTable(TeskCardReason::tableDefinition());
    schema.addTable(TeskRankingPoints::tableDefinition());
    for (const teskdb::CompetitionTable& table : teskdb::kCompetitionTables)
        schema.addTable(QString::fromLatin1(table.tableDefinition).arg(QLatin1String(table.name)));
    for (const QString& table : TeskMatchStore::tableDefinitions())
        schema.addTable(table);
    for (const QString& index : TeskMatchStore::indexDefinitions())
        schema.addIndex(index);
}

// A magic of -1 on a file with no tables leads to a fresh set-up. On a file that has tables, the
// address check gets to decide. Only a file whose magic equals applicationMagic is then upgraded
// and accepted.
bool TeskDB::checkDB()
{
    if (magic() == -1) {
        if (tables().isEmpty()) {
            setUpApplication();
        } else {
            // Tables without a type number: the address check refuses it.
            AddressDB::checkDB();
        }
    }
    if (magic() == applicationMagic)
        return upgradeTables();
    // Both locks are released before the refusal, so a refused file is not left locked.
    unlockRead(nullptr);
    unlockWrite(nullptr);
    setError(8);
    qDebug() << m_errorText;
    return false;
}

bool TeskDB::setUpApplication()
{
    // One transaction for the whole set-up: a step that fails leaves the
    // file as empty as it was, so the next opening sets it up again instead
    // of refusing a half-built file for ever.
    TransactionGuard guard(this);
    // The base check builds the address tables and sets a magic; if magic is still -1 afterwards,
    // the base set-up failed and the guard undoes it.
    AddressDB::checkDB();
    if (magic() == -1)
        return false;
    qDebug() << "this is a new Database, setting up for usage ...";
    // The magic is read back after writing it, so a write that did not take effect stops the
    // set-up.
    setMagic(applicationMagic);
    if (magic() != applicationMagic)
        return false;

    Leagues leagues;
    Federations federations;
    Nations nations;
    // The chain short-circuits, so the first table that fails stops the rest, and the uncommitted
    // guard discards what was already made.
    const bool ok = TeskTeamData::createTable(this) && leagues.createTable(this)
        && federations.createTable(this) && nations.createTable(this)
        && TeskLocationData::createTable(this) && TeskCardReason::createTable(this)
        && TeskRankingPoints::createTable(this) && teskdb::createCompetitionTables(this)
        && TeskMatch::createTables(this);
    if (!ok) {
        qDebug() << "TeskDB: setting up the new database failed:" << m_errorText;
        return false;
    }
    return guard.commit();
}

// Returns true for a closed or protected file, so opening continues without any upgrade.
bool TeskDB::upgradeTables()
{
    // Nothing is changed in a file that may not be written.
    if (!isOpen() || readProtected() || writeProtected())
        return true;
    // All steps or none: a step that fails leaves the file as it was, so
    // the next opening tries the whole upgrade again.
    TransactionGuard guard(this);
    // Without an open transaction the steps could not be undone, so nothing is tried.
    if (!guard.isActive())
        return false;
    Leagues leagues;
    Federations federations;
    Nations nations;
    // Each step leaves what already exists in place. leagues, federations and nations are ensured
    // rather than upgraded, and missing competition tables and columns are added.
    const bool ok = AddressDB::upgradeTables() && TeskTeamData::upgradeTable(this)
        && leagues.ensureTable(this) && federations.ensureTable(this) && nations.ensureTable(this)
        && TeskLocationData::upgradeTable(this) && TeskCardReason::upgradeTable(this)
        && TeskRankingPoints::upgradeTable(this) && upgradeCompetitionTables()
        && TeskMatch::createTables(this);
    return ok && guard.commit();
}

// Missing tables are created first, so the column checks below always look at an existing table.
// Each ALTER runs only while its column is absent, so running the upgrade again adds nothing
// twice.
bool TeskDB::upgradeCompetitionTables()
{
    if (!teskdb::createCompetitionTables(this))
        return false;
    if (!teskdb::hasColumn(this, teskdb::kSkeleton, "seqnum")) {
        const QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN seqnum INTEGER;")
                                .arg(QLatin1String(teskdb::kSkeleton));
        qDebug() << sql;
        if (!exec(sql))
            return false;
    }
    if (!teskdb::hasColumn(this, teskdb::kCompetitions, "uuid")) {
        QString sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN uuid VARCHAR(128);")
                          .arg(QLatin1String(teskdb::kCompetitions));
        qDebug() << sql;
        if (!exec(sql))
            return false;
        // The headers are read after the column exists, and every competition already stored gets
        // a fresh uuid of its own.
        QList<TeskCompetitionHeader> headers;
        if (!selectCompetitionHeaders(headers, nullptr))
            return false;
        for (const TeskCompetitionHeader& header : qAsConst(headers)) {
            const QString uuid = sqlSafe(UniqueId::create());
            qDebug() << "uuid" << uuid << "for competition" << header.ID;
            if (!exec(QStringLiteral("UPDATE %1 SET uuid = ? WHERE ID = ?;")
                          .arg(QLatin1String(teskdb::kCompetitions)),
                      { uuid, header.ID }))
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Athletes in teams

bool TeskDB::removeSportler(int id)
{
    // Refuses as soon as any team reports the person through contains; the address record is
    // removed only when no team does.
    GemoDBList<TeskTeamData> teams;
    getTeams(teams, nullptr);
    for (const TeskTeamData& team : qAsConst(teams)) {
        if (team.contains(id)) {
            setErrorText(tr("Der Sportler ist noch in Teams enthalten!"));
            return false;
        }
    }
    return AddressDB::removeSportler(id);
}

// The kept id is the lower one when both are compared as unsigned, so a negative id counts as
// higher. For example, a=12 and b=7 keep 7 and remove 12. When the base join removed nobody, the
// teams are left as they are.
int TeskDB::joinSportler(int a, int b)
{
    // One unit: the team places move and the person goes, or nothing
    // changes at all.
    TransactionGuard guard(this);
    // The first pass removes the person unless a team still holds it.
    const int joined = AddressDB::joinSportler(a, b);
    if (!m_joinRemoved)
        return joined;
    const int kept = unsigned(a) > unsigned(b) ? b : a;
    const int removed = a == kept ? b : a;
    GemoDBList<TeskTeamData> teams;
    if (!getTeams(teams, nullptr))
        return failedJoin();
    for (TeskTeamData& team : teams) {
        if (!team.contains(removed))
            continue;
        // contains matched, so a person who is not a regular is looked up among the substitutes.
        const int regular = team.regulars.indexOf(removed);
        if (regular >= 0)
            team.regulars[regular] = kept;
        else
            team.substitutes[team.substitutes.indexOf(removed)] = kept;
        if (!team.update(this))
            return failedJoin();
        // The announcement is queued and delivered with the other notifications of the batch.
        announceTeam(team);
    }
    // The removed person is in no team any more, so its removal goes
    // through now.
    if (joined == -1 && AddressDB::joinSportler(a, b) == -1)
        return failedJoin();
    if (!guard.commit())
        return failedJoin();
    return kept;
}

// Fills out with the base references, the club's venues, the competitions that have a group at the
// club's own address, and those naming the club's contact as responsible. A club with id 4 is
// matched as the option value -4.
bool TeskDB::clubReferences(int id, ClubReferences& out)
{
    if (!AddressDB::clubReferences(id, out))
        return false;
    GemoDBList<TeskLocationData> venues;
    if (!venuesOfClub(id, venues))
        return false;
    for (const TeskLocationData& venue : qAsConst(venues))
        out.venues << venue.name;
    QStringList competitions;
    QStringList responsibleIn;
    if (!competitionsWithOption(OptionLevel::MatchGroup, TeskMatchGroup::locationOption, -id, &competitions)
        || !competitionsWithOption(OptionLevel::Competition, TeskCompetition::responsibleOption, -id,
                                   &responsibleIn))
        return false;
    // The query is distinct on ID and Name together, so two competitions sharing a name both
    // appear; removeDuplicates leaves each name once.
    responsibleIn.removeDuplicates();
    responsibleIn.sort();
    // competitions ends up as the sorted union of both lists, while responsibleIn keeps only the
    // responsible ones.
    competitions += responsibleIn;
    competitions.removeDuplicates();
    competitions.sort();
    out.competitions = competitions;
    out.responsibleIn = responsibleIn;
    return true;
}

bool TeskDB::moveClubReferences(int from, int to)
{
    // Announced first (the announcements wait for the commit): a window
    // that keeps the club follows to the one that stays before it hears of
    // the moved persons and venues, so that rows it shows for the club
    // stay shown.
    notify([this, from, to] { emit signalVereinJoined(from, to); });
    // Persons move through the base class; its venues are then given to the club that stays, one
    // update per venue.
    if (!AddressDB::moveClubReferences(from, to))
        return false;
    GemoDBList<TeskLocationData> venues;
    if (!venuesOfClub(from, venues))
        return false;
    for (TeskLocationData& venue : venues) {
        venue.club = to;
        if (!updateLocation(venue))
            return false;
    }
    // A file without the option table holds no competition references to move.
    if (!tableExists(QLatin1String(teskdb::kOptions)))
        return true;
    // A group at the club's own address and the club's contact as the
    // responsible person are kept as minus the club's id.
    struct Moved
    {
        OptionLevel level;
        int idx;
    };
    const Moved moved[] = {
        {OptionLevel::MatchGroup, TeskMatchGroup::locationOption},
        {OptionLevel::Competition, TeskCompetition::responsibleOption},
    };
    // The ids are gathered before each UPDATE, because once it has run the rows no longer hold
    // -from and could not be found.
    QList<int> changed;
    for (const Moved& option : moved) {
        if (!competitionIdsWithOption(option.level, option.idx, -from, &changed))
            return false;
        // The comparison casts the stored text to an integer, and the new value is written as
        // text. With from=4 and to=9, every matching "-4" becomes "-9".
        if (!exec(QStringLiteral("UPDATE %1 SET value = ? WHERE %2 AND idx = ? AND CAST(value AS INTEGER) = ?;")
                      .arg(QLatin1String(teskdb::kOptions), optionLevelCondition(option.level, "")),
                  {QString::number(-to), option.idx, -from}))
            return false;
    }
    // A competition can match at both levels and through several groups, so the ids are sorted and
    // made unique, and each competition is announced once.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (int id : qAsConst(changed)) {
        TeskCompetitionHeader header;
        // Only competitions whose header can still be read are announced.
        if (getCompetition(header, id))
            announceCompetitionChanged(header);
    }
    return true;
}

bool TeskDB::venuesOfClub(int club, GemoDBList<TeskLocationData>& out)
{
    TeskLocationData filter;
    filter.setClub(club);
    return getLocations(out, &filter);
}

// Appends to ids without clearing, so that several calls can collect into one list.
bool TeskDB::competitionIdsWithOption(OptionLevel level, int idx, int value, QList<int>* ids)
{
    GemoDBResult result;
    if (!competitionRowsWithOption(level, idx, value, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows))
        ids->append(row.value(0).toInt());
    return true;
}

// Competition-level rows have day 0 and area 0, and group rows have day and area both above 0.
// With prefix "o." this gives "o.day = 0 AND o.area = 0".
QString TeskDB::optionLevelCondition(OptionLevel level, const char* prefix)
{
    const QString column = QString::fromLatin1(prefix);
    return level == OptionLevel::Competition
        ? QStringLiteral("%1day = 0 AND %1area = 0").arg(column)
        : QStringLiteral("%1day > 0 AND %1area > 0").arg(column);
}

// If either table is missing, the result is an empty success, so an older file reports no
// references instead of failing.
bool TeskDB::competitionRowsWithOption(OptionLevel level, int idx, int value, GemoDBResult* result)
{
    if (!tableExists(QLatin1String(teskdb::kCompetitions))
        || !tableExists(QLatin1String(teskdb::kOptions)))
        return true;
    const QString sql
        = QStringLiteral("SELECT DISTINCT c.ID, c.Name FROM %1 c, %2 o WHERE o.competition = c.ID "
                         "AND %3 AND o.idx = ? AND CAST(o.value AS INTEGER) = ? "
                         "ORDER BY c.Name;")
              .arg(QLatin1String(teskdb::kCompetitions), QLatin1String(teskdb::kOptions),
                   optionLevelCondition(level, "o."));
    return query(sql, {idx, value}, result);
}

// Clears m_joinRemoved so callers do not take a failed join as a removal. The guard of the caller
// is never committed, so its writes are discarded.
int TeskDB::failedJoin()
{
    m_joinRemoved = false;
    qDebug() << "TeskDB: join failed, nothing changed:" << m_errorText;
    return -1;
}

// ---------------------------------------------------------------------------
// Storing records

template <class Record, class Argument>
void TeskDB::announceRecord(void (TeskDB::*changed)(Argument), const Record& record, int id)
{
    // Teams go through announceTeam. Signals taking an int receive the id, and all others receive
    // a copy of the record as it was when the signal was queued.
    if constexpr (std::is_same_v<Record, TeskTeamData>)
        announceTeam(record);
    else if constexpr (std::is_same_v<Argument, int>)
        notify([this, changed, id] { emit(this->*changed)(id); });
    else
        notify([this, changed, record] { emit(this->*changed)(record); });
}

// record.insert answers the new id or -1; only a successful insert is announced.
template <class Record, class Argument>
int TeskDB::insertRecord(Record& record, void (TeskDB::*changed)(Argument))
{
    const int id = record.insert(this);
    if (id != -1)
        announceRecord(changed, record, id);
    return id;
}

// On failure the text names the caller, for example "updateTeam(): " followed by the reason, which
// replaces whatever error text was set before.
template <class Record, class Argument>
bool TeskDB::updateRecord(Record& record, void (TeskDB::*changed)(Argument), const char* caller)
{
    if (record.update(this)) {
        announceRecord(changed, record, record.id);
        return true;
    }
    // A record without an id is refused before any statement; otherwise
    // the engine's message is the reason (never "Ok").
    const QString reason = record.id < 1 ? errorText(9) : m_errorText;
    setErrorText(QLatin1String(caller) + QStringLiteral("(): ") + reason);
    return false;
}

// Nothing is announced when the removal fails. Id 0 also sets error 9 so the caller gets a reason.
template <class Record>
bool TeskDB::removeRecord(int id, void (TeskDB::*removed)(int))
{
    if (!Record::remove(this, id)) {
        if (id == 0)
            setError(9);
        return false;
    }
    notify([this, removed, id] { emit(this->*removed)(id); });
    return true;
}

// ---------------------------------------------------------------------------
// Teams

int TeskDB::insertTeam(TeskTeamData& team)
{
    return insertRecord(team, &TeskDB::signalTeamChanged);
}

bool TeskDB::updateTeam(TeskTeamData& team)
{
    return updateRecord(team, &TeskDB::signalTeamChanged, "updateTeam");
}

namespace teskdb {

// Where the stored competitions name teams: the team slots of a competition
// ("id|name" at day 0, area 0, index 20 and up) and the substitute list of
// each group ("team:player:substitute," at index 6 of the group's options).
const int kFirstSlotOption = 20;
const int kSubstitutesOption = 6;

struct TeamReference
{
    // The competition the row belongs to; day, area and index are the other key columns used to
    // update exactly this row.
    int competition = 0;
    int day = 0;
    int area = 0;
    int index = 0;
    QString value;
    // The state of the owning competition, read through the join; anyActive checks it.
    int state = 0;
};

// Only team slots live at day 0, area 0 with index 20 and up; every other row handed in here is a
// group's substitute list.
bool isSlot(const TeamReference& ref)
{
    return ref.day == 0 && ref.area == 0 && ref.index >= kFirstSlotOption;
}

// The substitute list with every entry of team `from` given to `to`; the
// parts that do not name `from` stay as they were written.
QString substitutesWithTeam(const QString& value, int from, int to, bool* changed)
{
    QStringList parts = value.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (QString& part : parts) {
        QStringList fields = part.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (fields.size() == 3 && textToInt(fields.at(0)) == from) {
            fields[0] = QString::number(to);
            part = fields.join(QLatin1Char(':'));
            *changed = true;
        }
    }
    return parts.join(QLatin1Char(','));
}

// A slot is compared through textToInt of its value. For a substitute list, substitutesWithTeam is
// run with from equal to to, and only its changed flag is used to tell whether the team appears.
bool namesTeam(const TeamReference& ref, int teamId)
{
    if (isSlot(ref))
        return textToInt(ref.value) == teamId;
    bool changed = false;
    substitutesWithTeam(ref.value, teamId, teamId, &changed);
    return changed;
}

// Every option row of a stored competition that names the team; false when
// the rows cannot be read.
bool referencesToTeam(TeskDB* db, int teamId, QList<TeamReference>& out)
{
    out.clear();
    const QString sql =
        QStringLiteral("SELECT o.competition, o.day, o.area, o.idx, o.value, c.state FROM %1 o, %2 c "
                       "WHERE o.competition = c.ID AND ((o.day = 0 AND o.area = 0 AND o.idx >= %3) "
                       "OR (o.day > 0 AND o.area > 0 AND o.idx = %4));")
            .arg(QLatin1String(kOptions), QLatin1String(kCompetitions))
            .arg(kFirstSlotOption)
            .arg(kSubstitutesOption);
    GemoDBResult result;
    if (!db->query(sql, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        TeamReference ref;
        ref.competition = textToInt(row.value(0));
        ref.day = textToInt(row.value(1));
        ref.area = textToInt(row.value(2));
        ref.index = textToInt(row.value(3));
        ref.value = row.value(4);
        ref.state = textToInt(row.value(5));
        if (namesTeam(ref, teamId))
            out << ref;
    }
    return true;
}

// True when any reference belongs to a competition in state 3.
bool anyActive(const QList<TeamReference>& refs)
{
    for (const TeamReference& ref : refs)
        if (ref.state == 3)
            return true;
    return false;
}

// Gives every reference to team `from` to team `to`; the slot keeps the
// name the competition shows for it.
bool repointTeam(TeskDB* db, const QList<TeamReference>& refs, int from, int to)
{
    for (const TeamReference& ref : refs) {
        QString value;
        if (isSlot(ref)) {
            const int bar = ref.value.indexOf(QLatin1Char('|'));
            value = QString::number(to) + (bar < 0 ? QString() : ref.value.mid(bar));
        } else {
            bool changed = false;
            value = substitutesWithTeam(ref.value, from, to, &changed);
        }
        const QString sql = QStringLiteral("UPDATE %1 SET value = ? WHERE competition = ? AND day = ? "
                                           "AND area = ? AND idx = ?;")
                                .arg(QLatin1String(kOptions));
        if (!db->exec(sql, { value, ref.competition, ref.day, ref.area, ref.index }))
            return false;
    }
    return true;
}

} // namespace teskdb

// Both refusals leave the team in place. The message tells whether a competition in state 3 still
// names it or only stored ones do.
bool TeskDB::removeTeam(int id)
{
    if (id == 0) {
        setError(9);
        return false;
    }
    // A competition that still names the team would show "???" in its
    // place, whatever its state: the team stays.
    QList<teskdb::TeamReference> refs;
    if (!teskdb::referencesToTeam(this, id, refs))
        return false;
    if (teskdb::anyActive(refs)) {
        setErrorText(tr("Das Team ist in aktiven Wettbewerben enthalten."));
        return false;
    }
    if (!refs.isEmpty()) {
        setErrorText(tr("Das Team ist noch in gespeicherten Wettbewerben enthalten."));
        return false;
    }
    return removeRecord<TeskTeamData>(id, &TeskDB::signalTeamRemoved);
}

// Equal ids or a zero side remove nothing and answer the other id. Otherwise the lower unsigned id
// is kept: a=8 and b=3 remove 8 and answer 3.
int TeskDB::joinTeam(int a, int b)
{
    int result;
    if (a == b) {
        m_joinRemoved = false;
        result = a;
    } else if (a == 0) {
        m_joinRemoved = false;
        result = b;
    } else if (b == 0) {
        m_joinRemoved = false;
        result = a;
    } else {
        m_joinRemoved = true;
        const bool aHigher = unsigned(a) > unsigned(b);
        const int higher = aHigher ? a : b;
        result = aHigher ? b : a;
        qDebug() << QStringLiteral("doing joinTeam removing ID=%1").arg(higher);
        // One unit: the competitions name the kept team and the other one
        // goes, or nothing changes. A team of a current competition stays
        // (the lower id is still the answer).
        TransactionGuard guard(this);
        QList<teskdb::TeamReference> refs;
        if (!teskdb::referencesToTeam(this, higher, refs))
            return failedJoin();
        // Repointing comes first. Afterwards no option row names the higher team, so removeTeam
        // finds no references and lets the removal through.
        if (!teskdb::anyActive(refs)
            && (!teskdb::repointTeam(this, refs, higher, result) || !removeTeam(higher)
                || !guard.commit()))
            return failedJoin();
    }
    qDebug() << QStringLiteral("Team %1 + %2 joined to ID=%3").arg(a).arg(b).arg(result);
    return result;
}

// The team is copied into a shared pointer, so the queued lambda delivers the team as it was at
// this call, together with the row mark and the ownWrites value taken now.
void TeskDB::announceTeam(const TeskTeamData& team)
{
    auto stored = std::make_shared<const TeskTeamData>(team);
    // The mark of the team's row follows it to the end of a batch, when the
    // listeners take it.
    std::shared_ptr<const WrittenRows::Mark> mark =
        markHeardRow(&TeskDB::signalTeamChanged, TeskTeamData::table(), team.id);
    notify([this, stored, mark, storedAt = ownWrites()] {
        // For the length of the emission the scope ties m_notifiedTeam to this team's id, which is
        // how getTeam in a listener recognises it.
        const NotificationScope<NotifiedTeam> scope(m_notifiedTeam, stored->id);
        m_notifiedTeam.stored = stored;
        m_notifiedTeam.storedAt = storedAt;
        m_notifiedTeam.storedRow = mark;
        emit signalTeamChanged(stored->id);
    });
}

// Ids below 1 and any team other than the one being announced are read straight from the file. For
// the announced team, the stored snapshot is used while storeStillHolds confirms nothing was
// written since; otherwise the file is read.
bool TeskDB::getTeam(TeskTeamData& out, int id)
{
    NotifiedTeam& notified = m_notifiedTeam;
    if (id < 1 || id != notified.id)
        return readTeam(this, out, id);
    const bool read = notified.readFrom(*this, [this, &notified](int teamId, TeskTeamData& team, bool& found) {
        // Nothing written after the store (a later store in the same
        // transaction, a statement of its own): the team as stored is what
        // the file holds.
        found = notified.stored && notified.storeStillHolds(*this) && notified.stored->asStored(this, team);
        if (!found)
            found = readTeam(this, team, teamId);
        return true;
    });
    if (!read || !notified.found)
        return false;
    out = notified.value;
    return true;
}

bool TeskDB::getTeamsById(const QList<int>& ids, GemoDBList<TeskTeamData>& out)
{
    return TeskTeamData::selectIds(this, ids, out);
}

bool TeskDB::getTeams(GemoDBList<TeskTeamData>& out, const TeskTeamData* filter)
{
    return TeskTeamData::select(this, out, filter);
}

bool TeskDB::getTeamsByDiscipline(GemoDBList<TeskTeamData>& out, int discipline)
{
    return TeskTeamData::selectByDiscipline(this, out, discipline);
}

// The text is the portable name, the discipline, and then one portablePerson per regular, each
// joined with '|'. findPortableTeam reads every person back from a pair of parts.
QString TeskDB::portableTeam(int id)
{
    TeskTeamData team;
    getTeam(team, id);
    QString text = PortableName::written(team.name) + QLatin1Char('|') + QString::number(team.discipline);
    for (int player : qAsConst(team.regulars))
        text += QLatin1Char('|') + portablePerson(player);
    return text;
}

// Fewer than four parts cannot hold a name, a discipline and one person, so the answer is 0. Only
// teams of the same discipline are candidates.
int TeskDB::findPortableTeam(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() < 4)
        return 0;
    TeskTeamData record;
    record.discipline = textToInt(parts.at(1));
    GemoDBList<TeskTeamData> candidates;
    getTeamsByDiscipline(candidates, record.discipline);
    record.name = PortableName::read(parts.at(0)).simplified();
    // Parts are taken two at a time from index 2; an odd part left at the end is ignored.
    for (int i = 2; i + 1 < parts.size(); i += 2)
        record.regulars << personFromPortable(parts.at(i) + QLatin1Char('|') + parts.at(i + 1));

    // Three passes of growing tolerance: first an identical team, then a similar one with the same
    // regulars, and last findSimilar. The first hit wins, and 0 means nothing matched.
    for (const TeskTeamData& candidate : qAsConst(candidates))
        if (candidate.id != record.id && candidate.isSame(record))
            return candidate.id;
    for (const TeskTeamData& candidate : qAsConst(candidates))
        if (candidate.id != record.id && candidate.isSimilar(record)
            && candidate.sameRegulars(record))
            return candidate.id;
    const TeskTeamData* confirmed = candidates.findSimilar(record);
    return confirmed ? confirmed->id : 0;
}

// ---------------------------------------------------------------------------
// Venues

int TeskDB::insertLocation(TeskLocationData& venue)
{
    return insertRecord(venue, &TeskDB::signalLocationChanged);
}

bool TeskDB::updateLocation(TeskLocationData& venue)
{
    return updateRecord(venue, &TeskDB::signalLocationChanged, "updateLocation");
}

bool TeskDB::removeLocation(int id)
{
    return removeRecord<TeskLocationData>(id, &TeskDB::signalLocationRemoved);
}

bool TeskDB::getLocation(TeskLocationData& out, int id)
{
    return readLocation(this, out, id);
}

bool TeskDB::getLocations(GemoDBList<TeskLocationData>& out, const TeskLocationData* filter)
{
    return TeskLocationData::select(this, out, filter);
}

// A venue id of 1 or more gives "hall|club". Zero or a negative value stands for the club
// -location and gives only the club's name, so -4 gives the name of club 4. A club id of 0 adds no
// club name.
QString TeskDB::portableLocation(int location)
{
    QString text;
    int clubId;
    if (location >= 1) {
        TeskLocationData venue;
        getLocation(venue, location);
        text = PortableName::written(venue.name) + QLatin1Char('|');
        clubId = venue.club;
    } else {
        clubId = -location;
    }
    Club club;
    if (clubId != 0 && getVerein(club, clubId, PictureColumn::Skipped))
        text += PortableName::written(club.name);
    return text;
}

// One part is a club alone and answers minus its id. Two parts are "hall|club". The club name has
// to match exactly one club, or the answer is 0.
int TeskDB::findPortableLocation(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() != 1 && parts.size() != 2)
        return 0;
    Club clubFilter;
    clubFilter.setName(PortableName::read(parts.last()));
    GemoDBList<Club> clubs;
    if (!getVereine(clubs, &clubFilter, 0) || clubs.size() != 1)
        return 0;
    const int clubId = clubs.first().id;
    if (parts.size() == 1)
        return -clubId;
    TeskLocationData venueFilter;
    venueFilter.setClub(clubId);
    venueFilter.setName(PortableName::read(parts.first()));
    GemoDBList<TeskLocationData> venues;
    if (getLocations(venues, &venueFilter) && venues.size() == 1)
        return venues.first().id;
    // The club's own address stands in for an unknown hall.
    return -clubId;
}

// ---------------------------------------------------------------------------
// Card reasons

int TeskDB::insertCardReason(TeskCardReason& reason)
{
    return insertRecord(reason, &TeskDB::signalCardReasonChanged);
}

bool TeskDB::updateCardReason(TeskCardReason& reason)
{
    return updateRecord(reason, &TeskDB::signalCardReasonChanged, "updateCardReason");
}

bool TeskDB::removeCardReason(int id)
{
    return removeRecord<TeskCardReason>(id, &TeskDB::signalCardReasonRemoved);
}

bool TeskDB::getCardReason(TeskCardReason& out, int id)
{
    return readCardReason(this, out, id);
}

bool TeskDB::getCardReasonsByType(GemoDBList<TeskCardReason>& out, int type)
{
    return TeskCardReason::selectByType(this, out, type);
}

bool TeskDB::getCardReasons(GemoDBList<TeskCardReason>& out, const TeskCardReason* filter)
{
    return TeskCardReason::select(this, out, filter);
}

// ---------------------------------------------------------------------------
// Competitions

bool TeskDB::selectCompetitionHeaders(QList<TeskCompetitionHeader>& out,
                                      const TeskCompetitionHeader* filter)
{
    // Fields that are zero or empty in the filter add no condition, so a null filter or an empty
    // one selects every competition.
    out.clear();
    QList<TableDescription::Condition> conditions;
    if (filter) {
        if (filter->ID != 0)
            conditions.append({QStringLiteral("ID"), filter->ID});
        if (filter->type != 0)
            conditions.append({QStringLiteral("Type"), filter->type});
        if (filter->state != 0)
            conditions.append({QStringLiteral("state"), filter->state});
        if (!filter->uuid.isEmpty())
            conditions.append({QStringLiteral("uuid"), filter->uuid});
    }
    // Built once on first use and shared by every later call.
    static const TableDescription headers(teskdb::kCompetitions, "ID",
                                          { "ID", "Name", "Type", "state", "uuid" });
    GemoDBResult result;
    if (!headers.select(this, conditions, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        TeskCompetitionHeader header;
        // The size checks and value() turn a short row into zeros and empty strings instead of
        // reading past its end.
        header.ID = row.size() > 0 ? textToInt(row.at(0)) : 0;
        header.name = row.value(1);
        header.type = row.size() > 2 ? textToInt(row.at(2)) : 0;
        header.state = row.size() > 3 ? textToInt(row.at(3)) : 0;
        header.uuid = row.value(4);
        out << header;
    }
    return true;
}

bool TeskDB::getCompetitions(QList<TeskCompetitionHeader>& out)
{
    return selectCompetitionHeaders(out, nullptr);
}

// Id 0 is refused, and anything other than exactly one matching row counts as not found.
bool TeskDB::getCompetition(TeskCompetitionHeader& out, int id)
{
    if (id == 0)
        return false;
    TeskCompetitionHeader filter;
    filter.ID = id;
    QList<TeskCompetitionHeader> rows;
    if (!selectCompetitionHeaders(rows, &filter) || rows.size() != 1)
        return false;
    out = rows.first();
    return true;
}

// A state below 1 answers false with an empty list, instead of listing every competition.
bool TeskDB::getCompetitionsByState(QList<TeskCompetitionHeader>& out, int state)
{
    out.clear();
    if (state < 1)
        return false;
    TeskCompetitionHeader filter;
    filter.state = state;
    return selectCompetitionHeaders(out, &filter);
}

// On failure out is reset to an empty header. An empty uuid adds no condition, so it finds a
// competition only when the file holds exactly one.
bool TeskDB::getCompetitionByUuid(TeskCompetitionHeader& out, const QString& uuid)
{
    TeskCompetitionHeader filter;
    filter.uuid = uuid;
    QList<TeskCompetitionHeader> rows;
    if (selectCompetitionHeaders(rows, &filter) && rows.size() == 1) {
        out = rows.first();
        return true;
    }
    out = TeskCompetitionHeader();
    return false;
}

// The competition row, its skeleton and option rows, and its match data go in one transaction.
// Removal is announced only after the commit succeeds.
bool TeskDB::removeCompetition(int id)
{
    if (id == 0)
        return false;
    TransactionGuard guard(this);
    if (!exec(QStringLiteral("delete from %1 Where ID = %2;")
                  .arg(QLatin1String(teskdb::kCompetitions))
                  .arg(id)))
        return false;
    // Skeleton and option rows refer to the competition through their competition column, not
    // through ID.
    for (const char* table : { teskdb::kSkeleton, teskdb::kOptions }) {
        if (!exec(QStringLiteral("delete from %1 Where competition = %2;")
                      .arg(QLatin1String(table))
                      .arg(id)))
            return false;
    }
    if (!TeskMatch::removeCompetitionData(this, id) || !guard.commit())
        return false;
    qDebug() << QStringLiteral("calling database->signalCompetitionRemoved %1").arg(id);
    notify([this, id] { emit signalCompetitionRemoved(id); });
    return true;
}

void TeskDB::announceCompetitionChanged(const TeskCompetitionHeader& header)
{
    notify([this, header] { emit signalCompetitionChanged(header); });
}

// Appends the names from column 1 of the matching rows without clearing names first.
bool TeskDB::competitionsWithOption(OptionLevel level, int idx, int value, QStringList* names)
{
    GemoDBResult result;
    if (!competitionRowsWithOption(level, idx, value, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows))
        *names << row.value(1);
    return true;
}

// State 0 searches the slots of every competition; any other state joins with TESK_COMPETITIONS
// and keeps only that state. 20 matches kFirstSlotOption. Each slot value is compared through
// textToInt, and competition ids of 0 or below are skipped.
QList<int> TeskDB::competitionsWithTeam(int teamId, int state)
{
    QString sql;
    if (state == 0)
        sql = QStringLiteral("SELECT competition, value FROM %1 Where day = 0 AND area = 0 AND "
                             "idx >= %2;")
                  .arg(QLatin1String(teskdb::kOptions))
                  .arg(20);
    else
        sql = QStringLiteral("SELECT %1.competition, %1.value FROM %1, %2 Where day = 0 AND "
                             "area = 0 AND idx >= %3 AND %1.competition = %2.ID AND %2.state = %4;")
                  .arg(QLatin1String(teskdb::kOptions), QLatin1String(teskdb::kCompetitions))
                  .arg(20)
                  .arg(state);
    qDebug() << sql;
    QList<int> ids;
    GemoDBResult result;
    if (!query(sql, &result))
        return ids;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int competition = textToInt(row.value(0));
        if (competition > 0 && textToInt(row.value(1)) == teamId)
            ids << competition;
    }
    return ids;
}

// ---------------------------------------------------------------------------
// Leagues and vocabulary

bool TeskDB::getLeagues(QStringList& out)
{
    return Leagues::readNames(this, out);
}

// Disciplines 1 and 2 need 2 players and discipline 3 needs 5; any other discipline gives 0.
int TeskDB::minPlayers(int discipline)
{
    switch (discipline) {
    case 1:
    case 2: return 2;
    case 3: return 5;
    default: return 0;
    }
}

// Disciplines 1 and 2 allow 2 players and discipline 3 allows 7; any other discipline gives 0.
int TeskDB::maxPlayers(int discipline)
{
    switch (discipline) {
    case 1:
    case 2: return 2;
    case 3: return 7;
    default: return 0;
    }
}

int TeskDB::maxSubstitutes(int)
{
    // Every discipline allows four substitutes.
    return 4;
}

QList<GemoDBString> TeskDB::disciplines()
{
    // The list is built and translated once, then reused until languageChanged clears it.
    if (m_disciplines.isEmpty()) {
        m_disciplines << GemoDBString(tr("2er Radball"), 1) << GemoDBString(tr("2er Radpolo"), 2)
                      << GemoDBString(tr("5er Radball"), 3);
    }
    return m_disciplines;
}

QString TeskDB::disciplineName(int discipline)
{
    for (const GemoDBString& entry : disciplines())
        if (entry.id == discipline)
            return entry.text;
    // The fallback text is not translated.
    return QStringLiteral("Unknown");
}

void TeskDB::languageChanged()
{
    // The names are translated again at their next use.
    m_disciplines.clear();
}

namespace teskdb {

// The ages are fixed for the whole run; the names are translated at use.
const TeskDB::AgeClass kAgeClasses[] = {
    {7, 0, 10, QString()}, {1, 0, 12, QString()},  {2, 0, 14, QString()}, {3, 11, 16, QString()},
    {4, 11, 18, QString()}, {5, 15, 22, QString()}, {6, 15, 99, QString()},
};

// Gives the translated name for each of the seven ids in kAgeClasses; any other id gives the
// translated "unbekannt".
QString ageClassText(int id)
{
    switch (id) {
    case 7: return QCoreApplication::translate("TeskDB", "Schüler U11");
    case 1: return QCoreApplication::translate("TeskDB", "Schüler U13");
    case 2: return QCoreApplication::translate("TeskDB", "Schüler U15");
    case 3: return QCoreApplication::translate("TeskDB", "Jugend U17");
    case 4: return QCoreApplication::translate("TeskDB", "Junioren U19");
    case 5: return QCoreApplication::translate("TeskDB", "Elite U23");
    case 6: return QCoreApplication::translate("TeskDB", "Elite");
    default: return QCoreApplication::translate("TeskDB", "unbekannt");
    }
}

} // namespace teskdb

// Discipline 1 offers all seven classes, discipline 2 offers ids 2, 4 and 6, and every other
// discipline offers only 6. The result follows the order of the offered list, and each entry is
// copied from the table with its name translated.
QList<TeskDB::AgeClass> TeskDB::ageClasses(int discipline)
{
    QList<int> offered;
    switch (discipline) {
    case 1: offered = {7, 1, 2, 3, 4, 5, 6}; break;
    case 2: offered = {2, 4, 6}; break;
    default: offered = {6}; break;
    }
    QList<AgeClass> classes;
    for (int id : qAsConst(offered)) {
        for (const AgeClass& entry : teskdb::kAgeClasses) {
            if (entry.id == id) {
                AgeClass copy = entry;
                copy.name = teskdb::ageClassText(id);
                classes << copy;
            }
        }
    }
    return classes;
}

void TeskDB::ageClassList(QList<GemoDBString>& out, int discipline)
{
    out.clear();
    for (const AgeClass& entry : ageClasses(discipline))
        out << GemoDBString(entry.name, entry.id);
}

// Lists every table entry in table order, whatever the discipline.
QList<GemoDBString> TeskDB::allAgeClasses()
{
    QList<GemoDBString> all;
    for (const AgeClass& entry : teskdb::kAgeClasses)
        all << GemoDBString(teskdb::ageClassText(entry.id), entry.id);
    return all;
}

// Discipline 1 offers every id in the table, so searching its list finds the name of any known
// class; an unknown id gives the untranslated "Unknown".
QString TeskDB::ageClassName(int ageClass)
{
    for (const AgeClass& entry : ageClasses(1))
        if (entry.id == ageClass)
            return entry.name;
    return QStringLiteral("Unknown");
}
