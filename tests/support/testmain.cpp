/*
 * Sets up each test process and splits a test's work among parallel parts. TestHome moves HOME,
 * TMPDIR and the XDG folders into a fresh temporary folder and makes it current. partArguments
 * reads TESK_TEST_PART and appends this part's test functions to the arguments, storing the share
 * in g_share. rowInThisPart later consults that share, so a data row is split only after
 * partArguments has run.
 */
#include "testmain.h"
#include "testpaths.h"

#include "pictures/picturedecoder.h"

#include <QDir>
#include <QMetaMethod>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

namespace {
QString g_home;

// This part's share of the test's functions, once partArguments found it.
PartShare g_share;
}

TestHome::TestHome()
{
    // TESK_TEST_ROOT chooses where run folders go; without it the system's temporary folder is
    // used.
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
    // The XDG runtime folder is expected to be open to its owner only.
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
    // An offscreen platform lets the tests run without a display unless the caller chose a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Relative paths, such as the database a test opens in its current folder, then land inside
    // the run folder.
    QDir::setCurrent(home);
    // The tests run beside the program folder, not in it: pictures are
    // decoded by the decoding program of this build.
    PictureDecoder::instance().setProgram(programDir() + QLatin1Char('/')
                                          + QLatin1String(PictureDecoder::programName));
}

TestHome::~TestHome()
{
    // The current folder is left before m_dir, destroyed after this body, removes the run folder.
    QDir::setCurrent(QDir::rootPath());
}

QString homePath()
{
    return g_home;
}

std::vector<QByteArray> partArguments(const QMetaObject& test, int argc, char** argv)
{
    std::vector<QByteArray> arguments(argv, argv + argc);
    // The value has the form "mine/parts", for example "2/3" for the second of three parts.
    const QList<QByteArray> part = qgetenv("TESK_TEST_PART").split('/');
    bool partOk = false;
    bool countOk = false;
    const int mine = part.value(0).toInt(&partOk);
    const int parts = part.value(1).toInt(&countOk);
    // Splitting happens only when the test got no arguments of its own and the value is well
    // formed with at least two parts.
    if (argc != 1 || part.size() != 2 || !partOk || !countOk || parts < 2 || mine < 1 || mine > parts)
        return arguments;
    // The test functions as the test library finds them: private slots
    // without arguments, neither a data function nor one run around them.
    static const QByteArrayList around{"initTestCase", "initTestCase_data", "cleanupTestCase", "init", "cleanup"};
    QByteArrayList functions;
    for (int i = test.methodOffset(); i < test.methodCount(); ++i) {
        const QMetaMethod method = test.method(i);
        const QByteArray name = method.name();
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || name.endsWith("_data") || around.contains(name))
            continue;
        functions << name;
    }
    g_share = partShare(mine, parts, functions);
    for (const QByteArray& function : g_share.functions)
        arguments.push_back(function);
    // Only the program name left would make the test library run every function, so the list is
    // emptied instead.
    if (arguments.size() == 1) {
        std::printf("%s: no test function in part %d of %d\n", test.className(), mine, parts);
        arguments.clear();
    }
    return arguments;
}

PartShare partShare(int mine, int parts, const QByteArrayList& functions)
{
    PartShare share;
    const int count = functions.size();
    if (count == 0 || parts < 1 || mine < 1 || mine > parts)
        return share;
    // Two functions and five parts: part 3 gets function 0 as slice 1 of 3, because function 0
    // goes to parts 1, 3 and 5.
    if (parts > count) {
        const int function = (mine - 1) % count;
        share.functions << functions.at(function);
        share.slice = (mine - 1) / count;
        share.slices = (parts - 1 - function) / count + 1;
        return share;
    }
    // Round robin: five functions in two parts give part 1 the functions 0, 2 and 4, and part 2
    // the functions 1 and 3.
    for (int index = mine - 1; index < count; index += parts)
        share.functions << functions.at(index);
    return share;
}

bool rowInThisPart(int row)
{
    // Every row runs unless this part holds a slice of the function now running.
    if (g_share.slices < 2 || g_share.functions.value(0) != QTest::currentTestFunction())
        return true;
    return g_share.takesRow(row);
}

} // namespace testsupport
