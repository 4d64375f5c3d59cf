// The user prompt: its answers without an installed prompt, the common
// notice of showMessage, and the message boxes of the program's prompt.

#include "dialoganswerer.h"
#include "installedprompt.h"
#include "logcapture.h"
#include "quitkeys.h"
#include "recordingprompt.h"
#include "subwindowclosebutton.h"
#include "testmain.h"

#include "db/textformat.h"
#include "db/ui/messageboxprompt.h"
#include "db/userprompt.h"
#include "widgets/gemobasetext.h"

#include <QAbstractButton>
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <functional>

Q_DECLARE_METATYPE(UserPrompt::Level)
Q_DECLARE_METATYPE(UserPrompt::Answer)

namespace {

// Takes the installed prompt away for a test and puts it back afterwards.
class NoPrompt
{
public:
    NoPrompt() : m_previous(UserPrompt::install(nullptr)) {}
    ~NoPrompt() { UserPrompt::install(m_previous); }

private:
    UserPrompt* m_previous;
};

// What a message box looked like when it came up.
struct BoxLook
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString defaultButton;
};

BoxLook look(QMessageBox* box)
{
    BoxLook seen;
    seen.icon = box->icon();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.format = box->textFormat();
    for (QAbstractButton* b : box->buttons())
        seen.buttons << b->text().remove(QLatin1Char('&'));
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
    return seen;
}

// The next box is recorded into `seen` and answered with `click`.
void answerNextBox(testsupport::DialogAnswerer& answerer, BoxLook& seen,
                   QMessageBox::StandardButton click)
{
    answerer.handleNext([&seen, click](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        seen = look(box);
        box->button(click)->click();
    });
}

} // namespace

class TestUserPrompt : public QObject
{
    Q_OBJECT
private slots:
    void withoutPromptQuestionsGetTheirDefault();
    void withoutPromptNoticesGoToTheLog();
    void installReturnsThePreviousPrompt();
    void showMessageGoesThroughThePrompt_data();
    void showMessageGoesThroughThePrompt();

    void boxPromptYesNo_data();
    void boxPromptYesNo();
    void boxPromptChoice_data();
    void boxPromptChoice();
    void boxPromptNoticeKeepsTheTextFormat();
    void replaceQuestionIsWordedByThePrompt();
    void progressWithoutPromptGoesOn();
    void boxPromptProgressStopsOnCancel();
    void boxPromptProgressShowsUnlessAboutToEnd_data();
    void boxPromptProgressShowsUnlessAboutToEnd();
    void boxPromptProgressHeldBackAfterItsDelay_data();
    void boxPromptProgressHeldBackAfterItsDelay();
    void progressShownOnceTheWorkRanTwiceItsDelay();
    void progressDelayIsHalfASecond();
    void workOwnsTheUserInput_data();
    void workOwnsTheUserInput();
    void closeRequestWaitsForTheWorksReport();
    void closeDuringAnInnerWorkStopsTheOuterToo_data();
    void closeDuringAnInnerWorkStopsTheOuterToo();
    void quitKeysDuringAWork_data();
    void quitKeysDuringAWork();
    void subWindowCloseButtonDuringAWork_data();
    void subWindowCloseButtonDuringAWork();
    void logOutWhileTheWorkAsks();
};

void TestUserPrompt::withoutPromptQuestionsGetTheirDefault()
{
    NoPrompt none;
    UserPrompt* prompt = UserPrompt::current();
    QVERIFY(prompt);
    LogCapture log;
    QVERIFY(prompt->askYesNo(QStringLiteral("T"), QStringLiteral("Frage?"), UserPrompt::Answer::Yes));
    QVERIFY(!prompt->askYesNo(QStringLiteral("T"), QStringLiteral("Frage?"), UserPrompt::Answer::No));
    const QStringList labels { QStringLiteral("Eins"), QStringLiteral("Zwei") };
    QCOMPARE(prompt->askChoice(QStringLiteral("T"), QStringLiteral("Wahl"), labels, 1), 1);
    QCOMPARE(prompt->askChoice(QStringLiteral("T"), QStringLiteral("Wahl"), labels, -1), -1);
    // A default outside the buttons is no choice.
    QCOMPARE(prompt->askChoice(QStringLiteral("T"), QStringLiteral("Wahl"), labels, 2), -1);
    QCOMPARE(prompt->askChoice(QStringLiteral("T"), QStringLiteral("Wahl"), QStringList(), 0), -1);
    QVERIFY(log.contains(QStringLiteral("Frage?")));
}

void TestUserPrompt::withoutPromptNoticesGoToTheLog()
{
    NoPrompt none;
    LogCapture log;
    showMessage(QStringLiteral("Datei <b>x</b> fehlt"), UserPrompt::Critical);
    QVERIFY(log.contains(QStringLiteral("Datei <b>x</b> fehlt")));
}

void TestUserPrompt::installReturnsThePreviousPrompt()
{
    UserPrompt* before = UserPrompt::current();
    {
        testsupport::RecordingPrompt outer;
        QCOMPARE(UserPrompt::current(), static_cast<UserPrompt*>(&outer));
        {
            testsupport::RecordingPrompt inner;
            UserPrompt::current()->inform(UserPrompt::Warning, QStringLiteral("T"), QStringLiteral("innen"));
            QCOMPARE(inner.seen(), QStringList { QStringLiteral("T|innen") });
        }
        QCOMPARE(UserPrompt::current(), static_cast<UserPrompt*>(&outer));
        QVERIFY(outer.seen().isEmpty());
    }
    QCOMPARE(UserPrompt::current(), before);
}

void TestUserPrompt::showMessageGoesThroughThePrompt_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<UserPrompt::Level>("level");
    // The callers pass message box icons; the numbers are the prompt's levels.
    QTest::newRow("information") << int(QMessageBox::Information) << UserPrompt::Information;
    QTest::newRow("warning") << int(QMessageBox::Warning) << UserPrompt::Warning;
    QTest::newRow("critical") << int(QMessageBox::Critical) << UserPrompt::Critical;
    QTest::newRow("no icon") << int(QMessageBox::NoIcon) << UserPrompt::Information;
    QTest::newRow("question") << int(QMessageBox::Question) << UserPrompt::Information;
}

void TestUserPrompt::showMessageGoesThroughThePrompt()
{
    QFETCH(int, icon);
    QFETCH(UserPrompt::Level, level);
    testsupport::RecordingPrompt prompt;
    showMessage(QStringLiteral("Zeile 1<br>Zeile 2"), icon);
    QCOMPARE(prompt.seen(), QStringList { QStringLiteral("Dufa - Qt|Zeile 1<br>Zeile 2") });
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { level });
}

void TestUserPrompt::boxPromptYesNo_data()
{
    QTest::addColumn<UserPrompt::Answer>("defaultAnswer");
    QTest::addColumn<int>("click"); // a QMessageBox::StandardButton
    QTest::addColumn<bool>("result");
    QTest::newRow("default no, yes clicked") << UserPrompt::Answer::No << int(QMessageBox::Yes) << true;
    QTest::newRow("default no, no clicked") << UserPrompt::Answer::No << int(QMessageBox::No) << false;
    QTest::newRow("default yes, no clicked") << UserPrompt::Answer::Yes << int(QMessageBox::No) << false;
}

void TestUserPrompt::boxPromptYesNo()
{
    QFETCH(UserPrompt::Answer, defaultAnswer);
    QFETCH(int, click);
    QFETCH(bool, result);
    MessageBoxPrompt boxes;
    testsupport::DialogAnswerer answerer;
    BoxLook seen;
    answerNextBox(answerer, seen, QMessageBox::StandardButton(click));
    QCOMPARE(boxes.askYesNo(QStringLiteral("findSimilar"), QStringLiteral("<b>A</b> und <b>B</b>?"),
                            defaultAnswer, Qt::RichText),
             result);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.title, QStringLiteral("findSimilar"));
    QCOMPARE(seen.text, QStringLiteral("<b>A</b> und <b>B</b>?"));
    QCOMPARE(seen.format, Qt::RichText);
    QCOMPARE(seen.buttons.size(), 2);
    QCOMPARE(seen.defaultButton, defaultAnswer == UserPrompt::Answer::Yes ? QStringLiteral("Yes")
                                                                           : QStringLiteral("No"));
}

void TestUserPrompt::boxPromptChoice_data()
{
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QString>("click"); // empty: the box is closed
    QTest::addColumn<int>("result");
    QTest::newRow("first") << 2 << "Behalten" << 0;
    QTest::newRow("last") << 0 << "Abbrechen" << 2;
    QTest::newRow("closed") << 1 << QString() << -1;
}

void TestUserPrompt::boxPromptChoice()
{
    QFETCH(int, defaultIndex);
    QFETCH(QString, click);
    QFETCH(int, result);
    const QStringList labels { QStringLiteral("Behalten"), QStringLiteral("Ersetzen"),
                               QStringLiteral("Abbrechen") };
    MessageBoxPrompt boxes;
    testsupport::DialogAnswerer answerer;
    BoxLook seen;
    answerer.handleNext([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        seen = look(box);
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == click) {
                b->click();
                return;
            }
        }
        box->reject();
    });
    QCOMPARE(boxes.askChoice(QStringLiteral("Import"), QStringLiteral("Was tun?"), labels, defaultIndex),
             result);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(seen.title, QStringLiteral("Import"));
    QCOMPARE(seen.text, QStringLiteral("Was tun?"));
    QCOMPARE(seen.buttons, labels);
    QCOMPARE(seen.defaultButton, labels.at(defaultIndex));
}

void TestUserPrompt::boxPromptNoticeKeepsTheTextFormat()
{
    // A name from outside stays text: markup in it is shown, not applied.
    MessageBoxPrompt boxes;
    testsupport::DialogAnswerer answerer;
    BoxLook seen;
    answerNextBox(answerer, seen, QMessageBox::Ok);
    boxes.inform(UserPrompt::Critical, QStringLiteral("findSame"), QStringLiteral("Verein '<b>X</b>'\n"),
                 Qt::PlainText);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.title, QStringLiteral("findSame"));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons, QStringList { QStringLiteral("OK") });
    QCOMPARE(seen.defaultButton, QStringLiteral("OK"));
}

// Model code asks whether to replace a file; the program's boxes word it
// with the standard question, a prompt without wording of its own asks the
// untranslated one. Both default to No and show the name as plain text.
void TestUserPrompt::replaceQuestionIsWordedByThePrompt()
{
    const QString name = QStringLiteral("<b>alt</b>.xml");
    {
        testsupport::RecordingPrompt prompt;
        prompt.answerNo();
        QVERIFY(!prompt.askReplaceFile(QStringLiteral("Datei existiert"), name));
        QCOMPARE(prompt.seen(),
                 QStringList{ QStringLiteral("Datei existiert|<b>alt</b>.xml already exists.\n"
                                             "Do you want to replace it?") });
    }
    MessageBoxPrompt boxes;
    testsupport::DialogAnswerer answerer;
    BoxLook seen;
    answerNextBox(answerer, seen, QMessageBox::Yes);
    QVERIFY(boxes.askReplaceFile(QStringLiteral("Datei existiert"), name));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(seen.text, GemoBaseText::text(GemoBaseText::ReplaceFileQuestion).arg(name));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.defaultButton, QStringLiteral("No"));
}

// Work that shows its progress through a prompt without windows runs to
// its end.
void TestUserPrompt::progressWithoutPromptGoesOn()
{
    NoPrompt none;
    const std::unique_ptr<UserPrompt::Progress> progress =
        UserPrompt::current()->beginProgress(QStringLiteral("Datenbank prüfen"), QStringLiteral("Prüfung"));
    for (int done = 0; done <= 1000; done += 100)
        QVERIFY(progress->step(done, 1000));
}

// The program's progress window: modal, titled and worded as asked, with
// the toolkit's Cancel button; shown once the work ran for the delay. A
// Cancel stops the work at its next step.
void TestUserPrompt::boxPromptProgressStopsOnCancel()
{
    MessageBoxPrompt boxes;
    boxes.setProgressDelay(0);
    testsupport::DialogAnswerer answerer;
    QString title;
    QString label;
    bool withCancel = false;
    answerer.handleNextProgress([&](QWidget* w) {
        auto* dialog = qobject_cast<QProgressDialog*>(w);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        label = dialog->labelText();
        withCancel = !dialog->findChildren<QPushButton*>().isEmpty();
        dialog->cancel();
    });
    const std::unique_ptr<UserPrompt::Progress> progress =
        boxes.beginProgress(QStringLiteral("Datenbank prüfen"), QStringLiteral("Die Datei wird geprüft."));
    int done = 0;
    QTRY_VERIFY(!progress->step(++done % 1000, 1000));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(title, QStringLiteral("Datenbank prüfen"));
    QCOMPARE(label, QStringLiteral("Die Datei wird geprüft."));
    QVERIFY(withCancel);
}

// The program's progress window shows once the work ran for the delay,
// unless its bar says that the work ends within moments: a window that
// appeared only to go again would flash.
void TestUserPrompt::boxPromptProgressShowsUnlessAboutToEnd_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<bool>("shown");
    QTest::newRow("at the beginning of the work") << 10 << true;
    QTest::newRow("about to end") << 990 << false;
}

void TestUserPrompt::boxPromptProgressShowsUnlessAboutToEnd()
{
    QFETCH(int, done);
    QFETCH(bool, shown);
    MessageBoxPrompt boxes;
    boxes.setProgressDelay(0);
    const auto windowShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
            return qobject_cast<const QProgressDialog*>(w) && w->isVisible();
        });
    };
    std::unique_ptr<UserPrompt::Progress> progress =
        boxes.beginProgress(QStringLiteral("Datenbank prüfen"), QStringLiteral("Die Datei wird geprüft."));
    if (shown) {
        QTRY_VERIFY(progress->step(done, 1000) && windowShown());
    } else {
        // Its steps handle the user's events, the toolkit's timers among
        // them.
        QVERIFY(progress->step(done, 1000));
        QVERIFY(progress->step(999, 1000));
        QVERIFY(!windowShown());
    }
    progress.reset();
    QVERIFY(!windowShown());
}

// With the program's real delay: no window before it, and a bar about to
// end holds it back past the delay, for a while only.
void TestUserPrompt::boxPromptProgressHeldBackAfterItsDelay_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("heldBackMs");
    QTest::newRow("at the beginning of the work") << 10 << 0;
    QTest::newRow("about to end") << 995 << 250;
}

void TestUserPrompt::boxPromptProgressHeldBackAfterItsDelay()
{
    QFETCH(int, done);
    QFETCH(int, heldBackMs);
    const int delay = 300;
    const auto windowShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
            return qobject_cast<const QProgressDialog*>(w) && w->isVisible();
        });
    };
    // Only a step known to come after the delay shows the holding back; a
    // round in which the machine's load put no step there runs again.
    bool heldBackSeen = false;
    for (int round = 0; round < 20 && !heldBackSeen; ++round) {
        MessageBoxPrompt boxes;
        boxes.setProgressDelay(delay);
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<UserPrompt::Progress> progress =
            boxes.beginProgress(QStringLiteral("Datenbank prüfen"), QStringLiteral("Die Datei wird geprüft."));
        // The prompt's own clock started between 0 and begun.
        const qint64 begun = clock.elapsed();
        // Each turn of the wait is a step, as the work makes them; the window
        // may show only once the delay and the holding back are over.
        bool going = true;
        qint64 shownAt = -1;
        const auto stepUntilShown = [&] {
            const qint64 before = clock.elapsed();
            going = going && progress->step(done, 1000);
            if (windowShown()) {
                shownAt = clock.elapsed();
                return true;
            }
            heldBackSeen = heldBackSeen || before - begun >= delay + heldBackMs / 5;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stepUntilShown(), 60000);
        QVERIFY(going);
        QVERIFY2(shownAt >= delay + heldBackMs, qPrintable(QStringLiteral("shown at %1 ms").arg(shownAt)));
        progress.reset();
        QVERIFY(!windowShown());
        if (heldBackMs == 0)
            heldBackSeen = true;
    }
    QVERIFY(heldBackSeen);
}

// However seldom the work's steps turn the loop, a work that has run for
// twice its delay has shown its window.
void TestUserPrompt::progressShownOnceTheWorkRanTwiceItsDelay()
{
    const int delay = 200;
    MessageBoxPrompt boxes;
    boxes.setProgressDelay(delay);
    const auto windowShown = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
            return qobject_cast<const QProgressDialog*>(w) && w->isVisible();
        });
    };
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<UserPrompt::Progress> progress =
        boxes.beginProgress(QStringLiteral("Import"), QStringLiteral("Die Logos der Datei werden gelesen."));
    int done = 0;
    while (clock.elapsed() < 2 * delay) {
        QVERIFY(progress->step(++done % 100, 1000));
        QThread::msleep(15);
    }
    QVERIFY(progress->step(100, 1000));
    QVERIFY(windowShown());
    progress.reset();
    QVERIFY(!windowShown());
}

// The rows above that use the program's delay wait for conditions and
// pass at any delay; this one holds the delay itself: half a second.
void TestUserPrompt::progressDelayIsHalfASecond()
{
    QCOMPARE(MessageBoxPrompt().progressDelay(), 500);
}

namespace {

// Where the keyboard is as Quit's keys are pressed during a work.
enum class QuitKeysIn { MainWindow, Progress, Question };

// What the user does on a sub-window of a document area while a work runs.
enum class OnSubWindow { CloseButtonClicked, PointerRestsOnCloseButton, TitleClicked, ContentsClicked };

// What the user does while a work runs.
enum class Hand {
    ClickElsewhere,
    KeyElsewhere,
    ShortcutElsewhere,
    MenuShortcutElsewhere,
    WheelElsewhere,
    DropElsewhere,
    DragElsewhere,
    ClickOnAWindowOfTheWork,
    CancelButton,
    Escape,
    ReturnInProgress,
    CloseOfProgress,
    CloseElsewhere
};

// A widget that takes every wheel turn and every drop of text.
class InputTarget : public QWidget
{
public:
    using QWidget::QWidget;
    int wheels = 0;
    int drops = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        ++drops;
        event->acceptProposedAction();
    }
};

QProgressDialog* shownProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Hand)
Q_DECLARE_METATYPE(OnSubWindow)
Q_DECLARE_METATYPE(QuitKeysIn)

void TestUserPrompt::workOwnsTheUserInput_data()
{
    QTest::addColumn<Hand>("hand");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("click on another window") << Hand::ClickElsewhere << false << false;
    QTest::newRow("keys on another window") << Hand::KeyElsewhere << false << false;
    QTest::newRow("shortcut of another window") << Hand::ShortcutElsewhere << false << false;
    QTest::newRow("shortcut of another window's menu") << Hand::MenuShortcutElsewhere << false << false;
    QTest::newRow("wheel on another window") << Hand::WheelElsewhere << false << false;
    QTest::newRow("drop onto another window") << Hand::DropElsewhere << false << false;
    QTest::newRow("drag across another window's list, begun before the work")
        << Hand::DragElsewhere << false << false;
    QTest::newRow("click on a window opened by the work") << Hand::ClickOnAWindowOfTheWork << true << false;
    QTest::newRow("Cancel of its progress") << Hand::CancelButton << true << true;
    QTest::newRow("Escape in its progress") << Hand::Escape << true << true;
    // Return reaches the progress and does nothing there.
    QTest::newRow("Return in its progress") << Hand::ReturnInProgress << true << false;
    QTest::newRow("close of its progress") << Hand::CloseOfProgress << true << true;
    QTest::newRow("close request to another window") << Hand::CloseElsewhere << false << true;
}

// From a work's first step to its end the user's input reaches only its
// progress and the windows it opens; a close request to another window is
// the work's Cancel, and is followed once the work has ended.
void TestUserPrompt::workOwnsTheUserInput()
{
    QFETCH(Hand, hand);
    QFETCH(bool, reached);
    QFETCH(bool, stopped);
    QWidget other;
    other.setWindowTitle(QStringLiteral("Vereinsdaten"));
    auto* button = new QPushButton(QStringLiteral("Löschen"), &other);
    auto* edit = new QLineEdit(&other);
    edit->move(0, 40);
    auto* target = new InputTarget(&other);
    target->setAcceptDrops(true);
    target->setGeometry(120, 80, 60, 40);
    // Triggered wherever the keys are pressed.
    auto* shortcut = new QAction(QStringLiteral("Neu"), &other);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    shortcut->setShortcutContext(Qt::ApplicationShortcut);
    other.addAction(shortcut);
    int triggered = 0;
    connect(shortcut, &QAction::triggered, [&triggered] { ++triggered; });
    // An entry of the window's menu bar (a menu is a window of its own,
    // hidden while the work runs), also triggered wherever the keys are.
    auto* bar = new QMenuBar(&other);
    bar->setGeometry(100, 0, 100, 30);
    QAction* menuEntry = bar->addMenu(QStringLiteral("Hilfe"))->addAction(QStringLiteral("Hilfe"));
    menuEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    menuEntry->setShortcutContext(Qt::ApplicationShortcut);
    int menuTriggered = 0;
    connect(menuEntry, &QAction::triggered, [&menuTriggered] { ++menuTriggered; });
    auto* list = new QListWidget(&other);
    list->addItems({ QStringLiteral("RV Nord"), QStringLiteral("RV Süd"), QStringLiteral("RV West"),
                     QStringLiteral("RV Ost") });
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setGeometry(0, 130, 200, 100);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    other.resize(200, 230);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    std::unique_ptr<QPushButton> fresh;
    int freshClicks = 0;
    bool cancelled = false;
    bool reachedProgress = false;

    // As the window system hands a drag to the window: pressed on the first
    // club before the work begins.
    const auto clubAt = [list, &other](int row) {
        return list->viewport()->mapTo(&other, list->visualItemRect(list->item(row)).center());
    };
    if (hand == Hand::DragElsewhere) {
        QTest::mousePress(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, clubAt(0));
        QCOMPARE(list->selectedItems().size(), 1);
    }

    MessageBoxPrompt boxes;
    // The window shows at once, for the hands that need it.
    boxes.setProgressDelay(0);
    std::unique_ptr<UserPrompt::Progress> progress =
        boxes.beginProgress(QStringLiteral("Import"), QStringLiteral("Die Logos der Datei werden gelesen."));
    bool acted = false;
    std::function<void()> act = [&] {
        switch (hand) {
        case Hand::ClickElsewhere:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Hand::KeyElsewhere:
            QTest::keyClicks(edit, QStringLiteral("x"));
            break;
        case Hand::ShortcutElsewhere:
            QTest::keyClick(&other, Qt::Key_K, Qt::ControlModifier);
            break;
        case Hand::MenuShortcutElsewhere:
            QTest::keyClick(other.windowHandle(), Qt::Key_J, Qt::ControlModifier);
            break;
        case Hand::DragElsewhere:
            // The button held since before the work, moved to the last.
            for (int row = 1; row < list->count(); ++row)
                QTest::mouseMove(other.windowHandle(), clubAt(row));
            QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, Qt::NoModifier, clubAt(list->count() - 1));
            break;
        case Hand::WheelElsewhere: {
            // As the window system hands a wheel turn to the window.
            const QPoint at = target->geometry().center();
            QWheelEvent wheel(at, other.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(other.windowHandle(), &wheel);
            break;
        }
        case Hand::DropElsewhere: {
            QMimeData data;
            data.setText(QStringLiteral("RV Nord"));
            const QPoint at = target->geometry().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(other.windowHandle(), &enter);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(other.windowHandle(), &drop);
            break;
        }
        case Hand::ClickOnAWindowOfTheWork:
            fresh = std::make_unique<QPushButton>(QStringLiteral("Weiter"));
            connect(fresh.get(), &QPushButton::clicked, [&freshClicks] { ++freshClicks; });
            fresh->show();
            QTest::mouseClick(fresh.get(), Qt::LeftButton);
            break;
        case Hand::CancelButton:
        case Hand::Escape:
        case Hand::ReturnInProgress:
        case Hand::CloseOfProgress: {
            QProgressDialog* shown = shownProgress();
            if (!shown) {
                QTimer::singleShot(10, act);
                return;
            }
            connect(shown, &QProgressDialog::canceled, [&cancelled] { cancelled = true; });
            reachedProgress = true;
            if (hand == Hand::Escape) {
                QTest::keyClick(shown, Qt::Key_Escape);
            } else if (hand == Hand::ReturnInProgress) {
                // As the window system hands the key to the window: to the
                // widget that has its focus.
                QTest::keyClick(shown->windowHandle(), Qt::Key_Return);
                QTest::keyClick(shown->windowHandle(), Qt::Key_Enter);
            } else if (hand == Hand::CloseOfProgress) {
                shown->close();
            } else {
                QTest::mouseClick(shown->findChild<QPushButton*>(), Qt::LeftButton);
            }
            break;
        }
        case Hand::CloseElsewhere:
            other.close();
            break;
        }
        acted = true;
    };
    QTimer::singleShot(0, act);
    bool going = true;
    int done = 0;
    QTRY_VERIFY(((going = progress->step(++done % 100, 1000) && going), acted || !going));
    // A step more: the work goes on, or ends as the Cancel asked.
    going = going && progress->step(100, 1000);
    QCOMPARE(!going, stopped);
    // The window asked to close stays while the work runs.
    QVERIFY(other.isVisible());
    switch (hand) {
    case Hand::ClickElsewhere: QCOMPARE(clicks > 0, reached); break;
    case Hand::KeyElsewhere: QCOMPARE(edit->text() == QStringLiteral("x"), reached); break;
    case Hand::ShortcutElsewhere: QCOMPARE(triggered > 0, reached); break;
    case Hand::MenuShortcutElsewhere: QCOMPARE(menuTriggered > 0, reached); break;
    case Hand::DragElsewhere: QCOMPARE(list->selectedItems().size() > 1, reached); break;
    case Hand::WheelElsewhere: QCOMPARE(target->wheels > 0, reached); break;
    case Hand::DropElsewhere: QCOMPARE(target->drops > 0, reached); break;
    case Hand::ClickOnAWindowOfTheWork: QCOMPARE(freshClicks > 0, reached); break;
    case Hand::CancelButton:
    case Hand::Escape:
    case Hand::CloseOfProgress: QCOMPARE(cancelled || !going, reached); break;
    case Hand::ReturnInProgress:
        QCOMPARE(reachedProgress, reached);
        QVERIFY(!cancelled);
        break;
    case Hand::CloseElsewhere: break;
    }
    progress.reset();
    if (hand == Hand::CloseElsewhere) {
        QTRY_VERIFY(!other.isVisible());
        return;
    }
    // Once the work ended, the user's hands reach every window again.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(clicks > 0);
}

// A work that goes on past a close request (it has come too far to stop)
// ends whole, and its report is read before the window closes.
void TestUserPrompt::closeRequestWaitsForTheWorksReport()
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Tesk"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    MessageBoxPrompt boxes;
    const testsupport::InstalledPrompt installed(&boxes);
    testsupport::DialogAnswerer answerer;
    bool shownWithTheWindow = false;
    answerer.handleNext([&other, &shownWithTheWindow](QWidget* w) {
        shownWithTheWindow = other.isVisible();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    {
        std::unique_ptr<UserPrompt::Progress> progress =
            UserPrompt::current()->beginProgress(QStringLiteral("Import"), QStringLiteral("Die Vereine werden gespeichert."));
        bool asked = false;
        QTimer::singleShot(0, &other, [&other, &asked] {
            other.close();
            asked = true;
        });
        // Its steps go on to the end, whatever they answer.
        QTRY_VERIFY((progress->step(1, 100), asked));
        progress->step(99, 100);
        QVERIFY(other.isVisible());
    }
    UserPrompt::current()->inform(UserPrompt::Information, QStringLiteral("Import"),
                                  QStringLiteral("2 neue Vereine übernommen"));
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(shownWithTheWindow);
    QTRY_VERIFY(!other.isVisible());
}

void TestUserPrompt::closeDuringAnInnerWorkStopsTheOuterToo_data()
{
    QTest::addColumn<bool>("duringTheInner");
    QTest::newRow("closed during the inner work") << true;
    QTest::newRow("closed once the inner work has ended") << false;
}

// A work inside a work (a check during an import): a close request during
// the inner one is the Cancel of both; once the inner one has ended, it is
// the Cancel of the outer one, which still runs.
void TestUserPrompt::closeDuringAnInnerWorkStopsTheOuterToo()
{
    QFETCH(bool, duringTheInner);
    QWidget other;
    other.setWindowTitle(QStringLiteral("Vereinsdaten"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    MessageBoxPrompt boxes;
    std::unique_ptr<UserPrompt::Progress> outer =
        boxes.beginProgress(QStringLiteral("Import"), QStringLiteral("Die Vereine werden gespeichert."));
    QVERIFY(outer->step(1, 100));
    bool asked = false;
    const auto closeSoon = [&other, &asked] {
        QTimer::singleShot(0, &other, [&other, &asked] {
            other.close();
            asked = true;
        });
    };
    int done = 0;
    {
        const std::unique_ptr<UserPrompt::Progress> inner =
            boxes.beginProgress(QStringLiteral("Datenbank prüfen"), QStringLiteral("Die Datei wird geprüft."));
        if (duringTheInner) {
            closeSoon();
            QTRY_VERIFY((inner->step(++done % 100, 100), asked));
            QVERIFY(!inner->step(99, 100));
        } else {
            QVERIFY(inner->step(99, 100));
        }
    }
    if (!duringTheInner) {
        closeSoon();
        QTRY_VERIFY((outer->step(++done % 100, 100), asked));
    }
    // The outer work hears of it at its next step.
    QVERIFY(!outer->step(2, 100));
    QVERIFY(other.isVisible());
    outer.reset();
    QTRY_VERIFY(!other.isVisible());
}

void TestUserPrompt::quitKeysDuringAWork_data()
{
    QTest::addColumn<QuitKeysIn>("where");
    QTest::newRow("in the main window") << QuitKeysIn::MainWindow;
    QTest::newRow("in the work's progress") << QuitKeysIn::Progress;
    QTest::newRow("in a question of the work") << QuitKeysIn::Question;
}

// Quit's keys during a work, wherever the keyboard is: the main window's
// close request (whose file menu holds Quit, as the program's frame makes
// it), so the work's Cancel; the main window closes once the work has
// ended. While the work asks, they do nothing, as a close does: the answer
// decides.
void TestUserPrompt::quitKeysDuringAWork()
{
    QFETCH(QuitKeysIn, where);
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Tesk"));
    testsupport::addQuit(&main);
    main.resize(320, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    MessageBoxPrompt boxes;
    boxes.setProgressDelay(0);
    const testsupport::InstalledPrompt installed(&boxes);
    testsupport::DialogAnswerer answerer;
    answerer.handleNext([](QWidget* w) {
        QTest::keySequence(w->windowHandle(), testsupport::quitKeys());
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
    });
    std::unique_ptr<UserPrompt::Progress> progress =
        UserPrompt::current()->beginProgress(QStringLiteral("Import"), QStringLiteral("Die Vereine werden gespeichert."));
    bool pressed = false;
    bool replace = false;
    std::function<void()> press = [&] {
        if (where == QuitKeysIn::Question) {
            // The keys pressed in the question, then its Ja clicked.
            replace = UserPrompt::current()->askYesNo(QStringLiteral("Import"), QStringLiteral("Verein ersetzen?"),
                                                      UserPrompt::Answer::No);
            pressed = true;
            return;
        }
        QWidget* at = where == QuitKeysIn::Progress ? static_cast<QWidget*>(shownProgress()) : &main;
        if (!at) {
            QTimer::singleShot(10, press);
            return;
        }
        // As the window system hands the keys to the window.
        QTest::keySequence(at->windowHandle(), testsupport::quitKeys());
        pressed = true;
    };
    QTimer::singleShot(0, press);
    bool going = true;
    int done = 0;
    QTRY_VERIFY(((going = progress->step(++done % 100, 1000) && going), pressed || !going));
    going = progress->step(100, 1000) && going;
    QCOMPARE(going, where == QuitKeysIn::Question);
    QVERIFY(main.isVisible());
    progress.reset();
    if (where == QuitKeysIn::Question) {
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(replace);
        // Nothing was asked to close: the program goes on.
        QVERIFY(main.isVisible());
        return;
    }
    QTRY_VERIFY(!main.isVisible());
}

void TestUserPrompt::subWindowCloseButtonDuringAWork_data()
{
    QTest::addColumn<OnSubWindow>("hand");
    QTest::newRow("its close button clicked") << OnSubWindow::CloseButtonClicked;
    QTest::newRow("the pointer come to rest on its close button") << OnSubWindow::PointerRestsOnCloseButton;
    QTest::newRow("its title clicked") << OnSubWindow::TitleClicked;
    QTest::newRow("its contents clicked") << OnSubWindow::ContentsClicked;
}

// A sub-window of a window's document area draws its own title bar: a
// click on its close button during a work is a close request, the work's
// Cancel, as the window manager's close is, and the sub-window closes once
// the work has ended. Where the pointer came to rest during the work, the
// first click after it acts. A click elsewhere on the sub-window, its title
// or its contents, is dropped as on any other window: it neither stops the
// work nor closes the sub-window.
void TestUserPrompt::subWindowCloseButtonDuringAWork()
{
    QFETCH(OnSubWindow, hand);
    QWidget main;
    main.setWindowTitle(QStringLiteral("Tesk"));
    auto* area = new QMdiArea(&main);
    area->setGeometry(0, 0, 480, 320);
    main.resize(480, 320);
    auto* content = new QWidget;
    content->setWindowTitle(QStringLiteral("Vereinsdaten bearbeiten"));
    auto* save = new QPushButton(QStringLiteral("Speichern"), content);
    save->move(20, 20);
    int saved = 0;
    connect(save, &QPushButton::clicked, [&saved] { ++saved; });
    const QPointer<QMdiSubWindow> sub = area->addSubWindow(content, Qt::Dialog);
    sub->setGeometry(20, 20, 260, 180);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWindow* window = main.windowHandle();
    const QPoint closeButton = testsupport::closeButtonOf(*sub);
    const QPoint title = testsupport::titleBarPartOf(*sub, QStyle::SC_TitleBarLabel);
    const QPoint contents = save->mapTo(&main, save->rect().center());
    // The pointer starts away from the sub-window.
    QTest::mouseMove(window, QPoint(460, 300));

    MessageBoxPrompt boxes;
    std::unique_ptr<UserPrompt::Progress> progress =
        boxes.beginProgress(QStringLiteral("Löschen"), QStringLiteral("Die Mannschaften werden gelöscht."));
    bool acted = false;
    QTimer::singleShot(0, &main, [&] {
        switch (hand) {
        case OnSubWindow::CloseButtonClicked:
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, closeButton);
            break;
        case OnSubWindow::PointerRestsOnCloseButton:
            QTest::mouseMove(window, closeButton);
            break;
        case OnSubWindow::TitleClicked:
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, title);
            break;
        case OnSubWindow::ContentsClicked:
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, contents);
            break;
        }
        acted = true;
    });
    bool going = true;
    int done = 0;
    QTRY_VERIFY(((going = progress->step(++done % 100, 1000) && going), acted));
    going = progress->step(100, 1000) && going;
    QCOMPARE(!going, hand == OnSubWindow::CloseButtonClicked);
    QVERIFY(sub && sub->isVisible());
    QCOMPARE(saved, 0);
    progress.reset();
    switch (hand) {
    case OnSubWindow::CloseButtonClicked:
        break;
    case OnSubWindow::PointerRestsOnCloseButton:
        // Where the pointer rests: no move comes before the press.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, closeButton);
        break;
    case OnSubWindow::TitleClicked:
    case OnSubWindow::ContentsClicked:
        // The hands reach the sub-window again, and it stays.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, contents);
        QTRY_COMPARE(saved, 1);
        QVERIFY(sub && sub->isVisible());
        return;
    }
    QTRY_VERIFY(!sub || !sub->isVisible());
}

// Logging out of the desktop closes every window, the open question
// first: while a work asks, that is the question's Cancel (as its close
// is), then the work's Cancel; the windows close once the work has ended.
void TestUserPrompt::logOutWhileTheWorkAsks()
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("Tesk"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    MessageBoxPrompt boxes;
    const testsupport::InstalledPrompt installed(&boxes);
    testsupport::DialogAnswerer answerer;
    bool questionStayed = false;
    answerer.handleNext([&questionStayed](QWidget* w) {
        // As the toolkit's fallback session management does.
        QApplication::closeAllWindows();
        if (w->isVisible()) {
            questionStayed = true;
            qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
        }
    });
    std::unique_ptr<UserPrompt::Progress> progress =
        UserPrompt::current()->beginProgress(QStringLiteral("Import"), QStringLiteral("Die Vereine werden gespeichert."));
    QVERIFY(progress->step(1, 100));
    const bool replace = UserPrompt::current()->askYesNo(QStringLiteral("Import"), QStringLiteral("Verein ersetzen?"),
                                                         UserPrompt::Answer::Yes);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(!questionStayed);
    QVERIFY(!replace);
    QVERIFY(!progress->step(2, 100));
    QVERIFY(other.isVisible());
    progress.reset();
    QTRY_VERIFY(!other.isVisible());
}

int main(int argc, char** argv)
{
    return testsupport::runTest<TestUserPrompt>(argc, argv);
}

#include "test_userprompt.moc"
