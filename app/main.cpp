#include "app/applicationwindow.h"
#include "app/debuglog.h"
#include "app/runend.h"
#include "app/singleinstance.h"
#include "app/startenvironment.h"
#include "app/teskapplication.h"
#include "db/ui/messageboxprompt.h"
#include "online/httpupdatechecker.h"
#include "pictures/picturedecoder.h"
#include "widgets/saferichtextfilter.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv)
{
    prepareStartEnvironment();
    QApplication app(argc, argv);
    SingleInstance guard(QStringLiteral("Tesk"));
    // The program folder and the settings store, for the guard's question
    // in the user's language as for everything after it.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ApplicationWindow::nameProgram(QStringLiteral("Tesk"));
    if (!guard.mayStart())
        return 1;

    QObject::connect(&app, SIGNAL(lastWindowClosed()), &app, SLOT(quit()));
    installDebugLog();
    // The guard spoke before the log existed; its trouble belongs in the log.
    if (!guard.unguardedReason().isEmpty())
        qWarning().noquote() << "SingleInstance: running without the guard:"
                             << guard.unguardedReason();

    // Data and storage code asks the user through the prompt; here that
    // means message boxes, from the opening of the database on.
    MessageBoxPrompt prompt;
    UserPrompt::install(&prompt);
    // No label or tool tip lays out markup that would load a file; the
    // windows' tooltip eater, installed later, still sees tool tips first.
    SafeRichTextFilter richTextFilter;
    app.installEventFilter(&richTextFilter);
    auto* window = new TeskApplication;
    window->show();
    // The decoding program starts while the window is first painted, so a
    // road's first picture does not wait for it.
    QTimer::singleShot(0, [] { PictureDecoder::instance().startInBackground(); });
    QTimer::singleShot(1000, window->updateChecker(), &HttpUpdateChecker::check);
    const int result = app.exec();
    if (result != 0)
        qDebug("terminated by a signal\n");
    endRun(window);
    return 0;
}
