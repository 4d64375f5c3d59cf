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

#include <QCoreApplication>
#include <QFileDevice>
#include <QString>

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
    // The same for a file device that failed (a save file names its
    // target).
    static QString text(const QFileDevice& file, int errorNumber = 0);

    // The title of the notice that tells it: the program's name.
    static QString title();
};
