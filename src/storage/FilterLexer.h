// Tokens of filter expressions.
//
// Characters with codes 0 to 32 separate tokens, as does a comment /* ... */. Text constants stand
// between single quotes (two quotes inside stand for one); a field name may be bracketed: [any text].
// A name starts with a letter, "_" or a byte from 129 to 254 and continues with letters, digits, "_",
// ".", "[", "]" and bytes from 128 up (so UTF-8 names stay whole). A number starts with a digit, or
// with "-" where an operand is expected, and continues with digits, "E"/"e", the locale's decimal
// separator, and a sign right after the "E". Symbols: ( ) , + - * / = <> < <= > >=.
//
// The lexer is pulled one token at a time, so the parser reports the first fault in text order.
#pragma once

#include "storage/Locale.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tome {

enum class FilterTokenKind {
    End,
    Name,        // a name: field, function, keyword or True/False
    BracketName, // [field name]
    Integer,     // a number that reads as a whole 32-bit integer
    Float,       // any other number
    Text,        // 'text constant'
    LeftParen,
    RightParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
};

struct FilterToken {
    FilterTokenKind kind = FilterTokenKind::End;
    std::string text;      // the name, the text constant's value, or the characters of the token
    std::int64_t integer = 0;
    double real = 0;
};

class FilterLexer {
public:
    FilterLexer(std::string_view source, const Locale& locale);

    // The next token; raises tome::Error for characters that cannot start one, unterminated text
    // constants and bracketed names, and numbers that do not read as numbers.
    FilterToken next();

    // Whether the next character that is not blank (nor inside a comment) is `c`.
    bool nextNonBlankIs(char c) const;

private:
    void skipBlanks();
    FilterToken number();

    std::string_view source_;
    std::size_t pos_ = 0;
    char decimalSeparator_;
    bool operandBefore_ = false; // the previous token ends an operand: "-" is then an operator
};

// Whether a name (not bracketed) is one of the given word, ignoring ASCII case.
bool sameWordIgnoringCase(std::string_view a, std::string_view b);

} // namespace tome
