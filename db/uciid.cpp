#include "db/uciid.h"

namespace {
// Built during start-up and shared by every check of a UCI id.
QRegExp g_uciPattern(QString::asprintf("[0-9]{%d}", 11), Qt::CaseSensitive, QRegExp::RegExp2);
} // namespace

QRegExp& UciId::pattern()
{
    return g_uciPattern;
}

void UciId::set(const QString& text)
{
    m_text = text.simplified().remove(QLatin1Char(' '));
}

bool UciId::isValid(const QString& text)
{
    return pattern().exactMatch(text);
}
