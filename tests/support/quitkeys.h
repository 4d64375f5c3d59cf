#pragma once
// Quit as the program's frame gives it to its main window, and its keys
// pressed as the user presses them: the tests of a close of the program
// during a work, by a close request or by Quit's keys.

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaType>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// Quit's keys as the desktops' key scheme gives them (the offscreen
// platform's scheme gives none).
inline QKeySequence quitKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// Quit as the program's frame gives it to its main window: an entry of the
// file menu in the Quit role, with Quit's keys, that closes every window.
inline QAction* addQuit(QWidget* main)
{
    auto* mainWindow = qobject_cast<QMainWindow*>(main);
    QMenuBar* bar = mainWindow ? mainWindow->menuBar() : new QMenuBar(main);
    QAction* quit = bar->addMenu(QStringLiteral("Datei"))->addAction(QStringLiteral("Beenden"));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(quitKeys());
    QObject::connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
    return quit;
}

// Quit's keys pressed where the keyboard is (the window shown last, the
// work's own while it shows), as the window system hands them on; into
// fallback while no shown window has the keyboard.
inline void pressQuitKeys(QWidget* fallback)
{
    QWindow* at = QGuiApplication::focusWindow();
    if ((!at || !at->isVisible()) && fallback)
        at = fallback->windowHandle();
    if (at)
        QTest::keySequence(at, quitKeys());
}

// How the user closes the program's main window during a work.
enum class CloseHand { CloseRequest, QuitKeys };

// window (holding Quit for QuitKeys) closed by hand.
inline void closeBy(QWidget* window, CloseHand hand)
{
    if (hand == CloseHand::QuitKeys)
        pressQuitKeys(window);
    else
        window->close();
}

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::CloseHand)
