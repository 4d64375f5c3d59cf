/*
 * Finds a folder for local sockets that only this user can write. check judges a path with lstat.
 * ensure creates a missing folder with mode 0700 and then leaves the verdict to check.
 * socketFolder tries the candidates in order, skips any whose socket path would be too long, and
 * returns the first that is judged Private. It also collects the reason each earlier candidate was
 * passed over.
 */
#include "app/runtimedir.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace runtimedir {

namespace {

// While listening with restricted access the toolkit binds
// "<folder>/.XXXXXX/s" first and then renames it to the real name.
constexpr int toolkitTemporaryNameBytes = 16;

// Example: uid 1000 under /tmp gives /tmp/tesk-1000, so each user gets a separate folder.
QString userFolderIn(const QString& parent)
{
    return parent + QStringLiteral("/tesk-") + QString::number(::getuid());
}

} // namespace

FolderState check(const QString& path)
{
    struct stat st;
    // lstat reports a link as Link instead of judging its target; any failure other than ENOENT
    // counts as Unreachable.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? FolderState::Missing : FolderState::Unreachable;
    if (S_ISLNK(st.st_mode))
        return FolderState::Link;
    if (!S_ISDIR(st.st_mode))
        return FolderState::NotAFolder;
    if (st.st_uid != ::getuid())
        return FolderState::ForeignOwner;
    // The mask keeps the setuid, setgid and sticky bits, so a mode of 01700 is WrongMode, not
    // Private.
    if ((st.st_mode & 07777) != 0700)
        return FolderState::WrongMode;
    return FolderState::Private;
}

FolderState ensure(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // mkdir fails when anything already exists at the path; nothing is then touched, and check
    // alone judges it.
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away; set the mode of the folder just
        // made, through a handle that cannot have been swapped for a link.
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            // The owner check confirms that the opened folder is this user's before its mode is
            // changed.
            if (::fstat(fd, &st) == 0 && st.st_uid == ::getuid())
                ::fchmod(fd, 0700);
            ::close(fd);
        }
    }
    return check(path);
}

QString describe(FolderState state)
{
    switch (state) {
    case FolderState::Private: return QStringLiteral("private");
    case FolderState::Missing: return QStringLiteral("missing");
    case FolderState::Link: return QStringLiteral("a symbolic link");
    case FolderState::NotAFolder: return QStringLiteral("not a folder");
    case FolderState::ForeignOwner: return QStringLiteral("owned by another user");
    case FolderState::WrongMode: return QStringLiteral("mode is not 0700");
    case FolderState::Unreachable: return QStringLiteral("not reachable");
    }
    return QString();
}

bool socketFits(const QString& folder, const QString& name)
{
    // Example: the name "app-1000" has 8 bytes, so the 16-byte temporary name counts instead; the
    // folder /run/user/1000 (14 bytes) gives 14 + 1 + 16 = 31.
    const int nameBytes = std::max(int(QFile::encodeName(name).size()), toolkitTemporaryNameBytes);
    const int pathBytes = int(QFile::encodeName(folder).size()) + 1 + nameBytes;
    return pathBytes < int(sizeof(sockaddr_un::sun_path)); // room for the final zero
}

QString socketFolder(const QString& name, QString* why)
{
    QStringList problems;
    struct Candidate {
        QString path;
        bool create;
    };
    std::vector<Candidate> candidates;
    QString found;
    // An unset, empty or relative value gives no candidate at all.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    // The runtime folder is the system's to make; a missing one is not made up.
    if (runtime.startsWith(QLatin1Char('/')))
        candidates.push_back({QDir::cleanPath(runtime), false});
    const QString inTemp = userFolderIn(QDir::cleanPath(QDir::tempPath()));
    const QString inTmp = userFolderIn(QStringLiteral("/tmp"));
    candidates.push_back({inTemp, true});
    // When the temp path already is /tmp, both names match, and the folder is tried only once.
    if (inTmp != inTemp)
        candidates.push_back({inTmp, true});

    for (const Candidate& candidate : candidates) {
        if (!socketFits(candidate.path, name)) {
            problems << candidate.path + QStringLiteral(": path too long for a socket");
            continue;
        }
        const FolderState state = candidate.create ? ensure(candidate.path) : check(candidate.path);
        if (state == FolderState::Private) {
            found = candidate.path;
            break;
        }
        problems << candidate.path + QStringLiteral(": ") + describe(state);
    }
    // The reasons are filled in even when a folder was found, so the caller can log the candidates
    // skipped before it.
    if (why)
        *why = problems.join(QStringLiteral("; "));
    return found;
}

} // namespace runtimedir
