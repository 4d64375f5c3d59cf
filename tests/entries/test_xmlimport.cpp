// The XML entry importer: what a tournament, a league-season and a
// competition file give through the importer interface, and that files
// which cannot be read or are no entry files are refused with a reason.

#include "testmain.h"

#include "matchdaydb.h"
#include "recordingprompt.h"
#include "competition/teskcompetition.h"
#include "competition/teskdb.h"
#include "entries/teskimportengine.h"
#include "entries/teskxmlimport.h"
#include "entries/xmlinputcheck.h"
#include "db/textformat.h"

#include <QDir>
#include <QTextCodec>
#include <QTemporaryDir>
#include "testpaths.h"

namespace {

// Builds the path of a named file under the test data folder for XML entries, which the tests read
// as real entry files.
QString fixture(const char* name)
{
    return testsupport::sourceFile(QStringLiteral("tests/entries/data/xml/") + QLatin1String(name));
}

// Writes the bytes to a file of the given name in the temporary folder and returns its path even
// when the file could not be opened, so an unwritable file reaches the importer as missing or
// empty. The folder must outlive the importer that reads the path, since a QTemporaryDir removes
// its contents when destroyed.
QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Returns a pointer into the list for the first athlete with that last name, or nullptr if none
// has it; the pointer stays valid only while the list is not changed.
const Athlete* findPerson(const GemoDBList<Athlete>& list, const QString& last)
{
    for (const Athlete& a : list)
        if (a.lastName == last)
            return &a;
    return nullptr;
}

// Entities that double ten times over per level, behind the given
// encoding declaration: fully expanded far more than any memory holds.
QByteArray laughs(const char* encoding)
{
    // Entity l0 is three characters and each level holds ten references to the level below, so l12
    // would expand to 10^12 copies of "lol", that is 3×10^12 characters. The document type is
    // built by hand so that the encoding declaration written before it decides whether a check can
    // find it at all.
    QByteArray doctype = "<!DOCTYPE cycleball_notification [\n <!ENTITY l0 \"lol\">\n";
    // Twelve levels, each line of the form <!ENTITY lN "&lN-1;&lN-1;..."> with ten references.
    for (int level = 1; level <= 12; ++level)
        doctype += " <!ENTITY l" + QByteArray::number(level) + " \""
            + QByteArray("&l" + QByteArray::number(level - 1) + ";").repeated(10) + "\">\n";
    doctype += "]>\n";
    return "<?xml version=\"1.0\" encoding=\"" + QByteArray(encoding) + "\"?>\n" + doctype
        + "<cycleball_notification><version>1</version><person><firstname>&l12;</firstname>"
          "</person></cycleball_notification>";
}

// Works per QChar, so each UTF-16 code unit becomes two bytes, low byte first: 'A' (0x0041)
// becomes 41 00. A character outside the first plane is already two units in the QString and
// passes through as its two halves.
QByteArray utf16(const QString& text)
{
    // Little endian with its byte order mark.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// An entry file whose root holds the given markup after its version:
// three nodes (root, version and its text) before it.
QByteArray entryWith(const QByteArray& inner)
{
    // The file always declares UTF-8 and always holds the version element, so only the inner
    // markup differs between rows. The three leading nodes matter to the node-count rows below,
    // which subtract them from the limit.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cycleball_notification><version>1</version>" + inner
        + "</cycleball_notification>\n";
}

// An element with count attributes a0="" a1="" ...
QByteArray elementWithAttributes(int count)
{
    // For a count of 2 the result is <x a0="" a1=""/>; every value is empty, so the attributes add
    // no text of their own.
    QByteArray element = "<x";
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "=\"\"";
    return element + "/>";
}

// count sibling elements, each declaring a namespace of its own.
QByteArray namespaceDeclarations(int count)
{
    // For a count of 2 the result is <p0:x xmlns:p0="urn:tesk:0"/><p1:x xmlns:p1="urn:tesk:1"/>.
    // Each element uses a prefix of its own, so every declaration is a new namespace and none
    // repeats another.
    QByteArray elements;
    for (int i = 0; i < count; ++i)
        elements += "<p" + QByteArray::number(i) + ":x xmlns:p" + QByteArray::number(i) + "=\"urn:tesk:"
            + QByteArray::number(i) + "\"/>";
    return elements;
}

// An entry file of exactly size bytes: the rest is a comment.
QByteArray entryOfSize(qint64 size)
{
    // Measures the wrapper with an empty comment and fills the difference with one-byte 'c'
    // characters, so the result is exactly size bytes: if the empty form were 120 bytes and size
    // 200, the comment gets 80 characters. The cast to int holds for the sizes used here, which
    // stay near the file-size bound.
    const QByteArray empty = entryWith("<!---->");
    return entryWith("<!--" + QByteArray(int(size - empty.size()), 'c') + "-->");
}

QByteArray fixtureBytes(const char* name)
{
    // An unreadable fixture yields an empty array, so the tests that use it fail on their content
    // checks instead of stopping.
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tournament fixture with the first occurrence of what replaced.
QByteArray tournamentWith(const QByteArray& what, const QByteArray& replacement)
{
    // Only the first occurrence is replaced, and a missing target leaves the fixture unchanged;
    // tests that depend on the replacement therefore assert beforehand that the target is present.
    QByteArray content = fixtureBytes("tournament.xml");
    const int at = content.indexOf(what);
    if (at >= 0)
        content.replace(at, what.size(), replacement);
    return content;
}

// An entry file whose elements reach the given depth, the root counted.
QByteArray nestedEntry(int depth)
{
    // A depth of 3 yields the root, its version, then <x><x></x></x>: the root is level 1 and the
    // innermost x is level 3. The version element always sits at level 2, so this helper cannot
    // produce a file only one level deep.
    return "<cycleball_notification><version>1</version>" + QByteArray("<x>").repeated(depth - 1)
        + QByteArray("</x>").repeated(depth - 1) + "</cycleball_notification>";
}

} // namespace

// A QtTest class: each private slot runs as one test, and a slot ending in _data supplies the rows
// that the slot of the same name without the suffix reads through QFETCH.
class TestXmlImport : public QObject
{
    Q_OBJECT

private slots:
    // The constructor reads and checks the file at once, so an empty error text means the file was
    // accepted. importWettkampf fills the event and the organiser from the header; import() then
    // fills the lists of clubs, venues, athletes and teams. Records read from the file carry
    // negative ids in order of appearance, -1 for the first, and athletes, venues and teams point
    // to clubs and to one another through those ids.
    void tournamentEntry()
    {
        TeskXmlImport importer(fixture("tournament.xml"));
        QVERIFY2(importer.errorText().isEmpty(), qPrintable(importer.errorText()));
        Competition event;
        Club organiser;
        QVERIFY(importer.importWettkampf(event, organiser));
        QCOMPARE(event.name, QStringLiteral("Herbst-Pokal"));
        QCOMPARE(event.place, QStringLiteral("Lörrach"));
        QCOMPARE(event.date, QDate(2024, 10, 5));
        QCOMPARE(organiser.name, QStringLiteral("RV Lörrach"));
        QCOMPARE(organiser.contact.lastName, QStringLiteral("Roth"));
        QCOMPARE(organiser.contact.street, QStringLiteral("Bahnhofstr. 1"));
        // No master data flags are raised for this fixture.
        QCOMPARE(importer.masterDataFlags(), 0);

        QVERIFY(importer.import());
        // The responsible person's club first, the club of a substitute after.
        const GemoDBList<Club>& clubs = importer.clubs();
        QCOMPARE(clubs.size(), 2);
        QCOMPARE(clubs.at(0).name, QStringLiteral("RV Lörrach"));
        QCOMPARE(clubs.at(0).id, -1);
        QCOMPARE(clubs.at(0).federation, QStringLiteral("BDR"));
        QCOMPARE(clubs.at(0).contact.email, QStringLiteral("rita@example.org"));
        QCOMPARE(clubs.at(1).name, QStringLiteral("RC Basel"));

        // The venue without street is left out.
        QCOMPARE(importer.venues().size(), 1);
        QCOMPARE(importer.venues().first().name, QStringLiteral("Rheinhalle"));
        QCOMPARE(importer.venues().first().club, -1);

        // Four players and the substitute, each once; "rv lörrach" is the
        // same club.
        const GemoDBList<Athlete>& athletes = importer.athletes();
        QCOMPARE(athletes.size(), 5);
        const Athlete* dora = findPerson(athletes, QStringLiteral("Dorn"));
        QVERIFY(dora);
        QCOMPARE(dora->clubId, -1);
        const Athlete* carl = findPerson(athletes, QStringLiteral("Clemens"));
        QVERIFY(carl);
        // The substitute belongs to the second club read, so his club id is -2.
        QCOMPARE(carl->clubId, -2);
        QCOMPARE(findPerson(athletes, QStringLiteral("Alt"))->uciId.text(), QStringLiteral("10012345678"));

        // The team listed twice arrives once; the class text comes from
        // "league".
        const GemoDBList<TeskTeamData>& teams = importer.teams();
        QCOMPARE(teams.size(), 2);
        QCOMPARE(teams.at(0).name, QStringLiteral("Lörrach 1"));
        QCOMPARE(teams.at(0).id, -1);
        QCOMPARE(teams.at(0).teamClass, QStringLiteral("Bundesliga"));
        // The substitutes hold athlete ids, here the negative id the import gave the substitute.
        QCOMPARE(teams.at(0).substitutes, QList<int>({carl->id}));
        QCOMPARE(teams.at(1).ageClass, 4);
        QVERIFY(teams.at(1).teamClass.isEmpty());
        QCOMPARE(teams.at(1).regulars.size(), 2);
    }

    // The fixture's hall is mentioned a second time inside the club, now with a phone number. The
    // import must keep a single venue of that name and take the phone from the second mention.
    void hallNamedTwiceIsOneVenue()
    {
        QFile source(fixture("tournament.xml"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray content = source.readAll();
        const QByteArray hall = "<venue>\n    <name>Rheinhalle</name>";
        // Asserting the hall first makes sure the comparison below concerns a hall the fixture
        // already names.
        QVERIFY(content.contains(hall));
        // The same hall again, this time with its phone number.
        content.replace("</club>\n </clubs>",
                        "<venue><name>Rheinhalle</name><street>Am Rhein 3</street><postcode>79539</postcode>"
                        "<city>Lörrach</city><phone>07621 123</phone></venue>\n  </club>\n </clubs>");
        // Declared before the importer so that the file still exists while the importer reads it.
        QTemporaryDir dir;
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("twice.xml"), content));
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        QCOMPARE(importer.venues().size(), 1);
        QCOMPARE(importer.venues().first().name, QStringLiteral("Rheinhalle"));
        QCOMPARE(importer.venues().first().phone, QStringLiteral("07621 123"));
    }

    // A league-season file has no date and no place: the event keeps an invalid date and an empty
    // place, while the organiser still gets its nation.
    void leagueSeasonEntry()
    {
        TeskXmlImport importer(fixture("season.xml"));
        QVERIFY(importer.errorText().isEmpty());
        Competition event;
        Club organiser;
        QVERIFY(importer.importWettkampf(event, organiser));
        QCOMPARE(event.name, QStringLiteral("Saison 2024"));
        QVERIFY(!event.date.isValid());
        QVERIFY(event.place.isEmpty());
        QCOMPARE(organiser.nation, QStringLiteral("AUT"));

        QVERIFY(importer.import());
        // The responsible person is no contact person: listed as a person of
        // the first club, which keeps no contact.
        QCOMPARE(importer.clubs().first().name, QStringLiteral("RC Wien"));
        QVERIFY(importer.clubs().first().contact.lastName.isEmpty());
        // The responsible person, who is no contact, appears among the athletes and is linked to
        // the first club through id -1.
        const Athlete* otto = findPerson(importer.athletes(), QStringLiteral("Obmann"));
        QVERIFY(otto);
        QCOMPARE(otto->clubId, -1);
        QCOMPARE(importer.athletes().size(), 6);
        // The five-player team keeps its class: it validates.
        QCOMPARE(importer.teams().size(), 1);
        // A copy of the team, on which validate() is called.
        TeskTeamData team = importer.teams().first();
        QCOMPARE(team.discipline, 3);
        QCOMPARE(team.ageClass, 6);
        QVERIFY(team.validate());
    }

    // Each row gives the file name to write, its bytes and the start of the expected error text;
    // an empty name means no file is written at all. The rows compare by prefix because parser
    // messages continue after "XML-Syntax-Error " with details of their own.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // The message every refusal of content begins with; only the missing file has a different
        // text.
        const QString format = QStringLiteral("Die Datei enthält nicht das erwartete Datenformat.");
        QFile other(fixture("otherroot.xml"));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QFile truncated(fixture("truncated.xml"));
        QVERIFY(truncated.open(QIODevice::ReadOnly));
        // No file is written for this row, so the error is the English open failure, without the
        // format message.
        QTest::newRow("missing file") << QString() << QByteArray() << "file couldn't be opened";
        QTest::newRow("another root element") << "other.xml" << other.readAll() << format;
        QTest::newRow("truncated") << "truncated.xml" << truncated.readAll()
                                   << format + "<br>XML-Syntax-Error ";
        QTest::newRow("empty file") << "empty.xml" << QByteArray() << format + "<br>XML-Syntax-Error ";
        QTest::newRow("not XML") << "entry.csv" << QByteArray("Name;Vorname\nAlt;Anna\n")
                                 << format + "<br>XML-Syntax-Error ";
        // The root name appears only inside a comment, so the file still has another root and is
        // refused without a syntax error.
        QTest::newRow("root only in a comment")
            << "comment.xml" << QByteArray("<!-- cycleball_notification --><liste/>") << format;
        // An entity defined by the file could grow without bound when expanded.
        QTest::newRow("document type with an entity")
            << "entity.xml"
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE cycleball_notification [<!ENTITY big \"BBBB\">]>\n"
                          "<cycleball_notification><version>1</version><person><firstname>&big;&big;"
                          "</firstname></person></cycleball_notification>")
            << format;
        // Crafted files: each would crash the parser, or make it expand
        // entities without bound, if it got that far.
        const QString tooDeep = format + "<br>Die Elemente der Datei sind tiefer als 64 Ebenen verschachtelt.";
        // 25000 levels is far beyond the 64 levels the refusal names, so the depth check must stop
        // the file before any deep parse begins.
        const QByteArray open = QByteArray("<a>").repeated(25000);
        const QByteArray close = QByteArray("</a>").repeated(25000);
        QTest::newRow("nested 25000 levels")
            << "deep.xml" << "<cycleball_notification>" + open + close + "</cycleball_notification>" << tooDeep;
        // Never closed: the refusal must be the depth message and not a syntax error at the end,
        // so the depth check has to act before the missing end tags are noticed.
        QTest::newRow("nested 25000 levels, never closed")
            << "unclosed.xml" << "<?xml version=\"1.0\"?>\n<cycleball_notification>" + open << tooDeep;
        // An encoding the check cannot decode ends in the parser's syntax error, before the
        // entities in the document type are ever expanded.
        QTest::newRow("entities behind an unknown encoding")
            << "encoding.xml" << laughs("x-tesk-unknown") << format + "<br>XML-Syntax-Error ";
        // A known encoding is decoded, so the document type is found and named in the refusal, as
        // it is for the UTF-16 row below.
        QTest::newRow("entities behind a rarer known encoding")
            << "latin.xml" << laughs("ISO-8859-15") << format + "<br>Die Datei deklariert einen Dokumenttyp";
        QTest::newRow("entities in UTF-16")
            << "utf16.xml" << utf16(QString::fromLatin1(laughs("UTF-16")))
            << format + "<br>Die Datei deklariert einen Dokumenttyp";
    }

    // After a refusal every entry point fails: the header, the entry lists and the competition
    // import. The error text stays the same across calls, and the lists stay empty.
    void refusedFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QTemporaryDir dir;
        // For the missing-file row the path points into the empty temporary folder, where no file
        // of that name exists.
        const QString path = name.isEmpty() ? dir.filePath(QStringLiteral("fehlt.xml"))
                                            : writeTemp(dir, name, content);
        TeskXmlImport importer(path);
        QVERIFY2(importer.errorText().startsWith(error), qPrintable(importer.errorText()));
        QVERIFY(!importer.isReadable());
        Competition event;
        Club organiser;
        QVERIFY(!importer.importWettkampf(event, organiser));
        QVERIFY(!importer.import());
        QVERIFY(importer.errorText().startsWith(error));
        QVERIFY(importer.clubs().isEmpty());
        QVERIFY(importer.athletes().isEmpty());
        QVERIFY(importer.teams().isEmpty());
        QVERIFY(importer.venues().isEmpty());
        // A competition built without a database, used only to show that importCompetition refuses
        // as well.
        TeskCompetition competition;
        QVERIFY(!importer.importCompetition(competition));
        QVERIFY(importer.errorText().startsWith(error));
    }

    // Exchange files need a handful of levels; the check allows many more
    // and refuses the first level beyond.
    void nestingLimit_data()
    {
        // The rows take their depths from XmlInputCheck::maxDepth, so they follow the constant if
        // it changes.
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one level") << 1 << true;
        QTest::newRow("at the limit") << XmlInputCheck::maxDepth << true;
        QTest::newRow("one beyond") << XmlInputCheck::maxDepth + 1 << false;
    }

    void nestingLimit()
    {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        // A depth of 1 needs a bare root, since nestedEntry always places the version at level 2.
        const QByteArray content = depth == 1 ? QByteArray("<cycleball_notification/>") : nestedEntry(depth);
        // The check works on the bytes alone; the importer given the same bytes as a file must
        // then agree with it, both in readability and in an empty or a filled error text.
        const XmlInputCheck check(content);
        QCOMPARE(check.passed(), accepted);
        QCOMPARE(check.fault(), accepted ? XmlInputCheck::Fault::None : XmlInputCheck::Fault::TooDeep);
        QTemporaryDir dir;
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("depth.xml"), content));
        QCOMPARE(importer.isReadable(), accepted);
        QCOMPARE(importer.errorText().isEmpty(), accepted);
    }

    // Each bound far above real files: exactly at it a file is read, one
    // beyond it is refused with the bound named.
    void inputBounds_data()
    {
        // Each row gives the content, the reason the check must give (empty when the content is
        // accepted) and whether the row is also read through the importer; rows marked false are
        // tested only against XmlInputCheck.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal"); // empty: accepted
        QTest::addColumn<bool>("throughImporter");
        // The text message names 8388608 characters, which is 8 × 1024 × 1024.
        const int texts = XmlInputCheck::maxTextLength;
        const QString attributes = QStringLiteral("Ein Element der Datei hat mehr als 64 Attribute.");
        const QString namespaces = QStringLiteral("Die Datei deklariert mehr als 64 Namensräume.");
        const QString text = QStringLiteral("Ein Text oder Attributwert der Datei ist länger als 8388608 Zeichen.");
        const QString nodes = QStringLiteral("Die Datei enthält mehr als 250000 Elemente, Attribute und Texte.");
        const QString size = QStringLiteral("Die Datei ist größer als 32 MB; Austauschdateien sind viel kleiner.");
        QTest::newRow("attributes at the limit")
            << entryWith(elementWithAttributes(XmlInputCheck::maxAttributes)) << QString() << true;
        QTest::newRow("attributes one beyond")
            << entryWith(elementWithAttributes(XmlInputCheck::maxAttributes + 1)) << attributes << true;
        QTest::newRow("namespace declarations at the limit")
            << entryWith(namespaceDeclarations(XmlInputCheck::maxNamespaceDeclarations)) << QString() << true;
        QTest::newRow("namespace declarations one beyond")
            << entryWith(namespaceDeclarations(XmlInputCheck::maxNamespaceDeclarations + 1)) << namespaces << true;
        // Sixty-four prefixed declarations plus one default xmlns makes 65, so a default namespace
        // counts toward the same bound as a prefixed one.
        QTest::newRow("default namespace one beyond")
            << entryWith(namespaceDeclarations(XmlInputCheck::maxNamespaceDeclarations)
                         + "<y xmlns=\"urn:tesk\"/>")
            << namespaces << false;
        QTest::newRow("text at the limit")
            << entryWith("<name>" + QByteArray(texts, 'x') + "</name>") << QString() << false;
        QTest::newRow("text one beyond")
            << entryWith("<name>" + QByteArray(texts + 1, 'x') + "</name>") << text << true;
        // The two parts are 4194304 and 4194305 characters, 8388609 together, so text broken by a
        // comment is counted as one text, and each part alone is under the bound.
        QTest::newRow("text in two parts one beyond")
            << entryWith("<name>" + QByteArray(texts / 2, 'x') + "<!-- -->" + QByteArray(texts / 2 + 1, 'x')
                         + "</name>")
            << text << false;
        QTest::newRow("attribute value at the limit")
            << entryWith("<x a=\"" + QByteArray(texts, 'x') + "\"/>") << QString() << false;
        QTest::newRow("attribute value one beyond")
            << entryWith("<x a=\"" + QByteArray(texts + 1, 'x') + "\"/>") << text << false;
        // 249997 empty elements plus the three nodes of the wrapper make exactly 250000, which is
        // accepted; the next row adds one more element, giving 250001.
        QTest::newRow("nodes at the limit")
            << entryWith(QByteArray("<a/>").repeated(XmlInputCheck::maxNodes - 3)) << QString() << false;
        QTest::newRow("nodes one beyond")
            << entryWith(QByteArray("<a/>").repeated(XmlInputCheck::maxNodes - 2)) << nodes << false;
        // Each <a b=""/> is two nodes, the element and its attribute: (250000 − 3) / 2 + 1 =
        // 124999 elements give 249998 nodes, plus three is 250001.
        QTest::newRow("attributes count as nodes")
            << entryWith(QByteArray("<a b=\"\"/>").repeated((XmlInputCheck::maxNodes - 3) / 2 + 1)) << nodes
            << false;
        // entryOfSize produces exactly the byte count, so the bound is tested to the byte.
        QTest::newRow("size at the limit") << entryOfSize(XmlInputCheck::maxFileBytes) << QString() << false;
        QTest::newRow("size one beyond") << entryOfSize(XmlInputCheck::maxFileBytes + 1) << size << true;
    }

    // The check's reason is empty exactly when it passes. Through the importer the error text must
    // equal the format message, "<br>", and the reason with HTML characters escaped, since the
    // error text is shown as HTML; an accepted file must also import.
    void inputBounds()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        QFETCH(bool, throughImporter);
        const XmlInputCheck check(content);
        QCOMPARE(check.reason(), refusal);
        QCOMPARE(check.passed(), refusal.isEmpty());
        if (!throughImporter)
            return;
        // The user's view: the importer refuses the file with the bound.
        QTemporaryDir dir;
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("bound.xml"), content));
        QCOMPARE(importer.isReadable(), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QVERIFY2(importer.errorText().isEmpty(), qPrintable(importer.errorText()));
            QVERIFY(importer.import());
        } else {
            QCOMPARE(importer.errorText(), QStringLiteral("Die Datei enthält nicht das erwartete Datenformat.<br>")
                                               + refusal.toHtmlEscaped());
            QVERIFY(!importer.import());
            QVERIFY(importer.clubs().isEmpty());
        }
    }

    // Files that cost minutes or gigabytes before are refused after one
    // plain pass, whatever encoding they declare.
    void craftedFilesAreRefused_data()
    {
        // Each row is a file built to be costly to parse, paired with the refusal the check must
        // give for it.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal");
        const QString attributes = QStringLiteral("Ein Element der Datei hat mehr als 64 Attribute.");
        const QByteArray many = elementWithAttributes(100000);
        QTest::newRow("100,000 attributes") << entryWith(many) << attributes;
        // The same prefix declared 100,000 times on one element is refused by the attribute bound,
        // because each declaration is an attribute of that element.
        QTest::newRow("100,000 namespace declarations on one element")
            << entryWith("<x" + QByteArray(" xmlns:p=\"urn:tesk\"").repeated(100000) + "/>") << attributes;
        // Distinct prefixes on separate elements never break the attribute bound, so here the
        // namespace bound is the one that refuses.
        QTest::newRow("100,000 namespace declarations")
            << entryWith(namespaceDeclarations(100000))
            << QStringLiteral("Die Datei deklariert mehr als 64 Namensräume.");
        // No version element and a Latin encoding: the attributes must still be counted after
        // decoding.
        QTest::newRow("100,000 attributes in ISO-8859-15")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<cycleball_notification>" + many
                          + "</cycleball_notification>")
            << attributes;
        QTest::newRow("100,000 attributes in UTF-16")
            << utf16(QString::fromLatin1(entryWith(many).replace("UTF-8", "UTF-16"))) << attributes;
        // mid(2) drops the two-byte mark, so the check must recognize UTF-16 from the bytes of the
        // declaration alone.
        QTest::newRow("100,000 attributes in UTF-16 without byte order mark")
            << utf16(QString::fromLatin1(entryWith(many).replace("UTF-8", "UTF-16"))).mid(2) << attributes;
        // Neither a mark nor a declaration: the check must still tell the encoding from the
        // pattern of zero bytes before it counts anything.
        QTest::newRow("100,000 attributes in UTF-16 without declaration")
            << utf16(QString::fromLatin1("<cycleball_notification>" + many + "</cycleball_notification>")).mid(2)
            << attributes;
        // U+4E22 is written 22 4E: a double quote to a reader of bytes.
        QString quoted = QStringLiteral("<cycleball_notification><x");
        // Each of the 100,000 names brings one such unit, so a byte scanner would see quotes
        // opening and closing where there are none and would lose track of the attributes.
        for (int i = 0; i < 100000; ++i)
            quoted += QStringLiteral(" \u4E22a%1=\"\"").arg(i);
        QTest::newRow("100,000 attributes in UTF-16 whose names hold a quote byte")
            << utf16(quoted + QStringLiteral("/></cycleball_notification>")).mid(2) << attributes;
        // A UTF-8 mark in front of a declaration of another encoding: the attributes must be
        // counted all the same.
        QTest::newRow("100,000 attributes in ISO-8859-15 behind a byte order mark")
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<cycleball_notification>"
                          + many + "</cycleball_notification>")
            << attributes;
        // 5000 spaces inside the declaration: the encoding has to be found even that far into the
        // file.
        QTest::newRow("100,000 attributes behind a long declaration")
            << QByteArray("<?xml version=\"1.0\"" + QByteArray(5000, ' ') + "encoding=\"ISO-8859-15\"?>\n"
                          "<cycleball_notification>" + many + "</cycleball_notification>")
            << attributes;
        // The check cannot decode this encoding, so the refusal shown is the parser's message
        // about it and not an attribute count.
        QTest::newRow("100,000 attributes behind an unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-tesk-unknown\"?>\n<cycleball_notification>" + many
                          + "</cycleball_notification>")
            << QStringLiteral("XML-Syntax-Error Encoding x-tesk-unknown is unsupported");
        // The quotes in the comments must not be taken as the start and end of a value, which
        // would hide the attributes between them.
        QTest::newRow("quotes of a comment do not hide attributes")
            << entryWith("<!-- \" -->" + many + "<!-- \" -->") << attributes;
        // 13107200 elements of four bytes are 52428800 bytes, so the size bound refuses the file
        // before anything is counted.
        QTest::newRow("50 MB of empty elements")
            << entryWith(QByteArray("<a/>").repeated(50 * 1024 * 1024 / 4))
            << QStringLiteral("Die Datei ist größer als 32 MB; Austauschdateien sind viel kleiner.");
        // 2097152 elements stay below the size bound but exceed 250000 nodes.
        QTest::newRow("8 MB of empty elements")
            << entryWith(QByteArray("<a/>").repeated(8 * 1024 * 1024 / 4))
            << QStringLiteral("Die Datei enthält mehr als 250000 Elemente, Attribute und Texte.");
        // A 20971520-character name in the real fixture, more than two and a half times the text
        // bound.
        QTest::newRow("20 MB team name")
            << tournamentWith("<name>Lörrach 1</name>", "<name>" + QByteArray(20 * 1024 * 1024, 'X') + "</name>")
            << QStringLiteral("Ein Text oder Attributwert der Datei ist länger als 8388608 Zeichen.");
    }

    // Compared by prefix, because a parser message may carry text of its own after the refusal;
    // the teams stay empty after import() fails.
    void craftedFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("crafted.xml"), content));
        QVERIFY(!importer.isReadable());
        const QString shown = QStringLiteral("Die Datei enthält nicht das erwartete Datenformat.<br>")
            + refusal.toHtmlEscaped();
        QVERIFY2(importer.errorText().startsWith(shown), qPrintable(importer.errorText()));
        QVERIFY(!importer.import());
        QVERIFY(importer.teams().isEmpty());
    }

    // The check decodes files of other encodings for the parser: they read
    // as the same file in UTF-8 does.
    void otherEncodingsReadTheSame_data()
    {
        // Each row names the encoding to write the fixture in and whether the written bytes must
        // begin with a byte order mark.
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::newRow("UTF-16 little endian") << "UTF-16LE" << true;
        QTest::newRow("UTF-16 big endian without byte order mark") << "UTF-16BE" << false;
        QTest::newRow("ISO-8859-15") << "ISO-8859-15" << false;
        QTest::newRow("UTF-8 with byte order mark") << "UTF-8" << true;
    }

    void otherEncodingsReadTheSame()
    {
        QFETCH(QString, encoding);
        QFETCH(bool, byteOrderMark);
        // The fixture's declaration is rewritten to name the target encoding; if the fixture did
        // not declare encoding="UTF-8" word for word, the bytes would be written in another
        // encoding than they declare.
        const QString text = QString::fromUtf8(fixtureBytes("tournament.xml"))
                                 .replace(QStringLiteral("encoding=\"UTF-8\""),
                                          QStringLiteral("encoding=\"%1\"").arg(encoding));
        // codecForName returns null for an encoding the Qt build does not provide, which fails the
        // row here.
        QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1());
        QVERIFY(codec);
        // IgnoreHeader keeps the codec from writing a byte order mark; the default conversion lets
        // it write one for UTF-16.
        QTextCodec::ConverterState state(byteOrderMark ? QTextCodec::DefaultConversion : QTextCodec::IgnoreHeader);
        QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
        // A mark is added only when the codec did not write one, so the file never holds two.
        if (byteOrderMark && encoding == QLatin1String("UTF-8") && !bytes.startsWith("\xEF\xBB\xBF"))
            bytes.prepend("\xEF\xBB\xBF");
        // The three marks checked are those of UTF-8, UTF-16 little endian and UTF-16 big endian;
        // the comparison proves that each row's flag describes the bytes actually written.
        const bool marked = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        QCOMPARE(marked, byteOrderMark);
        QTemporaryDir dir;
        // The same fixture in its own UTF-8 serves as the reference that the re-encoded file must
        // match.
        TeskXmlImport reference(fixture("tournament.xml"));
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("encoded.xml"), bytes));
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        QVERIFY(reference.import());
        // Gathers the athletes, then the teams, then the clubs in import order, so the comparison
        // also covers their order.
        const auto names = [](const TeskXmlImport& read) {
            QStringList out;
            for (const Athlete& person : read.athletes())
                out << person.lastName + QLatin1Char(',') + person.firstName;
            for (const TeskTeamData& team : read.teams())
                out << team.name;
            for (const Club& club : read.clubs())
                out << club.name;
            return out;
        };
        QCOMPARE(names(importer), names(reference));
        // Guards against both lists being empty or both losing the umlaut: the non-ASCII team name
        // must have survived decoding.
        QVERIFY(names(importer).contains(QStringLiteral("Lörrach 1")));
    }

    // A name longer than the editors take is cut where they cut it, also
    // when the file is far within its bounds.
    void overlongNamesAreCut_data()
    {
        // Each row gives the fixture text to replace, the tag around it, and the new name's length
        // in UTF-16 units; since tournamentWith replaces only the first match, the text chooses
        // whether the team or the venue name is changed.
        QTest::addColumn<QByteArray>("what");
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<int>("length");
        const int limit = maxNameLength;
        QTest::newRow("team at the limit") << QByteArray("Lörrach 1") << QByteArray("name") << limit;
        QTest::newRow("team one beyond") << QByteArray("Lörrach 1") << QByteArray("name") << limit + 1;
        QTest::newRow("team of a million") << QByteArray("Lörrach 1") << QByteArray("name") << 1000000;
        QTest::newRow("last name one beyond") << QByteArray("Alt") << QByteArray("familyname") << limit + 1;
        QTest::newRow("first name one beyond") << QByteArray("Anna") << QByteArray("firstname") << limit + 1;
        QTest::newRow("club one beyond") << QByteArray("RC Basel") << QByteArray("club") << limit + 1;
        QTest::newRow("venue one beyond") << QByteArray("Rheinhalle") << QByteArray("name") << limit + 1;
    }

    void overlongNamesAreCut()
    {
        QFETCH(QByteArray, what);
        QFETCH(QByteArray, tag);
        QFETCH(int, length);
        const QByteArray element = "<" + tag + ">" + what + "</" + tag + ">";
        // The name ends in a letter outside the first plane, whose two halves
        // straddle the limit when the name is one beyond it.
        const QString name = QString(length - 2, QLatin1Char('N')) + QString::fromUtf8("\xF0\x9F\x9A\xB2");
        QTemporaryDir dir;
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("long.xml"),
                                         tournamentWith(element, "<" + tag + ">" + name.toUtf8() + "</" + tag + ">")));
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        QStringList names;
        for (const TeskTeamData& team : importer.teams())
            names << team.name;
        for (const Athlete& person : importer.athletes())
            names << person.firstName << person.lastName;
        for (const Club& club : importer.clubs())
            names << club.name;
        for (const TeskLocationData& venue : importer.venues())
            names << venue.name;
        QStringList found;
        // Exactly one field must carry the long name, so the replaced element maps to a single
        // record.
        for (const QString& read : qAsConst(names)) {
            if (read.startsWith(QLatin1String("NNNN")))
                found << read;
        }
        QCOMPARE(found.size(), 1);
        // Cut before the letter whose halves straddle the limit.
        const QString expected = length <= maxNameLength ? name
            : length == maxNameLength + 1              ? name.left(maxNameLength - 1)
                                                       : name.left(maxNameLength);
        QCOMPARE(found.first().size(), expected.size());
        QCOMPARE(found.first(), expected);
    }

    // The responsible person's club is named as the file names every club:
    // the text of a club element without elements, else its own "name".
    // The text of other elements in it is never part of the name.
    void responsibleClubWithElements_data()
    {
        // Each row gives the club element of the responsible person and the name it must yield,
        // empty when the entry is refused.
        QTest::addColumn<QByteArray>("club");
        QTest::addColumn<QString>("name");  // empty: the entry is refused

        QTest::newRow("name and venue")
            << QByteArray("<club><name>RV Lörrach</name><venue><name>Halle Nord</name><street>Weg 1</street>"
                          "<postcode>79540</postcode><city>Lörrach</city></venue></club>")
            << QStringLiteral("RV Lörrach");
        // A 40000-character note before the name: the name element is still found, and the note's
        // text is no part of it.
        QTest::newRow("name and a long note")
            << "<club><note>" + QByteArray(40000, 'x') + "</note><name>RV Lörrach</name></club>"
            << QStringLiteral("RV Lörrach");
        // Without a name element the mixed text is not read as a name, and the entry is refused.
        QTest::newRow("elements without a name") << QByteArray("<club><b>RV</b> Lörrach</club>") << QString();
        QTest::newRow("a long text in elements without a name")
            << "<club><b>" + QByteArray(40000, 'x') + "</b></club>" << QString();
    }

    void responsibleClubWithElements()
    {
        QFETCH(QByteArray, club);
        QFETCH(QString, name);
        // The short form followed by the closing tag of the responsible person, so the replacement
        // reaches that person's club and no other.
        const QByteArray original = "<club>RV Lörrach</club>\n </responsible>";
        QVERIFY(fixtureBytes("tournament.xml").contains(original));
        QTemporaryDir dir;
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("responsible.xml"),
                                         tournamentWith(original, club + "\n </responsible>")));
        Competition event;
        Club organiser;
        // The result is left unchecked; the organiser's name tells the outcome, empty when no name
        // could be read.
        importer.importWettkampf(event, organiser);
        QCOMPARE(organiser.name, name);
        if (name.isEmpty()) {
            QVERIFY(!importer.import());
            QVERIFY2(importer.errorText().contains(QStringLiteral("Der Verein des Verantwortlichen")),
                     qPrintable(importer.errorText()));
            return;
        }
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        // The same two clubs as with the short form, the responsible
        // person's first.
        QStringList clubs;
        for (const Club& read : importer.clubs())
            clubs << read.name;
        QCOMPARE(clubs, QStringList({ name, QStringLiteral("RC Basel") }));
        // The contact from the responsible person stays with that club when the club is written in
        // its long form.
        QCOMPARE(importer.clubs().first().contact.lastName, QStringLiteral("Roth"));
    }

    // A venue the import cannot place is named, not left out unsaid.
    void unreadableVenuesAreListed()
    {
        // The inserted venue has no name and an empty phone; it and the fixture's venue without
        // street are both reported, in the order they are read, and only the fixture's named hall
        // becomes a venue.
        QTemporaryDir dir;
        const QByteArray nameless = "<venue><name></name><street>Am Rhein 3</street><postcode>79539</postcode>"
                                    "<city>Lörrach</city><phone></phone></venue>";
        TeskXmlImport importer(writeTemp(dir, QStringLiteral("venue.xml"),
                                         tournamentWith("</club>\n </clubs>", nameless + "</club>\n </clubs>")));
        QVERIFY2(importer.import(), qPrintable(importer.errorText()));
        QCOMPARE(importer.venues().size(), 1);
        QCOMPARE(importer.unplaced(),
                 QStringList({ QStringLiteral("Spielstätte des Vereins RV Lörrach ohne Namen, Straße oder Ort: "
                                              "Ohne Straße, 79539 Lörrach"),
                               QStringLiteral("Spielstätte des Vereins RV Lörrach ohne Namen, Straße oder Ort: "
                                              "Am Rhein 3, 79539 Lörrach") }));
        // Read again, the list does not grow.
        QVERIFY(importer.import());
        // A second import leaves the list at two entries, so it is rebuilt on each import and not
        // appended to.
        QCOMPARE(importer.unplaced().size(), 2);
    }

    // Round trip: a competition saved in a fresh database in the temporary folder is written out
    // as XML, read back through the importer and compared with operator==.
    void competitionFile()
    {
        QTemporaryDir dir;
        TeskDB db;
        QVERIFY(db.open(dir.filePath(QStringLiteral("cup.ldb")), false));
        TeskCompetition original(&db, QStringLiteral("Pfingst-Cup"));
        original.type = 2;
        original.state = 3;
        original.remark = QStringLiteral("Halle 2");
        // A match between the provisional teams -1 and -2, with a regular-time result.
        TeskMatch match(nullptr, 1);
        match.m_team1 = -1;
        match.m_team2 = -2;
        match.setResult(QStringLiteral("3:1"), TeskMatch::EndRegular);
        original.addMatch(1, 1, match);
        QVERIFY(original.save());

        TeskXmlConverter writer;
        QDomDocument document;
        QDomNode root = writer.createRoot(&document);
        writer.writeCompetitionHeader(root, original.header());
        writer.writeCompetitionData(root, original);
        // The document is written with an indent of one.
        const QString path = writeTemp(dir, QStringLiteral("cup.xml"), document.toByteArray(1));

        TeskXmlImport importer(path);
        QVERIFY(importer.errorText().isEmpty());
        Competition event;
        Club organiser;
        QVERIFY(importer.importWettkampf(event, organiser));
        QCOMPARE(event.name, QStringLiteral("Pfingst-Cup"));
        TeskCompetition read(&db);
        QVERIFY(importer.importCompetition(read));
        QVERIFY(importer.errorText().isEmpty());
        QVERIFY(read == original);

        // A file without competition data says so.
        QDomDocument entryOnly;
        // A file with only the competition header: its header reads, but importCompetition fails
        // with a fixed message.
        QDomNode entryRoot = writer.createRoot(&entryOnly);
        writer.writeCompetitionHeader(entryRoot, original.header());
        TeskXmlImport entry(writeTemp(dir, QStringLiteral("entry.xml"), entryOnly.toByteArray(1)));
        TeskCompetition none(&db);
        QVERIFY(!entry.importCompetition(none));
        QCOMPARE(entry.errorText(), QStringLiteral("Kein Wettbewerbsdaten enthalten!"));
    }

    // An entry merged with its warning shown: the warning comes before the
    // merge's transaction (the recording prompt watches the database).
    void mergedEntryWarnsOutsideTheTransaction()
    {
        // The prompt records the warnings shown while it exists, and seen() returns them as text.
        testsupport::RecordingPrompt prompt;
        auto db = matchday::openFreshDb();
        QVERIFY(db);
        TeskXmlImport importer(fixture("withoutuci.xml"));
        QVERIFY2(importer.errorText().isEmpty(), qPrintable(importer.errorText()));
        TeskImportEngine engine;
        // Merges the entry into the fresh database; m_message carries the reason when the merge
        // fails.
        QVERIFY2(engine.ImportMeldung(&importer, db.get(), false), qPrintable(engine.m_message));
        // Exactly one warning about the missing UCI licence is shown.
        QCOMPARE(prompt.seen().filter(QStringLiteral("UCI-Licence|")).size(), 1);
        // No transaction is left open once the merge ends, and athletes were written to the
        // sportler table.
        QVERIFY(!db->inTransaction());
        QVERIFY(db->count("sportler") > 0);
    }
};

int main(int argc, char** argv)
{
    // Runs every slot of the test class through the shared test runner and returns its result as
    // the exit code.
    return testsupport::runTest<TestXmlImport>(argc, argv);
}

#include "test_xmlimport.moc"
