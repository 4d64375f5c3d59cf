#pragma once
// The regional federations ("Verbände"): short name, long name and icon.

#include "admin/ui/nameiconlisting.h"

class FederationsListing : public NameIconListing
{
    Q_OBJECT
public:
    FederationsListing(QWidget* parent, AddressDB* db);
};
