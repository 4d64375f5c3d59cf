#pragma once
// The small embedded editor of a competition event of the address database
// (date, place, organizer and name): a choice box of the stored events, the
// input fields and, on request, save and remove buttons. What is typed lives
// in current() until it is stored; the entry panel reads it from there, so
// an unsaved event still reaches the entry form.
//
// Showing a stored event never changes it: the fields may show it shortened
// (place and organizer take 31 characters) or simplified, but current()
// keeps the stored values until the user edits a field, and the date field
// reaches back far enough to show a past date as it is.

#include "db/competition.h"
#include "db/gemodbstring.h"

#include <QGroupBox>
#include <QList>

class AddressDB;
class GemoDBSelector;
class HttpCompetitionWidget;
class QDateEdit;
class QLineEdit;
class QToolButton;

class WettkampfEdit : public QGroupBox
{
    Q_OBJECT
public:
    // db may be null: the editor then shows and edits values but lists,
    // stores and removes nothing. restricted offers only the event given to
    // setCompetitionId() and accepts no new entries.
    WettkampfEdit(QWidget* parent, AddressDB* db, bool withButtons, bool restricted);
    ~WettkampfEdit() override;

    // The event as shown and typed; its id is not maintained here.
    const Competition& current() const { return m_current; }

    // The selector's save (with its questions).
    void saveEntry();
    // The chosen stored event; 0 when there is none.
    int currentId() const;
    void setCompetitionId(int id);

    GemoDBSelector* selector() const { return m_selector; }
    QDateEdit* dateEdit() const { return m_dateEdit; }
    QLineEdit* placeEdit() const { return m_placeEdit; }
    QLineEdit* organizerEdit() const { return m_organizerEdit; }
    QToolButton* searchButton() const { return m_searchButton; }
    // The calendar window of searchHttp(); null before the first search.
    HttpCompetitionWidget* calendarWindow() const { return m_calendar; }

public slots:
    void slotWettkampfInput(const QString& input);
    void slotOrtInput(const QString& input);
    void slotVeranstalterInput(const QString& input);
    void slotDatumInput(const QDate& date);
    // Reads the list of stored events again (the shown text stays).
    void reloadEvents();
    void selected(const GemoDBString* entry);
    void checkEntryChanged(QString& report);
    // Stores current() under id; an id below 1 inserts a new event.
    void slotSave(int id);
    void slotSave();
    void slotRemove();
    void slotUpdate();
    // Searches the competition calendars around the chosen date.
    void searchHttp();
    // Takes over an event found elsewhere (name, place, organizer, date).
    void WettkampfSelected(const Competition& wettkampf);

private:
    void showCompetition(const Competition& event);
    void resetFields();
    // Shows date without moving it: a past date lowers the minimum.
    void showDate(const QDate& date);

    Competition m_current;
    bool m_restricted;
    int m_fixedId = 0;
    AddressDB* m_db;
    QDateEdit* m_dateEdit = nullptr;
    QLineEdit* m_placeEdit = nullptr;
    QLineEdit* m_organizerEdit = nullptr;
    QToolButton* m_searchButton = nullptr;
    GemoDBSelector* m_selector = nullptr;
    HttpCompetitionWidget* m_calendar = nullptr;
    QList<GemoDBString> m_entries;
};
