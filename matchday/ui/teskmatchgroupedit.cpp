/*
 * Runs the panel of one group of a match day. Its matches live as heap copies in matchList, which
 * the match table edits through a pointer and which group() turns back into a TeskMatchGroup
 * whenever the group is needed. Results arrive three ways: typed into the table, saved from a
 * match editor or live editor opened on one match, or received from the results service link while
 * the competition is current. Every accepted change goes out as forwardResult, which the link
 * sends on while connected, and as matchesChanged towards the day. Service results for a row being
 * typed in are parked in m_waitingResults and taken once editing of that row ends, as are results
 * for a match that needs the editor while typing goes on.
 */
#include "matchday/ui/teskmatchgroupedit.h"

#include "address/debugprintf.h"
#include "widgets/gemoicon.h"
#include "widgets/retexter.h"
#include "competition/htmlimage.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/userprompt.h"
#include "online/cycleballeu.h"
#include "online/cycleballlive.h"
#include "widgets/detailtogglebutton.h"
#include "matchday/ui/symbolicteamresolver.h"
#include "matchday/ui/teskmatchedit.h"
#include "matchday/ui/teskmatchgroupoptions.h"
#include "matchday/ui/teskmatchgroupupdatedialog.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskmatchtable.h"
#include "matchday/ui/teskrankingtable.h"
#include "matchday/ui/tesksubstitudedialog.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace teskmatchgroupedit {


// "a:b" with two whole numbers, written back as "a:b" without blanks;
// anything else is no result (empty out).
QString resultText(const QString& text)
{
    // Example: " 3 : 1" splits into " 3 " and " 1", which trim to 3 and 1 and give "3:1". "3:1:0"
    // has three parts, "-1:2" has a negative side and "a:2" does not convert, so all three give an
    // empty string.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return QString();
    int goals[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        goals[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || goals[i] < 0)
            return QString();
    }
    return QStringLiteral("%1:%2").arg(goals[0]).arg(goals[1]);
}

QPixmap substitutesPicture()
{
    // A 96 by 64 transparent picture holding two shapes, each a circle above a rounded rectangle,
    // in blue on the left and red on the right.
    QPixmap pixmap(96, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 90, 160));
    painter.drawEllipse(QRect(8, 6, 28, 28));
    painter.drawRoundedRect(QRect(2, 36, 40, 26), 8, 8);
    painter.setBrush(QColor(200, 60, 40));
    painter.drawEllipse(QRect(58, 6, 28, 28));
    painter.drawRoundedRect(QRect(52, 36, 40, 26), 8, 8);
    return pixmap;
}

} // namespace teskmatchgroupedit

TeskMatchGroupEdit::TeskMatchGroupEdit(QWidget* parent, const TeskMatchGroup& group,
                                       int type, int state)
    : QWidget(parent)
    , m_group(group)
    , competitionType(type)
    , competitionState(state)
{
    // The group copy keeps no matches. They live only in matchList as heap copies owned by this
    // panel, and group() puts copies back in.
    m_group.m_matchList.clear();
    for (const TeskMatch& match : group.m_matchList)
        matchList.append(new TeskMatch(match));
    m_competition = group.competition();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    // A template has no options row, so m_options stays null and every options slot below tests
    // it.
    if (competitionState != Template)
        addOptionsRow(layout);
    addTeamsRows(layout);
    addMatchesRow(layout, group);
    addMatchTable(layout);

    layout->addStretch(1);
    updateAll();
    // Counts are rebuilt from the current ranking whenever Retexter runs this.
    Retexter::add(this, [this] { refreshCounts(teamCount()); });
}

// The group's date, time, host, venue and officials.
void TeskMatchGroupEdit::addOptionsRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    // The options panel gets callbacks instead of values, so the database and ranking it reads are
    // always those of the current matches.
    m_options = new TeskMatchGroupOptions(
        this, m_group, competitionState, [this] { return database(); },
        [this] { return shownRanking(); });
    row->addWidget(m_options);
    row->addStretch(10);
    layout->addLayout(row);
}

// The teams' header row (with the substitutes while the competition runs)
// and the ranking table it opens.
void TeskMatchGroupEdit::addTeamsRows(QVBoxLayout* layout)
{
    auto* teamsRow = new QHBoxLayout;
    teamsToggle = new DetailToggleButton(this, false);
    teamsRow->addWidget(teamsToggle);
    teamsLabel = headerLabel(tr("Mannschaften"), 0);
    teamsRow->addWidget(teamsLabel);
    // The substitutes button and its count exist only while the competition is current; otherwise
    // both pointers stay null.
    if (competitionState == Current) {
        teamsRow->addSpacing(20);
        substitutesButton = new QToolButton(this);
        substitutesButton->setIcon(QIcon(teskmatchgroupedit::substitutesPicture()));
        // The icon is twice the small icon size wide and one small icon size high.
        substitutesButton->setIconSize(QSize(2 * style()->pixelMetric(QStyle::PM_SmallIconSize),
                                             style()->pixelMetric(QStyle::PM_SmallIconSize)));
        Retexter::add(substitutesButton, [this] { substitutesButton->setToolTip(tr("Ersatzspieler")); });
        connect(substitutesButton, &QToolButton::clicked, this, &TeskMatchGroupEdit::editSubstitudes);
        teamsRow->addWidget(substitutesButton);
        teamsRow->addSpacing(10);
        substitutesLabel = new QLabel(this);
        teamsRow->addWidget(substitutesLabel);
    }
    teamsRow->addStretch(10);
    layout->addLayout(teamsRow);
    connect(teamsToggle, &QToolButton::toggled, this, &TeskMatchGroupEdit::toggleTeams);

    rankingTable = new TeskRankingTable(this, 0);
    // Planning mode is set for every state below Current.
    rankingTable->setPlanning(competitionState < Current);
    // Hidden until the teams toggle is checked.
    rankingTable->hide();
    layout->addWidget(rankingTable);
}

// The matches' header row.
void TeskMatchGroupEdit::addMatchesRow(QVBoxLayout* layout, const TeskMatchGroup& group)
{
    auto* matchesRow = new QHBoxLayout;
    matchesToggle = new DetailToggleButton(this, false);
    connect(matchesToggle, &QToolButton::toggled, this, &TeskMatchGroupEdit::toggleMatches);
    matchesRow->addWidget(matchesToggle);
    matchesLabel = headerLabel(tr("Spiele"), 0);
    matchesRow->addWidget(matchesLabel);
    // The live, service, resend and update-teams controls exist only in this state; elsewhere
    // their pointers stay null, which freeze and refreshUnsent test for.
    if (competitionState == Current)
        addLiveControls(matchesRow, group);
    matchesRow->addStretch(10);
    layout->addLayout(matchesRow);
}

// What the matches' header offers while the competition runs: the live
// input, the results service and, for symbolic teams, their update.
void TeskMatchGroupEdit::addLiveControls(QHBoxLayout* matchesRow, const TeskMatchGroup& group)
{
    matchesRow->addSpacing(20);
    liveButton = new QPushButton(QStringLiteral("live"), this);
    Retexter::add(liveButton, [this] { liveButton->setToolTip(tr("Liveeingabe mit Publikumsanzeige")); });
    connect(liveButton, &QPushButton::clicked, this, &TeskMatchGroupEdit::live);
    matchesRow->addWidget(liveButton);
    matchesRow->addSpacing(5);
    serviceButton = new QPushButton(gemoIcon(IconOnline), cycleballDomain, this);
    serviceButton->setCheckable(true);
    Retexter::add(serviceButton, [this] {
        serviceButton->setToolTip(tr("Datenaustausch mit") + QStringLiteral(" ") + cycleballDomain);
    });
    connect(serviceButton, &QPushButton::toggled, this, &TeskMatchGroupEdit::toggleCycleball);
    matchesRow->addWidget(serviceButton);
    matchesRow->addSpacing(5);
    // label and button are references to the members, so the notice's widgets are stored in
    // unsentLabel and resendButton.
    addUnsentNotice(matchesRow, unsentLabel, resendButton, QStringLiteral("red"), [this] {
        if (m_cycleball)
            m_cycleball->resendUnsent(CycleballLive::Resend::NotSent);
    });
    Retexter::add(resendButton, [this] {
        resendButton->setText(tr("Erneut senden"));
        resendButton->setToolTip(tr("Sendet die nicht übertragenen Ergebnisse noch einmal."));
    });
    // Results whose answer was lost stand apart: the service may have
    // them, so the user looks there before sending them again.
    matchesRow->addSpacing(5);
    // The second notice reuses the same builder, with its own colour and resend mode.
    addUnsentNotice(matchesRow, maybeLabel, resendMaybeButton, QStringLiteral("#b35900"), [this] {
        if (m_cycleball)
            m_cycleball->resendUnsent(CycleballLive::Resend::MayHaveArrived);
    });
    Retexter::add(resendMaybeButton, [this] {
        resendMaybeButton->setText(tr("Trotzdem erneut senden"));
        resendMaybeButton->setToolTip(
            tr("Sendet die Ergebnisse, die vielleicht angekommen sind, noch einmal. Ein schon "
               "angekommenes Ergebnis wird dabei mit demselben Stand überschrieben; ein auf %1 "
               "inzwischen geändertes Ergebnis ebenfalls.")
                .arg(cycleballDomain));
        // Rebuilt here so that the notice label texts also follow Retexter.
        refreshUnsent();
    });
    if (group.hasSymbolicTeams()) {
        matchesRow->addSpacing(20);
        updateTeamsButton = new QPushButton(this);
        Retexter::add(updateTeamsButton, [this] { updateTeamsButton->setText(tr("Teams aktualisieren")); });
        connect(updateTeamsButton, &QPushButton::clicked, this, &TeskMatchGroupEdit::updateTeams);
        matchesRow->addWidget(updateTeamsButton);
    }
}

void TeskMatchGroupEdit::addUnsentNotice(QHBoxLayout* row, QLabel*& label, QPushButton*& button,
                                         const QString& colour, const std::function<void()>& resend)
{
    // Label and button start hidden; refreshUnsent shows them only when there are matches to
    // report.
    label = new QLabel(this);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    label->hide();
    row->addWidget(label);
    button = new QPushButton(this);
    connect(button, &QPushButton::clicked, this, resend);
    button->hide();
    row->addWidget(button);
}

void TeskMatchGroupEdit::addMatchTable(QVBoxLayout* layout)
{
    // The table gets the address of matchList, so it shows and edits the very TeskMatch objects
    // this panel owns.
    matchTable = new TeskMatchTable(&matchList, this);
    matchTable->setCompetition(m_competition);
    matchTable->setEditable(competitionState == Current);
    // qOverload picks the row-and-text overload of resultInput.
    connect(matchTable, &TeskMatchTable::resultInput, this,
            qOverload<int, const QString&>(&TeskMatchGroupEdit::resultInput));
    connect(matchTable, &TeskMatchTable::requestEditor, this, &TeskMatchGroupEdit::requestEditor);
    // Connected before matchesChanged, so the panel has redrawn its ranking and counts before the
    // day hears of the change.
    connect(matchTable, &TeskMatchTable::updateRequired, this, &TeskMatchGroupEdit::updateMatches);
    connect(matchTable, &TeskMatchTable::updateRequired, this, &TeskMatchGroupEdit::matchesChanged);
    // A move of matches changes the rows the waiting results were meant for;
    // the next answer brings them again.
    connect(matchTable, &TeskMatchTable::updateRequired, this, [this] { m_waitingResults.clear(); });
    // When the user leaves a row, anything the service sent for that row meanwhile is applied.
    connect(matchTable, &TeskMatchTable::editingEnded, this, &TeskMatchGroupEdit::takeWaitingResults);
    matchTable->hide();
    layout->addWidget(matchTable);
}

TeskMatchGroupEdit::~TeskMatchGroupEdit()
{
    debugPrintf("TeskMatchGroupEdit::~TeskMatchGroupEdit ---------------------------\n");
    // The editor and then the link go while the matches still exist.
    if (editor) {
        delete editor.data();
        debugPrintf("TeskMatchGroupEdit::~TeskMatchGroupEdit editor closed\n");
    }
    m_cycleball.reset();
    // The table is a child and goes with the widget; the matches it edits
    // are the panel's.
    delete matchTable;
    matchTable = nullptr;
    qDeleteAll(matchList);
}

QLabel* TeskMatchGroupEdit::headerLabel(const QString& word, int count)
{
    auto* label = new QLabel(this);
    // The count shown here is only a placeholder; refreshCounts overwrites it on the first update.
    label->setText(QStringLiteral(" ") + word + QStringLiteral(" (%1):").arg(count));
    return label;
}

// Example: 4 teams and 6 matches give " Mannschaften (4):" and " Spiele (6):".
void TeskMatchGroupEdit::refreshCounts(int teams)
{
    teamsLabel->setText(QStringLiteral(" ") + tr("Mannschaften") + QStringLiteral(" (%1):").arg(teams));
    matchesLabel->setText(QStringLiteral(" ") + tr("Spiele") + QStringLiteral(" (%1):").arg(matchCount()));
}

void TeskMatchGroupEdit::updateAll()
{
    // Redraws the ranking, table and counts first, then the options panel and the substitutes
    // count.
    updateMatches();
    if (m_options)
        m_options->showGroup();
    refreshSubstitutesLabel();
}

void TeskMatchGroupEdit::refreshSubstitutesLabel()
{
    if (!substitutesLabel)
        return;
    // Example: three substitutes show "(3)", and none shows an empty label.
    const int count = m_group.substitutes.size();
    substitutesLabel->setText(count > 0 ? QStringLiteral("(%1)").arg(count) : QString());
}

QList<TeskMatch> TeskMatchGroupEdit::matchValues() const
{
    QList<TeskMatch> values;
    values.reserve(matchList.size());
    for (const TeskMatch* match : matchList)
        values.append(*match);
    return values;
}

void TeskMatchGroupEdit::setMatchValues(const QList<TeskMatch>& values)
{
    // Replaces the owned matches; the table reads them through matchList, so callers follow this
    // with an update.
    qDeleteAll(matchList);
    matchList.clear();
    for (const TeskMatch& match : values)
        matchList.append(new TeskMatch(match));
}

TeskMatchGroup TeskMatchGroupEdit::group() const
{
    // The group as edited: the stored group data with copies of the current matches.
    TeskMatchGroup copy = m_group;
    copy.setMatches(matchValues());
    return copy;
}

void TeskMatchGroupEdit::setCompetition(TeskCompetition* competition)
{
    // Used only when no match carries its own competition, because competition() looks at the
    // matches first.
    m_competition = competition;
    matchTable->setCompetition(competition);
}

TeskDB* TeskMatchGroupEdit::database() const
{
    // The first match that has a database decides; otherwise the competition's database is used,
    // or null when there is neither.
    for (const TeskMatch* match : matchList) {
        if (match->m_db)
            return match->m_db;
    }
    return m_competition ? m_competition->db : nullptr;
}

TeskCompetition* TeskMatchGroupEdit::competition() const
{
    for (const TeskMatch* match : matchList) {
        if (match->m_competition)
            return match->m_competition;
    }
    return m_competition;
}

int TeskMatchGroupEdit::matchCount() const
{
    return matchList.size();
}

int TeskMatchGroupEdit::teamCount() const
{
    // Rebuilds the group and its ranking on each call.
    return shownRanking().size();
}

bool TeskMatchGroupEdit::validRow(int row) const
{
    return row >= 0 && row < matchList.size();
}

TeskRankingList TeskMatchGroupEdit::shownRanking() const
{
    const TeskMatchGroup current = group();
    TeskRankingList list;
    current.ranking(list);
    // With special rules and no results yet, the ranking is replaced by the plain team list. Three
    // teams get teamRef -1, -2 and -3 in list order.
    if (current.hasSpecialRules() && list.hasNoResults()) {
        list.clear();
        QList<TeskGroupTeam> teams;
        current.teamList(teams);
        for (int i = 0; i < teams.size(); ++i) {
            TeskRanking entry;
            entry.teamRef = -(i + 1);
            entry.teamId = teams.at(i).id;
            entry.name = teams.at(i).name;
            list.append(entry);
        }
    }
    return list;
}

void TeskMatchGroupEdit::replaceClub(int from, int to)
{
    // A club is stored as a negative location. For from = 5, location -5 becomes -to. from = 0 is
    // skipped because -0 would match location 0.
    if (from == 0 || m_group.location != -from)
        return;
    m_group.location = -to;
    updateMatches();
}

void TeskMatchGroupEdit::updateMatches()
{
    // One copy and one ranking of the group serve the table and the count.
    const TeskRankingList ranking = shownRanking();
    rankingTable->setRanking(ranking);
    matchTable->update(-1);
    refreshCounts(ranking.size());
    // A template stops after the counts, because it has no options panel whose locations need
    // refreshing.
    if (competitionState == Template)
        return;
    debugPrintf(" TeskMatchGroupEdit::updateMatches()\n");
    if (m_options)
        m_options->refreshLocations(ranking);
}

void TeskMatchGroupEdit::rankingRequest()
{
    // matchesChanged goes first, then the group's ranking goes to the connected live editors.
    emit matchesChanged();
    TeskRankingList list;
    group().ranking(list);
    emit newGroupRanking(list);
}

void TeskMatchGroupEdit::freeze()
{
    debugPrintf("TeskMatchGroupEdit::freeze()\n");
    // Only the table and whichever of the live, update-teams and substitutes buttons exist are
    // disabled.
    matchTable->setEnabled(false);
    for (QWidget* widget : { static_cast<QWidget*>(liveButton), static_cast<QWidget*>(updateTeamsButton),
                             static_cast<QWidget*>(substitutesButton) }) {
        if (widget)
            widget->setEnabled(false);
    }
}

void TeskMatchGroupEdit::toggleTeams()
{
    rankingTable->setVisible(teamsToggle->isChecked());
}

void TeskMatchGroupEdit::toggleMatches()
{
    matchTable->setVisible(matchesToggle->isChecked());
}

// The date and options slots belong to the options panel; a template's
// group has none.
void TeskMatchGroupEdit::toggleOptions(bool open)
{
    if (m_options)
        m_options->toggleOptions(open);
}

void TeskMatchGroupEdit::setDate(const QDate& date)
{
    if (m_options)
        m_options->setDate(date);
}

void TeskMatchGroupEdit::setTime(const QTime& time)
{
    if (m_options)
        m_options->setTime(time);
}

void TeskMatchGroupEdit::setChief(const QString& text)
{
    if (m_options)
        m_options->setChief(text);
}

void TeskMatchGroupEdit::setJury()
{
    if (m_options)
        m_options->setJury();
}

void TeskMatchGroupEdit::setAllLocations(int checkState)
{
    if (m_options)
        m_options->setAllLocations(checkState);
}

void TeskMatchGroupEdit::setClub(const GemoDBString* entry)
{
    if (m_options)
        m_options->setClub(entry);
}

void TeskMatchGroupEdit::setLocation(const GemoDBString* entry)
{
    if (m_options)
        m_options->setLocation(entry);
}

void TeskMatchGroupEdit::resultInput(int row, const QString& text)
{
    // What the user typed for the row is newer than what the service
    // brought for it meanwhile.
    const auto waiting = m_waitingResults.find(row);
    // Only the waiting end-of-regular-time result is dropped; waiting results for other stages
    // stay.
    if (waiting != m_waitingResults.end())
        waiting->stages.remove(TeskMatch::EndRegular);
    resultInput(row, text, TeskMatch::EndRegular);
}

void TeskMatchGroupEdit::resultInput(int row, const QString& text, TeskMatch::resultType type)
{
    qDebug() << "TeskMatchGroupEdit::resultInput" << row << text;
    if (!validRow(row))
        return;
    TeskMatch* match = matchList.at(row);
    // Any stored overtime or penalty result longer than two characters, such as "1:0", counts. The
    // typed text is then not applied; the editor opens and the match goes out unchanged.
    if (match->resultText(TeskMatch::OverTime).size() > 2 || match->resultText(TeskMatch::Penalty).size() > 2) {
        // A later stage decides the match: only the match editor shows all
        // stages together.
        requestEditor(row);
        emit forwardResult(*match);
        return;
    }
    // An empty text takes a typed result back; any other text must be a
    // result, or a slip of the finger would wipe the stage and be passed on.
    const QString result = teskmatchgroupedit::resultText(text);
    // Non-empty text that is not a result only redraws the row from the stored match, so nothing
    // is stored or sent.
    if (!text.trimmed().isEmpty() && result.isEmpty()) {
        matchTable->update(row);
        return;
    }
    // Empty text gives an empty result, which clears the stage.
    match->setResult(result, type);
    emit matchesChanged();
    emit forwardResult(*match);
}

void TeskMatchGroupEdit::resultInput(const TeskMatch& data)
{
    auto* source = qobject_cast<TeskMatchEditBase*>(sender());
    // What the editor had saved before: restored below when the store
    // fails, so that the editor still holds the result as unsaved.
    const TeskMatch editorBefore = source ? source->savedMatch : data;
    for (TeskMatch* match : qAsConst(matchList)) {
        // The first match that is the same fixture gets the data; if none matches, only the
        // ranking request below runs.
        if (!match->isSameFixture(data))
            continue;
        const TeskMatch before = *match;
        *match = data;
        // Each result is stored as soon as it arrives; on failure the panel's match goes back to
        // its previous state, and nothing is forwarded or ranked.
        if (!match->saveAll()) {
            *match = before;
            QMessageBox::warning(this, tr("Ergebnis"),
                                 tr("Das Ergebnis von Spiel %1 konnte <b>nicht gespeichert</b> werden."
                                    "<p>Es bleibt im Eingabefenster; bitte erneut speichern.")
                                     .arg(data.m_number));
            if (source) {
                // The editor marks its copy saved after handing it over.
                QPointer<TeskMatchEditBase> guard(source);
                // Queued so that it runs after TeskMatchEditBase::save has marked the editor's
                // copy as saved. The guard covers an editor that is deleted before then.
                QTimer::singleShot(0, this, [guard, editorBefore] {
                    if (guard)
                        guard->savedMatch = editorBefore;
                });
            }
            return;
        }
        emit forwardResult(data);
        break;
    }
    rankingRequest();
}

void TeskMatchGroupEdit::bothLost(int row)
{
    qDebug() << "TeskMatchGroupEdit::bothLost" << row;
    if (!validRow(row))
        return;
    TeskMatch* match = matchList.at(row);
    // Both conditions are set to 1, and the match counts as changed.
    match->m_condition1 = 1;
    match->m_condition2 = 1;
    emit matchesChanged();
    emit forwardResult(*match);
}

// The same later-stage test as in resultInput. row must already be valid.
bool TeskMatchGroupEdit::needsMatchEditor(int row) const
{
    const TeskMatch* match = matchList.at(row);
    return match->resultText(TeskMatch::OverTime).size() > 2
        || match->resultText(TeskMatch::Penalty).size() > 2;
}

bool TeskMatchGroupEdit::serviceResultWaits(int row) const
{
    // Nothing waits while no row is being edited. While row 2 is being edited, results for row 2
    // wait, and results for row 5 wait only if row 5 would need the editor.
    const int typing = matchTable->editingRow();
    return typing >= 0 && (typing == row || needsMatchEditor(row));
}

void TeskMatchGroupEdit::serviceResult(int row, const QString& text, TeskMatch::resultType type)
{
    if (!validRow(row))
        return;
    const QString result = teskmatchgroupedit::resultText(text);
    // Text from the service that is not a result is dropped without notice.
    if (result.isEmpty())
        return;
    if (serviceResultWaits(row)) {
        // Parked per row and stage until editingEnded for that row.
        m_waitingResults[row].stages.insert(type, result);
        return;
    }
    takeServiceResult(row, result, type);
    serviceResultsTaken();
}

void TeskMatchGroupEdit::serviceBothLost(int row)
{
    if (!validRow(row))
        return;
    if (serviceResultWaits(row)) {
        m_waitingResults[row].bothLost = true;
        return;
    }
    takeServiceBothLost(row);
    serviceResultsTaken();
}

void TeskMatchGroupEdit::takeServiceResult(int row, const QString& result, TeskMatch::resultType type)
{
    TeskMatch* match = matchList.at(row);
    // The stored text is normalised before the comparison, so a stored "3 : 1" equals the
    // service's "3:1" and nothing happens.
    if (teskmatchgroupedit::resultText(match->resultText(type)) == result)
        return;
    if (needsMatchEditor(row)) {
        // Only the match editor shows all stages together; one open editor
        // is enough, the next answer brings the result again.
        if (!editor)
            requestEditor(row);
        emit forwardResult(*match);
        return;
    }
    // m_serviceChanged collects changes, so that one matchesChanged follows a whole answer.
    match->setResult(result, type);
    m_serviceChanged = true;
    emit forwardResult(*match);
}

void TeskMatchGroupEdit::takeServiceBothLost(int row)
{
    TeskMatch* match = matchList.at(row);
    // Already both 1 means nothing changes and nothing is sent.
    if (match->m_condition1 == 1 && match->m_condition2 == 1)
        return;
    match->m_condition1 = 1;
    match->m_condition2 = 1;
    m_serviceChanged = true;
    emit forwardResult(*match);
}

void TeskMatchGroupEdit::takeWaitingResults(int row)
{
    const auto found = m_waitingResults.find(row);
    if (found == m_waitingResults.end())
        return;
    const WaitingResult waiting = found.value();
    // The entry is removed before anything is taken, so a new wait for the same row starts empty.
    m_waitingResults.erase(found);
    if (!validRow(row))
        return;
    const QPointer<TeskMatchGroupEdit> self(this);
    for (auto it = waiting.stages.cbegin(); it != waiting.stages.cend(); ++it) {
        // Taking a stage may open the editor. The loop stops if the panel is gone afterwards.
        takeServiceResult(row, it.value(), TeskMatch::resultType(it.key()));
        if (!self)
            return;
    }
    if (waiting.bothLost)
        takeServiceBothLost(row);
    serviceResultsTaken();
}

void TeskMatchGroupEdit::serviceResultsHandedOn()
{
    // Clears the flag, so a batch of service results yields only one matchesChanged.
    if (m_serviceChanged) {
        m_serviceChanged = false;
        qDebug("TeskMatchGroupEdit: results of %s taken", qPrintable(cycleballDomain));
        emit matchesChanged();
    }
}

void TeskMatchGroupEdit::serviceResultsTaken()
{
    // Within an answer the recount waits for its end.
    if (m_cycleball && m_cycleball->isHandingOn())
        return;
    serviceResultsHandedOn();
}

void TeskMatchGroupEdit::openEditor(TeskMatchEditBase* created)
{
    // One editor at a time is tracked; the panel is disabled while it is open.
    editor = created;
    connect(created, &TeskMatchEditBase::resultInput, this,
            qOverload<const TeskMatch&>(&TeskMatchGroupEdit::resultInput));
    connect(created, &TeskMatchEditBase::stepMatch, this, &TeskMatchGroupEdit::stepMatch);
    connect(created, &TeskMatchEditBase::aboutToClose, this, &TeskMatchGroupEdit::editorClosed);
    setEnabled(false);
    // The dialog is a child of this panel, so it has to be enabled again after its parent was
    // disabled.
    created->setEnabled(true);
    created->show();
}

void TeskMatchGroupEdit::requestEditor(int row)
{
    qDebug() << "TeskMatchGroupEdit::requestEditor" << row;
    if (!validRow(row))
        return;
    // The editor works on a copy; results come back through resultInput(const TeskMatch&).
    openEditor(new TeskMatchEdit(this, *matchList.at(row)));
}

void TeskMatchGroupEdit::showSpecialTeams(const QString& text)
{
    QMessageBox::information(this, QStringLiteral("special teams"), text, QMessageBox::Ok);
}

void TeskMatchGroupEdit::live()
{
    debugPrintf("TeskMatchGroupEdit::live\n");
    int row = matchTable->currentRow();
    // Without a selected row the first match is selected; with no matches nothing opens.
    if (row < 0) {
        if (matchList.isEmpty())
            return;
        matchTable->setCurrentCell(0, 0);
        row = 0;
    }
    if (!validRow(row))
        return;
    const TeskMatch& match = *matchList.at(row);
    // A match with a symbolic team is not opened; the user is told to update the teams.
    if (match.hasSymbolicTeam()) {
        showSpecialTeams(tr("Das Spiel enthält noch <b>symbolische Mannschaften</b> "
                            "(Gewinner/Verlierer/Platzierung Vorrunde) und kann nicht gewertet werden!"
                            "<p>Bitte die Mannschaften aktualisieren."));
        return;
    }
    auto* liveEdit = new TeskMatchLiveEdit(this, match);
    // The live editor asks for the ranking, and rankingRequest answers it through newGroupRanking.
    connect(liveEdit, &TeskMatchLiveEdit::requestRanking, this, &TeskMatchGroupEdit::rankingRequest);
    connect(this, &TeskMatchGroupEdit::newGroupRanking, liveEdit, &TeskMatchLiveEdit::newGroupRanking);
    connect(this, &TeskMatchGroupEdit::newCompetitionRanking, liveEdit,
            &TeskMatchLiveEdit::newCompetitionRanking);
    connect(liveEdit, &TeskMatchLiveEdit::editSubstitutes, this, &TeskMatchGroupEdit::editSubstitudes);
    openEditor(liveEdit);
}

void TeskMatchGroupEdit::stepMatch(bool next)
{
    QElapsedTimer timer;
    timer.start();
    auto* source = qobject_cast<TeskMatchEditBase*>(sender());
    // Only the tracked editor may step, because another sender's match is not the one being
    // edited.
    if (source && source == editor) {
        int index = -1;
        for (int i = 0; i < matchList.size(); ++i) {
            // The current match is found by its number. Stepping past the first or last match does
            // nothing.
            if (matchList.at(i)->m_number == source->match.m_number) {
                index = i;
                break;
            }
        }
        if (index >= 0) {
            index += next ? 1 : -1;
            if (validRow(index)) {
                // A neighbour with a symbolic team is not loaded, and the editor stays on the
                // current match.
                if (matchList.at(index)->hasSymbolicTeam()) {
                    showSpecialTeams(tr("Das nächste Spiel enthält noch <b>symbolische Mannschaften</b> "
                                        "(Gewinner/Verlierer/Platzierung Vorrunde) und kann nicht gewertet werden!"
                                        "<p>Bitte die Mannschaften aktualisieren."));
                } else {
                    source->setMatch(*matchList.at(index));
                    matchTable->setCurrentCell(index, 0);
                }
            }
        }
    }
    debugPrintf("============= stepMatch takes: %d [ms]   =================\n", int(timer.elapsed()));
}

void TeskMatchGroupEdit::editorClosed()
{
    // Only the tracked editor's close re-enables the panel.
    if (sender() && sender() == editor.data()) {
        // A closed editor is not reused: the next request builds a new one,
        // so this one (with its clocks) goes once its close has finished.
        editor->deleteLater();
        editor = nullptr;
        setEnabled(true);
    }
}

void TeskMatchGroupEdit::toggleCycleball()
{
    // The startingCycleball check ignores toggles while a start is still running.
    if (!serviceButton || startingCycleball)
        return;
    // The link's boxes and the question when it ends speak for this window.
    const UserPrompt::SpeakingFor speaking(this);
    const QPointer<TeskMatchGroupEdit> self(this);
    if (serviceButton->isChecked() && !m_cycleball) {
        // The link is connected before start, so results that arrive during the start are already
        // handled.
        m_cycleball = std::make_unique<CycleballLive>(this);
        CycleballLive* link = m_cycleball.get();
        connect(link, &CycleballLive::resultReceived, this, &TeskMatchGroupEdit::serviceResult);
        connect(link, &CycleballLive::bothLost, this, &TeskMatchGroupEdit::serviceBothLost);
        connect(link, &CycleballLive::resultsHandedOn, this,
                &TeskMatchGroupEdit::serviceResultsHandedOn);
        connect(this, &TeskMatchGroupEdit::forwardResult, link,
                qOverload<const TeskMatch&>(&CycleballLive::sendResult));
        connect(link, &CycleballLive::sendStateChanged, this, &TeskMatchGroupEdit::refreshUnsent);
        // The start waits for the service and asks the user; meanwhile the
        // switch cannot take the link away under it.
        startingCycleball = true;
        serviceButton->setEnabled(false);
        const bool started = link->start(group());
        // The panel may be gone by the time start returns, so nothing more is touched then.
        if (!self)
            return;
        startingCycleball = false;
        serviceButton->setEnabled(true);
        if (!started) {
            // A link that never ran has nothing to keep: it goes without a
            // question.
            const QSignalBlocker blocker(serviceButton);
            serviceButton->setChecked(false);
            m_cycleball.reset();
            debugPrintf("m_cycleball deleted\n");
        }
    }
    if (!serviceButton->isChecked() && m_cycleball) {
        int unsent = 0;
        int maybe = 0;
        for (const CycleballLive::UnsentMatch& entry : m_cycleball->unsentMatches())
            ++(entry.mayHaveArrived ? maybe : unsent);
        QStringList told;
        if (unsent > 0)
            told << tr("%n Ergebnis(se) wurde(n) nicht an %1 übertragen.", "", unsent).arg(cycleballDomain);
        if (maybe > 0)
            told << tr("%n Ergebnis(se) ist/sind vielleicht angekommen; bitte auf %1 nachsehen.", "", maybe)
                        .arg(cycleballDomain);
        // Asks only when something is unsent or uncertain. Answering No keeps the link, and the
        // button is checked again without signals.
        if (!told.isEmpty()
            && !UserPrompt::current()->askYesNo(
                QString(),
                told.join(QStringLiteral("<p>")) + QStringLiteral("<p>")
                    + tr("Soll die Verbindung trotzdem beendet werden?"),
                UserPrompt::Answer::No, Qt::RichText)) {
            if (!self)
                return;
            const QSignalBlocker blocker(serviceButton);
            serviceButton->setChecked(true);
            return;
        }
        if (!self)
            return;
        // The link goes only after the user agreed or there was nothing to report.
        m_cycleball.reset();
        debugPrintf("m_cycleball deleted\n");
    }
    refreshUnsent();
}

void TeskMatchGroupEdit::refreshUnsent()
{
    // All four widgets exist only in the current state; in any other state there is nothing to
    // refresh.
    if (!unsentLabel || !resendButton || !maybeLabel || !resendMaybeButton)
        return;
    const QList<CycleballLive::UnsentMatch> unsent =
        m_cycleball ? m_cycleball->unsentMatches() : QList<CycleballLive::UnsentMatch>();
    QStringList notSentLines;
    QStringList maybeLines;
    for (const CycleballLive::UnsentMatch& entry : unsent) {
        QString team1;
        QString team2;
        for (const TeskMatch* match : qAsConst(matchList)) {
            // Team names are looked up by match number. A number not found leaves them empty, as
            // in "Spiel 7:  - : reason".
            if (match->m_number == entry.number) {
                team1 = match->teamName1();
                team2 = match->teamName2();
                break;
            }
        }
        (entry.mayHaveArrived ? maybeLines : notSentLines)
            << tr("Spiel %1: %2 - %3: %4").arg(entry.number).arg(team1, team2, entry.reason);
    }
    // Names and the service's reasons as they stand, one match a line; a
    // notice without matches says nothing.
    unsentLabel->setText(notSentLines.isEmpty()
                             ? QString()
                             : tr("%n Ergebnis(se) nicht übertragen", "", notSentLines.size()));
    unsentLabel->setToolTip(Qt::convertFromPlainText(notSentLines.join(QLatin1Char('\n'))));
    unsentLabel->setVisible(!notSentLines.isEmpty());
    resendButton->setVisible(!notSentLines.isEmpty());
    maybeLabel->setText(maybeLines.isEmpty()
                            ? QString()
                            : tr("%n Ergebnis(se) vielleicht angekommen - bitte auf %1 nachsehen", "",
                                 maybeLines.size())
                                  .arg(cycleballDomain));
    maybeLabel->setToolTip(Qt::convertFromPlainText(maybeLines.join(QLatin1Char('\n'))));
    maybeLabel->setVisible(!maybeLines.isEmpty());
    resendMaybeButton->setVisible(!maybeLines.isEmpty());
}

void TeskMatchGroupEdit::updateTeams()
{
    debugPrintf("TeskMatchGroupEdit::updateTeams\n");
    TeskCompetition* comp = competition();
    // Runs only for a group with symbolic teams, with a competition, and with exactly two match
    // days.
    if (!group().hasSymbolicTeams() || !comp || comp->m_matchDays.size() != 2)
        return;
    if (!comp->m_matchDays.at(0).frozen) {
        // Say what is missing: results, or only the protection of the day.
        QString text = SymbolicTeamResolver::allPlayed(comp->m_matchDays.at(0))
            ? tr("Alle Vorrundenspiele sind beendet, aber die <b>Vorrunde ist noch nicht geschützt</b>."
                 "<br>Bitte schützen Sie zuerst die Vorrunde.")
            : tr("Die Vorrundenspiele sind noch nicht beendet<br>und die <b>Vorrunde noch nicht geschützt</b>");
        text += QStringLiteral("<p><table><tr><td>");
        appendHtmlPixmap(gemoIconPicture(IconFreeze, false), text, 30, 30);
        text += QStringLiteral("</td><td>  -->  </td><td>");
        appendHtmlPixmap(gemoIconPicture(IconFreeze, true), text, 30, 30);
        text += QStringLiteral("</td></tr></table>");
        QMessageBox::information(this, QStringLiteral("update teams"), text, QMessageBox::Ok);
        return;
    }
    // The resolver gets the panel's match list; group places are resolved before winners, and
    // updateAll then redraws.
    SymbolicTeamResolver resolver(matchList);
    resolver.resolveGroupPlaces(*comp);
    resolver.resolveWinners();
    updateAll();
}

void TeskMatchGroupEdit::editSubstitudes()
{
    TeskMatchGroup full = group();
    {
        // The dialog edits a full copy of the group and is destroyed before its substitutes are
        // read.
        TeskSubstitudeDialog dialog(this, &full);
        dialog.exec();
    }
    // Only the substitutes are taken back, whatever the dialog's result.
    m_group.substitutes = full.substitutes;
    refreshSubstitutesLabel();
    emit matchesChanged();
}

bool TeskMatchGroupEdit::applyUpdate(const TeskMatchGroup& update)
{
    const TeskMatchGroup current = group();
    // An equal update, one with no differences, or a dialog that is not accepted changes nothing
    // and returns false.
    if (current == update)
        return false;
    QString original;
    QString updated;
    if (!TeskMatchGroupUpdateDialog::differences(current, update, original, updated))
        return false;
    TeskMatchGroupUpdateDialog dialog(this, current, original, updated);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    // A group that had no matches knows no competition of its own: the
    // panel's, else the update's, keeps the new matches storable.
    TeskCompetition* former = competition();
    // The panel's competition is preferred, and the update's is used only when the panel has none.
    if (!former)
        former = update.competition();
    m_group = update;
    // The group data again keeps no matches; the matches become owned copies in matchList.
    m_group.m_matchList.clear();
    QList<TeskMatch> values = update.m_matchList;
    for (TeskMatch& match : values)
        match.setCompetition(former);
    setMatchValues(values);
    // Table and panel get the chosen competition only when one was found.
    if (former)
        setCompetition(former);
    updateAll();
    return true;
}
