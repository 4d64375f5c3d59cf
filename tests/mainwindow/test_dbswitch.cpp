// Where the database file is, and every way of switching it: alternative
// and standard files, new files, the take-over of an old installation,
// save-as, and the cases in which data could be lost or a failure could be
// taken for success.

#include "changedelsewhere.h"
#include "testmain.h"

#include "dbtesthelpers.h"
#include "recordingprompt.h"

#include "app/applicationwindow.h"
#include "db/addressdb.h"
#include "db/gemoprops.h"
#include "db/ui/gemodialog.h"

#include "widgets/databaseswitch.h"
#include "widgets/dateidialog.h"

#include <QLineEdit>
#include <unistd.h>
#include <memory>

using testsupport::DialogAnswerer;

namespace {

// Makes the settings store unwritable for its lifetime: a folder in place of
// its file, or a read-only folder around it.
class StoreBlocker
{
public:
    // Any kind other than "read-only" puts a folder where the file was. The settings path is read
    // once, here, so it follows the organization and application names in effect when the blocker
    // is made.
    explicit StoreBlocker(const QString& kind)
        : m_file(QSettings().fileName())
        , m_folder(QFileInfo(m_file).absolutePath())
        , m_readOnly(kind == QLatin1String("read-only"))
    {
        // Ensures the folder exists, so the permission change and the rename below act on
        // something even if no setting was ever written.
        QDir().mkpath(m_folder);
        if (m_readOnly) {
            // Flushes the settings file while the folder can still be written, so the file and its
            // values are there before the folder is locked.
            QSettings().sync();
            // Leaves the owner read and list rights only: the folder's entries can no longer be
            // created, renamed or removed while the blocker lives.
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            // The real file is kept under ".saved" for the destructor to bring back; the folder
            // created at the file's own path cannot be opened as a settings file.
            QFile::rename(m_file, m_file + QStringLiteral(".saved"));
            QDir().mkpath(m_file);
        }
    }
    // Undoes whichever way the constructor chose, decided by the same flag, so a blocker never
    // leaves the store blocked for later tests.
    ~StoreBlocker()
    {
        if (m_readOnly) {
            // Gives the owner write rights back, so later tests can store settings again.
            QFile::setPermissions(m_folder,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            // The folder is removed first because QFile::rename does not replace an existing path;
            // with the folder still there the saved file could not return.
            QDir(m_file).removeRecursively();
            QFile::rename(m_file + QStringLiteral(".saved"), m_file);
        }
    }

private:
    // The settings file path taken at construction, used again by the destructor.
    QString m_file;
    // The folder holding the settings file, locked in the read-only way.
    QString m_folder;
    // Fixed at construction, so the destructor reverses the same way.
    bool m_readOnly;
};

} // namespace

// One application window serves the whole run, while each test gets a fresh AddressDB bound to the
// one settings object; answers queued on the answerer must all be used by the end of each test.
class DbSwitchTest : public QObject
{
    Q_OBJECT

private:
    // Queued answers and handlers are used by the boxes and dialogs in the order they appear;
    // seen() keeps the texts of the boxes shown since the last clearSeen.
    DialogAnswerer m_answerer;
    // Made once in initTestCase; tests call openDatabase, setLanguage and windowTitle on it.
    std::unique_ptr<ApplicationWindow> m_frame;
    // Remade in each init; switches reopen this same object onto other files, so its fileName()
    // tells which file is in use.
    std::unique_ptr<AddressDB> m_db;
    // The "files" folder under the current directory, where the tests' own database files go.
    QString m_folder;

    // Only joins the folder and name; it does not check whether the file exists.
    QString file(const QString& name) const { return m_folder + QLatin1Char('/') + name; }

    // A database file with a marker in its settings.
    QString makeDatabase(const QString& name, const QString& marker)
    {
        // A separate database object, so the test's own database stays open on its file meanwhile.
        AddressDB db;
        const QString path = file(name);
        // An empty path tells the caller that the file could not be opened.
        if (!db.open(path, false))
            return QString();
        // Through the one settings object, bound back afterwards.
        GemoProps* props = GemoProps::instance();
        // The settings object is bound to one database at a time. The current binding is
        // remembered, so the marker goes into the new file and the test's database is bound again
        // afterwards.
        GemoDB* bound = props->db();
        props->setDB(&db);
        // MARK is what the tests read back to tell which file's settings are in use.
        props->set("MARK", marker);
        props->setDB(bound);
        // Closed so the file is free for the switch that follows.
        db.close();
        return path;
    }

    // True when no box has been shown since init cleared the record.
    bool noBoxes() const { return m_answerer.seen().isEmpty(); }

    // Adds one byte at the end, changing both size and content, as another program writing to the
    // file would; false if the open fails or the byte is not written.
    static bool appendByte(const QString& path)
    {
        QFile file(path);
        // Append mode keeps the existing bytes, so the file stays the same database with one more
        // byte.
        return file.open(QIODevice::Append) && file.write("x", 1) == 1;
    }

    // All recorded box texts in one string, so one contains() covers every box and a failed check
    // prints them all.
    QString seenText() const { return m_answerer.seen().join(QStringLiteral("\n")); }

private slots:
    void initTestCase()
    {
        // Boxes and windows closed during the tests must not end the application.
        QApplication::setQuitOnLastWindowClosed(false);
        // The frame is shared by all tests; its constructor arguments stand as given.
        m_frame.reset(new ApplicationWindow(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"),
                                            "TeskHelp.html", false));
        // Files made by the tests are kept apart from the standard database's folder.
        m_folder = QDir::currentPath() + QStringLiteral("/files");
        QDir().mkpath(m_folder);
    }

    // Every test starts on the standard database with an English user.
    void init()
    {
        // An empty alternative means the standard database, so every test starts there.
        dbtest::setAlternative(QString());
        m_db.reset(new AddressDB);
        // With no alternative set, the name resolves to the standard file.
        QVERIFY(m_db->open(ApplicationWindow::getFullDBName("Tesk.ldb"), false));
        // Binds the settings to this test's database; MARK and the two language values set next
        // are what later comparisons expect ("standard", "EN", "gb").
        GemoProps::instance()->setDB(m_db.get());
        GemoProps::instance()->set("MARK", "standard");
        GemoProps::instance()->set("LANGUAGE", "EN");
        GemoProps::instance()->set("FBS_LANGUAGE", "gb");
        // Clears the record so that noBoxes and seenText see only this test's boxes.
        m_answerer.clearSeen();
    }

    void cleanup()
    {
        // A leftover answer means a box the test expected never appeared.
        QCOMPARE(m_answerer.pending(), 0);
        // The settings are unbound before the database is destroyed, so they never point at a
        // deleted object.
        GemoProps::instance()->setDB(nullptr);
        m_db.reset();
    }

    // --- file location ------------------------------------------------------

    void standardFileLivesUnderHome()
    {
        // init opened the database by resolving "Tesk.ldb", so its file is the standard one.
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QCOMPARE(ApplicationWindow::packageDBName(), dbtest::standardFile());
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        QVERIFY(noBoxes());
        // The location alone creates the folder, not the file.
        QFile::rename(dbtest::standardFile(), dbtest::standardFile() + QStringLiteral(".keep"));
        // With the standard file moved aside, another name resolves to the same folder as the
        // standard file.
        QCOMPARE(ApplicationWindow::getFullDBName("Other.ldb"),
                 QFileInfo(dbtest::standardFile()).absolutePath() + QStringLiteral("/Other.ldb"));
        // Resolving the name made no file.
        QVERIFY(!QFile::exists(QFileInfo(dbtest::standardFile()).absolutePath()
                               + QStringLiteral("/Other.ldb")));
        // Brings the standard file back for the rest of the run.
        QFile::rename(dbtest::standardFile() + QStringLiteral(".keep"), dbtest::standardFile());
    }

    void alternativeFileIsAnnounced()
    {
        // A real database file, so the notice is about a file that exists.
        const QString path = makeDatabase(QStringLiteral("alt.ldb"), QStringLiteral("alt"));
        // From here on, resolving the name returns this path and shows the notice, which the
        // queued Ok answers.
        dbtest::setAlternative(path);
        m_answerer.answer(QMessageBox::Ok);
        QCOMPARE(ApplicationWindow::getFullDBName("Tesk.ldb"), path);
        QVERIFY(ApplicationWindow::isAlternativeDB());
        // The recorded text begins with the window title and a bar, then the notice with the path
        // after it.
        QVERIFY(m_answerer.lastText().startsWith(QStringLiteral("Tesk|Hinweis:<p>Sie verwenden die <b>alternative Datenbank</b><br>'")));
        QVERIFY(m_answerer.lastText().contains(path));
    }

    // Both rows name a file that is never created.
    void vanishedAlternativeIsReportedNotRecreated_data()
    {
        QTest::addColumn<QString>("name");
        // A name without markup.
        QTest::newRow("plain") << "gone.ldb";
        // The notice is rich text: a name with markup is shown as it is.
        QTest::newRow("markup in the name") << "gone<b>bold.ldb";
    }

    // The alternative setting points at a file that does not exist.
    void vanishedAlternativeIsReportedNotRecreated()
    {
        QFETCH(QString, name);
        // Never created, so the recorded alternative has vanished.
        const QString path = file(name);
        dbtest::setAlternative(path);
        m_answerer.answer(QMessageBox::Ok);
        // The resolution falls back to the standard file and shows one box about the missing file.
        QCOMPARE(ApplicationWindow::getFullDBName("Tesk.ldb"), dbtest::standardFile());
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("wurde nicht gefunden")));
        // The path appears escaped between the breaks; for "gone<b>bold.ldb" the text holds
        // "&lt;b&gt;", so the name is not shown in bold.
        QVERIFY2(m_answerer.lastText().contains(QStringLiteral("<br>'%1'<br>").arg(path.toHtmlEscaped())),
                 qPrintable(m_answerer.lastText()));
        // Reporting the file does not create it again.
        QVERIFY(!QFile::exists(path));
        // The vanished file is no longer treated as the alternative in use.
        QVERIFY(!ApplicationWindow::isAlternativeDB());
    }

    // --- take-over of an old installation ----------------------------------

    void takeOver_data()
    {
        QTest::addColumn<QString>("line");           // the note's first line
        QTest::addColumn<int>("windowsVersion");
        QTest::addColumn<int>("storeSize");          // bytes in the virtual store (0: none)
        QTest::addColumn<int>("folderSize");         // bytes in the old folder (0: none)
        QTest::addColumn<QString>("expected");       // "store", "folder", "none" (no copy, no box), "warn"

        // The old installation's folder lies under the test's current directory.
        const QString old = QDir::currentPath() + QStringLiteral("/old/Tesk");
        // A folder file of 3000 bytes is copied and no box is shown.
        QTest::newRow("old folder") << old << 0 << 0 << 3000 << "folder";
        // The same folder written with backslashes must still be found and copied.
        QTest::newRow("backslashes") << QString(old).replace(QLatin1Char('/'), QLatin1Char('\\')).prepend(QStringLiteral("/")).mid(1)
                                     << 0 << 0 << 3000 << "folder";
        // 2048 bytes and 2047 bytes mark the bound: 2048 in the old folder is still taken, 2047
        // warns.
        QTest::newRow("exactly 2048") << old << 0 << 0 << 2048 << "folder";
        QTest::newRow("too small") << old << 0 << 0 << 2047 << "warn";
        // The note names the folder, but there is no file in it.
        QTest::newRow("missing") << old << 0 << 0 << 0 << "warn";
        // An empty first line means no old installation: nothing is copied and no box appears,
        // even with a file in the folder.
        QTest::newRow("empty line") << QString() << 0 << 0 << 3000 << "none";
        // A store of 3000 bytes is taken for version 128; in the next row, 2048 bytes in the store
        // are not taken, unlike 2048 in the old folder.
        QTest::newRow("virtual store on vista") << QStringLiteral("C:\\Program Files\\Tesk") << 128 << 3000 << 0 << "store";
        QTest::newRow("store of 2048 not taken") << QStringLiteral("C:\\Program Files\\Tesk") << 128 << 2048 << 0 << "warn";
        // With version 112 the store of 3000 bytes is not taken and the take-over warns.
        QTest::newRow("no store before vista") << QStringLiteral("C:\\Program Files\\Tesk") << 112 << 3000 << 0 << "warn";
    }

    void takeOver()
    {
        QFETCH(QString, line);
        QFETCH(int, windowsVersion);
        QFETCH(int, storeSize);
        QFETCH(int, folderSize);
        QFETCH(QString, expected);

        // The note lies in a fixed folder under the home directory.
        const QString update = QDir::homePath() + QStringLiteral("/Zododore/update/");
        QDir().mkpath(update);
        const QString note = update + QStringLiteral("oldPath_Olvin-Qt.txt");
        // Removes the used note of an earlier row, so its presence afterwards proves this call
        // renamed the note.
        QFile::remove(note + QStringLiteral(".txt"));
        {
            QFile out(note);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // A CRLF ending and a second line follow; the folder rows are copied only if the
            // carriage return does not become part of the path.
            out.write(line.toUtf8() + QByteArray("\r\n", 2) + QByteArray("second line\n"));
        }
        // Earlier rows' files are cleared, so the size columns alone decide what exists.
        QDir(QDir::currentPath() + QStringLiteral("/old")).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/AppData/Local/VirtualStore")).removeRecursively();
        // Only rows with a size get a file; size 0 means no file at all.
        if (folderSize)
            QVERIFY(dbtest::writeBytes(QDir::currentPath() + QStringLiteral("/old/Tesk/Tesk.ldb"),
                                       folderSize));
        // The store path mirrors "Program Files/Tesk" from the row's line, under the user's
        // VirtualStore.
        const QString store =
            QDir::homePath() + QStringLiteral("/AppData/Local/VirtualStore/Program Files/Tesk/Tesk.ldb");
        if (storeSize)
            QVERIFY(dbtest::writeBytes(store, storeSize));

        // Any copy left from an earlier row would make the size check meaningless.
        const QString target = file(QStringLiteral("taken.ldb"));
        QFile::remove(target);
        // Only the warning rows show a box; any other box would stay unanswered and fail the
        // noBoxes check.
        if (expected == QLatin1String("warn"))
            m_answerer.answer(QMessageBox::Ok);
        // The version is passed in, not read from the system, so every row runs on any platform.
        const bool taken = DatabaseSwitch::takeOverOldInstallation(target, QStringLiteral("Tesk.ldb"),
                                                                   windowsVersion);
        // True exactly for the rows that copy from the store or the folder.
        QCOMPARE(taken, expected == QLatin1String("store") || expected == QLatin1String("folder"));
        // The copied size tells which source was taken, e.g. 3000 from the store in the store row.
        if (expected == QLatin1String("store"))
            QCOMPARE(QFileInfo(target).size(), qint64(storeSize));
        if (expected == QLatin1String("folder"))
            QCOMPARE(QFileInfo(target).size(), qint64(folderSize));
        // The box's title marks the warning as the take-over's own.
        if (expected == QLatin1String("warn")) {
            QVERIFY(m_answerer.lastText().startsWith(QStringLiteral("Windows Migration|")));
        } else {
            QVERIFY2(noBoxes(), qPrintable(seenText()));
        }
        // The note is used once.
        QVERIFY(!QFile::exists(note));
        // The note is renamed with a second ".txt" rather than deleted.
        QVERIFY(QFile::exists(note + QStringLiteral(".txt")));
        QFile::remove(target);
        // A second call, with the note used up, copies nothing and returns false, even after a row
        // that copied.
        QVERIFY(!DatabaseSwitch::takeOverOldInstallation(target, QStringLiteral("Tesk.ldb"),
                                                         windowsVersion));
        QVERIFY(!QFile::exists(target));
    }

    void standardLocationTakesOverOnce()
    {
        // Closed so the standard file can be removed and recreated by the take-over.
        m_db->close();
        QFile::remove(dbtest::standardFile());
        // 4096 bytes, above the 2048 that the take-over needs.
        QVERIFY(dbtest::writeBytes(QDir::currentPath() + QStringLiteral("/old2/Tesk.ldb"), 4096));
        const QString note = QDir::homePath() + QStringLiteral("/Zododore/update/oldPath_Olvin-Qt.txt");
        QFile out(note);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The old folder's path with a bare newline ending, pointing at old2.
        out.write((QDir::currentPath() + QStringLiteral("/old2\n")).toUtf8());
        out.close();
        // Resolving the name with no standard file and a note present copies the old file to the
        // standard location.
        QCOMPARE(ApplicationWindow::getFullDBName("Tesk.ldb"), dbtest::standardFile());
        // The 4096 bytes prove the old file was copied there.
        QCOMPARE(QFileInfo(dbtest::standardFile()).size(), qint64(4096));
        // The copied bytes are removed again, so they are not left as the standard file.
        QFile::remove(dbtest::standardFile());
    }

    // --- switching ----------------------------------------------------------

    void switchToAlternativeAndBackKeepsLanguage()
    {
        const QString path = makeDatabase(QStringLiteral("switch.ldb"), QStringLiteral("alt"));
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        // false: the check for open editors is made.
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), path, false));
        QCOMPARE(m_db->fileName(), path);
        // The alternative path is remembered for later starts.
        QCOMPARE(dbtest::alternative(), path);
        // MARK comes from the new file, so its settings are now in use.
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("alt"));
        // makeDatabase wrote only MARK, so these language values were carried over from the
        // database in use before.
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), QStringLiteral("EN"));
        QCOMPARE(GemoProps::instance()->get("FBS_LANGUAGE", ""), QStringLiteral("gb"));

        // Written into the alternative file, so the switch back has to carry it.
        GemoProps::instance()->set("LANGUAGE", "FR");
        // An empty path switches back to the standard database.
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), QString(), false));
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        // MARK is the standard file's own, while the language FR travels along.
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("standard"));
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), QStringLiteral("FR"));
    }

    // A file without language values of its own (from elsewhere, or
    // written by an earlier version) passes on the language the program
    // speaks, never a default: the switch back when the program closes and
    // the import's switch take this road.
    void switchFromAFileWithoutLanguageKeepsTheOneInUse()
    {
        const QString english = QStringLiteral("EN");
        // Sets the program's language to English; setLanguage takes a pointer.
        m_frame->setLanguage(&english);
        QCOMPARE(m_frame->currentLanguage(), english);
        // set with nullptr removes the value from the standard database.
        QVERIFY(GemoProps::instance()->set("LANGUAGE", nullptr));
        // An earlier version wrote an absent value as an empty text.
        QVERIFY(GemoProps::instance()->set("FBS_LANGUAGE", ""));
        // makeDatabase writes only MARK, so neither file has a language value.
        const QString path = makeDatabase(QStringLiteral("without.ldb"), QStringLiteral("alt"));
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        // This switch must carry the program's own language rather than a default.
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), path, false));
        QCOMPARE(m_db->fileName(), path);
        // EN is the language the program speaks, since neither file holds one.
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), english);
        // The empty stored text counts as absent: "gb" is passed on, not the empty text.
        QCOMPARE(GemoProps::instance()->get("FBS_LANGUAGE", ""), QStringLiteral("gb"));
    }

    void switchRefusedWhileEditorOpen()
    {
        const QString path = makeDatabase(QStringLiteral("refused.ldb"), QStringLiteral("alt"));
        // An open editor on the database blocks a switch that is not forced.
        auto* editor = new GemoDialog(nullptr, m_db.get(), 0);
        m_answerer.answer(QMessageBox::Ok);
        // Refused, with one box that the Ok answers.
        QVERIFY(!ApplicationWindow::switchDatabase(m_db.get(), path, false));
        QVERIFY(m_answerer.lastText().startsWith(QStringLiteral("|Wechsel der Datenbank nicht möglich!")));
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QVERIFY(!ApplicationWindow::isAlternativeDB());

        // "Open ..." is refused before any file dialog.
        m_answerer.answer(QMessageBox::Ok);
        // Only an Ok is queued, no file choice, so any file dialog shown here would be left
        // unanswered.
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        QCOMPARE(m_db->fileName(), dbtest::standardFile());

        // force skips the check.
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        // true skips the editor check; only the alternative notice follows.
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), path, true));
        QCOMPARE(m_db->fileName(), path);
        // The editor goes only after the forced switch, so it was open throughout.
        delete editor;
    }

    void failedSwitchKeepsPreviousDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("vanished") << "missing";
    }

    void failedSwitchKeepsPreviousDatabase()
    {
        QFETCH(QString, kind);
        // The failed switch starts from an alternative, so falling back cannot be confused with
        // landing on the standard file.
        const QString previous = makeDatabase(QStringLiteral("previous.ldb"), QStringLiteral("previous"));
        m_answerer.answer(QMessageBox::Ok);
        // A working switch first, so the previous database is an alternative in use.
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), previous, false));

        // The same bad path is reused by both rows; removing it first lets the "missing" row check
        // it was not created.
        const QString bad = file(QStringLiteral("bad.ldb"));
        QFile::remove(bad);
        // 4096 bytes of 'g', which exist but are not a database.
        if (kind == QLatin1String("garbage")) {
            QFile out(bad);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(4096, 'g'));
            out.close();
            // The three boxes come in this order; each is answered with its default button.
            m_answerer.handleNext(dbtest::defaultButton()); // alternative notice
            m_answerer.handleNext(dbtest::defaultButton()); // the database's own report
            m_answerer.handleNext(dbtest::defaultButton()); // the switch's report (Abort)
        } else {
            // A missing file produces one box only.
            m_answerer.handleNext(dbtest::defaultButton());
        }
        QVERIFY(!ApplicationWindow::switchDatabase(m_db.get(), bad, false));
        // Waits until all queued answers are used, in case a box appears after the call returns.
        QTRY_COMPARE(m_answerer.pending(), 0);
        // The previous database is still open and still recorded as the alternative.
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), previous);
        QCOMPARE(dbtest::alternative(), previous);
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("previous"));
        // A successful write proves the settings are still bound to an open, writable database.
        QVERIFY(GemoProps::instance()->set("AFTER", "written"));
        // The failed switch did not create the missing file.
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFile::exists(bad));
    }

    // --- a settings store that cannot be written ---------------------------

    void unstoredChoiceIsUsedAndReported_data()
    {
        // Two ways to make the settings store unwritable.
        QTest::addColumn<QString>("blocker");
        // A folder in the settings file's place.
        QTest::newRow("folder in place of the file") << "folder";
        QTest::newRow("read-only folder") << "read-only";
    }

    // The blocker stays until the end, covering both the open and the switch back.
    void unstoredChoiceIsUsedAndReported()
    {
        QFETCH(QString, blocker);
        // Root ignores folder permissions, so the read-only way would not block anything.
        if (blocker == QLatin1String("read-only") && geteuid() == 0)
            QSKIP("Permissions do not stop root.");
        // The "<i>" in the name checks that the report shows the path escaped.
        const QString path = makeDatabase(QStringLiteral("unstored<i>.ldb"), QStringLiteral("unstored"));
        const StoreBlocker block(blocker);

        // "Open ... > alternativ": the chosen file is used in this run, the
        // user learns that the next start will not know it.
        m_answerer.handleNext(dbtest::chooseFile(path));
        m_answerer.answerWithText(QStringLiteral("alternativ"));
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        m_answerer.answer(QMessageBox::Ok);  // the store's report
        // The choice is used in this run even though the store failed.
        QVERIFY(m_frame->openDatabase(m_db.get()));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(m_db->fileName(), path);
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("unstored"));
        QVERIFY(ApplicationWindow::isAlternativeDB());
        // The store's report is the last box shown.
        const QString report = m_answerer.lastText();
        QVERIFY2(report.contains(QStringLiteral("<b>nicht gespeichert</b>")), qPrintable(report));
        // The report names the settings file, escaped like the path.
        QVERIFY2(report.contains(QSettings().fileName().toHtmlEscaped()), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("'%1'").arg(path.toHtmlEscaped())), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("beim nächsten Start ist diese Wahl nicht mehr bekannt")));

        // Back to the standard database, still unstored: told again.
        m_answerer.answer(QMessageBox::Ok);
        // The switch back also fails to store, and says so.
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), QString(), false));
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        // The report states that the standard database is in use.
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("<b>Standard Datenbank</b> verwendet")));
    }

    // Relies on the previous test's blocker having been undone when that test ended; test slots
    // run in their declared order.
    void storeThatWorksAgainKeepsTheChoice()
    {
        // After the blocked store of the test before, the next choice is
        // stored without a word.
        const QString path = makeDatabase(QStringLiteral("stored.ldb"), QStringLiteral("stored"));
        // Only the notice is queued; a store report would find no answer.
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), path, false));
        // No box mentions a failed store.
        QVERIFY2(!seenText().contains(QStringLiteral("nicht gespeichert")), qPrintable(seenText()));
        // The choice was stored.
        QCOMPARE(dbtest::alternative(), path);
        QVERIFY(ApplicationWindow::isAlternativeDB());
    }

    // --- the "Open ..." dialog ----------------------------------------------

    void openAsAlternative()
    {
        // The file dialog gets the path; the question is answered with its "alternativ" button.
        const QString path = makeDatabase(QStringLiteral("chosen.ldb"), QStringLiteral("chosen"));
        m_answerer.handleNext(dbtest::chooseFile(path));
        m_answerer.answerWithText(QStringLiteral("alternativ"));
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        // Opening as an alternative switches to the file and remembers it.
        QVERIFY(m_frame->openDatabase(m_db.get()));
        QCOMPARE(m_db->fileName(), path);
        QCOMPARE(dbtest::alternative(), path);
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("chosen"));
        // The language carries over from the database in use before.
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), QStringLiteral("EN"));
    }

    // A cancelled file dialog on the standard database asks nothing and changes nothing.
    void openCancelledAsksOnlyOnAlternative()
    {
        // An empty choice stands for a cancelled dialog.
        m_answerer.handleNext(dbtest::chooseFile(QString()));
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        QVERIFY(noBoxes());
        QCOMPARE(m_db->fileName(), dbtest::standardFile());

        // Now on an alternative, a cancel leads to a question.
        const QString path = makeDatabase(QStringLiteral("cancel.ldb"), QStringLiteral("alt"));
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), path, false));

        m_answerer.handleNext(dbtest::chooseFile(QString()));
        // No keeps the alternative, and the call returns false.
        m_answerer.answer(QMessageBox::No);
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        QCOMPARE(m_db->fileName(), path);

        m_answerer.handleNext(dbtest::chooseFile(QString()));
        // Yes switches back to the standard database, a change, so the call returns true.
        m_answerer.answer(QMessageBox::Yes);
        QVERIFY(m_frame->openDatabase(m_db.get()));
        // The question says that no file was chosen.
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("Sie haben keine Datei ausgewählt.")));
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QVERIFY(!ApplicationWindow::isAlternativeDB());
    }

    // An existing file that cannot be used leaves the standard database in use.
    void openUnusableFileKeepsDatabase()
    {
        const QString bad = file(QStringLiteral("unusable.ldb"));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // 4096 bytes of 'u', not a database.
        out.write(QByteArray(4096, 'u'));
        out.close();
        m_answerer.handleNext(dbtest::chooseFile(bad));
        // Two boxes: the database's own report first, then the program's refusal.
        m_answerer.handleNext(dbtest::defaultButton()); // the database's own report
        m_answerer.handleNext(dbtest::defaultButton()); // "kann nicht verwendet werden"
        // The call fails, leaving the standard database open, its settings in use and still
        // writable.
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        QVERIFY(seenText().contains(QStringLiteral("Die angegebenen Datei kann nicht verwendet werden!")));
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("standard"));
        QVERIFY(GemoProps::instance()->set("AFTER", "written"));
    }

    void openNewFileCreatesAlternative()
    {
        // Typed without extension; the program adds ".ldb", so the created file is the typed name
        // with that ending.
        const QString typed = file(QStringLiteral("brandnew"));
        const QString created = typed + QStringLiteral(".ldb");
        QFile::remove(created);

        m_answerer.handleNext(dbtest::chooseFile(typed));
        // No to the create question: nothing is made under either name, and the call fails.
        m_answerer.answer(QMessageBox::No);
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("Die Datei '%1' existiert nicht.").arg(created)));
        QVERIFY(!QFile::exists(created));
        QVERIFY(!QFile::exists(typed));

        // A new file whose folder is missing: why, in the user's language.
        const QString lost = file(QStringLiteral("fehlt/brandnew.ldb"));
        m_answerer.handleNext(dbtest::chooseFile(lost));
        // Yes to create, then one failure box.
        m_answerer.answer(QMessageBox::Yes);
        m_answerer.answer(QMessageBox::Ok); // the failure
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        // The failure names the file and the missing folder, in German, the user's language.
        QVERIFY2(m_answerer.lastText().contains(
                     QStringLiteral("<b>Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert "
                                    "nicht.</b>")
                         .arg(lost, file(QStringLiteral("fehlt")))),
                 qPrintable(m_answerer.lastText()));
        QVERIFY(!QFile::exists(lost));

        // The same typed name, now with Yes, creates the file and switches to it.
        m_answerer.handleNext(dbtest::chooseFile(typed));
        m_answerer.answer(QMessageBox::Yes);
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice
        QVERIFY2(m_frame->openDatabase(m_db.get()), qPrintable(seenText()));
        QCOMPARE(m_db->fileName(), created);
        QCOMPARE(dbtest::alternative(), created);
        // The new file has its settings table, and the user his language.
        QVERIFY(dbtest::hasSettingsTable(created));
        // The new file got the user's language EN.
        QCOMPARE(dbtest::valueIn(created, "LANGUAGE"), QStringLiteral("EN"));
        // A write after the switch lands in the new file, so the settings are bound to it.
        QVERIFY(GemoProps::instance()->set("WRITTEN", "yes"));
        QCOMPARE(dbtest::valueIn(created, "WRITTEN"), QStringLiteral("yes"));
    }

    void openAsStandardReplacesStandardKeepingLanguage()
    {
        // The "Standard" answer copies this file over the standard database.
        const QString path = makeDatabase(QStringLiteral("backup.ldb"), QStringLiteral("backup"));
        m_answerer.handleNext(dbtest::chooseFile(path));
        m_answerer.answerWithText(QStringLiteral("Standard"));
        QVERIFY(m_frame->openDatabase(m_db.get()));
        // No notice: the standard database is not announced.
        QVERIFY2(!seenText().contains(QStringLiteral("Hinweis")), qPrintable(seenText()));
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        // MARK is the copied file's, so its content now sits in the standard file.
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("backup"));
        // The language of the database in use before, not the defaults.
        QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), QStringLiteral("EN"));
        // Both language values come from the database in use before.
        QCOMPARE(GemoProps::instance()->get("FBS_LANGUAGE", ""), QStringLiteral("gb"));
        // The chosen file itself is untouched.
        QCOMPARE(dbtest::valueIn(path, "MARK"), QStringLiteral("backup"));
    }

    // Choosing the standard file itself as the new standard is refused.
    void openStandardFileAsStandardIsRefused()
    {
        m_answerer.handleNext(dbtest::chooseFile(dbtest::standardFile()));
        m_answerer.answerWithText(QStringLiteral("Standard"));
        // One Ok for the refusal.
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        // The refusal names the standard database itself.
        QVERIFY(m_answerer.lastText().contains(QStringLiteral("Standard Datenbank</b> selbst")));
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), dbtest::standardFile());
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("standard"));
        // The standard file still has its bytes.
        QVERIFY(QFileInfo(dbtest::standardFile()).size() > 0);
    }

    void openAsStandardWithFailedCopyChangesNothing()
    {
        // On an alternative database, with a standard "file" that cannot be
        // replaced (a folder in its place).
        const QString alt = makeDatabase(QStringLiteral("current.ldb"), QStringLiteral("current"));
        // Starts on an alternative, which must stay in use after the failure.
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(ApplicationWindow::switchDatabase(m_db.get(), alt, false));
        // The standard file is kept aside and a folder takes its path.
        QVERIFY(QFile::rename(dbtest::standardFile(),
                              dbtest::standardFile() + QStringLiteral(".saved")));
        QVERIFY(QDir().mkpath(dbtest::standardFile()));
        {
            // A file inside, so the folder is not empty.
            QFile blocker(dbtest::standardFile() + QStringLiteral("/inside"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }

        const QString path = makeDatabase(QStringLiteral("backup2.ldb"), QStringLiteral("backup"));
        m_answerer.handleNext(dbtest::chooseFile(path));
        m_answerer.answerWithText(QStringLiteral("Standard"));
        // One box, the failure, answered with its default button.
        m_answerer.handleNext(dbtest::defaultButton());
        QVERIFY(!m_frame->openDatabase(m_db.get()));
        // The failure says the file was not taken over as the standard database.
        QVERIFY(seenText().contains(QStringLiteral("nicht</b> als Standard Datenbank übernommen")));
        // Why, in the user's language.
        QVERIFY2(seenText().contains(QStringLiteral("<b>Die Datei „%1“ konnte nicht geschrieben werden: an ihrer Stelle "
                                                    "steht ein Ordner.</b>")
                                         .arg(dbtest::standardFile())),
                 qPrintable(seenText()));
        // The alternative stays open, recorded and in use.
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), alt);
        QCOMPARE(dbtest::alternative(), alt);
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("current"));

        // Restores the standard file for the tests that follow.
        QVERIFY(QDir(dbtest::standardFile()).removeRecursively());
        QVERIFY(QFile::rename(dbtest::standardFile() + QStringLiteral(".saved"),
                              dbtest::standardFile()));
    }

    // The "Standard" road with a file from elsewhere of several megabytes:
    // the test open checks it in full, the only check on the road; the
    // copy beside the standard file shows its progress and replaces the
    // standard file only when complete, and the switch trusts the copy the
    // program made. A Cancel before the copy (in the check, at the
    // question), a Cancel during it and a failure during it (the file cut
    // short, a write refused) leave the standard database whole and in
    // use, and nothing else beside it; so does a file changed after its
    // check, which is not copied. A Cancel is told as such, never as an
    // error.
    void standardRoad_data()
    {
        // One row per way, named as in the comment above.
        QTest::addColumn<QString>("way");
        // Seven ways: one success, three cancels and three failures.
        for (const char* way : {"copied", "check cancelled", "question cancelled", "file changed after its check",
                                "copy cancelled", "file cut short while copied", "write refused while copied"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    void standardRoad()
    {
        QFETCH(QString, way);
        // Only the "copied" way switches.
        const bool copied = way == QLatin1String("copied");
        // The copy begins in four ways: "copied", "copy cancelled" and the two "while copied"
        // ways; the check and question cancels and a file changed after its check stop before it.
        const bool copyBegins = copied || way.contains(QLatin1String("copy")) || way.contains(QLatin1String("while"));
        // A file left by an earlier row is removed, so makeDatabase starts fresh.
        QFile::remove(file(QStringLiteral("large.ldb")));
        const QString path = makeDatabase(QStringLiteral("large.ldb"), QStringLiteral("large"));
        // 25000 persons.
        const int persons = 25000;
        {
            GemoDB raw;
            QVERIFY(raw.open(path, false));
            // A recursive count inserts one row per person, each first name a 200-digit
            // zero-padded number: about 25000 × 200 bytes, over the 4 MB checked below.
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO sportler (ID, Vorname) WITH RECURSIVE n(i) AS (SELECT 1 "
                                            "UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                            "SELECT i, printf('%.200d', i) FROM n;")
                                 .arg(persons)));
        }
        // Changed since the program closed it: a file from elsewhere.
        QVERIFY(testsupport::markChangedElsewhere(path));
        // The chosen file's bytes, the standard file's bytes and the folder's file list are kept,
        // to prove afterwards that failures changed nothing.
        const QByteArray chosenBefore = dbtest::fileBytes(path);
        QVERIFY(chosenBefore.size() > 4 * 1024 * 1024);
        const QString standard = dbtest::standardFile();
        const QByteArray standardBefore = dbtest::fileBytes(standard);
        const QStringList folderBefore = QDir(QFileInfo(standard).absolutePath()).entryList(QDir::Files);

        // Records the progress titles, prompts and levels shown.
        testsupport::RecordingPrompt prompt;
        // Counts integrity checks sent to the database; exactly one is expected, so the switch
        // after the copy does not check again.
        int checks = 0;
        m_db->setStatementHook([&checks](const QString& sql) {
            if (sql == QLatin1String("PRAGMA integrity_check(1);"))
                ++checks;
        });
        // Step 1 belongs to the check, the first progress.
        if (way == QLatin1String("check cancelled"))
            prompt.cancelProgressAtStep(1);
        // At the copy's first step, with a megabyte copied.
        dbtest::FileSizeLimit limit;
        // Guards the handler so it acts once, at the copy's first step.
        bool atCopy = false;
        prompt.onProgressStep([&] {
            // The handler fires on each step, but acts only once the second progress, the copy,
            // has begun.
            if (prompt.progressSeen().size() != 2 || atCopy)
                return;
            atCopy = true;
            if (way == QLatin1String("copy cancelled"))
                prompt.cancelProgressAtStep(prompt.progressSteps() + 1);
            else if (way == QLatin1String("file cut short while copied"))
                QVERIFY(QFile::resize(path, chosenBefore.size() / 2));
            else if (way == QLatin1String("write refused while copied"))
                QVERIFY(limit.set(3 * 1024 * 1024));
        });
        // The file dialog gets the large file.
        m_answerer.handleNext(dbtest::chooseFile(path));
        if (way == QLatin1String("file changed after its check")) {
            // Another program writes to it while the question waits.
            m_answerer.handleNext([&path](QWidget* w) {
                QVERIFY(appendByte(path));
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box);
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QLatin1String("Standard"))
                        button->click();
            });
        } else if (way != QLatin1String("check cancelled")) {
            // The question is answered with Cancel or with "Standard".
            m_answerer.answerWithText(way == QLatin1String("question cancelled") ? QStringLiteral("Cancel")
                                                                                 : QStringLiteral("Standard"));
        }
        // The three failing ways each show one box, answered with its default button.
        const bool failed = way.endsWith(QLatin1String("while copied")) || way.startsWith(QLatin1String("file changed"));
        if (failed)
            m_answerer.handleNext(dbtest::defaultButton());
        const bool switched = m_frame->openDatabase(m_db.get());
        // Lifted before the checks below read and write files.
        limit.lift();
        // The hook captures a local counter, so it is removed before that counter goes out of
        // scope.
        m_db->setStatementHook(nullptr);

        // Only the "copied" way ends in a switch.
        QCOMPARE(switched, copied);
        QCOMPARE(m_answerer.pending(), 0);
        // Exactly one integrity check in every way, even when the check itself is cancelled.
        QCOMPARE(checks, 1);
        QStringList progress{QStringLiteral("Datenbank prüfen|Die Datei wird vollständig geprüft, bevor das Programm "
                                            "sie verwendet.")};
        // The copy's progress appears only where the copy begins.
        if (copyBegins)
            progress << QStringLiteral("Standard Datenbank ersetzen|Die gewählte Datei wird als Standard Datenbank "
                                       "übernommen.");
        QCOMPARE(prompt.progressSeen(), progress);
        QVERIFY(prompt.progressInOrder());
        // Only the two cancels with a progress bar tell the user; the question's Cancel tells
        // nothing.
        QStringList told;
        if (way == QLatin1String("check cancelled"))
            told << QStringLiteral("Dufa - Qt|") + path.toHtmlEscaped()
                    + QStringLiteral("<br>Das Öffnen der Datenbank wurde abgebrochen.<br>Die bisherige Datenbank "
                                     "bleibt geöffnet: ")
                    + QDir::toNativeSeparators(standard).toHtmlEscaped();
        if (way == QLatin1String("copy cancelled"))
            told << m_frame->windowTitle()
                    + QStringLiteral("|Das Ersetzen der <b>Standard Datenbank</b> wurde abgebrochen.<br>Die bisherigen "
                                     "Daten bleiben unverändert.");
        // The told texts, or none at all.
        QCOMPARE(prompt.seen(), told);
        // Each message told is at information level, never as an error.
        QCOMPARE(prompt.levels(), told.isEmpty() ? QList<UserPrompt::Level>()
                                                  : QList<UserPrompt::Level>{UserPrompt::Information});
        // A write refused is said with the system's reason, in the user's
        // language.
        if (way == QLatin1String("write refused while copied"))
            QVERIFY2(m_answerer.lastText().contains(QStringLiteral("konnte nicht geschrieben werden: sie wäre größer, "
                                                                   "als das System einer Datei erlaubt (eine Grenze "
                                                                   "der Dateigröße).")),
                     qPrintable(m_answerer.lastText()));
        // Each failure says that the file was not taken over.
        if (failed)
            QVERIFY2(m_answerer.lastText().contains(QStringLiteral("nicht</b> als Standard Datenbank übernommen")),
                     qPrintable(m_answerer.lastText()));
        else
            QVERIFY2(!seenText().contains(QStringLiteral("nicht</b>")), qPrintable(seenText()));
        // In every way the standard database is open and in use afterwards.
        QVERIFY(m_db->isOpen());
        QCOMPARE(m_db->fileName(), standard);
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        // Nothing new is left beside the standard file, not even a partial copy.
        QCOMPARE(QDir(QFileInfo(standard).absolutePath()).entryList(QDir::Files), folderBefore);
        // The "file ..." ways change the chosen file themselves; all other ways leave it byte for
        // byte.
        if (!way.startsWith(QLatin1String("file")))
            QVERIFY(dbtest::fileBytes(path) == chosenBefore);
        // On success, the large file's marker and 25000 persons are in use, with the user's
        // language EN.
        if (copied) {
            QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("large"));
            QCOMPARE(m_db->count("sportler"), persons);
            QCOMPARE(GemoProps::instance()->get("LANGUAGE", ""), QStringLiteral("EN"));
        } else {
            // On failure or cancel, the standard file is byte for byte as before, and still
            // writable.
            QVERIFY(dbtest::fileBytes(standard) == standardBefore);
            QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("standard"));
            QVERIFY(GemoProps::instance()->set("AFTER", "written"));
        }
    }

    // --- save as ------------------------------------------------------------

    void saveAs()
    {
        // The frame copies the file named in its database-file field; a
        // window of the program fills it, here the test does.
        struct Frame : ApplicationWindow
        {
            // The subclass exists only to set the protected database-file field.
            Frame() : ApplicationWindow(QStringLiteral("Tesk"), QStringLiteral("1.2.4.3"), "TeskHelp.html", false) {}
            // Fills the database-file field that saveAs copies.
            void setFile(const QString& f) { m_databaseFile = f; }
        } frame;
        // With an empty field, saveAs fails before any dialog.
        QVERIFY(!frame.saveAs());  // no database file: nothing to copy

        // The field names the standard file.
        frame.setFile(m_db->fileName());
        // Builds a handler for the next dialog: an empty path cancels the file dialog, any other
        // path is typed in and accepted; other dialogs are rejected.
        auto exportTo = [](const QString& path) {
            return [path](QWidget* w) {
                auto* dialog = qobject_cast<DateiDialog*>(w);
                // A different dialog is closed, so no answer is used up on it.
                if (!dialog) {
                    if (auto* other = qobject_cast<QDialog*>(w))
                        other->reject();
                    return;
                }
                // An empty path cancels the file dialog.
                if (path.isEmpty()) {
                    dialog->reject();
                    return;
                }
                // The path is typed into the dialog's file field.
                dialog->fileField()->setText(path);
                // Queued: the dialog's own replace question must not run
                // inside this handler, where no answer can reach it.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            };
        };

        // Cancelled: not a success.
        m_answerer.handleNext(exportTo(QString()));
        // Cancelled, it returns false.
        QVERIFY(!frame.saveAs());

        // A fresh target, so no replace question is asked.
        const QString copy = file(QStringLiteral("copy.ldb"));
        QFile::remove(copy);
        m_answerer.handleNext(exportTo(copy));
        // The copy holds the standard database's MARK.
        QVERIFY(frame.saveAs());
        QCOMPARE(dbtest::valueIn(copy, "MARK"), QStringLiteral("standard"));

        // Onto an existing file: replaced after the dialog's question.
        GemoProps::instance()->set("MARK", "second");
        // The same target again, now with a question: Yes replaces it.
        m_answerer.handleNext(exportTo(copy));
        m_answerer.answer(QMessageBox::Yes);
        QVERIFY(frame.saveAs());
        // The copy holds the new marker.
        QCOMPARE(dbtest::valueIn(copy, "MARK"), QStringLiteral("second"));

        // Onto the open database itself: refused, the data stay.
        m_answerer.handleNext(exportTo(dbtest::standardFile()));
        m_answerer.answer(QMessageBox::Yes);
        m_answerer.handleNext(dbtest::defaultButton());
        // Fails with a message.
        QVERIFY(!frame.saveAs());
        QVERIFY(seenText().contains(QStringLiteral("Die Sicherung ist fehlgeschlagen!")));
        // The data stay.
        QCOMPARE(GemoProps::instance()->get("MARK", ""), QStringLiteral("second"));
        // The standard file stays usable: a new write reaches it.
        QVERIFY(GemoProps::instance()->set("AFTER", "written"));
        QCOMPARE(dbtest::valueIn(dbtest::standardFile(), "AFTER"), QStringLiteral("written"));

        // A target that cannot be written: why is shown, in the user's
        // language.
        m_answerer.clearSeen();
        // A target whose folder does not exist.
        m_answerer.handleNext(exportTo(m_folder + QStringLiteral("/no/such/folder/x.ldb")));
        // One failure box, answered by default.
        m_answerer.handleNext(dbtest::defaultButton());
        // The backup fails, with the reason shown.
        QVERIFY(!frame.saveAs());
        // The message names the file and the missing folder, in German.
        QVERIFY2(seenText().contains(QStringLiteral("Die Sicherung ist fehlgeschlagen!<br><br><b>Die Datei „%1/no/such/"
                                                    "folder/x.ldb“ konnte nicht geschrieben werden: der Ordner „%1/no/"
                                                    "such/folder“ existiert nicht.</b>")
                                         .arg(m_folder)),
                 qPrintable(seenText()));
    }
};

// Runs the DbSwitchTest slots through the shared test runner.
int main(int argc, char** argv)
{
    // Returns the runner's result as the exit status.
    return testsupport::runTest<DbSwitchTest>(argc, argv);
}

#include "test_dbswitch.moc"
