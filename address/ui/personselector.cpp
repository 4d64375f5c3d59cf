#include "address/ui/personselector.h"

#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/persontable.h"
#include "widgets/gemocombobox.h"

#include <QCompleter>
#include <QSignalBlocker>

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
        connect(m_db, &AddressDB::signalSportlerChanged, this, &PersonSelector::refill);
        connect(m_db, &AddressDB::signalSportlerRemoved, this, &PersonSelector::refill);
        connect(m_db, &AddressDB::signalVereinChanged, this, &PersonSelector::refill);
        connect(m_db, &AddressDB::signalVereinRemoved, this, &PersonSelector::refill);
    }
}

PersonSelector::~PersonSelector() = default;

void PersonSelector::refill()
{
    const int chosen = currentId();
    {
        QSignalBlocker quiet(this);
        setEntries(readEntries());
        setCurrentId(chosen);
    }
    if (currentId() != chosen)
        setCurrentId(0);
}

QList<GemoDBString> PersonSelector::readEntries() const
{
    QList<GemoDBString> entries;
    entries.append(GemoDBString(QString(), 0));
    if (!m_db)
        return entries;
    // Each role lists its persons: who holds two of the chosen roles is
    // offered twice.
    auto add = [&](const GemoDBList<Athlete>& persons) {
        for (const Athlete& person : persons)
            entries.append(GemoDBString(person.displayName(), person.id));
    };
    GemoDBList<Athlete> persons;
    if (m_mode == All) {
        m_db->getPersons(persons, nullptr, SportlerByLastName);
        add(persons);
    } else {
        if (m_mode & Athletes) {
            m_db->getAthletes(persons, nullptr, SportlerByLastName);
            add(persons);
        }
        if (m_mode & Commissaires) {
            persons.clear();
            m_db->getCommissaires(persons, nullptr, SportlerByLastName);
            add(persons);
        }
        if (m_mode & Responsibles) {
            persons.clear();
            m_db->getResponsibles(persons, nullptr, SportlerByLastName);
            add(persons);
        }
    }
    if (m_mode & Responsibles) {
        GemoDBList<Club> clubs;
        m_db->getVereine(clubs, nullptr, 0);
        for (const Club& club : qAsConst(clubs)) {
            const Athlete& contact = club.contact;
            if (contact.displayName().trimmed().isEmpty() || contact.email.trimmed().isEmpty())
                continue;
            entries.append(GemoDBString(contact.displayName(), -club.id));
        }
    }
    return entries;
}
