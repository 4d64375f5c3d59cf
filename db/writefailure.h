#pragma once
// Why a file could not be written, in one sentence in the user's language:
// the toolkit's own text is the system's English phrase ("No such file or
// directory"). Every notice of a failed write of the program says it with
// this sentence, under the program's name as its title.
//
// What the failure itself tells comes first (a full disk, a limit of the
// file size, a read-only disk, a fault of the disk); then the place of the
// file as it is now: its folder missing, a file where a folder is
// expected, a folder where the file is to be, no right to write into the
// folder, an older file that is write-protected; then a disk without a
// free block. What none of these explains is said without a reason, with
// the system's number of the failure where the caller has it.
//
// The sentence is made at the moment of the failure: later the file may be
// closed (the toolkit's shortage of resources then reads like a refused
// open) and a discarded temporary file may have freed the disk. commit and
// save make it so for the program's save files.
//
// A save file replaces its target only when complete: where it fails or is
// cancelled, an older file of the name stays as it was. notMade and
// olderKept say so only where such a file stands (olderFileAt).

#include <QCoreApplication>
#include <QFileDevice>
#include <QString>

class QByteArray;
class QSaveFile;

class WriteFailure
{
    Q_DECLARE_TR_FUNCTIONS(WriteFailure)

public:
    // The sentence for the file at path, whose writing failed with error
    // (the toolkit's class of the failure, where the caller has it) and
    // errorNumber (the system's errno right after the failed call; 0 when
    // unknown).
    static QString text(const QString& path, QFileDevice::FileError error = QFileDevice::UnspecifiedError,
                        int errorNumber = 0);
    // The same for a file device, right after its call that failed (a save
    // file names its target): a refused open leaves it closed, a failed
    // write or flush open.
    static QString text(const QFileDevice& file, int errorNumber = 0);

    // Writes bytes into file (an open save file); false where the write
    // failed or was cut short (which the toolkit may not count as a
    // failure), failure then holding the sentence, made at that moment,
    // unless it held one already.
    static bool write(QSaveFile& file, const QByteArray& bytes, QString& failure);
    // Writes out what file still holds and replaces its target with it;
    // empty when saved, else the sentence, made at the moment of the
    // failure. The toolkit's save alone would pass a file whose last
    // buffered bytes did not reach the disk. A file whose writing failed
    // before (failure, or an error of the file) is not saved: the sentence
    // tells that failure. A failed file is discarded.
    static QString commit(QSaveFile& file, const QString& failure = QString());
    // The sentence for a save file whose commit failed, right after it: the
    // commit has closed the file, which is no refused open.
    static QString notCommitted(const QSaveFile& file, int errorNumber);
    // Writes data as the whole file at path through a save file; empty
    // when saved, else the sentence, made at the moment of the failure.
    static QString save(const QString& path, const QByteArray& data);

    // Whether an older file stands at path that a failed or cancelled save
    // keeps: a regular file, also behind a link. A folder, a device or a
    // dangling link is none.
    static bool olderFileAt(const QString& path);
    // That the file at path was not made (its making was cancelled): not
    // written, the older file of its name kept, or not created where none
    // stands.
    static QString notMade(const QString& path);
    // Said after the sentence of a failed save of the file at path: that an
    // older file of its name stays as it was; empty where none stands.
    static QString olderKept(const QString& path);

    // The title of the notice that tells it: the program's name.
    static QString title();
};
