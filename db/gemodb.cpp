#include "db/gemodb.h"

#include "db/ownschema.h"
#include "db/sqldefinition.h"
#include "db/textformat.h"
#include "db/userprompt.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <iterator>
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
{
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

namespace gemodb {

// The page cache of the structure check.
constexpr int checkCachePages = 64;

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

QByteArray columnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QByteArray(text, sqlite3_column_bytes(stmt, column)) : QByteArray();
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
        return GemoDB::tr("Die Tabelle „%1“ stammt nicht von diesem Programm.").arg(shown);
    if (kind == "index")
        return GemoDB::tr("Der Index „%1“ stammt nicht von diesem Programm.").arg(shown);
    if (kind == "trigger")
        return GemoDB::tr("Der Trigger „%1“ stammt nicht von diesem Programm.").arg(shown);
    if (kind == "view")
        return GemoDB::tr("Die Sicht „%1“ stammt nicht von diesem Programm.").arg(shown);
    return GemoDB::tr("Der Eintrag „%1“ stammt nicht von diesem Programm.").arg(shown);
}

// The check's first line of a quick_check report, without the heading of
// the database it names.
QByteArray firstProblem(QByteArray report)
{
    const QByteArray heading = "*** in database main ***\n";
    if (report.startsWith(heading))
        report.remove(0, heading.size());
    return report.replace('\n', ' ');
}

} // namespace gemodb

bool GemoDB::open(const QString& path, bool readOnly)
{
    if (m_handle)
        close();
    setError(0);
    m_fileName = path;
    m_fileReadOnly = false;
    m_fileFault.clear();
    m_transactionLoss.clear();
    // Nothing of an earlier file may decide about this one.
    m_magic = -1;
    m_descriptorValid = false;

    // Only a file that this open creates may be removed again.
    const QFileInfo before(path);
    const bool created = !readOnly && !before.exists() && !before.isSymLink();
    m_hadWal = QFileInfo::exists(path + QStringLiteral("-wal"));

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
        return false;
    }
    m_handle = handle;
    // The engine's default (synchronous=FULL) stays in force: a crash or a
    // power loss in the sports hall must not corrupt the file.
    sqlite3_busy_timeout(m_handle, 2000);

    harden();

    // Nothing reads or writes the file's tables, the Descriptor included,
    // before these checks: a refused file is closed as it was, even when
    // its Descriptor names our kind. A file of a kind holds only what the
    // program makes; that is known before the structure check runs, which
    // would evaluate any rule of another maker's definitions on every row.
    if (!probeFile() || (m_expectedMagic != 0 && !holdsOnlyOwnDefinitions())
        || !structureIsSound()) {
        qDebug() << "GemoDB: refused:" << m_errorText;
        return failOpen(path, created, KnownKind::Closed);
    }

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
    emit newDB();
    return true;
}

void GemoDB::harden()
{
    // What the engine offers against files from elsewhere: no writing of the
    // schema or shadow tables by statements, no function in the file's
    // definitions that could reach outside the file, and no view at all
    // (this program makes none). Triggers stay enabled: the open refuses
    // every file that holds one, so only a statement run on this connection
    // could make one.
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
#ifdef SQLITE_DBCONFIG_ENABLE_VIEW
    sqlite3_db_config(m_handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
#endif
}

bool GemoDB::probeFile()
{
    static const char* const probe = "SELECT COUNT(*) FROM sqlite_master;";
    announceStatement(probe);
    const int rc = sqlite3_exec(m_handle, probe, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return true;
    QString reason;
    decodeText(reason, sqlite3_errmsg(m_handle));
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT)
        return refuseDamaged(
            tr("Ihre Struktur ist fehlerhaft: %1").arg(gemodb::shownText(reason.toUtf8(), 200)));
    if (primary == SQLITE_NOTADB)
        return refuseForeign(reason);
    m_errorText = reason;
    return false;
}

void GemoDB::describeOwnSchema(OwnSchema& schema) const
{
    schema.addTable(QString::fromLatin1(Descriptor::tableDefinition()));
}

bool GemoDB::refuseForeign(const QString& finding)
{
    m_errorText = errorText(8) + QLatin1Char('\n') + finding;
    return false;
}

bool GemoDB::refuseObject(const char* why, const QByteArray& type, const QByteArray& name)
{
    qDebug() << "GemoDB: not a definition of this program:" << why << name;
    return refuseForeign(gemodb::foreignObject(type, name));
}

bool GemoDB::refuseDamaged(const QString& finding)
{
    m_errorText = errorText(10) + QLatin1Char('\n') + finding;
    return false;
}

struct GemoDB::Definitions
{
    std::vector<SqlDefinition::Table> tables;
    std::vector<SqlDefinition::Index> indexes;
};

bool GemoDB::holdsOnlyOwnDefinitions()
{
    OwnSchema own;
    describeOwnSchema(own);
    QMutexLocker lock(&m_mutex);
    Definitions read;
    return readDefinitions(own, read) && engineReadingAgrees(read) && indexesAgree(read);
}

GemoDB::Walk GemoDB::eachRow(const char* sql, const QByteArray* name,
                             const std::function<bool(sqlite3_stmt*)>& acceptRow)
{
    announceStatement(sql);
    sqlite3_stmt* stmt = nullptr;
    // A statement of the checks that fails refuses the file with the
    // engine's reason: a file whose pages cannot be read is damaged, one
    // whose definitions the engine cannot use is no file of ours; a failure
    // of the disk or the machine is told as it is.
    const auto fail = [this, &stmt] {
        const int code = sqlite3_errcode(m_handle) & 0xff;
        const QByteArray message = sqlite3_errmsg(m_handle);
        noteFault(code, QString::fromUtf8(message));
        const QString reason = gemodb::shownText(message, 200);
        if (stmt)
            sqlite3_finalize(stmt);
        if (code == SQLITE_CORRUPT)
            refuseDamaged(tr("Ihre Struktur ist fehlerhaft: %1").arg(reason));
        else if (code == SQLITE_ERROR || code == SQLITE_NOTADB)
            refuseForeign(tr("Die Datenbank meldet: %1").arg(reason));
        else
            m_errorText = reason;
        return Walk::Failed;
    };
    if (sqlite3_prepare_v2(m_handle, sql, -1, &stmt, nullptr) != SQLITE_OK
        || (name
            && sqlite3_bind_text(stmt, 1, name->constData(), int(name->size()), SQLITE_TRANSIENT)
                != SQLITE_OK))
        return fail();
    int step = SQLITE_ROW;
    bool accepted = true;
    while (accepted && (step = sqlite3_step(stmt)) == SQLITE_ROW)
        accepted = acceptRow(stmt);
    if (accepted && step != SQLITE_DONE)
        return fail();
    sqlite3_finalize(stmt);
    return accepted ? Walk::AllAccepted : Walk::RowRefused;
}

bool GemoDB::readDefinitions(const OwnSchema& own, Definitions& read)
{
    // Every definition read from its text, as the engine builds the object
    // from it whatever its stored type word says; that word must still be
    // the one the program writes, which lists its tables by it. Only the
    // plain shapes of the program's tables and indexes can be read.
    QByteArray refusedType;
    QByteArray refusedName;
    bool otherOrder = false;
    const Walk walk = eachRow(
        "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master;", nullptr,
        [&](sqlite3_stmt* stmt) {
            const QByteArray type = gemodb::columnText(stmt, 0);
            const QByteArray name = gemodb::columnText(stmt, 1);
            const QByteArray tableName = gemodb::columnText(stmt, 2);
            SqlDefinition::Table table;
            SqlDefinition::Index index;
            const SqlDefinition::Kind kind = SqlDefinition::read(gemodb::columnText(stmt, 4), table, index);
            refusedType = kind == SqlDefinition::Kind::Table ? QByteArray("table")
                : kind == SqlDefinition::Kind::Index         ? QByteArray("index")
                                                             : type;
            refusedName = name;
            if (sqlite3_column_int64(stmt, 3) <= 0)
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
    if (walk != Walk::RowRefused)
        return walk == Walk::AllAccepted;
    qDebug() << "GemoDB: not a definition of this program:" << refusedType << refusedName
             << (otherOrder ? "(columns in another order)" : "");
    if (otherOrder)
        return refuseForeign(
            tr("Die Spalten der Tabelle „%1“ stehen nicht in der Reihenfolge dieses Programms.")
                .arg(gemodb::shownText(refusedName)));
    return refuseForeign(gemodb::foreignObject(refusedType, refusedName));
}

bool GemoDB::engineReadingAgrees(const Definitions& read)
{
    // No object the texts do not show.
    QSet<QByteArray> listed;
    QByteArray refused;
    Walk walk = eachRow(
        "SELECT name, type, wr, strict FROM pragma_table_list WHERE schema = 'main';", nullptr,
        [&](sqlite3_stmt* stmt) {
            refused = gemodb::columnText(stmt, 0);
            const QByteArray name = SqlDefinition::folded(refused);
            if (name == "sqlite_schema" || name == "sqlite_master")
                return true;
            listed.insert(name);
            return gemodb::columnText(stmt, 1) == "table" && sqlite3_column_int(stmt, 2) == 0
                && sqlite3_column_int(stmt, 3) == 0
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
        return false;
    if (walk == Walk::RowRefused)
        return refuseObject("table of another kind", "table", refused);
    for (const SqlDefinition::Table& table : read.tables) {
        size_t column = 0;
        walk = eachRow(
            "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1);",
            &table.name, [&](sqlite3_stmt* stmt) {
                if (column >= table.columns.size())
                    return false;
                const SqlDefinition::Column& c = table.columns[column++];
                // hidden 1 to 3: a column of a virtual or generated kind.
                return gemodb::columnText(stmt, 0) == c.name
                    && gemodb::comparable(gemodb::columnText(stmt, 1)) == gemodb::comparable(c.type)
                    && (sqlite3_column_int(stmt, 2) != 0) == c.notNull
                    && gemodb::comparable(gemodb::columnText(stmt, 3)) == gemodb::comparable(c.defaultValue)
                    && (sqlite3_column_int(stmt, 4) != 0) == c.primaryKey
                    && sqlite3_column_int(stmt, 5) == 0;
            });
        if (walk == Walk::AllAccepted && column != table.columns.size())
            walk = Walk::RowRefused;
        if (walk == Walk::Failed)
            return false;
        if (walk == Walk::RowRefused)
            return refuseObject("columns of", "table", table.name);
        walk = eachRow("SELECT 1 FROM pragma_foreign_key_list(?1);", &table.name,
                       [](sqlite3_stmt*) { return false; });
        if (walk == Walk::Failed)
            return false;
        if (walk == Walk::RowRefused)
            return refuseObject("reference in", "table", table.name);
    }
    return true;
}

bool GemoDB::indexesAgree(const Definitions& read)
{
    for (const SqlDefinition::Table& table : read.tables) {
        // Only indexes made by CREATE INDEX: none for a UNIQUE or key
        // constraint, none partial, and each one read from its text.
        size_t ofTable = 0;
        const QByteArray folded = SqlDefinition::folded(table.name);
        QByteArray refused;
        Walk walk = eachRow(
            "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1);", &table.name,
            [&](sqlite3_stmt* stmt) {
                ++ofTable;
                refused = gemodb::columnText(stmt, 0);
                const QByteArray name = SqlDefinition::folded(refused);
                return sqlite3_column_int(stmt, 1) == 0 && gemodb::columnText(stmt, 2) == "c"
                    && sqlite3_column_int(stmt, 3) == 0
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
            return false;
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
        Walk walk = eachRow(
            "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1;", &index.name,
            [&](sqlite3_stmt* stmt) {
                if (part >= index.columns.size())
                    return false;
                const QByteArray& column = index.columns.at(part++);
                return sqlite3_column_int(stmt, 0) >= 0
                    && SqlDefinition::folded(gemodb::columnText(stmt, 1)) == SqlDefinition::folded(column)
                    && sqlite3_column_int(stmt, 2) == 0
                    && SqlDefinition::folded(gemodb::columnText(stmt, 3)) == "binary";
            });
        if (walk == Walk::AllAccepted && part != index.columns.size())
            walk = Walk::RowRefused;
        if (walk == Walk::Failed)
            return false;
        if (walk == Walk::RowRefused)
            return refuseObject("index parts of", "index", index.name);
    }
    return true;
}

bool GemoDB::structureIsSound()
{
    QMutexLocker lock(&m_mutex);
    // Two objects on one storage tree: each write into one overwrites the
    // other. The engine finds an object's tree by this stored number alone,
    // whatever the texts say.
    QByteArray first;
    QByteArray second;
    Walk walk = eachRow("SELECT a.name, b.name FROM sqlite_master a JOIN sqlite_master b "
                        "ON a.rootpage = b.rootpage AND a.rowid < b.rowid WHERE a.rootpage <> 0 LIMIT 1;",
                        nullptr, [&](sqlite3_stmt* stmt) {
                            first = gemodb::columnText(stmt, 0);
                            second = gemodb::columnText(stmt, 1);
                            return false;
                        });
    if (walk == Walk::Failed)
        return false;
    if (walk == Walk::RowRefused)
        return refuseDamaged(tr("„%1“ und „%2“ belegen denselben Speicherbereich der Datei.")
                                 .arg(gemodb::shownText(first), gemodb::shownText(second)));
    // Every page read once; stopped at the first problem it finds. A few
    // pages of cache suffice for that, and the usual cache would take fresh
    // memory for each page: that costs the check more than the reading.
    int cacheSize = 0;
    walk = eachRow("PRAGMA cache_size;", nullptr, [&cacheSize](sqlite3_stmt* stmt) {
        cacheSize = sqlite3_column_int(stmt, 0);
        return true;
    });
    if (walk == Walk::Failed)
        return false;
    const auto setCacheSize = [this](int size) {
        const QByteArray pragma = "PRAGMA cache_size = " + QByteArray::number(size) + ';';
        announceStatement(pragma.constData());
        sqlite3_exec(m_handle, pragma.constData(), nullptr, nullptr, nullptr);
    };
    setCacheSize(gemodb::checkCachePages);
    QByteArray problem;
    walk = eachRow("PRAGMA quick_check(1);", nullptr, [&problem](sqlite3_stmt* stmt) {
        problem = gemodb::columnText(stmt, 0);
        return problem == "ok";
    });
    setCacheSize(cacheSize);
    if (walk == Walk::RowRefused)
        return refuseDamaged(tr("Ihre Struktur ist fehlerhaft: %1")
                                 .arg(gemodb::shownText(gemodb::firstProblem(problem), 200)));
    return walk == Walk::AllAccepted;
}

bool GemoDB::failOpen(const QString& path, bool created, KnownKind known)
{
    if (created) {
        // A file this open made and could not set up is removed again, so no
        // empty or half-made file is left behind. Never a file that existed.
        const QString check = m_errorText;
        m_errorText = tr("Die neue Datenbank konnte nicht eingerichtet werden.");
        if (check != errorText(8))
            m_errorText += QLatin1Char('\n') + check;
        close();
        QFile::remove(path);
    } else if (m_handle && m_magic == m_expectedMagic && known == KnownKind::StaysOpen) {
        m_writeProtected = true;
    } else {
        closeUnchanged();
    }
    // The engine's reason (a damaged file, a full disk) is not replaced by
    // the type check's verdict.
    if (!m_fileFault.isEmpty() && !m_errorText.contains(m_fileFault))
        m_errorText += QLatin1Char('\n') + m_fileFault;
    showMessage(openReport(path, m_errorText), UserPrompt::Critical);
    // The engine did open the file, so observers still learn of it.
    emit newDB();
    return false;
}

void GemoDB::closeUnchanged()
{
    // Closing the last connection would copy the -wal's frames into the
    // file and remove the -wal. Without a -wal before the open the engine
    // made an empty one, which the usual close removes again.
    if (m_handle && m_hadWal)
        sqlite3_db_config(m_handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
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
        if (m_fileFault.isEmpty())
            m_fileFault = message;
        break;
    default:
        break;
    }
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
    // again, with guards of its own.
    for (const auto& emitter : raised)
        emitter();
}

void GemoDB::close()
{
    // Whatever waited for a commit is lost with the connection.
    m_notificationLevels.clear();
    m_transactionLoss.clear();
    {
        QMutexLocker lock(&m_mutex);
        dropStatements();
        if (m_handle) {
            sqlite3_close(m_handle);
            m_handle = nullptr;
        }
    }
    qDebug() << "GemoDB::close()";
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
    if (!mayWrite())
        return false;
    char* message = nullptr;
    announceStatement(sql);
    const int rc = sqlite3_exec(m_handle, sql, nullptr, nullptr, &message);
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
    if (!mayWrite())
        return false;
    announceStatement(sql);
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
    GemoDBResult scratch;
    GemoDBResult& r = result ? *result : scratch;
    r.clear();
    if (!mayRead())
        return false;
    announceStatement(sql);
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
    return ok;
}

bool GemoDB::query(const QString& sql, GemoDBResult* result)
{
    return query(sql.toUtf8().constData(), result);
}

bool GemoDB::tableLayout(const char* table, GemoDBResult* result)
{
    return query(QStringLiteral("SELECT *  FROM %1  LIMIT 0;").arg(QString::fromUtf8(table)), result);
}

QStringList GemoDB::tables()
{
    QMutexLocker lock(&m_mutex);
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
