#pragma once
// Reader of an entry list kept as semicolon-separated text: one person per
// line with the person's club and, optionally, the team the person plays
// in. The file carries no fixed layout; a chooser the caller supplies (the
// options dialog in the program) assigns the columns and the defaults once,
// right after the file was opened. Clubs, persons and teams are each read in
// a pass of their own over the whole file.
//
// The first line with at least two fields is the header and never data.
// Lines with fewer than two fields are skipped. Fields are not quoted, so a
// field cannot hold ";". Texts are translated in the context
// "AddressImport".

#include "entries/teskimport.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What the options chooser decides: for each TeskCsvImport::Field the
// 0-based column of the file (negative: not in the file), the defaults for
// lines that lack gender, nation or club, and the TeskImport::MasterData
// bits.
struct TeskCsvImportOptions
{
    QList<int> columnMap;
    int defaultGender = 0;  // 0 none, 1 male, 2 female
    QString defaultNation;
    QString defaultClub;
    int masterDataFlags = 0;
};

class TeskCsvImport : public TeskImport
{
public:
    // The logical fields, in the order of the column map.
    enum Field {
        FirstName,
        LastName,
        BirthDate,
        Gender,
        UciIdField,
        Nation,
        Language,
        Postcode,
        City,
        Street,
        Phone,
        Email,
        ClubName,
        Federation,
        TeamName,
        Discipline,
        TeamClass,
        IsAthlete,
        IsCommissaire,
        IsResponsible,
        IsContact,
        EmergencyFirst,
        EmergencySecond,
        EmergencyPhone,
        FieldCount
    };

    // Shown the header fields (in file order, line end removed); fills the
    // options and returns true, or returns false when the user cancelled.
    using OptionsChooser =
        std::function<bool(const QStringList& header, TeskCsvImportOptions& options)>;

    // Opens the file and, when it could be opened, lets the chooser assign
    // the columns. A file that cannot be opened, one that is no regular
    // file (a named pipe, a device, a folder) or options that were not
    // chosen leave the importer not ready: errorText() says why and every
    // import step fails without reading anything.
    TeskCsvImport(const QString& fileName, const OptionsChooser& chooser);
    ~TeskCsvImport() override;

    // The file is open and the options were chosen.
    bool isReady() const { return m_ready; }
    const TeskCsvImportOptions& options() const { return m_options; }

    int masterDataFlags() override;

    // The column map proposed for the three known layouts, recognised by a
    // column name of the header ("Kanton", "NationalLicence" - the address
    // export's layout - or "KRLizenz"); FieldCount entries, -1 for a field
    // the layout lacks. Empty for an unknown header.
    static QList<int> proposedColumns(const QStringList& header);

    // The yes/no reading of a field: empty is no; a text beginning with
    // "j" or "y" or containing "true" (any case) is yes; otherwise a
    // decimal number above 0 is yes.
    static bool isYes(const QString& text);

    // The codes of the installed languages; a language text of the file is
    // replaced by the first code that begins with it. Set once by the
    // program's user interface (this layer cannot look for them).
    static void setLanguageCodes(const QStringList& codes);

protected:
    bool importClubs() override;
    bool importAthletes() override;
    bool importTeams() override;

private:
    // Back to the start of the file; the header's fields, empty when the
    // file is not open.
    QStringList rewind();
    // m_fields becomes the fields of the next line with at least two
    // fields; empty at the end of the file, and where a read failed
    // before it (m_readFailure tells why).
    void readLine();
    // False, with the error text, where the last reading did not reach
    // the file's end: a list read in part is not taken.
    bool readToTheEnd();
    // The simplified text of the logical field on the current line.
    QString field(int index) const;
    bool boolField(int index) const { return isYes(field(index)); }

    bool decodeClub(Club& club) const;
    bool decodePerson(Athlete& person) const;
    bool decodeTeam(TeskTeamData& team) const;
    // Adds the line's team (its one player of club clubId) to the same
    // listed team of that club, or lists it.
    bool mergeTeams(TeskTeamData& team, int clubId);

    QStringList m_fields;
    QFile m_file;
    TeskCsvImportOptions m_options;
    bool m_ready = false;
    // Why the reading since the last rewind stopped before the file's
    // end, as told at that moment; empty while it did not.
    QString m_readFailure;
    // The club of each listed team, by team id.
    QHash<int, int> m_teamClubs;
};
