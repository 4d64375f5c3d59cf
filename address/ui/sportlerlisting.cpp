#include "address/ui/sportlerlisting.h"

#include "address/ui/sportleredit.h"
#include "widgets/gemoicon.h"
#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/userprompt.h"
#include "db/ui/batchedids.h"
#include "db/ui/heldfill.h"
#include "db/ui/listingtree.h"
#include "db/ui/rowsbykey.h"
#include "db/ui/sortedrowchange.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

const QString roleMark = QStringLiteral(" *");

QString mark(bool set)
{
    return set ? roleMark : QString();
}

} // namespace

SportlerListing::SportlerListing(QWidget* parent, AddressDB* db)
    : GemoDBListing(parent, db)
    , m_persons(new BatchedIds(db, this, [this](const QList<int>& ids) { renewPersons(ids); }))
    , m_clubs(new BatchedIds(db, this, [this](const QList<int>& ids) { renewClubs(ids); }))
    , m_rowsByClub(new RowsByKey(tree, ClubColumn))
{
    tree->sortByColumn(NameColumn, Qt::AscendingOrder);
    // Every row is one line: a changed cell has the tree measure no row.
    tree->setUniformRowHeights(true);
    reload();
    if (db) {
        connect(db, &AddressDB::signalSportlerChanged, this, &SportlerListing::updateItem);
        connect(db, &AddressDB::signalSportlerRemoved, this, &SportlerListing::updateItem);
        connect(db, &AddressDB::signalVereinChanged, this, &SportlerListing::vereinChanged);
        connect(db, &AddressDB::signalVereinRemoved, this, &SportlerListing::vereinChanged);
    }
    fitColumns(0);
}

SportlerListing::~SportlerListing() = default;

QString SportlerListing::title() const
{
    return tr("Personen");
}

QIcon SportlerListing::icon() const
{
    return gemoIcon(IconPersons);
}

void SportlerListing::reload()
{
    setHeader();
    fillList();
    GemoDBListing::reload();
}

void SportlerListing::retext()
{
    // The rows show what the file holds: the header alone is in the
    // language.
    setHeader();
    GemoDBListing::reload();
}

void SportlerListing::setHeader()
{
    auto* header = new QTreeWidgetItem;
    header->setText(UciIdColumn, Wertungsbogen::text(4));
    header->setText(NameColumn, AddressDB::text(16));
    header->setText(BirthYearColumn, AddressDB::text(15));
    header->setText(ClubColumn, Wertungsbogen::text(11));
    header->setText(NationColumn, AddressDB::text(17));
    header->setIcon(AthleteColumn, gemoIcon(IconAthlete));
    header->setIcon(CommissaireColumn, gemoIcon(IconCommissaire));
    header->setIcon(ResponsibleColumn, gemoIcon(IconResponsible));
    tree->setHeaderItem(header);
}

QString SportlerListing::clubName(int clubId)
{
    auto known = m_clubNames.constFind(clubId);
    if (known != m_clubNames.constEnd())
        return *known;
    Club club;
    const QString name = db && db->getVerein(club, clubId, PictureColumn::Skipped) ? club.name : QString();
    m_clubNames.insert(clubId, name);
    return name;
}

QTreeWidgetItem* SportlerListing::makeItem(const Athlete& athlete)
{
    auto* item = new QTreeWidgetItem(PersonItemType);
    item->setCheckState(UciIdColumn, Qt::Unchecked);
    item->setData(UciIdColumn, Qt::UserRole, athlete.id);
    item->setTextAlignment(BirthYearColumn, Qt::AlignCenter);
    item->setSizeHint(ResponsibleColumn, QApplication::globalStrut());
    writeCells(item, athlete);
    return item;
}

void SportlerListing::writeCells(QTreeWidgetItem* item, const Athlete& athlete)
{
    // The club's id, which the rows by club follow, is told; the texts
    // only where the row shows.
    item->setData(ClubColumn, Qt::UserRole, athlete.clubId);
    item->setText(UciIdColumn, athlete.uciId.text());
    item->setText(NameColumn, athlete.displayName());
    // "Jahrgang" is the year of birth, as everywhere else ages are judged.
    item->setText(BirthYearColumn, athlete.birthDateText(false));
    item->setText(ClubColumn, clubName(athlete.clubId));
    item->setText(NationColumn, athlete.nation);
    item->setText(AthleteColumn, mark(athlete.isAthlete()));
    item->setText(CommissaireColumn, mark(athlete.isCommissaire()));
    item->setText(ResponsibleColumn, mark(athlete.isResponsibleOrContact()));
}

QTreeWidgetItem* SportlerListing::addItem(const Athlete& athlete)
{
    QTreeWidgetItem* item = makeItem(athlete);
    tree->addTopLevelItem(item);
    return item;
}

void SportlerListing::fillList()
{
    const HeldFill held(tree);
    tree->clear();
    m_clubNames.clear();
    if (!db)
        return;
    GemoDBList<Club> clubs;
    if (db->getVereine(clubs, nullptr, 0)) {
        for (const Club& club : qAsConst(clubs))
            m_clubNames.insert(club.id, club.name);
    }
    GemoDBList<Athlete> persons;
    if (!db->getPersons(persons, nullptr, 0))
        return;
    QList<QTreeWidgetItem*> items;
    items.reserve(persons.size());
    for (const Athlete& person : qAsConst(persons)) {
        if (m_singleVerein == 0 || person.clubId == m_singleVerein)
            items.append(makeItem(person));
    }
    // One insertion, sorted once as the hold ends.
    tree->addTopLevelItems(items);
}

void SportlerListing::setSingleVerein(int ID)
{
    m_singleVerein = ID;
    fillList();
    itemClicked();
}

void SportlerListing::updateItem(int ID)
{
    if (!m_persons->hold(ID)) {
        m_heldPersons.remove(ID);
        renewPersons({ID});
        return;
    }
    // Read now, while the change goes out: the listeners of a change share
    // one read of the person, which the batch's end would make again.
    Athlete person;
    if (db && db->getAthlete(person, ID))
        m_heldPersons.insert(ID, person);
    else
        m_heldPersons.insert(ID, std::nullopt);
}

void SportlerListing::renewPersons(const QList<int>& ids)
{
    {
        // One change for all: the tree's sorting is held once.
        SortedRowChange change(tree);
        // A batch of many comes in parts: each takes its own held persons.
        for (int id : ids) {
            const auto held = m_heldPersons.find(id);
            std::optional<Athlete> person;
            if (held != m_heldPersons.end()) {
                person = *held;
                m_heldPersons.erase(held);
            } else {
                Athlete read;
                if (db && db->getAthlete(read, id))
                    person = read;
            }
            if (person)
                showPerson(*person, change);
            else
                delete findItem(id);
        }
    }
    // The count of ticked rows follows the rows.
    itemClicked();
}

void SportlerListing::showPerson(const Athlete& person, SortedRowChange& change)
{
    QTreeWidgetItem* old = findItem(person.id);
    if (m_singleVerein != 0 && person.clubId != m_singleVerein) {
        delete old;
        return;
    }
    // The row goes to its sorted place, the others stay. A shown row is
    // written in place: it keeps its tick, and moves only where its order
    // changed (a row taken out and put in has the tree lay out all rows).
    if (old) {
        writeCells(old, person);
        change.place(old);
    } else {
        change.place(makeItem(person));
    }
}

void SportlerListing::vereinChanged(int ID)
{
    // The name is read again when a row next needs it.
    m_clubNames.remove(ID);
    // A club no row names (one just stored) changes no row: its persons
    // come with changes of their own.
    if (m_rowsByClub->rows(ID).isEmpty())
        return;
    if (!m_clubs->hold(ID))
        renewClubs({ID});
}

void SportlerListing::renewClubs(const QList<int>& ids)
{
    for (int id : ids) {
        // The persons are as they were: only the club's name in their rows
        // changes (a sorted tree moves a row whose sort text changed).
        const QList<QTreeWidgetItem*> rows = m_rowsByClub->rows(id);
        if (rows.isEmpty())
            continue;
        const QString name = clubName(id);
        // The tree's sorting held: a tree sorted by the club puts each row
        // at its place by a binary search; otherwise the rows stay where
        // they are, the club not being what they sort by.
        const bool sortedByClub = sortsRows(tree) && tree->header()->sortIndicatorSection() == ClubColumn;
        SortedRowChange change(tree);
        for (QTreeWidgetItem* row : rows) {
            {
                row->setText(ClubColumn, name);
            }
            if (sortedByClub)
                change.place(row);
        }
    }
}

void SportlerListing::neu()
{
    openEditor(0, false);
}

bool SportlerListing::openEditor(int id, bool copy)
{
    return SportlerEdit::openEditor(db, nullptr, id, copy, m_singleVerein) != nullptr;
}

bool SportlerListing::removeRecord(int id)
{
    return !db || db->removeSportler(id);
}
