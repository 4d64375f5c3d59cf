#pragma once
// The change notifications a database raises while this lives go to the
// windows as one batch: a window that shows many records takes them
// together as the outermost batch ends, not one by one. Batches nest.

#include <QPointer>

class GemoDB;

class ChangeBatch
{
public:
    explicit ChangeBatch(GemoDB* db);
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

private:
    QPointer<GemoDB> m_db;
};
