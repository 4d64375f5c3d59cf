#include "admin/ui/teskteamlisting.h"

#include "admin/ui/teskteamedit.h"
#include "widgets/gemoicon.h"
#include "competition/teambase.h"
#include "competition/teskdb.h"
#include "competition/teskteam.h"
#include "competition/teskteamdata.h"
#include "db/addressdb.h"
#include "db/gemodblist.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace teskteamlisting {

enum Column { NameColumn = 0, CategoryColumn = 1, ClassColumn = 2 };

// Text number of AddressDB::text.
constexpr int NameText = 16;
// TeamBase::displayName: the plain team name.
constexpr int PlainName = 0;

// A player row: sorting the tree orders the teams, while the players of a
// team keep their order (regulars first, then substitutes), whichever way
// the tree is sorted.
class PlayerItem : public QTreeWidgetItem
{
public:
    PlayerItem(QTreeWidgetItem* team, int position, const QString& name)
        : QTreeWidgetItem(team, QTreeWidgetItem::UserType)
        , m_position(position)
    {
        setText(NameColumn, name);
    }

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
};

} // namespace teskteamlisting

TeskTeamListing::TeskTeamListing(QWidget* parent, TeskDB* db)
    : GemoRecordListing(parent, db)
    , m_db(db)
{
    tree->setRootIsDecorated(true);
    tree->sortByColumn(teskteamlisting::NameColumn, Qt::AscendingOrder);
    reload();
    connect(m_db, &TeskDB::signalTeamChanged, this, &TeskTeamListing::updateRow);
    connect(m_db, &TeskDB::signalTeamRemoved, this, &TeskTeamListing::updateRow);
    // The player rows and the club filter come from the athletes: a player
    // renamed, moved to another club or removed elsewhere changes the rows
    // of his teams.
    connect(m_db, &AddressDB::signalSportlerChanged, this, &TeskTeamListing::playerChanged);
    connect(m_db, &AddressDB::signalSportlerRemoved, this, &TeskTeamListing::playerChanged);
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
    for (const TeskTeamData& team : qAsConst(teams))
        addItem(team);
}

bool TeskTeamListing::openEditor(int id, bool copy)
{
    return TeskTeamEdit::openEditor(m_db, id, copy) != nullptr;
}

void TeskTeamListing::setSingleClub(int ID)
{
    m_singleClub = ID;
    tree->clear();
    fillRows();
    itemClicked();
}

QTreeWidgetItem* TeskTeamListing::addItem(const TeskTeamData& record)
{
    TeskTeam team(m_db, record);
    if (m_singleClub > 0 && !team.base.clubIds(TeamBase::AllPlayers).contains(m_singleClub))
        return nullptr;
    auto* item = new QTreeWidgetItem(tree, QTreeWidgetItem::UserType);
    item->setText(teskteamlisting::NameColumn, team.base.displayName(teskteamlisting::PlainName));
    item->setText(teskteamlisting::CategoryColumn, team.categoryText());
    item->setText(teskteamlisting::ClassColumn, team.teamClass());
    item->setCheckState(teskteamlisting::NameColumn, Qt::Unchecked);
    item->setData(teskteamlisting::NameColumn, Qt::UserRole, record.id);
    const QStringList players = team.base.athleteNames(TeamBase::AllPlayers);
    for (int i = 0; i < players.size(); ++i)
        (new teskteamlisting::PlayerItem(item, i, players.at(i)))->setFirstColumnSpanned(true);
    return item;
}

void TeskTeamListing::playerChanged(int athleteId)
{
    GemoDBList<TeskTeamData> teams;
    if (athleteId == 0 || !m_db->getTeams(teams, nullptr))
        return;
    for (const TeskTeamData& team : qAsConst(teams)) {
        if (team.regulars.contains(athleteId) || team.substitutes.contains(athleteId))
            updateRow(team.id);
    }
}

QTreeWidgetItem* TeskTeamListing::addStoredRow(int id)
{
    TeskTeamData team;
    return m_db->getTeam(team, id) ? addItem(team) : nullptr;
}

bool TeskTeamListing::removeRecord(int id)
{
    return m_db->removeTeam(id);
}

void TeskTeamListing::removeEntry(int id)
{
    QString active;
    QString others;
    const int count = id != 0 ? TeskTeamEdit::listCompetitions(m_db, id, &active, &others) : 0;
    // A removal reaches the row through the database's signal. A team that
    // competitions still name is refused there, so nobody is asked whether
    // to delete it from them.
    if (removeRecord(id))
        return;
    QString text = tr("Löschen nicht möglich:\n").toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))
        + m_db->lastError().toHtmlEscaped();
    QMessageBox box(QMessageBox::Warning, windowTitle(), QString(), QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    if (count > 0) {
        text += QStringLiteral("<p>") + tr("Das Team ist in <b>%1 Wettbewerben</b> enthalten.").arg(count);
        box.setDetailedText(QStringLiteral("activ:%1 \n\nandere:%2").arg(active, others));
    }
    box.setText(text);
    box.exec();
}
