/*
 * Creates the four document creators of one competition and owns them in m_creators. addCreators
 * hands each one to the base dialog as a raw pointer. Both constructors build the same list in the
 * same order; they differ only in whether each creator receives the competition itself or its id.
 */
#include "documents/ui/teskprintdialog.h"

#include "competition/teskcompetition.h"
#include "documents/ui/teskcompetitioncreator.h"
#include "documents/ui/teskentryfeecreator.h"
#include "documents/ui/tesklicencecreator.h"
#include "documents/ui/teskoverviewcreator.h"

TeskPrintDialog::TeskPrintDialog(QWidget* parent, TeskDB* db, const TeskCompetition& competition)
    : PrintDialog(parent, competition.ID)
{
    m_creators.push_back(std::make_unique<TeskOverviewCreator>(db, competition));
    m_creators.push_back(std::make_unique<TeskLicenceCreator>(db, competition));
    m_creators.push_back(std::make_unique<TeskCompetitionCreator>(db, competition));
    m_creators.push_back(std::make_unique<TeskEntryFeeCreator>(db, competition));
    // This must run after the list is complete: the base dialog receives raw pointers while
    // ownership stays with m_creators.
    addCreators();
}

TeskPrintDialog::TeskPrintDialog(QWidget* parent, TeskDB* db, int competitionId)
    : PrintDialog(parent, competitionId)
{
    m_creators.push_back(std::make_unique<TeskOverviewCreator>(db, competitionId));
    m_creators.push_back(std::make_unique<TeskLicenceCreator>(db, competitionId));
    m_creators.push_back(std::make_unique<TeskCompetitionCreator>(db, competitionId));
    m_creators.push_back(std::make_unique<TeskEntryFeeCreator>(db, competitionId));
    addCreators();
}

// The creators go before the dialog's widgets, their option panels among
// them; a creator never deletes its panel, and the panels' connections to
// it end with it.
TeskPrintDialog::~TeskPrintDialog() = default;

void TeskPrintDialog::addCreators()
{
    // The creators are added in list order, which sets their order in the dialog.
    for (const std::unique_ptr<DocCreator>& creator : m_creators)
        addCreator(creator.get());
}
