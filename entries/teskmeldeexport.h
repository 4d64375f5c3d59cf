#pragma once
// Writes the XML entry and competition file: a club's entry of teams for a
// league season or a tournament, or a whole competition with its match
// data. The exporter gathers the clubs, persons and venues the teams need
// and lets a TeskXmlConverter build the document.
//
// The file is written through a temporary file that replaces the chosen one
// only when everything was written: a failed export leaves an older file of
// that name as it was. An export in which a team could not be written is a
// failure too, since the receiver would silently miss that team, and so is
// one the program's own import would refuse or read only in part: a
// character XML cannot carry, a venue the import leaves out, a file beyond
// the import's bounds.
//
// The user is asked for the file through the chooser the widget layer
// passes in, and is told about failures and asked before an existing file
// is replaced through UserPrompt. One exporter serves one export call; the
// callers create it on the stack.

#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/gemodblist.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Club;
class Competition;
class QSaveFile;
class TeskCompetition;
class TeskDB;

class TeskMeldeExport : public QObject
{
    Q_OBJECT

public:
    // Shows the file dialog with the proposed name (not yet made safe) and
    // the wanted suffix (without dot); the selected file, or an empty text
    // when the user cancelled.
    using FileChooser = std::function<QString(const QString& proposedName, const QString& suffix)>;

    // db is not owned. Without a chooser every export ends as cancelled.
    explicit TeskMeldeExport(TeskDB* db, FileChooser chooser = FileChooser());
    ~TeskMeldeExport() override;

    // The callers take no result from the two entry exports (the exporter
    // reports failures itself); true when the file was written.
    bool exportLeague(const GemoDBList<TeskTeamData>& teams, const Club& club, int season,
                      int venueId);
    bool exportTournament(const GemoDBList<TeskTeamData>& teams, const Club& club,
                          const Competition& event);
    // True when the file was written.
    bool exportCompetition(const TeskCompetition& competition);

    // The file the last successful export wrote; empty when none was.
    QString writtenFile() const { return m_writtenFile; }

private:
    QString askFileName(const QString& name, const QString& suffix);
    bool writeLeagueEntry(const QString& fileName, const GemoDBList<TeskTeamData>& teams,
                          const Club& club, int season, int venueId);
    bool writeTournamentEntry(const QString& fileName, const GemoDBList<TeskTeamData>& teams,
                              const Club& club, const Competition& event);
    bool writeCompetitionFile(const QString& fileName, const TeskCompetition& competition);

    bool openDocument(const QString& fileName);
    bool writeEntryBody(const GemoDBList<TeskTeamData>& teams, const Club& club,
                        const GemoDBList<TeskLocationData>& venues);
    bool saveDocument();
    // Why the import would refuse the content or leave a part of it out
    // (rich text); empty when it reads all of it.
    static QString readBackRefusal(const QByteArray& content);
    // Gives up the temporary file; the chosen file stays as it was.
    void discardFile();
    void tellFailure(const QString& text, Qt::TextFormat format);

    TeskDB* m_db;
    FileChooser m_chooseFile;
    std::unique_ptr<QDomDocument> m_document;
    QDomElement m_root;
    std::unique_ptr<QSaveFile> m_file;
    QString m_writtenFile;
};
