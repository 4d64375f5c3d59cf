#include "db/transactionguard.h"

#include "db/gemodb.h"

namespace {
quint64 g_counter = 0;
}

TransactionGuard::TransactionGuard(GemoDB* db)
    : m_db(db)
    , m_number(g_counter++)
    , m_name("guard_" + QByteArray::number(m_number))
{
    m_outermost = m_db && !m_db->inTransaction();
    m_active = m_db && m_db->exec(QByteArray("SAVEPOINT " + m_name + ";").constData());
    if (m_active)
        m_db->openNotificationLevel(m_number);
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    if (!m_db->transactionLoss().isEmpty()
        || !m_db->exec(QByteArray("RELEASE SAVEPOINT " + m_name + ";").constData())) {
        rollback();
        return false;
    }
    m_active = false;
    m_db->closeNotificationLevel(m_number, true);
    return true;
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // The error text of the failed statement is what the caller reports;
    // after the engine ended the transaction, the reason it did so.
    const QString loss = m_db->transactionLoss();
    const QString error = loss.isEmpty() ? m_db->lastError() : loss;
    // With the transaction gone there is no savepoint left to go back to:
    // the engine has already undone everything.
    if (loss.isEmpty()) {
        // Rolling back to the savepoint and releasing it would commit an
        // empty transaction, which still rewrites the file's header; the
        // guard that began the transaction ends it with a plain rollback.
        if (m_outermost)
            m_db->exec("ROLLBACK;");
        else
            m_db->exec(QByteArray("ROLLBACK TO SAVEPOINT " + m_name + "; RELEASE SAVEPOINT " + m_name
                                  + ";")
                           .constData());
    }
    m_db->closeNotificationLevel(m_number, false);
    m_db->restoreError(error);
}
