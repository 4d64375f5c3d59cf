/*
 * Builds the common frame of the administration dialogs: a tab widget above a centred row of Edit,
 * Delete and New buttons. Each button forwards to the listing on the current tab, and does nothing
 * when that page is not a GemoDBListing. Subclasses fill the tabs and append editor class names to
 * m_editorClasses. On a close, EditorWindows::closeUnmodified gets those names; when it reports
 * failure, the close is ignored and a warning follows from a single-shot timer.
 */
#include "admin/ui/teskadminbase.h"

#include "admin/ui/editorwindows.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "competition/teskdb.h"
#include "db/ui/gemodblisting.h"
#include "widgets/menutext.h"
#include "widgets/retexter.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace teskadminbase {

// The warning about a refused close comes a moment after the close, so
// that it does not stand in front of the editor the user has to deal with.
constexpr int closeFailedNoticeDelayMs = 500;

// Menu-text id of "Neu".
constexpr int menuTextNew = 1;

} // namespace teskadminbase

TeskAdminBase::TeskAdminBase(QWidget* parent, TeskDB* db)
    : QDialog(parent)
    , m_db(db)
    , m_tabs(nullptr)
    , m_buttonRow(nullptr)
    , m_newButton(nullptr)
    , m_editButton(nullptr)
    , m_deleteButton(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 0);
    m_buttonRow = new QHBoxLayout;
    layout->addLayout(m_buttonRow);

    // The stretches of equal weight on both sides keep the three buttons centred at any dialog
    // width.
    m_buttonRow->addStretch(10);
    m_editButton = new QPushButton(gemoIcon(IconOpen, false), QString(), this);
    m_buttonRow->addWidget(m_editButton);
    m_deleteButton = new QPushButton(gemoIcon(IconDelete, false), QString(), this);
    m_buttonRow->addWidget(m_deleteButton);
    m_newButton = new QPushButton(gemoIcon(IconNew, false), QString(), this);
    m_buttonRow->addWidget(m_newButton);
    m_buttonRow->addStretch(10);
    // The subclass adds the tabs; a listing names its tab.
    Retexter::add(this, [this] {
        m_editButton->setText(GemoBaseText::text(GemoBaseText::Edit));
        m_deleteButton->setText(GemoBaseText::text(GemoBaseText::Delete));
        m_newButton->setText(MenuText::text(teskadminbase::menuTextNew));
        // The tab count is read each time the texts are applied, so this loop also covers pages a
        // subclass added after this constructor; a page that is not a listing keeps its tab text.
        for (int i = 0; i < m_tabs->count(); ++i) {
            if (auto* listing = qobject_cast<GemoDBListing*>(m_tabs->widget(i)))
                m_tabs->setTabText(i, listing->title());
        }
    });

    // qOverload<> picks the parameterless openSelected, which opens without copying. Binding
    // clicked to openSelected(bool) would instead pass the button's checked flag in as the copy
    // flag.
    connect(m_editButton, &QPushButton::clicked, this, qOverload<>(&TeskAdminBase::openSelected));
    connect(m_deleteButton, &QPushButton::clicked, this, &TeskAdminBase::delSelected);
    connect(m_newButton, &QPushButton::clicked, this, &TeskAdminBase::openNew);
}

TeskAdminBase::~TeskAdminBase() = default;

GemoDBListing* TeskAdminBase::currentListing() const
{
    return qobject_cast<GemoDBListing*>(m_tabs->currentWidget());
}

void TeskAdminBase::openSelected(bool copy)
{
    if (GemoDBListing* listing = currentListing())
        listing->openSelected(copy);
}

void TeskAdminBase::openSelected()
{
    openSelected(false);
}

void TeskAdminBase::delSelected()
{
    if (GemoDBListing* listing = currentListing())
        listing->delSelected();
}

void TeskAdminBase::openNew()
{
    if (GemoDBListing* listing = currentListing())
        listing->neu();
}

// The box is modal: exec blocks until OK is pressed. The title is fixed, and only the text goes
// through tr.
void TeskAdminBase::tellCloseFailed()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tesk-Qt"),
                    tr("<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten."),
                    QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void TeskAdminBase::closeEvent(QCloseEvent* event)
{
    // Accepting lets the dialog close; ignoring it keeps the dialog and its editors open.
    if (EditorWindows::closeUnmodified(m_editorClasses)) {
        event->accept();
        return;
    }
    event->ignore();
    // The timer has this dialog as its context, so no notice is shown if the dialog is destroyed
    // before the delay runs out.
    QTimer::singleShot(teskadminbase::closeFailedNoticeDelayMs, this, &TeskAdminBase::tellCloseFailed);
}
