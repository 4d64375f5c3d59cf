// Start-up time of the program: from the creation of the application
// object to the main window shown on screen, as a user sees it. The first
// window is the cold start; later ones show the cost of the window alone.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "app/teskapplication.h"
#include "db/gemoprops.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Only warnings and worse, and not the browser's note on the page the help
// viewer loads on purpose to make it reread its page ("dummy").
void startupLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QTextBrowser: No document for"))
        && message.endsWith(QLatin1String("dummy")))
        return;
    testsupport::quietHandler(type, context, message);
}

// A window never exposed is a failure of the run, not a slow figure.
bool exposed = true;

double showWindow()
{
    QElapsedTimer timer;
    timer.start();
    auto* window = new TeskApplication;
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::printf("window not exposed\n");
        exposed = false;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    delete window;
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::TestHome home;
    // The window logs each step of its start; only the figures are wanted.
    qInstallMessageHandler(startupLog);
    QElapsedTimer total;
    total.start();
    QApplication app(argc, argv);
    const double appMs = total.nsecsElapsed() / 1e6;

    // The program folder (language folders, help page) is the build tree;
    // a language is stored, as after the first start.
    QDir::setCurrent(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));

    const double coldMs = showWindow();
    const double startMs = appMs + coldMs;
    std::vector<double> warm;
    for (int i = 0; i < 5; ++i)
        warm.push_back(showWindow());
    std::sort(warm.begin(), warm.end());

    std::printf("application object:            %8.1f ms\n", appMs);
    std::printf("first main window shown:       %8.1f ms\n", coldMs);
    std::printf("start to window shown:         %8.1f ms (goal: well under 1000 ms)\n", startMs);
    std::printf("later main window, median of 5: %7.1f ms\n", warm[warm.size() / 2]);
    bench::recordFree(QStringLiteral("start-up: application object"), appMs);
    bench::recordFree(QStringLiteral("start-up: first main window shown"), coldMs);
    // A slow start is a missed goal in the table, not a failed run.
    bench::recordUnder(QStringLiteral("start-up: start to window shown"), startMs, 1000.0);
    bench::recordFree(QStringLiteral("start-up: later main window, median of 5"), warm[warm.size() / 2]);
    return exposed ? 0 : 1;
}
