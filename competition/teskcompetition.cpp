#include "competition/teskcompetition.h"

#include "competition/teskdb.h"
#include "competition/teskteam.h"
#include "competition/teskteamdata.h"

#include <QCoreApplication>
#include <cstdlib>

TeskCompetition::TeskCompetition(TeskDB* database, const QString& competitionName)
    : db(database)
    , name(competitionName)
{
    clear();
}

void TeskCompetition::clear()
{
    ID = 0;
    displayNames.clear();
    displayNamesMode = -1;
    logos.clear();
    logosMode = -1;
    displayNameType = 0;
    logoType = 0;
    teamIds.clear();
    teamNames.clear();
    outOfCompetition.clear();
    ignoreOutOfCompetition = false;
}

int TeskCompetition::teamId(int ref) const
{
    const int slot = std::abs(ref);
    if (slot == 0 || slot > teamIds.size())
        return 0;
    return teamIds.at(slot - 1);
}

void TeskCompetition::setTeamId(int slot, int id)
{
    slot = std::abs(slot);
    if (slot == 0)
        return;
    if (teamIds.size() < slot)
        teamIds.resize(slot);
    teamIds[slot - 1] = id;
    updateDisplayNames(slot);
    updateLogos(slot);
}

void TeskCompetition::setTeamName(int slot, const QString& text)
{
    if (slot < 1)
        return;
    if (teamNames.size() < slot)
        teamNames.resize(slot);
    teamNames[slot - 1] = text;
    updateDisplayNames(slot);
}

void TeskCompetition::slotRange(int slot, int* first, int* last) const
{
    if (slot == 0) {
        *first = 1;
        *last = teamIds.size();
    } else {
        *first = *last = std::abs(slot);
    }
}

QString TeskCompetition::slotDisplayName(int s) const
{
    const int id = teamIds.at(s - 1);
    TeskTeamData team;
    if (s <= teamNames.size() && !teamNames.at(s - 1).isEmpty())
        return teamNames.at(s - 1);
    if (id < 1)
        return QString::number(s);
    if (db && db->getTeam(team, id))
        return TeskTeam(db, team).base.displayName(displayNamesMode);
    return QStringLiteral("???");
}

QImage TeskCompetition::slotLogo(int s) const
{
    const int id = teamIds.at(s - 1);
    TeskTeamData team;
    if (id > 0 && db && db->getTeam(team, id))
        return TeskTeam(db, team).base.logo(logosMode);
    return QImage();
}

void TeskCompetition::updateDisplayNames(int slot)
{
    int first = 0;
    int last = 0;
    slotRange(slot, &first, &last);
    const int oldSize = displayNames.size();
    displayNames.resize(teamIds.size());
    // Slots that came into being with a later slot get their text too, so
    // an unassigned slot never shows an empty name.
    for (int s = oldSize + 1; s <= teamIds.size(); ++s) {
        if (s < first || s > last)
            displayNames[s - 1] = slotDisplayName(s);
    }
    if (last > teamIds.size())
        return;
    for (int s = first; s <= last; ++s)
        displayNames[s - 1] = slotDisplayName(s);
}

void TeskCompetition::updateLogos(int slot)
{
    int first = 0;
    int last = 0;
    slotRange(slot, &first, &last);
    const int oldSize = logos.size();
    logos.resize(teamIds.size());
    for (int s = oldSize + 1; s <= teamIds.size(); ++s) {
        if (s < first || s > last)
            logos[s - 1] = slotLogo(s);
    }
    if (last > teamIds.size())
        return;
    for (int s = first; s <= last; ++s)
        logos[s - 1] = slotLogo(s);
}

QString TeskCompetition::teamName(int ref)
{
    if (displayNameType != displayNamesMode) {
        displayNamesMode = displayNameType;
        updateDisplayNames(0);
    }
    if (ref >= 0)
        return QStringLiteral("???");
    QString text = -ref - 1 < displayNames.size() ? displayNames.at(-ref - 1) : QString::number(-ref);
    if (isOutOfCompetition(ref, false))
        text += QStringLiteral(" (") + QCoreApplication::translate("TeskMatch", "AK")
            + QLatin1Char(')');
    return text;
}

QImage TeskCompetition::teamLogo(int ref)
{
    if (logoType != logosMode) {
        logosMode = logoType;
        updateLogos(0);
    }
    if (ref < 0 && -ref - 1 < logos.size())
        return logos.at(-ref - 1);
    return QImage();
}

void TeskCompetition::setOutOfCompetition(const QList<int>& slotNumbers)
{
    for (int s : slotNumbers) {
        if (!outOfCompetition.contains(-s))
            outOfCompetition.append(-s);
    }
}

void TeskCompetition::unsetOutOfCompetition(const QList<int>& slotNumbers)
{
    for (int s : slotNumbers)
        outOfCompetition.removeAll(-s);
}

bool TeskCompetition::isOutOfCompetition(int ref, bool always) const
{
    if (!always && ignoreOutOfCompetition)
        return false;
    return outOfCompetition.contains(ref);
}
