// The frame of the competition documents: the creator's own copy of the
// competition, the proposed file name, the page header with the
// competition's name, the footer line and the match-group choice items.
#include "testmain.h"

#include "competitiondocfixture.h"

#include "documents/ui/teskcompetitioncreator.h"
#include "documents/ui/teskdoccreator.h"

#include <QPrinter>
#include <QTemporaryDir>

namespace {

class FrameCreator : public TeskDocCreator
{
public:
    using TeskDocCreator::TeskDocCreator;

    QString title() const override { return QStringLiteral("Spielplan"); }
    void createDocument() override
    {
        m_document.setHtml(QStringLiteral("<p>Inhalt</p>"));
        createCompetitionHeader();
        createFooter();
    }
    QString footer() const { return m_footer; }
    QTextDocument& headerDocument() { return m_header; }
};

} // namespace

class TestTeskDocCreator : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void copyIsTakenOnce();
    void fileName_data();
    void fileName();
    void unknownCompetition();
    void header();
    void footer_data();
    void footer();
    void printedFooterIsPlainText();
    void groupItems();

private:
    int storedCompetition(const QString& name);
    int addResponsible(const QString& street, const QString& postcode, const QString& city,
                       const QString& phone, const QString& email);

    docfixture::CompetitionDb m_data;
};

void TestTeskDocCreator::init()
{
    QVERIFY(m_data.open(QString::fromLatin1(QTest::currentTestFunction())));
}

int TestTeskDocCreator::storedCompetition(const QString& name)
{
    TeskCompetition competition(m_data.db.get(), name);
    competition.type = 2;
    competition.state = 3;
    competition.discipline = 1;
    competition.addMatch(1, 1, docfixture::match(1, 1, 2));
    if (!competition.save())
        return 0;
    return competition.ID;
}

int TestTeskDocCreator::addResponsible(const QString& street, const QString& postcode,
                                       const QString& city, const QString& phone,
                                       const QString& email)
{
    Athlete person;
    person.setFirstName(QStringLiteral("Petra"));
    person.setLastName(QStringLiteral("Peters"));
    person.street = street;
    person.postcode = postcode;
    person.city = city;
    person.phone = phone;
    person.email = email;
    person.attributes = Athlete::RoleAthlete;
    person.birthDate = QDate(1970, 5, 1);
    person.nation = QStringLiteral("GER");
    return m_data.db->insertAthlete(person);
}

// A creator keeps the competition as it was when it was made.
void TestTeskDocCreator::copyIsTakenOnce()
{
    // The competition is saved first so that both creators below can load it from the database by
    // its ID; storedCompetition returns 0 when the save fails.
    const int id = storedCompetition(QStringLiteral("Herbst Cup"));
    QVERIFY(id > 0);
    // This creator loads the competition itself from the database, using the ID.
    FrameCreator byId(m_data.db.get(), id);
    QVERIFY(byId.competitionLoaded());
    QCOMPARE(byId.id(), id);
    QCOMPARE(byId.competition().name, QStringLiteral("Herbst Cup"));

    // The loaded object is handed to the second creator, then renamed and saved. Both creators
    // still report the old name, so each keeps the state it read at construction and does not
    // reload.
    TeskCompetition changed;
    QVERIFY(TeskCompetition::load(m_data.db.get(), changed, id));
    FrameCreator byCopy(m_data.db.get(), changed);
    changed.setName(QStringLiteral("Frühjahrs Cup"));
    QVERIFY(changed.save());
    QCOMPARE(byId.competition().name, QStringLiteral("Herbst Cup"));
    QCOMPARE(byCopy.competition().name, QStringLiteral("Herbst Cup"));
    QCOMPARE(byCopy.id(), id);
    // The file name is the title, an underscore and the name with its blank turned into an
    // underscore, so "Herbst Cup" gives "Spielplan_Herbst_Cup".
    QCOMPARE(byId.fileName(), QStringLiteral("Spielplan_Herbst_Cup"));
}

void TestTeskDocCreator::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // In the rows below, a run of blanks, slashes, underscores or other characters not kept in the
    // name becomes a single underscore. "Liga 2025 / 2026" therefore gives "_Liga_2025_2026", and
    // "<Pokal>: ../x" loses its brackets, colon and dots to give "_Pokal_x".
    QTest::newRow("blanks") << QStringLiteral("Herbst Cup") << QStringLiteral("Spielplan_Herbst_Cup");
    QTest::newRow("slash and blanks")
        << QStringLiteral("Liga 2025 / 2026") << QStringLiteral("Spielplan_Liga_2025_2026");
    QTest::newRow("double underscore")
        << QStringLiteral("Cup__West") << QStringLiteral("Spielplan_Cup_West");
    QTest::newRow("markup and folders")
        << QStringLiteral("<Pokal>: ../x") << QStringLiteral("Spielplan_Pokal_x");
}

void TestTeskDocCreator::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    TeskCompetition competition(m_data.db.get(), name);
    // The competition is never saved here; the creator is built from the in-memory object, so the
    // file name depends only on the name.
    competition.type = 1;
    FrameCreator creator(m_data.db.get(), competition);
    QCOMPARE(creator.fileName(), expected);
}

// An ID that is not stored leaves an empty copy: the match plan says so
// instead of its content, the file name is the title and "_".
void TestTeskDocCreator::unknownCompetition()
{
    // ID 4711 is treated as unknown, so competitionLoaded is false and the copy keeps a default
    // type of 0.
    TeskCompetitionCreator creator(m_data.db.get(), 4711);
    QVERIFY(!creator.competitionLoaded());
    QCOMPARE(creator.competition().type, 0);
    QCOMPARE(creator.fileName(), QStringLiteral("Spielplan_"));
    creator.createDocument();
    // This is compared exactly with the text the match plan creator writes for a missing
    // competition.
    QCOMPARE(creator.document()->toPlainText(), QStringLiteral("competion not found"));

    FrameCreator frame(m_data.db.get(), 4711);
    // The header is filled beforehand so the test can show that createCompetitionHeader leaves it
    // untouched when no competition was loaded.
    frame.headerDocument().setHtml(QStringLiteral("<p>Kopf vorher</p>"));
    frame.createDocument();
    QCOMPARE(frame.headerDocument().toPlainText(), QStringLiteral("Kopf vorher"));
    // With no competition loaded, the footer falls back to the program line.
    QCOMPARE(frame.footer(), QStringLiteral("erstellt mit Tesk 1.2.4.3"));
}

void TestTeskDocCreator::header()
{
    // The ampersand and angle brackets must appear literally in the header's plain text, which
    // shows the name is not read as markup.
    TeskCompetition competition(m_data.db.get(), QStringLiteral("Tom & Jerry <Cup>"));
    competition.type = 2;
    FrameCreator creator(m_data.db.get(), competition);
    creator.createDocument();
    const QString header = creator.headerDocument().toPlainText();
    QVERIFY2(header.contains(QStringLiteral("Spielplan")), qPrintable(header));
    QVERIFY2(header.contains(QStringLiteral("Tom & Jerry <Cup>")), qPrintable(header));
}

void TestTeskDocCreator::footer_data()
{
    QTest::addColumn<QString>("footerText");
    QTest::addColumn<bool>("responsible");
    QTest::addColumn<QStringList>("address");  // street, postcode, city, phone, mail
    QTest::addColumn<QString>("expected");

    const QStringList full{ QStringLiteral("Hallenweg 3"), QStringLiteral("12345"),
                            QStringLiteral("Berlin"), QStringLiteral("030 123"),
                            QStringLiteral("petra@example.org") };
    // A set footer text is used verbatim, including its newline and "<4>", even though a
    // responsible person with a full address exists.
    QTest::newRow("footer text wins over the responsible person")
        << QStringLiteral("Veranstalter: RV Nord\nTel. 0711 <4>") << true << full
        << QStringLiteral("Veranstalter: RV Nord\nTel. 0711 <4>");
    // The person's name and the filled address parts are joined with ", ", while postcode and city
    // are joined by a blank into one part.
    QTest::newRow("full contact")
        << QString() << true << full
        << QStringLiteral("Petra Peters, Hallenweg 3, 12345 Berlin, 030 123, petra@example.org");
    // Empty address parts are left out, so no doubled commas appear.
    QTest::newRow("phone and mail only")
        << QString() << true
        << QStringList{ QString(), QString(), QString(), QStringLiteral("0711 9"),
                        QStringLiteral("p@x.de") }
        << QStringLiteral("Petra Peters, 0711 9, p@x.de");
    // A city without a postcode stands alone as its own part.
    QTest::newRow("city without postcode")
        << QString() << true
        << QStringList{ QString(), QString(), QStringLiteral("Köln"), QString(), QString() }
        << QStringLiteral("Petra Peters, Köln");
    // With no footer text and a responsible ID that matches no address, the footer is the program
    // line.
    QTest::newRow("nobody responsible")
        << QString() << false << QStringList() << QStringLiteral("erstellt mit Tesk 1.2.4.3");
}

void TestTeskDocCreator::footer()
{
    QFETCH(QString, footerText);
    QFETCH(bool, responsible);
    QFETCH(QStringList, address);
    QFETCH(QString, expected);

    TeskCompetition competition(m_data.db.get(), QStringLiteral("Herbst Cup"));
    competition.type = 2;
    competition.footer = footerText;
    // addResponsible stores a person with a fixed first and last name; those names open every
    // expected contact footer above.
    if (responsible) {
        competition.responsible = addResponsible(address.value(0), address.value(1),
                                                 address.value(2), address.value(3),
                                                 address.value(4));
        QVERIFY(competition.responsible > 0);
    } else {
        // A recorded person who is not in the address tables.
        competition.responsible = 999;
    }
    FrameCreator creator(m_data.db.get(), competition);
    creator.createDocument();
    QCOMPARE(creator.footer(), expected);
}

// The printed footer shows the contact as text, without markup.
void TestTeskDocCreator::printedFooterIsPlainText()
{
    TeskCompetition competition(m_data.db.get(), QStringLiteral("Herbst Cup"));
    competition.type = 2;
    // Only phone and mail are given, so the expected line is the name, the phone and the mail.
    competition.responsible = addResponsible(QString(), QString(), QString(),
                                             QStringLiteral("030 55"), QStringLiteral("p.b@x.de"));
    FrameCreator creator(m_data.db.get(), competition);
    creator.createDocument();

    // The temporary directory lies under the test home and is removed, with the PDF, when it goes
    // out of scope at the end of the test.
    QTemporaryDir dir(testsupport::homePath() + QStringLiteral("/pdf-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("fuss.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        creator.print(&printer);
    }
    const QString text = docfixture::pdfText(file);
    QVERIFY2(text.contains(QStringLiteral("Petra Peters, 030 55, p.b@x.de")), qPrintable(text));
    // No "href" in the extracted text means no link markup from the contact reached the printed
    // footer.
    QVERIFY2(!text.contains(QStringLiteral("href")), qPrintable(text));
}

// Groups are numbered over all days; a day of one group is named alone.
void TestTeskDocCreator::groupItems()
{
    TeskCompetition competition(m_data.db.get(), QStringLiteral("Cup"));
    competition.type = 3;
    // The match number runs across all days, so every match added gets a distinct number.
    int number = 1;
    // The days hold 2, 1 and 3 groups, giving six group items with flat indexes 0 to 5 in day
    // order.
    const int groupsPerDay[] = { 2, 1, 3 };
    for (int day = 1; day <= 3; ++day)
        for (int group = 1; group <= groupsPerDay[day - 1]; ++group)
            QVERIFY(competition.addMatch(day, group, docfixture::match(number++, 1, 2)));
    // m_matchDays entries 0 to 2 hold days 1 to 3, as the groupAt checks below confirm.
    competition.m_matchDays[0].setName(QStringLiteral("Vorrunde"));
    competition.m_matchDays[1].setName(QStringLiteral("Zwischenrunde"));
    competition.m_matchDays[2].setName(QStringLiteral("Finale"));
    FrameCreator creator(m_data.db.get(), competition);

    QStringList texts;
    QList<int> indexes;
    for (const TeskDocCreator::GroupItem& item : creator.groupItems()) {
        texts << item.text;
        indexes << item.index;
    }
    // The second day has a single group, so its item is the day name alone, without ", Gruppe 1".
    QCOMPARE(texts, QStringList({ QStringLiteral("Vorrunde, Gruppe 1"),
                                  QStringLiteral("Vorrunde, Gruppe 2"),
                                  QStringLiteral("Zwischenrunde"), QStringLiteral("Finale, Gruppe 1"),
                                  QStringLiteral("Finale, Gruppe 2"),
                                  QStringLiteral("Finale, Gruppe 3") }));
    QCOMPARE(indexes, QList<int>({ 0, 1, 2, 3, 4, 5 }));
    QVERIFY(creator.hasGroupChoice());
    // groupAt maps a flat index back to a group in the creator's own copy. Index 2 is the only
    // group of day index 1, and index 3 is the first group of day index 2; the addresses are
    // compared, not the values.
    QCOMPARE(creator.groupAt(2), &creator.competition().m_matchDays.at(1).m_groups.at(0));
    QCOMPARE(creator.groupAt(3), &creator.competition().m_matchDays.at(2).m_groups.at(0));
    // Indexes past the last item (6) or below zero (-1) both give nullptr.
    QCOMPARE(creator.groupAt(6), nullptr);
    QCOMPARE(creator.groupAt(-1), nullptr);

    // A competition with one day holding one group offers no group choice.
    TeskCompetition single(m_data.db.get(), QStringLiteral("Einzel"));
    single.type = 2;
    QVERIFY(single.addMatch(1, 1, docfixture::match(1, 1, 2)));
    QVERIFY(!FrameCreator(m_data.db.get(), single).hasGroupChoice());
}

// main hands the test class to testsupport::runTest, which runs it with the given arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestTeskDocCreator>(argc, argv); }

#include "test_teskdoccreator.moc"
