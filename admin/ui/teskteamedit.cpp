/*
 * Builds the team editor, whose field and table slots copy each edit into m_record, while m_saved
 * holds the last stored or imported state that m_record is compared with. A save runs the check,
 * then the rename question for a team that competitions use, then the search for the same or a
 * similar stored team (with a merge), and only then the base class store. recordStored reads the
 * stored form back, shows it and copies it into an imported record. m_storing is raised around
 * this editor's own writes, so the change and removal signals they cause are ignored. showRecord
 * drives every widget, so it runs only after the form and both tables exist.
 */
#include "admin/ui/teskteamedit.h"


#include "address/ui/vereinselector.h"
#include "widgets/gemoicon.h"
#include "widgets/gemotoucharea.h"
#include "widgets/retexter.h"
#include "competition/teambase.h"
#include "competition/teskcompetition.h"
#include "competition/teskcompetitionheader.h"
#include "competition/teskdb.h"
#include "competition/teskteam.h"
#include "db/addressdb.h"
#include "db/gemodblist.h"
#include "db/gemodbstring.h"
#include "db/transactionguard.h"
#include "widgets/gemodbselector.h"
#include "matchday/ui/athleteselectiontable.h"
#include "widgets/menutext.h"
#include "db/ui/copyname.h"

#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace teskteamedit {

// Text numbers of the shared text tables.
constexpr int NameText = 16;
constexpr int NewMenuText = 1;

// Rows built into the two tables; disciSelected later sets how many of them are active for the
// chosen discipline.
constexpr int RegularRows = 7;
constexpr int SubstituteRows = 4;

// The athlete ids chosen in the rows of a table, in row order.
QList<int> chosenAthletes(const AthleteSelectionTable* table)
{
    // Every row gives a value; rows holding 0 or less are left out, so rows {12, 0, 7} give the
    // ids {12, 7}.
    QList<int> rows;
    table->values(rows);
    QList<int> ids;
    for (int id : qAsConst(rows))
        if (id > 0)
            ids << id;
    return ids;
}

// The team that stays with the values the user confirmed; a field left
// empty keeps what the stored team knew.
TeskTeamData withEditedValues(const TeskTeamData& survivor, const TeskTeamData& edited)
{
    // The edited values win; only the id comes from the survivor, and an empty class or substitute
    // list is taken from it.
    TeskTeamData merged = edited;
    merged.id = survivor.id;
    if (merged.teamClass.isEmpty())
        merged.teamClass = survivor.teamClass;
    if (merged.substitutes.isEmpty()) {
        merged.substitutes = survivor.substitutes;
        // The stored substitutes may clash with the new regulars.
        TeskTeamData check = merged;
        // validate runs on a copy because it fills errorFlags (checkReport reads them), and merged
        // must stay as built.
        if (!check.validate())
            merged.substitutes.clear();
    }
    return merged;
}

} // namespace teskteamedit

int TeskTeamEdit::listCompetitions(TeskDB* db, int teamId, QString* active, QString* others)
{
    // The same competition can come back more than once; seen keeps one of each, so ids {3, 5, 3}
    // list two lines and return 2.
    QList<int> ids = TeskCompetition::competitionsWithTeam(db, teamId, 0);
    QList<int> seen;
    for (int id : qAsConst(ids)) {
        if (seen.contains(id))
            continue;
        seen << id;
        TeskCompetitionHeader header;
        TeskCompetition::readHeader(db, header, id);
        const QString line = QStringLiteral("\n  *  ") + header.name;
        // Only competitions in the Current state go to *active; all other states go to *others.
        if (header.state == TeskCompetition::Current)
            *active += line;
        else
            *others += line;
    }
    return seen.size();
}

TeskTeamEdit* TeskTeamEdit::openEditor(TeskDB* db, int id, bool copy, Qt::WindowModality modality)
{
    // Only a stored team that is not being copied is looked up among the open dialogs; new teams
    // and copies always get a window of their own.
    if (!copy && id != 0) {
        if (auto* open = qobject_cast<TeskTeamEdit*>(GemoDialog::findDialog("TeskTeamEdit", id))) {
            open->bringToFront();
            return open;
        }
    }
    auto* editor = new TeskTeamEdit(db, id, copy);
    // Before the first showing: set later, it would count only once the
    // window was hidden and shown again.
    if (modality != Qt::NonModal)
        editor->setWindowModality(modality);
    editor->bringToFront();
    return editor;
}

TeskTeamEdit* TeskTeamEdit::openWithData(TeskDB* db, TeskTeamData* team, Qt::WindowModality modality)
{
    // Always a new editor with id 0, even when a window for that team is already open.
    TeskTeamEdit* editor = openEditor(db, 0, false, modality);
    editor->setTeamData(team);
    if (team) {
        // The check runs on a copy, so the caller's record is untouched; a failing team shows the
        // report modally right after opening.
        TeskTeamData check = *team;
        if (!check.validate())
            editor->test();
    }
    return editor;
}

TeskTeamEdit::TeskTeamEdit(TeskDB* db, int id, bool copy)
    : GemoRecordEditor(db)
    , m_db(db)
{
    setSizeGripEnabled(false);
    setWindowTitle(QStringLiteral("Tesk - Teams"));

    // With id 0, m_record keeps its default values and becomes the stored state too.
    if (id != 0)
        m_db->getTeam(m_record, id);
    m_saved = m_record;
    if (copy) {
        // A new, modified team with every other value of the copied one.
        m_record.id = 0;
        // The copy's name goes into m_saved because showRecord shows m_saved, and slotName then
        // writes it into m_record; m_saved keeps the old id while m_record's is 0, so the two
        // differ.
        m_saved.name = CopyName::of(m_record.name);
        m_record.name.clear();
    }

    auto* area = new GemoTouchArea(this);
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    column->addLayout(buildForm(contents));
    buildPlayerTables(contents, column);

    column->addStretch(10);
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    auto* next = new QPushButton(gemoIcon(IconNew), QString(), contents);
    // The button label is taken from MenuText through Retexter, so it follows a switch of
    // language.
    Retexter::add(next, [next] { next->setText(MenuText::text(teskteamedit::NewMenuText)); });
    connect(next, &QPushButton::clicked, this, &TeskTeamEdit::editNext);
    buttons->addWidget(next);
    buttons->addStretch(1);
    createButtonBar(buttons, SaveButton | HelpButton);

    area->setWidget(contents);

    // Both database signals arrive at slots that first test m_storing, so stores and merges made
    // by this editor do not count as news.
    connect(m_db, &TeskDB::signalTeamRemoved, this, &TeskTeamEdit::slotTeamRemoved);
    connect(m_db, &TeskDB::signalTeamChanged, this, &TeskTeamEdit::slotTeamChanged);

    // Runs last: it sets every widget built above and, through their slots, fills m_record.
    showRecord();
}

QFormLayout* TeskTeamEdit::buildForm(QWidget* contents)
{
    auto* form = new QFormLayout;
    form->setSpacing(5);
    form->setLabelAlignment(Qt::AlignRight);

    m_nameEdit = new QLineEdit(contents);
    // Each text change, including the one set by showRecord, goes straight into m_record.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &TeskTeamEdit::slotName);
    form->addRow(Retexter::label(contents, [] {
        return AddressDB::text(teskteamedit::NameText) + QLatin1Char(':');
    }),
                 m_nameEdit);

    m_disciplineSelector = new GemoDBSelector(contents);
    connect(m_disciplineSelector, &GemoDBSelector::entrySelected, this, &TeskTeamEdit::disciSelected);
    form->addRow(Retexter::label(contents, [] {
        return tr("Disziplin") + QLatin1Char(':');
    }), m_disciplineSelector);

    m_ageClassSelector = new GemoDBSelector(contents);
    connect(m_ageClassSelector, &GemoDBSelector::entrySelected, this, &TeskTeamEdit::ageSelected);
    form->addRow(Retexter::label(contents, [] {
        return tr("Altersklasse") + QLatin1Char(':');
    }), m_ageClassSelector);

    m_classCombo = new QComboBox(contents);
    m_classCombo->setEditable(true);
    // Typed text is not added to the list but still reaches slotClass through currentTextChanged.
    m_classCombo->setInsertPolicy(QComboBox::NoInsert);
    m_classCombo->completer()->setCompletionMode(QCompleter::PopupCompletion);
    QStringList leagues;
    m_db->getLeagues(leagues);
    // The empty first entry lets a team have no class.
    m_classCombo->addItem(QString());
    m_classCombo->addItems(leagues);
    connect(m_classCombo, &QComboBox::currentTextChanged, this, &TeskTeamEdit::slotClass);
    form->addRow(Retexter::label(contents, [] {
        return tr("Spielklasse") + QLatin1Char(':');
    }), m_classCombo);

    m_clubSelector = new VereinSelector(contents, m_db, true);
    form->addRow(Retexter::label(contents, [] { return tr("Verein") + QLatin1Char(':'); }), m_clubSelector);

    return form;
}

void TeskTeamEdit::buildPlayerTables(QWidget* contents, QVBoxLayout* column)
{
    column->addWidget(Retexter::label(contents, [] { return QStringLiteral("<b>") + tr("Stammspieler:"); }));
    m_regularsTable = new AthleteSelectionTable(m_db, teskteamedit::RegularRows, contents);
    connect(m_regularsTable, &AthleteSelectionTable::valuesChanged, this,
            &TeskTeamEdit::slotRegularsChanged);
    // Choosing a club narrows the choices of both player tables to that club.
    connect(m_clubSelector, &VereinSelector::vereinSelected, m_regularsTable,
            &AthleteSelectionTable::setSingleClub);
    column->addWidget(m_regularsTable);

    column->addWidget(
        Retexter::label(contents, [] { return QStringLiteral("<b>") + tr("Ersatzspieler (optional):"); }));
    m_substitutesTable = new AthleteSelectionTable(m_db, teskteamedit::SubstituteRows, contents);
    connect(m_substitutesTable, &AthleteSelectionTable::valuesChanged, this,
            &TeskTeamEdit::slotSubstitutesChanged);
    connect(m_clubSelector, &VereinSelector::vereinSelected, m_substitutesTable,
            &AthleteSelectionTable::setSingleClub);
    column->addWidget(m_substitutesTable);

    // The entries' names follow a switch of language; added before the
    // first fill, which writes them once. Filling the selector reports its
    // first entry: the tables exist by now.
    Retexter::add(contents, [this] {
        m_disciplineSelector->retextEntries(m_db->disciplines());
        // The list shown may be of players or a discipline since changed.
        m_ageClassSelector->retextEntries(TeskDB::allAgeClasses());
    });
    // This first fill reports an entry to disciSelected, which sets the active rows of both tables
    // and refreshes the age classes.
    m_disciplineSelector->setEntries(m_db->disciplines());
}

TeskTeamEdit::~TeskTeamEdit() = default;

void TeskTeamEdit::setTeamData(TeskTeamData* team)
{
    // A null team leaves the view as it is and only clears the record to write back to.
    if (team) {
        m_saved = *team;
        showRecord();
        // An imported team is never the stored state: closing asks.
        if (m_saved.id == 0)
            m_saved.id = -1;
    }
    m_importedTeam = team;
}

void TeskTeamEdit::showRecord()
{
    const TeskTeamData saved = m_saved;
    m_nameEdit->setText(saved.name);
    // setText emits nothing when the text is already the same, so slotName is called directly to
    // be sure m_record gets the name.
    slotName(m_nameEdit->text());

    // One club for all players restricts the athlete choices to it.
    TeskTeamData players = saved;
    // The ids come from a copy of the team; a list of exactly one club selects it, while none or
    // several set 0 and lift the restriction.
    const QList<int> clubs = TeamBase(m_db, &players).clubIds(TeamBase::AllPlayers);
    m_clubSelector->setVerein(clubs.size() == 1 ? clubs.first() : 0);

    // The players first, so that the age classes offered are those of the
    // team shown.
    m_regularsTable->setValues(saved.regulars);
    m_substitutesTable->setValues(saved.substitutes);
    m_disciplineSelector->setCurrentId(saved.discipline);
    updateAgeClasses();
    // Set after updateAgeClasses, so the stored class can be found among the entries offered.
    m_ageClassSelector->setCurrentId(saved.ageClass);

    m_classCombo->setCurrentText(saved.teamClass);
    // As with the name: the combo may emit nothing for an unchanged text.
    slotClass(m_classCombo->currentText());
}

void TeskTeamEdit::updateAgeClasses()
{
    // The selector starts as nullptr, so a call before buildForm has made it does nothing.
    if (!m_ageClassSelector)
        return;
    QList<GemoDBString> classes;
    // The classes are worked out from the edited team, not the stored one, and for today's date.
    TeskTeam(m_db, m_record).possibleAgeClassList(classes, QDate::currentDate());
    // Keeps the class shown when it is still possible, else reports the
    // first one (or none).
    m_ageClassSelector->setEntries(classes);
}

void TeskTeamEdit::disciSelected(const GemoDBString* disci)
{
    m_record.discipline = disci ? disci->id : 0;
    // With no discipline, both tables get 0 active rows.
    m_regularsTable->setActiveRows(disci ? TeskDB::maxPlayers(m_record.discipline) : 0);
    m_substitutesTable->setActiveRows(disci ? m_db->maxSubstitutes(m_record.discipline) : 0);
    updateAgeClasses();
}

void TeskTeamEdit::ageSelected(const GemoDBString* age)
{
    m_record.ageClass = age ? age->id : 0;
}

void TeskTeamEdit::slotName(const QString& text)
{
    m_record.setName(text);
}

void TeskTeamEdit::slotClass(const QString& text)
{
    m_record.teamClass = text;
}

void TeskTeamEdit::slotRegularsChanged()
{
    m_record.regulars = teskteamedit::chosenAthletes(m_regularsTable);
    updateAgeClasses();
}

void TeskTeamEdit::slotSubstitutesChanged()
{
    m_record.substitutes = teskteamedit::chosenAthletes(m_substitutesTable);
    updateAgeClasses();
}

QString TeskTeamEdit::checkReport()
{
    // validate runs on a copy; each error bit set adds one line, so a missing name and age class
    // give two lines joined with <br>.
    TeskTeamData check = m_record;
    if (check.validate())
        return tr("Die Daten sind fehlerfrei");
    const struct
    {
        int bit;
        QString text;
    } lines[] = {
        { TeamDataBase::RegularsInvalid, tr("Stammspieler sind fehlerhaft") },
        { TeamDataBase::NameMissing, tr("Das Team MUSS einen Namen haben") },
        { TeamDataBase::AgeClassMissing, tr("Keine/ungültige Altersklasse") },
        { TeamDataBase::DisciplineMissing, tr("Keine/ungültige Disziplin") },
        { TeamDataBase::SubstitutesInvalid, tr("Ersatzspieler sind fehlerhaft") },
    };
    QString text;
    for (const auto& line : lines)
        if (check.errorFlags & line.bit)
            text += line.text + QStringLiteral("<br>");
    return text;
}

void TeskTeamEdit::test()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tesk TeamEdit"), checkReport(),
                    QMessageBox::Ok, this);
    box.exec();
}

bool TeskTeamEdit::checkRecord()
{
    TeskTeamData check = m_record;
    if (check.validate())
        return true;
    // A failing team shows the report, and the false return stops save before any question is
    // asked.
    test();
    return false;
}

bool TeskTeamEdit::save()
{
    if (!checkRecord())
        return false;
    if (!confirmRename())
        return false;
    // The duplicate search runs only for a new team or one whose values differ from the stored
    // ones; Merged ends the save with success, MergeFailed with failure, and NoDuplicate goes on
    // to the normal store.
    if (m_record.id == 0 || !m_record.isSame(m_saved)) {
        const MergeResult merged = mergeWithDuplicate();
        if (merged != NoDuplicate)
            return merged == Merged;
    }
    return GemoRecordEditor::save();
}

bool TeskTeamEdit::confirmRename()
{
    // No question for a new team or when nothing, the name included, has changed; a team in no
    // competition is also stored without asking.
    if (m_record.id == 0 || (m_record.isSame(m_saved) && m_record.name == m_saved.name))
        return true;
    QString active;
    QString others;
    const int count = listCompetitions(m_db, m_record.id, &active, &others);
    if (count == 0)
        return true;
    QMessageBox question(
        QMessageBox::Critical, windowTitle(),
        tr("Die Mannschaft ist in <b>%1 Wettbewerben</b> enthalten.<p>Hinweis:<br>Der "
           "Mannschaftname kann individuell in jedem Wettbewerb angepasst werden und sollte "
           "deshalb nicht zentral geändert werden.<p> Wollen Sie die <b>Mannschaft für alle "
           "Wettbewerbe ändern</b>?")
            .arg(count),
        QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    question.setDetailedText(QStringLiteral("activ:%1 \n\nandere:%2").arg(active, others));
    // Any answer other than No counts as consent to change the team in every competition.
    return question.exec() != QMessageBox::No;
}

TeskTeamEdit::MergeResult TeskTeamEdit::mergeWithDuplicate()
{
    GemoDBList<TeskTeamData> teams;
    // Without the full list no duplicate can be ruled out, so the save stops with the error.
    if (!m_db->getTeams(teams, nullptr)) {
        reportDatabaseError(m_db->lastError());
        return MergeFailed;
    }
    // A team of the same players is told and offered the merge in one
    // question; a similar team the user confirms as the same one is merged
    // without a second question.
    if (const TeskTeamData* same = teams.findSame(m_record, false)) {
        if (!askMerge(*same))
            return MergeFailed;
        return joinTeam(same->id) ? Merged : MergeFailed;
    }
    const TeskTeamData* similar = teams.findSimilar(m_record);
    if (!similar)
        return NoDuplicate;
    return joinTeam(similar->id) ? Merged : MergeFailed;
}

bool TeskTeamEdit::askMerge(const TeskTeamData& same)
{
    // Named as the user edits it: a renamed copy is not the stored team.
    const QString fact = same.name == m_record.name
        ? gemodblist::existsText(duplicateWord(m_record), m_record.name).toHtmlEscaped()
        : tr("Das Team '%1' hat dieselben Spieler wie das gespeicherte Team '%2'.")
              .arg(m_record.name.toHtmlEscaped(), same.name.toHtmlEscaped());
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         fact + QStringLiteral("<br>") + tr("Sollen die Teams zusammengeführt werden "),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::RichText);
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

bool TeskTeamEdit::joinTeam(int otherId)
{
    // Kept to put the id back when the join or the update fails.
    const int ownId = m_record.id;
    bool ok = false;
    QString error;
    {
        // m_storing stays raised until the block ends, covering the join, the update and the
        // commit or rollback.
        QScopedValueRollback<bool> storing(m_storing, true);
        TransactionGuard guard(m_db);
        // The removal signal of the merge must not reach this editor as
        // "removed elsewhere".
        m_record.id = 0;
        // The survivor may keep either of the two ids; it is read back before the edited values
        // are put into it.
        const int survivorId = m_db->joinTeam(ownId, otherId);
        TeskTeamData survivor;
        ok = survivorId > 0 && m_db->getTeam(survivor, survivorId);
        if (ok) {
            TeskTeamData merged = teskteamedit::withEditedValues(survivor, m_record);
            // The update and the commit must both succeed; otherwise the guard rolls the
            // transaction back when the block ends.
            ok = m_db->updateTeam(merged) && guard.commit();
            if (ok)
                m_record = merged;
        }
        if (!ok) {
            // The error text is taken here, while the failed call's error is still the last one.
            error = m_db->lastError();
            m_record.id = ownId;
        }
    }
    if (!ok) {
        // Reported once the transaction is rolled back.
        reportDatabaseError(error);
        return false;
    }
    // Outside the block: the transaction is over and m_storing is false again.
    recordStored();
    return true;
}

bool TeskTeamEdit::writeRecord(bool asNew)
{
    QScopedValueRollback<bool> storing(m_storing, true);
    // A positive id from insertTeam counts as success.
    return asNew ? m_db->insertTeam(m_record) > 0 : m_db->updateTeam(m_record);
}

bool TeskTeamEdit::readRecord(TeskTeamData& out, int id)
{
    return m_db->getTeam(out, id);
}

void TeskTeamEdit::recordStored()
{
    // The stored form of the values (the database's text rules applied) is
    // what later stores and change signals are compared with.
    TeskTeamData stored;
    // With id 0 or a failed read, m_record stays as edited.
    if (m_record.id > 0 && m_db->getTeam(stored, m_record.id))
        m_record = stored;
    m_saved = m_record;
    showRecord();
    // The caller's record gets the stored team after every successful store, id included.
    if (m_importedTeam)
        *m_importedTeam = m_record;
}

void TeskTeamEdit::reportDatabaseError(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
    // The database's own words, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TeskTeamEdit::editNext()
{
    // checkSaved can stop the switch, leaving the current team in the editor.
    if (!checkSaved())
        return;
    // The next team starts in the same discipline.
    const int discipline = m_record.discipline;
    m_record.clear();
    m_record.discipline = discipline;
    // m_saved matches the empty form, so the new team is not counted as changed.
    m_saved = m_record;
    // The caller's record stays the team it handed over.
    m_importedTeam = nullptr;
    showRecord();
}

void TeskTeamEdit::slotTeamChanged(int ID)
{
    // Returns for this editor's own stores, ids below 1, other teams, a failed read or when
    // isModified() is false; otherwise the user is told and the edits give way to m_saved.
    if (m_storing || ID < 1 || ID != m_record.id || !readStored(ID, nullptr) || !isModified())
        return;
    QMessageBox box(QMessageBox::Warning, windowTitle(), tr("Teamdaten NEU aus der Datenbank übernommen !"),
                    QMessageBox::Ok, this);
    box.exec();
    m_record = m_saved;
    showRecord();
}

void TeskTeamEdit::slotTeamRemoved(int ID)
{
    // Removals caused by this editor's own merge do not reach followRemoved.
    if (!m_storing)
        followRemoved(ID);
}
