#pragma once
// The persons of the address database as rows of a listing: UCI-ID, name,
// year of birth, club, nation and the three role marks. Rows follow the
// database's person and club signals and keep their check marks; the
// listing can be restricted to the persons of one club.

#include "db/athlete.h"
#include "db/ui/gemodblisting.h"

#include <QHash>
#include <QString>

#include <optional>

class BatchedIds;
class QTreeWidgetItem;
class RowsByKey;
class SortedRowChange;

class SportlerListing : public GemoDBListing
{
    Q_OBJECT
public:
    enum Column {
        UciIdColumn = 0,
        NameColumn = 1,
        BirthYearColumn = 2,
        ClubColumn = 3,
        NationColumn = 4,
        AthleteColumn = 5,
        CommissaireColumn = 6,
        ResponsibleColumn = 7,
        ColumnCount = 8
    };
    // Row type of the person rows.
    enum { PersonItemType = 1000 };

    SportlerListing(QWidget* parent, AddressDB* db);
    ~SportlerListing() override;

    QString title() const override;
    QIcon icon() const override;
    void reload() override;
    void retext() override;
    // The rows show what the file holds.
    QList<int> retextedColumns() const override { return {}; }
    // Opens the person editor; a new person starts with the club the
    // listing is restricted to.
    bool openEditor(int id, bool copy) override;
    // Refused where a team still holds the person.
    bool removeRecord(int id) override;

    // A row of that person, without looking at the club restriction.
    QTreeWidgetItem* addItem(const Athlete& athlete);
    void fillList();

    int singleVerein() const { return m_singleVerein; }

public slots:
    void neu() override;
    // 0 shows the persons of every club.
    void setSingleVerein(int ID);
    // The row of the person, or the rows of the club's persons, as the
    // database holds them; in a batch of changes, once, as the batch ends.
    void updateItem(int ID);
    void vereinChanged(int ID);

private:
    void setHeader();
    // The rows of these persons, each as read while its change went out
    // (with the other listeners of that change), else read now.
    void renewPersons(const QList<int>& ids);
    // The club cells of the rows that name these clubs, and nothing else.
    void renewClubs(const QList<int>& ids);
    // Shows the person as given (already read), the row at its sorted
    // place.
    void showPerson(const Athlete& person, SortedRowChange& change);
    QTreeWidgetItem* makeItem(const Athlete& athlete);
    // The cells that show the person; a cell that keeps its text tells the
    // tree nothing.
    void writeCells(QTreeWidgetItem* item, const Athlete& athlete);
    QString clubName(int clubId);

    int m_singleVerein = 0;
    // The persons of a batch of changes as read while each change went
    // out; none for one that was not there.
    QHash<int, std::optional<Athlete>> m_heldPersons;
    // Club names by id, so that a full fill reads the clubs once.
    QHash<int, QString> m_clubNames;
    BatchedIds* m_persons;
    BatchedIds* m_clubs;
    // The rows by the club they name (the club cell carries its id).
    RowsByKey* m_rowsByClub;
};
