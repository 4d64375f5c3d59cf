// Why a file could not be written, said in the user's language: each row
// a real failed write, told by its place or by the system's reason, never
// in the toolkit's English words.

#include "filesizelimit.h"
#include "testmain.h"

#include "db/writefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_writefailure {

enum class Place { MissingFolder, MissingFolderBelow, FileAsFolder, FileAsFolderAbove, FolderAsFile, LockedFolder,
                   LockedFile };

// A file or folder nobody may change: read-only by its mode and, where the
// test runs as the superuser (whom the mode does not stop), marked
// unchangeable by the file system until the lock ends.
class Lock
{
public:
    explicit Lock(const QString& path)
        : m_path(QFile::encodeName(path))
    {
        if (::chmod(m_path.constData(), QFileInfo(path).isDir() ? 0555 : 0444) != 0)
            return;
        if (::geteuid() != 0) {
            m_held = true;
            return;
        }
        m_held = setUnchangeable(true);
        m_unchangeable = m_held;
    }
    ~Lock()
    {
        if (m_unchangeable)
            setUnchangeable(false);
        ::chmod(m_path.constData(), 0755);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool held() const { return m_held; }

private:
    bool setUnchangeable(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_held = false;
    bool m_unchangeable = false;
};

} // namespace test_writefailure

Q_DECLARE_METATYPE(test_writefailure::Place)

using test_writefailure::Place;

class TestWriteFailure : public QObject
{
    Q_OBJECT

private:
    // A fresh folder of the running row.
    QString rowFolder() const
    {
        const QString folder = QDir(testsupport::homePath())
                                   .filePath(QStringLiteral("row-%1").arg(QString::fromLatin1(QTest::currentDataTag())
                                                                              .replace(QLatin1Char(' '), QLatin1Char('-'))));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder;
    }

    static bool writeText(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

private slots:
    // The place of the file says why: its folder missing, a file where a
    // folder is expected, a folder where the file is to be, a folder or an
    // older file that may not be changed. The file is written as the
    // program writes, through a save file; the sentence names the file and
    // what stands in its way.
    void placeSaysWhy_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << Place::MissingFolder << "fehlt/meldung.xml"
                                        << "der Ordner „%2/fehlt“ existiert nicht.";
        QTest::newRow("missing folder below a missing one")
            << Place::MissingFolderBelow << "fehlt/auch/meldung.xml" << "der Ordner „%2/fehlt/auch“ existiert nicht.";
        QTest::newRow("a file in the place of its folder")
            << Place::FileAsFolder << "datei/meldung.xml" << "„%2/datei“ ist kein Ordner, sondern eine Datei.";
        QTest::newRow("a file in the place of a folder above")
            << Place::FileAsFolderAbove << "datei/unten/meldung.xml"
            << "„%2/datei“ ist kein Ordner, sondern eine Datei.";
        QTest::newRow("a folder in the place of the file")
            << Place::FolderAsFile << "meldung.xml" << "an ihrer Stelle steht ein Ordner.";
        QTest::newRow("folder not writable")
            << Place::LockedFolder << "gesperrt/meldung.xml"
            << "in den Ordner „%2/gesperrt“ darf das Programm nicht schreiben.";
        QTest::newRow("older file write-protected")
            << Place::LockedFile << "meldung.xml" << "die vorhandene Datei dieses Namens ist schreibgeschützt.";
    }

    void placeSaysWhy()
    {
        QFETCH(Place, place);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const QString folder = rowFolder();
        const QDir dir(folder);
        const QString path = dir.filePath(file);
        std::unique_ptr<test_writefailure::Lock> lock;
        switch (place) {
        case Place::MissingFolder:
        case Place::MissingFolderBelow:
            break;
        case Place::FileAsFolder:
        case Place::FileAsFolderAbove:
            QVERIFY(writeText(dir.filePath(QStringLiteral("datei")), "kein Ordner"));
            break;
        case Place::FolderAsFile:
            QVERIFY(dir.mkpath(file));
            break;
        case Place::LockedFolder:
            QVERIFY(dir.mkpath(QStringLiteral("gesperrt")));
            lock = std::make_unique<test_writefailure::Lock>(dir.filePath(QStringLiteral("gesperrt")));
            break;
        case Place::LockedFile:
            QVERIFY(writeText(path, "ältere Meldung"));
            lock = std::make_unique<test_writefailure::Lock>(path);
            break;
        }
        if (lock && !lock->held())
            QSKIP("nothing can be locked against the superuser on this file system");

        QSaveFile out(path);
        errno = 0;
        const bool written = out.open(QIODevice::WriteOnly) && out.write("<neu/>") == 6 && out.commit();
        const int errorNumber = errno;
        QVERIFY2(!written, "the write was expected to fail");
        const QString told = WriteFailure::text(out, errorNumber);
        QCOMPARE(told, QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: ").arg(path)
                           + reason.replace(QLatin1String("%2"), folder));
        // The same said without the system's number, as where the caller
        // has none.
        QCOMPARE(WriteFailure::text(path), told);
    }

    // What the failure itself tells comes before the place: a full disk,
    // a limit of the file size.
    void failureSaysWhy()
    {
        // A device that takes nothing: the toolkit's shortage of resources.
        QFile full(QStringLiteral("/dev/full"));
        if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            QVERIFY(full.write(QByteArray(4096, 'x')) < 0);
            QCOMPARE(WriteFailure::text(full),
                     QStringLiteral("Die Datei „/dev/full“ konnte nicht geschrieben werden: auf dem Datenträger ist kein "
                                    "Platz mehr frei."));
        }
        // A limit on the size of a file takes part of a block and refuses
        // the rest, the toolkit none the wiser: the system's reason tells.
        const QString path = QDir(rowFolder()).filePath(QStringLiteral("gross.xml"));
        QSaveFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        int errorNumber = 0;
        {
            testsupport::FileSizeLimit limit;
            QVERIFY(limit.set(1000));
            errno = 0;
            QVERIFY(out.write(QByteArray(4096, 'x')) != 4096);
            errorNumber = errno;
        }
        out.cancelWriting();
        QCOMPARE(errorNumber, EFBIG);
        QCOMPARE(WriteFailure::text(out, errorNumber),
                 QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: sie wäre größer, als das System einer "
                                "Datei erlaubt (eine Grenze der Dateigröße).")
                     .arg(path));
    }

    // An open refused for too many open files is no full disk, though the
    // toolkit says it as a shortage of resources, as it says a full disk
    // while writing; the caller has no reason of the system's to give.
    void tooManyOpenFilesIsNoFullDisk()
    {
        const QString path = QDir(rowFolder()).filePath(QStringLiteral("meldung.xml"));
        QFile file(path);
        rlimit before {};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &before) == 0);
        {
            rlimit none = before;
            none.rlim_cur = 0;
            QVERIFY(::setrlimit(RLIMIT_NOFILE, &none) == 0);
            const bool opened = file.open(QIODevice::WriteOnly);
            ::setrlimit(RLIMIT_NOFILE, &before);
            QVERIFY(!opened);
        }
        QCOMPARE(file.error(), QFileDevice::ResourceError);
        QCOMPARE(WriteFailure::text(file),
                 QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden (Fehlernummer %2 des Systems).")
                     .arg(path)
                     .arg(EMFILE));
    }

    // The system's reasons the place cannot show (the folder is there and
    // open to the program), each in a sentence of its own; any other by
    // its number.
    void systemReasons_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QString>("reason");
        const int write = int(QFileDevice::WriteError);
        QTest::newRow("read-only disk") << write << EROFS << ": der Datenträger ist schreibgeschützt.";
        QTest::newRow("fault of the disk") << write << EIO << ": der Datenträger meldet einen Fehler beim Schreiben.";
        QTest::newRow("quota") << write << EDQUOT << ": auf dem Datenträger ist kein Platz mehr frei.";
        QTest::newRow("name too long") << int(QFileDevice::OpenError) << ENAMETOOLONG << ": ihr Name ist zu lang.";
        QTest::newRow("no right") << int(QFileDevice::OpenError) << EACCES
                                  << ": das Programm darf sie dort nicht schreiben.";
        // Too many open files is no full disk, though the toolkit says both
        // as a shortage of resources.
        QTest::newRow("too many open files")
            << int(QFileDevice::ResourceError) << EMFILE
            << QStringLiteral(" (Fehlernummer %1 des Systems).").arg(EMFILE);
        QTest::newRow("nothing known") << int(QFileDevice::UnspecifiedError) << 0 << ".";
    }

    void systemReasons()
    {
        QFETCH(int, error);
        QFETCH(int, errorNumber);
        QFETCH(QString, reason);
        const QString path = QDir(rowFolder()).filePath(QStringLiteral("meldung.xml"));
        QCOMPARE(WriteFailure::text(path, QFileDevice::FileError(error), errorNumber),
                 QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden").arg(path) + reason);
    }

    // A save's failure is told as it was at its moment, not as the closed
    // file and the discarded temporary file show it later: the buffer is
    // written out while the file is open, with the system's reason right
    // after it. Here a limit on the file's size, which the toolkit says as
    // a plain failure to write (and a write cut short beyond the buffer not
    // at all). Nothing is left of a failed save.
    void saveTellsItsFailureAtItsMoment_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("whole");
        QTest::newRow("buffered rest, at the save") << 4000 << false;
        QTest::newRow("the whole file at once") << 4000 << true;
        QTest::newRow("the whole file at once, beyond a buffer") << 64 * 1024 << true;
    }

    void saveTellsItsFailureAtItsMoment()
    {
        QFETCH(int, bytes);
        QFETCH(bool, whole);
        const QString folder = rowFolder();
        const QString path = QDir(folder).filePath(QStringLiteral("liste.csv"));
        const QByteArray data(bytes, 'x');
        QString told;
        {
            testsupport::FileSizeLimit limit;
            QVERIFY(limit.set(1000));
            if (whole) {
                told = WriteFailure::save(path, data);
            } else {
                QSaveFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(data);
                told = WriteFailure::commit(out);
            }
        }
        QCOMPARE(told, QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: sie wäre größer, als das System "
                                      "einer Datei erlaubt (eine Grenze der Dateigröße).")
                           .arg(path));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Where nothing stands in the way, the file is saved whole.
        QCOMPARE(WriteFailure::save(path, data), QString());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), data);
    }

    // An older file that a failed or cancelled save keeps stands only
    // where a regular file does, also behind a link: a folder, a device or
    // a dangling link of the name is none, and nothing is said of one.
    void olderFileOnlyWhereOneStands_data()
    {
        QTest::addColumn<QString>("standing");
        QTest::addColumn<bool>("older");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a regular file") << "file" << true;
        QTest::newRow("a link to a regular file") << "link to file" << true;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a link to a folder") << "link to folder" << false;
        QTest::newRow("a dangling link") << "dangling link" << false;
        QTest::newRow("a device") << "device" << false;
    }

    void olderFileOnlyWhereOneStands()
    {
        QFETCH(QString, standing);
        QFETCH(bool, older);
        const QDir dir(rowFolder());
        QString path = dir.filePath(QStringLiteral("meldung.xml"));
        const QByteArray linkName = QFile::encodeName(path);
        if (standing == QLatin1String("file")) {
            QVERIFY(writeText(path, "ältere Meldung"));
        } else if (standing == QLatin1String("link to file")) {
            QVERIFY(writeText(dir.filePath(QStringLiteral("ziel.xml")), "ältere Meldung"));
            QVERIFY(::symlink("ziel.xml", linkName.constData()) == 0);
        } else if (standing == QLatin1String("folder")) {
            QVERIFY(dir.mkpath(QStringLiteral("meldung.xml")));
        } else if (standing == QLatin1String("link to folder")) {
            QVERIFY(dir.mkpath(QStringLiteral("ordner")));
            QVERIFY(::symlink("ordner", linkName.constData()) == 0);
        } else if (standing == QLatin1String("dangling link")) {
            QVERIFY(::symlink("fehlt.xml", linkName.constData()) == 0);
        } else if (standing == QLatin1String("device")) {
            path = QStringLiteral("/dev/null");
        }
        const QString name = QFileInfo(path).fileName();
        QCOMPARE(WriteFailure::olderFileAt(path), older);
        QCOMPARE(WriteFailure::notMade(path),
                 older ? QStringLiteral("Die Datei „%1“ wurde nicht geschrieben, die ältere Datei dieses Namens bleibt, "
                                        "wie sie war.")
                             .arg(name)
                       : QStringLiteral("Die Datei „%1“ wurde nicht angelegt.").arg(name));
        QCOMPARE(WriteFailure::olderKept(path),
                 older ? QStringLiteral("Sie wurde nicht gespeichert, eine ältere Datei dieses Namens bleibt, wie sie "
                                        "war.")
                       : QString());
    }

    // The notice's title is the program's name, not a class's.
    void titleIsTheProgramsName()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QCOMPARE(WriteFailure::title(), QStringLiteral("Tesk"));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestWriteFailure>(argc, argv); }

#include "test_writefailure.moc"
