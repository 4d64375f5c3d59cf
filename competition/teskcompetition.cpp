#include "competition/teskcompetition.h"

#include "competition/teskdb.h"
#include "competition/tesklimits.h"
#include "competition/teskrankinglist.h"
#include "competition/teskteamdata.h"
#include "competition/teskteamnamecache.h"
#include "db/textformat.h"
#include "db/transactionguard.h"
#include "competition/teamnamecheck.h"
#include "competition/teskstoredmatchrows.h"

#include <QDebug>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kCompetitions = "TESK_COMPETITIONS";
const char* const kSkeleton = "TESK_SKELETON";
const char* const kOptions = "TESK_COMPETITION_OPTIONS";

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

// ---------------------------------------------------------------------------
// Construction, copying, comparison

TeskCompetition::TeskCompetition(TeskDB* database, const QString& competitionName)
    : db(database)
    , name(competitionName)
{
}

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
    name = text.simplified();
}

QString TeskCompetition::typeText(int type)
{
    switch (type) {
    case 1:
        return tr("Liga");
    case 2:
        return tr("Turnier");
    case 3:
        return tr("Vor- und Finalrunde");
    case 4:
        return tr("WorldCup");
    default:
        return tr("unbekannt");
    }
}

QString TeskCompetition::stateText(int state)
{
    switch (state) {
    case 1:
        return tr("Vorlage");
    case 2:
        return tr("Vorbereitung");
    case 3:
        return tr("aktuell");
    case 4:
        return tr("beendet");
    default:
        return tr("unbekannt");
    }
}

bool TeskCompetition::resetId()
{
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
    uuid = UniqueId(QString());
    return false;
}

// ---------------------------------------------------------------------------
// Settings

int TeskCompetition::matchTime(int kind) const
{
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
    if (rankingPointsId != loadedRankingPointsId) {
        if (!readRankingPoints(db, points, rankingPointsId))
            points.clear();
        loadedRankingPointsId = rankingPointsId;
    }
    return &points;
}

bool TeskCompetition::getResponsible(Athlete& out) const
{
    out.clear();
    if (!db)
        return false;
    return db->getPerson(out, responsible);
}

int TeskCompetition::nextMatchNumber() const
{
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
    if (hasMatch(match.m_number))
        return false;
    while (m_matchDays.size() < day)
        m_matchDays.append(TeskMatchDay());
    TeskMatchDay& target = m_matchDays[day - 1];
    if (!target.addMatch(group, match))
        return false;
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

bool TeskCompetition::save()
{
    if (!db)
        return false;
    // The rows of a match are keyed by its number: of two matches with one
    // number only one would come back.
    const int duplicate = duplicateMatchNumber();
    if (duplicate != 0) {
        lastError = tr("Die Spielnummer %1 ist mehrfach vergeben. Der Wettbewerb wurde nicht "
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
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO ") + QLatin1String(kCompetitions)
        + QStringLiteral(" VALUES( ?, ?, ?, ?, ? );");
    const QVariantList values { ID < 1 ? QVariant() : QVariant(ID), sqlSafe(name), type, state,
                                sqlSafe(uuid.toString()) };
    if (ID < 1) {
        const int newId = db->execInsert(sql, values);
        if (newId <= 0)
            return false;
        ID = newId;
    } else if (!db->exec(sql, values)) {
        return false;
    }
    for (const char* table : { kSkeleton, kOptions }) {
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
        const bool exists = db->count(kOptions, condition.toUtf8().constData()) > 0;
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
    const QString condition = QStringLiteral(" where competition = %1 AND match = %2").arg(ID).arg(match.m_number);
    QString sql;
    if (db->count(kSkeleton, condition.toUtf8().constData()) > 0)
        sql = QStringLiteral("UPDATE %1  SET  day = %2, area = %3 , seqnum = %4 %5;")
                  .arg(QLatin1String(kSkeleton))
                  .arg(dayIndex + 1)
                  .arg(groupIndex + 1)
                  .arg(position)
                  .arg(condition);
    else
        sql = QStringLiteral("INSERT INTO %1  VALUES( %2, %3, %4, %5, %6 );")
                  .arg(QLatin1String(kSkeleton))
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
                out.addLoadWarning(tr("Spiel %1 (Spieltag %2, Gruppe %3) liegt außerhalb des "
                                      "gültigen Bereichs und wurde nicht geladen.")
                                       .arg(row.value(3), row.value(1), row.value(2)));
                continue;
            }
            if (out.hasMatch(number)) {
                out.addLoadWarning(tr("Die Spielnummer %1 ist mehrfach vorhanden; nur das erste "
                                      "Spiel wurde geladen.")
                                       .arg(number));
                continue;
            }
            TeskMatch match(&out, number);
            match.setRows(matchRows.value(number));
            if (!out.addMatch(day, group, match)) {
                out.addLoadWarning(tr("Spiel %1 hat ungültige Mannschaften und wurde nicht geladen.")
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
                       .arg(QLatin1String(kOptions))
                       .arg(ID),
                   &result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int day = textToInt(row.value(0));
        const int groups = textToInt(row.value(1));
        // The levels up to these numbers are created.
        if (day > TeskLimits::maxDay || groups < 0 || groups > TeskLimits::maxGroup) {
            addLoadWarning(tr("Einstellungen für Spieltag %1, Gruppe %2 liegen außerhalb des "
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
                            .arg(QLatin1String(kOptions))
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
        if (index < 0 || index > maxOptionIndex()) {
            addLoadWarning(tr("Einstellung %1 (Spieltag %2, Gruppe %3) liegt außerhalb des "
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

void TeskCompetition::addLoadWarning(const QString& text)
{
    qWarning().noquote() << "TeskCompetition::load:" << text;
    m_loadWarnings.append(text);
}

void TeskCompetition::getOptions(QVector<QVariant>& out, bool portable)
{
    out.clear();
    out.resize(teamIds.size() + firstSlotOption);
    const bool useNames = portable && db;
    out[OptDiscipline] = discipline;
    out[OptAgeClass] = ageClass;
    if (!portable) {
        out[OptRankingPoints] = rankingPointsId;
    } else {
        TeskRankingPoints system;
        if (db && readRankingPoints(db, system, rankingPointsId))
            out[OptRankingPoints] = system.name();
    }
    out[OptRegularTime] = regularTime;
    out[OptBreakTime] = breakTime;
    out[OptInjuryTime] = injuryTime;
    out[OptDisplayNameType] = displayNameType;
    out[OptLogoType] = logoType;
    out[OptClass] = competitionClass;
    QString marks;
    for (int ref : outOfCompetition)
        marks += QStringLiteral("%1,").arg(ref);
    out[OptOutOfCompetition] = marks;
    out[OptResponsible] = useNames ? QVariant(db->portablePerson(responsible)) : QVariant(responsible);
    out[OptRemark] = remark;
    out[OptService] = serviceParams.subdomain + QLatin1Char('|') + serviceParams.oid + QLatin1Char('|')
        + serviceParams.saison;
    out[OptFooter] = footer;
    // Always with a decimal point, whatever the user's locale.
    out[OptEntryFee] = QLocale::c().toString(entryFeeAmount, 'f', 2).rightJustified(7, QLatin1Char(' '))
        + QLatin1Char('|') + entryFeeCurrency;
    for (int i = 0; i < teamIds.size(); ++i) {
        const int id = teamIds.at(i);
        if (id <= 0)
            continue;
        QString text = useNames ? db->portableTeam(id) : QString::number(id);
        text += QLatin1Char('|');
        if (i < teamNames.size())
            text += teamNames.at(i);
        out[firstSlotOption + i] = text;
    }
}

void TeskCompetition::setOptions(const QVector<QVariant>& options, bool portable)
{
    const int n = options.size();
    if (n > OptDiscipline)
        discipline = optionInt(options, OptDiscipline);
    if (n > OptAgeClass)
        ageClass = optionInt(options, OptAgeClass);
    if (n > OptRegularTime)
        regularTime = optionInt(options, OptRegularTime);
    if (n > OptBreakTime)
        breakTime = optionInt(options, OptBreakTime);
    if (n > OptInjuryTime)
        injuryTime = optionInt(options, OptInjuryTime);
    if (n > OptDisplayNameType)
        displayNameType = optionInt(options, OptDisplayNameType);
    if (n > OptLogoType)
        logoType = optionInt(options, OptLogoType);
    outOfCompetition.clear();
    if (n > OptClass)
        competitionClass = options.at(OptClass).toString();
    if (n > OptOutOfCompetition) {
        const QStringList refs = options.at(OptOutOfCompetition).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& ref : refs)
            outOfCompetition.append(textToInt(ref));
    }
    if (n > OptRemark)
        remark = options.at(OptRemark).toString();
    if (n > OptFooter)
        footer = options.at(OptFooter).toString();

    serviceParams = ServiceParams();
    if (n > OptService) {
        const QStringList parts = options.at(OptService).toString().split(QLatin1Char('|'), Qt::KeepEmptyParts);
        serviceParams.subdomain = parts.value(0);
        serviceParams.oid = parts.value(1);
        serviceParams.saison = parts.value(2);
    }

    entryFeeAmount = 0.0;
    entryFeeCurrency.clear();
    if (n > OptEntryFee) {
        const QStringList parts = options.at(OptEntryFee).toString().split(QLatin1Char('|'), Qt::KeepEmptyParts);
        bool number = false;
        const double fee = QLocale::c().toDouble(parts.value(0).trimmed(), &number);
        entryFeeAmount = number ? fee : 0.0;
        entryFeeCurrency = parts.value(1);
    }

    teamIds.clear();
    teamNames.clear();
    displayNames.clear();
    displayNamesMode = -1;
    logos.clear();
    logosMode = -1;

    if (!portable) {
        if (n > OptRankingPoints)
            rankingPointsId = optionInt(options, OptRankingPoints);
        if (n > OptResponsible)
            responsible = optionInt(options, OptResponsible);
        for (int i = firstSlotOption; i < n; ++i) {
            if (!options.at(i).isValid())
                continue;
            const QStringList parts = options.at(i).toString().split(QLatin1Char('|'), Qt::KeepEmptyParts);
            setTeamId(i - firstSlotOption + 1, textToInt(parts.at(0)));
            if (parts.size() > 1 && !parts.at(1).isEmpty())
                setTeamName(i - firstSlotOption + 1, parts.at(1));
        }
        return;
    }

    if (n > OptRankingPoints) {
        rankingPointsId = 0;
        const QString wanted = options.at(OptRankingPoints).toString().simplified();
        GemoDBList<TeskRankingPoints> systems;
        if (db && TeskRankingPoints::select(db, systems, nullptr)) {
            for (const TeskRankingPoints& system : qAsConst(systems)) {
                if (system.name() == wanted) {
                    rankingPointsId = system.id();
                    break;
                }
            }
        }
    }
    if (n > OptResponsible)
        responsible = db ? db->personFromPortable(options.at(OptResponsible).toString()) : 0;
    for (int i = firstSlotOption; i < n; ++i) {
        if (!options.at(i).isValid())
            continue;
        const QString text = options.at(i).toString();
        setTeamId(i - firstSlotOption + 1, db ? db->findPortableTeam(text) : 0);
        const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
        // As in the stored form: only a slot's own name is set, so that the
        // names read from a file compare equal to the stored ones.
        if (parts.size() % 2 == 1 && !parts.last().isEmpty())
            setTeamName(i - firstSlotOption + 1, parts.last());
    }
}

bool TeskCompetition::remove(TeskDB* database, int id)
{
    // The database removes the three kinds of rows and the match data in one
    // transaction and announces the removal.
    return database && database->removeCompetition(id);
}

bool TeskCompetition::selectHeaders(TeskDB* database, QList<TeskCompetitionHeader>& out,
                                    const TeskCompetitionHeader* filter)
{
    out.clear();
    return database && database->selectCompetitionHeaders(out, filter);
}

bool TeskCompetition::selectHeadersByState(TeskDB* database, QList<TeskCompetitionHeader>& out, int wanted)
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

// ---------------------------------------------------------------------------
// Team slots

int TeskCompetition::teamId(int ref) const
{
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
    if (teamIds.size() < slot)
        teamIds.resize(slot);
    teamIds[slot - 1] = id;
    updateDisplayNames(slot);
    updateLogos(slot);
}

void TeskCompetition::setTeamName(int slot, const QString& text)
{
    if (slot < 1)
        return;
    if (teamNames.size() < slot)
        teamNames.resize(slot);
    teamNames[slot - 1] = text;
    updateDisplayNames(slot);
}

void TeskCompetition::slotRange(int slot, int* first, int* last) const
{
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
    return cache ? cache->generation() : 0;
}

QString TeskCompetition::slotDisplayName(int s) const
{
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
    for (int s = oldSize + 1; s <= teamIds.size(); ++s) {
        if (s < first || s > last)
            logos[s - 1] = slotLogo(s);
    }
    if (last <= teamIds.size()) {
        for (int s = first; s <= last; ++s)
            logos[s - 1] = slotLogo(s);
    }
    m_logosGeneration = generation;
}

QString TeskCompetition::teamName(int ref) const
{
    if (displayNameType != displayNamesMode || teamGeneration() != m_displayNamesGeneration) {
        displayNamesMode = displayNameType;
        updateDisplayNames(0);
    }
    if (ref >= 0)
        return QStringLiteral("???");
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
    if (ref < 0 && -ref - 1 < logos.size())
        return logos.at(-ref - 1);
    return QImage();
}

void TeskCompetition::setOutOfCompetition(const QList<int>& slotNumbers)
{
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
    if (!always && ignoreOutOfCompetition)
        return false;
    return outOfCompetition.contains(ref);
}

// ---------------------------------------------------------------------------
// The competition as a whole: ranking, team lists, state changes

void TeskCompetition::ranking(TeskRankingList& out)
{
    if (type == 3 && m_matchDays.size() == 2) {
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

int TeskCompetition::rankingSize()
{
    TeskRankingList list;
    ranking(list);
    return list.size();
}

GemoDBList<TeskTeamData> TeskCompetition::teamList(bool skipEmpty, bool dbNames)
{
    GemoDBList<TeskTeamData> out;
    const int n = qMax(rankingSize(), teamIds.size());
    for (int i = 1; i <= n; ++i) {
        const int id = teamId(-i);
        TeskTeamData team;
        if (id > 0) {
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
    if (newState == state)
        return true;

    switch (newState) {
    case 3: {
        const int n = rankingSize();
        QList<int> seenIds;
        QStringList seenNames;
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
        if (TeamNameCheck::paramsComplete(serviceParams)
            && !TeamNameCheck::checkTeamNames(*this, message, suggestions)) {
            lastError += QStringLiteral("<p>")
                + tr("Für diesen Wettbewerb sind Parameter von <b>%1</b> hinterlegt, aber")
                      .arg(TeamNameCheck::serviceDomain())
                + QStringLiteral("<br>") + message;
        }
        break;
    }
    case 2: {
        TeskRankingList list;
        ranking(list);
        for (const TeskRanking& entry : qAsConst(list)) {
            if (entry.played() > 0) {
                lastError += tr("Es liegen bereits Ergebnisse vor.");
                break;
            }
        }
        break;
    }
    case 4:
        break;
    default:
        lastError = tr("normale Wettbewerbe können nciht als Template abgelegt werden");
        break;
    }
    return lastError.isEmpty();
}

bool TeskCompetition::transitTo(int newState)
{
    if (!canTransitTo(newState))
        return false;
    state = newState;
    return true;
}
