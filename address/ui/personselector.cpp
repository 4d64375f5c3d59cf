#include "address/ui/personselector.h"

#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/persontable.h"
#include "widgets/gemocombobox.h"

#include <QCompleter>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The contact entry of a club, empty when it cannot be reached by mail.
bool contactEntry(const Club& club, QString& name)
{
    const Athlete& contact = club.contact;
    name = contact.displayName();
    return !name.trimmed().isEmpty() && !contact.email.trimmed().isEmpty();
}

// The persons of that role (0: everybody) by last name, as the filter
// restricts them.
bool readPersons(AddressDB* db, GemoDBList<Athlete>& out, const Athlete* filter, int role)
{
    switch (role) {
    case Athlete::RoleAthlete: return db->getAthletes(out, filter, SportlerByLastName);
    case Athlete::RoleCommissaire: return db->getCommissaires(out, filter, SportlerByLastName);
    case Athlete::RoleResponsible: return db->getResponsibles(out, filter, SportlerByLastName);
    default: return db->getPersons(out, filter, SportlerByLastName);
    }
}

} // namespace

PersonSelector::PersonSelector(QWidget* parent, AddressDB* db, int mode)
    : GemoDBSelector(parent, 0, -1)
    , m_db(db)
    , m_mode(mode)
{
    // Typing searches the list; it never creates a person.
    comboBox()->setEditable(true);
    comboBox()->setInsertPolicy(QComboBox::NoInsert);
    // Completes over the entries themselves, so it follows every refill.
    auto* completer = new QCompleter(comboBox()->model(), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    comboBox()->setCompleter(completer);
    refill();
    if (m_db) {
        connect(m_db, &AddressDB::signalSportlerChanged, this, &PersonSelector::personChanged);
        connect(m_db, &AddressDB::signalSportlerRemoved, this, &PersonSelector::personRemoved);
        connect(m_db, &AddressDB::signalVereinChanged, this, &PersonSelector::clubChanged);
        connect(m_db, &AddressDB::signalVereinRemoved, this, &PersonSelector::clubRemoved);
    }
}

PersonSelector::~PersonSelector() = default;

void PersonSelector::refill()
{
    readParts();
    showEntries();
}

void PersonSelector::readParts()
{
    m_parts.clear();
    m_contacts.clear();
    if (!m_db)
        return;
    // Each role lists its persons: who holds two of the chosen roles is
    // offered twice.
    const int roles[] = {Athlete::RoleAthlete, Athlete::RoleCommissaire, Athlete::RoleResponsible};
    const int modes[] = {Athletes, Commissaires, Responsibles};
    QList<int> partRoles;
    if (m_mode == All) {
        partRoles << 0;
    } else {
        for (int i = 0; i < 3; ++i) {
            if (m_mode & modes[i])
                partRoles << roles[i];
        }
    }
    for (int role : qAsConst(partRoles)) {
        Part part;
        part.role = role;
        GemoDBList<Athlete> persons;
        readPersons(m_db, persons, nullptr, role);
        for (const Athlete& person : qAsConst(persons))
            part.persons.append({person.id, person.displayName(), person.lastName});
        m_parts.append(part);
    }
    if (readsContacts()) {
        GemoDBList<Club> clubs;
        m_db->getVereine(clubs, nullptr, 0);
        QString name;
        for (const Club& club : qAsConst(clubs)) {
            if (contactEntry(club, name))
                m_contacts.append({club.id, name, QString()});
        }
    }
}

void PersonSelector::showEntries()
{
    QList<GemoDBString> entries;
    entries.append(GemoDBString(QString(), 0));
    for (const Part& part : qAsConst(m_parts)) {
        for (const Listed& person : part.persons)
            entries.append(GemoDBString(person.name, person.id));
    }
    for (const Listed& contact : qAsConst(m_contacts))
        entries.append(GemoDBString(contact.name, -contact.id));
    const int chosen = currentId();
    {
        QSignalBlocker quiet(this);
        setEntries(entries);
        setCurrentId(chosen);
    }
    if (currentId() != chosen)
        setCurrentId(0);
}

void PersonSelector::personChanged(int id)
{
    if (!m_db || id < 1)
        return;
    // The shown entries are the parts' persons after the empty entry, then
    // the contacts; each part's entry of the person changes alone.
    const bool inStep = entryList().size() == shownCount();
    const int chosen = currentId();
    int offset = 1;
    for (Part& part : m_parts) {
        takeListed(part, offset, id, inStep);
        // The same read as the whole part's, restricted to this person.
        Athlete filter;
        filter.id = id;
        GemoDBList<Athlete> found;
        if (readPersons(m_db, found, &filter, part.role) && found.size() == 1) {
            const Athlete& person = found.first();
            // After every person of the same or a lower last name, as a
            // stable order by last name puts a person stored last.
            auto place = std::upper_bound(part.persons.begin(), part.persons.end(), person.lastName,
                                          [](const QString& lastName, const Listed& listed) {
                                              return lastName < listed.lastName;
                                          });
            const int at = int(place - part.persons.begin());
            part.persons.insert(place, {person.id, person.displayName(), person.lastName});
            if (inStep)
                insertEntryAt(offset + at, GemoDBString(part.persons.at(at).name, id));
        }
        offset += part.persons.size();
    }
    keepChoice(chosen, inStep);
}

int PersonSelector::shownCount() const
{
    int count = 1 + m_contacts.size();
    for (const Part& part : m_parts)
        count += part.persons.size();
    return count;
}

bool PersonSelector::takeListed(Part& part, int offset, int id, bool inStep)
{
    for (int i = 0; i < part.persons.size(); ++i) {
        if (part.persons.at(i).id == id) {
            part.persons.removeAt(i);
            if (inStep)
                removeEntryAt(offset + i);
            return true;
        }
    }
    return false;
}

void PersonSelector::keepChoice(int chosen, bool inStep)
{
    if (!inStep) {
        showEntries();
        return;
    }
    // The box kept its choice where it is still offered; choosing it again
    // would show its text over what the user typed.
    if (currentId() == chosen)
        return;
    {
        QSignalBlocker quiet(this);
        setCurrentId(chosen);
    }
    if (currentId() != chosen)
        setCurrentId(0);
}

void PersonSelector::personRemoved(int id)
{
    const bool inStep = entryList().size() == shownCount();
    const int chosen = currentId();
    bool listed = false;
    int offset = 1;
    for (Part& part : m_parts) {
        listed |= takeListed(part, offset, id, inStep);
        offset += part.persons.size();
    }
    if (listed)
        keepChoice(chosen, inStep);
}

void PersonSelector::clubChanged(int id)
{
    // A club shows here only by its contact person.
    if (!m_db || !readsContacts() || id < 1)
        return;
    Club club;
    QString name;
    const bool reachable = m_db->getVerein(club, id, PictureColumn::Skipped) && contactEntry(club, name);
    renewContact(id, reachable, name);
}

void PersonSelector::clubRemoved(int id)
{
    renewContact(id, false, QString());
}

void PersonSelector::renewContact(int id, bool listed, const QString& name)
{
    // The contacts follow the persons, in the order of the clubs.
    const bool inStep = entryList().size() == shownCount();
    const int chosen = currentId();
    const int offset = shownCount() - m_contacts.size();
    const auto place = std::lower_bound(m_contacts.begin(), m_contacts.end(), id,
                                        [](const Listed& contact, int key) { return contact.id < key; });
    const int at = int(place - m_contacts.begin());
    const bool shown = at < m_contacts.size() && m_contacts.at(at).id == id;
    if (!shown && !listed)
        return;
    if (shown && listed) {
        // Most stores of a club leave its contact as it was.
        if (m_contacts.at(at).name == name)
            return;
        // Renamed at its place: the choice and what is typed stay.
        m_contacts[at].name = name;
        if (inStep)
            renewEntryAt(offset + at, offset + at, GemoDBString(name, -id));
        else
            keepChoice(chosen, inStep);
        return;
    }
    if (shown) {
        m_contacts.removeAt(at);
        if (inStep)
            removeEntryAt(offset + at);
    }
    if (listed) {
        m_contacts.insert(at, {id, name, QString()});
        if (inStep)
            insertEntryAt(offset + at, GemoDBString(name, -id));
    }
    keepChoice(chosen, inStep);
}
