// The competition documents the way a tournament director makes them: a
// running competition open in its editor, the editor's print button, and in
// the print dialog each document in turn to a PDF file and to an Excel
// workbook. The files are then read by programs that know nothing of this
// one (pdfinfo, pdftotext, unzip).

#include "competitiondocfixture.h"
#include "dialoganswerer.h"
#include "testmain.h"

#include "widgets/gemobasetext.h"
#include "competition/teskcompetition.h"
#include "documents/ui/doccreator.h"
#include "documents/ui/teskprintdialog.h"
#include "matchday/ui/teskcompetitionedit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using testsupport::DialogAnswerer;

namespace test_competitiondocuments {

// Markup characters in the name must reach every document as text.
const QString competitionName = QStringLiteral("Bezirkspokal Süd <Ost>");
const QString venueName = QStringLiteral("Sporthalle Nord");

// Short names, so that no document breaks one over two lines.
const QStringList teamNames { QStringLiteral("RV Aldingen"),  QStringLiteral("RSV Bechhofen"),
                              QStringLiteral("RC Cronheim"),  QStringLiteral("RV Dürkheim"),
                              QStringLiteral("RSG Ebersbach"), QStringLiteral("RV Frohnhausen") };

// What happened inside the modal print dialog while its handler drove it.
struct DialogRun
{
    bool seen = false;
    QStringList documents;
    bool pdfOffered = false;
    bool excelOffered = false;
    QString problem;
};

QString unzipped(const QString& file, const QString& entry)
{
    return docfixture::run(QStringLiteral("unzip"), { QStringLiteral("-p"), file, entry });
}

// The texts of the cells of every sheet of a workbook, in sheet order,
// shared strings resolved; the sheets are those the archive lists.
QStringList workbookTexts(const QString& xlsx, const QString& listing, QString* problem)
{
    QStringList shared;
    QDomDocument strings;
    if (strings.setContent(unzipped(xlsx, QStringLiteral("xl/sharedStrings.xml")))) {
        const QDomNodeList items = strings.elementsByTagName(QStringLiteral("si"));
        for (int i = 0; i < items.size(); ++i)
            shared << items.at(i).toElement().text();
    }
    QStringList texts;
    const QRegularExpression sheetEntry(QStringLiteral("xl/worksheets/sheet(\\d+)\\.xml"));
    const int sheets = int(listing.count(sheetEntry));
    for (int n = 1; n <= sheets; ++n) {
        const QString entry = QStringLiteral("xl/worksheets/sheet%1.xml").arg(n);
        QDomDocument sheet;
        QString error;
        if (!sheet.setContent(unzipped(xlsx, entry), &error)) {
            *problem = entry + QStringLiteral(" is no XML: ") + error;
            return {};
        }
        const QDomNodeList cells = sheet.elementsByTagName(QStringLiteral("c"));
        for (int i = 0; i < cells.size(); ++i) {
            const QDomElement cell = cells.at(i).toElement();
            const QString value = cell.firstChildElement(QStringLiteral("v")).text();
            const QString type = cell.attribute(QStringLiteral("t"));
            if (type == QLatin1String("s"))
                texts << shared.value(value.toInt());
            else if (type == QLatin1String("inlineStr"))
                texts << cell.firstChildElement(QStringLiteral("is")).text();
            else
                texts << value;
        }
    }
    return texts;
}

QPushButton* buttonWithText(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text && button->window() == window)
            return button;
    }
    return nullptr;
}

} // namespace test_competitiondocuments

class TestCompetitionDocuments : public QObject
{
    Q_OBJECT

    docfixture::CompetitionDb m_data;
    std::unique_ptr<DialogAnswerer> m_answerer;
    std::unique_ptr<QTemporaryDir> m_dir;
    QPointer<TeskCompetitionEdit> m_editor;
    QStringList m_opened;

    // Six teams of two players in two groups of one day at a venue, most
    // results in, a responsible person and an entry fee; stored running.
    int storeRunningCompetition();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachDocumentThroughThePrintDialog_data();
    void eachDocumentThroughThePrintDialog();
};

int TestCompetitionDocuments::storeRunningCompetition()
{
    const QDate born(2002, 4, 17);
    TeskCompetition c(m_data.db.get(), test_competitiondocuments::competitionName);
    c.type = 2;
    c.state = TeskCompetitionEdit::Current;
    c.discipline = 1;
    c.setEntryFee(12.5, QStringLiteral("EUR"));
    for (int i = 0; i < test_competitiondocuments::teamNames.size(); ++i) {
        const QString number = QString::number(i + 1);
        const int team = m_data.addTeam(
            test_competitiondocuments::teamNames.at(i), 1,
            { { QStringLiteral("Anna") + number, QStringLiteral("Berg"), QString(), born },
              { QStringLiteral("Bert") + number, QStringLiteral("Dorn"), QString(), born } });
        if (team <= 0)
            return 0;
        c.setTeamId(i + 1, team);
    }

    Athlete person;
    person.setFirstName(QStringLiteral("Petra"));
    person.setLastName(QStringLiteral("Peters"));
    person.phone = QStringLiteral("0711 123456");
    person.email = QStringLiteral("petra@example.org");
    person.attributes = Athlete::RoleAthlete;
    person.birthDate = QDate(1970, 5, 1);
    person.nation = QStringLiteral("GER");
    c.responsible = m_data.db->insertAthlete(person);
    if (c.responsible <= 0)
        return 0;

    // Group A complete, group B with its last match still to play.
    c.addMatch(1, 1, docfixture::match(1, 1, 2, QStringLiteral("3:1")));
    c.addMatch(1, 2, docfixture::match(2, 4, 5, QStringLiteral("2:2")));
    c.addMatch(1, 1, docfixture::match(3, 1, 3, QStringLiteral("0:4")));
    c.addMatch(1, 2, docfixture::match(4, 4, 6, QStringLiteral("5:3")));
    c.addMatch(1, 1, docfixture::match(5, 2, 3, QStringLiteral("1:1")));
    c.addMatch(1, 2, docfixture::match(6, 5, 6));
    c.m_matchDays[0].setName(QStringLiteral("Vorrunde"));
    TeskMatchGroup& first = c.m_matchDays[0].m_groups[0];
    first.dateTime = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
    first.location = m_data.addVenue(test_competitiondocuments::venueName,
                                     QStringLiteral("Hallenweg 3"), QStringLiteral("12345"),
                                     QStringLiteral("Berlin"));
    if (!c.save())
        return 0;
    return c.ID;
}

void TestCompetitionDocuments::initTestCase()
{
    QVERIFY(m_data.open(QStringLiteral("competitiondocuments")));
    m_dir = std::make_unique<QTemporaryDir>(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(m_dir->isValid());
    m_answerer = std::make_unique<DialogAnswerer>();
    // The print dialog stays with its handler while a document is written
    // twice; on a loaded machine that may take a while.
    m_answerer->setHandlerGrace(120000);
    DocCreator::setFileOpener([this](const QString& file) { m_opened << file; });

    const int id = storeRunningCompetition();
    QVERIFY(id > 0);
    TeskCompetition stored;
    QVERIFY(TeskCompetition::load(m_data.db.get(), stored, id));
    QCOMPARE(stored.state, int(TeskCompetitionEdit::Current));
    m_editor = TeskCompetitionEdit::openEditor(m_data.db.get(), stored);
    QVERIFY(m_editor);
    QVERIFY(!m_editor->isModified());
}

void TestCompetitionDocuments::cleanupTestCase()
{
    QCOMPARE(m_answerer->pending(), 0);
    delete m_editor.data();
    m_answerer.reset();
    DocCreator::setFileOpener({});
}

void TestCompetitionDocuments::eachDocumentThroughThePrintDialog_data()
{
    QTest::addColumn<int>("document");
    QTest::addColumn<QString>("fileStem");
    // Choices in the document's own options, each made in the list that
    // offers it; the rest stays as the dialog opens.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("pdfTexts");
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QStringList>("sheetTexts");
    // A typed result as the workbook shows it, empty where none is shown.
    QTest::addColumn<QString>("sheetResult");
    // The teams the document shows; the others must not appear in it.
    QTest::addColumn<QStringList>("teams");

    const QStringList groupB = test_competitiondocuments::teamNames.mid(3);
    QTest::newRow("overview")
        << 0 << QStringLiteral("uebersicht") << QStringList()
        << QStringList { QStringLiteral("Übersicht"), test_competitiondocuments::competitionName,
                         test_competitiondocuments::venueName, QStringLiteral("Anna1 Berg"),
                         QStringLiteral("Bert6 Dorn") }
        << true << QStringList { QStringLiteral("Anna1 Berg"), QStringLiteral("Bert6 Dorn") }
        << QString() << test_competitiondocuments::teamNames;
    // One sheet per group: the second group, chosen in the dialog.
    QTest::newRow("eligibility sheet")
        << 1 << QStringLiteral("lizenzen") << QStringList { QStringLiteral("Vorrunde, Gruppe 2") }
        << QStringList { QStringLiteral("Lizenzkontrolle"),
                         test_competitiondocuments::competitionName, QStringLiteral("Anna4 Berg"),
                         QStringLiteral("Bert6 Dorn") }
        << true << QStringList { QStringLiteral("Anna4 Berg"), QStringLiteral("Bert6 Dorn") }
        << QString() << groupB;
    QTest::newRow("match plan") << 2 << QStringLiteral("spielplan")
                                << QStringList { QStringLiteral("swiss-iuc"),
                                                 QStringLiteral("alle") }
                                << QStringList { QStringLiteral("Spielplan"),
                                                 test_competitiondocuments::competitionName,
                                                 test_competitiondocuments::venueName,
                                                 QStringLiteral("14.03.2026"),
                                                 QStringLiteral("0:4"),
                                                 QStringLiteral("Vorrunde") }
                                << true
                                << QStringList { QStringLiteral("14.03.2026 10:30"),
                                                 QStringLiteral("Vorrunde") }
                                << QStringLiteral("0 : 4") << test_competitiondocuments::teamNames;
    // The plan's other layout: one match-report sheet per group.
    QTest::newRow("match-report sheets")
        << 2 << QStringLiteral("spielberichte")
        << QStringList { QStringLiteral("BDR"), QStringLiteral("alle") }
        << QStringList { QStringLiteral("Spielberichtsbogen Radball"),
                         test_competitiondocuments::competitionName,
                         test_competitiondocuments::venueName,
                         QStringLiteral("Spielfolge"),
                         QStringLiteral("5:3"),
                         QStringLiteral("Kommissäre:") }
        << true
        << QStringList { QStringLiteral("Spielfolge"), QStringLiteral("Kommissäre:"),
                         QStringLiteral("Datum: offen"), QStringLiteral("Anna4 Berg") }
        << QStringLiteral("5 : 3") << test_competitiondocuments::teamNames;
    // The receipts of all clubs; the fees offer no workbook.
    QTest::newRow("entry fees") << 3 << QStringLiteral("nenngeld")
                                << QStringList { QStringLiteral("alle Vereine") }
                                << QStringList { QStringLiteral("Nenngeldquittung"),
                                                 test_competitiondocuments::competitionName,
                                                 QStringLiteral("12.50 EUR") }
                                << false << QStringList() << QString()
                                << test_competitiondocuments::teamNames;
}

void TestCompetitionDocuments::eachDocumentThroughThePrintDialog()
{
    QFETCH(int, document);
    QFETCH(QString, fileStem);
    QFETCH(QStringList, options);
    QFETCH(QStringList, pdfTexts);
    QFETCH(bool, excel);
    QFETCH(QStringList, sheetTexts);
    QFETCH(QString, sheetResult);
    QFETCH(QStringList, teams);
    QVERIFY(m_editor);
    const QString pdf = m_dir->filePath(fileStem + QStringLiteral(".pdf"));
    const QString xlsx = m_dir->filePath(fileStem + QStringLiteral(".xlsx"));
    m_opened.clear();

    // The print dialog is modal: its handler does the user's part in it.
    test_competitiondocuments::DialogRun run;
    m_answerer->handleNext([&](QWidget* widget) {
        auto* dialog = qobject_cast<TeskPrintDialog*>(widget);
        if (!dialog) {
            run.problem = QStringLiteral("not the print dialog: ") + testsupport::describeDialog(widget);
            if (auto* other = qobject_cast<QDialog*>(widget))
                other->reject();
            return;
        }
        run.seen = true;
        for (QAbstractButton* choice : dialog->choiceButtons()->buttons())
            run.documents << choice->text();
        QAbstractButton* choice = dialog->choiceButtons()->button(document);
        if (!choice) {
            run.problem = QStringLiteral("no document %1").arg(document);
            dialog->reject();
            return;
        }
        choice->click();
        QWidget* panel = dialog->creators().at(document)->optionsWidget(nullptr);
        for (const QString& option : options) {
            bool chosen = false;
            for (QComboBox* box : panel ? panel->findChildren<QComboBox*>() : QList<QComboBox*>()) {
                const int index = box->findText(option);
                if (index >= 0 && box->isEnabled()) {
                    box->setCurrentIndex(index);
                    chosen = true;
                }
            }
            if (!chosen) {
                run.problem = QStringLiteral("no usable option ") + option;
                dialog->reject();
                return;
            }
        }
        run.pdfOffered = dialog->pdfButton()->isEnabled();
        run.excelOffered = dialog->excelButton()->isEnabled();
        // Each output asks for its file in a save dialog; the first name
        // filter of the workbook dialog is the .xlsx one.
        auto saveAs = [&run](const QString& file) {
            return [&run, file](QWidget* w) {
                auto* files = qobject_cast<QFileDialog*>(w);
                if (!files) {
                    run.problem = QStringLiteral("no save dialog: ") + testsupport::describeDialog(w);
                    if (auto* other = qobject_cast<QDialog*>(w))
                        other->reject();
                    return;
                }
                files->selectNameFilter(files->nameFilters().value(0));
                DialogAnswerer::chooseFile(files, file);
            };
        };
        if (run.pdfOffered) {
            m_answerer->handleNext(saveAs(pdf));
            dialog->pdfButton()->click();
        }
        if (run.excelOffered) {
            m_answerer->handleNext(saveAs(xlsx));
            dialog->excelButton()->click();
        }
        QPushButton* close = test_competitiondocuments::buttonWithText(
            dialog, GemoBaseText::text(GemoBaseText::Close));
        if (close)
            close->click();
        else
            dialog->reject();
    });

    QPushButton* printButton = test_competitiondocuments::buttonWithText(
        m_editor, GemoBaseText::text(GemoBaseText::Print));
    QVERIFY(printButton);
    printButton->click();
    QTRY_COMPARE(m_answerer->pending(), 0);
    QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
    QVERIFY(run.seen);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(run.documents, (QStringList { QStringLiteral("Übersicht"), QStringLiteral("Lizenzkontrolle"),
                                           QStringLiteral("Spielplan"), QStringLiteral("Nenngeld") }));
    QVERIFY(run.pdfOffered);
    QCOMPARE(run.excelOffered, excel);

    // Written completely before it is handed to the desktop, once each.
    QStringList written { pdf };
    if (excel)
        written << xlsx;
    QCOMPARE(m_opened, written);

    const QString info = docfixture::run(QStringLiteral("pdfinfo"), { pdf });
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]"))), qPrintable(info));
    const QString text = docfixture::pdfText(pdf);
    for (const QString& expected : pdfTexts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n--- not in ---\n") + text));
    for (const QString& team : test_competitiondocuments::teamNames)
        QVERIFY2(text.contains(team) == teams.contains(team), qPrintable(team + QStringLiteral("\n--- in ---\n") + text));
    if (!excel) {
        QVERIFY(!QFile::exists(xlsx));
        return;
    }

    const QString listing = docfixture::run(QStringLiteral("unzip"), { QStringLiteral("-l"), xlsx });
    QVERIFY2(listing.contains(QStringLiteral("xl/worksheets/sheet1.xml")), qPrintable(listing));
    QString problem;
    const QString cells
        = test_competitiondocuments::workbookTexts(xlsx, listing, &problem).join(QLatin1Char('|'));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    for (const QString& expected : sheetTexts)
        QVERIFY2(cells.contains(expected), qPrintable(expected + QStringLiteral("\n--- not in ---\n") + cells));
    for (const QString& team : test_competitiondocuments::teamNames)
        QVERIFY2(cells.contains(team) == teams.contains(team), qPrintable(team + QStringLiteral("\n--- in ---\n") + cells));
    if (sheetResult.isEmpty())
        return;
    // On paper the order of play stands in two tables side by side; the
    // workbook gets it as one list, with every match and result.
    QVERIFY2(cells.contains(sheetResult), qPrintable(sheetResult + QStringLiteral("\n--- not in ---\n") + cells));
}

int main(int argc, char** argv) { return testsupport::runTest<TestCompetitionDocuments>(argc, argv); }

#include "test_competitiondocuments.moc"
