#include "testmain.h"

#include "db/ui/listingtree.h"
#include "db/ui/rowtexts.h"
#include "db/ui/sortedrowchange.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QProxyStyle>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>
#include <private/qtreeview_p.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

const QTreeViewPrivate* tableOf(const QTreeView& view)
{
    return static_cast<const QTreeViewPrivate*>(QObjectPrivate::get(&view));
}

// One shown row as the view's table holds it (its cached height aside,
// which a full layout forgets).
struct ShownRow
{
    int row;
    const void* item;
    int parentItem;
    bool expanded;
    bool spanning;
    bool hasChildren;
    bool hasMoreSiblings;
    uint total;
    uint level;

    bool operator==(const ShownRow& other) const
    {
        return row == other.row && item == other.item && parentItem == other.parentItem
            && expanded == other.expanded && spanning == other.spanning && hasChildren == other.hasChildren
            && hasMoreSiblings == other.hasMoreSiblings && total == other.total && level == other.level;
    }
};

QVector<ShownRow> shownRows(const QTreeView& view)
{
    QVector<ShownRow> rows;
    for (const QTreeViewItem& item : tableOf(view)->viewItems)
        rows.push_back({ item.index.row(), item.index.internalPointer(), item.parentItem, bool(item.expanded),
                         bool(item.spanning), bool(item.hasChildren), bool(item.hasMoreSiblings), uint(item.total),
                         uint(item.level) });
    return rows;
}

QString describe(const QVector<ShownRow>& rows)
{
    QStringList lines;
    for (int i = 0; i < rows.size(); ++i) {
        const ShownRow& r = rows.at(i);
        lines << QStringLiteral("%1: row %2 parent %3 level %4 total %5 exp %6 span %7 kids %8 more %9")
                     .arg(i)
                     .arg(r.row)
                     .arg(r.parentItem)
                     .arg(r.level)
                     .arg(r.total)
                     .arg(r.expanded)
                     .arg(r.spanning)
                     .arg(r.hasChildren)
                     .arg(r.hasMoreSiblings);
    }
    return lines.join(QLatin1Char('\n'));
}

// The flag lies in a part whose type record the toolkit keeps to itself,
// which the sanitizer's type check of the access would need.
__attribute__((no_sanitize("vptr"))) bool layoutPending(const QTreeView& view)
{
    return tableOf(view)->delayedPendingLayout;
}

// Counts the cells measured.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable int measured = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

// Counts the item cells the style measures.
class CountingStyle : public QProxyStyle
{
public:
    mutable int measured = 0;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_ItemViewItem)
            ++measured;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

QPixmap tallPicture()
{
    QPixmap picture(40, 40);
    picture.fill(Qt::darkGreen);
    return picture;
}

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

    // The table as the view keeps it equals the one a full layout makes.
    void checkAgainstFullLayout(ListingTree& tree, const QString& step)
    {
        const QVector<ShownRow> kept = shownRows(tree);
        tree.doItemsLayout();
        const QVector<ShownRow> laidOut = shownRows(tree);
        if (!(kept == laidOut))
            QFAIL(qPrintable(QStringLiteral("%1\nkept:\n%2\nlaid out:\n%3").arg(step, describe(kept), describe(laidOut))));
    }

private slots:
    // Rows put in and taken out at the top level and under an open row
    // leave no layout of the whole tree to do, and the table they leave is
    // the one a full layout makes: first, between and last places, several
    // rows at once, the row before and after the current one.
    void changeCostsItsRowsAndLaysOutAsAWhole_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("count");
        for (const char* change : { "insert", "remove", "insertChild", "removeChild" }) {
            QTest::newRow(qPrintable(QStringLiteral("%1 first").arg(QLatin1String(change)))) << change << 0 << 1;
            QTest::newRow(qPrintable(QStringLiteral("%1 between").arg(QLatin1String(change)))) << change << 3 << 2;
            QTest::newRow(qPrintable(QStringLiteral("%1 last").arg(QLatin1String(change)))) << change << -1 << 1;
            QTest::newRow(qPrintable(QStringLiteral("%1 three at the end").arg(QLatin1String(change))))
                << change << -1 << 3;
        }
    }

    void changeCostsItsRowsAndLaysOutAsAWhole()
    {
        QFETCH(QString, change);
        QFETCH(int, at);
        QFETCH(int, count);
        auto tree = shownTree(40, 6);
        // Two rows open: the one changed under, and one after it whose place
        // moves.
        QTreeWidgetItem* open = tree->topLevelItem(5);
        open->setExpanded(true);
        open->child(1)->setFirstColumnSpanned(true);
        tree->topLevelItem(30)->setExpanded(true);
        tree->setCurrentItem(tree->topLevelItem(20));
        tree->doItemsLayout();
        QVERIFY(!layoutPending(*tree));

        const bool children = change.endsWith(QLatin1String("Child"));
        const int rows = children ? open->childCount() : tree->topLevelItemCount();
        const bool insert = change.startsWith(QLatin1String("insert"));
        // -1: at the end.
        const int place = at >= 0 ? at : (insert ? rows : rows - count);
        if (insert) {
            QList<QTreeWidgetItem*> added;
            for (int i = 0; i < count; ++i)
                added << new QTreeWidgetItem({ QStringLiteral("neu %1").arg(i) });
            new QTreeWidgetItem(added.first(), { QStringLiteral("Kind") });
            if (children)
                open->insertChildren(place, added);
            else
                tree->insertTopLevelItems(place, added);
        } else {
            const QModelIndex parent = children ? tree->model()->index(5, 0) : QModelIndex();
            QVERIFY(tree->model()->removeRows(place, count, parent));
        }
        QVERIFY2(!layoutPending(*tree), "the whole tree is laid out again");
        checkAgainstFullLayout(*tree, change);
    }

    // Random changes of every kind the listings make, beside open rows,
    // spanned rows, a current row and a scrolled view, down to an empty
    // tree and up again: none lays out the whole tree, and after each the
    // table the view keeps is the one a full layout makes.
    void randomChangesKeepTheTableOfAFullLayout_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : { 1u, 7u, 42u, 2024u })
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void randomChangesKeepTheTableOfAFullLayout()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        auto tree = shownTree(30, 2);
        int serial = 0;
        for (int step = 0; step < 300; ++step) {
            const int tops = tree->topLevelItemCount();
            const int kind = random.bounded(9);
            QString what;
            if (kind == 0 || tops < 3) {
                const int at = random.bounded(tops + 1);
                auto* row = new QTreeWidgetItem({ QStringLiteral("neu %1").arg(++serial) });
                for (int c = random.bounded(3); c > 0; --c)
                    new QTreeWidgetItem(row, { QStringLiteral("Kind") });
                tree->insertTopLevelItem(at, row);
                what = QStringLiteral("insert at %1").arg(at);
            } else if (kind == 1) {
                const int at = random.bounded(tops);
                delete tree->topLevelItem(at);
                what = QStringLiteral("delete %1").arg(at);
            } else if (kind == 2) {
                const int at = random.bounded(tops);
                const int count = 1 + random.bounded(qMin(3, tops - at));
                tree->model()->removeRows(at, count);
                what = QStringLiteral("remove %1 from %2").arg(count).arg(at);
            } else if (kind == 3) {
                QTreeWidgetItem* row = tree->topLevelItem(random.bounded(tops));
                row->setExpanded(!row->isExpanded());
                what = QStringLiteral("toggle");
            } else if (kind == 4) {
                QTreeWidgetItem* row = tree->topLevelItem(random.bounded(tops));
                const int at = random.bounded(row->childCount() + 1);
                row->insertChild(at, new QTreeWidgetItem({ QStringLiteral("Kind neu") }));
                what = QStringLiteral("child in at %1").arg(at);
            } else if (kind == 5) {
                QTreeWidgetItem* row = tree->topLevelItem(random.bounded(tops));
                if (row->childCount() > 0)
                    delete row->takeChild(random.bounded(row->childCount()));
                what = QStringLiteral("child out");
            } else if (kind == 6) {
                QTreeWidgetItem* row = tree->topLevelItem(random.bounded(tops));
                if (row->childCount() > 0) {
                    QTreeWidgetItem* child = row->child(random.bounded(row->childCount()));
                    child->setFirstColumnSpanned(!child->isFirstColumnSpanned());
                }
                what = QStringLiteral("span");
            } else if (kind == 7) {
                // A row taken out and put back elsewhere, open, as a sorted
                // listing moves a renamed row.
                const int from = random.bounded(tops);
                QTreeWidgetItem* row = tree->takeTopLevelItem(from);
                const int to = random.bounded(tops);
                tree->insertTopLevelItem(to, row);
                row->setExpanded(true);
                what = QStringLiteral("move %1 to %2").arg(from).arg(to);
            } else {
                tree->setCurrentItem(tree->topLevelItem(random.bounded(tops)));
                tree->verticalScrollBar()->setValue(random.bounded(tree->verticalScrollBar()->maximum() + 1));
                what = QStringLiteral("current and scroll");
            }
            QVERIFY2(!layoutPending(*tree), qPrintable(QStringLiteral("step %1: %2 lays out the whole tree").arg(step).arg(what)));
            checkAgainstFullLayout(*tree, QStringLiteral("step %1: %2").arg(step).arg(what));
            if (QTest::currentTestFailed())
                return;
            // The tree's own lookup of a row's number finds what its walk
            // finds: the first, the last and one between; also with the
            // rows told their places now and then (the changes after make
            // some of them stale).
            if (step % 4 == 0)
                tree->rememberRowPlaces();
            const int count = tree->topLevelItemCount();
            for (int at : { 0, count / 2, count - 1 }) {
                if (at < 0 || at >= count)
                    continue;
                QTreeWidgetItem* row = tree->topLevelItem(at);
                QVERIFY2(tree->topLevelRow(row) == at && topLevelRowOf(tree.get(), row) == at,
                         qPrintable(QStringLiteral("step %1: %2, row %3").arg(step).arg(what).arg(at)));
                if (row->childCount() > 0)
                    QCOMPARE(tree->topLevelRow(row->child(0)), -1);
            }
        }
    }

    // What the screen shows after rows came or went where they show - the
    // rows below moved by the rows' height rather than drawn anew, the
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

    // A sorted listing's renewed row goes to its place with the tree's
    // sorting held: also there no layout of the whole tree follows.
    void sortedPlacingLaysOutNothingElse()
    {
        auto tree = shownTree(200, 1);
        tree->setSortingEnabled(true);
        tree->sortByColumn(0, Qt::AscendingOrder);
        tree->doItemsLayout();
        QVERIFY(!layoutPending(*tree));
        {
            SortedRowChange change(tree.get());
            change.place(new QTreeWidgetItem({ QStringLiteral("Zeile 0100a") }));
            change.renew(tree->topLevelItem(3), new QTreeWidgetItem({ QStringLiteral("Zeile 9999") }));
        }
        QVERIFY(!layoutPending(*tree));
        QCOMPARE(tree->topLevelItem(100)->text(0), QStringLiteral("Zeile 0100a"));
        QCOMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("Zeile 9999"));
        checkAgainstFullLayout(*tree, QStringLiteral("sorted"));
    }

    // Rows of one height take the first row's: a change of its cells
    // measures those cells, and the height is the one a full layout
    // measures from the whole row - taller, shorter again, the tallest
    // cell left alone, a new first row, a hidden column, the look changed.
    void firstRowHeightFollowsItsChangedCells()
    {
        auto tree = shownTree(30, 0);
        tree->setColumnCount(4);
        tree->setUniformRowHeights(true);
        tree->setIconSize(QSize(40, 40));
        tree->doItemsLayout();
        QTreeWidgetItem* probe = tree->topLevelItem(5);
        const auto first = [&] { return tree->topLevelItem(0); };
        const QVector<std::pair<const char*, std::function<void()>>> steps = {
            { "plain", [&] { first()->setText(0, QStringLiteral("Zeile 0000x")); } },
            { "two lines", [&] { first()->setText(1, QStringLiteral("oben\nunten")); } },
            { "one line again", [&] { first()->setText(1, QStringLiteral("eine")); } },
            { "tallest elsewhere", [&] { first()->setText(2, QStringLiteral("a\nb\nc")); } },
            { "another cell under the tallest", [&] { first()->setText(0, QStringLiteral("Zeile 0000y")); } },
            { "tallest back", [&] { first()->setText(2, QStringLiteral("c")); } },
            { "larger font", [&] { first()->setFont(1, QFont(tree->font().family(), 30)); } },
            { "font back", [&] { first()->setFont(1, tree->font()); } },
            { "check box", [&] { first()->setCheckState(1, Qt::Checked); } },
            { "icon", [&] { first()->setIcon(2, QIcon(tallPicture())); } },
            { "new first row", [&] { tree->insertTopLevelItem(0, new QTreeWidgetItem({ QStringLiteral("A") })); } },
            { "its cell", [&] { first()->setText(1, QStringLiteral("x\ny")); } },
            { "first row gone", [&] { delete tree->takeTopLevelItem(0); } },
            { "cell of the next", [&] { first()->setText(0, QStringLiteral("B")); } },
            { "tallest in a column", [&] { first()->setText(2, QStringLiteral("1\n2\n3\n4")); } },
            { "that column hidden, a cell beside it", [&] { tree->setColumnHidden(2, true); first()->setText(0, QStringLiteral("C")); } },
            { "shown again", [&] { tree->setColumnHidden(2, false); first()->setText(0, QStringLiteral("D")); } },
            { "look changed", [&] { QFont larger = tree->font(); larger.setPointSize(larger.pointSize() + 8); tree->setFont(larger); first()->setText(0, QStringLiteral("E")); } },
            { "a tall cell", [&] { first()->setText(0, QStringLiteral("1\n2\n3\n4\n5")); first()->setText(3, QStringLiteral("c")); } },
            { "another grows as tall while a layout is put off", [&] { tree->topLevelItem(10)->setHidden(true); first()->setText(3, QStringLiteral("1\n2\n3\n4\n5")); } },
            { "the first shrinks", [&] { first()->setText(0, QStringLiteral("e")); } },
        };
        for (const auto& step : steps) {
            step.second();
            QTRY_VERIFY(!layoutPending(*tree));
            const int kept = tree->visualItemRect(probe).height();
            tree->doItemsLayout();
            QVERIFY2(kept == tree->visualItemRect(probe).height(),
                     qPrintable(QStringLiteral("%1: %2 kept, %3 measured")
                                    .arg(QLatin1String(step.first))
                                    .arg(kept)
                                    .arg(tree->visualItemRect(probe).height())));
        }
    }

    // Once the first row is measured, a change of one of its cells
    // measures that cell alone; a change of another row measures nothing.
    void firstRowChangeMeasuresItsCell()
    {
        auto tree = shownTree(30, 0);
        tree->setColumnCount(4);
        tree->setUniformRowHeights(true);
        CountingDelegate delegate;
        tree->setItemDelegate(&delegate);
        tree->doItemsLayout();
        tree->topLevelItem(0)->setText(1, QStringLiteral("erstes Maß"));
        delegate.measured = 0;
        tree->topLevelItem(0)->setText(2, QStringLiteral("geändert"));
        QCOMPARE(delegate.measured, 1);
        delegate.measured = 0;
        tree->topLevelItem(7)->setText(2, QStringLiteral("geändert"));
        QCOMPARE(delegate.measured, 0);
        tree->setItemDelegate(nullptr);
    }

    // A plain text (one line, the font's own letters) written over another
    // in the first row keeps the cell's height unmeasured; anything else is
    // measured, and the height of all rows is what a full layout measures.
    // The tree's font lacks the snowman, which comes from a taller one
    // (where this machine has such fonts).
    void firstRowPlainTextKeepsItsHeight()
    {
        auto tree = shownTree(30, 0);
        tree->setColumnCount(3);
        tree->setUniformRowHeights(true);
        QTreeWidgetItem* first = tree->topLevelItem(0);
        QTreeWidgetItem* probe = tree->topLevelItem(5);
        // A font of this machine without the snowman, whose line is lower
        // than that of the font it takes the snowman from.
        const auto laidOutHeight = [&](const QString& value) {
            first->setText(1, value);
            tree->doItemsLayout();
            return tree->visualItemRect(probe).height();
        };
        bool snowmanTaller = false;
        const QStringList families = QFontDatabase().families();
        for (const QString& family : families) {
            const QFont font(family, 11);
            if (QRawFont::fromFont(font).supportsCharacter(0x2603) || !QRawFont::fromFont(font).supportsCharacter('S'))
                continue;
            tree->setFont(font);
            if (laidOutHeight(QStringLiteral("Schnee \u2603")) > laidOutHeight(QStringLiteral("Schnee"))) {
                snowmanTaller = true;
                break;
            }
        }
        if (!snowmanTaller)
            tree->setFont(QFont());
        tree->doItemsLayout();
        // The cells measured, by the toolkit's own delegate.
        CountingStyle counting;
        tree->setStyle(&counting);
        first->setText(1, QStringLiteral("erstes Maß"));
        QTRY_VERIFY(!layoutPending(*tree));
        struct Step
        {
            const char* name;
            std::function<void()> change;
            int measured;
        };
        const auto text = [&](const QString& value) { return [&, value] { first->setText(1, value); }; };
        const QVector<Step> steps = {
            { "plain over plain", text(QStringLiteral("Ölpreis 12,5 % – Größe")), 0 },
            { "a letter from another font", text(QStringLiteral("Schnee \u2603")), 1 },
            { "plain over that", text(QStringLiteral("Schnee")), 1 },
            { "plain again", text(QStringLiteral("Regen")), 0 },
            { "two lines", text(QStringLiteral("oben\nunten")), 1 },
            { "plain over two lines", text(QStringLiteral("eine")), 1 },
            { "empty", text(QString()), 1 },
            { "plain over empty", text(QStringLiteral("wieder da")), 1 },
            { "a lone surrogate", text(QString(QChar(0xD83D)) + QStringLiteral("x")), 1 },
            { "plain over it", text(QStringLiteral("heil")), 1 },
            { "a check box, then plain", [&] { first->setCheckState(1, Qt::Checked); first->setText(1, QStringLiteral("Haken")); }, 1 },
            { "plain beside the check box", text(QStringLiteral("Haken dran")), 0 },
            { "unticked", [&] { first->setCheckState(1, Qt::Unchecked); }, 0 },
            { "a letter from another font beside it", text(QStringLiteral("Haken \u2603")), 1 },
            { "plain beside it again", text(QStringLiteral("Haken")), 1 },
            { "no check box", [&] { first->setData(1, Qt::CheckStateRole, QVariant()); }, 1 },
            { "plain without it", text(QStringLiteral("ohne Haken")), 0 },
            { "a font of its own", [&] { first->setFont(1, QFont(QStringLiteral("DejaVu Sans"), 20)); }, 1 },
            { "plain in that font", text(QStringLiteral("groß")), 1 },
            { "the font back", [&] { first->setData(1, Qt::FontRole, QVariant()); }, 1 },
            { "plain in the tree's font", text(QStringLiteral("klein")), 0 },
            { "plain once more", text(QStringLiteral("kleiner")), 0 },
        };
        int grown = 0;
        for (const Step& step : steps) {
            QVERIFY(!layoutPending(*tree));
            counting.measured = 0;
            step.change();
            const int measured = counting.measured;
            QTRY_VERIFY(!layoutPending(*tree));
            const int kept = tree->visualItemRect(probe).height();
            tree->doItemsLayout();
            const int full = tree->visualItemRect(probe).height();
            QVERIFY2(kept == full,
                     qPrintable(QStringLiteral("%1: %2 kept, %3 measured").arg(QLatin1String(step.name)).arg(kept).arg(full)));
            QVERIFY2(measured == step.measured, qPrintable(QStringLiteral("%1: %2 cells measured").arg(QLatin1String(step.name)).arg(measured)));
            if (QByteArray(step.name) == "a letter from another font")
                grown = kept;
            else if (QByteArray(step.name) == "plain over that" && snowmanTaller)
                QVERIFY2(kept < grown, "the snowman's line is the taller");
        }
        tree->setStyle(nullptr);
    }

    // Open rows taken out leave nothing the view keeps of them, as a
    // layout of all rows would sweep it: the first, one between, the last.
    void openRowsTakenOutLeaveNoKeptIndex()
    {
        auto tree = shownTree(20, 2);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setExpanded(true);
        tree->doItemsLayout();
        delete tree->topLevelItem(0);
        delete tree->topLevelItem(7);
        delete tree->topLevelItem(tree->topLevelItemCount() - 1);
        QVERIFY(!layoutPending(*tree));
        const QSet<QPersistentModelIndex>& open = tableOf(*tree)->expandedIndexes;
        QCOMPARE(open.size(), tree->topLevelItemCount());
        for (const QPersistentModelIndex& index : open)
            QVERIFY(index.isValid());
        checkAgainstFullLayout(*tree, QStringLiteral("open rows taken out"));
    }

    // Texts written to every row through a row's texts, at every place the
    // screen can stand: what the screen shows after it is what a full
    // repaint shows (a row in sight even by one pixel is told), and the
    // rows the tree counts as in sight are exactly those the view draws
    // (and the first row, which gives every row its height).
    void rowTextsShowWhatTheScreenShows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("rowsDown");
        QTest::addColumn<int>("pixelsMore");
        const int perItem = QAbstractItemView::ScrollPerItem;
        const int perPixel = QAbstractItemView::ScrollPerPixel;
        QTest::newRow("by rows, at the top") << perItem << 0 << 0;
        QTest::newRow("by rows, 20 down") << perItem << 20 << 0;
        QTest::newRow("by rows, at the end") << perItem << 1000 << 0;
        QTest::newRow("by pixels, a row's top at the screen's") << perPixel << 20 << 0;
        QTest::newRow("by pixels, one pixel into a row") << perPixel << 20 << 1;
        QTest::newRow("by pixels, half a row") << perPixel << 20 << -2;
        QTest::newRow("by pixels, one pixel short of the next row") << perPixel << 20 << -1;
        QTest::newRow("by pixels, at the end") << perPixel << 1000 << 0;
    }

    void rowTextsShowWhatTheScreenShows()
    {
        QFETCH(int, mode);
        QFETCH(int, rowsDown);
        QFETCH(int, pixelsMore);
        auto tree = shownTree(80, 0);
        tree->setUniformRowHeights(true);
        tree->setVerticalScrollMode(QAbstractItemView::ScrollMode(mode));
        tree->doItemsLayout();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        QScreen* screen = tree->screen();
        const auto shown = [&] {
            QCoreApplication::processEvents();
            return screen->grabWindow(tree->winId()).toImage();
        };
        const int height = tree->visualItemRect(tree->topLevelItem(0)).height();
        QVERIFY(height > 2);
        // -1: one pixel short of a row's height, -2: half of it.
        const int more = pixelsMore == -1 ? height - 1 : pixelsMore == -2 ? height / 2 : pixelsMore;
        QScrollBar* bar = tree->verticalScrollBar();
        bar->setValue(std::min(bar->maximum(), mode == QAbstractItemView::ScrollPerItem ? rowsDown : rowsDown * height + more));
        shown();
        const QRect screenRect = tree->viewport()->rect();
        int told = 0;
        connect(tree->model(), &QAbstractItemModel::dataChanged, tree.get(), [&] { ++told; });
        int inSight = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = tree->topLevelItem(i);
            const bool drawn = tree->visualItemRect(row).intersects(screenRect);
            inSight += drawn || i == 0 ? 1 : 0;
            QVERIFY2(tree->showsWritesTo(row) == (drawn || i == 0), qPrintable(QStringLiteral("row %1").arg(i)));
            const RowTexts texts(tree.get(), row);
            row->setText(0, QStringLiteral("neu %1").arg(i));
            row->setText(1, QStringLiteral("zweite %1").arg(i));
        }
        QCOMPARE(told, 2 * inSight);
        const QImage written = shown();
        tree->viewport()->update();
        QCOMPARE(written, shown());
        // Rows that came into sight show what was written to them.
        bar->setValue(bar->maximum() - bar->value());
        const QImage scrolled = shown();
        tree->viewport()->update();
        QCOMPARE(scrolled, shown());
        // The first row, in sight or not, gives every row its height.
        {
            const RowTexts texts(tree.get(), tree->topLevelItem(0));
            tree->topLevelItem(0)->setText(1, QStringLiteral("oben\nunten"));
        }
        QTRY_VERIFY(!layoutPending(*tree));
        const int kept = tree->visualItemRect(tree->topLevelItem(5)).height();
        tree->doItemsLayout();
        QCOMPARE(kept, tree->visualItemRect(tree->topLevelItem(5)).height());
        QVERIFY(kept > height);
    }

    // Where the view keeps something of a row's cells or draws them when
    // told only, every write to a row out of sight is told; where it does
    // not show the row at all, none is - but the first row's.
    void rowTextsTellWhatTheViewKeeps_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("toldOutOfSight");
        QTest::newRow("plain") << QStringLiteral("plain") << false;
        QTest::newRow("tree hidden") << QStringLiteral("hidden") << false;
        QTest::newRow("a layout put off") << QStringLiteral("put off") << false;
        QTest::newRow("rows of their own heights") << QStringLiteral("own heights") << true;
        QTest::newRow("sorting itself") << QStringLiteral("sorted") << true;
        QTest::newRow("sorting held by a sorted row change") << QStringLiteral("held") << false;
        QTest::newRow("an editor open elsewhere") << QStringLiteral("editor") << true;
        QTest::newRow("sized to its rows") << QStringLiteral("sized") << true;
        QTest::newRow("a row above open") << QStringLiteral("open above") << true;
    }

    void rowTextsTellWhatTheViewKeeps()
    {
        QFETCH(QString, state);
        QFETCH(bool, toldOutOfSight);
        auto tree = shownTree(80, 2);
        tree->setUniformRowHeights(state != QStringLiteral("own heights"));
        tree->doItemsLayout();
        std::unique_ptr<SortedRowChange> held;
        if (state == QStringLiteral("hidden"))
            tree->hide();
        else if (state == QStringLiteral("put off"))
            tree->topLevelItem(50)->setHidden(true);
        else if (state == QStringLiteral("sorted") || state == QStringLiteral("held"))
            tree->setSortingEnabled(true);
        else if (state == QStringLiteral("editor"))
            tree->openPersistentEditor(tree->topLevelItem(3), 1);
        else if (state == QStringLiteral("sized"))
            tree->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        else if (state == QStringLiteral("open above"))
            tree->topLevelItem(2)->setExpanded(true);
        if (state != QStringLiteral("put off"))
            tree->doItemsLayout();
        if (state == QStringLiteral("held"))
            held = std::make_unique<SortedRowChange>(tree.get());
        QCOMPARE(layoutPending(*tree), state == QStringLiteral("put off"));
        // What tells a write to a child under a closed row.
        const bool toldClosed = toldOutOfSight && state != QStringLiteral("open above");

        int told = 0;
        connect(tree->model(), &QAbstractItemModel::dataChanged, tree.get(), [&] { ++told; });
        const auto write = [&](QTreeWidgetItem* row, const QString& text) {
            told = 0;
            const RowTexts texts(tree.get(), row);
            row->setText(1, text);
            return told;
        };
        QCOMPARE(write(tree->topLevelItem(60), QStringLiteral("weit unten")), toldOutOfSight ? 1 : 0);
        QCOMPARE(write(tree->topLevelItem(60)->child(1), QStringLiteral("Kind weit unten")), toldClosed ? 1 : 0);
        // The first row gives every row its height.
        QCOMPARE(write(tree->topLevelItem(0), QStringLiteral("erste")), 1);
        // A row in sight (where the tree shows at all); a child under a
        // closed row is not.
        QCOMPARE(write(tree->topLevelItem(1), QStringLiteral("zweite")),
                 state == QStringLiteral("hidden") || state == QStringLiteral("put off") ? 0 : 1);
        QCOMPARE(write(tree->topLevelItem(1)->child(0), QStringLiteral("Kind der zweiten")), toldClosed ? 1 : 0);
        // A child in sight under the open row.
        if (state == QStringLiteral("open above"))
            QCOMPARE(write(tree->topLevelItem(2)->child(0), QStringLiteral("Kind der dritten")), 1);
        held.reset();
        for (QTreeWidgetItem* row : { tree->topLevelItem(60), tree->topLevelItem(60)->child(1) })
            QVERIFY(row->text(1).contains(QStringLiteral("unten")));
        if (state == QStringLiteral("hidden")) {
            tree->show();
            QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
            tree->scrollToItem(tree->topLevelItem(60));
            QScreen* screen = tree->screen();
            QCoreApplication::processEvents();
            const QImage scrolled = screen->grabWindow(tree->winId()).toImage();
            tree->viewport()->update();
            QCoreApplication::processEvents();
            QCOMPARE(scrolled, screen->grabWindow(tree->winId()).toImage());
        }
    }

    // Where the view lays out anyway (hidden rows), the tree leaves the
    // change to it and the table is still right.
    void hiddenRowsGoTheViewsWay()
    {
        auto tree = shownTree(20, 1);
        QTreeWidgetItem* hidden = tree->topLevelItem(4);
        hidden->setHidden(true);
        tree->doItemsLayout();
        delete tree->topLevelItem(2);
        tree->insertTopLevelItem(6, new QTreeWidgetItem({ QStringLiteral("neu") }));
        QTRY_VERIFY(!layoutPending(*tree));
        checkAgainstFullLayout(*tree, QStringLiteral("hidden"));
        QVERIFY(tree->visualItemRect(hidden).isEmpty());
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestListingTree>(argc, argv); }
#include "test_listingtree.moc"
