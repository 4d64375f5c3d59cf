/*
 * Tests the competition editor's outputs: the HTML homepage built by TeskHomepage, the print and
 * export actions of TeskCompetitionExports, and the checks on mail addresses and oid text. Each
 * test opens a fresh database, builds a TeskCompetition in memory and gives the export object a
 * saved-state callback with a fixed answer, so a test can choose the unsaved-data path. Prompts go
 * to a RecordingPrompt and dialogs to a DialogAnswerer, so no test waits for a user. Between init
 * and cleanup the file and mailto URL handlers point at this object, and each URL the code would
 * open lands in m_opened instead.
 */
#include "matchdaydb.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskhomepage.h"
#include "competition/teskmailrecipients.h"
#include "matchday/ui/teskcompetitionexports.h"
#include "documents/ui/teskprintdialog.h"
#include "matchday/ui/teskoidvalidator.h"
#include "dialoganswerer.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QWidget>

class TestCompetitionOptions : public QObject
{
    Q_OBJECT

public slots:
    // Receives the URLs that QDesktopServices::openUrl would pass to the system. It must stay a
    // public slot with this signature, because setUrlHandler calls it by name through the
    // meta-object system.
    void openUrl(const QUrl& url) { m_opened.append(url); }

private slots:
    void init()
    {
        // Clearing first limits each test's check of m_opened to what that test opened.
        m_opened.clear();
        // The slot name passed here must match openUrl exactly, since it is looked up at call time
        // rather than at compile time.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openUrl");
    }
    void cleanup()
    {
        // Both handlers are unset after each test, so nothing calls this object after the test run
        // has finished with it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }

    void homepageEscapesPublishedTexts();
    void homepageOpensTheOnlyDay_data();
    void homepageOpensTheOnlyDay();
    void homepageSummaryListsEachDateOnce();
    void homepageRemovesFixedWidths();
    void unwritableHomepageIsReportedAndNotOpened();
    void writtenHomepageIsOpened();
    void unsavedCompetitionIsNotExported_data();
    void unsavedCompetitionIsNotExported();
    void savedCompetitionReachesTheNotice_data();
    void savedCompetitionReachesTheNotice();
    void printOffersTheCompetitionDocuments();
    void certificatesAskForTheirFileEvenUnsaved();
    void mailAddressCheck_data();
    void mailAddressCheck();
    void noMailWithoutRecipient();
    void oidValidator_data();
    void oidValidator();

private:
    // Builds a match group with the given start. A default QDateTime is invalid and gives a group
    // without a date, as homepageSummaryListsEachDateOnce uses it.
    static TeskMatchGroup group(const QString& name, const QDateTime& when)
    {
        TeskMatchGroup g(name);
        g.dateTime = when;
        return g;
    }

    // Every URL opened during the current test, in order of opening.
    QList<QUrl> m_opened;
};

// Every text taken from the competition, the remark, the day, the link and the service name goes
// through HTML escaping: <, >, & and the double quote come out as entities, so none of the tags
// put into them survives as markup.
void TestCompetitionOptions::homepageEscapesPublishedTexts()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Cup <b>A&B</b>"));
    competition.remark = QStringLiteral("<script>alert(1)</script>");
    TeskMatchDay day(QStringLiteral("Tag \"1\" <i>"));
    day.m_groups.append(group(QStringLiteral("G"), QDateTime()));
    competition.m_matchDays.append(day);

    const QString page = TeskHomepage::html(
        competition, QStringLiteral("https://x.example.org/leagues/a\"><script>"),
        QStringLiteral("svc<>"), QDate(2026, 5, 1));
    QVERIFY(page.contains(QStringLiteral("<h2>Cup &lt;b&gt;A&amp;B&lt;/b&gt;</h2>")));
    QVERIFY(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    QVERIFY(page.contains(QStringLiteral("Tag &quot;1&quot; &lt;i&gt;")));
    QVERIFY(page.contains(QStringLiteral("svc&lt;&gt;")));
    QVERIFY(!page.contains(QStringLiteral("<script>alert")));
    // The link is checked as well: its quote and bracket must not close the attribute and begin a
    // tag.
    QVERIFY(!page.contains(QStringLiteral("\"><script>")));
    QVERIFY(!page.contains(QStringLiteral("<i>")));
}

// With one day the page opens that day's details element; with two days neither starts open.
void TestCompetitionOptions::homepageOpensTheOnlyDay_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("open");
    QTest::newRow("one day") << 1 << true;
    QTest::newRow("two days") << 2 << false;
}

void TestCompetitionOptions::homepageOpensTheOnlyDay()
{
    QFETCH(int, days);
    QFETCH(bool, open);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Liga"));
    // Days are numbered from 1 in their names and in the details ids, so with days = 2 the page
    // must hold day1 and day2, and the last id is checked below.
    for (int d = 0; d < days; ++d)
        competition.m_matchDays.append(TeskMatchDay(QStringLiteral("Tag %1").arg(d + 1)));
    const QString page = TeskHomepage::html(competition, QString(), QString(), QDate(2026, 5, 1));
    QCOMPARE(page.contains(QStringLiteral("<details id=\"day1\" open=\"1\">")), open);
    // No element of class cycleball appears for these competitions.
    QVERIFY(!page.contains(QStringLiteral("class=\"cycleball\"")));
    QVERIFY(page.contains(QStringLiteral("<details id=\"day%1\"").arg(days)));
}

// Groups A and B share 07.03.2026, C has no date and D falls on the next day. The summary
// therefore names two dates in group order, and the dateless group adds nothing.
void TestCompetitionOptions::homepageSummaryListsEachDateOnce()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Liga"));
    TeskMatchDay day(QStringLiteral("Tag"));
    const QDateTime first(QDate(2026, 3, 7), QTime(10, 0));
    day.m_groups.append(group(QStringLiteral("A"), first));
    day.m_groups.append(group(QStringLiteral("B"), first.addSecs(3600)));
    day.m_groups.append(group(QStringLiteral("C"), QDateTime()));
    day.m_groups.append(group(QStringLiteral("D"), first.addDays(1)));
    competition.m_matchDays.append(day);
    const QString page = TeskHomepage::html(competition, QString(), QString(), QDate(2026, 5, 1));
    // Only the first summary is cut out; end - start leaves the closing tag itself out of the
    // compared text.
    const int start = page.indexOf(QStringLiteral("<summary>"));
    const int end = page.indexOf(QStringLiteral("</summary>"));
    QVERIFY(start >= 0 && end > start);
    QCOMPARE(page.mid(start, end - start),
             QStringLiteral("<summary>Tag,  <div class=\"date\">07.03.2026</div>"
                            ",  <div class=\"date\">08.03.2026</div>"));
}

// Only lower-case width attributes are removed, each together with its value. The space before
// each one stays, which is why "<table >" keeps a blank and the upper-case WIDTH survives.
void TestCompetitionOptions::homepageRemovesFixedWidths()
{
    QCOMPARE(TeskHomepage::withoutWidths(
                 QStringLiteral("<table width=\"100%\"><td width=\"20\" WIDTH=\"3\">x</td>")),
             QStringLiteral("<table ><td  WIDTH=\"3\">x</td>"));
}

// The target's folder does not exist, so the export must fail with exactly one critical prompt,
// write no file and open nothing.
void TestCompetitionOptions::unwritableHomepageIsReportedAndNotOpened()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    testsupport::RecordingPrompt prompt;
    TeskCompetition competition(db.get(), QStringLiteral("Liga"));
    QWidget editor;
    // The third argument answers whether the competition is saved. It is true here, so the save
    // reminder does not stop the export before it tries to write.
    TeskCompetitionExports exports(&editor, &competition, [] { return true; });
    const QString file =
        QDir(testsupport::homePath()).filePath(QStringLiteral("missing/dir/Liga.html"));
    // The prompt's title is the application name, so the name is set before the call to match the
    // expected text below.
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QVERIFY(!exports.exportHomepage(file));
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Critical });
    // In the user's language, under the program's name.
    QCOMPARE(prompt.lastText(),
             QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert nicht.")
                 .arg(file, QDir(testsupport::homePath()).filePath(QStringLiteral("missing/dir"))));
    QVERIFY(!QFile::exists(file));
}

// createHtml asks for a file under the competition's name plus .html, writes the page there, then
// opens it through the file URL handler without any prompt.
void TestCompetitionOptions::writtenHomepageIsOpened()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    testsupport::RecordingPrompt prompt;
    TeskCompetition competition(db.get(), QStringLiteral("Stadtmeisterschaft Müllheim"));
    QWidget editor;
    TeskCompetitionExports exports(&editor, &competition, [] { return true; });
    QString suggested;
    const QString file = QDir(testsupport::homePath()).filePath(QStringLiteral("seite.html"));
    // The chooser stands in for the file dialog. It records the proposed name and answers with a
    // path in the test home.
    exports.setFileChooser([&](const QString& name) {
        suggested = name;
        return file;
    });
    exports.createHtml();
    QCOMPARE(suggested, QStringLiteral("Stadtmeisterschaft Müllheim.html"));
    QCOMPARE(m_opened, QList<QUrl>{ QUrl::fromLocalFile(file) });
    QVERIFY(prompt.seen().isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The page is read back as UTF-8, so the umlaut in the heading must match after decoding.
    const QString page = QString::fromUtf8(written.readAll());
    QVERIFY(page.contains(QStringLiteral("<h2>Stadtmeisterschaft Müllheim</h2>")));
    // The doctype without its DTD address keeps browsers in the mode where the
    // overview's grid holds the ranking table.
    QVERIFY2(page.startsWith(QStringLiteral(
                 "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>")),
             qPrintable(page.left(120)));
}

// Each operation has a number for the switch in the test. The expected text is title|message as
// RecordingPrompt records it: for printing the title is the editor's window title, and each export
// has a fixed title. The print and homepage messages break with <br>, the XML and cycleball ones
// with <p>.
void TestCompetitionOptions::unsavedCompetitionIsNotExported_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("expected");
    QTest::newRow("print") << 0
                           << QStringLiteral("Wettkampf|Die Daten wurden bearbeitet!<br>Bitte "
                                             "speichern Sie diese vor dem Drucken ab.");
    QTest::newRow("xml") << 1
                         << QStringLiteral("XML export|Die Daten wurden bearbeitet!<p>Bitte "
                                           "speichern Sie diese vor dem Export ab.");
    QTest::newRow("cycleball") << 2
                               << QStringLiteral("Cycleball export|Die Daten wurden "
                                                 "bearbeitet!<p>Bitte speichern Sie diese vor "
                                                 "dem Export ab.");
    QTest::newRow("homepage") << 3
                              << QStringLiteral("Homepage export|Die Daten wurden "
                                                "bearbeitet!<br>Bitte speichern Sie diese vor "
                                                "dem Export ab.");
}

void TestCompetitionOptions::unsavedCompetitionIsNotExported()
{
    QFETCH(int, operation);
    QFETCH(QString, expected);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    testsupport::RecordingPrompt prompt;
    TeskCompetition competition(db.get(), QStringLiteral("Neu"));
    QWidget editor;
    editor.setWindowTitle(QStringLiteral("Wettkampf"));
    // The callback reports unsaved data, so each operation must stop at its reminder.
    TeskCompetitionExports exports(&editor, &competition, [] { return false; });
    bool chooserAsked = false;
    // Any call to the chooser would mean that the save check came after the file choice.
    exports.setFileChooser([&](const QString&) {
        chooserAsked = true;
        return QDir(testsupport::homePath()).filePath(QStringLiteral("x.html"));
    });
    switch (operation) {
    case 0: exports.print(); break;
    case 1: QVERIFY(!exports.createXML()); break;
    case 2: exports.createCycleball(); break;
    // Operation 3, the homepage, falls to the default branch.
    default: exports.createHtml(); break;
    }
    QCOMPARE(prompt.seen(), QStringList{ expected });
    QVERIFY(!chooserAsked);
    QVERIFY(m_opened.isEmpty());
}

void TestCompetitionOptions::savedCompetitionReachesTheNotice_data()
{
    QTest::addColumn<int>("operation");
    // Both rows pass saved = true, so the callback is built the same way as in the other tests.
    QTest::addColumn<bool>("saved");
    QTest::newRow("xml") << 1 << true;
    QTest::newRow("cycleball") << 2 << true;
}

void TestCompetitionOptions::savedCompetitionReachesTheNotice()
{
    QFETCH(int, operation);
    QFETCH(bool, saved);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    testsupport::RecordingPrompt prompt;
    TeskCompetition competition(db.get(), QStringLiteral("Liga"));
    QWidget editor;
    TeskCompetitionExports exports(&editor, &competition, [saved] { return saved; });
    if (operation == 1) {
        // The saved competition gets to the choice of its file; cancelled
        // there, nothing is written and nothing more is said.
        bool chooserAsked = false;
        exports.setFileChooser([&](const QString&) {
            chooserAsked = true;
            return QString();
        });
        QVERIFY(!exports.createXML());
        QVERIFY(chooserAsked);
        QVERIFY(prompt.seen().isEmpty());
        return;
    }
    // Cycleball export of this empty competition ends in exactly one prompt, and that prompt says
    // no data was created.
    exports.createCycleball();
    QCOMPARE(prompt.seen().size(), 1);
    QVERIFY(prompt.lastText().contains(
        QStringLiteral("Keine Daten erstellt.")));
}

// A saved competition is printed through its print dialog, which offers the
// four competition documents in their order.
void TestCompetitionOptions::printOffersTheCompetitionDocuments()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Liga"));
    competition.type = 1;
    competition.state = 3;
    // The settings are stored before printing; the test fails early if the save does not succeed.
    QVERIFY(competition.save());
    QWidget editor;
    TeskCompetitionExports exports(&editor, &competition, [] { return true; });
    testsupport::DialogAnswerer answerer;
    QStringList titles;
    // The handler runs on the next dialog that is shown. It reads the choice buttons in their
    // group order, then rejects the dialog so print() returns without printing.
    answerer.handleNext([&](QWidget* widget) {
        auto* dialog = qobject_cast<TeskPrintDialog*>(widget);
        QVERIFY(dialog);
        for (QAbstractButton* button : dialog->choiceButtons()->buttons())
            titles << button->text();
        dialog->reject();
    });
    exports.print();
    // A pending count of 0 proves that the dialog did appear and was handled.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(titles, QStringList({ QStringLiteral("Übersicht"), QStringLiteral("Lizenzkontrolle"),
                                   QStringLiteral("Spielplan"), QStringLiteral("Nenngeld") }));
}

// The certificate data may come from unsaved work: the file is asked for at
// once, under the proposed name.
void TestCompetitionOptions::certificatesAskForTheirFileEvenUnsaved()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    TeskCompetition competition(db.get(), QStringLiteral("Liga"));
    competition.state = 3;
    QWidget editor;
    // The competition counts as unsaved here, yet the file dialog must still appear, unlike for
    // the exports above.
    TeskCompetitionExports exports(&editor, &competition, [] { return false; });
    testsupport::DialogAnswerer answerer;
    QString proposed;
    answerer.handleNext([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        // The proposed name is taken from the dialog's preselected file, file name only.
        proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->reject();
    });
    exports.createCertificate();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(proposed, QStringLiteral("Urkunden_Liga.txt"));
}

void TestCompetitionOptions::mailAddressCheck_data()
{
    // Valid rows are single addresses, including non-ASCII letters. Rows that would add a second
    // recipient, a header or a query to a mailto link, or that break the basic address form, are
    // refused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "anna.meier@radball.example.de" << true;
    QTest::newRow("plus") << "a+b_c-d@x-y.org" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("second recipient") << "a@b.de,evil@x.org" << false;
    QTest::newRow("semicolon") << "a@b.de;evil@x.org" << false;
    QTest::newRow("attachment") << "a@b.de?attach=/etc/passwd" << false;
    QTest::newRow("query") << "a@b.de&cc=x@y.org" << false;
    QTest::newRow("encoded") << "a%2Cb@c.de" << false;
    QTest::newRow("space") << "a b@c.de" << false;
    QTest::newRow("newline") << "a@b.de\nBcc: x@y.org" << false;
    QTest::newRow("no domain dot") << "a@localhost" << false;
    QTest::newRow("angle") << "<a@b.de>" << false;
    QTest::newRow("two at") << "a@b@c.de" << false;
    QTest::newRow("umlauts") << QStringLiteral("jürgen@rv-köln.de") << true;
    // 254 characters in all is the longest address; one more is none.
    const QString domain = QStringLiteral("@rv.de");
    // 254 - 6 = 248 letters a, plus the 6 characters of @rv.de, make 254 characters; the next row
    // makes 255.
    QTest::newRow("254 characters") << QString(254 - domain.size(), QLatin1Char('a')) + domain << true;
    QTest::newRow("255 characters") << QString(255 - domain.size(), QLatin1Char('a')) + domain << false;
}

void TestCompetitionOptions::mailAddressCheck()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Only valid addresses go on to the encoding checks below.
    QCOMPARE(TeskMailRecipients::isMailAddress(text), valid);
    if (!valid)
        return;
    // Plain letters go into the link as they are, others percent-encoded.
    const QString encoded = TeskMailRecipients::encoded({ text }).value(0);
    QCOMPARE(QUrl::fromPercentEncoding(encoded.toLatin1()), text);
    // Latin-1 and UTF-8 bytes are equal only when every character is ASCII. So the umlaut row
    // skips the unchanged check, and every other valid row must come out untouched.
    if (text.toLatin1() == text.toUtf8())
        QCOMPARE(encoded, text);
}

// No recipient can be collected from a bare competition, so offerMail gives one warning and opens
// no mailto link, even with the prompt set to answer yes.
void TestCompetitionOptions::noMailWithoutRecipient()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    testsupport::RecordingPrompt prompt;
    TeskCompetition competition(db.get(), QStringLiteral("Liga"));
    QWidget editor;
    TeskCompetitionExports exports(&editor, &competition, [] { return true; });
    QVERIFY(TeskMailRecipients::collect(competition).isEmpty());
    prompt.answerYes();
    exports.offerMail(QDir(testsupport::homePath()).filePath(QStringLiteral("liga.xml")));
    QCOMPARE(prompt.pending(), 0);
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level>{ UserPrompt::Warning });
    QVERIFY(m_opened.isEmpty());
}

void TestCompetitionOptions::oidValidator_data()
{
    // Only ASCII letters and digits are Acceptable. Empty text is Intermediate, which a QLineEdit
    // allows while editing but does not treat as finished input. Anything else, even a single
    // umlaut, is Invalid.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    QTest::newRow("letters") << "abcXYZ" << int(QValidator::Acceptable);
    QTest::newRow("all digits") << "0123456789" << int(QValidator::Acceptable);
    QTest::newRow("mixed") << "bl2026" << int(QValidator::Acceptable);
    QTest::newRow("empty") << "" << int(QValidator::Intermediate);
    QTest::newRow("slash") << "a/b" << int(QValidator::Invalid);
    QTest::newRow("query") << "a?x=1" << int(QValidator::Invalid);
    QTest::newRow("space") << "a b" << int(QValidator::Invalid);
    QTest::newRow("umlaut") << "ä" << int(QValidator::Invalid);
}

void TestCompetitionOptions::oidValidator()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    TeskOidValidator validator;
    // validate takes the cursor position by reference, so it needs a variable even though the
    // result is all that is checked.
    int pos = 0;
    QCOMPARE(int(validator.validate(text, pos)), state);
}

// runTest runs the QtTest slots of this class and returns their result as the exit code.
int main(int argc, char** argv) { return testsupport::runTest<TestCompetitionOptions>(argc, argv); }
#include "test_competitionoptions.moc"
