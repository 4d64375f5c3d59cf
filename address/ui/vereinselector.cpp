/*
 * Keeps the clubs in m_clubs, sorted by name and then id, with m_names mapping each id to the name
 * it is listed under, and mirrors that order into the box's entries. When the empty entry leads,
 * every entry sits one place lower. initSelection reads all clubs and refills the box through
 * showClubs. Change and removal signals pass through BatchedIds, which either holds the id until
 * its batch ends or lets renewClubs move single entries at once. Both paths block this selector's
 * signals while entries change, then emit vereinSelected only when the chosen id differs from
 * before.
 */
#include "address/ui/vereinselector.h"

#include "db/addressdb.h"
#include "db/ui/batchedids.h"
#include "widgets/gemocombobox.h"

#include <QSignalBlocker>

#include <algorithm>

namespace {

// The order of the box: by name, then by id.
bool listedBefore(const Club& listed, const QString& name, int id)
{
    // Strict order used by both the sort and the binary search, so they agree. For example, ("Aa",
    // 5) comes before ("Ab", 1), and ("Aa", 3) comes before ("Aa", 5).
    return listed.name < name || (listed.name == name && listed.id < id);
}

} // namespace

VereinSelector::VereinSelector(QWidget* parent, AddressDB* db, bool withEmptyEntry)
    : GemoDBSelector(parent, 0, -1)
    , m_db(db)
    , m_withEmptyEntry(withEmptyEntry)
    , m_batched(new BatchedIds(db, this, [this](const QList<int>& ids) { renewClubs(ids); }))
{
    connect(this, &GemoDBSelector::entrySelected, this, &VereinSelector::selectionChanged);
    if (m_db) {
        connect(m_db, &AddressDB::signalVereinChanged, this, &VereinSelector::clubChanged);
        connect(m_db, &AddressDB::signalVereinRemoved, this, &VereinSelector::clubRemoved);
    }
    // Fills the box before any owner can ask for a choice.
    initSelection();
}

VereinSelector::~VereinSelector() = default;

void VereinSelector::selectionChanged(const GemoDBString* entry)
{
    // Any real choice ends the no-club state; a null entry leaves it as it is.
    if (entry)
        m_showsNone = false;
    emit vereinSelected(entry ? entry->id : 0);
}

void VereinSelector::initSelection()
{
    m_clubs.clear();
    m_names.clear();
    // A failed read may leave some records behind, so it is cleared and the box shows no clubs.
    if (!m_db || !m_db->getVereine(m_clubs, nullptr, 1))
        m_clubs.clear();
    // The box's own order, in which a changed club finds its place again.
    std::sort(m_clubs.begin(), m_clubs.end(),
              [](const Club& a, const Club& b) { return listedBefore(a, b.name, b.id); });
    for (const Club& club : qAsConst(m_clubs))
        m_names.insert(club.id, club.name);
    showClubs();
}

void VereinSelector::clubChanged(int id)
{
    // Id 0 is the empty entry's id and never a stored club.
    if (!m_db || id == 0)
        return;
    // When hold takes the id, the batch later calls renewClubs through the lambda given in the
    // constructor.
    if (!m_batched->hold(id))
        renewClubs({id});
}

void VereinSelector::clubRemoved(int id)
{
    // The choice of a removed club falls as setNoneForRemoved says.
    if (!m_batched->hold(id))
        renewClubs({id});
}

int VereinSelector::placeOf(int id) const
{
    // Looks the club up by the name it is listed under, not its current name, so a renamed club is
    // still found at its old place.
    const auto listed = m_names.constFind(id);
    if (listed == m_names.constEnd())
        return -1;
    const int at = placeFor(*listed, id);
    // The id check rejects a neighbour that only shares the name. For example, with clubs ("A", 1)
    // and ("B", 2), placeOf(2) searches for ("B", 2), gets place 1, and the ids match.
    return at < m_clubs.size() && m_clubs.at(at).id == id ? at : -1;
}

int VereinSelector::placeFor(const QString& name, int id) const
{
    // Gives the first place whose club does not sort before (name, id); an id not listed gets the
    // place it would be inserted at.
    const auto place = std::lower_bound(m_clubs.begin(), m_clubs.end(), id,
                                        [&name](const Club& listed, int key) { return listedBefore(listed, name, key); });
    return int(place - m_clubs.begin());
}

void VereinSelector::renewClubs(const QList<int>& ids)
{
    const int chosen = currentId();
    // The choice and its text are taken before any entry moves, because renewClub shifts places.
    const QString shown = comboBox()->currentText();
    bool chosenGone = false;
    {
        QSignalBlocker quiet(this);
        for (int id : ids)
            chosenGone = renewClub(id, chosen) || chosenGone;
        // The choice of a removed club goes where a fresh fill puts it;
        // no club stays no club, also when the first club comes to an
        // empty box.
        if (chosenGone) {
            // The text shown before is set again before fallFromRemoved compares the new id with
            // the removed one.
            setCurrentText(shown, false);
            fallFromRemoved(chosen);
        } else if (m_showsNone && comboBox()->currentIndex() != -1) {
            // Also blocks the combo box's own signals, so the reset to no index does not reach the
            // base selector as a choice.
            QSignalBlocker still(comboBox());
            comboBox()->setCurrentIndex(-1);
        }
    }
    if (currentId() != chosen)
        emit vereinSelected(currentId());
}

bool VereinSelector::renewClub(int id, int chosen)
{
    Club club;
    const bool exists = m_db && id != 0 && m_db->getVerein(club, id, PictureColumn::Skipped);
    // For example, with the empty entry, club place 2 in m_clubs is box index 3.
    const int offset = m_withEmptyEntry ? 1 : 0;
    const int old = placeOf(id);
    // The old record leaves both containers first, so placeFor measures the new place without it.
    if (old >= 0) {
        m_clubs.removeAt(old);
        m_names.remove(id);
    }
    if (!exists) {
        if (old >= 0)
            removeEntryAt(offset + old);
        // True only when the club that disappeared was the chosen one.
        return old >= 0 && id == chosen;
    }
    const int at = placeFor(club.name, id);
    m_clubs.QList<Club>::insert(at, club);
    m_names.insert(id, club.name);
    // For example, renaming "Zeta" at place 3 to "Alpha" with the empty entry moves box entry 4 to
    // box index 1.
    if (old >= 0)
        renewEntryAt(offset + old, offset + at, GemoDBString(club.name, id));
    else
        insertEntryAt(offset + at, GemoDBString(club.name, id));
    return false;
}

void VereinSelector::fallFromRemoved(int chosen)
{
    // No club stays no club until the user chooses one.
    m_showsNone = m_noneForRemoved && currentId() != chosen && (chosen != 0 || m_showsNone);
    if (m_showsNone) {
        QSignalBlocker still(comboBox());
        comboBox()->setCurrentIndex(-1);
    }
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
        // Id 0 is not restored; setEntries decides where an empty choice lands.
        if (chosen != 0)
            setCurrentId(chosen);
        fallFromRemoved(chosen);
    }
    if (currentId() != chosen)
        emit vereinSelected(currentId());
}

void VereinSelector::setVerein(int id)
{
    // Only a listed id is chosen; otherwise the current choice is reported unchanged below.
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
    const int at = placeOf(currentId());
    if (at >= 0)
        return m_clubs.at(at);
    // A function-level static, so the returned reference stays valid after the call.
    static const Club none;
    return none;
}
