#include "matchday/ui/athleteselectiontable.h"

#include "db/addressdb.h"
#include "db/persontable.h"
#include "widgets/retexter.h"

#include <QFontMetrics>
#include <QHeaderView>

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
    horizontalHeader()->setSectionResizeMode(AthleteColumn, QHeaderView::Stretch);
    const QFontMetrics metrics(font());
    const int extra = metrics.horizontalAdvance(QStringLiteral("---"));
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
    int at = 0;
    while (at < athletes.size() && athletes.at(at).id < id)
        ++at;
    if (at < athletes.size() && athletes.at(at).id == id)
        athletes.removeAt(at);
    // The same read as the whole offer's, restricted to this athlete; the
    // offer is in the order of the ids, as stored.
    Athlete filter;
    filter.id = id;
    filter.clubId = singleClub;
    GemoDBList<Athlete> found;
    if (db->getAthletes(found, &filter, SportlerUnordered) && found.size() == 1)
        athletes.QList<Athlete>::insert(at, found.first());
    showChoices();
}

void AthleteSelectionTable::athleteRemoved(int id)
{
    for (int i = 0; i < athletes.size(); ++i) {
        if (athletes.at(i).id == id) {
            athletes.removeAt(i);
            showChoices();
            return;
        }
    }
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
    setText(row, UciColumn, QString(), athleteselectiontable::leftAligned);
    setText(row, AthleteColumn, QString(), athleteselectiontable::leftAligned);
    setText(row, YearColumn, QString(), athleteselectiontable::leftAligned);
}
