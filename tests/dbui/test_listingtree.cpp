#include "testmain.h"

#include "db/ui/heldfill.h"
#include "db/ui/listingtree.h"
#include "db/ui/sortedrowchange.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>

namespace {

QStringList columnTexts(const QTreeWidget& tree, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(column);
    return texts;
}

// The texts in the order the tree's own sort gives them (its rows compare
// by the header's column, locale-aware).
QStringList sortedAsTheTreeSorts(QStringList texts, Qt::SortOrder order)
{
    std::stable_sort(texts.begin(), texts.end(), [order](const QString& a, const QString& b) {
        const int by = QString::localeAwareCompare(a, b);
        return order == Qt::AscendingOrder ? by < 0 : by > 0;
    });
    return texts;
}

// Counts the changes of the model's whole layout (a sort of all rows).
class LayoutCount
{
public:
    explicit LayoutCount(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, &m_guard, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    QObject m_guard;
    int m_count = 0;
};

} // namespace

class TestListingTree : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ListingTree> shownTree(int rows, int childrenEach)
    {
        auto tree = std::make_unique<ListingTree>();
        tree->setColumnCount(2);
        tree->resize(300, 200);
        for (int i = 0; i < rows; ++i) {
            auto* row = new QTreeWidgetItem(tree.get(), { QStringLiteral("Zeile %1").arg(i, 4, 10, QLatin1Char('0')) });
            for (int c = 0; c < childrenEach; ++c)
                new QTreeWidgetItem(row, { QStringLiteral("Kind %1").arg(c) });
        }
        tree->show();
        tree->doItemsLayout();
        return tree;
    }

    // A sorted tree of rows in a shuffled order, shown.
    std::unique_ptr<ListingTree> sortedTree(int rows, quint32 seed)
    {
        QRandomGenerator random(seed);
        auto tree = std::make_unique<ListingTree>();
        tree->setColumnCount(2);
        tree->resize(300, 200);
        for (int i = 0; i < rows; ++i) {
            const int key = random.bounded(10000);
            auto* row = new QTreeWidgetItem(tree.get(), { QStringLiteral("Zeile %1").arg(key, 4, 10, QLatin1Char('0')),
                                                          QString::number(i) });
            row->setCheckState(0, Qt::Unchecked);
            new QTreeWidgetItem(row, { QStringLiteral("Kind") });
        }
        tree->header()->setSortIndicator(0, Qt::AscendingOrder);
        tree->setRowsSorted(true);
        tree->show();
        return tree;
    }

private slots:
    // The tree keeps its order itself: sorted as it is switched on, by a
    // column and order set on its header, and by a click on a column's
    // head (the first click on another column ascending, the next one
    // turns it); the view's own sorting stays off, so that a row put in
    // has it sort nothing.
    void ordersItsRowsByTheHeader()
    {
        auto tree = sortedTree(50, 5);
        QVERIFY(tree->rowsSorted());
        QVERIFY(sortsRows(tree.get()));
        QVERIFY(!tree->isSortingEnabled());
        QVERIFY(tree->header()->isSortIndicatorShown());
        QCOMPARE(columnTexts(*tree), sortedAsTheTreeSorts(columnTexts(*tree), Qt::AscendingOrder));

        tree->header()->setSortIndicator(0, Qt::DescendingOrder);
        QCOMPARE(columnTexts(*tree), sortedAsTheTreeSorts(columnTexts(*tree), Qt::DescendingOrder));

        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        QHeaderView* head = tree->header();
        const QPoint second(head->sectionViewportPosition(1) + head->sectionSize(1) / 2, head->height() / 2);
        QTest::mouseClick(head->viewport(), Qt::LeftButton, Qt::NoModifier, second);
        QCOMPARE(head->sortIndicatorSection(), 1);
        const Qt::SortOrder first = head->sortIndicatorOrder();
        QCOMPARE(columnTexts(*tree, 1), sortedAsTheTreeSorts(columnTexts(*tree, 1), first));
        QTest::mouseClick(head->viewport(), Qt::LeftButton, Qt::NoModifier, second);
        QVERIFY(head->sortIndicatorOrder() != first);
        QCOMPARE(columnTexts(*tree, 1), sortedAsTheTreeSorts(columnTexts(*tree, 1), head->sortIndicatorOrder()));

        // Switched off: the indicator goes, rows stay where they are.
        tree->setRowsSorted(false);
        QVERIFY(!sortsRows(tree.get()));
        QVERIFY(!head->isSortIndicatorShown());
        const QStringList before = columnTexts(*tree);
        tree->addTopLevelItem(new QTreeWidgetItem({ QStringLiteral("Aaa") }));
        QCoreApplication::processEvents();
        QCOMPARE(columnTexts(*tree).mid(0, before.size()), before);
    }

    // A change of rows places each row by a binary search: the order after
    // it is the tree's full sort, and no sort of all rows (a change of the
    // model's whole layout) happens for it, then or after; a moved row
    // keeps its tick, its open state and its children, and stays current.
    void sortedChangePlacesRowsWithoutASortOfAll_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : { 1u, 7u, 42u }) {
            QTest::newRow(qPrintable(QStringLiteral("ascending %1").arg(seed))) << int(Qt::AscendingOrder) << seed;
            QTest::newRow(qPrintable(QStringLiteral("descending %1").arg(seed))) << int(Qt::DescendingOrder) << seed;
        }
    }

    void sortedChangePlacesRowsWithoutASortOfAll()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        const auto sortOrder = Qt::SortOrder(order);
        auto tree = sortedTree(200, seed);
        tree->header()->setSortIndicator(0, sortOrder);
        LayoutCount sorts(tree->model());
        QRandomGenerator random(seed);
        int serial = 0;
        for (int step = 0; step < 60; ++step) {
            const int count = tree->topLevelItemCount();
            QString what;
            {
                SortedRowChange change(tree.get());
                switch (random.bounded(4)) {
                case 0: {
                    // New rows: before the first, after the last, between.
                    const QString text = step % 3 == 0 ? QStringLiteral("Aaaa %1").arg(++serial)
                        : step % 3 == 1                ? QStringLiteral("Zzzz %1").arg(++serial)
                                                       : QStringLiteral("Zeile %1n").arg(random.bounded(10000), 4, 10, QLatin1Char('0'));
                    change.place(new QTreeWidgetItem({ text }));
                    what = QStringLiteral("new ") + text;
                    break;
                }
                case 1: {
                    // Renamed in place, maybe moved.
                    QTreeWidgetItem* row = tree->topLevelItem(random.bounded(count));
                    const int children = row->childCount();
                    row->setCheckState(0, Qt::Checked);
                    row->setExpanded(true);
                    tree->setCurrentItem(row);
                    row->setText(0, QStringLiteral("Zeile %1r").arg(random.bounded(10000), 4, 10, QLatin1Char('0')));
                    change.place(row);
                    QCOMPARE(tree->currentItem(), row);
                    QVERIFY(row->isExpanded());
                    QCOMPARE(row->checkState(0), Qt::Checked);
                    QCOMPARE(row->childCount(), children);
                    what = QStringLiteral("renamed ") + row->text(0);
                    break;
                }
                case 2: {
                    // A fresh row in place of an old one.
                    QTreeWidgetItem* old = tree->topLevelItem(random.bounded(count));
                    old->setCheckState(0, Qt::Checked);
                    auto* fresh = new QTreeWidgetItem({ QStringLiteral("Zeile %1f").arg(random.bounded(10000), 4, 10, QLatin1Char('0')) });
                    fresh->setCheckState(0, Qt::Unchecked);
                    change.renew(old, fresh);
                    QCOMPARE(fresh->checkState(0), Qt::Checked);
                    what = QStringLiteral("renewed ") + fresh->text(0);
                    break;
                }
                default:
                    delete tree->topLevelItem(random.bounded(count));
                    what = QStringLiteral("removed");
                    break;
                }
            }
            QCoreApplication::processEvents();
            const QStringList shown = columnTexts(*tree);
            QVERIFY2(shown == sortedAsTheTreeSorts(shown, sortOrder), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(what)));
            QVERIFY2(sorts.count() == 0, qPrintable(QStringLiteral("step %1: %2 sorted all rows").arg(step).arg(what)));
            // The tree's lookup of a row's number finds what a walk finds.
            for (int at : { 0, tree->topLevelItemCount() / 2, tree->topLevelItemCount() - 1 }) {
                QTreeWidgetItem* row = tree->topLevelItem(at);
                QCOMPARE(topLevelRowOf(tree.get(), row), at);
                if (row->childCount() > 0)
                    QCOMPARE(tree->topLevelRow(row->child(0)), -1);
            }
        }
    }

    // Rows put in or renamed past every hold are sorted as the event loop
    // turns, as the toolkit's own sorting does it; a tick, another column or
    // a row renamed that stays in order among its siblings sorts nothing.
    void rowsPastEveryHoldAreSortedSoon()
    {
        auto tree = sortedTree(40, 3);
        tree->addTopLevelItem(new QTreeWidgetItem({ QStringLiteral("Aaaa") }));
        QTRY_COMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Aaaa"));
        tree->topLevelItem(0)->setText(0, QStringLiteral("Zzzz"));
        QTRY_COMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("Zzzz"));

        // Renamed and still in order among its siblings: no sort either.
        LayoutCount sorts(tree->model());
        tree->topLevelItem(3)->setCheckState(0, Qt::Checked);
        tree->topLevelItem(4)->setText(1, QStringLiteral("anders"));
        tree->topLevelItem(4)->setText(0, tree->topLevelItem(4)->text(0) + QStringLiteral("a"));
        tree->topLevelItem(5)->child(0)->setText(0, QStringLiteral("Kind umbenannt"));
        QCoreApplication::processEvents();
        QCOMPARE(sorts.count(), 0);
    }

    // A fill sorts the rows once, as it ends, and holds nest.
    void heldFillSortsOnce()
    {
        auto tree = sortedTree(10, 9);
        LayoutCount sorts(tree->model());
        {
            const HeldFill held(tree.get());
            QRandomGenerator random(4);
            {
                const HeldFill inner(tree.get());
                for (int i = 0; i < 100; ++i)
                    tree->addTopLevelItem(new QTreeWidgetItem({ QStringLiteral("Zeile %1").arg(random.bounded(10000), 4, 10, QLatin1Char('0')) }));
                // Rows placed inside a fill are simply added.
                SortedRowChange change(tree.get());
                change.place(new QTreeWidgetItem({ QStringLiteral("Aaaa") }));
            }
            QCOMPARE(sorts.count(), 0);
        }
        QCOMPARE(sorts.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(sorts.count(), 1);
        QVERIFY(tree->header()->isSortIndicatorShown());
        QCOMPARE(columnTexts(*tree), sortedAsTheTreeSorts(columnTexts(*tree), Qt::AscendingOrder));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Aaaa"));
    }

    // What the screen shows after rows came or went where they show - the
    // scroll bar drawn only where its look changed - is what a fresh
    // drawing of the whole tree shows: rows at the top, in the middle and
    // at the bottom of the screen, several at once, under an open row, and
    // the last rows of an open and of a closed row.
    void screenAfterChangeShowsTheTree_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : { 3u, 11u, 99u })
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void screenAfterChangeShowsTheTree()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        auto tree = shownTree(60, 2);
        tree->topLevelItem(2)->setExpanded(true);
        tree->topLevelItem(6)->setExpanded(true);
        QScreen* screen = tree->screen();
        const auto shown = [&] {
            // The view lays out what changed on the next turn of the event
            // loop and draws it on the turn after.
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents();
            return screen->grabWindow(tree->winId()).toImage();
        };
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        shown();
        for (int step = 0; step < 60; ++step) {
            // Places on the screen and just below it.
            const int at = random.bounded(14);
            const int count = 1 + random.bounded(3);
            QString what;
            switch (random.bounded(5)) {
            case 0: {
                QList<QTreeWidgetItem*> added;
                for (int i = 0; i < count; ++i)
                    added << new QTreeWidgetItem({ QStringLiteral("neu %1 %2").arg(step).arg(i) });
                tree->insertTopLevelItems(at, added);
                what = QStringLiteral("%1 in at %2").arg(count).arg(at);
                break;
            }
            case 1:
                tree->model()->removeRows(at, qMin(count, tree->topLevelItemCount() - at));
                what = QStringLiteral("%1 out at %2").arg(count).arg(at);
                break;
            case 2: {
                QTreeWidgetItem* open = tree->topLevelItem(at % 8);
                open->setExpanded(true);
                open->insertChild(random.bounded(open->childCount() + 1), new QTreeWidgetItem({ QStringLiteral("Kind neu") }));
                what = QStringLiteral("child in under %1").arg(at % 8);
                break;
            }
            case 3: {
                // Under a closed row: its arrow goes with its last child.
                QTreeWidgetItem* closed = tree->topLevelItem(at % 8);
                closed->setExpanded(false);
                shown();
                if (closed->childCount() > 0)
                    delete closed->takeChild(closed->childCount() - 1);
                what = QStringLiteral("last child out under closed %1").arg(at % 8);
                break;
            }
            default: {
                QTreeWidgetItem* open = tree->topLevelItem(at % 8);
                open->setExpanded(true);
                if (open->childCount() > 0)
                    delete open->takeChild(open->childCount() - 1);
                what = QStringLiteral("last child out under %1").arg(at % 8);
                break;
            }
            }
            const QImage changed = shown();
            tree->update();
            for (QWidget* part : tree->findChildren<QWidget*>())
                part->update();
            const QImage fresh = shown();
            QVERIFY2(changed == fresh, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(what)));
            if (tree->topLevelItemCount() < 20)
                tree->insertTopLevelItems(20, { new QTreeWidgetItem({ QStringLiteral("Auffüllung") }) });
        }
    }

};

int main(int argc, char** argv) { return testsupport::runTest<TestListingTree>(argc, argv); }

#include "test_listingtree.moc"
