// The paging text view: font fitting per mode, the paging cycle, its
// clock, and that the user cannot move or select the text.

#include "testmain.h"

#include "widgets/gemotextview.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

QString lines(int count)
{
    QString text = QStringLiteral("<table>");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("<tr><td>%1.</td><td>RSV Waldrems %1</td><td>%2:%3</td></tr>")
                    .arg(i).arg(40 - i).arg(i);
    return text + QStringLiteral("</table>");
}

// Natural (unwrapped) width of the view's text.
qreal naturalWidth(GemoTextView& view)
{
    QTextDocument* copy = view.document()->clone();
    QTextOption option = copy->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    copy->setDefaultTextOption(option);
    copy->setTextWidth(-1);
    copy->adjustSize();
    const qreal width = copy->size().width();
    delete copy;
    return width;
}

int pointSize(GemoTextView& view)
{
    return view.document()->defaultFont().pointSize();
}

void setPointSize(GemoTextView& view, int size)
{
    QFont font = view.document()->defaultFont();
    font.setPointSize(size);
    view.document()->setDefaultFont(font);
}

// A ranking as the score board shows it: a full-width table of count rows.
QString ranking(int count)
{
    QString text = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"
                                  "<thead><tr><th></th><th width=\"40%\"></th><th>Sp.</th><th>Pkt.</th>"
                                  "<th>Tore</th></tr></thead><tbody>");
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("<tr%1><td align=\"right\"><b>%2.</b></td><td>&nbsp;RSV Waldrems %2</td>"
                               "<td align=\"center\">%3</td><td align=\"center\">%4</td>"
                               "<td align=\"center\"><font color=\"#000000\">%5 : %2</td></tr>")
                    .arg(i == 2 ? QStringLiteral(" bgcolor=\"yellow\"") : QString())
                    .arg(i).arg(count - 1).arg(3 * (count - i)).arg(40 - i);
    return text + QStringLiteral("</tbody></table>");
}

// The font search as the view ran it before it kept its copy's layouts:
// the toolkit's adjustSize and a page size set for every measurement. The
// point size it ends at is what the hall saw.
int formerSearch(const QTextDocument& shown, int width, int height, int mode)
{
    std::unique_ptr<QTextDocument> copy(shown.clone());
    int size = shown.defaultFont().pointSize();
    const bool byWidth = mode == 1 || mode == 2;
    if (byWidth) {
        copy->setPageSize(QSizeF(-1, -1));
        copy->setTextWidth(-1);
    }
    int best = -1;
    for (int pass = 0; pass < 5; ++pass) {
        double ratio;
        if (byWidth) {
            copy->setTextWidth(-1);
            copy->adjustSize();
            ratio = width / copy->size().width();
            if (mode == 2 && copy->size().height() > height) {
                copy->setPageSize(shown.pageSize());
                ratio = std::min(ratio, height / copy->size().height());
                copy->setPageSize(QSizeF(-1, -1));
                copy->setTextWidth(-1);
            }
        } else {
            ratio = height / copy->size().height();
        }
        if (!qIsFinite(ratio))
            break;
        const int current = copy->defaultFont().pointSize();
        if (ratio > 1 && current > best)
            best = current;
        int next = int(size * ratio);
        if (best >= 0 && next > best)
            next = (next + best + 1) / 2;
        if (next <= 2)
            return 2;
        if (next > 500)
            return 500;
        if (next == current)
            return next;
        QFont font = copy->defaultFont();
        font.setPointSize(next);
        copy->setDefaultFont(font);
        size = next;
    }
    return best >= 1 ? best : copy->defaultFont().pointSize();
}

// The point size of each paint of the view's text.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(GemoTextView& view)
        : view(view)
    {
        view.viewport()->installEventFilter(this);
    }
    QList<int> sizes;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            sizes.append(view.document()->defaultFont().pointSize());
        return false;
    }

private:
    GemoTextView& view;
};

// Notes the context menus that reach the owner.
class Owner : public QWidget
{
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent*) override { ++menus; }
};

} // namespace

class GemoTextViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFont font = QApplication::font();
        font.setPointSize(10);
        QApplication::setFont(font);
    }

    void widthFitting()
    {
        GemoTextView view(nullptr, 0);
        view.resize(600, 400);
        view.newText(QStringLiteral("<b>Tabelle</b>"));
        QCOMPARE(pointSize(view), 10);    // fit mode 0: untouched
        view.setFitMode(1);
        QCOMPARE(view.currentFitMode(), 1);
        const int size = pointSize(view);
        QVERIFY2(size > 20, qPrintable(QString::number(size)));
        QVERIFY(naturalWidth(view) <= 600 - 15);
        QCOMPARE(view.toPlainText(), QStringLiteral("Tabelle"));

        // Every fitting works on a fresh copy; the old ones do not pile up.
        for (int width = 300; width < 700; width += 100) {
            view.resize(width, 400);
            view.setFitMode(2);
            view.setFitMode(1);
        }
        QVERIFY(view.findChildren<QTextDocument*>(QString(), Qt::FindDirectChildrenOnly).size() <= 1);
    }

    void tallTextIsFittedToTheHeightInModeTwo()
    {
        GemoTextView view(nullptr, 0);
        view.resize(500, 200);
        view.setFitMode(2);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.newText(lines(12));
        QVERIFY(view.document()->size().height() <= 200 - 15);
        QVERIFY(naturalWidth(view) <= 500 - 15);

        // The same text in mode 1 is fitted to the width alone and so ends
        // larger and taller than the view.
        GemoTextView wide(nullptr, 0);
        wide.resize(500, 200);
        wide.setFitMode(1);
        wide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wide));
        wide.newText(lines(12));
        QVERIFY(pointSize(wide) > pointSize(view));
        QVERIFY(wide.document()->size().height() > 200);
    }

    void heightFitting()
    {
        GemoTextView view(nullptr, 0);
        view.resize(300, 300);
        view.setFitMode(3);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.newText(lines(30));
        QVERIFY(view.document()->size().height() <= 300 - 15);
        QVERIFY(pointSize(view) < 10);
    }

    void fontBounds_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("huge view") << QSize(20000, 20000) << QStringLiteral("1") << 100 << 500;
        QTest::newRow("tiny view") << QSize(18, 18) << lines(40) << 2 << 2;
        QTest::newRow("empty text") << QSize(300, 200) << QStringLiteral("") << 2 << 500;
    }

    void fontBounds()
    {
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        GemoTextView view(nullptr, 0);
        view.resize(size);
        view.newText(text);
        view.setFitMode(2);
        QVERIFY2(pointSize(view) >= lowest && pointSize(view) <= highest,
                 qPrintable(QString::number(pointSize(view))));
        QCOMPARE(view.toPlainText().isEmpty(), text.isEmpty());
    }

    // The sizes the hall sees are those of the former search, from the
    // largest size down to a text that fits nowhere, in every fit mode and
    // from several starting sizes.
    void searchFindsTheFormerSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        const QString name = QStringLiteral("<p align=\"center\">Spiel 7: RV Alpha - RSV Beta");
        const QString paragraph = QStringLiteral(
            "<p>Das Finale beginnt nach der Siegerehrung der Nachwuchsklassen in der grossen Halle.</p>");
        QTest::newRow("one digit, largest size") << QStringLiteral("1") << QSize(3000, 3000) << 2 << 10;
        QTest::newRow("one digit from the top") << QStringLiteral("1") << QSize(3000, 3000) << 2 << 500;
        QTest::newRow("match name, wide") << name << QSize(900, 300) << 2 << 10;
        QTest::newRow("match name, width only") << name << QSize(900, 300) << 1 << 10;
        QTest::newRow("match name, shrinking") << name << QSize(300, 80) << 2 << 60;
        QTest::newRow("paragraph, by height") << paragraph << QSize(400, 300) << 3 << 10;
        QTest::newRow("paragraph, width mode") << paragraph << QSize(400, 300) << 1 << 10;
        QTest::newRow("lines, fits") << lines(6) << QSize(700, 500) << 2 << 10;
        QTest::newRow("lines, by height") << lines(12) << QSize(500, 200) << 3 << 10;
        QTest::newRow("ranking of 8") << ranking(8) << QSize(800, 400) << 2 << 10;
        QTest::newRow("ranking of 8 from above") << ranking(8) << QSize(800, 400) << 2 << 90;
        QTest::newRow("ranking of 8, width mode") << ranking(8) << QSize(800, 400) << 1 << 10;
        QTest::newRow("ranking of 40, smallest size") << ranking(40) << QSize(778, 230) << 2 << 10;
        QTest::newRow("ranking of 40, from the smallest") << ranking(40) << QSize(778, 230) << 2 << 2;
        QTest::newRow("ranking of 40, fits nowhere") << ranking(40) << QSize(60, 40) << 2 << 12;
        QTest::newRow("ranking of 40, by height") << ranking(40) << QSize(778, 900) << 3 << 10;
        QTest::newRow("empty text") << QStringLiteral("") << QSize(300, 200) << 2 << 10;
    }

    void searchFindsTheFormerSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, box);
        QFETCH(int, mode);
        QFETCH(int, start);
        GemoTextView view(nullptr, 0);
        view.resize(box);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        setPointSize(view, start);
        view.newText(text);
        QCOMPARE(pointSize(view), start);    // fit mode 0: untouched

        const int former = formerSearch(*view.document(), view.width() - 15, view.height() - 15, mode);
        view.setFitMode(mode);
        QCOMPARE(pointSize(view), former);
        QCOMPARE(view.fontSearches(), 1);
        QCOMPARE(view.toPlainText(), QTextDocumentFragment::fromHtml(text).toPlainText());
    }

    // A new text in a fitted box is shown at the size of the last search
    // and searched after that: it ends at the size of the former search from
    // there, with one search more.
    void deferredSearchFindsTheFormerSize_data()
    {
        searchFindsTheFormerSize_data();
    }

    void deferredSearchFindsTheFormerSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, box);
        QFETCH(int, mode);
        QFETCH(int, start);
        GemoTextView view(nullptr, 0);
        view.resize(box);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        setPointSize(view, start);
        view.newText(QStringLiteral("<p>Tabelle nach Spiel 6</p>"));
        view.setFitMode(mode);
        const int fitted = pointSize(view);
        QCOMPARE(view.fontSearches(), 1);

        view.newText(text);
        QCOMPARE(pointSize(view), fitted);
        QVERIFY(view.fontCheckPending());
        QCOMPARE(view.fontSearches(), 1);
        const int former = formerSearch(*view.document(), view.width() - 15, view.height() - 15, mode);
        QTRY_VERIFY(!view.fontCheckPending());
        QCOMPARE(pointSize(view), former);
        QCOMPARE(view.fontSearches(), 2);
        QCOMPARE(view.toPlainText(), QTextDocumentFragment::fromHtml(text).toPlainText());
    }

    // A ranking that grows from 8 to 40 teams is painted once at the size
    // of 8 and then at the searched, smaller size.
    void changedTextEndsAtTheSearchedSize()
    {
        GemoTextView view(nullptr, 0);
        view.resize(778, 230);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.newText(ranking(8));
        view.setFitMode(2);
        const int eight = pointSize(view);
        PaintRecorder paints(view);

        view.newText(ranking(40));
        const int former = formerSearch(*view.document(), view.width() - 15, view.height() - 15, 2);
        QVERIFY2(former < eight, qPrintable(QStringLiteral("%1 %2").arg(former).arg(eight)));
        QCOMPARE(pointSize(view), eight);
        QTRY_COMPARE(pointSize(view), former);
        QTRY_VERIFY(!paints.sizes.isEmpty() && paints.sizes.last() == former);
        QCOMPARE(paints.sizes.first(), eight);
        QVERIFY(!view.fontCheckPending());
    }

    // New numbers in a ranking of the same shape keep its size: the text is
    // painted once, and the check after the paint neither replaces the
    // document nor lays it out at another size.
    void unchangedSizeIsPaintedOnce()
    {
        GemoTextView view(nullptr, 0);
        view.resize(778, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.newText(ranking(8));
        view.setFitMode(2);
        QCoreApplication::processEvents();
        const int size = pointSize(view);
        const QTextDocument* shown = view.document();
        const int searches = view.fontSearches();
        PaintRecorder paints(view);

        // Several changes within one turn of the event loop: one search.
        view.newText(ranking(8).replace(QStringLiteral("32 :"), QStringLiteral("33 :")));
        view.newText(ranking(8).replace(QStringLiteral("32 :"), QStringLiteral("34 :")));
        QTRY_VERIFY(!view.fontCheckPending());
        QCOMPARE(view.fontSearches(), searches + 1);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(paints.sizes, QList<int>{size});
        QCOMPARE(view.document(), shown);
        QCOMPARE(pointSize(view), size);
        QVERIFY(view.toPlainText().contains(QStringLiteral("34 : 8")));
    }

    // A view hidden before its paint is searched as it hides; one that
    // stops fitting has nothing to check.
    void hiddenViewIsSearchedAtOnce()
    {
        GemoTextView view(nullptr, 0);
        view.resize(778, 230);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.newText(ranking(8));
        view.setFitMode(2);
        view.newText(ranking(40));
        QVERIFY(view.fontCheckPending());
        view.hide();
        QVERIFY(!view.fontCheckPending());
        GemoTextView hidden(nullptr, 0);
        hidden.resize(778, 230);
        hidden.newText(ranking(8));
        hidden.setFitMode(2);
        hidden.newText(ranking(40));
        QVERIFY(!hidden.fontCheckPending());
        QCOMPARE(pointSize(view), pointSize(hidden));

        // Fitting turned off before the check leaves nothing to check.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.newText(ranking(8));
        QVERIFY(view.fontCheckPending());
        view.setFitMode(0);
        QVERIFY(!view.fontCheckPending());
    }

    // A move, a resize to the same size, a fit mode set again and the same
    // text once more fit to the same size: none lays anything out for the
    // search. A changed text or box is searched again.
    void unchangedInputIsNotSearchedAgain()
    {
        QWidget owner;
        owner.resize(800, 300);
        auto* view = new GemoTextView(&owner, 0);
        view->setGeometry(0, 0, 778, 230);
        view->setFitMode(2);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        view->newText(ranking(40));
        const int searches = view->fontSearches();
        const int layouts = view->searchLayouts();
        QVERIFY(searches >= 1);
        // A ranking too tall for any size stays at the smallest: one or two
        // layouts of the copy, where the toolkit's adjustSize alone runs four.
        QCOMPARE(pointSize(*view), 2);
        // A changed text in the same box is searched after its paint.
        view->newText(ranking(40).replace(QStringLiteral("39 :"), QStringLiteral("38 :")));
        QTRY_COMPARE(view->fontSearches(), searches + 1);
        QVERIFY(!view->fontCheckPending());
        QVERIFY2(view->searchLayouts() - layouts <= 2, qPrintable(QString::number(view->searchLayouts() - layouts)));

        const QString shown = ranking(40).replace(QStringLiteral("39 :"), QStringLiteral("38 :"));
        const int before = view->fontSearches();
        const int laidOut = view->searchLayouts();
        const int size = pointSize(*view);
        view->move(10, 10);
        view->resize(778, 230);
        view->setFitMode(2);
        view->newText(shown);
        QCoreApplication::processEvents();
        QCOMPARE(view->fontSearches(), before);
        QCOMPARE(view->searchLayouts(), laidOut);
        QCOMPARE(pointSize(*view), size);

        // Another mode is another input; back in mode 2 the search starts
        // from the size mode 1 chose, and once more from its own result.
        view->setFitMode(1);
        QCOMPARE(view->fontSearches(), before + 1);
        view->setFitMode(2);
        view->newText(shown);
        QTRY_VERIFY(!view->fontCheckPending());
        const int settled = view->fontSearches();
        QCOMPARE(pointSize(*view), size);
        view->move(20, 20);
        view->newText(shown);
        QCoreApplication::processEvents();
        QCOMPARE(view->fontSearches(), settled);

        view->resize(700, 230);
        QCOMPARE(view->fontSearches(), settled + 1);
        view->newText(ranking(39));
        QTRY_COMPARE(view->fontSearches(), settled + 2);
        // A text set another way than newText is measured anew.
        view->setHtml(ranking(39));
        view->move(30, 30);
        QCOMPARE(view->fontSearches(), settled + 3);
    }

    void relativeSize()
    {
        QWidget board;
        board.resize(1000, 600);
        GemoTextView view(&board, 0);
        QVERIFY(view.sizeHint() != QSize(470, 180));
        view.setRelativeSize(QSize(47, 30));
        QCOMPARE(view.sizeHint(), QSize(470, 180));
    }

    void pagingCycle()
    {
        QWidget owner;
        auto* layout = new QVBoxLayout(&owner);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new GemoTextView(&owner, 0.5);
        layout->addWidget(view);
        owner.resize(400, 250);
        view->setFitMode(1);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        view->newText(lines(40));
        QVERIFY(view->isPaging());

        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY2(bar->maximum() > 2 * bar->pageStep(), "the text is several pages long");
        QCOMPARE(bar->value(), 0);
        QCOMPARE(view->remainingStartDelay(), -2);
        QSignalSpy ended(view, SIGNAL(endPage()));

        // The ticks are driven here, not by the clock: no event loop runs.
        const int lineHeight = QFontMetrics(view->document()->defaultFont()).lineSpacing();
        const int readingTicks = bar->pageStep() / lineHeight * 5;
        QVERIFY(readingTicks > 10);
        int ticks = 0;
        while (bar->value() == 0 && ticks < 100000) {
            view->timeout();
            ++ticks;
        }
        QCOMPARE(ticks, readingTicks + 1);

        int previous = bar->value();
        while (!view->isAtEnd() && ticks < 100000) {
            view->timeout();
            ++ticks;
            QVERIFY(bar->value() >= previous);
            previous = bar->value();
        }
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(ended.size(), 0);

        int pause = 0;
        while (ended.isEmpty() && pause < 100000) {
            view->timeout();
            ++pause;
        }
        QCOMPARE(ended.size(), 1);
        QVERIFY(pause > 10);
        QCOMPARE(bar->value(), 0);
        QVERIFY(!view->isAtEnd());
        QCOMPARE(view->remainingStartDelay(), -2);

        // Hidden, the clock stops; shown again, it runs.
        owner.hide();
        QVERIFY(!view->isPaging());
        owner.show();
        QVERIFY(view->isPaging());
    }

    void noPagingWithoutSpeed_data()
    {
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("mode");
        QTest::newRow("speed 0, width mode") << 0.0 << 1;
        QTest::newRow("negative speed") << -1.0 << 1;
        QTest::newRow("speed, but fit mode 2") << 0.5 << 2;
    }

    void noPagingWithoutSpeed()
    {
        QFETCH(double, speed);
        QFETCH(int, mode);
        GemoTextView view(nullptr, speed);
        view.resize(300, 150);
        view.setFitMode(mode);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.newText(lines(40));
        QVERIFY(view.pagingSpeed() >= 0);
        QVERIFY(!view.isPaging());
        QSignalSpy ended(&view, SIGNAL(endPage()));
        // Paging runs from the view's timer; after the pending events it
        // still must not run.
        QCoreApplication::processEvents();
        QVERIFY(!view.isPaging());
        QCOMPARE(view.verticalScrollBar()->value(), 0);
        QCOMPARE(ended.size(), 0);
    }

    void userCannotMoveOrSelect()
    {
        Owner owner;
        auto* layout = new QVBoxLayout(&owner);
        auto* view = new GemoTextView(&owner, 0);
        layout->addWidget(view);
        owner.resize(300, 150);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        view->newText(lines(40));
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);

        QTest::keyClick(view, Qt::Key_PageDown);
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        const QPoint inside(20, 20);
        QWheelEvent wheel(inside, view->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -360),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseMove(view->viewport(), QPoint(200, 100));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        QCOMPARE(bar->value(), 0);
        QVERIFY(!view->textCursor().hasSelection());

        // A right click opens the owner's menu.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, inside, view->viewport()->mapToGlobal(inside));
        QApplication::sendEvent(view->viewport(), &menu);
        QCOMPARE(owner.menus, 1);
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<GemoTextViewTest>(argc, argv);
}

#include "test_gemotextview.moc"
