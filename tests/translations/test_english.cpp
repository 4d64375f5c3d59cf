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

#include "widgets/dateidialog.h"
#include "widgets/helpviewer.h"
#include "widgets/olvintitle.h"
#include "app/teskapplication.h"
#include "app/teskmasterdatawindow.h"
#include "app/teskstartwindow.h"
#include "widgets/gemodbselector.h"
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

// Every text a window shows: titles, labels, buttons, group and tab titles,
// column heads, list and choice entries, tool tips and menu entries, of the
// window and all its parts, shown or not; sorted, so that two windows built
// alike compare equal whatever the order of their parts.
QStringList windowTexts(QWidget* window)
{
    QStringList texts;
    auto add = [&texts](const QString& kind, const QString& text) {
        if (!text.isEmpty())
            texts << kind + QLatin1Char(':') + text;
    };
    auto addActions = [&add](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            add(QStringLiteral("action"), action->text());
            add(QStringLiteral("tip"), action->toolTip() == action->text() ? QString() : action->toolTip());
        }
    };
    auto addHeader = [&add](QAbstractItemModel* model, Qt::Orientation orientation) {
        if (!model)
            return;
        const int count = orientation == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("head"), model->headerData(i, orientation).toString());
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : qAsConst(widgets)) {
        if (widget->isWindow() && widget != window && !qobject_cast<QMenu*>(widget))
            continue;
        if (widget == window)
            add(QStringLiteral("title"), widget->windowTitle());
        add(QStringLiteral("tip"), widget->toolTip());
        addActions(widget->actions());
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(QStringLiteral("label"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(QStringLiteral("button"), button->text());
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            add(QStringLiteral("group"), box->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(QStringLiteral("tab"), tabs->tabText(i));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            add(QStringLiteral("hint"), edit->placeholderText());
        if (auto* choice = qobject_cast<QComboBox*>(widget)) {
            if (!choice->isEditable()) {
                for (int i = 0; i < choice->count(); ++i)
                    add(QStringLiteral("entry"), choice->itemText(i));
            }
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            if (!qobject_cast<QComboBox*>(widget->parentWidget())) {
                addHeader(view->model(), Qt::Horizontal);
                if (qobject_cast<QTableView*>(view))
                    addHeader(view->model(), Qt::Vertical);
            }
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                for (int column = 0; column < tree->columnCount(); ++column)
                    add(QStringLiteral("cell"), (*it)->text(column));
            }
        }
        if (auto* table = qobject_cast<QTableWidget*>(widget)) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    if (const QTableWidgetItem* item = table->item(row, column))
                        add(QStringLiteral("cell"), item->text());
                }
            }
        }
    }
    texts.sort();
    return texts;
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

// "Cup", RV Nord against RV Süd with a player each: the first match 3:1,
// with matches matches in all. Its id, or 0.
int storeCup(docfixture::CompetitionDb& data, int matches)
{
    const QDate born(2001, 6, 1);
    const int north = data.addTeam(QStringLiteral("RV Nord"), 1,
                                   {{QStringLiteral("Anna"), QStringLiteral("Adler"), QString(), born}});
    const int south = data.addTeam(QStringLiteral("RV Süd"), 1,
                                   {{QStringLiteral("Bert"), QStringLiteral("Berg"), QString(), born}});
    TeskCompetition competition(data.db.get(), QStringLiteral("Cup"));
    competition.type = 2;
    competition.discipline = 1;
    competition.regularTime = 7;
    competition.setTeamId(1, north);
    competition.setTeamId(2, south);
    if (!competition.addMatch(1, 1, docfixture::match(1, 1, 2, QStringLiteral("3:1"))))
        return 0;
    if (matches > 1 && !competition.addMatch(1, 1, docfixture::match(2, 2, 1)))
        return 0;
    return competition.save() ? competition.ID : 0;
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
        const int cup = storeCup(data, 2);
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
        QTranslator english;
        QVERIFY(english.load(QStringLiteral("EN/Dufa.qm")));
        const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
        docfixture::CompetitionDb data;
        // As the main window switches: translators, then the database's
        // cached names, then the windows' own change events.
        auto speak = [&english, &data](bool inEnglish) {
            if (inEnglish)
                QCoreApplication::installTranslator(&english);
            else
                QCoreApplication::removeTranslator(&english);
            data.db->languageChanged();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        };

        QVERIFY(data.open(QStringLiteral("switch-%1").arg(toGerman)));
        const int cup = storeCup(data, 1);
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
            [match] { return new TeskMatchLiveEdit(nullptr, match); },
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
        QList<QStringList> before;
        for (const QPointer<QWidget>& window : qAsConst(open))
            before << windowTexts(window);
        speak(!toGerman);

        QStringList faults;
        for (int i = 0; i < builders.size(); ++i) {
            QVERIFY(open.at(i));
            std::unique_ptr<QWidget> fresh(builders.at(i)());
            fresh->setAttribute(Qt::WA_DeleteOnClose, false);
            fresh->show();
            const QStringList shown = windowTexts(open.at(i));
            const QStringList expected = windowTexts(fresh.get());
            QVERIFY(expected != before.at(i));
            if (shown != expected)
                faults << QLatin1String(fresh->metaObject()->className()) + QStringLiteral(": ")
                        + textDifference(shown, expected);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase() { delete HelpViewer::instance(); }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<EnglishTest>(argc, argv);
}

#include "test_english.moc"
