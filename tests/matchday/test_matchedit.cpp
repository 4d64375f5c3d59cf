// The match editor: stage fields, the two teams' conditions and cards, and
// how they reach the owner through the shared save/step/close protocol.
#include "dialoganswerer.h"
#include "matcheditfixture.h"
#include "testmain.h"

#include "matchday/ui/teskcardinput.h"
#include "matchday/ui/teskmatchconditionedit.h"
#include "matchday/ui/teskmatchedit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace test_matchedit {

// Records what the editor hands its owner and answers a step with the
// neighbouring match, as the match-group editor does.
class TestOwner : public QObject
{
public:
    TestOwner(TeskMatchEdit* editor, const QList<TeskMatch>& matches)
        : m_editor(editor)
        , m_matches(matches)
    {
        // Each match the editor hands over is kept in the order it arrived, so tests can count
        // saves and inspect them.
        connect(editor, &TeskMatchEditBase::resultInput, this, [this](TeskMatch data) { results << data; });
        connect(editor, &TeskMatchEditBase::stepMatch, this, [this](bool next) {
            steps << next;
            // The index is clamped to the list ends. With two matches at index 1, a further next
            // stays at 1 and reloads the same match.
            m_current = qBound(0, m_current + (next ? 1 : -1), m_matches.size() - 1);
            // Reloading the editor is the owner's answer to the step, as the match-group editor
            // does it.
            m_editor->setMatch(m_matches.at(m_current));
        });
        connect(editor, &TeskMatchEditBase::aboutToClose, this, [this] { ++closes; });
    }

    QList<TeskMatch> results;
    QList<bool> steps;
    int closes = 0;

private:
    TeskMatchEdit* m_editor;
    QList<TeskMatch> m_matches;
    int m_current = 0;
};

void clickButton(QWidget& dialog, const char* name)
{
    // Buttons are looked up by object name, such as "save", "close" or "nextMatch". A missing
    // button fails the test and leaves only this helper.
    auto* button = dialog.findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY(button);
    button->click();
}

// Types into a stage field as the user does: everything selected, then the
// keys (an empty text clears the field).
void typeInto(QLineEdit* edit, const QString& text)
{
    // Focus and the full selection make the keys replace the whole stage text instead of adding to
    // it.
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

} // namespace test_matchedit

class TestMatchEdit : public QObject
{
    Q_OBJECT
private slots:
    void showsMatch();
    void typedStage_data();
    void typedStage();
    void clearedStageAsksOnClose();
    void cardAsksBeforeStep();
    void conditionsAndCardsSaved();

    // Runs after each test function, so each one opens its own fixture.
    void cleanup() { m_fixture.close(); }

private:
    matchedit::Fixture m_fixture;
};

void TestMatchEdit::showsMatch()
{
    QVERIFY(m_fixture.open());
    TeskMatch match = m_fixture.makeMatch(7);
    TeskMatchEdit editor(nullptr, match);

    // The title is the fixed prefix followed by the match number.
    QCOMPARE(editor.windowTitle(), QStringLiteral("Ergebnis Spiel: 7"));
    QCOMPARE(editor.team1Label->text(), QStringLiteral("<b>RV Nord Eins"));
    QCOMPARE(editor.team2Label->text(), QStringLiteral("<b>RV Nord Zwei"));
    // A stage without a result shows a lone colon. A stage with a result shows blanks around the
    // colon, as in "1 : 0".
    for (QLineEdit* edit : {editor.halfTimeEdit, editor.endRegularEdit, editor.overTimeEdit, editor.penaltyEdit})
        QCOMPARE(edit->text(), QStringLiteral(":"));
    // A freshly opened editor's working copy equals its saved copy, so it counts as unedited.
    QVERIFY(editor.match == editor.savedMatch);

    // Another match fills every field and both teams' cards.
    TeskMatch other = m_fixture.makeMatch(12);
    other.setResult(QStringLiteral("1:0"), TeskMatch::HalfTime);
    other.setResult(QStringLiteral("3:3"), TeskMatch::EndRegular);
    other.setResult(QStringLiteral("10:11"), TeskMatch::Penalty);
    // Condition 1 for team 2 shows up as the second team's first toggle being checked.
    other.m_condition2 = 1;
    other.m_cards1 << TeskMatchCard(3, m_fixture.players1.first(), QStringLiteral("Foulspiel"));
    editor.setMatch(other);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Ergebnis Spiel: 12"));
    QCOMPARE(editor.halfTimeEdit->text(), QStringLiteral("1 : 0"));
    QCOMPARE(editor.endRegularEdit->text(), QStringLiteral("3 : 3"));
    QCOMPARE(editor.overTimeEdit->text(), QStringLiteral(":"));
    QCOMPARE(editor.penaltyEdit->text(), QStringLiteral("10 : 11"));
    QCOMPARE(editor.conditionEdit1->cards().size(), 1);
    QCOMPARE(editor.conditionEdit1->cards().first()->person(), m_fixture.players1.first());
    QVERIFY(editor.conditionEdit2->cards().isEmpty());
    QVERIFY(editor.conditionEdit2->conditionButton1->isChecked());
    // Loading is no edit.
    QVERIFY(editor.match == editor.savedMatch);
    // confirmClose gives false for an editor that holds no edits.
    QVERIFY(!editor.confirmClose());
}

void TestMatchEdit::typedStage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("goals1");
    QTest::addColumn<int>("goals2");
    // Only two numbers around a colon make a result. Blanks around them are accepted.
    QTest::newRow("3:2") << "3:2" << 3 << 2;
    QTest::newRow("with blanks") << "12 : 0" << 12 << 0;
    // One number, an open colon, a lone colon or an empty field all give -1:-1, meaning no result
    // for that stage.
    QTest::newRow("one number") << "3" << -1 << -1;
    QTest::newRow("open colon") << "3:" << -1 << -1;
    QTest::newRow("lone colon") << ":" << -1 << -1;
    QTest::newRow("cleared") << "" << -1 << -1;
}

void TestMatchEdit::typedStage()
{
    QFETCH(QString, typed);
    QFETCH(int, goals1);
    QFETCH(int, goals2);
    QVERIFY(m_fixture.open());
    TeskMatch match = m_fixture.makeMatch(7);
    // Two stages are preset so the test can show that typing into one leaves the other alone.
    // Overtime is never set and stays -1:-1.
    match.setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);
    match.setResult(QStringLiteral("0:0"), TeskMatch::HalfTime);
    TeskMatchEdit editor(nullptr, match);
    test_matchedit::TestOwner owner(&editor, {match});
    editor.show();

    test_matchedit::typeInto(editor.endRegularEdit, typed);
    test_matchedit::clickButton(editor, "save");

    QCOMPARE(owner.results.size(), 1);
    const TeskMatch& saved = owner.results.first();
    QCOMPARE(saved.m_goals[TeskMatch::EndRegular], qMakePair(goals1, goals2));
    // Only the typed stage changed.
    QCOMPARE(saved.m_goals[TeskMatch::HalfTime], qMakePair(0, 0));
    QCOMPARE(saved.m_goals[TeskMatch::OverTime], qMakePair(-1, -1));
    // After a save the saved copy follows what the owner received, so a later close would ask
    // nothing.
    QVERIFY(editor.savedMatch == saved);
}

void TestMatchEdit::clearedStageAsksOnClose()
{
    QVERIFY(m_fixture.open());
    testsupport::DialogAnswerer answerer;
    TeskMatch match = m_fixture.makeMatch(7);
    match.setResult(QStringLiteral("1:0"), TeskMatch::HalfTime);
    TeskMatchEdit editor(nullptr, match);
    test_matchedit::TestOwner owner(&editor, {match});
    editor.show();
    QCOMPARE(editor.halfTimeEdit->text(), QStringLiteral("1 : 0"));

    // Emptying a stage that had a result counts as an edit.
    test_matchedit::typeInto(editor.halfTimeEdit, QString());
    answerer.answer(QMessageBox::Discard);
    // Discard closes without handing a result. The owner only sees the close.
    test_matchedit::clickButton(editor, "close");

    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().startsWith(QStringLiteral("Ergebnis Spiel: 7|Die Daten wurden bearbeitet")));
    QVERIFY(!editor.isVisible());
    QCOMPARE(owner.closes, 1);
    QVERIFY(owner.results.isEmpty());
}

void TestMatchEdit::cardAsksBeforeStep()
{
    QVERIFY(m_fixture.open());
    testsupport::DialogAnswerer answerer;
    const QList<TeskMatch> matches = {m_fixture.makeMatch(7), m_fixture.makeMatch(8)};
    TeskMatchEdit editor(nullptr, matches.first());
    test_matchedit::TestOwner owner(&editor, matches);
    editor.show();

    // Object name addCard3 belongs to card type 3, the yellow card.
    auto* yellow = editor.conditionEdit2->findChild<QToolButton*>(QStringLiteral("addCard3"));
    QVERIFY(yellow);
    yellow->click();
    // Abort: no step, the card is still there.
    answerer.answer(QMessageBox::Abort);
    test_matchedit::clickButton(editor, "nextMatch");
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(owner.steps.isEmpty());
    QCOMPARE(editor.conditionEdit2->cards().size(), 1);

    // Save: the card goes to the owner first, then the step loads match 8.
    answerer.answer(QMessageBox::Save);
    test_matchedit::clickButton(editor, "nextMatch");
    QCOMPARE(answerer.pending(), 0);
    // Each of the two clicks asked once, so two boxes in all.
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(owner.results.size(), 1);
    QCOMPARE(owner.results.first().m_number, 7);
    QCOMPARE(owner.results.first().m_cards2.size(), 1);
    QCOMPARE(owner.results.first().m_cards2.first().type, 3);
    QVERIFY(owner.results.first().m_cards1.isEmpty());
    QCOMPARE(owner.steps, QList<bool>({true}));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Ergebnis Spiel: 8"));
    // Match 8 has no cards, so loading it empties the second team's card list.
    QVERIFY(editor.conditionEdit2->cards().isEmpty());
    QVERIFY(editor.isVisible());
}

void TestMatchEdit::conditionsAndCardsSaved()
{
    QVERIFY(m_fixture.open());
    testsupport::DialogAnswerer answerer;
    TeskMatch match = m_fixture.makeMatch(7);
    TeskMatchEdit editor(nullptr, match);
    test_matchedit::TestOwner owner(&editor, {match});
    editor.show();

    // The second toggle of team 1 becomes condition 2 in m_condition1. m_condition2 stays 0.
    editor.conditionEdit1->conditionButton2->click();
    editor.conditionEdit2->findChild<QToolButton*>(QStringLiteral("addCard5"))->click();
    TeskCardInput* card = editor.conditionEdit2->cards().first();
    // Index 0 is the second team's first player, because this card belongs to team 2.
    card->personBox->setCurrentIndex(0);
    card->setReason(QStringLiteral("Tätlichkeit gegen Spieler"));
    test_matchedit::typeInto(editor.endRegularEdit, QStringLiteral("4:2"));
    test_matchedit::clickButton(editor, "save");

    QCOMPARE(owner.results.size(), 1);
    const TeskMatch& saved = owner.results.first();
    QCOMPARE(saved.m_condition1, 2);
    QCOMPARE(saved.m_condition2, 0);
    QCOMPARE(saved.m_cards2,
             QList<TeskMatchCard>({TeskMatchCard(5, m_fixture.players2.first(),
                                                 QStringLiteral("Tätlichkeit gegen Spieler"))}));
    QCOMPARE(saved.m_goals[TeskMatch::EndRegular], qMakePair(4, 2));
    // A red card decides the team's effective condition.
    QCOMPARE(saved.condition2(), 5);

    // Saved: closing asks nothing.
    test_matchedit::clickButton(editor, "close");
    QVERIFY(!editor.isVisible());
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(answerer.unanswered().isEmpty());
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestMatchEdit>(argc, argv);
}

#include "test_matchedit.moc"
