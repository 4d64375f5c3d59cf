#pragma once
// The leagues ("Spielklassen"): one column with the long names. The
// club-data administration shows it as a tab of its own as well.

#include "admin/ui/nameiconlisting.h"

class LeaguesListing : public NameIconListing
{
    Q_OBJECT
public:
    LeaguesListing(QWidget* parent, AddressDB* db);
};
