/*
 * Recognises filter texts made of `name = constant` comparisons joined by AND and returns one term
 * per comparison, or nothing when the text strays from that form. A Scanner walks the text with a
 * single cursor, offering one kind of token per method. The main loop takes a name, an '=', one
 * constant, then either the end or AND. Any failed step ends the whole recognition with nothing,
 * so the position a failing method leaves behind never matters.
 */
#include "storage/CursorEqualityTerms.h"

#include "storage/FilterLexer.h"
#include "storage/NameText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace tome {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isReservedWord(std::string_view name)
{
    // Reserved words compare ignoring case, so a bare "and" or "True" is never taken as a field
    // name.
    for (const char* word : {"AND", "OR", "NOT", "LIKE", "IN", "TRUE", "FALSE"}) {
        if (sameWordIgnoringCase(name, word))
            return true;
    }
    return false;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    void skipBlanks()
    {
        while (m_at < m_text.size() && isBlank(m_text[m_at]))
            ++m_at;
    }
    bool atEnd() const { return m_at >= m_text.size(); }
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
    // Positions past the end count as a boundary, so a token that ends the text passes.
    bool endsHere(std::size_t ahead) const { return m_at + ahead >= m_text.size() || isBlank(m_text[m_at + ahead]); }

    // A plain or bracketed field name.
    std::optional<std::string_view> name()
    {
        // A bracketed name is everything up to the first ']', blanks included, and is not checked
        // against the reserved words.
        if (peek() == '[') {
            const std::size_t close = m_text.find(']', m_at + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            const std::string_view n = m_text.substr(m_at + 1, close - m_at - 1);
            m_at = close + 1;
            return n;
        }
        if (!isAsciiLetter(peek()) && peek() != '_')
            return std::nullopt;
        const std::size_t start = m_at;
        while (isAsciiLetter(peek()) || isDigit(peek()) || peek() == '_')
            ++m_at;
        const char next = peek();
        // A plain name followed by '.', a bracket or a non-ASCII byte is refused whole, so
        // "T.Name" or a name with an accented letter is never cut to its ASCII start.
        if (next == '.' || next == '[' || next == ']' || static_cast<unsigned char>(next) >= 128)
            return std::nullopt;
        const std::string_view n = m_text.substr(start, m_at - start);
        if (isReservedWord(n))
            return std::nullopt;
        return n;
    }

    bool symbol(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    // A whole 32-bit integer constant, followed by a blank or the end.
    std::optional<std::int32_t> integer()
    {
        std::size_t length = 0;
        if (peek() == '-')
            ++length;
        // Only a minus may come before the digits, so "+5" is refused here.
        if (!isDigit(peek(length)))
            return std::nullopt;
        while (isDigit(peek(length)))
            ++length;
        // The number must end at a blank or the text end, so "5)", "5AND" and "1.5" are refused.
        if (!endsHere(length))
            return std::nullopt;
        std::int64_t v = 0;
        const char* begin = m_text.data() + m_at;
        const auto [end, ec] = std::from_chars(begin, begin + length, v);
        // The digits are parsed as 64 bits and then limited to the 32-bit range, so 2147483648 is
        // refused.
        if (ec != std::errc() || end != begin + length || v < std::numeric_limits<std::int32_t>::min()
            || v > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        m_at += length;
        return static_cast<std::int32_t>(v);
    }

    // A quoted text constant, quotes doubled inside.
    std::optional<std::string> quoted()
    {
        if (peek() != '\'')
            return std::nullopt;
        std::string out;
        std::size_t at = m_at + 1;
        for (;;) {
            // An unclosed quote yields nothing; 'It''s' gives It's.
            if (at >= m_text.size())
                return std::nullopt;
            if (m_text[at] == '\'') {
                if (at + 1 < m_text.size() && m_text[at + 1] == '\'') {
                    out += '\'';
                    at += 2;
                    continue;
                }
                break;
            }
            out += m_text[at++];
        }
        m_at = at + 1;
        return out;
    }

    // The keyword AND followed by a blank or a bracketed name.
    bool keywordAnd()
    {
        if (!(upper(peek()) == 'A' && upper(peek(1)) == 'N' && upper(peek(2)) == 'D'))
            return false;
        // AND must be followed by a blank, the end or '[', so "x = 1 ANDY" is refused rather than
        // split into AND and Y.
        if (!endsHere(3) && peek(3) != '[')
            return false;
        m_at += 3;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// The first field whose name matches wins; -1 means none matched.
int fieldNamed(std::string_view name, const std::vector<FieldEntry>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (sameName(fields[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

std::optional<std::vector<CursorEqualityTerm>> cursorEqualityTerms(std::string_view text,
                                                                   const std::vector<FieldEntry>& fields,
                                                                   bool partialCompare)
{
    if (text.find('/') != std::string_view::npos && text.find("/*") != std::string_view::npos)
        return std::nullopt;
    Scanner in(text);
    std::vector<CursorEqualityTerm> terms;
    for (;;) {
        in.skipBlanks();
        const auto name = in.name();
        if (!name)
            return std::nullopt;
        const int field = fieldNamed(*name, fields);
        if (field < 0)
            return std::nullopt;
        in.skipBlanks();
        // The character after '=' is checked so that "=<" and "=>" are not read as '='.
        if (!in.symbol('=') || in.peek() == '>' || in.peek() == '<')
            return std::nullopt;
        in.skipBlanks();
        const FieldType type = fields[static_cast<std::size_t>(field)].type;
        CursorEqualityTerm term;
        term.field = field;
        if (in.peek() == '\'') {
            auto constant = in.quoted();
            // Each constant must suit its field's type, and the value is stored as String or
            // Integer whatever the field's exact text or integer kind.
            if (!constant || !isTextType(type) || constant->size() > 255
                || (partialCompare && constant->find('*') != std::string::npos))
                return std::nullopt;
            term.value = Value::text(*constant, FieldType::String);
        } else {
            const auto constant = in.integer();
            if (!constant || !isIntegerType(type))
                return std::nullopt;
            term.value = Value::integer(*constant, FieldType::Integer);
        }
        terms.push_back(std::move(term));
        in.skipBlanks();
        // A trailing AND leads back to name(), which fails at the end, so "A = 1 AND" yields
        // nothing; the same field may appear in several terms.
        if (in.atEnd())
            return terms;
        if (!in.keywordAnd())
            return std::nullopt;
    }
}

} // namespace tome
