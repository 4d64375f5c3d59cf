#pragma once
// Runs a group of statements as one unit: the changes are kept only when
// commit() succeeds; otherwise the destructor rolls them back. Guards nest
// (savepoints), so a store that runs inside another store's guard works.
// Change notifications raised while a guard is open (GemoDB::notify) wait
// for the outermost commit and are dropped with a rollback.

#include <QByteArray>
#include <QtGlobal>

class GemoDB;

class TransactionGuard
{
public:
    explicit TransactionGuard(GemoDB* db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // False when the transaction could not be started (closed or protected
    // database); every statement would fail then as well.
    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    GemoDB* m_db;
    quint64 m_number;
    QByteArray m_name;
    bool m_active = false;
    // Started the transaction: its rollback ends it without writing.
    bool m_outermost = false;
};
