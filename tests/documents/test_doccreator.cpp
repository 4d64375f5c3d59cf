// The document creator frame: every output slot writes its format to the
// chosen file and opens it only when written; the save dialog's suffix,
// folder and overwrite checks; the page header from the settings, its
// pictures embedded once per document; a picture that names a missing
// compiled-in address opens nothing.
#include "testmain.h"
#include "helddecoding.h"
#include "dialoganswerer.h"
#include "filesizelimit.h"
#include "localfilebait.h"
#include "recordingprompt.h"
#include "rootasqrcfolder.h"

#include "widgets/gemobasetext.h"
#include "competition/htmlimage.h"
#include "db/competition.h"
#include "db/gemodb.h"
#include "db/gemoprops.h"
#include "documents/ui/doccreator.h"
#include "documents/ui/printpreview.h"
#include "widgets/saferichtextfilter.h"

#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>

#include <functional>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::LocalFileBait;
using testsupport::RecordingPrompt;

namespace test_doccreator {

// Drives DocCreator's exports, preview, printing and page header through SampleCreator, a subclass
// whose public fields choose the HTML content, a prepared HTML text, painting, the header and a
// hook that runs inside createDocument. Modal dialogs are answered by a DialogAnswerer queue that
// is filled before each call, in the order the dialogs will appear, and cleanup fails any test
// that leaves an answer unused or a dialog unanswered. The file opener is replaced once for the
// whole run, so files that would be opened are recorded in m_opened instead. Each test gets a
// fresh temporary folder and an emptied settings table. Written files are checked by their leading
// bytes and, where the format needs it, through the pdfinfo, pdftotext and unzip tools.
const QString sampleHtml = QStringLiteral(
    "<p>Herbst Cup Spielplan</p>"
    "<table border=\"1\"><tr><td>Team</td><td>Punkte</td></tr>"
    "<tr><td>Kunstrad Altdorf</td><td>12</td></tr></table>");

// A DocCreator whose overridden hooks read the public fields below, so a test can set the name,
// outputs, content and painting before it calls an export slot and can afterwards see, in kinds,
// each time a document was composed.
class SampleCreator : public DocCreator
{
public:
    SampleCreator()
        : DocCreator(7)
    {
    }

    QString title() const override { return QStringLiteral("Spielplan"); }
    QString fileName() const override { return proposed; }
    int outputs() const override { return mask; }
    // The base composition runs first, then the output kind it set is recorded, so the size of
    // kinds counts compositions and an empty list proves that a cancelled or refused export never
    // composed. beforeCompose runs after the save dialog and its settings write but before any
    // content is set, which is where tests remove the target folder or cap the file size.
    // m_htmlText is assigned on every call, so an empty prepared clears a text left by an earlier
    // export.
    void createDocument() override
    {
        DocCreator::createDocument();
        kinds.append(m_outputKind);
        if (beforeCompose)
            beforeCompose();
        // An empty content leaves the document as the base composition made it, which the
        // painted-only cases use to have no HTML to print.
        if (!content.isEmpty())
            m_document.setHtml(content);
        m_htmlText = prepared;
        m_footer = QStringLiteral("Fußzeile");
        // The header is built only on request, from a Competition with just a name, so header
        // tests control the settings and logos it reads.
        if (withHeader) {
            Competition event;
            event.name = QStringLiteral("Herbst Cup");
            createHeader(event);
        }
    }
    // With paints false the base painting is used; otherwise one line of text is drawn and success
    // reported, so a document with no HTML still yields a PDF page whose text pdftotext can find.
    bool paint(QPainter* painter) override
    {
        if (!paints)
            return DocCreator::paint(painter);
        painter->drawText(QPointF(100, 100), QStringLiteral("Gemalte Quittung"));
        return true;
    }

    using DocCreator::headerHtml;
    // Exposes the header document by reference so tests can read its font, page size, plain text
    // and rendered pixels after createHeader.
    QTextDocument& headerDocument() { return m_header; }

    // Returned by fileName(); chosenFolderIsRemembered expects the save dialog to propose it.
    QString proposed;
    int mask = AllOutputs;
    // Defaults to sampleHtml; tests replace it with long cells, page breaks or pictures, or clear
    // it to leave the document empty.
    QString content = sampleHtml;
    QString prepared;
    bool paints = false;
    bool withHeader = false;
    // Called inside createDocument after the save dialog is done; left empty, nothing runs.
    std::function<void()> beforeCompose;
    QList<int> kinds;
};

// The three export slots, stored as int in the data tables and turned back into Slot before run().
enum class Slot { Pdf, Excel, Word };

// What stands at the name of the file a document is written to.
enum class Standing { Nothing, OlderFile, Folder };

// Calls the export slot the data row names; each slot shows its own save dialog, so answerSave
// must be queued first.
void run(SampleCreator& creator, Slot slot)
{
    switch (slot) {
    case Slot::Pdf:
        creator.pdf();
        break;
    case Slot::Excel:
        creator.excel();
        break;
    case Slot::Word:
        creator.word();
        break;
    }
}

// A file that cannot be opened yields an empty array, so a missing file compares like an empty
// one.
QByteArray contentOf(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits at most 60000 ms; a timeout, a failed start or a non-zero exit returns a parenthesised
// text with the program's error output instead, so the following contains check fails and QVERIFY2
// prints why.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An opaque single-colour image: after any scaling its interior pixels still carry exactly this
// colour, which the pixel checks rely on.
QImage filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The pictures of the data URLs of an HTML text, in order.
QList<QImage> embeddedImages(const QString& html)
{
    QList<QImage> images;
    // Only double-quoted PNG data URLs match; a payload that fails to decode still adds a null
    // image, so the count stays the count of data URLs.
    const QRegularExpression source(QStringLiteral("src=\"data:image/png;base64,([^\"]*)\""));
    auto it = source.globalMatch(html);
    while (it.hasNext())
        images.append(QImage::fromData(QByteArray::fromBase64(it.next().captured(1).toLatin1()),
                                       "PNG"));
    return images;
}

// The pictures a PDF file embeds: its picture objects but the masks that
// give a picture its transparent parts.
int pdfPictures(const QByteArray& pdf)
{
    // Latin-1 maps every byte to one character, so the regular expression can run over the binary
    // PDF. Each soft mask is an image object of its own referenced by an /SMask entry: three
    // transparent pictures give six /Subtype /Image objects and three /SMask references, so 6 - 0
    // - 3 = 3.
    const QString text = QString::fromLatin1(pdf.constData(), pdf.size());
    const int softMasks = text.count(QRegularExpression(QStringLiteral("/SMask \\d+ 0 R")));
    return pdf.count("/Subtype /Image") - pdf.count("/ImageMask true") - softMasks;
}

// The pages of a PDF file.
int pdfPages(const QByteArray& pdf)
{
    // "/Type /Page" also matches as the prefix of "/Type /Pages", so the page tree nodes are taken
    // off: 42 pages under one tree node give 43 matches, and 43 - 1 = 42.
    return pdf.count("/Type /Page") - pdf.count("/Type /Pages");
}

// A logo as the settings keep most: a picture with transparent parts.
QImage transparentLogo(int width, int height, const QColor& colour)
{
    // The ellipse fills the rectangle with no outline, so the four corners stay transparent and
    // the PDF carries a mask beside the picture, which pdfPictures then discounts.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(image.rect());
    return image;
}

// The roads a document's picture takes to the user.
enum class PictureRoad { Pdf, Preview, Label };

// Exact colour equality over every pixel, stopping at the first hit; antialiased edges do not
// match, but the filled interior of a logo does.
bool hasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace test_doccreator

// Lets PictureRoad be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(test_doccreator::PictureRoad)

class TestDocCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void outputSlotWritesFormat_data();
    void outputSlotWritesFormat();
    void cancelledSaveDialogWritesNothing_data();
    void cancelledSaveDialogWritesNothing();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void unwritableFolderIsRefused();
    void chosenFolderIsRemembered();
    void failedOutputIsReportedNotOpened_data();
    void failedOutputIsReportedNotOpened();
    void writeCutShortKeepsTheOlderFile_data();
    void writeCutShortKeepsTheOlderFile();
    void longCellIsCutAndTold_data();
    void longCellIsCutAndTold();
    void preparedHtmlIsWrittenOnce();
    void paintedDocumentPrintsToPdf();
    void previewAndPrinterRunOnTheDocument();
    void optionsPanelMadeOnce();

    void headerText_data();
    void headerText();
    void headerLogosAreEmbedded();
    void headerBanner_data();
    void headerBanner();
    void headerPicturesWithTheDocuments_data();
    void headerPicturesWithTheDocuments();
    void pageBreakHtmlStartsAPage();
    void pixmapBox();
    void picturesEmbeddedOncePerDocument();
    void missingCompiledInPictureOpensNothing_data();
    void missingCompiledInPictureOpensNothing();

private:
    // Absolute path of a name inside this test's temporary folder; the name may include a
    // subfolder that does not exist.
    QString target(const QString& name) const { return m_dir->path() + QLatin1Char('/') + name; }
    // The next modal dialog must be the save dialog: the name filter at
    // filterIndex is chosen, name typed and the dialog accepted.
    void answerSave(const QString& name, int filterIndex = 0);
    // Writes both header settings through the settings instance and fails the test if either write
    // fails.
    void setHeaderSettings(int layout, int content);

    std::unique_ptr<GemoDB> m_db;
    std::unique_ptr<GemoProps> m_props;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answerer;
    // Filled by the file opener set in initTestCase; cleared in init so each test sees only its
    // own opens.
    QStringList m_opened;
    // Filled by answerSave only, one title per save dialog it answered.
    QStringList m_dialogTitles;
};

void TestDocCreator::initTestCase()
{
    // As the program names itself: the title of its notices.
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    // The settings object is given the database right after it opens; cleanupTestCase releases
    // them in the opposite order.
    m_props.reset(new GemoProps);
    m_db.reset(new GemoDB);
    // The settings database lies under the test home path, so tests never touch the user's own
    // settings.
    QVERIFY(m_db->open(testsupport::homePath() + QStringLiteral("/settings.ldb"), false));
    QVERIFY(m_props->setDB(m_db.get()));
    // From here on no exported file reaches a real viewer; it is only recorded.
    DocCreator::setFileOpener([this](const QString& name) { m_opened.append(name); });
}

void TestDocCreator::cleanupTestCase()
{
    // An empty opener undoes the hook before m_opened's owner is torn down.
    DocCreator::setFileOpener({});
    m_props.reset();
    m_db.reset();
}

void TestDocCreator::init()
{
    // A fresh folder per test; resetting the pointer removes the previous folder with whatever a
    // test left in it.
    m_dir.reset(new QTemporaryDir(testsupport::homePath() + QStringLiteral("/out-XXXXXX")));
    QVERIFY(m_dir->isValid());
    m_answerer.reset(new DialogAnswerer);
    m_opened.clear();
    m_dialogTitles.clear();
    // Clears every stored setting, so PrintPath, header layout and logos written by one test never
    // reach the next.
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM GemoProps;")));
}

void TestDocCreator::cleanup()
{
    // Every queued answer must have been used and no dialog may have appeared without one; a test
    // that expected a dialog that never came, or met one it did not expect, fails here.
    QCOMPARE(m_answerer->pending(), 0);
    QVERIFY(m_answerer->unanswered().isEmpty());
    m_answerer.reset();
}

void TestDocCreator::answerSave(const QString& name, int filterIndex)
{
    // Any other dialog is rejected before QFAIL so its modal loop ends and the test does not hang.
    // value() turns an index past the filter list into an empty filter name, which selects none.
    m_answerer->handleNext([this, name, filterIndex](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            QFAIL("expected the save dialog");
        }
        m_dialogTitles.append(dialog->windowTitle());
        dialog->selectNameFilter(dialog->nameFilters().value(filterIndex));
        DialogAnswerer::chooseFile(dialog, name);
    });
}

// Both values are stored as integers; the header tests read them back through createHeader and
// headerHtml.
void TestDocCreator::setHeaderSettings(int layout, int content)
{
    QVERIFY(GemoProps::instance()->setInt("HEADER_LAYOUT", layout));
    QVERIFY(GemoProps::instance()->setInt("HEADER_CONTENT", content));
}

// The filter column indexes the dialog's name filters: for Excel 0 gives xlsx, 1 xls and 2 csv;
// for Word 0 gives rtf, 1 odt and 2 html, as these rows and later tables show. A typed suffix the
// slot knows is kept in any case ("Report.CSV"), a foreign one gets the filter's suffix appended
// ("report.txt" becomes "report.txt.xlsx"), and a bare name takes the filter's suffix.
void TestDocCreator::outputSlotWritesFormat_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("dialogTitle");

    const int pdf = int(test_doccreator::Slot::Pdf), excel = int(test_doccreator::Slot::Excel),
              word = int(test_doccreator::Slot::Word);
    QTest::newRow("pdf gets its suffix") << pdf << "plan" << 0 << "plan.pdf"
                                         << int(DocCreator::PageOutput) << "Export PDF";
    QTest::newRow("csv in capitals stays") << excel << "Report.CSV" << 0 << "Report.CSV"
                                           << int(DocCreator::SpreadsheetFile) << "Export Excel";
    QTest::newRow("xls from the filter") << excel << "report" << 1 << "report.xls"
                                         << int(DocCreator::SpreadsheetFile) << "Export Excel";
    QTest::newRow("foreign suffix gets xlsx") << excel << "report.txt" << 0 << "report.txt.xlsx"
                                              << int(DocCreator::SpreadsheetFile)
                                              << "Export Excel";
    QTest::newRow("rtf from the filter") << word << "brief" << 0 << "brief.rtf"
                                         << int(DocCreator::WordFile) << "Export Word";
    QTest::newRow("odt") << word << "brief.odt" << 0 << "brief.odt" << int(DocCreator::WordFile)
                         << "Export Word";
    QTest::newRow("html") << word << "brief.HTML" << 0 << "brief.HTML"
                          << int(DocCreator::WordFile) << "Export Word";
}

// One dialog with the slot's title, one composition of the expected kind, one opened file and
// exactly one file in the folder: a temporary or second file left beside the result would fail the
// last check.
void TestDocCreator::outputSlotWritesFormat()
{
    QFETCH(int, slot);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(int, kind);
    QFETCH(QString, dialogTitle);

    test_doccreator::SampleCreator creator;
    answerSave(target(typed), filter);
    test_doccreator::run(creator, test_doccreator::Slot(slot));

    const QString file = target(written);
    QCOMPARE(m_dialogTitles, QStringList{ dialogTitle });
    QCOMPARE(creator.kinds, QList<int>{ kind });
    QCOMPARE(m_opened, QStringList{ file });
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{ written });

    const QByteArray bytes = test_doccreator::contentOf(file);
    // The suffix is lowered only for choosing the checks, so "brief.HTML" is checked as HTML while
    // its name stays as typed.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        QVERIFY(bytes.startsWith("%PDF"));
        // pdfinfo prints "Pages:" only for a file it can read; pdftotext with "-" writes the text
        // to standard output, where the footer text must appear too.
        QVERIFY(test_doccreator::toolOutput(QStringLiteral("pdfinfo"), { file })
                    .contains(QStringLiteral("Pages:")));
        const QString text = test_doccreator::toolOutput(QStringLiteral("pdftotext"),
                                                         { file, QStringLiteral("-") });
        QVERIFY2(text.contains(QStringLiteral("Kunstrad Altdorf")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Fußzeile")), qPrintable(text));
    } else if (suffix == QLatin1String("csv")) {
        const QString text = QString::fromUtf8(bytes);
        // A table row becomes one line of cells separated by semicolons.
        QVERIFY2(text.contains(QStringLiteral("Kunstrad Altdorf;12")), qPrintable(text));
    } else if (suffix == QLatin1String("xls")) {
        // The xls file must begin with these fixed bytes; no other content is checked for this
        // format.
        QVERIFY(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
    } else if (suffix == QLatin1String("xlsx")) {
        QVERIFY(bytes.startsWith("PK"));
        // The xlsx file is a zip archive whose listing must name the first worksheet.
        const QString list
            = test_doccreator::toolOutput(QStringLiteral("unzip"), { QStringLiteral("-l"), file });
        QVERIFY2(list.contains(QStringLiteral("xl/worksheets/sheet1.xml")), qPrintable(list));
    } else if (suffix == QLatin1String("rtf")) {
        QVERIFY(bytes.startsWith("{\\rtf1"));
        QVERIFY(bytes.contains("Kunstrad Altdorf"));
    } else if (suffix == QLatin1String("odt")) {
        const QString list
            = test_doccreator::toolOutput(QStringLiteral("unzip"), { QStringLiteral("-l"), file });
        QVERIFY2(list.contains(QStringLiteral("content.xml")), qPrintable(list));
        const QString content = test_doccreator::toolOutput(
            QStringLiteral("unzip"), { QStringLiteral("-p"), file, QStringLiteral("content.xml") });
        QVERIFY(content.contains(QStringLiteral("Kunstrad Altdorf")));
    } else {
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(text.contains(QStringLiteral("Kunstrad Altdorf")));
    }
}

void TestDocCreator::cancelledSaveDialogWritesNothing_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("pdf") << int(test_doccreator::Slot::Pdf);
    QTest::newRow("excel") << int(test_doccreator::Slot::Excel);
    QTest::newRow("word") << int(test_doccreator::Slot::Word);
}

void TestDocCreator::cancelledSaveDialogWritesNothing()
{
    QFETCH(int, slot);
    test_doccreator::SampleCreator creator;
    // Rejecting the save dialog must end the export before composing: no kind recorded, nothing
    // opened and the folder still empty.
    m_answerer->handleNext([](QWidget* w) {
        QVERIFY(qobject_cast<QFileDialog*>(w));
        qobject_cast<QDialog*>(w)->reject();
    });
    test_doccreator::run(creator, test_doccreator::Slot(slot));
    QVERIFY(creator.kinds.isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TestDocCreator::overwriteQuestion_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes replaces") << true;
    QTest::newRow("no keeps the old file") << false;
}

void TestDocCreator::overwriteQuestion()
{
    QFETCH(bool, replace);
    // A file of that name already exists, so the export has to ask before writing.
    const QString file = target(QStringLiteral("liste.csv"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alte Datei");
    }
    test_doccreator::SampleCreator creator;
    // Answers are used in order: the save dialog with the csv filter first, then the replace
    // question.
    answerSave(file, 2);
    m_answerer->answer(replace ? QMessageBox::Yes : QMessageBox::No);
    creator.excel();

    // The question comes before composing: each entry of seen() is the dialog's title and text
    // joined by a bar, and the text names only the file name, not its folder.
    QCOMPARE(m_answerer->seen(),
             QStringList{ QStringLiteral("Datei existiert|")
                          + GemoBaseText::text(GemoBaseText::ReplaceFileQuestion)
                                .arg(QStringLiteral("liste.csv")) });
    if (replace) {
        QVERIFY(test_doccreator::contentOf(file).contains("Kunstrad Altdorf;12"));
        QCOMPARE(m_opened, QStringList{ file });
        QCOMPARE(creator.kinds.size(), 1);
    } else {
        QCOMPARE(test_doccreator::contentOf(file), QByteArray("alte Datei"));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(creator.kinds.isEmpty());
    }
}

void TestDocCreator::unwritableFolderIsRefused()
{
    // PrintPath is set first so the last check can show that a refused folder is not stored.
    QVERIFY(GemoProps::instance()->set("PrintPath", m_dir->path()));
    const QString file = target(QStringLiteral("fehlt/plan.pdf"));
    test_doccreator::SampleCreator creator;
    answerSave(file);
    m_answerer->answer(QMessageBox::Ok);
    // The chosen file lies in a subfolder that does not exist; the export refuses it with an Ok
    // notice before composing and never creates the folder.
    creator.pdf();

    QCOMPARE(m_answerer->seen(),
             QStringList{ QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ "
                                         "existiert nicht.")
                              .arg(file, target(QStringLiteral("fehlt"))) });
    QVERIFY(creator.kinds.isEmpty());
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(GemoProps::instance()->get("PrintPath", "."), m_dir->path());
}

void TestDocCreator::chosenFolderIsRemembered()
{
    // The first export stores the folder of the chosen file as PrintPath.
    test_doccreator::SampleCreator creator;
    creator.proposed = QStringLiteral("Spielplan_Herbst_Cup");
    answerSave(target(QStringLiteral("erste.rtf")));
    creator.word();
    QCOMPARE(GemoProps::instance()->get("PrintPath", "."), m_dir->path());

    // The next dialog starts in that folder with the proposed name.
    QString directory, proposed;
    // The second save dialog is only inspected and then rejected, so nothing is written.
    // "fileNameEdit" is the name of the line edit in Qt's own dialog; without it proposed stays
    // empty and the compare below fails.
    m_answerer->handleNext([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        directory = dialog->directory().absolutePath();
        const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        proposed = edit ? edit->text() : QString();
        dialog->reject();
    });
    creator.word();
    QCOMPARE(directory, QDir(m_dir->path()).absolutePath());
    QCOMPARE(proposed, creator.proposed);
}

// Every row but "nothing painted" removes the target folder after the dialog; an empty reason
// column means the folder-gone text, built in the test body from the row's file and folder.
void TestDocCreator::failedOutputIsReportedNotOpened_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("removeFolder");
    QTest::addColumn<bool>("paintedOnly");
    QTest::addColumn<QString>("prepared");
    QTest::addColumn<QString>("reason");

    const int pdf = int(test_doccreator::Slot::Pdf), excel = int(test_doccreator::Slot::Excel),
              word = int(test_doccreator::Slot::Word);
    QTest::newRow("pdf, folder gone") << pdf << "a.pdf" << 0 << true << false << QString()
                                      << QString();
    QTest::newRow("pdf, nothing painted") << pdf << "a.pdf" << 0 << false << true << QString()
                                          << "Es wurde keine Seite gedruckt.";
    QTest::newRow("csv") << excel << "a.csv" << 2 << true << false << QString() << QString();
    QTest::newRow("xlsx") << excel << "a.xlsx" << 0 << true << false << QString() << QString();
    QTest::newRow("xls") << excel << "a.xls" << 1 << true << false << QString() << QString();
    QTest::newRow("rtf") << word << "a.rtf" << 0 << true << false << QString() << QString();
    QTest::newRow("odt") << word << "a.odt" << 1 << true << false << QString() << QString();
    QTest::newRow("html") << word << "a.html" << 2 << true << false << QString() << QString();
    QTest::newRow("prepared html") << word << "a.html" << 2 << true << false
                                   << "<html><body>x</body></html>" << QString();
}

void TestDocCreator::failedOutputIsReportedNotOpened()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(bool, removeFolder);
    QFETCH(bool, paintedOnly);
    QFETCH(QString, prepared);
    QFETCH(QString, reason);

    RecordingPrompt prompt;
    test_doccreator::SampleCreator creator;
    // An empty prepared text leaves the document to be written; the "prepared html" row has the
    // export write the prepared text instead, which must fail in the same way.
    creator.prepared = prepared;
    if (paintedOnly)
        creator.content.clear();
    // The folder vanishes after it was chosen (a removed stick, a share
    // gone offline): the writer cannot write there any more.
    const QString folder = target(QStringLiteral("ziel"));
    QVERIFY(QDir().mkpath(folder));
    // The folder exists while the save dialog checks it and is removed inside createDocument, so
    // the failure comes from the writer itself.
    if (removeFolder)
        creator.beforeCompose = [folder] { QVERIFY(QDir(folder).removeRecursively()); };
    const QString file = folder + QLatin1Char('/') + name;
    answerSave(file, filter);
    test_doccreator::run(creator, test_doccreator::Slot(slot));

    // The document was composed once, yet nothing was opened and no file exists: a failed write
    // never reaches the opener.
    QCOMPARE(creator.kinds.size(), 1);
    QVERIFY(m_opened.isEmpty());
    QVERIFY(!QFileInfo::exists(file));
    // Exactly one notice, at Critical level; its text is the title, a bar, a headline with the
    // path in native separators, a line break and the reason.
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Critical });
    // A folder gone is said as such, in the user's language, under the
    // program's name.
    if (reason.isEmpty())
        reason = QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.")
                     .arg(file, folder);
    QCOMPARE(prompt.lastText(), QStringLiteral("Tesk|Die Daten %1 konnten nicht erstellt werden!\n")
                                        .arg(QDir::toNativeSeparators(file))
                                    + reason);
    // The folder is gone in these rows, so the test folder itself must hold no file either; in the
    // painted-only row the folder remains and must stay empty, hidden entries included, so no
    // temporary file was left behind.
    if (!paintedOnly)
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    else
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A write cut short (here by a limit on the file's size, which takes part
// of the file and refuses the rest, as a full disk does) fails the file,
// whatever its size: never a cut file in place of the older one, which
// stays as it was. Told with the system's reason in the user's language
// where it is known.
void TestDocCreator::writeCutShortKeepsTheOlderFile_data()
{
    // Each row exports over an older file with a 512-byte limit set while composing; the reason
    // column is what follows the fixed "could not be written" sentence, only a full stop for PDF.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("prepared");
    QTest::addColumn<QString>("reason");
    const int pdf = int(test_doccreator::Slot::Pdf), excel = int(test_doccreator::Slot::Excel),
              word = int(test_doccreator::Slot::Word);
    const QString limit = QStringLiteral(": sie wäre größer, als das System einer Datei erlaubt (eine Grenze der "
                                         "Dateigröße).");
    // The PDF engine, cut short while it prints, keeps the reason to itself.
    QTest::newRow("pdf") << pdf << "a.pdf" << 0 << QString() << ".";
    QTest::newRow("csv") << excel << "a.csv" << 2 << QString() << limit;
    QTest::newRow("xlsx") << excel << "a.xlsx" << 0 << QString() << limit;
    QTest::newRow("xls") << excel << "a.xls" << 1 << QString() << limit;
    QTest::newRow("rtf") << word << "a.rtf" << 0 << QString() << limit;
    QTest::newRow("odt") << word << "a.odt" << 1 << QString() << limit;
    QTest::newRow("html") << word << "a.html" << 2 << QString() << limit;
    // 2000 characters of prepared HTML make sure the prepared path exceeds the limit as well.
    QTest::newRow("prepared html")
        << word << "a.html" << 2 << QStringLiteral("<html><body>%1</body></html>").arg(QString(2000, QLatin1Char('x')))
        << limit;
}

void TestDocCreator::writeCutShortKeepsTheOlderFile()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, prepared);
    QFETCH(QString, reason);
    RecordingPrompt prompt;
    test_doccreator::SampleCreator creator;
    creator.prepared = prepared;
    // 2000 characters in the body push every format over the 512-byte limit set below.
    creator.content = QStringLiteral("<p>%1</p>").arg(QString(2000, QLatin1Char('y')));
    const QString file = target(name);
    const QByteArray older("die vorige Datei");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(older), qint64(older.size()));
    }
    answerSave(file, filter);
    // The older file triggers the replace question, which is answered after the save dialog.
    m_answerer->answer(QMessageBox::Yes); // replace the older file
    // From the document on: the settings the save dialog stores are written
    // before.
    testsupport::FileSizeLimit limit;
    // The limit is set inside createDocument, after the save dialog's settings write, so only the
    // document's own writing is cut short.
    creator.beforeCompose = [&limit] { QVERIFY(limit.set(512)); };
    test_doccreator::run(creator, test_doccreator::Slot(slot));
    // Lifted right after the export so later file writes of the test run are not cut.
    limit.lift();

    QVERIFY(m_opened.isEmpty());
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Critical });
    QCOMPARE(prompt.lastText(), QStringLiteral("Tesk|Die Daten %1 konnten nicht erstellt werden!\n")
                                        .arg(QDir::toNativeSeparators(file))
                                    + QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden").arg(file)
                                    + reason);
    // The older file keeps its 16 bytes exactly, and the folder holds only it, hidden entries
    // included, so no partial or temporary file was left beside it.
    QCOMPARE(test_doccreator::contentOf(file), older);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{ name });
}

// A cell holds at most 32767 characters: a longer text is cut with a mark,
// and the user learns of it before the file opens.
void TestDocCreator::longCellIsCutAndTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::newRow("xlsx") << "lang.xlsx" << 0;
    QTest::newRow("xls") << "lang.xls" << 1;
}

void TestDocCreator::longCellIsCutAndTold()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    RecordingPrompt prompt;
    test_doccreator::SampleCreator creator;
    // The first cell has 40000 characters and is cut; the second has exactly 32767, the most a
    // cell holds, and stays whole, which is why the notice counts 1 cell.
    creator.content = QStringLiteral("<table><tr><td>Bemerkung</td><td>%1</td></tr>"
                                     "<tr><td>kurz</td><td>%2</td></tr></table>")
                          .arg(QString(40000, QLatin1Char('x')), QString(32767, QLatin1Char('y')));
    const QString file = target(name);
    answerSave(file, filter);
    test_doccreator::run(creator, test_doccreator::Slot::Excel);

    // Cutting is only a warning: the file is still opened, and the single notice is at Warning
    // level.
    QCOMPARE(m_opened, QStringList{ file });
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Warning });
    QCOMPARE(prompt.lastText(),
             QStringLiteral("Dufa - Qt|Der Text von 1 Zelle(n) war länger als die 32767 Zeichen, die "
                            "eine Zelle fasst; er wurde gekürzt und endet mit \"… [gekürzt]\"."));
    QVERIFY(test_doccreator::contentOf(file).size() > 0);
}

void TestDocCreator::preparedHtmlIsWrittenOnce()
{
    test_doccreator::SampleCreator creator;
    // A prepared text with its own head is written byte for byte as UTF-8, with nothing added.
    creator.prepared = QStringLiteral("<HTML><HEAD><title>Liste</title></HEAD><body>"
                                      "Vorbereitet</body></HTML>");
    const QString file = target(QStringLiteral("liste.html"));
    answerSave(file, 2);
    creator.word();
    QCOMPARE(test_doccreator::contentOf(file), creator.prepared.toUtf8());

    // Without a head the page gets one, with the document's font size.
    QFont font = creator.document()->defaultFont();
    font.setPointSize(11);
    creator.document()->setDefaultFont(font);
    creator.prepared = QStringLiteral("<p>Vorbereitet</p>");
    creator.content.clear();
    const QString second = target(QStringLiteral("zweite.html"));
    answerSave(second, 2);
    creator.word();
    // The expected text ends right after the prepared body text: a head with an empty title, the
    // charset and a style block is put before it, and nothing is appended.
    QCOMPARE(QString::fromUtf8(test_doccreator::contentOf(second)),
             QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<title></title>\n<meta "
                            "http-equiv=\"Content-Type\" content=\"text/html; "
                            "charset=UTF-8\">\n<style>\nbody { \n font-size: 11pt;\n "
                            "font-family: Arial, sans-serif;\n}\n </style>\n</head>\n<body>\n"
                            "<p>Vorbereitet</p>"));

    // The prepared text serves one export; the next writes the document.
    creator.prepared.clear();
    // With prepared cleared and content restored, the third export writes the composed document,
    // so none of the earlier prepared text may appear in it.
    creator.content = test_doccreator::sampleHtml;
    const QString third = target(QStringLiteral("dritte.html"));
    answerSave(third, 2);
    creator.word();
    const QString text = QString::fromUtf8(test_doccreator::contentOf(third));
    QVERIFY(text.contains(QStringLiteral("Kunstrad Altdorf")));
    QVERIFY(!text.contains(QStringLiteral("Vorbereitet")));
    // Each of the three exports opened its own file, in order.
    QCOMPARE(m_opened, (QStringList{ file, second, third }));
}

void TestDocCreator::paintedDocumentPrintsToPdf()
{
    test_doccreator::SampleCreator creator;
    // No HTML content and painting on: the PDF can only contain what paint() draws.
    creator.content.clear();
    creator.paints = true;
    const QString file = target(QStringLiteral("quittung.pdf"));
    answerSave(file);
    creator.pdf();
    QCOMPARE(m_opened, QStringList{ file });
    const QString text
        = test_doccreator::toolOutput(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
    QVERIFY2(text.contains(QStringLiteral("Gemalte Quittung")), qPrintable(text));
}

void TestDocCreator::previewAndPrinterRunOnTheDocument()
{
    test_doccreator::SampleCreator creator;
    int pages = -1;
    // The preview is rejected once its page count is read; the single page proves the sample
    // document was laid out before the dialog showed.
    m_answerer->handleNext([&pages](QWidget* w) {
        auto* preview = qobject_cast<PrintPreview*>(w);
        if (!preview) {
            qobject_cast<QDialog*>(w)->reject();
            QFAIL("expected the preview");
        }
        pages = preview->previewWidget()->pageCount();
        preview->reject();
    });
    creator.preview();
    QCOMPARE(pages, 1);
    // The preview composed once, with the page output kind.
    QCOMPARE(creator.kinds, QList<int>{ DocCreator::PageOutput });

    // A cancelled printer choice creates nothing.
    QString title;
    // Rejecting the printer dialog must stop before composing, so kinds keeps its one entry from
    // the preview.
    m_answerer->handleNext([&title](QWidget* w) {
        QVERIFY(qobject_cast<QPrintDialog*>(w));
        title = w->windowTitle();
        qobject_cast<QDialog*>(w)->reject();
    });
    creator.print();
    QCOMPARE(title, QStringLiteral("Print Document"));
    QCOMPARE(creator.kinds.size(), 1);
}

void TestDocCreator::optionsPanelMadeOnce()
{
    QWidget first, second;
    // The plain DocCreator with no overrides, to check its defaults.
    DocCreator creator(3);
    // The first call makes a label as the panel, parented to the widget passed in.
    QWidget* panel = creator.optionsWidget(&first);
    QVERIFY(qobject_cast<QLabel*>(panel));
    QCOMPARE(panel->parent(), &first);
    // A later call returns the same panel and does not move it to the new parent.
    QCOMPARE(creator.optionsWidget(&second), panel);
    QCOMPARE(panel->parent(), &first);
    QCOMPARE(creator.outputs(), int(DocCreator::AllOutputs));
    QCOMPARE(creator.title(), QStringLiteral("Title"));
    QCOMPARE(creator.documentTitle(), QStringLiteral("Title"));
}

// In layout 1 the rows show content 2 giving the name, 4 the place with the date and 6 both, while
// 7 adds the title as H2; name and place are joined by four non-breaking spaces. Layout 0 puts
// title, name and place in the middle cell of a three-cell table with empty logo cells, here with
// content 1.
void TestDocCreator::headerText_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    const QDate date(2024, 10, 5);
    const QString name = QStringLiteral("<big>Herbst Cup</big>\n");
    const QString place = QStringLiteral("<big>Altdorf&nbsp;&nbsp;&nbsp;&nbsp;05.10.2024</big>\n");
    const QString nbsp = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
    const QString open = QStringLiteral("<p align=\"center\">\n");
    const QString close = QStringLiteral("</p>");
    QTest::newRow("banner form, name only") << 1 << 2 << "Herbst Cup" << date
                                            << open + name + close;
    QTest::newRow("name and place") << 1 << 6 << "Herbst Cup" << date
                                    << open + name + nbsp + place + close;
    QTest::newRow("place alone") << 1 << 4 << "Herbst Cup" << date << open + place + close;
    QTest::newRow("title, name and place")
        << 1 << 7 << "Herbst Cup" << date
        << open + QStringLiteral("<H2>Spielplan</H2>") + name + nbsp + place + close;
    // With a null date the place line keeps its four spaces but no date after them.
    QTest::newRow("null date") << 1 << 4 << "Herbst Cup" << QDate()
                               << open + QStringLiteral("<big>Altdorf") + nbsp
                                      + QStringLiteral("</big>\n") + close;
    // Markup in the name is escaped: & and < and > become entities, the apostrophe stays, so no
    // bold tag reaches the header.
    QTest::newRow("markup in the name stays text")
        << 1 << 2 << "Tom & Jerry's <b>" << date
        << open + QStringLiteral("<big>Tom &amp; Jerry's &lt;b&gt;</big>\n") + close;
    QTest::newRow("logo table without logos")
        << 0 << 1 << "Herbst Cup" << date
        << QStringLiteral("<table width=\"100%\">\n<tr><td width=\"20%\" align=\"left\">\n"
                          "</td><td width=\"60%\" align=\"center\" valign=\"middle\">\n"
                          "<H2>Spielplan</H2>")
               + name + QStringLiteral("<br>") + place
               + QStringLiteral("</td><td width=\"20%\" align=\"right\">\n"
                                "</td></tr></table>\n");
}

void TestDocCreator::headerText()
{
    QFETCH(int, layout);
    QFETCH(int, content);
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QFETCH(QString, expected);

    setHeaderSettings(layout, content);
    Competition event;
    event.name = name;
    event.place = QStringLiteral("Altdorf");
    event.date = date;
    test_doccreator::SampleCreator creator;
    // headerHtml only builds the text; createHeader below sets it into the header document.
    QCOMPARE(creator.headerHtml(event), expected);

    creator.createHeader(event);
    // The header document uses a 10 point font and a page of A4 points less 60 in each direction.
    QCOMPARE(creator.headerDocument().defaultFont().pointSize(), 10);
    QCOMPARE(creator.headerDocument().pageSize(),
             QSizeF(DocCreator::a4Points().width() - 60, DocCreator::a4Points().height() - 60));
    QTextDocument shown;
    shown.setHtml(expected);
    // Compared as plain text, since the header document's own HTML differs from the built text in
    // form, not in what it shows.
    QCOMPARE(creator.headerDocument().toPlainText(), shown.toPlainText());
}

void TestDocCreator::headerLogosAreEmbedded()
{
    setHeaderSettings(0, 7);
    // A 300×64 left logo and a 64×64 right logo, each filled with one colour so the rendered
    // header can be searched for it.
    QVERIFY(setHeaderLogo(0, test_doccreator::filled(300, 64, Qt::red)));
    QVERIFY(setHeaderLogo(1, test_doccreator::filled(64, 64, Qt::blue)));

    test_doccreator::SampleCreator creator;
    Competition event;
    event.name = QStringLiteral("Herbst Cup");
    const QString html = creator.headerHtml(event);
    const QList<QImage> images = test_doccreator::embeddedImages(html);
    QCOMPARE(images.size(), 2);
    // The left logo is embedded at half its size, 300×64 becoming 150×32, while the 64×64 logo
    // keeps its size; the img attributes carry the same sizes.
    QCOMPARE(images.at(0).size(), QSize(150, 32));
    QCOMPARE(images.at(0).pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(images.at(1).size(), QSize(64, 64));
    QVERIFY(html.contains(QStringLiteral("width=\"150\" height=\"32\">")));
    QVERIFY(html.contains(QStringLiteral("width=\"64\" height=\"64\">")));

    // The header document shows them without any file beside the program.
    creator.createHeader(event);
    // 120 pixels high is enough for the header's logos and text at the header page width.
    QImage page(int(creator.headerDocument().pageSize().width()), 120, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        creator.headerDocument().drawContents(&painter);
    }
    QVERIFY(test_doccreator::hasColour(page, Qt::red));
    QVERIFY(test_doccreator::hasColour(page, Qt::blue));
    // The logos come from data URLs only, so none of these files may appear in the working folder.
    for (const char* logo : { "logo_left.png", "logo_right.png", "logo_banner.png" })
        QVERIFY2(!QFileInfo::exists(QDir::current().filePath(QString::fromLatin1(logo))), logo);

    // An exported page header carries the pictures inside the file.
    creator.withHeader = true;
    const QString file = target(QStringLiteral("mit_logo.rtf"));
    answerSave(file);
    creator.word();
    // Each logo appears once in the RTF as an embedded PNG, and no picture file is written beside
    // it.
    QCOMPARE(test_doccreator::contentOf(file).count("\\pngblip"), 2);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{ "mit_logo.rtf" });
}

void TestDocCreator::headerBanner_data()
{
    QTest::addColumn<int>("bannerLayout");
    QTest::addColumn<QString>("sizeText");
    // Fitting a 1460×100 banner to the height limit of 40 gives 1460 × 40 / 100 = 584 for the
    // width; layout 0 writes no size at all.
    QTest::newRow("fitted under the height limit") << 1 << "width=\"584\" height=\"40\">";
    QTest::newRow("own size") << 0 << " >";
}

void TestDocCreator::headerBanner()
{
    QFETCH(int, bannerLayout);
    QFETCH(QString, sizeText);
    setHeaderSettings(1, 2);
    QVERIFY(setBannerLayout(bannerLayout));
    QVERIFY(setHeaderMaxHeight(40));
    // The banner is stored under logo index 2, beside the two side logos.
    QVERIFY(setHeaderLogo(2, test_doccreator::filled(1460, 100, Qt::green)));

    test_doccreator::SampleCreator creator;
    Competition event;
    event.name = QStringLiteral("Herbst Cup");
    const QString html = creator.headerHtml(event);
    // The banner stands above the name inside the centred paragraph.
    QVERIFY(html.startsWith(QStringLiteral("<p align=\"center\">\n<img src=\"data:image/png;base64,")));
    QVERIFY2(html.endsWith(sizeText + QStringLiteral("<big>Herbst Cup</big>\n</p>")),
             qPrintable(html.right(80)));
    const QList<QImage> images = test_doccreator::embeddedImages(html);
    QCOMPARE(images.size(), 1);
    // Only the img attributes scale the banner; the embedded PNG keeps its full 1460×100 pixels.
    QCOMPARE(images.first().size(), QSize(1460, 100));  // the picture itself, unscaled
    QVERIFY(!QFileInfo::exists(QStringLiteral("logo_banner.png")));
}

// The header's pictures are read with the document's other pictures: off
// the window's thread, with the document's progress and a way to stop
// (decoding held back until the progress shows); stopped, a notice says
// that the file was not made, and that an older file of its name stays
// only where one stands (a folder of the name is none; typed without its
// suffix, the name the suffix makes is the folder's).
void TestDocCreator::headerPicturesWithTheDocuments_data()
{
    // The columns: whether the progress is cancelled, what stands at the file's name, the name
    // typed in the dialog, and the second sentence of the expected notice.
    QTest::addColumn<bool>("stop");
    QTest::addColumn<int>("standing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notMade");
    const QString created = QStringLiteral("Die Datei „kopf.pdf“ wurde nicht angelegt.");
    QTest::newRow("stopped while the header pictures are read: no document")
        << true << int(test_doccreator::Standing::Nothing) << "kopf.pdf" << created;
    QTest::newRow("stopped over an older file of its name: the older file stays")
        << true << int(test_doccreator::Standing::OlderFile) << "kopf.pdf"
        << "Die Datei „kopf.pdf“ wurde nicht geschrieben, die ältere Datei dieses Namens bleibt, wie sie war.";
    QTest::newRow("stopped over a folder of its name: no older file")
        << true << int(test_doccreator::Standing::Folder) << "kopf" << created;
    QTest::newRow("waited for: both in the header")
        << false << int(test_doccreator::Standing::Nothing) << "kopf.pdf" << QString();
}

void TestDocCreator::headerPicturesWithTheDocuments()
{
    QFETCH(bool, stop);
    QFETCH(int, standing);
    QFETCH(QString, typed);
    QFETCH(QString, notMade);
    // HeldDecoding supplies two pictures whose decoding waits until released; they are stored as
    // the two side logos, base64 encoded.
    testsupport::HeldDecoding held;
    setHeaderSettings(0, 7);
    for (int n : {0, 1})
        QVERIFY(GemoProps::instance()->set(QByteArray("HEADER_LOGO_" + QByteArray::number(n)).constData(),
                                           held.picture(n).toBase64().constData()));
    const QString file = target(QStringLiteral("kopf.pdf"));
    const QByteArray older("%PDF älter\n");
    if (standing == int(test_doccreator::Standing::OlderFile)) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(older), qint64(older.size()));
    } else if (standing == int(test_doccreator::Standing::Folder)) {
        // A folder named "kopf.pdf" takes the file's place, so the export must treat it as no
        // older file.
        QVERIFY(QDir().mkpath(file));
    }
    RecordingPrompt prompt;
    // Cancelling at the first progress step stops while the pictures are held; otherwise every
    // progress step releases them, so the export can finish.
    if (stop)
        prompt.cancelProgressAtStep(1);
    else
        prompt.onProgressStep([&held] { held.release(); });
    test_doccreator::SampleCreator creator;
    creator.withHeader = true;
    // In the folder row "kopf" is typed and the pdf suffix makes it the folder's name, which is
    // why a replace answer is queued there too.
    answerSave(target(typed));
    if (standing != int(test_doccreator::Standing::Nothing))
        m_answerer->answer(QMessageBox::Yes); // replace what stands there
    creator.pdf();
    // The header pictures' progress first (the document's own inline
    // pictures may show it again).
    QVERIFY(!prompt.progressSeen().isEmpty());
    // Every progress text seen must be the picture-reading one, under the document title.
    for (const QString& progress : prompt.progressSeen())
        QCOMPARE(progress, QStringLiteral("Dokument erstellen|Die Bilder des Dokuments werden gelesen."));
    QVERIFY(prompt.progressInOrder());
    // A stopped export shows one notice: the stop sentence and the row's second sentence joined by
    // a space; a finished export shows none.
    QCOMPARE(prompt.seen(), stop ? QStringList(QStringLiteral("Dokument erstellen|Das Erstellen des Dokuments wurde "
                                                              "abgebrochen. ")
                                               + notMade)
                                 : QStringList());
    switch (test_doccreator::Standing(standing)) {
    case test_doccreator::Standing::Nothing:
        // With nothing standing before, the file exists exactly when the export was not stopped.
        QCOMPARE(QFileInfo::exists(file), !stop);
        break;
    case test_doccreator::Standing::OlderFile:
        QCOMPARE(test_doccreator::contentOf(file), older);
        break;
    case test_doccreator::Standing::Folder:
        QVERIFY(QFileInfo(file).isDir());
        break;
    }
    const QString header = creator.headerDocument().toHtml();
    // Stopped, the header holds none of the two pictures; finished, it holds both.
    QCOMPARE(header.count(QStringLiteral("<img")), stop ? 0 : 2);
}

void TestDocCreator::pageBreakHtmlStartsAPage()
{
    // The constant only opens a paragraph; the text after it must close that paragraph, as the
    // test does.
    QCOMPARE(DocCreator::pageBreakHtml,
             QStringLiteral("\n<p style='page-break-before:always'>\n"));
    QTextDocument document;
    document.setHtml(QStringLiteral("<p>Seite eins</p>") + DocCreator::pageBreakHtml
                     + QStringLiteral("Seite zwei</p>"));
    const QTextBlock second = document.findBlock(document.toPlainText().indexOf("Seite zwei"));
    QCOMPARE(second.text(), QStringLiteral("Seite zwei"));
    // Only the paragraph after the break starts a new page; the first paragraph carries no such
    // policy.
    QVERIFY(second.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    QVERIFY(!(document.firstBlock().blockFormat().pageBreakPolicy()
              & QTextFormat::PageBreak_AlwaysBefore));
}

void TestDocCreator::pixmapBox()
{
    QString html;
    // A null pixmap appends nothing at all.
    appendHtmlPixmapBox(QPixmap(), html, 10);
    QVERIFY(html.isEmpty());
    // A 40×20 picture at width 10 gets height 20 × 10 / 40 = 5.
    appendHtmlPixmapBox(QPixmap::fromImage(test_doccreator::filled(40, 20, Qt::red)), html, 10);
    QVERIFY2(html.startsWith(QStringLiteral("<img align=\"left\"  height=\"5\" width=\"10\"\n"
                                            "src=\"data:image/png;base64,")),
             qPrintable(html.left(80)));
    // Here the embedded picture itself is scaled to 10×5, unlike the banner, which keeps its
    // pixels.
    QCOMPARE(test_doccreator::embeddedImages(html).value(0).size(), QSize(10, 5));
}

// A PDF of many pages holds each picture once, however often a page shows
// it: the header's logos on every page, a club's logo in the body on some.
void TestDocCreator::picturesEmbeddedOncePerDocument()
{
    setHeaderSettings(0, 7);
    QVERIFY(setHeaderLogo(0, test_doccreator::transparentLogo(300, 64, Qt::red)));
    QVERIFY(setHeaderLogo(1, test_doccreator::transparentLogo(64, 64, Qt::blue)));
    QString clubLogo;
    // A 32×32 club logo embedded at 16×16, then used several times in the body.
    appendHtmlImage(test_doccreator::transparentLogo(32, 32, Qt::green), clubLogo, 16, 16);

    constexpr int pages = 42;
    test_doccreator::SampleCreator creator;
    creator.withHeader = true;
    creator.content = QStringLiteral("<p>Seite 1 ") + clubLogo + QStringLiteral("</p>");
    // Each further page starts with a page break; pages 10, 20, 30 and 40 show the club logo
    // again, so the body holds it five times in all.
    for (int page = 2; page <= pages; ++page)
        creator.content += DocCreator::pageBreakHtml + QStringLiteral("Seite %1 ").arg(page)
            + (page % 10 == 0 ? clubLogo : QString()) + QStringLiteral("</p>");
    const QString file = target(QStringLiteral("kopf.pdf"));
    answerSave(file);
    creator.pdf();
    const QByteArray pdf = test_doccreator::contentOf(file);
    // 42 pages with the two header logos on each and the club logo on five must still embed only
    // three distinct pictures.
    QCOMPARE(test_doccreator::pdfPages(pdf), pages);
    QCOMPARE(test_doccreator::pdfPictures(pdf), 3);
}

void TestDocCreator::missingCompiledInPictureOpensNothing_data()
{
    using test_doccreator::PictureRoad;
    QTest::addColumn<PictureRoad>("road");
    // The entry below the working folder that the name leads to: the named
    // pipe (opening it would block the print) or a real picture.
    QTest::addColumn<bool>("pipe");
    // Each road runs once against the pipe and once against a real picture file, six rows in all.
    const QList<QPair<const char*, PictureRoad>> roads = {
        { "PDF", PictureRoad::Pdf },
        { "preview", PictureRoad::Preview },
        { "label", PictureRoad::Label },
    };
    for (const auto& road : roads) {
        QTest::newRow(qPrintable(QStringLiteral("%1, named pipe").arg(QLatin1String(road.first))))
            << road.second << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, picture file").arg(QLatin1String(road.first))))
            << road.second << false;
    }
}

// A picture named "qrc:" and a path that is compiled into nothing: the
// toolkit would read it below the working folder, where an entry of that
// name may stand. Neither a document nor a label opens it.
void TestDocCreator::missingCompiledInPictureOpensNothing()
{
    using test_doccreator::PictureRoad;
    QFETCH(PictureRoad, road);
    QFETCH(bool, pipe);
    // The bait records every opening of its entries; without a named pipe or inotify the test is
    // skipped.
    LocalFileBait bait;
    if (!bait.valid())
        QSKIP("needs a named pipe and inotify");
    {
        // The readable entry is given a real 40×40 green PNG, so that if it were opened the
        // picture would show in the output.
        QFile picture(bait.readableFile());
        QVERIFY(picture.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(test_doccreator::filled(40, 40, Qt::green).save(&picture, "PNG"));
    }
    const testsupport::RootAsQrcFolder workingFolder;
    QVERIFY(workingFolder.valid());
    const QString name = QStringLiteral("qrc:") + (pipe ? bait.pipe() : bait.readableFile());
    // The name with its qrc: prefix must resolve as a path relative to the working folder, or the
    // test would prove nothing.
    QVERIFY2(QFileInfo::exists(name), qPrintable(name));
    // The picture is used twice, once at its own size and once at 20×20, so both ways of loading
    // it are covered.
    const QString html = QStringLiteral("<p>Logo <img src=\"%1\"> <img src=\"%1\" width=\"20\" "
                                        "height=\"20\"> Ende</p>")
                             .arg(name);
    // Writing the picture above opened the file, so the recorded openings are cleared before the
    // document is made.
    bait.reset();

    test_doccreator::SampleCreator creator;
    creator.content = html;
    switch (road) {
    case PictureRoad::Pdf: {
        const QString file = target(QStringLiteral("logo.pdf"));
        answerSave(file);
        creator.pdf();
        const QByteArray pdf = test_doccreator::contentOf(file);
        QVERIFY(pdf.startsWith("%PDF"));
        // At most a blank stands in its place.
        QVERIFY(!pdf.contains("/Width 40"));
        break;
    }
    case PictureRoad::Preview: {
        int pages = -1;
        m_answerer->handleNext([&pages](QWidget* w) {
            auto* preview = qobject_cast<PrintPreview*>(w);
            QVERIFY(preview);
            pages = preview->previewWidget()->pageCount();
            preview->reject();
        });
        creator.preview();
        // The preview still lays out the one page without the picture.
        QCOMPARE(pages, 1);
        break;
    }
    case PictureRoad::Label: {
        QLabel label;
        // show, adjustSize and repaint make the label lay out and paint its text, where pictures
        // would be loaded; afterwards the text no longer contains the name but keeps the
        // surrounding words.
        SafeRichTextFilter::setLabelText(&label, html);
        label.show();
        label.adjustSize();
        label.repaint();
        QVERIFY(!label.text().contains(name));
        QVERIFY(label.text().contains(QStringLiteral("Logo")));
        break;
    }
    }
    // The final check for every road: no entry of the bait was opened while the document or label
    // was made.
    QVERIFY2(bait.opened().isEmpty(), qPrintable(bait.opened()));
}

// runTest sets up the application and runs the TestDocCreator slots with the given arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestDocCreator>(argc, argv); }
#include "test_doccreator.moc"
