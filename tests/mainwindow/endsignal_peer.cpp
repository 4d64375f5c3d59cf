// A stand-in for the program in the end-signal quit test: the main window as
// the program runs it, a sound file that cannot be played, then Quit. The
// test only watches whether this process ends.
//
//   endsignal_peer stored <file>   the file is the stored end signal; the
//                                  chooser is cancelled (the stored sound
//                                  is offered again)
//   endsignal_peer chosen <file>   the chooser returns the file
//
// It prints "stored: <end signal>" and "quitting" before it triggers the
// window's Quit entry (Ctrl+Q), and returns 0 once the event loop has
// ended. Dialogs are answered here: the file dialog as the mode says,
// message boxes with their default button (each printed as "box: <text>").

#include "dialoganswerer.h"
#include "menuids.h"

#include "app/teskapplication.h"
#include "db/endsignals.h"
#include "db/ui/messageboxprompt.h"
#include "widgets/menutext.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

void endSignalPeerPrint(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Answers the modal dialog that is open now, if any; polled from a timer.
void endSignalPeerAnswer(bool choose, const QString& file)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        if (choose)
            testsupport::DialogAnswerer::chooseFile(dialog, file);
        else
            dialog->reject();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        endSignalPeerPrint(QStringLiteral("box: ") + box->text());
        QAbstractButton* button = box->defaultButton();
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
    } else if (auto* other = qobject_cast<QDialog*>(modal)) {
        other->reject();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3
        || (arguments.at(1) != QLatin1String("stored") && arguments.at(1) != QLatin1String("chosen")))
        return 2;
    const bool choose = arguments.at(1) == QLatin1String("chosen");
    const QString file = arguments.at(2);

    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    MessageBoxPrompt prompt;
    UserPrompt::install(&prompt);

    auto owned = std::make_unique<TeskApplication>();
    TeskApplication* window = owned.get();
    window->show();
    if (!choose)
        setEndSignalFile(file);

    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [choose, file] { endSignalPeerAnswer(choose, file); });
    answerer.start(50);

    // After the window's own start-up steps (due 500 ms after its
    // construction, among them the help page of a new database): a user
    // quits a window that has settled.
    QTimer::singleShot(1000, window, [window] {
        // The entries by their ids, as the menus number them.
        QAction* endSignal = testsupport::actionWithId(window->endSignalMenu(), 0);
        QAction* quit = testsupport::actionWithId(window->fileMenu(), MenuText::QuitId);
        if (!endSignal || !quit) {
            endSignalPeerPrint(QStringLiteral("no end-signal or quit entry"));
            QCoreApplication::exit(3);
            return;
        }
        endSignal->trigger();
        endSignalPeerPrint(QStringLiteral("stored: ") + endSignalFile());
        endSignalPeerPrint(QStringLiteral("quitting"));
        quit->trigger();
    });

    const int result = app.exec();
    answerer.stop();
    owned.reset();
    UserPrompt::install(nullptr);
    return result;
}
