// The import and export file dialog: its checks on closing, the browser,
// the user data folder and the file-name correction.

#include "testmain.h"

#include "widgets/dateidialog.h"
#include "widgets/gemobasetext.h"
#include "dialoganswerer.h"
#include "widgets/gemodbselector.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextCodec>
#include <QUrl>
#include <unistd.h>

namespace {

// Each list ends with an entry whose name is null, and that entry is not offered: the dialog built
// from this list shows three formats. Tests pick a format by its number, not by its position.
const DateiDialog::Format entryFormats[] = {
    {"Adressdatei (CSV)", 14}, {"Tesk Meldung (XML)", 15}, {"Ergebnisdienst", 16}, {nullptr, 0}};
// With only one entry, this list shows the fallback: a preselected number the list lacks, such as
// 7, leaves this first entry selected.
const DateiDialog::Format databaseFormat[] = {{"Datenbank", 10}, {nullptr, 0}};

// The trailing slash matters because DateiDialog::defaultFolder() is compared against this string
// exactly, and tests build file paths by appending a bare name, e.g. userFolder() + "x.csv".
QString userFolder()
{
    return testsupport::homePath() + QStringLiteral("/Zododore/");
}

// Missing parent folders are created first, so tests can write into nested folders such as
// /imports or /locked. A failed open records the failure and returns from this helper only, so the
// calling test keeps running.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// An unopenable file gives an empty array, so a content comparison fails instead of reading
// garbage.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Checks the effective user id, because a process with id 0 passes file permission checks. The
// tests that rely on unreadable or unreplaceable files skip in that case.
bool runningAsRoot()
{
    return geteuid() == 0;
}

} // namespace

// Each private slot is a test. Qt runs cleanup() after every one, so no test sees another's codec
// or files in the user folder.
class DateiDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // correctFileName sets the locale codec and several tests create files under the user folder.
    // Resetting both keeps defaultFolderIsCreatedOnFirstUse starting from a folder that does not
    // exist.
    void cleanup()
    {
        QTextCodec::setCodecForLocale(nullptr);
        QDir(userFolder()).removeRecursively();
    }

    // The first call must create the folder and return its path. The second call, with the folder
    // already there, must return the same string.
    void defaultFolderIsCreatedOnFirstUse()
    {
        QVERIFY(!QFileInfo::exists(userFolder()));
        QCOMPARE(DateiDialog::defaultFolder(), userFolder());
        QVERIFY(QFileInfo(userFolder()).isDir());
        QCOMPARE(DateiDialog::defaultFolder(), userFolder());
    }

    // The locale codec decides whether a letter is kept or spelled out. Under ISO-8859-1, "
    // Müller   Team " keeps ü, drops the outer spaces and turns the run of three spaces into a
    // single underscore. Under ISO-8859-7, which lacks ü, the same name gives "Mueller_Team".
    void correctFileName_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("umlaut kept where the code page has it")
            << "ISO-8859-1" << QStringLiteral("  Müller   Team ") << QStringLiteral("Müller_Team");
        QTest::newRow("umlaut spelled out where it lacks")
            << "ISO-8859-7" << QStringLiteral("  Müller   Team ") << QStringLiteral("Mueller_Team");
        QTest::newRow("all German letters spelled out")
            << "ISO-8859-7" << QStringLiteral("ÄÖÜäöüß") << QStringLiteral("AeOeUeaeoeuess");
        QTest::newRow("other accents dropped")
            << "ISO-8859-7" << QStringLiteral("Crème brûlée") << QStringLiteral("Creme_brulee");
        QTest::newRow("double slash") << "UTF-8" << "a//b" << "a_b";
        QTest::newRow("colon, asterisk, question mark") << "UTF-8" << "Club: A*B?" << "Club_A_B";
        QTest::newRow("quotes and brackets")
            << "UTF-8" << "a\"b<c>d|e'f" << "a_b_c_d_e_f";
        // These characters are removed rather than replaced by an underscore: "x`y´z~" shrinks to
        // "xyz".
        QTest::newRow("backtick, acute accent, tilde") << "UTF-8" << "x`y´z~" << "xyz";
        QTest::newRow("leading ./") << "UTF-8" << "./report.csv" << "report.csv";
        // The length 5 is given explicitly so the NUL stays inside the string; the corrected name
        // drops it.
        QTest::newRow("NUL") << "UTF-8" << QString::fromLatin1("na\0me", 5) << "name";
        QTest::newRow("single dots stay") << "UTF-8" << "report.v2.csv" << "report.v2.csv";
        // Nothing leaves the folder the name is put into.
        QTest::newRow("parent folders") << "UTF-8" << "../../etc/passwd" << "_etc_passwd";
        // A whole run of dots and backslashes collapses into one underscore, so
        // "..\\..\\secret.ldb" keeps only its last piece behind a single "_".
        QTest::newRow("backslashes") << "UTF-8" << "..\\..\\secret.ldb" << "_secret.ldb";
        QTest::newRow("backslash inside") << "UTF-8" << "a\\b" << "a_b";
        // A name made only of dots still yields a usable single underscore rather than an empty
        // name.
        QTest::newRow("only ..") << "UTF-8" << ".." << "_";
        QTest::newRow("only .") << "UTF-8" << "." << "_";
        // Two dots in a row inside a name become one underscore, while the single dots of
        // "report.v2.csv" above stay.
        QTest::newRow("dots in a name") << "UTF-8" << "Club..A" << "Club_A";
        QTest::newRow("absolute path") << "UTF-8" << "/tmp/x.txt" << "_tmp_x.txt";
        QTest::newRow("unchanged") << "UTF-8" << "Liga_2024.xml" << "Liga_2024.xml";
    }

    // The false argument asks for the corrected name without showing any question.
    void correctFileName()
    {
        QFETCH(QString, codec);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Code pages are optional in a Qt build, so a missing one skips the row instead of failing
        // it.
        QTextCodec* local = QTextCodec::codecForName(codec.toLatin1());
        if (!local)
            QSKIP("code page not available");
        QTextCodec::setCodecForLocale(local);
        QCOMPARE(DateiDialog::correctFileName(name, false), expected);
    }

    // DialogAnswerer intercepts message boxes. Each text is recorded as title and body joined by
    // "|", and each queued answer is used by the next box shown.
    void correctFileNameAsks()
    {
        testsupport::DialogAnswerer answerer;
        // An unchanged name needs no question.
        QCOMPARE(DateiDialog::correctFileName(QStringLiteral("Liga.xml"), true),
                 QStringLiteral("Liga.xml"));
        QVERIFY(answerer.seen().isEmpty());

        // With questions enabled, a changed name shows one box. Yes takes the corrected name,
        // while Abort gives an empty string, and that second box uses up the queued answer.
        answerer.answer(QMessageBox::Yes);
        QCOMPARE(DateiDialog::correctFileName(QStringLiteral("a/b"), true), QStringLiteral("a_b"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.lastText(),
                 QStringLiteral("Dateiname|Der Dateiname wurde korrigiert: <br>a/b --> "
                                "<br><b>a_b</b><br><br>Wollen Sie diesen Namen verwenden?"));

        answerer.answer(QMessageBox::Abort);
        QCOMPARE(DateiDialog::correctFileName(QStringLiteral("a/b"), true), QString());
        QCOMPARE(answerer.pending(), 0);
    }

    // The bool passed by pointer is bound to the dialog's radio button in both directions:
    // unchecking the button writes false into it, and setInteractive(true) writes true back.
    void layoutAndFormats()
    {
        bool interactive = true;
        DateiDialog dialog(nullptr, true, entryFormats, 15, &interactive);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dufa2008-Qt Import Dialog"));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.formatSelector()->entryList().size(), 3);
        QCOMPARE(dialog.fileType(false), 15);
        QCOMPARE(dialog.fileSuffix(), QByteArray("xml"));

        auto* radio = dialog.findChild<QRadioButton*>();
        QVERIFY(radio);
        QVERIFY(radio->isChecked());
        radio->setChecked(false);
        QCOMPARE(interactive, false);
        dialog.setInteractive(true);
        QCOMPARE(interactive, true);

        DateiDialog exportDialog(nullptr, false, databaseFormat, 7, nullptr);
        QCOMPARE(exportDialog.windowTitle(), QStringLiteral("Dufa2008-Qt Export Dialog"));
        QVERIFY(!exportDialog.findChild<QRadioButton*>());
        // A preselection the list lacks leaves the first entry.
        QCOMPARE(exportDialog.fileType(false), 10);

        // A null format list makes the dialog use its own built-in list, which has more than one
        // entry and contains number 14.
        DateiDialog builtIn(nullptr, true, nullptr, 14, nullptr);
        QVERIFY(builtIn.formatSelector()->entryList().size() > 1);
        QCOMPARE(builtIn.fileType(false), 14);
    }

    // Setting a file name on an import dialog selects the matching format from the list. A kind
    // the list lacks, or an export dialog, leaves the selection unchanged.
    void setFileNameSelectsDetectedFormat()
    {
        const QString xml = testsupport::homePath() + QStringLiteral("/entries.xml");
        writeFile(xml, "<?xml version=\"1.0\"?><cycleball_notification/>");
        DateiDialog dialog(nullptr, true, entryFormats, 14, nullptr);
        dialog.setFileName(xml);
        QCOMPARE(dialog.fileField()->text(), xml);
        QCOMPARE(dialog.fileType(false), 15);

        // A kind the list lacks leaves the choice as it was.
        dialog.setFileName(QStringLiteral("x.pdf"));
        QCOMPARE(dialog.fileType(false), 15);

        DateiDialog exportDialog(nullptr, false, entryFormats, 14, nullptr);
        exportDialog.setFileName(xml);
        QCOMPARE(exportDialog.fileType(false), 14);
    }

    // "existing" is a path below the home folder that is created before the dialog closes, and an
    // empty "message" means acceptance with no box. For example, format 14 with "x" finds
    // Zododore/x.csv, so the field ends with userFolder() + "x.csv".
    void importChecks_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("message");
        const QString home = testsupport::homePath();
        QTest::newRow("bare name found with suffix in the user folder")
            << 14 << "x" << "Zododore/x.csv" << true << userFolder() + "x.csv" << "";
        QTest::newRow("bare name found as typed in the user folder")
            << 14 << "plain" << "Zododore/plain" << true << userFolder() + "plain" << "";
        QTest::newRow("existing name taken as typed")
            << 14 << home + "/data" << "data" << true << home + "/data" << "";
        QTest::newRow("relative name in the program folder")
            << 15 << "list.dat" << "list.dat" << true << "list.dat" << "";
        QTest::newRow("suffix added to a full path")
            << 15 << home + "/meldung" << "meldung.xml" << true << home + "/meldung.xml" << "";
        QTest::newRow("empty field") << 14 << "" << "" << false << "" << "keine Datei ausgewählt";
        QTest::newRow("missing file")
            << 14 << "nothing" << "" << false << "nothing" << "die angegebene Datei existiert nicht";
        QTest::newRow("unreadable file")
            << 14 << home + "/secret.csv" << "secret.csv" << false << home + "/secret.csv"
            << "die Datei ist nicht lesebar";
    }

    // One Ok is queued before closing. If the dialog accepts without a box, that answer stays
    // pending (1). If it refuses, the answer is used, and the recorded text has an empty title
    // before the "|".
    void importChecks()
    {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, existing);
        QFETCH(bool, accepted);
        QFETCH(QString, final);
        QFETCH(QString, message);
        if (message.contains(QLatin1String("lesebar")) && runningAsRoot())
            QSKIP("root reads every file");

        QString existingPath;
        if (!existing.isEmpty()) {
            existingPath = testsupport::homePath() + QLatin1Char('/') + existing;
            writeFile(existingPath, "Name;Vorname\n");
            // Only the unreadable-file row gets here. Its file is made write-only for the owner,
            // so opening it for reading fails.
            if (!message.isEmpty())
                QFile::setPermissions(existingPath, QFileDevice::WriteOwner);
        }

        DateiDialog dialog(nullptr, true, entryFormats, format, nullptr);
        dialog.setFileName(typed);
        testsupport::DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        dialog.done(QDialog::Accepted);

        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.fileField()->text(), final);
        QCOMPARE(dialog.getFilename(), accepted ? final : QString());
        if (message.isEmpty()) {
            QCOMPARE(answerer.pending(), 1);
            QVERIFY(answerer.seen().isEmpty());
        } else {
            QCOMPARE(answerer.pending(), 0);
            QCOMPARE(answerer.seen(), QStringList{QLatin1Char('|') + message});
        }
        if (!existingPath.isEmpty())
            QFile::remove(existingPath);
    }

    // After a rejected dialog, fileType(true) gives 0, while fileType(false) still reports the
    // format that was selected.
    void cancelGivesNothing()
    {
        DateiDialog dialog(nullptr, true, entryFormats, 15, nullptr);
        dialog.setFileName(QStringLiteral("whatever"));
        dialog.done(QDialog::Rejected);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.getFilename(), QString());
        QCOMPARE(dialog.fileType(true), 0);
        QCOMPARE(dialog.fileType(false), 15);
    }

    // Export names get the suffix ldb unless they already end in it in any case. Another suffix is
    // extended, so "copy.bak" becomes "copy.bak.ldb", and a bare name goes into the user folder.
    void exportNewName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("final");
        QTest::newRow("suffix added, user folder")
            << "copy" << userFolder() + "copy.ldb";
        QTest::newRow("suffix kept") << "copy.LDB" << userFolder() + "copy.LDB";
        QTest::newRow("other suffix extended")
            << "copy.bak" << userFolder() + "copy.bak.ldb";
        QTest::newRow("full path")
            << testsupport::homePath() + "/out/db" << testsupport::homePath() + "/out/db.ldb";
    }

    // A new export target asks nothing, and the dialog only reports the name: no file is created.
    void exportNewName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, final);
        DateiDialog dialog(nullptr, false, databaseFormat, 10, nullptr);
        dialog.setFileName(typed);
        testsupport::DialogAnswerer answerer;
        answerer.answer(QMessageBox::Ok);
        dialog.done(QDialog::Accepted);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getFilename(), final);
        QCOMPARE(dialog.fileType(true), 10);
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(!QFileInfo::exists(final));
    }

    void exportExistingFileIsKept_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("replace") << int(QMessageBox::Yes) << true;
        QTest::newRow("abort") << int(QMessageBox::Abort) << false;
    }

    // Typing "Tesk" resolves to the existing Tesk.ldb in the user folder, which shows the replace
    // question titled with the dialog's title. Yes accepts with the old path, and Abort rejects.
    void exportExistingFileIsKept()
    {
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        const QString old = userFolder() + QStringLiteral("Tesk.ldb");
        writeFile(old, "old database");

        DateiDialog dialog(nullptr, false, databaseFormat, 10, nullptr);
        dialog.setFileName(QStringLiteral("Tesk"));
        testsupport::DialogAnswerer answerer;
        answerer.answer(QMessageBox::StandardButton(answer));
        dialog.done(QDialog::Accepted);

        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen(),
                 QStringList{dialog.windowTitle() + QLatin1Char('|')
                             + GemoBaseText::text(GemoBaseText::ReplaceFileQuestion).arg(old)});
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.getFilename(), accepted ? old : QString());
        // The old file stays until the export has written its replacement.
        QCOMPARE(readFile(old), QByteArray("old database"));
    }

    // The folder is left readable and searchable but not writable, so the file cannot be replaced.
    // The first queued answer says Yes to the replace question and the second closes the refusal
    // box.
    void exportRefusesFileThatCannotBeReplaced()
    {
        if (runningAsRoot())
            QSKIP("root may replace every file");
        const QString folder = testsupport::homePath() + QStringLiteral("/locked");
        const QString old = folder + QStringLiteral("/Tesk.ldb");
        writeFile(old, "old database");
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        DateiDialog dialog(nullptr, false, databaseFormat, 10, nullptr);
        dialog.setFileName(old);
        testsupport::DialogAnswerer answerer;
        answerer.answer(QMessageBox::Yes);
        answerer.answer(QMessageBox::Ok);
        dialog.done(QDialog::Accepted);

        QCOMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastText().contains(QStringLiteral("kann nicht überschrieben werden")));
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(readFile(old), QByteArray("old database"));
        // Write permission is given back so the folder and its file can be written and removed
        // again.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    }

    // handleNext receives the next dialog that opens. Any dialog other than the file chooser is
    // rejected, and the chooser's sidebar, caption and filters are captured before the file is
    // picked.
    void browseOffersFoldersAndTakesTheFile()
    {
        const QString start = testsupport::homePath() + QStringLiteral("/imports");
        const QString chosen = start + QStringLiteral("/meldung.xml");
        writeFile(chosen, "<?xml version=\"1.0\"?><cycleball_notification/>");

        DateiDialog dialog(nullptr, true, entryFormats, 14, nullptr);
        dialog.setPath(start);
        // setPath stores the folder with a trailing slash.
        QCOMPARE(dialog.path(), start + QLatin1Char('/'));
        dialog.setFileName(testsupport::homePath() + QStringLiteral("/old/old.csv"));

        QList<QUrl> places;
        QString caption;
        QStringList filters;
        testsupport::DialogAnswerer answerer;
        answerer.handleNext([&](QWidget* w) {
            auto* chooser = qobject_cast<QFileDialog*>(w);
            if (!chooser) {
                if (auto* other = qobject_cast<QDialog*>(w))
                    other->reject();
                return;
            }
            places = chooser->sidebarUrls();
            caption = chooser->windowTitle();
            filters = chooser->nameFilters();
            testsupport::DialogAnswerer::chooseFile(chooser, chosen);
        });
        dialog.BrowseFile();

        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(caption, QStringLiteral("Auswahl der Importdatei"));
        QCOMPARE(filters, QStringList({QStringLiteral("CVS-Export (*.csv *.CSV)"),
                                       QStringLiteral("Alle Dateien (*)")}));
        // The sidebar is expected in this order: the folder of the current file name, the set
        // path, the user folder, the download folder and the bare "file:" place. Folders are
        // compared in cleaned form, so the user folder's trailing slash does not count.
        QStringList folders;
        for (const QUrl& place : places)
            folders << (place == QUrl(QStringLiteral("file:")) ? QStringLiteral("file:")
                                                               : QDir::cleanPath(place.toLocalFile()));
        QCOMPARE(folders,
                 QStringList({testsupport::homePath() + QStringLiteral("/old"), start,
                              QDir::cleanPath(userFolder()),
                              QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                              QStringLiteral("file:")}));
        QCOMPARE(dialog.fileField()->text(), chosen);
        // The browsed file's format is selected.
        QCOMPARE(dialog.fileType(false), 15);
    }
};

// The test class is handed to testsupport::runTest together with the command-line arguments.
int main(int argc, char** argv)
{
    return testsupport::runTest<DateiDialogTest>(argc, argv);
}

#include "test_dateidialog.moc"
