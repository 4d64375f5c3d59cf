#pragma once
// The base of every record editor: a free-standing window that deletes
// itself when closed, the standard button bar, Enter as a move to the next
// field, the question before unsaved changes are lost, undo, help and
// printing, and the club and person signals of the address database. An
// open editor can be found again by class name and record id, so a record
// is edited in at most one window.

#include <QDialog>
#include <QPixmap>

class AddressDB;
class QLayout;
class QPainter;
class QPrinter;

class GemoDialog : public QDialog
{
    Q_OBJECT
public:
    // Bits of createButtonBar().
    enum ButtonBits {
        PrintButton = 0x01,
        TestButton = 0x02,
        UndoButton = 0x04,
        SaveButton = 0x08,
        PreviewButton = 0x10,
        HelpButton = 0x20
    };

    // Editors pass no parent, so each is a window of its own; the pixmap
    // is each editor's own picture and not used here.
    GemoDialog(QWidget* parent, AddressDB* db, int tag, const QPixmap& pixmap = QPixmap());
    ~GemoDialog() override;

    // Builds the button bar into the layout (or straight onto the editor
    // without one) and the Enter handling; called once while a subclass
    // builds its window.
    void createButtonBar(QLayout* layout, int buttons);

    // The open editor of that class for that record, or nullptr.
    static GemoDialog* findDialog(const char* className, int id);
    void bringToFront();
    // True when the editor may close or be cleared: nothing unsaved, or
    // the user saved or discarded.
    bool checkSaved();

    // The edited record's id; -1 by default.
    virtual int id() const;
    virtual bool isModified() const;

public slots:
    virtual void slotVereinChanged(int ID);
    virtual void slotSportlerChanged(int ID);
    virtual void slotVereinRemoved(int ID);
    virtual void slotSportlerRemoved(int ID);
    virtual void undoAll();
    virtual void test();
    virtual void print();
    void preview();
    virtual bool save();
    void help();

protected slots:
    // Escape takes the same road as the close button.
    void reject() override;
    void mapEnterToTab();
    void askForUndo();
    virtual void printPreview(QPrinter* printer);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Asks what becomes of the shown values after the record was removed
    // elsewhere: true when they are to be stored as a new record, false
    // (the default answer) when they are discarded.
    bool askStoreRemovedValues();
    // Paints the editor's pages; page counts the pages painted so far.
    virtual void printContents(QPainter* painter, int* page, bool paint);

    AddressDB* db;
    int tag;
};
