#pragma once
// Shows a ranking list: team with logo, matches, points and goals. In
// planning mode (competition not yet running) it shows the number of matches
// per team, lets the owner's teams be picked for the slots in column 0 and
// offers a context menu to mark slots out of competition or name them. The
// table stores nothing: every change is a signal, carried out by the owner.

#include "competition/teskteamdata.h"
#include "db/gemodblist.h"
#include "matchday/ui/basetable.h"

#include <QList>
#include <QStringList>
#include <QVector>

class ComboBoxDelegate;
class TeskRankingList;

class TeskRankingTable : public BaseTable
{
    Q_OBJECT

public:
    TeskRankingTable(QWidget* parent, int rows);
    ~TeskRankingTable() override;

    void setPlanning(bool planning);
    bool isPlanning() const { return planning; }
    void setTeams(const GemoDBList<TeskTeamData>& teams);
    void setRanking(const TeskRankingList& list);

signals:
    // row 0-based; ID 0 when the empty entry was chosen.
    void map(int row, int ID);
    // Rows 1-based.
    void markOOC(const QList<int>& rows);
    void unmarkOOC(const QList<int>& rows);
    // Row 1-based.
    void teamName(int row, const QString& name);

public slots:
    void selected(int row, int col, int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    enum Column { TeamColumn = 0, MatchesColumn = 1, PointsColumn = 2, GoalsColumn = 3 };

    // Selected rows, 1-based, in the order of the selection ranges.
    QList<int> selectedRowNumbers() const;
    void askTeamName(int row, const QString& shownText);

    ComboBoxDelegate* delegate = nullptr;
    QVector<QStringList> choices;
    GemoDBList<TeskTeamData> teams;
    bool planning = true;
};
