// The CSV entry importer: the reading of each field, the known layouts,
// the clubs, persons and teams of a file, refused files, and the address
// export read back.

#include "testmain.h"

#include "matchdaydb.h"
#include "address/ui/csvaddressexport.h"
#include "db/competition.h"
#include "entries/teskcsvimport.h"
#include "entries/teskimportengine.h"
#include "deniedread.h"
#include "recordingprompt.h"

#include <QDir>
#include <QFile>
#include "testpaths.h"

using testsupport::RecordingPrompt;

namespace test_csvimport {

using F = TeskCsvImport::Field;

// A header of one column per logical field, in field order, so a line is
// built by field index.
QStringList plainHeader()
{
    QStringList header;
    // Builds FieldCount columns, so field i always sits in column i. The placeholder names match
    // no known layout, so this header is only usable together with plainOptions.
    for (int i = 0; i < TeskCsvImport::FieldCount; ++i)
        header << QStringLiteral("Spalte %1").arg(i);
    return header;
}

// Maps columnMap[i] = i, which makes the importer read field i from column i. Default gender,
// nation, club and master-data flags keep the struct's own defaults unless a test sets them.
TeskCsvImportOptions plainOptions()
{
    TeskCsvImportOptions options;
    for (int i = 0; i < TeskCsvImport::FieldCount; ++i)
        options.columnMap << i;
    return options;
}

// A data line of the plain layout: "index=value" items, other fields empty.
QByteArray plainLine(const QStringList& items)
{
    // Starts with FieldCount empty strings, so a line always has every column and fields not named
    // stay empty.
    QStringList fields;
    for (int i = 0; i < TeskCsvImport::FieldCount; ++i)
        fields << QString();
    for (const QString& item : items) {
        // Takes the first '=' only, so the value may itself contain '='. For example, "12=RV Test"
        // puts "RV Test" into fields[12].
        const int equals = item.indexOf(QLatin1Char('='));
        fields[item.left(equals).toInt()] = item.mid(equals + 1);
    }
    // Values are joined with ';' and not quoted, so a value must not contain ';' or a line break,
    // or the columns shift.
    return fields.join(QLatin1Char(';')).toUtf8();
}

// Writes into the test home directory and returns the full path. It returns an empty string if the
// open fails or fewer bytes are written than given. WriteOnly truncates an existing file of the
// same name, so each call starts from scratch.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(testsupport::homePath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Accepts the given options and remembers the header it was shown.
TeskCsvImport::OptionsChooser accepting(const TeskCsvImportOptions& chosen,
                                        QStringList* shown = nullptr)
{
    // Both captures are copied into the lambda, so the pointed-to list must still exist when the
    // importer calls the chooser. The importer calls it during construction, before the
    // constructor returns. Returning true accepts the options.
    return [chosen, shown](const QStringList& header, TeskCsvImportOptions& options) {
        if (shown)
            *shown = header;
        options = chosen;
        return true;
    };
}

// Accepts the column proposal for the file's header.
TeskCsvImport::OptionsChooser proposing(int defaultGender = 0)
{
    // Unlike accepting, this reads the header the importer passes in. For a header that matches no
    // known layout, columnMap stays empty.
    return [defaultGender](const QStringList& header, TeskCsvImportOptions& options) {
        options.columnMap = TeskCsvImport::proposedColumns(header);
        options.defaultGender = defaultGender;
        return true;
    };
}

// Linear search returning the first match, or null. The pointer points into the list and stays
// valid only while that list is unchanged.
const Athlete* findPerson(const GemoDBList<Athlete>& persons, const QString& lastName)
{
    for (const Athlete& person : persons)
        if (person.lastName == lastName)
            return &person;
    return nullptr;
}

// Same search, keyed by club id. Person clubIds refer to the importer's own club list, not to
// database ids.
const Club* findClub(const GemoDBList<Club>& clubs, int id)
{
    for (const Club& club : clubs)
        if (club.id == id)
            return &club;
    return nullptr;
}

// A person's value by name, for the field table.
QString property(const Athlete& person, const QString& name)
{
    // Turns the property names used in personFields_data into strings: gender and roles as
    // numbers, the birth date as an ISO date. An invalid date gives an empty string, which is what
    // the "unreadable" row expects.
    if (name == QLatin1String("first"))
        return person.firstName;
    if (name == QLatin1String("last"))
        return person.lastName;
    if (name == QLatin1String("gender"))
        return QString::number(person.gender);
    if (name == QLatin1String("uci"))
        return person.uciId.text();
    if (name == QLatin1String("nation"))
        return person.nation;
    if (name == QLatin1String("language"))
        return person.language;
    if (name == QLatin1String("born"))
        return person.birthDate.toString(Qt::ISODate);
    if (name == QLatin1String("emergency"))
        return person.emergencyContact;
    if (name == QLatin1String("phone"))
        return person.phone;
    if (name == QLatin1String("roles"))
        return QString::number(person.attributes);
    // A misspelled property name yields this text, which no expected value equals, so such a row
    // fails instead of passing silently.
    return QStringLiteral("unknown property");
}

} // namespace test_csvimport

class TestCsvImport : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function. It clears the static language codes that two tests install,
    // so later tests start without them.
    void cleanup() { TeskCsvImport::setLanguageCodes({}); }

    // The rows count "ja", "J", "Yes", "TRUE", a text containing "true" and positive numbers as
    // yes. "nein", "no", "false", "x", "0", "-1" and empty text are no.
    void yesNoReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yes");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("ja") << "ja" << true;
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("J") << "J" << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("true inside") << "is true" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("nein") << "nein" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("x") << "x" << false;
        QTest::newRow("no") << "no" << false;
    }
    void yesNoReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, yes);
        QCOMPARE(TeskCsvImport::isYes(text), yes);
    }

    // One person line of the plain layout; the value named is compared.
    void personFields_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("defaultGender");
        QTest::addColumn<QString>("defaultNation");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");

        // Every row carries a first name, a last name and a club. Without a club the line cannot
        // be assigned and the whole import fails (see importResults).
        const QString first = QStringLiteral("0=Hans");
        const QString last = QStringLiteral("1=Meier");
        const QString club = QStringLiteral("12=RV Test");
        auto row = [&](const char* name, QStringList items, int gender, const char* nation,
                       const char* property, const char* expected) {
            QTest::newRow(name) << items << gender << QString::fromUtf8(nation)
                                << QString::fromUtf8(property) << QString::fromUtf8(expected);
        };
        // An explicit gender mark wins over the default: "M" gives 1 even with default 2. Only an
        // empty gender column falls back to defaultGender.
        row("gender weiblich", {first, last, club, "3=weiblich"}, 0, "", "gender", "2");
        row("gender M", {first, last, club, "3=M"}, 2, "", "gender", "1");
        row("gender male", {first, last, club, "3=male"}, 0, "", "gender", "1");
        row("gender empty, no default", {first, last, club}, 0, "", "gender", "0");
        row("gender empty, default", {first, last, club}, 2, "", "gender", "2");
        row("gender unknown mark", {first, last, club, "3=?"}, 1, "", "gender", "1");
        // Blanks between digit groups are dropped: "100 123 456 78" is stored as "10012345678".
        row("uci in groups", {first, last, club, "4=100 123 456 78"}, 0, "", "uci",
            "10012345678");
        row("nation given", {first, last, club, "5=AUT"}, 0, "SUI", "nation", "AUT");
        row("nation default", {first, last, club}, 0, "SUI", "nation", "SUI");
        row("birth date dotted", {first, last, club, "2=07.03.1990"}, 0, "", "born",
            "1990-03-07");
        row("birth date iso", {first, last, club, "2=1990-03-07"}, 0, "", "born", "1990-03-07");
        row("birth date unreadable", {first, last, club, "2=irgendwann"}, 0, "", "born", "");
        // A comma in the last-name column splits it: "Meier, Hans Peter" gives first name "Hans
        // Peter". With only the first-name column, the first word becomes the first name and the
        // rest the last name.
        row("name in last column with comma", {"1=Meier, Hans Peter", club}, 0, "", "first",
            "Hans Peter");
        row("name in first column", {"0=Hans Peter Meier", club}, 0, "", "last",
            "Peter Meier");
        // Leading, trailing and repeated inner blanks are removed, so " Meier   Schulze" becomes
        // "Meier Schulze".
        row("names simplified", {"0=  Hans  ", "1= Meier   Schulze", club}, 0, "", "last",
            "Meier Schulze");
        // Fields 21 and 22 are joined with one blank. When field 21 is empty, no leading blank is
        // left.
        row("emergency joined", {first, last, club, "21=Erna", "22=Meier"}, 0, "",
            "emergency", "Erna Meier");
        row("emergency second only", {first, last, club, "22=Meier"}, 0, "", "emergency",
            "Meier");
        // With no role column set, the attributes value is 1. In the next row, flags 18 and 19 set
        // and 17 "nein" give 6.
        row("no role means athlete", {first, last, club}, 0, "", "roles", "1");
        row("roles", {first, last, club, "17=nein", "18=ja", "19=1"}, 0, "", "roles", "6");
        // A leading apostrophe before '+' is stripped, because the export writes it in front of
        // such values. An apostrophe before a letter stays part of the value.
        row("formula guard of the export", {first, last, club, "10='+49 30 1234"}, 0, "",
            "phone", "+49 30 1234");
        row("plain apostrophe kept", {first, last, club, "10='t Hoek"}, 0, "", "phone",
            "'t Hoek");
    }
    void personFields()
    {
        QFETCH(QStringList, items);
        QFETCH(int, defaultGender);
        QFETCH(QString, defaultNation);
        QFETCH(QString, property);
        QFETCH(QString, expected);

        // Writes the header and exactly one data line, each ended by '\n'.
        const QString path =
            test_csvimport::writeFile(QStringLiteral("person.csv"),
                      test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8() + "\n" + test_csvimport::plainLine(items)
                          + "\n");
        TeskCsvImportOptions options = test_csvimport::plainOptions();
        options.defaultGender = defaultGender;
        options.defaultNation = defaultNation;
        // The chooser runs inside the constructor. isReady is true only when the file opened, its
        // header was read, and the chooser returned true.
        TeskCsvImport importer(path, test_csvimport::accepting(options));
        QVERIFY(importer.isReady());
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        QCOMPARE(importer.athletes().size(), 1);
        QCOMPARE(test_csvimport::property(importer.athletes().first(), property), expected);
    }

    void languageTakesTheInstalledCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower case prefix") << "de" << "DE";
        QTest::newRow("first match wins") << "e" << "EN";
        QTest::newRow("unknown kept") << "Klingonisch" << "Klingonisch";
    }
    void languageTakesTheInstalledCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Order matters: the text is compared case-insensitively as a prefix of the installed
        // codes in list order. So "e" yields EN before ES, and "de" yields DE. Text matching no
        // code is kept unchanged.
        TeskCsvImport::setLanguageCodes({QStringLiteral("EN"), QStringLiteral("DE"),
                                         QStringLiteral("ES")});
        const QString path = test_csvimport::writeFile(
            QStringLiteral("language.csv"),
            test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8() + "\n"
                + test_csvimport::plainLine({"0=Hans", "1=Meier", "12=RV Test", "6=" + text}) + "\n");
        TeskCsvImport importer(path, test_csvimport::accepting(test_csvimport::plainOptions()));
        QVERIFY(importer.import());
        QCOMPARE(importer.athletes().first().language, expected);
    }

    void knownLayouts_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<int>>("expected");

        // Every column gets a placeholder name except the given positions, so only the named
        // marker column can make a layout match.
        auto header = [](int size, const QMap<int, QString>& names) {
            QStringList out;
            for (int i = 0; i < size; ++i)
                out << names.value(i, QStringLiteral("c%1").arg(i));
            return out;
        };
        // Each list has one entry per field. The entry is the header column the field is read
        // from, or -1 when the layout has no column for it.
        const QList<int> kanton = {2,  1,  20, 11, 0,  12, 13, 5,  6,  4,  8,  10,
                                   15, 7,  16, 17, 18, -1, -1, -1, -1, 21, -1, 22};
        const QList<int> licence = {1,  0,  2,  3,  7,  4, 5, 15, 16, 17, 18, 19,
                                    6,  -1, -1, -1, -1, 9, 10, 11, 12, 13, -1, 14};
        const QList<int> krLizenz = {1,  0,  2,  -1, 12, -1, -1, 5,  6,  3,  7,  10,
                                     19, 20, -1, -1, -1, 15, 14, 21, 16, -1, -1, -1};
        // With 21 columns, only indices 0 to 20 exist, so the two fields mapped to columns 21 and
        // 22 fall back to -1. With 20 columns, column 20 is missing too and no layout is proposed.
        QList<int> kanton21 = kanton;
        kanton21[test_csvimport::F::EmergencyFirst] = -1; // column 21 is beyond a 21-field header
        kanton21[test_csvimport::F::EmergencyPhone] = -1;

        QTest::newRow("Kanton, 23 fields") << header(23, {{14, "Kanton"}}) << kanton;
        QTest::newRow("Kanton, 21 fields") << header(21, {{3, "Kanton"}}) << kanton21;
        QTest::newRow("Kanton, 20 fields") << header(20, {{3, "Kanton"}}) << QList<int>();
        // The marker must match exactly: a change of case or a trailing blank gives an empty
        // proposal.
        QTest::newRow("Kanton in other case") << header(23, {{3, "kanton"}}) << QList<int>();
        QTest::newRow("Kanton with blank") << header(23, {{3, "Kanton "}}) << QList<int>();
        QTest::newRow("NationalLicence, 20 fields")
            << header(20, {{8, "NationalLicence"}}) << licence;
        // The highest column this layout uses is 19. A 19-column header loses only that field,
        // while 18 columns give no proposal at all.
        QList<int> licence19 = licence; // Email (column 19) is beyond the header
        licence19[test_csvimport::F::Email] = -1;
        QTest::newRow("NationalLicence, 19 fields")
            << header(19, {{8, "NationalLicence"}}) << licence19;
        QTest::newRow("NationalLicence, 18 fields")
            << header(18, {{8, "NationalLicence"}}) << QList<int>();
        // When both markers are present, the Kanton layout is chosen.
        QTest::newRow("Kanton before NationalLicence")
            << header(23, {{8, "NationalLicence"}, {14, "Kanton"}}) << kanton;
        // This layout uses columns up to 21, so 22 columns match and 20 do not.
        QTest::newRow("KRLizenz, 22 fields") << header(22, {{8, "KRLizenz"}}) << krLizenz;
        QTest::newRow("KRLizenz, 20 fields") << header(20, {{8, "KRLizenz"}}) << QList<int>();
        QTest::newRow("unknown") << header(24, {}) << QList<int>();
    }
    void knownLayouts()
    {
        QFETCH(QStringList, header);
        QFETCH(QList<int>, expected);
        QCOMPARE(TeskCsvImport::proposedColumns(header), expected);
    }

    // The address export's own header is the NationalLicence layout, field
    // by field under the export's column names.
    void addressExportHeaderIsProposed()
    {
        // The export's header row, taken without a database or path. It must be recognised as a
        // known layout so the export can be imported again.
        const QStringList header = CsvAddressExport::rowFields(nullptr, QString());
        const QList<int> columns = TeskCsvImport::proposedColumns(header);
        // A proposal always has FieldCount entries, one per field, as the layout lists show.
        QCOMPARE(columns.size(), int(TeskCsvImport::FieldCount));
        const QMap<int, QString> expected = {
            {test_csvimport::F::FirstName, "Firstname"},      {test_csvimport::F::LastName, "Familyname"},
            {test_csvimport::F::BirthDate, "Birthday"},       {test_csvimport::F::Gender, "Gender"},
            {test_csvimport::F::UciIdField, "UCI-ID"},        {test_csvimport::F::Nation, "Nation"},
            {test_csvimport::F::Language, "Language"},        {test_csvimport::F::Postcode, "ZIP"},
            {test_csvimport::F::City, "City"},                {test_csvimport::F::Street, "Street"},
            {test_csvimport::F::Phone, "Phone"},              {test_csvimport::F::Email, "Email"},
            {test_csvimport::F::ClubName, "Club"},            {test_csvimport::F::IsAthlete, "isAthlete"},
            {test_csvimport::F::IsCommissaire, "isCommisaire"}, {test_csvimport::F::IsResponsible, "isResponsible"},
            {test_csvimport::F::IsContact, "isContact"},      {test_csvimport::F::EmergencyFirst, "EmergencyContact"},
            {test_csvimport::F::EmergencyPhone, "EmergencyPhone"}};
        // Fields absent from the expected map compare against the empty string that QMap::value
        // returns. Such fields must therefore propose no column (-1).
        for (int i = 0; i < TeskCsvImport::FieldCount; ++i) {
            const QString name = columns.at(i) >= 0 ? header.at(columns.at(i)) : QString();
            QCOMPARE(name, expected.value(i));
        }
    }

    // A CRLF file: the header reaches the chooser without line ends, so its
    // last field is recognised.
    void crlfHeaderLastFieldIsMatched()
    {
        // 22 placeholders plus "Kanton" as the 23rd and last field. If the '\r' of the CRLF end
        // were left on it, the exact marker match would fail.
        QStringList fields;
        for (int i = 0; i < 22; ++i)
            fields << QStringLiteral("c%1").arg(i);
        fields << QStringLiteral("Kanton");
        const QString path = test_csvimport::writeFile(QStringLiteral("crlf.csv"),
                                       fields.join(QLatin1Char(';')).toUtf8() + "\r\n");
        QStringList shown;
        TeskCsvImport importer(path, test_csvimport::accepting(test_csvimport::plainOptions(), &shown));
        // The file has no data line. The constructor alone reads the header and calls the chooser,
        // so shown is filled here.
        QCOMPARE(shown, fields);
        QVERIFY(!TeskCsvImport::proposedColumns(shown).isEmpty());
    }

    void clubsPersonsAndTeamsOfAFile()
    {
        // A fixture file from the source tree. proposing(2) makes 2 the gender for lines that give
        // none.
        const QString path = testsupport::sourceFile(QStringLiteral("tests/entries/data/csv/entries_kanton.csv"));
        QVERIFY(!path.isEmpty());
        TeskCsvImport importer(path, test_csvimport::proposing(2));
        QVERIFY(importer.isReady());
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));

        QStringList clubs;
        for (const Club& club : importer.clubs())
            clubs << club.name + QLatin1Char('/') + club.federation;
        // Clubs are compared in list order, each with the federation read for it.
        QCOMPARE(clubs, QStringList({"RV Musterstadt/BDR", "RV X/BDR", "RSC Polo/BDR"}));

        // Each person once, the first line's data kept; the header and the
        // lines without separator are no persons.
        QStringList names;
        for (const Athlete& person : importer.athletes())
            names << person.lastName;
        // Ten distinct persons in a fixed order. Repeated lines of one person add no second entry.
        QCOMPARE(names, QStringList({"Adler", "Berg", "Corte", "Dorn", "Eck", "Fink", "Gans",
                                     "Hahn", "Igel", QString::fromUtf8("Jäger")}));
        const Athlete* anna = test_csvimport::findPerson(importer.athletes(), QStringLiteral("Adler"));
        // These values come from the person's first line. Later lines for the same person do not
        // overwrite them.
        QCOMPARE(anna->city, QStringLiteral("Musterstadt"));
        QCOMPARE(anna->gender, 2);
        QCOMPARE(anna->uciId.text(), QStringLiteral("10012345678"));
        QCOMPARE(anna->birthDate, QDate(1990, 2, 1));
        QCOMPARE(anna->emergencyContact, QStringLiteral("Erna Adler"));
        QCOMPARE(anna->emergencyPhone, QStringLiteral("0171 1"));
        QCOMPARE(test_csvimport::findPerson(importer.athletes(), QStringLiteral("Berg"))->gender, 1);
        QCOMPARE(test_csvimport::findPerson(importer.athletes(), QStringLiteral("Igel"))->gender, 2);
        QCOMPARE(test_csvimport::findPerson(importer.athletes(), QString::fromUtf8("Jäger"))->firstName,
                 QString::fromUtf8("Jürg"));
        // Every imported person's clubId must resolve to a club of the importer's own list.
        for (const Athlete& person : importer.athletes())
            QCOMPARE(test_csvimport::findClub(importer.clubs(), person.clubId)->name.isEmpty(), false);

        // Maps a last name to the importer's person id, so the expected team members can be
        // written by name.
        auto id = [&](const char* lastName) {
            return test_csvimport::findPerson(importer.athletes(), QString::fromUtf8(lastName))->id;
        };
        struct Expected
        {
            QString name;
            int discipline;
            QString teamClass;
            QList<int> regulars;
            QList<int> substitutes;
        };
        // Teams are compared by position. A name of digits only is kept as is, and the same "2" in
        // two clubs gives two teams. One person may belong to two teams.
        const QList<Expected> expected = {
            {"Musterstadt 1", 1, "Elite", {id("Adler"), id("Berg")}, {id("Corte")}},
            {"2", 1, "Elite", {id("Dorn")}, {}},
            {"RV X Team A", 1, "Elite", {id("Eck"), id("Jäger")}, {}},
            // the same digits in another club: another team
            {"2", 1, "Elite", {id("Fink")}, {}},
            {"Polo 1", 2, "U19", {id("Gans"), id("Hahn")}, {}},
            {"Musterstadt 2", 1, "Elite", {id("Adler")}, {}},
        };
        const GemoDBList<TeskTeamData>& teams = importer.teams();
        QCOMPARE(teams.size(), expected.size());
        for (int i = 0; i < teams.size(); ++i) {
            QCOMPARE(teams.at(i).name, expected.at(i).name);
            QCOMPARE(teams.at(i).discipline, expected.at(i).discipline);
            QCOMPARE(teams.at(i).teamClass, expected.at(i).teamClass);
            QCOMPARE(teams.at(i).regulars, expected.at(i).regulars);
            QCOMPARE(teams.at(i).substitutes, expected.at(i).substitutes);
            // New teams get negative ids counting down in creation order: the first is -1, the
            // sixth -6.
            QCOMPARE(teams.at(i).id, -(i + 1));
        }

        // The steps start from the file's beginning: a second run reads
        // the same.
        QVERIFY(importer.import());
        QCOMPARE(importer.teams().size(), expected.size());
        QCOMPARE(importer.athletes().size(), names.size());
    }

    void disciplineAndTeamFill_data()
    {
        QTest::addColumn<QString>("discipline");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("regulars");
        // Empty or unknown discipline text gives code 1 with 2 regular places. "2er RADPOLO" gives
        // code 2 with 2 places, and "5er Radball" gives code 3 with 4 places.
        QTest::newRow("empty") << "" << 1 << 2;
        QTest::newRow("Radpolo") << "2er RADPOLO" << 2 << 2;
        QTest::newRow("five") << "5er Radball" << 3 << 4;
        QTest::newRow("other") << "Radball" << 1 << 2;
    }
    // Four persons of one team: the discipline's regular places fill first,
    // the rest become substitutes.
    void disciplineAndTeamFill()
    {
        QFETCH(QString, discipline);
        QFETCH(int, code);
        QFETCH(int, regulars);
        QByteArray lines = test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8() + "\n";
        // All four lines name the same club and team, so they form one team, with members added in
        // line order.
        for (const char* name : {"Anton", "Berta", "Caesar", "Dora"})
            lines += test_csvimport::plainLine({QStringLiteral("0=%1").arg(name), "1=Muster", "12=RV Test",
                                "14=Team 1", "15=" + discipline})
                + "\n";
        const QString path = test_csvimport::writeFile(QStringLiteral("discipline.csv"), lines);
        TeskCsvImport importer(path, test_csvimport::accepting(test_csvimport::plainOptions()));
        QVERIFY(importer.import());
        QCOMPARE(importer.teams().size(), 1);
        const TeskTeamData& team = importer.teams().first();
        QCOMPARE(team.discipline, code);
        // "Team 1" does not name the club, so the club name is put in front.
        QCOMPARE(team.name, QStringLiteral("RV Test Team 1"));
        QCOMPARE(team.regulars.size(), regulars);
        // Places beyond the regular count become substitutes. For example, code 1 gives 2 regulars
        // and 2 substitutes; code 3 gives 4 regulars and none.
        QCOMPARE(team.regulars.size() + team.substitutes.size(), 4);
        // The person of the first line takes the first regular place.
        QCOMPARE(team.regulars.first(), importer.athletes().first().id);
    }

    // A team name that names its club, however blanks, digits, dots and
    // case differ, is kept; any other gets the club's name in front.
    void teamNameAndClubName_data()
    {
        QTest::addColumn<QString>("club");
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("stored");
        QTest::newRow("club name and a number") << "RSV Waldkirch" << "RSV Waldkirch 1" << "RSV Waldkirch 1";
        QTest::newRow("part of the club name") << "RSV Waldkirch" << "Waldkirch 2" << "Waldkirch 2";
        QTest::newRow("club name in other case and more")
            << "RSV Waldkirch" << "rsv waldkirch Jugend 1" << "rsv waldkirch Jugend 1";
        QTest::newRow("part of the club name, other case") << "RSV Waldkirch" << "waldkirch 2" << "waldkirch 2";
        QTest::newRow("other case, umlauts")
            << QString::fromUtf8("RV Müller-Süd") << QString::fromUtf8("rv MÜLLER-süd 3")
            << QString::fromUtf8("rv MÜLLER-süd 3");
        // Dots and blanks are ignored when comparing, so "St.Gallen" is found in "RC St. Gallen".
        QTest::newRow("dots and blanks differ") << "RC St. Gallen" << "St.Gallen 1" << "St.Gallen 1";
        // A year inside the club name does not stop the match, wherever it stands.
        QTest::newRow("year in the club name") << "RV 1910 Nord" << "RV Nord 1910 II" << "RV Nord 1910 II";
        QTest::newRow("year in the club name only") << "RV Frankfurt 1899" << "Frankfurt 1" << "Frankfurt 1";
        QTest::newRow("digits only") << "RSV Waldkirch" << "1" << "1";
        // Here the name gets the prefix: "Team 1" becomes "RV Nord Team 1".
        QTest::newRow("names no club") << "RV Nord" << "Team 1" << "RV Nord Team 1";
        // Naming a different club counts as not naming one's own, so the own club's name is still
        // put in front.
        QTest::newRow("names another club")
            << QString::fromUtf8("RV Nord") << QString::fromUtf8("RV Süd 1") << QString::fromUtf8("RV Nord RV Süd 1");
    }

    void teamNameAndClubName()
    {
        QFETCH(QString, club);
        QFETCH(QString, team);
        QFETCH(QString, stored);
        // One person line with club (12) and team (14) only.
        const QByteArray lines = test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8() + "\n"
            + test_csvimport::plainLine({"0=Anton", "1=Muster", "12=" + club, "14=" + team}) + "\n";
        const QString path = test_csvimport::writeFile(QStringLiteral("teamname.csv"), lines);
        TeskCsvImport importer(path, test_csvimport::accepting(test_csvimport::plainOptions()));
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        QCOMPARE(importer.teams().size(), 1);
        QCOMPARE(importer.teams().first().name, stored);
    }

    // Results of a whole import for small files of the plain layout.
    void importResults_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QString>("defaultClub");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("clubs");
        QTest::addColumn<int>("persons");

        // Three line kinds: a complete person, a person without club, and a team line without any
        // name.
        const QByteArray hans = test_csvimport::plainLine({"0=Hans", "1=Meier", "12=RV Test"});
        const QByteArray noClub = test_csvimport::plainLine({"0=Hans", "1=Meier"});
        const QByteArray noName = test_csvimport::plainLine({"12=RV Test", "14=Team 1"});
        // With only a header, import fails with the no-club message and yields nothing.
        QTest::newRow("header only") << QList<QByteArray>() << QString() << false
                                     << "keinen Verein gefunden" << QStringList() << 0;
        // A single unassignable line fails the whole import: no person is kept, although the club
        // of the good line is still listed.
        QTest::newRow("line without club")
            << QList<QByteArray>{hans, noClub} << QString() << false
            << "Zuordnung des Vereins fehlgeschlagen." << QStringList{"RV Test"} << 0;
        // defaultClub gives the clubless line a club, and the import succeeds with one person.
        QTest::newRow("default club")
            << QList<QByteArray>{noClub} << "RV Vorgabe" << true << QString()
            << QStringList{"RV Vorgabe"} << 1;
        // A nameless line yields a message but does not fail the import when another person is
        // read. When it is the only line, the import fails.
        QTest::newRow("person without name")
            << QList<QByteArray>{noName, hans} << QString() << true
            << "Zuordnung der Sportler fehlgeschlagen." << QStringList{"RV Test"} << 1;
        QTest::newRow("only a person without name")
            << QList<QByteArray>{noName} << QString() << false
            << "Zuordnung der Sportler fehlgeschlagen." << QStringList{"RV Test"} << 0;
        // Empty, blank-only and separator-free lines at the end are skipped without any message.
        QTest::newRow("trailing lines without separator")
            << QList<QByteArray>{hans, "", "Ende", "   "} << QString() << true << QString()
            << QStringList{"RV Test"} << 1;
    }
    void importResults()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QString, defaultClub);
        QFETCH(bool, result);
        QFETCH(QString, error);
        QFETCH(QStringList, clubs);
        QFETCH(int, persons);

        // Each line is prefixed by '\n', so the file never ends with a line break. The "header
        // only" row is therefore a header without a line end.
        QByteArray bytes = test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8();
        for (const QByteArray& line : lines)
            bytes += "\n" + line;
        const QString path = test_csvimport::writeFile(QStringLiteral("results.csv"), bytes);
        TeskCsvImportOptions options = test_csvimport::plainOptions();
        options.defaultClub = defaultClub;
        TeskCsvImport importer(path, test_csvimport::accepting(options));
        QCOMPARE(importer.import(), result);
        // An empty expected error means errorText must be exactly empty. Otherwise it only has to
        // contain the given fragment.
        if (error.isEmpty())
            QCOMPARE(importer.errorText(), QString());
        else
            QVERIFY2(importer.errorText().contains(error), qPrintable(importer.errorText()));
        QStringList names;
        for (const Club& club : importer.clubs())
            names << club.name;
        QCOMPARE(names, clubs);
        QCOMPARE(importer.athletes().size(), persons);
    }

    // The header is never data, even when it reads like a person line.
    void headerIsNeverData()
    {
        // No header is written here. The first line, although shaped like a person, is taken as
        // the header, so only the second line's club and person are read.
        const QString path = test_csvimport::writeFile(
            QStringLiteral("header.csv"),
            test_csvimport::plainLine({"0=Kopf", "1=Zeile", "12=RV Kopf"}) + "\n"
                + test_csvimport::plainLine({"0=Hans", "1=Meier", "12=RV Test"}) + "\n");
        TeskCsvImport importer(path, test_csvimport::accepting(test_csvimport::plainOptions()));
        QVERIFY(importer.import());
        QCOMPARE(importer.clubs().size(), 1);
        QCOMPARE(importer.clubs().first().name, QStringLiteral("RV Test"));
        QCOMPARE(importer.athletes().size(), 1);
    }

    void contactPersons_data()
    {
        QTest::addColumn<QString>("athleteFlag");
        QTest::addColumn<int>("persons");
        // Field 20 marks the contact. Without the athlete flag (17) it fills only the club
        // contact; with "ja" it is also a person.
        QTest::newRow("contact only") << "" << 1;
        QTest::newRow("contact and athlete") << "ja" << 2;
    }
    // A contact line fills the club's contact; it is listed as a person
    // only with a role of its own.
    void contactPersons()
    {
        QFETCH(QString, athleteFlag);
        QFETCH(int, persons);
        const QString path = test_csvimport::writeFile(
            QStringLiteral("contact.csv"),
            test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8() + "\n"
                + test_csvimport::plainLine({"0=Karla", "1=Kontakt", "12=RV Test", "8=Nordstadt", "20=ja",
                             "17=" + athleteFlag})
                + "\n" + test_csvimport::plainLine({"0=Hans", "1=Meier", "12=RV Test"}) + "\n");
        TeskCsvImport importer(path, test_csvimport::accepting(test_csvimport::plainOptions()));
        QVERIFY(importer.import());
        QCOMPARE(importer.clubs().size(), 1);
        const Club& club = importer.clubs().first();
        QCOMPARE(club.contact.lastName, QStringLiteral("Kontakt"));
        QCOMPARE(club.contact.city, QStringLiteral("Nordstadt"));
        QCOMPARE(importer.athletes().size(), persons);
        // The contact line comes before the normal line, so when both are persons, the plain
        // line's person is last.
        QCOMPARE(importer.athletes().last().lastName, QStringLiteral("Meier"));
    }

    void masterDataChoiceIsPassedOn()
    {
        // A two-column header that the chooser accepts with plainOptions anyway.
        const QString path = test_csvimport::writeFile(QStringLiteral("flags.csv"), "a;b\n");
        TeskCsvImportOptions options = test_csvimport::plainOptions();
        options.masterDataFlags = TeskImport::ExtendNations | TeskImport::ExtendLeagues;
        TeskCsvImport importer(path, test_csvimport::accepting(options));
        // masterDataFlags returns exactly the flags the chooser set.
        QCOMPARE(importer.masterDataFlags(), 5);
        Competition event;
        Club organiser;
        // For this importer and file, importWettkampf fills nothing and returns false.
        QVERIFY(!importer.importWettkampf(event, organiser));
    }

    // A file that cannot be read, or whose options were not chosen, gives
    // a message and nothing to import.
    void refusedFiles_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<bool>("chooserAsked");
        QTest::addColumn<QString>("error");
        // A missing file fails before the chooser is asked. A chooser that returns false is asked
        // and then cancels.
        QTest::newRow("missing file") << false << true << false << "konnte nicht geöffnet";
        QTest::newRow("options cancelled") << true << false << true << "abgebrochen";
    }
    void refusedFiles()
    {
        QFETCH(bool, exists);
        QFETCH(bool, choose);
        QFETCH(bool, chooserAsked);
        QFETCH(QString, error);
        // The name contains "<b>". errorText is rich text (the read error ends in "<br><br>"), so
        // the path must appear escaped and never as raw markup.
        QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("fehlt <b>.csv"));
        if (exists)
            path = test_csvimport::writeFile(QStringLiteral("cancelled.csv"),
                             test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8() + "\n"
                                 + test_csvimport::plainLine({"0=Hans", "1=Meier", "12=RV Test"}) + "\n");
        bool asked = false;
        TeskCsvImportOptions options = test_csvimport::plainOptions();
        options.defaultClub = QStringLiteral("RV Vorgabe");
        // Captures by reference. asked and options outlive the constructor, the only point where
        // the chooser is called.
        TeskCsvImport importer(path, [&](const QStringList&, TeskCsvImportOptions& out) {
            asked = true;
            out = options;
            return choose;
        });
        QCOMPARE(asked, chooserAsked);
        QVERIFY(!importer.isReady());
        QVERIFY2(importer.errorText().contains(error), qPrintable(importer.errorText()));
        QVERIFY(!importer.errorText().contains(QLatin1String("<b>.csv")));
        // Calling import on a refused importer fails without changing the message and leaves
        // clubs, persons and teams empty.
        const QString before = importer.errorText();
        QVERIFY(!importer.import());
        QCOMPARE(importer.errorText(), before);
        QVERIFY(importer.clubs().isEmpty());
        QVERIFY(importer.athletes().isEmpty());
        QVERIFY(importer.teams().isEmpty());
    }

    // A read that fails after the open, in the header or amid the list
    // (the system refuses the file's reads from then on, as a failing disk
    // does), is no end of the list: nothing of it is taken, and the error
    // says that the file could not be read to its end, and why.
    void readFailingMidwayTakesNothing_data()
    {
        QTest::addColumn<bool>("inTheHeader");
        QTest::newRow("in the header") << true;
        QTest::newRow("amid the list") << false;
    }
    void readFailingMidwayTakesNothing()
    {
        QFETCH(bool, inTheHeader);
        // About 64 KiB of person lines, so the file spans several read pieces.
        QByteArray lines = test_csvimport::plainHeader().join(QLatin1Char(';')).toUtf8() + "\n";
        for (int i = 0; lines.size() < 64 * 1024; ++i)
            lines += test_csvimport::plainLine({"0=Hans" + QString::number(i), "1=Meier", "12=RV Test"}) + "\n";
        const QString path = test_csvimport::writeFile(QStringLiteral("failing.csv"), lines);
        // The toolkit reads a file in pieces of 16 kilobytes: the first
        // piece of the list is read, the next one refused.
        testsupport::DeniedRead denied(path, inTheHeader ? 0 : 1000);
        // Without the privilege needed to watch the file, the test is skipped rather than failed.
        if (!denied.watching())
            QSKIP("the system's reads cannot be watched here (not a privileged user)");
        bool asked = false;
        TeskCsvImport importer(path, [&asked](const QStringList&, TeskCsvImportOptions& out) {
            asked = true;
            out = test_csvimport::plainOptions();
            return true;
        });
        // The expected message is compared exactly, with the path inserted and the trailing
        // "<br><br>".
        const QString told = QStringLiteral("Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: das "
                                            "Programm darf sie nicht lesen.<br><br>")
                                 .arg(path);
        // A failure in the header stops the constructor before the chooser, so the importer is
        // neither asked nor ready.
        if (inTheHeader) {
            QVERIFY(!asked);
            QVERIFY(!importer.isReady());
            QCOMPARE(importer.errorText(), told);
        } else {
            QVERIFY(asked);
            QVERIFY(importer.isReady());
            denied.allow(1);
            // The header and the first piece were read, so the failure comes amid the list, and
            // import must report it instead of treating it as the file's end.
            QVERIFY(!importer.import());
            QCOMPARE(importer.errorText(), told);
        }
        // At least one refused read proves the failure path ran. No partial list is kept.
        QVERIFY(denied.denied() > 0);
        QVERIFY(importer.athletes().isEmpty());
        QVERIFY(importer.teams().isEmpty());
    }

    // The address export read back with the proposed columns gives the
    // same persons and each club's contact.
    void addressExportRoundTrip()
    {
        RecordingPrompt prompt;
        // DE and EN are installed, so the exported language "DE" is read back as the same code.
        TeskCsvImport::setLanguageCodes({QStringLiteral("DE"), QStringLiteral("EN")});
        // A new empty database, so the ids inserted below are the only ones present.
        auto db = matchday::openFreshDb();
        QVERIFY(db);

        Club north;
        north.setName(QStringLiteral("RSV Nord"));
        north.contact.setFirstName(QStringLiteral("Karla"));
        north.contact.setLastName(QStringLiteral("Kontakt"));
        north.contact.setCity(QStringLiteral("Nordstadt"));
        north.contact.setPhone(QStringLiteral("+49 30 1234"));
        north.contact.setEmail(QStringLiteral("karla@example.org"));
        const int northId = db->insertVerein(north);
        Club south;
        south.setName(QString::fromUtf8("RV Süd"));
        const int southId = db->insertVerein(south);
        QVERIFY(northId > 0 && southId > 0);

        // Three persons: one with every field set and two roles, one with few fields and another
        // role, and one plain athlete without contact data.
        QList<Athlete> stored;
        Athlete hans;
        hans.setLastName(QString::fromUtf8("Müller"));
        hans.setFirstName(QStringLiteral("Hans Peter"));
        hans.birthDate = QDate(1990, 3, 7);
        hans.gender = 1;
        hans.setNation(QStringLiteral("GER"));
        hans.setLanguage(QStringLiteral("DE"));
        hans.uciId.set(QStringLiteral("10012345678"));
        hans.attributes = Athlete::RoleAthlete | Athlete::RoleCommissaire;
        hans.setEmergencyContact(QString::fromUtf8("Erna Müller"));
        hans.setEmergencyPhone(QStringLiteral("+49 171 555"));
        hans.setPostcode(QStringLiteral("12345"));
        hans.setCity(QStringLiteral("Nordstadt"));
        hans.setStreet(QStringLiteral("Hauptstr. 1"));
        hans.setPhone(QStringLiteral("+4930123"));
        hans.setEmail(QStringLiteral("hans@example.org"));
        hans.clubId = northId;
        stored << hans;
        Athlete eva;
        eva.setLastName(QStringLiteral("Evers"));
        eva.setFirstName(QStringLiteral("Eva"));
        eva.gender = 2;
        eva.setNation(QStringLiteral("AUT"));
        eva.attributes = Athlete::RoleResponsible;
        eva.clubId = southId;
        stored << eva;
        Athlete otto;
        otto.setLastName(QStringLiteral("Ohne"));
        otto.setFirstName(QStringLiteral("Otto"));
        otto.attributes = Athlete::RoleAthlete;
        otto.clubId = northId;
        stored << otto;
        QList<int> ids;
        // Iterates by reference, so each stored copy receives its database id. The same ids choose
        // the export rows.
        for (Athlete& person : stored) {
            person.id = db->insertAthlete(person);
            QVERIFY(person.id > 0);
            ids << person.id;
        }

        const QString path =
            QDir(testsupport::homePath()).filePath(QStringLiteral("roundtrip.csv"));
        CsvAddressExport exporter(db.get());
        QVERIFY(exporter.writeAddresses(path, ids));

        // proposing() matches the export header. Gender 0 is the default for lines that give no
        // gender.
        TeskCsvImport importer(path, test_csvimport::proposing());
        QVERIFY(importer.isReady());
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        QCOMPARE(importer.athletes().size(), stored.size());
        // qAsConst keeps the loop from detaching the list while iterating.
        for (const Athlete& original : qAsConst(stored)) {
            const Athlete* read = test_csvimport::findPerson(importer.athletes(), original.lastName);
            QVERIFY2(read, qPrintable(original.lastName));
            QCOMPARE(read->firstName, original.firstName);
            QCOMPARE(read->birthDate, original.birthDate);
            QCOMPARE(read->gender, original.gender);
            QCOMPARE(read->nation, original.nation);
            QCOMPARE(read->language, original.language);
            QCOMPARE(read->uciId.text(), original.uciId.text());
            QCOMPARE(read->attributes, original.attributes);
            QCOMPARE(read->emergencyContact, original.emergencyContact);
            QCOMPARE(read->emergencyPhone, original.emergencyPhone);
            QCOMPARE(read->postcode, original.postcode);
            QCOMPARE(read->city, original.city);
            QCOMPARE(read->street, original.street);
            QCOMPARE(read->phone, original.phone);
            QCOMPARE(read->email, original.email);
            const Club* club = test_csvimport::findClub(importer.clubs(), read->clubId);
            QVERIFY(club);
            // Imported clubs have their own ids, so a club is matched by name against the club the
            // person was stored with.
            QCOMPARE(club->name, original.clubId == northId ? north.name : south.name);
        }
        // The north club is found through its plain athlete. Its contact fields must survive
        // export and import, because only that club has a contact.
        const Club* readNorth = test_csvimport::findClub(importer.clubs(), test_csvimport::findPerson(importer.athletes(),
                                                                     QStringLiteral("Ohne"))
                                                               ->clubId);
        QCOMPARE(readNorth->contact.lastName, north.contact.lastName);
        QCOMPARE(readNorth->contact.city, north.contact.city);
        QCOMPARE(readNorth->contact.phone, north.contact.phone);
        QCOMPARE(readNorth->contact.email, north.contact.email);
    }

    // A list merged with its warnings shown: they come before the merge's
    // transaction (the recording prompt watches the database), and the
    // persons the warnings name are stored or counted all the same.
    void mergedListWarnsOutsideTheTransaction()
    {
        RecordingPrompt prompt;
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        const QString path = testsupport::sourceFile(QStringLiteral("tests/entries/data/csv/entries_kanton.csv"));
        QVERIFY(!path.isEmpty());
        TeskCsvImport importer(path, test_csvimport::proposing(2));
        QVERIFY(importer.isReady());
        TeskImportEngine engine;
        // Faulty athletes are skipped instead of stopping the merge. The warnings about them are
        // still shown.
        engine.m_skipFaultyAthletes = true;
        QVERIFY2(engine.ImportMeldung(&importer, db.get(), false), qPrintable(engine.m_message));
        // No prompt is left open after the merge.
        QCOMPARE(prompt.pending(), 0);
        // Exactly one shown prompt contains "UCI-Licence|".
        QCOMPARE(prompt.seen().filter(QStringLiteral("UCI-Licence|")).size(), 1);
        // After the merge no transaction is open, and persons were stored in the "sportler" table.
        QVERIFY(!db->inTransaction());
        QVERIFY(db->count("sportler") > 0);
        // The report mentions new teams, so the teams of the file were merged too.
        QVERIFY2(engine.m_report.contains(QStringLiteral("neue</b> Teams")), qPrintable(engine.m_report));
    }
};

int main(int argc, char** argv)
{
    // Runs the test object's slots through testsupport::runTest with the command-line arguments.
    return testsupport::runTest<TestCsvImport>(argc, argv);
}

#include "test_csvimport.moc"
