#pragma once
// The table of the substitutes dialog: one row per regular player of each
// team of a match group, and in the last column the athlete who replaced
// him, chosen from the athletes of the team's clubs. Every choice goes into
// the group's substitute list at once.

#include "matchday/ui/comboboxdelegatetable.h"

#include <QList>

class TeskMatchGroup;

class TeskSubstitudeEdit : public ComboBoxDelegateTable
{
    Q_OBJECT

public:
    TeskSubstitudeEdit(TeskMatchGroup* group, QWidget* parent);

    // The team of a row (nearest team row at or above it) and its player;
    // 0 when there is none.
    int teamOfRow(int row) const;
    int playerOfRow(int row) const;

public slots:
    void selected(int row, int col, int index) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void updateRow(int row) override;

private:
    enum Column { TeamColumn = 0, PlayerColumn = 1, SubstituteColumn = 2 };

    void fillTeams();
    void fillSubstitutes();
    void loadCandidates(int teamId);

    TeskMatchGroup* group;
    QList<int> candidateIds;
};
