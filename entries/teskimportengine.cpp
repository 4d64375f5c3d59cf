/*
 * Carries an entry's teams and venues into the database once the address engine has handled its
 * clubs and persons. ImportMeldung runs prepareMeldung, which reads the importer, maps team
 * players and venue clubs to the ids the address decisions produced, and settles an ImportDecision
 * per record with the hooks. storeMeldung then runs inside a TransactionGuard, turning pending
 * references into database ids and inserting or updating in list order. m_entryDecisions carries
 * decisions and report counts between the phases, and failMerge resets the pending state and
 * rewrites the report when a phase fails.
 */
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
    // With no importer the whole call goes to importAddresses, without the team and venue phases
    // or the guard below.
    if (!importer)
        return importAddresses(nullptr, db, silent);
    // Deciding happens before the guard is created, so the questions and editors never run inside
    // the transaction.
    if (!prepareMeldung(importer, db, silent))
        return false;

    // Everything or nothing: a merge stopped half-way would leave clubs and
    // persons without the teams that brought them, and the user could not
    // tell which part of the file is in.
    TransactionGuard transaction(db);
    // A guard that could not start a transaction ends the import before anything is written;
    // refusedMessage supplies the reason.
    if (!transaction.isActive())
        return failMerge(refusedMessage(db));
    if (!storeMeldung(db))
        return failMerge(m_message);
    // The database error text is HTML-escaped because the message ends up in the HTML report.
    if (!transaction.commit())
        return failMerge(db->lastError().toHtmlEscaped());
    return true;
}

bool TeskImportEngine::prepareMeldung(TeskImport* importer, TeskDB* db, bool silent)
{
    // m_teams is public and holds the last merge's result, so both lists and the decisions are
    // reset before a new merge reads anything.
    m_teams.clear();
    m_venues.clear();
    m_entryDecisions = EntryDecisions();
    if (!importer)
        return importAddresses(nullptr, db, silent);
    if (!readAddresses(importer, silent))
        return failMerge(m_message);
    m_teams = importer->teams();
    m_venues = importer->venues();
    // Addresses are decided first: mapTeamPlayers and storedClubId read the ids the address
    // decisions leave in m_athletes and m_clubs. The && skips every later phase once one fails.
    if (!decideAddresses(db) || !decideTeams(importer, db) || !decideVenues(importer, db))
        return failMerge(m_message);
    return true;
}

bool TeskImportEngine::storeMeldung(TeskDB* db)
{
    // Addresses are stored first because personIdOf and clubIdOf, used while preparing teams and
    // venues, turn pending references into the ids those inserts produce; the first failing step
    // ends the chain.
    return storeAddresses(db) && storeTeams(db) && storeVenues(db);
}

bool TeskImportEngine::failMerge(const QString& message)
{
    // The guard of the caller rolls back on return.
    m_message = message;
    // Pending references point at inserts that were rolled back, so team players still holding one
    // are set to 0 and a caller reading the public m_teams sees no reference to a person that was
    // never stored.
    forgetPendingIds();
    for (TeskTeamData& team : m_teams)
        for (QList<int>* players : { &team.regulars, &team.substitutes })
            for (int& entry : *players)
                if (importref::isPending(entry))
                    entry = 0;
    // The counts of the store phase were rolled back with it: the report
    // takes nothing as taken over and says why.
    m_report = QStringLiteral("<html>")
        + (storedBeforeMerge()
               ? QCoreApplication::translate("AddressImportEngine", "<br><b>Der Import wurde abgebrochen</b>, nur die in den Editoren schon gespeicherten Daten bleiben erhalten.<br>")
               : QCoreApplication::translate("AddressImportEngine", "<br><b>Der Import wurde abgebrochen</b>, die Datenbank ist unverändert.<br>"));
    if (!message.isEmpty())
        m_report += message + QStringLiteral("<br>");
    qDebug() << "TeskImportEngine::ImportMeldung failed, rolled back";
    return false;
}

QVector<bool> TeskImportEngine::mapTeamPlayers(const TeskImport* importer)
{
    // The importer's athletes and m_athletes are paired by position, so both must be in the same
    // order; the loop stops at the shorter list.
    const GemoDBList<Athlete>& imported = importer->athletes();
    QHash<int, int> newIds;
    for (int i = 0; i < imported.size() && i < m_athletes.size(); ++i) {
        const int importId = imported.at(i).id;
        const int newId = m_athletes.at(i).id;
        qDebug("TeskImportEngine::ImportMeldung map athlete %d --> %d", importId, newId);
        // When two imported persons share an import id, the first one's mapping is kept.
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
                // An import id missing from the map yields 0. Only a database id or a pending
                // reference replaces the entry; otherwise the file's value stays and the team is
                // marked incomplete. Example: with -1 mapped to 17 and -3 unmapped, players {-1,
                // -3} become {17, -3} and the team counts as incomplete.
                const int newId = newIds.value(entry, 0);
                if (newId > 0 || importref::isPending(newId))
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
    // The players the store phase inserts are not in the database yet:
    // their ages come from the file.
    QList<int> ages;
    for (const QList<int>* players : { &team.regulars, &team.substitutes }) {
        for (int entry : *players) {
            // A pending reference gives an index into m_athletes; an index past its end
            // contributes no age.
            if (importref::isPending(entry)) {
                const int index = importref::indexOf(entry);
                if (index < m_athletes.size())
                    ages << m_athletes.at(index).ageInYearOf(QDate::currentDate());
                continue;
            }
            // A stored player the database cannot return is left out of the ages as well.
            Athlete athlete;
            if (db->getAthlete(athlete, entry))
                ages << athlete.ageInYearOf(QDate::currentDate());
        }
    }
    // Ages are taken for the current year, then matched against the classes of the team's
    // discipline.
    const QList<TeskDB::AgeClass> fitting = TeskTeam::fittingAgeClasses(team.discipline, ages);
    // With no fitting class the file's age class stays as it is, and validation judges it.
    if (fitting.isEmpty())
        return;
    for (const TeskDB::AgeClass& ageClass : fitting) {
        if (ageClass.id == team.ageClass)
            return; // the file's choice fits: it stays
    }
    // A class the players do not fit is replaced by the first fitting one.
    team.ageClass = fitting.first().id;
}

QString TeskImportEngine::playerName(TeskDB* db, int entry) const
{
    // A pending player exists only in m_athletes, so its name comes from there; an index out of
    // range gives an empty name.
    if (importref::isPending(entry)) {
        const int index = importref::indexOf(entry);
        return index < m_athletes.size() ? m_athletes.at(index).displayName() : QString();
    }
    Athlete athlete;
    // Non-pending entries of 0 or below are import ids no person was mapped to, and are not looked
    // up.
    return entry > 0 && db->getAthlete(athlete, entry) ? athlete.displayName() : QString();
}

QString TeskImportEngine::incompleteTeamText(TeskDB* db, const TeskTeamData& team, int position) const
{
    // validate() runs on a copy because the team is const here; the copy's errorFlags drive most
    // of the faults listed.
    TeskTeamData check = team;
    check.validate();
    const int flags = check.errorFlags;
    QStringList faults;
    if (flags & TeamDataBase::NameMissing)
        faults << QCoreApplication::translate("AddressImportEngine", "kein Name");
    // A discipline counts as known when its minimum player count is above 0; without that, the age
    // class and player limits are not judged.
    const bool disciplineKnown = TeskDB::minPlayers(team.discipline) > 0;
    if (!disciplineKnown)
        faults << QCoreApplication::translate("AddressImportEngine", "unbekannte Disziplin");
    else if (flags & TeamDataBase::AgeClassMissing)
        faults << QCoreApplication::translate("AddressImportEngine", "keine Altersklasse");
    // The player counts are judged whatever else is missing: the team's
    // check stops before them.
    const int players = team.regulars.size();
    // Only the first player fault that applies is named. Example: with check.minPlayers() at 4 and
    // two regulars it reads "zu wenige Spieler (2 statt 4)".
    if (players == 0) {
        faults << QCoreApplication::translate("AddressImportEngine", "keine Spieler");
    } else if (disciplineKnown && players < check.minPlayers()) {
        faults << QCoreApplication::translate("AddressImportEngine", "zu wenige Spieler (%1 statt %2)")
                      .arg(players)
                      .arg(check.minPlayers());
    } else if (disciplineKnown && players > check.maxPlayers()) {
        faults << QCoreApplication::translate("AddressImportEngine", "zu viele Spieler (%1 statt höchstens %2)")
                      .arg(players)
                      .arg(check.maxPlayers());
    } else if (flags & TeamDataBase::RegularsInvalid) {
        faults << QCoreApplication::translate("AddressImportEngine", "ein Spieler ist doppelt genannt");
    }
    // Substitutes are judged apart from the regulars: invalid flags or more than maxSubstitutes()
    // give one shared fault.
    if ((flags & TeamDataBase::SubstitutesInvalid) || team.substitutes.size() > check.maxSubstitutes())
        faults << QCoreApplication::translate("AddressImportEngine",
                                              "Ersatzspieler doppelt, zu viele oder auch Stammspieler");

    const QString name = teamLabel(db, team, position);
    return faults.isEmpty() ? name : name + QStringLiteral(": ") + faults.join(QStringLiteral(", "));
}

QString TeskImportEngine::teamLabel(TeskDB* db, const TeskTeamData& team, int position) const
{
    if (!team.name.isEmpty())
        return team.name;
    // Without a name its players tell the user which team it is.
    QStringList names;
    // Regulars come before substitutes; entries without a name, such as unmapped import ids, are
    // skipped.
    for (int entry : team.regulars + team.substitutes) {
        const QString player = playerName(db, entry);
        if (!player.isEmpty())
            names << player;
    }
    if (!names.isEmpty())
        return QCoreApplication::translate("AddressImportEngine", "Team ohne Namen (%1)")
            .arg(names.join(QStringLiteral(", ")));
    // Nothing of its own tells two such teams apart: their place does.
    if (TeskDB::minPlayers(team.discipline) > 0)
        return QCoreApplication::translate("AddressImportEngine", "Team ohne Namen (%1. Team der Meldung, %2)")
            .arg(position + 1)
            .arg(db->disciplineName(team.discipline));
    // Reached for a team with no name, no named player and an unknown discipline; position 0 reads
    // as the first team.
    return QCoreApplication::translate("AddressImportEngine", "Team ohne Namen (%1. Team der Meldung)").arg(position + 1);
}

bool TeskImportEngine::storePlayersNow(TeskDB* db, TeskTeamData& team)
{
    for (QList<int>* players : { &team.regulars, &team.substitutes }) {
        for (int& entry : *players) {
            if (!importref::isPending(entry))
                continue;
            const int index = importref::indexOf(entry);
            // The person at that index is stored ahead of the store phase, and the entry then
            // takes the id m_athletes holds for it, so the editor sees a stored player.
            if (!storePersonNow(db, index))
                return false;
            entry = m_athletes.at(index).id;
        }
    }
    return true;
}

template <class Record, class StoreReferences>
bool TeskImportEngine::decideNew(TeskDB* db, Record& record, bool valid, const QString& shown,
                                 StoreReferences storeReferences,
                                 void (TeskImportEngine::*incomplete)(TeskDB*, Record&),
                                 void (TeskImportEngine::*edit)(TeskDB*, Record&), ImportDecision& decision,
                                 QStringList& notStored)
{
    // A valid record goes to an editor only in interactive mode; otherwise the store phase inserts
    // it.
    if (valid && !m_interactive) {
        decision = { ImportDecision::Insert, 0 };
        return true;
    }
    // The editor stores the record: what it refers to must be stored.
    if (hooksStore() && !storeReferences())
        return false;
    // An invalid record goes to the incomplete hook; validate() runs on the record itself so the
    // hook gets its error flags, which for a venue were first judged on a probe.
    if (!valid) {
        record.validate();
        (this->*incomplete)(db, record);
    } else {
        (this->*edit)(db, record);
    }

    // Only an id above 0 counts as stored by the hook; it also marks the merge as having stored
    // early, which picks failMerge's report text.
    if (record.id > 0) {
        decision = { ImportDecision::Stored, record.id };
        m_decisions.storedBeforeMerge = true;
    } else {
        // Any other id is reset to 0 so that a value a hook left cannot pass as a database id; the
        // record becomes Faulty and is listed under the shown text.
        record.id = 0;
        decision = { ImportDecision::Faulty, 0 };
        notStored << shown;
    }
    return true;
}

template <class Record, class DecideOne>
bool TeskImportEngine::decideEach(TeskDB* db, GemoDBList<Record>& records, QVector<ImportDecision>& decisions,
                                  bool (TeskDB::*readStored)(GemoDBList<Record>&, const Record*),
                                  DecideOne decideOne)
{
    // Every record starts with a default decision, so decisions has one entry per record even when
    // the loop stops early.
    decisions.fill(ImportDecision(), records.size());
    if (records.isEmpty())
        return true;
    // Read once: the records this run stores are not compared with.
    GemoDBList<Record> stored;
    (db->*readStored)(stored, nullptr);
    for (int i = 0; i < records.size(); ++i) {
        // The file's id is cleared so that afterwards an id above 0 can only come from a hook that
        // stored the record.
        records[i].id = 0;
        if (!decideOne(i, records[i], decisions[i], stored))
            return false;
    }
    return true;
}

bool TeskImportEngine::decideTeams(const TeskImport* importer, TeskDB* db)
{
    // mapTeamPlayers runs only when there are teams; with none, decideEach returns before complete
    // is indexed.
    const QVector<bool> complete = m_teams.isEmpty() ? QVector<bool>() : mapTeamPlayers(importer);
    const auto decideTeam = [this, db, &complete](int t, TeskTeamData& team, ImportDecision& decision,
                                                  GemoDBList<TeskTeamData>& stored) {
        if (!complete.at(t)) {
            // A player id 0 would store a team with an empty place.
            decision = { ImportDecision::Faulty, 0 };
            m_entryDecisions.teamsWithoutPersons << teamLabel(db, team, t);
            return true;
        }
        const TeskTeamData* found = stored.find(team, !m_silent);
        // Only a stored team with a database id counts as a match; it is referenced by that id and
        // not inserted.
        if (found && found->id > 0) {
            decision = { ImportDecision::Known, found->id };
            ++m_entryDecisions.teamsIdentical;
            return true;
        }
        // The age class is settled before validation, so validation judges the class chosen for
        // the players' ages.
        keepOrChooseAgeClass(db, team);
        const bool valid = team.validate();
        // Said as the file has it, before an editor changes the record.
        const QString shown = valid ? team.name : incompleteTeamText(db, team, t);
        // Where the hooks store, the team's pending players are stored first, so the editor's team
        // names stored persons.
        return decideNew(db, team, valid, shown, [this, db, &team] { return storePlayersNow(db, team); },
                         &TeskImportEngine::incompleteTeam, &TeskImportEngine::editTeam, decision,
                         m_entryDecisions.teamsNotStored);
    };
    return decideEach(db, m_teams, m_entryDecisions.teams, &TeskDB::getTeams, decideTeam);
}

template <class Record, class Prepare>
bool TeskImportEngine::storeNew(TeskDB* db, GemoDBList<Record>& records, const QVector<ImportDecision>& decisions,
                                Prepare prepare, int (TeskDB::*insert)(Record&), const QString& failure,
                                int* newCount)
{
    *newCount = 0;
    for (int i = 0; i < records.size(); ++i) {
        Record& record = records[i];
        // prepare runs for every record whatever its decision, so player mapping and venue updates
        // also reach known records.
        if (!prepare(i, record))
            return false;
        const ImportDecision::Action action = decisions.at(i).action;
        // Only Insert records are written here. A failed insert resets the id and stops the loop,
        // leaving the rollback to the caller.
        if (action == ImportDecision::Insert && (db->*insert)(record) <= 0) {
            record.id = 0;
            m_message = failure.arg(record.name.toHtmlEscaped(), db->lastError().toHtmlEscaped());
            return false;
        }
        // Records an editor stored count as new too. Example: decisions Insert, Known, Stored,
        // Faulty give newCount 2.
        if (action == ImportDecision::Insert || action == ImportDecision::Stored)
            ++*newCount;
    }
    return true;
}

bool TeskImportEngine::storeTeams(TeskDB* db)
{
    if (m_teams.isEmpty()) {
        m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>keine Teams</b> gefunden") + QStringLiteral("<br>");
        return true;
    }
    // Every team's player entries go through personIdOf, whatever the team's decision.
    const auto mapPlayers = [this](int, TeskTeamData& team) {
        for (QList<int>* players : { &team.regulars, &team.substitutes })
            for (int& entry : *players)
                entry = personIdOf(entry);
        return true;
    };
    int newCount = 0;
    if (!storeNew(db, m_teams, m_entryDecisions.teams, mapPlayers, &TeskDB::insertTeam,
                  QCoreApplication::translate("AddressImportEngine", "Das Team <b>%1</b> konnte nicht gespeichert werden!<br>%2"),
                  &newCount))
        return false;
    const QStringList& notStored = m_entryDecisions.teamsNotStored;
    const QStringList& withoutPersons = m_entryDecisions.teamsWithoutPersons;
    m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>%1 neue</b> Teams übernommen<br><b>%2 identische</b> Teams ignoriert<br>")
                    .arg(newCount)
                    .arg(m_entryDecisions.teamsIdentical);
    // Teams left unstored by an editor or as incomplete, and teams naming an unstored person, are
    // reported in separate lists.
    if (!notStored.isEmpty())
        m_report += QCoreApplication::translate("AddressImportEngine", "<b>%1 nicht gespeicherte</b> Teams ignoriert<br>").arg(notStored.size())
            + nameList(notStored);
    if (!withoutPersons.isEmpty())
        m_report += QCoreApplication::translate("AddressImportEngine", "<b>%1 Teams</b> mit nicht gespeicherten Sportlern ignoriert<br>")
                        .arg(withoutPersons.size())
            + nameList(withoutPersons);
    return true;
}

int TeskImportEngine::storedClubId(const TeskImport* importer, int importId) const
{
    // 0 stands for a venue without a club and maps to no club.
    if (importId == 0)
        return 0;
    const GemoDBList<Club>& imported = importer->clubs();
    // The importer's clubs and m_clubs are paired by position, as the athletes are in
    // mapTeamPlayers.
    for (int i = 0; i < imported.size() && i < m_clubs.size(); ++i) {
        if (imported.at(i).id != importId)
            continue;
        // A club passed over (no name) keeps its import id: no database id.
        const Club& merged = m_clubs.at(i);
        return !merged.name.isEmpty() && (merged.id > 0 || importref::isPending(merged.id)) ? merged.id : 0;
    }
    // An import id that no imported club carries also gives 0.
    return 0;
}

bool TeskImportEngine::decideVenues(const TeskImport* importer, TeskDB* db)
{
    const auto decideVenue = [this, db, importer](int v, TeskLocationData& venue, ImportDecision& decision,
                                                  GemoDBList<TeskLocationData>& stored) {
        // A venue whose club maps to neither a database id nor a pending reference cannot be
        // stored and is listed under its name.
        const int clubId = storedClubId(importer, venue.club);
        if (clubId == 0) {
            decision = { ImportDecision::Faulty, 0 };
            m_entryDecisions.venuesNotStored << venue.name;
            return true;
        }
        // The club is set before the search so that stored venues are compared by their database
        // club id.
        venue.setClub(clubId);
        TeskLocationData* found = stored.find(venue, !m_silent);
        if (found && found->id > 0) {
            TeskLocationData completed = *found;
            // The copy takes only fields the stored venue lacks; when anything changed, the update
            // is kept for the store phase under this venue's position.
            if (completed.merge(venue, false, nullptr)) {
                m_entryDecisions.venueUpdates.insert(v, completed);
                // A later venue of the file compares with what is stored then.
                *found = completed;
            }
            decision = { ImportDecision::Known, found->id };
            ++m_entryDecisions.venuesIdentical;
            return true;
        }
        // A club the store phase inserts counts as given.
        TeskLocationData probe = venue;
        if (importref::isPending(probe.club))
            probe.club = 1;
        const bool valid = probe.validate();
        // Where the hooks store, the venue's club is stored first so that the editor's venue
        // refers to a stored club.
        return decideNew(db, venue, valid, venue.name, [this, db, &venue] { return storeClubOf(db, venue.club); },
                         &TeskImportEngine::incompleteLocation, &TeskImportEngine::editLocation, decision,
                         m_entryDecisions.venuesNotStored);
    };
    return decideEach(db, m_venues, m_entryDecisions.venues, &TeskDB::getLocations, decideVenue);
}

bool TeskImportEngine::storeVenues(TeskDB* db)
{
    if (m_venues.isEmpty()) {
        m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>keine Spielstätten</b> gefunden") + QStringLiteral("<br>");
        return true;
    }
    const QString failure =
        QCoreApplication::translate("AddressImportEngine", "Die Spielstätte <b>%1</b> konnte nicht gespeichert werden!<br>%2");
    // A stored venue the file completes is written back; a new one names
    // its club by the club's database id.
    const auto prepare = [this, db, &failure](int v, TeskLocationData& venue) {
        // A new venue's pending club reference becomes the database id the club insert produced.
        const ImportDecision::Action action = m_entryDecisions.venues.at(v).action;
        if (action == ImportDecision::Insert)
            venue.setClub(clubIdOf(venue.club));
        // A known venue with recorded completions is written back inside the transaction; a failed
        // update ends the store with the venue's name and the database reason.
        if (action != ImportDecision::Known || !m_entryDecisions.venueUpdates.contains(v))
            return true;
        TeskLocationData completed = m_entryDecisions.venueUpdates.value(v);
        if (db->updateLocation(completed))
            return true;
        m_message = failure.arg(completed.name.toHtmlEscaped(), db->lastError().toHtmlEscaped());
        return false;
    };
    int newCount = 0;
    if (!storeNew(db, m_venues, m_entryDecisions.venues, prepare, &TeskDB::insertLocation, failure, &newCount))
        return false;
    const QStringList& notStored = m_entryDecisions.venuesNotStored;
    m_report += QCoreApplication::translate("AddressImportEngine", "<br><b>%1 neue</b> Spielstätten übernommen<br><b>%2 identische</b> Spielstätten "
                   "ignoriert<br>")
                    .arg(newCount)
                    .arg(m_entryDecisions.venuesIdentical);
    if (!notStored.isEmpty())
        m_report += QCoreApplication::translate("AddressImportEngine", "<b>%1 nicht gespeicherte</b> Spielstätten ignoriert<br>").arg(notStored.size())
            + nameList(notStored);
    return true;
}

bool TeskImportEngine::importMasterData(AddressDB* db, int flags)
{
    // Nations, federations and leagues are committed together; returning before the commit leaves
    // them to the guard.
    TransactionGuard transaction(db);
    bool ok = AddressImportEngine::importMasterData(db, flags);
    // Leagues come from the class texts of m_teams, so they need an earlier merge; with no teams
    // none are added.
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
    // Stored names are read once, before the loop; leagues this loop inserts are caught by handled
    // instead.
    Leagues::readNames(db, stored);

    TransactionGuard transaction(db);
    int newCount = 0;
    int identical = 0;
    // Each text once: two teams of one new class make one league.
    QSet<QString> handled;
    for (const TeskTeamData& team : qAsConst(m_teams)) {
        const QString text = team.teamClass;
        // A text of only whitespace names no league.
        if (text.trimmed().isEmpty())
            continue;
        // Case-folding makes handled ignore case like the stored-name check, so "Kreisliga" and
        // "KREISLIGA" give one league.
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
        // A failed insert ends the loop with the database error in m_message.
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
    // Id 0 tells decideNew that nothing was stored, so the team becomes Faulty and is listed as
    // not stored.
    team.id = 0;
}

void TeskImportEngine::incompleteTeam(TeskDB* db, TeskTeamData& team)
{
    // Handing over to editTeam lets an override of editTeam alone cover incomplete teams too.
    editTeam(db, team);
}

void TeskImportEngine::incompleteLocation(TeskDB* db, TeskLocationData& venue)
{
    // Handing over to editLocation lets one override cover both new and incomplete venues.
    editLocation(db, venue);
}

void TeskImportEngine::editLocation(TeskDB*, TeskLocationData& venue)
{
    // As with teams, id 0 leaves the venue unstored and listed under its name.
    venue.id = 0;
}
