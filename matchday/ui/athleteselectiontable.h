#pragma once
// Rows of athletes chosen by name from one club (or from all clubs), each
// showing the athlete's UCI-ID and birth year. The team editor holds two:
// regular players and substitutes.

#include "db/athlete.h"
#include "db/gemodblist.h"
#include "matchday/ui/comboboxdelegatetable.h"

class AddressDB;

class AthleteSelectionTable : public ComboBoxDelegateTable
{
    Q_OBJECT

public:
    AthleteSelectionTable(AddressDB* db, int rows, QWidget* parent);

public slots:
    // 0 offers the athletes of all clubs.
    void setSingleClub(int ID);
    void selected(int row, int col, int index) override;
    // Re-reads the offered athletes; the rows keep their values.
    void readFromDB();
    // Renews that athlete alone, read by its id; the rows keep their values.
    void athleteChanged(int id);
    void athleteRemoved(int id);

protected:
    void updateRow(int row) override;

private:
    // The names offered, in the order of athletes.
    void showChoices();
    // Where the athlete of that id is offered, or would be.
    int placeOf(int id) const;

    enum Column { UciColumn = 0, AthleteColumn = 1, YearColumn = 2 };

    AddressDB* db;
    int singleClub = 0;
    GemoDBList<Athlete> athletes;
};
