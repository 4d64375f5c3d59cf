#pragma once
// The choice box over database records that editors and dialogs embed. It
// reports the chosen entry and, when its owner lets the user type into it,
// turns a typed text into a store, an overwrite or a removal, asking where
// the decision is not clear. It never touches the database: the owner does
// the work in the slots connected to the signals with a text argument and
// writes a message into that text when the work fails. Those signals must be
// connected directly, because the selector reads the text back.

#include "db/gemodbstring.h"

#include <QList>
#include <QWidget>

class GemoComboBox;

class GemoDBSelector : public QWidget
{
    Q_OBJECT
public:
    // Every window passes buttons 0 (no buttons of the selector's own) and
    // width -1 (a minimum width of 200 pixels).
    GemoDBSelector(QWidget* parent, int buttons = 0, int width = -1);
    ~GemoDBSelector() override;

    void setEntries(const QList<GemoDBString>& list);
    // Remembers the owner's list and loads it; reloadEntries() loads it
    // again after the database reported a change.
    void setEntryList(const QList<GemoDBString>* list);
    // The same records named in another language: the listed entries take
    // the texts of list by id; the choice stays and nobody hears of it.
    // list names every record the selector may hold, not only those of the
    // choice made last.
    void retextEntries(const QList<GemoDBString>& list);
    void reloadEntries();
    // One entry taken out or put in at that place of the list, the others
    // as they are; nobody hears of it, what the user typed stays, and the
    // choice is the owner's to set again.
    void removeEntryAt(int index);
    void insertEntryAt(int index, const GemoDBString& entry);
    // The entry at from written anew and put at to (its place in the list
    // without it), the others as they are; nobody hears of it. A chosen
    // entry stays chosen, and what the user typed over it stays.
    void renewEntryAt(int from, int to, const GemoDBString& entry);

    void setCurrentId(int id);
    void setCurrentText(const QString& text, bool allowNew);
    // The record id of the chosen entry; 0 when there is none.
    int currentId() const;
    // The stored text of the chosen entry.
    QString currentEntryText() const;

    GemoComboBox* comboBox() const { return combo; }
    const QList<GemoDBString>& entryList() const { return entries; }
    // The text a store would write: the chosen entry's, then what is typed.
    const QString& textToStore() const { return currentText; }

signals:
    void entrySelected(const GemoDBString* entry);
    void idSelected(int ID);
    void removeCurrentEntry(QString& errText);
    void updateCurrentEntry(QString& errText);
    void insertCurrentEntry(QString& errText);
    void checkEntryValid(QString& errText);
    void checkEntryChanged(QString& changeText);

public slots:
    void remove();
    void save();

private slots:
    void selected(int index);
    void editTextChanged(const QString& newText);

private:
    // The owner lets new records be typed in by choosing an insert policy.
    bool insertAllowed() const;
    void showWarning(const QString& text);

    const QList<GemoDBString>* sourceList;
    QList<GemoDBString> entries;
    GemoComboBox* combo;
    QString currentText;
};
