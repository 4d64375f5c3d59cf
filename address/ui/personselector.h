#pragma once
// The choice box over persons of the address database, with completion of
// typed names. The first entry is empty (id 0: nobody). The mode says which
// persons follow: All lists everybody; otherwise the bits add athletes,
// commissaires and the responsible persons, each role in turn. With the
// responsible persons (All included) come the contact person of every club
// that can be reached by mail, entered under minus the club's id, as
// AddressDB::getPerson reads it. It follows every store and removal of a
// person or a club.

#include "widgets/gemodbselector.h"

class AddressDB;

class PersonSelector : public GemoDBSelector
{
    Q_OBJECT
public:
    enum Mode { Athletes = 1, Commissaires = 2, Responsibles = 4, All = 7 };

    PersonSelector(QWidget* parent, AddressDB* db, int mode);
    ~PersonSelector() override;

    int mode() const { return m_mode; }

public slots:
    // Reads the persons again; the chosen one stays chosen by its id, and
    // idSelected reports only a choice that changed (0 when it is gone).
    void refill();

private:
    QList<GemoDBString> readEntries() const;

    AddressDB* m_db;
    int m_mode;
};
