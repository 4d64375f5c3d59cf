/*
 * Copies a QNetworkInterface's data and adds a kind taken from the platform's interface table.
 * decodeIfTable finds this interface's row, sets the medium or the kind from the row's type, and
 * leaves the rest to computeKind, which weighs the tunnel mark and the interface flags before the
 * medium. kindText turns the kind into a label. update copies the toolkit data of a newer reading
 * but keeps medium, kind and tunnel.
 */
#include "online/extendednetworkinterface.h"

#include "online/netinterfaces.h"

#include <QDebug>
#include <QVector>

ExtendedNetworkInterface::ExtendedNetworkInterface(const QNetworkInterface& from)
    : index(from.index())
    , name(from.name())
    , humanReadableName(from.humanReadableName())
    , flags(from.flags())
    , addressEntries(from.addressEntries())
{
}

bool ExtendedNetworkInterface::hasIPv4() const
{
    return !firstIPv4().isNull();
}

bool ExtendedNetworkInterface::isUp() const
{
    // An interface counts as up only when it is up, running and holds an IPv4 address, so one with
    // only IPv6 addresses counts as down.
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
           && hasIPv4();
}

QHostAddress ExtendedNetworkInterface::firstIPv4() const
{
    for (const QNetworkAddressEntry& entry : addressEntries)
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip();
    return QHostAddress();
}

void ExtendedNetworkInterface::update(const ExtendedNetworkInterface& newer)
{
    index = newer.index;
    name = newer.name;
    humanReadableName = newer.humanReadableName;
    flags = newer.flags;
    addressEntries = newer.addressEntries;
}

void ExtendedNetworkInterface::decodeIfTable(const NetInterfaces& platform)
{
    // Reset first, so a missing table or row leaves KindNone instead of an earlier kind.
    kind = KindNone;
    QVector<NetInterfaces::IfRow> rows;
    if (!platform.readIfTable(rows) || rows.isEmpty())
        return;
    const NetInterfaces::IfRow* found = nullptr;
    for (const NetInterfaces::IfRow& row : rows) {
        // Only the low 16 bits of the row's index are compared, so a row index of 0x10005 matches
        // interface 5.
        if ((row.index & 0xFFFFu) == quint32(index)) {
            found = &row;
            break;
        }
    }
    if (!found)
        return;
    switch (found->type) {
    case NetInterfaces::IfTypeEthernet:
    case NetInterfaces::IfTypeTokenRing:
    case NetInterfaces::IfTypeFddi:
        medium = MediumWired;
        break;
    case NetInterfaces::IfTypePpp:
    case NetInterfaces::IfTypeAtm:
        medium = MediumPointToPoint;
        // PPP and ATM are marked as tunnels, and computeKind ranks that mark above every other
        // test.
        tunnel = true;
        break;
    case NetInterfaces::IfTypeLoopback:
        // Loopback and tunnel types set the kind directly and so skip computeKind.
        kind = KindLoopback;
        break;
    case NetInterfaces::IfTypeIeee80211:
        medium = MediumWireless;
        break;
    case NetInterfaces::IfTypeTunnel:
        kind = KindTunnel;
        break;
    case NetInterfaces::IfTypeIeee80216:
        medium = MediumWirelessMetro;
        break;
    case NetInterfaces::IfTypeWwanPp:
        medium = MediumPointToPoint;
        break;
    case NetInterfaces::IfTypeWwanPp2:
        medium = MediumMobile;
        break;
    default:
        medium = MediumOther;
        break;
    }
    if (kind == KindNone)
        computeKind();
    qDebug() << "IFTYPE to decod:" << name << int(found->type) << int(kind);
}

void ExtendedNetworkInterface::computeKind()
{
    // The order matters: an interface that is both point-to-point and wireless ends as
    // point-to-point. Every medium other than wired, wireless and unknown counts as mobile.
    if (tunnel)
        kind = KindTunnel;
    else if (flags.testFlag(QNetworkInterface::IsPointToPoint))
        kind = KindPointToPoint;
    else if (flags.testFlag(QNetworkInterface::IsLoopBack))
        kind = KindLoopback;
    else if (medium == MediumWired)
        kind = KindLan;
    else if (medium == MediumWireless)
        kind = KindWlan;
    else if (medium == MediumUnknown)
        kind = KindNone;
    else
        kind = KindMobile;
}

QString ExtendedNetworkInterface::kindText() const
{
    switch (kind) {
    case KindLoopback: return QStringLiteral("Loopback");
    case KindLan: return QStringLiteral("LAN");
    case KindWlan: return QStringLiteral("WLAN");
    case KindMobile: return QStringLiteral("Mobile");
    case KindPointToPoint: return QStringLiteral("point-to-point");
    case KindTunnel: return QStringLiteral("Tunnel");
    default: return QStringLiteral("UNKNOWN");
    }
}
