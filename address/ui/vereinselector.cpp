#include "address/ui/vereinselector.h"

#include "db/addressdb.h"
#include "widgets/gemocombobox.h"

#include <QSignalBlocker>

VereinSelector::VereinSelector(QWidget* parent, AddressDB* db, bool withEmptyEntry)
    : GemoDBSelector(parent, 0, -1)
    , m_db(db)
    , m_withEmptyEntry(withEmptyEntry)
{
    connect(this, &GemoDBSelector::entrySelected, this, &VereinSelector::selectionChanged);
    if (m_db) {
        connect(m_db, &AddressDB::signalVereinChanged, this, &VereinSelector::initSelection);
        connect(m_db, &AddressDB::signalVereinRemoved, this, &VereinSelector::initSelection);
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
    QList<GemoDBString> entries;
    if (m_withEmptyEntry)
        entries.append(GemoDBString(QString(), 0));
    m_clubs.clear();
    if (m_db && m_db->getVereine(m_clubs, nullptr, 1)) {
        for (const Club& club : qAsConst(m_clubs))
            entries.append(GemoDBString(club.name, club.id));
    } else {
        m_clubs.clear();
    }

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
