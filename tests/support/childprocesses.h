#pragma once
// The test's own child processes as the system lists them (/proc): the
// decoding programs it started, found by their program's name, and whether
// one still runs. Read from outside, so a test sees what the programs are,
// not what they say of themselves.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QVector>

#include <unistd.h>

namespace testsupport {

// The state letter and the parent of a process (its stat line), false when
// it is not there.
inline bool processState(qint64 pid, char& state, qint64& parent)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    // The program's name in parentheses may hold anything: the fields
    // after its last parenthesis.
    const int close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (close < 0 || fields.size() < 2 || fields.at(0).isEmpty())
        return false;
    state = fields.at(0).at(0);
    parent = fields.at(1).toLongLong();
    return true;
}

// Whether the process still runs (an ended one not yet waited for is not).
inline bool processRuns(qint64 pid)
{
    char state = 0;
    qint64 parent = 0;
    return processState(pid, state, parent) && state != 'Z' && state != 'X';
}

// This process's running children started as the program named name (the
// file name they were started under).
inline QVector<qint64> childProcesses(const QByteArray& name)
{
    QVector<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        char state = 0;
        qint64 parent = 0;
        if (!number || !processState(pid, state, parent) || parent != ::getpid() || state == 'Z' || state == 'X')
            continue;
        QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!arguments.open(QIODevice::ReadOnly))
            continue;
        const QByteArray first = arguments.readAll().split('\0').value(0);
        if (first.mid(first.lastIndexOf('/') + 1) == name)
            found.append(pid);
    }
    return found;
}

// The line of /proc/<pid>/status (or of one of its threads) that begins
// with key, without the key; empty when there is none.
inline QByteArray statusField(const QString& statusPath, const QByteArray& key)
{
    QFile file(statusPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    return QByteArray();
}

} // namespace testsupport
