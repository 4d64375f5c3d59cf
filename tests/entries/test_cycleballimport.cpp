// The entry import from the results service against a loopback service:
// clubs with their contact persons and gyms reach a real database through
// the import engine, with the nation chosen in the options; the clubs of a
// league's teams on request; a cancelled choice, a gym without its club or
// a failed read stores nothing. Also the options dialog, the file dialog's
// choice of the service without a file, and the import flow with it.

#include "testmain.h"

#include "matchdaydb.h"
#include "dialoganswerer.h"
#include "loopbackhttpserver.h"
#include "recordingprompt.h"
#include "address/ui/nationselector.h"
#include "competition/teskdb.h"
#include "db/gemoprops.h"
#include "entries/cycleballimport.h"
#include "entries/teskimportengine.h"
#include "entries/ui/cycleballimportoptionsdialog.h"
#include "entries/ui/teskdateidialog.h"
#include "entries/ui/teskimportdialog.h"
#include "widgets/gemodbselector.h"
#include "db/ui/gemodialog.h"
#include "online/cycleballeu.h"
#include "online/cycleballimportsource.h"
#include "online/httpengine.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::RecordingPrompt;

namespace {

HttpEngine::Timing quickTiming()
{
    HttpEngine::Timing timing;
    timing.timeoutMs = 4000;
    timing.retryDelayMs = 30;
    timing.nextDelayMs = 5;
    return timing;
}

// Long enough for a loaded machine to answer from the loopback server.
const int normalWaitMs = 8000;

LoopbackAnswer json(const QByteArray& body)
{
    return LoopbackAnswer::ok(body, "application/json");
}

// Three entries, one club listed twice (with another spacing), every club
// with a gym.
const QByteArray clubsPage = R"([
    {"name":"RV Halle","contact":{"name":"Max Mustermann","email":"m@example.org","city":"Halle"},
     "gyms":[{"name":"Sporthalle Nord","street":"Weg 2","zip":"06108","city":"Halle"}]},
    {"name":"RSV Gera","contact":{"name":"Eva Ernst","phone":"0365 1"},
     "gyms":[{"name":"Halle am Park","street":"Parkweg 1","zip":"07545","city":"Gera"}]},
    {"name":"RV  Halle",
     "gyms":[{"name":"Halle Sued","street":"Suedring 3","zip":"06110","city":"Halle"}]}
])";

const QString clubsPath = QStringLiteral("/api/clubs");
const QString teamsPath = QStringLiteral("/api/leagues/bl-1/teams");

QString federationAddress()
{
    return QStringLiteral("https://de.%1/").arg(cycleballDomain);
}

// The windows' part of the client: the federation and league choices from
// a script ("" is a cancelled choice), recorded in order.
class ScriptedFrontend : public CycleballEU::Frontend
{
public:
    QString federation = federationAddress();
    QString league = QStringLiteral("bl-1");
    QStringList choices;

    void setWaiting(CycleballEU&, bool) override {}
    QString chooseFederation(CycleballEU&) override
    {
        choices << QStringLiteral("federation");
        return federation;
    }
    QString chooseLeague(CycleballEU&) override
    {
        choices << QStringLiteral("league");
        return league;
    }
};

// The options dialog's part: what it was shown and what it answers.
struct ScriptedOptions
{
    bool accept = true;
    bool moreClubs = false;
    QString nation;  // empty: the preset stays
    bool shown = false;
    CycleballImportOptions preset;

    CycleballImport::OptionsChooser chooser()
    {
        return [this](CycleballImportOptions& options) {
            shown = true;
            preset = options;
            if (!accept)
                return false;
            options.moreClubs = moreClubs;
            if (!nation.isEmpty())
                options.nation = nation;
            return true;
        };
    }
};

// The service's source with one more gym, of a club the service does not
// list.
class SourceWithStrayGym : public CycleballImportSource
{
public:
    GemoDBList<Club> clubs(QList<Gym>* gyms) override
    {
        const GemoDBList<Club> read = CycleballImportSource::clubs(gyms);
        Gym gym;
        gym.clubName = QStringLiteral("Unbekannter Verein");
        gym.venue.setName(QStringLiteral("Fremde Halle"));
        gym.venue.setStreet(QStringLiteral("Ring 1"));
        gym.venue.setCity(QStringLiteral("Irgendwo"));
        gyms->append(gym);
        return read;
    }
};

std::unique_ptr<CycleballImport::Source> serviceSource()
{
    return std::make_unique<CycleballImportSource>();
}

QMap<QString, Club> storedClubs(TeskDB* db)
{
    GemoDBList<Club> clubs;
    db->getVereine(clubs, nullptr, 0);
    QMap<QString, Club> byName;
    for (const Club& club : qAsConst(clubs))
        byName.insert(club.name, club);
    return byName;
}

// "venue -> club" of every stored venue, sorted.
QStringList storedVenues(TeskDB* db)
{
    GemoDBList<TeskLocationData> venues;
    db->getLocations(venues, nullptr);
    QStringList lines;
    for (const TeskLocationData& venue : qAsConst(venues)) {
        Club club;
        db->getVerein(club, venue.club);
        lines << venue.name + QStringLiteral(" -> ") + club.name;
    }
    lines.sort();
    return lines;
}

// Every row of every table, sorted, as text: equal dumps mean equal data.
QString dump(GemoDB* db)
{
    QStringList tables = db->tables();
    tables.sort();
    QStringList out;
    for (const QString& table : qAsConst(tables)) {
        GemoDBResult result;
        db->query(QStringLiteral("SELECT * FROM \"%1\"").arg(table), &result);
        QStringList rows;
        for (const QStringList& row : qAsConst(result.rows))
            rows << row.join(QChar(0x1f));
        rows.sort();
        out << table + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
    }
    return out.join(QStringLiteral("\n\n"));
}

// A database with one club of its own, so that "unchanged" means something.
std::unique_ptr<TeskDB> databaseWithOneClub()
{
    auto db = matchday::openFreshDb();
    if (!db)
        return db;
    Club own;
    own.setName(QStringLiteral("Schon Da"));
    own.nation = QStringLiteral("GER");
    if (db->insertVerein(own) <= 0)
        return nullptr;
    return db;
}

QPushButton* buttonWithText(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

class TestCycleballImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clubsContactsAndVenuesArrive_data();
    void clubsContactsAndVenuesArrive();
    void clubsOfTheLeaguesTeams_data();
    void clubsOfTheLeaguesTeams();
    void gymOfAnUnknownClubStopsTheImport();
    void cancelledChoiceImportsNothing_data();
    void cancelledChoiceImportsNothing();
    void failedReadStoresNothing_data();
    void failedReadStoresNothing();

    void optionsDialog_data();
    void optionsDialog();
    void fileDialogWithoutFile_data();
    void fileDialogWithoutFile();
    void importFlowRunsTheServiceImport_data();
    void importFlowRunsTheServiceImport();

private:
    QStringList requestedPaths() const;

    std::unique_ptr<LoopbackHttpServer> m_server;
    ScriptedFrontend m_frontend;
    CycleballEU::Frontend* m_previousFrontend = nullptr;
};

void TestCycleballImport::init()
{
    HttpEngine::setTiming(quickTiming());
    CycleballEU::setWaitLimitMs(normalWaitMs);
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->start());
    CycleballEU::setServiceRootForTests(m_server->url(QStringLiteral("/")));
    m_server->setAnswer(clubsPath, json(clubsPage));
    m_frontend = ScriptedFrontend();
    m_previousFrontend = CycleballEU::installFrontend(&m_frontend);
}

void TestCycleballImport::cleanup()
{
    CycleballEU::installFrontend(m_previousFrontend);
    // A request left open must not hold up the next test's.
    HttpEngine::instance()->quit();
    m_server.reset();
    CycleballEU::setServiceRootForTests(QUrl());
    CycleballEU::setWaitLimitMs(10000);
    HttpEngine::setTiming(HttpEngine::Timing());
}

QStringList TestCycleballImport::requestedPaths() const
{
    QStringList paths;
    for (const auto& request : m_server->requests())
        paths << request.path();
    return paths;
}

// Every club once, each with the nation of the options, its contact and its
// gyms; no persons, no teams, and the league is neither asked nor read.
void TestCycleballImport::clubsContactsAndVenuesArrive_data()
{
    QTest::addColumn<QString>("chosenNation");
    QTest::addColumn<QString>("storedNation");
    QTest::newRow("preset nation") << QString() << QStringLiteral("GER");
    QTest::newRow("another nation") << QStringLiteral("SUI") << QStringLiteral("SUI");
}

void TestCycleballImport::clubsContactsAndVenuesArrive()
{
    QFETCH(QString, chosenNation);
    QFETCH(QString, storedNation);
    RecordingPrompt prompt;
    auto db = matchday::openFreshDb();
    QVERIFY(db);

    ScriptedOptions options;
    options.nation = chosenNation;
    CycleballImport importer(QString(), serviceSource(), options.chooser());
    QVERIFY(options.shown);
    QCOMPARE(options.preset.nation, QStringLiteral("GER"));
    QVERIFY(!options.preset.moreClubs);

    TeskImportEngine engine;
    QVERIFY2(engine.ImportMeldung(&importer, db.get(), true), qPrintable(engine.m_message));

    const QMap<QString, Club> clubs = storedClubs(db.get());
    QCOMPARE(clubs.keys(), QStringList({ "RSV Gera", "RV Halle" }));
    for (const Club& club : clubs)
        QCOMPARE(club.nation, storedNation);
    Person max;
    max.setName(QStringLiteral("Max Mustermann"));
    QCOMPARE(clubs.value("RV Halle").contact.displayName(), max.displayName());
    QCOMPARE(clubs.value("RV Halle").contact.email, QStringLiteral("m@example.org"));
    QCOMPARE(clubs.value("RSV Gera").contact.phone, QStringLiteral("0365 1"));
    QCOMPARE(storedVenues(db.get()),
             QStringList({ "Halle Sued -> RV Halle", "Halle am Park -> RSV Gera",
                           "Sporthalle Nord -> RV Halle" }));

    GemoDBList<Athlete> persons;
    db->getPersons(persons, nullptr, 0);
    QVERIFY(persons.isEmpty());
    GemoDBList<TeskTeamData> teams;
    db->getTeams(teams, nullptr);
    QVERIFY(teams.isEmpty());
    QCOMPARE(m_frontend.choices, QStringList({ "federation" }));
    QCOMPARE(requestedPaths(), QStringList({ clubsPath }));
    QCOMPARE(prompt.seen(), QStringList());
}

// With further clubs the teams of the chosen league are read: a team of a
// club listed already (apart from case, blanks, digits and dots) adds none,
// a similar one only when the user says it is another club, an unknown one
// a club with the first club's nation; the two teams of one unknown club
// add it once.
void TestCycleballImport::clubsOfTheLeaguesTeams_data()
{
    QTest::addColumn<QString>("team");
    QTest::addColumn<int>("similarAnswer");  // -1: not asked
    QTest::addColumn<QStringList>("storedNames");

    const QStringList imported = { "Kelheim", "RSV Gera", "RV Halle" };
    QTest::newRow("other case") << QStringLiteral("rv halle 2") << -1 << imported;
    QTest::newRow("other blanks, digits and dots")
        << QStringLiteral("R.V.Halle 1910 2") << -1 << imported;
    QTest::newRow("similar, same club") << QStringLiteral("RV Hall 1") << 1 << imported;
    QTest::newRow("similar, another club")
        << QStringLiteral("RV Hall 1") << 0 << (imported + QStringList{ "RV Hall" });
    QTest::newRow("unknown club") << QStringLiteral("Zella 3") << -1
                                  << (imported + QStringList{ "Zella" });
}

void TestCycleballImport::clubsOfTheLeaguesTeams()
{
    QFETCH(QString, team);
    QFETCH(int, similarAnswer);
    QFETCH(QStringList, storedNames);
    RecordingPrompt prompt;
    if (similarAnswer == 1)
        prompt.answerYes();
    else if (similarAnswer == 0)
        prompt.answerNo();
    m_server->setAnswer(teamsPath, json("[{\"name\":\"" + team.toUtf8()
                                        + "\"},{\"name\":\"Kelheim 1\"},{\"name\":\"Kelheim 2\"}]"));
    auto db = matchday::openFreshDb();
    QVERIFY(db);

    ScriptedOptions options;
    options.moreClubs = true;
    options.nation = QStringLiteral("AUT");
    CycleballImport importer(QString(), serviceSource(), options.chooser());
    QCOMPARE(importer.options(), CycleballImport::OptionsAccepted | CycleballImport::MoreClubs);
    TeskImportEngine engine;
    QVERIFY2(engine.ImportMeldung(&importer, db.get(), true), qPrintable(engine.m_message));

    const QMap<QString, Club> clubs = storedClubs(db.get());
    storedNames.sort();
    QCOMPARE(clubs.keys(), storedNames);
    for (const Club& club : clubs)
        QCOMPARE(club.nation, QStringLiteral("AUT"));
    QCOMPARE(prompt.seen().isEmpty(), similarAnswer < 0);
    QCOMPARE(prompt.pending(), 0);
    QCOMPARE(m_frontend.choices, QStringList({ "federation", "league" }));
    QCOMPARE(requestedPaths(), QStringList({ clubsPath, teamsPath }));
    GemoDBList<TeskTeamData> teams;
    db->getTeams(teams, nullptr);
    QVERIFY(teams.isEmpty());
}

// A gym whose club is not among the clubs read stops the import with its
// own text before anything is stored.
void TestCycleballImport::gymOfAnUnknownClubStopsTheImport()
{
    RecordingPrompt prompt;
    auto db = databaseWithOneClub();
    QVERIFY(db);
    const QString before = dump(db.get());

    ScriptedOptions options;
    CycleballImport importer(QString(), std::make_unique<SourceWithStrayGym>(), options.chooser());
    TeskImportEngine engine;
    QVERIFY(!engine.ImportMeldung(&importer, db.get(), true));
    QCOMPARE(engine.m_message, QStringLiteral("Zuordnung der Sportstätte fehlgeschlagen."));
    QCOMPARE(dump(db.get()), before);
}

// A cancelled federation, options or league choice: nothing is read, the
// import finds no club and the database stays as it was.
void TestCycleballImport::cancelledChoiceImportsNothing_data()
{
    QTest::addColumn<QString>("federation");
    QTest::addColumn<bool>("acceptOptions");
    QTest::addColumn<QString>("league");
    QTest::addColumn<bool>("optionsShown");
    QTest::addColumn<QStringList>("choices");

    QTest::newRow("federation") << QString() << true << QStringLiteral("bl-1") << false
                                << QStringList({ "federation" });
    QTest::newRow("options") << federationAddress() << false << QStringLiteral("bl-1") << true
                             << QStringList({ "federation" });
    QTest::newRow("league") << federationAddress() << true << QString() << true
                            << QStringList({ "federation", "league" });
}

void TestCycleballImport::cancelledChoiceImportsNothing()
{
    QFETCH(QString, federation);
    QFETCH(bool, acceptOptions);
    QFETCH(QString, league);
    QFETCH(bool, optionsShown);
    QFETCH(QStringList, choices);
    RecordingPrompt prompt;
    m_server->setAnswer(teamsPath, json(R"([{"name":"Zella 1"}])"));
    m_frontend.federation = federation;
    m_frontend.league = league;
    auto db = databaseWithOneClub();
    QVERIFY(db);
    const QString before = dump(db.get());

    ScriptedOptions options;
    options.accept = acceptOptions;
    options.moreClubs = true;
    CycleballImport importer(QString(), serviceSource(), options.chooser());
    QCOMPARE(options.shown, optionsShown);
    QCOMPARE(importer.options(), 0);
    QCOMPARE(m_frontend.choices, choices);

    TeskImportEngine engine;
    QVERIFY(!engine.ImportMeldung(&importer, db.get(), true));
    QCOMPARE(engine.m_message, QStringLiteral("keinen Verein gefunden<br><br>"));
    QCOMPARE(dump(db.get()), before);
    QCOMPARE(requestedPaths(), QStringList());
}

// A service that is down or fails on one of the pages leaves the importer
// without data: the import finds no club (with the reason after it) and
// stores nothing, also not the clubs of a page that was read. An empty
// club list is no failure, but finds no club either.
void TestCycleballImport::failedReadStoresNothing_data()
{
    QTest::addColumn<bool>("serviceDown");
    QTest::addColumn<int>("clubsStatus");
    QTest::addColumn<QByteArray>("clubs");
    QTest::addColumn<bool>("moreClubs");
    QTest::addColumn<int>("teamsStatus");
    QTest::addColumn<bool>("reasonGiven");

    QTest::newRow("service down") << true << 200 << clubsPage << false << 200 << true;
    QTest::newRow("clubs page fails") << false << 500 << clubsPage << false << 200 << true;
    QTest::newRow("teams page fails") << false << 200 << clubsPage << true << 500 << true;
    QTest::newRow("no club") << false << 200 << QByteArray("[]") << false << 200 << false;
}

void TestCycleballImport::failedReadStoresNothing()
{
    QFETCH(bool, serviceDown);
    QFETCH(int, clubsStatus);
    QFETCH(QByteArray, clubs);
    QFETCH(bool, moreClubs);
    QFETCH(int, teamsStatus);
    QFETCH(bool, reasonGiven);
    RecordingPrompt prompt;
    LoopbackAnswer clubsAnswer = json(clubs);
    clubsAnswer.status = clubsStatus;
    m_server->setAnswer(clubsPath, clubsAnswer);
    LoopbackAnswer teamsAnswer = json(R"([{"name":"Zella 1"}])");
    teamsAnswer.status = teamsStatus;
    m_server->setAnswer(teamsPath, teamsAnswer);
    if (serviceDown)
        m_server->stop();
    auto db = databaseWithOneClub();
    QVERIFY(db);
    const QString before = dump(db.get());

    ScriptedOptions options;
    options.moreClubs = moreClubs;
    CycleballImport importer(QString(), serviceSource(), options.chooser());
    TeskImportEngine engine;
    QVERIFY(!engine.ImportMeldung(&importer, db.get(), true));
    const QString found = QStringLiteral("keinen Verein gefunden<br><br>");
    QVERIFY2(engine.m_message.startsWith(found), qPrintable(engine.m_message));
    QCOMPARE(engine.m_message.size() > found.size(), reasonGiven);
    QCOMPARE(dump(db.get()), before);
    QVERIFY(HttpEngine::instance()->isIdle());
}

// The options dialog starts from the given options; Ok hands back the
// nation shown and the check box, Cancel leaves the options alone.
void TestCycleballImport::optionsDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("expectedNation");
    QTest::addColumn<bool>("expectedMore");
    QTest::newRow("Ok") << true << QStringLiteral("SUI") << true;
    QTest::newRow("Cancel") << false << QStringLiteral("GER") << false;
}

void TestCycleballImport::optionsDialog()
{
    QFETCH(bool, accept);
    QFETCH(QString, expectedNation);
    QFETCH(bool, expectedMore);
    DialogAnswerer answerer;
    QString presetNation;
    bool presetMore = true;
    QStringList labels;
    answerer.handleNext([&](QWidget* dialog) {
        auto* nation = dialog->findChild<NationSelector*>(QStringLiteral("nation"));
        auto* more = dialog->findChild<QCheckBox*>(QStringLiteral("moreClubs"));
        QVERIFY(nation && more);
        presetNation = nation->nation();
        presetMore = more->isChecked();
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        nation->setNation(QStringLiteral("SUI"));
        more->setChecked(true);
        QPushButton* button = buttonWithText(dialog, accept ? QStringLiteral("Ok")
                                                            : QStringLiteral("Cancel"));
        QVERIFY(button);
        button->click();
    });
    CycleballImportOptions options;
    options.nation = QStringLiteral("GER");
    QCOMPARE(CycleballImportOptionsDialog::chooser(nullptr)(options), accept);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(presetNation, QStringLiteral("GER"));
    QVERIFY(!presetMore);
    QVERIFY(labels.contains(QStringLiteral("Sollen noch <b>zusätzliche Daten</b> importiert werden?")));
    QVERIFY(labels.join(QString()).contains(
        QStringLiteral("<b>%1</b>").arg(CycleballEU::displayName.toHtmlEscaped())));
    QCOMPARE(options.nation, expectedNation);
    QCOMPARE(options.moreClubs, expectedMore);
}

// The service needs no file: its choice closes the dialog with the result
// given; a CSV file that does not exist keeps it open with the warning.
void TestCycleballImport::fileDialogWithoutFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QString>("warning");

    const int service = TeskDateiDialog::ResultsService;
    QTest::newRow("service, accepted") << service << QString() << int(QDialog::Accepted) << false
                                       << QString();
    QTest::newRow("service, rejected") << service << QString() << int(QDialog::Rejected) << false
                                       << QString();
    QTest::newRow("csv, missing file") << 14 << QStringLiteral("/nowhere/missing.csv")
                                       << int(QDialog::Accepted) << true
                                       << QStringLiteral("die angegebene Datei existiert nicht");
    QTest::newRow("csv, no file") << 14 << QString() << int(QDialog::Accepted) << true
                                  << QStringLiteral("keine Datei ausgewählt");
}

void TestCycleballImport::fileDialogWithoutFile()
{
    QFETCH(int, format);
    QFETCH(QString, file);
    QFETCH(int, result);
    QFETCH(bool, staysOpen);
    QFETCH(QString, warning);
    const QByteArray service = CycleballEU::displayName.toUtf8();
    const DateiDialog::Format formats[] = {
        { "Adressdatei (CSV)", 14 },
        { "Tesk Meldung (XML)", 15 },
        { service.constData(), TeskDateiDialog::ResultsService },
        { nullptr, 0 },
    };
    bool interactive = false;
    TeskDateiDialog dialog(nullptr, true, formats, 14, &interactive);
    dialog.formatSelector()->setCurrentId(format);
    dialog.fileField()->setText(file);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    DialogAnswerer answerer;
    if (staysOpen)
        answerer.answer(QMessageBox::Ok);
    dialog.done(result);
    QCOMPARE(dialog.isVisible(), staysOpen);
    if (staysOpen) {
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.lastText().section(QLatin1Char('|'), 1), warning);
    } else {
        QCOMPARE(dialog.result(), result);
        QVERIFY(answerer.seen().isEmpty());
    }
    QCOMPARE(answerer.pending(), 0);
}

// The import flow with the service as source: no file, the program's
// options dialog, the clubs stored and the report shown. With "interactive"
// each new club and venue opens its editor and is saved there; no editor
// runs while the import holds a transaction.
void TestCycleballImport::importFlowRunsTheServiceImport_data()
{
    QTest::addColumn<bool>("interactive");
    QTest::newRow("plain") << false;
    QTest::newRow("interactive") << true;
}

void TestCycleballImport::importFlowRunsTheServiceImport()
{
    QFETCH(bool, interactive);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    GemoProps::instance()->setDB(db.get());
    DialogAnswerer answerer;
    answerer.handleNext([interactive](QWidget* w) {
        auto* dialog = qobject_cast<TeskDateiDialog*>(w);
        QVERIFY(dialog);
        dialog->formatSelector()->setCurrentId(TeskDateiDialog::ResultsService);
        dialog->fileField()->clear();
        if (interactive)
            dialog->findChild<QRadioButton*>()->setChecked(true);
        dialog->accept();
    });
    answerer.handleNext([](QWidget* dialog) {
        QVERIFY(qobject_cast<CycleballImportOptionsDialog*>(dialog));
        dialog->findChild<NationSelector*>(QStringLiteral("nation"))
            ->setNation(QStringLiteral("SUI"));
        QPushButton* ok = buttonWithText(dialog, QStringLiteral("Ok"));
        QVERIFY(ok);
        ok->click();
    });
    QStringList editors;
    for (int i = 0; interactive && i < 2 + 3; ++i) {
        answerer.handleNext([&editors](QWidget* w) {
            auto* editor = qobject_cast<GemoDialog*>(w);
            QVERIFY(editor);
            editors << QString::fromLatin1(editor->metaObject()->className());
            QVERIFY(editor->save());
            editor->close();
        });
    }
    answerer.answer(QMessageBox::Ok);  // the report

    TeskImportDialog flow(false);
    const bool imported = flow.import(db.get(), true);
    GemoProps::instance()->setDB(nullptr);
    QVERIFY2(imported, qPrintable(flow.m_message));
    QTRY_COMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.lastText().contains(QStringLiteral("<b>2 neue</b> Vereine")));
    QVERIFY(!answerer.lastText().contains(QStringLiteral("noch nicht verfügbar")));
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.insideTransaction().isEmpty());
    if (interactive)
        QCOMPARE(editors, QStringList({ "VereinEdit", "VereinEdit", "TeskLocationEdit", "TeskLocationEdit",
                                        "TeskLocationEdit" }));
    const QMap<QString, Club> clubs = storedClubs(db.get());
    QCOMPARE(clubs.keys(), QStringList({ "RSV Gera", "RV Halle" }));
    QCOMPARE(clubs.value("RV Halle").nation, QStringLiteral("SUI"));
    QCOMPARE(storedVenues(db.get()),
             QStringList({ "Halle Sued -> RV Halle", "Halle am Park -> RSV Gera",
                           "Sporthalle Nord -> RV Halle" }));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestCycleballImport>(argc, argv);
}

#include "test_cycleballimport.moc"
