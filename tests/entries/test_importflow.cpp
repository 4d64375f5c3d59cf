// The entry import flow: the file dialog, the announcement and its
// questions in order, the competition's own database file, the report or
// the failure notice, and the main window's Import entry.

#include "testmain.h"

#include "closingprompt.h"
#include "closeduringwait.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "matchdaydb.h"
#include "menuids.h"
#include "craftedpictures.h"
#include "localfilebait.h"
#include "programfolder.h"
#include "app/teskapplication.h"
#include "app/applicationwindow.h"
#include "widgets/platformpaths.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "db/competition.h"
#include "db/gemoprops.h"
#include "widgets/gemodbselector.h"
#include "db/ui/gemodialog.h"
#include "address/ui/sportleredit.h"
#include "address/ui/vereinselector.h"
#include "entries/teskimport.h"
#include "entries/teskxmlimport.h"
#include "entries/xmlfilereading.h"
#include "entries/ui/teskcsvimportoptionsdialog.h"
#include "entries/ui/teskdateidialog.h"
#include "entries/ui/teskimportdialog.h"
#include "db/userprompt.h"
#include "widgets/saferichtext.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "admin/ui/teskteamedit.h"
#include "entries/ui/cycleballimportoptionsdialog.h"
#include "loopbackhttpserver.h"
#include "online/cycleballeu.h"
#include "online/httpengine.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QScopeGuard>
#include <QBuffer>
#include <QImage>
#include <QAction>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QDateEdit>
#include <QRadioButton>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTextBlock>
#include <QTextDocument>
#include <QTranslator>
#include <QUrlQuery>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include "testpaths.h"
#include "machinewait.h"
#include "helddecoding.h"
#include "pictures/picturedecoder.h"
#include <QScopeGuard>

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;

namespace {

// A person's own licence number, made from the name: a UCI ID is one
// person's.
QString uciIdOf(const QString& name)
{
    return QStringLiteral("100%1").arg(qHash(name) % 100000000u, 8, 10, QLatin1Char('0'));
}

Athlete person(const QString& first, const QString& last)
{
    Athlete result;
    result.setFirstName(first);
    result.setLastName(last);
    result.birthDate = QDate(QDate::currentDate().year() - 20, 5, 1);
    result.gender = 1;
    result.nation = QStringLiteral("GER");
    result.attributes = Athlete::RoleAthlete;
    result.uciId = uciIdOf(first + QLatin1Char(' ') + last);
    return result;
}

// One club with two players in one team; the announcement is what the test
// sets. importCompetition finds nothing, so a run with a unique id ends
// false after the report.
class FakeEntry : public TeskImport
{
public:
    explicit FakeEntry(const QString& fileName)
        : TeskImport(fileName)
    {
    }

    bool announce = false;
    Competition event;
    Club organiser;
    bool fail = false;
    int flags = 0;
    // Further persons of the club, named in this list, without UCI-ID.
    QList<QPair<QString, QString>> withoutUciId;
    // The second player comes without birth date: incomplete.
    bool incompletePlayer = false;

    int masterDataFlags() override { return flags; }
    bool importWettkampf(Competition& e, Club& o) override
    {
        if (!announce)
            return false;
        e = event;
        o = organiser;
        return true;
    }

protected:
    bool importClubs() override
    {
        if (fail) {
            m_errorText = QStringLiteral("Die Datei ist keine Meldung.");
            return false;
        }
        Club club;
        club.setName(QStringLiteral("RSV Adorf"));
        club.nation = QStringLiteral("GER");
        return mergeVerein(club);
    }
    bool importAthletes() override
    {
        Athlete a = person(QStringLiteral("Anna"), QStringLiteral("Ahrens"));
        a.clubId = m_clubs.first().id;
        mergeSportler(a);
        Athlete b = person(QStringLiteral("Bea"), QStringLiteral("Brandt"));
        if (incompletePlayer)
            b.birthDate = QDate();
        b.clubId = m_clubs.first().id;
        mergeSportler(b);
        for (const auto& name : qAsConst(withoutUciId)) {
            Athlete p = person(name.first, name.second);
            p.uciId = UciId();
            p.clubId = m_clubs.first().id;
            mergeSportler(p);
        }
        return true;
    }
    bool importTeams() override
    {
        TeskTeamData team;
        team.setName(QStringLiteral("Adorf 1"));
        team.discipline = 1;
        team.ageClass = 6;
        team.teamClass = QStringLiteral("Neue Liga");
        team.regulars << m_athletes.at(0).id << m_athletes.at(1).id;
        m_teams.append(team);
        return true;
    }
};

// The flow with the fake reader for every format.
class FlowUnderTest : public TeskImportDialog
{
public:
    FlowUnderTest()
        : TeskImportDialog(false)
    {
    }
    std::function<void(FakeEntry&)> prepare;

protected:
    std::unique_ptr<TeskImport> createImporter(const QString& fileName, int) override
    {
        auto entry = std::make_unique<FakeEntry>(fileName);
        if (prepare)
            prepare(*entry);
        return entry;
    }
};


// An editor the user saves and closes.
void saveAndClose(QWidget* w)
{
    auto* editor = qobject_cast<GemoDialog*>(w);
    QVERIFY2(editor, qPrintable(testsupport::describeDialog(w)));
    QVERIFY(editor->save());
    editor->close();
}

int teamCount(TeskDB* db)
{
    GemoDBList<TeskTeamData> teams;
    db->getTeams(teams, nullptr);
    return teams.size();
}

} // namespace

// The stand-in decoding program, with periods short enough for a row, for
// as long as the object lives.
class StandInDecoder
{
public:
    StandInDecoder()
        : m_realProgram(PictureDecoder::instance().program())
    {
        PictureDecoder& decoder = PictureDecoder::instance();
        PictureDecoder::TestLimits limits;
        limits.wallMilliseconds = 300;
        limits.greetingMilliseconds = testsupport::machineWaitMs;
        decoder.setLimitsForTest(limits);
        decoder.setProgram(testsupport::programDir() + QStringLiteral("/tests/db/faultydecoder"));
    }
    ~StandInDecoder()
    {
        PictureDecoder& decoder = PictureDecoder::instance();
        decoder.setProgram(m_realProgram);
        decoder.setLimitsForTest({});
        decoder.forgetRefusals();
    }
    StandInDecoder(const StandInDecoder&) = delete;
    StandInDecoder& operator=(const StandInDecoder&) = delete;

private:
    const QString m_realProgram;
};

class TestImportFlow : public QObject
{
    Q_OBJECT

private:
    DialogAnswerer m_answerer;
    TeskDB m_db;
    QString m_entryFile;

    QString homeFile(const QString& name) const { return QDir(testsupport::homePath()).filePath(name); }

    // The next file dialog gets this format and file and is accepted.
    void chooseInFileDialog(int format, const QString& file)
    {
        m_answerer.handleNext([format, file](QWidget* w) {
            auto* dialog = qobject_cast<DateiDialog*>(w);
            QVERIFY(dialog);
            dialog->formatSelector()->setCurrentId(format);
            dialog->fileField()->setText(file);
            dialog->accept();
        });
    }

    // Texts of the message boxes seen, each cut to its first `length` chars.
    QStringList seenTexts() const
    {
        QStringList out;
        for (const QString& entry : m_answerer.seen())
            out << entry.mid(entry.indexOf(QLatin1Char('|')) + 1);
        return out;
    }

    // Saves and closes every editor the import opens (one whose record the
    // check refuses is closed unsaved), confirms the notices and questions,
    // and ends with the report. The class names of the editors go to opened
    // in the order they opened, those of the saved ones to saved. edit, when
    // given, sees each editor first; false closes it unsaved.
    void saveEveryEditorUntilTheReport(QStringList* opened, QStringList* saved,
                                       std::function<bool(QWidget*)> edit = {})
    {
        m_answerer.handleNext([this, opened, saved, edit](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                const bool report = box->text().contains(QStringLiteral("neue</b> Vereine"));
                if (!report)
                    saveEveryEditorUntilTheReport(opened, saved, edit);
                QAbstractButton* button = nullptr;
                for (QMessageBox::StandardButton kind : { QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Discard })
                    if (!button)
                        button = box->button(kind);
                QVERIFY(button);
                button->click();
                return;
            }
            auto* editor = qobject_cast<GemoDialog*>(w);
            QVERIFY(editor);
            const QString name = QString::fromLatin1(w->metaObject()->className());
            *opened << name;
            // Whatever the editor asks goes to the next handler.
            saveEveryEditorUntilTheReport(opened, saved, edit);
            if ((!edit || edit(w)) && editor->save()) {
                *saved << name;
                editor->close();
            } else {
                editor->close(); // asks whether to save: Discard
            }
        });
    }

    // The next file dialog gets this format and file, "interactive" ticked.
    void chooseInteractively(int format, const QString& file)
    {
        m_answerer.handleNext([format, file](QWidget* w) {
            auto* dialog = qobject_cast<DateiDialog*>(w);
            QVERIFY(dialog);
            dialog->formatSelector()->setCurrentId(format);
            dialog->fileField()->setText(file);
            auto* interactive = dialog->findChild<QRadioButton*>();
            QVERIFY(interactive);
            interactive->setChecked(true);
            dialog->accept();
        });
    }

    // Writes an XML file of the given body below the root; its path.
    QString writeXml(const QString& name, const QString& body) const
    {
        const QString path = homeFile(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><cycleball_notification>"
                                  "<version>1</version>%1</cycleball_notification>")
                       .arg(body)
                       .toUtf8());
        return path;
    }

    // The club "RV Adorf" with a team of two of its players in the category
    // given (a text outside the category table leaves the team incomplete).
    static QString xmlClubAndTeam(const QString& team, const QString& category,
                                  const QStringList& players)
    {
        QString body;
        for (const QString& player : players) {
            body += QStringLiteral("<athlete><firstname>%1</firstname><familyname>%2</familyname>"
                                   "<birthday>%3-05-01</birthday><gender>male</gender><nation>GER</nation>"
                                   "<UCI-ID>%4</UCI-ID><club>RV Adorf</club></athlete>")
                        .arg(player.section(QLatin1Char(' '), 0, 0), player.section(QLatin1Char(' '), 1))
                        .arg(QDate::currentDate().year() - 20)
                        .arg(uciIdOf(player));
        }
        return QStringLiteral("<team><name>%1</name><discipline>%2</discipline>%3</team>").arg(team, category, body);
    }

    // The tournament entry with logo (the picture's bytes) given to the
    // club RV Lörrach, written to the file name; its path, empty when it
    // could not be written.
    QString tournamentWithLogo(const QString& name, const QByteArray& logo) const
    {
        QFile source(testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/tournament.xml")));
        if (!source.open(QIODevice::ReadOnly))
            return QString();
        QByteArray content = source.readAll();
        const QByteArray club = QStringLiteral("<name>RV Lörrach</name>").toUtf8();
        if (!content.contains(club))
            return QString();
        content.replace(club, club + "\n   <icon>" + logo.toBase64() + "</icon>");
        const QString path = homeFile(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            return QString();
        return path;
    }

    // The report of the flow's import of the XML file at path, the import
    // confirmed; empty where it failed or asked something else.
    QString importReport(const QString& path)
    {
        TeskImportDialog flow(false);
        chooseInFileDialog(15, path);
        m_answerer.answer(QMessageBox::Yes); // importieren?
        m_answerer.answer(QMessageBox::Ok);  // the report
        if (!flow.import(&m_db, true) || m_answerer.pending() != 0)
            return QString();
        return seenTexts().last();
    }

    // The report's section of RV Lörrach's logo, not read this time.
    static QString logoNotReadThisTime()
    {
        return QStringLiteral("<b>Logos nicht übernommen</b></font> (ein schon gespeichertes Logo des Vereins bleibt, "
                              "bitte prüfen):<ul><li>Logo des Vereins RV Lörrach: diesmal nicht gelesen, der Rechner "
                              "war ausgelastet; bitte die Datei später noch einmal importieren</li></ul>");
    }

    // A PNG of 64 x 64 that the import's rule keeps, carrying what the
    // stand-in decoding program is to do in a text of its own.
    static QByteArray pngTelling(const QByteArray& command)
    {
        return craftedpictures::withPngChunks(craftedpictures::filledPng(QSize(64, 64), 0xffff0000u),
                                              craftedpictures::pngChunk("tEXt", QByteArray("Comment") + '\0'
                                                                                    + command + '\n'));
    }

    // The stored logo of the club.
    RecordPicture storedLogo(const QString& club)
    {
        GemoDBList<Club> clubs;
        m_db.getVereine(clubs, nullptr, 0, PictureColumn::Read);
        for (const Club& stored : qAsConst(clubs))
            if (stored.name == club)
                return stored.logo;
        return RecordPicture();
    }

    static QString ownFile(const QString& name)
    {
        return QDir(platformpaths::databaseFolder()).absoluteFilePath(name);
    }

private slots:
    void initTestCase()
    {
        // As the program names itself: its settings file and database name.
        // The main window of the menu test needs the language files and a
        // chosen language.
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(testsupport::copyFolder(testsupport::programDir() + QStringLiteral("/DE"),
                                        QStringLiteral("DE")));
        QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
        QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
        QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    }

    void init()
    {
        m_answerer.clearSeen();
        const QString path = homeFile(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        QVERIFY(m_db.open(path, false));
        GemoProps::instance()->setDB(&m_db);
        m_entryFile = homeFile(QStringLiteral("entry.xml"));
        QFile file(m_entryFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<cycleball_notification/>");
    }

    void cleanup()
    {
        // An editor a failed test left open would block the next switch.
        QList<QPointer<TeskCompetitionEdit>> editors;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<TeskCompetitionEdit*>(widget))
                editors << editor;
        }
        for (const QPointer<TeskCompetitionEdit>& editor : qAsConst(editors))
            delete editor.data();
        // Back to the standard database choice for the next test, also
        // after a failed one.
        if (ApplicationWindow::isAlternativeDB())
            ApplicationWindow::switchDatabase(&m_db, QString(), true);
        QDir(platformpaths::databaseFolder()).removeRecursively();
        const int unused = m_answerer.pending();
        m_answerer.clearPending();
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        QCOMPARE(unused, 0);
        QVERIFY(m_answerer.unanswered().isEmpty());
    }

    // An entry without competition: "Meldedaten", name, date, the contact
    // with everything from the file escaped (a mail address of no ordinary
    // form as its words, no link), then the import question; Yes imports
    // and shows the report.
    void entryAnnouncementAndImport()
    {
        FlowUnderTest flow;
        flow.prepare = [](FakeEntry& e) {
            e.announce = true;
            e.event.name = QStringLiteral("Pokal <b>Süd</b>");
            e.event.date = QDate(2026, 3, 14);
            e.organiser.setName(QStringLiteral("RV \"A&B\" <x>"));
            e.organiser.contact.setFirstName(QStringLiteral("Eva"));
            e.organiser.contact.setLastName(QStringLiteral("<i>Ernst</i>"));
            e.organiser.contact.phone = QStringLiteral("0241 <1>");
            e.organiser.contact.email = QStringLiteral("eva@rv.de?cc=x@y.de");
        };
        chooseInFileDialog(15, m_entryFile);
        m_answerer.answer(QMessageBox::Yes); // importieren?
        m_answerer.answer(QMessageBox::Ok);  // the report
        QVERIFY(flow.import(&m_db, true));
        QTRY_COMPARE(m_answerer.seen().size(), 2);

        const QString question = seenTexts().at(0);
        QVERIFY(question.startsWith(QStringLiteral("<html><p><br>Meldedaten<p><b>Pokal &lt;b&gt;Süd&lt;/b&gt;</b><br><b>")));
        QVERIFY(question.contains(QStringLiteral("Kontakt:<br>RV &quot;A&amp;B&quot; &lt;x&gt;<br>")));
        QVERIFY(question.contains(QStringLiteral("&lt;i&gt;Ernst&lt;/i&gt;")));
        QVERIFY(question.contains(QStringLiteral("0241 &lt;1&gt;<br>")));
        QVERIFY(question.contains(QStringLiteral("0241 &lt;1&gt;<br>eva@rv.de?cc=x@y.de<br>")));
        QVERIFY(!question.contains(QStringLiteral("mailto:")));
        QVERIFY(question.endsWith(QStringLiteral("Wollen Sie die Daten <b>importieren</b>? <p>")));
        QVERIFY(!question.contains(QStringLiteral("<b>Süd</b>")));
        QVERIFY(seenTexts().at(1).startsWith(QStringLiteral("<html><br><b>1 neue</b> Vereine")));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "RSV Adorf" }));
        QCOMPARE(teamCount(&m_db), 1);
        // The folder of the file is kept for the next import.
        QCOMPARE(TeskImportDialog::importPath(), QFileInfo(m_entryFile).absolutePath());
    }

    // "interactive" ticked in the file dialog: the new club, both persons
    // and the team open their editors one after the other, none while the
    // import holds a transaction; what the user saves there is imported.
    void interactiveImportRunsTheEditors()
    {
        FlowUnderTest flow;
        m_answerer.handleNext([this](QWidget* w) {
            auto* dialog = qobject_cast<DateiDialog*>(w);
            QVERIFY(dialog);
            dialog->formatSelector()->setCurrentId(14);
            dialog->fileField()->setText(m_entryFile);
            auto* interactive = dialog->findChild<QRadioButton*>();
            QVERIFY(interactive);
            interactive->setChecked(true);
            dialog->accept();
        });
        QStringList editors;
        for (int i = 0; i < 4; ++i) {
            m_answerer.handleNext([&editors](QWidget* w) {
                editors << QString::fromLatin1(w->metaObject()->className());
                saveAndClose(w);
            });
        }
        m_answerer.answer(QMessageBox::Ok); // the report
        QVERIFY(flow.import(&m_db, false));
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.insideTransaction().isEmpty());
        QCOMPARE(editors, QStringList({ "VereinEdit", "SportlerEdit", "SportlerEdit", "TeskTeamEdit" }));
        QVERIFY2(seenTexts().last().startsWith(QStringLiteral("<html><br><b>1 neue</b> Vereine")),
                 qPrintable(seenTexts().last()));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "RSV Adorf" }));
        QCOMPARE(m_db.count("sportler"), 2);
        QCOMPARE(teamCount(&m_db), 1);
    }

    // The real readers with "interactive" ticked: every new record opens
    // its editor, clubs first, then persons, teams and venues, none while
    // the import holds a transaction, and what is saved there is imported.
    void interactiveImportOfRealFiles_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("XML entry") << 15 << QStringLiteral("data/xml/tournament.xml");
        QTest::newRow("CSV list") << 14 << QStringLiteral("data/csv/entries_kanton.csv");
    }

    void interactiveImportOfRealFiles()
    {
        QFETCH(int, format);
        QFETCH(QString, fixture);
        const QString file = testsupport::sourceFile(QStringLiteral("tests/entries/") + fixture);
        QVERIFY(!file.isEmpty());
        TeskImportDialog flow(false);
        chooseInteractively(format, file);
        if (format == 14) {
            m_answerer.handleNext([](QWidget* w) {
                QVERIFY(qobject_cast<TeskCsvImportOptionsDialog*>(w));
                for (QPushButton* button : w->findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("Ok"))
                        button->click();
            });
        }
        QStringList opened;
        QStringList saved;
        saveEveryEditorUntilTheReport(&opened, &saved);
        QVERIFY2(flow.import(&m_db, true), qPrintable(flow.m_message));
        QTRY_COMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.insideTransaction().isEmpty());

        // One phase after the other.
        const QStringList order { "VereinEdit", "SportlerEdit", "TeskTeamEdit", "TeskLocationEdit" };
        QVERIFY(saved.contains(QStringLiteral("VereinEdit")));
        QVERIFY(saved.contains(QStringLiteral("SportlerEdit")));
        // The person editor refuses persons without UCI-ID (most of the
        // list): their teams cannot be saved either.
        QCOMPARE(saved.contains(QStringLiteral("TeskTeamEdit")), format == 15);
        QVERIFY(opened.contains(QStringLiteral("TeskTeamEdit")));
        for (int i = 1; i < opened.size(); ++i)
            QVERIFY2(order.indexOf(opened.at(i - 1)) <= order.indexOf(opened.at(i)), qPrintable(opened.join(',')));
        const QString report = seenTexts().last();
        GemoDBList<Athlete> persons;
        QVERIFY(m_db.getAthletes(persons, nullptr, 0));
        QCOMPARE(persons.size(), saved.count(QStringLiteral("SportlerEdit")));
        QCOMPARE(teamCount(&m_db), saved.count(QStringLiteral("TeskTeamEdit")));
        QVERIFY2(report.contains(QStringLiteral("<b>%1 neue</b> Teams").arg(teamCount(&m_db))), qPrintable(report));
    }

    // A plain import with an incomplete person opens the person editor; the
    // person's club, new in this file, is stored before it, so the person
    // the user completes there belongs to it. The rest follows in the
    // transaction.
    void incompletePersonEditedBeforeTheTransaction()
    {
        FlowUnderTest flow;
        flow.prepare = [](FakeEntry& e) { e.incompletePlayer = true; };
        chooseInFileDialog(14, m_entryFile);
        m_answerer.answer(QMessageBox::Ok); // the editor names the person's faults
        int clubOfPerson = -1;
        m_answerer.handleNext([&clubOfPerson](QWidget* w) {
            auto* editor = qobject_cast<SportlerEdit*>(w);
            QVERIFY(editor);
            editor->birthDateEdit()->setDate(QDate(QDate::currentDate().year() - 20, 5, 1));
            clubOfPerson = editor->clubSelector()->currentId();
            saveAndClose(w);
        });
        m_answerer.answer(QMessageBox::Ok); // the report
        QVERIFY(flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.insideTransaction().isEmpty());
        GemoDBList<Club> clubs;
        m_db.getVereine(clubs, nullptr, 0);
        QCOMPARE(clubs.size(), 1);
        QCOMPARE(clubOfPerson, clubs.first().id);
        GemoDBList<Athlete> persons;
        QVERIFY(m_db.getAthletes(persons, nullptr, 0));
        QCOMPARE(persons.size(), 2);
        for (const Athlete& p : qAsConst(persons))
            QCOMPARE(p.clubId, clubs.first().id);
        QCOMPARE(teamCount(&m_db), 1);
        QVERIFY(seenTexts().last().contains(QStringLiteral("<b>1 neue</b> Teams")));
    }

    // An entry file with a team of an unknown category: the other team
    // comes in, and the incomplete one goes to its editor, in a plain import
    // as with "interactive" ticked. Completed there it is stored; closed
    // unsaved, the report names it with the reason.
    void incompleteTeamGoesToItsEditor_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QStringList>("editors");
        QTest::newRow("plain, completed") << false << true << QStringList({ "TeskTeamEdit" });
        QTest::newRow("plain, closed unsaved") << false << false << QStringList({ "TeskTeamEdit" });
        QTest::newRow("interactive, completed")
            << true << true
            << QStringList({ "VereinEdit", "SportlerEdit", "SportlerEdit", "SportlerEdit", "SportlerEdit",
                             "TeskTeamEdit", "TeskTeamEdit" });
    }

    void incompleteTeamGoesToItsEditor()
    {
        QFETCH(bool, interactive);
        QFETCH(bool, complete);
        QFETCH(QStringList, editors);
        const QString file = writeXml(
            QStringLiteral("incomplete.xml"),
            QStringLiteral("<clubs><club><name>RV Adorf</name><nation>GER</nation></club></clubs>")
                + xmlClubAndTeam(QStringLiteral("Adorf 1"), QStringLiteral("cycleball elite"),
                                 { "Anna Ahrens", "Bea Brandt" })
                + xmlClubAndTeam(QStringLiteral("Adorf 2"), QStringLiteral("cycleball pupil U9"),
                                 { "Carl Conrad", "Dirk Dorn" }));
        QVERIFY(!file.isEmpty());
        TeskImportDialog flow(false);
        if (interactive)
            chooseInteractively(15, file);
        else
            chooseInFileDialog(15, file);
        m_answerer.answer(QMessageBox::Yes); // importieren?
        QStringList opened;
        QStringList saved;
        QStringList incompleteShown;
        saveEveryEditorUntilTheReport(&opened, &saved, [&](QWidget* w) {
            auto* editor = qobject_cast<TeskTeamEdit*>(w);
            if (!editor || editor->team().name != QLatin1String("Adorf 2"))
                return true;
            incompleteShown << editor->team().name;
            if (!complete)
                return false;
            editor->disciplineSelector()->setCurrentId(1);
            editor->ageClassSelector()->setCurrentId(6);
            return true;
        });
        QVERIFY2(flow.import(&m_db, true), qPrintable(flow.m_message));
        QTRY_COMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.insideTransaction().isEmpty());
        QCOMPARE(opened, editors);
        QCOMPARE(incompleteShown, QStringList({ "Adorf 2" }));

        const QString report = seenTexts().last();
        GemoDBList<TeskTeamData> teams;
        m_db.getTeams(teams, nullptr);
        QStringList names;
        for (const TeskTeamData& team : qAsConst(teams))
            names << team.name;
        names.sort();
        if (complete) {
            QCOMPARE(names, QStringList({ "Adorf 1", "Adorf 2" }));
            QVERIFY2(report.contains(QStringLiteral("<b>2 neue</b> Teams")), qPrintable(report));
        } else {
            QCOMPARE(names, QStringList({ "Adorf 1" }));
            QVERIFY2(report.contains(QStringLiteral("<b>1 neue</b> Teams")), qPrintable(report));
            QVERIFY2(report.contains(QStringLiteral("<b>1 nicht gespeicherte</b> Teams ignoriert<br>"
                                                    "<ul><li>Adorf 2: unbekannte Disziplin</li></ul>")),
                     qPrintable(report));
        }
        QCOMPARE(m_db.count("sportler"), 4);
    }

    // An editor closed without saving ends the import after another one
    // was saved: the failure notice does not claim an unchanged database,
    // and only what the user saved is stored.
    void unsavedEditorEndsTheImport()
    {
        FlowUnderTest flow;
        flow.m_interactive = true;
        chooseInFileDialog(14, m_entryFile);
        m_answerer.handleNext(saveAndClose); // the club
        m_answerer.handleNext([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); }); // Anna
        m_answerer.answer(QMessageBox::Discard); // closed unsaved
        m_answerer.answer(QMessageBox::Ok); // the failure
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(seenTexts().last(),
                 QStringLiteral("<html>Der Sportler <b>Anna Ahrens</b> konnte nicht gespeichert werden!<p>"
                                "Nur die in den Editoren schon gespeicherten Daten bleiben erhalten.</html>"));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "RSV Adorf" }));
        QCOMPARE(m_db.count("sportler"), 0);
        QCOMPARE(teamCount(&m_db), 0);
    }

    void declinedImportChangesNothing()
    {
        FlowUnderTest flow;
        flow.prepare = [](FakeEntry& e) {
            e.announce = true;
            e.event.name = QStringLiteral("Pokal");
        };
        chooseInFileDialog(15, m_entryFile);
        m_answerer.answer(QMessageBox::No);
        QVERIFY(!flow.import(&m_db, true));
        QVERIFY(flow.m_message.isEmpty());
        QVERIFY(matchday::storedClubNames(&m_db).isEmpty());
        // The folder is stored even though nothing was imported.
        QCOMPARE(TeskImportDialog::importPath(), QFileInfo(m_entryFile).absolutePath());
    }

    // The reader fails: a critical notice naming the reason and that the
    // database is unchanged; the caller gets the reader's text.
    void failedMergeIsReported()
    {
        Club stored;
        stored.setName(QStringLiteral("Schon Da"));
        QVERIFY(m_db.insertVerein(stored) > 0);
        FlowUnderTest flow;
        flow.prepare = [](FakeEntry& e) { e.fail = true; };
        chooseInFileDialog(15, m_entryFile);
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(!flow.import(&m_db, true));
        QTRY_COMPARE(m_answerer.seen().size(), 1);
        QCOMPARE(seenTexts().at(0), QStringLiteral("<html>Die Datei ist keine Meldung.<p>Die Datenbank "
                                                   "wurde nicht verändert.</html>"));
        QCOMPARE(flow.m_message, QStringLiteral("Die Datei ist keine Meldung."));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "Schon Da" }));
    }

    // The master data belong to the import: when a new league cannot be
    // stored, the clubs, persons and teams of the file go as well.
    void failedMasterDataUndoesTheImport()
    {
        QVERIFY(m_db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Leagues BEGIN "
                                         "SELECT RAISE(ABORT, 'kein Platz'); END;")));
        FlowUnderTest flow;
        flow.prepare = [](FakeEntry& e) { e.flags = TeskImport::ExtendNations | TeskImport::ExtendLeagues; };
        chooseInFileDialog(14, m_entryFile);
        m_answerer.answer(QMessageBox::Ok);
        QVERIFY(!flow.import(&m_db, true));
        QTRY_COMPARE(m_answerer.seen().size(), 1);
        QVERIFY(seenTexts().at(0).contains(QStringLiteral("kein Platz")));
        QVERIFY(seenTexts().at(0).endsWith(QStringLiteral("<p>Die Datenbank wurde nicht verändert.</html>")));
        QVERIFY(matchday::storedClubNames(&m_db).isEmpty());
        QCOMPARE(teamCount(&m_db), 0);
        QVERIFY(!m_db.inTransaction());
    }

    // A competition already stored: red banner, the update sentence and
    // the import question, in the current database.
    void storedCompetitionIsAnUpdate()
    {
        TeskCompetition existing(&m_db, QStringLiteral("Pokal"));
        QVERIFY(existing.save());
        const QString uuid = existing.uuid.toString();
        const QString before = m_db.fileName();

        FlowUnderTest flow;
        flow.prepare = [uuid](FakeEntry& e) {
            e.announce = true;
            e.event.name = QStringLiteral("Pokal");
            e.event.uuid = uuid;
        };
        chooseInFileDialog(15, m_entryFile);
        m_answerer.answer(QMessageBox::Yes); // importieren?
        m_answerer.answer(QMessageBox::Ok);  // the report
        QVERIFY(!flow.import(&m_db, true));  // the fake carries no competition
        QTRY_COMPARE(m_answerer.seen().size(), 2);
        const QString question = seenTexts().at(0);
        QVERIFY(question.startsWith(QStringLiteral("<html><p><br><font color=\"red\"><b>!!!   WETTBEWERB   !!!</b></font>")));
        QVERIFY(question.endsWith(QStringLiteral("Der Wettbewerb existiert bereits - es handelt sich "
                                                 "wahrscheinlich um ein Update!<p>Wollen Sie die Daten "
                                                 "<b>importieren</b>? <p>")));
        QCOMPARE(m_db.fileName(), before);
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "RSV Adorf" }));
    }

    // A new competition: "durchführen" No leads to the import question in
    // the current database; Yes switches to the competition's own file in
    // the database folder, where an existing file is continued or left
    // alone for a new name.
    void newCompetitionQuestions_data()
    {
        QTest::addColumn<bool>("runIt");
        QTest::addColumn<int>("existing"); // 0 none, 1 continued, 2 not continued
        QTest::newRow("import only") << false << 0;
        QTest::newRow("run in new file") << true << 0;
        QTest::newRow("continue existing file") << true << 1;
        QTest::newRow("existing file kept, new name") << true << 2;
    }

    void newCompetitionQuestions()
    {
        QFETCH(bool, runIt);
        QFETCH(int, existing);
        const QString competitionFile = ownFile(QStringLiteral("Pokal_Sued_2026.ldb"));
        QDir().mkpath(platformpaths::databaseFolder());
        if (existing != 0) {
            TeskDB old;
            QVERIFY(old.open(competitionFile, false));
            Club club;
            club.setName(QStringLiteral("Alter Stand"));
            QVERIFY(old.insertVerein(club) > 0);
        }
        const QString before = m_db.fileName();

        FlowUnderTest flow;
        flow.prepare = [](FakeEntry& e) {
            e.announce = true;
            e.event.name = QStringLiteral("Pokal Süd/2026");
            e.event.uuid = QStringLiteral("0123456789abcdef");
        };
        chooseInFileDialog(15, m_entryFile);
        m_answerer.answer(runIt ? QMessageBox::Yes : QMessageBox::No); // durchführen?
        if (!runIt)
            m_answerer.answer(QMessageBox::Yes); // importieren?
        if (existing != 0)
            m_answerer.answer(existing == 1 ? QMessageBox::Yes : QMessageBox::No); // fortsetzen?
        if (runIt)
            m_answerer.answer(QMessageBox::Ok); // the alternative notice of the switch
        m_answerer.answer(QMessageBox::Ok); // the report
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);

        const QStringList texts = seenTexts();
        QVERIFY(texts.at(0).endsWith(QStringLiteral("Wollen Sie den Wettbewerb jetzt <b>durchführen</b>?<p>")));
        if (!runIt) {
            QVERIFY(texts.at(1).endsWith(QStringLiteral("Wollen Sie die Daten <b>importieren</b>? <p>")));
            QVERIFY(!texts.at(1).contains(QStringLiteral("durchführen")));
            QCOMPARE(m_db.fileName(), before);
            QVERIFY(!QFile::exists(competitionFile));
            QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "RSV Adorf" }));
            return;
        }
        if (existing != 0)
            QVERIFY(texts.at(1).startsWith(QStringLiteral("Es existiert bereits <b>gleichnamiger Wettkampf</b>!")));
        const QString opened = existing == 2 ? ownFile(QStringLiteral("Pokal_Sued_2026_2.ldb")) : competitionFile;
        QCOMPARE(QFileInfo(m_db.fileName()).canonicalFilePath(), QFileInfo(opened).canonicalFilePath());
        QStringList expected({ "RSV Adorf" });
        if (existing == 1)
            expected.prepend(QStringLiteral("Alter Stand"));
        QCOMPARE(matchday::storedClubNames(&m_db), expected);
        if (existing == 2) {
            // The file not continued stays as it was, under its name.
            TeskDB old;
            QVERIFY(old.open(competitionFile, true));
            QCOMPARE(matchday::storedClubNames(&old), QStringList({ "Alter Stand" }));
            QVERIFY(QDir(platformpaths::databaseFolder()).entryList({ "*.bak" }, QDir::Files).isEmpty());
        }
    }

    // While an alternative database is open, "durchführen" runs the
    // competition in it: after the hint on the alternative database and the
    // question whether to continue there, whose No never deletes the open
    // file, the data and the competition go into that file, its earlier
    // data stay, and no other database file is made.
    void competitionRunsInTheOpenAlternativeDatabase_data()
    {
        QTest::addColumn<int>("continueAnswer");
        QTest::newRow("continued") << int(QMessageBox::Yes);
        QTest::newRow("not continued, the open file stays") << int(QMessageBox::No);
    }

    void competitionRunsInTheOpenAlternativeDatabase()
    {
        QFETCH(int, continueAnswer);
        const QString file = testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/unplaced.xml"));
        QVERIFY(!file.isEmpty());
        const QString folder = homeFile(QStringLiteral("turnier"));
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(folder));
        const QString alternative = QDir(folder).filePath(QStringLiteral("turnier.ldb"));
        {
            TeskDB alt;
            QVERIFY(alt.open(alternative, false));
            Club club;
            club.setName(QStringLiteral("Schon Da"));
            QVERIFY(alt.insertVerein(club) > 0);
        }
        m_answerer.answer(QMessageBox::Ok); // the alternative notice
        QVERIFY(ApplicationWindow::switchDatabase(&m_db, alternative, false));
        m_answerer.clearSeen();
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

        TeskImportDialog flow(false);
        chooseInFileDialog(15, file);
        m_answerer.answer(QMessageBox::Yes); // durchführen?
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice of the flow
        m_answerer.answer(QMessageBox::StandardButton(continueAnswer)); // fortsetzen?
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice of the switch
        m_answerer.answer(QMessageBox::Ok);  // the report
        QVERIFY2(flow.import(&m_db, true), qPrintable(flow.m_message));
        QCOMPARE(m_answerer.pending(), 0);

        const QStringList texts = seenTexts();
        QVERIFY(texts.at(0).endsWith(QStringLiteral("Wollen Sie den Wettbewerb jetzt <b>durchführen</b>?<p>")));
        QVERIFY2(texts.at(1).contains(QStringLiteral("Sie verwenden die <b>alternative Datenbank</b>")),
                 qPrintable(texts.at(1)));
        QVERIFY(texts.at(2).startsWith(QStringLiteral("Es existiert bereits <b>gleichnamiger Wettkampf</b>!")));
        QCOMPARE(QFileInfo(m_db.fileName()).canonicalFilePath(), QFileInfo(alternative).canonicalFilePath());
        QVERIFY(ApplicationWindow::isAlternativeDB());

        // The competition opens on the alternative database and is saved there.
        TeskCompetitionEdit* editor = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<TeskCompetitionEdit*>(widget))
                editor = found;
        }
        QVERIFY(editor);
        QVERIFY(editor->save());
        const QString uuid = editor->competition().uuid.toString();
        delete editor;

        TeskDB alt;
        QVERIFY(alt.open(alternative, true));
        QCOMPARE(matchday::storedClubNames(&alt), QStringList({ "RV Lörrach", "Schon Da" }));
        QCOMPARE(teamCount(&alt), 1);
        TeskCompetitionHeader header;
        QVERIFY(alt.getCompetitionByUuid(header, uuid));
        QCOMPARE(header.name, QStringLiteral("Zuordnungs-Cup"));
        // No other database file: none in the database folder, none beside.
        QVERIFY(QDir(platformpaths::databaseFolder()).entryList({ "*.ldb" }, QDir::Files).isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::Files), filesBefore);
    }

    // Without an alternative database, a competition named like the
    // standard database or like the open one runs in a file of its own:
    // nothing is asked about those files, and they are neither moved nor
    // changed.
    void competitionNeverTakesAnotherDatabase_data()
    {
        QTest::addColumn<QString>("competition");
        QTest::addColumn<QString>("openFile");      // the database in use
        QTest::addColumn<QStringList>("otherFiles"); // further databases in the folder
        QTest::addColumn<QString>("newFile");       // the competition's own file
        QTest::newRow("standard database") << "Tesk" << "Tesk.ldb" << QStringList() << "Tesk_2.ldb";
        QTest::newRow("standard database, other case") << "tesk" << "Tesk.ldb" << QStringList() << "tesk_2.ldb";
        QTest::newRow("open database") << "Pokal" << "Pokal.ldb" << QStringList() << "Pokal_2.ldb";
        QTest::newRow("open database, next name taken")
            << "Pokal" << "Pokal.ldb" << QStringList({ "Pokal_2.ldb" }) << "Pokal_3.ldb";
    }

    void competitionNeverTakesAnotherDatabase()
    {
        QFETCH(QString, competition);
        QFETCH(QString, openFile);
        QFETCH(QStringList, otherFiles);
        QFETCH(QString, newFile);
        QDir().mkpath(platformpaths::databaseFolder());
        // The user's data: the standard database, the open one and any
        // further files; each holds one club named after its file.
        QStringList userFiles { ownFile(QStringLiteral("Tesk.ldb")) };
        if (!userFiles.contains(ownFile(openFile)))
            userFiles << ownFile(openFile);
        for (const QString& other : qAsConst(otherFiles))
            userFiles << ownFile(other);
        for (const QString& file : qAsConst(userFiles)) {
            QFile::remove(file);
            TeskDB data;
            QVERIFY(data.open(file, false));
            Club club;
            club.setName(QStringLiteral("Daten von ") + QFileInfo(file).fileName());
            QVERIFY(data.insertVerein(club) > 0);
        }
        QVERIFY(!ApplicationWindow::isAlternativeDB());
        QVERIFY(m_db.open(ownFile(openFile), false));
        GemoProps::instance()->setDB(&m_db);

        FlowUnderTest flow;
        flow.prepare = [competition](FakeEntry& e) {
            e.announce = true;
            e.event.name = competition;
            e.event.uuid = QStringLiteral("0123456789abcdef");
        };
        chooseInFileDialog(15, m_entryFile);
        m_answerer.answer(QMessageBox::Yes); // durchführen?
        m_answerer.answer(QMessageBox::Ok);  // the alternative notice of the switch
        m_answerer.answer(QMessageBox::Ok);  // the report
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        for (const QString& text : seenTexts())
            QVERIFY2(!text.contains(QStringLiteral("fortsetzen")), qPrintable(text));

        QCOMPARE(QFileInfo(m_db.fileName()).canonicalFilePath(), QFileInfo(ownFile(newFile)).canonicalFilePath());
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "RSV Adorf" }));
        for (const QString& file : qAsConst(userFiles)) {
            TeskDB data;
            QVERIFY(data.open(file, true));
            QCOMPARE(matchday::storedClubNames(&data), QStringList({ QStringLiteral("Daten von ") + QFileInfo(file).fileName() }));
        }
        QVERIFY(QDir(platformpaths::databaseFolder()).entryList({ "*.bak" }, QDir::Files).isEmpty());
    }

    // A tournament entry through the real XML reader: announced, imported,
    // and a second import of the same file finds every record stored.
    void xmlEntryImportedOnceOnly()
    {
        const QString file = testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/tournament.xml"));
        QVERIFY(!file.isEmpty());
        for (int run = 0; run < 2; ++run) {
            m_answerer.clearSeen();
            TeskImportDialog flow(false);
            chooseInFileDialog(15, file);
            m_answerer.answer(QMessageBox::Yes); // importieren?
            m_answerer.answer(QMessageBox::Ok);  // the report
            QVERIFY(flow.import(&m_db, true));
            QTRY_COMPARE(m_answerer.seen().size(), 2);
            QVERIFY(seenTexts().at(0).contains(QStringLiteral("Meldedaten<p><b>Herbst-Pokal</b>")));
            const QString report = seenTexts().at(1);
            if (run == 0) {
                QVERIFY2(!report.contains(QStringLiteral("<b>0 neue</b> Teams")), qPrintable(report));
            } else {
                for (const char* kind : { "Vereine", "Sportler", "Teams" })
                    QVERIFY2(report.contains(QStringLiteral("<b>0 neue</b> ") + QLatin1String(kind)),
                             qPrintable(report));
            }
        }
        QVERIFY(teamCount(&m_db) > 0);
    }

    // The real readers: an XML file of another kind is refused with the
    // reader's reason and nothing changes; a CSV list whose options are
    // cancelled imports nothing, says so once and asks nothing more.
    void realReadersRefuseOrStop_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("foreign xml") << 15 << QStringLiteral("data/xml/otherroot.xml");
        QTest::newRow("csv options cancelled") << 14 << QStringLiteral("data/csv/entries_kanton.csv");
    }

    void realReadersRefuseOrStop()
    {
        QFETCH(int, format);
        QFETCH(QString, fixture);
        const QString file = testsupport::sourceFile(QStringLiteral("tests/entries/") + fixture);
        QVERIFY(!file.isEmpty());
        Club stored;
        stored.setName(QStringLiteral("Schon Da"));
        QVERIFY(m_db.insertVerein(stored) > 0);

        TeskImportDialog flow(false);
        chooseInFileDialog(format, file);
        if (format == 14)
            m_answerer.handleNext([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        m_answerer.answer(QMessageBox::Ok); // the refusal, or nothing imported
        QVERIFY(!flow.import(&m_db, true));
        QVERIFY(!flow.m_message.isEmpty());
        if (format == 14) {
            QTRY_COMPARE(m_answerer.seen().size(), 1);
            QCOMPARE(seenTexts().at(0), flow.m_message);
        }
        if (format == 15) {
            const QString reason = TeskXmlImport(file).errorText();
            QVERIFY(!reason.isEmpty());
            QCOMPARE(flow.m_message, reason);
            QTRY_COMPARE(m_answerer.seen().size(), 1);
            QVERIFY(seenTexts().at(0).startsWith(QStringLiteral("<html>") + reason));
        }
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "Schon Da" }));
    }

    // Persons without UCI-ID: one warning for the whole import, with the
    // title and text of the single warning naming every person, in the
    // language of the program; for a list and for an XML entry.
    void oneUciWarningPerImport_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("xml");
        QTest::newRow("list, German") << false << false;
        QTest::newRow("list, English") << true << false;
        QTest::newRow("XML entry, German") << false << true;
        QTest::newRow("XML entry, English") << true << true;
    }

    void oneUciWarningPerImport()
    {
        QFETCH(bool, english);
        QFETCH(bool, xml);
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(testsupport::programDir() + QStringLiteral("/EN/Dufa.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        const QStringList names { "Anna Ahrens", "Bert Brandt", "Carla Conrad", "Dirk Dreher",
                                  "Eva Engel",   "Fritz Fuchs", "Gabi Graf",    "Hans Huber" };
        FlowUnderTest fake;
        TeskImportDialog real(false);
        if (!xml) {
            fake.prepare = [&names](FakeEntry& e) {
                for (const QString& name : names)
                    e.withoutUciId.append({ name.section(QLatin1Char(' '), 0, 0),
                                            name.section(QLatin1Char(' '), 1) + QStringLiteral("mann") });
            };
        }
        TeskImportDialog& flow = xml ? real : fake;
        const QString file = xml ? testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/withoutuci.xml")) : m_entryFile;
        QVERIFY(!file.isEmpty());
        chooseInFileDialog(15, file);
        if (xml)
            m_answerer.answer(QMessageBox::Yes); // importieren?
        m_answerer.answer(QMessageBox::Ok); // the warning
        m_answerer.answer(QMessageBox::Ok); // the report
        const bool imported = flow.import(&m_db, false);
        if (english)
            QCoreApplication::removeTranslator(&translator);
        QVERIFY(imported);
        QCOMPARE(m_answerer.pending(), 0);

        const QStringList warnings = m_answerer.seen().filter(QRegularExpression(QStringLiteral("^UCI-Licence\\|")));
        QCOMPARE(warnings.size(), 1);
        QStringList shown;
        for (const QString& name : names)
            shown << (xml ? name : name + QStringLiteral("mann"));
        const QString list = shown.join(QStringLiteral(", "));
        const QString expected = english
            ? QStringLiteral("No <b>11-digit UCI ID</b> is stored as the licence of the athlete <b>%1</b>!"
                             "<br><br>Please correct this!")
            : QStringLiteral("Für den Sportler <b>%1</b> ist nicht die <b>11-stellige UCI-ID</b> als Lizenz "
                             "hinterlegt!<br><br>Bitte korrigieren Sie dies!");
        QCOMPARE(warnings.first(), QStringLiteral("UCI-Licence|") + expected.arg(list));
        // The persons came in all the same.
        GemoDBList<Athlete> persons;
        QVERIFY(m_db.getAthletes(persons, nullptr, 0));
        QCOMPARE(persons.size(), xml ? 8 : 10);
    }

    // With "interactive" ticked, each person of the file without UCI-ID is
    // warned about just before its editor opens; once the user has typed
    // the ID there and saved, no warning follows, and the IDs are stored.
    void interactiveImportWarnsBeforeEachPersonEditor()
    {
        const QString file = testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/withoutuci.xml"));
        QVERIFY(!file.isEmpty());
        TeskImportDialog flow(false);
        chooseInteractively(15, file);
        m_answerer.answer(QMessageBox::Yes); // importieren?
        QStringList events;
        int looked = 0;
        const auto takeWarnings = [this, &events, &looked] {
            const QStringList& seen = m_answerer.seen();
            for (; looked < seen.size(); ++looked)
                if (seen.at(looked).startsWith(QStringLiteral("UCI-Licence|")))
                    events << seen.at(looked);
        };
        int typed = 0;
        QStringList opened;
        QStringList saved;
        saveEveryEditorUntilTheReport(&opened, &saved, [&](QWidget* w) {
            auto* editor = qobject_cast<SportlerEdit*>(w);
            if (!editor)
                return true;
            takeWarnings();
            events << QStringLiteral("editor|") + editor->athlete().displayName();
            editor->uciIdEdit()->clear();
            QTest::keyClicks(editor->uciIdEdit(), QStringLiteral("100%1").arg(12345670 + typed++));
            QTest::keyClick(editor->uciIdEdit(), Qt::Key_Return);
            return true;
        });
        QVERIFY2(flow.import(&m_db, false), qPrintable(flow.m_message));
        QTRY_COMPARE(m_answerer.pending(), 0);
        takeWarnings();

        const QStringList names { "Anna Ahrens", "Bert Brandt", "Carla Conrad", "Dirk Dreher",
                                  "Eva Engel",   "Fritz Fuchs", "Gabi Graf",    "Hans Huber" };
        QStringList expected;
        for (const QString& name : names)
            expected << QStringLiteral("UCI-Licence|Für den Sportler <b>%1</b> ist nicht die <b>11-stellige "
                                       "UCI-ID</b> als Lizenz hinterlegt!<br><br>Bitte korrigieren Sie dies!")
                            .arg(name)
                     << QStringLiteral("editor|") + name;
        QCOMPARE(events, expected);
        GemoDBList<Athlete> persons;
        QVERIFY(m_db.getAthletes(persons, nullptr, 0));
        QCOMPARE(persons.size(), names.size());
        for (const Athlete& p : qAsConst(persons))
            QVERIFY2(p.uciId.isValid(), qPrintable(p.displayName()));
        QCOMPARE(teamCount(&m_db), 4);
    }

    // A club's logo (a GIF, which goes to the toolkit's decoding program)
    // that a busy machine did not read in its time: the club comes in
    // without it, and the report names the club and why.
    void logoNotReadThisTimeIsNamed()
    {
        const QString path = tournamentWithLogo(QStringLiteral("busy.xml"), craftedpictures::animatedGif());
        QVERIFY(!path.isEmpty());
        // The toolkit's program works on the logo past its three periods.
        const QString starving = homeFile(QStringLiteral("faulty-starving-toolkit"));
        QFile::remove(starving);
        QVERIFY(QFile::link(testsupport::programDir() + QStringLiteral("/tests/db/faultydecoder"), starving));
        PictureDecoder& decoder = PictureDecoder::instance();
        PictureDecoder::TestLimits limits;
        limits.wallMilliseconds = 300;
        limits.greetingMilliseconds = testsupport::machineWaitMs;
        decoder.setLimitsForTest(limits);
        decoder.setToolkitProgram(starving);
        const auto restore = qScopeGuard([&decoder] {
            decoder.setToolkitProgram(QString());
            decoder.setLimitsForTest({});
            decoder.forgetRefusals();
        });

        const QString report = importReport(path);
        QVERIFY2(report.contains(logoNotReadThisTime()), qPrintable(report));
        QVERIFY(matchday::storedClubNames(&m_db).contains(QStringLiteral("RV Lörrach")));
    }

    // A logo whose pixels are still on their way when the clock ends its
    // last period (a busy machine holds the decoding program's transfer
    // back) is not read this time, named so, and read when the file is
    // imported again.
    void logoOnItsWayAtItsDeadlineIsReadNextTime()
    {
        const QString marker = homeFile(QStringLiteral("transfer-held"));
        QFile::remove(marker);
        const QByteArray logo = pngTelling("dribble once " + QFile::encodeName(marker));
        const QString path = tournamentWithLogo(QStringLiteral("dribbled.xml"), logo);
        QVERIFY(!path.isEmpty());
        const StandInDecoder standIn;
        for (int import = 0; import < 2; ++import) {
            // The second into a database of its own, which has no club yet
            // whose stored record the import would keep.
            if (import == 1) {
                const QString second = homeFile(QStringLiteral("transfer-held-again.ldb"));
                QFile::remove(second);
                QVERIFY(m_db.open(second, false));
                GemoProps::instance()->setDB(&m_db);
            }
            const QString report = importReport(path);
            QVERIFY(!report.isEmpty());
            if (import == 0) {
                QVERIFY2(report.contains(logoNotReadThisTime()), qPrintable(report));
                QVERIFY(storedLogo(QStringLiteral("RV Lörrach")).isEmpty());
                QVERIFY(QFile::exists(marker));
            } else {
                QVERIFY2(!report.contains(QStringLiteral("Logos nicht übernommen")), qPrintable(report));
                // A PNG that fits, kept byte for byte.
                QCOMPARE(storedLogo(QStringLiteral("RV Lörrach")).unpacked("test logo"), logo);
            }
        }
    }

    // The report names the logos not taken in the order of the file: the
    // first logo's reading ends last (past its deadline), the second is
    // refused before any reading, the third's reading fails at once.
    void logosNotTakenInTheFilesOrder()
    {
        const QByteArray unreadable = craftedpictures::withPngChunks(
            craftedpictures::filledPng(QSize(64, 64), 0xff00ff00u),
            craftedpictures::pngChunk("tEXt", QByteArray("Comment") + '\0' + QByteArray(6000, 'x')));
        const auto club = [](const char* name, const QByteArray& logo) {
            return QStringLiteral("<club><name>%1</name><nation>GER</nation><icon>%2</icon></club>")
                .arg(QLatin1String(name), QString::fromLatin1(logo.toBase64()));
        };
        const QString path = writeXml(QStringLiteral("order.xml"),
                                      QStringLiteral("<clubs>") + club("RV Anfang", pngTelling("dribble"))
                                          + club("RV Mitte", "kein Bild") + club("RV Ende", unreadable)
                                          + QStringLiteral("</clubs>"));
        QVERIFY(!path.isEmpty());
        const StandInDecoder standIn;
        const QString report = importReport(path);
        QVERIFY(!report.isEmpty());
        QStringList named;
        QRegularExpressionMatchIterator lines
            = QRegularExpression(QStringLiteral("<li>Logo des Vereins ([^:<]+): ([^<]+)</li>")).globalMatch(report);
        while (lines.hasNext())
            named << lines.next().captured(1);
        QCOMPARE(named, QStringList({ "RV Anfang", "RV Mitte", "RV Ende" }));
        QVERIFY2(report.contains(QStringLiteral("RV Anfang: diesmal nicht gelesen")), qPrintable(report));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "RV Anfang", "RV Ende", "RV Mitte" }));
    }

    // The logos are read while the window turns: the decoding, held until
    // the window turned three times after it was asked for, ends, and the
    // logo is taken.
    void windowTurnsWhileLogosAreRead()
    {
        testsupport::HeldDecoding held;
        const QByteArray logo = pngTelling(held.picture(1));
        const QString path = tournamentWithLogo(QStringLiteral("held.xml"), logo);
        QVERIFY(!path.isEmpty());
        int turned = 0;
        QTimer turns;
        turns.setInterval(10);
        connect(&turns, &QTimer::timeout, this, [&held, &turned] {
            if (held.asked() && ++turned == 3)
                held.release();
        });
        turns.start();
        const QString report = importReport(path);
        QVERIFY(!report.isEmpty());
        QVERIFY(turned >= 3);
        QVERIFY2(!report.contains(QStringLiteral("Logos nicht übernommen")), qPrintable(report));
        QCOMPARE(storedLogo(QStringLiteral("RV Lörrach")).unpacked("test logo"), logo);
    }

    // Cancel in the progress of the logos' reading stores nothing of the
    // file and says so.
    void cancelWhileLogosAreReadStoresNothing()
    {
        testsupport::HeldDecoding held;
        const QString path = tournamentWithLogo(QStringLiteral("cancelled.xml"), pngTelling(held.picture(1)));
        QVERIFY(!path.isEmpty());
        TeskImportDialog flow(false);
        chooseInFileDialog(15, path);
        m_answerer.answer(QMessageBox::Yes); // importieren?
        QString shownLabel;
        m_answerer.handleNextProgress([&shownLabel](QWidget* w) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            QVERIFY2(progress, qPrintable(testsupport::describeDialog(w)));
            shownLabel = progress->labelText();
            auto* button = progress->findChild<QPushButton*>();
            QVERIFY(button);
            button->click();
        });
        m_answerer.answer(QMessageBox::Ok); // the box that says so
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(shownLabel, QStringLiteral("Die Logos der Datei werden gelesen."));
        const QString told = seenTexts().last();
        QVERIFY2(told.contains(QStringLiteral("Der Import wurde beim Lesen der Logos abgebrochen.<p>Die Datenbank "
                                              "wurde nicht verändert.")),
                 qPrintable(told));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList());
        GemoDBList<Athlete> persons;
        QVERIFY(m_db.getAthletes(persons, nullptr, 0));
        QCOMPARE(persons.size(), 0);
        QCOMPARE(teamCount(&m_db), 0);
    }

    // Three clubs with three logos of their own, read side by side: each
    // club is stored with its own, as its pixels show.
    void logosReadSideBySideEachStoredWithItsClub()
    {
        const QList<QPair<QString, QRgb>> clubs { { QStringLiteral("RV Rot"), qRgb(220, 0, 0) },
                                                  { QStringLiteral("RV Grün"), qRgb(0, 160, 0) },
                                                  { QStringLiteral("RV Blau"), qRgb(0, 0, 230) } };
        QString body = QStringLiteral("<clubs>");
        for (const auto& club : clubs) {
            // Larger than a stored logo: each is read, scaled and made a PNG.
            const QByteArray logo = craftedpictures::filledPng(QSize(400, 400), club.second);
            body += QStringLiteral("<club><name>%1</name><nation>GER</nation><icon>%2</icon></club>")
                        .arg(club.first, QString::fromLatin1(logo.toBase64()));
        }
        const QString path = writeXml(QStringLiteral("three.xml"), body + QStringLiteral("</clubs>"));
        QVERIFY(!path.isEmpty());
        PictureDecoder::instance().forgetRefusals();
        const QString report = importReport(path);
        QVERIFY(!report.isEmpty());
        QVERIFY2(!report.contains(QStringLiteral("Logos nicht übernommen")), qPrintable(report));
        for (const auto& club : clubs) {
            const QImage stored = QImage::fromData(storedLogo(club.first).unpacked("test logo"));
            QCOMPARE(stored.size(), Club::logoSize());
            QCOMPARE(QColor(stored.pixel(150, 150)).name(), QColor(club.second).name());
        }
    }

    // Cancel in the logos' progress while the last logo is read, while
    // their PNGs are made and at the last of them: nothing of the file is
    // stored (no club, person or team), and the box says so.
    void cancelAtTheLogosEndStoresNothing_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while the last logo is read") << QStringLiteral("last read");
        QTest::newRow("while the PNGs are made") << QStringLiteral("making");
        QTest::newRow("at the last logo made") << QStringLiteral("last made");
    }

    void cancelAtTheLogosEndStoresNothing()
    {
        QFETCH(QString, when);
        // The real decoding program makes the PNGs' pictures; the stand-in
        // holds the last logo.
        std::unique_ptr<testsupport::HeldDecoding> held;
        QList<QByteArray> logos;
        if (when == QLatin1String("making")) {
            // Logos of many colours that go to PNG (JPEGs): making them
            // takes several of the progress's steps.
            for (int i = 0; i < 80; ++i) {
                QImage image(300, 300, QImage::Format_RGB32);
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        image.setPixel(x, y, qRgb((x * y + i) & 0xff, (x * 7 + y * i) & 0xff, (x ^ y ^ i) & 0xff));
                QByteArray jpeg;
                QBuffer out(&jpeg);
                out.open(QIODevice::WriteOnly);
                QVERIFY(image.save(&out, "JPEG", 95));
                logos << jpeg;
            }
        } else {
            held = std::make_unique<testsupport::HeldDecoding>();
            logos << pngTelling("first") << pngTelling("second")
                  << pngTelling(when == QLatin1String("last read") ? held->picture(1) : QByteArray("third"));
        }
        QString body = QStringLiteral("<clubs>");
        for (int i = 0; i < logos.size(); ++i)
            body += QStringLiteral("<club><name>RV %1</name><nation>GER</nation><icon>%2</icon></club>")
                        .arg(i)
                        .arg(QString::fromLatin1(logos.at(i).toBase64()));
        body += QStringLiteral("<club><name>RV Adorf</name><nation>GER</nation></club></clubs>")
            + xmlClubAndTeam(QStringLiteral("Adorf 1"), QStringLiteral("cycleball elite"),
                             { "Anna Ahrens", "Bea Brandt" });
        const QString path = writeXml(QStringLiteral("cancelled.xml"), body);
        QVERIFY(!path.isEmpty());

        testsupport::RecordingPrompt prompt;
        // The second progress is the logos'.
        prompt.cancelProgressWhen([&prompt, &held, when](int done, int total) {
            if (prompt.progressSeen().size() != 2)
                return false;
            if (when == QLatin1String("last read"))
                return held->asked();
            if (when == QLatin1String("making"))
                return done > total / 2 && done < total;
            return done == total;
        });
        prompt.answerYes(); // importieren?
        TeskImportDialog flow(false);
        chooseInFileDialog(15, path);
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(prompt.pending(), 0);
        QCOMPARE(prompt.progressSeen(),
                 QStringList({ "Import|Die Datei wird gelesen.", "Import|Die Logos der Datei werden gelesen." }));
        QVERIFY2(prompt.lastText().contains(QStringLiteral("Der Import wurde beim Lesen der Logos abgebrochen.<p>"
                                                           "Die Datenbank wurde nicht verändert.")),
                 qPrintable(prompt.lastText()));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList());
        QCOMPARE(m_db.count("sportler"), 0);
        QCOMPARE(teamCount(&m_db), 0);
    }

    // The file is read with its progress shown from before the reading on;
    // Cancel while it is read (a file near the size bound takes a good
    // many of the progress's steps) stores nothing and says so.
    void cancelWhileTheFileIsReadStoresNothing()
    {
        QByteArray clubs;
        const QByteArray icon = QByteArray(100 * 1024, 'A');
        for (int i = 0; clubs.size() < 30 * 1024 * 1024; ++i)
            clubs += "<club><name>RV " + QByteArray::number(i) + "</name><nation>GER</nation><icon>" + icon
                + "</icon></club>\n";
        const QString path = writeXml(QStringLiteral("large.xml"),
                                      QStringLiteral("<clubs>") + QString::fromLatin1(clubs) + QStringLiteral("</clubs>"));
        QVERIFY(!path.isEmpty());
        testsupport::RecordingPrompt prompt;
        prompt.cancelProgressAtStep(2);
        TeskImportDialog flow(false);
        chooseInFileDialog(15, path);
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(prompt.progressSeen(), QStringList({ "Import|Die Datei wird gelesen." }));
        QCOMPARE(prompt.progressSteps(), 2);
        QCOMPARE(prompt.seen().size(), 1);
        QCOMPARE(prompt.lastText().section(QLatin1Char('|'), 1),
                 QStringLiteral("<html>Der Import wurde beim Lesen der Datei abgebrochen.<p>Die Datenbank wurde nicht "
                                "verändert.</html>"));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList());
        QCOMPARE(m_db.count("sportler"), 0);
        QCOMPARE(teamCount(&m_db), 0);
    }

    // Only a regular file is read: a named pipe (which sends nothing until
    // someone writes into it), a device that never ends or ends at once,
    // or a folder is refused before anything is read, by name and kind,
    // in one box; nobody opened the pipe, nothing is stored.
    void fileOfAnotherKindIsRefusedBeforeReading_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("kind");
        for (int format : { 15, 14 }) {
            const char* type = format == 15 ? "xml" : "csv";
            for (const char* kind : { "named pipe", "folder", "/dev/zero", "/dev/null" })
                QTest::addRow("%s: %s", type, kind) << format << QString::fromLatin1(kind);
        }
    }

    void fileOfAnotherKindIsRefusedBeforeReading()
    {
        QFETCH(int, format);
        QFETCH(QString, kind);
        const QString suffix = format == 15 ? QStringLiteral("xml") : QStringLiteral("csv");
        testsupport::LocalFileBait bait(QStringLiteral("pipe.") + suffix);
        if (!bait.valid())
            QSKIP("no named pipe can be made here");
        QString path = kind;
        QString refusal;
        const QString device = QStringLiteral("„%1“ ist keine gespeicherte Datei, sondern ein Gerät. Es wird nicht "
                                              "gelesen; bitte wählen Sie eine gespeicherte Datei.");
        if (kind == QLatin1String("named pipe")) {
            path = bait.pipe();
            refusal = QStringLiteral("„%1“ ist keine gespeicherte Datei, sondern eine benannte Pipe, die erst Daten "
                                     "liefert, wenn ein anderes Programm hineinschreibt. Sie wird nicht gelesen; "
                                     "bitte wählen Sie eine gespeicherte Datei.")
                          .arg(path);
        } else if (kind == QLatin1String("folder")) {
            path = homeFile(QStringLiteral("folder.") + suffix);
            QVERIFY(QDir().mkpath(path));
            refusal = QStringLiteral("„%1“ ist ein Ordner, keine Datei. Bitte wählen Sie eine Datei.").arg(path);
        } else {
            refusal = device.arg(path);
        }
        Club stored;
        stored.setName(QStringLiteral("Schon Da"));
        QVERIFY(m_db.insertVerein(stored) > 0);
        bait.reset();

        TeskImportDialog flow(false);
        chooseInFileDialog(format, path);
        m_answerer.answer(QMessageBox::Ok); // the refusal
        QVERIFY(!flow.import(&m_db, true));
        QTRY_COMPARE(m_answerer.seen().size(), 1);
        const QString told = format == 15 ? QStringLiteral("<html>") + refusal.toHtmlEscaped()
                                                + QStringLiteral("<p>Die Datenbank wurde nicht verändert.</html>")
                                          : refusal.toHtmlEscaped() + QStringLiteral("<br><br>");
        QCOMPARE(seenTexts(), QStringList(told));
        QVERIFY2(!bait.pipeOpened(), "the named pipe was opened");
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList({ "Schon Da" }));
    }

    // Cancel while a read of the file waits (a file system that does not
    // answer): the import ends at once as cancelled, the window having
    // turned while the read waited, and its thread never waits for the
    // read; the reading, let go later, ends and gives back what it held.
    void cancelWhileAReadWaitsEndsAtOnce()
    {
        struct Gate
        {
            std::mutex mutex;
            std::condition_variable changed;
            bool entered = false;
            bool open = false;
            bool openedByDeadline = false;
        };
        auto gate = std::make_shared<Gate>();
        const std::weak_ptr<Gate> watched = gate;
        XmlFileReading::setPieceReadingForTest([gate](int, char*, qint64) -> qint64 {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->entered = true;
            // A hang of the import still ends the test, with its message.
            if (!gate->changed.wait_for(lock, std::chrono::milliseconds(testsupport::machineWaitMs),
                                        [&gate] { return gate->open; }))
                gate->openedByDeadline = true;
            return 0;
        });
        auto restore = qScopeGuard([] { XmlFileReading::setPieceReadingForTest({}); });
        testsupport::RecordingPrompt prompt;
        int stepsWhileWaiting = 0;
        prompt.cancelProgressWhen([&gate, &stepsWhileWaiting](int, int) {
            std::lock_guard<std::mutex> lock(gate->mutex);
            if (gate->entered)
                ++stepsWhileWaiting;
            return stepsWhileWaiting >= 3;
        });

        TeskImportDialog flow(false);
        chooseInFileDialog(15, m_entryFile);
        QVERIFY(!flow.import(&m_db, true));
        XmlFileReading::setPieceReadingForTest({});
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            QVERIFY2(!gate->openedByDeadline, "the import waited for the read");
            QVERIFY(gate->entered && !gate->open);
        }
        QCOMPARE(stepsWhileWaiting, 3);
        QCOMPARE(prompt.progressSeen(), QStringList({ "Import|Die Datei wird gelesen." }));
        QCOMPARE(prompt.seen().size(), 1);
        QCOMPARE(prompt.lastText().section(QLatin1Char('|'), 1),
                 QStringLiteral("<html>Der Import wurde beim Lesen der Datei abgebrochen.<p>Die Datenbank wurde nicht "
                                "verändert.</html>"));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList());

        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            gate->open = true;
        }
        gate->changed.notify_all();
        gate.reset();
        QTRY_VERIFY2(watched.expired(), "the reading kept what it held");
    }

    // A read that fails after the open, midway through the file (the
    // disk's fault after 256 KiB of it), is no file that could not be
    // opened: it is told as a file not read to its end, with the system's
    // reason, in the program's language; nothing is stored.
    void readFailingMidwayIsToldAsSuch_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("told");
        QTest::newRow("German") << false
                                << "<html>Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: der Datenträger "
                                   "meldet einen Fehler beim Lesen.<p>Die Datenbank wurde nicht verändert.</html>";
        QTest::newRow("English") << true
                                 << "<html>The file “%1” could not be read to its end: the disk reports an error "
                                    "while reading.<p>The database was not changed.</html>";
    }

    void readFailingMidwayIsToldAsSuch()
    {
        QFETCH(bool, english);
        QFETCH(QString, told);
        const QString path = writeXml(QStringLiteral("midway.xml"),
                                      QStringLiteral("<!--") + QString(512 * 1024, QLatin1Char('x'))
                                          + QStringLiteral("--><clubs><club><name>RV Mitte</name></club></clubs>"));
        QVERIFY(!path.isEmpty());
        const qint64 readable = 256 * 1024;
        auto given = std::make_shared<qint64>(0);
        XmlFileReading::setPieceReadingForTest([given, readable](int descriptor, char* into, qint64 maxBytes) -> qint64 {
            if (*given >= readable) {
                errno = EIO;
                return -1;
            }
            const ssize_t got = ::read(descriptor, into, size_t(std::min(maxBytes, readable - *given)));
            if (got > 0)
                *given += got;
            return qint64(got);
        });
        auto restore = qScopeGuard([] { XmlFileReading::setPieceReadingForTest({}); });
        testsupport::RecordingPrompt prompt;
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(testsupport::programDir() + QStringLiteral("/EN/Dufa.qm")));
            QCoreApplication::installTranslator(&translator);
        }
        TeskImportDialog flow(false);
        chooseInFileDialog(15, path);
        const bool imported = flow.import(&m_db, true);
        if (english)
            QCoreApplication::removeTranslator(&translator);
        QVERIFY(!imported);
        QCOMPARE(*given, readable);
        QCOMPARE(prompt.seen().size(), 1);
        QCOMPARE(prompt.lastText().section(QLatin1Char('|'), 1), told.arg(path));
        QCOMPARE(matchday::storedClubNames(&m_db), QStringList());
    }

    // A competition whose responsible person and one slot's team are not in
    // the file: the rest is imported and the competition opens, and the
    // report names each thing that keeps an empty place.
    void reportNamesWhatCouldNotBePlaced()
    {
        const QString file = testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/unplaced.xml"));
        QVERIFY(!file.isEmpty());
        TeskImportDialog flow(false);
        chooseInFileDialog(15, file);
        m_answerer.answer(QMessageBox::No);  // durchführen?
        m_answerer.answer(QMessageBox::Yes); // importieren?
        m_answerer.answer(QMessageBox::Ok);  // the report
        QVERIFY(flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);

        const QString report = seenTexts().at(2);
        QVERIFY2(report.contains(QStringLiteral("<ul><li>Verantwortlicher: Zander, Zoe (RV Lörrach)</li>"
                                                "<li>Platz 1: Team Basel Tigers (Alt, Anna (RC Basel); Berg, "
                                                "Bert (RC Basel))</li></ul>")),
                 qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("Nicht zugeordnet")));
        QVERIFY(!report.contains(QStringLiteral("Platz 2")));
        QCOMPARE(teamCount(&m_db), 1);

        // The editor shows the competition with the placed team only.
        TeskCompetitionEdit* editor = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<TeskCompetitionEdit*>(widget))
                editor = found;
        }
        QVERIFY(editor);
        const TeskCompetition shown = editor->competition();
        QCOMPARE(shown.teamId(1), 0);
        QVERIFY(shown.teamId(2) > 0);
        QCOMPARE(shown.responsible, 0);
        delete editor;
    }

    // An entry whose club names a hall without street: the rest is imported
    // and the report names the hall under "Nicht zugeordnet".
    void entryReportNamesTheVenueItLeftOut()
    {
        const QString file = testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/tournament.xml"));
        QVERIFY(!file.isEmpty());
        TeskImportDialog flow(false);
        chooseInFileDialog(15, file);
        m_answerer.answer(QMessageBox::Yes); // importieren?
        m_answerer.answer(QMessageBox::Ok);  // the report
        QVERIFY(flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);

        const QString report = seenTexts().last();
        QVERIFY2(report.contains(QStringLiteral("<b>Nicht zugeordnet</b></font> (nicht importiert, bitte prüfen):"
                                                "<ul><li>Spielstätte des Vereins RV Lörrach ohne Namen, Straße "
                                                "oder Ort: Ohne Straße, 79539 Lörrach</li></ul>")),
                 qPrintable(report));
    }


    // A competition file that could not be saved (a match number used
    // twice, a header without competition data or an incomplete header) is
    // refused with the reason before anything is asked or stored.
    void competitionThatCannotBeSavedIsRefused_data()
    {
        QTest::addColumn<QString>("header"); // a generated file's; none: the fixture
        QTest::addColumn<QString>("reason");
        const QString notImported =
            QStringLiteral(" Der Wettbewerb kann so nicht gespeichert werden und wird nicht importiert.");
        QTest::newRow("match number twice")
            << QString() << QStringLiteral("Die Spielnummer 2 ist in der Datei mehrfach vergeben.") + notImported;
        QTest::newRow("header only")
            << QStringLiteral("<type>2</type><state>2</state>")
            << QStringLiteral("Kein Wettbewerbsdaten enthalten!") + notImported;
        QTest::newRow("header without state")
            << QStringLiteral("<type>2</type>") << QStringLiteral("Kein vollständiger Wettbewerb!") + notImported;
    }

    void competitionThatCannotBeSavedIsRefused()
    {
        QFETCH(QString, header);
        QFETCH(QString, reason);
        const QString file = header.isEmpty()
            ? testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/duplicatematch.xml"))
            : writeXml(QStringLiteral("competition.xml"),
                       QStringLiteral("<competition><name>Pokal</name>"
                                      "<uuid>{3f2a6c1e-5b7d-4e8a-9c0f-1a2b3c4d5e6f}</uuid>%1</competition>"
                                      "<clubs><club><name>RV Adorf</name><nation>GER</nation></club></clubs>")
                               .arg(header)
                           + xmlClubAndTeam(QStringLiteral("Adorf 1"), QStringLiteral("cycleball elite"),
                                            { "Anna Ahrens", "Bea Brandt" }));
        QVERIFY(!file.isEmpty());
        const QString before = m_db.fileName();
        TeskImportDialog flow(false);
        chooseInFileDialog(15, file);
        m_answerer.answer(QMessageBox::Ok); // the refusal
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(seenTexts(),
                 QStringList({ QStringLiteral("<html>") + reason
                               + QStringLiteral("<p>Die Datenbank wurde nicht verändert.</html>") }));
        QCOMPARE(m_db.fileName(), before);
        QVERIFY(matchday::storedClubNames(&m_db).isEmpty());
        QCOMPARE(m_db.count("sportler"), 0);
        QCOMPARE(teamCount(&m_db), 0);
        QVERIFY(QDir(platformpaths::databaseFolder()).entryList({ "*.ldb" }, QDir::Files).isEmpty());
    }

    // The file of a competition's own database: safe characters only,
    // always inside the database folder.
    void competitionFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << QStringLiteral("Radball-Cup 2026") << QStringLiteral("Radball-Cup_2026.ldb");
        QTest::newRow("german letters") << QStringLiteral("Münster Größe") << QStringLiteral("Muenster_Groesse.ldb");
        QTest::newRow("parent folders") << QStringLiteral("../../etc/passwd") << QStringLiteral("etc_passwd.ldb");
        QTest::newRow("windows path") << QStringLiteral("C:\\Daten\\Cup") << QStringLiteral("C_Daten_Cup.ldb");
        QTest::newRow("hidden") << QStringLiteral(".cup") << QStringLiteral("cup.ldb");
        QTest::newRow("only dots") << QStringLiteral("...") << QStringLiteral("Wettbewerb.ldb");
        QTest::newRow("empty") << QString() << QStringLiteral("Wettbewerb.ldb");
        QTest::newRow("markup and quotes") << QStringLiteral("<b>\"Cup\"</b>;rm -rf")
                                           << QStringLiteral("b_Cup_b_rm_-rf.ldb");
    }

    void competitionFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const QString folder = homeFile(QStringLiteral("databases"));
        const QString path = TeskImportDialog::competitionDatabasePath(name, folder);
        QCOMPARE(QFileInfo(path).fileName(), file);
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(folder).absolutePath());
    }

    // The contact's address of an entry file is offered as a mail link only
    // when it is one address of ordinary form; the mail program then gets
    // that one recipient and the subject, nothing else of the file.
    void contactMailOfOrdinaryFormOnly_data()
    {
        QTest::addColumn<QString>("address");
        // The recipient of the offered link; empty: the address as words.
        QTest::addColumn<QString>("recipient");
        QTest::newRow("ordinary") << QStringLiteral("eva@rv.de") << QStringLiteral("eva@rv.de");
        QTest::newRow("dots, plus and dash") << QStringLiteral(" eva.maria+pokal@rv-sued.example.org ")
                                             << QStringLiteral("eva.maria+pokal@rv-sued.example.org");
        QTest::newRow("german letters") << QStringLiteral("jürgen@rv-köln.de")
                                        << QStringLiteral("jürgen@rv-köln.de");
        QTest::newRow("second recipient in brackets") << QStringLiteral("x@y.org>,evil@z.org<") << QString();
        QTest::newRow("list") << QStringLiteral("eva@rv.de,evil@z.org") << QString();
        QTest::newRow("list with semicolon") << QStringLiteral("eva@rv.de;evil@z.org") << QString();
        QTest::newRow("name and address") << QStringLiteral("Eva <eva@rv.de>") << QString();
        QTest::newRow("blank") << QStringLiteral("eva@rv.de evil@z.org") << QString();
        QTest::newRow("copy") << QStringLiteral("eva@rv.de?cc=evil@z.org") << QString();
        QTest::newRow("body") << QStringLiteral("eva@rv.de&body=Hallo") << QString();
        QTest::newRow("percent escape") << QStringLiteral("eva%40z.org@rv.de") << QString();
        QTest::newRow("encoded comma") << QStringLiteral("eva@rv.de%2Cevil@z.org") << QString();
        QTest::newRow("two at signs") << QStringLiteral("eva@evil@rv.de") << QString();
        QTest::newRow("quoted local part") << QStringLiteral("\"eva,evil\"@rv.de") << QString();
        QTest::newRow("no domain") << QStringLiteral("eva@") << QString();
        QTest::newRow("no dotted domain") << QStringLiteral("eva@localhost") << QString();
        QTest::newRow("no at sign") << QStringLiteral("eva.rv.de") << QString();
        QTest::newRow("markup") << QStringLiteral("<b>eva@rv.de</b>") << QString();
    }

    void contactMailOfOrdinaryFormOnly()
    {
        QFETCH(QString, address);
        QFETCH(QString, recipient);
        const QString shown = TeskImportDialog::contactMail(address, QStringLiteral("Meldung Pokal & Süd"));
        QTextDocument document;
        document.setHtml(shown);
        QStringList links;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    links << it.fragment().charFormat().anchorHref();
        if (recipient.isEmpty()) {
            QCOMPARE(links, QStringList());
            QCOMPARE(document.toPlainText(), address);
            return;
        }
        QCOMPARE(links.size(), 1);
        const QUrl target = SafeRichText::linkAddress(links.first());
        QCOMPARE(target.scheme(), QStringLiteral("mailto"));
        QCOMPARE(target.path(), recipient);
        QCOMPARE(QUrlQuery(target).queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{ { QStringLiteral("subject"),
                                                    QStringLiteral("Meldung Pokal & Süd") } }));
        QCOMPARE(document.toPlainText(), recipient);
    }

    void longCompetitionNameIsCut()
    {
        const QString folder = homeFile(QStringLiteral("databases"));
        const QString path = TeskImportDialog::competitionDatabasePath(QString(300, QLatin1Char('x')), folder);
        QCOMPARE(QFileInfo(path).fileName(), QString(80, QLatin1Char('x')) + QStringLiteral(".ldb"));
    }

    // The results service needs no file and its importer runs (here the
    // choice of federation ends without one, as after its Abort: nothing
    // read, and the import says that it was cancelled); a CSV file that
    // does not exist keeps the dialog open.
    void fileDialogChoices()
    {
        TeskImportDialog flow(false);
        m_answerer.handleNext([](QWidget* w) {
            auto* dialog = qobject_cast<TeskDateiDialog*>(w);
            QVERIFY(dialog);
            dialog->formatSelector()->setCurrentId(14);
            dialog->fileField()->setText(QStringLiteral("/nowhere/missing.csv"));
            dialog->accept(); // refused with a warning
            QVERIFY(dialog->isVisible());
            dialog->formatSelector()->setCurrentId(TeskDateiDialog::ResultsService);
            dialog->fileField()->clear();
            dialog->accept();
        });
        m_answerer.answer(QMessageBox::Ok); // the missing file
        m_answerer.answer(QMessageBox::Ok); // the import's end
        QVERIFY(!flow.import(&m_db, true));
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(seenTexts(), (QStringList { QStringLiteral("die angegebene Datei existiert nicht"),
                                             QStringLiteral("<html>Der Import wurde abgebrochen<p>Die Datenbank "
                                                            "wurde nicht verändert.</html>") }));
        QCOMPARE(flow.m_message, QStringLiteral("Der Import wurde abgebrochen"));
        QVERIFY(matchday::storedClubNames(&m_db).isEmpty());
    }

    // The main window's Import entry is enabled and runs the flow, whose
    // file dialog offers CSV, XML and the results service, CSV preselected.
    // While an import started from the main window reads its logos, the
    // user's hands reach only its progress. A second Import from the menu
    // is not acted on, and the first ends with its true report; a close
    // request to the main window, while the logos or the file itself are
    // read, is the import's Cancel: nothing stored, the Cancel's text shown
    // while the window is still open, and the window closes afterwards.
    void importFromTheMainWindowOwnsTheUserInput_data()
    {
        QTest::addColumn<QString>("hand");
        QTest::newRow("second import from the menu") << "import";
        QTest::newRow("close request to the main window while the logos are read") << "close";
        QTest::newRow("close request to the main window while the file is read") << "close while read";
    }

    void importFromTheMainWindowOwnsTheUserInput()
    {
        QFETCH(QString, hand);
        const bool closeWindow = hand.startsWith(QLatin1String("close"));
        const bool whileRead = hand == QLatin1String("close while read");
        testsupport::HeldDecoding held;
        const QByteArray logo = pngTelling(held.picture(1));
        const QString path = tournamentWithLogo(QStringLiteral("owned.xml"), logo);
        QVERIFY(!path.isEmpty());
        testsupport::ClosingPrompt boxes;
        const auto restore = qScopeGuard([this] { GemoProps::instance()->setDB(&m_db); });
        auto window = std::make_unique<TeskApplication>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Another window of the program: closed with the program.
        QWidget sentinel;
        sentinel.show();
        QAction* import = testsupport::actionWithId(window->fileMenu(), 10);
        QVERIFY(import);
        chooseInFileDialog(15, path);
        if (whileRead) {
            // At the first step of the file's reading, before any question.
            boxes.closeDuring(window.get(), QStringLiteral("Import"));
        } else {
            boxes.watch(window.get());
            m_answerer.answer(QMessageBox::Yes); // importieren?
        }
        m_answerer.answer(QMessageBox::Ok);  // the report, or the Cancel's text
        QPointer<TeskApplication> alive(window.get());
        bool acted = whileRead;
        QTimer hands;
        hands.setInterval(10);
        connect(&hands, &QTimer::timeout, this, [&] {
            if (acted || !held.asked())
                return;
            acted = true;
            if (closeWindow) {
                alive->close();
            } else {
                // Datei, then Import, as the user clicks them.
                QMenu* menu = alive->fileMenu();
                QMenuBar* bar = alive->menuBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
                if (menu->isVisible())
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(import).center());
                menu->hide();
            }
            held.release();
        });
        hands.start();
        import->trigger();
        QVERIFY(acted);
        QVERIFY(!whileRead || boxes.closeAsked());
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.unanswered().isEmpty());
        const QString told = seenTexts().last();
        QStringList clubs = matchday::storedClubNames(window->database());
        // The report, or the Cancel's text, read while the window was open.
        QVERIFY(!boxes.told().isEmpty());
        QVERIFY(boxes.toldWhileShown().last());
        if (closeWindow) {
            QVERIFY2(told.contains(whileRead ? QStringLiteral("Der Import wurde beim Lesen der Datei abgebrochen.<p>Die "
                                                              "Datenbank wurde nicht verändert.")
                                             : QStringLiteral("Der Import wurde beim Lesen der Logos abgebrochen.<p>Die "
                                                              "Datenbank wurde nicht verändert.")),
                     qPrintable(told));
            QVERIFY(!clubs.contains(QStringLiteral("RV Lörrach")));
            // The request is followed once the import is over, and the
            // program closes every window, as it does on closing.
            QTRY_VERIFY(!window->isVisible());
            QTRY_VERIFY(!sentinel.isVisible());
        } else {
            QVERIFY2(told.contains(QStringLiteral("neue</b> Vereine")), qPrintable(told));
            QVERIFY2(!told.contains(QStringLiteral("Logos nicht übernommen")), qPrintable(told));
            QVERIFY(clubs.contains(QStringLiteral("RV Lörrach")));
            QVERIFY(window->isVisible());
        }
    }

    // An import from the results service that the main window's close
    // request ends while it waits for the service: the import says its
    // end (the choice's read, or the clubs' read, cancelled; nothing
    // stored) before the window closes, and the window closes afterwards.
    void closeDuringAServiceReadTellsTheImportsEnd_data()
    {
        QTest::addColumn<QString>("held");  // the path whose answer never comes
        QTest::addColumn<bool>("moreClubs");
        QTest::addColumn<QString>("told");
        const QString cancelled = QStringLiteral("<html>Der Import wurde abgebrochen<p>Die Datenbank wurde nicht "
                                                 "verändert.</html>");
        QTest::newRow("federations for the choice") << "/" << false << cancelled;
        QTest::newRow("leagues for the choice") << "/api/leagues" << true << cancelled;
        QTest::newRow("clubs") << "/api/clubs" << false
                                 << "<br><br>manuell abgebrochen<p>Die Datenbank wurde nicht verändert.";
    }

    void closeDuringAServiceReadTellsTheImportsEnd()
    {
        QFETCH(QString, held);
        QFETCH(bool, moreClubs);
        QFETCH(QString, told);
        LoopbackHttpServer server;
        QVERIFY(server.start());
        server.setAnswer(QStringLiteral("/"),
                         LoopbackAnswer::ok("<html><body><p>Nordrhein-Westfalen</p>"
                                            "<a href=\"https://nrw.cycleball.eu/\">Zur Seite</a></body></html>",
                                            "text/html; charset=utf-8"));
        server.setAnswer(QStringLiteral("/api/leagues"),
                         LoopbackAnswer::ok("[{\"longName\":\"1. Bundesliga\",\"shortName\":\"bl-1\"}]",
                                            "application/json"));
        server.setAnswer(held, LoopbackAnswer::stall());
        CycleballEU::setServiceRootForTests(server.url(QStringLiteral("/")));
        MessageBoxPrompt boxes;
        UserPrompt* before = UserPrompt::install(&boxes);
        const auto restore = qScopeGuard([before, this] {
            UserPrompt::install(before);
            GemoProps::instance()->setDB(&m_db);
            CycleballEU::setServiceRootForTests(QUrl());
            HttpEngine::instance()->quit();
        });
        auto window = std::make_unique<TeskApplication>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Another window of the program: closed with the program.
        QWidget sentinel;
        sentinel.show();
        QAction* import = testsupport::actionWithId(window->fileMenu(), 10);
        QVERIFY(import);
        m_answerer.handleNext([](QWidget* w) {
            auto* dialog = qobject_cast<TeskDateiDialog*>(w);
            QVERIFY(dialog);
            dialog->formatSelector()->setCurrentId(TeskDateiDialog::ResultsService);
            dialog->fileField()->clear();
            dialog->accept();
        });
        // A choice: left to the close while its read waits, else its
        // first entry once it shows.
        // The close goes out while the read waits: once the choice that
        // waits shows (it may end before a poll of the answerer sees it),
        // or for the clubs at once.
        bool armed = held == QLatin1String("/api/clubs");
        const auto choose = [this, &armed](bool waits) {
            m_answerer.handleNext([waits, &armed](QWidget* w) {
                if (waits) {
                    armed = true;
                    return;
                }
                auto* poll = new QTimer(w);
                QObject::connect(poll, &QTimer::timeout, w, [poll, w] {
                    for (QPushButton* button : w->findChildren<QPushButton*>()) {
                        if (button->property("url").isValid()) {
                            poll->stop();
                            button->click();
                            return;
                        }
                    }
                });
                poll->start(10);
            });
        };
        choose(held == QLatin1String("/"));
        if (held != QLatin1String("/")) {
            m_answerer.handleNext([moreClubs](QWidget* w) {
                auto* options = qobject_cast<CycleballImportOptionsDialog*>(w);
                QVERIFY(options);
                QCheckBox* more = options->findChild<QCheckBox*>();
                QVERIFY(more);
                more->setChecked(moreClubs);
                options->accept();
            });
        }
        if (moreClubs)
            choose(held == QLatin1String("/api/leagues"));
        testsupport::ShownEndNotice notice(m_answerer, window.get());
        testsupport::CloseOnceWaiting hands(window.get(),
                                            [&] { return armed && !server.requestsFor(held).isEmpty(); });
        import->trigger();
        QVERIFY(hands.closed());
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY(m_answerer.unanswered().isEmpty());
        const QStringList& shown = notice.shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(told), qPrintable(shown.first()));
        QVERIFY(notice.withTheWindow());
        QVERIFY(matchday::storedClubNames(window->database()).isEmpty());
        QTRY_VERIFY(!window->isVisible());
        QTRY_VERIFY(!sentinel.isVisible());
    }

    void importMenuEntryRunsTheFlow()
    {
        TeskApplication window;
        QAction* action = testsupport::actionWithId(window.fileMenu(), 10);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        QList<int> offered;
        int preselected = 0;
        m_answerer.handleNext([&](QWidget* w) {
            auto* dialog = qobject_cast<TeskDateiDialog*>(w);
            QVERIFY(dialog);
            preselected = dialog->formatSelector()->currentId();
            for (const GemoDBString& entry : dialog->formatSelector()->entryList())
                offered << entry.id;
            dialog->reject();
        });
        action->trigger();
        QCOMPARE(m_answerer.pending(), 0);
        QCOMPARE(preselected, 14);
        QCOMPARE(offered, QList<int>({ 14, 15, TeskDateiDialog::ResultsService }));
        GemoProps::instance()->setDB(&m_db);
    }

    // An import started from the main window speaks for it: the file
    // dialog, the question, the progress of the logos and the report all
    // stand over that window, none over no window in the middle of the
    // screen.
    void importFromTheMainWindowStandsOverIt()
    {
        testsupport::HeldDecoding held;
        const QString path = tournamentWithLogo(QStringLiteral("over.xml"), pngTelling(held.picture(1)));
        QVERIFY(!path.isEmpty());
        TeskApplication window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* action = testsupport::actionWithId(window.fileMenu(), 10);
        QVERIFY(action);
        m_answerer.clearSeen();
        // "class|title" of each window of the flow and whether it stood
        // over the main window.
        QStringList shown;
        const auto standing = [&window, &shown](QWidget* w) {
            const QWindow* over = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
            shown << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                                 over && over == window.windowHandle() ? "over the window"
                                                                                       : "over no window");
        };
        m_answerer.handleNext([&standing, path](QWidget* w) {
            standing(w);
            auto* dialog = qobject_cast<DateiDialog*>(w);
            QVERIFY(dialog);
            dialog->formatSelector()->setCurrentId(15);
            dialog->fileField()->setText(path);
            dialog->accept();
        });
        m_answerer.handleNext([&standing](QWidget* w) {
            standing(w);
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            box->button(QMessageBox::Yes)->click(); // importieren?
        });
        m_answerer.handleNextProgress([&standing, &held](QWidget* w) {
            standing(w);
            held.release();
        });
        m_answerer.handleNext([&standing](QWidget* w) {
            standing(w);
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            box->button(QMessageBox::Ok)->click(); // the report
        });
        action->trigger();
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY2(m_answerer.unanswered().isEmpty(), qPrintable(m_answerer.unanswered().join(QLatin1Char('\n'))));
        QCOMPARE(shown.join(QStringLiteral("; ")),
                 QStringLiteral("TeskDateiDialog over the window; QMessageBox over the window; "
                                "QProgressDialog over the window; QMessageBox over the window"));
        QVERIFY(matchday::storedClubNames(window.database()).contains(QStringLiteral("RV Lörrach")));
        GemoProps::instance()->setDB(&m_db);
    }

    // An entry file refused as a whole (a club's icon is a camera picture
    // of 12 MB, longer as text than any text an exchange file may hold):
    // the refusal comes in one box, also on the menu's road.
    void refusedFileIsToldInOneBox()
    {
        QFile source(testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/tournament.xml")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray content = source.readAll();
        // The picture, then what a camera appends to it (previews, notes).
        QByteArray photo = craftedpictures::legalJpeg(QSize(4000, 3000));
        photo.append(QByteArray(12 * 1024 * 1024 - photo.size(), 'Z'));
        const QByteArray club = QStringLiteral("<name>RV Lörrach</name>").toUtf8();
        QVERIFY(content.contains(club));
        content.replace(club, club + "\n   <icon>" + photo.toBase64() + "</icon>");
        const QString path = homeFile(QStringLiteral("camera.xml"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(content), qint64(content.size()));
        }
        const QString reason = TeskXmlImport(path).errorText();
        QVERIFY2(reason.contains(QStringLiteral("8388608")), qPrintable(reason));

        TeskApplication window;
        QAction* action = testsupport::actionWithId(window.fileMenu(), 10);
        QVERIFY(action);
        m_answerer.clearSeen();
        chooseInFileDialog(15, path);
        m_answerer.answer(QMessageBox::Ok); // the refusal
        action->trigger();
        QCOMPARE(m_answerer.pending(), 0);
        QVERIFY2(m_answerer.unanswered().isEmpty(), qPrintable(m_answerer.unanswered().join(QLatin1Char('\n'))));
        QCOMPARE(seenTexts(), QStringList(QStringLiteral("<html>") + reason
                                          + QStringLiteral("<p>Die Datenbank wurde nicht verändert.</html>")));
        QVERIFY(matchday::storedClubNames(&m_db).isEmpty());
        GemoProps::instance()->setDB(&m_db);
    }
};

int main(int argc, char** argv)
{
    return testsupport::runTest<TestImportFlow>(argc, argv);
}

#include "test_importflow.moc"
