/*
 * Fills the venue listing's tree on top of GemoRecordListing and keeps it in step with the
 * database. fillRows builds all rows on reload, and addStoredRow builds one row for a single
 * stored venue; both filter through isListed and build through addItem. Each row keeps the venue
 * id in the club column's user data and the club id in the federation column's. RowsByKey indexes
 * the club id, so clubChanged finds a club's rows without a query. setSingleClub narrows the rows
 * to one club and reloads.
 */
#include "admin/ui/tesklocationlisting.h"

#include "admin/ui/tesklocationedit.h"
#include "widgets/gemoicon.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/ui/rowsbykey.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItem>

TeskLocationListing::TeskLocationListing(QWidget* parent, TeskDB* db)
    : GemoRecordListing(parent, db)
    , m_tdb(db)
    , m_rowsByClub(new RowsByKey(tree, FederationColumn))
{
    tree->setRootIsDecorated(false);
    reload();
    // Columns are fitted after the first reload, so the widths match the first rows.
    fitColumns();
    if (m_tdb) {
        connect(m_tdb, &TeskDB::signalLocationChanged, this, &TeskLocationListing::updateRow);
        connect(m_tdb, &TeskDB::signalLocationRemoved, this, &TeskLocationListing::dropRow);
        // Club and federation cells are the owning club's.
        connect(m_tdb, &AddressDB::signalVereinChanged, this, &TeskLocationListing::clubChanged);
        // A removed club takes the same path: its rows are renewed, the club can no longer be
        // read, and the club cells become empty.
        connect(m_tdb, &AddressDB::signalVereinRemoved, this, &TeskLocationListing::clubChanged);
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

QStringList TeskLocationListing::headerLabels() const
{
    return { tr("Verein"), tr("Verband"), tr("Ort"), tr("Hallenname") };
}

void TeskLocationListing::fillRows()
{
    GemoDBList<TeskLocationData> venues;
    // Without a database the list stays empty and the function returns before m_tdb is used below.
    if (m_tdb)
        m_tdb->getLocations(venues, nullptr);
    if (venues.isEmpty())
        return;
    // The clubs by one read, not a query per venue.
    QHash<int, Club> clubs;
    GemoDBList<Club> stored;
    // A failed read leaves the map empty, so every row then gets empty club cells.
    if (m_tdb->getVereine(stored, nullptr, 0, PictureColumn::Skipped)) {
        for (const Club& club : qAsConst(stored))
            clubs.insert(club.id, club);
    }
    for (const TeskLocationData& venue : qAsConst(venues)) {
        if (isListed(venue))
            tree->addTopLevelItem(addItem(venue, venue.club == 0 ? Club() : clubs.value(venue.club)));
    }
}

QTreeWidgetItem* TeskLocationListing::addStoredRow(int id)
{
    TeskLocationData venue;
    // Null when the venue cannot be read or belongs to a club other than the one listed.
    if (!m_tdb->getLocation(venue, id) || !isListed(venue))
        return nullptr;
    Club club;
    if (venue.club == 0 || !m_tdb->getVerein(club, venue.club, PictureColumn::Skipped))
        club = Club();
    return addItem(venue, club);
}

void TeskLocationListing::clubChanged(int clubId)
{
    // The rows that name the club, found without a statement: a club no
    // row names (most of them) costs nothing.
    if (clubId < 1)
        return;
    const QList<QTreeWidgetItem*> rows = m_rowsByClub->rows(clubId);
    // All venue ids are collected before any update, since updating may replace the rows these
    // pointers refer to.
    QList<int> venues;
    for (const QTreeWidgetItem* row : rows)
        venues << row->data(ClubColumn, Qt::UserRole).toInt();
    for (int venue : qAsConst(venues))
        updateRow(venue);
}

bool TeskLocationListing::openEditor(int id, bool copy)
{
    return TeskLocationEdit::openEditor(m_tdb, id, copy) != nullptr;
}

bool TeskLocationListing::removeRecord(int id)
{
    return m_tdb->removeLocation(id);
}

void TeskLocationListing::setSingleClub(int id)
{
    m_singleClub = id;
    reload();
    itemClicked();
}

bool TeskLocationListing::isListed(const TeskLocationData& venue) const
{
    // Example: with m_singleClub 4, a venue of club 4 is listed, while one of club 6 or of no club
    // is not.
    return m_singleClub == 0 || venue.club == m_singleClub;
}

QTreeWidgetItem* TeskLocationListing::addItem(const TeskLocationData& venue, const Club& club)
{
    // Its id is written before it goes into the tree: the row index takes
    // it in then, and needs no walk over the rows.
    auto* item = new QTreeWidgetItem;
    item->setText(ClubColumn, club.name);
    item->setData(ClubColumn, Qt::UserRole, venue.id);
    item->setText(FederationColumn, club.federation);
    item->setData(FederationColumn, Qt::UserRole, venue.club);
    item->setText(CityColumn, venue.city);
    item->setText(NameColumn, venue.name);
    return item;
}
