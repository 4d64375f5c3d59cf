#pragma once
// What names a club besides its own row: the persons of the club, the
// venues it runs, the stored competitions that play at the club's own
// address or name its contact as the responsible person, and the settings'
// home club. A merge moves all of them to the club that stays; a removal
// is refused while any but the home club is left (the home club is a
// setting: it simply becomes none).

#include <QString>
#include <QStringList>

struct ClubReferences
{
    int persons = 0;
    // The names of the club's venues.
    QStringList venues;
    // The names of the stored competitions that name the club.
    QStringList competitions;
    // Those of them whose responsible person is the club's contact: after
    // a merge the contact of the club that stays is responsible there.
    QStringList responsibleIn;
    // The settings' home club (new persons get it).
    bool homeClub = false;

    // Whether removing the club would leave a record naming it.
    bool blockRemoval() const { return persons > 0 || !venues.isEmpty() || !competitions.isEmpty(); }
};
