#pragma once
// The base of the editors of one stored record: the shown record and its
// stored state, undo, the store (check, insert or update, report), and what
// becomes of the shown values when the record is stored or removed
// elsewhere. The subclass says how its record is shown, checked, read and
// written; GemoRecordEditor<Record> keeps the two copies of the record.

#include "db/ui/gemodialog.h"

class GemoRecordEdit : public GemoDialog
{
    Q_OBJECT
public:
    explicit GemoRecordEdit(AddressDB* db);
    ~GemoRecordEdit() override;

public slots:
    void undoAll() override;
    // Checks the record and stores it: a new one (id below 1) is inserted,
    // a stored one updated; a failure is reported and the values stay.
    bool save() override;

protected:
    // The two copies of the record (GemoRecordEditor keeps them).
    virtual void clearRecordId() = 0;
    virtual void revertToSaved() = 0;
    virtual void acceptShown() = 0;

    // Fills the fields from the shown record.
    virtual void showRecord() = 0;
    // False, after telling the user what is wrong, when the record may not
    // be stored; by default what recordProblem() says.
    virtual bool checkRecord();
    // Why the record may not be stored, or nothing.
    virtual QString recordProblem() const;
    // Inserts the record as a new one, or updates the stored one.
    virtual bool writeRecord(bool asNew) = 0;
    // Reads the stored record of that id as the saved state; false when it
    // cannot be read. changed (where given): it differs from the saved
    // state before.
    virtual bool readStored(int id, bool* changed) = 0;
    // The text shown when a store failed.
    virtual QString storeFailure() const;
    // After a store: by default the fields show the stored form.
    virtual void recordStored();

    // The record was stored elsewhere: the editor takes the stored values
    // and says so when they differ from the shown ones.
    void followStored(int id);
    // The record was removed elsewhere: the shown values are stored as a
    // new record, or the editor closes, as the user chooses.
    void followRemoved(int id);
};
