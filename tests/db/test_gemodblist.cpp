// Record lists: provisional ids and the duplicate searches with their
// questions, for clubs, persons, teams and venues.

#include "recordingprompt.h"
#include "testmain.h"

#include "competition/teskteamdata.h"
#include "competition/tesklocationdata.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemodblist.h"
#include "db/gemoprops.h"
#include "db/nameicon.h"


namespace {

// Builds a Club with just a name and an id. Tests pass 0 for the record being searched for and
// real ids for list elements, so that the searches can tell the record apart from the elements and
// return an element whose id can be checked.
Club club(const QString& name, int id)
{
    Club c;
    c.setName(name);
    c.id = id;
    return c;
}

// The birth date is fixed for every athlete, so two athletes built here differ only in their
// names, their club and their id. clubId defaults to 1, so athletes built without it share a club.
Athlete athlete(const QString& first, const QString& last, int id, int clubId = 1)
{
    Athlete a;
    a.setFirstName(first);
    a.setLastName(last);
    a.birthDate = QDate(1990, 1, 1);
    a.clubId = clubId;
    a.id = id;
    return a;
}

// Builds a team of discipline 1. It keeps the order of the given player ids, which
// teamsUseTheElementsTest uses to show that {12, 11} still matches {11, 12}.
TeskTeamData team(const QString& name, QList<int> regulars, int id)
{
    TeskTeamData t;
    t.setName(name);
    t.discipline = 1;
    t.regulars = regulars;
    t.id = id;
    return t;
}

// Builds a venue from its name, city and owning club. venueSimilarity and
// venuesAreOfferedAsLocation vary these three fields.
TeskLocationData venue(const QString& name, const QString& city, int clubId, int id)
{
    TeskLocationData v;
    v.setName(name);
    v.setCity(city);
    v.setClub(clubId);
    v.id = id;
    return v;
}

// The expected text of a findSimilar question. %1 is the kind of record (Verein, Sportler, Team,
// Location), %2 the record being searched for and %3 the list element it is compared with. The
// part before the bar names the search that asked, as in the recorded findSame lines.
const QString similarText =
    QStringLiteral("findSimilar|Die %1 <b>%2</b> und <b>%3</b> sind sehr ähnlich.<p>Handelt es sich um den gleichen %1 ?");

} // namespace

// Each private slot is run by QTest as one test case. A slot ending in _data supplies the table
// rows for the slot of the same name.
class TestGemoDBList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void appendGivesProvisionalIds();
    void plainAppendKeepsIds();
    void emptyListFindsNothing();
    void recordNeverMatchesItself();
    void findSameWarnsAboutTheFirstElement();
    void findSameWithoutWarnIsSilent();
    void findSimilarAsksUntilYes();
    void findSimilarEscapesNames();
    void findSimilarAllNoGivesNull();
    void findIdSameOrConfirmedSimilar();
    void findIdWithoutAskingNeverOpensABox();
    void athletesOfOtherClubsAreNotOffered();
    void teamsUseTheElementsTest();
    void venuesAreOfferedAsLocation();
    void foundPointerChangesOnlyThisList();
    void plainListsOfOtherRecords();

    void teamLimits_data();
    void teamLimits();
    void teamFromBaseRecord();
    void venueSimilarity_data();
    void venueSimilarity();
};

// The athlete questions are expected to read first name, then last name, for example "Anna Meier".
// This sets that order once, before any test runs.
void TestGemoDBList::initTestCase()
{
    setNameOrderLastFirst(false);
}

// GemoDBList::append overwrites any id with a negative provisional id equal to minus the list's
// size after the append. A stored 17 becomes -1 and a 0 becomes -2.
void TestGemoDBList::appendGivesProvisionalIds()
{
    GemoDBList<Club> list;
    list.append(club(QStringLiteral("RV A"), 17));
    list.append(club(QStringLiteral("RV B"), 0));
    QCOMPARE(list.at(0).id, -1);
    QCOMPARE(list.at(1).id, -2);
    list.append(club(QStringLiteral("RV C"), 44)); // a stored id is overwritten too
    QCOMPARE(list.at(2).id, -3);
    // After a removal a later append can repeat an id still in use.
    list.removeAt(0);
    // The list now holds -2 and -3. This element is the third, so it gets -3, the same id as
    // at(1).
    list.append(club(QStringLiteral("RV D"), 0));
    QCOMPARE(list.at(2).id, -3);
    QCOMPARE(list.at(1).id, -3);
}

// Calling QList's own append, or using operator<<, skips the renumbering, so ids set by the caller
// stay. The other tests build their lists this way so that the elements keep their real ids.
void TestGemoDBList::plainAppendKeepsIds()
{
    GemoDBList<Athlete> list;
    list.QList<Athlete>::append(athlete(QStringLiteral("Anna"), QStringLiteral("Meier"), 12));
    QCOMPARE(list.first().id, 12);
    list << athlete(QStringLiteral("Bea"), QStringLiteral("Kern"), 13);
    QCOMPARE(list.last().id, 13);
}

// The prompt is created before the searches so that any question asked would be recorded. findId
// reports "nothing found" as 0.
void TestGemoDBList::emptyListFindsNothing()
{
    testsupport::RecordingPrompt prompt;
    GemoDBList<Club> list;
    const Club c = club(QStringLiteral("RV A"), 0);
    QVERIFY(!list.findSame(c, true));
    QVERIFY(!list.findSimilar(c));
    QCOMPARE(list.findId(c, true), 0);
    QVERIFY(prompt.seen().isEmpty());
}

// operator<< keeps the id 0 on both elements, which is the searched record's own id. That is why
// neither element can match.
void TestGemoDBList::recordNeverMatchesItself()
{
    testsupport::RecordingPrompt prompt;
    GemoDBList<Club> list;
    list << club(QStringLiteral("RV Nord"), 0) << club(QStringLiteral("rv nord"), 0);
    // Elements with the record's own id are skipped, however equal the names.
    const Club c = club(QStringLiteral("RV Nord"), 0);
    QVERIFY(!list.findSame(c, true));
    QVERIFY(!list.findSimilar(c));
    QCOMPARE(list.findId(c, true), 0);
    QVERIFY(prompt.seen().isEmpty());
}

// "RV Süd" at index 0 is passed over, and the element at index 1 is returned. The warning names
// that element and ends with a newline.
void TestGemoDBList::findSameWarnsAboutTheFirstElement()
{
    GemoDBList<Club> list;
    list << club(QStringLiteral("RV Süd"), 3) << club(QStringLiteral("RV Nordstadt 1910 e.V."), 4)
         << club(QStringLiteral("rv nordstadt"), 5);
    testsupport::RecordingPrompt prompt;
    const Club* found = list.findSame(club(QStringLiteral("RV Nordstadt e.V."), 0), true);
    QVERIFY(found);
    QCOMPARE(found->id, 4);
    // The pointer points into the list's own storage, not to a copy, so a caller can change the
    // element through it.
    QCOMPARE(found, &list.at(1));
    QCOMPARE(prompt.seen(),
             QStringList{QStringLiteral("findSame|Verein 'RV Nordstadt 1910 e.V.' existiert bereits!\n")});
}

// Case and the hyphen in "Anna-Lena" do not keep the athletes from being the same. With warn
// false, no prompt is shown.
void TestGemoDBList::findSameWithoutWarnIsSilent()
{
    testsupport::RecordingPrompt prompt;
    GemoDBList<Athlete> list;
    list << athlete(QStringLiteral("Anna-Lena"), QStringLiteral("Meier"), 8);
    const Athlete* found = list.findSame(athlete(QStringLiteral("anna lena"), QStringLiteral("meier"), 0), false);
    QVERIFY(found);
    QCOMPARE(found->id, 8);
    QVERIFY(prompt.seen().isEmpty());
}

// The answers are queued in order: No, then Yes. "SC Süd" raises no question. Id 3 is refused and
// id 4 is accepted and returned, so the identical "RV Nordstadt" at id 5 is never asked about.
void TestGemoDBList::findSimilarAsksUntilYes()
{
    GemoDBList<Club> list;
    list << club(QStringLiteral("SC Süd"), 2) << club(QStringLiteral("RV Nordstadt-Süd"), 3)
         << club(QStringLiteral("RV Nordstadt-Ost"), 4) << club(QStringLiteral("RV Nordstadt"), 5);
    testsupport::RecordingPrompt prompt;
    prompt.answerNo();
    prompt.answerYes();
    const Club* found = list.findSimilar(club(QStringLiteral("RV Nordstadt"), 0));
    QVERIFY(found);
    QCOMPARE(found->id, 4);
    QCOMPARE(prompt.seen(),
             (QStringList{similarText.arg(QStringLiteral("Verein"), QStringLiteral("RV Nordstadt"),
                                          QStringLiteral("RV Nordstadt-Süd")),
                          similarText.arg(QStringLiteral("Verein"), QStringLiteral("RV Nordstadt"),
                                          QStringLiteral("RV Nordstadt-Ost"))}));
}

// The question is rich text with <b> tags. So <, > and & in both names appear as entities in the
// prompt. The single No leaves nothing found.
void TestGemoDBList::findSimilarEscapesNames()
{
    GemoDBList<Club> list;
    list << club(QStringLiteral("RV <i>Nord</i>"), 3);
    testsupport::RecordingPrompt prompt;
    prompt.answerNo();
    QVERIFY(!list.findSimilar(club(QStringLiteral("RV <i>Nord</i> & Co"), 0)));
    QCOMPARE(prompt.seen(),
             QStringList{similarText.arg(QStringLiteral("Verein"),
                                         QStringLiteral("RV &lt;i&gt;Nord&lt;/i&gt; &amp; Co"),
                                         QStringLiteral("RV &lt;i&gt;Nord&lt;/i&gt;"))});
}

// Swapped first and last names ("Meier Anna") count as similar too. Both elements are asked about
// in list order, and two No answers give a null result.
void TestGemoDBList::findSimilarAllNoGivesNull()
{
    GemoDBList<Athlete> list;
    list << athlete(QStringLiteral("Anna"), QStringLiteral("Meier"), 1)
         << athlete(QStringLiteral("Meier"), QStringLiteral("Anna"), 2);
    testsupport::RecordingPrompt prompt;
    prompt.answerNo();
    prompt.answerNo();
    // Identical records are similar too, so they are asked about as well.
    QVERIFY(!list.findSimilar(athlete(QStringLiteral("Anna"), QStringLiteral("Meier"), 0)));
    QCOMPARE(prompt.seen(),
             (QStringList{similarText.arg(QStringLiteral("Sportler"), QStringLiteral("Anna Meier"),
                                          QStringLiteral("Anna Meier")),
                          similarText.arg(QStringLiteral("Sportler"), QStringLiteral("Anna Meier"),
                                          QStringLiteral("Meier Anna"))}));
}

// Each findId call adds its question to the same recording, so seen() grows from 0 to 1 to 2
// across the three calls.
void TestGemoDBList::findIdSameOrConfirmedSimilar()
{
    GemoDBList<Club> list;
    list << club(QStringLiteral("RV Nordstadt-Süd"), 3) << club(QStringLiteral("RV Nord"), 7);
    testsupport::RecordingPrompt prompt;
    // A same record is returned at once, without a warning, even with true and even though "RV
    // Nordstadt-Süd" comes earlier in the list.
    QCOMPARE(list.findId(club(QStringLiteral("rv nord"), 0), true), 7); // same: no question
    QVERIFY(prompt.seen().isEmpty());

    prompt.answerYes();
    QCOMPARE(list.findId(club(QStringLiteral("RV Nordstadt"), 0), true), 3);
    QCOMPARE(prompt.seen().size(), 1);

    prompt.answerNo();
    QCOMPARE(list.findId(club(QStringLiteral("Nordstadt"), 0), true), 0);
    QCOMPARE(prompt.seen().size(), 2);
}

// With false, similar candidates are not asked about and count as not found. The same record is
// offered in findIdSameOrConfirmedSimilar, where asking is allowed.
void TestGemoDBList::findIdWithoutAskingNeverOpensABox()
{
    GemoDBList<Club> list;
    list << club(QStringLiteral("RV Nordstadt-Süd"), 3);
    testsupport::RecordingPrompt prompt;
    QCOMPARE(list.findId(club(QStringLiteral("RV Nordstadt"), 0), false), 0);
    QVERIFY(prompt.seen().isEmpty());
}

// The same names and birth date, but clubs 2 and 3. Neither search offers the stored athlete, so
// no question or warning comes up.
void TestGemoDBList::athletesOfOtherClubsAreNotOffered()
{
    GemoDBList<Athlete> list;
    list << athlete(QStringLiteral("Anna"), QStringLiteral("Meier"), 1, 2);
    testsupport::RecordingPrompt prompt;
    const Athlete a = athlete(QStringLiteral("Anna"), QStringLiteral("Meier"), 0, 3);
    QVERIFY(!list.findSame(a, true));
    QVERIFY(!list.findSimilar(a));
    QVERIFY(prompt.seen().isEmpty());
}

// The list holds team 1 with {11, 14} and team 2 with {11, 12}. The searched players {12, 11}
// match only team 2, so there is exactly one question, and the Yes returns Duo.
void TestGemoDBList::teamsUseTheElementsTest()
{
    GemoDBList<TeskTeamData> list;
    list << team(QStringLiteral("Solo"), {11, 14}, 1) << team(QStringLiteral("Duo"), {11, 12}, 2);
    testsupport::RecordingPrompt prompt;
    prompt.answerYes();
    // Teams are similar by their players, whatever their names.
    TeskTeamData* found = list.findSimilar(team(QStringLiteral("Neu"), {12, 11}, 0));
    QVERIFY(found);
    QCOMPARE(found->id, 2);
    QCOMPARE(prompt.seen(),
             QStringList{similarText.arg(QStringLiteral("Team"), QStringLiteral("Neu"),
                                         QStringLiteral("Duo"))});

    // The same player set with another name counts as the same team. Because warn is true, a
    // warning naming the stored team is added to the recording.
    const TeskTeamData* same = list.findSame(team(QStringLiteral("Anders"), {12, 11}, 0), true);
    QVERIFY(same);
    QCOMPARE(same->id, 2);
    QCOMPARE(prompt.seen().last(), QStringLiteral("findSame|Team 'Duo' existiert bereits!\n"));
    // Another discipline is never the same team.
    TeskTeamData other = team(QStringLiteral("Duo"), {11, 12}, 0);
    other.discipline = 2;
    QVERIFY(!list.findSame(other, false));
}

// Only the venue of club 3 is asked about. Its name "Halle Nord" is part of "halle nord 2", and
// the city matches apart from case. The exact name of club 4 gets no question.
void TestGemoDBList::venuesAreOfferedAsLocation()
{
    GemoDBList<TeskLocationData> list;
    list << venue(QStringLiteral("Halle Nord"), QStringLiteral("Köln"), 3, 1)
         << venue(QStringLiteral("Halle Nord 2"), QStringLiteral("Köln"), 4, 2);
    testsupport::RecordingPrompt prompt;
    prompt.answerYes();
    const TeskLocationData* found =
        list.findSimilar(venue(QStringLiteral("halle nord 2"), QStringLiteral("köln"), 3, 0));
    QVERIFY(found);
    QCOMPARE(found->id, 1); // the venue of another club is never offered
    QCOMPARE(prompt.seen(),
             QStringList{similarText.arg(QStringLiteral("Location"), QStringLiteral("halle nord 2"),
                                         QStringLiteral("Halle Nord"))});
}

// The copy is made before the search. After the write through the returned pointer, only the
// searched list shows the change, and the copy keeps its empty federation.
void TestGemoDBList::foundPointerChangesOnlyThisList()
{
    GemoDBList<Club> list;
    list << club(QStringLiteral("RV Nord"), 3);
    const GemoDBList<Club> copy = list;
    Club* found = list.findSame(club(QStringLiteral("RV Nord"), 0), false);
    QVERIFY(found);
    found->federation = QStringLiteral("BAY");
    QCOMPARE(list.first().federation, QStringLiteral("BAY"));
    QVERIFY(copy.first().federation.isEmpty());
}

// GemoDBList also holds NameIcon and TeamDataBase records. Only the plain QList operations are
// used on them here.
void TestGemoDBList::plainListsOfOtherRecords()
{
    GemoDBList<NameIcon> icons;
    NameIcon entry;
    entry.id = 5;
    icons.QList<NameIcon>::append(entry);
    QCOMPARE(icons.first().id, 5);
    GemoDBList<TeamDataBase> teams;
    teams << TeamDataBase();
    QCOMPARE(teams.size(), 1);
    // The list is a list: copies, iteration and removal are the plain ones.
    GemoDBList<NameIcon> other = icons;
    other.clear();
    QCOMPARE(icons.size(), 1);
}

// Each row gives a discipline, the number of regulars and substitutes, a name, and the expected
// errorFlags. By the row names, 0x01 goes with a wrong regulars count and 0x10 with too many
// substitutes.
void TestGemoDBList::teamLimits_data()
{
    QTest::addColumn<int>("discipline");
    QTest::addColumn<int>("regulars");
    QTest::addColumn<int>("substitutes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("flags");
    QTest::newRow("five-a-side within limits") << 3 << 6 << 4 << "Team" << 0;
    QTest::newRow("too many regulars") << 3 << 8 << 0 << "Team" << 0x01;
    QTest::newRow("too few regulars") << 3 << 4 << 0 << "Team" << 0x01;
    QTest::newRow("too many substitutes") << 3 << 5 << 5 << "Team" << 0x10;
    QTest::newRow("pair with one player") << 1 << 1 << 0 << "Team" << 0x01;
    QTest::newRow("pair") << 2 << 2 << 1 << "Team" << 0;
    QTest::newRow("discipline without players") << 4 << 1 << 0 << "Team" << 0x01;
    // A failed base check stops before the limits.
    QTest::newRow("no name") << 1 << 1 << 0 << "" << 0x02;
}

// Player ids start at 100 for regulars and at 200 for substitutes, so the two lists never share a
// player. The "no name" row has the same counts as "pair with one player", which gives 0x01, yet
// it expects only 0x02.
void TestGemoDBList::teamLimits()
{
    QFETCH(int, discipline);
    QFETCH(int, regulars);
    QFETCH(int, substitutes);
    QFETCH(QString, name);
    QFETCH(int, flags);
    TeskTeamData t;
    t.discipline = discipline;
    t.ageClass = 5;
    t.setName(name);
    for (int i = 0; i < regulars; ++i)
        t.regulars << 100 + i;
    for (int i = 0; i < substitutes; ++i)
        t.substitutes << 200 + i;
    // validate() is checked to succeed exactly when no flag is expected, and errorFlags must hold
    // exactly the expected bits.
    QCOMPARE(t.validate(), flags == 0);
    QCOMPARE(t.errorFlags, flags);
}

// Building a team from a TeamDataBase copies league into both teamClass and league. == takes
// teamClass into account. clear() empties teamClass and regulars and sets the id back to 0.
void TestGemoDBList::teamFromBaseRecord()
{
    TeamDataBase base;
    base.setName(QStringLiteral("Duo"));
    base.league = QStringLiteral("Oberliga");
    base.regulars = {1, 2};
    base.substitutes = {3};
    base.discipline = 1;
    base.ageClass = 6;
    base.id = 9;
    const TeskTeamData team(base);
    QCOMPARE(team.teamClass, QStringLiteral("Oberliga"));
    QCOMPARE(team.league, QStringLiteral("Oberliga"));
    QCOMPARE(team.regulars, (QList<int>{1, 2}));
    QCOMPARE(team.id, 9);
    TeskTeamData copy = team;
    QVERIFY(copy == team);
    copy.teamClass = QStringLiteral("Bundesliga");
    QVERIFY(copy != team);
    copy.clear();
    QVERIFY(copy.teamClass.isEmpty());
    QVERIFY(copy.regulars.isEmpty());
    QCOMPARE(copy.id, 0);
}

// Case and a part of the name or city still count as similar, for example "Köln" against
// "Köln-Deutz". Another club or another city does not. Names differing only in "&" and "+" are
// expected to be similar.
void TestGemoDBList::venueSimilarity_data()
{
    QTest::addColumn<QString>("nameA");
    QTest::addColumn<QString>("cityA");
    QTest::addColumn<int>("clubA");
    QTest::addColumn<QString>("nameB");
    QTest::addColumn<QString>("cityB");
    QTest::addColumn<int>("clubB");
    QTest::addColumn<bool>("similar");
    QTest::newRow("name part, same city") << "Halle Nord" << "Köln" << 3 << "halle nord 2" << "KÖLN" << 3 << true;
    QTest::newRow("city part") << "Halle" << "Köln" << 3 << "Halle" << "Köln-Deutz" << 3 << true;
    QTest::newRow("other club") << "Halle Nord" << "Köln" << 3 << "Halle Nord" << "Köln" << 4 << false;
    QTest::newRow("other city") << "Halle Nord" << "Köln" << 3 << "Halle Nord" << "Bonn" << 3 << false;
    QTest::newRow("compared in stored form") << "Halle A & B" << "Köln" << 3 << "Halle A + B" << "Köln" << 3 << true;
}

// Both directions are checked, so each row also requires isSimilar to give the same answer
// whichever venue it is called on. The two venues get ids 1 and 2.
void TestGemoDBList::venueSimilarity()
{
    QFETCH(QString, nameA);
    QFETCH(QString, cityA);
    QFETCH(int, clubA);
    QFETCH(QString, nameB);
    QFETCH(QString, cityB);
    QFETCH(int, clubB);
    QFETCH(bool, similar);
    const TeskLocationData a = venue(nameA, cityA, clubA, 1);
    const TeskLocationData b = venue(nameB, cityB, clubB, 2);
    QCOMPARE(a.isSimilar(b), similar);
    QCOMPARE(b.isSimilar(a), similar);
}

// runTest runs every test slot of the class and returns the QTest exit code.
int main(int argc, char** argv) { return testsupport::runTest<TestGemoDBList>(argc, argv); }
#include "test_gemodblist.moc"
