/*
 * Checks compareValues, the three-way ordering of typed Values under an en_US ICU collation, using
 * a table of parameterized cases and a separate test of type pairs that must be rejected. Every
 * full comparison runs in both argument orders, so the table also proves that swapping operands
 * negates the result. Partial comparisons run one way only. The error test confirms that
 * comparableTypes says no for each pair on which compareValues throws.
 */
#include "storage/CompareValues.h"

#include "storage/CollationIcu.h"
#include "storage/Error.h"
#include "storage/ValueDate.h"

#include <gtest/gtest.h>

#include <limits>

namespace tome {
namespace {

// Built once on the first call and then shared by every case and test in the file.
const Collation& collation()
{
    static const CollationIcu c("en_US");
    return c;
}

// One row of the table. The name labels the case in gtest output, and expected is the sign of
// compareValues(a, b): -1, 0 or 1 in every row below.
struct CompareCase {
    const char* name;
    Value a;
    Value b;
    CompareOptions options;
    int expected;
};

// Lets gtest print a failing parameter by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const CompareCase& c) { return os << c.name; }

class CompareValuesTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareValuesTest, Orders)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(compareValues(c.a, c.b, collation(), c.options), c.expected);
    // With partial on, b acts as a pattern such as "Star*", so swapping the operands has no
    // meaning. Otherwise int_vs_float_less must give -1 one way and 1 the other.
    if (!c.options.partial) { // the order is antisymmetric
        EXPECT_EQ(compareValues(c.b, c.a, collation(), c.options), -c.expected);
    }
}

// Date-times count milliseconds, so a day number times kDay is midnight of that day. date(700000)
// therefore equals dateTime(700000 * kDay), and adding 1 ms puts the date first.
const double kDay = static_cast<double>(kMillisecondsPerDay);
// NaN sorts before every number, even -1e308, and equals another NaN, which keeps the order total.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Options are written as {ignore case, partial}. In text_case, {true, false} makes "abc" equal
// "ABC", while the default puts lowercase first (-1). Partial rows match a trailing "*" in b as a
// prefix: "Sta" is shorter than "Star" and sorts before it, and with partial off the "*" is
// compared literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareValuesTest,
    ::testing::Values(
        CompareCase{"int_vs_float", Value::integer(3), Value::real(3.0), {}, 0},
        CompareCase{"int_vs_float_less", Value::integer(3), Value::real(3.5), {}, -1},
        CompareCase{"smallint_vs_word", Value::integer(-1, FieldType::Smallint), Value::integer(65535, FieldType::Word),
                    {}, -1},
        CompareCase{"largeint", Value::integer(1LL << 40, FieldType::Largeint), Value::integer(5), {}, 1},
        CompareCase{"largeint_exact", Value::integer((1LL << 62) + 1, FieldType::Largeint),
                    Value::integer(1LL << 62, FieldType::Largeint), {}, 1},
        CompareCase{"currency_vs_float", Value::real(2.5, FieldType::Currency), Value::real(2.5), {}, 0},
        CompareCase{"nan_first", Value::real(kNaN), Value::real(-1e308), {}, -1},
        CompareCase{"nan_equal", Value::real(kNaN), Value::real(kNaN), {}, 0},
        CompareCase{"date_vs_midnight", Value::date(700000), Value::dateTime(700000 * kDay), {}, 0},
        CompareCase{"date_vs_later", Value::date(700000), Value::dateTime(700000 * kDay + 1), {}, -1},
        CompareCase{"dates", Value::date(700001), Value::date(700000), {}, 1},
        CompareCase{"time_vs_zero_date", Value::time(1000), Value::dateTime(kZeroDateDay * kDay + 1000), {}, 0},
        CompareCase{"booleans", Value::boolean(false), Value::boolean(true), {}, -1},
        CompareCase{"booleans_by_truth", Value::integer(2, FieldType::Boolean), Value::boolean(true), {}, 0},
        CompareCase{"text_case", Value::text("abc"), Value::text("ABC"), {true, false}, 0},
        CompareCase{"text_case_tertiary", Value::text("abc"), Value::text("ABC"), {}, -1},
        CompareCase{"text_locale_order", Value::text("a"), Value::text("B"), {}, -1},
        CompareCase{"memo_vs_string", Value::blob("x", FieldType::Memo), Value::text("x"), {}, 0},
        CompareCase{"partial", Value::text("Star Wars"), Value::text("Star*"), {false, true}, 0},
        CompareCase{"partial_ci", Value::text("STAR Wars"), Value::text("star*"), {true, true}, 0},
        CompareCase{"partial_shorter", Value::text("Sta"), Value::text("Star*"), {false, true}, -1},
        CompareCase{"partial_off", Value::text("Star Wars"), Value::text("Star*"), {}, -1}, // blank before "*",
        CompareCase{"partial_utf8", Value::text("caf\xC3\xA9 noir"), Value::text("caf\xC3\xA9*"), {false, true}, 0}));

// Text with integer, boolean with integer, date with integer, text with date, and two default
// Values: each pair must throw, not return. ADD_FAILURE flags a pair that returns.
TEST(CompareValuesErrorTest, IncomparableTypesAreATypeMismatch)
{
    for (const auto& [a, b] : {std::pair{Value::text("1"), Value::integer(1)}, std::pair{Value::boolean(true), Value::integer(1)},
                               std::pair{Value::date(1), Value::integer(1)}, std::pair{Value::text("x"), Value::date(1)},
                               std::pair{Value{}, Value{}}}) {
        EXPECT_FALSE(comparableTypes(a.type(), b.type()));
        try {
            compareValues(a, b, collation());
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Type mismatch in expression");
        }
    }
}

} // namespace
} // namespace tome
