// The federations of the results service, read from the links of its HTML
// start page for the user's choice.

#include "online/cycleballeu.h"
#include "online/competitionpage.h"

#include <QDebug>
#include <QNetworkRequest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// Every text fragment of the frame in document order, nested frames in place.
void collectFragments(QTextFrame* frame, QList<QTextFragment>& fragments)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            collectFragments(child, fragments);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        for (QTextBlock::iterator part = block.begin(); !part.atEnd(); ++part)
            if (part.fragment().isValid())
                fragments << part.fragment();
    }
}

} // namespace

bool CycleballEU::isFederationAddress(const QUrl& address)
{
    // A relative link would be completed to https by setBaseUrl; only a link
    // that names its scheme and host itself is taken.
    if (!address.isValid() || address.scheme() != QLatin1String("https"))
        return false;
    CycleballEU probe;
    return probe.acceptBase(address);
}

QStringList CycleballEU::federationChoices(const QString& html)
{
    // A page beyond what a document can take quickly would freeze the window.
    if (!pageRefusal(html).isEmpty())
        return {};
    QTextDocument document;
    document.setHtml(html);
    QList<QTextFragment> fragments;
    collectFragments(document.rootFrame(), fragments);

    QStringList choices;
    QString label;
    for (const QTextFragment& fragment : fragments) {
        const QString target = fragment.charFormat().anchorHref().trimmed();
        const QString text = fragment.text().trimmed();
        if (target.isEmpty()) {
            if (text.size() > 3)
                label = text;
            continue;
        }
        QUrl address(target, QUrl::StrictMode);
        if (!isFederationAddress(address))
            continue;
        QString path = address.path();
        if (!path.endsWith(QLatin1Char('/')))
            address.setPath(path + QLatin1Char('/'));
        // Encoded, the address holds no "|" that could split the choice.
        choices << label + QLatin1Char('|') + address.toString(QUrl::FullyEncoded);
    }
    return choices;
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
    return federationChoices(m_replyText);
}
