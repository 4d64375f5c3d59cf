#pragma once
// This process's children (the decoding programs) by their ids, as the
// system lists them for each thread that started one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

namespace bench {

inline QList<QByteArray> childProcessIds()
{
    QList<QByteArray> ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& id : children.readAll().simplified().split(' '))
            if (!id.isEmpty())
                ids << id;
    }
    return ids;
}

} // namespace bench
