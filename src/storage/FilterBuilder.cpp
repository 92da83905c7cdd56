/*
 * Writes filter texts in which values taken from data stay values. Each comparison method calls
 * join(), which puts " AND " before every term but the first, then appends one "field=value" term
 * to text_, escaping through the static quoteText() and fieldName(). A field name is left bare
 * only when it has the plain shape checked by isPlainName(); any other name goes between brackets.
 */
#include "storage/FilterBuilder.h"

#include "storage/FilterLexer.h"

#include <stdexcept>

namespace tome {

namespace {

bool isPlainName(std::string_view name)
{
    if (name.empty())
        return false;
    const char first = name.front();
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_'))
        return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    // TRUE and FALSE are excluded too, so a field with such a name is bracketed rather than
    // written where it could read as the boolean constant.
    for (const char* word : {"AND", "OR", "NOT", "LIKE", "IN", "TRUE", "FALSE"})
        if (sameWordIgnoringCase(name, word))
            return false;
    return true;
}

} // namespace

std::string FilterBuilder::quoteText(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    out += '\'';
    for (const char c : value) {
        // Each quote is doubled, because the lexer reads two quotes inside a constant as one: it's
        // becomes 'it''s'.
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::string FilterBuilder::fieldName(std::string_view name)
{
    if (isPlainName(name))
        return std::string(name);
    // The lexer ends a bracketed name at its first "]", so a name holding one has no written form.
    if (name.find(']') != std::string_view::npos)
        throw std::invalid_argument("a field name holding ']' cannot be written in a filter");
    std::string out;
    out.reserve(name.size() + 2);
    out += '[';
    out.append(name);
    out += ']';
    return out;
}

void FilterBuilder::join()
{
    if (!text_.empty())
        text_ += " AND ";
}

FilterBuilder& FilterBuilder::intEquals(std::string_view field, std::int64_t value)
{
    join();
    text_ += fieldName(field);
    text_ += '=';
    // Plain decimal. A negative value follows "=", where the lexer expects an operand, so ID=-5
    // reads -5 as one number.
    text_ += std::to_string(value);
    return *this;
}

FilterBuilder& FilterBuilder::textEquals(std::string_view field, std::string_view value)
{
    join();
    // A "*" in the constant on the right would make a prefix match of it; on the left it is plain.
    if (value.find('*') != std::string_view::npos) {
        text_ += quoteText(value);
        text_ += '=';
        text_ += fieldName(field);
    } else {
        text_ += fieldName(field);
        text_ += '=';
        text_ += quoteText(value);
    }
    return *this;
}

FilterBuilder& FilterBuilder::boolEquals(std::string_view field, bool value)
{
    join();
    text_ += fieldName(field);
    text_ += value ? "=True" : "=False";
    return *this;
}

FilterBuilder& FilterBuilder::textStartsWith(std::string_view field, std::string_view prefix)
{
    // Only the appended "*" may act as the partial-match marker: prefix "Ab" gives NAME='Ab*'.
    if (prefix.find('*') != std::string_view::npos)
        throw std::invalid_argument("a prefix holding '*' cannot be matched by a filter");
    join();
    std::string pattern(prefix);
    pattern += '*';
    text_ += fieldName(field);
    text_ += '=';
    text_ += quoteText(pattern);
    return *this;
}

} // namespace tome
