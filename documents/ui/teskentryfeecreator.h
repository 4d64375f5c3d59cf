#pragma once
// The entry fees of a competition ("Nenngeld"). The teams are grouped by
// the clubs of their athletes; the options panel chooses between the table
// of the fee each club group owes, with a column to tick off the payment,
// and the painted receipts for all club groups or for one of them.

#include "documents/teskclubgroup.h"
#include "documents/ui/teskdoccreator.h"

#include <QList>

class QComboBox;

class TeskEntryFeeCreator : public TeskDocCreator
{
public:
    // The data of the choices that are not a club group's index.
    enum Choice { OverviewChoice = -2, AllClubsChoice = -1 };

    TeskEntryFeeCreator(TeskDB* db, int competitionId);
    TeskEntryFeeCreator(TeskDB* db, const TeskCompetition& competition);

    QString title() const override;
    QWidget* optionsWidget(QWidget* parent) override;
    // Printer, preview and PDF only: the receipts are painted.
    int outputs() const override;
    void createDocument() override;
    bool paint(QPainter* painter) override;

    // The chosen item's data: a Choice or a club group's index; all clubs
    // while the panel does not exist.
    int selectedChoice() const;
    const QList<TeskClubGroup>& clubGroups() const { return m_groups; }

private:
    void buildClubGroups();
    void createOverview();

    QComboBox* m_clubBox = nullptr;
    QList<TeskClubGroup> m_groups;
};
