#pragma once
// The record ids a window is told of while its database raises a batch of
// changes (an import, a merge, a deletion of many), each kept once in the
// order told and handed over together as the batch ends: the window takes
// the batch once, not record by record.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class BatchTaking;
class GemoDB;

class BatchedIds : public QObject
{
public:
    using Take = std::function<void(const QList<int>& ids)>;
    // take runs as the batch ends, with the ids held meanwhile.
    BatchedIds(GemoDB* db, QObject* owner, Take take);
    ~BatchedIds() override;

    // True when a batch is on: the id waits for its end.
    bool hold(int id);

private:
    void ended();

    QPointer<GemoDB> m_db;
    QPointer<BatchTaking> m_taking;
    Take m_take;
    QList<int> m_ids;
    QSet<int> m_held;
};
