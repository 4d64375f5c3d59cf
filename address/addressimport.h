#pragma once
// Base of every reader that brings clubs and persons from an outside source
// into the address database. A reader first collects its whole source into
// two lists without touching the database; the import engine then maps the
// lists onto stored records.
//
// Records that enter a list without an id get a provisional one: minus the
// list size after the append (-1, -2, ...). Persons refer to their club by
// the club's id in the club list; the engine replaces these ids by database
// ids.

#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"

#include <QObject>
#include <QString>
#include <QStringList>

class AddressImport : public QObject
{
    Q_OBJECT
public:
    explicit AddressImport(const QString& fileName);
    ~AddressImport() override;

    // Empties both lists, reads the clubs and then the persons. On false the
    // reason is in errorText().
    virtual bool import();

    // The id of the listed club that is the same as club (Club::isSame), or
    // 0; never asks the user.
    int findVerein(const Club& club) const;
    // Fills the empty fields of the same listed club from club, or appends
    // it. Always true.
    bool mergeVerein(const Club& club);
    // The id of the listed person that is the same as athlete
    // (Athlete::isSame: same club id, birth year and names), or 0.
    int findSportler(const Athlete& athlete) const;
    // Appends the person unless the same one is listed already; the first
    // occurrence wins. Always true.
    bool mergeSportler(const Athlete& athlete);

    // True when the person's UCI id has the eleven-digit form; otherwise
    // false, and unless quiet the user is warned.
    static bool checkUciId(const Athlete& athlete, bool quiet);
    // The UCI-ID warning once for all these persons (display names); nothing
    // for an empty list.
    static void warnUciIds(const QStringList& names);

    const QString& errorText() const { return m_errorText; }
    const QString& fileName() const { return m_fileName; }
    const GemoDBList<Club>& clubs() const { return m_clubs; }
    const GemoDBList<Athlete>& athletes() const { return m_athletes; }

protected:
    // Read every club of the source into m_clubs (normally through
    // mergeVerein); false when none could be read.
    virtual bool importClubs() = 0;
    // Read every person into m_athletes (normally through mergeSportler),
    // each with the id of its club in m_clubs.
    virtual bool importAthletes() = 0;

    QString m_errorText;
    QString m_fileName;
    GemoDBList<Club> m_clubs;
    GemoDBList<Athlete> m_athletes;
};
