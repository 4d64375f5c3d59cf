/*
 * Drives the application frame through one process: firstStartAsksForTheLanguage builds a single
 * TeskApplication in m_window, and the later slots, run in declaration order by Qt Test, rely on
 * the language, settings and windows that earlier ones leave behind. DialogAnswerer handles the
 * modal dialogs and message boxes opened by the code under test, through queued handlers or fixed
 * answers, and records what was shown. Most tests that change the database, the settings store,
 * the style, the font, the palette or the keyboard bridge set them back at their end, so the next
 * test again starts from German with tooltips on. Extra frames from newFrame share the global
 * property store with the main window.
 */
#include <algorithm>
// The application window frame: names, menus, closing with editors, help
// and about, language switching with real translations, and the interface
// settings with touch mode.

#include "programfolder.h"
#include "timerwait.h"
#include "menuids.h"
#include "testmain.h"

#include "app/applicationwindow.h"
#include "widgets/gemoaction.h"
#include "widgets/gemobasetext.h"
#include "widgets/helpviewer.h"
#include "widgets/languageselector.h"
#include "app/teskapplication.h"
#include "widgets/tooltipeater.h"
#include "widgets/touchmode.h"
#include "widgets/virtualkeyboard.h"
#include "widgets/vkimevent.h"
#include "db/addressdb.h"
#include "db/gemoprops.h"
#include "db/ui/gemodialog.h"
#include "dialoganswerer.h"

#include <QActionGroup>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFontDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBrowser>
#include <memory>
#include "testpaths.h"

using testsupport::DialogAnswerer;

using testsupport::copyFolder;
using testsupport::waitForTimersOf;

namespace test_frame_window {

QAction* groupAction(QMenu* menu, int id)
{
    // Finds the action with this data id, used to read the checked state of the name-format and
    // decimal entries.
    return testsupport::actionWithId(menu, id);
}

// Clicks the language button with this code in the language dialog.
DialogAnswerer::Handler chooseLanguage(const QString& code)
{
    // The handler clicks the first button whose "LANG" property equals the code. If none matches,
    // it rejects the dialog, so the test does not hang on a modal dialog left open.
    return [code](QWidget* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->property("LANG").toString() == code) {
                button->click();
                return;
            }
        }
        static_cast<QDialog*>(dialog)->reject();
    };
}

// An editor whose unsaved state the test sets.
class TestEditor : public GemoDialog
{
    Q_OBJECT
public:
    // A GemoDialog with null parent and database and flags 0. Its only role is to be an open
    // editor window for the close checks.
    explicit TestEditor(bool modified)
        : GemoDialog(nullptr, nullptr, 0)
        , modified(modified)
    {
        setWindowTitle(QStringLiteral("Testeditor"));
    }
    // The frame's close logic asks this to tell whether an editor holds unsaved changes. The
    // public field lets the test change the answer.
    bool isModified() const override { return modified; }
    bool modified;
};

// Counts the tool-tip events that reach it.
class TipTarget : public QWidget
{
public:
    int tips = 0;

protected:
    // The count comes before the base handler runs. Only events that reach the widget are counted,
    // so tooltips switched off show as an unchanged count.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip)
            ++tips;
        return QWidget::event(e);
    }
};

// The application style under a style sheet, which wraps it.
QString baseStyleName()
{
    // Under a style sheet, QApplication::style() is Qt's style-sheet wrapper. Clearing the sheet
    // for a moment exposes the base style's objectName, and the sheet is set back before
    // returning.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    const QString name = QApplication::style()->objectName();
    qApp->setStyleSheet(sheet);
    return name;
}

// A touch machine with the virtual keyboard plugin (or without it).
class FakeKeyboard : public VirtualKeyboard
{
public:
    // The defaults describe a machine that requests the "vkim" input method, has one touch screen
    // and has the plugin. Touch mode is therefore offered unless a test changes a field.
    QString requested = QStringLiteral("vkim");
    int screens = 1;
    bool plugin = true;
    bool created = false;
    // Points at a list owned by the test, which must outlive the fake while it is installed.
    QList<QPair<int, QString>>* events;

    explicit FakeKeyboard(QList<QPair<int, QString>>* log) : events(log) {}
    QString requestedInputMethod() const override { return requested; }
    QStringList availableInputMethods() const override
    {
        // Without the plugin, "vkim" is missing from the list, so a request for it cannot be met.
        return plugin ? QStringList({"compose", "vkim"}) : QStringList({"compose"});
    }
    int touchDeviceCount() const override { return screens; }
    int touchScreenCount() const override { return screens; }
    // Returns the result of the assignment, so create() reports success and marks the keyboard as
    // created.
    bool create() override { return created = true; }
    bool isCreated() const override { return created; }
    void sendEvent(const VkImEvent& event) override
    {
        // Logs each event's type and text. For example, touch start sends (1000, "") and a switch
        // to English sends (1001, "EN").
        events->append(qMakePair(int(event.type()), event.text()));
    }
};

// Registered as the https URL handler, it records each URL passed to its open slot, so no browser
// is started.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace test_frame_window

class FrameWindowTest : public QObject
{
    Q_OBJECT

private:
    // The main window shared by all tests. It is built in firstStartAsksForTheLanguage and
    // destroyed in cleanupTestCase before the help viewer.
    std::unique_ptr<TeskApplication> m_window;
    // handleNext queues a handler for the next dialog, answer and answerWithText set the reply for
    // message boxes, and seen, lastText and pending report what was shown and which handlers are
    // unused.
    DialogAnswerer m_answerer;

    void processEvents()
    {
        // Three passes also deliver events that were posted while earlier ones were handled.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A second frame on the same database for restore checks.
    std::unique_ptr<ApplicationWindow> newFrame()
    {
        // A plain frame without the main window's own entries. It shares the global property store
        // with m_window, so stored settings can be checked through restoreSettings.
        auto frame = std::make_unique<ApplicationWindow>(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"),
                                                         "TeskHelp.html", false);
        return frame;
    }

private slots:
    void initTestCase()
    {
        // Several tests close frames and windows. Without this, closing the last visible window
        // would end the application during the run.
        QApplication::setQuitOnLastWindowClosed(false);
        // The program folder: the build tree's language folders.
        const QString program = testsupport::programDir();
        QVERIFY(copyFolder(program + QStringLiteral("/DE"), QStringLiteral("DE")));
        QVERIFY(copyFolder(program + QStringLiteral("/EN"), QStringLiteral("EN")));
        QVERIFY(QFile::exists(QStringLiteral("EN/Dufa.qm")));
        QVERIFY(QFile::exists(QStringLiteral("DE/TeskHelp.html")));
        LanguageSelector::clearLanguages();
    }

    // --- construction and menus ---------------------------------------------

    void firstStartAsksForTheLanguage()
    {
        // No "LANGUAGE" anywhere: the dialog comes before the window shows.
        m_answerer.handleNext(test_frame_window::chooseLanguage(QStringLiteral("DE")));
        // The constructor runs the language choice before it returns. pending() at 0 shows the
        // queued handler was used, and the window is still hidden.
        m_window.reset(new TeskApplication);
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->currentLanguage(), QStringLiteral("DE"));
        // The choice is written both to the database properties and to QSettings, and the language
        // button shows the name and flag from the DE folder.
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), QStringLiteral("DE"));
        QCOMPARE(QSettings().value(QStringLiteral("LANGUAGE")).toString(), QStringLiteral("DE"));
        QCOMPARE(m_window->languageButton()->text(), QStringLiteral("Deutsch"));
        QVERIFY(!m_window->languageButton()->icon().isNull());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void toolkitTextsComeFromTheToolkitCatalogue()
    {
        // The German toolkit catalogue comes from the system and may be missing, in which case the
        // test is skipped.
        if (!QFile::exists(QStringLiteral("DE/qtbase.qm")))
            QSKIP("The system has no German toolkit translation (qttranslations5-l10n).");
        // With German loaded, standard texts such as Save and menu entries 12 and 990 take the
        // toolkit's translation, and so does the help menu title.
        QCOMPARE(GemoBaseText::text(GemoBaseText::Save), QString::fromUtf8("Speichern"));
        QCOMPARE(GemoBaseText::text(GemoBaseText::Discard), QStringLiteral("Verwerfen"));
        QCOMPARE(ApplicationWindow::menuText(990), QString::fromUtf8("Über Qt"));
        QCOMPARE(ApplicationWindow::menuText(12), QString::fromUtf8("Öffnen..."));
        QCOMPARE(m_window->helpMenu()->title(), QStringLiteral("Hilfe"));
        // The program's own texts stay German sources.
        QCOMPARE(GemoBaseText::text(GemoBaseText::Duplicate), QStringLiteral("Duplizieren"));
    }

    void namesTheApplication()
    {
        // Object name and title are the program name plus " - Qt". The organization and
        // application name set on QCoreApplication decide where QSettings stores its file.
        QCOMPARE(m_window->objectName(), QStringLiteral("Tesk - Qt"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tesk - Qt"));
        QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Dufa_Olvin"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tesk"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.2.4.3"));
        QVERIFY(QSettings().fileName().endsWith(QLatin1String("Dufa_Olvin/Tesk.conf")));
        QCOMPARE(m_window->helpPage(), QStringLiteral("TeskHelp.html"));
        QVERIFY(!m_window->rulebook()->isOpen());
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
        // The language button sits in the top right corner of the menu bar.
        QCOMPARE(m_window->menuBar()->cornerWidget(Qt::TopRightCorner), m_window->languageButton());
    }

    void helpPageDefaultsToProgramName()
    {
        // A null help page makes the frame derive it as name plus "Help.html", so "Prog" gives
        // "ProgHelp.html".
        ApplicationWindow frame(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"), nullptr, false);
        QCOMPARE(frame.helpPage(), QStringLiteral("TeskHelp.html"));
        ApplicationWindow other(QStringLiteral("Prog"), QStringLiteral("9"), nullptr, false);
        QCOMPARE(other.helpPage(), QStringLiteral("ProgHelp.html"));
        QCOMPARE(other.objectName(), QStringLiteral("Prog - Qt"));
        // Building "Prog" changed the application name and version, which are set back so that
        // later QSettings calls use the same file.
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.2.4.3"));
    }

    void menusAreInIdOrder()
    {
        // The main window adds its own entries to the frame's menus (and
        // renumbers the about entry from 912 to 913); every
        // menu keeps its entries sorted by id whatever the order of creation,
        // and holds all of the frame's standard entries. A plain appended
        // separator has no id (-1) and is left out.
        auto sortedAndContains = [](QList<int> ids, const QList<int>& frameIds) {
            // Entries of -1 are dropped first, so only numbered entries must be in order. The
            // frame's ids must all be present, but the main window may add others.
            ids.removeAll(-1);
            QList<int> sorted = ids;
            std::sort(sorted.begin(), sorted.end());
            if (sorted != ids)
                return false;
            for (int id : frameIds)
                if (!ids.contains(id))
                    return false;
            return true;
        };
        QVERIFY(sortedAndContains(testsupport::idsOf(m_window->menuBar()), {0, 100, 900}));
        QVERIFY(sortedAndContains(testsupport::idsOf(m_window->fileMenu()), {98, 99, 109}));
        QVERIFY(sortedAndContains(testsupport::idsOf(m_window->settingsMenu()), {101, 103, 110, 140, 145, 179}));
        QVERIFY(sortedAndContains(testsupport::idsOf(m_window->helpMenu()), {901, 913, 980, 990, 991}));
        QCOMPARE(testsupport::idsOf(m_window->nameFormatMenu()), QList<int>({141, 142}));
        QCOMPARE(testsupport::idsOf(m_window->decimalMenu()), QList<int>({146, 147}));

        QCOMPARE(m_window->fileMenu()->title(), QStringLiteral("Datei"));
        QCOMPARE(m_window->settingsMenu()->title(), QStringLiteral("Einstellungen"));
        QCOMPARE(testsupport::actionWithId(m_window->fileMenu(), 99)->text(), QStringLiteral("Quit"));
        QCOMPARE(testsupport::actionWithId(m_window->fileMenu(), 99)->shortcut(), QKeySequence(QKeySequence::Quit));
        QCOMPARE(testsupport::actionWithId(m_window->helpMenu(), 913)->shortcut(),
                 QKeySequence(Qt::CTRL + Qt::Key_F1));
        QCOMPARE(m_window->aboutAction(), testsupport::actionWithId(m_window->helpMenu(), 913));
        QVERIFY(m_window->tooltipAction()->isCheckable());
        // The style entries carry no id and keep the style names.
        QMenu* styles = testsupport::actionWithId(m_window->settingsMenu(), 103)->menu();
        QVERIFY(styles);
        // There is one style entry per style factory key, in the factory's order, and each has no
        // data.
        QCOMPARE(styles->actions().size(), QStyleFactory::keys().size());
        QVERIFY(!styles->actions().first()->data().isValid());
        QCOMPARE(styles->actions().first()->text(), QStyleFactory::keys().first());
    }

    void menusWithEntriesStay()
    {
        auto frame = newFrame();
        // A new frame starts with all five top menus, 0, 100, 200, 300 and 900.
        QCOMPARE(testsupport::idsOf(frame->menuBar()), QList<int>({0, 100, 200, 300, 900}));
        new GemoAction(frame->toolsMenu(), QStringLiteral("x"), nullptr, nullptr, QKeySequence(), 201);
        // languageChanged takes empty menus off the bar. Tools keeps its place through entry 201,
        // while the empty application menu 300 goes and its title stays empty.
        frame->languageChanged();
        QCOMPARE(testsupport::idsOf(frame->menuBar()), QList<int>({0, 100, 200, 900}));
        QCOMPARE(frame->toolsMenu()->title(), QStringLiteral("Werkzeuge"));
        QVERIFY(frame->applicationMenu()->title().isEmpty());
        // A menu's first entry, added after the captions were set, brings
        // it back in its place with its caption.
        new GemoAction(frame->applicationMenu(), QStringLiteral("y"), nullptr, nullptr, QKeySequence(), 301);
        QCOMPARE(testsupport::idsOf(frame->menuBar()), QList<int>({0, 100, 200, 300, 900}));
        QCOMPARE(frame->applicationMenu()->title(), QStringLiteral("Application"));
        frame->languageChanged();
        QCOMPARE(testsupport::idsOf(frame->menuBar()), QList<int>({0, 100, 200, 300, 900}));
        // The main window adds entries by id between the frame's.
        new GemoAction(frame->fileMenu(), QStringLiteral("Open"), nullptr, nullptr, QKeySequence(), 12);
        QCOMPARE(testsupport::idsOf(frame->fileMenu()), QList<int>({12, 98, 99, 109}));
    }

    // --- help, about and the other entries ----------------------------------

    void helpEntryOpensTheViewerAtTheWindow()
    {
        // Entry 901 opens the shared HelpViewer with the German page from the "DE" search path and
        // with the main window's icon.
        testsupport::actionWithId(m_window->helpMenu(), 901)->trigger();
        HelpViewer* viewer = HelpViewer::instance();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(viewer->browser()->toPlainText().contains(QLatin1String("Tesk - Hilfe")));
        QCOMPARE(viewer->browser()->searchPaths().first(), QStringLiteral("DE"));
        QCOMPARE(viewer->windowIcon().cacheKey(), m_window->windowIcon().cacheKey());
        // The page has a paragraph on the main window: the view moves there.
        QTRY_VERIFY(viewer->browser()->verticalScrollBar()->value() > 0);
        viewer->hide();
    }

    void aboutBoxShowsVersionAndExtra()
    {
        // clearSeen makes the size check count only this box. Each seen entry is the title and the
        // text joined by "|".
        m_answerer.clearSeen();
        m_answerer.answer(QMessageBox::Ok);
        m_window->aboutAction()->trigger();
        QCOMPARE(m_answerer.seen().size(), 1);
        const QString shown = m_answerer.seen().first();
        QVERIFY(shown.startsWith(QLatin1String("Tesk - Qt|<b>Tesk</b><br><br>Programm Version: <b>1.2.4.3</b> ")));
        QVERIFY(shown.contains(QLatin1String("<br><br>Bug-Reports bitte an: <a href=\"mailto:")));

        m_answerer.answer(QMessageBox::Ok);
        // showAbout inserts the extra text after the version line, before the bug-report line.
        m_window->showAbout(QStringLiteral("Radball und Radpolo"));
        QVERIFY(m_answerer.lastText().contains(
            QLatin1String(")<br>Radball und Radpolo<br><br>Bug-Reports bitte an")));
        QVERIFY(m_answerer.lastText().contains(QLatin1String("Homepage : <a href=")));

        // Entry 990 opens Qt's own about box, which the handler accepts.
        m_answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        testsupport::actionWithId(m_window->helpMenu(), 990)->trigger();
        QCOMPARE(m_answerer.pending(), 0);
    }

    void tutorialsOpenTheMakersPage()
    {
        test_frame_window::UrlCatcher catcher;
        // While registered, QDesktopServices hands every https URL to the named slot. It is unset
        // right after the trigger, so later tests are not affected.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        testsupport::actionWithId(m_window->helpMenu(), 980)->trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first().path(), QStringLiteral("/Tutorials"));
    }

    void fullScreenToggleRestoresState()
    {
        auto frame = newFrame();
        frame->show();
        // The frame is maximized first, so the test can show that full screen is added on top of
        // that state.
        frame->setWindowState(Qt::WindowMaximized);
        QVERIFY(QMetaObject::invokeMethod(frame.get(), "toggleFullScreen"));
        QVERIFY(frame->windowState() & Qt::WindowFullScreen);
        QVERIFY(frame->windowState() & Qt::WindowMaximized);
        // The second toggle removes only FullScreen, which leaves the earlier Maximized state
        // exactly as it was.
        QVERIFY(QMetaObject::invokeMethod(frame.get(), "toggleFullScreen"));
        QCOMPARE(frame->windowState(), Qt::WindowStates(Qt::WindowMaximized));
    }

    // --- closing --------------------------------------------------------

    void closeIsRefusedWhileAnEditorHoldsChanges()
    {
        // A QPointer turns null when its editor is deleted, which is how the test sees which
        // windows were closed.
        QPointer<test_frame_window::TestEditor> clean = new test_frame_window::TestEditor(false);
        QPointer<test_frame_window::TestEditor> changed = new test_frame_window::TestEditor(true);
        clean->show();
        changed->show();
        auto frame = newFrame();
        frame->show();

        m_answerer.clearSeen();
        // Prepares the reply for the warning box that the refused close shows.
        m_answerer.answerWithText(QStringLiteral("OK"));
        // close() returns false while an editor reports changes. The unchanged editor is closed,
        // the changed one stays open, and the warning comes later, hence QTRY.
        QVERIFY(!frame->close());
        QVERIFY(frame->isVisible());
        QTRY_VERIFY(clean.isNull());
        QVERIFY(!changed.isNull());
        QVERIFY(changed->isVisible());
        QTRY_COMPARE(m_answerer.seen().size(), 1);
        QCOMPARE(m_answerer.seen().first(),
                 QStringLiteral("Dufa-Qt|<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten."));
        QVERIFY(frame->isVisible());
        QVERIFY(!changed.isNull());

        // The user closes the editor meanwhile: the next try closes the
        // window without a warning.
        changed->modified = false;
        changed->close();
        QTRY_VERIFY(changed.isNull());
        // The queued retry, called directly here. With no changed editor left it closes the frame
        // without a second warning, so seen stays at 1.
        QVERIFY(QMetaObject::invokeMethod(frame.get(), "tellCloseFailed"));
        QTRY_VERIFY(!frame->isVisible());
        QCOMPARE(m_answerer.seen().size(), 1);
        QTRY_VERIFY(!m_window->isVisible());  // all windows close 100 ms later
        waitForTimersOf(100);  // the main window's own close asks once more
        // The main window is shown again for the tests after this one.
        m_window->show();
    }

    void closeWithoutEditorsClosesAllWindows()
    {
        QWidget other;
        other.show();
        auto frame = newFrame();
        frame->show();
        // close() succeeds at once, but the other window is still visible right after and closes
        // only some time later.
        QVERIFY(frame->close());
        QVERIFY(other.isVisible());
        QTRY_VERIFY(!other.isVisible());
        QVERIFY(!m_window->isVisible());
        waitForTimersOf(100);  // the main window's own close asks once more
        m_window->show();
    }

    // --- language switching ---------------------------------------------

    void switchingToEnglishRetextsOpenWindows()
    {
        // Opens the viewer with no page, so its search label can be watched during the switch.
        HelpViewer::showHelp(QString());
        QLabel* helpLabel = HelpViewer::instance()->findChild<QLabel*>(QStringLiteral("searchLabel"));
        QCOMPARE(helpLabel->text(), QStringLiteral("Suchtext:  "));

        m_answerer.handleNext(test_frame_window::chooseLanguage(QStringLiteral("EN")));
        // The button opens the language dialog, and the handler clicks EN. The choice reaches the
        // database and QSettings, and the dialog is hidden afterwards.
        m_window->languageButton()->click();
        QCOMPARE(m_window->currentLanguage(), QStringLiteral("EN"));
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), QStringLiteral("EN"));
        QCOMPARE(QSettings().value(QStringLiteral("LANGUAGE")).toString(), QStringLiteral("EN"));
        QVERIFY(!m_window->languageDialog()->isVisible());

        // QTRY, because the menus are retitled some time after the switch returns.
        QTRY_COMPARE(m_window->fileMenu()->title(), QStringLiteral("File"));
        QCOMPARE(m_window->settingsMenu()->title(), QStringLiteral("Settings"));
        QCOMPARE(testsupport::actionWithId(m_window->settingsMenu(), 110)->text(), QStringLiteral("Language..."));
        QCOMPARE(testsupport::actionWithId(m_window->nameFormatMenu(), 141)->text(), QStringLiteral("First name Last name"));
        QCOMPARE(testsupport::actionWithId(m_window->decimalMenu(), 146)->text(), QStringLiteral(",  (comma)"));
        QCOMPARE(m_window->tooltipAction()->text(), QStringLiteral("Tooltips"));
        QCOMPARE(m_window->languageButton()->text(), QStringLiteral("English"));
        QCOMPARE(GemoBaseText::text(GemoBaseText::LanguageCode), QStringLiteral("EN"));
        QCOMPARE(GemoBaseText::text(GemoBaseText::Duplicate), QStringLiteral("Duplicate"));

        // The notice tells about slow help and rulebook texts.
        QVERIFY(m_window->noticeBox());
        QVERIFY(m_window->noticeBox()->isVisible());
        // The notice's text is menu text 1000 in the new language.
        QCOMPARE(m_window->noticeBox()->text(), ApplicationWindow::menuText(1000));
        QVERIFY(m_window->noticeBox()->text().startsWith(QLatin1String("If the")));

        // Another open window follows as well.
        QTRY_COMPARE(helpLabel->text(), QStringLiteral("Search:  "));
        QCOMPARE(HelpViewer::instance()->browser()->searchPaths().first(), QStringLiteral("EN"));
        // EN has a help page of its own.
        QTRY_VERIFY(HelpViewer::instance()->browser()->toPlainText().contains(QLatin1String("Tesk - Help")));
        HelpViewer::instance()->hide();
    }

    void choosingTheLanguageInForceOnlyHidesTheNotice()
    {
        int changes = 0;
        // The filter counts LanguageChange events reaching m_window and passes every event on.
        struct Counter : QObject
        {
            int* count;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::LanguageChange)
                    ++*count;
                return false;
            }
        } counter;
        counter.count = &changes;
        m_window->installEventFilter(&counter);
        const QString english = QStringLiteral("EN");
        // EN is already in force, so the call only hides the notice and sends no language change.
        m_window->setLanguage(&english);
        processEvents();
        QVERIFY(!m_window->noticeBox()->isVisible());
        QCOMPARE(changes, 0);
        m_window->removeEventFilter(&counter);
    }

    void backToGerman()
    {
        const QString german = QStringLiteral("DE");
        // Back to German for the tests that follow. The notice shown by a switch is hidden by
        // hand.
        m_window->setLanguage(&german);
        QTRY_COMPARE(m_window->fileMenu()->title(), QStringLiteral("Datei"));
        QCOMPARE(GemoBaseText::text(GemoBaseText::LanguageCode), QStringLiteral("DE"));
        m_window->noticeBox()->hide();
    }

    void storedLanguageIsUsedAtStart()
    {
        // The database's value wins over the settings store.
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("EN"));
        auto frame = newFrame();
        // A null pointer means the frame takes the stored language. The database's DE wins over
        // the settings' EN, and no notice shows at start.
        frame->setLanguage(nullptr);
        QCOMPARE(frame->currentLanguage(), QStringLiteral("DE"));
        QVERIFY(!frame->noticeBox()->isVisible());

        // A new database without the value: the settings store's language,
        // without asking.
        GemoDB* db = GemoProps::instance()->db();
        GemoDB fresh;
        QVERIFY(fresh.open(testsupport::homePath() + QStringLiteral("/fresh.ldb"), false));
        GemoProps::instance()->setDB(&fresh);
        auto second = newFrame();
        second->setLanguage(nullptr);
        QCOMPARE(second->currentLanguage(), QStringLiteral("EN"));
        QCOMPARE(m_answerer.pending(), 0);
        QTRY_COMPARE(second->fileMenu()->title(), QStringLiteral("File"));

        const QString german = QStringLiteral("DE");
        second->setLanguage(&german);
        QTRY_COMPARE(second->fileMenu()->title(), QStringLiteral("Datei"));
        // The frames are destroyed and the database restored. Then the main window, which shares
        // the translators, must end in German again.
        second.reset();
        GemoProps::instance()->setDB(db);
        frame.reset();
        QTRY_COMPARE(m_window->fileMenu()->title(), QStringLiteral("Datei"));
    }

    // A file whose stored "LANGUAGE" is empty names no language: the start
    // takes the user's language from the settings store, as a switch does,
    // and the bar, the toolkit's texts and the language button all speak it.
    void emptyStoredLanguageIsNoLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("toolkitHelp");
        QTest::newRow("English user") << "EN" << "File" << "English" << "Help";
        QTest::newRow("German user") << "DE" << "Datei" << "Deutsch" << "Hilfe";
    }

    void emptyStoredLanguageIsNoLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, fileMenu);
        QFETCH(QString, button);
        QFETCH(QString, toolkitHelp);
        if (!QFile::exists(QStringLiteral("DE/qtbase.qm")))
            QSKIP("The system has no German toolkit translation (qttranslations5-l10n).");
        GemoDB* db = GemoProps::instance()->db();
        GemoDB emptyLanguage;
        // One database file per row, so the rows do not share a stored value.
        QVERIFY(emptyLanguage.open(testsupport::homePath() + QStringLiteral("/emptylanguage_%1.ldb").arg(language),
                                   false));
        GemoProps::instance()->setDB(&emptyLanguage);
        QVERIFY(GemoProps::instance()->set("LANGUAGE", ""));
        bool found = false;
        // The key exists with empty text: found is true and the default "DE" is not returned.
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", "DE", &found), QString());
        QVERIFY(found);
        QSettings().setValue(QStringLiteral("LANGUAGE"), language);

        // The empty value is treated like no value, so the settings' language applies and no
        // dialog is asked.
        auto frame = newFrame();
        frame->setLanguage(nullptr);
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(frame->currentLanguage(), language);
        QTRY_COMPARE(frame->fileMenu()->title(), fileMenu);
        QCOMPARE(frame->languageButton()->text(), button);
        QVERIFY(!frame->languageButton()->icon().isNull());
        QCOMPARE(GemoBaseText::text(GemoBaseText::Help), toolkitHelp);

        const QString german = QStringLiteral("DE");
        frame->setLanguage(&german);
        QTRY_COMPARE(frame->fileMenu()->title(), QStringLiteral("Datei"));
        frame.reset();
        GemoProps::instance()->setDB(db);
        // The settings go back to DE, as later tests expect.
        QSettings().setValue(QStringLiteral("LANGUAGE"), german);
        QTRY_COMPARE(m_window->fileMenu()->title(), QStringLiteral("Datei"));
    }

    void closedLanguageDialogMeansGerman()
    {
        // First start on a new database: the user closes the language
        // dialog without a choice.
        GemoDB* db = GemoProps::instance()->db();
        GemoDB fresh;
        QVERIFY(fresh.open(testsupport::homePath() + QStringLiteral("/unchosen.ldb"), false));
        GemoProps::instance()->setDB(&fresh);
        // Neither the database nor the settings hold a language, so starting the frame opens the
        // language dialog.
        QSettings().remove(QStringLiteral("LANGUAGE"));
        auto frame = newFrame();
        m_answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        frame->setLanguage(nullptr);
        QCOMPARE(m_answerer.pending(), 0);

        // A rejected dialog ends in German: the name, the flag, the help search path and the help
        // page all follow.
        QCOMPARE(frame->currentLanguage(), QStringLiteral("DE"));
        QCOMPARE(frame->languageButton()->text(), QStringLiteral("Deutsch"));
        QVERIFY(!frame->languageButton()->icon().isNull());
        QCOMPARE(HelpViewer::instance()->browser()->searchPaths().first(), QStringLiteral("DE"));
        QVERIFY(HelpViewer::instance()->browser()->toPlainText().contains(QLatin1String("Tesk - Hilfe")));
        QCOMPARE(frame->fileMenu()->title(), QStringLiteral("Datei"));

        frame.reset();
        GemoProps::instance()->setDB(db);
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    }

    void languageThatCannotBeStoredIsReported()
    {
        // A folder in place of the settings file.
        const QString store = QSettings().fileName();
        // The rename keeps the real settings file, and a folder at its path makes the write fail.
        // Both are undone right after setLanguage, so a failed check cannot leave the store
        // broken.
        QVERIFY(QFile::rename(store, store + QStringLiteral(".saved")));
        QVERIFY(QDir().mkpath(store));
        m_answerer.clearSeen();
        m_answerer.answer(QMessageBox::Ok);
        const QString english = QStringLiteral("EN");
        m_window->setLanguage(&english);
        QDir(store).removeRecursively();
        QFile::rename(store + QStringLiteral(".saved"), store);

        QCOMPARE(m_answerer.pending(), 0);
        const QString report = m_answerer.lastText();
        QVERIFY2(report.contains(QLatin1String("<b>nicht gespeichert</b>")), qPrintable(report));
        // The report names the settings file's path, HTML-escaped.
        QVERIFY(report.contains(store.toHtmlEscaped()));
        QVERIFY(report.contains(QStringLiteral("kennt sie beim nächsten Start nicht")));
        // The language applies all the same, and the database keeps it.
        QCOMPARE(m_window->currentLanguage(), english);
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), english);
        QTRY_COMPARE(m_window->fileMenu()->title(), QStringLiteral("File"));

        const QString german = QStringLiteral("DE");
        m_window->setLanguage(&german);
        QTRY_COMPARE(m_window->fileMenu()->title(), QStringLiteral("Datei"));
        // With the file back, storing works again and holds DE.
        QCOMPARE(QSettings().value(QStringLiteral("LANGUAGE")).toString(), german);
        m_window->noticeBox()->hide();
    }

    void incompleteTranslationAsksForFallback_data()
    {
        // answer is the text of the button clicked in the question box. fallback is the code
        // expected under FBS_LANGUAGE.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("fileMenu");
        QTest::newRow("English") << "English" << "gb" << "File";
        QTest::newRow("Deutsch") << "Deutsch" << "de" << "Datei";
    }

    void incompleteTranslationAsksForFallback()
    {
        QFETCH(QString, answer);
        QFETCH(QString, fallback);
        QFETCH(QString, fileMenu);
        // "XX" has only partial files: German and English fill the gaps.
        QDir().mkpath(QStringLiteral("XX"));
        // Removes an earlier copy first, because QFile::copy does not overwrite and the second row
        // copies again.
        QFile::remove(QStringLiteral("XX/Dufa_gb.qm"));
        QVERIFY(QFile::copy(QStringLiteral("EN/Dufa.qm"), QStringLiteral("XX/Dufa_gb.qm")));
        // An empty German file, so the XX folder has its German and English files but the German
        // one holds no text.
        QFile de(QStringLiteral("XX/Dufa_de.qm"));
        QVERIFY(de.open(QIODevice::WriteOnly));
        de.close();

        // A loose button with LANG "XX" plays the part of a dialog button and is passed straight
        // to the languageSelected slot.
        QPushButton button;
        button.setProperty("LANG", QStringLiteral("XX"));
        QString question;
        // Records the question text, which holds both a German and an English paragraph, and
        // clicks the button whose text matches the row's answer.
        m_answerer.handleNext([&question, answer](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            question = box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == answer)
                    b->click();
            }
        });
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "languageSelected",
                                          Q_ARG(QAbstractButton*, &button)));
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY(question.contains(QLatin1String("Leider wird die gew&auml;hlte Sprache")));
        QVERIFY(question.contains(QLatin1String("Unfortunately the selected language")));
        // The chosen fallback is stored apart from the language, which stays XX, and the menus
        // take the fallback's texts.
        QCOMPARE(GemoProps::instance()->get("FBS_LANGUAGE", ""), fallback);
        QCOMPARE(m_window->currentLanguage(), QStringLiteral("XX"));
        QTRY_COMPARE(m_window->fileMenu()->title(), fileMenu);
        // A code without a known language shows the bare code.
        QCOMPARE(m_window->languageButton()->text(), QStringLiteral("XX"));
        QVERIFY(m_window->languageButton()->icon().isNull());

        const QString german = QStringLiteral("DE");
        m_window->setLanguage(&german);
        QTRY_COMPARE(m_window->fileMenu()->title(), QStringLiteral("Datei"));
        m_window->noticeBox()->hide();
    }

    void languageWithoutFilesStaysGerman()
    {
        const QString unknown = QStringLiteral("YY");
        // YY has no folder: the button shows the bare code, but the menus stay German.
        m_window->setLanguage(&unknown);
        processEvents();
        QCOMPARE(m_window->fileMenu()->title(), QStringLiteral("Datei"));
        QCOMPARE(m_window->languageButton()->text(), QStringLiteral("YY"));
        const QString german = QStringLiteral("DE");
        m_window->setLanguage(&german);
        m_window->noticeBox()->hide();
    }

    void noInstalledLanguageShowsTheWarning()
    {
        const QString program = QDir::currentPath();
        // An empty current folder holds no language folders, and the cache is cleared before and
        // after so that the real list returns.
        QTemporaryDir empty;
        QDir::setCurrent(empty.path());
        LanguageSelector::clearLanguages();
        {
            auto frame = newFrame();
            QDialog* dialog = frame->languageDialog();
            // Without languages, the dialog holds a single button and a label with the warning,
            // and clicking that button hides the dialog.
            QCOMPARE(dialog->findChildren<QPushButton*>().size(), 1);
            QVERIFY(dialog->findChild<QLabel*>()->text().contains(QLatin1String("Sprachauswahl")));
            m_answerer.handleNext([](QWidget* w) {
                w->findChild<QPushButton*>()->click();
            });
            QVERIFY(QMetaObject::invokeMethod(frame.get(), "chooseLang"));
            QCOMPARE(m_answerer.pending(), 0);
            QVERIFY(!dialog->isVisible());
        }
        QDir::setCurrent(program);
        LanguageSelector::clearLanguages();
    }

    // --- interface settings ---------------------------------------------

    void tooltipsAreSwitchedAndStored()
    {
        // Tooltips are on here, as the touch test also sets them back. A tooltip event reaches the
        // target and is counted.
        QVERIFY(m_window->tooltipAction()->isChecked());
        test_frame_window::TipTarget target;
        target.show();
        QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), target.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&target, &tip);
        QCOMPARE(target.tips, 1);

        // Turning tooltips off stores TOOLTIP 0, and tooltip events no longer reach the target.
        m_window->tooltipAction()->trigger();
        QCOMPARE(GemoProps::instance()->getInt("TOOLTIP", -1), 0);
        QApplication::sendEvent(&target, &tip);
        QCOMPARE(target.tips, 1);

        auto frame = newFrame();
        // A new frame reads the stored 0 through restoreSettings.
        frame->restoreSettings();
        QVERIFY(!frame->tooltipAction()->isChecked());
        frame.reset();

        // Turning tooltips on again stores 1, and the count rises to 2.
        m_window->tooltipAction()->trigger();
        QCOMPARE(GemoProps::instance()->getInt("TOOLTIP", -1), 1);
        QApplication::sendEvent(&target, &tip);
        QCOMPARE(target.tips, 2);
    }

    void nameFormatIsStoredAndRestored()
    {
        // Entry 142 stores NAMEFORMAT 1 and turns on nameOrderLastFirst, while entry 141 stores 0.
        testsupport::actionWithId(m_window->nameFormatMenu(), 142)->trigger();
        QCOMPARE(GemoProps::instance()->getInt("NAMEFORMAT", -1), 1);
        QVERIFY(nameOrderLastFirst());
        auto frame = newFrame();
        frame->restoreSettings();
        QVERIFY(test_frame_window::groupAction(frame->nameFormatMenu(), 142)->isChecked());
        QVERIFY(!test_frame_window::groupAction(frame->nameFormatMenu(), 141)->isChecked());

        testsupport::actionWithId(m_window->nameFormatMenu(), 141)->trigger();
        QCOMPARE(GemoProps::instance()->getInt("NAMEFORMAT", -1), 0);
        QVERIFY(!nameOrderLastFirst());
        // restoreSettings on the same frame follows the new stored value.
        frame->restoreSettings();
        QVERIFY(test_frame_window::groupAction(frame->nameFormatMenu(), 141)->isChecked());
    }

    void decimalSeparatorIsStoredAndRestored_data()
    {
        // stored is the DEZIMALSEPARATION value and checked is the entry expected to be checked.
        // Any value but "." checks the comma.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("checked");
        QTest::newRow("point") << "." << 147;
        QTest::newRow("comma") << "," << 146;
        QTest::newRow("other") << "x" << 146;
    }

    void decimalSeparatorIsStoredAndRestored()
    {
        QFETCH(QString, stored);
        QFETCH(int, checked);
        GemoProps::instance()->set("DEZIMALSEPARATION", stored);
        auto frame = newFrame();
        frame->restoreSettings();
        QVERIFY(test_frame_window::groupAction(frame->decimalMenu(), checked)->isChecked());
    }

    void choosingDecimalSeparatorStoresIt()
    {
        // Choosing an entry sets both the stored property and decimalSeparator().
        testsupport::actionWithId(m_window->decimalMenu(), 147)->trigger();
        QCOMPARE(GemoProps::instance()->get("DEZIMALSEPARATION", ""), QStringLiteral("."));
        QCOMPARE(decimalSeparator(), '.');
        testsupport::actionWithId(m_window->decimalMenu(), 146)->trigger();
        QCOMPARE(GemoProps::instance()->get("DEZIMALSEPARATION", ""), QStringLiteral(","));
    }

    void styleIsStoredAndRestored()
    {
        QMenu* styles = testsupport::actionWithId(m_window->settingsMenu(), 103)->menu();
        QAction* fusion = nullptr;
        for (QAction* action : styles->actions()) {
            // Matches "Fusion" in any case, since the factory key's case may vary.
            if (action->text().compare(QLatin1String("Fusion"), Qt::CaseInsensitive) == 0)
                fusion = action;
        }
        QVERIFY(fusion);
        fusion->trigger();
        // The stored value is the entry's text, while the style's objectName is lower case.
        QCOMPARE(GemoProps::instance()->get("STYLE", ""), fusion->text());
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));

        // A name the toolkit does not know changes nothing.
        QAction unknown(QStringLiteral("GibtEsNicht"), nullptr);
        // An unknown style name leaves the stored STYLE unchanged.
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "styleSelected", Q_ARG(QAction*, &unknown)));
        QCOMPARE(GemoProps::instance()->get("STYLE", ""), fusion->text());

        // At start the stored style is applied.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        auto frame = newFrame();
        frame->restoreSettings();
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
    }

    void fontIsChosenStoredAndRestored()
    {
        const QFont original = QApplication::font();
        // Five points above the current size, so the change is plain to see.
        const int size = original.pointSize() + 5;
        auto pickFont = [size](QWidget* w) {
            auto* dialog = qobject_cast<QFontDialog*>(w);
            QVERIFY(dialog);
            QFont font = dialog->currentFont();
            font.setPointSize(size);
            dialog->setCurrentFont(font);
            dialog->accept();
        };
        // The handler sets the size in the font dialog. A Yes/No box then decides whether the font
        // is stored under GlobalFont in QSettings.
        m_answerer.handleNext(pickFont);
        m_answerer.answer(QMessageBox::Yes);
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "chooseFont"));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(QApplication::font().pointSize(), size);
        const QVariant stored = QSettings().value(QStringLiteral("GlobalFont"));
        QCOMPARE(stored.value<QFont>().pointSize(), size);

        // At the next start the stored font is applied.
        QApplication::setFont(original);
        auto frame = newFrame();
        frame->restoreSettings();
        QCOMPARE(QApplication::font().pointSize(), size);

        // "No" applies the font without storing it.
        QApplication::setFont(original);
        QSettings().remove(QStringLiteral("GlobalFont"));
        m_answerer.handleNext(pickFont);
        m_answerer.answer(QMessageBox::No);
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "chooseFont"));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(QApplication::font().pointSize(), size);
        QVERIFY(!QSettings().contains(QStringLiteral("GlobalFont")));

        // A cancelled dialog changes nothing.
        QApplication::setFont(original);
        m_answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "chooseFont"));
        QCOMPARE(QApplication::font().pointSize(), original.pointSize());

        // A stored value that is no font is not applied.
        QSettings().setValue(QStringLiteral("GlobalFont"), QStringLiteral("kein Font"));
        // A string stored where a font is expected is ignored, and the font stays at the original
        // size.
        frame->restoreSettings();
        QCOMPARE(QApplication::font().pointSize(), original.pointSize());
        QSettings().remove(QStringLiteral("GlobalFont"));
    }

    void colours()
    {
        auto frame = newFrame();
        const QPalette before = QApplication::palette();
        frame->setupColors();
        const QPalette pal = QApplication::palette();
        // setupColors changes the application palette, which is restored at the end.
        QCOMPARE(pal.color(QPalette::Active, QPalette::Highlight), QColor(255, 158, 57));
        QCOMPARE(pal.color(QPalette::Disabled, QPalette::Highlight), QColor(239, 165, 16));
        QCOMPARE(pal.color(QPalette::Disabled, QPalette::AlternateBase), QColor(Qt::red));
        const QColor light(Qt::lightGray);
        // Half of light grey in each channel: Qt::lightGray is (192, 192, 192), so the disabled
        // text is (96, 96, 96).
        const QColor mid(light.red() / 2, light.green() / 2, light.blue() / 2);
        QCOMPARE(pal.color(QPalette::Disabled, QPalette::WindowText), mid);
        QCOMPARE(pal.color(QPalette::Disabled, QPalette::ButtonText), mid);
        QCOMPARE(pal.color(QPalette::Active, QPalette::Window), light);
        QApplication::setPalette(before);
    }

    // --- touch mode -----------------------------------------------------

    void touchModeIsNotOfferedOnThisMachine()
    {
        // The real bridge: no "vkim" requested here, so no question.
        VirtualKeyboard::setInstance(nullptr);
        m_answerer.clearSeen();
        QVERIFY(!ApplicationWindow::touchMode());
        QVERIFY(m_answerer.seen().isEmpty());
        QVERIFY(!VirtualKeyboard::instance()->isCreated());
    }

    void touchModeNeedsRequestScreenAndPlugin_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<int>("screens");
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<QString>("box");
        // box is the title prefix of the message expected, or empty when none should show.
        QTest::newRow("not requested") << "compose" << 1 << true << "";
        QTest::newRow("no touch screen") << "vkim" << 0 << true << "";
        QTest::newRow("plugin missing") << "vkim" << 1 << false << "Toucheingabe";
    }

    void touchModeNeedsRequestScreenAndPlugin()
    {
        QFETCH(QString, requested);
        QFETCH(int, screens);
        QFETCH(bool, plugin);
        QFETCH(QString, box);
        QList<QPair<int, QString>> events;
        // Installed through setInstance, and setInstance(nullptr) at the end returns to the real
        // bridge.
        auto* fake = new test_frame_window::FakeKeyboard(&events);
        fake->requested = requested;
        fake->screens = screens;
        fake->plugin = plugin;
        VirtualKeyboard::setInstance(fake);
        m_answerer.clearSeen();
        if (!box.isEmpty())
            m_answerer.answer(QMessageBox::Ok);
        // Only a missing plugin shows a box, titled "Toucheingabe". In no row does touch mode turn
        // on, and no keyboard event is sent.
        QVERIFY(!ApplicationWindow::touchMode());
        QCOMPARE(m_answerer.seen().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY(m_answerer.seen().first().startsWith(box + QLatin1Char('|')));
        // Decided once: no second question.
        QVERIFY(!ApplicationWindow::touchMode());
        QCOMPARE(m_answerer.seen().size(), box.isEmpty() ? 0 : 1);
        QVERIFY(events.isEmpty());
        VirtualKeyboard::setInstance(nullptr);
    }

    void keyboardChoiceKeepsTouchModeOff()
    {
        QList<QPair<int, QString>> events;
        VirtualKeyboard::setInstance(new test_frame_window::FakeKeyboard(&events));
        // Clicking "keyboard" in the touch question keeps touch mode off and sends no keyboard
        // events.
        m_answerer.handleNext([](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("keyboard"))->click();
        });
        QVERIFY(!ApplicationWindow::touchMode());
        QVERIFY(events.isEmpty());
        VirtualKeyboard::setInstance(nullptr);
    }

    void touchModeGivesFingerSizedFrame()
    {
        const QFont font = QApplication::font();
        QList<QPair<int, QString>> events;
        VirtualKeyboard::setInstance(new test_frame_window::FakeKeyboard(&events));
        m_answerer.clearSeen();
        m_answerer.handleNext([](QWidget* w) {
            // The handler checks the touch button's 64x64 icon before clicking it. Building the
            // frame asks the question.
            QPushButton* touch = w->findChild<QPushButton*>(QStringLiteral("touch"));
            QCOMPARE(touch->iconSize(), QSize(64, 64));
            touch->click();
        });
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        {
            auto frame = newFrame();
            QCOMPARE(m_answerer.seen().size(), 1);
            QVERIFY(m_answerer.seen().first().startsWith(QLatin1String("Toucheingabe / Touchinput|")));
            QVERIFY(ApplicationWindow::touchMode());
            QVERIFY(frame->testAttribute(Qt::WA_AcceptTouchEvents));
            // In touch mode the settings menu lacks 101 and 103, the style entries among them.
            QCOMPARE(testsupport::idsOf(frame->settingsMenu()), QList<int>({110, 140, 145, 179}));
            QCOMPARE(events.size(), 1);
            // Touch start sends one event of type 1000 with no text. The style becomes Fusion
            // under a touch style sheet whose arrow picture is written to the current folder, and
            // a global strut is set.
            QCOMPARE(events.first(), qMakePair(1000, QString()));
            QCOMPARE(test_frame_window::baseStyleName(), QStringLiteral("fusion"));
            QVERIFY(qApp->styleSheet().contains(QLatin1String("url(arrowDown.png)")));
            QVERIFY(QFile::exists(QStringLiteral("arrowDown.png")));
            QVERIFY(!QApplication::globalStrut().isEmpty());

            // The language goes to the keyboard too.
            const QString english = QStringLiteral("EN");
            frame->setLanguage(&english);
            QCOMPARE(events.last(), qMakePair(1001, QStringLiteral("EN")));

            // No style choice and no tooltips in touch mode.
            QAction windows(QStringLiteral("Windows"), nullptr);
            // Style changes are refused in touch mode, so the base style stays Fusion.
            QVERIFY(QMetaObject::invokeMethod(frame.get(), "styleSelected", Q_ARG(QAction*, &windows)));
            QCOMPARE(test_frame_window::baseStyleName(), QStringLiteral("fusion"));
            frame->restoreSettings();
            // restoreSettings leaves tooltips off and their entry hidden.
            QVERIFY(!frame->tooltipAction()->isChecked());
            QVERIFY(!frame->tooltipAction()->isVisible());
            const QString german = QStringLiteral("DE");
            frame->setLanguage(&german);
        }
        // Undoes what touch mode changed, namely the bridge, sheet, strut, font and tooltips, so
        // the later tests start from the usual state.
        VirtualKeyboard::setInstance(nullptr);
        qApp->setStyleSheet(QString());
        QApplication::setGlobalStrut(QSize());
        QApplication::setFont(font);
        GemoProps::instance()->setInt("TOOLTIP", 1);
    }

    void touchSizes()
    {
        // fingerSize(96, 96) gives 18x18, and the sheet built from 18 holds 13px icons at left 5px
        // and an 18px scroll bar with a 6px border.
        QCOMPARE(TouchMode::fingerSize(96, 96), QSize(18, 18));
        const QString sheet = TouchMode::touchStyleSheet(18, 18);
        QVERIFY(sheet.contains(QLatin1String("QMenu::icon { position: absolute; top: 0px; left: 5px; width: 13px; height: 13px; }")));
        QVERIFY(sheet.contains(QLatin1String("QScrollBar:horizontal { border: 6px solid #eeeeee; background: #cccccc; height: 18px; }")));
        QVERIFY(sheet.contains(QLatin1String("QMenuBar::item:selected { background: #308cc6; }")));
        QVERIFY(sheet.contains(QLatin1String("padding: 1px 13px 1px 5px;")));

        QFont large;
        large.setPointSize(40);
        // A 40pt font stays 40pt for size 18. A 2pt font with size 1000 comes out as 12pt.
        QCOMPARE(TouchMode::touchFont(large, 18).pointSize(), 40);
        QFont small;
        small.setPointSize(2);
        QCOMPARE(TouchMode::touchFont(small, 1000).pointSize(), 12);
    }

    void cleanupTestCase()
    {
        // The main window goes first, then the help viewer that it and the tests opened.
        m_window.reset();
        delete HelpViewer::instance();
    }
};

int main(int argc, char** argv)
{
    // Hands the test class to the shared runner from testmain.h.
    return testsupport::runTest<FrameWindowTest>(argc, argv);
}

#include "test_frame_window.moc"
