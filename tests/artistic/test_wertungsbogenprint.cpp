// The painted scoring sheet as a PDF reader and a preview see it: how many
// pages a jury list gives in portrait and landscape, which juries each page
// shows, that printing or previewing again shows the same juries, the
// evaluation of three juries of one start, the rows an exercise without
// variant letter leaves empty, and the old rules' layout.
#include "testmain.h"

#include "rulebookfixture.h"

#include "artistic/wertungsbogen.h"
#include "documents/previewprinter.h"

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

// What an independent PDF reader finds on each page of the file.
QStringList pdfPages(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { file, QStringLiteral("-") });
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return { QStringLiteral("pdftotext failed") };
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    // The text ends with a form feed after the last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// The words of a page, so that "28" is not found inside "2028".
QStringList words(const QString& page)
{
    return page.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The start time of jury sheet k (counted from 1) shows as "10:0k".
QString startTimeText(int k)
{
    return QStringLiteral("10:%1").arg(k, 2, 10, QLatin1Char('0'));
}

qint32 startTime(int k)
{
    return qint32(QDateTime(QDate(2026, 3, 14), QTime(10, k)).toSecsSinceEpoch());
}

void setText(char* field, int size, const QString& text)
{
    qstrncpy(field, text.toUtf8().constData(), uint(size));
}

// A sheet of discipline 1, age class 6, with a few exercises, and its
// jury sheets, each told apart by its start time and announcer.
struct SheetFixture
{
    explicit SheetFixture(ReglementDB* rulebook, int juries)
    {
        data.discipline = 1;
        data.ageClass = 6;
        data.gender = 1;
        data.startNumber = 123;
        data.difficultyPoints = 4550;
        data.setName(QStringLiteral("Kür Blau"));
        data.setExercise(0, "1101a");
        data.setExercise(1, "1102a");
        data.setExercise(2, "1201a");
        for (int k = 1; k <= juries; ++k) {
            auto sheet = std::make_unique<JurySheet>();
            sheet->startId = 7;
            sheet->competitionId = 3;
            sheet->startNumber = 123;
            sheet->judgeNumber = k;
            sheet->startTime = startTime(k);
            setText(sheet->announcer, sizeof sheet->announcer, QStringLiteral("Ansager%1").arg(k));
            sheets.push_back(std::move(sheet));
        }
        board = std::make_unique<Wertungsbogen>(nullptr, &data, rulebook, nullptr);
        QList<JurySheet*> list;
        for (const auto& sheet : sheets)
            list << sheet.get();
        board->setJurySheets(list);
    }

    QList<JurySheet*> juryList() const { return board->jurySheets().items(); }

    WertungsbogenData data;
    std::vector<std::unique_ptr<JurySheet>> sheets;
    std::unique_ptr<Wertungsbogen> board;
};

// Prints the whole sheet to a PDF file; false when the printer did not start.
bool printToPdf(Wertungsbogen& board, const QString& file, QPageLayout::Orientation orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    int page = 0;
    board.print(&painter, page);
    return painter.end();
}

// The pages a preview shows of the sheet, as pictures.
QList<QImage> previewPages(Wertungsbogen& board, QPageLayout::Orientation orientation)
{
    PreviewPrinter printer;
    printer.setPageOrientation(orientation);
    QPainter painter(&printer);
    int page = 0;
    board.print(&painter, page);
    painter.end();
    QList<QImage> images;
    for (const QPicture* picture : printer.pages()) {
        QImage image(printer.width(), printer.height(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter onImage(&image);
        onImage.drawPicture(0, 0, *picture);
        onImage.end();
        images << image;
    }
    return images;
}

} // namespace

class TestWertungsbogenPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ReglementDB m_rulebook;     // rules of 2017
    ReglementDB m_oldRulebook;  // rules of 2005

    QString file(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed");
        {
            testsupport::RulebookFixture fixture(file(QStringLiteral("Reglement.ldb")));
            QVERIFY(fixture.standardTables());
            QVERIFY2(fixture.ok(), qPrintable(fixture.lastError()));
        }
        {
            testsupport::RulebookFixture fixture(file(QStringLiteral("Reglement2005.ldb")),
                                                 QStringLiteral("01.01.2005"));
            QVERIFY(fixture.standardTables());
            QVERIFY2(fixture.ok(), qPrintable(fixture.lastError()));
        }
        QVERIFY(m_rulebook.open(file(QStringLiteral("Reglement.ldb")), true));
        QVERIFY(m_oldRulebook.open(file(QStringLiteral("Reglement2005.ldb")), true));
        QVERIFY(m_rulebook.isFrom2008());
        QVERIFY(!m_oldRulebook.isFrom2008());
    }

    // Portrait pages carry one jury each, landscape pages four; every page
    // shows its own juries and no other, and a second print of the same
    // sheet gives the same pages with the jury list left as it was.
    void pagesShowTheirJuries_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<int>("juries");
        // Per page the juries (counted from 1) whose start time it shows.
        QTest::addColumn<QList<QList<int>>>("pages");

        QTest::newRow("portrait, 3 juries")
            << QPageLayout::Portrait << 3 << QList<QList<int>> { { 1 }, { 2 }, { 3 } };
        QTest::newRow("portrait, 6 juries")
            << QPageLayout::Portrait << 6
            << QList<QList<int>> { { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 } };
        QTest::newRow("landscape, 6 juries")
            << QPageLayout::Landscape << 6 << QList<QList<int>> { { 1, 2, 3, 4 }, { 5, 6 } };
        QTest::newRow("landscape, 3 juries")
            << QPageLayout::Landscape << 3 << QList<QList<int>> { { 1, 2, 3 } };
        QTest::newRow("portrait, no jury") << QPageLayout::Portrait << 0 << QList<QList<int>> { {} };
        QTest::newRow("landscape, no jury") << QPageLayout::Landscape << 0 << QList<QList<int>> { {} };
    }

    void pagesShowTheirJuries()
    {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(int, juries);
        QFETCH(QList<QList<int>>, pages);

        SheetFixture fixture(&m_rulebook, juries);
        const QList<JurySheet*> before = fixture.juryList();
        QVERIFY(printToPdf(*fixture.board, file(QStringLiteral("first.pdf")), orientation));
        QCOMPARE(fixture.juryList(), before);
        QVERIFY(printToPdf(*fixture.board, file(QStringLiteral("second.pdf")), orientation));
        QCOMPARE(fixture.juryList(), before);

        const QStringList first = pdfPages(file(QStringLiteral("first.pdf")));
        QCOMPARE(first.size(), pages.size());
        for (int p = 0; p < pages.size(); ++p) {
            const QStringList pageWords = words(first.at(p));
            QVERIFY2(pageWords.contains(QStringLiteral("1101a")), qPrintable(first.at(p)));
            for (int k = 1; k <= juries; ++k) {
                const bool shown = std::any_of(pageWords.cbegin(), pageWords.cend(), [&](const QString& w) {
                    return w == startTimeText(k);
                });
                QVERIFY2(shown == pages.at(p).contains(k),
                         qPrintable(QStringLiteral("page %1, jury %2: %3").arg(p + 1).arg(k).arg(first.at(p))));
            }
        }
        QCOMPARE(pdfPages(file(QStringLiteral("second.pdf"))), first);
    }

    // A preview paints the pages again on every zoom or page change: the
    // second painting shows exactly what the first did.
    void previewPaintedTwiceIsTheSame_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<int>("pages");
        QTest::newRow("portrait") << QPageLayout::Portrait << 3;
        QTest::newRow("landscape") << QPageLayout::Landscape << 1;
    }

    void previewPaintedTwiceIsTheSame()
    {
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(int, pages);

        SheetFixture fixture(&m_rulebook, 3);
        JurySheet& second = *fixture.sheets.at(1);
        second.rowMarks(1)[JurySheet::MarkPercent] = 90;
        second.rowMarks(1)[JurySheet::MarkX] = 2;
        second.executionDeduction = 140;

        const QList<QImage> first = previewPages(*fixture.board, orientation);
        QCOMPARE(first.size(), pages);
        const QList<QImage> again = previewPages(*fixture.board, orientation);
        QCOMPARE(again.size(), pages);
        for (int p = 0; p < pages; ++p)
            QVERIFY2(first.at(p) == again.at(p), qPrintable(QStringLiteral("page %1 differs").arg(p + 1)));

        // A page without the marks of the second jury looks different, so
        // the comparison above does see the jury columns.
        second.rowMarks(1)[JurySheet::MarkPercent] = 0;
        second.rowMarks(1)[JurySheet::MarkX] = 0;
        second.executionDeduction = 0;
        const QList<QImage> withoutMarks = previewPages(*fixture.board, orientation);
        const int pageOfSecond = orientation == QPageLayout::Portrait ? 1 : 0;
        QVERIFY(withoutMarks.at(pageOfSecond) != first.at(pageOfSecond));
    }

    // Three juries of one start (judge numbers 1, 2, 3): the first page adds
    // up their results; the later pages, led by jury 2 and 3, do not.
    void threeJuriesOfOneStart()
    {
        SheetFixture fixture(&m_rulebook, 3);
        const int tactical[] = { 120, 100, 105 };
        const int difficultyDeduction[] = { 30, 40, 50 };
        const int executionDeduction[] = { 250, 200, 200 };
        for (int j = 0; j < 3; ++j) {
            JurySheet& sheet = *fixture.sheets.at(size_t(j));
            sheet.tactical[0].points = tactical[j];
            sheet.tactical[0].row = 1;
            sheet.difficultyDeduction = difficultyDeduction[j];
            sheet.executionDeduction = executionDeduction[j];
        }
        QVERIFY(printToPdf(*fixture.board, file(QStringLiteral("three.pdf")), QPageLayout::Portrait));
        const QStringList pages = pdfPages(file(QStringLiteral("three.pdf")));
        QCOMPARE(pages.size(), 3);

        // 4550 + 120 - 30 - 250, 4550 + 100 - 240, 4550 + 105 - 250; the sum
        // 13205 and its mean (13205 + 1) / 3.
        const QStringList firstWords = words(pages.at(0));
        for (const QString& figure : { QStringLiteral("43,90"), QStringLiteral("44,10"),
                                       QStringLiteral("44,05"), QStringLiteral("132,05"),
                                       QStringLiteral("44,02"), QStringLiteral("45,50") })
            QVERIFY2(firstWords.contains(figure), qPrintable(figure + QStringLiteral(": ") + pages.at(0)));
        for (int p = 1; p < 3; ++p) {
            const QStringList pageWords = words(pages.at(p));
            QVERIFY2(!pageWords.contains(QStringLiteral("132,05")), qPrintable(pages.at(p)));
            QVERIFY2(!pageWords.contains(QStringLiteral("44,02")), qPrintable(pages.at(p)));
        }
        // The second page is led by jury 2: its result stands where jury 1's did.
        QVERIFY2(words(pages.at(1)).contains(QStringLiteral("44,10")), qPrintable(pages.at(1)));
    }

    // An exercise line whose code has no variant letter shows no marks,
    // however the jury marked it; line 30 shows its marks even when empty.
    void marksOnlyOnRealExercises()
    {
        SheetFixture fixture(&m_rulebook, 1);
        fixture.data.setExercise(3, "1101");
        JurySheet& sheet = *fixture.sheets.at(0);
        sheet.rowMarks(1)[JurySheet::MarkPercent] = 91;  // 1101a
        sheet.rowMarks(4)[JurySheet::MarkPercent] = 77;  // 1101
        sheet.rowMarks(30)[JurySheet::MarkPercent] = 66; // empty line 30
        QVERIFY(printToPdf(*fixture.board, file(QStringLiteral("marks.pdf")), QPageLayout::Portrait));
        const QStringList pages = pdfPages(file(QStringLiteral("marks.pdf")));
        QCOMPARE(pages.size(), 1);
        const QStringList pageWords = words(pages.at(0));
        QVERIFY2(pageWords.contains(QStringLiteral("91")), qPrintable(pages.at(0)));
        QVERIFY2(pageWords.contains(QStringLiteral("66")), qPrintable(pages.at(0)));
        QVERIFY2(!pageWords.contains(QStringLiteral("77")), qPrintable(pages.at(0)));
        // The exercise texts of the rulebook stand in the table.
        QVERIFY2(pages.at(0).contains(QStringLiteral("Standdrehung")), qPrintable(pages.at(0)));
    }

    // The rules decide the table and the evaluation: before 2008 28 lines,
    // no tactical column, the base score of 200 points; without a rulebook
    // the footer says so.
    void rulesDecideTheLayout_data()
    {
        QTest::addColumn<int>("rulebook"); // 0 none, 2005 or 2017
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("rules of 2017")
            << 2017 << 30 << QStringList { QStringLiteral("Takt-"), QStringLiteral("01.01.2017") }
            << QStringList { QStringLiteral("Grundpunktzahl:"), QStringLiteral("KEIN") };
        QTest::newRow("rules of 2005")
            << 2005 << 28
            << QStringList { QStringLiteral("Grundpunktzahl:"), QStringLiteral("200,00"),
                             QStringLiteral("01.01.2005") }
            << QStringList { QStringLiteral("Takt-"), QStringLiteral("KEIN") };
        QTest::newRow("no rulebook")
            << 0 << 28 << QStringList { QStringLiteral("KEIN"), QStringLiteral("Reglement") }
            << QStringList { QStringLiteral("Takt-") };
    }

    void rulesDecideTheLayout()
    {
        QFETCH(int, rulebook);
        QFETCH(int, lastLine);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);

        ReglementDB* db = rulebook == 2017 ? &m_rulebook : rulebook == 2005 ? &m_oldRulebook : nullptr;
        SheetFixture fixture(db, 1);
        QVERIFY(printToPdf(*fixture.board, file(QStringLiteral("rules.pdf")), QPageLayout::Portrait));
        const QStringList pages = pdfPages(file(QStringLiteral("rules.pdf")));
        QCOMPARE(pages.size(), 1);
        const QStringList pageWords = words(pages.at(0));
        for (const QString& word : shown)
            QVERIFY2(pageWords.contains(word), qPrintable(word + QStringLiteral(": ") + pages.at(0)));
        for (const QString& word : absent)
            QVERIFY2(!pageWords.contains(word), qPrintable(word + QStringLiteral(": ") + pages.at(0)));
        QVERIFY2(pageWords.contains(QString::number(lastLine)), qPrintable(pages.at(0)));
        QVERIFY2(!pageWords.contains(QString::number(lastLine + 1)), qPrintable(pages.at(0)));
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestWertungsbogenPrint>(argc, argv);
}

#include "test_wertungsbogenprint.moc"
