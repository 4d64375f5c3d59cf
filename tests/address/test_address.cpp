/*
 * Checks the address code: UciId's handling of blanks and its validity, UCIValidator's states and
 * red text, how registrationFileType knows a file by its suffix and content, and each type
 * number's suffix and name. It also checks file copies, which must replace a target only when they
 * are whole. copyFileReplacing is run against a missing source, a folder as source and a missing
 * target folder, and copyInto against a source or target changed partway through. In each of these
 * cases the old target stays and no temporary file is left. Helpers from the test support set a
 * file-size limit, deny reads and offer a named pipe.
 */
#include "deniedread.h"
#include "filesizelimit.h"
#include "localfilebait.h"
#include "testmain.h"

#include "address/registrationfiletypes.h"
#include "db/uciid.h"
#include "address/ui/ucivalidator.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>

#include <limits>

namespace {

// Writes in the current folder and returns the absolute path, or an empty string when the file
// cannot be opened, which callers check.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir::current().absoluteFilePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(content);
    f.close();
    return path;
}

// Returns empty bytes for a file that cannot be opened, so a missing file compares unequal to any
// expected non-empty content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// What happens to the source, or the target, during a copy.
enum class DuringCopy { Nothing, SourceCutShort, SourceCutToWhatWasCopied, SourceGrown, WriteRefused, ReadRefused,
                        Stopped };

} // namespace

// These declarations let DuringCopy and FileCopy serve as QTest data columns read with QFETCH.
Q_DECLARE_METATYPE(DuringCopy)
Q_DECLARE_METATYPE(FileCopy)

class TestAddress : public QObject
{
    Q_OBJECT
private slots:
    void uciIdValidity_data();
    void uciIdValidity();
    void uciIdAssignmentKeepsText();
    void uciValidator_data();
    void uciValidator();
    void fileType_data();
    void fileType();
    void fileTypeOfUnreadableXml();
    void suffixesAndNames_data();
    void suffixesAndNames();
    void copyReplacesTarget();
    void copyWithoutSourceKeepsTarget();
    void failedCopyKeepsTarget();
    void copyIntoMissingFolderFails();
    void shortCopyIsNeverWhole_data();
    void shortCopyIsNeverWhole();
};

void TestAddress::uciIdValidity_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valid");
    // Blanks anywhere are dropped from the stored text, and the eleven digits left are valid.
    QTest::newRow("groups with blanks") << " 100 123  456 78 " << "10012345678" << true;
    QTest::newRow("eleven digits") << "10012345678" << "10012345678" << true;
    QTest::newRow("older form") << "GER19850612" << "GER19850612" << false;
    QTest::newRow("ten digits") << "1001234567" << "1001234567" << false;
    QTest::newRow("twelve digits") << "100123456789" << "100123456789" << false;
    QTest::newRow("empty") << "" << "" << false;
    // A tab is dropped like a blank.
    QTest::newRow("tab inside") << "100\t12345678" << "10012345678" << true;
}

void TestAddress::uciIdValidity()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, valid);
    UciId id;
    QVERIFY(id.isEmpty());
    QVERIFY(!id.isValid());
    id.set(typed);
    QCOMPARE(id.text(), stored);
    QCOMPARE(id.isValid(), valid);
    // The static check on the stored text agrees with the object's own verdict.
    QCOMPARE(UciId::isValid(stored), valid);
}

void TestAddress::uciIdAssignmentKeepsText()
{
    UciId id;
    // Assignment, unlike set, keeps the text as given, so the leading blank stays.
    id = QStringLiteral(" 10012345678");
    QCOMPARE(id.text(), QStringLiteral(" 10012345678"));
    QVERIFY(!id.isValid()); // the whole text must match

    UciId copy = id;
    QVERIFY(copy == id);
    copy = QStringLiteral("10012345678");
    // Equality follows the text, so a blank alone makes two ids differ.
    QVERIFY(copy != id);
}

void TestAddress::uciValidator_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("red");
    QTest::newRow("seven digits") << "1234567" << int(QValidator::Intermediate) << true;
    QTest::newRow("eleven digits") << "12345678901" << int(QValidator::Acceptable) << false;
    QTest::newRow("twelve digits") << "123456789012" << int(QValidator::Intermediate) << true;
    QTest::newRow("letter") << "a" << int(QValidator::Invalid) << true;
    QTest::newRow("empty") << "" << int(QValidator::Invalid) << true;
}

void TestAddress::uciValidator()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    QFETCH(bool, red);
    QLineEdit field;
    // The validator is parented to the field, which owns it; the test then reads the colour it
    // gives the field's text.
    auto* validator = new UCIValidator(&field);
    int pos = input.size();
    QCOMPARE(int(validator->validate(input, pos)), state);
    // validate leaves the cursor where it was.
    QCOMPARE(pos, input.size());
    const QColor shown = field.palette().color(field.foregroundRole());
    // Red marks every input here that is not Acceptable, the empty one included.
    QCOMPARE(shown == QColor("red"), red);

    // A complete id afterwards brings the normal colour back.
    QString complete = QStringLiteral("12345678901");
    // The same validator on the same field must undo its own colouring.
    QCOMPARE(validator->validate(complete, pos), QValidator::Acceptable);
    QVERIFY(field.palette().color(field.foregroundRole()) != QColor("red"));
}

void TestAddress::fileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("type");

    // The filler puts the marker past the first 10000 bytes, and the expected 0 shows it is not
    // found there.
    const QByteArray filler(10000, 'x');
    QTest::newRow("XML in capitals, entry file")
        << "entry.XML" << QByteArray("<?xml version=\"1.0\"?><cycleball_notification/>") << 15;
    QTest::newRow("entry marker after 10000 bytes")
        << "late.xml" << filler + "cycleball_notification" << 0;
    // The explicit length of 27 keeps the NUL and the text after it in the content.
    QTest::newRow("entry marker behind a NUL")
        << "nul.xml" << QByteArray("<a>\0cycleball_notification", 27) << 0;
    QTest::newRow("Zododoremeldung in lower case")
        << "bdr.xml" << QByteArray("<zododoremeldung/>") << 2;
    QTest::newRow("Meldung with Wertungsblatt")
        << "judge.xml" << QByteArray("<Meldung><wertungsblatt/></Meldung>") << 8;
    QTest::newRow("Meldung alone") << "artistic.xml" << QByteArray("<MELDUNG/>") << 5;
    QTest::newRow("other XML") << "other.xml" << QByteArray("<root/>") << 0;
    QTest::newRow("RadNet text") << "radnet.txt" << QByteArray("Verein;meldung;Name\n") << 11;
    // A text marker after 100 blanks is likewise not found.
    QTest::newRow("text marker after 100 bytes")
        << "late.txt" << QByteArray(100, ' ') + "Meldung;" << 0;
    QTest::newRow("plain text") << "plain.txt" << QByteArray("hello") << 0;
    QTest::newRow("CSV with Training") << "train.csv" << QByteArray("Training;Name\n") << 13;
    QTest::newRow("other CSV") << "list.csv" << QByteArray("Name;Verein\n") << 14;
    // An empty CSV still gets a type, from its suffix alone.
    QTest::newRow("empty CSV") << "empty.csv" << QByteArray() << 14;
    // These suffixes match in any case and need no content.
    QTest::newRow("xqz") << "sheet.Xqz" << QByteArray() << 5;
    QTest::newRow("database") << "Tesk.ldb" << QByteArray() << 10;
    QTest::newRow("Kuras") << "k.me5" << QByteArray() << 1;
    QTest::newRow("PDF") << "a.pdf" << QByteArray() << 7;
    QTest::newRow("XLS") << "a.xls" << QByteArray() << 12;
    // Without a suffix the content is not looked at, whatever marker it holds.
    QTest::newRow("no suffix") << "README" << QByteArray("cycleball_notification") << 0;
    QTest::newRow("unknown suffix") << "a.doc" << QByteArray() << 0;
}

void TestAddress::fileType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    const QString path = writeFile(name, content);
    QVERIFY(!path.isEmpty());
    QCOMPARE(registrationFileType(QFileInfo(path)), type);
}

void TestAddress::fileTypeOfUnreadableXml()
{
    // Neither a missing file nor a folder can be read: no marker, type 0.
    QCOMPARE(registrationFileType(QFileInfo(QDir::current().absoluteFilePath("missing.xml"))), 0);
    // A folder named like an XML file cannot be read as one.
    QVERIFY(QDir::current().mkpath("folder.xml"));
    QCOMPARE(registrationFileType(QFileInfo(QDir::current().absoluteFilePath("folder.xml"))), 0);
    // Spreadsheets are known by their suffix alone; the file need not exist.
    QCOMPARE(registrationFileType(QFileInfo(QDir::current().absoluteFilePath("missing.xlsx"))), 12);
    // A named pipe is never opened: the open would wait for a writer and
    // hold the file dialog that asks.
    testsupport::LocalFileBait bait(QStringLiteral("pipe.xml"));
    if (!bait.valid())
        QSKIP("no named pipe can be made here");
    bait.reset();
    QCOMPARE(registrationFileType(QFileInfo(bait.pipe())), 0);
    QVERIFY2(!bait.pipeOpened(), "the named pipe was opened");
}

void TestAddress::suffixesAndNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("name");
    // Unknown type numbers, negative ones included, give an empty suffix and "unknown".
    QTest::newRow("0") << 0 << "" << "unknown";
    QTest::newRow("1") << 1 << "me5" << "Kuras (ME5)";
    QTest::newRow("2") << 2 << "xml" << "BDR/Kuras  (XML)";
    QTest::newRow("3") << 3 << "xml" << "";
    QTest::newRow("4") << 4 << "xqz" << "";
    QTest::newRow("5") << 5 << "xml" << "";
    QTest::newRow("6") << 6 << "" << "unknown";
    QTest::newRow("7") << 7 << "pdf" << "PDF";
    QTest::newRow("8") << 8 << "csv" << "";
    QTest::newRow("9") << 9 << "xls" << "";
    QTest::newRow("10") << 10 << "ldb" << "Datenbank (LDB)";
    QTest::newRow("11") << 11 << "txt" << "RadNet (TXT)";
    QTest::newRow("12") << 12 << "xls" << "HKG (XLS,XLSX)";
    QTest::newRow("13") << 13 << "csv" << "";
    QTest::newRow("14") << 14 << "csv" << "Tesk (XML,CSV)";
    QTest::newRow("15") << 15 << "xml" << "Tesk (XML,CSV)";
    QTest::newRow("16") << 16 << "" << "unknown";
    QTest::newRow("-1") << -1 << "" << "unknown";
}

void TestAddress::suffixesAndNames()
{
    QFETCH(int, type);
    QFETCH(QString, suffix);
    QFETCH(QString, name);
    // The suffix is never null, even for an unknown type.
    const char* s = registrationFileSuffix(type);
    QVERIFY(s != nullptr);
    QCOMPARE(QString::fromLatin1(s), suffix);
    const QString shown = registrationFileTypeName(type);
    // An empty expected name only requires some name other than "unknown".
    if (name.isEmpty()) {
        // Formats of related programs: any name of their own.
        QVERIFY(!shown.isEmpty());
        QVERIFY(shown != QLatin1String("unknown"));
    } else {
        QCOMPARE(shown, name);
    }
}

void TestAddress::copyReplacesTarget()
{
    const QString from = writeFile("new.ldb", QByteArray("new content"));
    const QString to = writeFile("target.ldb", QByteArray("old content, longer than the new"));
    // The shorter new content replaces the longer old one wholly, with no tail of the old left
    // behind.
    QVERIFY(copyFileReplacing(from, to));
    QCOMPARE(readFile(to), QByteArray("new content"));
    // The source is left as it was.
    QCOMPARE(readFile(from), QByteArray("new content"));

    // A target that did not exist is created.
    const QString fresh = QDir::current().absoluteFilePath("fresh.ldb");
    QVERIFY(copyFileReplacing(from, fresh));
    QCOMPARE(readFile(fresh), QByteArray("new content"));
}

void TestAddress::copyWithoutSourceKeepsTarget()
{
    const QString to = writeFile("kept.ldb", QByteArray("old content"));
    // A missing source fails the copy and leaves the target untouched.
    QVERIFY(!copyFileReplacing(QDir::current().absoluteFilePath("nothing.ldb"), to));
    QCOMPARE(readFile(to), QByteArray("old content"));
}

void TestAddress::failedCopyKeepsTarget()
{
    // The source exists but cannot be read as a file: the copy fails, and
    // the old target must still be there, with no temporary file left over.
    QDir dir(QDir::current().absoluteFilePath("copyfail"));
    // A folder named source.ldb exists but cannot be read as a file.
    QVERIFY(dir.mkpath(QStringLiteral("source.ldb")));
    const QString to = dir.absoluteFilePath("target.ldb");
    {
        QFile f(to);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    QVERIFY(!copyFileReplacing(dir.absoluteFilePath("source.ldb"), to));
    QCOMPARE(readFile(to), QByteArray("old content"));
    // Only the target remains in the folder, so any temporary file of the failed copy is gone.
    QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("target.ldb")});
}

void TestAddress::copyIntoMissingFolderFails()
{
    const QString from = writeFile("src.ldb", QByteArray("content"));
    const QString to = QDir::current().absoluteFilePath("no/such/folder/t.ldb");
    QString why;
    // The third argument receives the reason for a failure.
    QVERIFY(!copyFileReplacing(from, to, &why));
    QCOMPARE(readFile(from), QByteArray("content"));
    // Why, in the user's language.
    QCOMPARE(why, QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.")
                      .arg(to, QDir::current().absoluteFilePath("no/such/folder")));
}

void TestAddress::shortCopyIsNeverWhole_data()
{
    QTest::addColumn<DuringCopy>("during");
    QTest::addColumn<FileCopy>("outcome");
    // Why a failed copy failed, naming the file that failed (%1 the source,
    // %2 the target).
    QTest::addColumn<QString>("why");
    // An empty why checks only that no reason was told.
    QTest::newRow("nothing: the copy is whole") << DuringCopy::Nothing << FileCopy::Complete << QString();
    QTest::newRow("the source cut short") << DuringCopy::SourceCutShort << FileCopy::Changed << QString();
    QTest::newRow("the source cut to what was copied")
        << DuringCopy::SourceCutToWhatWasCopied << FileCopy::Changed << QString();
    QTest::newRow("the source grown") << DuringCopy::SourceGrown << FileCopy::Changed << QString();
    QTest::newRow("a write refused (a full disk)")
        << DuringCopy::WriteRefused << FileCopy::Failed
        << "Die Datei „%2“ konnte nicht geschrieben werden: sie wäre größer, als das System einer Datei erlaubt (eine "
           "Grenze der Dateigröße).";
    // The system copies inside itself: its failure alone does not say
    // which file failed.
    QTest::newRow("a read refused (a failing disk)")
        << DuringCopy::ReadRefused << FileCopy::Failed
        << "Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: das Programm darf sie nicht lesen.";
    QTest::newRow("the copy stopped") << DuringCopy::Stopped << FileCopy::Stopped << QString();
}

// A copy of a file of several pieces is whole only when every byte the
// file held when the copy began was written and no more came: one cut
// short or grown while copied, a refused write and a stop each say so, and
// the copy over a target leaves the target as it was.
void TestAddress::shortCopyIsNeverWhole()
{
    QFETCH(DuringCopy, during);
    QFETCH(FileCopy, outcome);
    QFETCH(QString, why);
    // The content is large enough that step is called for more than one piece.
    QByteArray content(3 * 1024 * 1024 + 4321, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 + i / 4096);
    const QString from = writeFile("whole.ldb", content);
    const QString to = writeFile("standard.ldb", QByteArray("the data before"));
    QVERIFY(!from.isEmpty() && !to.isEmpty());

    // The limit and the read watch exist before the copy, so step can tighten them from inside it.
    testsupport::FileSizeLimit limit;
    testsupport::DeniedRead denied(from, std::numeric_limits<int>::max());
    // Watching reads needs privileges, so that row is skipped where it cannot be done.
    if (during == DuringCopy::ReadRefused && !denied.watching())
        QSKIP("the system's reads cannot be watched here (not a privileged user)");
    int pieces = 0;
    qint64 firstPiece = 0;
    // step gets the bytes done and the total after each piece. Only the first call changes
    // anything, and returning false is the row that expects Stopped.
    const auto step = [&](qint64 done, qint64 total) {
        if (++pieces > 1 || total != content.size())
            return true;
        firstPiece = done;
        QFile source(from);
        switch (during) {
        case DuringCopy::Nothing:
            break;
        case DuringCopy::SourceCutShort:
            // The source is cut to 1000 bytes past what was copied, so it ends before the size the
            // copy began with.
            return QFile::resize(from, done + 1000);
        case DuringCopy::SourceCutToWhatWasCopied:
            // The source is cut exactly to what was copied: it looks finished, yet the copy must
            // not be Complete.
            return QFile::resize(from, done);
        case DuringCopy::SourceGrown:
            // Four bytes are appended, so the source holds more than when the copy began.
            return source.open(QIODevice::Append) && source.write("more") == 4;
        case DuringCopy::WriteRefused:
            // The size limit sits 1000 bytes past what is already written, so the next write is
            // refused.
            return limit.set(rlim_t(done + 1000));
        case DuringCopy::ReadRefused:
            // From here on, no further reads of the source are allowed.
            denied.allow(0);
            break;
        case DuringCopy::Stopped:
            return false;
        }
        return true;
    };
    QSaveFile copy(to);
    QString told;
    const FileCopy copied = copyInto(from, copy, told, step);
    // Limits are lifted before any check, so a failing comparison leaves neither later rows nor
    // files under them.
    limit.lift();
    denied.allow(std::numeric_limits<int>::max());
    QCOMPARE(copied, outcome);
    // The first piece lies strictly inside the file, so each change happens partway through the
    // copy.
    QVERIFY(firstPiece > 0 && firstPiece < content.size());
    // A reason is told exactly when the copy Failed; copies that were changed or stopped tell
    // none.
    QCOMPARE(told.isEmpty(), outcome != FileCopy::Failed);
    if (!why.isEmpty())
        QCOMPARE(told, why.replace(QLatin1String("%1"), from).replace(QLatin1String("%2"), to));
    if (copied == FileCopy::Complete) {
        // A whole copy must have come in more than one piece, or the rows that change the file
        // partway would prove nothing.
        QVERIFY(pieces > 1);
        QVERIFY(copy.commit());
        QVERIFY(readFile(to) == content);
        return;
    }
    // Cancelling keeps the old target, and commit then fails.
    copy.cancelWriting();
    QVERIFY(!copy.commit());
    QCOMPARE(readFile(to), QByteArray("the data before"));
    // No temporary file named after the target remains beside it.
    QCOMPARE(QDir::current().entryList({QStringLiteral("standard.ldb*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("standard.ldb")});
}

int main(int argc, char** argv) { return testsupport::runTest<TestAddress>(argc, argv); }
#include "test_address.moc"
