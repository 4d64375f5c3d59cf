#include "app/startenvironment.h"

#include <QtGlobal>

#include <csignal>

void prepareStartEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // A write past a file-size limit (a user's ulimit -f) fails as a write
    // error the user is told of, the older file kept; the system's signal
    // would end the program with its unsaved work instead.
    std::signal(SIGXFSZ, SIG_IGN);
}
