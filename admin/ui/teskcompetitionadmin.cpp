#include "admin/ui/teskcompetitionadmin.h"

#include "widgets/retexter.h"

#include "admin/ui/teskcompetitionadmindialognew.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/templatefiledialog.h"
#include "widgets/gemoicon.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskdefinitionimport.h"
#include "db/ui/gemodblisting.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "online/cycleballeu.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSizePolicy>
#include <QStringList>
#include <QTabWidget>

namespace teskcompetitionadmin {

constexpr int stretchFactor = 10;

} // namespace teskcompetitionadmin

TeskCompetitionAdmin::TeskCompetitionAdmin(QWidget* parent, TeskDB* db)
    : TeskAdminBase(parent, db)
    , m_serviceButton(nullptr)
{
    Retexter::add(this, [this] { setWindowTitle(tr("Wettbewerbe bearbeiten")); });
    m_editorClasses << QStringLiteral("TeskCompetitionEdit");

    for (int state : { TeskCompetitionListing::Preparation, TeskCompetitionListing::Current,
                       TeskCompetitionListing::Finished }) {
        auto* listing = new TeskCompetitionListing(m_tabs, m_db, state);
        m_tabs->addTab(listing, listing->icon(), listing->title());
        m_tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &TeskCompetitionAdmin::listingChanged);

    m_serviceButton = new QPushButton(gemoIcon(IconInternet, true), CycleballEU::displayName, this);
    Retexter::add(m_serviceButton, [this] {
        m_serviceButton->setToolTip(tr("Erzeugt die Stammdaten der ausgewählten Wettbewerbe für %1.")
                                        .arg(CycleballEU::displayName));
    });
    m_serviceButton->setEnabled(false);
    connect(m_serviceButton, &QPushButton::clicked, this, &TeskCompetitionAdmin::sendCycleball);
    m_buttonRow->addWidget(m_serviceButton);
    m_buttonRow->addStretch(teskcompetitionadmin::stretchFactor);
}

TeskCompetitionAdmin::~TeskCompetitionAdmin() = default;

void TeskCompetitionAdmin::listingChanged(int index)
{
    m_newButton->setEnabled(index == PreparationTab);
    m_serviceButton->setEnabled(index == CurrentTab);
}

void TeskCompetitionAdmin::openNew()
{
    int id = 0;
    {
        TeskCompetitionAdmin_DialogNew dialog(this, m_db);
        if (dialog.exec() != QDialog::Accepted)
            return;
        id = dialog.templateId();
    }
    if (id < 0)
        importCompetition();
    else if (id > 0)
        newFromTemplate(id);
}

void TeskCompetitionAdmin::newFromTemplate(int id)
{
    const QString title = tr("New competition");
    TeskCompetition competition(nullptr, QString());
    if (!TeskCompetition::load(m_db, competition, id)) {
        warn(title, competition.lastError.isEmpty() ? tr("Die Vorlage kann nicht geladen werden.")
                                                    : competition.lastError);
        return;
    }
    competition.resetId();
    // A template that already holds results would stay a template under
    // the new name and be saved as a second one: refuse it as the import
    // does.
    if (!competition.transitTo(TeskCompetitionListing::Preparation)) {
        warn(title, competition.lastError);
        return;
    }
    competition.setName(tr("Vorbereitung: ") + competition.name);
    showNewInEditor(competition);
}

void TeskCompetitionAdmin::importCompetition()
{
    const QString fileName = chooseDefinitionFile();
    if (fileName.isEmpty())
        return;
    TeskCompetition competition(m_db, QString());
    if (!TeskDefinitionImport::importDefinition(competition, fileName)
        || !competition.transitTo(TeskCompetitionListing::Preparation)) {
        warn(tr("Import"), competition.lastError);
        return;
    }
    competition.setName(tr("Vorbereitung: ") + competition.name);
    showNewInEditor(competition);
}

QString TeskCompetitionAdmin::chooseDefinitionFile()
{
    return TemplateFileDialog::choose(this);
}

bool TeskCompetitionAdmin::showNewInEditor(const TeskCompetition& competition)
{
    // The administration waits until the new competition is saved or
    // dropped; the editor deletes itself when closed. Modal from its first
    // showing: hidden and shown again at once, a window manager may leave
    // the window unmapped while the program waits for it.
    TeskCompetitionEdit* editor =
        TeskCompetitionEdit::openEditor(m_db, competition, Qt::ApplicationModal);
    if (!editor)
        return false;
    editor->exec();
    return true;
}

void TeskCompetitionAdmin::sendCycleball()
{
    GemoDBListing* listing = currentListing();
    if (!listing)
        return;
    // Only ticked rows count: a row merely selected is not meant for upload.
    QList<int> ids;
    listing->selectedIds(ids, true);
    exportForService(ids);
}

void TeskCompetitionAdmin::exportForService(const QList<int>& ids)
{
    // The client reports everything itself, an empty choice included.
    CycleballEU client;
    client.exportCompetitions(m_db, ids);
}

void TeskCompetitionAdmin::warn(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    // The competition's error texts are plain and may name a chosen file,
    // whose name is shown as it is.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
