/*
 * Checks a chosen path before anything reads it. stat by name sorts the path into a kind, and only
 * a regular file is opened, read-only and non-blocking. fstat on the opened descriptor must then
 * confirm that it is still a regular file. The descriptor stays here until takeDescriptor or
 * openInto hands it on; otherwise the destructor closes it. refusal turns the kinds that are not
 * read into a message for the user.
 */
#include "db/chosenfile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace chosenfile {

ChosenFile::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return ChosenFile::Kind::Regular;
    if (S_ISDIR(mode))
        return ChosenFile::Kind::Folder;
    if (S_ISFIFO(mode))
        return ChosenFile::Kind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return ChosenFile::Kind::Device;
    return ChosenFile::Kind::Other;
}

} // namespace chosenfile

ChosenFile::ChosenFile(const QString& path)
    : m_path(path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat byName {};
    if (::stat(native.constData(), &byName) != 0)
        return;
    m_kind = chosenfile::kindOf(byName.st_mode);
    if (m_kind != Kind::Regular)
        return;
    // O_NONBLOCK lets the open return at once even if a pipe has taken the file's place since
    // stat; O_NOCTTY keeps a terminal from becoming the controlling one.
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        m_kind = Kind::NotOpened;
        return;
    }
    struct stat opened {};
    if (::fstat(descriptor, &opened) != 0) {
        ::close(descriptor);
        m_kind = Kind::NotOpened;
        return;
    }
    // Only this result counts, because the path may have been replaced between stat and open.
    m_kind = chosenfile::kindOf(opened.st_mode);
    if (m_kind != Kind::Regular) {
        ::close(descriptor);
        return;
    }
    // A regular file's reads never wait on the flag, but a file system of
    // its own (FUSE) may still take it as "answer at once or fail".
    const int flags = ::fcntl(descriptor, F_GETFL);
    // If F_GETFL fails, the descriptor keeps its non-blocking flag.
    if (flags != -1)
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    m_descriptor = descriptor;
    m_size = qint64(opened.st_size);
}

ChosenFile::~ChosenFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QString ChosenFile::refusal() const
{
    // Returns an empty text for Regular and NotOpened, so an empty result alone does not show that
    // the file was opened.
    const QString name = QDir::toNativeSeparators(m_path);
    switch (m_kind) {
    case Kind::Folder:
        return tr("„%1“ ist ein Ordner, keine Datei. Bitte wählen Sie eine Datei.").arg(name);
    case Kind::Pipe:
        return tr("„%1“ ist keine gespeicherte Datei, sondern eine benannte Pipe, die erst Daten liefert, wenn ein "
                  "anderes Programm hineinschreibt. Sie wird nicht gelesen; bitte wählen Sie eine gespeicherte Datei.")
            .arg(name);
    case Kind::Device:
        return tr("„%1“ ist keine gespeicherte Datei, sondern ein Gerät. Es wird nicht gelesen; bitte wählen Sie "
                  "eine gespeicherte Datei.")
            .arg(name);
    case Kind::Other:
        return tr("„%1“ ist keine gespeicherte Datei. Sie wird nicht gelesen; bitte wählen Sie eine gespeicherte "
                  "Datei.")
            .arg(name);
    case Kind::Regular:
    case Kind::NotOpened:
        break;
    }
    return QString();
}

int ChosenFile::takeDescriptor()
{
    // The caller now owns the descriptor, and the destructor no longer closes it; a second call
    // returns -1.
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    return descriptor;
}

bool ChosenFile::openInto(QFile& file)
{
    if (m_descriptor < 0)
        return false;
    file.setFileName(m_path);
    // On success, AutoCloseHandle makes the QFile close the descriptor; on failure the descriptor
    // stays here and the destructor closes it.
    if (!file.open(m_descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    m_descriptor = -1;
    return true;
}
