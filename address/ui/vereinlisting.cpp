#include "address/ui/vereinlisting.h"

#include "address/ui/vereinedit.h"
#include "widgets/gemoicon.h"
#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "db/club.h"
#include "db/clubreferences.h"
#include "db/gemodblist.h"
#include "pictures/pictureloader.h"
#include "db/userprompt.h"
#include "db/ui/batchedids.h"
#include "db/ui/heldfill.h"
#include "db/ui/sortedrowchange.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace vereinlisting {

enum Column { NameColumn = 0, NationColumn = 1, FederationColumn = 2, LogoColumn = 3 };

// Label numbers of the shared label tables.
enum AddressLabel { NationLabel = 17 };
enum WertungsbogenLabel { FederationLabel = 10 };

// Touch mode makes rows at least as high as the application's strut.
constexpr int touchStrutHeight = 10;

// The stored logos are read from the file at each turn of the event loop
// for about a quarter of a frame, and at most logoBytesPerTurn of them,
// each as the file holds it: its text is neither converted nor unpacked
// here (the picture loader's threads undo its Base64), and a logo of
// megabytes is read over several turns.
constexpr int logoReadingMs = 4;
constexpr int logoBytesPerTurn = 1024 * 1024;
// The time is looked at after each read of at most this many bytes. The
// value's handle stays open from one read to the next (GemoDB), so a read
// costs its own pages only; on a busy machine 256 KB still took up to 10 ms
// (fresh memory faulted in, the thread put aside), 128 KB keeps a turn
// nearer its quarter frame.
constexpr int logoBytesPerRead = 128 * 1024;

} // namespace vereinlisting

VereinListing::VereinListing(QWidget* parent, AddressDB* db)
    : GemoDBListing(parent, db)
    , m_logos(new PictureLoader("club logo", rowPictureSide, this))
    , m_logoReading(new QTimer(this))
    , m_batched(new BatchedIds(db, this, [this](const QList<int>& ids) { renewRows(ids); }))
{
    connect(m_logos, &PictureLoader::pictureRead, this, &VereinListing::showLogo);
    m_logoReading->setInterval(0);
    connect(m_logoReading, &QTimer::timeout, this, &VereinListing::readLogos);
    tree->sortByColumn(vereinlisting::NameColumn, Qt::AscendingOrder);
    // Every row is one line (its logo at the small icon size): a changed
    // cell has the tree measure no row.
    tree->setUniformRowHeights(true);
    reload();
    connect(db, &AddressDB::signalVereinChanged, this, &VereinListing::updateItem);
    connect(db, &AddressDB::signalVereinRemoved, this, &VereinListing::updateItem);
    fitColumns(0);
}

VereinListing::~VereinListing() = default;

QString VereinListing::title() const
{
    return tr("Vereine");
}

QIcon VereinListing::icon() const
{
    return gemoIcon(IconClubs);
}

void VereinListing::neu()
{
    openEditor(0, false);
}

void VereinListing::reload()
{
    setHeader();
    m_logos->cancel();
    m_logosToRead.clear();
    m_logoText.clear();
    GemoDBList<Club> clubs;
    db->getVereine(clubs, nullptr, 0, PictureColumn::Skipped);
    {
        const HeldFill held(tree);
        tree->clear();
        // The rows at once; each logo as it is read from the file and decoded.
        QList<QTreeWidgetItem*> rows;
        rows.reserve(clubs.size());
        for (const Club& club : qAsConst(clubs)) {
            rows.append(makeRow(club));
            m_logosToRead.append(club.id);
        }
        tree->addTopLevelItems(rows);
    }
    m_logoReading->start();
    GemoDBListing::reload();
}

void VereinListing::retext()
{
    // The rows and logos show what the file holds: the header alone is in
    // the language.
    setHeader();
    GemoDBListing::reload();
}

void VereinListing::setHeader()
{
    tree->setHeaderLabels({ tr("Vereinsname"), AddressDB::text(vereinlisting::NationLabel),
                            Wertungsbogen::text(vereinlisting::FederationLabel), tr("Logo") });
}

void VereinListing::readLogos()
{
    QElapsedTimer reading;
    reading.start();
    QVector<PictureLoader::Item> logos;
    int budget = vereinlisting::logoBytesPerTurn;
    while (!m_logosToRead.isEmpty() && budget > 0 && reading.elapsed() < vereinlisting::logoReadingMs) {
        const int id = m_logosToRead.first();
        // Only clubs whose rows are still there.
        if (!rowOf(id)) {
            m_logosToRead.removeFirst();
            m_logoText.clear();
            continue;
        }
        const int before = m_logoText.text.size();
        const LogoPart part = db->readVereinLogoPart(id, qMin(budget, vereinlisting::logoBytesPerRead), m_logoText);
        budget -= qMax(1, m_logoText.text.size() - before);
        if (part == LogoPart::More)
            continue;
        m_logosToRead.removeFirst();
        if (part == LogoPart::Whole)
            logos.append({id, RecordPicture::fromStoredColumn(m_logoText.text)});
        else
            logos.append({id, RecordPicture()});
        m_logoText.clear();
        // A file that cannot be read now shows no more logos (the rows stay).
        if (part == LogoPart::Failed)
            m_logosToRead.clear();
    }
    m_logos->load(logos);
    if (m_logosToRead.isEmpty())
        m_logoReading->stop();
}

bool VereinListing::openEditor(int id, bool copy)
{
    return VereinEdit::openEditor(db, 0, id, copy) != nullptr;
}

bool VereinListing::removeRecord(int id)
{
    // A removal reaches the row through the database's signal.
    return db->removeVerein(id);
}

QString VereinListing::removalNote(const QList<int>& ids)
{
    QString note;
    for (int id : ids) {
        ClubReferences references;
        Club club;
        if (!db->clubReferences(id, references) || !references.homeClub || !db->getVerein(club, id, PictureColumn::Skipped))
            continue;
        note += tr("'%1' ist der eigene Verein der Einstellungen; danach ist dort kein Verein mehr "
                   "eingetragen.")
                    .arg(club.name.toHtmlEscaped())
            + QStringLiteral("<br>");
    }
    return note;
}

QTreeWidgetItem* VereinListing::addItem(const Club& club)
{
    QTreeWidgetItem* item = makeRow(club);
    tree->addTopLevelItem(item);
    m_logos->load(club.id, club.logo);
    return item;
}

void VereinListing::takeLogoOf(int id, bool rowHasIt)
{
    // A club just stored: its logo as the store left it, without a read
    // from the file; a logo still being read or decoded is dropped.
    RecordPicture logo;
    switch (db->notifiedClubLogo(id, logo)) {
    case AddressDB::StoredLogo::Kept:
        if (rowHasIt)
            return;
        break;
    case AddressDB::StoredLogo::Written:
        if (!m_logosToRead.isEmpty() && m_logosToRead.first() == id)
            m_logoText.clear();
        m_logosToRead.removeAll(id);
        m_logos->load(id, logo);
        return;
    case AddressDB::StoredLogo::Unknown: break;
    }
    readLogoOf(id);
}

void VereinListing::readLogoOf(int id)
{
    // A logo read in part is read again from its start.
    if (!m_logosToRead.isEmpty() && m_logosToRead.first() == id)
        m_logoText.clear();
    m_logosToRead.removeAll(id);
    m_logosToRead.append(id);
    m_logoReading->start();
}

QTreeWidgetItem* VereinListing::makeRow(const Club& club)
{
    auto* item = new QTreeWidgetItem(QTreeWidgetItem::UserType);
    item->setCheckState(vereinlisting::NameColumn, Qt::Unchecked);
    item->setData(vereinlisting::NameColumn, Qt::UserRole, club.id);
    // The column exists before its logo is read, and without one.
    item->setText(vereinlisting::LogoColumn, QStringLiteral(" "));
    const QSize strut = QApplication::globalStrut();
    if (strut.height() > vereinlisting::touchStrutHeight)
        item->setSizeHint(vereinlisting::FederationColumn, strut);
    writeRow(item, club);
    return item;
}

void VereinListing::writeRow(QTreeWidgetItem* item, const Club& club)
{
    item->setText(vereinlisting::NameColumn, club.name);
    item->setText(vereinlisting::NationColumn, club.nation);
    item->setText(vereinlisting::FederationColumn, club.federation);
}

void VereinListing::showLogo(int id, const PictureReader::Picture& logo)
{
    QTreeWidgetItem* item = rowOf(id);
    if (!item)
        return;
    // No logo (any more): the row as without one.
    if (logo.image.isNull()) {
        if (item->icon(vereinlisting::LogoColumn).isNull())
            return;
        item->setIcon(vereinlisting::LogoColumn, QIcon());
        item->setText(vereinlisting::LogoColumn, QStringLiteral(" "));
        return;
    }
    item->setText(vereinlisting::LogoColumn, QString());
    item->setIcon(vereinlisting::LogoColumn, QIcon(QPixmap::fromImage(logo.image)));
}

QTreeWidgetItem* VereinListing::rowOf(int id) const
{
    // Rows go in several ways (a removal, a reload, the base's own): the
    // row index follows them all.
    return findItem(id);
}

int VereinListing::logosToCome() const
{
    return m_logos->pending() + m_logosToRead.size();
}

void VereinListing::updateItem(int id)
{
    if (!m_batched->hold(id))
        renewRows({id});
}

void VereinListing::renewRows(const QList<int>& ids)
{
    // While it lasts the tree sorts nothing itself (a renamed row would
    // have it lay out every row).
    SortedRowChange change(tree);
    for (int id : ids) {
        // The club without its logo, which comes as at the listing's start.
        Club filter;
        filter.id = id;
        GemoDBList<Club> found;
        const bool exists = id != 0 && db->getVereine(found, &filter, 0, PictureColumn::Skipped) && found.size() == 1;
        QTreeWidgetItem* old = findItem(id);
        if (old && exists) {
            // Written in place: the row keeps its tick, and its place
            // unless its sort text moved it.
            writeRow(old, found.first());
            change.place(old);
            takeLogoOf(id, true);
            continue;
        }
        // A new row goes to its sorted place; the others stay.
        QTreeWidgetItem* fresh = nullptr;
        if (exists) {
            fresh = makeRow(found.first());
            takeLogoOf(id, false);
        }
        change.renew(old, fresh);
    }
    // The count of ticked rows follows the rows.
    itemClicked();
}
