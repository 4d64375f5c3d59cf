// The open's trust in the program's own files: a file the program held
// and left, changed by nobody else, opens without the engine's full check,
// also after a write of its own that it rolled back; one that was
// replaced, overwritten or written by another program while the program
// had it open (in write-ahead mode too), or that has changes in a -wal
// beside it, gets the check. The open leaves no lock on the file behind.
// The check itself: a file that disappears while it runs is refused as
// not found with the previous file still open, a Cancel is kept whenever
// it comes, and its bar ends near its end on every page size.

#include "appdbfixture.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "competition/teskdb.h"
#include "db/transactionguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_filevetting {

const QString fullCheck = QStringLiteral("PRAGMA integrity_check(1);");

// What happens to the program's own file while the program has it open
// for writing.
enum class WhileOpen {
    // The program changes a row; nothing else touches the file.
    ProgramWrites,
    // The program writes more than its page cache holds, so that pages
    // reach the file, and rolls the write back.
    ProgramRollsBack,
    // Another program changes a row through the engine.
    OtherProgramWrites,
    // The same in a file in write-ahead mode: the commit goes to the -wal,
    // the file and its header stay as they were until the close.
    OtherProgramWritesIntoTheWal,
    // A changed copy is renamed over it (as a sync tool saves).
    RenamedOver,
    // A changed copy is written over it in place (as a file manager
    // copies).
    CopiedOver,
    // The same, after the program changed a row, by a copy whose header
    // carries the change counter the program's commit left.
    CopiedOverWithTheProgramsCounter,
};

QString path(const QString& name)
{
    return QDir::current().filePath(name);
}

QByteArray content(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes bytes over the file in place: the same file (inode), other content.
bool overwriteInPlace(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// The time of the file's last change, in nanoseconds.
qint64 changedAt(const QString& file)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return -1;
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Whether a file written now gets a later time of change than file: the
// file system's clock has moved on since its last change.
bool clockMovedOnSince(const QString& file)
{
    const QString probe = path(QStringLiteral("clock.probe"));
    QFile f(probe);
    return f.open(QIODevice::WriteOnly) && f.write("t", 1) == 1 && f.flush()
        && changedAt(probe) > changedAt(file);
}

// The bytes the engine reads from /proc/self/io so far (every read of any
// file by this process).
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The program's own file: made by the program with one person and closed
// by it.
QString ownFile(const QString& name)
{
    const QString file = path(name);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
    TeskDB db;
    if (!db.open(file, false) || appdb::addAthlete(db, QStringLiteral("Anna"), QStringLiteral("Adler"), 0) < 1)
        return QString();
    return file;
}

// A file of the program on pages of pageSize bytes with about 13 MB of
// persons (with clubs and teams), made once per page size.
QString personsFile(int pageSize)
{
    const QString file = path(QStringLiteral("persons-%1.ldb").arg(pageSize));
    if (QFile::exists(file))
        return file;
    {
        // The page size holds from the file's first table on.
        sqlite3* handle = nullptr;
        const QByteArray pragma = "PRAGMA page_size = " + QByteArray::number(pageSize)
            + "; CREATE TABLE made (a); DROP TABLE made;";
        const bool made = sqlite3_open(file.toUtf8().constData(), &handle) == SQLITE_OK
            && sqlite3_exec(handle, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(handle);
        if (!made)
            return QString();
    }
    TeskDB db;
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                          "WHERE i < %1) ");
    const bool filled = db.open(file, false) && db.exec(QStringLiteral("BEGIN;"))
        && db.exec(QStringLiteral("INSERT INTO vereine (ID, Name, Verband, Nummer, Fachwart, PLZ, Ort, Str, Tel, "
                                  "Email, Fax, Nation) ")
                   + series.arg(300)
                   + QStringLiteral("SELECT i, 'RV Verein ' || i, 'Verband', i, 'Fachwart ' || i, 10000 + i, "
                                    "'Stadt ' || i, 'Weg ' || i, '0123 ' || i, 'v' || i || '@example.org', "
                                    "'', 'GER' FROM n;"))
        && db.exec(QStringLiteral("INSERT INTO sportler (Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, "
                                  "PLZ, Ort, Str, Tel, Email, Nation, Language, POC, EmergencyPhone, Attributes, "
                                  "Fax) ")
                   + series.arg(100000)
                   + QStringLiteral("SELECT 1 + i % 300, i, 1960 + i % 50, 'L' || i, 'Vorname ' || i, "
                                    "'Nachname ' || (i / 7), 1 + i % 2, 10000 + i % 9000, 'Stadt ' || (i % 300), "
                                    "'Weg ' || i, '0123 ' || i, 'p' || i || '@example.org', 'GER', 'de', '', '', "
                                    "'A', '' FROM n;"))
        && db.exec(QStringLiteral("INSERT INTO TeskTeams (ID, s0, s1, s2, s3, s4, s5, s6, r1, r2, Name, Diszi, "
                                  "ak, class, r3, r4) ")
                   + series.arg(2000)
                   + QStringLiteral("SELECT i, 2 * i, 2 * i + 1, 0, 0, 0, 0, 0, 0, 0, 'Team ' || i, 1, 0, '', "
                                    "0, 0 FROM n;"))
        && db.exec(QStringLiteral("COMMIT;"));
    return filled ? file : QString();
}

// A copy under a new name: a file the program has not closed itself.
QString copyFromElsewhere(const QString& made, const QString& name)
{
    const QString file = path(name);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
    return QFile::copy(made, file) ? file : QString();
}

// The progress values of the check, in thousandths of its total.
class BarPrompt : public testsupport::RecordingPrompt
{
public:
    QList<int> values;

protected:
    std::unique_ptr<Progress> showProgress(const QString&, const QString&) override
    {
        class Bar : public Progress
        {
        public:
            explicit Bar(QList<int>& values)
                : m_values(values)
            {
            }
            bool step(int done, int total) override
            {
                m_values << int(qint64(done) * 1000 / qMax(1, total));
                return true;
            }

        private:
            QList<int>& m_values;
        };
        return std::make_unique<Bar>(values);
    }
};

} // namespace test_filevetting

Q_DECLARE_METATYPE(test_filevetting::WhileOpen)

using test_filevetting::WhileOpen;

class TestFileVetting : public QObject
{
    Q_OBJECT

private:
    // Opens file in db; checked tells whether the open ran the full check.
    static bool open(TeskDB& db, const QString& file, bool& checked)
    {
        checked = false;
        db.setStatementHook([&checked](const QString& sql) {
            checked = checked || sql == test_filevetting::fullCheck;
        });
        const bool opened = db.open(file, false);
        db.setStatementHook(nullptr);
        return opened;
    }

private slots:
    // A file the program held and left is recorded as its own only when
    // nothing but the program changed it while it was open: a copy renamed
    // or written over it, or another program's change, and the next open
    // checks it in full.
    void onlyTheFileTheProgramLeftIsTrusted_data()
    {
        QTest::addColumn<WhileOpen>("whileOpen");
        QTest::addColumn<bool>("fullCheckNext");
        QTest::newRow("the program writes, nothing else") << WhileOpen::ProgramWrites << false;
        QTest::newRow("the program's write rolled back") << WhileOpen::ProgramRollsBack << false;
        QTest::newRow("another program writes while open") << WhileOpen::OtherProgramWrites << true;
        QTest::newRow("another program commits into the -wal while open")
            << WhileOpen::OtherProgramWritesIntoTheWal << true;
        QTest::newRow("replaced by rename while open") << WhileOpen::RenamedOver << true;
        QTest::newRow("copied over in place while open") << WhileOpen::CopiedOver << true;
        QTest::newRow("copied over in place with the program's counter")
            << WhileOpen::CopiedOverWithTheProgramsCounter << true;
    }

    void onlyTheFileTheProgramLeftIsTrusted()
    {
        QFETCH(WhileOpen, whileOpen);
        QFETCH(bool, fullCheckNext);
        testsupport::RecordingPrompt prompt;
        const QString own = test_filevetting::ownFile(QStringLiteral("own.ldb"));
        QVERIFY(!own.isEmpty());
        // Another program's version of the file, made before the open.
        const QString other = test_filevetting::copyFromElsewhere(own, QStringLiteral("other.ldb"));
        QVERIFY(!other.isEmpty());
        QVERIFY(appdb::rawExec(other, QStringLiteral("UPDATE sportler SET Vorname = 'Berta';")));
        if (whileOpen == WhileOpen::OtherProgramWritesIntoTheWal) {
            // The mode stays with the file; the program's next close
            // records it as its own again.
            QCOMPARE(appdb::rawColumn(own, QStringLiteral("PRAGMA journal_mode = WAL;")),
                     QStringList{QStringLiteral("wal")});
            TeskDB db;
            QVERIFY(db.open(own, false));
        }
        {
            TeskDB db;
            bool checked = true;
            QVERIFY(open(db, own, checked));
            QVERIFY2(!checked, "the program's own file was checked in full");
            switch (whileOpen) {
            case WhileOpen::ProgramWrites:
                QVERIFY(db.exec(QStringLiteral("UPDATE sportler SET Vorname = 'Clara';")));
                break;
            case WhileOpen::ProgramRollsBack: {
                const qint64 before = test_filevetting::changedAt(own);
                TransactionGuard guard(&db);
                QVERIFY(guard.isActive());
                QVERIFY(db.exec(
                    QStringLiteral("INSERT INTO sportler (Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, PLZ, "
                                   "Ort, Str, Tel, Email, Nation, Language, POC, EmergencyPhone, Attributes, Fax) "
                                   "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                                   "SELECT 0, i, 1960 + i % 50, 'L' || i, 'Vorname ' || i, 'Nachname ' || i, 1, "
                                   "10000 + i % 9000, 'Stadt ' || i, 'Weg ' || i, '0123 ' || i, "
                                   "'p' || i || '@example.org', 'GER', 'de', '', '', 'A', '' FROM n;")));
                QCOMPARE(db.count("sportler"), 40000);
                guard.rollback();
                QCOMPARE(db.count("sportler"), 1);
                // The write reached the file and was taken back there.
                QVERIFY(test_filevetting::changedAt(own) != before);
                break;
            }
            case WhileOpen::OtherProgramWrites:
            case WhileOpen::OtherProgramWritesIntoTheWal:
                QVERIFY(appdb::rawExec(own, QStringLiteral("UPDATE sportler SET Vorname = 'Berta';")));
                break;
            case WhileOpen::RenamedOver:
                QCOMPARE(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(own).constData()), 0);
                break;
            case WhileOpen::CopiedOver:
                QVERIFY(test_filevetting::overwriteInPlace(own, test_filevetting::content(other)));
                break;
            case WhileOpen::CopiedOverWithTheProgramsCounter: {
                QVERIFY(db.exec(QStringLiteral("UPDATE sportler SET Vorname = 'Clara';")));
                // The engine compares the change counter (bytes 24 to 27)
                // with the rest of the header up to byte 40; the counter's
                // copy at byte 92 keeps the page count valid.
                const QByteArray left = test_filevetting::content(own);
                QByteArray bytes = test_filevetting::content(other);
                QCOMPARE(bytes.size(), left.size());
                bytes.replace(24, 4, left.mid(24, 4));
                bytes.replace(92, 4, left.mid(92, 4));
                QCOMPARE(bytes.mid(24, 16), left.mid(24, 16));
                QVERIFY(bytes != left);
                // Written in the same tick of the file system's clock, the
                // copy could not be told apart (see FileVetting).
                QTRY_VERIFY(test_filevetting::clockMovedOnSince(own));
                QVERIFY(test_filevetting::overwriteInPlace(own, bytes));
                break;
            }
            }
        }
        TeskDB next;
        bool checked = false;
        QVERIFY(open(next, own, checked));
        QCOMPARE(checked, fullCheckNext);
        // Each file passes its check and opens.
        QCOMPARE(next.count("sportler"), 1);
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
    }

    // The vetting reads the file in one transaction, which the open ends:
    // right after the open another program writes the file without
    // waiting, and the program's own write and transaction go through.
    void openLeavesNoLockBehind_data()
    {
        QTest::addColumn<bool>("fromElsewhere");
        QTest::newRow("the program's own file") << false;
        QTest::newRow("a file from elsewhere, checked in full") << true;
    }

    void openLeavesNoLockBehind()
    {
        QFETCH(bool, fromElsewhere);
        testsupport::RecordingPrompt prompt;
        const QString own = test_filevetting::ownFile(QStringLiteral("own-unlocked.ldb"));
        QVERIFY(!own.isEmpty());
        const QString file =
            fromElsewhere ? test_filevetting::copyFromElsewhere(own, QStringLiteral("elsewhere-unlocked.ldb")) : own;
        QVERIFY(!file.isEmpty());
        TeskDB db;
        bool checked = !fromElsewhere;
        QVERIFY(open(db, file, checked));
        QCOMPARE(checked, fromElsewhere);
        QVERIFY(!db.inTransaction());
        // No wait for a lock: another program's write fails at once while
        // the program holds one.
        QVERIFY(appdb::rawExec(file, QStringLiteral("UPDATE sportler SET Vorname = 'Berta';")));
        TransactionGuard guard(&db);
        QVERIFY(guard.isActive());
        QVERIFY(db.exec(QStringLiteral("UPDATE sportler SET Nachname = 'Bach';")));
        QVERIFY(guard.commit());
        QCOMPARE(appdb::rawColumn(file, QStringLiteral("SELECT Vorname || ' ' || Nachname FROM sportler;")),
                 QStringList{QStringLiteral("Berta Bach")});
        QVERIFY2(prompt.seen().isEmpty(), qPrintable(prompt.seen().join(QLatin1Char('\n'))));
    }

    // Changes in a -wal beside the program's own file are changes the
    // engine brings in at the open: the file is checked in full.
    void ownFileWithChangesInItsWalIsChecked()
    {
        testsupport::RecordingPrompt prompt;
        const QString own = test_filevetting::ownFile(QStringLiteral("own-wal.ldb"));
        QVERIFY(!own.isEmpty());
        // The -wal another program's change left on a copy, beside the
        // file itself, which stays as the program left it.
        const QString copy = test_filevetting::copyFromElsewhere(own, QStringLiteral("own-wal-copy.ldb"));
        QVERIFY(!copy.isEmpty());
        sqlite3* handle = nullptr;
        QCOMPARE(sqlite3_open(copy.toUtf8().constData(), &handle), SQLITE_OK);
        QCOMPARE(sqlite3_exec(handle, "PRAGMA journal_mode = WAL; UPDATE sportler SET Vorname = 'Berta';", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(handle);
        QVERIFY(QFile::copy(copy + QStringLiteral("-wal"), own + QStringLiteral("-wal")));
        QVERIFY(QFileInfo(own + QStringLiteral("-wal")).size() > 0);

        TeskDB db;
        bool checked = false;
        QVERIFY(open(db, own, checked));
        QVERIFY2(checked, "the file with changes in its -wal opened without the full check");
        QCOMPARE(appdb::rawColumn(own, QStringLiteral("SELECT Vorname FROM sportler;")),
                 QStringList{QStringLiteral("Berta")});
    }

    // A file deleted while its full check runs is not found: refused with
    // that reason, the previous file still open and in use.
    void fileDeletedDuringItsCheckIsNotFound()
    {
        testsupport::RecordingPrompt prompt;
        const QString previous = test_filevetting::ownFile(QStringLiteral("previous.ldb"));
        const QString made = test_filevetting::ownFile(QStringLiteral("made.ldb"));
        QVERIFY(!previous.isEmpty() && !made.isEmpty());
        const QString file = test_filevetting::copyFromElsewhere(made, QStringLiteral("deleted.ldb"));
        QVERIFY(!file.isEmpty());
        TeskDB db;
        QVERIFY(db.open(previous, false));
        bool removed = false;
        prompt.onProgressStep([&] { removed = removed || QFile::remove(file); });
        QVERIFY(!db.open(file, false));
        QVERIFY(removed);
        QVERIFY(db.isOpen());
        QCOMPARE(db.fileName(), previous);
        QCOMPARE(db.count("sportler"), 1);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{UserPrompt::Critical});
        QVERIFY2(prompt.lastText().contains(QStringLiteral("Die Datei existiert nicht mehr")), qPrintable(prompt.lastText()));
        QVERIFY2(!prompt.lastText().contains(QStringLiteral("schreibgeschützt")), qPrintable(prompt.lastText()));
    }

    // A file deleted, moved away or replaced while its full check runs
    // stops the check as soon as it is seen, long before the file was read
    // to its end: refused as gone, the previous file still open.
    void fileGoneDuringItsCheckStopsIt_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << QStringLiteral("deleted");
        QTest::newRow("moved away") << QStringLiteral("moved");
        QTest::newRow("replaced") << QStringLiteral("replaced");
    }

    void fileGoneDuringItsCheckStopsIt()
    {
        QFETCH(QString, change);
        const QString previous = test_filevetting::ownFile(QStringLiteral("previous.ldb"));
        const QString made = test_filevetting::personsFile(4096);
        QVERIFY(!previous.isEmpty() && !made.isEmpty());
        const QString file = test_filevetting::copyFromElsewhere(made, QStringLiteral("gone.ldb"));
        const QString other = test_filevetting::copyFromElsewhere(previous, QStringLiteral("other.ldb"));
        QVERIFY(!file.isEmpty() && !other.isEmpty());
        QFile::remove(file + QStringLiteral(".moved"));
        const qint64 size = QFileInfo(file).size();
        testsupport::RecordingPrompt prompt;
        TeskDB db;
        QVERIFY(db.open(previous, false));
        bool changed = false;
        prompt.onProgressStep([&] {
            if (changed)
                return;
            changed = true;
            const QByteArray path = QFile::encodeName(file);
            if (change == QLatin1String("deleted"))
                QVERIFY(::unlink(path.constData()) == 0);
            else if (change == QLatin1String("moved"))
                QVERIFY(::rename(path.constData(), (path + ".moved").constData()) == 0);
            else
                QVERIFY(::rename(QFile::encodeName(other).constData(), path.constData()) == 0);
        });
        const qint64 before = test_filevetting::bytesRead();
        QVERIFY(before >= 0);
        QVERIFY(!db.open(file, false));
        const qint64 read = test_filevetting::bytesRead() - before;
        QVERIFY(changed);
        QVERIFY(!db.openCancelled());
        QVERIFY2(read < size / 2, qPrintable(QStringLiteral("%1 of %2 bytes read").arg(read).arg(size)));
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{UserPrompt::Critical});
        QVERIFY2(prompt.lastText().contains(QStringLiteral("Die Datei existiert nicht mehr")), qPrintable(prompt.lastText()));
        QVERIFY(db.isOpen());
        QCOMPARE(db.fileName(), previous);
        QCOMPARE(db.count("sportler"), 1);
    }

    // A Cancel given before the check's statement runs stops it: the file
    // is not read to its end, the previous file stays open, and one notice
    // (no error) says so.
    void cancelBeforeTheCheckStartsIsKept()
    {
        const QString previous = test_filevetting::ownFile(QStringLiteral("previous.ldb"));
        const QString made = test_filevetting::personsFile(4096);
        QVERIFY(!previous.isEmpty() && !made.isEmpty());
        const QString file = test_filevetting::copyFromElsewhere(made, QStringLiteral("cancelled.ldb"));
        QVERIFY(!file.isEmpty());
        const qint64 size = QFileInfo(file).size();
        testsupport::RecordingPrompt prompt;
        TeskDB db;
        QVERIFY(db.open(previous, false));
        prompt.cancelProgressAtStep(1);
        const qint64 before = test_filevetting::bytesRead();
        QVERIFY(before >= 0);
        QVERIFY(!db.open(file, false));
        const qint64 read = test_filevetting::bytesRead() - before;
        QVERIFY(db.openCancelled());
        QVERIFY2(read < size / 2, qPrintable(QStringLiteral("%1 of %2 bytes read").arg(read).arg(size)));
        QCOMPARE(prompt.seen(),
                 QStringList(QStringLiteral("Dufa - Qt|") + file.toHtmlEscaped()
                             + QStringLiteral("<br>Das Öffnen der Datenbank wurde abgebrochen.<br>Die bisherige "
                                              "Datenbank bleibt geöffnet: ")
                             + QDir::toNativeSeparators(previous).toHtmlEscaped()));
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{UserPrompt::Information});
        QCOMPARE(db.fileName(), previous);
        QCOMPARE(db.count("sportler"), 1);
    }

    // The check's bar ends near its end whatever the size of the file's
    // pages: the last value before the end is above 80 % and below the
    // end itself (the estimate did not fall short of the work).
    void barEndsNearItsEnd_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("pages of 512 bytes") << 512;
        QTest::newRow("pages of 4 KB") << 4096;
        QTest::newRow("pages of 64 KB") << 65536;
    }

    void barEndsNearItsEnd()
    {
        QFETCH(int, pageSize);
        const QString made = test_filevetting::personsFile(pageSize);
        QVERIFY(!made.isEmpty());
        const QString file = test_filevetting::copyFromElsewhere(made, QStringLiteral("bar.ldb"));
        QVERIFY(!file.isEmpty());
        test_filevetting::BarPrompt prompt;
        TeskDB db;
        QVERIFY(db.open(file, false));
        QVERIFY(!prompt.values.isEmpty());
        QStringList shown;
        for (const int value : qAsConst(prompt.values))
            shown << QString::number(value);
        const int last = prompt.values.last();
        QVERIFY2(last > 800 && last < 999, qPrintable(shown.join(QLatin1Char(' '))));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestFileVetting>(argc, argv); }

#include "test_filevetting.moc"
