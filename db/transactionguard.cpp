#include "db/transactionguard.h"

#include "db/gemodb.h"

namespace {
int g_counter = 0;
}

TransactionGuard::TransactionGuard(GemoDB* db)
    : m_db(db)
    , m_name("guard_" + QByteArray::number(g_counter++))
{
    m_active = m_db && m_db->exec(QByteArray("SAVEPOINT " + m_name + ";").constData());
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    if (!m_db->exec(QByteArray("RELEASE SAVEPOINT " + m_name + ";").constData())) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // The error text of the failed statement is what the caller reports.
    const QString error = m_db->lastError();
    m_db->exec(QByteArray("ROLLBACK TO SAVEPOINT " + m_name + "; RELEASE SAVEPOINT " + m_name + ";")
                   .constData());
    m_db->restoreError(error);
}
