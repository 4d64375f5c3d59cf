// The paging text view: font fitting per mode, the paging cycle, its
// clock, and that the user cannot move or select the text.

#include "testmain.h"

#include "widgets/gemotextview.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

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
