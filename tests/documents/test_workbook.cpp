/*
 * Exercises the workbook writers for both spreadsheet formats by writing real files into a
 * temporary directory and reading them back by independent means. XLSX files are extracted with
 * the unzip tool and inspected as XML, with each cell's style resolved through the style sheet.
 * XLS files are read two ways: cell values through freexl, and layout through a small parser that
 * splits the BIFF stream into the workbook globals and one record list per sheet. PageRecorder
 * captures the page chosen by page fitting without writing any file. Each test fills a writer and
 * saves it before opening the result.
 */
#include "testmain.h"

#include "documents/excelwriter.h"
#include "documents/xlsxwriter.h"
#include "documents/xlswriter.h"

#include <QDir>
#include <QDomDocument>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <freexl.h>
#include <sys/resource.h>

// Registered so that QTest data columns and QFETCH can carry the writer's page enums and margins.
Q_DECLARE_METATYPE(ExcelWriter::PaperSize)
Q_DECLARE_METATYPE(ExcelWriter::Orientation)
Q_DECLARE_METATYPE(QMarginsF)

namespace test_workbook {

// Remembers the page set up by the fitting, without any file behind it.
class PageRecorder : public ExcelWriter
{
public:
    // The file name is empty because the recorder never writes; save always reports failure.
    PageRecorder()
        : ExcelWriter(QString())
    {
    }
    // Counts and stores each call, then forwards to the base implementation, so printableWidth,
    // printableHeight and setColumnWidthRelative work from the chosen page as pageFitting checks.
    void setupPage(PaperSize size, Orientation orientation, const QMarginsF& margins) override
    {
        ++calls;
        this->size = size;
        this->orientation = orientation;
        this->pageMargins = margins;
        ExcelWriter::setupPage(size, orientation, margins);
    }
    bool save(const QString&) override { return false; }
    bool newSheet(const QString&) override { return true; }
    // Records the width in inches per column instead of writing it; setColumnWidthRelative is
    // expected to arrive here with the computed inches.
    bool setColumnWidth(int column, double inches) override
    {
        widths[column] = inches;
        return true;
    }

    // Stays 0 when setPageSize rejects a page, which pageThatFitsNothing relies on.
    int calls = 0;
    PaperSize size = NoPaper;
    Orientation orientation = Portrait;
    QMarginsF pageMargins;
    QMap<int, double> widths;

protected:
    // Cell writes and merges are accepted and dropped, since only the page and the widths are
    // observed here.
    bool writeStyledCell(int, int, const QVariant&, const CellStyle&) override { return true; }
    bool mergeStyledCells(int, int, int, int, const CellStyle&) override { return true; }
};

// ---- XLSX, read through unzip and the XML itself ----

QByteArray unzipped(const QString& file, const QString& entry)
{
    // unzip -p writes the named entry to standard output. A run that does not finish within 60
    // seconds, or exits nonzero, gives an empty array, so the parsed document stays empty and
    // every lookup in it finds nothing.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

QDomDocument xml(const QString& file, const QString& entry)
{
    QDomDocument doc;
    // Parse errors are not reported; a failed parse just leaves an empty document.
    doc.setContent(unzipped(file, entry));
    return doc;
}

QList<QDomElement> elements(const QDomNode& parent, const QString& tag)
{
    QList<QDomElement> found;
    // QDomDocument and QDomElement each have their own elementsByTagName, so the node is tried as
    // a document first. Both search all descendants, not only direct children.
    const QDomNodeList list = parent.toDocument().isNull()
        ? parent.toElement().elementsByTagName(tag)
        : parent.toDocument().elementsByTagName(tag);
    for (int i = 0; i < list.size(); ++i)
        found << list.at(i).toElement();
    return found;
}

// One cell with the style parts it references already looked up; members stay null or empty when
// the cell or a reference is missing.
struct XlsxCell
{
    QDomElement cell;
    QDomElement xf;      // its entry in cellXfs
    QDomElement font;
    QDomElement border;
    QDomElement fill;
    QString numberFormat; // the code of a custom format, else empty
    QString text;         // the shared string or inline text of a text cell
};

struct XlsxBook
{
    // Loads workbook.xml, styles.xml and the shared strings once. The worksheets are loaded as
    // sheet1.xml, sheet2.xml and so on, one for each sheet entry in workbook.xml, so sheets[0] is
    // the part named sheet1.xml.
    explicit XlsxBook(const QString& path)
        : file(path)
        , workbook(xml(path, QStringLiteral("xl/workbook.xml")))
        , styles(xml(path, QStringLiteral("xl/styles.xml")))
    {
        // text() of an si joins all its text runs, so a string split into formatted runs still
        // reads as one.
        for (const QDomElement& si : elements(xml(path, QStringLiteral("xl/sharedStrings.xml")),
                                              QStringLiteral("si")))
            strings << si.text();
        for (int i = 1; i <= sheetNames().size(); ++i)
            sheets << xml(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i));
    }
    QStringList sheetNames() const
    {
        QStringList names;
        for (const QDomElement& sheet : elements(workbook, QStringLiteral("sheet")))
            names << sheet.attribute(QStringLiteral("name"));
        return names;
    }
    // Finds the c element whose r attribute equals ref, such as D3. If several match, the last one
    // wins; if none does, the result holds only null elements and empty strings.
    XlsxCell cell(int sheet, const QString& ref) const
    {
        XlsxCell found;
        for (const QDomElement& c : elements(sheets.value(sheet), QStringLiteral("c")))
            if (c.attribute(QStringLiteral("r")) == ref)
                found.cell = c;
        if (found.cell.isNull())
            return found;
        // The s attribute indexes the xf entries of cellXfs; a cell without s uses entry 0.
        const QDomElement cellXfs = elements(styles, QStringLiteral("cellXfs")).value(0);
        found.xf = elements(cellXfs, QStringLiteral("xf"))
                       .value(found.cell.attribute(QStringLiteral("s"), QStringLiteral("0")).toInt());
        // Resolves an index attribute such as fontId to the nth child of its group; an absent
        // attribute converts to 0 and picks the first entry.
        const auto nth = [this](const QString& group, const QString& tag, const QString& index) {
            return elements(elements(styles, group).value(0), tag).value(index.toInt());
        };
        found.font = nth(QStringLiteral("fonts"), QStringLiteral("font"), found.xf.attribute(QStringLiteral("fontId")));
        found.border = nth(QStringLiteral("borders"), QStringLiteral("border"),
                           found.xf.attribute(QStringLiteral("borderId")));
        found.fill = nth(QStringLiteral("fills"), QStringLiteral("fill"), found.xf.attribute(QStringLiteral("fillId")));
        // Only custom formats have numFmt entries, so a built-in numFmtId leaves numberFormat
        // empty, as the text rows of cellValues_data expect.
        for (const QDomElement& f : elements(styles, QStringLiteral("numFmt")))
            if (f.attribute(QStringLiteral("numFmtId")) == found.xf.attribute(QStringLiteral("numFmtId")))
                found.numberFormat = f.attribute(QStringLiteral("formatCode"));
        const QString value = elements(found.cell, QStringLiteral("v")).value(0).text();
        // For t="s", v is an index into the shared strings (v 0 gives the first si). Inline
        // strings take the whole text of the cell element, and numbers leave text empty.
        if (found.cell.attribute(QStringLiteral("t")) == QLatin1String("s"))
            found.text = strings.value(value.toInt());
        else if (found.cell.attribute(QStringLiteral("t")) == QLatin1String("inlineStr"))
            found.text = found.cell.text();
        return found;
    }
    // Returns the first element with this tag in a sheet, or a null element. xlsxLayout uses a
    // null pageSetup to show that a sheet has no page setup.
    QDomElement sheetElement(int sheet, const QString& tag) const
    {
        return elements(sheets.value(sheet), tag).value(0);
    }

    QString file;
    QDomDocument workbook;
    QDomDocument styles;
    QVector<QDomDocument> sheets;
    QStringList strings;
};

// Shortcut that takes a C string name; a missing attribute gives an empty string.
QString attr(const QDomElement& e, const char* name) { return e.attribute(QLatin1String(name)); }

// Reads the style attribute of the named side child of a border, such as left, which these tests
// expect to be thin or medium.
QString sideStyle(const QDomElement& border, const char* side)
{
    return attr(elements(border, QLatin1String(side)).value(0), "style");
}

// ---- XLS: cells through freexl, layout records from the BIFF stream ----

struct FreeXl
{
    // The path is converted with the file system encoding. ok tells whether freexl opened the
    // file; the other calls depend on it.
    explicit FreeXl(const QString& path) { ok = freexl_open(QFile::encodeName(path).constData(), &handle) == FREEXL_OK; }
    ~FreeXl()
    {
        // Only a handle that was actually opened is closed.
        if (ok)
            freexl_close(handle);
    }
    // Asks freexl for the sheet count, then for each name in order; freexl returns the names as
    // UTF-8.
    QStringList sheetNames() const
    {
        unsigned int count = 0;
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
        QStringList names;
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(handle, i, &name);
            names << QString::fromUtf8(name);
        }
        return names;
    }
    // The sheet is selected before every read because freexl reads cells from its active
    // worksheet. The value starts zeroed, and if selecting fails, that zero value is returned
    // unread.
    FreeXL_CellValue cell(unsigned short sheet, unsigned int row, unsigned short column) const
    {
        FreeXL_CellValue value{};
        value.type = 0;
        if (freexl_select_active_worksheet(handle, sheet) == FREEXL_OK)
            freexl_get_cell_value(handle, row, column, &value);
        return value;
    }
    const void* handle = nullptr;
    bool ok = false;
};

// One record of the stream: its type and its payload without the 4-byte header. The readers take a
// byte offset into the payload and decode little-endian, the byte order BIFF uses for all numbers.
struct BiffRecord
{
    quint16 type;
    QByteArray data;
    quint16 u16(int at) const { return qFromLittleEndian<quint16>(data.constData() + at); }
    quint32 u32(int at) const { return qFromLittleEndian<quint32>(data.constData() + at); }
    double f64(int at) const
    {
        // The 8 bytes are copied bit for bit into the double, the defined way in C++ to
        // reinterpret them.
        const quint64 bits = qFromLittleEndian<quint64>(data.constData() + at);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};
using Records = QVector<BiffRecord>;

// The records of the workbook globals and of each sheet. The stream lies in
// consecutive sectors of the container (freexl checks the container itself),
// so it is found by its first record.
struct BiffBook
{
    // Reads the whole file and searches it for the fixed byte sequence that opens the globals;
    // without it, globals and sheets stay empty.
    explicit BiffBook(const QString& path)
    {
        QFile f(path);
        // If the file cannot be opened, readAll yields nothing and the search below fails, leaving
        // the book empty.
        f.open(QIODevice::ReadOnly);
        const QByteArray file = f.readAll();
        const int base = file.indexOf(QByteArray::fromHex("0908100000060500"));
        if (base < 0)
            return;
        // Each record is a 2-byte type, a 2-byte size and then size bytes of data. For example,
        // type 0x0203 with size 14 occupies 18 bytes, and the next record starts 18 bytes on. The
        // walk stops after EOF (0x000A) or when fewer than 4 bytes remain.
        const auto walk = [&file](int pos) {
            Records records;
            while (pos + 4 <= file.size()) {
                const quint16 type = qFromLittleEndian<quint16>(file.constData() + pos);
                const quint16 size = qFromLittleEndian<quint16>(file.constData() + pos + 2);
                records.append({type, file.mid(pos + 4, size)});
                pos += 4 + size;
                if (type == 0x000A)
                    break;
            }
            return records;
        };
        globals = walk(base);
        // Each BOUNDSHEET (0x0085) record begins with its sheet's offset, counted from the start
        // of the globals, hence base is added. The sheets therefore appear in the order of their
        // BOUNDSHEET records.
        for (const BiffRecord& r : qAsConst(globals))
            if (r.type == 0x0085)
                sheets << walk(base + int(r.u32(0)));
    }
    // Keeps stream order, so value(0) is the first record of that type and an absent type gives an
    // empty list.
    static Records all(const Records& records, quint16 type)
    {
        Records found;
        for (const BiffRecord& r : records)
            if (r.type == type)
                found << r;
        return found;
    }
    // The XF record of the cell at row, column of a sheet.
    BiffRecord xfOf(int sheet, int row, int column) const
    {
        // NUMBER, LABELSST and BLANK records each start with row, column and XF index. That index
        // selects among the XF records of the globals in stream order, so an index of 3 yields the
        // fourth XF record.
        for (const BiffRecord& r : sheets.value(sheet))
            if ((r.type == 0x0203 || r.type == 0x00FD || r.type == 0x0201) && r.u16(0) == row
                && r.u16(2) == column)
                return all(globals, 0x00E0).value(r.u16(4));
        // With no matching cell, a record of 20 zero bytes is returned, and look() reads all of
        // its fields as zero.
        return {0, QByteArray(20, '\0')};
    }
    // The shared strings, read across their continuation records: a string
    // may run over several of them (freexl misreads one spread over three),
    // each continued part starting with its flags byte again. split counts
    // the characters whose two UTF-16 halves lie in different records:
    // strict readers (xlrd) decode each record's part on its own and
    // refuse such a file.
    QStringList sharedStrings(int* split = nullptr) const
    {
        QStringList strings;
        // The SST record comes first, then the CONTINUE records that directly follow it; the first
        // record of any other type ends the collection.
        Records parts = all(globals, 0x00FC);
        bool inSst = false;
        for (const BiffRecord& r : globals) {
            if (r.type == 0x00FC)
                inSst = true;
            else if (inSst && r.type == 0x003C)
                parts << r;
            else if (inSst)
                break;
        }
        if (parts.isEmpty())
            return strings;
        int part = 0;
        // The first 8 bytes of the SST hold counts; the one at offset 4 sets how many strings are
        // read.
        int at = 8;
        const auto byte = [&](int i) { return quint8(parts.at(part).data.at(i)); };
        const auto nextPart = [&]() {
            ++part;
            at = 0;
            return part < parts.size();
        };
        const quint32 count = parts.first().u32(4);
        for (quint32 n = 0; n < count; ++n) {
            // A new string may begin at the very start of a CONTINUE record, so running out of
            // bytes between strings just moves on to the next part.
            if (at >= parts.at(part).data.size() && !nextPart())
                break;
            // Each string opens with a 16-bit character count and a flags byte whose bit 0 selects
            // two bytes per character instead of one.
            const int length = parts.at(part).u16(at);
            bool wide = byte(at + 2) & 1;
            at += 3;
            QString text;
            while (text.size() < length) {
                // At a record's end, the next record starts with a fresh flags byte, so one string
                // can switch width there. Example: a wide 5-character string with 6 bytes left
                // reads 3 characters, then reads the last 2 from offset 1 of the next record.
                if (at >= parts.at(part).data.size()) {
                    // A text that ends in a high surrogate at the break means one character's two
                    // UTF-16 halves landed in different records.
                    if (split && !text.isEmpty() && text.at(text.size() - 1).isHighSurrogate())
                        ++*split;
                    // If the records run out in the middle of a string, only the strings completed
                    // so far are returned.
                    if (!nextPart())
                        return strings;
                    wide = byte(0) & 1;
                    at = 1;
                }
                if (wide) {
                    text += QChar(parts.at(part).u16(at));
                    at += 2;
                } else {
                    // A one-byte character maps directly to the code points 0 to 255.
                    text += QChar(byte(at));
                    at += 1;
                }
            }
            strings << text;
        }
        return strings;
    }
    // The text of a shared-string cell.
    QString text(int sheet, int row, int column) const
    {
        // A LABELSST cell stores row, column and XF index in its first 6 bytes, then the 32-bit
        // string index. All shared strings are decoded anew on each call, and a cell that is
        // absent gives an empty string.
        for (const BiffRecord& r : sheets.value(sheet))
            if (r.type == 0x00FD && r.u16(0) == row && r.u16(2) == column)
                return sharedStrings().value(int(r.u32(6)));
        return QString();
    }
    // Font index 4 is left out of the numbering.
    BiffRecord font(int index) const { return all(globals, 0x0031).value(index < 4 ? index : index - 1); }

    Records globals;
    QVector<Records> sheets;
};

// The XF fields the layout tests check, kept as the raw numbers from the record.
struct XfLook
{
    int font, format, horizontal, vertical;
    bool wrap;
    int left, right, top, bottom;
};

// Font index at 0 and format index at 2. Byte 6 holds horizontal alignment in bits 0-2, wrap in
// bit 3 and vertical alignment in bits 4-6; the 32-bit value at 10 holds one 4-bit line style per
// side, left to bottom from the low end. Example: 0x3A gives horizontal 2, wrap and vertical 3;
// borders 0x2222 give 2 on every side.
XfLook look(const BiffRecord& xf)
{
    const quint8 align = quint8(xf.data.at(6));
    const quint32 borders = xf.u32(10);
    return {xf.u16(0), xf.u16(2), align & 0x07, (align >> 4) & 0x07, bool(align & 0x08),
            int(borders & 0xF), int((borders >> 4) & 0xF), int((borders >> 8) & 0xF),
            int((borders >> 12) & 0xF)};
}

// Writes files no larger than a few bytes, so that saving fails midway.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ is ignored first, so a write beyond RLIMIT_FSIZE fails with an error instead of
        // ending the test process. Only the soft limit is lowered, and the previous limits are
        // kept for the destructor.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the earlier file size limit when the scope ends; the signal disposition is left as
    // set.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old;
};

// Differs from the default in every property the layout tests inspect: 14 pt bold, medium borders,
// centred both ways, and a solid yellow fill, which XLSX stores as FFFFFF00.
CellStyle headerStyle()
{
    CellStyle style;
    style.font.setPointSize(14);
    style.font.setWeight(QFont::Bold);
    style.border = CellBorder::Medium;
    style.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    style.background = QBrush(QColor(255, 255, 0));
    return style;
}

// One sheet per page case: A4 portrait with the default margins, A4
// landscape with margins of its own, and a page that cannot be fitted.
void writeLayout(ExcelWriter& writer)
{
    // A failing QVERIFY returns only from this helper, which is why its callers check
    // QTest::currentTestFailed afterwards.
    QVERIFY(writer.newSheet(QStringLiteral("Erste Seite")));
    // All-zero margins count as unset and become half an inch on each side in both formats.
    writer.setPageSize(QSizeF(8.26, 11.69), QMarginsF());
    QVERIFY(writer.writeCell(0, 0, QStringLiteral("Standard")));
    QVERIFY(writer.writeCell(0, 1, QStringLiteral("Kopf"), headerStyle()));
    // The last two arguments act as counts: from row 1, column 0, two rows and three columns give
    // A2:C3. The value written next lands in the merge's first cell.
    QVERIFY(writer.mergeCells(1, 0, 2, 3, headerStyle()));
    QVERIFY(writer.writeCell(1, 0, QStringLiteral("verbunden"), headerStyle()));
    QVERIFY(writer.setColumnWidth(1, 2.0));

    // The colon and the slash are not allowed in sheet names; layoutSheetNames expects both turned
    // into underscores.
    QVERIFY(writer.newSheet(QStringLiteral("1. Spieltag: Halle/Saale")));
    writer.setPageSize(QSizeF(11.69, 8.26), QMarginsF(0.25, 0, 0, 0));
    QVERIFY(writer.writeCell(0, 0, 1));

    // Differs from the first name only in case, so the writer has to make it unique as "erste
    // seite (2)".
    QVERIFY(writer.newSheet(QStringLiteral("erste seite")));
    // A negative width fits no paper, so this sheet gets no page setup; both layout tests check
    // that it has none.
    writer.setPageSize(QSizeF(-1, 11.69), QMarginsF());
    QVERIFY(writer.writeCell(0, 0, 2));
    // fileName() returns the path given to create, so the file is written where the caller chose.
    QVERIFY(writer.save(writer.fileName()));
}

// The names the three sheets of writeLayout are expected to get, in order.
const QStringList layoutSheetNames = {QStringLiteral("Erste Seite"),
                                      QStringLiteral("1. Spieltag_ Halle_Saale"),
                                      QStringLiteral("erste seite (2)")};

} // namespace test_workbook

// Each slot with a _data companion runs once per data row; the XLSX and XLS value tests share one
// table through cellValues_data.
class TestWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void create_data();
    void create();
    void pageFitting_data();
    void pageFitting();
    void pageThatFitsNothing();

    void xlsxCellValues_data() { cellValues_data(); }
    void xlsxCellValues();
    void xlsCellValues_data() { cellValues_data(); }
    void xlsCellValues();
    void xlsxLayout();
    void xlsLayout();
    void xlsManyStrings();
    void xlsRecordsInTheOrderOfTheFormat();
    void xlsCharactersOutsideTheBmpStayWhole_data();
    void xlsCharactersOutsideTheBmpStayWhole();
    void longTextsAreCutWithMark_data();
    void longTextsAreCutWithMark();

    void fileName_data();
    void fileName();
    void writtenOnlyWhenSaved_data();
    void writtenOnlyWhenSaved();
    void olderFileSurvivesFailedSave_data();
    void olderFileSurvivesFailedSave();

private:
    void cellValues_data();
    // Files go into m_dir, which is removed along with the test object. The tests that count the
    // files in a directory use their own QTemporaryDir instead.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestWorkbook::create_data()
{
    // The suffix selects the writer regardless of case. Any other suffix, none at all, or .xlsx
    // only in a folder name is expected to yield no writer, marked by an empty kind.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("kind");
    QTest::newRow("xlsx upper case") << "Report.XLSX" << "xlsx";
    QTest::newRow("xls") << "report.xls" << "xls";
    QTest::newRow("csv") << "report.csv" << "";
    QTest::newRow("no suffix") << "report" << "";
    QTest::newRow("xlsx in folder name only") << "a.xlsx/report" << "";
}

void TestWorkbook::create()
{
    QFETCH(QString, fileName);
    QFETCH(QString, kind);
    const std::unique_ptr<ExcelWriter> writer = ExcelWriter::create(fileName);
    // Both comparisons also hold for a null writer, because dynamic_cast of a null pointer yields
    // null.
    QCOMPARE(dynamic_cast<XlsxWriter*>(writer.get()) != nullptr, kind == QLatin1String("xlsx"));
    QCOMPARE(dynamic_cast<XlsWriter*>(writer.get()) != nullptr, kind == QLatin1String("xls"));
    if (writer)
        QCOMPARE(writer->fileName(), fileName);
}

void TestWorkbook::pageFitting_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<ExcelWriter::PaperSize>("paper");
    QTest::addColumn<ExcelWriter::Orientation>("orientation");
    QTest::addColumn<QMarginsF>("usedMargins");
    QTest::addColumn<QSizeF>("printable");

    const QMarginsF none;
    // half is the margin set expected whenever the given margins are all zero.
    const QMarginsF half(0.5, 0.5, 0.5, 0.5);
    QTest::newRow("A4 portrait") << QSizeF(8.26, 11.69) << none << ExcelWriter::A4
                                 << ExcelWriter::Portrait << half << QSizeF(7.25, 10.71);
    QTest::newRow("A4 landscape") << QSizeF(11.69, 8.26) << none << ExcelWriter::A4
                                  << ExcelWriter::Landscape << half << QSizeF(10.71, 7.25);
    // 8.4 by 11 is slightly narrower than Letter's 8.5 by 11 and is still expected to map to
    // Letter portrait.
    QTest::newRow("Letter within 0.2") << QSizeF(8.4, 11) << none << ExcelWriter::Letter
                                       << ExcelWriter::Portrait << half << QSizeF(7.5, 10);
    // Fits A4 (0.75), Letter (0.5), B4 and more: the smallest excess wins.
    QTest::newRow("smallest excess") << QSizeF(7.5, 10.5) << none << ExcelWriter::Letter
                                     << ExcelWriter::Portrait << half << QSizeF(7.5, 10);
    // 11.25 is longer than Letter's 11 inches, so Legal is expected, 8.5 by 14, which leaves 7.5
    // by 13.
    QTest::newRow("just too long for Letter") << QSizeF(8.5, 11.25) << none << ExcelWriter::Legal
                                              << ExcelWriter::Portrait << half << QSizeF(7.5, 13);
    QTest::newRow("A5 landscape") << QSizeF(8.25, 5.83) << none << ExcelWriter::A5
                                  << ExcelWriter::Landscape << half << QSizeF(7.25, 4.83);
    // When no paper holds the page, A4 portrait with half-inch margins is expected as the
    // fallback.
    QTest::newRow("larger than every paper") << QSizeF(20, 30) << none << ExcelWriter::A4
                                             << ExcelWriter::Portrait << half << QSizeF(7.25, 10.71);
    // Only all four margins zero count as unset.
    QTest::newRow("one margin given") << QSizeF(8.26, 11.69) << QMarginsF(0.25, 0, 0, 0)
                                      << ExcelWriter::A4 << ExcelWriter::Portrait
                                      << QMarginsF(0.25, 0, 0, 0) << QSizeF(8.0, 11.71);
}

void TestWorkbook::pageFitting()
{
    QFETCH(QSizeF, page);
    QFETCH(QMarginsF, margins);
    QFETCH(ExcelWriter::PaperSize, paper);
    QFETCH(ExcelWriter::Orientation, orientation);
    QFETCH(QMarginsF, usedMargins);
    QFETCH(QSizeF, printable);

    test_workbook::PageRecorder writer;
    // One setPageSize must lead to exactly one setupPage call.
    writer.setPageSize(page, margins);
    QCOMPARE(writer.calls, 1);
    QCOMPARE(writer.size, paper);
    QCOMPARE(writer.orientation, orientation);
    QCOMPARE(writer.pageMargins, usedMargins);
    QCOMPARE(writer.printableWidth(), printable.width());
    QCOMPARE(writer.printableHeight(), printable.height());
    // Relative widths are fractions of the printable width: 0.25 of 7.25 inches is 1.8125 inches
    // for A4 portrait.
    QVERIFY(writer.setColumnWidthRelative(2, 0.25));
    QCOMPARE(writer.widths.value(2), 0.25 * printable.width());
}

void TestWorkbook::pageThatFitsNothing()
{
    test_workbook::PageRecorder writer;
    // No page has been set yet, so there is no printable width and relative widths fail.
    QVERIFY(!writer.setColumnWidthRelative(0, 0.5));
    writer.setPageSize(QSizeF(-1, 11.69), QMarginsF());
    writer.setPageSize(QSizeF(8.26, -0.5), QMarginsF());
    // Neither a negative width nor a negative height reaches setupPage, and no column width is
    // ever written.
    QCOMPARE(writer.calls, 0);
    QVERIFY(!writer.setColumnWidthRelative(0, 0.5));
    QVERIFY(writer.widths.isEmpty());
}

void TestWorkbook::cellValues_data()
{
    // Number rows expect the custom code "0 " or "0.00 ", with the trailing space, and a bool is
    // written as a number. Every text row, including those beginning with =, +, - or @, must come
    // back as plain text with no number format.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isText");
    QTest::addColumn<QString>("numberFormat"); // XLSX code; XLS uses the built-in "0" / "0.00"

    QTest::newRow("int") << QVariant(3) << false << "0 ";
    QTest::newRow("64-bit") << QVariant(qint64(123456789012)) << false << "0 ";
    QTest::newRow("bool") << QVariant(true) << false << "0 ";
    QTest::newRow("double") << QVariant(2.5) << false << "0.00 ";
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << true << "";
    QTest::newRow("leading zero") << QVariant(QStringLiteral("01234")) << true << "";
    // Outside text never becomes a formula, a link or markup.
    QTest::newRow("sum") << QVariant(QStringLiteral("=SUM(C2:C9)")) << true << "";
    QTest::newRow("sum lower case") << QVariant(QStringLiteral("=sum(c2:c9)")) << true << "";
    QTest::newRow("other formula") << QVariant(QStringLiteral("=A1+B1")) << true << "";
    QTest::newRow("plus") << QVariant(QStringLiteral("+49 30 1234")) << true << "";
    QTest::newRow("minus") << QVariant(QStringLiteral("-1+1")) << true << "";
    QTest::newRow("at") << QVariant(QStringLiteral("@SUM(A1)")) << true << "";
    QTest::newRow("hyperlink") << QVariant(QStringLiteral("=HYPERLINK(\"http://x\";\"y\")")) << true << "";
    QTest::newRow("markup") << QVariant(QStringLiteral("Tom & Jerry's <b>\"x\"</b>")) << true << "";
    QTest::newRow("non-Latin-1") << QVariant(QStringLiteral("Müller € Łódź 東京")) << true << "";
    QTest::newRow("line break") << QVariant(QStringLiteral("Zeile 1\nZeile 2")) << true << "";
}

void TestWorkbook::xlsxCellValues()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isText);
    QFETCH(QString, numberFormat);
    // Each data row writes its own file, named after its tag.
    const QString file = path(QStringLiteral("values-%1.xlsx").arg(QTest::currentDataTag()));
    {
        const auto writer = ExcelWriter::create(file);
        QVERIFY(writer->newSheet(QStringLiteral("Werte")));
        // Row 2, column 3 is D3 in A1 notation, which is read back below.
        QVERIFY(writer->writeCell(2, 3, value));
        QVERIFY(writer->save(file));
    }
    const test_workbook::XlsxBook book(file);
    const test_workbook::XlsxCell cell = book.cell(0, QStringLiteral("D3"));
    QVERIFY(!cell.cell.isNull());
    // No f element anywhere in the sheet, so no text turned into a formula.
    QVERIFY(test_workbook::elements(book.sheets.value(0), QStringLiteral("f")).isEmpty());
    QCOMPARE(cell.numberFormat, numberFormat);
    if (isText) {
        QCOMPARE(test_workbook::attr(cell.cell, "t"), QStringLiteral("s"));
        QCOMPARE(cell.text, value.toString());
    } else {
        // Numbers carry no t attribute, and their v text must parse back to the same double, 1 for
        // true.
        QVERIFY(!cell.cell.hasAttribute(QStringLiteral("t")));
        QCOMPARE(test_workbook::elements(cell.cell, QStringLiteral("v")).value(0).text().toDouble(), value.toDouble());
    }
}

void TestWorkbook::xlsCellValues()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isText);
    QFETCH(QString, numberFormat);
    const QString file = path(QStringLiteral("values-%1.xls").arg(QTest::currentDataTag()));
    {
        const auto writer = ExcelWriter::create(file);
        QVERIFY(writer->newSheet(QStringLiteral("Werte")));
        QVERIFY(writer->writeCell(2, 3, value));
        QVERIFY(writer->save(file));
    }
    const test_workbook::FreeXl book(file);
    QVERIFY(book.ok);
    const FreeXL_CellValue cell = book.cell(0, 2, 3);
    const test_workbook::BiffBook biff(file);
    QVERIFY(test_workbook::BiffBook::all(biff.sheets.value(0), 0x0006).isEmpty()); // no FORMULA record
    // Turns the XLSX code into the expected XLS format index: empty gives 0, "0 " gives 1,
    // anything else gives 2.
    const int builtInFormat = numberFormat.isEmpty() ? 0 : numberFormat == QLatin1String("0 ") ? 1 : 2;
    QCOMPARE(test_workbook::look(biff.xfOf(0, 2, 3)).format, builtInFormat);
    if (isText) {
        QCOMPARE(int(cell.type), FREEXL_CELL_SST_TEXT);
        QCOMPARE(QString::fromUtf8(cell.value.text_value), value.toString());
    } else {
        // freexl may report a number as an integer or as a double, so both are accepted and
        // compared as doubles.
        QVERIFY(cell.type == FREEXL_CELL_DOUBLE || cell.type == FREEXL_CELL_INT);
        const double read = cell.type == FREEXL_CELL_INT ? cell.value.int_value : cell.value.double_value;
        QCOMPARE(read, value.toDouble());
    }
}

void TestWorkbook::xlsxLayout()
{
    const QString file = path(QStringLiteral("layout.xlsx"));
    // The writer is a temporary that lives until the end of this statement, after writeLayout has
    // saved through it.
    test_workbook::writeLayout(*ExcelWriter::create(file));
    if (QTest::currentTestFailed())
        return;
    const test_workbook::XlsxBook book(file);
    QCOMPARE(book.sheetNames(), test_workbook::layoutSheetNames);

    // Without a style: wrapped, thin borders, vertically centred, 10 points, not bold.
    const test_workbook::XlsxCell plain = book.cell(0, QStringLiteral("A1"));
    QCOMPARE(plain.text, QStringLiteral("Standard"));
    const QDomElement plainAlign = test_workbook::elements(plain.xf, QStringLiteral("alignment")).value(0);
    QCOMPARE(test_workbook::attr(plainAlign, "wrapText"), QStringLiteral("1"));
    QCOMPARE(test_workbook::attr(plainAlign, "vertical"), QStringLiteral("center"));
    QVERIFY(!plainAlign.hasAttribute(QStringLiteral("horizontal")));
    for (const char* side : {"left", "right", "top", "bottom"})
        QCOMPARE(test_workbook::sideStyle(plain.border, side), QStringLiteral("thin"));
    QCOMPARE(test_workbook::attr(test_workbook::elements(plain.font, QStringLiteral("sz")).value(0), "val"), QStringLiteral("10"));
    QVERIFY(test_workbook::elements(plain.font, QStringLiteral("b")).isEmpty());

    // B1 is the cell written with headerStyle.
    const test_workbook::XlsxCell head = book.cell(0, QStringLiteral("B1"));
    const QDomElement headAlign = test_workbook::elements(head.xf, QStringLiteral("alignment")).value(0);
    QCOMPARE(test_workbook::attr(headAlign, "horizontal"), QStringLiteral("center"));
    QCOMPARE(test_workbook::attr(headAlign, "vertical"), QStringLiteral("center"));
    for (const char* side : {"left", "right", "top", "bottom"})
        QCOMPARE(test_workbook::sideStyle(head.border, side), QStringLiteral("medium"));
    QCOMPARE(test_workbook::attr(test_workbook::elements(head.font, QStringLiteral("sz")).value(0), "val"), QStringLiteral("14"));
    QVERIFY(!test_workbook::elements(head.font, QStringLiteral("b")).isEmpty());
    QCOMPARE(test_workbook::attr(test_workbook::elements(head.fill, QStringLiteral("patternFill")).value(0), "patternType"),
             QStringLiteral("solid"));
    QCOMPARE(test_workbook::attr(test_workbook::elements(head.fill, QStringLiteral("fgColor")).value(0), "rgb").toUpper(),
             QStringLiteral("FFFFFF00"));

    // The merge carries the style over the whole range; the value stays in its first cell.
    const QList<QDomElement> merges = test_workbook::elements(book.sheets.value(0), QStringLiteral("mergeCell"));
    QCOMPARE(merges.size(), 1);
    QCOMPARE(test_workbook::attr(merges.first(), "ref"), QStringLiteral("A2:C3"));
    QCOMPARE(book.cell(0, QStringLiteral("A2")).text, QStringLiteral("verbunden"));
    // C3, the far corner of the merge, must use the same cellXfs entry as the styled B1.
    QCOMPARE(test_workbook::attr(book.cell(0, QStringLiteral("C3")).cell, "s"), test_workbook::attr(head.cell, "s"));

    // 2 inches are 20.54 characters; the file adds the cell padding of 5 of 7 pixels.
    const QDomElement column = book.sheetElement(0, QStringLiteral("col"));
    QCOMPARE(test_workbook::attr(column, "min"), QStringLiteral("2"));
    QCOMPARE(test_workbook::attr(column, "max"), QStringLiteral("2"));
    QVERIFY2(qAbs(test_workbook::attr(column, "width").toDouble() - 5.0 / 7 - 20.54) < 0.15,
             qPrintable(test_workbook::attr(column, "width")));

    struct Page
    {
        QString paper, orientation;
        double left, right, top, bottom;
    };
    // The XLSX paperSize value "9" is expected for A4 on both page sheets, the same number the XLS
    // SETUP check uses.
    const Page pages[] = {{QStringLiteral("9"), QStringLiteral("portrait"), 0.5, 0.5, 0.5, 0.5},
                          {QStringLiteral("9"), QStringLiteral("landscape"), 0.25, 0, 0, 0}};
    // Only the first two sheets have a page; the third must lack pageSetup altogether.
    for (int sheet = 0; sheet < 2; ++sheet) {
        const QDomElement setup = book.sheetElement(sheet, QStringLiteral("pageSetup"));
        QCOMPARE(test_workbook::attr(setup, "paperSize"), pages[sheet].paper);
        QCOMPARE(test_workbook::attr(setup, "orientation"), pages[sheet].orientation);
        const QDomElement margins = book.sheetElement(sheet, QStringLiteral("pageMargins"));
        QCOMPARE(test_workbook::attr(margins, "left").toDouble(), pages[sheet].left);
        QCOMPARE(test_workbook::attr(margins, "right").toDouble(), pages[sheet].right);
        QCOMPARE(test_workbook::attr(margins, "top").toDouble(), pages[sheet].top);
        QCOMPARE(test_workbook::attr(margins, "bottom").toDouble(), pages[sheet].bottom);
    }
    QVERIFY(book.sheetElement(2, QStringLiteral("pageSetup")).isNull());
}

void TestWorkbook::xlsLayout()
{
    const QString file = path(QStringLiteral("layout.xls"));
    test_workbook::writeLayout(*ExcelWriter::create(file));
    if (QTest::currentTestFailed())
        return;
    const test_workbook::FreeXl cells(file);
    QVERIFY(cells.ok);
    QCOMPARE(cells.sheetNames(), test_workbook::layoutSheetNames);
    // Row 1, column 0 is A2, the first cell of the merge, which holds its value.
    QCOMPARE(QString::fromUtf8(cells.cell(0, 1, 0).value.text_value), QStringLiteral("verbunden"));
    // The single number 2 of the third sheet.
    QCOMPARE(cells.cell(2, 0, 0).value.double_value, 2.0);

    const test_workbook::BiffBook biff(file);
    // One record list for each BOUNDSHEET record, which means one for each sheet written.
    QCOMPARE(biff.sheets.size(), 3);

    // Without a style: vertically justified and wrapped, thin borders, the 10-point font.
    const test_workbook::XfLook plain = look(biff.xfOf(0, 0, 0));
    QCOMPARE(plain.vertical, 3);
    QVERIFY(plain.wrap);
    QCOMPARE(plain.horizontal, 0);
    QCOMPARE(QVector<int>({plain.left, plain.right, plain.top, plain.bottom}), QVector<int>(4, 1));
    // Font heights are stored in twentieths of a point: 200 for the 10-point font, 14 * 20 = 280
    // for the header.
    QCOMPARE(biff.font(plain.font).u16(0), quint16(200));
    // The weight at offset 6 is compared against 700 for the bold header font and 400 here.
    QCOMPARE(biff.font(plain.font).u16(6), quint16(400));

    const test_workbook::XfLook head = look(biff.xfOf(0, 0, 1));
    QCOMPARE(head.horizontal, 2);
    QCOMPARE(QVector<int>({head.left, head.right, head.top, head.bottom}), QVector<int>(4, 2));
    QCOMPARE(biff.font(head.font).u16(0), quint16(14 * 20));
    QCOMPARE(biff.font(head.font).u16(6), quint16(700));

    // MERGEDCELLS records of the first sheet: exactly one, with one range.
    const test_workbook::Records merges = test_workbook::BiffBook::all(biff.sheets.value(0), 0x00E5);
    QCOMPARE(merges.size(), 1);
    QCOMPARE(merges.first().data, QByteArray::fromHex("0100" "0100" "0200" "0000" "0200"));

    const test_workbook::Records widths = test_workbook::BiffBook::all(biff.sheets.value(0), 0x007D);
    QCOMPARE(widths.size(), 1);
    QCOMPARE(widths.first().u16(0), quint16(1));
    QCOMPARE(widths.first().u16(2), quint16(1));
    QCOMPARE(widths.first().u16(4), quint16(5754)); // 2 inches in 1/256 characters

    struct Page
    {
        bool portrait;
        double left, right, top, bottom;
    };
    const Page pages[] = {{true, 0.5, 0.5, 0.5, 0.5}, {false, 0.25, 0, 0, 0}};
    for (int sheet = 0; sheet < 2; ++sheet) {
        const test_workbook::Records& records = biff.sheets.at(sheet);
        // SETUP records carry the paper at offset 0 and the flags at offset 10.
        const test_workbook::Records setup = test_workbook::BiffBook::all(records, 0x00A1);
        QCOMPARE(setup.size(), 1);
        QCOMPARE(setup.first().u16(0), quint16(9)); // A4
        // Flag bit 0x0002 is set for portrait and clear for landscape.
        QCOMPARE(bool(setup.first().u16(10) & 0x0002), pages[sheet].portrait);
        QCOMPARE(setup.first().u16(10) & 0x0044, 0); // orientation and paper are valid
        // The four margin records each hold a double in inches at offset 0; value(0) of a missing
        // record reads as zero.
        QCOMPARE(test_workbook::BiffBook::all(records, 0x0026).value(0).f64(0), pages[sheet].left);
        QCOMPARE(test_workbook::BiffBook::all(records, 0x0027).value(0).f64(0), pages[sheet].right);
        QCOMPARE(test_workbook::BiffBook::all(records, 0x0028).value(0).f64(0), pages[sheet].top);
        QCOMPARE(test_workbook::BiffBook::all(records, 0x0029).value(0).f64(0), pages[sheet].bottom);
    }
    // The third sheet must have no SETUP record.
    QVERIFY(test_workbook::BiffBook::all(biff.sheets.value(2), 0x00A1).isEmpty());
}

// BIFF8 fixes where each record stands in the workbook globals and in a
// sheet; readers stricter than the tests' own refuse a workbook otherwise.
// Each record written has its place, and the places come in order.
void TestWorkbook::xlsRecordsInTheOrderOfTheFormat()
{
    // Place of each record type; records of one place may repeat.
    const QHash<quint16, int> globalPlaces{
        {0x0809, 0}, // BOF
        {0x0042, 1}, // CODEPAGE
        {0x003D, 2}, // WINDOW1
        {0x0022, 3}, // DATEMODE (1904)
        {0x0031, 4}, // FONT
        {0x00E0, 5}, // XF
        {0x0293, 6}, // STYLE
        {0x0085, 7}, // BOUNDSHEET
        {0x00FC, 8}, // SST
        {0x003C, 8}, // CONTINUE of the SST
        {0x00FF, 9}, // EXTSST
        {0x000A, 10}, // EOF
    };
    // Same scheme for a sheet: page records before COLINFO, then DIMENSIONS, then the cells, then
    // the window and the merges.
    const QHash<quint16, int> sheetPlaces{
        {0x0809, 0}, // BOF
        {0x0026, 1}, // LEFTMARGIN
        {0x0027, 2}, // RIGHTMARGIN
        {0x0028, 3}, // TOPMARGIN
        {0x0029, 4}, // BOTTOMMARGIN
        {0x00A1, 5}, // SETUP
        {0x007D, 6}, // COLINFO
        {0x0200, 7}, // DIMENSIONS
        {0x0201, 8}, // BLANK
        {0x0203, 8}, // NUMBER
        {0x00FD, 8}, // LABELSST
        {0x023E, 9}, // WINDOW2
        {0x00E5, 10}, // MERGEDCELLS
        {0x000A, 11}, // EOF
    };
    // The places in stream order, one entry for each run of one place; an
    // unknown record is place -1.
    const auto places = [](const test_workbook::Records& records, const QHash<quint16, int>& known) {
        // Example: BOF, FONT, FONT, XF gives 0, 4, 5. A record type missing from the table gives
        // -1 and fails the checks below.
        QList<int> seen;
        for (const test_workbook::BiffRecord& r : records) {
            const int place = known.value(r.type, -1);
            if (seen.isEmpty() || seen.last() != place)
                seen << place;
        }
        return seen;
    };

    const QString file = path(QStringLiteral("order.xls"));
    {
        // Every record the writer knows: page set-up, a width, a merge,
        // numbers, texts and blanks, and shared strings long enough for a
        // CONTINUE; a second sheet without page set-up.
        const auto writer = ExcelWriter::create(file);
        QVERIFY(writer->newSheet(QStringLiteral("Erste")));
        // Landscape with one margin, so every margin record and SETUP are written.
        writer->setPageSize(QSizeF(11.69, 8.26), QMarginsF(0.25, 0, 0, 0));
        QVERIFY(writer->setColumnWidth(1, 2.0));
        QVERIFY(writer->mergeCells(1, 0, 2, 3, test_workbook::headerStyle()));
        QVERIFY(writer->writeCell(1, 0, QStringLiteral("verbunden"), test_workbook::headerStyle()));
        QVERIFY(writer->writeCell(0, 0, 1));
        // 1496 texts make the SST large enough to need CONTINUE records, which is checked below.
        for (int i = 4; i < 1500; ++i)
            QVERIFY(writer->writeCell(i, 0, QStringLiteral("Zeile %1 äöü").arg(i)));
        QVERIFY(writer->newSheet(QStringLiteral("Zweite")));
        QVERIFY(writer->writeCell(0, 0, 2));
        QVERIFY(writer->save(file));
    }
    const test_workbook::BiffBook biff(file);
    // Every global place appears once and in order.
    QCOMPARE(places(biff.globals, globalPlaces), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // CONTINUE shares place 8 with the SST, so its presence is checked separately.
    QVERIFY(test_workbook::BiffBook::all(biff.globals, 0x003C).size() > 0);
    QCOMPARE(biff.sheets.size(), 2);
    // The first sheet uses all twelve places.
    QCOMPARE(places(biff.sheets.at(0), sheetPlaces), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    for (int sheet = 0; sheet < biff.sheets.size(); ++sheet) {
        const QList<int> seen = places(biff.sheets.at(sheet), sheetPlaces);
        // Every sheet, including the second one without page setup, must start with BOF, end with
        // EOF, contain DIMENSIONS and WINDOW2, and never step back to an earlier place.
        QVERIFY2(!seen.contains(-1) && std::is_sorted(seen.begin(), seen.end()) && seen.first() == 0
                     && seen.last() == 11 && seen.contains(7) && seen.contains(9),
                 qPrintable(QStringLiteral("sheet %1: places %2").arg(sheet).arg(
                     [&seen] {
                         // Builds the place list as text for the failure message.
                         QStringList texts;
                         for (int place : seen)
                             texts << QString::number(place);
                         return texts.join(QLatin1Char(' '));
                     }())));
    }
}

void TestWorkbook::xlsManyStrings()
{
    // Enough text for the shared strings to run over many records, so that
    // strings are split in the middle of their characters. (freexl misreads
    // a single string spread over three records, so none is that long.)
    const QString file = path(QStringLiteral("many.xls"));
    QStringList texts;
    for (int i = 0; i < 3000; ++i)
        texts << QStringLiteral("Zeile %1 äöü €").arg(i);
    // 3000 two-byte characters take about 6000 bytes, below one record of 8224, so this string can
    // span at most two records.
    texts << QString(3000, QChar(0x00E4)) + QStringLiteral("Ende");
    texts << QStringLiteral("Zeile 7 äöü €"); // a repeat shares its string
    {
        const auto writer = ExcelWriter::create(file);
        QVERIFY(writer->newSheet(QStringLiteral("Viele")));
        // Texts go to rows 0 to 3001, cycling over columns 0 to 2.
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(writer->writeCell(i, i % 3, texts.at(i)));
        QVERIFY(writer->save(file));
    }
    // More than five CONTINUE records show that the strings really are spread out.
    QVERIFY(test_workbook::BiffBook::all(test_workbook::BiffBook(file).globals, 0x003C).size() > 5);
    const test_workbook::FreeXl book(file);
    QVERIFY(book.ok);
    for (int i = 0; i < texts.size(); ++i) {
        const FreeXL_CellValue cell = book.cell(0, i, i % 3);
        QCOMPARE(int(cell.type), FREEXL_CELL_SST_TEXT);
        QCOMPARE(QString::fromUtf8(cell.value.text_value), texts.at(i));
    }
}

void TestWorkbook::xlsCharactersOutsideTheBmpStayWhole_data()
{
    // The shared strings fill records of 8224 bytes: 8 bytes of counts,
    // then per string 3 bytes of length and flags and 2 bytes per UTF-16
    // unit. Where a string runs past a record's end its units continue in
    // the next record; a character outside the BMP takes two units.
    QTest::addColumn<QStringList>("texts");
    // Builds U+1F600 plus the digit, a character outside the BMP that takes two UTF-16 units.
    const auto emoji = [](int digit) {
        const uint code = 0x1F600u + uint(digit);
        return QString::fromUcs4(&code, 1);
    };
    QStringList names;
    for (int i = 0; i < 601; ++i) {
        QString name;
        // Each number from 0 to 600 is padded to five digits, so 7 becomes 00007 and every name is
        // exactly five emoji.
        for (const QChar digit : QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')))
            name += emoji(digit.digitValue());
        names << name;
    }
    // Each name takes 23 bytes: the 358th starts 8219 bytes in, so its
    // first character would have to begin 2 bytes before the record's end.
    QTest::newRow("601 names of emoji") << names;

    // A plain text of n units, then a long text of emoji: its characters
    // start 14 + 2n bytes into the record.
    const auto behind = [&emoji](int plainUnits) {
        // 200 emoji make 400 units, or 800 bytes; the trailing "danach" shows reading resumes
        // correctly after the long text.
        QString longName;
        for (int i = 0; i < 200; ++i)
            longName += emoji(i % 10);
        return QStringList{QString(plainUnits, QLatin1Char('a')), longName, QStringLiteral("danach")};
    };
    // 210 bytes is not a multiple of 4, so some emoji's two units would fall on both sides of the
    // record's end; with 208 bytes the pairs end exactly at it.
    QTest::newRow("a pair across the record's end") << behind(4000);       // 210 bytes left
    QTest::newRow("pairs up to the record's end") << behind(4001);         // 208 bytes left
    QTest::newRow("room for half the first pair") << behind(4104);         // 2 bytes left
    QTest::newRow("room for exactly the first pair") << behind(4103);      // 4 bytes left
}

void TestWorkbook::xlsCharactersOutsideTheBmpStayWhole()
{
    QFETCH(QStringList, texts);
    // The data tag becomes part of the file name, with spaces turned into dashes.
    const QString file = path(QStringLiteral("emoji-%1.xls").arg(QTest::currentDataTag()).replace(' ', '-'));
    {
        const auto writer = ExcelWriter::create(file);
        QVERIFY(writer->newSheet(QStringLiteral("Namen")));
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(writer->writeCell(i, 0, texts.at(i)));
        QVERIFY(writer->save(file));
    }
    const test_workbook::BiffBook biff(file);
    // At least one CONTINUE record, so the strings really cross a record boundary.
    QVERIFY(!test_workbook::BiffBook::all(biff.globals, 0x003C).isEmpty()); // the strings are continued
    int split = 0;
    // The stream parser must read back every text and find no character whose halves lie in
    // different records.
    QCOMPARE(biff.sharedStrings(&split), texts);
    QCOMPARE(split, 0);
    // freexl must also return every text unchanged.
    const test_workbook::FreeXl book(file);
    QVERIFY(book.ok);
    for (int i = 0; i < texts.size(); ++i) {
        const FreeXL_CellValue cell = book.cell(0, i, 0);
        QCOMPARE(int(cell.type), FREEXL_CELL_SST_TEXT);
        QCOMPARE(QString::fromUtf8(cell.value.text_value), texts.at(i));
    }
}

void TestWorkbook::longTextsAreCutWithMark_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kept"); // characters of the text in the cell; -1 all
    // room is what remains for the text once the cut mark is added within the limit.
    const int limit = ExcelWriter::maxCellText;
    const int room = limit - ExcelWriter::cutMark().size();
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    for (const char* suffix : {"xlsx", "xls"}) {
        // Each row name carries the suffix, such as "xlsx, one beyond", and the suffix is the
        // first column's value.
        const auto row = [suffix](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(suffix), QLatin1String(name))))
                << QString::fromLatin1(suffix);
        };
        // A text exactly at the limit is kept whole.
        row("at the limit") << QString(limit, QLatin1Char('a')) << -1;
        // One character too many already cuts the text to room characters plus the mark.
        row("one beyond") << QString(limit + 1, QLatin1Char('b')) << room;
        row("far beyond") << QString(200000, QLatin1Char('c')) << room;
        // The cut would fall between the two halves of a character.
        row("character across the cut") << QString(room - 1, QLatin1Char('d')) + smiley.repeated(10) << room - 1;
    }
}

void TestWorkbook::longTextsAreCutWithMark()
{
    QFETCH(QString, suffix);
    QFETCH(QString, text);
    QFETCH(int, kept);
    const QString file = path(QStringLiteral("long-%1.%2").arg(QTest::currentDataTag()).replace(' ', '-').replace(',', '_'))
        + QLatin1Char('.') + suffix;
    // kept -1 expects the text unchanged; otherwise its first kept characters followed by the
    // mark. In the character-across-the-cut row, the smiley occupies positions room - 1 and room,
    // so keeping room - 1 drops it whole.
    const QString expected = kept < 0 ? text : text.left(kept) + ExcelWriter::cutMark();
    {
        const auto writer = ExcelWriter::create(file);
        QVERIFY(writer->newSheet(QStringLiteral("Lang")));
        QVERIFY(writer->writeCell(0, 1, text));
        QVERIFY(writer->writeCell(1, 1, QStringLiteral("danach")));
        QVERIFY(writer->save(file));
        // cutCells counts the cells whose text was cut: 1 for the long cell, 0 when nothing was
        // cut.
        QCOMPARE(writer->cutCells(), kept < 0 ? 0 : 1);
    }
    // Whatever is cut must fit within the limit, mark included.
    QVERIFY(expected.size() <= ExcelWriter::maxCellText);
    QString read;
    QString after;
    if (suffix == QLatin1String("xlsx")) {
        const test_workbook::XlsxBook book(file);
        read = book.cell(0, QStringLiteral("B1")).text;
        after = book.cell(0, QStringLiteral("B2")).text;
    } else {
        // Not through freexl: it misreads a string spread over three records.
        const test_workbook::BiffBook biff(file);
        read = biff.text(0, 0, 1);
        after = biff.text(0, 1, 1);
    }
    // The sizes are compared first, so a mismatch reports two numbers instead of two long texts.
    QCOMPARE(read.size(), expected.size());
    QVERIFY(read == expected);
    // The next cell's string must still read correctly after the long one.
    QCOMPARE(after, QStringLiteral("danach"));
}

void TestWorkbook::fileName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("xlsx") << QStringLiteral("Ergebnisse Łódź 東京 ✓.xlsx");
    QTest::newRow("xls") << QStringLiteral("Ergebnisse Łódź 東京 ✓.xls");
}

void TestWorkbook::fileName()
{
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    // Its own directory, so the listing below sees only this test's files.
    const QString file = dir.filePath(fileName);
    {
        const auto writer = ExcelWriter::create(file);
        QVERIFY(writer->newSheet(QStringLiteral("Seite")));
        QVERIFY(writer->writeCell(0, 0, QStringLiteral("Łódź")));
        QVERIFY(writer->save(file));
    }
    // Exactly one file, with the exact non-ASCII name, and no hidden or temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    if (file.endsWith(QLatin1String(".xls"))) {
        const test_workbook::FreeXl book(file);
        QVERIFY(book.ok);
        QCOMPARE(QString::fromUtf8(book.cell(0, 0, 0).value.text_value), QStringLiteral("Łódź"));
    } else {
        QCOMPARE(test_workbook::XlsxBook(file).cell(0, QStringLiteral("A1")).text, QStringLiteral("Łódź"));
    }
}

void TestWorkbook::writtenOnlyWhenSaved_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("save");
    QTest::newRow("xlsx abandoned") << "xlsx" << false;
    QTest::newRow("xls abandoned") << "xls" << false;
    QTest::newRow("xlsx saved once") << "xlsx" << true;
    QTest::newRow("xls saved once") << "xls" << true;
}

void TestWorkbook::writtenOnlyWhenSaved()
{
    QFETCH(QString, suffix);
    QFETCH(bool, save);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Liste.") + suffix);
    // Kept in a variable so the writer can be destroyed explicitly before the directory is listed.
    auto writer = ExcelWriter::create(file);
    QVERIFY(writer->newSheet(QStringLiteral("Seite")));
    QVERIFY(writer->writeCell(0, 0, QStringLiteral("Wert")));
    if (save) {
        QVERIFY(writer->save(file));
        QVERIFY(QFile::exists(file));
        // The workbook is finished: nothing more goes into it.
        QVERIFY(!writer->writeCell(1, 0, QStringLiteral("später")));
        // The saved file is removed so the final check sees only what destroying the writer leaves
        // behind.
        QVERIFY(QFile::remove(file));
    }
    writer.reset();
    // Nothing may remain, whether the writer was abandoned or had saved once.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestWorkbook::olderFileSurvivesFailedSave_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
}

void TestWorkbook::olderFileSurvivesFailedSave()
{
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Liste.") + suffix);
    // Earlier contents that must survive the failed save unchanged.
    const QByteArray older("die vorige Liste");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(older);
    }
    const auto writer = ExcelWriter::create(file);
    QVERIFY(writer->newSheet(QStringLiteral("Seite")));
    for (int row = 0; row < 50; ++row)
        QVERIFY(writer->writeCell(row, 0, QStringLiteral("Zeile %1").arg(row)));
    bool saved = true;
    {
        // 512 bytes is expected to be too small for fifty rows in either format, so the write
        // stops partway.
        const test_workbook::FileSizeLimit limit(512);
        // The limit holds only inside this block and is lifted before the file is checked.
        saved = writer->save(file);
    }
    QVERIFY(!saved);
    // Said in the user's language, with the system's reason.
    QCOMPARE(writer->errorString(),
             QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: sie wäre größer, als das System einer "
                            "Datei erlaubt (eine Grenze der Dateigröße).")
                 .arg(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The earlier contents are still there after the failed save.
    QCOMPARE(f.readAll(), older);
    // The target is the only file left: no partial or temporary file stays beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
}

// The test class is declared in this source file, so its moc output is included right after.
int main(int argc, char** argv) { return testsupport::runTest<TestWorkbook>(argc, argv); }
#include "test_workbook.moc"
