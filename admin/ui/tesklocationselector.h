#pragma once
// The venue choice of the match-group editors and of the entry panel: every
// stored venue, or only those of one club, followed by an empty entry. It
// refills itself whenever the database reports a venue stored or removed,
// keeping the chosen entry by its text.

#include "widgets/gemodbselector.h"

class TeskDB;

class TeskLocationSelector : public GemoDBSelector
{
    Q_OBJECT
public:
    // clubId 0 lists the venues of every club.
    TeskLocationSelector(QWidget* parent, TeskDB* db, int clubId);

public slots:
    void setSingleClub(int clubID);
    void initSelection();

private:
    TeskDB* m_tdb;
    int m_singleClub;
};
