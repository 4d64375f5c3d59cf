/*
 * Exercises the editor dialog base class through Qt Test, using a club editor and a plain editor
 * opened on a freshly created address database. The tests check window flags, button bar layout,
 * the close and undo questions, reactions to database changes, printing, preview, help and the
 * default trace output. Each slot runs between init, which opens a new database holding one club,
 * and cleanup, which deletes leftover editors before dropping the database. Message boxes and
 * dialogs are answered by a DialogAnswerer whose replies are queued before the action that shows
 * them. Standard output is redirected at descriptor level so printf-style traces can be compared.
 */
#include "testmain.h"
#include "dialoganswerer.h"
#include "testeditors.h"
#include "printanswers.h"

#include "address/debugprintf.h"
#include "widgets/gemobasetext.h"
#include "widgets/helpviewer.h"
#include "db/addressdb.h"
#include "documents/ui/printerdialog.h"
#include "documents/ui/printpreview.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <unistd.h>

using testsupport::DialogAnswerer;

namespace {

// Body of the question an editor with unsaved edits asks on close; the tests compare it, joined to
// the editor title by a bar, with what the answerer recorded.
const QString unsavedText = QStringLiteral(
    "Die Daten wurden bearbeitet, aber noch nicht gespeichert.<br><br>Was wollen Sie tun?");
const QString editorTitle = QStringLiteral("Verein bearbeiten");

// Looks the caption up in the shared text table and returns the first matching descendant in
// findChildren order, or null if none matches; callers that click the result at once rely on the
// button being there.
QPushButton* buttonWithText(QWidget* editor, int standardText)
{
    const QString text = GemoBaseText::text(standardText);
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Closes every editor left open without asking.
void dropEditors()
{
    // Deleting rather than closing skips the unsaved-changes question, so edits left by a test
    // cannot block cleanup; inherits also matches subclasses such as the test editors.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("GemoDialog"))
            delete w;
    }
}

// What the process writes to standard output while fn runs.
template <class Fn>
QByteArray captureStdout(Fn fn)
{
    // Flush first so text buffered before the call reaches the real stdout rather than the
    // capture.
    std::fflush(stdout);
    QTemporaryFile capture;
    capture.open();
    // A duplicate of descriptor 1 keeps the original stdout so it can be restored after fn runs.
    const int saved = dup(1);
    // Redirecting the descriptor itself catches C stdio writes and direct descriptor writes, not
    // only Qt streams.
    dup2(capture.handle(), 1);
    fn();
    // Flush again before restoring, or output still in the stdio buffer would go to the terminal
    // instead of the file.
    std::fflush(stdout);
    dup2(saved, 1);
    ::close(saved);
    // The data went in through the shared descriptor, so rewind before reading everything back.
    capture.seek(0);
    return capture.readAll();
}

} // namespace

// Every slot sees one newly opened database holding a single club named RV Altstadt with number
// 17, and any editor it leaves open is deleted afterwards.
class TestGemoDialog : public QObject
{
    Q_OBJECT

private:
    // Recreated in every init and destroyed in cleanup, after the editors that were handed its raw
    // pointer.
    std::unique_ptr<AddressDB> m_db;
    // Id of the one club inserted by init; tests open, change or remove this record.
    int m_clubId = 0;
    // Counts init calls so each test opens a differently named file, e.g. clubs1.ldb then
    // clubs2.ldb, instead of reusing the previous test's data.
    int m_run = 0;

    // Opens the stored club for editing, not as a copy, and waits for the window to be exposed;
    // returns null if opening failed or the window never appeared, which callers turn into a
    // failed QVERIFY.
    TestClubEdit* openClubEditor()
    {
        TestClubEdit* editor = TestClubEdit::openEditor(m_db.get(), m_clubId, false);
        if (editor && !QTest::qWaitForWindowExposed(editor))
            return nullptr;
        return editor;
    }

    // Returns the stored name, or an empty string when the lookup fails, e.g. after the record was
    // removed.
    QString storedName(int id)
    {
        Club club;
        return m_db->getVerein(club, id) ? club.name : QString();
    }

private slots:
    void init()
    {
        m_db.reset(new AddressDB);
        // A database that fails to open ends this test before any editor is built.
        QVERIFY(m_db->open(QStringLiteral("clubs%1.ldb").arg(++m_run), false));
        Club club;
        club.name = QStringLiteral("RV Altstadt");
        club.number = QStringLiteral("17");
        // insertVerein yields the new id; zero or less counts as failure.
        m_clubId = m_db->insertVerein(club);
        QVERIFY(m_clubId > 0);
    }

    void cleanup()
    {
        // Editors go first because they hold the database pointer that the next line deletes.
        dropEditors();
        m_db.reset();
    }

    // Each row pairs a button mask with the expected cells, written as caption@row,column plus r
    // for right or c for centred; e.g. 0x28 expects help at 2,3, save at 2,4 right-aligned and
    // close at 2,5 centred. In the full and 0x24 rows help moves to row 1 above close, and mask 0
    // expects no bar items.
    void buttonBar_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("cells");
        const QString help = GemoBaseText::text(GemoBaseText::Help);
        const QString save = GemoBaseText::text(GemoBaseText::Save);
        const QString close = GemoBaseText::text(GemoBaseText::Close);
        const QString print = GemoBaseText::text(GemoBaseText::Print);
        const QString preview = GemoBaseText::text(GemoBaseText::PrintPreview);
        const QString check = GemoBaseText::text(GemoBaseText::Check);
        const QString discard = GemoBaseText::text(GemoBaseText::Discard);
        QTest::newRow("editors 0x28") << 0x28
            << QStringList{ help + "@2,3r", save + "@2,4r", close + "@2,5c" };
        QTest::newRow("competition editor 0x29") << 0x29
            << QStringList{ print + "@2,0r", help + "@2,3r", save + "@2,4r", close + "@2,5c" };
        QTest::newRow("all buttons") << 0x3F
            << QStringList{ print + "@2,0r", preview + "@2,1r", check + "@2,2r", discard + "@2,3r",
                            help + "@1,5c", save + "@2,4r", close + "@2,5c" };
        QTest::newRow("help above close with undo") << 0x24
            << QStringList{ discard + "@2,3r", help + "@1,5c", close + "@2,5c" };
        QTest::newRow("help alone") << 0x20 << QStringList{ help + "@2,3r", close + "@2,5c" };
        QTest::newRow("no bar") << 0 << QStringList{};
    }

    void buttonBar()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, cells);
        // Built without parent or show; positions are read straight from the editor's grids.
        PlainEdit* editor = new PlainEdit(buttons);
        QStringList found;
        // Every grid in the editor is treated as a button grid, so any item that is not a push
        // button fails the test.
        for (QGridLayout* grid : editor->findChildren<QGridLayout*>()) {
            QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));
            for (int i = 0; i < grid->count(); ++i) {
                auto* button = qobject_cast<QPushButton*>(grid->itemAt(i)->widget());
                QVERIFY(button);
                int row, column, rowSpan, columnSpan;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                const Qt::Alignment a = grid->itemAt(i)->alignment();
                // Right alignment is tested before centring; an item with neither gets a question
                // mark and cannot match the expected cells.
                found << QStringLiteral("%1@%2,%3%4").arg(button->text()).arg(row).arg(column)
                             .arg(a & Qt::AlignRight ? "r" : a & Qt::AlignHCenter ? "c" : "?");
            }
        }
        // The list is ordered by grid item order, not screen position, so the data rows must
        // follow that order, e.g. help@1,5 before save@2,4.
        QCOMPARE(found, cells);

        // Always two invisible buttons; the first takes Enter.
        int invisible = 0;
        int defaults = 0;
        for (QPushButton* button : editor->findChildren<QPushButton*>()) {
            // A maximum size of 0 by 0 marks the hidden buttons; visible bar buttons are not
            // counted.
            if (button->maximumSize() == QSize(0, 0)) {
                ++invisible;
                defaults += button->isDefault() ? 1 : 0;
            }
        }
        // Holds for mask 0 too, where no bar is laid out but both hidden buttons still exist.
        QCOMPARE(invisible, 2);
        QCOMPARE(defaults, 1);
        delete editor;
    }

    void windowIsFreeStandingAndDeletesItself()
    {
        // QPointer clears when the editor deletes itself, which is how the close is observed.
        QPointer<PlainEdit> editor = new PlainEdit(0x28);
        QVERIFY(!editor->parentWidget());
        QVERIFY(!editor->isModal());
        QVERIFY(editor->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!editor->isSizeGripEnabled());
        const Qt::WindowFlags flags = editor->windowFlags();
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

        // Without changes nothing is asked and the object goes.
        DialogAnswerer answerer;
        editor->show();
        // close succeeds because nothing was modified; deletion is deferred, so the pointer is
        // polled until it clears.
        QVERIFY(editor->close());
        QTRY_VERIFY(editor.isNull());
        QVERIFY(answerer.seen().isEmpty());
    }

    // escape picks the Escape key on the editor over close(); answers are queued replies in order,
    // 0 meaning Escape on the box; failSave makes saving fail. E.g. save fails, discard: the
    // question gets Save, saving fails, the failure box gets Discard, so the editor closes and the
    // database keeps RV Altstadt.
    void unsavedChangesQuestion_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QList<int>>("answers");   // 0: the Escape key
        QTest::addColumn<bool>("failSave");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("stored");

        const int save = QMessageBox::Save, discard = QMessageBox::Discard,
                  abort = QMessageBox::Abort, retry = QMessageBox::Retry;
        QTest::newRow("close, save") << false << QList<int>{ save } << false << true << true;
        QTest::newRow("escape, save") << true << QList<int>{ save } << false << true << true;
        QTest::newRow("close, discard") << false << QList<int>{ discard } << false << true << false;
        QTest::newRow("escape, discard") << true << QList<int>{ discard } << false << true << false;
        QTest::newRow("close, abort") << false << QList<int>{ abort } << false << false << false;
        QTest::newRow("escape, abort") << true << QList<int>{ abort } << false << false << false;
        QTest::newRow("escape key on the question") << false << QList<int>{ 0 } << false << false
                                                    << false;
        QTest::newRow("save fails, retry") << false << QList<int>{ save, retry } << true << false
                                           << false;
        QTest::newRow("save fails, discard") << false << QList<int>{ save, discard } << true << true
                                             << false;
        QTest::newRow("escape, save fails, retry") << true << QList<int>{ save, retry } << true
                                                   << false << false;
    }

    void unsavedChangesQuestion()
    {
        QFETCH(bool, escape);
        QFETCH(QList<int>, answers);
        QFETCH(bool, failSave);
        QFETCH(bool, closed);
        QFETCH(bool, stored);

        QPointer<TestClubEdit> editor = openClubEditor();
        QVERIFY(editor);
        // Set before typing so the save triggered by the question sees it.
        editor->failSave = failSave;
        // Appending to the loaded name gives RV Altstadt Nord and marks the editor modified.
        QTest::keyClicks(editor->nameEdit(), QStringLiteral(" Nord"));
        QVERIFY(editor->isModified());

        DialogAnswerer answerer;
        // Replies are queued before closing, because the question appears during the close itself.
        for (int answer : answers) {
            if (answer == 0)
                answerer.handleNext([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
            else
                answerer.answer(QMessageBox::StandardButton(answer));
        }
        // The paired rows check that Escape on the editor takes the same path as close.
        if (escape)
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            editor->close();

        // All queued replies used and as many boxes seen as answers means no extra box appeared.
        QCOMPARE(answerer.pending(), 0);
        // The first box is always the unsaved-changes question; when saving fails, the second
        // reports the failure.
        QCOMPARE(answerer.seen().value(0), editorTitle + "|" + unsavedText);
        if (failSave)
            QCOMPARE(answerer.seen().value(1),
                     editorTitle + "|" + QStringLiteral("Die Daten konnten nicht gespeichert werden!"));
        QCOMPARE(answerer.seen().size(), answers.size());

        if (closed) {
            QTRY_VERIFY(editor.isNull());
        } else {
            // A closing editor deletes itself later: let that happen first.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!editor.isNull());
            QVERIFY(editor->isVisible());
            // The typed data survive.
            QCOMPARE(editor->nameEdit()->text(), QStringLiteral("RV Altstadt Nord"));
        }
        // Only a successful save changes the stored name; discard, abort and failed saves leave RV
        // Altstadt.
        QCOMPARE(storedName(m_clubId),
                 stored ? QStringLiteral("RV Altstadt Nord") : QStringLiteral("RV Altstadt"));
    }

    void undo_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("name");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("RV Altstadt");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("RV Altstadt Nord");
    }

    void undo()
    {
        QFETCH(int, answer);
        QFETCH(QString, name);
        // The club is loaded by an immediately invoked lambda; the bar for mask 0x2C must hold the
        // discard button, as the QVERIFY below requires.
        TestClubEdit* editor = new TestClubEdit(m_db.get(), [this] {
            Club c;
            m_db->getVerein(c, m_clubId);
            return c;
        }(), 0x2C);
        editor->show();
        QTest::keyClicks(editor->nameEdit(), QStringLiteral(" Nord"));

        DialogAnswerer answerer;
        // Yes confirms the undo and brings back the stored name; No keeps the typed text, as the
        // rows expect.
        answerer.answer(QMessageBox::StandardButton(answer));
        QPushButton* undoButton = buttonWithText(editor, GemoBaseText::Discard);
        QVERIFY(undoButton);
        undoButton->click();
        QCOMPARE(answerer.lastText(),
                 editorTitle + "|"
                     + "Sollen alle Eingaben seit dem letzten 'Speichern' gelöscht werden ?");
        // Both the field and the club held by the editor must show the expected name.
        QCOMPARE(editor->nameEdit()->text(), name);
        QCOMPARE(editor->club().name, name);
    }

    void enterMovesToNextField_data()
    {
        // Run with and without a visible bar, since the hidden default button exists in both
        // cases.
        QTest::addColumn<int>("buttons");
        QTest::newRow("button bar") << 0x28;
        QTest::newRow("no button bar") << 0;
    }

    void enterMovesToNextField()
    {
        QFETCH(int, buttons);
        QPointer<PlainEdit> editor = new PlainEdit(buttons);
        editor->show();
        QApplication::setActiveWindow(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        editor->first->setFocus();
        QTRY_VERIFY(editor->first->hasFocus());
        DialogAnswerer answerer;
        // Return in the first field moves focus to the second instead of firing the default
        // button.
        QTest::keyClick(editor->first, Qt::Key_Return);
        QVERIFY(editor->second->hasFocus());
        // Enter on the last field must neither close the editor nor ask anything; deferred deletes
        // are flushed so a pending deletion would show.
        QTest::keyClick(editor->second, Qt::Key_Enter);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor.isNull());
        QVERIFY(editor->isVisible());
        QVERIFY(answerer.seen().isEmpty());
        delete editor;
    }

    void oneEditorPerRecord()
    {
        TestClubEdit* club = openClubEditor();
        QVERIFY(club);
        // A person editor on the same id shows that lookups are kept apart by class name.
        PlainPersonEdit* person = new PlainPersonEdit(0x28, m_clubId);
        PlainEdit* plain = new PlainEdit(0x28);

        // findDialog matches class name and record id; the plain editor without a record is found
        // under -1, not 0.
        QCOMPARE(GemoDialog::findDialog("TestClubEdit", m_clubId), club);
        QCOMPARE(GemoDialog::findDialog("PlainPersonEdit", m_clubId), person);
        QVERIFY(!GemoDialog::findDialog("TestClubEdit", m_clubId + 1));
        // Only the exact class counts, not a base class.
        QVERIFY(!GemoDialog::findDialog("GemoDialog", m_clubId));
        QCOMPARE(GemoDialog::findDialog("PlainEdit", -1), plain);
        QVERIFY(!GemoDialog::findDialog("PlainEdit", 0));

        // Opening the same record again brings the open editor forward.
        club->hide();
        // With copy false, openEditor returns the editor already open for that id and shows it
        // again.
        QCOMPARE(TestClubEdit::openEditor(m_db.get(), m_clubId, false), club);
        QVERIFY(club->isVisible());
        // A copy is a new record in a new editor.
        TestClubEdit* copy = TestClubEdit::openEditor(m_db.get(), m_clubId, true);
        QVERIFY(copy && copy != club);
        QCOMPARE(copy->id(), 0);
        QCOMPARE(GemoDialog::findDialog("TestClubEdit", m_clubId), club);

        // A closed editor is no longer found.
        QPointer<TestClubEdit> gone = club;
        QVERIFY(club->close());
        QTRY_VERIFY(gone.isNull());
        QVERIFY(!GemoDialog::findDialog("TestClubEdit", m_clubId));
    }

    void recordChangedElsewhere()
    {
        // Change notifications take effect inside the database calls, which is why the Ok reply
        // for the own club's update is queued before updateVerein.
        TestClubEdit* editor = openClubEditor();
        QVERIFY(editor);
        DialogAnswerer answerer;

        // Another club changes: the editor keeps quiet.
        Club other;
        other.name = QStringLiteral("RSV Süd");
        QVERIFY(m_db->insertVerein(other) > 0);
        QCoreApplication::processEvents();
        QVERIFY(answerer.seen().isEmpty());

        // Its own club changes elsewhere: it says so and shows the new data.
        Club stored;
        QVERIFY(m_db->getVerein(stored, m_clubId));
        stored.name = QStringLiteral("RV Altstadt 1899");
        answerer.answer(QMessageBox::Ok);
        QVERIFY(m_db->updateVerein(stored));
        QCOMPARE(answerer.lastText(),
                 editorTitle + "|" + QStringLiteral("Vereinsdaten NEU aus der Datenbank übernommen !"));
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("RV Altstadt 1899"));
        // The reload replaces the field and clears the modified flag, so a later close asks
        // nothing.
        QVERIFY(!editor->isModified());
    }

    void recordRemovedElsewhere_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("save as new") << int(QMessageBox::Save);
        QTest::newRow("discard") << int(QMessageBox::Discard);
    }

    // Removing the record while the editor holds edits raises one question inside removeVerein;
    // Save stores the shown values as a new club with a fresh id, Discard closes the editor.
    void recordRemovedElsewhere()
    {
        QFETCH(int, answer);
        QPointer<TestClubEdit> editor = openClubEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor->nameEdit(), QStringLiteral(" Nord"));

        DialogAnswerer answerer;
        answerer.answer(QMessageBox::StandardButton(answer));
        QVERIFY(m_db->removeVerein(m_clubId));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.lastText(),
                 editorTitle + "|"
                     + "Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen mit den hier "
                       "angezeigten/eingegebenen Werten passieren? ");
        GemoDBList<Club> clubs;
        // Lists what is stored afterwards: the one club from init was removed, so any club found
        // was written by the editor.
        QVERIFY(m_db->getVereine(clubs, nullptr, 0));

        if (answer == QMessageBox::Save) {
            // The shown values were stored as a new club.
            QVERIFY(!editor.isNull());
            QVERIFY(editor->id() > 0);
            QCOMPARE(clubs.size(), 1);
            QCOMPARE(storedName(editor->id()), QStringLiteral("RV Altstadt Nord"));
            QVERIFY(!editor->isModified());
        } else {
            // Closed without a further question; nothing stored.
            QTRY_VERIFY(editor.isNull());
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY(clubs.isEmpty());
        }
    }

    void printingUnsavedDataRefused()
    {
        // A new club with mask 0x29, whose bar holds the print button clicked below; the typed
        // name stays unsaved.
        TestClubEdit* editor = new TestClubEdit(m_db.get(), Club(), 0x29);
        editor->show();
        QTest::keyClicks(editor->nameEdit(), QStringLiteral("Neu"));
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        // Printing unsaved edits shows only the refusal box; the exact seen list proves no printer
        // dialog followed.
        buttonWithText(editor, GemoBaseText::Print)->click();
        QCOMPARE(answerer.seen(),
                 QStringList{ editorTitle + "|"
                              + "Die Daten wurden bearbeitet!<br>Bitte speichern Sie diese vor dem "
                                "Drucken ab." });
        QCOMPARE(answerer.pending(), 0);
    }

    void printGoesToPdfFile()
    {
        TestClubEdit* editor = openClubEditor();
        QVERIFY(editor);
        const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("club"));
        DialogAnswerer answerer;
        // Queues the replies that send printing to the given path.
        testsupport::answerPrintToPdf(answerer, pdf);
        editor->print();
        QCOMPARE(answerer.pending(), 0);
        // The name got its suffix; both pages of the editor are in the file.
        QCOMPARE(testsupport::pdfPageCount(pdf + ".pdf"), 2);
    }

    void printWithoutContents_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void printWithoutContents()
    {
        QFETCH(bool, accept);
        PlainEdit* editor = new PlainEdit(0x29);
        editor->show();
        // The row value is part of the name, plain1.pdf or plain0.pdf, so the two rows never see
        // each other's file.
        const QString pdf = QDir::current().absoluteFilePath(QStringLiteral("plain%1.pdf").arg(accept));
        DialogAnswerer answerer;
        if (accept) {
            testsupport::answerPrintToPdf(answerer, pdf);
        } else {
            // The rejection is queued first, then an Ok for the box that follows when the dialog
            // vanished quickly.
            answerer.handleNext([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
            // A dialog gone at once means no printer is set up.
            answerer.answer(QMessageBox::Ok);
        }
        QElapsedTimer printing;
        printing.start();
        // print runs under capture to see whether the printContents trace was written.
        const QByteArray out = captureStdout([editor] { editor->print(); });
        // The box comes for a dialog gone within the program's moment; on a
        // busy machine showing and closing the dialog alone may take longer,
        // and then the box may not come.
        const bool atOnce = printing.elapsed() < PrinterDialog::noPrinterMilliseconds;
        // All replies must be used only when accepted or when the rejection fell within the
        // threshold.
        if (accept || atOnce)
            QCOMPARE(answerer.pending(), 0);
        if (accept) {
            // The painter ran on the file; the base paints nothing on it.
            QVERIFY(QFile::exists(pdf));
            QVERIFY(out.contains("printContents\n"));
        } else if (answerer.pending() == 0) {
            QVERIFY(!QFile::exists(pdf));
            QVERIFY(!out.contains("printContents"));
            QVERIFY(answerer.lastText().contains(
                QStringLiteral("Der Druckerdialog konnte nicht geöffnet werden.")));
        } else {
            QVERIFY(!QFile::exists(pdf));
            QVERIFY(!out.contains("printContents"));
        }
    }

    void previewShowsEditorPages()
    {
        TestClubEdit* editor = openClubEditor();
        QVERIFY(editor);
        DialogAnswerer answerer;
        // Stays -1 if the handled widget was not a PrintPreview, failing the page comparison.
        int pages = -1;
        QString title;
        // Reads page count and title from the preview, then rejects whatever dialog came so that
        // preview returns.
        answerer.handleNext([&pages, &title](QWidget* w) {
            auto* preview = qobject_cast<PrintPreview*>(w);
            if (preview) {
                pages = preview->previewWidget()->pageCount();
                title = preview->windowTitle();
            }
            static_cast<QDialog*>(w)->reject();
        });
        buttonWithText(editor, GemoBaseText::PrintPreview);   // not in the 0x28 bar
        editor->preview();
        QCOMPARE(answerer.pending(), 0);
        // Two pages, the same count the PDF test expects for this editor.
        QCOMPARE(pages, 2);
        QCOMPARE(title, GemoBaseText::text(GemoBaseText::PrintPreview));
    }

    void helpOpensViewerAtEditor()
    {
        TestClubEdit* editor = openClubEditor();
        QVERIFY(editor);
        // Clicking help must create the shared viewer and show it; it is hidden again so later
        // tests start without it visible.
        buttonWithText(editor, GemoBaseText::Help)->click();
        QVERIFY(HelpViewer::instance());
        QVERIFY(HelpViewer::instance()->isVisible());
        HelpViewer::instance()->hide();
    }

    void defaultsTraceToStandardOutput()
    {
        // Mask 0 builds a plain editor whose base methods only trace; the capture checks exact
        // text and order, e.g. slotVereinRemoved(5) writes Verein '5' removed.
        PlainEdit* editor = new PlainEdit(0);
        const QByteArray out = captureStdout([editor] {
            QVERIFY(editor->save());
            editor->undoAll();
            editor->test();
            editor->slotVereinChanged(3);
            editor->slotSportlerChanged(4);
            editor->slotVereinRemoved(5);
            editor->slotSportlerRemoved(6);
        });
        QCOMPARE(out, QByteArray("save\nundoAll\ntest\nVereine 3 changed\nSportler 4 changed\n"
                                 "Verein '5' removed\nSportler '6' removed\n"));
        // The default save leaves the editor unmodified.
        QVERIFY(!editor->isModified());
        delete editor;

        // The trace function formats like printf and reports what it wrote.
        int written = 0;
        const QByteArray formatted = captureStdout([&written] {
            // Width 5 with 2 decimals pads 1.5 to ' 1.50', so the line is 16 bytes and written
            // must equal that size.
            written = debugPrintf("%s %d '%5.2f'\n", "Seite", 3, 1.5);
        });
        QCOMPARE(formatted, QByteArray("Seite 3 ' 1.50'\n"));
        QCOMPARE(written, formatted.size());
    }
};

// Hands argc, argv and the fixture type to the shared test runner.
int main(int argc, char** argv) { return testsupport::runTest<TestGemoDialog>(argc, argv); }
#include "test_gemodialog.moc"
