/*
 * Keeps settings as text key/value rows in one table of the database bound through setDB. The
 * settings object is process-wide, and instance() creates it on first use. Reads go through get,
 * which getInt and getBool build on; getImage reads its own text. Every write goes through write,
 * which runs one bound statement in its own transaction, or in a savepoint inside an open
 * transaction. Decoded pictures are remembered per key and dropped on each write, on setDB and
 * whenever the connection's data version or own-write count changes. Free functions wrap single
 * keys with their defaults, and a process-wide flag mirrors the name order setting.
 */
#include "db/gemoprops.h"

#include "pictures/encodedpicture.h"
#include "db/gemodb.h"
#include "pictures/pictureloader.h"
#include "pictures/picturereader.h"
#include "pictures/recordpicture.h"
#include "db/textformat.h"

#include <QBuffer>
#include <QDebug>

namespace {

// Set by every constructor and cleared only by the destructor of that same object, so a newer
// object replaces an older one as the instance.
GemoProps* g_instance = nullptr;
// Mirror of the name order setting, read without a query; readNameFormat and setNameFormat keep it
// in step with the stored key.
bool g_lastFirst = false;

const char* const tableName = "GemoProps";

// Cuts a text to at most maxBytes of UTF-8 without splitting a character.
QString cutUtf8(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return text;
    int n = maxBytes;
    // Steps back while the byte at the cut is a continuation byte (10xxxxxx), so the cut falls
    // before a lead byte; index maxBytes is valid since size exceeds it. Example: "aäb" is 61 C3
    // A4 62; with maxBytes 2 the byte at 2 is A4, so n becomes 1 and the result is "a".
    while (n > 0 && (uchar(bytes.at(n)) & 0xC0) == 0x80)
        --n;
    return QString::fromUtf8(bytes.constData(), n);
}

} // namespace

GemoProps::GemoProps()
{
    g_instance = this;
}

GemoProps::~GemoProps()
{
    if (g_instance == this)
        g_instance = nullptr;
}

GemoProps* GemoProps::instance()
{
    // The constructor stores the new object in g_instance; nothing here owns or deletes it.
    if (!g_instance)
        new GemoProps;
    return g_instance;
}

bool GemoProps::setDB(GemoDB* db)
{
    m_db = db;
    // Pictures remembered from the previous database are dropped before the table is checked, so
    // none is used for a different file.
    forgetImages();
    return createTable();
}

bool GemoProps::createTable()
{
    if (!m_db)
        return false;
    // An existing table is used as it is; its columns are not checked.
    if (m_db->tableExists(QString::fromLatin1(tableName)))
        return true;
    return m_db->exec(tableDefinition());
}

QString GemoProps::tableDefinition()
{
    return QStringLiteral("CREATE TABLE %1 ( key VARCHAR(64), value VARCHAR(1024));")
        .arg(QLatin1String(tableName));
}

bool GemoProps::lookup(const QString& key, GemoDBResult* result)
{
    return m_db->query(QStringLiteral("SELECT value FROM %1 WHERE key = ?;").arg(QLatin1String(tableName)),
                       {key}, result);
}

QString GemoProps::get(const char* key, const char* defaultValue, bool* found)
{
    QString value;
    bool have = false;
    // A null key or no bound database reads as not found; only a row with at least one cell counts
    // as stored.
    if (key && m_db) {
        GemoDBResult result;
        if (lookup(QString::fromUtf8(key), &result) && !result.rows.isEmpty()
            && !result.rows.first().isEmpty()) {
            value = result.rows.first().first();
            have = true;
        }
    }
    // The default is made into text by the same decodeText that set(const char*) applies before
    // storing.
    if (!have)
        decodeText(value, defaultValue);
    if (found)
        *found = have;
    return value;
}

int GemoProps::getInt(const char* key, int defaultValue, bool* found)
{
    bool have = false;
    const QString value = get(key, nullptr, &have);
    if (found)
        *found = have;
    // found reports a row even when its value is empty, yet an empty stored value still yields
    // defaultValue.
    if (have && !value.isEmpty())
        return textToInt(value);
    return defaultValue;
}

bool GemoProps::getBool(const char* key, bool defaultValue, bool* found)
{
    // Only a stored 1 is true: a stored 2 reads as false, and a missing key falls back to 1 or 0
    // from defaultValue.
    return getInt(key, defaultValue ? 1 : 0, found) == 1;
}

// One write in its own named transaction: insert, update or (value null)
// delete. Inside an open transaction (a guard's) it is a savepoint of that
// transaction instead, so the guard's rollback takes it along and its own
// failure leaves the guard's work alone. Keys and values are bound, so any
// text round-trips.
bool GemoProps::write(const QString& key, const QString* value, bool logStatement)
{
    bool stored = false;
    const QString table = QLatin1String(tableName);
    {
        GemoDBResult result;
        // Decides between UPDATE and INSERT. A delete of an absent key returns true at once, with
        // no transaction and no dropping of remembered pictures.
        stored = lookup(key, &result) && !result.rows.isEmpty();
    }
    if (!value && !stored)
        return true;
    // Dropped before the write, so no later getImage returns a picture this write replaced;
    // readImages notices the rise of m_imagesDropped.
    forgetImages();
    // The number names the transaction or savepoint. The counter rises after each attempt, failed
    // or not, so the next write of this object uses a new name, e.g. props_4 after props_3.
    const int number = m_transactionCounter;
    const bool nested = m_db->inTransaction();
    const QString begin = nested ? QStringLiteral("SAVEPOINT props_%1;").arg(number)
                                 : QStringLiteral("BEGIN TRANSACTION props_%1;").arg(number);
    QString sql;
    QVariantList values;
    // The log shows the write with its values as quoted literals; the
    // engine gets them bound.
    QString shown;
    if (!value) {
        sql = QStringLiteral("DELETE FROM %1 WHERE key = ?;").arg(table);
        values = {key};
        shown = QStringLiteral("DELETE FROM %1 WHERE key = %2;").arg(table, sqlLiteral(key));
    } else if (stored) {
        sql = QStringLiteral("UPDATE %1 SET value = ? WHERE key = ? ;").arg(table);
        values = {*value, key};
        shown = QStringLiteral("UPDATE %1 SET value = %2 WHERE key = %3 ;")
                    .arg(table, sqlLiteral(*value), sqlLiteral(key));
    } else {
        sql = QStringLiteral("INSERT INTO %1 VALUES ( ?, ? );").arg(table);
        values = {key, *value};
        shown = QStringLiteral("INSERT INTO %1 VALUES ( %2, %3 );")
                    .arg(table, sqlLiteral(key), sqlLiteral(*value));
    }
    if (logStatement)
        qDebug().noquote() << begin + shown;
    // The statement runs only after begin succeeded; a failed begin still reaches the close below.
    const bool ok = m_db->exec(begin) && m_db->exec(sql, values);
    ++m_transactionCounter;
    QString close;
    if (nested)
        close = ok ? QStringLiteral("RELEASE SAVEPOINT props_%1;").arg(number)
                   : QStringLiteral("ROLLBACK TO SAVEPOINT props_%1; RELEASE SAVEPOINT props_%1;")
                         .arg(number);
    else
        close = ok ? QStringLiteral("COMMIT TRANSACTION props_%1;").arg(number)
                   : QStringLiteral("ROLLBACK TRANSACTION props_%1;").arg(number);
    if (logStatement)
        qDebug().noquote() << close;
    // The reason of a failed write is what the caller reports, not that of
    // its clean-up.
    const QString error = m_db->lastError();
    const bool closed = m_db->exec(close);
    if (!ok)
        m_db->restoreError(error);
    // True only when both the write and its commit or release succeeded; a failing commit turns a
    // successful statement into false.
    return ok && closed;
}

bool GemoProps::set(const char* key, const char* value)
{
    if (!key || !m_db)
        return false;
    // A null value deletes the row; deleting a key that is absent succeeds.
    if (!value)
        return write(QString::fromUtf8(key), nullptr, true);
    // The column holds at most 1023 bytes; a longer value is refused rather
    // than silently cut.
    if (qstrlen(value) > uint(maxValueBytes))
        return false;
    // The raw C string is checked before decodeText, so 1023 bytes are accepted and 1024 refused.
    QString text;
    decodeText(text, value);
    return write(QString::fromUtf8(key), &text, true);
}

bool GemoProps::set(const char* key, const QString& value)
{
    if (!key || !m_db)
        return false;
    // Unlike the C-string overload, a longer value is cut at a character boundary to 1023 UTF-8
    // bytes and stored.
    const QString text = cutUtf8(value, maxValueBytes);
    return write(QString::fromUtf8(key), &text, true);
}

bool GemoProps::setInt(const char* key, int value)
{
    // The number becomes decimal text, e.g. -12 as "-12", and passes through the C-string set with
    // its length check and decodeText.
    return set(key, QByteArray::number(value).constData());
}

void GemoProps::forgetImages()
{
    // The counter lets readImages tell that a write or a switch of file happened while it waited.
    // The empty OwnWrites and version -1 make the next rememberedHold see a change and start anew.
    ++m_imagesDropped;
    m_images.clear();
    m_imagesOwn = GemoDB::OwnWrites();
    m_imagesVersion = -1;
}

bool GemoProps::rememberedHold()
{
    // Inside a transaction a value read may yet be rolled back.
    if (!m_db || m_db->inTransaction()) {
        forgetImages();
        return false;
    }
    const qint64 version = m_db->dataVersion();
    const GemoDB::OwnWrites own = m_db->ownWrites();
    // A zero connection, or a negative count or version, means the state cannot be compared, so
    // nothing is remembered.
    const bool known = own.connection != 0 && own.changes >= 0 && version >= 0;
    // On a change the cache is emptied and stamped with the current state; when that state is
    // known it is usable at once, so the caller may fill it.
    if (!known || own != m_imagesOwn || version != m_imagesVersion) {
        forgetImages();
        m_imagesOwn = own;
        m_imagesVersion = version;
        return known;
    }
    return true;
}

GemoProps::StoredImage GemoProps::storedImageText(const char* key, QString& text)
{
    // A text longer than any picture's is measured once and not even read
    // into memory: "-" stands for it, "+" before a text read.
    GemoDBResult result;
    // length and ifnull run in the engine. A NULL value becomes '+' with empty text and so counts
    // as Stored. A value over maxBase64Length never leaves the database, and no row gives Missing.
    if (!m_db->query(QStringLiteral("SELECT CASE WHEN ifnull(length(value), 0) <= ? "
                                    "THEN '+' || ifnull(value, '') ELSE '-' END FROM %1 WHERE key = ?;")
                         .arg(QLatin1String(tableName)),
                     {EncodedPicture::maxBase64Length, QString::fromUtf8(key)}, &result)
        || result.rows.isEmpty() || result.rows.first().isEmpty())
        return StoredImage::Missing;
    const QString& cell = result.rows.first().first();
    if (!cell.startsWith(QLatin1Char('+'))) {
        PictureReader::logRefusal(QByteArray("settings picture " + QByteArray(key)).constData(),
                                  "more text than a picture may have");
        return StoredImage::TooLong;
    }
    // The marker is dropped; the rest is the stored Base64 text.
    text = cell.mid(1);
    return StoredImage::Stored;
}

QImage GemoProps::getImage(const char* key, bool* found)
{
    // Remembered results are used only with a key and while rememberedHold confirms the connection
    // state; otherwise each call queries anew.
    const bool remembering = key && rememberedHold();
    if (remembering) {
        const auto it = m_images.constFind(QByteArray(key));
        if (it != m_images.constEnd()) {
            if (found)
                *found = it->found;
            return it->image;
        }
    }
    QImage image;
    bool have = false;
    if (key && m_db) {
        QString text;
        const StoredImage stored = storedImageText(key, text);
        // A TooLong value still counts as found, with a null image, so headerLogo does not fall
        // back to its file for it.
        have = stored != StoredImage::Missing;
        if (stored == StoredImage::Stored)
            image = EncodedPicture::fromBase64(text, "settings picture", PictureReader::pageSide).image;
    }
    // Misses are remembered too, so repeated lookups of an absent key cost no query until the next
    // change.
    if (remembering)
        m_images.insert(QByteArray(key), {image, have});
    if (found)
        *found = have;
    return image;
}

bool GemoProps::readImages(const QList<QByteArray>& keys, const std::function<bool(int, int)>& waiting)
{
    // Without what is remembered, getImage reads each itself.
    if (!rememberedHold())
        return true;
    QList<QByteArray> wanted;
    QVector<RecordPicture> pictures;
    for (const QByteArray& key : keys) {
        // Keys already remembered, from getImage or an earlier call, are neither read nor decoded
        // again.
        if (m_images.contains(key))
            continue;
        QString text;
        const StoredImage stored = storedImageText(key.constData(), text);
        // No text, or one refused for its length before any decoding, as
        // getImage takes it.
        const qint64 breaks = text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r'));
        // Line breaks are not counted against maxBase64Length. Text that is not Stored, is empty
        // or is still too long is settled here, one key at a time, and remembered.
        if (stored != StoredImage::Stored || text.isEmpty() || text.size() - breaks > EncodedPicture::maxBase64Length) {
            const QImage none =
                stored == StoredImage::Stored ? EncodedPicture::fromBase64(text, "settings picture").image : QImage();
            m_images.insert(key, {none, stored != StoredImage::Missing});
            continue;
        }
        // wanted and pictures grow together, so index i of both, and of read after readAll, refers
        // to the same key.
        wanted << key;
        pictures << RecordPicture(QByteArray::fromBase64(text.toLatin1()));
    }
    if (pictures.isEmpty())
        return true;
    // Taken before the wait: a forgetImages during it changes the counter, so results read from
    // old rows are not stored.
    const quint64 dropped = m_imagesDropped;
    QVector<PictureReader::Picture> read;
    // A false from readAll, as when waiting answers false, is passed on and nothing read is
    // remembered.
    if (!PictureLoader::readAll(pictures, "settings picture", PictureReader::pageSide, read, waiting))
        return false;
    // Written meanwhile (the progress lets events in): getImage reads anew.
    if (!rememberedHold() || dropped != m_imagesDropped)
        return true;
    for (int i = 0; i < wanted.size(); ++i)
        m_images.insert(wanted.at(i), {read.at(i).image, true});
    return true;
}

bool GemoProps::setImage(const char* key, const QImage& image)
{
    if (!key || !m_db)
        return false;
    QByteArray png;
    // A null image stores empty text rather than deleting the key. getImage then reports the key
    // found, so headerLogo no longer falls back to its file.
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const QString text = QString::fromLatin1(png.toBase64());
    // Images are not logged: the text is long and says nothing.
    return write(QString::fromUtf8(key), &text, false);
}

bool nameOrderLastFirst() { return g_lastFirst; }
void setNameOrderLastFirst(bool lastFirst) { g_lastFirst = lastFirst; }

bool readNameFormat()
{
    // Only a stored 1 means last name first; any other value or a missing key means first name
    // first.
    g_lastFirst = GemoProps::instance()->getInt("NAMEFORMAT", 0) == 1;
    return g_lastFirst;
}

void setNameFormat(int format)
{
    GemoProps::instance()->setInt("NAMEFORMAT", format);
    // The flag is set from format after the write, whatever its result.
    g_lastFirst = format == 1;
}

static QByteArray startGemeinschaftKey(int n)
{
    // E.g. n = 3 gives the key STARTGEMEINSCHAFT_3.
    return QByteArray("STARTGEMEINSCHAFT_") + QByteArray::number(n);
}

bool startGemeinschaft(int n)
{
    // Without a stored value, n above 1 defaults to on and n of 1 or less to off; any stored value
    // above 0 counts as on.
    return GemoProps::instance()->getInt(startGemeinschaftKey(n).constData(), n > 1 ? 1 : 0) > 0;
}

bool setStartGemeinschaft(int n, bool on)
{
    return GemoProps::instance()->setInt(startGemeinschaftKey(n).constData(), on ? 1 : 0);
}

int defaultClub() { return GemoProps::instance()->getInt("DEFAULT_CLUB", 0); }
bool setDefaultClub(int id) { return GemoProps::instance()->setInt("DEFAULT_CLUB", id); }

bool namesDefaultClub(GemoDB* db, int id, bool* names)
{
    *names = false;
    // A database without the table has no home club, which is no error: names stays false and the
    // call succeeds.
    if (!db->tableExists(QLatin1String(tableName)))
        return true;
    GemoDBResult result;
    // CAST compares the stored text as a number, so "12" as setInt writes it matches id 12.
    if (!db->query(QStringLiteral("SELECT count(*) FROM %1 WHERE key = ? AND CAST(value AS INTEGER) = ?;")
                       .arg(QLatin1String(tableName)),
                   {QStringLiteral("DEFAULT_CLUB"), id}, &result))
        return false;
    *names = !result.rows.isEmpty() && result.rows.first().value(0).toInt() > 0;
    return true;
}

bool moveDefaultClub(GemoDB* db, int from, int to)
{
    // Without the table there is nothing to move. Only a row whose value equals from changes, so a
    // home club other than from is left alone.
    if (!db->tableExists(QLatin1String(tableName)))
        return true;
    // Written as setInt writes a number.
    return db->exec(QStringLiteral("UPDATE %1 SET value = ? WHERE key = ? AND CAST(value AS INTEGER) = ?;")
                        .arg(QLatin1String(tableName)),
                    {QString::number(to), QStringLiteral("DEFAULT_CLUB"), from});
}
// HEADER_LAYOUT is on only at 1. BANNER_LAYOUT is on for any non-zero value and by default.
// HEADER_CONTENT defaults to 7 and HEADER_MAX_HEIGHT to 64.
bool headerLayout() { return GemoProps::instance()->getInt("HEADER_LAYOUT", 0) == 1; }
bool setHeaderLayout(int layout) { return GemoProps::instance()->setInt("HEADER_LAYOUT", layout); }
int headerContent() { return GemoProps::instance()->getInt("HEADER_CONTENT", 7); }
bool setHeaderContent(int content) { return GemoProps::instance()->setInt("HEADER_CONTENT", content); }
bool bannerLayout() { return GemoProps::instance()->getInt("BANNER_LAYOUT", 1) != 0; }
bool setBannerLayout(int layout) { return GemoProps::instance()->setInt("BANNER_LAYOUT", layout); }
int headerMaxHeight() { return GemoProps::instance()->getInt("HEADER_MAX_HEIGHT", 64); }
bool setHeaderMaxHeight(int height) { return GemoProps::instance()->setInt("HEADER_MAX_HEIGHT", height); }

char decimalSeparator()
{
    // Defaults to ","; only the first Latin-1 character counts, and an empty stored value gives 0.
    const QByteArray value = GemoProps::instance()->get("DEZIMALSEPARATION", ",").toLatin1();
    return value.isEmpty() ? 0 : value.at(0);
}

bool setDecimalSeparator(char separator)
{
    // A zero separator stores empty text, which decimalSeparator reads back as 0.
    const char value[2] = {separator, 0};
    return GemoProps::instance()->set("DEZIMALSEPARATION", value);
}

static QByteArray headerLogoKey(int n)
{
    // E.g. n = 0 gives HEADER_LOGO_0; readHeaderLogos uses 0 and 1 for the two logos and 2 for the
    // banner.
    return QByteArray("HEADER_LOGO_") + QByteArray::number(n);
}

QImage headerLogo(int n)
{
    const QByteArray key = headerLogoKey(n);
    bool found = false;
    // A key stored with a refused or empty picture counts as found and is returned as it is.
    QImage image = GemoProps::instance()->getImage(key.constData(), &found);
    if (found)
        return image;
    qDebug("logo %s not present", key.constData());
    PictureReader::Picture file;
    // Only logos 0 and 1 have a file; for any other n, file stays default-constructed.
    if (n == 0)
        file = PictureReader::readFile(QStringLiteral("logo_left.png"), "header logo file", PictureReader::pageSide);
    else if (n == 1)
        file = PictureReader::readFile(QStringLiteral("logo_right.png"), "header logo file", PictureReader::pageSide);
    // A file not read this time stores nothing: it is read again for the
    // next header, not replaced by none for good.
    if (!PictureReader::mayReadLater(file))
        setHeaderLogo(n, file.image);
    return file.image;
}

bool readHeaderLogos(const std::function<bool(int, int)>& waiting)
{
    // The banner alone in the banner layout, else the two logos beside the
    // title (as the document's header shows them).
    const QList<QByteArray> keys =
        headerLayout() ? QList<QByteArray>{headerLogoKey(2)} : QList<QByteArray>{headerLogoKey(0), headerLogoKey(1)};
    return GemoProps::instance()->readImages(keys, waiting);
}

bool setHeaderLogo(int n, const QImage& image)
{
    return GemoProps::instance()->setImage(headerLogoKey(n).constData(), image);
}
