// The storage of a competition (TeskCompetition): its row in
// TESK_COMPETITIONS, one TESK_SKELETON row per match (day, group, position),
// the option rows in TESK_COMPETITION_OPTIONS for the settings of the
// competition, of each day and of each group (plain with database IDs,
// portable with names), and the header queries that list stored
// competitions.

#include "competition/teskcompetition.h"

#include "competition/teskdb.h"
#include "competition/tesklimits.h"
#include "competition/teskstoredmatchrows.h"
#include "competition/teskteamnamecache.h"
#include "db/portablename.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QDebug>
#include <QHash>
#include <QLocale>
#include <QStringList>

namespace teskcompetitionstore {

const char* const kSkeleton = "TESK_SKELETON";
const char* const kOptions = "TESK_COMPETITION_OPTIONS";
const char* const kCompetitions = "TESK_COMPETITIONS";

// Option indices of the competition level.
enum CompetitionOption {
    OptDiscipline = 0,
    OptAgeClass = 1,
    OptRankingPoints = 2,
    OptRegularTime = 3,
    OptBreakTime = 4,
    OptInjuryTime = 5,
    OptDisplayNameType = 6,
    OptLogoType = 7,
    OptClass = 8,
    OptOutOfCompetition = 9,
    OptResponsible = 10,
    OptRemark = 11,
    OptService = 12,
    OptFooter = 13,
    OptEntryFee = 14
};

static_assert(OptResponsible == TeskCompetition::responsibleOption, "one index of the responsible person");

int optionInt(const QVector<QVariant>& options, int index)
{
    return textToInt(options.at(index).toString());
}

// The highest option index any level writes: the last slot of the
// competition, the last special-ranking place of a group.
int maxOptionIndex()
{
    return qMax(TeskCompetition::firstSlotOption + TeskLimits::maxSlot,
               TeskMatchGroup::specialRankingOption + TeskLimits::maxRankingPlace)
        - 1;
}

// A number stored at that index, where the stored options reach it.
void readOptionInt(const QVector<QVariant>& options, int index, int& field)
{
    if (options.size() > index)
        field = optionInt(options, index);
}

// The competition's settings: discipline, age class, times, how teams are
// shown, class, out-of-competition marks, remark and footer.
void readSettingOptions(TeskCompetition& competition, const QVector<QVariant>& options)
{
    const int n = options.size();
    readOptionInt(options, teskcompetitionstore::OptDiscipline, competition.discipline);
    readOptionInt(options, teskcompetitionstore::OptAgeClass, competition.ageClass);
    readOptionInt(options, teskcompetitionstore::OptRegularTime, competition.regularTime);
    readOptionInt(options, teskcompetitionstore::OptBreakTime, competition.breakTime);
    readOptionInt(options, teskcompetitionstore::OptInjuryTime, competition.injuryTime);
    readOptionInt(options, teskcompetitionstore::OptDisplayNameType, competition.displayNameType);
    readOptionInt(options, teskcompetitionstore::OptLogoType, competition.logoType);
    competition.outOfCompetition.clear();
    if (n > teskcompetitionstore::OptClass)
        competition.competitionClass = options.at(teskcompetitionstore::OptClass).toString();
    if (n > teskcompetitionstore::OptOutOfCompetition) {
        const QStringList refs
            = options.at(teskcompetitionstore::OptOutOfCompetition).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& ref : refs)
            competition.outOfCompetition.append(textToInt(ref));
    }
    if (n > teskcompetitionstore::OptRemark)
        competition.remark = options.at(teskcompetitionstore::OptRemark).toString();
    if (n > teskcompetitionstore::OptFooter)
        competition.footer = options.at(teskcompetitionstore::OptFooter).toString();
}

// Where the competition lives at the results service.
void readServiceOption(TeskCompetition& competition, const QVector<QVariant>& options)
{
    const int n = options.size();
    competition.serviceParams = TeskCompetition::ServiceParams();
    if (n > teskcompetitionstore::OptService) {
        const QStringList parts
            = options.at(teskcompetitionstore::OptService).toString().split(QLatin1Char('|'), Qt::KeepEmptyParts);
        competition.serviceParams.subdomain = parts.value(0);
        competition.serviceParams.oid = parts.value(1);
        competition.serviceParams.saison = parts.value(2);
    }
}

// The entry fee, always written with a decimal point, and its currency.
void readEntryFeeOption(TeskCompetition& competition, const QVector<QVariant>& options)
{
    const int n = options.size();
    competition.entryFeeAmount = 0.0;
    competition.entryFeeCurrency.clear();
    if (n > teskcompetitionstore::OptEntryFee) {
        const QStringList parts
            = options.at(teskcompetitionstore::OptEntryFee).toString().split(QLatin1Char('|'), Qt::KeepEmptyParts);
        bool number = false;
        const double fee = QLocale::c().toDouble(parts.value(0).trimmed(), &number);
        competition.entryFeeAmount = number ? fee : 0.0;
        competition.entryFeeCurrency = parts.value(1);
    }
}

// The ranking points, the responsible person and the team slots by their
// database IDs.
void readStoredReferences(TeskCompetition& competition, const QVector<QVariant>& options)
{
    const int n = options.size();
    readOptionInt(options, teskcompetitionstore::OptRankingPoints, competition.rankingPointsId);
    readOptionInt(options, teskcompetitionstore::OptResponsible, competition.responsible);
    for (int i = TeskCompetition::firstSlotOption; i < n; ++i) {
        if (!options.at(i).isValid())
            continue;
        // The id, then the slot's name, which may hold "|" itself.
        const QString text = options.at(i).toString();
        competition.setTeamId(i - TeskCompetition::firstSlotOption + 1,
                              textToInt(text.section(QLatin1Char('|'), 0, 0)));
        const QString name = text.section(QLatin1Char('|'), 1);
        if (!name.isEmpty())
            competition.setTeamName(i - TeskCompetition::firstSlotOption + 1, name);
    }
}

// The ranking points, the responsible person and the team slots by their
// names, found in this database.
void readPortableReferences(TeskCompetition& competition, const QVector<QVariant>& options)
{
    const int n = options.size();
    if (n > teskcompetitionstore::OptRankingPoints) {
        competition.rankingPointsId = 0;
        const QString wanted = options.at(teskcompetitionstore::OptRankingPoints).toString().simplified();
        GemoDBList<TeskRankingPoints> systems;
        if (competition.db && TeskRankingPoints::select(competition.db, systems, nullptr)) {
            for (const TeskRankingPoints& system : qAsConst(systems)) {
                if (system.name() == wanted) {
                    competition.rankingPointsId = system.id();
                    break;
                }
            }
        }
    }
    if (n > teskcompetitionstore::OptResponsible)
        competition.responsible = competition.db
            ? competition.db->personFromPortable(options.at(teskcompetitionstore::OptResponsible).toString())
            : 0;
    for (int i = TeskCompetition::firstSlotOption; i < n; ++i) {
        if (!options.at(i).isValid())
            continue;
        const QString text = options.at(i).toString();
        competition.setTeamId(i - TeskCompetition::firstSlotOption + 1,
            competition.db ? competition.db->findPortableTeam(text) : 0);
        const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
        // As in the stored form: only a slot's own name is set, so that the
        // names read from a file compare equal to the stored ones.
        if (parts.size() % 2 == 1 && !parts.last().isEmpty())
            competition.setTeamName(i - TeskCompetition::firstSlotOption + 1, PortableName::read(parts.last()));
    }
}

} // namespace teskcompetitionstore

bool TeskCompetition::save()
{
    if (!db)
        return false;
    // The rows of a match are keyed by its number: of two matches with one
    // number only one would come back.
    const int duplicate = duplicateMatchNumber();
    if (duplicate != 0) {
        lastError
            = tr("Die Spielnummer %1 ist mehrfach vergeben. Der Wettbewerb wurde nicht "
                                  "gespeichert.")
                  .arg(duplicate);
        qWarning().noquote() << "TeskCompetition::save refused:" << lastError;
        return false;
    }
    // All rows or none: a failure part-way rolls back to the competition
    // stored before, and a new competition keeps no row ID.
    const int storedId = ID;
    bool ok = false;
    {
        TransactionGuard guard(db);
        ok = guard.isActive() && writeRows() && guard.commit();
    }
    if (!ok) {
        ID = storedId;
        lastError = db->lastError();
        qWarning().noquote() << "TeskCompetition::save failed:" << lastError;
        return false;
    }
    // Outside a guard the listeners have run when save returns.
    db->announceCompetitionChanged(header());
    return true;
}

bool TeskCompetition::writeRows()
{
    adoptMatches();
    // Name and identifier come from users and exchange files: bound values,
    // never statement text. sqlSafe stays: stored names have always shown
    // its replacements. A NULL row ID makes the engine choose a new one.
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(teskcompetitionstore::kCompetitions)
        + QStringLiteral(" VALUES( ?, ?, ?, ?, ? );");
    const QVariantList values { ID < 1 ? QVariant() : QVariant(ID),
        sqlSafe(name), type, state,
        sqlSafe(uuid.toString()) };
    if (ID < 1) {
        const int newId = db->execInsert(sql, values);
        if (newId <= 0)
            return false;
        ID = newId;
    } else if (!db->exec(sql, values)) {
        return false;
    }
    for (const char* table : { teskcompetitionstore::kSkeleton, teskcompetitionstore::kOptions }) {
        if (!db->exec(QStringLiteral("delete from %1 Where competition = %2;")
                                        .arg(QLatin1String(table))
                                        .arg(ID)))
            return false;
    }
    QVector<QVariant> options;
    getOptions(options, false);
    if (!writeOptions(0, 0, options))
        return false;
    qDebug("TeskCompetition::save() %p", static_cast<void*>(this));
    QList<int> kept;
    for (int d = 1; d <= m_matchDays.size(); ++d) {
        const TeskMatchDay& day = m_matchDays.at(d - 1);
        day.getOptions(options);
        if (!writeOptions(d, 0, options))
            return false;
        for (int g = 1; g <= day.m_groups.size(); ++g) {
            const TeskMatchGroup& group = day.m_groups.at(g - 1);
            group.getOptions(options, false);
            if (!writeOptions(d, g, options))
                return false;
            for (int p = 0; p < group.m_matchList.size(); ++p) {
                // A match without its skeleton row would be lost on loading.
                TeskMatch match = group.m_matchList.at(p);
                if (!writeSkeleton(d - 1, g - 1, p, match) || !match.saveAll())
                    return false;
                kept.append(match.m_number);
            }
        }
    }
    // Matches deleted since the last save leave their stored results, cards
    // and name behind; a later match given the same number would read them.
    return removeStaleMatchRows(db, ID, kept);
}

bool TeskCompetition::writeOptions(int day, int area, const QVector<QVariant>& options)
{
    const QString where = QStringLiteral(" where competition = %1 AND day = %2 AND area = %3 AND idx = %4")
                              .arg(ID)
                              .arg(day)
                              .arg(area);
    for (int i = 0; i < options.size(); ++i) {
        const QString condition = where.arg(i);
        const bool exists = db->count(teskcompetitionstore::kOptions, condition.toUtf8().constData()) > 0;
        const QVariant& entry = options.at(i);
        // The option texts (remarks, names, footers) go in as bound text,
        // with the replacements of sqlSafe that stored options have always
        // shown; numbers are stored as text like before.
        QString sql;
        QVariantList values;
        if (exists && entry.isValid()) {
            sql = QStringLiteral("UPDATE %1 SET value = ? %2;").arg(QLatin1String(teskcompetitionstore::kOptions), condition);
            values = { sqlSafe(entry.toString()) };
        } else if (exists) {
            sql = QStringLiteral("DELETE FROM %1 %2;").arg(QLatin1String(teskcompetitionstore::kOptions), condition);
        } else if (entry.isValid()) {
            sql = QStringLiteral("INSERT INTO %1 VALUES( ?, ?, ?, ?, ? );").arg(QLatin1String(teskcompetitionstore::kOptions));
            values = { ID, day, area, i, sqlSafe(entry.toString()) };
        }
        if (sql.isEmpty())
            continue;
        qDebug().noquote() << "saveOptions" << sql;
        if (!db->exec(sql, values))
            return false;
    }
    return true;
}

bool TeskCompetition::writeSkeleton(int dayIndex, int groupIndex, int position, const TeskMatch& match)
{
    const QString condition
        = QStringLiteral(" where competition = %1 AND match = %2").arg(ID).arg(match.m_number);
    QString sql;
    if (db->count(teskcompetitionstore::kSkeleton, condition.toUtf8().constData()) > 0)
        sql = QStringLiteral("UPDATE %1  SET  day = %2, area = %3 , seqnum = %4 %5;")
                  .arg(QLatin1String(teskcompetitionstore::kSkeleton))
                  .arg(dayIndex + 1)
                  .arg(groupIndex + 1)
                  .arg(position)
                  .arg(condition);
    else
        sql = QStringLiteral("INSERT INTO %1  VALUES( %2, %3, %4, %5, %6 );")
                  .arg(QLatin1String(teskcompetitionstore::kSkeleton))
                  .arg(ID)
                  .arg(dayIndex + 1)
                  .arg(groupIndex + 1)
                  .arg(match.m_number)
                  .arg(position);
    qDebug().noquote() << sql;
    return db->exec(sql);
}

bool TeskCompetition::load(TeskDB* database, TeskCompetition& out, int id)
{
    out.clear();
    out.db = database;
    TeskCompetitionHeader stored;
    if (!readHeader(database, stored, id))
        return false;
    out.ID = stored.ID;
    out.name = stored.name;
    out.type = stored.type;
    out.state = stored.state;
    out.setUuid(stored.uuid);

    // The team records for the shown names, and the rows of all matches: a
    // fixed number of statements, however many matches and teams there are.
    if (TeskTeamNameCache* cache = TeskTeamNameCache::of(database))
        cache->fill();
    QHash<int, TeskMatchRows> matchRows;

    GemoDBResult result;
    bool ok = database->query(
        QStringLiteral("SELECT * FROM %1 Where competition = %2 ORDER BY seqnum, match ASC;")
            .arg(QLatin1String(teskcompetitionstore::kSkeleton))
            .arg(id),
        &result);
    if (ok) {
        // A match whose rows cannot be read is left out as invalid below,
        // as it was when each match read its own rows.
        TeskMatch::readCompetitionRows(database, id, matchRows);
        for (const QStringList& row : qAsConst(result.rows)) {
            const int day = textToInt(row.value(1));
            const int group = textToInt(row.value(2));
            const int number = textToInt(row.value(3));
            // Checked before the match is read: its numbers must not make the
            // model create days or groups up to them.
            if (day < 1 || day > TeskLimits::maxDay || group < 1 || group > TeskLimits::maxGroup
                || !TeskMatch::isMatchNumber(number)) {
                out.addLoadWarning(
                    tr("Spiel %1 (Spieltag %2, Gruppe %3) liegt außerhalb des "
                                        "gültigen Bereichs und wurde nicht geladen.")
                        .arg(row.value(3), row.value(1), row.value(2)));
                continue;
            }
            if (out.hasMatch(number)) {
                out.addLoadWarning(
                    tr("Die Spielnummer %1 ist mehrfach vorhanden; nur das erste "
                                        "Spiel wurde geladen.")
                        .arg(number));
                continue;
            }
            TeskMatch match(&out, number);
            match.setRows(matchRows.value(number));
            if (!out.addMatch(day, group, match)) {
                out.addLoadWarning(
                    tr("Spiel %1 hat ungültige Mannschaften und wurde nicht geladen.")
                        .arg(number));
            }
        }
    }

    QVector<QVariant> options;
    if (out.readOptions(0, 0, options))
        out.setOptions(options, false);
    // Days and groups without matches have no skeleton row: their option
    // rows tell that they exist.
    out.restoreEmptyLevels();
    for (int d = 1; d <= out.m_matchDays.size(); ++d) {
        TeskMatchDay& day = out.m_matchDays[d - 1];
        if (out.readOptions(d, 0, options))
            day.setOptions(options);
        for (int g = 1; g <= day.m_groups.size(); ++g) {
            if (out.readOptions(d, g, options))
                day.m_groups[g - 1].setOptions(options, false);
        }
    }
    // Shown names and logos are ready before any view asks for them.
    out.displayNamesMode = out.displayNameType;
    out.updateDisplayNames(0);
    out.logosMode = out.logoType;
    out.updateLogos(0);
    return ok;
}

bool TeskCompetition::restoreEmptyLevels()
{
    GemoDBResult result;
    if (!db->query(QStringLiteral("SELECT day, area FROM %1 Where competition = %2 AND day > 0 "
                                                "GROUP BY day, area;")
                                     .arg(QLatin1String(teskcompetitionstore::kOptions))
                                     .arg(ID),
            &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int day = textToInt(row.value(0));
        const int groups = textToInt(row.value(1));
        // The levels up to these numbers are created.
        if (day > TeskLimits::maxDay || groups < 0 || groups > TeskLimits::maxGroup) {
            addLoadWarning(
                tr("Einstellungen für Spieltag %1, Gruppe %2 liegen außerhalb des "
                                    "gültigen Bereichs und wurden übergangen.")
                    .arg(row.value(0), row.value(1)));
            continue;
        }
        while (m_matchDays.size() < day)
            m_matchDays.append(TeskMatchDay());
        TeskMatchDay& target = m_matchDays[day - 1];
        while (target.m_groups.size() < groups)
            target.addGroup(TeskMatchGroup());
    }
    return true;
}

bool TeskCompetition::readOptions(int day, int area, QVector<QVariant>& out)
{
    out.clear();
    if (!db)
        return false;
    const QString sql = QStringLiteral("SELECT idx, value FROM %1 Where competition = %2 AND day = %3 "
                                       "AND area = %4 ORDER BY idx DESC;")
                            .arg(QLatin1String(teskcompetitionstore::kOptions))
                            .arg(ID)
                            .arg(day)
                            .arg(area);
    qDebug().noquote() << sql;
    GemoDBResult result;
    if (!db->query(sql, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int index = textToInt(row.value(0));
        // A stray negative index cannot be placed; the vector grows to the
        // highest index, so that is bounded too.
        if (index < 0 || index > teskcompetitionstore::maxOptionIndex()) {
            addLoadWarning(
                tr("Einstellung %1 (Spieltag %2, Gruppe %3) liegt außerhalb des "
                                    "gültigen Bereichs und wurde übergangen.")
                    .arg(row.value(0), QString::number(day), QString::number(area)));
            continue;
        }
        if (out.isEmpty())
            out.resize(index + 1);
        if (index < out.size())
            out[index] = QVariant(row.value(1));
    }
    return true;
}

void TeskCompetition::getOptions(QVector<QVariant>& out, bool portable)
{
    out.clear();
    out.resize(teamIds.size() + TeskCompetition::firstSlotOption);
    const bool useNames = portable && db;
    out[teskcompetitionstore::OptDiscipline] = discipline;
    out[teskcompetitionstore::OptAgeClass] = ageClass;
    if (!portable) {
        out[teskcompetitionstore::OptRankingPoints] = rankingPointsId;
    } else {
        TeskRankingPoints system;
        if (db && readRankingPoints(db, system, rankingPointsId))
            out[teskcompetitionstore::OptRankingPoints] = system.name();
    }
    out[teskcompetitionstore::OptRegularTime] = regularTime;
    out[teskcompetitionstore::OptBreakTime] = breakTime;
    out[teskcompetitionstore::OptInjuryTime] = injuryTime;
    out[teskcompetitionstore::OptDisplayNameType] = displayNameType;
    out[teskcompetitionstore::OptLogoType] = logoType;
    out[teskcompetitionstore::OptClass] = competitionClass;
    QString marks;
    for (int ref : outOfCompetition)
        marks += QStringLiteral("%1,").arg(ref);
    out[teskcompetitionstore::OptOutOfCompetition] = marks;
    out[teskcompetitionstore::OptResponsible] = useNames ? QVariant(db->portablePerson(responsible))
                                   : QVariant(responsible);
    out[teskcompetitionstore::OptRemark] = remark;
    out[teskcompetitionstore::OptService] = serviceParams.subdomain + QLatin1Char('|')
        + serviceParams.oid + QLatin1Char('|') + serviceParams.saison;
    out[teskcompetitionstore::OptFooter] = footer;
    // Always with a decimal point, whatever the user's locale.
    out[teskcompetitionstore::OptEntryFee]
        = QLocale::c().toString(entryFeeAmount, 'f', 2).rightJustified(7, QLatin1Char(' '))
        + QLatin1Char('|') + entryFeeCurrency;
    for (int i = 0; i < teamIds.size(); ++i) {
        const int id = teamIds.at(i);
        if (id <= 0)
            continue;
        QString text = useNames ? db->portableTeam(id) : QString::number(id);
        text += QLatin1Char('|');
        if (i < teamNames.size())
            text += useNames ? PortableName::written(teamNames.at(i)) : teamNames.at(i);
        out[TeskCompetition::firstSlotOption + i] = text;
    }
}

void TeskCompetition::setOptions(const QVector<QVariant>& options, bool portable)
{
    teskcompetitionstore::readSettingOptions(*this, options);
    teskcompetitionstore::readServiceOption(*this, options);
    teskcompetitionstore::readEntryFeeOption(*this, options);

    teamIds.clear();
    teamNames.clear();
    displayNames.clear();
    displayNamesMode = -1;
    logos.clear();
    logosMode = -1;

    if (!portable)
        teskcompetitionstore::readStoredReferences(*this, options);
    else
        teskcompetitionstore::readPortableReferences(*this, options);
}

bool TeskCompetition::remove(TeskDB* database, int id)
{
    // The database removes the three kinds of rows and the match data in one
    // transaction and announces the removal.
    return database && database->removeCompetition(id);
}

bool TeskCompetition::selectHeaders(
    TeskDB* database, QList<TeskCompetitionHeader>& out, const TeskCompetitionHeader* filter)
{
    out.clear();
    return database && database->selectCompetitionHeaders(out, filter);
}

bool TeskCompetition::selectHeadersByState(
    TeskDB* database, QList<TeskCompetitionHeader>& out, int wanted)
{
    out.clear();
    if (wanted < 1)
        return false;
    TeskCompetitionHeader filter;
    filter.state = wanted;
    return selectHeaders(database, out, &filter);
}

bool TeskCompetition::readHeader(TeskDB* database, TeskCompetitionHeader& out, int id)
{
    if (id == 0)
        return false;
    TeskCompetitionHeader filter;
    filter.ID = id;
    QList<TeskCompetitionHeader> rows;
    if (!selectHeaders(database, rows, &filter) || rows.size() != 1)
        return false;
    out = rows.first();
    return true;
}

QList<int> TeskCompetition::competitionsWithTeam(TeskDB* database, int teamId, int wanted)
{
    return database ? database->competitionsWithTeam(teamId, wanted) : QList<int>();
}
