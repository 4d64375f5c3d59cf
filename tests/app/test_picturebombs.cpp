// Pictures that claim far more than they hold - a JPEG of a few hundred
// bytes, a PNG and a GIF whose headers state 20,000 x 20,000 pixels - a
// vector picture that names a named pipe, and an inline address of 100
// million characters, put wherever the program reads a picture it did not
// draw itself: a club's logo, a nation's and a federation's icon and a team's
// logo in the database, the header pictures of the settings, a picture in
// a document, an inline picture in a text shown in a label, a score-board
// label, a tool tip or a message box. Every road shows or writes the rest
// (the name, the words, the file) and none of these pictures: nothing
// named is opened, nothing is decoded beyond the reader's bounds (the peak
// memory stays far below the gigabytes a decoded bomb takes) and the
// refusal is logged.

#include "dialoganswerer.h"
#include "localfilebait.h"
#include "logcapture.h"
#include "picturebombs.h"
#include "sanitizedbuild.h"
#include "testmain.h"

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

#include <memory>

using testsupport::DialogAnswerer;
using testsupport::LocalFileBait;

namespace test_picturebombs {

enum class Road {
    ClubListing,
    NationListing,
    FederationListing,
    ClubEditor,
    NationEditor,
    PersonEditor,
    LiveEditor,
    SettingsPictures,
    Preview,
    Pdf,
    Rtf,
    Odt,
    Html,
    Xlsx,
    Xls,
    Csv,
    Label,
    ScoreBoardLabel,
    ToolTip,
    Prompt,
};

enum class Bomb { Jpeg, Png, Gif, Svg, HugeAddress };

// Far below the 1.6 GB one decoded bomb takes, far above what any road
// needs (the 100 MB address read back from the database among it).
constexpr qint64 maxGrowthKb = 256 * 1024;

// The words every road shows or writes besides the picture.
const QString words = QStringLiteral("Nord");

// A text from outside with an inline picture between words.
QString textWith(const QString& address)
{
    QString text = QStringLiteral("<b>Verein</b> ") + words + QStringLiteral(" <img src=\"");
    text += address;
    text += QStringLiteral("\"> Ende");
    return text;
}

// The 100 MB address in each form a road takes it, made once for the run:
// each copy costs a second or more on a loaded machine.
struct HugeBomb
{
    QString address = picturebombs::hugeDataAddress();
    QByteArray bytes = address.toLatin1();
    QString text = textWith(address);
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

    // As bytes, as the database or a file holds a picture.
    QByteArray bytes(Bomb bomb) const
    {
        switch (bomb) {
        case Bomb::Jpeg: return picturebombs::jpegClaiming();
        case Bomb::Png: return picturebombs::pngClaiming();
        case Bomb::Gif: return picturebombs::gifClaiming();
        case Bomb::Svg: return picturebombs::svgNaming(m_bait.pipe(), false);
        case Bomb::HugeAddress: break;
        }
        return m_huge.bytes;
    }

    // As an inline picture's address.
    QString address(Bomb bomb) const
    {
        const char* const types[] = { "image/jpeg", "image/png", "image/gif", "image/svg+xml" };
        if (bomb == Bomb::HugeAddress)
            return m_huge.address;
        return picturebombs::dataAddress(bytes(bomb), types[int(bomb)]);
    }

    // As a settings picture's text (Base64; the address as it is).
    QString settingsText(Bomb bomb) const
    {
        if (bomb == Bomb::HugeAddress)
            return m_huge.address;
        return QString::fromLatin1(bytes(bomb).toBase64());
    }

    // In a text from outside.
    QString text(Bomb bomb) const
    {
        return bomb == Bomb::HugeAddress ? m_huge.text : textWith(address(bomb));
    }

private:
    const LocalFileBait& m_bait;
    const HugeBomb& m_huge;
};

bool holdsPicture(const QTextDocument* document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return true;
    return false;
}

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

// What a road showed or wrote: its words and whether any picture.
struct Shown
{
    QString text;
    bool picture = false;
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

    // The table of every road x every bomb, a test function per road, so
    // that the watchdog (counting a whole function, not a row) sees little
    // work at a time.
    void clubListing_data() { addRows(test_picturebombs::Road::ClubListing); }
    void clubListing() { refusesEveryBomb(); }
    void nationListing_data() { addRows(test_picturebombs::Road::NationListing); }
    void nationListing() { refusesEveryBomb(); }
    void federationListing_data() { addRows(test_picturebombs::Road::FederationListing); }
    void federationListing() { refusesEveryBomb(); }
    void clubEditor_data() { addRows(test_picturebombs::Road::ClubEditor); }
    void clubEditor() { refusesEveryBomb(); }
    void nationEditor_data() { addRows(test_picturebombs::Road::NationEditor); }
    void nationEditor() { refusesEveryBomb(); }
    void personEditor_data() { addRows(test_picturebombs::Road::PersonEditor); }
    void personEditor() { refusesEveryBomb(); }
    void liveEditorAndScoreBoard_data() { addRows(test_picturebombs::Road::LiveEditor); }
    void liveEditorAndScoreBoard() { refusesEveryBomb(); }
    void settingsPictures_data() { addRows(test_picturebombs::Road::SettingsPictures); }
    void settingsPictures() { refusesEveryBomb(); }
    void printPreview_data() { addRows(test_picturebombs::Road::Preview); }
    void printPreview() { refusesEveryBomb(); }
    void pdf_data() { addRows(test_picturebombs::Road::Pdf); }
    void pdf() { refusesEveryBomb(); }
    void rtf_data() { addRows(test_picturebombs::Road::Rtf); }
    void rtf() { refusesEveryBomb(); }
    void odt_data() { addRows(test_picturebombs::Road::Odt); }
    void odt() { refusesEveryBomb(); }
    void html_data() { addRows(test_picturebombs::Road::Html); }
    void html() { refusesEveryBomb(); }
    void xlsx_data() { addRows(test_picturebombs::Road::Xlsx); }
    void xlsx() { refusesEveryBomb(); }
    void xls_data() { addRows(test_picturebombs::Road::Xls); }
    void xls() { refusesEveryBomb(); }
    void csv_data() { addRows(test_picturebombs::Road::Csv); }
    void csv() { refusesEveryBomb(); }
    void label_data() { addRows(test_picturebombs::Road::Label); }
    void label() { refusesEveryBomb(); }
    void scoreBoardLabel_data() { addRows(test_picturebombs::Road::ScoreBoardLabel); }
    void scoreBoardLabel() { refusesEveryBomb(); }
    void toolTip_data() { addRows(test_picturebombs::Road::ToolTip); }
    void toolTip() { refusesEveryBomb(); }
    void prompt_data() { addRows(test_picturebombs::Road::Prompt); }
    void prompt() { refusesEveryBomb(); }


private:
    void addRows(test_picturebombs::Road only);
    void refusesEveryBomb();
    // Puts the bomb where the road reads it; the road's own input (the
    // text with the inline picture) in input.
    void plant(test_picturebombs::Road road, test_picturebombs::Bomb bomb, QString* input);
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
    int m_rowId = 0;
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
    qApp->removeEventFilter(&m_filter);
    m_huge.reset();
    m_bait.reset();
}

void TestPictureBombs::init()
{
    m_db = std::make_unique<TeskDB>();
    const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("bombs.ldb"));
    QFile::remove(path);
    QVERIFY(m_db->open(path, false));
    QVERIFY(GemoProps::instance()->setDB(m_db.get()));
    m_answerer = std::make_unique<DialogAnswerer>();
    DocCreator::setFileOpener([](const QString&) {});
    m_clubId = m_personId = m_rowId = 0;
}

void TestPictureBombs::cleanup()
{
    QCOMPARE(m_answerer->pending(), 0);
    m_answerer.reset();
    DocCreator::setFileOpener({});
    GemoProps::instance()->setDB(nullptr);
    m_db.reset();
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

void TestPictureBombs::plant(test_picturebombs::Road road, test_picturebombs::Bomb bomb, QString* input)
{
    using namespace test_picturebombs;
    const Bombs bombs(*m_bait, *m_huge);
    switch (road) {
    case Road::ClubListing:
    case Road::ClubEditor:
    case Road::PersonEditor:
    case Road::LiveEditor: {
        m_clubId = storeClub(bombs.bytes(bomb));
        QVERIFY(m_clubId > 0);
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
    case Road::NationListing:
    case Road::NationEditor: {
        Nations nation;
        nation.setName(QStringLiteral("NRD"));
        nation.setLongName(words);
        m_rowId = storeNameIcon(nation, bombs.bytes(bomb));
        QVERIFY(m_rowId > 0);
        break;
    }
    case Road::FederationListing: {
        Federations federation;
        federation.setName(QStringLiteral("RVN"));
        federation.setLongName(QStringLiteral("Verband ") + words);
        m_rowId = storeNameIcon(federation, bombs.bytes(bomb));
        QVERIFY(m_rowId > 0);
        break;
    }
    case Road::SettingsPictures:
    case Road::Preview:
    case Road::Pdf:
    case Road::Rtf:
    case Road::Odt:
    case Road::Html:
    case Road::Xlsx:
    case Road::Xls:
    case Road::Csv: {
        const QString text = bombs.settingsText(bomb);
        // The left logo, which every header shows; the huge text only
        // there, the others in each picture the header may show.
        storeSetting("HEADER_LOGO_0", text);
        if (bomb != Bomb::HugeAddress)
            for (const char* key : { "HEADER_LOGO_1", "HEADER_LOGO_2" })
                storeSetting(key, text);
        if (road != Road::SettingsPictures)
            *input = bombs.address(bomb);
        break;
    }
    case Road::Label:
    case Road::ScoreBoardLabel:
    case Road::ToolTip:
    case Road::Prompt:
        *input = bombs.text(bomb);
        break;
    }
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
        const QTreeWidgetItem* row = listing.treeWidget()->topLevelItem(0);
        if (row) {
            shown.text = row->text(0);
            shown.picture = !row->icon(3).isNull();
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
        const QTreeWidgetItem* row = listing->findItem(m_rowId);
        if (row) {
            const int iconColumn = listing->treeWidget()->columnCount() - 1;
            for (int column = 0; column < iconColumn; ++column)
                shown.text += row->text(column) + QLatin1Char('|');
            shown.picture = !row->icon(iconColumn).isNull();
        }
        break;
    }
    case Road::ClubEditor: {
        VereinEdit editor(m_db.get(), 0, m_clubId, false);
        test_picturebombs::showAndPaint(editor);
        shown.text = editor.vereinView()->nameEdit()->text();
        shown.picture = !editor.vereinView()->logoInput()->logo().isNull();
        break;
    }
    case Road::NationEditor: {
        NameIcon nation = Nations();
        QVERIFY2(Nations().read(m_db.get(), nation, m_rowId), "nation not read");
        NameIconEdit editor(m_db.get(), nation,
                            NameIconEdit::ShortName | NameIconEdit::LongName | NameIconEdit::Icon,
                            QStringLiteral("Nationen"));
        test_picturebombs::showAndPaint(editor);
        shown.text = editor.longNameEdit()->text();
        shown.picture = !editor.logoInput()->logo().isNull();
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
        shown.text = editor.team1Label->text() + QLatin1Char('|') + editor.team2Label->text();
        for (const char* name : { "logo1Label", "logo2Label" }) {
            auto* logo = board->findChild<ResizeLabel*>(QLatin1String(name));
            QVERIFY2(logo, name);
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

void TestPictureBombs::addRows(test_picturebombs::Road only)
{
    using test_picturebombs::Bomb;
    using test_picturebombs::Road;
    QTest::addColumn<Road>("road");
    QTest::addColumn<Bomb>("bomb");
    // Whether the road reads the picture at all (the person editor reads
    // the club's logo with the club but shows none).
    QTest::addColumn<bool>("reads");

    const struct
    {
        const char* name;
        Road road;
    } roads[] = {
        { "club listing", Road::ClubListing },
        { "nation listing", Road::NationListing },
        { "federation listing", Road::FederationListing },
        { "club editor", Road::ClubEditor },
        { "nation editor", Road::NationEditor },
        { "person editor", Road::PersonEditor },
        { "live editor and score board", Road::LiveEditor },
        { "settings pictures", Road::SettingsPictures },
        { "print preview", Road::Preview },
        { "PDF", Road::Pdf },
        { "RTF", Road::Rtf },
        { "ODT", Road::Odt },
        { "HTML", Road::Html },
        { "XLSX", Road::Xlsx },
        { "XLS", Road::Xls },
        { "CSV", Road::Csv },
        { "label", Road::Label },
        { "score-board label", Road::ScoreBoardLabel },
        { "tool tip", Road::ToolTip },
        { "prompt", Road::Prompt },
    };
    const struct
    {
        const char* name;
        Bomb bomb;
    } bombs[] = {
        { "JPEG claiming 20000 x 20000", Bomb::Jpeg },
        { "PNG claiming 20000 x 20000", Bomb::Png },
        { "GIF claiming 20000 x 20000", Bomb::Gif },
        { "SVG naming a named pipe", Bomb::Svg },
        { "100 MB data address", Bomb::HugeAddress },
    };
    for (const auto& road : roads) {
        if (road.road != only)
            continue;
        for (const auto& bomb : bombs)
            QTest::addRow("%s, %s", road.name, bomb.name)
                << road.road << bomb.bomb << (road.road != Road::PersonEditor);
    }
}

void TestPictureBombs::refusesEveryBomb()
{
    QFETCH(test_picturebombs::Road, road);
    QFETCH(test_picturebombs::Bomb, bomb);
    QFETCH(bool, reads);
    QString input;
    plant(road, bomb, &input);
    if (QTest::currentTestFailed())
        return;

    m_bait->reset();
    LogCapture log;
    test_picturebombs::Shown shown;
    drive(road, input, &shown);
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(!m_bait->pipeOpened(), "the named pipe was opened");
    const qint64 growthKb = m_bait->peakGrowthKb();
    if (!testsupport::sanitizedBuild() && growthKb >= 0)
        QVERIFY2(growthKb < test_picturebombs::maxGrowthKb,
                 qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(growthKb / 1024)));
    // The rest is shown or written, the picture is not.
    QVERIFY2(shown.text.contains(test_picturebombs::words), qPrintable(shown.text.left(200)));
    QVERIFY(!shown.picture);
    if (reads)
        QVERIFY2(log.contains(QStringLiteral("refused")), "no refusal in the log");
}

int main(int argc, char** argv) { return testsupport::runTest<TestPictureBombs>(argc, argv); }
#include "test_picturebombs.moc"
