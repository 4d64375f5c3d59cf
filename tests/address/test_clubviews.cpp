/*
 * Tests the club views and the club selector. The view tests bind a VereinView or
 * AnsprechpartnerView to a Club record, then type, click or show again, and check what the record
 * and the fields hold afterwards. The selector tests open a VereinSelector over a fresh database
 * and change clubs only through the database. They then compare the selector with a newly built
 * one, check the choice and count its vereinSelected reports. The helpers in test_clubviews read
 * raw rows, retype fields, list a selector's entries and count model changes. Several tests set
 * the name order, and cleanup resets it after each test.
 */
#include "testmain.h"

#include "matchdaydb.h"
#include "address/ui/ansprechpartnerview.h"
#include "address/ui/nationselector.h"
#include "address/ui/vereinselector.h"
#include "address/ui/vereinview.h"
#include "widgets/gemolineedit.h"
#include "widgets/logoinput.h"
#include "db/gemoprops.h"
#include "db/transactionguard.h"
#include "widgets/gemocombobox.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include "wholetablereads.h"

#include <QSignalSpy>

#include <functional>

namespace test_clubviews {

// Encodes a solid-coloured RGB32 image of the given size in the named format into memory; the
// bytes serve as a logo blob exactly as a file would hold it.
QByteArray imageBytes(const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The stored row exactly as the file holds it, blobs and types included.
QStringList rawClubRow(TeskDB& db, int id)
{
    GemoDBResult layout;
    if (!db.query("PRAGMA table_info(vereine)", &layout))
        return {};
    QStringList columns;
    for (const QStringList& row : layout.rows)
        columns << QStringLiteral("quote(\"%1\")").arg(row.at(1));
    GemoDBResult result;
    // Anything other than exactly one row gives an empty list, which callers reject before
    // comparing.
    if (!db.query(QStringLiteral("SELECT %1 FROM vereine WHERE ID = ?").arg(columns.join(QLatin1Char(','))),
                  QVariantList { id }, &result)
        || result.rows.size() != 1)
        return {};
    return result.rows.first();
}

// Empties the field the way a user would and types the keys, umlauts
// included.
void retype(QLineEdit* edit, const QString& keys)
{
    // Selecting everything and pressing Backspace once clears any old text, so the new keys
    // replace it entirely instead of being inserted at the cursor.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // ASCII characters go as ordinary key clicks. A character above 127, such as ü, is sent as a
    // key event that carries only its text, because keyClick takes a single char.
    for (const QChar key : keys) {
        if (key.unicode() < 128)
            QTest::keyClick(edit, key.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(key), Qt::NoModifier);
    }
}

// Lists the ids of the selector's entries in their order; with an empty entry the first id is 0.
QList<int> ids(const GemoDBSelector& selector)
{
    QList<int> out;
    for (const GemoDBString& entry : selector.entryList())
        out << entry.id;
    return out;
}

// The entries as the box shows them, each with the id it answers for.
QStringList shown(const GemoDBSelector& selector)
{
    QStringList out;
    const QComboBox* box = selector.comboBox();
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i) + QLatin1Char('#') + box->itemData(i).toString();
    return out;
}

// How many entries the box's list took in and let go.
struct EntriesTouched
{
    // Counts rows from rowsInserted and rowsRemoved as last - first + 1 (rows 2 to 4 count as 3)
    // and counts each modelReset. The connections use context as receiver, so they end when the
    // struct is destroyed. Because the QObject member makes the struct non-copyable, the captured
    // this stays valid.
    explicit EntriesTouched(const QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex&, int first, int last) { removed += last - first + 1; });
        QObject::connect(model, &QAbstractItemModel::modelReset, &context, [this] { ++reset; });
    }
    QObject context;
    int inserted = 0;
    int removed = 0;
    int reset = 0;
};

// Returns what insertVerein returns; callers treat a value above 0 as stored, and one test also
// checks for -1.
int addClub(TeskDB& db, const QString& name)
{
    Club club;
    club.setName(name);
    return db.insertVerein(club);
}

} // namespace test_clubviews

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without it.
class TestClubViews : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void showingAndSavingKeepsRow_data();
    void showingAndSavingKeepsRow();
    void showingKeepsContactNames_data();
    void showingKeepsContactNames();
    void typedClubFields_data();
    void typedClubFields();
    void typedContactFields_data();
    void typedContactFields();
    void logoEdits();
    void longValuesShowTheirBeginning();
    void clicksOnContactView_data();
    void clicksOnContactView();

    void clubSelectorEntries();
    void clubSelectorFollowsClubs();
    void clubSelectorSetVerein();
    void clubSelectorLosesRemovedChoice();
    void clubSelectorReadsTheStoredClubAlone();
    void clubSelectorTakesABatchOnce();
    void clubSelectorRenewsTheEntriesItNames_data();
    void clubSelectorRenewsTheEntriesItNames();
};

// Qt Test calls cleanup after every test function. Resetting the order to first-name-first keeps a
// row that set lastFirst from leaking into the next test.
void TestClubViews::cleanup()
{
    setNameOrderLastFirst(false);
}

// Both views on a stored club, shown again and stored without an edit: the
// row stays byte-for-byte what it was, whatever form its values had.
void TestClubViews::showingAndSavingKeepsRow_data()
{
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<QByteArray>("logo");
    // A BMP logo must come back byte for byte, not re-encoded, after the views show it.
    QTest::newRow("bitmap logo") << false << "GER"
                                 << test_clubviews::imageBytes(QSize(40, 30), "BMP");
    // A logo larger than the shown size must not be scaled down in the record merely by being
    // shown.
    QTest::newRow("logo above the logo size")
        << true << "SUI" << test_clubviews::imageBytes(QSize(400, 350), "PNG");
    // An unknown nation code and an empty logo, then an empty nation, cover values a selector or
    // logo input might otherwise normalise.
    QTest::newRow("unknown nation, no logo") << false << "XKX" << QByteArray();
    QTest::newRow("no nation") << true << "" << QByteArray();
}

void TestClubViews::showingAndSavingKeepsRow()
{
    QFETCH(bool, lastFirst);
    QFETCH(QString, nation);
    QFETCH(QByteArray, logo);
    setNameOrderLastFirst(lastFirst);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club stored;
    stored.setName(QStringLiteral("RV Alt"));
    stored.federation = QStringLiteral("WSV");
    stored.number = QStringLiteral("0815");
    stored.nation = nation;
    stored.logo = logo;
    stored.contact.setFirstName(QStringLiteral("Hans Peter"));
    stored.contact.setLastName(QStringLiteral("Müller"));
    stored.contact.setStreet(QStringLiteral("Hauptstr. 1"));
    stored.contact.setPostcode(QStringLiteral("D-70173"));
    stored.contact.setCity(QStringLiteral("Stuttgart"));
    stored.contact.setEmail(QStringLiteral("hp@example.org"));
    const int id = db->insertVerein(stored);
    QVERIFY(id > 0);
    // Values an older program or an import left unsimplified.
    QVERIFY(db->exec(QStringLiteral("UPDATE vereine SET Name = 'RV  Alt  Stadt ', Verband = ' WSV', "
                                    "Nummer = '08 15 ' WHERE ID = %1").arg(id)));
    // The snapshot is taken after the raw update, so it holds the unsimplified values.
    const QStringList before = test_clubviews::rawClubRow(*db, id);
    QVERIFY(!before.isEmpty());

    Club club;
    QVERIFY(db->getVerein(club, id));
    // A copy of the record as read, so any write-back by the views while showing can be detected.
    const Club asRead = club;
    QWidget window;
    auto* clubView = new VereinView(&window, &club);
    auto* contactView = new AnsprechpartnerView(&window, &club, false);
    // The window is shown and exposed first, so the views have laid out as on screen before
    // updateAll shows the record again.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clubView->updateAll();
    contactView->updateAll();

    // If either view had written its shown text back, for example a simplified name or a re-split
    // contact name, these comparisons would fail.
    QVERIFY(club.isEqual(asRead));
    QVERIFY(club.contact.isEqual(asRead.contact));
    QCOMPARE(club.logo, logo);
    QVERIFY(db->updateVerein(club));
    // Storing the untouched record must rewrite the same literals. Text stays text ('0815' keeps
    // its leading zero), spaces are kept and the logo blob is unchanged.
    QCOMPARE(test_clubviews::rawClubRow(*db, id), before);
}

// The name field shows the display name; showing it does not split it anew.
void TestClubViews::showingKeepsContactNames_data()
{
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first name first") << false << "Hans Peter Müller";
    QTest::newRow("last name first") << true << "Müller, Hans Peter";
}

// A view without a parent is never shown; its constructor alone fills the fields from the record.
void TestClubViews::showingKeepsContactNames()
{
    QFETCH(bool, lastFirst);
    QFETCH(QString, shown);
    setNameOrderLastFirst(lastFirst);
    Club club;
    club.contact.setFirstName(QStringLiteral("Hans Peter"));
    club.contact.setLastName(QStringLiteral("Müller"));
    AnsprechpartnerView view(nullptr, &club, false);
    // The name field joins both names in the configured order, as the data rows spell out.
    QCOMPARE(view.nameEdit()->text(), shown);
    // Re-splitting the shown "Hans Peter Müller" without a comma would give first name "Hans" and
    // last name "Peter Müller", as typedContactFields shows; these checks rule that out.
    QCOMPARE(club.contact.firstName, QStringLiteral("Hans Peter"));
    QCOMPARE(club.contact.lastName, QStringLiteral("Müller"));

    // Showing another contact in the same view keeps that one's names too.
    club.contact.setFirstName(QStringLiteral("Anna Lena"));
    club.contact.setLastName(QStringLiteral("von Berg"));
    // updateAll shows the changed record again in the same view, and the record's names must
    // survive that too.
    view.updateAll();
    QCOMPARE(club.contact.firstName, QStringLiteral("Anna Lena"));
    QCOMPARE(club.contact.lastName, QStringLiteral("von Berg"));
}

// What the user types goes into the record at once, simplified; the field
// keeps what was typed.
void TestClubViews::typedClubFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("stored");
    // Typing collapses runs of spaces and trims the ends before storing: "  RV   Neu  Stadt "
    // becomes "RV Neu Stadt".
    QTest::newRow("name") << "name" << "  RV   Neu  Stadt " << "RV Neu Stadt";
    QTest::newRow("federation") << "federation" << " BDR  Süd" << "BDR Süd";
    QTest::newRow("number") << "number" << "12  34 " << "12 34";
    // A nation is stored upper-cased, even when only one letter has been typed.
    QTest::newRow("nation lower case") << "nation" << "aut" << "AUT";
    QTest::newRow("nation incomplete") << "nation" << "a" << "A";
}

void TestClubViews::typedClubFields()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    Club club;
    club.setName(QStringLiteral("RV Alt"));
    club.federation = QStringLiteral("WSV");
    club.number = QStringLiteral("1");
    club.nation = QStringLiteral("GER");
    VereinView view(nullptr, &club);
    const Club before = club;

    QLineEdit* edit = nullptr;
    // A pointer to member picks the Club field under test; name is the default, and the branches
    // below replace it.
    QString Club::*member = &Club::name;
    if (field == QLatin1String("name")) {
        edit = view.nameEdit();
    } else if (field == QLatin1String("federation")) {
        edit = view.federationEdit();
        member = &Club::federation;
    } else if (field == QLatin1String("number")) {
        edit = view.numberEdit();
        member = &Club::number;
    } else {
        // The nation is typed into the nation selector's own line edit.
        edit = view.nationSelector()->lineEdit();
        member = &Club::nation;
    }
    test_clubviews::retype(edit, keys);
    QCOMPARE(club.*member, stored);
    // Only the plain fields must keep the keys as typed; for the nation the record's value alone
    // is checked.
    if (field != QLatin1String("nation"))
        QCOMPARE(edit->text(), keys);
    // Nothing else of the record changed.
    Club expected = before;
    // The expected record is the one from before typing with only the chosen member replaced, so a
    // change to any other field fails isEqual.
    expected.*member = stored;
    expected.nameKey.clear();
    QVERIFY(club.isEqual(expected));
}

void TestClubViews::typedContactFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("stored");
    // With a comma, the part before it is the last name: "Müller,  Hans Peter" gives first name
    // "Hans Peter" and last name "Müller".
    QTest::newRow("name with comma") << "name" << "Müller,  Hans Peter" << "Hans Peter" << "Müller" << "";
    // Without a comma, the first word is the first name and the rest the last name: "Hans  Peter
    // Müller " gives "Hans" and "Peter Müller".
    QTest::newRow("name without comma") << "name" << "Hans  Peter Müller " << "Hans" << "Peter Müller" << "";
    QTest::newRow("street") << "street" << " Am  Ring 5" << "Eva" << "Alt" << "Am Ring 5";
    // Simplifying collapses the spaces but keeps one: "D-  70173" is stored as "D- 70173".
    QTest::newRow("postcode") << "postcode" << "D-  70173" << "Eva" << "Alt" << "D- 70173";
    QTest::newRow("city") << "city" << "Bad  Cannstatt " << "Eva" << "Alt" << "Bad Cannstatt";
    QTest::newRow("phone") << "phone" << "0711  1" << "Eva" << "Alt" << "0711 1";
    QTest::newRow("fax") << "fax" << " 0711 2" << "Eva" << "Alt" << "0711 2";
    QTest::newRow("email") << "email" << "eva@example.org " << "Eva" << "Alt" << "eva@example.org";
}

void TestClubViews::typedContactFields()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, stored);
    Club club;
    club.contact.setFirstName(QStringLiteral("Eva"));
    club.contact.setLastName(QStringLiteral("Alt"));
    AnsprechpartnerView view(nullptr, &club, false);

    // Each entry pairs a field name with its edit and the record member it writes. One loop picks
    // the edit to type into and another checks every member afterwards.
    const struct {
        const char* name;
        GemoLineEdit* edit;
        const QString* value;
    } fields[] = { { "street", view.streetEdit(), &club.contact.street },
                   { "postcode", view.postcodeEdit(), &club.contact.postcode },
                   { "city", view.cityEdit(), &club.contact.city },
                   { "phone", view.phoneEdit(), &club.contact.phone },
                   { "fax", view.faxEdit(), &club.contact.fax },
                   { "email", view.emailEdit(), &club.contact.email } };
    // The name edit is the default, used when the field name matches no entry.
    GemoLineEdit* edit = view.nameEdit();
    for (const auto& candidate : fields) {
        if (field == QLatin1String(candidate.name))
            edit = candidate.edit;
    }
    test_clubviews::retype(edit, keys);
    // The field keeps exactly the typed keys, spaces included; only the record gets the simplified
    // value.
    QCOMPARE(edit->text(), keys);
    QCOMPARE(club.contact.firstName, first);
    QCOMPARE(club.contact.lastName, last);
    // Only the typed field's member holds a value; every other one stays empty. For the name rows
    // all of them must be empty.
    for (const auto& candidate : fields)
        QCOMPARE(*candidate.value, field == QLatin1String(candidate.name) ? stored : QString());
}

// A new logo is kept as PNG; removing it empties the record's logo.
void TestClubViews::logoEdits()
{
    Club club;
    club.logo = test_clubviews::imageBytes(QSize(20, 20), "BMP");
    VereinView view(nullptr, &club);
    // QTRY_VERIFY keeps processing events until its timeout, so the check also passes if the input
    // receives the picture only after construction.
    QTRY_VERIFY(!view.logoInput()->logo().isNull());

    QPixmap replacement(30, 10);
    replacement.fill(Qt::blue);
    // Setting a logo writes the record at once. Loading with the "PNG" format succeeds only for
    // PNG data, which proves both the format and the 30 by 10 size.
    view.logoInput()->setLogo(replacement);
    QImage storedImage;
    QVERIFY(storedImage.loadFromData(club.logo.bytes(), "PNG"));
    QCOMPARE(storedImage.size(), QSize(30, 10));

    // Removing the logo leaves the record's logo empty rather than holding an empty image.
    view.logoInput()->removeLogo();
    QVERIFY(club.logo.isEmpty());
}

// A value longer than its field is shown from its first character.
void TestClubViews::longValuesShowTheirBeginning()
{
    const QString longText = QStringLiteral("Radsportverein Edelweiß Oberkochen-Unterkochen 1899 e. V.");
    Club club;
    club.setName(longText);
    club.federation = longText;
    club.contact.setStreet(longText);
    club.contact.setEmail(QStringLiteral("vorstand.radsport.oberkochen.unterkochen@example.org"));
    QWidget window;
    // At 200 pixels wide, none of these texts fits in its field.
    window.resize(200, 400);
    auto* clubView = new VereinView(&window, &club);
    // The contact view is read-only here, so the check covers read-only fields as well.
    auto* contactView = new AnsprechpartnerView(&window, &club, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QLineEdit* edit : { clubView->nameEdit(), static_cast<QLineEdit*>(clubView->federationEdit()),
                             static_cast<QLineEdit*>(contactView->streetEdit()),
                             static_cast<QLineEdit*>(contactView->emailEdit()) }) {
        QVERIFY(!edit->text().isEmpty());
        // QLineEdit::setText leaves the cursor at the end, which scrolls to the text's tail.
        // Position 0 means the views move it back so that the start shows.
        QCOMPARE(edit->cursorPosition(), 0);
    }
}

// Read-only, every field and the box itself report each click once, and the
// fields take no typing; editable, only the box outside the fields does.
void TestClubViews::clicksOnContactView_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only") << true;
    QTest::newRow("editable") << false;
}

void TestClubViews::clicksOnContactView()
{
    QFETCH(bool, readOnly);
    Club club;
    club.contact.setFirstName(QStringLiteral("Eva"));
    club.contact.setLastName(QStringLiteral("Alt"));
    club.contact.setCity(QStringLiteral("Ulm"));
    AnsprechpartnerView view(nullptr, &club, readOnly);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Every emission of focused is recorded, so its count can be checked after each click.
    QSignalSpy focused(&view, &AnsprechpartnerView::focused);

    const QList<GemoLineEdit*> fields { view.nameEdit(), view.postcodeEdit(), view.cityEdit(),
                                        view.streetEdit(), view.phoneEdit(), view.emailEdit(),
                                        view.faxEdit() };
    int expected = 0;
    for (GemoLineEdit* edit : fields) {
        // Read-only fields refuse edits and have no frame; editable ones have both.
        QCOMPARE(edit->isReadOnly(), readOnly);
        QCOMPARE(edit->hasFrame(), !readOnly);
        QTest::mouseClick(edit, Qt::LeftButton);
        // Only read-only fields report a click, one report each, so expected rises only then.
        if (readOnly)
            ++expected;
        QCOMPARE(focused.size(), expected);
    }
    // The click lands 3 pixels inside the bottom-left corner, outside every field, and both modes
    // must report it once.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(3, view.height() - 3));
    QCOMPARE(focused.size(), expected + 1);

    // Typing goes to the city field. Read-only, the record keeps "Ulm"; editable, the record takes
    // "Ulmx" at once.
    QTest::keyClicks(view.cityEdit(), QStringLiteral("x"));
    QCOMPARE(club.contact.city, readOnly ? QStringLiteral("Ulm") : QStringLiteral("Ulmx"));
}

// With an empty entry the list starts with an empty line of id 0, then the
// clubs by name; with nothing chosen the current club is an empty record.
void TestClubViews::clubSelectorEntries()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // Entries are sorted by name, not by id: "RSV Zell" comes before "RV Aalen" because 'S' sorts
    // before 'V'.
    const int zell = test_clubviews::addClub(*db, QStringLiteral("RSV Zell"));
    const int aalen = test_clubviews::addClub(*db, QStringLiteral("RV Aalen"));

    // The third argument adds the leading empty entry.
    VereinSelector withEmpty(nullptr, db.get(), true);
    QCOMPARE(test_clubviews::ids(withEmpty), (QList<int> { 0, zell, aalen }));
    QCOMPARE(withEmpty.entryList().first().text, QString());
    // Nothing is chosen yet, so the id is 0 and the current club is an empty record.
    QCOMPARE(withEmpty.currentId(), 0);
    QCOMPARE(withEmpty.currentClub().id, 0);
    QVERIFY(withEmpty.currentClub().name.isEmpty());

    VereinSelector plain(nullptr, db.get(), false);
    QCOMPARE(test_clubviews::ids(plain), (QList<int> { zell, aalen }));
    // setVerein chooses by id, and currentClub then holds the stored record.
    plain.setVerein(aalen);
    QCOMPARE(plain.currentClub().id, aalen);
    QCOMPARE(plain.currentClub().name, QStringLiteral("RV Aalen"));
}

// A club stored elsewhere appears in its alphabetical place; a renamed chosen
// club stays chosen under its new name without a new report.
void TestClubViews::clubSelectorFollowsClubs()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int aalen = test_clubviews::addClub(*db, QStringLiteral("RV Aalen"));
    const int zell = test_clubviews::addClub(*db, QStringLiteral("RV Zell"));
    VereinSelector selector(nullptr, db.get(), true);
    selector.setVerein(zell);
    // The spy starts after setVerein, so only reports caused by the later database changes count.
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);

    // The club is stored through the database alone. QTRY_COMPARE waits until the selector has
    // followed, and "RV Mitte" appears between Aalen and Zell.
    const int mitte = test_clubviews::addClub(*db, QStringLiteral("RV Mitte"));
    QTRY_COMPARE(test_clubviews::ids(selector), (QList<int> { 0, aalen, mitte, zell }));

    Club renamed;
    QVERIFY(db->getVerein(renamed, zell));
    renamed.setName(QStringLiteral("RV Berg"));
    QVERIFY(db->updateVerein(renamed));
    // renamed.id equals zell; its new name "RV Berg" sorts it between Aalen and Mitte.
    QTRY_COMPARE(test_clubviews::ids(selector), (QList<int> { 0, aalen, renamed.id, mitte }));
    QCOMPARE(selector.currentId(), zell);
    QCOMPARE(selector.comboBox()->currentText(), QStringLiteral("RV Berg"));
    QCOMPARE(selector.currentClub().name, QStringLiteral("RV Berg"));
    // The choice only changed its text, so no vereinSelected may be emitted.
    QVERIFY(reported.isEmpty());
}

// setVerein reports the chosen club once, also when the id is not listed
// (the choice then stays).
void TestClubViews::clubSelectorSetVerein()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int aalen = test_clubviews::addClub(*db, QStringLiteral("RV Aalen"));
    const int zell = test_clubviews::addClub(*db, QStringLiteral("RV Zell"));
    VereinSelector selector(nullptr, db.get(), false);
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);

    // Each setVerein call reports once, with the id then chosen.
    selector.setVerein(zell);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.last().at(0).toInt(), zell);
    // Id 9999 is not listed, so the choice stays on Zell, and it is reported again with Zell's id.
    selector.setVerein(9999);
    QCOMPARE(reported.size(), 2);
    QCOMPARE(reported.last().at(0).toInt(), zell);
    // This selector has no empty entry, and the last report still names Zell.
    selector.setVerein(0);
    QCOMPARE(reported.last().at(0).toInt(), zell);
    // Without the empty entry, index 0 is "RV Aalen", and changing the box's index reports its id.
    selector.comboBox()->setCurrentIndex(0);
    QCOMPARE(reported.last().at(0).toInt(), aalen);
}

// A removed chosen club leaves the selector on the empty line, reported as 0.
void TestClubViews::clubSelectorLosesRemovedChoice()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int aalen = test_clubviews::addClub(*db, QStringLiteral("RV Aalen"));
    const int zell = test_clubviews::addClub(*db, QStringLiteral("RV Zell"));
    VereinSelector selector(nullptr, db.get(), true);
    selector.setVerein(zell);
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);
    // The chosen club is removed through the database; the selector must drop its entry and fall
    // back to the empty line.
    QVERIFY(db->removeVerein(zell));
    QTRY_COMPARE(test_clubviews::ids(selector), (QList<int> { 0, aalen }));
    QCOMPARE(reported.size(), 1);
    // One report with 0 tells listeners that the choice is gone.
    QCOMPARE(reported.last().at(0).toInt(), 0);
    QCOMPARE(selector.currentClub().id, 0);
}

// Clubs stored and removed in one transaction (an import, a merge) reach
// the box as one batch: it shows the clubs anew once, as the batch ends,
// not once per club; the choice stays.
void TestClubViews::clubSelectorTakesABatchOnce()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int aalen = test_clubviews::addClub(*db, QStringLiteral("RV Aalen"));
    const int zell = test_clubviews::addClub(*db, QStringLiteral("RV Zell"));
    VereinSelector selector(nullptr, db.get(), true);
    selector.setVerein(zell);
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);
    // What the box offers as each club's signal has reached it.
    QList<QList<int>> shownAtSignal;
    // Records the selector's ids each time the database signals a stored or removed club.
    const auto look = [&shownAtSignal, &selector] { shownAtSignal << test_clubviews::ids(selector); };
    connect(db.get(), &AddressDB::signalVereinChanged, &selector, look);
    connect(db.get(), &AddressDB::signalVereinRemoved, &selector, look);
    int mitte = 0;
    {
        // Everything until commit runs in one transaction; guard.commit() must succeed for the
        // test to continue.
        TransactionGuard guard(db.get());
        mitte = test_clubviews::addClub(*db, QStringLiteral("RV Mitte"));
        QVERIFY(test_clubviews::addClub(*db, QStringLiteral("RV Berg")) > 0);
        QVERIFY(db->removeVerein(aalen));
        QVERIFY(guard.commit());
    }
    const QList<int> before{0, aalen, zell};
    // Two stores and one removal give three signals. At each of them the box still showed the list
    // from before the transaction, so it had not yet touched its entries.
    QCOMPARE(shownAtSignal, (QList<QList<int>>{before, before, before}));
    const QList<int> after = test_clubviews::ids(selector);
    // Afterwards the list holds the empty line, "RV Berg", "RV Mitte" and "RV Zell"; Berg's id is
    // unknown, so only the positions of Mitte and Zell are checked.
    QCOMPARE(after.size(), 4);
    QCOMPARE(after.at(2), mitte);
    QCOMPARE(after.at(3), zell);
    QCOMPARE(selector.currentId(), zell);
    // Zell stayed chosen throughout, so nothing was reported.
    QVERIFY(reported.isEmpty());
}

// The test slots defined below main are declared in the class above, so their place in the file
// does not matter.
int main(int argc, char** argv) { return testsupport::runTest<TestClubViews>(argc, argv); }
// A club stored or removed is read by its id alone: the clubs offered are
// those a fresh read lists, in order, and the choice stays.
void TestClubViews::clubSelectorReadsTheStoredClubAlone()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int aalen = test_clubviews::addClub(*db, QStringLiteral("RV Aalen"));
    const int mitte = test_clubviews::addClub(*db, QStringLiteral("RV Mitte"));
    const int zell = test_clubviews::addClub(*db, QStringLiteral("RV Zell"));
    VereinSelector selector(nullptr, db.get(), true);
    selector.setVerein(mitte);
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);
    // Each step is a label and an action that returns whether it succeeded. In the rename steps,
    // the comma operator turns the setName call into true, so it can sit inside the && chain.
    const QList<std::pair<const char*, std::function<bool()>>> steps = {
        {"renamed", [&] {
             Club club;
             return db->getVerein(club, aalen) && (club.setName(QStringLiteral("RV Nord")), true)
                    && db->updateVerein(club);
         }},
        {"chosen one renamed", [&] {
             Club club;
             return db->getVerein(club, mitte) && (club.setName(QStringLiteral("RV Berg")), true)
                    && db->updateVerein(club);
         }},
        {"added", [&] { return test_clubviews::addClub(*db, QStringLiteral("RV Kern")) > 0; }},
        {"removed", [&] { return db->removeVerein(zell); }},
    };
    for (const auto& step : steps) {
        bool done = false;
        // Runs the step and sets done to its result. The list returned must be empty, and on
        // failure its lines are printed after the step's label.
        const QStringList whole = testsupport::wholeTableReads(*db, {QStringLiteral("vereine")}, step.second, &done);
        QVERIFY2(done, step.first);
        QVERIFY2(whole.isEmpty(), qPrintable(QString::fromLatin1(step.first) + QLatin1String(": ")
                                             + whole.join(QLatin1Char('\n'))));
        // A selector built anew after each step is the reference for the entries and their order.
        const VereinSelector fresh(nullptr, db.get(), true);
        QCOMPARE(test_clubviews::ids(selector), test_clubviews::ids(fresh));
        // The box's text and the current record must agree, including after the chosen club's
        // rename.
        QCOMPARE(selector.comboBox()->currentText(), selector.currentClub().name);
        // Mitte stays chosen through all four steps, even after being renamed.
        QCOMPARE(selector.currentId(), mitte);
    }
    // After "RV Mitte" was renamed, the current record carries the new name.
    QCOMPARE(selector.currentClub().name, QStringLiteral("RV Berg"));
    QVERIFY(reported.isEmpty());
}

#include "test_clubviews.moc"

// Every kind of club change with the box open: the box takes in and lets go
// the entries of the clubs the change names, no other; then it offers what
// a fresh box offers, in its order; the chosen club stays chosen (under its
// new name) and nobody hears of it, unless it is gone: then the choice falls
// as in a fresh fill, or to none where the owner asks for that.
void TestClubViews::clubSelectorRenewsTheEntriesItNames_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("withEmptyEntry");
    QTest::addColumn<bool>("noneForRemoved");
    // The entries taken in and let go at most.
    QTest::addColumn<int>("touched");
    // The chosen club afterwards: -1 none, 0 the first entry, else as before.
    QTest::addColumn<int>("chosenAfter");
    // The clubs are Berg, Dorf, Feld (chosen), Hain and Kamp. Renaming Dorf to Damm keeps its
    // position, so no entry may be inserted or removed.
    QTest::newRow("renamed in its place") << "renamed in place" << true << false << 0 << 1;
    // Renaming Berg to Zoll moves it from the top to the end, which may touch one entry in each
    // direction.
    QTest::newRow("renamed elsewhere") << "renamed elsewhere" << true << false << 1 << 1;
    QTest::newRow("chosen one renamed elsewhere") << "chosen renamed" << false << false << 1 << 1;
    // Storing the chosen club under its old name must leave the entries untouched.
    QTest::newRow("stored as it was") << "unchanged" << true << false << 0 << 1;
    QTest::newRow("added first") << "added first" << true << false << 1 << 1;
    QTest::newRow("added last") << "added last" << false << false << 1 << 1;
    QTest::newRow("removed") << "removed" << true << false << 1 << 1;
    // With the empty entry, a removed chosen club falls to the first entry, which is the empty
    // line of id 0.
    QTest::newRow("chosen one removed") << "chosen removed" << true << false << 1 << 0;
    // Without the empty entry and with setNoneForRemoved, the box shows no current item at all,
    // and 0 is reported.
    QTest::newRow("chosen one removed, none for it") << "chosen removed" << false << true << 1 << -1;
    QTest::newRow("merged into another") << "merged" << true << false << 1 << 1;
    // The chosen club is the first argument of joinVerein here, and the test expects it to leave
    // the choice, which falls to the first entry.
    QTest::newRow("chosen one merged into another") << "chosen merged" << false << false << 1 << 0;
    // One rename that moves a club, one added club and one removed club, plus an in-place rename,
    // all in one transaction, may touch at most 3 entries in each direction.
    QTest::newRow("batch") << "batch" << true << false << 3 << 1;
}

void TestClubViews::clubSelectorRenewsTheEntriesItNames()
{
    QFETCH(QString, change);
    QFETCH(bool, withEmptyEntry);
    QFETCH(bool, noneForRemoved);
    QFETCH(int, touched);
    QFETCH(int, chosenAfter);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    QList<int> clubs;
    for (const QString& name : {QStringLiteral("RV Berg"), QStringLiteral("RV Dorf"), QStringLiteral("RV Feld"),
                                QStringLiteral("RV Hain"), QStringLiteral("RV Kamp")})
        clubs << test_clubviews::addClub(*db, name);
    // addClub yields -1 when insertVerein fails, so this catches a club that was never stored.
    QVERIFY(!clubs.contains(-1));
    const int chosen = clubs.at(2);
    Athlete member;
    member.setFirstName(QStringLiteral("Eva"));
    member.setLastName(QStringLiteral("Mitglied"));
    // Hain gets a member before the merge test joins it with Dorf.
    member.clubId = clubs.at(3);
    QVERIFY(db->insertAthlete(member) > 0);

    VereinSelector selector(nullptr, db.get(), withEmptyEntry);
    selector.setNoneForRemoved(noneForRemoved);
    selector.setVerein(chosen);
    QSignalSpy reported(&selector, &VereinSelector::vereinSelected);
    // Counting starts after the choice is made, so only the change itself is measured.
    const test_clubviews::EntriesTouched entries(selector.comboBox()->model());
    const auto rename = [&db](int id, const QString& name) {
        Club club;
        return db->getVerein(club, id) && (club.setName(name), true) && db->updateVerein(club);
    };
    bool done = false;
    if (change == QLatin1String("renamed in place"))
        done = rename(clubs.at(1), QStringLiteral("RV Damm"));
    else if (change == QLatin1String("renamed elsewhere"))
        done = rename(clubs.at(0), QStringLiteral("RV Zoll"));
    else if (change == QLatin1String("chosen renamed"))
        done = rename(chosen, QStringLiteral("RV Acker"));
    else if (change == QLatin1String("unchanged"))
        done = rename(chosen, QStringLiteral("RV Feld"));
    else if (change == QLatin1String("added first"))
        done = test_clubviews::addClub(*db, QStringLiteral("RV Aue")) > 0;
    else if (change == QLatin1String("added last"))
        done = test_clubviews::addClub(*db, QStringLiteral("RV Zoll")) > 0;
    else if (change == QLatin1String("removed"))
        done = db->removeVerein(clubs.at(4));
    else if (change == QLatin1String("chosen removed"))
        done = db->removeVerein(chosen);
    else if (change == QLatin1String("merged"))
        done = db->joinVerein(clubs.at(3), clubs.at(1));
    else if (change == QLatin1String("chosen merged"))
        done = db->joinVerein(chosen, clubs.at(1));
    else {
        TransactionGuard guard(db.get());
        // The && chain stops at the first failing step, leaving the guard uncommitted and done
        // false.
        done = rename(clubs.at(0), QStringLiteral("RV Zoll")) && test_clubviews::addClub(*db, QStringLiteral("RV Aue")) > 0
               && db->removeVerein(clubs.at(4)) && rename(clubs.at(1), QStringLiteral("RV Damm")) && guard.commit();
    }
    QVERIFY(done);
    // touched is an upper bound for insertions and removals separately, and any model reset fails
    // the test, since it would rebuild the whole list.
    QVERIFY2(entries.inserted <= touched && entries.removed <= touched && entries.reset == 0,
             qPrintable(QStringLiteral("%1 entries taken in, %2 let go, %3 resets")
                            .arg(entries.inserted)
                            .arg(entries.removed)
                            .arg(entries.reset)));

    VereinSelector fresh(nullptr, db.get(), withEmptyEntry);
    // Text and id are compared row by row, so a right name attached to a stale id also fails.
    QCOMPARE(test_clubviews::shown(selector), test_clubviews::shown(fresh));
    if (chosenAfter == 1) {
        QCOMPARE(selector.currentId(), chosen);
        QVERIFY(reported.isEmpty());
        Club club;
        QVERIFY(db->getVerein(club, chosen));
        QCOMPARE(selector.comboBox()->currentText(), club.name);
        QCOMPARE(selector.currentClub().name, club.name);
        // textToStore must also give the current stored name.
        QCOMPARE(selector.textToStore(), club.name);
    } else {
        // With -1, the expected id is 0 and no item is current. With 0, the selector must pick
        // what a fresh box starts on, which is the empty line when there is one and otherwise the
        // first club.
        const int expected = chosenAfter < 0 ? 0 : fresh.currentId();
        QCOMPARE(selector.currentId(), expected);
        QCOMPARE(selector.comboBox()->currentIndex(), chosenAfter < 0 ? -1 : 0);
        // Losing the chosen club is reported exactly once, with the new id.
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.last().at(0).toInt(), expected);
        QCOMPARE(selector.currentClub().id, expected);
    }
}
