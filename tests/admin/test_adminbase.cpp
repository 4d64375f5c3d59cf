/*
 * Checks the shared administration frame TeskAdminBase through TestAdmin, whose tabs are a
 * recording listing, a page that is no listing and a bare GemoDBListing. init builds a fresh
 * TeskDB and a shown TestAdmin before every test, and cleanup destroys the admin before the
 * database it points to. The close tests open fake editors as top-level windows with settable
 * unsaved-data and refusal flags, then check which ones the frame closes, which it keeps and that
 * its warning comes only after close has returned. The button tests check that edit, new, delete
 * and openSelected reach only the current tab's listing.
 */
#include "testmain.h"
#include "dialoganswerer.h"
#include "timerwait.h"

#include "admin/ui/teskadminbase.h"
#include "competition/teskdb.h"
#include "db/ui/gemodblisting.h"
#include "db/ui/gemodialog.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;

// An editor window as the administrations open them: top-level, its own
// unsaved-data state, and a way to refuse its own closing.
class FakeVenueEdit : public GemoDialog
{
    Q_OBJECT
public:
    FakeVenueEdit()
        : GemoDialog(nullptr, nullptr, 0)
    {
    }
    // Returns the field, so a test can add and remove unsaved data between two closes.
    bool isModified() const override { return modified; }

    bool modified = false;
    bool refuseClose = false;
    // Counts every close event this editor receives, refused or not; zero proves the frame never
    // tried to close it.
    int closeEvents = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeEvents;
        if (refuseClose)
            event->ignore();
        else
            GemoDialog::closeEvent(event);
    }
};

// Has no members of its own and its class name is not among the listed editor classes, yet the
// close test expects it closed like its base.
class SpecialVenueEdit : public FakeVenueEdit
{
    Q_OBJECT
};

// An editor of a class the administration does not list.
class FakeTeamEdit : public GemoDialog
{
    Q_OBJECT
public:
    FakeTeamEdit()
        : GemoDialog(nullptr, nullptr, 0)
    {
    }
    // Always reports unsaved data, so the frame would refuse to close if it took this editor into
    // account.
    bool isModified() const override { return true; }
};

// A listing of fixed rows that records what the frame asks of it.
class RecordingListing : public GemoDBListing
{
    Q_OBJECT
public:
    // Builds unticked rows 7 and 9, each id under Qt::UserRole of column 0, and makes 9 current,
    // the row edit opens while nothing is ticked.
    explicit RecordingListing(QWidget* parent)
        : GemoDBListing(parent, nullptr)
    {
        tree->setHeaderLabels({ QStringLiteral("Name") });
        for (int id : { 7, 9 }) {
            auto* item = new QTreeWidgetItem(tree, { QString::number(id) });
            item->setData(0, Qt::UserRole, id);
            item->setCheckState(0, Qt::Unchecked);
        }
        tree->setCurrentItem(findItem(9));
    }
    // Records the id and copy flag and reports success without opening any window.
    bool openEditor(int id, bool copy) override
    {
        opened << qMakePair(id, copy);
        return true;
    }
    bool removeRecord(int id) override
    {
        removed << id;
        return true;
    }
    void neu() override { ++news; }

    QList<QPair<int, bool>> opened;
    QList<int> removed;
    int news = 0;
};

class TestAdmin : public TeskAdminBase
{
    Q_OBJECT
public:
    // Lists FakeVenueEdit and a name no class has; tab 0 is the recording listing, 1 a plain
    // widget, 2 a GemoDBListing without its own neu.
    explicit TestAdmin(TeskDB* db)
        : TeskAdminBase(nullptr, db)
    {
        m_editorClasses << QStringLiteral("FakeVenueEdit") << QStringLiteral("NoSuchEdit");
        listing = new RecordingListing(m_tabs);
        m_tabs->addTab(listing, listing->title());
        m_tabs->addTab(new QWidget(m_tabs), QStringLiteral("keine Liste"));
        m_tabs->addTab(new GemoDBListing(m_tabs, nullptr), QStringLiteral("leer"));
    }
    RecordingListing* listing;
};

class TestAdminBase : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    std::unique_ptr<TestAdmin> admin;

    // The warning as the tests expect DialogAnswerer to record it: box title and text joined by a
    // bar.
    static QString warningText()
    {
        return QStringLiteral("Tesk-Qt|<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten "
                              "Daten.");
    }

private slots:
    void init()
    {
        db = std::make_unique<TeskDB>();
        admin = std::make_unique<TestAdmin>(db.get());
        admin->show();
    }

    void cleanup()
    {
        admin.reset();
        db.reset();
    }

    void closeWithoutEditorsIsAcceptedAtOnce()
    {
        DialogAnswerer answerer;
        QVERIFY(admin->close());
        QVERIFY(!admin->isVisible());
        // A refused close would bring the warning after half a second.
        testsupport::waitForTimersOf(500);
        QVERIFY(answerer.seen().isEmpty());
    }

    void closeClosesCleanEditorsAndKeepsModifiedOnes()
    {
        // Editors delete themselves when closed.
        QPointer<FakeVenueEdit> clean = new FakeVenueEdit;
        // A QPointer turns null once its editor has deleted itself, which the QTRY checks below
        // wait for.
        QPointer<FakeVenueEdit> modified = new FakeVenueEdit;
        QPointer<FakeVenueEdit> derived = new SpecialVenueEdit;
        modified->modified = true;
        for (FakeVenueEdit* editor : { clean.data(), modified.data(), derived.data() })
            editor->show();

        DialogAnswerer answerer;
        // Queues an accept for the next box, since the warning only appears after close has
        // returned.
        answerer.handleNext([](QWidget* box) { qobject_cast<QMessageBox*>(box)->accept(); });
        QVERIFY(!admin->close());
        QVERIFY(admin->isVisible());
        // The warning comes later, not while the close is handled.
        QVERIFY(answerer.seen().isEmpty());
        QTRY_VERIFY(!clean);
        QTRY_VERIFY(!derived);
        QVERIFY(modified && modified->isVisible());
        // A modified editor is skipped, so its own unsaved-data question
        // never comes up.
        QCOMPARE(modified->closeEvents, 0);
        QTRY_COMPARE(answerer.seen(), QStringList { warningText() });

        // With the changes gone, the next close succeeds without a word.
        modified->modified = false;
        QVERIFY(admin->close());
        QTRY_VERIFY(!modified);
        // Gives a late warning time to appear; the list must still hold only the first one.
        testsupport::waitForTimersOf(500);
        QCOMPARE(answerer.seen(), QStringList { warningText() });
    }

    void editorOfUnlistedClassStaysOpen()
    {
        // An editor of another administration, even with unsaved data,
        // neither blocks nor is closed.
        auto team = std::make_unique<FakeTeamEdit>();
        team->show();
        DialogAnswerer answerer;
        QVERIFY(admin->close());
        // FakeTeamEdit is not among the editor classes, so close went through and left this window
        // alone.
        QVERIFY(team->isVisible());
        testsupport::waitForTimersOf(500);
        QVERIFY(answerer.seen().isEmpty());
    }

    void editorRefusingToCloseBlocksOncePerClose()
    {
        // Owned by the test, since an editor that refuses to close never deletes itself.
        auto refusing = std::make_unique<FakeVenueEdit>();
        refusing->refuseClose = true;
        refusing->show();
        QPointer<FakeVenueEdit> clean = new FakeVenueEdit;
        clean->show();

        DialogAnswerer answerer;
        // One accept per close; pending() at the end shows both were used, so each refused close
        // warns exactly once.
        for (int i = 0; i < 2; ++i)
            answerer.handleNext([](QWidget* box) { qobject_cast<QMessageBox*>(box)->accept(); });
        QVERIFY(!admin->close());
        // Every other listed editor is still closed.
        QTRY_VERIFY(!clean);
        QVERIFY(refusing->isVisible());
        QTRY_COMPARE(answerer.seen().size(), 1);
        QVERIFY(!admin->close());
        QTRY_COMPARE(answerer.seen(), QStringList({ warningText(), warningText() }));
        QCOMPARE(answerer.pending(), 0);
    }

    void buttonsActOnTheCurrentListing()
    {
        RecordingListing* listing = admin->listing;
        admin->tabWidget()->setCurrentIndex(0);

        // No row is ticked, so edit opens the current row 9, not as a copy.
        admin->editButton()->click();
        QCOMPARE(listing->opened, (QList<QPair<int, bool>> { qMakePair(9, false) }));

        // Ticked rows take precedence over the current row.
        listing->findItem(7)->setCheckState(0, Qt::Checked);
        admin->openSelected(true);
        QCOMPARE(listing->opened.last(), qMakePair(7, true));

        admin->newButton()->click();
        QCOMPARE(listing->news, 1);

        DialogAnswerer answerer;
        answerer.answer(QMessageBox::No);
        admin->deleteButton()->click();
        QVERIFY(listing->removed.isEmpty());
        answerer.answer(QMessageBox::Yes);
        admin->deleteButton()->click();
        // Only the ticked row 7 is removed, not the current row 9.
        QCOMPARE(listing->removed, QList<int> { 7 });
        QCOMPARE(answerer.seen().size(), 2);
    }

    void buttonsDoNothingOnAPageThatIsNoListing()
    {
        // Index 1 is a plain widget, so every action finds no listing and shows no box.
        admin->tabWidget()->setCurrentIndex(1);
        DialogAnswerer answerer;
        admin->editButton()->click();
        admin->newButton()->click();
        admin->deleteButton()->click();
        admin->openSelected(true);
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(admin->listing->opened.isEmpty());
        QVERIFY(admin->listing->removed.isEmpty());
        QCOMPARE(admin->listing->news, 0);
    }

    void newOnAListingWithoutItsOwnNewShowsNothing()
    {
        // Index 2 is a GemoDBListing that does not override neu; the click shows no box and never
        // reaches the recording listing on tab 0.
        admin->tabWidget()->setCurrentIndex(2);
        DialogAnswerer answerer;
        admin->newButton()->click();
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(admin->listing->news, 0);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestAdminBase>(argc, argv); }
#include "test_adminbase.moc"
