#pragma once
// The competitions of one state as rows of a listing: name and type, the
// competition's ID as row key, a check box per row. A row opens the
// competition, or an unsaved copy of it, in the competition editor; deleting
// a row deletes the competition with all its match data.
//
// The listing follows the database's competition signals: a competition
// whose state changed leaves the listing of its old state and appears,
// unticked, in the listing of its new one; a renamed one keeps its tick.

#include "competition/teskcompetitionheader.h"
#include "db/ui/gemodblisting.h"

#include <QHash>

class BatchedIds;
class QTreeWidgetItem;
class TeskCompetition;
class TeskDB;

class TeskCompetitionListing : public GemoDBListing
{
    Q_OBJECT
public:
    // The competition states (TeskCompetition::state).
    enum State { Template = 1, Preparation = 2, Current = 3, Finished = 4 };

    TeskCompetitionListing(QWidget* parent, TeskDB* db, int state);
    ~TeskCompetitionListing() override;

    int state() const { return m_state; }

    QString title() const override;
    QIcon icon() const override;
    void reload() override;
    void retext() override;
    QList<int> retextedColumns() const override;
    // Loads the competition (a copy gets ID 0, a fresh uuid and the name
    // "Kopie: ..."), and shows it in the competition editor; nothing is
    // stored here. False when it cannot be loaded or no editor opened.
    bool openEditor(int id, bool copy) override;
    bool removeRecord(int id) override;
    void tellRefusal(int id, const QString& reason) override;

    // A row for a competition of this listing's state (not yet in the
    // tree), else nullptr.
    QTreeWidgetItem* addItem(const TeskCompetitionHeader& header);

public slots:
    // New competitions come from templates or imports, not from here.
    void neu() override;
    // The competition's row as stored or removed; in a batch of changes,
    // once, as the batch ends.
    void updateItem(const TeskCompetitionHeader& item);
    void removeItem(int ID);

protected:
    // The way into the competition editor; tests replace it.
    virtual bool showInEditor(const TeskCompetition& competition);

private:
    void setHeader();
    void fillList();
    // The row of the competition renewed from header; removed without one.
    void renewRow(int id, const TeskCompetitionHeader* header);
    void renewHeld(const QList<int>& ids);

    TeskDB* m_db;
    int m_state;
    BatchedIds* m_batched;
    // The latest header of each competition held in a batch; none when it
    // was removed.
    QHash<int, TeskCompetitionHeader> m_held;
};
