/*
 * Begins a batch on the database when made and ends it when destroyed, unless the database is
 * already gone.
 */
#include "db/changebatch.h"

#include "db/gemodb.h"

ChangeBatch::ChangeBatch(GemoDB* db)
    : m_db(db)
{
    if (m_db)
        m_db->beginBatch();
}

ChangeBatch::~ChangeBatch()
{
    if (m_db)
        m_db->endBatch();
}
