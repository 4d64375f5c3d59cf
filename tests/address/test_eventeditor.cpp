/*
 * Exercises the event editor WettkampfEdit and its WettkampfDialog, each test against a freshly
 * opened database: listing, picking, change reports, storing, removal, the calendar search and
 * work without a database. The helpers below insert events either through the Competition API or
 * as raw SQL rows, and read the wettkampf table back as quoted literals so that any change of
 * value or storage type shows up. Tests insert their rows first and build the editor afterwards.
 * Questions are answered by a DialogAnswerer and prompts captured by a RecordingPrompt, each
 * scoped to the steps it guards. The calendar test points the online readers at a loopback HTTP
 * server through QSettings and removes those settings again at its end.
 */
#include "testmain.h"
#include "machinewait.h"

#include "matchdaydb.h"
#include "address/ui/mysave.h"
#include "address/ui/wettkampfdialog.h"
#include "address/ui/wettkampfedit.h"
#include "db/competition.h"
#include "db/textformat.h"
#include "widgets/gemocombobox.h"
#include "widgets/gemodbselector.h"
#include "dialoganswerer.h"
#include "loopbackhttpserver.h"
#include "online/httpengine.h"
#include "online/httphongkongreader.h"
#include "online/httppankracreader.h"
#include "online/httpswissreader.h"
#include "online/httptarvikreader.h"
#include "online/httpzododoreatreader.h"
#include "online/ui/competitionbutton.h"
#include "online/ui/httpcompetitionwidget.h"
#include "recordingprompt.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>

using testsupport::DialogAnswerer;
using testsupport::LoopbackAnswer;
using testsupport::LoopbackHttpServer;
using testsupport::LoopbackRequest;
using testsupport::RecordingPrompt;

namespace test_eventeditor {
// The event table of the address data (the application database names its
// own competitions the same way).
AddressDB& events(TeskDB& db) { return db; }


// Every stored event as the engine holds it, types included.
QStringList rawRows(TeskDB& db)
{
    // quote() renders each column as an SQL literal, so text '12' and integer 12 differ and a
    // missing value reads NULL; the '|' joins give one column per row, and ORDER BY ID keeps the
    // list order stable between snapshots.
    GemoDBResult result;
    db.query(QStringLiteral("SELECT quote(ID)||'|'||quote(Datum)||'|'||quote(Ort)||'|'||"
                            "quote(Veranstalter)||'|'||quote(Name) FROM wettkampf ORDER BY ID"),
             &result);
    QStringList rows;
    // The query yields a single concatenated column, so only value(0) is taken.
    for (const QStringList& row : result.rows)
        rows << row.value(0);
    return rows;
}

// Goes through insertCompetition, so the row is written the way the application itself writes it;
// returns the new id.
int addEvent(TeskDB& db, const QString& name, const QDate& date, const QString& place,
             const QString& organizer)
{
    Competition event;
    event.name = name;
    event.date = date;
    event.place = place;
    event.organizer = organizer;
    return events(db).insertCompetition(event);
}

// A row as another program could have left it: texts and date value as given.
int addRawEvent(TeskDB& db, const QVariant& datum, const QString& place, const QString& organizer,
                const QString& name)
{
    // Stays 0 unless exec reports the inserted id through the out-parameter; callers check for a
    // positive id.
    int id = 0;
    // NULL in the first position leaves the ID to the engine; the bound values follow the table
    // order Datum, Ort, Veranstalter, Name, which is also the order rawRows reads them in.
    db.exec(QStringLiteral("INSERT INTO wettkampf VALUES (NULL, ?, ?, ?, ?)"),
            {datum, place, organizer, name}, &id);
    return id;
}

// Ids in the order the selector lists them, the blank entry (id 0) included where the editor has
// one.
QList<int> listedIds(const WettkampfEdit& edit)
{
    QList<int> ids;
    for (const GemoDBString& entry : edit.selector()->entryList())
        ids << entry.id;
    return ids;
}

// Chooses an event the way the user does: in the drop-down list.
void pick(WettkampfEdit& edit, int id)
{
    GemoComboBox* combo = edit.selector()->comboBox();
    // Goes through the combo box, so the editor reacts to the index change just as it does to a
    // user's choice.
    combo->setCurrentIndex(combo->findData(id));
}

// Tests compute dates relative to this, so they do not age; a run that crosses midnight could see
// two different values.
QDate today() { return QDate::currentDate(); }


} // namespace test_eventeditor

// QtTest runs these slots in declaration order; each *_data slot supplies the rows for the slot of
// the same name without the suffix.
class TestEventEditor : public QObject
{
    Q_OBJECT
private slots:
    void newEditorListsEventsFromToday();
    void unchangedEventKeepsItsRow_data();
    void unchangedEventKeepsItsRow();
    void changeReport_data();
    void changeReport();
    void typedEventStoredSimplified();
    void removeAsksAndReloads_data();
    void removeAsksAndReloads();
    void failedStoreIsReported();
    void restrictedOffersOnlyFixedEvent();
    void calendarSearchTakesChosenEvent();
    void takenOverEventIsStored();
    void withoutDatabase();
    void dialogOkStoresShownEvent();
};

void TestEventEditor::newEditorListsEventsFromToday()
{
    // A new database for each test, so ids and table contents start out empty.
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int past = test_eventeditor::addEvent(*db, QStringLiteral("Altpokal"), test_eventeditor::today().addYears(-1),
                              QStringLiteral("Halle A"), QStringLiteral("RV A"));
    const int next = test_eventeditor::addEvent(*db, QStringLiteral("Neupokal"), test_eventeditor::today().addDays(20),
                              QStringLiteral("Halle B"), QStringLiteral("RV B"));

    // The same flag pair as most tests here; restrictedOffersOnlyFixedEvent uses the reverse pair
    // and gets a different list.
    WettkampfEdit edit(nullptr, db.get(), true, false);
    // The empty entry first takes a new name typed in.
    QCOMPARE(test_eventeditor::listedIds(edit), (QList<int>{0, past, next}));
    QCOMPARE(edit.currentId(), 0);
    QCOMPARE(edit.dateEdit()->date(), test_eventeditor::today());
    QCOMPARE(edit.current().date, test_eventeditor::today());
    QVERIFY(edit.placeEdit()->text().isEmpty());
    QVERIFY(edit.organizerEdit()->text().isEmpty());
    // A new date cannot lie before today.
    edit.dateEdit()->setDate(test_eventeditor::today().addDays(-3));
    // The date edit was set three days back, but the current record keeps today.
    QCOMPARE(edit.current().date, test_eventeditor::today());
}

// Showing a stored event and saving it without edits writes nothing and
// keeps every byte of the table; overwriting it with the shown values stores
// the same row again.
void TestEventEditor::unchangedEventKeepsItsRow_data()
{
    // Rows for a raw event that the editor shows and then saves; overwriteKeepsRow says whether an
    // explicit overwrite must also leave the bytes alone.
    QTest::addColumn<QVariant>("datum");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("organizer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("overwriteKeepsRow");

    // 400 days back lies further in the past than a year.
    const QDate past = test_eventeditor::today().addDays(-400);
    QTest::newRow("past event") << QVariant(dateToTime(past)) << "Halle Nord"
                                << "RV Alt" << "Altpokal" << true;
    QTest::newRow("yesterday") << QVariant(dateToTime(test_eventeditor::today().addDays(-1))) << "Halle"
                               << "RV" << "Gestern" << true;
    QTest::newRow("future event") << QVariant(dateToTime(test_eventeditor::today().addDays(30))) << "Halle Süd"
                                  << "RSV Neu" << "Neupokal" << true;
    // Stored exactly as given by the raw insert. The place has 42 characters, more than the 31
    // that typing into the place field allows, yet current().place must still equal the stored
    // text, so the shown record is not cut down to the field.
    QTest::newRow("long texts with doubled blanks")
        << QVariant(dateToTime(test_eventeditor::today().addDays(5))) << " Sporthalle  am   Stadtpark Nord West Ende"
        << "RSV  Musterstadt 1898 e.V.  Abteilung Radball" << "Pokal  der  Stadt" << true;
    // An empty QVariant gives a stored event without a valid date; the date edit check below is
    // skipped for it.
    QTest::newRow("no date") << QVariant() << "Halle" << "RV" << "Ohne Datum" << true;
    // An older file kept the date at midnight; only a real edit renews it.
    QTest::newRow("date at midnight") << QVariant(dateToTime(past) - 43200) << "Halle"
                                      << "RV" << "Mitternacht" << false;
}

void TestEventEditor::unchangedEventKeepsItsRow()
{
    QFETCH(QVariant, datum);
    QFETCH(QString, place);
    QFETCH(QString, organizer);
    QFETCH(QString, name);
    // false only for the midnight row, where slotUpdate is allowed to rewrite the stored date.
    QFETCH(bool, overwriteKeepsRow);

    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // A second event that the editor never touches, so the byte comparisons also cover a row
    // outside the one shown.
    QVERIFY(test_eventeditor::addEvent(*db, QStringLiteral("Anderer Pokal"), test_eventeditor::today(), QStringLiteral("X"),
                     QStringLiteral("Y")) > 0);
    const int id = test_eventeditor::addRawEvent(*db, datum, place, organizer, name);
    QVERIFY(id > 0);
    Competition stored;
    // Read back through the API to get the values as the editor should show them after its own
    // conversion of the raw row.
    QVERIFY(test_eventeditor::events(*db).getCompetition(stored, id));
    // Snapshot taken before the editor exists, so anything the editor writes, even while only
    // showing, changes the comparison.
    const QStringList before = test_eventeditor::rawRows(*db);

    WettkampfEdit edit(nullptr, db.get(), true, false);
    test_eventeditor::pick(edit, id);
    QCOMPARE(edit.currentId(), id);
    // The date edit cannot show a missing date, so it is compared only for valid dates;
    // current().date is compared in every row, so a missing date must stay missing.
    if (stored.date.isValid())
        QCOMPARE(edit.dateEdit()->date(), stored.date);
    QCOMPARE(edit.current().date, stored.date);
    QCOMPARE(edit.current().place, stored.place);
    QCOMPARE(edit.current().organizer, stored.organizer);
    QCOMPARE(edit.current().name, stored.name);

    QString report;
    // checkEntryChanged writes a text naming each changed field into report; empty means no field
    // differs from the stored row.
    edit.checkEntryChanged(report);
    QCOMPARE(report, QString());

    {
        // Any question here would be a fault: nothing was edited.
        DialogAnswerer answerer;
        RecordingPrompt prompt;
        // Nothing was edited, so the save must neither ask nor write; the prompt list is checked
        // while the RecordingPrompt still lives.
        edit.saveEntry();
        QCOMPARE(prompt.seen(), QStringList());
    }
    // Compared after the block has closed.
    QCOMPARE(test_eventeditor::rawRows(*db), before);

    if (overwriteKeepsRow) {
        RecordingPrompt prompt;
        // An explicit overwrite with the shown values; for the rows marked true it must rewrite
        // the same bytes and ask nothing.
        edit.slotUpdate();
        QCOMPARE(prompt.seen(), QStringList());
        QCOMPARE(test_eventeditor::rawRows(*db), before);
    }
}

void TestEventEditor::changeReport_data()
{
    // The stored event has place "Halle A", organizer "RV A" and a date ten days ahead; each row
    // sets new field values, adds dayShift days to the date and gives the expected report.
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("organizer");
    QTest::addColumn<int>("dayShift");
    QTest::addColumn<QString>("report");

    const QString placeLine = QStringLiteral("der <b>Ort</b> wurde geändert<br>");
    const QString organizerLine = QStringLiteral("der <b>Veranstalter</b> wurde geändert<br>");
    const QString dateLine = QStringLiteral("das <b>Datum</b> wurde geändert<br>");
    QTest::newRow("organizer only") << "Halle A" << "RV B" << 0 << organizerLine;
    QTest::newRow("place only") << "Halle C" << "RV A" << 0 << placeLine;
    QTest::newRow("one day later") << "Halle A" << "RV A" << 1 << dateLine;
    QTest::newRow("one day earlier") << "Halle A" << "RV A" << -1 << dateLine;
    // The lines come in the fixed order place, organizer, date, whichever field was edited first.
    QTest::newRow("everything") << "Halle C" << "RV B" << 7
                                << placeLine + organizerLine + dateLine;
    // A change of case alone counts as a change.
    QTest::newRow("case of the place") << "halle a" << "RV A" << 0 << placeLine;
    // Blanks alone do not: "  Halle   A " simplifies to "Halle A", the stored value, so the report
    // is empty and nothing is stored.
    QTest::newRow("blanks only") << "  Halle   A " << " RV  A" << 0 << QString();
}

// The report lists the changed fields in their order; a non-empty one makes
// the selector ask, and "überschreiben" stores the shown values.
void TestEventEditor::changeReport()
{
    QFETCH(QString, place);
    QFETCH(QString, organizer);
    QFETCH(int, dayShift);
    QFETCH(QString, report);

    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Ten days ahead, so even the shift of -1 keeps the date after today.
    const QDate date = test_eventeditor::today().addDays(10);
    const int id = test_eventeditor::addEvent(*db, QStringLiteral("Pokal"), date, QStringLiteral("Halle A"),
                            QStringLiteral("RV A"));
    const QStringList before = test_eventeditor::rawRows(*db);

    WettkampfEdit edit(nullptr, db.get(), true, false);
    test_eventeditor::pick(edit, id);
    edit.placeEdit()->setText(place);
    edit.organizerEdit()->setText(organizer);
    // All three fields are set in every row, with the unchanged ones set to their stored values,
    // so only the intended differences remain.
    edit.dateEdit()->setDate(date.addDays(dayShift));

    QString seen;
    edit.checkEntryChanged(seen);
    QCOMPARE(seen, report);

    DialogAnswerer answerer;
    QString asked;
    // A handler is queued only when a question is expected; pending() must reach 0 afterwards, so
    // an expected question that never appears fails the test.
    if (!report.isEmpty()) {
        answerer.handleNext([&asked](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            // Anything other than a QMessageBox leaves asked empty, which fails the startsWith
            // check below.
            asked = box ? box->text() : QString();
            // Clicks the button labelled "überschreiben", which stores the shown values.
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("überschreiben"))
                    button->click();
        });
    }
    edit.saveEntry();
    QCOMPARE(answerer.pending(), 0);
    if (report.isEmpty()) {
        // With nothing changed, saveEntry writes no byte.
        QCOMPARE(test_eventeditor::rawRows(*db), before);
        return;
    }
    // The question begins with the report; further text may follow it.
    QVERIFY2(asked.startsWith(report), qPrintable(asked));
    Competition stored;
    QVERIFY(test_eventeditor::events(*db).getCompetition(stored, id));
    // The stored texts are the simplified forms of what was typed.
    QCOMPARE(stored.place, place.simplified());
    QCOMPARE(stored.organizer, organizer.simplified());
    QCOMPARE(stored.date, date.addDays(dayShift));
    QCOMPARE(stored.name, QStringLiteral("Pokal"));
    // Overwritten in place: the row count is unchanged.
    QCOMPARE(test_eventeditor::rawRows(*db).size(), before.size());
    QCOMPARE(edit.currentId(), id);
}

// A name typed into the box becomes a new event with simplified texts;
// place and organizer take 31 characters.
void TestEventEditor::typedEventStoredSimplified()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    WettkampfEdit edit(nullptr, db.get(), true, false);
    // keyClicks types into the combo box's line edit as a user would, giving a name that is not in
    // the list.
    QTest::keyClicks(edit.selector()->comboBox()->lineEdit(), QStringLiteral("  Pokal   Nord "));
    QTest::keyClicks(edit.placeEdit(), QStringLiteral("Sporthalle  am Stadtpark Nord West Ende"));
    QTest::keyClicks(edit.organizerEdit(), QStringLiteral(" RV   Nord "));
    edit.dateEdit()->setDate(test_eventeditor::today().addDays(3));
    // The 39 typed characters are cut to 31, "Sporthalle  am Stadtpark Nord W"; simplifying the
    // double blank then stores the 30 characters checked below.
    QCOMPARE(edit.placeEdit()->text().size(), 31);

    {
        // The answerer lives only while the save runs.
        DialogAnswerer answerer;
        edit.saveEntry();
    }
    QList<Competition> all;
    QVERIFY(test_eventeditor::events(*db).getCompetitions(all, nullptr));
    // The table started empty, so the single row must be the one just stored.
    QCOMPARE(all.size(), 1);
    const Competition& stored = all.first();
    QCOMPARE(stored.name, QStringLiteral("Pokal Nord"));
    QCOMPARE(stored.place, QStringLiteral("Sporthalle am Stadtpark Nord W"));
    QCOMPARE(stored.organizer, QStringLiteral("RV Nord"));
    QCOMPARE(stored.date, test_eventeditor::today().addDays(3));
    // After storing, the editor shows the new event and lists its id.
    QCOMPARE(edit.currentId(), stored.id);
    QVERIFY(test_eventeditor::listedIds(edit).contains(stored.id));
}

void TestEventEditor::removeAsksAndReloads_data()
{
    // Whether the removal question is answered Yes or No.
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

void TestEventEditor::removeAsksAndReloads()
{
    QFETCH(bool, confirm);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int keep = test_eventeditor::addEvent(*db, QStringLiteral("Bleibt"), test_eventeditor::today(), QStringLiteral("A"),
                              QStringLiteral("B"));
    const int gone = test_eventeditor::addEvent(*db, QStringLiteral("Weg"), test_eventeditor::today().addDays(1), QStringLiteral("Halle"),
                              QStringLiteral("RV"));
    WettkampfEdit edit(nullptr, db.get(), true, false);
    test_eventeditor::pick(edit, gone);
    // The save bar inside the editor; the test relies on its second push button being the remove
    // button.
    auto* bar = edit.findChild<mysave*>();
    QVERIFY(bar);
    const QList<QPushButton*> buttons = bar->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);

    DialogAnswerer answerer;
    // The answer is queued before the click that asks.
    answerer.answer(confirm ? QMessageBox::Yes : QMessageBox::No);
    buttons.at(1)->click();
    // 0 pending proves the question was actually asked.
    QCOMPARE(answerer.pending(), 0);

    Competition stored;
    // getCompetition finds the row only if the removal was declined.
    QCOMPARE(test_eventeditor::events(*db).getCompetition(stored, gone), !confirm);
    QVERIFY(test_eventeditor::events(*db).getCompetition(stored, keep));
    if (confirm) {
        // After a removal the list is reloaded down to the blank entry and the kept event, and the
        // editor falls back to the blank entry with empty fields.
        QCOMPARE(test_eventeditor::listedIds(edit), (QList<int>{0, keep}));
        QCOMPARE(edit.currentId(), 0);
        QVERIFY(edit.placeEdit()->text().isEmpty());
    } else {
        // Declining leaves the removed-to-be event shown unchanged.
        QCOMPARE(edit.currentId(), gone);
        QCOMPARE(edit.placeEdit()->text(), QStringLiteral("Halle"));
    }
}

// A store the database refuses is reported with its reason, and the typed
// values stay shown.
void TestEventEditor::failedStoreIsReported()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Built before the drop, so the editor loads its list normally.
    WettkampfEdit edit(nullptr, db.get(), true, false);
    // Without the table, the insert that saveEntry attempts must fail.
    QVERIFY(db->exec("DROP TABLE wettkampf"));
    QTest::keyClicks(edit.selector()->comboBox()->lineEdit(), QStringLiteral("Pokal"));
    edit.placeEdit()->setText(QStringLiteral("Halle"));

    RecordingPrompt prompt;
    DialogAnswerer answerer;
    edit.saveEntry();
    // Exactly one prompt, at Critical level.
    QCOMPARE(prompt.levels(), (QList<UserPrompt::Level>{UserPrompt::Critical}));
    QVERIFY(!db->lastError().isEmpty());
    // The prompt text ends with the database's own error text.
    QVERIFY2(prompt.lastText().endsWith(db->lastError()), qPrintable(prompt.lastText()));
    // No id was given out, and the typed place and name are still shown, so the user can try
    // again.
    QCOMPARE(edit.currentId(), 0);
    QCOMPARE(edit.placeEdit()->text(), QStringLiteral("Halle"));
    QCOMPARE(edit.current().name, QStringLiteral("Pokal"));
}

void TestEventEditor::restrictedOffersOnlyFixedEvent()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    test_eventeditor::addEvent(*db, QStringLiteral("Erster"), test_eventeditor::today(), QStringLiteral("A"), QStringLiteral("B"));
    const int fixed = test_eventeditor::addEvent(*db, QStringLiteral("Zweiter"), test_eventeditor::today().addDays(2),
                               QStringLiteral("Halle 2"), QStringLiteral("RV 2"));
    // With this flag pair the list is empty and the save bar is missing until an event is set.
    WettkampfEdit edit(nullptr, db.get(), false, true);
    QCOMPARE(test_eventeditor::listedIds(edit), QList<int>());
    QVERIFY(!edit.findChild<mysave*>());

    // Only the event set here is offered; "Erster", though stored, never appears.
    edit.setCompetitionId(fixed);
    QCOMPARE(test_eventeditor::listedIds(edit), QList<int>{fixed});
    QCOMPARE(edit.currentId(), fixed);
    QCOMPARE(edit.placeEdit()->text(), QStringLiteral("Halle 2"));
    QCOMPARE(edit.current().name, QStringLiteral("Zweiter"));
}

// The search button opens the calendar window for two days either side of
// the chosen date; a picked entry fills name, place and date, empties the
// organizer, and the window stays for the next search.
void TestEventEditor::calendarSearchTakesChosenEvent()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // A local HTTP server that stands in for all five online readers.
    LoopbackHttpServer server;
    QVERIFY(server.start());
    const QDate day = test_eventeditor::today().addDays(10);
    const QString makerPath = QStringLiteral("/tk/query.php");
    // The request target the maker path receives for the chosen day; only this exact target gets a
    // competition in reply.
    const QByteArray foundTarget =
        (makerPath + QStringLiteral("?d=") + day.toString(QStringLiteral("yyyy-MM-dd"))).toUtf8();
    // Every site on the one server; only the maker's page of the day names a competition.
    server.onRequest = [&server, foundTarget](const LoopbackRequest& request) {
        // Each request sets the reply for its own path; every target other than foundTarget gets
        // an empty body.
        server.setAnswer(request.path(),
                         LoopbackAnswer::ok(request.target == foundTarget
                                                ? QByteArray("Kalenderpokal|Halle K|4|0|0\n")
                                                : QByteArray()));
    };
    for (const char* key : { HttpTarvikReader::addressKey, HttpSwissReader::addressKey,
                             HttpZododoreAtReader::addressKey, HttpPankracReader::addressKey,
                             HttpHongKongReader::addressKey })
        QSettings().setValue(QStringLiteral("Online/") + QLatin1String(key),
                             server.url(QStringLiteral("/")).toString());

    WettkampfEdit edit(nullptr, db.get(), true, false);
    edit.organizerEdit()->setText(QStringLiteral("Alter Veranstalter"));
    edit.dateEdit()->setDate(day);
    // The calendar window does not exist until the search button is first clicked.
    QCOMPARE(edit.calendarWindow(), nullptr);
    edit.searchButton()->click();
    HttpCompetitionWidget* window = edit.calendarWindow();
    QVERIFY(window);
    QCOMPARE(window->parentWidget(), &edit);
    QVERIFY(window->isVisible());
    QCOMPARE(window->mode(), int(HttpCompetitionWidget::Announcements));
    // Requests are asynchronous, so the check retries until five tabs exist or the wait limit is
    // reached.
    QTRY_COMPARE_WITH_TIMEOUT(window->tabs()->count(), 5, testsupport::machineWaitMs);
    QStringList makerDays;
    // Collects the d parameter of every request to the maker path, in the order the requests
    // arrived.
    for (const LoopbackRequest& request : server.requestsFor(makerPath))
        makerDays << QUrlQuery(QUrl::fromEncoded(request.target)).queryItemValue(QStringLiteral("d"));
    QStringList expectedDays;
    // Two days either side of the chosen day, in rising order: day-2 to day+2.
    for (int offset = -2; offset <= 2; ++offset)
        expectedDays << day.addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(makerDays, expectedDays);

    CompetitionButton* pick = nullptr;
    // Exactly one CompetitionButton must be found, the one built from the single reply line.
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (auto* found = dynamic_cast<CompetitionButton*>(button)) {
            QVERIFY2(!pick, "one competition was found");
            pick = found;
        }
    }
    QVERIFY(pick);
    pick->click();
    // Picking an entry hides the window.
    QVERIFY(!window->isVisible());
    QCOMPARE(edit.selector()->comboBox()->currentText(), QStringLiteral("Kalenderpokal"));
    QCOMPARE(edit.placeEdit()->text(), QStringLiteral("Halle K"));
    // The old organizer text is cleared, since the calendar entry carries no organizer.
    QCOMPARE(edit.organizerEdit()->text(), QString());
    QCOMPARE(edit.dateEdit()->date(), day);
    QCOMPARE(edit.current().name, QStringLiteral("Kalenderpokal"));
    QCOMPARE(edit.current().organizer, QString());
    // Taking over an entry only fills the fields; nothing is stored until a save.
    QCOMPARE(test_eventeditor::rawRows(*db), QStringList());

    edit.searchButton()->click();
    // A second search reuses the same window.
    QCOMPARE(edit.calendarWindow(), window);
    QVERIFY(window->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(window->tabs()->count(), 5, testsupport::machineWaitMs);
    // Waits until the HTTP engine has no work left, so no reply is still on its way when the
    // settings are removed and the test ends.
    QTRY_VERIFY_WITH_TIMEOUT(HttpEngine::instance()->isIdle(), testsupport::machineWaitMs);
    QSettings().remove(QStringLiteral("Online"));
}

// An event handed in from outside fills name, place and date, empties the
// organizer and is stored as a new event.
void TestEventEditor::takenOverEventIsStored()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    WettkampfEdit edit(nullptr, db.get(), true, false);
    edit.organizerEdit()->setText(QStringLiteral("Alter Veranstalter"));
    Competition found;
    found.name = QStringLiteral("Kalenderpokal");
    found.place = QStringLiteral("Halle K");
    found.date = QDate(2024, 5, 10);
    // Called directly, without any calendar window.
    edit.WettkampfSelected(found);
    QCOMPARE(edit.selector()->comboBox()->currentText(), QStringLiteral("Kalenderpokal"));
    QCOMPARE(edit.placeEdit()->text(), QStringLiteral("Halle K"));
    QCOMPARE(edit.organizerEdit()->text(), QString());
    QCOMPARE(edit.dateEdit()->date(), QDate(2024, 5, 10));
    // Taking over an event does not match it to a stored row; it stays a new event with id 0.
    QCOMPARE(edit.currentId(), 0);

    {
        DialogAnswerer answerer;
        // Since the event is new, the save inserts a row.
        edit.saveEntry();
    }
    QList<Competition> all;
    QVERIFY(test_eventeditor::events(*db).getCompetitions(all, nullptr));
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().name, QStringLiteral("Kalenderpokal"));
    QCOMPARE(all.first().place, QStringLiteral("Halle K"));
    // The organizer typed before the takeover was cleared and is stored empty.
    QCOMPARE(all.first().organizer, QString());
    QCOMPARE(all.first().date, QDate(2024, 5, 10));
}

// Without a database the editor shows and edits, but stores nothing.
void TestEventEditor::withoutDatabase()
{
    // No database at all: the list holds only the blank entry.
    WettkampfEdit edit(nullptr, nullptr, true, false);
    QCOMPARE(test_eventeditor::listedIds(edit), QList<int>{0});
    Competition found;
    found.name = QStringLiteral("Ohne Datenbank");
    found.place = QStringLiteral("Halle");
    found.organizer = QStringLiteral("RV");
    found.date = test_eventeditor::today().addDays(4);
    edit.WettkampfSelected(found);
    QCOMPARE(edit.selector()->comboBox()->currentText(), QStringLiteral("Ohne Datenbank"));
    QCOMPARE(edit.placeEdit()->text(), QStringLiteral("Halle"));
    QCOMPARE(edit.dateEdit()->date(), test_eventeditor::today().addDays(4));

    edit.organizerEdit()->setText(QStringLiteral("  Neuer   RV "));
    // The current record simplifies texts even without a database.
    QCOMPARE(edit.current().organizer, QStringLiteral("Neuer RV"));
    QCOMPARE(edit.current().name, QStringLiteral("Ohne Datenbank"));

    DialogAnswerer answerer;
    RecordingPrompt prompt;
    edit.saveEntry();
    edit.slotRemove();
    // Neither the save nor the removal raises a prompt, and the id stays 0.
    QCOMPARE(prompt.seen(), QStringList());
    QCOMPARE(edit.currentId(), 0);
}

void TestEventEditor::dialogOkStoresShownEvent()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // The dialog wraps an editor, reached through editor().
    WettkampfDialog dialog(nullptr, db.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Wettkampf Dialog"));
    QTest::keyClicks(dialog.editor()->selector()->comboBox()->lineEdit(), QStringLiteral("Pokal"));
    dialog.editor()->placeEdit()->setText(QStringLiteral("Halle"));
    {
        DialogAnswerer answerer;
        // OK() stores the shown event and accepts the dialog; selectedId then reports the new
        // row's id.
        dialog.OK();
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QList<Competition> all;
    QVERIFY(test_eventeditor::events(*db).getCompetitions(all, nullptr));
    QCOMPARE(all.size(), 1);
    QCOMPARE(dialog.selectedId(), all.first().id);
    QCOMPARE(all.first().place, QStringLiteral("Halle"));
}

// runTest runs the QtTest slots of TestEventEditor with the command-line arguments.
int main(int argc, char** argv) { return testsupport::runTest<TestEventEditor>(argc, argv); }
#include "test_eventeditor.moc"
