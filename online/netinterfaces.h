#pragma once
// The interface table and the IPv4 forwarding table of the computer, read
// from the kernel's files: the kind of every network interface from
// /sys/class/net and the IPv4 routes from /proc/net/route. Both folders can
// be pointed elsewhere, so a test can give a table of its own.

#include <QString>
#include <QVector>
#include <QtGlobal>

class NetInterfaces
{
public:
    // Interface types as the IANA numbers them; the diagnosis decodes these.
    enum IfType {
        IfTypeOther = 1,
        IfTypeEthernet = 6,
        IfTypeTokenRing = 9,
        IfTypeFddi = 15,
        IfTypePpp = 23,
        IfTypeLoopback = 24,
        IfTypeAtm = 37,
        IfTypeIeee80211 = 71,
        IfTypeTunnel = 131,
        IfTypeIeee80216 = 237,
        IfTypeWwanPp = 243,
        IfTypeWwanPp2 = 244,
    };

    struct IfRow
    {
        quint32 index = 0;
        IfType type = IfTypeOther;
    };

    // Addresses in host byte order.
    struct RouteRow
    {
        quint32 destination = 0;
        quint32 nextHop = 0;
        // 0 when the route's interface is not in the interface folder.
        quint32 ifIndex = 0;
    };

    NetInterfaces();

    // The folder with one subfolder per interface (normally /sys/class/net).
    void setInterfaceFolder(const QString& folder) { m_interfaceFolder = folder; }
    QString interfaceFolder() const { return m_interfaceFolder; }
    // The folder holding the "route" file (normally /proc/net).
    void setProcNetFolder(const QString& folder) { m_procNetFolder = folder; }
    QString procNetFolder() const { return m_procNetFolder; }

    // One row per interface, unsorted; false when the folder cannot be read.
    bool readIfTable(QVector<IfRow>& rows) const;
    // One row per IPv4 route; false when the route file cannot be read or is
    // not in the kernel's format.
    bool readForwardTable(QVector<RouteRow>& rows) const;

    // The IANA type for a Linux hardware type (ARPHRD_*); a wireless
    // Ethernet-framed device is IEEE 802.11.
    static IfType ifTypeOf(int linuxType, bool wireless);

private:
    quint32 indexOfInterface(const QString& name) const;

    QString m_interfaceFolder;
    QString m_procNetFolder;
};
