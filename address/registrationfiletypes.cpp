#include "address/registrationfiletypes.h"

#include "db/chosenfile.h"
#include "db/readfailure.h"
#include "db/writefailure.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace registrationfiletypes {

// The first bytes of a file as UTF-8 text up to the first NUL; empty when
// the file cannot be read or is no regular file (a named pipe would hold
// the file dialog that asks).
QString leadingText(const QFileInfo& file, qint64 maxBytes)
{
    ChosenFile chosen(file.filePath());
    QFile f;
    if (!chosen.openInto(f))
        return QString();
    QByteArray bytes = f.read(maxBytes);
    f.close();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

bool holds(const QString& text, const char* marker)
{
    return text.contains(QLatin1String(marker), Qt::CaseInsensitive);
}

} // namespace registrationfiletypes

int registrationFileType(const QFileInfo& file)
{
    const QString suffix = file.suffix().toLower();
    if (suffix == QLatin1String("xqz"))
        return RegistrationArtistic;
    if (suffix == QLatin1String("ldb"))
        return RegistrationDatabase;
    if (suffix == QLatin1String("xml")) {
        const QString text = registrationfiletypes::leadingText(file, 10000);
        if (registrationfiletypes::holds(text, "cycleball_notification"))
            return RegistrationTeskXml;
        if (registrationfiletypes::holds(text, "Zododoremeldung"))
            return RegistrationBdrKurasXml;
        if (registrationfiletypes::holds(text, "Meldung"))
            return registrationfiletypes::holds(text, "Wertungsblatt") ? RegistrationJudgingCsv : RegistrationArtistic;
        return RegistrationUnknown;
    }
    if (suffix == QLatin1String("me5"))
        return RegistrationKurasMe5;
    if (suffix == QLatin1String("pdf"))
        return RegistrationPdf;
    if (suffix == QLatin1String("txt"))
        return registrationfiletypes::holds(registrationfiletypes::leadingText(file, 100), "Meldung;") ? RegistrationRadNetTxt : RegistrationUnknown;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx"))
        return RegistrationHkgXls;
    if (suffix == QLatin1String("csv"))
        return registrationfiletypes::holds(registrationfiletypes::leadingText(file, 100), "TRAINING") ? RegistrationTrainingCsv : RegistrationTeskCsv;
    return RegistrationUnknown;
}

const char* registrationFileSuffix(int type)
{
    switch (type) {
    case 1: return "me5";
    case 2:
    case 3:
    case 5:
    case 15: return "xml";
    case 4: return "xqz";
    case 7: return "pdf";
    case 8:
    case 13:
    case 14: return "csv";
    case 9:
    case 12: return "xls";
    case 10: return "ldb";
    case 11: return "txt";
    default: return "";
    }
}

QString registrationFileTypeName(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Kuras (ME5)");
    case 2: return QStringLiteral("BDR/Kuras  (XML)");
    case 3: return QStringLiteral("Kunstrad (XML)");
    case 4: return QStringLiteral("Kunstrad (XQZ)");
    case 5: return QStringLiteral("Kunstrad (XML,XQZ)");
    case 7: return QStringLiteral("PDF");
    case 8: return QStringLiteral("Wertungsblatt (CSV)");
    case 9: return QStringLiteral("Wertungsblatt (XLS)");
    case 10: return QStringLiteral("Datenbank (LDB)");
    case 11: return QStringLiteral("RadNet (TXT)");
    case 12: return QStringLiteral("HKG (XLS,XLSX)");
    case 13: return QStringLiteral("Training (CSV)");
    case 14:
    case 15: return QStringLiteral("Tesk (XML,CSV)");
    default: return QStringLiteral("unknown");
    }
}

bool copyFileReplacing(const QString& from, const QString& to, QString* why)
{
    QString failure;
    const auto failed = [&failure, why]() {
        if (why)
            *why = failure;
        return false;
    };
    if (!QFile::exists(from))
        return failed();
    QSaveFile target(to);
    if (copyInto(from, target, failure) != FileCopy::Complete) {
        target.cancelWriting();
        return failed();
    }
    errno = 0;
    if (!target.commit()) {
        failure = WriteFailure::notCommitted(target, errno);
        return failed();
    }
    QFile::setPermissions(to, QFile::permissions(from));
    return true;
}

FileCopy copyInto(const QString& from, QSaveFile& to, QString& why,
                  const std::function<bool(qint64 done, qint64 total)>& step)
{
    QFile source(from);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly)) {
        why = ReadFailure::notOpened(from, errno);
        return FileCopy::Failed;
    }
    if (!to.open(QIODevice::WriteOnly)) {
        why = WriteFailure::text(to);
        return FileCopy::Failed;
    }
    const qint64 size = source.size();
    qint64 copied = 0;
    // The system copies inside the kernel, without the bytes passing
    // through here; where it cannot (another file system on an older
    // kernel, a file system without it), large blocks through one buffer.
    // About a hundred pieces, each of 1 to 16 MB: a bar that moves evenly,
    // a step every few hundredths of a second at most, and few enough
    // calls not to cost time.
    const qint64 piece = qBound(qint64(1) << 20, size / 100, qint64(16) << 20);
    bool kernelCopy = true;
    std::vector<char> buffer;
    for (;;) {
        qint64 done = -1;
        if (kernelCopy) {
            loff_t in = copied;
            loff_t out = copied;
            done = ::copy_file_range(source.handle(), &in, to.handle(), &out, size_t(piece), 0);
            // A failure does not tell which file failed, the one read or
            // the one written: the piece goes again through the buffer,
            // whose read and write each say their own (where the system
            // cannot copy inside itself, the rest goes that way as well).
            if (done < 0) {
                kernelCopy = false;
                if (!source.seek(copied) || !to.seek(copied)) {
                    why = WriteFailure::text(to.fileName(), QFileDevice::WriteError, errno);
                    return FileCopy::Failed;
                }
                continue;
            }
        } else {
            buffer.resize(size_t(piece));
            errno = 0;
            done = source.read(buffer.data(), piece);
            if (done < 0) {
                why = ReadFailure::notReadToEnd(from, errno);
                return FileCopy::Failed;
            }
            errno = 0;
            if (done > 0 && to.write(buffer.data(), done) != done) {
                why = WriteFailure::text(to, errno);
                return FileCopy::Failed;
            }
        }
        if (done == 0)
            break;
        // Written behind: each piece goes to the disk while the next one
        // is copied, and the copy waits for the piece before, so that the
        // progress goes with the disk and the commit's sync finds little
        // left (a page cache of gigabytes would hold the whole copy, and
        // its sync would come after the progress). Where the system cannot,
        // the commit writes it all.
        if (kernelCopy || to.flush()) {
            ::sync_file_range(to.handle(), copied, done, SYNC_FILE_RANGE_WRITE);
            if (copied > 0)
                ::sync_file_range(to.handle(), copied - std::min(copied, piece), std::min(copied, piece),
                                  SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        }
        copied += done;
        if (step && !step(copied, size))
            return FileCopy::Stopped;
    }
    // Whatever the buffer still holds: a full disk shows here, not later.
    errno = 0;
    if (!to.flush()) {
        why = WriteFailure::text(to, errno);
        return FileCopy::Failed;
    }
    return copied == size ? FileCopy::Complete : FileCopy::Changed;
}
