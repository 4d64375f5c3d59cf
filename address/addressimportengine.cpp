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
    if (!importer) {
        m_message = tr("Das Format wird nicht unterstützt!");
        return false;
    }
    m_silent = silent;
    m_clubs.clear();
    m_athletes.clear();
    m_message.clear();
    m_report = QStringLiteral("<html>");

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

    fillClubNations();
    prepareClubs();
    if (!importClubs(db))
        return false;
    return importPersons(db);
}

void AddressImportEngine::fillClubNations()
{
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
    const bool dropUnreferenced = m_onlyClubsWithAthletes && !m_athletes.isEmpty();
    for (Club& club : m_clubs) {
        if (dropUnreferenced) {
            const bool referenced =
                std::any_of(m_athletes.cbegin(), m_athletes.cend(),
                            [&club](const Athlete& athlete) { return athlete.clubId == club.id; });
            if (!referenced) {
                club.name.clear();
                continue;
            }
        }
        club.federation = club.federation.simplified();
        club.nation = club.nation.simplified();
        club.number = club.number.simplified();
    }
}

bool AddressImportEngine::importClubs(AddressDB* db)
{
    GemoDBList<Club> stored;
    db->getVereine(stored, nullptr, 0);

    // The club ids the persons had when the lists were copied; a person is
    // moved to a new club id at most once, so import ids and database ids
    // may overlap without mixing the clubs' persons.
    QVector<int> importedClubIds;
    importedClubIds.reserve(m_athletes.size());
    for (const Athlete& athlete : qAsConst(m_athletes))
        importedClubIds.append(athlete.clubId);
    QVector<bool> remapped(m_athletes.size(), false);

    int newCount = 0;
    int identical = 0;
    bool ok = true;
    for (Club& club : m_clubs) {
        if (club.name.isEmpty())
            continue;
        const int oldId = club.id;
        club.id = 0;

        const Club* found = stored.findSame(club, false);
        if (!found && !m_silent)
            found = stored.findSimilar(club);

        int newId = 0;
        bool isNew = false;
        if (found && found->id > 0) {
            if (m_checkClubChanges)
                askClubChanges(found->id, club, db);
            qDebug("Verein in DB, mapping %d -> %d", oldId, found->id);
            ++identical;
            newId = found->id;
        } else if (!m_interactive) {
            newId = db->insertVerein(club);
            qDebug("map Verein %d -> %d", oldId, newId);
            isNew = true;
        } else {
            editVerein(db, club);
            newId = club.id;
            isNew = true;
        }

        if (newId <= 0) {
            club.id = 0;
            m_message = tr("Der Verein <b>%1</b> konnte nicht gespeichert werden!")
                            .arg(club.name.toHtmlEscaped());
            ok = false;
            break;
        }
        if (isNew)
            ++newCount;
        club.id = newId;
        for (int i = 0; i < m_athletes.size(); ++i) {
            if (!remapped[i] && importedClubIds[i] == oldId) {
                m_athletes[i].clubId = newId;
                remapped[i] = true;
            }
        }
    }
    m_report += tr("<br><b>%1 neue</b> Vereine übernommen<br><b>%2 identische</b> Vereine ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    return ok;
}

bool AddressImportEngine::importPersons(AddressDB* db)
{
    GemoDBList<Athlete> stored;
    db->getPersons(stored, nullptr, 0);

    int newCount = 0;
    int identical = 0;
    int faulty = 0;
    bool ok = true;
    // One warning for the whole list, not one box per person.
    QStringList withoutUciId;
    QStringList faultyNames;
    for (Athlete& athlete : m_athletes) {
        const int oldId = athlete.id;
        athlete.id = 0;

        const Athlete* found = stored.findSame(athlete, false);
        if (!found && !m_silent)
            found = stored.findSimilar(athlete);

        if (found && found->id > 0) {
            const int storedId = found->id;
            updateKnownAthlete(storedId, athlete, db);
            qDebug("Sportler in DB, mapping %d -> %d", oldId, storedId);
            ++identical;
            athlete.id = storedId;
            continue;
        }

        if (!AddressImport::checkUciId(athlete, true))
            withoutUciId << athlete.displayName();
        if (!m_interactive) {
            if (athlete.validate() || athlete.errorFlags == Person::UciIdInvalid) {
                db->insertAthlete(athlete);
            } else {
                qDebug("!sportler.isValid() 0x%x", unsigned(athlete.errorFlags));
                incompleteSportler(db, athlete);
            }
        } else {
            editSportler(db, athlete);
        }

        if (athlete.id > 0) {
            qDebug("map Sportler %d -> %d", oldId, athlete.id);
            ++newCount;
            continue;
        }
        athlete.id = 0;
        if (m_skipFaultyAthletes) {
            ++faulty;
            faultyNames << athlete.displayName();
            continue;
        }
        // The caller shows the reason; without it the user would only learn
        // that the import stopped.
        m_message = tr("Der Sportler <b>%1</b> konnte nicht gespeichert werden!")
                        .arg(athlete.displayName().toHtmlEscaped());
        ok = false;
        break;
    }
    m_report += tr("<br><b>%1 neue</b> Sportler übernommen<br><b>%2 identische</b> Sportler ignoriert<br>")
                    .arg(newCount)
                    .arg(identical);
    if (faulty != 0)
        m_report += tr("<b>%1 fehlerhafte</b> Sportler ignoriert<br>").arg(faulty) + nameList(faultyNames);
    if (ok && !m_silent)
        AddressImport::warnUciIds(withoutUciId);
    return ok;
}

QString AddressImportEngine::nameList(const QStringList& names)
{
    if (names.isEmpty())
        return QString();
    QStringList shown;
    for (const QString& name : names)
        shown << name.toHtmlEscaped();
    return QStringLiteral("<ul><li>") + shown.join(QStringLiteral("</li><li>")) + QStringLiteral("</li></ul>");
}

void AddressImportEngine::updateKnownAthlete(int storedId, const Athlete& imported, AddressDB* db)
{
    Athlete stored;
    if (!db->getAthlete(stored, storedId) || stored.id <= 0)
        return;
    const bool storedValid = stored.uciId.isValid();
    const bool importedValid = imported.uciId.isValid();
    if (!storedValid && importedValid) {
        stored.uciId = imported.uciId;
        if (stored.nation.isEmpty())
            stored.nation = imported.nation;
        db->updateAthlete(stored);
        return;
    }
    if (storedValid && importedValid && stored.uciId != imported.uciId)
        qDebug("UCI-ID differ for dataset %d", storedId);
    if (stored.nation.isEmpty() && !imported.nation.isEmpty()) {
        stored.nation = imported.nation;
        db->updateAthlete(stored);
    }
}

void AddressImportEngine::askClubChanges(int storedId, const Club& imported, AddressDB* db)
{
    Club stored;
    if (!db->getVerein(stored, storedId) || stored.id <= 0)
        return;
    QString report;
    const bool filled = stored.merge(imported, false, &report);
    if (!report.isEmpty()) {
        const QString question =
            tr("Die aktuelle Meldung enthäl <b>tÄnderungen</b> in den Vereinsdaten:<p>%1<p>Sollen die "
               "neuen Daten übernommen werden?")
                .arg(report);
        if (!UserPrompt::current()->askYesNo(QStringLiteral("Import"), question,
                                             UserPrompt::Answer::No, Qt::RichText))
            return;
        stored.merge(imported, true, nullptr);
        db->updateVerein(stored);
    } else if (filled) {
        db->updateVerein(stored);
    }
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
        if (stored.contains(name, Qt::CaseSensitive)) {
            ++*identical;
            continue;
        }
        if (logNew)
            qDebug() << "new Nation:" << name;
        NameIcon entry(prototype);
        entry.setName(name);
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

void AddressImportEngine::editVerein(AddressDB*, Club&) {}

void AddressImportEngine::incompleteSportler(AddressDB*, Athlete& athlete)
{
    showMessage(tr("Die Sportlerdaten für<br>%1<br>sind nicht vollständig!")
                    .arg(athlete.displayName().toHtmlEscaped()),
                UserPrompt::Critical);
    athlete.id = 0;
}

void AddressImportEngine::editSportler(AddressDB*, Athlete&) {}
