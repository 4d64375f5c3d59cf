#pragma once
// The print dialog of one competition: overview, eligibility sheet, match
// plan (with the match-report sheets) and entry fees, in this order. The
// dialog makes the four documents and keeps them for its whole life, so
// their option panels exist while it runs.

#include "documents/ui/printdialog.h"

#include <memory>
#include <vector>

class DocCreator;
class TeskCompetition;
class TeskDB;

class TeskPrintDialog : public PrintDialog
{
    Q_OBJECT
public:
    // Each document takes its own copy of the competition.
    TeskPrintDialog(QWidget* parent, TeskDB* db, const TeskCompetition& competition);
    // Each document reads the competition from the database.
    TeskPrintDialog(QWidget* parent, TeskDB* db, int competitionId);
    ~TeskPrintDialog() override;

    const std::vector<std::unique_ptr<DocCreator>>& creators() const { return m_creators; }

private:
    void addCreators();

    std::vector<std::unique_ptr<DocCreator>> m_creators;
};
