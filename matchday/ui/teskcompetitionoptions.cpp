// The options and substitutes panels of the competition editor and the slots
// that write the settings into the edited competition; the panels' controls
// live in classes of their own.

#include "matchday/ui/teskcompetitionedit.h"

#include "competition/teskdb.h"
#include "competition/teskteamdata.h"
#include "db/gemodbstring.h"
#include "matchday/ui/teskcompetitionoptionspanel.h"
#include "matchday/ui/teskcompetitionsubstitutespanel.h"
#include "matchday/ui/teskrankingtable.h"
#include "matchday/ui/tesksubstitudeviewer.h"

#include <cstdlib>

namespace teskcompetitionoptions {

// Qt::Checked as an int, for comparison with the int check state that toggleStrict receives.
const int checkedState = Qt::Checked;

} // namespace teskcompetitionoptions

QWidget* TeskCompetitionEdit::createOptionsPanel()
{
    // The last argument is true only when the window opened in Current state and the competition
    // already has out-of-competition entries.
    m_options = new TeskCompetitionOptionsPanel(this, teskDb, openedState,
                                                openedState == Current && !current.outOfCompetition.isEmpty());
    m_options->fillLists();
    return m_options;
}

QWidget* TeskCompetitionEdit::createSubstitutesPanel()
{
    auto* panel = new TeskCompetitionSubstitutesPanel(this, teskDb);
    // The viewer is kept so that toggleSubstitudes can show or hide it.
    substitudeViewer = panel->viewer();
    return panel;
}

void TeskCompetitionEdit::refreshTeamChoices()
{
    // Team choices are refreshed only when the competition is in Preparation and the window was
    // also opened in Preparation. Without the ranking table nothing is done.
    if (!rankingTable || current.state != Preparation || openedState != Preparation)
        return;
    TeskTeamData filter;
    filter.discipline = current.discipline;
    // The age class is passed signed, so strictness is part of the filter too.
    filter.teamClass = current.competitionClass;
    filter.ageClass = current.ageClass;
    GemoDBList<TeskTeamData> teams;
    teskDb->getTeams(teams, &filter);
    rankingTable->setTeams(teams);
}

// ---------------------------------------------------------------------------
// Panels

void TeskCompetitionEdit::toggleOptions(bool open)
{
    // Relies on createOptionsPanel having run.
    m_options->setBodyVisible(open);
}

void TeskCompetitionEdit::toggleSubstitudes(bool open)
{
    if (substitudeViewer)
        substitudeViewer->setVisible(open);
}

void TeskCompetitionEdit::toggleIgnoreOOC(bool checked)
{
    current.ignoreOutOfCompetition = checked;
    // fillControls sets m_filling, so the option slots that fire while controls are refilled do
    // not write back.
    fillControls();
}

// ---------------------------------------------------------------------------
// Settings

void TeskCompetitionEdit::disciSelected(const GemoDBString* disci)
{
    const int discipline = disci ? disci->id : 0;
    // The discipline is stored only on user input. The age list is still reloaded while filling,
    // so a filled discipline brings its age classes.
    if (takesInput())
        current.discipline = discipline;
    // A null selection gives 0 here and leaves the age list as it was.
    if (discipline == 0)
        return;
    QList<GemoDBString> ages;
    TeskDB::ageClassList(ages, discipline);
    m_options->setAgeClasses(ages);
}

void TeskCompetitionEdit::ageSelected(const GemoDBString* age)
{
    if (!takesInput())
        return;
    if (!age) {
        current.ageClass = 0;
        return;
    }
    // The sign carries strictness: age id 7 is stored as 7 when strict and as -7 otherwise.
    current.ageClass = m_options->isStrict() ? age->id : -age->id;
    refreshTeamChoices();
}

void TeskCompetitionEdit::toggleStrict(int checkState)
{
    if (!takesInput())
        return;
    const int magnitude = std::abs(current.ageClass);
    // Only the sign changes: -7 becomes 7 when checked, and 0 stays 0.
    current.ageClass = checkState == teskcompetitionoptions::checkedState ? magnitude : -magnitude;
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
    // A null selection stores 0, and updateMatches is rerun for the new setting, as it is for the
    // display name and logo slots.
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
    // The times are stored without refreshing any panel.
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
    m_options->showResponsibleContact(ID);
}

void TeskCompetitionEdit::remarkChanged()
{
    if (takesInput())
        current.remark = m_options->remark();
}

void TeskCompetitionEdit::footerChanged()
{
    if (takesInput())
        current.footer = m_options->footer();
}

void TeskCompetitionEdit::entryFeeChanged(double fee)
{
    // Fee and currency are always set together, so a fee change keeps the stored currency and a
    // currency change keeps the stored fee.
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
