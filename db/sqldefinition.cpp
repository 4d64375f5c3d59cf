/*
 * Parses a CREATE TABLE or CREATE INDEX statement of a narrow form. A table yields its name and
 * its columns' names, types and PRIMARY KEY, NOT NULL and DEFAULT settings; an index yields its
 * name, table and columns. tokens splits the text into words, quoted names, texts, numbers, blobs
 * and a few marks, ending with End, or with Bad at a comment or any other character. Reader walks
 * that list through peek and take calls. readTable and readIndex accept only what they know, up to
 * the end of the text, so anything else makes read return Unreadable.
 */
#include "db/sqldefinition.h"

#include <cctype>
#include <initializer_list>

namespace sqldefinition {

enum class TokenKind { Word, Quoted, Text, Number, Blob, Punct, End, Bad };

struct Token
{
    TokenKind kind = TokenKind::End;
    // A word as written, a quoted name without its quotes, a text, number
    // or blob as written, the character of a punctuation mark.
    QByteArray text;
};

// Bytes from 0x80 up count as word bytes, so a UTF-8 name stays one word. Digits and '$' only
// continue a word, as tokens starts a word with neither.
bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
        || u == '$' || u >= 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The index just behind a quoted part that starts at begin and ends with
// close, a doubled close standing for itself (except in [...]); -1 when it
// does not end. The part's content, undoubled, goes to content.
int behindQuoted(const QByteArray& sql, int begin, char close, bool doubled, QByteArray& content)
{
    // The scan starts behind the opening character. For "'it''s'" from 0 with doubling, it
    // collects "it's" and returns 7; in "[a]]b]" the first ']' ends the part.
    for (int i = begin + 1; i < sql.size(); ++i) {
        const char c = sql.at(i);
        if (c != close) {
            content += c;
            continue;
        }
        if (doubled && i + 1 < sql.size() && sql.at(i + 1) == close) {
            content += c;
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

// The tokens of a definition. Comments and every character the program
// never writes there end the list with a Bad token: a text that needs them
// is no definition of this program.
std::vector<Token> tokens(const QByteArray& sql)
{
    std::vector<Token> list;
    const int size = sql.size();
    int i = 0;
    // Appends the Bad token and hands the list back, so the caller returns it at once and every
    // parser stops there.
    const auto bad = [&list] {
        list.push_back({TokenKind::Bad, QByteArray()});
        return list;
    };
    while (i < size) {
        const char c = sql.at(i);
        const char next = i + 1 < size ? sql.at(i + 1) : '\0';
        if (isBlank(c)) {
            ++i;
        } else if ((c == '-' && next == '-') || (c == '/' && next == '*')) {
            return bad();
        } else if ((c == 'x' || c == 'X') && next == '\'') {
            QByteArray content;
            const int end = behindQuoted(sql, i + 1, '\'', false, content);
            if (end < 0)
                return bad();
            list.push_back({TokenKind::Blob, sql.mid(i, end - i)});
            i = end;
        } else if (isWordByte(c) && !isDigit(c) && c != '$') {
            const int begin = i;
            while (i < size && isWordByte(sql.at(i)))
                ++i;
            list.push_back({TokenKind::Word, sql.mid(begin, i - begin)});
        } else if (isDigit(c) || (c == '.' && isDigit(next))) {
            const int begin = i;
            // Reads hex digits after 0x, or digits, a fraction and an exponent: "12.5e-3" and ".5"
            // are numbers, while "1e" or "1e+" is Bad.
            if (c == '0' && (next == 'x' || next == 'X')) {
                i += 2;
                while (i < size && std::isxdigit(static_cast<unsigned char>(sql.at(i))))
                    ++i;
            } else {
                while (i < size && isDigit(sql.at(i)))
                    ++i;
                if (i < size && sql.at(i) == '.') {
                    ++i;
                    while (i < size && isDigit(sql.at(i)))
                        ++i;
                }
                if (i < size && (sql.at(i) == 'e' || sql.at(i) == 'E')) {
                    ++i;
                    if (i < size && (sql.at(i) == '+' || sql.at(i) == '-'))
                        ++i;
                    if (i >= size || !isDigit(sql.at(i)))
                        return bad();
                    while (i < size && isDigit(sql.at(i)))
                        ++i;
                }
            }
            // A word glued to a number is read differently by the engine.
            if (i < size && (isWordByte(sql.at(i)) || sql.at(i) == '.'))
                return bad();
            list.push_back({TokenKind::Number, sql.mid(begin, i - begin)});
        } else if (c == '\'') {
            QByteArray content;
            const int end = behindQuoted(sql, i, '\'', true, content);
            if (end < 0)
                return bad();
            list.push_back({TokenKind::Text, sql.mid(i, end - i)});
            i = end;
        } else if (c == '"' || c == '`' || c == '[') {
            QByteArray content;
            const int end = behindQuoted(sql, i, c == '[' ? ']' : c, c != '[', content);
            // An empty quoted name is refused, as well as an unclosed one.
            if (end < 0 || content.isEmpty())
                return bad();
            list.push_back({TokenKind::Quoted, content});
            i = end;
        } else if (c == '(' || c == ')' || c == ',' || c == ';' || c == '+' || c == '-') {
            list.push_back({TokenKind::Punct, QByteArray(1, c)});
            ++i;
        } else {
            return bad();
        }
    }
    // The list always ends with End or Bad, so it is never empty and peek always has a token.
    list.push_back({TokenKind::End, QByteArray()});
    return list;
}

class Reader
{
public:
    explicit Reader(const QByteArray& sql)
        : m_tokens(tokens(sql))
    {
    }

    const Token& peek() const { return m_tokens[m_at]; }
    void skip()
    {
        // The reader stays on the last token, End or Bad, however often it is skipped. Neither
        // matches any take, so every parser fails or ends there.
        if (m_at + 1 < m_tokens.size())
            ++m_at;
    }
    bool isKeyword(const char* word) const
    {
        const Token& t = peek();
        return t.kind == TokenKind::Word && qstricmp(t.text.constData(), word) == 0;
    }
    bool takeKeyword(const char* word)
    {
        if (!isKeyword(word))
            return false;
        skip();
        return true;
    }
    bool isPunct(char c) const { return peek().kind == TokenKind::Punct && peek().text.at(0) == c; }
    bool takePunct(char c)
    {
        if (!isPunct(c))
            return false;
        skip();
        return true;
    }
    // A name, bare or quoted; a bare one must not be one of the words that
    // would make the engine read something else there.
    bool takeName(QByteArray& name, std::initializer_list<const char*> reserved)
    {
        // Reserved words are checked only for bare words; a quoted name may be any of them, so
        // "PRIMARY" in double quotes can name a column.
        const Token& t = peek();
        if (t.kind == TokenKind::Quoted) {
            name = t.text;
            skip();
            return true;
        }
        if (t.kind != TokenKind::Word)
            return false;
        for (const char* word : reserved)
            if (qstricmp(t.text.constData(), word) == 0)
                return false;
        name = t.text;
        skip();
        return true;
    }
    // The end of the text, after at most one semicolon.
    bool atEnd()
    {
        // Takes at most one semicolon: "; ;" leaves the second one, which is not the end.
        takePunct(';');
        return peek().kind == TokenKind::End;
    }
    // A number with an optional sign, written without blanks.
    bool takeSignedNumber(QByteArray& number)
    {
        number.clear();
        // The sign and the number are separate tokens. A sign without a number stays consumed, and
        // every caller then gives up.
        if (isPunct('+') || isPunct('-')) {
            number = peek().text;
            skip();
        }
        if (peek().kind != TokenKind::Number)
            return false;
        number += peek().text;
        skip();
        return true;
    }

private:
    std::vector<Token> m_tokens;
    size_t m_at = 0;
};

bool isTypeWord(const Token& t)
{
    // Every word not in the list below belongs to the type, so "unsigned big int" makes a type of
    // three words.
    if (t.kind != TokenKind::Word)
        return false;
    // Words that begin or continue a column constraint end the type.
    static const char* const ends[] = {"CONSTRAINT", "PRIMARY", "KEY",      "NOT",     "NULL",
                                       "UNIQUE",     "CHECK",   "DEFAULT",  "COLLATE", "REFERENCES",
                                       "GENERATED",  "ALWAYS",  "AS",       "ON",      "ASC",
                                       "DESC",       "AUTOINCREMENT", "STORED", "VIRTUAL", "CONFLICT"};
    for (const char* word : ends)
        if (qstricmp(t.text.constData(), word) == 0)
            return false;
    return true;
}

bool readDefault(Reader& r, QByteArray& value)
{
    const Token& t = r.peek();
    // Texts and blobs keep their quotes as written, and the listed words are stored in the list's
    // upper-case spelling. Any other word, and an expression in parentheses, is refused.
    if (t.kind == TokenKind::Text || t.kind == TokenKind::Blob) {
        value = t.text;
        r.skip();
        return true;
    }
    if (t.kind == TokenKind::Word) {
        for (const char* word : {"NULL", "TRUE", "FALSE", "CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"}) {
            if (qstricmp(t.text.constData(), word) == 0) {
                value = word;
                r.skip();
                return true;
            }
        }
        return false;
    }
    return r.takeSignedNumber(value);
}

bool readColumn(Reader& r, SqlDefinition::Column& column)
{
    // Words that begin a table constraint are never a bare column name.
    if (!r.takeName(column.name, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"}))
        return false;
    // Type words are upper-cased and joined by one blank; "varchar ( 20 )" becomes "VARCHAR(20)"
    // below.
    QList<QByteArray> words;
    while (isTypeWord(r.peek())) {
        words << r.peek().text.toUpper();
        r.skip();
    }
    column.type = words.join(' ');
    if (r.takePunct('(')) {
        QByteArray first;
        QByteArray second;
        // A size needs a type word before it and holds at most two signed numbers; "decimal(10,
        // 2)" becomes "DECIMAL(10,2)".
        if (words.isEmpty() || !r.takeSignedNumber(first))
            return false;
        if (r.takePunct(',') && !r.takeSignedNumber(second))
            return false;
        if (!r.takePunct(')'))
            return false;
        column.type += '(' + first + (second.isEmpty() ? QByteArray() : ',' + second) + ')';
    }
    bool hasDefault = false;
    // PRIMARY KEY, NOT NULL and DEFAULT may come in any order, each at most once. Any other
    // constraint ends the loop, and the check after it refuses the column.
    for (;;) {
        if (r.takeKeyword("PRIMARY")) {
            if (column.primaryKey || !r.takeKeyword("KEY"))
                return false;
            column.primaryKey = true;
        } else if (r.takeKeyword("NOT")) {
            if (column.notNull || !r.takeKeyword("NULL"))
                return false;
            column.notNull = true;
        } else if (r.takeKeyword("DEFAULT")) {
            if (hasDefault || !readDefault(r, column.defaultValue))
                return false;
            hasDefault = true;
        } else {
            break;
        }
    }
    return r.isPunct(',') || r.isPunct(')');
}

bool readTable(Reader& r, SqlDefinition::Table& table)
{
    // The table name has no reserved words, so CREATE TABLE IF NOT EXISTS takes IF as the name and
    // then fails at NOT.
    if (!r.takeKeyword("TABLE") || !r.takeName(table.name, {}) || !r.takePunct('('))
        return false;
    do {
        SqlDefinition::Column column;
        if (!readColumn(r, column))
            return false;
        table.columns.push_back(column);
    } while (r.takePunct(','));
    // No table constraint, no table option, nothing after the columns.
    return r.takePunct(')') && r.atEnd();
}

bool readIndex(Reader& r, SqlDefinition::Index& index)
{
    // IF is reserved for the index name, so CREATE INDEX IF NOT EXISTS is refused instead of
    // naming an index IF.
    if (!r.takeKeyword("INDEX") || !r.takeName(index.name, {"IF"}) || !r.takeKeyword("ON")
        || !r.takeName(index.table, {}) || !r.takePunct('('))
        return false;
    do {
        QByteArray column;
        // Index columns are plain names only; ASC, DESC, COLLATE or an expression after a name is
        // refused.
        if (!r.takeName(column, {}) || !(r.isPunct(',') || r.isPunct(')')))
            return false;
        index.columns << column;
    } while (r.takePunct(','));
    return r.takePunct(')') && r.atEnd();
}

} // namespace sqldefinition

SqlDefinition::Kind SqlDefinition::read(const QByteArray& definition, Table& table, Index& index)
{
    sqldefinition::Reader r(definition);
    if (!r.takeKeyword("CREATE"))
        return Kind::Unreadable;
    if (r.isKeyword("TABLE")) {
        // Only the output of the matching kind is reset; the other one is left as the caller
        // passed it.
        table = Table();
        return sqldefinition::readTable(r, table) ? Kind::Table : Kind::Unreadable;
    }
    // A word between CREATE and the kind, such as UNIQUE or TEMP, makes the text unreadable.
    if (r.isKeyword("INDEX")) {
        index = Index();
        return sqldefinition::readIndex(r, index) ? Kind::Index : Kind::Unreadable;
    }
    return Kind::Unreadable;
}

QByteArray SqlDefinition::folded(const QByteArray& name)
{
    // Only ASCII capitals are lowered; bytes from 0x80 up, as in UTF-8 names, stay unchanged.
    QByteArray lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}
