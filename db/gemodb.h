#pragma once
// The one component that talks to the SQLite engine: one object wraps one
// database file with its Descriptor row (type number), protection flags and
// last error text.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "db/tabledescription.h"
#include "db/writtenrows.h"

#include <QMetaMethod>

struct sqlite3;
struct sqlite3_blob;
struct sqlite3_stmt;
class FileVetting;
class OwnSchema;
class QTimer;

class GemoDBResult
{
public:
    QStringList columnNames;
    QStringList columnTypes;
    QList<QStringList> rows;

    void clear()
    {
        columnNames.clear();
        columnTypes.clear();
        rows.clear();
    }
};

class GemoDB : public QObject
{
    Q_OBJECT
public:
    GemoDB();
    ~GemoDB() override;

    bool open(const QString& path, bool readOnly);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    // The last open failed because the user stopped its check or the
    // upgrade of an early version's file.
    bool openCancelled() const { return m_openCancelled; }
    // The user stopped the work of the open that runs now (the upgrade's
    // progress, inside checkDB): the open fails as cancelled with reason
    // as its report, the file as it was. Outside an open only the error.
    void stopOpen(const QString& reason);
    // True while a transaction (a guard's or any other) is open on the
    // connection; a statement then becomes part of it.
    bool inTransaction();
    // A number no other connection of this run had (0: none open): what a
    // reader remembered of the file holds only for the same connection.
    quint64 connection() const { return m_connection; }
    // The engine's count of other connections' commits to the file as this
    // connection saw it last (-1 when not open or not asked): unchanged, the
    // file holds what this connection last read or wrote.
    qint64 dataVersion();
    // What this connection itself did to the file so far: equal, it wrote
    // nothing since - its changed rows (counted at once, before their
    // transaction commits) and its rollbacks (which take changes back
    // without counting). Equals nothing when not open.
    struct OwnWrites
    {
        quint64 connection = 0;
        qint64 changes = -1;
        quint64 undone = 0;
        bool operator==(const OwnWrites& other) const
        {
            return changes >= 0 && connection == other.connection && changes == other.changes
                && undone == other.undone;
        }
        bool operator!=(const OwnWrites& other) const { return !(*this == other); }
    };
    OwnWrites ownWrites();
    // The row of table with that rowid, when this connection's last change
    // was the write of it: the file holds it as written while the mark
    // holds (markHolds) - no statement of this connection changed it since,
    // undid it or changed rows the engine does not tell of. None for a
    // table with triggers or keys besides its row id, which may change or
    // take away rows untold, or where the last change was another row's.
    std::shared_ptr<const WrittenRows::Mark> markWrittenRow(const TableDescription& table, qint64 rowid);
    // The texts a read gives back of a row of table written with values
    // (TableDescription::readBack by the kinds the file declares for its
    // columns); false where that is not known without reading it: the
    // file's columns are not the table's in its order, or a value may
    // come back otherwise.
    bool writtenRowReadBack(const TableDescription& table, const QVariantList& values, QStringList& texts);
    bool markHolds(const WrittenRows::Mark& mark);
    // markWrittenRow for a store whose change signal (of this object's)
    // someone listens to: nobody listening now, nobody reads the row as
    // stored, and no mark is kept.
    template <typename Signal>
    std::shared_ptr<const WrittenRows::Mark> markHeardRow(Signal changed, const TableDescription& table, qint64 rowid)
    {
        return isSignalConnected(QMetaMethod::fromSignal(changed)) ? markWrittenRow(table, rowid) : nullptr;
    }
    // The files of this process's databases that have a transaction open
    // now. Nobody may be asked while a write lock is held: the tests' prompt
    // and dialog answerer check this before every question and window.
    static QStringList filesInTransaction();

    bool exec(const char* sql, int* lastInsertId = nullptr);
    bool exec(const QString& sql, int* lastInsertId = nullptr);
    int execInsert(const QString& sql);
    bool query(const char* sql, GemoDBResult* result);
    bool query(const QString& sql, GemoDBResult* result);
    // One statement with `?` placeholders, one value per placeholder. Outside
    // text goes in this way, never into the statement text. QVariant() and a
    // typed null number bind NULL; integers and bools an integer, doubles a
    // real, QByteArray a blob, everything else UTF-8 text (a null QString the
    // empty text, as the quoted literals always stored it).
    bool exec(const QString& sql, const QVariantList& values, int* lastInsertId = nullptr);
    int execInsert(const QString& sql, const QVariantList& values);
    bool query(const QString& sql, const QVariantList& values, GemoDBResult* result);
    // The same for values written in braces at the call: they stay where
    // the caller put them, no list is built for each row.
    bool exec(const QString& sql, std::initializer_list<QVariant> values, int* lastInsertId = nullptr);
    int execInsert(const QString& sql, std::initializer_list<QVariant> values);
    bool query(const QString& sql, std::initializer_list<QVariant> values, GemoDBResult* result);
    // Part of one stored value as the file holds it (a text or a blob,
    // read straight from its pages: no statement, no text made of it): up
    // to maxBytes from offset of column in the row of table with that
    // rowid, appended to part; total gets the value's whole length, known
    // before any of it is read, and nothing is read of a value longer than
    // longest. A reader of pictures of megabytes takes a little at each
    // turn of the event loop. Between the parts of one value its handle
    // stays open (the engine then goes to a part's page at once instead of
    // walking the value's pages from its start again), but only until the
    // value is read to its end, another value is asked for, any statement
    // runs on the connection, or keptValueMs pass: its read lock keeps
    // another program from writing meanwhile. table and column are the
    // program's own names.
    //
    // A handle opened again goes on only where the file is as it was when
    // the parts before were read (readIn: the reader's, set by each part):
    // a value stored anew meanwhile, by this connection or another program,
    // is Changed, nothing is read, and the reader starts it again from its
    // start; half of one value and half of another are never put together.
    struct FileState
    {
        // The engine's count of changes to the file, its own and others'
        // (-1: not known, a state that equals none).
        qint64 version = -1;
        OwnWrites own;
        bool operator==(const FileState& other) const
        {
            return version >= 0 && version == other.version && own == other.own;
        }
        bool operator!=(const FileState& other) const { return !(*this == other); }
    };
    enum class StoredPart { Read, NoValue, Failed, Changed };
    StoredPart readStoredPart(const char* table, const char* column, qint64 rowid, qint64 offset, int maxBytes,
                              qint64 longest, QByteArray& part, qint64& total, FileState& readIn);
    // The longest a value's handle stays open between its parts.
    static constexpr int keptValueMs = 30;
    bool tableLayout(const char* table, GemoDBResult* result);
    QStringList tables();
    bool tableExists(const QString& name);
    int count(const char* table, const char* where = nullptr);

    static QString errorText(int code);
    const QString& lastError() const { return m_errorText; }
    const QString& fileName() const { return m_fileName; }
    bool readProtected() const { return m_readProtected; }
    bool writeProtected() const { return m_writeProtected || m_fileReadOnly; }
    // Puts back an earlier error text (after a clean-up statement).
    void restoreError(const QString& text) { m_errorText = text; }

    int magic();
    QString version();
    void setMagic(int magic);
    bool ensureDescriptor();
    void readDescriptor();
    bool unlockRead(const char* password);
    bool unlockWrite(const char* password);

    // The Descriptor, the table of the type number and passwords that
    // every file of the program holds.
    struct Descriptor
    {
        // The statement that creates it.
        static const char* tableDefinition();
    };

    // Observer for tests and benchmarks: sees every statement handed to the
    // engine, before it runs. nullptr removes it. It must not use this
    // database itself.
    using StatementHook = std::function<void(const QString& sql)>;
    void setStatementHook(StatementHook hook) { m_statementHook = std::move(hook); }

    // Raises a change notification (an emitter that runs `emit signal...`).
    // Outside a transaction guard it runs at once; inside one it waits until
    // the outermost guard has committed, so that listeners only ever read
    // stored data, and is dropped when its guard rolls back. Emitters
    // capture values, never references.
    void notify(std::function<void()> emitter);

    // Whether change notifications are raised as one batch now (ChangeBatch):
    // a window that shows many records takes them together when it ends.
    bool inBatch() const { return m_batchDepth > 0; }

public slots:
    virtual bool checkDB();

signals:
    void newDB();
    // The outermost batch of change notifications begins and ends (the
    // notifications of a commit of several records, or of a ChangeBatch).
    void batchBegun();
    void batchEnded();

protected:
    void setError(int code) { m_errorText = errorText(code); }
    void setErrorText(const QString& text) { m_errorText = text; }

    int m_expectedMagic = 0;
    QString m_errorText;

    // The tables and indexes the program writes into a file of this kind
    // (any of its versions). The open refuses a file of the kind that holds
    // anything else; see OwnSchema. This one names the Descriptor.
    virtual void describeOwnSchema(OwnSchema& schema) const;

private:
    friend class TransactionGuard;
    friend class ChangeBatch;
    void beginBatch();
    void endBatch();
    // Every database object of the process, for filesInTransaction.
    struct Registry;
    static Registry& registry();
    // One level of waiting notifications per open guard, innermost last.
    struct NotificationLevel
    {
        quint64 guard;
        std::vector<std::function<void()>> emitters;
    };
    void openNotificationLevel(quint64 guard);
    // Commit hands the guard's notifications to the enclosing level, or
    // raises them when it was the outermost; rollback drops them. Levels of
    // guards opened inside it and still open share its fate.
    void closeNotificationLevel(quint64 guard, bool committed);
    // Why the engine ended the guards' transaction by itself (on a full
    // disk or a failed write it rolls back everything, savepoints and all,
    // and goes on without one), or empty. Until the outermost guard has
    // closed, every change is refused with it: run outside the transaction
    // it would be stored at once, without the changes the guards meant to
    // go with it.
    const QString& transactionLoss() const { return m_transactionLoss; }

    bool unlock(const char* password, bool read);
    // A new connection to the file, hardened; nullptr with the engine's
    // reason shown when it cannot be opened.
    sqlite3* openConnection(const QString& path, bool readOnly);
    static void harden(sqlite3* handle);
    // The open's vetting of the file on its new connection, before anything
    // may read or write it. False with the error text set when refused: its
    // verdict, then on further lines what it found; fault the first failure
    // of the file or the machine on the way.
    bool vetted(sqlite3* handle, FileVetting& vetting, QString& fault);
    class EngineLink;
    // Takes the vetted file into use on its connection, the previous one
    // closed: its vetting follows it from now on, told of the program's
    // own writes.
    void adopt(sqlite3* handle, std::unique_ptr<FileVetting> vetting, bool readOnly);
    // Reports a file the vetting refused (or whose check the user stopped);
    // the previous file, if any, stays open.
    bool refuseOpen(const QString& path, bool created, const QString& fault);
    // The open's work after the guard against a nested open.
    bool openFile(const QString& path, bool readOnly);
    // After a Cancel in the upgrade (rolled back): the file is closed as
    // it was, the previous file, if any, opened again, and one box says
    // which database is open now.
    bool cancelUpgrade(const QString& path, const QString& previous, bool previousReadOnly);
    // That no database is open, and what the user can do.
    static QString noDatabaseText();
    // The report of an open that failed, shown: for a file this open made,
    // that it could not be set up; the engine's fault where the verdict
    // does not hold it.
    void reportFailedOpen(const QString& path, bool created, const QString& fault);
    // After the vetting: a file of the expected kind stays open
    // write-protected.
    bool failOpen(const QString& path, bool created);
    void noteFault(int code, const QString& message);
    // After a statement: a commit or rollback it made (m_ownWrite, set by
    // the engine's hooks) is told to the vetting as the program's own
    // write. Expects the mutex held.
    void noteOwnWrite();
    // Closes a file the open refused without changing it: a -wal it had
    // keeps its frames, none is merged into the file.
    void closeUnchanged();
    static void closeUnchanged(sqlite3* handle, bool hadWal);
    // A failure of the file or the machine, not of a statement.
    static bool isFileFault(int code);

    static bool folderWritable(const QString& path);
    // Both expect the mutex held. prepare reports its failure itself; bind
    // fails (nothing run) when the placeholders and values differ in number.
    sqlite3_stmt* prepare(const QByteArray& sql);
    // A bound statement is prepared once and kept: the record writers run
    // the same few statements for row after row. Kept under the caller's
    // text, so that a repeated statement costs no conversion. Handed back
    // reset and without values; release resets it again after use.
    sqlite3_stmt* preparedStatement(const QString& sql);
    static void release(sqlite3_stmt* stmt);
    void dropStatements();
    // The values of one bound statement, in a list or in braces.
    class BoundValues
    {
    public:
        BoundValues(const QVariantList& list)
            : m_list(&list)
            , m_size(list.size())
        {
        }
        BoundValues(const QVariant* array, int size)
            : m_array(array)
            , m_size(size)
        {
        }
        int size() const { return m_size; }
        const QVariant& at(int i) const { return m_list ? m_list->at(i) : m_array[i]; }

    private:
        const QVariantList* m_list = nullptr;
        const QVariant* m_array = nullptr;
        int m_size = 0;
    };
    bool execBound(const QString& sql, const BoundValues& values, int* lastInsertId);
    bool bind(sqlite3_stmt* stmt, const QString& sql, const BoundValues& values);
    bool readRows(sqlite3_stmt* stmt, GemoDBResult& result);
    // A query with values (a kept statement) or without (run as it is).
    bool runQuery(const QString& sql, const BoundValues* values, GemoDBResult* result);
    // The checks before any change or read; set the error when refused.
    bool mayWrite();
    bool mayRead();
    void logFailure(const QString& sql) const;
    // The engine's hooks of an open file (user data: the GemoDB).
    static void engineRolledBack(void* db);
    // A statement that undoes to a savepoint, which no hook tells of.
    void noteUndo(const char* sql);
    void noteUndo(const QString& sql);
    // What the open file declares of a table's columns, asked once per
    // connection: whether its rows may be marked as written, and their
    // kinds in the table's order (empty where they are not its columns).
    // Null where the file could not be asked (asked again next time).
    struct TableFacts
    {
        bool markable = false;
        QList<TableDescription::Affinity> kinds;
    };
    const TableFacts* factsOf(const TableDescription& table);
    void announceStatement(const char* sql) const
    {
        if (m_statementHook)
            m_statementHook(QString::fromUtf8(sql));
    }
    void announceStatement(const QString& sql) const
    {
        if (m_statementHook)
            m_statementHook(sql);
    }

    sqlite3* m_handle = nullptr;
    quint64 m_connection = 0;
    QString m_fileName;
    bool m_readProtected = false;
    bool m_writeProtected = false;
    // Writing was asked for, but the file or its folder may not be written.
    // No password lifts this.
    bool m_fileReadOnly = false;
    // The first failure of the file or the machine (not of a statement)
    // since open began: open adds it to its report.
    QString m_fileFault;
    // The file had a -wal beside it when the open began.
    bool m_hadWal = false;
    // An open runs (its check may let the user's events run).
    bool m_opening = false;
    bool m_openCancelled = false;
    // The open file was opened read-only (an upgrade's Cancel opens it
    // again so).
    bool m_openedReadOnly = false;
    // The file's vetting, which follows it to its close (the record of the
    // program's own files), whether the close may record it, and whether
    // a statement running now committed or rolled back a write.
    std::unique_ptr<FileVetting> m_vetting;
    bool m_recordAtClose = false;
    bool m_ownWrite = false;
    // The rows this connection changed, as the engine tells of them.
    std::shared_ptr<WrittenRows> m_writtenRows = std::make_shared<WrittenRows>();
    // By the program's own table descriptions, each a constant.
    QHash<const TableDescription*, TableFacts> m_tableFacts;
    quint64 m_tableFactsConnection = 0;
    bool m_descriptorValid = false;
    int m_magic = -1;
    QString m_version;
    QString m_rdPasswd;
    QString m_wrPasswd;
    QMutex m_mutex;
    StatementHook m_statementHook;
    QHash<QString, sqlite3_stmt*> m_statements;
    // The statement of the last call: a writer runs the same one row after
    // row, which then costs a comparison instead of a hash of its text.
    QString m_lastStatementText;
    sqlite3_stmt* m_lastStatement = nullptr;
    std::vector<NotificationLevel> m_notificationLevels;
    int m_batchDepth = 0;
    QString m_transactionLoss;

    // The handle of the stored value read in parts (readStoredPart).
    struct KeptValue
    {
        sqlite3_blob* blob = nullptr;
        QByteArray table;
        QByteArray column;
        qint64 rowid = 0;
        QElapsedTimer opened;
        // The file as the handle reads it.
        FileState state;
    };
    // The file's state now (within a read, the state that read sees).
    FileState fileState();
    // Closes it (with the mutex held), which ends its read lock.
    void dropKeptValue();
    KeptValue m_keptValue;
    // Ends the kept handle when its time is up while nobody asks for more.
    QTimer* m_keptValueEnd = nullptr;
};
