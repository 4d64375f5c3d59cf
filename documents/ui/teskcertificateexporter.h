#pragma once
// Asks where the certificate data of a competition go and writes them there.

#include <QString>

class TeskCompetition;

class TeskCertificateExporter
{
public:
    // False when the dialog was cancelled or the file was not written.
    static bool exportCertificates(const TeskCompetition& competition);

    // The proposed name: "Urkunden_" and the competition's name, made safe
    // for a file, with ".txt".
    static QString proposedFileName(const TeskCompetition& competition);
};
