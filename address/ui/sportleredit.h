#pragma once
// The editor window of one person of the address database. For now it
// creates new athletes only (name, gender, birth date, UCI-ID, club), which
// is what the substitutes dialog asks of it; a stored person reaches every
// open list through the database's change signal.

#include "db/athlete.h"
#include "db/ui/gemodialog.h"

class QComboBox;
class QLineEdit;

class SportlerEdit : public GemoDialog
{
    Q_OBJECT

public:
    // Opens and shows an editor and returns at once; clubId < 1 takes the
    // configured default club.
    static SportlerEdit* openEditor(AddressDB* db, QWidget* parent, int id, bool copy, int clubId);

    SportlerEdit(AddressDB* db, QWidget* parent, int id, bool copy, int clubId);

    int id() const override;
    bool isModified() const override;

public slots:
    bool save() override;

private:
    Athlete fromFields() const;

    Athlete saved;
    QLineEdit* lastName;
    QLineEdit* firstName;
    QComboBox* gender;
    QLineEdit* birthDate;
    QLineEdit* uciId;
    QComboBox* club;
};
