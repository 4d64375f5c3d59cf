#pragma once
// The nations ("Nationen"): short name, long name and icon.

#include "admin/ui/nameiconlisting.h"

class NationsListing : public NameIconListing
{
    Q_OBJECT
public:
    NationsListing(QWidget* parent, AddressDB* db);
};
