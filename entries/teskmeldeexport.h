#pragma once
// Writes the XML entry and competition file: a club's entry of teams for a
// league season or a tournament, or a whole competition with its match
// data. The exporter gathers the clubs, persons and venues the teams need
// and lets a TeskXmlConverter build the document.
//
// The file is written as it goes (EntryFileWriter), a record at a time and
// each club's logo in pieces, through a temporary file that replaces the
// chosen one only when everything was written: a failed or cancelled export
// leaves an older file of that name as it was. A stored logo is written
// only when the import keeps it (LogoRule, judged from the picture's
// header, never decoded); the user is told which clubs' logos were left out
// and why when the file is saved. Logos the import keeps each, which
// together would carry the file past the import's bound of a file, are
// left out the largest first until the rest fits: each stored logo is
// judged before the clubs are written, and only those the import keeps
// take room. A stored value is judged first by what costs nothing (its
// length, the length it states, its picture's first bytes); only one the
// import may keep is unpacked, and no further than the import keeps. The
// file's room is reckoned as the writer writes it. An export of many clubs shows its
// progress and may be cancelled (the user is then told that the file was
// not written, and whether an older one stays); the window turns between the clubs,
// between the parts of a logo read from the database, and every few
// hundred kilobytes of a logo unpacked and written, and while the finished
// file is read back as the import reads it and written through to the disk
// (each on a thread of its own). The
// progress's whole is fixed before its first step. An
// export in which a team could not be written is a failure too, since the
// receiver would silently miss that team, and so is one the program's own
// import would refuse or read only in part: a character XML cannot carry,
// a venue the import leaves out, a file beyond the import's bounds. The import's reading is tried on the document
// without the logos' texts, whose lengths are judged by counting.
//
// The user is asked for the file through the chooser the widget layer
// passes in, and is told about failures and asked before an existing file
// is replaced through UserPrompt. One exporter serves one export call; the
// callers create it on the stack.

#include "competition/tesklocationdata.h"
#include "competition/teskteamdata.h"
#include "db/gemodblist.h"
#include "db/userprompt.h"
#include "entries/xmlinputcheck.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class Athlete;
class Club;
class Competition;
class EntryFileWriter;
class QFileDevice;
class QSaveFile;
class TeskCompetition;
class TeskDB;
class TeskXmlConverter;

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

    // What the user is told of a file that could not be written (see
    // WriteFailure), and that an older file of its name stays; errorNumber
    // is the system's reason (errno) where the failed write left it, 0
    // where it is not known.
    static QString writeFailure(const QFileDevice& file, int errorNumber = 0);
    // failure, followed where one stands by the older file that stays.
    static QString withOlderKept(const QString& failure, const QFileDevice& file);

private:
    // False, with the reason told, for an entry the file would be refused
    // for anyway (no team, no responsible person): before the file dialog.
    bool entryAcceptable(const GemoDBList<TeskTeamData>& teams, const Club& club);
    QString askFileName(const QString& name, const QString& suffix);
    bool writeLeagueEntry(const QString& fileName, const GemoDBList<TeskTeamData>& teams,
                          const Club& club, int season, int venueId);
    bool writeTournamentEntry(const QString& fileName, const GemoDBList<TeskTeamData>& teams,
                              const Club& club, const Competition& event);
    bool writeCompetitionFile(const QString& fileName, const TeskCompetition& competition);

    bool openDocument(const QString& fileName);
    // The entry's body: its responsible person, its teams and their clubs
    // (with the venues' clubs), in steps of the progress.
    bool writeEntryBody(const GemoDBList<TeskTeamData>& teams, const Club& club,
                        const GemoDBList<TeskLocationData>& venues);
    // The club's contact as the responsible person; false (told, the file
    // given up) without one.
    bool writeResponsible(TeskXmlConverter& converter, const Club& club);
    // The clubs and persons the teams need, in order of first appearance.
    bool gatherTeams(const GemoDBList<TeskTeamData>& teams, GemoDBList<Club>& clubs,
                     GemoDBList<Athlete>& persons);
    // Every team's record; false (told, the file given up) for a team that
    // cannot be written whole.
    bool writeTeams(TeskXmlConverter& converter, const GemoDBList<TeskTeamData>& teams,
                    const GemoDBList<Club>& clubs, const GemoDBList<Athlete>& persons);
    // The clubs' records without their logos, and the picture's length of
    // each club's logo the import keeps (0: none).
    struct JudgedClubs
    {
        QDomDocument document;
        QVector<QDomElement> records;
        QVector<qint64> keptBytes;
    };
    // Builds the clubs' records and judges their logos: the first half of
    // the clubs' steps.
    bool judgeClubs(TeskXmlConverter& converter, const GemoDBList<Club>& clubs,
                    const GemoDBList<TeskLocationData>& venues, int teamCount, JudgedClubs& judged);
    // Writes the clubs with the logos that fit the file's bound: the second
    // half of the clubs' steps.
    bool writeClubs(const GemoDBList<Club>& clubs, const JudgedClubs& judged, int teamCount);
    // Lets build append records to a parent of their own, then checks and
    // writes each; false (reported, the file given up) for a record that
    // cannot be written.
    bool writeRecords(const std::function<void(QDomNode& parent)>& build);
    // The records build appends, under a root of their own, and their
    // writing (as writeRecords).
    static QDomDocument buildRecords(const std::function<void(QDomNode& parent)>& build);
    bool writeBuilt(const QDomDocument& records);
    // The club's record with its logo; false (reported, the file given up)
    // when it cannot be written. kept: its logo was judged one the import
    // keeps; beyondFile: it was chosen to be left out for the import's
    // bound of the file; bytesFrom: what the file still gets from the
    // club's record on, its own logo aside.
    bool writeClub(const Club& club, const QDomElement& record, bool kept, bool beyondFile, qint64 bytesFrom);
    // The picture's length of the club's stored logo where the import
    // keeps it, else 0 (the logo named as left out); false (reported, the
    // file given up) when the database cannot be read or the export was
    // cancelled.
    bool keptLogoBytes(const Club& club, qint64& bytes);
    // Which logos of these lengths (0: none) are left out so that their
    // texts and elements take at most room: the largest first.
    static QVector<bool> logosBeyondFile(const QVector<qint64>& pictureBytes, qint64 room);
    // The club's stored logo, its picture's bytes, where the import keeps
    // it; empty for none, or for one left out (leaveOut). False (reported,
    // the file given up) when the database cannot be read or the export
    // was cancelled.
    bool storedLogo(const Club& club, QByteArray& picture);
    // Notes the club whose logo the file lacks, for the user and the log.
    void leaveOut(const Club& club, const QString& reason, const char* logReason);
    // The same for a damaged stored value.
    void leaveOutDamaged(const Club& club, const char* logReason);
    // Whether the stated length of the whole stored text is more than its
    // packed bytes could hold (then the picture is judged by its own bytes).
    static bool statedBeyondPacked(qint64 stated, const QByteArray& text);
    // Turns the window and shows the progress; false (the file given up)
    // when the user cancelled.
    bool goOn();
    // The same, the file kept for the caller to give up (amid the
    // writer's work).
    bool turn();
    // Gives up the file for the user's Cancel and tells what became of
    // it (the older file kept, or none made); false.
    bool giveUpCancelled();
    // True while everything handed to the file was written; else the
    // failure told and the file given up.
    bool writtenSoFar();
    // The steps of the progress the clubs share, for an entry of teams.
    static int clubSteps(int teams);
    bool saveDocument();
    // Why the import would refuse the content or leave a part of it out
    // (rich text); empty when it reads all of it.
    static QString readBackRefusal(const QByteArray& content);
    // The same, read on a thread of its own while the window turns;
    // cancelled set when the user cancelled meanwhile.
    QString readBackAside(const QByteArray& content, bool& cancelled);
    // Runs work on a thread of its own while the window turns; false when
    // the user cancelled meanwhile (taken once the work ended).
    bool aside(const std::function<void()>& work);
    // False (reported, the file given up) for a record holding what the
    // program's own import could not read.
    bool writable(const QDomElement& record);
    // Gives up the file for a bound of the import that it would pass.
    void refuseBeyondImport(XmlInputCheck::Fault fault);
    // Gives up the file the import would not read whole, for reason (rich
    // text).
    void refuseReadBack(const QString& reason);
    // Gives up the temporary file; the chosen file stays as it was.
    void discardFile();
    void tellFailure(const QString& text, Qt::TextFormat format);

    TeskDB* m_db;
    FileChooser m_chooseFile;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<EntryFileWriter> m_writer;
    std::unique_ptr<UserPrompt::Progress> m_progress;
    // The teams gathered and written and the clubs written, of all.
    int m_stepsDone = 0;
    int m_stepsTotal = 0;
    // "Club: reason" (rich text) of each logo left out.
    QStringList m_leftOut;
    // The bytes the file gets after its clubs (a competition's data).
    qint64 m_tailBytes = 0;
    QString m_writtenFile;
};
