#include "admin/ui/teskcompetitiontemplateadmin.h"

#include "widgets/retexter.h"

#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/templatefiledialog.h"
#include "widgets/gemoicon.h"
#include "competition/teskcompetition.h"
#include "competition/teskdefinitionimport.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "online/cycleballeu.h"
#include "online/teskhttpimport.h"
#include "online/ui/httpimportnotice.h"
#include "widgets/workinputhold.h"
#include "widgets/menutext.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSizePolicy>
#include <QTabWidget>

namespace teskcompetitiontemplateadmin {

// Menu-text ids of MenuText::text.
enum MenuTextId { FileMenuText = 0, ImportMenuText = 10, ExportMenuText = 16 };

constexpr int stretchFactor = 10;

} // namespace teskcompetitiontemplateadmin

TeskCompetitionTemplateAdmin::TeskCompetitionTemplateAdmin(QWidget* parent, TeskDB* db)
    : TeskAdminBase(parent, db)
    , m_importMenu(std::make_unique<QMenu>())
    , m_importButton(nullptr)
    , m_exportButton(nullptr)
{
    Retexter::add(this, [this] { setWindowTitle(tr("Spielsysteme bearbeiten")); });
    m_editorClasses << QStringLiteral("TeskCompetitionEdit");

    auto* listing = new TeskCompetitionListing(m_tabs, m_db, TeskCompetitionListing::Template);
    m_tabs->addTab(listing, listing->icon(), listing->title());
    m_tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    // Templates are made by import only.
    m_newButton->setEnabled(false);

    m_importButton = new QPushButton(gemoIcon(IconImport, false), QString(), this);
    m_buttonRow->addWidget(m_importButton);
    QAction* fromFile = m_importMenu->addAction(gemoIcon(IconFolder, false), QString(), this,
                                                &TeskCompetitionTemplateAdmin::Import);
    QAction* fromSite = m_importMenu->addAction(gemoIcon(IconInternet, false), QString(), this,
                                                &TeskCompetitionTemplateAdmin::ImportHttp);
    m_importMenu->addAction(gemoIcon(IconInternet, true), CycleballEU::displayName, this,
                            &TeskCompetitionTemplateAdmin::ImportCycleball);
    m_importButton->setMenu(m_importMenu.get());

    // Templates are not exported from here.
    m_exportButton = new QPushButton(gemoIcon(IconExport, false), QString(), this);
    Retexter::add(this, [this, fromFile, fromSite] {
        m_importButton->setText(MenuText::text(teskcompetitiontemplateadmin::ImportMenuText));
        fromFile->setText(MenuText::text(teskcompetitiontemplateadmin::FileMenuText));
        fromSite->setText(resultsSiteName());
        m_exportButton->setText(MenuText::text(teskcompetitiontemplateadmin::ExportMenuText));
    });
    m_exportButton->setEnabled(false);
    m_buttonRow->addWidget(m_exportButton);
    m_buttonRow->addStretch(teskcompetitiontemplateadmin::stretchFactor);
}

TeskCompetitionTemplateAdmin::~TeskCompetitionTemplateAdmin() = default;

QString TeskCompetitionTemplateAdmin::resultsSiteName()
{
    return tr("Radball-Ergebnisse Österreich");
}

void TeskCompetitionTemplateAdmin::Import()
{
    const QString fileName = chooseDefinitionFile();
    if (fileName.isEmpty())
        return;
    // Built in memory only: the template is stored when the user saves it
    // in the editor.
    TeskCompetition competition(m_db, QString());
    if (!TeskDefinitionImport::importDefinition(competition, fileName)) {
        warn(tr("Import"), competition.lastError, Qt::PlainText);
        return;
    }
    competition.state = TeskCompetitionListing::Template;
    showInEditor(competition);
}

void TeskCompetitionTemplateAdmin::ImportHttp()
{
    TeskHttpImport importer;
    TeskCompetition competition(m_db, QString());

    QInputDialog linkDialog(this);
    linkDialog.setInputMode(QInputDialog::TextInput);
    linkDialog.setTextEchoMode(QLineEdit::Normal);
    linkDialog.setWindowTitle(resultsSiteName() + QStringLiteral(" import"));
    linkDialog.setLabelText(tr("Link zur Ergebnisseite des Wettbewerbs auf %1:\n\n"
                               "Die Startadresse der Seite allein genügt nicht.")
                                .arg(resultsSiteName()));
    if (linkDialog.exec() != QDialog::Accepted)
        return;
    const QString link = linkDialog.textValue().trimmed();
    if (link.isEmpty())
        return;

    HttpImportNotice notice;
    importer.setNotice(&notice);
    QList<QStringList> rows;
    bool fetched = false;
    {
        // The fetch waits with the event loop turning: meanwhile only its
        // notice takes the user's input, and a close request stops it.
        WorkInputHold hold([&importer] { importer.cancel(); });
        fetched = importer.fetch(link, rows);
    }
    // The error names the link and the server's words: shown as they are.
    if (!fetched) {
        warn(tr("Import"), importer.errorText(), Qt::PlainText);
        return;
    }
    if (!TeskDefinitionImport::parseDefinition(competition, rows)) {
        warn(tr("Import"), competition.lastError, Qt::PlainText);
        return;
    }
    competition.name = link.mid(link.lastIndexOf(QLatin1String("://")) + 3);
    competition.state = TeskCompetitionListing::Template;
    showInEditor(competition);
}

void TeskCompetitionTemplateAdmin::ImportCycleball()
{
    // The client asks for the federation and the league itself, through
    // the windows the program installed for it.
    CycleballEU client;
    QList<QStringList> rows;
    // The text may quote the service's words (a league key): never markup.
    if (!client.scheduleFromMatchdays(rows)) {
        warn(tr("Import"), client.errorText(), Qt::PlainText);
        return;
    }
    // Built in memory only, as the file import; the user names and saves
    // it in the editor.
    TeskCompetition competition(m_db, QString());
    if (!TeskDefinitionImport::parseDefinition(competition, rows)) {
        warn(tr("Import"), competition.lastError, Qt::PlainText);
        return;
    }
    competition.state = TeskCompetitionListing::Template;
    showInEditor(competition);
}

QString TeskCompetitionTemplateAdmin::chooseDefinitionFile()
{
    qDebug().noquote() << "TeskCompetitionTemplateAdmin::Import" << TemplateFileDialog::filter();
    return TemplateFileDialog::choose(this);
}

void TeskCompetitionTemplateAdmin::showInEditor(const TeskCompetition& competition)
{
    // The administration waits until the template is saved or dropped; the
    // editor deletes itself when closed. Modal from its first showing, as
    // the new competition's editor.
    TeskCompetitionEdit* editor =
        TeskCompetitionEdit::openEditor(m_db, competition, Qt::ApplicationModal);
    if (!editor)
        return;
    editor->exec();
}

void TeskCompetitionTemplateAdmin::warn(const QString& title, const QString& text,
                                        Qt::TextFormat format)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setTextFormat(format);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}
