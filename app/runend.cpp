/*
 * Only the order matters here: the window goes first, and the debug log is taken down last so the
 * earlier steps can still write to it.
 */
#include "app/runend.h"

#include "app/debuglog.h"
#include "db/userprompt.h"
#include "online/httpupdatechecker.h"
#include "pictures/picturedecoder.h"

#include <QWidget>

void endRun(QWidget* window)
{
    delete window;
    PictureDecoder::instance().stopPrograms();
    HttpUpdateChecker::checkInstallUpdate();
    UserPrompt::install(nullptr);
    uninstallDebugLog();
}
