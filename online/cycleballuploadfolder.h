#pragma once
// The folder the user chose for the results-service upload files: one
// subfolder per competition with its competition file and one match-plan
// file per match group, and the shared clubs and venues files.
//
// Names built from competition data (the short name, the competition's
// name) never lead out of the chosen folder: a short name with anything
// but letters, digits, "-", "_" and "." (or with "..") is refused. Every
// file is written through a temporary file and replaces the old one only
// when it is complete. A failure is reported through the user prompt and
// the competition is not counted as written.

#include "db/gemodblist.h"
#include "online/cycleballeu.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class Club;
class TeskCompetition;

class CycleballUploadFolder
{
public:
    enum class Outcome {
        Written,  // every file of the competition was written
        Declined, // the user kept the existing local data
        Failed    // refused name, folder not made or a file not written (reported)
    };

    // The buttons of the export's "overwrite?" questions, by index.
    enum Choice { ChoiceYes = 0, ChoiceNo = 1, ChoiceYesToAll = 2 };
    static QStringList choiceButtons();

    explicit CycleballUploadFolder(const QString& folder);

    QString folder() const { return m_folder; }

    // A short name that can stand in a file name: not empty, only letters,
    // digits, "-", "_" and ".", and no "..".
    static bool isSafeName(const QString& name);
    // The competition's folder name: its name with every character that
    // could name another folder replaced; empty when nothing usable is left.
    static QString competitionFolderName(const QString& competitionName);

    // Writes the competition's folder. An existing folder is overwritten
    // after the user agreed (or agreed for all before).
    Outcome writeCompetition(const TeskCompetition& competition);
    // The clubs file and the venues file of the chosen folder.
    bool writeClubsAndVenues(const GemoDBList<Club>& clubs, const QList<CycleballEU::Gym>& gyms);

    // Competitions written completely so far.
    int written() const { return m_written; }
    // The last failure, as reported; empty when none.
    QString lastError() const { return m_lastError; }

    static const QString clubsFileName;
    static const QString venuesFileName;

private:
    bool prepareFolder(const QString& name, Outcome& outcome);
    bool writeFile(const QString& path, const QString& text);
    void report(const QString& text);

    QString m_folder;
    bool m_overwriteAll = false;
    int m_written = 0;
    QString m_lastError;
};
