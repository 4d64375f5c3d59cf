#include "db/ui/batchedids.h"

#include "db/gemodb.h"

BatchedIds::BatchedIds(GemoDB* db, QObject* owner, Take take)
    : QObject(owner)
    , m_db(db)
    , m_take(std::move(take))
{
    if (db)
        connect(db, &GemoDB::batchEnded, this, &BatchedIds::ended);
}

bool BatchedIds::hold(int id)
{
    if (!m_db || !m_db->inBatch())
        return false;
    if (!m_held.contains(id)) {
        m_held.insert(id);
        m_ids.append(id);
    }
    return true;
}

void BatchedIds::ended()
{
    if (m_ids.isEmpty())
        return;
    // Taken out first: what the window does with them may raise changes
    // of its own.
    const QList<int> ids = std::move(m_ids);
    m_ids.clear();
    m_held.clear();
    m_take(ids);
}
