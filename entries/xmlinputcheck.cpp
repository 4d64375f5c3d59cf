#include "entries/xmlinputcheck.h"

#include <QDomElement>
#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <vector>

namespace xmlinputcheck {

// What the parser is given: the bytes of a file in UTF-8, or the text of a
// file in any other encoding, decoded here so that the scan and the parser
// see the same characters.
struct Decoded
{
    bool isText = false;
    QString text;
    // Where the markup starts in the bytes (behind a byte order mark).
    int start = 0;
    // The decoder met bytes that are no character of the encoding.
    bool invalid = false;
    // The declaration names an encoding the toolkit does not know.
    bool unknown = false;
};

bool startsWith(const QByteArray& content, const char* bytes, int size)
{
    return content.size() >= size && memcmp(content.constData(), bytes, size) == 0;
}

// The encoding named by the declaration of a file whose first bytes are
// ASCII; empty when it names none.
QByteArray declaredEncoding(const QByteArray& content)
{
    if (!content.startsWith("<?xml"))
        return QByteArray();
    const int end = content.indexOf("?>");
    if (end < 0)
        return QByteArray();
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(content.left(end)));
    return match.hasMatch() ? match.captured(2).toLatin1() : QByteArray();
}

Decoded decode(const QByteArray& content)
{
    struct Mark
    {
        const char* bytes;
        int size;
        const char* codec;
        int skip;
    };
    // The first bytes by which the parser chooses a Unicode encoding
    // itself, in the order it looks at them; every other file is read as
    // UTF-8 until its declaration names an encoding.
    static const Mark marks[] = {
        { "\x00\x00\xFE\xFF", 4, "UTF-32BE", 4 },
        { "\xFF\xFE\x00\x00", 4, "UTF-32LE", 4 },
        { "\x3C\x00\x00\x00", 4, "UTF-32LE", 0 },
        { "\x00\x00\x00\x3C", 4, "UTF-32BE", 0 },
        { "\xFE\xFF", 2, "UTF-16BE", 2 },
        { "\xFF\xFE", 2, "UTF-16LE", 2 },
        { "\x3C\x00", 2, "UTF-16LE", 0 },
        { "\x00\x3C", 2, "UTF-16BE", 0 },
    };
    Decoded decoded;
    QTextCodec* codec = nullptr;
    for (const Mark& mark : marks) {
        if (startsWith(content, mark.bytes, mark.size)) {
            decoded.start = mark.skip;
            codec = QTextCodec::codecForName(mark.codec);
            break;
        }
    }
    if (!codec) {
        if (startsWith(content, "\xEF\xBB\xBF", 3))
            decoded.start = 3;
        const QByteArray name = declaredEncoding(decoded.start == 0 ? content : content.mid(decoded.start));
        QTextCodec* declared = name.isEmpty() ? nullptr : QTextCodec::codecForName(name);
        decoded.unknown = !name.isEmpty() && !declared;
        if (declared && declared->mibEnum() != 106)
            codec = declared;
    }
    if (!codec)
        return decoded;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    decoded.isText = true;
    decoded.text = codec->toUnicode(content.constData() + decoded.start, content.size() - decoded.start, &state);
    decoded.invalid = state.invalidChars > 0;
    return decoded;
}

inline ushort code(uchar c)
{
    return c;
}

inline ushort code(QChar c)
{
    return c.unicode();
}

template <class Char>
bool isXmlSpace(Char c)
{
    const ushort u = code(c);
    return u == ' ' || u == '\t' || u == '\n' || u == '\r';
}

template <class Char>
bool matchesAt(const Char* text, qint64 size, qint64 at, const char* ascii)
{
    for (qint64 i = 0; ascii[i]; ++i) {
        if (at + i >= size || code(text[at + i]) != ushort(uchar(ascii[i])))
            return false;
    }
    return true;
}

// The first position of ascii at or after from; -1 when there is none.
template <class Char>
qint64 findAscii(const Char* text, qint64 size, qint64 from, const char* ascii)
{
    const ushort first = uchar(ascii[0]);
    for (qint64 i = from; i < size; ++i) {
        if (code(text[i]) == first && matchesAt(text, size, i, ascii))
            return i;
    }
    return -1;
}

// Whether the attribute name that ends before the "=" at position at (blanks
// between them allowed) declares a namespace: "xmlns" or "xmlns:prefix".
template <class Char>
bool declaresNamespace(const Char* text, qint64 at)
{
    qint64 end = at;
    while (end > 0 && isXmlSpace(text[end - 1]))
        --end;
    qint64 begin = end;
    while (begin > 0) {
        const ushort u = code(text[begin - 1]);
        if (isXmlSpace(text[begin - 1]) || u == '"' || u == '\'' || u == '=' || u == '<')
            break;
        --begin;
    }
    const qint64 length = end - begin;
    if (length < 5 || !matchesAt(text, end, begin, "xmlns"))
        return false;
    return length == 5 || code(text[begin + 5]) == ':';
}

} // namespace xmlinputcheck

XmlInputCheck::XmlInputCheck(const QByteArray& content, QDomDocument* document, Watch* watch)
{
    if (document)
        *document = QDomDocument();
    if (content.size() > maxFileBytes) {
        m_fault = Fault::TooLarge;
        return;
    }
    const xmlinputcheck::Decoded decoded = xmlinputcheck::decode(content);
    if (decoded.unknown) {
        // The parser stops at the declaration and says so; nothing behind
        // it is read.
        read(content, document, watch);
    } else if (decoded.isText) {
        if (!scanMarkup(decoded.text.constData(), decoded.text.size()))
            return;
        if (decoded.invalid) {
            // Where the decoder put its first replacement character.
            const int at = qMax(0, decoded.text.indexOf(QChar::ReplacementCharacter));
            const QStringRef before = decoded.text.leftRef(at);
            const int lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
            setMalformed(QStringLiteral("Encountered incorrectly encoded content."),
                         before.count(QLatin1Char('\n')) + 1, at - lineStart + 1);
            return;
        }
        read(decoded.text, document, watch);
    } else {
        const auto* bytes = reinterpret_cast<const uchar*>(content.constData());
        if (!scanMarkup(bytes + decoded.start, content.size() - decoded.start))
            return;
        read(content, document, watch);
    }
    if (!passed() && document)
        *document = QDomDocument();
}

template <class Char>
bool XmlInputCheck::scanMarkup(const Char* text, qint64 size)
{
    int namespaces = 0;
    qint64 i = 0;
    // Markup the scan does not know is malformed: the parser stops there,
    // before anything behind it costs, and tells why.
    while (i < size) {
        if (xmlinputcheck::code(text[i]) != '<') {
            ++i;
            continue;
        }
        if (xmlinputcheck::matchesAt(text, size, i, "<!--")) {
            i = xmlinputcheck::findAscii(text, size, i + 4, "-->");
        } else if (xmlinputcheck::matchesAt(text, size, i, "<![CDATA[")) {
            i = xmlinputcheck::findAscii(text, size, i + 9, "]]>");
        } else if (xmlinputcheck::matchesAt(text, size, i, "<?")) {
            i = xmlinputcheck::findAscii(text, size, i + 2, "?>");
        } else if (xmlinputcheck::matchesAt(text, size, i, "<!DOCTYPE")) {
            m_fault = Fault::DocumentType;
            return false;
        } else if (xmlinputcheck::matchesAt(text, size, i, "<!") || xmlinputcheck::matchesAt(text, size, i, "</")) {
            i = xmlinputcheck::findAscii(text, size, i + 2, ">");
        } else {
            // A start tag: its attributes are the "=" outside quoted values.
            int attributes = 0;
            ++i;
            while (i < size) {
                const ushort u = xmlinputcheck::code(text[i]);
                if (u == '"' || u == '\'') {
                    const char quote[] = { char(u), 0 };
                    i = xmlinputcheck::findAscii(text, size, i + 1, quote);
                    if (i < 0)
                        return true;
                } else if (u == '=') {
                    if (++attributes > maxAttributes) {
                        m_fault = Fault::TooManyAttributes;
                        return false;
                    }
                    if (xmlinputcheck::declaresNamespace(text, i) && ++namespaces > maxNamespaceDeclarations) {
                        m_fault = Fault::TooManyNamespaces;
                        return false;
                    }
                } else if (u == '>' || u == '<') {
                    break;
                }
                ++i;
            }
            continue;
        }
        if (i < 0)
            return true;
        ++i;
    }
    return true;
}

template <class Source>
void XmlInputCheck::read(const Source& source, QDomDocument* document, Watch* watch)
{
    QXmlStreamReader reader(source);
    // The document's node is taken once it exists: an empty document is
    // made by its first element.
    QDomNode current;
    // The length of the text directly inside each open element.
    std::vector<qint64> textLength(maxDepth + 1, 0);
    int depth = 0;
    qint64 nodes = 0;
    while (!reader.atEnd()) {
        if (watch) {
            if (watch->stop) {
                m_fault = Fault::Stopped;
                return;
            }
            watch->parsed = reader.characterOffset();
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            m_fault = Fault::DocumentType;
            return;
        case QXmlStreamReader::StartElement: {
            if (++depth > maxDepth) {
                m_fault = Fault::TooDeep;
                return;
            }
            textLength[depth] = 0;
            const QXmlStreamAttributes attributes = reader.attributes();
            nodes += 1 + attributes.size();
            if (nodes > maxNodes) {
                m_fault = Fault::TooManyNodes;
                return;
            }
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (attribute.value().size() > maxTextLength) {
                    m_fault = Fault::TextTooLong;
                    return;
                }
            }
            if (document) {
                QDomElement element = document->createElement(reader.qualifiedName().toString());
                for (const QXmlStreamAttribute& attribute : attributes)
                    element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
                if (current.isNull())
                    current = *document;
                current.appendChild(element);
                current = element;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (document)
                current = current.parentNode();
            break;
        case QXmlStreamReader::Characters: {
            // Blank texts between elements are no nodes of the document,
            // as the document builder of the toolkit leaves them out too.
            if (!reader.isCDATA() && reader.text().trimmed().isEmpty())
                break;
            textLength[depth] += reader.text().size();
            if (textLength[depth] > maxTextLength) {
                m_fault = Fault::TextTooLong;
                return;
            }
            if (++nodes > maxNodes) {
                m_fault = Fault::TooManyNodes;
                return;
            }
            if (document) {
                const QString text = reader.text().toString();
                current.appendChild(reader.isCDATA() ? QDomNode(document->createCDATASection(text))
                                                     : QDomNode(document->createTextNode(text)));
            }
            break;
        }
        default:
            break;
        }
    }
    // Also an encoding the parser does not know: the file is not read in
    // another one that this check has not seen.
    if (reader.hasError())
        setMalformed(reader.errorString(), reader.lineNumber(), reader.columnNumber());
}

void XmlInputCheck::setMalformed(const QString& message, qint64 line, qint64 column)
{
    m_fault = Fault::Malformed;
    m_parserMessage = message;
    m_line = line;
    m_column = column;
}

QString XmlInputCheck::reason() const
{
    if (m_fault == Fault::Malformed)
        return QStringLiteral("XML-Syntax-Error %1 (line %2, column %3)")
            .arg(m_parserMessage)
            .arg(m_line)
            .arg(m_column);
    return reasonFor(m_fault);
}

QString XmlInputCheck::reasonFor(Fault fault)
{
    switch (fault) {
    case Fault::None:
    case Fault::Malformed:
    case Fault::Stopped:
        return QString();
    case Fault::DocumentType:
        return tr("Die Datei deklariert einen Dokumenttyp; Austauschdateien enthalten keinen.");
    case Fault::TooDeep:
        return tr("Die Elemente der Datei sind tiefer als %1 Ebenen verschachtelt.").arg(maxDepth);
    case Fault::TooLarge:
        return tr("Die Datei ist größer als %1 MB; Austauschdateien sind viel kleiner.")
            .arg(maxFileBytes / (1024 * 1024));
    case Fault::TooManyAttributes:
        return tr("Ein Element der Datei hat mehr als %1 Attribute.").arg(maxAttributes);
    case Fault::TooManyNamespaces:
        return tr("Die Datei deklariert mehr als %1 Namensräume.").arg(maxNamespaceDeclarations);
    case Fault::TextTooLong:
        return tr("Ein Text oder Attributwert der Datei ist länger als %1 Zeichen.").arg(maxTextLength);
    case Fault::TooManyNodes:
        return tr("Die Datei enthält mehr als %1 Elemente, Attribute und Texte.").arg(maxNodes);
    }
    return QString();
}
