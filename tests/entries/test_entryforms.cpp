// The entry forms of a club: the tournament and league-season forms as
// documents (heading, address blocks, player rows per team, substitutes,
// escaping of database texts, forms without teams, club or tournament),
// their preview and print dialog, and the club-data administration's
// "Print" reaching the preview with the ticked teams.

#include "appdbfixture.h"
#include "dialoganswerer.h"
#include "logcapture.h"
#include "testmain.h"

#include "address/ui/vereinselector.h"
#include "address/ui/wettkampfedit.h"
#include "admin/ui/teskclubdataadmin.h"
#include "admin/ui/tesklocationselector.h"
#include "admin/ui/teskteamlisting.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"
#include "competition/teskteam.h"
#include "db/club.h"
#include "db/competition.h"
#include "widgets/gemocombobox.h"
#include "documents/ui/printpreview.h"
#include "entries/teskmeldung.h"
#include "admin/ui/teskmeldungpreview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QTextTable>
#include <QTreeWidget>
#include <memory>

using testsupport::DialogAnswerer;

namespace {

// The tables of a document in reading order (nested ones after their parent).
QList<QTextTable*> tablesOf(QTextFrame* frame)
{
    // Walks the frame tree depth first, so a table comes before any table nested in it, and tables
    // inside plain frames are found too. The tests count on this order: index 0 is the club block,
    // 1 the player table and 2 the signature table.
    QList<QTextTable*> out;
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            out << table;
        // The recursion goes into every child frame, table or not, and stops at frames without
        // children.
        out << tablesOf(child);
    }
    return out;
}

// Starts from the document's root frame, so every table of the document is listed.
QList<QTextTable*> tablesOf(const QTextDocument& document)
{
    return tablesOf(document.rootFrame());
}

// The text of a cell, its line breaks as "\n".
QString cellText(QTextTable* table, int row, int column)
{
    // cellAt gives an invalid cell when the row or column is out of range.
    const QTextTableCell cell = table->cellAt(row, column);
    // A marker text instead of an empty one, so a missing cell cannot pass as an expected empty
    // cell.
    if (!cell.isValid())
        return QStringLiteral("<no cell>");
    // Selects from the cell's first to its last cursor position, so every block of a cell with
    // several lines is taken.
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // selectedText writes a line break as U+2028 and a paragraph end as U+2029. Both become "\n",
    // so expectations such as "Mannschaft /\nAltersklasse" can be plain strings.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // Trimming drops blanks and breaks at either end, so padding around a cell's text does not
    // affect comparisons.
    return text.trimmed();
}

// The text lines of the player column (column 2) below the head.
QStringList nameColumn(QTextTable* table)
{
    // Row 0 is the table head and is skipped. Empty padding rows and substitute rows are kept as
    // their own entries, so the list length shows how many rows each team got.
    QStringList names;
    for (int row = 1; row < table->rows(); ++row)
        names << cellText(table, row, 2);
    return names;
}

// Runs an external tool and waits up to a minute. waitForFinished also returns false when the
// program cannot start, so a missing tool, a timeout or a nonzero exit all give a parenthesised
// text with the tool's error output. A test looking for words in the result then fails with that
// reason in its message.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Has the preview paint its pages into a PDF file, the way its own PDF
// output does, and returns the file's text.
QString printedText(PrintPreview* preview, const QString& file)
{
    // Renders the way the preview's PDF output does: emitting paintRequested with a PDF printer
    // makes whatever is connected to that signal paint the pages into the file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    emit preview->paintRequested(&printer);
    // If nothing created the file, a marker is returned so that checks on the text fail rather
    // than pass on an empty string.
    if (!QFile::exists(file))
        return QStringLiteral("(no file)");
    // With "-" as the output, pdftotext writes the extracted text to standard output, which
    // toolOutput returns.
    return toolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
}

// Only name, place and date are set. Empty or invalid values let tournamentWithoutEventDetails
// build headings with parts missing.
Competition makeEvent(const QString& name, const QString& place, const QDate& date)
{
    Competition out;
    out.name = name;
    out.place = place;
    out.date = date;
    return out;
}

} // namespace

// Shared fixture built once in initTestCase: one club whose contact exists only in this in-memory
// copy, ten players, one athlete with markup in its names, and one venue. Tests that add rows
// remove them again, so every test sees the same stored data. Each test must use up all of its
// scripted dialog answers, as cleanup checks.
class TestEntryForms : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // Holds the PDF files that printedText writes. The directory and its files go away with this
    // object.
    std::unique_ptr<QTemporaryDir> files;
    DialogAnswerer answerer;
    Club club;
    int clubId = 0;
    // Ids in insertion order, so index i is the athlete added in round i of initTestCase;
    // playerName takes such an index, not an id.
    QList<int> players;   // ten stored athletes of the club
    // Id of an athlete whose first and last names contain markup and an ampersand.
    // databaseTextsStayText uses it as both a regular player and a substitute.
    int escapedPlayer = 0;
    // Id of the only venue initTestCase stores. The league tests use venueId + 1000 as an id that
    // names no venue.
    int venueId = 0;

    // Stores an athlete of the fixture club with the athlete role and nation GER. It returns
    // insertAthlete's result, which callers take as the new id and check to be positive.
    int addPlayer(const QString& first, const QString& last, const QString& uci, const QDate& birth)
    {
        Athlete athlete;
        athlete.firstName = first;
        athlete.lastName = last;
        athlete.clubId = clubId;
        athlete.attributes = Athlete::RoleAthlete;
        athlete.birthDate = birth;
        athlete.nation = QStringLiteral("GER");
        athlete.uciId.set(uci);
        return db->insertAthlete(athlete);
    }

    // The result of getAthlete is not checked, so an id that names nobody yields a default
    // Athlete.
    Athlete player(int id) const
    {
        Athlete athlete;
        db->getAthlete(athlete, id);
        return athlete;
    }

    QString playerName(int index) const { return player(players.at(index)).displayName(); }

    // Calls the QList base's append by name, so an append declared by GemoDBList itself is
    // bypassed when the form's input list is built.
    static GemoDBList<TeskTeamData> list(const QList<TeskTeamData>& teams)
    {
        GemoDBList<TeskTeamData> out;
        for (const TeskTeamData& team : teams)
            out.QList<TeskTeamData>::append(team);
        return out;
    }

    // Two teams of discipline 1 named "Erste" and "Zweite", used by the preview and print tests.
    static QList<TeskTeamData> twoTeams(const QList<int>& first, const QList<int>& second)
    {
        return {appdb::makeTeam(QStringLiteral("Erste"), 1, first),
                appdb::makeTeam(QStringLiteral("Zweite"), 1, second)};
    }

private slots:
    // Runs once for the whole class, so the database, the club and the players are shared by all
    // tests. The contact fields below are set only on the club copy that the tests pass to the
    // forms, not written back to the database.
    void initTestCase()
    {
        files = std::make_unique<QTemporaryDir>();
        QVERIFY(files->isValid());
        db = std::make_unique<TeskDB>();
        QVERIFY(db->open(appdb::freshPath(QStringLiteral("entryforms")), false));
        clubId = appdb::addClub(*db, QStringLiteral("RV Aachen"), QStringLiteral("NRW"));
        QVERIFY(clubId > 0);
        QVERIFY(db->getVerein(club, clubId));
        club.contact.firstName = QStringLiteral("Karla");
        club.contact.lastName = QStringLiteral("Kontakt");
        club.contact.street = QStringLiteral("Hauptstraße 5");
        club.contact.postcode = QStringLiteral("52062");
        club.contact.city = QStringLiteral("Aachen");
        club.contact.phone = QStringLiteral("0241 100");
        club.contact.fax = QStringLiteral("0241 101");
        club.contact.email = QStringLiteral("karla@rv-aachen.de");
        // Ten players with distinct names, UCI ids and birth years, so each row of a form can be
        // matched to its player.
        for (int i = 0; i < 10; ++i) {
            // The UCI id is "100000000" followed by the index padded to two digits. Index 0 gives
            // "10000000000", which tournamentFormShowsEventClubAndTeams expects in its first
            // player row.
            const int id = addPlayer(QStringLiteral("Vorname%1").arg(i), QStringLiteral("Spieler%1").arg(i),
                                     QStringLiteral("100000000%1").arg(i, 2, 10, QLatin1Char('0')),
                                     QDate(1990 + i, 3, 4));
            QVERIFY(id > 0);
            players << id;
        }
        // Markup in the names and an ampersand in the last name; the forms must show these as
        // text.
        escapedPlayer = addPlayer(QStringLiteral("<b>Ben</b>"), QStringLiteral("O'Neil & <i>Sohn</i>"),
                                  QString(), QDate(2001, 12, 31));
        QVERIFY(escapedPlayer > 0);
        TeskLocationData venue;
        venue.setClub(clubId);
        venue.setName(QStringLiteral("Sporthalle Süd"));
        venue.setStreet(QStringLiteral("Hallenweg 2"));
        // The postcode is stored in code. The league block shows it with the city, a line compared
        // after simplified() in leagueBlockListsClassesSeasonAndVenue.
        venue.code = QStringLiteral("52064");
        venue.setCity(QStringLiteral("Aachen"));
        venue.setPhone(QStringLiteral("0241 555"));
        venueId = db->insertLocation(venue);
        QVERIFY(venueId > 0);
    }

    // Every scripted answer must have been used by the test. Clearing the seen list lets the next
    // test count its dialogs from zero.
    void cleanup()
    {
        QCOMPARE(answerer.pending(), 0);
        answerer.clearSeen();
    }

    // Releases the database before the fixture object is destroyed.
    void cleanupTestCase() { db.reset(); }

    void tournamentFormShowsEventClubAndTeams()
    {
        TeskMeldung form(db.get());
        // A new form has an empty document until one of the build methods runs.
        QVERIFY(form.form().isEmpty());
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Aachen 1"), 1, {players.at(0), players.at(1)});
        form.buildTournamentForm(list({team}), club,
                                 makeEvent(QStringLiteral("Pokal der Stadt"), QStringLiteral("Bonn"), QDate(2025, 6, 7)));

        // The heading: title, event, then place and date in the larger font.
        QVERIFY2(form.html().startsWith(QStringLiteral(
                     "<div align=\"center\"><h2>Meldebogen Radball/-polo<br>Pokal der Stadt"
                     "<br><font size='+1'>Bonn, 07.06.2025</font></h2></div><br>")),
                 qPrintable(form.html()));
        // Both form kinds are checked for an 11-point default font, here and in
        // leagueTitleComesFromTheFirstEntry.
        QCOMPARE(form.form().defaultFont().pointSize(), 11);

        const QList<QTextTable*> tables = tablesOf(form.form());
        // The club and address block comes first in reading order, then the player table, then the
        // signature table.
        QCOMPARE(tables.size(), 3);   // club block, players, signature
        QTextTable* address = tables.at(0);
        // Column 0 holds labels and columns 1 and 3 hold values. The federation stands in row 0
        // beside the club name, and phone, fax and email are in column 3 of the following rows.
        QCOMPARE(cellText(address, 0, 0), QStringLiteral("Verein:"));
        QCOMPARE(cellText(address, 0, 1), QStringLiteral("RV Aachen"));
        QCOMPARE(cellText(address, 0, 3), QStringLiteral("NRW"));
        QCOMPARE(cellText(address, 1, 1), club.contact.displayName());
        QCOMPARE(cellText(address, 1, 3), QStringLiteral("0241 100"));
        QCOMPARE(cellText(address, 2, 1), QStringLiteral("Hauptstraße 5"));
        QCOMPARE(cellText(address, 2, 3), QStringLiteral("0241 101"));
        QCOMPARE(cellText(address, 3, 1), QStringLiteral("52062 Aachen"));
        QCOMPARE(cellText(address, 3, 3), QStringLiteral("karla@rv-aachen.de"));

        QTextTable* athletes = tables.at(1);
        QCOMPARE(athletes->columns(), 5);
        QCOMPARE(cellText(athletes, 0, 1), QStringLiteral("Mannschaft /\nAltersklasse"));
        // Row 1 starts the first team: its number in column 0, its name and category text in
        // column 1, then the player's name, UCI id and birth date in columns 2 to 4.
        QCOMPARE(cellText(athletes, 1, 0), QStringLiteral("1"));
        QCOMPARE(cellText(athletes, 1, 1),
                 QStringLiteral("Aachen 1\n") + TeskTeam(db.get(), team).categoryText());
        QCOMPARE(cellText(athletes, 1, 2), playerName(0));
        QCOMPARE(cellText(athletes, 1, 3), QStringLiteral("10000000000"));
        QCOMPARE(cellText(athletes, 1, 4), QStringLiteral("04.03.1990"));
        QCOMPARE(cellText(athletes, 2, 2), playerName(1));
        QCOMPARE(cellText(tables.at(2), 0, 0), QStringLiteral("Datum, Unterschrift"));
        QCOMPARE(cellText(tables.at(2), 0, 1), QStringLiteral("Vereinstempel"));
    }

    // Rows per team, each case followed by a full team of discipline 1 that
    // must start right below it.
    void playerRowsPerTeam_data()
    {
        // Per case: the first team's discipline, its number of players, the rows it must span and
        // how many of them carry a name. For example, discipline 1 with three players spans two
        // rows and lists only the first two, while discipline 3 always spans seven.
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("regulars");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("listed");
        QTest::newRow("2er, one player: one empty row") << 1 << 1 << 2 << 1;
        QTest::newRow("2er polo, full") << 2 << 2 << 2 << 2;
        QTest::newRow("2er, a third player is not listed") << 1 << 3 << 2 << 2;
        QTest::newRow("5er always seven rows") << 3 << 2 << 7 << 2;
        QTest::newRow("5er with seven") << 3 << 7 << 7 << 7;
        QTest::newRow("other discipline lists every player") << 9 << 3 << 3 << 3;
        QTest::newRow("other discipline without players: one row") << 9 << 0 << 1 << 0;
        QTest::newRow("no discipline, one player") << 0 << 1 << 1 << 1;
    }

    void playerRowsPerTeam()
    {
        QFETCH(int, discipline);
        QFETCH(int, regulars);
        QFETCH(int, rows);
        QFETCH(int, listed);
        // The first regulars players of the fixture. Zero gives a team without players, which must
        // still get one row.
        const QList<int> tested = players.mid(0, regulars);
        TeskTeamData first = appdb::makeTeam(QStringLiteral("Geprüft"), discipline, tested);
        TeskTeamData second = appdb::makeTeam(QStringLiteral("Danach"), 1, {players.at(8), players.at(9)});
        // Both form kinds must lay out the player rows the same way.
        for (bool league : {false, true}) {
            TeskMeldung form(db.get());
            if (league)
                form.buildLeagueForm(list({first, second}), club, 2025, venueId);
            else
                form.buildTournamentForm(list({first, second}), club, makeEvent(QStringLiteral("Cup"), QStringLiteral("Ort"),
                                                                            QDate(2025, 1, 2)));
            // The team number cell spans the team's rows in the HTML. A span of zero would come
            // from an empty team, which must take one row instead.
            QVERIFY(form.html().contains(QStringLiteral("rowspan=\"%1\"").arg(rows)));
            QVERIFY(!form.html().contains(QStringLiteral("rowspan=\"0\"")));
            QTextTable* table = tablesOf(form.form()).value(1);
            QVERIFY(table);
            QStringList expected;
            // Rows past the listed players stay empty, as room for handwriting.
            for (int i = 0; i < rows; ++i)
                expected << (i < listed ? playerName(i) : QString());
            // The second team's two players must follow right after the first team's rows. That
            // proves the row count, not only the rowspan.
            expected << playerName(8) << playerName(9);
            QCOMPARE(nameColumn(table), expected);
            QCOMPARE(table->cellAt(1, 0).rowSpan(), rows);
            QCOMPARE(cellText(table, 1, 0), QStringLiteral("1"));
            // The second team starts right after the head and the first team's rows. With rows = 7
            // its number stands in row 8.
            QCOMPARE(cellText(table, 1 + rows, 0), QStringLiteral("2"));
            // Column 1 starts with the category text in the league form and with the team name in
            // the tournament form.
            QVERIFY(cellText(table, 1 + rows, 1).startsWith(league ? TeskTeam(db.get(), second).categoryText()
                                                                   : QStringLiteral("Danach")));
        }
    }

    void substitutesFollowOnceInOrderOfFirstEntry()
    {
        // Player 5 is a substitute of both teams; an id that names nobody
        // gets no row.
        TeskTeamData first = appdb::makeTeam(QStringLiteral("Erste"), 1, {players.at(0), players.at(1)},
                                             {players.at(6), players.at(5)});
        TeskTeamData second = appdb::makeTeam(QStringLiteral("Zweite"), 1, {players.at(2), players.at(3)},
                                              {players.at(5), 99999, players.at(7)});
        TeskMeldung form(db.get());
        form.buildTournamentForm(list({first, second}), club, makeEvent(QStringLiteral("Cup"), QStringLiteral("Ort"),
                                                                    QDate(2025, 1, 2)));
        QTextTable* table = tablesOf(form.form()).value(1);
        QVERIFY(table);
        // Head, two regulars per team, then the substitutes 6, 5 and 7. Player 5, listed by both
        // teams, gets one row, and 99999 gets none: 1 + 2 + 2 + 3 = 8 rows.
        QCOMPARE(table->rows(), 1 + 2 + 2 + 3);
        const QList<int> order{6, 5, 7};
        for (int i = 0; i < order.size(); ++i) {
            // The substitute rows start after the head and the four regular rows, at row 5, and
            // are numbered E1, E2 and E3 in order of first appearance.
            const int row = 5 + i;
            QCOMPARE(cellText(table, row, 0), QStringLiteral("E%1").arg(i + 1));
            QCOMPARE(cellText(table, row, 1), QString());
            QCOMPARE(cellText(table, row, 2), playerName(order.at(i)));
            // The form must write the UCI id and the birth date as these Athlete methods render
            // them.
            QCOMPARE(cellText(table, row, 3), player(players.at(order.at(i))).uciId.text());
            QCOMPARE(cellText(table, row, 4), player(players.at(order.at(i))).birthDateText(true));
        }
    }

    void leagueTitleComesFromTheFirstEntry_data()
    {
        // tableRows counts the head plus each team's rows for one player. For {2, 1, 3} that is 1
        // + 2 + 2 + 7 = 12, and the title follows the first team's discipline only.
        QTest::addColumn<QList<int>>("disciplines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tableRows");   // head and one player each
        QTest::newRow("Radball") << QList<int>{1, 2} << QStringLiteral("Meldebogen Radball") << 1 + 2 + 2;
        QTest::newRow("Radpolo whatever follows")
            << QList<int>{2, 1, 3} << QStringLiteral("Meldebogen Radpolo") << 1 + 2 + 2 + 7;
        QTest::newRow("5er Radball") << QList<int>{3} << QStringLiteral("Meldebogen 5er Radball") << 1 + 7;
        // An unknown discipline gives the title "UNKNOWN" and a single row for its one player.
        QTest::newRow("unknown discipline") << QList<int>{7, 1} << QStringLiteral("UNKNOWN") << 1 + 1 + 2;
    }

    void leagueTitleComesFromTheFirstEntry()
    {
        QFETCH(QList<int>, disciplines);
        QFETCH(QString, title);
        QFETCH(int, tableRows);
        QList<TeskTeamData> teams;
        for (int discipline : disciplines)
            teams << appdb::makeTeam(QStringLiteral("T"), discipline, {players.at(0)});
        TeskMeldung form(db.get());
        form.buildLeagueForm(list(teams), club, 2025, venueId);
        QVERIFY2(form.html().startsWith(QStringLiteral("<div align=\"center\"><h2>") + title
                                        + QStringLiteral("</h2></div><br>")),
                 qPrintable(form.html().left(200)));
        QCOMPARE(form.form().defaultFont().pointSize(), 11);
        QCOMPARE(tablesOf(form.form()).value(1)->rows(), tableRows);
    }

    void leagueBlockListsClassesSeasonAndVenue_data()
    {
        QTest::addColumn<bool>("knownVenue");
        QTest::newRow("stored venue") << true;
        QTest::newRow("venue id of no venue") << false;
    }

    // The league's club block has eleven rows. Columns 0 and 1 hold the club and contact details,
    // columns 2 and 3 the discipline, season, age classes and venue. A venue id that names no
    // venue leaves the venue cells empty; the rest of the block stays the same.
    void leagueBlockListsClassesSeasonAndVenue()
    {
        QFETCH(bool, knownVenue);
        // Elite twice, then U17: each class once, joined without blanks.
        const QList<TeskTeamData> teams{
            appdb::makeTeam(QStringLiteral("A"), 1, {players.at(0)}, {}, 6),
            appdb::makeTeam(QStringLiteral("B"), 1, {players.at(1)}, {}, 3),
            appdb::makeTeam(QStringLiteral("C"), 1, {players.at(2)}, {}, 6)};
        TeskMeldung form(db.get());
        // An id 1000 above the fixture's venue, taken to name no stored venue.
        form.buildLeagueForm(list(teams), club, 2026, knownVenue ? venueId : venueId + 1000);
        QTextTable* block = tablesOf(form.form()).value(0);
        QVERIFY(block);
        QCOMPARE(block->rows(), 11);
        QCOMPARE(cellText(block, 0, 1), QStringLiteral("RV Aachen"));
        QCOMPARE(cellText(block, 0, 2), QStringLiteral("Sparte:"));
        QCOMPARE(cellText(block, 1, 1), club.contact.displayName());
        QCOMPARE(cellText(block, 1, 3), QStringLiteral("NRW"));
        QCOMPARE(cellText(block, 2, 2), QStringLiteral("Saison:"));
        QCOMPARE(cellText(block, 2, 3), QStringLiteral("2026"));
        QCOMPARE(cellText(block, 3, 1), QStringLiteral("52062 Aachen"));
        QCOMPARE(cellText(block, 3, 2), QStringLiteral("Altersklassen:"));
        // Each class of the teams appears once, the names joined by a comma only, with no blank
        // after it.
        QCOMPARE(cellText(block, 3, 3), QStringLiteral("Elite,Jugend U17"));
        QCOMPARE(cellText(block, 5, 1), QStringLiteral("0241 100"));
        QCOMPARE(cellText(block, 8, 1), QStringLiteral("0241 101"));
        QCOMPARE(cellText(block, 10, 1), QStringLiteral("karla@rv-aachen.de"));
        QCOMPARE(cellText(block, 10, 2), QStringLiteral("Homepage:"));
        // Business numbers and the homepage are left for handwriting.
        QCOMPARE(cellText(block, 6, 1), QString());
        QCOMPARE(cellText(block, 10, 3), QString());

        // The expected venue line has two blanks between postcode and city, and both sides are
        // compared after simplified(), so the number of blanks does not matter.
        const QStringList venue = knownVenue ? QStringList{QStringLiteral("Sporthalle Süd"), QStringLiteral("Hallenweg 2"),
                                                           QStringLiteral("52064  Aachen"), QStringLiteral("0241 555")}
                                             : QStringList{QString(), QString(), QString(), QString()};
        QCOMPARE(cellText(block, 4, 2), QStringLiteral("Sporthalle:"));
        QCOMPARE(cellText(block, 4, 3), venue.at(0));
        QCOMPARE(cellText(block, 5, 3), venue.at(1));
        QCOMPARE(cellText(block, 6, 3).simplified(), venue.at(2).simplified());
        QCOMPARE(cellText(block, 7, 3), venue.at(3));

        QTextTable* athletes = tablesOf(form.form()).value(1);
        // The league form's head names the column after game and age class; the tournament form's
        // head names team and age class.
        QCOMPARE(cellText(athletes, 0, 1), QStringLiteral("Spiel- bzw.\nAltersklasse"));
        TeskTeamData classText = teams.at(0);
        // A team class set on the team is added on its own line after the category text.
        // Rebuilding the same form object replaces its earlier content.
        classText.teamClass = QStringLiteral("Oberliga");
        form.buildLeagueForm(list({classText}), club, 2026, venueId);
        QCOMPARE(cellText(tablesOf(form.form()).value(1), 1, 1),
                 TeskTeam(db.get(), classText).categoryText() + QStringLiteral("\nOberliga"));
    }

    // Texts from the database (possibly from someone's entry file) are shown
    // as written and never become markup.
    void databaseTextsStayText_data()
    {
        QTest::addColumn<bool>("league");
        QTest::newRow("tournament") << false;
        QTest::newRow("league") << true;
    }

    void databaseTextsStayText()
    {
        QFETCH(bool, league);
        Club hostile = club;
        hostile.name = QStringLiteral("RV <b>Fett</b> & Co");
        hostile.federation = QStringLiteral("<img src=x>");
        hostile.contact.street = QStringLiteral("Weg \"1\" <script>");
        hostile.contact.email = QStringLiteral("a@b.de\"><a href=\"x");
        // The athlete with markup is both regular player and substitute, so a regular row and a
        // substitute row both show the escaped names.
        TeskTeamData team = appdb::makeTeam(QStringLiteral("<u>Team</u>"), 1, {escapedPlayer}, {escapedPlayer});
        team.teamClass = QStringLiteral("<h1>Liga</h1>");

        TeskLocationData venue;
        venue.setClub(clubId);
        venue.setName(QStringLiteral("Halle <table>"));
        venue.setCity(QStringLiteral("Ort & <br>"));
        // Stored and read back, so the form reads the venue from the database the way a real form
        // would.
        const int hostileVenue = db->insertLocation(venue);
        QVERIFY(hostileVenue > 0);
        // The form shows the venue as stored.
        QVERIFY(db->getLocation(venue, hostileVenue));
        // Ensures the stored city still holds the markup, so the checks below test the form's
        // escaping rather than anything dropped on storing.
        QVERIFY(venue.city.contains(QStringLiteral("<br>")));

        TeskMeldung form(db.get());
        if (league)
            form.buildLeagueForm(list({team}), hostile, 2025, hostileVenue);
        else
            form.buildTournamentForm(list({team}), hostile,
                                     makeEvent(QStringLiteral("<i>Cup</i>"), QStringLiteral("A & B <br>"), QDate(2025, 2, 3)));
        // Removed once the form is built, so later tests find only the fixture's venue; the built
        // form already holds its text.
        QVERIFY(db->removeLocation(hostileVenue));

        const QString html = form.html();
        // Fragments that could only appear in the HTML if a database text were inserted without
        // escaping.
        for (const char* markup : {"<b>Fett", "<img", "<script", "<a href", "<u>", "<h1>", "<i>Cup", "<i>Sohn",
                                   "<b>Ben", "Halle <table>", "& <br>", "+ <br>"})
            QVERIFY2(!html.contains(QLatin1String(markup)), markup);

        QStringList shown{hostile.name, hostile.federation, hostile.contact.street, hostile.contact.email,
                          player(escapedPlayer).displayName()};
        if (league)
            shown << team.teamClass << venue.name << venue.city;
        else
            shown << team.name << QStringLiteral("<i>Cup</i>") << QStringLiteral("A & B <br>");
        // The original texts must appear in the plain text. This shows they were escaped and kept,
        // not stripped.
        const QString text = form.form().toPlainText();
        for (const QString& value : qAsConst(shown))
            QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" not in:\n") + text));
        // The form's own layout is intact: three tables, the player's row
        // and its substitute row.
        const QList<QTextTable*> tables = tablesOf(form.form());
        QCOMPARE(tables.size(), 3);
        // Row 3 is the substitute: after the head, the one player's row and the empty second row
        // that discipline 1 always gets.
        QCOMPARE(cellText(tables.at(1), 3, 0), QStringLiteral("E1"));
    }

    void emptyTeamListClearsTheForm_data()
    {
        QTest::addColumn<bool>("league");
        QTest::newRow("tournament") << false;
        QTest::newRow("league") << true;
    }

    void emptyTeamListClearsTheForm()
    {
        QFETCH(bool, league);
        const Competition cup = makeEvent(QStringLiteral("Cup"), QStringLiteral("Ort"), QDate(2025, 1, 2));
        TeskMeldung form(db.get());
        const QList<TeskTeamData> one{appdb::makeTeam(QStringLiteral("Eins"), 1, {players.at(0)})};

        // No teams: the form is empty, also after a complete form.
        if (league) {
            form.buildLeagueForm(list(one), club, 2025, venueId);
            QVERIFY(!form.form().isEmpty());
            form.buildLeagueForm(GemoDBList<TeskTeamData>(), club, 2025, venueId);
        } else {
            form.buildTournamentForm(list(one), club, cup);
            QVERIFY(!form.form().isEmpty());
            form.buildTournamentForm(GemoDBList<TeskTeamData>(), club, cup);
        }
        QVERIFY(form.form().isEmpty());
        QVERIFY(form.html().isEmpty());

        // Its preview shows an empty page, and printing it prints nothing:
        // no printer is even asked for.
        const QString file = files->filePath(QStringLiteral("empty%1.pdf").arg(league));
        QString text;
        // Rejects whatever dialog opens, but reads text only from a preview. A different dialog
        // leaves the text empty.
        answerer.handleNext([&](QWidget* dialog) {
            if (auto* preview = qobject_cast<PrintPreview*>(dialog)) {
                QTRY_VERIFY(preview->previewWidget()->pageCount() > 0);
                text = printedText(preview, file);
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        LogCapture log;
        TeskMeldungPreview meldung(db.get());
        if (league)
            meldung.previewLeague(GemoDBList<TeskTeamData>(), club, 2025, venueId);
        else
            meldung.previewTournament(GemoDBList<TeskTeamData>(), club, cup);
        QCOMPARE(answerer.pending(), 0);
        // The preview still paints a page into the PDF, but the page has no text.
        QCOMPARE(text.trimmed(), QString());
        if (league)
            meldung.printLeague(GemoDBList<TeskTeamData>(), club, 2025, venueId);
        else
            meldung.printTournament(GemoDBList<TeskTeamData>(), club, cup);
        // No dialog was left unanswered, so printing an empty form opened no print dialog at all.
        QVERIFY(answerer.unanswered().isEmpty());
        // The captured log must not contain a "not printed" message, and the log lines are shown
        // if it does.
        QVERIFY2(!log.contains(QStringLiteral("not printed")), qPrintable(log.lines.join(QLatin1Char('\n'))));
    }

    // A form without an entry club names the missing club.
    void missingClubIsNamed_data()
    {
        QTest::addColumn<bool>("league");
        QTest::newRow("tournament") << false;
        QTest::newRow("league") << true;
    }

    void missingClubIsNamed()
    {
        QFETCH(bool, league);
        const Competition cup = makeEvent(QStringLiteral("Cup"), QStringLiteral("Ort"), QDate(2025, 1, 2));
        TeskMeldung form(db.get());
        const QList<TeskTeamData> one{appdb::makeTeam(QStringLiteral("Eins"), 1, {players.at(0)})};

        // No entry club: the club cell says so, the rest of the form stands.
        Club none;
        // A default Club stands for no entry club. The club cell gets the notice while the
        // players' rows and all three tables remain.
        if (league)
            form.buildLeagueForm(list(one), none, 2025, venueId);
        else
            form.buildTournamentForm(list(one), none, cup);
        QList<QTextTable*> tables = tablesOf(form.form());
        QCOMPARE(tables.size(), 3);
        QCOMPARE(cellText(tables.at(0), 0, 1), QStringLiteral("kein Meldeverein angegeben"));
        QCOMPARE(cellText(tables.at(1), 1, 2), playerName(0));
    }

    void tournamentWithoutEventDetails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("heading");
        // The heading is the name, a line break, then the place and date in the larger font. A
        // comma stands before the date even without a place, and without a date the place stands
        // alone.
        QTest::newRow("typed, never saved") << QStringLiteral("Neuer Cup") << QStringLiteral("Köln") << QDate(2025, 12, 1)
                                            << QStringLiteral("Neuer Cup<br><font size='+1'>Köln, 01.12.2025</font>");
        QTest::newRow("nothing typed") << QString() << QString() << QDate()
                                       << QStringLiteral("<br><font size='+1'></font>");
        QTest::newRow("date only") << QString() << QString() << QDate(2025, 3, 9)
                                   << QStringLiteral("<br><font size='+1'>, 09.03.2025</font>");
        QTest::newRow("no name") << QString() << QStringLiteral("Köln") << QDate(2025, 3, 9)
                                 << QStringLiteral("<br><font size='+1'>Köln, 09.03.2025</font>");
        QTest::newRow("no place") << QStringLiteral("Cup") << QString() << QDate(2025, 3, 9)
                                  << QStringLiteral("Cup<br><font size='+1'>, 09.03.2025</font>");
        QTest::newRow("no date") << QStringLiteral("Cup") << QStringLiteral("Ort") << QDate()
                                 << QStringLiteral("Cup<br><font size='+1'>Ort</font>");
    }

    void tournamentWithoutEventDetails()
    {
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(QDate, date);
        QFETCH(QString, heading);
        TeskMeldung form(db.get());
        form.buildTournamentForm(list({appdb::makeTeam(QStringLiteral("Eins"), 1, {players.at(0)})}), club,
                                 makeEvent(name, place, date));
        QVERIFY2(form.html().startsWith(QStringLiteral("<div align=\"center\"><h2>Meldebogen Radball/-polo<br>")
                                        + heading + QStringLiteral("</h2></div><br>")),
                 qPrintable(form.html().left(300)));
    }

    void previewShowsTheForm()
    {
        const QString file = files->filePath(QStringLiteral("preview.pdf"));
        int pages = 0;
        QString text;
        answerer.handleNext([&](QWidget* dialog) {
            auto* preview = qobject_cast<PrintPreview*>(dialog);
            // Anything other than the preview is rejected so that its exec returns, and the test
            // is marked as failed.
            if (!preview) {
                static_cast<QDialog*>(dialog)->reject();
                QFAIL("expected the print preview");
            }
            // The preview builds its pages after it is shown, so the page count is polled until it
            // is positive.
            QTRY_VERIFY(preview->previewWidget()->pageCount() > 0);
            pages = preview->previewWidget()->pageCount();
            QCOMPARE(preview->printer()->pageLayout().orientation(), QPageLayout::Portrait);
            text = printedText(preview, file);
            preview->reject();
        });
        TeskMeldungPreview meldung(db.get());
        meldung.previewTournament(list(twoTeams({players.at(0), players.at(1)}, {players.at(2)})), club,
                                  makeEvent(QStringLiteral("Hallenpokal"), QStringLiteral("Bonn"), QDate(2025, 6, 7)));
        QCOMPARE(answerer.pending(), 0);
        // Two small teams must fit on one portrait page.
        QCOMPARE(pages, 1);
        for (const QString& value : {QStringLiteral("Hallenpokal"), QStringLiteral("RV Aachen"),
                                     QStringLiteral("Spieler0"), QStringLiteral("Spieler2"),
                                     QStringLiteral("Vereinstempel")})
            QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" not in:\n") + text));
    }

    void printAsksForAnA4PortraitPrinterFirst()
    {
        QString title;
        bool a4Portrait = false;
        // Records the print dialog's title and page layout, then rejects the dialog so nothing is
        // printed.
        answerer.handleNext([&](QWidget* dialog) {
            auto* printDialog = qobject_cast<QPrintDialog*>(dialog);
            if (printDialog) {
                title = printDialog->windowTitle();
                const QPageLayout layout = printDialog->printer()->pageLayout();
                a4Portrait = layout.pageSize().id() == QPageSize::A4
                             && layout.orientation() == QPageLayout::Portrait;
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        TeskMeldungPreview meldung(db.get());
        meldung.printLeague(list(twoTeams({players.at(0)}, {players.at(1)})), club, 2025, venueId);
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(title, QStringLiteral("Print Document"));
        QVERIFY(a4Portrait);
        // The form is built before the print dialog opens, and it stays in place after the dialog
        // is cancelled.
        QVERIFY(meldung.meldung().html().contains(QStringLiteral("Meldebogen Radball")));
    }

    void clubAdministrationPrintsTheTickedTeams_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("expected");
        // The season is worked out at run time in the same way as the value set in the season spin
        // box below, so the row always matches it.
        const QString season = QString::number(QDate::currentDate().year() + 1);
        QTest::newRow("tournament") << int(TeskClubDataAdmin::Tournament)
                                    << QStringList{QStringLiteral("Meldebogen Radball/-polo"),
                                                   QStringLiteral("Stadtpokal"), QStringLiteral("Düren")};
        QTest::newRow("league season") << int(TeskClubDataAdmin::LeagueSeason)
                                       << QStringList{QStringLiteral("Meldebogen Radball"), season,
                                                      QStringLiteral("Sporthalle Süd")};
    }

    void clubAdministrationPrintsTheTickedTeams()
    {
        QFETCH(int, type);
        QFETCH(QStringList, expected);
        TeskTeamData team = appdb::makeTeam(QStringLiteral("Gemeldet Eins"), 1, {players.at(0), players.at(1)});
        // Three stored teams: two will be ticked and one only made the current row. Their players
        // 0/1 and 4/5 must be printed, while 2/3 must not.
        const int ticked1 = db->insertTeam(team);
        team = appdb::makeTeam(QStringLiteral("Nicht Gemeldet"), 1, {players.at(2), players.at(3)});
        const int unticked = db->insertTeam(team);
        team = appdb::makeTeam(QStringLiteral("Gemeldet Zwei"), 1, {players.at(4), players.at(5)});
        const int ticked2 = db->insertTeam(team);
        QVERIFY(ticked1 > 0 && unticked > 0 && ticked2 > 0);

        {
            TeskClubDataAdmin admin(nullptr, db.get());
            admin.show();
            admin.entryButton()->click();
            admin.entryClubSelector()->setVerein(clubId);
            QCOMPARE(admin.entryClub().id, clubId);
            admin.entryTypeGroup()->button(type)->click();
            admin.competitionEdit()->selector()->comboBox()->setEditText(QStringLiteral("Stadtpokal"));
            admin.competitionEdit()->placeEdit()->setText(QStringLiteral("Düren"));
            admin.seasonSpin()->setValue(QDate::currentDate().year() + 1);
            admin.venueSelector()->setCurrentId(venueId);
            // The current row alone is no entry.
            admin.teamListing()->treeWidget()->setCurrentItem(admin.teamListing()->findItem(unticked));
            admin.teamListing()->findItem(ticked1)->setCheckState(0, Qt::Checked);
            admin.teamListing()->findItem(ticked2)->setCheckState(0, Qt::Checked);

            const QString file = files->filePath(QStringLiteral("admin%1.pdf").arg(type));
            QString text;
            answerer.handleNext([&](QWidget* dialog) {
                if (auto* preview = qobject_cast<PrintPreview*>(dialog)) {
                    QTRY_VERIFY(preview->previewWidget()->pageCount() > 0);
                    text = printedText(preview, file);
                }
                static_cast<QDialog*>(dialog)->reject();
            });
            admin.print();
            QCOMPARE(answerer.pending(), 0);
            // Players 0 and 5 belong to the ticked teams. Team names are checked only for the
            // tournament form.
            expected << QStringLiteral("RV Aachen") << QStringLiteral("Spieler0") << QStringLiteral("Spieler5");
            if (type == TeskClubDataAdmin::Tournament)
                expected << QStringLiteral("Gemeldet Eins") << QStringLiteral("Gemeldet Zwei");
            for (const QString& value : qAsConst(expected))
                QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" not in:\n") + text));
            for (const QString& value : {QStringLiteral("Nicht Gemeldet"), QStringLiteral("Spieler2")})
                QVERIFY2(!text.contains(value), qPrintable(value + QStringLiteral(" in:\n") + text));
            // The league season form must not take the tournament's name typed in the competition
            // field.
            if (type == TeskClubDataAdmin::LeagueSeason)
                QVERIFY(!text.contains(QStringLiteral("Stadtpokal")));
        }
        // Removes the three teams, so later tests find no stored teams.
        for (int id : {ticked1, unticked, ticked2})
            QVERIFY(db->removeTeam(id));
    }
};

int main(int argc, char** argv)
{
    // Runs the test class through the shared test runner and returns its exit code.
    return testsupport::runTest<TestEntryForms>(argc, argv);
}

#include "test_entryforms.moc"
