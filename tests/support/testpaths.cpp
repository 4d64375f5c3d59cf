/*
 * Hands out the source and program folders, which reach the build only as macros compiled into
 * this file, and resolves files below the source root or next to the running test's executable.
 */
#include "testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace testsupport {

QString sourceDir()
{
    return QStringLiteral(TESK_TEST_SOURCE_DIR);
}

QString programDir()
{
    return QStringLiteral(TESK_TEST_PROGRAM_DIR);
}

QString templateDir()
{
    return sourceDir() + QStringLiteral("/data/TESK_Templates");
}

QString sourceFile(const QString& relative)
{
    const QString path = QDir(sourceDir()).filePath(relative);
    // A missing file gives an empty path plus a warning, never a path to nothing.
    if (!QFileInfo::exists(path)) {
        qWarning() << "test data missing:" << path;
        return QString();
    }
    return path;
}

QString siblingProgram(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace testsupport
