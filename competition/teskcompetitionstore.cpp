#include "competition/teskcompetitionstore.h"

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

namespace {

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

} // namespace

TeskCompetitionStore::TeskCompetitionStore(TeskCompetition& competition)
    : m_competition(competition)
{
}

bool TeskCompetitionStore::save()
{
    if (!m_competition.db)
        return false;
    // The rows of a match are keyed by its number: of two matches with one
    // number only one would come back.
    const int duplicate = m_competition.duplicateMatchNumber();
    if (duplicate != 0) {
        m_competition.lastError
            = TeskCompetition::tr("Die Spielnummer %1 ist mehrfach vergeben. Der Wettbewerb wurde nicht "
                                  "gespeichert.")
                  .arg(duplicate);
        qWarning().noquote() << "TeskCompetition::save refused:" << m_competition.lastError;
        return false;
    }
    // All rows or none: a failure part-way rolls back to the competition
    // stored before, and a new competition keeps no row ID.
    const int storedId = m_competition.ID;
    bool ok = false;
    {
        TransactionGuard guard(m_competition.db);
        ok = guard.isActive() && writeRows() && guard.commit();
    }
    if (!ok) {
        m_competition.ID = storedId;
        m_competition.lastError = m_competition.db->lastError();
        qWarning().noquote() << "TeskCompetition::save failed:" << m_competition.lastError;
        return false;
    }
    // Outside a guard the listeners have run when save returns.
    m_competition.db->announceCompetitionChanged(m_competition.header());
    return true;
}

bool TeskCompetitionStore::writeRows()
{
    m_competition.adoptMatches();
    // Name and identifier come from users and exchange files: bound values,
    // never statement text. sqlSafe stays: stored names have always shown
    // its replacements. A NULL row ID makes the engine choose a new one.
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(kCompetitions)
        + QStringLiteral(" VALUES( ?, ?, ?, ?, ? );");
    const QVariantList values { m_competition.ID < 1 ? QVariant() : QVariant(m_competition.ID),
        sqlSafe(m_competition.name), m_competition.type, m_competition.state,
        sqlSafe(m_competition.uuid.toString()) };
    if (m_competition.ID < 1) {
        const int newId = m_competition.db->execInsert(sql, values);
        if (newId <= 0)
            return false;
        m_competition.ID = newId;
    } else if (!m_competition.db->exec(sql, values)) {
        return false;
    }
    for (const char* table : { kSkeleton, kOptions }) {
        if (!m_competition.db->exec(QStringLiteral("delete from %1 Where competition = %2;")
                                        .arg(QLatin1String(table))
                                        .arg(m_competition.ID)))
            return false;
    }
    QVector<QVariant> options;
    getOptions(options, false);
    if (!writeOptions(0, 0, options))
        return false;
    qDebug("TeskCompetition::save() %p", static_cast<void*>(&m_competition));
    QList<int> kept;
    for (int d = 1; d <= m_competition.m_matchDays.size(); ++d) {
        const TeskMatchDay& day = m_competition.m_matchDays.at(d - 1);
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
    return removeStaleMatchRows(m_competition.db, m_competition.ID, kept);
}

bool TeskCompetitionStore::writeOptions(int day, int area, const QVector<QVariant>& options)
{
    const QString where = QStringLiteral(" where competition = %1 AND day = %2 AND area = %3 AND idx = %4")
                              .arg(m_competition.ID)
                              .arg(day)
                              .arg(area);
    for (int i = 0; i < options.size(); ++i) {
        const QString condition = where.arg(i);
        const bool exists = m_competition.db->count(kOptions, condition.toUtf8().constData()) > 0;
        const QVariant& entry = options.at(i);
        // The option texts (remarks, names, footers) go in as bound text,
        // with the replacements of sqlSafe that stored options have always
        // shown; numbers are stored as text like before.
        QString sql;
        QVariantList values;
        if (exists && entry.isValid()) {
            sql = QStringLiteral("UPDATE %1 SET value = ? %2;").arg(QLatin1String(kOptions), condition);
            values = { sqlSafe(entry.toString()) };
        } else if (exists) {
            sql = QStringLiteral("DELETE FROM %1 %2;").arg(QLatin1String(kOptions), condition);
        } else if (entry.isValid()) {
            sql = QStringLiteral("INSERT INTO %1 VALUES( ?, ?, ?, ?, ? );").arg(QLatin1String(kOptions));
            values = { m_competition.ID, day, area, i, sqlSafe(entry.toString()) };
        }
        if (sql.isEmpty())
            continue;
        qDebug().noquote() << "saveOptions" << sql;
        if (!m_competition.db->exec(sql, values))
            return false;
    }
    return true;
}

bool TeskCompetitionStore::writeSkeleton(int dayIndex, int groupIndex, int position, const TeskMatch& match)
{
    const QString condition
        = QStringLiteral(" where competition = %1 AND match = %2").arg(m_competition.ID).arg(match.m_number);
    QString sql;
    if (m_competition.db->count(kSkeleton, condition.toUtf8().constData()) > 0)
        sql = QStringLiteral("UPDATE %1  SET  day = %2, area = %3 , seqnum = %4 %5;")
                  .arg(QLatin1String(kSkeleton))
                  .arg(dayIndex + 1)
                  .arg(groupIndex + 1)
                  .arg(position)
                  .arg(condition);
    else
        sql = QStringLiteral("INSERT INTO %1  VALUES( %2, %3, %4, %5, %6 );")
                  .arg(QLatin1String(kSkeleton))
                  .arg(m_competition.ID)
                  .arg(dayIndex + 1)
                  .arg(groupIndex + 1)
                  .arg(match.m_number)
                  .arg(position);
    qDebug().noquote() << sql;
    return m_competition.db->exec(sql);
}

bool TeskCompetitionStore::load(TeskDB* database, TeskCompetition& out, int id)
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
            .arg(QLatin1String(kSkeleton))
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
                    TeskCompetition::tr("Spiel %1 (Spieltag %2, Gruppe %3) liegt außerhalb des "
                                        "gültigen Bereichs und wurde nicht geladen.")
                        .arg(row.value(3), row.value(1), row.value(2)));
                continue;
            }
            if (out.hasMatch(number)) {
                out.addLoadWarning(
                    TeskCompetition::tr("Die Spielnummer %1 ist mehrfach vorhanden; nur das erste "
                                        "Spiel wurde geladen.")
                        .arg(number));
                continue;
            }
            TeskMatch match(&out, number);
            match.setRows(matchRows.value(number));
            if (!out.addMatch(day, group, match)) {
                out.addLoadWarning(
                    TeskCompetition::tr("Spiel %1 hat ungültige Mannschaften und wurde nicht geladen.")
                        .arg(number));
            }
        }
    }

    QVector<QVariant> options;
    if (TeskCompetitionStore(out).readOptions(0, 0, options))
        TeskCompetitionStore(out).setOptions(options, false);
    // Days and groups without matches have no skeleton row: their option
    // rows tell that they exist.
    TeskCompetitionStore(out).restoreEmptyLevels();
    for (int d = 1; d <= out.m_matchDays.size(); ++d) {
        TeskMatchDay& day = out.m_matchDays[d - 1];
        if (TeskCompetitionStore(out).readOptions(d, 0, options))
            day.setOptions(options);
        for (int g = 1; g <= day.m_groups.size(); ++g) {
            if (TeskCompetitionStore(out).readOptions(d, g, options))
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

bool TeskCompetitionStore::restoreEmptyLevels()
{
    GemoDBResult result;
    if (!m_competition.db->query(QStringLiteral("SELECT day, area FROM %1 Where competition = %2 AND day > 0 "
                                                "GROUP BY day, area;")
                                     .arg(QLatin1String(kOptions))
                                     .arg(m_competition.ID),
            &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int day = textToInt(row.value(0));
        const int groups = textToInt(row.value(1));
        // The levels up to these numbers are created.
        if (day > TeskLimits::maxDay || groups < 0 || groups > TeskLimits::maxGroup) {
            m_competition.addLoadWarning(
                TeskCompetition::tr("Einstellungen für Spieltag %1, Gruppe %2 liegen außerhalb des "
                                    "gültigen Bereichs und wurden übergangen.")
                    .arg(row.value(0), row.value(1)));
            continue;
        }
        while (m_competition.m_matchDays.size() < day)
            m_competition.m_matchDays.append(TeskMatchDay());
        TeskMatchDay& target = m_competition.m_matchDays[day - 1];
        while (target.m_groups.size() < groups)
            target.addGroup(TeskMatchGroup());
    }
    return true;
}

bool TeskCompetitionStore::readOptions(int day, int area, QVector<QVariant>& out)
{
    out.clear();
    if (!m_competition.db)
        return false;
    const QString sql = QStringLiteral("SELECT idx, value FROM %1 Where competition = %2 AND day = %3 "
                                       "AND area = %4 ORDER BY idx DESC;")
                            .arg(QLatin1String(kOptions))
                            .arg(m_competition.ID)
                            .arg(day)
                            .arg(area);
    qDebug().noquote() << sql;
    GemoDBResult result;
    if (!m_competition.db->query(sql, &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int index = textToInt(row.value(0));
        // A stray negative index cannot be placed; the vector grows to the
        // highest index, so that is bounded too.
        if (index < 0 || index > maxOptionIndex()) {
            m_competition.addLoadWarning(
                TeskCompetition::tr("Einstellung %1 (Spieltag %2, Gruppe %3) liegt außerhalb des "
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

void TeskCompetitionStore::getOptions(QVector<QVariant>& out, bool portable)
{
    out.clear();
    out.resize(m_competition.teamIds.size() + TeskCompetition::firstSlotOption);
    const bool useNames = portable && m_competition.db;
    out[OptDiscipline] = m_competition.discipline;
    out[OptAgeClass] = m_competition.ageClass;
    if (!portable) {
        out[OptRankingPoints] = m_competition.rankingPointsId;
    } else {
        TeskRankingPoints system;
        if (m_competition.db && readRankingPoints(m_competition.db, system, m_competition.rankingPointsId))
            out[OptRankingPoints] = system.name();
    }
    out[OptRegularTime] = m_competition.regularTime;
    out[OptBreakTime] = m_competition.breakTime;
    out[OptInjuryTime] = m_competition.injuryTime;
    out[OptDisplayNameType] = m_competition.displayNameType;
    out[OptLogoType] = m_competition.logoType;
    out[OptClass] = m_competition.competitionClass;
    QString marks;
    for (int ref : m_competition.outOfCompetition)
        marks += QStringLiteral("%1,").arg(ref);
    out[OptOutOfCompetition] = marks;
    out[OptResponsible] = useNames ? QVariant(m_competition.db->portablePerson(m_competition.responsible))
                                   : QVariant(m_competition.responsible);
    out[OptRemark] = m_competition.remark;
    out[OptService] = m_competition.serviceParams.subdomain + QLatin1Char('|')
        + m_competition.serviceParams.oid + QLatin1Char('|') + m_competition.serviceParams.saison;
    out[OptFooter] = m_competition.footer;
    // Always with a decimal point, whatever the user's locale.
    out[OptEntryFee]
        = QLocale::c().toString(m_competition.entryFeeAmount, 'f', 2).rightJustified(7, QLatin1Char(' '))
        + QLatin1Char('|') + m_competition.entryFeeCurrency;
    for (int i = 0; i < m_competition.teamIds.size(); ++i) {
        const int id = m_competition.teamIds.at(i);
        if (id <= 0)
            continue;
        QString text = useNames ? m_competition.db->portableTeam(id) : QString::number(id);
        text += QLatin1Char('|');
        if (i < m_competition.teamNames.size())
            text += useNames ? PortableName::written(m_competition.teamNames.at(i)) : m_competition.teamNames.at(i);
        out[TeskCompetition::firstSlotOption + i] = text;
    }
}

void TeskCompetitionStore::setOptions(const QVector<QVariant>& options, bool portable)
{
    const int n = options.size();
    if (n > OptDiscipline)
        m_competition.discipline = optionInt(options, OptDiscipline);
    if (n > OptAgeClass)
        m_competition.ageClass = optionInt(options, OptAgeClass);
    if (n > OptRegularTime)
        m_competition.regularTime = optionInt(options, OptRegularTime);
    if (n > OptBreakTime)
        m_competition.breakTime = optionInt(options, OptBreakTime);
    if (n > OptInjuryTime)
        m_competition.injuryTime = optionInt(options, OptInjuryTime);
    if (n > OptDisplayNameType)
        m_competition.displayNameType = optionInt(options, OptDisplayNameType);
    if (n > OptLogoType)
        m_competition.logoType = optionInt(options, OptLogoType);
    m_competition.outOfCompetition.clear();
    if (n > OptClass)
        m_competition.competitionClass = options.at(OptClass).toString();
    if (n > OptOutOfCompetition) {
        const QStringList refs
            = options.at(OptOutOfCompetition).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& ref : refs)
            m_competition.outOfCompetition.append(textToInt(ref));
    }
    if (n > OptRemark)
        m_competition.remark = options.at(OptRemark).toString();
    if (n > OptFooter)
        m_competition.footer = options.at(OptFooter).toString();

    m_competition.serviceParams = TeskCompetition::ServiceParams();
    if (n > OptService) {
        const QStringList parts
            = options.at(OptService).toString().split(QLatin1Char('|'), Qt::KeepEmptyParts);
        m_competition.serviceParams.subdomain = parts.value(0);
        m_competition.serviceParams.oid = parts.value(1);
        m_competition.serviceParams.saison = parts.value(2);
    }

    m_competition.entryFeeAmount = 0.0;
    m_competition.entryFeeCurrency.clear();
    if (n > OptEntryFee) {
        const QStringList parts
            = options.at(OptEntryFee).toString().split(QLatin1Char('|'), Qt::KeepEmptyParts);
        bool number = false;
        const double fee = QLocale::c().toDouble(parts.value(0).trimmed(), &number);
        m_competition.entryFeeAmount = number ? fee : 0.0;
        m_competition.entryFeeCurrency = parts.value(1);
    }

    m_competition.teamIds.clear();
    m_competition.teamNames.clear();
    m_competition.displayNames.clear();
    m_competition.displayNamesMode = -1;
    m_competition.logos.clear();
    m_competition.logosMode = -1;

    if (!portable) {
        if (n > OptRankingPoints)
            m_competition.rankingPointsId = optionInt(options, OptRankingPoints);
        if (n > OptResponsible)
            m_competition.responsible = optionInt(options, OptResponsible);
        for (int i = TeskCompetition::firstSlotOption; i < n; ++i) {
            if (!options.at(i).isValid())
                continue;
            // The id, then the slot's name, which may hold "|" itself.
            const QString text = options.at(i).toString();
            m_competition.setTeamId(i - TeskCompetition::firstSlotOption + 1,
                                    textToInt(text.section(QLatin1Char('|'), 0, 0)));
            const QString name = text.section(QLatin1Char('|'), 1);
            if (!name.isEmpty())
                m_competition.setTeamName(i - TeskCompetition::firstSlotOption + 1, name);
        }
        return;
    }

    if (n > OptRankingPoints) {
        m_competition.rankingPointsId = 0;
        const QString wanted = options.at(OptRankingPoints).toString().simplified();
        GemoDBList<TeskRankingPoints> systems;
        if (m_competition.db && TeskRankingPoints::select(m_competition.db, systems, nullptr)) {
            for (const TeskRankingPoints& system : qAsConst(systems)) {
                if (system.name() == wanted) {
                    m_competition.rankingPointsId = system.id();
                    break;
                }
            }
        }
    }
    if (n > OptResponsible)
        m_competition.responsible = m_competition.db
            ? m_competition.db->personFromPortable(options.at(OptResponsible).toString())
            : 0;
    for (int i = TeskCompetition::firstSlotOption; i < n; ++i) {
        if (!options.at(i).isValid())
            continue;
        const QString text = options.at(i).toString();
        m_competition.setTeamId(i - TeskCompetition::firstSlotOption + 1,
            m_competition.db ? m_competition.db->findPortableTeam(text) : 0);
        const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
        // As in the stored form: only a slot's own name is set, so that the
        // names read from a file compare equal to the stored ones.
        if (parts.size() % 2 == 1 && !parts.last().isEmpty())
            m_competition.setTeamName(i - TeskCompetition::firstSlotOption + 1, PortableName::read(parts.last()));
    }
}

bool TeskCompetitionStore::remove(TeskDB* database, int id)
{
    // The database removes the three kinds of rows and the match data in one
    // transaction and announces the removal.
    return database && database->removeCompetition(id);
}

bool TeskCompetitionStore::selectHeaders(
    TeskDB* database, QList<TeskCompetitionHeader>& out, const TeskCompetitionHeader* filter)
{
    out.clear();
    return database && database->selectCompetitionHeaders(out, filter);
}

bool TeskCompetitionStore::selectHeadersByState(
    TeskDB* database, QList<TeskCompetitionHeader>& out, int wanted)
{
    out.clear();
    if (wanted < 1)
        return false;
    TeskCompetitionHeader filter;
    filter.state = wanted;
    return selectHeaders(database, out, &filter);
}

bool TeskCompetitionStore::readHeader(TeskDB* database, TeskCompetitionHeader& out, int id)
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

QList<int> TeskCompetitionStore::competitionsWithTeam(TeskDB* database, int teamId, int wanted)
{
    return database ? database->competitionsWithTeam(teamId, wanted) : QList<int>();
}
