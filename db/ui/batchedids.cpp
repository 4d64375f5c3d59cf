#include "db/ui/batchedids.h"

#include "db/gemodb.h"
#include "db/ui/batchtaking.h"

BatchedIds::BatchedIds(GemoDB* db, QObject* owner, Take take)
    : QObject(owner)
    , m_db(db)
    , m_taking(BatchTaking::of(db))
    , m_take(std::move(take))
{
    if (db)
        connect(db, &GemoDB::batchEnded, this, &BatchedIds::ended);
}

BatchedIds::~BatchedIds()
{
    // Held records nobody takes now.
    if (m_taking && !m_ids.isEmpty())
        m_taking->dropped(m_ids.size());
}

bool BatchedIds::hold(int id)
{
    if (!m_db || !m_db->inBatch())
        return false;
    if (!m_held.contains(id)) {
        m_held.insert(id);
        m_ids.append(id);
        if (m_taking)
            m_taking->held();
    }
    return true;
}

void BatchedIds::ended()
{
    if (m_ids.isEmpty())
        return;
    // Taken out first: what the window does with them may raise changes
    // of its own.
    QList<int> ids = std::move(m_ids);
    m_ids.clear();
    m_held.clear();
    const QPointer<BatchTaking> taking = m_taking;
    if (!taking || !taking->taking()) {
        m_take(ids);
        if (taking)
            taking->taken(ids.size());
        return;
    }
    // In parts, each taken whole, the progress stepping between them (it
    // lets events in: the window may go meanwhile).
    const QPointer<BatchedIds> self(this);
    for (int first = 0; first < ids.size(); first += BatchTaking::recordsPerPart) {
        const int count = qMin(BatchTaking::recordsPerPart, ids.size() - first);
        if (!self) {
            if (taking)
                taking->dropped(ids.size() - first);
            return;
        }
        m_take(ids.mid(first, count));
        if (taking)
            taking->taken(count);
    }
}
