/*
 * Builds a modal dialog, preset from a CycleballImportOptions value, with a nation selector that
 * applies to all clubs, a checkbox for the further clubs of a league or tournament, and OK and
 * Cancel buttons. chosenOptions reads the two widgets back into a fresh options value. showOptions
 * runs the dialog and copies those choices into the caller's options only when it is accepted.
 * chooser wraps showOptions in a closure that the importer can call later.
 */
#include "entries/ui/cycleballimportoptionsdialog.h"

#include "address/ui/nationselector.h"
#include "widgets/gemobasetext.h"
#include "online/cycleballeu.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace cycleballimportoptionsdialog {

// The importers share the address importer's translation context.
struct ImportText
{
    // tr() here translates in the AddressImport context, so these strings must be translated there
    // and not under the dialog's class name.
    Q_DECLARE_TR_FUNCTIONS(AddressImport)
};

// Standard texts of GemoBaseText::text.
enum BaseText { CancelText = 4, OkText = 9 };

} // namespace cycleballimportoptionsdialog

CycleballImportOptionsDialog::CycleballImportOptionsDialog(const CycleballImportOptions& options,
                                                           QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(CycleballEU::displayName);
    auto* layout = new QVBoxLayout(this);

    // The label holds rich text (the <b> tag), so the service name is escaped: any markup
    // characters in it show as written.
    auto* intro = new QLabel(cycleballimportoptionsdialog::ImportText::tr(
                                 "Aus dem Ergebnisdienst <b>%1</b> werden die Vereine und ihre "
                                 "Ansprechpartner importiert.")
                                 .arg(CycleballEU::displayName.toHtmlEscaped()),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addSpacing(10);

    layout->addWidget(new QLabel(cycleballimportoptionsdialog::ImportText::tr(
                                     "Die Daten des Ergebnisdienstes enthalten keine "
                                     "Nation.<br>Bitte wählen Sie die <b>Nation ALLER "
                                     "Vereine</b>:"),
                                 this));
    // The object name lets findChild locate the selector by name; the same holds for the checkbox
    // below.
    m_nation = new NationSelector(this, options.nation);
    m_nation->setObjectName(QStringLiteral("nation"));
    layout->addWidget(m_nation);
    layout->addSpacing(10);

    layout->addWidget(new QLabel(cycleballimportoptionsdialog::ImportText::tr(
                                     "Sollen noch <b>zusätzliche Daten</b> importiert werden?"),
                                 this));
    m_moreClubs = new QCheckBox(
        cycleballimportoptionsdialog::ImportText::tr("weitere Vereine einer Liga/Turnier"), this);
    m_moreClubs->setObjectName(QStringLiteral("moreClubs"));
    m_moreClubs->setChecked(options.moreClubs);
    layout->addWidget(m_moreClubs);
    layout->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(GemoBaseText::text(cycleballimportoptionsdialog::OkText), this);
    auto* cancel
        = new QPushButton(GemoBaseText::text(cycleballimportoptionsdialog::CancelText), this);
    // The buttons only end the dialog; nothing is read from the widgets until chosenOptions is
    // called after exec returns.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Equal stretches on both sides keep the two buttons centred.
    buttons->addStretch(10);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(10);
    layout->addLayout(buttons);
}

CycleballImportOptionsDialog::~CycleballImportOptionsDialog() = default;

CycleballImportOptions CycleballImportOptionsDialog::chosenOptions() const
{
    // Only moreClubs and nation are set; every other field of the returned value keeps the
    // struct's default, not the value the dialog was preset with.
    CycleballImportOptions options;
    options.moreClubs = m_moreClubs->isChecked();
    options.nation = m_nation->nation();
    return options;
}

bool CycleballImportOptionsDialog::showOptions(CycleballImportOptions& options, QWidget* parent)
{
    CycleballImportOptionsDialog dialog(options, parent);
    // exec blocks in its own event loop until accept or reject.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The whole struct is replaced by chosenOptions, so any field the dialog does not show is
    // reset to its default here.
    options = dialog.chosenOptions();
    return true;
}

CycleballImport::OptionsChooser CycleballImportOptionsDialog::chooser(QWidget* parent)
{
    // QPointer becomes null when the parent is destroyed. A chooser run after that passes nullptr,
    // and the dialog then opens without a parent instead of over a deleted widget.
    QPointer<QWidget> owner(parent);
    return [owner](CycleballImportOptions& options) { return showOptions(options, owner.data()); };
}
