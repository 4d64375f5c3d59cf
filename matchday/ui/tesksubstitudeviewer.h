#pragma once
// The read-only overview of a competition's substitutes.

#include <QTextEdit>

class TeskDB;
class TeskSubstitudeList;

class TeskSubstitudeViewer : public QTextEdit
{
    Q_OBJECT

public:
    TeskSubstitudeViewer(TeskDB* db, QWidget* parent);

    void setSubstitutes(const TeskSubstitudeList& list);

private:
    TeskDB* db;
};
