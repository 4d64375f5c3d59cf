/*
 * Tests the venue editor. It covers the notice listing missing fields in a fixed order, saving
 * simplified texts and updating the same record later, and one editor per stored venue. It also
 * covers the editor's answer when its venue is changed or removed elsewhere, editors opened on
 * imported records, and venues whose club is gone. The namespace builds the expected prompt texts
 * and venue records. stored(id) gives a record with id -99 when nothing loads, so tests can see
 * that a record is absent. cleanup deletes the open editors before the database.
 */
#include "testmain.h"
#include "recordingprompt.h"

#include "appdbfixture.h"
#include "matchdaydb.h"

#include "address/ui/vereinselector.h"
#include "admin/ui/tesklocationedit.h"
#include "competition/teskdb.h"
#include "competition/tesklocationdata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <memory>

using testsupport::RecordingPrompt;

namespace test_locationedit {

// The expected texts, matched exactly against what RecordingPrompt records.
const QString editorTitle = QStringLiteral("Spielstätte bearbeiten");
const QString nameLine = QStringLiteral("Die Location MUSS einen Namen haben!");
const QString streetLine = QStringLiteral("Die Location MUSS ein Strasse haben!");
const QString cityLine = QStringLiteral("Die Location MUSS einen Ort haben!");
const QString clubLine = QStringLiteral("Die Location MUSS einem Verein zugeordnet sein!");
const QString takenOver = QStringLiteral("Daten NEU aus der Datenbank übernommen !");

QString missingNotice(const QStringList& lines)
{
    // Each line is followed by "<br>", the last one too. {streetLine, clubLine} gives "Spielstätte
    // bearbeiten|" + streetLine + "<br>" + clubLine + "<br>".
    return editorTitle + QLatin1Char('|') + lines.join(QStringLiteral("<br>")) + QStringLiteral("<br>");
}

TeskLocationData makeVenue(int club, const QString& name, const QString& street, const QString& city)
{
    TeskLocationData venue;
    venue.setClub(club);
    venue.setName(name);
    venue.setStreet(street);
    venue.setCity(city);
    return venue;
}

} // namespace test_locationedit

class TestLocationEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    int club = 0;

    TeskLocationData stored(int id)
    {
        TeskLocationData venue;
        // The result of getLocation is ignored. A venue that loads replaces the id, so -99
        // survives only when nothing was found.
        venue.id = -99;
        db->getLocation(venue, id);
        return venue;
    }

    int storeVenue(const QString& name, const QString& city = QStringLiteral("Kassel"))
    {
        // Every stored venue has the same street; the city defaults to Kassel.
        TeskLocationData venue
            = test_locationedit::makeVenue(club, name, QStringLiteral("Am Sportplatz 1"), city);
        return db->insertLocation(venue);
    }

private slots:
    void init()
    {
        db = matchday::openFreshDb();
        QVERIFY(db);
        club = appdb::addClub(*db, QStringLiteral("RV Kassel"), QStringLiteral("HRV"));
        QVERIFY(club > 0);
    }

    void cleanup()
    {
        // Editors listen to the database: they go first.
        QList<QPointer<QWidget>> editors;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TeskLocationEdit*>(widget))
                editors << widget;
        for (const QPointer<QWidget>& editor : qAsConst(editors))
            delete editor.data();
        db.reset();
    }

    void validationListsWhatIsMissingInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("city");
        QTest::addColumn<bool>("withClub");
        QTest::addColumn<QStringList>("lines");

        const QString n = QStringLiteral("Halle Nord");
        const QString s = QStringLiteral("Weg 1");
        const QString c = QStringLiteral("Kassel");
        QTest::newRow("no name") << QString() << s << c << true
                                 << QStringList { test_locationedit::nameLine };
        QTest::newRow("no street")
            << n << QString() << c << true << QStringList { test_locationedit::streetLine };
        QTest::newRow("no city") << n << s << QString() << true
                                 << QStringList { test_locationedit::cityLine };
        QTest::newRow("no club") << n << s << c << false
                                 << QStringList { test_locationedit::clubLine };
        // Several missing fields are listed in the order street, city, club.
        QTest::newRow("only a name")
            << n << QString() << QString() << false
            << QStringList { test_locationedit::streetLine, test_locationedit::cityLine,
                             test_locationedit::clubLine };
        // Blanks alone are no text.
        QTest::newRow("blanks only")
            << QStringLiteral("   ") << QStringLiteral(" \t ") << QStringLiteral("  ") << false
            << QStringList { test_locationedit::nameLine, test_locationedit::streetLine,
                             test_locationedit::cityLine, test_locationedit::clubLine };
    }

    void validationListsWhatIsMissingInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, street);
        QFETCH(QString, city);
        QFETCH(bool, withClub);
        QFETCH(QStringList, lines);

        // Id 0 opens an editor for a new venue.
        TeskLocationEdit* editor = TeskLocationEdit::openEditor(db.get(), 0, false);
        editor->nameEdit()->setText(name);
        editor->streetEdit()->setText(street);
        editor->cityEdit()->setText(city);
        if (withClub)
            editor->clubSelector()->setVerein(club);

        RecordingPrompt prompt;
        // A refused save shows one Critical prompt, stores nothing and leaves the editor's id at
        // 0.
        QVERIFY(!editor->save());
        QCOMPARE(prompt.seen(), QStringList { test_locationedit::missingNotice(lines) });
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Critical });
        GemoDBList<TeskLocationData> venues;
        QVERIFY(db->getLocations(venues, nullptr));
        QVERIFY(venues.isEmpty());
        QCOMPARE(editor->id(), 0);
    }

    void saveStoresSimplifiedTextsAndUpdatesInPlace()
    {
        TeskLocationEdit* editor = TeskLocationEdit::openEditor(db.get(), 0, false);
        QVERIFY(!editor->isModified());
        // Saving collapses blanks and trims: "  Halle   Nord " is stored as "Halle Nord", " 34117"
        // as "34117".
        editor->nameEdit()->setText(QStringLiteral("  Halle   Nord "));
        editor->streetEdit()->setText(QStringLiteral("Am  Sportplatz 1"));
        editor->codeEdit()->setText(QStringLiteral(" 34117"));
        editor->cityEdit()->setText(QStringLiteral("Kassel "));
        editor->phoneEdit()->setText(QStringLiteral("0561 1234"));
        editor->clubSelector()->setVerein(club);
        QVERIFY(editor->isModified());

        RecordingPrompt prompt;
        QVERIFY(editor->save());
        const int id = editor->id();
        QVERIFY(id > 0);
        QVERIFY(!editor->isModified());
        TeskLocationData expected = test_locationedit::makeVenue(club, QStringLiteral("Halle Nord"),
                                                                 QStringLiteral("Am Sportplatz 1"),
                                                                 QStringLiteral("Kassel"));
        expected.setCode(QStringLiteral("34117"));
        expected.setPhone(QStringLiteral("0561 1234"));
        expected.id = id;
        // The whole record is compared, its id included, so every field must match.
        QVERIFY(stored(id) == expected);

        // The next save changes the same venue.
        editor->cityEdit()->setText(QStringLiteral("Baunatal"));
        QVERIFY(editor->isModified());
        // The second save keeps the id and updates that record; the file still holds only one
        // venue.
        QVERIFY(editor->save());
        QCOMPARE(editor->id(), id);
        expected.setCity(QStringLiteral("Baunatal"));
        QVERIFY(stored(id) == expected);
        GemoDBList<TeskLocationData> venues;
        QVERIFY(db->getLocations(venues, nullptr));
        QCOMPARE(venues.size(), 1);
        QVERIFY(prompt.seen().isEmpty());
    }

    void openEditorReusesTheEditorOfAStoredVenue()
    {
        const int id = storeVenue(QStringLiteral("Halle Nord"));
        QVERIFY(id > 0);
        QPointer<TeskLocationEdit> first = TeskLocationEdit::openEditor(db.get(), id, false);
        // Opening a stored venue again returns the editor already open, not a second one.
        QCOMPARE(TeskLocationEdit::openEditor(db.get(), id, false), first.data());
        QVERIFY(first->isVisible());
        QVERIFY(!first->isModified());
        QCOMPARE(first->nameEdit()->text(), QStringLiteral("Halle Nord"));

        // New venues and copies always get an editor of their own.
        TeskLocationEdit* empty = TeskLocationEdit::openEditor(db.get(), 0, false);
        QVERIFY(empty != first);
        QVERIFY(TeskLocationEdit::openEditor(db.get(), 0, false) != empty);

        // With true the editor holds a copy: id 0, the name prefixed with "Kopie: ", and modified
        // at once, since nothing is stored yet.
        TeskLocationEdit* copy = TeskLocationEdit::openEditor(db.get(), id, true);
        QVERIFY(copy != first);
        QCOMPARE(copy->id(), 0);
        QCOMPARE(copy->nameEdit()->text(), QStringLiteral("Kopie: Halle Nord"));
        QVERIFY(copy->isModified());
        QVERIFY(copy->save());
        const int copyId = copy->id();
        QVERIFY(copyId > 0 && copyId != id);
        QCOMPARE(stored(copyId).name, QStringLiteral("Kopie: Halle Nord"));
        QCOMPARE(stored(copyId).club, club);
        QCOMPARE(stored(id).name, QStringLiteral("Halle Nord"));
        // Once stored, the copy is the editor of its own venue.
        QCOMPARE(TeskLocationEdit::openEditor(db.get(), copyId, false), copy);
        QCOMPARE(TeskLocationEdit::openEditor(db.get(), id, false), first.data());
    }

    void changedElsewhereTakesTheStoredValues()
    {
        const int id = storeVenue(QStringLiteral("Halle Nord"));
        const int otherId = storeVenue(QStringLiteral("Halle Süd"));
        TeskLocationEdit* editor = TeskLocationEdit::openEditor(db.get(), id, false);
        editor->phoneEdit()->setText(QStringLiteral("0561 99"));
        QVERIFY(editor->isModified());

        RecordingPrompt prompt;
        // Another venue changing is no news for this editor.
        TeskLocationData other = stored(otherId);
        other.setCity(QStringLiteral("Fulda"));
        QVERIFY(db->updateLocation(other));
        QVERIFY(prompt.seen().isEmpty());
        QCOMPARE(editor->phoneEdit()->text(), QStringLiteral("0561 99"));

        // Stored with the values the editor shows: nothing to take over.
        TeskLocationData same = editor->venue();
        QVERIFY(db->updateLocation(same));
        QVERIFY(prompt.seen().isEmpty());
        QVERIFY(!editor->isModified());

        // Nothing typed: the stored values show without a box.
        TeskLocationData changed = stored(id);
        changed.setCity(QStringLiteral("Vellmar"));
        QVERIFY(db->updateLocation(changed));
        QVERIFY(prompt.seen().isEmpty());
        QCOMPARE(editor->cityEdit()->text(), QStringLiteral("Vellmar"));
        QVERIFY(!editor->isModified());

        // A typed value gives way: one box says so.
        editor->phoneEdit()->setText(QStringLiteral("0561 98"));
        QVERIFY(editor->isModified());
        changed.setCity(QStringLiteral("Baunatal"));
        changed.setPhone(QString());
        QVERIFY(db->updateLocation(changed));
        QCOMPARE(prompt.seen(),
                 QStringList { test_locationedit::editorTitle + QLatin1Char('|')
                               + test_locationedit::takenOver });
        QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Warning });
        QCOMPARE(editor->cityEdit()->text(), QStringLiteral("Baunatal"));
        QCOMPARE(editor->phoneEdit()->text(), QString());
        QVERIFY(!editor->isModified());
    }

    void removedElsewhereAsksWhatToDo_data()
    {
        // Choice 0 discards and closes the editor; choice 1 stores the shown values again.
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("keptOpen");
        QTest::newRow("discard") << 0 << false;
        QTest::newRow("save") << 1 << true;
    }

    void removedElsewhereAsksWhatToDo()
    {
        QFETCH(int, choice);
        QFETCH(bool, keptOpen);
        const int id = storeVenue(QStringLiteral("Halle Nord"));
        QPointer<TeskLocationEdit> editor = TeskLocationEdit::openEditor(db.get(), id, false);
        // A typed change the user has not stored yet.
        editor->phoneEdit()->setText(QStringLiteral("0561 77"));

        RecordingPrompt prompt;
        prompt.answerChoice(choice);
        QVERIFY(db->removeLocation(id));
        QCOMPARE(
            prompt.seen(),
            QStringList { test_locationedit::editorTitle
                          + QStringLiteral("|Der Datensatz wurde in der Datenbank gelöscht!<br>Was "
                                           "sollen mit den hier angezeigten/eingegebenen Werten "
                                           "passieren? ") });
        GemoDBList<TeskLocationData> venues;
        QVERIFY(db->getLocations(venues, nullptr));
        if (!keptOpen) {
            // The editor's deletion may come after the prompt, hence QTRY. With discard the file
            // holds no venue.
            QTRY_VERIFY(!editor);
            QVERIFY(venues.isEmpty());
            return;
        }
        QVERIFY(editor && editor->isVisible());
        // The engine may hand out the freed id again.
        const int newId = editor->id();
        QVERIFY(newId > 0);
        QVERIFY(!editor->isModified());
        // The kept values, the typed phone included, are the only venue in the file.
        QCOMPARE(venues.size(), 1);
        QCOMPARE(venues.first().id, newId);
        QCOMPARE(venues.first().name, QStringLiteral("Halle Nord"));
        QCOMPARE(venues.first().phone, QStringLiteral("0561 77"));
    }

    void removedElsewhereAndKeptIsStoredAsANewVenue()
    {
        // A venue stored after the edited one, so the engine does not hand
        // the freed id out again and a new record shows in its id.
        const int id = storeVenue(QStringLiteral("Halle Nord"));
        const int laterId = storeVenue(QStringLiteral("Halle Süd"));
        // laterId above id is what keeps the freed id from being handed out again.
        QVERIFY(id > 0 && laterId > id);
        QPointer<TeskLocationEdit> editor = TeskLocationEdit::openEditor(db.get(), id, false);
        editor->phoneEdit()->setText(QStringLiteral("0561 77"));

        RecordingPrompt prompt;
        prompt.answerChoice(1);
        QVERIFY(db->removeLocation(id));
        QCOMPARE(prompt.seen().size(), 1);

        QVERIFY(editor);
        const int newId = editor->id();
        QVERIFY(newId > laterId);
        QVERIFY(!editor->isModified());
        // The removed id stays empty: the kept values went to a new record above laterId.
        QCOMPARE(stored(id).id, -99);
        const TeskLocationData kept = stored(newId);
        QCOMPARE(kept.id, newId);
        QCOMPARE(kept.name, QStringLiteral("Halle Nord"));
        QCOMPARE(kept.phone, QStringLiteral("0561 77"));
        GemoDBList<TeskLocationData> venues;
        QVERIFY(db->getLocations(venues, nullptr));
        QCOMPARE(venues.size(), 2);

        // Later saves keep updating the new record.
        editor->phoneEdit()->setText(QStringLiteral("0561 78"));
        QVERIFY(editor->save());
        QCOMPARE(editor->id(), newId);
        QCOMPARE(stored(newId).phone, QStringLiteral("0561 78"));
        QCOMPARE(stored(id).id, -99);
    }

    void importedVenueReceivesWhatEverySaveStored()
    {
        TeskLocationData record = test_locationedit::makeVenue(
            club, QStringLiteral("Halle A & B"), QStringLiteral("Weg 1"), QStringLiteral("Kassel"));
        RecordingPrompt prompt;
        // The editor works on the passed record. Each save writes its result back into it, the new
        // id first.
        TeskLocationEdit* editor = TeskLocationEdit::openWithData(db.get(), &record);
        QVERIFY(prompt.seen().isEmpty());
        // Nothing is stored yet, so the editor holds unsaved data at once.
        QVERIFY(editor->isModified());
        QCOMPARE(editor->nameEdit()->text(), QStringLiteral("Halle A & B"));

        QVERIFY(editor->save());
        QVERIFY(record.id > 0);
        QCOMPARE(record.id, editor->id());
        // The table's text rules changed the name: the user is told, and
        // the record holds the stored form.
        QCOMPARE(prompt.seen(),
                 QStringList { test_locationedit::editorTitle + QLatin1Char('|')
                               + test_locationedit::takenOver });
        QVERIFY(record == stored(record.id));
        // Per the table's text rules, "Halle A & B" is stored as "Halle A + B", and the record
        // takes that form.
        QCOMPARE(record.name, QStringLiteral("Halle A + B"));
        QVERIFY(!editor->isModified());

        editor->phoneEdit()->setText(QStringLiteral("0561 5"));
        QVERIFY(editor->save());
        // A later save also writes into the record, so it keeps matching the stored row.
        QCOMPARE(record.phone, QStringLiteral("0561 5"));
        QVERIFY(record == stored(record.id));
    }

    void incompleteImportedVenueShowsWhatIsMissingAtOnce()
    {
        // Club 0 and an empty street make the editor name both at once on opening. Nothing is
        // stored, so the record's id stays 0.
        TeskLocationData record = test_locationedit::makeVenue(0, QStringLiteral("Halle Nord"),
                                                               QString(), QStringLiteral("Kassel"));
        RecordingPrompt prompt;
        TeskLocationEdit* editor = TeskLocationEdit::openWithData(db.get(), &record);
        QCOMPARE(prompt.seen(),
                 QStringList { test_locationedit::missingNotice(
                     { test_locationedit::streetLine, test_locationedit::clubLine }) });
        QVERIFY(editor->isModified());
        QCOMPARE(record.id, 0);
    }

    // A file may hold a venue whose club was removed by an earlier version:
    // it opens with the empty club, and a club picked makes it storable.
    void venueOfARemovedClubGetsTheEmptyClub()
    {
        // init stores only one club, so club + 50 names a club the file does not hold.
        TeskLocationData venue
            = test_locationedit::makeVenue(club + 50, QStringLiteral("Alte Halle"),
                                           QStringLiteral("Weg 2"), QStringLiteral("Bonn"));
        const int id = db->insertLocation(venue);
        QVERIFY(id > 0);
        TeskLocationEdit* editor = TeskLocationEdit::openEditor(db.get(), id, false);
        // The editor shows club 0 and counts as modified, since it differs from the stored record.
        QCOMPARE(editor->venue().club, 0);
        QCOMPARE(editor->clubSelector()->currentId(), 0);
        QVERIFY(editor->isModified());

        // The user picks a club and saves: the venue is whole again.
        RecordingPrompt prompt;
        editor->clubSelector()->setVerein(club);
        QCOMPARE(editor->venue().club, club);
        QVERIFY(editor->save());
        QVERIFY(prompt.seen().isEmpty());
        QCOMPARE(stored(id).club, club);
        QCOMPARE(stored(id).name, QStringLiteral("Alte Halle"));
        QVERIFY(!editor->isModified());
    }
};

int main(int argc, char** argv) { return testsupport::runTest<TestLocationEdit>(argc, argv); }
#include "test_locationedit.moc"
