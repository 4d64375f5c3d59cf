// What names a club when the club goes: a merge in the club editor moves
// every record and setting that names the merged-away club (persons, its
// venues, competitions at the club's address or with its contact as the
// responsible person, the home club) to the club that stays, all or
// nothing, and its one box says what moves; a removal from the listing is
// refused while anything but the home club names the club. Afterwards no
// row of the file names a removed club.

#include "dialoganswerer.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"
#include "address/ui/vereinedit.h"
#include "address/ui/vereinlisting.h"
#include "address/ui/vereinview.h"
#include "competition/teskcompetition.h"
#include "competition/tesklocationdata.h"
#include "matchday/ui/teskcompetitionedit.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/gemoprops.h"
#include "db/ui/messageboxprompt.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeWidget>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace test_clubreferences {

// Boxes recorded by RecordingPrompt read as title, '|', text, so the merge box is expected under
// this title, while the listing's refusal box in removalRefusedWhileNamed has an empty title.
const QString editorTitle = QStringLiteral("Dufa2008-Qt Verein");

// Where a club can be named.
enum Naming { ByPerson = 1, ByVenue = 2, ByGroupPlace = 4, ByResponsible = 8, ByHomeClub = 16 };

// Every row of the file that names the club, as "where:what".
QStringList namesOf(TeskDB& db, int club)
{
    // Each scan below yields one "where:what" entry per row, in the order person, venue, group,
    // responsible, home, which is the same order namings() builds, so the two lists can be
    // compared directly.
    QStringList out;
    // Competitions store a club as its negated ID (see addCompetitions), so the group and
    // responsible scans are bound to -club; the option value is cast to an integer before the
    // comparison.
    const struct
    {
        const char* where;
        const char* sql;
        int value;
    } scans[] = {
        {"person", "SELECT Nachname FROM sportler WHERE Verein = ? ORDER BY ID;", club},
        {"venue", "SELECT Name FROM TeskLocation WHERE Club = ? ORDER BY ID;", club},
        {"group", "SELECT c.Name FROM TESK_COMPETITIONS c, TESK_COMPETITION_OPTIONS o WHERE "
                  "o.competition = c.ID AND o.day > 0 AND o.area > 0 AND o.idx = 1 AND "
                  "CAST(o.value AS INTEGER) = ?;",
         -club},
        {"responsible", "SELECT c.Name FROM TESK_COMPETITIONS c, TESK_COMPETITION_OPTIONS o WHERE "
                        "o.competition = c.ID AND o.day = 0 AND o.area = 0 AND o.idx = 10 AND "
                        "CAST(o.value AS INTEGER) = ?;",
         -club},
        {"home", "SELECT key FROM GemoProps WHERE key = 'DEFAULT_CLUB' AND CAST(value AS INTEGER) = ?;", club},
    };
    // The option rows are told apart by position: the group place sits on a match day and area
    // (both > 0) at index 1, and the responsible person on day 0, area 0 at index 10.
    for (const auto& scan : scans) {
        GemoDBResult result;
        if (!db.query(QString::fromLatin1(scan.sql), {scan.value}, &result)) {
            // A query that fails adds an "unreadable" entry rather than nothing, so a broken scan
            // fails the comparison instead of passing as a club named by nothing.
            out << QStringLiteral("unreadable:%1").arg(QLatin1String(scan.where));
            continue;
        }
        for (const QStringList& row : qAsConst(result.rows))
            out << QStringLiteral("%1:%2").arg(QLatin1String(scan.where), row.value(0));
    }
    return out;
}

// Builds the expected output of namesOf for the rows Fixture::build creates for the same bits; the
// texts are the fixed names it uses: Dach, Halle Nord, Pokal, Liga, DEFAULT_CLUB.
QStringList namings(int what)
{
    QStringList out;
    if (what & ByPerson)
        out << QStringLiteral("person:Dach");
    if (what & ByVenue)
        out << QStringLiteral("venue:Halle Nord");
    if (what & ByGroupPlace)
        out << QStringLiteral("group:Pokal");
    if (what & ByResponsible)
        out << QStringLiteral("responsible:Liga");
    if (what & ByHomeClub)
        out << QStringLiteral("home:DEFAULT_CLUB");
    return out;
}

// Returns the ID from insertVerein; callers treat anything below 1 as a failed insert.
int addClub(TeskDB& db, const QString& name, const QString& first = QStringLiteral("Eva"),
            const QString& last = QStringLiteral("Meier"))
{
    Club club;
    club.setName(name);
    club.nation = QStringLiteral("GER");
    club.contact.setFirstName(first);
    club.contact.setLastName(last);
    // An email is set only when a first name is given, so the "no contact" row of the
    // responsible-person test gets a club whose contact is fully empty.
    if (!first.isEmpty())
        club.contact.setEmail(first.toLower() + QStringLiteral("@example.org"));
    return db.insertVerein(club);
}

// The competitions naming a club: "Pokal" plays its group at the club's
// address, "Liga" has the club's contact as its responsible person.
bool addCompetitions(TeskDB& db, int groupClub, int responsibleClub)
{
    // Each competition gets one match, and the line after it indexes the first match day and first
    // group, relying on addMatch to have created them.
    TeskCompetition cup(&db, QStringLiteral("Pokal"));
    cup.addMatch(1, 1, appdb::makeMatch(1, -1, -2));
    // A club ID of 0 leaves the place unset instead of writing -0, so a competition names no club
    // unless asked to.
    cup.m_matchDays[0].m_groups[0].location = groupClub ? -groupClub : 0;
    TeskCompetition league(&db, QStringLiteral("Liga"));
    league.addMatch(1, 1, appdb::makeMatch(1, -1, -2));
    league.responsible = responsibleClub ? -responsibleClub : 0;
    // The && stops at the first failed save, so the league is not saved if the cup fails.
    return cup.save() && league.save();
}

// The file of the rows: club "Alpha" named by what, "Beta" by nothing.
struct Fixture
{
    // Owns the database for the whole test; the other fields are IDs within it, left at 0 when the
    // matching record is never created.
    std::unique_ptr<TeskDB> db;
    int alpha = 0;
    int beta = 0;
    // Set only when ByVenue is requested; mergeMovesEverythingThatNamesTheClub checks that the
    // venue signal carries this ID.
    int venue = 0;
    // The contact of the club that stays.
    QString betaFirst = QStringLiteral("Olaf");
    QString betaLast = QStringLiteral("Berg");

    // Alpha and Beta are created every time; the bits of what only add the records that name
    // Alpha, and any failed step returns false so QVERIFY(build) stops the test early.
    bool build(int what)
    {
        db = matchday::openFreshDb();
        if (!db)
            return false;
        alpha = addClub(*db, QStringLiteral("Alpha"));
        beta = addClub(*db, QStringLiteral("Beta"), betaFirst, betaLast);
        if (alpha < 1 || beta < 1)
            return false;
        if ((what & ByPerson) && appdb::addAthlete(*db, QStringLiteral("Dora"), QStringLiteral("Dach"), alpha) < 1)
            return false;
        if (what & ByVenue) {
            TeskLocationData hall;
            hall.setClub(alpha);
            hall.setName(QStringLiteral("Halle Nord"));
            hall.setStreet(QStringLiteral("Weg 1"));
            hall.setCity(QStringLiteral("Köln"));
            venue = db->insertLocation(hall);
            if (venue < 1)
                return false;
        }
        if (!addCompetitions(*db, (what & ByGroupPlace) ? alpha : 0, (what & ByResponsible) ? alpha : 0))
            return false;
        // GemoProps is pointed at this database before setDefaultClub, because the home club is
        // read back from the GemoProps table by the "home" scan.
        GemoProps::instance()->setDB(db.get());
        return !(what & ByHomeClub) || setDefaultClub(alpha);
    }

    // The destructor body runs while db is still alive, so the GemoProps singleton drops its
    // pointer before the unique_ptr destroys the database.
    ~Fixture() { GemoProps::instance()->setDB(nullptr); }
};

// All five bits, 31, so every scan in namesOf finds exactly one row for Alpha.
const int everything = ByPerson | ByVenue | ByGroupPlace | ByResponsible | ByHomeClub;

} // namespace test_clubreferences

namespace clubrefs = test_clubreferences;

class TestClubReferences : public QObject
{
    Q_OBJECT

private slots:
    // Alpha renamed to Beta, OK on the one box: everything that named
    // Alpha names Beta, loaded competitions show it, open windows hear of
    // every moved record after the commit.
    void mergeMovesEverythingThatNamesTheClub()
    {
        clubrefs::Fixture file;
        QVERIFY(file.build(clubrefs::everything));
        QCOMPARE(clubrefs::namesOf(*file.db, file.alpha), clubrefs::namings(clubrefs::everything));
        // The recording prompt answers each box with the preset choice; choice 0 stands for OK on
        // the merge box.
        RecordingPrompt prompt;
        // The spies are attached before the editor saves, so every signal of the merge is counted.
        QSignalSpy venues(file.db.get(), &TeskDB::signalLocationChanged);
        QSignalSpy competitions(file.db.get(), &TeskDB::signalCompetitionChanged);

        VereinEdit editor(file.db.get(), 0, file.alpha, false);
        editor.vereinView()->nameEdit()->setText(QStringLiteral("Beta"));
        prompt.answerChoice(0);
        QVERIFY(editor.save());

        // One box for the taken name and the merge, saying what moves, and
        // none after it.
        QCOMPARE(prompt.seen().size(), 1);
        const QString box = prompt.seen().first();
        QVERIFY2(box.startsWith(clubrefs::editorTitle + QStringLiteral("|<html>Verein 'Beta' existiert bereits!<br>Es werden jetzt")),
                 qPrintable(box));
        for (const QString& moved : {QStringLiteral("<li>die Spielstätten Halle Nord dem Verein 'Beta' zugewiesen</li>"),
                                     QStringLiteral("<li>in den Wettbewerben Liga, Pokal der Verein 'Beta' eingetragen</li>"),
                                     QStringLiteral("<li>'Beta' als eigener Verein der Einstellungen eingetragen</li></ul>")})
            QVERIFY2(box.contains(moved), qPrintable(box));
        // The recorded box marks its second choice as the cancel choice.
        QCOMPARE(prompt.cancelIndices(), QList<int> {1});

        // After the merge nothing names Alpha, and every naming moved to Beta with the same texts.
        QCOMPARE(clubrefs::namesOf(*file.db, file.alpha), QStringList());
        QCOMPARE(clubrefs::namesOf(*file.db, file.beta), clubrefs::namings(clubrefs::everything));
        QCOMPARE(defaultClub(), file.beta);
        Club gone;
        // Alpha's row itself is gone, and the still-open editor now shows the surviving club's ID.
        QVERIFY(!file.db->getVerein(gone, file.alpha));
        QCOMPARE(editor.id(), file.beta);

        QList<TeskCompetitionHeader> headers;
        QVERIFY(file.db->getCompetitions(headers));
        // Each competition is reloaded from the file, so the negated Beta ID is checked as stored,
        // not as held in memory.
        for (const TeskCompetitionHeader& header : qAsConst(headers)) {
            TeskCompetition loaded;
            QVERIFY(TeskCompetition::load(file.db.get(), loaded, header.ID));
            if (loaded.name == QLatin1String("Pokal"))
                QCOMPARE(loaded.m_matchDays.at(0).m_groups.at(0).location, -file.beta);
            else
                QCOMPARE(loaded.responsible, -file.beta);
        }
        // One location signal for the one moved venue and one competition signal for each of the
        // two competitions.
        QCOMPARE(venues.size(), 1);
        QCOMPARE(venues.first().first().toInt(), file.venue);
        QCOMPARE(competitions.size(), 2);
    }

    // Competition windows open during the merge hold the club in copies of
    // their own: they follow, count no change of the user's, and a later
    // save writes no removed club back.
    void openCompetitionWindowsFollowTheMerge()
    {
        clubrefs::Fixture file;
        QVERIFY(file.build(clubrefs::ByGroupPlace | clubrefs::ByResponsible));
        testsupport::DialogAnswerer answerer;
        QList<TeskCompetitionHeader> headers;
        QVERIFY(file.db->getCompetitions(headers));
        QCOMPARE(headers.size(), 2);
        // QPointer turns into null if a window is deleted elsewhere, and deleting null does
        // nothing, so the guard below never deletes a window twice.
        QList<QPointer<TeskCompetitionEdit>> windows;
        for (const TeskCompetitionHeader& header : qAsConst(headers)) {
            TeskCompetition loaded;
            QVERIFY(TeskCompetition::load(file.db.get(), loaded, header.ID));
            windows << TeskCompetitionEdit::openEditor(file.db.get(), loaded);
            QVERIFY(windows.last());
        }
        // Declared after file, so the windows are deleted before the database they point to is
        // destroyed.
        const auto closing = qScopeGuard([&windows] {
            for (const QPointer<TeskCompetitionEdit>& window : qAsConst(windows))
                delete window.data();
        });

        // The merge runs straight through the database while both windows hold competitions loaded
        // earlier.
        QVERIFY(file.db->joinVerein(file.alpha, file.beta));
        for (const QPointer<TeskCompetitionEdit>& window : qAsConst(windows)) {
            // Following the merge must not count as a change of the user's, or closing the window
            // would ask to save.
            QVERIFY(!window->isModified());
            const TeskCompetition shown = window->competition();
            if (shown.name == QLatin1String("Pokal"))
                QCOMPARE(shown.m_matchDays.at(0).m_groups.at(0).location, -file.beta);
            else
                QCOMPARE(shown.responsible, -file.beta);
            // A change of the user's, saved.
            window->findChild<QLineEdit*>()->setText(shown.name + QStringLiteral(" 2027"));
            QVERIFY(window->isModified());
            QVERIFY(window->save());
        }
        // Saving the window copies wrote Beta, not Alpha, back: nothing names Alpha, and the
        // renamed competitions name Beta.
        QCOMPARE(clubrefs::namesOf(*file.db, file.alpha), QStringList());
        QCOMPARE(clubrefs::namesOf(*file.db, file.beta),
                 (QStringList {QStringLiteral("group:Pokal 2027"), QStringLiteral("responsible:Liga 2027")}));
    }

    // A step of the merge that fails takes every other step back.
    void mergeIsAllOrNothing()
    {
        clubrefs::Fixture file;
        QVERIFY(file.build(clubrefs::everything));
        // The trigger makes removing any club abort, so the last part of the merge fails after the
        // moves have been made.
        QVERIFY(file.db->exec(QStringLiteral(
            "CREATE TRIGGER kept BEFORE DELETE ON vereine BEGIN SELECT RAISE(ABORT, 'Verein bleibt'); END;")));
        // No removal or venue signal may be emitted, since signals belong after a commit that
        // never happens here.
        QSignalSpy removed(file.db.get(), &AddressDB::signalVereinRemoved);
        QSignalSpy venues(file.db.get(), &TeskDB::signalLocationChanged);

        QVERIFY(!file.db->joinVerein(file.alpha, file.beta));
        QVERIFY2(file.db->lastError().contains(QStringLiteral("Verein bleibt")), qPrintable(file.db->lastError()));
        // Every naming is still Alpha's, so the moves made before the failing delete were taken
        // back.
        QCOMPARE(clubrefs::namesOf(*file.db, file.alpha), clubrefs::namings(clubrefs::everything));
        QCOMPARE(clubrefs::namesOf(*file.db, file.beta), QStringList());
        QCOMPARE(removed.size(), 0);
        QCOMPARE(venues.size(), 0);
    }

    // Escape on the merge box is its Cancel: nothing is stored, the editor
    // keeps the typed name.
    void escapeOnTheMergeBoxStoresNothing()
    {
        clubrefs::Fixture file;
        QVERIFY(file.build(clubrefs::everything));
        // Real message boxes replace the recording prompt for this test, and the guard puts back
        // whatever prompt was installed before.
        MessageBoxPrompt boxes;
        UserPrompt* previous = UserPrompt::install(&boxes);
        const auto restore = qScopeGuard([previous] { UserPrompt::install(previous); });
        DialogAnswerer answerer;
        QStringList buttons;
        // The answerer takes the next dialog, records its button texts, and presses Escape on it
        // instead of a button.
        answerer.handleNext([&buttons](QWidget* dialog) {
            for (QAbstractButton* button : static_cast<QMessageBox*>(dialog)->buttons())
                buttons << button->text();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });

        VereinEdit editor(file.db.get(), 0, file.alpha, false);
        editor.show();
        editor.vereinView()->nameEdit()->setText(QStringLiteral("Beta"));
        // save() reports failure when the merge is cancelled; exactly one dialog came, and it was
        // handled.
        QVERIFY(!editor.save());
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(buttons.size(), 2);

        // Nothing moved, and the editor stays on Alpha with the typed name still unsaved, so the
        // user can change it and save again.
        QCOMPARE(clubrefs::namesOf(*file.db, file.alpha), clubrefs::namings(clubrefs::everything));
        QCOMPARE(editor.id(), file.alpha);
        QCOMPARE(editor.club().name, QStringLiteral("Beta"));
        QVERIFY(editor.isModified());
    }

    // A competition whose responsible person is the merged club's contact
    // has the other club's contact after the merge: the question names
    // both where they are different persons.
    void mergeQuestionNamesTheResponsiblePerson_data()
    {
        // In line, %1 stands for Alpha's contact and %2 for Beta's, while an empty line means no
        // responsible-person line is expected at all.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("line");
        QTest::newRow("another person")
            << "Olaf" << "Berg"
            << "<li>in den Wettbewerben Liga statt %1 jetzt %2 (Ansprechpartner des Vereins 'Beta') "
               "verantwortlich</li>";
        // Beta has no contact, so the line names nobody as the new responsible person and needs
        // only Alpha's name.
        QTest::newRow("no contact")
            << "" << ""
            << "<li>in den Wettbewerben Liga statt %1 jetzt niemand (Ansprechpartner des Vereins 'Beta') "
               "verantwortlich</li>";
        // Beta's contact has Alpha's contact's names, so the box adds nothing about the
        // responsible person.
        QTest::newRow("the same person") << "Eva" << "Meier" << "";
    }

    void mergeQuestionNamesTheResponsiblePerson()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, line);
        clubrefs::Fixture file;
        file.betaFirst = first;
        file.betaLast = last;
        // Only the responsible-person naming is built, so the Liga line is the only competition
        // line in the box.
        QVERIFY(file.build(clubrefs::ByResponsible));
        Club alpha;
        Club beta;
        QVERIFY(file.db->getVerein(alpha, file.alpha) && file.db->getVerein(beta, file.beta));
        RecordingPrompt prompt;
        VereinEdit editor(file.db.get(), 0, file.alpha, false);
        editor.vereinView()->nameEdit()->setText(QStringLiteral("Beta"));
        // Choice 1 cancels the merge, so save() fails and only the question text is checked.
        prompt.answerChoice(1);
        QVERIFY(!editor.save());
        QCOMPARE(prompt.seen().size(), 1);
        const QString box = prompt.seen().first();
        QVERIFY2(box.contains(QStringLiteral("<li>in den Wettbewerben Liga der Verein 'Beta' eingetragen</li>")),
                 qPrintable(box));
        // With no expected line, the box must not mention a responsible person at all.
        if (line.isEmpty()) {
            QVERIFY2(!box.contains(QStringLiteral("verantwortlich")), qPrintable(box));
        } else {
            // The form of arg() is chosen by whether the row expects Beta's contact to be named;
            // for "another person" it becomes "statt Eva Meier jetzt Olaf Berg" if displayName
            // joins first and last name.
            const QString expected = line.contains(QLatin1String("%2"))
                ? line.arg(alpha.contact.displayName(), beta.contact.displayName())
                : line.arg(alpha.contact.displayName());
            QVERIFY2(box.contains(expected), qPrintable(box + QStringLiteral("\n") + expected));
        }
    }

    // The delete question names a home club that becomes none.
    void deleteQuestionNamesTheHomeClub_data()
    {
        QTest::addColumn<bool>("home");
        QTest::newRow("home club") << true;
        QTest::newRow("other club") << false;
    }

    void deleteQuestionNamesTheHomeClub()
    {
        QFETCH(bool, home);
        clubrefs::Fixture file;
        // Without ByHomeClub only the two clubs and the competitions that name no club exist, so
        // nothing but the question itself is expected.
        QVERIFY(file.build(home ? clubrefs::ByHomeClub : 0));
        DialogAnswerer answerer;
        VereinListing listing(nullptr, file.db.get());
        listing.treeWidget()->setCurrentItem(listing.findItem(file.alpha));
        // Answering No declines the deletion, so the test reads only the question text and Alpha
        // must still exist.
        answerer.answer(QMessageBox::No);
        listing.delSelected();
        QCOMPARE(answerer.pending(), 0);
        const QString note = QStringLiteral("'Alpha' ist der eigene Verein der Einstellungen; danach ist dort "
                                            "kein Verein mehr eingetragen.");
        QCOMPARE(answerer.lastText().contains(note), home);
        QVERIFY(answerer.lastText().contains(QStringLiteral("Sollen die ausgewählten Einträge gelöscht werden ?")));
        Club kept;
        QVERIFY(file.db->getVerein(kept, file.alpha));
    }

    // The listing's Löschen refuses a club that anything but the home club
    // still names, with every reason; the home club alone becomes none.
    void removalRefusedWhileNamed_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("refusal");
        // When several reasons apply they are joined by newlines in the order persons, venues,
        // competitions, with the competitions named as "Liga, Pokal".
        const QString persons = QStringLiteral("Dem Verein sind noch Sportler zugeordnet!");
        const QString venues = QStringLiteral("Dem Verein sind noch Spielstätten zugeordnet: Halle Nord");
        QTest::newRow("persons") << int(clubrefs::ByPerson) << persons;
        QTest::newRow("venue") << int(clubrefs::ByVenue) << venues;
        QTest::newRow("group at its address") << int(clubrefs::ByGroupPlace)
                                              << QStringLiteral("Der Verein wird noch in diesen Wettbewerben genannt: Pokal");
        QTest::newRow("its contact responsible")
            << int(clubrefs::ByResponsible) << QStringLiteral("Der Verein wird noch in diesen Wettbewerben genannt: Liga");
        QTest::newRow("all of them") << clubrefs::everything
                                     << persons + QLatin1Char('\n') + venues + QLatin1Char('\n')
                                            + QStringLiteral("Der Verein wird noch in diesen Wettbewerben genannt: Liga, Pokal");
        // An empty refusal means the removal goes ahead with no box.
        QTest::newRow("home club only") << int(clubrefs::ByHomeClub) << QString();
        QTest::newRow("nothing") << 0 << QString();
    }

    void removalRefusedWhileNamed()
    {
        QFETCH(int, what);
        QFETCH(QString, refusal);
        clubrefs::Fixture file;
        QVERIFY(file.build(what));
        RecordingPrompt prompt;
        VereinListing listing(nullptr, file.db.get());

        // removeEntry is called with Alpha's ID directly, without selecting a row in the tree.
        listing.removeEntry(file.alpha);
        Club kept;
        if (!refusal.isEmpty()) {
            QCOMPARE(prompt.seen(), QStringList {QStringLiteral("|Löschen nicht möglich:\n") + refusal});
            QVERIFY(file.db->getVerein(kept, file.alpha));
            // A refused removal changes nothing: every naming of Alpha is still there.
            QCOMPARE(clubrefs::namesOf(*file.db, file.alpha), clubrefs::namings(what));
        } else {
            QVERIFY(prompt.seen().isEmpty());
            QVERIFY(!file.db->getVerein(kept, file.alpha));
            QCOMPARE(clubrefs::namesOf(*file.db, file.alpha), QStringList());
            // A removed home club leaves no home club set; in the "nothing" row it was never set,
            // so 0 holds there too.
            QCOMPARE(defaultClub(), 0);
            // QTRY_VERIFY repeats the check while processing events until it holds or times out,
            // since the listing may drop the row only later.
            QTRY_VERIFY(!listing.findItem(file.alpha));
        }
        // Beta, named by nothing in any row, is never touched.
        QVERIFY(file.db->getVerein(kept, file.beta));
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestClubReferences>(argc, argv); }
#include "test_clubreferences.moc"
