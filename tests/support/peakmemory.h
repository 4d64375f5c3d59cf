#pragma once
// The process's peak resident memory (VmHWM), and its growth since a reset
// (Linux 4.0 and later: "5" written to clear_refs resets the peak).

#include <QFile>
#include <QtGlobal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    //
    // Memory freed before the reset would otherwise be used again without
    // showing in the peak, so that the same work measured less after other
    // work than in a fresh process: the allocator first gives back what it
    // holds free, and its threshold for mapping a block on its own stays
    // fixed from then on (it would move with the blocks freed before). The
    // growth is then what the work holds, whatever ran before it (within a
    // tenth, by how the allocator's free pieces lie).
    bool reset()
    {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
        ::mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
        ::malloc_trim(0);
#endif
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
    // The highest the allocator's own threshold goes: blocks below it are
    // used again within the work, without a fresh mapping each (the lowest,
    // 128 KB, measures the same and costs a third more time).
    static constexpr int largeBlockBytes = 32 * 1024 * 1024;

    bool m_resettable = false;
    qint64 m_atReset = 0;
};

} // namespace testsupport
