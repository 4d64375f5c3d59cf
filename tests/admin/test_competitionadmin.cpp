/*
 * Exercises the competition administration window and its new-competition dialog, each test
 * function against a database file of its own. RecordingCompetitionAdmin replaces the editor,
 * file-choice and service-export hooks with recorders, so tests can read back what would have been
 * opened, asked or exported. DialogAnswerer meets the modal dialogs and message boxes in the order
 * they appear and collects the warnings they show. A typical test stores competitions with
 * store(), builds the administration, clicks a button or calls openNew(), then compares the
 * recorded competitions, the seen warnings and what stored() reads back from the database.
 */
#include "testmain.h"
#include "dialoganswerer.h"

#include "admin/ui/teskcompetitionadmin.h"
#include "admin/ui/teskcompetitionadmindialognew.h"
#include "admin/ui/teskcompetitionlisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"
#include "matchday/ui/teskcompetitionedit.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>
#include <optional>

using testsupport::DialogAnswerer;

// The administration with the editor, the file dialog and the upload
// recorded instead of shown.
class RecordingCompetitionAdmin : public TeskCompetitionAdmin
{
    Q_OBJECT
public:
    using TeskCompetitionAdmin::TeskCompetitionAdmin;

    // Every competition the administration hands to the editor, in call order; no editor window is
    // ever created.
    QList<TeskCompetition> shown;
    // One entry per export call, each holding exactly the IDs passed in that call.
    QList<QList<int>> exported;
    // Without a preset the real file dialog is shown.
    std::optional<QString> chosenFile;
    // Counts every call of chooseDefinitionFile, preset or not, so a test can prove the file
    // question was asked once or not at all.
    int fileQuestions = 0;

protected:
    // Records instead of opening an editor; returning true reports the competition as shown.
    bool showNewInEditor(const TeskCompetition& competition) override
    {
        shown << competition;
        return true;
    }
    QString chooseDefinitionFile() override
    {
        ++fileQuestions;
        // Any preset path, even one that does not exist, skips the dialog; without a preset the
        // base class shows the real file dialog, which fileDialogOfTheImport relies on.
        return chosenFile ? *chosenFile : TeskCompetitionAdmin::chooseDefinitionFile();
    }
    // Only records the IDs; nothing is passed to the base class.
    void exportForService(const QList<int>& ids) override { exported << ids; }
};

namespace test_competitionadmin {

// Matches the caption exactly; returns nullptr when no button is captioned "Ok", and callers click
// the result without checking.
QPushButton* okButton(QWidget* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("Ok"))
            return button;
    return nullptr;
}

// The import row's label has no accessor, so it is found by its bold markup; nullptr when no label
// contains it.
QLabel* importLabel(QWidget* dialog)
{
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().contains(QLatin1String("<b>Import</b>")))
            return label;
    return nullptr;
}

// Answers the new-competition dialog: choice and, for a template, its ID;
// then "Ok".
DialogAnswerer::Handler chooseInDialogNew(TeskCompetitionAdmin_DialogNew::Choice choice, int templateId = 0)
{
    // Captures by value because the handler runs later, when the answerer meets the dialog, after
    // this function has returned.
    return [choice, templateId](QWidget* widget) {
        auto* dialog = qobject_cast<TeskCompetitionAdmin_DialogNew*>(widget);
        // On failure QVERIFY returns from this lambda only, so the click below is skipped and the
        // test then fails on the answerer's pending count.
        QVERIFY(dialog);
        dialog->choiceButton(choice)->click();
        // The default 0 leaves the selector untouched, which is what the import choice uses.
        if (templateId > 0)
            dialog->templateSelector()->setCurrentId(templateId);
        okButton(dialog)->click();
    };
}

// Sums the matches over every group of every match day; store with "1-2,3-4,1-3" makes one day
// with one group of three matches, so 3.
int matchCount(const TeskCompetition& competition)
{
    int count = 0;
    for (const TeskMatchDay& day : competition.m_matchDays)
        for (const TeskMatchGroup& group : day.m_groups)
            count += group.m_matchList.size();
    return count;
}

} // namespace test_competitionadmin

// Each private slot runs between init and cleanup with a new, empty database; widgets are locals
// and are gone before cleanup closes the database.
class TestCompetitionAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;

    // A stored competition of one group whose matches pair the slots given
    // as "1-2,3-4"; withResult gives the first match a final score.
    int store(const QString& name, int state, const QString& pairs, bool withResult = false)
    {
        // Unsaved until save() below, so its ID only exists after that call succeeds.
        TeskCompetition competition(db.get(), name);
        // The tests use 1 for a template, 2 for preparation, 3 for current and 4 for finished,
        // matching the listing titles checked in the listing tests.
        competition.state = state;
        // Every stored competition gets type 2, so templateGivesACompetitionInPreparation can
        // compare the new competition's type with the template's.
        competition.type = 2;
        int number = 0;
        // Example: "1-2,3-4" yields the pairs "1-2" and "3-4"; SkipEmptyParts drops the empty
        // piece a trailing comma would leave.
        for (const QString& pair : pairs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList ends = pair.split(QLatin1Char('-'));
            // Match numbers count up from 1 in the order of the pairs, so "1-2,3-4" gives matches
            // 1 and 2.
            TeskMatch match(nullptr, ++number);
            // Slots are stored as negated numbers: the pair "3-4" gives m_team1 = -3 and m_team2 =
            // -4.
            match.m_team1 = -ends.at(0).toInt();
            match.m_team2 = -ends.at(1).toInt();
            // Only match number 1 gets the 3:1 regular-time result.
            if (withResult && number == 1)
                match.setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
            // All matches go to match day 1, group 1; a refused match aborts with 0 before
            // anything is saved.
            if (!competition.addMatch(1, 1, match))
                return 0;
        }
        // Returns 0 on any failure, so callers can check with QVERIFY(id > 0).
        return competition.save() ? competition.ID : 0;
    }

    // Reads the headers of all competitions whatever their state, for counting what the database
    // holds.
    QList<TeskCompetitionHeader> stored()
    {
        QList<TeskCompetitionHeader> all;
        db->getCompetitions(all);
        return all;
    }

    // Parent folders are made first, so a path in a new folder works; returns an empty string when
    // the file cannot be opened or is only partly written.
    static QString writeFile(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Empty content writes 0 bytes, which equals its size, so the "empty file" row still gets
        // a path.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QString();
        return QFileInfo(path).absoluteFilePath();
    }

private slots:
    // Each test function gets its own file named after it, such as tabsFollowTheStates.ldb, in the
    // test home folder.
    void init()
    {
        db = std::make_unique<TeskDB>();
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        // Removing any file from an earlier run makes every test start from an empty database.
        QFile::remove(path);
        QVERIFY(db->open(path, false));
    }

    void cleanup() { db.reset(); }

    // States 2, 3 and 4 each get a tab in that order; the state-1 competition is stored but has no
    // tab of its own.
    void tabsFollowTheStates()
    {
        const int preparing = store(QStringLiteral("Pokal"), 2, QStringLiteral("1-2"));
        const int running = store(QStringLiteral("Liga"), 3, QStringLiteral("1-2"));
        store(QStringLiteral("Schema"), 1, QStringLiteral("1-2"));
        TeskCompetitionAdmin admin(nullptr, db.get());
        QCOMPARE(admin.windowTitle(), QStringLiteral("Wettbewerbe bearbeiten"));
        QVERIFY(admin.editorClasses().contains(QStringLiteral("TeskCompetitionEdit")));
        QTabWidget* tabs = admin.tabWidget();
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, QStringList({ "Vorbereitung", "aktuell", "beendet" }));
        auto* preparation = qobject_cast<TeskCompetitionListing*>(tabs->widget(0));
        auto* current = qobject_cast<TeskCompetitionListing*>(tabs->widget(1));
        QVERIFY(preparation && current);
        QVERIFY(preparation->findItem(preparing));
        QVERIFY(current->findItem(running));
        QCOMPARE(admin.serviceButton()->text(), QStringLiteral("Cycleball.eu"));
    }

    // visits lists tab indexes set one after another, so only the last decides: "New" is enabled
    // only on tab 0, the service button only on tab 1.
    void buttonsFollowTheTab_data()
    {
        QTest::addColumn<QList<int>>("visits");
        QTest::addColumn<bool>("newEnabled");
        QTest::addColumn<bool>("serviceEnabled");
        QTest::newRow("at start") << QList<int>() << true << false;
        QTest::newRow("aktuell") << QList<int> { 1 } << false << true;
        QTest::newRow("beendet") << QList<int> { 2 } << false << false;
        QTest::newRow("aktuell, then beendet") << QList<int> { 1, 2 } << false << false;
        QTest::newRow("back to Vorbereitung") << QList<int> { 1, 0 } << true << false;
    }

    void buttonsFollowTheTab()
    {
        QFETCH(QList<int>, visits);
        QFETCH(bool, newEnabled);
        QFETCH(bool, serviceEnabled);
        TeskCompetitionAdmin admin(nullptr, db.get());
        for (int tab : visits)
            admin.tabWidget()->setCurrentIndex(tab);
        QCOMPARE(admin.newButton()->isEnabled(), newEnabled);
        QCOMPARE(admin.serviceButton()->isEnabled(), serviceEnabled);
    }

    // The state-3 competition must not appear among the offered templates.
    void choiceGreysOutTheOtherRow()
    {
        store(QStringLiteral("Schema A"), 1, QStringLiteral("1-2"));
        const int second = store(QStringLiteral("Schema B"), 1, QStringLiteral("1-2,3-4"));
        store(QStringLiteral("Laufend"), 3, QStringLiteral("1-2"));
        TeskCompetitionAdmin_DialogNew dialog(nullptr, db.get());
        GemoDBSelector* templates = dialog.templateSelector();
        QLabel* import = test_competitionadmin::importLabel(&dialog);
        QVERIFY(import);
        // Only templates are offered, and the template row comes checked.
        QStringList offered;
        for (const GemoDBString& entry : templates->entryList())
            offered << entry.text;
        // Sorted because entryList's order is not what this test checks.
        offered.sort();
        QCOMPARE(offered, QStringList({ "Schema A", "Schema B" }));
        QVERIFY(dialog.choiceButton(TeskCompetitionAdmin_DialogNew::TemplateChoice)->isChecked());
        QVERIFY(templates->isEnabled());
        QVERIFY(!import->isEnabled());

        // A template is picked first so the checks below show that switching rows keeps the pick.
        templates->setCurrentId(second);
        dialog.choiceButton(TeskCompetitionAdmin_DialogNew::ImportChoice)->click();
        QVERIFY(!templates->isEnabled());
        QVERIFY(import->isEnabled());
        // While the import row is chosen, templateId reports -1 even though the selector still
        // holds a template.
        QCOMPARE(dialog.templateId(), -1);

        dialog.choiceButton(TeskCompetitionAdmin_DialogNew::TemplateChoice)->click();
        QVERIFY(templates->isEnabled());
        QVERIFY(!import->isEnabled());
        // Switching back restores the earlier pick, and templateId reports it again.
        QCOMPARE(templates->currentId(), second);
        QCOMPARE(dialog.templateId(), second);
    }

    // Only a running competition is stored, so the template selector is empty; pressing Ok must
    // then open no editor, ask for no file and show no warning.
    void withoutTemplatesOkOpensNothing()
    {
        store(QStringLiteral("Laufend"), 3, QStringLiteral("1-2"));
        RecordingCompetitionAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        bool emptyBox = false;
        answerer.handleNext([&emptyBox](QWidget* widget) {
            auto* dialog = qobject_cast<TeskCompetitionAdmin_DialogNew*>(widget);
            QVERIFY(dialog);
            emptyBox = dialog->templateSelector()->comboBox()->count() == 0;
            test_competitionadmin::okButton(dialog)->click();
        });
        admin.newButton()->click();
        // A pending count of 0 proves the dialog appeared and its handler ran.
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(emptyBox);
        QVERIFY(admin.shown.isEmpty());
        QCOMPARE(admin.fileQuestions, 0);
        QVERIFY(answerer.seen().isEmpty());
    }

    void cancelledDialogOpensNothing()
    {
        store(QStringLiteral("Schema"), 1, QStringLiteral("1-2"));
        RecordingCompetitionAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        // Escape rejects the dialog, the path a cancel takes.
        answerer.handleNext([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        admin.openNew();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(admin.shown.isEmpty());
        QVERIFY(answerer.seen().isEmpty());
    }

    void templateGivesACompetitionInPreparation()
    {
        // The extra spaces show that the new name is simplified before "Vorbereitung: " is put in
        // front of it.
        const int id = store(QStringLiteral("  Turnier   4er "), 1, QStringLiteral("1-2,3-4,1-3"));
        store(QStringLiteral("Anderes Schema"), 1, QStringLiteral("1-2"));
        // Loaded before the dialog so the template can be compared unchanged afterwards.
        TeskCompetition before;
        QVERIFY(TeskCompetition::load(db.get(), before, id));

        RecordingCompetitionAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        answerer.handleNext(test_competitionadmin::chooseInDialogNew(TeskCompetitionAdmin_DialogNew::TemplateChoice, id));
        admin.newButton()->click();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.seen().isEmpty());

        QCOMPARE(admin.shown.size(), 1);
        const TeskCompetition& made = admin.shown.first();
        // ID 0 means the competition has not been saved; only the editor would save it.
        QCOMPARE(made.ID, 0);
        QCOMPARE(made.state, int(TeskCompetitionListing::Preparation));
        QCOMPARE(made.name, QStringLiteral("Vorbereitung: Turnier 4er"));
        // The new competition gets a uuid of its own rather than the template's.
        QVERIFY(made.uuid.toString() != before.uuid.toString());
        QCOMPARE(made.type, before.type);
        QCOMPARE(test_competitionadmin::matchCount(made), 3);

        // Nothing is stored until the editor saves; the template stays.
        QCOMPARE(stored().size(), 2);
        TeskCompetition after;
        QVERIFY(TeskCompetition::load(db.get(), after, id));
        QVERIFY(after == before);
        QCOMPARE(after.state, int(TeskCompetitionListing::Template));
    }

    // The two ways a chosen template can fail, each ending in one warning; every expected entry is
    // a caption and a message joined by a bar.
    void templateThatCannotBecomeANewCompetition_data()
    {
        QTest::addColumn<bool>("withResult");
        QTest::addColumn<bool>("removedMeanwhile");
        QTest::addColumn<QString>("warning");
        QTest::newRow("holds a result")
            << true << false << QStringLiteral("New competition|Es liegen bereits Ergebnisse vor.");
        QTest::newRow("removed while the dialog was open")
            << false << true << QStringLiteral("New competition|Die Vorlage kann nicht geladen werden.");
    }

    void templateThatCannotBecomeANewCompetition()
    {
        QFETCH(bool, withResult);
        QFETCH(bool, removedMeanwhile);
        QFETCH(QString, warning);
        const int id = store(QStringLiteral("Schema"), 1, QStringLiteral("1-2,3-4"), withResult);
        QVERIFY(id > 0);
        RecordingCompetitionAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        const DialogAnswerer::Handler choose =
            test_competitionadmin::chooseInDialogNew(TeskCompetitionAdmin_DialogNew::TemplateChoice, id);
        // The template is removed after the dialog has listed it but before Ok is clicked, so
        // loading it then fails.
        answerer.handleNext([&](QWidget* dialog) {
            if (removedMeanwhile)
                QVERIFY(db->removeCompetition(id));
            choose(dialog);
        });
        // One Ok is queued for the single warning box.
        answerer.answer(QMessageBox::Ok);
        admin.openNew();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen(), QStringList { warning });
        QVERIFY(admin.shown.isEmpty());
        // The removal leaves no competition behind; a template holding a result stays stored.
        QCOMPARE(stored().size(), removedMeanwhile ? 0 : 1);
    }

    // Three fields per line made a tournament (type 2), five fields a league (type 1); each valid
    // file has three lines and so three matches, and the name is the file's base name after
    // "Vorbereitung: ".
    void importOfADefinitionFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("matches");
        QTest::addColumn<QString>("warning");
        QTest::newRow("tournament") << "Pokal Nord.csv" << QByteArray("1;1;2\n2;3;4\n3;1;3\n")
                                    << "Vorbereitung: Pokal Nord" << 2 << 3 << QString();
        // The contents decide the type, not the extension.
        QTest::newRow("league in a csv") << "Runde.csv" << QByteArray("1;1;1;1;2\n1;1;2;3;4\n2;1;3;2;1\n")
                                         << "Vorbereitung: Runde" << 1 << 3 << QString();
        QTest::newRow("number twice")
            << "Doppelt.csv" << QByteArray("1;1;2\n1;3;4\n") << QString() << 0 << 0
            << QStringLiteral("Import|Spielnummer 1 doppelt vergeben\nfehlerhafter Eintrag auf Zeile 2");
        QTest::newRow("empty file") << "Leer.tesk" << QByteArray() << QString() << 0 << 0
                                    << QStringLiteral("Import|falsches Dateiformat");
        QTest::newRow("missing file") << QString() << QByteArray() << QString() << 0 << 0
                                      << QStringLiteral("Import|Die Datei existiert nicht");
    }

    void importOfADefinitionFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, matches);
        QFETCH(QString, warning);
        const QDir folder(testsupport::homePath());
        // This folder is never created, so the "missing file" row points at a file that cannot
        // exist.
        QString path = folder.absoluteFilePath(QStringLiteral("fehlt/nicht_da.csv"));
        if (!fileName.isEmpty()) {
            path = writeFile(folder.absoluteFilePath(fileName), content);
            QVERIFY(!path.isEmpty());
        }

        RecordingCompetitionAdmin admin(nullptr, db.get());
        // The preset path skips the dialog, but fileQuestions still counts the question.
        admin.chosenFile = path;
        DialogAnswerer answerer;
        answerer.handleNext(test_competitionadmin::chooseInDialogNew(TeskCompetitionAdmin_DialogNew::ImportChoice));
        // An Ok is queued only for rows that expect a warning box.
        if (!warning.isEmpty())
            answerer.answer(QMessageBox::Ok);
        admin.newButton()->click();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(admin.fileQuestions, 1);
        // An import never stores; only the editor would.
        QVERIFY(stored().isEmpty());

        if (!warning.isEmpty()) {
            QCOMPARE(answerer.seen(), QStringList { warning });
            QVERIFY(admin.shown.isEmpty());
            return;
        }
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(admin.shown.size(), 1);
        const TeskCompetition& made = admin.shown.first();
        QCOMPARE(made.ID, 0);
        QCOMPARE(made.state, int(TeskCompetitionListing::Preparation));
        QCOMPARE(made.name, name);
        QCOMPARE(made.type, type);
        QCOMPARE(test_competitionadmin::matchCount(made), matches);
    }

    void fileDialogOfTheImport_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("file chosen") << false;
        QTest::newRow("cancelled") << true;
    }

    // Shows the real file dialog; the league file is written into TESK_Templates under the working
    // folder, so that folder exists and the dialog's start folder can be checked.
    void fileDialogOfTheImport()
    {
        QFETCH(bool, cancel);
        const QString folder = QDir::current().absoluteFilePath(QStringLiteral("TESK_Templates"));
        const QString path =
            writeFile(QDir(folder).filePath(QStringLiteral("Liga 3er.lig")), "1;1;1;1;2\n1;1;2;2;3\n");
        QVERIFY(!path.isEmpty());

        RecordingCompetitionAdmin admin(nullptr, db.get());
        DialogAnswerer answerer;
        answerer.handleNext(test_competitionadmin::chooseInDialogNew(TeskCompetitionAdmin_DialogNew::ImportChoice));
        QString caption;
        QString startFolder;
        QStringList filters;
        // The second handler meets the file dialog, which opens after the new-competition dialog
        // has closed.
        answerer.handleNext([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            startFolder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            if (cancel)
                dialog->reject();
            else
                DialogAnswerer::chooseFile(dialog, path);
        });
        admin.openNew();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(caption, QStringLiteral("Vorlagen Import"));
        // Canonical paths are compared so symbolic links or different spellings of the same folder
        // do not fail the test.
        QCOMPARE(QFileInfo(startFolder).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
        QCOMPARE(filters, QStringList({ "alle Vorlagen (*.csv *.lig *.tesk)", "Turniersysteme (*.csv)",
                                        "Ligasysteme (*.lig)", "Vor- und Finalrunde (*.tesk)" }));
        QVERIFY(stored().isEmpty());
        if (cancel) {
            QVERIFY(admin.shown.isEmpty());
            return;
        }
        QCOMPARE(admin.shown.size(), 1);
        QCOMPARE(admin.shown.first().name, QStringLiteral("Vorbereitung: Liga 3er"));
        QCOMPARE(admin.shown.first().state, int(TeskCompetitionListing::Preparation));
    }

    // In both rows the current item and a second row are selected; only the tick boxes decide what
    // is exported.
    void serviceTakesTheTickedRowsOnly_data()
    {
        QTest::addColumn<QList<int>>("ticked");
        QTest::newRow("rows selected, none ticked") << QList<int>();
        QTest::newRow("two of three ticked") << QList<int> { 0, 2 };
    }

    // Three current competitions and one in preparation, which does not appear on the current tab;
    // with nothing ticked the export still runs once, with an empty list.
    void serviceTakesTheTickedRowsOnly()
    {
        QFETCH(QList<int>, ticked);
        QList<int> ids;
        for (const char* name : { "Liga A", "Liga B", "Liga C" })
            ids << store(QString::fromUtf8(name), 3, QStringLiteral("1-2"));
        store(QStringLiteral("Vorbereitet"), 2, QStringLiteral("1-2"));
        RecordingCompetitionAdmin admin(nullptr, db.get());
        admin.tabWidget()->setCurrentIndex(TeskCompetitionAdmin::CurrentTab);
        auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->currentWidget());
        QVERIFY(listing);
        QTreeWidget* tree = listing->treeWidget();
        // Multi-selection lets both rows be selected at once, showing that the selection is
        // ignored.
        tree->setSelectionMode(QAbstractItemView::MultiSelection);
        tree->setCurrentItem(listing->findItem(ids.at(1)));
        listing->findItem(ids.at(0))->setSelected(true);
        QList<int> expected;
        for (int index : ticked) {
            listing->findItem(ids.at(index))->setCheckState(0, Qt::Checked);
            expected << ids.at(index);
        }

        admin.serviceButton()->click();
        QCOMPARE(admin.exported.size(), 1);
        QList<int> handed = admin.exported.first();
        // Sorted because the order of the handed IDs is not checked, only the set.
        std::sort(handed.begin(), handed.end());
        QCOMPARE(handed, expected);
    }

    // With the real export and no row ticked, clicking the service button shows one message box
    // with an empty caption.
    void serviceExportIsNotYetAvailable()
    {
        store(QStringLiteral("Liga"), 3, QStringLiteral("1-2"));
        TeskCompetitionAdmin admin(nullptr, db.get());
        admin.tabWidget()->setCurrentIndex(TeskCompetitionAdmin::CurrentTab);
        DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        admin.serviceButton()->click();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen(),
                 QStringList { QStringLiteral("|Kein Wetbewerb angegeben") });
    }

    // The new competition exists only in the editor, which the
    // administration runs modally; saving there stores it in preparation.
    void newCompetitionIsSavedFromTheModalEditor()
    {
        // Uses the real administration, so after the dialog the actual editor opens and the
        // answerer meets it as its second dialog.
        const int id = store(QStringLiteral("Schema"), 1, QStringLiteral("1-2"));
        TeskCompetitionAdmin admin(nullptr, db.get());
        auto* listing = qobject_cast<TeskCompetitionListing*>(admin.tabWidget()->widget(0));
        QVERIFY(listing);
        DialogAnswerer answerer;
        answerer.handleNext(test_competitionadmin::chooseInDialogNew(TeskCompetitionAdmin_DialogNew::TemplateChoice, id));
        bool modal = false;
        int editedId = -1;
        int rowsWhileOpen = -1;
        answerer.handleNext([&](QWidget* widget) {
            auto* editor = qobject_cast<TeskCompetitionEdit*>(widget);
            QVERIFY(editor);
            // Either the modal flag or a window modality counts, since either one blocks the
            // administration.
            modal = editor->isModal() || editor->windowModality() != Qt::NonModal;
            editedId = editor->id();
            // Still 0 rows while the editor is open, which proves nothing was stored before
            // saving.
            rowsWhileOpen = listing->treeWidget()->topLevelItemCount();
            // Closing the editor with unsaved changes asks whether to save; the queued Save
            // answers that question.
            editor->close();  // asks whether to save: Save
        });
        answerer.answer(QMessageBox::Save);
        admin.openNew();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(modal);
        QCOMPARE(editedId, 0);
        QCOMPARE(rowsWhileOpen, 0);

        const QList<TeskCompetitionHeader> all = stored();
        QCOMPARE(all.size(), 2);
        // Picks whichever of the two headers is not the template.
        const TeskCompetitionHeader made = all.at(0).ID == id ? all.at(1) : all.at(0);
        QCOMPARE(made.name, QStringLiteral("Vorbereitung: Schema"));
        QCOMPARE(made.state, 2);
        // QTRY polls until the listing has picked up the saved competition.
        QTRY_COMPARE(listing->treeWidget()->topLevelItemCount(), 1);
        QCOMPARE(listing->treeWidget()->topLevelItem(0)->text(0), made.name);
    }
};

// The moc include below is needed because Q_OBJECT classes are declared in this source file.
int main(int argc, char** argv) { return testsupport::runTest<TestCompetitionAdmin>(argc, argv); }
#include "test_competitionadmin.moc"
