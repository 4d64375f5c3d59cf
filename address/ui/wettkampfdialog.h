#pragma once
// A competition-event editor with OK and Cancel: OK stores what is shown
// (through the selector's questions) and remembers the chosen event.

#include <QDialog>

class AddressDB;
class WettkampfEdit;

class WettkampfDialog : public QDialog
{
    Q_OBJECT
public:
    // The dialog has no parent; the first argument is not used.
    WettkampfDialog(QWidget* parent, AddressDB* db);
    ~WettkampfDialog() override;

    // The event chosen when the dialog was closed with OK; 0 otherwise.
    int selectedId() const { return m_selectedId; }
    WettkampfEdit* editor() const { return m_edit; }

public slots:
    void OK();

private:
    AddressDB* m_db;
    WettkampfEdit* m_edit;
    int m_selectedId = 0;
};
