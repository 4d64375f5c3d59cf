// The competition data of the XML file: a stored competition written and
// read back equals itself, options keep to their own element and to a
// bounded index range, and incomplete files are refused with their reason.

#include "testmain.h"

#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "competition/tesklimits.h"
#include "competition/teskrankingpoints.h"
#include "entries/teskxmlcompetitiondata.h"
#include "entries/teskxmlconverter.h"

#include <QDir>
#include <memory>

namespace test_xmlcompetition {

// Builds a match that belongs to no competition (null owner) with the given number and the two
// team values. The tests show that writeMatches drops a match numbered 0 or one whose team value
// is 0, so callers pass non-zero values for any match that should be written.
TeskMatch makeMatch(int number, int team1, int team2)
{
    TeskMatch match(nullptr, number);
    match.m_team1 = team1;
    match.m_team2 = team2;
    return match;
}

// Parses the text and logs the parser's message if it fails. The document is returned either way,
// so a malformed text does not stop the test here; it shows up in the checks that follow, with the
// reason already in the log.
QDomDocument parse(const QString& text)
{
    QDomDocument document;
    QString message;
    if (!document.setContent(text, &message))
        qWarning() << message;
    return document;
}

// A competition header that readCompetition accepts: a name, an identifier that passes the
// plausibility check, type 2 and state 2. The incomplete-file rows change one of these fields at a
// time to show which one makes the header refused.
const QString completeHead = QStringLiteral(
    "<competition><name>Cup</name><uuid>host.0123456789</uuid><type>2</type><state>2</state>"
    "</competition>");

// Wraps a header and a data part in the notification root with version 1. The two-argument arg()
// fills both placeholders in one pass, so a percent sign inside the header text is not expanded
// again when the data is inserted.
QDomDocument competitionFile(const QString& head, const QString& data)
{
    return parse(QStringLiteral("<cycleball_notification><version>1</version>%1%2"
                                "</cycleball_notification>")
                     .arg(head, data));
}

// The competition data of a file with that many match days, each with a
// group holding one match numbered after its day.
QString matchDays(int days)
{
    // Every generated file starts with an empty options element for the competition, so the match
    // days are the only variable part.
    QString data = QStringLiteral("<competition_data><options/>");
    // Day n holds one group with one match whose seqnum is n. For 1000 days the seqnums run from 1
    // to 1000; a reader that keeps only the first 999 days leaves a last match numbered 999. The
    // limit test uses exactly this to see which day came last.
    for (int day = 1; day <= days; ++day)
        data += QStringLiteral("<match_day><match_group><matches><match seqnum=\"%1\">"
                               "<value type=\"1\" t1=\"-1\" t2=\"-2\"/></match></matches>"
                               "</match_group></match_day>")
                    .arg(day);
    // The data element is closed after the loop, so a count of 0 gives a data part with options
    // and no match day.
    return data + QStringLiteral("</competition_data>");
}

} // namespace test_xmlcompetition

// Each test function gets its own empty database through init() and loses it in cleanup(). Records
// made by one test therefore never leak into the next one.
class TestXmlCompetition : public QObject
{
    Q_OBJECT

private slots:
    // Registers the header type with Qt's meta-type system once, before the first test function
    // runs.
    void initTestCase() { qRegisterMetaType<TeskCompetitionHeader>(); }

    // Runs before every test function. It opens a database file named after the current function,
    // so each test writes only to its own file.
    void init()
    {
        m_db.reset(new TeskDB);
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        // The file is deleted before it is opened, so records left by an earlier run cannot shift
        // the ids or the name matches a test expects.
        QFile::remove(path);
        QVERIFY(m_db->open(path, false));
    }

    // Destroying the database here releases it before init() opens the next test's file.
    void cleanup() { m_db.reset(); }

    // Checks that saving to the database, writing XML and reading it back produce the same
    // competition, and that storing the result again does too.
    void storedCompetitionRoundTrip()
    {
        TeskCompetition original = fullCompetition();
        QVERIFY2(original.save(), qPrintable(original.lastError));
        TeskCompetition loaded;
        // The competition is compared as the database returns it, not as it was built, because
        // only the stored form is what a later export would write.
        QVERIFY(TeskCompetition::load(m_db.get(), loaded, original.ID));

        // The file is written from the loaded copy, so any loss in the XML round trip shows up as
        // a difference from what the database held.
        const QString text = writeFile(loaded);
        TeskXmlConverter reader;
        TeskCompetition read(m_db.get());
        QVERIFY2(reader.readCompetition(test_xmlcompetition::parse(text), read), qPrintable(reader.m_message));
        // A successful read could still leave a warning in the message. An empty message shows
        // that nothing in the file was skipped or changed.
        QVERIFY(reader.m_message.isEmpty());
        // The stored competition of the same identifier is the one replaced.
        QCOMPARE(read.ID, original.ID);
        // Equality with the loaded copy covers every part the competition's own comparison
        // includes: days, groups, matches, cards and options.
        QVERIFY(read == loaded);

        // And what is read stores and loads as the same competition again.
        QVERIFY2(read.save(), qPrintable(read.lastError));
        TeskCompetition reloaded;
        QVERIFY(TeskCompetition::load(m_db.get(), reloaded, original.ID));
        QVERIFY(reloaded == loaded);
    }

    // Writes a file from one database and reads it into a second database whose records have
    // different ids. The reader has to find teams, persons, the ranking-point system and venues by
    // name instead of copying ids.
    void recordsAreFoundByNameInAnotherDatabase()
    {
        TeskCompetition original = fullCompetition();
        QVERIFY(original.save());
        const QString text = writeFile(original);

        // The receiving database holds the same records under other ids.
        m_db.reset(new TeskDB);
        // A fixed file name, not the per-function one, because the function's own database file is
        // still in use from init().
        const QString path = QDir(testsupport::homePath()).filePath(QStringLiteral("other.ldb"));
        QFile::remove(path);
        QVERIFY(m_db->open(path, false));
        // Inserting an extra club first makes every club id in this database differ from the one
        // in the first database. A reader that copied ids would point at the wrong clubs.
        appdbClub(QStringLiteral("RC Zuerst"));
        // The same clubs, persons, teams, ranking-point system and venue are created as in the
        // first database, under the shifted ids.
        const Records records = addRecords();

        TeskXmlConverter reader;
        TeskCompetition read(m_db.get());
        QVERIFY2(reader.readCompetition(test_xmlcompetition::parse(text), read), qPrintable(reader.m_message));
        // No competition with this identifier is stored in the receiving database, so the read
        // competition is new (ID 0) but keeps the file's identifier.
        QCOMPARE(read.ID, 0);
        QCOMPARE(read.uuid.toString(), original.uuid.toString());
        // The team slots map to the receiving database's team ids in the same order in which
        // addRecords inserted them.
        QCOMPARE(read.teamIds, QVector<int>(records.teams.begin(), records.teams.end()));
        QCOMPARE(read.responsible, records.responsible);
        QCOMPARE(read.rankingPointsId, records.points);
        const TeskMatchGroup& group = read.m_matchDays.at(0).m_groups.at(0);
        QCOMPARE(group.location, records.venue);
        // The substitute entry resolves all three of its references in the new database: the team,
        // the player who is replaced and the reserve player.
        QCOMPARE(group.substitutes.size(), 1);
        QCOMPARE(group.substitutes.first(),
                 TeskSubstitude(records.teams.at(0), records.players.at(0), records.reserve));
        // The group without matches finds its venue through the competition.
        QCOMPARE(read.m_matchDays.at(0).m_groups.at(1).location, records.venue);
    }

    // Writes three matches of which only the second is valid, checks the exact value and card
    // elements that get written, then reads them back.
    void matchesAndCards()
    {
        TeskCompetition c(m_db.get(), QStringLiteral("Cup"));
        TeskMatch valid = test_xmlcompetition::makeMatch(1, -1, -2);
        valid.m_name = QStringLiteral("Eröffnung");
        // Results are set for four stages, so four different value types are written for this
        // match.
        valid.setResult(QStringLiteral("1:0"), TeskMatch::HalfTime);
        valid.setResult(QStringLiteral("2:2"), TeskMatch::EndRegular);
        valid.setResult(QStringLiteral("3:2"), TeskMatch::OverTime);
        valid.setResult(QStringLiteral("4:3"), TeskMatch::Penalty);
        // The two condition values end up together as one value element, type 7 with t1 3 and t2
        // 4.
        valid.m_condition1 = 3;
        valid.m_condition2 = 4;
        valid.m_decision = true;
        // Card texts containing a semicolon, an ampersand and double quotes. They are checked
        // below in the form in which they are written.
        valid.m_cards1.append(TeskMatchCard(3, QStringLiteral("A; B"), QStringLiteral("Foul & \"so\"")));
        valid.m_cards2.append(TeskMatchCard(5, QStringLiteral("C"), QStringLiteral("Rot")));
        TeskMatch noNumber = test_xmlcompetition::makeMatch(0, -1, -2);
        TeskMatch noTeam = test_xmlcompetition::makeMatch(2, -1, 0);

        TeskXmlConverter converter;
        QDomDocument document;
        QDomNode root = converter.createRoot(&document);
        // The match numbered 0 and the match with team value 0 are left out, so the written
        // element holds only the valid match even though it was in the middle of the list.
        QDomElement matches = converter.writeMatches(root, {noNumber, valid, noTeam});
        QCOMPARE(matches.elementsByTagName(QStringLiteral("match")).size(), 1);
        const QDomElement match = matches.firstChildElement();
        QCOMPARE(match.attribute(QStringLiteral("seqnum")), QStringLiteral("1"));
        QCOMPARE(match.attribute(QStringLiteral("name")), QStringLiteral("Eröffnung"));
        QStringList values;
        // Collects each value element as "type:t1:t2" so that the order and the content can be
        // compared in one step.
        for (QDomElement v = match.firstChildElement(QStringLiteral("value")); !v.isNull();
             v = v.nextSiblingElement(QStringLiteral("value")))
            values << v.attribute(QStringLiteral("type")) + QLatin1Char(':') + v.attribute(QStringLiteral("t1"))
                    + QLatin1Char(':') + v.attribute(QStringLiteral("t2"));
        // Type 1 holds the team values, types 2 to 5 hold the four results in the order half time,
        // regular end, overtime, penalty (for example 2:2 at regular end becomes "3:2:2"), type 7
        // holds the conditions and type 8 holds the decision flag.
        QCOMPARE(values, QStringList({"1:-1:-2", "2:1:0", "3:2:2", "4:3:2", "5:4:3", "7:3:4", "8:1:1"}));
        const QDomElement card = match.firstChildElement(QStringLiteral("card"));
        // A card from the first team's list is written with team "1"; cardTeams shows how that
        // attribute is read back.
        QCOMPARE(card.attribute(QStringLiteral("team")), QStringLiteral("1"));
        // Texts are carried in the form the database stores them in.
        QCOMPARE(card.firstChildElement(QStringLiteral("person")).text(), QStringLiteral("A, B"));
        // The semicolon became a comma, the ampersand became a plus sign and the double quotes
        // became single quotes.
        QCOMPARE(card.firstChildElement(QStringLiteral("reason")).text(), QStringLiteral("Foul + 'so'"));

        QList<TeskMatch> read;
        // The written document is turned into text and parsed again, so the read sees the same
        // thing a file on disk would give.
        QVERIFY(converter.readMatches(test_xmlcompetition::parse(document.toString()).documentElement(), read, &c));
        QCOMPARE(read.size(), 1);
        TeskMatch expected = valid;
        // The expected card carries the rewritten texts, because that form, not the original one,
        // is what comes back.
        expected.m_cards1.first() = TeskMatchCard(3, QStringLiteral("A, B"), QStringLiteral("Foul + 'so'"));
        // Matches read with a competition pointer are linked to that competition, so the expected
        // copy is linked to it too before the two are compared.
        expected.setCompetition(&c);
        QVERIFY(read.first() == expected);

        // A group holding only invalid matches has an empty element.
        QDomElement empty = converter.writeMatches(root, {noNumber, noTeam});
        QVERIFY(empty.firstChild().isNull());
    }

    // Only the team value "1" sends a card to the first team's list. "2", "0" and a missing
    // attribute all send it to the second team's list.
    void cardTeams_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<bool>("first");
        QTest::newRow("1") << " team=\"1\"" << true;
        QTest::newRow("2") << " team=\"2\"" << false;
        QTest::newRow("0") << " team=\"0\"" << false;
        QTest::newRow("missing") << "" << false;
    }

    void cardTeams()
    {
        QFETCH(QString, attribute);
        QFETCH(bool, first);
        // The unknown element x in front of the match shows that readMatches skips elements that
        // are not matches instead of failing.
        const QDomDocument document = test_xmlcompetition::parse(
            QStringLiteral("<g><matches><x/><match seqnum=\"4\"><value type=\"1\" t1=\"-1\" t2=\"-2\"/>"
                           "<card type=\"3\"%1><person>P</person><reason>R</reason></card>"
                           "</match></matches></g>")
                .arg(attribute));
        TeskXmlConverter converter;
        QList<TeskMatch> matches;
        // A null competition is accepted when matches are read.
        QVERIFY(converter.readMatches(document.documentElement(), matches, nullptr));
        QCOMPARE(matches.size(), 1);
        QCOMPARE(matches.first().m_cards1.size(), first ? 1 : 0);
        QCOMPARE(matches.first().m_cards2.size(), first ? 0 : 1);
        QCOMPARE(matches.first().m_number, 4);
    }

    // Each row gives an idx text, the size the option vector has afterwards and the entry that
    // must hold the text, or -1 where no entry is set.
    void optionIndexes_data()
    {
        QTest::addColumn<QString>("idx");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("entry");
        // Rows are built from the bound itself, so "one beyond" stays one past the limit even if
        // the limit changes.
        const int last = TeskXmlCompetitionData::maxOptionIndex();
        QTest::newRow("0") << "0" << 1 << 0;
        QTest::newRow("slot 999") << "1018" << 1019 << 1018;
        // A text that does not convert to an int, because it is not a number or because it
        // overflows, is read as index 0 and overwrites the first entry.
        QTest::newRow("not a number sets entry 0") << "abc" << 1 << 0;
        QTest::newRow("too large for an int sets entry 0") << "99999999999" << 1 << 0;
        // Indexes above the bound or below zero are dropped. The vector ends empty, which shows
        // that reading replaces the previous contents rather than adding to them.
        QTest::newRow("one beyond") << QString::number(last + 1) << 0 << -1;
        QTest::newRow("largest int") << "2147483647" << 0 << -1;
        QTest::newRow("negative") << "-1" << 0 << -1;
        QTest::newRow("most negative") << "-2147483648" << 0 << -1;
    }

    void optionIndexes()
    {
        QFETCH(QString, idx);
        QFETCH(int, size);
        QFETCH(int, entry);
        // Pins the bound that the literal rows ("1018" and size 1019) depend on.
        QCOMPARE(TeskXmlCompetitionData::maxOptionIndex(), 1018);
        const QDomDocument document =
            test_xmlcompetition::parse(QStringLiteral("<g><options><option idx=\"%1\">Wert</option></options></g>").arg(idx));
        TeskXmlConverter converter;
        // A value that is already present shows that reading discards the old contents: the "0"
        // row ends with size 1, not 2, and the dropped rows end with size 0.
        QVector<QVariant> options { QStringLiteral("alt") };
        QVERIFY(converter.readOptions(document.documentElement(), options));
        QCOMPARE(options.size(), size);
        if (entry >= 0)
            QCOMPARE(options.at(entry).toString(), QStringLiteral("Wert"));
        // A rejected index is dropped without any message.
        QVERIFY(converter.m_message.isEmpty());
    }

    // Only the two options that are set are written. Reading rebuilds the gaps, so the vector
    // keeps its size and its positions.
    void optionsAreWrittenSafeAndSparse()
    {
        TeskXmlConverter converter;
        QDomDocument document;
        QDomNode root = converter.createRoot(&document);
        QVector<QVariant> options(4);
        // This text contains every character that gets rewritten: semicolon to comma, ampersand to
        // plus, double quote to single quote and backslash to slash.
        options[0] = QStringLiteral("a;b & \"c\\d\"");
        options[3] = 7;
        QDomElement element = converter.writeOptions(root, options);
        QCOMPARE(element.elementsByTagName(QStringLiteral("option")).size(), 2);
        QCOMPARE(element.firstChildElement().text(), QStringLiteral("a,b + 'c/d'"));
        QVector<QVariant> read;
        // Reading from the root finds the options element that writeOptions added below it.
        QVERIFY(converter.readOptions(root, read));
        // Size 4 comes from the highest index that was written, 3. Entries 1 and 2 come back as
        // invalid variants, not as empty strings.
        QCOMPARE(read.size(), 4);
        QVERIFY(!read.at(1).isValid());
        QCOMPARE(read.at(3).toInt(), 7);
    }

    // A match day that has no options of its own keeps an empty name and stays unfrozen, while its
    // group takes its name from option 0 of the group's own options.
    void dayWithoutOptionsKeepsNoGroupOptions()
    {
        const QDomDocument document = test_xmlcompetition::competitionFile(
            test_xmlcompetition::completeHead,
            QStringLiteral("<competition_data><options/><match_day><match_group>"
                           "<options><option idx=\"0\">Gruppe A</option><option idx=\"1\"></option>"
                           "</options><matches/></match_group></match_day></competition_data>"));
        TeskXmlConverter converter;
        TeskCompetition read(m_db.get());
        QVERIFY(converter.readCompetition(document, read));
        QCOMPARE(read.m_matchDays.size(), 1);
        QCOMPARE(read.m_matchDays.first().name, QString());
        QCOMPARE(read.m_matchDays.first().frozen, false);
        QCOMPARE(read.m_matchDays.first().m_groups.size(), 1);
        QCOMPARE(read.m_matchDays.first().m_groups.first().name, QStringLiteral("Gruppe A"));
    }

    // Columns: the header, the data part, the exact message readCompetition must leave, and how
    // many match days the competition still holds after the refusal.
    void incompleteFiles_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("days");
        const QString data = QStringLiteral("<competition_data><options/></competition_data>");
        // One message covers every header fault in the first four rows: no header, state 0, a type
        // above 4 and a missing identifier.
        const QString incomplete = QStringLiteral("Kein vollständiger Wettbewerb!");
        QTest::newRow("no header") << "" << data << incomplete << 0;
        QTest::newRow("state 0")
            << "<competition><name>C</name><uuid>host.0123456789</uuid><type>2</type><state>0</state>"
               "</competition>"
            << data << incomplete << 0;
        QTest::newRow("type beyond 4")
            << "<competition><name>C</name><uuid>host.0123456789</uuid><type>9</type><state>1</state>"
               "</competition>"
            << data << incomplete << 0;
        QTest::newRow("no uuid")
            << "<competition><name>C</name><type>2</type><state>1</state></competition>" << data
            << incomplete << 0;
        QTest::newRow("no competition data") << test_xmlcompetition::completeHead << "" << "Kein Wettbewerbsdaten enthalten!" << 0;
        // The first match day is complete and stays. The second fails on its idx-less option and
        // is discarded, so one day remains.
        QTest::newRow("option without idx")
            << test_xmlcompetition::completeHead
            << "<competition_data><options/><match_day/><match_day><options><option>x</option>"
               "</options></match_day></competition_data>"
            << "option missing idx" << 1;
        QTest::newRow("match without seqnum")
            << test_xmlcompetition::completeHead
            << "<competition_data><options/><match_day><match_group><matches><match/></matches>"
               "</match_group></match_day></competition_data>"
            << "option missing seqnum" << 0;
    }

    // Reads each broken file and checks both the exact message and how many days survived.
    void incompleteFiles()
    {
        QFETCH(QString, head);
        QFETCH(QString, data);
        QFETCH(QString, message);
        QFETCH(int, days);
        TeskXmlConverter converter;
        TeskCompetition read(m_db.get());
        // The competition is bound to a database, so any refusal comes from the file and not from
        // the database check that noDatabase covers.
        QVERIFY(!converter.readCompetition(test_xmlcompetition::competitionFile(head, data), read));
        QCOMPARE(converter.m_message, message);
        // What was complete before the failure stays, the failed day does not.
        QCOMPARE(read.m_matchDays.size(), days);
    }

    // A competition holds at most TeskLimits::maxDay match days: a file of
    // that many is read whole, every day in its place; one of more is
    // refused with its reason before the import (structure check) and by
    // the reader, which keeps no day beyond the limit.
    void matchDaysUpToTheLimit_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("read");
        // Each row gives a day count from the limit and whether the file must be read.
        QTest::newRow("999 days, the most") << TeskLimits::maxDay << true;
        QTest::newRow("1000 days, one beyond") << TeskLimits::maxDay + 1 << false;
    }

    // Reads the file twice: once through the refusal check run before an import and once through
    // the reader itself.
    void matchDaysUpToTheLimit()
    {
        QFETCH(int, days);
        QFETCH(bool, read);
        const QDomDocument file = test_xmlcompetition::competitionFile(
            test_xmlcompetition::completeHead, test_xmlcompetition::matchDays(days));
        // The refusal text may go on after this sentence, so the refusal is checked with
        // startsWith. The reader's message must equal it exactly.
        const QString beyond = QStringLiteral("Der Wettbewerb enthält mehr als %1 Spieltage.").arg(TeskLimits::maxDay);
        TeskXmlConverter converter;
        const QString refusal = converter.competitionRefusal(file);
        QVERIFY2(read ? refusal.isEmpty() : refusal.startsWith(beyond), qPrintable(refusal));

        TeskCompetition competition(m_db.get());
        QCOMPARE(converter.readCompetition(file, competition), read);
        QCOMPARE(converter.m_message, read ? QString() : beyond);
        // Both rows keep at most the limit. With maxDay + 1 days the day past the limit is dropped
        // while the earlier days stay.
        QCOMPARE(competition.m_matchDays.size(), qMin(days, TeskLimits::maxDay));
        const TeskMatchDay& last = competition.m_matchDays.last();
        QCOMPARE(last.m_groups.size(), 1);
        QCOMPARE(last.m_groups.first().m_matchList.size(), 1);
        // Day n holds the match numbered n, so a last match numbered maxDay shows that the kept
        // days are the first ones, each in its place, for both rows.
        QCOMPARE(last.m_groups.first().m_matchList.first().m_number, TeskLimits::maxDay);
    }

    // A complete header and a data part are refused when the competition has no database, and the
    // message says so.
    void noDatabase()
    {
        TeskXmlConverter converter;
        TeskCompetition read;
        QVERIFY(!converter.readCompetition(
            test_xmlcompetition::competitionFile(test_xmlcompetition::completeHead, QStringLiteral("<competition_data/>")), read));
        QCOMPARE(converter.m_message, QStringLiteral("Kein gültige Datenbank!"));
    }

    // A plausible identifier is kept. One that is too short or contains a quote is not kept as
    // given.
    void identifiers_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plausible") << "host.0123456789" << true;
        QTest::newRow("shorter than 10") << "kurz.123" << false;
        QTest::newRow("with a quote") << "host.0123\"456789" << false;
    }

    // Writes a header and an empty competition and reads them back, checking how the name and the
    // identifier are handled.
    void identifiers()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, kept);
        QDomDocument document;
        TeskXmlConverter converter;
        QDomNode root = converter.createRoot(&document);
        TeskCompetitionHeader header;
        // Leading, trailing and repeated inner spaces are read back as "Neuer Cup", with single
        // spaces and no spaces at the ends.
        header.name = QStringLiteral("  Neuer   Cup ");
        header.uuid = uuid;
        header.type = 2;
        header.state = 1;
        converter.writeCompetitionHeader(root, header);
        TeskCompetition empty(m_db.get(), QStringLiteral("leer"));
        converter.writeCompetitionData(root, empty);

        TeskCompetition read(m_db.get());
        QVERIFY(converter.readCompetition(test_xmlcompetition::parse(document.toString()), read));
        QCOMPARE(read.name, QStringLiteral("Neuer Cup"));
        // Whether or not the written identifier is kept, the read competition always ends up with
        // a plausible one.
        QCOMPARE(read.uuid.toString() == uuid, kept);
        QVERIFY(TeskCompetition::isPlausibleUuid(read.uuid.toString()));
        // The fresh database stores no competition with this identifier, so the read competition
        // is new.
        QCOMPARE(read.ID, 0);
        QCOMPARE(read.type, 2);
        QCOMPARE(read.state, 1);
        QVERIFY(read.m_matchDays.isEmpty());
    }

private:
    // Ids that addRecords got back from the database inserts. The round-trip tests compare the
    // read references against these.
    struct Records
    {
        QList<int> teams;
        QList<int> players;
        int reserve = 0;
        int responsible = 0;
        int points = 0;
        int venue = 0;
    };

    // Inserts a club with only a name and a nation and returns the id the database gave it.
    int appdbClub(const QString& name)
    {
        Club club;
        club.setName(name);
        club.nation = QStringLiteral("GER");
        return m_db->insertVerein(club);
    }

    // Inserts a person with the athlete role, a birth date and a nation in the given club, and
    // returns the new id.
    int addPerson(const QString& first, const QString& last, int club)
    {
        Athlete athlete;
        athlete.setFirstName(first);
        athlete.setLastName(last);
        athlete.clubId = club;
        athlete.attributes = Athlete::RoleAthlete;
        athlete.birthDate = QDate(1990, 1, 1);
        athlete.setNation(QStringLiteral("GER"));
        return m_db->insertAthlete(athlete);
    }

    // Clubs, persons, four teams, a ranking-point system and a venue.
    Records addRecords()
    {
        Records r;
        const int nord = appdbClub(QStringLiteral("RV Nord"));
        const int sued = appdbClub(QStringLiteral("RC Süd"));
        const QStringList names { QStringLiteral("Adler"), QStringLiteral("Bären"), QStringLiteral("Cobras"),
                                  QStringLiteral("Dachse") };
        for (int i = 0; i < names.size(); ++i) {
            // Teams alternate between the two clubs: the first and third team belong to the first
            // club, the second and fourth to the other one.
            const int club = i % 2 ? sued : nord;
            const int a = addPerson(QStringLiteral("Anna"), names.at(i), club);
            const int b = addPerson(QStringLiteral("Bert"), names.at(i), club);
            // Two players are added per team, so players holds eight ids in team order and
            // players.at(0) is the first team's first player.
            r.players << a << b;
            TeskTeamData team;
            team.setName(names.at(i));
            team.discipline = 1;
            team.ageClass = 6;
            team.regulars = {a, b};
            r.teams << m_db->insertTeam(team);
        }
        // The reserve player belongs to no team. The substitute entries of fullCompetition use it
        // to replace a team's first player.
        r.reserve = addPerson(QStringLiteral("Rita"), QStringLiteral("Reserve"), nord);
        r.responsible = addPerson(QStringLiteral("Otto"), QStringLiteral("Obmann"), sued);
        TeskRankingPoints system;
        system.setName(QStringLiteral("Cup Punkte"));
        system.setPoints(QStringLiteral("10;8;6;"));
        // The ranking-point system is inserted through its own insert call, not through the
        // database object.
        r.points = system.insert(m_db.get());
        TeskLocationData hall;
        hall.setName(QStringLiteral("Nordhalle"));
        hall.setStreet(QStringLiteral("Weg 1"));
        hall.setCity(QStringLiteral("Nordstadt"));
        hall.setClub(nord);
        // The venue belongs to the first club.
        r.venue = m_db->insertLocation(hall);
        return r;
    }

    // Days with groups, matches with results of every type, conditions,
    // the decision flag, names, cards, substitutes, a special ranking, an
    // empty group and an empty frozen day.
    TeskCompetition fullCompetition()
    {
        // All references below are ids from the current database, so the competition is only valid
        // together with that database.
        const Records r = addRecords();
        TeskCompetition c(m_db.get(), QStringLiteral("Deutsche Meisterschaft"));
        c.type = 3;
        c.state = 2;
        c.discipline = 1;
        c.ageClass = 6;
        c.rankingPointsId = r.points;
        c.regularTime = 7;
        c.breakTime = 3;
        c.injuryTime = 4;
        c.displayNameType = 3;
        c.logoType = 1;
        c.competitionClass = QStringLiteral("1. Bundesliga");
        // Team slots are counted from 1: slot 1 gets the first inserted team and slot 4 the
        // fourth.
        for (int slot = 1; slot <= 4; ++slot)
            c.setTeamId(slot, r.teams.at(slot - 1));
        c.setTeamName(2, QStringLiteral("Gastmannschaft"));
        // Slot 2 is marked as out of competition and also has a name of its own, so both settings
        // go through the round trip for the same slot.
        c.setOutOfCompetition({2});
        c.responsible = r.responsible;
        c.remark = QStringLiteral("Bemerkung\nzweite Zeile");
        c.footer = QStringLiteral("Veranstalter: RV Nord");
        c.setEntryFee(12.5, QStringLiteral("EUR"));
        c.serviceParams.subdomain = QStringLiteral("bund");
        c.serviceParams.oid = QStringLiteral("dm26");
        c.serviceParams.saison = QStringLiteral("2026");

        TeskMatch first = test_xmlcompetition::makeMatch(1, -1, -2);
        first.setResult(QStringLiteral("2:1"), TeskMatch::HalfTime);
        first.setResult(QStringLiteral("4:3"), TeskMatch::EndRegular);
        first.m_cards1.append(TeskMatchCard(3, QStringLiteral("Anna Adler"), QStringLiteral("Foul")));
        first.m_cards2.append(TeskMatchCard(5, QStringLiteral("Bert Bären"), QStringLiteral("Kritik")));
        first.m_condition2 = 5;
        // The days and groups are indexed as m_matchDays[0].m_groups[0] right after these calls,
        // so adding the match to day 1, group 1 has to leave that day and group in place.
        c.addMatch(1, 1, first);
        TeskMatch second = test_xmlcompetition::makeMatch(2, -3, -4);
        second.m_name = QStringLiteral("Spiel um Platz 3");
        second.setResult(QStringLiteral("1:1"), TeskMatch::EndRegular);
        second.setResult(QStringLiteral("2:2"), TeskMatch::OverTime);
        second.setResult(QStringLiteral("3:2"), TeskMatch::Penalty);
        second.m_decision = true;
        c.addMatch(1, 1, second);
        // A second group without matches but with a venue. The cross-database test checks that
        // this venue is still resolved.
        c.m_matchDays[0].addGroup(TeskMatchGroup(QStringLiteral("Reserve")));
        c.m_matchDays[0].m_groups[1].location = r.venue;
        c.m_matchDays[0].setName(QStringLiteral("Vorrunde"));
        TeskMatchGroup& group = c.m_matchDays[0].m_groups[0];
        group.name = QStringLiteral("Gruppe A");
        group.location = r.venue;
        group.dateTime = QDateTime(QDate(2026, 3, 14), QTime(10, 30));
        group.m_chief = QStringLiteral("Hans Hauptmann");
        group.jury = QStringLiteral("Jury 1\nJury 2");
        group.allLocations = true;
        group.substitutes.set(TeskSubstitude(r.teams.at(0), r.players.at(0), r.reserve));

        // The appended day is frozen and has no groups. Adding the final to day 3 afterwards
        // places it at index 2, behind this day.
        c.m_matchDays.append(TeskMatchDay(QStringLiteral("Ruhetag")));
        c.m_matchDays[1].frozen = true;
        TeskMatch final = test_xmlcompetition::makeMatch(3, -1001, -1002);
        final.setResult(QStringLiteral("5:0"), TeskMatch::EndRegular);
        c.addMatch(3, 1, final);
        c.m_matchDays[2].setName(QStringLiteral("Finale"));
        c.m_matchDays[2].m_groups[0].name = QStringLiteral("Endspiel");
        // Two special ranking entries, in positions 1 and 3, so a gap between them is also part of
        // the round trip.
        c.m_matchDays[2].m_groups[0].setSpecialRanking(1, QStringLiteral("W3"));
        c.m_matchDays[2].m_groups[0].setSpecialRanking(3, QStringLiteral("L3"));
        return c;
    }

    // Writes the header and then the data under one root. toString(1) indents by one space, the
    // same layout a file gets.
    QString writeFile(const TeskCompetition& c)
    {
        TeskXmlConverter writer;
        QDomDocument document;
        QDomNode root = writer.createRoot(&document);
        writer.writeCompetitionHeader(root, c.header());
        writer.writeCompetitionData(root, c);
        return document.toString(1);
    }

    // Replaced in init() and in the cross-database test, and released in cleanup(). Every
    // competition in a test refers to the current database.
    std::unique_ptr<TeskDB> m_db;
};

// Runs the test class through the shared test runner with the command-line arguments.
int main(int argc, char** argv)
{
    return testsupport::runTest<TestXmlCompetition>(argc, argv);
}

#include "test_xmlcompetition.moc"
