#pragma once
// The certificate data of a running or finished competition: a
// semicolon-separated UTF-8 text with one line per regular player of every
// ranked team, the player the line is meant for first, so that a mail merge
// prints one certificate per line.

#include <QCoreApplication>
#include <QString>

class TeskCompetition;

class TeskCertificateExport
{
    Q_DECLARE_TR_FUNCTIONS(TeskCertificateExport)
public:
    // Writes the file, replacing it only when every byte was written; false
    // after telling the user why nothing (or nothing new) was written.
    static bool writeCertificates(const TeskCompetition& competition, const QString& fileName);

    // The file's text, lines ended by "\n".
    static QString certificateText(const TeskCompetition& competition);

    // A field as written: one holding ";", a quote or a line break is
    // quoted, so it cannot shift the fields after it.
    static QString field(const QString& text);

    // Players per line that the header names.
    static constexpr int headerPlayers = 6;
};
