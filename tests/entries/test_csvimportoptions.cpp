// The options dialog of the CSV entry import: the columns it offers, the
// preselection of the known layouts, and that its results reach the
// importer only when it is accepted.

#include "testmain.h"

#include "address/ui/csvaddressexport.h"
#include "address/ui/nationselector.h"
#include "dialoganswerer.h"
#include "entries/teskcsvimport.h"
#include "entries/ui/teskcsvimportoptionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using testsupport::DialogAnswerer;

namespace test_csvimportoptions {

using F = TeskCsvImport::Field;

// Builds a header of size fields named c0, c1 and so on, except where names gives a name for that
// index; for example numberedHeader(3, {{1, "Kanton"}}) gives c0, Kanton, c2, so a known layout
// can be placed at an exact column.
QStringList numberedHeader(int size, const QMap<int, QString>& names)
{
    QStringList header;
    // QMap::value returns the generated cN name for every index that names lacks.
    for (int i = 0; i < size; ++i)
        header << names.value(i, QStringLiteral("c%1").arg(i));
    return header;
}

// Returns the first push button whose text equals text exactly, or nullptr, which every caller
// checks with QVERIFY before clicking.
QPushButton* buttonWithText(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Fills every default and flag, picks the e-mail column, then presses Ok.
void fillAndAccept(QWidget* widget)
{
    // qobject_cast yields null when the widget shown is not the options dialog; QVERIFY then
    // returns from this void helper and fails the test.
    auto* dialog = qobject_cast<TeskCsvImportOptionsDialog*>(widget);
    QVERIFY(dialog);
    // Index 0 of every choice is the empty "not in the file" entry, so index 2 is header column 1;
    // with the header Name, Mail that makes the Email field read column 1.
    dialog->columnChoice(test_csvimportoptions::F::Email)->setCurrentIndex(2);
    // Checking defaultFemale is what the caller later sees as defaultGender 2.
    dialog->findChild<QRadioButton*>(QStringLiteral("defaultFemale"))->setChecked(true);
    dialog->findChild<NationSelector*>(QStringLiteral("defaultNation"))
        ->setEditText(QStringLiteral("SUI"));
    dialog->findChild<QLineEdit*>(QStringLiteral("defaultClub"))
        ->setText(QStringLiteral("RV Vorgabe"));
    for (const char* name : {"extendNations", "extendFederations", "extendLeagues"})
        dialog->findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true);
    QPushButton* ok = buttonWithText(dialog, QStringLiteral("Ok"));
    QVERIFY(ok);
    ok->click();
}

// Makes changes that must not reach the caller, then cancels.
void changeAndCancel(QWidget* widget)
{
    auto* dialog = qobject_cast<TeskCsvImportOptionsDialog*>(widget);
    QVERIFY(dialog);
    // Index 1 is header column 0, so FirstName would read column 0 if this change were kept.
    dialog->columnChoice(test_csvimportoptions::F::FirstName)->setCurrentIndex(1);
    dialog->findChild<QRadioButton*>(QStringLiteral("defaultMale"))->setChecked(true);
    QPushButton* cancel = buttonWithText(dialog, QStringLiteral("Cancel"));
    QVERIFY(cancel);
    cancel->click();
}

} // namespace test_csvimportoptions

// Runs the options dialog directly, through its static showOptions and through the importer's
// chooser, checking the offered columns, the preselection of known headers, which results reach
// the caller, and that Return cannot accept it.
class TestCsvImportOptions : public QObject
{
    Q_OBJECT

private slots:
    // Every choice offers "not in the file" and the header fields exactly
    // as written, in file order.
    void columnsOffered()
    {
        // Padding and an empty field show that header texts are offered untrimmed and that empty
        // ones are kept.
        const QStringList header = {QStringLiteral(" Name "), QStringLiteral("Vorname"),
                                    QString(), QStringLiteral("Verein")};
        TeskCsvImportOptionsDialog dialog(header, nullptr);
        for (int field = 0; field < TeskCsvImport::FieldCount; ++field) {
            QComboBox* choice = dialog.columnChoice(field);
            QVERIFY(choice);
            QStringList offered;
            for (int i = 0; i < choice->count(); ++i)
                offered << choice->itemText(i);
            // With this four-field header each choice must list five entries: the empty one first,
            // then the four fields unchanged.
            QCOMPARE(offered, QStringList{QString()} + header);
            // None of these header names is a known layout, so every choice stays on "not in the
            // file".
            QCOMPARE(choice->currentIndex(), 0);
        }
        // Field numbers outside 0 to FieldCount - 1 give no combo box rather than a wrong one.
        QVERIFY(!dialog.columnChoice(TeskCsvImport::FieldCount));
        QVERIFY(!dialog.columnChoice(-1));
    }

    // The address export's header: each choice stands on the export's
    // column of that field.
    void addressExportLayoutPreselected()
    {
        const QStringList header = CsvAddressExport::rowFields(nullptr, QString());
        TeskCsvImportOptionsDialog dialog(header, nullptr);
        const QMap<int, QString> expected = {
            {test_csvimportoptions::F::FirstName, "Firstname"},        {test_csvimportoptions::F::LastName, "Familyname"},
            {test_csvimportoptions::F::BirthDate, "Birthday"},         {test_csvimportoptions::F::Gender, "Gender"},
            {test_csvimportoptions::F::UciIdField, "UCI-ID"},          {test_csvimportoptions::F::Nation, "Nation"},
            {test_csvimportoptions::F::Language, "Language"},          {test_csvimportoptions::F::Postcode, "ZIP"},
            {test_csvimportoptions::F::City, "City"},                  {test_csvimportoptions::F::Street, "Street"},
            {test_csvimportoptions::F::Phone, "Phone"},                {test_csvimportoptions::F::Email, "Email"},
            {test_csvimportoptions::F::ClubName, "Club"},              {test_csvimportoptions::F::IsAthlete, "isAthlete"},
            {test_csvimportoptions::F::IsCommissaire, "isCommisaire"}, {test_csvimportoptions::F::IsResponsible, "isResponsible"},
            {test_csvimportoptions::F::IsContact, "isContact"},        {test_csvimportoptions::F::EmergencyFirst, "EmergencyContact"},
            {test_csvimportoptions::F::EmergencyPhone, "EmergencyPhone"}};
        // Fields missing from expected yield an empty string, which is the text of the "not in the
        // file" entry, so those fields must stay unmapped.
        for (int field = 0; field < TeskCsvImport::FieldCount; ++field)
            QCOMPARE(dialog.columnChoice(field)->currentText(), expected.value(field));
        // The dialog's starting map must equal what the importer proposes by itself for the same
        // header.
        QCOMPARE(dialog.chosenOptions().columnMap, TeskCsvImport::proposedColumns(header));
    }

    void preselection_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("column");
        // Column -1 means the field is not read; with Kanton at index 14 in 23 fields, the club is
        // expected at 15 and the emergency phone at 22.
        QTest::newRow("Kanton: club") << test_csvimportoptions::numberedHeader(23, {{14, "Kanton"}}) << int(test_csvimportoptions::F::ClubName)
                                      << 15;
        QTest::newRow("Kanton: emergency phone")
            << test_csvimportoptions::numberedHeader(23, {{14, "Kanton"}}) << int(test_csvimportoptions::F::EmergencyPhone) << 22;
        // The same Kanton layout with only 21 fields must leave both emergency fields unread.
        QTest::newRow("Kanton, 21 fields: emergency contact not read")
            << test_csvimportoptions::numberedHeader(21, {{14, "Kanton"}}) << int(test_csvimportoptions::F::EmergencyFirst) << -1;
        QTest::newRow("Kanton, 21 fields: emergency phone not read")
            << test_csvimportoptions::numberedHeader(21, {{14, "Kanton"}}) << int(test_csvimportoptions::F::EmergencyPhone) << -1;
        // With NationalLicence at 8 and Kanton at 14 in 21 fields, the club is still taken from
        // column 15.
        QTest::newRow("Kanton wins over NationalLicence")
            << test_csvimportoptions::numberedHeader(21, {{8, "NationalLicence"}, {14, "Kanton"}}) << int(test_csvimportoptions::F::ClubName)
            << 15;
        QTest::newRow("KRLizenz: responsible")
            << test_csvimportoptions::numberedHeader(22, {{8, "KRLizenz"}}) << int(test_csvimportoptions::F::IsResponsible) << 21;
        // The layout is recognised only by its exact spelling; kanton in lower case maps nothing.
        QTest::newRow("lower-case kanton is unknown")
            << test_csvimportoptions::numberedHeader(23, {{14, "kanton"}}) << int(test_csvimportoptions::F::ClubName) << -1;
    }
    void preselection()
    {
        QFETCH(QStringList, header);
        QFETCH(int, field);
        QFETCH(int, column);
        TeskCsvImportOptionsDialog dialog(header, nullptr);
        // The combo index is the column plus one because of the leading empty entry, so an unread
        // field (-1) sits on index 0.
        QCOMPARE(dialog.columnChoice(field)->currentIndex(), column + 1);
        // The map itself holds the plain column number, or -1.
        QCOMPARE(dialog.chosenOptions().columnMap.at(field), column);
    }

    // Ok with nothing touched in a file of unknown layout: nothing mapped,
    // no defaults, no master-data table.
    void untouchedUnknownLayout()
    {
        DialogAnswerer answerer;
        // The handler receives the dialog that showOptions opens and only presses Ok.
        answerer.handleNext([](QWidget* dialog) {
            QPushButton* ok = test_csvimportoptions::buttonWithText(dialog, QStringLiteral("Ok"));
            QVERIFY(ok);
            ok->click();
        });
        TeskCsvImportOptions options;
        // A value preset by the caller shows that Ok overwrites defaults with the dialog's fields,
        // empty here, instead of keeping them.
        options.defaultClub = QStringLiteral("vorher");
        // The header a, b is no known layout.
        QVERIFY(TeskCsvImportOptionsDialog::showOptions({"a", "b"}, options, nullptr));
        // One -1 per field: FieldCount entries, none mapped.
        QCOMPARE(options.columnMap, QVector<int>(TeskCsvImport::FieldCount, -1).toList());
        QCOMPARE(options.defaultGender, 0);
        QCOMPARE(options.defaultNation, QString());
        QCOMPARE(options.defaultClub, QString());
        QCOMPARE(options.masterDataFlags, 0);
    }

    // The dialog's choices reach the caller on Ok and not on Cancel.
    void resultsOnlyOnAccept()
    {
        const QStringList header = {QStringLiteral("Name"), QStringLiteral("Mail")};
        DialogAnswerer answerer;
        TeskCsvImportOptions options;
        options.defaultClub = QStringLiteral("vorher");
        // Gender 2 is preset so the cancelled choice of defaultMale would show as a change.
        options.defaultGender = 2;
        answerer.handleNext(test_csvimportoptions::changeAndCancel);
        QVERIFY(!TeskCsvImportOptionsDialog::showOptions(header, options, nullptr));
        // On Cancel showOptions returns false and leaves options exactly as given, so columnMap
        // stays empty.
        QVERIFY(options.columnMap.isEmpty());
        QCOMPARE(options.defaultClub, QStringLiteral("vorher"));
        QCOMPARE(options.defaultGender, 2);

        // The same options object is reused, so this run starts from the values kept above.
        answerer.handleNext(test_csvimportoptions::fillAndAccept);
        QVERIFY(TeskCsvImportOptionsDialog::showOptions(header, options, nullptr));
        QCOMPARE(options.columnMap.size(), int(TeskCsvImport::FieldCount));
        QCOMPARE(options.columnMap.at(test_csvimportoptions::F::Email), 1);
        // The FirstName change from the cancelled run does not carry over, and Name, Mail
        // preselects no first-name column.
        QCOMPARE(options.columnMap.at(test_csvimportoptions::F::FirstName), -1);
        QCOMPARE(options.defaultGender, 2);
        QCOMPARE(options.defaultNation, QStringLiteral("SUI"));
        QCOMPARE(options.defaultClub, QStringLiteral("RV Vorgabe"));
        // Each checked extend box adds its own flag to masterDataFlags.
        QCOMPARE(options.masterDataFlags, TeskImport::ExtendNations | TeskImport::ExtendFederations
                                              | TeskImport::ExtendLeagues);
    }

    void chooserDrivesTheImporter_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    // The importer runs the dialog once it has opened the file; the
    // dialog's choice decides whether it can import.
    void chooserDrivesTheImporter()
    {
        QFETCH(bool, accept);
        // The CSV file is written under the test home directory.
        const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("list.csv"));
        {
            // The inner scope closes the file, writing it out, before the importer opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QStringList header = CsvAddressExport::rowFields(nullptr, QString());
            // The header is the address export's own, joined with semicolons and ended with CRLF,
            // so the dialog preselects its columns; the next row holds one athlete whose first
            // name is Hans.
            file.write(header.join(QLatin1Char(';')).toUtf8() + "\r\n");
            file.write("Meier;Hans;07.03.1990;m;GER;;RV Test;;;true;false;false;false;;;;;;;\r\n");
        }
        QStringList shown;
        DialogAnswerer answerer;
        answerer.handleNext([&](QWidget* widget) {
            auto* dialog = qobject_cast<TeskCsvImportOptionsDialog*>(widget);
            QVERIFY(dialog);
            // Starting at 1 skips the empty entry, so shown should equal the header the importer
            // passed on.
            for (int i = 1; i < dialog->columnChoice(0)->count(); ++i)
                shown << dialog->columnChoice(0)->itemText(i);
            // Accepting or rejecting the dialog directly leaves its preselected columns unchanged.
            accept ? dialog->accept() : dialog->reject();
        });
        TeskCsvImport importer(path, TeskCsvImportOptionsDialog::chooser(nullptr));
        // No handler is left over, so the dialog was shown while the importer was being
        // constructed.
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(shown, CsvAddressExport::rowFields(nullptr, QString()));
        // When cancelled, the importer is not ready, imports nothing and reports an error text
        // instead.
        QCOMPARE(importer.isReady(), accept);
        QCOMPARE(importer.import(), accept);
        QCOMPARE(importer.athletes().size(), accept ? 1 : 0);
        if (accept)
            QCOMPARE(importer.athletes().first().firstName, QStringLiteral("Hans"));
        else
            QVERIFY(!importer.errorText().isEmpty());
    }

    // Return in a choice must not end the dialog: it has no default button.
    void returnKeyDoesNotAccept()
    {
        TeskCsvImportOptionsDialog dialog({"a", "b"}, nullptr);
        dialog.show();
        // Waiting for the window to be exposed makes sure the key press reaches a visible dialog.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // With no default or auto-default button, Return has no button to press.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            QVERIFY(!button->isDefault() && !button->autoDefault());
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("defaultClub")),
                        Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // result() stays 0, the value a dialog holds before it is accepted.
        QCOMPARE(dialog.result(), 0);
    }
};

int main(int argc, char** argv)
{
    // The test class is handed to the shared runner, whose return value becomes the exit code.
    return testsupport::runTest<TestCsvImportOptions>(argc, argv);
}

#include "test_csvimportoptions.moc"
