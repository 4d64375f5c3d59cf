// Pictures that claim far more than they hold - a JPEG of a few hundred
// bytes, a PNG and a GIF whose headers state 20,000 x 20,000 pixels - a
// vector picture that names a named pipe, and an inline address of 100
// million characters; pictures that state a small size and make the decoder
// work for seconds and gigabytes all the same - a PNG of 1 x 1 with ten
// text chunks of 7.9 MB, an icon whose directory states 16 x 16 holding a
// PNG of 20,000 x 20,000, a GIF whose frame is far beyond its screen, a
// progressive JPEG of a thousand scans, an icon whose 65,535 entries all
// name one bitmap of 1 MB, a PNG of 1 x 1 whose pixel data go on for 4.3
// GB, JPEGs whose thousands of scans follow a comment of length 0 or hide
// behind FF 00 where a marker is due, a GIF whose codes stand for
// thousands of pixels each - and legal large logos, each within every bound
// (ten JPEGs and a BMP of 10,000 x 4,000), put wherever the program reads a
// picture it did not draw itself: a club's logo, a nation's and a
// federation's icon and a team's logo in the database, the header pictures
// of the settings, a picture in a document, an inline picture in a text
// shown in a label, a score-board label, a tool tip or a message box. Every
// road goes on and shows or writes the rest (the name, the words, the file)
// and none of the bombs: nothing named is opened, the refusal is logged, and
// the main process's peak memory stays near what an ordinary logo costs
// (pictures are decoded by the decoding program, under its limits). The
// legal logos are shown within the same memory, and ordinary small logos of
// every format look as before on every road.

#include "dialoganswerer.h"
#include "localfilebait.h"
#include "logcapture.h"
#include "craftedpictures.h"
#include "picturebombs.h"
#include "sanitizedbuild.h"
#include "testmain.h"
#include "walkedlist.h"

#include "address/ui/sportleredit.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinlisting.h"
#include "address/ui/vereinview.h"
#include "admin/ui/federationslisting.h"
#include "admin/ui/nameiconedit.h"
#include "admin/ui/nationslisting.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/teskmatch.h"
#include "competition/teskteamdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/competition.h"
#include "db/gemoprops.h"
#include "db/federations.h"
#include "db/filevetting.h"
#include "db/nations.h"
#include "db/userprompt.h"
#include "documents/ui/doccreator.h"
#include "matchday/ui/teskmatchliveedit.h"
#include "matchday/ui/teskscoreboard.h"
#include "widgets/logoinput.h"
#include "widgets/resizelabel.h"
#include "widgets/saferichtextfilter.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>

using testsupport::DialogAnswerer;
using testsupport::LocalFileBait;

namespace test_picturebombs {

// The roads: the value, its test function and the name of its rows. The
// enum and the table of rows come from this one list; everyRoadHasItsFunction
// finds a road without its function or a function without its road.
#define TEST_PICTUREBOMBS_ROADS(X)                                                                 \
    X(ClubListing, clubListing, "club listing")                                                    \
    X(NationListing, nationListing, "nation listing")                                              \
    X(FederationListing, federationListing, "federation listing")                                  \
    X(ClubEditor, clubEditor, "club editor")                                                       \
    X(NationEditor, nationEditor, "nation editor")                                                 \
    X(PersonEditor, personEditor, "person editor")                                                 \
    X(LiveEditor, liveEditorAndScoreBoard, "live editor and score board")                          \
    X(SettingsPictures, settingsPictures, "settings pictures")                                     \
    X(Preview, printPreview, "print preview")                                                      \
    X(Pdf, pdf, "PDF")                                                                             \
    X(Rtf, rtf, "RTF")                                                                             \
    X(Odt, odt, "ODT")                                                                             \
    X(Html, html, "HTML")                                                                          \
    X(Xlsx, xlsx, "XLSX")                                                                          \
    X(Xls, xls, "XLS")                                                                             \
    X(Csv, csv, "CSV")                                                                             \
    X(Label, label, "label")                                                                       \
    X(ScoreBoardLabel, scoreBoardLabel, "score-board label")                                       \
    X(ToolTip, toolTip, "tool tip")                                                                \
    X(Prompt, prompt, "prompt")

// What a road must do with a picture it reads: refuse it (nothing shown,
// the refusal logged), show it, or either (a PNG whose text chunks are of
// no use may be shown without them).
enum class Outcome { Refused, Shown, RefusedOrShown };

// The pictures every road gets: the bombs and, as the control, ordinary
// logos that every road shows as before. The enum and the rows come from
// this one list.
#define TEST_PICTUREBOMBS_BOMBS(X)                                                                 \
    X(Jpeg, "JPEG claiming 20000 x 20000", Refused)                                                \
    X(Png, "PNG claiming 20000 x 20000", Refused)                                                  \
    X(Gif, "GIF claiming 20000 x 20000", Refused)                                                  \
    X(Svg, "SVG naming a named pipe", Refused)                                                     \
    X(HugeAddress, "100 MB data address", Refused)                                                 \
    X(PngTextChunks, "PNG of 1 x 1 with ten text chunks of 7.9 MB", RefusedOrShown)                \
    X(IcoHoldingLargePng, "ICO of 16 x 16 holding a PNG of 20000 x 20000", Refused)                \
    X(GifFrameBeyondScreen, "GIF of 16 x 16 with a frame of 65535 x 65535", Refused)               \
    X(JpegManyScans, "progressive JPEG of 10000 x 4000 with 1000 scans", Refused)                  \
    X(IcoRepeatingBitmap, "ICO of 65535 entries naming one bitmap of 1 MB", Refused)               \
    X(PngDataGoingOn, "PNG of 1 x 1 whose pixel data inflate to 4.3 GB", Refused)                  \
    X(JpegEmptySegment, "JPEG of 10000 x 4000, a comment of length 0, 20001 scans", Refused)       \
    X(JpegHiddenScans, "JPEG of 10000 x 4000, FF 00 before 10000 hidden scans", Refused)           \
    X(GifCodesExpanding, "GIF of 1000 x 1000 whose 2.9 MB of codes make 4.3 G pixels", Refused)    \
    X(TenLegalLogos, "ten legal JPEGs of 10000 x 4000", Shown)                                     \
    X(LegalBmp, "legal RLE8 BMP of 10000 x 4000", Shown)                                           \
    X(OrdinaryPng, "ordinary PNG", Shown)                                                          \
    X(OrdinaryJpeg, "ordinary JPEG", Shown)                                                        \
    X(OrdinaryGif, "ordinary GIF", Shown)                                                          \
    X(OrdinaryBmp, "ordinary BMP", Shown)                                                          \
    X(TopDownBmp, "BMP stored top-down", Shown)                                                    \
    X(OrdinaryIco, "ordinary ICO", Shown)

#define TEST_PICTUREBOMBS_VALUE(value, ...) value,
enum class Road { TEST_PICTUREBOMBS_ROADS(TEST_PICTUREBOMBS_VALUE) };
enum class Bomb { TEST_PICTUREBOMBS_BOMBS(TEST_PICTUREBOMBS_VALUE) };
#undef TEST_PICTUREBOMBS_VALUE

struct RoadRow
{
    Road road;
    const char* function;
    const char* name;
};

const RoadRow roads[] = {
#define TEST_PICTUREBOMBS_ROAD_ROW(road, function, name) { Road::road, #function, name },
    TEST_PICTUREBOMBS_ROADS(TEST_PICTUREBOMBS_ROAD_ROW)
#undef TEST_PICTUREBOMBS_ROAD_ROW
};

// The road of a test function, or null.
const RoadRow* roadOf(const char* function)
{
    for (const RoadRow& road : roads)
        if (qstrcmp(road.function, function) == 0)
            return &road;
    return nullptr;
}

struct BombRow
{
    Bomb bomb;
    const char* name;
    Outcome outcome;
};

const BombRow bombs[] = {
#define TEST_PICTUREBOMBS_BOMB_ROW(bomb, name, outcome) { Bomb::bomb, name, Outcome::outcome },
    TEST_PICTUREBOMBS_BOMBS(TEST_PICTUREBOMBS_BOMB_ROW)
#undef TEST_PICTUREBOMBS_BOMB_ROW
};

// The pictures that cost a road most, dearest first (measured on the
// document roads: the 100 MB address stored and read back, the icon
// holding a PNG of 20000 x 20000, the ten legal logos, ...). Where parts of
// the run share a road's rows (testsupport::rowInThisPart), the rows are
// dealt out in this order, then the others in the list's order, so that
// the dear ones do not meet in one part.
const Bomb dearestFirst[] = { Bomb::HugeAddress,      Bomb::IcoHoldingLargePng, Bomb::TenLegalLogos,
                              Bomb::IcoRepeatingBitmap, Bomb::JpegHiddenScans,   Bomb::JpegManyScans,
                              Bomb::GifCodesExpanding,  Bomb::PngDataGoingOn };

// The place of bomb's row in that deal.
int dealtIndex(Bomb bomb)
{
    const int dear = int(std::size(dearestFirst));
    for (int i = 0; i < dear; ++i)
        if (dearestFirst[i] == bomb)
            return i;
    int index = dear;
    for (const BombRow& row : bombs) {
        if (row.bomb == bomb)
            return index;
        if (std::find(std::begin(dearestFirst), std::end(dearestFirst), row.bomb) == std::end(dearestFirst))
            ++index;
    }
    return index;
}

// The size of the legal logos: as large as the reader's bounds allow.
const QSize legalSize(10000, 4000);
// The control logos: small, of one colour, that a road shows as it is.
const QSize ordinarySize(24, 16);
const QRgb ordinaryColour = craftedpictures::gifColour;

// Where a road reads its picture: a club's logo (with a person of the
// club), a nation's or a federation's icon, the settings' header pictures
// (and the document's own picture), or the text it shows alone.
enum class Ground { Club, Nation, Federation, Settings, Text };

Ground groundOf(Road road)
{
    switch (road) {
    case Road::ClubListing:
    case Road::ClubEditor:
    case Road::PersonEditor:
    case Road::LiveEditor: return Ground::Club;
    case Road::NationListing:
    case Road::NationEditor: return Ground::Nation;
    case Road::FederationListing: return Ground::Federation;
    case Road::SettingsPictures:
    case Road::Preview:
    case Road::Pdf:
    case Road::Rtf:
    case Road::Odt:
    case Road::Html:
    case Road::Xlsx:
    case Road::Xls:
    case Road::Csv: return Ground::Settings;
    case Road::Label:
    case Road::ScoreBoardLabel:
    case Road::ToolTip:
    case Road::Prompt: break;
    }
    return Ground::Text;
}

// How many of the picture a road gets: the legal logos ten times where a
// road shows several pictures (a listing's rows, a text's inline
// pictures), once elsewhere. The legal BMP once everywhere: the ten JPEGs
// show many large logos in one listing, the BMP one that its decoder reads
// whole before it scales (a tenth of a second and more each).
int copiesFor(Road road, Bomb bomb)
{
    if (bomb != Bomb::TenLegalLogos)
        return 1;
    switch (road) {
    case Road::ClubListing:
    case Road::NationListing:
    case Road::FederationListing:
    case Road::Label:
    case Road::ScoreBoardLabel:
    case Road::ToolTip:
    case Road::Prompt:
        return 10;
    default:
        return 1;
    }
}

// Pictures are decoded by the decoding program: the main process holds a
// picture's bytes in the forms a road reads them (stored, Base64, a
// document's copies: up to 47 MB measured for the crafted ones but the
// largest, about 1 MB for an ordinary logo), never its pixels beyond the
// shown size. Near the control's, and far below what one picture decoded
// whole here takes (a legal BMP of 10,000 x 4,000 some 200 MB, a bomb
// gigabytes).
constexpr qint64 maxGrowthKb = 64 * 1024;

// The 100 MB address is read back from the database as it is, and ten
// legal logos in one text are shown at their size in it.
constexpr qint64 maxLargeInputGrowthKb = 256 * 1024;

// The largest crafted picture (an icon of 7.6 MB, 10 MB in Base64) is read
// four times at once where a document shows it in the three header
// pictures and in its text: 67-79 MB measured on those roads, in a fresh
// process and after other roads. Decoded it would take 1.6 GB.
constexpr qint64 maxLargePictureGrowthKb = 96 * 1024;

qint64 maxGrowthKbFor(Bomb bomb)
{
    if (bomb == Bomb::HugeAddress || bomb == Bomb::TenLegalLogos)
        return maxLargeInputGrowthKb;
    return bomb == Bomb::IcoHoldingLargePng ? maxLargePictureGrowthKb : maxGrowthKb;
}

// The words every road shows or writes besides the picture.
const QString words = QStringLiteral("Nord");

// A text from outside with inline pictures between words.
QString textWith(const QString& address, int copies = 1)
{
    QString text = QStringLiteral("<b>Verein</b> ") + words;
    // Written into its final size at once: the 100 MB address once more
    // would cost as much as making it.
    text.reserve(text.size() + copies * (address.size() + 16) + 8);
    for (int i = 0; i < copies; ++i) {
        text += QStringLiteral(" <img src=\"");
        text += address;
        text += QStringLiteral("\">");
    }
    text += QStringLiteral(" Ende");
    return text;
}

// The 100 MB address in each form a road takes it, each made when a road
// first takes it and kept for the run: each costs a second or more on a
// loaded machine, and a part of the run walks only some of the roads.
class HugeBomb
{
public:
    const QString& address() const
    {
        if (m_address.isNull())
            m_address = picturebombs::hugeDataAddress();
        return m_address;
    }
    const QByteArray& bytes() const
    {
        if (m_bytes.isNull())
            m_bytes = picturebombs::hugeDataAddressBytes();
        return m_bytes;
    }
    // In a text from outside.
    const QString& text() const
    {
        if (m_text.isNull())
            m_text = textWith(address());
        return m_text;
    }

private:
    mutable QString m_address;
    mutable QByteArray m_bytes;
    mutable QString m_text;
};

// The bombs in the forms the roads read them.
class Bombs
{
public:
    Bombs(const LocalFileBait& bait, const HugeBomb& huge)
        : m_bait(bait)
        , m_huge(huge)
    {
    }

    // As bytes, as the database or a file holds a picture. The crafted
    // pictures are made once for the run.
    QByteArray bytes(Bomb bomb) const
    {
        switch (bomb) {
        case Bomb::Jpeg: return picturebombs::jpegClaiming();
        case Bomb::Png: return picturebombs::pngClaiming();
        case Bomb::Gif: return picturebombs::gifClaiming();
        case Bomb::Svg: return picturebombs::svgNaming(m_bait.pipe(), false);
        case Bomb::HugeAddress: return m_huge.bytes();
        case Bomb::PngTextChunks: return craftedpictures::pngWithTextChunks(10, 7900 * 1000);
        case Bomb::IcoHoldingLargePng: return craftedpictures::icoWithPng(QSize(16, 16), QSize(20000, 20000));
        case Bomb::GifFrameBeyondScreen:
            return craftedpictures::gifFrameBeyondScreen(QSize(16, 16), QSize(65535, 65535));
        case Bomb::JpegManyScans: return craftedpictures::progressiveJpegWithScans(legalSize, 1000);
        case Bomb::IcoRepeatingBitmap:
            return craftedpictures::icoRepeating(65535, QSize(256, 256), 1024 * 1024);
        case Bomb::PngDataGoingOn:
            return craftedpictures::pngOfZeros(QSize(1, 1), 8, 2, false, qint64(4300) * 1000 * 1000,
                                               craftedpictures::Packing::Densest);
        case Bomb::JpegEmptySegment:
            return craftedpictures::jpegWithAfterStart(legalSize, 20001, QByteArray("\xff\xfe\x00\x00", 4));
        case Bomb::JpegHiddenScans: return craftedpictures::jpegHidingScans(legalSize, '\0', 10001);
        case Bomb::GifCodesExpanding:
            return craftedpictures::gifRun(QSize(1000, 1000), qint64(8000) * 1000 * 1000, 0, 2900 * 1000);
        case Bomb::TenLegalLogos: return craftedpictures::legalJpeg(legalSize);
        case Bomb::LegalBmp: return craftedpictures::bmpRunLengthFilled(legalSize, ordinaryColour);
        case Bomb::OrdinaryPng: return ordinary("PNG");
        case Bomb::OrdinaryJpeg: return ordinary("JPEG");
        case Bomb::OrdinaryGif: return craftedpictures::gifFrameBeyondScreen(ordinarySize, ordinarySize);
        case Bomb::OrdinaryBmp: return ordinary("BMP");
        case Bomb::TopDownBmp: return craftedpictures::bmpTopDownFilled(ordinarySize, ordinaryColour);
        case Bomb::OrdinaryIco: return ordinary("ICO");
        }
        return QByteArray();
    }

    // As an inline picture's address.
    QString address(Bomb bomb) const
    {
        if (bomb == Bomb::HugeAddress)
            return m_huge.address();
        return picturebombs::dataAddress(bytes(bomb), mimeType(bomb));
    }

    // As a settings picture's text (Base64; the address as it is).
    QString settingsText(Bomb bomb) const
    {
        if (bomb == Bomb::HugeAddress)
            return m_huge.address();
        return QString::fromLatin1(bytes(bomb).toBase64());
    }

    // In a text from outside.
    QString text(Bomb bomb, int copies) const
    {
        return bomb == Bomb::HugeAddress ? m_huge.text() : textWith(address(bomb), copies);
    }

private:
    static QByteArray ordinary(const char* format)
    {
        QImage image(ordinarySize, QImage::Format_RGB32);
        image.fill(ordinaryColour);
        return picturebombs::encoded(image, format, 95);
    }

    static const char* mimeType(Bomb bomb)
    {
        switch (bomb) {
        case Bomb::Jpeg:
        case Bomb::JpegManyScans:
        case Bomb::JpegEmptySegment:
        case Bomb::JpegHiddenScans:
        case Bomb::TenLegalLogos:
        case Bomb::OrdinaryJpeg: return "image/jpeg";
        case Bomb::Gif:
        case Bomb::GifFrameBeyondScreen:
        case Bomb::GifCodesExpanding:
        case Bomb::OrdinaryGif: return "image/gif";
        case Bomb::Svg: return "image/svg+xml";
        case Bomb::LegalBmp:
        case Bomb::OrdinaryBmp:
        case Bomb::TopDownBmp: return "image/bmp";
        case Bomb::IcoHoldingLargePng:
        case Bomb::IcoRepeatingBitmap:
        case Bomb::OrdinaryIco: return "image/x-icon";
        case Bomb::Png:
        case Bomb::PngTextChunks:
        case Bomb::PngDataGoingOn:
        case Bomb::OrdinaryPng:
        case Bomb::HugeAddress: break;
        }
        return "image/png";
    }

    const LocalFileBait& m_bait;
    const HugeBomb& m_huge;
};

// Whether a shown picture has the colour of the one it was made from (in
// its middle, so that a scaled or a JPEG picture counts too).
bool looksLike(const QImage& image, QRgb colour)
{
    if (image.isNull())
        return false;
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    return qAbs(qRed(middle) - qRed(colour)) < 24 && qAbs(qGreen(middle) - qGreen(colour)) < 24
        && qAbs(qBlue(middle) - qBlue(colour)) < 24;
}

QImage iconImage(const QIcon& icon)
{
    return icon.isNull() ? QImage() : icon.pixmap(QSize(64, 64)).toImage();
}

bool holdsPicture(const QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

// The windows fill in their pictures as they are read: what they show is
// judged once every picture came (a refused one within the decoding
// program's limits, which a loaded machine stretches).
constexpr int readingTimeoutMs = 300 * 1000;

void showAndPaint(QWidget& widget)
{
    widget.show();
    widget.adjustSize();
    widget.grab();
    QCoreApplication::processEvents();
}

// A document with the settings' header pictures and an inline picture in
// its text, as a creator composes it.
class PictureCreator : public DocCreator
{
public:
    explicit PictureCreator(const QString& address)
        : DocCreator(0)
        , m_address(address)
    {
    }
    QString title() const override { return QStringLiteral("Bericht"); }

    void createDocument() override
    {
        Competition event;
        event.name = QStringLiteral("Pokal");
        event.place = QStringLiteral("Halle");
        createHeader(event);
        m_document.clear();
        m_document.setHtml(QStringLiteral("<p>Bericht ") + words + QStringLiteral("</p><p></p>"));
        // Placed as the markup's <img> places it, without reading the
        // address as markup first.
        QTextCursor cursor(&m_document);
        cursor.movePosition(QTextCursor::End);
        QTextImageFormat picture;
        picture.setName(m_address);
        cursor.insertImage(picture);
        m_sheetNames = QStringList{ QStringLiteral("Bericht") };
    }

private:
    QString m_address;
};

// What a road showed or wrote: its words, whether any picture (where it
// shows several, whether all) and, where the road shows it, the first.
struct Shown
{
    QString text;
    bool picture = false;
    QImage image;
};

} // namespace test_picturebombs

Q_DECLARE_METATYPE(test_picturebombs::Road)
Q_DECLARE_METATYPE(test_picturebombs::Bomb)


class TestPictureBombs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The table of every road x every picture, a test function per road
    // (its rows from the road list by the function's name), so that the
    // watchdog (counting a whole function, not a row) sees little work at
    // a time.
    void clubListing_data() { addRows(); }
    void clubListing() { walksEveryPicture(); }
    void nationListing_data() { addRows(); }
    void nationListing() { walksEveryPicture(); }
    void federationListing_data() { addRows(); }
    void federationListing() { walksEveryPicture(); }
    void clubEditor_data() { addRows(); }
    void clubEditor() { walksEveryPicture(); }
    void nationEditor_data() { addRows(); }
    void nationEditor() { walksEveryPicture(); }
    void personEditor_data() { addRows(); }
    void personEditor() { walksEveryPicture(); }
    void liveEditorAndScoreBoard_data() { addRows(); }
    void liveEditorAndScoreBoard() { walksEveryPicture(); }
    void settingsPictures_data() { addRows(); }
    void settingsPictures() { walksEveryPicture(); }
    void printPreview_data() { addRows(); }
    void printPreview() { walksEveryPicture(); }
    void pdf_data() { addRows(); }
    void pdf() { walksEveryPicture(); }
    void rtf_data() { addRows(); }
    void rtf() { walksEveryPicture(); }
    void odt_data() { addRows(); }
    void odt() { walksEveryPicture(); }
    void html_data() { addRows(); }
    void html() { walksEveryPicture(); }
    void xlsx_data() { addRows(); }
    void xlsx() { walksEveryPicture(); }
    void xls_data() { addRows(); }
    void xls() { walksEveryPicture(); }
    void csv_data() { addRows(); }
    void csv() { walksEveryPicture(); }
    void label_data() { addRows(); }
    void label() { walksEveryPicture(); }
    void scoreBoardLabel_data() { addRows(); }
    void scoreBoardLabel() { walksEveryPicture(); }
    void toolTip_data() { addRows(); }
    void toolTip() { walksEveryPicture(); }
    void prompt_data() { addRows(); }
    void prompt() { walksEveryPicture(); }
    void everyRoadHasItsFunction();

private:
    // The rows of the running function's road.
    void addRows();
    void walksEveryPicture();
    // The first walk of a road in a process sets up what the road needs
    // once (its windows' and the print engine's first use, the decoding
    // program's first start), growth that is no picture's: each road is
    // walked once with an ordinary logo before its first measured row, so
    // that the memory check holds however the roads are split into parts.
    void warmUp(test_picturebombs::Road road);
    // Puts the bomb where the road reads it, in the open database.
    void plant(test_picturebombs::Road road, test_picturebombs::Bomb bomb);
    // A copy of the database with the bomb planted where the road reads it,
    // opened; planted once for the run.
    void openPlanted(test_picturebombs::Road road, test_picturebombs::Bomb bomb);
    // The road's own input: the text with the inline picture, the
    // document's picture.
    QString inputFor(test_picturebombs::Road road, test_picturebombs::Bomb bomb) const;
    void drive(test_picturebombs::Road road, const QString& input, test_picturebombs::Shown* shown);
    test_picturebombs::Shown writeDocument(test_picturebombs::Road road, const QString& address);

    int storeClub(const QByteArray& logo);
    int storeNameIcon(NameIcon& row, const QByteArray& icon);
    void storeSetting(const char* key, const QString& value);

    std::unique_ptr<LocalFileBait> m_bait;
    std::unique_ptr<test_picturebombs::HugeBomb> m_huge;
    SafeRichTextFilter m_filter;
    std::unique_ptr<TeskDB> m_db;
    std::unique_ptr<DialogAnswerer> m_answerer;
    QTemporaryDir m_folder;
    int m_clubId = 0;
    int m_personId = 0;
    QList<int> m_rowIds;

    // A database with pictures planted, copied for each row that needs it:
    // planting the 100 MB address takes seconds, copying its file a
    // fraction of that.
    struct Planted
    {
        QString path;
        int clubId = 0;
        int personId = 0;
        QList<int> rowIds;
    };
    // By where a road reads its picture, the bomb and its copies.
    std::map<QString, Planted> m_planted;
    std::set<test_picturebombs::Road> m_warmedUp;
};

void TestPictureBombs::initTestCase()
{
    m_bait = std::make_unique<LocalFileBait>();
    if (!m_bait->valid())
        QSKIP("the local-file bait needs Linux");
    QVERIFY(m_folder.isValid());
    m_huge = std::make_unique<test_picturebombs::HugeBomb>();
    // As the program does at its start.
    qApp->installEventFilter(&m_filter);
}

void TestPictureBombs::cleanupTestCase()
{
    for (const auto& planted : m_planted)
        QFile::remove(planted.second.path);
    m_planted.clear();
    qApp->removeEventFilter(&m_filter);
    m_huge.reset();
    m_bait.reset();
}

void TestPictureBombs::init()
{
    m_answerer = std::make_unique<DialogAnswerer>();
    DocCreator::setFileOpener([](const QString&) {});
    m_clubId = m_personId = 0;
    m_rowIds.clear();
}

void TestPictureBombs::cleanup()
{
    QCOMPARE(m_answerer->pending(), 0);
    m_answerer.reset();
    DocCreator::setFileOpener({});
    GemoProps::instance()->setDB(nullptr);
    m_db.reset();
}

void TestPictureBombs::openPlanted(test_picturebombs::Road road, test_picturebombs::Bomb bomb)
{
    const QDir home(testsupport::homePath());
    // A road that reads only the text it shows gets an empty database.
    const test_picturebombs::Ground ground = test_picturebombs::groundOf(road);
    const QString key = ground == test_picturebombs::Ground::Text
        ? QStringLiteral("text")
        : QStringLiteral("%1 %2 %3").arg(int(ground)).arg(int(bomb)).arg(test_picturebombs::copiesFor(road, bomb));
    auto found = m_planted.find(key);
    if (found == m_planted.end()) {
        Planted planted;
        planted.path = home.filePath(QStringLiteral("planted-%1.ldb").arg(m_planted.size()));
        QFile::remove(planted.path);
        m_db = std::make_unique<TeskDB>();
        QVERIFY(m_db->open(planted.path, false));
        // The settings' table comes with them.
        QVERIFY(GemoProps::instance()->setDB(m_db.get()));
        plant(road, bomb);
        if (QTest::currentTestFailed())
            return;
        planted.clubId = m_clubId;
        planted.personId = m_personId;
        planted.rowIds = m_rowIds;
        // Closed, so that the file is whole.
        GemoProps::instance()->setDB(nullptr);
        m_db.reset();
        found = m_planted.emplace(key, planted).first;
    }
    // A road that stores something gets a copy; the others read the
    // planted file itself (copying the 100 MB address costs more than
    // reading it).
    QString path = found->second.path;
    if (road == test_picturebombs::Road::LiveEditor) {
        path = home.filePath(QStringLiteral("bombs.ldb"));
        QFile::remove(path);
        QVERIFY(QFile::copy(found->second.path, path));
    }
    // The planted file is as the program closed it, the copy as the
    // program records its own copies; the record keeps only the files
    // closed last, which a run plants more of. Without the record the open
    // would check the file in full, which takes more than the progress
    // window's delay on a busy machine.
    FileVetting::recordOwnCopy(path);
    m_db = std::make_unique<TeskDB>();
    QVERIFY(m_db->open(path, false));
    QVERIFY(GemoProps::instance()->setDB(m_db.get()));
    m_clubId = found->second.clubId;
    m_personId = found->second.personId;
    m_rowIds = found->second.rowIds;
}

int TestPictureBombs::storeClub(const QByteArray& logo)
{
    Club club;
    club.setName(QStringLiteral("RV ") + test_picturebombs::words);
    club.nation = QStringLiteral("GER");
    club.logo = logo;
    return m_db->insertVerein(club);
}

int TestPictureBombs::storeNameIcon(NameIcon& row, const QByteArray& icon)
{
    row.icon = icon;
    return m_db->insertNameIcon(row);
}

void TestPictureBombs::storeSetting(const char* key, const QString& value)
{
    // Written as another program would: the program's own store keeps
    // pictures it encoded itself.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO GemoProps VALUES ( ?, ? );"),
                       { QString::fromLatin1(key), value }));
}

void TestPictureBombs::plant(test_picturebombs::Road road, test_picturebombs::Bomb bomb)
{
    using namespace test_picturebombs;
    const Bombs bombs(*m_bait, *m_huge);
    const int copies = copiesFor(road, bomb);
    const Ground ground = groundOf(road);
    switch (ground) {
    case Ground::Club: {
        const QByteArray logo = bombs.bytes(bomb);
        for (int i = 0; i < copies; ++i) {
            const int clubId = storeClub(logo);
            QVERIFY(clubId > 0);
            if (i == 0)
                m_clubId = clubId;
        }
        Athlete athlete;
        athlete.setFirstName(QStringLiteral("Anna"));
        athlete.setLastName(words);
        athlete.clubId = m_clubId;
        athlete.attributes = Athlete::RoleAthlete;
        athlete.birthDate = QDate(1990, 1, 1);
        m_personId = m_db->insertAthlete(athlete);
        QVERIFY(m_personId > 0);
        break;
    }
    case Ground::Nation:
    case Ground::Federation: {
        const QByteArray icon = bombs.bytes(bomb);
        for (int i = 0; i < copies; ++i) {
            const QString number = i ? QString::number(i) : QString();
            int rowId = 0;
            if (ground == Ground::Federation) {
                Federations federation;
                federation.setName(QStringLiteral("RVN") + number);
                federation.setLongName(QStringLiteral("Verband ") + words);
                rowId = storeNameIcon(federation, icon);
            } else {
                Nations nation;
                nation.setName(QStringLiteral("NRD") + number);
                nation.setLongName(words);
                rowId = storeNameIcon(nation, icon);
            }
            QVERIFY(rowId > 0);
            m_rowIds << rowId;
        }
        break;
    }
    case Ground::Settings: {
        const QString text = bombs.settingsText(bomb);
        // The left logo, which every header shows; the huge text only
        // there, the others in each picture the header may show.
        storeSetting("HEADER_LOGO_0", text);
        if (bomb != Bomb::HugeAddress)
            for (const char* key : { "HEADER_LOGO_1", "HEADER_LOGO_2" })
                storeSetting(key, text);
        break;
    }
    case Ground::Text:
        break;
    }
}

QString TestPictureBombs::inputFor(test_picturebombs::Road road, test_picturebombs::Bomb bomb) const
{
    using namespace test_picturebombs;
    const Bombs bombs(*m_bait, *m_huge);
    switch (groundOf(road)) {
    case Ground::Settings:
        return road == Road::SettingsPictures ? QString() : bombs.address(bomb);
    case Ground::Text:
        return bombs.text(bomb, copiesFor(road, bomb));
    case Ground::Club:
    case Ground::Nation:
    case Ground::Federation:
        break;
    }
    return QString();
}

test_picturebombs::Shown TestPictureBombs::writeDocument(test_picturebombs::Road road, const QString& address)
{
    using test_picturebombs::Road;
    test_picturebombs::PictureCreator creator(address);
    const auto toFile = [&](const char* suffix, void (DocCreator::*output)()) {
        const QString file = m_folder.filePath(QStringLiteral("bericht.") + QLatin1String(suffix));
        QFile::remove(file);
        m_answerer->handleNext([file](QWidget* dialog) { DialogAnswerer::chooseFile(dialog, file); });
        (creator.*output)();
        QFile written(file);
        return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    };
    QByteArray file;
    switch (road) {
    case Road::Preview:
        m_answerer->handleNext([](QWidget* dialog) {
            // The pages are painted before the window is closed.
            if (auto* pages = dialog->findChild<QPrintPreviewWidget*>())
                pages->updatePreview();
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        creator.preview();
        file = "painted";
        break;
    case Road::Pdf: file = toFile("pdf", &DocCreator::pdf); break;
    case Road::Rtf: file = toFile("rtf", &DocCreator::word); break;
    case Road::Odt: file = toFile("odt", &DocCreator::word); break;
    case Road::Html: file = toFile("html", &DocCreator::word); break;
    case Road::Xlsx: file = toFile("xlsx", &DocCreator::excel); break;
    case Road::Xls: file = toFile("xls", &DocCreator::excel); break;
    case Road::Csv: file = toFile("csv", &DocCreator::excel); break;
    default: break;
    }
    test_picturebombs::Shown shown;
    if (file.isEmpty())
        return shown;
    // What the document held when it was written; the text formats show
    // what they wrote.
    shown.text = creator.document()->toPlainText();
    shown.picture = test_picturebombs::holdsPicture(creator.document())
        || test_picturebombs::holdsPicture(creator.header());
    if (road == Road::Rtf || road == Road::Html || road == Road::Csv) {
        shown.text = QString::fromUtf8(file);
        shown.picture = shown.picture || file.contains("\\pict") || file.contains("<img");
    }
    return shown;
}

void TestPictureBombs::drive(test_picturebombs::Road road, const QString& input,
                             test_picturebombs::Shown* result)
{
    using test_picturebombs::Road;
    test_picturebombs::Shown& shown = *result;
    switch (road) {
    case Road::ClubListing: {
        VereinListing listing(nullptr, m_db.get());
        test_picturebombs::showAndPaint(listing);
        QTRY_COMPARE_WITH_TIMEOUT(listing.logosToCome(), 0, test_picturebombs::readingTimeoutMs);
        const QTreeWidget* tree = listing.treeWidget();
        shown.picture = tree->topLevelItemCount() > 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = tree->topLevelItem(i);
            if (i == 0) {
                shown.text = row->text(0);
                shown.image = test_picturebombs::iconImage(row->icon(3));
            }
            shown.picture = shown.picture && !row->icon(3).isNull();
        }
        break;
    }
    case Road::NationListing:
    case Road::FederationListing: {
        std::unique_ptr<NameIconListing> listing;
        if (road == Road::NationListing)
            listing = std::make_unique<NationsListing>(nullptr, m_db.get());
        else
            listing = std::make_unique<FederationsListing>(nullptr, m_db.get());
        test_picturebombs::showAndPaint(*listing);
        QTRY_COMPARE_WITH_TIMEOUT(listing->iconsToCome(), 0, test_picturebombs::readingTimeoutMs);
        const int iconColumn = listing->treeWidget()->columnCount() - 1;
        shown.picture = !m_rowIds.isEmpty();
        for (int rowId : qAsConst(m_rowIds)) {
            const QTreeWidgetItem* row = listing->findItem(rowId);
            QVERIFY2(row, "a row is missing");
            if (rowId == m_rowIds.first()) {
                for (int column = 0; column < iconColumn; ++column)
                    shown.text += row->text(column) + QLatin1Char('|');
                shown.image = test_picturebombs::iconImage(row->icon(iconColumn));
            }
            shown.picture = shown.picture && !row->icon(iconColumn).isNull();
        }
        break;
    }
    case Road::ClubEditor: {
        VereinEdit editor(m_db.get(), 0, m_clubId, false);
        test_picturebombs::showAndPaint(editor);
        QTRY_VERIFY_WITH_TIMEOUT(!editor.readingLogo(), test_picturebombs::readingTimeoutMs);
        shown.text = editor.vereinView()->nameEdit()->text();
        shown.image = editor.vereinView()->logoInput()->logo().toImage();
        shown.picture = !shown.image.isNull();
        break;
    }
    case Road::NationEditor: {
        // As the listing opens it: read without its icon, which the editor
        // reads from the file afterwards.
        NameIcon nation = Nations();
        QVERIFY2(Nations().read(m_db.get(), nation, m_rowIds.value(0), PictureColumn::Skipped), "nation not read");
        NameIconEdit editor(m_db.get(), nation,
                            NameIconEdit::ShortName | NameIconEdit::LongName | NameIconEdit::Icon,
                            QStringLiteral("Nationen"));
        test_picturebombs::showAndPaint(editor);
        QTRY_VERIFY_WITH_TIMEOUT(!editor.readingIcon() && !editor.logoInput()->readingLogo(),
                                 test_picturebombs::readingTimeoutMs);
        shown.text = editor.longNameEdit()->text();
        shown.image = editor.logoInput()->logo().toImage();
        shown.picture = !shown.image.isNull();
        break;
    }
    case Road::PersonEditor: {
        // Shows the person with the club, whose logo it reads with it.
        SportlerEdit editor(m_db.get(), nullptr, m_personId, false, 0);
        test_picturebombs::showAndPaint(editor);
        shown.text = editor.lastNameEdit()->text();
        break;
    }
    case Road::LiveEditor: {
        TeskTeamData first;
        first.setName(QStringLiteral("Nord 1"));
        first.discipline = 2;
        first.ageClass = 6;
        first.regulars = { m_personId };
        TeskTeamData second = first;
        second.setName(QStringLiteral("Nord 2"));
        const int team1 = m_db->insertTeam(first);
        const int team2 = m_db->insertTeam(second);
        QVERIFY2(team1 > 0 && team2 > 0, "teams not stored");
        TeskCompetition competition(m_db.get(), QStringLiteral("Cup"));
        competition.logoType = TeskCompetitionSettings::ClubLogo;
        competition.setTeamId(1, team1);
        competition.setTeamId(2, team2);
        competition.setTeamName(1, QStringLiteral("Nord 1"));
        competition.setTeamName(2, QStringLiteral("Nord 2"));
        TeskMatch match(&competition, 1);
        match.m_team1 = -1;
        match.m_team2 = -2;
        TeskMatchLiveEdit editor(nullptr, match);
        test_picturebombs::showAndPaint(editor);
        editor.boardToggles[0]->click();
        TeskScoreBoard* board = editor.board(0);
        QVERIFY2(board, "no score board");
        test_picturebombs::showAndPaint(*board);
        QTRY_COMPARE_WITH_TIMEOUT(board->logosToCome(), 0, test_picturebombs::readingTimeoutMs);
        shown.text = editor.team1Label->text() + QLatin1Char('|') + editor.team2Label->text();
        for (const char* name : { "logo1Label", "logo2Label" }) {
            auto* logo = board->findChild<ResizeLabel*>(QLatin1String(name));
            QVERIFY2(logo, name);
            if (shown.image.isNull())
                shown.image = logo->shownImage();
            shown.picture = shown.picture || !logo->shownImage().isNull();
        }
        board->close();
        editor.close();
        break;
    }
    case Road::SettingsPictures: {
        test_picturebombs::PictureCreator creator{ QString() };
        Competition event;
        event.name = QStringLiteral("Pokal ") + test_picturebombs::words;
        // The banner above the title, then the logos left and right of it.
        for (int layout : { 1, 0 }) {
            setHeaderLayout(layout);
            creator.createHeader(event);
            shown.text += creator.header()->toPlainText() + QLatin1Char('|');
            shown.picture = shown.picture || test_picturebombs::holdsPicture(creator.header());
        }
        break;
    }
    case Road::Preview:
    case Road::Pdf:
    case Road::Rtf:
    case Road::Odt:
    case Road::Html:
    case Road::Xlsx:
    case Road::Xls:
    case Road::Csv:
        shown = writeDocument(road, input);
        return;
    case Road::Label: {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(input, &window);
        layout->addWidget(label);
        test_picturebombs::showAndPaint(window);
        shown.text = label->text();
        break;
    }
    case Road::ScoreBoardLabel: {
        QWidget window;
        window.resize(400, 200);
        auto* layout = new QVBoxLayout(&window);
        auto* label = new ResizeLabel(&window);
        label->setRelativeSize(QSize(50, 50));
        layout->addWidget(label);
        test_picturebombs::showAndPaint(window);
        label->setText(input);
        test_picturebombs::showAndPaint(window);
        shown.text = label->text();
        break;
    }
    case Road::ToolTip: {
        QLabel widget(QStringLiteral("Verein"));
        widget.setToolTip(input);
        test_picturebombs::showAndPaint(widget);
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&widget, &help);
        shown.text = QToolTip::text();
        QToolTip::hideText();
        break;
    }
    case Road::Prompt: {
        QString boxText;
        m_answerer->handleNext([&boxText](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                boxText = box->text();
                box->reject();
            }
        });
        UserPrompt::current()->inform(UserPrompt::Critical, QStringLiteral("Import"), input);
        shown.text = boxText;
        break;
    }
    }
    // A text shown as rich text holds no picture once its words are left.
    if (road >= Road::Label)
        shown.picture = shown.text.contains(QLatin1String("<img"), Qt::CaseInsensitive);
}

void TestPictureBombs::warmUp(test_picturebombs::Road road)
{
    if (m_warmedUp.count(road))
        return;
    m_warmedUp.insert(road);
    openPlanted(road, test_picturebombs::Bomb::OrdinaryPng);
    if (QTest::currentTestFailed())
        return;
    test_picturebombs::Shown shown;
    drive(road, inputFor(road, test_picturebombs::Bomb::OrdinaryPng), &shown);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_answerer->pending(), 0);
    GemoProps::instance()->setDB(nullptr);
    m_db.reset();
}

void TestPictureBombs::addRows()
{
    using test_picturebombs::Bomb;
    using test_picturebombs::Road;
    QTest::addColumn<Road>("road");
    QTest::addColumn<Bomb>("bomb");
    // Whether the road reads the picture at all (the person editor reads
    // the club's logo with the club but shows none).
    QTest::addColumn<bool>("reads");

    const test_picturebombs::RoadRow* road = test_picturebombs::roadOf(QTest::currentTestFunction());
    // A function without its road fails with one row.
    if (!road) {
        QTest::newRow("no road") << Road::ClubListing << Bomb::Jpeg << false;
        return;
    }
    for (const test_picturebombs::BombRow& bomb : test_picturebombs::bombs)
        QTest::addRow("%s, %s", road->name, bomb.name)
            << road->road << bomb.bomb << (road->road != Road::PersonEditor);
}

// A road in the list without its test function would never be walked: the
// data-driven test functions and the roads are one list.
void TestPictureBombs::everyRoadHasItsFunction()
{
    QStringList listed;
    for (const test_picturebombs::RoadRow& road : test_picturebombs::roads)
        listed << QLatin1String(road.function);
    const QStringList functions = testsupport::slotEntries(*this, [](const QByteArray& name) {
        return name.endsWith("_data") ? QString::fromLatin1(name.left(name.size() - 5)) : QString();
    });
    const QString differs = testsupport::listAndFunctionsDiffer(QStringLiteral("road"), listed, functions);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestPictureBombs::walksEveryPicture()
{
    using test_picturebombs::Outcome;
    const test_picturebombs::RoadRow* ofFunction = test_picturebombs::roadOf(QTest::currentTestFunction());
    QVERIFY2(ofFunction, "no road for this function");
    QFETCH(test_picturebombs::Road, road);
    QFETCH(test_picturebombs::Bomb, bomb);
    QFETCH(bool, reads);
    if (!testsupport::rowInThisPart(test_picturebombs::dealtIndex(bomb)))
        QSKIP("walked by another part of the run");
    warmUp(road);
    if (QTest::currentTestFailed())
        return;
    openPlanted(road, bomb);
    if (QTest::currentTestFailed())
        return;
    const QString input = inputFor(road, bomb);

    m_bait->reset();
    LogCapture log;
    test_picturebombs::Shown shown;
    drive(road, input, &shown);
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(!m_bait->pipeOpened(), "the named pipe was opened");
    const qint64 growthKb = m_bait->peakGrowthKb();
    if (!testsupport::sanitizedBuild() && growthKb >= 0)
        QVERIFY2(growthKb < test_picturebombs::maxGrowthKbFor(bomb),
                 qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(growthKb / 1024)));
    // The rest is shown or written in every case.
    QVERIFY2(shown.text.contains(test_picturebombs::words), qPrintable(shown.text.left(200)));
    if (!reads) {
        QVERIFY(!shown.picture);
        return;
    }
    const bool refusalLogged = log.contains(QStringLiteral("refused"));
    Outcome outcome = Outcome::Refused;
    for (const test_picturebombs::BombRow& row : test_picturebombs::bombs)
        if (row.bomb == bomb)
            outcome = row.outcome;
    switch (outcome) {
    case Outcome::Refused:
        QVERIFY2(!shown.picture, "the picture is shown");
        QVERIFY2(refusalLogged, "no refusal in the log");
        break;
    case Outcome::Shown:
        QVERIFY2(shown.picture, "the picture is not shown");
        QVERIFY2(!refusalLogged, "a refusal in the log");
        // As before: the control's colour where the road shows the picture
        // itself.
        if (bomb != test_picturebombs::Bomb::TenLegalLogos && !shown.image.isNull())
            QVERIFY2(test_picturebombs::looksLike(shown.image, test_picturebombs::ordinaryColour),
                     qPrintable(QStringLiteral("shown as %1 at %2 x %3")
                                    .arg(shown.image.pixel(shown.image.width() / 2, shown.image.height() / 2), 8, 16)
                                    .arg(shown.image.width())
                                    .arg(shown.image.height())));
        break;
    case Outcome::RefusedOrShown:
        QVERIFY2(shown.picture || refusalLogged, "neither shown nor a refusal in the log");
        break;
    }
}

int main(int argc, char** argv) { return testsupport::runTest<TestPictureBombs>(argc, argv); }
#include "test_picturebombs.moc"
