#pragma once
// The artistic-cycling rulebook: a database file of its own type. The
// application window holds one as a member and never opens it here.

#include "db/gemodb.h"

class ReglementDB : public GemoDB
{
public:
    // The file type number of a rulebook database.
    static constexpr int typeNumber = 640925;

    ReglementDB();
    ~ReglementDB() override;

    int expectedMagic() const { return m_expectedMagic; }
};
