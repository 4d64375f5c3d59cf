#pragma once
// The venues as rows of a listing: owning club, its federation, city and
// hall name, the venue id as row key. Rows open the venue editor; deleting a
// row deletes the venue unless a match group of a stored competition is
// held there. The listing shows every venue or only those of one club, and
// follows every store and removal of a venue and of its club.

#include "db/ui/gemorecordlisting.h"

class Club;

class QTreeWidgetItem;
class RowsByKey;
class TeskDB;
class TeskLocationData;

class TeskLocationListing : public GemoRecordListing
{
    Q_OBJECT
public:
    enum Column { ClubColumn = 0, FederationColumn = 1, CityColumn = 2, NameColumn = 3 };

    TeskLocationListing(QWidget* parent, TeskDB* db);
    ~TeskLocationListing() override;

    QString title() const override;
    QIcon icon() const override;
    bool openEditor(int id, bool copy) override;

    // 0 when every venue is listed.
    int singleClub() const { return m_singleClub; }

public slots:
    // Only the venues of this club; 0 lists them all.
    void setSingleClub(int id);

private:
    QStringList headerLabels() const override;
    void fillRows() override;
    QTreeWidgetItem* addStoredRow(int id) override;
    bool removeRecord(int id) override;
    bool isListed(const TeskLocationData& venue) const;
    // The venue's row with its club's name and federation (an empty club
    // for one that is gone), not yet in the tree.
    QTreeWidgetItem* addItem(const TeskLocationData& venue, const Club& club);
    // Renews the rows of the club's venues.
    void clubChanged(int clubId);

    TeskDB* m_tdb;
    int m_singleClub = 0;
    // The rows by the club of their venue (the federation cell carries it).
    RowsByKey* m_rowsByClub;
};
