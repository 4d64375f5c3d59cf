#pragma once
// Key/value settings of the open database (table "GemoProps"): the settings
// that belong to the data rather than to the computer.

#include "db/gemodb.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QList>
#include <QString>

#include <functional>

class GemoProps : public QObject
{
public:
    GemoProps();
    ~GemoProps() override;

    static GemoProps* instance();

    bool setDB(GemoDB* db);
    GemoDB* db() const { return m_db; }
    bool createTable();
    // The statement that creates the table.
    static QString tableDefinition();

    QString get(const char* key, const char* defaultValue, bool* found = nullptr);
    int getInt(const char* key, int defaultValue, bool* found = nullptr);
    bool getBool(const char* key, bool defaultValue, bool* found = nullptr);
    bool set(const char* key, const char* value);
    bool set(const char* key, const QString& value);
    bool setInt(const char* key, int value);
    QImage getImage(const char* key, bool* found = nullptr);
    // The pictures of these keys read ahead for getImage, decoded together
    // off the calling thread; waiting(done, total) as PictureLoader::readAll
    // calls it (a caller shows its progress). False once it answered false:
    // nothing more is read.
    bool readImages(const QList<QByteArray>& keys, const std::function<bool(int, int)>& waiting);
    bool setImage(const char* key, const QImage& image);

    // The longest value (UTF-8 bytes) the table holds.
    static constexpr int maxValueBytes = 1023;

private:
    bool write(const QString& key, const QString* value, bool logStatement);
    // The settings pictures read before, decoded: a run that makes many
    // documents reads and decodes each header picture once. They hold while
    // the same connection sees the file unchanged, by others and by its own
    // statements (a few pictures of at most a page's side: some 16 MB each,
    // three header pictures in use).
    struct RememberedImage
    {
        QImage image;
        bool found = false;
    };
    // Drops what was remembered unless it still holds; true when it does.
    bool rememberedHold();
    void forgetImages();
    // The stored text of a picture key: Stored with its text, TooLong
    // (logged) for more than a picture may have, Missing without the key.
    enum class StoredImage { Missing, TooLong, Stored };
    StoredImage storedImageText(const char* key, QString& text);
    QHash<QByteArray, RememberedImage> m_images;
    GemoDB::OwnWrites m_imagesOwn;
    qint64 m_imagesVersion = -1;
    // Counts the times they were dropped.
    quint64 m_imagesDropped = 0;
    // The stored value of the key, if any, as the result's one cell.
    bool lookup(const QString& key, GemoDBResult* result);

    GemoDB* m_db = nullptr;
    int m_transactionCounter = 0;
};

// Accessors of the keys this table owns.
bool readNameFormat();
void setNameFormat(int format);
bool startGemeinschaft(int n);
bool setStartGemeinschaft(int n, bool on);
int defaultClub();
bool setDefaultClub(int id);
// The home club as the settings of the file db hold it (whatever file the
// settings object is bound to): whether it is club id, and the setting
// moved from one club to another (0: none), for merges and removals inside
// their transaction.
bool namesDefaultClub(GemoDB* db, int id, bool* names);
bool moveDefaultClub(GemoDB* db, int from, int to);
bool headerLayout();
bool setHeaderLayout(int layout);
int headerContent();
bool setHeaderContent(int content);
bool bannerLayout();
bool setBannerLayout(int layout);
int headerMaxHeight();
bool setHeaderMaxHeight(int height);
char decimalSeparator();
bool setDecimalSeparator(char separator);
QImage headerLogo(int n);
// The header pictures of the layout set read ahead for headerLogo (see
// GemoProps::readImages); false when waiting stopped it.
bool readHeaderLogos(const std::function<bool(int, int)>& waiting);
bool setHeaderLogo(int n, const QImage& image);

// The process-wide name order used by Person::displayName: true shows the
// last name first.
bool nameOrderLastFirst();
void setNameOrderLastFirst(bool lastFirst);
