#include "address/ui/vereinselector.h"

#include "db/addressdb.h"
#include "db/ui/batchedids.h"
#include "widgets/gemocombobox.h"

#include <QSignalBlocker>

#include <algorithm>

VereinSelector::VereinSelector(QWidget* parent, AddressDB* db, bool withEmptyEntry)
    : GemoDBSelector(parent, 0, -1)
    , m_db(db)
    , m_withEmptyEntry(withEmptyEntry)
    , m_batched(new BatchedIds(db, this, [this](const QList<int>&) { showClubs(); }))
{
    connect(this, &GemoDBSelector::entrySelected, this, &VereinSelector::selectionChanged);
    if (m_db) {
        connect(m_db, &AddressDB::signalVereinChanged, this, &VereinSelector::clubChanged);
        connect(m_db, &AddressDB::signalVereinRemoved, this, &VereinSelector::clubRemoved);
    }
    initSelection();
}

VereinSelector::~VereinSelector() = default;

void VereinSelector::selectionChanged(const GemoDBString* entry)
{
    if (entry)
        m_showsNone = false;
    emit vereinSelected(entry ? entry->id : 0);
}

void VereinSelector::initSelection()
{
    m_clubs.clear();
    if (!m_db || !m_db->getVereine(m_clubs, nullptr, 1))
        m_clubs.clear();
    showClubs();
}

void VereinSelector::clubChanged(int id)
{
    if (!m_db || id == 0)
        return;
    for (int i = 0; i < m_clubs.size(); ++i) {
        if (m_clubs.at(i).id == id) {
            m_clubs.removeAt(i);
            break;
        }
    }
    Club filter;
    filter.id = id;
    GemoDBList<Club> found;
    if (m_db->getVereine(found, &filter, 1) && found.size() == 1) {
        // After every club of the same or a lower name, as the order by
        // name puts a club stored last.
        const Club& club = found.first();
        auto place = std::upper_bound(m_clubs.begin(), m_clubs.end(), club.name,
                                      [](const QString& name, const Club& listed) { return name < listed.name; });
        m_clubs.QList<Club>::insert(place, club);
    }
    if (!m_batched->hold(id))
        showClubs();
}

void VereinSelector::clubRemoved(int id)
{
    for (int i = 0; i < m_clubs.size(); ++i) {
        if (m_clubs.at(i).id == id) {
            m_clubs.removeAt(i);
            break;
        }
    }
    // The choice of a removed club falls as setNoneForRemoved says.
    if (!m_batched->hold(id))
        showClubs();
}

void VereinSelector::showClubs()
{
    QList<GemoDBString> entries;
    if (m_withEmptyEntry)
        entries.append(GemoDBString(QString(), 0));
    for (const Club& club : qAsConst(m_clubs))
        entries.append(GemoDBString(club.name, club.id));

    // The chosen club stays chosen by its id, also under a new name; its
    // owner hears only of a choice that changed.
    const int chosen = currentId();
    {
        QSignalBlocker quiet(this);
        setEntries(entries);
        if (chosen != 0)
            setCurrentId(chosen);
        // No club stays no club until the user chooses one.
        m_showsNone = m_noneForRemoved && currentId() != chosen && (chosen != 0 || m_showsNone);
        if (m_showsNone) {
            QSignalBlocker still(comboBox());
            comboBox()->setCurrentIndex(-1);
        }
    }
    if (currentId() != chosen)
        emit vereinSelected(currentId());
}

void VereinSelector::setVerein(int id)
{
    for (const GemoDBString& entry : entryList()) {
        if (entry.id == id) {
            // Reported through entrySelected -> selectionChanged.
            setCurrentId(id);
            return;
        }
    }
    emit vereinSelected(currentId());
}

const Club& VereinSelector::currentClub() const
{
    const int id = currentId();
    if (id != 0) {
        for (const Club& club : m_clubs) {
            if (club.id == id)
                return club;
        }
    }
    static const Club none;
    return none;
}
