#pragma once
// The base of the listings of one kind of stored record: the header, the
// rows filled from the database, a row that follows every store and
// removal of its record (keeping its tick and expansion), and a deletion
// whose refusal is reported with the database's reason. The subclass says
// how its records are read, shown and removed.

#include "db/ui/gemodblisting.h"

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
    // A refused removal is reported with the database's reason; the row
    // goes when the database announces the removal.
    void removeEntry(int id) override;

public slots:
    void neu() override;
    // Replaces, adds or drops the row of that record as the database holds it.
    void updateRow(int id);

protected:
    virtual QStringList headerLabels() const = 0;
    // Adds a row for every listed record; the tree's sorting is held
    // meanwhile (HeldFill).
    virtual void fillRows() = 0;
    // The texts of the rows that are the program's own, in the language
    // now chosen; none by default. retextedColumns() names their columns.
    virtual void retextRows() {}
    QList<int> retextedColumns() const override { return {}; }
    // Adds the row of the stored record; nullptr when it is gone or not listed.
    virtual QTreeWidgetItem* addStoredRow(int id) = 0;
    virtual bool removeRecord(int id) = 0;
};
