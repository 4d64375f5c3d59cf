#pragma once
// The ranking-point systems as rows of a listing: name and point values,
// the system's ID as row key. A row opens the system, or an unsaved copy of
// it, in the ranking-point editor. A system that a stored competition
// refers to is not deleted; the refusal is reported.

#include "db/ui/gemodblisting.h"

class QTreeWidgetItem;
class TeskDB;
class TeskRankingPoints;

class TeskRankingPointsListing : public GemoDBListing
{
    Q_OBJECT
public:
    TeskRankingPointsListing(QWidget* parent, TeskDB* db);
    ~TeskRankingPointsListing() override;

    QString title() const override;
    void reload() override;
    bool openEditor(int id, bool copy) override;
    void removeEntry(int id) override;

public slots:
    void neu() override;
    // One slot for stores and removals: the row is read again, or dropped
    // when the system is gone.
    void updateItem(int ID);

private:
    void fillList();
    QTreeWidgetItem* addItem(const TeskRankingPoints& points);

    TeskDB* m_db;
};
