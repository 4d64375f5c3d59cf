// The card-reason administration on real database files: one tab per card
// type, a reason moving between tabs when its type changes, the text rules
// of the editor, copies, "Neu" per tab, one editor per stored reason and
// the report of a refused removal.

#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "matchdaydb.h"
#include "admin/ui/teskcardreasonadmin.h"
#include "admin/ui/teskcardreasonedit.h"
#include "admin/ui/teskcardreasonlisting.h"
#include "competition/teskcardreason.h"
#include "competition/teskdb.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace test_cardreasons {

// The editor's window title and the title part of every prompt the tests expect, recorded as title
// and text joined by a bar.
const QString editorTitle = QStringLiteral("Karten Ursache");

// Inserts a reason of the given type and text straight into the database and returns the id
// insertCardReason hands back; types 1 to 3 are the yellow, yellow-red and red cards, shown on
// tabs 0 to 2.
int addReason(TeskDB& db, int type, const QString& text)
{
    TeskCardReason reason(type);
    reason.setText(text);
    return db.insertCardReason(reason);
}

// Reads a reason back by id; the result of getCardReason is not checked, so the tests call this
// only for ids they expect stored.
TeskCardReason storedReason(TeskDB& db, int id)
{
    TeskCardReason reason;
    db.getCardReason(reason, id);
    return reason;
}

// Null when the page at that index is not a card-reason listing.
TeskCardReasonListing* listingOf(TeskCardReasonAdmin& admin, int tab)
{
    return qobject_cast<TeskCardReasonListing*>(admin.tabWidget()->widget(tab));
}

// An empty string for a missing row lets one comparison check both where a row is and what it
// says.
QString rowText(TeskCardReasonListing* listing, int id)
{
    QTreeWidgetItem* item = listing->findItem(id);
    return item ? item->text(0) : QString();
}

// The open card-reason editors, newest last.
QList<TeskCardReasonEdit*> openEditors()
{
    QList<TeskCardReasonEdit*> editors;
    // Other top-level windows, such as an open administration, are skipped by the cast.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<TeskCardReasonEdit*>(widget))
            editors << editor;
    }
    return editors;
}

// What the user does in the type box.
void chooseType(TeskCardReasonEdit& editor, int type)
{
    // The box rows follow the type numbers, so type 1 is row 0; newOnTabOpensItsType checks this
    // through the shown names.
    editor.typeSelector()->comboBox()->setCurrentIndex(type - 1);
}

} // namespace test_cardreasons

class TestCardReasons : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;

private slots:
    void init()
    {
        // Every test starts on its own fresh database; a failed open stops the test here.
        db = matchday::openFreshDb();
        QVERIFY(db);
    }

    void cleanup()
    {
        // Editors listen to the database: they go first.
        qDeleteAll(test_cardreasons::openEditors());
        db.reset();
    }

    void oneTabPerCardType()
    {
        const int yellow = test_cardreasons::addReason(*db, 1, QStringLiteral("Zeitspiel"));
        // Nothing of type 2 is stored, so the middle tab starts empty.
        const int red = test_cardreasons::addReason(*db, 3, QStringLiteral("Spucken"));
        TeskCardReasonAdmin admin(nullptr, db.get());
        QCOMPARE(admin.windowTitle(), QStringLiteral("Karten Ursachen bearbeiten"));
        // Only card-reason editors are listed, so only they take part in the frame's closing
        // rules.
        QCOMPARE(admin.editorClasses(), QStringList { "TeskCardReasonEdit" });
        QStringList titles;
        for (int i = 0; i < admin.tabWidget()->count(); ++i) {
            titles << admin.tabWidget()->tabText(i);
            QVERIFY(!admin.tabWidget()->tabIcon(i).isNull());
        }
        QCOMPARE(titles, QStringList({ "gelbe Karte", "gelb-rote Karte", "rote Karte" }));
        QCOMPARE(test_cardreasons::rowText(test_cardreasons::listingOf(admin, 0), yellow), QStringLiteral("Zeitspiel"));
        QVERIFY(!test_cardreasons::listingOf(admin, 1)->findItem(yellow));
        QVERIFY(!test_cardreasons::listingOf(admin, 2)->findItem(yellow));
        QCOMPARE(test_cardreasons::rowText(test_cardreasons::listingOf(admin, 2), red), QStringLiteral("Spucken"));
        // The listing's column header carries the editor's title.
        QCOMPARE(test_cardreasons::listingOf(admin, 2)->treeWidget()->headerItem()->text(0), QStringLiteral("Karten Ursache"));
    }

    // The row follows the stored type into the tab of that card; a change
    // of text alone keeps it where it was.
    void typeChangeMovesTheRow_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // Each pair covers a different tab change, and the last keeps the tab so only the text
        // changes.
        QTest::newRow("gelb to rot") << 1 << 3;
        QTest::newRow("rot to gelb-rot") << 3 << 2;
        QTest::newRow("gelb-rot to gelb") << 2 << 1;
        QTest::newRow("type kept") << 2 << 2;
    }

    void typeChangeMovesTheRow()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const int id = test_cardreasons::addReason(*db, from, QStringLiteral("Handspiel"));
        TeskCardReasonAdmin admin(nullptr, db.get());
        TeskCardReasonListing* listing = test_cardreasons::listingOf(admin, from - 1);
        // The edit button opens the current row of the current tab, so both the row and the tab
        // are set first.
        listing->treeWidget()->setCurrentItem(listing->findItem(id));
        admin.tabWidget()->setCurrentIndex(from - 1);
        admin.editButton()->click();
        QCOMPARE(test_cardreasons::openEditors().size(), 1);
        TeskCardReasonEdit* editor = test_cardreasons::openEditors().first();
        // The editor opens on the stored type and unmodified.
        QCOMPARE(editor->typeSelector()->currentId(), from);
        QVERIFY(!editor->isModified());

        // Changing type and text both mark the editor modified; a successful save clears it again.
        test_cardreasons::chooseType(*editor, to);
        editor->textEdit()->setPlainText(QStringLiteral("Handspiel am Tor"));
        QVERIFY(editor->isModified());
        QVERIFY(editor->save());
        QVERIFY(!editor->isModified());

        QCOMPARE(test_cardreasons::storedReason(*db, id).type, to);
        // The row exists only in the tab of the new type, carrying the new text; with the type
        // kept that is its old tab.
        for (int type = 1; type <= 3; ++type)
            QCOMPARE(test_cardreasons::rowText(test_cardreasons::listingOf(admin, type - 1), id),
                     type == to ? QStringLiteral("Handspiel am Tor") : QString());
    }

    // A row that follows a store elsewhere keeps its tick; a removed one
    // leaves the ticked rows.
    void tickedRowFollowsStoresAndRemovals()
    {
        const int first = test_cardreasons::addReason(*db, 1, QStringLiteral("Zeitspiel"));
        const int second = test_cardreasons::addReason(*db, 1, QStringLiteral("Meckern"));
        TeskCardReasonAdmin admin(nullptr, db.get());
        TeskCardReasonListing* listing = test_cardreasons::listingOf(admin, 0);
        for (int id : { first, second })
            listing->findItem(id)->setCheckState(0, Qt::Checked);

        TeskCardReason reason = test_cardreasons::storedReason(*db, first);
        reason.setText(QStringLiteral("Zeitspiel am Ende"));
        // Updated through the database and not an editor, so the new row text shows the listing
        // follows changes made elsewhere.
        QVERIFY(db->updateCardReason(reason));
        QCOMPARE(test_cardreasons::rowText(listing, first), QStringLiteral("Zeitspiel am Ende"));
        QList<int> ticked;
        // With true, the test expects only the ticked ids.
        listing->selectedIds(ticked, true);
        // Sorted because the order selectedIds gives is not part of what is checked.
        std::sort(ticked.begin(), ticked.end());
        QCOMPARE(ticked, (QList<int> { first, second }));

        QVERIFY(db->removeCardReason(second));
        QVERIFY(!listing->findItem(second));
        // The same list is passed again and must end up holding just the first id, so selectedIds
        // replaces what it already held.
        listing->selectedIds(ticked, true);
        QCOMPARE(ticked, QList<int> { first });
    }

    // The text is stored simplified; blanks and line breaks alone are no
    // text. Quote, ampersand and semicolon come back from the database
    // changed, and the editor says so and shows the stored text.
    void textRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("notice");
        // Blanks and line breaks simplify to nothing, so save fails with the empty-text notice.
        QTest::newRow("blanks and line breaks only")
            << " \n\t \n " << QString() << "Der Text darf nicht LEER sein.";
        QTest::newRow("empty") << "" << QString() << "Der Text darf nicht LEER sein.";
        QTest::newRow("several lines") << "Schlagen\nmit dem\n\n  Schläger " << "Schlagen mit dem Schläger"
                                       << QString();
        QTest::newRow("inner blanks") << "  Ball   wegschlagen " << "Ball wegschlagen" << QString();
        // The database hands this text back altered, and the editor reports it with its own notice
        // while the save still succeeds.
        QTest::newRow("changed by the database") << "Rot & Gelb; \"grob\"" << "Rot + Gelb, 'grob'"
                                                 << "Daten NEU aus der Datenbank übernommen !";
    }

    void textRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, notice);
        // Captures the editor's notices so they can be compared with the expected one.
        RecordingPrompt prompt;
        QPointer<TeskCardReasonEdit> editor;
        {
            TeskCardReason fresh(1);
            // A reason of type 1 without id, so a successful save inserts a new row.
            editor = TeskCardReasonEdit::openEditor(db.get(), &fresh);
        }
        editor->textEdit()->setPlainText(typed);
        const bool saved = editor->save();
        // Saving succeeds exactly when the row expects stored text.
        QCOMPARE(saved, !stored.isEmpty());
        QCOMPARE(prompt.seen(), notice.isEmpty() ? QStringList() : QStringList { test_cardreasons::editorTitle + "|" + notice });
        if (!saved) {
            // A refused save leaves the editor without an id, and no stored reason of any type has
            // empty text.
            QCOMPARE(editor->id(), 0);
            GemoDBList<TeskCardReason> all;
            QVERIFY(db->getCardReasons(all, nullptr));
            for (const TeskCardReason& reason : qAsConst(all))
                QVERIFY(!reason.text.isEmpty());
            return;
        }
        QVERIFY(editor->id() > 0);
        QCOMPARE(test_cardreasons::storedReason(*db, editor->id()).text, stored);
        // After the save the editor shows the text as stored, not as typed.
        QCOMPARE(editor->textEdit()->toPlainText(), stored);
        QVERIFY(!editor->isModified());
    }

    // A copy is a new reason of the tab's type whose text starts with
    // "Kopie: " like every copy; it is not counted as an edit until changed.
    // Every copy gets its own editor; a stored reason has one.
    void copiesAndOneEditorPerReason()
    {
        const int id = test_cardreasons::addReason(*db, 3, QStringLiteral("Foulspiel"));
        TeskCardReasonAdmin admin(nullptr, db.get());
        admin.tabWidget()->setCurrentIndex(2);
        TeskCardReasonListing* listing = test_cardreasons::listingOf(admin, 2);
        listing->treeWidget()->setCurrentItem(listing->findItem(id));

        // Each copy request opens a new editor; two copies of one reason are not merged.
        admin.openSelected(true);
        admin.openSelected(true);
        QList<TeskCardReasonEdit*> copies = test_cardreasons::openEditors();
        QCOMPARE(copies.size(), 2);
        QVERIFY(copies.at(0) != copies.at(1));
        for (TeskCardReasonEdit* copy : copies) {
            QCOMPARE(copy->id(), 0);
            QCOMPARE(copy->textEdit()->toPlainText(), QStringLiteral("Kopie: Foulspiel"));
            QCOMPARE(copy->typeSelector()->currentId(), 3);
            QVERIFY(!copy->isModified());
        }

        // Opening the stored reason twice yields one editor, so three editors are open afterwards.
        admin.openSelected();
        admin.openSelected();
        QList<TeskCardReasonEdit*> all = test_cardreasons::openEditors();
        QCOMPARE(all.size(), 3);
        TeskCardReasonEdit* original = nullptr;
        for (TeskCardReasonEdit* editor : all)
            if (!copies.contains(editor))
                original = editor;
        QVERIFY(original);
        QCOMPARE(original->id(), id);

        // Saving a copy inserts a row of the same card type in this tab and leaves the source's
        // text as it was.
        QVERIFY(copies.first()->save());
        QCOMPARE(test_cardreasons::rowText(listing, copies.first()->id()), QStringLiteral("Kopie: Foulspiel"));
        QCOMPARE(test_cardreasons::rowText(listing, id), QStringLiteral("Foulspiel"));
    }

    void newOnTabOpensItsType_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("typeName");
        QTest::newRow("gelbe Karte") << 0 << "gelbe Karte";
        QTest::newRow("gelb-rote Karte") << 1 << "gelb-rote Karte";
        QTest::newRow("rote Karte") << 2 << "rote Karte";
    }

    void newOnTabOpensItsType()
    {
        QFETCH(int, tab);
        QFETCH(QString, typeName);
        TeskCardReasonAdmin admin(nullptr, db.get());
        admin.tabWidget()->setCurrentIndex(tab);
        admin.newButton()->click();
        QCOMPARE(test_cardreasons::openEditors().size(), 1);
        TeskCardReasonEdit* editor = test_cardreasons::openEditors().first();
        QCOMPARE(editor->windowTitle(), test_cardreasons::editorTitle);
        QCOMPARE(editor->typeSelector()->comboBox()->currentText(), typeName);
        // The tab index plus one is the card type the new reason gets.
        QCOMPARE(editor->reason().type, tab + 1);
        editor->textEdit()->setPlainText(QStringLiteral("Unsportlich"));
        QVERIFY(editor->save());
        // The saved reason appears only on the tab it was created from.
        for (int other = 0; other < 3; ++other)
            QCOMPARE(test_cardreasons::rowText(test_cardreasons::listingOf(admin, other), editor->id()),
                     other == tab ? QStringLiteral("Unsportlich") : QString());
    }

    // A removal the database refuses is reported with its reason and
    // leaves the row; an allowed one takes the row away.
    void removalThroughTheListing_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("removed") << false;
        QTest::newRow("refused by the database") << true;
    }

    void removalThroughTheListing()
    {
        QFETCH(bool, refused);
        const int id = test_cardreasons::addReason(*db, 1, QStringLiteral("Meckern"));
        // The trigger makes every delete on CardReason abort with its message, which the report
        // must then show.
        if (refused)
            QVERIFY(db->exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON CardReason "
                                            "BEGIN SELECT RAISE(ABORT, 'Ursache gesperrt'); END;")));
        TeskCardReasonAdmin admin(nullptr, db.get());
        TeskCardReasonListing* listing = test_cardreasons::listingOf(admin, 0);
        listing->treeWidget()->setCurrentItem(listing->findItem(id));
        DialogAnswerer answerer;
        // Yes answers the removal question; when refused, Ok closes the error box that follows.
        answerer.answer(QMessageBox::Yes);
        if (refused)
            answerer.answer(QMessageBox::Ok);
        admin.deleteButton()->click();
        // All queued answers were used, so every expected box came up.
        QCOMPARE(answerer.pending(), 0);
        // The last box seen is the outcome of the removal.
        const QString report = answerer.seen().last();
        if (!refused) {
            QVERIFY2(!report.contains(QStringLiteral("Löschen nicht möglich")), qPrintable(report));
            QVERIFY(!listing->findItem(id));
            TeskCardReason gone;
            // The allowed removal leaves nothing to read back under that id.
            QVERIFY(!db->getCardReason(gone, id));
            return;
        }
        // The recorded title before the bar is empty.
        QVERIFY2(report.startsWith(QStringLiteral("|Löschen nicht möglich:\n")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Ursache gesperrt")), qPrintable(report));
        // Both the row and the stored text survive the refusal.
        QCOMPARE(test_cardreasons::rowText(listing, id), QStringLiteral("Meckern"));
        QCOMPARE(test_cardreasons::storedReason(*db, id).text, QStringLiteral("Meckern"));
    }

    // Removed elsewhere while open: Save stores the shown values as a new
    // reason, Discard closes the editor.
    // The listings hear of the removal after the editor when the editor
    // was opened first; the new reason may carry the removed one's id.
    void removedWhileEditing_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("editorFirst");
        // keep picks Save over Discard; editorFirst opens the editor before the administration
        // exists.
        QTest::newRow("Discard") << false << false;
        QTest::newRow("Save") << true << false;
        QTest::newRow("Save, editor opened before the administration") << true << true;
    }

    void removedWhileEditing()
    {
        QFETCH(bool, keep);
        QFETCH(bool, editorFirst);
        const int id = test_cardreasons::addReason(*db, 3, QStringLiteral("Tätlichkeit"));
        TeskCardReason reason = test_cardreasons::storedReason(*db, id);
        QPointer<TeskCardReasonEdit> editor;
        if (editorFirst)
            editor = TeskCardReasonEdit::openEditor(db.get(), &reason);
        TeskCardReasonAdmin admin(nullptr, db.get());
        if (!editorFirst)
            editor = TeskCardReasonEdit::openEditor(db.get(), &reason);
        editor->textEdit()->setPlainText(QStringLiteral("Tätlichkeit gegen Zuschauer"));
        RecordingPrompt prompt;
        // Choice 1 is Save and 0 is Discard in the removed-record prompt.
        prompt.answerChoice(keep ? 1 : 0);
        // The prompt is answered inside this call: nothing is pending right after it returns.
        QVERIFY(db->removeCardReason(id));
        QCOMPARE(prompt.pending(), 0);
        QVERIFY(prompt.lastText().contains(QStringLiteral("Der Datensatz wurde in der Datenbank gelöscht!")));
        if (!keep) {
            // The editor closes and deletes itself after the removal, so the check waits for the
            // QPointer to turn null.
            QTRY_VERIFY(editor.isNull());
            QVERIFY(!test_cardreasons::listingOf(admin, 2)->findItem(id));
            return;
        }
        QVERIFY(editor);
        // The database may hand the removed reason's id out again.
        const int newId = editor->id();
        // Saving gave the editor a positive id and cleared its modified state.
        QVERIFY(newId > 0);
        QVERIFY(!editor->isModified());
        QCOMPARE(test_cardreasons::storedReason(*db, newId).text, QStringLiteral("Tätlichkeit gegen Zuschauer"));
        // The new reason's row shows in the red tab whichever of editor or listings heard of the
        // removal first.
        QCOMPARE(test_cardreasons::rowText(test_cardreasons::listingOf(admin, 2), newId), QStringLiteral("Tätlichkeit gegen Zuschauer"));
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestCardReasons>(argc, argv);
}

#include "test_cardreasons.moc"
