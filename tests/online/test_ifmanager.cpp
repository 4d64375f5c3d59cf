#include "heldlookup.h"
#include "machinewait.h"
#include "testmain.h"

#include "online/extendednetworkinterface.h"
#include "online/ifmanager.h"
#include "online/netinterfaces.h"
#include "online/netprobe.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace test_ifmanager {

// Verdict markup the report puts after each of its three checks: red NEIN for a failed check,
// green JA for a passed one.
const QString kRed = QStringLiteral("<font color=\"red\"><b>NEIN</b></font>");
const QString kGreen = QStringLiteral("<font color=\"green\"><b>JA</b></font>");
// Hints appended at the very end of the report; the report rows show which verdict combination
// brings each hint.
const QString kFirewallHint =
    QStringLiteral("<br><br>Es scheint, der Internetzugang ist durch <b>firewall und proxy</b> geschützt.");
const QString kDnsHint =
    QStringLiteral("<br><br>Es scheint, der <b>Nameserver (DNS)</b> ist nicht oder falsch konfiguriert.");

// Linux hardware types as /sys/class/net/<if>/type gives them.
enum LinuxType { Ether = 1, Ppp = 512, RawIp = 519, Loopback = 772, Infiniband = 32, TunDevice = 65534 };

// Creates the parent folders first. A failed check here records the failure but returns from this
// helper only, so the calling test goes on.
void writeFile(const QString& path, const QByteArray& text)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), qint64(text.size()));
}

// A computer's kernel tables in a folder of the test: the interface folder
// and the route file, the latter in the kernel's own layout.
class FakeTables
{
public:
    FakeTables() { QVERIFY(m_dir.isValid()); }

    // Each interface gets its own folder with ifindex, type and an operstate of "up", plus an
    // empty wireless folder when asked. The record under test finds its folder by the number in
    // ifindex, as the not-in-table row shows.
    void addInterface(const QString& name, int index, int linuxType, bool wireless = false)
    {
        const QString base = m_dir.path() + QStringLiteral("/net/") + name;
        writeFile(base + QStringLiteral("/ifindex"), QByteArray::number(index) + '\n');
        writeFile(base + QStringLiteral("/type"), QByteArray::number(linuxType) + '\n');
        writeFile(base + QStringLiteral("/operstate"), "up\n");
        if (wireless)
            QVERIFY(QDir().mkpath(base + QStringLiteral("/wireless")));
    }
    // Rows as "iface destination gateway" with the kernel's hex words.
    void writeRoutes(const QStringList& rows)
    {
        QByteArray text = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT"
                          "                                                       \n";
        for (const QString& row : rows) {
            // Each row needs three blank-separated fields; at() is used without a size check.
            const QStringList f = row.split(QLatin1Char(' '));
            text += (f.at(0) + QLatin1Char('\t') + f.at(1) + QLatin1Char('\t') + f.at(2)
                     + QStringLiteral("\t0003\t0\t0\t100\t00000000\t0\t0\t0"
                                      "                                                                               \n"))
                        .toLatin1();
        }
        writeFile(m_dir.path() + QStringLiteral("/proc/route"), text);
    }
    // The returned tables point into the temporary folder, so this FakeTables must outlive them.
    NetInterfaces platform() const
    {
        NetInterfaces tables;
        tables.setInterfaceFolder(m_dir.path() + QStringLiteral("/net"));
        tables.setProcNetFolder(m_dir.path() + QStringLiteral("/proc"));
        return tables;
    }

private:
    QTemporaryDir m_dir;
};

// "index:name:up|down[:ipv4]": an interface as the system describes it.
ExtendedNetworkInterface describe(const QString& spec)
{
    const QStringList f = spec.split(QLatin1Char(':'));
    ExtendedNetworkInterface iface;
    iface.index = f.at(0).toInt();
    iface.name = f.at(1);
    iface.humanReadableName = f.at(1);
    if (f.at(2) == QLatin1String("up"))
        iface.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    if (f.size() > 3) {
        QNetworkAddressEntry v6;
        v6.setIp(QHostAddress(QStringLiteral("fe80::1")));
        QNetworkAddressEntry v4;
        v4.setIp(QHostAddress(f.at(3)));
        iface.addressEntries = {v6, v4};
    }
    return iface;
}

QList<ExtendedNetworkInterface> describeAll(const QStringList& specs)
{
    QList<ExtendedNetworkInterface> list;
    for (const QString& spec : specs)
        list.append(describe(spec));
    return list;
}

// Answers the checks from a table and notes what was asked.
class FakeProbe : public NetProbe
{
public:
    // lookUp answers with lookup, a connection to port 53 answers with dns, and any other
    // connection answers with web. Each call is appended to calls with its host, port and timeout,
    // so tests check both the order of the checks and the timeout passed through.
    FakeProbe(bool lookup, bool dns, bool web, QStringList* calls)
        : m_lookup(lookup), m_dns(dns), m_web(web), m_calls(calls)
    {
    }
    bool lookUp(const QString& host, int timeoutMs) override
    {
        *m_calls << QStringLiteral("lookup %1 %2").arg(host).arg(timeoutMs);
        return m_lookup;
    }
    bool connectTcp(const QString& host, quint16 port, int timeoutMs) override
    {
        *m_calls << QStringLiteral("connect %1:%2 %3").arg(host).arg(port).arg(timeoutMs);
        return port == 53 ? m_dns : m_web;
    }

private:
    bool m_lookup;
    bool m_dns;
    bool m_web;
    // Owned by the test, which must keep the list alive as long as the probe.
    QStringList* m_calls;
};

// The connection attempts of this machine to the loopback port that still
// wait for their answer (SYN_SENT).
int attemptsTo(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    // Without the IPv4 connection table the count is 0, which the connect test takes as nothing
    // waiting, and then skips.
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    // The remote field ends in ":" and the port as four uppercase hex digits, so port 8080 gives
    // ":1F90". The state 02 in the fourth field is SYN_SENT. Any remote address with that port is
    // counted.
    const QByteArray remote = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    int count = 0;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(2).endsWith(remote) && fields.at(3) == "02")
            ++count;
    }
    return count;
}

IfManager::Endpoints fakeEndpoints()
{
    // These endpoints are used with the fake probe, so they are never contacted and only show up
    // in the logged calls.
    IfManager::Endpoints endpoints;
    endpoints.webHost = QStringLiteral("web.test");
    endpoints.webPort = 80;
    endpoints.dnsServer = QStringLiteral("192.0.2.53");
    endpoints.dnsPort = 53;
    return endpoints;
}

} // namespace test_ifmanager

class TestIfManager : public QObject
{
    Q_OBJECT

private slots:
    void decodesKindFromInterfaceTable_data()
    {
        // tableIndex is the ifindex written for if7, while the described interface has index 7.
        // With 8, the record finds no folder and stays MediumUnknown with "UNKNOWN", even though a
        // wireless folder of the same name exists.
        QTest::addColumn<int>("linuxType");
        QTest::addColumn<bool>("wireless");
        QTest::addColumn<bool>("pointToPoint");
        QTest::addColumn<int>("tableIndex");
        QTest::addColumn<int>("medium");
        QTest::addColumn<bool>("tunnel");
        QTest::addColumn<QString>("kind");

        using E = ExtendedNetworkInterface;
        QTest::newRow("wired") << int(test_ifmanager::Ether) << false << false << 7
                               << int(E::MediumWired) << false << "LAN";
        QTest::newRow("wireless") << int(test_ifmanager::Ether) << true << false << 7
                                  << int(E::MediumWireless) << false << "WLAN";
        QTest::newRow("loopback") << int(test_ifmanager::Loopback) << false << false << 7
                                  << int(E::MediumUnknown) << false << "Loopback";
        // A ppp device with the point-to-point flag counts as a tunnel; a tun device with the same
        // flag is also shown as Tunnel, but its tunnel field stays false.
        QTest::newRow("ppp modem") << int(test_ifmanager::Ppp) << false << true << 7
                                   << int(E::MediumPointToPoint) << true << "Tunnel";
        QTest::newRow("vpn tun device") << int(test_ifmanager::TunDevice) << false << true << 7
                                        << int(E::MediumUnknown) << false << "Tunnel";
        QTest::newRow("mobile broadband") << int(test_ifmanager::RawIp) << false << false << 7
                                          << int(E::MediumPointToPoint) << false << "Mobile";
        // An Ethernet type with the point-to-point flag stays wired but is shown as
        // point-to-point.
        QTest::newRow("wired point-to-point link")
            << int(test_ifmanager::Ether) << false << true << 7 << int(E::MediumWired) << false
            << "point-to-point";
        // A hardware type outside the listed ones becomes MediumOther and is shown as Mobile.
        QTest::newRow("other hardware") << int(test_ifmanager::Infiniband) << false << false << 7
                                        << int(E::MediumOther) << false << "Mobile";
        QTest::newRow("interface not in table") << int(test_ifmanager::Ether) << true << false << 8
                                                << int(E::MediumUnknown) << false << "UNKNOWN";
    }
    void decodesKindFromInterfaceTable()
    {
        QFETCH(int, linuxType);
        QFETCH(bool, wireless);
        QFETCH(bool, pointToPoint);
        QFETCH(int, tableIndex);
        test_ifmanager::FakeTables tables;
        // The loopback folder makes the table hold more than one interface, so the match must
        // single out if7 by its index.
        tables.addInterface(QStringLiteral("lo"), 1, test_ifmanager::Loopback);
        tables.addInterface(QStringLiteral("if7"), tableIndex, linuxType, wireless);

        ExtendedNetworkInterface iface
            = test_ifmanager::describe(QStringLiteral("7:if7:up:10.0.0.2"));
        if (pointToPoint)
            iface.flags |= QNetworkInterface::IsPointToPoint;
        iface.decodeIfTable(tables.platform());

        QTEST(int(iface.medium), "medium");
        QTEST(iface.tunnel, "tunnel");
        QTEST(iface.kindText(), "kind");
    }

    void defaultRouteSection_data()
    {
        QTest::addColumn<bool>("tableReadable");
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("routeInterface");

        // lan has a non-zero destination and is never a default route; the two defaults differ in
        // interface and gateway.
        const QString lan = QStringLiteral("eth0 0001A8C0 00000000");
        const QString wiredDefault = QStringLiteral("eth0 00000000 0101A8C0");
        const QString wirelessDefault = QStringLiteral("wlan0 00000000 FE00000A");
        QTest::newRow("table unreadable") << false << QStringList() << true
                                          << "Die Verbindungstabelle wurde nicht gefunden!" << "";
        QTest::newRow("no routes at all") << true << QStringList() << true
                                          << "Es wurde kein 'default' Eintrag gefunden!" << "";
        QTest::newRow("no default route") << true << QStringList{lan} << true
                                          << "Es wurde kein 'default' Eintrag gefunden!" << "";
        QTest::newRow("default route over wire")
            << true << QStringList{lan, wiredDefault} << true << "router: 192.168.1.1<br>interface: eth0<br>"
            << "eth0";
        // Both default routes are reported in table order, and the route interface is the last one
        // found, wlan0.
        QTest::newRow("two default routes")
            << true << QStringList{wiredDefault, lan, wirelessDefault} << true
            << "router: 192.168.1.1<br>interface: eth0<br>router: 10.0.0.254<br>interface: wlan0<br>"
            << "wlan0";
        // usb0 has no record from the scan, so the section says unbekannt and no route interface
        // is kept.
        QTest::newRow("route over interface the scan did not see")
            << true << QStringList{QStringLiteral("usb0 00000000 0100A8C0")} << true
            << "router: 192.168.0.1<br>interface: unbekannt<br>" << "";
        // Without a rescan there are no records at all, so even eth0 shows as unbekannt.
        QTest::newRow("report before the first scan") << true << QStringList{wiredDefault} << false
                                                      << "router: 192.168.1.1<br>interface: unbekannt<br>"
                                                      << "";
    }
    void defaultRouteSection()
    {
        QFETCH(bool, tableReadable);
        QFETCH(QStringList, routes);
        QFETCH(bool, scanned);
        test_ifmanager::FakeTables tables;
        tables.addInterface(QStringLiteral("eth0"), 2, test_ifmanager::Ether);
        tables.addInterface(QStringLiteral("wlan0"), 3, test_ifmanager::Ether, true);
        // Without writeRoutes() no route file exists, which gives the "not found" text.
        if (tableReadable)
            tables.writeRoutes(routes);

        IfManager manager;
        manager.setPlatform(tables.platform());
        manager.setInterfaceSource([] {
            return test_ifmanager::describeAll(
                { QStringLiteral("2:eth0:up:192.168.1.5"), QStringLiteral("3:wlan0:up:10.0.0.7") });
        });
        if (scanned)
            manager.rescan();

        // The prefix must survive, because defaultRoute() appends its section to what the report
        // already holds.
        QString report = QStringLiteral("before:");
        manager.defaultRoute(report);
        QFETCH(QString, section);
        QCOMPARE(report, QStringLiteral("before:") + section);
        QFETCH(QString, routeInterface);
        // A null routeInterface() compares as an empty name here.
        QCOMPARE(manager.routeInterface() ? manager.routeInterface()->name : QString(), routeInterface);
    }

    // Every combination of the three checks with its verdicts, hint and
    // result; the web host is tried only when the internet was reached.
    void reportForReachability_data()
    {
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<bool>("dns");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QStringList>("verdicts");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("webTried");

        const QString g = test_ifmanager::kGreen;
        const QString r = test_ifmanager::kRed;
        QTest::newRow("no network at all") << false << false << false << QStringList{r, r, r} << "" << false << false;
        // The lookup works but port 53 is closed: both later verdicts fail, the firewall hint
        // follows, and the web host is not tried.
        QTest::newRow("port 53 blocked") << true << false << true << QStringList { g, r, r }
                                         << test_ifmanager::kFirewallHint << false << false;
        // The lookup fails while the name server answers and the web host does not, which brings
        // the DNS hint.
        QTest::newRow("name server misconfigured")
            << false << true << false << QStringList { r, g, r } << test_ifmanager::kDnsHint
            << false << true;
        // A failed lookup alone does not decide the result: with the name server and the web host
        // reachable, the result is true and no hint is given. In every row the result equals the
        // third verdict.
        QTest::newRow("lookup fails, host reachable") << false << true << true << QStringList{r, g, g} << "" << true << true;
        QTest::newRow("web host down") << true << true << false << QStringList{g, g, r} << "" << false << true;
        QTest::newRow("everything reachable") << true << true << true << QStringList{g, g, g} << "" << true << true;
    }
    void reportForReachability()
    {
        QFETCH(bool, lookup);
        QFETCH(bool, dns);
        QFETCH(bool, web);
        QFETCH(QStringList, verdicts);
        QFETCH(QString, hint);
        QFETCH(bool, webTried);
        test_ifmanager::FakeTables tables;
        tables.addInterface(QStringLiteral("eth0"), 2, test_ifmanager::Ether);
        tables.writeRoutes({QStringLiteral("eth0 00000000 0101A8C0")});

        IfManager manager;
        QStringList calls;
        manager.setProbe(std::make_unique<test_ifmanager::FakeProbe>(lookup, dns, web, &calls));
        manager.setEndpoints(test_ifmanager::fakeEndpoints());
        manager.setPlatform(tables.platform());
        manager.setInterfaceSource([] {
            return test_ifmanager::describeAll({ QStringLiteral("2:eth0:up:192.168.1.5") });
        });
        manager.rescan();

        // The old text must vanish, because connectionReport() writes the whole report, starting
        // at <html>.
        QString report = QStringLiteral("older text");
        const bool reached = manager.connectionReport(report, 1234);

        const QStringList& v = verdicts;
        QCOMPARE(report, QStringLiteral("<html><b>Internet Verbindungsübersicht</b><br><br>Namensauflösung: ")
                             + v.at(0) + QStringLiteral("<br>Internet erreichbar: ") + v.at(1)
                             + QStringLiteral("<br>voll funktionsfähig: ") + v.at(2)
                             + QStringLiteral("<br><br>Verbindungsdetails:<br>"
                                              "router: 192.168.1.1<br>interface: eth0<br>")
                             + hint);
        QTEST(reached, "result");
        // The same timeout, 1234 ms, is passed to every check. The checks run in the order lookup,
        // name-server connection, web connection, and the last one only follows a reached name
        // server.
        QStringList expectedCalls = {QStringLiteral("lookup web.test 1234"),
                                     QStringLiteral("connect 192.0.2.53:53 1234")};
        if (webTried)
            expectedCalls << QStringLiteral("connect web.test:80 1234");
        QCOMPARE(calls, expectedCalls);
    }

    // Once nobody waits for the report (Cancel, Quit), it starts no
    // further check: no connection after the user's Cancel.
    void stoppedReportStartsNoFurtherCheck_data()
    {
        // The stop callback turns true once this many checks have been logged: right after the
        // lookup in the first row, after the name-server connection in the second.
        QTest::addColumn<int>("checksBeforeStop");
        QTest::newRow("stopped during the lookup") << 1;
        QTest::newRow("stopped during the first connection") << 2;
    }
    void stoppedReportStartsNoFurtherCheck()
    {
        QFETCH(int, checksBeforeStop);
        test_ifmanager::FakeTables tables;
        tables.addInterface(QStringLiteral("eth0"), 2, test_ifmanager::Ether);
        tables.writeRoutes({QStringLiteral("eth0 00000000 0101A8C0")});
        IfManager manager;
        QStringList calls;
        manager.setProbe(std::make_unique<test_ifmanager::FakeProbe>(true, true, true, &calls));
        manager.setEndpoints(test_ifmanager::fakeEndpoints());
        manager.setPlatform(tables.platform());

        QString report;
        // The report must return false and log exactly checksBeforeStop calls, so no check starts
        // after the callback has said stop. No interface source is given here.
        QVERIFY(!manager.connectionReport(report, 1234, [&calls, checksBeforeStop] {
            return calls.size() >= checksBeforeStop;
        }));
        QCOMPARE(calls.size(), checksBeforeStop);
        QVERIFY(calls.first().startsWith(QStringLiteral("lookup ")));
    }

    // The real checks against servers of the test on the loopback address;
    // an empty host name fails to resolve without asking any name server.
    void reportAgainstLoopbackServers_data()
    {
        QTest::addColumn<QString>("webHost");
        QTest::addColumn<bool>("dnsListening");
        QTest::addColumn<QStringList>("verdicts");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("webContacted");

        QTest::newRow("everything reachable")
            << "127.0.0.1" << true
            << QStringList { test_ifmanager::kGreen, test_ifmanager::kGreen,
                             test_ifmanager::kGreen }
            << "" << true << true;
        // The name-server port is the closed listener's, so that connection fails and the web host
        // is never reached.
        QTest::newRow("port 53 closed")
            << "127.0.0.1" << false
            << QStringList { test_ifmanager::kGreen, test_ifmanager::kRed, test_ifmanager::kRed }
            << test_ifmanager::kFirewallHint << false << false;
        // With an empty web host the lookup fails, while the name-server connection succeeds; the
        // web host is not contacted, and the DNS hint follows.
        QTest::newRow("name not resolvable")
            << "" << true
            << QStringList { test_ifmanager::kRed, test_ifmanager::kGreen, test_ifmanager::kRed }
            << test_ifmanager::kDnsHint << false << false;
    }
    void reportAgainstLoopbackServers()
    {
        QFETCH(QString, webHost);
        QFETCH(bool, dnsListening);
        QFETCH(QStringList, verdicts);
        QFETCH(QString, hint);
        QFETCH(bool, webContacted);
        QTcpServer web;
        QVERIFY(web.listen(QHostAddress::LocalHost));
        QTcpServer dns;
        // Listening first reserves a free port. Closing it leaves that port without a listener for
        // the row that wants the name server unreachable.
        QVERIFY(dns.listen(QHostAddress::LocalHost));
        const quint16 dnsPort = dns.serverPort();
        if (!dnsListening)
            dns.close();
        test_ifmanager::FakeTables tables;
        // An empty route file makes the details read "kein 'default' Eintrag" in every row.
        tables.writeRoutes({});

        IfManager manager;
        IfManager::Endpoints endpoints;
        endpoints.webHost = webHost;
        endpoints.webPort = web.serverPort();
        endpoints.dnsServer = QStringLiteral("127.0.0.1");
        endpoints.dnsPort = dnsPort;
        manager.setEndpoints(endpoints);
        manager.setPlatform(tables.platform());

        QString report;
        const bool reached = manager.connectionReport(report, 5000);

        // Compared from the first verdict on, past the report's heading.
        QCOMPARE(report.mid(report.indexOf(QStringLiteral("Namensauflösung: "))),
                 QStringLiteral("Namensauflösung: ") + verdicts.at(0) + QStringLiteral("<br>Internet erreichbar: ")
                     + verdicts.at(1) + QStringLiteral("<br>voll funktionsfähig: ") + verdicts.at(2)
                     + QStringLiteral("<br><br>Verbindungsdetails:<br>Es wurde kein 'default' Eintrag gefunden!")
                     + hint);
        QTEST(reached, "result");
        // The listeners only queue connections, so QTRY waits for the probe's connection to show
        // up as pending. Where the web host must not be contacted, a wait of zero must find none.
        if (dnsListening)
            QTRY_VERIFY(dns.hasPendingConnections());
        if (webContacted)
            QTRY_VERIFY(web.hasPendingConnections());
        else
            QVERIFY(!web.waitForNewConnection(0) && !web.hasPendingConnections());
    }

    // Scans compare with the records and signal what changed; records are
    // kept when their interface disappears.
    void rescanSignalsChanges_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("records");

        const QString ethUp = QStringLiteral("2:eth0:up:192.168.1.5");
        const QString wlanDown = QStringLiteral("3:wlan0:down");
        const QStringList both = {QStringLiteral("eth0"), QStringLiteral("wlan0")};
        // A first scan signals newIface for every interface before ifUp for those that are up, and
        // rescaned comes last.
        QTest::newRow("first scan") << QStringList() << QStringList{ethUp, wlanDown}
                                    << QStringList{"newIface eth0", "newIface wlan0", "ifUp eth0", "rescaned"}
                                    << both;
        QTest::newRow("nothing changed") << QStringList{ethUp, wlanDown} << QStringList{ethUp, wlanDown}
                                         << QStringList{"rescaned"} << both;
        // Going down and losing the only address both count as ifDown.
        QTest::newRow("goes down") << QStringList{ethUp} << QStringList{"2:eth0:down:192.168.1.5"}
                                   << QStringList{"ifDown eth0", "rescaned"} << QStringList{"eth0"};
        QTest::newRow("loses its address") << QStringList{ethUp} << QStringList{"2:eth0:up"}
                                           << QStringList{"ifDown eth0", "rescaned"} << QStringList{"eth0"};
        QTest::newRow("comes up") << QStringList{ethUp, wlanDown}
                                  << QStringList{ethUp, "3:wlan0:up:10.0.0.7"}
                                  << QStringList{"ifUp wlan0", "rescaned"} << both;
        // A changed address on an interface that is up signals ifUp again.
        QTest::newRow("address changed") << QStringList{ethUp} << QStringList{"2:eth0:up:192.168.1.6"}
                                         << QStringList{"ifUp eth0", "rescaned"} << QStringList{"eth0"};
        // A vanished interface signals nothing, and its record stays in interfaces().
        QTest::newRow("disappears") << QStringList{ethUp, wlanDown} << QStringList{wlanDown}
                                    << QStringList{"rescaned"} << both;
        QTest::newRow("new interface that is up") << QStringList{ethUp}
                                                  << QStringList{ethUp, "4:usb0:up:172.20.10.2"}
                                                  << QStringList{"newIface usb0", "ifUp usb0", "rescaned"}
                                                  << QStringList{"eth0", "usb0"};
    }
    void rescanSignalsChanges()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        test_ifmanager::FakeTables tables;
        // current is captured by reference, so switching it to after makes the second rescan see
        // the new list.
        QStringList current = before;
        IfManager manager;
        manager.setPlatform(tables.platform());
        manager.setInterfaceSource([&current] { return test_ifmanager::describeAll(current); });
        // The first scan runs before the signals are connected, so only the changes of the second
        // scan are recorded.
        manager.rescan();

        QStringList events;
        // note() builds one handler per signal; each handler logs the signal's name and the
        // interface's name.
        const auto note = [&events](const char* what) {
            return [&events, what](const ExtendedNetworkInterface* iface) {
                events << QString::fromLatin1(what) + QLatin1Char(' ') + iface->name;
            };
        };
        connect(&manager, &IfManager::newIface, this, note("newIface"));
        connect(&manager, &IfManager::ifUp, this, note("ifUp"));
        connect(&manager, &IfManager::ifDown, this, note("ifDown"));
        connect(&manager, &IfManager::rescaned, this, [&events] { events << QStringLiteral("rescaned"); });
        current = after;
        manager.rescan();

        QTEST(events, "events");
        QStringList records;
        for (const ExtendedNetworkInterface* record : manager.interfaces())
            records << record->name;
        QTEST(records, "records");
    }

    // The report's Cancel during a connection attempt ends it at once, its
    // socket with it: the attempt looks at the Cancel while it waits. It
    // hangs at a listener whose queue is full (the system drops further
    // connection requests); attempts to it made before the probe's still
    // wait when the probe has returned.
    void stoppedConnectEndsAtOnce()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), size) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0);
        // A backlog of 0 lets the listener's queue fill after very few connection requests.
        QVERIFY(::listen(listener, 0) == 0);
        const quint16 port = ntohs(address.sin_port);
        std::vector<int> fillers;
        const auto closeAll = qScopeGuard([&fillers, listener] {
            for (const int filler : fillers)
                ::close(filler);
            ::close(listener);
        });
        // Three non-blocking connects fill the queue. Requests the system then drops stay in
        // SYN_SENT, and they are counted into waiting.
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
            fillers.push_back(filler);
        }
        const int waiting = test_ifmanager::attemptsTo(port);
        if (waiting == 0)
            QSKIP("the system takes every connection request here");

        // Kept in a shared_ptr so that a thread left running after the test still finds valid
        // flags.
        struct Shared
        {
            std::atomic<bool> cancelled { false };
            std::atomic<bool> stopSeen { false };  // the attempt asked after the Cancel
            std::atomic<bool> returned { false };
        };
        auto shared = std::make_shared<Shared>();
        std::thread report([shared, port] {
            NetProbe probe;
            // The callback says stop only once cancelled is set, and it records that it was asked
            // after that point.
            probe.setStop([shared] {
                if (!shared->cancelled)
                    return false;
                shared->stopSeen = true;
                return true;
            });
            // The timeout is ten machine waits, far beyond the time the test allows for the
            // return, so only the Cancel can end the attempt in time.
            probe.connectTcp(QStringLiteral("127.0.0.1"), port, 10 * testsupport::machineWaitMs);
            shared->returned = true;
        });
        // A thread that has not returned is detached, because destroying a joinable std::thread
        // ends the program. This guard is destroyed before closeAll, so the thread is joined
        // before the sockets are closed.
        const auto joined = qScopeGuard([&report, shared] {
            if (shared->returned)
                report.join();
            else
                report.detach();
        });
        // One more SYN_SENT entry than before is the probe's own attempt.
        QTRY_VERIFY_WITH_TIMEOUT(test_ifmanager::attemptsTo(port) > waiting, testsupport::machineWaitMs);
        shared->cancelled = true;
        QTRY_VERIFY_WITH_TIMEOUT(shared->returned, testsupport::machineWaitMs);
        QVERIFY2(shared->stopSeen, "the attempt ended without looking at the Cancel");
        // Back to the earlier count: the probe's socket went away with the attempt.
        QCOMPARE(test_ifmanager::attemptsTo(port), waiting);
    }

    // Reports cancelled while a name server keeps silent leave at most one
    // lookup running; a later report of the same name takes its answer.
    void cancelledReportsLeaveOneLookup()
    {
        heldlookup::hold();
        // The guard releases the held name on every way out of the test, failures included.
        const auto release = qScopeGuard([] { heldlookup::release(); });
        const QString held = QString::fromLatin1(heldlookup::name);
        // Fifty reports in a row, each cancelled on its third stop check once a lookup is held.
        for (int report = 0; report < 50; ++report) {
            NetProbe probe;
            int asked = 0;
            // Cancelled once the lookup has been waited for a step.
            probe.setStop([&asked] { return ++asked > 2 && heldlookup::held() > 0; });
            QVERIFY(!probe.lookUp(held, 10 * testsupport::machineWaitMs));
        }
        // The fifty reports started a single lookup between them, and at most one is still held.
        QCOMPARE(heldlookup::started(), 1);
        QVERIFY(heldlookup::held() <= 1);

        std::atomic<bool> found { false };
        std::atomic<int> asked { 0 };
        // This report's stop never says stop, since asked is at least 1 after the increment; it
        // only counts how often it is asked.
        std::thread later([&found, &asked, held] {
            NetProbe probe;
            // Asked again only once it waits for the running lookup.
            probe.setStop([&asked] { return ++asked < 0; });
            found = probe.lookUp(held, testsupport::machineWaitMs);
        });
        // Two asks mean the report is waiting on the held lookup; only then is the lookup let go.
        QTRY_VERIFY_WITH_TIMEOUT(asked >= 2, testsupport::machineWaitMs);
        heldlookup::release();
        later.join();
        QVERIFY(found);
        // Still one started lookup: the later report took the answer of the running one instead of
        // starting its own.
        QCOMPARE(heldlookup::started(), 1);
    }

    // The watcher scans on its own, first one interval after it was made.
    void scansOnItsTimer()
    {
        test_ifmanager::FakeTables tables;
        tables.addInterface(QStringLiteral("eth0"), 2, test_ifmanager::Ether);
        IfManager manager;
        manager.setPlatform(tables.platform());
        manager.setInterfaceSource([] {
            return test_ifmanager::describeAll({ QStringLiteral("2:eth0:up:192.168.1.5") });
        });
        // Construction alone scans nothing.
        QVERIFY(manager.interfaces().isEmpty());
        QStringList seen;
        connect(&manager, &IfManager::newIface, this,
                [&seen](const ExtendedNetworkInterface* iface) { seen << iface->kindText(); });
        // With a 10 ms interval the timer's first scan reports eth0, and its Ether folder makes
        // the kind LAN.
        manager.setScanInterval(10);
        QTRY_COMPARE(seen, QStringList{QStringLiteral("LAN")});
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestIfManager>(argc, argv); }
#include "test_ifmanager.moc"
