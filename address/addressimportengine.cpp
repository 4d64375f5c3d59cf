/*
 * Each club and person keeps one decision at the same index in m_decisions, so the lists and the
 * decisions stay aligned for the whole run. Records to be inserted later get a pending reference
 * built from their list index, and persons point at their club by such a reference until a
 * database id exists. The store phase walks the decisions in list order and stops at the first
 * failure. forgetPendingIds then clears every reference that was never resolved.
 */
#include "address/addressimportengine.h"

#include "address/addressimport.h"
#include "db/uciid.h"
#include "db/addressdb.h"
#include "db/federations.h"
#include "db/nations.h"
#include "db/textformat.h"
#include "db/transactionguard.h"
#include "db/userprompt.h"

#include <QDebug>
#include <QVector>

#include <algorithm>

// The debug lines name ids and counts only: an import carries the names and
// birth dates of many people, which do not belong in a log.

AddressImportEngine::AddressImportEngine(QObject* parent)
    : QObject(parent)
{
}

AddressImportEngine::~AddressImportEngine() = default;

bool AddressImportEngine::importAddresses(AddressImport* importer, AddressDB* db, bool silent)
{
    if (!readAddresses(importer, silent))
        return false;
    // Each record is stored on its own, as far as the decisions reach: the
    // clubs and persons before a failure stay stored.
    const bool decided = decideAddresses(db);
    // storeAddresses is called before decided is tested, so the records settled before a failed
    // decision are still written; the Failed decision ends the store walk at that record.
    return storeAddresses(db) && decided;
}

bool AddressImportEngine::readAddresses(AddressImport* importer, bool silent)
{
    // A missing importer returns here before the lists are cleared, so m_clubs and m_athletes
    // still hold the previous run.
    if (!importer) {
        m_message = tr("Das Format wird nicht unterstützt!");
        return false;
    }
    m_silent = silent;
    m_clubs.clear();
    m_athletes.clear();
    m_decisions.clear();
    m_message.clear();
    m_report = QStringLiteral("<html>");

    // On failure m_message, cleared just above, receives only this run's reason, and the lists and
    // decisions stay empty.
    if (!importer->import()) {
        m_message += importer->errorText();
        qDebug() << "AddressImportEngine: import failed";
        return false;
    }
    m_clubs = importer->clubs();
    m_athletes = importer->athletes();
    for (const Club& club : qAsConst(m_clubs))
        qDebug() << "imported club" << club.id;
    for (const Athlete& athlete : qAsConst(m_athletes))
        qDebug() << "imported person" << athlete.id << "club" << athlete.clubId;

    // Club nations are copied from the persons before prepareClubs simplifies them, so a copied
    // nation is simplified as well.
    fillClubNations();
    prepareClubs();
    // One default decision per record; a club that decideClubs skips for its empty name keeps this
    // default.
    m_decisions.clubs.fill(ImportDecision(), m_clubs.size());
    m_decisions.persons.fill(ImportDecision(), m_athletes.size());
    return true;
}

bool AddressImportEngine::decideAddresses(AddressDB* db)
{
    // Persons are decided only after every club is settled, because deciding a club rewrites its
    // persons' club ids.
    return decideClubs(db) && decidePersons(db);
}

bool AddressImportEngine::storeAddresses(AddressDB* db)
{
    if (storeClubs(db) && storePersons(db))
        return true;
    // Runs only after a failed store; a failed decide with a successful store keeps the pending
    // ids.
    forgetPendingIds();
    return false;
}

void AddressImportEngine::forgetPendingIds()
{
    // Records that were stored keep their database ids; only references still pending become 0.
    for (Club& club : m_clubs)
        if (importref::isPending(club.id))
            club.id = 0;
    for (Athlete& athlete : m_athletes) {
        if (importref::isPending(athlete.id))
            athlete.id = 0;
        if (importref::isPending(athlete.clubId))
            athlete.clubId = 0;
    }
}

QString AddressImportEngine::refusedMessage(AddressDB* db)
{
    return tr("Die Datenbank kann nicht geändert werden:<br>%1").arg(db->lastError().toHtmlEscaped());
}

void AddressImportEngine::fillClubNations()
{
    // A club without a nation takes the nation of the first person in list order that refers to it
    // by the importer's club id and has one.
    for (Club& club : m_clubs) {
        if (!club.nation.isEmpty())
            continue;
        for (const Athlete& athlete : qAsConst(m_athletes)) {
            if (athlete.clubId == club.id && !athlete.nation.isEmpty()) {
                club.nation = athlete.nation;
                break;
            }
        }
    }
}

void AddressImportEngine::prepareClubs()
{
    // With no persons at all every club is kept, so an import of clubs alone loses nothing.
    const bool dropUnreferenced = m_onlyClubsWithAthletes && !m_athletes.isEmpty();
    for (Club& club : m_clubs) {
        if (dropUnreferenced) {
            const bool referenced =
                std::any_of(m_athletes.cbegin(), m_athletes.cend(),
                            [&club](const Athlete& athlete) { return athlete.clubId == club.id; });
            if (!referenced) {
                // The club stays in the list so indices match the decisions; its empty name makes
                // decideClubs skip it.
                club.name.clear();
                continue;
            }
        }
        club.federation = club.federation.simplified();
        club.nation = club.nation.simplified();
        club.number = club.number.simplified();
    }
}

bool AddressImportEngine::decideClubs(AddressDB* db)
{
    GemoDBList<Club> stored;
    // All stored clubs are read once and searched in memory for each imported club.
    db->getVereine(stored, nullptr, 0);

    // The club ids the persons had when the lists were copied; a person is
    // moved to a new club id at most once, so import ids and database ids
    // may overlap without mixing the clubs' persons.
    QVector<int> importedClubIds;
    importedClubIds.reserve(m_athletes.size());
    for (const Athlete& athlete : qAsConst(m_athletes))
        importedClubIds.append(athlete.clubId);
    QVector<bool> remapped(m_athletes.size(), false);

    for (int c = 0; c < m_clubs.size(); ++c) {
        Club& club = m_clubs[c];
        ImportDecision& decision = m_decisions.clubs[c];
        if (club.name.isEmpty())
            continue;
        const int oldId = club.id;
        // The importer's id is kept in oldId for remapping the persons; the club carries 0 until
        // it is settled.
        club.id = 0;

        const Club* found = stored.findSame(club, false);
        // In a silent run only an exact match maps a club onto a stored one.
        if (!found && !m_silent)
            found = stored.findSimilar(club);

        if (found && found->id > 0) {
            Club update;
            // Accepted changes are only collected here and written by storeClubs after all clubs
            // are stored.
            if (m_checkClubChanges && askClubChanges(found->id, club, db, &update))
                m_decisions.clubUpdates.append(update);
            qDebug("Verein in DB, mapping %d -> %d", oldId, found->id);
            decision = { ImportDecision::Known, found->id };
            club.id = found->id;
        } else if (!m_interactive) {
            decision = { ImportDecision::Insert, 0 };
            // The pending reference encodes index c; storeClubOf and clubIdOf turn it back into
            // m_clubs[c].
            club.id = importref::pending(c);
        } else {
            // The base hook does nothing, so an interactive run of this class ends at the first
            // club not found in the database.
            editVerein(db, club);
            if (club.id <= 0) {
                club.id = 0;
                decision = { ImportDecision::Failed, 0 };
                m_message = tr("Der Verein <b>%1</b> konnte nicht gespeichert werden!")
                                .arg(club.name.toHtmlEscaped());
                // Clubs after this one keep their default decision and are not stored.
                return false;
            }
            decision = { ImportDecision::Stored, club.id };
            m_decisions.storedBeforeMerge = true;
        }

        for (int i = 0; i < m_athletes.size(); ++i) {
            // Example: a person with club id -2 follows the club whose old id is -2 to database id
            // 17; a later club with old id 17 leaves that person alone because remapped is set.
            if (!remapped[i] && importedClubIds[i] == oldId) {
                m_athletes[i].clubId = club.id;
                remapped[i] = true;
            }
        }
    }
    return true;
}

bool AddressImportEngine::decidePersons(AddressDB* db)
{
    GemoDBList<Athlete> stored;
    // All stored persons are read once, as for the clubs.
    db->getPersons(stored, nullptr, 0);

    // The persons stored as the file has them share one warning for the
    // whole list, not one box per person.
    QStringList withoutUciId;
    for (int i = 0; i < m_athletes.size(); ++i) {
        Athlete& athlete = m_athletes[i];
        ImportDecision& decision = m_decisions.persons[i];
        const int oldId = athlete.id;
        athlete.id = 0;

        const Athlete* found = stored.findSame(athlete, false);
        // A person without any name would be "similar" to every club-mate
        // of its age: nothing to ask about.
        if (!found && !m_silent && !athlete.displayName().isEmpty())
            found = stored.findSimilar(athlete);

        if (found && found->id > 0) {
            qDebug("Sportler in DB, mapping %d -> %d", oldId, found->id);
            decision = { ImportDecision::Known, found->id };
            athlete.id = found->id;
            continue;
        }

        // A person whose only fault is the UCI-ID is still inserted; it is only collected for the
        // single warning below.
        if (!m_interactive && (athlete.validate() || athlete.errorFlags == Person::UciIdInvalid)) {
            // quiet is true so that no box opens per person.
            if (!AddressImport::checkUciId(athlete, true))
                withoutUciId << athlete.displayName();
            decision = { ImportDecision::Insert, 0 };
            athlete.id = importref::pending(i);
            continue;
        }
        // The hooks' editors store the person: its club must be stored.
        if (hooksStore() && !storeClubOf(db, athlete.clubId)) {
            decision = { ImportDecision::Failed, 0 };
            return false;
        }
        // Warned on the file's value before the hook's editor opens: the
        // user can mend the UCI-ID there, and is not told afterwards about
        // a value already mended.
        AddressImport::checkUciId(athlete, m_silent);
        // Reached without interaction only by a person that failed validation for another reason
        // than the UCI-ID.
        if (!m_interactive) {
            qDebug("!sportler.isValid() 0x%x", unsigned(athlete.errorFlags));
            incompleteSportler(db, athlete);
        } else {
            editSportler(db, athlete);
        }

        // A hook that stored the person has left a database id in it.
        if (athlete.id > 0) {
            qDebug("map Sportler %d -> %d", oldId, athlete.id);
            decision = { ImportDecision::Stored, athlete.id };
            m_decisions.storedBeforeMerge = true;
            continue;
        }
        athlete.id = 0;
        // With m_skipFaultyAthletes the person is left out and named in the report; otherwise the
        // whole import stops.
        if (m_skipFaultyAthletes) {
            decision = { ImportDecision::Faulty, 0 };
            continue;
        }
        // The caller shows the reason; without it the user would only learn
        // that the import stopped.
        decision = { ImportDecision::Failed, 0 };
        m_message = tr("Der Sportler <b>%1</b> konnte nicht gespeichert werden!")
                        .arg(personLabel(athlete).toHtmlEscaped());
        return false;
    }
    if (!m_silent)
        AddressImport::warnUciIds(withoutUciId);
    return true;
}

bool AddressImportEngine::storeClubNow(AddressDB* db, int index)
{
    if (index < 0 || index >= m_clubs.size())
        return false;
    ImportDecision& decision = m_decisions.clubs[index];
    // A club that is Known or Stored counts as stored only when it already carries a database id.
    if (decision.action != ImportDecision::Insert)
        return m_clubs.at(index).id > 0;
    Club& club = m_clubs[index];
    Club record = club;
    // The copy is inserted with id 0 so the club keeps its pending id unless the insert succeeds.
    record.id = 0;
    const int newId = db->insertVerein(record);
    if (newId <= 0) {
        m_message = clubStoreFailure(club, db);
        return false;
    }
    qDebug("map Verein %d -> %d (before the merge)", index, newId);
    club.id = newId;
    // Marked Stored, so storeClubs counts it as new instead of inserting it a second time.
    decision = { ImportDecision::Stored, newId };
    m_decisions.storedBeforeMerge = true;
    return true;
}

bool AddressImportEngine::storeClubOf(AddressDB* db, int& clubReference)
{
    if (!importref::isPending(clubReference))
        return true;
    const int index = importref::indexOf(clubReference);
    if (!storeClubNow(db, index))
        return false;
    // The caller's reference now holds the database id, not the pending reference.
    clubReference = m_clubs.at(index).id;
    return true;
}

bool AddressImportEngine::storePersonNow(AddressDB* db, int index)
{
    if (index < 0 || index >= m_athletes.size())
        return false;
    ImportDecision& decision = m_decisions.persons[index];
    Athlete& athlete = m_athletes[index];
    if (decision.action != ImportDecision::Insert)
        return athlete.id > 0;
    // The person's club is stored first so the person is inserted with a real club id.
    if (!storeClubOf(db, athlete.clubId))
        return false;
    athlete.id = 0;
    // insertAthlete leaves the new id in athlete; a value of 0 or less means the database refused
    // it.
    db->insertAthlete(athlete);
    if (athlete.id <= 0) {
        // The pending id is restored so clubIdOf and personIdOf can still resolve this index
        // later.
        athlete.id = importref::pending(index);
        m_message = personStoreFailure(athlete, db);
        return false;
    }
    qDebug("map Sportler %d -> %d (before the merge)", index, athlete.id);
    decision = { ImportDecision::Stored, athlete.id };
    m_decisions.storedBeforeMerge = true;
    return true;
}

int AddressImportEngine::clubIdOf(int reference) const
{
    if (!importref::isPending(reference))
        return reference;
    const int index = importref::indexOf(reference);
    // A pending reference whose club was never stored yields 0, not the pending value.
    return index < m_clubs.size() && m_clubs.at(index).id > 0 ? m_clubs.at(index).id : 0;
}

int AddressImportEngine::personIdOf(int reference) const
{
    if (!importref::isPending(reference))
        return reference;
    const int index = importref::indexOf(reference);
    return index < m_athletes.size() && m_athletes.at(index).id > 0 ? m_athletes.at(index).id : 0;
}

bool AddressImportEngine::storeClubs(AddressDB* db)
{
    int newCount = 0;
    int identical = 0;
    bool ok = true;
    // break only leaves the switch; ok in the loop condition is what ends the walk after a
    // failure.
    for (int c = 0; c < m_clubs.size() && ok; ++c) {
        Club& club = m_clubs[c];
        switch (m_decisions.clubs.at(c).action) {
        case ImportDecision::Known:
            ++identical;
            break;
        case ImportDecision::Stored:
            ++newCount;
            break;
        case ImportDecision::Insert: {
            Club record = club;
            record.id = 0;
            const int newId = db->insertVerein(record);
            qDebug("map Verein %d -> %d", c, newId);
            if (newId <= 0) {
                club.id = 0;
                m_message = clubStoreFailure(club, db);
                ok = false;
                break;
            }
            club.id = newId;
            ++newCount;
            break;
        }
        // A club whose decision failed ends the store here; clubs before it stay inserted.
        case ImportDecision::Failed:
            ok = false;
            break;
        case ImportDecision::Pass:
        case ImportDecision::Faulty:
            break;
        }
    }
    // Club updates are written only when every club was stored.
    for (int u = 0; ok && u < m_decisions.clubUpdates.size(); ++u) {
        Club& update = m_decisions.clubUpdates[u];
        if (!db->updateVerein(update)) {
            m_message = clubStoreFailure(update, db);
            ok = false;
        }
    }
    // The counts are appended even after a failure and then cover the clubs handled so far.
    m_report += tr("<br><b>%1 neue</b> Vereine übernommen<br><b>%2 identische</b> Vereine ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    return ok;
}

bool AddressImportEngine::storePersons(AddressDB* db)
{
    int newCount = 0;
    int identical = 0;
    int faulty = 0;
    bool ok = true;
    QStringList faultyNames;
    for (int i = 0; i < m_athletes.size() && ok; ++i) {
        Athlete& athlete = m_athletes[i];
        // A pending club reference becomes the id storeClubs gave the club, or 0 when that club
        // was not stored.
        athlete.clubId = clubIdOf(athlete.clubId);
        switch (m_decisions.persons.at(i).action) {
        case ImportDecision::Known:
            // A known person is counted as identical even when updateKnownAthlete writes a UCI-ID
            // or nation into it.
            if (!updateKnownAthlete(athlete.id, athlete, db)) {
                m_message = personStoreFailure(athlete, db);
                ok = false;
                break;
            }
            ++identical;
            break;
        case ImportDecision::Stored:
            ++newCount;
            break;
        case ImportDecision::Insert:
            athlete.id = 0;
            db->insertAthlete(athlete);
            if (athlete.id > 0) {
                qDebug("map Sportler %d -> %d", i, athlete.id);
                ++newCount;
                break;
            }
            // The decide phase found the person fit to store: a refusal now
            // is the database's, and skipping the person would leave its
            // team an empty place.
            athlete.id = 0;
            m_message = personStoreFailure(athlete, db);
            ok = false;
            break;
        case ImportDecision::Faulty:
            // Faulty persons are counted and listed by label in the report, never inserted.
            ++faulty;
            faultyNames << personLabel(athlete);
            break;
        case ImportDecision::Failed:
            ok = false;
            break;
        case ImportDecision::Pass:
            break;
        }
    }
    m_report += tr("<br><b>%1 neue</b> Sportler übernommen<br><b>%2 identische</b> Sportler ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    if (faulty != 0)
        m_report += tr("<b>%1 fehlerhafte</b> Sportler ignoriert<br>").arg(faulty) + nameList(faultyNames);
    return ok;
}

QString AddressImportEngine::personLabel(const Athlete& athlete)
{
    // Without a name the person is shown by its birth date (dd.MM.yyyy) and UCI-ID, as far as
    // those are set.
    const QString name = athlete.displayName();
    if (!name.isEmpty())
        return name;
    QStringList details;
    if (athlete.birthDate.isValid())
        details << tr("geb. %1").arg(athlete.birthDate.toString(QStringLiteral("dd.MM.yyyy")));
    if (!athlete.uciId.text().isEmpty())
        details << tr("UCI-ID %1").arg(athlete.uciId.text());
    return details.isEmpty() ? tr("Sportler ohne Namen")
                             : tr("Sportler ohne Namen (%1)").arg(details.join(QStringLiteral(", ")));
}

QString AddressImportEngine::nameList(const QStringList& names)
{
    if (names.isEmpty())
        return QString();
    QStringList shown;
    for (const QString& name : names)
        shown << name.toHtmlEscaped();
    // Example: names A and B give "<ul><li>A</li><li>B</li></ul>".
    return QStringLiteral("<ul><li>") + shown.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
}

bool AddressImportEngine::updateKnownAthlete(int storedId, const Athlete& imported, AddressDB* db)
{
    Athlete stored;
    // A stored person that cannot be read is left alone; that is not a failure of the import.
    if (!db->getAthlete(stored, storedId) || stored.id <= 0)
        return true;
    const bool storedValid = stored.uciId.isValid();
    const bool importedValid = imported.uciId.isValid();
    // The imported UCI-ID is taken only when the stored one is not valid; the nation comes along
    // when the stored one is empty, in one write.
    if (!storedValid && importedValid) {
        stored.uciId = imported.uciId;
        if (stored.nation.isEmpty())
            stored.nation = imported.nation;
        return db->updateAthlete(stored);
    }
    // Two valid but different UCI-IDs only produce a log line; the stored one stays.
    if (storedValid && importedValid && stored.uciId != imported.uciId)
        qDebug("UCI-ID differ for dataset %d", storedId);
    // Otherwise only an empty stored nation is filled from the import.
    if (stored.nation.isEmpty() && !imported.nation.isEmpty()) {
        stored.nation = imported.nation;
        return db->updateAthlete(stored);
    }
    return true;
}

QString AddressImportEngine::clubStoreFailure(const Club& club, AddressDB* db)
{
    return tr("Der Verein <b>%1</b> konnte nicht gespeichert werden!<br>%2")
        .arg(club.name.toHtmlEscaped(), db->lastError().toHtmlEscaped());
}

QString AddressImportEngine::personStoreFailure(const Athlete& athlete, AddressDB* db)
{
    return tr("Der Sportler <b>%1</b> konnte nicht gespeichert werden!<br>%2")
        .arg(athlete.displayName().toHtmlEscaped(), db->lastError().toHtmlEscaped());
}

bool AddressImportEngine::askClubChanges(int storedId, const Club& imported, AddressDB* db, Club* update)
{
    Club stored;
    if (!db->getVerein(stored, storedId) || stored.id <= 0)
        return false;
    QString report;
    // The first merge only fills empty fields and reports conflicting values; without a report no
    // question is asked.
    const bool filled = stored.merge(imported, false, &report);
    if (!report.isEmpty()) {
        const QString question =
            tr("Die aktuelle Meldung enthäl <b>tÄnderungen</b> in den Vereinsdaten:<p>%1<p>Sollen die "
               "neuen Daten übernommen werden?")
                .arg(report);
        // The default answer is No; declining leaves the stored club unchanged.
        if (!UserPrompt::current()->askYesNo(QStringLiteral("Import"), question,
                                             UserPrompt::Answer::No, Qt::RichText))
            return false;
        // Only after a yes is the merge repeated so that the imported values replace the stored
        // ones.
        stored.merge(imported, true, nullptr);
    } else if (!filled) {
        // Nothing differed and nothing was filled: there is nothing to write back.
        return false;
    }
    *update = stored;
    return true;
}

bool AddressImportEngine::importMasterData(AddressDB* db, int flags)
{
    bool ok = true;
    if (flags & ImportNations)
        ok = importNations(db) && ok;
    if (flags & ImportFederations)
        ok = importFederations(db) && ok;
    return ok;
}

namespace {

// Appends text once; an empty text names nothing and is left out.
void collectName(QStringList& names, const QString& text)
{
    if (!text.isEmpty() && !names.contains(text, Qt::CaseSensitive))
        names.append(text);
}

} // namespace

bool AddressImportEngine::importNations(AddressDB* db)
{
    QStringList names;
    // Nations come from both clubs and persons, each text once, compared case-sensitively.
    for (const Club& club : qAsConst(m_clubs))
        collectName(names, club.nation);
    for (const Athlete& athlete : qAsConst(m_athletes))
        collectName(names, athlete.nation);
    QStringList stored;
    Nations::readNames(db, stored);

    int newCount = 0;
    int identical = 0;
    const bool ok = storeNewNames(db, names, stored, Nations(), true, &newCount, &identical);
    m_report += tr("<br><b>%1 neue</b> Nationen übernommen<br><b>%2 identische</b> Nationen ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    return ok;
}

bool AddressImportEngine::importFederations(AddressDB* db)
{
    QStringList names;
    // Federations come from the clubs only.
    for (const Club& club : qAsConst(m_clubs))
        collectName(names, club.federation);
    QStringList stored;
    Federations::readNames(db, stored);

    int newCount = 0;
    int identical = 0;
    const bool ok = storeNewNames(db, names, stored, Federations(), false, &newCount, &identical);
    m_report += tr("<br><b>%1 neue</b> Verbände übernommen<br><b>%2 identische</b> Verbände ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    return ok;
}

bool AddressImportEngine::storeNewNames(AddressDB* db, const QStringList& names,
                                        const QStringList& stored, const NameIcon& prototype,
                                        bool logNew, int* newCount, int* identical)
{
    *newCount = 0;
    *identical = 0;
    // All new entries or none: a half-taken list would look complete.
    TransactionGuard transaction(db);
    int added = 0;
    for (const QString& name : names) {
        // The comparison is case-sensitive, so two spellings differing only in case are two
        // entries.
        if (stored.contains(name, Qt::CaseSensitive)) {
            ++*identical;
            continue;
        }
        if (logNew)
            qDebug() << "new Nation:" << name;
        NameIcon entry(prototype);
        entry.setName(name);
        // Returning before commit leaves newCount at 0, while identical keeps what was counted so
        // far.
        if (db->insertNameIcon(entry) <= 0) {
            m_message = db->lastError();
            return false;
        }
        ++added;
    }
    if (!transaction.commit()) {
        m_message = db->lastError();
        return false;
    }
    *newCount = added;
    return true;
}

// The base hook stores nothing, so the club keeps id 0 and decideClubs treats it as not stored.
void AddressImportEngine::editVerein(AddressDB*, Club&) {}

void AddressImportEngine::incompleteSportler(AddressDB*, Athlete& athlete)
{
    // The message goes through showMessage at Critical level, and the person is then left
    // unstored.
    showMessage(tr("Die Sportlerdaten für<br>%1<br>sind nicht vollständig!")
                    .arg(personLabel(athlete).toHtmlEscaped()),
                UserPrompt::Critical);
    // With id 0 decidePersons counts the person as faulty or ends the import, depending on
    // m_skipFaultyAthletes.
    athlete.id = 0;
}

// The base hook stores nothing, so the person counts as not stored.
void AddressImportEngine::editSportler(AddressDB*, Athlete&) {}
