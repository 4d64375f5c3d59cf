/*
 * Builds the options area of the competition editor: a header row with a detail toggle, then a
 * grid body whose rows the add helpers fill at fixed row numbers, with empty spacer rows 4, 7 and
 * 14 between the groups. Every control sends its change signal straight to a slot of the editor.
 * fill() pushes one competition's values into the controls, while fillLists() fills the choice
 * lists later, once the editor holds the panel. The ranking points list is rebuilt whenever the
 * database reports a system stored or removed. When opened in a state at or past Current, the
 * composition controls are disabled and the toggle is clicked once from the event loop.
 */
#include "matchday/ui/teskcompetitionoptionspanel.h"

#include "address/ui/personselector.h"
#include "widgets/detailtogglebutton.h"
#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "db/athlete.h"
#include "db/gemodbstring.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"
#include "widgets/retexter.h"
#include "documents/contactline.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskoidvalidator.h"
#include "online/cycleballeu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

// The range is set before the value, so start is checked against the given bounds rather than the
// spin box's default 0 to 99.
QSpinBox* minutesBox(QWidget* parent, int minimum, int maximum, int start)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setValue(start);
    return box;
}

// A spacer row holds no widgets; only its minimum height of 20 pixels separates the groups above
// and below it.
void addEmptyRow(QGridLayout* grid, int row)
{
    grid->setRowMinimumHeight(row, 20);
}

} // namespace

// The choice lists stay empty here; fillLists() fills them once the editor is ready to receive the
// first selections.
TeskCompetitionOptionsPanel::TeskCompetitionOptionsPanel(TeskCompetitionEdit* editor, TeskDB* db,
                                                         int openedState, bool offerIgnoreOoc)
    : QWidget(editor)
    , m_db(db)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    // The header goes into the outer layout, not into optionsBody, so it stays visible when
    // setBodyVisible(false) hides the body.
    addHeader(editor, layout);

    optionsBody = new QWidget(this);
    optionsBody->setObjectName(QStringLiteral("optionsBody"));
    auto* grid = new QGridLayout(optionsBody);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setSpacing(5);

    addChoiceRows(editor, grid);
    // A system stored or removed in its administration meanwhile.
    connect(db, &TeskDB::signalRankingPointsChanged, this, &TeskCompetitionOptionsPanel::rankingPointsStored);
    // Both signals lead to the same rebuild, which keeps the current choice only while that system
    // is still listed.
    connect(db, &TeskDB::signalRankingPointsRemoved, this, &TeskCompetitionOptionsPanel::rankingPointsStored);
    addTimeRow(editor, grid);
    // Row numbers are fixed inside each helper (choices 0 to 3, display 5 and 6, texts 8 to 10,
    // fee 11, service 12 and 13), so inserting a row means renumbering every row below it.
    addEmptyRow(grid, 4);
    addDisplayRows(editor, grid);
    addEmptyRow(grid, 7);
    addTextRows(editor, grid);
    addFeeRow(editor, grid);
    addServiceRows(editor, grid);
    addEmptyRow(grid, 14);

    layout->addWidget(optionsBody);
    // The stretch sits between the body and the optional ignore box, so that box stays at the
    // bottom of the panel.
    layout->addStretch(10);

    // Without the offer, ignoreOocBox stays nullptr, and fill() checks for that before touching
    // it.
    if (offerIgnoreOoc)
        addIgnoreOocBox(editor, layout);

    // The states are compared by order: Current and every later state lock the controls.
    if (openedState >= TeskCompetitionEdit::Current)
        lockSettledControls();
}

// The row of the toggle that opens and closes the options.
void TeskCompetitionOptionsPanel::addHeader(TeskCompetitionEdit* editor, QVBoxLayout* layout)
{
    auto* header = new QHBoxLayout;
    optionsToggle = new DetailToggleButton(this, true);
    connect(optionsToggle, &QToolButton::toggled, editor, &TeskCompetitionEdit::toggleOptions);
    header->addWidget(optionsToggle);
    // The label text comes from a lambda, so tr() can be evaluated again when the language
    // changes; the leading space separates it from the toggle.
    header->addWidget(Retexter::label(this, [] {
        return QStringLiteral(" ") + TeskCompetitionEdit::tr("Optionen");
    }));
    header->addStretch(10);
    layout->addLayout(header);
}

QLabel* TeskCompetitionOptionsPanel::rowLabel(std::function<QString()> text)
{
    // The colon is appended after translation, so the translated texts do not carry it.
    return Retexter::label(optionsBody, [text = std::move(text)] { return text() + QStringLiteral(":"); });
}

// Rows 0 to 2: discipline and class, age class and its strictness, ranking
// points.
void TeskCompetitionOptionsPanel::addChoiceRows(TeskCompetitionEdit* editor, QGridLayout* grid)
{
    // Row 0: discipline and class.
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Disziplin"); }), 0, 0);
    disciSelector = new GemoDBSelector(optionsBody, 0, -1);
    disciSelector->setObjectName(QStringLiteral("disciSelector"));
    connect(disciSelector, &GemoDBSelector::entrySelected, editor, &TeskCompetitionEdit::disciSelected);
    grid->addWidget(disciSelector, 0, 1);
    classBox = new QComboBox(optionsBody);
    classBox->setEditable(false);
    classBox->setObjectName(QStringLiteral("classBox"));
    // The box is not editable, so only the empty entry and the leagues added in fillLists() can be
    // chosen; the editor receives the entry's text, not its index.
    connect(classBox, &QComboBox::currentTextChanged, editor, &TeskCompetitionEdit::classSelected);
    grid->addWidget(classBox, 0, 2);

    // Row 1: age class and its strictness.
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Altersklasse"); }), 1, 0);
    ageSelector = new GemoDBSelector(optionsBody, 0, -1);
    ageSelector->setObjectName(QStringLiteral("ageSelector"));
    connect(ageSelector, &GemoDBSelector::entrySelected, editor, &TeskCompetitionEdit::ageSelected);
    grid->addWidget(ageSelector, 1, 1);
    strictBox = new QCheckBox(optionsBody);
    Retexter::add(strictBox, [this] { strictBox->setText(TeskCompetitionEdit::tr("strikt")); });
    strictBox->setObjectName(QStringLiteral("strictBox"));
    // Strictness is not stored on its own: fill() reads it from the sign of the competition's age
    // class.
    connect(strictBox, &QCheckBox::stateChanged, editor, &TeskCompetitionEdit::toggleStrict);
    grid->addWidget(strictBox, 1, 2);

    // Row 2: ranking points.
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Rangpunkte"); }), 2, 0);
    rankingPointsSelector = new GemoDBSelector(optionsBody, 0, -1);
    rankingPointsSelector->setObjectName(QStringLiteral("rankingPointsSelector"));
    connect(rankingPointsSelector, &GemoDBSelector::entrySelected, editor,
            &TeskCompetitionEdit::rankingPointsSelected);
    // The selector spans columns 1 and 2, because this row has no second control.
    grid->addWidget(rankingPointsSelector, 2, 1, 1, 2);
}

// Row 3: playing times.
void TeskCompetitionOptionsPanel::addTimeRow(TeskCompetitionEdit* editor, QGridLayout* grid)
{
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Zeiten [min]"); }), 3, 0);
    auto* times = new QHBoxLayout;
    times->addWidget(Retexter::label(optionsBody, [] {
        // The regular time is given per half; the label reads "2x" in front of the box. For
        // example, a value of 5 means two halves of 5 minutes.
        return TeskCompetitionEdit::tr("Spiel") + QStringLiteral(": 2x");
    }));
    // Each box keeps its own limits: regular 2 to 20 (start 5), break 0 to 5 (start 2), injury 2
    // to 10 (start 5).
    regularTimeBox = minutesBox(optionsBody, 2, 20, 5);
    times->addWidget(regularTimeBox);
    times->addSpacing(20);
    times->addWidget(Retexter::label(optionsBody, [] {
        return TeskCompetitionEdit::tr("Pause") + QStringLiteral(":");
    }));
    breakTimeBox = minutesBox(optionsBody, 0, 5, 2);
    times->addWidget(breakTimeBox);
    times->addSpacing(20);
    times->addWidget(Retexter::label(optionsBody, [] {
        return TeskCompetitionEdit::tr("Verletzung") + QStringLiteral(":");
    }));
    injuryTimeBox = minutesBox(optionsBody, 2, 10, 5);
    times->addWidget(injuryTimeBox);
    times->addStretch(10);
    grid->addLayout(times, 3, 1, 1, 2);
    // The boxes are connected only after they already hold their start values, so building this
    // row sends nothing to the editor.
    connect(regularTimeBox, qOverload<int>(&QSpinBox::valueChanged), editor,
            &TeskCompetitionEdit::regularTimeSelected);
    connect(breakTimeBox, qOverload<int>(&QSpinBox::valueChanged), editor,
            &TeskCompetitionEdit::breakTimeSelected);
    connect(injuryTimeBox, qOverload<int>(&QSpinBox::valueChanged), editor,
            &TeskCompetitionEdit::injuryTimeSelected);
}

// Rows 5 and 6: how teams are shown.
void TeskCompetitionOptionsPanel::addDisplayRows(TeskCompetitionEdit* editor, QGridLayout* grid)
{
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Anzeigename"); }), 5, 0);
    // Its entries, with ids 0 to 4, come from displayNameEntries() in fillLists().
    displayNameSelector = new GemoDBSelector(optionsBody, 0, -1);
    connect(displayNameSelector, &GemoDBSelector::entrySelected, editor,
            &TeskCompetitionEdit::displayNameSelected);
    grid->addWidget(displayNameSelector, 5, 1);
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Team Logo"); }), 6, 0);
    logoSelector = new GemoDBSelector(optionsBody, 0, -1);
    connect(logoSelector, &GemoDBSelector::entrySelected, editor, &TeskCompetitionEdit::logoTypeSelected);
    grid->addWidget(logoSelector, 6, 1);
}

// Rows 8 to 10: responsible person, remark, footer.
void TeskCompetitionOptionsPanel::addTextRows(TeskCompetitionEdit* editor, QGridLayout* grid)
{
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Verantwortlich"); }), 8, 0);
    // The person list is restricted to responsibles; the editor receives the chosen person's id
    // through the base selector's idSelected signal.
    responsibleSelector = new PersonSelector(optionsBody, m_db, PersonSelector::Responsibles);
    connect(responsibleSelector, &GemoDBSelector::idSelected, editor,
            &TeskCompetitionEdit::responsibleSelected);
    grid->addWidget(responsibleSelector, 8, 1);

    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Bemerkungen"); }), 9, 0, Qt::AlignTop);
    remarkEdit = new QTextEdit(optionsBody);
    // Rich text is accepted on paste, but fill() sets plain text and remark() reads plain text, so
    // formatting is not kept.
    remarkEdit->setAcceptRichText(true);
    // The remark edit is capped at half of its default height, the footer edit below at a third.
    remarkEdit->setMaximumHeight(remarkEdit->sizeHint().height() / 2);
    connect(remarkEdit, &QTextEdit::textChanged, editor, &TeskCompetitionEdit::remarkChanged);
    grid->addWidget(remarkEdit, 9, 1, 1, 2);

    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Fußzeile"); }), 10, 0, Qt::AlignTop);
    footerEdit = new QTextEdit(optionsBody);
    // While it is empty, the footer shows the responsible person's contact line as placeholder
    // text (see showResponsibleContact).
    footerEdit->setMaximumHeight(footerEdit->sizeHint().height() / 3);
    connect(footerEdit, &QTextEdit::textChanged, editor, &TeskCompetitionEdit::footerChanged);
    grid->addWidget(footerEdit, 10, 1, 1, 2);
}

// Row 11: entry fee.
void TeskCompetitionOptionsPanel::addFeeRow(TeskCompetitionEdit* editor, QGridLayout* grid)
{
    grid->addWidget(rowLabel([] { return TeskCompetitionEdit::tr("Nenngeld"); }), 11, 0, Qt::AlignTop);
    auto* fee = new QHBoxLayout;
    entryFeeBox = new QDoubleSpinBox(optionsBody);
    entryFeeBox->setDecimals(2);
    // The fee ranges from 0 to 1000 with two decimals; each step adds or removes 0.10.
    entryFeeBox->setRange(0.0, 1000.0);
    entryFeeBox->setSingleStep(0.1);
    entryFeeBox->setAlignment(Qt::AlignRight);
    connect(entryFeeBox, qOverload<double>(&QDoubleSpinBox::valueChanged), editor,
            &TeskCompetitionEdit::entryFeeChanged);
    fee->addWidget(entryFeeBox);
    currencyBox = new QComboBox(optionsBody);
    // Being editable, the box accepts any typed code; fill() appends a stored code that is not yet
    // listed.
    currencyBox->setEditable(true);
    currencyBox->setObjectName(QStringLiteral("currencyBox"));
    currencyBox->addItems({ QStringLiteral("EUR"), QStringLiteral("CHF"), QStringLiteral("CZK"),
                            QStringLiteral("HKD"), QStringLiteral("USD"), QStringLiteral("GBP") });
    connect(currencyBox, &QComboBox::currentTextChanged, editor, &TeskCompetitionEdit::currencyChanged);
    fee->addWidget(currencyBox);
    fee->addStretch(1);
    grid->addLayout(fee, 11, 1);
}

// Rows 12 and 13: where the competition lives at the results service, and
// its season.
void TeskCompetitionOptionsPanel::addServiceRows(TeskCompetitionEdit* editor, QGridLayout* grid)
{
    // Row 12: where the competition lives at the results service.
    grid->addWidget(new QLabel(cycleballDomain + QStringLiteral(":"), optionsBody), 12, 0);
    // The subdomain typed here is followed by a bold label "." plus cycleballDomain, so that "abc"
    // reads as abc.<domain>.
    auto* service = new QHBoxLayout;
    service->addWidget(Retexter::label(optionsBody, [] {
        return TeskCompetitionEdit::tr("Domäne") + QStringLiteral(":");
    }));
    domainEdit = new QLineEdit(optionsBody);
    connect(domainEdit, &QLineEdit::textChanged, editor, &TeskCompetitionEdit::subdomainChanged);
    service->addWidget(domainEdit);
    auto* domainLabel = new QLabel(QStringLiteral(".") + cycleballDomain, optionsBody);
    QFont bold = domainLabel->font();
    bold.setBold(true);
    domainLabel->setFont(bold);
    service->addWidget(domainLabel);
    service->addSpacing(10);
    service->addWidget(Retexter::label(optionsBody, [] {
        return TeskCompetitionEdit::tr("Kürzel") + QStringLiteral(":");
    }));
    oidEdit = new QLineEdit(optionsBody);
    // The validator is parented to oidEdit and limits what can be typed into it; every accepted
    // change reaches the editor's oidChanged.
    oidEdit->setValidator(new TeskOidValidator(oidEdit));
    connect(oidEdit, &QLineEdit::textChanged, editor, &TeskCompetitionEdit::oidChanged);
    service->addWidget(oidEdit);
    grid->addLayout(service, 12, 1, 1, 2);

    // Row 13: season.
    auto* season = new QHBoxLayout;
    season->addWidget(Retexter::label(optionsBody, [] {
        return TeskCompetitionEdit::tr("Saison") + QStringLiteral(":");
    }));
    saisonEdit = new QLineEdit(optionsBody);
    connect(saisonEdit, &QLineEdit::textChanged, editor, &TeskCompetitionEdit::saisonChanged);
    season->addWidget(saisonEdit);
    // The season occupies column 1 only and has no label in column 0.
    grid->addLayout(season, 13, 1);
}

void TeskCompetitionOptionsPanel::addIgnoreOocBox(TeskCompetitionEdit* editor, QVBoxLayout* layout)
{
    // Parented to the panel, not to optionsBody, so the box stays visible while the body is
    // hidden.
    ignoreOocBox = new QCheckBox(this);
    ignoreOocBox->setObjectName(QStringLiteral("ignoreOocBox"));
    Retexter::add(ignoreOocBox, [this] {
        ignoreOocBox->setText(TeskCompetitionEdit::tr("ignoriere 'außer Konkurrenz'"));
        ignoreOocBox->setToolTip(
            TeskCompetitionEdit::tr("ignoriert die AK Markierung und behandelt alle Teams als regulaer"));
    });
    // fill() blocks this box's signals when it sets the box, so only the user's clicks reach
    // toggleIgnoreOOC.
    connect(ignoreOocBox, &QCheckBox::toggled, editor, &TeskCompetitionEdit::toggleIgnoreOOC);
    layout->addWidget(ignoreOocBox);
}

// Only discipline, age class, strictness and class are disabled; ranking points, times, texts, fee
// and service fields stay editable.
void TeskCompetitionOptionsPanel::lockSettledControls()
{
    // What makes up the competition is settled once it runs.
    for (QWidget* control : { static_cast<QWidget*>(disciSelector), static_cast<QWidget*>(ageSelector),
                              static_cast<QWidget*>(strictBox), static_cast<QWidget*>(classBox) })
        control->setEnabled(false);
    // Deferred by 100 ms, the click and the toggleOptions slot it triggers run from the event loop
    // after construction has returned.
    QTimer::singleShot(100, optionsToggle, &QToolButton::click);
}

// Meant to run once: a second call would add the leagues again and register a second retext
// handler.
void TeskCompetitionOptionsPanel::fillLists()
{
    rankingPointsSelector->setEntries(rankingPointsEntries());

    displayNameSelector->setEntries(displayNameEntries());
    logoSelector->setEntries(logoEntries());

    QStringList leagues;
    m_db->getLeagues(leagues);
    // The empty entry comes first, so a competition without a class can be shown and chosen.
    // Adding it to the empty box selects it, and classSelected receives an empty text.
    classBox->addItem(QString());
    classBox->addItems(leagues);

    disciSelector->setEntries(m_db->disciplines());
    // Ranking point names come from the database and are not retexted; only the fixed lists and
    // the database's discipline and age names are.
    Retexter::add(this, [this] {
        displayNameSelector->retextEntries(displayNameEntries());
        logoSelector->retextEntries(logoEntries());
        disciSelector->retextEntries(m_db->disciplines());
        // The list shown may be of no discipline chosen now: a competition
        // without one shows the ages of the first.
        ageSelector->retextEntries(TeskDB::allAgeClasses());
    });
}

// The first entry, with an empty name and id 0, stands for no system. If the selection fails, the
// list holds only that entry.
QList<GemoDBString> TeskCompetitionOptionsPanel::rankingPointsEntries() const
{
    QList<GemoDBString> points { GemoDBString(QString(), 0) };
    GemoDBList<TeskRankingPoints> systems;
    if (TeskRankingPoints::select(m_db, systems, nullptr)) {
        for (const TeskRankingPoints& system : qAsConst(systems))
            points.append(GemoDBString(system.name(), system.id()));
    }
    return points;
}

// The chosen id is read before the list is rebuilt. For example, if system 7 is chosen and then
// removed, 7 is no longer listed, and the selector is set to 0, the empty entry.
void TeskCompetitionOptionsPanel::rankingPointsStored()
{
    const int chosen = rankingPointsSelector->currentId();
    const QList<GemoDBString> points = rankingPointsEntries();
    {
        // The blocker's scope ends before setCurrentId, so the rebuild itself reports nothing,
        // while the final choice does reach the editor.
        const QSignalBlocker quiet(rankingPointsSelector);
        rankingPointsSelector->setEntries(points);
    }
    // The editor hears of its system again (its points may have changed),
    // or of none when it was removed.
    const bool listed = std::any_of(points.begin(), points.end(),
                                    [chosen](const GemoDBString& entry) { return entry.id == chosen; });
    rankingPointsSelector->setCurrentId(listed ? chosen : 0);
}

// The ids are the codes stored as displayNameType; only the texts are translated, so the same ids
// must stay in place for retextEntries.
QList<GemoDBString> TeskCompetitionOptionsPanel::displayNameEntries()
{
    return { GemoDBString(TeskCompetitionEdit::tr("Teamname"), 0),
             GemoDBString(TeskCompetitionEdit::tr("Nation"), 1),
             GemoDBString(TeskCompetitionEdit::tr("Nation lang"), 2),
             GemoDBString(TeskCompetitionEdit::tr("Verein"), 3),
             GemoDBString(TeskCompetitionEdit::tr("Verband"), 4) };
}

// The codes here differ from the display name codes: "Verein" is 1 here but 3 there.
QList<GemoDBString> TeskCompetitionOptionsPanel::logoEntries()
{
    return { GemoDBString(TeskCompetitionEdit::tr("kein Logo"), 0),
             GemoDBString(TeskCompetitionEdit::tr("Verein"), 1),
             GemoDBString(TeskCompetitionEdit::tr("Verband"), 2),
             GemoDBString(TeskCompetitionEdit::tr("Nation"), 3) };
}

namespace {

// A value the list does not hold (an imported competition has no discipline
// yet) is shown as no choice: showing the first entry would claim a value the
// competition does not have, and choosing that entry would then change
// nothing.
void showChoice(GemoDBSelector* selector, int id)
{
    // The entries are searched one by one. A match is set through the selector, so the editor's
    // slot may be called, which the editor ignores during fill().
    for (const GemoDBString& entry : selector->entryList()) {
        if (entry.id == id) {
            selector->setCurrentId(id);
            return;
        }
    }
    // The blocker is on the selector's inner combo box, which is the widget whose index changes
    // here.
    QSignalBlocker block(selector->comboBox());
    selector->comboBox()->setCurrentIndex(-1);
}

} // namespace

void TeskCompetitionOptionsPanel::fill(const TeskCompetition& values)
{
    {
        // The class is chosen among the leagues only.
        const int index = classBox->findText(values.competitionClass, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A class not found among the leagues leaves the box on whatever it showed before.
        if (index >= 0)
            classBox->setCurrentIndex(index);
    }
    showChoice(disciSelector, values.discipline);
    // A positive age class means strict; its absolute value is the age class id. For example, 3 is
    // strict class 3, -3 is class 3 not strict, and 0 is not strict with id 0.
    strictBox->setChecked(values.ageClass > 0);
    showChoice(ageSelector, std::abs(values.ageClass));
    // These three selectors are set directly, with no fallback for an id that is not listed.
    rankingPointsSelector->setCurrentId(values.rankingPointsId);
    displayNameSelector->setCurrentId(values.displayNameType);
    logoSelector->setCurrentId(values.logoType);
    // setValue clamps to the box limits, so a stored regular time of 30 shows as 20.
    regularTimeBox->setValue(values.regularTime);
    breakTimeBox->setValue(values.breakTime);
    injuryTimeBox->setValue(values.injuryTime);
    responsibleSelector->setCurrentId(values.responsible);
    // The placeholder follows the responsible person set just above.
    showResponsibleContact(values.responsible);
    remarkEdit->setPlainText(values.remark);
    footerEdit->setPlainText(values.footer);
    entryFeeBox->setValue(values.entryFeeAmount);
    // An unknown currency is appended and selected. For example, "SEK" becomes the seventh item,
    // at index 6.
    int currency = currencyBox->findText(values.entryFeeCurrency, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (currency < 0) {
        currencyBox->addItem(values.entryFeeCurrency);
        currency = currencyBox->count() - 1;
    }
    currencyBox->setCurrentIndex(currency);
    domainEdit->setText(values.serviceParams.subdomain);
    oidEdit->setText(values.serviceParams.oid);
    saisonEdit->setText(values.serviceParams.saison);
    if (ignoreOocBox) {
        // Unlike the other controls, this box is silenced here, so filling never reaches
        // toggleIgnoreOOC.
        QSignalBlocker block(ignoreOocBox);
        ignoreOocBox->setChecked(values.ignoreOutOfCompetition);
    }
}

void TeskCompetitionOptionsPanel::showResponsibleContact(int personId)
{
    Athlete person;
    // If the lookup fails, a default Athlete is used, so contactLine() builds the line of an empty
    // person.
    if (!m_db->getPerson(person, personId))
        person = Athlete();
    // The contact line is HTML; QTextDocument turns it into the plain text a placeholder needs.
    QTextDocument line;
    line.setHtml(contactLine(person));
    footerEdit->setPlaceholderText(line.toPlainText());
}

void TeskCompetitionOptionsPanel::setBodyVisible(bool open)
{
    // Only the body is hidden; the header with its toggle and the ignore box stay shown.
    optionsBody->setVisible(open);
}

void TeskCompetitionOptionsPanel::setAgeClasses(const QList<GemoDBString>& ages)
{
    // The new entries replace the whole age list; the editor's ageSelected receives the selector's
    // reports.
    ageSelector->setEntries(ages);
}

bool TeskCompetitionOptionsPanel::isStrict() const
{
    return strictBox->isChecked();
}

QString TeskCompetitionOptionsPanel::remark() const
{
    // Plain text only, so any rich formatting in the remark edit is dropped here.
    return remarkEdit->toPlainText();
}

QString TeskCompetitionOptionsPanel::footer() const
{
    return footerEdit->toPlainText();
}
