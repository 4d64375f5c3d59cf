/*
 * Implements the two-copy protocol of the match result dialogs. match is what the dialog edits,
 * savedMatch is the state last loaded or handed over, and any difference between them counts as
 * unsaved. Every way out of the current match, whether stepping with the arrow buttons or closing,
 * first goes through confirmClose, which lets the user save, discard or stay. The shared button
 * row connects previous, next, help, save and close to these slots.
 */
#include "matchday/ui/teskmatcheditbase.h"

#include "address/debugprintf.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/helpviewer.h"
#include "widgets/retexter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

TeskMatchEditBase::TeskMatchEditBase(QWidget* parent, const TeskMatch& m)
    : QDialog(parent)
    , match(m)
    , savedMatch(m)
{
    setSizeGripEnabled(false);
}

void TeskMatchEditBase::setMatch(const TeskMatch& m)
{
    // Both copies become equal, so a freshly loaded match has nothing unsaved.
    savedMatch = m;
    match = m;
}

void TeskMatchEditBase::save()
{
    // The copy is emitted before it becomes the saved state. A receiver that wants to set
    // savedMatch must therefore do so after this call returns, or the assignment below overwrites
    // it.
    emit resultInput(match);
    savedMatch = match;
}

bool TeskMatchEditBase::confirmClose()
{
    // With no difference there is no question, and the caller goes on.
    if (match == savedMatch)
        return false;
    // Raised first so that the question appears over this dialog even when the dialog is behind
    // other windows.
    raise();
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    tr("Die Daten wurden bearbeitet, aber noch nicht gespeichert.<br><br>Was wollen Sie tun?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Abort, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        save();
        return false;
    case QMessageBox::Discard:
        // The edits stay in the working copy, only unsaved.
        return false;
    default:
        // Abort, Escape or the box's close button: stay.
        return true;
    }
}

void TeskMatchEditBase::prevMatch()
{
    // Stepping only tells the owner; the owner then loads the neighbouring match with setMatch.
    if (!confirmClose())
        emit stepMatch(false);
}

void TeskMatchEditBase::nextMatch()
{
    if (!confirmClose())
        emit stepMatch(true);
}

void TeskMatchEditBase::help()
{
    // The help key is the class name of the dialog actually shown, for example TeskMatchEdit for
    // the result dialog.
    HelpViewer::showHelp(QString::fromLatin1(metaObject()->className()));
}

QWidget* TeskMatchEditBase::buttonRow()
{
    // The row has no parent until the subclass places it in a layout, which reparents it.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->addStretch(10);

    auto* previous = new QToolButton(row);
    previous->setObjectName(QStringLiteral("previousMatch"));
    previous->setIcon(gemoIcon(IconUp));
    connect(previous, &QToolButton::clicked, this, &TeskMatchEditBase::prevMatch);
    layout->addWidget(previous);

    auto* next = new QToolButton(row);
    next->setObjectName(QStringLiteral("nextMatch"));
    next->setIcon(gemoIcon(IconDown));
    connect(next, &QToolButton::clicked, this, &TeskMatchEditBase::nextMatch);
    layout->addWidget(next);

    layout->addStretch(10);
    layout->addSpacing(20);

    auto* helpButton = new QPushButton(gemoIcon(IconHelp), QString(), row);
    Retexter::add(helpButton, [helpButton] { helpButton->setText(GemoBaseText::text(GemoBaseText::Help)); });
    helpButton->setObjectName(QStringLiteral("help"));
    connect(helpButton, &QPushButton::clicked, this, &TeskMatchEditBase::help);
    layout->addWidget(helpButton);

    layout->addStretch(10);

    auto* saveButton = new QPushButton(gemoIcon(IconSave), QString(), row);
    Retexter::add(saveButton, [saveButton] { saveButton->setText(GemoBaseText::text(GemoBaseText::Save)); });
    saveButton->setObjectName(QStringLiteral("save"));
    connect(saveButton, &QPushButton::clicked, this, &TeskMatchEditBase::save);
    layout->addWidget(saveButton);

    auto* closeButton = new QPushButton(gemoIcon(IconClose), QString(), row);
    Retexter::add(closeButton, [closeButton] { closeButton->setText(GemoBaseText::text(GemoBaseText::Close)); });
    closeButton->setObjectName(QStringLiteral("close"));
    // Close goes through closeEvent, so unsaved changes are asked about there as well.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(closeButton);
    return row;
}

void TeskMatchEditBase::keyPressEvent(QKeyEvent* event)
{
    // Escape must not throw away typed results.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TeskMatchEditBase::closeEvent(QCloseEvent* event)
{
    // Staying keeps the dialog open and sends no aboutToClose.
    if (confirmClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // The result is set to 1 whether the user chose to save or to discard.
    setResult(1);
    debugPrintf("TeskMatchEditBase::  about to close\n");
    emit aboutToClose();
}
