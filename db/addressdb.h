#pragma once
// The address database: persons, clubs, competition events and the name and
// icon tables of one database file.

#include "db/gemodb.h"

#include <QString>

class AddressDB : public GemoDB
{
    Q_OBJECT
public:
    AddressDB();
    ~AddressDB() override;

    // The shared field labels of the address data, translated.
    static QString text(int id);
};
