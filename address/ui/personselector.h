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
    // Renews the entries of that person alone, read by its id (each role
    // by one query); the choice is kept as by refill.
    void personChanged(int id);
    void personRemoved(int id);
    // Renews the contact entry of that club alone.
    void clubChanged(int id);
    void clubRemoved(int id);

private:
    // A listed person or contact, with the name its part is ordered by.
    struct Listed
    {
        int id = 0;
        QString name;
        QString lastName;
    };
    // The persons of one role (0: everybody), ordered by last name as read.
    struct Part
    {
        int role = 0;
        QList<Listed> persons;
    };

    void readParts();
    // The entries of the parts, then the contacts; the choice kept.
    void showEntries();
    // The entries the parts and contacts give, the empty one included.
    int shownCount() const;
    // Takes the person out of the part and, where the box is in step with
    // the parts, its entry out of the box (the part's entries begin at
    // offset); false when the part does not list him.
    bool takeListed(Part& part, int offset, int id, bool inStep);
    // After entries were taken out or put in: the choice as it was where it
    // is still offered, none otherwise; a box out of step is filled anew.
    void keepChoice(int chosen, bool inStep);
    // The club's contact entry anew (listed: with that name), alone.
    void renewContact(int id, bool listed, const QString& name);
    bool readsContacts() const { return (m_mode & Responsibles) != 0; }

    AddressDB* m_db;
    int m_mode;
    QList<Part> m_parts;
    // The clubs' contact persons, in the order of the clubs (by id).
    QList<Listed> m_contacts;
};
