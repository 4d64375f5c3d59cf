#pragma once
// What the open windows take as a batch of changes ends, told together by
// their BatchedIds: a batch of many records is taken in parts, with the
// progress (shown after half a second) between them, for all windows at
// once. One per database, owned by it.

#include "db/userprompt.h"

#include <QObject>

#include <memory>

class GemoDB;

class BatchTaking : public QObject
{
    Q_OBJECT
public:
    // From this many records held for the windows the batch is taken in
    // parts with progress. A window takes a record in a tenth of a
    // millisecond or less (a team with its players at 8,000 rows), so that
    // fewer never come near half a second.
    static constexpr int recordsWithProgress = 1000;
    // The records a window takes between two steps of the progress.
    static constexpr int recordsPerPart = 100;

    // The one of the database, made on first use.
    static BatchTaking* of(GemoDB* db);

    // A window holds one more record for the batch's end.
    void held();
    // A window takes its records now: the progress begins for a batch of
    // many. True when it takes them in parts, calling taken after each.
    bool taking();
    // count records taken; the progress steps, and ends with the last.
    void taken(int count);
    // Records held that no window takes (it went meanwhile).
    void dropped(int count) { taken(count); }

private:
    explicit BatchTaking(GemoDB* db);

    int m_held = 0;
    int m_taken = 0;
    std::unique_ptr<UserPrompt::Progress> m_progress;
};
