// The XML entry file: its exact layout, the category labels, the checks of
// the responsible person, the read-back rules and a lossless round trip of
// clubs, persons, teams and venues.

#include "testmain.h"
#include "craftedpictures.h"
#include "logcapture.h"
#include "testpaths.h"
#include "pictures/picturedecoder.h"
#include <QScopeGuard>

#include "entries/teskxmlconverter.h"

#include <QBuffer>
#include <QImage>

namespace test_xmlconverter {

// Builds a person with the German nation and the given identification number. The layout test
// shows that the spaced form used for the first player is written without spaces.
Athlete person(int id, const QString& first, const QString& last, int clubId, const QDate& birth,
               int gender, const QString& uci, int attributes)
{
    Athlete out;
    out.id = id;
    out.setFirstName(first);
    out.setLastName(last);
    out.clubId = clubId;
    out.birthDate = birth;
    out.gender = gender;
    out.setNation(QStringLiteral("GER"));
    out.uciId.set(uci);
    out.attributes = attributes;
    return out;
}

// Builds a club with only an id, a name, a nation and a federation. An empty federation is left
// out of the written file.
Club club(int id, const QString& name, const QString& nation, const QString& federation)
{
    Club out;
    out.id = id;
    out.setName(name);
    out.nation = nation;
    out.federation = federation;
    return out;
}

// Builds a team from lists of person ids. The writer turns them into athlete and substitute
// elements in list order.
TeskTeamData team(const QString& name, int discipline, int ageClass, const QList<int>& regulars,
                  const QList<int>& substitutes, const QString& teamClass = QString())
{
    TeskTeamData out;
    out.setName(name);
    out.discipline = discipline;
    out.ageClass = ageClass;
    out.regulars = regulars;
    out.substitutes = substitutes;
    out.teamClass = teamClass;
    return out;
}

// Returns a solid image of the given size encoded as PNG in memory. It serves as a club logo and
// as input for the logo size rules.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What a club entry holds: the club with its contact, two more clubs, the
// persons and venues its teams need.
struct Entry
{
    // The club whose contact is written as the responsible person. It is also the first entry of
    // clubs.
    Club own;
    GemoDBList<Club> clubs;
    GemoDBList<Athlete> athletes;
    GemoDBList<TeskTeamData> teams;
    GemoDBList<TeskLocationData> venues;
};

// Builds a club entry with two clubs, eight persons, two teams and one venue, with ids chosen so
// that each person's club id is its club's position plus one.
Entry sampleEntry()
{
    Entry e;
    e.own = club(1, QStringLiteral("RV Nord"), QStringLiteral("GER"), QStringLiteral("BDR"));
    e.own.logo = pngOf(40, 20);
    Athlete& contact = e.own.contact;
    contact.setFirstName(QStringLiteral("Rita"));
    contact.setLastName(QStringLiteral("Roth"));
    contact.setEmail(QStringLiteral("rita@example.org"));
    contact.setCity(QStringLiteral("Nordstadt"));
    contact.setPhone(QStringLiteral("0761 1"));
    // Responsible together with contact is written as the letters "RF" and read back as the value
    // 12.
    contact.attributes = Athlete::RoleResponsible | Athlete::RoleContact;
    Club south = club(2, QStringLiteral("RC Süd"), QStringLiteral("AUT"), QString());
    // The qualified call uses QList's own append, which this compiles to only because GemoDBList
    // derives from QList<Club>.
    e.clubs.QList<Club>::append(e.own);
    e.clubs.QList<Club>::append(south);

    Athlete anna = person(11, QStringLiteral("Anna"), QStringLiteral("Alt"), 1, QDate(1995, 3, 4), 2,
                          QStringLiteral("100 123 456 78"), Athlete::RoleAthlete);
    anna.setCity(QStringLiteral("Nordstadt")); // not written for players
    anna.setEmail(QStringLiteral("anna@example.org"));
    // Gender 0 is written as an empty element. The contact role makes the writer include this
    // player's e-mail and language, which it leaves out for plain athletes.
    Athlete bert = person(12, QStringLiteral("Bert"), QStringLiteral("Berg"), 1, QDate(1996, 1, 1), 0,
                          QStringLiteral("10012345679"), Athlete::RoleAthlete | Athlete::RoleContact);
    bert.setEmail(QStringLiteral("bert@example.org"));
    bert.setLanguage(QStringLiteral("de"));
    // An invalid birth date is written as an empty element. This person belongs to the second club
    // and is the team's substitute.
    Athlete carl = person(13, QStringLiteral("Carl"), QStringLiteral("Clemens"), 2, QDate(), 1,
                          QStringLiteral("10012345680"), Athlete::RoleAthlete);
    carl.setEmergencyContact(QStringLiteral("Clara"));
    carl.setEmergencyPhone(QStringLiteral("112"));
    QList<Athlete> five;
    // Five players with ids 20 to 24 in the second club, for the five-player team.
    for (int i = 0; i < 5; ++i)
        five << person(20 + i, QStringLiteral("Spieler%1").arg(i), QStringLiteral("Fünf"), 2,
                       QDate(1990, 1, 1 + i), 1, QStringLiteral("1000000000%1").arg(i),
                       Athlete::RoleAthlete);
    for (const Athlete& a : QList<Athlete>{anna, bert, carl} + five)
        e.athletes.QList<Athlete>::append(a);

    // Discipline 1 with age class 6 is written as "cycleball elite", and the class text becomes
    // the league element.
    e.teams.QList<TeskTeamData>::append(
        team(QStringLiteral("Nord 1"), 1, 6, {11, 12}, {13}, QStringLiteral("Oberliga")));
    // Discipline 3 is the five-player discipline. The team has no substitutes.
    e.teams.QList<TeskTeamData>::append(
        team(QStringLiteral("Fünfer"), 3, 6, {20, 21, 22, 23, 24}, {}));

    TeskLocationData hall;
    hall.setName(QStringLiteral("Nordhalle"));
    hall.setStreet(QStringLiteral("Weg 1"));
    hall.setCode(QStringLiteral("79100"));
    hall.setCity(QStringLiteral("Nordstadt"));
    hall.setClub(1);
    // The venue id does not survive reading. The round trip overwrites it before comparing.
    hall.id = 7;
    e.venues.QList<TeskLocationData>::append(hall);
    return e;
}

// Writes the tournament, the responsible person, the teams and the clubs in that order, which is
// the order of elements the layout test expects.
QString writeEntry(const Entry& e, TeskXmlConverter& converter)
{
    QDomDocument document;
    QDomNode root = converter.createRoot(&document);
    Competition event;
    // The ampersand in the name checks that the text is escaped in the written XML.
    event.name = QStringLiteral("Herbst & Pokal");
    event.date = QDate(2024, 10, 5);
    converter.writeTournament(root, event);
    converter.writeResponsible(root, e.own);
    converter.writeTeams(root, e.clubs, e.athletes, e.teams);
    converter.writeClubs(root, e.clubs, e.venues);
    return document.toString(1);
}

// Parses the text and logs the parser's message on failure. A broken document then fails the later
// checks instead of stopping here.
QDomDocument parse(const QString& text)
{
    QDomDocument document;
    QString message;
    if (!document.setContent(text, &message))
        qWarning() << message;
    return document;
}

// A document holding only a person element with these children.
QDomDocument personDocument(const QString& children)
{
    return parse(QStringLiteral("<cycleball_notification><athlete>%1</athlete>"
                                "</cycleball_notification>")
                     .arg(children));
}

} // namespace test_xmlconverter

class TestXmlConverter : public QObject
{
    Q_OBJECT

private slots:
    // Compares the whole written file character by character against the expected layout.
    void layoutOfATournamentEntry()
    {
        test_xmlconverter::Entry e = test_xmlconverter::sampleEntry();
        // Without a logo and without the five-player team, the expected text needs no encoded
        // image and only one team.
        e.clubs[0].logo.clear();
        e.teams.removeLast();
        TeskXmlConverter converter;
        // Plain athletes are written without city and e-mail, the club without a federation gets
        // no federation element, and an empty venue phone is still written as an empty element.
        const QString expected = QStringLiteral(
            "<cycleball_notification>\n"
            " <version>1</version>\n"
            " <competition>\n"
            "  <name>Herbst &amp; Pokal</name>\n"
            "  <date>2024-10-05</date>\n"
            " </competition>\n"
            " <responsible>\n"
            "  <firstname>Rita</firstname>\n"
            "  <familyname>Roth</familyname>\n"
            "  <birthday></birthday>\n"
            "  <gender></gender>\n"
            "  <city>Nordstadt</city>\n"
            "  <phone>0761 1</phone>\n"
            "  <email>rita@example.org</email>\n"
            "  <nation>GER</nation>\n"
            "  <UCI-ID></UCI-ID>\n"
            "  <attributes>RF</attributes>\n"
            "  <club>RV Nord</club>\n"
            " </responsible>\n"
            " <team>\n"
            "  <name>Nord 1</name>\n"
            "  <discipline>cycleball elite</discipline>\n"
            "  <league>Oberliga</league>\n"
            "  <athlete>\n"
            "   <firstname>Anna</firstname>\n"
            "   <familyname>Alt</familyname>\n"
            "   <birthday>1995-03-04</birthday>\n"
            "   <gender>female</gender>\n"
            "   <nation>GER</nation>\n"
            "   <UCI-ID>10012345678</UCI-ID>\n"
            "   <attributes>A</attributes>\n"
            "   <club>RV Nord</club>\n"
            "  </athlete>\n"
            "  <athlete>\n"
            "   <firstname>Bert</firstname>\n"
            "   <familyname>Berg</familyname>\n"
            "   <birthday>1996-01-01</birthday>\n"
            "   <gender></gender>\n"
            "   <email>bert@example.org</email>\n"
            "   <nation>GER</nation>\n"
            "   <language>de</language>\n"
            "   <UCI-ID>10012345679</UCI-ID>\n"
            "   <attributes>AF</attributes>\n"
            "   <club>RV Nord</club>\n"
            "  </athlete>\n"
            "  <substitute>\n"
            "   <firstname>Carl</firstname>\n"
            "   <familyname>Clemens</familyname>\n"
            "   <birthday></birthday>\n"
            "   <gender>male</gender>\n"
            "   <nation>GER</nation>\n"
            "   <emergency_contact>Clara</emergency_contact>\n"
            "   <emergency_phone>112</emergency_phone>\n"
            "   <UCI-ID>10012345680</UCI-ID>\n"
            "   <attributes>A</attributes>\n"
            "   <club>RC Süd</club>\n"
            "  </substitute>\n"
            " </team>\n"
            " <clubs>\n"
            "  <club>\n"
            "   <name>RV Nord</name>\n"
            "   <nation>GER</nation>\n"
            "   <federation>BDR</federation>\n"
            "   <venue>\n"
            "    <name>Nordhalle</name>\n"
            "    <street>Weg 1</street>\n"
            "    <postcode>79100</postcode>\n"
            "    <city>Nordstadt</city>\n"
            "    <phone></phone>\n"
            "   </venue>\n"
            "  </club>\n"
            "  <club>\n"
            "   <name>RC Süd</name>\n"
            "   <nation>AUT</nation>\n"
            "  </club>\n"
            " </clubs>\n"
            "</cycleball_notification>\n");
        QCOMPARE(test_xmlconverter::writeEntry(e, converter), expected);
        QVERIFY(converter.m_message.isEmpty());
    }

    // A season and a competition header are written one after the other. Reading the header back
    // does not bring the ID, because the header element has no ID.
    void seasonAndCompetitionHeads()
    {
        TeskXmlConverter converter;
        QDomDocument document;
        QDomNode root = converter.createRoot(&document);
        converter.writeSeason(root, 2025);
        TeskCompetitionHeader header;
        header.ID = 42;
        header.name = QStringLiteral("Liga");
        header.uuid = QStringLiteral("host.17a2b3c4d5");
        header.type = 1;
        header.state = 3;
        converter.writeCompetitionHeader(root, header);
        QCOMPARE(document.toString(1),
                 QStringLiteral("<cycleball_notification>\n <version>1</version>\n"
                                " <saison>2025</saison>\n <competition>\n  <name>Liga</name>\n"
                                "  <uuid>host.17a2b3c4d5</uuid>\n  <type>1</type>\n"
                                "  <state>3</state>\n </competition>\n"
                                "</cycleball_notification>\n"));
        TeskCompetitionHeader read;
        QVERIFY(converter.readCompetitionHeader(document, read));
        QCOMPARE(read.ID, 0);
        QCOMPARE(read.name, header.name);
        QCOMPARE(read.uuid, header.uuid);
        QCOMPARE(read.type, 1);
        QCOMPARE(read.state, 3);
    }

    void categoryLabels_data()
    {
        QTest::addColumn<int>("discipline");
        QTest::addColumn<int>("ageClass");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("readAgeClass");
        QTest::newRow("U11") << 1 << 7 << "cycleball pupil U11" << 7;
        QTest::newRow("U13") << 1 << 1 << "cycleball pupil U13" << 1;
        QTest::newRow("U15") << 1 << 2 << "cycleball pupil U15" << 2;
        QTest::newRow("U17") << 1 << 3 << "cycleball juniors U17" << 3;
        QTest::newRow("U19") << 1 << 4 << "cycleball juniors U19" << 4;
        QTest::newRow("U23") << 1 << 5 << "cycleball elite U23" << 5;
        QTest::newRow("elite") << 1 << 6 << "cycleball elite" << 6;
        QTest::newRow("polo U15") << 2 << 2 << "cyclepolo pupil U15" << 2;
        QTest::newRow("polo U19") << 2 << 4 << "cyclepolo juniors U19" << 4;
        QTest::newRow("polo elite") << 2 << 6 << "cyclepolo elite" << 6;
        QTest::newRow("five players") << 3 << 6 << "cycleball team5 elite" << 6;
        QTest::newRow("polo U13 has no row") << 2 << 1 << "???" << 0;
        QTest::newRow("no discipline") << 0 << 6 << "???" << 0;
        QTest::newRow("unknown discipline") << 4 << 6 << "???" << 0;
    }

    // Checks that each label is written for its pair and that categoryOf reads the label back into
    // the same pair.
    void categoryLabels()
    {
        QFETCH(int, discipline);
        QFETCH(int, ageClass);
        QFETCH(QString, label);
        QFETCH(int, readAgeClass);
        QCOMPARE(TeskXmlConverter::categoryLabel(discipline, ageClass), label);
        int readDiscipline = -1;
        int readAge = -1;
        TeskXmlConverter::categoryOf(label, &readDiscipline, &readAge);
        QCOMPARE(readDiscipline, readAgeClass == 0 ? 0 : discipline);
        QCOMPARE(readAge, readAgeClass);
    }

    // Labels are compared exactly: different capitals or a trailing space give 0. The second call
    // checks only the discipline, so the age class from the first call is not looked at again.
    void labelsAreComparedExactly()
    {
        int discipline = -1;
        int ageClass = -1;
        TeskXmlConverter::categoryOf(QStringLiteral("Cycleball Elite"), &discipline, &ageClass);
        QCOMPARE(discipline, 0);
        QCOMPARE(ageClass, 0);
        TeskXmlConverter::categoryOf(QStringLiteral("cycleball elite "), &discipline, &ageClass);
        QCOMPARE(discipline, 0);
    }

    // The messages add up in a fixed order (first name, last name, e-mail), each ending in a line
    // break tag. With everything missing all three appear.
    void responsibleChecks_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        const QString firstShort = QStringLiteral("Der Vorname des Verantwortlichen ist zu kurz<br>");
        const QString lastShort = QStringLiteral("Der Nachname des Verantwortlichen ist zu kurz<br>");
        const QString mailBad = QStringLiteral("Die email Adresse des Verantwortlichen ist ungültig.<br>");
        QTest::newRow("complete") << "Ida" << "Ott" << "a@b" << QString();
        // Two-letter names are refused, while the three-letter names "Ida" and "Ott" pass. "a@b"
        // is accepted and "a@" is not.
        QTest::newRow("first name of two") << "Al" << "Ott" << "a@b" << firstShort;
        QTest::newRow("last name of two") << "Ida" << "Oz" << "a@b" << lastShort;
        QTest::newRow("e-mail of two") << "Ida" << "Ott" << "a@" << mailBad;
        QTest::newRow("everything missing") << "" << "" << "" << firstShort + lastShort + mailBad;
    }

    // Writes the responsible person of a club whose contact gets each set of values from the data
    // rows.
    void responsibleChecks()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, email);
        QFETCH(QString, message);
        Club c = test_xmlconverter::club(5, QStringLiteral("RSV Ost"), QStringLiteral("SUI"),
                                         QString());
        c.contact.setFirstName(first);
        c.contact.setLastName(last);
        c.contact.setEmail(email);
        c.contact.setNation(QStringLiteral("GER"));
        TeskXmlConverter converter;
        QDomDocument document;
        QDomNode root = converter.createRoot(&document);
        // When any check fails, the returned element is null and no responsible element is added
        // under the root.
        const QDomElement written = converter.writeResponsible(root, c);
        QCOMPARE(converter.m_message, message);
        QCOMPARE(written.isNull(), !message.isEmpty());
        QCOMPARE(root.firstChildElement(QStringLiteral("responsible")).isNull(), !message.isEmpty());
        if (message.isEmpty()) {
            // The responsible person names the given club and carries its nation.
            QCOMPARE(written.firstChildElement(QStringLiteral("club")).text(), QStringLiteral("RSV Ost"));
            // The contact's own nation is different. The written nation is the club's.
            QCOMPARE(written.firstChildElement(QStringLiteral("nation")).text(), QStringLiteral("SUI"));
        }
    }

    // A message that is already set stops writeResponsible without writing anything, and the
    // message is left as it was.
    void earlierProblemsBlockTheResponsible()
    {
        test_xmlconverter::Entry e = test_xmlconverter::sampleEntry();
        TeskXmlConverter converter;
        converter.m_message = QStringLiteral("vorher");
        QDomDocument document;
        QDomNode root = converter.createRoot(&document);
        QVERIFY(converter.writeResponsible(root, e.own).isNull());
        QCOMPARE(converter.m_message, QStringLiteral("vorher"));
    }

    // A person whose club is not in the club list is treated differently depending on the role: a
    // player is left out, a substitute drops teams.
    void playersOfUnlistedClubs()
    {
        test_xmlconverter::Entry e = test_xmlconverter::sampleEntry();
        TeskXmlConverter converter;
        QDomDocument document;
        QDomNode root = converter.createRoot(&document);
        // Bert's club is not listed: he is left out, the team is written.
        e.athletes[1].clubId = 9;
        // The team is still written. The message begins with the unlisted club id, followed by the
        // athlete.
        QVERIFY(!converter.writeTeam(root, e.clubs, e.athletes, e.teams.first()).isNull());
        QVERIFY(converter.m_message.startsWith(QStringLiteral("invalid clubID 9 for athlete ")));
        QDomElement written = root.lastChildElement(QStringLiteral("team"));
        QCOMPARE(written.elementsByTagName(QStringLiteral("athlete")).size(), 1);
        QCOMPARE(written.elementsByTagName(QStringLiteral("substitute")).size(), 1);

        // A substitute of an unlisted club drops the team and every later one.
        e.athletes[2].clubId = 9;
        QDomDocument second;
        QDomNode secondRoot = converter.createRoot(&second);
        // The second team has no faulty person, yet writeTeams returns -1 and writes no team at
        // all, because the failed team stops the whole run.
        QCOMPARE(converter.writeTeams(secondRoot, e.clubs, e.athletes, e.teams), -1);
        QCOMPARE(second.elementsByTagName(QStringLiteral("team")).size(), 0);
    }

    // Gender text is compared without regard to case. An empty text reads as 0 and any other text
    // except "female" reads as 1.
    void genderTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gender");
        QTest::newRow("male") << "male" << 1;
        QTest::newRow("female") << "female" << 2;
        QTest::newRow("capitals") << "FEMALE" << 2;
        QTest::newRow("mixed case") << "Female" << 2;
        QTest::newRow("empty is not given") << "" << 0;
        QTest::newRow("other text") << "w" << 1;
    }

    void genderTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, gender);
        TeskXmlConverter converter;
        GemoDBList<Club> clubs;
        Athlete read;
        // The club list is empty, so the club lookup fails; only the gender that is set on the way
        // is checked.
        converter.readAthlete(
            test_xmlconverter::personDocument(
                QStringLiteral("<firstname>Ina</firstname><familyname>Ilg</familyname>"
                               "<gender>%1</gender>")
                    .arg(text))
                .documentElement()
                .firstChild(),
            clubs, read);
        QCOMPARE(read.gender, gender);
    }

    // A club id of -1 means the first entry of the given club list, and 0 means the club was not
    // found. Attributes default to 1 (athlete), and "RF" gives 12.
    void personReadingRules_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("clubId");
        const QString names = QStringLiteral("<firstname>Ina</firstname><familyname>Ilg</familyname>");
        const QString club = QStringLiteral("<club>RV Nord</club>");
        QTest::newRow("no attributes reads as athlete") << names + club << true << 1 << -1;
        QTest::newRow("RF") << names + club + "<attributes>RF</attributes>" << true << 12 << -1;
        // An unlisted club makes the read fail and leaves the club id at 0.
        QTest::newRow("club not listed") << names + "<club>RV Ost</club>" << false << 1 << 0;
        // A short or missing name makes the person incomplete, not the file
        // unreadable.
        QTest::newRow("first name of one letter")
            << "<firstname>I</firstname><familyname>Ilg</familyname>" + club << true << 1 << -1;
        QTest::newRow("last name of one letter")
            << "<firstname>Ina</firstname><familyname>I</familyname>" + club << true << 1 << -1;
        QTest::newRow("no name at all") << "<firstname></firstname>" + club << true << 1 << -1;
        // A birthday that cannot be parsed and a one-letter nation do not make the read fail.
        QTest::newRow("bad birthday and nation do not stop")
            << names + club + "<birthday>gestern</birthday><nation>X</nation>" << true << 1 << -1;
        // Only a club element that is a direct child counts. One nested in another element is not
        // found.
        QTest::newRow("club name of a nested record is not taken")
            << names + "<x><club>RV Nord</club></x>" << false << 1 << 0;
    }

    void personReadingRules()
    {
        QFETCH(QString, children);
        QFETCH(bool, result);
        QFETCH(int, attributes);
        QFETCH(int, clubId);
        GemoDBList<Club> clubs;
        // The club is listed with id 0, yet the person gets -1. Read persons refer to clubs by
        // negative list position, not by the club's id field.
        clubs.append(test_xmlconverter::club(0, QStringLiteral("RV Nord"), QString(), QString()));
        TeskXmlConverter converter;
        Athlete read;
        QCOMPARE(converter.readAthlete(
                     test_xmlconverter::personDocument(children).documentElement().firstChild(),
                     clubs, read),
                 result);
        QCOMPARE(read.attributes, attributes);
        QCOMPARE(read.clubId, clubId);
    }

    // A season gives the name "Saison" with the year. A competition element wins over a season,
    // its name is kept untrimmed and only an ISO date is parsed.
    void eventOfTheFile_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("date");
        QTest::newRow("season") << "<saison>2024</saison>" << true << "Saison 2024" << "" << QDate();
        QTest::newRow("tournament")
            << "<competition><name> Cup </name><date>2024-10-05</date><location>Ulm</location>"
               "</competition>"
            << true << " Cup " << "Ulm" << QDate(2024, 10, 5);
        QTest::newRow("competition wins over season")
            << "<saison>2024</saison><competition><name>Cup</name><date>5.10.2024</date>"
               "</competition>"
            << true << "Cup" << "" << QDate();
        // With neither element present the read fails.
        QTest::newRow("neither") << "<team/>" << false << "" << "" << QDate();
    }

    void eventOfTheFile()
    {
        QFETCH(QString, children);
        QFETCH(bool, result);
        QFETCH(QString, name);
        QFETCH(QString, place);
        QFETCH(QDate, date);
        const QDomDocument document = test_xmlconverter::parse(
            QStringLiteral("<cycleball_notification>%1</cycleball_notification>").arg(children));
        TeskXmlConverter converter;
        // Name and place start as "alt". The rows expect them empty afterwards, so readWettkampf
        // replaces both even where it returns false or the file has no place.
        Competition event;
        event.name = QStringLiteral("alt");
        event.place = QStringLiteral("alt");
        QCOMPARE(converter.readWettkampf(document, event), result);
        QCOMPARE(event.name, name);
        QCOMPARE(event.place, place);
        QCOMPARE(event.date, date);
    }

    // With "RF" the person stays the first club's contact and is not listed separately. With "R"
    // alone the person is listed as an athlete instead.
    void responsibleRoles_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("firstClubKeepsContact");
        QTest::addColumn<bool>("listedAsPerson");
        QTest::newRow("responsible and contact") << "RF" << true << false;
        QTest::newRow("responsible only") << "R" << false << true;
    }

    void responsibleRoles()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, firstClubKeepsContact);
        QFETCH(bool, listedAsPerson);
        const QDomDocument document = test_xmlconverter::parse(
            QStringLiteral("<cycleball_notification><responsible><firstname>Rita</firstname>"
                           "<familyname>Roth</familyname><email>r@x.de</email><nation>GER</nation>"
                           "<attributes>%1</attributes><club>RV Nord</club></responsible>"
                           "<clubs><club><name>RV Nord</name><nation>GER</nation></club></clubs>"
                           "</cycleball_notification>")
                .arg(attributes));
        TeskXmlConverter converter;
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        // The club is given id -1, its position counted from -1, and keeps the nation from the
        // clubs element.
        QVERIFY(converter.readClubs(document, clubs, venues));
        QCOMPARE(clubs.size(), 1);
        QCOMPARE(clubs.first().id, -1);
        QCOMPARE(clubs.first().nation, QStringLiteral("GER"));
        QCOMPARE(clubs.first().contact.lastName == QStringLiteral("Roth"), firstClubKeepsContact);
        GemoDBList<Athlete> athletes;
        QVERIFY(converter.readAthletes(document, clubs, athletes));
        QCOMPARE(athletes.size(), listedAsPerson ? 1 : 0);
        if (listedAsPerson) {
            QCOMPARE(athletes.first().clubId, -1);
            // A listed responsible person keeps the e-mail, unlike plain players, whose e-mail is
            // not written.
            QCOMPARE(athletes.first().email, QStringLiteral("r@x.de"));
        }
    }

    // A file without a responsible element still reads: the organiser club is cleared and an
    // unnamed club takes the first position.
    void documentWithoutResponsible()
    {
        const QDomDocument document = test_xmlconverter::parse(
            QStringLiteral("<cycleball_notification><athlete><firstname>Ina</"
                           "firstname><familyname>Ilg</familyname>"
                           "<club>RC Solo</club></athlete></cycleball_notification>"));
        TeskXmlConverter converter;
        Club organiser;
        organiser.setName(QStringLiteral("alt"));
        // readResponsible succeeds here, and the name "alt" is gone afterwards, so the organiser
        // is reset rather than left as it was.
        QVERIFY(converter.readResponsible(document, organiser));
        QVERIFY(organiser.name.isEmpty());
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        QVERIFY(converter.readClubs(document, clubs, venues));
        // A club without name first, then the short form of the person's club.
        QCOMPARE(clubs.size(), 2);
        QVERIFY(clubs.at(0).name.isEmpty());
        QCOMPARE(clubs.at(1).name, QStringLiteral("RC Solo"));
        // The person's club comes second and gets id -2, from its position.
        QCOMPARE(clubs.at(1).id, -2);
    }

    // Club names are matched loosely: "rv  nord." merges into "RV Nord", the first nation stays
    // and the missing federation is filled in from the later entry.
    void clubsMergeByName()
    {
        const QDomDocument document = test_xmlconverter::parse(QStringLiteral(
            "<cycleball_notification><clubs>"
            "<club><name>RV Nord</name><nation>GER</nation></club>"
            "<club><name>rv  nord.</name><nation>AUT</nation><federation>BDR</federation></club>"
            "<club><name>RV Ost</name><nation>GER</nation><venue><name>Osthalle</name>"
            "<street>Weg 2</street><postcode>1</postcode><city>Ost</city><phone/></venue></club>"
            "<club><nation>GER</nation><venue><name>Namenlos</name></venue></club>"
            "</clubs></cycleball_notification>"));
        TeskXmlConverter converter;
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        // The fourth club has no name of its own (its venue's does not count).
        QVERIFY(!converter.readClubs(document, clubs, venues));
        // Position 0 is the unnamed slot of the missing responsible person, so the merged club is
        // at 1 and the club with the venue at 2.
        QCOMPARE(clubs.size(), 3);
        QCOMPARE(clubs.at(1).name, QStringLiteral("RV Nord"));
        QCOMPARE(clubs.at(1).nation, QStringLiteral("GER"));
        QCOMPARE(clubs.at(1).federation, QStringLiteral("BDR"));
        QCOMPARE(venues.size(), 1);
        // The venue refers to its club by the club's read id. The venue of the nameless club is
        // not kept.
        QCOMPARE(venues.first().club, clubs.at(2).id);
    }

    // Reads seven teams that cover duplicates, a bad discipline, a team read after a bad one, and
    // teams without players.
    void teamReadingRules()
    {
        const QString player = QStringLiteral(
            "<athlete><firstname>%1</firstname><familyname>Alt</familyname>"
            "<birthday>1990-01-01</birthday><club>RV Nord</club></athlete>");
        const QDomDocument document = test_xmlconverter::parse(
            QStringLiteral("<cycleball_notification><clubs><club>RV Nord</club></clubs>"
                           "<team><name>Gut</name><discipline>cycleball elite</discipline>%1%2"
                           "<substitute><firstname>Neu</firstname><familyname>Alt</familyname>"
                           "<club>RV Nord</club></substitute></team>"
                           "<team><name>Gut</name><discipline>cycleball elite</discipline>%1%2"
                           "<substitute><firstname>Neu</firstname><familyname>Alt</familyname>"
                           "<club>RV Nord</club></substitute></team>"
                           "<team><name>Schlecht</name><discipline>??" "?</discipline>%1%2</team>"
                           "<team><name>Danach</name><discipline>cycleball elite</discipline>%1%2</team>"
                           "<team><name>Leer 1</name><discipline>cycleball elite</discipline></team>"
                           "<team><name>Leer 2</name><discipline>cycleball elite</discipline></team>"
                           "<team><name>Leer 2</name><discipline>cycleball elite</discipline></team>"
                           "</cycleball_notification>")
                .arg(player.arg(QStringLiteral("Anna")), player.arg(QStringLiteral("Bert"))));
        TeskXmlConverter converter;
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        GemoDBList<Athlete> athletes;
        QVERIFY(converter.readClubs(document, clubs, venues));
        QVERIFY(converter.readAthletes(document, clubs, athletes));
        // Only the two players are persons before the teams are read. The substitute appears
        // inside the teams only.
        QCOMPARE(athletes.size(), 2);
        GemoDBList<TeamDataBase> teams;
        // A team that fails its check is listed with its faults and the
        // reading goes on: the import reports it or hands it to its editor.
        QVERIFY(converter.readTeams(document, clubs, athletes, teams));
        QStringList names;
        for (const TeamDataBase& team : qAsConst(teams))
            names << team.name;
        // Teams without players are told apart by their names only.
        QCOMPARE(names, QStringList({ "Gut", "Schlecht", "Danach", "Leer 1", "Leer 2" }));
        QCOMPARE(teams.first().id, -1);
        // Team members refer to persons by negative list position: the first player is -1 and the
        // second -2.
        QCOMPARE(teams.first().regulars, QList<int>({-1, -2}));
        QCOMPARE(teams.first().errorFlags, 0);
        QCOMPARE(teams.at(1).id, -2);
        // The unknown discipline label reads as 0 and sets the missing-discipline flag, but the
        // team keeps its players.
        QCOMPARE(teams.at(1).discipline, 0);
        QVERIFY(teams.at(1).errorFlags & TeamDataBase::DisciplineMissing);
        QCOMPARE(teams.at(1).regulars, QList<int>({-1, -2}));
        QCOMPARE(teams.at(2).errorFlags, 0);
        // A team without players is flagged as having invalid regulars.
        QVERIFY(teams.at(3).errorFlags & TeamDataBase::RegularsInvalid);
        // The substitute met only in the team is added to the persons, once.
        QCOMPARE(athletes.size(), 3);
        // The substitute is added as the third person (id -3). It appears in both "Gut" teams but
        // is added only once.
        QCOMPARE(teams.first().substitutes, QList<int>({-3}));
    }

    // Writes a whole entry and reads clubs, persons and teams back, comparing every field the file
    // carries.
    void entryRoundTrip()
    {
        const test_xmlconverter::Entry e = test_xmlconverter::sampleEntry();
        TeskXmlConverter writer;
        const QDomDocument document
            = test_xmlconverter::parse(test_xmlconverter::writeEntry(e, writer));
        QVERIFY(writer.m_message.isEmpty());

        TeskXmlConverter reader;
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        GemoDBList<Athlete> athletes;
        GemoDBList<TeamDataBase> teams;
        QVERIFY(reader.readClubs(document, clubs, venues));
        QVERIFY(reader.readAthletes(document, clubs, athletes));
        QVERIFY(reader.readTeams(document, clubs, athletes, teams));

        // Clubs: the responsible's club first, then the second one.
        QCOMPARE(clubs.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(clubs.at(i).name, e.clubs.at(i).name);
            QCOMPARE(clubs.at(i).nation, e.clubs.at(i).nation);
            QCOMPARE(clubs.at(i).federation, e.clubs.at(i).federation);
            // The logo went through encoding and reading, and a small PNG comes back with exactly
            // the same bytes.
            QCOMPARE(clubs.at(i).logo, e.clubs.at(i).logo);
        }
        QCOMPARE(clubs.first().contact.email, e.own.contact.email);
        QCOMPARE(clubs.first().contact.city, e.own.contact.city);

        QCOMPARE(venues.size(), 1);
        TeskLocationData venue = venues.first();
        // The read venue points at the read club's id. The club and venue ids are then set to the
        // originals so the remaining fields can be compared as a whole.
        QCOMPARE(venue.club, clubs.first().id);
        venue.club = e.venues.first().club;
        venue.id = e.venues.first().id;
        QVERIFY(venue == e.venues.first());

        // Persons: everything the file carries for players.
        QCOMPARE(athletes.size(), e.athletes.size());
        for (const Athlete& original : e.athletes) {
            const Athlete* read = nullptr;
            // Persons are matched by name, because read persons have negative position ids rather
            // than the original ids.
            for (const Athlete& a : athletes)
                if (a.lastName == original.lastName && a.firstName == original.firstName)
                    read = &a;
            QVERIFY2(read, qPrintable(original.displayName()));
            QCOMPARE(read->birthDate, original.birthDate);
            QCOMPARE(read->gender, original.gender);
            QCOMPARE(read->nation, original.nation);
            QCOMPARE(read->uciId, original.uciId);
            QCOMPARE(read->attributes, original.attributes);
            QCOMPARE(read->language, original.language);
            QCOMPARE(read->emergencyContact, original.emergencyContact);
            QCOMPARE(read->emergencyPhone, original.emergencyPhone);
            // A read club id of -n is position n-1, and an original id n is position n-1 as well.
            // For example the substitute reads as -2 and his original id is 2, both naming the
            // second club.
            QCOMPARE(clubs.at(-read->clubId - 1).name, e.clubs.at(original.clubId - 1).name);
            // E-mail comes back only for persons with the responsible or contact role, because it
            // is written only for them.
            QCOMPARE(read->email, original.isResponsibleOrContact() ? original.email : QString());
        }

        // Teams: name, category (the five-player team stays Elite), class
        // text and the same players in the same order.
        QCOMPARE(teams.size(), e.teams.size());
        for (int i = 0; i < teams.size(); ++i) {
            // The read team is copied into the full team type, so validate() below checks it with
            // that type's rules.
            const TeskTeamData read(teams.at(i));
            const TeskTeamData& original = e.teams.at(i);
            QCOMPARE(read.name, original.name);
            QCOMPARE(read.discipline, original.discipline);
            QCOMPARE(read.ageClass, original.ageClass);
            QCOMPARE(read.teamClass, original.teamClass);
            // Turns ids into display names, which makes the member comparison independent of how
            // each side numbers its persons.
            auto names = [](const QList<int>& ids, const GemoDBList<Athlete>& list) {
                QStringList out;
                for (int id : ids)
                    for (const Athlete& a : list)
                        if (a.id == id)
                            out << a.displayName();
                return out;
            };
            QCOMPARE(names(read.regulars, athletes), names(original.regulars, e.athletes));
            QCOMPARE(names(read.substitutes, athletes), names(original.substitutes, e.athletes));
            TeskTeamData check = read;
            QVERIFY(check.validate());
        }
    }

    // A logo is read at the size it is kept (Club::logoSize()), a PNG that
    // fits kept byte for byte; a logo its rule refuses is named with its
    // reason, as the import's report lists it.
    void clubLogos_data()
    {
        // Columns: the encoded logo text, the size the stored PNG must have (invalid where no logo
        // is kept), whether the stored bytes equal the decoded input, and the refusal reason.
        QTest::addColumn<QByteArray>("base64");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<bool>("sameBytes");
        QTest::addColumn<QString>("notTaken");
        QTest::newRow("small PNG kept")
            << test_xmlconverter::pngOf(300, 300).toBase64() << QSize(300, 300) << true << QString();
        // A 900 by 450 image is scaled to 300 by 150, keeping its proportions.
        QTest::newRow("large PNG scaled")
            << test_xmlconverter::pngOf(900, 450).toBase64() << QSize(300, 150) << false << QString();
        QTest::newRow("PNG at the side limit scaled")
            << craftedpictures::legalPng(QSize(TeskXmlConverter::maxLogoSide, TeskXmlConverter::maxLogoSide))
                   .toBase64()
            << QSize(300, 300) << false << QString();
        {
            QImage image(120, 60, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG");
            // A JPEG is kept at its size but stored as PNG, so its bytes differ from the input.
            QTest::newRow("JPEG stored as PNG") << jpeg.toBase64() << QSize(120, 60) << false << QString();
        }
        // One pixel wider than the side limit is refused with the reason, and no logo is kept.
        QTest::newRow("beyond the side limit")
            << test_xmlconverter::pngOf(TeskXmlConverter::maxLogoSide + 1, 1).toBase64() << QSize() << false
            << QStringLiteral("breiter oder höher als 4.096 Bildpunkte");
        QTest::newRow("not an image") << QByteArray("bm8gaW1hZ2U=") << QSize() << false
                                      << QStringLiteral("kein Bildformat, das der Import liest");
        // Every 4 base64 characters decode to 3 bytes, so maxLogoBytes / 3 * 4 + 8 characters
        // decode to maxLogoBytes / 3 * 3 + 6 bytes. That is more than maxLogoBytes, because the
        // division drops at most 2 bytes.
        QTest::newRow("beyond the byte limit")
            << QByteArray(TeskXmlConverter::maxLogoBytes / 3 * 4 + 8, 'A') << QSize() << false
            << QStringLiteral("größer als 4 MB");
        // A PNG cut to one byte past the byte limit has to be refused for its size, before its
        // contents matter.
        QTest::newRow("PNG one byte beyond the byte limit")
            << craftedpictures::withPngChunks(
                   test_xmlconverter::pngOf(2, 2),
                   craftedpictures::pngChunk("zzZz", QByteArray(TeskXmlConverter::maxLogoBytes, 'z')))
                   .left(TeskXmlConverter::maxLogoBytes + 1)
                   .toBase64()
            << QSize() << false << QStringLiteral("größer als 4 MB");
    }

    // Reads one club with the row's logo and checks what readLogos keeps or refuses.
    void clubLogos()
    {
        QFETCH(QByteArray, base64);
        QFETCH(QSize, stored);
        QFETCH(bool, sameBytes);
        QFETCH(QString, notTaken);
        const QDomDocument document = test_xmlconverter::parse(
            QStringLiteral("<cycleball_notification><clubs><club><name>RV Logo</name>"
                           "<icon>%1</icon></club></clubs></cycleball_notification>")
                .arg(QString::fromLatin1(base64)));
        TeskXmlConverter converter;
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        // The club is read in every case; only its logo may be refused.
        QVERIFY(converter.readClubs(document, clubs, venues));
        // The callback accepts every call. readLogos returns true even when it refuses a logo, and
        // records the refusal instead.
        QVERIFY(converter.readLogos(clubs, [](int, int) { return true; }));
        const QByteArray logo = clubs.last().logo.bytes();
        QCOMPARE(clubs.last().name, QStringLiteral("RV Logo"));
        // Each refusal is listed as a fixed prefix with the club name, followed by the reason.
        QCOMPARE(converter.m_logosNotTaken,
                 notTaken.isEmpty() ? QStringList() : QStringList(QStringLiteral("Logo des Vereins RV Logo: ") + notTaken));
        if (!stored.isValid()) {
            QVERIFY(logo.isEmpty());
            return;
        }
        // Decoding the stored bytes as PNG confirms that the kept logo is stored in PNG form and
        // at the expected size.
        const QImage image = QImage::fromData(logo, "PNG");
        QCOMPARE(image.size(), stored);
        QCOMPARE(logo == QByteArray::fromBase64(base64), sameBytes);
    }

    // A logo larger than the size it is kept at is asked of the decoding
    // program at that size (it scales it down): at most 300 pixels a side,
    // within the import's bound of 4,096.
    void largeLogoIsAskedForAtTheSizeKept()
    {
        // A 4096 by 4096 PNG, the largest side the import allows, with an added text chunk.
        const QByteArray logo = craftedpictures::withPngChunks(
            craftedpictures::pngOfZeros(QSize(4096, 4096), 8, 2, false, 0),
            craftedpictures::pngChunk("tEXt", QByteArray("Comment") + '\0' + "tell request"));
        const QDomDocument document = test_xmlconverter::parse(
            QStringLiteral("<cycleball_notification><clubs><club><name>RV Logo</name>"
                           "<icon>%1</icon></club></clubs></cycleball_notification>")
                .arg(QString::fromLatin1(logo.toBase64())));
        PictureDecoder& decoder = PictureDecoder::instance();
        const QString realProgram = decoder.program();
        // The decoding program is swapped for a test program from the program directory, which
        // reports the size it was asked for.
        decoder.setProgram(testsupport::programDir() + QStringLiteral("/tests/db/faultydecoder"));
        // The guard restores the real program and clears the decoder's refusals even when a check
        // returns early, so later tests use the normal decoder.
        const auto restore = qScopeGuard([&decoder, realProgram] {
            decoder.setProgram(realProgram);
            decoder.forgetRefusals();
        });
        TeskXmlConverter converter;
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        QVERIFY(converter.readClubs(document, clubs, venues));
        LogCapture log;
        QVERIFY(converter.readLogos(clubs, [](int, int) { return true; }));
        // The log must show that the program was asked for 300 pixels a side and told the bound of
        // 4096.
        QCOMPARE(log.containing(QStringLiteral("the decoding program says")),
                 QStringList(QStringLiteral("PictureDecoder: the decoding program says: asked for 300 of at most 4096 "
                                            "a side")));
        // The scaled logo is taken, so no refusal is listed.
        QVERIFY(converter.m_logosNotTaken.isEmpty());
    }

    // A club element buried 5000 levels deep must be ignored both by readClubs and by findElement.
    void deepNestingIsNotWalkedInto()
    {
        // Far deeper than any entry file; the walks stop at their depth limit.
        const int depth = 5000;
        QString text = QStringLiteral("<cycleball_notification>");
        for (int i = 0; i < depth; ++i)
            text += QStringLiteral("<a>");
        text += QStringLiteral("<club>Tief</club>");
        for (int i = 0; i < depth; ++i)
            text += QStringLiteral("</a>");
        text += QStringLiteral("<clubs><club>Flach</club></clubs></cycleball_notification>");
        const QDomDocument document = test_xmlconverter::parse(text);
        TeskXmlConverter converter;
        GemoDBList<Club> clubs;
        GemoDBList<TeskLocationData> venues;
        QVERIFY(converter.readClubs(document, clubs, venues));
        // The two clubs are the unnamed slot for the missing responsible person and the shallow
        // one. The deep club is not read.
        QCOMPARE(clubs.size(), 2);
        QCOMPARE(clubs.last().name, QStringLiteral("Flach"));
        // findElement does not reach the deep element either, so it returns some other club
        // element or none.
        QVERIFY(converter.findElement(document, QStringLiteral("club")).text() != QStringLiteral("Tief"));
    }
};

// Runs the test class through the shared test runner with the command-line arguments.
int main(int argc, char** argv)
{
    return testsupport::runTest<TestXmlConverter>(argc, argv);
}

#include "test_xmlconverter.moc"
