#include "admin/ui/teskteamlisting.h"

#include "admin/ui/teskteamedit.h"
#include "widgets/gemoicon.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/addressdb.h"
#include "db/persontable.h"
#include "db/gemodblist.h"
#include "db/ui/heldfill.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QTreeWidget>
#include <QTreeWidgetItem>


namespace teskteamlisting {

enum Column { NameColumn = 0, CategoryColumn = 1, ClassColumn = 2 };

// What a team's row keeps of its class, to say it in another language.
enum Role { DisciplineRole = Qt::UserRole + 1, AgeClassRole = Qt::UserRole + 2 };

// Text number of AddressDB::text.
constexpr int NameText = 16;

// A player's name in a team's row; a substitute's in brackets.
QString playerText(const Athlete& player, bool substitute)
{
    return substitute ? QStringLiteral("( ") + player.displayName() + QStringLiteral(" )") : player.displayName();
}

// A player row: sorting the tree orders the teams, while the players of a
// team keep their order (regulars first, then substitutes), whichever way
// the tree is sorted. It knows its player, to take his new name in place.
class PlayerItem : public QTreeWidgetItem
{
public:
    PlayerItem(QTreeWidgetItem* team, int position, const Athlete& player, bool substitute)
        : QTreeWidgetItem(team, QTreeWidgetItem::UserType)
        , m_position(position)
        , m_player(player.id)
        , m_substitute(substitute)
    {
        setText(NameColumn, playerText(player, substitute));
    }

    int player() const { return m_player; }
    bool substitute() const { return m_substitute; }
    // A cell that keeps its text tells the tree nothing.
    void rename(const Athlete& player) { setText(NameColumn, playerText(player, m_substitute)); }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const auto* player = dynamic_cast<const PlayerItem*>(&other);
        if (!player)
            return QTreeWidgetItem::operator<(other);
        const QTreeWidget* view = treeWidget();
        const bool ascending = !view || view->header()->sortIndicatorOrder() == Qt::AscendingOrder;
        return ascending ? m_position < player->m_position : m_position > player->m_position;
    }

private:
    int m_position;
    int m_player;
    bool m_substitute;
};

} // namespace teskteamlisting

TeskTeamListing::TeskTeamListing(QWidget* parent, TeskDB* db)
    : GemoRecordListing(parent, db)
    , m_db(db)
{
    tree->setRootIsDecorated(true);
    // Every row is one line, a team's with its check box as high as a
    // player's: a changed cell has the tree measure no row.
    tree->setUniformRowHeights(true);
    tree->sortByColumn(teskteamlisting::NameColumn, Qt::AscendingOrder);
    reload();
    connect(m_db, &TeskDB::signalTeamChanged, this, &TeskTeamListing::updateRow);
    connect(m_db, &TeskDB::signalTeamRemoved, this, &TeskTeamListing::dropRow);
    // The player rows and the club filter come from the athletes: a player
    // renamed, moved to another club or removed elsewhere changes the rows
    // of his teams.
    connect(m_db, &AddressDB::signalSportlerChanged, this, &TeskTeamListing::playerChanged);
    connect(m_db, &AddressDB::signalSportlerRemoved, this, &TeskTeamListing::playerChanged);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) { spanPlayers(row, true); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) { spanPlayers(row, false); });
    fitColumns();
}

TeskTeamListing::~TeskTeamListing() = default;

QString TeskTeamListing::title() const
{
    return tr("Teams");
}

QIcon TeskTeamListing::icon() const
{
    return gemoIcon(IconTeams);
}

QStringList TeskTeamListing::headerLabels() const
{
    return { AddressDB::text(teskteamlisting::NameText), tr("Disziplin"), tr("Spielklasse") };
}

void TeskTeamListing::fillRows()
{
    GemoDBList<TeskTeamData> teams;
    m_db->getTeams(teams, nullptr);
    // The players of all teams by one read, not a query per player.
    Players players;
    GemoDBList<Athlete> persons;
    if (!teams.isEmpty() && m_db->getPersons(persons, nullptr, 0)) {
        players.reserve(persons.size());
        for (const Athlete& person : qAsConst(persons))
            players.insert(person.id, person);
    }
    QList<QTreeWidgetItem*> rows;
    rows.reserve(teams.size());
    m_playerTeams.clear();
    m_playersToRead.clear();
    for (const TeskTeamData& team : qAsConst(teams)) {
        // Also of the teams the club filter hides: a player's move may
        // bring them in.
        m_playerTeams.setTeam(team.id, team.regulars + team.substitutes);
        if (QTreeWidgetItem* row = makeItem(team, players))
            rows << row;
    }
    tree->addTopLevelItems(rows);
}

void TeskTeamListing::retextRows()
{
    const HeldFill held(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        row->setText(teskteamlisting::CategoryColumn, categoryText(row));
    }
}

QList<int> TeskTeamListing::retextedColumns() const
{
    return { teskteamlisting::CategoryColumn };
}

bool TeskTeamListing::openEditor(int id, bool copy)
{
    return TeskTeamEdit::openEditor(m_db, id, copy) != nullptr;
}

void TeskTeamListing::setSingleClub(int ID)
{
    m_singleClub = ID;
    {
        const HeldFill held(tree);
        tree->clear();
        fillRows();
    }
    itemClicked();
}

QTreeWidgetItem* TeskTeamListing::makeItem(const TeskTeamData& team, const Players& players) const
{
    // As the team's own names and clubs give them: the players the file
    // still holds, regulars first, substitutes in brackets.
    QList<QPair<const Athlete*, bool>> shown;
    QList<int> clubs;
    const auto add = [&players, &shown, &clubs](const QList<int>& ids, bool substitute) {
        for (int id : ids) {
            const auto player = players.constFind(id);
            if (player == players.constEnd())
                continue;
            shown << qMakePair(&*player, substitute);
            if (!clubs.contains(player->clubId))
                clubs << player->clubId;
        }
    };
    add(team.regulars, false);
    add(team.substitutes, true);
    if (m_singleClub > 0 && !clubs.contains(m_singleClub))
        return nullptr;
    auto* item = new QTreeWidgetItem(QTreeWidgetItem::UserType);
    writeTeamCells(item, team);
    item->setCheckState(teskteamlisting::NameColumn, Qt::Unchecked);
    item->setData(teskteamlisting::NameColumn, Qt::UserRole, team.id);
    for (int i = 0; i < shown.size(); ++i)
        new teskteamlisting::PlayerItem(item, i, *shown.at(i).first, shown.at(i).second);
    return item;
}

void TeskTeamListing::writeTeamCells(QTreeWidgetItem* row, const TeskTeamData& team) const
{
    // A cell that keeps its value tells the tree nothing; the cells of a
    // row out of sight tell it nothing either (the listing's own roles
    // of the team's discipline and age class have no other listener).
    row->setText(teskteamlisting::NameColumn, team.name);
    row->setData(teskteamlisting::NameColumn, teskteamlisting::DisciplineRole, team.discipline);
    row->setData(teskteamlisting::NameColumn, teskteamlisting::AgeClassRole, team.ageClass);
    row->setText(teskteamlisting::CategoryColumn, categoryText(row));
    row->setText(teskteamlisting::ClassColumn, team.teamClass);
}

bool TeskTeamListing::showsPlayersOf(const QTreeWidgetItem* row, const TeskTeamData& team)
{
    if (row->childCount() != team.regulars.size() + team.substitutes.size())
        return false;
    using teskteamlisting::PlayerItem;
    for (int i = 0; i < row->childCount(); ++i) {
        const auto* shown = dynamic_cast<const PlayerItem*>(row->child(i));
        const bool substitute = i >= team.regulars.size();
        const int player = substitute ? team.substitutes.at(i - team.regulars.size()) : team.regulars.at(i);
        if (!shown || shown->player() != player || shown->substitute() != substitute)
            return false;
    }
    return true;
}

void TeskTeamListing::spanPlayers(QTreeWidgetItem* row, bool span)
{
    if (row->parent())
        return;
    for (int i = 0; i < row->childCount(); ++i) {
        QTreeWidgetItem* player = row->child(i);
        if (player->isFirstColumnSpanned() != span)
            player->setFirstColumnSpanned(span);
    }
}

QString TeskTeamListing::categoryText(const QTreeWidgetItem* row) const
{
    const int discipline = row->data(teskteamlisting::NameColumn, teskteamlisting::DisciplineRole).toInt();
    const int ageClass = row->data(teskteamlisting::NameColumn, teskteamlisting::AgeClassRole).toInt();
    return m_db->disciplineName(discipline) + QLatin1Char(' ') + TeskDB::ageClassName(ageClass);
}

void TeskTeamListing::playerChanged(int athleteId)
{
    // His teams as the listing knows them from the teams it read: no
    // statement reads the teams to find them.
    const QList<int> teams = m_playerTeams.teamsOf(athleteId);
    if (teams.isEmpty())
        return;
    Athlete player;
    const bool stored = m_db->getAthlete(player, athleteId);
    for (int id : teams) {
        // A player removed leaves his teams' rows; with the club filter on,
        // his club may take a team in or out of it: the team read again.
        if (!stored || m_singleClub > 0 || !renamePlayer(findItem(id), player)) {
            m_playersToRead.insert(id);
            updateRow(id);
        }
    }
}

bool TeskTeamListing::renamePlayer(QTreeWidgetItem* row, const Athlete& player)
{
    if (!row)
        return false;
    // The team's own cells are as stored: its player rows alone take their
    // new names, in place (a row added would have the tree lay out all
    // its rows again).
    bool found = false;
    for (int i = 0; i < row->childCount(); ++i) {
        auto* shown = dynamic_cast<teskteamlisting::PlayerItem*>(row->child(i));
        if (shown && shown->player() == player.id) {
            shown->rename(player);
            found = true;
        }
    }
    return found;
}

bool TeskTeamListing::readTeamRecord(int id, TeskTeamData& team)
{
    if (!m_readAhead)
        return m_db->getTeam(team, id);
    const auto ahead = m_aheadTeams.constFind(id);
    if (ahead == m_aheadTeams.constEnd())
        return false;
    team = *ahead;
    return true;
}

bool TeskTeamListing::readTeam(int id, TeskTeamData& team, Players& players)
{
    if (!readTeamRecord(id, team))
        return false;
    Athlete player;
    for (int playerId : team.regulars + team.substitutes) {
        if (m_readAhead) {
            const auto ahead = m_aheadPlayers.constFind(playerId);
            if (ahead != m_aheadPlayers.constEnd())
                players.insert(playerId, *ahead);
        } else if (m_db->getAthlete(player, playerId)) {
            players.insert(playerId, player);
        }
    }
    return true;
}

void TeskTeamListing::readAhead(const QList<int>& ids)
{
    GemoDBList<TeskTeamData> teams;
    if (!m_db->getTeamsById(ids, teams))
        return;
    QList<int> playerIds;
    for (const TeskTeamData& team : qAsConst(teams)) {
        m_aheadTeams.insert(team.id, team);
        playerIds += team.regulars + team.substitutes;
    }
    GemoDBList<Athlete> persons;
    if (!playerIds.isEmpty() && !getAthletesById(m_db, playerIds, persons)) {
        m_aheadTeams.clear();
        return;
    }
    for (const Athlete& person : qAsConst(persons))
        m_aheadPlayers.insert(person.id, person);
    m_readAhead = true;
}

void TeskTeamListing::readAheadDone()
{
    m_readAhead = false;
    m_aheadTeams.clear();
    m_aheadPlayers.clear();
}

void TeskTeamListing::recordGone(int id)
{
    m_playersToRead.remove(id);
    m_playerTeams.dropTeam(id);
}

QTreeWidgetItem* TeskTeamListing::addStoredRow(int id)
{
    m_playersToRead.remove(id);
    TeskTeamData team;
    Players players;
    if (!readTeam(id, team, players)) {
        m_playerTeams.dropTeam(id);
        return nullptr;
    }
    m_playerTeams.setTeam(id, team.regulars + team.substitutes);
    // Put in once, at its sorted place.
    return makeItem(team, players);
}

bool TeskTeamListing::renewInPlace(QTreeWidgetItem* row, int id)
{
    if (m_playersToRead.contains(id))
        return false;
    TeskTeamData team;
    if (!readTeamRecord(id, team))
        return false;
    // The player rows stand as they are: a player's own change reaches
    // them through his signal, so none is read. Other players, or another
    // order, make the row anew.
    if (!showsPlayersOf(row, team))
        return false;
    m_playerTeams.setTeam(id, team.regulars + team.substitutes);
    writeTeamCells(row, team);
    return true;
}

bool TeskTeamListing::removeRecord(int id)
{
    return m_db->removeTeam(id);
}

void TeskTeamListing::tellRefusal(int id, const QString& reason)
{
    // A removal reaches the row through the database's signal. A team that
    // competitions still name is refused there, so nobody is asked whether
    // to delete it from them; they still name it now.
    QString active;
    QString others;
    const int count = id != 0 ? TeskTeamEdit::listCompetitions(m_db, id, &active, &others) : 0;
    QString text = tr("Löschen nicht möglich:\n").toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
        + reason.toHtmlEscaped();
    QMessageBox box(QMessageBox::Warning, windowTitle(), QString(), QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    if (count > 0) {
        text += QStringLiteral("<p>") + tr("Das Team ist in <b>%1 Wettbewerben</b> enthalten.").arg(count);
        box.setDetailedText(QStringLiteral("activ:%1 \n\nandere:%2").arg(active, others));
    }
    box.setText(text);
    box.exec();
}
