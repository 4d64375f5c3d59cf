#include "artistic/reglementdb.h"

ReglementDB::ReglementDB()
{
    m_expectedMagic = typeNumber;
}

ReglementDB::~ReglementDB()
{
    if (isOpen())
        close();
}
