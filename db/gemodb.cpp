#include "db/gemodb.h"

#include "db/changebatch.h"
#include "db/filevetting.h"
#include "db/ownschema.h"
#include "db/textformat.h"
#include "db/userprompt.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QScopedValueRollback>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <thread>
#include <crypt.h>
#include <sqlite3.h>
#include <unistd.h>

struct GemoDB::Registry
{
    QMutex mutex;
    std::vector<GemoDB*> databases;
};

GemoDB::Registry& GemoDB::registry()
{
    // Never destroyed: a database object that outlives the static
    // destructors still finds it.
    static Registry* const instance = new Registry;
    return *instance;
}

GemoDB::GemoDB()
    : QObject(nullptr)
    , m_keptValueEnd(new QTimer(this))
{
    m_keptValueEnd->setSingleShot(true);
    m_keptValueEnd->setInterval(keptValueMs);
    connect(m_keptValueEnd, &QTimer::timeout, this, [this] {
        QMutexLocker lock(&m_mutex);
        dropKeptValue();
    });
    Registry& all = registry();
    QMutexLocker lock(&all.mutex);
    all.databases.push_back(this);
}

GemoDB::~GemoDB()
{
    {
        Registry& all = registry();
        QMutexLocker lock(&all.mutex);
        all.databases.erase(std::remove(all.databases.begin(), all.databases.end(), this),
                            all.databases.end());
    }
    close();
}

QStringList GemoDB::filesInTransaction()
{
    Registry& all = registry();
    QMutexLocker lock(&all.mutex);
    QStringList files;
    for (GemoDB* db : all.databases)
        if (db->inTransaction())
            files << db->fileName();
    return files;
}

const char* GemoDB::Descriptor::tableDefinition()
{
    return "CREATE TABLE Descriptor (  magic INTEGER, version VARCHAR(128),  rdPasswd VARCHAR(16), "
           "wrPasswd VARCHAR(16) ); ";
}

QString GemoDB::errorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Ok");
    case 1: return tr("Keine Datenbank geöffnet.");
    case 2: return tr("Die Datenbank ist Zugriffgeschützt.");
    case 3: return tr("Die Datenbank ist lesegeschützt.");
    case 4: return tr("Die Datenbank ist schreibgeschützt.");
    case 5: return tr("Das Layout konnte nicht gelesen werden.");
    case 7: return tr("Die Ergebnisse konnten nicht gelesen werden.");
    case 8: return tr("Dies ist keine Datenbank vom erforderlichen Typ!");
    case 9: return tr("Der angegebene Index ist ungültig (<=0).");
    case 10: return tr("Die Datenbank ist beschädigt!");
    default: return QStringLiteral("????");
    }
}

namespace {

// Bounded reads: the progress handler runs every stepsPerProgressCall
// engine steps and counts the budget down.
constexpr int stepsPerProgressCall = 1000;
constexpr int descriptorStepBudget = 1000;

int spendStep(void* budget)
{
    int& left = *static_cast<int*>(budget);
    // Nonzero stops the running statement.
    return --left < 0 ? 1 : 0;
}

// The report as rich text: the path, then each line of the text, all escaped.
QString openReport(const QString& path, const QString& text)
{
    return path.toHtmlEscaped() + QStringLiteral("<br>")
        + text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
}

} // namespace


bool GemoDB::open(const QString& path, bool readOnly)
{
    // The full check lets the user's events run while it shows its
    // progress: an open asked meanwhile (by a timer or another window)
    // is refused, not nested into this one.
    if (m_opening) {
        m_errorText = tr("Es wird bereits eine Datenbank geöffnet.");
        qDebug() << "GemoDB: open during another open refused:" << path;
        return false;
    }
    const QScopedValueRollback<bool> opening(m_opening, true);
    m_openCancelled = false;
    return openFile(path, readOnly);
}

bool GemoDB::openFile(const QString& path, bool readOnly)
{
    // Only a file that this open creates may be removed again.
    const QFileInfo before(path);
    const bool created = !readOnly && !before.exists() && !before.isSymLink();
    const bool hadWal = QFileInfo::exists(path + QStringLiteral("-wal"));
    // Before the engine reads the file: its first read may take back a
    // journal left behind.
    auto vetting = std::make_unique<FileVetting>(path, created);

    // The new file is opened and vetted on a connection of its own; the
    // previous one stays open, and in use, until the new one passed.
    sqlite3* handle = openConnection(path, readOnly);
    if (!handle)
        return false;
    // Nothing reads or writes the file's tables, the Descriptor included,
    // before the vetting: a refused file is closed as it was, even when its
    // Descriptor names our kind.
    QString fault;
    if (!vetted(handle, *vetting, fault)) {
        closeUnchanged(handle, hadWal);
        return refuseOpen(path, created, fault);
    }

    // The upgrade of an early version's file runs on the new file alone:
    // its Cancel brings the previous one back.
    const QString previous = m_handle ? m_fileName : QString();
    const bool previousReadOnly = m_openedReadOnly;
    close();
    adopt(handle, std::move(vetting), readOnly);
    setError(0);
    m_fileName = path;
    m_openedReadOnly = readOnly;
    m_fileReadOnly = false;
    m_fileFault = fault;
    m_transactionLoss.clear();
    // Nothing of an earlier file may decide about this one.
    m_magic = -1;
    m_descriptorValid = false;
    m_hadWal = hadWal;

    // The engine writes a journal beside the file, so a writable file in a
    // folder that may not be written cannot take a single change either.
    const QByteArray native = QFile::encodeName(path);
    const bool fileWritable =
        ::access(native.constData(), R_OK | W_OK) == 0 && folderWritable(path);
    const bool writable = !readOnly && fileWritable;
    m_fileReadOnly = !readOnly && !fileWritable;

    m_writeProtected = m_readProtected = false;
    readDescriptor();
    m_readProtected = !m_rdPasswd.isEmpty();
    m_writeProtected = !m_wrPasswd.isEmpty() || readOnly;

    bool ok = false;
    if (writable || m_descriptorValid)
        ok = checkDB();
    if (!ok && m_openCancelled)
        return cancelUpgrade(path, previous, previousReadOnly);
    if (!ok) {
        readDescriptor();
        // A failure is never reported as "Ok". A file that could not be
        // checked is either empty and write-protected (so it cannot be set
        // up) or not of the expected kind.
        if (m_errorText == errorText(0))
            setError(m_fileReadOnly && !m_descriptorValid && tables().isEmpty() ? 4 : 8);
        return failOpen(path, created);
    }
    if (m_fileReadOnly) {
        // Told now rather than by every later write.
        setError(4);
        showMessage(openReport(path, m_errorText), UserPrompt::Warning);
    }
    m_recordAtClose = true;
    emit newDB();
    return true;
}

sqlite3* GemoDB::openConnection(const QString& path, bool readOnly)
{
    const int flags = readOnly
        ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE)
        : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE);
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (handle) {
            const char* msg = sqlite3_errmsg(handle);
            if (msg)
                decodeText(m_errorText, msg);
            sqlite3_close(handle);
        } else {
            m_errorText = QString::fromUtf8(sqlite3_errstr(rc));
        }
        showMessage(openReport(path, m_errorText), UserPrompt::Critical);
        return nullptr;
    }
    // The engine's default (synchronous=FULL) stays in force: a crash or a
    // power loss in the sports hall must not corrupt the file.
    sqlite3_busy_timeout(handle, 2000);
    harden(handle);
    return handle;
}

void GemoDB::stopOpen(const QString& reason)
{
    m_errorText = reason;
    if (m_opening)
        m_openCancelled = true;
}

QString GemoDB::noDatabaseText()
{
    return tr("Es ist keine Datenbank geöffnet.") + QLatin1Char(' ')
        + tr("Öffnen oder erstellen Sie eine Datenbank über das Menü „Datei“.");
}

bool GemoDB::cancelUpgrade(const QString& path, const QString& previous, bool previousReadOnly)
{
    // The upgrade's transaction was rolled back: the file is as it was.
    qDebug() << "GemoDB: upgrade cancelled:" << path;
    const QString reason = m_errorText;
    closeUnchanged();
    bool reopened = false;
    if (!previous.isEmpty()) {
        reopened = openFile(previous, previousReadOnly);
        // The previous file's own check may have been cancelled as well.
        m_openCancelled = true;
    }
    m_errorText = reason;
    // One box for the one Cancel, saying which database is open now.
    showMessage(openReport(path, reason + QLatin1Char('\n')
                               + (reopened ? tr("Die bisherige Datenbank bleibt geöffnet: %1")
                                                 .arg(QDir::toNativeSeparators(previous))
                                           : noDatabaseText())),
                UserPrompt::Information);
    if (!reopened)
        emit newDB();
    return false;
}

bool GemoDB::refuseOpen(const QString& path, bool created, const QString& fault)
{
    if (m_openCancelled) {
        // The user's own choice: no error box, but a word of which
        // database is open now (the Cancel may stand for the closing of the
        // program, which follows once it is read). The previous file, if
        // any, is still open; without one the program has none.
        qDebug() << "GemoDB: open cancelled:" << path;
        showMessage(openReport(path, m_errorText + QLatin1Char('\n')
                                   + (m_handle ? tr("Die bisherige Datenbank bleibt geöffnet: %1")
                                                     .arg(QDir::toNativeSeparators(m_fileName))
                                               : noDatabaseText())),
                    UserPrompt::Information);
        if (!m_handle)
            emit newDB();
        return false;
    }
    // A file this open made and could not set up is removed again.
    if (created)
        QFile::remove(path);
    reportFailedOpen(path, created, fault);
    // Observers learn that no file is open; a previous one stays as it was.
    if (!m_handle)
        emit newDB();
    return false;
}

void GemoDB::reportFailedOpen(const QString& path, bool created, const QString& fault)
{
    if (created) {
        const QString check = m_errorText;
        m_errorText = tr("Die neue Datenbank konnte nicht eingerichtet werden.");
        if (check != errorText(8))
            m_errorText += QLatin1Char('\n') + check;
    }
    // The engine's reason (a damaged file, a full disk) is not replaced by
    // the verdict of the check or the type.
    if (!fault.isEmpty() && !m_errorText.contains(fault))
        m_errorText += QLatin1Char('\n') + fault;
    qDebug() << "GemoDB: open failed:" << m_errorText;
    showMessage(openReport(path, m_errorText), UserPrompt::Critical);
}

void GemoDB::harden(sqlite3* handle)
{
    // What the engine offers against files from elsewhere: no writing of the
    // schema or shadow tables by statements, no function in the file's
    // definitions that could reach outside the file, and no view at all
    // (this program makes none). Triggers stay enabled: the open refuses
    // every file that holds one, so only a statement run on this connection
    // could make one.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
#ifdef SQLITE_DBCONFIG_ENABLE_VIEW
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
#endif
}

void GemoDB::describeOwnSchema(OwnSchema& schema) const
{
    schema.addTable(QString::fromLatin1(Descriptor::tableDefinition()));
}

namespace gemodb {

// The commit and rollback hooks of an open file: the statement wrote into
// the file (GemoDB::noteOwnWrite).
int noteCommit(void* written)
{
    *static_cast<bool*>(written) = true;
    return 0;
}

// The update hook: a row changed (GemoDB::markWrittenRow).
void noteRowChange(void* rows, int, const char* database, const char* table, sqlite3_int64 rowid)
{
    static_cast<WrittenRows*>(rows)->rowChanged(database, table, rowid);
}

// A watched statement's steps so far, and whether it is to stop.
struct Watch
{
    std::atomic<qint64> steps{0};
    std::atomic<bool> stop{false};
};

// The progress handler of a watched statement: counts its calls, and stops
// the statement once asked (nonzero).
int countStep(void* watch)
{
    Watch& w = *static_cast<Watch*>(watch);
    w.steps.fetch_add(1, std::memory_order_relaxed);
    return w.stop.load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace gemodb

// The vetting's view of a connection being opened: its statements
// announced like every other statement, the first failure of the file or
// the machine kept for the open's report.
class GemoDB::EngineLink : public VettingEngine
{
public:
    EngineLink(GemoDB& db, sqlite3* handle)
        : m_db(db)
        , m_handle(handle)
    {
    }

    Walk eachRow(const char* sql, const QByteArray* name,
                 const std::function<bool(const Row&)>& acceptRow) override
    {
        m_db.announceStatement(sql);
        return run(sql, name, acceptRow);
    }

    Walk eachRowWatched(const char* sql, const std::function<bool(const Row&)>& acceptRow,
                        const std::function<bool(qint64 steps)>& tick) override
    {
        m_db.announceStatement(sql);
        // Asked before the statement runs, which the engine's interrupt
        // would not reach.
        if (!tick(0)) {
            m_failure = Failure::Other;
            m_message = sqlite3_errstr(SQLITE_INTERRUPT);
            return Walk::Failed;
        }
        // The statement runs on a thread of its own, the connection being
        // this open's alone meanwhile: the engine takes no step inside its
        // walk over a tree, so only this thread can show the progress and
        // take a Cancel (which interrupts the engine) all along. A stop is
        // kept until the statement ended: its progress handler refuses the
        // next step, and the interrupt is given again at each turn, since
        // one given before the statement's start does nothing.
        gemodb::Watch watch;
        sqlite3_progress_handler(m_handle, stepsPerProgressCall, &gemodb::countStep, &watch);
        std::mutex mutex;
        std::condition_variable ended;
        bool finished = false;
        Walk walk = Walk::Failed;
        std::thread worker([&] {
            const Walk result = run(sql, nullptr, acceptRow);
            const std::lock_guard<std::mutex> lock(mutex);
            walk = result;
            finished = true;
            ended.notify_one();
        });
        std::unique_lock<std::mutex> lock(mutex);
        do {
            lock.unlock();
            if (!watch.stop.load(std::memory_order_relaxed)
                && !tick(watch.steps.load(std::memory_order_relaxed)))
                watch.stop.store(true, std::memory_order_relaxed);
            if (watch.stop.load(std::memory_order_relaxed))
                sqlite3_interrupt(m_handle);
            lock.lock();
            ended.wait_for(lock, std::chrono::milliseconds(25), [&finished] { return finished; });
        } while (!finished);
        lock.unlock();
        worker.join();
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
        // Where the statement ended, so that its progress shows it before
        // it closes (too late to stop it).
        if (!watch.stop.load(std::memory_order_relaxed))
            tick(watch.steps.load(std::memory_order_relaxed));
        return walk;
    }

    Failure failure() const override { return m_failure; }
    QByteArray failureMessage() const override { return m_message; }

    void set(const QByteArray& sql) override
    {
        m_db.announceStatement(sql.constData());
        sqlite3_exec(m_handle, sql.constData(), nullptr, nullptr, nullptr);
    }

    bool fileMoved() const override
    {
        // The engine compares the file it holds with the one at its path.
        // Unasked, nothing is known of the file: as good as moved.
        int moved = 0;
        return sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK
            || moved != 0;
    }

    QByteArray fileHeader() const override
    {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
            || !file->pMethods)
            return QByteArray();
        QByteArray header(100, '\0');
        if (file->pMethods->xRead(file, header.data(), header.size(), 0) != SQLITE_OK)
            return QByteArray();
        return header;
    }

    // The first failure of the file or the machine, or empty.
    const QString& fault() const { return m_fault; }

private:
    class StatementRow : public Row
    {
    public:
        explicit StatementRow(sqlite3_stmt* stmt)
            : m_stmt(stmt)
        {
        }
        QByteArray text(int column) const override
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
            return text ? QByteArray(text, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
        }
        qint64 integer(int column) const override { return sqlite3_column_int64(m_stmt, column); }

    private:
        sqlite3_stmt* m_stmt;
    };

    Walk run(const char* sql, const QByteArray* name, const std::function<bool(const Row&)>& acceptRow)
    {
        sqlite3_stmt* stmt = nullptr;
        const auto fail = [this, &stmt] {
            const int code = sqlite3_errcode(m_handle) & 0xff;
            m_message = sqlite3_errmsg(m_handle);
            if (m_fault.isEmpty() && isFileFault(code))
                m_fault = QString::fromUtf8(m_message);
            if (stmt)
                sqlite3_finalize(stmt);
            m_failure = code == SQLITE_CORRUPT ? Failure::Damaged
                : code == SQLITE_NOTADB        ? Failure::NotADatabase
                : code == SQLITE_ERROR         ? Failure::Error
                                               : Failure::Other;
            return Walk::Failed;
        };
        if (sqlite3_prepare_v2(m_handle, sql, -1, &stmt, nullptr) != SQLITE_OK
            || (name
                && sqlite3_bind_text(stmt, 1, name->constData(), int(name->size()), SQLITE_TRANSIENT)
                    != SQLITE_OK))
            return fail();
        const StatementRow row(stmt);
        int step = SQLITE_ROW;
        bool accepted = true;
        while (accepted && (step = sqlite3_step(stmt)) == SQLITE_ROW)
            accepted = acceptRow(row);
        if (accepted && step != SQLITE_DONE)
            return fail();
        sqlite3_finalize(stmt);
        return accepted ? Walk::AllAccepted : Walk::RowRefused;
    }

    GemoDB& m_db;
    sqlite3* m_handle;
    Failure m_failure = Failure::Other;
    QByteArray m_message;
    QString m_fault;
};

void GemoDB::adopt(sqlite3* handle, std::unique_ptr<FileVetting> vetting, bool readOnly)
{
    {
        EngineLink link(*this, handle);
        vetting->hold(link, !readOnly);
    }
    // The program's own writes from now on (noteOwnWrite).
    sqlite3_commit_hook(handle, &gemodb::noteCommit, &m_ownWrite);
    sqlite3_rollback_hook(handle, &GemoDB::engineRolledBack, this);
    m_writtenRows->reset();
    sqlite3_update_hook(handle, &gemodb::noteRowChange, m_writtenRows.get());
    static std::atomic<quint64> connections{0};
    QMutexLocker lock(&m_mutex);
    m_handle = handle;
    m_connection = ++connections;
    m_vetting = std::move(vetting);
    m_ownWrite = false;
}

bool GemoDB::vetted(sqlite3* handle, FileVetting& vetting, QString& fault)
{
    OwnSchema own;
    if (m_expectedMagic != 0)
        describeOwnSchema(own);
    // No lock: the connection is this open's alone until it passed.
    EngineLink link(*this, handle);
    // The vetting's sixty-odd statements read the file in one transaction:
    // one state of the file for all of them, and the engine takes its lock
    // and asks whether its cache is current once, not for each (about
    // eight system calls a statement, a third of an everyday open). Ended
    // without a write; an engine that ended it itself (a failure, a stop)
    // has nothing left to end.
    announceStatement("BEGIN;");
    const bool inOne = sqlite3_exec(handle, "BEGIN;", nullptr, nullptr, nullptr) == SQLITE_OK;
    const FileVerdict verdict =
        vetting.vet(link, m_expectedMagic != 0 ? &own : nullptr, *UserPrompt::current());
    if (inOne && sqlite3_get_autocommit(handle) == 0) {
        announceStatement("ROLLBACK;");
        sqlite3_exec(handle, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    fault = link.fault();
    switch (verdict.kind()) {
    case FileVerdict::Kind::Sound:
        return true;
    case FileVerdict::Kind::Damaged:
        // What the user can do, then what the engine found.
        m_errorText = errorText(10) + QLatin1Char('\n')
            + tr("Öffnen Sie stattdessen eine Sicherungskopie der Datei; diese Datei bleibt unverändert.")
            + QLatin1Char('\n') + verdict.finding();
        break;
    case FileVerdict::Kind::Foreign:
        m_errorText = errorText(8) + QLatin1Char('\n') + verdict.finding();
        break;
    case FileVerdict::Kind::Failed:
        m_errorText = verdict.finding();
        break;
    case FileVerdict::Kind::Cancelled:
        m_errorText = verdict.finding();
        m_openCancelled = true;
        break;
    }
    return false;
}

bool GemoDB::failOpen(const QString& path, bool created)
{
    if (created) {
        // A file this open made and could not set up is removed again, so no
        // empty or half-made file is left behind. Never a file that existed.
        close();
        QFile::remove(path);
    } else if (m_handle && m_magic == m_expectedMagic) {
        m_writeProtected = true;
    } else {
        closeUnchanged();
    }
    reportFailedOpen(path, created, m_fileFault);
    // The engine did open the file, so observers still learn of it.
    emit newDB();
    return false;
}

void GemoDB::closeUnchanged()
{
    if (m_handle && m_hadWal)
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    m_recordAtClose = false;
    close();
}

void GemoDB::closeUnchanged(sqlite3* handle, bool hadWal)
{
    // Closing the last connection would copy the -wal's frames into the
    // file and remove the -wal. Without a -wal before the open the engine
    // made an empty one, which the usual close removes again.
    if (hadWal)
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(handle);
}

bool GemoDB::isFileFault(int code)
{
    switch (code & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

bool GemoDB::folderWritable(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

void GemoDB::noteFault(int code, const QString& message)
{
    // The engine may have ended the guards' transaction (transactionLoss).
    if (!m_notificationLevels.empty() && m_transactionLoss.isEmpty() && m_handle
        && sqlite3_get_autocommit(m_handle) != 0)
        m_transactionLoss = message;
    if (isFileFault(code) && m_fileFault.isEmpty())
        m_fileFault = message;
}

qint64 GemoDB::dataVersion()
{
    QMutexLocker lock(&m_mutex);
    dropKeptValue();
    if (!m_handle)
        return -1;
    sqlite3_stmt* statement = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(m_handle, "PRAGMA data_version;", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

GemoDB::OwnWrites GemoDB::ownWrites()
{
    QMutexLocker lock(&m_mutex);
    if (!m_handle)
        return {};
    return {m_connection, qint64(sqlite3_total_changes64(m_handle)), m_writtenRows->undoneCount()};
}

void GemoDB::engineRolledBack(void* db)
{
    auto* self = static_cast<GemoDB*>(db);
    self->m_ownWrite = true;
    self->m_writtenRows->undone();
}

void GemoDB::noteUndo(const char* sql)
{
    static const char word[] = "ROLLBACK";
    const std::size_t length = sizeof(word) - 1;
    // A text of several statements: any of them.
    for (const char* at = sql; at && *at; ++at) {
        if ((*at == 'R' || *at == 'r') && qstrnicmp(at, word, length) == 0) {
            m_writtenRows->undone();
            return;
        }
    }
}

void GemoDB::noteUndo(const QString& sql)
{
    // A prepared text runs its first statement alone.
    if (QStringView(sql).trimmed().startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive))
        m_writtenRows->undone();
}

const GemoDB::TableFacts* GemoDB::factsOf(const TableDescription& table)
{
    if (m_tableFactsConnection != m_connection) {
        m_tableFacts.clear();
        m_tableFactsConnection = m_connection;
    }
    const auto known = m_tableFacts.constFind(&table);
    if (known != m_tableFacts.constEnd())
        return &known.value();
    TableFacts facts;
    if (table.fileLayout(this, facts.kinds) == TableDescription::Layout::Unknown)
        return nullptr;
    // A trigger may change the row written, or others, in the store's own
    // statement; a key of its own lets a replace take another row away
    // untold.
    const QString name = table.table();
    GemoDBResult triggers;
    GemoDBResult indexes;
    const QVariantList names{name, name};
    const BoundValues named(names);
    if (!runQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE "
                                 "UNION ALL SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND "
                                 "tbl_name = ? COLLATE NOCASE;"),
                  &named, &triggers)
        || !runQuery(QStringLiteral("PRAGMA main.index_list(%1);").arg(sqlName(name)), nullptr, &indexes))
        return nullptr;
    facts.markable = triggers.rows.isEmpty();
    const int uniqueCell = indexes.columnNames.indexOf(QStringLiteral("unique"));
    for (const QStringList& index : qAsConst(indexes.rows)) {
        if (uniqueCell < 0 || index.value(uniqueCell) != QLatin1String("0"))
            facts.markable = false;
    }
    return &m_tableFacts.insert(&table, facts).value();
}

std::shared_ptr<const WrittenRows::Mark> GemoDB::markWrittenRow(const TableDescription& table, qint64 rowid)
{
    if (!m_handle || rowid < 1)
        return nullptr;
    const TableFacts* facts = factsOf(table);
    if (!facts || !facts->markable)
        return nullptr;
    QMutexLocker lock(&m_mutex);
    if (!m_handle)
        return nullptr;
    return m_writtenRows->markLastChange(table.table().toUtf8().constData(), rowid,
                                         qint64(sqlite3_total_changes64(m_handle)));
}

bool GemoDB::writtenRowReadBack(const TableDescription& table, const QVariantList& values, QStringList& texts)
{
    const TableFacts* facts = factsOf(table);
    return facts && !facts->kinds.isEmpty() && TableDescription::readBack(values, facts->kinds, texts);
}

bool GemoDB::markHolds(const WrittenRows::Mark& mark)
{
    QMutexLocker lock(&m_mutex);
    return m_handle && mark.holds(qint64(sqlite3_total_changes64(m_handle)));
}

bool GemoDB::inTransaction()
{
    QMutexLocker lock(&m_mutex);
    return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}

void GemoDB::notify(std::function<void()> emitter)
{
    if (!emitter)
        return;
    if (m_notificationLevels.empty())
        emitter();
    else
        m_notificationLevels.back().emitters.push_back(std::move(emitter));
}

void GemoDB::openNotificationLevel(quint64 guard)
{
    m_notificationLevels.push_back(NotificationLevel { guard, {} });
}

void GemoDB::closeNotificationLevel(quint64 guard, bool committed)
{
    auto level = std::find_if(m_notificationLevels.begin(), m_notificationLevels.end(),
                              [guard](const NotificationLevel& l) { return l.guard == guard; });
    // Not found: the database was closed meanwhile, which dropped them all.
    if (level == m_notificationLevels.end())
        return;
    std::vector<std::function<void()>> raised;
    if (committed) {
        for (auto it = level; it != m_notificationLevels.end(); ++it)
            for (auto& emitter : it->emitters)
                raised.push_back(std::move(emitter));
    }
    const bool outermost = level == m_notificationLevels.begin();
    m_notificationLevels.erase(level, m_notificationLevels.end());
    if (outermost)
        m_transactionLoss.clear();
    if (raised.empty())
        return;
    if (!outermost) {
        auto& parent = m_notificationLevels.back().emitters;
        parent.insert(parent.end(), std::make_move_iterator(raised.begin()),
                      std::make_move_iterator(raised.end()));
        return;
    }
    // Taken out of the queue before the first runs: a listener may store
    // again, with guards of its own. Several go out as one batch.
    std::unique_ptr<ChangeBatch> batch;
    if (raised.size() > 1)
        batch = std::make_unique<ChangeBatch>(this);
    for (const auto& emitter : raised)
        emitter();
}

void GemoDB::beginBatch()
{
    if (m_batchDepth++ == 0)
        emit batchBegun();
}

void GemoDB::endBatch()
{
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        emit batchEnded();
}

void GemoDB::close()
{
    // A file the program opened, used without a fault of the file and
    // closes cleanly may be recorded as its own: the next open trusts it
    // while nothing else changed it. The vetting records it only when it
    // is still the file the program held, changed by nobody else.
    const bool recordable = m_recordAtClose && m_fileFault.isEmpty() && m_transactionLoss.isEmpty();
    m_recordAtClose = false;
    // Whatever waited for a commit is lost with the connection.
    m_notificationLevels.clear();
    m_transactionLoss.clear();
    std::unique_ptr<FileVetting> vetting;
    bool closed = false;
    {
        QMutexLocker lock(&m_mutex);
        vetting = std::move(m_vetting);
        dropKeptValue();
        dropStatements();
        if (m_handle) {
            if (vetting && recordable) {
                EngineLink link(*this, m_handle);
                vetting->leaving(link);
            }
            closed = sqlite3_close(m_handle) == SQLITE_OK;
            m_handle = nullptr;
            m_connection = 0;
        }
        m_writtenRows->reset();
    }
    if (vetting && recordable && closed)
        vetting->closed();
    qDebug() << "GemoDB::close()";
}

void GemoDB::noteOwnWrite()
{
    if (m_ownWrite && m_handle && sqlite3_get_autocommit(m_handle) != 0) {
        m_ownWrite = false;
        if (m_vetting) {
            EngineLink link(*this, m_handle);
            m_vetting->ownWriteEnded(link);
        }
    }
}

bool GemoDB::mayWrite()
{
    if (!m_handle) {
        setError(1);
        return false;
    }
    if (m_readProtected || m_writeProtected) {
        setError(2);
        return false;
    }
    if (m_fileReadOnly) {
        setError(4);
        return false;
    }
    if (!m_transactionLoss.isEmpty()) {
        m_errorText = m_transactionLoss;
        return false;
    }
    return true;
}

bool GemoDB::mayRead()
{
    if (!m_handle) {
        setError(1);
        return false;
    }
    if (m_readProtected) {
        setError(3);
        return false;
    }
    // A read starts with a clean error text.
    setError(0);
    return true;
}

bool GemoDB::exec(const char* sql, int* lastInsertId)
{
    QMutexLocker lock(&m_mutex);
    dropKeptValue();
    if (!mayWrite())
        return false;
    char* message = nullptr;
    announceStatement(sql);
    noteUndo(sql);
    const int rc = sqlite3_exec(m_handle, sql, nullptr, nullptr, &message);
    noteOwnWrite();
    if (rc != SQLITE_OK) {
        if (message) {
            decodeText(m_errorText, message);
            sqlite3_free(message);
        } else {
            decodeText(m_errorText, sqlite3_errmsg(m_handle));
        }
        noteFault(rc, m_errorText);
        // The statement as it stands (no quotes added), the engine's message quoted.
        qDebug() << "SQL FAILED: '" << sql << "': " << m_errorText;
        return false;
    }
    if (lastInsertId)
        *lastInsertId = int(sqlite3_last_insert_rowid(m_handle) & 0xffffffff);
    return true;
}

bool GemoDB::exec(const QString& sql, int* lastInsertId)
{
    return exec(sql.toUtf8().constData(), lastInsertId);
}

int GemoDB::execInsert(const QString& sql)
{
    int id = -1;
    if (!exec(sql, &id))
        return -1;
    return id;
}

bool GemoDB::query(const char* sql, GemoDBResult* result)
{
    return runQuery(QString::fromUtf8(sql), nullptr, result);
}

sqlite3_stmt* GemoDB::prepare(const QByteArray& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK
        || !stmt) {
        decodeText(m_errorText, sqlite3_errmsg(m_handle));
        noteFault(sqlite3_errcode(m_handle), m_errorText);
        if (stmt)
            sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

sqlite3_stmt* GemoDB::preparedStatement(const QString& sql)
{
    if (m_lastStatement && sql == m_lastStatementText)
        return m_lastStatement;
    sqlite3_stmt* stmt = m_statements.value(sql, nullptr);
    if (!stmt) {
        stmt = prepare(sql.toUtf8());
        if (!stmt)
            return nullptr;
        // Statements built with varying texts must not pile up.
        if (m_statements.size() >= 64)
            dropStatements();
        m_statements.insert(sql, stmt);
    }
    m_lastStatementText = sql;
    m_lastStatement = stmt;
    return stmt;
}

void GemoDB::release(sqlite3_stmt* stmt)
{
    // Also ends its read, so no lock outlives the call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void GemoDB::dropStatements()
{
    m_lastStatement = nullptr;
    m_lastStatementText.clear();
    for (sqlite3_stmt* stmt : qAsConst(m_statements))
        sqlite3_finalize(stmt);
    m_statements.clear();
}

bool GemoDB::readRows(sqlite3_stmt* stmt, GemoDBResult& r)
{
    // The layout is taken after the first step: a kept statement is
    // prepared anew there when the tables changed meanwhile.
    int step = sqlite3_step(stmt);
    const int columns = sqlite3_column_count(stmt);
    for (int i = 0; i < columns; ++i) {
        r.columnNames << QString::fromUtf8(sqlite3_column_name(stmt, i));
        r.columnTypes << QString::fromUtf8(sqlite3_column_decltype(stmt, i));
    }
    QString cell;
    for (; step == SQLITE_ROW; step = sqlite3_step(stmt)) {
        const int cells = sqlite3_data_count(stmt);
        QStringList row;
        row.reserve(cells);
        for (int i = 0; i < cells; ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            decodeText(cell, text, text ? sqlite3_column_bytes(stmt, i) : -1);
            row << cell;
        }
        r.rows << row;
    }
    // A read that stopped part-way is a failure: half a result taken for
    // the whole would be saved back over the rest.
    if (step != SQLITE_DONE) {
        decodeText(m_errorText, sqlite3_errmsg(m_handle));
        noteFault(step, m_errorText);
        return false;
    }
    return true;
}

bool GemoDB::bind(sqlite3_stmt* stmt, const QString& sql, const BoundValues& values)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != values.size()) {
        m_errorText = tr("Die Anweisung erwartet %1 Werte, erhalten hat sie %2.")
                          .arg(expected)
                          .arg(values.size());
        logFailure(sql);
        return false;
    }
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
        const QVariant& value = values.at(i);
        const int slot = i + 1;
        const int type = value.userType();
        const bool textLike = type == QMetaType::QString || type == QMetaType::QByteArray;
        if (!value.isValid() || (value.isNull() && !textLike)) {
            rc = sqlite3_bind_null(stmt, slot);
            continue;
        }
        switch (type) {
        // The common kinds read in place.
        case QMetaType::Int:
            rc = sqlite3_bind_int64(stmt, slot, *static_cast<const int*>(value.constData()));
            break;
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(stmt, slot, *static_cast<const qlonglong*>(value.constData()));
            break;
        case QMetaType::Bool:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            rc = sqlite3_bind_int64(stmt, slot, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, slot, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // A blob without data would bind NULL.
            rc = bytes.isEmpty()
                ? sqlite3_bind_zeroblob(stmt, slot, 0)
                : sqlite3_bind_blob(stmt, slot, bytes.constData(), int(bytes.size()),
                                    SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            // Read in place: no copy of the text before its conversion; never
            // a null pointer, which would bind NULL instead of ''.
            const QByteArray text = static_cast<const QString*>(value.constData())->toUtf8();
            rc = sqlite3_bind_text(stmt, slot, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            // Never a null pointer, which would bind NULL instead of ''.
            rc = sqlite3_bind_text(stmt, slot, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        decodeText(m_errorText, sqlite3_errmsg(m_handle));
        noteFault(rc, m_errorText);
        logFailure(sql);
        return false;
    }
    return true;
}

void GemoDB::logFailure(const QString& sql) const
{
    // The statement as it stands (no quotes added), the engine's message quoted.
    qDebug() << "SQL FAILED: '" << sql.toUtf8().constData() << "': " << m_errorText;
}

bool GemoDB::exec(const QString& sql, const QVariantList& values, int* lastInsertId)
{
    return execBound(sql, values, lastInsertId);
}

bool GemoDB::exec(const QString& sql, std::initializer_list<QVariant> values, int* lastInsertId)
{
    return execBound(sql, BoundValues(values.begin(), int(values.size())), lastInsertId);
}

bool GemoDB::execBound(const QString& sql, const BoundValues& values, int* lastInsertId)
{
    QMutexLocker lock(&m_mutex);
    dropKeptValue();
    if (!mayWrite())
        return false;
    announceStatement(sql);
    noteUndo(sql);
    sqlite3_stmt* stmt = preparedStatement(sql);
    if (!stmt) {
        logFailure(sql);
        return false;
    }
    if (!bind(stmt, sql, values)) {
        release(stmt);
        return false;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    noteOwnWrite();
    if (step != SQLITE_DONE) {
        decodeText(m_errorText, sqlite3_errmsg(m_handle));
        noteFault(step, m_errorText);
        logFailure(sql);
        release(stmt);
        return false;
    }
    release(stmt);
    if (lastInsertId)
        *lastInsertId = int(sqlite3_last_insert_rowid(m_handle) & 0xffffffff);
    return true;
}

int GemoDB::execInsert(const QString& sql, const QVariantList& values)
{
    int id = -1;
    if (!exec(sql, values, &id))
        return -1;
    return id;
}

int GemoDB::execInsert(const QString& sql, std::initializer_list<QVariant> values)
{
    int id = -1;
    if (!execBound(sql, BoundValues(values.begin(), int(values.size())), &id))
        return -1;
    return id;
}

bool GemoDB::query(const QString& sql, const QVariantList& values, GemoDBResult* result)
{
    const BoundValues bound(values);
    return runQuery(sql, &bound, result);
}

bool GemoDB::query(const QString& sql, std::initializer_list<QVariant> values, GemoDBResult* result)
{
    const BoundValues bound(values.begin(), int(values.size()));
    return runQuery(sql, &bound, result);
}

bool GemoDB::runQuery(const QString& sql, const BoundValues* values, GemoDBResult* result)
{
    QMutexLocker lock(&m_mutex);
    dropKeptValue();
    GemoDBResult scratch;
    GemoDBResult& r = result ? *result : scratch;
    r.clear();
    if (!mayRead())
        return false;
    announceStatement(sql);
    noteUndo(sql);
    // A failed query leaves its reason in lastError only (callers probe
    // with queries that may fail); a wrong number of values is logged.
    // Only statements with values are kept: a text without them is
    // usually built anew each time.
    sqlite3_stmt* stmt = values ? preparedStatement(sql) : prepare(sql.toUtf8());
    if (!stmt)
        return false;
    if (values && !bind(stmt, sql, *values)) {
        release(stmt);
        return false;
    }
    const bool ok = readRows(stmt, r);
    if (values)
        release(stmt);
    else
        sqlite3_finalize(stmt);
    noteOwnWrite();
    return ok;
}

GemoDB::StoredPart GemoDB::readStoredPart(const char* table, const char* column, qint64 rowid, qint64 offset,
                                          int maxBytes, qint64 longest, QByteArray& part, qint64& total,
                                          FileState& readIn)
{
    QMutexLocker lock(&m_mutex);
    total = 0;
    if (!mayRead()) {
        dropKeptValue();
        return StoredPart::Failed;
    }
    // Only the connection's own thread keeps a handle: its timer ends it.
    const bool mayKeep = QThread::currentThread() == thread();
    KeptValue& kept = m_keptValue;
    if (kept.blob
        && (kept.rowid != rowid || kept.table != table || kept.column != column
            || kept.opened.elapsed() >= keptValueMs))
        dropKeptValue();
    StoredPart outcome = StoredPart::Read;
    // A kept handle whose row changed meanwhile is expired: one more try
    // with a fresh one, which then finds the file changed.
    for (int tries = 0; tries < 2; ++tries) {
        const bool fresh = !kept.blob;
        if (fresh) {
            sqlite3_blob* blob = nullptr;
            // A missing row and a value that is neither text nor blob
            // (NULL) are both refused here: no value.
            if (sqlite3_blob_open(m_handle, "main", table, column, rowid, 0, &blob) != SQLITE_OK) {
                if (blob)
                    sqlite3_blob_close(blob);
                return StoredPart::NoValue;
            }
            kept.blob = blob;
            kept.table = table;
            kept.column = column;
            kept.rowid = rowid;
            kept.opened.start();
            // Asked with the handle open: the state its reads see.
            kept.state = fileState();
            if (mayKeep)
                m_keptValueEnd->start();
        }
        total = sqlite3_blob_bytes(kept.blob);
        // The parts before were read from another state of the file: the
        // value at this offset may be another one. The handle stays for
        // the read from its start.
        if (offset > 0 && kept.state != readIn) {
            outcome = StoredPart::Changed;
            if (!mayKeep)
                dropKeptValue();
            break;
        }
        const int length = total > longest ? 0 : int(qBound<qint64>(0, total - offset, maxBytes));
        outcome = StoredPart::Read;
        if (length > 0) {
            const int before = part.size();
            // Room for the rest of the value at once: growing the text part
            // by part copied megabytes again and again.
            const qint64 rest = before + (total - offset);
            if (part.capacity() < rest && rest <= longest)
                part.reserve(int(rest));
            part.resize(before + length);
            const int read = sqlite3_blob_read(kept.blob, part.data() + before, length, int(offset));
            if (read != SQLITE_OK) {
                part.resize(before);
                dropKeptValue();
                if (read == SQLITE_ABORT && !fresh)
                    continue;
                decodeText(m_errorText, sqlite3_errmsg(m_handle));
                outcome = StoredPart::Failed;
            }
        }
        if (outcome == StoredPart::Read)
            readIn = kept.state;
        // Read to its end (or not at all): the handle goes, and with it
        // the read lock.
        if (outcome != StoredPart::Read || offset + length >= total || length == 0 || !mayKeep)
            dropKeptValue();
        break;
    }
    noteOwnWrite();
    return outcome;
}

GemoDB::FileState GemoDB::fileState()
{
    FileState state;
    unsigned int version = 0;
    if (sqlite3_file_control(m_handle, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK)
        state.version = version;
    state.own = {m_connection, qint64(sqlite3_total_changes64(m_handle)), m_writtenRows->undoneCount()};
    return state;
}

void GemoDB::dropKeptValue()
{
    if (!m_keptValue.blob)
        return;
    sqlite3_blob_close(m_keptValue.blob);
    m_keptValue = KeptValue();
}

bool GemoDB::query(const QString& sql, GemoDBResult* result)
{
    return query(sql.toUtf8().constData(), result);
}

bool GemoDB::tableLayout(const char* table, GemoDBResult* result)
{
    // Asked before every read of a record: the statement is kept (with no
    // values to bind) rather than compiled anew each time; the engine
    // compiles it again when the table's columns change.
    return query(QStringLiteral("SELECT *  FROM %1  LIMIT 0;").arg(QString::fromUtf8(table)), QVariantList(), result);
}

QStringList GemoDB::tables()
{
    QMutexLocker lock(&m_mutex);
    dropKeptValue();
    QStringList names;
    if (!mayRead())
        return names;
    static const char* const listing = "SELECT name, sql FROM sqlite_master WHERE type='table';";
    sqlite3_stmt* stmt = nullptr;
    announceStatement(listing);
    if (sqlite3_prepare_v2(m_handle, listing, -1, &stmt, nullptr) != SQLITE_OK) {
        decodeText(m_errorText, sqlite3_errmsg(m_handle));
        noteFault(sqlite3_errcode(m_handle), m_errorText);
        if (stmt)
            sqlite3_finalize(stmt);
        return names;
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (step != SQLITE_DONE)
        noteFault(step, QString::fromUtf8(sqlite3_errmsg(m_handle)));
    sqlite3_finalize(stmt);
    return names;
}

bool GemoDB::tableExists(const QString& name)
{
    return tables().contains(name, Qt::CaseSensitive);
}

int GemoDB::count(const char* table, const char* where)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 ").arg(QString::fromUtf8(table));
    if (where)
        sql += QString::fromUtf8(where);
    sql += QLatin1Char(';');
    GemoDBResult result;
    if (query(sql, &result) && !result.rows.isEmpty() && !result.rows.first().isEmpty()
        && !result.rows.first().first().isEmpty())
        return textToInt(result.rows.first().first());
    return 0;
}

int GemoDB::magic()
{
    readDescriptor();
    return m_magic;
}

QString GemoDB::version()
{
    readDescriptor();
    return m_version;
}

void GemoDB::setMagic(int magic)
{
    if (ensureDescriptor())
        exec(QStringLiteral("UPDATE Descriptor SET magic = %1;").arg(magic));
}

bool GemoDB::ensureDescriptor()
{
    if (!m_handle || m_readProtected || writeProtected()) {
        setError(4);
        return false;
    }
    if (m_descriptorValid)
        return true;
    exec("DROP TABLE Descriptor;");
    if (!exec(Descriptor::tableDefinition()))
        return false;
    auto cut = [](const QString& s) {
        QByteArray bytes = s.toUtf8().left(15);
        return sqlSafe(decodeText(bytes));
    };
    return exec(QStringLiteral("INSERT INTO Descriptor VALUES ( ?, ?, ?, ? );"),
                {m_magic, cut(m_version), cut(m_rdPasswd), cut(m_wrPasswd)});
}

void GemoDB::readDescriptor()
{
    const bool readProtected = m_readProtected;
    const QString errorText = m_errorText;
    m_descriptorValid = false;
    m_readProtected = false;
    GemoDBResult result;
    // A crafted file may make its Descriptor a view that never ends. The
    // one row of the real table takes a few dozen engine steps; the read is
    // stopped long before it could cost noticeable time or memory.
    int budget = descriptorStepBudget;
    if (m_handle)
        sqlite3_progress_handler(m_handle, stepsPerProgressCall, &spendStep, &budget);
    query("SELECT * FROM Descriptor;", &result);
    if (m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    if (budget < 0) {
        result.clear();
        qDebug() << "GemoDB: reading the Descriptor was stopped";
        if (m_fileFault.isEmpty())
            m_fileFault = tr("Die Kennung der Datei (Descriptor) ist nicht lesbar: ihre Abfrage endet nicht.");
    }
    m_readProtected = readProtected;
    m_errorText = errorText;
    if (!result.rows.isEmpty() && result.rows.first().size() == 4) {
        const QStringList& row = result.rows.first();
        m_magic = textToInt(row.at(0));
        m_version = row.at(1);
        m_rdPasswd = row.at(2);
        m_wrPasswd = row.at(3);
        m_descriptorValid = true;
    } else {
        m_magic = -1;
        m_version.clear();
        m_rdPasswd.clear();
        m_wrPasswd.clear();
    }
}

bool GemoDB::unlock(const char* password, bool read)
{
    bool& flag = read ? m_readProtected : m_writeProtected;
    if (!password) {
        flag = true;
        return false;
    }
    const char* hash = crypt(password, password);
    readDescriptor();
    const QString stored = read ? m_rdPasswd : m_wrPasswd;
    const bool equal = hash && stored == QString::fromLatin1(hash);
    flag = !equal;
    return equal;
}

bool GemoDB::unlockRead(const char* password)
{
    return unlock(password, true);
}

bool GemoDB::unlockWrite(const char* password)
{
    return unlock(password, false);
}

bool GemoDB::checkDB()
{
    return true;
}
