#pragma once
// A file system of its own, of bytes, at folder: a tmpfs mounted in a
// mount namespace of the test's thread (gone with the process), where the
// machine allows it (a privileged user); a disk that really fills up.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk
{
public:
    SmallDisk(const QString& folder, qint64 bytes)
        : m_folder(QFile::encodeName(folder))
    {
        if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("tesk-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    qint64 freeBytes() const
    {
        struct statvfs space {};
        return ::statvfs(m_folder.constData(), &space) == 0 ? qint64(space.f_bavail) * qint64(space.f_frsize) : -1;
    }
    // Fills the disk with a file of its own up to free bytes left; false
    // when it could not.
    bool leave(qint64 free) const
    {
        QFile filler(QFile::decodeName(m_folder) + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        const qint64 filled = QFileInfo(filler).size();
        if (filled < free || !filler.resize(filled - free))
            return false;
        return freeBytes() == free;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

} // namespace testsupport
