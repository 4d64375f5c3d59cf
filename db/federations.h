#pragma once
// The regional federations (table "Federations"), with the built-in rows a
// new table receives.

#include "db/nameicon.h"

#include <QStringList>

class Federations : public NameIcon
{
public:
    Federations();
    // The entry with this short name, read at construction.
    Federations(GemoDB* db, const QString& name);
    ~Federations() override;

    bool createTable(GemoDB* db) override;
    static void readNames(GemoDB* db, QStringList& names);
};
