#include "testmain.h"
#include "dialoganswerer.h"
#include "installedprompt.h"
#include "recordingprompt.h"
#include "subwindowclosebutton.h"
#include "testeditors.h"

#include "widgets/gemobasetext.h"
#include "db/addressdb.h"
#include "db/athlete.h"
#include "db/ui/gemodblisting.h"
#include "db/ui/listingtree.h"
#include "db/ui/messageboxprompt.h"
#include "db/ui/sortedrowchange.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <functional>
#include <QTimer>
#include <QThread>
#include <QPointer>
#include <QRandomGenerator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using testsupport::DialogAnswerer;

// A listing of the clubs of an address database, built like the program's
// listings: it fills its tree itself, follows the database's club signals,
// opens editors and removes clubs through the database.
class TestClubListing : public GemoDBListing
{
    Q_OBJECT
public:
    TestClubListing(QWidget* parent, AddressDB* db)
        : GemoDBListing(parent, db)
    {
        setWindowTitle(QStringLiteral("Vereine"));
        connect(db, SIGNAL(signalVereinChanged(int)), this, SLOT(slotVereinChanged()));
        connect(db, SIGNAL(signalVereinRemoved(int)), this, SLOT(slotVereinChanged()));
        reload();
    }

    QString title() const override { return m_title; }
    QString childName() const override { return QStringLiteral("Sportler"); }

    void reload() override
    {
        ++reloads;
        tree->clear();
        tree->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Nummer") });
        GemoDBList<Club> clubs;
        db->getVereine(clubs, nullptr, 0);
        for (const Club& club : clubs) {
            auto* item = new QTreeWidgetItem(tree, { club.name, club.number });
            item->setData(0, Qt::UserRole, club.id);
            if (checkBoxes)
                item->setCheckState(0, Qt::Unchecked);
            // Each club shows one member as a child row.
            auto* child = new QTreeWidgetItem(item, { QStringLiteral("Mitglied ") + club.name });
            child->setData(0, Qt::UserRole, -club.id);
            if (checkBoxes)
                child->setCheckState(0, Qt::Unchecked);
        }
        tree->expandAll();
        GemoDBListing::reload();
    }

    bool openEditor(int id, bool copy) override
    {
        opened << qMakePair(id, copy);
        return TestClubEdit::openEditor(db, id, copy) != nullptr;
    }

    bool removeRecord(int id) override
    {
        if (duringRemoval)
            duringRemoval(id);
        removed << id;
        // What each removal runs inside: the transaction, and the window
        // its progress stands over.
        removedInTransaction << db->inTransaction();
        for (QWidget* shown : QApplication::allWidgets()) {
            if (auto* progress = qobject_cast<QProgressDialog*>(shown))
                progressOwners << progress->parentWidget();
        }
        return db->removeVerein(id);
    }

    // What the user does while the delete runs.
    std::function<void(int)> duringRemoval;
    bool checkBoxes = true;
    QString m_title = QStringLiteral("Vereine");
    int reloads = 0;
    QList<QPair<int, bool>> opened;
    QList<int> removed;
    QList<bool> removedInTransaction;
    QList<QWidget*> progressOwners;

private slots:
    void slotVereinChanged() { reload(); }
};

// A listing of fixed rows whose column widths follow their texts; its
// first column's header is the text of the language now chosen.
class WordListing : public GemoDBListing
{
public:
    WordListing(AddressDB* db, const QString& head, const QString& row)
        : GemoDBListing(nullptr, db)
        , m_head(head)
    {
        tree->setHeaderLabels({ m_head, QStringLiteral("Rest") });
        new QTreeWidgetItem(tree, { row, QStringLiteral("x") });
        fitColumns();
    }
    void fitAgain() { fitColumns(); }
    // The room a fitted column keeps beside its widest cell.
    static constexpr int padding = columnPadding;
    void speak(const QString& head)
    {
        m_head = head;
        QEvent switched(QEvent::LanguageChange);
        QCoreApplication::sendEvent(this, &switched);
    }
    void retext() override { tree->setHeaderLabels({ m_head, QStringLiteral("Rest") }); }
    QList<int> retextedColumns() const override { return {}; }
    // A row as the program's listings add one: a child row, or a
    // top-level one at its sorted place.
    QTreeWidgetItem* add(const QString& text, QTreeWidgetItem* under = nullptr)
    {
        if (under)
            return new QTreeWidgetItem(under, { text, QStringLiteral("x") });
        auto* row = new QTreeWidgetItem({ text, QStringLiteral("x") });
        SortedRowChange(tree).place(row);
        return row;
    }

private:
    QString m_head;
};

// A row that counts how often its record id is read.
class CountedRow : public QTreeWidgetItem
{
public:
    explicit CountedRow(int id)
    {
        setText(0, QString::number(id));
        setData(0, Qt::UserRole, id);
    }
    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::UserRole)
            ++idReads;
        return QTreeWidgetItem::data(column, role);
    }
    static int idReads;
};
int CountedRow::idReads = 0;

// The first top-level row carrying that id, by walking the rows.
QTreeWidgetItem* walkFor(QTreeWidget* tree, int id)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        bool ok = false;
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toInt(&ok) == id && ok)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// What the user does while a delete of several runs.
enum class DuringDelete { CloseRequest, SubWindowCloseButton, SecondDelete };
Q_DECLARE_METATYPE(DuringDelete)

class TestGemoDBListing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AddressDB> m_db;
    QPointer<TestClubListing> m_listing;
    QList<int> m_ids;
    int m_run = 0;

    QTreeWidgetItem* row(int id) { return m_listing->findItem(id); }
    QTreeWidget* tree() { return m_listing->treeWidget(); }
    QString countText() { return m_listing->selectionLabelWidget()->text(); }

    void check(int id, bool child = false)
    {
        QTreeWidgetItem* item = row(id);
        if (child)
            item = item->child(0);
        item->setCheckState(0, Qt::Checked);
        QMetaObject::invokeMethod(m_listing, "itemClicked");
    }

    QPushButton* button(const QString& text)
    {
        for (QPushButton* b : m_listing->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    // Right-click on the current row and pick the menu entry with that data.
    // The listing owns the timer: deleted after the test, it takes along a
    // timer of a menu that never opened.
    void chooseFromContextMenu(int data)
    {
        QTimer::singleShot(50, m_listing, [data] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == data) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10));
        QApplication::sendEvent(m_listing, &event);
    }

private slots:
    // A switch of language leaves a fitted column as wide as a new listing
    // has it: the header measured again, the rows where the header no longer
    // says how wide they are.
    void switchFitsColumnsAsANewListing_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("row");
        const QString longHead = QStringLiteral("Eine sehr lange Überschrift");
        const QString shortHead = QStringLiteral("Kurz");
        // Rows narrower than the head before, wider than the head after.
        QTest::newRow("head narrower than the rows") << longHead << shortHead << QStringLiteral("Mittlere Zeile");
        QTest::newRow("head narrower, over narrow rows") << longHead << shortHead << QStringLiteral("ab");
        QTest::newRow("head wider") << shortHead << longHead << QStringLiteral("ab");
        QTest::newRow("rows wider than either head")
            << longHead << shortHead << QStringLiteral("Eine noch viel längere Zeile als jede Überschrift");
    }

    void switchFitsColumnsAsANewListing()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, row);
        WordListing switched(m_db.get(), before, row);
        switched.show();
        switched.speak(after);
        WordListing fresh(m_db.get(), after, row);
        fresh.show();
        QCOMPARE(switched.treeWidget()->columnWidth(0), fresh.treeWidget()->columnWidth(0));
    }

    // A value written into a listing that fits its columns fits its column
    // as in a fresh listing of the same rows: renamed longer, a longer row
    // put in, a longer child row; a narrower one leaves the column alone.
    void writtenValueFitsItsColumn_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        const QString longer = QStringLiteral("RV Verein 1 mit einem viel längeren Namen als zuvor");
        QTest::newRow("renamed longer") << "rename" << longer;
        QTest::newRow("renamed shorter") << "rename" << QStringLiteral("ab");
        QTest::newRow("a longer row put in") << "add" << longer;
        QTest::newRow("a longer child row put in") << "child" << longer;
    }

    void writtenValueFitsItsColumn()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        const QString head = QStringLiteral("Name");
        const QString first = QStringLiteral("RV Verein 1");
        WordListing open(m_db.get(), head, first);
        open.show();
        QVERIFY(QTest::qWaitForWindowExposed(&open));
        const int before = open.treeWidget()->columnWidth(0);
        WordListing fresh(m_db.get(), head, first);
        if (change == QLatin1String("rename")) {
            open.treeWidget()->topLevelItem(0)->setText(0, text);
            fresh.treeWidget()->topLevelItem(0)->setText(0, text);
        } else if (change == QLatin1String("add")) {
            open.add(text);
            fresh.add(text);
        } else {
            open.add(text, open.treeWidget()->topLevelItem(0));
            fresh.add(text, fresh.treeWidget()->topLevelItem(0));
            open.treeWidget()->expandAll();
            fresh.treeWidget()->expandAll();
        }
        fresh.fitAgain();
        fresh.show();
        const int shown = open.treeWidget()->columnWidth(0);
        if (text.size() > first.size())
            QCOMPARE(shown, fresh.treeWidget()->columnWidth(0));
        else
            QCOMPARE(shown, before);
    }

    // A value renamed wider by a pixel, and by just under and just at the
    // column's padding (which the column leaves beside its widest cell and
    // could be taken for room enough), fits its column as in a fresh
    // listing. The cell's width is given exactly by its size hint, which
    // the listing measures as it measures a text.
    void valueRenamedWiderFitsItsColumn_data()
    {
        QTest::addColumn<int>("wider");
        QTest::newRow("one pixel") << 1;
        QTest::newRow("padding less one pixel") << WordListing::padding - 1;
        QTest::newRow("padding") << WordListing::padding;
    }

    void valueRenamedWiderFitsItsColumn()
    {
        QFETCH(int, wider);
        const QString head = QStringLiteral("Name");
        const QString first = QStringLiteral("RV Verein 1");
        WordListing open(m_db.get(), head, first);
        open.show();
        QVERIFY(QTest::qWaitForWindowExposed(&open));
        const auto* listing = static_cast<const ListingTree*>(open.treeWidget());
        const QModelIndex cell = listing->model()->index(0, 0);
        const int width = listing->cellWidth(cell) + wider;
        QCOMPARE(open.treeWidget()->columnWidth(0), width - wider + WordListing::padding);
        WordListing fresh(m_db.get(), head, first);
        for (WordListing* shown : { &open, &fresh }) {
            QTreeWidgetItem* row = shown->treeWidget()->topLevelItem(0);
            row->setText(0, QStringLiteral("RV 2"));
            row->setSizeHint(0, QSize(width, row->sizeHint(0).height() > 0 ? row->sizeHint(0).height() : 20));
        }
        QCOMPARE(listing->cellWidth(cell), width);
        fresh.fitAgain();
        fresh.show();
        QCOMPARE(open.treeWidget()->columnWidth(0), fresh.treeWidget()->columnWidth(0));
        QCOMPARE(open.treeWidget()->columnWidth(0), width + WordListing::padding);
    }

    // The count of ticked rows follows every way a tick is set: the Space
    // key on a row and on a child row, and the program's own tick.
    void tickCountFollowsEveryWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        QTest::newRow("Space on a row") << "space" << "1 Vereine ausgewählt";
        QTest::newRow("Space on a child row") << "space child" << "0 Vereine, 1 Sportler ausgewählt";
        QTest::newRow("the program's own tick") << "program" << "1 Vereine ausgewählt";
    }

    void tickCountFollowsEveryWay()
    {
        QFETCH(QString, way);
        QFETCH(QString, text);
        QCOMPARE(countText(), QStringLiteral("0 Vereine ausgewählt"));
        QTreeWidgetItem* ticked = row(m_ids.at(1));
        if (way.endsWith(QLatin1String("child")))
            ticked = ticked->child(0);
        if (way.startsWith(QLatin1String("space"))) {
            tree()->setFocus();
            tree()->setCurrentItem(ticked);
            QTest::keyClick(tree()->viewport(), Qt::Key_Space);
            QCOMPARE(ticked->checkState(0), Qt::Checked);
        } else {
            ticked->setCheckState(0, Qt::Checked);
        }
        QTRY_COMPARE(countText(), text);
        ticked->setCheckState(0, Qt::Unchecked);
        QTRY_COMPARE(countText(), QStringLiteral("0 Vereine ausgewählt"));
    }

    // A delete of several records stores the removals that go through
    // together, in one transaction; a refused one (a club with persons)
    // stays and is told after the commit, under the listing's title.
    void deleteOfManyIsStoredTogether()
    {
        Athlete member;
        member.setFirstName(QStringLiteral("Erika"));
        member.setLastName(QStringLiteral("Muster"));
        member.clubId = m_ids.at(1);
        QVERIFY(m_db->insertAthlete(member) > 0);
        for (int i : { 0, 1, 2 })
            check(m_ids.at(i));
        testsupport::RecordingPrompt prompt;
        DialogAnswerer answerer;
        answerer.handleNext([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
        m_listing->delSelected();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(m_listing->removed.size(), 3);
        QCOMPARE(m_listing->removedInTransaction, (QList<bool>{ true, true, true }));
        QVERIFY(!m_db->inTransaction());
        GemoDBList<Club> clubs;
        QVERIFY(m_db->getVereine(clubs, nullptr, 0));
        QCOMPARE(clubs.size(), 2);
        QCOMPARE(tree()->topLevelItemCount(), 2);
        QVERIFY(row(m_ids.at(1)));
        QVERIFY(row(m_ids.at(3)));
        QCOMPARE(prompt.seen(), (QStringList{ QStringLiteral("Vereine|Löschen nicht möglich:\nDem Verein sind noch Sportler zugeordnet!") }));
    }

    // The progress of a delete of several stands over the listing's own
    // window, also while another window is the active one.
    void deleteProgressStandsOverTheListingsWindow()
    {
        MessageBoxPrompt boxes;
        boxes.setProgressDelay(0);
        std::optional<testsupport::InstalledPrompt> installed(std::in_place, &boxes);
        QWidget other;
        other.setWindowTitle(QStringLiteral("Ein anderes Fenster"));
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &other);
        check(m_ids.at(0));
        check(m_ids.at(2));
        DialogAnswerer answerer;
        answerer.handleNext([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
        m_listing->delSelected();
        installed.reset();
        QCOMPARE(m_listing->removed.size(), 2);
        QVERIFY(!m_listing->progressOwners.isEmpty());
        for (QWidget* owner : qAsConst(m_listing->progressOwners))
            QCOMPARE(owner, m_listing->window());
    }

    // While a delete of several runs, the user's hands reach only its
    // progress: a close request to the listing's window stops it (nothing
    // deleted, the user told, the window closed afterwards), and a second
    // Löschen is not acted on.
    void deleteOwnsTheUserInput_data()
    {
        QTest::addColumn<DuringDelete>("hand");
        QTest::newRow("close request to the listing's window") << DuringDelete::CloseRequest;
        QTest::newRow("close button of the listing's sub-window") << DuringDelete::SubWindowCloseButton;
        QTest::newRow("second Löschen") << DuringDelete::SecondDelete;
    }

    void deleteOwnsTheUserInput()
    {
        QFETCH(DuringDelete, hand);
        const bool closeWindow = hand != DuringDelete::SecondDelete;
        MessageBoxPrompt boxes;
        const testsupport::InstalledPrompt installed(&boxes);
        // Closed as the program's windows close: the listing goes with it.
        m_listing->setAttribute(Qt::WA_DeleteOnClose);
        auto* del = new QPushButton(QStringLiteral("Löschen"), m_listing);
        connect(del, &QPushButton::clicked, m_listing.data(), &GemoDBListing::delSelected);
        del->show();
        // As the program shows an administration window: a sub-window of
        // the main window's document area, whose title bar it draws itself.
        std::unique_ptr<QWidget> main;
        QPoint closeButton;
        if (hand == DuringDelete::SubWindowCloseButton) {
            main = std::make_unique<QWidget>();
            auto* area = new QMdiArea(main.get());
            area->setGeometry(0, 0, 640, 480);
            main->resize(640, 480);
            m_listing->hide();
            QMdiSubWindow* sub = area->addSubWindow(m_listing, Qt::Dialog);
            sub->setGeometry(10, 10, 560, 420);
            main->show();
            QVERIFY(QTest::qWaitForWindowExposed(main.get()));
            closeButton = testsupport::closeButtonOf(*sub);
        }
        for (int i : { 0, 2, 3 })
            check(m_ids.at(i));
        bool asked = false;
        m_listing->duringRemoval = [this, del, hand, &main, closeButton, &asked](int) {
            if (std::exchange(asked, true))
                return;
            // Delivered by the event loop that the progress turns, as the
            // user's request would be.
            QTimer::singleShot(0, del, [this, del, hand, &main, closeButton] {
                switch (hand) {
                case DuringDelete::CloseRequest:
                    m_listing->close();
                    break;
                case DuringDelete::SubWindowCloseButton:
                    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, closeButton);
                    break;
                case DuringDelete::SecondDelete:
                    QTest::mouseClick(del, Qt::LeftButton);
                    break;
                }
            });
            // Past the time between two turns of the loop.
            QThread::msleep(60);
        };
        DialogAnswerer answerer;
        answerer.handleNext([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
        if (closeWindow)
            answerer.answer(QMessageBox::Ok);
        QTest::mouseClick(del, Qt::LeftButton);
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.unanswered().isEmpty());
        GemoDBList<Club> clubs;
        QVERIFY(m_db->getVereine(clubs, nullptr, 0));
        if (closeWindow) {
            QCOMPARE(answerer.lastText(),
                     QStringLiteral("Vereine|Das Löschen wurde abgebrochen. Es wurde nichts gelöscht."));
            QCOMPARE(clubs.size(), 4);
            // The request is followed once the work has ended.
            QTRY_VERIFY(!m_listing);
        } else {
            QList<int> removed = m_listing->removed;
            std::sort(removed.begin(), removed.end());
            QList<int> checked{ m_ids.at(0), m_ids.at(2), m_ids.at(3) };
            std::sort(checked.begin(), checked.end());
            QCOMPARE(removed, checked);
            QCOMPARE(clubs.size(), 1);
            QVERIFY(m_listing->isVisible());
        }
        QVERIFY(!m_db->inTransaction());
    }

    void init()
    {
        m_db.reset(new AddressDB);
        QVERIFY(m_db->open(QStringLiteral("listing%1.ldb").arg(++m_run), false));
        m_ids.clear();
        const QStringList names{ "RV Altstadt", "RSV Nord", "RC Süd", "RV Westend" };
        for (int i = 0; i < names.size(); ++i) {
            Club club;
            club.name = names.at(i);
            club.number = QString::number(100 + i);
            const int id = m_db->insertVerein(club);
            QVERIFY(id > 0);
            m_ids << id;
        }
        m_listing = new TestClubListing(nullptr, m_db.get());
        m_listing->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_listing));
        tree()->sortByColumn(0, Qt::AscendingOrder);
    }

    void cleanup()
    {
        delete m_listing;
        m_listing = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("GemoDialog"))
                delete w;
        m_db.reset();
    }

    void frame()
    {
        QCOMPARE(tree()->topLevelItemCount(), 4);
        QCOMPARE(m_listing->filterLabelWidget()->text(), QStringLiteral("alle"));
        QCOMPARE(m_listing->searchEditWidget()->placeholderText(), QStringLiteral("Suchtext"));
        QCOMPARE(tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(sortsRows(tree()) && tree()->header()->isSortIndicatorShown());
        // Edit, duplicate, delete, in this order.
        QStringList entries;
        for (QAction* action : m_listing->contextMenu()->actions())
            entries << action->text() + "=" + action->data().toString();
        QCOMPARE(entries, (QStringList{ GemoBaseText::text(GemoBaseText::Edit) + "=1",
                                        GemoBaseText::text(GemoBaseText::Duplicate) + "=2",
                                        GemoBaseText::text(GemoBaseText::Delete) + "=3" }));
        // Wide enough for all columns.
        int sections = 10;
        for (int i = 0; i < tree()->header()->count(); ++i)
            sections += tree()->header()->stretchLastSection() && i == tree()->header()->count() - 1
                            ? tree()->header()->sectionSizeHint(i)
                            : tree()->header()->sectionSize(i);
        QVERIFY(m_listing->sizeHint().width() >= sections);
    }

    void count_data()
    {
        QTest::addColumn<QList<int>>("rows");       // indexes into the clubs
        QTest::addColumn<QList<int>>("children");   // clubs whose child row is checked
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << QList<int>{} << "Vereine" << "0 Vereine ausgewählt";
        QTest::newRow("two rows") << QList<int>{ 0, 2 } << QList<int>{} << "Vereine"
                                  << "2 Vereine ausgewählt";
        QTest::newRow("rows and children") << QList<int>{ 1 } << QList<int>{ 1, 3 } << "Vereine"
                                           << "1 Vereine, 2 Sportler ausgewählt";
        QTest::newRow("no title") << QList<int>{ 3 } << QList<int>{} << "" << "1 Zeilen ausgewählt";
    }

    void count()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, children);
        QFETCH(QString, title);
        QFETCH(QString, text);
        m_listing->m_title = title;
        for (int i : rows)
            check(m_ids.at(i));
        for (int i : children)
            check(m_ids.at(i), true);
        QMetaObject::invokeMethod(m_listing, "itemClicked");
        QCOMPARE(countText(), text);
    }

    void checkAllAndNone()
    {
        button("+")->click();
        QCOMPARE(countText(), QStringLiteral("4 Vereine, 4 Sportler ausgewählt"));
        QList<int> ids;
        m_listing->selectedIds(ids, true);
        QCOMPARE(ids.size(), 8);
        button("-")->click();
        QCOMPARE(countText(), QStringLiteral("0 Vereine ausgewählt"));
        m_listing->selectedIds(ids, true);
        QVERIFY(ids.isEmpty());
    }

    void withoutCheckBoxesTheCurrentRowCounts()
    {
        m_listing->checkBoxes = false;
        m_listing->reload();
        button("+")->click();
        QCOMPARE(countText(), QStringLiteral("0 Vereine ausgewählt"));
        QList<int> ids;
        m_listing->selectedIds(ids, true);
        QVERIFY(ids.isEmpty());
        tree()->setCurrentItem(row(m_ids.at(2)));
        m_listing->selectedIds(ids, false);
        QCOMPARE(ids, QList<int>{ m_ids.at(2) });
        m_listing->dupSelected();
        QCOMPARE(m_listing->opened, (QList<QPair<int, bool>>{ qMakePair(m_ids.at(2), true) }));
    }

    void openSelectedOpensTheCheckedRows()
    {
        check(m_ids.at(0));
        check(m_ids.at(1));
        check(m_ids.at(3));
        tree()->setCurrentItem(row(m_ids.at(2)));
        m_listing->openSelected();
        QList<QPair<int, bool>> expected;
        for (int i : { 0, 1, 3 })
            expected << qMakePair(m_ids.at(i), false);
        // In tree order (sorted by name): Altstadt, Nord, Westend.
        std::sort(expected.begin(), expected.end(), [this](auto a, auto b) {
            return row(a.first)->text(0) < row(b.first)->text(0);
        });
        QCOMPARE(m_listing->opened, expected);
        // Each club got its editor; opening again finds the same ones.
        for (int i : { 0, 1, 3 })
            QVERIFY(GemoDialog::findDialog("TestClubEdit", m_ids.at(i)));
        QVERIFY(!GemoDialog::findDialog("TestClubEdit", m_ids.at(2)));
        GemoDialog* first = GemoDialog::findDialog("TestClubEdit", m_ids.at(0));
        m_listing->openSelected();
        QCOMPARE(GemoDialog::findDialog("TestClubEdit", m_ids.at(0)), first);
    }

    void duplicateOpensCopies()
    {
        check(m_ids.at(1));
        m_listing->dupSelected();
        QCOMPARE(m_listing->opened, (QList<QPair<int, bool>>{ qMakePair(m_ids.at(1), true) }));
        // The copy is a new record: no editor of the stored one.
        QVERIFY(!GemoDialog::findDialog("TestClubEdit", m_ids.at(1)));
        QVERIFY(GemoDialog::findDialog("TestClubEdit", 0));
    }

    void doubleClickOpens()
    {
        QTreeWidgetItem* item = row(m_ids.at(3));
        emit tree()->itemDoubleClicked(item, 1);
        QCOMPARE(m_listing->opened, (QList<QPair<int, bool>>{ qMakePair(m_ids.at(3), false) }));
    }

    void deleteChecked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("yes") << int(QMessageBox::Yes) << 2;
        QTest::newRow("no") << int(QMessageBox::No) << 4;
    }

    void deleteChecked()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        check(m_ids.at(0));
        check(m_ids.at(2));
        DialogAnswerer answerer;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        answerer.handleNext([answer, &defaultButton](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            defaultButton = box->standardButton(box->defaultButton());
            box->button(QMessageBox::StandardButton(answer))->click();
        });
        m_listing->delSelected();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.lastText(),
                 QStringLiteral("Vereine|Sollen die ausgewählten Einträge gelöscht werden ?"));
        QCOMPARE(defaultButton, QMessageBox::Yes);
        // The database's removal signals rebuilt the list.
        QCOMPARE(tree()->topLevelItemCount(), left);
        GemoDBList<Club> clubs;
        m_db->getVereine(clubs, nullptr, 0);
        QCOMPARE(clubs.size(), left);
    }

    void contextMenu_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("removed");
        QTest::newRow("edit") << 1 << true << false << false;
        QTest::newRow("duplicate") << 2 << true << true << false;
        QTest::newRow("delete") << 3 << false << false << true;
        QTest::newRow("nothing chosen") << 0 << false << false << false;
    }

    void contextMenu()
    {
        QFETCH(int, entry);
        QFETCH(bool, opened);
        QFETCH(bool, copy);
        QFETCH(bool, removed);
        const int id = m_ids.at(1);
        tree()->setCurrentItem(row(id));
        DialogAnswerer answerer;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        if (entry == 3) {
            answerer.handleNext([&defaultButton](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                defaultButton = box->standardButton(box->defaultButton());
                box->button(QMessageBox::Yes)->click();
            });
        }
        chooseFromContextMenu(entry);
        QCOMPARE(answerer.pending(), 0);
        if (opened)
            QCOMPARE(m_listing->opened, (QList<QPair<int, bool>>{ qMakePair(id, copy) }));
        else
            QVERIFY(m_listing->opened.isEmpty());
        if (removed) {
            QCOMPARE(answerer.seen(),
                     QStringList{ QStringLiteral("Vereine|Soll dieser Eintrag gelöscht werden ?") });
            QCOMPARE(defaultButton, QMessageBox::Yes);
            QCOMPARE(m_listing->removed, QList<int>{ id });
            QVERIFY(!m_listing->findItem(id));
        } else {
            QVERIFY(answerer.seen().isEmpty());
            QVERIFY(m_listing->removed.isEmpty());
        }
    }

    void noContextMenuForNegativeIds()
    {
        // The member rows carry negative ids.
        tree()->setCurrentItem(row(m_ids.at(0))->child(0));
        bool menuShown = false;
        bool looked = false;
        QObject context;
        QTimer::singleShot(50, &context, [&menuShown, &looked] {
            looked = true;
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShown = true;
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10));
        QApplication::sendEvent(m_listing, &event);
        // An opened menu would have run its own loop until the timer closed it.
        QTRY_VERIFY(looked);
        QVERIFY(!menuShown);
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");   // current row before, empty: none
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("found");
        // Tree order: RC Süd, Mitglied RC Süd, RSV Nord, Mitglied RSV Nord,
        // RV Altstadt, Mitglied RV Altstadt, RV Westend, Mitglied RV Westend.
        QTest::newRow("first hit from the top") << "rv" << "" << false << "RV Altstadt";
        QTest::newRow("ignores case, next hit down") << "rv" << "RV Altstadt" << false
                                                     << "Mitglied RV Altstadt";
        QTest::newRow("other column") << "103" << "" << false << "RV Westend";
        QTest::newRow("hit in a child row") << "mitglied rv a" << "RC Süd" << false
                                            << "Mitglied RV Altstadt";
        QTest::newRow("upwards") << "süd" << "RV Altstadt" << true << "Mitglied RC Süd";
        QTest::newRow("empty text steps down") << "" << "RSV Nord" << false << "Mitglied RSV Nord";
        QTest::newRow("empty text steps up") << "" << "RSV Nord" << true << "Mitglied RC Süd";
        QTest::newRow("no wrap at the end") << "rc" << "Mitglied RV Westend" << false
                                            << "Mitglied RV Westend";
        QTest::newRow("no wrap at the start") << "" << "RC Süd" << true << "RC Süd";
        QTest::newRow("no hit stays") << "xyz" << "RSV Nord" << false << "RSV Nord";
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, found);
        if (!start.isEmpty()) {
            const QList<QTreeWidgetItem*> items = tree()->findItems(start, Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(items.size(), 1);
            tree()->setCurrentItem(items.first());
        } else {
            tree()->setCurrentItem(nullptr);
        }
        m_listing->searchEditWidget()->setText(text);
        if (up)
            QMetaObject::invokeMethod(m_listing, "searchUp");
        else
            QTest::keyClick(m_listing->searchEditWidget(), Qt::Key_Return);
        QVERIFY(tree()->currentItem());
        QCOMPARE(tree()->currentItem()->text(0), found);
    }

    void findItemSkipsChildRows()
    {
        QVERIFY(m_listing->findItem(m_ids.at(0)));
        QVERIFY(!m_listing->findItem(-m_ids.at(0)));
        QVERIFY(!m_listing->findItem(9999));
    }

    // Whatever happens to the rows, a lookup finds what a walk over the
    // rows finds: rows added alone, in batches, at a place, with the id set
    // before or after, deleted, taken out, given another id, sorted,
    // renamed, cleared; rows sharing an id (the first counts), rows without
    // an id, child rows with an id.
    void findItemFollowsTheRows_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 7u, 42u, 2024u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void findItemFollowsTheRows()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        GemoDBListing listing(nullptr, nullptr);
        QTreeWidget* t = listing.treeWidget();
        t->setHeaderLabels({QStringLiteral("Name")});
        const int ids = 40;
        const auto row = [&random](int id) {
            auto* item = new QTreeWidgetItem({QString::number(random.bounded(1000))});
            item->setData(0, Qt::UserRole, id);
            return item;
        };
        for (int step = 0; step < 600; ++step) {
            const int count = t->topLevelItemCount();
            const int at = count > 0 ? random.bounded(count) : 0;
            const int id = 1 + random.bounded(ids);
            const int operation = random.bounded(13);
            switch (operation) {
            case 0:
                t->addTopLevelItem(row(id));
                break;
            case 1: {
                auto* item = new QTreeWidgetItem(t, {QStringLiteral("neu")});
                item->setData(0, Qt::UserRole, id);
                break;
            }
            case 2:
                t->addTopLevelItems({row(id), row(1 + random.bounded(ids)), row(1 + random.bounded(ids))});
                break;
            case 3:
                t->insertTopLevelItem(at, row(id));
                break;
            case 4:
                delete t->topLevelItem(at);
                break;
            case 5:
                delete t->takeTopLevelItem(at);
                break;
            case 6:
                if (count > 0)
                    t->topLevelItem(at)->setData(0, Qt::UserRole, id);
                break;
            case 7:
                t->sortByColumn(0, random.bounded(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
                break;
            case 8:
                if (count > 0)
                    t->topLevelItem(at)->setText(0, QString::number(random.bounded(1000)));
                break;
            case 9:
                if (random.bounded(8) == 0)
                    t->clear();
                break;
            case 10:
                if (count > 0)
                    new QTreeWidgetItem(t->topLevelItem(at), {QStringLiteral("Kind")});
                if (count > 0)
                    t->topLevelItem(at)->child(0)->setData(0, Qt::UserRole, id);
                break;
            case 11:
                t->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("ohne Nummer")}));
                break;
            case 12:
                if (count > 0)
                    t->topLevelItem(at)->setData(0, Qt::UserRole, QStringLiteral("keine"));
                break;
            }
            if (random.bounded(3) == 0)
                QCoreApplication::processEvents();
            for (int i = 1; i <= ids; ++i) {
                if (listing.findItem(i) != walkFor(t, i))
                    QFAIL(qPrintable(QStringLiteral("step %1, operation %2: row of id %3").arg(step).arg(operation).arg(i)));
            }
        }
    }

    // The count of ticked rows, kept as the rows change, equals a count
    // over every row after any change: ticks set and cleared, rows and
    // child rows put in and taken out, the tree cleared.
    void countFollowsTheRows_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {3u, 11u, 99u, 4096u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void countFollowsTheRows()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        GemoDBListing listing(nullptr, nullptr);
        QTreeWidget* t = listing.treeWidget();
        t->setHeaderLabels({QStringLiteral("Name")});
        const auto row = [&random](bool ticked) {
            auto* item = new QTreeWidgetItem({QString::number(random.bounded(1000))});
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
            for (int i = random.bounded(3); i > 0; --i)
                new QTreeWidgetItem(item, {QStringLiteral("Kind")});
            if (item->childCount() > 0)
                item->child(0)->setCheckState(0, random.bounded(2) ? Qt::Checked : Qt::Unchecked);
            return item;
        };
        const auto walked = [t] {
            int rows = 0;
            int children = 0;
            for (QTreeWidgetItemIterator it(t); *it; ++it) {
                const QVariant state = (*it)->data(0, Qt::CheckStateRole);
                if (state.isValid() && state.toInt() != Qt::Unchecked)
                    ++((*it)->parent() ? children : rows);
            }
            QString text = QString::number(rows) + QStringLiteral(" ??? ");
            if (children > 0)
                text = QString::number(rows) + QStringLiteral(" ???, %1 child(ren) ").arg(children);
            return text + QStringLiteral("ausgewählt");
        };
        for (int step = 0; step < 400; ++step) {
            const int count = t->topLevelItemCount();
            QTreeWidgetItem* at = count > 0 ? t->topLevelItem(random.bounded(count)) : nullptr;
            const int operation = random.bounded(10);
            switch (operation) {
            case 0:
                t->addTopLevelItem(row(random.bounded(2)));
                break;
            case 1:
                t->addTopLevelItems({row(true), row(false), row(true)});
                break;
            case 2:
                delete at;
                break;
            case 3:
                if (at)
                    delete t->takeTopLevelItem(t->indexOfTopLevelItem(at));
                break;
            case 4:
                if (at)
                    at->setCheckState(0, at->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                break;
            case 5:
                if (at && at->childCount() > 0)
                    at->child(0)->setCheckState(0, random.bounded(2) ? Qt::Checked : Qt::PartiallyChecked);
                break;
            case 6:
                if (at && at->childCount() > 0)
                    delete at->takeChild(0);
                break;
            case 7:
                if (at) {
                    auto* child = new QTreeWidgetItem({QStringLiteral("neu")});
                    child->setCheckState(0, Qt::Checked);
                    at->addChild(child);
                }
                break;
            case 8:
                if (at) {
                    // Taken out and put back elsewhere, as a renewed row is.
                    QTreeWidgetItem* taken = t->takeTopLevelItem(t->indexOfTopLevelItem(at));
                    t->insertTopLevelItem(random.bounded(t->topLevelItemCount() + 1), taken);
                }
                break;
            case 9:
                if (random.bounded(10) == 0)
                    t->clear();
                break;
            }
            QMetaObject::invokeMethod(&listing, "itemClicked");
            if (listing.selectionLabelWidget()->text() != walked())
                QFAIL(qPrintable(QStringLiteral("step %1, operation %2: %3 against %4")
                                     .arg(step)
                                     .arg(operation)
                                     .arg(listing.selectionLabelWidget()->text(), walked())));
        }
    }

    // A lookup reads no row's id once the listing has its rows, nor does a
    // row renewed as a stored record is renewed: taken out, a fresh one put
    // in at its sorted place.
    void findItemReadsNoRows()
    {
        GemoDBListing listing(nullptr, nullptr);
        QTreeWidget* t = listing.treeWidget();
        t->setHeaderLabels({QStringLiteral("Name")});
        QList<QTreeWidgetItem*> rows;
        for (int id = 1; id <= 2000; ++id)
            rows << new CountedRow(id);
        t->addTopLevelItems(rows);
        QCOMPARE(listing.findItem(1000), rows.at(999));
        CountedRow::idReads = 0;
        for (int id = 1; id <= 2000; id += 10)
            QCOMPARE(listing.findItem(id), rows.at(id - 1));
        delete listing.findItem(500);
        t->addTopLevelItem(new CountedRow(500));
        QVERIFY(listing.findItem(500));
        QVERIFY(!listing.findItem(2001));
        // The row taken out and the one put in, each once.
        QVERIFY2(CountedRow::idReads <= 2, qPrintable(QString::number(CountedRow::idReads)));
    }

    // A renewed row lands at its sorted place at either end and between,
    // whichever way the tree sorts: a row taken out of the tree and put
    // back, and a fresh one in place of an old one.
    void renewedRowAtItsPlace_data()
    {
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("place");
        for (const bool fresh : {false, true}) {
            const char* how = fresh ? "fresh" : "moved";
            // Rows b d f h; the renewed one was d.
            QTest::addRow("up, first, %s", how) << Qt::AscendingOrder << fresh << "a" << 0;
            QTest::addRow("up, between, %s", how) << Qt::AscendingOrder << fresh << "g" << 2;
            QTest::addRow("up, last, %s", how) << Qt::AscendingOrder << fresh << "z" << 3;
            QTest::addRow("down, first, %s", how) << Qt::DescendingOrder << fresh << "z" << 0;
            QTest::addRow("down, between, %s", how) << Qt::DescendingOrder << fresh << "c" << 2;
            QTest::addRow("down, last, %s", how) << Qt::DescendingOrder << fresh << "a" << 3;
        }
    }

    void renewedRowAtItsPlace()
    {
        QFETCH(Qt::SortOrder, order);
        QFETCH(bool, fresh);
        QFETCH(QString, text);
        QFETCH(int, place);
        GemoDBListing listing(nullptr, nullptr);
        QTreeWidget* t = listing.treeWidget();
        t->setHeaderLabels({QStringLiteral("Name")});
        for (const QString& name : {QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("f"), QStringLiteral("h")})
            t->addTopLevelItem(new QTreeWidgetItem({name}));
        t->sortByColumn(0, order);
        QTreeWidgetItem* old = t->findItems(QStringLiteral("d"), Qt::MatchExactly).value(0);
        QVERIFY(old);
        QTreeWidgetItem* renewed = fresh ? new QTreeWidgetItem({text}) : old;
        {
            SortedRowChange change(t);
            if (fresh) {
                change.renew(old, renewed);
            } else {
                old->setText(0, text);
                change.place(old);
            }
        }
        QCOMPARE(t->topLevelItemCount(), 4);
        QCOMPARE(t->indexOfTopLevelItem(renewed), place);
        QStringList shown;
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            shown << t->topLevelItem(i)->text(0);
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        if (order == Qt::DescendingOrder)
            std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(shown, sorted);
    }

    void languageChangeReloads()
    {
        const int before = m_listing->reloads;
        QEvent event(QEvent::LanguageChange);
        QApplication::sendEvent(m_listing, &event);
        QCOMPARE(m_listing->reloads, before + 1);
        QCOMPARE(tree()->topLevelItemCount(), 4);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestGemoDBListing>(argc, argv); }
#include "test_gemodblisting.moc"
