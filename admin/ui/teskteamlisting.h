#pragma once
// All teams as rows of a listing: name, category and class text, the team id
// as row key, a check box per row and the team's players as child rows. A
// positive club filter shows only teams with a player of that club. Rows
// open the team editor; a team that stored competitions still name is not
// deleted. The rows follow every store and removal of a team and of its
// players; a changed team's row keeps its tick and expansion.

#include "admin/ui/playerteams.h"
#include "db/athlete.h"
#include "db/ui/gemorecordlisting.h"

#include <QHash>

class QTreeWidgetItem;
class TeskDB;
class TeskTeamData;

class TeskTeamListing : public GemoRecordListing
{
    Q_OBJECT
public:
    TeskTeamListing(QWidget* parent, TeskDB* db);
    ~TeskTeamListing() override;

    QString title() const override;
    QIcon icon() const override;
    bool openEditor(int id, bool copy) override;
    void removeEntry(int id) override;

    int singleClub() const { return m_singleClub; }

public slots:
    // 0 or below shows every team, a club id only the teams with a player
    // of that club.
    void setSingleClub(int ID);

private:
    // Persons by id: the players the rows show.
    using Players = QHash<int, Athlete>;

    QStringList headerLabels() const override;
    void fillRows() override;
    void retextRows() override;
    QList<int> retextedColumns() const override;
    QTreeWidgetItem* addStoredRow(int id) override;
    // In place while the team shows the same players in the same order.
    bool renewInPlace(QTreeWidgetItem* row, int id) override;
    bool removeRecord(int id) override;
    // The row of the team with its player rows, not yet in the tree; nullptr
    // when the club filter hides it.
    QTreeWidgetItem* makeItem(const TeskTeamData& team, const Players& players) const;
    // The player rows of a team shown open go across the columns. The tree
    // tracks every row that does, at a cost to each row put in or taken
    // out: only the rows shown do.
    void spanPlayers(QTreeWidgetItem* row, bool span);
    QString categoryText(const QTreeWidgetItem* row) const;
    // The stored team and its players; false when it is gone.
    bool readTeam(int id, TeskTeamData& team, Players& players);
    // Renews the rows of the person's teams only.
    void playerChanged(int athleteId);
    // The player's rows under this team's row take his stored name; false
    // without such a row.
    bool renamePlayer(QTreeWidgetItem* row, const Athlete& player);

    TeskDB* m_db;
    int m_singleClub = 0;
    // The players of every team read, shown or hidden by the filter.
    PlayerTeams m_playerTeams;
};
