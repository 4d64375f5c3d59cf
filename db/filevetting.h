#pragma once
// Every rule a database file must pass before the program reads or writes
// it, in one place: the file can be read at all, it holds only the tables
// and indexes the program writes (OwnSchema), with their columns in the
// program's order and as the engine reads them, no two objects share a
// storage area, and its structure is sound, its indexes agreeing with
// their tables. The last, the engine's full check, reads every page: it
// runs for every file but one the program closed (or copied) itself and
// nothing changed since, and shows its progress with a way to stop. The vetting
// decides that and keeps the record of the program's clean closes and of
// the copies it made itself from a checked file (recordOwnCopy): it
// follows the file from before the engine opens it to after its close.
// GemoDB opens the file and hands it over through VettingEngine; the
// vetting itself never talks to the engine.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>

class OwnSchema;
class UserPrompt;

// The outcome of the vetting: sound, or refused with what was found. A
// damaged file and a file of another maker are told apart (the user can
// bring back a backup of the first); a failure of the disk or the machine
// is told in the engine's words.
class FileVerdict
{
public:
    // Cancelled: the user stopped the check; nothing is wrong with the file.
    enum class Kind { Sound, Damaged, Foreign, Failed, Cancelled };

    FileVerdict() = default;
    FileVerdict(Kind kind, const QString& finding)
        : m_kind(kind)
        , m_finding(finding)
    {
    }

    Kind kind() const { return m_kind; }
    bool isSound() const { return m_kind == Kind::Sound; }
    // What was found, one line; for Failed the engine's report.
    const QString& finding() const { return m_finding; }

private:
    Kind m_kind = Kind::Sound;
    QString m_finding;
};

// What the vetting reads of the open file. GemoDB gives it: the only code
// that talks to the engine.
class VettingEngine
{
public:
    // One row of a statement's result.
    class Row
    {
    public:
        // NULL reads as an empty text and 0.
        virtual QByteArray text(int column) const = 0;
        virtual qint64 integer(int column) const = 0;

    protected:
        ~Row() = default;
    };

    // How the engine classes a statement that failed.
    enum class Failure { Damaged, NotADatabase, Error, Other };
    enum class Walk { AllAccepted, RowRefused, Failed };

    // Runs sql, with name bound to ?1 when given (no name of the file
    // becomes statement text), and hands each row to acceptRow until one
    // is refused. After Failed, failure() and failureMessage() say why.
    virtual Walk eachRow(const char* sql, const QByteArray* name,
                         const std::function<bool(const Row&)>& acceptRow) = 0;
    // The same for a statement that may run long (seconds on a large
    // file): tick is called before the statement starts, then every few
    // hundredths of a second while it runs, with the engine's steps so far
    // (a step every thousand of its instructions). Once tick returns false
    // the statement is stopped, or never starts (Failed, unless it ended
    // before). Once more after its end, with its last count, unless it was
    // stopped. The statement runs on a
    // thread of its own, so acceptRow runs there, tick on the caller's
    // thread: what acceptRow touches, tick must not.
    virtual Walk eachRowWatched(const char* sql, const std::function<bool(const Row&)>& acceptRow,
                                const std::function<bool(qint64 steps)>& tick) = 0;
    virtual Failure failure() const = 0;
    virtual QByteArray failureMessage() const = 0;
    // A setting of the connection (a pragma without result that counts).
    virtual void set(const QByteArray& sql) = 0;
    // Whether the file at the connection's path is no longer the one it
    // holds: deleted, renamed away or replaced since the engine opened it.
    virtual bool fileMoved() const = 0;
    // The first 100 bytes of the main file as they are on disk, read
    // through the engine's own descriptor (empty when they cannot be): a
    // second descriptor of the file, once closed, would drop every lock
    // the engine holds on it.
    virtual QByteArray fileHeader() const = 0;

protected:
    ~VettingEngine() = default;
};

class FileVetting
{
    Q_DECLARE_TR_FUNCTIONS(FileVetting)
public:
    // Takes the file at path as it is before the engine opens it (its
    // first read may take back a journal left behind): whether the program
    // closed it itself and nothing changed it since decides whether the
    // full check runs. created: this open makes the file, which holds
    // nothing to check yet.
    FileVetting(const QString& path, bool created);

    // The verdict on the file the engine opened meanwhile. own: what the
    // program writes into a file of its kind; null accepts any definitions
    // (only readable and sound). Nothing of the file's tables is read
    // before the definitions passed: the structure check would evaluate
    // any rule of another maker's definitions on every row. The full
    // check's progress shows through prompt. A file no longer at its path
    // (deleted, moved or replaced meanwhile) is refused as gone: during
    // the full check as soon as that is seen, which stops the check, and
    // when the vetting ends.
    FileVerdict vet(VettingEngine& engine, const OwnSchema* own, UserPrompt& prompt);

    // The file passed and is the program's from now on, on the engine's
    // connection. Opened for writing, its record is dropped before the
    // first write: a crash from now on leaves none.
    void hold(VettingEngine& engine, bool forWriting);
    // A commit or rollback of the program's own ended: the file as it is
    // now is the one the program left.
    void ownWriteEnded(VettingEngine& engine);
    // The connection, which used the file without a fault of the file, is
    // about to close: whether the file is still the one held, changed by
    // nobody but the program.
    void leaving(VettingEngine& engine);
    // After the connection closed: records the file as the program's own
    // when leaving found it so. Two writers make a record: this close and
    // recordOwnCopy (a copy the program made itself from a checked file).
    // A file put in its place or changed by another program while it was
    // open gets none, and the full check at its next open.
    void closed();

    // The state of a file the program closed itself, unchanged since (its
    // next open skips the full check), to tell later whether it changed;
    // empty for any other file. "Standard" copies only such a file.
    static QByteArray ownUnchangedState(const QString& path);
    // A copy the program wrote itself, whole, from a file it had checked:
    // its next open trusts it as a file the program closed itself.
    static void recordOwnCopy(const QString& path);

private:
    // The file can be read: a file that is no database, or whose schema
    // cannot be read, is refused here.
    bool readable();
    // A file of a kind holds only what the program writes: every
    // definition is read from its text as the engine builds it, whatever
    // its type word says, each table of the program has its columns in the
    // program's order, and the engine's own reading of each table and
    // index agrees.
    bool holdsOnlyOwnDefinitions(const OwnSchema& own);
    struct Definitions;
    // Every schema row read from its text: each one a table or index of
    // the program's, stored under the name its text gives.
    bool readDefinitions(const OwnSchema& own, Definitions& read);
    // The engine's reading of the tables agrees with the texts: plain
    // tables only, each column as read, no reference to another table.
    bool engineReadingAgrees(const Definitions& read);
    // Only the indexes read from the texts, each on its columns in the
    // engine's plain order: none made by a constraint, none partial.
    bool indexesAgree(const Definitions& read);
    // No storage tree shared by two objects: each write into one would
    // overwrite the other.
    bool storageAreasSeparate();
    // The engine's full check: every page of the file where its trees and
    // free list say, every index entry matching its table's row. Its cost
    // grows with the file (a read of every page); longer than about half
    // a second, it shows its progress through the vetting's prompt, and
    // the user may stop it.
    bool structureIsSound();

    // The one way to refuse: the verdict is kept, false returned.
    bool refuse(FileVerdict::Kind kind, const QString& finding);
    // Refuses a file no longer at its path (deleted, moved or replaced).
    bool refuseGone();
    // Whether the file at the path is still the one found before the
    // engine opened it; asked by its path alone, while the engine holds it.
    bool stillAtPath() const;
    // Refuses for an object of that kind ("table", "index", "trigger",
    // "view") that is not the program's; why goes to the log.
    bool refuseObject(const char* why, const QByteArray& type, const QByteArray& name);
    // Refuses for the statement that failed, with the engine's reason: a
    // file whose pages cannot be read is damaged, one that is no database
    // or whose definitions the engine cannot use is no file of ours; a
    // failure of the disk or the machine is told as it is. The one mapping
    // of every statement's failure, the first read of the file's schema
    // included.
    bool refuseFailedWalk();
    // The engine's count of the file's changes by other connections, or
    // -1 when it cannot be read.
    static qint64 dataVersion(VettingEngine& engine);

    // Whether the full check runs: for every file but one the program made
    // now or closed itself, unchanged since.
    enum class Check { Full, OwnUnchanged };

    // A file as the vetting compares it, read without the engine: which
    // file it is and its state (see stateOf).
    struct FileState
    {
        // A regular file is at the path.
        bool found = false;
        quint64 device = 0;
        quint64 inode = 0;
        // Empty: the file does not read as a database (yet).
        QByteArray text;

        bool sameFile(const FileState& other) const
        {
            return found && other.found && device == other.device && inode == other.inode;
        }
    };
    // engine: the connection that holds the file, which reads its header;
    // without one the file is read here (only while no connection of the
    // program holds it).
    static FileState stateOf(const QString& path, const VettingEngine* engine = nullptr);

    QString m_path;
    bool m_created;
    // The file before the engine opened it; the one held since, as the
    // program's last write (or the open) left it.
    FileState m_stateAtOpen;
    FileState m_held;
    Check m_check;
    // The engine's count of other connections' changes when the file was
    // taken into use; whether nobody but the program changed it since, and
    // whether that was asked right before the close.
    qint64 m_dataVersion = -1;
    bool m_untouched = false;
    bool m_left = false;
    // Only while vet runs.
    VettingEngine* m_engine = nullptr;
    UserPrompt* m_prompt = nullptr;
    FileVerdict m_verdict;
};
