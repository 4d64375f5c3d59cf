#pragma once
// The process's peak resident memory (VmHWM), and its growth since a reset
// (Linux 4.0 and later: "5" written to clear_refs resets the peak).

#include <QFile>
#include <QtGlobal>

namespace testsupport {

class PeakMemory
{
public:
    // In kilobytes; -1 where the system does not say.
    static qint64 peakKb()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }
    // False where the peak cannot be reset.
    bool reset()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_resettable = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        m_atReset = peakKb();
        return m_resettable;
    }
    bool resettable() const { return m_resettable; }
    // How much the peak grew since reset(), in kilobytes; -1 where the
    // peak cannot be reset.
    qint64 growthKb() const { return m_resettable ? peakKb() - m_atReset : -1; }

private:
    bool m_resettable = false;
    qint64 m_atReset = 0;
};

} // namespace testsupport
