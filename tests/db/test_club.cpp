// Clubs: comparison keys, the three comparisons, the merge with its change
// report, the row statement and the table functions of "vereine".

#include "anotherprogram.h"
#include "craftedpictures.h"
#include "logcapture.h"
#include "testmain.h"

#include "db/addressdb.h"
#include "db/club.h"
#include "pictures/encodedpicture.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/transactionguard.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

#include <memory>

namespace {

// Goes through setName rather than assigning name, so the name is tidied the way setName tidies it
// (runs of blanks collapsed, as newClubIsEmptyWithContactBit shows) and its comparison key is
// rebuilt from it.
Club named(const QString& name)
{
    Club c;
    c.setName(name);
    return c;
}

// The row exactly as the file holds it: NULL, text and blob told apart.
QStringList rawRow(GemoDB& db, int id)
{
    GemoDBResult result;
    // Returns an empty list when the query fails or ID matches no row or more than one. Logo is
    // the thirteenth column, index 12; callers take its quoted text form and strip the enclosing
    // quotes with mid(1).chopped(1).
    if (!db.query(QStringLiteral("SELECT quote(ID), quote(Name), quote(Verband), quote(Nummer), "
                                 "quote(Fachwart), quote(PLZ), quote(Ort), quote(Str), quote(Tel), "
                                 "quote(Email), quote(Fax), quote(Nation), quote(Logo) FROM vereine "
                                 "WHERE ID = ?"),
                  QVariantList { id }, &result)
        || result.rows.size() != 1)
        return {};
    // The single row's cells, in the order of the column list above.
    return result.rows.first();
}

// The statements handed to the engine while it lives.
class StatementCount
{
public:
    // The engine calls the hook once for each statement it is handed, so count() is the number of
    // statements run between construction and the call.
    explicit StatementCount(GemoDB* db)
        : m_db(db)
    {
        // The hook captures this, so the destructor clears it before the counter is gone and the
        // engine never calls into a destroyed object.
        m_db->setStatementHook([this](const QString&) { ++m_count; });
    }
    ~StatementCount() { m_db->setStatementHook(nullptr); }
    int count() const { return m_count; }

private:
    // Not owned: the database must outlive the counter.
    GemoDB* m_db;
    int m_count = 0;
};

// Another program's write.
bool writtenElsewhere(const QString& path)
{
    // The lock tests use the result as their probe. True is taken to mean another program could
    // write the file, so nothing this connection left open blocked it. The statement changes only
    // Ort, never a logo.
    return testsupport::writtenByAnotherProgram(path, "UPDATE vereine SET Ort = 'Anderswo';");
}

// A logo whose stored text spans many of the file's pages.
QByteArray largeLogo()
{
    // The small PNG with a tail of 300 * 1024 added. Callers check that its stored text is longer
    // than 300 * 1024 characters, so a reading in 64 * 1024 parts needs several calls and can be
    // interrupted after the first.
    return craftedpictures::withUnpackableTail(craftedpictures::smallPng(), 300 * 1024, 2463534242u);
}

// A table as an older program left it: without nation and logo columns,
// which the upgrade adds as NULL.
const char* const oldLayout =
    "CREATE TABLE vereine ( ID INTEGER PRIMARY KEY,Name VARCHAR(32),Verband VARCHAR(32),Nummer "
    "VARCHAR(16),Fachwart VARCHAR(32),PLZ VARCHAR(10),Ort VARCHAR(32),Str VARCHAR(32),Tel "
    "VARCHAR(32),Email VARCHAR(64),Fax VARCHAR(32) ) ;";

// What happens after the first part of a logo was read.
enum class AfterFirstPart { ReadToItsEnd, OtherLogoRead, OwnStatement, NothingForAWhile, SecondReader };

// Who stores a logo anew while it is read.
enum class LogoWriter { AnotherConnection, AnotherProcess, TheProgram, TheProgramInATransaction };

} // namespace

// Needed so QTest::addColumn and QFETCH can carry these enums as data columns.
Q_DECLARE_METATYPE(AfterFirstPart)
Q_DECLARE_METATYPE(LogoWriter)

class TestClub : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, giving it a new, empty file of its own.
    void init();
    // Deletes the database opened by init, so no test sees another's connection.
    void cleanup();

    void newClubIsEmptyWithContactBit();
    void sameAndSimilar_data();
    void sameAndSimilar();
    void keysFollowNameChanges();
    void equality();

    void mergeWithoutOverwriteReports();
    void mergeWithOverwriteTakesAll();
    void mergeOfDissimilarClubsChangesNothing();
    void mergeCountsOwnFieldChanges();
    void mergeReportEscapesValues();
    void mergeTakesContactAndReportsIt();

    void rowStatement();
    void insertAlwaysMakesANewRow();
    void updateWithoutIdIsRefused();
    void contactNameForms_data();
    void contactNameForms();
    void readAndStoreKeepsRow_data();
    void readAndStoreKeepsRow();
    void editedCellsAreWritten();
    void filtersAndOrders();
    void filterTextsStayLiterals_data();
    void filterTextsStayLiterals();
    void getClubAndDelete();
    void deleteAllClubs();
    void upgradeAddsMissingColumns();
    // Each row writes and reads a logo of 44 million characters: the rows
    // are three functions of one body, which the test's parts run side by
    // side.
    void storedLogoAtTheBoundIsRead_data();
    // QFETCH in the shared body reads the data table of the slot being run. Delegating here
    // therefore runs the body with the at-the-bound row, under its own slot name.
    void storedLogoAtTheBoundIsRead() { storedLogoBeyondTheBoundIsNeverRead(); }
    void storedLogoBeyondTheBoundIsNeverRead_data();
    void storedLogoBeyondTheBoundIsNeverRead();
    void storedLogoReadInParts();
    void storedLogoReadLeavesNoLockBehind_data();
    void storedLogoReadLeavesNoLockBehind();
    void ownStatementsWhileALogoIsRead();
    void logoStoredAnewBetweenPartsIsReadWhole_data();
    void logoStoredAnewBetweenPartsIsReadWhole();
    void storedLogoBeyondTheBoundInAnyCaseIsNeverRead_data();
    // Same body again, fed by the rows whose logo column is renamed to other letter cases.
    void storedLogoBeyondTheBoundInAnyCaseIsNeverRead() { storedLogoBeyondTheBoundIsNeverRead(); }

private:
    // Selects which rows addStoredLogoRows adds, one set for each of the three slots that share
    // the body.
    enum class StoredLogoRows { AtTheBound, PastTheBound, PastTheBoundInAnyCase };
    void addStoredLogoRows(StoredLogoRows rows);

    // Owned: created in init, deleted and reset to null in cleanup.
    AddressDB* m_db = nullptr;
    // Raised by each init, so the files are club1.ldb, club2.ldb and so on. readAndStoreKeepsRow
    // reuses it for its own keepN.ldb, one per data row.
    int m_fileNo = 0;
};

void TestClub::addStoredLogoRows(StoredLogoRows rows)
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("column");  // the logo column's name as the file spells it
    // Made once each and shared by the rows: 44 million characters.
    const QString atBound = craftedpictures::storedPictureText(craftedpictures::smallPng(), EncodedPicture::maxStoredLength);
    // 'A' is itself a Base64 character, so the longer text differs only by its length, one
    // character past the bound. The refused case later checks this trailing 'A' through
    // substr(Logo, -4).
    const QString pastBound = atBound + QLatin1Char('A');
    switch (rows) {
    case StoredLogoRows::AtTheBound:
        QTest::newRow("exactly at the bound") << atBound << true << QStringLiteral("Logo");
        break;
    case StoredLogoRows::PastTheBound:
        QTest::newRow("one past the bound") << pastBound << false << QStringLiteral("Logo");
        break;
    case StoredLogoRows::PastTheBoundInAnyCase:
        // The engine's names are the same in any case; so is the bound.
        QTest::newRow("one past the bound, column in capitals") << pastBound << false << QStringLiteral("LOGO");
        QTest::newRow("one past the bound, column in small letters") << pastBound << false << QStringLiteral("logo");
        break;
    }
}

// Adds the single row whose stored text is exactly maxStoredLength long and must be read.
void TestClub::storedLogoAtTheBoundIsRead_data()
{
    addStoredLogoRows(StoredLogoRows::AtTheBound);
}

// Adds the single row one character past the bound, which must be refused.
void TestClub::storedLogoBeyondTheBoundIsNeverRead_data()
{
    addStoredLogoRows(StoredLogoRows::PastTheBound);
}

// Adds the two rows one past the bound, with the column renamed to capitals and to small letters.
void TestClub::storedLogoBeyondTheBoundInAnyCaseIsNeverRead_data()
{
    addStoredLogoRows(StoredLogoRows::PastTheBoundInAnyCase);
}

// The body shared by three slots. It inserts a raw row 7 with the crafted stored text and reads it
// through getClub, then in parts. When refused, it checks that saving the club keeps the stored
// text and that a new logo replaces it.
void TestClub::storedLogoBeyondTheBoundIsNeverRead()
{
    QFETCH(QString, stored);
    QFETCH(bool, read);
    QFETCH(QString, column);
    const QByteArray png = craftedpictures::smallPng();
    const qint64 length = stored.size();
    // Guards the data itself: an at-the-bound row must be exactly maxStoredLength long and a
    // refused row one more.
    QCOMPARE(length, EncodedPicture::maxStoredLength + (read ? 0 : 1));
    if (column != QLatin1String("Logo")) {
        // Renames only the letter case of the column. The layout check that follows confirms the
        // file now spells it the new way, so the bound is tested against that spelling.
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE vereine RENAME COLUMN Logo TO %1;").arg(column)));
        GemoDBResult layout;
        QVERIFY(m_db->tableLayout("vereine", &layout));
        QCOMPARE(layout.columnNames.last(), column);
    }
    // Written with plain SQL rather than through Club, so the cell holds the crafted text exactly.
    // The columns not named stay NULL.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO vereine (ID, Name, Nation, Logo) VALUES (?, ?, ?, ?);"),
                       QVariantList{7, QStringLiteral("RV Groß"), QStringLiteral("GER"), stored}));

    // Collects log lines from here on. The refusal counts below are running totals over the whole
    // test.
    LogCapture log;
    Club club;
    QVERIFY(getClub(m_db, club, 7));
    // The rest of the record is read either way.
    QCOMPARE(club.name, QStringLiteral("RV Groß"));
    QCOMPARE(club.nation, QStringLiteral("GER"));
    // logoWithheld is true exactly when the stored text was past the bound. The unpacked bytes are
    // then empty, not a partial picture.
    QCOMPARE(club.logoWithheld(), !read);
    QCOMPARE(club.logo.unpacked("club logo"), read ? png : QByteArray());
    // getClub logs one refusal for the refused case.
    QCOMPARE(log.containing(QStringLiteral("picture refused")).size(), read ? 0 : 1);
    // Read as the listing reads its logos, a part at a time: the text as
    // stored, or nothing (not a byte of it read).
    StoredPictureText asStored;
    LogoPart part = LogoPart::More;
    int parts = 0;
    // ++parts < 1000 stops the loop after 999 calls, so a reader that kept answering More could
    // not hang the test.
    while (part == LogoPart::More && ++parts < 1000)
        part = readClubLogoPart(m_db, 7, 1024 * 1024, asStored);
    // TooLong is the part reader's refusal. The text it fills stays empty, as the next line
    // checks.
    QCOMPARE(part, read ? LogoPart::Whole : LogoPart::TooLong);
    QCOMPARE(asStored.text, read ? stored.toLatin1() : QByteArray());
    // Two now: one from getClub and one from the part reader.
    QCOMPARE(log.containing(QStringLiteral("picture refused")).size(), read ? 0 : 2);
    if (read) {
        // The loop counted every call, so parts is the rounded-up length divided by 1024 * 1024.
        // For example, 2,500,000 characters give (2,500,000 + 1,048,575) / 1,048,576 = 3 calls,
        // the third returning Whole.
        QCOMPARE(parts, int((length + 1024 * 1024 - 1) / (1024 * 1024)));
        // The text read in parts, taken as a stored column, compares equal to the picture getClub
        // produced.
        QCOMPARE(RecordPicture::fromStoredColumn(asStored.text), club.logo);
        return;
    }
    QVERIFY(log.contains(QStringLiteral("picture refused (club logo): stored value longer than a picture may have")));

    // Saved with another name: the stored logo stays as it was.
    club.setName(QStringLiteral("RV Groß 1910"));
    QVERIFY(club.update(m_db));
    GemoDBResult after;
    // Length and last four characters are enough to show the cell kept its text: a refused logo
    // ends in the 'A' added past the bound.
    QVERIFY(m_db->query(QStringLiteral("SELECT Name, length(Logo), substr(Logo, -4) FROM vereine WHERE ID = 7;"),
                        &after));
    QCOMPARE(after.rows.value(0), (QStringList{QStringLiteral("RV Groß 1910"), QString::number(length),
                                               QStringLiteral("AAAA")}));

    // A new logo given by the user takes the stored one's place.
    club.logo = png;
    QVERIFY(club.update(m_db));
    Club replaced;
    QVERIFY(getClub(m_db, replaced, 7));
    QVERIFY(!replaced.logoWithheld());
    QCOMPARE(replaced.logo, png);
    QCOMPARE(replaced.name, QStringLiteral("RV Groß 1910"));
}

// A club's stored logo read a part at a time, as the file holds it; no
// club and no logo are none; a logo stored anew while it is read is read
// again from its start. A stored text held is the same picture as the one
// read through the record, its Base64 undone only when its bytes are
// wanted.
void TestClub::storedLogoReadInParts()
{
    // Uses three clubs: one with a logo, one whose Logo cell is NULL, and one stored with no logo
    // at all. The empty one's cell is the packed form of no picture.
    const QByteArray png = craftedpictures::smallPng();
    Club withLogo = named(QStringLiteral("RV Logo"));
    withLogo.logo = png;
    // insert returns the new row's id, positive on success.
    const int logo = withLogo.insert(m_db);
    const int none = named(QStringLiteral("RV Ohne")).insert(m_db);
    // A column added to an older file holds NULL.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE vereine SET Logo = NULL WHERE ID = ?;"), QVariantList{none}));
    // Stored without a logo: the packed form of no picture, four bytes
    // stating a length of 0.
    const int empty = named(QStringLiteral("RV Leer")).insert(m_db);
    QVERIFY(logo > 0 && none > 0 && empty > 0);
    // The Logo cell's text with its quotes removed, used as the reference for every reading below.
    const QByteArray storedText = rawRow(*m_db, logo).value(12).mid(1).chopped(1).toLatin1();
    // More than 14 characters, so reading 7 at a time needs at least three calls.
    QVERIFY(storedText.size() > 14);

    StatementCount statements(m_db);
    StoredPictureText text;
    int parts = 0;
    LogoPart part = LogoPart::More;
    while (part == LogoPart::More && ++parts < 1000)
        part = readClubLogoPart(m_db, logo, 7, text);
    QCOMPARE(part, LogoPart::Whole);
    // Rounded-up division by 7. For example, 30 characters take (30 + 6) / 7 = 5 calls: four of 7
    // and one of 2.
    QCOMPARE(parts, (storedText.size() + 6) / 7);
    QCOMPARE(text.text, storedText);
    // Read from the file's pages, no statement.
    QCOMPARE(statements.count(), 0);

    StoredPictureText nothing;
    // A NULL cell, an id no row has (4711) and id 0 all give None, and the text given stays empty.
    QCOMPARE(readClubLogoPart(m_db, none, 7, nothing), LogoPart::None);
    QCOMPARE(readClubLogoPart(m_db, 4711, 7, nothing), LogoPart::None);
    QCOMPARE(readClubLogoPart(m_db, 0, 7, nothing), LogoPart::None);
    QVERIFY(nothing.text.isEmpty());
    StoredPictureText packedNone;
    // A part size of 1024 takes the eight stored characters in one call.
    QCOMPARE(readClubLogoPart(m_db, empty, 1024, packedNone), LogoPart::Whole);
    QCOMPARE(packedNone.text, QByteArray("AAAAAA=="));

    // Written over in a transaction that is then rolled back, after part of
    // the text written was read: the text the file holds again is read
    // from its start, not its rest after the other's first part.
    StoredPictureText undone;
    // The transaction runs on the test's own connection, so the part reader sees its uncommitted
    // value of 'B's.
    QVERIFY(m_db->exec("BEGIN;"));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE vereine SET Logo = ? WHERE ID = ?;"),
                       QVariantList{QString(storedText.size(), QLatin1Char('B')), logo}));
    QCOMPARE(readClubLogoPart(m_db, logo, 10, undone), LogoPart::More);
    QVERIFY(m_db->exec("ROLLBACK;"));
    // undone already held ten 'B's, yet the result is exactly storedText. The reader dropped what
    // it had and began again once the file's value changed back.
    QCOMPARE(readClubLogoPart(m_db, logo, 1024 * 1024, undone), LogoPart::Whole);
    QCOMPARE(undone.text, storedText);

    // Stored anew, shorter, after part of the old one was read.
    StoredPictureText changed;
    // changed holds the first ten characters of the old text when the shorter value is written.
    QCOMPARE(readClubLogoPart(m_db, logo, 10, changed), LogoPart::More);
    QVERIFY(m_db->exec(QStringLiteral("UPDATE vereine SET Logo = 'AAAAAA==' WHERE ID = ?;"), QVariantList{logo}));
    // Exactly the new eight characters come back, with none of the old ten left in front.
    QCOMPARE(readClubLogoPart(m_db, logo, 1024, changed), LogoPart::Whole);
    QCOMPARE(changed.text, QByteArray("AAAAAA=="));

    // A picture made from a stored column keeps the text as it is until its bytes are asked for.
    const RecordPicture held = RecordPicture::fromStoredColumn(text.text);
    QVERIFY(held.holdsStoredText());
    // Asking for the stored text does not decode it; the picture still holds the text afterwards.
    QCOMPARE(held.storedText(), QString::fromLatin1(storedText));
    QVERIFY(held.holdsStoredText());
    // bytes() decodes the text, and from then on the picture no longer holds it as text, as the
    // next check shows.
    QCOMPARE(held.bytes(), RecordPicture::fromStoredText(QString::fromLatin1(storedText)).bytes());
    QVERIFY(!held.holdsStoredText());
    // The packing is still reported as Stored after decoding.
    QCOMPARE(held.packing(), RecordPicture::Packing::Stored);
    QCOMPARE(held.unpacked("club logo"), png);
    // The packed form of no picture is none once settled.
    const RecordPicture noPicture = RecordPicture::fromStoredColumn(packedNone.text);
    // Before settling, the packed form of no picture still counts as a picture: it is eight
    // characters of text.
    QVERIFY(!noPicture.isEmpty());
    // settle is called on a const object, so it changes only the picture's cached state, not its
    // value. Afterwards the four zero-length bytes count as empty.
    noPicture.settle();
    QVERIFY(noPicture.isEmpty());
    // An empty column is an empty picture at once, with nothing to settle.
    QVERIFY(RecordPicture::fromStoredColumn(QByteArray()).isEmpty());
}

// SecondReader has no row here; the switch in the test fails if it ever gets one.
void TestClub::storedLogoReadLeavesNoLockBehind_data()
{
    QTest::addColumn<AfterFirstPart>("after");
    QTest::newRow("the logo read to its end") << AfterFirstPart::ReadToItsEnd;
    QTest::newRow("another club's logo read") << AfterFirstPart::OtherLogoRead;
    QTest::newRow("a statement of the program's own") << AfterFirstPart::OwnStatement;
    QTest::newRow("nothing asked for a while") << AfterFirstPart::NothingForAWhile;
}

// A logo read in parts keeps no lock that stops another program's write
// once it is read, once anything else is read or run, and a short while
// after its last part; what is read of it is its stored text all the same.
void TestClub::storedLogoReadLeavesNoLockBehind()
{
    // One large club whose logo takes several 64 * 1024 parts, and one small club whose logo takes
    // a single part.
    QFETCH(AfterFirstPart, after);
    Club withLogo = named(QStringLiteral("RV Groß"));
    withLogo.logo = largeLogo();
    const int large = withLogo.insert(m_db);
    withLogo = named(QStringLiteral("RV Klein"));
    withLogo.logo = craftedpictures::smallPng();
    const int small = withLogo.insert(m_db);
    QVERIFY(large > 0 && small > 0);
    // The large logo's text as the file holds it, the reference for both readings below.
    const QByteArray storedText = rawRow(*m_db, large).value(12).mid(1).chopped(1).toLatin1();
    QVERIFY(storedText.size() > 300 * 1024);

    StoredPictureText text;
    // After this first part the reading is unfinished: the case chosen below happens between its
    // parts.
    QCOMPARE(readClubLogoPart(m_db, large, 64 * 1024, text), LogoPart::More);
    switch (after) {
    case AfterFirstPart::ReadToItsEnd:
        // Reads the remaining parts into the same text; once the last part is read, the write
        // elsewhere must succeed.
        while (readClubLogoPart(m_db, large, 64 * 1024, text) == LogoPart::More) {
        }
        QCOMPARE(text.text, storedText);
        // Nothing is left to read, so the test ends here instead of reading on below.
        QVERIFY(writtenElsewhere(m_db->fileName()));
        return;
    case AfterFirstPart::OtherLogoRead: {
        StoredPictureText other;
        // A whole different logo read in one part, while the large one is half read.
        QCOMPARE(readClubLogoPart(m_db, small, 1024 * 1024, other), LogoPart::Whole);
        QVERIFY(writtenElsewhere(m_db->fileName()));
        break;
    }
    case AfterFirstPart::OwnStatement:
        // An UPDATE run on the test's own connection while the logo is half read.
        QVERIFY(m_db->exec(QStringLiteral("UPDATE vereine SET Tel = '0711';")));
        QVERIFY(writtenElsewhere(m_db->fileName()));
        break;
    case AfterFirstPart::NothingForAWhile:
        // Nothing is asked of the connection. QTRY_VERIFY retries the write until it succeeds or
        // its timeout passes, so the lock must be let go after a short while without further
        // calls.
        QTRY_VERIFY(writtenElsewhere(m_db->fileName()));
        break;
    case AfterFirstPart::SecondReader:
        // No row of this test's data chooses SecondReader.
        QFAIL("not a row");
    }
    // The other program changed only Ort. Whether the reader resumes or starts over, the finished
    // text must equal the logo's stored text.
    LogoPart part = LogoPart::More;
    while (part == LogoPart::More)
        part = readClubLogoPart(m_db, large, 64 * 1024, text);
    QCOMPARE(part, LogoPart::Whole);
    QCOMPARE(text.text, storedText);
}

// The program's own statements run while a logo is half read, those that
// need no statement in progress on the connection included; the logo read
// on afterwards is the one the file then holds.
void TestClub::ownStatementsWhileALogoIsRead()
{
    // Two phases: the large logo is stored anew while its first part was read, then every club is
    // deleted while a second reading is half done.
    Club withLogo = named(QStringLiteral("RV Groß"));
    withLogo.logo = largeLogo();
    const int large = withLogo.insert(m_db);
    QVERIFY(large > 0);
    StoredPictureText text;
    // Leaves a reading of the large logo unfinished before the program's own statements run.
    QCOMPARE(readClubLogoPart(m_db, large, 64 * 1024, text), LogoPart::More);
    // Its logo stored anew, longer than what was read.
    Club club;
    // getClub with PictureColumn::Read runs statements of its own while the reading is unfinished,
    // and so does the update that follows.
    QVERIFY(getClub(m_db, club, large, PictureColumn::Read));
    club.logo = largeLogo() + "anew";
    QVERIFY(club.update(m_db));
    // The new stored text, which a fresh reading of the same club must return whole.
    const QByteArray storedAnew = rawRow(*m_db, large).value(12).mid(1).chopped(1).toLatin1();
    StoredPictureText anew;
    LogoPart part = LogoPart::More;
    while (part == LogoPart::More)
        part = readClubLogoPart(m_db, large, 64 * 1024, anew);
    QCOMPARE(part, LogoPart::Whole);
    QCOMPARE(anew.text, storedAnew);
    // Every club deleted (the file given back its space) while a logo is
    // half read.
    StoredPictureText gone;
    QCOMPARE(readClubLogoPart(m_db, large, 64 * 1024, gone), LogoPart::More);
    // QVERIFY2 prints the connection's last error if deleting every club fails while a reading is
    // half done.
    QVERIFY2(deleteAllVereine(m_db), qPrintable(m_db->lastError()));
    QCOMPARE(countClubs(m_db), 0);
    // The row is gone, so the unfinished reading ends with None rather than its old text.
    QCOMPARE(readClubLogoPart(m_db, large, 64 * 1024, gone), LogoPart::None);
}

// The two other-connection rows after another logo read and after a while, and the second-reader
// row, have no other-process counterpart. The program's own writes pair only with OwnStatement,
// which their case in the test does not look at.
void TestClub::logoStoredAnewBetweenPartsIsReadWhole_data()
{
    QTest::addColumn<LogoWriter>("writer");
    QTest::addColumn<AfterFirstPart>("after");
    QTest::newRow("another program, after a statement of the program's own")
        << LogoWriter::AnotherConnection << AfterFirstPart::OwnStatement;
    QTest::newRow("another program, after another logo read")
        << LogoWriter::AnotherConnection << AfterFirstPart::OtherLogoRead;
    QTest::newRow("another program, after a while") << LogoWriter::AnotherConnection
                                                    << AfterFirstPart::NothingForAWhile;
    QTest::newRow("another program, then a second reader of the logo")
        << LogoWriter::AnotherConnection << AfterFirstPart::SecondReader;
    QTest::newRow("another process, after a statement of the program's own")
        << LogoWriter::AnotherProcess << AfterFirstPart::OwnStatement;
    QTest::newRow("another process, after a while") << LogoWriter::AnotherProcess
                                                    << AfterFirstPart::NothingForAWhile;
    QTest::newRow("the program itself") << LogoWriter::TheProgram << AfterFirstPart::OwnStatement;
    QTest::newRow("the program itself, its transaction still open")
        << LogoWriter::TheProgramInATransaction << AfterFirstPart::OwnStatement;
}

// A logo stored anew between two parts of its reading, once the value's
// handle has gone: the reading goes on with the new value from its start,
// and what it reads is the new logo whole, never the start of the old one
// with the rest of the new one (which no unpacking takes).
void TestClub::logoStoredAnewBetweenPartsIsReadWhole()
{
    // The large logo's first part is read, then a writer stores a longer logo in its place, then
    // the reading finishes. The text must be the new one whole.
    QFETCH(LogoWriter, writer);
    QFETCH(AfterFirstPart, after);
    Club withLogo = named(QStringLiteral("RV Groß"));
    withLogo.logo = largeLogo();
    const int large = withLogo.insert(m_db);
    // The new logo, a little longer, waits in a club of its own: each
    // writer stores it with the same short statement.
    const QByteArray newLogo = craftedpictures::withUnpackableTail(craftedpictures::smallPng(), 310 * 1024, 7u);
    withLogo = named(QStringLiteral("RV Neu"));
    withLogo.logo = newLogo;
    const int source = withLogo.insert(m_db);
    withLogo = named(QStringLiteral("RV Klein"));
    withLogo.logo = craftedpictures::smallPng();
    const int small = withLogo.insert(m_db);
    QVERIFY(large > 0 && source > 0 && small > 0);
    const QByteArray oldText = rawRow(*m_db, large).value(12).mid(1).chopped(1).toLatin1();
    const QByteArray newText = rawRow(*m_db, source).value(12).mid(1).chopped(1).toLatin1();
    QVERIFY(newText.size() > oldText.size() && oldText.size() > 300 * 1024);
    // Copies the source club's Logo into the large club's row with a subselect, so every writer
    // runs the same short statement whatever the logo's size.
    const QString storeAnew =
        QStringLiteral("UPDATE vereine SET Logo = (SELECT Logo FROM vereine WHERE ID = %1) WHERE ID = %2;")
            .arg(source)
            .arg(large);
    // Shadows the file-level helper. It picks the other-process or other-program writer by the row
    // and hands the latter the statement as UTF-8.
    const auto writtenElsewhere = [&] {
        return writer == LogoWriter::AnotherProcess
            ? testsupport::writtenByAnotherProcess(m_db->fileName(), storeAnew)
            : testsupport::writtenByAnotherProgram(m_db->fileName(), storeAnew.toUtf8().constData());
    };

    StoredPictureText text;
    QCOMPARE(readClubLogoPart(m_db, large, 64 * 1024, text), LogoPart::More);
    // The first part is exactly the first 64 * 1024 characters of the old text, read before any
    // write.
    QCOMPARE(text.text, oldText.left(64 * 1024));
    // Held until the end of the test, so the program's own open transaction spans the rest of the
    // reading and is committed only at the end.
    std::unique_ptr<TransactionGuard> transaction;
    StoredPictureText second;
    switch (writer) {
    case LogoWriter::TheProgramInATransaction:
        transaction = std::make_unique<TransactionGuard>(m_db);
        QVERIFY(transaction->isActive());
        // The transaction row then does exactly what the plain program row does: the same
        // statement on the test's own connection.
        Q_FALLTHROUGH();
    case LogoWriter::TheProgram:
        QVERIFY(m_db->exec(storeAnew));
        break;
    case LogoWriter::AnotherConnection:
    case LogoWriter::AnotherProcess:
        switch (after) {
        case AfterFirstPart::OwnStatement:
            // A statement that changes nothing.
            QCOMPARE(countClubs(m_db), 3);
            QVERIFY(writtenElsewhere());
            break;
        case AfterFirstPart::OtherLogoRead: {
            StoredPictureText other;
            QCOMPARE(readClubLogoPart(m_db, small, 1024 * 1024, other), LogoPart::Whole);
            QVERIFY(writtenElsewhere());
            break;
        }
        case AfterFirstPart::NothingForAWhile:
            QTRY_VERIFY(writtenElsewhere());
            break;
        case AfterFirstPart::SecondReader:
            QCOMPARE(countClubs(m_db), 3);
            QVERIFY(writtenElsewhere());
            // Another reader begins the new value: the handle it leaves
            // open reads the new one.
            QCOMPARE(readClubLogoPart(m_db, large, 64 * 1024, second), LogoPart::More);
            QCOMPARE(second.text, newText.left(64 * 1024));
            break;
        case AfterFirstPart::ReadToItsEnd:
            QFAIL("not a row");
        }
        break;
    }
    LogoPart part = LogoPart::More;
    int parts = 0;
    // The counter caps the loop at 999 calls, as in the other readers.
    while (part == LogoPart::More && ++parts < 1000)
        part = readClubLogoPart(m_db, large, 64 * 1024, text);
    QCOMPARE(part, LogoPart::Whole);
    // On failure this reports only the two lengths, not two texts of over 300 * 1024 characters
    // each.
    QVERIFY2(text.text == newText, qPrintable(QStringLiteral("%1 characters read, the new logo's %2")
                                                  .arg(text.text.size())
                                                  .arg(newText.size())));
    // Unpacking succeeds and gives the new logo, which a mix of the old text's start and the new
    // text's rest would not.
    QCOMPARE(RecordPicture::fromStoredColumn(text.text).unpacked("club logo"), newLogo);
    if (after == AfterFirstPart::SecondReader) {
        // The second reading, left unfinished inside the switch, must also end with the new text
        // whole.
        while (readClubLogoPart(m_db, large, 64 * 1024, second) == LogoPart::More) {
        }
        QVERIFY(second.text == newText);
    }
    // Only the transaction row created a guard; its commit must succeed after all the reading done
    // inside it.
    if (transaction)
        QVERIFY(transaction->commit());
}

void TestClub::init()
{
    m_db = new AddressDB;
    // The file lies in the current directory and is named after the raised counter.
    QVERIFY(m_db->open(QDir::current().absoluteFilePath(QStringLiteral("club%1.ldb").arg(++m_fileNo)),
                       false));
}

void TestClub::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

// Checks a default club, what clear() resets and what it leaves as it was.
void TestClub::newClubIsEmptyWithContactBit()
{
    Club c;
    QVERIFY(c.name.isEmpty() && c.federation.isEmpty() && c.nation.isEmpty() && c.number.isEmpty());
    QCOMPARE(c.id, 0);
    // A new club's contact starts with attributes 8; clear() gives back the same value below.
    QCOMPARE(c.contact.attributes, 8);
    QCOMPARE(Club::logoSize(), QSize(300, 300));

    c.setName(QStringLiteral("  RV   Nord  "));
    QCOMPARE(c.name, QStringLiteral("RV Nord"));
    c.id = 4;
    c.lastError = 9;
    c.logo = "x";
    // Called only to fill c.sql, so the check at the end can show that clear() keeps it.
    c.insertSql();
    c.clear();
    QVERIFY(c.name.isEmpty());
    QCOMPARE(c.id, 0);
    QCOMPARE(c.lastError, 0);
    QVERIFY(c.logo.isEmpty());
    QCOMPARE(c.contact.attributes, 8);
    QVERIFY(!c.sql.isEmpty()); // the last statement stays
}

// Each row holds two names, whether they are the same club, and whether they are similar. Every
// same pair is also similar.
void TestClub::sameAndSimilar_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("similar");
    QTest::newRow("year and dots dropped, case ignored")
        << "RV Nordstadt 1910 e.V." << "rv nordstadt e.v." << true << true;
    // Both keys are RV, because digits are dropped from the key. The differing numbers alone make
    // them two clubs, while a number on one side only does not, as the first row shows.
    QTest::newRow("different numbers are different clubs")
        << "RV 1910" << "RV 1920" << false << true;
    QTest::newRow("same numbers") << "1. RSV Mannheim" << "1. rsv mannheim" << true << true;
    // Keys of digits only are empty, and an empty key is held in every key, so they are similar.
    // The numbers 1910 and 19 10 are not the same.
    QTest::newRow("numbers only, same") << "1910" << "19 10" << false << true;
    QTest::newRow("numbers only, equal") << "1910" << "1910" << true << true;
    QTest::newRow("contained") << "RV Nordstadt" << "RV Nordstadt-Süd" << false << true;
    QTest::newRow("n-gram close") << "Radsportverein Wanne" << "Radsportverein Wane" << false << true;
    QTest::newRow("different") << "RV Nordstadt" << "SC Südhafen" << false << false;
    // Double and single quotes around a word give the same club.
    QTest::newRow("quote form") << "RV \"Adler\"" << "RV 'Adler'" << true << true;
}

// Each comparison is checked both ways round, so neither may depend on which club it is called on.
void TestClub::sameAndSimilar()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QFETCH(bool, similar);
    const Club first = named(a);
    const Club second = named(b);
    QCOMPARE(first.isSame(second), same);
    QCOMPARE(second.isSame(first), same);
    QCOMPARE(first.isSimilar(second), similar);
    QCOMPARE(second.isSimilar(first), similar);
}

// The key is built on the first comparison, even for a const club, and is thrown away when setName
// changes the name.
void TestClub::keysFollowNameChanges()
{
    Club a = named(QStringLiteral("RV Nordstadt 1910"));
    const Club b = named(QStringLiteral("RV Nordstadt"));
    QVERIFY(a.isSame(b));
    QCOMPARE(a.nameKey, QStringLiteral("RVNordstadt"));
    QCOMPARE(b.nameKey, QStringLiteral("RVNordstadt")); // filled on a constant record too
    a.setName(QStringLiteral("SC Süd"));
    // setName empties the key, so the next comparison rebuilds it from the new name instead of
    // comparing the old one.
    QVERIFY(a.nameKey.isEmpty());
    QVERIFY(!a.isSame(b));
    QVERIFY(!a.isSimilar(b));
    // A name made of digits, blanks and dots has an empty key, which every key holds.
    const Club digits = named(QStringLiteral("1910"));
    QVERIFY(digits.isSimilar(b));
}

// isEqual and differs compare the name, federation, number, logo, id and the contact's name, but
// not the contact's address.
void TestClub::equality()
{
    Club a = named(QStringLiteral("RV Nord"));
    a.federation = QStringLiteral("BAY");
    a.contact.setName(QStringLiteral("Meier, Hans"));
    a.logo = "logo";
    Club b = a;
    QVERIFY(a.isEqual(b));
    QVERIFY(!a.differs(b));
    b.contact.setCity(QStringLiteral("Köln")); // the contact's address is not compared
    QVERIFY(a.isEqual(b));
    b.contact.setName(QStringLiteral("Meier, Hanna"));
    QVERIFY(a.differs(b));
    b = a;
    b.logo = "logo2";
    QVERIFY(a.differs(b));
    b = a;
    b.number = QStringLiteral("1");
    QVERIFY(a.differs(b));
    b = a;
    b.id = 3;
    QVERIFY(a.differs(b));
}

// Without overwrite, merge fills own empty fields from the other club and keeps own differing
// values. The differences go into the report, and the result says whether anything changed.
void TestClub::mergeWithoutOverwriteReports()
{
    Club own = named(QStringLiteral("RV Nord"));
    own.federation = QStringLiteral("BAY");
    own.number = QStringLiteral("7");
    own.logo = "own logo";
    Club other = named(QStringLiteral("RV Nord"));
    other.federation = QStringLiteral("BAD");
    other.nation = QStringLiteral("GER");
    other.number = QStringLiteral("7");
    other.logo = "other logo";

    QString report;
    LogCapture log;
    QVERIFY(own.merge(other, false, &report)); // the empty nation was filled
    QCOMPARE(own.federation, QStringLiteral("BAY"));
    QCOMPARE(own.nation, QStringLiteral("GER"));
    QCOMPARE(own.logo, QByteArray("own logo"));
    // The report has one line per differing value kept, old value then new. A logo is reported
    // only as changed, without either value. The nation, which was filled, is not reported.
    QCOMPARE(report, QStringLiteral("<b>Verband:</b>  BAY --> BAD<br>\n"
                                    "<b>Logo</b> ist geändert<br>\n"));
    QVERIFY(log.contains(QStringLiteral("Club.merge")));

    // Nothing left to take over: unchanged, the same lines again.
    QString second;
    // The second merge changes nothing and returns false, but it writes the same lines: the report
    // lists differences, not changes.
    QVERIFY(!own.merge(other, false, &second));
    QCOMPARE(second, report);
}

// With overwrite every non-empty value of the other club is taken, the name included, and nothing
// is reported.
void TestClub::mergeWithOverwriteTakesAll()
{
    Club own = named(QStringLiteral("RV Nord e.V."));
    own.federation = QStringLiteral("BAY");
    own.logo = "own logo";
    Club other = named(QStringLiteral("RV Nord"));
    other.federation = QStringLiteral("BAD");
    other.number = QStringLiteral("12");
    other.logo = "other logo";
    QString report;
    QVERIFY(own.merge(other, true, &report));
    QCOMPARE(own.name, QStringLiteral("RV Nord"));
    QCOMPARE(own.federation, QStringLiteral("BAD"));
    QCOMPARE(own.number, QStringLiteral("12"));
    QCOMPARE(own.logo, QByteArray("other logo"));
    QVERIFY(report.isEmpty());
    // An empty value of the other club never wipes one's own.
    Club blank = named(QStringLiteral("RV Nord"));
    // A club with only a name brings nothing new, so merge returns false, and a null report
    // pointer is accepted.
    QVERIFY(!own.merge(blank, true, nullptr));
    QCOMPARE(own.federation, QStringLiteral("BAD"));
}

// Clubs that are not similar are not merged at all. The report is neither written nor cleared.
void TestClub::mergeOfDissimilarClubsChangesNothing()
{
    Club own = named(QStringLiteral("RV Nord"));
    Club other = named(QStringLiteral("SC Südhafen"));
    other.federation = QStringLiteral("BAD");
    QString report = QStringLiteral("before");
    QVERIFY(!own.merge(other, true, &report));
    QVERIFY(own.federation.isEmpty());
    QCOMPARE(report, QStringLiteral("before"));
}

void TestClub::mergeCountsOwnFieldChanges()
{
    // The contacts are not similar persons, yet the club changed: the caller
    // must learn it, or the new federation is never stored.
    Club own = named(QStringLiteral("RV Nord"));
    own.contact.setName(QStringLiteral("Meier, Hans"));
    Club other = named(QStringLiteral("RV Nord"));
    other.federation = QStringLiteral("BAD");
    other.contact.setName(QStringLiteral("Schulz, Eva"));
    QString report;
    // True although nothing is reported: the federation was empty and filled, and filled fields
    // are not reported.
    QVERIFY(own.merge(other, false, &report));
    QCOMPARE(own.federation, QStringLiteral("BAD"));
    // The contacts are different persons, so own contact keeps its last name.
    QCOMPARE(own.contact.lastName, QStringLiteral("Meier"));
    QVERIFY(report.isEmpty());
}

// Values in the report are HTML-escaped, while the field label keeps its bold tags.
void TestClub::mergeReportEscapesValues()
{
    Club own = named(QStringLiteral("RV Nord"));
    own.number = QStringLiteral("<b>1</b>");
    Club other = named(QStringLiteral("RV Nord"));
    other.number = QStringLiteral("2 & <i>3</i>");
    QString report;
    own.merge(other, false, &report);
    QCOMPARE(report, QStringLiteral("<b>Nummer:</b>  &lt;b&gt;1&lt;/b&gt; --> 2 &amp; &lt;i&gt;3&lt;/i&gt;<br>\n"));
}

// The contacts are the same person, so merge works field by field on the contact too. Without
// overwrite, the empty phone is filled and the differing city is kept and reported under a Kontakt
// heading.
void TestClub::mergeTakesContactAndReportsIt()
{
    Club own = named(QStringLiteral("RV Nord"));
    own.contact.setName(QStringLiteral("Meier, Hans"));
    own.contact.setCity(QStringLiteral("Bonn"));
    Club other = named(QStringLiteral("RV Nord"));
    other.contact.setName(QStringLiteral("Meier, Hans"));
    other.contact.setCity(QStringLiteral("Köln"));
    other.contact.setPhone(QStringLiteral("0221 1"));

    QString report;
    QVERIFY(own.merge(other, false, &report)); // the phone was filled
    QCOMPARE(own.contact.phone, QStringLiteral("0221 1"));
    QCOMPARE(own.contact.city, QStringLiteral("Bonn"));
    QVERIFY(report.startsWith(QStringLiteral("<p>Kontakt:<br>")));
    QVERIFY(report.contains(QStringLiteral("Bonn --> Köln<br>\n")));

    // With overwrite, the other contact's city replaces own.
    QVERIFY(own.merge(other, true, nullptr));
    QCOMPARE(own.contact.city, QStringLiteral("Köln"));
}

// The name order is a setting outside the club. With last name first in force, the contact is
// written last name, comma, first name.
void TestClub::rowStatement()
{
    setNameOrderLastFirst(true);
    Club c = named(QStringLiteral("RV \"Adler\"; Süd"));
    c.federation = QStringLiteral("BAY");
    c.number = QStringLiteral("0815");
    c.nation = QStringLiteral("GER");
    c.contact.setName(QStringLiteral("Meier, Hans"));
    c.contact.setPostcode(QStringLiteral("80331"));
    c.contact.setCity(QStringLiteral("München"));
    c.contact.setStreet(QStringLiteral("Weg 1"));
    c.contact.setPhone(QStringLiteral("089"));
    c.contact.setEmail(QStringLiteral("a@b.de"));
    c.contact.setFax(QStringLiteral("088"));
    // Values are in double quotes, so a double quote in the name becomes a single one and the
    // semicolon becomes a comma. Id 0 is written as NULL so the engine picks the row's id, and the
    // empty logo is written as compressToBase64 of no bytes.
    const QString expected = QStringLiteral(
        "INSERT OR REPLACE INTO vereine VALUES ( NULL, \"RV 'Adler', Süd\", \"BAY\", \"0815\", "
        "\"Meier, Hans\", \"80331\", \"München\", \"Weg 1\", \"089\", \"a@b.de\", \"088\", "
        "\"GER\", \"%1\" );")
                                 .arg(compressToBase64(QByteArray()));
    QCOMPARE(c.insertSql(), expected);
    QCOMPARE(c.sql, expected);
    c.id = 12;
    // A set id is written as is, so the statement replaces that row.
    QVERIFY(c.insertSql().startsWith(QStringLiteral("INSERT OR REPLACE INTO vereine VALUES ( 12, ")));
}

// insert ignores the id a club already has: it always makes a new row and gives the club that
// row's id.
void TestClub::insertAlwaysMakesANewRow()
{
    Club c = named(QStringLiteral("RV Eins"));
    c.id = 12;
    const int first = c.insert(m_db);
    QVERIFY(first > 0);
    QVERIFY(first != 12);
    QCOMPARE(c.id, first);
    // c.id now equals first, yet the second insert still makes another row with a higher id.
    const int second = c.insert(m_db);
    QVERIFY(second > first);
    GemoDBList<Club> all;
    QVERIFY(getClubs(m_db, all, nullptr, 0));
    QCOMPARE(all.size(), 2);
}

// update refuses a club with id 0, leaves lastError 9 and writes nothing. The test's own sql text
// shows no statement was even built.
void TestClub::updateWithoutIdIsRefused()
{
    Club c = named(QStringLiteral("RV Eins"));
    c.sql = QStringLiteral("untouched");
    QVERIFY(!c.update(m_db));
    QCOMPARE(c.lastError, 9);
    QCOMPARE(c.sql, QStringLiteral("untouched")); // no statement was built
    QCOMPARE(m_db->count("vereine"), 0);
    // With an id of a missing row the row is created with that id.
    c.id = 40;
    QVERIFY(c.update(m_db));
    Club back;
    QVERIFY(getClub(m_db, back, 40));
}

// A stored contact name with a comma is last name, first name. Without one, the first word is the
// first name and the rest is the last name.
void TestClub::contactNameForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("last, first") << "Meier, Hans" << "Hans" << "Meier";
    QTest::newRow("first last") << "Hans Peter Meier" << "Hans" << "Peter Meier";
}

void TestClub::contactNameForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, first);
    QFETCH(QString, last);
    // sqlLiteral quotes the name, so the comma and blanks reach the cell unchanged.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO vereine (ID, Name, Fachwart) VALUES (3, 'RV', %1);")
                           .arg(sqlLiteral(stored))));
    Club c;
    QVERIFY(getClub(m_db, c, 3));
    QCOMPARE(c.contact.firstName, first);
    QCOMPARE(c.contact.lastName, last);
    QVERIFY(c.contact.isContact());
    // The contact read from a club row is no stored person, so its own id and club id stay 0.
    QCOMPARE(c.contact.id, 0);
    QCOMPARE(c.contact.clubId, 0);
}

// A row read and stored again without a change stays byte-for-byte what
// it was, whoever wrote it and whatever name order is in force now.
void TestClub::readAndStoreKeepsRow_data()
{
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("phone");
    QTest::newRow("blanks in the contact's fields")
        << false << false
        << "'RV Süd', 'BAY', '12', 'Hans Meier', ' 70173', 'Stuttgart ', 'Weg  1', '0711  12 34', "
           "'a@b.de', '', 'GER', ''"
        << "0711  12 34";
    QTest::newRow("name stored last name first, read first name first")
        << false << false
        << "'RV Süd', '', '', 'Müller, Hans Peter', '', '', '', '0711', '', '', 'GER', ''" << "0711";
    QTest::newRow("name stored first name first, read last name first")
        << false << true
        << "'RV Süd', '', '', 'Hans Peter Müller', '', '', '', '0711', '', '', 'GER', ''" << "0711";
    QTest::newRow("texts the writer would change")
        << false << true
        << "'RV \"Adler\"; Süd', 'A\\B', '1&2', ' Meier ,  Hans ', '', '', '', '0711;12', '', '', "
           "'GER', ''"
        << "0711;12";
    QTest::newRow("logo compressed by another program")
        << false << false
        << QStringLiteral("'RV Süd', '', '', '', '', '', '', '', '', '', 'GER', '%1'")
               .arg(QString::fromLatin1(qCompress(QByteArray(3000, 'x') + QByteArray(3000, 'y'), 1)
                                            .toBase64()))
        << "";
    QTest::newRow("older file, nation and logo NULL")
        << true << false << "'RV Alt', 'WTB', '7', 'Eva Roth', '1', 'Ulm', 'Weg', '07 31', '', ''"
        << "07 31";
}

void TestClub::readAndStoreKeepsRow()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, lastFirst);
    QFETCH(QString, values);
    QFETCH(QString, phone);
    GemoDB raw;
    // A plain GemoDB, not an AddressDB, so the table is made here exactly as each row needs it.
    QVERIFY(raw.open(QDir::current().absoluteFilePath(QStringLiteral("keep%1.ldb").arg(m_fileNo)),
                     false));
    // For an older file the row is inserted before the upgrade, so the nation and logo columns it
    // adds hold NULL.
    if (oldFile)
        QVERIFY(raw.exec(oldLayout));
    else
        QVERIFY(createVereineTable(&raw));
    QVERIFY(raw.exec(QStringLiteral("INSERT INTO vereine VALUES ( 5, %1 );").arg(values)));
    if (oldFile)
        QVERIFY(createVereineTable(&raw));
    const QStringList before = rawRow(raw, 5);
    QVERIFY(!before.isEmpty());

    // The name order is set only for the read and the store, then put back to first name first
    // before the comparison.
    setNameOrderLastFirst(lastFirst);
    Club club;
    QVERIFY(getClub(&raw, club, 5));
    QCOMPARE(club.contact.phone, phone); // as stored, not tidied
    QVERIFY(club.update(&raw));
    setNameOrderLastFirst(false);
    // Every cell is compared in its quote() form, so a NULL turned into text, or text turned into
    // a blob, would also fail.
    QCOMPARE(rawRow(raw, 5), before);
}

// Only what changed is written in the writer's form; the other cells stay.
void TestClub::editedCellsAreWritten()
{
    setNameOrderLastFirst(false);
    QVERIFY(m_db->exec("INSERT INTO vereine VALUES ( 6, 'RV  Süd', '', '', 'Müller, Hans', '', '', "
                       "'', '0711  1', '', '', NULL, NULL );"));
    Club club;
    QVERIFY(getClub(m_db, club, 6));
    club.contact.setPhone(QStringLiteral("0711 2;3"));
    club.contact.setFirstName(QStringLiteral("Eva"));
    club.nation = QStringLiteral("AUT");
    QVERIFY(club.update(m_db));
    // The edited phone is written in the writer's form, with the semicolon as a comma. The contact
    // is written first name first because that order is in force.
    QCOMPARE(rawRow(*m_db, 6),
             (QStringList { "6", "'RV  Süd'", "''", "''", "'Eva Müller'", "''", "''", "''",
                            "'0711 2,3'", "''", "''", "'AUT'", "NULL" }));
}

// Three clubs differ in name, federation, postcode and number, so each order gives a different
// sequence. The filters are then checked alone and combined.
void TestClub::filtersAndOrders()
{
    const struct { const char* name; const char* federation; const char* postcode; const char* number; } rows[] = {
        {"RV Zentrum", "BAD", "20000", "3"},
        {"RV Anfang", "WTB", "90000", "1"},
        {"RV Mitte", "BAY", "10000", "2"},
    };
    for (const auto& row : rows) {
        Club c = named(QString::fromUtf8(row.name));
        c.federation = QString::fromUtf8(row.federation);
        c.contact.setPostcode(QString::fromUtf8(row.postcode));
        c.number = QString::fromUtf8(row.number);
        QVERIFY(c.insert(m_db) > 0);
    }
    auto names = [this](const Club* filter, int order) {
        GemoDBList<Club> out;
        getClubs(m_db, out, filter, order);
        QStringList list;
        for (const Club& c : out)
            list << c.name;
        return list;
    };
    // Order 1 sorts by name, order 2 by federation (BAD, BAY, WTB) and order 3 by postcode (10000,
    // 20000, 90000). Order 4 gives the order of insertion: Zentrum, Anfang, Mitte.
    QCOMPARE(names(nullptr, 1), (QStringList{"RV Anfang", "RV Mitte", "RV Zentrum"}));
    QCOMPARE(names(nullptr, 2), (QStringList{"RV Zentrum", "RV Mitte", "RV Anfang"}));
    QCOMPARE(names(nullptr, 3), (QStringList{"RV Mitte", "RV Zentrum", "RV Anfang"}));
    QCOMPARE(names(nullptr, 4), (QStringList{"RV Zentrum", "RV Anfang", "RV Mitte"}));

    Club empty;
    // A filter with no values set matches every row.
    QCOMPARE(names(&empty, 0).size(), 3);
    Club byName = named(QStringLiteral("RV Mitte"));
    QCOMPARE(names(&byName, 0), QStringList{"RV Mitte"});
    Club byNumber;
    byNumber.number = QStringLiteral("1");
    QCOMPARE(names(&byNumber, 0), QStringList{"RV Anfang"});
    Club both = named(QStringLiteral("RV Mitte"));
    both.number = QStringLiteral("1");
    // Name and number must both match: RV Mitte has number 2, so nothing is found.
    QCOMPARE(names(&both, 0), QStringList());

    GemoDBList<Club> read;
    QVERIFY(getClubs(m_db, read, nullptr, 0));
    for (const Club& c : read) {
        QVERIFY(c.id > 0); // stored ids, not provisional ones
        // Clubs read from the file have no key yet; it is built only by the first comparison.
        QVERIFY(c.nameKey.isEmpty());
    }
}

// Each row gives a stored name, a name searched for and whether it is found. Names shaped like SQL
// conditions or column names must match only as literal text.
void TestClub::filterTextsStayLiterals_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("found");
    QTest::newRow("ampersand either way") << "RV Blau & Weiß" << "RV Blau & Weiß" << true;
    // A search with a plus where the stored name has an ampersand finds the club too.
    QTest::newRow("stored form") << "RV Blau & Weiß" << "RV Blau + Weiß" << true;
    QTest::newRow("quotes") << "RV \"Adler\"" << "RV \"Adler\"" << true;
    QTest::newRow("backslash and semicolon") << "A\\B;C" << "A\\B;C" << true;
    QTest::newRow("column name is a text") << "RV Nord" << "Name" << false;
    QTest::newRow("quote injection") << "RV Nord" << "x' OR '1'='1" << false;
    QTest::newRow("double quote injection") << "RV Nord" << "x\" OR \"1\"=\"1" << false;
}

// The name filter must find the club only when found is set. The same text as a number filter must
// find nothing, since the club has no number.
void TestClub::filterTextsStayLiterals()
{
    QFETCH(QString, stored);
    QFETCH(QString, searched);
    QFETCH(bool, found);
    Club c = named(stored);
    QVERIFY(c.insert(m_db) > 0);
    Club filter;
    filter.name = searched;
    GemoDBList<Club> out;
    QVERIFY(getClubs(m_db, out, &filter, 0));
    QCOMPARE(out.size(), found ? 1 : 0);
    filter.name.clear();
    filter.number = searched;
    QVERIFY(getClubs(m_db, out, &filter, 0));
    QVERIFY(out.isEmpty());
}

// getClub returns false for id 0 or an id no row has and leaves the club it was given as it was.
// deleteVerein refuses only id 0.
void TestClub::getClubAndDelete()
{
    Club c = named(QStringLiteral("RV Eins"));
    const int id = c.insert(m_db);
    Club out = named(QStringLiteral("unchanged"));
    QVERIFY(!getClub(m_db, out, 0));
    QVERIFY(!getClub(m_db, out, id + 100));
    QCOMPARE(out.name, QStringLiteral("unchanged"));
    QVERIFY(getClub(m_db, out, id));
    QCOMPARE(out.name, QStringLiteral("RV Eins"));

    QVERIFY(!deleteVerein(m_db, 0));
    // Deleting an id no row has still reports success.
    QVERIFY(deleteVerein(m_db, id + 100)); // a missing row is no failure
    QVERIFY(deleteVerein(m_db, id));
    QVERIFY(!getClub(m_db, out, id));
}

// The return values of the inserts are not checked; the count after deletion is what is tested.
void TestClub::deleteAllClubs()
{
    for (const char* name : {"RV A", "RV B", "RV C"}) {
        Club c = named(QString::fromUtf8(name));
        c.insert(m_db);
    }
    QVERIFY(deleteAllVereine(m_db));
    QCOMPARE(m_db->count("vereine"), 0);
}

// The older layout, with eleven columns, is upgraded by createVereineTable. The upgrade logs one
// ALTER Club line and one ALTER TABLE statement for each column it adds.
void TestClub::upgradeAddsMissingColumns()
{
    GemoDB raw;
    QVERIFY(raw.open(QDir::current().absoluteFilePath(QStringLiteral("oldclubs.ldb")), false));
    QVERIFY(raw.exec("CREATE TABLE vereine ( ID INTEGER PRIMARY KEY,Name VARCHAR(32),Verband "
                     "VARCHAR(32),Nummer VARCHAR(16),Fachwart VARCHAR(32),PLZ VARCHAR(10),Ort "
                     "VARCHAR(32),Str VARCHAR(32),Tel VARCHAR(32),Email VARCHAR(64),Fax VARCHAR(32) ) ;"));
    LogCapture log;
    QVERIFY(createVereineTable(&raw)); // an existing table is upgraded, not created again
    GemoDBResult layout;
    raw.tableLayout("vereine", &layout);
    // The eleven old columns come first; the two added follow in this order.
    QCOMPARE(layout.columnNames.mid(11), (QStringList{"Nation", "Logo"}));
    QCOMPARE(log.containing(QStringLiteral("ALTER Club")).size(), 2);
    const QStringList alters = log.containing(QStringLiteral("ALTER TABLE"));
    QCOMPARE(alters, (QStringList{"ALTER TABLE vereine ADD COLUMN Nation VARCHAR (4);",
                                  "ALTER TABLE vereine ADD COLUMN Logo BLOB;"}));

    // A second upgrade finds both columns and runs no ALTER at all.
    LogCapture again;
    QVERIFY(upgradeVereineTable(&raw));
    QVERIFY(!again.contains(QStringLiteral("ALTER")));
}

// Runs the TestClub slots through the test support's runner with the program's arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestClub>(argc, argv); }
#include "test_club.moc"
