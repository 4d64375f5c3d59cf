// The certificate data file: one line per regular player of every ranked
// team, the players rotated so that each line starts with its own player;
// the refusals, quoting of fields that would shift the others, the proposed
// file name and what happens when the file cannot be written.
#include "testmain.h"

#include "competitiondocfixture.h"
#include "dialoganswerer.h"
#include "recordingprompt.h"

#include "documents/teskcertificateexport.h"
#include "documents/ui/teskcertificateexporter.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

namespace {

using docfixture::match;

// The first line of every export: competition, team, club, discipline and place, then six player
// fields; existingFileIsShortened expects this line alone when nothing is ranked.
const QByteArray header =
    "Wettbewerb;Name;Verein;Disziplin;Platz;Sportler1;Sportler2;Sportler3;Sportler4;"
    "Sportler5;Sportler6\n";

// Writes files no larger than a few bytes, so that saving fails midway.
class FileSizeLimit
{
public:
    // Lowers this process's soft limit on file size to the given byte count and restores the
    // previous limits when it goes out of scope, so only writes inside that scope are cut short.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Past the limit the system sends SIGXFSZ, which ends the process by default; ignored, the
        // write fails with an error instead, which the export can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit changes; the hard limit stays, so the destructor can raise the soft
        // limit back to the stored value.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old;
};

// A file that cannot be opened reads as "<missing>", so a comparison shows its absence instead of
// matching an empty expectation.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only if the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// One player, "First Last", of a club.
struct Member
{
    QString first;
    QString last;
    // The id that addClub returned.
    int club;
};

} // namespace

class TestCertificates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rotatedLinesInRankingOrder();
    void sharedPlaceAndNegativeAgeClass();
    void fieldsWithSeparatorsStayInPlace();
    void refusals_data();
    void refusals();
    void unusableFile();
    void writeFailureKeepsOldFile();
    void existingFileIsShortened();
    void proposedFileName_data();
    void proposedFileName();
    void exportThroughDialog();
    void cancelledDialogWritesNothing();

private:
    int addTeam(const QString& name, const QList<Member>& regulars,
                const QList<Member>& substitutes = {});
    TeskCompetition runningCompetition(const QString& name, const QList<int>& teams);
    QString outPath(const QString& name) const { return m_dir->filePath(name); }

    docfixture::CompetitionDb m_data;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCertificates::init()
{
    // As the program names itself: the title of its notices.
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    // Each test opens its data under its own function's name, and its output folder is made fresh
    // under the test home path, the Xs replaced to make the name unique; cleanup removes the
    // folder with all its files.
    QVERIFY(m_data.open(QString::fromLatin1(QTest::currentTestFunction())));
    m_dir = std::make_unique<QTemporaryDir>(testsupport::homePath() + QStringLiteral("/out-XXXXXX"));
    QVERIFY(m_dir->isValid());
}

void TestCertificates::cleanup()
{
    m_dir.reset();
}

// Adds each regular and substitute as a player of their club, all born on the first of January
// 1990, and stores the team with the discipline and age class runningCompetition gives the
// competition; returns the id insertTeam gives, which callers expect above zero.
int TestCertificates::addTeam(const QString& name, const QList<Member>& regulars,
                              const QList<Member>& substitutes)
{
    TeskTeamData team;
    team.setName(name);
    team.discipline = 3;
    team.ageClass = 6;
    for (const Member& m : regulars)
        team.regulars.append(m_data.addPlayer({ m.first, m.last, QString(), QDate(1990, 1, 1) },
                                              m.club));
    for (const Member& m : substitutes)
        team.substitutes.append(m_data.addPlayer({ m.first, m.last, QString(), QDate(1990, 1, 1) },
                                                 m.club));
    return m_data.db->insertTeam(team);
}

// Slots in the order given; slot i beats every later slot 1:0 unless the
// caller adds matches of its own.
TeskCompetition TestCertificates::runningCompetition(const QString& name, const QList<int>& teams)
{
    TeskCompetition competition(m_data.db.get(), name);
    competition.type = 2;
    competition.state = 3;
    competition.discipline = 3;
    competition.ageClass = 6;
    // Team i of the list fills slot i + 1.
    for (int i = 0; i < teams.size(); ++i)
        competition.setTeamId(i + 1, teams.at(i));
    // Matches are numbered from 1 across all pairs of slots: five teams give 5 × 4 / 2 = ten
    // matches, numbered 1 to 10.
    int number = 1;
    for (int i = 1; i <= teams.size(); ++i)
        for (int j = i + 1; j <= teams.size(); ++j)
            competition.addMatch(1, 1, match(number++, i, j, QStringLiteral("1:0")));
    return competition;
}

void TestCertificates::rotatedLinesInRankingOrder()
{
    const int alpha = m_data.addClub(QStringLiteral("RSV Alpha"));
    const int beta = m_data.addClub(QStringLiteral("RV Beta"));
    const int gamma = m_data.addClub(QStringLiteral("RC Gamma"));
    // The substitute appears nowhere in the expected file: only regulars get lines and name
    // fields.
    const int three = addTeam(QStringLiteral("Alpha 1"),
                              { { "Anna", "Alt", alpha }, { "Bert", "Berg", alpha },
                                { "Carl", "Conrad", alpha } },
                              { { "Sven", "Ersatz", gamma } });
    const int mixed = addTeam(QStringLiteral("Beta-Gamma"),
                              { { "Dora", "Dach", beta }, { "Emil", "Eck", gamma },
                                { "Fritz", "Fink", beta } });
    const int seven = addTeam(QStringLiteral("Großteam"),
                              { { "Gabi", "Gans", gamma }, { "Hans", "Hahn", gamma },
                                { "Ida", "Igel", gamma }, { "Jan", "Jung", gamma },
                                { "Kai", "Kern", gamma }, { "Lea", "Lamm", gamma },
                                { "Max", "Maus", gamma } });
    // A team without players yields no line.
    const int empty = addTeam(QStringLiteral("Ohne Spieler"), {});
    const int gone = addTeam(QStringLiteral("Gelöscht"), { { "Otto", "Ohm", alpha } });
    QVERIFY(three > 0 && mixed > 0 && seven > 0 && empty > 0 && gone > 0);

    // Ranking: mixed, three, gone, seven, empty.
    TeskCompetition competition =
        runningCompetition(QStringLiteral("Herbst-Pokal Lörrach"), { mixed, three, gone, seven, empty });
    // Removed after the competition was built, the team yields no line yet keeps its place, so
    // Großteam below is placed 4 and no line has place 3.
    QVERIFY(m_data.db->removeTeam(gone));
    // Set after the removal; the export accepts this state as it accepts 3.
    competition.state = 4;

    const QString file = outPath(QStringLiteral("urkunden.txt"));
    testsupport::RecordingPrompt prompt;
    QVERIFY(TeskCertificateExport::writeCertificates(competition, file));
    QCOMPARE(prompt.seen(), QStringList());

    // The club field joins the distinct clubs of the regulars with " / " in order of first
    // appearance: Dora gives RV Beta, Emil RC Gamma, and Fritz's RV Beta is not repeated.
    const QString start2 = QStringLiteral("Herbst-Pokal Lörrach;Beta-Gamma;RV Beta / RC Gamma;"
                                          "5er Radball Elite;1;");
    const QString start1 =
        QStringLiteral("Herbst-Pokal Lörrach;Alpha 1;RSV Alpha;5er Radball Elite;2;");
    const QString start7 =
        QStringLiteral("Herbst-Pokal Lörrach;Großteam;RC Gamma;5er Radball Elite;4;");
    const QStringList sevenNames = { "Gabi Gans", "Hans Hahn", "Ida Igel", "Jan Jung",
                                     "Kai Kern", "Lea Lamm", "Max Maus" };
    QString expected = QString::fromUtf8(header);
    // Each regular gets a line that starts with their own name and continues with the others in
    // team order, wrapping round; three names leave three of the six player fields empty.
    expected += start2 + "Dora Dach;Emil Eck;Fritz Fink;;;\n";
    expected += start2 + "Emil Eck;Fritz Fink;Dora Dach;;;\n";
    expected += start2 + "Fritz Fink;Dora Dach;Emil Eck;;;\n";
    expected += start1 + "Anna Alt;Bert Berg;Carl Conrad;;;\n";
    expected += start1 + "Bert Berg;Carl Conrad;Anna Alt;;;\n";
    expected += start1 + "Carl Conrad;Anna Alt;Bert Berg;;;\n";
    // For the seven-player team, line i holds names i onward and then the first i; with i = 2 it
    // starts with Ida Igel and ends with Hans Hahn.
    for (int i = 0; i < 7; ++i)
        expected += start7 + (sevenNames.mid(i) + sevenNames.mid(0, i)).join(';') + "\n";
    QCOMPARE(QString::fromUtf8(readAll(file)), expected);
    // UTF-8 without byte-order mark.
    QVERIFY(readAll(file).startsWith("Wettbewerb;"));
    // The umlaut of the competition name appears as its two UTF-8 bytes.
    QVERIFY(readAll(file).contains("L\xc3\xb6rrach"));
}

void TestCertificates::sharedPlaceAndNegativeAgeClass()
{
    const int club = m_data.addClub(QStringLiteral("RV Nord"));
    const int first = addTeam(QStringLiteral("Nord 1"), { { "Anna", "Alt", club }, { "Bert", "Berg", club } });
    const int second = addTeam(QStringLiteral("Nord 2"), { { "Carl", "Conrad", club }, { "Dora", "Dach", club } });
    TeskCompetition competition(m_data.db.get(), QStringLiteral("Pokal"));
    competition.type = 2;
    competition.state = 3;
    competition.discipline = 1;
    competition.ageClass = -4;
    competition.setTeamId(1, first);
    competition.setTeamId(2, second);
    // A 2:2 draw leaves both teams on place 1, and each two-player line ends in four empty player
    // fields.
    competition.addMatch(1, 1, match(1, 1, 2, QStringLiteral("2:2")));

    const QString file = outPath(QStringLiteral("geteilt.txt"));
    QVERIFY(TeskCertificateExport::writeCertificates(competition, file));
    QCOMPARE(QString::fromUtf8(readAll(file)),
             QString::fromUtf8(header)
                 + "Pokal;Nord 1;RV Nord;2er Radball Junioren U19;1;Anna Alt;Bert Berg;;;;\n"
                   "Pokal;Nord 1;RV Nord;2er Radball Junioren U19;1;Bert Berg;Anna Alt;;;;\n"
                   "Pokal;Nord 2;RV Nord;2er Radball Junioren U19;1;Carl Conrad;Dora Dach;;;;\n"
                   "Pokal;Nord 2;RV Nord;2er Radball Junioren U19;1;Dora Dach;Carl Conrad;;;;\n");
}

void TestCertificates::fieldsWithSeparatorsStayInPlace()
{
    const int club = m_data.addClub(QStringLiteral("RV Nord"));
    const int team = addTeam(QStringLiteral("Nord 1"), { { "Anna", "Alt", club } });
    const int other = addTeam(QStringLiteral("Rot"), { { "Bert", "Berg", club } });
    TeskCompetition competition =
        runningCompetition(QStringLiteral("Cup\nNord;Süd"), { team, other });
    // The name set on slot 1 replaces the team's stored name "Nord 1" in the file.
    competition.setTeamName(1, QStringLiteral("Blau;Weiß \"1\""));

    const QString file = outPath(QStringLiteral("getrennt.txt"));
    QVERIFY(TeskCertificateExport::writeCertificates(competition, file));
    // Fields holding a separator, a line break or a quote are wrapped in double quotes with inner
    // quotes doubled, so Blau;Weiß "1" becomes "Blau;Weiß ""1"""; plain fields such as Rot stay
    // bare.
    QCOMPARE(QString::fromUtf8(readAll(file)),
             QString::fromUtf8(header)
                 + "\"Cup\nNord;Süd\";\"Blau;Weiß \"\"1\"\"\";RV Nord;5er Radball Elite;1;"
                   "Anna Alt;;;;;\n"
                   "\"Cup\nNord;Süd\";Rot;RV Nord;5er Radball Elite;2;Bert Berg;;;;;\n");
}

void TestCertificates::refusals_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<bool>("withName");
    QTest::addColumn<QString>("message");

    // These prompts have nothing before the bar, while the file errors below carry the application
    // name set in init.
    const QString invalid = QStringLiteral("|Ungültige Wettbewerbsdaten<br>");
    const QString noName = QStringLiteral("|Kein Dateiname angegeben<br>");
    QTest::newRow("template") << 1 << true << true << invalid;
    QTest::newRow("in preparation") << 2 << true << true << invalid;
    QTest::newRow("no database") << 3 << false << true << invalid;
    QTest::newRow("no file name") << 3 << true << false << noName;
    // With both faults the missing name comes first and the invalid data second, in one prompt.
    QTest::newRow("both at once") << 2 << true << false
                                  << noName + QStringLiteral("Ungültige Wettbewerbsdaten<br>");
}

void TestCertificates::refusals()
{
    QFETCH(int, state);
    QFETCH(bool, withDatabase);
    QFETCH(bool, withName);
    QFETCH(QString, message);

    const int club = m_data.addClub(QStringLiteral("RV Nord"));
    TeskCompetition competition = runningCompetition(
        QStringLiteral("Pokal"), { addTeam(QStringLiteral("A"), { { "Anna", "Alt", club } }),
                                   addTeam(QStringLiteral("B"), { { "Bert", "Berg", club } }) });
    competition.state = state;
    if (!withDatabase)
        competition.db = nullptr;
    const QString file = outPath(QStringLiteral("alt.txt"));
    // A file with known content shows that a refused export leaves it as it was.
    QVERIFY(writeFile(file, "alte Daten\n"));

    testsupport::RecordingPrompt prompt;
    QVERIFY(!TeskCertificateExport::writeCertificates(competition, withName ? file : QString()));
    QCOMPARE(prompt.seen(), QStringList { message });
    // Each refusal raises exactly one prompt, at the critical level.
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    QCOMPARE(readAll(file), QByteArray("alte Daten\n"));
}

void TestCertificates::unusableFile()
{
    const int club = m_data.addClub(QStringLiteral("RV Nord"));
    const TeskCompetition competition = runningCompetition(
        QStringLiteral("Pokal"), { addTeam(QStringLiteral("A"), { { "Anna", "Alt", club } }) });
    testsupport::RecordingPrompt prompt;
    // The folder fehlt is never created, so the file cannot be opened; the message names both the
    // file and the missing folder.
    const QString file = outPath(QStringLiteral("fehlt/urkunden.txt"));
    QVERIFY(!TeskCertificateExport::writeCertificates(competition, file));
    // Said in the user's language under the program's name.
    QCOMPARE(prompt.seen(),
             QStringList(QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: der Ordner „%2“ existiert "
                                        "nicht.")
                             .arg(file, outPath(QStringLiteral("fehlt")))));
    QVERIFY(!QFile::exists(file));
}

void TestCertificates::writeFailureKeepsOldFile()
{
    const int club = m_data.addClub(QStringLiteral("RV Nord"));
    QList<int> teams;
    // Six teams of two give twelve data lines after the header, more than the 200 bytes allowed
    // below, so the write stops partway.
    for (int i = 0; i < 6; ++i)
        teams << addTeam(QStringLiteral("Team %1").arg(i),
                         { { "Anna", QStringLiteral("Alt%1").arg(i), club },
                           { "Bert", QStringLiteral("Berg%1").arg(i), club } });
    const TeskCompetition competition = runningCompetition(QStringLiteral("Pokal"), teams);
    const QString file = outPath(QStringLiteral("voll.txt"));
    QVERIFY(writeFile(file, "alte Daten\n"));

    testsupport::RecordingPrompt prompt;
    bool written = true;
    {
        // The disk is full after 200 bytes.
        FileSizeLimit limit(200);
        written = TeskCertificateExport::writeCertificates(competition, file);
    }
    // If the export succeeds anyway, the failure message shows the text it wrote, so its size can
    // be compared with the limit.
    QVERIFY2(!written, TeskCertificateExport::certificateText(competition).toUtf8());
    QCOMPARE(prompt.seen(),
             QStringList(QStringLiteral("Tesk|Die Datei „%1“ konnte nicht geschrieben werden: sie wäre größer, als das "
                                        "System einer Datei erlaubt (eine Grenze der Dateigröße).")
                             .arg(file)));
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
    // The earlier content survives the failed write, and the folder holds no other file, so
    // nothing written partway is left beside it.
    QCOMPARE(readAll(file), QByteArray("alte Daten\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "voll.txt" });
}

void TestCertificates::existingFileIsShortened()
{
    // No match played yet: no ranking, so the file holds the header alone.
    TeskCompetition competition(m_data.db.get(), QStringLiteral("Pokal"));
    competition.type = 2;
    competition.state = 3;
    competition.discipline = 3;
    const QString file = outPath(QStringLiteral("lang.txt"));
    // A 10000-byte file is replaced by the header alone, so no tail of the old content may remain.
    QVERIFY(writeFile(file, QByteArray(10000, 'x')));
    QVERIFY(TeskCertificateExport::writeCertificates(competition, file));
    QCOMPARE(readAll(file), header);
}

void TestCertificates::proposedFileName_data()
{
    QTest::addColumn<QString>("competition");
    QTest::addColumn<QString>("fileName");
    // Each name gets the prefix Urkunden_ and the ending .txt; blanks, slashes and colons become
    // underscores, and a run of them becomes one, so "Nord/Süd  Cup" gives
    // Urkunden_Nord_Süd_Cup.txt.
    QTest::newRow("blanks") << "Herbst Cup" << "Urkunden_Herbst_Cup.txt";
    QTest::newRow("slash and double blank") << "Nord/Süd  Cup" << "Urkunden_Nord_Süd_Cup.txt";
    QTest::newRow("underscores collapse") << "Cup__2026" << "Urkunden_Cup_2026.txt";
    QTest::newRow("colon and blank") << "Cup: Finale" << "Urkunden_Cup_Finale.txt";
}

void TestCertificates::proposedFileName()
{
    QFETCH(QString, competition);
    QFETCH(QString, fileName);
    const TeskCompetition c(m_data.db.get(), competition);
    QCOMPARE(TeskCertificateExporter::proposedFileName(c), fileName);
}

void TestCertificates::exportThroughDialog()
{
    const int club = m_data.addClub(QStringLiteral("RV Nord"));
    const TeskCompetition competition = runningCompetition(
        QStringLiteral("Herbst Cup"), { addTeam(QStringLiteral("A"), { { "Anna", "Alt", club } }),
                                        addTeam(QStringLiteral("B"), { { "Bert", "Berg", club } }) });
    const QString file = outPath(QStringLiteral("gewaehlt.txt"));

    testsupport::DialogAnswerer answerer;
    QString proposed;
    QStringList filters;
    bool saving = false;
    bool confirmsOverwrite = false;
    // The handler answers the next dialog: a dialog that is not a file dialog is rejected, while a
    // file dialog has its settings recorded and is then given the chosen path.
    answerer.handleNext([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) {
            if (auto* other = qobject_cast<QDialog*>(w))
                other->reject();
            return;
        }
        saving = dialog->acceptMode() == QFileDialog::AcceptSave;
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        filters = dialog->nameFilters();
        // The proposed name is the first selected file as the dialog opens, without its folder.
        proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        testsupport::DialogAnswerer::chooseFile(dialog, file);
    });
    QVERIFY(TeskCertificateExporter::exportCertificates(competition));
    // No handler left waiting means the export did open a dialog.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(saving);
    QVERIFY(confirmsOverwrite);
    QCOMPARE(filters, QStringList { "*.txt" });
    QCOMPARE(proposed, QStringLiteral("Urkunden_Herbst_Cup.txt"));
    QCOMPARE(readAll(file),
             header + "Herbst Cup;A;RV Nord;5er Radball Elite;1;Anna Alt;;;;;\n"
                      "Herbst Cup;B;RV Nord;5er Radball Elite;2;Bert Berg;;;;;\n");
}

void TestCertificates::cancelledDialogWritesNothing()
{
    const int club = m_data.addClub(QStringLiteral("RV Nord"));
    const TeskCompetition competition = runningCompetition(
        QStringLiteral("Herbst Cup"), { addTeam(QStringLiteral("A"), { { "Anna", "Alt", club } }) });
    testsupport::DialogAnswerer answerer;
    // Rejecting the dialog cancels the export, which returns false without any prompt.
    answerer.handleNext([](QWidget* w) {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
    });
    testsupport::RecordingPrompt prompt;
    QVERIFY(!TeskCertificateExporter::exportCertificates(competition));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(prompt.seen(), QStringList());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Nothing is written under the proposed name in the documents folder either.
    QVERIFY(!QFile::exists(QDir(documents).filePath(QStringLiteral("Urkunden_Herbst_Cup.txt"))));
}

int main(int argc, char** argv) { return testsupport::runTest<TestCertificates>(argc, argv); }

#include "test_certificates.moc"
