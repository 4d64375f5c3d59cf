/*
 * Provides the main window frame. It builds the menus, whose actions carry ids that menuText turns
 * into captions so languageChanged can recaption them after a switch. It also refuses closing
 * while editors hold changes, and handles help and about boxes, translators, touch mode, interface
 * settings, and which database file is used. State is shared through the VirtualKeyboard
 * singleton's touchState, the GemoProps settings bound to the open database, the SettingsStore,
 * and a per-run record of a database choice the store could not keep. A database switch reads the
 * language values from the old file and writes them into the new one.
 */
#include "app/ui/applicationwindow.h"

#include "address/registrationfiletypes.h"
#include "app/ui/dateidialog.h"
#include "app/ui/gemoaction.h"
#include "db/gemobasetext.h"
#include "app/ui/gemoicon.h"
#include "app/ui/helpviewer.h"
#include "app/ui/languageselector.h"
#include "app/ui/platformpaths.h"
#include "app/ui/settingsstore.h"
#include "app/ui/tooltipeater.h"
#include "app/ui/virtualkeyboard.h"
#include "app/ui/vkimevent.h"
#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/ui/gemodialog.h"
#include "online/httpupdatechecker.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// The maker's contact data for the about box, the tutorials entry and the
// translation invitation.
const char* const makerMail = "tesk@example.org";
const char* const makerHome = "https://www.example.org";

// Translates in the ApplicationWindow context, the same one tr() uses inside the class, so the
// free functions here share the class's translations.
QString tr_aw(const char* text)
{
    return QCoreApplication::translate("ApplicationWindow", text);
}

// Removes every colon, not only a trailing one: "Name:" gives "Name".
QString withoutColons(QString text)
{
    return text.remove(QLatin1Char(':'));
}

// Scans every widget of the application, hidden ones included. inherits() also matches subclasses,
// so every editor derived from GemoDialog is found.
QList<GemoDialog*> openEditors()
{
    QList<GemoDialog*> editors;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        if (widget->inherits("GemoDialog"))
            editors.append(static_cast<GemoDialog*>(widget));
    }
    return editors;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction, menus, closing, help and about

ApplicationWindow::ApplicationWindow(const QString& program, const QString& version,
                                     const char* helpPage, bool rulebook)
    : QMainWindow(nullptr)
    , m_rulebook(rulebook)
{
    // Decided first, since touch mode may ask the user and sets the application style and font
    // that the menus built below appear in.
    if (touchMode()) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        setupTouchStyle();
    }
    // Lets the menu actions show the icons given to them below.
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);

    // The object name becomes the window title, the help anchor and the title of the about boxes.
    setObjectName(QStringLiteral("%1 - Qt").arg(program));
    // Without a page name, the help page follows from the program name: program X gives
    // XHelp.html.
    m_helpPage = helpPage ? QString::fromUtf8(helpPage) : program + QStringLiteral("Help.html");

    // Organization and application names must be set before any QSettings() is made, since its
    // default constructor derives the storage location from them; chooseFont and restoreSettings
    // rely on that.
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setOrganizationDomain(QUrl(QString::fromLatin1(makerHome)).host());
    QCoreApplication::setApplicationName(program);
    QCoreApplication::setApplicationVersion(version);
    setWindowTitle(objectName());

    setMenuBar(new QMenuBar(this));

    m_fileMenu = menuBar()->addMenu(menuText(FileMenuId));
    // Every menu and action gets its menuText id as data. languageChanged reads it back to set the
    // caption again in the new language.
    m_fileMenu->menuAction()->setData(FileMenuId);
    m_fileMenu->addSeparator()->setData(FileSeparatorId);
    new GemoAction(m_fileMenu, gemoIcon(IconClose), menuText(QuitId), qApp,
                   SLOT(closeAllWindows()), QKeySequence::Quit, QuitId);

    m_settingsMenu = menuBar()->addMenu(menuText(SettingsMenuId));
    m_settingsMenu->menuAction()->setData(SettingsMenuId);
    // Font and style choice are offered only without touch mode, where setupTouchStyle fixes both.
    if (!touchMode()) {
        new GemoAction(m_settingsMenu, menuText(FontId), this, SLOT(chooseFont()), QKeySequence(),
                       FontId);
        QMenu* styleMenu = m_settingsMenu->addMenu(menuText(StyleMenuId));
        styleMenu->menuAction()->setData(StyleMenuId);
        const QStringList styles = QStyleFactory::keys();
        for (const QString& style : styles)
            styleMenu->addAction(style);
        connect(styleMenu, SIGNAL(triggered(QAction*)), this, SLOT(styleSelected(QAction*)));
    }

    // Must run before the language action and the corner widget below, which use the dialog and
    // the button it creates.
    createLanguageDialog();
    new GemoAction(m_settingsMenu, menuText(LanguageId), this, SLOT(chooseLang()), QKeySequence(),
                   LanguageId);
    m_fileMenu->addSeparator()->setData(FileEndSeparatorId);

    m_nameFormatMenu = m_settingsMenu->addMenu(menuText(NameFormatMenuId));
    m_nameFormatMenu->menuAction()->setData(NameFormatMenuId);
    m_nameFormatGroup = new QActionGroup(this);
    // Exclusive groups keep at most one of their two entries checked; restoreSettings checks the
    // starting one.
    m_nameFormatGroup->setExclusive(true);
    for (int id : {FirstNameFirstId, LastNameFirstId}) {
        QAction* action = new QAction(menuText(id), m_nameFormatMenu);
        action->setCheckable(true);
        action->setData(id);
        m_nameFormatGroup->addAction(action);
        m_nameFormatMenu->addAction(action);
    }
    connect(m_nameFormatGroup, SIGNAL(triggered(QAction*)), this,
            SLOT(nameFormatSelected(QAction*)));

    m_decimalMenu = m_settingsMenu->addMenu(menuText(DecimalMenuId));
    m_decimalMenu->menuAction()->setData(DecimalMenuId);
    m_decimalGroup = new QActionGroup(this);
    m_decimalGroup->setExclusive(true);
    for (int id : {DecimalCommaId, DecimalPointId}) {
        QAction* action = new QAction(menuText(id), m_decimalMenu);
        action->setCheckable(true);
        action->setData(id);
        m_decimalGroup->addAction(action);
        m_decimalMenu->addAction(action);
    }
    connect(m_decimalGroup, SIGNAL(triggered(QAction*)), this,
            SLOT(dezimalTrennerSelected(QAction*)));
    m_settingsMenu->addSeparator()->setData(SettingsSeparatorId);

    m_toolsMenu = menuBar()->addMenu(menuText(ToolsMenuId));
    m_toolsMenu->menuAction()->setData(ToolsMenuId);
    m_applicationMenu = menuBar()->addMenu(menuText(ApplicationMenuId));
    m_applicationMenu->menuAction()->setData(ApplicationMenuId);
    m_helpMenu = menuBar()->addMenu(menuText(HelpMenuId));
    m_helpMenu->menuAction()->setData(HelpMenuId);

    new GemoAction(m_helpMenu, gemoIcon(IconHelp), menuText(HelpId), this, SLOT(help()),
                   QKeySequence::HelpContents, HelpId);
    m_aboutAction = new GemoAction(m_helpMenu, gemoIcon(IconAbout), menuText(AboutId), this,
                                   SLOT(about()), QKeySequence(Qt::CTRL + Qt::Key_F1), AboutId);
    new GemoAction(m_helpMenu, gemoIcon(IconVideo), menuText(TutorialsId), this,
                   SLOT(tutorials()), QKeySequence(), TutorialsId);
    new GemoAction(m_helpMenu, gemoIcon(IconAboutQt), menuText(AboutQtId), this, SLOT(aboutQt()),
                   QKeySequence(), AboutQtId);

    // The eater belongs to the window, so it leaves the application's
    // filters together with the window.
    auto* eater = new TooltipEater(this);
    qApp->installEventFilter(eater);
    m_tooltipAction = m_helpMenu->addAction(menuText(TooltipsId));
    m_tooltipAction->setCheckable(true);
    // Toggling the entry switches the eater's tooltip handling. restoreSettings sets the initial
    // state from the stored TOOLTIP value.
    connect(m_tooltipAction, SIGNAL(toggled(bool)), eater, SLOT(setTooltip(bool)));
    m_tooltipAction->setData(TooltipsId);

    // The language button from createLanguageDialog goes to the top-right corner of the menu bar,
    // where setLanguage keeps its flag and name current.
    if (m_languageButton)
        menuBar()->setCornerWidget(m_languageButton, Qt::TopRightCorner);
}

ApplicationWindow::~ApplicationWindow()
{
    QCoreApplication::removeTranslator(&m_programTranslator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
}

// Refuses to close while any open editor holds changes. Otherwise it closes all other top-level
// windows shortly after accepting.
void ApplicationWindow::closeEvent(QCloseEvent* event)
{
    bool refused = false;
    // Every editor is visited: those without changes close even when the
    // close of the program is refused because of another one.
    for (GemoDialog* editor : openEditors()) {
        // A modified editor is never closed here. An unmodified one is closed but may still refuse
        // through its own close().
        if (editor->isModified())
            refused = true;
        else if (!editor->close())
            refused = true;
    }
    if (refused) {
        // The close is refused at once and reported 500 ms later by tellCloseFailed.
        QTimer::singleShot(500, this, SLOT(tellCloseFailed()));
        event->ignore();
        return;
    }
    event->accept();
    // After accepting, the remaining top-level windows are closed 100 ms later through the
    // application.
    QTimer::singleShot(100, qApp, SLOT(closeAllWindows()));
}

void ApplicationWindow::tellCloseFailed()
{
    qDebug("tellCloseFailed()");
    // If the refusing editors have gone in the meantime, the window tries to close again instead
    // of showing the warning.
    if (openEditors().isEmpty()) {
        close();
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Dufa-Qt"),
                    tr("<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten."),
                    QMessageBox::NoButton, this);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.exec();
}

void ApplicationWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        qDebug("languageChanged: %s", "ApplicationWindow");
        languageChanged();
    }
    QMainWindow::changeEvent(event);
}

void ApplicationWindow::languageChanged()
{
    // The menu bar's actions are the menus' own actions, so the menu titles are recaptioned along
    // with the entries.
    QList<QAction*> actions = menuBar()->actions();
    for (QMenu* menu : {m_fileMenu, m_settingsMenu, m_helpMenu, m_toolsMenu, m_applicationMenu}) {
        if (menu)
            actions += menu->actions();
    }
    if (m_nameFormatGroup)
        actions += m_nameFormatGroup->actions();
    if (m_decimalGroup)
        actions += m_decimalGroup->actions();
    for (QAction* action : qAsConst(actions)) {
        // Only actions with an id are recaptioned. Separators carry ids too but are skipped, so
        // they never get a caption.
        if (action->data().isValid() && !action->isSeparator())
            action->setText(menuText(action->data().toInt()));
    }
    if (m_aboutAction)
        m_aboutAction->setIcon(windowIcon());
    // A tools or application menu that has no entries at this point loses its title and its place
    // in the menu bar.
    for (QMenu* menu : {m_toolsMenu, m_applicationMenu}) {
        if (menu && menu->actions().isEmpty()) {
            menu->setTitle(QString());
            menuBar()->removeAction(menu->menuAction());
        }
    }
}

void ApplicationWindow::showAbout(const QString& extra)
{
    const QString mail = QString::fromLatin1(makerMail);
    const QUrl home(QString::fromLatin1(makerHome));
    // Builds rich text from the program name, the version, the kernel type and build CPU
    // architecture (for example "linux x86_64"), and the extra text. It ends with a mail link and
    // a homepage link whose visible text is only the host name.
    const QString text =
        QStringLiteral("<b>") + QCoreApplication::applicationName()
        + QStringLiteral("</b><br><br>") + tr("Programm Version") + QStringLiteral(": <b>")
        + QCoreApplication::applicationVersion() + QStringLiteral("</b> ")
        + QStringLiteral("&nbsp;&nbsp;(") + QSysInfo::kernelType() + QStringLiteral(" ")
        + QSysInfo::buildCpuArchitecture() + QStringLiteral(")<br>") + extra
        + QStringLiteral("<br><br>") + tr("Bug-Reports bitte an") + QStringLiteral(": ")
        + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(mail) + QStringLiteral("<br>")
        + tr("Homepage") + QStringLiteral(" : ")
        + QStringLiteral("<a href=\"%1\">%2</a>").arg(home.toString(), home.host());
    QMessageBox::about(this, objectName(), text);
}

void ApplicationWindow::about()
{
    showAbout(QString());
}

void ApplicationWindow::help()
{
    HelpViewer::showHelp(objectName());
    if (HelpViewer* viewer = HelpViewer::instance())
        viewer->setWindowIcon(windowIcon());
}

void ApplicationWindow::aboutQt()
{
    QMessageBox::aboutQt(this, objectName());
}

void ApplicationWindow::tutorials()
{
    // Opens the tutorials page below the homepage in the desktop's default browser.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(makerHome) + QStringLiteral("/Tutorials")));
}

void ApplicationWindow::toggleFullScreen()
{
    // XOR flips only the full-screen flag, so a maximized state, for example, is kept when full
    // screen is left.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void ApplicationWindow::signal_handler(int fd)
{
    // Nothing connects this in the program.
    Q_UNUSED(fd);
}

void ApplicationWindow::toggleVirtualStore()
{
    // Its menu entry is never created.
}

// ---------------------------------------------------------------------------
// Menu texts

QString ApplicationWindow::menuText(int id)
{
    // Each id maps to one caption, built at call time through tr_aw or through other modules'
    // texts. Calling again after a language switch therefore yields the new language.
    // QT_TRANSLATE_NOOP only marks the literals for extraction.
    switch (id) {
    case 0: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Datei"));
    case 1: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Neu"));
    // Captions taken from other modules are reshaped to fit a menu: colons removed here, a newline
    // removed or a colon turned into "..." further down.
    case 2: return withoutColons(Wertungsbogen::text(11));
    case 3: return AddressDB::text(14);
    case 4: return Wertungsbogen::text(0);
    case 10: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Import..."));
    case 11: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Verbinden..."));
    case 12: return GemoBaseText::text(GemoBaseText::Open) + QStringLiteral("...");
    case 13: return GemoBaseText::text(GemoBaseText::Save) + QStringLiteral("...");
    case 14: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Vergleichen..."));
    case 15: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Schützen..."));
    case 16: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Export..."));
    case 90: return GemoBaseText::text(GemoBaseText::Print) + QStringLiteral("...");
    case 99: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Quit"));
    case 100: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Einstellungen"));
    case 101: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Schrift"));
    case 103: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Style"));
    case 104: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Vordergrund"));
    case 105: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Hintergrund"));
    case 110: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Sprache")) + QStringLiteral("...");
    case 120: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Tastenbelegung"));
    case 130: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Fullscreen"));
    case 140: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Namen Format"));
    case 141: return withoutColons(AddressDB::text(10)) + QStringLiteral(" ") + withoutColons(AddressDB::text(9));
    case 142: return withoutColons(AddressDB::text(9)) + QStringLiteral(", ") + withoutColons(AddressDB::text(10));
    case 145: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Dezimal Trennzeichen"));
    case 146: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", ",  (Komma)"));
    case 147: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", ".  (Punkt)"));
    case 150: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Startgemeinschaften ..."));
    case 151: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Mannschaften U13/U11"));
    case 155: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Layout"));
    case 156: return Wertungsbogen::text(18).remove(QLatin1Char('\n'));
    case 157: return Wertungsbogen::text(42);
    case 160: return GemoBaseText::text(GemoBaseText::Printer) + QStringLiteral("...");
    case 170: return Wertungsbogen::text(12).replace(QLatin1Char(':'), QStringLiteral("..."));
    case 171: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Jury"));
    case 172: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "aktuelle Übung"));
    case 180: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Ende Signal"));
    case 181: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Netzwerkwarnungen"));
    // Two ids share this caption.
    case 182:
    case 206: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Aktualisierung"));
    case 183: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Stammverein"));
    case 198: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Internetzugriff"));
    case 199: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Windows Bugfix"));
    case 200: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Werkzeuge"));
    case 201: return GemoBaseText::text(GemoBaseText::Reglement);
    case 202: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Formulare"));
    case 203: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "alle WB prüfen"));
    case 204: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Teams melden"));
    case 205: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Netzwerk rücksetzen"));
    case 207: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "InternetAdapter"));
    case 300: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Application"));
    case 301: return Wertungsbogen::text(29);
    case 302: return AddressDB::text(14);
    case 303: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Korrigieren"));
    case 304: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "WB Senden"));
    case 305: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Sync Dialog"));
    case 900: return GemoBaseText::text(GemoBaseText::Help);
    case 901: return QCoreApplication::translate("QMessageBox", "Help");
    // The frame's about entry before the main window renumbers it.
    case 912: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "über %1"))
                  .arg(QCoreApplication::applicationName());
    case 913: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "überTesk"));
    case 980: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Tutorials"));
    case 990: return QCoreApplication::translate("QMessageBox", "About Qt");
    case 991: return tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Tooltipps"));
    case 1000:
        return tr_aw(QT_TRANSLATE_NOOP(
            "ApplicationWindow",
            "Wenn Sie die <b>online-Hilfe</b> oder die <b>Reglementtexte</b> geöffnet haben, "
            "kann es etwas dauern, bis die Dokumente gelesen werden."));
    // An unknown id shows this text instead of failing, so a missing case is visible in the menu
    // itself.
    default: return QStringLiteral("unknown id");
    }
}

// ---------------------------------------------------------------------------
// Language switching

void ApplicationWindow::setLanguage()
{
    // Slot form: applies the language last chosen in the language dialog.
    setLanguage(&m_chosenLanguage);
}

// Applies a given, non-empty language code and stores it; a null or empty pointer means "use the
// stored language". Either way it then reloads both translators from the language's folder and
// informs the help viewer and the virtual keyboard.
void ApplicationWindow::setLanguage(const QString* lang)
{
    if (lang && !lang->isEmpty()) {
        // Choosing the current language again only hides the notice; translators are not reloaded.
        if (*lang == m_currentLanguage) {
            if (m_noticeBox)
                m_noticeBox->hide();
            return;
        }
        m_currentLanguage = *lang;
        // Kept both in the open database's settings and in the settings store. If only the store
        // write fails, the user is told the choice lives only in this database.
        GemoProps::instance()->set("LANGUAGE", m_currentLanguage);
        if (!SettingsStore::write(QStringLiteral("LANGUAGE"), m_currentLanguage))
            SettingsStore::reportWriteFailure(
                this, tr("Die gewählte Sprache wird nur in der geöffneten Datenbank gespeichert: "
                         "<b>eine andere oder neue Datenbank kennt sie beim nächsten Start "
                         "nicht</b>."));
    } else {
        bool found = false;
        // The database value wins. found tells whether it was really stored, since "DE" also comes
        // back as the default.
        m_currentLanguage = GemoProps::instance()->get("LANGUAGE", "DE", &found);
        if (!found) {
            const QString stored = SettingsStore::read(QStringLiteral("LANGUAGE")).toString();
            if (!stored.isEmpty()) {
                m_currentLanguage = stored;
            } else if (m_languageDialog) {
                // First start: the user's choice comes back through
                // languageSelected(). A dialog closed without a choice
                // leaves the default language, not a frame without one.
                m_currentLanguage.clear();
                // exec() returns only after languageSelected has already applied a choice through
                // a nested setLanguage call, so nothing more is done here besides the fallback.
                m_languageDialog->exec();
                if (m_currentLanguage.isEmpty()) {
                    const QString fallback = QStringLiteral("DE");
                    setLanguage(&fallback);
                }
                return;
            }
        }
    }

    // The first call only creates the notice box; it is shown from the second switch on.
    const bool noticeExisted = m_noticeBox != nullptr;
    if (!m_noticeBox) {
        m_noticeBox = new QMessageBox(QMessageBox::Information, objectName(), QString(),
                                      QMessageBox::NoButton, this);
        m_noticeBox->setWindowModality(Qt::NonModal);
    }
    qDebug("setLanguage=%s", qPrintable(m_currentLanguage));

    // Both translators are removed before loading, so a language whose files are missing falls
    // back to the source texts instead of keeping the old language.
    QCoreApplication::removeTranslator(&m_qtTranslator);
    QCoreApplication::removeTranslator(&m_programTranslator);
    if (m_languageButton)
        setLanguageButton(m_currentLanguage, m_languageButton);

    // The language code names a folder relative to the working directory: code FR gives
    // FR/qtbase.qm.
    const QDir folder(m_currentLanguage);
    if (m_qtTranslator.load(folder.filePath(QStringLiteral("qtbase.qm"))))
        QCoreApplication::installTranslator(&m_qtTranslator);

    // Without the folder's complete translation, the file suffixed with the FBS_LANGUAGE value is
    // loaded instead, gb when none is stored. languageSelected sets that value.
    QString programFile = folder.filePath(QStringLiteral("Dufa.qm"));
    if (!QFile::exists(programFile)) {
        programFile = folder.filePath(QStringLiteral("Dufa_%1.qm")
                                          .arg(GemoProps::instance()->get("FBS_LANGUAGE", "gb")));
        qDebug("QM filename:%s", qPrintable(programFile));
    }
    // Installing or removing a translator makes Qt send LanguageChange events. These reach
    // changeEvent, which recaptions the menus.
    if (m_programTranslator.load(programFile))
        QCoreApplication::installTranslator(&m_programTranslator);

    if (noticeExisted) {
        m_noticeBox->setText(menuText(LanguageNoticeId));
        m_noticeBox->show();
    }
    // The help viewer follows the new language, and so does the virtual keyboard if it has been
    // created.
    HelpViewer::setSource(m_currentLanguage, m_helpPage);

    VirtualKeyboard* keyboard = VirtualKeyboard::instance();
    if (keyboard->isCreated())
        keyboard->sendEvent(VkImEvent(VkImEvent::LanguageChange, m_currentLanguage));
}

// Builds the language dialog with one flag button per offered language, and the menu-bar button
// that opens it. A click on a flag button goes to languageSelected.
void ApplicationWindow::createLanguageDialog()
{
    // The rulebook flag from the constructor selects which list of languages is offered.
    const QList<LanguageInfo> languages = LanguageSelector::languages(m_rulebook);

    // Created without a parent; the constructor hands it to the menu bar as corner widget.
    m_languageButton = new QPushButton;
    m_languageDialog =
        new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_languageDialog->setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(m_languageDialog);
    auto* group = new QButtonGroup(m_languageDialog);

    // An empty language list leaves a dialog with only a bilingual notice and an OK button. A
    // first-start setLanguage then gets no language back from exec() and falls back to DE.
    if (languages.isEmpty()) {
        layout->addWidget(new QLabel(
            QStringLiteral("Die <b>Sprachauswahl</b> konnte <b>nicht gefunden</b> werden!<br>"
                           "Wahrscheinlich ist die Installation fehlerhaft.<br><br>"
                           "The needed <b>language information could not be found</b>!<br>"
                           "Your installation seems to be damaged."),
            m_languageDialog));
        auto* ok = new QPushButton(QStringLiteral("OK"), m_languageDialog);
        layout->addWidget(ok);
        connect(ok, SIGNAL(clicked()), m_languageDialog, SLOT(close()));
    } else {
        for (const LanguageInfo& language : languages) {
            auto* button = new QPushButton(QIcon(language.flag), language.name, m_languageDialog);
            // The code travels as the LANG property, which languageSelected reads back.
            button->setProperty("LANG", language.code);
            group->addButton(button);
            layout->addWidget(button);
        }
    }

    connect(m_languageButton, SIGNAL(clicked()), this, SLOT(chooseLang()));
    connect(group, SIGNAL(buttonClicked(QAbstractButton*)), this,
            SLOT(languageSelected(QAbstractButton*)));
}

void ApplicationWindow::chooseLang()
{
    if (m_languageDialog)
        m_languageDialog->exec();
}

// Takes the clicked flag's code as the chosen language, asks for a fallback language if the
// translation is partial, applies it, and closes the dialog.
void ApplicationWindow::languageSelected(QAbstractButton* button)
{
    if (button) {
        m_chosenLanguage = button->property("LANG").toString();
        const QDir folder(m_chosenLanguage);
        // A language whose folder lacks the complete translation file but has the German-suffixed
        // one counts as partly translated. The user then picks German or English for the missing
        // texts.
        if (!folder.exists(QStringLiteral("Dufa.qm")) && folder.exists(QStringLiteral("Dufa_de.qm"))) {
            const QString invitation = QStringLiteral(
                "<br><br>Helfen Sie mit bei der &Uuml;bersetzung: <a href=\"mailto:%1\">%1</a><br><br>")
                .arg(QString::fromLatin1(makerMail));
            const QString invitationEn = QStringLiteral(
                "<br><br>Please help with the translation: <a href=\"mailto:%1\">%1</a>")
                .arg(QString::fromLatin1(makerMail));
            QMessageBox box(QMessageBox::Question, windowTitle(),
                            QStringLiteral(
                                "Leider wird die gew&auml;hlte Sprache noch nicht vollst&auml;ndig "
                                "unterst&uuml;tzt. Bitte w&auml;hlen Sie ihre bevorzugte Sprache "
                                "f&uuml;r alle noch nicht &uuml;bersetzten Texte.")
                                + invitation
                                + QStringLiteral(
                                    "Unfortunately the selected language is not fully supported "
                                    "yet. Please select your prefered language, to use for all "
                                    "untranslated text.")
                                + invitationEn,
                            QMessageBox::NoButton, this);
            QPushButton* german = box.addButton(QStringLiteral("Deutsch"), QMessageBox::ActionRole);
            german->setIcon(QIcon(QStringLiteral("DE/flag.png")));
            QPushButton* english = box.addButton(QStringLiteral("English"), QMessageBox::ActionRole);
            english->setIcon(QIcon(QStringLiteral("GB/flag.png")));
            box.exec();
            // Any answer but the German button, closing the box included, stores gb. setLanguage
            // below then loads the file with that suffix.
            GemoProps::instance()->set("FBS_LANGUAGE", box.clickedButton() == german ? "de" : "gb");
        }
        setLanguage(&m_chosenLanguage);
    }
    // Closed in every case, also when no button was passed.
    if (m_languageDialog)
        m_languageDialog->close();
}

void ApplicationWindow::setLanguageButton(const QString& code, QAbstractButton* button)
{
    LanguageInfo language;
    if (LanguageSelector::findLanguage(code, &language)) {
        button->setText(language.name);
        // The flag is scaled to the font's line height so it matches the button text; a language
        // without a flag gets no icon.
        const int height = fontMetrics().height();
        button->setIcon(language.flag.isNull()
                            ? QIcon()
                            : QIcon(language.flag.scaledToHeight(height, Qt::FastTransformation)));
    } else {
        // An unknown code shows the code itself, without an icon.
        button->setText(code);
        button->setIcon(QIcon());
    }
}

// ---------------------------------------------------------------------------
// Interface settings and touch mode

void ApplicationWindow::chooseFont()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font(), this, QString());
    if (!ok)
        return;
    // The font applies at once. The question only decides whether restoreSettings applies it again
    // at the next start.
    QApplication::setFont(chosen);
    QMessageBox question(QMessageBox::Question, windowTitle(),
                         tr("Möchten Sie diese Einstellung in Zukunft immer verwenden?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::Yes);
    if (question.exec() == QMessageBox::Yes)
        QSettings().setValue(QStringLiteral("GlobalFont"), chosen);
}

void ApplicationWindow::styleSelected(QAction* action)
{
    // Touch mode keeps the style set by setupTouchStyle. An empty or unknown name creates no
    // style, so the current one stays and nothing is stored.
    if (touchMode() || !action)
        return;
    const QString name = action->text();
    QStyle* style = QStyleFactory::create(name);
    if (!style)
        return;
    // Stored only once the style could be created, so only names that worked are kept.
    GemoProps::instance()->set("STYLE", name);
    QApplication::setStyle(style);
}

void ApplicationWindow::nameFormatSelected(QAction* action)
{
    const int id = action ? action->data().toInt() : 0;
    qDebug("nameFormatSelected: %d", id);
    // Only the last-name-first entry gives 1; any other id, or no action, gives 0.
    setNameFormat(id == LastNameFirstId ? 1 : 0);
}

void ApplicationWindow::dezimalTrennerSelected(QAction* action)
{
    const int id = action ? action->data().toInt() : 0;
    // Only the point entry gives "."; every other id, and a null action, gives ",".
    setDecimalSeparator(id == DecimalPointId ? '.' : ',');
}

// Brings the interface in line with the stored settings: captions, tooltips, name format, decimal
// separator, style and font. It then resizes the window to its new size hint. It needs the actions
// and groups made by the constructor.
void ApplicationWindow::restoreSettings()
{
    // Called first, so the captions match the translators already loaded.
    languageChanged();

    if (touchMode()) {
        // In touch mode tooltips are switched off and their entry hidden. Otherwise they are on
        // unless TOOLTIP is stored as 0.
        m_tooltipAction->setChecked(false);
        m_tooltipAction->setVisible(false);
    } else {
        m_tooltipAction->setChecked(GemoProps::instance()->getInt("TOOLTIP", 1) != 0);
    }

    const int nameFormat = readNameFormat() ? 1 : 0;
    qDebug("NameFormat=%d", nameFormat);
    const int nameId = nameFormat == 1 ? LastNameFirstId : FirstNameFirstId;
    // setChecked does not trigger the groups, so the selected slots do not run and nothing is
    // written back.
    for (QAction* action : m_nameFormatGroup->actions())
        action->setChecked(action->data().toInt() == nameId);

    const int decimalId = decimalSeparator() == '.' ? DecimalPointId : DecimalCommaId;
    for (QAction* action : m_decimalGroup->actions())
        action->setChecked(action->data().toInt() == decimalId);

    // A throwaway action carries the stored name through styleSelected. An empty value creates no
    // style and changes nothing.
    QAction styleAction(GemoProps::instance()->get("STYLE", ""), this);
    styleSelected(&styleAction);

    const QVariant storedFont = QSettings().value(QStringLiteral("GlobalFont"));
    // Only a stored QFont that differs from the default font is applied.
    if (storedFont.userType() == QMetaType::QFont) {
        const QFont font = storedFont.value<QFont>();
        if (font != QFont())
            QApplication::setFont(font);
    }

    // The window is resized to its size hint after the font and style may have changed.
    adjustSize();
    updateGeometry();
    const QSize hint = sizeHint();
    qDebug("height: hint=%d / %d", hint.height(), hint.width());
    resize(hint);
}

// Sets a fixed light-gray application palette in which disabled texts use a mid tone between text
// and window colour.
void ApplicationWindow::setupColors()
{
    QPalette pal = palette();
    // Sets one colour for active and inactive windows and another for disabled ones.
    auto set = [&pal](QPalette::ColorRole role, const QColor& normal, const QColor& disabled) {
        pal.setBrush(QPalette::Active, role, QBrush(normal));
        pal.setBrush(QPalette::Inactive, role, QBrush(normal));
        pal.setBrush(QPalette::Disabled, role, QBrush(disabled));
    };
    const QColor light(Qt::lightGray);
    set(QPalette::Window, light, light);
    set(QPalette::Base, Qt::white, Qt::white);
    set(QPalette::WindowText, Qt::black, Qt::black);
    set(QPalette::Text, Qt::black, Qt::black);
    set(QPalette::Button, light, Qt::gray);
    set(QPalette::ButtonText, Qt::black, Qt::black);

    // The disabled texts use the colour halfway between the active window
    // text and the active window colour.
    const QColor text = pal.color(QPalette::Active, QPalette::WindowText);
    const QColor window = pal.color(QPalette::Active, QPalette::Window);
    // Example: black text over light gray (192,192,192) gives (96,96,96) for the disabled texts.
    const QColor mid((text.red() + window.red()) / 2, (text.green() + window.green()) / 2,
                     (text.blue() + window.blue()) / 2);
    pal.setBrush(QPalette::Disabled, QPalette::WindowText, QBrush(mid));
    pal.setBrush(QPalette::Disabled, QPalette::Text, QBrush(mid));
    pal.setBrush(QPalette::Disabled, QPalette::ButtonText, QBrush(mid));

    set(QPalette::AlternateBase, Qt::white, Qt::red);
    set(QPalette::BrightText, Qt::blue, Qt::blue);
    set(QPalette::Light, Qt::white, light);
    set(QPalette::Midlight, Qt::white, light);
    set(QPalette::Dark, Qt::darkGray, Qt::darkGray);
    set(QPalette::Mid, Qt::gray, Qt::gray);
    set(QPalette::Shadow, Qt::black, Qt::black);
    set(QPalette::Highlight, QColor(255, 158, 57), QColor(239, 165, 16));
    set(QPalette::HighlightedText, Qt::black, Qt::black);
    QApplication::setPalette(pal);
}

bool ApplicationWindow::touchMode()
{
    // touchState caches the decision. Below 0 it is still open, 0 means keyboard, 1 means touch.
    VirtualKeyboard* keyboard = VirtualKeyboard::instance();
    if (keyboard->touchState >= 0)
        return keyboard->touchState == 1;
    // Set to keyboard before any test, so each early return, and every later call, answers false
    // without testing or asking again.
    keyboard->touchState = 0;
    const QString pluginKey = QString::fromLatin1(VirtualKeyboard::pluginKey);
    // Touch is considered only when the requested input method is the keyboard's plugin and at
    // least one touch screen exists.
    if (keyboard->requestedInputMethod() != pluginKey)
        return false;
    qDebug("%d touch devices found", keyboard->touchDeviceCount());
    if (keyboard->touchScreenCount() == 0)
        return false;

    // With the plugin available, the user chooses by icon. Closing the box without a choice counts
    // as keyboard.
    if (keyboard->availableInputMethods().contains(pluginKey)) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Toucheingabe / Touchinput"),
                        QStringLiteral(
                            "Ihr PC verfügt über einen Touchbildschirm.<br> Wollen Sie die Eingaben "
                            "mittels <b>Toucheingabe</b> oder <b>Tastatur</b> vornehmen?<br><br>"
                            "Your PC has an touchscreen.<br>Do you want to use the "
                            "<b>touchscreen</b> or only the <b>keyboard</b>?"),
                        QMessageBox::NoButton, nullptr);
        const QSize size(64, 64);
        QPushButton* keyboardButton = box.addButton(QString(), QMessageBox::ActionRole);
        keyboardButton->setIcon(
            QIcon(gemoIcon(IconKeyboard).pixmap(128, 128).scaled(size, Qt::KeepAspectRatio)));
        keyboardButton->setIconSize(size);
        keyboardButton->setObjectName(QStringLiteral("keyboard"));
        QPushButton* touchButton = box.addButton(QString(), QMessageBox::ActionRole);
        touchButton->setIcon(
            QIcon(gemoIcon(IconTouch).pixmap(128, 128).scaled(size, Qt::KeepAspectRatio)));
        touchButton->setIconSize(size);
        touchButton->setObjectName(QStringLiteral("touch"));
        box.exec();
        keyboard->touchState = box.clickedButton() == touchButton ? 1 : 0;
    } else {
        // Without the plugin the user is only told that touch input is impossible, and touchState
        // stays 0.
        QMessageBox box(
            QMessageBox::Information, tr("Toucheingabe"),
            tr("Ihr PC verfügt über einen Touchbildschirm.<br><br> Jedoch konnte das benötigte "
                  "plugin für die <b>virturelle Tastatur nicht gefunden</b> werden!<br>Entweder die "
                  "<b>Installation war unvollständig</b>, oder auf dem PC befindet sich noch eine "
                  "<b>andere QT Installation</b> (die irrtümlicher Weise verwendet wird).<br><br>"
                  "Die Toucheingabe ist somit leider nicht möglich."),
            QMessageBox::Ok, nullptr);
        box.exec();
    }

    // Touch input is announced to the keyboard only if it could be created; touchState stays 1 in
    // either case.
    if (keyboard->touchState == 1 && keyboard->create())
        keyboard->sendEvent(VkImEvent(VkImEvent::TouchInputOn, QString()));
    return keyboard->touchState == 1;
}

QSize ApplicationWindow::fingerSize(qreal dpiX, qreal dpiY)
{
    // Five millimetres in pixels, that is 5 / 25.4 inch times the dots per inch. For example, 96
    // dpi gives 18 pixels (18.9 truncated).
    return QSize(int(dpiX * 5 / 25.4), int(dpiY * 5 / 25.4));
}

QFont ApplicationWindow::touchFont(QFont font, int fingerHeight)
{
    // Grows the point size by 1, at most 10 times, until the line height plus 3 reaches the finger
    // height. A 20-pixel finger thus stops at a line of 17 pixels or more, or after ten steps.
    for (int i = 0; i < 10; ++i) {
        if (QFontMetrics(font).height() + 3 >= fingerHeight)
            break;
        font.setPointSizeF(font.pointSizeF() + 1);
    }
    return font;
}

QString ApplicationWindow::touchStyleSheet(int w, int h)
{
    // Placeholders: %1 and %2 are the finger width and height, %3 and %4 three quarters of them,
    // %5 the selection colour, and %6 and %7 a third of width and height. With w = h = 20 these
    // give 15 and 6.
    return QStringLiteral(
               "QRadioButton::indicator { width: %1px; height: %2px; }\n"
               "QCheckBox::indicator { width: %1px; height: %2px; }\n"
               "QMenuBar::item { padding: 7px 10px 7px 10px; border: 1px solid transparent; }\n"
               "QMenuBar::item:selected { background: %5; }\n"
               "QMenu::item { padding: 2px 10px 2px 30px; border: 1px solid transparent; height: %2px; }\n"
               "QMenu::item:selected { background: %5; }\n"
               "QMenu::icon { position: absolute; top: 0px; left: 5px; width: %3px; height: %4px; }\n"
               "QTreeWidget::indicator { width: %3px; height: %4px; }\n"
               "QTreeWidget::item { height: %2px; }\n"
               "QTreeWidget::scroller { height: %4px; }\n"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; "
               "width: %1px; border-left-width: 1px; border-left-color: darkgray; "
               "border-left-style: solid; border-top-right-radius: 3px; "
               "border-bottom-right-radius: 3px; }\n"
               "QComboBox::down-arrow { image: url(arrowDown.png); }\n"
               "QComboBox { subcontrol-origin: padding; subcontrol-position: top right; "
               "selection-background-color: #111; border: 1px solid #1e1e1e; border-radius: 3px; "
               "padding: 1px %3px 1px 5px; }\n"
               "QScrollBar:horizontal { border: %6px solid #eeeeee; background: #cccccc; height: %1px; }\n"
               "QScrollBar:vertical { border: %7px solid #eeeeee; background: #cccccc; width: %2px; }\n")
        .arg(w)
        .arg(h)
        .arg(3 * w / 4)
        .arg(3 * h / 4)
        .arg(QStringLiteral("#308cc6"))
        .arg(w / 3)
        .arg(h / 3);
}

// Sets up touch mode: style, a minimum widget size of one finger, a font that fills that height,
// the combo-box arrow image and the style sheet built from the finger size.
void ApplicationWindow::setupTouchStyle()
{
    const QStringList styles = QStyleFactory::keys();
    // The first style key containing "fusion", in any case, is used; without one the style stays.
    for (const QString& name : styles) {
        if (name.contains(QLatin1String("fusion"), Qt::CaseInsensitive)) {
            qDebug("prefered style found ... %s", qPrintable(name));
            QApplication::setStyle(QStyleFactory::create(name));
            break;
        }
    }

    QSize finger;
    // The finger size comes from the primary screen's physical resolution. Without a screen it is
    // the font line height plus 4 pixels in both directions.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        finger = fingerSize(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY());
    } else {
        const int side = fontMetrics().height() + 4;
        finger = QSize(side, side);
    }
    const int w = finger.width();
    const int h = finger.height();
    // The global strut gives every interactive widget at least the finger's width and height.
    QApplication::setGlobalStrut(finger);
    QApplication::setFont(touchFont(font(), h));

    // The theme's go-down icon, or else the style's down arrow, is saved at three quarters of the
    // finger size. It goes under the relative name that the style sheet's combo-box arrow refers
    // to.
    const QIcon arrow = QIcon::fromTheme(QStringLiteral("go-down"),
                                         style()->standardIcon(QStyle::SP_ArrowDown));
    // Without a writable program folder the combo boxes show no arrow.
    arrow.pixmap(3 * w / 4, 3 * h / 4).save(QStringLiteral("arrowDown.png"), "PNG");

    const QString sheet = touchStyleSheet(w, h);
    qDebug().noquote() << sheet;
    qApp->setStyleSheet(sheet);
}

// ---------------------------------------------------------------------------
// Database file location and switching

namespace {

// Settings-store key under which the alternative database path is kept.
const char* const alternativeKey = "ALTERNATIVE_DB";

// The choice of this run when the settings store could not keep it: the
// program goes on with the file the user chose (and marks it), while the
// store still holds, or lacks, the previous one.
struct UnstoredChoice
{
    bool active = false;
    QString path;
};

UnstoredChoice& unstoredChoice()
{
    // A single record for the whole run, shared by the functions below.
    static UnstoredChoice choice;
    return choice;
}

QString storedAlternative()
{
    // The unkept choice of this run wins over the stored value, which may still name the previous
    // file.
    if (unstoredChoice().active)
        return unstoredChoice().path;
    return SettingsStore::read(QLatin1String(alternativeKey)).toString();
}

// False when the store could not keep the choice; it holds for this run.
bool storeAlternative(const QString& path)
{
    const bool stored = SettingsStore::write(QLatin1String(alternativeKey), path);
    // A successful write clears the run's record. A failed one keeps the path, even an empty one,
    // which then stands for the standard database.
    unstoredChoice().active = !stored;
    unstoredChoice().path = stored ? QString() : path;
    return stored;
}

void reportUnstoredChoice(const QString& path)
{
    // The message names what this run uses: the standard database for an empty path, otherwise the
    // alternative file in native separators.
    const QString consequence = path.isEmpty()
        ? QCoreApplication::translate(
              "ApplicationWindow",
              "Bis zum Ende des Programms wird die <b>Standard Datenbank</b> verwendet, aber "
              "<b>beim nächsten Start ist diese Wahl nicht mehr bekannt</b>.")
        : QCoreApplication::translate(
              "ApplicationWindow",
              "Bis zum Ende des Programms wird die alternative Datenbank<br>'%1'<br>verwendet, "
              "aber <b>beim nächsten Start ist diese Wahl nicht mehr bekannt</b>.")
              .arg(QDir::toNativeSeparators(path).toHtmlEscaped());
    SettingsStore::reportWriteFailure(nullptr, consequence);
}

// The standard file's path; its folder is created when missing.
QString standardPath(const QString& file)
{
    const QString folder = platformpaths::databaseFolder();
    QDir().mkpath(folder);
    return folder + file;
}

bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A file that does not exist has no canonical path, so it never counts as the same as another.
    // Links and ".." parts resolve to their real target first.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void criticalBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

// A yes/no question with Yes as default; true unless the answer is No.
bool notNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() != QMessageBox::No;
}

} // namespace

// Returns the chosen alternative file when it exists. Otherwise it returns the standard path for
// file, after trying to take data over from an old installation if that file is missing.
QString ApplicationWindow::getFullDBName(const char* file)
{
    const QString alternative = storedAlternative();
    // An existing alternative is announced on every call and returned; the standard file is not
    // looked at then.
    if (!alternative.isEmpty()) {
        if (QFileInfo::exists(alternative)) {
            QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                            tr("Hinweis:<p>Sie verwenden die <b>alternative Datenbank</b><br>'%1'")
                                .arg(alternative.toHtmlEscaped()),
                            QMessageBox::Ok, nullptr);
            box.exec();
            return alternative;
        }
        // A vanished file (a removed stick, a deleted folder) must not come
        // back as an empty database that the user takes for his data: it is
        // reported and the standard database is used until the user opens
        // the file again.
        QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                        tr("Die <b>alternative Datenbank</b><br>'%1'<br>wurde nicht gefunden.<p>"
                           "Es wird die <b>Standard Datenbank</b> verwendet.")
                            .arg(alternative.toHtmlEscaped()),
                        QMessageBox::Ok, nullptr);
        box.exec();
        // The vanished choice is cleared, in the store or at least for this run.
        if (!storeAlternative(QString()))
            reportUnstoredChoice(QString());
    }

    qDebug("getFullDBName for package %s", qPrintable(QCoreApplication::applicationName()));
    const QString name = QString::fromUtf8(file);
    const QString path = standardPath(name);
    // A missing standard file may first be filled from an old installation. The path is returned
    // whether that works or not.
    if (!QFile::exists(path))
        takeOverOldInstallation(path, name, platformpaths::windowsVersion());
    return path;
}

QString ApplicationWindow::packageDBName()
{
    qDebug("getFullDBName for package %s", qPrintable(QCoreApplication::applicationName()));
    // The standard file name is the application name plus ".ldb": program X gives X.ldb.
    const QByteArray file = (QCoreApplication::applicationName() + QStringLiteral(".ldb")).toUtf8();
    return getFullDBName(file.constData());
}

// Uses an old-path note in the update folder to copy the database file of a previous installation
// to target. Returns true only after a successful copy.
bool ApplicationWindow::takeOverOldInstallation(const QString& target, const QString& file,
                                                int windowsVersion)
{
    // Only an old-path note in the update folder starts the takeover; without one nothing happens.
    const QString note = HttpUpdateChecker::updateFolder() + QStringLiteral("oldPath_Olvin-Qt.txt");
    if (!QFile::exists(note))
        return false;

    QString text;
    {
        QFile noteFile(note);
        if (noteFile.open(QIODevice::ReadOnly)) {
            // Only the first line is read, and it is cut at the first NUL byte.
            QByteArray line = noteFile.readLine();
            const int nul = line.indexOf('\0');
            if (nul >= 0)
                line.truncate(nul);
            text = QString::fromUtf8(line);
            noteFile.close();
        }
    }
    // The note is used once: it moves aside even when its text is useless.
    QFile::remove(note + QStringLiteral(".txt"));
    // A previously moved note is removed first, since QFile::rename does not replace an existing
    // file.
    QFile::rename(note, note + QStringLiteral(".txt"));
    // Backslashes become slashes, so C:\Program Files\X reads as C:/Program Files/X.
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text.remove(QLatin1Char('\n'));
    // A note written on Windows ends its line with a carriage return too.
    text.remove(QLatin1Char('\r'));
    if (text.isEmpty())
        return false;
    qDebug("Windows version: %d", windowsVersion);

    QString source;
    // For a path below C:/program on a Windows version with a virtual store, the copy kept in the
    // store is preferred when it is larger than 2048 bytes. For example, C:/Program Files/X gives
    // the store folder plus /Program Files/X/ plus the file name.
    if (text.contains(QLatin1String("C:/program"), Qt::CaseInsensitive)
        && platformpaths::hasVirtualStore(windowsVersion)) {
        const QString candidate = QDir::cleanPath(platformpaths::virtualStoreFolder()
                                                  + text.mid(text.indexOf(QLatin1Char('/')))
                                                  + QLatin1Char('/') + file);
        if (QFileInfo(candidate).exists() && QFileInfo(candidate).size() > 2048)
            source = candidate;
    }
    // Otherwise the file is taken from the noted folder itself.
    if (source.isEmpty())
        source = text + QLatin1Char('/') + file;

    const QFileInfo info(source);
    // Files under 2048 bytes are not taken over, and QFile::copy fails if the target already
    // exists.
    if (info.exists() && info.size() >= 2048 && QFile::copy(source, target))
        return true;

    // On failure the user gets a mail link whose percent-encoded body names the source path.
    const QString body = QString::fromLatin1(
        QUrl::toPercentEncoding(QStringLiteral("alte Installation:%1").arg(source)));
    const QString link = QStringLiteral("<a href=\"mailto:%1?subject=Windows%20Migration&body=%2\">%1</a>")
                             .arg(QString::fromLatin1(makerMail), body);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Windows Migration"),
                    tr("Bei der <b> Übernahme </b>der Daten Ihrer bisherigen Installation ist ein "
                       "<b>Problem</b> aufgetreten!<br>Die Daten konnten nicht von: <b>'%1'</b> "
                       "übernommen werden.<p>Bitte setzen Sie sich mit dem Hersteller in Verbindung ")
                            .arg(source.toHtmlEscaped())
                        + link,
                    QMessageBox::Ok, nullptr);
    box.exec();
    return false;
}

bool ApplicationWindow::isAlternativeDB()
{
    // True while a choice, stored or kept for this run, names an alternative file.
    return !storedAlternative().isEmpty();
}

bool ApplicationWindow::switchDBpossible()
{
    const QList<GemoDialog*> editors = openEditors();
    // Any open editor found by openEditors blocks the switch; the first one's class name goes to
    // the debug output.
    if (editors.isEmpty())
        return true;
    qDebug("switchDBpossible - found %s", editors.first()->metaObject()->className());
    QMessageBox box(QMessageBox::Critical, QString(),
                    tr("Wechsel der Datenbank nicht möglich!<p>Schließen Sie alle offenen Dialoge "
                       "und führen danach den Datenbankwechsel aus."),
                    QMessageBox::Ok, nullptr);
    box.exec();
    return false;
}

ApplicationWindow::LanguageValues ApplicationWindow::readLanguageValues()
{
    LanguageValues values;
    // Read from the settings of the database that is open now; a missing LANGUAGE gives DE.
    values.fbsLanguage = GemoProps::instance()->get("FBS_LANGUAGE", nullptr);
    values.language = GemoProps::instance()->get("LANGUAGE", "DE");
    return values;
}

bool ApplicationWindow::switchDatabase(GemoDB* db, const QString& alternative, bool force)
{
    if (!db)
        return false;
    // force skips the open-editor check.
    if (!force && !switchDBpossible())
        return false;
    // Read while the old database is still open: the user keeps his language.
    const LanguageValues values = readLanguageValues();
    // The previous file is passed only when a database is open, so switchTo has a file to go back
    // to.
    return switchTo(db, alternative, values, db->isOpen() ? db->fileName() : QString());
}

bool ApplicationWindow::switchTo(GemoDB* db, const QString& alternative,
                                 const LanguageValues& values, const QString& previousFile)
{
    // A missing alternative is refused before anything changes; an empty one stands for the
    // standard database.
    if (!alternative.isEmpty() && !QFileInfo::exists(alternative)) {
        criticalBox(nullptr, QString(),
                    tr("Die Datei <b>'%1'</b> existiert nicht.").arg(alternative.toHtmlEscaped()));
        return false;
    }
    // The previous choice is kept so that a failed open can restore it.
    const QString previousChoice = storedAlternative();
    const bool remembered = storeAlternative(alternative);
    // Must come after storeAlternative, because packageDBName finds the file through
    // storedAlternative. It therefore returns the new alternative, or the standard path for an
    // empty one.
    const QString path = packageDBName();

    if (db->open(path, false)) {
        // Every database gets its settings table, so later settings writes
        // cannot fail on a file that has none.
        GemoProps::instance()->setDB(db);
        // The language values read from the old database are written into the new one, so the
        // interface language stays the same.
        GemoProps::instance()->set("LANGUAGE", values.language);
        GemoProps::instance()->set("FBS_LANGUAGE", values.fbsLanguage);
        // The switch itself has worked; the user is only told that the choice will not outlast
        // this run.
        if (!remembered)
            reportUnstoredChoice(alternative);
        return true;
    }

    // The bad choice is not kept, and the user goes on with his previous
    // data instead of a closed database.
    const QString error = db->lastError();
    storeAlternative(previousChoice);
    if (!previousFile.isEmpty()) {
        // Reopened only when a file was open before; otherwise the database stays closed.
        if (db->open(previousFile, false))
            GemoProps::instance()->setDB(db);
    }
    QMessageBox box(QMessageBox::Critical, QString(), error, QMessageBox::Abort, nullptr);
    // The database's own words, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Abort);
    box.exec();
    return false;
}

// Lets the user pick a file and use it as the alternative database, copy it over the standard
// database, or create it anew. Returns true only when the database was switched.
bool ApplicationWindow::openDatabase(GemoDB* db)
{
    if (!db || !switchDBpossible())
        return false;

    // The file open now, which is reopened after the test open below.
    const QString remembered = db->isOpen() ? db->fileName() : QString();
    QFileDialog dialog(this, tr("Datenbank öffnen"), QString(), tr("Datenbank (*.ldb)"));
    // AnyFile also accepts a name that does not exist yet, which leads to the create branch below.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    QString chosen;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
    qDebug("openDatabase: '%s'", qPrintable(chosen));

    if (chosen.isEmpty()) {
        // Choosing no file while an alternative is in use offers the way back to the standard
        // database.
        if (isAlternativeDB()
            && notNo(this, windowTitle(),
                     tr("Sie haben keine Datei ausgewählt.<p>Wollen Sie auf die <b>Standard "
                        "Datenbank</b> wechseln?")))
            return switchDatabase(db, QString(), false);
        return false;
    }

    if (QFileInfo::exists(chosen)) {
        // The test open closes the database in use: its language is read first.
        const LanguageValues values = readLanguageValues();
        // The error is read right after the test open, before the database is reopened or closed.
        const bool usable = db->open(chosen, true);
        const QString error = db->lastError();
        // The database goes back to the remembered file, or is closed when none was open.
        if (!remembered.isEmpty())
            db->open(remembered, false);
        else
            db->close();
        if (!usable) {
            criticalBox(this, windowTitle(),
                        tr("Die angegebenen Datei kann nicht verwendet werden!<br><b>%1</b>")
                            .arg(error.toHtmlEscaped()));
            return false;
        }
        QMessageBox box(QMessageBox::Question, windowTitle(),
                        tr("Wie wollen Sie die Datenbank verwenden?<ul><li><b>Alternative "
                           "Datenbank:</b><br>Die Datenbank wird anstelle der Standard Datenbank "
                           "verwendet.<br>Die alternative Datenbank sollte sich <b>niemals auf "
                           "einem Wechseldatenträger</b> befinden!<br></li><li><b>Standard "
                           "Datenbank:</b><br>Die Standard Datenbank wird ersetzt. Dabei werden "
                           "<b>die derzeitigen Daten überschrieben!</b><br>(z.B. Einspielen "
                           "Datensicherung oder Export)</li></ul>"),
                        QMessageBox::NoButton, this);
        QPushButton* alternativeButton = box.addButton(tr("alternativ"), QMessageBox::ActionRole);
        QPushButton* standardButton = box.addButton(tr("Standard"), QMessageBox::ActionRole);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        // Cancel is the default button, so pressing Enter changes nothing.
        box.setDefaultButton(cancel);
        box.exec();
        if (box.clickedButton() == alternativeButton)
            return switchDatabase(db, chosen, false);
        if (box.clickedButton() == standardButton)
            return replaceStandardDB(db, chosen, values);
        return false;
    }

    ensureSuffix(chosen, QStringLiteral("ldb"));
    if (!notNo(this, windowTitle(),
               tr("Die Datei '%1' existiert nicht.<p><b>Soll sie neu angelegt und verwendet "
                  "werden?</b>")
                   .arg(chosen.toHtmlEscaped())))
        return false;
    // The file is created here, so the switch opens a file that exists;
    // a missing alternative file is never created behind the user's back.
    bool created = false;
    // Tested again after ensureSuffix. A file that exists by now is used as it is and never counts
    // as created.
    if (!QFileInfo::exists(chosen)) {
        QFile file(chosen);
        if (!file.open(QIODevice::WriteOnly)) {
            criticalBox(this, windowTitle(),
                        tr("Die Datei '%1' kann nicht angelegt werden!<br><b>%2</b>")
                            .arg(chosen.toHtmlEscaped(), file.errorString().toHtmlEscaped()));
            return false;
        }
        file.close();
        created = true;
    }
    const bool ok = switchDatabase(db, chosen, false);
    // After a failed switch, only a file this call created that is still empty is removed.
    if (!ok && created && QFileInfo(chosen).size() == 0)
        QFile::remove(chosen);
    return ok;
}

// "Standard": the chosen file's data become the standard database. The
// copy replaces the standard file only when it is complete, and the switch
// happens only after a successful copy.
bool ApplicationWindow::replaceStandardDB(GemoDB* db, const QString& chosen,
                                          const LanguageValues& values)
{
    const QByteArray file = (QCoreApplication::applicationName() + QStringLiteral(".ldb")).toUtf8();
    // The target is this application's standard file, named as packageDBName would name it.
    const QString target = standardPath(QString::fromUtf8(file));
    if (sameFile(chosen, target)) {
        criticalBox(this, windowTitle(),
                    tr("Die gewählte Datei ist die <b>Standard Datenbank</b> selbst.<br>"
                       "Sie kann nicht durch sich selbst ersetzt werden."));
        return false;
    }
    const QString previous = db->isOpen() ? db->fileName() : QString();
    // Closed before the copy, so the standard file is not in use while it is replaced.
    db->close();
    if (!copyFileReplacing(chosen, target)) {
        // After a failed copy, the previous file is reopened if one was open.
        if (!previous.isEmpty() && db->open(previous, false))
            GemoProps::instance()->setDB(db);
        criticalBox(this, windowTitle(),
                    tr("Die Datei konnte <b>nicht</b> als Standard Datenbank übernommen werden!"
                       "<br>Die bisherigen Daten bleiben unverändert."));
        return false;
    }
    // An empty alternative makes switchTo open the standard file, now holding the copied data,
    // with the language values read before.
    return switchTo(db, QString(), values, previous);
}

// Copies the open database file to a name chosen in the dialog. Returns false when no file is
// open, the dialog is cancelled, the name is the open file itself, or the copy fails.
bool ApplicationWindow::saveAs()
{
    if (m_databaseFile.isEmpty())
        return false;
    const QByteArray label =
        tr_aw(QT_TRANSLATE_NOOP("ApplicationWindow", "Olvin-Qt Datenbank")).toUtf8();
    // The format list ends with a null entry.
    const DateiDialog::Format formats[] = {{label.constData(), 10}, {nullptr, 0}};
    DateiDialog dialog(this, false, formats, 5, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString name = dialog.getFilename();
    if (name.isEmpty())
        return false;
    // Copying over the open file itself would leave the connection on a
    // replaced file, and later changes would be lost.
    if (sameFile(name, m_databaseFile)) {
        criticalBox(this, windowTitle(),
                    tr("Die Sicherung ist fehlgeschlagen!<br><br><b>%1</b>")
                        .arg(tr("Die Datenbank kann nicht auf sich selbst kopiert werden.")));
        return false;
    }
    qDebug("copy file to %s ...", qPrintable(name));
    // errno is cleared first, so an error left from an earlier call is not reported as the reason.
    // If it is still zero after a failed copy, the generic text is shown.
    errno = 0;
    const bool ok = copyFileReplacing(m_databaseFile, name);
    if (!ok) {
        const QString reason = errno != 0 ? qt_error_string(errno) : tr("unbekannter Fehler");
        criticalBox(this, windowTitle(),
                    tr("Die Sicherung ist fehlgeschlagen!<br><br><b>%1</b>").arg(reason.toHtmlEscaped()));
    }
    return ok;
}
