#pragma once
// The choice box over all clubs of the address database, by name. It
// follows every store and removal of a club; the chosen club stays chosen
// while it exists, also when it is renamed.

#include "db/club.h"
#include "db/gemodblist.h"
#include "widgets/gemodbselector.h"

class AddressDB;
class BatchedIds;

class VereinSelector : public GemoDBSelector
{
    Q_OBJECT
public:
    // withEmptyEntry puts an empty line with id 0 in front of the clubs.
    VereinSelector(QWidget* parent, AddressDB* db, bool withEmptyEntry);
    ~VereinSelector() override;

    // Chooses the club with this id (no change when it is not listed) and
    // reports the club now chosen through vereinSelected in every case.
    void setVerein(int id);
    // The chosen club as last read; an empty record with id 0 when none.
    const Club& currentClub() const;
    // Without an empty entry the box falls to its first club when the
    // chosen one is removed. An owner to whom a club nobody chose does harm
    // (the club of an entry) has it show no club instead, reported as 0.
    void setNoneForRemoved(bool none) { m_noneForRemoved = none; }

signals:
    void vereinSelected(int id);

public slots:
    void selectionChanged(const GemoDBString* entry);
    // Reads the clubs again.
    void initSelection();
    // Renews that club alone, read by its id; the box shows the clubs
    // anew at once, in a batch of changes once, as the batch ends.
    void clubChanged(int id);
    void clubRemoved(int id);

private:
    // The entries of the clubs as read; the choice kept.
    void showClubs();

    AddressDB* m_db;
    GemoDBList<Club> m_clubs;
    bool m_withEmptyEntry;
    bool m_noneForRemoved = false;
    // The chosen club was removed and none has been chosen since.
    bool m_showsNone = false;
    BatchedIds* m_batched;
};
