// The protocol every match editor shares (save, step, close with the
// unsaved-changes question) and the widgets for a team's condition and
// cards, with the card-reason picker.
#include "dialoganswerer.h"
#include "matcheditfixture.h"
#include "testmain.h"

#include "competition/teskcardreason.h"
#include "matchday/ui/teskcardinput.h"
#include "matchday/ui/teskmatchconditionedit.h"
#include "matchday/ui/teskmatcheditbase.h"
#include "matchday/ui/tesktextedit.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

namespace test_matcheditbase {

// The owner of an editor as the match-group editor is: it takes saved
// results, answers a step with the neighbouring match of its list and
// notes the close.
class TestOwner : public QObject
{
public:
    // current is the index of the match the editor starts on. The step below moves from there.
    TestOwner(TeskMatchEditBase* editor, const QList<TeskMatch>& matches, int current = 0)
        : m_editor(editor)
        , m_matches(matches)
        , m_current(current)
    {
        connect(editor, &TeskMatchEditBase::resultInput, this, [this](TeskMatch data) { results << data; });
        connect(editor, &TeskMatchEditBase::stepMatch, this, &TestOwner::step);
        connect(editor, &TeskMatchEditBase::aboutToClose, this, [this] { ++closes; });
    }

    void step(bool next)
    {
        steps << next;
        // Clamped to the list ends. Starting at index 1 of three matches, next loads match 3 and
        // previous loads match 1.
        m_current = qBound(0, m_current + (next ? 1 : -1), m_matches.size() - 1);
        m_editor->setMatch(m_matches.at(m_current));
    }

    QList<TeskMatch> results;
    QList<bool> steps;
    int closes = 0;

private:
    TeskMatchEditBase* m_editor;
    QList<TeskMatch> m_matches;
    int m_current;
};

// The base with its common buttons placed, as a subclass places them.
class BareEditor : public TeskMatchEditBase
{
public:
    // The base only supplies the common button row; a subclass has to place it in a layout. The
    // title "Spiel" appears in the unsaved-changes box.
    explicit BareEditor(const TeskMatch& match)
        : TeskMatchEditBase(nullptr, match)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(buttonRow());
        setWindowTitle(QStringLiteral("Spiel"));
    }

    // The name is the button's object name. A missing button fails the test and leaves only this
    // helper.
    void click(const char* name)
    {
        auto* button = findChild<QAbstractButton*>(QLatin1String(name));
        QVERIFY(button);
        button->click();
    }
};

TeskMatch plainMatch(int number)
{
    // A match with no competition gives the editors no database, which the no-database case below
    // relies on.
    TeskMatch match(nullptr, number);
    match.m_team1 = -1;
    match.m_team2 = -2;
    return match;
}

QToolButton* cardButton(TeskMatchConditionEdit& edit, int type)
{
    // The card type makes up the object name: type 5 is "addCard5". If no such button exists the
    // result is null.
    return edit.findChild<QToolButton*>(QStringLiteral("addCard%1").arg(type));
}

} // namespace test_matcheditbase

class TestMatchEditBase : public QObject
{
    Q_OBJECT
private slots:
    void saveUnchangedAsksNothingLater();
    void closeModified_data();
    void closeModified();
    void stepModified_data();
    void stepModified();
    void escapeKeepsEditorOpen();

    void togglesExclusive();
    void storedConditionBesideHeavyCard_data();
    void storedConditionBesideHeavyCard();
    void cardButtonAddsCardWithPlayers();
    void cardsShownAndWrittenBack();
    void deleteButtonRemovesItsCard();
    void typeChangeReported();

    void reasonPickerOffersReasonsOfType_data();
    void reasonPickerOffersReasonsOfType();
    void noPickerWithoutReasons();

    void cleanup() { m_fixture.close(); }

private:
    matchedit::Fixture m_fixture;
};

void TestMatchEditBase::saveUnchangedAsksNothingLater()
{
    testsupport::DialogAnswerer answerer;
    const TeskMatch match = test_matcheditbase::plainMatch(3);
    test_matcheditbase::BareEditor editor(match);
    test_matcheditbase::TestOwner owner(&editor, { match, test_matcheditbase::plainMatch(4) });
    editor.show();

    // Saving an untouched match hands it over unchanged.
    editor.click("save");
    QCOMPARE(owner.results.size(), 1);
    QVERIFY(owner.results.first() == match);

    // Nothing was edited after the save: stepping and closing ask nothing
    // (the answerer fails the test on any box).
    editor.click("nextMatch");
    QCOMPARE(owner.steps, QList<bool>({true}));
    editor.click("close");
    QVERIFY(!editor.isVisible());
    // result() is 1 after a close with nothing left to ask about.
    QCOMPARE(editor.result(), 1);
    QCOMPARE(owner.closes, 1);
    QVERIFY(answerer.unanswered().isEmpty());
    QVERIFY(answerer.seen().isEmpty());
}

void TestMatchEditBase::closeModified_data()
{
    QTest::addColumn<int>("answer"); // a standard button, or 0 for Escape in the box
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("results");
    QTest::newRow("save") << int(QMessageBox::Save) << true << 1;
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << 0;
    QTest::newRow("abort") << int(QMessageBox::Abort) << false << 0;
    // Escape in the box acts like Abort: the editor stays open and nothing is handed over.
    QTest::newRow("escape in the box") << 0 << false << 0;
}

void TestMatchEditBase::closeModified()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, results);

    testsupport::DialogAnswerer answerer;
    test_matcheditbase::BareEditor editor(test_matcheditbase::plainMatch(3));
    test_matcheditbase::TestOwner owner(&editor, {});
    editor.show();
    // Changing the working copy directly, with no widget involved, is already enough to make the
    // close ask.
    editor.match.setResult(QStringLiteral("2:1"), TeskMatch::EndRegular);
    const TeskMatch edited = editor.match;

    if (answer == 0)
        answerer.handleNext([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    else
        answerer.answer(QMessageBox::StandardButton(answer));
    editor.click("close");

    QCOMPARE(answerer.pending(), 0);
    // The box has the editor's title before the bar and always the same text, whatever the answer.
    QCOMPARE(answerer.seen(),
             QStringList(QStringLiteral("Spiel|Die Daten wurden bearbeitet, aber noch nicht gespeichert."
                                        "<br><br>Was wollen Sie tun?")));
    QCOMPARE(editor.isVisible(), !closed);
    QCOMPARE(owner.closes, closed ? 1 : 0);
    QCOMPARE(owner.results.size(), results);
    if (results)
        QVERIFY(owner.results.first() == edited);
    // Whatever the answer, the typed result stays in the working copy.
    QVERIFY(editor.match == edited);
    // Only Save makes the saved copy follow the edit. After Discard or Abort it still differs.
    QCOMPARE(editor.savedMatch == edited, results == 1);
}

void TestMatchEditBase::stepModified_data()
{
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stepped");
    QTest::addColumn<int>("results");
    QTest::newRow("next, save") << true << int(QMessageBox::Save) << true << 1;
    QTest::newRow("previous, discard") << false << int(QMessageBox::Discard) << true << 0;
    QTest::newRow("next, abort") << true << int(QMessageBox::Abort) << false << 0;
}

void TestMatchEditBase::stepModified()
{
    QFETCH(bool, next);
    QFETCH(int, answer);
    QFETCH(bool, stepped);
    QFETCH(int, results);

    testsupport::DialogAnswerer answerer;
    const QList<TeskMatch> matches = { test_matcheditbase::plainMatch(1),
                                       test_matcheditbase::plainMatch(2),
                                       test_matcheditbase::plainMatch(3) };
    test_matcheditbase::BareEditor editor(matches.at(1));
    test_matcheditbase::TestOwner owner(&editor, matches, 1);
    editor.show();
    // A changed condition counts as an edit just as a changed result does.
    editor.match.m_condition1 = 1;

    answerer.answer(QMessageBox::StandardButton(answer));
    editor.click(next ? "nextMatch" : "previousMatch");

    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(owner.results.size(), results);
    if (results)
        QCOMPARE(owner.results.first().m_condition1, 1);
    QCOMPARE(owner.steps, stepped ? QList<bool>({next}) : QList<bool>());
    QVERIFY(editor.isVisible());
    // A step loads the neighbour unmodified; staying keeps the edit.
    QCOMPARE(editor.match.m_number, stepped ? (next ? 3 : 1) : 2);
    // A stepped editor holds the neighbour unedited. One that stayed still holds the changed
    // condition.
    QCOMPARE(editor.match == editor.savedMatch, stepped);
}

void TestMatchEditBase::escapeKeepsEditorOpen()
{
    testsupport::DialogAnswerer answerer;
    test_matcheditbase::BareEditor editor(test_matcheditbase::plainMatch(3));
    test_matcheditbase::TestOwner owner(&editor, {});
    editor.show();
    // The window must be exposed for the key to reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Escape on the editor itself neither closes it nor asks anything.
    QTest::keyClick(&editor, Qt::Key_Escape);
    QVERIFY(editor.isVisible());
    QCOMPARE(owner.closes, 0);
    QVERIFY(answerer.unanswered().isEmpty());
}

void TestMatchEditBase::togglesExclusive()
{
    // The last argument picks the first team, so writeTo fills m_condition1.
    TeskMatchConditionEdit edit(nullptr, test_matcheditbase::plainMatch(1), true);
    QSignalSpy changed(&edit, &TeskMatchConditionEdit::changed);
    const QSize normal = edit.conditionButton1->iconSize();

    edit.conditionButton1->click();
    QVERIFY(edit.conditionButton1->isChecked());
    // A checked toggle shows its icon at twice the normal size, and the size goes back when it is
    // unchecked.
    QCOMPARE(edit.conditionButton1->iconSize(), normal * 2);
    edit.conditionButton2->click();
    QVERIFY(edit.conditionButton2->isChecked());
    // The two toggles are exclusive: checking the second one unchecks the first.
    QVERIFY(!edit.conditionButton1->isChecked());
    QCOMPARE(edit.conditionButton1->iconSize(), normal);
    QCOMPARE(edit.conditionButton2->iconSize(), normal * 2);
    QVERIFY(!changed.isEmpty());

    TeskMatch out = test_matcheditbase::plainMatch(1);
    edit.writeTo(out);
    QCOMPARE(out.m_condition1, 2);
    // writeTo touches only its own team's condition, so m_condition2 keeps 0.
    QCOMPARE(out.m_condition2, 0);

    // Clicking the checked toggle again leaves none.
    edit.conditionButton2->click();
    QVERIFY(!edit.conditionButton1->isChecked() && !edit.conditionButton2->isChecked());
    QCOMPARE(edit.conditionButton2->iconSize(), normal);
    edit.writeTo(out);
    QCOMPARE(out.m_condition1, 0);
}

void TestMatchEditBase::storedConditionBesideHeavyCard_data()
{
    QTest::addColumn<bool>("firstTeam");
    QTest::addColumn<int>("condition");
    QTest::addColumn<int>("cardType");
    // Each row pairs a stored condition with a card of type 3, 4 or 5 for the same team.
    QTest::newRow("team 1, toggle 1, red") << true << 1 << 5;
    QTest::newRow("team 1, toggle 2, yellow-red") << true << 2 << 4;
    QTest::newRow("team 2, toggle 2, red") << false << 2 << 5;
    QTest::newRow("team 2, toggle 1, yellow") << false << 1 << 3;
}

void TestMatchEditBase::storedConditionBesideHeavyCard()
{
    QFETCH(bool, firstTeam);
    QFETCH(int, condition);
    QFETCH(int, cardType);

    TeskMatch match = test_matcheditbase::plainMatch(1);
    (firstTeam ? match.m_condition1 : match.m_condition2) = condition;
    (firstTeam ? match.m_cards1 : match.m_cards2) << TeskMatchCard(cardType, QStringLiteral("P"), QString());
    // The editor is built for a different match and loaded by setMatch, so the reload path is what
    // gets tested.
    TeskMatchConditionEdit edit(nullptr, test_matcheditbase::plainMatch(1), firstTeam);
    edit.setMatch(match);

    // A stored condition is shown as its toggle even when the team also has a heavy card.
    QCOMPARE(edit.conditionButton1->isChecked(), condition == 1);
    QCOMPARE(edit.conditionButton2->isChecked(), condition == 2);
    // Saving the match again without touching anything changes nothing.
    TeskMatch out = match;
    edit.writeTo(out);
    QVERIFY(out == match);
}

void TestMatchEditBase::cardButtonAddsCardWithPlayers()
{
    QVERIFY(m_fixture.open());
    TeskMatchConditionEdit edit(nullptr, m_fixture.makeMatch(1), true);
    QSignalSpy changed(&edit, &TeskMatchConditionEdit::changed);

    // One click adds one card and emits changed once. The card's type box selects the clicked
    // type.
    test_matcheditbase::cardButton(edit, TeskCardInput::YellowRedCard)->click();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(edit.cards().size(), 1);
    TeskCardInput* card = edit.cards().first();
    QCOMPARE(card->type(), int(TeskCardInput::YellowRedCard));
    QCOMPARE(card->typeBox->currentData().toInt(), int(TeskCardInput::YellowRedCard));
    QStringList offered;
    for (int i = 0; i < card->personBox->count(); ++i)
        offered << card->personBox->itemText(i);
    // A first-team card offers exactly the first team's players, in the fixture's order.
    QCOMPARE(offered, m_fixture.players1);

    // The second team's card offers the second team.
    TeskMatchConditionEdit other(nullptr, m_fixture.makeMatch(1), false);
    test_matcheditbase::cardButton(other, TeskCardInput::RedCard)->click();
    QCOMPARE(other.cards().first()->personBox->count(), 1);
    QCOMPARE(other.cards().first()->personBox->itemText(0), m_fixture.players2.first());
    QCOMPARE(other.cards().first()->type(), int(TeskCardInput::RedCard));

    // A team that is not in the database offers nobody; a name can be typed.
    TeskMatch unknown = m_fixture.makeMatch(2);
    // Team slot 5 is given no players in the database, so the card offers nobody.
    unknown.m_team1 = -5;
    TeskMatchConditionEdit nobody(nullptr, unknown, true);
    test_matcheditbase::cardButton(nobody, TeskCardInput::YellowCard)->click();
    TeskCardInput* typed = nobody.cards().first();
    QCOMPARE(typed->personBox->count(), 0);
    // A typed name is written back as the card's person, even though the box offered nobody.
    typed->setPerson(QStringLiteral("Gast"));
    TeskMatch out = unknown;
    nobody.writeTo(out);
    QCOMPARE(out.m_cards1.first().person, QStringLiteral("Gast"));
}

void TestMatchEditBase::cardsShownAndWrittenBack()
{
    TeskMatch match = test_matcheditbase::plainMatch(1);
    match.m_cards2 << TeskMatchCard(5, QStringLiteral("Bert Adler"), QStringLiteral("grobes Foulspiel"))
                   << TeskMatchCard(3, QStringLiteral("Carl Dorn"), QStringLiteral("Zeile 1\nZeile 2"))
                   << TeskMatchCard(7, QStringLiteral("X"), QString());
    match.m_cards1 << TeskMatchCard(4, QStringLiteral("Anna Berg"), QString());
    // The editor is for team 2, so it shows only the three m_cards2 entries, in their stored
    // order.
    TeskMatchConditionEdit edit(nullptr, match, false);

    const QList<TeskCardInput*> cards = edit.cards();
    QCOMPARE(cards.size(), 3);
    QCOMPARE(cards.at(0)->type(), 5);
    QCOMPARE(cards.at(0)->person(), QStringLiteral("Bert Adler"));
    QCOMPARE(cards.at(1)->reason(), QStringLiteral("Zeile 1\nZeile 2"));
    // A type the box does not have selects nothing and is written back as 0.
    QCOMPARE(cards.at(2)->typeBox->currentIndex(), -1);
    // The type box has no entry for type 7, so nothing is selected and the card reports type 0.
    QCOMPARE(cards.at(2)->type(), 0);

    TeskMatch out = match;
    edit.writeTo(out);
    // The copy's first-team cards stay as they were, because a team-2 editor writes only m_cards2.
    QCOMPARE(out.m_cards1, match.m_cards1);
    QList<TeskMatchCard> expected = match.m_cards2;
    expected[2].type = 0;
    QCOMPARE(out.m_cards2, expected);

    // The next match replaces the cards.
    QPointer<TeskCardInput> old = cards.first();
    edit.setMatch(test_matcheditbase::plainMatch(2));
    QVERIFY(edit.cards().isEmpty());
    QVERIFY(old.isNull());
}

void TestMatchEditBase::deleteButtonRemovesItsCard()
{
    TeskMatch match = test_matcheditbase::plainMatch(1);
    match.m_cards1 << TeskMatchCard(3, QStringLiteral("A"), QString()) << TeskMatchCard(5, QStringLiteral("B"), QString());
    TeskMatchConditionEdit edit(nullptr, match, true);
    QSignalSpy changed(&edit, &TeskMatchConditionEdit::changed);
    QPointer<TeskCardInput> first = edit.cards().first();
    // Each card carries its own delete button, named "deleteCard".
    auto* deleteButton = first->findChild<QToolButton*>(QStringLiteral("deleteCard"));
    QVERIFY(deleteButton);

    deleteButton->click();
    // Out of the list at once, destroyed once the click is over.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(edit.cards().size(), 1);
    QCOMPARE(edit.cards().first()->person(), QStringLiteral("B"));
    TeskMatch out = match;
    edit.writeTo(out);
    QCOMPARE(out.m_cards1, QList<TeskMatchCard>({TeskMatchCard(5, QStringLiteral("B"), QString())}));
    QTRY_VERIFY(first.isNull());
}

void TestMatchEditBase::typeChangeReported()
{
    TeskMatch match = test_matcheditbase::plainMatch(1);
    match.m_cards1 << TeskMatchCard(3, QStringLiteral("A"), QString());
    TeskMatchConditionEdit edit(nullptr, match, true);
    QSignalSpy changed(&edit, &TeskMatchConditionEdit::changed);
    // Index 2 of the type box holds card type 5, as the written card shows.
    edit.cards().first()->typeBox->setCurrentIndex(2);
    QCOMPARE(changed.size(), 1);
    TeskMatch out = match;
    edit.writeTo(out);
    QCOMPARE(out.m_cards1.first().type, 5);
}

void TestMatchEditBase::reasonPickerOffersReasonsOfType_data()
{
    QTest::addColumn<int>("cardType");
    QTest::addColumn<int>("reasonType");
    // Card types 3, 4 and 5 pick reasons of type 1, 2 and 3 respectively.
    QTest::newRow("yellow") << 3 << 1;
    QTest::newRow("yellow-red") << 4 << 2;
    QTest::newRow("red") << 5 << 3;
}

void TestMatchEditBase::reasonPickerOffersReasonsOfType()
{
    QFETCH(int, cardType);
    QFETCH(int, reasonType);
    QVERIFY(m_fixture.open());
    // One reason of each type of its own, so the lists differ in a known way.
    for (int type = 1; type <= 3; ++type) {
        TeskCardReason reason(type);
        reason.setText(QStringLiteral("Eigener Grund %1").arg(type));
        QVERIFY(m_fixture.db->insertCardReason(reason) > 0);
    }
    QStringList expected;
    // The expected list keeps the database's order. The picker has to offer the same reasons in
    // that order.
    GemoDBList<TeskCardReason> all;
    QVERIFY(m_fixture.db->getCardReasons(all, nullptr));
    for (const TeskCardReason& reason : all)
        if (reason.type == reasonType)
            expected << reason.text;
    QVERIFY(expected.contains(QStringLiteral("Eigener Grund %1").arg(reasonType)));

    TeskMatchConditionEdit edit(nullptr, m_fixture.makeMatch(1), true);
    test_matcheditbase::cardButton(edit, cardType)->click();
    TeskCardInput* card = edit.cards().first();
    // The old text shows that picking replaces the reason instead of adding to it.
    card->setReason(QStringLiteral("alter Text"));

    testsupport::DialogAnswerer answerer;
    QStringList offered;
    // The handler runs on the picker dialog that the double click below opens.
    answerer.handleNext([&offered](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        QVERIFY(list);
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // The last item is picked, so the expected reason is the last one of the type.
        QListWidgetItem* item = list->item(list->count() - 1);
        const QPoint at = list->visualItemRect(item).center();
        // The first click of a double click, then the second one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
    // A double click in the reason field opens the picker.
    QTest::mouseDClick(card->reasonEdit->viewport(), Qt::LeftButton);

    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.unanswered().isEmpty());
    QCOMPARE(offered, expected);
    // The double-clicked item becomes the card's reason and replaces the old text.
    QCOMPARE(card->reason(), expected.last());
}

void TestMatchEditBase::noPickerWithoutReasons()
{
    QVERIFY(m_fixture.open());
    testsupport::DialogAnswerer answerer;

    // No database.
    TeskMatchConditionEdit bare(nullptr, test_matcheditbase::plainMatch(1), true);
    test_matcheditbase::cardButton(bare, TeskCardInput::YellowCard)->click();
    TeskCardInput* card = bare.cards().first();
    // Without a database the double click opens no picker.
    QTest::mouseDClick(card->reasonEdit->viewport(), Qt::LeftButton);

    // A type whose reasons were all removed.
    GemoDBList<TeskCardReason> red;
    // Reason type 3 belongs to the red card. All of its reasons are removed so that the red card
    // has none.
    QVERIFY(m_fixture.db->getCardReasonsByType(red, 3));
    QVERIFY(!red.isEmpty());
    for (const TeskCardReason& reason : red)
        QVERIFY(m_fixture.db->removeCardReason(reason.id));
    TeskMatchConditionEdit edit(nullptr, m_fixture.makeMatch(1), true);
    test_matcheditbase::cardButton(edit, TeskCardInput::RedCard)->click();
    TeskCardInput* redCard = edit.cards().first();
    redCard->setReason(QStringLiteral("frei getippt"));
    // With no reasons of its type there is no picker, and the typed text stays.
    QTest::mouseDClick(redCard->reasonEdit->viewport(), Qt::LeftButton);

    // A double click reported by another field opens nothing, even where
    // there are reasons; no item changes nothing.
    test_matcheditbase::cardButton(edit, TeskCardInput::YellowCard)->click();
    TeskTextEdit foreign;
    // The report names a text field the card does not own, so it is ignored.
    edit.cards().last()->editorDoubleClicked(&foreign);
    // A null item leaves the reason unchanged.
    redCard->itemInput(nullptr);

    // Pending events are run so that any dialog opened late would show up before the check.
    QCoreApplication::processEvents();
    QVERIFY(answerer.unanswered().isEmpty());
    QCOMPARE(redCard->reason(), QStringLiteral("frei getippt"));
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestMatchEditBase>(argc, argv);
}

#include "test_matcheditbase.moc"
