#include "db/filevetting.h"

#include "db/ownschema.h"
#include "db/sqldefinition.h"
#include "db/userprompt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace filevetting {

// The page cache of the full check. It reads each page of a tree once, and
// an index's rows are looked up in its table in the order of the index;
// more pages only cost fresh memory for each (measured: 64 pages checked a
// file of 190 MB in 0.84 s, 2,000 pages took 1.29 s).
constexpr int checkCachePages = 64;
// The estimate of the full check's progress: the engine's steps (a step
// every thousand of its instructions) per byte of the pages in use, less
// each page's header and cell pointers. The steps go with the rows checked
// (about 20 instructions a row and index), so with the bytes, whatever the
// page size. Measured on files of persons, per 10,000 bytes: 1.54 to 1.74
// on pages of 512 bytes to 64 KB (13 MB files), 1.47 to 1.72 at 100 to 300
// MB, 1.34 at 1 GB of 512-byte pages; set a little above, so that the bar
// ends at 75 to 97 % rather than at its end before the check does. The
// walk over the trees themselves takes no steps: the progress stays at its
// start for that first part of the check (a fifth to a third of its time).
constexpr double stepsPerByte = 1.8e-4;
constexpr int pageOverhead = 56;
// Until the engine's first step the bar moves by the time spent against
// the time the walk over the trees is expected to take, towards its share
// of the check: about 10 microseconds a page in use (1 GB of 512-byte
// pages walked in 21 s), a fifth to a third of the check. The steps then
// fill the rest of the bar from where the walk left it.
constexpr double walkSecondsPerPage = 1e-5;
constexpr double walkShare = 0.3;
// How often the full check asks whether its file is still at its path.
constexpr int lookAtPathMs = 100;

// The record of the program's closes in the program's settings store on
// this computer, never in the file: one entry per file, under a name made
// from its path (a path's separators would make groups).
const char* const closedFilesGroup = "ClosedDatabases";
// The files the record keeps, the most recently closed ones.
constexpr int closedFilesKept = 20;

QString canonical(const QString& path)
{
    const QString found = QFileInfo(path).canonicalFilePath();
    return found.isEmpty() ? QFileInfo(path).absoluteFilePath() : found;
}

QString recordKey(const QString& canonicalPath)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonicalPath.toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The program's settings store (the one of its organisation and
// application names, where the windows keep their settings), one object
// for the process: it writes its changes to the disk at the next turn of
// the event loop and at the end, not at each open and close. A record that
// a crash kept too long does no harm: the file's state after any write
// differs from it.
struct Record
{
    QMutex mutex;
    std::unique_ptr<QSettings> made;

    // Expects the mutex held. Made anew when the names changed since.
    QSettings& store()
    {
        if (!made || made->organizationName() != QCoreApplication::organizationName()
            || made->applicationName() != QCoreApplication::applicationName())
            made = std::make_unique<QSettings>();
        return *made;
    }
};

Record& record()
{
    static Record instance;
    return instance;
}

bool holdsContent(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() && file.size() > 0;
}

// A text of the engine's reading, compared as the engine compares it: case
// and blanks do not count.
QByteArray comparable(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            out += c;
    return SqlDefinition::folded(out);
}

// A name or message from the file as a message shows it: characters that
// print nothing (controls, direction marks, line breaks) as their code, and
// cut behind longest characters (no name of the program is that long).
QString shownText(const QByteArray& bytes, int longest = 64)
{
    QString shown;
    int count = 0;
    for (const uint c : QString::fromUtf8(bytes).toUcs4()) {
        if (++count > longest) {
            shown += QChar(0x2026);
            break;
        }
        if (QChar::isPrint(c) && c != 0x2028 && c != 0x2029)
            shown += QString::fromUcs4(&c, 1);
        else
            shown += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
    }
    return shown;
}

// What the file holds that the program does not make, by the kind its
// schema row names.
QString foreignObject(const QByteArray& type, const QByteArray& name)
{
    const QByteArray kind = SqlDefinition::folded(type);
    const QString shown = shownText(name);
    if (kind == "table")
        return FileVetting::tr("Die Tabelle „%1“ stammt nicht von diesem Programm.").arg(shown);
    if (kind == "index")
        return FileVetting::tr("Der Index „%1“ stammt nicht von diesem Programm.").arg(shown);
    if (kind == "trigger")
        return FileVetting::tr("Der Trigger „%1“ stammt nicht von diesem Programm.").arg(shown);
    if (kind == "view")
        return FileVetting::tr("Die Sicht „%1“ stammt nicht von diesem Programm.").arg(shown);
    return FileVetting::tr("Der Eintrag „%1“ stammt nicht von diesem Programm.").arg(shown);
}

// The check's first line of a report, without the heading of the database
// it names.
QByteArray firstProblem(QByteArray report)
{
    const QByteArray heading = "*** in database main ***\n";
    if (report.startsWith(heading))
        report.remove(0, heading.size());
    return report.replace('\n', ' ');
}

// Changes the engine still has to bring in or take back: a -wal or
// -journal with content beside the file.
bool changesPending(const QString& path)
{
    return holdsContent(path + QStringLiteral("-wal")) || holdsContent(path + QStringLiteral("-journal"));
}

// The program's record of the files it closed itself: for each, the state
// the file had right after its close. Only a file the program held and
// left, changed by nobody else, is recorded; an open for writing forgets
// it before the first write, so a file the program did not close cleanly
// (a crash) has none.
namespace closedfiles {

// Whether the record of the file is this state, with no changes pending.
bool unchangedSince(const QString& path, const QByteArray& state)
{
    if (state.isEmpty() || changesPending(path))
        return false;
    const QString file = canonical(path);
    Record& closed = record();
    const QMutexLocker lock(&closed.mutex);
    const QStringList entry =
        closed.store().value(QLatin1String(closedFilesGroup) + QLatin1Char('/') + recordKey(file))
            .toStringList();
    return entry.size() == 3 && entry.at(0) == file && entry.at(1) == QString::fromLatin1(state);
}

void remember(const QString& path, const QByteArray& state)
{
    const QString file = canonical(path);
    Record& closed = record();
    const QMutexLocker lock(&closed.mutex);
    QSettings& store = closed.store();
    store.beginGroup(QLatin1String(closedFilesGroup));
    store.setValue(recordKey(file),
                   QStringList{file, QString::fromLatin1(state),
                               QString::number(QDateTime::currentMSecsSinceEpoch())});
    QStringList keys = store.childKeys();
    if (keys.size() > closedFilesKept) {
        // The oldest closes go first.
        const auto closedAt = [&store](const QString& key) {
            return store.value(key).toStringList().value(2).toLongLong();
        };
        std::sort(keys.begin(), keys.end(),
                  [&closedAt](const QString& a, const QString& b) { return closedAt(a) < closedAt(b); });
        for (int i = 0; i < keys.size() - closedFilesKept; ++i)
            store.remove(keys.at(i));
    }
    store.endGroup();
}

void forget(const QString& path)
{
    const QString key = recordKey(canonical(path));
    Record& closed = record();
    const QMutexLocker lock(&closed.mutex);
    closed.store().beginGroup(QLatin1String(closedFilesGroup));
    // Unchanged settings are not written again.
    if (closed.store().contains(key))
        closed.store().remove(key);
    closed.store().endGroup();
}

} // namespace closedfiles

} // namespace filevetting

// The file's identity (device and inode) and state: the header with the
// engine's change counter, which each commit in its journal's mode raises,
// and the page count; the size; the times of change to the nanosecond, so
// that a change within the same second leaves another time (the change
// time no tool sets back). A copy written over the file in place within
// the same tick of the file system's clock as the program's last write, of
// the same size and with the header that write left, cannot be told apart
// without reading the whole file.
FileVetting::FileState FileVetting::stateOf(const QString& path, const VettingEngine* engine)
{
    FileState state;
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return state;
    state.found = true;
    state.device = quint64(status.st_dev);
    state.inode = quint64(status.st_ino);
    QByteArray header;
    if (engine) {
        header = engine->fileHeader();
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return state;
        header = file.read(100);
    }
    if (header.size() != 100 || !header.startsWith(QByteArray("SQLite format 3", 16)))
        return state;
    state.text = header.toHex() + ' ' + QByteArray::number(qint64(status.st_size)) + ' '
        + QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(status.st_mtim.tv_nsec))
        + ' ' + QByteArray::number(qint64(status.st_ctim.tv_sec)) + '.'
        + QByteArray::number(qint64(status.st_ctim.tv_nsec)) + ' ' + QByteArray::number(state.inode) + ' '
        + QByteArray::number(state.device);
    return state;
}

FileVetting::FileVetting(const QString& path, bool created)
    : m_path(path)
    , m_created(created)
    , m_stateAtOpen(stateOf(path))
    , m_check(created || filevetting::closedfiles::unchangedSince(path, m_stateAtOpen.text) ? Check::OwnUnchanged
                                                                                       : Check::Full)
{
}

FileVerdict FileVetting::vet(VettingEngine& engine, const OwnSchema* own, UserPrompt& prompt)
{
    m_engine = &engine;
    m_prompt = &prompt;
    m_verdict = FileVerdict();
    // The trust holds for the file whose state was taken: the one the
    // engine opened meanwhile, still at the path.
    if (m_check == Check::OwnUnchanged && !m_created
        && (engine.fileMoved() || !stateOf(m_path, &engine).sameFile(m_stateAtOpen))) {
        qDebug() << "FileVetting: the file changed places while it was opened:" << m_path;
        m_check = Check::Full;
    }
    if (readable() && (!own || holdsOnlyOwnDefinitions(*own)) && storageAreasSeparate()
        && (m_check == Check::OwnUnchanged || structureIsSound()) && engine.fileMoved()) {
        // Deleted, moved or replaced while it was checked: what passed is
        // no longer at the path, and the engine would go on with a file
        // nobody can find again.
        refuseGone();
    }
    m_engine = nullptr;
    m_prompt = nullptr;
    return m_verdict;
}

bool FileVetting::refuseGone()
{
    qDebug() << "FileVetting: the file is no longer at its path:" << m_path;
    return refuse(FileVerdict::Kind::Failed,
                  tr("Die Datei existiert nicht mehr: sie wurde gelöscht, verschoben oder ersetzt, während sie "
                     "geprüft wurde."));
}

bool FileVetting::stillAtPath() const
{
    // The path only, no descriptor of the file: closing one would drop
    // every lock the engine holds on it.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat status = {};
    return ::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode)
        && quint64(status.st_dev) == m_stateAtOpen.device && quint64(status.st_ino) == m_stateAtOpen.inode;
}

qint64 FileVetting::dataVersion(VettingEngine& engine)
{
    qint64 version = -1;
    engine.eachRow("PRAGMA data_version;", nullptr, [&version](const VettingEngine::Row& row) {
        version = row.integer(0);
        return true;
    });
    return version;
}

void FileVetting::hold(VettingEngine& engine, bool forWriting)
{
    if (forWriting)
        filevetting::closedfiles::forget(m_path);
    m_held = stateOf(m_path, &engine);
    m_dataVersion = dataVersion(engine);
    m_untouched = m_held.found && !engine.fileMoved() && m_dataVersion >= 0;
}

void FileVetting::ownWriteEnded(VettingEngine& engine)
{
    if (!m_untouched)
        return;
    const FileState now = stateOf(m_path, &engine);
    // Another file put in its place meanwhile is no file the program left.
    m_untouched = now.sameFile(m_held);
    m_held.text = now.text;
}

void FileVetting::leaving(VettingEngine& engine)
{
    // Still the file the connection holds, no other connection's commit
    // seen by the engine, and as the program's last write (or the open)
    // left it.
    m_untouched = m_untouched && !engine.fileMoved() && dataVersion(engine) == m_dataVersion
        && stateOf(m_path, &engine).text == m_held.text;
    m_left = true;
}

void FileVetting::closed()
{
    if (!m_left || !m_untouched) {
        qDebug() << "FileVetting: not recorded as the program's own, changed by another:" << m_path;
        return;
    }
    // The close may still bring the -wal's changes into the file.
    const FileState state = stateOf(m_path);
    if (state.sameFile(m_held) && !state.text.isEmpty() && !filevetting::changesPending(m_path))
        filevetting::closedfiles::remember(m_path, state.text);
}

QByteArray FileVetting::ownUnchangedState(const QString& path)
{
    const FileState state = stateOf(path);
    return filevetting::closedfiles::unchangedSince(path, state.text) ? state.text : QByteArray();
}

void FileVetting::recordOwnCopy(const QString& path)
{
    const FileState state = stateOf(path);
    if (!state.text.isEmpty() && !filevetting::changesPending(path))
        filevetting::closedfiles::remember(path, state.text);
}

bool FileVetting::refuse(FileVerdict::Kind kind, const QString& finding)
{
    m_verdict = FileVerdict(kind, finding);
    return false;
}

bool FileVetting::refuseObject(const char* why, const QByteArray& type, const QByteArray& name)
{
    qDebug() << "FileVetting: not a definition of this program:" << why << name;
    return refuse(FileVerdict::Kind::Foreign, filevetting::foreignObject(type, name));
}

bool FileVetting::refuseFailedWalk()
{
    const QString reason = filevetting::shownText(m_engine->failureMessage(), 200);
    switch (m_engine->failure()) {
    case VettingEngine::Failure::Damaged:
        return refuse(FileVerdict::Kind::Damaged, tr("Ihre Struktur ist fehlerhaft: %1").arg(reason));
    case VettingEngine::Failure::Error:
    case VettingEngine::Failure::NotADatabase:
        return refuse(FileVerdict::Kind::Foreign, tr("Die Datenbank meldet: %1").arg(reason));
    case VettingEngine::Failure::Other:
        break;
    }
    return refuse(FileVerdict::Kind::Failed, reason);
}

bool FileVetting::readable()
{
    const VettingEngine::Walk walk = m_engine->eachRow("SELECT COUNT(*) FROM sqlite_master;", nullptr,
                                                       [](const VettingEngine::Row&) { return true; });
    return walk != VettingEngine::Walk::Failed || refuseFailedWalk();
}

struct FileVetting::Definitions
{
    std::vector<SqlDefinition::Table> tables;
    std::vector<SqlDefinition::Index> indexes;
};

bool FileVetting::holdsOnlyOwnDefinitions(const OwnSchema& own)
{
    Definitions read;
    return readDefinitions(own, read) && engineReadingAgrees(read) && indexesAgree(read);
}

bool FileVetting::readDefinitions(const OwnSchema& own, Definitions& read)
{
    // Every definition read from its text, as the engine builds the object
    // from it whatever its stored type word says; that word must still be
    // the one the program writes, which lists its tables by it. Only the
    // plain shapes of the program's tables and indexes can be read.
    QByteArray refusedType;
    QByteArray refusedName;
    bool otherOrder = false;
    const VettingEngine::Walk walk = m_engine->eachRow(
        "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master;", nullptr,
        [&](const VettingEngine::Row& row) {
            const QByteArray type = row.text(0);
            const QByteArray name = row.text(1);
            const QByteArray tableName = row.text(2);
            SqlDefinition::Table table;
            SqlDefinition::Index index;
            const SqlDefinition::Kind kind = SqlDefinition::read(row.text(4), table, index);
            refusedType = kind == SqlDefinition::Kind::Table ? QByteArray("table")
                : kind == SqlDefinition::Kind::Index         ? QByteArray("index")
                                                             : type;
            refusedName = name;
            if (row.integer(3) <= 0)
                return false;
            const QByteArray folded = SqlDefinition::folded(name);
            const QByteArray foldedTable = SqlDefinition::folded(tableName);
            if (kind == SqlDefinition::Kind::Table && type == "table"
                && SqlDefinition::folded(table.name) == folded && foldedTable == folded) {
                const OwnSchema::Verdict verdict = own.judge(table);
                otherOrder = verdict == OwnSchema::Verdict::OtherOrder;
                if (verdict != OwnSchema::Verdict::Own)
                    return false;
                read.tables.push_back(table);
                return true;
            }
            if (kind == SqlDefinition::Kind::Index && type == "index"
                && SqlDefinition::folded(index.name) == folded
                && SqlDefinition::folded(index.table) == foldedTable && own.allows(index)) {
                read.indexes.push_back(index);
                return true;
            }
            return false;
        });
    if (walk == VettingEngine::Walk::Failed)
        return refuseFailedWalk();
    if (walk == VettingEngine::Walk::AllAccepted)
        return true;
    qDebug() << "FileVetting: not a definition of this program:" << refusedType << refusedName
             << (otherOrder ? "(columns in another order)" : "");
    if (otherOrder)
        return refuse(FileVerdict::Kind::Foreign,
                      tr("Die Spalten der Tabelle „%1“ stehen nicht in der Reihenfolge dieses Programms.")
                          .arg(filevetting::shownText(refusedName)));
    return refuse(FileVerdict::Kind::Foreign, filevetting::foreignObject(refusedType, refusedName));
}

bool FileVetting::engineReadingAgrees(const Definitions& read)
{
    using Walk = VettingEngine::Walk;
    // No object the texts do not show.
    QSet<QByteArray> listed;
    QByteArray refused;
    Walk walk = m_engine->eachRow(
        "SELECT name, type, wr, strict FROM pragma_table_list WHERE schema = 'main';", nullptr,
        [&](const VettingEngine::Row& row) {
            refused = row.text(0);
            const QByteArray name = SqlDefinition::folded(refused);
            if (name == "sqlite_schema" || name == "sqlite_master")
                return true;
            listed.insert(name);
            return row.text(1) == "table" && row.integer(2) == 0 && row.integer(3) == 0
                && std::any_of(read.tables.cbegin(), read.tables.cend(),
                               [&name](const SqlDefinition::Table& t) {
                                   return SqlDefinition::folded(t.name) == name;
                               });
        });
    if (walk == Walk::AllAccepted) {
        const auto unlisted = std::find_if(read.tables.cbegin(), read.tables.cend(),
                                           [&listed](const SqlDefinition::Table& t) {
                                               return !listed.contains(SqlDefinition::folded(t.name));
                                           });
        if (unlisted != read.tables.cend()) {
            walk = Walk::RowRefused;
            refused = unlisted->name;
        }
    }
    if (walk == Walk::Failed)
        return refuseFailedWalk();
    if (walk == Walk::RowRefused)
        return refuseObject("table of another kind", "table", refused);
    for (const SqlDefinition::Table& table : read.tables) {
        size_t column = 0;
        walk = m_engine->eachRow(
            "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1);",
            &table.name, [&](const VettingEngine::Row& row) {
                if (column >= table.columns.size())
                    return false;
                const SqlDefinition::Column& c = table.columns[column++];
                // hidden 1 to 3: a column of a virtual or generated kind.
                return row.text(0) == c.name
                    && filevetting::comparable(row.text(1)) == filevetting::comparable(c.type)
                    && (row.integer(2) != 0) == c.notNull
                    && filevetting::comparable(row.text(3)) == filevetting::comparable(c.defaultValue)
                    && (row.integer(4) != 0) == c.primaryKey && row.integer(5) == 0;
            });
        if (walk == Walk::AllAccepted && column != table.columns.size())
            walk = Walk::RowRefused;
        if (walk == Walk::Failed)
            return refuseFailedWalk();
        if (walk == Walk::RowRefused)
            return refuseObject("columns of", "table", table.name);
        walk = m_engine->eachRow("SELECT 1 FROM pragma_foreign_key_list(?1);", &table.name,
                                [](const VettingEngine::Row&) { return false; });
        if (walk == Walk::Failed)
            return refuseFailedWalk();
        if (walk == Walk::RowRefused)
            return refuseObject("reference in", "table", table.name);
    }
    return true;
}

bool FileVetting::indexesAgree(const Definitions& read)
{
    using Walk = VettingEngine::Walk;
    for (const SqlDefinition::Table& table : read.tables) {
        // Only indexes made by CREATE INDEX: none for a UNIQUE or key
        // constraint, none partial, and each one read from its text.
        size_t ofTable = 0;
        const QByteArray folded = SqlDefinition::folded(table.name);
        QByteArray refused;
        Walk walk = m_engine->eachRow(
            "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1);", &table.name,
            [&](const VettingEngine::Row& row) {
                ++ofTable;
                refused = row.text(0);
                const QByteArray name = SqlDefinition::folded(refused);
                return row.integer(1) == 0 && row.text(2) == "c" && row.integer(3) == 0
                    && std::any_of(read.indexes.cbegin(), read.indexes.cend(),
                                   [&](const SqlDefinition::Index& i) {
                                       return SqlDefinition::folded(i.name) == name
                                           && SqlDefinition::folded(i.table) == folded;
                                   });
            });
        const auto texts = std::count_if(read.indexes.cbegin(), read.indexes.cend(),
                                         [&](const SqlDefinition::Index& i) {
                                             return SqlDefinition::folded(i.table) == folded;
                                         });
        if (walk == Walk::AllAccepted && ofTable != size_t(texts)) {
            walk = Walk::RowRefused;
            refused.clear();
        }
        if (walk == Walk::Failed)
            return refuseFailedWalk();
        // An index the engine made for a constraint has a name of its own
        // (sqlite_autoindex_...); the file shows it as its table's.
        if (walk == Walk::RowRefused)
            return refused.isEmpty() || SqlDefinition::folded(refused).startsWith("sqlite_")
                ? refuseObject("index of another kind on", "table", table.name)
                : refuseObject("index of another kind", "index", refused);
    }
    for (const SqlDefinition::Index& index : read.indexes) {
        int part = 0;
        // Each part a column in ascending order of the engine's own
        // comparison: -2 would be an expression.
        Walk walk = m_engine->eachRow(
            "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1;", &index.name,
            [&](const VettingEngine::Row& row) {
                if (part >= index.columns.size())
                    return false;
                const QByteArray& column = index.columns.at(part++);
                return row.integer(0) >= 0
                    && SqlDefinition::folded(row.text(1)) == SqlDefinition::folded(column)
                    && row.integer(2) == 0 && SqlDefinition::folded(row.text(3)) == "binary";
            });
        if (walk == Walk::AllAccepted && part != index.columns.size())
            walk = Walk::RowRefused;
        if (walk == Walk::Failed)
            return refuseFailedWalk();
        if (walk == Walk::RowRefused)
            return refuseObject("index parts of", "index", index.name);
    }
    return true;
}

bool FileVetting::storageAreasSeparate()
{
    // Two objects on one storage tree: each write into one overwrites the
    // other. The engine finds an object's tree by this stored number alone,
    // whatever the texts say.
    QByteArray first;
    QByteArray second;
    const VettingEngine::Walk walk = m_engine->eachRow(
        "SELECT a.name, b.name FROM sqlite_master a JOIN sqlite_master b "
        "ON a.rootpage = b.rootpage AND a.rowid < b.rowid WHERE a.rootpage <> 0 LIMIT 1;",
        nullptr, [&](const VettingEngine::Row& row) {
            first = row.text(0);
            second = row.text(1);
            return false;
        });
    if (walk == VettingEngine::Walk::Failed)
        return refuseFailedWalk();
    if (walk == VettingEngine::Walk::RowRefused)
        return refuse(FileVerdict::Kind::Damaged,
                      tr("„%1“ und „%2“ belegen denselben Speicherbereich der Datei.")
                          .arg(filevetting::shownText(first), filevetting::shownText(second)));
    return true;
}

bool FileVetting::structureIsSound()
{
    using Walk = VettingEngine::Walk;
    qint64 pages = 0;
    qint64 pageSize = 0;
    qint64 freePages = 0;
    qint64 cacheSize = 0;
    Walk walk = Walk::AllAccepted;
    for (const auto& setting : {std::make_pair("PRAGMA page_count;", &pages),
                                std::make_pair("PRAGMA page_size;", &pageSize),
                                std::make_pair("PRAGMA freelist_count;", &freePages),
                                std::make_pair("PRAGMA cache_size;", &cacheSize)}) {
        qint64* value = setting.second;
        if (walk != Walk::Failed)
            walk = m_engine->eachRow(setting.first, nullptr, [value](const VettingEngine::Row& row) {
                *value = row.integer(0);
                return true;
            });
    }
    if (walk == Walk::Failed)
        return refuseFailedWalk();
    qDebug() << "FileVetting: full check of" << pages << "pages of" << pageSize << "bytes";
    const auto setCacheSize = [this](qint64 size) {
        m_engine->set("PRAGMA cache_size = " + QByteArray::number(size) + ';');
    };
    setCacheSize(filevetting::checkCachePages);
    const std::unique_ptr<UserPrompt::Progress> progress = m_prompt->beginProgress(
        tr("Datenbank prüfen"),
        tr("Die Datei wird vollständig geprüft, bevor das Programm sie verwendet."));
    const double expected = std::max(1.0, double(std::max<qint64>(0, pages - freePages))
                                              * double(std::max<qint64>(0, pageSize - filevetting::pageOverhead))
                                              * filevetting::stepsPerByte);
    const double expectedWalkMs = std::max(1.0, double(std::max<qint64>(0, pages - freePages))
                                                    * filevetting::walkSecondsPerPage * 1000);
    QElapsedTimer spent;
    spent.start();
    // The walk's part of the bar when the first step came.
    double walked = -1;
    // A file deleted, moved or replaced meanwhile ends the check at once,
    // not after a walk over what nobody can open again: its path is asked
    // at the first tick and a few times a second after.
    QElapsedTimer sinceLook;
    bool gone = false;
    bool stopped = false;
    QByteArray problem;
    walk = m_engine->eachRowWatched(
        "PRAGMA integrity_check(1);",
        [&problem](const VettingEngine::Row& row) {
            problem = row.text(0);
            return problem == "ok";
        },
        [&](qint64 steps) {
            double share = 0;
            if (steps <= 0) {
                // Towards the walk's share, never reaching it.
                share = filevetting::walkShare * (1 - std::exp(-double(spent.elapsed()) / expectedWalkMs));
            } else {
                if (walked < 0)
                    walked = filevetting::walkShare * (1 - std::exp(-double(spent.elapsed()) / expectedWalkMs));
                share = walked + (1 - walked) * std::min(1.0, double(steps) / expected);
            }
            const int done = int(std::min(999.0, share * 1000));
            stopped = stopped || !progress->step(done, 1000);
            if (!gone && m_stateAtOpen.found
                && (!sinceLook.isValid() || sinceLook.elapsed() >= filevetting::lookAtPathMs)) {
                sinceLook.start();
                gone = !stillAtPath();
            }
            return !stopped && !gone;
        });
    setCacheSize(cacheSize);
    if (gone)
        return refuseGone();
    if (stopped) {
        qDebug() << "FileVetting: the full check was stopped by the user";
        return refuse(FileVerdict::Kind::Cancelled, tr("Das Öffnen der Datenbank wurde abgebrochen."));
    }
    if (walk == Walk::Failed)
        return refuseFailedWalk();
    if (walk == Walk::RowRefused)
        return refuse(FileVerdict::Kind::Damaged,
                      tr("Ihre Struktur ist fehlerhaft: %1")
                          .arg(filevetting::shownText(filevetting::firstProblem(problem), 200)));
    return true;
}
