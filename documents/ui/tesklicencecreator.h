#pragma once
// The eligibility sheet of one match group: before play the officials check
// every player's licence against it. Each team of the group is listed with
// its players, their UCI ID and birth year, and a free column to write in a
// substitute player. For internal use only.

#include "documents/ui/teskdoccreator.h"

class QComboBox;
class TeskMatchGroup;

class TeskLicenceCreator : public TeskDocCreator
{
public:
    TeskLicenceCreator(TeskDB* db, int competitionId);
    TeskLicenceCreator(TeskDB* db, const TeskCompetition& competition);

    QString title() const override;
    // Offers the match groups only when there is more than one.
    QWidget* optionsWidget(QWidget* parent) override;
    // The chosen group counted over all match days from 0; -1 without a
    // choice.
    int selectedGroup() const;
    void createDocument() override;

private:
    // The chosen group; null when none matches.
    const TeskMatchGroup* chosenGroup() const;
    QString headingHtml(const TeskMatchGroup& group) const;
    QString teamsHtml(const TeskMatchGroup& group) const;
    // The rows of one team: every regular player, at least one row.
    QString teamRowsHtml(const QString& teamName, int teamId,
                         const TeskMatchGroup& group) const;

    QComboBox* m_groupBox = nullptr;
};
