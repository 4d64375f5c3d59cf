// The league, federation and nation tables: their listings, the editor of
// one row, the administration that holds the three tabs, and the arrow
// button of the detail panels.

#include "proberow.h"
#include "testmain.h"
#include "dialoganswerer.h"
#include "helddecoding.h"
#include "recordingprompt.h"

#include "widgets/detailtogglebutton.h"
#include "admin/ui/federationslisting.h"
#include "admin/ui/leagueslisting.h"
#include "admin/ui/nameiconedit.h"
#include "admin/ui/nationslisting.h"
#include "admin/ui/tesknationfederationadmin.h"
#include "widgets/logoinput.h"
#include "competition/teskdb.h"
#include "db/federations.h"
#include "db/leagues.h"
#include "db/nations.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtEndian>
#include <memory>

using testsupport::DialogAnswerer;
using testsupport::RecordingPrompt;

namespace test_nameiconadmin {

// The tables the test data names; data rows carry them as int and the tests cast them back with
// Table(table).
enum Table { LeaguesTable, FederationsTable, NationsTable };

// An empty row of the given table, used only for its table by getList and read. NationsTable
// leaves the switch, so it and any value outside the enum end at Nations().
NameIcon prototypeOf(Table table)
{
    switch (table) {
    case LeaguesTable: return Leagues();
    case FederationsTable: return Federations();
    case NationsTable: break;
    }
    return Nations();
}

// A parentless listing of the given table that the caller owns; NationsTable and any unknown value
// fall through to the nations listing, as in prototypeOf.
std::unique_ptr<NameIconListing> listingOf(Table table, TeskDB* db)
{
    switch (table) {
    case LeaguesTable: return std::make_unique<LeaguesListing>(nullptr, db);
    case FederationsTable: return std::make_unique<FederationsListing>(nullptr, db);
    case NationsTable: break;
    }
    return std::make_unique<NationsListing>(nullptr, db);
}

// The stored row of that table whose short name, or else long name, is
// text; an empty entry when there is none.
NameIcon storedRow(TeskDB* db, Table table, const QString& text)
{
    // Reads the whole table and scans it in memory. The short name wins, and a long name only
    // counts on a row without a short name. So "BAD" finds the federation by its short name, while
    // "Oberliga" finds the league, whose short name is empty. A miss returns a default entry whose
    // id is 0, which callers check with id > 0.
    GemoDBList<NameIcon> rows;
    prototypeOf(table).getList(db, rows, nullptr);
    // The first match in list order is returned, so a duplicate text later in the table is never
    // reached.
    for (const NameIcon& row : qAsConst(rows))
        if (row.name == text || (row.name.isEmpty() && row.longName == text))
            return row;
    return NameIcon();
}

// The texts of one column over the top-level rows in shown order; tests compare a before and after
// list to prove that nothing was added or removed.
QStringList columnTexts(const QTreeWidget* tree, int column)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

// The header texts of every column, left to right, checked against the expected column titles of
// each table.
QStringList headerTexts(const QTreeWidget* tree)
{
    QStringList texts;
    for (int i = 0; i < tree->columnCount(); ++i)
        texts << tree->headerItem()->text(i);
    return texts;
}

// A missing row gives a marker text rather than an empty string, so a QCOMPARE failure tells a
// missing row from an empty cell.
QString rowText(const NameIconListing& listing, int id, int column)
{
    const QTreeWidgetItem* item = listing.findItem(id);
    return item ? item->text(column) : QStringLiteral("<no row>");
}

// Looks up the first QFormLayout under the field's parent and asks it for the field's label. The
// result is empty when there is no form, no label or a label that is not a QLabel.
QString labelOf(QWidget* field)
{
    auto* form = field->parentWidget()->findChild<QFormLayout*>();
    auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
    return label ? label->text() : QString();
}

// QApplication::topLevelWidgets also lists hidden windows, so editors that were opened but never
// shown are found too. The list is in no stated order.
QList<NameIconEdit*> openEditors()
{
    QList<NameIconEdit*> editors;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<NameIconEdit*>(window))
            editors << editor;
    return editors;
}

// The format is asked for before read(), so it is taken from the content and not from a name. An
// unreadable buffer gives a null image, whose size is invalid.
QImage decoded(const QByteArray& bytes, QByteArray* format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read();
}

// A bitwise CRC-32 with all-ones start and final inversion, as PNG chunk trailers need. Each byte
// goes into the low bits, then eight shifts follow; 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is applied without a branch.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out one chunk: a 4-byte big-endian length of the data alone (the type is not counted), the
// type, the data, then the CRC over type and data. IEND with no data gives 12 bytes with length 0.
QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return chunk + crc;
}

// A PNG file that announces a picture of that size but holds no pixels: a
// reader learns the size without decoding anything.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // IHDR always holds 13 bytes: width, height, bit depth, colour type, then compression, filter
    // and interlace, which stay zero.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // truecolour
    // A reader can learn the size from IHDR, but the IDAT data cannot be inflated, so any decoding
    // fails. This lets the test reach the pixel limit without building a 40-megapixel picture.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
        + pngChunk("IDAT", QByteArray("broken")) + pngChunk("IEND", QByteArray());
}

// A solid darkGreen RGB32 picture encoded in the given format into memory. The tests use its exact
// pixel size to tell which icon is stored or shown.
QByteArray encodedPicture(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Writes into the test home, overwriting any file of that name. A failed open or a short write
// gives an empty path, which callers check with QVERIFY.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = QDir(testsupport::homePath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

// The size of the icon a listing row shows; invalid without one.
QSize rowIconSize(const NameIconListing& listing, int id, int column)
{
    // The first size the row's icon offers. A missing row gives QSize(-2, -2) and an iconless row
    // gives the default QSize(); both are invalid, but a failed compare shows which case it was.
    const QTreeWidgetItem* item = listing.findItem(id);
    return item ? item->icon(column).availableSizes().value(0) : QSize(-2, -2);
}

// The stored row as the file holds it: names and the icon's stored text.
QStringList rawRow(TeskDB* db, const QString& table, int id)
{
    // Raw SQL past the NameIcon classes, so the Icon column is seen as stored text. The table name
    // is put into the query, and the id is bound. Any failure, or a count of rows other than one,
    // gives an empty list.
    GemoDBResult result;
    if (!db->query(QStringLiteral("SELECT Name, LongName, Icon FROM %1 WHERE ID = ?").arg(table), {id}, &result)
        || result.rows.size() != 1)
        return {};
    return result.rows.first();
}

// The leagues a new database already holds, in the order the leagues listing shows them.
const char* const fourLeagues[] = { "1. Bundesliga", "2. Bundesliga", "Oberliga", "Verbandsliga" };

} // namespace test_nameiconadmin

// init gives each test function, and each of its data rows, its own new database file and a fresh
// prompt recorder; cleanup closes whatever editors are left.
class TestNameIconAdmin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TeskDB> db;
    // Records each box as "title|text", answers queued choices, and must have no queued answer
    // left at cleanup.
    std::unique_ptr<RecordingPrompt> prompt;

    // openEditor may open a new editor or raise one already open for that row. The first loop
    // takes a window that appeared; failing that, the second loop takes the open editor of the
    // same id and the same table, since ids repeat across tables. With neither, nullptr is
    // returned.
    NameIconEdit* openRow(NameIconListing& listing, int id, bool copy = false)
    {
        const QList<NameIconEdit*> before = test_nameiconadmin::openEditors();
        listing.openEditor(id, copy);
        const QList<NameIconEdit*> after = test_nameiconadmin::openEditors();
        for (NameIconEdit* editor : after)
            if (!before.contains(editor))
                return editor;
        for (NameIconEdit* editor : after)
            if (editor->id() == id && editor->item().sameTable(listing.prototype()))
                return editor;
        return nullptr;
    }

private slots:
    // The file is named after the test function and removed first, so data rows of one function do
    // not see each other's changes and start from the built-in rows.
    void init()
    {
        db = std::make_unique<TeskDB>();
        const QString path = QDir(testsupport::homePath())
                                 .filePath(QStringLiteral("%1.ldb").arg(QTest::currentTestFunction()));
        QFile::remove(path);
        QVERIFY(db->open(path, false));
        prompt = std::make_unique<RecordingPrompt>();
    }

    // Editors go before the database they work on. A nonzero pending count means a queued answer
    // was never asked for.
    void cleanup()
    {
        // Deleting skips the unsaved-data question of closing.
        qDeleteAll(test_nameiconadmin::openEditors());
        QCOMPARE(prompt->pending(), 0);
        prompt.reset();
        db.reset();
    }

    // Checks the tab order and titles, the columns and rows of each tab, and that the shared edit
    // button acts on the current row of the current tab.
    void adminShowsTheThreeTables()
    {
        TeskNationFederationAdmin admin(nullptr, db.get());
        QCOMPARE(admin.windowTitle(), QStringLiteral("Stammdaten bearbeiten"));
        QVERIFY(admin.editorClasses().contains(QStringLiteral("NameIconEdit")));
        QTabWidget* tabs = admin.tabWidget();
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles, QStringList({ "Spielklassen", "Verbände", "Nationen" }));

        auto* leagues = qobject_cast<LeaguesListing*>(tabs->widget(0));
        auto* federations = qobject_cast<FederationsListing*>(tabs->widget(1));
        QVERIFY(leagues && federations && qobject_cast<NationsListing*>(tabs->widget(2)));
        QCOMPARE(test_nameiconadmin::headerTexts(leagues->treeWidget()),
                 QStringList({ "Spielklassen" }));
        QStringList builtIn;
        for (const char* name : test_nameiconadmin::fourLeagues)
            builtIn << QString::fromUtf8(name);
        QCOMPARE(test_nameiconadmin::columnTexts(leagues->treeWidget(), 0), builtIn);
        QCOMPARE(test_nameiconadmin::headerTexts(federations->treeWidget()),
                 QStringList({ "Verbände", "lange Bezeichnung", "Icon" }));
        // Federations are found by short name; column 1 of the federation listing holds the long
        // name.
        const int baden = test_nameiconadmin::storedRow(
                              db.get(), test_nameiconadmin::FederationsTable, QStringLiteral("BAD"))
                              .id;
        QCOMPARE(test_nameiconadmin::rowText(*federations, baden, 1), QStringLiteral("Baden"));
        // Rows have no check box: the buttons act on the current row.
        QVERIFY(!federations->findItem(baden)->data(0, Qt::CheckStateRole).isValid());

        // "Bearbeiten" on the federations tab opens the current row there.
        tabs->setCurrentIndex(1);
        // Row has no check box, so the edit button works on the current item; making Baden current
        // is what picks it.
        federations->treeWidget()->setCurrentItem(federations->findItem(baden));
        admin.editButton()->click();
        // Exactly one editor exists, since cleanup closed the others; it opened on the chosen row
        // and took the table's title.
        const QList<NameIconEdit*> editors = test_nameiconadmin::openEditors();
        QCOMPARE(editors.size(), 1);
        QCOMPARE(editors.first()->item().name, QStringLiteral("BAD"));
        QCOMPARE(editors.first()->windowTitle(), QStringLiteral("Verbände"));
    }

    // A null nameLabel means the editor has no short-name field, which is the leagues case. The
    // rule seen: a league needs a non-blank long name, and a federation needs a short name but may
    // lack a long name.
    void editorFieldsAndNameRule_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("nameLabel");
        QTest::addColumn<QString>("longNameLabel");
        QTest::addColumn<bool>("withLogo");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("longName");
        QTest::addColumn<bool>("saved");
        // Leagues: one line, labelled "Name:", that edits the long name.
        QTest::newRow("league named")
            << int(test_nameiconadmin::LeaguesTable) << QString() << "Name:" << false << ""
            << "  Landes   liga " << true;
        QTest::newRow("league without name")
            << int(test_nameiconadmin::LeaguesTable) << QString() << "Name:" << false << ""
            << "   " << false;
        QTest::newRow("federation without long name")
            << int(test_nameiconadmin::FederationsTable) << "Name:"
            << "lange Bezeichnung:" << true << "XYZ"
            << "" << true;
        QTest::newRow("federation without short name")
            << int(test_nameiconadmin::FederationsTable) << "Name:"
            << "lange Bezeichnung:" << true << ""
            << "Irgendwo" << false;
    }

    void editorFieldsAndNameRule()
    {
        QFETCH(int, table);
        QFETCH(QString, nameLabel);
        QFETCH(QString, longNameLabel);
        QFETCH(bool, withLogo);
        QFETCH(QString, shortName);
        QFETCH(QString, longName);
        QFETCH(bool, saved);
        std::unique_ptr<NameIconListing> listing
            = test_nameiconadmin::listingOf(test_nameiconadmin::Table(table), db.get());
        const QStringList rowsBefore = test_nameiconadmin::columnTexts(listing->treeWidget(), 0);
        // neu opens one editor for an unsaved row; a new database and the cleanup of earlier
        // editors make it the only one.
        listing->neu();
        QCOMPARE(test_nameiconadmin::openEditors().size(), 1);
        NameIconEdit* editor = test_nameiconadmin::openEditors().first();
        // The short-name field exists exactly when the row gives a label for it.
        QCOMPARE(editor->nameEdit() != nullptr, !nameLabel.isNull());
        if (editor->nameEdit()) {
            QCOMPARE(test_nameiconadmin::labelOf(editor->nameEdit()), nameLabel);
            editor->nameEdit()->setText(shortName);
        }
        QCOMPARE(test_nameiconadmin::labelOf(editor->longNameEdit()), longNameLabel);
        QCOMPARE(editor->logoInput() != nullptr, withLogo);
        editor->longNameEdit()->setText(longName);

        // A refused save reports the rule once under the listing's title, keeps id 0 and leaves
        // the listing rows as they were.
        QCOMPARE(editor->save(), saved);
        if (!saved) {
            QCOMPARE(prompt->seen(), QStringList({ listing->title() + "|Der Name MUSS eingetragen sein!" }));
            QCOMPARE(editor->id(), 0);
            QCOMPARE(test_nameiconadmin::columnTexts(listing->treeWidget(), 0), rowsBefore);
            return;
        }
        QVERIFY(prompt->seen().isEmpty());
        QVERIFY(!editor->isModified());
        NameIcon stored;
        QVERIFY(test_nameiconadmin::prototypeOf(test_nameiconadmin::Table(table))
                    .read(db.get(), stored, editor->id()));
        QCOMPARE(stored.name, shortName);
        // The long name is stored simplified, the short name as typed: "  Landes   liga " is
        // stored as "Landes liga".
        QCOMPARE(stored.longName, longName.simplified());
        QVERIFY(listing->findItem(editor->id()));
    }

    // Saving in the editor opened from one listing must update every listing of the leagues table
    // and no listing of another table.
    void leaguesFollowEverySaveInEveryListing()
    {
        // The leagues tab of the administration and a second listing of the
        // table (as the club-data administration shows it), with a listing of
        // another table beside them.
        TeskNationFederationAdmin admin(nullptr, db.get());
        auto* first = qobject_cast<LeaguesListing*>(admin.tabWidget()->widget(0));
        LeaguesListing second(nullptr, db.get());
        FederationsListing federations(nullptr, db.get());
        // Federations are read with the league's id, since a federation row with that same id must
        // keep its own long name.
        const int oberliga = test_nameiconadmin::storedRow(db.get(),
                                                           test_nameiconadmin::LeaguesTable,
                                                           QStringLiteral("Oberliga"))
                                 .id;
        // The federation with the same id must not take the league's text.
        const QString federationText = test_nameiconadmin::rowText(federations, oberliga, 1);

        // The edit changes only the long name, which is the listing's only column, so the old name
        // must be gone from both listings.
        NameIconEdit* editor = openRow(*first, oberliga);
        QVERIFY(editor);
        editor->longNameEdit()->setText(QStringLiteral("Landesliga Nord"));
        QVERIFY(editor->save());
        for (const NameIconListing* listing : { static_cast<NameIconListing*>(first),
                                                static_cast<NameIconListing*>(&second) }) {
            QCOMPARE(test_nameiconadmin::rowText(*listing, oberliga, 0),
                     QStringLiteral("Landesliga Nord"));
            QVERIFY(!test_nameiconadmin::columnTexts(listing->treeWidget(), 0)
                         .contains(QStringLiteral("Oberliga")));
        }
        QCOMPARE(test_nameiconadmin::rowText(federations, oberliga, 1), federationText);

        // A new league reaches both listings; its removal leaves both.
        second.neu();
        // The new editor is the one with id 0; the Oberliga editor is saved and has its id. Should
        // several have id 0, the last one found is used.
        NameIconEdit* fresh = nullptr;
        for (NameIconEdit* open : test_nameiconadmin::openEditors())
            if (open->id() == 0)
                fresh = open;
        QVERIFY(fresh);
        fresh->longNameEdit()->setText(QStringLiteral("Kreisliga"));
        QVERIFY(fresh->save());
        const int kreisliga = fresh->id();
        QVERIFY(kreisliga > 0);
        QCOMPARE(test_nameiconadmin::rowText(*first, kreisliga, 0), QStringLiteral("Kreisliga"));
        QCOMPARE(test_nameiconadmin::rowText(second, kreisliga, 0), QStringLiteral("Kreisliga"));
        QStringList names;
        // The database's own list of leagues holds the new one, beside the listings.
        QVERIFY(db->getLeagues(names));
        QVERIFY(names.contains(QStringLiteral("Kreisliga")));

        // The editor of the new row is deleted before the removal, so no open editor belongs to
        // the removed row; the prompt must stay silent.
        delete fresh;
        // Removal through one listing clears the row from both listings and leaves the other rows
        // alone.
        first->removeEntry(kreisliga);
        QVERIFY(!first->findItem(kreisliga));
        QVERIFY(!second.findItem(kreisliga));
        QVERIFY(second.findItem(oberliga));
        QVERIFY(prompt->seen().isEmpty());
    }

    // Copies prefix "Kopie: " to each name they keep. An empty short name stays empty, as the
    // league row shows.
    void copyOpensANewRowWithPrefixedNames_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("longName");
        QTest::newRow("nation") << int(test_nameiconadmin::NationsTable) << "GER"
                                << "Kopie: GER"
                                << "Kopie: Germany";
        // The league editor shows the long name only: the short name is
        // copied as it is.
        QTest::newRow("league without short name")
            << int(test_nameiconadmin::LeaguesTable) << "Oberliga"
            << ""
            << "Kopie: Oberliga";
    }

    void copyOpensANewRowWithPrefixedNames()
    {
        QFETCH(int, table);
        QFETCH(QString, original);
        QFETCH(QString, name);
        QFETCH(QString, longName);
        // The source gets an icon first, so that the copy can be shown to leave it behind.
        NameIcon source
            = test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::Table(table), original);
        QVERIFY(source.id > 0);
        // The copy leaves the icon behind.
        source.icon = test_nameiconadmin::encodedPicture(20, 10, "PNG");
        QVERIFY(db->updateNameIcon(source));
        std::unique_ptr<NameIconListing> listing
            = test_nameiconadmin::listingOf(test_nameiconadmin::Table(table), db.get());
        const QStringList rowsBefore = test_nameiconadmin::columnTexts(listing->treeWidget(), 0);

        // A copy is a new unsaved row (id 0) of the same table, holding the prefixed names and no
        // icon.
        NameIconEdit* copy = openRow(*listing, source.id, true);
        QVERIFY(copy);
        QCOMPARE(copy->id(), 0);
        QCOMPARE(copy->item().name, name);
        QCOMPARE(copy->item().longName, longName);
        QVERIFY(copy->item().icon.isEmpty());
        QCOMPARE(copy->item().table, source.table);
        // Nothing is stored before the copy is saved.
        QCOMPARE(test_nameiconadmin::columnTexts(listing->treeWidget(), 0), rowsBefore);
        QVERIFY(copy->save());
        // Saving the copy inserts a row with a new id; the source row stays in the listing.
        QVERIFY(copy->id() > 0 && copy->id() != source.id);
        QVERIFY(listing->findItem(copy->id()));
        QVERIFY(listing->findItem(source.id));
    }

    // A copied league renamed in its editor, which shows its long name
    // only, is stored without a "Kopie:" anywhere, whatever short name the
    // original has.
    void copiedLeagueRenamedHoldsNoHiddenPrefix_data()
    {
        QTest::addColumn<QString>("shortName");
        QTest::newRow("no short name") << QString();
        QTest::newRow("short name") << QStringLiteral("OL");
    }

    // The short name is set on Verbandsliga for the row, put back to empty at the end, and must
    // come out of the copy's save as it was, without any prefix.
    void copiedLeagueRenamedHoldsNoHiddenPrefix()
    {
        QFETCH(QString, shortName);
        NameIcon source = test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::LeaguesTable,
                                                       QStringLiteral("Verbandsliga"));
        QVERIFY(source.id > 0);
        source.setName(shortName);
        QVERIFY(db->updateNameIcon(source));
        LeaguesListing listing(nullptr, db.get());

        NameIconEdit* copy = openRow(listing, source.id, true);
        QVERIFY(copy);
        QVERIFY(!copy->nameEdit());
        QCOMPARE(copy->longNameEdit()->text(), QStringLiteral("Kopie: Verbandsliga"));
        // The long name is replaced as a whole, for example "Landesliga OL" for the row with a
        // short name, or "Landesliga " for the row without one.
        copy->longNameEdit()->setText(QStringLiteral("Landesliga ") + shortName);
        QVERIFY(copy->save());
        const int copyId = copy->id();
        QVERIFY(copyId > 0 && copyId != source.id);
        delete copy;

        // The prototype is copied from the source so that getList reads the leagues table.
        GemoDBList<NameIcon> rows;
        NameIcon prototype = source;
        QVERIFY(prototype.getList(db.get(), rows, nullptr));
        bool found = false;
        for (const NameIcon& row : qAsConst(rows)) {
            if (row.id != copyId)
                continue;
            found = true;
            QCOMPARE(row.name, shortName);
            QVERIFY2(!row.name.contains(QLatin1String("Kopie")), qPrintable(row.name));
            QVERIFY2(!row.longName.contains(QLatin1String("Kopie")), qPrintable(row.longName));
        }
        QVERIFY(found);
        source.setName(QString());
        QVERIFY(db->updateNameIcon(source));
    }

    // Row 3 exists in both tables: each table gets its own editor for it, and asking again returns
    // that editor rather than a second one.
    void storedRowHasOneEditorPerTable()
    {
        LeaguesListing leagues(nullptr, db.get());
        FederationsListing federations(nullptr, db.get());
        NameIconEdit* league = openRow(leagues, 3);
        QVERIFY(league);
        QCOMPARE(openRow(leagues, 3), league);
        NameIconEdit* federation = openRow(federations, 3);
        QVERIFY(federation && federation != league);
        QCOMPARE(federation->item().table, QStringLiteral("Federations"));
        QCOMPARE(openRow(federations, 3), federation);

        // New rows and copies always get an editor of their own.
        for (bool copy : { false, false, true, true }) {
            // Each pass, two new rows and then two copies of row 3, adds exactly one unsaved
            // editor, even while an editor of row 3 is open.
            const QList<NameIconEdit*> before = test_nameiconadmin::openEditors();
            if (copy)
                leagues.openEditor(3, true);
            else
                leagues.neu();
            const QList<NameIconEdit*> after = test_nameiconadmin::openEditors();
            QCOMPARE(after.size(), before.size() + 1);
            for (NameIconEdit* editor : after)
                if (!before.contains(editor))
                    QCOMPARE(editor->id(), 0);
        }
    }

    // "A & B;C" is stored as "A + B,C", so the editor takes over the stored form with a notice.
    // Text without such signs is kept silently. A name changed in the database by someone else
    // replaces the editor's unsaved text, again with the notice.
    void storedFormIsTakenOverWithANotice_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("notice");
        QTest::newRow("own save of a new row") << true << false << "A & B;C" << "A + B,C" << true;
        QTest::newRow("own save of a stored row") << false << false << "A & B;C" << "A + B,C" << true;
        QTest::newRow("own save without special signs") << false << false << "A und B" << "A und B" << false;
        QTest::newRow("stored elsewhere") << false << true << "A und B" << "Anders" << true;
    }

    void storedFormIsTakenOverWithANotice()
    {
        QFETCH(bool, newRow);
        QFETCH(bool, elsewhere);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, notice);
        FederationsListing listing(nullptr, db.get());
        NameIconEdit* editor = nullptr;
        // A new row's editor is the only one open, so value(0) finds it; value(0) gives nullptr if
        // none opened.
        if (newRow) {
            listing.neu();
            editor = test_nameiconadmin::openEditors().value(0);
        } else {
            editor = openRow(listing,
                             test_nameiconadmin::storedRow(db.get(),
                                                           test_nameiconadmin::FederationsTable,
                                                           QStringLiteral("BAY"))
                                 .id);
        }
        QVERIFY(editor);
        editor->nameEdit()->setText(typed);
        // Writes a copy of the editor's row with another name through the database, leaving the
        // editor's own typed text unsaved.
        if (elsewhere) {
            NameIcon other = editor->item();
            other.setName(stored);
            QVERIFY(db->updateNameIcon(other));
        } else {
            QVERIFY(editor->save());
        }
        // The notice comes under the federations title, once, and only where the stored name
        // differs from the typed one.
        const QStringList expected = notice
            ? QStringList { QStringLiteral("Verbände|Daten NEU aus der Datenbank übernommen !") }
            : QStringList();
        QCOMPARE(prompt->seen(), expected);
        // After either road the field, the editor's row and the listing all show the stored name,
        // and no change is left pending.
        QCOMPARE(editor->nameEdit()->text(), stored);
        QCOMPARE(editor->item().name, stored);
        QVERIFY(!editor->isModified());
        QCOMPARE(test_nameiconadmin::rowText(listing, editor->id(), 0), stored);
    }

    // Scaling keeps the aspect ratio within 300 pixels on a side: 1200x600 becomes 300x150, and
    // 200x900 becomes 300*200/900 = 66 by 300. Files that cannot be read, or are too big, leave
    // the logo as it was and give the message.
    void logoFromFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("logoSize");
        QTest::addColumn<QString>("message");
        QTest::newRow("large JPEG, scaled to 300 wide")
            << "gross.jpg" << test_nameiconadmin::encodedPicture(1200, 600, "JPEG")
            << QSize(300, 150) << QString();
        QTest::newRow("tall PNG, scaled to 300 high")
            << "hoch.png" << test_nameiconadmin::encodedPicture(200, 900, "PNG") << QSize(66, 300)
            << QString();
        QTest::newRow("exactly 300 x 300 stays")
            << "genau.png" << test_nameiconadmin::encodedPicture(300, 300, "PNG") << QSize(300, 300)
            << QString();
        QTest::newRow("text file")
            << "liste.png" << QByteArray("Name;Verband\nBaden;BAD\n") << QSize()
            << "Die Datei 'liste.png' ist kein lesbares Bild.\nDas Logo bleibt unverändert.";
        // At the pixel limit the size is accepted (and this file then fails
        // as a picture); one pixel row more is refused before any decoding.
        QTest::newRow("40 megapixels announced")
            << "grenze.png" << test_nameiconadmin::pngHeaderOnly(8000, 5000) << QSize()
            << "Die Datei 'grenze.png' ist kein lesbares Bild.\nDas Logo bleibt unverändert.";
        // 8000 x 5001 is 40,008,000 pixels, over the 40-million limit, so the size alone refuses
        // it. The row before, at exactly 40,000,000, passes that check and then fails on the
        // broken pixel data.
        QTest::newRow("over 40 megapixels announced")
            << "riesig.png" << test_nameiconadmin::pngHeaderOnly(8000, 5001) << QSize()
            << "Das Bild 'riesig.png' ist zu groß für ein Logo (höchstens 10000 Pixel je Seite, 40 "
               "Megapixel und 32 MB).\n"
               "Das Logo bleibt unverändert.";
    }

    // Baden gets a stored 40x40 logo first, so a refused file can be shown to leave it, and an
    // accepted one to replace it.
    void logoFromFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QSize, logoSize);
        QFETCH(QString, message);
        const QString path = test_nameiconadmin::writeFile(file, content);
        QVERIFY(!path.isEmpty());
        FederationsListing listing(nullptr, db.get());
        NameIcon baden = test_nameiconadmin::storedRow(
            db.get(), test_nameiconadmin::FederationsTable, QStringLiteral("BAD"));
        const QByteArray oldLogo = test_nameiconadmin::encodedPicture(40, 40, "PNG");
        baden.icon = oldLogo;
        QVERIFY(db->updateNameIcon(baden));
        NameIconEdit* editor = openRow(listing, baden.id);
        QVERIFY(editor);
        QVERIFY(!editor->isModified());

        DialogAnswerer answerer;
        // Only a file dialog is answered, by choosing the written file; a pending count of zero
        // proves the dialog appeared.
        answerer.handleNext([path](QWidget* dialog) {
            if (auto* chooser = qobject_cast<QFileDialog*>(dialog))
                DialogAnswerer::chooseFile(chooser, path);
        });
        editor->logoInput()->loadLogo();
        QCOMPARE(answerer.pending(), 0);
        // The file is read off the window's thread.
        QTRY_VERIFY(!editor->logoInput()->readingLogo());

        // A refused file gives one box under the federations title, keeps the old logo and leaves
        // the editor unchanged.
        if (!message.isEmpty()) {
            QCOMPARE(prompt->seen(), QStringList({ "Verbände|" + message }));
            QCOMPARE(editor->item().icon, oldLogo);
            QVERIFY(!editor->isModified());
            return;
        }
        QVERIFY(prompt->seen().isEmpty());
        QVERIFY(editor->isModified());
        QVERIFY(editor->save());
        NameIcon stored;
        QVERIFY(Federations().read(db.get(), stored, baden.id));
        QByteArray format;
        // The logo is stored as PNG whatever the file was, the JPEG included, and at the scaled
        // size.
        QCOMPARE(test_nameiconadmin::decoded(stored.icon.unpacked("icon"), &format).size(), logoSize);
        QCOMPARE(format, QByteArray("png"));
        // The listing fills its icon column later, so the check waits.
        QTRY_VERIFY(!listing.findItem(baden.id)->icon(2).isNull());
    }

    // An entry stored with a new icon: its renewed row goes into the row
    // index as it is put in, and the icon read finds the entry's rows by
    // the index; no other row is read.
    void iconFindsItsRowsAlone()
    {
        // The BAY row is swapped for a ProbeRow at the same place. Storing a new icon for Baden
        // must then fill Baden's row through the listing's index without ever reading the probe,
        // whose reads counter is reset after the swap.
        FederationsListing listing(nullptr, db.get());
        QTreeWidget* tree = listing.treeWidget();
        NameIcon baden = test_nameiconadmin::storedRow(
            db.get(), test_nameiconadmin::FederationsTable, QStringLiteral("BAD"));
        const NameIcon other = test_nameiconadmin::storedRow(
            db.get(), test_nameiconadmin::FederationsTable, QStringLiteral("BAY"));
        QVERIFY(baden.id > 0 && other.id > 0);
        // Waits for the icons the listing loads on opening to come in, so that they neither touch
        // the probe nor reach the old BAY row after it is gone.
        QTRY_COMPARE(listing.iconsToCome(), 0);
        QTreeWidgetItem* shown = listing.findItem(other.id);
        QVERIFY(shown);
        const int at = tree->indexOfTopLevelItem(shown);
        auto* probe = new testsupport::ProbeRow(*shown);
        delete shown;
        tree->insertTopLevelItem(at, probe);
        // The listing's lookup must reach the probe, or the later count of zero would prove
        // nothing.
        QCOMPARE(listing.findItem(other.id), probe);
        probe->reads = 0;

        baden.icon = test_nameiconadmin::encodedPicture(40, 40, "PNG");
        QVERIFY(db->updateNameIcon(baden));
        QTRY_VERIFY(test_nameiconadmin::rowIconSize(listing, baden.id, 2).isValid());
        QTRY_COMPARE(listing.iconsToCome(), 0);
        QCOMPARE(probe->reads, 0);
    }

    void refusedSaveIsReported_data()
    {
        QTest::addColumn<bool>("newRow");
        QTest::newRow("changed row") << false;
        QTest::newRow("new row") << true;
    }

    void refusedSaveIsReported()
    {
        QFETCH(bool, newRow);
        NationsListing listing(nullptr, db.get());
        const NameIcon germany = test_nameiconadmin::storedRow(
            db.get(), test_nameiconadmin::NationsTable, QStringLiteral("GER"));
        // The comma operator runs neu() and then takes the only editor, the new row's.
        NameIconEdit* editor = newRow ? (listing.neu(), test_nameiconadmin::openEditors().value(0))
                                      : openRow(listing, germany.id);
        QVERIFY(editor);
        editor->nameEdit()->setText(QStringLiteral("XXY"));
        // Stores are INSERT OR REPLACE, or an UPDATE of the names where the
        // stored icon is kept (the editor saved before its icon was read):
        // the triggers stop new and changed rows alike.
        QVERIFY(db->exec("CREATE TRIGGER refuse BEFORE INSERT ON Nations "
                         "BEGIN SELECT RAISE(ABORT, 'Nationen gesperrt'); END;"));
        // Triggers on insert and on update refuse both ways a store can take, so the new row and
        // the changed row meet the same refusal.
        QVERIFY(db->exec("CREATE TRIGGER refuseChange BEFORE UPDATE ON Nations "
                         "BEGIN SELECT RAISE(ABORT, 'Nationen gesperrt'); END;"));
        // The refusal is one box under the nations title with the database's message. The editor
        // keeps its text as modified and its id; the listing still shows GER.
        QVERIFY(!editor->save());
        QCOMPARE(prompt->seen().size(), 1);
        QVERIFY(prompt->lastText().startsWith(QStringLiteral("Nationen|Speichern nicht möglich:\n")));
        QVERIFY(prompt->lastText().contains(QStringLiteral("Nationen gesperrt")));
        QVERIFY(editor->isModified());
        QCOMPARE(editor->id(), newRow ? 0 : germany.id);
        QCOMPARE(test_nameiconadmin::rowText(listing, germany.id, 0), QStringLiteral("GER"));

        // Once the database takes it again, the same editor stores the row.
        QVERIFY(db->exec("DROP TRIGGER refuse;"));
        // With both triggers gone the same editor saves. A new row adds XXY beside GER, while a
        // changed row turns GER into XXY.
        QVERIFY(db->exec("DROP TRIGGER refuseChange;"));
        QVERIFY(editor->save());
        QVERIFY(!editor->isModified());
        QCOMPARE(test_nameiconadmin::rowText(listing, editor->id(), 0), QStringLiteral("XXY"));
        QCOMPARE(test_nameiconadmin::rowText(listing, germany.id, 0),
                 newRow ? QStringLiteral("GER") : QStringLiteral("XXY"));
    }

    // The delete button acts on the current row of the current tab, so France is made current on
    // the nations tab. A delete trigger refuses the removal.
    void refusedRemovalIsReported()
    {
        TeskNationFederationAdmin admin(nullptr, db.get());
        admin.tabWidget()->setCurrentIndex(2);
        auto* nations = qobject_cast<NationsListing*>(admin.tabWidget()->widget(2));
        const int france = test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::NationsTable,
                                                         QStringLiteral("FRA"))
                               .id;
        nations->treeWidget()->setCurrentItem(nations->findItem(france));
        QVERIFY(db->exec("CREATE TRIGGER keep BEFORE DELETE ON Nations "
                         "BEGIN SELECT RAISE(ABORT, 'Nation wird gebraucht'); END;"));

        DialogAnswerer answerer;
        // Yes answers the confirmation the delete button asks; the refusal then comes as a
        // separate box through the prompt.
        answerer.answer(QMessageBox::Yes);
        admin.deleteButton()->click();
        QCOMPARE(answerer.pending(), 0);
        QCOMPARE(prompt->seen().size(), 1);
        QVERIFY(prompt->lastText().startsWith(QStringLiteral("Nationen|Löschen nicht möglich:\n")));
        QVERIFY(prompt->lastText().contains(QStringLiteral("Nation wird gebraucht")));
        QCOMPARE(test_nameiconadmin::rowText(*nations, france, 0), QStringLiteral("FRA"));
        QVERIFY(test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::NationsTable,
                                              QStringLiteral("FRA"))
                    .id
                == france);

        // Without the trigger the same button removes the row.
        QVERIFY(db->exec("DROP TRIGGER keep;"));
        // The earlier refusal is cleared, and a new Yes is queued, since each queued answer is
        // used once.
        prompt->clearSeen();
        answerer.answer(QMessageBox::Yes);
        admin.deleteButton()->click();
        QCOMPARE(answerer.pending(), 0);
        QVERIFY(prompt->seen().isEmpty());
        QVERIFY(!nations->findItem(france));
        // After the removal storedRow finds nothing and gives its empty entry with id 0.
        QCOMPARE(test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::NationsTable,
                                               QStringLiteral("FRA"))
                     .id,
                 0);
    }

    void removalElsewhereAsksWhatToKeep_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("discard closes") << 0;
        QTest::newRow("save stores a new row") << 1;
    }

    // Removing the row under an open, modified editor asks what to do. Choice 0 closes the editor
    // and stores nothing, while choice 1 stores the typed values as a new row.
    void removalElsewhereAsksWhatToKeep()
    {
        QFETCH(int, choice);
        LeaguesListing listing(nullptr, db.get());
        const int oberliga = test_nameiconadmin::storedRow(db.get(),
                                                           test_nameiconadmin::LeaguesTable,
                                                           QStringLiteral("Oberliga"))
                                 .id;
        // QPointer turns null when the editor is deleted on the discard choice, which may happen
        // after the call returns, hence the QTRY later.
        QPointer<NameIconEdit> editor = openRow(listing, oberliga);
        QVERIFY(editor);
        editor->longNameEdit()->setText(QStringLiteral("Oberliga Süd"));
        // The answer is queued before the removal, during which the question is asked.
        prompt->answerChoice(choice);
        listing.removeEntry(oberliga);
        QCOMPARE(prompt->seen(),
                 QStringList({ "Spielklassen|Der Datensatz wurde in der Datenbank gelöscht!<br>Was sollen "
                               "mit den hier angezeigten/eingegebenen Werten passieren? " }));
        QVERIFY(!listing.findItem(oberliga));
        if (choice == 0) {
            QTRY_VERIFY(editor.isNull());
            QCOMPARE(test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::LeaguesTable,
                                                   QStringLiteral("Oberliga Süd"))
                         .id,
                     0);
            return;
        }
        QVERIFY(editor && editor->isVisible());
        const int saved = editor->id();
        QVERIFY(saved > 0 && saved != oberliga);
        QVERIFY(!editor->isModified());
        QCOMPARE(test_nameiconadmin::rowText(listing, saved, 0), QStringLiteral("Oberliga Süd"));
    }

    // The editor opens with the row read without its icon and reads the
    // stored icon from the file afterwards, as the listing does (an icon
    // stored between their opening and the next turn of the event loop is
    // the one they show). An icon the user gives or removes before the
    // stored one is read stays the user's, and a save writes it.
    void iconReadAfterOpening_data()
    {
        // The icon is stored as 11x4, then rewritten as 7x3 before the event loop turns. Left
        // alone the editor shows 7x3; removing leaves nothing; giving shows the user's 5x5.
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("nation: stored icon read afterwards")
            << int(test_nameiconadmin::NationsTable) << "GER" << "none" << QSize(7, 3);
        QTest::newRow("federation: stored icon read afterwards")
            << int(test_nameiconadmin::FederationsTable) << "BAD" << "none" << QSize(7, 3);
        QTest::newRow("nation: icon removed before it came")
            << int(test_nameiconadmin::NationsTable) << "GER" << "remove" << QSize();
        QTest::newRow("federation: icon given before it came")
            << int(test_nameiconadmin::FederationsTable) << "BAD" << "give" << QSize(5, 5);
    }

    void iconReadAfterOpening()
    {
        QFETCH(int, table);
        QFETCH(QString, code);
        QFETCH(QString, action);
        QFETCH(QSize, shown);
        const auto which = test_nameiconadmin::Table(table);
        NameIcon row = test_nameiconadmin::storedRow(db.get(), which, code);
        QVERIFY(row.id > 0);
        row.icon = test_nameiconadmin::encodedPicture(11, 4, "PNG");
        QVERIFY(db->updateNameIcon(row));
        std::unique_ptr<NameIconListing> listing = test_nameiconadmin::listingOf(which, db.get());
        NameIconEdit* editor = openRow(*listing, row.id);
        QVERIFY(editor);
        LogoInput* logo = editor->logoInput();
        QVERIFY(logo);
        // Stored anew before the event loop turns, as by another program.
        const RecordPicture later(test_nameiconadmin::encodedPicture(7, 3, "PNG"));
        // Writes the picture's stored text straight into the Icon column past updateNameIcon,
        // before any event is handled, so the editor's and the listing's later reads find 7x3 and
        // not 11x4.
        QVERIFY(db->exec(QStringLiteral("UPDATE %1 SET Icon = ? WHERE ID = ?").arg(row.table),
                         {later.storedText(), row.id}));
        if (action == QLatin1String("remove"))
            logo->removeLogo();
        else if (action == QLatin1String("give"))
            logo->setLogo(QPixmap::fromImage(test_nameiconadmin::decoded(test_nameiconadmin::encodedPicture(5, 5, "PNG"))));
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTRY_VERIFY(!editor->readingIcon() && !logo->readingLogo());
        // A null pixmap reports QSize(0, 0), which stands for the removed icon here.
        QCOMPARE(logo->logo().size(), shown.isValid() ? shown : QSize(0, 0));
        QCOMPARE(editor->isModified(), action != QLatin1String("none"));
        // The listing, built before the icon was stored anew, shows it.
        const int iconColumn = listing->treeWidget()->columnCount() - 1;
        // The icon is the listing's last column, so the listing's own icon read must end before
        // its size is compared.
        QTRY_COMPARE(listing->iconsToCome(), 0);
        QCOMPARE(test_nameiconadmin::rowIconSize(*listing, row.id, iconColumn), QSize(7, 3));

        QVERIFY(editor->save());
        NameIcon stored;
        QVERIFY(test_nameiconadmin::prototypeOf(which).read(db.get(), stored, row.id));
        // Saving writes the user's choice: an empty icon when removed, otherwise a picture of the
        // size shown.
        if (!shown.isValid())
            QVERIFY(stored.icon.isEmpty());
        else
            QCOMPARE(test_nameiconadmin::decoded(stored.icon.unpacked("icon")).size(), shown);
        QTRY_COMPARE(test_nameiconadmin::rowIconSize(*listing, row.id, iconColumn), shown);
        QVERIFY(prompt->seen().isEmpty());
    }

    // Another window stores a new icon while the editor is open, before or
    // after the editor read the stored one: the editor, in which nothing
    // was changed, shows the new icon without a box and without reading the
    // row's icon again.
    void iconStoredElsewhere_data()
    {
        QTest::addColumn<bool>("iconReadBefore");
        QTest::newRow("before the stored icon was read") << false;
        QTest::newRow("after the stored icon was read") << true;
    }

    // The nation has a stored 11x4 icon; a second write through the database stores 7x3 while the
    // editor is open.
    void iconStoredElsewhere()
    {
        QFETCH(bool, iconReadBefore);
        NameIcon nation = test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::NationsTable,
                                                        QStringLiteral("GER"));
        QVERIFY(nation.id > 0);
        nation.icon = test_nameiconadmin::encodedPicture(11, 4, "PNG");
        QVERIFY(db->updateNameIcon(nation));
        NationsListing listing(nullptr, db.get());
        NameIconEdit* editor = openRow(listing, nation.id);
        QVERIFY(editor);
        LogoInput* logo = editor->logoInput();
        // On the second row the test first waits for the editor to show 11x4, so the new icon
        // arrives after that one was read.
        if (iconReadBefore)
            QTRY_COMPARE(logo->logo().size(), QSize(11, 4));

        NameIcon elsewhere;
        QVERIFY(Nations().read(db.get(), elsewhere, nation.id));
        elsewhere.icon = test_nameiconadmin::encodedPicture(7, 3, "PNG");
        QVERIFY(db->updateNameIcon(elsewhere));
        QVERIFY(prompt->seen().isEmpty());
        QVERIFY(!editor->readingIcon());
        // The editor takes the new 7x3 without being marked changed, and its save keeps 7x3.
        QTRY_COMPARE(logo->logo().size(), QSize(7, 3));
        QVERIFY(!editor->isModified());
        prompt->clearSeen();
        QVERIFY(editor->save());
        NameIcon stored;
        QVERIFY(Nations().read(db.get(), stored, nation.id));
        QCOMPARE(test_nameiconadmin::decoded(stored.icon.unpacked("icon")).size(), QSize(7, 3));
        QVERIFY(prompt->seen().isEmpty());
    }

    // The listing and the editor show, and answer, while the icon is being
    // decoded (held back); it is filled into both afterwards. Saved before
    // and after, the stored icon stays as it was.
    void iconAfterListingAndEditor()
    {
        // HeldDecoding keeps the icon's decoding from ending until release(), so the listing and
        // the editor run while it is pending.
        testsupport::HeldDecoding held;
        NameIcon nation = test_nameiconadmin::storedRow(db.get(), test_nameiconadmin::NationsTable,
                                                        QStringLiteral("GER"));
        QVERIFY(nation.id > 0);
        nation.icon = held.picture(1);
        QVERIFY(db->updateNameIcon(nation));
        // The Icon column's stored text, kept to prove that neither save rewrites it.
        const QString storedIcon = test_nameiconadmin::rawRow(db.get(), nation.table, nation.id).value(2);
        QVERIFY(!storedIcon.isEmpty());

        NationsListing listing(nullptr, db.get());
        listing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&listing));
        const int iconColumn = listing.treeWidget()->columnCount() - 1;
        NameIconEdit* editor = openRow(listing, nation.id);
        QVERIFY(editor);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // While decoding is held, icons are still to come, and both the listing cell and the
        // editor's logo are empty.
        QVERIFY(listing.iconsToCome() > 0);
        QVERIFY(listing.findItem(nation.id)->icon(iconColumn).isNull());
        QVERIFY(editor->logoInput()->logo().isNull());
        QVERIFY(!editor->isModified());
        // keyClicks types at the end of "Germany", giving "Germany West".
        QTest::keyClicks(editor->longNameEdit(), QStringLiteral(" West"));
        QCOMPARE(editor->item().longName, QStringLiteral("Germany West"));
        QVERIFY(editor->save());
        // The save changes the long name and writes back the stored icon text unchanged, though
        // the editor had no picture yet.
        QCOMPARE(test_nameiconadmin::rawRow(db.get(), nation.table, nation.id),
                 QStringList({ "GER", "Germany West", storedIcon }));
        QCOMPARE(test_nameiconadmin::rowText(listing, nation.id, 1), QStringLiteral("Germany West"));

        // Once released, the decoded icon fills both windows without marking the editor changed;
        // the second save still keeps the stored text.
        held.release();
        QTRY_VERIFY(!editor->logoInput()->logo().isNull());
        QTRY_VERIFY(!listing.findItem(nation.id)->icon(iconColumn).isNull());
        QTRY_COMPARE(listing.iconsToCome(), 0);
        QVERIFY(!editor->isModified());
        QVERIFY(editor->save());
        QCOMPARE(test_nameiconadmin::rawRow(db.get(), nation.table, nation.id).value(2), storedIcon);
        QVERIFY(prompt->seen().isEmpty());
    }

    void detailToggleButton_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("built closed") << false;
        QTest::newRow("built open") << true;
    }

    // The second constructor argument sets the first checked state. Open shows a down arrow and
    // closed a right arrow, and each click flips both, sending one toggled signal.
    void detailToggleButton()
    {
        QFETCH(bool, open);
        DetailToggleButton button(nullptr, open);
        QVERIFY(button.isCheckable());
        QCOMPARE(button.isChecked(), open);
        QCOMPARE(button.arrowType(), open ? Qt::DownArrow : Qt::RightArrow);
        QSignalSpy toggled(&button, &QAbstractButton::toggled);
        button.click();
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().first().toBool(), !open);
        QCOMPARE(button.arrowType(), open ? Qt::RightArrow : Qt::DownArrow);
        button.click();
        QCOMPARE(button.arrowType(), open ? Qt::DownArrow : Qt::RightArrow);
    }
};

// runTest builds the application and runs the test object; its result is the exit code.
int main(int argc, char** argv) { return testsupport::runTest<TestNameIconAdmin>(argc, argv); }
#include "test_nameiconadmin.moc"
