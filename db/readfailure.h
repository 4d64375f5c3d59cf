#pragma once
// Why a file could not be read, in one sentence in the user's language:
// the toolkit's own text is the system's English phrase ("Input/output
// error"). Every notice of a failed read of a file the user chose, or the
// program copies, says it with this sentence.
//
// A read that fails after the open is no refused open: the file was found
// and opened, and part of it may have been read; the sentence says that it
// could not be read to its end.

#include <QCoreApplication>
#include <QString>

class ReadFailure
{
    Q_DECLARE_TR_FUNCTIONS(ReadFailure)

public:
    // The sentence for the file at path, opened, whose reading failed
    // before its end; errorNumber is the system's errno right after the
    // failed read (0 when unknown).
    static QString notReadToEnd(const QString& path, int errorNumber);
    // The sentence for the file at path that could not be opened for
    // reading; errorNumber as above, right after the failed open.
    static QString notOpened(const QString& path, int errorNumber);
};
