#include "documents/csvwriter.h"

#include "db/writefailure.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>

#include <cerrno>

namespace csvwriter {

const QChar lineSeparator(0x2028);
const QChar objectReplacement(0xFFFC);

bool mayStartFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    switch (text.at(0).unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        break;
    default:
        return false;
    }
    // A signed number is read as that number, never as a formula.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    return !number.match(text).hasMatch();
}

} // namespace csvwriter

GemoCsvWriter::GemoCsvWriter() = default;

GemoCsvWriter::~GemoCsvWriter() = default;

QString GemoCsvWriter::csvField(const QString& text)
{
    QString field = text;
    // A soft line break of the document is a line break in the field; an
    // inline picture has no text.
    field.replace(csvwriter::lineSeparator, QLatin1Char('\n'));
    field.remove(csvwriter::objectReplacement);
    if (csvwriter::mayStartFormula(field))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"'))
        || field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1Char('"'), QLatin1String("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

bool GemoCsvWriter::beginDocument()
{
    m_out.clear();
    m_errorString.clear();
    m_file = std::make_unique<QSaveFile>(m_fileName);
    // Unbuffered, so a short write shows in the count written.
    if (m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    failed();
    return false;
}

bool GemoCsvWriter::endDocument()
{
    // The system's reason of a write cut short (a full disk, a limit of the
    // file size) is known only right after it.
    errno = 0;
    const bool written = m_file->write(m_out) == m_out.size();
    m_out.clear();
    if (!written) {
        failed(errno);
        return false;
    }
    errno = 0;
    if (m_file->commit())
        return true;
    // Closed by its commit: no refused open.
    m_errorString = WriteFailure::notCommitted(*m_file, errno);
    m_file.reset();
    return false;
}

void GemoCsvWriter::failed(int errorNumber)
{
    m_errorString = WriteFailure::text(*m_file, errorNumber);
    m_file->cancelWriting();
    m_file.reset();
}

void GemoCsvWriter::writeBlock(const QTextBlock& block)
{
    GemoDocWriter::writeBlock(block);
    m_out += csvField(block.text()).toUtf8();
    m_out += insideTable() ? ";" : ";\n";
}

void GemoCsvWriter::endTable()
{
    m_out += '\n';
}

void GemoCsvWriter::beginRow(bool)
{
    m_out += '\n';
}
