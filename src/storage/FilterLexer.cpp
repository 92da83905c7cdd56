/*
 * Splits filter text into tokens on demand. next() skips blanks and comments, picks the token's
 * kind from its first character and advances pos_, while number() reads numeric tokens. Besides
 * pos_, the flag operandBefore_ is set after each token and decides whether the next "-" starts a
 * negative number or is the minus operator, so tokens must be pulled in text order from one lexer.
 * Faults raise tome::Error at the first character that cannot be read.
 */
#include "storage/FilterLexer.h"

#include "storage/Error.h"

#include <charconv>
#include <limits>

namespace tome {

namespace {

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool startsName(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return isAsciiLetter(c) || c == '_' || (b >= 129 && b <= 254);
}
bool continuesName(char c)
{
    return isAsciiLetter(c) || isDigit(c) || c == '_' || c == '.' || c == '[' || c == ']'
        || static_cast<unsigned char>(c) >= 128;
}
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isKeyword(std::string_view name)
{
    // True and False are not keywords here, so like field names they end an operand.
    for (const char* k : {"AND", "OR", "NOT", "LIKE", "IN"})
        if (sameWordIgnoringCase(name, k))
            return true;
    return false;
}

[[noreturn]] void invalidCharacter(std::string_view c)
{
    throw Error("Invalid filter expression character: '" + std::string(c) + "'");
}

// Skips blanks and comments from `pos`; with `strict`, a comment whose first "*" is not followed
// by "/" is an error, else the scan simply stops there.
std::size_t skipBlanksFrom(std::string_view s, std::size_t pos, bool strict)
{
    for (;;) {
        while (pos < s.size() && isBlank(s[pos]))
            ++pos;
        if (pos + 1 < s.size() && s[pos] == '/' && s[pos + 1] == '*') {
            const auto star = s.find('*', pos + 2);
            if (star == std::string_view::npos || star + 1 >= s.size() || s[star + 1] != '/') {
                if (!strict)
                    return s.size();
                // The reported character is the one after that "*", or empty when there is no "*"
                // or it is the last character.
                invalidCharacter(star == std::string_view::npos || star + 1 >= s.size() ? std::string_view{}
                                                                                        : s.substr(star + 1, 1));
            }
            pos = star + 2;
            continue;
        }
        return pos;
    }
}

} // namespace

// Only ASCII letters are folded; bytes from 128 up must match exactly.
bool sameWordIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

FilterLexer::FilterLexer(std::string_view source, const Locale& locale)
    : source_(source), decimalSeparator_(locale.decimalSeparator)
{
}

void FilterLexer::skipBlanks() { pos_ = skipBlanksFrom(source_, pos_, true); }

bool FilterLexer::nextNonBlankIs(char c) const
{
    const std::size_t p = skipBlanksFrom(source_, pos_, false);
    return p < source_.size() && source_[p] == c;
}

FilterToken FilterLexer::next()
{
    skipBlanks();
    FilterToken t;
    // At the end an End token with empty text comes back, and every later call returns End again.
    if (pos_ >= source_.size()) {
        operandBefore_ = false;
        return t;
    }
    const char c = source_[pos_];
    const std::size_t start = pos_;
    auto symbol = [&](FilterTokenKind kind, std::size_t length) {
        t.kind = kind;
        t.text.assign(source_.substr(start, length));
        pos_ += length;
    };
    const char following = pos_ + 1 < source_.size() ? source_[pos_ + 1] : '\0';

    if (c == '\'') {
        t.kind = FilterTokenKind::Text;
        ++pos_;
        // 'it''s' yields it's. Reaching the end of the text before the closing quote raises an
        // error.
        for (;;) {
            if (pos_ >= source_.size())
                throw Error("Unterminated string constant");
            if (source_[pos_] == '\'') {
                if (pos_ + 1 < source_.size() && source_[pos_ + 1] == '\'') {
                    t.text += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            t.text += source_[pos_++];
        }
        // Like stored text, a constant ends at its first NUL byte.
        if (const auto nul = t.text.find('\0'); nul != std::string::npos)
            t.text.resize(nul);
    } else if (c == '[') {
        // The name ends at the first "]", so a bracketed name can never hold one; it may be empty,
        // as in "[]".
        const auto close = source_.find(']', pos_ + 1);
        if (close == std::string_view::npos)
            throw Error("Unterminated field name");
        t.kind = FilterTokenKind::BracketName;
        t.text.assign(source_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
    } else if (startsName(c)) {
        // Dots and brackets continue a name, so "A.B" and "X[1]" are each one Name token.
        while (pos_ < source_.size() && continuesName(source_[pos_]))
            ++pos_;
        t.kind = FilterTokenKind::Name;
        t.text.assign(source_.substr(start, pos_ - start));
    } else if (isDigit(c) || (c == '-' && !operandBefore_)) {
        // After an operand, "X-1" lexes as X, Minus, 1; at the start, or after "(" or "=", "-1" is
        // one number.
        t = number();
    } else {
        switch (c) {
        case '(': symbol(FilterTokenKind::LeftParen, 1); break;
        case ')': symbol(FilterTokenKind::RightParen, 1); break;
        case ',': symbol(FilterTokenKind::Comma, 1); break;
        case '+': symbol(FilterTokenKind::Plus, 1); break;
        case '-': symbol(FilterTokenKind::Minus, 1); break;
        case '*': symbol(FilterTokenKind::Star, 1); break;
        case '/': symbol(FilterTokenKind::Slash, 1); break;
        case '=': symbol(FilterTokenKind::Equal, 1); break;
        case '<':
            if (following == '>')
                symbol(FilterTokenKind::NotEqual, 2);
            else if (following == '=')
                symbol(FilterTokenKind::LessEqual, 2);
            else
                symbol(FilterTokenKind::Less, 1);
            break;
        case '>':
            if (following == '=')
                symbol(FilterTokenKind::GreaterEqual, 2);
            else
                symbol(FilterTokenKind::Greater, 1);
            break;
        default: invalidCharacter(source_.substr(pos_, 1));
        }
    }
    // A keyword never ends an operand, so "X = 1 AND -2 = Y" reads -2 as a number.
    operandBefore_ = t.kind == FilterTokenKind::RightParen || t.kind == FilterTokenKind::BracketName
        || t.kind == FilterTokenKind::Integer || t.kind == FilterTokenKind::Float || t.kind == FilterTokenKind::Text
        || (t.kind == FilterTokenKind::Name && !isKeyword(t.text));
    return t;
}

FilterToken FilterLexer::number()
{
    const std::size_t start = pos_;
    ++pos_; // a digit or the leading "-"
    while (pos_ < source_.size()) {
        const char c = source_[pos_];
        const char prev = source_[pos_ - 1];
        if (isDigit(c) || c == 'E' || c == 'e' || c == decimalSeparator_
            || ((c == '+' || c == '-') && (prev == 'E' || prev == 'e')))
            ++pos_;
        else
            break;
    }
    // With a decimal comma, "1, 2" is two numbers: a final comma before a blank is not part of one.
    if (decimalSeparator_ == ',' && pos_ - start > 1 && source_[pos_ - 1] == ',' && pos_ < source_.size()
        && isBlank(source_[pos_]))
        --pos_;

    FilterToken t;
    t.text.assign(source_.substr(start, pos_ - start));
    const char* first = t.text.data();
    const char* last = first + t.text.size();

    // "42" becomes Integer 42. "3000000000" overflows int32, and "1E3" stops at "E", so both go on
    // to be read as Float (3e9 and 1000).
    std::int32_t i = 0;
    const auto ri = std::from_chars(first, last, i);
    if (ri.ec == std::errc{} && ri.ptr == last) {
        t.kind = FilterTokenKind::Integer;
        t.integer = i;
        return t;
    }
    // Under a decimal comma, "1,5" becomes "1.5" before reading, since from_chars expects ".".
    std::string normalized = t.text;
    for (char& c : normalized)
        if (c == decimalSeparator_)
            c = '.';
    double d = 0;
    const auto rd = std::from_chars(normalized.data(), normalized.data() + normalized.size(), d);
    // A lone "-" followed by a blank, "1E" or "1.2.3" fails here and raises the error naming the
    // token's text.
    if (rd.ec != std::errc{} || rd.ptr != normalized.data() + normalized.size())
        throw Error("'" + t.text + "' is not a valid floating point value");
    t.kind = FilterTokenKind::Float;
    t.real = d;
    return t;
}

} // namespace tome
