// The database wrapper: typed files with their Descriptor row, protection,
// statements, queries, error texts and the transaction guard.

#include "recordingprompt.h"
#include "logcapture.h"
#include "testmain.h"

#include "artistic/reglementdb.h"
#include "competition/teskdb.h"
#include "db/addressdb.h"
#include "db/gemodb.h"
#include "db/ownschema.h"
#include "db/tabledescription.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <crypt.h>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A database kind of its own, set up the way the real ones are: a new file
// gets its type number and a table in one transaction; whatever is not of
// this kind afterwards (also a file whose set-up failed) is locked and
// refused with error 8.
class TypedDB : public GemoDB
{
public:
    // The magic value that setUp writes into a new file and the only one checkDB accepts. Tests
    // compare magic() against it after an open to tell a file that was set up from one that was
    // refused.
    static constexpr int typeNumber = 4711;

    // Hands this kind's magic to the base class through its protected member. The refusal paths
    // below work from magic() and the check's result, not from this member.
    TypedDB() { m_expectedMagic = typeNumber; }

    // Counts calls to checkDB. It stays 0 when an open is refused before the type check (a
    // read-only foreign file, a damaged file, a path that cannot be opened) and is 1 after a
    // normal open, including the set-up of a new file.
    int checks = 0;
    // Simulates an upgrade that fails on a file of the right kind.
    bool failUpgrade = false;
    // Runs first in the set-up of a new file (to make it fail).
    std::function<void(GemoDB&)> beforeSetUp;

    // The kind check run during open. A file with no readable magic and no tables gets set up
    // first; after that only the magic decides. The right magic succeeds unless failUpgrade is
    // set. Any other magic, including a set-up that did not commit, locks the object and returns
    // the wrong-type error.
    bool checkDB() override
    {
        ++checks;
        // magic() gives -1 when no usable Descriptor row exists (see
        // descriptorWithOtherColumnsCountsAsMissing). Requiring no tables as well means a foreign
        // file with tables of its own is never written to here, only refused.
        if (magic() == -1 && tables().isEmpty())
            setUp();
        // After a set-up that was rolled back, the magic does not match, so a file whose set-up
        // failed falls through to the refusal below. failedSetUp expects exactly that wrong-type
        // text for an empty file.
        if (magic() == typeNumber) {
            // A file of the right kind that fails here returns false with error 5.
            // rightTypeFailingCheckStaysOpenWriteProtected shows such a file stays open but cannot
            // be written.
            if (failUpgrade) {
                m_errorText = errorText(5);
                return false;
            }
            return true;
        }
        // Passing no password locks. unlockWithPassword shows both calls return false and leave
        // the protection on, so a refused file that stayed open could neither be read nor written
        // through this object.
        unlockRead(nullptr);
        unlockWrite(nullptr);
        // Only the wrong-type text is set here. The line naming the table or view that was found
        // is added outside this method, as foreignFileRefused and refusalShowsTheFoundNameAsText
        // expect.
        m_errorText = errorText(8);
        return false;
    }

protected:
    // Keeps the base class's own entries and adds the items table. It uses the same definition
    // text that setUp executes, so the schema described and the schema created cannot drift apart.
    void describeOwnSchema(OwnSchema& schema) const override
    {
        // Calling the base first keeps what GemoDB itself describes; only this kind's table is
        // added on top.
        GemoDB::describeOwnSchema(schema);
        schema.addTable(QString::fromLatin1(itemsTableDefinition));
    }

private:
    // Shared by setUp and describeOwnSchema, so both always name the same table with the same
    // columns.
    static constexpr const char* itemsTableDefinition = "CREATE TABLE items ( id INTEGER PRIMARY KEY, name VARCHAR(64) );";

    // Reached only from checkDB, on a file with no magic and no tables. The guard commits only if
    // the table was created; otherwise its destructor rolls back the magic together with the
    // table, so a file never keeps one without the other.
    void setUp()
    {
        // The guard is opened before the hook runs, so whatever beforeSetUp does (a page limit, a
        // clashing table) takes effect inside the set-up's transaction.
        TransactionGuard guard(this);
        if (beforeSetUp)
            beforeSetUp(*this);
        // Written before the table. When the CREATE then fails, the uncommitted guard also takes
        // the magic back.
        setMagic(typeNumber);
        // Commit happens only on success. failedSetUp's "refused" rows make this CREATE fail by
        // creating items in the hook first, and the "disk full" rows make the engine run out of
        // pages.
        if (exec(itemsTableDefinition))
            guard.commit();
    }
};

// Puts the permissions of a file or folder back when the test ends, also
// when it fails early.
class PermissionsBack
{
public:
    explicit PermissionsBack(const QString& path)
        : m_path(path)
        , m_permissions(QFile::permissions(path))
    {
    }
    // Runs when the test function returns, also through a failed QVERIFY or a QSKIP, since both
    // return from the function. This leaves the folder removable for later runs.
    ~PermissionsBack() { QFile::setPermissions(m_path, m_permissions); }
    // A copy would put the same permissions back a second time, after the original had already
    // done so.
    PermissionsBack(const PermissionsBack&) = delete;
    PermissionsBack& operator=(const PermissionsBack&) = delete;

private:
    // The path as given; it is also used again in the destructor.
    QString m_path;
    // The permissions seen at construction, restored in the destructor.
    QFile::Permissions m_permissions;
};

// Makes a file or folder unchangeable even for root (the file system's
// immutable flag) and takes the flag away again at the end. Without the
// right or the file system support nothing changes.
class ImmutableFlag
{
public:
    // m_path is declared before m_set, so it is already initialised when change(true) runs in
    // m_set's initialiser. Reordering the fields would pass an empty path to open.
    explicit ImmutableFlag(const QString& path)
        : m_path(QFile::encodeName(path))
        , m_set(change(true))
    {
    }
    // Clears the flag only if this object set it. When setting failed nothing was changed, so
    // there is nothing to undo.
    ~ImmutableFlag()
    {
        if (m_set)
            change(false);
    }
    // A copy would clear the flag twice and could clear it while the other object still relies on
    // it.
    ImmutableFlag(const ImmutableFlag&) = delete;
    ImmutableFlag& operator=(const ImmutableFlag&) = delete;

private:
    // Opens the path read-only, which also works for a folder, then reads the inode flags,
    // switches only the immutable bit and writes the flags back. It returns false when the path
    // cannot be opened, the file system has no such flags, or the process lacks the right to
    // change them; in each of these cases the flags stay as they were.
    bool change(bool on) const
    {
        // O_NONBLOCK keeps the open from waiting on a special file. Read access is enough for the
        // flag calls.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        // Reads the current flags first, so every other bit is written back unchanged and only the
        // immutable bit moves.
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            // The only difference between on and off is whether FS_IMMUTABLE_FL is set or cleared
            // in the flags that were just read.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            // If setting fails, ok becomes false, so the destructor will not try to clear a flag
            // that was never set.
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    // Kept in the file system's encoding because open takes a native path.
    QByteArray m_path;
    // Whether change(true) succeeded, which decides whether the destructor clears the flag.
    bool m_set;
};

// Returns an empty array when the file cannot be opened. Tests compare this before and after an
// open to prove a file was left byte for byte as it was.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    // A missing file and an empty file both give an empty array, so callers only use this where
    // the file is known to exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written. For empty content, write returns 0,
// which equals the size, so this creates a zero-byte file and returns true.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Remembers how the one notice looked; a second one fails the test.
struct BoxSeen
{
    // Set by the first notice; a second notice while it is true fails the test.
    bool shown = false;
    QString title;
    QString text;
    // Starts at Information, so a test that checks for Critical or Warning cannot pass when no
    // notice came.
    UserPrompt::Level level = UserPrompt::Information;
};

// Installs a notice handler on the recording prompt that stores the one notice in *seen. Only the
// pointer is stored, so the BoxSeen must stay alive as long as the prompt can still show a notice.
void answerBox(testsupport::RecordingPrompt& prompt, BoxSeen* seen)
{
    prompt.onNotice([seen](UserPrompt::Level level, const QString& title, const QString& text) {
        // A second notice means one open reported twice; the failure is tied to this line and
        // carries the second text.
        if (seen->shown)
            QTest::qFail(qPrintable(QStringLiteral("a second notice: ") + text), __FILE__, __LINE__);
        seen->shown = true;
        seen->title = title;
        seen->text = text;
        seen->level = level;
    });
}

// Every test file lives under the test support's home folder, so the files of one run stay
// together.
QString dbPath(const QString& name)
{
    return QDir(testsupport::homePath()).filePath(name);
}

// A SQLite file of another program: tables, but no Descriptor.
QString makeForeignFile(const QString& name)
{
    // A plain GemoDB leaves the file without any Descriptor, as foreignFileRefused confirms when
    // it reopens the file. Returns an empty string on any failure, which callers check with
    // QVERIFY.
    const QString path = dbPath(name);
    GemoDB plain;
    // If the open or the CREATE fails, the empty return makes the caller's QVERIFY fail instead of
    // letting the test run on a missing file.
    if (!plain.open(path, false) || !plain.exec("CREATE TABLE foo ( a INTEGER );"))
        return QString();
    plain.close();
    return path;
}

// Opening a fresh path through TypedDB runs its set-up. The result is a closed file with the right
// magic, a Descriptor row and an empty items table, or an empty string on failure.
QString makeTypedFile(const QString& name)
{
    const QString path = dbPath(name);
    TypedDB db;
    // A refused open leaves no usable file, so the caller gets an empty path.
    if (!db.open(path, false))
        return QString();
    db.close();
    return path;
}

} // namespace

// QtTest runs these private slots in the order they are declared. Each slot ending in _data
// supplies the rows for the slot of the same name without that suffix.
class TestGemoDB : public QObject
{
    Q_OBJECT
private slots:
    void newFileGetsDescriptorAndType();
    void writtenRowMarkHoldsUntilItsRowChanges_data();
    void writtenValuesReadBackAsTheFileGivesThem_data();
    void writtenValuesReadBackAsTheFileGivesThem();
    void writtenRowMarkHoldsUntilItsRowChanges();
    void reopenKeepsTypeWithoutNewSetUp();
    void foreignFileRefused();
    void foreignFileReadOnlyRefusedWithoutCheck();
    void refusalShowsTheFoundNameAsText_data();
    void refusalShowsTheFoundNameAsText();
    void unopenablePath();
    void fileOfAnotherFormatUntouched();
    void rightTypeFailingCheckStaysOpenWriteProtected();
    void readOnlyOpenIsWriteProtected();
    void damagedFileRefusedWithEngineReason_data();
    void damagedFileRefusedWithEngineReason();
    void emptyFileIsSetUp();
    void failedSetUp_data();
    void failedSetUp();
    void unwritableFileIsWriteProtected_data();
    void unwritableFileIsWriteProtected();
    void protectionFromDescriptor_data();
    void protectionFromDescriptor();
    void unlockWithPassword();
    void descriptorWithOtherColumnsCountsAsMissing();
    void versionReadAnew();
    void reopenSwitchesFile();
    void descriptorThatNeverEnds_data();
    void descriptorThatNeverEnds();
    void connectionIsHardened();

    void closedObjectRefuses();
    void failedStatementLogged();
    void successKeepsEarlierErrorText();
    void insertIdsAndCounts();
    void queryAnswer();
    void queryRunsOnlyFirstStatement();
    void queryStoppedPartWayFails();
    void tableLayoutAndTables();
    void errorTexts_data();
    void errorTexts();
    void literalsRoundTrip_data();
    void literalsRoundTrip();
    void boundValuesRoundTrip_data();
    void boundValuesRoundTrip();
    void boundCountMismatchRunsNothing_data();
    void boundCountMismatchRunsNothing();
    void boundFailuresLoggedAndSeen();
    void boundStatementIsOneStatement();
    void boundStatementsSurviveChanges();
    void keptStatementsAfterManyTexts();
    void keptStatementsFinalizedAtClose();

    void guardCommits();
    void guardRollsBackUnlessCommitted();
    void guardsNest();
    void guardOnUnusableDatabase();
    void guardKeepsErrorOfFailedStatement();
    void transactionOpenWhileGuarded();
    void fullDiskKeepsItsReasonThroughNestedGuards();
};

void TestGemoDB::newFileGetsDescriptorAndType()
{
    testsupport::RecordingPrompt prompt;
    const QString path = dbPath(QStringLiteral("new.ldb"));
    QVERIFY(!QFile::exists(path));
    TypedDB db;
    // The spy counts newDB emissions. Across these tests the signal comes once the engine has
    // opened the file, whether or not the type check then accepts it.
    QSignalSpy newDB(&db, &GemoDB::newDB);
    QVERIFY(db.open(path, false));
    QVERIFY(QFile::exists(path));
    // A new file gives one signal and one check; the set-up runs inside that single check and
    // shows no notice.
    QCOMPARE(newDB.count(), 1);
    QCOMPARE(db.checks, 1);
    QCOMPARE(prompt.seen(), QStringList());
    QCOMPARE(db.fileName(), path);
    QVERIFY(!db.readProtected());
    QVERIFY(!db.writeProtected());
    QCOMPARE(db.magic(), TypedDB::typeNumber);
    QVERIFY(db.tableExists(QStringLiteral("Descriptor")));
    // Table names are matched with their exact case.
    QVERIFY(!db.tableExists(QStringLiteral("descriptor")));
    QVERIFY(db.tableExists(QStringLiteral("items")));

    GemoDBResult result;
    QVERIFY(db.query("SELECT * FROM Descriptor;", &result));
    // The Descriptor's four columns, in this order, make up the layout the type check reads.
    QCOMPARE(result.columnNames,
             QStringList({"magic", "version", "rdPasswd", "wrPasswd"}));
    QCOMPARE(result.rows.size(), 1);
    // Each cell comes back as text. The version and both passwords are empty on a new file, and an
    // empty password means no protection.
    QCOMPARE(result.rows.first(), QStringList({"4711", "", "", ""}));
    QVERIFY(db.query("SELECT sql FROM sqlite_master WHERE name = 'Descriptor';", &result));
    // The exact stored definition, with its spacing. It is compared as text, so any change to how
    // the Descriptor is created shows up here.
    QCOMPARE(result.rows.first().first(),
             QStringLiteral("CREATE TABLE Descriptor (  magic INTEGER, version VARCHAR(128),  "
                            "rdPasswd VARCHAR(16), wrPasswd VARCHAR(16) )"));
}

void TestGemoDB::reopenKeepsTypeWithoutNewSetUp()
{
    const QString path = makeTypedFile(QStringLiteral("again.ldb"));
    QVERIFY(!path.isEmpty());
    TypedDB db;
    // An object that was never opened refuses every statement.
    QVERIFY(db.exec("SELECT 1;") == false); // closed
    QVERIFY(db.open(path, false));
    QVERIFY(db.exec("INSERT INTO items (name) VALUES ('a');"));
    db.close();
    QVERIFY(db.open(path, false));
    // The row written before closing is still there after the second open, so the set-up, which
    // would have found tables and done nothing anyway, did not replace the file.
    QCOMPARE(db.count("items"), 1); // the set-up did not run again
    QCOMPARE(db.count("Descriptor"), 1);
}

void TestGemoDB::foreignFileRefused()
{
    const QString path = makeForeignFile(QStringLiteral("foreign.sqlite"));
    QVERIFY(!path.isEmpty());
    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    TypedDB db;
    QSignalSpy newDB(&db, &GemoDB::newDB);
    // The file has a table but no Descriptor, so the magic is -1 but tables is not empty. checkDB
    // therefore skips the set-up and refuses the file.
    QVERIFY(!db.open(path, false));
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Dufa - Qt"));
    QCOMPARE(box.level, UserPrompt::Critical);
    // The second line names what is not the program's.
    QCOMPARE(box.text, path + QStringLiteral("<br>Dies ist keine Datenbank vom erforderlichen Typ!<br>")
                           + QString::fromUtf8("Die Tabelle „foo“ stammt nicht von diesem Programm."));
    QCOMPARE(db.lastError(), GemoDB::errorText(8) + QLatin1Char('\n')
                                 + QString::fromUtf8("Die Tabelle „foo“ stammt nicht von diesem Programm."));
    // The signal came because the engine did open the file; the type check refused it afterwards.
    QCOMPARE(newDB.count(), 1); // the engine did open the file
    // A refused file is closed again, so no statement can reach it through this object.
    QVERIFY(!db.isOpen());

    // The file itself is untouched: no Descriptor was written into it.
    GemoDB plain;
    // Reopened with a plain object, which itself adds no Descriptor, to prove the failed open
    // changed nothing.
    QVERIFY(plain.open(path, false));
    QVERIFY(!plain.tableExists(QStringLiteral("Descriptor")));
    QVERIFY(plain.tableExists(QStringLiteral("foo")));
}

void TestGemoDB::foreignFileReadOnlyRefusedWithoutCheck()
{
    const QString path = makeForeignFile(QStringLiteral("foreign-ro.sqlite"));
    QVERIFY(!path.isEmpty());
    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    TypedDB db;
    QSignalSpy newDB(&db, &GemoDB::newDB);
    QVERIFY(!db.open(path, true));
    // With a read-only open the type check never runs, because it could have to set up the file.
    // The refusal still carries the wrong-type text and names the foreign table.
    QCOMPARE(db.checks, 0);
    QVERIFY(box.shown);
    QCOMPARE(box.level, UserPrompt::Critical);
    // A failure is never reported with "Ok".
    QVERIFY(!box.text.endsWith(QStringLiteral("<br>Ok")));
    // In the box, the lines of the error are joined with <br>; in lastError they are joined with a
    // newline.
    QCOMPARE(box.text, path + QStringLiteral("<br>") + GemoDB::errorText(8) + QStringLiteral("<br>")
                           + QString::fromUtf8("Die Tabelle „foo“ stammt nicht von diesem Programm."));
    QCOMPARE(newDB.count(), 1);
    QVERIFY(!db.isOpen());
}

// The name of what a refusal found comes from the file: it is shown as
// text, never as markup or as a line break, a direction mark or a name
// longer than the message (its codes instead, cut behind 64 characters).
void TestGemoDB::refusalShowsTheFoundNameAsText_data()
{
    // The table name written into the file, and how it must appear inside the refusal text.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup") << "<b>x</b>&amp;" << "<b>x</b>&amp;";
    QTest::newRow("line break") << "a\nb" << "a\\u000ab";
    // The direction override is shown as its code as well, so it cannot reorder the rest of the
    // message.
    QTest::newRow("direction mark") << QString::fromUtf8("a\u202eb") << "a\\u202eb";
    QTest::newRow("umlaut and quotes") << QString::fromUtf8("Übung „1“") << QString::fromUtf8("Übung „1“");
    QTest::newRow("64 characters") << QString(64, QLatin1Char('n')) << QString(64, QLatin1Char('n'));
    // A 65-character name is cut to 64 characters followed by the ellipsis U+2026; 64 characters
    // still pass unchanged.
    QTest::newRow("65 characters") << QString(65, QLatin1Char('n')) << QString(64, QLatin1Char('n')) + QChar(0x2026);
}

void TestGemoDB::refusalShowsTheFoundNameAsText()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    // The file is named after the test function, not the data row, so every row uses the same
    // file. The remove below keeps an earlier row's table from being the one that gets named.
    const QString path = dbPath(QStringLiteral("named-%1.ldb").arg(QTest::currentTestFunction()).replace(' ', '-'));
    QFile::remove(path);
    {
        GemoDB plain;
        QVERIFY(plain.open(path, false));
        // The name is written as a double-quoted identifier, so markup, line breaks and quotation
        // marks all become part of the table name.
        QVERIFY(plain.exec(QStringLiteral("CREATE TABLE \"%1\" ( a INTEGER );").arg(name)));
    }
    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    TypedDB db;
    QVERIFY(!db.open(path, false));
    const QString found = QString::fromUtf8("Die Tabelle „%1“ stammt nicht von diesem Programm.").arg(shown);
    QCOMPARE(db.lastError(), GemoDB::errorText(8) + QLatin1Char('\n') + found);
    // The box gets the same text HTML-escaped, so markup in the name shows as text; lastError
    // keeps the raw characters.
    QCOMPARE(box.text, path + QStringLiteral("<br>") + GemoDB::errorText(8) + QStringLiteral("<br>") + found.toHtmlEscaped());
}

void TestGemoDB::unopenablePath()
{
    const QString path = dbPath(QStringLiteral("no/such/folder/x.ldb"));
    // The same failure is expected whether the open is read-only or writable.
    for (bool readOnly : {false, true}) {
        testsupport::RecordingPrompt prompt;
        BoxSeen box;
        answerBox(prompt, &box);
        TypedDB db;
        QSignalSpy newDB(&db, &GemoDB::newDB);
        QVERIFY(!db.open(path, readOnly));
        QVERIFY(box.shown);
        QCOMPARE(box.title, QStringLiteral("Dufa - Qt"));
        QCOMPARE(box.level, UserPrompt::Critical);
        // The engine's own message follows the path, because nothing was opened that could be
        // checked.
        QCOMPARE(box.text, path + QStringLiteral("<br>unable to open database file"));
        QCOMPARE(db.lastError(), QStringLiteral("unable to open database file"));
        // The engine never opened anything, so newDB was not emitted and the type check did not
        // run.
        QCOMPARE(newDB.count(), 0);
        QCOMPARE(db.checks, 0);
        QVERIFY(!db.isOpen());
        QVERIFY(!db.exec("SELECT 1;"));
        // After the failed open the object behaves as if it had never been opened, with error 1 as
        // its text.
        QCOMPARE(db.lastError(), QStringLiteral("Keine Datenbank geöffnet."));
    }
}

void TestGemoDB::fileOfAnotherFormatUntouched()
{
    const QString path = dbPath(QStringLiteral("notes.ldb"));
    // Plain text that is not a database, used to prove the open leaves it unchanged.
    const QByteArray content("Dies ist eine Textdatei und keine Datenbank.\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    LogCapture log;
    TypedDB db;
    QVERIFY(!db.open(path, false));
    QVERIFY(box.shown);
    QCOMPARE(box.level, UserPrompt::Critical);
    QVERIFY(box.text.startsWith(path + QStringLiteral("<br>")));
    // Whatever reason is given, the box never ends with the success text.
    QVERIFY(!box.text.endsWith(QStringLiteral("<br>Ok")));
    QVERIFY(!db.isOpen());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The text file keeps its exact bytes. Nothing, not even a Descriptor, was written into it.
    QCOMPARE(file.readAll(), content);
}

void TestGemoDB::rightTypeFailingCheckStaysOpenWriteProtected()
{
    const QString path = makeTypedFile(QStringLiteral("upgrade.ldb"));
    QVERIFY(!path.isEmpty());
    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    TypedDB db;
    // The magic matches, so only this flag makes checkDB fail.
    db.failUpgrade = true;
    QSignalSpy newDB(&db, &GemoDB::newDB);
    QVERIFY(!db.open(path, false));
    // Only error 5 is shown, with no wrong-type line, because the file is of the right kind.
    QCOMPARE(box.text, path + QStringLiteral("<br>Das Layout konnte nicht gelesen werden."));
    QCOMPARE(newDB.count(), 1);
    // Unlike a refused file, this one stays open and can still be read, as the count below shows.
    QVERIFY(db.isOpen());
    QVERIFY(db.writeProtected());
    QCOMPARE(db.count("items"), 0);
    QVERIFY(!db.exec("INSERT INTO items (name) VALUES ('x');"));
    // A write to a write-protected file gives error 2, the general access-protection text, not the
    // write-protection text.
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist Zugriffgeschützt."));
}

void TestGemoDB::readOnlyOpenIsWriteProtected()
{
    const QString path = makeTypedFile(QStringLiteral("readonly.ldb"));
    QVERIFY(!path.isEmpty());
    testsupport::RecordingPrompt prompt;
    TypedDB db;
    QSignalSpy newDB(&db, &GemoDB::newDB);
    // A read-only open of the right kind succeeds quietly, with no notice.
    QVERIFY(db.open(path, true));
    QCOMPARE(prompt.seen(), QStringList());
    QCOMPARE(newDB.count(), 1);
    QVERIFY(db.writeProtected());
    QVERIFY(!db.readProtected());
    QCOMPARE(db.magic(), TypedDB::typeNumber);
    GemoDBResult result;
    QVERIFY(db.query("SELECT * FROM items;", &result));
    QVERIFY(!db.exec("INSERT INTO items (name) VALUES ('x');"));
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist Zugriffgeschützt."));
    // execInsert signals the refused insert with -1 instead of a row id.
    QCOMPARE(db.execInsert(QStringLiteral("INSERT INTO items (name) VALUES ('x');")), -1);
    // ensureDescriptor reports the write-protection text (error 4), while exec gives the
    // access-protection text (error 2) for the same state.
    QVERIFY(!db.ensureDescriptor());
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist schreibgeschützt."));
}

void TestGemoDB::damagedFileRefusedWithEngineReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("message");
    // A file whose pages cannot be read is damaged; one that is no database
    // at all is of the wrong type.
    for (bool readOnly : {false, true}) {
        // Gives each row a distinct tag: the kind followed by the mode.
        const char* mode = readOnly ? ", read-only" : ", writable";
        QTest::newRow(qPrintable(QStringLiteral("truncated") + QLatin1String(mode)))
            << "truncated" << readOnly
            << GemoDB::errorText(10)
                + "\nÖffnen Sie stattdessen eine Sicherungskopie der Datei; diese Datei bleibt unverändert."
                  "\nIhre Struktur ist fehlerhaft: database disk image is malformed";
        QTest::newRow(qPrintable(QStringLiteral("random bytes") + QLatin1String(mode)))
            << "random" << readOnly << GemoDB::errorText(8) + "\nDie Datenbank meldet: file is not a database";
    }
}

void TestGemoDB::damagedFileRefusedWithEngineReason()
{
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    QFETCH(QString, message);
    const QString path = dbPath(QStringLiteral("damaged-%1-%2.ldb").arg(kind).arg(readOnly));
    QByteArray content;
    if (kind == QLatin1String("truncated")) {
        // A file of the right kind that lost its second half (a copy
        // broken off, a stick pulled too early).
        QVERIFY(!makeTypedFile(QFileInfo(path).fileName()).isEmpty());
        {
            GemoDB plain;
            QVERIFY(plain.open(path, false));
            // Adds 500 rows of 100-character text, which makes the file large enough that cutting
            // it in half removes pages the schema still refers to.
            QVERIFY(plain.exec("CREATE TABLE filler ( t TEXT );"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < 500) "
                               "INSERT INTO filler SELECT printf('%0100d', i) FROM n;"));
        }
        content = fileContent(path);
        // More than eight pages of 4096 bytes, so the half that remains still starts with a valid
        // header, while later pages are missing.
        QVERIFY(content.size() > 8 * 4096);
        content.truncate(content.size() / 2);
    } else {
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator random(4711);
        content.resize(8192);
        // Fills 8192 / 4 = 2048 words of four bytes each, covering the whole buffer.
        random.fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
    }
    QVERIFY(writeFile(path, content));

    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    TypedDB db;
    QVERIFY(!db.open(path, readOnly));
    // The engine's reason is told, not hidden behind the type check's verdict.
    QVERIFY(box.shown);
    QCOMPARE(box.level, UserPrompt::Critical);
    // The box shows the multi-line message with each newline replaced by <br>.
    QCOMPARE(box.text, path + QStringLiteral("<br>") + QString(message).replace(QLatin1Char('\n'), QLatin1String("<br>")));
    QCOMPARE(db.lastError(), message);
    QVERIFY(!db.isOpen());
    // No set-up was tried on it, and it is left as it was.
    QCOMPARE(db.checks, 0);
    // The damaged bytes are left exactly as they were written.
    QCOMPARE(fileContent(path), content);
}

void TestGemoDB::emptyFileIsSetUp()
{
    // What an earlier failed set-up or a crash may leave: an empty file is a
    // new database, not a damaged one.
    const QString path = dbPath(QStringLiteral("empty.ldb"));
    // Writing empty content creates a zero-byte file, which is what the set-up must accept as a
    // new database.
    QVERIFY(writeFile(path, QByteArray()));
    testsupport::RecordingPrompt prompt;
    TypedDB db;
    QVERIFY(db.open(path, false));
    QCOMPARE(prompt.seen(), QStringList());
    // The empty file got the same set-up as a path that did not exist.
    QCOMPARE(db.magic(), TypedDB::typeNumber);
    QVERIFY(db.tableExists(QStringLiteral("items")));
}

void TestGemoDB::failedSetUp_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("report");
    // The message for a new file whose set-up failed.
    const QString newFile = QStringLiteral("Die neue Datenbank konnte nicht eingerichtet werden.");
    const QString diskFull = QStringLiteral("database or disk is full");
    // For a new file the engine's reason is added to the set-up message; when a statement was
    // simply refused, the message stands alone.
    QTest::newRow("new file, disk full") << false << "disk full" << newFile + "<br>" + diskFull;
    QTest::newRow("new file, set-up refused") << false << "refused" << newFile;
    // For a file that already existed, the failed set-up leaves it of the wrong kind, so the
    // wrong-type text comes first, followed by the reason if the disk was full.
    QTest::newRow("empty file, disk full")
        << true << "disk full" << GemoDB::errorText(8) + "<br>" + diskFull;
    QTest::newRow("empty file, set-up refused") << true << "refused" << GemoDB::errorText(8);
}

void TestGemoDB::failedSetUp()
{
    QFETCH(bool, existed);
    QFETCH(QString, failure);
    QFETCH(QString, report);
    // Each row has its own file, so a file left by one row cannot affect the next.
    const QString path = dbPath(QStringLiteral("setup %1.ldb").arg(QTest::currentDataTag()));
    if (existed)
        QVERIFY(writeFile(path, QByteArray()));
    // The starting state matches the row: an empty file, or no file at all.
    QVERIFY(QFile::exists(path) == existed);

    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    TypedDB db;
    if (failure == QLatin1String("disk full")) {
        // The engine's own limit acts like a full disk, also for root.
        db.beforeSetUp = [](GemoDB& d) { QVERIFY(d.exec("PRAGMA max_page_count = 1;")); };
    } else {
        // A table in the way: the set-up fails on a statement, the disk is fine.
        db.beforeSetUp = [](GemoDB& d) { QVERIFY(d.exec("CREATE TABLE items ( x );")); };
    }
    QSignalSpy newDB(&db, &GemoDB::newDB);
    QVERIFY(!db.open(path, false));
    QVERIFY(box.shown);
    QCOMPARE(box.level, UserPrompt::Critical);
    QCOMPARE(box.text, path + QStringLiteral("<br>") + report);
    // lastError holds the same lines as the box, joined with newlines instead of <br>.
    QCOMPARE(db.lastError(), QString(report).replace(QStringLiteral("<br>"), QStringLiteral("\n")));
    QVERIFY(!db.isOpen());
    // The engine did open the file before the set-up failed.
    QCOMPARE(newDB.count(), 1);
    // The file this open made is gone; a file that was there stays.
    QCOMPARE(QFile::exists(path), existed);

    // The next attempt starts afresh and succeeds.
    db.beforeSetUp = nullptr;
    QVERIFY(db.open(path, false));
    QCOMPARE(db.magic(), TypedDB::typeNumber);
}

void TestGemoDB::unwritableFileIsWriteProtected_data()
{
    // Whether the file itself or the folder holding it is made read-only.
    QTest::addColumn<QString>("locked"); // "file" or "folder"
    QTest::addColumn<bool>("empty");
    QTest::newRow("read-only file") << "file" << false;
    // The engine writes a journal beside the file: no change could be stored.
    QTest::newRow("writable file in a read-only folder") << "folder" << false;
    // An empty file cannot be set up without writing, so these rows expect a refusal.
    QTest::newRow("empty read-only file") << "file" << true;
    QTest::newRow("empty file in a read-only folder") << "folder" << true;
}

void TestGemoDB::unwritableFileIsWriteProtected()
{
    QFETCH(QString, locked);
    QFETCH(bool, empty);
    // One folder per row, because the folder's permissions are changed and restored.
    const QString folder = dbPath(QStringLiteral("locked-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("data.ldb"));
    // Either an empty file, or a typed file that was set up and closed when maker left scope.
    if (empty) {
        QVERIFY(writeFile(path, QByteArray()));
    } else {
        TypedDB maker;
        QVERIFY(maker.open(path, false));
    }
    // Snapshot of the bytes, compared again at the end to prove no write got through.
    const QByteArray content = fileContent(path);
    const QString target = locked == QLatin1String("file") ? path : folder;
    // Created before the change so the original permissions are restored even if the test skips or
    // fails.
    PermissionsBack back(target);
    // Read only for the owner. A folder also needs execute permission, or the file inside could
    // not be reached at all.
    QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadUser;
    if (target == folder)
        readOnly |= QFile::ExeOwner | QFile::ExeUser;
    QVERIFY(QFile::setPermissions(target, readOnly));
    const QByteArray native = QFile::encodeName(target);
    std::unique_ptr<ImmutableFlag> immutable;
    // Still writable after the permissions change means the permissions do not bind this user, so
    // the immutable flag is tried instead.
    if (::access(native.constData(), W_OK) == 0) // root: the permissions do not stop it
        immutable = std::make_unique<ImmutableFlag>(target);
    // If even the flag did not help, no lock can be produced here and the row is skipped.
    // PermissionsBack still restores the permissions.
    if (::access(native.constData(), W_OK) == 0)
        QSKIP("this user may write anything here: a lock cannot be simulated");

    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    TypedDB db;
    if (empty) {
        // Nothing to read, and it cannot be set up.
        QVERIFY(!db.open(path, false));
        QCOMPARE(box.level, UserPrompt::Critical);
        QCOMPARE(box.text, path + QStringLiteral("<br>Die Datenbank ist schreibgeschützt."));
        QVERIFY(!db.isOpen());
        QCOMPARE(fileContent(path), content);
        return;
    }
    // The data can be read; the user learns at once that nothing can be stored.
    QVERIFY(db.open(path, false));
    QVERIFY(box.shown);
    QCOMPARE(box.level, UserPrompt::Warning);
    QCOMPARE(box.text, path + QStringLiteral("<br>Die Datenbank ist schreibgeschützt."));
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist schreibgeschützt."));
    QVERIFY(db.writeProtected());
    QVERIFY(!db.readProtected());
    QCOMPARE(db.magic(), TypedDB::typeNumber);
    QCOMPARE(db.count("items"), 0);
    QVERIFY(!db.exec("INSERT INTO items (name) VALUES ('x');"));
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist schreibgeschützt."));
    // Clears the text so the next comparison proves the bound exec set it itself.
    db.restoreError(QString());
    // The bound form refuses in the same way and gives the same write-protection text.
    QVERIFY(!db.exec(QStringLiteral("INSERT INTO items (name) VALUES (?);"), {QStringLiteral("x")}));
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist schreibgeschützt."));
    {
        TransactionGuard guard(&db);
        // A guard on a write-protected file does not start a transaction.
        QVERIFY(!guard.isActive());
    }
    db.close();
    // After close, the file still holds the bytes taken before the lock.
    QCOMPARE(fileContent(path), content);
}

void TestGemoDB::protectionFromDescriptor_data()
{
    // The values written into the two password columns. A non-empty column means that kind of
    // protection is on; the hash text itself is not checked here.
    QTest::addColumn<QString>("rdPasswd");
    QTest::addColumn<QString>("wrPasswd");
    QTest::newRow("read hash") << "abJnggxhB/yJU" << "";
    QTest::newRow("write hash") << "" << "abJnggxhB/yJU";
    QTest::newRow("both") << "abJnggxhB/yJU" << "abJnggxhB/yJU";
}

void TestGemoDB::protectionFromDescriptor()
{
    QFETCH(QString, rdPasswd);
    QFETCH(QString, wrPasswd);
    const QString path = makeTypedFile(QStringLiteral("protected-%1.ldb").arg(QTest::currentDataTag()));
    QVERIFY(!path.isEmpty());
    {
        GemoDB plain;
        QVERIFY(plain.open(path, false));
        // A plain GemoDB writes the columns directly; %1 and %2 take the read and write values in
        // that order.
        QVERIFY(plain.exec(QStringLiteral("UPDATE Descriptor SET rdPasswd = '%1', wrPasswd = '%2';")
                               .arg(rdPasswd, wrPasswd)));
    }
    testsupport::RecordingPrompt prompt;
    TypedDB db;
    QVERIFY(db.open(path, false));
    QCOMPARE(prompt.seen(), QStringList());
    // Protection follows from which columns are non-empty.
    QCOMPARE(db.readProtected(), !rdPasswd.isEmpty());
    QCOMPARE(db.writeProtected(), !wrPasswd.isEmpty());
    // The magic is still read under read protection, so the type check can accept the file.
    QCOMPARE(db.magic(), TypedDB::typeNumber); // the Descriptor is read despite the protection

    // Every write is refused with error 2 under either protection, even when only reading is
    // protected.
    QVERIFY(!db.exec("INSERT INTO items (name) VALUES ('x');"));
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist Zugriffgeschützt."));
    QVERIFY(!db.exec(QStringLiteral("INSERT INTO items (name) VALUES (?);"), {QStringLiteral("x")}));
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist Zugriffgeschützt."));
    QCOMPARE(db.execInsert(QStringLiteral("INSERT INTO items (name) VALUES (?);"), {QStringLiteral("x")}), -1);

    GemoDBResult bound;
    // A stale row proves the result is cleared even when the query is refused.
    bound.rows << QStringList{QStringLiteral("stale")};
    const bool boundRead = db.query(QStringLiteral("SELECT name FROM items WHERE name <> ?;"),
                                    {QStringLiteral("y")}, &bound);
    // The bound query succeeds only without read protection.
    QCOMPARE(boundRead, rdPasswd.isEmpty());
    QVERIFY(bound.rows.isEmpty());
    if (!boundRead)
        QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist lesegeschützt."));

    GemoDBResult result;
    // Stale names, types and rows prove that a refused query empties all three lists.
    result.columnNames << QStringLiteral("stale");
    result.columnTypes << QStringLiteral("stale");
    result.rows << QStringList{QStringLiteral("stale")};
    if (rdPasswd.isEmpty()) {
        QVERIFY(db.query("SELECT * FROM items;", &result));
        QCOMPARE(result.columnNames, QStringList({"id", "name"}));
    } else {
        QVERIFY(!db.query("SELECT * FROM items;", &result));
        QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist lesegeschützt."));
        QVERIFY(result.columnNames.isEmpty());
        QVERIFY(result.columnTypes.isEmpty());
        QVERIFY(result.rows.isEmpty());
        // Under read protection tables() also gives nothing and leaves the read-protection text.
        QVERIFY(db.tables().isEmpty());
        QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist lesegeschützt."));
        // count gives 0 instead of the real number of rows.
        QCOMPARE(db.count("items"), 0);
    }
}

void TestGemoDB::unlockWithPassword()
{
    const QString path = makeTypedFile(QStringLiteral("password.ldb"));
    QVERIFY(!path.isEmpty());
    // The traditional crypt form with a two-character salt gives a 13-character hash, which the
    // size check confirms before it is stored.
    const QString hash = QString::fromLatin1(crypt("geheim", "ge"));
    QCOMPARE(hash.size(), 13);
    {
        GemoDB plain;
        QVERIFY(plain.open(path, false));
        QVERIFY(plain.exec(QStringLiteral("UPDATE Descriptor SET wrPasswd = '%1';").arg(hash)));
    }
    TypedDB db;
    QVERIFY(db.open(path, false));
    QVERIFY(db.writeProtected());
    // A wrong password keeps the protection on and returns false.
    QVERIFY(!db.unlockWrite("falsch"));
    QVERIFY(db.writeProtected());
    QVERIFY(db.unlockWrite("geheim"));
    QVERIFY(!db.writeProtected());
    // Once unlocked, writes go through.
    QVERIFY(db.exec("INSERT INTO items (name) VALUES ('x');"));
    // Without a password both operations lock.
    QVERIFY(!db.unlockRead(nullptr));
    QVERIFY(db.readProtected());
    QVERIFY(!db.unlockWrite(nullptr));
    QVERIFY(db.writeProtected());
}

void TestGemoDB::descriptorWithOtherColumnsCountsAsMissing()
{
    const QString path = dbPath(QStringLiteral("odd-descriptor.ldb"));
    GemoDB db;
    QVERIFY(db.open(path, false));
    // A Descriptor whose columns differ from the expected four, with a row in it.
    QVERIFY(db.exec("CREATE TABLE Descriptor ( magic INTEGER, version VARCHAR(128) );"
                    "INSERT INTO Descriptor VALUES ( 4711, 'x' );"));
    // Even though the row holds 4711 in its magic column, the wrong layout counts as no
    // Descriptor: the magic is -1 and the version is empty.
    QCOMPARE(db.magic(), -1);
    QVERIFY(db.version().isEmpty());
}

void TestGemoDB::versionReadAnew()
{
    const QString path = makeTypedFile(QStringLiteral("version.ldb"));
    QVERIFY(!path.isEmpty());
    TypedDB db;
    QVERIFY(db.open(path, false));
    QVERIFY(db.version().isEmpty());
    // The version is changed by a plain statement, not through the object.
    QVERIFY(db.exec("UPDATE Descriptor SET version = '2016-05-03';"));
    // version() reflects the change at once, so it reads the file on each call rather than keeping
    // a value from the open.
    QCOMPARE(db.version(), QStringLiteral("2016-05-03"));
    // setMagic writes through to the file, and magic() then gives the new value.
    db.setMagic(815);
    QCOMPARE(db.magic(), 815);
}

void TestGemoDB::reopenSwitchesFile()
{
    const QString first = makeTypedFile(QStringLiteral("first.ldb"));
    const QString second = makeTypedFile(QStringLiteral("second.ldb"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    TypedDB db;
    QSignalSpy newDB(&db, &GemoDB::newDB);
    QVERIFY(db.open(first, false));
    QVERIFY(db.exec("INSERT INTO items (name) VALUES ('only in first');"));
    // Opening a second file on an object that is already open switches to it.
    QVERIFY(db.open(second, false));
    QCOMPARE(db.fileName(), second);
    // The row written to the first file is not in the second.
    QCOMPARE(db.count("items"), 0);
    // Each open emits newDB once.
    QCOMPARE(newDB.count(), 2);
}

void TestGemoDB::closedObjectRefuses()
{
    GemoDB db;
    GemoDBResult result;
    QVERIFY(!db.exec("SELECT 1;"));
    QCOMPARE(db.lastError(), QStringLiteral("Keine Datenbank geöffnet."));
    QVERIFY(!db.query("SELECT 1;", &result));
    QCOMPARE(db.lastError(), QStringLiteral("Keine Datenbank geöffnet."));
    // Clears the error text so each bound call below must set it again.
    db.restoreError(QString());
    QVERIFY(!db.exec(QStringLiteral("SELECT ?;"), {1}));
    QCOMPARE(db.lastError(), QStringLiteral("Keine Datenbank geöffnet."));
    db.restoreError(QString());
    QVERIFY(!db.query(QStringLiteral("SELECT ?;"), {1}, &result));
    QCOMPARE(db.lastError(), QStringLiteral("Keine Datenbank geöffnet."));
    // tables() and count() on a closed object give empty results instead of failing.
    QVERIFY(db.tables().isEmpty());
    QCOMPARE(db.count("x"), 0);
    QVERIFY(!db.ensureDescriptor());
    // ensureDescriptor on a closed object gives the write-protection text, not error 1.
    QCOMPARE(db.lastError(), QStringLiteral("Die Datenbank ist schreibgeschützt."));
    LogCapture log;
    db.close();
    // Closing an object that was never opened still logs exactly one line.
    QCOMPARE(log.lines, QStringList{QStringLiteral("GemoDB::close()")});
}

void TestGemoDB::failedStatementLogged()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("log.ldb")), false));
    LogCapture log;
    QVERIFY(!db.exec("INSERT INTO missing VALUES (\"a\");"));
    QCOMPARE(db.lastError(), QStringLiteral("no such table: missing"));
    QCOMPARE(log.lines.size(), 1);
    // The log line quotes the statement and the engine's message in this fixed form.
    QCOMPARE(log.lines.first(),
             QStringLiteral("SQL FAILED: ' INSERT INTO missing VALUES (\"a\"); ':  \"no such table: missing\""));

    // The statements of one text run in turn until one fails.
    log.lines.clear();
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER );"));
    QVERIFY(!db.exec(QStringLiteral("INSERT INTO t VALUES (1); INSERT INTO nope VALUES (2); "
                                    "INSERT INTO t VALUES (3);")));
    // Statements run in order: the first insert ran and stays, the failing one stopped the rest,
    // so the third never ran.
    QCOMPARE(db.count("t"), 1);
    QCOMPARE(log.lines.size(), 1);
    // The log shows the whole text that was passed, starting from its first statement, not just
    // the one that failed.
    QVERIFY(log.lines.first().startsWith(QStringLiteral("SQL FAILED: ' INSERT INTO t VALUES (1);")));
}

void TestGemoDB::successKeepsEarlierErrorText()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("keep.ldb")), false));
    LogCapture log;
    QVERIFY(!db.exec("DROP TABLE missing;"));
    const QString error = db.lastError();
    QCOMPARE(error, QStringLiteral("no such table: missing"));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER );"));
    // A successful exec leaves the previous error text in place, so lastError alone does not tell
    // whether the last exec succeeded.
    QCOMPARE(db.lastError(), error);
    // A query starts afresh.
    GemoDBResult result;
    QVERIFY(db.query("SELECT * FROM t;", &result));
    // A successful query sets the text back to error 0.
    QCOMPARE(db.lastError(), QStringLiteral("Ok"));
}

void TestGemoDB::insertIdsAndCounts()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("ids.ldb")), false));
    LogCapture log;
    QVERIFY(db.exec("CREATE TABLE t ( ID INTEGER PRIMARY KEY, k INTEGER );"));
    // execInsert returns the row id of the new row: 1, then 2.
    QCOMPARE(db.execInsert(QStringLiteral("INSERT INTO t VALUES (NULL, 1);")), 1);
    QCOMPARE(db.execInsert(QStringLiteral("INSERT INTO t VALUES (NULL, 2);")), 2);
    // A failed insert gives -1.
    QCOMPARE(db.execInsert(QStringLiteral("INSERT INTO missing VALUES (NULL);")), -1);
    int id = 0;
    // exec writes the row id into the int passed to it.
    QVERIFY(db.exec("INSERT INTO t VALUES (4294967301, 3);", &id)); // 2^32 + 5
    QCOMPARE(id, 5); // the low 32 bits of the rowid
    QCOMPARE(db.count("t"), 3);
    // The condition is appended directly after the table name, so it starts with its own space.
    QCOMPARE(db.count("t", " where k >= 2"), 2);
    // A missing table counts as 0 instead of as an error.
    QCOMPARE(db.count("missing"), 0);
}

void TestGemoDB::queryAnswer()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("query.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER, b VARCHAR(20), c BLOB );"
                    "INSERT INTO t VALUES (1, 'M\xC3\xBCller', NULL);"
                    "INSERT INTO t VALUES (2, CAST(X'4DFC6C6C6572' AS TEXT), 'x');"));
    GemoDBResult result;
    QVERIFY(db.query("SELECT a, b, c, a + 1 AS n FROM t ORDER BY a;", &result));
    QCOMPARE(result.columnNames, QStringList({"a", "b", "c", "n"}));
    // The declared types come from the table; an expression column has none and gives an empty
    // text.
    QCOMPARE(result.columnTypes, QStringList({"INTEGER", "VARCHAR(20)", "BLOB", ""}));
    QCOMPARE(result.rows.size(), 2);
    // NULL reads as an empty text; UTF-8 and ISO-8859-1 cells both decode.
    QCOMPARE(result.rows.at(0), QStringList({"1", QStringLiteral("M\u00FCller"), "", "2"}));
    QCOMPARE(result.rows.at(1), QStringList({"2", QStringLiteral("M\u00FCller"), "x", "3"}));

    // A failed query empties the lists and leaves the engine's message.
    QVERIFY(!db.query(QStringLiteral("SELECT * FROM nirgends;"), &result));
    QVERIFY(result.columnNames.isEmpty() && result.rows.isEmpty());
    // A failed query leaves the engine's message as the error text.
    QCOMPARE(db.lastError(), QStringLiteral("no such table: nirgends"));
}

void TestGemoDB::queryRunsOnlyFirstStatement()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("first.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER ); INSERT INTO t VALUES (1);"));
    GemoDBResult result;
    // Only the SELECT runs; the DROP after it is ignored.
    QVERIFY(db.query("SELECT a FROM t; DROP TABLE t;", &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"1"}}));
    // The table survives, proving the second statement was never executed.
    QVERIFY(db.tableExists(QStringLiteral("t")));
}

// A row that fails while it is read (here an overflow in the third row)
// must fail the whole query: the caller would take the first rows for all.
void TestGemoDB::queryStoppedPartWayFails()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("partway.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER );"
                    "INSERT INTO t VALUES (1), (2), (-9223372036854775808), (4);"));
    GemoDBResult result;
    // abs of the smallest 64-bit value overflows in the third row, so the whole query fails
    // instead of returning the first two rows.
    QVERIFY(!db.query("SELECT abs(a) FROM t ORDER BY rowid;", &result));
    QCOMPARE(db.lastError(), QStringLiteral("integer overflow"));
    // The same data without the overflowing row reads fine: rows 1, 2 and 4 give three rows.
    QVERIFY(db.query("SELECT a FROM t WHERE a > 0 ORDER BY rowid;", &result));
    QCOMPARE(result.rows.size(), 3);
}

void TestGemoDB::tableLayoutAndTables()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("layout.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER, b VARCHAR(20) ); INSERT INTO t VALUES (1, 'x');"
                    "CREATE TABLE u ( z TEXT );"));
    GemoDBResult result;
    // tableLayout fills names and declared types only and leaves no rows.
    QVERIFY(db.tableLayout("t", &result));
    QCOMPARE(result.columnNames, QStringList({"a", "b"}));
    QCOMPARE(result.columnTypes, QStringList({"INTEGER", "VARCHAR(20)"}));
    QVERIFY(result.rows.isEmpty());
    // A missing table fails with the engine's message.
    QVERIFY(!db.tableLayout("missing", &result));
    QCOMPARE(db.lastError(), QStringLiteral("no such table: missing"));
    QCOMPARE(db.tables(), QStringList({"t", "u"}));
    QVERIFY(db.tableExists(QStringLiteral("u")));
    // Table names are matched with their exact case.
    QVERIFY(!db.tableExists(QStringLiteral("U")));

    // Asked again after the columns changed, the layout is the new one.
    QVERIFY(db.tableLayout("u", &result));
    QVERIFY(db.exec("ALTER TABLE t ADD COLUMN c BLOB;"));
    // Fetched again after ALTER TABLE, t now shows its third column.
    QVERIFY(db.tableLayout("t", &result));
    QCOMPARE(result.columnNames, QStringList({"a", "b", "c"}));
    QVERIFY(db.exec("DROP TABLE u;"));
    // A dropped table no longer has a layout.
    QVERIFY(!db.tableLayout("u", &result));
    QVERIFY(db.exec("CREATE TABLE u ( y INTEGER, z TEXT );"));
    // Made again with other columns, u reports the new ones.
    QVERIFY(db.tableLayout("u", &result));
    QCOMPARE(result.columnNames, QStringList({"y", "z"}));
    QCOMPARE(result.columnTypes, QStringList({"INTEGER", "TEXT"}));
}

void TestGemoDB::errorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Ok";
    QTest::newRow("1") << 1 << "Keine Datenbank geöffnet.";
    QTest::newRow("2") << 2 << "Die Datenbank ist Zugriffgeschützt.";
    QTest::newRow("3") << 3 << "Die Datenbank ist lesegeschützt.";
    QTest::newRow("4") << 4 << "Die Datenbank ist schreibgeschützt.";
    QTest::newRow("5") << 5 << "Das Layout konnte nicht gelesen werden.";
    QTest::newRow("6") << 6 << "????";
    QTest::newRow("7") << 7 << "Die Ergebnisse konnten nicht gelesen werden.";
    QTest::newRow("8") << 8 << "Dies ist keine Datenbank vom erforderlichen Typ!";
    QTest::newRow("9") << 9 << "Der angegebene Index ist ungültig (<=0).";
    QTest::newRow("10") << 10 << "Die Datenbank ist beschädigt!";
    QTest::newRow("11") << 11 << "????";
    QTest::newRow("-1") << -1 << "????";
}

void TestGemoDB::errorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(GemoDB::errorText(code), text);
}

void TestGemoDB::literalsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    // Each row holds text that must come back through sqlLiteral unchanged.
    QTest::newRow("single quote") << "O'Brien";
    QTest::newRow("two quotes") << "''";
    QTest::newRow("double quote") << "a\"b";
    QTest::newRow("column name") << "key";
    // Text that would end the literal and add a statement if it were not quoted.
    QTest::newRow("injection") << "x'); DROP TABLE t; --";
    QTest::newRow("umlauts") << QStringLiteral("Gr\u00FC\u00DFe");
    // The empty text must also come back as a row that is found.
    QTest::newRow("empty") << "";
}

void TestGemoDB::literalsRoundTrip()
{
    QFETCH(QString, text);
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("literal.ldb")), false));
    // Every row shares one file, so the table is kept and emptied before each row.
    QVERIFY(db.exec("CREATE TABLE IF NOT EXISTS t ( key TEXT ); DELETE FROM t;"));
    // The literal is built into the statement text itself rather than bound.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO t VALUES (%1);").arg(sqlLiteral(text))));
    GemoDBResult result;
    // The WHERE clause finds the row only if the literal quotes the text the same way both times.
    QVERIFY(db.query(QStringLiteral("SELECT key FROM t WHERE key = %1;").arg(sqlLiteral(text)),
                     &result));
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(result.rows.first().first(), text);
    // The table is still there, so no part of the text ran as a statement.
    QVERIFY(db.tableExists(QStringLiteral("t")));
}

// What is bound arrives as the value itself, with its storage class; text
// that looks like SQL stays text. Read back with the same bound value, so
// the condition finds exactly the stored row.
void TestGemoDB::boundValuesRoundTrip_data()
{
    // The value that is bound, the engine's storage class for it, its text as a query returns it,
    // and hex() of it.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("storageClass");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex");
    QTest::newRow("no value") << QVariant() << "null" << "" << "";
    // A typed null is stored as NULL, like a QVariant with no value.
    QTest::newRow("typed null number") << QVariant(QVariant::Int) << "null" << "" << "";
    QTest::newRow("int") << QVariant(-42) << "integer" << "-42" << "2D3432";
    // 4000000000 is stored as an integer with its full value, not wrapped to a negative number.
    QTest::newRow("uint") << QVariant(4000000000u) << "integer" << "4000000000" << "34303030303030303030";
    QTest::newRow("long long") << QVariant(Q_INT64_C(-1099511627776)) << "integer"
                               << "-1099511627776" << "2D31303939353131363237373736";
    QTest::newRow("unsigned long long") << QVariant(Q_UINT64_C(1099511627776)) << "integer"
                                        << "1099511627776" << "31303939353131363237373736";
    // true is stored as the integer 1.
    QTest::newRow("bool") << QVariant(true) << "integer" << "1" << "31";
    QTest::newRow("double") << QVariant(2.5) << "real" << "2.5" << "322E35";
    // Quote characters inside a byte array arrive as plain bytes, stored as a blob.
    QTest::newRow("blob") << QVariant(QByteArray("x'\"y")) << "blob" << "x'\"y" << "78272279";
    // An empty byte array is still a blob, with an empty hex.
    QTest::newRow("empty blob") << QVariant(QByteArray("")) << "blob" << "" << "";
    // Text made of digits stays text, keeping its leading zeros.
    QTest::newRow("number as text") << QVariant(QStringLiteral("007")) << "text" << "007" << "303037";
    QTest::newRow("single quotes") << QVariant(QStringLiteral("x' OR '1'='1")) << "text"
                                   << "x' OR '1'='1" << "7827204F52202731273D2731";
    QTest::newRow("drop table") << QVariant(QStringLiteral("a\"; DROP TABLE t; --")) << "text"
                                << "a\"; DROP TABLE t; --" << "61223B2044524F50205441424C4520743B202D2D";
    QTest::newRow("column name") << QVariant(QStringLiteral("v")) << "text" << "v" << "76";
    // A question mark inside the value is text, not a placeholder.
    QTest::newRow("placeholder") << QVariant(QStringLiteral("?")) << "text" << "?" << "3F";
    QTest::newRow("unicode") << QVariant(QStringLiteral("Gr\u00FC\u00DFe \u65E5\u672C \U0001F6B2"))
                             << "text" << QStringLiteral("Gr\u00FC\u00DFe \u65E5\u672C \U0001F6B2")
                             << "4772C3BCC39F6520E697A5E69CAC20F09F9AB2";
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "text" << "" << "";
    // The quoted literals always stored '' for a missing text, never NULL.
    QTest::newRow("null text") << QVariant(QString()) << "text" << "" << "";
    // A date is bound as its ISO text.
    QTest::newRow("date as text") << QVariant(QDate(2024, 2, 29)) << "text" << "2024-02-29"
                                  << "323032342D30322D3239";
}

void TestGemoDB::boundValuesRoundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(QString, storageClass);
    QFETCH(QString, text);
    QFETCH(QString, hex);
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("bound.ldb")), false));
    // The table is made anew for every row, with one existing row, so the new row always gets id
    // 2.
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( k INTEGER, v );"
                    "INSERT INTO t VALUES (1, 'other');"));
    LogCapture log;
    int id = 0;
    // The bound insert reports the new row id through the pointer.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?);"), {2, value}, &id));
    QCOMPARE(id, 2);
    GemoDBResult result;
    // IS matches NULL as well as any other value, where = would never match NULL, so the null rows
    // still find their row.
    QVERIFY(db.query(QStringLiteral("SELECT typeof(v), v, hex(v), k FROM t WHERE v IS ?;"), {value},
                     &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{storageClass, text, hex, "2"}}));
    QCOMPARE(db.lastError(), QStringLiteral("Ok"));
    QCOMPARE(db.count("t"), 2);
    QCOMPARE(db.tables(), QStringList({"t"}));
    // A successful bound round trip writes nothing to the log.
    QCOMPARE(log.lines, QStringList());
}

void TestGemoDB::boundCountMismatchRunsNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("error");
    // Two placeholders with one value. The message gives the expected number first and the given
    // number second.
    QTest::newRow("one short") << "INSERT INTO t VALUES (?, ?);" << QVariantList{1}
                               << "Die Anweisung erwartet 2 Werte, erhalten hat sie 1.";
    QTest::newRow("one too many") << "INSERT INTO t VALUES (?, ?);" << QVariantList{1, 2, 3}
                                  << "Die Anweisung erwartet 2 Werte, erhalten hat sie 3.";
    // A statement without placeholders rejects a value it was given.
    QTest::newRow("none expected") << "INSERT INTO t VALUES (1, 2);" << QVariantList{1}
                                   << "Die Anweisung erwartet 0 Werte, erhalten hat sie 1.";
    // An empty value list is refused when the statement has a placeholder.
    QTest::newRow("none given") << "INSERT INTO t VALUES (?, 2);" << QVariantList()
                                << "Die Anweisung erwartet 1 Werte, erhalten hat sie 0.";
}

void TestGemoDB::boundCountMismatchRunsNothing()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QString, error);
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("mismatch.ldb")), false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( a, b );"));
    LogCapture log;
    // The sentinel must survive, proving no insert id was written on refusal.
    int id = -7;
    QVERIFY(!db.exec(sql, values, &id));
    QCOMPARE(id, -7);
    QCOMPARE(db.lastError(), error);
    // A count mismatch is logged in the same form as an engine failure, with the object's own text
    // in place of the engine's.
    QCOMPARE(log.lines, QStringList{QStringLiteral("SQL FAILED: ' %1 ':  \"%2\"").arg(sql, error)});
    QCOMPARE(db.count("t"), 0);
    // execInsert gives -1 for the same mismatch, and nothing is inserted.
    QCOMPARE(db.execInsert(sql, values), -1);
    QCOMPARE(db.count("t"), 0);

    // The same for a query: no rows, nothing of the statement run.
    GemoDBResult result;
    result.rows << QStringList{QStringLiteral("stale")};
    // Turns, for example, "INSERT INTO t VALUES (?, ?);" into "SELECT * FROM t WHERE a IN (?,
    // ?);", keeping the same number of placeholders as the insert.
    const QString select = QString(sql).replace(QStringLiteral("INSERT INTO t VALUES"),
                                                QStringLiteral("SELECT * FROM t WHERE a IN"));
    QVERIFY(!db.query(select, values, &result));
    QCOMPARE(db.lastError(), error);
    // The stale row is gone, so a refused query leaves an empty result.
    QVERIFY(result.rows.isEmpty());
}

void TestGemoDB::boundFailuresLoggedAndSeen()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("boundlog.ldb")), false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( a INTEGER UNIQUE );"
                    "INSERT INTO t VALUES (1), (2), (-9223372036854775808), (4);"));
    QStringList seen;
    // The hook collects every statement text handed to the object, whether it succeeds or fails.
    db.setStatementHook([&seen](const QString& sql) { seen << sql; });
    LogCapture log;

    // Refused by the engine while preparing.
    QVERIFY(!db.exec(QStringLiteral("INSERT INTO missing VALUES (?);"), {QStringLiteral("a")}));
    QCOMPARE(db.lastError(), QStringLiteral("no such table: missing"));
    // Failing while it runs.
    QCOMPARE(db.execInsert(QStringLiteral("INSERT INTO t VALUES (?);"), {2}), -1);
    QCOMPARE(db.lastError(), QStringLiteral("UNIQUE constraint failed: t.a"));
    // A read that stops part-way fails as a whole; like any failed query it
    // leaves its reason in the error text only.
    GemoDBResult result;
    QVERIFY(!db.query(QStringLiteral("SELECT abs(a) FROM t WHERE a <> ? ORDER BY rowid;"), {4},
                      &result));
    QCOMPARE(db.lastError(), QStringLiteral("integer overflow"));
    QVERIFY(!db.query(QStringLiteral("SELECT * FROM missing WHERE a = ?;"), {4}, &result));
    QCOMPARE(db.lastError(), QStringLiteral("no such table: missing"));
    // Only the two exec failures are logged; the failed queries are not.
    QCOMPARE(log.lines,
             QStringList({"SQL FAILED: ' INSERT INTO missing VALUES (?); ':  \"no such table: missing\"",
                          "SQL FAILED: ' INSERT INTO t VALUES (?); ':  \"UNIQUE constraint failed: t.a\""}));
    // The hook sees the statement text with its placeholders, never the values.
    QCOMPARE(seen, QStringList({"INSERT INTO missing VALUES (?);", "INSERT INTO t VALUES (?);",
                                "SELECT abs(a) FROM t WHERE a <> ? ORDER BY rowid;",
                                "SELECT * FROM missing WHERE a = ?;"}));

    // A success afterwards: the query starts afresh, the insert reports its id.
    QCOMPARE(db.execInsert(QStringLiteral("INSERT INTO t VALUES (?);"), {Q_INT64_C(4294967301)}), 5);
    QVERIFY(db.query(QStringLiteral("SELECT a FROM t WHERE a > ? ORDER BY a;"), {2}, &result));
    // The large value itself is stored in full and reads back as its decimal text.
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"4"}, QStringList{"4294967301"}}));
    QCOMPARE(db.lastError(), QStringLiteral("Ok"));
    // The hook captures the local list by reference, so it is removed before that list goes away.
    db.setStatementHook(nullptr);
}

void TestGemoDB::boundStatementIsOneStatement()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("boundone.ldb")), false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( a );"));
    // With bound values only the first statement runs, so the DROP TABLE is skipped.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO t VALUES (?); DROP TABLE t;"), {1}));
    GemoDBResult result;
    QVERIFY(db.query(QStringLiteral("SELECT a FROM t WHERE a = ?; DROP TABLE t;"), {1}, &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"1"}}));
    // The table still exists after both calls.
    QVERIFY(db.tableExists(QStringLiteral("t")));
}

// Bound statements are kept prepared between calls: they must follow a
// changed table, hold no lock between calls and not outlive their file.
void TestGemoDB::boundStatementsSurviveChanges()
{
    const QString path = dbPath(QStringLiteral("kept.ldb"));
    GemoDB db;
    QVERIFY(db.open(path, false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( a );"));
    const QString select = QStringLiteral("SELECT * FROM t WHERE a = ?;");
    QVERIFY(db.exec(QStringLiteral("INSERT INTO t VALUES (?);"), {1}));
    GemoDBResult result;
    QVERIFY(db.query(select, {1}, &result));
    QCOMPARE(result.columnNames, QStringList({"a"}));

    // Another connection may write at once: nothing kept holds a lock.
    {
        GemoDB other;
        QVERIFY(other.open(path, false));
        QVERIFY(other.exec(QStringLiteral("INSERT INTO t VALUES (?);"), {2}));
    }
    // The kept SELECT then sees the other connection's row.
    QVERIFY(db.query(select, {2}, &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"2"}}));

    // The table made anew with another layout.
    QVERIFY(db.exec("DROP TABLE t; CREATE TABLE t ( a, b ); INSERT INTO t VALUES (1, 'x');"));
    QVERIFY(db.query(select, {1}, &result));
    // After the table is made anew with two columns, the same text returns both columns.
    QCOMPARE(result.columnNames, QStringList({"a", "b"}));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"1", "x"}}));
    QVERIFY(!db.exec(QStringLiteral("INSERT INTO t VALUES (?);"), {3}));
    // The kept INSERT now meets the new layout and fails with the engine's message.
    QCOMPARE(db.lastError(), QStringLiteral("table t has 2 columns but 1 values were supplied"));

    // Another file: the same text runs on its own table.
    QVERIFY(db.open(dbPath(QStringLiteral("kept2.ldb")), false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( a, c ); INSERT INTO t VALUES (1, 'y');"));
    QVERIFY(db.query(select, {1}, &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"1", "y"}}));
    db.close();
    // The file can be removed after close.
    QVERIFY(QFile::remove(dbPath(QStringLiteral("kept2.ldb"))));
}

// The last statement is taken again without a look-up: it must still be
// the right one after the kept ones were dropped (too many texts, another
// file) and after a failure.
void TestGemoDB::keptStatementsAfterManyTexts()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("many.ldb")), false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( a INTEGER UNIQUE, b );"));
    const QString insert = QStringLiteral("INSERT INTO t VALUES (?, ?);");
    QCOMPARE(db.execInsert(insert, {1, QStringLiteral("eins")}), 1);
    GemoDBResult result;
    // More texts than are kept: the cache starts afresh on the way.
    for (int i = 0; i < 100; ++i)
        QVERIFY(db.query(QStringLiteral("SELECT b FROM t WHERE a = ? AND %1 = %1;").arg(i), {1}, &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"eins"}}));
    // After the loop, the insert text must still be the right statement, giving id 2.
    QCOMPARE(db.execInsert(insert, {2, QStringLiteral("zwei")}), 2);
    // The duplicate key fails with -1, and the next call with the same text must still work.
    QCOMPARE(db.execInsert(insert, {2, QStringLiteral("doppelt")}), -1);
    QCOMPARE(db.execInsert(insert, {3, QStringLiteral("drei")}), 3);
    // The same text as the last one, on another file with another table.
    QVERIFY(db.open(dbPath(QStringLiteral("many2.ldb")), false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( x, a INTEGER, b );"));
    // On the second file t has three columns, so the same text now fails there, proving it was not
    // reused from the first file.
    QVERIFY(!db.exec(insert, {4, QStringLiteral("vier")}));
    QCOMPARE(db.lastError(), QStringLiteral("table t has 3 columns but 2 values were supplied"));
    QVERIFY(db.open(dbPath(QStringLiteral("many.ldb")), false));
    // Back on the first file, a query with an empty value list shows exactly the three rows that
    // were stored.
    QVERIFY(db.query(QStringLiteral("SELECT a, b FROM t ORDER BY a;"), {}, &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"1", "eins"}, QStringList{"2", "zwei"},
                                               QStringList{"3", "drei"}}));
}

// Kept statements are finalized before the connection closes: an open one
// would keep the engine from closing, and the file stayed open.
void TestGemoDB::keptStatementsFinalizedAtClose()
{
    const QString path = dbPath(QStringLiteral("closing.ldb"));
    // Counts the process's open file descriptors whose link target is this database file.
    const auto openHandles = [&path]() {
        const QString target = QFileInfo(path).canonicalFilePath();
        int count = 0;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        // QDir::System lists fd entries that point at sockets or pipes as well; only those whose
        // target equals the file are counted.
        for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
            count += QFileInfo(fds.filePath(fd)).symLinkTarget() == target;
        return count;
    };
    GemoDB db;
    QVERIFY(db.open(path, false));
    QVERIFY(db.exec("DROP TABLE IF EXISTS t; CREATE TABLE t ( a );"));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO t VALUES (?);"), {1}));
    GemoDBResult result;
    QVERIFY(db.query(QStringLiteral("SELECT a FROM t WHERE a = ?;"), {1}, &result));
    // While the object is open, at least one descriptor refers to the file.
    QVERIFY(openHandles() > 0);
    db.close();
    // After close none is left, so the kept statements did not keep the file open.
    QCOMPARE(openHandles(), 0);
    // A reopened file runs the same texts afresh.
    QVERIFY(db.open(path, false));
    // The same text runs again on the reopened file and finds the row.
    QVERIFY(db.query(QStringLiteral("SELECT a FROM t WHERE a = ?;"), {1}, &result));
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"1"}}));
}

void TestGemoDB::guardCommits()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("guard.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER );"));
    {
        TransactionGuard guard(&db);
        // A guard on a writable, open database starts a transaction at once.
        QVERIFY(guard.isActive());
        QVERIFY(db.exec("INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);"));
        QVERIFY(guard.commit());
        // After commit the guard is inactive, and a second commit returns false.
        QVERIFY(!guard.isActive());
        QVERIFY(!guard.commit());
    }
    QCOMPARE(db.count("t"), 2);
    // Committed data is in the file: a second connection sees it.
    GemoDB other;
    // Only committed data is visible to another connection.
    QVERIFY(other.open(db.fileName(), false));
    QCOMPARE(other.count("t"), 2);
}

void TestGemoDB::guardRollsBackUnlessCommitted()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("guard-rollback.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER );"));
    {
        TransactionGuard guard(&db);
        QVERIFY(db.exec("INSERT INTO t VALUES (1);"));
        // Inside the guard the insert is visible to this connection.
        QCOMPARE(db.count("t"), 1);
    }
    // The guard left scope without commit, so its destructor rolled the insert back.
    QCOMPARE(db.count("t"), 0);
    {
        TransactionGuard guard(&db);
        QVERIFY(db.exec("INSERT INTO t VALUES (1);"));
        // After an explicit rollback, commit has nothing left to commit and returns false.
        guard.rollback();
        QVERIFY(!guard.commit());
    }
    QCOMPARE(db.count("t"), 0);
    // After a rollback the connection is out of any transaction again.
    QVERIFY(db.exec("BEGIN TRANSACTION x; INSERT INTO t VALUES (9); COMMIT TRANSACTION x;"));
    QCOMPARE(db.count("t"), 1);

    // A rolled-back outermost guard leaves the file as it was, byte for
    // byte: an empty commit would still move the header's change counter.
    const auto fileBytes = [&] {
        QFile file(dbPath(QStringLiteral("guard-rollback.ldb")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    QVERIFY(!before.isEmpty());
    {
        TransactionGuard outer(&db);
        // The inner commit only closes the inner level; the outer guard still rolls everything
        // back.
        TransactionGuard inner(&db);
        QVERIFY(db.exec("INSERT INTO t VALUES (2);"));
        QVERIFY(inner.commit());
    }
    QCOMPARE(db.count("t"), 1);
    QVERIFY(!db.inTransaction());
    // The file keeps identical bytes, so the outermost rollback wrote nothing, not even an empty
    // commit.
    QVERIFY(fileBytes() == before);
}

void TestGemoDB::guardsNest()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("guard-nest.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER );"));
    {
        TransactionGuard outer(&db);
        QVERIFY(db.exec("INSERT INTO t VALUES (1);"));
        {
            TransactionGuard inner(&db);
            QVERIFY(inner.isActive());
            QVERIFY(db.exec("INSERT INTO t VALUES (2);"));
        } // inner rolled back
        {
            TransactionGuard inner(&db);
            QVERIFY(db.exec("INSERT INTO t VALUES (3);"));
            // The inner commit keeps 3 inside the outer transaction, while the earlier inner guard
            // discarded 2.
            QVERIFY(inner.commit());
        }
        QVERIFY(outer.commit());
    }
    GemoDBResult result;
    QVERIFY(db.query("SELECT a FROM t ORDER BY a;", &result));
    // Only 1 and 3 remain after the outer commit.
    QCOMPARE(result.rows, QList<QStringList>({QStringList{"1"}, QStringList{"3"}}));

    {
        TransactionGuard outer(&db);
        {
            TransactionGuard inner(&db);
            QVERIFY(db.exec("INSERT INTO t VALUES (4);"));
            QVERIFY(inner.commit());
        }
    } // the outer rollback takes the committed inner work with it
    // Row 4 was lost with the outer rollback, leaving two rows.
    QCOMPARE(db.count("t"), 2);
}

void TestGemoDB::guardOnUnusableDatabase()
{
    GemoDB closed;
    // A guard without a database does nothing and cannot commit.
    TransactionGuard none(nullptr);
    QVERIFY(!none.isActive());
    QVERIFY(!none.commit());
    // Neither does a guard on an object that is not open.
    TransactionGuard guard(&closed);
    QVERIFY(!guard.isActive());
    QVERIFY(!guard.commit());

    const QString path = makeTypedFile(QStringLiteral("guard-ro.ldb"));
    TypedDB readOnly;
    QVERIFY(readOnly.open(path, true));
    // On a read-only open the guard does not start and sets the access-protection text.
    TransactionGuard refused(&readOnly);
    QVERIFY(!refused.isActive());
    QCOMPARE(readOnly.lastError(), QStringLiteral("Die Datenbank ist Zugriffgeschützt."));
}

void TestGemoDB::guardKeepsErrorOfFailedStatement()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("guard-error.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER UNIQUE );"));
    LogCapture log;
    {
        TransactionGuard guard(&db);
        QVERIFY(db.exec("INSERT INTO t VALUES (1);"));
        // The duplicate fails inside the guard.
        QVERIFY(!db.exec("INSERT INTO t VALUES (1);"));
    }
    // The guard's rollback in its destructor keeps the error text of the failed statement.
    QCOMPARE(db.lastError(), QStringLiteral("UNIQUE constraint failed: t.a"));
    // The rollback also removed the first, successful insert.
    QCOMPARE(db.count("t"), 0);
}

void TestGemoDB::transactionOpenWhileGuarded()
{
    GemoDB db;
    QVERIFY(!db.inTransaction()); // closed
    QVERIFY(db.open(dbPath(QStringLiteral("in-transaction.ldb")), false));
    QVERIFY(!db.inTransaction());
    {
        TransactionGuard outer(&db);
        QVERIFY(db.inTransaction());
        {
            TransactionGuard inner(&db);
            // An inner commit leaves the outer transaction open.
            QVERIFY(inner.commit());
        }
        QVERIFY(db.inTransaction()); // the outer one is still open
        QVERIFY(outer.commit());
    }
    QVERIFY(!db.inTransaction());
    {
        TransactionGuard guard(&db);
        QVERIFY(db.inTransaction());
    }
    QVERIFY(!db.inTransaction()); // rolled back
    // A transaction begun by a plain statement is also reported.
    QVERIFY(db.exec("BEGIN TRANSACTION x;"));
    QVERIFY(db.inTransaction());
    QVERIFY(db.exec("COMMIT TRANSACTION x;"));
    QVERIFY(!db.inTransaction());
}

// A crafted file whose Descriptor is a view without end: every kind of
// database refuses it at once, with the wrong-type message, and leaves it
// as it was.
void TestGemoDB::descriptorThatNeverEnds_data()
{
    // The kind of database that opens the file, whether it opens read-only, and how the endless
    // Descriptor view is defined.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("view");
    const QString endless = QStringLiteral(
        "CREATE VIEW Descriptor AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT n, 'v', '', '' FROM r;");
    // No first row before the end, which never comes.
    const QString endlessSort = QStringLiteral(
        "CREATE VIEW Descriptor AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
        "SELECT n, 'v', '', '' FROM r ORDER BY n DESC;");
    // Four database kinds each get both views; the rulebook kind opens read-only.
    for (const char* kind : {"typed", "address", "application", "rulebook"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, endless rows").arg(QLatin1String(kind))))
            << kind << (qstrcmp(kind, "rulebook") == 0) << endless;
        QTest::newRow(qPrintable(QStringLiteral("%1, endless sort").arg(QLatin1String(kind))))
            << kind << (qstrcmp(kind, "rulebook") == 0) << endlessSort;
    }
    // One extra row opens the application kind read-only too.
    QTest::newRow("application, read-only") << "application" << true << endless;
}

void TestGemoDB::descriptorThatNeverEnds()
{
    QFETCH(QString, kind);
    QFETCH(bool, readOnly);
    QFETCH(QString, view);
    // Each row gets its own file, named after its data tag with spaces turned into dashes.
    const QString path = dbPath(QStringLiteral("endless-%1.ldb").arg(QTest::currentDataTag()).replace(' ', '-'));
    {
        GemoDB plain;
        QVERIFY(plain.open(path, false));
        QVERIFY(plain.exec(view));
        // A table next to the view.
        QVERIFY(plain.exec("CREATE TABLE sportler ( id INTEGER );"));
    }
    // The bytes are kept so the end can prove the refused open changed nothing.
    const QByteArray before = fileContent(path);

    // Each kind is opened through its GemoDB base pointer.
    std::unique_ptr<GemoDB> db;
    if (kind == QLatin1String("typed"))
        db = std::make_unique<TypedDB>();
    else if (kind == QLatin1String("address"))
        db = std::make_unique<AddressDB>();
    else if (kind == QLatin1String("application"))
        db = std::make_unique<TeskDB>();
    else
        db = std::make_unique<ReglementDB>();
    testsupport::RecordingPrompt prompt;
    BoxSeen box;
    answerBox(prompt, &box);
    LogCapture log;
    // Unbounded it never returns: the test's own time-out catches that.
    QVERIFY(!db->open(path, readOnly));
    QVERIFY(!db->isOpen());
    QVERIFY(box.shown);
    QCOMPARE(box.level, UserPrompt::Critical);
    // Refused for the view itself, before anything reads it.
    QCOMPARE(box.text, path + QStringLiteral("<br>Dies ist keine Datenbank vom erforderlichen Typ!<br>")
                           + QString::fromUtf8("Die Sicht „Descriptor“ stammt nicht von diesem Programm."));
    // No magic was read from the view.
    QCOMPARE(db->magic(), -1);
    QCOMPARE(fileContent(path), before);
}

// Whatever file it is on, the connection takes the engine's measures for
// files from elsewhere: no view is read, no statement rewrites the schema
// behind the engine's back, and the file's definitions are not trusted
// with functions that reach outside it.
void TestGemoDB::connectionIsHardened()
{
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("hardened.ldb")), false));
    GemoDBResult trusted;
    QVERIFY(db.query("PRAGMA trusted_schema;", &trusted));
    QCOMPARE(trusted.rows, QList<QStringList>{QStringList{QStringLiteral("0")}});
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER ); CREATE VIEW v AS SELECT 1 AS a;"));
    GemoDBResult result;
    // Reading a view fails, and the engine's message contains "prohibited".
    QVERIFY(!db.query("SELECT a FROM v;", &result));
    QVERIFY2(db.lastError().contains(QStringLiteral("prohibited")), qPrintable(db.lastError()));
    // Switching on writable_schema and rewriting a table's stored definition is refused.
    QVERIFY(!db.exec("PRAGMA writable_schema = ON; "
                     "UPDATE sqlite_master SET sql = 'CREATE TABLE t ( a INTEGER CHECK (a > 0) )' "
                     "WHERE name = 't';"));
    QVERIFY(db.query("SELECT sql FROM sqlite_master WHERE name = 't';", &result));
    // The stored definition of t is unchanged.
    QCOMPARE(result.rows.value(0).value(0), QStringLiteral("CREATE TABLE t ( a INTEGER )"));
}

// A full disk (here a file that may not grow) ends the whole transaction in
// the engine. Its reason reaches the caller through every guard, and no
// later statement of the guards runs on its own, outside a transaction.
void TestGemoDB::fullDiskKeepsItsReasonThroughNestedGuards()
{
    const QString full = QStringLiteral("database or disk is full");
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("full-disk.ldb")), false));
    QVERIFY(db.exec("CREATE TABLE t ( a INTEGER, b BLOB );"));
    QVERIFY(db.exec("INSERT INTO t VALUES (1, NULL);"));
    // Below the file's size means: not one page more.
    QVERIFY(db.exec("PRAGMA max_page_count = 1;"));
    LogCapture log;
    {
        TransactionGuard outer(&db);
        QVERIFY(outer.isActive());
        // Written inside the outer guard before the failure; the engine's failure later takes it
        // away too.
        QVERIFY(db.exec("INSERT INTO t VALUES (2, NULL);"));
        {
            TransactionGuard middle(&db);
            TransactionGuard inner(&db);
            QVERIFY(inner.isActive());
            // A 100000-byte blob needs pages the file may not add, so the engine reports a full
            // disk.
            QVERIFY(!db.exec(QStringLiteral("INSERT INTO t VALUES (3, ?);"), {QByteArray(100000, 'x')}));
            QCOMPARE(db.lastError(), full);
            // A caller that goes on regardless: its statements must not be
            // stored one by one now that the transaction has gone.
            QVERIFY(!db.exec("INSERT INTO t VALUES (4, NULL);"));
            QCOMPARE(db.lastError(), full);
            GemoDBResult result;
            // Reading still works after the failure.
            QVERIFY(db.query("SELECT COUNT(*) FROM t;", &result)); // reading still works
            // The inner commit fails and keeps the full-disk text.
            QVERIFY(!inner.commit());
            QCOMPARE(db.lastError(), full);
            TransactionGuard another(&db);
            // A new guard does not start while the failed transaction's guards are still open.
            QVERIFY(!another.isActive());
            // The middle guard fails the same way.
            QVERIFY(!middle.commit());
            QCOMPARE(db.lastError(), full);
        }
        QCOMPARE(db.lastError(), full);
        // The outer commit fails too, still with the full-disk reason.
        QVERIFY(!outer.commit());
        QCOMPARE(db.lastError(), full);
    }
    QCOMPARE(db.lastError(), full);
    // After all the guards no transaction is left.
    QVERIFY(!db.inTransaction());
    // Only the row from before the guards remains; even the outer guard's first insert is gone.
    QCOMPARE(db.count("t"), 1);
    // Closing the guards never ran into a savepoint the engine had already dropped.
    QVERIFY(!log.contains(QStringLiteral("no such savepoint")));

    // Once the guards are closed the file takes changes again.
    {
        // A new guard works once the old ones are gone.
        TransactionGuard guard(&db);
        QVERIFY(db.exec("INSERT INTO t VALUES (5, NULL);"));
        QVERIFY(guard.commit());
    }
    QCOMPARE(db.count("t"), 2);
}

void TestGemoDB::writtenRowMarkHoldsUntilItsRowChanges_data()
{
    QTest::addColumn<QString>("after");
    // Whether a mark is given at all, and whether it still holds after.
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("holds");
    QTest::newRow("nothing") << "nothing" << true << true;
    QTest::newRow("another row written") << "other row" << true << true;
    QTest::newRow("another table written") << "other table" << true << true;
    QTest::newRow("a read") << "read" << true << true;
    // Writing the same row again ends the mark.
    QTest::newRow("its row written again") << "same row" << true << false;
    // An UPDATE of many rows that includes row 2 ends it too.
    QTest::newRow("its row written by a statement of many rows") << "many rows" << true << false;
    QTest::newRow("its row removed") << "removed" << true << false;
    QTest::newRow("its table emptied at once") << "emptied" << true << false;
    // Writing a table without row ids ends every mark, since its writes cannot be told apart by
    // row.
    QTest::newRow("a table without row ids written") << "without rowid" << true << false;
    QTest::newRow("the transaction rolled back") << "rollback" << true << false;
    QTest::newRow("rolled back to a savepoint") << "savepoint" << true << false;
    QTest::newRow("rolled back to a savepoint, a bound statement") << "savepoint bound" << true << false;
    // A statement that fails after writing row 2 undoes that write, and the mark ends.
    QTest::newRow("a failed statement") << "failed" << true << false;
    QTest::newRow("the file opened again") << "reopened" << true << false;
    // Row 3 of the same table is written after row 2 and before the mark is asked for, so no mark
    // is given.
    QTest::newRow("marked after another row was written") << "marked late" << false << false;
    // A trigger could change rows without saying so, so a table with one gives no mark.
    QTest::newRow("a table with a trigger") << "trigger" << false << false;
    // A table with a unique index of its own gives no mark either.
    QTest::newRow("a table with a key of its own") << "unique" << false << false;
}

// A row marked as written holds only while nothing of this connection may
// have changed it; a table whose rows may change untold gives no mark.
void TestGemoDB::writtenRowMarkHoldsUntilItsRowChanges()
{
    QFETCH(QString, after);
    QFETCH(bool, marked);
    QFETCH(bool, holds);
    // One file per row, named after its data tag with spaces turned into dashes.
    const QString path = dbPath(QStringLiteral("marks-%1.ldb").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
    GemoDB db;
    QVERIFY(db.open(path, false));
    QVERIFY(db.exec("CREATE TABLE t ( id INTEGER PRIMARY KEY, name VARCHAR(20), n INTEGER );"));
    QVERIFY(db.exec("CREATE TABLE u ( id INTEGER PRIMARY KEY, name VARCHAR(20) );"));
    // A table without row ids, used to test that writing to it ends the mark.
    QVERIFY(db.exec("CREATE TABLE w ( k TEXT PRIMARY KEY, v TEXT ) WITHOUT ROWID;"));
    QVERIFY(db.exec("INSERT INTO t VALUES ( 1, 'eins', 1 ), ( 2, 'zwei', 1 ), ( 3, 'drei', 2 );"));
    if (after == QLatin1String("trigger"))
        QVERIFY(db.exec("CREATE TRIGGER t_after AFTER UPDATE ON t BEGIN UPDATE u SET name = 'x'; END;"));
    if (after == QLatin1String("unique"))
        QVERIFY(db.exec("CREATE UNIQUE INDEX t_name ON t ( name );"));
    const bool toSavepoint = after.startsWith(QLatin1String("savepoint"));
    if (after == QLatin1String("rollback") || toSavepoint)
        QVERIFY(db.exec("BEGIN;"));
    if (toSavepoint)
        QVERIFY(db.exec("SAVEPOINT s;"));
    // The write being marked: row 2, written with REPLACE and bound values.
    QVERIFY(db.exec(QStringLiteral("REPLACE INTO t VALUES ( ?, ?, ? );"), {2, QStringLiteral("neu"), 1}));
    if (after == QLatin1String("marked late"))
        QVERIFY(db.exec("UPDATE t SET name = 'drei!' WHERE id = 3;"));
    // The table's name as the program spells it, not as the file does.
    const TableDescription table(QStringLiteral("T"), "id", {"id", "name", "n"});
    // Asks for a mark on row 2 of that table.
    const std::shared_ptr<const WrittenRows::Mark> mark = db.markWrittenRow(table, 2);
    QCOMPARE(bool(mark), marked);
    // Rows that expect no mark end here.
    if (!mark)
        return;
    // A fresh mark holds straight away.
    QVERIFY(db.markHolds(*mark));
    GemoDBResult result;
    if (after == QLatin1String("other row"))
        QVERIFY(db.exec("UPDATE t SET name = 'anders' WHERE id = 1;"));
    else if (after == QLatin1String("other table"))
        QVERIFY(db.exec("INSERT INTO u VALUES ( 2, 'u' );"));
    else if (after == QLatin1String("read"))
        QVERIFY(db.query("SELECT * FROM t WHERE id = 2;", &result));
    else if (after == QLatin1String("same row"))
        QVERIFY(db.exec("UPDATE T SET name = 'wieder' WHERE id = 2;"));
    else if (after == QLatin1String("many rows"))
        QVERIFY(db.exec("UPDATE t SET n = n + 1 WHERE n = 1;"));
    else if (after == QLatin1String("removed"))
        QVERIFY(db.exec("DELETE FROM t WHERE id = 2;"));
    else if (after == QLatin1String("emptied"))
        QVERIFY(db.exec("DELETE FROM t;"));
    else if (after == QLatin1String("without rowid"))
        QVERIFY(db.exec("INSERT INTO w VALUES ( 'k', 'v' );"));
    else if (after == QLatin1String("rollback"))
        QVERIFY(db.exec("ROLLBACK;"));
    else if (after == QLatin1String("savepoint"))
        QVERIFY(db.exec("ROLLBACK TO SAVEPOINT s;"));
    else if (after == QLatin1String("savepoint bound"))
        QVERIFY(db.exec(QStringLiteral("  rollback to savepoint s;"), QVariantList()));
    else if (after == QLatin1String("failed"))
        // Row 2 written, then row 3 refused: the statement undoes both.
        QVERIFY(!db.exec("UPDATE t SET name = 'x', id = CASE id WHEN 3 THEN 1 ELSE id END WHERE id >= 2;"));
    else if (after == QLatin1String("reopened")) {
        db.close();
        // A reopened file ends every mark given before it.
        QVERIFY(db.open(path, false));
    }
    QCOMPARE(db.markHolds(*mark), holds);
    // The savepoint rows still have the transaction open after ROLLBACK TO, so it is committed
    // here.
    if (toSavepoint)
        QVERIFY(db.exec("COMMIT;"));
}

void TestGemoDB::writtenValuesReadBackAsTheFileGivesThem_data()
{
    // Each row binds one value into every column of a table with six different declared types.
    QTest::addColumn<QVariant>("value");
    QTest::newRow("a name") << QVariant(QStringLiteral("Erika"));
    // An empty string and a null value are separate rows, because a query reports them
    // differently.
    QTest::newRow("empty") << QVariant(QString());
    QTest::newRow("null") << QVariant();
    QTest::newRow("a whole number") << QVariant(7);
    QTest::newRow("a large whole number") << QVariant(qlonglong(-62135596800LL));
    QTest::newRow("digits with a zero first") << QVariant(QStringLiteral("01234"));
    QTest::newRow("a number with an exponent") << QVariant(QStringLiteral("1e3"));
    QTest::newRow("a number between spaces") << QVariant(QStringLiteral(" 42 "));
    QTest::newRow("a byte order mark first") << QVariant(QStringLiteral("\uFEFFName"));
    // Five UTF-16 units with a NUL character in the middle.
    QTest::newRow("a NUL inside") << QVariant(QString::fromUtf16(u"ab\u0000cd", 5));
    // A single surrogate that has no partner.
    QTest::newRow("a lone surrogate") << QVariant(QString(QChar(0xd800)) + QStringLiteral("x"));
    QTest::newRow("a pair of surrogates") << QVariant(QString::fromUtf8("Rad \xF0\x9F\x9A\xB2"));
    QTest::newRow("a replacement character") << QVariant(QString::fromUtf8("\xEF\xBF\xBD"));
    QTest::newRow("umlauts") << QVariant(QString::fromUtf8("Jürgen Möß"));
}

// What readBack says a select gives of a written value, for each kind of
// column, is what the file gives; where it cannot know, it says so.
void TestGemoDB::writtenValuesReadBackAsTheFileGivesThem()
{
    QFETCH(QVariant, value);
    // Text, integer, blob, real, numeric and an undeclared column, one for each kind of column
    // affinity the engine uses.
    const QStringList declared{QStringLiteral("VARCHAR(32)"), QStringLiteral("INTEGER"), QStringLiteral("BLOB"),
                               QStringLiteral("REAL"), QStringLiteral("NUMERIC"), QStringLiteral("")};
    GemoDB db;
    QVERIFY(db.open(dbPath(QStringLiteral("readback-%1.ldb").arg(QTest::currentDataTag()).replace(' ', '-')), false));
    QStringList columns;
    QList<TableDescription::Affinity> kinds;
    for (int i = 0; i < declared.size(); ++i) {
        columns << QStringLiteral("c%1 %2").arg(i).arg(declared.at(i));
        // The affinity readBack is asked about for each column, taken from the declared type by
        // the same rule.
        kinds << TableDescription::affinityOf(declared.at(i));
    }
    // Columns c0 to c5, each with its declared type.
    QVERIFY(db.exec(QStringLiteral("CREATE TABLE r ( %1 );").arg(columns.join(QStringLiteral(", ")))));
    QVariantList values;
    // The same value is bound into all six columns.
    for (int i = 0; i < declared.size(); ++i)
        values << value;
    QVERIFY(db.exec(QStringLiteral("INSERT INTO r VALUES ( ?, ?, ?, ?, ?, ? );"), values));
    GemoDBResult result;
    QVERIFY(db.query("SELECT * FROM r;", &result));
    QCOMPARE(result.rows.size(), 1);
    for (int i = 0; i < declared.size(); ++i) {
        QStringList texts;
        // readBack returns false where it cannot know what a select gives; those columns are not
        // compared.
        if (TableDescription::readBack({value}, {kinds.at(i)}, texts)) {
            QVERIFY2(texts.first() == result.rows.first().at(i), qPrintable(declared.at(i)));
            // Null and empty text must match the file as well, not just the characters.
            QCOMPARE(texts.first().isNull(), result.rows.first().at(i).isNull());
        }
    }
    // The text-keeping column is always known.
    QStringList kept;
    // For the text column readBack always returns true, whatever the value.
    QVERIFY(TableDescription::readBack({value}, {kinds.first()}, kept));
}

// Runs the test class through the test support's entry point.
int main(int argc, char** argv) { return testsupport::runTest<TestGemoDB>(argc, argv); }
#include "test_gemodb.moc"
