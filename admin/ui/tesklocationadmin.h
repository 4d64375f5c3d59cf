#pragma once
// The administration of the venues: the venue listing and, beside it, the
// clubs the venues belong to. Closing it closes the open venue editors and
// is refused while one of them holds unsaved changes.

#include "admin/ui/teskadminbase.h"

class TeskLocationListing;
class VereinListing;

class TeskLocationAdmin : public TeskAdminBase
{
    Q_OBJECT
public:
    enum Tab { VenueTab = 0, ClubTab = 1 };

    TeskLocationAdmin(QWidget* parent, TeskDB* db);
    ~TeskLocationAdmin() override;

    TeskLocationListing* venueListing() const { return m_venues; }
    VereinListing* clubListing() const { return m_clubs; }

private:
    TeskLocationListing* m_venues;
    VereinListing* m_clubs;
};
