// A tournament director's season on a fresh machine, through the program's
// own windows: the first start asks for the language; a club and persons
// are typed in, more persons come from a CSV list and an XML entry file;
// teams and a venue are made in their editors; the shipped
// preliminary-and-final definition becomes a template and a competition,
// and a second competition is made straight from the definition file. The
// first competition is run: results typed, one match played live with the
// clock and a score board, one decided in over time and one by a penalty
// shoot-out, the preliminary round protected and the final played. Every
// competition document goes to PDF and to the workbook, CSV, RTF and HTML
// files; the XML competition file is read into a second database and
// holds the same competition; the competition gets its place at the results
// service in its options, and the final group's results go to a loopback
// service through the group's live link; the competition is finished and
// the certificate data written.
//
// The program runs in the language the environment names
// (TESK_SCENARIO_LANGUAGE, "DE" or "EN"). In English every text any window
// or message box showed is compared with the German texts the catalogue
// translates: none of them may appear.
//
// The steps share one database and run in order; each is a test function
// of its own so that the time limit applies per step.

#include "competitionwindows.h"
#include "dialoganswerer.h"
#include "loopbackhttpserver.h"
#include "menuids.h"
#include "programfolder.h"
#include "testmain.h"

#include "address/ui/nationselector.h"
#include "address/ui/personselector.h"
#include "address/ui/sportleredit.h"
#include "address/ui/sportlerlisting.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinselector.h"
#include "address/ui/vereinview.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionadmindialognew.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/teskteamedit.h"
#include "app/teskapplication.h"
#include "app/teskmasterdatawindow.h"
#include "app/applicationwindow.h"
#include "widgets/gemobasetext.h"
#include "widgets/helpviewer.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/gemoprops.h"
#include "db/persontable.h"
#include "documents/ui/doccreator.h"
#include "documents/ui/printdialog.h"
#include "documents/ui/teskprintdialog.h"
#include "entries/ui/teskcsvimportoptionsdialog.h"
#include "entries/ui/teskdateidialog.h"
#include "entries/ui/teskimportdialog.h"
#include "matchday/ui/athleteselectiontable.h"
#include "matchday/ui/olvinclock.h"
#include "matchday/ui/teskcompetitionexports.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"
#include "online/cycleballeu.h"
#include "online/cycleballlive.h"
#include "online/httpengine.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>
#include <memory>
#include "testpaths.h"

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackRequest;
using namespace competitionwindows;

namespace {

// The shipped definition read from the template folder, once for the template and once for the
// second competition. Its name is listed among the data texts, because a window may show it as a
// file name in the English run.
const char definitionFile[] = "Vorrunde 2x3 mit Finale.tesk";
// The template's name. It is only listed among the data texts, so that showing it in English
// windows is not counted as an untranslated German text.
const char templateName[] = "Vorrunde 2x3 mit Finale";
// Cycle polo: teams of two.
constexpr int discipline = 2;

// Tab indices of the club-data administration that openNew selects before it clicks the add
// button. They must follow the tab order of TeskClubDataAdmin's tab widget, or the wrong editor
// opens.
enum ClubDataTab { TeamTab = 0, PersonTab = 1, ClubTab = 2, VenueTab = 3 };
// The formats of the entry import's file dialog.
enum ImportFormat { CsvFormat = 14, XmlFormat = 15 };

// One club name per source: typed in, written into the CSV list, and written into the XML entry.
// After both imports the database must hold exactly these three clubs, compared in sorted order.
const QString typedClub = QStringLiteral("RSV Talheim");
const QString csvClub = QStringLiteral("RV Musterstadt");
const QString xmlClub = QStringLiteral("RV Lörrach");
const QString venueName = QStringLiteral("Sporthalle am Lindenplatz");

// A person as the steps know it. personId finds an athlete only when both parts match.
struct PersonName
{
    // Compared unchanged with Athlete::firstName.
    QString first;
    // Compared unchanged with Athlete::lastName.
    QString last;
};

// Two players per team, pair by pair: typed, from the CSV list, from the
// XML entry.
const QList<PersonName> typedPersons { { "Anton", "Amsel" }, { "Berta", "Buchfink" },
                                       { "Carl", "Dohle" },  { "Doris", "Elster" } };
// The CSV persons come fifth to eighth in personIds, so teamsTypedIn gives them to "Musterstadt 1"
// and "Musterstadt 2".
const QList<PersonName> csvPersons { { "Emil", "Fasan" }, { "Frieda", "Gimpel" },
                                     { "Gustav", "Habicht" }, { "Hanna", "Ibis" } };
// The XML persons come last in personIds and play for "Wiesental 1" and "Wiesental 2". In the
// entry file they are split two per announced team.
const QList<PersonName> xmlPersons { { "Ignaz", "Kauz" }, { "Jutta", "Lerche" },
                                     { "Konrad", "Meise" }, { "Lotte", "Pirol" } };
// The order matters: team i takes personIds 2i and 2i+1, and slot n of each competition must show
// teamNames[n-1]. For example, index 3, "Musterstadt 2", gets personIds 6 and 7, the third and
// fourth CSV persons.
const QStringList teamNames { QStringLiteral("Talheim 1"),     QStringLiteral("Talheim 2"),
                              QStringLiteral("Musterstadt 1"), QStringLiteral("Musterstadt 2"),
                              QStringLiteral("Wiesental 1"),   QStringLiteral("Wiesental 2") };

// Where the first competition lives at the results service, and the PIN its
// director was given for result uploads.
const QString serviceSubdomain = QStringLiteral("de");
// The league short name typed into the options. It is part of every loopback path and must come
// back as serviceParams.oid.
const QString serviceLeague = QStringLiteral("talheim26");
// Typed into the season field and compared with serviceParams.saison after saving.
const QString serviceSeason = QStringLiteral("2026");
// The loopback server's request hook accepts a PUT only when its x-pin header equals this value;
// any other PIN gets status 405.
const QString servicePin = QStringLiteral("4711-talheim");
// The service numbers its games on its own: match n is its game n + 40.
constexpr int serviceGameOffset = 40;

// Matched case-insensitively, so "en" also selects English. Any other value, or none, runs the
// program in German.
bool english()
{
    // qEnvironmentVariable returns an empty string when the variable is unset, so the comparison
    // then fails and the run is German.
    return qEnvironmentVariable("TESK_SCENARIO_LANGUAGE").compare(QLatin1String("EN"), Qt::CaseInsensitive) == 0;
}

// Scans the current top-level widgets for a visible one of type T and returns the first match, or
// null when none is shown yet. The QTRY loops poll it until a modal editor has appeared.
template <class T>
T* shownWindow()
{
    // Hidden windows of the same class are skipped by the visibility check below, so an editor
    // that was already closed but not yet deleted is not taken.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget)) {
            if (window->isVisible())
                return window;
        }
    }
    return nullptr;
}

// Position of the entry with the given database id in the selector's list, or -1 when the list
// lacks it. The result is meant for choose, which fails on -1.
int entryIndex(const GemoDBSelector* selector, int id)
{
    const QList<GemoDBString>& entries = selector->entryList();
    // A linear scan; with duplicate ids the first position wins.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).id == id)
            return i;
    }
    return -1;
}

// The line edit right after the label "word:" in a row of the grid.
QLineEdit* fieldAfter(QGridLayout* grid, int row, const QString& word)
{
    // Set by each label met while walking the row, so that only an edit directly following the
    // wanted label is returned. A later label with other text clears the flag again.
    bool labelled = false;
    // Columns are walked left to right, and the flag carries over from one cell to the next, so a
    // label and its edit may sit in neighbouring cells.
    for (int column = 0; column < grid->columnCount(); ++column) {
        QLayoutItem* cell = grid->itemAtPosition(row, column);
        // Only cells holding a nested layout are searched. A widget placed directly into the grid
        // cell is passed over.
        QLayout* box = cell ? cell->layout() : nullptr;
        for (int i = 0; box && i < box->count(); ++i) {
            QWidget* widget = box->itemAt(i)->widget();
            // Compares the whole label text with the word plus a colon. For example, "Domäne:"
            // matches the word "Domäne", while "Domäne (neu):" does not.
            if (auto* label = qobject_cast<QLabel*>(widget))
                labelled = label->text() == word + QLatin1Char(':');
            else if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && labelled)
                return edit;
        }
    }
    // Null when the row has no such label or no edit after it; the caller's QVERIFY then fails.
    return nullptr;
}

// For example, match day 3 and game 49 give the path of league talheim26, match day 3, game 49,
// the place where match 9's upload lands.
QString gamePath(int matchday, int game)
{
    return QStringLiteral("/api/leagues/%1/matchdays/%2/games/%3").arg(serviceLeague).arg(matchday).arg(game);
}

// Only PUTs count as uploads, so the match-day GET the link makes does not change the counts. The
// server's order is kept, so last() is the newest upload.
QList<LoopbackRequest> putsFor(const LoopbackHttpServer& service, const QString& path)
{
    QList<LoopbackRequest> found;
    for (const LoopbackRequest& request : service.requestsFor(path)) {
        if (request.method == "PUT")
            found << request;
    }
    return found;
}

// What the service must receive for a match whose regular time ended
// "a : b".
QJsonObject sentResult(const QString& result)
{
    // "4 : 2" splits into "4 " and " 2"; once trimmed these become 4 and 2. A missing part reads
    // as an empty string and so gives 0.
    const QStringList goals = result.split(QLatin1Char(':'));
    QJsonObject body;
    body.insert(QStringLiteral("goalsA"), goals.value(0).trimmed().toInt());
    body.insert(QStringLiteral("goalsB"), goals.value(1).trimmed().toInt());
    // Every expected body says that not both teams lost.
    body.insert(QStringLiteral("bothLost"), false);
    return body;
}

// Selects an entry by its position in the selector's combo box. A negative index records a failure
// and returns without touching the combo.
void choose(GemoDBSelector* selector, int index)
{
    QVERIFY(index >= 0);
    selector->comboBox()->setCurrentIndex(index);
}

QString plain(const QString& text)
{
    // Rich text goes through a document fragment, so tags are dropped and entities are resolved
    // before comparing. For example, "<b>Save</b>" becomes "Save".
    QString out = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    // Accelerator marks of buttons and menu entries.
    out.replace(QRegularExpression(QStringLiteral("&(?=\\w)")), QString());
    // simplified() turns runs of spaces and line breaks into single spaces. The same text is
    // therefore found no matter how a window wraps it.
    return out.simplified();
}

// Every text a window shows now: its title, labels, buttons, group boxes,
// tabs, table and tree headers, choice lists and menu entries.
void collectTexts(QWidget* window, QSet<QString>& texts)
{
    // Every text is normalised by plain() first. Empty results are not stored, so blank labels add
    // nothing.
    auto add = [&texts](const QString& text) {
        const QString shown = plain(text);
        if (!shown.isEmpty())
            texts.insert(shown);
    };
    // The title is taken even for windows without a frame.
    add(window->windowTitle());
    // A message box's main and informative texts are taken from the box itself, in addition to
    // whatever its labels show.
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        add(box->text());
        add(box->informativeText());
    }
    // isVisibleTo(window) counts children that would show with the window. Texts are therefore
    // caught at the Show event, before the window is on screen, and at Hide, after it has gone.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window))
            add(label->text());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(window))
            add(button->text());
    }
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (group->isVisibleTo(window))
            add(group->title());
    }
    // Every tab's text is taken, the hidden ones too, since the user can switch to any tab.
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs->tabText(i));
    }
    // Headers without a model have no texts, and hidden headers are skipped. Both orientations
    // count: row headers as well as column headers.
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!header->isVisibleTo(window) || !header->model())
            continue;
        for (int i = 0; i < header->count(); ++i)
            add(header->model()->headerData(i, header->orientation()).toString());
    }
    // Every item of a visible choice list counts, not only the current one, because the user sees
    // the rest on opening it.
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(window))
            continue;
        for (int i = 0; i < combo->count(); ++i)
            add(combo->itemText(i));
    }
    // A std::function is used so that the lambda can call itself on submenus. Texts of hidden
    // actions are left out, but their submenus are still walked.
    std::function<void(QMenu*)> addMenu = [&](QMenu* menu) {
        add(menu->title());
        for (QAction* action : menu->actions()) {
            if (action->isVisible())
                add(action->text());
            if (action->menu())
                addMenu(action->menu());
        }
    };
    // Menu-bar titles are taken whether or not they are visible, and each opens into the recursive
    // walk above.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        for (QAction* action : bar->actions()) {
            add(action->text());
            if (action->menu())
                addMenu(action->menu());
        }
    }
    // Buttons carrying a menu, such as an export button, hide their entries from the other
    // searches, so their menus are walked here.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->isVisibleTo(window) && button->menu())
            addMenu(button->menu());
    }
}

// Watches every window and message box of the application: what it shows
// when it appears and when it goes.
class ShownTexts : public QObject
{
public:
    // Installed on the application object, the filter sees the events of every object, so no
    // window needs registering.
    ShownTexts() { qApp->installEventFilter(this); }
    // Removed again, so that no event reaches a destroyed filter after cleanupTestCase.
    ~ShownTexts() override { qApp->removeEventFilter(this); }

    // Once more from every window on the screen now.
    void sweep()
    {
        // Catches texts that changed while a window stayed open, since events fire only on showing
        // and hiding.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                collectTexts(widget, m_texts);
        }
    }
    // For dialogs driven by a handler, whose contents change after the Show event; the caller
    // collects them at the moment they hold the interesting texts.
    void collect(QWidget* window) { collectTexts(window, m_texts); }
    // The union of everything ever collected. noGermanTextInEnglish checks it once at the end.
    const QSet<QString>& texts() const { return m_texts; }

protected:
    // Returns false every time, so each event still reaches its object; the filter only watches.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Both Show and Hide are taken, so a window whose texts changed while open is read once
        // more as it closes.
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Only windows are read, and through them their children. A child's own Show event is
            // ignored, so nothing is read twice per event.
            if (widget->isWindow())
                collectTexts(widget, m_texts);
        }
        return false;
    }

private:
    QSet<QString> m_texts;
};

// The German texts of the English catalogue whose English differs, cut at
// their place-holders and line breaks into the pieces a window could show.
QStringList germanPieces(QString* problem)
{
    // The source tree's English catalogue, not the compiled file in the EN folder, because only
    // the source form holds the German originals.
    QFile file(testsupport::sourceDir() + QStringLiteral("/translations/EN/Dufa.ts"));
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.fileName() + QStringLiteral(" not readable");
        // An empty list, with the reason in *problem; the caller turns a non-empty problem into a
        // failure.
        return {};
    }
    QXmlStreamReader xml(&file);
    QStringList sources;
    QStringList translations;
    QString source;
    // Each message holds a source before its translation, so source always holds the text of the
    // message whose translation is read next.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Overwritten per message, so a message without a translation element leaves nothing
        // behind.
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // IncludeChildElements also takes plural forms nested inside the translation. Without
            // it a plural translation would raise a read error.
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // An empty translation is skipped before its source is recorded, so untranslated
            // messages contribute no German pieces.
            if (translation.isEmpty())
                continue;
            // A word the catalogue keeps in one place is English there.
            translations << plain(translation);
            // plain() on both sides, so texts differing only in markup, accelerators or spacing
            // count as equal and are dropped.
            if (plain(translation) != plain(source))
                sources << source;
        }
    }
    // A read error anywhere discards the whole result instead of returning a partial list.
    if (xml.hasError()) {
        *problem = xml.errorString();
        return {};
    }
    // Joined with line breaks so that a piece is dropped when it appears inside any English
    // translation, not only as a whole one.
    const QString allEnglish = translations.join(QLatin1Char('\n'));
    QSet<QString> pieces;
    for (const QString& text : sources) {
        // Line breaks become "<br>" and then "%0", so the split below cuts at them as at
        // place-holders. For example, "Spiel %1 gespeichert\nWeiter" gives "Spiel ", "
        // gespeichert" and "Weiter". The dots of an ellipsis are cut away as well.
        const QStringList parts =
            plain(QString(text).replace(QLatin1Char('\n'), QStringLiteral("<br>")).replace(QStringLiteral("<br>"), QStringLiteral("%0")))
                .split(QRegularExpression(QStringLiteral("%\\d|%n|\\.\\.\\.")), Qt::SkipEmptyParts);
        // Each piece is trimmed before the checks, so the spaces left around a place-holder do not
        // count toward its length.
        for (QString part : parts) {
            part = part.trimmed();
            // Too short to tell a language, or just as English.
            if (part.size() < 4 || !part.contains(QRegularExpression(QStringLiteral("[A-Za-zÄÖÜäöüß]{3}"))))
                continue;
            // A piece the English catalogue also uses, such as a shared technical term, cannot
            // show that German leaked.
            if (allEnglish.contains(part))
                continue;
            pieces.insert(part);
        }
    }
    // The set removes pieces that several sources share; the order of the returned list is
    // unspecified.
    return pieces.values();
}

} // namespace

// The steps are private slots run in declaration order. Each builds on ids and state left by the
// earlier ones in the fields below, so a failed step makes the later ones fail too.
class TestScenario : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShownTexts> shown;
    // Drives every dialog and message box the program opens, through handlers and answers queued
    // before the action that opens them.
    std::unique_ptr<DialogAnswerer> answerer;
    // The main window. It is built in the first step, because its constructor asks for the
    // language.
    std::unique_ptr<TeskApplication> window;
    // Taken from the main window and used by all later steps. It is only valid while the window
    // exists, which is why cleanupTestCase resets the window before anything else that uses it
    // goes.
    TeskDB* db = nullptr;
    // Shared steps on the competition windows. They need the database and the answerer, so they
    // are made only after the first start.
    std::unique_ptr<Steps> steps;
    // Receives every exported file. The XXXXXX in its template is replaced by the temporary
    // directory.
    std::unique_ptr<QTemporaryDir> out;
    // "EN" or "DE", fixed in initTestCase. The first step clicks the language button whose LANG
    // property equals it.
    QString language;
    // The id of the typed club. Person editors must open preset to it, and the venue is bound to
    // it.
    int typedClubId = 0;
    // The id of the stored venue, kept only for reference by later steps.
    int venueId = 0;
    // Twelve athlete ids in the order typed, CSV and XML. teamsTypedIn fills it and fails if any
    // id is 0.
    QList<int> personIds;
    // Discipline, names, ids and age class handed to the shared steps when teams are assigned. The
    // age class is picked once, from the first team editor.
    TeamSet teams;
    // The template's id, used to choose it in the new-competition dialog.
    int templateId = 0;
    // The competition made from the template. It is the one run, exported and finished.
    int competitionId = 0;
    // The competition read straight from the definition file. It is only checked for its teams.
    int secondId = 0;
    // Files handed to the document creator's opener, which initTestCase replaces so that nothing
    // is actually opened.
    QStringList openedFiles;
    // The names the user gave things: data, in whatever language.
    QStringList dataTexts;
    // Whole entries that are data (the column names of a file).
    QSet<QString> dataEntries;
    // The loopback results service, and what its step changes of the
    // online client's settings.
    std::unique_ptr<LoopbackHttpServer> service;
    // The online client's wait limit before the service step changed it; cleanup restores it.
    int previousWaitLimit = 0;
    // The HTTP engine's timing before the service step changed it; cleanup restores it.
    HttpEngine::Timing previousTiming;

    // Opens an empty editor on the given tab with the admin's add button. editor is null until the
    // editor shows, or stays null when that fails.
    template <class Editor>
    void openNew(TeskClubDataAdmin& admin, int tab, Editor*& editor);
    // Saves and closes a modal editor, and fails if the editor survives or any dialog appeared.
    void saveAndClose(QDialog* editor);
    // Types one person into a new person editor. index sets the birth year, gender, UCI-ID and,
    // for 0, the responsible role.
    void typePerson(TeskClubDataAdmin& admin, const PersonName& name, int index);
    // Runs the main menu's import with a file of the given format, answering each expected dialog.
    void importFile(int format, const QString& file, bool announced);
    // Searches all athletes for the name. It returns the first id found, or 0.
    int personId(const PersonName& name);
    // Decides a match by penalties through the match editor opened by double-click.
    void decideByPenalty(TeskMatchGroupEdit* group, int number);
    // Plays a match live in the live editor, with the clock and a score board.
    void playLive(TeskMatchGroupEdit* group, int number);
    // Declared only; the document step below handles outputs inline instead.
    void writeDocument(int document, const QString& stem);

private slots:
    // Runs once before the first step and prepares a fresh environment.
    void initTestCase();
    // Runs once after the last step.
    void cleanupTestCase();
    // QtTest calls this after every step, also after failed ones, so the results service's changes
    // cannot leak into later steps.
    void cleanup();
    // Each following slot is one step of the season; QtTest runs them in this order.
    void firstStartAsksForTheLanguage();
    void clubPersonsAndVenueTypedIn();
    void personsImportedFromCsvAndXml();
    void teamsTypedIn();
    void competitionsFromTemplateAndDefinitionFile();
    void competitionRunWithTypedAndLiveResults();
    // Supplies one row per document, and QtTest runs the next slot once per row.
    void everyDocumentToEveryFormat_data();
    void everyDocumentToEveryFormat();
    void xmlCompetitionFileReadIntoSecondDatabase();
    void serviceParametersInTheOptions();
    void resultsSentToLoopbackService();
    void finishedAndCertificates();
    void noGermanTextInEnglish();
};

// Prepares a fresh environment: both language folders copied next to the program, no saved
// language, the dialog answerer and text watcher installed, and an output folder.
void TestScenario::initTestCase()
{
    // The first step constructs the main window before showing it, and editors come and go.
    // Without this, closing the last visible window would end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    language = english() ? QStringLiteral("EN") : QStringLiteral("DE");
    const QString program = testsupport::programDir();
    // The program looks for its language folders relative to the working directory. The EN folder
    // must contain the compiled catalogue, or the English run would silently show German.
    QVERIFY(testsupport::copyFolder(program + QStringLiteral("/DE"), QStringLiteral("DE")));
    QVERIFY(testsupport::copyFolder(program + QStringLiteral("/EN"), QStringLiteral("EN")));
    QVERIFY(QFile::exists(QStringLiteral("EN/Dufa.qm")));
    // These names select the settings store that a default-constructed QSettings opens, both here
    // and in the program.
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    // A fresh machine: no language chosen yet.
    QSettings().remove(QStringLiteral("LANGUAGE"));
    // Installed before any window exists, so the first language dialog is collected as well.
    shown = std::make_unique<ShownTexts>();
    answerer = std::make_unique<DialogAnswerer>();
    // Modal editors and the print dialog stay with their handlers while
    // the user works in them.
    answerer->setHandlerGrace(120000);
    // Under the home path, so the folder path is known and can be added to the data texts.
    out = std::make_unique<QTemporaryDir>(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(out->isValid());
    // Records each file the document creator would open, so the export step can compare the list
    // with what it chose.
    DocCreator::setFileOpener([this](const QString& file) { openedFiles << file; });
    // Discipline 2 must be offered by the team editor's discipline selector, or choose fails in
    // teamsTypedIn.
    teams.discipline = discipline;
    teams.names = teamNames;
    // Names the user gives are data and may appear in any language; the German check cuts them out
    // of shown texts before looking for German pieces.
    dataTexts << typedClub << csvClub << xmlClub << venueName << teamNames
              << QString::fromLatin1(templateName) << QString::fromLatin1(definitionFile) << out->path()
              << testsupport::homePath();
    for (const QList<PersonName>* list : { &typedPersons, &csvPersons, &xmlPersons }) {
        for (const PersonName& person : *list)
            dataTexts << person.first << person.last;
    }
}

// Tears down in dependency order: the steps before the window and its database, then the help
// viewer the empty database opened, then the answerer and the watcher. The file opener is reset
// last.
void TestScenario::cleanupTestCase()
{
    steps.reset();
    window.reset();
    delete HelpViewer::instance();
    answerer.reset();
    shown.reset();
    DocCreator::setFileOpener({});
}

// The results service's step leaves the online client as it found it, also
// when it failed half-way.
void TestScenario::cleanup()
{
    // Only the service step creates the server. Every other step leaves here at once.
    if (!service)
        return;
    // The engine stops before the server goes, so no request is still pending against it. Then the
    // service root, wait limit, diagnosis and timing go back to the values saved in the step.
    HttpEngine::instance()->quit();
    service.reset();
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(previousWaitLimit);
    CycleballLive::setDiagnosis(nullptr);
    HttpEngine::setTiming(previousTiming);
}

template <class Editor>
void TestScenario::openNew(TeskClubDataAdmin& admin, int tab, Editor*& editor)
{
    // Cleared first, so the caller never keeps a pointer from an earlier call when the wait below
    // fails.
    editor = nullptr;
    admin.tabWidget()->setCurrentIndex(tab);
    // The add button is found by its shown text, which depends on the language.
    QPushButton* add = buttonWithText(&admin, ApplicationWindow::menuText(1));
    QVERIFY(add);
    add->click();
    // The extra parentheses make the assignment a condition. The editor is modal, so it is polled
    // for rather than waited on.
    QTRY_VERIFY((editor = shownWindow<Editor>()));
}

// QVERIFY inside this void helper only leaves the helper; callers check QTest::currentTestFailed()
// afterwards.
void TestScenario::saveAndClose(QDialog* editor)
{
    // The editor deletes itself on closing, and the guard becomes null then. That is the only sign
    // checked that the close took effect.
    QPointer<QDialog> guard(editor);
    // Snapshot of the dialogs seen so far. Any warning or question raised by saving or closing
    // adds to the list and fails the comparison.
    const QStringList before = answerer->seen();
    QPushButton* save = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
    QPushButton* close = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Close));
    QVERIFY(save && close);
    // Save first, then close. If the order were reversed, the close would find unsaved changes and
    // ask.
    save->click();
    close->click();
    QTRY_VERIFY(guard.isNull());
    QVERIFY2(answerer->seen() == before, qPrintable(answerer->seen().join(QLatin1Char('\n'))));
}

// The first start finds no language chosen and asks; the choice holds for
// the windows and for the next start.
void TestScenario::firstStartAsksForTheLanguage()
{
    bool asked = false;
    // The handler runs during the TeskApplication constructor, which shows the language dialog
    // before returning. Any dialog without a matching button is rejected so the step cannot hang.
    answerer->handleNext([&](QWidget* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // Buttons are told apart by their LANG property, not their text, since the text is
            // already in some language.
            if (button->property("LANG").toString() == language) {
                asked = true;
                button->click();
                return;
            }
        }
        static_cast<QDialog*>(dialog)->reject();
    });
    window = std::make_unique<TeskApplication>();
    // Proves the dialog appeared at all; a saved language would have skipped it.
    QVERIFY(asked);
    QCOMPARE(window->currentLanguage(), language);
    // The choice must also be stored, so the next start does not ask again.
    QCOMPARE(QSettings().value(QStringLiteral("LANGUAGE")).toString(), language);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    db = window->database();
    QVERIFY(db->isOpen());
    steps = std::make_unique<Steps>(db, answerer.get());
    auto* hub = qobject_cast<TeskMasterDataWindow*>(window->centralWidget());
    QVERIFY(hub);
    // The first button of the hub's panel must show the club-data text in the chosen language.
    // This shows the translation was loaded before the hub was built.
    const QList<QPushButton*> buttons = hub->buttonPanel()->findChildren<QPushButton*>();
    QVERIFY(!buttons.isEmpty());
    QCOMPARE(buttons.first()->text(), language == QLatin1String("EN") ? QStringLiteral("Club data")
                                                                      : QStringLiteral("Vereinsdaten"));
    // An empty database opens the help on its own a moment later.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestScenario::typePerson(TeskClubDataAdmin& admin, const PersonName& name, int index)
{
    SportlerEdit* editor = nullptr;
    openNew(admin, PersonTab, editor);
    // openNew records its failure, but only returns from itself.
    if (QTest::currentTestFailed())
        return;
    // The admin's club filter is set by the caller, so a new person must start in that club.
    QCOMPARE(editor->clubSelector()->currentId(), typedClubId);
    QTest::keyClicks(editor->firstNameEdit(), name.first);
    QTest::keyClicks(editor->lastNameEdit(), name.last);
    // The year rises with index, so the four typed persons have different birth dates.
    editor->birthDateEdit()->setDate(QDate(1986 + index, 3, 14));
    // Alternates the gender buttons: index 0 clicks button 1, index 1 clicks button 2, index 2
    // button 1 again.
    editor->genderGroup()->button(1 + index % 2)->click();
    // The argument is 30000000 + index. Index 2 therefore types "10030000002", distinct for every
    // person.
    QTest::keyClicks(editor->uciIdEdit(), QStringLiteral("100%1").arg(30000000 + index));
    // Return confirms the UCI-ID field before the check boxes are clicked.
    QTest::keyClick(editor->uciIdEdit(), Qt::Key_Return);
    editor->athleteCheck()->click();
    // Only the first player gets the responsible role, with mail and phone. The competition step
    // picks this person as responsible.
    if (index == 0) {
        // The club's first player runs the tournaments too.
        editor->responsibleCheck()->click();
        QTest::keyClicks(editor->emailEdit(), QStringLiteral("anton.amsel@example.org"));
        QTest::keyClicks(editor->phoneEdit(), QStringLiteral("07131 4711"));
    }
    saveAndClose(editor);
}

int TestScenario::personId(const PersonName& name)
{
    // Reads every athlete unordered, since the scan below needs no order.
    GemoDBList<Athlete> persons;
    db->getAthletes(persons, nullptr, SportlerUnordered);
    for (const Athlete& person : persons) {
        if (person.firstName == name.first && person.lastName == name.last)
            return person.id;
    }
    return 0;
}

// The club and its first four players typed in the club-data
// administration, and the club's venue.
void TestScenario::clubPersonsAndVenueTypedIn()
{
    QVERIFY(db);
    // No parent, and it lives on the stack, so it closes at the end of the step.
    TeskClubDataAdmin admin(nullptr, db);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    {
        VereinEdit* editor = nullptr;
        openNew(admin, ClubTab, editor);
        // A failure inside openNew would leave editor null, so the step ends here.
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(editor->vereinView()->nameEdit(), typedClub);
        NationSelector* nation = editor->vereinView()->nationSelector();
        // Searched by the three-letter code, so the choice does not depend on the language of
        // nation names.
        const int german = nation->findText(QStringLiteral("GER"));
        QVERIFY(german >= 0);
        nation->setCurrentIndex(german);
        saveAndClose(editor);
        if (QTest::currentTestFailed())
            return;
    }
    GemoDBList<Club> clubs;
    QVERIFY(db->getVereine(clubs, nullptr, 0));
    // A fresh database holds no clubs, so the typed one must be the only one.
    QCOMPARE(clubs.size(), 1);
    QCOMPARE(clubs.first().name, typedClub);
    typedClubId = clubs.first().id;

    // Filtering the admin on the club makes every new person editor open with this club chosen, as
    // typePerson checks.
    admin.clubFilter()->setVerein(typedClubId);
    for (int i = 0; i < typedPersons.size(); ++i) {
        typePerson(admin, typedPersons.at(i), i);
        if (QTest::currentTestFailed())
            return;
        const int id = personId(typedPersons.at(i));
        QVERIFY2(id > 0, qPrintable(typedPersons.at(i).last));
        // The listing refreshes later than the database, so it is polled.
        QTRY_VERIFY(admin.personListing()->findItem(id));
    }

    {
        TeskLocationEdit* editor = nullptr;
        openNew(admin, VenueTab, editor);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(editor->nameEdit(), venueName);
        QTest::keyClicks(editor->streetEdit(), QStringLiteral("Lindenplatz 4"));
        QTest::keyClicks(editor->codeEdit(), QStringLiteral("74388"));
        QTest::keyClicks(editor->cityEdit(), QStringLiteral("Talheim"));
        // The venue belongs to the typed club; entryIndex gives -1 if the selector lacks it, and
        // choose then fails.
        choose(editor->clubSelector(), entryIndex(editor->clubSelector(), typedClubId));
        saveAndClose(editor);
        if (QTest::currentTestFailed())
            return;
    }
    GemoDBList<TeskLocationData> venues;
    QVERIFY(db->getLocations(venues, nullptr));
    QCOMPARE(venues.size(), 1);
    QCOMPARE(venues.first().name, venueName);
    // The venue must store the chosen club's id.
    QCOMPARE(venues.first().club, typedClubId);
    venueId = venues.first().id;
    // Catches texts the admin shows after its changes, which no Show event reported.
    shown->sweep();
}

// The main window's Import entry with a file: the format chosen in the
// file dialog, the columns of a CSV list taken as recognised, the entry's
// announcement answered with Yes and the report read.
void TestScenario::importFile(int format, const QString& file, bool announced)
{
    // The import entry is found by its menu id, not its text, so it works in both languages.
    QAction* action = testsupport::actionWithId(window->fileMenu(), TeskApplication::ImportId);
    QVERIFY(action);
    // Clears the record so a failure message lists only this import's dialogs.
    answerer->clearSeen();
    // The first dialog is the file dialog: the format is chosen by id, the file typed, and the
    // dialog accepted.
    answerer->handleNext([format, file](QWidget* widget) {
        auto* dialog = qobject_cast<TeskDateiDialog*>(widget);
        QVERIFY(dialog);
        dialog->formatSelector()->setCurrentId(format);
        dialog->fileField()->setText(file);
        dialog->accept();
    });
    // Only a CSV list brings the column options dialog. It must already map the last name to the
    // file's "Name" column.
    if (format == CsvFormat) {
        answerer->handleNext([](QWidget* widget) {
            auto* dialog = qobject_cast<TeskCsvImportOptionsDialog*>(widget);
            QVERIFY(dialog);
            // The known layout: the names are in their columns already.
            QCOMPARE(dialog->columnChoice(TeskCsvImport::LastName)->currentText(), QStringLiteral("Name"));
            dialog->accept();
        });
    }
    // The XML entry announces itself with a question. Without that Yes its persons would not be
    // imported.
    if (announced)
        answerer->answer(QMessageBox::Yes);
    // The report closes with Ok in both formats.
    answerer->answer(QMessageBox::Ok);
    action->trigger();
    // All queued handlers and answers must have been used, and no unexpected dialog may remain.
    QTRY_COMPARE(answerer->pending(), 0);
    QVERIFY(answerer->unanswered().isEmpty());
}

void TestScenario::personsImportedFromCsvAndXml()
{
    QVERIFY(db);
    // Written into the home folder, whose path belongs to the data texts.
    const QString csv = QDir(testsupport::homePath()).filePath(QStringLiteral("meldeliste.csv"));
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QStringList lines { QStringLiteral(
            "UCI-ID;Name;Vorname;Lizenz;Strasse;PLZ;Ort;Verband;Telefon;Mobil;Email;Geschlecht;Nation;Sprache;"
            "Kanton;Verein;Team;Sportart;Spielklasse;Bemerkung;Geburtsdatum;Notfallkontakt;Notfalltelefon") };
        // One row per person. For i = 1 the row has UCI-ID "100 4000 1002", mail "m2" and gender
        // "weiblich"; even i give "männlich". All rows name the CSV club.
        for (int i = 0; i < csvPersons.size(); ++i) {
            lines << QStringLiteral("100 4000 100%1;%2;%3;;Hauptstr. 1;12345;Musterstadt;BDR;030 111;;"
                                    "m%1@example.org;%4;GER;de;;%5;;;;;0%1.02.1990;;")
                         .arg(i + 1)
                         .arg(csvPersons.at(i).last, csvPersons.at(i).first,
                              i % 2 ? QStringLiteral("weiblich") : QStringLiteral("männlich"), csvClub);
        }
        // Joined with line breaks and ended with one, encoded as UTF-8 so the umlauts in genders
        // and clubs read correctly.
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        // The options dialog offers the file's own column names.
        for (const QString& column : lines.first().split(QLatin1Char(';')))
            dataEntries.insert(column);
    }
    importFile(CsvFormat, csv, false);
    if (QTest::currentTestFailed())
        return;
    // On failure the message shows the missing name together with every dialog seen during the
    // import.
    for (const PersonName& name : csvPersons)
        QVERIFY2(personId(name) > 0, qPrintable(name.last + QLatin1Char('\n') + answerer->seen().join('\n')));

    const QString xml = QDir(testsupport::homePath()).filePath(QStringLiteral("meldung.xml"));
    {
        QFile file(xml);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The entry announces a competition and a responsible person of the XML club, followed by
        // the teams.
        QString text = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cycleball_notification>\n <version>1</version>\n"
            " <competition><name>Frühjahrsturnier</name><date>2026-04-18</date><location>Lörrach</location>"
            "</competition>\n <responsible><firstname>Rita</firstname><familyname>Roth</familyname>"
            "<birthday>1970-01-01</birthday><gender>female</gender><city>Lörrach</city><postcode>79539</postcode>"
            "<street>Bahnhofstr. 1</street><phone>07621 12345</phone><email>rita@example.org</email>"
            "<nation>GER</nation><UCI-ID></UCI-ID><attributes>RF</attributes><club>%1</club></responsible>\n")
                           .arg(xmlClub);
        // Two teams of two athletes. Athlete i = 2t + p takes xmlPersons[i]; for example t = 1, p
        // = 0 gives i = 2, UCI-ID "10050000002", gender "male".
        for (int t = 0; t < 2; ++t) {
            text += QStringLiteral(" <team><name>Lörrach Meldung %1</name><discipline>cycleball elite</discipline>")
                        .arg(t + 1);
            for (int p = 0; p < 2; ++p) {
                const int i = 2 * t + p;
                text += QStringLiteral("<athlete><firstname>%1</firstname><familyname>%2</familyname>"
                                       "<birthday>199%3-05-06</birthday><gender>%4</gender><nation>GER</nation>"
                                       "<UCI-ID>1005000000%3</UCI-ID><attributes>A</attributes><club>%5</club>"
                                       "</athlete>")
                            .arg(xmlPersons.at(i).first, xmlPersons.at(i).last)
                            .arg(i)
                            .arg(i % 2 ? QStringLiteral("female") : QStringLiteral("male"), xmlClub);
            }
            text += QStringLiteral("</team>\n");
        }
        text += QStringLiteral("</cycleball_notification>\n");
        file.write(text.toUtf8());
    }
    // The entry's competition, the responsible person and the announced team names may show in
    // windows as data.
    dataTexts << QStringLiteral("Frühjahrsturnier") << QStringLiteral("Rita") << QStringLiteral("Roth")
              << QStringLiteral("Lörrach Meldung 1") << QStringLiteral("Lörrach Meldung 2") << csv << xml;
    // The XML entry asks before importing, so announced is true.
    importFile(XmlFormat, xml, true);
    if (QTest::currentTestFailed())
        return;
    for (const PersonName& name : xmlPersons)
        QVERIFY2(personId(name) > 0, qPrintable(name.last + QLatin1Char('\n') + answerer->seen().join('\n')));
    GemoDBList<Club> clubs;
    QVERIFY(db->getVereine(clubs, nullptr, 0));
    QStringList clubNames;
    for (const Club& club : clubs)
        clubNames << club.name;
    clubNames.sort();
    // Both lists are sorted, because the database's club order is not fixed.
    QStringList expectedClubs { csvClub, xmlClub, typedClub };
    expectedClubs.sort();
    QCOMPARE(clubNames, expectedClubs);
    shown->sweep();
}

// Six teams of two, each typed into the team editor with its players
// chosen by name.
void TestScenario::teamsTypedIn()
{
    // Rebuilt from the database, in the order of the three lists, so team i takes persons 2i and
    // 2i+1.
    personIds.clear();
    for (const QList<PersonName>* list : { &typedPersons, &csvPersons, &xmlPersons }) {
        for (const PersonName& person : *list)
            personIds << personId(person);
    }
    QVERIFY(!personIds.contains(0));
    TeskClubDataAdmin admin(nullptr, db);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    // One editor per team, each opened empty from the team tab.
    for (int i = 0; i < teamNames.size(); ++i) {
        TeskTeamEdit* editor = nullptr;
        openNew(admin, TeamTab, editor);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(editor->nameEdit(), teamNames.at(i));
        choose(editor->disciplineSelector(), entryIndex(editor->disciplineSelector(), discipline));
        // Two ids per team. For example, i = 4, "Wiesental 1", gets the first two XML persons.
        const QList<int> players = personIds.mid(2 * i, 2);
        AthleteSelectionTable* table = editor->regularsTable();
        // The discipline must already have set two active rows, one per player.
        QCOMPARE(table->activeRowCount(), 2);
        for (int row = 0; row < players.size(); ++row) {
            Athlete athlete;
            QVERIFY(db->getAthlete(athlete, players.at(row)));
            // Picked by display name through the cell's picker, as a user would type it. The value
            // must then be the athlete's id and the picker closed again.
            pickInCell(table, row, 1, athlete.displayName());
            if (QTest::currentTestFailed())
                return;
            QTRY_COMPARE(table->value(row), players.at(row));
            QTRY_VERIFY(!openPicker(table));
        }
        GemoDBSelector* ages = editor->ageClassSelector();
        QVERIFY(!ages->entryList().isEmpty());
        // The last age class of the first editor is kept for every team, so all six teams share
        // one class.
        if (teams.ageClass == 0)
            teams.ageClass = ages->entryList().last().id;
        choose(ages, entryIndex(ages, teams.ageClass));
        saveAndClose(editor);
        if (QTest::currentTestFailed())
            return;
    }
    GemoDBList<TeskTeamData> stored;
    QVERIFY(db->getTeams(stored, nullptr));
    teams.ids.clear();
    // Each team must be stored under its name with its two players in order and the shared age
    // class. The ids are kept in team order for slot checks.
    for (int i = 0; i < teamNames.size(); ++i) {
        int found = 0;
        for (const TeskTeamData& team : stored) {
            if (team.name == teamNames.at(i)) {
                QCOMPARE(team.regulars, personIds.mid(2 * i, 2));
                QCOMPARE(team.ageClass, teams.ageClass);
                found = team.id;
            }
        }
        QVERIFY2(found > 0, qPrintable(teamNames.at(i)));
        teams.ids << found;
    }
    shown->sweep();
}

// The definition becomes a template in the template administration; the
// first competition is made from the template, the second straight from
// the definition file; both get the teams.
void TestScenario::competitionsFromTemplateAndDefinitionFile()
{
    // Needs all six team ids from the earlier step.
    QCOMPARE(teams.ids.size(), teamNames.size());
    const QString file = QDir(testsupport::templateDir()).absoluteFilePath(QLatin1String(definitionFile));
    QVERIFY2(QFile::exists(file), qPrintable(file));
    {
        TeskCompetitionTemplateAdmin admin(nullptr, db);
        admin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&admin));
        // Two handlers in order: the file dialog gets the definition file, then the competition
        // editor that opens from it is saved and closed.
        answerer->handleNext([file](QWidget* widget) {
            QVERIFY(qobject_cast<QFileDialog*>(widget));
            DialogAnswerer::chooseFile(widget, file);
        });
        bool saved = false;
        answerer->handleNext([&](QWidget* widget) {
            auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
            QVERIFY(editor);
            shown->collect(editor);
            QPushButton* save = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
            QVERIFY(save);
            save->click();
            // Saved only when the editor reports no changes and has an id after the click.
            saved = !editor->isModified() && editor->id() > 0;
            editor->close();
        });
        // The first entry of the import menu reads a definition file.
        QAction* fromFile = admin.importMenu()->actions().value(0);
        QVERIFY(fromFile);
        fromFile->trigger();
        // The dialogs here open synchronously within trigger(), so both handlers must have run by
        // the time it returns.
        QCOMPARE(answerer->pending(), 0);
        QVERIFY(saved);
        QList<TeskCompetitionHeader> headers;
        db->getCompetitions(headers);
        // The template is the only competition-type record so far.
        QCOMPARE(headers.size(), 1);
        templateId = headers.first().ID;
        QVERIFY(templateId > 0);
    }

    TeskCompetitionAdmin admin(nullptr, db);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    // New competition from the template: the template choice is clicked and the template chosen by
    // id.
    answerer->handleNext([this](QWidget* widget) {
        auto* dialog = qobject_cast<TeskCompetitionAdmin_DialogNew*>(widget);
        QVERIFY(dialog);
        dialog->choiceButton(TeskCompetitionAdmin_DialogNew::TemplateChoice)->click();
        choose(dialog->templateSelector(), entryIndex(dialog->templateSelector(), templateId));
        QPushButton* ok = buttonWithText(dialog, QStringLiteral("Ok"));
        QVERIFY(ok);
        ok->click();
    });
    bool editorSeen = false;
    // The editor of the new competition: the teams are assigned through the shared steps, then the
    // editor is closed, with Save answering the question about unsaved changes.
    answerer->handleNext([&](QWidget* widget) {
        auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
        QVERIFY(editor);
        editorSeen = true;
        steps->assignTeams(editor, teams);
        if (!QTest::currentTestFailed()) {
            // Every group at the venue: the day's first group offers "all".
            for (TeskMatchDayEdit* day : editor->dayPanels()) {
                QTRY_VERIFY(!day->detailsButton()->isChecked());
                day->detailsButton()->click();
            }
        }
        shown->sweep();
        answerer->answer(QMessageBox::Save);
        editor->close();
    });
    admin.newButton()->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(editorSeen);
    {
        QList<TeskCompetitionHeader> headers;
        // Only the new competition is in preparation; the template does not count.
        QVERIFY(db->getCompetitionsByState(headers, TeskCompetitionListing::Preparation));
        QCOMPARE(headers.size(), 1);
        competitionId = headers.first().ID;
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db, stored, competitionId));
        // Slot numbers are passed negated: slot 1 is teamName(-1), which must be teamNames[0].
        for (int slot = 1; slot <= teamNames.size(); ++slot)
            QCOMPARE(stored.teamName(-slot), teamNames.at(slot - 1));
    }

    // The second one straight from the definition file.
    answerer->handleNext([](QWidget* widget) {
        auto* dialog = qobject_cast<TeskCompetitionAdmin_DialogNew*>(widget);
        QVERIFY(dialog);
        dialog->choiceButton(TeskCompetitionAdmin_DialogNew::ImportChoice)->click();
        QPushButton* ok = buttonWithText(dialog, QStringLiteral("Ok"));
        QVERIFY(ok);
        ok->click();
    });
    answerer->handleNext([file](QWidget* widget) {
        QVERIFY(qobject_cast<QFileDialog*>(widget));
        DialogAnswerer::chooseFile(widget, file);
    });
    answerer->handleNext([&](QWidget* widget) {
        auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
        QVERIFY(editor);
        // A competition read from a definition starts in preparation.
        QCOMPARE(editor->competition().state, int(TeskCompetitionListing::Preparation));
        steps->assignTeams(editor, teams);
        shown->sweep();
        answerer->answer(QMessageBox::Save);
        editor->close();
    });
    admin.newButton()->click();
    QCOMPARE(answerer->pending(), 0);
    QList<TeskCompetitionHeader> headers;
    QVERIFY(db->getCompetitionsByState(headers, TeskCompetitionListing::Preparation));
    QCOMPARE(headers.size(), 2);
    // Two competitions in preparation; the one that is not the first is the second.
    for (const TeskCompetitionHeader& header : headers) {
        if (header.ID != competitionId)
            secondId = header.ID;
    }
    QVERIFY(secondId > 0);
    TeskCompetition second;
    QVERIFY(TeskCompetition::load(db, second, secondId));
    // Slot n of the second competition must hold the n-th team's id.
    for (int slot = 1; slot <= teamNames.size(); ++slot)
        QCOMPARE(second.teamId(-slot), teams.ids.at(slot - 1));
    // The second competition's name and the preparation label with the template name are data
    // texts for the German check.
    dataTexts << second.name << QStringLiteral("Vorbereitung: ") + QString::fromLatin1(templateName);
}

// Double-click on the match, regular time and over time drawn, the
// penalty shoot-out decides; saved in the match editor.
void TestScenario::decideByPenalty(TeskMatchGroupEdit* group, int number)
{
    // The editor's matches table; rows are found by match number, since their order may differ.
    TeskMatchTable* table = group->matches();
    const int row = rowOfMatch(table, number);
    QVERIFY(row >= 0);
    const QPoint at = cellCentre(table, row, 0);
    // A single click first selects the cell, so the double-click below opens that match.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    // The editor opens asynchronously and is polled for through the group.
    QTRY_VERIFY(group->openEditor());
    QPointer<TeskMatchEdit> editor = qobject_cast<TeskMatchEdit*>(group->openEditor());
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
    shown->collect(editor);
    // Regular time and over time both drawn 1:1, so only the penalty shoot-out 4:3 decides.
    QTest::keyClicks(editor->endRegularEdit, QStringLiteral("1:1"));
    QTest::keyClicks(editor->overTimeEdit, QStringLiteral("1:1"));
    QTest::keyClicks(editor->penaltyEdit, QStringLiteral("4:3"));
    auto* save = editor->findChild<QPushButton*>(QStringLiteral("save"));
    auto* close = editor->findChild<QPushButton*>(QStringLiteral("close"));
    QVERIFY(save && close);
    save->click();
    // After saving, the editor's saved copy must equal its working copy.
    QCOMPARE(editor->savedMatch, editor->match);
    close->click();
    // Closing deletes the editor, which nulls the guard.
    QTRY_VERIFY(editor.isNull());
    // The group's own match data must hold the penalty result, and the table must show the final
    // result text the match computes.
    for (const TeskMatch& match : group->group().m_matchList) {
        if (match.m_number != number)
            continue;
        QCOMPARE(match.resultText(TeskMatch::Penalty), QStringLiteral("4 : 3"));
        QTRY_COMPARE(cellText(table, rowOfMatch(table, number), resultColumn), match.resultText(TeskMatch::Final));
    }
}

// The live editor on a match: goals counted with F5 and F9 in the first
// half, the play clock started and stopped with S, a score board opened;
// the second half seeded and played on, and the editor closed.
void TestScenario::playLive(TeskMatchGroupEdit* group, int number)
{
    TeskMatchTable* table = group->matches();
    const int row = rowOfMatch(table, number);
    QVERIFY(row >= 0);
    // The live button acts on the current row, so the match is selected first.
    table->setCurrentCell(row, 0);
    QPushButton* live = nullptr;
    for (QPushButton* button : group->findChildren<QPushButton*>()) {
        // The button is found by its literal text "live", which is the same in both languages.
        if (button->text() == QLatin1String("live"))
            live = button;
    }
    QVERIFY2(live, "no live button");
    live->click();
    QTRY_VERIFY(qobject_cast<TeskMatchLiveEdit*>(group->openEditor()));
    QPointer<TeskMatchLiveEdit> editor = qobject_cast<TeskMatchLiveEdit*>(group->openEditor());
    QCOMPARE(editor->match.m_number, number);
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
    // The live editor starts in the first half.
    QCOMPARE(editor->currentPeriod(), int(TeskMatch::HalfTime));

    // S starts the clock and a second S stops it; in between F5 counts twice and F9 once. The
    // first half therefore ends 2 : 1, so F5 counts for the first team and F9 for the second.
    QTest::keyClick(editor.data(), Qt::Key_S);
    QVERIFY(editor->playClock->isRunning());
    QTest::keyClick(editor.data(), Qt::Key_F5);
    QTest::keyClick(editor.data(), Qt::Key_F9);
    QTest::keyClick(editor.data(), Qt::Key_F5);
    QTest::keyClick(editor.data(), Qt::Key_S);
    QVERIFY(!editor->playClock->isRunning());
    QCOMPARE(editor->match.resultText(TeskMatch::HalfTime), QStringLiteral("2 : 1"));

    // The first score board toggle opens board 0, which must show the first team's name before its
    // texts are collected.
    editor->boardToggles[0]->click();
    QPointer<TeskScoreBoard> board = editor->board(0);
    QVERIFY(board);
    QTRY_VERIFY(TeskMatchLiveEdit::isShown(board));
    auto boardShows = [&](const QString& text) {
        for (QLabel* label : board->findChildren<QLabel*>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    };
    QTRY_VERIFY(boardShows(editor->match.teamName1()));
    shown->collect(board);
    shown->collect(editor);

    // Switching to end of regular time carries the score on: F9 once and F5 twice add 2 : 1 to 2 :
    // 1, giving 4 : 2.
    editor->periodGroup->button(TeskMatch::EndRegular)->click();
    QTest::keyClick(editor.data(), Qt::Key_F9);
    QTest::keyClick(editor.data(), Qt::Key_F5);
    QTest::keyClick(editor.data(), Qt::Key_F5);
    QCOMPARE(editor->match.resultText(TeskMatch::EndRegular), QStringLiteral("4 : 2"));
    // The group's table follows every goal.
    QTRY_COMPARE(cellText(table, rowOfMatch(table, number), resultColumn), QStringLiteral("4 : 2"));
    // Closing the live editor must also hide its board and enable the group again.
    editor->close();
    QTRY_VERIFY(editor.isNull() || !editor->isVisible());
    QTRY_VERIFY(board.isNull() || !board->isVisible());
    QTRY_VERIFY(group->isEnabled());
}

// Moved to "current"; the preliminary round gets typed results, one match
// live, one decided in over time, one by penalties; protected; the final
// played; the overall ranking places all six teams.
void TestScenario::competitionRunWithTypedAndLiveResults()
{
    QVERIFY(competitionId > 0);
    TeskCompetitionAdmin admin(nullptr, db);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    // The new competition must appear in the preparation listing before it can be moved.
    QTRY_VERIFY(listingOf(admin, TeskCompetitionAdmin::PreparationTab)->findItem(competitionId));
    steps->moveToCurrent(admin, competitionId);
    if (QTest::currentTestFailed())
        return;
    QPointer<TeskCompetitionEdit> editor;
    steps->openFromListing(admin, TeskCompetitionAdmin::CurrentTab, competitionId, editor);
    if (QTest::currentTestFailed())
        return;
    // Day 0 is the preliminary round, with its two groups.
    TeskMatchDayEdit* preliminary = editor->dayPanels().at(0);
    steps->unfoldGroups(preliminary);
    if (QTest::currentTestFailed())
        return;
    TeskMatchGroupEdit* groupA = preliminary->groupEditors().at(0);
    TeskMatchGroupEdit* groupB = preliminary->groupEditors().at(1);
    // Group A holds the odd matches and group B the even ones, each in number order.
    QCOMPARE(shownNumbers(groupA->matches()), (QList<int> { 1, 3, 5 }));
    QCOMPARE(shownNumbers(groupB->matches()), (QList<int> { 2, 4, 6 }));

    // The responsible person, with phone and mail.
    const int responsible = personId(typedPersons.first());
    QVERIFY(responsible > 0);
    auto* responsibleSelector = editor->findChild<PersonSelector*>();
    QVERIFY(responsibleSelector);
    choose(responsibleSelector, entryIndex(responsibleSelector, responsible));
    QCOMPARE(editor->competition().responsible, responsible);

    // Typed results for three matches; match 3 is played live, 5 goes to over time and 6 to
    // penalties.
    steps->typeResult(groupA->matches(), 1, QStringLiteral("5:1"));
    steps->typeResult(groupB->matches(), 2, QStringLiteral("3:0"));
    steps->typeResult(groupB->matches(), 4, QStringLiteral("4:2"));
    if (QTest::currentTestFailed())
        return;
    playLive(groupA, 3);
    if (QTest::currentTestFailed())
        return;
    steps->decideInOverTime(groupA, 5);
    if (QTest::currentTestFailed())
        return;
    decideByPenalty(groupB, 6);
    if (QTest::currentTestFailed())
        return;
    QPushButton* save = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
    QVERIFY(save);
    save->click();
    // Saving must leave no unsaved changes.
    QVERIFY(!editor->isModified());
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db, stored, competitionId));
        // The stored results must be what the live editor, the over time and the penalty steps
        // produced.
        QCOMPARE(regularResult(stored, 3), QStringLiteral("4 : 2"));
        QCOMPARE(findMatch(stored, 5).match->resultText(TeskMatch::OverTime), QStringLiteral("3 : 2"));
        QCOMPARE(findMatch(stored, 6).match->resultText(TeskMatch::Penalty), QStringLiteral("4 : 3"));
    }
    // Protecting the preliminary day lets the final round be filled and played.
    steps->protectDay(editor, 0);
    if (QTest::currentTestFailed())
        return;
    steps->playFinal(editor);
    if (QTest::currentTestFailed())
        return;

    // The overall ranking: all six teams placed, the final's winner first.
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db, stored, competitionId));
    TeskRankingList ranking;
    stored.ranking(ranking);
    ranking.sort();
    QStringList ranked;
    for (const TeskRanking& entry : ranking) {
        // Every placed team must have played at least once.
        QVERIFY(entry.played() > 0);
        ranked << entry.name;
    }
    QCOMPARE(ranked.size(), teamNames.size());
    // The ranking must be led by the first team of match 11.
    QCOMPARE(ranking.first().teamRef, findMatch(stored, 11).match->m_team1);
    // The ranking view in the editor must show the same lines as the computed ranking.
    QCOMPARE(shownRanking(editor->rankingView()), rankingLines(ranking));
    shown->sweep();
    editor->close();
    QTRY_VERIFY(editor.isNull() || !editor->isVisible());
}

void TestScenario::everyDocumentToEveryFormat_data()
{
    // The document is the id of its button in the print dialog's choice group; the stem names the
    // output files.
    QTest::addColumn<int>("document");
    QTest::addColumn<QString>("stem");
    QTest::newRow("overview") << 0 << QStringLiteral("uebersicht");
    QTest::newRow("eligibility sheet") << 1 << QStringLiteral("lizenzen");
    QTest::newRow("match plan") << 2 << QStringLiteral("spielplan");
    QTest::newRow("entry fees") << 3 << QStringLiteral("nenngeld");
}

// In the print dialog of the running competition: the document to PDF, to
// the workbook as XLSX, XLS and CSV, and to the text file as RTF and HTML,
// where the document offers that output.
void TestScenario::everyDocumentToEveryFormat()
{
    QFETCH(int, document);
    QFETCH(QString, stem);
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db, stored, competitionId));
    // The editor is opened directly rather than through the listing; the guard follows it if it
    // deletes itself.
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db, stored);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
    // Cleared so only this row's opened files are compared.
    openedFiles.clear();

    // One output: the print dialog's button for it, the index of the file dialog's name filter,
    // and the expected suffix.
    struct Output
    {
        // A pointer to the dialog's button getter, called on the dialog once it is shown.
        QPushButton* (PrintDialog::*button)() const;
        // Index into the save dialog's name filters. For example, filter 1 of the workbook button
        // gives the xls file.
        int filter;
        QString suffix;
    };
    const QList<Output> outputs { { &PrintDialog::pdfButton, 0, QStringLiteral("pdf") },
                                  { &PrintDialog::excelButton, 0, QStringLiteral("xlsx") },
                                  { &PrintDialog::excelButton, 1, QStringLiteral("xls") },
                                  { &PrintDialog::excelButton, 2, QStringLiteral("csv") },
                                  { &PrintDialog::officeButton, 0, QStringLiteral("rtf") },
                                  { &PrintDialog::officeButton, 2, QStringLiteral("html") } };
    QStringList expected;
    QString problem;
    bool seen = false;
    // The print dialog's handler runs all outputs while the dialog is open. Before each click it
    // queues the save dialog's handler, so handlers and dialogs stay paired.
    answerer->handleNext([&](QWidget* widget) {
        auto* dialog = qobject_cast<TeskPrintDialog*>(widget);
        // Any other dialog is rejected and described, so the step fails with a reason instead of
        // hanging.
        if (!dialog) {
            problem = QStringLiteral("not the print dialog: ") + testsupport::describeDialog(widget);
            static_cast<QDialog*>(widget)->reject();
            return;
        }
        seen = true;
        dialog->choiceButtons()->button(document)->click();
        shown->collect(dialog);
        for (const Output& output : outputs) {
            QPushButton* button = (dialog->*output.button)();
            // A disabled button means the document has no such output. It is skipped and expects
            // no file.
            if (!button->isEnabled())
                continue;
            const QString file = out->filePath(stem + QLatin1Char('.') + output.suffix);
            // Recorded before the click, in output order, which is the order the opener must
            // report.
            expected << file;
            const int filter = output.filter;
            // Captures the file and filter by value, since the loop variable changes before the
            // save dialog runs.
            answerer->handleNext([&problem, file, filter](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                if (!files) {
                    problem = QStringLiteral("no save dialog: ") + testsupport::describeDialog(w);
                    static_cast<QDialog*>(w)->reject();
                    return;
                }
                files->selectNameFilter(files->nameFilters().value(filter));
                DialogAnswerer::chooseFile(files, file);
            });
            button->click();
        }
        // Rejected after the last output, which returns control to the print button's click.
        dialog->reject();
    });
    QPushButton* print = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Print));
    QVERIFY(print);
    print->click();
    QTRY_COMPARE(answerer->pending(), 0);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(seen);
    // PDF always; the painted fee receipts go to no office file.
    QStringList formats;
    for (const QString& file : expected)
        formats << QFileInfo(file).suffix();
    // The entry fees document, id 3, must offer only PDF; every other document offers all six
    // outputs.
    QCOMPARE(formats, document == 3 ? QStringList { QStringLiteral("pdf") }
                                    : (QStringList { QStringLiteral("pdf"), QStringLiteral("xlsx"),
                                                     QStringLiteral("xls"), QStringLiteral("csv"),
                                                     QStringLiteral("rtf"), QStringLiteral("html") }));
    // Each written file must also have been handed to the opener, in the same order.
    QCOMPARE(openedFiles, expected);
    const QString firstTeam = stored.teamName(-1);
    for (const QString& file : expected) {
        QFile written(file);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(file));
        const QByteArray content = written.readAll();
        // More than 100 bytes, so an empty or header-only file fails.
        QVERIFY2(content.size() > 100, qPrintable(file));
        // PDF and RTF are checked by their opening text, and XLSX by "PK", the start of a zip
        // archive. The XLS file is checked against its leading signature bytes.
        if (file.endsWith(QLatin1String(".pdf")))
            QVERIFY(content.startsWith("%PDF"));
        else if (file.endsWith(QLatin1String(".xlsx")))
            QVERIFY(content.startsWith("PK"));
        else if (file.endsWith(QLatin1String(".xls")))
            QVERIFY(content.startsWith("\xD0\xCF\x11\xE0"));
        else if (file.endsWith(QLatin1String(".rtf")))
            QVERIFY(content.startsWith("{\\rtf"));
        else if (file.endsWith(QLatin1String(".html")) || file.endsWith(QLatin1String(".csv")))
            QVERIFY2(QString::fromUtf8(content).contains(stored.name.toHtmlEscaped())
                         || QString::fromUtf8(content).contains(stored.name)
                         || QString::fromUtf8(content).contains(firstTeam),
                     qPrintable(file));
    }
    // Deleted directly, without a close, so it takes no dialog.
    delete editor.data();
}

// "Exportieren", "Tesk XML": the file read into a second database through
// the import holds the same competition.
void TestScenario::xmlCompetitionFileReadIntoSecondDatabase()
{
    TeskCompetition original;
    QVERIFY(TeskCompetition::load(db, original, competitionId));
    QPointer<TeskCompetitionEdit> editor = TeskCompetitionEdit::openEditor(db, original);
    QVERIFY(editor);
    const QString file = out->filePath(QStringLiteral("wettbewerb.xml"));
    // The save dialog gets the XML file, and the following question is answered No.
    answerer->handleNext([file](QWidget* widget) { DialogAnswerer::chooseFile(widget, file); });
    // Mailing it to the responsible persons is declined.
    answerer->answer(QMessageBox::No);
    // The export button is found by its text translated from "Exportieren", so it matches in
    // either language.
    QPushButton* exportButton = buttonWithText(editor, programText("TeskCompetitionEdit", "Exportieren"));
    QVERIFY(exportButton && exportButton->menu());
    // The first entry of the export menu writes the XML file.
    QAction* xml = exportButton->menu()->actions().value(0);
    QVERIFY(xml);
    xml->trigger();
    QTRY_COMPARE(answerer->pending(), 0);
    // On failure the message lists the dialogs seen during export.
    QVERIFY2(QFile::exists(file), qPrintable(answerer->seen().join(QLatin1Char('\n'))));
    delete editor.data();

    TeskDB second;
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("zweite.ldb"));
    // A new second database in the home folder, separate from the first.
    QVERIFY(second.open(path, false));
    // The import flow is built directly instead of through the main menu, so it can target the
    // second database.
    TeskImportDialog flow(false);
    answerer->handleNext([file](QWidget* widget) {
        auto* dialog = qobject_cast<TeskDateiDialog*>(widget);
        QVERIFY(dialog);
        dialog->formatSelector()->setCurrentId(XmlFormat);
        dialog->fileField()->setText(file);
        dialog->accept();
    });
    // Three answers, in the order the import asks them.
    answerer->answer(QMessageBox::No);  // not run in a database of its own
    answerer->answer(QMessageBox::Yes); // imported
    answerer->answer(QMessageBox::Ok);  // the report
    QVERIFY(flow.import(&second, true));
    QTRY_COMPARE(answerer->pending(), 0);
    // The competition opens in its editor, where it is saved.
    QPointer<TeskCompetitionEdit> imported;
    // The imported competition opens in an editor; the visible one is taken, and the last found
    // wins.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* candidate = qobject_cast<TeskCompetitionEdit*>(widget)) {
            if (candidate->isVisible())
                imported = candidate;
        }
    }
    QVERIFY(imported);
    QPushButton* save = buttonWithText(imported, GemoBaseText::text(GemoBaseText::Save));
    QVERIFY(save);
    save->click();
    // Only saving gives the competition an id in the second database.
    QVERIFY(imported->id() > 0);
    TeskCompetition reread;
    QVERIFY(TeskCompetition::load(&second, reread, imported->id()));
    delete imported.data();

    QCOMPARE(reread.name, original.name);
    QCOMPARE(reread.state, original.state);
    QCOMPARE(reread.m_matchDays.size(), original.m_matchDays.size());
    for (int slot = 1; slot <= teamNames.size(); ++slot)
        QCOMPARE(reread.teamName(-slot), original.teamName(-slot));
    // Matches 1 to 11 must sit on the same day and in the same group, with the same teams.
    for (int number = 1; number <= 11; ++number) {
        const Place was = findMatch(original, number);
        const Place is = findMatch(reread, number);
        QVERIFY(was.match && is.match);
        QCOMPARE(is.day, was.day);
        QCOMPARE(is.group, was.group);
        // Every stage from half time to penalties is compared, so a lost over time or penalty
        // result would show. The loop relies on these enum values being consecutive.
        for (int stage = TeskMatch::HalfTime; stage <= TeskMatch::Penalty; ++stage)
            QCOMPARE(is.match->resultText(TeskMatch::resultType(stage)),
                     was.match->resultText(TeskMatch::resultType(stage)));
        QCOMPARE(reread.teamName(is.match->m_team1), original.teamName(was.match->m_team1));
        QCOMPARE(reread.teamName(is.match->m_team2), original.teamName(was.match->m_team2));
    }
    TeskRankingList before;
    TeskRankingList after;
    original.ranking(before);
    reread.ranking(after);
    before.sort();
    after.sort();
    // Rankings of both sides, sorted, must give the same lines.
    QCOMPARE(rankingLines(after), rankingLines(before));
    // Closed explicitly so the second file is released at the end of the step.
    second.close();
}

// The running competition's place at the results service typed into the
// row of the editor's options named after the service: domain, short name
// and season; saved with the competition.
void TestScenario::serviceParametersInTheOptions()
{
    QVERIFY(competitionId > 0);
    TeskCompetitionAdmin admin(nullptr, db);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    QPointer<TeskCompetitionEdit> editor;
    steps->openFromListing(admin, TeskCompetitionAdmin::CurrentTab, competitionId, editor);
    if (QTest::currentTestFailed())
        return;
    // The options body is found by its object name. Its single toggle must be a direct child of
    // the body's parent.
    auto* options = editor->findChild<QWidget*>(QStringLiteral("optionsBody"));
    QVERIFY(options);
    const QList<DetailToggleButton*> toggles =
        options->parentWidget()->findChildren<DetailToggleButton*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(toggles.size(), 1);
    // A running competition folds its options away once it is shown.
    QTRY_VERIFY(!toggles.first()->isChecked());
    QVERIFY(!options->isVisible());
    toggles.first()->click();
    QTRY_VERIFY(options->isVisible());

    auto* grid = qobject_cast<QGridLayout*>(options->layout());
    QVERIFY(grid);
    int serviceRow = -1;
    // The service row is the grid row of the label named after the service followed by a colon.
    // Labels outside the grid are ignored.
    for (QLabel* label : options->findChildren<QLabel*>()) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        const int index = grid->indexOf(label);
        // indexOf is -1 for a label outside this grid.
        if (label->text() != cycleballDomain + QLatin1Char(':') || index < 0)
            continue;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        serviceRow = row;
    }
    QVERIFY2(serviceRow >= 0, "no row of the results service in the options");
    // Domain and short name share the service row; the season sits on the next row.
    QLineEdit* domain = fieldAfter(grid, serviceRow, programText("TeskCompetitionEdit", "Domäne"));
    QLineEdit* shortName = fieldAfter(grid, serviceRow, programText("TeskCompetitionEdit", "Kürzel"));
    QLineEdit* season = fieldAfter(grid, serviceRow + 1, programText("TeskCompetitionEdit", "Saison"));
    QVERIFY(domain && shortName && season);
    // Each field must be usable. selectAll makes the typed text replace any old value exactly.
    for (const auto& field : { qMakePair(domain, serviceSubdomain), qMakePair(shortName, serviceLeague),
                               qMakePair(season, serviceSeason) }) {
        QVERIFY(field.first->isVisible() && field.first->isEnabled());
        field.first->selectAll();
        QTest::keyClicks(field.first, field.second);
        QCOMPARE(field.first->text(), field.second);
    }
    // Typing must mark the competition changed, or the save below could skip it.
    QVERIFY(editor->isModified());
    shown->collect(editor);
    QPushButton* save = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
    QVERIFY(save);
    save->click();
    QVERIFY(!editor->isModified());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db, stored, competitionId));
    QCOMPARE(stored.serviceParams.subdomain, serviceSubdomain);
    QCOMPARE(stored.serviceParams.oid, serviceLeague);
    QCOMPARE(stored.serviceParams.saison, serviceSeason);
    // The options must not change the competition's state.
    QCOMPARE(stored.state, int(TeskCompetitionListing::Current));
    editor->close();
    QTRY_VERIFY(editor.isNull() || !editor->isVisible());
}

// The final group linked with its match day on a loopback results service
// through the group's switch: upload chosen, the PIN typed into the
// program's PIN dialog, the link kept on. Every match of the group reaches
// the service with the PIN and its result; a result typed while the link
// runs follows; the switch then ends the link.
void TestScenario::resultsSentToLoopbackService()
{
    QVERIFY(competitionId > 0);
    // Saved before anything changes them, so cleanup can restore them even if this step fails
    // half-way.
    previousWaitLimit = CycleballEU::waitLimitMs();
    previousTiming = HttpEngine::timing();
    service = std::make_unique<LoopbackHttpServer>();
    QVERIFY(service->start());
    // Short delays between retries and between requests, so uploads run within the wait loops.
    HttpEngine::Timing quick;
    quick.retryDelayMs = 30;
    quick.nextDelayMs = 5;
    HttpEngine::setTiming(quick);
    // 20000 ms for the online client's waits on the loopback server.
    CycleballEU::setWaitLimitMs(20000);
    // Every service call goes to the loopback server.
    CycleballEU::setServiceRootForTests(service->url(QStringLiteral("/")));
    // A failed start would look for the real internet to explain itself.
    CycleballLive::setDiagnosis([](QString& report) {
        report = QStringLiteral("loopback service only");
        return false;
    });
    // Results are taken with the right PIN only.
    LoopbackHttpServer* server = service.get();
    // For each PUT, the answer on that path is set from the request's PIN header: 200 with an
    // empty JSON object, or 405 "refused".
    server->onRequest = [server](const LoopbackRequest& request) {
        if (request.method != "PUT")
            return;
        server->setAnswer(request.path(), request.header("x-pin") == servicePin.toUtf8()
                                              ? LoopbackAnswer::ok("{}", "application/json")
                                              : LoopbackAnswer::withStatus(405, "refused"));
    };

    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db, stored, competitionId));
    QCOMPARE(stored.serviceParams.oid, serviceLeague);
    // The final group is the competition's third group, its match day 3 on
    // the service; the service names the teams as the competition does.
    QCOMPARE(stored.m_matchDays.size(), 2);
    QCOMPARE(stored.m_matchDays.at(0).m_groups.size(), 2);
    const int matchday = 3;
    const TeskMatchGroup finalGroup = stored.m_matchDays.at(1).m_groups.at(0);
    QJsonArray games;
    // Every match of the final group must already have a regular result. The service lists it as
    // game number plus 40 with both team names; for example, match 7 appears as game 47.
    for (const TeskMatch& match : finalGroup.m_matchList) {
        QVERIFY(match.resultText(TeskMatch::EndRegular).size() > 2);
        QJsonObject game;
        game.insert(QStringLiteral("number"), match.m_number + serviceGameOffset);
        game.insert(QStringLiteral("teamA"), stored.teamName(match.m_team1));
        game.insert(QStringLiteral("teamB"), stored.teamName(match.m_team2));
        games.append(game);
    }
    // The final group holds five matches.
    QCOMPARE(games.size(), 5);
    QJsonObject day;
    day.insert(QStringLiteral("start"), QStringLiteral("2026-04-18T10:00:00"));
    day.insert(QStringLiteral("games"), games);
    day.insert(QStringLiteral("teams"), QJsonArray());
    // The match day answer from which the link learns the service's game numbers and teams.
    server->setAnswer(QStringLiteral("/api/leagues/%1/matchdays/%2").arg(serviceLeague).arg(matchday),
                      LoopbackAnswer::ok(QJsonDocument(day).toJson(QJsonDocument::Compact), "application/json"));

    TeskCompetitionAdmin admin(nullptr, db);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    QPointer<TeskCompetitionEdit> editor;
    steps->openFromListing(admin, TeskCompetitionAdmin::CurrentTab, competitionId, editor);
    if (QTest::currentTestFailed())
        return;
    TeskMatchDayEdit* finalDay = editor->dayPanels().at(1);
    steps->unfoldGroups(finalDay);
    if (QTest::currentTestFailed())
        return;
    QPointer<TeskMatchGroupEdit> group = finalDay->groupEditors().at(0);
    // The group's switch is the button whose text is the service's name.
    QPushButton* serviceSwitch = nullptr;
    for (QPushButton* button : group->findChildren<QPushButton*>()) {
        if (button->text() == cycleballDomain)
            serviceSwitch = button;
    }
    QVERIFY(serviceSwitch);
    // It must start off and be usable.
    QVERIFY(serviceSwitch->isCheckable() && serviceSwitch->isEnabled() && !serviceSwitch->isChecked());

    answerer->clearSeen();
    // Queued in the order asked: the upload choice by button text, the PIN dialog, then the Yes
    // for keeping results up to date.
    answerer->answerWithText(QStringLiteral("upload"));
    bool pinAsked = false;
    answerer->handleNext([&pinAsked](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        if (!dialog) {
            static_cast<QDialog*>(widget)->reject();
            return;
        }
        // The PIN dialog must hide what is typed.
        pinAsked = dialog->textEchoMode() == QLineEdit::Password;
        dialog->setTextValue(servicePin);
        dialog->accept();
    });
    // Kept up to date online: Yes.
    answerer->answer(QMessageBox::Yes);
    serviceSwitch->click();
    QTRY_COMPARE(answerer->pending(), 0);
    QVERIFY2(pinAsked, qPrintable(answerer->seen().join(QLatin1Char('\n'))));
    QVERIFY(group);
    // On failure the message lists the dialogs seen.
    QVERIFY2(group->cycleballLink() && group->cycleballLink()->mode() == CycleballLive::Mode::Upload,
             qPrintable(answerer->seen().join(QLatin1Char('\n'))));
    QVERIFY(serviceSwitch->isChecked());

    // Turning the link on sends each match once, with the PIN and its regular result.
    for (const TeskMatch& match : finalGroup.m_matchList) {
        const QList<LoopbackRequest> sent = putsFor(*server, gamePath(matchday, match.m_number + serviceGameOffset));
        QVERIFY2(sent.size() == 1, qPrintable(QStringLiteral("match %1").arg(match.m_number)));
        QCOMPARE(sent.first().header("x-pin"), servicePin.toUtf8());
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).object(),
                 sentResult(match.resultText(TeskMatch::EndRegular)));
    }

    // The match for fifth place corrected in the table: the service follows.
    const int corrected = 9;
    const QString gameOfCorrected = gamePath(matchday, corrected + serviceGameOffset);
    // Match 9 corrected while the link runs must send a second PUT with the new result.
    steps->typeResult(group->matches(), corrected, QStringLiteral("6:3"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(putsFor(*server, gameOfCorrected).size(), 2);
    QCOMPARE(putsFor(*server, gameOfCorrected).last().header("x-pin"), servicePin.toUtf8());
    QCOMPARE(QJsonDocument::fromJson(putsFor(*server, gameOfCorrected).last().body).object(),
             sentResult(QStringLiteral("6 : 3")));
    // The engine must be idle, with nothing unsent, before the switch is turned off.
    QTRY_VERIFY(HttpEngine::instance()->isIdle());
    QTRY_VERIFY(group->cycleballLink()->unsentMatches().isEmpty());

    // Off again: with nothing left unsent the link goes without a question.
    const QStringList before = answerer->seen();
    serviceSwitch->click();
    QVERIFY(!serviceSwitch->isChecked());
    QVERIFY(!group->cycleballLink());
    QCOMPARE(answerer->seen(), before);
    shown->sweep();

    QPushButton* save = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
    QVERIFY(save);
    save->click();
    QVERIFY(!editor->isModified());
    TeskCompetition saved;
    QVERIFY(TeskCompetition::load(db, saved, competitionId));
    // The correction must also be stored in the competition.
    QCOMPARE(regularResult(saved, corrected), QStringLiteral("6 : 3"));
    editor->close();
    QTRY_VERIFY(editor.isNull() || !editor->isVisible());
}

// Moved to "finished"; the certificate data of the finished competition
// name every team in its place.
void TestScenario::finishedAndCertificates()
{
    TeskCompetitionAdmin admin(nullptr, db);
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    QPointer<TeskCompetitionEdit> editor;
    steps->openFromListing(admin, TeskCompetitionAdmin::CurrentTab, competitionId, editor);
    if (QTest::currentTestFailed())
        return;
    TeskCompetition shownCompetition;
    QStringList shownRows;
    // The shared step moves the competition to finished and returns what it showed.
    steps->moveToFinished(admin, editor, competitionId, shownCompetition, shownRows);
    if (QTest::currentTestFailed())
        return;
    TeskCompetition finished;
    QVERIFY(TeskCompetition::load(db, finished, competitionId));
    QCOMPARE(finished.state, int(TeskCompetitionListing::Finished));

    // Reopened from the finished tab, where the certificate button is offered.
    steps->openFromListing(admin, TeskCompetitionAdmin::FinishedTab, competitionId, editor);
    if (QTest::currentTestFailed())
        return;
    const QString file = out->filePath(QStringLiteral("urkunden.txt"));
    answerer->handleNext([file](QWidget* widget) { DialogAnswerer::chooseFile(widget, file); });
    // The certificate button is found by its text translated from "Urkunden".
    QPushButton* certificates = buttonWithText(editor, programText("TeskCompetitionEdit", "Urkunden"));
    QVERIFY(certificates);
    certificates->click();
    QTRY_COMPARE(answerer->pending(), 0);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(written.readAll());
    TeskRankingList ranking;
    finished.ranking(ranking);
    ranking.sort();
    // Every team name must appear in the file, and the first-ranked team before the last-ranked
    // one.
    for (const TeskRanking& entry : ranking)
        QVERIFY2(content.contains(entry.name), qPrintable(entry.name + QStringLiteral("\n") + content));
    QVERIFY(content.indexOf(ranking.first().name) < content.indexOf(ranking.last().name));
    shown->sweep();
    editor->close();
}

// In English, no text any window or message box showed is one of the
// German texts the catalogue translates; names the user gave are data.
void TestScenario::noGermanTextInEnglish()
{
    // A last sweep. No dialog may remain unanswered, in either language.
    shown->sweep();
    QVERIFY(answerer->unanswered().isEmpty());
    // The rest applies to the English run only.
    if (language != QLatin1String("EN"))
        QSKIP("the German run shows the German texts");
    QString problem;
    const QStringList pieces = germanPieces(&problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // More than 100 pieces shows that the catalogue was read in full.
    QVERIFY(pieces.size() > 100);
    QStringList data = dataTexts;
    // Longest first, so that no shorter name cuts a longer one.
    std::sort(data.begin(), data.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList found;
    for (QString text : shown->texts()) {
        if (dataEntries.contains(text))
            continue;
        for (const QString& name : data) {
            if (!name.isEmpty())
                text.replace(name, QStringLiteral("\x01"));
        }
        for (const QString& piece : pieces) {
            // A short piece counts only when it is the whole text. A longer piece, at least 12
            // characters and containing a space, also counts inside a text; for example, "Spiel"
            // alone is flagged only when a text is exactly "Spiel".
            const bool whole = text == piece;
            const bool inside = piece.size() >= 12 && piece.contains(QLatin1Char(' ')) && text.contains(piece);
            if (whole || inside)
                found << QStringLiteral("\"%1\" in \"%2\"").arg(piece, text);
        }
    }
    // The same piece in the same text is reported once.
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

// testsupport::runTest runs the steps of TestScenario.
int main(int argc, char** argv) { return testsupport::runTest<TestScenario>(argc, argv); }
#include "test_scenario.moc"
