/*
 * Exercises the table widgets used for match-day entry: BaseTable's cell growth, flags, size hint
 * and kept cell measures; ComboBoxDelegateTable's value list, Insert/Delete keys and active-row
 * shading through the small ValueTable; ComboBoxDelegate on its own; and AthleteSelectionTable
 * against a fresh database. Each test builds its own table. Layout-dependent tests put it in a
 * shown window so the view really sizes its sections before anything is measured. The database
 * tests add clubs and athletes through fixture helpers. They then compare the table's choices,
 * values and row texts with what the database or a newly built table gives. main hands the class
 * to testsupport::runTest.
 */
#include "testmain.h"

#include "appdbfixture.h"
#include "matchdaydb.h"

#include "matchday/ui/athleteselectiontable.h"
#include "matchday/ui/basetable.h"
#include "matchday/ui/comboboxdelegate.h"
#include "matchday/ui/comboboxdelegatetable.h"

#include <QCompleter>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include "wholetablereads.h"

#include <QSignalSpy>

#include <functional>
#include <QStandardItemModel>

namespace {

// The flags the tests expect on a cell that is neither editable nor in an inactive row; editable
// cells carry these plus Qt::ItemIsEditable.
constexpr Qt::ItemFlags plainFlags =
    Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;

// A combo-box table whose rows show their value in column 0; column 1 is
// chosen from a list.
class ValueTable : public ComboBoxDelegateTable
{
public:
    // choices is indexed by column, so only column 1 gets a list; leaving column 0 without one is
    // what makes it read-only and shaded in rowsPastActiveCountAreGreyed, and its empty first
    // entry stands for no value.
    ValueTable(int rows)
        : ComboBoxDelegateTable(rows, 2, true, nullptr)
    {
        choices[1] = QStringList{QString(), QStringLiteral("Anna"), QStringLiteral("Berta")};
    }
    using ComboBoxDelegateTable::choices;

protected:
    // Redraws a row from its stored value: column 0 shows the number, so a row without a value
    // reads "-1", which insertAndDeleteMoveValues checks after every key.
    void updateRow(int row) override
    {
        setText(row, 0, QString::number(value(row)), Qt::AlignLeft);
        setText(row, 1, QString(), Qt::AlignLeft);
    }
};

// Collects the values through the out-parameter form of values() so they can be compared with a
// QList literal in one QCOMPARE.
QList<int> valuesOf(const ComboBoxDelegateTable& table)
{
    QList<int> out;
    table.values(out);
    return out;
}

// An open combo editor is a child of the viewport; a null result means no editor is open.
QComboBox* openEditor(QTableWidget& table)
{
    return table.viewport()->findChild<QComboBox*>();
}

} // namespace

// Needed so QTest::addColumn and QFETCH can carry a QHeaderView::ResizeMode as test data.
Q_DECLARE_METATYPE(QHeaderView::ResizeMode)

namespace {

// A table that also tells what the view measures from all cells at once.
class MeasuredTable : public BaseTable
{
public:
    using BaseTable::BaseTable;
    // The qualified call runs QTableView's own measuring over every cell, bypassing any override
    // in BaseTable, so the test can compare BaseTable's kept measure with it.
    int viewsColumnHint(int column) const { return QTableView::sizeHintForColumn(column); }
    int viewsRowHint(int row) const { return QTableView::sizeHintForRow(row); }
};

} // namespace

// The slots fall into three groups: BaseTable, ComboBoxDelegateTable with its delegate, and
// AthleteSelectionTable; by QtTest convention each _data slot feeds rows to the slot of the same
// name.
class TestTableBases : public QObject
{
    Q_OBJECT
private slots:
    void cellGrowsRowsWithFixedHeight();
    void cellOutsideTableGivesNothing_data();
    void cellOutsideTableGivesNothing();
    void cellFlagsFollowEditableColumns();
    void sizeHintIsBounded();
    void fittedColumnsAskForTheirTexts_data();
    void fittedColumnsAskForTheirTexts();
    void headerWiderThanTheCellsIsAskedFor_data();
    void headerWiderThanTheCellsIsAskedFor();
    void keptMeasuresFollowEveryChange_data();
    void keptMeasuresFollowEveryChange();

    void insertAndDeleteMoveValues_data();
    void insertAndDeleteMoveValues();
    void keysWithoutCurrentRowChangeNothing();
    void setValuesFillsMissingWithNone();
    void rowsPastActiveCountAreGreyed();
    void inactiveRowOpensNoEditor();
    void typedFullNameWinsOverCurrentEntry();

    void athleteChoiceFillsRow();
    void typedLetterStartsAthleteEditor();
    void removedAthleteIsNoLongerOffered();
    void clubLimitsTheAthletes();
    void storedAthleteReadAlone_data();
    void storedAthleteReadAlone();
};

void TestTableBases::cellGrowsRowsWithFixedHeight()
{
    BaseTable table(2, 3, true, nullptr);
    // The fixed height is the font's line height plus 4, e.g. 16 + 4 = 20 pixels.
    const int height = table.fixedRowHeight();
    QCOMPARE(height, table.fontMetrics().height() + 4);
    // Row 1 is made 7 pixels taller first, so the loop below shows that growing resets rows that
    // already existed, not only the new ones.
    table.setRowHeight(1, height + 7); // must be put back by the growth
    // Asking for row 5 of a 2-row table adds rows up to it, giving 6 rows, each at the fixed
    // height.
    QTableWidgetItem* it = table.cell(5, 0);
    QVERIFY(it);
    QCOMPARE(table.rowCount(), 6);
    for (int r = 1; r <= 5; ++r)
        QCOMPARE(table.rowHeight(r), height);
    QCOMPARE(table.cell(5, 0), it); // an existing cell comes back unchanged

    BaseTable loose(1, 1, false, nullptr);
    // With false as third argument the table keeps no fixed row height and reports -1.
    QCOMPARE(loose.fixedRowHeight(), -1);
}

void TestTableBases::cellOutsideTableGivesNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    // Each row names a cell that cell() must refuse; the last also lies past the end, so a refused
    // column must stop the growth a valid column would cause.
    QTest::newRow("negative row") << -1 << 0;
    QTest::newRow("negative column") << 0 << -1;
    QTest::newRow("column = count") << 0 << 3;
    QTest::newRow("column past count, row past end") << 9 << 4;
}

void TestTableBases::cellOutsideTableGivesNothing()
{
    QFETCH(int, row);
    QFETCH(int, col);
    BaseTable table(2, 3, true, nullptr);
    // Neither cell(), setText() nor setIcon() may create an item or add rows for a refused
    // position.
    QVERIFY(!table.cell(row, col));
    table.setText(row, col, QStringLiteral("x"), Qt::AlignLeft);
    table.setIcon(row, col, QIcon());
    // Two rows remain even for row 9, so the column is checked before rows are added.
    QCOMPARE(table.rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(!table.item(r, c));
}

void TestTableBases::cellFlagsFollowEditableColumns()
{
    BaseTable table(3, 3, false, nullptr);
    // Setting column 1 twice and column 7 of 3 leaves exactly one entry, as the next check
    // expects.
    table.setColumnEditable(1, true);
    table.setColumnEditable(1, true);
    table.setColumnEditable(7, true); // outside: ignored
    QCOMPARE(table.editableColumnList(), QList<int>{1});
    QCOMPARE(table.cell(0, 0)->flags(), plainFlags);
    QCOMPARE(table.cell(0, 1)->flags(), plainFlags | Qt::ItemIsEditable);
    // Editable cells never become checkable.
    QVERIFY(!(table.cell(0, 1)->flags() & Qt::ItemIsUserCheckable));

    // Turning off a column that was never editable changes nothing.
    table.setColumnEditable(0, false); // was not editable: stays so
    QCOMPARE(table.cell(2, 0)->flags(), plainFlags);
    table.setColumnEditable(1, false);
    QVERIFY(table.editableColumnList().isEmpty());
    // Every row of column 1 is expected to hold an item and to lose the editable flag, though only
    // row 0 was fetched through cell().
    for (int r = 0; r < 3; ++r)
        QCOMPARE(table.item(r, 1)->flags(), plainFlags);

    table.setText(1, 2, QStringLiteral("abc"), Qt::AlignRight);
    QCOMPARE(table.item(1, 2)->text(), QStringLiteral("abc"));
    // setText keeps the alignment in Qt::TextAlignmentRole.
    QCOMPARE(table.item(1, 2)->data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight));
}

void TestTableBases::sizeHintIsBounded()
{
    BaseTable big(200, 40, true, nullptr);
    // A table of 200 rows and 40 columns asks for no more than 640 × 480.
    QCOMPARE(big.sizeHint(), QSize(640, 480));

    BaseTable small(2, 2, true, nullptr);
    const QSize hint = small.sizeHint();
    // Rows count at the fixed height plus 2 pixels; with a 20-pixel row height, 2 rows give 42.
    const int rows = 2 * small.fixedRowHeight() + 2;
    QCOMPARE(hint.height(), small.horizontalHeader()->height() + rows);
    // The width sums the vertical header, every column and the same 2 pixels.
    QCOMPARE(hint.width(),
             small.verticalHeader()->width() + small.columnWidth(0) + small.columnWidth(1) + 2);
}

void TestTableBases::fittedColumnsAskForTheirTexts_data()
{
    QTest::addColumn<QHeaderView::ResizeMode>("mode");
    QTest::addColumn<bool>("stretchLast");
    // Two ways a column can fill the table: stretched itself, or as the last section with
    // stretchLastSection.
    QTest::newRow("stretched") << QHeaderView::Stretch << false;
    QTest::newRow("last stretched") << QHeaderView::Interactive << true;
}

// A stretched column fills the table; the table still asks for the room its
// texts need, not for the width it was given: a window sized to its wish
// would otherwise grow with every new sizing.
void TestTableBases::fittedColumnsAskForTheirTexts()
{
    QFETCH(QHeaderView::ResizeMode, mode);
    QFETCH(bool, stretchLast);
    QWidget window;
    BaseTable table(2, 2, true, &window);
    table.horizontalHeader()->setStretchLastSection(stretchLast);
    table.horizontalHeader()->setSectionResizeMode(1, mode);
    table.setText(0, 1, QStringLiteral("Radsportverein Nord"), Qt::AlignLeft);
    // The table gets its geometry before the window is shown, so the first layout happens at 300
    // pixels.
    table.setGeometry(0, 0, 300, 100);
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize wish = table.sizeHint();
    const int textWidth = table.fontMetrics().horizontalAdvance(QStringLiteral("Radsportverein Nord"));
    // The wish holds column 0 plus the full width of column 1's text, not the width column 1 was
    // stretched to.
    QVERIFY(wish.width() >= table.columnWidth(0) + textWidth);
    // Two widths wider than the wish: the last column must reach the viewport's right edge, yet
    // the wish stays the same.
    for (int width : {wish.width() + 150, wish.width() + 400}) {
        table.resize(width, 100);
        // QTRY_COMPARE waits for the view's layout to follow the resize before comparing.
        QTRY_COMPARE(table.columnViewportPosition(1) + table.columnWidth(1), table.viewport()->width());
        QCOMPARE(table.sizeHint(), wish);
    }
}

void TestTableBases::headerWiderThanTheCellsIsAskedFor_data()
{
    QTest::addColumn<QHeaderView::ResizeMode>("mode");
    QTest::addColumn<bool>("stretchLast");
    QTest::newRow("stretched") << QHeaderView::Stretch << false;
    QTest::newRow("last stretched") << QHeaderView::Interactive << true;
    // ResizeToContents is added here: a fitted column too must ask for its header's width.
    QTest::newRow("fitted to its contents") << QHeaderView::ResizeToContents << false;
}

// A header text wider than every cell of its column is what the column
// asks for, also after it was renamed wider still.
void TestTableBases::headerWiderThanTheCellsIsAskedFor()
{
    QFETCH(QHeaderView::ResizeMode, mode);
    QFETCH(bool, stretchLast);
    QWidget window;
    BaseTable table(2, 1, true, &window);
    QHeaderView* header = table.horizontalHeader();
    header->setStretchLastSection(stretchLast);
    header->setSectionResizeMode(0, mode);
    table.setText(0, 0, QStringLiteral("A"), Qt::AlignLeft);
    table.setText(1, 0, QStringLiteral("BB"), Qt::AlignLeft);
    table.setHorizontalHeaderLabels({ QStringLiteral("Mannschaft des gastgebenden Vereins") });
    table.setGeometry(0, 0, 500, 120);
    window.resize(500, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The part of the wish outside column 0: vertical header plus the 2 pixels also seen in
    // sizeHintIsBounded.
    const int rest = table.verticalHeader()->width() + 2;
    // Guards that the header really is wider than "A" and "BB"; otherwise the next check would
    // measure the cells.
    QVERIFY(header->sectionSizeHint(0) > table.sizeHintForColumn(0));
    QCOMPARE(table.sizeHint().width(), rest + header->sectionSizeHint(0));

    // After renaming, the wish must follow the new, wider label instead of keeping the old one.
    table.setHorizontalHeaderLabels({ QStringLiteral("Mannschaft des gastgebenden Vereins und Ausrichters") });
    QVERIFY(header->sectionSizeHint(0) > table.sizeHintForColumn(0));
    QCOMPARE(table.sizeHint().width(), rest + header->sectionSizeHint(0));
}

void TestTableBases::keptMeasuresFollowEveryChange_data()
{
    QTest::addColumn<QString>("change");
    // Whether the table's wish changes with it.
    QTest::addColumn<bool>("wishChanges");
    for (const char* change : { "text wider", "widest text narrower", "icon", "row put in", "row taken out",
                                "item taken", "cleared", "font", "icon size", "column narrowed", "grid off" })
        QTest::newRow(change) << QString::fromLatin1(change) << true;
    // Sorting only reorders whole rows, so the column and row measures, and the wish, stay as they
    // were.
    QTest::newRow("sorted") << QStringLiteral("sorted") << false;
}

// The table keeps each cell's measure until the cell changes: after every
// kind of change, a column's and a row's measure are what the view itself
// measures from all cells at that moment.
void TestTableBases::keptMeasuresFollowEveryChange()
{
    QFETCH(QString, change);
    QFETCH(bool, wishChanges);
    QWidget window;
    // With false the table keeps no fixed row height, so each row's measure depends on its own
    // cells.
    MeasuredTable table(3, 2, false, &window);
    // Column 0 stretches and column 1 fits its contents, so both resize modes read the kept
    // measures.
    table.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table.horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const QStringList names = { QStringLiteral("RV Nord"), QStringLiteral("Radsportverein Südstadt 1910"),
                                QStringLiteral("RC Ost") };
    for (int row = 0; row < names.size(); ++row) {
        table.setText(row, 0, names.at(row), Qt::AlignLeft);
        table.setText(row, 1, QString::number(row * 7), Qt::AlignCenter);
    }
    // A 48 × 48 icon in row 1 makes both that row's and column 0's measure depend on the icon.
    QPixmap card(48, 48);
    card.fill(Qt::red);
    table.setIcon(1, 0, QIcon(card));
    table.setGeometry(0, 0, 420, 200);
    window.resize(420, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Checks every column and row, stopping at the first whose kept measure differs from the
    // view's own.
    const auto measuresAsTheView = [&table] {
        for (int column = 0; column < table.columnCount(); ++column) {
            if (table.sizeHintForColumn(column) != table.viewsColumnHint(column))
                return false;
        }
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.sizeHintForRow(row) != table.viewsRowHint(row))
                return false;
        }
        return true;
    };
    // The kept measures must agree with the view before the change, so a later mismatch comes from
    // the change.
    QVERIFY(measuresAsTheView());
    const QSize wish = table.sizeHint();

    // Each branch makes one kind of change; the checks after the chain hold for all of them.
    if (change == QLatin1String("text wider"))
        table.setText(2, 0, QStringLiteral("Radfahrverein Oststadt von 1899 e. V."), Qt::AlignLeft);
    else if (change == QLatin1String("widest text narrower"))
        table.setText(1, 0, QStringLiteral("RC Süd"), Qt::AlignLeft);
    else if (change == QLatin1String("icon"))
        table.setIcon(1, 0, QIcon());
    else if (change == QLatin1String("row put in"))
        table.insertRow(1);
    else if (change == QLatin1String("row taken out"))
        table.removeRow(1);
    else if (change == QLatin1String("sorted"))
        table.sortItems(1, Qt::DescendingOrder);
    else if (change == QLatin1String("item taken"))
        delete table.takeItem(1, 0);
    else if (change == QLatin1String("cleared"))
        table.clearContents();
    else if (change == QLatin1String("font"))
        table.setFont(QFont(table.font().family(), table.font().pointSize() + 6));
    else if (change == QLatin1String("icon size"))
        table.setIconSize(QSize(40, 40));
    else if (change == QLatin1String("column narrowed")) {
        // A longer text in a 40-pixel column wraps and changes the row's height; the column is
        // first made Interactive because a ResizeToContents section would size itself back to its
        // contents.
        table.setText(1, 1, QStringLiteral("ein Text, der umbricht"), Qt::AlignLeft);
        table.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
        table.setColumnWidth(1, 40);
    } else if (change == QLatin1String("grid off"))
        table.setShowGrid(false);
    QVERIFY(measuresAsTheView());
    // The wish differs from before exactly when the data row says it should.
    QCOMPARE(table.sizeHint() != wish, wishChanges);
}

void TestTableBases::insertAndDeleteMoveValues_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("expected");
    // Insert at row 1 opens a row holding -1 there and pushes the last value, 13, out: {10, -1,
    // 11, 12}.
    QTest::newRow("insert row 1") << int(Qt::Key_Insert) << 1 << QList<int>{10, -1, 11, 12};
    // Delete at row 1 drops 11, moves the rest up and fills the last row with -1.
    QTest::newRow("delete row 1") << int(Qt::Key_Delete) << 1 << QList<int>{10, 12, 13, -1};
    // Insert at the last row only replaces 13 with -1.
    QTest::newRow("insert last row") << int(Qt::Key_Insert) << 3 << QList<int>{10, 11, 12, -1};
    // Deleting the last row gives the same values as inserting there.
    QTest::newRow("delete last row") << int(Qt::Key_Delete) << 3 << QList<int>{10, 11, 12, -1};
    QTest::newRow("delete row 0") << int(Qt::Key_Delete) << 0 << QList<int>{11, 12, 13, -1};
}

void TestTableBases::insertAndDeleteMoveValues()
{
    QFETCH(int, key);
    QFETCH(int, row);
    QFETCH(QList<int>, expected);
    ValueTable table(4);
    table.setValues({10, 11, 12, 13});
    table.setCurrentCell(row, 0);
    // The spy starts after setValues, so it counts only the key's own signal: exactly one per key.
    QSignalSpy changed(&table, &ComboBoxDelegateTable::valuesChanged);
    QTest::keyClick(&table, Qt::Key(key));
    QCOMPARE(valuesOf(table), expected);
    QCOMPARE(changed.count(), 1);
    // The rows are redrawn from the moved values.
    for (int r = 0; r < 4; ++r)
        QCOMPARE(table.item(r, 0)->text(), QString::number(expected.at(r)));
}

void TestTableBases::keysWithoutCurrentRowChangeNothing()
{
    ValueTable table(4);
    table.setValues({10, 11, 12, 13});
    // With no current cell, neither key may change a value or emit a signal.
    table.setCurrentCell(-1, -1);
    QSignalSpy changed(&table, &ComboBoxDelegateTable::valuesChanged);
    QTest::keyClick(&table, Qt::Key_Insert);
    QTest::keyClick(&table, Qt::Key_Delete);
    QCOMPARE(valuesOf(table), (QList<int>{10, 11, 12, 13}));
    QCOMPARE(changed.count(), 0);
}

void TestTableBases::setValuesFillsMissingWithNone()
{
    ValueTable table(3);
    // Rows past the given list are filled with -1.
    table.setValues({7});
    QCOMPARE(valuesOf(table), (QList<int>{7, -1, -1}));
    // Row 3 of 3 lies past the end and reads as -1.
    QCOMPARE(table.value(3), -1);
    // A row past the end is ignored rather than added.
    table.setValue(5, 99); // beyond the rows: ignored
    QCOMPARE(table.value(5), -1);
}

void TestTableBases::rowsPastActiveCountAreGreyed()
{
    ValueTable table(4);
    // Rows 2 and 3 fall past the active count of 2.
    table.setActiveRows(2);
    const QBrush grey(QColor("lightgray"));
    const QBrush red(QColor("red"));
    for (int r = 2; r < 4; ++r) {
        QCOMPARE(table.item(r, 0)->background(), grey);
        QCOMPARE(table.item(r, 0)->foreground(), red);
        // In an inactive row, column 0 is only enabled.
        QCOMPARE(table.item(r, 0)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
        // Column 1 of an inactive row stays selectable and draggable but loses dropping and
        // editing.
        QCOMPARE(table.item(r, 1)->flags(),
                 Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    }
    // Active rows: the column without choices is read-only and shaded.
    QCOMPARE(table.item(1, 0)->background(), QBrush(QColor("#f0f0f0")));
    // Column 0 of an active row is read-only too, shaded instead of greyed.
    QCOMPARE(table.item(1, 0)->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
    QCOMPARE(table.item(1, 1)->flags(), plainFlags | Qt::ItemIsEditable);
    // The editable column carries no background of its own.
    QVERIFY(!table.item(1, 1)->data(Qt::BackgroundRole).isValid());

    // Raising the active count to 4 must restore row 3, removing the greying roles rather than
    // setting other colours.
    table.setActiveRows(4);
    QCOMPARE(table.item(3, 1)->flags(), plainFlags | Qt::ItemIsEditable);
    QVERIFY(!table.item(3, 1)->data(Qt::BackgroundRole).isValid());
    QVERIFY(!table.item(3, 1)->data(Qt::ForegroundRole).isValid());
}

void TestTableBases::inactiveRowOpensNoEditor()
{
    ValueTable table(3);
    table.setActiveRows(1);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setCurrentCell(2, 1);
    // Row 2 is past the single active row, so the key must neither open an editor nor be written
    // into the cell.
    QTest::keyClick(&table, Qt::Key_A);
    QVERIFY(!openEditor(table));
    QCOMPARE(table.item(2, 1)->text(), QString()); // the key is not written either
    // The active row takes the key as the editor's text.
    table.setCurrentCell(0, 1);
    QTest::keyClick(&table, Qt::Key_B);
    QComboBox* combo = openEditor(table);
    QVERIFY(combo);
    // The typed key becomes the editor's text; without Shift Key_B arrives as "b".
    QCOMPARE(combo->currentText(), QStringLiteral("b"));
}

void TestTableBases::typedFullNameWinsOverCurrentEntry()
{
    const QVector<QStringList> choices{QStringList(), QStringList{"", "Anna", "Berta"}};
    ComboBoxDelegate delegate(&choices, nullptr);
    QStandardItemModel model(1, 2);
    const QModelIndex index = model.index(0, 1);
    QWidget parent;
    // Column 0 has no list, so the delegate makes no editor for it.
    QVERIFY(!delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    auto* combo = qobject_cast<QComboBox*>(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    // The combo holds all three choices, the empty entry included, and completes typed text
    // regardless of case.
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->completer()->caseSensitivity(), Qt::CaseInsensitive);

    QSignalSpy chosen(&delegate, &ComboBoxDelegate::valueChanged);
    // The combo's selection says Anna while its line edit says Berta; setModelData must take the
    // typed text.
    combo->setCurrentIndex(1);
    combo->lineEdit()->setText(QStringLiteral("Berta"));
    delegate.setModelData(combo, &model, index);
    QCOMPARE(chosen.count(), 1);
    // The signal carries row 0, column 1 and the position of Berta in the list, 2.
    QCOMPARE(chosen.at(0), (QVariantList{0, 1, 2}));
    QCOMPARE(model.data(index).toString(), QStringLiteral("Berta"));

    // A text not in the list is shown as typed.
    model.setData(index, QStringLiteral("Zora"));
    // Zora is not a choice, so the editor shows the text as typed.
    delegate.setEditorData(combo, index);
    QCOMPARE(combo->currentText(), QStringLiteral("Zora"));
    model.setData(index, QStringLiteral("Anna"));
    delegate.setEditorData(combo, index);
    // A text that is a choice selects its position instead.
    QCOMPARE(combo->currentIndex(), 1);
}

void TestTableBases::athleteChoiceFillsRow()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = appdb::addClub(*db, QStringLiteral("RSV Kirchberg"));
    Athlete athlete;
    athlete.setFirstName(QStringLiteral("Anna"));
    athlete.setLastName(QStringLiteral("Maier"));
    athlete.clubId = club;
    // Only athletes with RoleAthlete are offered; the role is set so Anna appears in the list.
    athlete.attributes = Athlete::RoleAthlete;
    athlete.birthDate = QDate(1995, 1, 1);
    athlete.uciId.set(QStringLiteral("10012345678"));
    const int id = db->insertAthlete(athlete);
    QVERIFY(id > 0);

    AthleteSelectionTable table(db.get(), 3, nullptr);
    QSignalSpy changed(&table, &ComboBoxDelegateTable::valuesChanged);
    // Row 1, column 1, list entry 1: the first athlete after the empty entry.
    table.selected(1, 1, 1);
    QCOMPARE(table.value(1), id);
    QCOMPARE(changed.count(), 1);
    // Column 0 shows the UCI id centred, column 1 the display name left-aligned, column 2 the
    // birth date.
    QCOMPARE(table.item(1, 0)->text(), athlete.uciId.text());
    QCOMPARE(table.item(1, 1)->text(), athlete.displayName());
    QCOMPARE(table.item(1, 2)->text(), athlete.birthDateText(false));
    QCOMPARE(table.item(1, 0)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    QCOMPARE(table.item(1, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));

    // The empty first entry clears the row.
    table.selected(1, 1, 0);
    // Entry 0 sets the value back to -1 and empties all three cells.
    QCOMPARE(table.value(1), -1);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(table.item(1, c)->text(), QString());
    // The list holds only the empty entry and Anna, so entry 2 must not set a value.
    table.selected(1, 1, 2); // past the list
    QCOMPARE(table.value(1), -1);
}

void TestTableBases::typedLetterStartsAthleteEditor()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = appdb::addClub(*db, QStringLiteral("RSV Kirchberg"));
    QVERIFY(appdb::addAthlete(*db, QStringLiteral("Anna"), QStringLiteral("Maier"), club) > 0);
    AthleteSelectionTable table(db.get(), 2, nullptr);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setCurrentCell(0, 1);
    QTest::keyClick(&table, Qt::Key_M);
    QComboBox* combo = openEditor(table);
    QVERIFY(combo);
    // The typed key becomes the athlete editor's text.
    QCOMPARE(combo->currentText(), QStringLiteral("m"));
    // Column 0 has no list: a key there opens nothing and keeps the cell.
    table.setCurrentCell(1, 0);
    QTest::keyClick(&table, Qt::Key_M);
    // QTRY_VERIFY gives the editor of row 0, closed when the current cell moves, time to go away
    // before checking that the key in column 0 opened none.
    QTRY_VERIFY(!openEditor(table));
}

void TestTableBases::removedAthleteIsNoLongerOffered()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club = appdb::addClub(*db, QStringLiteral("RSV Kirchberg"));
    const int anna = appdb::addAthlete(*db, QStringLiteral("Anna"), QStringLiteral("Maier"), club);
    const int berta = appdb::addAthlete(*db, QStringLiteral("Berta"), QStringLiteral("Huber"), club);
    QVERIFY(anna > 0 && berta > 0);

    AthleteSelectionTable table(db.get(), 2, nullptr);
    // Three choices: the empty entry plus both athletes.
    QCOMPARE(table.choicesOf(1).size(), 3);
    QVERIFY(db->removeSportler(anna));
    // The removal reaches the table without a call on it, so QTRY_COMPARE waits for it.
    QTRY_COMPARE(table.choicesOf(1).size(), 2);
    QVERIFY(!table.choicesOf(1).join('|').contains(QStringLiteral("Anna")));
    // Position 1 is now Berta.
    table.selected(0, 1, 1);
    // The selection uses the list read after the removal, where entry 1 is Berta.
    QCOMPARE(table.value(0), berta);
}

void TestTableBases::clubLimitsTheAthletes()
{
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    const int club1 = appdb::addClub(*db, QStringLiteral("RSV Kirchberg"));
    const int club2 = appdb::addClub(*db, QStringLiteral("RV Obernfeld"));
    QVERIFY(appdb::addAthlete(*db, QStringLiteral("Anna"), QStringLiteral("Maier"), club1) > 0);
    const int berta = appdb::addAthlete(*db, QStringLiteral("Berta"), QStringLiteral("Huber"), club2);
    AthleteSelectionTable table(db.get(), 2, nullptr);
    // Berta of the other club is stored first, to show the club filter does not clear a value.
    table.setValues({berta});
    table.setSingleClub(club1);
    // Only the empty entry and Anna of club1 remain.
    QCOMPARE(table.choicesOf(1).size(), 2);
    QCOMPARE(table.value(0), berta); // values survive the re-read
    // Club 0 shows the athletes of every club again.
    table.setSingleClub(0);
    QCOMPARE(table.choicesOf(1).size(), 3);
    // A new athlete is offered at once.
    QVERIFY(appdb::addAthlete(*db, QStringLiteral("Carla"), QStringLiteral("Schulz"), club1) > 0);
    // The new athlete reaches the list without a call on the table.
    QTRY_COMPARE(table.choicesOf(1).size(), 4);
}

int main(int argc, char** argv)
{
    // main runs the whole class through testsupport::runTest; the slot bodies below it are
    // declared in the class above.
    return testsupport::runTest<TestTableBases>(argc, argv);
}

// An athlete stored or removed is read by its id alone, with or without a
// club chosen: the athletes offered are those a fresh read lists, and the
// rows keep their values.
void TestTableBases::storedAthleteReadAlone_data()
{
    QTest::addColumn<bool>("oneClub");
    // The same steps run once with all clubs and once with a single club chosen.
    QTest::newRow("all clubs") << false;
    QTest::newRow("one club") << true;
}

void TestTableBases::storedAthleteReadAlone()
{
    QFETCH(bool, oneClub);
    auto db = matchday::openFreshDb();
    QVERIFY(db);
    Club home;
    home.setName(QStringLiteral("RV Heim"));
    const int club = db->insertVerein(home);
    QVERIFY(club > 0);
    // Adds an athlete named Eva to the home club with the given roles and returns the id
    // insertAthlete gives back.
    auto add = [&](const QString& last, int roles) {
        Athlete athlete;
        athlete.setFirstName(QStringLiteral("Eva"));
        athlete.setLastName(last);
        athlete.clubId = club;
        athlete.attributes = roles;
        return db->insertAthlete(athlete);
    };
    const int first = add(QStringLiteral("Erste"), Athlete::RoleAthlete);
    const int second = add(QStringLiteral("Zweite"), Athlete::RoleAthlete);
    const int third = add(QStringLiteral("Dritte"), Athlete::RoleAthlete);
    QVERIFY(first > 0 && second > 0 && third > 0);
    AthleteSelectionTable table(db.get(), 2, nullptr);
    if (oneClub)
        table.setSingleClub(club);
    // List entry 2, which the check below expects to be the athlete stored second.
    table.selected(0, 1, 2);
    QCOMPARE(table.value(0), second);

    // The steps run in order and build on each other: the third athlete loses the athlete role and
    // then regains it.
    const QList<std::pair<const char*, std::function<bool()>>> steps = {
        {"renamed", [&] {
             Athlete athlete;
             return db->getAthlete(athlete, first) && (athlete.setLastName(QStringLiteral("Anders")), true)
                    && db->updateAthlete(athlete);
         }},
        {"no athlete now", [&] {
             // As a commissaire the third person is no athlete, so the list must drop him just as
             // a fresh read does.
             Athlete athlete;
             return db->getAthlete(athlete, third) && (athlete.attributes = Athlete::RoleCommissaire, true)
                    && db->updateAthlete(athlete);
         }},
        {"an athlete again", [&] {
             Athlete athlete;
             return db->getAthlete(athlete, third) && (athlete.attributes = Athlete::RoleAthlete, true)
                    && db->updateAthlete(athlete);
         }},
        {"chosen one renamed", [&] {
             Athlete athlete;
             return db->getAthlete(athlete, second) && (athlete.setLastName(QStringLiteral("Umbenannt")), true)
                    && db->updateAthlete(athlete);
         }},
        {"added", [&] { return add(QStringLiteral("Neue"), Athlete::RoleAthlete) > 0; }},
        {"removed", [&] { return db->removeSportler(first); }},
    };
    // wholeTableReads runs the step against the sportler table; done must come back true and the
    // returned list must be empty, or the message names the step and lists what was recorded.
    for (const auto& step : steps) {
        bool done = false;
        const QStringList whole = testsupport::wholeTableReads(*db, {QStringLiteral("sportler")}, step.second, &done);
        QVERIFY2(done, step.first);
        QVERIFY2(whole.isEmpty(), qPrintable(QString::fromLatin1(step.first) + QLatin1String(": ")
                                             + whole.join(QLatin1Char('\n'))));
        // A table built after the step is the reference for what the kept table must offer, order
        // included.
        AthleteSelectionTable fresh(db.get(), 2, nullptr);
        if (oneClub)
            fresh.setSingleClub(club);
        QCOMPARE(table.choicesOf(1), fresh.choicesOf(1));
        // The value in row 0 survives every step, the removal of another athlete included.
        QCOMPARE(table.value(0), second);
        // The chosen athlete's row shows him as stored.
        Athlete chosen;
        QVERIFY(db->getAthlete(chosen, second));
        // Row 0 follows even a rename of the chosen athlete.
        QCOMPARE(table.item(0, 1)->text(), chosen.displayName());
    }
}

#include "test_tablebases.moc"
