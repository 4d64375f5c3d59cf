#pragma once
// The leagues ("Spielklassen", table "Leagues"): a name/icon table whose new
// table starts with the four German leagues.

#include "db/nameicon.h"

#include <QStringList>

class AddressDB;

class Leagues : public NameIcon
{
public:
    Leagues();
    ~Leagues() override;

    bool createTable(GemoDB* db) override;
    // The long names of all rows in table order; the result of the read.
    static bool readNames(AddressDB* db, QStringList& names);
};
