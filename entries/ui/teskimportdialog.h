#pragma once
// The whole import of an entry or entry list: the user chooses file and
// format, the matching importer reads it, the file's announcement is shown
// with the questions whether to import it (and, for a whole competition,
// whether to run it in a database file of its own), the engine merges the
// data in one transaction, the report follows and a competition from the
// file opens in the competition editor. No window itself: it drives
// dialogs and message boxes, and runs the editors modally for the records
// the engine hands to its hooks.

#include "entries/teskimportengine.h"

#include <QString>
#include <QStringList>
#include <memory>

class Competition;
class QFileInfo;
class TeskCompetition;
class TeskDateiDialog;
class TeskImport;

class TeskImportDialog : public TeskImportEngine
{
    Q_OBJECT
public:
    explicit TeskImportDialog(bool interactive);
    ~TeskImportDialog() override;

    // The flow. False when the user cancelled, declined or the merge
    // failed; the flow tells every failure itself, in one box, and
    // m_message holds the importer's error text. silent suppresses the
    // similarity questions and UCI-ID warnings of the merge. db may be on
    // another file afterwards (a competition run in its own database).
    bool import(TeskDB* db, bool silent);

    // Preset for the file dialog's name field.
    void setFileName(const QString& name);
    // The folder of the last imported file (database setting).
    static QString importPath();
    static void setImportPath(const QString& path);

    // The file of a competition's own database in folder: the name made
    // safe (letters, digits, "_", "-" and inner dots only) with the suffix
    // ".ldb", never outside folder.
    static QString competitionDatabasePath(const QString& competitionName, const QString& folder);
    // wanted, or when that file exists or is one of reserved (the standard
    // and the open database), the first free "<stem>_<n>.ldb" beside it.
    static QString freeDatabasePath(const QString& wanted, const QStringList& reserved);
    // The contact's mail address of a file as the announcement shows it:
    // a mail link to it (with subject) when it is one address of ordinary
    // form, otherwise its words. The file gives the address: a comma, an
    // angle bracket, a blank, "?", "&" or a percent escape in it could make
    // the mail program write to recipients or with copies and a body of
    // the file's choosing.
    static QString contactMail(const QString& address, const QString& subject);
    // Whether the two paths name one database file, also one not created
    // yet on a file system that ignores letter case.
    static bool sameDatabase(const QString& a, const QString& b);

    // The hooks run the editors modally; a record saved there carries its
    // new id afterwards.
    void editVerein(AddressDB* db, Club& club) override;
    void incompleteSportler(AddressDB* db, Athlete& athlete) override;
    void editSportler(AddressDB* db, Athlete& athlete) override;
    void editTeam(TeskDB* db, TeskTeamData& team) override;
    void incompleteTeam(TeskDB* db, TeskTeamData& team) override;
    void incompleteLocation(TeskDB* db, TeskLocationData& venue) override;
    void editLocation(TeskDB* db, TeskLocationData& venue) override;
    bool hooksStore() const override { return true; }

protected:
    // The reader of a format: XML and CSV entry files and the results
    // service; null for any other.
    virtual std::unique_ptr<TeskImport> createImporter(const QString& fileName, int format);

private:
    // Steps of import().
    bool chooseFile(QString* fileName, int* format);
    // False, with m_message set, for an importer that read nothing to merge
    // (an unreadable file, cancelled options).
    bool importerReady(TeskImport* importer);
    // Shows the file's announcement of a competition and asks whether to
    // import it (or run it in a file of its own); false when the import
    // stops here. uuid gets the competition's identifier, empty for none.
    bool confirmCompetition(TeskImport* importer, TeskDB* db, QString* uuid);
    QString announcement(const Competition& event, const QString& uuid, const Club& organiser,
                         bool* stored, TeskDB* db) const;
    // Switches db to the database the competition runs in: the open
    // alternative database, or else a file of its own in the database
    // folder; false when the user or the switch refused.
    bool openOwnDatabase(TeskDB* db, const QString& competitionName);
    // Whether to continue the competition in an existing file; true on Yes.
    static bool askToContinue(const QFileInfo& existing);
    bool merge(TeskImport* importer, TeskDB* db, bool silent);
    // Opens the competition read from the file in the competition editor.
    bool openCompetition(TeskCompetition& competition, TeskDB* db);

    std::unique_ptr<TeskDateiDialog> m_DateiDialog;
    QString m_fileName;
};
