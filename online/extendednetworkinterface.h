#pragma once
// One network interface as the diagnosis keeps it: the toolkit's description
// (index, names, flags, addresses) completed with the medium and kind that
// the computer's interface table gives. The description is held as plain
// fields, so a test can describe interfaces the machine does not have.

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <QString>

class NetInterfaces;

class ExtendedNetworkInterface
{
public:
    enum Medium {
        MediumUnknown = 0,
        MediumWired = 1,
        MediumWireless = 2,
        MediumPointToPoint = 3,
        MediumMobile = 4,
        MediumOther = 6,
        MediumWirelessMetro = 8,
    };
    enum Kind {
        KindNone = 0,
        KindLoopback = 1,
        KindLan = 2,
        KindWlan = 3,
        KindMobile = 4,
        KindPointToPoint = 5,
        KindTunnel = 6,
    };

    ExtendedNetworkInterface() = default;
    // Copies the description; medium, tunnel and kind stay cleared.
    explicit ExtendedNetworkInterface(const QNetworkInterface& from);

    bool hasIPv4() const;
    // Up and running, with an IPv4 address.
    bool isUp() const;
    // A null address when there is no IPv4 address.
    QHostAddress firstIPv4() const;

    // Takes over a newer description of the same interface.
    void update(const ExtendedNetworkInterface& newer);
    // Sets medium, tunnel and kind from the interface table; without a row
    // for this interface they stay cleared.
    void decodeIfTable(const NetInterfaces& platform);
    void computeKind();
    // "Loopback", "LAN", "WLAN", "Mobile", "point-to-point", "Tunnel" or
    // "UNKNOWN".
    QString kindText() const;

    // The description.
    int index = 0;
    QString name;
    QString humanReadableName;
    QNetworkInterface::InterfaceFlags flags;
    QList<QNetworkAddressEntry> addressEntries;

    // From the interface table.
    Medium medium = MediumUnknown;
    bool tunnel = false;
    Kind kind = KindNone;
};
