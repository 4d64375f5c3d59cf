#pragma once
// The base of the listings of one kind of stored record: the header, the
// rows filled from the database, a row that follows every store and
// removal of its record (keeping its tick and expansion), and a deletion
// whose refusal is reported with the database's reason. The subclass says
// how its records are read, shown and removed.

#include "db/ui/gemodblisting.h"

#include <QSet>

class BatchedIds;

class GemoRecordListing : public GemoDBListing
{
    Q_OBJECT
public:
    GemoRecordListing(QWidget* parent, AddressDB* db);
    ~GemoRecordListing() override;

    // The header and the rows afresh, the rows sorted once.
    void reload() override;
    // The header and the rows' own texts (retextRows); the rows show the
    // file's values, which a switch of language leaves as they are.
    void retext() override;

public slots:
    void neu() override;
    // Replaces, adds or drops the row of that record as the database holds
    // it; in a batch of changes, once, as the batch ends.
    void updateRow(int id);
    // Drops the row of a record the database has removed, without asking
    // for it; in a batch of changes, once, as the batch ends.
    void dropRow(int id);

protected:
    virtual QStringList headerLabels() const = 0;
    // Adds a row for every listed record; the tree's sorting is held
    // meanwhile (HeldFill).
    virtual void fillRows() = 0;
    // The texts of the rows that are the program's own, in the language
    // now chosen; none by default. retextedColumns() names their columns.
    virtual void retextRows() {}
    QList<int> retextedColumns() const override { return {}; }
    // The row of the stored record, put in the tree or not yet (it goes to
    // its sorted place); nullptr when it is gone or not listed.
    virtual QTreeWidgetItem* addStoredRow(int id) = 0;
    // Writes the stored record into its shown row, which keeps its place in
    // the tree when it still sorts there (and its tick and open state; a
    // sorted tree moves a row whose sort text changed itself); false when
    // the row is to be made anew. None is written in place by default.
    virtual bool renewInPlace(QTreeWidgetItem* row, int id);
    // The row goes when the database announces the removal.
    bool removeRecord(int id) override = 0;
    // Before the rows of several records are renewed together (a batch):
    // a listing may read them all at once here, and forget what it read
    // in readAheadDone. Nothing by default.
    virtual void readAhead(const QList<int>& ids) { Q_UNUSED(ids) }
    virtual void readAheadDone() {}
    // The row of a removed record went without a read: what the listing
    // keeps of the record goes with it. Nothing by default.
    virtual void recordGone(int id) { Q_UNUSED(id) }

private:
    void renewRows(const QList<int>& given);
    void dropRecordRow(int id);

    BatchedIds* m_batched;
    // The records whose rows were renewed since the event loop last ran.
    QSet<int> m_renewedThisTurn;
    // The records a batch has removed (and not stored again) so far.
    QSet<int> m_heldRemovals;
};
