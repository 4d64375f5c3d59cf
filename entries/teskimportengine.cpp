#include "entries/teskimportengine.h"

#include "competition/teskdb.h"
#include "competition/teskteam.h"
#include "db/leagues.h"
#include "db/transactionguard.h"
#include "entries/teskimport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QHash>
#include <QSet>

// Like the address engine, the debug lines name ids and counts only.

TeskImportEngine::TeskImportEngine()
    : AddressImportEngine(nullptr)
{
    // An entry names clubs without persons too (a venue's owner, an
    // organiser): every club is merged.
    m_onlyClubsWithAthletes = false;
}

TeskImportEngine::~TeskImportEngine() = default;

bool TeskImportEngine::ImportMeldung(TeskImport* importer, TeskDB* db, bool silent)
{
    if (!importer)
        return importAddresses(nullptr, db, silent);

    // Everything or nothing: a merge stopped half-way would leave clubs and
    // persons without the teams that brought them, and the user could not
    // tell which part of the file is in.
    TransactionGuard transaction(db);
    if (!transaction.isActive()) {
        m_report = QStringLiteral("<html>");
        m_message = QCoreApplication::translate("AddressImportEngine", "Die Datenbank kann nicht geändert werden:<br>%1")
                        .arg(db->lastError().toHtmlEscaped());
        return false;
    }
    if (!importAddresses(importer, db, silent))
        return failMerge(m_message);

    m_teams = importer->teams();
    if (!mergeTeams(importer, db) || !mergeVenues(importer, db))
        return failMerge(m_message);
    if (!transaction.commit())
        return failMerge(db->lastError().toHtmlEscaped());
    return true;
}

bool TeskImportEngine::failMerge(const QString& message)
{
    // The guard of the caller rolls back on return.
    m_message = message;
    m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>Der Import wurde abgebrochen</b>, die Datenbank ist unverändert.<br>");
    qDebug() << "TeskImportEngine::ImportMeldung failed, rolled back";
    return false;
}

QVector<bool> TeskImportEngine::mapTeamPlayers(const TeskImport* importer)
{
    const GemoDBList<Athlete>& imported = importer->athletes();
    QHash<int, int> newIds;
    for (int i = 0; i < imported.size() && i < m_athletes.size(); ++i) {
        const int importId = imported.at(i).id;
        const int newId = m_athletes.at(i).id;
        qDebug("TeskImportEngine::ImportMeldung map athlete %d --> %d", importId, newId);
        if (!newIds.contains(importId))
            newIds.insert(importId, newId);
    }

    // Each entry is looked up by the value it had in the file, once, so an
    // entry that already holds a database id is never mapped again.
    QVector<bool> complete(m_teams.size(), true);
    for (int t = 0; t < m_teams.size(); ++t) {
        TeskTeamData& team = m_teams[t];
        for (QList<int>* players : { &team.regulars, &team.substitutes }) {
            for (int& entry : *players) {
                const int newId = newIds.value(entry, 0);
                if (newId > 0)
                    entry = newId;
                else
                    complete[t] = false;
            }
        }
    }
    return complete;
}

void TeskImportEngine::keepOrChooseAgeClass(TeskDB* db, TeskTeamData& team) const
{
    const TeskTeam view(db, team);
    const QList<TeskDB::AgeClass> fitting = view.possibleAgeClasses(QDate::currentDate());
    if (fitting.isEmpty())
        return;
    for (const TeskDB::AgeClass& ageClass : fitting) {
        if (ageClass.id == team.ageClass)
            return; // the file's choice fits: it stays
    }
    team.ageClass = fitting.first().id;
}

bool TeskImportEngine::mergeTeams(const TeskImport* importer, TeskDB* db)
{
    if (m_teams.isEmpty()) {
        m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>keine Teams</b> gefunden") + QStringLiteral("<br>");
        return true;
    }
    const QVector<bool> complete = mapTeamPlayers(importer);

    GemoDBList<TeskTeamData> stored;
    db->getTeams(stored, nullptr);

    int newCount = 0;
    int identical = 0;
    int notStored = 0;
    int withoutPersons = 0;
    // Named in the report: the user learns which teams did not come in.
    QStringList notStoredNames;
    QStringList withoutPersonsNames;
    for (int t = 0; t < m_teams.size(); ++t) {
        TeskTeamData& team = m_teams[t];
        team.id = 0;
        if (!complete.at(t)) {
            // A player id 0 would store a team with an empty place.
            ++withoutPersons;
            withoutPersonsNames << team.name;
            continue;
        }

        const TeskTeamData* found = stored.findSame(team, false);
        if (!found && !m_silent)
            found = stored.findSimilar(team);
        if (found && found->id > 0) {
            ++identical;
            continue;
        }

        keepOrChooseAgeClass(db, team);
        if (!team.validate()) {
            incompleteTeam(db, team);
        } else if (!m_interactive) {
            if (db->insertTeam(team) <= 0) {
                team.id = 0;
                m_message = QCoreApplication::translate("AddressImportEngine", "Das Team <b>%1</b> konnte nicht gespeichert werden!<br>%2")
                                .arg(team.name.toHtmlEscaped(), db->lastError().toHtmlEscaped());
                return false;
            }
        } else {
            editTeam(db, team);
        }

        if (team.id > 0) {
            ++newCount;
        } else {
            team.id = 0;
            ++notStored;
            notStoredNames << team.name;
        }
    }
    m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>%1 neue</b> Teams übernommen<br><b>%2 identische</b> Teams ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    if (notStored != 0)
        m_report += QCoreApplication::translate("AddressImportEngine", "<b>%1 nicht gespeicherte</b> Teams ignoriert<br>").arg(notStored)
            + nameList(notStoredNames);
    if (withoutPersons != 0)
        m_report += QCoreApplication::translate("AddressImportEngine", "<b>%1 Teams</b> mit nicht gespeicherten Sportlern ignoriert<br>")
                        .arg(withoutPersons)
            + nameList(withoutPersonsNames);
    return true;
}

int TeskImportEngine::storedClubId(const TeskImport* importer, int importId) const
{
    if (importId == 0)
        return 0;
    const GemoDBList<Club>& imported = importer->clubs();
    for (int i = 0; i < imported.size() && i < m_clubs.size(); ++i) {
        if (imported.at(i).id != importId)
            continue;
        // A club passed over (no name) keeps its import id: no database id.
        const Club& merged = m_clubs.at(i);
        return !merged.name.isEmpty() && merged.id > 0 ? merged.id : 0;
    }
    return 0;
}

bool TeskImportEngine::mergeVenues(const TeskImport* importer, TeskDB* db)
{
    GemoDBList<TeskLocationData> venues = importer->venues();
    if (venues.isEmpty()) {
        m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>keine Spielstätten</b> gefunden") + QStringLiteral("<br>");
        return true;
    }
    GemoDBList<TeskLocationData> stored;
    db->getLocations(stored, nullptr);

    int newCount = 0;
    int identical = 0;
    int notStored = 0;
    QStringList notStoredNames;
    for (TeskLocationData& venue : venues) {
        venue.id = 0;
        const int clubId = storedClubId(importer, venue.club);
        if (clubId <= 0) {
            ++notStored;
            notStoredNames << venue.name;
            continue;
        }
        venue.setClub(clubId);

        TeskLocationData* found = stored.findSame(venue, false);
        if (!found && !m_silent)
            found = stored.findSimilar(venue);
        if (found && found->id > 0) {
            TeskLocationData completed = *found;
            if (completed.merge(venue, false, nullptr)) {
                if (!db->updateLocation(completed)) {
                    m_message = QCoreApplication::translate("AddressImportEngine", "Die Spielstätte <b>%1</b> konnte nicht gespeichert werden!<br>%2")
                                    .arg(completed.name.toHtmlEscaped(),
                                         db->lastError().toHtmlEscaped());
                    return false;
                }
                // A later venue of the file compares with what is stored now.
                *found = completed;
            }
            ++identical;
            continue;
        }

        if (!venue.validate()) {
            incompleteLocation(db, venue);
        } else if (!m_interactive) {
            if (db->insertLocation(venue) <= 0) {
                venue.id = 0;
                m_message = QCoreApplication::translate("AddressImportEngine", "Die Spielstätte <b>%1</b> konnte nicht gespeichert werden!<br>%2")
                                .arg(venue.name.toHtmlEscaped(), db->lastError().toHtmlEscaped());
                return false;
            }
        } else {
            editLocation(db, venue);
        }

        if (venue.id > 0) {
            ++newCount;
        } else {
            venue.id = 0;
            ++notStored;
            notStoredNames << venue.name;
        }
    }
    m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>%1 neue</b> Spielstätten übernommen<br><b>%2 identische</b> Spielstätten "
                   "ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    if (notStored != 0)
        m_report += QCoreApplication::translate("AddressImportEngine", "<b>%1 nicht gespeicherte</b> Spielstätten ignoriert<br>").arg(notStored)
            + nameList(notStoredNames);
    return true;
}

bool TeskImportEngine::importMasterData(AddressDB* db, int flags)
{
    TransactionGuard transaction(db);
    bool ok = AddressImportEngine::importMasterData(db, flags);
    if (ok && (flags & ImportLeagues) && !m_teams.isEmpty())
        ok = importLeagues(db);
    if (!ok)
        return false;
    if (!transaction.commit()) {
        m_message = db->lastError();
        return false;
    }
    return true;
}

bool TeskImportEngine::importLeagues(AddressDB* db)
{
    QStringList stored;
    Leagues::readNames(db, stored);

    TransactionGuard transaction(db);
    int newCount = 0;
    int identical = 0;
    // Each text once: two teams of one new class make one league.
    QSet<QString> handled;
    for (const TeskTeamData& team : qAsConst(m_teams)) {
        const QString text = team.teamClass;
        if (text.trimmed().isEmpty())
            continue;
        const QString key = text.toCaseFolded();
        if (handled.contains(key))
            continue;
        handled.insert(key);
        if (stored.contains(text, Qt::CaseInsensitive)) {
            ++identical;
            continue;
        }
        Leagues league;
        league.setLongName(text);
        if (db->insertNameIcon(league) <= 0) {
            m_message = db->lastError();
            return false;
        }
        ++newCount;
    }
    if (!transaction.commit()) {
        m_message = db->lastError();
        return false;
    }
    m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>%1 neue</b> Spielklassen übernommen<br><b>%2 identische</b> Spielklassen "
                   "ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    return true;
}

void TeskImportEngine::editTeam(TeskDB*, TeskTeamData& team)
{
    team.id = 0;
}

void TeskImportEngine::incompleteTeam(TeskDB* db, TeskTeamData& team)
{
    editTeam(db, team);
}

void TeskImportEngine::incompleteLocation(TeskDB* db, TeskLocationData& venue)
{
    editLocation(db, venue);
}

void TeskImportEngine::editLocation(TeskDB*, TeskLocationData& venue)
{
    venue.id = 0;
}
