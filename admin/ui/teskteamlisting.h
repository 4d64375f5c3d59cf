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
#include <QSet>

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
    // A refusal names the competitions that still hold the team.
    void tellRefusal(int id, const QString& reason) override;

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
    void recordGone(int id) override;
    QTreeWidgetItem* addStoredRow(int id) override;
    // In place while the team shows the same players in the same order.
    bool renewInPlace(QTreeWidgetItem* row, int id) override;
    bool removeRecord(int id) override;
    // A batch's teams and their players, each by a few statements.
    void readAhead(const QList<int>& ids) override;
    void readAheadDone() override;
    // The row of the team with its player rows, not yet in the tree; nullptr
    // when the club filter hides it.
    QTreeWidgetItem* makeItem(const TeskTeamData& team, const Players& players) const;
    // The team's own cells: name, category, class.
    void writeTeamCells(QTreeWidgetItem* row, const TeskTeamData& team) const;
    // The row's player rows are the team's players in its order: every
    // one the team lists, as regular or substitute.
    static bool showsPlayersOf(const QTreeWidgetItem* row, const TeskTeamData& team);
    // The player rows of a team shown open go across the columns. The tree
    // tracks every row that does, at a cost to each row put in or taken
    // out: only the rows shown do.
    void spanPlayers(QTreeWidgetItem* row, bool span);
    QString categoryText(const QTreeWidgetItem* row) const;
    // The stored team (false when it is gone), and its players.
    bool readTeamRecord(int id, TeskTeamData& team);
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
    // Teams whose players changed (their names, clubs or being): their
    // rows are read anew with the players, not written in place.
    QSet<int> m_playersToRead;
    // What readAhead read for a batch: the stored teams of its ids and
    // their players; nothing else is stored of those ids.
    bool m_readAhead = false;
    QHash<int, TeskTeamData> m_aheadTeams;
    Players m_aheadPlayers;
};
