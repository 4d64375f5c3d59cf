#include "entries/cycleballimport.h"

#include <QDebug>

CycleballImport::CycleballImport(const QString& fileName, std::unique_ptr<Source> source,
                                 const OptionsChooser& chooser)
    : TeskImport(fileName)
    , m_source(std::move(source))
{
    // No federation chosen: no options, no data.
    if (!m_source || !m_source->chooseFederation())
        return;
    showOptions(chooser);
    readService();
}

CycleballImport::~CycleballImport() = default;

void CycleballImport::showOptions(const OptionsChooser& chooser)
{
    CycleballImportOptions options;
    options.nation = m_source->defaultNation();
    if (!chooser || !chooser(options))
        return;
    m_options = OptionsAccepted | (options.moreClubs ? MoreClubs : 0);
    m_source->setDefaultNation(options.nation);
    if ((m_options & MoreClubs) && !m_source->selectCompetition())
        m_options = 0;
}

void CycleballImport::readService()
{
    if (m_options == 0)
        return;
    m_serviceClubs = m_source->clubs(&m_gyms);
    if (m_source->errorText().isEmpty() && (m_options & MoreClubs))
        m_teamClubs = m_source->teamClubs();
    m_readError = m_source->errorText();
    if (!m_readError.isEmpty()) {
        // Half of the answers would store clubs without the rest.
        qDebug() << "CycleballImport: service not read:" << m_readError;
        m_serviceClubs.clear();
        m_gyms.clear();
        m_teamClubs.clear();
    }
}

bool CycleballImport::importClubs()
{
    m_clubs.clear();
    if (m_options == 0)
        return false;
    if (!m_readError.isEmpty()) {
        m_errorText = tr("keinen Verein gefunden") + QStringLiteral("<br><br>")
                      + m_readError.toHtmlEscaped();
        return false;
    }

    // The service may list a club twice; the two become one.
    for (const Club& club : qAsConst(m_serviceClubs))
        mergeVerein(club);

    for (const Source::Gym& gym : qAsConst(m_gyms)) {
        Club owner;
        owner.setName(gym.clubName);
        const int clubId = findVerein(owner);
        if (clubId == 0) {
            m_errorText = tr("Zuordnung der Sportstätte fehlgeschlagen.");
            m_clubs.clear();
            m_venues.clear();
            return false;
        }
        TeskLocationData venue = gym.venue;
        venue.setClub(clubId);
        mergeLocation(venue);
    }

    if (m_options & MoreClubs)
        addTeamClubs();
    return !m_clubs.isEmpty();
}

void CycleballImport::addTeamClubs()
{
    // One record serves all teams: the nation it took for the first new
    // club stays for the later ones.
    Club club;
    for (const QString& name : qAsConst(m_teamClubs)) {
        // A nameless club would pass for similar to every club.
        if (name.trimmed().isEmpty())
            continue;
        club.setName(name);
        // Known when listed as the same club, or when the user takes one of
        // the similar ones for it.
        if (m_clubs.findId(club, true) != 0)
            continue;
        if (club.nation.isEmpty())
            club.nation = m_clubs.isEmpty() ? m_source->defaultNation() : m_clubs.first().nation;
        mergeVerein(club);
    }
}

bool CycleballImport::importAthletes()
{
    return true;
}

bool CycleballImport::importTeams()
{
    return true;
}
