// A stand-in for the program in the single-instance test: it runs the guard
// exactly as the program does. The guard's name comes from TESK_PEER_NAME so
// the command-line arguments stay the ones to forward.
//
// First instance: prints "ready" and then every received list, one per line
// as "got: a|b"; it quits after TESK_PEER_REQUESTS lists (when set) or after
// TESK_PEER_LIFETIME ms (default 10000), whichever comes first.
// Later instance: exits with 1 when the guard refuses the start, else 0.

#include "app/singleinstance.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString name = QString::fromLocal8Bit(qgetenv("TESK_PEER_NAME"));
    SingleInstance guard(name);
    if (!guard.isFirstInstance())
        return guard.mayStart() ? 0 : 1;

    const int requests = qEnvironmentVariableIntValue("TESK_PEER_REQUESTS");
    int received = 0;
    QObject::connect(&guard, &SingleInstance::gotRequest, [&](const QStringList& list) {
        std::printf("got: %s\n", list.join(QLatin1Char('|')).toUtf8().constData());
        std::fflush(stdout);
        if (++received == requests)
            QCoreApplication::quit();
    });
    bool ok = false;
    int lifetime = qEnvironmentVariableIntValue("TESK_PEER_LIFETIME", &ok);
    if (!ok)
        lifetime = 10000;
    QTimer::singleShot(lifetime, &app, &QCoreApplication::quit);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
