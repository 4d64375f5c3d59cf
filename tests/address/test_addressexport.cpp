/*
 * Tests the address export of CsvAddressExport against a fresh database filled by Address. It
 * checks the CSV text byte for byte, and it reads XLSX and XLS workbooks back cell by cell through
 * unzip with QDom and through freexl. It also covers refusals, targets that cannot be written,
 * writes that fail on a full disk or a file-size limit, the format chosen by the name's suffix,
 * and overlong cells being cut. Every test opens its own fresh database and most start by removing
 * their target. Export runs go through runExport or a CsvAddressExport with a file chooser, and a
 * RecordingPrompt answers the privacy question and records every report's text and level;
 * nameSuffixDecides instead drives a real QFileDialog through DialogAnswerer.
 */
#include "testmain.h"

#include "matchdaydb.h"
#include "address/ui/csvaddressexport.h"
#include "db/athlete.h"
#include "db/club.h"
#include "dialoganswerer.h"
#include "filesizelimit.h"
#include "programlanguage.h"
#include "recordingprompt.h"
#include "smalldisk.h"

#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QFileDialog>
#include <QProcess>
#include <freexl.h>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace {

using Rows = QList<QStringList>;

// The 20 column names. csvText compares this as the first line, expectedRows splits it for the
// first row, and the readers pad each row to 20 cells to match it.
const QString header = QStringLiteral(
    "Familyname;Firstname;Birthday;Gender;Nation;Language;Club;UCI-ID;NationalLicence;isAthlete;"
    "isCommisaire;isResponsible;isContact;EmergencyContact;EmergencyPhone;ZIP;City;Street;Phone;"
    "Email");

QString filePath(const QString& name)
{
    // Every target file and folder of these tests lives under the test's home path.
    return QDir(testsupport::homePath()).filePath(name);
}

// The persons of the export, in the order they are chosen, and two clubs
// with a named contact, one with an unnamed one.
struct Address
{
    // Inserts the three clubs, then the persons, through add(). ok ends true only if every insert
    // returned a positive id.
    explicit Address(TeskDB& db)
    {
        Club north;
        north.setName(QStringLiteral("RSV Nord"));
        north.contact.setFirstName(QStringLiteral("Karla"));
        north.contact.setLastName(QStringLiteral("Kontakt"));
        north.contact.setPostcode(QStringLiteral("12345"));
        north.contact.setCity(QStringLiteral("Nordstadt"));
        north.contact.setStreet(QStringLiteral("Hauptstr. 1"));
        north.contact.setPhone(QStringLiteral("+49 30 1234"));
        north.contact.setEmail(QStringLiteral("karla@example.org"));
        const int northId = db.insertVerein(north);

        Club south;
        south.setName(QStringLiteral("RV Süd"));
        south.contact.setFirstName(QStringLiteral("Bernd"));
        south.contact.setLastName(QStringLiteral("Bote"));
        const int southId = db.insertVerein(south);

        Club empty;
        empty.setName(QStringLiteral("RC Leer"));
        empty.contact.setEmail(QStringLiteral("info@leer.example"));
        const int emptyId = db.insertVerein(empty);
        // ok is first set here; add() can then only keep it true or turn it false.
        ok = northId > 0 && southId > 0 && emptyId > 0;

        Athlete hans;
        hans.setLastName(QStringLiteral("Müller"));
        hans.setFirstName(QStringLiteral("Hans Peter"));
        hans.birthDate = QDate(1990, 3, 7);
        hans.gender = 1;
        hans.setNation(QStringLiteral("GER"));
        hans.setLanguage(QStringLiteral("de"));
        hans.uciId.set(QStringLiteral("10012345678"));
        hans.attributes = Athlete::RoleAthlete | Athlete::RoleCommissaire;
        hans.setEmergencyContact(QStringLiteral("Erna Müller"));
        hans.setEmergencyPhone(QStringLiteral("+49 171 555"));
        hans.setPostcode(QStringLiteral("12345"));
        hans.setCity(QStringLiteral("Nordstadt"));
        // A street beginning with '@' is expected with a leading apostrophe in the CSV and
        // unchanged in the workbooks.
        hans.setStreet(QStringLiteral("@Markt 1"));
        hans.setPhone(QStringLiteral("+4930123"));
        hans.setEmail(QStringLiteral("hans@example.org"));
        hans.clubId = northId;
        add(db, hans);

        Athlete eva;
        // A last name that a spreadsheet would run as a formula; the CSV must keep it as text.
        eva.setLastName(QStringLiteral("=SUMME(A1)"));
        eva.setFirstName(QStringLiteral("Eva"));
        eva.gender = 2;
        eva.setNation(QStringLiteral("AUT"));
        eva.attributes = Athlete::RoleResponsible;
        // A plain negative number: the expected CSV keeps "-5" without an apostrophe.
        eva.setPhone(QStringLiteral("-5"));
        eva.clubId = southId;
        add(db, eva);

        Athlete otto;
        otto.setLastName(QStringLiteral("Ohnerolle"));
        otto.setFirstName(QStringLiteral("Otto"));
        // No role attributes, so all four role columns of this row are expected false.
        otto.clubId = northId;
        add(db, otto);

        // An id with no stored person sits among the others; the export skips it. Worked count:
        // seven stored persons plus two contact rows give nine data rows, yet the report says "7
        // Adressen", so contact rows are not counted.
        ids << 99999;  // not stored: left out

        Athlete lea;
        lea.setLastName(QStringLiteral("Leer"));
        lea.setFirstName(QStringLiteral("Lea"));
        lea.attributes = Athlete::RoleAthlete;
        lea.clubId = emptyId;
        add(db, lea);

        // Responsible and contact person at once: exported as a contact.
        Athlete rita;
        rita.setLastName(QStringLiteral("Rolle"));
        rita.setFirstName(QStringLiteral("Rita"));
        rita.attributes = Athlete::RoleResponsible | Athlete::RoleContact;
        rita.setEmail(QStringLiteral("rita@leer.example"));
        rita.clubId = emptyId;
        add(db, rita);

        Athlete nobody;
        nobody.setLastName(QStringLiteral("Vereinslos"));
        nobody.setFirstName(QStringLiteral("Nora"));
        nobody.attributes = Athlete::RoleAthlete;
        // No clubId: the Club column stays empty and no contact row comes before this person.
        add(db, nobody);

        Athlete ben;
        ben.setLastName(QStringLiteral("Zweiter"));
        ben.setFirstName(QStringLiteral("Ben"));
        // The second person of RV Süd, so Bernd's contact row appears only once, before Eva, and
        // not again before Ben.
        ben.attributes = Athlete::RoleAthlete | Athlete::RoleResponsible;
        ben.clubId = southId;
        add(db, ben);
    }

    // Appends whatever id the insert returned, even a failed one, and folds its success into ok.
    // failedWriteKeepsItsReason uses it too, to add its long rows.
    void add(TeskDB& db, Athlete& person)
    {
        const int id = db.insertAthlete(person);
        ok = ok && id > 0;
        ids << id;
    }

    bool ok = false;
    // Ids in insertion order, which is the order the export writes its rows.
    QList<int> ids;
};

// The rows of Address's persons as values: each club's contact before the
// first person of that club; no contact row for an unnamed contact, none
// for a person without club.
Rows expectedRows()
{
    // Boolean cells are compared as the words "false" and "true", the same words as in the CSV.
    const QString f = QStringLiteral("false");
    const QString t = QStringLiteral("true");
    return {
        header.split(QLatin1Char(';')),
        {"Kontakt", "Karla", "", "?", "", "", "RSV Nord", "", "", f, f, f, t, "", "", "12345",
         "Nordstadt", "Hauptstr. 1", "+49 30 1234", "karla@example.org"},
        {"Müller", "Hans Peter", "07.03.1990", "m", "GER", "de", "RSV Nord", "10012345678", "", t,
         t, f, f, "Erna Müller", "+49 171 555", "12345", "Nordstadt", "@Markt 1", "+4930123",
         "hans@example.org"},
        {"Bote", "Bernd", "", "?", "", "", "RV Süd", "", "", f, f, f, t, "", "", "", "", "", "", ""},
        {"=SUMME(A1)", "Eva", "", "w", "AUT", "", "RV Süd", "", "", f, f, t, f, "", "", "", "", "",
         "-5", ""},
        {"Ohnerolle", "Otto", "", "?", "", "", "RSV Nord", "", "", f, f, f, f, "", "", "", "", "", "",
         ""},
        {"Leer", "Lea", "", "?", "", "", "RC Leer", "", "", t, f, f, f, "", "", "", "", "", "", ""},
        {"Rolle", "Rita", "", "?", "", "", "RC Leer", "", "", f, f, f, t, "", "", "", "", "", "",
         "rita@leer.example"},
        {"Vereinslos", "Nora", "", "?", "", "", "", "", "", t, f, f, f, "", "", "", "", "", "", ""},
        {"Zweiter", "Ben", "", "?", "", "", "RV Süd", "", "", t, f, t, f, "", "", "", "", "", "", ""},
    };
}

// Runs the export with the privacy question answered Yes and the given file.
bool runExport(TeskDB& db, const QList<int>& ids, const QString& target, RecordingPrompt& prompt,
               QString* suggested = nullptr)
{
    // The file chooser replaces the dialog. It records the suggested file name, when asked to, and
    // always answers with the given target.
    CsvAddressExport exporter(&db);
    exporter.setFileChooser([&](const QString& name) {
        if (suggested)
            *suggested = name;
        return target;
    });
    // The answer is queued before the export starts, because the privacy question is asked inside
    // exportAddresses.
    prompt.answerYes();
    return exporter.exportAddresses(ids);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so the caller's comparison fails instead
    // of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- XLSX, read through unzip and the XML itself ----

QByteArray unzipped(const QString& file, const QString& entry)
{
    // "unzip -p" writes the one entry to standard output. A timeout after 60 s or a nonzero exit
    // gives an empty array, which parses to no elements, so the row count comparison fails.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

QDomNodeList elementsOf(const QByteArray& xml, const QString& tag)
{
    QDomDocument doc;
    // The parse result is not checked; invalid XML leaves the document empty and the list below
    // empty.
    doc.setContent(xml);
    return doc.elementsByTagName(tag);
}

// Column letters to a number from 0 ("A1" -> 0, "T3" -> 19).
QPoint cellPosition(const QString& ref)
{
    // Letters count in base 26 with A as 1, so "AA7" gives 1*26+1 = 27, which is column 26 and row
    // 6. Upper-case letters are assumed.
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        column = column * 26 + (ref.at(i).unicode() - 'A' + 1);
    return QPoint(column - 1, ref.mid(i).toInt() - 1);
}

// Every cell as text; a cell that is not a text cell fails the test.
Rows xlsxRows(const QString& path, QStringList* sheetNames)
{
    // Sheet names, in workbook order, go to the caller, which expects exactly one.
    const QDomNodeList sheets = elementsOf(unzipped(path, QStringLiteral("xl/workbook.xml")),
                                           QStringLiteral("sheet"));
    for (int i = 0; i < sheets.size(); ++i)
        *sheetNames << sheets.at(i).toElement().attribute(QStringLiteral("name"));
    QStringList strings;
    // Shared strings are kept by index; text() joins all text inside an "si", including split
    // runs.
    const QDomNodeList shared = elementsOf(unzipped(path, QStringLiteral("xl/sharedStrings.xml")),
                                           QStringLiteral("si"));
    for (int i = 0; i < shared.size(); ++i)
        strings << shared.at(i).toElement().text();
    Rows rows;
    const QDomNodeList cells = elementsOf(unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml")),
                                          QStringLiteral("c"));
    // Only the first worksheet's cells are read.
    for (int i = 0; i < cells.size(); ++i) {
        const QDomElement cell = cells.at(i).toElement();
        const QPoint at = cellPosition(cell.attribute(QStringLiteral("r")));
        const QString type = cell.attribute(QStringLiteral("t"));
        QString text;
        // Type "s" looks up the shared string (an index out of range gives ""), and "inlineStr"
        // takes the cell's text. Any other cell with a value or a formula gets a visible marker,
        // so the comparison fails and shows it. A cell with neither stays empty.
        if (type == QLatin1String("s"))
            text = strings.value(cell.firstChildElement(QStringLiteral("v")).text().toInt());
        else if (type == QLatin1String("inlineStr"))
            text = cell.text();
        else if (!cell.firstChildElement(QStringLiteral("v")).isNull()
                 || !cell.firstChildElement(QStringLiteral("f")).isNull())
            text = QStringLiteral("<not text: %1>").arg(cell.text());
        // Rows grow up to the cell's row. Each touched row is padded to 20 entries, so trailing
        // empty cells that the file omits still compare equal with expectedRows.
        while (rows.size() <= at.y())
            rows << QStringList();
        QStringList& row = rows[at.y()];
        while (row.size() < 20)
            row << QString();
        row[at.x()] = text;
    }
    return rows;
}

// ---- XLS, read through freexl ----

Rows xlsRows(const QString& path, QStringList* sheetNames)
{
    // On a failed open the empty list makes the caller's row count check fail.
    const void* handle = nullptr;
    Rows rows;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK)
        return rows;
    unsigned int sheetCount = 0;
    // The count decides how many names are read; the return codes of these info calls are not
    // checked.
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    for (unsigned short i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, i, &name);
        *sheetNames << QString::fromUtf8(name);
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(handle, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(handle, &rowCount, &columnCount) == FREEXL_OK) {
        for (unsigned int r = 0; r < rowCount; ++r) {
            QStringList row;
            // Runs to at least 20 columns, so a sheet with fewer columns still yields rows of 20
            // like the XLSX reader.
            for (unsigned short c = 0; c < qMax<unsigned short>(columnCount, 20); ++c) {
                FreeXL_CellValue value {};
                // Cells past the sheet's columns are never read and stay NULL, which gives an
                // empty string.
                value.type = FREEXL_CELL_NULL;
                if (c < columnCount)
                    freexl_get_cell_value(handle, r, c, &value);
                if (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT)
                    row << QString::fromUtf8(value.value.text_value);
                else if (value.type == FREEXL_CELL_NULL)
                    row << QString();
                else
                    row << QStringLiteral("<not text>");
            }
            rows << row;
        }
    }
    // Closed on the success path; the open-failure path above has no handle to close.
    freexl_close(handle);
    return rows;
}

} // namespace

// Each *_data slot supplies the rows of the slot that follows it, as QtTest pairs them.
class TestAddressExport : public QObject
{
    Q_OBJECT
private slots:
    void csvText();
    void workbook_data();
    void workbook();
    void refusals_data();
    void refusals();
    void fileCannotBeWritten_data();
    void fileCannotBeWritten();
    void failedWriteKeepsItsReason_data();
    void failedWriteKeepsItsReason();
    void nameSuffixDecides_data();
    void nameSuffixDecides();
    void longFieldIsCutAndTold_data();
    void longFieldIsCutAndTold();
};

// The header, each club's contact before its first person, the role columns,
// UTF-8 without byte-order mark, line feeds only, and every value a
// spreadsheet program would run as a formula kept as text.
void TestAddressExport::csvText()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Address data(*db);
    QVERIFY(data.ok);
    const QString target = filePath(QStringLiteral("addresses.csv"));
    // A file left over from an earlier run would otherwise be overwritten and could hide a failed
    // write.
    QFile::remove(target);

    RecordingPrompt prompt;
    QString suggested;
    QVERIFY(runExport(*db, data.ids, target, prompt, &suggested));
    // The chooser is offered the application name joined with "_Addresses.csv".
    QCOMPARE(suggested, QCoreApplication::applicationName() + QStringLiteral("_Addresses.csv"));
    // The text before '|' is empty for this information report, while the critical reports of the
    // later tests carry the application name there.
    QCOMPARE(prompt.lastText(), QStringLiteral("|Es wurden 7 Adressen exportiert."));
    QCOMPARE(prompt.levels().last(), UserPrompt::Information);

    const QByteArray bytes = fileBytes(target);
    // The first byte is the header's 'F', which proves there is no UTF-8 byte-order mark.
    QVERIFY(bytes.startsWith("Familyname;"));
    QVERIFY(!bytes.contains('\r'));
    // Values starting with '=', '@' or a '+' followed by more than digits get a leading
    // apostrophe, as with "'+49 30 1234". "+4930123" and "-5" stay as they are.
    const QStringList expected = {
        header,
        "Kontakt;Karla;;?;;;RSV Nord;;;false;false;false;true;;;12345;Nordstadt;Hauptstr. 1;'+49 30 "
        "1234;karla@example.org",
        "Müller;Hans Peter;07.03.1990;m;GER;de;RSV Nord;10012345678;;true;true;false;false;Erna "
        "Müller;'+49 171 555;12345;Nordstadt;'@Markt 1;+4930123;hans@example.org",
        "Bote;Bernd;;?;;;RV Süd;;;false;false;false;true;;;;;;;",
        "'=SUMME(A1);Eva;;w;AUT;;RV Süd;;;false;false;true;false;;;;;;-5;",
        "Ohnerolle;Otto;;?;;;RSV Nord;;;false;false;false;false;;;;;;;",
        "Leer;Lea;;?;;;RC Leer;;;true;false;false;false;;;;;;;",
        "Rolle;Rita;;?;;;RC Leer;;;false;false;false;true;;;;;;;rita@leer.example",
        "Vereinslos;Nora;;?;;;;;;true;false;false;false;;;;;;;",
        "Zweiter;Ben;;?;;;RV Süd;;;true;false;true;false;;;;;;;",
    };
    // Every line, the last included, ends with a single line feed.
    QCOMPARE(QString::fromUtf8(bytes), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TestAddressExport::workbook_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xlsx") << "addresses.xlsx";
    // The suffix must be recognised in any case.
    QTest::newRow("XLSX in capitals") << "ADDRESSES.XLSX";
    QTest::newRow("xls") << "addresses.xls";
}

// The same rows as text cells of one sheet "addresses", read back by
// readers of their own; formula-like values are plain text there.
void TestAddressExport::workbook()
{
    QFETCH(QString, fileName);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Address data(*db);
    QVERIFY(data.ok);
    const QString target = filePath(fileName);
    QFile::remove(target);

    RecordingPrompt prompt;
    QVERIFY(runExport(*db, data.ids, target, prompt));
    QCOMPARE(prompt.lastText(), QStringLiteral("|Es wurden 7 Adressen exportiert."));

    QStringList sheets;
    // ".xlsx" does not end with ".xls", so only the XLS rows go to freexl; the check ignores case
    // for the capitals row.
    const bool xls = fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
    const Rows rows = xls ? xlsRows(target, &sheets) : xlsxRows(target, &sheets);
    QCOMPARE(sheets, QStringList{QStringLiteral("addresses")});
    const Rows expected = expectedRows();
    // The sizes are compared first so that at() in the loop stays in range, and the per-row
    // comparison names the first row that differs.
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(rows.at(r), expected.at(r));
}

void TestAddressExport::refusals_data()
{
    QTest::addColumn<bool>("choosePersons");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<QStringList>("seen");

    // Prompt texts are recorded as title, '|', message; the title is empty here.
    const QString hint = QStringLiteral("|Bitte wählen Sie die zu exportierenden Personen aus.");
    const QString warning = QStringLiteral(
        "|Der Adressenexport umfaßt <b>alle hinterlegten Informationen</b> der ausgwählen Personen "
        "und Vereinsverantwortlichen.<p><b><font color=\"red\">Beachten Sie bei der Weitergabe "
        "unbedingt die Datenschutzrichtlinien!</font></b><p>Wollen Sie die Daten exportieren?");
    // With no ids only the hint is shown. A declined warning ends before the chooser is asked. A
    // chooser returning an empty name ends the export with no further report.
    QTest::newRow("nobody chosen") << false << true << true << QStringList{hint};
    QTest::newRow("warning declined") << true << false << true << QStringList{warning};
    QTest::newRow("file choice cancelled") << true << true << false << QStringList{warning};
}

// Without persons, consent or a file nothing is written and nothing reported
// as exported.
void TestAddressExport::refusals()
{
    QFETCH(bool, choosePersons);
    QFETCH(bool, confirm);
    QFETCH(bool, chooseFile);
    QFETCH(QStringList, seen);

    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Address data(*db);
    QVERIFY(data.ok);
    const QString target = filePath(QStringLiteral("refused.csv"));
    QFile::remove(target);

    RecordingPrompt prompt;
    // No answer is queued when no persons are passed, since then no question is asked.
    if (choosePersons)
        confirm ? prompt.answerYes() : prompt.answerNo();
    CsvAddressExport exporter(db.get());
    bool asked = false;
    exporter.setFileChooser([&](const QString&) {
        asked = true;
        return chooseFile ? target : QString();
    });
    QVERIFY(!exporter.exportAddresses(choosePersons ? data.ids : QList<int>()));
    QCOMPARE(prompt.seen(), seen);
    // The chooser is only asked after persons are passed and the warning is confirmed.
    QCOMPARE(asked, choosePersons && confirm);
    // No refusal may leave a file behind.
    QVERIFY(!QFile::exists(target));
}

void TestAddressExport::fileCannotBeWritten_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("reason");
    // %1 is filled with the test folder in the test itself, through reason.arg(folder).
    const QString missing = QStringLiteral("der Ordner „%1/missing-folder“ existiert nicht.");
    QTest::newRow("csv, missing folder") << "missing-folder/list.csv" << missing;
    QTest::newRow("xlsx, missing folder") << "missing-folder/list.xlsx" << missing;
    QTest::newRow("xls, missing folder") << "missing-folder/list.xls" << missing;
    // "taken/list.csv" is created as a directory below, so the target name is a folder.
    QTest::newRow("csv, a folder in the place of the file")
        << "taken/list.csv" << QStringLiteral("an ihrer Stelle steht ein Ordner.");
    QTest::newRow("xlsx, a file in the place of the folder")
        << "a-file/list.xlsx" << QStringLiteral("„%1/a-file“ ist kein Ordner, sondern eine Datei.");
}

// A file that cannot be written is reported with its reason, in the
// user's language under the program's name; the export fails and never
// claims any address as exported.
void TestAddressExport::fileCannotBeWritten()
{
    QFETCH(QString, fileName);
    QFETCH(QString, reason);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Address data(*db);
    QVERIFY(data.ok);
    const QString folder = filePath(QStringLiteral("unwritable"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    // mkpath makes "list.csv" a directory inside "taken".
    QVERIFY(QDir(folder).mkpath(QStringLiteral("taken/list.csv")));
    {
        // An empty regular file, so "a-file/list.xlsx" has a file where its folder should be.
        QFile file(QDir(folder).filePath(QStringLiteral("a-file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString target = QDir(folder).filePath(fileName);
    // The critical report's title is expected to be this name.
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));

    RecordingPrompt prompt;
    QVERIFY(!runExport(*db, data.ids, target, prompt));
    // Exactly one report, and it is critical; no information report follows the failure.
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{UserPrompt::Critical});
    QCOMPARE(prompt.lastText(), QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: ").arg(target)
                                    + reason.arg(folder));
    // No recorded text may speak of addresses as exported.
    for (const QString& text : prompt.seen())
        QVERIFY2(!text.contains(QStringLiteral("exportiert")), qPrintable(text));
    // The target is either the pre-made directory or was never created.
    QVERIFY(QFileInfo(target).isDir() || !QFile::exists(target));
}

// A write that fails is told by its own reason in the user's language,
// however the save closes the file afterwards and frees the room its
// temporary file took: a disk that fills up (a file system of its own,
// where the machine lets the test mount one) is named as full, the nearest
// stand-in, a limit on the file's size, by that limit. At the save, or
// amid the rows where the file outgrows its buffer. The older file of the
// name stays, no temporary file is left, no address counts.
void TestAddressExport::failedWriteKeepsItsReason_data()
{
    QTest::addColumn<bool>("realDisk");
    QTest::addColumn<int>("longRows");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reason");
    const QString full = QStringLiteral("auf dem Datenträger ist kein Platz mehr frei.");
    const QString fullEnglish = QStringLiteral("the disk is full.");
    const QString limit = QStringLiteral("sie wäre größer, als das System einer Datei erlaubt (eine Grenze der "
                                         "Dateigröße).");
    const QString limitEnglish = QStringLiteral("it would be larger than the system allows a file to be (a limit on "
                                                "the file size).");
    // realDisk mounts a small file system of its own, otherwise a file-size limit is used.
    // longRows 0 fails at the save; 80 rows fail amid the rows.
    QTest::newRow("full disk at the save, German") << true << 0 << false << full;
    QTest::newRow("full disk at the save, English") << true << 0 << true << fullEnglish;
    QTest::newRow("full disk amid the rows, German") << true << 80 << false << full;
    QTest::newRow("full disk amid the rows, English") << true << 80 << true << fullEnglish;
    QTest::newRow("size limit at the save, German") << false << 0 << false << limit;
    QTest::newRow("size limit at the save, English") << false << 0 << true << limitEnglish;
    QTest::newRow("size limit amid the rows, German") << false << 80 << false << limit;
    QTest::newRow("size limit amid the rows, English") << false << 80 << true << limitEnglish;
}

void TestAddressExport::failedWriteKeepsItsReason()
{
    QFETCH(bool, realDisk);
    QFETCH(int, longRows);
    QFETCH(bool, english);
    QFETCH(QString, reason);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Address data(*db);
    QVERIFY(data.ok);
    // Rows of half a kilobyte each: more than the file's buffer together.
    for (int i = 0; i < longRows; ++i) {
        Athlete person;
        person.setLastName(QStringLiteral("Lang%1").arg(i));
        person.setFirstName(QStringLiteral("Lena"));
        person.setStreet(QString(500, QLatin1Char('s')));
        person.attributes = Athlete::RoleAthlete;
        data.add(*db, person);
    }
    QVERIFY(data.ok);
    const QString folder = filePath(QStringLiteral("filling"));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<testsupport::SmallDisk> disk;
    if (realDisk) {
        // A file system of 1 MiB mounted on the folder.
        disk = std::make_unique<testsupport::SmallDisk>(folder, 1024 * 1024);
        // Without a mount the disk rows are skipped and only the size-limit rows test the reason.
        if (!disk->mounted())
            QSKIP("no file system of its own can be mounted here (not a privileged user); the stand-in rows run");
    }
    const QString target = QDir(folder).filePath(QStringLiteral("addresses.csv"));
    // This older content must survive the failed export unchanged.
    const QByteArray older("older;list\n");
    {
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(older), qint64(older.size()));
    }
    // Room for the first 16 kilobytes, not for all of a long list.
    const qint64 room = longRows > 0 ? 20 * 1024 : 0;
    if (disk)
        QVERIFY(disk->leave(room));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    // Selects the German or English report texts for this test.
    const testsupport::Language language(english);
    QVERIFY(language.isReady());

    RecordingPrompt prompt;
    bool exported = true;
    {
        // The block ends the limit object's lifetime right after the export, before the file is
        // read back.
        testsupport::FileSizeLimit limit;
        if (!disk)
            QVERIFY(limit.set(room > 0 ? room : 100));
        exported = runExport(*db, data.ids, target, prompt);
    }
    QVERIFY(!exported);
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{UserPrompt::Critical});
    const QString sentence = english ? QStringLiteral("The file “%1” could not be written: ")
                                     : QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: ");
    // The English sentence uses other quote marks than the German one.
    QCOMPARE(prompt.lastText(), QStringLiteral("Tesk|") + sentence.arg(target) + reason);
    QCOMPARE(fileBytes(target), older);
    // Hidden files are listed too, so a dot-named temporary file would show. "filler" is then
    // dropped from the list, leaving only addresses.csv allowed.
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeOne(QStringLiteral("filler"));
    QCOMPARE(left, QStringList{QStringLiteral("addresses.csv")});
}

void TestAddressExport::nameSuffixDecides_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("start");
    // CSV starts with the header and XLSX, being a zip, with "PK". A name without a suffix is
    // written as CSV.
    QTest::newRow("xlsx filter, csv name") << "*.xlsx" << "chosen.csv" << QByteArray("Familyname;");
    QTest::newRow("xlsx filter, no suffix") << "*.xlsx" << "chosen" << QByteArray("Familyname;");
    // The trailing " )" keeps the text from matching an "*.xlsx )" entry, so only the XLS filter
    // is picked.
    QTest::newRow("xls filter, csv name") << "*.xls )" << "chosen.csv" << QByteArray("Familyname;");
    QTest::newRow("csv filter, xlsx name") << "*.csv" << "chosen.xlsx" << QByteArray("PK");
}

// In the file dialog only the suffix of the typed name chooses the format,
// never the chosen filter.
void TestAddressExport::nameSuffixDecides()
{
    QFETCH(QString, filter);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, start);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Address data(*db);
    QVERIFY(data.ok);
    const QString target = filePath(fileName);
    QFile::remove(target);

    RecordingPrompt prompt;
    prompt.answerYes();
    DialogAnswerer answerer;
    QString selected;
    // Only the next dialog is handled. The prompt already answers the privacy question, so any
    // dialog that is not a file dialog is closed.
    answerer.handleNext([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (!files) {
            dialog->close();
            return;
        }
        // Every offered filter containing the text gets selected, and the last match stays
        // selected.
        for (const QString& offered : files->nameFilters())
            if (offered.contains(filter))
                files->selectNameFilter(offered);
        selected = files->selectedNameFilter();
        DialogAnswerer::chooseFile(files, target);
    });
    CsvAddressExport exporter(db.get());
    QVERIFY(exporter.exportAddresses(data.ids));
    // Zero pending handlers shows the dialog really appeared and was answered.
    QCOMPARE(answerer.pending(), 0);
    // The wanted filter was in effect, so the file's start proves that the name alone decided the
    // format.
    QVERIFY2(selected.contains(filter), qPrintable(selected));
    QVERIFY(fileBytes(target).startsWith(start));
}

// A cell holds at most 32767 characters: a longer field is cut with a mark
// and the report says so, the rest of the row stays whole.
void TestAddressExport::longFieldIsCutAndTold_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xlsx") << "long.xlsx";
    QTest::newRow("xls") << "long.xls";
}

void TestAddressExport::longFieldIsCutAndTold()
{
    QFETCH(QString, fileName);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Athlete person;
    person.setLastName(QStringLiteral("Lang"));
    person.setFirstName(QStringLiteral("Lisa"));
    person.attributes = Athlete::RoleAthlete;
    // 40000 characters, 7233 more than a cell holds.
    person.street = QString(40000, QLatin1Char('s'));
    person.city = QStringLiteral("Ort");
    const int id = db->insertAthlete(person);
    QVERIFY(id > 0);
    const QString target = filePath(fileName);

    RecordingPrompt prompt;
    QVERIFY(runExport(*db, {id}, target, prompt));
    // The report counts one exported address and one cut cell; the mark's quotes appear as
    // "&quot;" in the text.
    QCOMPARE(prompt.lastText(),
             QStringLiteral("|Es wurden 1 Adressen exportiert.<p>Der Text von 1 Zelle(n) war länger als "
                            "die 32767 Zeichen, die eine Zelle fasst; er wurde gekürzt und endet mit "
                            "&quot;… [gekürzt]&quot;."));
    // freexl misreads a string spread over three records of an XLS file (at
    // times it fails to read the file at all); the cut XLS text is read back
    // by the workbook test's own reader instead.
    if (fileName.endsWith(QLatin1String(".xls"))) {
        // A file over 32767 bytes at least shows the long text was written.
        QVERIFY(QFileInfo(target).size() > 32767);
        return;
    }
    QStringList sheets;
    const Rows rows = xlsxRows(target, &sheets);
    // The header and one person; without a club no contact row comes first.
    QCOMPARE(rows.size(), 2);
    const QString street = rows.at(1).value(17);
    // The mark "… [gekürzt]" is 11 characters, so 32756 of the original 's' stay and the total is
    // exactly 32767.
    QCOMPARE(street.size(), 32767);
    QVERIFY(street.endsWith(QStringLiteral("s… [gekürzt]")));
    // The city in column 16 is whole beside the cut street in column 17.
    QCOMPARE(rows.at(1).value(16), QStringLiteral("Ort"));
}

// The test class is handed to testsupport::runTest together with the command line.
int main(int argc, char** argv) { return testsupport::runTest<TestAddressExport>(argc, argv); }
#include "test_addressexport.moc"
