#include "testmain.h"
#include "testpaths.h"

#include "pictures/picturedecoder.h"

#include <QDir>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

namespace {
QString g_home;
}

TestHome::TestHome()
{
    QString root = QString::fromLocal8Bit(qgetenv("TESK_TEST_ROOT"));
    if (root.isEmpty())
        root = QDir::tempPath();
    QDir().mkpath(root);
    m_dir.reset(new QTemporaryDir(root + QStringLiteral("/run-XXXXXX")));
    const QString home = m_dir->path();
    g_home = home;
    const QString tmp = home + QStringLiteral("/tmp");
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(tmp);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("TMPDIR", tmp.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // The tests' servers are on this machine: a proxy of the user's
    // environment would not reach them. Tests of proxies set their own.
    for (const char* proxy : { "http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY" })
        qunsetenv(proxy);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QDir::setCurrent(home);
    // The tests run beside the program folder, not in it: pictures are
    // decoded by the decoding program of this build.
    PictureDecoder::instance().setProgram(programDir() + QLatin1Char('/')
                                          + QLatin1String(PictureDecoder::programName));
}

TestHome::~TestHome()
{
    QDir::setCurrent(QDir::rootPath());
}

QString homePath()
{
    return g_home;
}

} // namespace testsupport
