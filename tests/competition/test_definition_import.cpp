/*
 * Checks that definition import turns template files and hand-written definition texts into the
 * expected match days, groups, matches and special rankings, and that it refuses bad input with
 * the exact message and line. Each case imports into a fresh or preset TeskCompetition, then
 * flattens it with describe into one string, so structure, numbering, team references and names
 * are compared at once. The data-driven slots pair a _data table with a runner that writes the
 * content to a temporary file before calling importDefinition. The other slots check the refusals
 * made on the file itself (missing, folder, pipe, device, size, failing read) and parseDefinition
 * on rows already split.
 */
#include "testmain.h"
#include "deniedread.h"

#include "competition/teskcompetition.h"
#include "competition/teskdefinitionimport.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "testpaths.h"

namespace test_definition_import {

// A team reference in the form the definition files use: "3", "W7", "L7", "A1".
QString refText(int ref)
{
    // Zero names no team and is printed as is; unfilled ranking places show it, as "R=0,L1" below.
    if (ref == 0)
        return QStringLiteral("0");
    // Values from -1 down to -999 are plain slots, printed without the sign: -3 gives "3".
    if (ref > -1000)
        return QString::number(-ref);
    // Beyond that the thousands give the kind and the rest the number: -1007 gives kind 1 and
    // number 7, so "W7"; -2008 gives "L8" and -3001 gives "A1". This is why the tables expect slot
    // 1500 and W1000 to be refused.
    const int kind = -ref / 1000;
    const int n = -ref % 1000;
    // Kind 1 maps to the first letter, so the string's order fixes which letter each kind prints
    // as.
    static const char letters[] = "WLABCDE";
    return QLatin1Char(letters[kind - 1]) + QString::number(n);
}

// "Day name{group 1 | group 2} / ...": each group its matches "number:team-team(name)"
// and its special ranking "R=...".
QString describe(const TeskCompetition& competition)
{
    // One entry per match day, in the competition's order; the days are joined with " / ".
    QStringList days;
    for (const TeskMatchDay& day : competition.m_matchDays) {
        QStringList groups;
        // The groups of a day are joined with " | ", so an empty group shows as nothing before or
        // between the bars, as in "Vorrunde{ | 1:1-2}".
        for (const TeskMatchGroup& group : day.m_groups) {
            QStringList items;
            for (const TeskMatch& match : group.m_matchList) {
                // A match prints as its number, then both team references: number 3 with teams -1
                // and -2 gives "3:1-2".
                QString item = QStringLiteral("%1:%2-%3")
                                   .arg(match.m_number)
                                   .arg(refText(match.m_team1), refText(match.m_team2));
                // The name is added only when present, in parentheses.
                if (!match.m_name.isEmpty())
                    item += QLatin1Char('(') + match.m_name + QLatin1Char(')');
                items << item;
            }
            // The ranking follows the matches of its group; its places are listed in order,
            // unfilled ones as "0".
            if (!group.specialRanking.isEmpty()) {
                QStringList places;
                for (int ref : group.specialRanking)
                    places << refText(ref);
                items << QStringLiteral("R=") + places.join(QLatin1Char(','));
            }
            groups << items.join(QLatin1Char(' '));
        }
        // A day without a name still gets its braces, so "{1:1-2}" means one unnamed day, as
        // failed imports leave it.
        days << day.name + QLatin1Char('{') + groups.join(QStringLiteral(" | ")) + QLatin1Char('}');
    }
    return days.join(QStringLiteral(" / "));
}

// Writes the bytes to a file in the temporary folder and returns its path, or an empty string when
// the file cannot be opened or not every byte was written; callers check for the empty path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

// The suffix the importer appends to a line error, with the 1-based line number in the file, the
// header line included.
const QString lineError = QStringLiteral("\nfehlerhafter Eintrag auf Zeile %1");

} // namespace test_definition_import

// Each _data slot fills the table that its same-named slot then fetches row by row.
class TestDefinitionImport : public QObject
{
    Q_OBJECT

private slots:
    void templates_data();
    void templates();
    void everyTemplateImports();
    void definitions_data();
    void definitions();
    void nameFromFile_data();
    void nameFromFile();
    void missingOrUnreadableFile();
    void readFailingMidwayIsToldAsSuch();
    void sizeLimit_data();
    void sizeLimit();
    void parseRowsReplacesCompetition();
};

// Each row names a template in the test support folder, the type the import must set (1, 2 or 3,
// paired here with .lig, .csv and .tesk) and the flattened result.
void TestDefinitionImport::templates_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    // Round robin of four: each of the six pairs meets once.
    QTest::newRow("round robin 4") << "Turnier 4 Mannschaften.csv" << 2
                                   << "{1:1-2 2:3-4 3:1-3 4:2-4 5:4-1 6:2-3}";
    QTest::newRow("round robin 5") << "Turnier 5 Mannschaften.csv" << 2
                                   << "{1:1-2 2:3-4 3:5-1 4:2-3 5:4-5 6:1-3 7:2-4 8:3-5 9:4-1 10:5-2}";
    // Semi-finals first, then the losers of matches 1 and 2 meet in match 3 and the winners in
    // match 4.
    QTest::newRow("knockout 4") << "KO-Turnier 4 Mannschaften.csv" << 2
                                << "{1:1-4 2:2-3 3:L1-L2 4:W1-W2}";
    QTest::newRow("league 4") << "Liga 4 Mannschaften.lig" << 1
                              << "1. Spieltag{1:1-2 2:3-4 3:1-3 4:2-4 5:4-1 6:2-3} / "
                                 "2. Spieltag{7:2-1 8:4-3 9:3-1 10:4-2 11:1-4 12:3-2}";
    // A second venue shows as a second group within the same day.
    QTest::newRow("league 6, two venues") << "Liga 6 Mannschaften.lig" << 1
                                          << "1. Spieltag{1:1-2 2:3-4 3:1-3 4:2-4 5:4-1 6:2-3 | 7:5-6} / "
                                             "2. Spieltag{8:5-1 9:6-2 10:5-2 11:6-1 | 12:3-5 13:4-6 14:3-6 15:4-5}";
    // Match numbers interleave over the two groups (1, 3, 5 and 2, 4, 6); the final day refers to
    // places in groups A and B and closes with a ranking of six places.
    QTest::newRow("rounds 2x3") << "Vorrunde 2x3 mit Finale.tesk" << 3
                                << "Vorrunde{1:1-2 3:2-3 5:3-1 | 2:4-5 4:5-6 6:6-4} / "
                                   "Finale{7:A1-B2(Halbfinale 1) 8:B1-A2(Halbfinale 2) 9:A3-B3(Spiel um Platz 5) "
                                   "10:L7-L8(Spiel um Platz 3) 11:W7-W8(Finale) R=W11,L11,W10,L10,W9,L9}";
    QTest::newRow("rounds 2x4") << "Vorrunde 2x4 mit Finale.tesk" << 3
                                << "Vorrunde{1:1-2 2:3-4 5:1-3 6:2-4 9:4-1 10:2-3 | 3:5-6 4:7-8 7:5-7 8:6-8 11:8-5 12:6-7} / "
                                   "Finale{13:A1-B2(Halbfinale 1) 14:B1-A2(Halbfinale 2) 15:L13-L14(Spiel um Platz 3) "
                                   "16:W13-W14(Finale) R=W16,L16,W15,L15}";
}

void TestDefinitionImport::templates()
{
    QFETCH(QString, file);
    QFETCH(int, type);
    QFETCH(QString, expected);

    TeskCompetition competition;
    const QString path = QDir(testsupport::templateDir()).filePath(file);
    // On failure lastError becomes the message, so a broken template shows its reason.
    QVERIFY2(TeskDefinitionImport::importDefinition(competition, path), qPrintable(competition.lastError));
    QCOMPARE(competition.type, type);
    QCOMPARE(competition.state, 1);
    // The name is the file name up to its first dot, so "Liga 4 Mannschaften.lig" gives "Liga 4
    // Mannschaften".
    QCOMPARE(competition.name, file.left(file.indexOf(QLatin1Char('.'))));
    QCOMPARE(test_definition_import::describe(competition), expected);
}

// A template added later must import too, and every kind must be there.
void TestDefinitionImport::everyTemplateImports()
{
    // Scans the real template folder, so a new file there is checked without a new table row.
    const QDir dir(testsupport::templateDir());
    for (const QString& suffix : { QStringLiteral("csv"), QStringLiteral("lig"), QStringLiteral("tesk") }) {
        const QStringList files = dir.entryList({ QStringLiteral("*.") + suffix }, QDir::Files);
        // An empty list fails with the suffix as message, catching a kind of template that has
        // vanished.
        QVERIFY2(!files.isEmpty(), qPrintable(suffix));
        for (const QString& file : files) {
            TeskCompetition competition;
            QVERIFY2(TeskDefinitionImport::importDefinition(competition, dir.filePath(file)),
                     qPrintable(file + competition.lastError));
            // A template that imports but yields no day at all fails too.
            QVERIFY(!competition.m_matchDays.isEmpty());
        }
    }
}

// Each row gives raw bytes, the expected result, the type after the import, the exact lastError
// and the flattened content left behind.
void TestDefinitionImport::definitions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("expected");

    // Accepted forms.
    QTest::newRow("league naming a later day only") << QByteArray("2;1;1;1;2\n") << true << 1 << QString()
                                                   << "1. Spieltag{} / 2. Spieltag{1:1-2}";
    // A trailing ";" is ignored, a CR before the LF is dropped, and ":" and "," split fields like
    // ";".
    QTest::newRow("trailing separator, CRLF, mixed separators")
        << QByteArray("Quenlo-Turniersystem;\r\n1;1;2;\r\n2:3,4\r\n") << true << 2 << QString()
        << "{1:1-2 2:3-4}";
    QTest::newRow("last line without line end") << QByteArray("1;1;2\n2;3;4") << true << 2 << QString()
                                                << "{1:1-2 2:3-4}";
    QTest::newRow("group BC is group B") << QByteArray("Tesk-complex\nBC;1;1;2\n") << true << 3 << QString()
                                         << "Vorrunde{ | 1:1-2}";
    // The explicit length 11 keeps the NUL and what follows in the array; the line must end at the
    // NUL, so ";9;9" never becomes fields.
    QTest::newRow("NUL ends the line") << QByteArray("1;1;2\0;9;9\n", 11) << true << 2 << QString()
                                       << "{1:1-2}";
    // A final without group rows still gets an empty, named preliminary day before it.
    QTest::newRow("final without preliminary round")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;1;W1\n") << true << 3 << QString()
        << "Vorrunde{} / Finale{1:1-2 R=W1}";
    // On a ranking row the first field is not checked ("X" passes), and place 2 leaves place 1 at
    // 0.
    QTest::newRow("five-field ranking ignores the fifth field")
        << QByteArray("Tesk-complex\nF;1;1;2;Finale\nX;R;2;L1;egal\n") << true << 3 << QString()
        << "Vorrunde{} / Finale{1:1-2(Finale) R=0,L1}";

    // Refused, with the line; what was read before stays, days unnamed.
    QTest::newRow("group G") << QByteArray("Tesk-complex\nA;1;1;2\nG;2;3;4\n") << false << 3
                             << test_definition_import::lineError.arg(3) << "{1:1-2}";
    // Group letters are case-sensitive: "a" is refused like "G", and nothing was read before it.
    QTest::newRow("lower-case group") << QByteArray("Tesk-complex\na;1;1;2\n") << false << 3
                                      << test_definition_import::lineError.arg(2) << QString();
    QTest::newRow("empty group") << QByteArray("Tesk-complex\n;1;1;2\n") << false << 3
                                 << test_definition_import::lineError.arg(2) << QString();
    // The first row fixes the type; a row of another width later is refused at its line, keeping
    // what was read before.
    QTest::newRow("tournament row in a league")
        << QByteArray("1;1;1;1;2\n1;2;3\n") << false << 1
        << test_definition_import::lineError.arg(2) << "{1:1-2}";
    QTest::newRow("round row in a tournament")
        << QByteArray("Quenlo-Turniersystem\n1;2;3\nA;2;1;2\n") << false << 2
        << test_definition_import::lineError.arg(3) << "{1:2-3}";
    QTest::newRow("league row in a tournament")
        << QByteArray("1;1;2\n1;1;2;1;2\n") << false << 2
        << test_definition_import::lineError.arg(2) << "{1:1-2}";
    // An empty or blank line is a format error rather than skipped; the format text then comes
    // before the line suffix.
    QTest::newRow("empty line") << QByteArray("1;1;2\n\n2;3;4\n") << false << 2
                                << "falsches Dateiformat" + test_definition_import::lineError.arg(2)
                                << "{1:1-2}";
    QTest::newRow("line of blanks")
        << QByteArray("1;1;2\n  \t \n") << false << 2
        << "falsches Dateiformat" + test_definition_import::lineError.arg(2) << "{1:1-2}";
    QTest::newRow("header once the type is fixed")
        << QByteArray("1;1;2\nQuenlo-Turniersystem\n") << false << 2
        << "falsches Dateiformat" + test_definition_import::lineError.arg(2) << "{1:1-2}";
    // The header must be exact: a second copy, an unknown one or one in other case is refused.
    QTest::newRow("second header")
        << QByteArray("Tesk-complex\nTesk-complex\n") << false << 3
        << "falsches Dateiformat" + test_definition_import::lineError.arg(2) << QString();
    // With an unknown header no type gets fixed, so it stays 0.
    QTest::newRow("unknown header")
        << QByteArray("Turnier\n1;1;2\n") << false << 0
        << "falsches Dateiformat" + test_definition_import::lineError.arg(1) << QString();
    QTest::newRow("header in wrong case")
        << QByteArray("quenlo-turniersystem\n1;1;2\n") << false << 0
        << "falsches Dateiformat" + test_definition_import::lineError.arg(1) << QString();
    QTest::newRow("six fields") << QByteArray("1;1;1;1;2;x\n") << false << 0
                                << "falsches Dateiformat" + test_definition_import::lineError.arg(1)
                                << QString();
    QTest::newRow("ranking before the final")
        << QByteArray("Tesk-complex\nA;1;1;2\nF;R;1;W1\nF;2;W1;2\n") << false << 3
        << "Ranglisten definition müssen am Ende stehen!" + test_definition_import::lineError.arg(3)
        << "{1:1-2}";
    // Only places 1 to 999 count: 0, text, 1000 and 100000 all give the rank error.
    QTest::newRow("ranking place 0")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;0;W1\n") << false << 3
        << "Fehler Rang" + test_definition_import::lineError.arg(3) << "{} / {1:1-2}";
    QTest::newRow("ranking place not a number")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;x;W1\n") << false << 3
        << "Fehler Rang" + test_definition_import::lineError.arg(3) << "{} / {1:1-2}";
    QTest::newRow("ranking place out of range")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;100000;W1\n") << false << 3
        << "Fehler Rang" + test_definition_import::lineError.arg(3) << "{} / {1:1-2}";
    // Match numbers start at 1.
    QTest::newRow("match number 0") << QByteArray("1;1;2\n0;3;4\n") << false << 2
                                    << test_definition_import::lineError.arg(2) << "{1:1-2}";
    // The type is already 2 when the team fails, so the row width fixes the type before the teams
    // are read.
    QTest::newRow("team not a reference") << QByteArray("1;1;X\n") << false << 2
                                          << test_definition_import::lineError.arg(1) << QString();
    QTest::newRow("league day 0") << QByteArray("0;1;1;1;2\n") << false << 1
                                  << test_definition_import::lineError.arg(1) << QString();
    QTest::newRow("league day out of range")
        << QByteArray("1000;1;1;1;2\n") << false << 1 << test_definition_import::lineError.arg(1)
        << QString();
    QTest::newRow("league group out of range")
        << QByteArray("1;50000;1;1;2\n") << false << 1 << test_definition_import::lineError.arg(1)
        << QString();
    // An empty file has no line, so the message carries no line suffix.
    QTest::newRow("empty file") << QByteArray() << false << 0 << "falsches Dateiformat" << QString();

    // Numbers at and beyond what a team reference can express.
    QTest::newRow("slot 999") << QByteArray("1;999;1\n") << true << 2 << QString() << "{1:999-1}";
    QTest::newRow("slot 1500") << QByteArray("1;1;2\n2;1500;1\n") << false << 2
                               << test_definition_import::lineError.arg(2) << "{1:1-2}";
    QTest::newRow("winner of match 999") << QByteArray("1;W999;1\n") << true << 2 << QString()
                                         << "{1:W999-1}";
    QTest::newRow("winner of match 1000") << QByteArray("1;1;2\n2;W1000;1\n") << false << 2
                                          << test_definition_import::lineError.arg(2) << "{1:1-2}";
    // A number that overflows int stays refused and does not wrap into some other reference.
    QTest::newRow("winner of the largest int")
        << QByteArray("1;W2147483647;1\n") << false << 2 << test_definition_import::lineError.arg(1)
        << QString();
    // Match numbers run up to 99999; 100000 and numbers beyond int are refused.
    QTest::newRow("highest match number") << QByteArray("99999;1;2\n") << true << 2 << QString()
                                          << "{99999:1-2}";
    QTest::newRow("match number too large")
        << QByteArray("100000;1;2\n") << false << 2 << test_definition_import::lineError.arg(1)
        << QString();
    QTest::newRow("match number beyond int")
        << QByteArray("99999999999;1;2\n") << false << 2 << test_definition_import::lineError.arg(1)
        << QString();

    // Matches are stored under their number: a second one would be lost.
    QTest::newRow("number twice in a tournament")
        << QByteArray("1;1;2\n2;3;4\n1;5;6\n") << false << 2
        << "Spielnummer 1 doppelt vergeben" + test_definition_import::lineError.arg(3)
        << "{1:1-2 2:3-4}";
    // Numbers must be unique across all days of a league, not only within one day.
    QTest::newRow("number twice over league days")
        << QByteArray("1;1;7;1;2\n2;1;7;3;4\n") << false << 1
        << "Spielnummer 7 doppelt vergeben" + test_definition_import::lineError.arg(2) << "{7:1-2}";
    QTest::newRow("number twice in round and final")
        << QByteArray("Tesk-complex\nA;1;1;2\nF;1;A1;A2\n") << false << 3
        << "Spielnummer 1 doppelt vergeben" + test_definition_import::lineError.arg(3) << "{1:1-2}";

    // A ranking place must name a team.
    QTest::newRow("ranking team unreadable")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;1;X\n") << false << 3
        << "Fehler Mannschaft" + test_definition_import::lineError.arg(3) << "{} / {1:1-2}";
    // Team 0 and W1000 are refused like text, with the team error.
    QTest::newRow("ranking team 0")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;1;0\n") << false << 3
        << "Fehler Mannschaft" + test_definition_import::lineError.arg(3) << "{} / {1:1-2}";
    QTest::newRow("ranking team out of range")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;1;W1000\n") << false << 3
        << "Fehler Mannschaft" + test_definition_import::lineError.arg(3) << "{} / {1:1-2}";
    QTest::newRow("ranking place 1000")
        << QByteArray("Tesk-complex\nF;1;1;2\nF;R;1000;W1\n") << false << 3
        << "Fehler Rang" + test_definition_import::lineError.arg(3) << "{} / {1:1-2}";
    // Place 999 is the highest: the ranking gets 999 entries, places 1 to 998 left at 0 and W1
    // last.
    QTest::newRow("ranking place 999") << QByteArray("Tesk-complex\nF;1;1;2\nF;R;999;W1\n") << true << 3
                                       << QString() << QStringLiteral("Vorrunde{} / Finale{1:1-2 R=")
            + QStringLiteral("0,").repeated(998) + QStringLiteral("W1}");
}

// Every row is written under the same .csv name, league rows included, so the content alone sets
// the type.
void TestDefinitionImport::definitions()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QFETCH(int, type);
    QFETCH(QString, error);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path
        = test_definition_import::writeFile(dir, QStringLiteral("Spielsystem.csv"), content);
    QVERIFY(!path.isEmpty());

    TeskCompetition competition;
    // Result, message, type and content are all compared, so what a failure leaves behind is
    // checked as closely as a success.
    QCOMPARE(TeskDefinitionImport::importDefinition(competition, path), ok);
    QCOMPARE(competition.lastError, error);
    QCOMPARE(competition.type, type);
    QCOMPARE(test_definition_import::describe(competition), expected);
}

// Only an empty preset lets the file name through.
void TestDefinitionImport::nameFromFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("expected");

    QTest::newRow("suffix dropped") << "Meisterschaft.txt" << QString() << "Meisterschaft";
    // The name stops at the first dot, not the last.
    QTest::newRow("from the first dot on") << "Liga.2026.txt" << QString() << "Liga";
    QTest::newRow("name kept") << "Meisterschaft.txt" << "Pokal" << "Pokal";
}

void TestDefinitionImport::nameFromFile()
{
    QFETCH(QString, file);
    QFETCH(QString, preset);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = test_definition_import::writeFile(dir, file, "1;1;2\n");
    QVERIFY(!path.isEmpty());
    TeskCompetition competition(nullptr, preset);
    competition.name = preset;
    // The content is one valid tournament line, so only the name differs between rows.
    QVERIFY(TeskDefinitionImport::importDefinition(competition, path));
    QCOMPARE(competition.name, expected);
}

void TestDefinitionImport::missingOrUnreadableFile()
{
    TeskCompetition competition;
    competition.name = QStringLiteral("Bestand");
    competition.type = 1;
    competition.state = 3;
    TeskMatch match(nullptr, 5);
    match.m_team1 = -1;
    match.m_team2 = -2;
    // A competition with name, type, state and one match, so any change a failed import made would
    // show.
    QVERIFY(competition.addMatch(1, 1, match));
    const TeskCompetition before = competition;

    QTemporaryDir dir;
    QVERIFY(!TeskDefinitionImport::importDefinition(competition, dir.filePath(QStringLiteral("fehlt.csv"))));
    QCOMPARE(competition.lastError, QStringLiteral("Die Datei existiert nicht"));
    // Both equality and describe are compared, so structure and scalar fields are each covered.
    QVERIFY(competition == before);
    QCOMPARE(test_definition_import::describe(competition),
             test_definition_import::describe(before));

    // A folder exists but is no file to read.
    const QString folder = dir.filePath(QStringLiteral("ordner.csv"));
    // The folder carries a .csv suffix, so only its kind can cause the refusal.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ordner.csv")));
    QVERIFY(!TeskDefinitionImport::importDefinition(competition, folder));
    QCOMPARE(competition.lastError,
             QStringLiteral("„%1“ ist ein Ordner, keine Datei. Bitte wählen Sie eine Datei.").arg(folder));
    QCOMPARE(test_definition_import::describe(competition),
             test_definition_import::describe(before));

    // A named pipe nobody writes into is refused before it is opened for
    // reading, which would wait for a writer; a device is not read either.
    const QString pipe = dir.filePath(QStringLiteral("rohr.csv"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QVERIFY(!TeskDefinitionImport::importDefinition(competition, pipe));
    // Only a key phrase of the message is compared for the pipe and the device.
    QVERIFY2(competition.lastError.contains(QStringLiteral("benannte Pipe")), qPrintable(competition.lastError));
    QVERIFY(!TeskDefinitionImport::importDefinition(competition, QStringLiteral("/dev/zero")));
    QVERIFY2(competition.lastError.contains(QStringLiteral("ein Gerät")), qPrintable(competition.lastError));
    // After all four refusals the content still matches the starting state.
    QCOMPARE(test_definition_import::describe(competition),
             test_definition_import::describe(before));
}

// A read that fails after the open, amid the file (the system refuses its
// reads from then on, as a failing disk does), is told as a file not read
// to its end, with the reason; the competition stays as it was.
void TestDefinitionImport::readFailingMidwayIsToldAsSuch()
{
    TeskCompetition competition;
    competition.name = QStringLiteral("Bestand");
    const TeskCompetition before = competition;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lang.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Numbered lines are appended until the file holds 64 kilobytes, several of the toolkit's
        // pieces, so the refused read falls amid the file and not at its start.
        for (int i = 0; file.size() < 64 * 1024; ++i)
            QVERIFY(file.write("Kommentar;" + QByteArray::number(i) + ";\n") > 0);
    }
    // The toolkit reads a file in pieces of 16 kilobytes: the first one is
    // read, the next one refused.
    testsupport::DeniedRead denied(path, 1);
    // Without the watch no read is refused, so the case is skipped rather than passed.
    if (!denied.watching())
        QSKIP("the system's reads cannot be watched here (not a privileged user)");
    QVERIFY(!TeskDefinitionImport::importDefinition(competition, path));
    // At least one refusal must have happened, so the failure cannot stem from anything else.
    QVERIFY(denied.denied() > 0);
    // The message names the path and the reason for the incomplete read.
    QCOMPARE(competition.lastError,
             QStringLiteral("Die Datei „%1“ konnte nicht bis zu ihrem Ende gelesen werden: das Programm darf sie "
                            "nicht lesen.")
                 .arg(path));
    QCOMPARE(test_definition_import::describe(competition), test_definition_import::describe(before));
}

void TestDefinitionImport::sizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("ok");
    // The limit is 1 MiB, 1048576 bytes, and inclusive.
    QTest::newRow("exactly 1 MB") << 1024 * 1024 << true;
    QTest::newRow("one byte more") << 1024 * 1024 + 1 << false;
}

// One valid line padded with blanks to the size wanted.
void TestDefinitionImport::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, ok);

    QByteArray content("1;1;2");
    // For 1048576 bytes: "1;1;2" is 5, then 1048570 blanks and the newline give exactly 1048576;
    // the blanks after the last field must be accepted.
    content += QByteArray(size - content.size() - 1, ' ') + '\n';
    QCOMPARE(content.size(), size);
    QTemporaryDir dir;
    const QString path
        = test_definition_import::writeFile(dir, QStringLiteral("Riesig.csv"), content);
    QVERIFY(!path.isEmpty());

    TeskCompetition competition;
    // Type 4 is a marker: a successful import sets 2, a refused one must leave 4.
    competition.type = 4;
    QCOMPARE(TeskDefinitionImport::importDefinition(competition, path), ok);
    if (ok) {
        QCOMPARE(test_definition_import::describe(competition), QStringLiteral("{1:1-2}"));
    } else {
        QCOMPARE(competition.lastError,
                 QStringLiteral("Die Datei ist zu groß! Eine Turnierdefinition darf höchstens 1 MB umfassen."));
        // Refused before anything was read: the competition stays.
        QCOMPARE(competition.type, 4);
    }
}

// Rows handed over already split (as the results-page imports do): the old
// content goes, the name stays, the result is a template.
void TestDefinitionImport::parseRowsReplacesCompetition()
{
    // Old content to be replaced: state 3 and match 9 with slots 3 and 4.
    TeskCompetition competition;
    competition.name = QStringLiteral("Alt");
    competition.state = 3;
    TeskMatch match(nullptr, 9);
    match.m_team1 = -3;
    match.m_team2 = -4;
    QVERIFY(competition.addMatch(2, 2, match));

    // Each inner list is one line's fields, so no separators or line ends are parsed here.
    const QList<QStringList> rows = {
        { QStringLiteral("Tesk-complex") },
        { QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2") },
        { QStringLiteral("F"), QStringLiteral("2"), QStringLiteral("A1"), QStringLiteral("A2"),
          QStringLiteral("Endspiel <1>") },
    };
    // parseDefinition takes the rows directly, without any of the file checks.
    QVERIFY2(TeskDefinitionImport::parseDefinition(competition, rows), qPrintable(competition.lastError));
    QCOMPARE(competition.name, QStringLiteral("Alt"));
    // State drops to 1, and describe below shows match 9 gone.
    QCOMPARE(competition.state, 1);
    QCOMPARE(competition.type, 3);
    QVERIFY(competition.lastError.isEmpty());
    // The match name "Endspiel <1>" is kept verbatim, angle brackets included.
    QCOMPARE(test_definition_import::describe(competition),
             QStringLiteral("Vorrunde{1:1-2} / Finale{2:A1-A2(Endspiel <1>)}"));
}

int main(int argc, char** argv)
{
    // Hands the command line to testsupport::runTest for this class and returns its result as the
    // exit status.
    return testsupport::runTest<TestDefinitionImport>(argc, argv);
}

#include "test_definition_import.moc"
