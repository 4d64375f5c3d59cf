#pragma once
// The nations (table "Nations"), with the built-in rows a new table receives.

#include "db/nameicon.h"

#include <QStringList>

class Nations : public NameIcon
{
public:
    Nations();
    // The entry with this short name, read at construction.
    Nations(GemoDB* db, const QString& name);
    ~Nations() override;

    bool createTable(GemoDB* db) override;
    // The short names of all rows; the built-in codes when there are none.
    static void readNames(GemoDB* db, QStringList& names);
    static void defaultCodes(QStringList& codes);
};
