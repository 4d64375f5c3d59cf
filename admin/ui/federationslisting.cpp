/*
 * Federation listing with short name, long name and icon columns; start() then names the table and
 * loads its rows.
 */
#include "admin/ui/federationslisting.h"

#include "admin/ui/nameiconedit.h"
#include "db/federations.h"

FederationsListing::FederationsListing(QWidget* parent, AddressDB* db)
    : NameIconListing(parent, db, [] { return tr("Verbände"); }, 
                      NameIconEdit::ShortName | NameIconEdit::LongName | NameIconEdit::Icon)
{
    start(Federations());
}
