/*
 * Writes a BIFF8 workbook, the binary Excel format, wrapped in a compound file. Cell values,
 * column widths, merges and page setup are kept per sheet in memory. Fonts, cell formats and
 * strings are deduplicated into workbook-wide tables, and each cell stores only their indexes.
 * save marks the writer closed, and fileData then writes the workbook globals with one BoundSheet
 * per sheet, followed by the sheet streams. Each sheet's byte offset is patched into its
 * BoundSheet afterwards. Every record is a little-endian type, a length and a payload built with
 * Bytes.
 */
#include "documents/xlswriter.h"

#include "documents/compoundfile.h"

#include <QtDebug>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// BIFF8 record types.
enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    Codepage = 0x0042,
    Window1 = 0x003D,
    DateMode = 0x0022,
    FontRecord = 0x0031,
    XfRecord = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    ExtSst = 0x00FF,
    LeftMargin = 0x0026,
    RightMargin = 0x0027,
    TopMargin = 0x0028,
    BottomMargin = 0x0029,
    Setup = 0x00A1,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    Number = 0x0203,
    LabelSst = 0x00FD,
    Blank = 0x0201,
    Window2 = 0x023E,
    MergedCells = 0x00E5,
};

// This is the most payload one BIFF8 record may carry; longer shared-string data goes on in
// Continue records.
constexpr int maxRecordData = 8224;
constexpr int maxRows = 65536;
constexpr int maxColumns = 256;
constexpr int maxTextLength = 32767;
constexpr int mergesPerRecord = 1026;
// Example: 2.5 inches give 7192.5, stored as 7192 units.
constexpr double widthUnitsPerInch = 2877;
constexpr quint16 defaultHeight = 200; // 10 points in twips
constexpr quint16 builtInXfs = 16;     // 15 style formats and the default cell format
constexpr quint16 defaultCellXf = 15;
constexpr quint16 autoColour = 0x40;
constexpr quint16 plainColours = 0x40 | (0x41 << 7);

enum NumberFormat : quint16 { GeneralFormat = 0, WholeFormat = 1, DecimalFormat = 2 };
enum HorizontalAlign : quint8 { AlignGeneral = 0, AlignCentre = 2, AlignRight = 3 };
enum VerticalAlign : quint8 { AlignTop = 0, AlignBottom = 2, AlignJustify = 3 };

// Appends little-endian values to a byte array; each method returns the object, so record payloads
// are built as one chain.
class Bytes
{
public:
    Bytes& u8(quint8 v)
    {
        m_data.append(char(v));
        return *this;
    }
    Bytes& u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_data.append(b, 2);
        return *this;
    }
    Bytes& u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
        return *this;
    }
    Bytes& f64(double v)
    {
        quint64 bits;
        // The double's bit pattern is copied out as an integer, so the IEEE value can be written
        // in little-endian order.
        std::memcpy(&bits, &v, sizeof bits);
        char b[8];
        qToLittleEndian(bits, b);
        m_data.append(b, 8);
        return *this;
    }
    Bytes& utf16(const QString& text)
    {
        // Writes UTF-16 code units, so a character outside the BMP takes two units and four bytes.
        for (const QChar c : text)
            u16(c.unicode());
        return *this;
    }
    Bytes& raw(const QByteArray& bytes)
    {
        m_data.append(bytes);
        return *this;
    }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

void record(QByteArray& stream, quint16 type, const QByteArray& payload)
{
    // The length field has only 16 bits. The sizes that can grow (shared strings, merges) are
    // split by their writers to stay under maxRecordData.
    stream.append(Bytes().u16(type).u16(quint16(payload.size())).data());
    stream.append(payload);
}

QByteArray bof(quint16 kind)
{
    return Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).data();
}

QByteArray xf(quint16 font, quint16 format, quint16 typeAndParent, quint8 alignment, quint8 used,
              quint32 border1, quint32 border2)
{
    return Bytes()
        .u16(font)
        .u16(format)
        .u16(typeAndParent)
        .u8(alignment)
        .u8(0) // rotation
        .u8(0) // indent
        .u8(used)
        .u32(border1)
        .u32(border2)
        .u16(plainColours)
        .data();
}

QByteArray shortName(const QString& text)
{
    // The name's length in UTF-16 units goes in one byte, then flag 1 for uncompressed 16-bit
    // characters.
    return Bytes().u8(quint8(text.size())).u8(1).utf16(text).data();
}

} // namespace

XlsWriter::XlsWriter(const QString& fileName)
    : ExcelWriter(fileName)
{
}

XlsWriter::~XlsWriter() = default;

bool XlsWriter::save(const QString& fileName)
{
    // The writer is closed before writing, so every later edit call returns false.
    m_closed = true;
    return writeFile(fileName, fileData());
}

void XlsWriter::setupPage(PaperSize size, Orientation orientation, const QMarginsF& margins)
{
    qDebug("XlsWriter::setupPage  setting up page");
    ExcelWriter::setupPage(size, orientation, margins);
    Sheet* sheet = current();
    if (m_closed || !sheet)
        return;
    sheet->hasPage = true;
    sheet->paperCode = paper(size).code;
    sheet->portrait = orientation == Portrait;
    sheet->margins = margins;
}

bool XlsWriter::newSheet(const QString& name)
{
    if (m_closed)
        return false;
    QStringList taken;
    // sheetName is given all names already in use.
    for (const Sheet& sheet : qAsConst(m_sheets))
        taken << sheet.name;
    Sheet sheet;
    sheet.name = sheetName(name, taken);
    m_sheets.append(sheet);
    return true;
}

bool XlsWriter::setColumnWidth(int column, double inches)
{
    Sheet* sheet = current();
    // Writing !(inches >= 0) also rejects NaN, not only negative widths.
    if (m_closed || !sheet || column < 0 || column >= maxColumns || !(inches >= 0))
        return false;
    // The value is clamped to 16 bits. Example: 2 inches give 5754 units.
    sheet->widths[column] = quint16(std::min(inches * widthUnitsPerInch, 65535.0));
    return true;
}

bool XlsWriter::writeStyledCell(int row, int column, const QVariant& value, const CellStyle& style)
{
    Sheet* sheet = current();
    if (m_closed || !sheet || row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        return false;
    Cell cell;
    quint16 format = GeneralFormat;
    // An empty value sets no kind, number or text; the cell is still stored with its style format.
    switch (kindOf(value)) {
    case ValueKind::Empty:
        break;
    case ValueKind::WholeNumber:
        cell.kind = Cell::Kind::Number;
        cell.number = value.toDouble();
        format = WholeFormat;
        break;
    case ValueKind::Decimal:
        cell.kind = Cell::Kind::Number;
        cell.number = value.toDouble();
        format = DecimalFormat;
        break;
    case ValueKind::Text: {
        // Always a label: a text such as "=1+1" must stay text.
        const QString text = value.toString();
        if (text.size() > maxTextLength)
            return false;
        // An empty text creates no shared-string entry and no text cell.
        if (!text.isEmpty()) {
            cell.kind = Cell::Kind::Text;
            cell.text = sharedString(text);
        }
        break;
    }
    }
    cell.xf = xfFor(style, format);
    // The key is row << 8 | column. A column below 256 fits in 8 bits, so the map is ordered row
    // by row; sheetStream relies on this. Example: row 2, column 3 gives key 515.
    sheet->cells.insert(quint32(row) << 8 | quint32(column), cell);
    return true;
}

bool XlsWriter::mergeStyledCells(int row, int column, int rowSpan, int columnSpan, const CellStyle&)
{
    Sheet* sheet = current();
    // A single cell is not a merge and is refused. The style argument is not used.
    if (m_closed || !sheet || row < 0 || column < 0 || rowSpan < 1 || columnSpan < 1
        || (rowSpan == 1 && columnSpan == 1) || row + rowSpan > maxRows
        || column + columnSpan > maxColumns)
        return false;
    sheet->merges.append({quint16(row), quint16(row + rowSpan - 1), quint16(column),
                          quint16(column + columnSpan - 1)});
    return true;
}

quint16 XlsWriter::fontFor(const CellStyle& style)
{
    const double points = style.font.pointSizeF();
    // An unset size or exactly 10 points uses the default 200 twips; any other size is points ×
    // 20, rounded. Example: 12 points give 240.
    const quint16 height = points > 0 && std::fabs(points - 10) > 1e-9
        ? quint16(std::lround(points * 20))
        : defaultHeight;
    // On Qt's weight scale, DemiBold and heavier count as bold.
    const bool bold = style.font.weight() > 57;
    // The default font needs no record of its own, so index 0 is used.
    if (height == defaultHeight && !bold)
        return 0;
    const quint64 key = quint64(height) << 1 | quint64(bold);
    auto known = m_fontIndex.constFind(key);
    if (known != m_fontIndex.constEnd())
        return quint16(*known);
    m_fonts.append({height, bold});
    // Font index 4 does not exist in BIFF: the fifth font is number 5.
    const int index = m_fonts.size() + 4;
    m_fontIndex.insert(key, index);
    return quint16(index);
}

quint16 XlsWriter::xfFor(const CellStyle& style, quint16 numberFormat)
{
    quint8 horizontal = AlignGeneral;
    // Centring takes precedence when both horizontal flags are set.
    if (style.alignment & Qt::AlignHCenter)
        horizontal = AlignCentre;
    else if (style.alignment & Qt::AlignRight)
        horizontal = AlignRight;
    const quint8 vertical = style.wrap ? AlignJustify : AlignTop;
    // Horizontal alignment sits in bits 0–2, wrap in bit 3 and vertical alignment in bits 4–6.
    // Example: centred with wrap gives 2 | 8 | 3 << 4 = 0x3A.
    const quint8 alignment = quint8(horizontal | (style.wrap ? 0x08 : 0) | vertical << 4);

    quint32 border1 = 0;
    quint32 border2 = 0;
    if (style.border == CellBorder::Thin || style.border == CellBorder::Medium) {
        const quint32 line = style.border == CellBorder::Thin ? 1 : 2;
        // All four sides get the same line style in 4-bit fields. Two 7-bit colour fields are set
        // to automatic, starting at bits 16 and 23.
        border1 = line | line << 4 | line << 8 | line << 12 | quint32(autoColour) << 16
            | quint32(autoColour) << 23;
        border2 = quint32(autoColour) | quint32(autoColour) << 7;
    }
    // The full record bytes are the lookup key, so equal styles share one format index.
    const QByteArray bytes = xf(fontFor(style), numberFormat, 0x0001, alignment, 0xFC, border1, border2);
    auto known = m_xfIndex.constFind(bytes);
    if (known != m_xfIndex.constEnd())
        return *known;
    // Cell formats are numbered after the 16 built-in ones, so the first one is 16.
    const quint16 index = quint16(builtInXfs + m_xfs.size());
    m_xfs.append(bytes);
    m_xfIndex.insert(bytes, index);
    return index;
}

int XlsWriter::sharedString(const QString& text)
{
    // Every use is counted, repeats included, because the SST header records the total number of
    // uses.
    ++m_stringUses;
    auto known = m_stringIndex.constFind(text);
    if (known != m_stringIndex.constEnd())
        return *known;
    m_strings << text;
    m_stringIndex.insert(text, m_strings.size() - 1);
    return m_strings.size() - 1;
}

QByteArray XlsWriter::fileData() const
{
    // fileData is const, so the sheet list is copied; this lets an empty writer gain a default
    // sheet without changing state.
    QVector<Sheet> sheets = m_sheets;
    if (sheets.isEmpty()) {
        // A workbook needs at least one sheet to open.
        sheets.append(Sheet());
        sheets.last().name = sheetName(QString(), {});
    }
    QVector<QByteArray> sheetStreams;
    QVector<int> sizes;
    for (int i = 0; i < sheets.size(); ++i) {
        // Sheet streams are built first, so their sizes are known before any offset is patched.
        sheetStreams << sheetStream(sheets.at(i), i == 0);
        sizes << sheetStreams.last().size();
    }
    QVector<int> positionFields;
    QByteArray stream;
    stream.reserve(1 << 16);

    writeWorkbookHead(stream);
    writeFonts(stream);
    writeFormats(stream);
    for (const Sheet& sheet : sheets) {
        // Notes where the BoundSheet's zero offset lies: just past the 4-byte record header.
        positionFields << stream.size() + 4;
        record(stream, BoundSheet, Bytes().u32(0).u8(0).u8(0).raw(shortName(sheet.name)).data());
    }
    if (!m_strings.isEmpty())
        writeSharedStrings(stream);
    record(stream, Eof, QByteArray());

    // Sheet offsets count from the start of the workbook stream. The first sheet follows right
    // after the globals' Eof, and each next one follows the previous sheet's size.
    quint32 position = quint32(stream.size());
    for (int i = 0; i < sheetStreams.size(); ++i) {
        qToLittleEndian(position, stream.data() + positionFields.at(i));
        position += quint32(sizes.at(i));
    }
    for (const QByteArray& sheet : qAsConst(sheetStreams))
        stream.append(sheet);
    return CompoundFile::build(QStringLiteral("Workbook"), stream);
}

// The workbook's opening records: its start, code page, window and date
// mode.
void XlsWriter::writeWorkbookHead(QByteArray& stream) const
{
    record(stream, Bof, bof(0x0005));
    record(stream, Codepage, Bytes().u16(1200).data()); // UTF-16
    record(stream, Window1,
           Bytes().u16(0).u16(0).u16(0x3A5C).u16(0x23BE).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).data());
    // Date mode 0 selects the 1900 date system.
    record(stream, DateMode, Bytes().u16(0).data());
}

// The four default fonts, then those the cells asked for.
void XlsWriter::writeFonts(QByteArray& stream) const
{
    const auto font = [&stream](quint16 height, bool bold) {
        record(stream, FontRecord,
               Bytes()
                   .u16(height)
                   .u16(0)
                   .u16(0x7FFF)
                   .u16(bold ? 700 : 400)
                   .u16(0)
                   .u8(0)
                   .u8(0)
                   .u8(0)
                   .u8(0)
                   .raw(shortName(QStringLiteral("Arial")))
                   .data());
    };
    // Indexes 0 to 3 are the defaults. Readers skip index 4, so fonts from fontFor start at 5.
    for (int i = 0; i < 4; ++i)
        font(defaultHeight, false);
    for (const Font& f : m_fonts)
        font(f.height, f.bold);
}

void XlsWriter::writeFormats(QByteArray& stream) const
{
    // The style formats every workbook carries, then the default cell format.
    for (int i = 0; i < builtInXfs - 1; ++i)
        record(stream, XfRecord, xf(0, GeneralFormat, 0xFFF5, AlignBottom << 4, i ? 0xF4 : 0, 0, 0));
    // This is the default cell format at index 15, which ColInfo records refer to as
    // defaultCellXf.
    record(stream, XfRecord, xf(0, GeneralFormat, 0x0001, AlignBottom << 4, 0, 0, 0));
    // Cell formats follow in the order xfFor numbered them, starting at 16.
    for (const QByteArray& cellXf : m_xfs)
        record(stream, XfRecord, cellXf);
    record(stream, Style, Bytes().u16(0x8000).u8(0).u8(0xFF).data()); // "Normal"
}

// Shared strings, continued in further records past 8224 bytes; a
// string's length and flags are never split, its characters may be,
// and each continued part starts with the flags again.
void XlsWriter::writeSharedStrings(QByteArray& stream) const
{
    // ExtSst groups strings into buckets of at least 8, with about 128 buckets at most. Example:
    // 1000 strings give (1000 + 127) / 128 = 8 per bucket.
    const int perBucket = std::max(8, (m_strings.size() + 127) / 128);
    Bytes index;
    index.u16(quint16(perBucket));
    QVector<QByteArray> parts;
    // The SST starts with the total number of uses and the number of distinct strings.
    QByteArray part = Bytes().u32(m_stringUses).u32(quint32(m_strings.size())).data();
    int done = 0;
    // done counts the bytes of the parts already flushed, each with its 4-byte record header.
    // Together with start it gives absolute positions in the workbook stream.
    const int start = stream.size();
    const auto flush = [&]() {
        done += 4 + part.size();
        parts << part;
        part.clear();
    };
    for (int i = 0; i < m_strings.size(); ++i) {
        const QString& text = m_strings.at(i);
        const QByteArray chars = Bytes().utf16(text).data();
        // The header stays with the whole first character, both halves
        // of a character outside the BMP included.
        const int firstChar = text.isEmpty() ? 0 : (text.at(0).isHighSurrogate() ? 4 : 2);
        // A new string needs its 3-byte header and first character in the same record; otherwise
        // the record is closed first. No flag byte is added here, because the header carries the
        // flags.
        if (part.size() + 3 + std::min(firstChar, int(chars.size())) > maxRecordData)
            flush();
        if (i % perBucket == 0)
            index.u32(quint32(start + done + 4 + part.size())).u16(quint16(4 + part.size())).u16(0);
        part.append(Bytes().u16(quint16(text.size())).u8(1).data());
        int at = 0;
        for (;;) {
            // The amount taken is rounded down to an even byte count, so a 16-bit unit is never
            // split between records.
            int take = std::min(chars.size() - at, (maxRecordData - part.size()) & ~1);
            // Never between the two halves of a character: readers decode
            // each record's part on its own and refuse a lone half.
            if (at + take < chars.size() && take > 0 && text.at((at + take) / 2).isLowSurrogate())
                take -= 2;
            part.append(chars.constData() + at, take);
            at += take;
            if (at == chars.size())
                break;
            flush();
            // Continued characters start with flag 1, meaning they are 16-bit again.
            part.append(char(1));
        }
    }
    // The last part is flushed even when it is short. The first part becomes the SST record and
    // the rest become Continue records.
    flush();
    for (int i = 0; i < parts.size(); ++i)
        record(stream, i == 0 ? Sst : Continue, parts.at(i));
    record(stream, ExtSst, index.data());
}

QByteArray XlsWriter::sheetStream(const Sheet& sheet, bool first) const
{
    QByteArray stream;
    // BOF kind 0x0010 opens a worksheet, where 0x0005 opened the workbook globals.
    record(stream, Bof, bof(0x0010));
    if (sheet.hasPage) {
        const QMarginsF& m = sheet.margins;
        // Margins are written only when at least one is non-zero; the page setup only when a paper
        // code is known.
        if (!m.isNull()) {
            record(stream, LeftMargin, Bytes().f64(m.left()).data());
            record(stream, RightMargin, Bytes().f64(m.right()).data());
            record(stream, TopMargin, Bytes().f64(m.top()).data());
            record(stream, BottomMargin, Bytes().f64(m.bottom()).data());
        }
        if (sheet.paperCode != 0)
            record(stream, Setup,
                   Bytes()
                       .u16(quint16(sheet.paperCode))
                       .u16(100) // scale
                       .u16(1)   // first page number
                       .u16(1)   // fit width
                       .u16(1)   // fit height
                       .u16(sheet.portrait ? 0x0002 : 0x0000)
                       .u16(600)
                       .u16(600)
                       .f64(0.0) // header margin
                       .f64(0.0) // footer margin
                       .u16(1)   // copies
                       .data());
    }
    // There is one ColInfo record per column with a set width, in column order.
    for (auto it = sheet.widths.constBegin(); it != sheet.widths.constEnd(); ++it)
        record(stream, ColInfo,
               Bytes().u16(quint16(it.key())).u16(quint16(it.key())).u16(it.value()).u16(defaultCellXf).u16(0).u16(0).data());

    quint32 firstRow = 0, lastRow = 0;
    quint16 firstColumn = 0, lastColumn = 0;
    if (!sheet.cells.isEmpty()) {
        // Because keys run row by row, the first and last keys give the row range; the end value
        // is one past the last row. Columns have to be scanned. Example: cells (2,3) and (5,1)
        // give rows 2–6 and columns 1–4.
        firstRow = sheet.cells.firstKey() >> 8;
        lastRow = (sheet.cells.lastKey() >> 8) + 1;
        // The column minimum starts at maxColumns, so the first cell always lowers it.
        firstColumn = maxColumns;
        for (auto it = sheet.cells.constBegin(); it != sheet.cells.constEnd(); ++it) {
            const quint16 column = quint16(it.key() & 0xFF);
            firstColumn = std::min(firstColumn, column);
            lastColumn = std::max(lastColumn, quint16(column + 1));
        }
    }
    record(stream, Dimensions,
           Bytes().u32(firstRow).u32(lastRow).u16(firstColumn).u16(lastColumn).u16(0).data());

    // Cells are written in key order: rows ascending, and columns ascending within each row.
    for (auto it = sheet.cells.constBegin(); it != sheet.cells.constEnd(); ++it) {
        const Cell& cell = it.value();
        Bytes head;
        head.u16(quint16(it.key() >> 8)).u16(quint16(it.key() & 0xFF)).u16(cell.xf);
        switch (cell.kind) {
        case Cell::Kind::Blank:
            record(stream, Blank, head.data());
            break;
        case Cell::Kind::Number:
            record(stream, Number, head.f64(cell.number).data());
            break;
        case Cell::Kind::Text:
            // The stored text value is the index into the shared-string table.
            record(stream, LabelSst, head.u32(quint32(cell.text)).data());
            break;
        }
    }

    record(stream, Window2,
           Bytes().u16(first ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(autoColour).u16(0).u16(0).u16(0).u32(0).data());
    // Merges are split into records of at most 1026 ranges, which is 2 + 1026 × 8 = 8210 bytes and
    // stays below maxRecordData. Example: 2000 merges give records of 1026 and 974.
    for (int i = 0; i < sheet.merges.size(); i += mergesPerRecord) {
        const int count = std::min(mergesPerRecord, sheet.merges.size() - i);
        Bytes merges;
        merges.u16(quint16(count));
        for (int j = i; j < i + count; ++j) {
            const Merge& m = sheet.merges.at(j);
            merges.u16(m.firstRow).u16(m.lastRow).u16(m.firstColumn).u16(m.lastColumn);
        }
        record(stream, MergedCells, merges.data());
    }
    record(stream, Eof, QByteArray());
    return stream;
}
