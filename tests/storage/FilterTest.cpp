/*
 * Table-driven tests for Filter parsing and evaluation against a TestRecord laid out by
 * testFields(), all sharing one collation and one fixed parse moment. Parameterized suites pair
 * filter text, a record-setup lambda, options and an expected result; each case evaluates twice,
 * so state left in scratch buffers can't change the answer. A second group checks the exact text
 * of each parse error. Further tests cover nesting and chain limits, text-slot edge cases,
 * short-circuit reads counted by the record, the GETDATE() moment and locale-specific number, date
 * and AM/PM forms.
 */
#include "FilterTestRecord.h"

#include "storage/CollationIcu.h"
#include "storage/Error.h"
#include "storage/Filter.h"
#include "storage/ValueDate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tome {
namespace {

using test::stampOf;
using test::TestRecord;
using test::testFields;

// Built once on first use and shared by every parse() call and every Filter constructed directly
// in this file.
const Collation& collation()
{
    static const CollationIcu c("en_US");
    return c;
}

// The moment passed to every filter built through parse(), so GETDATE() gives the same value on
// every run.
const double kNow = stampOf(2026, 6, 15, 10, 30, 0);

// Every parse uses the shared test fields, the shared collation and kNow; only the locale varies.
Filter parse(const std::string& text, const Locale& locale = {})
{
    return Filter(text, testFields(), collation(), locale, kNow);
}

// Returns the thrown Error's message, or the literal "(no error)" when parsing succeeds, so both
// outcomes compare as plain strings.
std::string parseError(const std::string& text, const Locale& locale = {})
{
    try {
        parse(text, locale);
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

using Setup = std::function<void(TestRecord&)>;

// Value-initialized options are the baseline; the two others set one flag each. The text cases
// show the second flag stops a trailing "*" from acting as a prefix match.
constexpr FilterOptions kExact{};
constexpr FilterOptions kIgnoreCase{true, false};
constexpr FilterOptions kNoPartial{false, true};

// ---------------------------------------------------------------------------------------------
// Evaluation: filter text, record, options, expected result.

struct EvalCase {
    const char* filter;
    // Fills fields on a fresh record before evaluation; fields it leaves alone keep their default
    // values.
    Setup setup;
    FilterOptions options;
    bool expected;
};

// Lets gtest print a failing case as its filter text.
std::ostream& operator<<(std::ostream& os, const EvalCase& c) { return os << c.filter; }

// Captures the pointer, so t must outlive the returned setup; string literals always do.
Setup title(const char* t) { return [t](TestRecord& r) { r.set("TITLE", Value::text(t)); }; }
// Sets the three integer fields most of the program-shape cases compare.
Setup ids(int dvd, int disc, int crew)
{
    return [=](TestRecord& r) {
        r.set("DVD_ID", Value::integer(dvd)).set("DISC_ID", Value::integer(disc)).set("CREW", Value::integer(crew));
    };
}
Setup set(const char* field, Value v) { return [field, v](TestRecord& r) { r.set(field, v); }; }
// Runs a first and then b, so a field set by both ends up with b's value.
Setup both(Setup a, Setup b)
{
    return [a, b](TestRecord& r) {
        a(r);
        b(r);
    };
}

class FilterEvalTest : public ::testing::TestWithParam<EvalCase> {};

// Each case parses a new filter and fills a new record, so no case depends on another.
TEST_P(FilterEvalTest, Evaluates)
{
    const EvalCase& c = GetParam();
    Filter f = parse(c.filter);
    TestRecord record(testFields());
    c.setup(record);
    EXPECT_EQ(f.matches(record, c.options), c.expected);
    // A second evaluation over the same scratch buffers gives the same answer.
    EXPECT_EQ(f.matches(record, c.options), c.expected);
}

// A date value stored as a day number; "RELEASED - 1 = 731579" below relies on that numbering.
const Value kDec31 = Value::date(dayNumberFromDate(2003, 12, 31));

// Integer comparisons of the program's own filters, with either operand order, plus
// case-insensitive field names, bracketed names, comments and control characters counted as
// whitespace.
INSTANTIATE_TEST_SUITE_P(
    ProgramShapes, FilterEvalTest,
    ::testing::Values(
        EvalCase{"DISC_ID = 7 AND CREW = 0", ids(1, 7, 0), kExact, true},
        EvalCase{"DISC_ID = 7 AND CREW = 0", ids(1, 7, 1), kExact, false},
        EvalCase{"DISC_ID = 7 AND CREW = 0", ids(1, 8, 0), kExact, false},
        EvalCase{"DISC_ID=7 AND CREW=1", ids(1, 7, 1), kExact, true},
        EvalCase{"CREW = -1", ids(1, 1, -1), kExact, true},
        EvalCase{"DVD_ID = 5 AND -1 = CREW", ids(5, 1, -1), kExact, true},
        EvalCase{"W > 60000", set("W", Value::integer(65535, FieldType::Word)), kExact, true},
        EvalCase{"DVD_ID <> 5", ids(5, 0, 0), kExact, false},
        EvalCase{"DVD_ID >= 5 AND DVD_ID <= 5 AND DVD_ID > 4 AND DVD_ID < 6", ids(5, 0, 0), kExact, true},
        EvalCase{"5 = DVD_ID", ids(5, 0, 0), kExact, true},
        EvalCase{"6 > DVD_ID", ids(5, 0, 0), kExact, true},
        EvalCase{"LIST_NAME = 'Genre'", set("LIST_NAME", Value::text("GENRE")), kIgnoreCase, true},
        EvalCase{"LIST_NAME = 'Genre'", set("LIST_NAME", Value::text("GENRE")), kExact, false},
        EvalCase{"LIST_NAME = 'Genre'", set("LIST_NAME", Value::text("Genre")), kExact, true},
        EvalCase{"dvd_id = 5", ids(5, 0, 0), kExact, true},
        EvalCase{"[DVD_ID] = 5", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID /* the item */ = 5", ids(5, 0, 0), kExact, true},
        EvalCase{"\tDVD_ID\r\n=\x01" "5 ", ids(5, 0, 0), kExact, true}));

// A right-hand constant ending in "*" matches by prefix up to its first "*" unless that is
// switched off. Ordering follows the collation, not bytes, and Windows-1252 and UTF-8 text compare
// equal. LIKE uses "%" and "_", counts "_" as one character and folds case only for ASCII.
INSTANTIATE_TEST_SUITE_P(
    TextComparison, FilterEvalTest,
    ::testing::Values(
        EvalCase{"TITLE = 'The*'", title("The Matrix"), kExact, true},
        EvalCase{"TITLE = 'The*'", title("Th"), kExact, false},
        EvalCase{"TITLE = 'The*'", title("The Matrix"), kNoPartial, false},
        EvalCase{"TITLE = 'The*'", title("The*"), kNoPartial, true},
        EvalCase{"TITLE = 'the*'", title("The Matrix"), kIgnoreCase, true},
        EvalCase{"TITLE <> 'The*'", title("The Matrix"), kExact, false},
        EvalCase{"'The*' = TITLE", title("The Matrix"), kExact, false}, // only a right-hand constant
        EvalCase{"TITLE = 'x*y*'", title("x-y"), kExact, true},        // up to the first "*"
        EvalCase{"TITLE > 'B'", title("a"), kExact, false},             // the locale's order, not bytes
        EvalCase{"TITLE < 'B'", title("a"), kExact, true},
        EvalCase{"TITLE = 'caf\xC3\xA9'", title("caf\xE9"), kExact, true}, // Windows-1252 vs UTF-8
        EvalCase{"TITLE LIKE '%ring%'", title("String theory"), kExact, true},
        EvalCase{"TITLE LIKE '%ring%'", title("Lord of the Rings"), kExact, false},
        EvalCase{"TITLE LIKE '%ring%'", title("Lord of the Rings"), kIgnoreCase, true},
        EvalCase{"TITLE LIKE 'a_c'", title("abc"), kExact, true},
        EvalCase{"TITLE LIKE 'a_c'", title("abbc"), kExact, false},
        EvalCase{"TITLE LIKE 'a_c'", title("ac"), kExact, false},
        EvalCase{"TITLE LIKE 'a%'", title("abc"), kExact, true},
        EvalCase{"TITLE LIKE 'a%'", title("bac"), kExact, false},
        EvalCase{"TITLE LIKE '%b_c'", title("abXcbYc"), kExact, true},
        EvalCase{"TITLE LIKE '%%'", title(""), kExact, true},
        EvalCase{"TITLE LIKE ''", title("a"), kExact, false},
        EvalCase{"TITLE LIKE 'caf_'", title("caf\xC3\xA9"), kExact, true}, // "_" is one character
        EvalCase{"TITLE LIKE 'CAF\xC3\xA9'", title("caf\xC3\xA9"), kIgnoreCase, true},
        EvalCase{"TITLE LIKE 'CAF\xC3\x89'", title("caf\xC3\xA9"), kIgnoreCase, false}, // ASCII folding only
        EvalCase{"TITLE LIKE 'a*'", title("abc"), kExact, false}, // "*" means nothing to LIKE
        EvalCase{"NOTES LIKE '%needle%'", set("NOTES", Value::blob("hay needle hay", FieldType::Memo)), kExact, true},
        // The byte-search forms of "%x%", "x%", "%x" and "x" against every kind of text.
        EvalCase{"TITLE LIKE '%end'", title("The end"), kExact, true},
        EvalCase{"TITLE LIKE '%end'", title("The ending"), kExact, false},
        EvalCase{"TITLE LIKE '%end'", title("nd"), kExact, false},
        EvalCase{"TITLE LIKE '%END'", title("The end"), kIgnoreCase, true},
        EvalCase{"TITLE LIKE 'THE%'", title("the end"), kIgnoreCase, true},
        EvalCase{"TITLE LIKE 'THE%'", title("the end"), kExact, false},
        EvalCase{"TITLE LIKE 'abc'", title("ABC"), kIgnoreCase, true},
        EvalCase{"TITLE LIKE 'abc'", title("abcd"), kIgnoreCase, false},
        EvalCase{"TITLE LIKE '%%ab%%'", title("xaby"), kExact, true},
        EvalCase{"TITLE LIKE '%AB%'", title("xaby"), kIgnoreCase, true},
        EvalCase{"TITLE LIKE '%AB%'", title("xa"), kIgnoreCase, false},
        EvalCase{"TITLE LIKE '%caf%'", title("\xE9" "caf\xE9"), kExact, true},           // Windows-1252 text
        EvalCase{"TITLE LIKE '%t%'", title("\xC3\xA9t\xC3\xA9"), kExact, true},         // UTF-8 text
        EvalCase{"TITLE LIKE '\xC3\xA9%'", title("\xC3\xA9t\xC3\xA9"), kExact, true}, // non-ASCII pattern
        EvalCase{"TITLE LIKE '%'", title(""), kExact, true},
        EvalCase{"NOTES = 'memo text'", set("NOTES", Value::blob("memo text", FieldType::Memo)), kExact, true},
        EvalCase{"CODE = 'AB'", set("CODE", Value::text("AB", FieldType::FixedChar)), kExact, true},
        EvalCase{"TITLE = CODE", both(title("x"), set("CODE", Value::text("X", FieldType::FixedChar))), kIgnoreCase,
                 true}));

// IN lists keep each operand's comparison rules, including prefix match and date strings. AND
// binds tighter than OR, and Boolean storage counts any non-zero value, 256 included, as true.
INSTANTIATE_TEST_SUITE_P(
    LogicAndLists, FilterEvalTest,
    ::testing::Values(
        EvalCase{"DVD_ID IN (1, 5, 9)", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID IN (1, 5, 9)", ids(6, 0, 0), kExact, false},
        EvalCase{"LIST_NAME IN ('Audio', 'Genre')", set("LIST_NAME", Value::text("genre")), kIgnoreCase, true},
        EvalCase{"LIST_NAME IN ('Audio', 'Genre')", set("LIST_NAME", Value::text("genre")), kExact, false},
        EvalCase{"TITLE IN ('x', 'Th*')", title("The"), kExact, true},
        EvalCase{"TITLE IN ('x', 'Th*')", title("The"), kNoPartial, false},
        EvalCase{"RELEASED IN ('1/1/2000', '12/31/2003')", set("RELEASED", kDec31), kExact, true},
        EvalCase{"NOT DVD_ID = 5", ids(5, 0, 0), kExact, false},
        EvalCase{"DVD_ID = 1 OR DVD_ID = 2", ids(2, 0, 0), kExact, true},
        EvalCase{"DVD_ID = 1 OR DVD_ID = 2 AND CREW = 1", ids(1, 0, 0), kExact, true}, // AND binds tighter
        EvalCase{"(DVD_ID = 1 OR DVD_ID = 2) AND CREW = 1", ids(1, 0, 0), kExact, false},
        EvalCase{"FLAG", set("FLAG", Value::boolean(true)), kExact, true},
        EvalCase{"NOT FLAG", set("FLAG", Value::boolean(true)), kExact, false},
        EvalCase{"FLAG = True", set("FLAG", Value::boolean(true)), kExact, true},
        EvalCase{"FLAG = TRUE", set("FLAG", Value::integer(2, FieldType::Boolean)), kExact, true}, // any non-zero
        EvalCase{"FLAG = false", set("FLAG", Value::integer(256, FieldType::Boolean)), kExact, false},
        EvalCase{"FLAG <> SEEN", set("FLAG", Value::boolean(true)), kExact, true},
        EvalCase{"FLAG = SEEN", Setup([](TestRecord&) {}), kExact, true},
        EvalCase{"FLAG IN (False)", Setup([](TestRecord&) {}), kExact, true}));

// Integer fields use 32-bit arithmetic, so 2147483647 + 1 wraps below zero, while Largeint does
// not; "/" always gives a real, and dividing by zero exceeds 1E300. SUBSTRING counts characters
// from 1, and a start of -3 with length 2 still yields "ab".
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, FilterEvalTest,
    ::testing::Values(
        EvalCase{"DVD_ID + 1 = 6", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID * 2 - 1 = 9", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID - -5 = 10", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID-1=4", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID / 2 = 2.5", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID / 0 > 1E300", ids(5, 0, 0), kExact, true},
        EvalCase{"DVD_ID + 1 < 0", ids(2147483647, 0, 0), kExact, true}, // 32-bit integer arithmetic
        EvalCase{"BIG + 1 > 2147483647", set("BIG", Value::integer(2147483647, FieldType::Largeint)), kExact, true},
        EvalCase{"PRICE * 2 = 3.5", set("PRICE", Value::real(1.75, FieldType::Currency)), kExact, true},
        EvalCase{"PRICE = 2", set("PRICE", Value::real(2.0, FieldType::Currency)), kExact, true},
        EvalCase{"RATING = 1.5", set("RATING", Value::real(1.5)), kExact, true},
        EvalCase{"RATING = 15E-1", set("RATING", Value::real(1.5)), kExact, true},
        EvalCase{"RATING = 1E3", set("RATING", Value::real(1000)), kExact, true},
        EvalCase{"DVD_ID = 2147483648", ids(-2147483647 - 1, 0, 0), kExact, false}, // a float, by value
        EvalCase{"TITLE + 'x' = 'abx'", title("ab"), kExact, true},
        EvalCase{"UPPER(TITLE) = 'ABC'", title("aBc"), kExact, true},
        EvalCase{"LOWER(TITLE) = 'abc'", title("aBc"), kExact, true},
        EvalCase{"upper(TITLE) = 'CAF\xC3\xA9'", title("caf\xC3\xA9"), kExact, true},
        EvalCase{"TRIM(TITLE) = 'x'", title(" \tx \r"), kExact, true},
        EvalCase{"TRIMLEFT(TITLE) = 'x '", title("  x "), kExact, true},
        EvalCase{"TRIMRIGHT(TITLE) = '  x'", title("  x "), kExact, true},
        EvalCase{"SUBSTRING(TITLE, 2, 3) = 'bcd'", title("abcdef"), kExact, true},
        EvalCase{"SUBSTRING(TITLE, 5, 10) = 'ef'", title("abcdef"), kExact, true},
        EvalCase{"SUBSTRING(TITLE, 10, 2) = ''", title("abcdef"), kExact, true},
        EvalCase{"SUBSTRING(TITLE, 4, 1) = '\xC3\xA9'", title("caf\xC3\xA9!"), kExact, true},
        EvalCase{"SUBSTRING(TITLE, -3, 2) = 'ab'", title("abcdef"), kExact, true}));

// Date strings follow the locale's order and must name a real day. Subtracting two dates gives
// milliseconds, so one day is 24 * 3600 * 1000 = 86400000. Adding a number to a date drops its
// fraction, and an undecodable stamp gives year 0.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, FilterEvalTest,
    ::testing::Values(
        EvalCase{"RELEASED = '12/31/2003'", set("RELEASED", kDec31), kExact, true},
        EvalCase{"RELEASED = '12/30/2003'", set("RELEASED", kDec31), kExact, false},
        EvalCase{"'12/31/2003' = RELEASED", set("RELEASED", kDec31), kExact, true},
        EvalCase{"RELEASED < '1/1/04'", set("RELEASED", kDec31), kExact, true},
        EvalCase{"RELEASED > ' 12/31/1903 '", set("RELEASED", kDec31), kExact, true},
        EvalCase{"STAMP = '12/31/2003 1:30 PM'", set("STAMP", Value::dateTime(stampOf(2003, 12, 31, 13, 30))), kExact,
                 true},
        EvalCase{"STAMP = '12/31/2003 13:30:05.250'",
                 set("STAMP", Value::dateTime(stampOf(2003, 12, 31, 13, 30, 5, 250))), kExact, true},
        EvalCase{"STAMP = '12/31/2003 12:00 am'", set("STAMP", Value::dateTime(stampOf(2003, 12, 31))), kExact, true},
        EvalCase{"AT_TIME = '13:45:10'", set("AT_TIME", Value::time(((13 * 60 + 45) * 60 + 10) * 1000)), kExact, true},
        EvalCase{"AT_TIME = '1:45:10 PM'", set("AT_TIME", Value::time(((13 * 60 + 45) * 60 + 10) * 1000)), kExact, true},
        EvalCase{"RELEASED = STAMP", both(set("RELEASED", kDec31), set("STAMP", Value::dateTime(stampOf(2003, 12, 31)))),
                 kExact, true},
        EvalCase{"RELEASED < STAMP",
                 both(set("RELEASED", kDec31), set("STAMP", Value::dateTime(stampOf(2003, 12, 31, 0, 0, 0, 1)))), kExact,
                 true},
        EvalCase{"RELEASED + 1 = '1/1/2004'", set("RELEASED", kDec31), kExact, true},
        EvalCase{"RELEASED + 1.9 = '1/1/2004'", set("RELEASED", kDec31), kExact, true}, // fraction dropped
        EvalCase{"RELEASED - 1 = 731579", set("RELEASED", kDec31), kExact, true},        // a day number
        EvalCase{"RELEASED - RELEASED = 0", set("RELEASED", kDec31), kExact, true},
        EvalCase{"'1/1/2004' - RELEASED = 86400000", set("RELEASED", kDec31), kExact, true},
        EvalCase{"STAMP + 1 = '1/1/2004 6:00'", set("STAMP", Value::dateTime(stampOf(2003, 12, 31, 6))), kExact, true},
        EvalCase{"STAMP - STAMP = 0", set("STAMP", Value::dateTime(stampOf(2003, 12, 31, 6))), kExact, true},
        EvalCase{"AT_TIME + 1000 = '0:00:01'", Setup([](TestRecord&) {}), kExact, true},
        EvalCase{"AT_TIME - AT_TIME = 0", Setup([](TestRecord&) {}), kExact, true},
        EvalCase{"YEAR(RELEASED) = 2003 AND MONTH(RELEASED) = 12 AND DAY(RELEASED) = 31", set("RELEASED", kDec31),
                 kExact, true},
        EvalCase{"HOUR(STAMP) = 13 AND MINUTE(STAMP) = 30 AND SECOND(STAMP) = 5 AND YEAR(STAMP) = 2003",
                 set("STAMP", Value::dateTime(stampOf(2003, 12, 31, 13, 30, 5))), kExact, true},
        EvalCase{"HOUR(AT_TIME) = 13", set("AT_TIME", Value::time(13 * 3600 * 1000)), kExact, true},
        EvalCase{"YEAR(STAMP) = 0", set("STAMP", Value::dateTime(-1e300)), kExact, true}, // undecodable
        EvalCase{"STAMP < GETDATE() AND YEAR(GETDATE()) = 2026 AND HOUR(GETDATE()) = 10",
                 set("STAMP", Value::dateTime(stampOf(2026, 6, 15, 10, 29))), kExact, true},
        EvalCase{"STAMP < GETDATE()", set("STAMP", Value::dateTime(stampOf(2026, 6, 15, 10, 31))), kExact, false}));

// ---------------------------------------------------------------------------------------------
// Messages: every fault is reported with its exact text.

struct ErrorCase {
    // Text of the filter that should fail to parse.
    const char* filter;
    // The exact message expected from Error::what().
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.filter; }

class FilterErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// parseError() returns "(no error)" on success, so a filter that parses shows up as a message
// mismatch.
TEST_P(FilterErrorTest, ReportsExactMessage) { EXPECT_EQ(parseError(GetParam().filter), GetParam().message); }

// Tokenizer and grammar errors: extra tokens, missing brackets, malformed numbers, unterminated
// strings and names, unknown characters and unknown fields. A function name with no "(" after it
// is looked up as a field.
INSTANTIATE_TEST_SUITE_P(
    Syntax, FilterErrorTest,
    ::testing::Values(
        ErrorCase{"DVD_ID = 5 5", "Filter expression incorrectly terminated"},
        ErrorCase{"TITLE = 'a' = 'b'", "Filter expression incorrectly terminated"},
        ErrorCase{"DVD_ID = 5)", "Filter expression incorrectly terminated"},
        ErrorCase{"DVD_ID IN ()", "IN predicate list may not be empty"},
        ErrorCase{"DVD_ID IN 5", "'(' expected but '5' found"},
        ErrorCase{"DVD_ID IN", "'(' expected but nothing found"},
        ErrorCase{"DVD_ID IN (1, 2", "')' or ',' expected but nothing found"},
        ErrorCase{"DVD_ID IN (1 2)", "')' or ',' expected but '2' found"},
        ErrorCase{"UPPER(TITLE = 'x'", "')' or ',' expected but nothing found"},
        ErrorCase{"UPPER(TITLE 'x') = 'y'", "')' or ',' expected but 'x' found"},
        ErrorCase{"(DVD_ID = 5", "')' expected but nothing found"},
        ErrorCase{"(DVD_ID = 5 CREW", "')' expected but 'CREW' found"},
        ErrorCase{"(DVD_ID = 5 OR", "Expression expected but nothing found"},
        ErrorCase{"DVD_ID =", "Expression expected but nothing found"},
        ErrorCase{"", "Expression expected but nothing found"},
        ErrorCase{"DVD_ID = )", "Expression expected but ')' found"},
        ErrorCase{"= 5", "Expression expected but '=' found"},
        ErrorCase{"DVD_ID = AND", "Expression expected but 'AND' found"},
        ErrorCase{"NOT NOT FLAG", "Expression expected but 'NOT' found"},
        ErrorCase{"DVD_ID = - 5", "'-' is not a valid floating point value"},
        ErrorCase{"RATING = 1.2.3", "'1.2.3' is not a valid floating point value"},
        ErrorCase{"RATING = 1E", "'1E' is not a valid floating point value"},
        ErrorCase{"TITLE = 'abc", "Unterminated string constant"},
        ErrorCase{"TITLE = 'it''s", "Unterminated string constant"},
        ErrorCase{"[DVD_ID = 5", "Unterminated field name"},
        ErrorCase{"DVD_ID = 5 $", "Invalid filter expression character: '$'"},
        ErrorCase{"DVD_ID == 5", "Expression expected but '=' found"},
        ErrorCase{"DVD_ID = \"5\"", "Invalid filter expression character: '\"'"},
        ErrorCase{"DVD_ID /* x * y */ = 5", "Invalid filter expression character: ' '"},
        ErrorCase{"DVD_ID /* x = 5", "Invalid filter expression character: ''"},
        ErrorCase{"NOPE = 5", "Field 'NOPE' not found"},
        ErrorCase{"[DVD ID] = 5", "Field 'DVD ID' not found"},
        ErrorCase{"GETDATE = 5", "Field 'GETDATE' not found"}, // a function only before "("
        ErrorCase{"UPPER = 'x'", "Field 'UPPER' not found"}));

// Every operand-type violation gives the same single message, whether it comes from comparisons,
// bare non-Boolean operands, bad date strings, LIKE or IN operand types, function argument counts
// and types, or date arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Types, FilterErrorTest,
    ::testing::Values(
        ErrorCase{"BARCODE = 123", "Type mismatch in expression"},
        ErrorCase{"FLAG < True", "Type mismatch in expression"},
        ErrorCase{"FLAG = 1", "Type mismatch in expression"},
        ErrorCase{"DVD_ID", "Type mismatch in expression"},
        ErrorCase{"'x'", "Type mismatch in expression"},
        ErrorCase{"DVD_ID = 5 AND TITLE", "Type mismatch in expression"},
        ErrorCase{"NOT DVD_ID", "Type mismatch in expression"},
        ErrorCase{"RELEASED = 'not a date'", "Type mismatch in expression"},
        ErrorCase{"RELEASED = '2/30/2004'", "Type mismatch in expression"},
        ErrorCase{"RELEASED = TITLE", "Type mismatch in expression"},
        ErrorCase{"RELEASED = 5", "Type mismatch in expression"},
        ErrorCase{"TITLE LIKE 5", "Type mismatch in expression"},
        ErrorCase{"DVD_ID LIKE 5", "Type mismatch in expression"},
        ErrorCase{"DVD_ID IN (1, 'x')", "Type mismatch in expression"},
        ErrorCase{"UPPER(DVD_ID) = 'x'", "Type mismatch in expression"},
        ErrorCase{"UPPER(TITLE, TITLE) = 'x'", "Type mismatch in expression"},
        ErrorCase{"UPPER() = 'x'", "Type mismatch in expression"},
        ErrorCase{"SUBSTRING(TITLE, DVD_ID, 2) = 'x'", "Type mismatch in expression"},
        ErrorCase{"SUBSTRING(TITLE, 1.5, 2) = 'x'", "Type mismatch in expression"},
        ErrorCase{"SUBSTRING(TITLE, 1) = 'x'", "Type mismatch in expression"},
        ErrorCase{"YEAR(AT_TIME) = 1", "Type mismatch in expression"},
        ErrorCase{"HOUR(RELEASED) = 1", "Type mismatch in expression"},
        ErrorCase{"YEAR('12/31/2003') = 1", "Type mismatch in expression"},
        ErrorCase{"GETDATE(1) = 1", "Type mismatch in expression"},
        ErrorCase{"TITLE - 'x' = 'y'", "Type mismatch in expression"},
        ErrorCase{"TITLE * 2 = 'y'", "Type mismatch in expression"},
        ErrorCase{"RELEASED + RELEASED = 1", "Type mismatch in expression"},
        ErrorCase{"RELEASED - AT_TIME = 1", "Type mismatch in expression"},
        ErrorCase{"RELEASED - STAMP = 1", "Type mismatch in expression"},
        ErrorCase{"1 + RELEASED = 1", "Type mismatch in expression"},
        ErrorCase{"TITLE / 2 = 1", "Type mismatch in expression"},
        ErrorCase{"DVD_ID + 'x' = 1", "Type mismatch in expression"},
        ErrorCase{"FLAG AND DVD_ID", "Type mismatch in expression"}));

// Five thousand nested brackets, or a 5000-step "+" chain, are rejected with a message, while
// fifty levels still parse.
TEST(FilterLimitsTest, DeepNestingIsRefusedNotOverflowed)
{
    EXPECT_EQ(parseError(std::string(5000, '(') + "FLAG" + std::string(5000, ')')), "Filter expression too complex");
    std::string chain = "DVD_ID";
    for (int i = 0; i < 5000; ++i)
        chain += " + 1";
    EXPECT_EQ(parseError(chain + " = 5"), "Filter expression too complex");
    // Realistic sizes are fine.
    EXPECT_EQ(parseError(std::string(50, '(') + "FLAG" + std::string(50, ')')), "(no error)");
}

// Chains of 20000 OR or AND terms must parse and evaluate. Ids 0 and 19999 are in the list and
// 20000 is not, so OR is true and AND false for the first two and the reverse for the last.
TEST(FilterLimitsTest, LongAndOrChainsStayShallow)
{
    std::string anyOf = "DVD_ID = 0", allOf = "DVD_ID <> 0";
    for (int i = 1; i < 20000; ++i) {
        anyOf += " OR DVD_ID = " + std::to_string(i);
        allOf += " AND DVD_ID <> " + std::to_string(i);
    }
    Filter any = parse(anyOf);
    Filter all = parse(allOf);
    TestRecord record(testFields());
    for (const int id : {0, 19999, 20000}) {
        record.set("DVD_ID", Value::integer(id));
        EXPECT_EQ(any.matches(record, kExact), id < 20000);
        EXPECT_EQ(all.matches(record, kExact), id >= 20000);
    }
}

// The constant keeps all 300 characters, so a title holding only its first 256 fails to match.
TEST(FilterTextTest, LongTextConstantsAreKeptWhole)
{
    const std::string longTitle(300, 'x');
    Filter f = parse("TITLE = '" + longTitle + "'");
    TestRecord record(testFields());
    record.set("TITLE", Value::text(longTitle.substr(0, 256)));
    EXPECT_FALSE(f.matches(record, kExact));
    record.set("TITLE", Value::text(longTitle));
    EXPECT_TRUE(f.matches(record, kExact));
}

TEST(FilterTextTest, DoubledQuotesStandForOne)
{
    Filter f = parse("TITLE = 'it''s'");
    TestRecord record(testFields());
    record.set("TITLE", Value::text("it's"));
    EXPECT_TRUE(f.matches(record, kExact));
}

// setStored writes raw slot bytes. Text ends at the slot's end when there is no terminator and at
// the first NUL otherwise, so "abc\0zzz" reads as "abc".
TEST(FilterTextTest, TextSlotWithoutTerminatorEndsAtSlotEnd)
{
    Filter f = parse("TITLE = 'abc'");
    TestRecord record(testFields());
    record.setStored("TITLE", "abc");
    EXPECT_TRUE(f.matches(record, kExact));
    record.setStored("TITLE", std::string("abc\0zzz", 7));
    EXPECT_TRUE(f.matches(record, kExact));
}

// Slots shorter than their type read as zero: a one-byte integer, an empty real and a two-byte
// stamp. The zero stamp counts as earlier than the literal, so the whole filter is true.
TEST(FilterRecordTest, ShortSlotsReadAsZero)
{
    Filter f = parse("DVD_ID = 0 AND RATING = 0 AND STAMP < '1/1/0001'");
    TestRecord record(testFields());
    record.setStored("DVD_ID", "\x01");
    record.setStored("RATING", "");
    record.setStored("STAMP", "\x01\x02");
    EXPECT_TRUE(f.matches(record, kExact));
}

// ---------------------------------------------------------------------------------------------
// Short-circuit: AND skips its right side after false, OR after true.

TEST(FilterShortCircuitTest, AndAndOrSkipTheirRightOperand)
{
    // Counts how often CREW is read during one evaluation to show whether the right operand ran.
    struct Case {
        const char* filter;
        int dvd;
        int expectedCrewReads;
    };
    // The cases cover the fast integer shape, a false text comparison on an empty title, the
    // general path through "+ 0", and OR under NOT, where a true left side still skips CREW.
    for (const Case c : {Case{"DVD_ID = 1 AND CREW = 0", 2, 0}, Case{"DVD_ID = 1 AND CREW = 0", 1, 1},
                         Case{"DVD_ID = 1 OR CREW = 0", 1, 0}, Case{"DVD_ID = 1 OR CREW = 0", 2, 1},
                         Case{"TITLE = 'x' AND CREW = 0", 0, 0}, Case{"DVD_ID + 0 = 1 AND CREW = 0", 2, 0},
                         Case{"NOT (DVD_ID = 1 OR CREW = 0)", 1, 0}}) {
        SCOPED_TRACE(c.filter);
        Filter f = parse(c.filter);
        TestRecord record(testFields());
        record.set("DVD_ID", Value::integer(c.dvd));
        f.matches(record, kExact);
        EXPECT_EQ(record.reads("CREW"), c.expectedCrewReads);
    }
}

// GETDATE() takes the moment given at parse time, so repeated evaluations compare against the same
// kNow.
TEST(FilterGetDateTest, FixedWhenParsed)
{
    Filter f = parse("STAMP = GETDATE()");
    TestRecord record(testFields());
    record.set("STAMP", Value::dateTime(kNow));
    EXPECT_TRUE(f.matches(record, kExact));
    EXPECT_TRUE(f.matches(record, kExact));

    // Without a given moment it is the current local time.
    Filter live("STAMP < GETDATE() AND YEAR(GETDATE()) > 2000", testFields(), collation(), Locale{});
    EXPECT_TRUE(live.matches(record, kExact));
}

// ---------------------------------------------------------------------------------------------
// Locales: decimal comma, another date order, other AM/PM words, the two-digit-year window.

Locale german()
{
    // Default locale with a decimal comma, day-month-year order, a "." date separator and
    // different AM/PM words.
    Locale l;
    l.decimalSeparator = ',';
    l.dateOrder = DateOrder::DayMonthYear;
    l.dateSeparator = '.';
    l.amWord = "vorm.";
    l.pmWord = "nachm.";
    return l;
}

// With a decimal comma, a comma with no space after it belongs to the number, so "(1,2)" is one
// value, 1.2. That leaves DVD_ID 2 and RATING 1.5 outside it, while "(7, 1,5)" lists 7 and 1.5.
TEST(FilterLocaleTest, DecimalComma)
{
    const Locale de = german();
    TestRecord record(testFields());
    record.set("RATING", Value::real(1.5)).set("DVD_ID", Value::integer(2)).set("DISC_ID", Value::integer(7));
    struct Case {
        const char* filter;
        bool expected;
    };
    for (const Case c : {Case{"RATING = 1,5", true}, Case{"RATING = 15e-1", true}, Case{"DVD_ID IN (1, 2)", true},
                         Case{"DVD_ID IN (1,2)", false}, // one number: 1,2
                         Case{"RATING IN (1,2)", false}, Case{"RATING IN (7, 1,5)", true},
                         Case{"RATING IN (1,5 , 7)", true}, Case{"DISC_ID = 7 AND DVD_ID = 2", true}}) {
        SCOPED_TRACE(c.filter);
        Filter f(c.filter, testFields(), collation(), de, kNow);
        EXPECT_EQ(f.matches(record, kExact), c.expected);
    }
    // The "." is not a decimal point in this locale, so the tokenizer rejects it as a character.
    EXPECT_EQ(parseError("RATING = 1.5", de), "Invalid filter expression character: '.'");
}

// The German date order and AM/PM words are read, and the US slash form, English "PM", 24-hour
// times and two-digit years are still accepted.
TEST(FilterLocaleTest, LocaleDateFormatAndWords)
{
    const Locale de = german();
    TestRecord record(testFields());
    record.set("RELEASED", kDec31).set("AT_TIME", Value::time(((13 * 60 + 45) * 60) * 1000));
    // Each form must parse to the same stored date or time, so every filter matches the one
    // record.
    for (const char* filter : {"RELEASED = '31.12.2003'", "RELEASED = '12/31/2003'", "RELEASED = '31.12.03'",
                               "AT_TIME = '1:45 nachm.'", "AT_TIME = '1:45 PM'", "AT_TIME = '13:45'"}) {
        SCOPED_TRACE(filter);
        Filter f(filter, testFields(), collation(), de, kNow);
        EXPECT_TRUE(f.matches(record, kExact));
    }
    // The United States settings do not read the German form.
    EXPECT_EQ(parseError("RELEASED = '31.12.2003'"), "Type mismatch in expression");
}

} // namespace
} // namespace tome
