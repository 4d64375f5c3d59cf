/*
 * Tests GemoDBSelector by driving it the way an editor would and checking what it emits and shows.
 * An Owner object answers the selector's signals: it logs each store request, can refuse or write
 * text back, and republishes its records after each successful change. The selector's message
 * boxes are caught by DialogAnswerer, which records each box as "Halle|text" (Halle is the window
 * title set in init) and clicks a chosen button. Each test function gets a fresh selector and
 * owner from init, and cleanup deletes them again.
 */
#include "testmain.h"
#include "dialoganswerer.h"

#include "widgets/gemobasetext.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"

#include <QLineEdit>
#include <QPushButton>

using testsupport::DialogAnswerer;

// The owner of a selector, as editors own theirs: it keeps the records,
// does the work on the selector's signals and renews the entries after a
// successful store or removal.
class Owner : public QObject
{
    Q_OBJECT
public:
    // The string-based SIGNAL/SLOT connections are checked only at run time, so these signatures
    // must match the selector's exactly; a mismatch only prints a warning and the slot is then
    // never called. The seed records use ids 11 to 13, so they cannot collide with ids handed out
    // from nextId.
    explicit Owner(GemoDBSelector* selector)
        : selector(selector)
    {
        connect(selector, SIGNAL(entrySelected(const GemoDBString*)), this,
                SLOT(onSelected(const GemoDBString*)));
        connect(selector, SIGNAL(idSelected(int)), this, SLOT(onIdSelected(int)));
        connect(selector, SIGNAL(insertCurrentEntry(QString&)), this, SLOT(onInsert(QString&)));
        connect(selector, SIGNAL(updateCurrentEntry(QString&)), this, SLOT(onUpdate(QString&)));
        connect(selector, SIGNAL(removeCurrentEntry(QString&)), this, SLOT(onRemove(QString&)));
        connect(selector, SIGNAL(checkEntryChanged(QString&)), this, SLOT(onCheckChanged(QString&)));
        connect(selector, SIGNAL(checkEntryValid(QString&)), this, SLOT(onCheckValid(QString&)));
        records = { GemoDBString("Halle Nord", 11), GemoDBString("Halle Süd", 12),
                    GemoDBString("Sporthalle", 13) };
    }

    // Each successful insert, update or remove calls this, so the combo always mirrors records.
    // Tests show that setEntries reports the chosen entry, which adds one entry to selections.
    void publish() { selector->setEntries(records); }

    GemoDBSelector* selector;
    QList<GemoDBString> records;
    // The first inserted record gets 20, which saveNewNameStoresWithoutQuestion checks as the
    // selector's current id.
    int nextId = 20;
    QStringList calls;          // "insert", "update", "remove"
    QStringList selections;     // "text/id" or "null/0"
    QString changeReport;       // written on checkEntryChanged
    QString veto;               // written on checkEntryValid
    QString failure;            // written by insert, update and remove
    QString updateWriteBack;    // written by the first update with an empty text

public slots:
    void onSelected(const GemoDBString* entry)
    {
        // A null entry is logged as "null"; the idSelected that follows turns it into "null:0".
        selections << (entry ? QStringLiteral("%1/%2").arg(entry->text).arg(entry->id)
                             : QStringLiteral("null"));
    }
    // Appends to the entry logged by entrySelected, so the selector must emit entrySelected before
    // idSelected; a pair then reads, for example, "Sporthalle/13:13".
    void onIdSelected(int id) { selections.last() += QStringLiteral(":%1").arg(id); }

    void onInsert(QString& errText)
    {
        // The call is logged before the failure check, so a refused insert still shows up in
        // calls.
        calls << "insert:" + selector->textToStore();
        if (!failure.isEmpty()) {
            // A non-empty errText tells the selector that storing failed; saveInsertFailureIsShown
            // expects the selector to show this text in a box.
            errText = failure;
            return;
        }
        records << GemoDBString(selector->textToStore(), nextId++);
        publish();
    }

    // The text parameter is in/out. A non-empty value written back makes the selector ask the user
    // instead of accepting the update.
    void onUpdate(QString& text)
    {
        calls << "update:" + selector->textToStore();
        // updateWriteBack is cleared after one use, so the second update, sent after the user
        // chooses to overwrite, goes through and stores the text.
        if (!updateWriteBack.isEmpty()) {
            text = updateWriteBack;
            updateWriteBack.clear();
            return;
        }
        if (!failure.isEmpty()) {
            text = failure;
            return;
        }
        // Renames every record that has the selector's current id, so the id stays the same while
        // the text changes.
        for (GemoDBString& record : records)
            if (record.id == selector->currentId())
                record.text = selector->textToStore();
        publish();
    }

    void onRemove(QString& errText)
    {
        calls << QStringLiteral("remove:%1").arg(selector->currentId());
        if (!failure.isEmpty()) {
            errText = failure;
            return;
        }
        // The id is read once, before the loop changes the list and publish() changes the
        // selection.
        const int id = selector->currentId();
        for (int i = 0; i < records.size(); ++i)
            if (records.at(i).id == id)
                records.removeAt(i--);
        publish();
    }

    // An empty report means nothing besides the text has changed;
    // saveUnchangedWithoutReportDoesNothing relies on this.
    void onCheckChanged(QString& text) { text = changeReport; }
    // A non-empty veto refuses the save, and the selector shows it as the message (the "owner's
    // veto" row).
    void onCheckValid(QString& text) { text = veto; }
};

class TestGemoDBSelector : public QObject
{
    Q_OBJECT

private:
    GemoDBSelector* m_selector = nullptr;
    Owner* m_owner = nullptr;

    QComboBox* combo() { return m_selector->comboBox(); }
    // An editable combo plus InsertAtTop is what the tests treat as "insertion allowed":
    // setEntries then puts an empty id 0 entry first, and the rename question also offers "neu
    // anlegen".
    void allowInsert()
    {
        combo()->setEditable(true);
        combo()->setInsertPolicy(QComboBox::InsertAtTop);
    }
    // Leaves the insert policy at NoInsert, so typed text can only rename the current record.
    void makeEditable() { combo()->setEditable(true); }
    // Items without data give 0 from toInt(), so the empty entry reads "/0".
    QStringList comboItems()
    {
        QStringList items;
        for (int i = 0; i < combo()->count(); ++i)
            items << QStringLiteral("%1/%2").arg(combo()->itemText(i)).arg(combo()->itemData(i).toInt());
        return items;
    }

private slots:
    // QtTest runs this before every test function, so no state carries over from one test to the
    // next.
    void init()
    {
        m_selector = new GemoDBSelector(nullptr, 0, -1);
        m_selector->setWindowTitle(QStringLiteral("Halle"));
        m_owner = new Owner(m_selector);
        m_selector->show();
    }

    void cleanup()
    {
        delete m_owner;
        delete m_selector;
    }

    // Before any entries are set, the id is 0 and the text is empty. The named GemoComboBox shows
    // that its first argument makes it editable and its last argument sets the object name.
    void construction()
    {
        QVERIFY(!combo()->isEditable());
        QCOMPARE(combo()->insertPolicy(), QComboBox::NoInsert);
        QVERIFY(combo()->duplicatesEnabled());
        QCOMPARE(combo()->minimumWidth(), 200);
        QVERIFY(combo()->inputMethodHints() & Qt::ImhNoPredictiveText);
        QCOMPARE(m_selector->currentId(), 0);
        QVERIFY(m_selector->currentEntryText().isEmpty());

        GemoComboBox named(true, nullptr, "venue");
        QCOMPARE(named.objectName(), QStringLiteral("venue"));
        QVERIFY(named.isEditable());
        QVERIFY(named.inputMethodHints() & Qt::ImhNoPredictiveText);
    }

    void setEntries_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("reported");
        QTest::newRow("no insertion") << false
            << QStringList{ "Halle Nord/11", "Halle Süd/12", "Sporthalle/13" } << "Halle Nord/11:11";
        // With insertion the empty entry comes first and is the one reported, giving "/0:0"
        // instead of the first record.
        QTest::newRow("insertion: empty entry first") << true
            << QStringList{ "/0", "Halle Nord/11", "Halle Süd/12", "Sporthalle/13" } << "/0:0";
    }

    void setEntries()
    {
        QFETCH(bool, insert);
        QFETCH(QStringList, items);
        QFETCH(QString, reported);
        if (insert)
            allowInsert();
        m_owner->publish();
        QCOMPARE(comboItems(), items);
        QCOMPARE(m_owner->selections, QStringList{ reported });
    }

    // setEntries keeps the shown text if the new list has an entry with exactly that text.
    // Otherwise it reports the first entry, or null with id 0 for an empty list.
    void setEntriesKeepsTheShownEntry()
    {
        m_owner->publish();
        m_selector->setCurrentId(12);
        QCOMPARE(m_selector->currentEntryText(), QStringLiteral("Halle Süd"));
        m_owner->selections.clear();

        // The same text in a new list stays chosen.
        m_selector->setEntries({ GemoDBString("Arena", 5), GemoDBString("Halle Süd", 12) });
        QCOMPARE(m_selector->currentId(), 12);
        QCOMPARE(m_owner->selections, QStringList{ "Halle Süd/12:12" });

        // Found by exact text only: otherwise the first entry is reported.
        m_selector->setEntries({ GemoDBString("Arena", 5), GemoDBString("halle süd", 12) });
        QCOMPARE(m_selector->currentId(), 5);
        QCOMPARE(m_owner->selections.last(), QStringLiteral("Arena/5:5"));

        // An empty list reports no entry.
        m_selector->setEntries({});
        QCOMPARE(m_owner->selections.last(), QStringLiteral("null:0"));
        QCOMPARE(m_selector->currentId(), 0);
    }

    // The selector keeps using the list it was given, so reloadEntries picks up the record
    // appended afterwards: 3 items become 4.
    void entryListIsReloaded()
    {
        m_selector->setEntryList(&m_owner->records);
        QCOMPARE(combo()->count(), 3);
        m_owner->records << GemoDBString("Turnhalle", 14);
        m_selector->reloadEntries();
        QCOMPARE(combo()->count(), 4);
    }

    // An id that is not in the list changes nothing and emits nothing, so selections still holds
    // the single earlier entry.
    void setCurrentId()
    {
        m_owner->publish();
        m_owner->selections.clear();
        m_selector->setCurrentId(13);
        QCOMPARE(m_selector->currentId(), 13);
        QCOMPARE(m_owner->selections, QStringList{ "Sporthalle/13:13" });
        // Unknown id: nothing changes, nothing is reported.
        m_selector->setCurrentId(99);
        QCOMPARE(m_selector->currentId(), 13);
        QCOMPARE(m_owner->selections.size(), 1);
    }

    // A change of index made in the combo itself emits the same pair as setCurrentId, and
    // textToStore follows the chosen item.
    void choosingInTheComboReports()
    {
        m_owner->publish();
        m_owner->selections.clear();
        combo()->setCurrentIndex(2);
        QCOMPARE(m_owner->selections, QStringList{ "Sporthalle/13:13" });
        QCOMPARE(m_selector->textToStore(), QStringLiteral("Sporthalle"));
    }

    // With insertion, the text is placed in the empty top entry at index 0 and is only shown, not
    // stored, so records stays at 3.
    void setCurrentTextNew()
    {
        allowInsert();
        m_owner->publish();
        m_selector->setCurrentText(QStringLiteral("Neue Halle"), true);
        QCOMPARE(combo()->currentIndex(), 0);
        QCOMPARE(combo()->currentText(), QStringLiteral("Neue Halle"));
        QCOMPARE(m_selector->textToStore(), QStringLiteral("Neue Halle"));
        QCOMPARE(m_owner->records.size(), 3);
    }

    void remove_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("left");
        // The expected question is built from the same GemoBaseText template the selector uses,
        // filled in with the shown record's text.
        const QString question = GemoBaseText::text(GemoBaseText::DeleteQuestion)
                                     .arg(QStringLiteral("Halle Süd"));
        QTest::newRow("yes") << 12 << int(QMessageBox::Yes) << "" << QStringList{ "Halle|" + question }
                             << QStringList{ "remove:12" } << 2;
        QTest::newRow("no") << 12 << int(QMessageBox::No) << "" << QStringList{ "Halle|" + question }
                            << QStringList{} << 3;
        // Two boxes are expected: the delete question, then the owner's error text. remove:12 is
        // logged, but all 3 records remain.
        QTest::newRow("owner fails") << 12 << int(QMessageBox::Yes) << "In Benutzung!"
                                     << QStringList{ "Halle|" + question, "Halle|In Benutzung!" }
                                     << QStringList{ "remove:12" } << 3;
        // With id 0 (the empty entry) there is no question and no remove call, only a notice that
        // is acknowledged with Ok.
        QTest::newRow("not stored") << 0 << 0 << ""
            << QStringList{ "Halle|Der Eintrag befindet sich noch nicht in der Datenbank" }
            << QStringList{} << 3;
    }

    void remove()
    {
        QFETCH(int, id);
        QFETCH(int, answer);
        QFETCH(QString, failure);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, calls);
        QFETCH(int, left);
        if (id == 0)
            allowInsert();   // the empty entry is chosen
        m_owner->publish();
        if (id)
            m_selector->setCurrentId(id);
        m_owner->failure = failure;

        DialogAnswerer answerer;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // The handler answers the first box only. It records the default button, which must be No
        // for a real record, and clicks the button from the data row, or Ok when the answer is 0.
        answerer.handleNext([answer, &defaultButton](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            defaultButton = box->standardButton(box->defaultButton());
            box->button(answer ? QMessageBox::StandardButton(answer) : QMessageBox::Ok)->click();
        });
        // A second box is expected only when the owner fails, and it is acknowledged with Ok;
        // pending() being 0 afterwards shows every queued answer was used.
        if (texts.size() > 1)
            answerer.answer(QMessageBox::Ok);
        m_selector->remove();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen(), texts);
        if (id)
            QCOMPARE(defaultButton, QMessageBox::No);
        QCOMPARE(m_owner->calls, calls);
        QCOMPARE(m_owner->records.size(), left);
    }

    void saveRefusals_data()
    {
        QTest::addColumn<bool>("withEntries");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("veto");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty text") << true << "" << ""
                                    << "Ein leerer Eintrag kann nicht gespeichert werden!";
        QTest::newRow("unknown entry") << false << "Halle West" << "" << "Der Eintrag ist unbekannt!";
        QTest::newRow("owner's veto") << true << "Halle West" << "Name zu lang" << "Name zu lang";
    }

    // Each refusal shows exactly one box and sends no store signal: an empty text, a text with no
    // entries published, or the owner's veto.
    void saveRefusals()
    {
        QFETCH(bool, withEntries);
        QFETCH(QString, typed);
        QFETCH(QString, veto);
        QFETCH(QString, message);
        allowInsert();
        if (withEntries)
            m_owner->publish();
        combo()->setEditText(typed);
        m_owner->veto = veto;
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        m_selector->save();
        QCOMPARE(answerer.seen(), QStringList{ "Halle|" + message });
        QVERIFY(m_owner->calls.isEmpty());
    }

    // The shown record is unchanged and the owner reports no change, so save must neither ask nor
    // store.
    void saveUnchangedWithoutReportDoesNothing()
    {
        m_owner->publish();
        m_selector->setCurrentId(12);
        DialogAnswerer answerer;
        m_selector->save();
        // Queued work runs too; a message box from it would fail the test.
        QCoreApplication::processEvents();
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(m_owner->calls.isEmpty());
    }

    // With insertion, a typed name that matches no entry is inserted without asking. Republishing
    // then selects the new record, id 20.
    void saveNewNameStoresWithoutQuestion()
    {
        allowInsert();
        m_owner->publish();
        combo()->setEditText(QStringLiteral("Halle West"));
        DialogAnswerer answerer;
        m_selector->save();
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(m_owner->calls, QStringList{ "insert:Halle West" });
        QCOMPARE(m_owner->records.last().text, QStringLiteral("Halle West"));
        // The renewed list shows the new record as the chosen one.
        QCOMPARE(m_selector->currentId(), 20);
    }

    // The owner's errText is shown as the box text and no record is added.
    void saveInsertFailureIsShown()
    {
        allowInsert();
        m_owner->publish();
        m_owner->failure = QStringLiteral("Die Datenbank ist schreibgeschützt.");
        combo()->setEditText(QStringLiteral("Halle West"));
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        m_selector->save();
        QCOMPARE(answerer.seen(), QStringList{ "Halle|Die Datenbank ist schreibgeschützt." });
        QCOMPARE(m_owner->records.size(), 3);
    }

    void saveChangedName_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("overwrite") << "überschreiben" << QStringList{ "update:Halle Ost" }
                                   << QStringList{ "Halle Nord", "Halle Ost", "Sporthalle" };
        QTest::newRow("new record") << "neu anlegen" << QStringList{ "insert:Halle Ost" }
                                    << QStringList{ "Halle Nord", "Halle Süd", "Sporthalle", "Halle Ost" };
        // An empty button name makes the handler click the button whose standard role is Cancel.
        QTest::newRow("cancel") << "" << QStringList{}
                                << QStringList{ "Halle Nord", "Halle Süd", "Sporthalle" };
    }

    // Renaming record 12 with insertion allowed asks a three-button question with Cancel as
    // default. Overwrite updates id 12 in place, new appends a fourth record, and cancel leaves
    // the records as they were.
    void saveChangedName()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, records);
        allowInsert();
        m_owner->publish();
        m_selector->setCurrentId(12);
        combo()->setEditText(QStringLiteral("Halle Ost"));

        DialogAnswerer answerer;
        QStringList buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        // The button texts are collected before any click, and only the first matching button is
        // clicked.
        answerer.handleNext([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            defaultButton = box->standardButton(box->defaultButton());
            for (QAbstractButton* b : box->buttons()) {
                if (button.isEmpty() ? box->standardButton(b) == QMessageBox::Cancel
                                     : b->text() == button) {
                    b->click();
                    return;
                }
            }
        });
        m_selector->save();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().value(0),
                 QStringLiteral("Halle|<html>Sie haben den Eintrag<br><b>Halle Süd</b> geändert in "
                                "<b>Halle Ost</b>.<br><br>Was wollen Sie tun?"));
        QCOMPARE(defaultButton, QMessageBox::Cancel);
        QVERIFY(buttons.contains(QStringLiteral("überschreiben")));
        QVERIFY(buttons.contains(QStringLiteral("neu anlegen")));
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(m_owner->calls, calls);
        QStringList texts;
        for (const GemoDBString& r : m_owner->records)
            texts << r.text;
        QCOMPARE(texts, records);
    }

    // The name is unchanged but the owner reports other changes, so the selector asks before
    // updating. The report, which ends in "<br>", is followed by "<br><br>" and the question,
    // which gives three breaks in a row.
    void saveOtherChangesAsksToOverwrite()
    {
        allowInsert();
        m_owner->publish();
        m_selector->setCurrentId(13);
        m_owner->changeReport = QStringLiteral("der <b>Ort</b> wurde geändert<br>");
        DialogAnswerer answerer;
        answerer.answerWithText(QStringLiteral("überschreiben"));
        m_selector->save();
        QCOMPARE(answerer.lastText(),
                 QStringLiteral("Halle|der <b>Ort</b> wurde geändert<br><br><br>Was wollen Sie tun?"));
        QCOMPARE(m_owner->calls, QStringList{ "update:Sporthalle" });
    }

    // Without insertion there is no new-record option, so a rename is sent as an update straight
    // away with no question, and the republished list keeps showing the new name.
    void saveWithoutInsertionUpdatesDirectly()
    {
        makeEditable();   // typing allowed, new records not
        m_owner->publish();
        m_selector->setCurrentId(11);
        combo()->setEditText(QStringLiteral("Halle Nordost"));
        DialogAnswerer answerer;
        m_selector->save();
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(m_owner->calls, QStringList{ "update:Halle Nordost" });
        QCOMPARE(m_owner->records.first().text, QStringLiteral("Halle Nordost"));
        QCOMPARE(combo()->currentText(), QStringLiteral("Halle Nordost"));
    }

    // The first update writes back a text. The selector shows it followed by "<br><br>" and the
    // question, with only two buttons, and clicking overwrite sends a second update that stores
    // the rename.
    void saveWithoutInsertionAsksWhenTheOwnerWritesBack()
    {
        makeEditable();
        m_owner->publish();
        m_selector->setCurrentId(11);
        combo()->setEditText(QStringLiteral("Halle Nordost"));
        m_owner->updateWriteBack = QStringLiteral("Der Name wird von 3 Teams benutzt.");
        DialogAnswerer answerer;
        QStringList buttons;
        answerer.handleNext([&buttons](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("überschreiben"))
                    b->click();
        });
        m_selector->save();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastText(),
                 QStringLiteral("Halle|Der Name wird von 3 Teams benutzt.<br><br>Was wollen Sie tun?"));
        // No "neu anlegen" without insertion.
        QCOMPARE(buttons.size(), 2);
        QVERIFY(!buttons.contains(QStringLiteral("neu anlegen")));
        QCOMPARE(m_owner->calls, (QStringList{ "update:Halle Nordost", "update:Halle Nordost" }));
        QCOMPARE(m_owner->records.first().text, QStringLiteral("Halle Nordost"));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestGemoDBSelector>(argc, argv); }
#include "test_gemodbselector.moc"
