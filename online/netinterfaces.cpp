/*
 * Builds the interface and IPv4 route tables from kernel text files. readIfTable reads each
 * interface folder's ifindex and type files and maps the type through ifTypeOf. readForwardTable
 * parses the route file by header column names and turns each interface name into an index through
 * the same interface folder. Neither read keeps state between calls.
 */
#include "online/netinterfaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Linux hardware types (include/uapi/linux/if_arp.h).
enum LinuxType {
    LinuxEther = 1,
    LinuxIeee802 = 6,
    LinuxAtm = 19,
    LinuxPpp = 512,
    LinuxRawIp = 519,
    LinuxTunnel = 768,
    LinuxTunnel6 = 769,
    LinuxLoopback = 772,
    LinuxFddi = 774,
    LinuxSit = 776,
    LinuxIpGre = 778,
    LinuxIeee802Tr = 800,
    LinuxIeee80211 = 801,
    LinuxIeee80211Prism = 802,
    LinuxIeee80211Radiotap = 803,
    LinuxIp6Gre = 823,
    LinuxNone = 0xFFFE,
};

// The first line of a small kernel file, trimmed; empty when unreadable.
QString firstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // An unreadable file gives an empty string, whose number conversion fails, so callers treat it
    // as missing.
    return QString::fromLatin1(file.readLine(256)).trimmed();
}

bool parseHex(const QString& text, quint32& value)
{
    bool ok = false;
    value = text.toUInt(&ok, 16);
    // The value must be exactly eight hex digits: "0100A8C0" parses to 0x0100A8C0, which
    // readForwardTable byte-swaps to 0xC0A80001, that is 192.168.0.1.
    return ok && text.size() == 8;
}

} // namespace

NetInterfaces::NetInterfaces()
    : m_interfaceFolder(QStringLiteral("/sys/class/net"))
    , m_procNetFolder(QStringLiteral("/proc/net"))
{
}

NetInterfaces::IfType NetInterfaces::ifTypeOf(int linuxType, bool wireless)
{
    switch (linuxType) {
    case LinuxEther:
        // Wi-Fi devices report the Ethernet type here, so only the wireless flag tells the two
        // apart.
        return wireless ? IfTypeIeee80211 : IfTypeEthernet;
    case LinuxIeee802:
    case LinuxIeee802Tr:
        return IfTypeTokenRing;
    case LinuxFddi:
        return IfTypeFddi;
    case LinuxPpp:
        return IfTypePpp;
    case LinuxAtm:
        return IfTypeAtm;
    case LinuxLoopback:
        return IfTypeLoopback;
    case LinuxIeee80211:
    case LinuxIeee80211Prism:
    case LinuxIeee80211Radiotap:
        return IfTypeIeee80211;
    // Tunnels, and tun devices (VPN clients) without a hardware type.
    case LinuxTunnel:
    case LinuxTunnel6:
    case LinuxSit:
    case LinuxIpGre:
    case LinuxIp6Gre:
    case LinuxNone:
        return IfTypeTunnel;
    // Mobile broadband modems hand over bare IP packets.
    case LinuxRawIp:
        return IfTypeWwanPp;
    default:
        return IfTypeOther;
    }
}

bool NetInterfaces::readIfTable(QVector<IfRow>& rows) const
{
    rows.clear();
    const QDir folder(m_interfaceFolder);
    if (!folder.exists())
        return false;
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& name : names) {
        const QString base = folder.filePath(name) + QLatin1Char('/');
        bool indexOk = false;
        bool typeOk = false;
        const quint32 index = firstLine(base + QStringLiteral("ifindex")).toUInt(&indexOk);
        const int linuxType = firstLine(base + QStringLiteral("type")).toInt(&typeOk);
        // An entry whose ifindex or type file is missing or not a number is skipped and not
        // reported as an error.
        if (!indexOk || !typeOk)
            continue;
        // Either entry marks the interface as wireless.
        const bool wireless = QFileInfo::exists(base + QStringLiteral("wireless"))
                              || QFileInfo::exists(base + QStringLiteral("phy80211"));
        IfRow row;
        row.index = index;
        row.type = ifTypeOf(linuxType, wireless);
        rows.append(row);
    }
    return true;
}

quint32 NetInterfaces::indexOfInterface(const QString& name) const
{
    // Interface names never hold a slash; a table that claims one names none.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")
        || name == QLatin1String("."))
        return 0;
    // A missing ifindex file gives 0, the value RouteRow uses for an unknown interface.
    return firstLine(m_interfaceFolder + QLatin1Char('/') + name + QStringLiteral("/ifindex")).toUInt();
}

bool NetInterfaces::readForwardTable(QVector<RouteRow>& rows) const
{
    rows.clear();
    QFile file(m_procNetFolder + QStringLiteral("/route"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // "Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT"
    const QStringList header = QString::fromLatin1(file.readLine(4096)).simplified().split(QLatin1Char(' '));
    const int ifaceColumn = header.indexOf(QStringLiteral("Iface"));
    const int destinationColumn = header.indexOf(QStringLiteral("Destination"));
    const int gatewayColumn = header.indexOf(QStringLiteral("Gateway"));
    if (ifaceColumn < 0 || destinationColumn < 0 || gatewayColumn < 0)
        return false;
    // One past the highest needed column: a row with fewer fields would index past the list, so it
    // is skipped.
    const int needed = qMax(ifaceColumn, qMax(destinationColumn, gatewayColumn)) + 1;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine(4096)).simplified();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        quint32 destination = 0;
        quint32 gateway = 0;
        // Rows with too few fields, or with a destination or gateway that is not eight hex digits,
        // are dropped silently.
        if (fields.size() < needed || !parseHex(fields.at(destinationColumn), destination)
            || !parseHex(fields.at(gatewayColumn), gateway))
            continue;
        // The kernel prints the address as the 32-bit word that holds it in
        // network byte order.
        RouteRow row;
        row.destination = qFromBigEndian(destination);
        row.nextHop = qFromBigEndian(gateway);
        row.ifIndex = indexOfInterface(fields.at(ifaceColumn));
        rows.append(row);
    }
    // An empty table still counts as read; only a file that cannot be opened or a header without
    // the three columns fails.
    return true;
}
