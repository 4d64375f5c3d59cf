#include "db/ui/gemorecordedit.h"

#include "db/addressdb.h"
#include "db/userprompt.h"

GemoRecordEdit::GemoRecordEdit(AddressDB* db)
    : GemoDialog(nullptr, db, 0)
{
}

GemoRecordEdit::~GemoRecordEdit() = default;

void GemoRecordEdit::undoAll()
{
    revertToSaved();
    showRecord();
}

bool GemoRecordEdit::save()
{
    if (!checkRecord())
        return false;
    const bool asNew = id() < 1;
    const bool stored = writeRecord(asNew);
    // A refused insert may leave -1 behind; the record is still a new one.
    if (!stored && asNew)
        clearRecordId();
    if (!stored) {
        UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), storeFailure());
        return false;
    }
    acceptShown();
    recordStored();
    return true;
}

bool GemoRecordEdit::checkRecord()
{
    const QString problem = recordProblem();
    if (problem.isEmpty())
        return true;
    UserPrompt::current()->inform(UserPrompt::Critical, windowTitle(), problem);
    return false;
}

QString GemoRecordEdit::recordProblem() const
{
    return QString();
}

QString GemoRecordEdit::storeFailure() const
{
    return db ? db->lastError() : QString();
}

void GemoRecordEdit::recordStored()
{
    showRecord();
}

void GemoRecordEdit::followStored(int id)
{
    if (id < 1 || id != this->id())
        return;
    // Shown values the user had not changed simply follow the store (a
    // merge moving the record, another window's save); a box comes only
    // where typed values give way.
    const bool edited = isModified();
    bool changed = false;
    if (!readStored(id, &changed) || !isModified())
        return;
    // Stored as this editor had it saved (a merge whose club it followed
    // already): typed values stay, to be saved or not.
    if (edited && !changed)
        return;
    // Also after this editor's own store when the database's text rules
    // changed what was typed: the user sees what was stored.
    if (edited)
        UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                      tr("Daten NEU aus der Datenbank übernommen !"));
    revertToSaved();
    showRecord();
}

void GemoRecordEdit::followRemoved(int id)
{
    if (id < 1 || id != this->id())
        return;
    if (askStoreRemovedValues()) {
        // Stored again as a new record.
        clearRecordId();
        save();
        return;
    }
    // Nothing is left to save: the window closes without asking.
    acceptShown();
    close();
}
