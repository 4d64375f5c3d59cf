#pragma once
// A database file the program's own record no longer matches: its time of
// change set an hour back, as when another program wrote it after the
// program closed it. The next open checks it in full.

#include <QDateTime>
#include <QFile>
#include <QString>

namespace testsupport {

inline bool markChangedElsewhere(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

} // namespace testsupport
