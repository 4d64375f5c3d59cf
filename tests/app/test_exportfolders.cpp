// Every file dialog of an import or an export starts where the user's files
// are, the user data folder (home + "/Zododore"), whatever folder the
// program runs in and wherever the last file dialog was; the program's own
// tournament templates are chosen from the program folder. One row per
// dialog, each opened on its own road and closed without a choice.

#include "testmain.h"

#include "dialoganswerer.h"
#include "recordingprompt.h"

#include "address/ui/csvaddressexport.h"
#include "admin/ui/templatefiledialog.h"
#include "competition/teskcompetition.h"
#include "db/userdatafolder.h"
#include "documents/ui/doccreator.h"
#include "documents/ui/printpreview.h"
#include "documents/ui/teskcertificateexporter.h"
#include "matchday/ui/teskcompetitionexports.h"
#include "widgets/dateidialog.h"
#include "widgets/exportfiledialog.h"
#include "widgets/logoinput.h"

#include <QDir>
#include <QFileDialog>
#include <QMetaObject>
#include <functional>

namespace test_exportfolders {

// The folders a dialog may start in.
enum class Folder { UserData, ProgramTemplates };

// Opens the dialog on its road; the test closes it without a choice.
using Road = std::function<void(testsupport::RecordingPrompt& prompt)>;

struct Dialog
{
    const char* name;
    Road open;
    Folder folder;
};

const Dialog dialogs[] = {
    // First: the folder it leaves behind as the toolkit's last one must
    // not become the start of the exports after it.
    {"template import", [](testsupport::RecordingPrompt&) { TemplateFileDialog::choose(nullptr); },
     Folder::ProgramTemplates},
    {"homepage export",
     [](testsupport::RecordingPrompt&) {
         TeskCompetition competition(nullptr, QStringLiteral("Cup"));
         TeskCompetitionExports exports(nullptr, &competition, [] { return true; });
         exports.createHtml();
     },
     Folder::UserData},
    {"certificates",
     [](testsupport::RecordingPrompt&) {
         TeskCertificateExporter::exportCertificates(TeskCompetition(nullptr, QStringLiteral("Cup")));
     },
     Folder::UserData},
    {"document as PDF",
     [](testsupport::RecordingPrompt&) {
         DocCreator creator(0);
         creator.pdf();
     },
     Folder::UserData},
    {"document as spreadsheet",
     [](testsupport::RecordingPrompt&) {
         DocCreator creator(0);
         creator.excel();
     },
     Folder::UserData},
    {"document as text",
     [](testsupport::RecordingPrompt&) {
         DocCreator creator(0);
         creator.word();
     },
     Folder::UserData},
    {"preview as PDF",
     [](testsupport::RecordingPrompt&) {
         PrintPreview preview;
         QMetaObject::invokeMethod(&preview, "pdf");
     },
     Folder::UserData},
    {"preview as picture",
     [](testsupport::RecordingPrompt&) {
         PrintPreview preview;
         QMetaObject::invokeMethod(&preview, "picture");
     },
     Folder::UserData},
    {"entry and competition export",
     [](testsupport::RecordingPrompt&) { ExportFileDialog::choose(QStringLiteral("Cup"), QStringLiteral("xml")); },
     Folder::UserData},
    {"address export",
     [](testsupport::RecordingPrompt& prompt) {
         prompt.answerYes(); // the privacy warning
         CsvAddressExport exporter(nullptr);
         exporter.exportAddresses({1});
     },
     Folder::UserData},
    {"logo file",
     [](testsupport::RecordingPrompt&) {
         LogoInput logo(nullptr, QSize(64, 64), true);
         logo.loadLogo();
     },
     Folder::UserData},
    {"import and backup file, browsed",
     [](testsupport::RecordingPrompt&) {
         const DateiDialog::Format formats[] = {{"Datenbank", 10}, {nullptr, 0}};
         DateiDialog dialog(nullptr, false, formats, 10, nullptr);
         QMetaObject::invokeMethod(&dialog, "BrowseFile");
     },
     Folder::UserData},
};

} // namespace test_exportfolders

class ExportFoldersTest : public QObject
{
    Q_OBJECT

private:
    testsupport::DialogAnswerer m_answerer;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        // The program folder's templates.
        QVERIFY(QDir().mkpath(QStringLiteral("TESK_Templates")));
    }

    void everyDialogStartsWhereTheUsersFilesAre_data()
    {
        QTest::addColumn<int>("dialog");
        for (int i = 0; i < int(std::size(test_exportfolders::dialogs)); ++i)
            QTest::newRow(test_exportfolders::dialogs[i].name) << i;
    }

    void everyDialogStartsWhereTheUsersFilesAre()
    {
        QFETCH(int, dialog);
        const test_exportfolders::Dialog& d = test_exportfolders::dialogs[dialog];
        const QString expected = d.folder == test_exportfolders::Folder::UserData
            ? QDir(userDataFolder()).absolutePath()
            : QDir::current().absoluteFilePath(QStringLiteral("TESK_Templates"));
        // Not where the program runs.
        QVERIFY(QDir::currentPath() != QDir(userDataFolder()).absolutePath());

        testsupport::RecordingPrompt prompt;
        QString shown;
        m_answerer.handleNext([&shown](QWidget* w) {
            auto* chooser = qobject_cast<QFileDialog*>(w);
            QVERIFY2(chooser, qPrintable(testsupport::describeDialog(w)));
            shown = chooser->directory().absolutePath();
            chooser->reject();
        });
        d.open(prompt);
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(shown, expected);
        QCOMPARE(prompt.pending(), 0);
    }
};

int main(int argc, char** argv) { return testsupport::runTest<ExportFoldersTest>(argc, argv); }

#include "test_exportfolders.moc"
