#include "db/sqldefinition.h"

#include <QRegularExpression>

namespace sqldefinition {

bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
        || u == '$' || u >= 0x80;
}

// The index just behind a quoted part that starts at begin with quote and
// ends with close, a doubled close standing for itself (except in [...]);
// -1 when it does not end.
int behindQuoted(const QByteArray& sql, int begin, char close, bool doubled)
{
    for (int i = begin + 1; i < sql.size(); ++i) {
        if (sql.at(i) != close)
            continue;
        if (doubled && i + 1 < sql.size() && sql.at(i + 1) == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

} // namespace sqldefinition

bool SqlDefinition::hasCheck(const QByteArray& sql)
{
    int i = 0;
    const int size = sql.size();
    while (i < size) {
        const char c = sql.at(i);
        if (c == '-' && i + 1 < size && sql.at(i + 1) == '-') {
            const int end = sql.indexOf('\n', i);
            i = end < 0 ? size : end + 1;
        } else if (c == '/' && i + 1 < size && sql.at(i + 1) == '*') {
            const int end = sql.indexOf("*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            i = sqldefinition::behindQuoted(sql, i, close, c != '[');
            if (i < 0)
                return true;
        } else if (sqldefinition::isWordByte(c) && !(c >= '0' && c <= '9')) {
            const int begin = i;
            while (i < size && sqldefinition::isWordByte(sql.at(i)))
                ++i;
            if (i - begin == 5 && qstrnicmp(sql.constData() + begin, "CHECK", 5) == 0)
                return true;
        } else {
            // Digits, operators and blanks: a word right behind digits is
            // read as a word of its own, so it is never missed.
            ++i;
        }
    }
    return false;
}

bool SqlDefinition::isLiteralDefault(const QByteArray& value)
{
    static const QRegularExpression literal(QStringLiteral(
        "^(?:[+-]?(?:(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?|0[xX][0-9a-fA-F]+)"
        "|'(?:[^']|'')*'"
        "|[xX]'[0-9a-fA-F]*'"
        "|(?i:NULL|TRUE|FALSE|CURRENT_TIME|CURRENT_DATE|CURRENT_TIMESTAMP))$"));
    return literal.match(QString::fromUtf8(value.trimmed())).hasMatch();
}
