// A close of the main window while a work shows its progress: the close is
// taken as the work's Cancel (a work too far on to stop goes to its end),
// the work's own word (what was cancelled and what is kept) is shown while
// the main window is still open, and the window closes only afterwards.
// One row for each such work, started from the window the user starts it
// in; Quit's keys, pressed where the keyboard is, are that close as well.

#include "appdbfixture.h"
#include "changedelsewhere.h"
#include "closingprompt.h"
#include "dbtesthelpers.h"
#include "helddecoding.h"
#include "menuids.h"
#include "programfolder.h"
#include "testpaths.h"
#include "testmain.h"

#include "address/ui/vereinselector.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskteamlisting.h"
#include "app/teskapplication.h"
#include "app/teskclubdatawindow.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/filevetting.h"
#include "db/gemoprops.h"
#include "db/transactionguard.h"
#include "db/ui/batchtaking.h"
#include "documents/ui/doccreator.h"
#include "documents/ui/teskprintdialog.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "widgets/helpviewer.h"

#include <QButtonGroup>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

using testsupport::DialogAnswerer;

namespace test_closeduringwork {

enum class Work {
    ExportOverOlder,
    ExportToNew,
    DeleteOfMany,
    BatchOfMany,
    DatabaseCheck,
    Upgrade,
    CopyOverStandard,
    CompetitionLogos,
    DocumentPictures,
    DocumentPicturesOverOlder
};

// What a club's administration holds: the entering club with its contact,
// its players and two teams.
struct ClubData
{
    int club = 0;
    QList<int> teams;
};

ClubData fillClubData(TeskDB* db)
{
    ClubData data;
    Club club;
    club.setName(QStringLiteral("RV Nord"));
    club.nation = QStringLiteral("GER");
    club.federation = QStringLiteral("BRV");
    club.contact.setFirstName(QStringLiteral("Otto"));
    club.contact.setLastName(QStringLiteral("Obmann"));
    club.contact.email = QStringLiteral("otto@rv-nord.de");
    club.contact.city = QStringLiteral("Nordstadt");
    data.club = db->insertVerein(club);
    QList<int> players;
    for (const char* name : {"Anna", "Bert", "Carl", "Dora", "Emil", "Frida"}) {
        Athlete athlete;
        athlete.setFirstName(QString::fromLatin1(name));
        athlete.setLastName(QStringLiteral("Adler"));
        athlete.clubId = data.club;
        athlete.birthDate = QDate(1990, 4, 1);
        athlete.gender = 1;
        athlete.setNation(QStringLiteral("GER"));
        players << db->insertAthlete(athlete);
    }
    for (int i = 0; i < 3; ++i) {
        TeskTeamData team;
        team.setName(QStringLiteral("Nord %1").arg(i + 1));
        team.discipline = 1;
        team.ageClass = 6;
        team.teamClass = QStringLiteral("Verbandsliga");
        team.regulars = players.mid(2 * i, 2);
        data.teams << db->insertTeam(team);
    }
    return data;
}

int storedTeams(TeskDB* db)
{
    GemoDBList<TeskTeamData> teams;
    return db->getTeams(teams, nullptr) ? teams.size() : -1;
}

// A database file of 25,000 persons (some 4 MB), changed since the program
// closed it: its open checks it in full, in many steps, and its copy takes
// several.
QString largeFileFromElsewhere(const QString& path)
{
    QFile::remove(path);
    {
        TeskDB made;
        if (!made.open(path, false))
            return QString();
    }
    {
        GemoDB raw;
        if (!raw.open(path, false)
            || !raw.exec(QStringLiteral("INSERT INTO sportler (ID, Vorname) WITH RECURSIVE n(i) AS (SELECT 1 "
                                        "UNION ALL SELECT i + 1 FROM n WHERE i < 25000) "
                                        "SELECT i, printf('%.200d', i) FROM n;")))
            return QString();
    }
    return testsupport::markChangedElsewhere(path) ? path : QString();
}

// A league of a team for each picture given, each of a club whose logo it
// is (none for an empty one), shown with the clubs' logos; stored.
TeskCompetition leagueWithLogos(TeskDB* db, const QList<QByteArray>& logos)
{
    TeskCompetition competition(db, QStringLiteral("Bezirksliga"));
    competition.type = 1;
    competition.state = 2;
    competition.logoType = TeskCompetitionSettings::ClubLogo;
    for (int slot = 1; slot <= logos.size(); ++slot) {
        Club club;
        club.setName(QStringLiteral("RV %1").arg(slot));
        club.logo = logos.at(slot - 1);
        const int clubId = db->insertVerein(club);
        TeskTeamData team = appdb::makeTeam(
            QStringLiteral("Team %1").arg(slot), 1,
            {appdb::addAthlete(*db, QStringLiteral("Anna"), QStringLiteral("Team%1-A").arg(slot), clubId),
             appdb::addAthlete(*db, QStringLiteral("Berta"), QStringLiteral("Team%1-B").arg(slot), clubId)});
        competition.setTeamId(slot, db->insertTeam(team));
    }
    int number = 1;
    for (int a = 1; a <= logos.size(); ++a) {
        for (int b = a + 1; b <= logos.size(); ++b) {
            TeskMatch match(&competition, number++);
            match.m_team1 = -a;
            match.m_team2 = -b;
            competition.addMatch(1, 1, match);
        }
    }
    competition.save();
    return competition;
}

} // namespace test_closeduringwork

using test_closeduringwork::Work;
Q_DECLARE_METATYPE(Work)

class CloseDuringWorkTest : public QObject
{
    Q_OBJECT

private:
    DialogAnswerer m_answerer;
    std::unique_ptr<TeskApplication> m_window;

    static QString file(const QString& name)
    {
        return testsupport::homePath() + QStringLiteral("/files/") + name;
    }

    // Opens the club-data hub of the main window, whose administration
    // opens by itself and runs modally in the hub's document area, and runs
    // work inside it. Once the main window has closed, the administration
    // is closed too, as the program's end would take it.
    void inClubAdministration(const std::function<void(TeskClubDataAdmin*)>& work)
    {
        TeskApplication* window = m_window.get();
        QPointer<TeskClubDataAdmin> admin;
        bool worked = false;
        QTimer hands;
        hands.setInterval(10);
        connect(&hands, &QTimer::timeout, window, [&] {
            if (worked) {
                if (!window->isVisible() && admin)
                    admin->reject();
                return;
            }
            auto* hub = qobject_cast<TeskClubDataWindow*>(window->centralWidget());
            if (!hub || hub->documentArea()->subWindowList().isEmpty())
                return;
            admin = qobject_cast<TeskClubDataAdmin*>(hub->documentArea()->subWindowList().first()->widget());
            if (!admin)
                return;
            worked = true;
            work(admin);
        });
        hands.start();
        window->setMainWindow(1);
        QTRY_VERIFY(worked && !admin);
    }

    // Runs start as the program's main loop runs a click of the user:
    // inside an event loop, so that the boxes of the work run in loops of
    // their own above it.
    static void fromTheEventLoop(const std::function<void()>& start)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            start();
            loop.quit();
        });
        loop.exec();
    }

    void exportTheEntry(bool older);
    void deleteTeams();
    void takeManyTeams();
    void openFromTheMenu(Work work);
    void openCompetitionWithLogos();
    void makeDocumentWithPictures(bool older);

private slots:
    void initTestCase()
    {
        // The main window needs the language files and a chosen language;
        // its names fix where the settings and the database live.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(testsupport::copyFolder(testsupport::programDir() + QStringLiteral("/DE"), QStringLiteral("DE")));
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
        QVERIFY(QDir().mkpath(file(QString())));
        // Nothing written is opened by the desktop.
        DocCreator::setFileOpener([](const QString&) {});
    }

    void init()
    {
        // Each row begins with a new standard database.
        dbtest::setAlternative(QString());
        QFile::remove(dbtest::standardFile());
        m_answerer.clearSeen();
    }

    void cleanup()
    {
        m_answerer.clearPending();
        m_window.reset();
        if (HelpViewer::instance())
            HelpViewer::instance()->hide();
        QSettings().remove(QStringLiteral("ALTERNATIVE_DB"));
    }

    void closeTellsTheWorksEndFirst_data();
    void closeTellsTheWorksEndFirst();
};

void CloseDuringWorkTest::closeTellsTheWorksEndFirst_data()
{
    QTest::addColumn<Work>("work");
    QTest::addColumn<testsupport::CloseHand>("hand");
    // The title of the progress during which the main window is closed.
    QTest::addColumn<QString>("progress");
    // The work's word (a part of it); empty for a work that says nothing.
    QTest::addColumn<QString>("told");
    const testsupport::CloseHand close = testsupport::CloseHand::CloseRequest;
    const testsupport::CloseHand quit = testsupport::CloseHand::QuitKeys;
    QTest::newRow("entry export over an older file")
        << Work::ExportOverOlder << close << "Export"
        << "Der Export wurde abgebrochen. Die Datei „entry.xml“ wurde nicht geschrieben, die ältere Datei dieses "
           "Namens bleibt, wie sie war.";
    QTest::newRow("entry export to a new file")
        << Work::ExportToNew << close << "Export"
        << "Der Export wurde abgebrochen. Die Datei „entry.xml“ wurde nicht angelegt.";
    QTest::newRow("delete of many teams")
        << Work::DeleteOfMany << close << "" << "Das Löschen wurde abgebrochen. Es wurde nichts gelöscht.";
    QTest::newRow("windows taking a batch of many teams")
        << Work::BatchOfMany << close << "Geöffnete Fenster" << "";
    QTest::newRow("database check on opening")
        << Work::DatabaseCheck << close << "Datenbank prüfen"
        << "<br>Das Öffnen der Datenbank wurde abgebrochen.<br>Die bisherige Datenbank bleibt geöffnet: ";
    QTest::newRow("upgrade of an early version's file on opening")
        << Work::Upgrade << close << "Datenbank aktualisieren"
        << "<br>Die Aktualisierung der Datei für diese Version des Programms wurde abgebrochen; die Datei ist "
           "unverändert.<br>Die bisherige Datenbank bleibt geöffnet: ";
    QTest::newRow("copy over the standard database")
        << Work::CopyOverStandard << close << "Standard Datenbank ersetzen"
        << "Das Ersetzen der <b>Standard Datenbank</b> wurde abgebrochen.<br>Die bisherigen Daten bleiben "
           "unverändert.";
    QTest::newRow("teams' logos of a competition window")
        << Work::CompetitionLogos << close << "Logos der Mannschaften"
        << "Das Lesen der Logos wurde abgebrochen. Die Mannschaften werden ohne ihre Logos gezeigt.";
    QTest::newRow("a document's pictures")
        << Work::DocumentPictures << close << "Dokument erstellen"
        << "Das Erstellen des Dokuments wurde abgebrochen. Die Datei „overview.pdf“ wurde nicht angelegt.";
    QTest::newRow("a document's pictures over an older file")
        << Work::DocumentPicturesOverOlder << close << "Dokument erstellen"
        << "Das Erstellen des Dokuments wurde abgebrochen. Die Datei „overview.pdf“ wurde nicht geschrieben, die "
           "ältere Datei dieses Namens bleibt, wie sie war.";
    // Quit's keys, pressed where the keyboard is: during a work of the main
    // window itself and during one of a sub-window of its document area.
    QTest::newRow("database check on opening, Quit's keys")
        << Work::DatabaseCheck << quit << "Datenbank prüfen"
        << "<br>Das Öffnen der Datenbank wurde abgebrochen.<br>Die bisherige Datenbank bleibt geöffnet: ";
    QTest::newRow("delete of many teams, Quit's keys")
        << Work::DeleteOfMany << quit << ""
        << "Das Löschen wurde abgebrochen. Es wurde nichts gelöscht.";
}

void CloseDuringWorkTest::closeTellsTheWorksEndFirst()
{
    QFETCH(Work, work);
    QFETCH(testsupport::CloseHand, hand);
    QFETCH(QString, progress);
    QFETCH(QString, told);
    m_window = std::make_unique<TeskApplication>();
    if (HelpViewer::instance())
        HelpViewer::instance()->hide();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->database()->fileName(), dbtest::standardFile());
    // Another window of the program: closed with the program.
    QWidget sentinel;
    sentinel.show();
    // Quit's keys as the desktops' key scheme gives them to the program's
    // Quit.
    QAction* quit = testsupport::actionWithId(m_window->fileMenu(), MenuText::QuitId);
    QVERIFY(quit);
    quit->setShortcut(testsupport::quitKeys());
    testsupport::ClosingPrompt prompt;
    prompt.closeDuring(m_window.get(), progress, hand);
    switch (work) {
    case Work::ExportOverOlder: exportTheEntry(true); break;
    case Work::ExportToNew: exportTheEntry(false); break;
    case Work::DeleteOfMany: deleteTeams(); break;
    case Work::BatchOfMany: takeManyTeams(); break;
    case Work::DatabaseCheck:
    case Work::Upgrade:
    case Work::CopyOverStandard: openFromTheMenu(work); break;
    case Work::CompetitionLogos: openCompetitionWithLogos(); break;
    case Work::DocumentPictures: makeDocumentWithPictures(false); break;
    case Work::DocumentPicturesOverOlder: makeDocumentWithPictures(true); break;
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(prompt.closeAsked(), qPrintable(prompt.progressSeen().join(QLatin1Char('\n'))));
    // The work's word, however late it came, came while the main window was
    // still open.
    const auto toldAt = [&prompt, &told] {
        for (int i = 0; i < prompt.told().size(); ++i) {
            if (prompt.told().at(i).contains(told))
                return i;
        }
        return -1;
    };
    if (!told.isEmpty()) {
        QTRY_VERIFY2(toldAt() >= 0, qPrintable(prompt.told().join(QLatin1Char('\n'))));
        QVERIFY2(prompt.toldWhileShown().at(toldAt()), "told after the main window closed");
    }
    // Then the close is followed, and the program closes every window.
    QTRY_VERIFY(!m_window->isVisible());
    QTRY_VERIFY(!sentinel.isVisible());
    QCOMPARE(m_answerer.pending(), 0);
    QVERIFY2(m_answerer.unanswered().isEmpty(), qPrintable(m_answerer.unanswered().join(QLatin1Char('\n'))));
    if (told.isEmpty())
        QVERIFY2(prompt.told().isEmpty(), qPrintable(prompt.told().join(QLatin1Char('\n'))));
}

void CloseDuringWorkTest::exportTheEntry(bool older)
{
    TeskDB* db = m_window->database();
    const test_closeduringwork::ClubData data = test_closeduringwork::fillClubData(db);
    QVERIFY(data.club > 0 && !data.teams.contains(0));
    const QString path = file(QStringLiteral("entry.xml"));
    QFile::remove(path);
    const QByteArray before("<older/>\n");
    if (older) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(before), qint64(before.size()));
    }
    const QStringList folderBefore = QDir(file(QString())).entryList(QDir::Files | QDir::Hidden);
    inClubAdministration([&](TeskClubDataAdmin* admin) {
        // Meldung: the entering club, every team ticked, a league's entry.
        admin->entryClubSelector()->setVerein(data.club);
        admin->meldeVereinSelected(data.club);
        for (int team : data.teams)
            admin->teamListing()->findItem(team)->setCheckState(0, Qt::Checked);
        admin->entryTypeGroup()->button(TeskClubDataAdmin::LeagueSeason)->click();
        m_answerer.handleNext(dbtest::chooseFile(path));
        if (older)
            m_answerer.answer(QMessageBox::Yes); // replace the file
        m_answerer.answer(QMessageBox::Ok);      // the export's word
        admin->exportSelected();
    });
    QCOMPARE(QDir(file(QString())).entryList(QDir::Files | QDir::Hidden), folderBefore);
    if (older)
        QCOMPARE(dbtest::fileBytes(path), before);
}

void CloseDuringWorkTest::deleteTeams()
{
    TeskDB* db = m_window->database();
    const test_closeduringwork::ClubData data = test_closeduringwork::fillClubData(db);
    QVERIFY(data.club > 0 && !data.teams.contains(0));
    inClubAdministration([&](TeskClubDataAdmin* admin) {
        admin->tabWidget()->setCurrentWidget(admin->teamListing());
        for (int team : data.teams)
            admin->teamListing()->findItem(team)->setCheckState(0, Qt::Checked);
        m_answerer.answer(QMessageBox::Yes); // delete them?
        m_answerer.answer(QMessageBox::Ok);  // the delete's word
        admin->delSelected();
        QCOMPARE(admin->teamListing()->treeWidget()->topLevelItemCount(), data.teams.size());
    });
    QCOMPARE(test_closeduringwork::storedTeams(db), data.teams.size());
}

void CloseDuringWorkTest::takeManyTeams()
{
    TeskDB* db = m_window->database();
    const test_closeduringwork::ClubData data = test_closeduringwork::fillClubData(db);
    QVERIFY(data.club > 0);
    int shown = -1;
    inClubAdministration([&](TeskClubDataAdmin* admin) {
        // A batch of as many teams as the windows take with their progress,
        // stored together (as an import stores them).
        TeskTeamData team;
        team.discipline = 1;
        team.ageClass = 6;
        TransactionGuard guard(db);
        for (int i = 0; i < BatchTaking::recordsWithProgress; ++i) {
            team.setName(QStringLiteral("Team %1").arg(i));
            team.id = 0;
            QVERIFY(db->insertTeam(team) > 0);
        }
        QVERIFY(guard.commit());
        shown = admin->teamListing()->treeWidget()->topLevelItemCount();
        // The close waits for the windows to have taken the batch.
        QVERIFY(m_window->isVisible());
    });
    // Every team reached the listing before the window closed.
    QCOMPARE(shown, BatchTaking::recordsWithProgress + data.teams.size());
    QCOMPARE(test_closeduringwork::storedTeams(db), shown);
}

void CloseDuringWorkTest::openFromTheMenu(Work work)
{
    TeskDB* db = m_window->database();
    const QString standard = dbtest::standardFile();
    QString path;
    if (work == Work::Upgrade) {
        path = file(QStringLiteral("early.ldb"));
        QFile::remove(path);
        // Persons far apart by their IDs: the upgrade marks them in steps.
        QVERIFY(appdb::rawExec(path, appdb::earlyApplicationFile()
            + QStringLiteral("INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (0, 1, 'Anna', 'Adler'); "
                             "INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (0, 90000, 'Bert', 'Berg');")));
        // The program's own: no check before the upgrade.
        FileVetting::recordOwnCopy(path);
    } else {
        path = test_closeduringwork::largeFileFromElsewhere(file(QStringLiteral("elsewhere.ldb")));
        QVERIFY(!path.isEmpty());
    }
    const QByteArray chosenBefore = dbtest::fileBytes(path);
    m_answerer.handleNext(dbtest::chooseFile(path));
    if (work == Work::Upgrade) {
        m_answerer.answerWithText(QStringLiteral("alternativ"));
        m_answerer.answer(QMessageBox::Ok); // the alternative database's notice
    } else if (work == Work::CopyOverStandard) {
        m_answerer.answerWithText(QStringLiteral("Standard"));
    }
    m_answerer.answer(QMessageBox::Ok); // the word
    QAction* open = testsupport::actionWithId(m_window->fileMenu(), TeskApplication::OpenId);
    QVERIFY(open);
    fromTheEventLoop([open] { open->trigger(); });
    // The standard database stays open and unchanged, the chosen file too.
    QVERIFY(db->isOpen());
    QCOMPARE(db->fileName(), standard);
    QCOMPARE(db->count("sportler"), 0);
    QVERIFY(dbtest::alternative().isEmpty());
    QVERIFY(dbtest::fileBytes(path) == chosenBefore);
}

void CloseDuringWorkTest::openCompetitionWithLogos()
{
    testsupport::HeldDecoding held;
    TeskDB* db = m_window->database();
    const TeskCompetition competition =
        test_closeduringwork::leagueWithLogos(db, {held.picture(1), held.picture(2), held.picture(3)});
    QVERIFY(competition.ID > 0);
    // Later readings of the logos (the windows' other tables) run to their
    // end once the decoding goes on.
    m_answerer.handleNext([&held](QWidget* w) {
        held.release();
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        box->button(QMessageBox::Ok)->click();
    });
    fromTheEventLoop([db, &competition] {
        auto* editor = new TeskCompetitionEdit(db, competition);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
    });
    QTRY_COMPARE(m_answerer.pending(), 0);
}

void CloseDuringWorkTest::makeDocumentWithPictures(bool older)
{
    testsupport::HeldDecoding held;
    TeskDB* db = m_window->database();
    const TeskCompetition competition = test_closeduringwork::leagueWithLogos(db, {QByteArray(), QByteArray()});
    QVERIFY(competition.ID > 0);
    // The page header with two logos of the settings.
    QVERIFY(GemoProps::instance()->setInt("HEADER_LAYOUT", 0));
    QVERIFY(GemoProps::instance()->setInt("HEADER_CONTENT", 7));
    for (int n : {0, 1})
        QVERIFY(GemoProps::instance()->set(QByteArray("HEADER_LOGO_" + QByteArray::number(n)).constData(),
                                           held.picture(n).toBase64().constData()));
    const QString path = file(QStringLiteral("overview.pdf"));
    QFile::remove(path);
    const QByteArray before("%PDF older\n");
    if (older) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(before), qint64(before.size()));
    }
    auto* dialog = new TeskPrintDialog(nullptr, db, competition);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->choiceButtons()->button(0)->click();
    m_answerer.handleNext(dbtest::chooseFile(path));
    if (older)
        m_answerer.answer(QMessageBox::Yes); // replace the file
    m_answerer.answer(QMessageBox::Ok); // the document's word
    fromTheEventLoop([dialog] { dialog->pdfButton()->click(); });
    if (older)
        QCOMPARE(dbtest::fileBytes(path), before);
    else
        QVERIFY(!QFile::exists(path));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<CloseDuringWorkTest>(argc, argv);
}

#include "test_closeduringwork.moc"
