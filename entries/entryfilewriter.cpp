#include "entries/entryfilewriter.h"

#include "entries/teskxmlconverter.h"
#include "pictures/storedpicturestream.h"

#include <QDomNamedNodeMap>
#include <QVector>

#include <algorithm>
#include <cerrno>

namespace entryfilewriter {

// The text handed to the file at a time.
constexpr int blockBytes = 64 * 1024;
// Room beyond a block and a piece: the record or tags written with them.
constexpr int blockSlack = 16 * 1024;

// The Base64 of length bytes appended to out, in the room out keeps.
void appendBase64(QByteArray& out, const char* bytes, int length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const int start = out.size();
    out.resize(start + int(EntryFileWriter::iconCharacters(length)));
    char* to = out.data() + start;
    const auto* from = reinterpret_cast<const unsigned char*>(bytes);
    int at = 0;
    for (; at + 3 <= length; at += 3) {
        const unsigned triple = unsigned(from[at]) << 16 | unsigned(from[at + 1]) << 8 | from[at + 2];
        *to++ = alphabet[triple >> 18];
        *to++ = alphabet[(triple >> 12) & 0x3f];
        *to++ = alphabet[(triple >> 6) & 0x3f];
        *to++ = alphabet[triple & 0x3f];
    }
    if (at < length) {
        const bool two = at + 1 < length;
        const unsigned triple = unsigned(from[at]) << 16 | (two ? unsigned(from[at + 1]) << 8 : 0u);
        *to++ = alphabet[triple >> 18];
        *to++ = alphabet[(triple >> 12) & 0x3f];
        *to++ = two ? alphabet[(triple >> 6) & 0x3f] : '=';
        *to++ = '=';
    }
}

void setUp(QXmlStreamWriter& out)
{
    out.setCodec("UTF-8");
    out.setAutoFormatting(true);
    out.setAutoFormattingIndent(1);
}

} // namespace entryfilewriter

EntryFileWriter::EntryFileWriter(QIODevice* file)
    : m_device(file)
    , m_skeletonBuffer(&m_skeletonBytes)
{
    // Room for a block and a piece of a logo's text past it, kept for the
    // whole file: a buffer of this size given back and taken again per
    // piece made the system map (or the heap grow and shrink) once a piece.
    m_gathered.bytes.reserve(entryfilewriter::blockBytes
                             + int(iconCharacters(StoredPictureStream::pieceBytes)) + entryfilewriter::blockSlack);
    m_gathered.open(QIODevice::WriteOnly);
    m_file.setDevice(&m_gathered);
    m_skeletonBuffer.open(QIODevice::WriteOnly);
    m_skeleton.setDevice(&m_skeletonBuffer);
    entryfilewriter::setUp(m_file);
    entryfilewriter::setUp(m_skeleton);
}

void EntryFileWriter::begin()
{
    both([](QXmlStreamWriter& out) {
        out.writeStartDocument();
        out.writeStartElement(QLatin1String(KEY_ROOT));
        out.writeTextElement(QLatin1String(KEY_VERSION), QStringLiteral("1"));
    });
}

void EntryFileWriter::writeRecord(const QDomElement& record)
{
    both([&record](QXmlStreamWriter& out) { writeNode(out, record); });
    writeThrough();
}

void EntryFileWriter::startElement(const char* tag)
{
    both([tag](QXmlStreamWriter& out) { out.writeStartElement(QLatin1String(tag)); });
    m_startTagOpen = true;
}

void EntryFileWriter::endElement()
{
    both([](QXmlStreamWriter& out) { out.writeEndElement(); });
}

bool EntryFileWriter::writeClub(const QDomElement& club, const std::function<bool()>& icon)
{
    startElement(KEY_CLUB);
    bool iconWritten = !icon;
    bool written = true;
    const auto writeIcon = [this, &icon, &iconWritten, &written]() {
        startElement(KEY_ICON);
        written = icon();
        endElement();
        iconWritten = true;
    };
    for (QDomNode child = club.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!iconWritten && child.isElement() && child.toElement().tagName() == QLatin1String(KEY_VENUE))
            writeIcon();
        both([&child](QXmlStreamWriter& out) { writeNode(out, child); });
    }
    if (!iconWritten)
        writeIcon();
    endElement();
    return written;
}

void EntryFileWriter::writeIconPiece(const char* bytes, int length)
{
    // The document read back keeps the element empty. The writer closes
    // the element's start tag as before any text; the Base64 alphabet needs
    // no escaping and is the same in UTF-8, so the text goes straight into
    // the gathered bytes, without a copy per piece in UTF-16 and back.
    m_file.writeCharacters(QString());
    m_startTagOpen = false;
    entryfilewriter::appendBase64(m_gathered.bytes, bytes, length);
    writeThrough();
}

bool EntryFileWriter::end()
{
    both([](QXmlStreamWriter& out) { out.writeEndDocument(); });
    writeThrough(true);
    return !m_failed && !m_file.hasError() && !m_skeleton.hasError();
}

qint64 EntryFileWriter::fileBytes() const
{
    return m_writtenBytes + m_gathered.bytes.size() + (m_startTagOpen ? 1 : 0);
}

qint64 EntryFileWriter::recordBytes(const QDomElement& record, int level)
{
    QByteArray text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter out(&buffer);
    entryfilewriter::setUp(out);
    writeNode(out, record);
    buffer.close();
    // Alone every line of it starts after a line break at the left margin
    // (the writer breaks the line before it, too); in the file each is
    // indented by its level. A line break within a text is written as it
    // stands, without indentation.
    const qint64 breaks = text.count('\n') - textLineBreaks(record);
    return text.size() + breaks * level + (text.startsWith('\n') ? 0 : 1 + level);
}

qint64 EntryFileWriter::textLineBreaks(const QDomNode& node)
{
    if (node.isText() || node.isCDATASection())
        return node.nodeValue().count(QLatin1Char('\n'));
    qint64 breaks = 0;
    if (node.isElement()) {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            breaks += textLineBreaks(child);
    }
    return breaks;
}

qint64 EntryFileWriter::endTagBytes(const char* tag, int level)
{
    // A line break, a blank a level, "</", the tag and ">".
    return 1 + level + 2 + qint64(qstrlen(tag)) + 1;
}

qint64 EntryFileWriter::endBytes()
{
    return endTagBytes(KEY_ROOT, 0) + 1;
}

qint64 EntryFileWriter::iconElementBytes(int clubLevel)
{
    // "<icon>" and "</icon>", after a line break and a blank a level.
    return 1 + (clubLevel + 1) + 2 * qint64(qstrlen(KEY_ICON)) + 5;
}

void EntryFileWriter::writeThrough(bool whole)
{
    QByteArray& gathered = m_gathered.bytes;
    if (gathered.size() < (whole ? 1 : entryfilewriter::blockBytes))
        return;
    if (!m_failed) {
        errno = 0;
        const qint64 written = m_device->write(gathered);
        // Read at once: the next call of the system may change it.
        const int reason = errno;
        if (written == gathered.size()) {
            m_writtenBytes += written;
        } else {
            m_failed = true;
            m_errno = reason;
        }
    }
    // Empty, its room kept (reserved in the constructor).
    gathered.resize(0);
}

void EntryFileWriter::writeNode(QXmlStreamWriter& out, const QDomNode& node)
{
    if (node.isText() || node.isCDATASection()) {
        writeText(out, node.nodeValue());
        return;
    }
    if (!node.isElement())
        return;
    const QDomElement element = node.toElement();
    out.writeStartElement(element.tagName());
    // By name: the element keeps them in no order of its own (the
    // documents wrote them in an order that changed from run to run).
    const QDomNamedNodeMap attributes = element.attributes();
    QVector<QDomAttr> sorted;
    sorted.reserve(attributes.count());
    for (int i = 0; i < attributes.count(); ++i)
        sorted << attributes.item(i).toAttr();
    std::sort(sorted.begin(), sorted.end(),
              [](const QDomAttr& one, const QDomAttr& other) { return one.name() < other.name(); });
    for (const QDomAttr& attribute : qAsConst(sorted))
        out.writeAttribute(attribute.name(), attribute.value());
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(out, child);
    out.writeEndElement();
}

void EntryFileWriter::writeText(QXmlStreamWriter& out, const QString& text)
{
    // A carriage return written as it is would be read as a line feed: it
    // goes as a character reference, as the converter's documents wrote it.
    int from = 0;
    for (int at = text.indexOf(QLatin1Char('\r')); at >= 0; at = text.indexOf(QLatin1Char('\r'), from)) {
        out.writeCharacters(text.mid(from, at - from));
        out.writeEntityReference(QStringLiteral("#xd"));
        from = at + 1;
    }
    // An empty text too: the element is written open and closed, not as an
    // empty element tag.
    out.writeCharacters(from == 0 ? text : text.mid(from));
}
