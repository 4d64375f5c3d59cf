// The main window: construction with its menus and page, the minimum size
// rule, the start-up follow-ups, the alternative-database status line, the
// page switch, the layout and end-signal entries and closing on an
// alternative database.

#include "changedelsewhere.h"
#include "machinewait.h"
#include "programfolder.h"
#include "timerwait.h"
#include "menuids.h"
#include "testmain.h"

#include "appdbfixture.h"
#include "dbtesthelpers.h"
#include "recordingprompt.h"

#include "widgets/gemoaction.h"
#include "widgets/helpviewer.h"
#include "app/teskapplication.h"
#include "app/teskclubdatawindow.h"
#include "app/teskmasterdatawindow.h"
#include "app/teskstartwindow.h"
#include "competition/teskdb.h"
#include "db/club.h"
#include "db/ui/gemodialog.h"
#include "db/endsignals.h"
#include "db/filevetting.h"
#include "db/gemoprops.h"
#include "db/ui/messageboxprompt.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "online/httpupdatechecker.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QMenuBar>
#include <QStatusBar>
#include <memory>
#include "testpaths.h"
#include "wavefiles.h"

using testsupport::DialogAnswerer;

using testsupport::copyFolder;
using testsupport::waitForTimersOf;
using testsupport::writeWave;

namespace {

using testsupport::actionWithId;
using testsupport::idsOf;

// The program's prompt, with the titles of the progress windows begun.
class ProgressTitles : public MessageBoxPrompt
{
public:
    ProgressTitles()
        : m_previous(UserPrompt::install(this))
    {
    }
    ~ProgressTitles() override { UserPrompt::install(m_previous); }

    const QStringList& titles() const { return m_titles; }

protected:
    std::unique_ptr<Progress> showProgress(const QString& title, const QString& text) override
    {
        m_titles << title;
        return MessageBoxPrompt::showProgress(title, text);
    }

private:
    UserPrompt* m_previous;
    QStringList m_titles;
};

// The text of the window's status line; empty without one.
QString statusLine(QMainWindow& window)
{
    auto* bar = window.findChild<QStatusBar*>();
    auto* label = bar ? bar->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    DialogAnswerer m_answerer;

    QString alternativeFile(const QString& name)
    {
        const QString path = QDir::currentPath() + QLatin1Char('/') + name;
        TeskDB db;
        db.open(path, false);
        return path;
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(copyFolder(testsupport::programDir() + QStringLiteral("/DE"), QStringLiteral("DE")));
        // The names the main window gives the application fix where the
        // settings live. The user has chosen his language before.
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    }

    void init()
    {
        dbtest::setAlternative(QString());
        m_answerer.clearSeen();
    }

    void cleanup()
    {
        QCOMPARE(m_answerer.pending(), 0);
        if (HelpViewer::instance())
            HelpViewer::instance()->hide();
    }

    void minimumSize_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << QSize(1024, 728);
        QTest::newRow("1920x1050") << QRect(0, 0, 1920, 1050) << QSize(1100, 800);
        QTest::newRow("1366x838") << QRect(0, 0, 1366, 838) << QSize(1100, 798);
        QTest::newRow("height 840") << QRect(0, 0, 1280, 840) << QSize(1100, 800);
        QTest::newRow("height 841") << QRect(0, 0, 1280, 841) << QSize(1100, 800);
        QTest::newRow("second screen") << QRect(1920, 0, 800, 600) << QSize(800, 560);
    }

    void minimumSize()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, minimum);
        QCOMPARE(TeskApplication::minimumSizeFor(available), minimum);
    }

    void startsOnNewStandardDatabaseWithHelp()
    {
        TeskApplication window;
        QVERIFY(m_answerer.seen().isEmpty());
        QCOMPARE(window.databaseFile(), dbtest::standardFile());
        QVERIFY(QFile::exists(dbtest::standardFile()));
        QVERIFY(window.database()->isOpen());
        QVERIFY(qobject_cast<TeskMasterDataWindow*>(window.centralWidget()));
        QCOMPARE(window.minimumSize(),
                 TeskApplication::minimumSizeFor(QGuiApplication::primaryScreen()->availableGeometry()));
        QVERIFY(!window.findChild<QStatusBar*>());

        // Menus in id order with the main window's entries.
        QCOMPARE(idsOf(window.fileMenu()), QList<int>({10, 12, 13, 98, 99, 109}));
        QCOMPARE(idsOf(window.settingsMenu()).mid(idsOf(window.settingsMenu()).indexOf(155)),
                 QList<int>({155, 179, 180, -1, 182}));
        QCOMPARE(idsOf(window.toolsMenu()), QList<int>({206}));
        QVERIFY(actionWithId(window.fileMenu(), 10)->isEnabled());
        QVERIFY(actionWithId(window.fileMenu(), 12)->isEnabled());
        QCOMPARE(actionWithId(window.fileMenu(), 12)->text(), ApplicationWindow::menuText(12));
        QCOMPARE(actionWithId(window.fileMenu(), 13)->text(), ApplicationWindow::menuText(13));
        QCOMPARE(actionWithId(window.fileMenu(), 10)->text(), QStringLiteral("Import..."));
        QCOMPARE(window.aboutAction()->data().toInt(), 913);
        QVERIFY(window.updateChecker()->installOffer);
        QStringList endSignals;
        for (QAction* action : window.endSignalMenu()->actions())
            endSignals << action->text();
        QCOMPARE(endSignals, QStringList({QStringLiteral("Spielzeit"), QStringLiteral("Verletzung"),
                                          QStringLiteral("Pause")}));

        // No club yet: the help opens half a second later.
        window.show();
        QVERIFY(!HelpViewer::instance() || !HelpViewer::instance()->isVisible());
        QTRY_VERIFY(HelpViewer::instance() && HelpViewer::instance()->isVisible());
    }

    // The help the first start opens is active when the update check asks
    // a moment later: the question comes over the main window.
    void questionWhileTheHelpIsActiveGoesOverTheMainWindow()
    {
        TeskApplication window;
        window.show();
        QTRY_VERIFY(HelpViewer::instance() && HelpViewer::instance()->isVisible());
        HelpViewer::instance()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(HelpViewer::instance()));
        QWidget* parent = nullptr;
        m_answerer.handleNext([&parent](QWidget* box) {
            parent = box->parentWidget();
            qobject_cast<QDialog*>(box)->reject();
        });
        UserPrompt::current()->askYesNo(QStringLiteral("updates"), QStringLiteral("Neue Version?"),
                                        UserPrompt::Answer::Yes);
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(parent, static_cast<QWidget*>(&window));
    }

    void noHelpWhenTheDatabaseHasClubs()
    {
        {
            TeskApplication first;
            Club club;
            club.name = QStringLiteral("RV Musterstadt");
            QVERIFY(first.database()->insertVerein(club) > 0);
        }
        TeskApplication window;
        window.show();
        waitForTimersOf(500);  // the window's start-up follow-ups
        QVERIFY(!HelpViewer::instance() || !HelpViewer::instance()->isVisible());
    }

    // A Cancel of the question how to use the chosen file switched
    // nothing: no notice about help texts that follow a new language.
    void cancelledOpenShowsNoLanguageNotice()
    {
        const QString path = alternativeFile(QStringLiteral("chosen-then-cancelled.ldb"));
        TeskApplication window;
        window.show();
        QVERIFY(window.noticeBox() && !window.noticeBox()->isVisible());
        m_answerer.handleNext(dbtest::chooseFile(path));
        m_answerer.answer(QMessageBox::Cancel);
        window.open();
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("Wie wollen Sie die Datenbank verwenden?")));
        QCOMPARE(window.databaseFile(), dbtest::standardFile());
        QVERIFY(!window.noticeBox()->isVisible());
    }

    void alternativeDatabaseIsMarkedInTheStatusLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "event.ldb";
        // A file name is shown as it is, never as markup.
        QTest::newRow("markup in the name") << "event<b>bold.ldb";
    }

    void alternativeDatabaseIsMarkedInTheStatusLine()
    {
        QFETCH(QString, name);
        const QString path = alternativeFile(name);
        dbtest::setAlternative(path);
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        TeskApplication window;
        QCOMPARE(window.databaseFile(), path);
        QStatusBar* bar = window.findChild<QStatusBar*>();
        QVERIFY(bar);
        auto* label = bar->findChild<QLabel*>();
        QVERIFY(label);
        QVERIFY(label->text().contains(QStringLiteral("alternative Datenbank")));
        QVERIFY2(label->text().endsWith(path.toHtmlEscaped()), qPrintable(label->text()));
        QCOMPARE(label->palette().color(label->backgroundRole()), QColor(Qt::red));
        QVERIFY(label->autoFillBackground());

        // Back on the standard database the status line goes, and save-as
        // copies the file that is open now.
        QVERIFY(ApplicationWindow::switchDatabase(window.database(), QString(), false));
        QTRY_VERIFY(!window.findChild<QStatusBar*>());
        QCOMPARE(window.databaseFile(), dbtest::standardFile());
    }

    // Whatever window the start showed first (the full check of the
    // database, whose progress lets the user's events run; the notice of an
    // alternative database; the language chooser of a first start), the
    // menu bar holds every menu with entries: the tools menu with its
    // update check, in its place and with its caption.
    void everyMenuAfterAnyFirstWindow_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("full check") << QStringLiteral("full check");
        QTest::newRow("alternative notice") << QStringLiteral("alternative notice");
        QTest::newRow("language chooser") << QStringLiteral("language chooser");
    }

    void everyMenuAfterAnyFirstWindow()
    {
        QFETCH(QString, first);
        const QString standard = dbtest::standardFile();
        ProgressTitles prompt;
        if (first == QLatin1String("full check")) {
            {
                TeskDB db;
                QVERIFY(db.open(standard, false));
            }
            // Changed since the program closed it: the start checks it in full.
            QVERIFY(testsupport::markChangedElsewhere(standard));
        } else if (first == QLatin1String("alternative notice")) {
            dbtest::setAlternative(alternativeFile(QStringLiteral("first-window.ldb")));
            m_answerer.answer(QMessageBox::Ok);
        } else {
            // Nobody chose a language yet, neither here nor in a database.
            QVERIFY(!QFile::exists(standard) || QFile::remove(standard));
            QSettings().remove(QStringLiteral("LANGUAGE"));
            m_answerer.handleNext([](QWidget* dialog) {
                for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                    if (button->property("LANG").toString() == QLatin1String("DE")) {
                        button->click();
                        return;
                    }
                }
                qobject_cast<QDialog*>(dialog)->reject();
            });
        }

        TeskApplication window;
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
        QCOMPARE(m_answerer.pending(), 0);
        if (first == QLatin1String("full check"))
            QCOMPARE(prompt.titles(), QStringList(QStringLiteral("Datenbank prüfen")));
        auto menusHold = [&window] {
            QCOMPARE(idsOf(window.menuBar()), QList<int>({0, 100, 200, 900}));
            QCOMPARE(window.menuBar()->actions().at(2), window.toolsMenu()->menuAction());
            QVERIFY(window.toolsMenu()->menuAction()->isVisible());
            QCOMPARE(window.toolsMenu()->title(), QStringLiteral("Werkzeuge"));
            QCOMPARE(idsOf(window.toolsMenu()), QList<int>({206}));
            QAction* check = actionWithId(window.toolsMenu(), 206);
            QCOMPARE(check->text(), QStringLiteral("Aktualisierung"));
            QVERIFY(check->isEnabled() && check->isVisible());
        };
        menusHold();
        if (QTest::currentTestFailed())
            return;
        // And after the language changes that the start left to the loop.
        window.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        window.languageChanged();
        menusHold();
    }

    // A Cancel in the upgrade of an early version's file chosen by the
    // menu leaves the previous database open, and the status line says
    // which one: none on the standard database, the red line with its path
    // on an alternative one.
    void statusLineSaysWhatIsOpenAfterACancelledUpgrade_data()
    {
        QTest::addColumn<bool>("onAlternative");
        QTest::addColumn<QString>("use");
        QTest::newRow("standard, as alternative") << false << QStringLiteral("alternativ");
        QTest::newRow("alternative, as another alternative") << true << QStringLiteral("alternativ");
        QTest::newRow("alternative, as Standard") << true << QStringLiteral("Standard");
    }

    void statusLineSaysWhatIsOpenAfterACancelledUpgrade()
    {
        QFETCH(bool, onAlternative);
        QFETCH(QString, use);
        const QString previous = onAlternative ? alternativeFile(QStringLiteral("before-upgrade.ldb"))
                                               : dbtest::standardFile();
        // Persons far apart by their IDs: the upgrade runs in steps.
        const QString early = QDir::currentPath() + QStringLiteral("/early-upgrade.ldb");
        QFile::remove(early);
        QVERIFY(appdb::rawExec(early, appdb::earlyApplicationFile()
            + QStringLiteral("INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (0, 1, 'Anna', 'Adler'); "
                             "INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (0, 90000, 'Bert', 'Berg');")));
        FileVetting::recordOwnCopy(early);
        const QString standardCopy = dbtest::standardFile() + QStringLiteral(".before");
        QFile::remove(standardCopy);
        QVERIFY(QFile::copy(dbtest::standardFile(), standardCopy));

        if (onAlternative) {
            dbtest::setAlternative(previous);
            m_answerer.answer(QMessageBox::Ok); // the alternative notice
        }
        TeskApplication window;
        const QString before = statusLine(window);
        QCOMPARE(before.isEmpty(), !onAlternative);

        testsupport::RecordingPrompt prompt;
        prompt.onProgressStep([&prompt] {
            if (prompt.progressSeen().last().startsWith(QStringLiteral("Datenbank aktualisieren|")))
                prompt.cancelProgressAtStep(prompt.progressSteps());
        });
        m_answerer.handleNext(dbtest::chooseFile(early));
        m_answerer.answerWithText(use);
        if (use == QLatin1String("alternativ"))
            m_answerer.answer(QMessageBox::Ok); // the alternative notice
        window.open();
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY2(prompt.lastText().contains(QStringLiteral("Die Aktualisierung der Datei")), qPrintable(prompt.lastText()));

        QVERIFY(window.database()->isOpen());
        QCOMPARE(window.database()->fileName(), previous);
        QCOMPARE(ApplicationWindow::isAlternativeDB(), onAlternative);
        QCOMPARE(window.databaseFile(), previous);
        if (onAlternative)
            QTRY_COMPARE(statusLine(window), before);
        else
            QTRY_VERIFY2(!window.findChild<QStatusBar*>(), qPrintable(statusLine(window)));

        // The standard file as it was, whatever the road.
        QFile::remove(dbtest::standardFile());
        QVERIFY(QFile::rename(standardCopy, dbtest::standardFile()));
    }

    // An English user stays English on every road that carries the
    // language into another file, also when the file open before holds
    // none of its own (a standard file from elsewhere, an alternative file
    // without the value): the program's language goes on, and the one
    // filling the gaps of a translation likewise.
    void languageIsKeptFromAFileWithoutIt_data()
    {
        QTest::addColumn<QString>("road");
        for (const char* road : {"alternativ", "alternativ, upgraded", "Standard", "switch back"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }

    void languageIsKeptFromAFileWithoutIt()
    {
        QFETCH(QString, road);
        const bool back = road == QLatin1String("switch back");
        const QString standard = dbtest::standardFile();
        QVERIFY(QDir().mkpath(QFileInfo(standard).absolutePath()));
        {
            TeskDB db;
            QVERIFY(db.open(standard, false));
        }
        const QString standardCopy = standard + QStringLiteral(".before");
        QFile::remove(standardCopy);
        QVERIFY(QFile::copy(standard, standardCopy));
        // The German user, the standard database and its file as they
        // were, also after a failed comparison.
        struct Restore
        {
            QString standard;
            QString copy;
            ~Restore()
            {
                QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
                dbtest::setAlternative(QString());
                QFile::remove(standard);
                QFile::rename(copy, standard);
            }
        };

        const QString before = back ? alternativeFile(QStringLiteral("without-language.ldb")) : standard;
        QVERIFY(appdb::rawExec(before, GemoProps::tableDefinition().replace(QStringLiteral("CREATE TABLE"),
                                                                            QStringLiteral("CREATE TABLE IF NOT EXISTS"))
                                           + QStringLiteral("DELETE FROM GemoProps WHERE key IN ('LANGUAGE', "
                                                            "'FBS_LANGUAGE');")));
        FileVetting::recordOwnCopy(before);
        QString chosen;
        if (road == QLatin1String("alternativ, upgraded")) {
            chosen = QDir::currentPath() + QStringLiteral("/early-language.ldb");
            QFile::remove(chosen);
            QVERIFY(appdb::rawExec(chosen, appdb::earlyApplicationFile()
                + QStringLiteral("INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (0, 1, 'Anna', 'Adler');")));
            FileVetting::recordOwnCopy(chosen);
        } else if (!back) {
            QFile::remove(QDir::currentPath() + QStringLiteral("/chosen-language.ldb"));
            chosen = alternativeFile(QStringLiteral("chosen-language.ldb"));
        }
        QCOMPARE(dbtest::valueIn(before, "LANGUAGE"), QStringLiteral("<none>"));
        if (!chosen.isEmpty())
            QVERIFY(dbtest::valueIn(chosen, "LANGUAGE").startsWith(QLatin1Char('<')));
        // The user chose English on this computer; the start takes it.
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("EN"));
        if (back) {
            dbtest::setAlternative(before);
            m_answerer.answer(QMessageBox::Ok); // the alternative notice
        }
        const Restore restore{standard, standardCopy};
        {
            TeskApplication window;
            QCOMPARE(window.currentLanguage(), QStringLiteral("EN"));
            if (back) {
                // Open ... > Escape > Yes to the standard database.
                m_answerer.handleNext(dbtest::chooseFile(QString()));
                m_answerer.answer(QMessageBox::Yes);
            } else {
                m_answerer.handleNext(dbtest::chooseFile(chosen));
                m_answerer.answerWithText(road.startsWith(QLatin1String("alternativ")) ? QStringLiteral("alternativ")
                                                                                      : QStringLiteral("Standard"));
                if (road.startsWith(QLatin1String("alternativ")))
                    m_answerer.answer(QMessageBox::Ok); // the alternative notice
                if (road == QLatin1String("alternativ, upgraded"))
                    m_answerer.answer(QMessageBox::Ok); // the upgrade's note on persons
            }
            window.open();
            QCOMPARE(m_answerer.pending(), 0);
            const QString now = window.database()->fileName();
            QCOMPARE(now, road.startsWith(QLatin1String("alternativ")) ? chosen : standard);
            QCOMPARE(window.currentLanguage(), QStringLiteral("EN"));
            QCOMPARE(dbtest::valueIn(now, "LANGUAGE"), QStringLiteral("EN"));
            QCOMPARE(dbtest::valueIn(now, "FBS_LANGUAGE"), QStringLiteral("gb"));
            if (road == QLatin1String("alternativ, upgraded"))
                QCOMPARE(window.database()->count("sportler"), 1);
        }
    }

    void updateCheckerGoesWithTheWindow()
    {
        QPointer<HttpUpdateChecker> checker;
        {
            TeskApplication window;
            checker = window.updateChecker();
            QVERIFY(checker);
        }
        QVERIFY(checker.isNull());
    }

    void pagesAreSwitched()
    {
        TeskApplication window;
        QWidget* hub = window.centralWidget();
        window.setMainWindow(3);
        window.setMainWindow(4);
        QCOMPARE(window.centralWidget(), hub);

        window.openStartWindow();
        auto* start = qobject_cast<TeskStartWindow*>(window.centralWidget());
        QVERIFY(start);
        // "Durchführung" (4) changes nothing; "Vereinsdaten" brings the
        // club-data hub, whose administration follows by itself and runs
        // modally: a timer closes it from inside its event loop.
        start->buttonGroup()->button(4)->click();
        QCOMPARE(window.centralWidget(), start);
        QString shown;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &window, [&] {
            auto* hub = qobject_cast<TeskClubDataWindow*>(window.centralWidget());
            if (!hub || hub->documentArea()->subWindowList().isEmpty())
                return;
            poll.stop();
            QWidget* admin = hub->documentArea()->subWindowList().first()->widget();
            shown = QString::fromLatin1(admin->metaObject()->className());
            admin->close();
        });
        poll.start(10);
        start->buttonGroup()->button(1)->click();
        QVERIFY(qobject_cast<TeskClubDataWindow*>(window.centralWidget()));
        QTRY_COMPARE(shown, QStringLiteral("TeskClubDataAdmin"));
        QTRY_VERIFY(static_cast<TeskMainWindow*>(window.centralWidget())->documentArea()->subWindowList().isEmpty());

        // A hub that is left shows the start window again.
        auto* club = static_cast<TeskMainWindow*>(window.centralWidget());
        QVERIFY(club->close());
        QVERIFY(qobject_cast<TeskStartWindow*>(window.centralWidget()));
        static_cast<TeskStartWindow*>(window.centralWidget())->buttonGroup()->button(2)->click();
        QVERIFY(qobject_cast<TeskMasterDataWindow*>(window.centralWidget()));
    }

    void layoutChoiceIsStored()
    {
        {
            TeskApplication window;
            QStringList names;
            for (QAction* action : window.layoutMenu()->actions())
                names << action->text();
            QCOMPARE(names, QStringList({QStringLiteral("swiss-iuc"), QStringLiteral("BDR")}));
            QVERIFY(window.layoutMenu()->actions().first()->isChecked());
            window.layoutMenu()->actions().last()->trigger();
            QCOMPARE(documentLayout(), 1);
            QCOMPARE(GemoProps::instance()->get("TeskDocumentLayout", ""), QStringLiteral("1"));
        }
        // The next start checks the stored layout.
        TeskApplication window;
        QVERIFY(window.layoutMenu()->actions().last()->isChecked());
        QVERIFY(!window.layoutMenu()->actions().first()->isChecked());
    }

    void endSignalChooserStartsAtTheStoredSound()
    {
        TeskApplication window;
        const QString fallback = QDir::currentPath() + QStringLiteral("/WAVE/ENDE.wav");
        QVERIFY(dbtest::writeBytes(fallback, 100));
        QCOMPARE(endSignalFile(), fallback);
        QCOMPARE(pauseEndSignalFile(), fallback);

        // Cancelled: nothing stored.
        QString startedAt;
        m_answerer.handleNext([&startedAt](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog && !dialog->selectedFiles().isEmpty())
                startedAt = dialog->selectedFiles().first();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
        });
        actionWithId(window.endSignalMenu(), 1)->trigger();
        QCOMPARE(startedAt, fallback);
        bool found = true;
        GemoProps::instance()->get("InjuryEndSignal", "", &found);
        QVERIFY(!found);

        // Chosen: stored for its kind only.
        const QString sound = QDir::currentPath() + QStringLiteral("/pause.wav");
        QVERIFY(writeWave(sound));
        m_answerer.handleNext(dbtest::chooseFile(sound));
        actionWithId(window.endSignalMenu(), 2)->trigger();
        QCOMPARE(pauseEndSignalFile(), sound);
        QCOMPARE(endSignalFile(), fallback);
    }

    void endSignalRefusesFilesItCannotPlay_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("cut");
        // A short text file (a host name) ends inside a sound file's header.
        QTest::newRow("short text") << QByteArray("halle-3\n") << 0;
        QTest::newRow("long text") << QByteArray(200, 'x') << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // A sound file cut short inside its samples.
        QTest::newRow("cut wave") << QByteArray() << 10;
    }

    void endSignalRefusesFilesItCannotPlay()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, cut);
        TeskApplication window;
        const QString previous = QDir::currentPath() + QStringLiteral("/vorher.wav");
        QVERIFY(writeWave(previous));
        QVERIFY(setEndSignalFile(previous));
        const QString bad = QDir::currentPath() + QStringLiteral("/kein ton.wav");
        if (cut) {
            QVERIFY(writeWave(bad, cut));
        } else {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }

        m_answerer.handleNext(dbtest::chooseFile(bad));
        m_answerer.answer(QMessageBox::Ok);
        actionWithId(window.endSignalMenu(), 0)->trigger();
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(m_answerer.lastText(),
                 QStringLiteral("Ende Signal|Die Datei <b>%1</b> ist keine abspielbare Tondatei."
                                "<p>Bitte wählen Sie eine WAV-Datei (PCM). Das bisherige Ende "
                                "Signal bleibt eingestellt.")
                     .arg(bad));
        QCOMPARE(endSignalFile(), previous);
    }

    // A file that cannot be played, stored before or chosen now, never keeps
    // the program from ending at Quit (a sound load that never finishes
    // would hold its exit for good).
    void quitEndsWithAnUnplayableEndSignal_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("stored before") << QStringLiteral("stored");
        QTest::newRow("chosen now") << QStringLiteral("chosen");
    }

    void quitEndsWithAnUnplayableEndSignal()
    {
        QFETCH(QString, mode);
        const QString bad = QDir::currentPath() + QStringLiteral("/hostname");
        {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("halle-3\n"), qint64(8));
        }
        // A home of its own: a database and settings that no other run touched.
        const QString home = QDir::currentPath() + QLatin1Char('/') + mode;
        QVERIFY(QDir().mkpath(home));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        QProcess peer;
        peer.setProcessEnvironment(environment);
        peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer.start(testsupport::siblingProgram(QStringLiteral("endsignal_peer")),
                   {mode, bad});
        QVERIFY2(peer.waitForStarted(testsupport::machineWaitMs), qPrintable(peer.errorString()));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += peer.readAllStandardOutput()).contains("quitting\n")
                                     || peer.state() == QProcess::NotRunning,
                                 testsupport::machineWaitMs);
        // Quit closes the windows at once; the process must follow soon after.
        const bool ended = peer.state() == QProcess::NotRunning
                           || peer.waitForFinished(testsupport::machineWaitMs);
        output += peer.readAllStandardOutput();
        QVERIFY2(ended, output.constData());
        QCOMPARE(peer.exitStatus(), QProcess::NormalExit);
        QVERIFY2(peer.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("quitting\n"), output.constData());
        if (mode == QLatin1String("chosen")) {
            QVERIFY2(!output.contains("stored: " + bad.toUtf8() + '\n'), output.constData());
            QVERIFY2(output.contains("box: Die Datei <b>"), output.constData());
        }
    }

    void closingOnAlternativeOffersTheWayBack()
    {
        const QString path = alternativeFile(QStringLiteral("closing.ldb"));
        dbtest::setAlternative(path);
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        TeskApplication window;
        window.show();

        // Yes: back to the standard data, the program stays open.
        m_answerer.answer(QMessageBox::Yes);
        QVERIFY(!window.close());
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("Sie verwenden gerade eine alternative Datenbank.")));
        QVERIFY(window.isVisible());
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        QCOMPARE(window.database()->fileName(), dbtest::standardFile());

        // No: the program closes.
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(ApplicationWindow::switchDatabase(window.database(), path, false));
        m_answerer.answer(QMessageBox::No);
        window.close();
        QTRY_VERIFY(!window.isVisible());
        QVERIFY(ApplicationWindow::isAlternativeDB());
        // The frame closes all windows shortly after; not in the next test.
        waitForTimersOf(100);
    }

    void closingWithOneCompetitionNeverLosesTheClose()
    {
        const QString path = alternativeFile(QStringLiteral("central.ldb"));
        {
            TeskDB db;
            QVERIFY(db.open(path, false));
            QVERIFY(db.exec("INSERT INTO TESK_COMPETITIONS VALUES ( NULL, 'Hallen<i>masters', 1, 1, 'u1' );"));
        }
        dbtest::setAlternative(path);
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        TeskApplication window;
        window.show();
        // The one competition opens ready for work.
        QPointer<TeskCompetitionEdit> editor;
        QTRY_VERIFY((editor = TeskCompetitionEdit::findEditor(1)) != nullptr);
        QCOMPARE(editor->competition().name, QStringLiteral("Hallen<i>masters"));

        // Yes while an editor is open: the switch is refused, with a word.
        m_answerer.answer(QMessageBox::Yes);
        m_answerer.answer(QMessageBox::Ok);
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(!window.close());
        QCOMPARE(m_answerer.seen().size(), 4);
        QVERIFY(m_answerer.seen().at(1).startsWith(QStringLiteral("Wettkampf|Sie scheinen gerade den zentral verwalteten Wettkampf <b>Hallen&lt;i&gt;masters</b>")));
        QVERIFY(m_answerer.seen().at(2).contains(QStringLiteral("Wechsel der Datenbank nicht möglich!")));
        QCOMPARE(m_answerer.seen().at(3), QStringLiteral("|Bitte schliessen Sie alle Editorfenster und versuche es danach noch einmal."));
        delete editor;

        // Yes without an editor: the competition's editor opens for its
        // export; without an export nothing is switched, and the user is
        // told so; the program stays open on the file.
        m_answerer.clearSeen();
        m_answerer.answer(QMessageBox::Yes);
        m_answerer.answer(QMessageBox::Ok);
        bool fileDialog = false;
        m_answerer.handleNext([&](QWidget* dialog) {   // the export's file: cancelled
            fileDialog = qobject_cast<QFileDialog*>(dialog) != nullptr;
            qobject_cast<QDialog*>(dialog)->reject();
        });
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(!window.close());
        QVERIFY(fileDialog);
        QCOMPARE(m_answerer.seen().size(), 3);
        QVERIFY(m_answerer.seen().at(1).startsWith(QStringLiteral("|Bitte exportieren Sie die Daten jetzt")));
        QVERIFY(m_answerer.seen().at(2).startsWith(QStringLiteral("|Bei der Sicherung der Daten scheint etwas schiefgegangen zu sein.")));
        QVERIFY(TeskCompetitionEdit::findEditor(1));
        QVERIFY(window.isVisible());
        QCOMPARE(window.database()->fileName(), path);
        QVERIFY(ApplicationWindow::isAlternativeDB());

        // No: the program closes.
        m_answerer.answer(QMessageBox::No);
        window.close();
        QTRY_VERIFY(!window.isVisible());
        waitForTimersOf(100);  // the frame's closing of all windows
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<MainWindowTest>(argc, argv);
}

#include "test_mainwindow.moc"
