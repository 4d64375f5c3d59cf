#pragma once
// The choice box over all clubs of the address database, by name. It
// follows every store and removal of a club; the chosen club stays chosen
// while it exists, also when it is renamed.

#include "db/club.h"
#include "db/gemodblist.h"
#include "widgets/gemodbselector.h"

#include <QHash>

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
    // Renews the entry of that club alone, read by its id; in a batch of
    // changes as the batch ends.
    void clubChanged(int id);
    void clubRemoved(int id);

private:
    // The entries of the clubs as read; the choice kept.
    void showClubs();
    // Each of these clubs read by its id and its entry renewed, put in or
    // taken out, the other entries as they are; the choice kept.
    void renewClubs(const QList<int>& ids);
    // Renews one club's entry; true when the chosen club is gone.
    bool renewClub(int id, int chosen);
    // After entries changed with this box's signals held: the choice of a
    // club that is gone falls as setNoneForRemoved says.
    void fallFromRemoved(int chosen);
    // The place of the club in m_clubs, -1 when it is not listed.
    int placeOf(int id) const;
    // The place a club of that name and id takes among m_clubs.
    int placeFor(const QString& name, int id) const;

    AddressDB* m_db;
    // By name, then by id: the place of each club is found by its name.
    GemoDBList<Club> m_clubs;
    // The name each listed club is listed by.
    QHash<int, QString> m_names;
    bool m_withEmptyEntry;
    bool m_noneForRemoved = false;
    // The chosen club was removed and none has been chosen since.
    bool m_showsNone = false;
    BatchedIds* m_batched;
};
