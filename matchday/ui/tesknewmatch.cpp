/*
 * Dialog that builds one new match by hand. slotEntries gives both team selectors one entry per
 * ranking slot, keyed by the 1-based slot number, and a radio group chooses round or decision
 * match. accept keeps the dialog open while both selectors hold the same slot. Once it has closed,
 * match() turns the chosen slot numbers into negative team references and picks the match number.
 */
#include "matchday/ui/tesknewmatch.h"

#include "widgets/gemobasetext.h"
#include "competition/teambase.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "widgets/gemodbselector.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One entry per slot of the competition ranking: the team's name, or the
// slot number for a slot without a team.
QList<GemoDBString> slotEntries(TeskCompetition* competition)
{
    QList<GemoDBString> entries;
    const int slotCount = competition->rankingSize();
    for (int slot = 1; slot <= slotCount; ++slot) {
        QString text = QString::number(slot);
        // The competition is asked with the negated slot number, the same negative form match()
        // stores as a team. An id of 0, a missing db or a failed lookup leaves the slot number as
        // the entry's text.
        const int id = competition->teamId(-slot);
        TeskTeamData team;
        if (id != 0 && competition->db && competition->db->getTeam(team, id))
            text = TeamBase(competition->db, &team).displayName(0);
        // The entry's id is the slot number, so currentId() of a selector returns a slot, for
        // example 3 for the third ranking place.
        entries.append(GemoDBString(text, slot));
    }
    return entries;
}

} // namespace

TeskNewMatch::TeskNewMatch(TeskCompetition* competition, int lowestNumber, QWidget* parent)
    : QDialog(parent)
    , competition(competition)
    , lowestNumber(lowestNumber)
    , kindGroup(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);

    auto* kindRow = new QHBoxLayout;
    kindRow->addStretch(10);
    auto* round = new QRadioButton(tr("Rundenspiel"), this);
    auto* decision = new QRadioButton(tr("Entscheidungsspiel"), this);
    kindGroup->setExclusive(true);
    kindGroup->addButton(round, RoundMatch);
    kindGroup->addButton(decision, DecisionMatch);
    // Round match is checked from the start, and an exclusive group cannot be unchecked by
    // clicking, so one of the two ids is always checked.
    round->setChecked(true);
    kindRow->addWidget(round);
    kindRow->addWidget(decision);
    kindRow->addStretch(10);
    layout->addLayout(kindRow);

    const QList<GemoDBString> entries = slotEntries(competition);
    auto* teamRow = new QHBoxLayout;
    teamRow->addStretch(10);
    team1Selector = new GemoDBSelector(this, 0, -1);
    teamRow->addWidget(team1Selector);
    teamRow->addSpacing(10);
    teamRow->addWidget(new QLabel(QStringLiteral("<b>:</b>"), this));
    teamRow->addSpacing(10);
    team2Selector = new GemoDBSelector(this, 0, -1);
    teamRow->addWidget(team2Selector);
    teamRow->addStretch(10);
    team1Selector->setEntries(entries);
    team2Selector->setEntries(entries);
    layout->addLayout(teamRow);

    layout->addSpacing(20);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(10);
    auto* ok = new QPushButton(GemoBaseText::text(GemoBaseText::Ok), this);
    auto* cancel = new QPushButton(GemoBaseText::text(GemoBaseText::Cancel), this);
    connect(ok, &QPushButton::clicked, this, &TeskNewMatch::accept);
    connect(cancel, &QPushButton::clicked, this, &TeskNewMatch::reject);
    buttonRow->addWidget(ok);
    buttonRow->addWidget(cancel);
    buttonRow->addStretch(10);
    layout->addLayout(buttonRow);
}

void TeskNewMatch::accept()
{
    // Equal ids mean the same slot on both sides, for example slot 3 against slot 3. That case
    // shows the message and leaves the dialog open for another choice.
    if (team1Selector->currentId() != team2Selector->currentId()) {
        QDialog::accept();
        return;
    }
    QMessageBox::critical(this, QStringLiteral("new match"),
                          tr("Ein Spiel gegen sich selbst ist nicht möglich"), QMessageBox::Ok);
}

TeskMatch TeskNewMatch::match() const
{
    TeskMatch out(nullptr, 0);
    // Example: the competition's next number is 12 and lowestNumber is 15, so the match gets 15.
    // Without a competition it gets the larger of 1 and lowestNumber.
    out.m_number = qMax(competition ? competition->nextMatchNumber() : 1, lowestNumber);
    out.m_team1 = -team1Selector->currentId();
    out.m_team2 = -team2Selector->currentId();
    // Any checked id other than RoundMatch makes a decision match.
    out.m_decision = kindGroup->checkedId() != RoundMatch;
    out.setCompetition(competition);
    return out;
}
