// The start window and the two hub windows: buttons, the modal
// sub-windows of the document area, leaving a hub and the help anchors.

#include "testmain.h"

#include "widgets/helpviewer.h"
#include "app/teskclubdatawindow.h"
#include "app/teskmasterdatawindow.h"
#include "app/teskstartwindow.h"
#include "competition/teskdb.h"
#include "dialoganswerer.h"

#include <QButtonGroup>
#include <QDir>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <memory>

using testsupport::DialogAnswerer;

namespace {

// Stands in for the main window: receives the hubs' and the start window's
// requests.
class Receiver : public QWidget
{
    Q_OBJECT
public:
    // Each setMainWindow call appends its page number in call order, and each openStartWindow call
    // adds one, so the tests can compare the exact sequence and count of requests made through
    // this receiver.
    QList<int> requested;
    int startRequests = 0;
public slots:
    void setMainWindow(int which) { requested << which; }
    void openStartWindow() { ++startRequests; }
};

// An administration dialog as the hubs will run it.
class AdminDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
};

// findChildren searches all descendants, not only direct children, and the text must match
// exactly, embedded newlines included; when no button matches it returns nullptr, so callers that
// click the result directly crash if a label changes.
QPushButton* buttonWithText(QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

class HubsTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests: init forgets what it has seen, and cleanup fails any test that queued
    // an answer for a message box that never appeared.
    DialogAnswerer m_answerer;

private slots:
    // Without this, closing the hub's last visible window, as the openChild test does, could end
    // the application in the middle of the run.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() { m_answerer.clearSeen(); }
    void cleanup() { QCOMPARE(m_answerer.pending(), 0); }

    void startWindowButtonsSelectPages()
    {
        Receiver receiver;
        auto* start = new TeskStartWindow(&receiver);
        QCOMPARE(start->buttonGroup()->buttons().size(), 3);
        buttonWithText(start, QStringLiteral("Vereinsdaten"))->click();
        buttonWithText(start, QStringLiteral("Stammdaten"))->click();
        buttonWithText(start, QStringLiteral("Durchführung"))->click();
        // The three clicks map to pages 1, 2 and 4 in the order they were made, so a reordered
        // mapping fails here.
        QCOMPARE(receiver.requested, QList<int>({1, 2, 4}));
        QVERIFY(buttonWithText(start, QStringLiteral("Quit")));
        QCOMPARE(TeskStartWindow::startPicture().size(), QSize(160, 160));
    }

    void masterDataHubHasItsButtons()
    {
        Receiver receiver;
        TeskMasterDataWindow hub(&receiver, nullptr);
        QStringList texts;
        for (QPushButton* button : hub.buttonPanel()->findChildren<QPushButton*>())
            texts << button->text();
        // findChildren lists the buttons in the order they were added to the panel, so this also
        // fixes their order.
        QCOMPARE(texts, QStringList({QStringLiteral("Vereinsdaten"),
                                     QStringLiteral("Spielklassen\nVerbände\nNationen"),
                                     QStringLiteral("Spielstätten"), QStringLiteral("Karten-Ursachen"),
                                     QStringLiteral("Rangpunkte-\nSysteme"),
                                     QStringLiteral("Turnier-Systeme\nLiga-Systeme"),
                                     QStringLiteral("Wettbewerbe")}));
        // Without a database each button says that there is nothing to
        // administer.
        for (const QString& text : qAsConst(texts)) {
            m_answerer.answer(QMessageBox::Ok);
            buttonWithText(hub.buttonPanel(), text)->click();
            QVERIFY(m_answerer.lastText().contains(QStringLiteral("keine Datenbank geöffnet")));
            // The message names the button with its line breaks as spaces, so
            // "Rangpunkte-\nSysteme" must appear as "Rangpunkte- Systeme".
            QVERIFY(m_answerer.lastText().contains(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        }
    }

    void masterDataButtonsRunTheirAdministrations_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("clubs") << "Vereinsdaten" << "TeskClubDataAdmin";
        QTest::newRow("leagues") << "Spielklassen\nVerbände\nNationen" << "TeskNationFederationAdmin";
        QTest::newRow("venues") << "Spielstätten" << "TeskLocationAdmin";
        QTest::newRow("card reasons") << "Karten-Ursachen" << "TeskCardReasonAdmin";
        QTest::newRow("ranking points") << "Rangpunkte-\nSysteme" << "TeskRankingPointsAdmin";
        QTest::newRow("templates") << "Turnier-Systeme\nLiga-Systeme" << "TeskCompetitionTemplateAdmin";
        QTest::newRow("competitions") << "Wettbewerbe" << "TeskCompetitionAdmin";
    }

    // Each data row clicks one button against a real database file in the current directory and
    // expects exactly one sub-window whose widget has the given class name.
    void masterDataButtonsRunTheirAdministrations()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        Receiver receiver;
        TeskDB db;
        QVERIFY(db.open(QDir::current().filePath(QStringLiteral("hubs.ldb")), false));
        TeskMasterDataWindow hub(&receiver, &db);
        hub.show();
        QString shown;
        bool panelEnabled = true;
        // Queued before the click, this zero timer fires only inside the modal loop that click()
        // starts; if the administration did not block, click would return first and shown would
        // stay empty.
        QTimer::singleShot(0, &hub, [&] {
            const QList<QMdiSubWindow*> windows = hub.documentArea()->subWindowList();
            if (windows.size() == 1)
                shown = QString::fromLatin1(windows.first()->widget()->metaObject()->className());
            panelEnabled = hub.buttonPanel()->isEnabled();
            // Closing the widget ends the modal loop so click() can return; without it the test
            // would hang.
            if (!windows.isEmpty())
                windows.first()->widget()->close();
        });
        QPushButton* areaButton = buttonWithText(hub.buttonPanel(), button);
        QVERIFY(areaButton);
        areaButton->click();
        QCOMPARE(shown, dialog);
        QVERIFY(!panelEnabled);
        QVERIFY(hub.buttonPanel()->isEnabled());
        // The sub-window can be removed after the loop ends, so the count is polled rather than
        // checked once.
        QTRY_COMPARE(hub.documentArea()->subWindowList().size(), 0);
    }

    void clubDataHubRunsTheClubAdministration()
    {
        Receiver receiver;
        TeskDB db;
        QVERIFY(db.open(QDir::current().filePath(QStringLiteral("hubs.ldb")), false));
        // This hub starts its administration without any click, so the checks below must catch it
        // from inside that dialog's event loop.
        auto hub = std::make_unique<TeskClubDataWindow>(&receiver, &db);
        // The hub opens the administration by itself, modally; a timer looks
        // for it from inside that dialog's event loop and closes it.
        QString shown;
        bool panelEnabled = true;
        QTimer poll;
        // Using the hub as context drops this connection if the hub is destroyed before the timer
        // stops.
        connect(&poll, &QTimer::timeout, hub.get(), [&] {
            const QList<QMdiSubWindow*> windows = hub->documentArea()->subWindowList();
            if (windows.isEmpty())
                return;
            poll.stop();
            shown = QString::fromLatin1(windows.first()->widget()->metaObject()->className());
            panelEnabled = hub->buttonPanel()->isEnabled();
            windows.first()->widget()->close();
        });
        // QTRY_COMPARE below spins the event loop, which lets the hub open its dialog and lets
        // this 10 ms poll run inside it.
        poll.start(10);
        QTRY_COMPARE(shown, QStringLiteral("TeskClubDataAdmin"));
        QVERIFY(!panelEnabled);
        QTRY_VERIFY(hub->buttonPanel()->isEnabled());
        QTRY_COMPARE(hub->documentArea()->subWindowList().size(), 0);
    }

    void clubDataHubOpensItsAdministrationByItself()
    {
        Receiver receiver;
        m_answerer.answer(QMessageBox::Ok);
        TeskClubDataWindow hub(&receiver, nullptr);
        // Right after construction no message has appeared; it comes only once the event loop
        // runs, which the QTRY below provides.
        QVERIFY(m_answerer.seen().isEmpty());
        QTRY_COMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("Vereinsdaten")));
    }

    void openChildDisablesButtonsUntilClosed()
    {
        Receiver receiver;
        TeskMasterDataWindow hub(&receiver, nullptr);
        hub.show();
        QSignalSpy updates(&hub, SIGNAL(updateWettkampf()));
        // QPointer turns null when the hub deletes the dialog, which is how deletion on close is
        // checked below.
        QPointer<AdminDialog> dialog = new AdminDialog(&hub);
        bool panelEnabled = true;
        bool helpEnabled = false;
        bool inArea = false;
        bool refusedClose = true;
        // The dialog runs inside the document area, not as a window of its
        // own, so the test reaches it by a timer instead of the answerer.
        QTimer::singleShot(50, &hub, [&] {
            // The raw pointer is taken inside the timer, while the dialog still exists, for the
            // done() call.
            QDialog* w = dialog;
            panelEnabled = hub.buttonPanel()->isEnabled();
            // The help button stays usable while the rest of the panel is disabled.
            helpEnabled = hub.findChild<QPushButton*>(QStringLiteral("help"))->isEnabled();
            inArea = hub.documentArea()->subWindowList().size() == 1
                     && hub.documentArea()->subWindowList().first()->widget() == w;
            // Leaving the hub is refused while the dialog runs.
            m_answerer.answer(QMessageBox::Ok);
            // close() returns false when leaving is refused; the queued OK answers the warning
            // that refusal shows.
            refusedClose = !hub.close();
            w->done(7);
        });
        // openChild returns the dialog's result code, here the 7 passed to done().
        QCOMPARE(hub.openChild(dialog), 7);
        QVERIFY(!panelEnabled);
        QVERIFY(helpEnabled);
        QVERIFY(inArea);
        QVERIFY(refusedClose);
        QVERIFY(m_answerer.lastText().startsWith(QStringLiteral("Tesk|Die aktuelle Aktion kann nicht unterbrochen werden!")));
        QCOMPARE(receiver.startRequests, 0);
        QVERIFY(hub.buttonPanel()->isEnabled());
        // updateWettkampf is emitted once the child ends; the nullptr case below still emits it
        // and returns -1.
        QCOMPARE(updates.count(), 1);
        QTRY_VERIFY(dialog.isNull());  // deleted on close
        QTRY_COMPARE(hub.documentArea()->subWindowList().size(), 0);

        QCOMPARE(hub.openChild(nullptr), -1);
        QCOMPARE(updates.count(), 2);

        // Without a dialog the hub can be left for the start window.
        QVERIFY(hub.close());
        // Only when no dialog runs does closing succeed and ask the receiver for the start window,
        // exactly once.
        QCOMPARE(receiver.startRequests, 1);
    }

    void helpAnchorNamesHubAndDialog()
    {
        // A help page whose anchor lies far down, so the jump is visible.
        QString page = QStringLiteral("<html><body>");
        // 300 paragraphs before the anchor place it well below the first screen of the 400 by 300
        // viewer, so a scroll value above zero shows that the viewer jumped.
        for (int i = 0; i < 300; ++i)
            page += QStringLiteral("<p>Text %1</p>").arg(i);
        page += QStringLiteral("<a name=\"TeskMasterDataWindow\"></a><p>Hub</p>");
        for (int i = 0; i < 300; ++i)
            page += QStringLiteral("<p>More %1</p>").arg(i);
        page += QStringLiteral("</body></html>");
        QFile out(QStringLiteral("hubhelp.html"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(page.toUtf8());
        out.close();
        HelpViewer::setSource(QStringLiteral("."), QStringLiteral("hubhelp.html"));

        TeskMasterDataWindow hub(nullptr, nullptr);
        hub.show();
        HelpViewer::instance()->resize(400, 300);
        // QTest fails the test if this debug line is never printed; the anchor joins the hub's
        // class name and the active dialog's class name with an underscore.
        QTest::ignoreMessage(QtDebugMsg, "anchor=TeskMasterDataWindow_AdminDialog");
        // With no dialog open, help goes to the hub's own anchor, which this page contains.
        hub.findChild<QPushButton*>(QStringLiteral("help"))->click();
        QVERIFY(HelpViewer::instance()->isVisible());
        QTRY_VERIFY(HelpViewer::instance()->browser()->verticalScrollBar()->value() > 0);

        auto* dialog = new AdminDialog(&hub);
        QTimer::singleShot(50, &hub, [&] {
            // Making the dialog's sub-window active is what adds its class name to the help
            // anchor.
            hub.documentArea()->setActiveSubWindow(hub.documentArea()->subWindowList().first());
            hub.findChild<QPushButton*>(QStringLiteral("help"))->click();
            dialog->reject();
        });
        hub.openChild(dialog);
        // The viewer comes from a shared instance, so it is hidden here rather than left open for
        // later tests.
        HelpViewer::instance()->hide();
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<HubsTest>(argc, argv);
}

#include "test_hubs.moc"
