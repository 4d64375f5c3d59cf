#include "entries/xmlinputcheck.h"

#include <QXmlStreamReader>

XmlInputCheck::XmlInputCheck(const QByteArray& content)
{
    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            m_fault = Fault::DocumentType;
            return;
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth) {
                m_fault = Fault::TooDeep;
                return;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // Also an encoding the parser does not know: the builder would guess
    // one, and then read something this check has not seen.
    if (reader.hasError()) {
        m_fault = Fault::Malformed;
        m_parserMessage = reader.errorString();
        m_line = reader.lineNumber();
        m_column = reader.columnNumber();
    }
}

QString XmlInputCheck::reason() const
{
    switch (m_fault) {
    case Fault::None:
        return QString();
    case Fault::Malformed:
        return QStringLiteral("XML-Syntax-Error %1 (line %2, column %3)")
            .arg(m_parserMessage)
            .arg(m_line)
            .arg(m_column);
    case Fault::DocumentType:
        return tr("Die Datei deklariert einen Dokumenttyp; Austauschdateien enthalten keinen.");
    case Fault::TooDeep:
        return tr("Die Elemente der Datei sind tiefer als %1 Ebenen verschachtelt.").arg(maxDepth);
    }
    return QString();
}
