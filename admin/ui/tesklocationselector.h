#pragma once
// The venue choice of the match-group editors: every stored venue, or only
// those of one club, followed by an empty entry. It refills itself whenever
// the database reports a venue stored or removed.

#include "db/ui/gemodbselector.h"

class TeskDB;

class TeskLocationSelector : public GemoDBSelector
{
    Q_OBJECT
public:
    // clubId 0 lists the venues of every club.
    TeskLocationSelector(QWidget* parent, TeskDB* db, int clubId);

public slots:
    void initSelection();
    void setSingleClub(int clubID);

private:
    TeskDB* m_db;
    int m_club;
};
