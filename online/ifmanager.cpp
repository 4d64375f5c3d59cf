/*
 * Watches the network interfaces on a timer and writes an HTML connection report. rescan matches
 * each description from m_source to the record with the same index, makes one heap record per new
 * index, and signals new interfaces and up/down changes through pointers to those records.
 * connectionReport runs three probe checks in order, skipping later ones once stop fires, then
 * appends the default routes, whose interface is looked up among the scanned records.
 */
#include "online/ifmanager.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QVector>

namespace {

QList<ExtendedNetworkInterface> systemInterfaces()
{
    QList<ExtendedNetworkInterface> result;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : all)
        result.append(ExtendedNetworkInterface(iface));
    return result;
}

} // namespace

IfManager::Endpoints IfManager::defaultEndpoints()
{
    Endpoints endpoints;
    // The maker's web host and a public name server that answers on TCP.
    endpoints.webHost = QStringLiteral("www.example.org");
    endpoints.dnsServer = QStringLiteral("9.9.9.9");
    return endpoints;
}

IfManager::IfManager()
    : QObject(nullptr)
    , m_endpoints(defaultEndpoints())
    , m_probe(std::make_unique<NetProbe>())
    , m_source(&systemInterfaces)
{
    // The timer starts here, so the first rescan comes one interval after construction and the
    // interface list is empty until then.
    m_timer.setInterval(ScanIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &IfManager::rescan);
    m_timer.start();
}

IfManager::~IfManager() = default;

void IfManager::setProbe(std::unique_ptr<NetProbe> probe)
{
    // A null probe puts back a default NetProbe, so m_probe is never null when connectionReport
    // dereferences it.
    m_probe = probe ? std::move(probe) : std::make_unique<NetProbe>();
}

QList<const ExtendedNetworkInterface*> IfManager::interfaces() const
{
    QList<const ExtendedNetworkInterface*> result;
    // Records are held by unique_ptr and only ever appended, so their addresses survive vector
    // growth; pointers handed out here and in signals stay valid for this object's life.
    for (const auto& record : m_interfaces)
        result.append(record.get());
    return result;
}

ExtendedNetworkInterface* IfManager::recordOfIndex(int index) const
{
    for (const auto& record : m_interfaces)
        if (record->index == index)
            return record.get();
    return nullptr;
}

void IfManager::rescan()
{
    // Without a source the scan sees no interfaces: nothing changes, but rescaned is still
    // emitted.
    const QList<ExtendedNetworkInterface> current = m_source ? m_source() : QList<ExtendedNetworkInterface>();
    QList<ExtendedNetworkInterface*> changed;
    for (const ExtendedNetworkInterface& description : current) {
        ExtendedNetworkInterface* record = recordOfIndex(description.index);
        if (record) {
            bool stateChanged = record->isUp() != description.isUp();
            // The check runs before update() overwrites the record. A new IPv4 address with an
            // unchanged up state counts as a change, but only when the record already had an IPv4
            // address.
            if (!stateChanged && record->hasIPv4() && record->firstIPv4() != description.firstIPv4()) {
                qDebug() << "IfManager:: rescan:  IPv4 changed during rescan!!";
                stateChanged = true;
            }
            record->update(description);
            if (stateChanged)
                changed.append(record);
        } else {
            auto made = std::make_unique<ExtendedNetworkInterface>(description);
            // These fields are reset to known values before decodeIfTable(m_platform) is given the
            // new record.
            made->medium = ExtendedNetworkInterface::MediumUnknown;
            made->tunnel = false;
            made->kind = ExtendedNetworkInterface::KindNone;
            made->decodeIfTable(m_platform);
            record = made.get();
            m_interfaces.push_back(std::move(made));
            // A new interface counts as changed only when it is already up, so a new down
            // interface gets newIface but no ifDown.
            if (record->isUp())
                changed.append(record);
            qDebug() << "append new interface " << record->humanReadableName << record->index;
            emit newIface(record);
        }
    }
    // Up/down signals follow only after every description is applied; interfaces that vanished
    // from the source keep their records and get no ifDown.
    for (const ExtendedNetworkInterface* record : changed) {
        qDebug() << "interface state changed " << record->name << (record->isUp() ? "true" : "false");
        if (record->isUp())
            emit ifUp(record);
        else
            emit ifDown(record);
    }
    emit rescaned();
}

QString IfManager::verdict(bool yes)
{
    if (yes)
        return QStringLiteral("<font color=\"green\"><b>") + tr("JA") + QStringLiteral("</b></font>");
    return QStringLiteral("<font color=\"red\"><b>") + tr("NEIN") + QStringLiteral("</b></font>");
}

bool IfManager::connectionReport(QString& report, int timeoutMs, NetProbe::Stop stop)
{
    // The stop is set on the probe only for this report and cleared after it, so a later report
    // without a stop is not ended by an old one.
    m_probe->setStop(stop);
    const bool reachedWeb = writeReport(report, timeoutMs, stop);
    m_probe->setStop({});
    return reachedWeb;
}

bool IfManager::writeReport(QString& report, int timeoutMs, const NetProbe::Stop& stop)
{
    const auto wanted = [&stop] { return !stop || !stop(); };
    report = QStringLiteral("<html><b>") + tr("Internet Verbindungsübersicht") + QStringLiteral("</b><br><br>");
    int reached = 0;

    // This check is not guarded by wanted(); the stop that connectionReport set on the probe ends
    // its wait instead.
    const bool named = m_probe->lookUp(m_endpoints.webHost, timeoutMs);
    if (named)
        reached |= ReachedName;
    report += tr("Namensauflösung: ") + verdict(named);

    report += QStringLiteral("<br>") + tr("Internet erreichbar: ");
    const bool internet =
        wanted() && m_probe->connectTcp(m_endpoints.dnsServer, m_endpoints.dnsPort, timeoutMs);
    if (internet)
        reached |= ReachedInternet;
    report += verdict(internet);

    report += QStringLiteral("<br>") + tr("voll funktionsfähig: ");
    // Without the public name server the web host is not tried: the report
    // then only has to tell that the internet is out of reach.
    const bool webHost = (reached & ReachedInternet) && wanted()
                         && m_probe->connectTcp(m_endpoints.webHost, m_endpoints.webPort, timeoutMs);
    if (webHost)
        reached |= ReachedWebHost;
    report += verdict(webHost);

    report += QStringLiteral("<br><br>") + tr("Verbindungsdetails:") + QStringLiteral("<br>");
    defaultRoute(report);

    // reached is a bit set. 1 alone means the name resolved but TCP to the name server failed or
    // was stopped, and 2 alone means the reverse. 0, 3, 6 and 7 get no hint.
    if (reached == ReachedName)
        report += QStringLiteral("<br><br>")
                  + tr("Es scheint, der Internetzugang ist durch <b>firewall und proxy</b> geschützt.");
    else if (reached == ReachedInternet)
        report += QStringLiteral("<br><br>")
                  + tr("Es scheint, der <b>Nameserver (DNS)</b> ist nicht oder falsch konfiguriert.");
    // True exactly when the web host bit (4) is set, since 1|2 is 3; the web host is tried only
    // after the internet check, so such values are 6 or 7.
    return reached > (ReachedName | ReachedInternet);
}

void IfManager::defaultRoute(QString& report)
{
    m_routeInterface = nullptr;
    QVector<NetInterfaces::RouteRow> rows;
    if (!m_platform.readForwardTable(rows)) {
        report += tr("Die Verbindungstabelle wurde nicht gefunden!");
        return;
    }
    qDebug().noquote() << QString::asprintf("\tNumber of entries: %d\n", rows.size());
    bool found = false;
    for (const NetInterfaces::RouteRow& row : rows) {
        // Destination 0 is a default route. Each one is listed, and m_routeInterface ends as the
        // last one's.
        if (row.destination != 0)
            continue;
        found = true;
        report += tr("router: ") + QHostAddress(row.nextHop).toString() + QStringLiteral("<br>");
        // Index 0 means the route file's interface was not found. An interface no rescan has seen
        // also shows as unknown.
        m_routeInterface = row.ifIndex ? recordOfIndex(int(row.ifIndex)) : nullptr;
        report += tr("interface: ")
                  + (m_routeInterface ? m_routeInterface->humanReadableName.toHtmlEscaped() : tr("unbekannt"))
                  + QStringLiteral("<br>");
    }
    if (!found)
        report += tr("Es wurde kein 'default' Eintrag gefunden!");
}
