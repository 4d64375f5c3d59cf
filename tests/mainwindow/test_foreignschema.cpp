// A database file holds only what some version of the program writes: its
// own tables with their columns as it writes them, in the order of its
// newest statements (a rulebook: the tables the program reads, with plain
// columns) and its own indexes, on a sound structure. Every other clause
// of the engine's CREATE TABLE, CREATE INDEX, CREATE TRIGGER, CREATE VIEW
// and CREATE VIRTUAL TABLE grammar, whatever letter case its type word has
// in the schema, the program's columns in another order, and a damaged
// structure (two objects on one storage tree, a damaged page, a free list
// on pages in use, an index whose entries name other rows than its table)
// are refused on every road that opens such a file: the
// application database, an alternative database, the test open of
// "Open ..." before "Standard" copies anything, and a rulebook. Each road
// refuses with the wrong-type or the damaged message and a second line
// naming what it found, and leaves the file as it was, a -wal beside it
// included. Every file the program makes itself, new, of an earlier
// version or upgraded, still opens. A file the program closed itself and
// nothing changed since opens without the engine's full check; every
// other one gets it, with its progress, and stopping it leaves everything
// as it was.

#include "changedelsewhere.h"
#include "testmain.h"
#include "walkedlist.h"

#include "appdbfixture.h"
#include "dbtesthelpers.h"
#include "recordingprompt.h"
#include "../artistic/rulebookfixture.h"

#include "app/applicationwindow.h"
#include "app/teskapplication.h"
#include "artistic/reglementdb.h"
#include "competition/teskdb.h"
#include "db/filevetting.h"
#include "db/gemoprops.h"
#include "widgets/helpviewer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <iterator>
#include <memory>

using testsupport::DialogAnswerer;

namespace test_foreignschema {

// The tables a crafted shape works on: first a table without rows (so that
// crafting it evaluates nothing) with one of its columns and the column
// that takes a key, then a second table and a third one whose rows a
// trigger could remove.
struct Tables
{
    QString first;
    QString column;
    QString key;
    QString second;
    QString third;
};

const Tables applicationTables{QStringLiteral("TESK_SKELETON"), QStringLiteral("day"),
                               QStringLiteral("competition"), QStringLiteral("TeskTeams"),
                               QStringLiteral("sportler")};
const Tables rulebookTables{QStringLiteral("uebungen"), QStringLiteral("Text"), QStringLiteral("Nr"),
                            QStringLiteral("Figures"), QStringLiteral("Disziplinen")};

// One shape: the statements that turn a file of the program into it, with
// {first}, {column}, {key}, {second}, {third} for the tables and columns
// above and {huge} for an expression that takes seconds and hundreds of
// megabytes each time it runs. The first table is made anew by
//   {col:X}    with X behind the declaration of {column},
//   {key:D}    with the declaration of {key} replaced by "{key} D",
//   {table:X}  with ", X" behind its columns,
//   {after:X}  with X in place of its closing bracket;
// {rawcol:X} and {raw:FROM=>TO} change its stored text instead (with
// writable_schema, as a crafted file would, for shapes no statement makes).
// {createOf:T} is the stored CREATE text of table T without its closing
// bracket. object: the schema row whose type word the capitalised variants
// change. found: the kind and name of the first object the open finds not
// to be the program's. programOnly: a shape of the program's tables (a
// rulebook's tables are its maker's, so it has no equivalent there).
// wordOnly: only the changed type word makes the shape.
struct Shape
{
    const char* name;
    const char* sql;
    const char* object;
    const char* found;
    bool programOnly = false;
    bool wordOnly = false;
};

const Shape shapes[] = {
    // CREATE TABLE: column constraints.
    {"PRIMARY KEY on a text column", "{key:TEXT PRIMARY KEY}", "{first}", "table {first}"},
    {"PRIMARY KEY ASC", "{key:INTEGER PRIMARY KEY ASC}", "{first}", "table {first}"},
    {"PRIMARY KEY DESC", "{key:INTEGER PRIMARY KEY DESC}", "{first}", "table {first}"},
    {"PRIMARY KEY ON CONFLICT REPLACE", "{key:INTEGER PRIMARY KEY ON CONFLICT REPLACE}", "{first}", "table {first}"},
    {"PRIMARY KEY AUTOINCREMENT", "{key:INTEGER PRIMARY KEY AUTOINCREMENT}", "{first}", "table {first}"},
    {"named PRIMARY KEY", "{key:INTEGER CONSTRAINT k PRIMARY KEY}", "{first}", "table {first}"},
    {"NOT NULL ON CONFLICT IGNORE", "{col:NOT NULL ON CONFLICT IGNORE}", "{first}", "table {first}"},
    {"NOT NULL ON CONFLICT REPLACE", "{col:NOT NULL ON CONFLICT REPLACE}", "{first}", "table {first}"},
    {"NOT NULL the program does not write", "{col:NOT NULL}", "{first}", "table {first}", true},
    {"UNIQUE", "{col:UNIQUE}", "{first}", "table {first}"},
    {"UNIQUE ON CONFLICT REPLACE", "{col:UNIQUE ON CONFLICT REPLACE}", "{first}", "table {first}"},
    {"CHECK building a 1 GB text", "{col:CHECK (length(hex(zeroblob(500000000))) > 0)}", "{first}", "table {first}"},
    {"check in lower case", "{col:check ({huge} > 0)}", "{first}", "table {first}"},
    {"named cHeCk in mixed case", "{col:CONSTRAINT c cHeCk (1)}", "{first}", "table {first}"},
    {"DEFAULT of an expression", "{col:DEFAULT ({huge})}", "{first}", "table {first}"},
    {"DEFAULT of a bracketed literal", "{col:DEFAULT (1)}", "{first}", "table {first}"},
    {"literal DEFAULT the program does not write", "{col:DEFAULT 0}", "{first}", "table {first}", true},
    {"COLLATE NOCASE", "{col:COLLATE NOCASE}", "{first}", "table {first}"},
    {"COLLATE of a name the engine does not know", "{rawcol:COLLATE \"<b>unbekannt</b>\"}", "{first}", "table {first}"},
    {"REFERENCES", "{col:REFERENCES {third} ({key})}", "{first}", "table {first}"},
    {"REFERENCES ON DELETE CASCADE", "{col:REFERENCES {third} ON DELETE CASCADE}", "{first}", "table {first}"},
    {"GENERATED ALWAYS AS VIRTUAL", "{table:g INTEGER GENERATED ALWAYS AS ({huge}) VIRTUAL}", "{first}", "table {first}"},
    {"GENERATED ALWAYS AS STORED", "{table:g INTEGER GENERATED ALWAYS AS ({huge}) STORED}", "{first}", "table {first}"},
    {"bare AS", "{table:g AS ({huge})}", "{first}", "table {first}"},
    {"generated column added later", "ALTER TABLE {first} ADD COLUMN g AS ({huge});", "{first}", "table {first}"},
    {"column the program never wrote", "ALTER TABLE {first} ADD COLUMN extra VARCHAR(32);", "{first}", "table {first}", true},
    // CREATE TABLE: table constraints and options.
    {"table PRIMARY KEY", "{table:PRIMARY KEY ({column})}", "{first}", "table {first}"},
    {"table PRIMARY KEY ON CONFLICT REPLACE", "{table:PRIMARY KEY ({column}) ON CONFLICT REPLACE}", "{first}", "table {first}"},
    {"table UNIQUE", "{table:UNIQUE ({column})}", "{first}", "table {first}"},
    {"table UNIQUE ON CONFLICT IGNORE", "{table:UNIQUE ({column}) ON CONFLICT IGNORE}", "{first}", "table {first}"},
    {"table CHECK", "{table:CHECK ({huge} > 0)}", "{first}", "table {first}"},
    {"named table CHECK", "{table:CONSTRAINT c CHECK (1)}", "{first}", "table {first}"},
    {"FOREIGN KEY", "{table:FOREIGN KEY ({column}) REFERENCES {third}}", "{first}", "table {first}"},
    {"WITHOUT ROWID", "{after:, PRIMARY KEY ({column})) WITHOUT ROWID}", "{first}", "table {first}"},
    {"STRICT", "{after:) STRICT}", "{first}", "table {first}"},
    // CREATE TABLE: the statement's own forms.
    {"CREATE TABLE AS SELECT", "CREATE TABLE copied AS SELECT * FROM {third};", "copied", "table copied"},
    {"table of another name", "CREATE TABLE notes ( a INTEGER );", "notes", "table notes"},
    {"TEMP in the stored text", "{raw:CREATE TABLE=>CREATE TEMP TABLE}", "{first}", "table {first}"},
    {"IF NOT EXISTS in the stored text", "{raw:CREATE TABLE=>CREATE TABLE IF NOT EXISTS}", "{first}", "table {first}"},
    // Comments and odd quoting around keywords.
    {"block comments around CHECK", "{rawcol:/**/CHECK/**/(1)}", "{first}", "table {first}"},
    {"block comment behind a column", "{rawcol:/* ) */}", "{first}", "table {first}"},
    {"line comment behind a column", "{rawcol:-- )\n}", "{first}", "table {first}"},
    {"quoted word behind the type", "{rawcol:\"CHECK\"}", "{first}", "table {first}"},
    {"bracketed word behind the type", "{col:[UNIQUE]}", "{first}", "table {first}"},
    {"double-quoted default", "{rawcol:DEFAULT \"x\"}", "{first}", "table {first}"},
    // CREATE INDEX.
    {"UNIQUE index", "CREATE UNIQUE INDEX i ON {first} ({column});", "i", "index i"},
    {"index on an expression", "CREATE INDEX i ON {first} ({huge});", "i", "index i"},
    {"partial index", "CREATE INDEX i ON {first} ({column}) WHERE {huge} > 0;", "i", "index i"},
    {"index with COLLATE", "CREATE INDEX i ON {first} ({column} COLLATE NOCASE);", "i", "index i"},
    {"index DESC", "CREATE INDEX i ON {first} ({column} DESC);", "i", "index i"},
    {"index ASC", "CREATE INDEX i ON {first} ({column} ASC);", "i", "index i"},
    {"index the program does not make", "CREATE INDEX i ON {first} ({column});", "i", "index i", true},
    {"the program's index name on other columns",
     "DROP INDEX MATCH_DATA_key; CREATE INDEX MATCH_DATA_key ON MATCH_DATA (type);", "MATCH_DATA_key", "index MATCH_DATA_key", true},
    {"the program's index name and column count on another first column",
     "DROP INDEX MATCH_DATA_key; CREATE INDEX MATCH_DATA_key ON MATCH_DATA (type, match);", "MATCH_DATA_key",
     "index MATCH_DATA_key", true},
    // CREATE TRIGGER.
    {"AFTER INSERT trigger emptying another table", "CREATE TRIGGER t AFTER INSERT ON {second} BEGIN DELETE FROM {third}; END;", "t", "trigger t"},
    {"BEFORE INSERT trigger", "CREATE TRIGGER t BEFORE INSERT ON {first} BEGIN DELETE FROM {third}; END;", "t", "trigger t"},
    {"UPDATE OF trigger", "CREATE TRIGGER t BEFORE UPDATE OF {column} ON {first} BEGIN DELETE FROM {third}; END;", "t", "trigger t"},
    {"DELETE trigger", "CREATE TRIGGER t AFTER DELETE ON {second} BEGIN DELETE FROM {third}; END;", "t", "trigger t"},
    {"FOR EACH ROW WHEN trigger",
     "CREATE TRIGGER t AFTER INSERT ON {second} FOR EACH ROW WHEN 1 BEGIN DELETE FROM {third}; END;", "t", "trigger t"},
    {"INSTEAD OF trigger on a view",
     "CREATE VIEW v AS SELECT * FROM {first}; CREATE TRIGGER t INSTEAD OF INSERT ON v BEGIN DELETE FROM {third}; END;", "t", "view v"},
    {"trigger cross-joining the schema eight times",
     "CREATE TRIGGER t AFTER INSERT ON {first} BEGIN SELECT count(*) FROM sqlite_master m1, sqlite_master m2, "
     "sqlite_master m3, sqlite_master m4, sqlite_master m5, sqlite_master m6, sqlite_master m7, sqlite_master m8; END;", "t", "trigger t"},
    // CREATE VIEW and CREATE VIRTUAL TABLE.
    {"endless view in place of a table",
     "ALTER TABLE {first} RENAME TO stored_rows; CREATE VIEW {first} AS WITH RECURSIVE r(n) AS "
     "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT stored_rows.* FROM r LEFT JOIN stored_rows;", "{first}", "table stored_rows"},
    {"view with column names beside the tables", "CREATE VIEW v(a) AS SELECT 1;", "v", "view v"},
    {"fts5 virtual table", "CREATE VIRTUAL TABLE v USING fts5(x);", "v", "table v"},
    {"rtree virtual table", "CREATE VIRTUAL TABLE v USING rtree(id, a, b);", "v", "table v"},
    // The shapes that made the program's own writes lose data.
    {"UNIQUE index on the persons' club column", "CREATE UNIQUE INDEX u ON sportler (Verein);", "u", "index u", true},
    {"UNIQUE index on the clubs' nation", "CREATE UNIQUE INDEX u ON vereine (Nation);", "u", "index u", true},
    {"UNIQUE constraint on the persons' club column",
     "ALTER TABLE sportler RENAME TO old_rows; {createOf:sportler}, UNIQUE (Verein)); "
     "INSERT INTO sportler SELECT * FROM old_rows; DROP TABLE old_rows;", "sportler", "table sportler", true},
    {"UNIQUE ON CONFLICT IGNORE on the match rows",
     "DROP TABLE MATCH_DATA; {createOf:MATCH_DATA}, UNIQUE (competition, match) ON CONFLICT IGNORE);", "MATCH_DATA", "table MATCH_DATA", true},
    {"UNIQUE ON CONFLICT REPLACE on the match rows",
     "DROP TABLE MATCH_DATA; {createOf:MATCH_DATA}, UNIQUE (competition, match) ON CONFLICT REPLACE);", "MATCH_DATA", "table MATCH_DATA", true},
    // The stored type word alone: the program lists its tables by it.
    {"a plain table under another type word", "", "{second}", "table {second}", false, true},
};

// How a shape's type word is written in the schema.
const char* const typeWords[] = {"as made", "upper case", "capitalised"};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A button of the next box: "Standard" where the box offers it (the test
// open let the file through), otherwise its default.
DialogAnswerer::Handler standardOrDefault()
{
    return [](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QLatin1String("Standard")) {
                    button->click();
                    return;
                }
            }
        }
        dbtest::defaultButton()(w);
    };
}

// The second line of a refusal for the first object that is not the
// program's: "table sportler" and the like.
QString foreignObject(const QString& found)
{
    const QString kind = found.section(QLatin1Char(' '), 0, 0);
    const QString name = found.section(QLatin1Char(' '), 1);
    const char* sentence = kind == QLatin1String("index")     ? "Der Index „%1“ stammt nicht von diesem Programm."
        : kind == QLatin1String("trigger")                   ? "Der Trigger „%1“ stammt nicht von diesem Programm."
        : kind == QLatin1String("view")                      ? "Die Sicht „%1“ stammt nicht von diesem Programm."
                                                             : "Die Tabelle „%1“ stammt nicht von diesem Programm.";
    return QString::fromUtf8(sentence).arg(name);
}

// A fault of a file whose every definition is the program's: its structure
// is damaged, or the program's columns stand in another order. sql with
// the names of Tables; besides statements
//   {swap:T:A,B}  makes table T anew with columns A and B in each other's
//                 places, its rows kept,
//   {page:T}      damages the first page of T's storage tree,
//   {freelist:T}  makes the file's free list start on that page, in use.
// damaged: refused as damaged, not as of the wrong type. found: the second
// line of the refusal; one ending in "…" gives only its start. journal: the
// statements run in the file's own journal, or in the write-ahead log
// (which then stays in the file's -wal, which the refusal must not merge,
// or is copied into the file, which stays in that mode without a -wal).
enum class Journal { Rollback, WalKept, WalCopied };
struct Fault
{
    const char* name;
    const char* sql;
    bool damaged;
    const char* found;
    bool programOnly = false;
    Journal journal = Journal::Rollback;
};

const Fault faults[] = {
    {"two tables on one storage tree",
     "PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
     "WHERE name = '{third}') WHERE name = '{second}'; PRAGMA writable_schema = OFF;",
     true, "„{third}“ und „{second}“ belegen denselben Speicherbereich der Datei."},
    {"two tables on one storage tree, in the -wal",
     "PRAGMA writable_schema = ON; UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
     "WHERE name = '{third}') WHERE name = '{second}'; PRAGMA writable_schema = OFF;",
     true, "„{third}“ und „{second}“ belegen denselben Speicherbereich der Datei.", false, Journal::WalKept},
    {"a damaged page", "{page:{third}}", true, "Ihre Struktur ist fehlerhaft: …"},
    {"the free list on a page in use", "{freelist:{third}}", true, "Ihre Struktur ist fehlerhaft: …"},
    {"an index filing the rows under another competition", "{staleIndex}", true,
     "Ihre Struktur ist fehlerhaft: row 1 missing from index MATCH_DATA_key", true},
    {"the Descriptor's columns in another order", "{swap:Descriptor:magic,version}", false,
     "Die Spalten der Tabelle „Descriptor“ stehen nicht in der Reihenfolge dieses Programms."},
    {"the Descriptor's columns in another order, in the -wal", "{swap:Descriptor:magic,version}", false,
     "Die Spalten der Tabelle „Descriptor“ stehen nicht in der Reihenfolge dieses Programms.", false, Journal::WalKept},
    {"the Descriptor's columns in another order, in the write-ahead mode", "{swap:Descriptor:magic,version}", false,
     "Die Spalten der Tabelle „Descriptor“ stehen nicht in der Reihenfolge dieses Programms.", false, Journal::WalCopied},
    {"the Descriptor without a column between others", "ALTER TABLE Descriptor DROP COLUMN version;", false,
     "Die Spalten der Tabelle „Descriptor“ stehen nicht in der Reihenfolge dieses Programms."},
    {"the persons' id before their club", "{swap:sportler:Verein,ID}", false,
     "Die Spalten der Tabelle „sportler“ stehen nicht in der Reihenfolge dieses Programms.", true},
    {"the persons' id before their club, in the -wal", "{swap:sportler:Verein,ID}", false,
     "Die Spalten der Tabelle „sportler“ stehen nicht in der Reihenfolge dieses Programms.", true, Journal::WalKept},
    {"the clubs' name and e-mail swapped", "{swap:vereine:Name,Email}", false,
     "Die Spalten der Tabelle „vereine“ stehen nicht in der Reihenfolge dieses Programms.", true},
    {"the persons without their birth year", "ALTER TABLE sportler DROP COLUMN Jahrgang;", false,
     "Die Spalten der Tabelle „sportler“ stehen nicht in der Reihenfolge dieses Programms.", true},
};

// What a damaged file's message tells the user to do, between the verdict
// and the finding.
const char* const damagedAdvice =
    "Öffnen Sie stattdessen eine Sicherungskopie der Datei; diese Datei bleibt unverändert.";

// Files the program made and closed itself, then changed as another
// program or a crash would; fullCheck: whether the next open checks the
// whole file.
struct Change
{
    const char* name;
    bool fullCheck;
};
const Change changes[] = {
    {"unchanged", false},
    {"opened and closed read-only meanwhile", false},
    {"a row written by another program", true},
    {"its time of change set anew", true},
    {"a copy under another name", true},
    {"left open by a program that crashed", true},
};

// Runs statements on the file in the write-ahead log; the file turns to it
// first. Kept, the log stays in the file's -wal: the connection closes
// without copying it into the file.
bool execInWal(const QString& path, const QString& sql, bool kept)
{
    sqlite3* handle = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &handle) == SQLITE_OK
        && sqlite3_exec(handle, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, kept ? 1 : 0, nullptr) == SQLITE_OK;
    sqlite3_close(handle);
    return ok && (kept ? QFileInfo(path + QStringLiteral("-wal")).size() > 0 : !QFile::exists(path + QStringLiteral("-wal")));
}

// Overwrites bytes of the file at offset.
bool patch(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) && file.write(bytes) == bytes.size();
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = char(value & 0xff);
    return bytes;
}

// The program a road opens a file in: its main window and the answers to
// the boxes it shows.
struct Program
{
    DialogAnswerer& answerer;
    ApplicationWindow& window;
};

// A refusal as a road's box shows it: the verdict and, on a second line,
// what was found; partial when only the start of the finding is known
// (it ends in "…").
struct Refusal
{
    QString message;
    bool partial;

    // Whether a shown text is the expected one, or starts with it where
    // only the start of the finding is known.
    bool matches(const QString& shown, const QString& expected) const
    {
        if (!partial)
            return shown == expected;
        const QString start = expected.left(expected.indexOf(QChar(0x2026)));
        return shown.startsWith(start) && shown.size() > start.size();
    }
};

// A road's own function: opens the file at path into db as the road does,
// answering the road's own boxes. The open must fail: refused, with the
// road's box for it where the road shows one (the report through the
// prompt is checked by the caller), or, without a refusal, stopped by the
// user, with no box.
using Opening = void (*)(const Program& program, GemoDB& db, const QString& path, const Refusal* refusal);

// As the main window opens its database at start.
void applicationRoad(const Program&, GemoDB& db, const QString& path, const Refusal*)
{
    QVERIFY(!db.open(path, false));
}

// The switch to an alternative database: its notice, then the box of the
// failed switch.
void alternativeRoad(const Program& program, GemoDB& db, const QString& path, const Refusal* refusal)
{
    program.answerer.answer(QMessageBox::Ok); // the alternative notice
    if (refusal)
        program.answerer.handleNext(dbtest::defaultButton()); // the failed switch
    QVERIFY(!ApplicationWindow::switchDatabase(&db, path, false));
    if (refusal)
        QVERIFY2(refusal->matches(program.answerer.lastText(), QStringLiteral("|") + refusal->message),
                 qPrintable(program.answerer.lastText()));
    QVERIFY(!ApplicationWindow::isAlternativeDB());
}

// "Open ...": the file dialog, then the test open, which refuses the file
// before "Standard" could copy it.
void testOpenRoad(const Program& program, GemoDB& db, const QString& path, const Refusal* refusal)
{
    program.answerer.handleNext(dbtest::chooseFile(path));
    if (refusal)
        program.answerer.handleNext(standardOrDefault());
    QVERIFY(!program.window.openDatabase(&db));
    if (refusal) {
        const QString shown = program.window.windowTitle()
            + QStringLiteral("|Die angegebenen Datei kann nicht verwendet werden!<br><b>")
            + refusal->message.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
        const QString last = program.answerer.lastText();
        QVERIFY2(refusal->matches(last, shown + QStringLiteral("</b>")), qPrintable(last));
    }
    QVERIFY(!ApplicationWindow::isAlternativeDB());
}

// A rulebook, read-only: the object still offers disciplines afterwards
// (the built-in ones, or those of the rulebook it had open).
void rulebookRoad(const Program&, GemoDB& db, const QString& path, const Refusal*)
{
    QVERIFY(!db.open(path, true));
    auto* rulebook = dynamic_cast<ReglementDB*>(&db);
    QVERIFY(rulebook);
    QVERIFY(rulebook->getDisziplinen().size() > 0);
}

// The kind of file a road opens.
enum class File { Application, Rulebook };
// Where a road opens it: into an object of its own, or as the database
// the program uses.
enum class Into { OwnObject, ProgramDatabase };
// How a road opens it: to write, or only to read.
enum class Open { Writable, ReadOnly };
// The type words a test function of the shapes walks: as made, the
// changed ones, or both.
enum class Words { AsMade, Changed, All };

// A test function of the shapes on a road and the type words it walks.
struct ShapeWalk
{
    const char* function;
    Words words;
};

// A road that opens a file: the name of its rows, its own function, the
// file it opens, where and how, and its test functions of the shapes (in
// functions of a few seconds: the watchdog times a function with all its
// rows). The changed type words are walked on the application's road and
// the rulebook's (a reading of their own); the alternative and the test
// open share the application's reading, and their own steps are walked
// with the words as made. everyRoadHasItsFunction names a road listed
// without its function or its test functions, and a test function of the
// shapes without its road.
struct Road
{
    const char* name;
    Opening open;
    File file;
    Into into;
    Open mode;
    ShapeWalk shapes[2];
};

const Road roads[] = {
    {"application", applicationRoad, File::Application, Into::OwnObject, Open::Writable,
     {{"refusedAsApplication", Words::AsMade}, {"refusedAsApplicationUnderOtherTypeWords", Words::Changed}}},
    {"alternative", alternativeRoad, File::Application, Into::ProgramDatabase, Open::Writable,
     {{"refusedAsAlternative", Words::AsMade}}},
    {"test open before Standard", testOpenRoad, File::Application, Into::ProgramDatabase, Open::ReadOnly,
     {{"refusedInTestOpen", Words::AsMade}}},
    {"rulebook", rulebookRoad, File::Rulebook, Into::OwnObject, Open::ReadOnly, {{"refusedAsRulebook", Words::All}}},
};

// The test functions of the shapes are the data-driven ones whose names
// begin with this.
constexpr char shapeWalkPrefix[] = "refused";

// The road and the test function of the shapes a function's name is;
// nulls where it is none.
struct ShapeWalkOf
{
    const Road* road = nullptr;
    const ShapeWalk* walk = nullptr;
};

ShapeWalkOf shapeWalkOf(const char* function)
{
    for (const Road& road : roads)
        for (const ShapeWalk& walk : road.shapes)
            if (walk.function && qstrcmp(walk.function, function) == 0)
                return {&road, &walk};
    return {};
}

// The tables of the file a road opens.
const Tables& tablesOf(const Road& road)
{
    return road.file == File::Rulebook ? rulebookTables : applicationTables;
}

} // namespace test_foreignschema

class ForeignSchemaTest : public QObject
{
    Q_OBJECT

private:
    DialogAnswerer m_answerer;
    std::unique_ptr<ApplicationWindow> m_frame;
    std::unique_ptr<TeskDB> m_db;
    QString m_folder;

    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // A fresh copy of a made file under name, with nothing of an earlier
    // copy beside it (a -wal would be read as part of the copy).
    QString copyOf(const QString& made, const QString& name) const
    {
        const QString path = file(name);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        return QFile::copy(made, path) ? path : QString();
    }

    // A file the program made: its tables with their default rows and one
    // person, no club and no team.
    QString applicationFile(const QString& name)
    {
        static QString made;
        if (made.isEmpty()) {
            made = file(QStringLiteral("made-by-program.ldb"));
            QFile::remove(made);
            TeskDB db;
            testsupport::RecordingPrompt prompt;
            if (!db.open(made, false)
                || appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Adler"), 0) < 1)
                return QString();
        }
        return copyOf(made, name);
    }

    // A complete rulebook whose exercise table has no rows, made once.
    QString rulebookFile(const QString& name)
    {
        static QString made;
        if (made.isEmpty()) {
            made = file(QStringLiteral("rulebook-as-made.ldb"));
            QFile::remove(made);
            testsupport::RulebookFixture rulebook(made);
            if (!rulebook.standardTables() || !rulebook.exec(QStringLiteral("DELETE FROM uebungen;")))
                return QString();
            rulebook.close();
        }
        return copyOf(made, name);
    }

    // A fresh file of the kind the road opens: stem.ldb, or
    // stem-rulebook.ldb for a rulebook.
    QString fileFor(const test_foreignschema::Road& road, const QString& stem)
    {
        if (road.file == test_foreignschema::File::Rulebook)
            return rulebookFile(stem + QStringLiteral("-rulebook.ldb"));
        return applicationFile(stem + QStringLiteral(".ldb"));
    }

    // The object of the road's own for its file; none where the road opens
    // the file as the program's database.
    static std::unique_ptr<GemoDB> ownObject(const test_foreignschema::Road& road)
    {
        if (road.into == test_foreignschema::Into::ProgramDatabase)
            return nullptr;
        if (road.file == test_foreignschema::File::Rulebook)
            return std::make_unique<ReglementDB>();
        return std::make_unique<TeskDB>();
    }

    // Opens path into db on the road through the road's own function; a
    // road listed without one fails here, by its name.
    void openOnRoad(const test_foreignschema::Road& road, GemoDB& db, const QString& path,
                    const test_foreignschema::Refusal* refusal)
    {
        QVERIFY2(road.open,
                 qPrintable(QStringLiteral("the road \"%1\" has no function").arg(QLatin1String(road.name))));
        road.open(test_foreignschema::Program{m_answerer, *m_frame}, db, path, refusal);
    }

    // The stored CREATE text of a table without its closing bracket.
    static QString createText(const QString& path, const QString& table)
    {
        QString create = appdb::rawColumn(
                             path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1';").arg(table))
                             .value(0);
        create.truncate(create.lastIndexOf(QLatin1Char(')')));
        return create;
    }

    // Turns the file at path into the shape with its type word written as
    // told; false when the engine cannot make it.
    static bool craft(const QString& path, const test_foreignschema::Shape& shape, const QString& typeWord,
                      const test_foreignschema::Tables& t)
    {
        const auto names = [&t](QString text) {
            return text.replace(QLatin1String("{huge}"), QLatin1String("length(hex(zeroblob(250000000)))"))
                .replace(QLatin1String("{first}"), t.first)
                .replace(QLatin1String("{column}"), t.column)
                .replace(QLatin1String("{key}"), t.key)
                .replace(QLatin1String("{second}"), t.second)
                .replace(QLatin1String("{third}"), t.third);
        };
        QString sql = names(QString::fromUtf8(shape.sql));
        const QString create = createText(path, t.first);
        if (create.isEmpty())
            return false;
        // A column's declaration: its name and its type with any size.
        const auto declaration = [](const QString& column) {
            return QRegularExpression(QStringLiteral("\\b%1\\s+[A-Za-z]+(\\s*\\(\\s*\\d+\\s*\\))?").arg(column));
        };
        const QString literal = QStringLiteral("'%1'");
        const QRegularExpression form(QStringLiteral("\\{(col|key|table|after|rawcol|raw|createOf):([^}]*)\\}"));
        QRegularExpressionMatch m = form.match(sql);
        if (m.hasMatch()) {
            const QString kind = m.captured(1);
            const QString x = m.captured(2);
            QString made = create + QLatin1Char(')');
            if (kind == QLatin1String("col") || kind == QLatin1String("rawcol")) {
                const QRegularExpressionMatch d = declaration(t.column).match(made);
                if (!d.hasMatch())
                    return false;
                made.insert(d.capturedEnd(), QLatin1Char(' ') + x);
            } else if (kind == QLatin1String("key")) {
                made.replace(declaration(t.key), t.key + QLatin1Char(' ') + x);
            } else if (kind == QLatin1String("table")) {
                made = create + QStringLiteral(", ") + x + QLatin1Char(')');
            } else if (kind == QLatin1String("after")) {
                made = create + x;
            } else if (kind == QLatin1String("raw")) {
                const QStringList fromTo = x.split(QStringLiteral("=>"));
                made.replace(fromTo.value(0), fromTo.value(1));
            } else {
                made = createText(path, x);
            }
            QString replacement;
            if (kind == QLatin1String("createOf"))
                replacement = made;
            else if (kind.startsWith(QLatin1String("raw")))
                replacement = QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = %1 "
                                             "WHERE name = '%2'; PRAGMA writable_schema = OFF;")
                                  .arg(literal.arg(QString(made).replace(QLatin1Char('\''), QStringLiteral("''"))),
                                       t.first);
            else
                replacement = QStringLiteral("DROP TABLE %1; %2;").arg(t.first, made);
            sql.replace(m.capturedStart(), m.capturedLength(), replacement);
        }
        // A crafted file writes the word its maker likes; the engine builds
        // the object from its text all the same.
        const QString object = names(QString::fromUtf8(shape.object));
        if (typeWord == QLatin1String("upper case"))
            sql += QStringLiteral(" PRAGMA writable_schema = ON; UPDATE sqlite_master SET type = upper(type) "
                                  "WHERE name = '%1'; PRAGMA writable_schema = OFF;").arg(object);
        else if (typeWord == QLatin1String("capitalised"))
            sql += QStringLiteral(" PRAGMA writable_schema = ON; UPDATE sqlite_master SET type = "
                                  "upper(substr(type, 1, 1)) || substr(type, 2) WHERE name = '%1'; "
                                  "PRAGMA writable_schema = OFF;").arg(object);
        // Made without the disk's flushes: the file is made for one row.
        if (!appdb::rawExec(path, QStringLiteral("PRAGMA synchronous = OFF; ") + sql))
            return false;
        // The capitalised word is in the file, and the engine still reads it.
        return typeWord == QLatin1String("as made")
            || appdb::rawColumn(path, QStringLiteral("SELECT type FROM sqlite_master WHERE name = '%1';").arg(object))
                   .value(0).at(0).isUpper();
    }

    // The file and its -wal as they are (no -wal: an empty text).
    struct Snapshot
    {
        QByteArray file;
        QByteArray wal;
    };
    static Snapshot snapshot(const QString& path)
    {
        return {test_foreignschema::fileBytes(path), test_foreignschema::fileBytes(path + QStringLiteral("-wal"))};
    }

    // A read-only open of a file in the write-ahead mode without a -wal
    // leaves the empty one the engine made for it: it may not remove a
    // -wal another program could be using by then.
    static void unchanged(const QString& path, const Snapshot& before,
                          test_foreignschema::Open open = test_foreignschema::Open::Writable)
    {
        QVERIFY(test_foreignschema::fileBytes(path) == before.file);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
        const QString wal = path + QStringLiteral("-wal");
        if (!before.wal.isEmpty())
            QVERIFY(test_foreignschema::fileBytes(wal) == before.wal);
        else if (open == test_foreignschema::Open::ReadOnly)
            QVERIFY(QFileInfo(wal).size() == 0);
        else
            QVERIFY(!QFile::exists(wal));
    }

    // Opens the file at path on the road: it must be refused with the
    // verdict and, on a second line, what was found (only its start when it
    // ends in "…"), with one critical report, and the file (with any -wal),
    // the standard database and the database in use stay as they were.
    void refusedOnRoad(const test_foreignschema::Road& road, const QString& path, const QString& verdict,
                       const QString& found)
    {
        const Snapshot before = snapshot(path);
        QVERIFY(!before.file.isEmpty());
        const QString standard = dbtest::standardFile();
        const Snapshot standardBefore = snapshot(standard);
        QVERIFY(!standardBefore.file.isEmpty());
        const test_foreignschema::Refusal refusal{verdict + QLatin1Char('\n') + found,
                                                  found.endsWith(QChar(0x2026))};

        // Most crafted shapes never end once they run: a hang is caught by
        // the test's own time-out.
        testsupport::RecordingPrompt prompt;
        const std::unique_ptr<GemoDB> own = ownObject(road);
        GemoDB& db = own ? *own : *m_db;
        openOnRoad(road, db, path, &refusal);
        if (QTest::currentTestFailed())
            return;
        // An object of the road's own stays without a file.
        if (own)
            QVERIFY(!own->isOpen());
        QCOMPARE(m_answerer.pending(), 0);
        const QString report = path.toHtmlEscaped() + QStringLiteral("<br>")
            + refusal.message.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
        QVERIFY2(prompt.seen().size() == 1
                     && refusal.matches(prompt.seen().first().section(QLatin1Char('|'), 1), report),
                 qPrintable(prompt.seen().join(QLatin1Char('\n'))));
        QVERIFY(prompt.levels() == QList<UserPrompt::Level>{UserPrompt::Critical});
        unchanged(path, before, road.mode);
        if (QTest::currentTestFailed())
            return;
        // The database in use stays the standard one, as it was.
        unchanged(standard, standardBefore);
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), standard);
    }

    // The rows of the running test function of the shapes: its road's
    // shapes with the type words it walks.
    static void shapeRows()
    {
        using test_foreignschema::Words;
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("typeWord");
        const test_foreignschema::ShapeWalkOf of = test_foreignschema::shapeWalkOf(QTest::currentTestFunction());
        // A function without its road fails with one row.
        if (!of.road) {
            QTest::newRow("no road") << 0 << QString();
            return;
        }
        const bool rulebook = of.road->file == test_foreignschema::File::Rulebook;
        for (int shape = 0; shape < int(std::size(test_foreignschema::shapes)); ++shape) {
            const test_foreignschema::Shape& s = test_foreignschema::shapes[shape];
            if (rulebook && s.programOnly)
                continue;
            for (const char* typeWord : test_foreignschema::typeWords) {
                const bool asMade = typeWord == test_foreignschema::typeWords[0];
                if ((s.wordOnly && asMade) || (of.walk->words == Words::AsMade && !asMade)
                    || (of.walk->words == Words::Changed && asMade))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(s.name), QLatin1String(typeWord))))
                    << shape << QString::fromLatin1(typeWord);
            }
        }
    }

    // One row of that walk: the shape crafted into a file of the road's
    // kind, then refused there.
    void shapeRefused()
    {
        const test_foreignschema::ShapeWalkOf of = test_foreignschema::shapeWalkOf(QTest::currentTestFunction());
        QVERIFY2(of.road, "no road for this function");
        QFETCH(int, shape);
        QFETCH(QString, typeWord);
        const test_foreignschema::Shape& s = test_foreignschema::shapes[shape];
        const QString path = fileFor(*of.road, QStringLiteral("crafted"));
        QVERIFY(!path.isEmpty());
        const test_foreignschema::Tables& tables = test_foreignschema::tablesOf(*of.road);
        if (!craft(path, s, typeWord, tables)) {
            if (QByteArray(s.name).endsWith("virtual table"))
                QSKIP("the SQLite library lacks this module");
            QFAIL("the crafted file could not be made");
        }
        const QString found = QString::fromLatin1(s.found)
                                  .replace(QLatin1String("{first}"), tables.first)
                                  .replace(QLatin1String("{second}"), tables.second);
        refusedOnRoad(*of.road, path, GemoDB::errorText(8), test_foreignschema::foreignObject(found));
    }

    // Turns the file at path into the fault; false when that fails.
    static bool craftFault(const QString& path, const test_foreignschema::Fault& fault,
                           const test_foreignschema::Tables& t)
    {
        QString sql = QString::fromUtf8(fault.sql)
                          .replace(QLatin1String("{second}"), t.second)
                          .replace(QLatin1String("{third}"), t.third);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\\{(swap|page|freelist):([^:}]*)(?::([^,}]*),([^}]*))?\\}$")).match(sql);
        if (m.hasMatch() && m.captured(1) != QLatin1String("swap")) {
            const int pageSize = appdb::rawColumn(path, QStringLiteral("PRAGMA page_size;")).value(0).toInt();
            const int root = appdb::rawColumn(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1';")
                                                        .arg(m.captured(2)))
                                 .value(0)
                                 .toInt();
            if (pageSize < 512 || root < 2)
                return false;
            // A page claiming more cells than it can hold, or a free list
            // of one page starting there (the header's fields at 32 and 36).
            return m.captured(1) == QLatin1String("page")
                ? test_foreignschema::patch(path, qint64(root - 1) * pageSize + 3, QByteArray(2, '\xff'))
                : test_foreignschema::patch(path, 32, test_foreignschema::bigEndian(quint32(root)) + test_foreignschema::bigEndian(1));
        }
        if (m.hasMatch()) {
            // The table made anew from the engine's reading of its columns.
            const QString table = m.captured(2);
            QStringList names = appdb::rawColumn(
                path, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid;").arg(table));
            QStringList declarations = appdb::rawColumn(
                path, QStringLiteral("SELECT name || ' ' || type || CASE WHEN pk THEN ' PRIMARY KEY' ELSE '' END "
                                     "FROM pragma_table_info('%1') ORDER BY cid;")
                          .arg(table));
            const int a = names.indexOf(m.captured(3));
            const int b = names.indexOf(m.captured(4));
            if (a < 0 || b < 0)
                return false;
            const QString columns = names.join(QStringLiteral(", "));
            names.swapItemsAt(a, b);
            declarations.swapItemsAt(a, b);
            sql = QStringLiteral("ALTER TABLE %1 RENAME TO old_rows; CREATE TABLE %1 ( %2 ); "
                                 "INSERT INTO %1 (%3) SELECT %3 FROM old_rows; DROP TABLE old_rows;")
                      .arg(table, declarations.join(QStringLiteral(", ")), columns);
        }
        if (sql == QLatin1String("{staleIndex}")) {
            // Five rows under competition 1, then, with the index read as
            // one of another table (so that the engine does not keep it),
            // moved to competition 3: the index still files them under 1.
            const QString detach = QStringLiteral(
                "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'ON MATCH_DATA', "
                "'ON TESK_SKELETON'), tbl_name = 'TESK_SKELETON' WHERE name = 'MATCH_DATA_key'; "
                "PRAGMA writable_schema = OFF;");
            const QString attach = QStringLiteral(
                "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'ON TESK_SKELETON', "
                "'ON MATCH_DATA'), tbl_name = 'MATCH_DATA' WHERE name = 'MATCH_DATA_key'; "
                "PRAGMA writable_schema = OFF;");
            return appdb::rawExec(path, QStringLiteral("INSERT INTO MATCH_DATA (competition, match) VALUES "
                                                       "(1, 1), (1, 2), (1, 3), (1, 4), (1, 5); ") + detach)
                && appdb::rawExec(path, QStringLiteral("UPDATE MATCH_DATA SET competition = 3; ") + attach)
                && appdb::rawColumn(path, QStringLiteral("PRAGMA quick_check;")) == QStringList{QStringLiteral("ok")};
        }
        sql.prepend(QStringLiteral("PRAGMA synchronous = OFF; "));
        if (fault.journal == test_foreignschema::Journal::Rollback)
            return appdb::rawExec(path, sql);
        return test_foreignschema::execInWal(path, sql, fault.journal == test_foreignschema::Journal::WalKept);
    }

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        m_frame.reset(new ApplicationWindow(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"),
                                            "TeskHelp.html", false));
        m_folder = QDir::currentPath() + QStringLiteral("/files");
        QDir().mkpath(m_folder);
    }

    // Every test starts on the standard database.
    void init()
    {
        if (!dbtest::alternative().isEmpty())
            dbtest::setAlternative(QString());
        m_db.reset(new TeskDB);
        testsupport::RecordingPrompt prompt;
        QVERIFY(m_db->open(ApplicationWindow::getFullDBName("Tesk.ldb"), false));
        GemoProps::instance()->setDB(m_db.get());
        // Written once: a write for each of the many rows costs the disk's
        // flushes, which a busy machine makes slow.
        if (GemoProps::instance()->get("MARK", "") != QLatin1String("standard"))
            QVERIFY(GemoProps::instance()->set("MARK", "standard"));
        m_answerer.clearSeen();
    }

    void cleanup()
    {
        m_answerer.clearPending();
        GemoProps::instance()->setDB(nullptr);
        m_db.reset();
    }

    // The shapes of other makers on each road: the test functions its
    // entry of roads names, each taking its road and type words from there
    // by its name.
    void refusedAsApplication_data() { shapeRows(); }
    void refusedAsApplication() { shapeRefused(); }
    void refusedAsApplicationUnderOtherTypeWords_data() { shapeRows(); }
    void refusedAsApplicationUnderOtherTypeWords() { shapeRefused(); }
    void refusedAsAlternative_data() { shapeRows(); }
    void refusedAsAlternative() { shapeRefused(); }
    void refusedInTestOpen_data() { shapeRows(); }
    void refusedInTestOpen() { shapeRefused(); }
    void refusedAsRulebook_data() { shapeRows(); }
    void refusedAsRulebook() { shapeRefused(); }

    // A road listed without its function would be walked by no row of the
    // shapes, and its other rows would fail by a function that is not
    // there; a test function of the shapes without its road fails only
    // when it runs: the list and the functions are compared here.
    void everyRoadHasItsFunction()
    {
        const QStringList functions = testsupport::slotEntries(*this, [](const QByteArray& name) {
            return name.startsWith(test_foreignschema::shapeWalkPrefix) && name.endsWith("_data")
                ? QString::fromLatin1(name.left(name.size() - 5))
                : QString();
        });
        QStringList listed;
        QStringList missing;
        for (const test_foreignschema::Road& road : test_foreignschema::roads) {
            bool walked = false;
            for (const test_foreignschema::ShapeWalk& walk : road.shapes) {
                if (!walk.function)
                    continue;
                walked = true;
                listed << QLatin1String(walk.function);
            }
            if (!road.open)
                missing << QStringLiteral("%1 (its function)").arg(QLatin1String(road.name));
            if (!walked)
                missing << QStringLiteral("%1 (a test function of the shapes)").arg(QLatin1String(road.name));
        }
        const QString differs = testsupport::listAndFunctionsDiffer(QStringLiteral("road"), listed, functions, missing);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // A file whose every definition is the program's, on a damaged
    // structure or with the program's columns in another order, is refused
    // on every road: the program reads and writes rows by position, and
    // writes into damaged storage, so either would lose data. A -wal with
    // the fault stays beside the file as it was.
    void damagedOrReorderedRefused_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<int>("fault");
        for (int road = 0; road < int(std::size(test_foreignschema::roads)); ++road) {
            const test_foreignschema::Road& r = test_foreignschema::roads[road];
            for (int fault = 0; fault < int(std::size(test_foreignschema::faults)); ++fault) {
                const test_foreignschema::Fault& f = test_foreignschema::faults[fault];
                if (r.file == test_foreignschema::File::Rulebook && f.programOnly)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(r.name), QLatin1String(f.name))))
                    << road << fault;
            }
        }
    }

    void damagedOrReorderedRefused()
    {
        QFETCH(int, road);
        QFETCH(int, fault);
        const test_foreignschema::Road& r = test_foreignschema::roads[road];
        const test_foreignschema::Fault& f = test_foreignschema::faults[fault];
        const QString path = fileFor(r, QStringLiteral("faulty"));
        QVERIFY(!path.isEmpty());
        const test_foreignschema::Tables& tables = test_foreignschema::tablesOf(r);
        QVERIFY(craftFault(path, f, tables));
        const QString found = QString::fromUtf8(f.found)
                                  .replace(QLatin1String("{second}"), tables.second)
                                  .replace(QLatin1String("{third}"), tables.third);
        const QString verdict = f.damaged
            ? GemoDB::errorText(10) + QLatin1Char('\n') + QString::fromUtf8(test_foreignschema::damagedAdvice)
            : GemoDB::errorText(8);
        refusedOnRoad(r, path, verdict, found);
    }

    // The files the program makes itself: a new one with rows in every
    // kind of table, older ones (made by dropping what later versions
    // added, and as an early version wrote them) upgraded at their first
    // opening, and the same files opened again, writable, for the test open
    // and as the alternative database; a rulebook as its makers write it.
    void ownFilesStillOpen()
    {
        testsupport::RecordingPrompt prompt;
        const QString fresh = file(QStringLiteral("own-new.ldb"));
        QFile::remove(fresh);
        {
            TeskDB db;
            QVERIFY(db.open(fresh, false));
            const int club = appdb::addClub(db, QStringLiteral("RV Nord"));
            const int person = appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Adler"), club);
            TeskTeamData team = appdb::makeTeam(QStringLiteral("Nord 1"), 1, {person, person});
            const int teamId = db.insertTeam(team);
            QVERIFY(teamId > 0);
            appdb::addCompetitionWithTeam(db, 1, 2, teamId);
            QVERIFY(db.exec(QStringLiteral("INSERT INTO MATCH_DATA (competition, match) VALUES (1, 1);")));
        }
        // An older file: columns and tables that later versions added are
        // missing; the first opening adds them.
        const QString older = file(QStringLiteral("own-older.ldb"));
        QFile::remove(older);
        QVERIFY(QFile::copy(fresh, older));
        QVERIFY(appdb::rawExec(older, QStringLiteral(
            "DROP TABLE namen; DROP TABLE CardReason; DROP INDEX MATCH_DATA_key; "
            "ALTER TABLE TESK_COMPETITIONS DROP COLUMN uuid; ALTER TABLE TESK_SKELETON DROP COLUMN seqnum; "
            "ALTER TABLE TeskTeams DROP COLUMN r4; ALTER TABLE vereine DROP COLUMN Logo; "
            "ALTER TABLE sportler DROP COLUMN Fax;")));
        {
            TeskDB db;
            QVERIFY(db.open(older, false));
            QVERIFY(appdb::columns(db, "TESK_COMPETITIONS").contains(QStringLiteral("uuid")));
            QCOMPARE(db.count("CardReason"), 14);
        }
        // A file as an early version wrote it: its tables in their first
        // shapes, without the columns and tables later versions added. The
        // first opening upgrades it, then it opens like any other.
        const QString early = file(QStringLiteral("own-early.ldb"));
        QFile::remove(early);
        QVERIFY(appdb::rawExec(early, appdb::earlyApplicationFile()
            + QStringLiteral("INSERT INTO vereine (ID, Name) VALUES (1, 'RV Nord'); "
                             "INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (1, 1, 'Anna', 'Adler');")));
        {
            testsupport::RecordingPrompt upgradeNotice;
            TeskDB db;
            QVERIFY(db.open(early, false));
            QVERIFY(appdb::columns(db, "sportler").contains(QStringLiteral("Fax")));
            QVERIFY(appdb::columns(db, "TeskTeams").contains(QStringLiteral("r4")));
            QVERIFY(appdb::columns(db, "RankingPoints").contains(QStringLiteral("type")));
            QVERIFY(db.tableExists(QStringLiteral("MATCH_DATA")));
        }
        for (const QString& path : {fresh, older, early}) {
            TeskDB db;
            QVERIFY2(db.open(path, false), qPrintable(path));
            QVERIFY2(db.open(path, true), qPrintable(path));
            QCOMPARE(db.count("vereine"), 1);
            db.close();
            m_answerer.handleNext(dbtest::chooseFile(path));
            m_answerer.answerWithText(QStringLiteral("alternativ"));
            m_answerer.answer(QMessageBox::Ok); // the alternative notice
            QVERIFY2(m_frame->openDatabase(m_db.get()), qPrintable(path));
            QCOMPARE(m_db->fileName(), path);
            QCOMPARE(m_db->count("sportler"), 1);
            QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), QString(), false));
            QCOMPARE(m_answerer.pending(), 0);
        }
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));

        const QString rulebookPath = file(QStringLiteral("own-rulebook.ldb"));
        {
            testsupport::RulebookFixture rulebook(rulebookPath);
            QVERIFY(rulebook.standardTables());
            QVERIFY(rulebook.exec(QStringLiteral("CREATE INDEX byNumber ON uebungen (Nr);")));
        }
        ReglementDB rulebook;
        QVERIFY(rulebook.open(rulebookPath, true));
        QCOMPARE(rulebook.getDisziplinen().size(), 6);
    }

    // A file the program closed itself opens without the engine's full
    // check while nothing changed it; a change by another program, a new
    // time of change, a copy, or a crash while it was open, and the next
    // open checks it whole, with its progress. The connection keeps its
    // usual page cache after either.
    void onlyOwnUnchangedFilesSkipTheFullCheck_data()
    {
        QTest::addColumn<int>("change");
        for (int c = 0; c < int(std::size(test_foreignschema::changes)); ++c)
            QTest::newRow(test_foreignschema::changes[c].name) << c;
    }

    void onlyOwnUnchangedFilesSkipTheFullCheck()
    {
        QFETCH(int, change);
        const test_foreignschema::Change& c = test_foreignschema::changes[change];
        const QString name = QString::fromLatin1(c.name);
        testsupport::RecordingPrompt prompt;
        QString path = applicationFile(QStringLiteral("own.ldb"));
        QVERIFY(!path.isEmpty());
        {
            // A copy is new to the program: checked once, closed as its own.
            TeskDB db;
            QVERIFY(db.open(path, false));
        }
        std::unique_ptr<TeskDB> crashed;
        if (name == QLatin1String("opened and closed read-only meanwhile")) {
            TeskDB db;
            QVERIFY(db.open(path, true));
        } else if (name == QLatin1String("a row written by another program")) {
            QVERIFY(appdb::rawExec(path, QStringLiteral("UPDATE sportler SET Vorname = 'Berta';")));
        } else if (name == QLatin1String("its time of change set anew")) {
            QVERIFY(testsupport::markChangedElsewhere(path));
        } else if (name == QLatin1String("a copy under another name")) {
            path = copyOf(path, QStringLiteral("own-copy.ldb"));
            QVERIFY(!path.isEmpty());
        } else if (name == QLatin1String("left open by a program that crashed")) {
            // Open for writing, never closed: as a crash leaves it.
            crashed = std::make_unique<TeskDB>();
            QVERIFY(crashed->open(path, false));
        }
        const int progressBefore = prompt.progressSeen().size();
        QStringList statements;
        TeskDB db;
        db.setStatementHook([&statements](const QString& sql) { statements << sql; });
        QVERIFY(db.open(path, false));
        db.setStatementHook(nullptr);
        QCOMPARE(statements.contains(QStringLiteral("PRAGMA integrity_check(1);")), c.fullCheck);
        QCOMPARE(prompt.progressSeen().size() - progressBefore, c.fullCheck ? 1 : 0);
        QVERIFY(prompt.progressInOrder());
        GemoDBResult cache;
        QVERIFY(db.query("PRAGMA cache_size;", &cache));
        QCOMPARE(cache.rows.value(0).value(0), QStringLiteral("-2000"));
        QCOMPARE(db.count("sportler"), 1);
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
    }

    // The program's own file through "Open ...", its test open and the
    // switch to it as the alternative database, and back: no full check
    // on the way, neither of it nor of the standard database.
    void ownFileOnTheRoadsWithoutFullCheck()
    {
        testsupport::RecordingPrompt prompt;
        const QString path = applicationFile(QStringLiteral("own-road.ldb"));
        {
            TeskDB db;
            QVERIFY(db.open(path, false));
        }
        QStringList statements;
        const int progressBefore = prompt.progressSeen().size();
        m_db->setStatementHook([&statements](const QString& sql) { statements << sql; });
        m_answerer.handleNext(dbtest::chooseFile(path));
        m_answerer.answerWithText(QStringLiteral("alternativ"));
        m_answerer.answer(QMessageBox::Ok); // the alternative notice
        QVERIFY(m_frame->openDatabase(m_db.get()));
        QCOMPARE(m_db->fileName(), path);
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), QString(), false));
        m_db->setStatementHook(nullptr);
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY2(!statements.contains(QStringLiteral("PRAGMA integrity_check(1);")),
                 qPrintable(statements.filter(QStringLiteral("PRAGMA")).join(QLatin1Char(' '))));
        QCOMPARE(prompt.progressSeen().size(), progressBefore);
    }

    // The full check of a file from elsewhere shows its progress on every
    // road. Stopped by the user, the file is closed as it was, the
    // database in use (or, on the application's and the rulebook's road,
    // the file the object had open) stays open and usable, and one notice
    // (no error) says so. While the check runs, the previous file stays in use and
    // another open waits its turn.
    void stoppedCheckLeavesEverything_data()
    {
        QTest::addColumn<int>("road");
        for (int road = 0; road < int(std::size(test_foreignschema::roads)); ++road)
            QTest::newRow(test_foreignschema::roads[road].name) << road;
    }

    void stoppedCheckLeavesEverything()
    {
        using test_foreignschema::Open;
        QFETCH(int, road);
        const test_foreignschema::Road& r = test_foreignschema::roads[road];
        const QString path = fileFor(r, QStringLiteral("elsewhere"));
        const QString previous = fileFor(r, QStringLiteral("previous"));
        QVERIFY(!path.isEmpty() && !previous.isEmpty());
        const Snapshot before = snapshot(path);
        const QString standard = dbtest::standardFile();
        const Snapshot standardBefore = snapshot(standard);

        testsupport::RecordingPrompt prompt;
        const std::unique_ptr<GemoDB> own = ownObject(r);
        GemoDB* db = own ? own.get() : m_db.get();
        if (own)
            QVERIFY(db->open(previous, r.mode == Open::ReadOnly));
        const QString inUse = db->fileName();
        // At the check's steps: the file in use still serves, another open
        // is refused while this one runs.
        bool servedMeanwhile = false;
        bool nestedOpenRefused = false;
        prompt.onProgressStep([&] {
            servedMeanwhile = db->isOpen() && db->fileName() == inUse && !db->tables().isEmpty();
            nestedOpenRefused = !db->open(previous, true)
                && db->lastError() == QStringLiteral("Es wird bereits eine Datenbank geöffnet.");
        });
        prompt.cancelProgressAtStep(1);
        const int progressBefore = prompt.progressSeen().size();
        openOnRoad(r, *db, path, nullptr);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(db->openCancelled());
        QCOMPARE(prompt.progressSeen().size() - progressBefore, 1);
        QCOMPARE(prompt.progressSeen().last(),
                 QStringLiteral("Datenbank prüfen|Die Datei wird vollständig geprüft, bevor das Programm sie verwendet."));
        QVERIFY(servedMeanwhile);
        QVERIFY(nestedOpenRefused);
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(prompt.seen(),
                 QStringList(QStringLiteral("Dufa - Qt|") + path.toHtmlEscaped()
                             + QStringLiteral("<br>Das Öffnen der Datenbank wurde abgebrochen.<br>Die bisherige "
                                              "Datenbank bleibt geöffnet: ")
                             + QDir::toNativeSeparators(inUse).toHtmlEscaped()));
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{UserPrompt::Information});
        QVERIFY(db->isOpen());
        QCOMPARE(db->fileName(), inUse);
        QVERIFY(!db->tables().isEmpty());
        unchanged(path, before, r.mode);
        unchanged(standard, standardBefore);
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), standard);

        // Not stopped, the same check lets the file in.
        prompt.cancelProgressAtStep(0);
        prompt.onProgressStep(nullptr);
        if (own)
            QVERIFY(db->open(path, r.mode == Open::ReadOnly));
    }

    // Cancel in the upgrade of an early version's file is answered as
    // Cancel in the check: the file stays as it was and closed, one box
    // says which database is open now: at the start none (and what the
    // user can do), by the menu the previous one, open again; after
    // "Standard" put the file in the standard database's place, none.
    void upgradeCancelledLeavesFileAndSaysWhatIsOpen_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("start") << QStringLiteral("start");
        QTest::newRow("menu, alternative") << QStringLiteral("alternativ");
        QTest::newRow("menu, Standard") << QStringLiteral("Standard");
    }

    void upgradeCancelledLeavesFileAndSaysWhatIsOpen()
    {
        QFETCH(QString, road);
        const bool atStart = road == QLatin1String("start");
        const bool asStandard = road == QLatin1String("Standard");
        const QString standard = dbtest::standardFile();
        const QString path = atStart ? standard : file(QStringLiteral("early-cancelled.ldb"));
        if (atStart) {
            cleanup();
            QFile::remove(standard);
        } else {
            QFile::remove(path);
        }
        // Persons far apart by their IDs: the marking as athletes runs in
        // steps, with its progress. Recorded as the program's own, so that
        // the only progress is the upgrade's.
        QVERIFY(appdb::rawExec(path, appdb::earlyApplicationFile()
            + QStringLiteral("INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (0, 1, 'Anna', 'Adler'); "
                             "INSERT INTO sportler (Verein, ID, Vorname, Nachname) VALUES (0, 90000, 'Bert', 'Berg');")));
        FileVetting::recordOwnCopy(path);
        const QByteArray before = test_foreignschema::fileBytes(path);

        testsupport::RecordingPrompt prompt;
        prompt.onProgressStep([&prompt] {
            if (prompt.progressSeen().last().startsWith(QStringLiteral("Datenbank aktualisieren|")))
                prompt.cancelProgressAtStep(prompt.progressSteps());
        });
        const QString opened = asStandard ? standard : path;
        const QString told = opened.toHtmlEscaped() + QStringLiteral(
            "<br>Die Aktualisierung der Datei für diese Version des Programms wurde abgebrochen; "
            "die Datei ist unverändert.<br>");
        if (atStart) {
            QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
            {
                TeskApplication window;
                QVERIFY(!window.database()->isOpen());
                QVERIFY(window.database()->openCancelled());
                if (HelpViewer::instance())
                    HelpViewer::instance()->hide();
            }
            QSettings().remove(QStringLiteral("LANGUAGE"));
            QCOMPARE(prompt.seen(), QStringList(QStringLiteral("Dufa - Qt|") + told
                + QStringLiteral("Es ist keine Datenbank geöffnet. Öffnen oder erstellen Sie eine Datenbank "
                                 "über das Menü „Datei“.")));
        } else if (asStandard) {
            m_answerer.handleNext(dbtest::chooseFile(path));
            m_answerer.answerWithText(QStringLiteral("Standard"));
            QVERIFY(!m_frame->openDatabase(m_db.get()));
            QCOMPARE(m_answerer.pending(), 0);
            QCOMPARE(m_answerer.seen().size(), 1); // the question
            QCOMPARE(prompt.seen(), QStringList(QStringLiteral("Dufa - Qt|") + told
                + QStringLiteral("Es ist keine Datenbank geöffnet. Öffnen oder erstellen Sie eine Datenbank "
                                 "über das Menü „Datei“.")));
            QVERIFY(!m_db->isOpen());
            QVERIFY(test_foreignschema::fileBytes(standard) == before);
        } else {
            m_answerer.handleNext(dbtest::chooseFile(path));
            m_answerer.answerWithText(QStringLiteral("alternativ"));
            m_answerer.answer(QMessageBox::Ok); // the alternative notice
            QVERIFY(!m_frame->openDatabase(m_db.get()));
            QCOMPARE(m_answerer.pending(), 0);
            // The question and the notice, no box of the switch's own.
            QCOMPARE(m_answerer.seen().size(), 2);
            QCOMPARE(prompt.seen(), QStringList(QStringLiteral("Dufa - Qt|") + told
                + QStringLiteral("Die bisherige Datenbank bleibt geöffnet: %1").arg(standard.toHtmlEscaped())));
            QVERIFY(m_db->isOpen());
            QCOMPARE(m_db->fileName(), standard);
            QVERIFY(!m_db->writeProtected());
            QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("standard"));
            QVERIFY(dbtest::alternative().isEmpty());
        }
        QVERIFY(prompt.levels() == QList<UserPrompt::Level>{UserPrompt::Information});
        QVERIFY(test_foreignschema::fileBytes(path) == before);
        QVERIFY(!QFile::exists(opened + QStringLiteral("-journal")));
        if (atStart || asStandard)
            QFile::remove(standard);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<ForeignSchemaTest>(argc, argv); }

#include "test_foreignschema.moc"
