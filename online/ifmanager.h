#pragma once
// Network diagnosis: the connection report that tells the user whether the
// computer's internet connection is at fault when the results service cannot
// be reached, and a watcher of the network interfaces that signals
// interfaces that appear, come up or go down.

#include "online/extendednetworkinterface.h"
#include "online/netinterfaces.h"
#include "online/netprobe.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class IfManager : public QObject
{
    Q_OBJECT

public:
    // The outside ends of the checks.
    struct Endpoints
    {
        QString webHost;
        quint16 webPort = 80;
        QString dnsServer;
        quint16 dnsPort = 53;
    };
    static Endpoints defaultEndpoints();

    // The interfaces as the system describes them now.
    using InterfaceSource = std::function<QList<ExtendedNetworkInterface>()>;

    static constexpr int ScanIntervalMs = 5000;

    // Starts the watcher; the first scan follows one interval later.
    IfManager();
    ~IfManager() override;

    // Replaces report with the connection report (HTML) and returns true when
    // the web host answered. Each of the three checks waits at most timeoutMs;
    // once stop says so no further check starts and the one waiting ends.
    bool connectionReport(QString& report, int timeoutMs, NetProbe::Stop stop = {});
    // Appends the default routes with their interfaces.
    void defaultRoute(QString& report);

    // The interface of the last default route the report found; null when
    // there was none or the last scan did not know it.
    const ExtendedNetworkInterface* routeInterface() const { return m_routeInterface; }
    // Every interface seen so far, in the order first seen.
    QList<const ExtendedNetworkInterface*> interfaces() const;

    void setEndpoints(const Endpoints& endpoints) { m_endpoints = endpoints; }
    void setProbe(std::unique_ptr<NetProbe> probe);
    void setPlatform(const NetInterfaces& platform) { m_platform = platform; }
    void setInterfaceSource(InterfaceSource source) { m_source = std::move(source); }
    void setScanInterval(int ms) { m_timer.setInterval(ms); }

signals:
    void ifUp(const ExtendedNetworkInterface* iface);
    void ifDown(const ExtendedNetworkInterface* iface);
    void newIface(const ExtendedNetworkInterface* iface);
    void rescaned();

public slots:
    void rescan();

private:
    bool writeReport(QString& report, int timeoutMs, const NetProbe::Stop& stop);
    enum Reached { ReachedName = 1, ReachedInternet = 2, ReachedWebHost = 4 };

    ExtendedNetworkInterface* recordOfIndex(int index) const;
    // A green "JA" or a red "NEIN".
    static QString verdict(bool yes);

    QTimer m_timer;
    std::vector<std::unique_ptr<ExtendedNetworkInterface>> m_interfaces;
    ExtendedNetworkInterface* m_routeInterface = nullptr;
    Endpoints m_endpoints;
    std::unique_ptr<NetProbe> m_probe;
    NetInterfaces m_platform;
    InterfaceSource m_source;
};
