// The program in English: a switch of the language reaches the windows
// that stay open (start window, hub, menus, help page), and the texts the
// program builds later (notices, about box, export formats) come in English
// too. German is the language of the sources, English comes from the
// catalogue built into the program folder.

#include "changedelsewhere.h"
#include "machinewait.h"
#include "programfolder.h"
#include "testmain.h"

#include "competitiondocfixture.h"
#include "dialoganswerer.h"
#include "languageswitch.h"

#include "widgets/dateidialog.h"
#include "widgets/helpviewer.h"
#include "widgets/olvintitle.h"
#include "app/teskapplication.h"
#include "app/teskmasterdatawindow.h"
#include "app/teskstartwindow.h"
#include "widgets/gemodbselector.h"
#include "widgets/gemocombobox.h"
#include "widgets/platformpaths.h"
#include "widgets/gemotextview.h"
#include "competition/teskrankinglist.h"
#include "documents/ui/teskcompetitioncreator.h"
#include "entries/logorule.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"

#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcardreasonadmin.h"
#include "admin/ui/teskcardreasonedit.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "admin/ui/tesklocationadmin.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/tesknationfederationadmin.h"
#include "admin/ui/teskrankingpointsadmin.h"
#include "admin/ui/teskrankingpointsedit.h"
#include "admin/ui/teskteamedit.h"
#include "matchday/ui/teskmatchedit.h"
#include "address/ui/sportleredit.h"
#include "db/athlete.h"
#include "db/gemodblist.h"
#include "address/ui/vereinedit.h"
#include "matchday/ui/teskcompetitionedit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <QDateTime>
#include <QProgressDialog>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QListWidget>
#include <QAbstractSpinBox>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextBrowser>
#include <QTextTable>
#include <QToolButton>
#include <QTranslator>
#include <QTimer>
#include "testpaths.h"

using testsupport::DialogAnswerer;

using testsupport::copyFolder;

namespace {

// The program's prompt with its progress window at once, the work held at
// each step until the window was answered: a user who reads the window
// and presses Cancel while a long check runs.
class HeldProgressPrompt : public MessageBoxPrompt
{
public:
    HeldProgressPrompt()
        : m_previous(UserPrompt::install(this))
    {
        setProgressDelay(0);
    }
    ~HeldProgressPrompt() override { UserPrompt::install(m_previous); }

protected:
    std::unique_ptr<Progress> showProgress(const QString& title, const QString& text) override
    {
        class Held : public Progress
        {
        public:
            explicit Held(std::unique_ptr<Progress> window)
                : m_window(std::move(window))
            {
            }
            bool step(int done, int total) override
            {
                bool going = true;
                QTest::qWaitFor([&] { return !(going = m_window->step(done, total)); },
                                 testsupport::machineWaitMs);
                return going;
            }

        private:
            std::unique_ptr<Progress> m_window;
        };
        return std::make_unique<Held>(MessageBoxPrompt::showProgress(title, text));
    }

private:
    UserPrompt* m_previous;
};

QStringList actionTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

QString helpText()
{
    return HelpViewer::instance() ? HelpViewer::instance()->browser()->toPlainText() : QString();
}

// The first row of every table of a document (nested ones included), each
// cell's text.
void collectTableHeads(QTextFrame* frame, QList<QStringList>& heads)
{
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
        QStringList row;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(0, column);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            row << cursor.selectedText().trimmed();
        }
        heads << row;
    }
    for (QTextFrame* child : frame->childFrames())
        collectTableHeads(child, heads);
}

QList<QStringList> tableHeads(QTextDocument* document)
{
    QList<QStringList> heads;
    collectTableHeads(document->rootFrame(), heads);
    return heads;
}

// The table heads that are German: the ranking's column heads as the
// sources write them.
QStringList germanHeads(const QList<QStringList>& heads)
{
    static const QStringList german{QStringLiteral("Sp."), QStringLiteral("s"), QStringLiteral("u"),
                                    QStringLiteral("n"), QStringLiteral("Pkt."), QStringLiteral("Tore"),
                                    QStringLiteral("Diff.")};
    QStringList found;
    for (const QStringList& row : heads)
        for (const QString& head : row)
            if (german.contains(head))
                found << head;
    return found;
}

// Every text an item model holds: each item's text and tool tip, child
// items included, and the heads of both directions.
void addModelTexts(const std::function<void(const QString&, const QString&)>& add,
                   const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    if (!model)
        return;
    if (!parent.isValid()) {
        for (int i = 0; i < model->columnCount(); ++i) {
            add(QStringLiteral("head"), model->headerData(i, Qt::Horizontal).toString());
            add(QStringLiteral("tip"), model->headerData(i, Qt::Horizontal, Qt::ToolTipRole).toString());
        }
        for (int i = 0; i < model->rowCount(); ++i)
            add(QStringLiteral("head"), model->headerData(i, Qt::Vertical).toString());
    }
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            add(QStringLiteral("cell"), index.data(Qt::DisplayRole).toString());
            add(QStringLiteral("tip"), index.data(Qt::ToolTipRole).toString());
            if (column == 0 && model->hasChildren(index))
                addModelTexts(add, model, index);
        }
    }
}

// Every text a window shows: titles, labels, buttons, group and tab titles,
// column and row heads, list, tree, table and choice entries and their tool
// tips, place holders and special texts of input fields, the text of
// read-only text views (a board paints its ranking in one), tool tips and
// menu entries, of the window and all its parts, shown or not; the score
// boards a live editor owns count as its parts. Sorted, so that two windows
// built alike compare equal whatever the order of their parts.
QStringList windowTexts(QWidget* window)
{
    QStringList texts;
    std::function<void(const QString&, const QString&)> add = [&texts](const QString& kind,
                                                                      const QString& text) {
        if (!text.isEmpty())
            texts << kind + QLatin1Char(':') + text;
    };
    auto addActions = [&add](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            add(QStringLiteral("action"), action->text());
            add(QStringLiteral("tip"), action->toolTip() == action->text() ? QString() : action->toolTip());
        }
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    if (auto* live = qobject_cast<TeskMatchLiveEdit*>(window)) {
        for (int i = 0; i < TeskMatchLiveEdit::boardCount; ++i) {
            if (TeskScoreBoard* board = live->board(i)) {
                add(QStringLiteral("board title"), board->windowTitle());
                widgets << board->findChildren<QWidget*>();
            }
        }
    }
    for (QWidget* widget : qAsConst(widgets)) {
        if (widget->isWindow() && widget != window && !qobject_cast<QMenu*>(widget))
            continue;
        if (widget == window)
            add(QStringLiteral("title"), widget->windowTitle());
        add(QStringLiteral("tip"), widget->toolTip());
        add(QStringLiteral("what"), widget->whatsThis());
        addActions(widget->actions());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(QStringLiteral("label"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(QStringLiteral("button"), button->text());
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            add(QStringLiteral("group"), box->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(QStringLiteral("tab"), tabs->tabText(i));
                add(QStringLiteral("tip"), tabs->tabToolTip(i));
            }
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            add(QStringLiteral("hint"), edit->placeholderText());
            // The texts a date or number field shows for itself ("offen").
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                add(QStringLiteral("field"), edit->text());
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            add(QStringLiteral("special"), spin->specialValueText());
        if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
            add(QStringLiteral("hint"), edit->placeholderText());
            if (edit->isReadOnly())
                add(QStringLiteral("view"), edit->toPlainText());
        }
        if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
            add(QStringLiteral("hint"), edit->placeholderText());
        if (auto* choice = qobject_cast<QComboBox*>(widget)) {
            if (!choice->isEditable())
                addModelTexts(add, choice->model());
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            // A choice box's own list is taken with the box, where its
            // entries are not typed.
            if (!qobject_cast<QComboBox*>(widget->parentWidget())
                && !qobject_cast<QComboBox*>(widget->parentWidget() ? widget->parentWidget()->parentWidget()
                                                                    : nullptr))
                addModelTexts(add, view->model());
        }
    }
    texts.sort();
    return texts;
}

// Where the user is in a window: the current row of each list, tree and
// table, its scroll place, each choice box's entry and each tab widget's
// page. A switch of language keeps all of them.
QStringList windowPlaces(QWidget* window)
{
    QStringList places;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const QString name = QLatin1String(widget->metaObject()->className());
        if (auto* choice = qobject_cast<QComboBox*>(widget))
            places << name + QStringLiteral(" choice ") + QString::number(choice->currentIndex());
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            places << name + QStringLiteral(" page ") + QString::number(tabs->currentIndex());
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (!view || qobject_cast<QHeaderView*>(view) || view->window() != window
            || qobject_cast<QComboBox*>(view->parentWidget()))
            continue;
        const QModelIndex current = view->currentIndex();
        places << name + QStringLiteral(" row %1,%2 of %3 scrolled %4")
                             .arg(current.row())
                             .arg(current.column())
                             .arg(current.parent().row())
                             .arg(view->verticalScrollBar()->value());
    }
    return places;
}

// How much room a window's texts ask for: the width of each choice box
// (as wide as its entries) and of each column that is fitted to its texts
// rather than stretched to the view. A switch of language leaves them as a
// window opened in the new language has them.
QStringList windowShape(QWidget* window)
{
    QStringList shape;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->window() != window)
            continue;
        const QString name = QLatin1String(widget->metaObject()->className()) + QLatin1Char(' ')
            + widget->objectName();
        if (auto* choice = qobject_cast<QComboBox*>(widget))
            shape << name + QStringLiteral(" width ") + QString::number(choice->sizeHint().width());
        auto* header = qobject_cast<QHeaderView*>(widget);
        if (!header)
            continue;
        QStringList sections;
        for (int i = 0; i < header->count(); ++i) {
            const bool stretched = header->sectionResizeMode(i) == QHeaderView::Stretch
                || (i == header->count() - 1 && header->stretchLastSection());
            sections << (stretched ? QStringLiteral("*") : QString::number(header->sectionSize(i)));
        }
        shape << name + QStringLiteral(" columns ") + sections.join(QLatin1Char(' '));
    }
    return shape;
}

// The parts of a window that scroll sideways: its touch area, lists and
// tables.
QStringList sidewaysScrolled(QWidget* window)
{
    QStringList areas;
    const QList<QAbstractScrollArea*> found = window->findChildren<QAbstractScrollArea*>();
    for (QAbstractScrollArea* area : found) {
        if (area->window() == window && area->horizontalScrollBar()->isVisible())
            areas << QLatin1String(area->metaObject()->className()) + QLatin1Char(' ') + area->objectName();
    }
    return areas;
}

// Highlights the last top-level row of every tree and list of the window,
// as a user who clicked it.
void highlightLastRows(QWidget* window)
{
    const QList<QAbstractItemView*> views = window->findChildren<QAbstractItemView*>();
    for (QAbstractItemView* view : views) {
        QAbstractItemModel* model = view->model();
        if (!model || qobject_cast<QComboBox*>(view->parentWidget()) || model->rowCount() < 2
            || (!qobject_cast<QTreeWidget*>(view) && !qobject_cast<QListWidget*>(view)))
            continue;
        view->setCurrentIndex(model->index(model->rowCount() - 1, 0));
    }
}

// Chooses the entry at index of the window's choice box of that name, as
// the user does.
void chooseEntry(QWidget* window, const char* name, int index)
{
    auto* selector = window->findChild<GemoDBSelector*>(QLatin1String(name));
    QVERIFY(selector);
    QVERIFY(index < selector->comboBox()->count());
    selector->comboBox()->setCurrentIndex(index);
}

// What one list holds and the other not, for a failure's message.
QString textDifference(const QStringList& shown, const QStringList& expected)
{
    QStringList extra = shown;
    QStringList missing;
    for (const QString& text : expected) {
        if (!extra.removeOne(text))
            missing << text;
    }
    return QStringLiteral("shown but not in a new window: [%1]; missing: [%2]")
        .arg(extra.join(QStringLiteral(" | ")), missing.join(QStringLiteral(" | ")));
}

} // namespace

class EnglishTest : public QObject
{
    Q_OBJECT

private:
    DialogAnswerer m_answerer;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        const QString program = testsupport::programDir();
        QVERIFY(copyFolder(program + QStringLiteral("/DE"), QStringLiteral("DE")));
        QVERIFY(copyFolder(program + QStringLiteral("/EN"), QStringLiteral("EN")));
        QVERIFY(QFile::exists(QStringLiteral("EN/Dufa.qm")));
        // The user chose German before; the tests switch from there.
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    }

    void cleanup() { QCOMPARE(m_answerer.pending(), 0); }

    void startWindowMenusAndHelpFollowASwitchToEnglish()
    {
        TeskApplication window;
        QCOMPARE(window.currentLanguage(), QStringLiteral("DE"));
        window.openStartWindow();
        auto* start = qobject_cast<TeskStartWindow*>(window.centralWidget());
        QVERIFY(start);
        QAbstractButton* clubs = start->buttonGroup()->button(TeskStartWindow::ClubData);
        QCOMPARE(clubs->text(), QStringLiteral("Vereinsdaten"));
        QTRY_VERIFY(helpText().contains(QLatin1String("Tesk - Hilfe")));

        const QString english = QStringLiteral("EN");
        window.setLanguage(&english);
        window.noticeBox()->hide();

        // The start window stays and changes its texts.
        QTRY_COMPARE(clubs->text(), QStringLiteral("Club data"));
        QCOMPARE(start->buttonGroup()->button(TeskStartWindow::MasterData)->text(),
                 QStringLiteral("Master data"));
        QCOMPARE(start->buttonGroup()->button(TeskStartWindow::Operation)->text(),
                 QStringLiteral("Running"));
        QCOMPARE(start->findChild<QPushButton*>(QStringLiteral("quit"))->text(), QStringLiteral("Quit"));
        QVERIFY(start->findChild<OlvinTitle*>()->text().contains(QLatin1String("Tesk-Qt start menu")));

        // The end-signal submenu of the settings menu.
        QCOMPARE(window.endSignalMenu()->title(), QStringLiteral("End signal"));
        QCOMPARE(actionTexts(window.endSignalMenu()),
                 QStringList({QStringLiteral("Match time"), QStringLiteral("Injury"),
                              QStringLiteral("Break")}));

        // The help page of the English folder, with the same anchors.
        QTRY_VERIFY(helpText().contains(QLatin1String("Tesk - Help")));
        QVERIFY(!helpText().contains(QLatin1String("Hilfe")));
        QCOMPARE(HelpViewer::instance()->browser()->source().fileName(), QStringLiteral("TeskHelp.html"));

        // Texts built later: the about box and the backup's format.
        m_answerer.answer(QMessageBox::Ok);
        window.about();
        QVERIFY(m_answerer.lastText().contains(QLatin1String("cycle-ball and cycle-polo")));
        QString format;
        m_answerer.handleNext([&format](QWidget* w) {
            if (auto* dialog = qobject_cast<DateiDialog*>(w))
                format = dialog->formatSelector()->currentEntryText();
            static_cast<QDialog*>(w)->reject();
        });
        QVERIFY(!window.saveAs());
        QCOMPARE(format, QStringLiteral("Olvin-Qt database"));
        HelpViewer::instance()->hide();
    }

    void hubFollowsASwitchBackToGerman()
    {
        // The database keeps English from the test before.
        TeskApplication window;
        QCOMPARE(window.currentLanguage(), QStringLiteral("EN"));
        auto* hub = qobject_cast<TeskMasterDataWindow*>(window.centralWidget());
        QVERIFY(hub);
        QList<QPushButton*> buttons = hub->buttonPanel()->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        QPushButton* clubs = buttons.first();
        QPushButton* help = hub->findChild<QPushButton*>(QStringLiteral("help"));
        QCOMPARE(clubs->text(), QStringLiteral("Club data"));
        QCOMPARE(help->text(), QStringLiteral("Help"));

        // The club administration speaks English too; it runs modally, so a
        // timer reads its title from inside its event loop and closes it.
        QString title;
        QTimer::singleShot(0, hub, [&] {
            const QList<QMdiSubWindow*> windows = hub->documentArea()->subWindowList();
            if (windows.isEmpty())
                return;
            title = windows.first()->widget()->windowTitle();
            windows.first()->widget()->close();
        });
        clubs->click();
        QCOMPARE(title, QStringLiteral("Edit club data"));

        const QString german = QStringLiteral("DE");
        window.setLanguage(&german);
        window.noticeBox()->hide();
        QTRY_COMPARE(clubs->text(), QStringLiteral("Vereinsdaten"));
        QCOMPARE(buttons.at(1)->text(), QStringLiteral("Spielklassen\nVerbände\nNationen"));
        // The toolkit's German catalogue names the help button, where the
        // system has it.
        if (QFile::exists(QStringLiteral("DE/qtbase.qm")))
            QCOMPARE(help->text(), QStringLiteral("Hilfe"));
        if (HelpViewer::instance())
            HelpViewer::instance()->hide();
    }

    // At start, before and while the first database opens, the program
    // speaks the language the user chose last (the settings store): the
    // window of the standard database's full check, its Cancel button (the
    // toolkit's catalogue) and the box after Cancel.
    void startSpeaksTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("told");
        QTest::newRow("English") << QStringLiteral("EN") << QStringLiteral("Checking the database")
                                 << QStringLiteral("The file is checked in full before the program uses it.")
                                 << QStringLiteral("Cancel")
                                 << QStringLiteral("Opening the database was cancelled.<br>No database is open. Open or create "
                                                   "a database through the File menu.");
        QTest::newRow("German") << QStringLiteral("DE") << QStringLiteral("Datenbank prüfen")
                                << QStringLiteral("Die Datei wird vollständig geprüft, bevor das Programm sie "
                                                  "verwendet.")
                                << QStringLiteral("Abbrechen")
                                << QStringLiteral("Das Öffnen der Datenbank wurde abgebrochen.<br>Es ist keine "
                                                  "Datenbank geöffnet. Öffnen oder erstellen Sie eine "
                                                  "Datenbank über das Menü „Datei“.");
    }

    void startSpeaksTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, cancel);
        QFETCH(QString, told);
        if (language == QLatin1String("DE") && !QFile::exists(QStringLiteral("DE/qtbase.qm")))
            QSKIP("the system has no German catalogue of the toolkit");
        const QString standard = platformpaths::databaseFolder() + QStringLiteral("Tesk.ldb");
        // Made anew: the one the row before left was changed since.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(standard + QLatin1String(suffix));
        {
            // The program's standard database, closed by the program.
            TeskApplication first;
        }
        QVERIFY(QFile::exists(standard));
        // Changed since: the next start checks it in full.
        QVERIFY(testsupport::markChangedElsewhere(standard));
        QSettings().setValue(QStringLiteral("LANGUAGE"), language);

        HeldProgressPrompt prompt;
        QString shownTitle;
        QString shownLabel;
        QString shownCancel;
        m_answerer.handleNextProgress([&](QWidget* w) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            QVERIFY2(progress, qPrintable(testsupport::describeDialog(w)));
            shownTitle = progress->windowTitle();
            shownLabel = progress->labelText();
            auto* button = progress->findChild<QPushButton*>();
            QVERIFY(button);
            shownCancel = button->text();
            button->click();
        });
        m_answerer.answer(QMessageBox::Ok); // the box after Cancel
        m_answerer.clearSeen();
        TeskApplication window;
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownLabel, label);
        QCOMPARE(shownCancel, cancel);
        QCOMPARE(m_answerer.seen().size(), 1);
        QVERIFY2(m_answerer.seen().first().endsWith(QLatin1String("<br>") + told),
                 qPrintable(m_answerer.seen().first()));
        QCOMPARE(window.currentLanguage(), language);
        if (HelpViewer::instance())
            HelpViewer::instance()->hide();
    }

    // The ranking on the score board, as the live match editor sends it,
    // and in the match plan (the overall ranking and the group's) carries
    // English column heads in English.
    void rankingHeadsOnTheBoardAndInTheMatchPlanAreEnglish()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral("EN/Dufa.qm")));
        QVERIFY(QCoreApplication::installTranslator(&english));
        const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });

        docfixture::CompetitionDb data;
        QVERIFY(data.open(QStringLiteral("english-heads")));
        const int cup = languageswitch::storeCup(data, 2);
        QVERIFY(cup > 0);
        const QStringList englishHeads{QStringLiteral("P"), QStringLiteral("W"), QStringLiteral("D"),
                                       QStringLiteral("L"), QStringLiteral("Pts."), QStringLiteral("Goals"),
                                       QStringLiteral("GD")};
        auto holdsEnglishRanking = [&englishHeads](const QList<QStringList>& heads) {
            int found = 0;
            for (const QStringList& row : heads)
                if (row.size() == 9 && row.mid(2) == englishHeads)
                    ++found;
            return found;
        };

        // The score board of the second match.
        TeskCompetition loaded;
        QVERIFY(TeskCompetition::load(data.db.get(), loaded, cup));
        TeskMatchLiveEdit editor(nullptr, loaded.m_matchDays.at(0).m_groups.at(0).m_matchList.at(1));
        editor.boardToggles[0]->click();
        TeskScoreBoard* board = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<TeskScoreBoard*>(widget))
                board = found;
        QVERIFY(board);
        auto* pane = board->findChild<GemoTextView*>(QStringLiteral("rankingView"));
        QVERIFY(pane);
        TeskRankingList ranking;
        loaded.ranking(ranking);
        editor.newCompetitionRanking(ranking);
        QTRY_COMPARE(holdsEnglishRanking(tableHeads(pane->document())), 1);
        QCOMPARE(germanHeads(tableHeads(pane->document())), QStringList());

        // The match plan: the overall ranking and the group's.
        TeskCompetitionCreator plan(data.db.get(), cup);
        GemoProps::instance()->setInt("TeskDocumentLayout", SwissIucLayout);
        plan.createDocument();
        const QList<QStringList> heads = tableHeads(plan.document());
        QCOMPARE(holdsEnglishRanking(heads), 2);
        QCOMPARE(germanHeads(heads), QStringList());
    }

    // The export names a logo it leaves out for its size by the bound of a
    // side (a wide, flat logo is not "larger than 4096 x 4096"), with the
    // digits grouped as each language writes them.
    void logoTooLargeNamesTheBoundOfASide_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("reason");
        QTest::newRow("German") << false << QString::fromUtf8("breiter oder höher als 4.096 Bildpunkte");
        QTest::newRow("English") << true << QStringLiteral("wider or higher than 4,096 pixels");
    }

    void logoTooLargeNamesTheBoundOfASide()
    {
        QFETCH(bool, english);
        QFETCH(QString, reason);
        QTranslator catalogue;
        if (english) {
            QVERIFY(catalogue.load(QStringLiteral("EN/Dufa.qm")));
            QVERIFY(QCoreApplication::installTranslator(&catalogue));
        }
        const auto uninstall = qScopeGuard([&catalogue] { QCoreApplication::removeTranslator(&catalogue); });
        QCOMPARE(LogoRule::reason(LogoRule::Verdict::TooLarge), reason);
    }

    // A switch of language leaves no text of the language before in the
    // windows left open: each reads as a window opened in the new language.
    void openWindowsFollowASwitch_data()
    {
        QTest::addColumn<bool>("toGerman");
        QTest::newRow("English to German") << true;
        QTest::newRow("German to English") << false;
    }

    void openWindowsFollowASwitch()
    {
        QFETCH(bool, toGerman);
        languageswitch::Speaker speaker;
        QVERIFY(speaker.load());
        docfixture::CompetitionDb data;
        auto speak = [&](bool inEnglish) { speaker.speak(inEnglish, data.db.get()); };

        QVERIFY(data.open(QStringLiteral("switch-%1").arg(toGerman)));
        const int cup = languageswitch::storeCup(data, 1);
        QVERIFY(cup > 0);
        TeskCompetition loaded;
        QVERIFY(TeskCompetition::load(data.db.get(), loaded, cup));
        const int north = loaded.teamIds.value(0);
        QVERIFY(north > 0);
        // The same competition running: live input, results service and
        // substitutes show.
        TeskCompetition running = loaded;
        running.ID = 0;
        running.state = TeskCompetitionEdit::Current;
        const TeskMatch match = loaded.m_matchDays.at(0).m_groups.at(0).m_matchList.at(0);
        TeskDB* db = data.db.get();
        TeskRankingList ranking;
        loaded.m_matchDays[0].m_groups[0].ranking(ranking);
        QVERIFY(!ranking.isEmpty());
        TeskCompetition blank(db, QStringLiteral("Neu"));
        blank.state = TeskCompetitionEdit::Preparation;
        const int club = data.addClub(QStringLiteral("RV Mitte"));
        GemoDBList<Athlete> persons;
        QVERIFY(db->getPersons(persons, nullptr, 0));
        QVERIFY(!persons.isEmpty());
        const int person = persons.first().id;

        // The windows of the row, each built the same way before and after.
        const QList<std::function<QWidget*()>> builders{
            [db] { return new TeskCompetitionAdmin(nullptr, db); },
            [db] { return new TeskClubDataAdmin(nullptr, db); },
            [db] { return new TeskLocationAdmin(nullptr, db); },
            [db] { return new TeskCardReasonAdmin(nullptr, db); },
            [db] { return new TeskRankingPointsAdmin(nullptr, db); },
            [db] { return new TeskNationFederationAdmin(nullptr, db); },
            [db] { return new TeskCompetitionTemplateAdmin(nullptr, db); },
            [db] { return new TeskLocationEdit(db, 0, false); },
            [db] { return new TeskRankingPointsEdit(db, 0, false); },
            [db] { return new TeskCardReasonEdit(db, nullptr); },
            [db, north] { return new TeskTeamEdit(db, north, false); },
            [db, club] { return new VereinEdit(db, 0, club, false); },
            [db, person] { return new SportlerEdit(db, nullptr, person, false, 0); },
            [db, loaded] { return new TeskCompetitionEdit(db, loaded); },
            [db, running] { return new TeskCompetitionEdit(db, running); },
            // A competition as a template makes it: no discipline chosen.
            [db, blank] { return new TeskCompetitionEdit(db, blank); },
            // The same with a discipline and an age class chosen, not saved.
            [db, blank] {
                auto* edit = new TeskCompetitionEdit(db, blank);
                chooseEntry(edit, "disciSelector", 1);
                chooseEntry(edit, "ageSelector", 2);
                return edit;
            },
            [match] { return new TeskMatchLiveEdit(nullptr, match); },
            // The board of a live editor, showing the group's ranking.
            [match, ranking] {
                auto* live = new TeskMatchLiveEdit(nullptr, match);
                live->boardToggles[0]->click();
                live->newGroupRanking(ranking);
                live->newCompetitionRanking(ranking);
                return live;
            },
            [match] { return new TeskMatchEdit(nullptr, match); },
            [] { return new TeskScoreBoard(0); },
        };
        // English first on the way to German, and the other way round.
        speak(toGerman);
        QList<QPointer<QWidget>> open;
        for (const auto& build : builders) {
            QWidget* window = build();
            QVERIFY(window);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            open << window;
        }
        const auto closeAll = qScopeGuard([&open] {
            for (const QPointer<QWidget>& window : qAsConst(open))
                delete window.data();
        });
        // A board shows its ranking once the event loop turned.
        auto boardShows = [](QWidget* window) {
            auto* live = qobject_cast<TeskMatchLiveEdit*>(window);
            TeskScoreBoard* board = live ? live->board(0) : nullptr;
            const auto* view = board ? board->findChild<QTextEdit*>(QStringLiteral("rankingView")) : nullptr;
            return !board || (view && !view->toPlainText().isEmpty());
        };
        QList<QStringList> before;
        QList<QStringList> placesBefore;
        for (const QPointer<QWidget>& window : qAsConst(open)) {
            QTRY_VERIFY(boardShows(window));
            highlightLastRows(window);
            before << windowTexts(window);
            placesBefore << windowPlaces(window);
        }
        speak(!toGerman);

        QStringList faults;
        std::vector<std::unique_ptr<QWidget>> freshWindows;
        auto nameOf = [&open](int i) {
            return QLatin1String(open.at(i)->metaObject()->className()) + QStringLiteral(" #") + QString::number(i);
        };
        for (int i = 0; i < builders.size(); ++i) {
            QVERIFY(open.at(i));
            std::unique_ptr<QWidget> fresh(builders.at(i)());
            fresh->setAttribute(Qt::WA_DeleteOnClose, false);
            fresh->show();
            QTRY_VERIFY(boardShows(fresh.get()));
            QTRY_VERIFY(boardShows(open.at(i)));
            const QStringList shown = windowTexts(open.at(i));
            const QStringList expected = windowTexts(fresh.get());
            QVERIFY(expected != before.at(i));
            if (shown != expected)
                faults << nameOf(i) + QStringLiteral(": ") + textDifference(shown, expected);
            const QStringList places = windowPlaces(open.at(i));
            if (places != placesBefore.at(i))
                faults << nameOf(i) + QStringLiteral(" moved: ") + textDifference(places, placesBefore.at(i));
            freshWindows.push_back(std::move(fresh));
        }
        // A switched window scrolls sideways only where a new one does, once
        // the layouts took the new texts.
        auto scrollFaults = [&] {
            QStringList found;
            for (int i = 0; i < builders.size(); ++i) {
                const QStringList fresh = sidewaysScrolled(freshWindows.at(i).get());
                for (const QString& area : sidewaysScrolled(open.at(i))) {
                    if (!fresh.contains(area))
                        found << nameOf(i) + QStringLiteral(" scrolls sideways: ") + area;
                }
            }
            return found;
        };
        if (!QTest::qWaitFor([&] { return scrollFaults().isEmpty(); }))
            faults << scrollFaults();
        auto shapeFaults = [&] {
            QStringList found;
            for (int i = 0; i < builders.size(); ++i) {
                const QStringList shown = windowShape(open.at(i));
                const QStringList expected = windowShape(freshWindows.at(i).get());
                if (shown != expected)
                    found << nameOf(i) + QStringLiteral(" sized: ") + textDifference(shown, expected);
            }
            return found;
        };
        if (!QTest::qWaitFor([&] { return shapeFaults().isEmpty(); }))
            faults << shapeFaults();
        for (const QString& fault : qAsConst(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), "the switched windows differ from new ones (listed above)");
    }

    void cleanupTestCase() { delete HelpViewer::instance(); }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<EnglishTest>(argc, argv);
}

#include "test_english.moc"
