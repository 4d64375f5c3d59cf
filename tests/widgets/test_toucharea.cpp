// The touch area: fitting the dialog to the screen, arrow keys, Ctrl+wheel
// zoom, tap-and-hold context menus and the touch filter.

#include "testmain.h"

#include "widgets/gemotoucharea.h"
#include "widgets/retexter.h"
#include "widgets/touchfilter.h"
#include "widgets/virtualkeyboard.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QGestureEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTouchDevice>
#include <QVBoxLayout>
#include <private/qgesture_p.h>

namespace {

// The dialog around the area; it notes the keys that reach it.
class KeyDialog : public QDialog
{
public:
    // Key codes in the order they reached the dialog; the tests expect it empty when the area
    // consumed a key.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The key is noted before the base handling runs, so a key the dialog itself acts on is
        // still recorded.
        keys << e->key();
        QDialog::keyPressEvent(e);
    }
};

// A child that notes the context-menu events it receives.
class MenuProbe : public QWidget
{
public:
    MenuProbe() { setFixedSize(200, 100); }
    int menus = 0;
    QPoint position;
    QPoint globalPosition;
    // The defaults are the opposite of what the tap-and-hold test expects (a mouse reason, not
    // spontaneous), so a passing check proves the event really set them.
    QContextMenuEvent::Reason reason = QContextMenuEvent::Keyboard;
    bool spontaneous = true;

protected:
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        ++menus;
        position = e->pos();
        globalPosition = e->globalPos();
        reason = e->reason();
        spontaneous = e->spontaneous();
    }
};

// With zero margins and a fixed-size block, the contents' size hint is exactly size. The tests
// expect the area to add 30 in each direction: 200 x 100 gives 230 x 130.
QWidget* contentsOfSize(const QSize& size)
{
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(0, 0, 0, 0);
    auto* block = new QWidget;
    block->setFixedSize(size);
    column->addWidget(block);
    return contents;
}

// One step is an angle delta of 120, one wheel notch; a positive count turns the wheel away from
// the user, and -1 scrolls down. The point (10, 10) lies inside the target.
void sendWheel(QWidget* target, int steps, Qt::KeyboardModifiers modifiers)
{
    const QPoint inside(10, 10);
    QWheelEvent wheel(inside, target->mapToGlobal(inside), QPoint(), QPoint(0, 120 * steps),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// The tap-and-hold test expects context menus only while touchState is 1.
void setTouchMode(bool on)
{
    VirtualKeyboard::instance()->touchState = on ? 1 : 0;
}

} // namespace

class TouchAreaTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test: the 9-point application font gives the zoom bound of 18 (twice 9) and
    // the 9 that the plain wheel test checks.
    void init()
    {
        QFont font = QApplication::font();
        font.setPointSize(9);
        QApplication::setFont(font);
    }

    void tallContentsGetTheScreenHeightAndScroll()
    {
        // The dialog's height is capped at this, while its width still follows the contents.
        const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
        KeyDialog dialog;
        auto* area = new GemoTouchArea(&dialog);
        // The area puts itself into the dialog's layout as its only item; no layout is set up
        // here.
        QCOMPARE(dialog.layout()->count(), 1);
        area->setWidget(contentsOfSize(QSize(300, available.height() + 200)));

        // 300 wide plus 30 is 330; the height is likewise 230 more than the screen's, more than
        // the dialog can be.
        QCOMPARE(area->sizeHint(), QSize(330, available.height() + 230));
        QCOMPARE(dialog.size(), QSize(330, available.height()));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(area->verticalScrollBar()->isVisible());
        QCOMPARE(area->verticalScrollBar()->value(), 0);
        // With a visible scroll bar the area uses Down to scroll, so the key never reaches the
        // dialog.
        QTest::keyClick(area, Qt::Key_Down);
        QVERIFY(area->verticalScrollBar()->value() > 0);
        QVERIFY(dialog.keys.isEmpty());
    }

    void arrowKeysWithoutScrollBarReachTheDialog()
    {
        KeyDialog dialog;
        auto* area = new GemoTouchArea(&dialog);
        area->setWidget(contentsOfSize(QSize(200, 100)));
        QCOMPARE(dialog.size(), QSize(230, 130));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!area->verticalScrollBar()->isVisible());

        // No scroll bar: the area passes the arrows on, and both reach the dialog in order.
        QTest::keyClick(area, Qt::Key_Down);
        QTest::keyClick(area, Qt::Key_Right);
        QCOMPARE(dialog.keys, QList<int>({Qt::Key_Down, Qt::Key_Right}));
    }

    void ctrlWheelZooms_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("expected");
        // Each notch changes the size by one point: 9 + 1 = 10, 9 + 3 = 12. With 17 + 3 the cap of
        // 18 applies. Shrinking stops at 1.
        QTest::newRow("one step up") << 9 << 1 << 10;
        QTest::newRow("three steps up") << 9 << 3 << 12;
        QTest::newRow("bounded by twice the application font") << 17 << 3 << 18;
        QTest::newRow("at the bound") << 18 << 1 << 18;
        QTest::newRow("one step down") << 9 << -1 << 8;
        QTest::newRow("never below 1") << 1 << -1 << 1;
    }

    void ctrlWheelZooms()
    {
        QFETCH(int, start);
        QFETCH(int, steps);
        QFETCH(int, expected);

        QDialog dialog;
        auto* area = new GemoTouchArea(&dialog);
        QFont font = area->font();
        font.setPointSize(start);
        // Only the area's font is set; the label, which sets none of its own, is expected to take
        // on the new size.
        area->setFont(font);
        auto* contents = new QWidget;
        auto* column = new QVBoxLayout(contents);
        auto* label = new QLabel(QStringLiteral("Ein Text, der mit der Schrift wächst"));
        column->addWidget(label);
        area->setWidget(contents);

        // The wheel goes to the viewport, where the area receives wheel events.
        sendWheel(area->viewport(), steps, Qt::ControlModifier);
        QCOMPARE(area->font().pointSize(), expected);
        QCOMPARE(label->font().pointSize(), expected);
        // The dialog follows the contents.
        QCOMPARE(dialog.size(), area->sizeHint());
    }

    void wheelWithoutCtrlOnlyScrolls()
    {
        QDialog dialog;
        auto* area = new GemoTouchArea(&dialog);
        area->setWidget(contentsOfSize(QSize(200, 3000)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        sendWheel(area->viewport(), -1, Qt::NoModifier);
        // Still the 9 points from init: without Ctrl the wheel does not zoom.
        QCOMPARE(area->font().pointSize(), 9);
        QVERIFY(area->verticalScrollBar()->value() > 0);
    }

    void tapAndHoldOpensContextMenu_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::addColumn<Qt::GestureState>("state");
        QTest::addColumn<int>("menus");
        // A menu is expected only when both hold: touch mode is on and the gesture is finished.
        QTest::newRow("finished on touch system") << true << Qt::GestureFinished << 1;
        QTest::newRow("still running") << true << Qt::GestureUpdated << 0;
        QTest::newRow("no touch input") << false << Qt::GestureFinished << 0;
    }

    void tapAndHoldOpensContextMenu()
    {
        QFETCH(bool, touch);
        QFETCH(Qt::GestureState, state);
        QFETCH(int, menus);
        setTouchMode(touch);

        QDialog dialog;
        auto* area = new GemoTouchArea(&dialog);
        auto* contents = new QWidget;
        auto* column = new QVBoxLayout(contents);
        // The margins move the probe away from the contents' origin, so a position mapped to the
        // wrong widget would not match inProbe.
        column->setContentsMargins(40, 30, 10, 10);
        auto* probe = new MenuProbe;
        column->addWidget(probe);
        area->setWidget(contents);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QPoint inProbe(15, 25);
        const QPoint global = probe->mapToGlobal(inProbe);
        auto* hold = new QTapAndHoldGesture;
        // The test expects the fraction to be dropped, not rounded: rounding 0.7 would move the
        // point to the next pixel and fail both position checks.
        hold->setPosition(QPointF(global) + QPointF(0.7, 0.4));
        // QGesture has no public setter for its state, so the private object is set directly.
        static_cast<QGesturePrivate*>(QObjectPrivate::get(hold))->state = state;
        QGestureEvent gestures(QList<QGesture*>{hold});
        QApplication::sendEvent(area->viewport(), &gestures);
        // sendEvent delivers the event at once, so the gesture is no longer needed when it
        // returns.
        delete hold;

        QCOMPARE(probe->menus, menus);
        if (menus) {
            QCOMPARE(probe->position, inProbe);
            QCOMPARE(probe->globalPosition, global);
            QCOMPARE(probe->reason, QContextMenuEvent::Mouse);
            // The menu event is made by the area, not by the window system.
            QVERIFY(!probe->spontaneous);
        }
        // Later tests expect touch mode off.
        setTouchMode(false);
    }

    void touchFilterScrollsAndPinches()
    {
        QDialog dialog;
        auto* area = new GemoTouchArea(&dialog);
        area->setWidget(contentsOfSize(QSize(200, 3000)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        area->setAttribute(Qt::WA_UnderMouse);
        TouchFilter* filter = area->touchFilter();
        QVERIFY(filter);

        QTouchDevice device;
        device.setType(QTouchDevice::TouchScreen);
        QTouchEvent begin(QEvent::TouchBegin, &device);
        // The filter lets TouchBegin pass on unhandled.
        QVERIFY(!filter->eventFilter(area, &begin));

        // One finger moved up by 40 pixels scrolls the text down by 40.
        QTouchEvent::TouchPoint finger(1);
        finger.setLastScreenPos(QPointF(100, 300));
        finger.setScreenPos(QPointF(100, 260));
        QTouchEvent move(QEvent::TouchUpdate, &device, Qt::NoModifier, Qt::TouchPointMoved,
                         {finger});
        QVERIFY(filter->eventFilter(area, &move));
        QCOMPARE(area->verticalScrollBar()->value(), 40);

        // Two fingers spread to twice their distance: twice the font,
        // bounded by twice the application font.
        QTouchEvent::TouchPoint first(1);
        first.setLastScreenPos(QPointF(100, 100));
        // The fingers start 20 apart (100 and 120) and end 40 apart (90 and 130), a factor of 2: 9
        // points becomes 18.
        first.setScreenPos(QPointF(90, 100));
        QTouchEvent::TouchPoint second(2);
        second.setLastScreenPos(QPointF(120, 100));
        second.setScreenPos(QPointF(130, 100));
        QTouchEvent pinch(QEvent::TouchUpdate, &device, Qt::NoModifier, Qt::TouchPointMoved,
                          {first, second});
        QVERIFY(filter->eventFilter(area, &pinch));
        QCOMPARE(area->font().pointSize(), 18);
    }

    // A dialog left open through a switch of language grows to the width its
    // new texts need, rather than scrolling sideways as a dialog opened in
    // the new language does not.
    void aDialogLeftOpenTakesTheWidthOfItsNewTexts()
    {
        QString text = QStringLiteral("kurz");
        QDialog dialog;
        auto* area = new GemoTouchArea(&dialog);
        auto* contents = new QWidget;
        auto* layout = new QVBoxLayout(contents);
        // The lambda holds text by reference, so after a language change the label takes the new
        // string.
        QLabel* label = Retexter::label(contents, [&text] { return text; });
        layout->addWidget(label);
        area->setWidget(contents);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int before = dialog.width();

        text = QString(40, QLatin1Char('W'));
        QEvent switched(QEvent::LanguageChange);
        // QTRY is used below because the label and the dialog may be updated after this call
        // returns.
        QCoreApplication::sendEvent(qApp, &switched);
        QTRY_COMPARE(label->text(), text);
        QTRY_VERIFY(dialog.width() > before);
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
        // Growing wider still keeps the dialog within the screen.
        QVERIFY(dialog.width() <= QGuiApplication::primaryScreen()->availableGeometry().width());
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TouchAreaTest>(argc, argv);
}

#include "test_toucharea.moc"
