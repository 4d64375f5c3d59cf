#pragma once
// The choice box over all clubs of the address database, by name. It
// follows every store and removal of a club; the chosen club stays chosen
// while it exists, also when it is renamed.

#include "db/club.h"
#include "db/gemodblist.h"
#include "widgets/gemodbselector.h"

class AddressDB;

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

signals:
    void vereinSelected(int id);

public slots:
    void selectionChanged(const GemoDBString* entry);
    // Reads the clubs again.
    void initSelection();

private:
    AddressDB* m_db;
    GemoDBList<Club> m_clubs;
    bool m_withEmptyEntry;
};
