#pragma once
// Copies the files of a program-folder language folder (translations, help
// page, flag) into the test's working folder, replacing what is there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace testsupport {

inline bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Files);
    for (const QFileInfo& entry : entries) {
        QFile::remove(to + QLatin1Char('/') + entry.fileName());
        if (!QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName()))
            return false;
    }
    return true;
}

} // namespace testsupport
