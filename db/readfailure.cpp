/*
 * Picks a translatable German sentence for a failed open or a failed read by the errno value, and
 * shows the path with the platform's native separators. Any value without a sentence of its own
 * falls to one that names its number.
 */
#include "db/readfailure.h"

#include <QDir>

#include <cerrno>

namespace readfailure {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace readfailure

QString ReadFailure::notReadToEnd(const QString& path, int errorNumber)
{
    const QString file = readfailure::shown(path);
    switch (errorNumber) {
    // 0 means the cause is unknown, so the sentence names none.
    case 0:
        return tr("Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden.").arg(file);
    case EIO:
        return tr("Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: der Datenträger meldet einen Fehler "
                  "beim Lesen.")
            .arg(file);
    // EACCES and EPERM both mean the program lacks permission, so they share one sentence.
    case EACCES:
    case EPERM:
        return tr("Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: das Programm darf sie nicht lesen.")
            .arg(file);
    // The disk or the share that holds the file went away while it was read
    // (a removed stick, a share gone offline).
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ENOTCONN:
        return tr("Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: ihr Datenträger ist nicht mehr "
                  "erreichbar.")
            .arg(file);
    // Any other value is shown as a number through the second arg, so no cause is lost; the first
    // arg fills %1 with the path.
    default:
        return tr("Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden (Fehlernummer %2 des Systems).")
            .arg(file)
            .arg(errorNumber);
    }
}

QString ReadFailure::notOpened(const QString& path, int errorNumber)
{
    const QString file = readfailure::shown(path);
    switch (errorNumber) {
    case 0:
        return tr("Die Datei „%1“ konnte nicht zum Lesen geöffnet werden.").arg(file);
    // A missing file has a sentence of its own only for opening; in notReadToEnd, ENOENT falls to
    // the default.
    case ENOENT:
        return tr("Die Datei „%1“ konnte nicht zum Lesen geöffnet werden: sie existiert nicht.").arg(file);
    case EACCES:
    case EPERM:
        return tr("Die Datei „%1“ konnte nicht zum Lesen geöffnet werden: das Programm darf sie nicht lesen.")
            .arg(file);
    case EIO:
        return tr("Die Datei „%1“ konnte nicht zum Lesen geöffnet werden: der Datenträger meldet einen Fehler beim "
                  "Lesen.")
            .arg(file);
    default:
        return tr("Die Datei „%1“ konnte nicht zum Lesen geöffnet werden (Fehlernummer %2 des Systems).")
            .arg(file)
            .arg(errorNumber);
    }
}
