// The word-completing text edit: when the popup opens and closes, what a
// chosen completion replaces, the keys the popup takes, and shared
// completers.

#include "testmain.h"

#include "widgets/texteditcompletion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>

namespace {

QStringList commissaires()
{
    // "Mü" matches only Müller, "mu" matches only Mustermann because ü is not u, "Ma" matches
    // Maier, and "Schm" matches Schmidt.
    return {QStringLiteral("Müller"), QStringLiteral("Maier"), QStringLiteral("Schmidt"),
            QStringLiteral("Mustermann")};
}

QString currentEntry(QCompleter& completer)
{
    // Returns the text of the row the popup has selected.
    return completer.popup()->currentIndex().data().toString();
}

// Types like a user; letters beyond ASCII (ü) go with their own key code.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // keyClicks takes its key codes from ASCII characters. For ü, the key code is taken from
        // Ü's code point, while the event still carries the lower-case text.
        if (c.unicode() < 128)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

} // namespace

class TextEditCompletionTest : public QObject
{
    Q_OBJECT

private slots:
    void placeholder()
    {
        TextEditCompletion edit;
        QVERIFY(edit.placeholderText().isEmpty());
        QCompleter completer(commissaires());
        edit.setCompleter(&completer);
        // Attaching a completer sets a placeholder text that announces completion from two
        // characters on. The edit also claims the completer for itself, in popup mode and without
        // regard to case.
        QCOMPARE(edit.placeholderText(),
                 QStringLiteral("ab 2 Zeichen steht pro Wort die Autovervollständigung zur "
                                "Verfügung"));
        QCOMPARE(completer.widget(), &edit);
        QCOMPARE(completer.completionMode(), QCompleter::PopupCompletion);
        QCOMPARE(completer.caseSensitivity(), Qt::CaseInsensitive);
        edit.setCompleter(nullptr);
        // Removing the completer removes the placeholder text as well.
        QVERIFY(edit.placeholderText().isEmpty());
    }

    void popupFromTheSecondCharacter()
    {
        QCompleter completer(commissaires());
        TextEditCompletion edit;
        edit.setCompleter(&completer);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));

        typeText(&edit, QStringLiteral("M"));
        // One character does not open the popup; a second character opens it with the whole word
        // as the prefix.
        QVERIFY(!completer.popup()->isVisible());
        typeText(&edit, QStringLiteral("ü"));
        QVERIFY(completer.popup()->isVisible());
        QCOMPARE(completer.completionPrefix(), QStringLiteral("Mü"));
        QCOMPARE(currentEntry(completer), QStringLiteral("Müller"));
        QCOMPARE(completer.completionCount(), 1);
    }

    void caseIsIgnored()
    {
        QCompleter completer(commissaires());
        TextEditCompletion edit;
        edit.setCompleter(&completer);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        typeText(&edit, QStringLiteral("mu"));
        QVERIFY(completer.popup()->isVisible());
        // "mu" finds Mustermann; Müller does not match, since ü differs from u even when case is
        // ignored.
        QCOMPARE(currentEntry(completer), QStringLiteral("Mustermann"));
    }

    void endOfWordClosesPopup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("comma") << ",";
        QTest::newRow("full stop") << ".";
        QTest::newRow("blank") << " ";
        QTest::newRow("hyphen") << "-";
    }

    void endOfWordClosesPopup()
    {
        QFETCH(QString, key);
        QCompleter completer(commissaires());
        TextEditCompletion edit;
        edit.setCompleter(&completer);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        typeText(&edit, QStringLiteral("Ma"));
        QVERIFY(completer.popup()->isVisible());
        typeText(&edit, key);
        // A comma, full stop, blank or hyphen ends the word, so the popup closes and the character
        // is still typed.
        QVERIFY(!completer.popup()->isVisible());
        QCOMPARE(edit.toPlainText(), QStringLiteral("Ma") + key);
    }

    void returnBelongsToThePopup()
    {
        QCompleter completer(commissaires());
        TextEditCompletion edit;
        edit.setCompleter(&completer);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        typeText(&edit, QStringLiteral("Schm"));
        QVERIFY(completer.popup()->isVisible());

        // The edit leaves Return alone while the popup shows...
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.toPlainText(), QStringLiteral("Schm"));
        // ...and the popup completes with it.
        QTest::keyClick(completer.popup(), Qt::Key_Return);
        QCOMPARE(edit.toPlainText(), QStringLiteral("Schmidt"));
        QVERIFY(!completer.popup()->isVisible());
        // The cursor stands after the completed word, at 7, the length of "Schmidt".
        QCOMPARE(edit.textCursor().position(), 7);

        // Without popup Return makes a new line.
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(edit.toPlainText(), QStringLiteral("Schmidt\n"));
    }

    void completionReplacesTheTypedWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("after");
        // The whole word in front of the cursor is replaced, and the cursor ends after the
        // inserted word. For example, "Schmidt\nMü und" at 10 (7 + 1 + 2) becomes "Schmidt\nMüller
        // und" with the cursor at 8 + 6 = 14.
        QTest::newRow("word followed by more text")
            << "Mül next" << 3 << "Müller next" << 6;
        QTest::newRow("word at the end") << "Mü" << 2 << "Müller" << 6;
        QTest::newRow("second word") << "Maier, Mü" << 9 << "Maier, Müller" << 13;
        QTest::newRow("second line") << "Schmidt\nMü und" << 10 << "Schmidt\nMüller und" << 14;
    }

    void completionReplacesTheTypedWord()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, result);
        QFETCH(int, after);
        QCompleter completer(commissaires());
        TextEditCompletion edit;
        edit.setCompleter(&completer);
        edit.setPlainText(text);
        QTextCursor position = edit.textCursor();
        position.setPosition(cursor);
        edit.setTextCursor(position);
        // Emitting activated stands for choosing an entry, without any popup or typing.
        emit completer.activated(QStringLiteral("Müller"));
        QCOMPARE(edit.toPlainText(), result);
        QCOMPARE(edit.textCursor().position(), after);
    }

    void sharedCompleterFollowsTheFocus()
    {
        QCompleter completer(commissaires());
        TextEditCompletion first;
        TextEditCompletion second;
        first.setCompleter(&completer);
        second.setCompleter(&completer);
        // Of the two edits, the one that attached the completer last holds it.
        QCOMPARE(completer.widget(), &second);

        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&first, &focus);
        // A focus-in event takes the completer over to the focused edit.
        QCOMPARE(completer.widget(), &first);

        first.setPlainText(QStringLiteral("Ma"));
        first.moveCursor(QTextCursor::End);
        second.setPlainText(QStringLiteral("Sc"));
        second.moveCursor(QTextCursor::End);
        emit completer.activated(QStringLiteral("Maier"));
        QCOMPARE(first.toPlainText(), QStringLiteral("Maier"));
        // A completion goes only to the edit that holds the completer.
        QCOMPARE(second.toPlainText(), QStringLiteral("Sc"));
    }

    void detachedCompleterIsIgnored()
    {
        QCompleter completer(commissaires());
        TextEditCompletion edit;
        edit.setCompleter(&completer);
        edit.setCompleter(nullptr);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        typeText(&edit, QStringLiteral("Mü"));
        // Once removed, the completer neither opens on typing nor changes the text when it is
        // activated.
        QVERIFY(!completer.popup()->isVisible());
        emit completer.activated(QStringLiteral("Müller"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("Mü"));
    }
};

int main(int argc, char** argv)
{
    // Runs the test class with the command-line arguments, through the helper from testmain.h.
    return testsupport::runTest<TextEditCompletionTest>(argc, argv);
}

#include "test_texteditcompletion.moc"
