// The settings table of the open database: defaults, named transactions,
// quoting of any text, images and the accessors of its own keys.

#include "logcapture.h"
#include "testmain.h"

#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "db/textformat.h"
#include "db/transactionguard.h"
#include "pictures/picturedecoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>
#include <memory>

namespace {

// The image is 3 by 2 pixels. Pixel (0,0) comes from the argument, so the images a test compares
// differ there. Pixel (2,1) is half transparent, so a round trip must keep alpha as well.
QImage sampleImage(QRgb first)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(0, 0, first);
    image.setPixel(2, 1, qRgba(200, 100, 50, 128));
    return image;
}

// Both images are converted to ARGB32 before comparing. An image that comes back in another format
// still counts as the same when its size and pixels match.
bool sameImage(const QImage& a, const QImage& b)
{
    return a.size() == b.size()
        && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each test gets a new GemoProps and its own database file, named after the test function. A test
// binds them itself with setDB.
class TestGemoProps : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unboundGivesDefaults();
    void createTableOnce();
    void defaultsAndFoundFlag();
    void numbersAndFlags_data();
    void numbersAndFlags();
    void transactionsNamedInOrder();
    void removingAKey();
    void updateKeepsOneRow();
    void anyTextRoundTrips_data();
    void anyTextRoundTrips();
    void overlongValues();
    void writesRefusedWhenProtected();
    void writeInsideGuardTakesPart_data();
    void writeInsideGuardTakesPart();
    void failedWriteInsideGuardLeavesGuardWork();
    void imagesRoundTrip();
    void headerLogoFallBack();
    void headerLogoFileNotReadIsNotStored();
    void imagesReadOnceWhileUnchanged();
    void ownKeys();

private:
    // Files are placed under the test home path.
    QString path(const QString& name) const { return QDir(testsupport::homePath()).filePath(name); }
    // Counts a key's rows with SQL of its own, bypassing GemoProps. It returns -1 when the query
    // fails.
    int rowCount(const QString& key);

    // Owns the open database file. cleanup releases it after the settings object.
    std::unique_ptr<GemoDB> m_db;
    // Owns the settings object under test. init checks that GemoProps::instance() returns it.
    std::unique_ptr<GemoProps> m_props;
};

void TestGemoProps::init()
{
    // A fresh instance per test: its transaction counter starts at 0.
    m_props.reset(new GemoProps);
    QCOMPARE(GemoProps::instance(), m_props.get());
    m_db.reset(new GemoDB);
    // The file is opened but not yet bound to the settings. unboundGivesDefaults relies on that.
    QVERIFY(m_db->open(path(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction())), false));
}

void TestGemoProps::cleanup()
{
    // The settings object goes first, before the database it may be bound to.
    m_props.reset();
    m_db.reset();
}

int TestGemoProps::rowCount(const QString& key)
{
    GemoDBResult result;
    // The key passes through sqlLiteral, so keys containing quotes, as in anyTextRoundTrips, are
    // counted correctly.
    if (!m_db->query(QStringLiteral("SELECT COUNT(*) FROM GemoProps WHERE key = %1;")
                         .arg(sqlLiteral(key)),
                     &result))
        return -1;
    // COUNT(*) always returns one row, so first().first() exists whenever the query succeeded.
    return result.rows.first().first().toInt();
}

// With no database bound, createTable and every write fail. Reads return their defaults with found
// false, a null image is returned, and decimalSeparator falls back to ','.
void TestGemoProps::unboundGivesDefaults()
{
    GemoProps& props = *m_props;
    QVERIFY(!props.createTable());
    bool found = true;
    QCOMPARE(props.get("KEY", "dflt", &found), QStringLiteral("dflt"));
    QVERIFY(!found);
    QCOMPARE(props.getInt("KEY", 42), 42);
    QVERIFY(!props.set("KEY", "x"));
    QVERIFY(!props.set("KEY", QStringLiteral("x")));
    QVERIFY(!props.setImage("KEY", sampleImage(0)));
    QVERIFY(props.getImage("KEY", &found).isNull());
    QVERIFY(!found);
    QCOMPARE(decimalSeparator(), ',');
}

// setDB creates the table with exactly the recorded schema. The log capture then shows that a
// second createTable finds the table and runs nothing.
void TestGemoProps::createTableOnce()
{
    QVERIFY(m_props->setDB(m_db.get()));
    QVERIFY(m_db->tableExists(QStringLiteral("GemoProps")));
    GemoDBResult result;
    QVERIFY(m_db->query("SELECT sql FROM sqlite_master WHERE name = 'GemoProps';", &result));
    QCOMPARE(result.rows.first().first(),
             QStringLiteral("CREATE TABLE GemoProps ( key VARCHAR(64), value VARCHAR(1024))"));
    LogCapture log;
    QVERIFY(m_props->createTable());
    QVERIFY(log.lines.isEmpty()); // found, not created a second time
}

// A null default gives a null QString, and a null key reads as missing. A stored empty text counts
// as found and is returned instead of the default. getInt on it still gives the default, but with
// found true.
void TestGemoProps::defaultsAndFoundFlag()
{
    QVERIFY(m_props->setDB(m_db.get()));
    GemoProps& props = *m_props;
    bool found = true;
    QCOMPARE(props.get("MISSING", "dflt", &found), QStringLiteral("dflt"));
    QVERIFY(!found);
    QCOMPARE(props.get("MISSING", nullptr, &found), QString());
    QCOMPARE(props.get(nullptr, "dflt", &found), QStringLiteral("dflt"));
    QVERIFY(!found);
    // A default given as UTF-8 bytes comes back as the matching text, so defaults are read as
    // UTF-8.
    QCOMPARE(props.get("MISSING", "Gr\xC3\xBC\xC3\x9F" "e"), QStringLiteral("Gr\u00FC\u00DFe"));

    QVERIFY(props.set("EMPTY", ""));
    QCOMPARE(props.get("EMPTY", "dflt", &found), QString());
    QVERIFY(found); // an empty stored text is found
    QCOMPARE(props.getInt("EMPTY", 5, &found), 5);
    QVERIFY(found);

    // A missing table reads like a missing key.
    QVERIFY(m_db->exec("DROP TABLE GemoProps;"));
    QCOMPARE(props.get("EMPTY", "dflt", &found), QStringLiteral("dflt"));
    QVERIFY(!found);
}

// The rows show how numbers are parsed. A leading number is taken ("-12x" gives -12), and text
// without one gives 0, not the default. A missing key or an empty value gives the default. getBool
// is true only for "1", so "2" reads false.
void TestGemoProps::numbersAndFlags_data()
{
    QTest::addColumn<QString>("stored"); // a null text: nothing stored
    QTest::addColumn<int>("intDefault");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<bool>("boolDefault");
    QTest::addColumn<bool>("boolValue");
    QTest::newRow("missing") << QString() << 7 << 7 << true << true;
    QTest::newRow("missing, default false") << QString() << 7 << 7 << false << false;
    QTest::newRow("empty") << "" << 7 << 7 << true << true;
    QTest::newRow("abc") << "abc" << 7 << 0 << true << false;
    QTest::newRow("2 is not yes") << "2" << 7 << 2 << true << false;
    QTest::newRow("1") << "1" << 7 << 1 << false << true;
    QTest::newRow("0") << "0" << 7 << 0 << true << false;
    QTest::newRow("-12x") << "-12x" << 7 << -12 << true << false;
}

void TestGemoProps::numbersAndFlags()
{
    QFETCH(QString, stored);
    QFETCH(int, intDefault);
    QFETCH(int, intValue);
    QFETCH(bool, boolDefault);
    QFETCH(bool, boolValue);
    QVERIFY(m_props->setDB(m_db.get()));
    if (!stored.isNull())
        QVERIFY(m_props->set("N", stored));
    // found starts opposite to the expected result, so the next comparison proves getInt actually
    // wrote it.
    bool found = stored.isNull();
    QCOMPARE(m_props->getInt("N", intDefault, &found), intValue);
    QCOMPARE(found, !stored.isNull());
    QCOMPARE(m_props->getBool("N", boolDefault), boolValue);
}

// Each write runs in a transaction named props_N, where N counts the writes of this instance from
// 0. The first write is an insert, the next an update of the existing row, and the last a delete.
// setInt stores its number as the text '2'.
void TestGemoProps::transactionsNamedInOrder()
{
    QVERIFY(m_props->setDB(m_db.get()));
    LogCapture log;
    // Removing a key that is not there writes nothing and uses no number.
    QVERIFY(m_props->set("A", static_cast<const char*>(nullptr)));
    QVERIFY(log.lines.isEmpty());
    QVERIFY(m_props->set("A", "eins"));
    QVERIFY(m_props->setInt("A", 2));
    QVERIFY(m_props->set("A", static_cast<const char*>(nullptr)));
    QCOMPARE(log.lines,
             QStringList({
                 "BEGIN TRANSACTION props_0;INSERT INTO GemoProps VALUES ( 'A', 'eins' );",
                 "COMMIT TRANSACTION props_0;",
                 "BEGIN TRANSACTION props_1;UPDATE GemoProps SET value = '2' WHERE key = 'A' ;",
                 "COMMIT TRANSACTION props_1;",
                 "BEGIN TRANSACTION props_2;DELETE FROM GemoProps WHERE key = 'A';",
                 "COMMIT TRANSACTION props_2;",
             }));

    // A failed write is rolled back under its own number; the counter moves on.
    QVERIFY(m_db->exec("DROP TABLE GemoProps;"));
    log.lines.clear();
    QVERIFY(!m_props->set("B", "x"));
    // The three lines are: the BEGIN with its statement, the SQL error, and the rollback under the
    // same number.
    QCOMPARE(log.lines.size(), 3);
    QCOMPARE(log.lines.at(0), QStringLiteral("BEGIN TRANSACTION props_3;INSERT INTO GemoProps VALUES ( 'B', 'x' );"));
    QVERIFY(log.lines.at(1).startsWith(QStringLiteral("SQL FAILED: ")));
    QCOMPARE(log.lines.at(2), QStringLiteral("ROLLBACK TRANSACTION props_3;"));
    // Nothing was left open: the next write after re-creating the table works.
    QVERIFY(m_props->createTable());
    QVERIFY(m_props->set("B", "y"));
    QVERIFY(log.contains(QStringLiteral("COMMIT TRANSACTION props_4;")));
    QCOMPARE(m_props->get("B", nullptr), QStringLiteral("y"));
}

// Removing K by passing a null value deletes only K's row. The row for OTHER stays readable.
void TestGemoProps::removingAKey()
{
    QVERIFY(m_props->setDB(m_db.get()));
    QVERIFY(m_props->set("K", "v"));
    QVERIFY(m_props->set("OTHER", "w"));
    QVERIFY(m_props->set("K", static_cast<const char*>(nullptr)));
    bool found = true;
    QCOMPARE(m_props->get("K", "dflt", &found), QStringLiteral("dflt"));
    QVERIFY(!found);
    QCOMPARE(rowCount(QStringLiteral("K")), 0);
    QCOMPARE(m_props->get("OTHER", nullptr), QStringLiteral("w"));
}

// Writing 0, 1 and 2 updates one row in place, so the last value, 2, is read back.
void TestGemoProps::updateKeepsOneRow()
{
    QVERIFY(m_props->setDB(m_db.get()));
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_props->setInt("COUNTER", i));
    QCOMPARE(rowCount(QStringLiteral("COUNTER")), 1);
    QCOMPARE(m_props->getInt("COUNTER", -1), 2);
}

// The values test SQL quoting and must round-trip unchanged: quotes, semicolons, statement text, a
// key equal to a column name, non-ASCII letters, % placeholders that must not be expanded,
// backslashes, and line breaks.
void TestGemoProps::anyTextRoundTrips_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("single quote") << "QUOTE" << "Rock'n'Roll";
    QTest::newRow("double quotes") << "DQ" << "sagt \"Hallo\"";
    QTest::newRow("semicolons") << "SEMI" << "a;b;;c;";
    QTest::newRow("injection in value")
        << "INJ" << "x'); DROP TABLE GemoProps; INSERT INTO GemoProps VALUES ('EVIL', '1'); --";
    QTest::newRow("injection in key") << "K' OR '1'='1" << "v";
    QTest::newRow("key is a column name") << "value" << "key";
    QTest::newRow("umlauts") << "UMLAUT" << QStringLiteral("Gr\u00FC\u00DFe aus M\u00FCnchen");
    QTest::newRow("backslash and percent") << "BS" << "C:\\Daten\\%1 %s";
    QTest::newRow("line breaks") << "NL" << "eins\nzwei\r\n";
}

// GUARD is written first. At the end, exactly two rows remain (GUARD and the test key) and there
// is no EVIL row, which shows the injected statements never ran.
void TestGemoProps::anyTextRoundTrips()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QVERIFY(m_props->setDB(m_db.get()));
    QVERIFY(m_props->set("GUARD", "unchanged"));
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray valueBytes = value.toUtf8();
    LogCapture log;
    // Key and value go in as UTF-8 byte strings, covering the char* form of set.
    QVERIFY(m_props->set(keyBytes.constData(), valueBytes.constData()));
    QVERIFY(!log.contains(QStringLiteral("SQL FAILED")));
    bool found = false;
    QCOMPARE(m_props->get(keyBytes.constData(), nullptr, &found), value);
    QVERIFY(found);
    // The update path quotes as well, and the QString form too.
    const QString changed = value + QStringLiteral("'\"; --");
    QVERIFY(m_props->set(keyBytes.constData(), changed));
    QCOMPARE(m_props->get(keyBytes.constData(), nullptr), changed);
    QCOMPARE(rowCount(key), 1);
    // No second statement ran: the table and the other rows are as before.
    QVERIFY(m_db->tableExists(QStringLiteral("GemoProps")));
    QCOMPARE(m_props->get("GUARD", nullptr), QStringLiteral("unchanged"));
    QVERIFY(!m_props->get("EVIL", nullptr, &found).size());
    QVERIFY(!found);
    GemoDBResult all;
    QVERIFY(m_db->query("SELECT COUNT(*) FROM GemoProps;", &all));
    QCOMPARE(all.rows.first().first(), QStringLiteral("2"));
    QVERIFY(m_props->set(keyBytes.constData(), static_cast<const char*>(nullptr)));
    QCOMPARE(rowCount(key), 0);
}

// A value may be at most 1023 bytes. A longer byte string is refused for both update and insert,
// and the old value stays.
void TestGemoProps::overlongValues()
{
    QVERIFY(m_props->setDB(m_db.get()));
    const QByteArray longest(1023, 'x');
    QVERIFY(m_props->set("LONG", longest.constData()));
    QCOMPARE(m_props->get("LONG", nullptr).toUtf8(), longest);
    // A byte more is refused, and the stored value stays.
    const QByteArray tooLong(1024, 'y');
    QVERIFY(!m_props->set("LONG", tooLong.constData()));
    QCOMPARE(m_props->get("LONG", nullptr).toUtf8(), longest);
    QVERIFY(!m_props->set("NEW", tooLong.constData()));
    QCOMPARE(rowCount(QStringLiteral("NEW")), 0);

    // The text form cuts at 1023 bytes, never inside a character.
    const QString umlauts(600, QChar(0x00E4)); // 1200 bytes of UTF-8
    QVERIFY(m_props->set("CUT", umlauts));
    // Each ä takes 2 bytes, so 511 of them fill 1022 bytes. A 512th would need bytes 1023 and
    // 1024, so the cut falls before it.
    QCOMPARE(m_props->get("CUT", nullptr), QString(511, QChar(0x00E4)));
    QVERIFY(m_props->set("CUT", QString(1100, QLatin1Char('a'))));
    QCOMPARE(m_props->get("CUT", nullptr), QString(1023, QLatin1Char('a')));
}

// After setMagic(1), the file is closed and reopened with true as the second argument. Updates,
// inserts, deletes and images are then all refused, while reading still returns the stored "v".
void TestGemoProps::writesRefusedWhenProtected()
{
    QVERIFY(m_props->setDB(m_db.get()));
    QVERIFY(m_props->set("K", "v"));
    // A typed file opens read-only without complaint.
    m_db->setMagic(1);
    const QString file = m_db->fileName();
    m_db->close();
    QVERIFY(m_db->open(file, true));
    LogCapture log;
    QVERIFY(!m_props->set("K", "w"));
    QCOMPARE(m_db->lastError(), QStringLiteral("Die Datenbank ist Zugriffgeschützt."));
    QVERIFY(!m_props->set("NEW", "w"));
    QVERIFY(!m_props->set("K", static_cast<const char*>(nullptr)));
    QVERIFY(!m_props->setImage("IMG", sampleImage(0)));
    QCOMPARE(m_props->get("K", nullptr), QStringLiteral("v"));
}

// The rows cover insert, update and remove of key K, each once committed and once rolled back by
// the guard.
void TestGemoProps::writeInsideGuardTakesPart_data()
{
    QTest::addColumn<QString>("before"); // a null text: the key is not stored
    QTest::addColumn<QString>("written"); // a null text: the key is removed
    QTest::addColumn<bool>("commit");
    QTest::newRow("insert, committed") << QString() << "neu" << true;
    QTest::newRow("insert, rolled back") << QString() << "neu" << false;
    QTest::newRow("update, committed") << "alt" << "neu" << true;
    QTest::newRow("update, rolled back") << "alt" << "neu" << false;
    QTest::newRow("remove, committed") << "alt" << QString() << true;
    QTest::newRow("remove, rolled back") << "alt" << QString() << false;
}

// Both tables are dropped first, so each row starts from an empty table t and a freshly created
// GemoProps.
void TestGemoProps::writeInsideGuardTakesPart()
{
    QFETCH(QString, before);
    QFETCH(QString, written);
    QFETCH(bool, commit);
    // The rows of this table share one file.
    QVERIFY(m_db->exec("DROP TABLE IF EXISTS t; DROP TABLE IF EXISTS GemoProps;"));
    QVERIFY(m_props->setDB(m_db.get()));
    QVERIFY(m_db->exec("CREATE TABLE t ( a INTEGER );"));
    if (!before.isNull())
        QVERIFY(m_props->set("K", before));
    const QByteArray value = written.toUtf8();
    {
        TransactionGuard guard(m_db.get());
        QVERIFY(m_db->exec("INSERT INTO t VALUES (1);"));
        // A null written value is passed as nullptr, which removes the key.
        QVERIFY(m_props->set("K", written.isNull() ? nullptr : value.constData()));
        // The guard's transaction is still the one that is open.
        QVERIFY(m_db->inTransaction());
        QVERIFY(m_db->exec("INSERT INTO t VALUES (2);"));
        if (commit)
            QVERIFY(guard.commit());
    }
    // Leaving the block without commit() rolls the guard back. The settings write did not close
    // the guard's transaction.
    QVERIFY(!m_db->inTransaction());
    // The guard decides about all of it: the settings write and its own work.
    QCOMPARE(m_db->count("t"), commit ? 2 : 0);
    const QString expected = commit ? written : before;
    bool found = false;
    QCOMPARE(m_props->get("K", nullptr, &found), expected.isNull() ? QString() : expected);
    QCOMPARE(found, !expected.isNull());

    // What was committed is in the file.
    GemoDB other;
    // A second connection reads the file itself, so only committed work can be seen there.
    QVERIFY(other.open(m_db->fileName(), false));
    QCOMPARE(other.count("t"), commit ? 2 : 0);
    QCOMPARE(other.count("GemoProps", " WHERE key = 'K'"), expected.isNull() ? 0 : 1);

    // Outside a guard a write stands alone again, in its named transaction.
    LogCapture log;
    QVERIFY(m_props->set("L", "x"));
    QVERIFY(log.lines.first().startsWith(QStringLiteral("BEGIN TRANSACTION props_")));
    QVERIFY(!m_db->inTransaction());
}

// GemoProps is dropped so that the settings write fails inside the guard. The guard's transaction
// stays open, its first insert survives, and the commit keeps both rows.
void TestGemoProps::failedWriteInsideGuardLeavesGuardWork()
{
    QVERIFY(m_props->setDB(m_db.get()));
    QVERIFY(m_db->exec("CREATE TABLE t ( a INTEGER ); DROP TABLE GemoProps;"));
    LogCapture log;
    {
        TransactionGuard guard(m_db.get());
        QVERIFY(m_db->exec("INSERT INTO t VALUES (1);"));
        QVERIFY(!m_props->set("K", "v"));
        // The caller learns why, not what the clean-up said.
        QCOMPARE(m_db->lastError(), QStringLiteral("no such table: GemoProps"));
        QVERIFY(m_db->inTransaction());
        QVERIFY(m_db->exec("INSERT INTO t VALUES (2);"));
        QVERIFY(guard.commit());
    }
    QCOMPARE(m_db->count("t"), 2);
    QVERIFY(!m_db->inTransaction());
}

// setImage writes nothing to the log. Its value is the Base64 text of a PNG file, and writing it
// again keeps one row.
void TestGemoProps::imagesRoundTrip()
{
    QVERIFY(m_props->setDB(m_db.get()));
    const QImage first = sampleImage(qRgba(255, 0, 0, 255));
    LogCapture log;
    QVERIFY(m_props->setImage("IMG", first));
    // Images are not logged.
    QVERIFY(!log.contains(QStringLiteral("INSERT")));
    bool found = false;
    QVERIFY(sameImage(m_props->getImage("IMG", &found), first));
    QVERIFY(found);
    // Stored as the Base64 text of a PNG file.
    const QByteArray png = QByteArray::fromBase64(m_props->get("IMG", nullptr).toLatin1());
    // The decoded bytes must begin with the PNG file signature.
    QVERIFY(png.startsWith("\x89PNG"));

    const QImage second = sampleImage(qRgba(0, 0, 255, 255));
    QVERIFY(m_props->setImage("IMG", second));
    QVERIFY(sameImage(m_props->getImage("IMG"), second));
    QCOMPARE(rowCount(QStringLiteral("IMG")), 1);

    // A stored text that is no image: found, but null.
    QVERIFY(m_props->set("NOIMG", "kein Bild"));
    // A stored text that is not an image is found, but the image is null.
    QVERIFY(m_props->getImage("NOIMG", &found).isNull());
    QVERIFY(found);
    QVERIFY(m_props->getImage("MISSING", &found).isNull());
    QVERIFY(!found);
}

void TestGemoProps::headerLogoFallBack()
{
    QVERIFY(m_props->setDB(m_db.get()));
    const QImage left = sampleImage(qRgba(1, 2, 3, 255));
    const QString leftFile = QDir::current().filePath(QStringLiteral("logo_left.png"));
    QVERIFY(left.save(leftFile));
    LogCapture log;
    QVERIFY(sameImage(headerLogo(0), left));
    QVERIFY(log.contains(QStringLiteral("logo HEADER_LOGO_0 not present")));
    // The file is consulted only the first time.
    QVERIFY(QFile::remove(leftFile));
    log.lines.clear();
    QVERIFY(sameImage(headerLogo(0), left));
    QVERIFY(!log.contains(QStringLiteral("not present")));

    // Without a file: an empty value is stored, a null image returned.
    QVERIFY(headerLogo(1).isNull());
    QVERIFY(headerLogo(2).isNull());
    bool found = false;
    QCOMPARE(m_props->get("HEADER_LOGO_2", "dflt", &found), QString());
    QVERIFY(found);
    log.lines.clear();
    QVERIFY(headerLogo(2).isNull());
    QVERIFY(log.lines.isEmpty());

    const QImage right = sampleImage(qRgba(9, 9, 9, 255));
    // A logo set explicitly is the one returned next.
    QVERIFY(setHeaderLogo(1, right));
    QVERIFY(sameImage(headerLogo(1), right));
}

// A header logo's file read while its decoding program is not to be had
// (missing, late, hanging) stores nothing: the next header reads the file
// again and keeps its picture, not none for good.
void TestGemoProps::headerLogoFileNotReadIsNotStored()
{
    QVERIFY(m_props->setDB(m_db.get()));
    const QImage left = sampleImage(qRgba(4, 5, 6, 255));
    QVERIFY(left.save(QDir::current().filePath(QStringLiteral("logo_left.png"))));
    PictureDecoder& decoder = PictureDecoder::instance();
    const QString program = decoder.program();
    // Points the decoder at a program that does not exist. forgetRefusals is called after every
    // change of program.
    decoder.setProgram(QDir::current().filePath(QStringLiteral("no-such-decoder")));
    decoder.forgetRefusals();
    QVERIFY(headerLogo(0).isNull());
    decoder.setProgram(program);
    decoder.forgetRefusals();
    bool found = true;
    // With the decoder missing, nothing was stored for the key, so it reads as not found.
    m_props->get("HEADER_LOGO_0", "", &found);
    QVERIFY(!found);
    // With the real program back, the file is read again and the picture is stored.
    QVERIFY(sameImage(headerLogo(0), left));
    QVERIFY(sameImage(m_props->getImage("HEADER_LOGO_0"), left));
}

// A settings picture is read from the file and decoded once while the file
// is unchanged: the next document's header takes it as it is (here with no
// decoding program to be had). A write of this object, a statement of its
// connection, another connection's commit and another file are seen.
void TestGemoProps::imagesReadOnceWhileUnchanged()
{
    QVERIFY(m_props->setDB(m_db.get()));
    const QImage first = sampleImage(qRgba(255, 0, 0, 255));
    const QImage second = sampleImage(qRgba(0, 255, 0, 255));
    const QImage third = sampleImage(qRgba(0, 0, 255, 255));
    QVERIFY(m_props->setImage("IMG", first));
    QVERIFY(sameImage(m_props->getImage("IMG"), first));

    PictureDecoder& decoder = PictureDecoder::instance();
    const QString realProgram = decoder.program();
    // Runs a check with the decoding program swapped for one that does not exist, then restores
    // the real one. Whatever the check gets must therefore have been decoded earlier.
    const auto withoutDecoding = [&](const std::function<void()>& check) {
        decoder.forgetRefusals();
        decoder.setProgram(path(QStringLiteral("no-decoding-program")));
        check();
        decoder.setProgram(realProgram);
        decoder.forgetRefusals();
    };
    bool found = false;
    withoutDecoding([&] {
        QVERIFY(sameImage(m_props->getImage("IMG", &found), first));
        QVERIFY(found);
        QVERIFY(m_props->getImage("MISSING", &found).isNull());
        QVERIFY(!found);
    });

    // Written here.
    QVERIFY(m_props->setImage("IMG", second));
    QVERIFY(sameImage(m_props->getImage("IMG"), second));
    // Written by another connection.
    const auto storeElsewhere = [](const QString& file, const QImage& image, const char* sql) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        GemoDB other;
        return other.open(file, false)
            && other.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS GemoProps ( key VARCHAR(64), value VARCHAR(1024));"))
            && other.exec(QString::fromLatin1(sql), {QString::fromLatin1(png.toBase64())});
    };
    QVERIFY(storeElsewhere(m_db->fileName(), third, "UPDATE GemoProps SET value = ? WHERE key = 'IMG';"));
    QVERIFY(sameImage(m_props->getImage("IMG"), third));
    // After another connection's commit, the new picture is decoded once and then served without
    // the program.
    withoutDecoding([&] { QVERIFY(sameImage(m_props->getImage("IMG"), third)); });
    // Written by a statement of the same connection.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE GemoProps SET value = ? WHERE key = 'IMG';"),
                       {m_props->get("NONE", nullptr)}));
    QVERIFY(m_props->getImage("IMG", &found).isNull());
    QVERIFY(found);
    QVERIFY(m_props->setImage("IMG", third));

    // Another file on the same database object.
    const QString otherFile = path(QStringLiteral("other.ldb"));
    QVERIFY(storeElsewhere(otherFile, first, "INSERT INTO GemoProps VALUES ('IMG', ?);"));
    // Writing to another file does not change the picture of the open file.
    QVERIFY(sameImage(m_props->getImage("IMG"), third));
    m_db->close();
    QVERIFY(m_db->open(otherFile, false));
    // After reopening the same GemoDB on the other file, that file's picture is returned.
    QVERIFY(sameImage(m_props->getImage("IMG"), first));
}

// Checks the defaults: ',' as separator, name order first-last, start community false for 1 and
// true for 2 and 5, defaultClub 0, headerLayout off, headerContent 7, bannerLayout on, height 64.
// It then checks that each setter is read back.
void TestGemoProps::ownKeys()
{
    QVERIFY(m_props->setDB(m_db.get()));
    QCOMPARE(decimalSeparator(), ',');
    QVERIFY(setDecimalSeparator('.'));
    QCOMPARE(decimalSeparator(), '.');
    QCOMPARE(m_props->get("DEZIMALSEPARATION", nullptr), QStringLiteral("."));

    QVERIFY(!readNameFormat());
    QVERIFY(!nameOrderLastFirst());
    setNameFormat(1);
    QCOMPARE(m_props->getInt("NAMEFORMAT", 0), 1);
    QVERIFY(nameOrderLastFirst());
    // Changing only the order in memory is undone by readNameFormat, which puts back the stored
    // NAMEFORMAT 1. It returns false before that key is stored and true after.
    setNameOrderLastFirst(false);
    QVERIFY(readNameFormat());
    QVERIFY(nameOrderLastFirst());
    setNameFormat(0);
    QVERIFY(!nameOrderLastFirst());

    QVERIFY(!startGemeinschaft(1));
    QVERIFY(startGemeinschaft(2));
    QVERIFY(startGemeinschaft(5));
    QVERIFY(setStartGemeinschaft(2, false));
    // Turning the start community off stores "0" under STARTGEMEINSCHAFT_2.
    QCOMPARE(m_props->get("STARTGEMEINSCHAFT_2", nullptr), QStringLiteral("0"));
    QVERIFY(!startGemeinschaft(2));

    QCOMPARE(defaultClub(), 0);
    QVERIFY(!headerLayout());
    QCOMPARE(headerContent(), 7);
    QVERIFY(bannerLayout());
    QCOMPARE(headerMaxHeight(), 64);
    QVERIFY(setDefaultClub(12) && setHeaderLayout(1) && setHeaderContent(3) && setBannerLayout(0)
            && setHeaderMaxHeight(80));
    QCOMPARE(defaultClub(), 12);
    QVERIFY(headerLayout());
    QCOMPARE(headerContent(), 3);
    QVERIFY(!bannerLayout());
    QCOMPARE(headerMaxHeight(), 80);
    QVERIFY(setHeaderLayout(2));
    QVERIFY(!headerLayout()); // only 1 switches the layout
}

// runTest runs every test slot of the class and returns the QTest exit code.
int main(int argc, char** argv) { return testsupport::runTest<TestGemoProps>(argc, argv); }
#include "test_gemoprops.moc"
