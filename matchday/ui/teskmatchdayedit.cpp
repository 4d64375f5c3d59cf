/*
 * Builds the panel of one match day and keeps it in step with its group panels. The constructor
 * creates one TeskMatchGroupEdit per group of the day, passes the day's newCompetitionRanking and
 * frozen signals on to each, and passes each group's matchesChanged back out. The panel's own copy
 * m_day supplies only the name and the frozen flag; matchDay and ranking rebuild the day from the
 * group panels on every call. Freezing runs in the order confirm, mark, store, announce, and rolls
 * the flag and the button back when the user declines or the store fails.
 */
#include "matchday/ui/teskmatchdayedit.h"

#include "address/debugprintf.h"
#include "widgets/detailtogglebutton.h"
#include "widgets/retexter.h"
#include "widgets/gemoicon.h"
#include "competition/teskrankingpoints.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/teskmatchgroupedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TeskMatchDayEdit::TeskMatchDayEdit(QWidget* parent, const TeskMatchDay& day, int type, int state)
    : QWidget(parent)
    , m_day(day)
    , type(type)
    , state(state)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    // Only days that are not tournaments get the header row. For a tournament, detailsToggle,
    // freezeToggle, nameEdit and infoLabel stay null, and the methods that touch them test for
    // null first.
    if (type != TournamentType) {
        auto* header = new QHBoxLayout;
        detailsToggle = new DetailToggleButton(this, true);
        connect(detailsToggle, &QToolButton::toggled, this, &TeskMatchDayEdit::toggleDetails);
        header->addWidget(detailsToggle);
        // The freeze button appears only once the state is past Preparation. It starts checked for
        // a day loaded as frozen, and both checking and unchecking it call freeze.
        if (state > TeskMatchGroupEdit::Preparation) {
            freezeToggle = new QToolButton(this);
            freezeToggle->setIcon(gemoIcon(IconFreeze));
            freezeToggle->setCheckable(true);
            freezeToggle->setChecked(m_day.frozen);
            connect(freezeToggle, &QToolButton::toggled, this, &TeskMatchDayEdit::freeze);
            header->addWidget(freezeToggle);
        }
        header->addWidget(Retexter::label(this, [] { return QStringLiteral(" ") + tr("Name:"); }));
        nameEdit = new QLineEdit(this);
        connect(nameEdit, &QLineEdit::textChanged, this, &TeskMatchDayEdit::slotName);
        header->addWidget(nameEdit);
        infoLabel = new QLabel(this);
        header->addWidget(infoLabel);
        header->addStretch(10);
        layout->addLayout(header);
    }

    details = new QWidget(this);
    auto* groupsLayout = new QHBoxLayout(details);
    // Each group gets its own panel built from a copy. From here on the panels hold the edited
    // groups, not m_day.m_groups.
    for (const TeskMatchGroup& group : qAsConst(m_day.m_groups)) {
        auto* groupEdit = new TeskMatchGroupEdit(details, group, type, state);
        groupEdits.append(groupEdit);
        groupsLayout->addWidget(groupEdit);
        connect(groupEdit, &TeskMatchGroupEdit::matchesChanged, this, &TeskMatchDayEdit::matchesChanged);
        connect(this, &TeskMatchDayEdit::newCompetitionRanking, groupEdit,
                &TeskMatchGroupEdit::newCompetitionRanking);
        // Groups of a day frozen later get frozen through this signal. A day that is already
        // frozen at load freezes them directly below, because no frozen signal will come for it.
        connect(this, &TeskMatchDayEdit::frozen, groupEdit, &TeskMatchGroupEdit::freeze);
        if (m_day.frozen)
            groupEdit->freeze();
    }
    layout->addWidget(details);

    // Runs after the group panels exist, so that the summary can count them.
    updateAll();
    Retexter::add(this, [this] { refreshInfo(); });

    // Once the editor is up, the day shows its header with the groups folded.
    if (detailsToggle)
        QTimer::singleShot(100, detailsToggle, &QToolButton::click);
}

TeskMatchDayEdit::~TeskMatchDayEdit() = default;

// Rebuilds the day on each call: m_day's name and frozen flag, plus the group panels' current
// groups in panel order, which is the order the day had at construction.
TeskMatchDay TeskMatchDayEdit::matchDay() const
{
    TeskMatchDay out = m_day;
    out.m_groups.clear();
    for (const TeskMatchGroupEdit* groupEdit : groupEdits)
        out.m_groups.append(groupEdit->group());
    return out;
}

void TeskMatchDayEdit::ranking(TeskRankingList& out) const
{
    // Built from the rebuilt day, so it includes results entered in the group panels.
    matchDay().ranking(out);
}

void TeskMatchDayEdit::setCompetition(TeskCompetition* competition)
{
    for (TeskMatchGroupEdit* groupEdit : qAsConst(groupEdits))
        groupEdit->setCompetition(competition);
}

bool TeskMatchDayEdit::applyUpdate(const TeskMatchDay& update)
{
    // Results of a protected day are final.
    if (m_day.frozen)
        return false;
    // The update's groups are matched to the panels by position, so an update with a different
    // group count is refused with a message naming the day.
    if (update.m_groups.size() != groupEdits.size()) {
        QMessageBox::critical(this, tr("update"),
                              tr("Die Anzahl der Gruppen passt nicht zum Spieltag") + QStringLiteral("<br>")
                                  + m_day.name.toHtmlEscaped(),
                              QMessageBox::Ok);
        return false;
    }
    bool taken = false;
    // Every group is offered its part, even after an earlier one took something. For example,
    // groups 0 and 2 refusing while group 1 takes its part gives true.
    for (int i = 0; i < groupEdits.size(); ++i) {
        if (groupEdits.at(i)->applyUpdate(update.m_groups.at(i)))
            taken = true;
    }
    // The name field and summary are reloaded only when something was taken.
    if (taken)
        updateAll();
    return taken;
}

void TeskMatchDayEdit::updateMatches()
{
    for (TeskMatchGroupEdit* groupEdit : qAsConst(groupEdits))
        groupEdit->updateMatches();
}

void TeskMatchDayEdit::toggleDetails()
{
    // Folds the groups whenever the toggle is unchecked; only the toggle's own signal calls this.
    details->setVisible(detailsToggle && detailsToggle->isChecked());
}

void TeskMatchDayEdit::updateAll()
{
    // setText fires textChanged, so slotName runs and sets the same name again.
    if (nameEdit)
        nameEdit->setText(m_day.name);
    refreshInfo();
}

// Example: two groups with 4 and 5 teams and 6 and 10 matches give " 2 Gruppen, 4/5 Mannschaften,
// 6/10 Spiele". A single group of 4 teams and 6 matches gives "4 Mannschaften, 6 Spiele", with no
// group count.
void TeskMatchDayEdit::refreshInfo()
{
    if (!infoLabel)
        return;
    QString text;
    if (groupEdits.size() >= 2)
        text = QStringLiteral(" ") + tr("%1 Gruppen, ").arg(groupEdits.size());
    QStringList teams;
    QStringList matches;
    for (const TeskMatchGroupEdit* groupEdit : qAsConst(groupEdits)) {
        teams << QString::number(groupEdit->teamCount());
        matches << QString::number(groupEdit->matchCount());
    }
    text += teams.join(QLatin1Char('/')) + QStringLiteral(" ") + tr("Mannschaften") + QStringLiteral(", ");
    text += matches.join(QLatin1Char('/')) + QStringLiteral(" ") + tr("Spiele");
    infoLabel->setText(text);
}

void TeskMatchDayEdit::showUnfrozen()
{
    if (!freezeToggle)
        return;
    // Blocked so that the reset emits no toggled signal and does not enter freeze again.
    QSignalBlocker block(freezeToggle);
    freezeToggle->setChecked(false);
}

void TeskMatchDayEdit::freeze()
{
    // Unchecking the button of a frozen day lands here, and the button is set back to checked
    // without signals.
    if (m_day.frozen) {
        // A protected day cannot be opened again here.
        if (freezeToggle) {
            QSignalBlocker block(freezeToggle);
            freezeToggle->setChecked(true);
        }
        return;
    }

    QString text = tr("Wollen Sie jetzt die <b>Daten abspeichern</b> und alle <b>Spielergebnisse</b> von "
                      "'<b>%1</b>' vor Veränderung schützen?")
                       .arg(m_day.name.toHtmlEscaped());
    // The question shows the ranking of the day as edited, with a default TeskRankingPoints passed
    // for the points.
    TeskRankingList list;
    ranking(list);
    QString table;
    const TeskRankingPoints noPoints;
    list.toHtml(table, -1, -1, &noPoints);
    text += table;
    if (!list.allMatchesPlayed())
        text += QStringLiteral("<p><b><font color=\"red\">")
            + tr("ACHTUNG:<br>Es sind noch nicht alle Spiele abgeschlossen!") + QStringLiteral("</font></b>");

    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Ergebnisse schützen"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // Any answer other than Yes, including closing the box, leaves the day open and unchecks the
    // button.
    if (answer != QMessageBox::Yes) {
        showUnfrozen();
        return;
    }

    // Set before save runs and cleared again if the save fails, so the day stays frozen only
    // together with a successful store.
    m_day.frozen = true;
    // Without an enclosing competition editor nothing is stored, and the day is frozen at once.
    if (TeskCompetitionEdit* editor = TeskCompetitionEdit::editorOf(this)) {
        // The protection counts only once it is stored.
        if (!editor->save()) {
            m_day.frozen = false;
            showUnfrozen();
            QString message = tr("Der Spieltag konnte nicht gespeichert werden und bleibt offen.");
            const QString reason = editor->lastSaveError();
            // The editor's last error is appended only when there is one.
            if (!reason.isEmpty())
                message += QStringLiteral("<br>") + reason.toHtmlEscaped();
            QMessageBox::warning(this, tr("Ergebnisse schützen"), message, QMessageBox::Ok);
            return;
        }
    }
    // The group panels hear of the freeze only after it was confirmed and stored, and only then
    // stop taking results.
    emit frozen();
}

// Called on every change of the name field, whether typed or set by updateAll.
void TeskMatchDayEdit::slotName(const QString& text)
{
    m_day.setName(text);
    debugPrintf("TeskMatchDayEdit::Name %s\n", qPrintable(text));
}
