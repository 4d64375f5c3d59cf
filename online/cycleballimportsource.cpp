/*
 * Adapts the results-service client to the entry import's source interface, forwarding each call
 * to a client the source owns for its whole life. chooseFederation asks nothing itself and only
 * reports whether the client already holds a valid federation URL.
 */
#include "online/cycleballimportsource.h"

#include "online/cycleballeu.h"

CycleballImportSource::CycleballImportSource()
    : m_client(std::make_unique<CycleballEU>())
{
}

// Defaulted here, where CycleballEU is complete, because the unique_ptr cannot delete the type the
// header only declares.
CycleballImportSource::~CycleballImportSource() = default;

bool CycleballImportSource::chooseFederation()
{
    return m_client->federationUrl().isValid();
}

QString CycleballImportSource::defaultNation() const
{
    return m_client->defaultNation();
}

void CycleballImportSource::setDefaultNation(const QString& nation)
{
    m_client->setDefaultNation(nation);
}

bool CycleballImportSource::selectCompetition()
{
    return m_client->selectCompetition();
}

GemoDBList<Club> CycleballImportSource::clubs(QList<Gym>* gyms)
{
    return m_client->getClubs(gyms);
}

QStringList CycleballImportSource::teamClubs()
{
    // One name per team in the client's order; a club with several teams appears once per team.
    QStringList names;
    const QList<CycleballEU::Team> teams = m_client->getTeams();
    for (const CycleballEU::Team& team : teams)
        names << team.club;
    return names;
}

QString CycleballImportSource::errorText() const
{
    return m_client->errorText();
}
