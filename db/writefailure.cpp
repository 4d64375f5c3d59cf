#include "db/writefailure.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace writefailure {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The system's answer whether the program may write into path (0), or
// why not (errno).
int accessFailure(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? 0 : errno;
}

// Whether the file system holding folder has no block left for the user.
bool noSpaceLeft(const QString& folder)
{
    struct statvfs space {};
    return ::statvfs(QFile::encodeName(folder).constData(), &space) == 0 && space.f_bavail == 0;
}

} // namespace writefailure

QString WriteFailure::text(const QString& path, QFileDevice::FileError error, int errorNumber)
{
    const QString file = writefailure::shown(path);
    const QFileInfo target(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString folder = target.absolutePath();
    const QString full = tr("Die Datei „%1“ konnte nicht geschrieben werden: auf dem Datenträger ist kein Platz mehr "
                            "frei.")
                             .arg(file);
    const QString readOnlyDisk
        = tr("Die Datei „%1“ konnte nicht geschrieben werden: der Datenträger ist schreibgeschützt.").arg(file);

    // What the failure itself tells. The toolkit says a full disk as a
    // shortage of resources where a write took nothing at all (and too
    // many open files the same way).
    if (errorNumber == ENOSPC || errorNumber == EDQUOT
        || (error == QFileDevice::ResourceError && errorNumber != EMFILE && errorNumber != ENFILE))
        return full;
    // A limit on the size of a file (the user's, or the file system's)
    // takes part of a block and refuses the rest, as a full disk does.
    if (errorNumber == EFBIG)
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: sie wäre größer, als das System einer Datei "
                  "erlaubt (eine Grenze der Dateigröße).")
            .arg(file);
    if (errorNumber == EROFS)
        return readOnlyDisk;
    if (errorNumber == EIO)
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: der Datenträger meldet einen Fehler beim "
                  "Schreiben.")
            .arg(file);
    if (errorNumber == ENAMETOOLONG)
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: ihr Name ist zu lang.").arg(file);

    // The place of the file as it is now.
    if (target.isDir())
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: an ihrer Stelle steht ein Ordner.").arg(file);
    QFileInfo above(folder);
    while (!above.exists() && !above.isRoot() && above.absoluteFilePath() != above.absolutePath())
        above = QFileInfo(above.absolutePath());
    if (above.exists() && !above.isDir())
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: „%2“ ist kein Ordner, sondern eine Datei.")
            .arg(file, writefailure::shown(above.absoluteFilePath()));
    if (!QFileInfo(folder).isDir())
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.")
            .arg(file, writefailure::shown(folder));
    const int intoFolder = writefailure::accessFailure(folder);
    if (intoFolder == EROFS)
        return readOnlyDisk;
    if (intoFolder != 0)
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: in den Ordner „%2“ darf das Programm nicht "
                  "schreiben.")
            .arg(file, writefailure::shown(folder));
    if (target.exists() && writefailure::accessFailure(target.absoluteFilePath()) != 0)
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: die vorhandene Datei dieses Namens ist "
                  "schreibgeschützt.")
            .arg(file);
    if (errorNumber == EACCES || errorNumber == EPERM)
        return tr("Die Datei „%1“ konnte nicht geschrieben werden: das Programm darf sie dort nicht schreiben.")
            .arg(file);
    // Asked last: a disk without a free block refuses whatever the
    // failure was said to be.
    if (writefailure::noSpaceLeft(folder))
        return full;
    if (errorNumber != 0)
        return tr("Die Datei „%1“ konnte nicht geschrieben werden (Fehlernummer %2 des Systems).")
            .arg(file)
            .arg(errorNumber);
    return tr("Die Datei „%1“ konnte nicht geschrieben werden.").arg(file);
}

QString WriteFailure::text(const QFileDevice& file, int errorNumber)
{
    // The toolkit says a shortage of resources for a full disk while
    // writing and for too many open files when opening: without the
    // system's reason, a file that is not open failed to open.
    int number = errorNumber;
    if (number == 0 && file.error() == QFileDevice::ResourceError && !file.isOpen())
        number = EMFILE;
    return text(file.fileName(), file.error(), number);
}

bool WriteFailure::write(QSaveFile& file, const QByteArray& bytes, QString& failure)
{
    errno = 0;
    if (file.write(bytes) == bytes.size())
        return true;
    if (failure.isEmpty())
        failure = text(file, errno);
    return false;
}

QString WriteFailure::commit(QSaveFile& file, const QString& failure)
{
    if (!failure.isEmpty()) {
        file.cancelWriting();
        return failure;
    }
    // Written out before the save: a failure shows while the file is open
    // and its temporary file still takes its room, with the system's reason
    // right after it.
    errno = 0;
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        const QString told = text(file, errno);
        file.cancelWriting();
        return told;
    }
    errno = 0;
    if (file.commit())
        return QString();
    return notCommitted(file, errno);
}

QString WriteFailure::notCommitted(const QSaveFile& file, int errorNumber)
{
    return text(file.fileName(), file.error(), errorNumber);
}

QString WriteFailure::save(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return text(file);
    // Unbuffered: a short write (a full disk, a limit of the file size)
    // shows in the count written, with the system's reason right after it.
    errno = 0;
    if (file.write(data) != data.size()) {
        const QString failure = text(file, errno);
        file.cancelWriting();
        return failure;
    }
    return commit(file);
}

bool WriteFailure::olderFileAt(const QString& path)
{
    struct stat standing {};
    return ::stat(QFile::encodeName(path).constData(), &standing) == 0 && S_ISREG(standing.st_mode);
}

QString WriteFailure::notMade(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    return olderFileAt(path)
        ? tr("Die Datei „%1“ wurde nicht geschrieben, die ältere Datei dieses Namens bleibt, wie sie war.").arg(name)
        : tr("Die Datei „%1“ wurde nicht angelegt.").arg(name);
}

QString WriteFailure::olderKept(const QString& path)
{
    return olderFileAt(path) ? tr("Sie wurde nicht gespeichert, eine ältere Datei dieses Namens bleibt, wie sie war.")
                             : QString();
}

QString WriteFailure::title()
{
    return QCoreApplication::applicationName();
}
