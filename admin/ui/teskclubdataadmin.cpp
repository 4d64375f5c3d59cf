/*
 * Runs the club-data administration. It has tabs for teams, persons, clubs, venues and leagues, a
 * button row that acts on the current listing, and a club filter that narrows the team, person and
 * venue listings. A toggled entry panel prepares a team entry. Its own club selector copies the
 * chosen club into m_entryClub, which stays current through the database's club signals. A
 * tournament or league-season choice decides whether the competition editor or the league box is
 * shown. Print and export read the ticked team rows together with m_entryClub. A close succeeds
 * only when EditorWindows::closeUnmodified succeeds for editorClasses; otherwise a warning follows
 * after a delay.
 */
#include "admin/ui/teskclubdataadmin.h"

#include "widgets/retexter.h"

#include "address/ui/ansprechpartnerview.h"
#include "address/ui/csvaddressexport.h"
#include "address/ui/sportlerlisting.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinlisting.h"
#include "address/ui/vereinselector.h"
#include "address/ui/wettkampfedit.h"
#include "admin/ui/editorwindows.h"
#include "admin/ui/leagueslisting.h"
#include "admin/ui/tesklocationlisting.h"
#include "admin/ui/tesklocationselector.h"
#include "admin/ui/teskteamlisting.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "entries/teskmeldeexport.h"
#include "widgets/exportfiledialog.h"
#include "admin/ui/teskmeldungpreview.h"
#include "widgets/menutext.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace teskclubdataadmin {

// The warning about a refused close comes a moment after the close, so that
// it does not stand in front of the editor the user has to deal with.
constexpr int closeFailedNoticeDelayMs = 500;

// Menu-text ids of "Neu" and "Export...".
constexpr int menuTextNew = 1;
constexpr int menuTextExport = 16;

// A season can be entered for this year and the two following ones.
constexpr int seasonsAhead = 2;

// This is a label holding an HTML horizontal line, used as a separator between the dialog's
// sections.
QLabel* rule(QWidget* parent)
{
    return new QLabel(QStringLiteral("<html><hr></html>"), parent);
}

} // namespace teskclubdataadmin

TeskClubDataAdmin::TeskClubDataAdmin(QWidget* parent, TeskDB* db)
    : QDialog(parent)
    , m_db(db)
{
    Retexter::add(this, [this] { setWindowTitle(tr("Vereinsdaten bearbeiten")); });
    auto* layout = new QVBoxLayout(this);

    m_tabs = new QTabWidget(this);
    m_teamListing = new TeskTeamListing(m_tabs, db);
    m_personListing = new SportlerListing(m_tabs, db);
    auto* clubListing = new VereinListing(m_tabs, db);
    m_venueListing = new TeskLocationListing(m_tabs, db);
    auto* leagueListing = new LeaguesListing(m_tabs, db);
    // The list fixes the tab order and is captured by the retext callback, which renames tab i
    // from the title of pages[i].
    const QList<GemoDBListing*> pages{m_teamListing, m_personListing, clubListing, m_venueListing,
                                      leagueListing};
    // Inserting at index i keeps each tab index equal to the index the retext loop uses for the
    // same page.
    for (int i = 0; i < pages.size(); ++i)
        m_tabs->insertTab(i, pages.at(i), pages.at(i)->icon(), pages.at(i)->title());
    m_tabs->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    layout->addWidget(m_tabs, 0);

    auto* buttons = new QHBoxLayout;
    // The three stretches set New and Copy apart from Edit and Delete and centre both pairs.
    buttons->addStretch(10);
    auto* edit = new QPushButton(gemoIcon(IconOpen, false), QString(), this);
    connect(edit, &QPushButton::clicked, this, qOverload<>(&TeskClubDataAdmin::openSelected));
    buttons->addWidget(edit);
    auto* remove = new QPushButton(gemoIcon(IconDelete, false), QString(), this);
    connect(remove, &QPushButton::clicked, this, &TeskClubDataAdmin::delSelected);
    buttons->addWidget(remove);
    buttons->addStretch(10);
    auto* add = new QPushButton(gemoIcon(IconNew, false), QString(), this);
    connect(add, &QPushButton::clicked, this, &TeskClubDataAdmin::openNew);
    buttons->addWidget(add);
    auto* copy = new QPushButton(gemoIcon(IconCopy, false), QString(), this);
    connect(copy, &QPushButton::clicked, this, &TeskClubDataAdmin::copySelected);
    buttons->addWidget(copy);
    buttons->addStretch(10);
    layout->addLayout(buttons);

    layout->addWidget(teskclubdataadmin::rule(this));

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(this);
    filterRow->addWidget(filterLabel);
    m_clubFilter = new VereinSelector(this, db, true);
    filterRow->addWidget(m_clubFilter);
    filterRow->addStretch(10);
    m_addressExportButton = new QPushButton(gemoIcon(IconExport, false), QString(), this);
    // The button starts disabled, and tabChanged enables it only while the person tab is current.
    m_addressExportButton->setEnabled(false);
    connect(m_addressExportButton, &QPushButton::clicked, this, &TeskClubDataAdmin::addressExport);
    filterRow->addWidget(m_addressExportButton);
    filterRow->addStretch(10);
    m_entryButton = new QPushButton(this);
    connect(m_entryButton, &QPushButton::clicked, this, &TeskClubDataAdmin::toggleMeldung);
    filterRow->addWidget(m_entryButton);
    layout->addLayout(filterRow);
    // One filter choice reaches three listings; the club listing and the league listing are not
    // filtered.
    connect(m_clubFilter, &VereinSelector::vereinSelected, m_personListing,
            &SportlerListing::setSingleVerein);
    connect(m_clubFilter, &VereinSelector::vereinSelected, m_teamListing,
            &TeskTeamListing::setSingleClub);
    connect(m_clubFilter, &VereinSelector::vereinSelected, m_venueListing,
            &TeskLocationListing::setSingleClub);

    // The panel must exist before tabChanged runs, because tabChanged sets its enabled state.
    m_entryPanel = createEntryPanel();
    layout->addWidget(m_entryPanel);
    m_entryPanel->hide();

    connect(m_tabs, &QTabWidget::currentChanged, this, &TeskClubDataAdmin::tabChanged);
    // This first call by hand makes the buttons match the first tab before any tab change occurs.
    tabChanged();

    // The local button pointers and the pages list are captured by value, because those locals no
    // longer exist when the callback runs.
    Retexter::add(this, [=] {
        for (int i = 0; i < pages.size(); ++i)
            m_tabs->setTabText(i, pages.at(i)->title());
        edit->setText(GemoBaseText::text(GemoBaseText::Edit));
        remove->setText(GemoBaseText::text(GemoBaseText::Delete));
        add->setText(MenuText::text(teskclubdataadmin::menuTextNew));
        copy->setText(GemoBaseText::text(GemoBaseText::Duplicate));
        filterLabel->setText(tr("nur Verein"));
        m_addressExportButton->setText(MenuText::text(teskclubdataadmin::menuTextExport));
        m_addressExportButton->setToolTip(tr("ermöglicht den Adress export"));
        m_entryButton->setText(tr("Meldung"));
    });
}

TeskClubDataAdmin::~TeskClubDataAdmin() = default;

QWidget* TeskClubDataAdmin::createEntryPanel()
{
    auto* panel = new QWidget(this);
    panel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(teskclubdataadmin::rule(panel));

    // The club row comes first because the contact view and the venue selector below both read
    // m_entryClubSelector.
    addEntryClubRow(panel, layout);

    auto* columns = new QHBoxLayout;
    // The view gets the address of m_entryClub, so reassigning that member changes what the view
    // shows once updateAll runs.
    m_contactView = new AnsprechpartnerView(panel, &m_entryClub, true);
    connect(m_contactView, &AnsprechpartnerView::focused, this, &TeskClubDataAdmin::editCurVerein);
    // This is called after the view exists, so the first read of the selector's current club also
    // refreshes the view.
    meldeVereinSelected(m_entryClubSelector->currentId());
    columns->addWidget(m_contactView);

    m_competitionEdit = new WettkampfEdit(panel, m_db, true, false);
    columns->addWidget(m_competitionEdit);

    m_leagueBox = new QGroupBox(panel);
    auto* leagueForm = new QFormLayout(m_leagueBox);
    m_seasonSpin = new QSpinBox(m_leagueBox);
    const int year = QDate::currentDate().year();
    // For the current year Y, the spin box accepts Y up to Y+2.
    m_seasonSpin->setRange(year, year + teskclubdataadmin::seasonsAhead);
    auto* seasonLabel = new QLabel(m_leagueBox);
    leagueForm->addRow(seasonLabel, m_seasonSpin);
    // The venue list starts narrowed to the entry club and follows later choices of the entry
    // selector through the connection below.
    m_venueSelector = new TeskLocationSelector(m_leagueBox, m_db, m_entryClubSelector->currentId());
    auto* venueLabel = new QLabel(m_leagueBox);
    leagueForm->addRow(venueLabel, m_venueSelector);
    connect(m_entryClubSelector, &VereinSelector::vereinSelected, m_venueSelector,
            &TeskLocationSelector::setSingleClub);
    columns->addWidget(m_leagueBox);

    auto* typeColumn = new QWidget(panel);
    auto* typeLayout = new QVBoxLayout(typeColumn);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    auto* typeBox = new QGroupBox(typeColumn);
    auto* typeBoxLayout = new QVBoxLayout(typeBox);
    m_entryTypeGroup = new QButtonGroup(this);
    auto* season = new QRadioButton(typeBox);
    auto* tournament = new QRadioButton(typeBox);
    // The ids LeagueSeason and Tournament are what checkedId returns to meldeTypeSelected, print
    // and exportSelected.
    m_entryTypeGroup->addButton(season, LeagueSeason);
    m_entryTypeGroup->addButton(tournament, Tournament);
    // Tournament is the default choice, so the competition editor is the part shown first.
    tournament->setChecked(true);
    typeBoxLayout->addWidget(season);
    typeBoxLayout->addWidget(tournament);
    typeLayout->addWidget(typeBox);
    typeLayout->addStretch(10);
    auto* printButton = new QPushButton(gemoIcon(IconPrint, false), QString(), typeColumn);
    connect(printButton, &QPushButton::clicked, this, &TeskClubDataAdmin::print);
    typeLayout->addWidget(printButton);
    auto* exportButton = new QPushButton(gemoIcon(IconExport, false), QString(), typeColumn);
    connect(exportButton, &QPushButton::clicked, this, &TeskClubDataAdmin::exportSelected);
    typeLayout->addWidget(exportButton);
    typeLayout->addStretch(10);
    columns->addWidget(typeColumn);
    layout->addLayout(columns);

    connect(m_entryTypeGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &TeskClubDataAdmin::meldeTypeSelected);
    // This is applied once so that the visible part matches the default choice before any click.
    meldeTypeSelected();

    Retexter::add(panel, [=] {
        m_leagueBox->setTitle(tr("Liga"));
        seasonLabel->setText(tr("Saison:"));
        venueLabel->setText(tr("Spielstätte:"));
        typeBox->setTitle(tr("Meldungsart"));
        season->setText(tr("Ligasaison"));
        tournament->setText(tr("Turnier"));
        printButton->setText(GemoBaseText::text(GemoBaseText::Print));
        exportButton->setText(MenuText::text(teskclubdataadmin::menuTextExport));
        exportButton->setToolTip(tr("ermöglicht den Export"));
    });
    return panel;
}

void TeskClubDataAdmin::addEntryClubRow(QWidget* panel, QVBoxLayout* layout)
{
    auto* clubRow = new QHBoxLayout;
    clubRow->addStretch(10);
    clubRow->addWidget(Retexter::label(panel, [] { return QStringLiteral("<b>") + tr("Meldeverein"); }));
    m_entryClubSelector = new VereinSelector(panel, m_db, false);
    clubRow->addWidget(m_entryClubSelector);
    clubRow->addStretch(10);
    layout->addLayout(clubRow);
    // An entry names only a club the user chose: a removed one leaves the
    // selector without a club, not at the first of the list.
    m_entryClubSelector->setNoneForRemoved(true);
    connect(m_entryClubSelector, &VereinSelector::vereinSelected, this,
            &TeskClubDataAdmin::meldeVereinSelected);
    // Plain text format makes a club name containing markup characters show literally in the
    // notice.
    m_entryClubNotice = new QLabel(panel);
    m_entryClubNotice->setTextFormat(Qt::PlainText);
    m_entryClubNotice->hide();
    layout->addWidget(m_entryClubNotice, 0, Qt::AlignHCenter);
    // On a language change, the notice is rebuilt from m_removedEntryClub, so it appears in the
    // new language.
    Retexter::add(m_entryClubNotice, [this] { showEntryClubNotice(); });
    // The selector reports only a choice that changed; a store of the
    // chosen club (its contact, from the club editor the panel opens) must
    // still reach the copy the entry forms and the export take.
    if (m_db) {
        connect(m_db, &AddressDB::signalVereinChanged, this, &TeskClubDataAdmin::entryClubChanged);
        connect(m_db, &AddressDB::signalVereinRemoved, this, &TeskClubDataAdmin::entryClubRemoved);
        // Announced before the moved records and the merged club's removal.
        connect(m_db, &TeskDB::signalVereinJoined, this, &TeskClubDataAdmin::clubsJoined);
    }
}

// The list is built anew on each call and is read only by closeEvent.
QStringList TeskClubDataAdmin::editorClasses()
{
    // Venue editors are not among them: they close with the venue
    // administration only.
    return {QStringLiteral("TeskTeamEdit"), QStringLiteral("NameIconEdit"), QStringLiteral("VereinEdit"),
            QStringLiteral("SportlerEdit")};
}

GemoDBListing* TeskClubDataAdmin::currentListing() const
{
    return qobject_cast<GemoDBListing*>(m_tabs->currentWidget());
}

void TeskClubDataAdmin::openSelected(bool copy)
{
    if (GemoDBListing* listing = currentListing())
        listing->openSelected(copy);
}

void TeskClubDataAdmin::openSelected()
{
    openSelected(false);
}

// Copy is openSelected with copy set to true; the listing decides what a copy of its record is.
void TeskClubDataAdmin::copySelected()
{
    openSelected(true);
}

void TeskClubDataAdmin::delSelected()
{
    if (GemoDBListing* listing = currentListing())
        listing->delSelected();
}

void TeskClubDataAdmin::openNew()
{
    if (GemoDBListing* listing = currentListing())
        listing->neu();
}

void TeskClubDataAdmin::tabChanged()
{
    QWidget* page = m_tabs->currentWidget();
    // Address export applies only to the person tab and the entry panel only to the team tab. When
    // there is no current page, both are disabled.
    m_addressExportButton->setEnabled(page && page == m_personListing);
    m_entryButton->setEnabled(page && page == m_teamListing);
    // On other tabs the panel stays visible if it is shown, but becomes disabled.
    m_entryPanel->setEnabled(m_entryButton->isEnabled());
}

void TeskClubDataAdmin::toggleMeldung()
{
    if (m_entryPanel->isVisible()) {
        m_entryPanel->hide();
        // Resizing to the size hint shrinks the dialog back once the panel is gone.
        resize(sizeHint());
    } else {
        // Shown again, the panel shows the club as stored now.
        reloadEntryClub();
        m_entryPanel->show();
    }
    // When the dialog has a parent widget, that parent is resized as well so it fits the changed
    // dialog.
    if (QWidget* frame = parentWidget())
        frame->adjustSize();
}

void TeskClubDataAdmin::meldeVereinSelected(int id)
{
    // A club that cannot be read leaves the last one in place rather than
    // an empty record that would go onto the entry form.
    Club club;
    if (!m_db || !m_db->getVerein(club, id))
        return;
    // The club is stored as a copy. Clearing the removed name hides the notice, because a readable
    // club has been chosen again.
    m_entryClub = club;
    m_removedEntryClub.clear();
    showEntryClubNotice();
    if (m_contactView)
        m_contactView->updateAll();
}

void TeskClubDataAdmin::reloadEntryClub()
{
    // An id of 0 stands for no club, for example after a removal; it is not read.
    if (m_entryClub.id != 0)
        meldeVereinSelected(m_entryClub.id);
}

void TeskClubDataAdmin::entryClubChanged(int id)
{
    // A hidden panel reads the club as it is shown again.
    if (id == m_entryClub.id && (!m_entryPanel || !m_entryPanel->isHidden()))
        reloadEntryClub();
}

void TeskClubDataAdmin::entryClubRemoved(int id)
{
    // An id of 0 never counts, so it cannot match an entry club that has already been cleared.
    if (id == 0 || id != m_entryClub.id)
        return;
    // A removed club enters nothing, and no other club takes its place
    // unasked: the panel is empty and says why until the user chooses.
    m_removedEntryClub = m_entryClub.name;
    // The contact view reads m_entryClub through its pointer, so after updateAll it shows the
    // empty club.
    m_entryClub = Club();
    if (m_contactView)
        m_contactView->updateAll();
    showEntryClubNotice();
}

void TeskClubDataAdmin::showEntryClubNotice()
{
    if (!m_entryClubNotice)
        return;
    // For example, removing club A sets m_removedEntryClub to A and shows the label with A filled
    // in. Choosing any readable club clears the name and hides the label again.
    const bool shown = !m_removedEntryClub.isEmpty();
    m_entryClubNotice->setVisible(shown);
    m_entryClubNotice->setText(
        shown ? tr("Der Meldeverein '%1' wurde gelöscht. Bitte wählen Sie einen Meldeverein.")
                    .arg(m_removedEntryClub)
              : QString());
}

bool TeskClubDataAdmin::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The frame of the hub does not follow the window's contents: when they
    // grow (the line about a removed entry club), the frame grows with them
    // rather than squeeze the rows below their height.
    QWidget* frame = parentWidget();
    // This acts only on a layout request, and only while the dialog is embedded in a parent
    // instead of being its own window. expandedTo never shrinks the frame: a 400x300 frame with a
    // 380x340 hint becomes 400x340.
    if (event->type() == QEvent::LayoutRequest && frame && !isWindow())
        frame->resize(frame->size().expandedTo(frame->minimumSizeHint()));
    return handled;
}

void TeskClubDataAdmin::clubsJoined(int from, int to)
{
    // The filter moves to the surviving club only when it showed the merged one; other filter
    // choices are left alone.
    if (m_clubFilter->currentId() == from) {
        // The filter's refill loses the ticks; the rows the user ticked
        // are ticked again where they still show.
        QList<int> teams;
        QList<int> persons;
        m_teamListing->selectedIds(teams, true);
        m_personListing->selectedIds(persons, true);
        m_clubFilter->setVerein(to);
        m_teamListing->checkIds(teams);
        m_personListing->checkIds(persons);
    }
    // A from of 0 is ignored, so an entry club that has been cleared to id 0 is never moved to
    // another club.
    if (from != 0 && m_entryClub.id == from)
        m_entryClubSelector->setVerein(to);
}

void TeskClubDataAdmin::editCurVerein()
{
    // When openEditor returns no editor, nothing is shown.
    if (VereinEdit* editor = VereinEdit::openEditor(m_db, 0, m_entryClub.id, false))
        editor->show();
}

void TeskClubDataAdmin::meldeTypeSelected()
{
    // Exactly one of the league box and the competition editor is visible at a time.
    const bool tournament = m_entryTypeGroup->checkedId() == Tournament;
    m_leagueBox->setVisible(!tournament);
    m_competitionEdit->setVisible(tournament);
}

QList<int> TeskClubDataAdmin::entryTeamIds() const
{
    // Only ticked rows count: the current row alone is no entry.
    QList<int> ids;
    m_teamListing->selectedIds(ids, true);
    return ids;
}

void TeskClubDataAdmin::addressExport()
{
    // This guards against a call while another tab is current, although the button is disabled
    // there anyway.
    if (m_tabs->currentWidget() != m_personListing)
        return;
    QList<int> ids;
    m_personListing->selectedIds(ids, true);
    // Only the ticked persons are exported; with none ticked, the exporter gets an empty id list.
    CsvAddressExport exporter(m_db);
    exporter.exportAddresses(ids);
}

GemoDBList<TeskTeamData> TeskClubDataAdmin::entryTeams() const
{
    GemoDBList<TeskTeamData> teams;
    for (int id : entryTeamIds()) {
        TeskTeamData team;
        // A team that cannot be read is left out, so the list can be shorter than the list of
        // ticked ids.
        if (m_db->getTeam(team, id))
            teams.QList<TeskTeamData>::append(team); // keeps the stored id
    }
    return teams;
}

void TeskClubDataAdmin::print()
{
    // Nothing is checked here: the form itself says when teams, club or
    // tournament are missing.
    TeskMeldungPreview meldung(m_db);
    const GemoDBList<TeskTeamData> teams = entryTeams();
    // The season year and the venue id are used only for a league entry; a tournament entry takes
    // the competition editor's current value instead.
    if (m_entryTypeGroup->checkedId() == Tournament)
        meldung.previewTournament(teams, m_entryClub, m_competitionEdit->current());
    else
        meldung.previewLeague(teams, m_entryClub, m_seasonSpin->value(), m_venueSelector->currentId());
}

void TeskClubDataAdmin::exportSelected()
{
    // The exporter reports its own outcome.
    const GemoDBList<TeskTeamData> teams = entryTeams();
    // The file chooser from ExportFileDialog is handed to the exporter.
    TeskMeldeExport exporter(m_db, ExportFileDialog::chooser());
    if (m_entryTypeGroup->checkedId() == Tournament)
        exporter.exportTournament(teams, m_entryClub, m_competitionEdit->current());
    else
        exporter.exportLeague(teams, m_entryClub, m_seasonSpin->value(), m_venueSelector->currentId());
}

void TeskClubDataAdmin::tellCloseFailed()
{
    // The box is modal, and exec blocks until OK is pressed.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tesk-Qt"),
                    tr("<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten."),
                    QMessageBox::Ok, this);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void TeskClubDataAdmin::closeEvent(QCloseEvent* event)
{
    // editorClasses is built afresh for each close attempt, and the editors named there close only
    // when they hold no changes.
    if (EditorWindows::closeUnmodified(editorClasses())) {
        event->accept();
        return;
    }
    event->ignore();
    // The timer has this dialog as its context, so no notice comes if the dialog is destroyed
    // before the delay ends.
    QTimer::singleShot(teskclubdataadmin::closeFailedNoticeDelayMs, this,
                       &TeskClubDataAdmin::tellCloseFailed);
}
