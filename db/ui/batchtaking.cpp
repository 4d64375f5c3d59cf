#include "db/ui/batchtaking.h"

#include "db/gemodb.h"

BatchTaking::BatchTaking(GemoDB* db)
    : QObject(db)
{
}

BatchTaking* BatchTaking::of(GemoDB* db)
{
    if (!db)
        return nullptr;
    if (auto* taking = db->findChild<BatchTaking*>(QString(), Qt::FindDirectChildrenOnly))
        return taking;
    return new BatchTaking(db);
}

void BatchTaking::held()
{
    ++m_held;
}

bool BatchTaking::taking()
{
    if (m_held < recordsWithProgress)
        return false;
    if (!m_progress) {
        m_progress = UserPrompt::current()->beginProgress(
            tr("Geöffnete Fenster"), tr("Die geöffneten Fenster übernehmen die Änderungen."));
        m_progress->step(m_taken, m_held);
    }
    return true;
}

void BatchTaking::taken(int count)
{
    m_taken += count;
    if (m_taken >= m_held) {
        m_held = 0;
        m_taken = 0;
        m_progress.reset();
        return;
    }
    // The windows' rows must follow the file: a stop closes the window of
    // the progress, and the windows take the rest.
    if (m_progress)
        m_progress->step(m_taken, m_held);
}
