/*
 * League listing with a single long-name column under the title; start() then names the Leagues
 * table and loads it.
 */
#include "admin/ui/leagueslisting.h"

#include "admin/ui/nameiconedit.h"
#include "db/leagues.h"

LeaguesListing::LeaguesListing(QWidget* parent, AddressDB* db)
    : NameIconListing(parent, db, [] { return tr("Spielklassen"); }, NameIconEdit::LongName)
{
    start(Leagues());
}
