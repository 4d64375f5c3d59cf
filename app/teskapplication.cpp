/*
 * Builds the main window around its one TeskDB. The constructor opens the database and connects
 * its newDB signal to showAlternativeDB. It also fills the file, settings and tools menus, creates
 * the update checker and shows the master-data page. Menu slots store the document layout through
 * GemoProps and the end-signal files through their setters. On an alternative database the status
 * bar marks it, and a single stored competition opens its editor at start. Closing then asks the
 * user to export that competition and switch back before the window may close.
 */
#include "app/teskapplication.h"

#include "widgets/databaseswitch.h"
#include "widgets/gemoaction.h"
#include "widgets/gemoicon.h"
#include "widgets/saferichtextfilter.h"
#include "app/teskclubdatawindow.h"
#include "app/teskmasterdatawindow.h"
#include "app/teskstartwindow.h"
#include "competition/teskcompetition.h"
#include "db/club.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/userprompt.h"
#include "db/wavefile.h"
#include "documents/ui/teskcompetitioncreator.h"
#include "entries/ui/teskimportdialog.h"
#include "online/httpupdatechecker.h"
#include "online/ui/cycleballfrontend.h"
#include "online/ui/updatefrontend.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSound>
#include <QStatusBar>
#include <QTimer>

// Read from the settings table that GemoProps was given; 0 when nothing is stored.
int documentLayout()
{
    return GemoProps::instance()->getInt("TeskDocumentLayout", 0);
}

bool setDocumentLayout(int layout)
{
    return GemoProps::instance()->setInt("TeskDocumentLayout", layout);
}


TeskApplication::TeskApplication()
    : ApplicationWindow(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"), "TeskHelp.html", false)
    , m_cycleballFrontend(std::make_unique<CycleballFrontend>())
{
    // The destructor removes this frontend again, but only while it is still the installed one.
    CycleballEU::installFrontend(m_cycleballFrontend.get());
    QApplication::setWindowIcon(gemoIcon(IconProgram));
    setWindowIcon(gemoIcon(IconProgram));
    if (m_aboutAction)
        m_aboutAction->setData(int(MenuText::AboutProgramId));

    m_databaseFile = getFullDBName("Tesk.ldb");
    // The connection is made before the open, so a newDB signal sent by the open itself already
    // updates the status bar and the save-as file.
    connect(&m_db, SIGNAL(newDB()), this, SLOT(showAlternativeDB()));
    m_db.open(m_databaseFile, false);
    // Settings such as the document layout are read from this database from here on; the
    // destructor undoes this.
    GemoProps::instance()->setDB(&m_db);
    setLanguage(nullptr);

    new GemoAction(m_fileMenu, gemoIcon(IconSave), QStringLiteral("&SaveAs ..."), this,
                   SLOT(saveAs()), QKeySequence(), SaveAsId);
    new GemoAction(m_fileMenu, gemoIcon(IconOpen), QStringLiteral("&Open ..."), this,
                   SLOT(open()), QKeySequence(), OpenId);
    new GemoAction(m_fileMenu, gemoIcon(IconImport), QStringLiteral("&Import ..."), this,
                   SLOT(import()), QKeySequence(), ImportId);

    m_layoutMenu = new QMenu(QString(), this);
    gemoInsertMenu(m_settingsMenu, m_layoutMenu, LayoutMenuId);
    auto* layoutGroup = new QActionGroup(this);
    layoutGroup->setExclusive(true);
    // Read once, so the checked entry shows the layout stored at start; later choices check
    // themselves through the exclusive group.
    const int current = documentLayout();
    for (const DocumentLayout& entry : documentLayoutList()) {
        QString name;
        decodeText(name, entry.name);
        QAction* action = m_layoutMenu->addAction(name);
        action->setCheckable(true);
        // The layout id travels on the action and comes back in layoutSelected.
        action->setData(entry.id);
        action->setChecked(entry.id == current);
        layoutGroup->addAction(action);
    }
    connect(layoutGroup, SIGNAL(triggered(QAction*)), this, SLOT(layoutSelected(QAction*)));

    m_endSignalMenu = new QMenu(QString(), this);
    gemoInsertMenu(m_settingsMenu, m_endSignalMenu, EndSignalMenuId);
    // The captions stay empty here; languageChanged names entries 0, 1 and 2 by their data, which
    // also picks the file that setEndSignal changes.
    for (int id : {0, 1, 2})
        new GemoAction(m_endSignalMenu, QString(), this, SLOT(setEndSignal()), QKeySequence(), id);

    // The scheduled check is started by main once the window shows, so
    // that a window made elsewhere (tests) never asks the update server.
    m_updateChecker = std::make_unique<HttpUpdateChecker>();
    m_updateChecker->installOffer = true;
    m_updateChecker->setFrontend(std::make_unique<UpdateFrontend>());

    m_settingsMenu->addSeparator();
    new GemoAction(m_settingsMenu, QString(), m_updateChecker.get(), SLOT(dialog()),
                   QKeySequence(), UpdateSettingsId);
    new GemoAction(m_toolsMenu, QString(), m_updateChecker.get(), SLOT(checkVerbose()),
                   QKeySequence(), UpdateCheckId);

    QRect available;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    const QSize minimum = minimumSizeFor(available);
    // An available height under 41 pixels gives a zero or negative height, an invalid size that is
    // then not applied.
    if (minimum.isValid())
        setMinimumSize(minimum);

    // The program starts on the master-data page.
    setMainWindow(2);
    restoreSettings();
    // Delayed so that it runs from the event loop after the constructor has returned.
    QTimer::singleShot(500, this, SLOT(initAlternativeExecution()));

    // Counted: reading the clubs would read what they hold.
    if (m_db.countVereine() == 0)
        QTimer::singleShot(500, this, SLOT(help()));
}

TeskApplication::~TeskApplication()
{
    // No client may reach the windows once they are gone; one installed
    // later by someone else stays.
    CycleballEU::Frontend* installed = CycleballEU::installFrontend(nullptr);
    // Installing null returns the previous frontend; when that one was someone else's, it is put
    // back.
    if (installed != m_cycleballFrontend.get())
        CycleballEU::installFrontend(installed);
    // The settings table must not outlive its database.
    if (GemoProps::instance()->db() == &m_db)
        GemoProps::instance()->setDB(nullptr);
}

QSize TeskApplication::minimumSizeFor(const QRect& available)
{
    // No screen is known: the full 1100 x 800 is used.
    if (!available.isValid())
        return QSize(1100, 800);
    const int width = qMin(1100, available.width());
    // Example: an available area of 1366 x 728 gives 1100 x 688; from a height of 841 up, the
    // height stays 800.
    const int height = available.height() < 841 ? available.height() - 40 : 800;
    return QSize(width, height);
}

void TeskApplication::setMainWindow(int which)
{
    QWidget* page = nullptr;
    switch (which) {
    case 0: page = new TeskStartWindow(this); break;
    case 1: page = new TeskClubDataWindow(this, &m_db); break;
    case 2: page = new TeskMasterDataWindow(this, &m_db); break;
    // Any other value leaves the current page as it is.
    default: return;
    }
    page->setFocus(Qt::OtherFocusReason);
    setCentralWidget(page);
}

void TeskApplication::openStartWindow()
{
    setMainWindow(0);
}

void TeskApplication::open()
{
    // Only a switch brings another database's language; a cancelled or
    // refused choice leaves everything, and says nothing about the help.
    if (openDatabase(&m_db))
        setLanguage(nullptr);
}

void TeskApplication::import()
{
    // The flow tells its failures itself; its questions, progress and
    // editors stand over this window, where the user started it.
    const UserPrompt::SpeakingFor speaking(this);
    TeskImportDialog flow(false);
    flow.import(&m_db, false);
}

void TeskApplication::layoutSelected(QAction* action)
{
    // A null action is ignored; the stored value is the id the chosen entry carries.
    if (action)
        setDocumentLayout(action->data().toInt());
}

void TeskApplication::setEndSignal()
{
    // The three end-signal entries share this slot; sender tells which one fired, and a direct
    // call does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const int kind = action->data().toInt();
    // Data 1 means the injury signal, 2 the pause signal, and any other value the playing-time
    // signal.
    const QString current = kind == 1 ? injuryEndSignalFile()
                            : kind == 2 ? pauseEndSignalFile()
                                        : endSignalFile();
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Ende Signal"), current);
    // A cancelled dialog plays the current signal again, so the user still hears it.
    if (chosen.isEmpty()) {
        // A file stored before such files were refused is not played: its
        // load might never end and would then hold the program at exit.
        if (isPlayableWaveFile(current))
            QSound::play(current);
        return;
    }
    // Only a playable file replaces the stored one; a refused choice leaves the setting as it was.
    if (!isPlayableWaveFile(chosen)) {
        QMessageBox::warning(
            this, tr("Ende Signal"),
            tr("Die Datei <b>%1</b> ist keine abspielbare Tondatei.<p>Bitte wählen Sie eine "
               "WAV-Datei (PCM). Das bisherige Ende Signal bleibt eingestellt.")
                .arg(QDir::toNativeSeparators(chosen).toHtmlEscaped()),
            QMessageBox::Ok);
        return;
    }
    if (kind == 1)
        setInjuryEndSignalFile(chosen);
    else if (kind == 2)
        setPauseEndSignalFile(chosen);
    else
        setEndSignalFile(chosen);
    // Played after storing, to confirm the new choice.
    QSound::play(chosen);
}

void TeskApplication::languageChanged()
{
    ApplicationWindow::languageChanged();
    m_db.languageChanged();
    // The QPointer is null once the label has been deleted along with its status bar.
    if (m_alternativeLabel)
        SafeRichTextFilter::setLabelText(m_alternativeLabel, alternativeDBText());
    if (!m_endSignalMenu)
        return;
    for (QAction* action : m_endSignalMenu->actions()) {
        // Entries without data and separators keep their text.
        if (!action->data().isValid() || action->isSeparator())
            continue;
        switch (action->data().toInt()) {
        case 0: action->setText(tr("Spielzeit")); break;
        case 1: action->setText(tr("Verletzung")); break;
        case 2: action->setText(tr("Pause")); break;
        default: break;
        }
    }
}

void TeskApplication::about()
{
    showAbout(QStringLiteral("<p>")
              + tr("Dieses Programm ermöglicht sowohl die Verwaltung der Vereinsdaten, als auch die "
                   "Durchführung von Wettkämpfen im Radball und Radpolo"));
}

void TeskApplication::showAlternativeDB()
{
    // Save-as copies the file that is open now, also after a switch.
    m_databaseFile = m_db.fileName();
    // Each call replaces the status bar: a new red bar with the file name on an alternative
    // database, no bar otherwise.
    if (onAlternativeDB()) {
        auto* bar = new QStatusBar(this);
        bar->setSizeGripEnabled(false);
        auto* label = new QLabel(alternativeDBText());
        m_alternativeLabel = label;
        QPalette pal = label->palette();
        pal.setBrush(QPalette::All, label->backgroundRole(), QBrush(QColor(QStringLiteral("red"))));
        label->setPalette(pal);
        label->setAutoFillBackground(true);
        bar->addPermanentWidget(label, 10);
        setStatusBar(bar);
    } else {
        setStatusBar(nullptr);
    }
}

bool TeskApplication::onAlternativeDB() const
{
    // While a file is open, the file decides: the stored choice changes
    // before the open of a chosen file, and a Cancel in that open brings
    // the previous file back while the new choice is still stored.
    if (m_db.isOpen())
        return !DatabaseSwitch::isStandardFile(m_db.fileName());
    // With no file open, only the stored choice is left to decide.
    return isAlternativeDB();
}

QString TeskApplication::alternativeDBText() const
{
    // The file name is escaped because the label shows rich text.
    return QStringLiteral("<p align=\"center\"><b>") + tr("alternative Datenbank")
           + QStringLiteral("</b> --- ") + m_db.fileName().toHtmlEscaped();
}

void TeskApplication::initAlternativeExecution()
{
    if (!isAlternativeDB())
        return;
    QList<TeskCompetitionHeader> competitions;
    m_db.getCompetitions(competitions);
    // Only one stored competition is opened automatically; with none or several, the choice is
    // left to the user.
    if (competitions.size() == 1)
        openCompetitionEditor(competitions.first().ID);
}

void TeskApplication::openCompetitionEditor(int id)
{
    TeskCompetition competition(nullptr, QString());
    // A failed load opens nothing and shows no message here.
    if (!TeskCompetition::load(&m_db, competition, id))
        return;
    TeskCompetitionEdit::openEditor(&m_db, competition);
}

bool TeskApplication::exportCompetition(int id)
{
    TeskCompetitionEdit* editor = TeskCompetitionEdit::findEditor(id);
    // False when no editor is open for the id, when writing fails, or when the editor refuses to
    // close; each step runs only after the one before it succeeded.
    return editor && editor->createXML() && editor->close();
}

void TeskApplication::closeEvent(QCloseEvent* event)
{
    // On the standard database, closing is left entirely to the base window.
    if (!isAlternativeDB()) {
        ApplicationWindow::closeEvent(event);
        return;
    }
    QList<TeskCompetitionHeader> competitions;
    m_db.getCompetitions(competitions);

    // Without exactly one competition there is nothing to export; the user may only switch back,
    // which keeps the window open, or close.
    if (competitions.size() != 1) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, QString(),
            tr("Sie verwenden gerade eine alternative Datenbank.<p> Wollen jetzt auf ihre "
               "Standard Daten wechseln?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (answer == QMessageBox::Yes) {
            switchDatabase(&m_db, QString(), false);
            // The close is ignored, so the program stays open on the standard data.
            event->ignore();
            return;
        }
        ApplicationWindow::closeEvent(event);
        return;
    }

    const TeskCompetitionHeader& competition = competitions.first();
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("Wettkampf"),
        tr("Sie scheinen gerade den zentral verwalteten Wettkampf <b>%1</b> durchzuführen.<p>"
           "Haben Sie den Wettkampf beendet und wollen jetzt auf ihre eigenen Daten wechseln?")
            .arg(competition.name.toHtmlEscaped()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // Any answer other than Yes closes the window as usual.
    if (answer != QMessageBox::Yes) {
        ApplicationWindow::closeEvent(event);
        return;
    }

    QString message;
    // With editors open, the switch is refused before the user is asked to export.
    if (!switchDBpossible()) {
        message = tr("Bitte schliessen Sie alle Editorfenster und versuche es danach noch einmal.");
    } else {
        QMessageBox::information(
            this, QString(),
            tr("Bitte exportieren Sie die Daten jetzt und senden diese an den Verantwortlichen.<p>"
               "Nach erfolgreicher Speicherung wird auf ihre Daten zurückgeschaltet."),
            QMessageBox::Ok);
        // The editor must be open for exportCompetition to find it.
        openCompetitionEditor(competition.ID);
        // The database is switched only after the export succeeded and the editor closed; either
        // failure asks the user to try again.
        if (exportCompetition(competition.ID) && switchDatabase(&m_db, QString(), true))
            message = tr("Die Datenbank wurde erfolgreich zurückgeschaltet es stehen ihnen wieder "
                         "ihre eigenen Daten zur Verfügung");
        else
            message = tr("Bei der Sicherung der Daten scheint etwas schiefgegangen zu sein.<p>"
                         "Bitte versuchen Sie es erneut.");
    }
    QMessageBox::information(this, QString(), message, QMessageBox::Ok);
    // Every path through this branch keeps the window open; the user closes it again once the
    // switch is done.
    event->ignore();
}
