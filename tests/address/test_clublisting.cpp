// The club listing on a real database file: its rows and columns, rows
// following the club signals with their check marks, and the refused
// deletion of a club that still has persons.

#include "anotherprogram.h"
#include "craftedpictures.h"
#include "helddecoding.h"
#include "logcapture.h"
#include "recordingprompt.h"
#include "testmain.h"

#include "matchdaydb.h"
#include "address/ui/vereinlisting.h"
#include "db/athlete.h"
#include "db/club.h"
#include "db/transactionguard.h"
#include "db/ui/listingtree.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QHeaderView>
#include <QTimer>
#include <QSignalSpy>
#include <QTreeWidget>

#include <functional>

using testsupport::RecordingPrompt;

namespace test_clublisting {

QByteArray pngBytes()
{
    QImage image(QSize(20, 10), QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int addClub(TeskDB& db, const QString& name, const QString& nation = QStringLiteral("GER"),
            const QString& federation = QString(), const QByteArray& logo = QByteArray())
{
    Club club;
    club.setName(name);
    club.nation = nation;
    club.federation = federation;
    club.logo = logo;
    return db.insertVerein(club);
}

// "name|nation|federation|logo text|checked" per row, in the tree's order.
QStringList rows(const VereinListing& listing)
{
    QStringList out;
    QTreeWidget* tree = listing.treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        out << QStringList { item->text(0), item->text(1), item->text(2), item->text(3),
                             item->checkState(0) == Qt::Checked ? "x" : "-" }
                   .join(QLatin1Char('|'));
    }
    return out;
}

// The PNG followed by bytes no packing shrinks: a stored text over many of
// the file's pages.
QByteArray largeLogo(int n)
{
    return craftedpictures::withUnpackableTail(pngBytes(), 200 * 1024, 2463534242u + quint32(n));
}

// A picture of one colour.
QByteArray pngOf(const QColor& colour)
{
    QImage image(QSize(20, 10), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour in the middle of a row's logo.
QColor logoColour(const QTreeWidgetItem* item)
{
    const QImage shown = item->icon(3).pixmap(QSize(20, 10)).toImage();
    return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// Another program's write.
bool writtenElsewhere(const QString& path)
{
    return testsupport::writtenByAnotherProgram(path, "UPDATE vereine SET Ort = 'Anderswo';");
}

} // namespace test_clublisting

class TestClubListing : public QObject
{
    Q_OBJECT
private slots:
    void columnsAndRows();
    void logoColumn_data();
    void logoColumn();
    void rowsBeforeLogos_data();
    void rowsBeforeLogos();
    void logosReadAsStored();
    void writtenElsewhereWhileLogosAreRead();
    void logoStoredAnewWhileItIsRead();
    void changedLogoFollows();
    void rowsFollowClubSignals();
    void storedClubWrittenInPlace_data();
    void storedClubWrittenInPlace();
    void storedClubReadsOnlyALogoItHas_data();
    void storedClubReadsOnlyALogoItHas();
    void deletion();
};

void TestClubListing::columnsAndRows()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int zeta = test_clublisting::addClub(*db, QStringLiteral("SC Zeta"),
                                               QStringLiteral("AUT"), QStringLiteral("ÖRV"));
    test_clublisting::addClub(*db, QStringLiteral("RV Alpha"), QStringLiteral("GER"),
                              QStringLiteral("WSV"));
    VereinListing listing(nullptr, db.get());
    QCOMPARE(listing.title(), QStringLiteral("Vereine"));
    QTreeWidgetItem* header = listing.treeWidget()->headerItem();
    QCOMPARE(header->text(0), QStringLiteral("Vereinsname"));
    QCOMPARE(header->text(3), QStringLiteral("Logo"));
    QCOMPARE(test_clublisting::rows(listing),
             (QStringList { "RV Alpha|GER|WSV| |-", "SC Zeta|AUT|ÖRV| |-" }));
    QTreeWidgetItem* item = listing.findItem(zeta);
    QVERIFY(item);
    QCOMPARE(item->type(), int(QTreeWidgetItem::UserType));
    QCOMPARE(item->data(0, Qt::UserRole).toInt(), zeta);
}

void TestClubListing::logoColumn_data()
{
    QTest::addColumn<QByteArray>("logo");
    QTest::addColumn<bool>("icon");
    QTest::newRow("no logo") << QByteArray() << false;
    QTest::newRow("bytes that are no image") << QByteArray("not an image") << false;
    QTest::newRow("PNG") << test_clublisting::pngBytes() << true;
}

void TestClubListing::logoColumn()
{
    QFETCH(QByteArray, logo);
    QFETCH(bool, icon);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int id = test_clublisting::addClub(*db, QStringLiteral("RV Logo"), QStringLiteral("GER"),
                                             QString(), logo);
    VereinListing listing(nullptr, db.get());
    QTRY_COMPARE(listing.logosToCome(), 0);
    QTreeWidgetItem* item = listing.findItem(id);
    QVERIFY(item);
    QCOMPARE(item->icon(3).isNull(), !icon);
    QCOMPARE(item->text(3), QString::fromLatin1(icon ? "" : " "));
}

void TestClubListing::rowsBeforeLogos_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("first showing: the logos come as they are read") << false;
    QTest::newRow("shown again: the logos decoded before, no decoding") << true;
}

// The listing shows its rows while its logos are still being decoded (the
// decoding held back), answers meanwhile, and fills in every logo once
// they are read; a listing shown again has them with its rows.
void TestClubListing::rowsBeforeLogos()
{
    QFETCH(bool, shownBefore);
    testsupport::HeldDecoding held;
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    constexpr int clubs = 12;
    QList<int> ids;
    for (int i = 0; i < clubs; ++i)
        ids << test_clublisting::addClub(*db, QStringLiteral("RV %1").arg(i, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("GER"), QString(), held.picture(i));
    const auto logosShown = [&](const VereinListing& listing) {
        int shown = 0;
        for (int id : qAsConst(ids)) {
            const QTreeWidgetItem* item = listing.findItem(id);
            if (item && !item->icon(3).isNull())
                ++shown;
        }
        return shown;
    };
    if (shownBefore) {
        held.release();
        VereinListing first(nullptr, db.get());
        QTRY_COMPARE(logosShown(first), clubs);
        // Without any decoding program: what is shown comes from the
        // pictures decoded before.
        PictureDecoder::instance().setProgram(testsupport::homePath() + QStringLiteral("/no-such-decoder"));
        const int started = PictureDecoder::instance().startedPrograms();
        VereinListing again(nullptr, db.get());
        QCOMPARE(again.treeWidget()->topLevelItemCount(), clubs);
        QTRY_COMPARE(again.logosToCome(), 0);
        QCOMPARE(logosShown(again), clubs);
        QCOMPARE(PictureDecoder::instance().startedPrograms(), started);
        return;
    }
    VereinListing listing(nullptr, db.get());
    listing.resize(400, 600);
    listing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&listing));
    // Painted with all its rows, no logo decoded yet.
    QCOMPARE(listing.treeWidget()->topLevelItemCount(), clubs);
    QVERIFY(!listing.grab().isNull());
    QCOMPARE(logosShown(listing), 0);
    QCOMPARE(listing.logosToCome(), clubs);
    QCOMPARE(listing.findItem(ids.first())->text(3), QStringLiteral(" "));
    // The window answers while the decoding waits.
    bool answered = false;
    QTimer::singleShot(0, &listing, [&answered] { answered = true; });
    QTRY_VERIFY(answered);
    QCOMPARE(logosShown(listing), 0);
    held.release();
    QTRY_COMPARE(logosShown(listing), clubs);
    QCOMPARE(listing.logosToCome(), 0);
    QCOMPARE(listing.findItem(ids.first())->text(3), QString());
}

// The window reads the stored logos as the file holds them, a part at a
// time (not each club's whole record with its text made of the logo): what
// it does between two turns stays small also with logos of megabytes.
void TestClubListing::logosReadAsStored()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    constexpr int clubs = 12;
    for (int i = 0; i < clubs; ++i)
        test_clublisting::addClub(*db, QStringLiteral("RV %1").arg(i), QStringLiteral("GER"), QString(),
                                  test_clublisting::pngBytes() + QByteArray::number(i));
    QStringList statements;
    VereinListing listing(nullptr, db.get());
    db->setStatementHook([&statements](const QString& sql) { statements << sql; });
    QTRY_COMPARE(listing.logosToCome(), 0);
    db->setStatementHook(nullptr);
    int shown = 0;
    for (int i = 0; i < listing.treeWidget()->topLevelItemCount(); ++i)
        shown += listing.treeWidget()->topLevelItem(i)->icon(3).isNull() ? 0 : 1;
    QCOMPARE(shown, clubs);
    QVERIFY2(statements.isEmpty(), qPrintable(statements.join(QLatin1Char('\n'))));
}

// Another program writes between the listing's turns while it reads its
// stored logos (refused while a logo's handle is open, as that program's
// engine would wait): every logo comes all the same, and once they are
// read the listing holds no lock.
void TestClubListing::writtenElsewhereWhileLogosAreRead()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    constexpr int clubs = 8;
    for (int i = 0; i < clubs; ++i)
        QVERIFY(test_clublisting::addClub(*db, QStringLiteral("RV %1").arg(i), QStringLiteral("GER"), QString(),
                                          test_clublisting::largeLogo(i))
                > 0);
    VereinListing listing(nullptr, db.get());
    QCOMPARE(listing.logosToReadFromFile(), clubs);
    // One pass of the event loop at a time: a turn of the listing's reading.
    while (listing.logosToReadFromFile() > 0) {
        test_clublisting::writtenElsewhere(db->fileName());
        QCoreApplication::processEvents();
    }
    QVERIFY(test_clublisting::writtenElsewhere(db->fileName()));
    QTRY_COMPARE(listing.logosToCome(), 0);
    for (int i = 0; i < listing.treeWidget()->topLevelItemCount(); ++i)
        QVERIFY(!listing.treeWidget()->topLevelItem(i)->icon(3).isNull());
}

// Another program stores a club's logo anew while the listing reads it, in
// the moment between two of its turns when no handle holds the value: the
// row shows the new logo, read from its start, and no log line calls either
// logo damaged.
void TestClubListing::logoStoredAnewWhileItIsRead()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    // More than a turn reads: the logo is read over several turns.
    const QByteArray oldLogo =
        craftedpictures::withUnpackableTail(test_clublisting::pngOf(Qt::blue), 2500 * 1024, 11u);
    const QByteArray newLogo =
        craftedpictures::withUnpackableTail(test_clublisting::pngOf(Qt::red), 2600 * 1024, 12u);
    const int id = test_clublisting::addClub(*db, QStringLiteral("RV Logo"), QStringLiteral("GER"), QString(), oldLogo);
    // The new logo waits, stored as the program stores logos, in a table of
    // its own: the other program's write is one short statement.
    const int source = test_clublisting::addClub(*db, QStringLiteral("RV Neu"), QStringLiteral("GER"), QString(), newLogo);
    QVERIFY(id > 0 && source > 0);
    QVERIFY(db->exec(QStringLiteral("CREATE TABLE spare (v BLOB);")));
    QVERIFY(db->exec(QStringLiteral("INSERT INTO spare SELECT Logo FROM vereine WHERE ID = ?;"), QVariantList{source}));
    QVERIFY(deleteVerein(db.get(), source));
    GemoDBResult lengths;
    QVERIFY(db->query(QStringLiteral("SELECT length(Logo), (SELECT length(v) FROM spare) FROM vereine;"), &lengths));
    const int oldLength = lengths.rows.value(0).value(0).toInt();
    QVERIFY(oldLength > 3 * 1024 * 1024);
    QVERIFY(lengths.rows.value(0).value(1).toInt() > oldLength);

    LogCapture log;
    VereinListing listing(nullptr, db.get());
    QCOMPARE(listing.logosToReadFromFile(), 1);
    // One pass of the event loop at a time, until a turn has read a part.
    for (int pass = 0; listing.logoTextRead() == 0 && pass < 100000; ++pass)
        QCoreApplication::processEvents();
    QVERIFY(listing.logoTextRead() > 0);
    QVERIFY(listing.logoTextRead() < oldLength);
    // The program's own statement ends the value's handle (as its time
    // does); then the other program stores the logo anew.
    QCOMPARE(db->countVereine(), 1);
    QVERIFY(testsupport::writtenByAnotherProcess(
        db->fileName(), QStringLiteral("UPDATE vereine SET Logo = (SELECT v FROM spare) WHERE ID = %1;").arg(id)));
    QTRY_COMPARE(listing.logosToCome(), 0);
    QVERIFY2(!log.contains(QStringLiteral("damaged")), qPrintable(log.lines.join(QLatin1Char('\n'))));
    const QColor shown = test_clublisting::logoColour(listing.findItem(id));
    QVERIFY2(shown.red() > 200 && shown.blue() < 50, qPrintable(shown.name()));
}

// A club stored with another logo, or without one, shows it in its row.
void TestClubListing::changedLogoFollows()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int id = test_clublisting::addClub(*db, QStringLiteral("RV Logo"), QStringLiteral("GER"), QString(),
                                             test_clublisting::pngBytes());
    VereinListing listing(nullptr, db.get());
    QTRY_COMPARE(listing.logosToCome(), 0);
    QVERIFY(!listing.findItem(id)->icon(3).isNull());
    Club club;
    QVERIFY(db->getVerein(club, id));
    club.logo.clear();
    QVERIFY(db->updateVerein(club));
    QTRY_COMPARE(listing.logosToCome(), 0);
    QVERIFY(listing.findItem(id)->icon(3).isNull());
    QCOMPARE(listing.findItem(id)->text(3), QStringLiteral(" "));
    club.logo = test_clublisting::pngBytes();
    QVERIFY(db->updateVerein(club));
    QTRY_VERIFY(listing.findItem(id) && !listing.findItem(id)->icon(3).isNull());
    QCOMPARE(listing.findItem(id)->text(3), QString());
}

// Stores and removals from anywhere reach the rows at once; a changed
// club's row keeps its check mark, and the count of ticked rows follows.
void TestClubListing::rowsFollowClubSignals()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int alpha = test_clublisting::addClub(*db, QStringLiteral("RV Alpha"));
    const int beta = test_clublisting::addClub(*db, QStringLiteral("RV Beta"));
    VereinListing listing(nullptr, db.get());
    listing.findItem(alpha)->setCheckState(0, Qt::Checked);
    listing.findItem(beta)->setCheckState(0, Qt::Checked);

    Club changed;
    QVERIFY(db->getVerein(changed, alpha));
    changed.setName(QStringLiteral("RV Omega"));
    changed.nation = QStringLiteral("SUI");
    QVERIFY(db->updateVerein(changed));
    QTRY_COMPARE(test_clublisting::rows(listing),
                 (QStringList { "RV Beta|GER|| |x", "RV Omega|SUI|| |x" }));

    const int gamma = test_clublisting::addClub(*db, QStringLiteral("RV Gamma"));
    QTRY_COMPARE(test_clublisting::rows(listing),
                 (QStringList { "RV Beta|GER|| |x", "RV Gamma|GER|| |-", "RV Omega|SUI|| |x" }));
    QVERIFY(listing.findItem(gamma));

    QVERIFY(db->removeVerein(beta));
    QTRY_COMPARE(test_clublisting::rows(listing),
                 (QStringList { "RV Gamma|GER|| |-", "RV Omega|SUI|| |x" }));
    QTRY_COMPARE(listing.selectionLabelWidget()->text(), QStringLiteral("1 Vereine ausgewählt"));
}

// Every kind of club change with the listing open: a stored club's row is
// written in place (the same row, its tick kept; moved by the sorted tree
// only where its sort text now sorts elsewhere), a row is put in or taken
// out only for a club added or removed, and the rows then show what a fresh
// listing shows, logos included, in its order.
void TestClubListing::storedClubWrittenInPlace_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("rowsIn");
    QTest::addColumn<int>("rowsOut");
    // A row that sorts elsewhere now is taken out and put in at its place
    // (the tree's own sort would lay out every row).
    QTest::newRow("renamed in its place") << "renamed in place" << 0 << 0 << 0;
    QTest::newRow("renamed elsewhere") << "renamed elsewhere" << 0 << 1 << 1;
    QTest::newRow("nation changed, sorted by nation") << "nation" << 1 << 1 << 1;
    QTest::newRow("logo changed") << "logo" << 0 << 0 << 0;
    QTest::newRow("added") << "added" << 0 << 1 << 0;
    QTest::newRow("removed") << "removed" << 0 << 0 << 1;
    QTest::newRow("merged into another") << "merged" << 0 << 0 << 1;
    QTest::newRow("batch") << "batch" << 0 << 2 << 2;
}

void TestClubListing::storedClubWrittenInPlace()
{
    QFETCH(QString, change);
    QFETCH(int, sortColumn);
    QFETCH(int, rowsIn);
    QFETCH(int, rowsOut);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int berg = test_clublisting::addClub(*db, QStringLiteral("RV Berg"), QStringLiteral("AUT"));
    const int dorf = test_clublisting::addClub(*db, QStringLiteral("RV Dorf"), QStringLiteral("GER"), QString(),
                                               test_clublisting::pngOf(Qt::blue));
    const int feld = test_clublisting::addClub(*db, QStringLiteral("RV Feld"), QStringLiteral("SUI"));
    const int hain = test_clublisting::addClub(*db, QStringLiteral("RV Hain"), QStringLiteral("ITA"));
    QVERIFY(berg > 0 && dorf > 0 && feld > 0 && hain > 0);
    Athlete member;
    member.setFirstName(QStringLiteral("Eva"));
    member.setLastName(QStringLiteral("Mitglied"));
    member.clubId = hain;
    QVERIFY(db->insertAthlete(member) > 0);

    VereinListing listing(nullptr, db.get());
    QTreeWidget* tree = listing.treeWidget();
    tree->sortByColumn(sortColumn, Qt::AscendingOrder);
    QTRY_COMPARE(listing.logosToCome(), 0);
    listing.findItem(dorf)->setCheckState(0, Qt::Checked);
    QTreeWidgetItem* dorfRow = listing.findItem(dorf);
    int taken = 0;
    int put = 0;
    connect(tree->model(), &QAbstractItemModel::rowsInserted, this,
            [&put](const QModelIndex& parent, int first, int last) { put += parent.isValid() ? 0 : last - first + 1; });
    connect(tree->model(), &QAbstractItemModel::rowsRemoved, this,
            [&taken](const QModelIndex& parent, int first, int last) { taken += parent.isValid() ? 0 : last - first + 1; });
    QSignalSpy laidOut(tree->model(), &QAbstractItemModel::layoutChanged);

    const auto store = [&db](int id, const std::function<void(Club&)>& edit) {
        Club club;
        return db->getVerein(club, id) && (edit(club), true) && db->updateVerein(club);
    };
    bool done = false;
    if (change == QLatin1String("renamed in place"))
        done = store(dorf, [](Club& club) { club.setName(QStringLiteral("RV Damm")); });
    else if (change == QLatin1String("renamed elsewhere"))
        done = store(dorf, [](Club& club) { club.setName(QStringLiteral("RV Zoll")); });
    else if (change == QLatin1String("nation"))
        done = store(dorf, [](Club& club) { club.nation = QStringLiteral("AAA"); });
    else if (change == QLatin1String("logo"))
        done = store(dorf, [](Club& club) { club.logo = test_clublisting::pngOf(Qt::red); });
    else if (change == QLatin1String("added"))
        done = test_clublisting::addClub(*db, QStringLiteral("RV Aue")) > 0;
    else if (change == QLatin1String("removed"))
        done = db->removeVerein(feld);
    else if (change == QLatin1String("merged"))
        done = db->joinVerein(hain, berg);
    else {
        TransactionGuard guard(db.get());
        done = store(dorf, [](Club& club) { club.setName(QStringLiteral("RV Zoll")); })
               && test_clublisting::addClub(*db, QStringLiteral("RV Aue")) > 0 && db->removeVerein(feld)
               && store(berg, [](Club& club) { club.federation = QStringLiteral("ÖRV"); }) && guard.commit();
    }
    QVERIFY(done);
    QCOMPARE(put, rowsIn);
    QCOMPARE(taken, rowsOut);
    QCOMPARE(laidOut.count(), 0);
    QCOMPARE(listing.findItem(dorf), dorfRow);
    QCOMPARE(dorfRow->checkState(0), Qt::Checked);

    QTRY_COMPARE(listing.logosToCome(), 0);
    VereinListing fresh(nullptr, db.get());
    fresh.treeWidget()->sortByColumn(sortColumn, Qt::AscendingOrder);
    QTRY_COMPARE(fresh.logosToCome(), 0);
    dorfRow->setCheckState(0, Qt::Unchecked);
    QCOMPARE(test_clublisting::rows(listing), test_clublisting::rows(fresh));
    QStringList colours;
    QStringList freshColours;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        colours << test_clublisting::logoColour(tree->topLevelItem(i)).name();
        freshColours << test_clublisting::logoColour(fresh.treeWidget()->topLevelItem(i)).name();
    }
    QCOMPARE(colours, freshColours);
    QVERIFY(sortsRows(tree) && tree->header()->isSortIndicatorShown());
    QCOMPARE(tree->header()->sortIndicatorSection(), sortColumn);
}

void TestClubListing::storedClubReadsOnlyALogoItHas_data()
{
    QTest::addColumn<bool>("withLogo");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("toRead");
    QTest::addColumn<bool>("icon");
    QTest::newRow("no logo, renamed") << false << "renamed" << 0 << false;
    QTest::newRow("logo removed: none shown") << true << "removed" << 0 << false;
    QTest::newRow("logo written back") << true << "renamed" << 0 << true;
    QTest::newRow("logo given") << false << "given" << 0 << true;
    QTest::newRow("read without its logo: the logo kept") << true << "without logo" << 0 << true;
    QTest::newRow("stored in a transaction with another club: both read") << true << "written after" << 2 << true;
}

// A stored club's row takes the logo as the store left it, without
// reading it from the file; only where the file was written to after the
// store is it read again.
void TestClubListing::storedClubReadsOnlyALogoItHas()
{
    QFETCH(bool, withLogo);
    QFETCH(QString, change);
    QFETCH(int, toRead);
    QFETCH(bool, icon);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int id = test_clublisting::addClub(*db, QStringLiteral("RV Bild"), QStringLiteral("GER"), QString(),
                                             withLogo ? test_clublisting::pngOf(Qt::blue) : QByteArray());
    QVERIFY(id > 0);
    VereinListing listing(nullptr, db.get());
    QTRY_COMPARE(listing.logosToCome(), 0);

    Club club;
    QVERIFY(db->getVerein(club, id, change == QLatin1String("without logo") ? PictureColumn::Skipped : PictureColumn::Read));
    club.setName(QStringLiteral("RV Bild neu"));
    if (change == QLatin1String("removed"))
        club.giveLogo(RecordPicture());
    else if (change == QLatin1String("given"))
        club.giveLogo(test_clublisting::pngOf(Qt::red));
    if (change == QLatin1String("written after")) {
        TransactionGuard guard(db.get());
        QVERIFY(db->updateVerein(club));
        QVERIFY(test_clublisting::addClub(*db, QStringLiteral("RV Danach")) > 0);
        QVERIFY(guard.commit());
    } else {
        QVERIFY(db->updateVerein(club));
    }
    QCOMPARE(listing.logosToReadFromFile(), toRead);
    QTRY_COMPARE(listing.logosToCome(), 0);
    QTreeWidgetItem* row = listing.findItem(id);
    QVERIFY(row);
    QCOMPARE(row->text(0), QStringLiteral("RV Bild neu"));
    QCOMPARE(!row->icon(3).isNull(), icon);
    QCOMPARE(row->text(3), QString::fromLatin1(icon ? "" : " "));
    VereinListing fresh(nullptr, db.get());
    QTRY_COMPARE(fresh.logosToCome(), 0);
    QCOMPARE(test_clublisting::logoColour(row).name(), test_clublisting::logoColour(fresh.findItem(id)).name());
}

// A club with persons is not deleted: the reason is shown and the row
// stays. Without persons the row goes with the club.
void TestClubListing::deletion()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int withPersons = test_clublisting::addClub(*db, QStringLiteral("RV Voll"));
    const int empty = test_clublisting::addClub(*db, QStringLiteral("RV Leer"));
    Athlete person;
    person.setFirstName(QStringLiteral("Anna"));
    person.setLastName(QStringLiteral("Roth"));
    person.attributes = Athlete::RoleCommissaire;
    person.clubId = withPersons;
    QVERIFY(db->insertAthlete(person) > 0);
    RecordingPrompt prompt;
    VereinListing listing(nullptr, db.get());

    listing.removeEntry(withPersons);
    QCOMPARE(prompt.seen(), QStringList { "|Löschen nicht möglich:\nDem Verein sind noch Sportler zugeordnet!" });
    QCOMPARE(prompt.levels(), QList<UserPrompt::Level> { UserPrompt::Warning });
    QVERIFY(listing.findItem(withPersons));
    Club kept;
    QVERIFY(db->getVerein(kept, withPersons));

    prompt.clearSeen();
    listing.removeEntry(empty);
    QVERIFY(prompt.seen().isEmpty());
    QTRY_VERIFY(!listing.findItem(empty));
    QVERIFY(listing.findItem(withPersons));
}

int main(int argc, char** argv) { return testsupport::runTest<TestClubListing>(argc, argv); }
#include "test_clublisting.moc"
