// The options and substitutes panels of the competition editor and the slots
// that write the settings into the edited competition.

#include "matchday/ui/teskcompetitionedit.h"

#include "address/ui/personselector.h"
#include "widgets/detailtogglebutton.h"
#include "competition/teskdb.h"
#include "competition/teskrankingpoints.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/gemodbstring.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"
#include "documents/contactline.h"
#include "matchday/ui/teskoidvalidator.h"
#include "matchday/ui/teskrankingtable.h"
#include "matchday/ui/tesksubstitudeviewer.h"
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

#include <cstdlib>

namespace {

const int checkedState = Qt::Checked;

QSpinBox* minutesBox(QWidget* parent, int minimum, int maximum, int start)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setValue(start);
    return box;
}

void addEmptyRow(QGridLayout* grid, int row)
{
    grid->setRowMinimumHeight(row, 20);
}

} // namespace

QWidget* TeskCompetitionEdit::createOptionsPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    optionsToggle = new DetailToggleButton(panel, true);
    connect(optionsToggle, &QToolButton::toggled, this, &TeskCompetitionEdit::toggleOptions);
    header->addWidget(optionsToggle);
    header->addWidget(new QLabel(QStringLiteral(" ") + tr("Optionen"), panel));
    header->addStretch(10);
    layout->addLayout(header);

    optionsBody = new QWidget(panel);
    optionsBody->setObjectName(QStringLiteral("optionsBody"));
    auto* grid = new QGridLayout(optionsBody);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setSpacing(5);
    auto label = [this](const QString& text) { return new QLabel(text + QStringLiteral(":"), optionsBody); };

    // Row 0: discipline and class.
    grid->addWidget(label(tr("Disziplin")), 0, 0);
    disciSelector = new GemoDBSelector(optionsBody, 0, -1);
    disciSelector->setObjectName(QStringLiteral("disciSelector"));
    connect(disciSelector, &GemoDBSelector::entrySelected, this, &TeskCompetitionEdit::disciSelected);
    grid->addWidget(disciSelector, 0, 1);
    classBox = new QComboBox(optionsBody);
    classBox->setEditable(false);
    classBox->setObjectName(QStringLiteral("classBox"));
    connect(classBox, &QComboBox::currentTextChanged, this, &TeskCompetitionEdit::classSelected);
    grid->addWidget(classBox, 0, 2);

    // Row 1: age class and its strictness.
    grid->addWidget(label(tr("Altersklasse")), 1, 0);
    ageSelector = new GemoDBSelector(optionsBody, 0, -1);
    ageSelector->setObjectName(QStringLiteral("ageSelector"));
    connect(ageSelector, &GemoDBSelector::entrySelected, this, &TeskCompetitionEdit::ageSelected);
    grid->addWidget(ageSelector, 1, 1);
    strictBox = new QCheckBox(tr("strikt"), optionsBody);
    strictBox->setObjectName(QStringLiteral("strictBox"));
    connect(strictBox, &QCheckBox::stateChanged, this, &TeskCompetitionEdit::toggleStrict);
    grid->addWidget(strictBox, 1, 2);

    // Row 2: ranking points.
    grid->addWidget(label(tr("Rangpunkte")), 2, 0);
    rankingPointsSelector = new GemoDBSelector(optionsBody, 0, -1);
    connect(rankingPointsSelector, &GemoDBSelector::entrySelected, this,
            &TeskCompetitionEdit::rankingPointsSelected);
    grid->addWidget(rankingPointsSelector, 2, 1, 1, 2);

    // Row 3: playing times.
    grid->addWidget(label(tr("Zeiten [min]")), 3, 0);
    auto* times = new QHBoxLayout;
    times->addWidget(new QLabel(tr("Spiel") + QStringLiteral(": 2x"), optionsBody));
    regularTimeBox = minutesBox(optionsBody, 2, 20, 5);
    times->addWidget(regularTimeBox);
    times->addSpacing(20);
    times->addWidget(new QLabel(tr("Pause") + QStringLiteral(":"), optionsBody));
    breakTimeBox = minutesBox(optionsBody, 0, 5, 2);
    times->addWidget(breakTimeBox);
    times->addSpacing(20);
    times->addWidget(new QLabel(tr("Verletzung") + QStringLiteral(":"), optionsBody));
    injuryTimeBox = minutesBox(optionsBody, 2, 10, 5);
    times->addWidget(injuryTimeBox);
    times->addStretch(10);
    grid->addLayout(times, 3, 1, 1, 2);
    connect(regularTimeBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &TeskCompetitionEdit::regularTimeSelected);
    connect(breakTimeBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &TeskCompetitionEdit::breakTimeSelected);
    connect(injuryTimeBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &TeskCompetitionEdit::injuryTimeSelected);

    addEmptyRow(grid, 4);

    // Rows 5 and 6: how teams are shown.
    grid->addWidget(label(tr("Anzeigename")), 5, 0);
    displayNameSelector = new GemoDBSelector(optionsBody, 0, -1);
    connect(displayNameSelector, &GemoDBSelector::entrySelected, this,
            &TeskCompetitionEdit::displayNameSelected);
    grid->addWidget(displayNameSelector, 5, 1);
    grid->addWidget(label(tr("Team Logo")), 6, 0);
    logoSelector = new GemoDBSelector(optionsBody, 0, -1);
    connect(logoSelector, &GemoDBSelector::entrySelected, this, &TeskCompetitionEdit::logoTypeSelected);
    grid->addWidget(logoSelector, 6, 1);

    addEmptyRow(grid, 7);

    // Rows 8 to 10: responsible person, remark, footer.
    grid->addWidget(label(tr("Verantwortlich")), 8, 0);
    responsibleSelector = new PersonSelector(optionsBody, teskDb, PersonSelector::Responsibles);
    connect(responsibleSelector, &GemoDBSelector::idSelected, this, &TeskCompetitionEdit::responsibleSelected);
    grid->addWidget(responsibleSelector, 8, 1);

    grid->addWidget(label(tr("Bemerkungen")), 9, 0, Qt::AlignTop);
    remarkEdit = new QTextEdit(optionsBody);
    remarkEdit->setAcceptRichText(true);
    remarkEdit->setMaximumHeight(remarkEdit->sizeHint().height() / 2);
    connect(remarkEdit, &QTextEdit::textChanged, this, &TeskCompetitionEdit::remarkChanged);
    grid->addWidget(remarkEdit, 9, 1, 1, 2);

    grid->addWidget(label(tr("Fußzeile")), 10, 0, Qt::AlignTop);
    footerEdit = new QTextEdit(optionsBody);
    footerEdit->setMaximumHeight(footerEdit->sizeHint().height() / 3);
    connect(footerEdit, &QTextEdit::textChanged, this, &TeskCompetitionEdit::footerChanged);
    grid->addWidget(footerEdit, 10, 1, 1, 2);

    // Row 11: entry fee.
    grid->addWidget(label(tr("Nenngeld")), 11, 0, Qt::AlignTop);
    auto* fee = new QHBoxLayout;
    entryFeeBox = new QDoubleSpinBox(optionsBody);
    entryFeeBox->setDecimals(2);
    entryFeeBox->setRange(0.0, 1000.0);
    entryFeeBox->setSingleStep(0.1);
    entryFeeBox->setAlignment(Qt::AlignRight);
    connect(entryFeeBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &TeskCompetitionEdit::entryFeeChanged);
    fee->addWidget(entryFeeBox);
    currencyBox = new QComboBox(optionsBody);
    currencyBox->setEditable(true);
    currencyBox->setObjectName(QStringLiteral("currencyBox"));
    currencyBox->addItems({ QStringLiteral("EUR"), QStringLiteral("CHF"), QStringLiteral("CZK"),
                            QStringLiteral("HKD"), QStringLiteral("USD"), QStringLiteral("GBP") });
    connect(currencyBox, &QComboBox::currentTextChanged, this, &TeskCompetitionEdit::currencyChanged);
    fee->addWidget(currencyBox);
    fee->addStretch(1);
    grid->addLayout(fee, 11, 1);

    // Row 12: where the competition lives at the results service.
    grid->addWidget(new QLabel(cycleballDomain + QStringLiteral(":"), optionsBody), 12, 0);
    auto* service = new QHBoxLayout;
    service->addWidget(new QLabel(tr("Domäne") + QStringLiteral(":"), optionsBody));
    domainEdit = new QLineEdit(optionsBody);
    connect(domainEdit, &QLineEdit::textChanged, this, &TeskCompetitionEdit::subdomainChanged);
    service->addWidget(domainEdit);
    auto* domainLabel = new QLabel(QStringLiteral(".") + cycleballDomain, optionsBody);
    QFont bold = domainLabel->font();
    bold.setBold(true);
    domainLabel->setFont(bold);
    service->addWidget(domainLabel);
    service->addSpacing(10);
    service->addWidget(new QLabel(tr("Kürzel") + QStringLiteral(":"), optionsBody));
    oidEdit = new QLineEdit(optionsBody);
    oidEdit->setValidator(new TeskOidValidator(oidEdit));
    connect(oidEdit, &QLineEdit::textChanged, this, &TeskCompetitionEdit::oidChanged);
    service->addWidget(oidEdit);
    grid->addLayout(service, 12, 1, 1, 2);

    // Row 13: season.
    auto* season = new QHBoxLayout;
    season->addWidget(new QLabel(tr("Saison") + QStringLiteral(":"), optionsBody));
    saisonEdit = new QLineEdit(optionsBody);
    connect(saisonEdit, &QLineEdit::textChanged, this, &TeskCompetitionEdit::saisonChanged);
    season->addWidget(saisonEdit);
    grid->addLayout(season, 13, 1);

    addEmptyRow(grid, 14);

    layout->addWidget(optionsBody);
    layout->addStretch(10);

    fillOptionLists();

    if (openedState == Current && !current.outOfCompetition.isEmpty()) {
        ignoreOocBox = new QCheckBox(tr("ignoriere 'außer Konkurrenz'"), panel);
        ignoreOocBox->setObjectName(QStringLiteral("ignoreOocBox"));
        ignoreOocBox->setToolTip(tr("ignoriert die AK Markierung und behandelt alle Teams als regulaer"));
        connect(ignoreOocBox, &QCheckBox::toggled, this, &TeskCompetitionEdit::toggleIgnoreOOC);
        layout->addWidget(ignoreOocBox);
    }

    if (openedState >= Current) {
        // What makes up the competition is settled once it runs.
        for (QWidget* control : { static_cast<QWidget*>(disciSelector), static_cast<QWidget*>(ageSelector),
                                  static_cast<QWidget*>(strictBox), static_cast<QWidget*>(classBox) })
            control->setEnabled(false);
        QTimer::singleShot(100, optionsToggle, &QToolButton::click);
    }
    return panel;
}

void TeskCompetitionEdit::fillOptionLists()
{
    QList<GemoDBString> points { GemoDBString(QString(), 0) };
    GemoDBList<TeskRankingPoints> systems;
    if (TeskRankingPoints::select(teskDb, systems, nullptr)) {
        for (const TeskRankingPoints& system : qAsConst(systems))
            points.append(GemoDBString(system.name(), system.id()));
    }
    rankingPointsSelector->setEntries(points);

    displayNameSelector->setEntries({ GemoDBString(tr("Teamname"), 0), GemoDBString(tr("Nation"), 1),
                                      GemoDBString(tr("Nation lang"), 2), GemoDBString(tr("Verein"), 3),
                                      GemoDBString(tr("Verband"), 4) });
    logoSelector->setEntries({ GemoDBString(tr("kein Logo"), 0), GemoDBString(tr("Verein"), 1),
                               GemoDBString(tr("Verband"), 2), GemoDBString(tr("Nation"), 3) });

    QStringList leagues;
    teskDb->getLeagues(leagues);
    classBox->addItem(QString());
    classBox->addItems(leagues);

    disciSelector->setEntries(teskDb->disciplines());
}

QWidget* TeskCompetitionEdit::createSubstitutesPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QHBoxLayout;
    substitutesToggle = new DetailToggleButton(panel, true);
    connect(substitutesToggle, &QToolButton::toggled, this, &TeskCompetitionEdit::toggleSubstitudes);
    header->addWidget(substitutesToggle);
    header->addWidget(new QLabel(QStringLiteral(" ") + tr("Ersatzspieler"), panel));
    header->addStretch(10);
    layout->addLayout(header);
    substitudeViewer = new TeskSubstitudeViewer(teskDb, panel);
    layout->addWidget(substitudeViewer);
    QTimer::singleShot(100, substitutesToggle, &QToolButton::click);
    return panel;
}

namespace {

// A value the list does not hold (an imported competition has no discipline
// yet) is shown as no choice: showing the first entry would claim a value the
// competition does not have, and choosing that entry would then change
// nothing.
void showChoice(GemoDBSelector* selector, int id)
{
    for (const GemoDBString& entry : selector->entryList()) {
        if (entry.id == id) {
            selector->setCurrentId(id);
            return;
        }
    }
    QSignalBlocker block(selector->comboBox());
    selector->comboBox()->setCurrentIndex(-1);
}

} // namespace

void TeskCompetitionEdit::fillOptionControls(const TeskCompetition& values)
{
    {
        // The class is chosen among the leagues only.
        const int index = classBox->findText(values.competitionClass, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            classBox->setCurrentIndex(index);
    }
    showChoice(disciSelector, values.discipline);
    strictBox->setChecked(values.ageClass > 0);
    showChoice(ageSelector, std::abs(values.ageClass));
    rankingPointsSelector->setCurrentId(values.rankingPointsId);
    displayNameSelector->setCurrentId(values.displayNameType);
    logoSelector->setCurrentId(values.logoType);
    regularTimeBox->setValue(values.regularTime);
    breakTimeBox->setValue(values.breakTime);
    injuryTimeBox->setValue(values.injuryTime);
    responsibleSelector->setCurrentId(values.responsible);
    showResponsibleContact(values.responsible);
    remarkEdit->setPlainText(values.remark);
    footerEdit->setPlainText(values.footer);
    entryFeeBox->setValue(values.entryFeeAmount);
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
        QSignalBlocker block(ignoreOocBox);
        ignoreOocBox->setChecked(values.ignoreOutOfCompetition);
    }
}

void TeskCompetitionEdit::refreshTeamChoices()
{
    if (!rankingTable || current.state != Preparation || openedState != Preparation)
        return;
    TeskTeamData filter;
    filter.discipline = current.discipline;
    filter.teamClass = current.competitionClass;
    filter.ageClass = current.ageClass;
    GemoDBList<TeskTeamData> teams;
    teskDb->getTeams(teams, &filter);
    rankingTable->setTeams(teams);
}

void TeskCompetitionEdit::showResponsibleContact(int personId)
{
    Athlete person;
    if (!teskDb->getPerson(person, personId))
        person = Athlete();
    QTextDocument line;
    line.setHtml(contactLine(person));
    footerEdit->setPlaceholderText(line.toPlainText());
}

// ---------------------------------------------------------------------------
// Panels

void TeskCompetitionEdit::toggleOptions(bool open)
{
    optionsBody->setVisible(open);
}

void TeskCompetitionEdit::toggleSubstitudes(bool open)
{
    if (substitudeViewer)
        substitudeViewer->setVisible(open);
}

void TeskCompetitionEdit::toggleIgnoreOOC(bool checked)
{
    current.ignoreOutOfCompetition = checked;
    fillControls();
}

// ---------------------------------------------------------------------------
// Settings

void TeskCompetitionEdit::disciSelected(const GemoDBString* disci)
{
    const int discipline = disci ? disci->id : 0;
    if (takesInput())
        current.discipline = discipline;
    if (discipline == 0)
        return;
    QList<GemoDBString> ages;
    TeskDB::ageClassList(ages, discipline);
    ageSelector->setEntries(ages);
}

void TeskCompetitionEdit::ageSelected(const GemoDBString* age)
{
    if (!takesInput())
        return;
    if (!age) {
        current.ageClass = 0;
        return;
    }
    current.ageClass = strictBox->isChecked() ? age->id : -age->id;
    refreshTeamChoices();
}

void TeskCompetitionEdit::toggleStrict(int checkState)
{
    if (!takesInput())
        return;
    const int magnitude = std::abs(current.ageClass);
    current.ageClass = checkState == checkedState ? magnitude : -magnitude;
    refreshTeamChoices();
}

void TeskCompetitionEdit::classSelected(const QString& text)
{
    if (!takesInput())
        return;
    current.competitionClass = text;
    refreshTeamChoices();
}

void TeskCompetitionEdit::rankingPointsSelected(const GemoDBString* ranking)
{
    if (!takesInput())
        return;
    current.rankingPointsId = ranking ? ranking->id : 0;
    updateMatches();
}

void TeskCompetitionEdit::displayNameSelected(const GemoDBString* name)
{
    if (!takesInput())
        return;
    current.displayNameType = name ? name->id : 0;
    updateMatches();
}

void TeskCompetitionEdit::logoTypeSelected(const GemoDBString* logo)
{
    if (!takesInput())
        return;
    current.logoType = logo ? logo->id : 0;
    updateMatches();
}

void TeskCompetitionEdit::regularTimeSelected(int time)
{
    if (takesInput())
        current.regularTime = time;
}

void TeskCompetitionEdit::breakTimeSelected(int time)
{
    if (takesInput())
        current.breakTime = time;
}

void TeskCompetitionEdit::injuryTimeSelected(int time)
{
    if (takesInput())
        current.injuryTime = time;
}

void TeskCompetitionEdit::responsibleSelected(int ID)
{
    if (!takesInput())
        return;
    current.responsible = ID;
    showResponsibleContact(ID);
}

void TeskCompetitionEdit::remarkChanged()
{
    if (takesInput())
        current.remark = remarkEdit->toPlainText();
}

void TeskCompetitionEdit::footerChanged()
{
    if (takesInput())
        current.footer = footerEdit->toPlainText();
}

void TeskCompetitionEdit::entryFeeChanged(double fee)
{
    if (takesInput())
        current.setEntryFee(fee, current.currency());
}

void TeskCompetitionEdit::currencyChanged(const QString& currency)
{
    if (takesInput())
        current.setEntryFee(current.entryFee(), currency);
}

void TeskCompetitionEdit::subdomainChanged(const QString& text)
{
    if (takesInput())
        current.serviceParams.subdomain = text;
}

void TeskCompetitionEdit::oidChanged(const QString& text)
{
    if (takesInput())
        current.serviceParams.oid = text;
}

void TeskCompetitionEdit::saisonChanged(const QString& text)
{
    if (takesInput())
        current.serviceParams.saison = text;
}
