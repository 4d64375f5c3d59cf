#pragma once
// The ranking-point systems as rows of a listing: name and point values,
// the system's ID as row key. A row opens the system, or an unsaved copy of
// it, in the ranking-point editor. A system that a stored competition
// refers to is not deleted; the refusal is reported.

#include "db/ui/gemorecordlisting.h"

class QTreeWidgetItem;
class TeskDB;
class TeskRankingPoints;

class TeskRankingPointsListing : public GemoRecordListing
{
    Q_OBJECT
public:
    TeskRankingPointsListing(QWidget* parent, TeskDB* db);
    ~TeskRankingPointsListing() override;

    QString title() const override;
    bool openEditor(int id, bool copy) override;

private:
    QStringList headerLabels() const override;
    void fillRows() override;
    QTreeWidgetItem* addStoredRow(int id) override;
    bool removeRecord(int id) override;
    // The system's row, not yet in the tree.
    QTreeWidgetItem* addItem(const TeskRankingPoints& points);

    TeskDB* m_db;
};
