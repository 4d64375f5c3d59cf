// Start-up time of the program: from the creation of the application
// object to the main window shown on screen, as a user sees it. The first
// window is the cold start; later ones show the cost of the window alone.
// Against it, a bare Qt main window (menu, status bar, a 1000 x 8 table)
// started the same way: each start runs in a process of its own, the two
// take turns, and the median of each counts. Goal: within 1.2 times.

#include "benchsupport.h"
#include "quietlog.h"
#include "testmain.h"

#include "app/teskapplication.h"
#include "db/gemoprops.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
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

// The plain window of the comparison: what any Qt program shows at least.
double showBareWindow()
{
    QElapsedTimer timer;
    timer.start();
    auto* window = new QMainWindow;
    for (const char* title : {"Datei", "Bearbeiten", "Ansicht", "Hilfe"}) {
        QMenu* menu = window->menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 1; i <= 6; ++i)
            menu->addAction(QStringLiteral("Eintrag %1").arg(i));
    }
    window->statusBar()->showMessage(QStringLiteral("Bereit"));
    auto* table = new QTableWidget(1000, 8, window);
    for (int row = 0; row < 1000; ++row)
        for (int column = 0; column < 8; ++column)
            table->setItem(row, column, new QTableWidgetItem(QStringLiteral("%1/%2").arg(row).arg(column)));
    window->setCentralWidget(table);
    window->resize(1024, 768);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        std::printf("window not exposed\n");
        exposed = false;
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    delete window;
    return ms;
}

const char* const bareArgument = "--bare-window";
const char* const programArgument = "--program-window";

// The program folder (language folders, help page) is the build tree; a
// language is stored, as after the first start.
void prepareProgramFolder()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
}

// One start in this process, printed for the parent: application object
// and first window shown, of the program or of the bare window.
int startOnce(int argc, char** argv, bool bare)
{
    testsupport::TestHome home;
    qInstallMessageHandler(startupLog);
    QElapsedTimer total;
    total.start();
    QApplication app(argc, argv);
    const double appMs = total.nsecsElapsed() / 1e6;
    prepareProgramFolder();
    const double windowMs = bare ? showBareWindow() : showWindow();
    std::printf("start %.3f\n", appMs + windowMs);
    return exposed ? 0 : 1;
}

// The time one start in a process of its own reported, or a negative value.
double startInProcess(const char* argument)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(argument)});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith("start "))
            return line.mid(6).toDouble();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], bareArgument) == 0 || qstrcmp(argv[i], programArgument) == 0)
            return startOnce(argc, argv, qstrcmp(argv[i], bareArgument) == 0);
    }

    testsupport::TestHome home;
    // The window logs each step of its start; only the figures are wanted.
    qInstallMessageHandler(startupLog);
    QElapsedTimer total;
    total.start();
    QApplication app(argc, argv);
    const double appMs = total.nsecsElapsed() / 1e6;
    prepareProgramFolder();

    const double coldMs = showWindow();
    const double startMs = appMs + coldMs;
    std::vector<double> warm;
    for (int i = 0; i < 5; ++i)
        warm.push_back(showWindow());
    std::sort(warm.begin(), warm.end());

    // Program and bare window, each started in a process of its own, in
    // turns; a start that failed fails the run.
    constexpr int starts = 5;
    std::vector<double> programStarts;
    std::vector<double> bareStarts;
    bool started = true;
    for (int i = 0; i < starts; ++i) {
        const double program = startInProcess(programArgument);
        const double bare = startInProcess(bareArgument);
        started = started && program > 0 && bare > 0;
        programStarts.push_back(program);
        bareStarts.push_back(bare);
    }
    const double programMedian = bench::percentile(programStarts, 0.5);
    const double bareMedian = bench::percentile(bareStarts, 0.5);
    const double ratio = programMedian / bareMedian;

    std::printf("application object:            %8.1f ms\n", appMs);
    std::printf("first main window shown:       %8.1f ms\n", coldMs);
    std::printf("start to window shown:         %8.1f ms (goal: well under 1000 ms)\n", startMs);
    std::printf("later main window, median of 5: %7.1f ms\n", warm[warm.size() / 2]);
    std::printf("own process, median of %d:      %7.1f ms; bare Qt main window: %.1f ms; %.2f times (goal < 1.2)%s\n",
                starts, programMedian, bareMedian, ratio, ratio < 1.2 ? "" : "  OVER GOAL");
    bench::recordFree(QStringLiteral("start-up: application object"), appMs);
    bench::recordFree(QStringLiteral("start-up: first main window shown"), coldMs);
    // A slow start is a missed goal in the table, not a failed run.
    bench::recordUnder(QStringLiteral("start-up: start to window shown"), startMs, 1000.0);
    bench::recordFree(QStringLiteral("start-up: later main window, median of 5"), warm[warm.size() / 2]);
    bench::recordFree(QStringLiteral("start-up: own process, median of %1").arg(starts), programMedian);
    bench::recordFree(QStringLiteral("start-up: bare Qt main window, own process, median of %1").arg(starts),
                      bareMedian);
    bench::recordUnder(QStringLiteral("start-up: program against bare Qt main window"), ratio, 1.2, "times", 2);
    if (!started)
        std::fprintf(stderr, "start-up: a start in its own process failed\n");
    return exposed && started ? 0 : 1;
}
