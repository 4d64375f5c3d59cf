#pragma once
// Kinds of files that carry entries, address lists or registrations: their
// numbers, default suffixes and names, and their detection from suffix and
// first bytes.

#include <QFileInfo>
#include <QString>

#include <functional>

class QSaveFile;

enum RegistrationFileKind {
    RegistrationUnknown = 0,
    RegistrationKurasMe5 = 1,
    RegistrationBdrKurasXml = 2,
    RegistrationArtisticXml = 3,
    RegistrationArtisticXqz = 4,
    RegistrationArtistic = 5,
    RegistrationPdf = 7,
    RegistrationJudgingCsv = 8,
    RegistrationJudgingXls = 9,
    RegistrationDatabase = 10,
    RegistrationRadNetTxt = 11,
    RegistrationHkgXls = 12,
    RegistrationTrainingCsv = 13,
    RegistrationTeskCsv = 14,
    RegistrationTeskXml = 15
};

// The detected kind; 0 when no rule matches. Reads at most the first 10000
// bytes of an XML file and the first 100 bytes of a text or CSV file.
int registrationFileType(const QFileInfo& file);
// Default suffix without dot; "" outside 1 to 15, never null.
const char* registrationFileSuffix(int type);
QString registrationFileTypeName(int type);

// Copies from over to. The copy goes to a temporary file in the target's
// folder that then replaces the target, so a failed copy leaves the old
// target as it was. On failure why, when given, says why in the user's
// language, naming the file that failed (see WriteFailure, ReadFailure).
bool copyFileReplacing(const QString& from, const QString& to, QString* why = nullptr);

enum class FileCopy { Complete, Stopped, Changed, Failed };
// Copies from into to, which is opened here and left uncommitted: whole,
// written out to the disk's buffers (a full disk shows here), and as long
// as from was when the copy began (Changed otherwise). step, when given,
// is told each piece (bytes done, of total) and stops the copy with false.
// Failed sets why, naming the file that failed: the one read or the one
// written.
FileCopy copyInto(const QString& from, QSaveFile& to, QString& why,
                  const std::function<bool(qint64 done, qint64 total)>& step = nullptr);
