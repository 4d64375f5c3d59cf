#pragma once
// Editors built on the editor base the way the program's record editors
// are: a club editor with save, undo, printing and the reactions to changes
// elsewhere, and two bare editors that override nothing but their id.

#include "db/club.h"
#include "db/ui/gemodialog.h"

class QLineEdit;

class TestClubEdit : public GemoDialog
{
    Q_OBJECT
public:
    TestClubEdit(AddressDB* db, const Club& club, int buttons);

    // One editor per club: an open editor of that club comes to the front;
    // a copy always gets a new editor.
    static TestClubEdit* openEditor(AddressDB* db, int id, bool copy);

    int id() const override { return m_club.id; }
    bool isModified() const override;

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* numberEdit() const { return m_number; }
    const Club& club() const { return m_club; }

    bool failSave = false;
    int saveCalls = 0;

public slots:
    void slotVereinChanged(int ID) override;
    void slotVereinRemoved(int ID) override;
    void undoAll() override;
    void print() override;
    bool save() override;

protected:
    void printContents(QPainter* painter, int* page, bool paint) override;

private:
    void showClub();

    Club m_club;
    Club m_saved;
    QLineEdit* m_name;
    QLineEdit* m_number;
};

// A bare editor: two input fields and the base's defaults.
class PlainEdit : public GemoDialog
{
    Q_OBJECT
public:
    PlainEdit(int buttons, int recordId = -1);
    int id() const override { return m_id; }

    QLineEdit* first;
    QLineEdit* second;

private:
    int m_id;
};

class PlainPersonEdit : public PlainEdit
{
    Q_OBJECT
public:
    using PlainEdit::PlainEdit;
};
