#pragma once
// The editor window of one club with its contact person. Saving checks
// name and nation and looks for the club stored under the same or a similar
// name: a new club under a stored club's name is refused and stays the
// user's new club; a stored club, or a new one the user confirms as the
// similar stored club, is merged with it (the stored club stays as it is
// and is shown, the edited club's persons move to it). It offers to pass a
// changed nation on to the club's persons and follows stores and removals
// of its club elsewhere.

#include "db/club.h"
#include "db/ui/gemodialog.h"

struct ClubReferences;
class AnsprechpartnerView;
class StoredLogoReading;
class VereinView;

class VereinEdit : public GemoDialog
{
    Q_OBJECT
public:
    // Raises the open editor of that club, unless a copy or a new club is
    // asked for; otherwise opens a new one.
    static VereinEdit* openEditor(AddressDB* db, int tag, int id, bool copy);
    // A new editor on a copy of record (id included); every successful save
    // writes the stored club, with its id, back into record. The caller
    // keeps record alive while the editor is open.
    static VereinEdit* openWithData(AddressDB* db, Club* record);

    VereinEdit(AddressDB* db, int tag, int id, bool copy);
    ~VereinEdit() override;

    int id() const override;
    bool isModified() const override;

    const Club& club() const { return m_club; }
    VereinView* vereinView() const { return m_vereinView; }
    AnsprechpartnerView* contactView() const { return m_contactView; }
    // Whether the club's logo is still being read from the file or decoded.
    bool readingLogo() const;

public slots:
    void slotVereinChanged(int id) override;
    void slotVereinRemoved(int id) override;
    void undoAll() override;
    bool save() override;
    void editNext();

private:
    QString validationMessage() const;
    // Searches the stored clubs when the name changed; 1 when a merge
    // saved, 0 when it failed, was cancelled or the name was refused, -1
    // when there is no other club to merge with.
    int mergeWithExisting();
    // sameName: the existing club has the edited club's name (not only a
    // similar one), which the question then says.
    bool mergeInto(const Club& existing, bool sameName);
    QString mergeQuestion(const Club& existing, const ClubReferences& moving, bool sameName) const;
    // The question's line on the competitions whose responsible person
    // becomes another (by the merged clubs' contacts); empty when none does.
    QString responsibleChange(const Club& existing, const ClubReferences& moving) const;
    // Moves everything that names the edited club to the surviving one and
    // removes the edited club, all or nothing.
    bool storeMerge(int survivorId, int oldId);
    // The editor becomes the stored club of that id, as stored; announced:
    // it tells the user so (not after a merge, whose question said it).
    void takeExisting(int id, bool announced);
    // Takes a store made elsewhere; a box only where typed values give way.
    void showStored(const Club& stored);
    bool writeClub();
    void passNationOn();
    // After a store: the editor holds the club as stored.
    void takeStored();
    void showClub();
    void reportDatabaseError();
    // The stored logo of the club read without it, read in parts.
    void storedLogoRead(int id, const RecordPicture& logo);

    Club m_club;
    Club m_savedClub;
    Club* m_importRecord = nullptr;
    VereinView* m_vereinView = nullptr;
    AnsprechpartnerView* m_contactView = nullptr;
    StoredLogoReading* m_logoReading = nullptr;
    // Set while this editor stores: its own change signals are no news.
    bool m_storing = false;
};
