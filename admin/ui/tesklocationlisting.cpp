#include "admin/ui/tesklocationlisting.h"

#include "admin/ui/tesklocationedit.h"
#include "app/ui/gemoicon.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/userprompt.h"

#include <QDebug>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// Room beside each column's contents.
constexpr int columnPadding = 10;

} // namespace

TeskLocationListing::TeskLocationListing(QWidget* parent, TeskDB* db)
    : GemoDBListing(parent, db)
    , m_tdb(db)
{
    tree->setRootIsDecorated(false);
    reload();
    for (int column = 0; column < tree->columnCount(); ++column) {
        tree->resizeColumnToContents(column);
        tree->setColumnWidth(column, tree->columnWidth(column) + columnPadding);
    }
    if (m_tdb) {
        connect(m_tdb, &TeskDB::signalLocationChanged, this, &TeskLocationListing::updateItem);
        connect(m_tdb, &TeskDB::signalLocationRemoved, this, &TeskLocationListing::updateItem);
    }
}

TeskLocationListing::~TeskLocationListing() = default;

QString TeskLocationListing::title() const
{
    return tr("Spielstätten");
}

QIcon TeskLocationListing::icon() const
{
    return gemoIcon(IconHome);
}

void TeskLocationListing::neu()
{
    openEditor(0, false);
}

void TeskLocationListing::reload()
{
    tree->setHeaderLabels({ tr("Verein"), tr("Verband"), tr("Ort"), tr("Hallenname") });
    tree->clear();
    GemoDBList<TeskLocationData> venues;
    if (m_tdb)
        m_tdb->getLocations(venues, nullptr);
    for (const TeskLocationData& venue : qAsConst(venues)) {
        if (isListed(venue))
            addItem(venue);
    }
    GemoDBListing::reload();
}

bool TeskLocationListing::openEditor(int id, bool copy)
{
    return TeskLocationEdit::openEditor(m_tdb, id, copy) != nullptr;
}

void TeskLocationListing::removeEntry(int id)
{
    // The row goes with the database's removal signal.
    if (m_tdb->removeLocation(id))
        return;
    UserPrompt::current()->inform(UserPrompt::Warning, windowTitle(),
                                  tr("Löschen nicht möglich:\n") + m_tdb->lastError());
}

void TeskLocationListing::setSingleClub(int id)
{
    m_singleClub = id;
    reload();
    itemClicked();
}

bool TeskLocationListing::isListed(const TeskLocationData& venue) const
{
    return m_singleClub == 0 || venue.club == m_singleClub;
}

QTreeWidgetItem* TeskLocationListing::addItem(const TeskLocationData& venue)
{
    // A club that is gone leaves its cells empty.
    Club club;
    if (venue.club == 0 || !m_tdb->getVerein(club, venue.club))
        club = Club();
    auto* item = new QTreeWidgetItem(tree);
    item->setText(ClubColumn, club.name);
    item->setData(ClubColumn, Qt::UserRole, venue.id);
    item->setText(FederationColumn, club.federation);
    item->setText(CityColumn, venue.city);
    item->setText(NameColumn, venue.name);
    return item;
}

void TeskLocationListing::updateItem(int id)
{
    qDebug("TeskLocationListing::updateItem %d", id);
    // A changed venue moves to a fresh row: it may sort elsewhere now.
    QTreeWidgetItem* old = findItem(id);
    TeskLocationData venue;
    if (m_tdb->getLocation(venue, id) && isListed(venue))
        addItem(venue);
    delete old;
    itemClicked();
}
