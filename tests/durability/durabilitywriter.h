#pragma once
// The writing side of the durability test: stores one result after the
// other the way the program does and reports each to the test once
// the store said it succeeded, until the process is killed.

#include "competition/teskmatch.h"

#include <QObject>
#include <QTimer>

class TeskCompetition;
class TeskMatchGroupEdit;

class DurabilityWriter : public QObject
{
    Q_OBJECT

public:
    // wholeCompetition: each result is typed into the panel and stored by
    // saving the competition; otherwise an editor hands it to the panel,
    // which stores the match. Reports go to reportChannel, a file
    // descriptor of their own: the program traces to standard output.
    DurabilityWriter(TeskCompetition* competition, TeskMatchGroupEdit* panel, bool wholeCompetition,
                     int reportChannel);

    void start();

private:
    void writeNext();
    void storeFromEditor(int row);
    void saveTypedResult(int row);
    void stored(const TeskMatch& match);
    void report(const QString& line) const;
    [[noreturn]] void fail(const QString& reason) const;

    TeskCompetition* competition;
    TeskMatchGroupEdit* panel;
    bool wholeCompetition;
    int reportChannel;
    QTimer timer;
    int step = 0;
    bool writing = false;
};
