/*
 * Keeps the offered athletes and the athlete column's choice list in step: the choice list holds
 * an empty entry first and then one display name per athlete, in the order of athletes, so choice
 * index i stands for athletes[i - 1]. A full read rebuilds both lists, while a change or a removal
 * of one athlete patches them at the place a binary search on the id finds. A selection stores the
 * chosen id in the row and fills its three cells from that athlete's record; the empty choice
 * stores -1.
 */
#include "matchday/ui/athleteselectiontable.h"

#include "db/addressdb.h"
#include "db/persontable.h"
#include "widgets/retexter.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

namespace athleteselectiontable {

constexpr int centred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int leftAligned = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace athleteselectiontable

AthleteSelectionTable::AthleteSelectionTable(AddressDB* db, int rows, QWidget* parent)
    : ComboBoxDelegateTable(rows, 3, false, parent), db(db)
{
    Retexter::add(this, [this] {
        setHorizontalHeaderLabels({QStringLiteral("UCI-ID"), AddressDB::text(14), AddressDB::text(15)});
    });
    horizontalHeader()->setStretchLastSection(false);
    // Only the athlete column takes the spare width; with the last section not stretched, the
    // birth date column keeps the width set below.
    horizontalHeader()->setSectionResizeMode(AthleteColumn, QHeaderView::Stretch);
    const QFontMetrics metrics(font());
    const int extra = metrics.horizontalAdvance(QStringLiteral("---"));
    // Eleven digits plus three dashes' worth of room; the birth date column is sized the same way
    // from a date sample.
    setColumnWidth(UciColumn, metrics.horizontalAdvance(QStringLiteral("88888888888")) + extra);
    setColumnWidth(YearColumn, metrics.horizontalAdvance(QStringLiteral("00.00.2000")) + extra);
    readFromDB();
    if (db) {
        connect(db, &AddressDB::signalSportlerChanged, this, &AthleteSelectionTable::athleteChanged);
        // A removed athlete must not stay on offer.
        connect(db, &AddressDB::signalSportlerRemoved, this, &AthleteSelectionTable::athleteRemoved);
        connect(db, &AddressDB::signalWettkampfRemoved, this, &AthleteSelectionTable::readFromDB);
    }
}

void AthleteSelectionTable::setSingleClub(int ID)
{
    singleClub = ID;
    readFromDB();
}

void AthleteSelectionTable::readFromDB()
{
    athletes.clear();
    if (db) {
        Athlete filter;
        filter.clubId = singleClub;
        db->getAthletes(athletes, &filter, SportlerUnordered);
    }
    showChoices();
}

void AthleteSelectionTable::athleteChanged(int id)
{
    if (!db || id < 1)
        return;
    // Its names follow one place behind the empty choice.
    const int at = placeOf(id);
    // placeOf gives where the id would stand, so only an equal id there means he is offered now;
    // with ids [3, 7, 9], id 7 gives 1 and is offered, id 8 gives 2 and is not.
    const bool offered = at < athletes.size() && athletes.at(at).id == id;
    // The same read as the whole offer's, restricted to this athlete.
    Athlete filter;
    filter.id = id;
    filter.clubId = singleClub;
    GemoDBList<Athlete> found;
    // He is offered only when the filtered read succeeds and yields exactly one athlete; a failed
    // read takes him out of the offer.
    const bool offer = db->getAthletes(found, &filter, SportlerUnordered) && found.size() == 1;
    QStringList& names = choices[AthleteColumn];
    // Names that are not exactly one longer than athletes are already out of step, so patching by
    // position would hit wrong entries; the athletes are corrected and every name is built again.
    if (names.size() != athletes.size() + 1) {
        if (offered)
            athletes.removeAt(at);
        if (offer)
            athletes.QList<Athlete>::insert(at, found.first());
        showChoices();
        return;
    }
    // Only his name is written: a name for each of thousands of athletes
    // costs more than the store that changed one.
    if (offered && offer) {
        athletes[at] = found.first();
        names[at + 1] = found.first().displayName();
    } else if (offered) {
        athletes.removeAt(at);
        names.removeAt(at + 1);
    } else if (offer) {
        athletes.QList<Athlete>::insert(at, found.first());
        names.insert(at + 1, found.first().displayName());
    }
    // The rows that hold him show what is stored now.
    if (offer) {
        for (int row = 0; row < rowCount(); ++row) {
            if (value(row) == id)
                updateRow(row);
        }
    }
}

void AthleteSelectionTable::athleteRemoved(int id)
{
    const int at = placeOf(id);
    if (at >= athletes.size() || athletes.at(at).id != id)
        return;
    athletes.removeAt(at);
    QStringList& names = choices[AthleteColumn];
    // Names still two longer than athletes after the removal means both lists were in step, so
    // dropping the single name at at + 1 keeps them so; otherwise all names are rebuilt.
    if (names.size() == athletes.size() + 2)
        names.removeAt(at + 1);
    else
        showChoices();
}

int AthleteSelectionTable::placeOf(int id) const
{
    // The offer is in the order of the ids, as stored.
    const auto place = std::lower_bound(athletes.cbegin(), athletes.cend(), id,
                                        [](const Athlete& athlete, int wanted) { return athlete.id < wanted; });
    return int(place - athletes.cbegin());
}

void AthleteSelectionTable::showChoices()
{
    QStringList names{QString()};
    for (const Athlete& athlete : athletes)
        names.append(athlete.displayName());
    choices[AthleteColumn] = names;
}

void AthleteSelectionTable::selected(int row, int col, int index)
{
    // The empty choice at index 0, and any index outside the offer, stores -1.
    const int id = (index >= 1 && index <= athletes.size()) ? athletes.at(index - 1).id : -1;
    setValue(row, id);
    updateRow(row);
    emit valuesChanged();
}

void AthleteSelectionTable::updateRow(int row)
{
    const int id = value(row);
    for (const Athlete& athlete : athletes) {
        if (athlete.id != id)
            continue;
        setText(row, UciColumn, athlete.uciId.text(), athleteselectiontable::centred);
        setText(row, AthleteColumn, athlete.displayName(), athleteselectiontable::leftAligned);
        setText(row, YearColumn, athlete.birthDateText(false), athleteselectiontable::centred);
        return;
    }
    // No offered athlete has the row's id, so all three cells are emptied.
    setText(row, UciColumn, QString(), athleteselectiontable::leftAligned);
    setText(row, AthleteColumn, QString(), athleteselectiontable::leftAligned);
    setText(row, YearColumn, QString(), athleteselectiontable::leftAligned);
}
