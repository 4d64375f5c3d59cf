/*
 * The program's main window: it names the application, builds the file, settings, tools,
 * application and help menus, and picks and installs the Qt and program translators for the chosen
 * language. Each menu and action keeps its MenuText id in its data, and languageChanged uses that
 * id to give each one its text again. setLanguage takes the language from the open database or
 * from this computer's settings, asks for one on a first start, then installs the translators,
 * re-texts the menus and tells the help viewer and the virtual keyboard. A close goes ahead only
 * when no open editor holds changes. The window also applies and restores the interface settings,
 * and hands database file work straight to DatabaseSwitch.
 */
#include "app/applicationwindow.h"

#include "app/optionalmenus.h"

#include "address/registrationfiletypes.h"
#include "widgets/databaseswitch.h"
#include "widgets/dateidialog.h"
#include "widgets/gemoaction.h"
#include "widgets/gemobasetext.h"
#include "widgets/gemoicon.h"
#include "widgets/helpviewer.h"
#include "widgets/languageselector.h"
#include "widgets/menutext.h"
#include "widgets/platformpaths.h"
#include "widgets/saferichtext.h"
#include "widgets/settingsstore.h"
#include "widgets/tooltipeater.h"
#include "widgets/touchmode.h"
#include "widgets/virtualkeyboard.h"
#include "widgets/vkimevent.h"
#include "artistic/wertungsbogen.h"
#include "db/addressdb.h"
#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/ui/gemodialog.h"
#include "db/ui/messageboxprompt.h"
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


namespace {

// The maker's contact data for the about box, the tutorials entry and the
// translation invitation.
const char* const makerMail = "tesk@example.org";
const char* const makerHome = "https://www.example.org";

// Finds the open editors by scanning every live widget of the application and keeping those whose
// meta-object inherits GemoDialog, so the static_cast only ever meets a real GemoDialog. The
// result is empty when no editor is open; tellCloseFailed takes that as leave to close.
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

void ApplicationWindow::nameProgram(const QString& program)
{
    // Organization name, domain and application name together form the key under which the plain
    // QSettings() objects of chooseFont and restoreSettings keep their values. The domain is only
    // the host part of the home page URL, not the whole URL.
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setOrganizationDomain(QUrl(QString::fromLatin1(makerHome)).host());
    QCoreApplication::setApplicationName(program);
}

// The order of steps matters: the touch style and its global strut and font come before any widget
// is built, and the translators are installed before the menus are given their first texts.
ApplicationWindow::ApplicationWindow(const QString& program, const QString& version,
                                     const char* helpPage, bool rulebook)
    : QMainWindow(nullptr)
    , m_rulebook(rulebook)
{
    if (touchMode()) {
        setAttribute(Qt::WA_AcceptTouchEvents);
        setupTouchStyle();
    }
    // Icons of the GemoActions show in the menus even where the platform hides menu icons by
    // default.
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, false);

    setObjectName(QStringLiteral("%1 - Qt").arg(program));
    // A null help page gives the program name plus "Help.html", so a program "Foo" gets
    // "FooHelp.html"; HelpViewer::setSource receives it on every language change.
    m_helpPage = helpPage ? QString::fromUtf8(helpPage) : program + QStringLiteral("Help.html");

    nameProgram(program);
    QCoreApplication::setApplicationVersion(version);
    setWindowTitle(objectName());
    // Until the database tells its language, the one the user chose last
    // on this computer: the windows and boxes of the start (the database's
    // check among them) and the menus speak it from the first.
    installTranslators(SettingsStore::read(QStringLiteral("LANGUAGE")).toString());

    setMenuBar(new QMenuBar(this));

    // The menu's own action carries its MenuText id as well, so languageChanged re-texts the menu
    // titles of the bar along with their entries.
    m_fileMenu = menuBar()->addMenu(menuText(MenuText::FileMenuId));
    m_fileMenu->menuAction()->setData(MenuText::FileMenuId);
    // Separators carry an id too, but languageChanged skips separators and never sets text on
    // them.
    m_fileMenu->addSeparator()->setData(MenuText::FileSeparatorId);
    // Quit goes through qApp's closeAllWindows, which sends this window a close event, so the
    // check of open editors in closeEvent still applies.
    auto* quit = new GemoAction(m_fileMenu, gemoIcon(IconClose), menuText(MenuText::QuitId), qApp,
                                SLOT(closeAllWindows()), QKeySequence::Quit, MenuText::QuitId);
    // Known as Quit also where the window takes no input: during a work its
    // keys are this window's close request (WorkInputHold).
    quit->setMenuRole(QAction::QuitRole);

    m_settingsMenu = menuBar()->addMenu(menuText(MenuText::SettingsMenuId));
    m_settingsMenu->menuAction()->setData(MenuText::SettingsMenuId);
    // In touch mode there is no font or style entry: setupTouchStyle sets both, and styleSelected
    // ignores any style chosen while touch mode is on.
    if (!touchMode()) {
        new GemoAction(m_settingsMenu, menuText(MenuText::FontId), this, SLOT(chooseFont()), QKeySequence(),
                       MenuText::FontId);
        QMenu* styleMenu = m_settingsMenu->addMenu(menuText(MenuText::StyleMenuId));
        styleMenu->menuAction()->setData(MenuText::StyleMenuId);
        const QStringList styles = QStyleFactory::keys();
        for (const QString& style : styles)
            styleMenu->addAction(style);
        // The style actions carry no data, so languageChanged leaves their text alone; that text
        // is the style key that styleSelected passes to QStyleFactory::create.
        connect(styleMenu, SIGNAL(triggered(QAction*)), this, SLOT(styleSelected(QAction*)));
    }

    // Must run before the language entry and before the corner widget is set below, since it
    // creates m_languageButton and the dialog that chooseLang opens.
    createLanguageDialog();
    new GemoAction(m_settingsMenu, menuText(MenuText::LanguageId), this, SLOT(chooseLang()), QKeySequence(),
                   MenuText::LanguageId);
    m_fileMenu->addSeparator()->setData(MenuText::FileEndSeparatorId);

    // The format menus go into the settings menu after the language entry, followed by the
    // settings separator.
    createFormatMenus();
    createToolsAndHelpMenus();
    createHelpEntries();

    if (m_languageButton)
        menuBar()->setCornerWidget(m_languageButton, Qt::TopRightCorner);
}

// The name format and decimal separator choices of the settings menu.
void ApplicationWindow::createFormatMenus()
{
    m_nameFormatMenu = m_settingsMenu->addMenu(menuText(MenuText::NameFormatMenuId));
    m_nameFormatMenu->menuAction()->setData(MenuText::NameFormatMenuId);
    // An exclusive group keeps exactly one of the two name formats checked; nameFormatSelected
    // maps LastNameFirstId to 1 and any other id to 0.
    m_nameFormatGroup = new QActionGroup(this);
    m_nameFormatGroup->setExclusive(true);
    for (int id : {MenuText::FirstNameFirstId, MenuText::LastNameFirstId}) {
        QAction* action = new QAction(menuText(id), m_nameFormatMenu);
        action->setCheckable(true);
        action->setData(id);
        m_nameFormatGroup->addAction(action);
        m_nameFormatMenu->addAction(action);
    }
    connect(m_nameFormatGroup, SIGNAL(triggered(QAction*)), this,
            SLOT(nameFormatSelected(QAction*)));

    m_decimalMenu = m_settingsMenu->addMenu(menuText(MenuText::DecimalMenuId));
    m_decimalMenu->menuAction()->setData(MenuText::DecimalMenuId);
    m_decimalGroup = new QActionGroup(this);
    m_decimalGroup->setExclusive(true);
    for (int id : {MenuText::DecimalCommaId, MenuText::DecimalPointId}) {
        QAction* action = new QAction(menuText(id), m_decimalMenu);
        action->setCheckable(true);
        action->setData(id);
        m_decimalGroup->addAction(action);
        m_decimalMenu->addAction(action);
    }
    connect(m_decimalGroup, SIGNAL(triggered(QAction*)), this,
            SLOT(dezimalTrennerSelected(QAction*)));
    m_settingsMenu->addSeparator()->setData(MenuText::SettingsSeparatorId);
}

// The tools, application and help menus of the bar.
void ApplicationWindow::createToolsAndHelpMenus()
{
    m_toolsMenu = menuBar()->addMenu(menuText(MenuText::ToolsMenuId));
    m_toolsMenu->menuAction()->setData(MenuText::ToolsMenuId);
    m_applicationMenu = menuBar()->addMenu(menuText(MenuText::ApplicationMenuId));
    m_applicationMenu->menuAction()->setData(MenuText::ApplicationMenuId);
    m_helpMenu = menuBar()->addMenu(menuText(MenuText::HelpMenuId));
    m_helpMenu->menuAction()->setData(MenuText::HelpMenuId);
    // OptionalMenus watches the tools and application menus; languageChanged calls its dropEmpty
    // after each re-texting.
    m_optionalMenus = new OptionalMenus(menuBar(), this);
    m_optionalMenus->watch(m_toolsMenu);
    m_optionalMenus->watch(m_applicationMenu);
}

// The help menu's entries, the tooltip switch among them.
void ApplicationWindow::createHelpEntries()
{
    new GemoAction(m_helpMenu, gemoIcon(IconHelp), menuText(MenuText::HelpId), this, SLOT(help()),
                   QKeySequence::HelpContents, MenuText::HelpId);
    // Kept as a member so that languageChanged can give it the window icon.
    m_aboutAction = new GemoAction(m_helpMenu, gemoIcon(IconAbout), menuText(MenuText::AboutId), this,
                                   SLOT(about()), QKeySequence(Qt::CTRL + Qt::Key_F1), MenuText::AboutId);
    new GemoAction(m_helpMenu, gemoIcon(IconVideo), menuText(MenuText::TutorialsId), this,
                   SLOT(tutorials()), QKeySequence(), MenuText::TutorialsId);
    new GemoAction(m_helpMenu, gemoIcon(IconAboutQt), menuText(MenuText::AboutQtId), this, SLOT(aboutQt()),
                   QKeySequence(), MenuText::AboutQtId);

    // The eater belongs to the window, so it leaves the application's
    // filters together with the window.
    auto* eater = new TooltipEater(this);
    qApp->installEventFilter(eater);
    // Starts unchecked; restoreSettings checks it from the stored TOOLTIP value, and only a real
    // change of state emits toggled and reaches the eater's setTooltip.
    m_tooltipAction = m_helpMenu->addAction(menuText(MenuText::TooltipsId));
    m_tooltipAction->setCheckable(true);
    connect(m_tooltipAction, SIGNAL(toggled(bool)), eater, SLOT(setTooltip(bool)));
    m_tooltipAction->setData(MenuText::TooltipsId);
}

ApplicationWindow::~ApplicationWindow()
{
    // Both translators are members, so they are taken out of the application before the window's
    // members go.
    QCoreApplication::removeTranslator(&m_programTranslator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
}

void ApplicationWindow::closeEvent(QCloseEvent* event)
{
    // The close is refused as soon as any editor holds changes. Such editors are not asked to
    // close, so their changes stay on screen.
    bool refused = false;
    // Every editor is visited: those without changes close even when the
    // close of the program is refused because of another one.
    for (GemoDialog* editor : openEditors()) {
        if (editor->isModified())
            refused = true;
        else if (!editor->close())
            refused = true;
    }
    if (refused) {
        // The warning comes half a second later, after this close event has returned, and the
        // event is ignored so the window stays open.
        QTimer::singleShot(500, this, SLOT(tellCloseFailed()));
        event->ignore();
        return;
    }
    event->accept();
    // Once accepted, every other top-level window is closed a moment later as well.
    QTimer::singleShot(100, qApp, SLOT(closeAllWindows()));
}

void ApplicationWindow::tellCloseFailed()
{
    qDebug("tellCloseFailed()");
    // When the user has closed all editors within the delay, the window tries to close again,
    // which runs closeEvent anew instead of showing the box.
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
    // An installed or removed translator sends this event; the window re-texts and then lets
    // QMainWindow handle the event as well.
    if (event->type() == QEvent::LanguageChange) {
        qDebug("languageChanged: %s", "ApplicationWindow");
        languageChanged();
    }
    QMainWindow::changeEvent(event);
}

void ApplicationWindow::languageChanged()
{
    // Gathers the actions of the bar, of the five menus and of both format groups. The groups are
    // needed because their actions live in submenus that the settings menu does not list directly;
    // an action met twice only gets the same text again.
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
        // Only actions that carry an id are re-texted, so the style entries keep their style keys.
        if (action->data().isValid() && !action->isSeparator())
            action->setText(menuText(action->data().toInt()));
    }
    if (m_aboutAction)
        m_aboutAction->setIcon(windowIcon());
    if (m_optionalMenus)
        m_optionalMenus->dropEmpty();
}

void ApplicationWindow::showAbout(const QString& extra)
{
    // The text is rich text: "extra" is put in as it stands after the platform line, and the mail
    // link is built by SafeRichText::ownLink.
    const QString mail = QString::fromLatin1(makerMail);
    const QUrl home(QString::fromLatin1(makerHome));
    const QString text =
        QStringLiteral("<b>") + QCoreApplication::applicationName()
        + QStringLiteral("</b><br><br>") + tr("Programm Version") + QStringLiteral(": <b>")
        + QCoreApplication::applicationVersion() + QStringLiteral("</b> ")
        + QStringLiteral("&nbsp;&nbsp;(") + QSysInfo::kernelType() + QStringLiteral(" ")
        + QSysInfo::buildCpuArchitecture() + QStringLiteral(")<br>") + extra
        + QStringLiteral("<br><br>") + tr("Bug-Reports bitte an") + QStringLiteral(": ")
        + SafeRichText::ownLink(QStringLiteral("mailto:") + mail, mail) + QStringLiteral("<br>")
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
    // instance() may give null, so the icon and the box routing are set only on a viewer that
    // exists.
    if (HelpViewer* viewer = HelpViewer::instance()) {
        viewer->setWindowIcon(windowIcon());
        // A question of the program's own (the update check a moment after
        // the first start opened the help) comes over this window.
        MessageBoxPrompt::setBoxesGoTo(viewer, this);
    }
}

void ApplicationWindow::aboutQt()
{
    QMessageBox::aboutQt(this, objectName());
}

void ApplicationWindow::tutorials()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(makerHome) + QStringLiteral("/Tutorials")));
}

void ApplicationWindow::toggleFullScreen()
{
    // XOR flips only the full-screen bit, so a maximized state comes back when full screen ends.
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
    return MenuText::text(id);
}

// ---------------------------------------------------------------------------
// Language switching

void ApplicationWindow::setLanguage()
{
    // Applies the language last picked in the language dialog, as languageSelected stores it.
    setLanguage(&m_chosenLanguage);
}

void ApplicationWindow::setLanguage(const QString* lang)
{
    // A language given directly and unchanged only hides the change notice. A new one is kept both
    // in the open database (GemoProps) and in this computer's settings, and a failed settings
    // write is only reported.
    if (lang && !lang->isEmpty()) {
        if (*lang == m_currentLanguage) {
            if (m_noticeBox)
                m_noticeBox->hide();
            return;
        }
        m_currentLanguage = *lang;
        GemoProps::instance()->set("LANGUAGE", m_currentLanguage);
        if (!SettingsStore::write(QStringLiteral("LANGUAGE"), m_currentLanguage))
            SettingsStore::reportWriteFailure(
                this, tr("Die gewählte Sprache wird nur in der geöffneten Datenbank gespeichert: "
                         "<b>eine andere oder neue Datenbank kennt sie beim nächsten Start "
                         "nicht</b>."));
    } else {
        // An empty stored value is no language, as on a switch.
        m_currentLanguage = DatabaseSwitch::storedLanguage("LANGUAGE");
        // With no language in the database, the computer's stored one is used. With neither and a
        // dialog available, this counts as a first start: the dialog's choice reaches this
        // function again through languageSelected, which does all of the work, and the
        // empty-string check catches a dialog left without a choice.
        if (m_currentLanguage.isEmpty()) {
            m_currentLanguage = QStringLiteral("DE");
            const QString stored = SettingsStore::read(QStringLiteral("LANGUAGE")).toString();
            if (!stored.isEmpty()) {
                m_currentLanguage = stored;
            } else if (m_languageDialog) {
                // First start: the user's choice comes back through
                // languageSelected(). A dialog closed without a choice
                // leaves the default language, not a frame without one.
                m_currentLanguage.clear();
                m_languageDialog->exec();
                if (m_currentLanguage.isEmpty()) {
                    const QString fallback = QStringLiteral("DE");
                    // The fallback goes through the direct path, so "DE" is also stored in the
                    // database and the settings.
                    setLanguage(&fallback);
                }
                return;
            }
        }
    }

    // The notice box is only created on the first call and not shown, so the language set at start
    // brings no notice. Only later changes show LanguageNoticeId, in a non-modal box that lets
    // work go on.
    const bool noticeExisted = m_noticeBox != nullptr;
    if (!m_noticeBox) {
        m_noticeBox = new QMessageBox(QMessageBox::Information, objectName(), QString(),
                                      QMessageBox::NoButton, this);
        m_noticeBox->setWindowModality(Qt::NonModal);
    }
    qDebug("setLanguage=%s", qPrintable(m_currentLanguage));

    if (m_languageButton)
        setLanguageButton(m_currentLanguage, m_languageButton);
    // Translators first, then languageChanged: menuText is read after the new files are in.
    installTranslators(m_currentLanguage);
    // At once, not on the language-change event: the other windows re-text
    // on theirs, which may come first, and take names the main window's
    // database caches (disciplines) in the new language.
    languageChanged();

    if (noticeExisted) {
        m_noticeBox->setText(menuText(MenuText::LanguageNoticeId));
        m_noticeBox->show();
    }
    HelpViewer::setSource(m_currentLanguage, m_helpPage);

    VirtualKeyboard* keyboard = VirtualKeyboard::instance();
    // Only a keyboard that already exists is told; none is created for this.
    if (keyboard->isCreated())
        keyboard->sendEvent(VkImEvent(VkImEvent::LanguageChange, m_currentLanguage));
}

void ApplicationWindow::installTranslators(const QString& language)
{
    // An empty value (a switch of an earlier version wrote one for a file
    // without it) names no language: the default fills the gaps.
    QString fbsLanguage = DatabaseSwitch::storedLanguage("FBS_LANGUAGE");
    // "gb" is the language for texts the chosen one lacks, unless the database names another.
    if (fbsLanguage.isEmpty())
        fbsLanguage = QStringLiteral("gb");
    // A switch to another database carries these on.
    DatabaseSwitch::setLanguageInUse({language, fbsLanguage});
    // None chosen yet: the texts of the sources.
    QString qtFile;
    QString programFile;
    // Files are looked up in a folder named after the language, relative to the working directory.
    // Without <lang>/Dufa.qm the partial file named after the fallback is used: for "IT" with
    // fallback "de" that is IT/Dufa_de.qm, with qtbase.qm from IT as well.
    if (!language.isEmpty()) {
        const QDir folder(language);
        qtFile = folder.filePath(QStringLiteral("qtbase.qm"));
        programFile = folder.filePath(QStringLiteral("Dufa.qm"));
        if (!QFile::exists(programFile)) {
            programFile = folder.filePath(QStringLiteral("Dufa_%1.qm").arg(fbsLanguage));
            qDebug("QM filename:%s", qPrintable(programFile));
        }
    }
    // The same files again: every window would only be translated anew.
    if (qtFile == m_qtFile && programFile == m_programFile)
        return;
    m_qtFile = qtFile;
    m_programFile = programFile;
    // The old translators go out first, so a file that fails to load leaves none installed rather
    // than the previous language.
    QCoreApplication::removeTranslator(&m_qtTranslator);
    QCoreApplication::removeTranslator(&m_programTranslator);
    // An empty language gives two empty names; the first empty call matches the empty members and
    // already returns above.
    if (language.isEmpty())
        return;
    if (m_qtTranslator.load(qtFile))
        QCoreApplication::installTranslator(&m_qtTranslator);
    if (m_programTranslator.load(programFile))
        QCoreApplication::installTranslator(&m_programTranslator);
}

void ApplicationWindow::createLanguageDialog()
{
    const QList<LanguageInfo> languages = LanguageSelector::languages(m_rulebook);

    // Made without a parent: setCornerWidget in the constructor gives it the menu bar as its
    // parent.
    m_languageButton = new QPushButton;
    m_languageDialog =
        new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_languageDialog->setWindowTitle(QStringLiteral(" "));
    auto* layout = new QVBoxLayout(m_languageDialog);
    auto* group = new QButtonGroup(m_languageDialog);

    // Without any language data the dialog shows only a message and OK; closing it leaves no
    // choice, and setLanguage then falls back to "DE".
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
            // The button's LANG property holds the language code, which languageSelected reads
            // back.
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

void ApplicationWindow::languageSelected(QAbstractButton* button)
{
    if (button) {
        m_chosenLanguage = button->property("LANG").toString();
        const QDir folder(m_chosenLanguage);
        // A language folder without Dufa.qm but with Dufa_de.qm is only partly translated. The
        // user picks German or English for the missing texts, and the choice is stored as
        // FBS_LANGUAGE in the database.
        if (!folder.exists(QStringLiteral("Dufa.qm")) && folder.exists(QStringLiteral("Dufa_de.qm"))) {
            const QString mail = QString::fromLatin1(makerMail);
            const QString mailLink = SafeRichText::ownLink(QStringLiteral("mailto:") + mail, mail);
            const QString invitation =
                QStringLiteral("<br><br>Helfen Sie mit bei der &Uuml;bersetzung: ") + mailLink
                + QStringLiteral("<br><br>");
            const QString invitationEn =
                QStringLiteral("<br><br>Please help with the translation: ") + mailLink;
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
            // clickedButton is null when the box is closed without a button, which stores "gb" as
            // for English.
            GemoProps::instance()->set("FBS_LANGUAGE", box.clickedButton() == german ? "de" : "gb");
        }
        setLanguage(&m_chosenLanguage);
    }
    // The dialog is closed whatever happened, which ends the exec in setLanguage or chooseLang.
    if (m_languageDialog)
        m_languageDialog->close();
}

void ApplicationWindow::setLanguageButton(const QString& code, QAbstractButton* button)
{
    LanguageInfo language;
    // A known code shows its name and its flag scaled to the font's line height; an unknown code
    // shows the code itself with no icon.
    if (LanguageSelector::findLanguage(code, &language)) {
        button->setText(language.name);
        const int height = fontMetrics().height();
        button->setIcon(language.flag.isNull()
                            ? QIcon()
                            : QIcon(language.flag.scaledToHeight(height, Qt::FastTransformation)));
    } else {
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
    // The font applies at once for this run; only a Yes keeps it as GlobalFont, which
    // restoreSettings reads at the next start.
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
    if (touchMode() || !action)
        return;
    const QString name = action->text();
    // An empty or unknown name gives a null style, which leaves both the current style and the
    // stored STYLE as they are; restoreSettings relies on this for its empty default.
    QStyle* style = QStyleFactory::create(name);
    if (!style)
        return;
    GemoProps::instance()->set("STYLE", name);
    QApplication::setStyle(style);
}

void ApplicationWindow::nameFormatSelected(QAction* action)
{
    const int id = action ? action->data().toInt() : 0;
    qDebug("nameFormatSelected: %d", id);
    // Any action other than LastNameFirstId, a null one included, selects first name first.
    setNameFormat(id == MenuText::LastNameFirstId ? 1 : 0);
}

void ApplicationWindow::dezimalTrennerSelected(QAction* action)
{
    const int id = action ? action->data().toInt() : 0;
    // Any action other than DecimalPointId, a null one included, selects the comma.
    setDecimalSeparator(id == MenuText::DecimalPointId ? '.' : ',');
}

void ApplicationWindow::restoreSettings()
{
    // Menu texts come first, then each menu's check states from the stored values. setChecked on
    // the group actions emits no triggered, so setNameFormat and setDecimalSeparator are not
    // called again.
    languageChanged();

    if (touchMode()) {
        m_tooltipAction->setChecked(false);
        m_tooltipAction->setVisible(false);
    } else {
        // With no stored TOOLTIP value, tooltips are on by default.
        m_tooltipAction->setChecked(GemoProps::instance()->getInt("TOOLTIP", 1) != 0);
    }

    const int nameFormat = readNameFormat() ? 1 : 0;
    qDebug("NameFormat=%d", nameFormat);
    const int nameId = nameFormat == 1 ? MenuText::LastNameFirstId : MenuText::FirstNameFirstId;
    for (QAction* action : m_nameFormatGroup->actions())
        action->setChecked(action->data().toInt() == nameId);

    const int decimalId = decimalSeparator() == '.' ? MenuText::DecimalPointId : MenuText::DecimalCommaId;
    for (QAction* action : m_decimalGroup->actions())
        action->setChecked(action->data().toInt() == decimalId);

    // The stored style name rides on a temporary action so that styleSelected, with its touch mode
    // and unknown-name checks, applies it exactly as a menu choice would.
    QAction styleAction(GemoProps::instance()->get("STYLE", ""), this);
    styleSelected(&styleAction);

    const QVariant storedFont = QSettings().value(QStringLiteral("GlobalFont"));
    // The stored font is used only when it really is a QFont and differs from a default QFont.
    if (storedFont.userType() == QMetaType::QFont) {
        const QFont font = storedFont.value<QFont>();
        if (font != QFont())
            QApplication::setFont(font);
    }

    adjustSize();
    updateGeometry();
    const QSize hint = sizeHint();
    qDebug("height: hint=%d / %d", hint.height(), hint.width());
    // The window takes its size hint after the new fonts and style have been applied.
    resize(hint);
}

void ApplicationWindow::setupColors()
{
    QPalette pal = palette();
    // Active and inactive groups share one colour; the disabled group gets its own.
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
    // Halves each channel with integer division: black text (0,0,0) over a light gray window
    // (192,192,192) gives (96,96,96) for every disabled text role.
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
    return TouchMode::enabled();
}

void ApplicationWindow::setupTouchStyle()
{
    const QStringList styles = QStyleFactory::keys();
    for (const QString& name : styles) {
        // Takes the first style key that contains "fusion" in any letter case; with none, the
        // current style stays.
        if (name.contains(QLatin1String("fusion"), Qt::CaseInsensitive)) {
            qDebug("prefered style found ... %s", qPrintable(name));
            QApplication::setStyle(QStyleFactory::create(name));
            break;
        }
    }

    QSize finger;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        finger = TouchMode::fingerSize(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY());
    } else {
        // Without a primary screen the finger size is the font's line height plus 4 pixels square,
        // so a 16-pixel line gives 20×20.
        const int side = fontMetrics().height() + 4;
        finger = QSize(side, side);
    }
    const int w = finger.width();
    const int h = finger.height();
    // The global strut makes every control at least one finger size large.
    QApplication::setGlobalStrut(finger);
    QApplication::setFont(TouchMode::touchFont(font(), h));

    const QIcon arrow = QIcon::fromTheme(QStringLiteral("go-down"),
                                         style()->standardIcon(QStyle::SP_ArrowDown));
    // Without a writable program folder the combo boxes show no arrow.
    arrow.pixmap(3 * w / 4, 3 * h / 4).save(QStringLiteral("arrowDown.png"), "PNG");

    const QString sheet = TouchMode::touchStyleSheet(w, h);
    qDebug().noquote() << sheet;
    qApp->setStyleSheet(sheet);
}

// ---------------------------------------------------------------------------
// Database file location and switching

QString ApplicationWindow::getFullDBName(const char* file)
{
    // The database file functions only forward to DatabaseSwitch; the window itself supplies
    // nothing but itself as parent and m_databaseFile for saveAs.
    return DatabaseSwitch::getFullDBName(file);
}

QString ApplicationWindow::packageDBName()
{
    return DatabaseSwitch::packageDBName();
}

bool ApplicationWindow::isAlternativeDB()
{
    return DatabaseSwitch::isAlternativeDB();
}

bool ApplicationWindow::switchDBpossible()
{
    return DatabaseSwitch::switchDBpossible();
}

bool ApplicationWindow::switchDatabase(GemoDB* db, const QString& alternative, bool force)
{
    return DatabaseSwitch::switchDatabase(db, alternative, force);
}

bool ApplicationWindow::openDatabase(GemoDB* db)
{
    return DatabaseSwitch::openDatabase(this, db);
}

bool ApplicationWindow::saveAs()
{
    return DatabaseSwitch::saveAs(this, m_databaseFile);
}
