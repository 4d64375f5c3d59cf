/*
 * Stores clubs, persons, competition events, the league/federation/nation lists and a plain name
 * list in one database file, and creates or upgrades its tables after checking the file's magic
 * number. Every successful write hands a lambda to notify(), which emits the matching changed or
 * removed signal; as joinVerein's comment says, these wait for the commit and are dropped with a
 * rollback. For the last notified club and person it keeps the written row values and a row mark.
 * A later read of that one id can then be answered from those values, without a query, while
 * nothing has been written to the row since. Removals and joins run under a TransactionGuard, so
 * the reference checks and the deletes form one unit.
 */
#include "db/addressdb.h"

#include "db/athlete.h"
#include "db/club.h"
#include "db/clubreferences.h"
#include "db/competition.h"
#include "db/expandedathlete.h"
#include "db/federations.h"
#include "db/leagues.h"
#include "db/nations.h"
#include "db/gemoprops.h"
#include "db/nameentry.h"
#include "db/ownschema.h"
#include "db/persontable.h"
#include "db/portablename.h"
#include "db/tabledescription.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// checkDB accepts only a file whose magic equals this value, and setUpNewFile writes it into a new
// file.
const int kAddressMagic = 940829;

// The plain name list as a table with ID as its key. It is built once, on first use, and
// insertName, updateName and removeName write through it.
const TableDescription& namesTable()
{
    static const TableDescription table(NameEntry::tableName, "ID", {"ID", "NAME"});
    return table;
}

} // namespace

AddressDB::AddressDB()
{
    m_expectedMagic = kAddressMagic;
    // Listeners and test spies receive the entry of the name/icon signals.
    qRegisterMetaType<NameIcon>("NameIcon");
}

AddressDB::~AddressDB() = default;

QString AddressDB::text(int id)
{
    // Indexed by id, from 0 ("Anprechpartner:") to 17 ("Nation"). QT_TRANSLATE_NOOP only marks the
    // texts for extraction; they are translated at call time.
    static const char* const labels[] = {
        QT_TRANSLATE_NOOP("AddressDB", "Anprechpartner:"),
        QT_TRANSLATE_NOOP("AddressDB", "Fachwart:"),
        QT_TRANSLATE_NOOP("AddressDB", "Str.:"),
        QT_TRANSLATE_NOOP("AddressDB", "PLZ:"),
        QT_TRANSLATE_NOOP("AddressDB", "Ort:"),
        QT_TRANSLATE_NOOP("AddressDB", "Tel.:"),
        QT_TRANSLATE_NOOP("AddressDB", "Fax.:"),
        QT_TRANSLATE_NOOP("AddressDB", "Email:"),
        QT_TRANSLATE_NOOP("AddressDB", "Starter"),
        QT_TRANSLATE_NOOP("AddressDB", "Nachname:"),
        QT_TRANSLATE_NOOP("AddressDB", "Vorname:"),
        QT_TRANSLATE_NOOP("AddressDB", "geboren:"),
        QT_TRANSLATE_NOOP("AddressDB", "m"),
        QT_TRANSLATE_NOOP("AddressDB", "w"),
        QT_TRANSLATE_NOOP("AddressDB", "Sportler"),
        QT_TRANSLATE_NOOP("AddressDB", "Jahrgang"),
        QT_TRANSLATE_NOOP("AddressDB", "Name"),
        QT_TRANSLATE_NOOP("AddressDB", "Nation"),
    };
    if (id < 0 || id >= int(sizeof labels / sizeof labels[0]))
        return QStringLiteral("???");
    return QCoreApplication::translate("AddressDB", labels[id]);
}

// ---------------------------------------------------------------------------
// Set-up, upgrade and type check

void AddressDB::describeOwnSchema(OwnSchema& schema) const
{
    // The base tables come first, then this database's own tables and the shared settings and list
    // tables.
    GemoDB::describeOwnSchema(schema);
    schema.addTable(Club::tableDefinition());
    schema.addTable(Athlete::tableDefinition());
    schema.addTable(NameEntry::tableDefinition());
    schema.addTable(Competition::tableDefinition());
    // The settings table and the name lists, wherever their users keep them.
    schema.addTable(GemoProps::tableDefinition());
    schema.addTable(Leagues().tableDefinition());
    schema.addTable(Federations().tableDefinition());
    schema.addTable(Nations().tableDefinition());
}

bool AddressDB::checkDB()
{
    // A magic of -1 together with no tables marks a freshly created file, which gets its tables
    // before the check below.
    if (magic() == -1 && tables().isEmpty()) {
        qDebug() << "this is a new Database, setting up for usage ...";
        setUpNewFile();
    }
    // Existing files of this type are upgraded on every open, so missing tables and columns get
    // added.
    if (magic() == kAddressMagic)
        return AddressDB::upgradeTables();

    // A file of another type releases both locks, gets error 8 and makes the check fail.
    unlockRead(nullptr);
    unlockWrite(nullptr);
    setError(8);
    qDebug() << m_errorText;
    return false;
}

bool AddressDB::setUpNewFile()
{
    // One unit: a failed step leaves the file empty, not half made.
    TransactionGuard transaction(this);
    setMagic(kAddressMagic);
    // Both tables are attempted before the combined test. Any failing step, including the upgrade
    // or the commit, leads to the rollback.
    const bool clubs = createVereineTable(this);
    const bool persons = createSportlerTable(this);
    if (clubs && persons && AddressDB::upgradeTables() && transaction.commit())
        return true;
    qDebug() << "AddressDB: setting up the new file failed:" << m_errorText;
    transaction.rollback();
    return false;
}

bool AddressDB::upgradeTables()
{
    // Savepoints nest, so this also runs inside the set-up of a new file. On
    // a protected file no savepoint starts; any needed change fails there.
    const QString before = m_errorText;
    // Starting the guard on a protected file may set an error text. The previous text is restored
    // below, so an upgrade with nothing to change reports no stale error.
    TransactionGuard transaction(this);
    if (!transaction.isActive())
        m_errorText = before;

    if (!tableExists(QLatin1String(NameEntry::tableName))) {
        qDebug() << "ADD TABLE namen";
        if (!exec(NameEntry::tableDefinition()))
            return false;
    }
    // A new competition table is created and then brought to its current columns in the same step.
    if (!tableExists(QStringLiteral("wettkampf"))) {
        qDebug() << "ADD TABLE wettkampf";
        if (!createWettkampfTable(this) || !upgradeWettkampfTable(this))
            return false;
    }
    // The club and person tables are upgraded whether or not they were just created.
    if (!upgradeVereineTable(this) || !upgradeSportlerTable(this))
        return false;
    // Without an active guard there is nothing to commit, and reaching this line means success.
    return !transaction.isActive() || transaction.commit();
}

// For example, a record with id 0 and lastError 3 yields prefix + errorText(3). With id 5 the
// engine's current m_errorText follows the prefix.
QString AddressDB::updateFailure(const char* prefix, int id, int recordError) const
{
    // A refused record names its code; a statement the engine refused
    // leaves the engine's message, which is the real reason.
    const QString reason = (id < 1 && recordError != 0) ? errorText(recordError) : m_errorText;
    return QString::fromLatin1(prefix) + reason;
}

// ---------------------------------------------------------------------------
// Clubs

bool AddressDB::getVereine(GemoDBList<Club>& out, const Club* filter, int order, PictureColumn logos)
{
    // The shortcut applies only when the filter asks, by id alone and without logos, for the club
    // last notified. For example, a filter with id 7 and empty name and number, while club 7 was
    // notified, gives a list of at most that one club.
    const bool byItsId = filter && logos == PictureColumn::Skipped && filter->id >= 1
                         && filter->id == m_notifiedClub.id && filter->name.isEmpty() && filter->number.isEmpty();
    if (!byItsId)
        return getClubs(this, out, filter, order, logos);
    out.clear();
    Club club;
    bool found = false;
    if (!readNotifiedClub(club, found))
        return false;
    if (found)
        out.QList<Club>::append(club); // keeps the stored id
    return true;
}

int AddressDB::countVereine()
{
    return countClubs(this);
}

bool AddressDB::getVerein(Club& out, int id, PictureColumn logo)
{
    // Same shortcut for a single club: no logo wanted and the id is the notified one. Otherwise
    // the table is queried.
    if (logo != PictureColumn::Skipped || id < 1 || id != m_notifiedClub.id)
        return getClub(this, out, id, logo);
    bool found = false;
    return readNotifiedClub(out, found) && found;
}

bool AddressDB::readNotifiedClub(Club& out, bool& found)
{
    // readFrom calls the lambda to produce the club of m_notifiedClub's id, and the result lands
    // in m_notifiedClub.value and .found.
    const bool read = m_notifiedClub.readFrom(*this, [this](int id, Club& club, bool& isThere) {
        // A club just stored, with nothing written since: as the file holds
        // it, without reading it back.
        const NotifiedClub& notified = m_notifiedClub;
        if (notified.logo == StoredLogo::Written && notified.storeStillHolds(*this)
            && Club::fromWrittenRow(this, notified.written, club)) {
            isThere = true;
            return true;
        }
        Club filter;
        filter.id = id;
        GemoDBList<Club> clubs;
        if (!getClubs(this, clubs, &filter, 0, PictureColumn::Skipped))
            return false;
        // Found only when the id query returns exactly one row; zero rows leave an empty Club.
        isThere = clubs.size() == 1;
        club = isThere ? clubs.first() : Club();
        return true;
    });
    if (!read)
        return false;
    found = m_notifiedClub.found;
    out = m_notifiedClub.value;
    return true;
}

void AddressDB::announceClubRemoved(int id)
{
    // The emit happens inside the scope of m_notifiedClub for this id. getVerein and getVereine
    // compare requested ids with m_notifiedClub.id when choosing the shortcut.
    const NotificationScope<NotifiedClub> scope(m_notifiedClub, id);
    emit signalVereinRemoved(id);
}

void AddressDB::announceStoredClub(const Club& club)
{
    // The mark of the club's row follows it to the end of a batch, when the
    // listeners take it.
    std::shared_ptr<const WrittenRows::Mark> mark = markHeardRow(&AddressDB::signalVereinChanged, Club::table(), club.id);
    // Unmarked in a transaction, later writes may have made the stored
    // form stale by the batch's end: nothing is kept.
    const StoredLogo logo = inTransaction() && !mark ? StoredLogo::Unknown
        : club.storeKeepsLogo()                      ? StoredLogo::Kept
                                                     : StoredLogo::Written;
    const QVariantList written = logo == StoredLogo::Written ? club.writtenRow() : QVariantList();
    // ownWrites() is captured at store time as storedAt, next to the mark, so storeStillHolds can
    // later tell whether anything has been written since.
    notify([this, id = club.id, logo, written, mark, storedAt = ownWrites()] {
        const NotificationScope<NotifiedClub> scope(m_notifiedClub, id);
        m_notifiedClub.logo = logo;
        m_notifiedClub.written = written;
        m_notifiedClub.storedAt = storedAt;
        m_notifiedClub.storedRow = mark;
        emit signalVereinChanged(id);
    });
}

AddressDB::StoredLogo AddressDB::notifiedClubLogo(int id, RecordPicture& logo)
{
    const NotifiedClub& notified = m_notifiedClub;
    // Nothing written after the store: the logo is as the store left it.
    if (id < 1 || id != notified.id || notified.logo == StoredLogo::Unknown || !notified.storeStillHolds(*this))
        return StoredLogo::Unknown;
    if (notified.logo == StoredLogo::Written)
        logo = Club::writtenLogo(notified.written);
    return notified.logo;
}

LogoPart AddressDB::readVereinLogoPart(int id, int maxBytes, StoredPictureText& text)
{
    return readClubLogoPart(this, id, maxBytes, text);
}

int AddressDB::insertVerein(Club& club)
{
    // -1 means the insert failed; no signal is announced for it.
    const int id = club.insert(this);
    if (id == -1)
        return -1;
    announceStoredClub(club);
    return id;
}

bool AddressDB::updateVerein(Club& club)
{
    if (!club.update(this)) {
        m_errorText = updateFailure("updateVerein(): ", club.id, club.lastError);
        return false;
    }
    announceStoredClub(club);
    return true;
}

bool AddressDB::removeVerein(int id)
{
    // Id 0 is refused with error 9 before any transaction starts.
    if (id == 0) {
        setError(9);
        return false;
    }
    // Check and removal are one unit: nothing can come to name the club
    // in between.
    TransactionGuard transaction(this);
    ClubReferences references;
    // When they cannot be read, the club is kept: something may name it.
    if (!clubReferences(id, references))
        return false;
    if (references.blockRemoval()) {
        m_errorText = removalRefusal(references);
        return false;
    }
    // A club named as default club has that default moved to 0 before its row is deleted.
    if (references.homeClub && !moveDefaultClub(this, id, 0))
        return false;
    if (!deleteVerein(this, id) || !transaction.commit())
        return false;
    // The removal signal is handed to notify only after the commit has succeeded.
    notify([this, id] { announceClubRemoved(id); });
    return true;
}

QString AddressDB::removalRefusal(const ClubReferences& references)
{
    // One line per reason. For example, 3 persons and venues {"A","B"} give two lines, the second
    // ending in "A, B".
    QStringList reasons;
    if (references.persons > 0)
        reasons << tr("Dem Verein sind noch Sportler zugeordnet!");
    if (!references.venues.isEmpty())
        reasons << tr("Dem Verein sind noch Spielstätten zugeordnet: %1")
                       .arg(references.venues.join(QStringLiteral(", ")));
    if (!references.competitions.isEmpty())
        reasons << tr("Der Verein wird noch in diesen Wettbewerben genannt: %1")
                       .arg(references.competitions.join(QStringLiteral(", ")));
    return reasons.join(QLatin1Char('\n'));
}

bool AddressDB::clubReferences(int id, ClubReferences& out)
{
    out = ClubReferences();
    Athlete filter;
    filter.clubId = id;
    GemoDBList<Athlete> persons;
    // Roles 0 counts persons of every role in the club, not only athletes.
    if (!::getAthletes(this, persons, &filter, 0, 0))
        return false;
    out.persons = persons.size();
    // The result depends on whether the default-club test could be read. homeClub records whether
    // the club is the default.
    return namesDefaultClub(this, id, &out.homeClub);
}

bool AddressDB::moveClubReferences(int from, int to)
{
    Athlete filter;
    filter.clubId = from;
    GemoDBList<Athlete> persons;
    if (!::getAthletes(this, persons, &filter, 0, 0))
        return false;
    // Each person is stored through updateAthlete, so each one is announced; the first failure
    // stops the loop.
    for (Athlete& person : persons) {
        person.clubId = to;
        if (!updateAthlete(person))
            return false;
    }
    return moveDefaultClub(this, from, to);
}

bool AddressDB::joinVerein(int from, int to)
{
    // Ids below 1, or a club joined to itself, are refused with error 9.
    if (from < 1 || to < 1 || from == to) {
        setError(9);
        return false;
    }
    TransactionGuard transaction(this);
    // The signals of the moved records and of the removal wait for the
    // commit and go with a rollback.
    return moveClubReferences(from, to) && removeVerein(from) && transaction.commit();
}

// ---------------------------------------------------------------------------
// Persons

void AddressDB::announcePerson(int id, bool removed)
{
    const NotificationScope<NotifiedPerson> scope(m_notifiedPerson, id);
    if (removed)
        emit signalSportlerRemoved(id);
    else
        emit signalSportlerChanged(id);
}

void AddressDB::announceStoredPerson(const Athlete& person)
{
    // The mark follows his row until the notification is done, also to the
    // end of a batch: a store of many in one transaction reads none back.
    std::shared_ptr<const WrittenRows::Mark> mark =
        markHeardRow(&AddressDB::signalSportlerChanged, sportlerTable(), person.id);
    // The row values are kept only when a mark was given; without them storedPersonRow cannot
    // answer.
    const QVariantList written = mark ? person.rowValues() : QVariantList();
    notify([this, id = person.id, written, mark] {
        const NotificationScope<NotifiedPerson> scope(m_notifiedPerson, id);
        m_notifiedPerson.written = written;
        m_notifiedPerson.storedRow = mark;
        emit signalSportlerChanged(id);
    });
}

bool AddressDB::storedPersonRow(const NotifiedPerson& notified, QStringList& row)
{
    // All four must hold: a mark, written values, the mark still valid and a read-back the table
    // accepts.
    return notified.storedRow && !notified.written.isEmpty() && markHolds(*notified.storedRow)
        && writtenRowReadBack(sportlerTable(), notified.written, row);
}

bool AddressDB::readPersons(GemoDBList<Athlete>& out, const Athlete* filter, int roles, int order)
{
    NotifiedPerson& notified = m_notifiedPerson;
    // Only an id filter without name or gender qualifies. Club and roles are checked afterwards
    // against the row by personRowMatches.
    const bool byHisId = filter && notified.id >= 1 && filter->id == notified.id && filter->firstName.isEmpty()
                         && filter->lastName.isEmpty() && filter->gender == 0;
    if (!byHisId)
        return ::getAthletes(this, out, filter, roles, order);
    out.clear();
    if (!notified.readFrom(*this, [this](int id, QStringList& row, bool& found) {
            // A person just stored, with nothing written to his row since:
            // as the file holds him, without reading him back.
            if (storedPersonRow(m_notifiedPerson, row)) {
                found = true;
                return true;
            }
            return readPersonRow(this, id, row, found);
        }))
        return false;
    if (notified.found && personRowMatches(notified.value, filter->clubId, roles))
        out.QList<Athlete>::append(personFromRow(notified.value)); // keeps the stored id
    return true;
}

bool AddressDB::getAthletes(GemoDBList<Athlete>& out, const Athlete* filter, int order)
{
    return readPersons(out, filter, Athlete::RoleAthlete, order);
}

bool AddressDB::getCommissaires(GemoDBList<Athlete>& out, const Athlete* filter, int order)
{
    return readPersons(out, filter, Athlete::RoleCommissaire, order);
}

bool AddressDB::getResponsibles(GemoDBList<Athlete>& out, const Athlete* filter, int order)
{
    return readPersons(out, filter, Athlete::RoleResponsible, order);
}

bool AddressDB::getPersons(GemoDBList<Athlete>& out, const Athlete* filter, int order)
{
    return readPersons(out, filter, 0, order);
}

bool AddressDB::getAthlete(Athlete& out, int id)
{
    // Ids below 1 never name a stored person. Success also requires exactly one row.
    if (id < 1)
        return false;
    Athlete filter;
    filter.id = id;
    GemoDBList<Athlete> found;
    if (!readPersons(found, &filter, 0, SportlerUnordered) || found.size() != 1)
        return false;
    out = found.first();
    return true;
}

int AddressDB::personWithUciId(const QString& uciId, int exceptId)
{
    return athleteWithUciId(this, uciId, exceptId);
}

bool AddressDB::getExpandedAthlete(ExpandedAthlete& out, int id)
{
    if (!getAthlete(out, id))
        return false;
    Club club;
    // The club fields stay empty when no club is found, and the result then reports false although
    // the athlete was read.
    const bool found = getVerein(club, out.clubId, PictureColumn::Skipped);
    out.clubName = club.name;
    out.clubFederation = club.federation;
    return found;
}

bool AddressDB::getPerson(Athlete& out, int id)
{
    // Positive ids are persons and 0 is none. A negative id stands for a club's contact; for
    // example, -5 gives the contact of club 5.
    if (id > 0)
        return getAthlete(out, id);
    if (id == 0)
        return false;
    Club club;
    const bool found = getVerein(club, -id, PictureColumn::Skipped);
    // out is filled from a default Club even when club -id is not found; only the return value
    // tells the difference.
    out = club.contact;
    out.attributes |= Athlete::RoleContact;
    out.clubId = club.id;
    out.nation = club.nation;
    return found;
}

int AddressDB::insertAthlete(Athlete& athlete)
{
    const int id = athlete.insert(this);
    if (id == -1)
        return -1;
    announceStoredPerson(athlete);
    return id;
}

bool AddressDB::updateAthlete(Athlete& athlete)
{
    if (!athlete.update(this)) {
        m_errorText = updateFailure("updateAthlete(): ", athlete.id, athlete.lastError);
        return false;
    }
    announceStoredPerson(athlete);
    return true;
}

bool AddressDB::removeSportler(int id)
{
    // deleteSportler failing with id 0 means no statement ran, hence error 9.
    if (!deleteSportler(this, id)) {
        // Without an id nothing ran; otherwise the engine's reason stays.
        if (id == 0)
            setError(9);
        return false;
    }
    notify([this, id] { announcePerson(id, true); });
    return true;
}

int AddressDB::joinSportler(int id1, int id2)
{
    int result;
    // Two empty references join to none (-1), not to an id 0.
    if (id1 == 0) {
        result = id2 == 0 ? -1 : id2;
        m_joinRemoved = false;
    } else if (id2 == 0 || id1 == id2) {
        result = id1;
        m_joinRemoved = false;
    } else {
        m_joinRemoved = true;
        // Compared unsigned: a provisional (negative) id goes before any stored one.
        const bool firstHigher = uint(id1) > uint(id2);
        const int removed = firstHigher ? id1 : id2;
        result = firstHigher ? id2 : id1;
        qDebug("doing joinSportler removing ID=%d", removed);
        // The removal may take several statements (the application
        // database's checks): all of them or none.
        TransactionGuard transaction(this);
        // On failure the result is -1 while m_joinRemoved stays true.
        if (!removeSportler(removed) || !transaction.commit()) {
            qDebug("Sportler %d + %d: ID=%d not removed: %s", id1, id2, removed,
                   qUtf8Printable(m_errorText));
            return -1;
        }
    }
    qDebug("Sportler %d + %d joined to ID=%d", id1, id2, result);
    return result;
}

// ---------------------------------------------------------------------------
// Competition events

bool AddressDB::getCompetitions(QList<Competition>& out, const Competition* filter)
{
    return ::getCompetitions(this, out, filter);
}

bool AddressDB::getCompetition(Competition& out, int id)
{
    return ::getCompetition(this, out, id);
}

int AddressDB::insertCompetition(Competition& competition)
{
    const int id = competition.insert(this);
    // Unlike the name list, only ids above 0 are announced.
    if (id > 0)
        notify([this, id] { emit signalWettkampfChanged(id); });
    return id;
}

bool AddressDB::updateCompetition(Competition& competition)
{
    if (!competition.update(this)) {
        m_errorText =
            updateFailure("updateCompetition(): ", competition.id, competition.lastError);
        return false;
    }
    notify([this, id = competition.id] { emit signalWettkampfChanged(id); });
    return true;
}

bool AddressDB::removeWettkampf(int id)
{
    if (!deleteWettkampf(this, id)) {
        if (id == 0)
            setError(9);
        return false;
    }
    notify([this, id] { emit signalWettkampfRemoved(id); });
    return true;
}

// ---------------------------------------------------------------------------
// Leagues, federations and nations

int AddressDB::insertNameIcon(NameIcon& item)
{
    const int id = item.insert(this);
    if (id != -1)
        notify([this, item] { emit signalNameIconChanged(item); });
    return id;
}

bool AddressDB::updateNameIcon(NameIcon& item)
{
    // Items without a stored id are refused with error 9 before the update runs.
    if (item.id < 1) {
        m_errorText = QStringLiteral("updateNameIcon(): ") + errorText(9);
        return false;
    }
    if (!item.update(this)) {
        m_errorText = QStringLiteral("updateNameIcon(): ") + m_errorText;
        return false;
    }
    notify([this, item] { emit signalNameIconChanged(item); });
    return true;
}

bool AddressDB::removeNameIcon(NameIcon& item)
{
    // The copy taken before remove() is what the signal carries, and its id decides whether error
    // 9 is set.
    const NameIcon removed = item;
    if (!item.remove(this)) {
        if (removed.id < 1)
            setError(9);
        return false;
    }
    notify([this, removed] { emit signalNameIconRemoved(removed); });
    return true;
}

// ---------------------------------------------------------------------------
// The plain name list

int AddressDB::insertName(NameEntry& entry)
{
    // With a null ID the replace stores a new row and writes its id back into entry.id, or -1 on
    // failure.
    entry.id = 0;
    namesTable().replace(this, {QVariant(), sqlSafe(entry.name)}, &entry.id);
    if (entry.id != -1)
        notify([this, id = entry.id] { emit signalNameChanged(id); });
    return entry.id;
}

bool AddressDB::updateName(NameEntry& entry)
{
    if (entry.id < 1) {
        m_errorText = QStringLiteral("updateName(): ") + errorText(9);
        return false;
    }
    if (!namesTable().replace(this, {entry.id, sqlSafe(entry.name)}))
        return false;
    notify([this, id = entry.id] { emit signalNameChanged(id); });
    return true;
}

bool AddressDB::removeName(int id)
{
    if (!namesTable().remove(this, id))
        return false;
    notify([this, id] { emit signalNameRemoved(id); });
    return true;
}

bool AddressDB::getNamen(QList<NameEntry>& out)
{
    out.clear();
    GemoDBResult result;
    if (!query(QStringLiteral("SELECT ID, NAME FROM %1  ORDER BY NAME;").arg(QLatin1String(NameEntry::tableName)),
               &result)) {
        qDebug() << "getNamen failed: " << m_errorText;
        return false;
    }
    for (const QStringList& row : result.rows)
        out.append(NameEntry(row.value(1), textToInt(row.value(0))));
    return true;
}

// ---------------------------------------------------------------------------
// Portable person texts

QString AddressDB::portablePerson(int id)
{
    // Produces "last, first|club", each comma inside a name doubled. A nameless person gives
    // "|club". A negative id gives the club -id's name alone, with no bar.
    QString text;
    int clubId;
    if (id >= 1) {
        Athlete person;
        getAthlete(person, id);
        if (!person.firstName.isEmpty() || !person.lastName.isEmpty())
            text = portableName(person.lastName, person.firstName);
        text += QLatin1Char('|');
        clubId = person.clubId;
    } else {
        clubId = -id;
    }
    Club club;
    if (getVerein(club, clubId, PictureColumn::Skipped))
        text += PortableName::written(club.name);
    // Logs the text together with the id personFromPortable finds for it.
    qDebug() << "portablePerson:" << id << "-->" << text << "-->" << personFromPortable(text);
    return text;
}

QString AddressDB::portableName(const QString& lastName, const QString& firstName)
{
    const QString comma(QLatin1Char(','));
    const QString doubled = comma + comma;
    return PortableName::written(lastName).replace(comma, doubled) + QStringLiteral(", ")
        + PortableName::written(firstName).replace(comma, doubled);
}

QList<QPair<QString, QString>> AddressDB::namesFromPortable(const QString& text)
{
    // The single commas, a doubled one being a comma of a name.
    QString plain;
    QList<int> singles;
    bool doubledSeen = false;
    // Example: "A,,B, C" becomes plain "A,B, C", with its one single comma at 3 and doubledSeen
    // set.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char(',')) {
            plain += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char(',')) {
            plain += QLatin1Char(',');
            doubledSeen = true;
            ++i;
        } else {
            singles.append(plain.size());
            plain += QLatin1Char(',');
        }
    }
    QList<QPair<QString, QString>> out;
    if (singles.isEmpty()) {
        // No parting comma: the first word is the first name.
        Person person;
        person.setName(plain);
        out.append({ PortableName::read(person.lastName), PortableName::read(person.firstName) });
        return out;
    }
    // With a doubled comma only the first single comma is tried. Otherwise each one is: "X, Y, Z"
    // yields ("X","Y, Z") and then ("X, Y","Z").
    const int tried = doubledSeen ? 1 : singles.size();
    for (int k = 0; k < tried; ++k) {
        const int at = singles.at(k);
        out.append({ PortableName::read(plain.left(at).simplified()),
                     PortableName::read(plain.mid(at + 1).simplified()) });
    }
    return out;
}

int AddressDB::personFromPortable(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    // One part names a club and two name a person in a club; any other count gives 0.
    if (parts.size() != 1 && parts.size() != 2)
        return 0;
    Club clubFilter;
    clubFilter.setName(PortableName::read(parts.size() == 1 ? parts.at(0) : parts.at(1)));
    GemoDBList<Club> clubs;
    // The club must be unique by name, else 0. A club alone is returned as its negated id.
    if (!getVereine(clubs, &clubFilter, 0) || clubs.size() != 1)
        return 0;
    if (parts.size() == 1)
        return -clubs.first().id;
    // The candidate splits are tried in order. The first one that matches exactly one person of
    // that club wins; if none does, the result is 0.
    for (const auto& names : namesFromPortable(parts.at(0))) {
        Athlete personFilter;
        personFilter.setLastName(names.first);
        personFilter.setFirstName(names.second);
        personFilter.clubId = clubs.first().id;
        GemoDBList<Athlete> persons;
        if (::getAthletes(this, persons, &personFilter, 0, 0) && persons.size() == 1)
            return persons.first().id;
    }
    return 0;
}
