// One competition run through the program's own windows, the way a
// tournament director works: the competition administration builds it from
// the shipped preliminary-and-final definition, the competition editor gets
// its teams, moves it to "current", takes typed results, a moved match, a
// match decided in over time, protects the preliminary round, resolves and
// plays the final and moves it to "finished". The file then holds exactly
// what the windows showed.

#include "../competition/appdbfixture.h"
#include "dialoganswerer.h"
#include "testmain.h"

#include "admin/ui/detailtogglebutton.h"
#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionadmindialognew.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "app/ui/gemobasetext.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskrankinglist.h"
#include "db/ui/gemocombobox.h"
#include "db/ui/gemodbselector.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "matchday/ui/teskmatchdayedit.h"
#include "matchday/ui/teskmatchedit.h"
#include "matchday/ui/teskmatchgroupedit.h"
#include "matchday/ui/teskmatchtable.h"
#include "matchday/ui/teskrankingtable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;

namespace {

const char definitionFile[] = "Vorrunde 2x3 mit Finale.tesk";
constexpr int resultColumn = 2;
constexpr int teamCount = 6;
// How a result stage without goals reads.
const QString noResult = QStringLiteral(":");

// Where a match is kept in a competition: day and group index, -1 when the
// competition has no match of that number.
struct Place
{
    int day = -1;
    int group = -1;
    const TeskMatch* match = nullptr;
};

Place findMatch(const TeskCompetition& competition, int number)
{
    Place place;
    for (int d = 0; d < competition.m_matchDays.size(); ++d) {
        const TeskMatchDay& day = competition.m_matchDays.at(d);
        for (int g = 0; g < day.m_groups.size(); ++g) {
            for (const TeskMatch& match : day.m_groups.at(g).m_matchList) {
                if (match.m_number == number) {
                    place.day = d;
                    place.group = g;
                    place.match = &match;
                }
            }
        }
    }
    return place;
}

QString regularResult(const TeskCompetition& competition, int number)
{
    const Place place = findMatch(competition, number);
    return place.match ? place.match->resultText(TeskMatch::EndRegular) : QStringLiteral("<missing>");
}

QString cellText(const QTableWidget* table, int row, int col)
{
    const QTableWidgetItem* item = table->item(row, col);
    return item ? item->text() : QString();
}

QString rowHeader(const QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->verticalHeaderItem(row);
    return item ? item->text() : QString();
}

// The row of a match in a match table (its number is the row header), -1
// when the table does not show it.
int rowOfMatch(const TeskMatchTable* table, int number)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (rowHeader(table, row) == QString::number(number))
            return row;
    }
    return -1;
}

QList<int> shownNumbers(const TeskMatchTable* table)
{
    QList<int> numbers;
    for (int row = 0; row < table->rowCount(); ++row)
        numbers << rowHeader(table, row).toInt();
    return numbers;
}

QPoint cellCentre(const QTableWidget* table, int row, int col)
{
    return table->visualRect(table->model()->index(row, col)).center();
}

// The cell editor a typed key opened in a table, if one is showing.
QLineEdit* openCellEditor(const QTableWidget* table)
{
    for (QLineEdit* edit : table->viewport()->findChildren<QLineEdit*>()) {
        if (edit->isVisible())
            return edit;
    }
    return nullptr;
}

QComboBox* openPicker(const QTableWidget* table)
{
    for (QComboBox* combo : table->viewport()->findChildren<QComboBox*>()) {
        if (combo->isVisible())
            return combo;
    }
    return nullptr;
}

QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text && button->window() == window)
            return button;
    }
    return nullptr;
}

// What the ranking table shows, one line per row: place, team, matches
// played, points, goals.
QStringList shownRanking(const TeskRankingTable* table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        rows << QStringList { rowHeader(table, row), cellText(table, row, 0), cellText(table, row, 1),
                              cellText(table, row, 2), cellText(table, row, 3) }
                    .join(QLatin1Char('|'));
    }
    return rows;
}

// The same lines for a ranking list as a finished competition presents it.
QStringList rankingLines(const TeskRankingList& list)
{
    QStringList rows;
    for (const TeskRanking& entry : list) {
        const bool played = entry.played() > 0;
        rows << QStringList { played ? QString::number(entry.rank) : QString(), entry.name,
                              played ? QString::number(entry.played()) : QString(),
                              played ? QString::number(entry.points()) : QString(), entry.goalsText() }
                    .join(QLatin1Char('|'));
    }
    return rows;
}

TeskCompetitionListing* listingOf(TeskCompetitionAdmin& admin, int tab)
{
    return qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(tab));
}

} // namespace

class TestRunCompetition : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    std::unique_ptr<DialogAnswerer> answerer;
    QStringList teamNames;
    QList<int> teamIds;
    int ageClass = 0;
    // Cycle polo: the imported competition has no discipline yet, the user
    // chooses it in the options.
    const int discipline = 2;

    // Step by step; each leaves the test failed when something is off.
    void createFromDefinition(TeskCompetitionAdmin& admin);
    void assignTeams(TeskCompetitionEdit* editor);
    void openFromListing(TeskCompetitionAdmin& admin, int tab, int id, QPointer<TeskCompetitionEdit>& editor);
    void unfoldGroups(TeskMatchDayEdit* day);
    void typeResult(TeskMatchTable* table, int number, const QString& typed);
    void dragMatch(TeskMatchTable* from, int number, TeskMatchTable* to, int ontoNumber);
    void decideInOverTime(TeskMatchGroupEdit* group, int number);
    void playPreliminaryRound(TeskCompetitionEdit* editor);
    void playFinal(TeskCompetitionEdit* editor);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void runCompetitionFromAdministrationToFinished();
};

void TestRunCompetition::initTestCase()
{
    db = std::make_unique<TeskDB>();
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("runcompetition.ldb"));
    QFile::remove(path);
    QVERIFY(db->open(path, false));
    answerer = std::make_unique<DialogAnswerer>();
    // The modal editor of the new competition stays with its handler while
    // all six teams are picked.
    answerer->setHandlerGrace(60000);

    // Teams of one discipline and age class, the way the team administration
    // leaves them; the editor offers exactly these once the competition has
    // the same discipline and age class.
    QList<GemoDBString> ages;
    TeskDB::ageClassList(ages, discipline);
    QVERIFY(ages.size() >= 2);
    ageClass = ages.last().id;
    teamNames = QStringList { QStringLiteral("RV Aldingen"),   QStringLiteral("RSV Bechhofen"),
                              QStringLiteral("RC Cronheim"),   QStringLiteral("RV Dürkheim"),
                              QStringLiteral("RSG Ebersbach"), QStringLiteral("RV Frohnhausen") };
    const int club = appdb::addClub(*db, QStringLiteral("RV Kreis Mitte"));
    for (int i = 0; i < teamCount; ++i) {
        const int first =
            appdb::addAthlete(*db, QStringLiteral("Anna%1").arg(i), QStringLiteral("Berg"), club);
        const int second =
            appdb::addAthlete(*db, QStringLiteral("Bert%1").arg(i), QStringLiteral("Dorn"), club);
        TeskTeamData team = appdb::makeTeam(teamNames.at(i), discipline, { first, second }, {}, ageClass);
        const int id = db->insertTeam(team);
        QVERIFY(id > 0);
        teamIds << id;
    }
}

void TestRunCompetition::cleanupTestCase()
{
    answerer.reset();
    db.reset();
}

// Administration, "Neu", import of the shipped definition through the file
// dialog; the new competition opens modally in the editor, gets its teams
// and is saved on closing.
void TestRunCompetition::createFromDefinition(TeskCompetitionAdmin& admin)
{
    const QString file = QDir(QStringLiteral(TESK_TEMPLATE_DIR)).absoluteFilePath(QLatin1String(definitionFile));
    QVERIFY2(QFile::exists(file), qPrintable(file));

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
    bool editorSeen = false;
    bool modal = false;
    int openedId = -1;
    int openedState = -1;
    QString openedName;
    answerer->handleNext([&](QWidget* widget) {
        auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
        QVERIFY(editor);
        editorSeen = true;
        modal = editor->windowModality() != Qt::NonModal;
        openedId = editor->id();
        openedState = editor->competition().state;
        openedName = editor->competition().name;
        assignTeams(editor);
        // Closing asks what to do with the new competition: save it.
        answerer->answer(QMessageBox::Save);
        editor->close();
    });
    admin.newButton()->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(editorSeen);
    QVERIFY(modal);
    QCOMPARE(openedId, 0);
    QCOMPARE(openedState, int(TeskCompetitionListing::Preparation));
    QCOMPARE(openedName, QStringLiteral("Vorbereitung: Vorrunde 2x3 mit Finale"));
}

// The teams are picked slot by slot in the editor's ranking table, once
// discipline and age class narrowed the choice to this competition's teams.
void TestRunCompetition::assignTeams(TeskCompetitionEdit* editor)
{
    GemoDBSelector* disciplines = nullptr;
    for (GemoDBSelector* selector : editor->findChildren<GemoDBSelector*>()) {
        const QList<GemoDBString>& entries = selector->entryList();
        if (!entries.isEmpty() && entries.first().text == db->disciplineName(1))
            disciplines = selector;
    }
    auto* ages = editor->findChild<GemoDBSelector*>(QStringLiteral("ageSelector"));
    auto* strict = editor->findChild<QCheckBox*>(QStringLiteral("strictBox"));
    QVERIFY(disciplines && ages && strict);
    int disciplineIndex = -1;
    for (int i = 0; i < disciplines->entryList().size(); ++i) {
        if (disciplines->entryList().at(i).id == discipline)
            disciplineIndex = i;
    }
    QVERIFY(disciplineIndex > 0);
    QCOMPARE(disciplines->comboBox()->currentIndex(), -1);
    disciplines->comboBox()->setCurrentIndex(disciplineIndex);
    strict->setChecked(true);
    int ageIndex = -1;
    for (int i = 0; i < ages->entryList().size(); ++i) {
        if (ages->entryList().at(i).id == ageClass)
            ageIndex = i;
    }
    QVERIFY(ageIndex >= 0);
    ages->comboBox()->setCurrentIndex(ageIndex);
    QCOMPARE(editor->competition().discipline, discipline);
    QCOMPARE(editor->competition().ageClass, ageClass);

    TeskRankingTable* slotTable = editor->rankingView();
    QCOMPARE(slotTable->rowCount(), teamCount);
    QVERIFY(slotTable->isVisible());
    for (int row = 0; row < teamCount; ++row) {
        const QPoint at = cellCentre(slotTable, row, 0);
        QTest::mouseClick(slotTable->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(slotTable->viewport(), Qt::LeftButton, {}, at);
        QComboBox* picker = openPicker(slotTable);
        QVERIFY2(picker, qPrintable(QStringLiteral("no team picker in row %1").arg(row)));
        const int index = picker->findText(teamNames.at(row));
        QVERIFY(index > 0);
        picker->setCurrentIndex(index);
        QTest::keyClick(picker, Qt::Key_Return);
        QTRY_COMPARE(editor->competition().teamId(-(row + 1)), teamIds.at(row));
        QTRY_VERIFY(!openPicker(slotTable));
        QCOMPARE(cellText(slotTable, row, 0), teamNames.at(row));
    }
    const TeskCompetition assigned = editor->competition();
    for (int slot = 1; slot <= teamCount; ++slot)
        QCOMPARE(assigned.teamName(-slot), teamNames.at(slot - 1));
}

void TestRunCompetition::openFromListing(TeskCompetitionAdmin& admin, int tab, int id,
                                         QPointer<TeskCompetitionEdit>& editor)
{
    admin.tabWidget()->setCurrentIndex(tab);
    TeskCompetitionListing* listing = listingOf(admin, tab);
    QVERIFY(listing);
    QTreeWidgetItem* item = listing->findItem(id);
    QVERIFY(item);
    QTreeWidget* tree = listing->treeWidget();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    QTRY_VERIFY(item->isSelected());
    admin.editButton()->click();
    QTRY_VERIFY((editor = TeskCompetitionEdit::findEditor(id)));
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
    QCOMPARE(editor->id(), id);
}

// A running day shows its header with the groups folded; the user opens the
// day and each group's teams and matches.
void TestRunCompetition::unfoldGroups(TeskMatchDayEdit* day)
{
    QTRY_VERIFY(!day->detailsButton()->isChecked());
    day->detailsButton()->click();
    QVERIFY(day->detailsWidget()->isVisible());
    for (TeskMatchGroupEdit* group : day->groupEditors()) {
        const QList<DetailToggleButton*> toggles =
            group->findChildren<DetailToggleButton*>(QString(), Qt::FindDirectChildrenOnly);
        for (DetailToggleButton* toggle : toggles) {
            if (!toggle->isChecked())
                toggle->click();
        }
        QVERIFY(group->matches()->isVisible());
        QVERIFY(group->ranking()->isVisible());
    }
}

// Types a result into the result cell of a match and ends it with Enter.
void TestRunCompetition::typeResult(TeskMatchTable* table, int number, const QString& typed)
{
    const int row = rowOfMatch(table, number);
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("match %1 not shown").arg(number)));
    QTRY_VERIFY(!openCellEditor(table));
    table->setCurrentCell(row, resultColumn);
    QTest::keyClick(table, typed.at(0).toLatin1());
    QLineEdit* edit = openCellEditor(table);
    QVERIFY(edit);
    QTest::keyClicks(edit, typed.mid(1));
    QTest::keyClick(edit, Qt::Key_Return);
    const QStringList goals = typed.split(QLatin1Char(':'));
    QTRY_COMPARE(cellText(table, rowOfMatch(table, number), resultColumn),
                 goals.at(0) + QStringLiteral(" : ") + goals.at(1));
}

// The rest of a drag after the user picked up the row: the match goes over
// the other table and is dropped onto a row there; the giving table then
// learns how the drag ended. (The platform part of a drag, QDrag::exec, does
// nothing on a screen without a pointer.)
void TestRunCompetition::dragMatch(TeskMatchTable* from, int number, TeskMatchTable* to, int ontoNumber)
{
    const int row = rowOfMatch(from, number);
    QVERIFY(row >= 0);
    QTest::mouseClick(from->viewport(), Qt::LeftButton, {}, cellCentre(from, row, 0));
    std::unique_ptr<QMimeData> data(from->selectionMimeData());
    const QList<int> numbers = TeskMatchTable::matchNumbers(data.get());
    QCOMPARE(numbers, QList<int> { number });

    const QPoint at = cellCentre(to, rowOfMatch(to, ontoNumber), 0);
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::MoveAction);
    from->dragFinished(drop.dropAction(), numbers);
}

// Double-click on the match opens the match editor; regular time and over
// time are entered there and saved, which stores the match at once.
void TestRunCompetition::decideInOverTime(TeskMatchGroupEdit* group, int number)
{
    TeskMatchTable* table = group->matches();
    const int row = rowOfMatch(table, number);
    QVERIFY(row >= 0);
    const QPoint at = cellCentre(table, row, 0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(group->openEditor());
    QPointer<TeskMatchEdit> editor = qobject_cast<TeskMatchEdit*>(group->openEditor());
    QVERIFY(editor);
    QCOMPARE(editor->match.m_number, number);
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
    QVERIFY(!group->isEnabled());

    QTest::keyClicks(editor->endRegularEdit, QStringLiteral("2:2"));
    QTest::keyClicks(editor->overTimeEdit, QStringLiteral("3:2"));
    auto* save = editor->findChild<QPushButton*>(QStringLiteral("save"));
    auto* close = editor->findChild<QPushButton*>(QStringLiteral("close"));
    QVERIFY(save && close);
    save->click();
    QCOMPARE(editor->savedMatch, editor->match);
    close->click();
    QTRY_VERIFY(editor.isNull());
    QVERIFY(!group->openEditor());
    QVERIFY(group->isEnabled());
    QTRY_VERIFY(cellText(table, rowOfMatch(table, number), resultColumn).startsWith(QStringLiteral("3 : 2")));
    for (const TeskMatch& match : group->group().m_matchList) {
        if (match.m_number == number)
            QCOMPARE(cellText(table, rowOfMatch(table, number), resultColumn), match.resultText(TeskMatch::Final));
    }
}

void TestRunCompetition::playPreliminaryRound(TeskCompetitionEdit* editor)
{
    const QList<TeskMatchDayEdit*>& days = editor->dayPanels();
    QCOMPARE(days.size(), 2);
    TeskMatchDayEdit* preliminary = days.at(0);
    QCOMPARE(preliminary->groupEditors().size(), 2);
    unfoldGroups(preliminary);
    if (QTest::currentTestFailed())
        return;
    TeskMatchGroupEdit* groupA = preliminary->groupEditors().at(0);
    TeskMatchGroupEdit* groupB = preliminary->groupEditors().at(1);
    TeskMatchTable* tableA = groupA->matches();
    TeskMatchTable* tableB = groupB->matches();
    QCOMPARE(shownNumbers(tableA), (QList<int> { 1, 3, 5 }));
    QCOMPARE(shownNumbers(tableB), (QList<int> { 2, 4, 6 }));

    // Results typed into both groups stay in the window until it stores.
    typeResult(tableA, 1, QStringLiteral("5:1"));
    typeResult(tableA, 3, QStringLiteral("2:1"));
    typeResult(tableA, 5, QStringLiteral("1:1"));
    typeResult(tableB, 2, QStringLiteral("3:0"));
    typeResult(tableB, 4, QStringLiteral("4:2"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(editor->isModified());
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, editor->id()));
        QCOMPARE(regularResult(stored, 1), noResult);
        QCOMPARE(regularResult(stored, 2), noResult);
    }

    // Match 5, with its typed draw, moves to group B while both groups hold
    // typed results that were never stored.
    dragMatch(tableA, 5, tableB, 2);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(shownNumbers(tableA), (QList<int> { 1, 3 }));
    QTRY_COMPARE(shownNumbers(tableB), (QList<int> { 5, 2, 4, 6 }));
    QCOMPARE(cellText(tableA, rowOfMatch(tableA, 1), resultColumn), QStringLiteral("5 : 1"));
    QCOMPARE(cellText(tableA, rowOfMatch(tableA, 3), resultColumn), QStringLiteral("2 : 1"));
    QCOMPARE(cellText(tableB, rowOfMatch(tableB, 5), resultColumn), QStringLiteral("1 : 1"));
    QCOMPARE(cellText(tableB, rowOfMatch(tableB, 2), resultColumn), QStringLiteral("3 : 0"));
    QCOMPARE(cellText(tableB, rowOfMatch(tableB, 4), resultColumn), QStringLiteral("4 : 2"));
    {
        const TeskCompetition shown = editor->competition();
        QCOMPARE(findMatch(shown, 5).group, 1);
        QCOMPARE(regularResult(shown, 5), QStringLiteral("1 : 1"));
        QCOMPARE(regularResult(shown, 1), QStringLiteral("5 : 1"));
        QCOMPARE(regularResult(shown, 2), QStringLiteral("3 : 0"));
    }

    // The match editor stores its result at once; the typed ones still wait.
    decideInOverTime(groupB, 6);
    if (QTest::currentTestFailed())
        return;
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, editor->id()));
        const Place overTime = findMatch(stored, 6);
        QVERIFY(overTime.match);
        QCOMPARE(overTime.match->resultText(TeskMatch::EndRegular), QStringLiteral("2 : 2"));
        QCOMPARE(overTime.match->resultText(TeskMatch::OverTime), QStringLiteral("3 : 2"));
        QCOMPARE(regularResult(stored, 1), noResult);
        QCOMPARE(findMatch(stored, 5).group, 0);
    }

    // Protecting the day stores the competition and closes its groups.
    answerer->answer(QMessageBox::Yes);
    preliminary->freezeButton()->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(answerer->lastText().startsWith(QStringLiteral("Ergebnisse schützen|")));
    QVERIFY2(!answerer->lastText().contains(QStringLiteral("ACHTUNG")), qPrintable(answerer->lastText()));
    QVERIFY(preliminary->isFrozen());
    QVERIFY(preliminary->freezeButton()->isChecked());
    QVERIFY(!editor->isModified());
    QVERIFY(!tableA->isEnabled());
    QVERIFY(!tableB->isEnabled());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, editor->id()));
    QVERIFY(stored.m_matchDays.at(0).frozen);
    QCOMPARE(regularResult(stored, 1), QStringLiteral("5 : 1"));
    QCOMPARE(regularResult(stored, 5), QStringLiteral("1 : 1"));
    QCOMPARE(findMatch(stored, 5).group, 1);
}

void TestRunCompetition::playFinal(TeskCompetitionEdit* editor)
{
    TeskMatchDayEdit* finalDay = editor->dayPanels().at(1);
    unfoldGroups(finalDay);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(finalDay->groupEditors().size(), 1);
    TeskMatchGroupEdit* finalGroup = finalDay->groupEditors().at(0);
    TeskMatchTable* table = finalGroup->matches();
    QCOMPARE(shownNumbers(table), (QList<int> { 7, 8, 9, 10, 11 }));
    QPushButton* update = buttonWithText(editor, QStringLiteral("Teams aktualisieren"));
    QVERIFY(update);
    QVERIFY(update->isEnabled());

    // The places of the protected groups take the final's first matches.
    update->click();
    TeskCompetition shown = editor->competition();
    TeskRankingList groupA;
    TeskRankingList groupB;
    shown.m_matchDays.at(0).m_groups.at(0).ranking(groupA);
    shown.m_matchDays.at(0).m_groups.at(1).ranking(groupB);
    QVERIFY(groupA.size() >= 3 && groupB.size() >= 3);
    const TeskMatch* semi1 = findMatch(shown, 7).match;
    const TeskMatch* semi2 = findMatch(shown, 8).match;
    const TeskMatch* fifth = findMatch(shown, 9).match;
    QVERIFY(semi1 && semi2 && fifth);
    QCOMPARE(semi1->m_team1, groupA.at(0).teamRef);
    QCOMPARE(semi1->m_team2, groupB.at(1).teamRef);
    QCOMPARE(semi2->m_team1, groupB.at(0).teamRef);
    QCOMPARE(semi2->m_team2, groupA.at(1).teamRef);
    QCOMPARE(fifth->m_team1, groupA.at(2).teamRef);
    QCOMPARE(fifth->m_team2, groupB.at(2).teamRef);
    QVERIFY(findMatch(shown, 10).match->hasSymbolicTeam());
    QVERIFY(findMatch(shown, 11).match->hasSymbolicTeam());
    QCOMPARE(cellText(table, rowOfMatch(table, 7), 0), shown.teamName(groupA.at(0).teamRef));

    typeResult(table, 7, QStringLiteral("3:1"));
    typeResult(table, 8, QStringLiteral("2:4"));
    // Enter moves on to match 10, whose teams are not known yet: the table
    // says so.
    answerer->answer(QMessageBox::Ok);
    typeResult(table, 9, QStringLiteral("5:3"));
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(answerer->pending(), 0);
    QVERIFY2(answerer->lastText().startsWith(QStringLiteral("special teams|")), qPrintable(answerer->lastText()));

    // Winners and losers of the semi-finals follow from the typed results.
    update->click();
    shown = editor->competition();
    QCOMPARE(findMatch(shown, 10).match->m_team1, groupB.at(1).teamRef);
    QCOMPARE(findMatch(shown, 10).match->m_team2, groupB.at(0).teamRef);
    QCOMPARE(findMatch(shown, 11).match->m_team1, groupA.at(0).teamRef);
    QCOMPARE(findMatch(shown, 11).match->m_team2, groupA.at(1).teamRef);
    typeResult(table, 10, QStringLiteral("2:1"));
    typeResult(table, 11, QStringLiteral("4:2"));
    if (QTest::currentTestFailed())
        return;

    QVERIFY(editor->isModified());
    QPushButton* save = buttonWithText(editor, GemoBaseText::text(GemoBaseText::Save));
    QVERIFY(save);
    save->click();
    QVERIFY(!editor->isModified());
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(db.get(), stored, editor->id()));
    QCOMPARE(regularResult(stored, 11), QStringLiteral("4 : 2"));
    QCOMPARE(findMatch(stored, 11).match->m_team1, groupA.at(0).teamRef);
}

void TestRunCompetition::runCompetitionFromAdministrationToFinished()
{
    TeskCompetitionAdmin admin(nullptr, db.get());
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    TeskCompetitionListing* preparing = listingOf(admin, TeskCompetitionAdmin::PreparationTab);
    TeskCompetitionListing* running = listingOf(admin, TeskCompetitionAdmin::CurrentTab);
    TeskCompetitionListing* finished = listingOf(admin, TeskCompetitionAdmin::FinishedTab);
    QVERIFY(preparing && running && finished);

    // 1 and 2: new from the definition file, teams in their slots, saved.
    createFromDefinition(admin);
    if (QTest::currentTestFailed())
        return;
    QList<TeskCompetitionHeader> headers;
    db->getCompetitions(headers);
    QCOMPARE(headers.size(), 1);
    const int id = headers.first().ID;
    QCOMPARE(headers.first().state, int(TeskCompetitionListing::Preparation));
    QTRY_VERIFY(preparing->findItem(id));
    QCOMPARE(preparing->findItem(id)->text(0), QStringLiteral("Vorbereitung: Vorrunde 2x3 mit Finale"));
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, id));
        QCOMPARE(stored.type, 3);
        for (int slot = 1; slot <= teamCount; ++slot)
            QCOMPARE(stored.teamId(-slot), teamIds.at(slot - 1));
    }

    // 3: opened from the listing and moved to "current".
    QPointer<TeskCompetitionEdit> editor;
    openFromListing(admin, TeskCompetitionAdmin::PreparationTab, id, editor);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(editor->stateButton(TeskCompetitionListing::Current));
    answerer->answer(QMessageBox::Ok);
    editor->stateButton(TeskCompetitionListing::Current)->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY2(answerer->lastText().contains(QStringLiteral("in den neuen Zustand überführt")),
             qPrintable(answerer->lastText()));
    QTRY_VERIFY(editor.isNull());
    {
        TeskCompetition stored;
        QVERIFY(TeskCompetition::load(db.get(), stored, id));
        QCOMPARE(stored.state, int(TeskCompetitionListing::Current));
    }
    QTRY_VERIFY(running->findItem(id));
    QVERIFY(!preparing->findItem(id));

    // 4: the preliminary round and the final, played in the window.
    openFromListing(admin, TeskCompetitionAdmin::CurrentTab, id, editor);
    if (QTest::currentTestFailed())
        return;
    playPreliminaryRound(editor);
    if (QTest::currentTestFailed())
        return;
    playFinal(editor);
    if (QTest::currentTestFailed())
        return;

    // 5: finished; what the window showed right before it closed is kept.
    TeskCompetition shown;
    QStringList shownRows;
    bool captured = false;
    answerer->handleNext([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        QVERIFY(editor);
        shown = editor->competition();
        shownRows = shownRanking(editor->rankingView());
        captured = true;
        box->button(QMessageBox::Ok)->click();
    });
    editor->stateButton(TeskCompetitionListing::Finished)->click();
    QCOMPARE(answerer->pending(), 0);
    QVERIFY(captured);
    QTRY_VERIFY(editor.isNull());
    QTRY_VERIFY(finished->findItem(id));
    QVERIFY(!running->findItem(id));

    // 6: the file holds what the window showed.
    TeskCompetition loaded;
    QVERIFY(TeskCompetition::load(db.get(), loaded, id));
    QVERIFY(loaded.loadWarnings().isEmpty());
    QCOMPARE(loaded.state, int(TeskCompetitionListing::Finished));
    QCOMPARE(shown.state, int(TeskCompetitionListing::Finished));
    QVERIFY(loaded == shown);
    QVERIFY(loaded.m_matchDays.at(0).frozen);
    QVERIFY(!loaded.m_matchDays.at(1).frozen);
    QCOMPARE(findMatch(loaded, 5).day, 0);
    QCOMPARE(findMatch(loaded, 5).group, 1);
    QCOMPARE(regularResult(loaded, 5), QStringLiteral("1 : 1"));
    QCOMPARE(regularResult(loaded, 3), QStringLiteral("2 : 1"));
    QCOMPARE(findMatch(loaded, 6).match->resultText(TeskMatch::OverTime), QStringLiteral("3 : 2"));
    QCOMPARE(regularResult(loaded, 10), QStringLiteral("2 : 1"));
    for (int number = 7; number <= 11; ++number)
        QVERIFY(!findMatch(loaded, number).match->hasSymbolicTeam());

    // The final ranking of the stored competition is the one the window
    // showed, and the final's winner leads it.
    TeskRankingList ranking;
    loaded.ranking(ranking);
    ranking.sort();
    QCOMPARE(ranking.size(), teamCount);
    QCOMPARE(shownRows, rankingLines(ranking));
    const TeskMatch* final = findMatch(loaded, 11).match;
    QCOMPARE(ranking.first().teamRef, final->m_team1);
    QCOMPARE(ranking.at(1).teamRef, final->m_team2);
    QCOMPARE(ranking.first().rank, 1);
    QVERIFY(answerer->unanswered().isEmpty());
}

int main(int argc, char** argv) { return testsupport::runTest<TestRunCompetition>(argc, argv); }
#include "test_runcompetition.moc"
