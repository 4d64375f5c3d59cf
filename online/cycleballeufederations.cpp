// The federations of the results service, read from the links of its HTML
// start page for the user's choice.

#include "online/cycleballeu.h"
#include "online/competitionpage.h"
#include "online/cycleballpagereader.h"

#include <QDebug>
#include <QNetworkRequest>

bool CycleballEU::isFederationAddress(const QUrl& address)
{
    // A relative link would be completed to https by setBaseUrl; only a link
    // that names its scheme and host itself is taken.
    if (!address.isValid() || address.scheme() != QLatin1String("https"))
        return false;
    CycleballEU probe;
    return probe.acceptBase(address);
}

QString CycleballEU::developmentUrl()
{
    return QStringLiteral("https://dev.") + cycleballDomain + QLatin1Char('/');
}

QStringList CycleballEU::getFederations()
{
    qDebug() << "CycleballEU::processFederationPage()";
    CycleballEU startPage;
    if (!startPage.acceptBase(QUrl(QStringLiteral("https://") + cycleballDomain + QLatin1Char('/'))))
        return {};
    if (!exchange(QNetworkRequest(startPage.m_baseUrl), nullptr, nullptr, true)
        || m_errorCode != 0)
        return {};
    const QString refusal = pageRefusal(m_replyText);
    if (!refusal.isEmpty()) {
        m_errorText = refusal;
        return {};
    }
    const QStringList choices = CycleballPageReader::federationChoices(m_replyText);
    if (choices.isEmpty())
        tellNotAwaited(Awaited::Federations);
    return choices;
}
