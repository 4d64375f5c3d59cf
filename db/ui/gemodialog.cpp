/*
 * Gives the editor windows a shared frame: a non-modal dialog that deletes itself once closed,
 * listens to the database's four change and removal signals, and builds a button bar whose buttons
 * call the slots print, preview, test, askForUndo, help, save and close. Closing runs through
 * closeEvent into checkSaved, which asks about unsaved edits by way of isModified and save.
 * Printing and preview both end in printPreview, which starts a painter on the printer and hands
 * it to printContents. findDialog looks up an open editor among all widgets by its class name and
 * id().
 */
#include "db/ui/gemodialog.h"

#include "address/debugprintf.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/helpviewer.h"
#include "widgets/retexter.h"
#include "db/addressdb.h"
#include "db/userprompt.h"
#include "documents/ui/printerdialog.h"
#include "documents/ui/printpreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <cstring>
#include <memory>

GemoDialog::GemoDialog(QWidget* parent, AddressDB* db, int tag, const QPixmap&)
    : QDialog(parent)
    , db(db)
    , tag(tag)
{
    // Several editors stay open side by side; each one is freed once its close is accepted, so a
    // pointer to it must not be kept past that.
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // With the customize hint only the listed buttons appear: title, maximize and close, no
    // minimize.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // By signature text: every address database, whatever its class,
    // reaches the slots of the same kind.
    if (db) {
        connect(db, SIGNAL(signalVereinChanged(int)), this, SLOT(slotVereinChanged(int)));
        connect(db, SIGNAL(signalSportlerChanged(int)), this, SLOT(slotSportlerChanged(int)));
        connect(db, SIGNAL(signalVereinRemoved(int)), this, SLOT(slotVereinRemoved(int)));
        connect(db, SIGNAL(signalSportlerRemoved(int)), this, SLOT(slotSportlerRemoved(int)));
    }
    setSizeGripEnabled(false);
}

GemoDialog::~GemoDialog() = default;

// The buttons argument is a mask of the Button flags. Given a layout, the bar sits in its own
// widget at the bottom of that layout; without one, the grid becomes the dialog's own layout,
// which Qt refuses if the dialog already has one.
void GemoDialog::createButtonBar(QLayout* layout, int buttons)
{
    // A mask of 0 makes no visible bar, but the two hidden buttons below are still added.
    if (buttons != 0) {
        QGridLayout* grid = nullptr;
        if (layout) {
            auto* bar = new QWidget(this);
            layout->addWidget(bar);
            layout->setAlignment(bar, Qt::AlignBottom);
            grid = new QGridLayout(bar);
        } else {
            grid = new QGridLayout(this);
            grid->setAlignment(Qt::AlignBottom);
        }
        grid->setContentsMargins(0, 0, 0, 0);

        // Row 2 holds the buttons from left to right in columns 0 to 5. For Print and Save, Print
        // lands in column 0, Save in 4 and Close in 5, with the columns between left empty.
        auto add = [this, grid](int icon, int text, const char* slot, int row, int column,
                                Qt::Alignment alignment) {
            auto* button = new QPushButton(gemoIcon(icon), QString(), this);
            // The text comes through Retexter, so it follows a switch of language.
            Retexter::add(button, [button, text] { button->setText(GemoBaseText::text(text)); });
            connect(button, SIGNAL(clicked()), this, slot);
            grid->addWidget(button, row, column, alignment);
        };
        if (buttons & PrintButton)
            add(IconPrint, GemoBaseText::Print, SLOT(print()), 2, 0, Qt::AlignRight);
        if (buttons & PreviewButton)
            add(IconPrintPreview, GemoBaseText::PrintPreview, SLOT(preview()), 2, 1, Qt::AlignRight);
        if (buttons & TestButton)
            add(IconTest, GemoBaseText::Check, SLOT(test()), 2, 2, Qt::AlignRight);
        if (buttons & UndoButton)
            add(IconUndo, GemoBaseText::Discard, SLOT(askForUndo()), 2, 3, Qt::AlignRight);
        if (buttons & HelpButton) {
            // With the undo button in row 2, help moves up above Close.
            if (buttons & UndoButton)
                add(IconHelp, GemoBaseText::Help, SLOT(help()), 1, 5, Qt::AlignHCenter);
            else
                add(IconHelp, GemoBaseText::Help, SLOT(help()), 2, 3, Qt::AlignRight);
        }
        if (buttons & SaveButton)
            add(IconSave, GemoBaseText::Save, SLOT(save()), 2, 4, Qt::AlignRight);
        // Close is added for every nonzero mask and always takes column 5.
        add(IconClose, GemoBaseText::Close, SLOT(close()), 2, 5, Qt::AlignHCenter);
    }

    // Invisible buttons: the default one catches Enter in input fields, so
    // Enter moves to the next field and never closes the editor.
    auto* enter = new QPushButton(this);
    // A zero size keeps the button present for the keyboard but never visible.
    enter->setFixedSize(0, 0);
    enter->setDefault(true);
    connect(enter, SIGNAL(clicked()), this, SLOT(mapEnterToTab()));
    auto* helpButton = new QPushButton(this);
    helpButton->setFixedSize(0, 0);
    // Not auto-default, so this button never takes Enter from the default one.
    helpButton->setAutoDefault(false);
    connect(helpButton, SIGNAL(clicked()), this, SLOT(help()));
}

// Walks every widget of the application. The class name must match the most-derived class exactly,
// so a subclass of the wanted class does not match. A null name gives nullptr.
GemoDialog* GemoDialog::findDialog(const char* className, int id)
{
    if (!className)
        return nullptr;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (!widget->inherits("GemoDialog"))
            continue;
        auto* dialog = static_cast<GemoDialog*>(widget);
        if (std::strcmp(dialog->metaObject()->className(), className) == 0 && dialog->id() == id)
            return dialog;
    }
    return nullptr;
}

// Also shows a hidden dialog before raising it and giving it the focus.
void GemoDialog::bringToFront()
{
    show();
    raise();
    activateWindow();
}

// True where closing may go on: nothing modified, saved, or changes discarded. False on Abort or
// Escape.
bool GemoDialog::checkSaved()
{
    if (!isModified())
        return true;
    raise();
    int answer = QMessageBox::Abort;
    {
        // The box lives in its own block and is destroyed before save() runs.
        QMessageBox question(QMessageBox::Warning, windowTitle(),
                             tr("Die Daten wurden bearbeitet, aber noch nicht gespeichert.<br><br>"
                                "Was wollen Sie tun?"),
                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Abort, this);
        question.setDefaultButton(QMessageBox::Save);
        question.setEscapeButton(QMessageBox::Abort);
        answer = question.exec();
    }
    switch (answer) {
    case QMessageBox::Save: {
        // The boxes of the save (a refusal, a merge question) go over the
        // active window. Just after the question closed there is none yet,
        // and a box over no window may lie under this editor, out of the
        // user's reach: the editor is the active window again first.
        if (isVisible())
            QApplication::setActiveWindow(this);
        if (save())
            return true;
        QMessageBox failed(QMessageBox::Critical, windowTitle(),
                           tr("Die Daten konnten nicht gespeichert werden!"),
                           QMessageBox::Discard | QMessageBox::Retry, this);
        failed.setDefaultButton(QMessageBox::Retry);
        // Retry also returns false: the close is refused and the editor stays open with its edits.
        return failed.exec() == QMessageBox::Discard;
    }
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

int GemoDialog::id() const
{
    // -1 by default, for a dialog that shows no record.
    return -1;
}

bool GemoDialog::isModified() const
{
    // Unmodified by default, so checkSaved lets the close go on without asking.
    return false;
}

void GemoDialog::slotVereinChanged(int ID)
{
    // By default only logs the id.
    debugPrintf("Vereine %d changed\n", ID);
}

void GemoDialog::slotSportlerChanged(int ID)
{
    debugPrintf("Sportler %d changed\n", ID);
}

void GemoDialog::slotVereinRemoved(int ID)
{
    debugPrintf("Verein '%d' removed\n", ID);
}

void GemoDialog::slotSportlerRemoved(int ID)
{
    debugPrintf("Sportler '%d' removed\n", ID);
}

void GemoDialog::undoAll()
{
    debugPrintf("undoAll\n");
}

void GemoDialog::test()
{
    debugPrintf("test\n");
}

void GemoDialog::print()
{
    // The unique_ptr frees the printer on every way out of this slot. An exec() result of 1 is
    // Accepted.
    std::unique_ptr<QPrinter> printer(new QPrinter(QPrinter::HighResolution));
    PrinterDialog dialog(printer.get(), nullptr);
    if (dialog.exec() == 1)
        printPreview(printer.get());
}

void GemoDialog::preview()
{
    // exec() blocks until the window closes; each of its paintRequested signals paints through
    // printPreview.
    PrintPreview window(nullptr, Qt::WindowFlags());
    connect(&window, SIGNAL(paintRequested(QPrinter*)), this, SLOT(printPreview(QPrinter*)));
    window.exec();
}

bool GemoDialog::save()
{
    debugPrintf("save\n");
    // True by default, so choosing Save in checkSaved lets the close go on.
    return true;
}

void GemoDialog::help()
{
    // The help topic is the most-derived class name.
    HelpViewer::showHelp(QString::fromLatin1(metaObject()->className()));
}

void GemoDialog::reject()
{
    // Escape goes through close(), so closeEvent's unsaved-data question runs instead of the
    // dialog just hiding.
    close();
}

void GemoDialog::mapEnterToTab()
{
    // Moves the focus as Tab does.
    focusNextPrevChild(true);
}

void GemoDialog::askForUndo()
{
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         tr("Sollen alle Eingaben seit dem letzten 'Speichern' gelöscht werden ?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::Yes);
    if (question.exec() == QMessageBox::Yes)
        undoAll();
}

void GemoDialog::printPreview(QPrinter* printer)
{
    if (!printer)
        return;
    QPainter painter;
    // A printer that cannot be started (a PDF file that cannot be written)
    // gets nothing painted.
    if (!painter.begin(printer)) {
        qWarning("GemoDialog::printPreview: the printer could not be started");
        return;
    }
    // The page count starts at 0 and is passed by pointer, so printContents can advance it.
    int page = 0;
    printContents(&painter, &page, true);
    painter.end();
}

void GemoDialog::closeEvent(QCloseEvent* event)
{
    // An accepted close deletes the dialog, as set in the constructor; an ignored one keeps it
    // open with its edits.
    if (checkSaved()) {
        event->accept();
        setResult(1);
    } else {
        event->ignore();
    }
}

void GemoDialog::printContents(QPainter*, int*, bool)
{
    debugPrintf("printContents\n");
}

bool GemoDialog::askStoreRemovedValues()
{
    // The values are indexes into the list of choice texts below; Discard is also the default.
    enum Choice { Discard = 0, Save = 1 };
    const int choice = UserPrompt::current()->askChoice(
        windowTitle(),
        tr("Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen mit den hier "
           "angezeigten/eingegebenen Werten passieren? "),
        {GemoBaseText::text(GemoBaseText::Discard), GemoBaseText::text(GemoBaseText::Save)}, Discard,
        Qt::RichText);
    return choice == Save;
}
