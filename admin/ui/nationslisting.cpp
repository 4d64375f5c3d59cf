/*
 * Nation listing with short name, long name and icon columns; start() then names the Nations table
 * and loads its rows.
 */
#include "admin/ui/nationslisting.h"

#include "admin/ui/nameiconedit.h"
#include "db/nations.h"

NationsListing::NationsListing(QWidget* parent, AddressDB* db)
    : NameIconListing(parent, db, [] { return tr("Nationen"); }, 
                      NameIconEdit::ShortName | NameIconEdit::LongName | NameIconEdit::Icon)
{
    start(Nations());
}
