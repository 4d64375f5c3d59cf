#pragma once
// The card reasons of one card type (1 yellow, 2 yellow-red, 3 red) as rows
// of a listing: the text, a check box, the reason's id as row key. A row
// opens the reason, or a new reason of this type holding a copy of its
// text, in the card-reason editor.
//
// The listing follows the database's card-reason signals: a reason whose
// type changed leaves the listing of its old type and appears in the one
// of its new type.

#include "db/ui/gemorecordlisting.h"

class QTreeWidgetItem;
class TeskCardReason;
class TeskDB;

class TeskCardReasonListing : public GemoRecordListing
{
    Q_OBJECT
public:
    TeskCardReasonListing(QWidget* parent, TeskDB* db, int type);
    ~TeskCardReasonListing() override;

    int type() const { return m_type; }

    QString title() const override;
    QIcon icon() const override;
    bool openEditor(int id, bool copy) override;

private:
    QStringList headerLabels() const override;
    void fillRows() override;
    // Only a reason of this listing's type gets a row.
    QTreeWidgetItem* addStoredRow(int id) override;
    bool removeRecord(int id) override;
    // The reason's row, not yet in the tree.
    QTreeWidgetItem* addItem(const TeskCardReason& reason);

    TeskDB* m_db;
    int m_type;
};
