// A season prepared and played through the program's own windows, starting
// from an empty database: the club-data administration takes a club, its
// athletes, teams of two and a venue of the club; the game-system
// administration imports the shipped preliminary-and-final definition as a
// template; the competition administration builds a competition from that
// template, the competition editor gets the new teams and the venue for
// every group, and the competition is run to "finished". The file then names
// exactly the teams and the venue made in the windows.
//
// The steps share one database file and run in order; each is a test
// function of its own so that the time limit applies per step.

#include "competitionwindows.h"
#include "dialoganswerer.h"
#include "testmain.h"

#include "address/ui/nationselector.h"
#include "address/ui/sportleredit.h"
#include "address/ui/sportlerlisting.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinlisting.h"
#include "address/ui/vereinselector.h"
#include "address/ui/vereinview.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionadmindialognew.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "admin/ui/tesklocationedit.h"
#include "admin/ui/tesklocationlisting.h"
#include "admin/ui/teskteamedit.h"
#include "admin/ui/teskteamlisting.h"
#include "app/applicationwindow.h"
#include "widgets/gemobasetext.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/persontable.h"
#include "matchday/ui/athleteselectiontable.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>
#include "testpaths.h"

using testsupport::DialogAnswerer;

namespace test_masterdatatocompetition {

// Looked up in testsupport::templateDir(). After import, its header name must equal templateName,
// which is the same text without the extension.
const char definitionFile[] = "Vorrunde 2x3 mit Finale.tesk";
const char templateName[] = "Vorrunde 2x3 mit Finale";
// Cycle polo: teams of two.
constexpr int discipline = 2;
// Checked against the team editor's active player rows and used to slice personIds into
// consecutive pairs.
constexpr int playersPerTeam = 2;

// The club-data administration's tabs.
enum ClubDataTab { TeamTab = 0, PersonTab = 1, ClubTab = 2, VenueTab = 3 };

const QString clubName = QStringLiteral("RSV Talheim");
const QString venueName = QStringLiteral("Sporthalle am Lindenplatz");
// Six teams of two need twelve athletes, which is why firstNames and lastNames each have twelve
// entries; teamsThroughClubData checks that count.
const QStringList teamNames { QStringLiteral("Talheim 1"),     QStringLiteral("Talheim 2"),
                              QStringLiteral("Talheim Jugend"), QStringLiteral("Talheim Senioren"),
                              QStringLiteral("Talheim Damen"),  QStringLiteral("Talheim Mixed") };
// firstNames.at(i) and lastNames.at(i) together make person i; teams take these persons in pairs
// in that order.
const QStringList firstNames { QStringLiteral("Anton"),  QStringLiteral("Berta"),  QStringLiteral("Carl"),
                               QStringLiteral("Doris"),  QStringLiteral("Emil"),   QStringLiteral("Frieda"),
                               QStringLiteral("Gustav"), QStringLiteral("Hanna"),  QStringLiteral("Ignaz"),
                               QStringLiteral("Jutta"),  QStringLiteral("Konrad"), QStringLiteral("Lotte") };
const QStringList lastNames { QStringLiteral("Amsel"),   QStringLiteral("Buchfink"), QStringLiteral("Dohle"),
                              QStringLiteral("Elster"),  QStringLiteral("Fasan"),    QStringLiteral("Gimpel"),
                              QStringLiteral("Habicht"), QStringLiteral("Ibis"),     QStringLiteral("Kauz"),
                              QStringLiteral("Lerche"),  QStringLiteral("Meise"),    QStringLiteral("Pirol") };

// The one shown window of that class (editors are free-standing windows).
template <class T>
T* shownWindow()
{
    // Scans every top-level widget and returns the first visible one of type T, or null when none
    // is shown yet. This lets QTRY_VERIFY in openNew retry until the editor appears.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget)) {
            if (window->isVisible())
                return window;
        }
    }
    return nullptr;
}

// Returns the position of the entry with this id in the selector's entry list, or -1 if there is
// none; choose fails the test on -1.
int entryIndex(const GemoDBSelector* selector, int id)
{
    const QList<GemoDBString>& entries = selector->entryList();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).id == id)
            return i;
    }
    return -1;
}

// Same search, by the entry's text. chooseVenue uses it to tell selectors apart by what they
// offer.
int entryIndex(const GemoDBSelector* selector, const QString& text)
{
    const QList<GemoDBString>& entries = selector->entryList();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).text == text)
            return i;
    }
    return -1;
}

// Chooses an entry in a selector's box, as a click in its list does.
void choose(GemoDBSelector* selector, int index)
{
    // On a negative index, QVERIFY returns before the box is touched, and the caller sees the
    // failure through QTest::currentTestFailed.
    QVERIFY(index >= 0);
    selector->comboBox()->setCurrentIndex(index);
}

} // namespace test_masterdatatocompetition

class TestMasterDataToCompetition : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    std::unique_ptr<DialogAnswerer> answerer;
    // Built on db and answerer, so cleanupTestCase resets it before either of them.
    std::unique_ptr<competitionwindows::Steps> steps;
    // Filled by earlier steps and checked by later ones. The private slots run in declaration
    // order and share this state.
    int clubId = 0;
    int venueId = 0;
    // Athlete ids in firstNames order; team i gets entries 2i and 2i+1.
    QList<int> personIds;
    // discipline and names are set in initTestCase; ageClass and ids are set in
    // teamsThroughClubData. ids follow teamNames order, one per slot.
    competitionwindows::TeamSet teams;
    int templateId = 0;
    int competitionId = 0;

    // "Neu" on a tab of the club-data administration; the editor it opens.
    template <class Editor>
    void openNew(TeskClubDataAdmin& admin, int tab, Editor*& editor);
    // Save and close of an editor without any question on the way.
    void saveAndClose(QDialog* editor);
    void pickPlayers(TeskTeamEdit* editor, const QList<int>& players);
    void chooseVenue(TeskMatchGroupEdit* group);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clubPersonsAndVenueThroughClubData();
    void teamsThroughClubData();
    void templateImportedFromDefinitionFile();
    void competitionFromTemplateWithNewTeamsAndVenue();
    void competitionRunToFinished();
};

// Opens the one database file every step uses. Removing the file first makes each run start from
// an empty database.
void TestMasterDataToCompetition::initTestCase()
{
    db = std::make_unique<TeskDB>();
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("masterdatatocompetition.ldb"));
    QFile::remove(path);
    QVERIFY(db->open(path, false));
    answerer = std::make_unique<DialogAnswerer>();
    // The modal competition editor stays with its handler while the teams
    // and venues are chosen.
    answerer->setHandlerGrace(60000);
    steps = std::make_unique<competitionwindows::Steps>(db.get(), answerer.get());
    teams.discipline = test_masterdatatocompetition::discipline;
    teams.names = test_masterdatatocompetition::teamNames;
}

void TestMasterDataToCompetition::cleanupTestCase()
{
    steps.reset();
    answerer.reset();
    db.reset();
}

// Switches to the tab, clicks the window's button whose text is ApplicationWindow::menuText(1),
// and waits until a visible window of type Editor exists. editor is set to null first, so after a
// failed wait the caller sees null along with the failure.
template <class Editor>
void TestMasterDataToCompetition::openNew(TeskClubDataAdmin& admin, int tab, Editor*& editor)
{
    editor = nullptr;
    admin.tabWidget()->setCurrentIndex(tab);
    QPushButton* add = competitionwindows::buttonWithText(&admin, ApplicationWindow::menuText(1));
    QVERIFY(add);
    add->click();
    QTRY_VERIFY((editor = test_masterdatatocompetition::shownWindow<Editor>()));
}

// Neither save nor close may raise a dialog: the recorded texts must equal those from before. The
// QPointer becomes null once the editor is destroyed, so the wait after close requires the editor
// to delete itself.
void TestMasterDataToCompetition::saveAndClose(QDialog* editor)
{
    QPointer<QDialog> window(editor);
    const QStringList before = answerer->seen();
    QPushButton* save
        = competitionwindows::buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
    QPushButton* close
        = competitionwindows::buttonWithText(editor, GemoBaseText::text(GemoBaseText::Close));
    QVERIFY(save && close);
    save->click();
    // The failure message lists every recorded text, so an unexpected question shows in the
    // output.
    QVERIFY2(answerer->seen() == before, qPrintable(answerer->seen().join(QLatin1Char('\n'))));
    // Saved: closing asks nothing and the editor goes.
    close->click();
    QTRY_VERIFY(window.isNull());
    QVERIFY2(answerer->seen() == before, qPrintable(answerer->seen().join(QLatin1Char('\n'))));
}

// The players are chosen by name in the regular players' rows.
void TestMasterDataToCompetition::pickPlayers(TeskTeamEdit* editor, const QList<int>& players)
{
    // Each player is typed by display name into column 1 of its row. The loop waits until the row
    // holds the athlete's id and no picker is open before moving on. The final check needs the
    // team's regulars in the same order as players.
    AthleteSelectionTable* table = editor->regularsTable();
    QCOMPARE(table->activeRowCount(), test_masterdatatocompetition::playersPerTeam);
    for (int row = 0; row < players.size(); ++row) {
        Athlete athlete;
        QVERIFY(db->getAthlete(athlete, players.at(row)));
        competitionwindows::pickInCell(table, row, 1, athlete.displayName());
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(table->value(row), players.at(row));
        QTRY_VERIFY(!competitionwindows::openPicker(table));
    }
    QCOMPARE(editor->team().regulars, players);
}

// The group's options: the organising club, then its venue.
void TestMasterDataToCompetition::chooseVenue(TeskMatchGroupEdit* group)
{
    // The club selector is recognised as one offering clubName at a position above 0. If several
    // selectors match, the last one found is taken.
    GemoDBSelector* clubs = nullptr;
    for (GemoDBSelector* selector : group->findChildren<GemoDBSelector*>()) {
        if (test_masterdatatocompetition::entryIndex(selector,
                                                     test_masterdatatocompetition::clubName)
            > 0)
            clubs = selector;
    }
    QVERIFY(clubs);
    // The selector's parent holds the group's options. That parent's own parent must have exactly
    // one direct toggle, which unfolds the options when clicked while unchecked.
    QWidget* options = clubs->parentWidget();
    const QList<DetailToggleButton*> toggles =
        options->parentWidget()->findChildren<DetailToggleButton*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(toggles.size(), 1);
    if (!toggles.first()->isChecked())
        toggles.first()->click();
    // The club selector becomes visible only once the options are unfolded.
    QTRY_VERIFY(clubs->isVisible());
    test_masterdatatocompetition::choose(clubs,
                                         test_masterdatatocompetition::entryIndex(clubs, clubId));
    // The venue selector sits among the same options. It is not the club selector and offers
    // venueName at a position above 0; the venue is then chosen by id.
    GemoDBSelector* venues = nullptr;
    for (GemoDBSelector* selector : options->findChildren<GemoDBSelector*>()) {
        if (selector != clubs
            && test_masterdatatocompetition::entryIndex(selector,
                                                        test_masterdatatocompetition::venueName)
                > 0)
            venues = selector;
    }
    QVERIFY2(venues, "the club's venue is not offered");
    test_masterdatatocompetition::choose(venues,
                                         test_masterdatatocompetition::entryIndex(venues, venueId));
    // Choosing the venue must write its id into the group's location at once.
    QCOMPARE(group->group().location, venueId);
}

// A club, twelve athletes of it and a venue, each typed into its editor
// opened with "Neu" and saved there.
void TestMasterDataToCompetition::clubPersonsAndVenueThroughClubData()
{
    // The window is local to this step; what it saves stays in the shared database for later
    // steps.
    TeskClubDataAdmin admin(nullptr, db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));

    {
        VereinEdit* editor = nullptr;
        openNew(admin, test_masterdatatocompetition::ClubTab, editor);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(editor->vereinView()->nameEdit(), test_masterdatatocompetition::clubName);
        NationSelector* nation = editor->vereinView()->nationSelector();
        // The nation is set by the index of the entry whose text is "GER", which the stored club
        // must then carry.
        const int german = nation->findText(QStringLiteral("GER"));
        QVERIFY(german >= 0);
        nation->setCurrentIndex(german);
        saveAndClose(editor);
        if (QTest::currentTestFailed())
            return;
    }
    GemoDBList<Club> clubs;
    // The database started empty, so exactly one club must be stored; its id is kept for the later
    // steps.
    QVERIFY(db->getVereine(clubs, nullptr, 0));
    QCOMPARE(clubs.size(), 1);
    clubId = clubs.first().id;
    QCOMPARE(clubs.first().name, test_masterdatatocompetition::clubName);
    QCOMPARE(clubs.first().nation, QStringLiteral("GER"));
    auto* clubListing = qobject_cast<VereinListing*>(
        admin.tabWidget()->widget(test_masterdatatocompetition::ClubTab));
    QVERIFY(clubListing);
    QTRY_VERIFY(clubListing->findItem(clubId));

    // The persons are entered for the club chosen in the filter.
    admin.clubFilter()->setVerein(clubId);
    QCOMPARE(admin.personListing()->singleVerein(), clubId);
    for (int i = 0; i < test_masterdatatocompetition::firstNames.size(); ++i) {
        SportlerEdit* editor = nullptr;
        openNew(admin, test_masterdatatocompetition::PersonTab, editor);
        if (QTest::currentTestFailed())
            return;
        // Because of the filter, a new person editor must start with that club chosen.
        QCOMPARE(editor->clubSelector()->currentId(), clubId);
        QTest::keyClicks(editor->firstNameEdit(), test_masterdatatocompetition::firstNames.at(i));
        QTest::keyClicks(editor->lastNameEdit(), test_masterdatatocompetition::lastNames.at(i));
        // Birth dates run from 14 March 1985 for i = 0 to 14 March 1996 for i = 11, and each is
        // checked after saving.
        editor->birthDateEdit()->setDate(QDate(1985 + i, 3, 14));
        // Buttons 1 and 2 alternate: an even i clicks button 1, an odd i clicks button 2.
        editor->genderGroup()->button(1 + i % 2)->click();
        // The number is 20000000 + i appended to "100", so person 0 gets 10020000000 and person 11
        // gets 10020000011.
        QTest::keyClicks(editor->uciIdEdit(), QStringLiteral("100%1").arg(20000000 + i));
        QTest::keyClick(editor->uciIdEdit(), Qt::Key_Return);
        // Ticking this box must make the stored person's attributes equal Athlete::RoleAthlete, as
        // checked below.
        editor->athleteCheck()->click();
        saveAndClose(editor);
        if (QTest::currentTestFailed())
            return;
    }
    GemoDBList<Athlete> persons;
    Athlete ofClub;
    ofClub.clubId = clubId;
    // Reads all athletes of the club. The order is not relied on; each person is found by first
    // and last name.
    QVERIFY(db->getAthletes(persons, &ofClub, SportlerUnordered));
    for (int i = 0; i < test_masterdatatocompetition::firstNames.size(); ++i) {
        int found = 0;
        for (const Athlete& person : persons) {
            if (person.firstName == test_masterdatatocompetition::firstNames.at(i)
                && person.lastName == test_masterdatatocompetition::lastNames.at(i)) {
                QCOMPARE(person.nation, QStringLiteral("GER"));
                QCOMPARE(int(person.attributes), int(Athlete::RoleAthlete));
                QCOMPARE(person.birthDate, QDate(1985 + i, 3, 14));
                found = person.id;
            }
        }
        QVERIFY2(found > 0, qPrintable(test_masterdatatocompetition::firstNames.at(i)));
        QTRY_VERIFY(admin.personListing()->findItem(found));
        // Appended in firstNames order, whatever order the database returned.
        personIds << found;
    }

    {
        TeskLocationEdit* editor = nullptr;
        openNew(admin, test_masterdatatocompetition::VenueTab, editor);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(editor->nameEdit(), test_masterdatatocompetition::venueName);
        QTest::keyClicks(editor->streetEdit(), QStringLiteral("Lindenplatz 4"));
        QTest::keyClicks(editor->codeEdit(), QStringLiteral("74388"));
        QTest::keyClicks(editor->cityEdit(), QStringLiteral("Talheim"));
        // The venue's club is chosen by id; the stored venue must then carry clubId.
        test_masterdatatocompetition::choose(
            editor->clubSelector(),
            test_masterdatatocompetition::entryIndex(editor->clubSelector(), clubId));
        saveAndClose(editor);
        if (QTest::currentTestFailed())
            return;
    }
    GemoDBList<TeskLocationData> venues;
    // Exactly one venue is expected, since the database started empty.
    QVERIFY(db->getLocations(venues, nullptr));
    QCOMPARE(venues.size(), 1);
    venueId = venues.first().id;
    QCOMPARE(venues.first().name, test_masterdatatocompetition::venueName);
    QCOMPARE(venues.first().club, clubId);
    QTRY_VERIFY(admin.venueListing()->findItem(venueId));
}

// Six teams of two, each typed into the team editor: name, discipline,
// players chosen in the rows, and the age class the players allow.
void TestMasterDataToCompetition::teamsThroughClubData()
{
    // Needs the twelve athletes from the step before, two per team.
    QCOMPARE(personIds.size(),
             test_masterdatatocompetition::teamNames.size()
                 * test_masterdatatocompetition::playersPerTeam);
    TeskClubDataAdmin admin(nullptr, db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    for (int i = 0; i < test_masterdatatocompetition::teamNames.size(); ++i) {
        TeskTeamEdit* editor = nullptr;
        openNew(admin, test_masterdatatocompetition::TeamTab, editor);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(editor->nameEdit(), test_masterdatatocompetition::teamNames.at(i));
        // Chooses the discipline entry whose id equals the discipline number.
        test_masterdatatocompetition::choose(
            editor->disciplineSelector(),
            test_masterdatatocompetition::entryIndex(editor->disciplineSelector(),
                                                     test_masterdatatocompetition::discipline));
        QCOMPARE(editor->team().discipline, test_masterdatatocompetition::discipline);
        // Team i takes the pair starting at i * 2: team 0 gets persons 0 and 1, team 5 gets
        // persons 10 and 11.
        const QList<int> players = personIds.mid(i * test_masterdatatocompetition::playersPerTeam,
                                                 test_masterdatatocompetition::playersPerTeam);
        pickPlayers(editor, players);
        if (QTest::currentTestFailed())
            return;
        // The same age class for all: the one the first team's players
        // allow last.
        GemoDBSelector* ages = editor->ageClassSelector();
        QVERIFY(!ages->entryList().isEmpty());
        if (teams.ageClass == 0)
            teams.ageClass = ages->entryList().last().id;
        // Every later team must offer the same age class id; otherwise entryIndex returns -1 and
        // choose fails the test.
        test_masterdatatocompetition::choose(
            ages, test_masterdatatocompetition::entryIndex(ages, teams.ageClass));
        QCOMPARE(editor->team().ageClass, teams.ageClass);
        saveAndClose(editor);
        if (QTest::currentTestFailed())
            return;
    }

    GemoDBList<TeskTeamData> stored;
    QVERIFY(db->getTeams(stored, nullptr));
    // Rebuilt in teamNames order from the stored teams matched by name, so ids.at(slot - 1) is the
    // team of that slot.
    teams.ids.clear();
    for (int i = 0; i < test_masterdatatocompetition::teamNames.size(); ++i) {
        int found = 0;
        for (const TeskTeamData& team : stored) {
            if (team.name != test_masterdatatocompetition::teamNames.at(i))
                continue;
            QCOMPARE(team.discipline, test_masterdatatocompetition::discipline);
            QCOMPARE(team.ageClass, teams.ageClass);
            QCOMPARE(team.regulars,
                     personIds.mid(i * test_masterdatatocompetition::playersPerTeam,
                                   test_masterdatatocompetition::playersPerTeam));
            found = team.id;
        }
        QVERIFY2(found > 0, qPrintable(test_masterdatatocompetition::teamNames.at(i)));
        QTRY_VERIFY(admin.teamListing()->findItem(found));
        teams.ids << found;
    }
}

// "Import", "Datei": the shipped definition opens in the competition editor
// and is saved there as a template.
void TestMasterDataToCompetition::templateImportedFromDefinitionFile()
{
    const QString file
        = QDir(testsupport::templateDir())
              .absoluteFilePath(QLatin1String(test_masterdatatocompetition::definitionFile));
    QVERIFY2(QFile::exists(file), qPrintable(file));
    TeskCompetitionTemplateAdmin admin(nullptr, db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(0));
    QVERIFY(listing);

    // Handlers run in the order they are queued. The first takes the file dialog and chooses the
    // definition file; the second takes the editor the import opens.
    answerer->handleNext([file](QWidget* widget) {
        QVERIFY(qobject_cast<QFileDialog*>(widget));
        DialogAnswerer::chooseFile(widget, file);
    });
    bool saved = false;
    answerer->handleNext([&](QWidget* widget) {
        auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
        QVERIFY(editor);
        QCOMPARE(editor->competition().state, int(TeskCompetitionListing::Template));
        QPushButton* save
            = competitionwindows::buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
        QVERIFY(save);
        save->click();
        // Counts as saved only when the editor no longer reports changes and has been given a
        // stored id.
        saved = !editor->isModified() && editor->id() > 0;
        editor->close();
    });
    // Takes the first action of the import menu, whose text must be
    // ApplicationWindow::menuText(0).
    QAction* fromFile = admin.importMenu()->actions().value(0);
    QVERIFY(fromFile);
    QCOMPARE(fromFile->text(), ApplicationWindow::menuText(0));
    answerer->clearSeen();
    fromFile->trigger();
    // Both queued handlers must have run by the time trigger returns.
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(saved);
    QVERIFY2(answerer->seen().isEmpty(), qPrintable(answerer->seen().join(QLatin1Char('\n'))));

    QList<TeskCompetitionHeader> headers;
    db->getCompetitions(headers);
    // The only competition in the database must be the imported template.
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first().state, int(TeskCompetitionListing::Template));
    QCOMPARE(headers.first().name, QString::fromLatin1(test_masterdatatocompetition::templateName));
    templateId = headers.first().ID;
    QTRY_VERIFY(listing->findItem(templateId));
}

// "Neu" in the competition administration, the template chosen: the new
// competition gets the teams made above and the venue for every group and
// is saved on closing.
void TestMasterDataToCompetition::competitionFromTemplateWithNewTeamsAndVenue()
{
    // Needs the template, the venue and all six teams from the earlier steps.
    QVERIFY(templateId > 0 && venueId > 0);
    QCOMPARE(teams.ids.size(), test_masterdatatocompetition::teamNames.size());
    TeskCompetitionAdmin admin(nullptr, db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));

    // The first handler takes the dialog for a new competition. It chooses the template option,
    // selects the template by id and confirms with Ok.
    answerer->handleNext([this](QWidget* widget) {
        auto* dialog = qobject_cast<TeskCompetitionAdmin_DialogNew*>(widget);
        QVERIFY(dialog);
        dialog->choiceButton(TeskCompetitionAdmin_DialogNew::TemplateChoice)->click();
        test_masterdatatocompetition::choose(
            dialog->templateSelector(),
            test_masterdatatocompetition::entryIndex(dialog->templateSelector(), templateId));
        QCOMPARE(dialog->templateId(), templateId);
        QPushButton* ok = competitionwindows::buttonWithText(dialog, QStringLiteral("Ok"));
        QVERIFY(ok);
        ok->click();
    });
    bool editorSeen = false;
    QList<int> shownLocations;
    answerer->handleNext([&](QWidget* widget) {
        auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
        QVERIFY(editor);
        editorSeen = true;
        // Id 0 shows the new competition has not been saved yet; its name is the template's name
        // with the prefix.
        QCOMPARE(editor->id(), 0);
        QCOMPARE(editor->competition().name,
                 QStringLiteral("Vorbereitung: ")
                     + QString::fromLatin1(test_masterdatatocompetition::templateName));
        steps->assignTeams(editor, teams);
        if (!QTest::currentTestFailed()) {
            for (TeskMatchDayEdit* day : editor->dayPanels()) {
                // The day folds its groups a moment after the editor is up;
                // the user opens it again once it has.
                QTRY_VERIFY(!day->detailsButton()->isChecked());
                // Unfolding makes the day's group editors visible, which chooseVenue needs in
                // order to click the option toggles.
                day->detailsButton()->click();
                QVERIFY(day->detailsWidget()->isVisible());
                for (TeskMatchGroupEdit* group : day->groupEditors()) {
                    chooseVenue(group);
                    if (QTest::currentTestFailed())
                        break;
                }
            }
            // The venue ids are read from the editor's competition before it closes, to check what
            // it held.
            for (const TeskMatchDay& day : editor->competition().m_matchDays) {
                for (const TeskMatchGroup& group : day.m_groups)
                    shownLocations << group.location;
            }
        }
        // Closing asks what to do with the new competition: save it.
        answerer->answer(QMessageBox::Save);
        editor->close();
    });
    admin.newButton()->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(editorSeen);
    // Three groups across all days, each set to the venue made in the club-data step.
    QCOMPARE(shownLocations, (QList<int> { venueId, venueId, venueId }));

    QList<TeskCompetitionHeader> headers;
    // Saving on close stores the competition in preparation; it must be the only one in that
    // state.
    QVERIFY(db->getCompetitionsByState(headers, TeskCompetitionListing::Preparation));
    QCOMPARE(headers.size(), 1);
    competitionId = headers.first().ID;
    // Must be a new record, with the template left as a separate one.
    QVERIFY(competitionId != templateId);
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, competitionId));
    QCOMPARE(stored.state, int(TeskCompetitionListing::Preparation));
    for (int slot = 1; slot <= test_masterdatatocompetition::teamNames.size(); ++slot)
        QCOMPARE(stored.teamId(-slot), teams.ids.at(slot - 1));
    for (const TeskMatchDay& day : stored.m_matchDays) {
        for (const TeskMatchGroup& group : day.m_groups)
            QCOMPARE(group.location, venueId);
    }
    // The template stays as it was.
    TeskCompetition schema;
    QVERIFY(TeskCompetition::load(db.get(), schema, templateId));
    QCOMPARE(schema.state, int(TeskCompetitionListing::Template));
    // The template's slot 1 still has no team.
    QCOMPARE(schema.teamId(-1), 0);
}

// Moved to "current", every match's result typed, the preliminary round
// protected, the final played and the competition finished; the file names
// the teams and the venue made in the windows and ranks every team.
void TestMasterDataToCompetition::competitionRunToFinished()
{
    QVERIFY(competitionId > 0);
    TeskCompetitionAdmin admin(nullptr, db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    // Waits until the preparation tab lists the competition before moving it.
    QTRY_VERIFY(competitionwindows::listingOf(admin, TeskCompetitionAdmin::PreparationTab)
                    ->findItem(competitionId));

    steps->moveToCurrent(admin, competitionId);
    if (QTest::currentTestFailed())
        return;
    QPointer<TeskCompetitionEdit> editor;
    // Opens the editor from the current tab's listing; openFromListing fills the QPointer editor.
    steps->openFromListing(admin, TeskCompetitionAdmin::CurrentTab, competitionId, editor);
    if (QTest::currentTestFailed())
        return;

    TeskMatchDayEdit* preliminary = editor->dayPanels().at(0);
    // The first day must hold two groups.
    QCOMPARE(preliminary->groupEditors().size(), 2);
    steps->unfoldGroups(preliminary);
    if (QTest::currentTestFailed())
        return;
    TeskMatchTable* tableA = preliminary->groupEditors().at(0)->matches();
    TeskMatchTable* tableB = preliminary->groupEditors().at(1)->matches();
    // Matches alternate between the groups: group A shows 1, 3 and 5, group B shows 2, 4 and 6.
    QCOMPARE(competitionwindows::shownNumbers(tableA), (QList<int> { 1, 3, 5 }));
    QCOMPARE(competitionwindows::shownNumbers(tableB), (QList<int> { 2, 4, 6 }));
    // One result per preliminary match; none of the six scores is a draw.
    steps->typeResult(tableA, 1, QStringLiteral("5:1"));
    steps->typeResult(tableA, 3, QStringLiteral("2:1"));
    steps->typeResult(tableA, 5, QStringLiteral("3:2"));
    steps->typeResult(tableB, 2, QStringLiteral("3:0"));
    steps->typeResult(tableB, 4, QStringLiteral("4:2"));
    steps->typeResult(tableB, 6, QStringLiteral("1:2"));
    if (QTest::currentTestFailed())
        return;
    steps->protectDay(editor, 0);
    if (QTest::currentTestFailed())
        return;
    steps->playFinal(editor);
    if (QTest::currentTestFailed())
        return;
    TeskCompetition shown;
    QStringList shownRows;
    // Fills shown with the competition the window displayed and shownRows with the ranking rows it
    // showed.
    steps->moveToFinished(admin, editor, competitionId, shown, shownRows);
    if (QTest::currentTestFailed())
        return;

    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(db.get(), loaded, competitionId));
    QVERIFY(loaded.loadWarnings().isEmpty());
    QCOMPARE(loaded.state, int(TeskCompetitionListing::Finished));
    // The stored competition must equal what the window displayed when it was finished.
    QVERIFY(loaded == shown);

    // The teams made in the team editor, under the names typed there.
    for (int slot = 1; slot <= test_masterdatatocompetition::teamNames.size(); ++slot) {
        QCOMPARE(loaded.teamId(-slot), teams.ids.at(slot - 1));
        QCOMPARE(loaded.teamName(-slot), test_masterdatatocompetition::teamNames.at(slot - 1));
    }
    // Every group at the venue made in the venue editor.
    for (const TeskMatchDay& day : loaded.m_matchDays) {
        for (const TeskMatchGroup& group : day.m_groups) {
            QCOMPARE(group.location, venueId);
            TeskLocationData venue;
            QVERIFY(group.getLocation(venue));
            QCOMPARE(venue.name, test_masterdatatocompetition::venueName);
            QCOMPARE(venue.club, clubId);
        }
    }
    // Every match has its result, and the ranking places all six teams, as
    // the window showed it.
    for (int number = 1; number <= 11; ++number) {
        const competitionwindows::Place place = competitionwindows::findMatch(loaded, number);
        QVERIFY2(place.match, qPrintable(QString::number(number)));
        QVERIFY(!place.match->hasSymbolicTeam());
        QVERIFY2(competitionwindows::regularResult(loaded, number)
                     != competitionwindows::noResult(),
                 qPrintable(QString::number(number)));
    }
    TeskRankingList ranking;
    loaded.ranking(ranking);
    ranking.sort();
    // After sorting, the ranking lines must match the rows the window showed.
    QCOMPARE(shownRows, competitionwindows::rankingLines(ranking));
    QStringList rankedNames;
    QList<int> ranks;
    for (const TeskRanking& entry : ranking) {
        QVERIFY(entry.played() > 0);
        rankedNames << entry.name;
        ranks << entry.rank;
    }
    // Six distinct ranks, one per team, and every team must have played.
    QCOMPARE(ranks, (QList<int> { 1, 2, 3, 4, 5, 6 }));
    rankedNames.sort();
    QStringList expectedNames = test_masterdatatocompetition::teamNames;
    expectedNames.sort();
    QCOMPARE(rankedNames, expectedNames);
    const TeskMatch* final = competitionwindows::findMatch(loaded, 11).match;
    // First place must go to the first team of match 11, the final.
    QCOMPARE(ranking.first().teamRef, final->m_team1);
    // No dialog may have gone unanswered over the whole run.
    QVERIFY(answerer->unanswered().isEmpty());
}

int main(int argc, char** argv) { return testsupport::runTest<TestMasterDataToCompetition>(argc, argv); }
#include "test_masterdatatocompetition.moc"
