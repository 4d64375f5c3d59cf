// The game-system template administration on real database files: its
// buttons, the import of a tournament-definition file into the competition
// editor (stored only when saved there) and the link question of the
// results-site import.

#include "dialoganswerer.h"
#include "testmain.h"

#include "matchdaydb.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "admin/ui/teskcompetitiontemplateadmin.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "online/cycleballeu.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;

namespace test_templateadmin {

// Indices into the import menu's actions, in the order the buttons test checks: the file, the
// results site, then the service; the tests pick an entry with actions().at(...).
enum ImportEntry { FileEntry = 0, SiteEntry = 1, ServiceEntry = 2 };

// Reads every competition header the database holds; an empty list shows that an import stored
// nothing.
QList<TeskCompetitionHeader> storedCompetitions(TeskDB& db)
{
    QList<TeskCompetitionHeader> all;
    db.getCompetitions(all);
    return all;
}

// Sums the matches of all groups of all match days; the four-line definition below is expected to
// give 4.
int matchCount(const TeskCompetition& competition)
{
    int count = 0;
    for (const TeskMatchDay& day : competition.m_matchDays)
        for (const TeskMatchGroup& group : day.m_groups)
            count += group.m_matchList.size();
    return count;
}

} // namespace test_templateadmin

class TestTemplateAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;

private slots:
    // Each row gets a fresh database, so a template saved in one row cannot show up in the next; a
    // null database fails the row at once.
    void init()
    {
        db = matchday::openFreshDb();
        QVERIFY(db);
    }

    // Drops the database after each row, before the next init opens a new one.
    void cleanup() { db.reset(); }

    // No empty templates and no export from here; the import button drops
    // down its three sources.
    void buttons()
    {
        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        QCOMPARE(admin.windowTitle(), QStringLiteral("Spielsysteme bearbeiten"));
        QCOMPARE(admin.editorClasses(), QStringList { "TeskCompetitionEdit" });
        QCOMPARE(admin.tabWidget()->tabText(0), QStringLiteral("Vorlage"));
        auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(0));
        QVERIFY(listing);
        QCOMPARE(listing->state(), int(TeskCompetitionListing::Template));

        // No new button and no export: the template listing only fills through the import.
        QVERIFY(!admin.newButton()->isEnabled());
        QCOMPARE(admin.exportButton()->text(), QStringLiteral("Export..."));
        QVERIFY(!admin.exportButton()->isEnabled());
        QVERIFY(!admin.exportButton()->menu());
        QCOMPARE(admin.importButton()->text(), QStringLiteral("Import..."));
        QVERIFY(admin.importButton()->isEnabled());
        // The import button drops down importMenu itself; the order of its entries checked below
        // fixes the ImportEntry indices.
        QCOMPARE(admin.importButton()->menu(), admin.importMenu());
        QStringList entries;
        for (QAction* action : admin.importMenu()->actions())
            entries << action->text();
        QCOMPARE(entries, QStringList({ "Datei", TeskCompetitionTemplateAdmin::resultsSiteName(),
                                        CycleballEU::displayName }));
    }

    // The results-site import asks for the link first; a dialog given up,
    // or a link of blanks only, ends the import without a box and without
    // a request (a request to the closed loopback port would end in one).
    void linkDialogGivenUpEndsSilently_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("link");
        QTest::newRow("cancelled") << false << QStringLiteral("http://127.0.0.1:1/turnier.html");
        QTest::newRow("only blanks") << true << QStringLiteral("   ");
    }

    void linkDialogGivenUpEndsSilently()
    {
        QFETCH(bool, accept);
        QFETCH(QString, link);
        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        // The handler answers the next widget shown, which must be the link dialog of the
        // results-site import.
        answerer.handleNext([&](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(),
                     TeskCompetitionTemplateAdmin::resultsSiteName() + QStringLiteral(" import"));
            // The link is set before accept or reject, so in the cancelled row the valid link
            // shows that the cancel alone ends the import.
            dialog->setTextValue(link);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        admin.importMenu()->actions().at(test_templateadmin::SiteEntry)->trigger();
        // Pending 0 shows the dialog was shown and answered; an empty seen list shows no box
        // followed it.
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(answerer.unanswered().isEmpty());
        QVERIFY(test_templateadmin::storedCompetitions(*db).isEmpty());
    }

    // A definition file becomes a template in the competition editor; it
    // is stored only when saved there. A file that is no definition is
    // refused with the reader's text, and a cancelled file choice does
    // nothing.
    void importOfADefinitionFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("saveInEditor");
        QTest::addColumn<QString>("warning");
        // Four lines, each expected to become one match of the template, as matchCount checks
        // below.
        const QByteArray tournament("1;1;2\n2;3;4\n3;1;3\n4;2;4\n");
        QTest::newRow("closed without saving") << "Turnier 4er.csv" << tournament << false << QString();
        QTest::newRow("saved in the editor") << "Turnier 4er.csv" << tournament << true << QString();
        // The warning is kept as "title|text", the form lastText returns for the refused box.
        QTest::newRow("empty file") << "Leer.csv" << QByteArray() << false << "Import|falsches Dateiformat";
        // No file name: nothing is written and the file dialog is rejected.
        QTest::newRow("file choice cancelled") << QString() << QByteArray() << false << QString();
    }

    void importOfADefinitionFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(bool, saveInEditor);
        QFETCH(QString, warning);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(fileName);
        // A file is only written for rows with a name, so the cancelled row has no file at its
        // path.
        if (!fileName.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), qint64(content.size()));
        }

        TeskCompetitionTemplateAdmin admin(nullptr, db.get());
        auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(0));
        DialogAnswerer answerer;
        answerer.handleNext([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Vorlagen Import"));
            QCOMPARE(dialog->nameFilters(),
                     QStringList({ "alle Vorlagen (*.csv *.lig *.tesk)", "Turniersysteme (*.csv)",
                                   "Ligasysteme (*.lig)", "Vor- und Finalrunde (*.tesk)" }));
            if (fileName.isEmpty())
                dialog->reject();
            else
                DialogAnswerer::chooseFile(dialog, path);
        });
        // Only the two rows with the real definition reach the editor; the empty file is refused
        // and the cancelled choice does nothing.
        const bool opens = !fileName.isEmpty() && warning.isEmpty();
        // Holds a copy of the editor's competition, since the editor is closed before the checks
        // run.
        TeskCompetition shown(nullptr, QString());
        // Starts at -1 so the checks can tell a never-run handler (-1) from an unsaved editor (0)
        // and a saved one (above 0).
        int editorId = -1;
        if (opens) {
            answerer.handleNext([&](QWidget* widget) {
                auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
                QVERIFY(editor);
                shown = editor->competition();
                if (saveInEditor)
                    QVERIFY(editor->save());
                editorId = editor->id();
                // Closed as the user would, after the handler returned.
                QTimer::singleShot(0, editor, &QWidget::close);
            });
            // An unsaved template asks before it is dropped.
            if (!saveInEditor)
                answerer.answer(QMessageBox::Discard);
        } else if (!warning.isEmpty()) {
            // The refusal box is answered with Ok.
            answerer.answer(QMessageBox::Ok);
        }
        // Pending is checked right after the trigger, so every queued handler and answer must have
        // been used during the import.
        admin.importMenu()->actions().at(test_templateadmin::FileEntry)->trigger();
        QCOMPARE(answerer.pending(), 0);

        if (!warning.isEmpty())
            QCOMPARE(answerer.lastText(), warning);
        // Both the refused file and the cancelled choice must leave the database and the listing
        // empty.
        if (!opens) {
            QVERIFY(test_templateadmin::storedCompetitions(*db).isEmpty());
            QCOMPARE(listing->treeWidget()->topLevelItemCount(), 0);
            return;
        }
        // The name is the file name without its suffix: "Turnier 4er.csv" gives "Turnier 4er".
        QCOMPARE(shown.name, QStringLiteral("Turnier 4er"));
        QCOMPARE(shown.state, int(TeskCompetitionListing::Template));
        QCOMPARE(test_templateadmin::matchCount(shown), 4);
        if (!saveInEditor) {
            // An editor closed unsaved still has id 0, and neither the database nor the listing
            // gains the template.
            QCOMPARE(editorId, 0);
            QVERIFY(test_templateadmin::storedCompetitions(*db).isEmpty());
            QCOMPARE(listing->treeWidget()->topLevelItemCount(), 0);
            return;
        }
        // Saving in the editor gives a real id; the one stored header must be a template, and the
        // listing must find it under that id with the file's name.
        QVERIFY(editorId > 0);
        const QList<TeskCompetitionHeader> stored = test_templateadmin::storedCompetitions(*db);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().state, int(TeskCompetitionListing::Template));
        QVERIFY(listing->findItem(editorId));
        QCOMPARE(listing->findItem(editorId)->text(0), QStringLiteral("Turnier 4er"));
    }
};

int main(int argc, char** argv)
{
    // Runs the test class through the shared test main.
    return testsupport::runTest<TestTemplateAdmin>(argc, argv);
}

#include "test_templateadmin.moc"
